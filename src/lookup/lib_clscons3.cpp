/*
 * Drives several kinds of pick list from one shared object: a lookup by SELECT or table, a set of
 * tick options, a menu, or the lines of a text file. ConsultaSearch lets ArmaSentenciaConsulta
 * build the statement, fills the dialog's fields, shows it modally, copies the results into the
 * driver's own fields and then destroys the dialog. The other pickers pass through
 * MuestraOpciones, which fills the same list dialog by hand. PreparaConsultasSesion has to run
 * beforehand to set the connection text and the definitions path.
 */
#include "lookup/lib_clscons3.h"

#include "data/db_dll.h"
#include "data/utilidades.h"
#include "lookup/archivosconsulta.h"
#include "platform/variant/variant.h"
#include "lookup/consultadefinicion.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "platform/forms/entorno.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

std::unique_ptr<Lib_ClsCons3>& Ranura() {
  static std::unique_ptr<Lib_ClsCons3> c;
  return c;
}

// A missing setting gives a numeric 0 and not an empty Variant, which the list dialog would take
// as no colour at all.
Variant Nivel(const QString& clave) {
  const QString v = Cfg(clave, QString(), GrupoDatos);
  return v.isEmpty() ? Variant(int32_t(0)) : Variant(v);
}

// Drops a std::exception and with it the rest of that block; the code after the block goes on. How
// the steps are grouped therefore decides what is skipped together.
template <class F>
void Intenta(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

// The collections come first so that callers can append to them even if the settings fail. Each
// setting has its own guard, so one that cannot be read keeps its default and the others are still
// read.
Lib_ClsCons3::Lib_ClsCons3() {
  CmpsDevueltos = NuevaColeccionCampos();
  Valores = NuevaColeccionValores();
  Intenta([&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas"), QString(), GrupoDatos); });
  Intenta([&] { StkNivel1 = Nivel(QStringLiteral("Stk_Nivel1")); });
  Intenta([&] { StkNivel2 = Nivel(QStringLiteral("Stk_Nivel2")); });
  Intenta([&] { StkNivel3 = Nivel(QStringLiteral("Stk_Nivel3")); });
  Intenta([&] { StkNivel4 = Nivel(QStringLiteral("Stk_Nivel4")); });
  Intenta([&] {
    usaLike_ = Cfg(QStringLiteral("UsaConsultaLike"), QString(), GrupoDatos)
                   .compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
  });
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

Lib_ClsCons3& ConsultaGlobal() {
  auto& c = Ranura();
  if (!c) c = std::make_unique<Lib_ClsCons3>();
  return *c;
}

// References obtained earlier from ConsultaGlobal are dangling after this.
void LiberaConsultaGlobal() { Ranura().reset(); }

void Lib_ClsCons3::ConsultaSearch(const QString& sql, ColeccionCampos campos, const QString& Clave,
                                  QString* CampoBusquedaArg, QString* WhereArg, const QString& SentenciaOpcional,
                                  bool TreeView, const QString& ValoresDefault) {
  QString campoBusqueda = CampoBusquedaArg ? *CampoBusquedaArg : QString();
  QString where = WhereArg ? *WhereArg : QString();
  // Brackets keep an OR inside the caller's condition from mixing with conditions joined to it
  // later: a = 1 or b = 2 becomes (a = 1 or b = 2). A text of one character or less is taken as no
  // condition.
  if (where.trimmed().size() > 1 && !where.startsWith(u'('))
    where = QStringLiteral(" (") + where + QStringLiteral(") ");
  if (WhereArg) *WhereArg = where;

  QString sentencia;
  bool sigue = true;
  Intenta([&] {
    sigue = ArmaSentenciaConsulta(sql, where, campoBusqueda, SentenciaOpcional, gUsarMascarasConsultas,
                                  gRutaMascaraConsultas, sentencia);
  });
  if (!sigue) return;  // the builder told the operator why; nothing changes
  if (CampoBusquedaArg) *CampoBusquedaArg = campoBusqueda;
  if (WhereArg) *WhereArg = where;

  if (TreeView) {
    Lib_FrmCons3Tree& t = Instancia<Lib_FrmCons3Tree>();
    Intenta([&] {
      t.sql = sentencia;
      t.CampoDevuelto = CampoDevuelto;
      t.CheckBoxes = Checks;
    });
    Valores.reset();
    Intenta([&] { t.Show(vbModal); });
    Intenta([&] {
      ValorDevuelto = t.ValorDevuelto;
      Valores = t.Valores;
    });
    Checks = false;
  } else {
    Lib_FrmCons3& d = Instancia<Lib_FrmCons3>();
    Intenta([&] {
      d.StkNivel1 = StkNivel1;
      d.StkNivel2 = StkNivel2;
      d.StkNivel3 = StkNivel3;
      d.StkNivel4 = StkNivel4;
      d.MuestraStock = MuestraStock;
      d.CfgUsaConsultaLIKE = usaLike_;
      // The list may sort by itself only when the statement has no order of its own; otherwise it
      // would undo the database's.
      d.OrdenarPorLwv = !sentencia.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
      d.FiltroInicial = Clave;
      d.CampoBusqueda = campoBusqueda;
      if (gConnString.isEmpty()) gConnString = DBPrincipal().gConnString;
      d.sql = sentencia;
      d.gConnString = gConnString;
      d.CampoDevuelto = CampoDevuelto;
      d.CheckBoxes = Checks;
      d.UsaCantidades = UsaCantidades;
      d.ValoresDefault = ValoresDefault;
    });
    // Cleared before showing, so that a dialog that fails does not leave the values of the
    // previous lookup behind.
    Valores.reset();
    Cantidades.reset();
    Intenta([&] {
      d.CmpsDevueltos.reset();
      d.Valores.reset();
      d.Cantidades.reset();
      // The dialog gets its own copy: the caller's collection is emptied for the next lookup below.
      d.CmpsDevueltos = campos ? std::make_shared<QStringList>(*campos) : ColeccionCampos();
    });
    // The dialog is fresh, so its rows start unticked; the rows named in ValoresDefault keep their ticks.
    Intenta([&] { d.Show(vbModal); });
    Checks = false;
    Intenta([&] {
      Valores = d.Valores;
      Cantidades = d.Cantidades;
      ValorDevuelto = d.ValorDevuelto;
      d.CampoDevuelto.clear();
    });
  }

  // The request is used up: a caller has to set CampoDevuelto and its extra columns again for the
  // next lookup.
  CampoDevuelto.clear();
  if (campos) campos->clear();
  if (TreeView) {
    Intenta([&] { Instancia<Lib_FrmCons3Tree>().Unload(); });
    Libera<Lib_FrmCons3Tree>();
  } else {
    Intenta([&] {
      Lib_FrmCons3& d = Instancia<Lib_FrmCons3>();
      d.Valores.reset();
      d.Cantidades.reset();
      d.Unload();
    });
    // Stands outside the guard, so the instance is destroyed even if unloading throws, and the
    // next lookup starts with a new one.
    Libera<Lib_FrmCons3>();
  }
}

// Reuses the lookup dialog without a query. Load must come before the rows, because loading runs
// Carga, which empties the list and, with no statement, stops before reading anything.
// CampoDevuelto gets the same text as the single column's heading, which is how the accept button
// finds the chosen text.
QString Lib_ClsCons3::MuestraOpciones(const QString& Titulo, const QStringList& filas, const QList<bool>& marcas,
                                      bool conMarcas, int largoMayor) {
  Lib_FrmCons3& d = Instancia<Lib_FrmCons3>();
  QString r;
  Intenta([&] {
    d.Load();
    d.SetCaption(Titulo);
    d.CmdNueva->SetVisible(false);
    d.OrdenarPorLwv = true;
    d.sql.clear();
    d.gConnString.clear();
    d.CampoDevuelto = Titulo;
    d.CheckBoxes = conMarcas;
    d.ListView1->SetCheckboxes(conMarcas);
    d.CmbSearch(0).SetWidth(d.ListView1->Width());
    d.ListView1->ColumnHeadersClear();
    d.ListView1->ColumnHeadersAdd(-1, QString(), Titulo, d.ListView1->Width());
    for (int i = 0; i < filas.size(); ++i) {
      ListItem& li = d.ListView1->ListItemsAdd(-1, QString(), filas[i]);
      if (conMarcas && marcas.value(i)) li.SetChecked(true);
    }
    const double ancho = 120.0 * largoMayor;
    d.SetWidth(ancho < Screen().Width() ? ancho : Screen().Width());
    d.Refresh();
    d.Show(vbModal);
  });
  Intenta([&] {
    if (conMarcas)
      Valores = d.Valores;
    else
      r = d.ValorDevuelto.ToString();
  });
  Intenta([&] { d.Unload(); });
  Libera<Lib_FrmCons3>();
  return r;
}

// The first character is cut off whatever it is, so each option needs its mark: 1Rojo is listed as
// Rojo and ticked, 0Azul as Azul and not ticked.
QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, ColeccionCampos, const QStringList& Opc) {
  QStringList filas;
  QList<bool> marcas;
  int mayor = int(Titulo.size());
  for (const QString& o : Opc) {  // every option is listed, a single one included
    filas << o.mid(1);
    marcas << o.startsWith(u'1');
    mayor = std::max(mayor, int(o.size()));
  }
  MuestraOpciones(Titulo, filas, marcas, true, mayor);
  return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
  int mayor = int(Titulo.size());
  for (const QString& o : Opc) mayor = std::max(mayor, int(o.size()));
  return MuestraOpciones(Titulo, Opc, {}, false, mayor);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
  if (!ExisteArchivoSinComillas(QueArchivo)) {
    MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
           vbOKOnly);
    return QString();
  }
  QString ruta = QueArchivo;
  ruta.remove(u'"');
  QFile f(ruta);
  QStringList lineas;
  if (f.open(QIODevice::ReadOnly)) {
    // A file that cannot be read whole gives the lines read so far: the reading always ends.
    for (const QByteArray& l : f.readAll().split('\n')) lineas << DesdeWindows1252(l).remove(u'\r');
    // A file that ends in a line break yields one empty piece after it, which is not a line to
    // choose.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  }
  int mayor = int(Titulo.size());
  for (const QString& l : lineas) mayor = std::max(mayor, int(l.size()));
  return MuestraOpciones(Titulo, lineas, {}, false, mayor);
}

// The path for reading is tried first; if no file is there the path for writing takes its place
// and the defaults are generated in it. A failure there is thrown, so the session start learns of
// it.
void PreparaConsultasSesion() {
  Lib_ClsCons3& c = ConsultaGlobal();
  c.gConnString = DBPrincipal().gConnString;
  c.gUsarMascarasConsultas = true;
  c.gRutaMascaraConsultas = RutaLecturaConsultas(NombreArchivoConsultas);
  if (!QFileInfo(c.gRutaMascaraConsultas).isFile()) {
    c.gRutaMascaraConsultas = RutaEscrituraConsultas(NombreArchivoConsultas);
    QString error;
    if (!GeneraConsultasDefault(c.gRutaMascaraConsultas, &error))
      throw Err(75, error, QStringLiteral("GeneraConsultasDefault"));
  }
}

void InstalaConsultasEnSesion() { Enganches().ConsultasPorDefecto = PreparaConsultasSesion; }
