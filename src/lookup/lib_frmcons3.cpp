/*
 * Shows the rows of a query in a list with a search box over each column and returns what the
 * operator accepts. Carga is the centre: loading, narrowing with F5, a new search and a click on a
 * date column lead to it, and it reads the statement in sql, rebuilds columns and rows and lays
 * out the form. The caller sets the public fields before the form loads and reads ValorDevuelto
 * and Valores after the modal Show returns, so accept and cancel hide the form instead of
 * unloading it.
 */
#include "lookup/lib_frmcons3.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "lookup/anchosconsulta.h"
#include "lookup/archivosconsulta.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "platform/forms/entorno.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/menuexes.h"
#include "session/sesion.h"
#include "ui/tema.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>

using KolmVek2::Utilidades;

namespace {

// The list and the search boxes share picFields as parent, so moving that one box scrolls both
// together. CmbSearch is laid out with index 0 alone; Encolumnar loads the others, one for each
// further column.
const DisenoFormulario kDiseno = {
    {"Form",
     "Lib_FrmCons3",
     -1,
     "",
     0,
     0,
     7245,
     5115,
     "Consulta...",
     {{"BorderStyle", "5"},
      {"KeyPreview", "True"},
      {"MinButton", "False"},
      {"MaxButton", "False"},
      {"ShowInTaskbar", "False"},
      {"StartUpPosition", "2"}}},
    {"CommandButton", "CmdNuevo", -1, "", 0, 0, 1095, 375, "N&uevo", {{"Style", "1"}, {"Font", "Calibri,8.25"}}},
    {"Label",
     "Label1",
     -1,
     "",
     1080,
     0,
     6135,
     375,
     "CONSULTA",
     {{"Alignment", "2"}, {"BackColor", "&H0080C0FF&"}, {"Font", "Calibri,8.25"}}},
    {"CommandButton", "CmdTodos", -1, "", 1680, 0, 1455, 375, "&Marcar", {{"Style", "1"}, {"Font", "Calibri,8.25"}}},
    {"PictureBox", "picFields", -1, "", 0, 360, 7200, 4215, "", {{"BorderStyle", "0"}}},
    {"ComboBox",
     "CmbSearch",
     0,
     "picFields",
     0,
     0,
     1815,
     315,
     "",
     {{"Sorted", "True"},
      {"ToolTipText", "F5 realiza nueva busqueda"},
      {"BackColor", "&H00FFFFFF&"},
      {"TabIndex", "0"}}},
    {"ListView", "ListView1", -1, "picFields", 0, 360, 7335, 3495, "", {{"LabelEdit", "1"}}},
    {"HScrollBar", "HScroll1", -1, "", 0, 4200, 7215, 255, "", {{"SmallChange", "480"}, {"LargeChange", "480"}}},
    {"Frame", "Frame1", -1, "", 15, 4560, 7080, 375, "", {{"BorderStyle", "0"}}},
    {"CommandButton", "CmdAceptar", -1, "Frame1", 323, 0, 1695, 375, "&Aceptar", {{"Default", "True"}}},
    {"CommandButton", "CmdCancelar", -1, "Frame1", 2760, 0, 1695, 375, "&Cancelar", {{"Cancel", "True"}}},
    {"CommandButton", "CmdNueva", -1, "Frame1", 5160, 0, 1695, 375, "&Nueva Busqueda"},
};

int Manejador(const Err& e, const char* rutina) {
  return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QString::fromLatin1(rutina));
}

// The numeric value of a quantity cell, in either decimal mark.
double ValorCantidad(const QString& t) { return Utilidades::TextoAMoneda(t.trimmed()).ToDouble(); }

QString TextoCampo(Field& f) { return Utilidades::ValorCampo(f).ToString(); }

}  // namespace

Lib_FrmCons3::Lib_FrmCons3() : Form(QStringLiteral("Lib_FrmCons3"), kDiseno) {}
Lib_FrmCons3::~Lib_FrmCons3() = default;

void Lib_FrmCons3::EnlazaEventos() {
  CmdAceptar->Click.Conecta(this, &Lib_FrmCons3::CmdAceptar_Click);
  CmdCancelar->Click.Conecta(this, &Lib_FrmCons3::CmdCancelar_Click);
  CmdNueva->Click.Conecta(this, &Lib_FrmCons3::CmdNueva_Click);
  CmdTodos->Click.Conecta(this, &Lib_FrmCons3::CmdTodos_Click);
  CmdNuevo->Click.Conecta(this, &Lib_FrmCons3::CmdNuevo_Click);
  CmbSearch.Al(&ComboBox::GotFocus, this, &Lib_FrmCons3::CmbSearch_GotFocus);
  CmbSearch.Al(&ComboBox::LostFocus, this, &Lib_FrmCons3::CmbSearch_LostFocus);
  CmbSearch.Al(&ComboBox::Change, this, &Lib_FrmCons3::CmbSearch_Change);
  CmbSearch.Al(&ComboBox::Click, this, &Lib_FrmCons3::CmbSearch_Change);
  CmbSearch.Al(&ComboBox::KeyDown, this, &Lib_FrmCons3::CmbSearch_KeyDown);
  ListView1->ColumnClick.Conecta(this, &Lib_FrmCons3::ListView1_ColumnClick);
  ListView1->KeyDown.Conecta(this, &Lib_FrmCons3::ListView1_KeyDown);
  // Characters below 32 other than Backspace are left to the list, and so is the space in tick
  // mode, where it ticks the row.
  ListView1->KeyPress = [this](int& KeyAscii) {
    // Typing in the list goes on in the search combo that last had the focus.
    if (KeyAscii == vbKeySpace && CheckBoxes) return;
    if (KeyAscii != vbKeyBack && KeyAscii < 32) return;
    if (!CmbSearch.Existe(indiceBusqueda_)) indiceBusqueda_ = 0;
    ComboBox& c = CmbSearch(indiceBusqueda_);
    QString t = c.Text();
    if (KeyAscii == vbKeyBack)
      t.chop(1);
    else
      t += CaracterAnsi(KeyAscii);
    // The key is used up here, otherwise the list would act on it as well; the cursor then goes to
    // the end so that the next letter follows the text.
    KeyAscii = 0;
    c.SetText(t);
    c.SetFocus();
    c.SetSelStart(int(t.size()));
  };
  ListView1->DblClick = [this] { CmdAceptar_Click(); };
  ListView1->BeforeLabelEdit = [](int& Cancel) { Cancel = 1; };
  ListView1->AfterLabelEdit = [](int& Cancel, QString&) { Cancel = 1; };
  HScroll1->Change.Conecta(this, &Lib_FrmCons3::HScroll1_Change);
  HScroll1->Scroll.Conecta(this, &Lib_FrmCons3::HScroll1_Change);
}

void Lib_FrmCons3::Form_Load() { Carga(); }

void Lib_FrmCons3::Form_Activate() {
  // The operator types the search at once (on showing; coming back to the window keeps its focus).
  if (activado_) return;
  activado_ = true;
  try {
    if (CmbSearch(0).EstaVisibleEnPantalla()) CmbSearch(0).SetFocus();
  } catch (const std::exception&) {
  }
}

// A chain of steps run by Pasos, which sends an error to Manejador. The order matters: table name
// and statements are recorded before the query opens, columns come before rows, rows before
// sorting and the first search text, and saved widths before the layout. vacia marks a list of
// options, which MuestraOpciones fills itself.
void Lib_FrmCons3::Carga() {
  bool vacia = false;
  Pasos p([](const Err& e) { return Manejador(e, "FORM_LOAD"); });
  p << [&] { esArticulos_ = sql.contains(QStringLiteral("articulos"), Qt::CaseInsensitive); } << [&] {
    Valores = NuevaColeccionValores();
    Cantidades = NuevaColeccionValores();
  } << [&] {
    // Sorting stays off while the rows come in (a sorted list would re-sort at every row); step 11 sets it.
    ListView1->SetSorted(false);
    ListView1->ListItemsClear();
    Fuente f = ListView1->Font();
    f.Bold = true;
    f.Size = 10;
    ListView1->SetFont(f);
  } << [&] {
    // No statement means a list of options: the form is still prepared, and Sale ends the run
    // before the steps that need a query.
    if (sql.trimmed().isEmpty()) {
      vacia = true;
      Utilidades::PreparaFormulario(*this, false);
      Pasos::Sale();
    }
  } << [&] {
    // The added blank closes a table name standing at the very end of the statement, so the search
    // for its end finds one.
    sql += u' ';
  } << [&] {
    // Takes the word after the first from: in select Codigo from VT_CLIENTES followed by a blank,
    // from is at 14, the closing blank at 30, and the 12 characters from 18 trim to VT_CLIENTES.
    // The name later selects the saved widths and the maintenance program.
    const int desde = int(sql.indexOf(QStringLiteral("from"), 0, Qt::CaseInsensitive));
    if (desde < 0) {
      tablaConsulta_.clear();
      return;
    }
    const int fin = int(sql.indexOf(u' ', desde + 5));
    tablaConsulta_ = sql.mid(desde + 4, fin < 0 ? -1 : fin - desde - 4).trimmed();
  } << [&] {
    // Kept from the first load alone, so that CmdNueva can go back to it after several narrowings;
    // sqlBase_ follows the current statement.
    if (sqlInicial_.isEmpty()) sqlInicial_ = sql;
    sqlBase_ = sql;
  } << [&] {
    DB_Dll& db = UsarUDBC ? DBConsultas() : DBPrincipal();
    db.AbrirRecordset(sql, RsConsulta, nullptr, 0, 1, -1, true);
  } << [&] {
    ListView1->SetCheckboxes(CheckBoxes);
  } << [&] {
    Encolumnar();
    Leer(1, 0);
  } << [&] {
    ListView1->SetSorted(OrdenarPorLwv);
  } << [&] {
    if (!FiltroInicial.trimmed().isEmpty()) CmbSearch(0).SetText(FiltroInicial);
  } << [&] {
    if (RsConsulta.IsOpen()) (UsarUDBC ? DBConsultas() : DBPrincipal()).CierraRecordset(RsConsulta);
  } << [&] {
    // The saved widths of this consult.
    if (!ExisteArchivoConsultas(NombreArchivoAnchos)) return;
    // Both article tables share one set of widths. The new name also reaches GuardaAnchos and
    // CmdNuevo_Click, so the widths are saved under it and the articles program is opened.
    if (tablaConsulta_.compare(QStringLiteral("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
      tablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
    const int n = ListView1->ColumnHeadersCount();
    const auto anchos = LeeAnchosColumnas(tablaConsulta_, n);
    bool alguno = false;
    for (int i = 1; i <= n; ++i)
      if (anchos[size_t(i - 1)]) {
        ListView1->ColumnHeaders(i).Width = *anchos[size_t(i - 1)];
        alguno = true;
      }
    if (alguno) ListView1->ActualizaColumnas();
  } << [&] {
    CalcularAncho();
  } << [&] { Utilidades::PreparaFormulario(*this, false); };
  if (!p.Run() && !vacia && p.Salio() && p.UltimoError()) AplicarEstiloFormulario(*this, true, -1);
}

// Gives each field of the open recordset a heading and a search box, with tab positions counted on
// from the first box. Boxes stay loaded between runs, so one is loaded only when it does not exist
// yet.
void Lib_FrmCons3::Encolumnar() {
  ListView1->ColumnHeadersClear();
  int t = CmbSearch(0).TabIndex();
  if (!RsConsulta.IsOpen()) {
    MsgBox(QStringLiteral("No se pudo leer la consulta."), vbOKOnly, App().Title());
    return;
  }
  const bool articulos = sql.contains(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
                         sql.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
  try {
    for (int b = 0; b < RsConsulta.FieldCount(); ++b) {
      Field& f = RsConsulta.Fields(b);
      // Width in characters: amounts take 12, dates 10, an unknown size 12, and the result is cut
      // to 60, so a text field of 200 gets 60. TextWidth of that many X turns it into form units.
      // The 10 that "@10" adds come after the cut, so such a column can reach 70.
      long w = f.DefinedSize();
      const int tipo = f.Type();
      if (tipo == TipoCampo::adCurrency || tipo == TipoCampo::adNumeric) w = 12;
      if (tipo == TipoCampo::adDate || tipo == TipoCampo::adDBDate || tipo == TipoCampo::adDBTimeStamp) w = 10;
      if (w <= 0) w = 12;
      if (b > 0) {
        if (!CmbSearch.Existe(b)) CmbSearch.Load(b);
        CmbSearch(b).SetTabIndex(t + 1);
        ++t;
      }
      // The box remembers the real field name for the condition Narrow writes, because the heading
      // may be replaced below.
      CmbSearch(b).SetDataField(f.Name());
      CmbSearch(b).SetVisible(true);
      w = std::min<long>(w, 60);
      QString titulo = f.Name();
      if (articulos) {
        const QString u = titulo.toUpper();
        // PRECIO1 to PRECIO8 take their heading from the settings, PRECIO3 from NOM_PCLASE3.
        // IndiceColumna compares headings, so such a column is found by the new title and not by
        // its field name.
        if (u.size() == 7 && u.startsWith(QLatin1String("PRECIO")) && u[6] >= u'1' && u[6] <= u'8')
          titulo = Cfg(QStringLiteral("NOM_PCLASE") + u[6], QString(), GrupoDatos);
      } else if (ValoresDefault.compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0) {
        w += 10;
      }
      ListView1->ColumnHeadersAdd(-1, QString(), titulo, TextWidth(QString(int(w), u'X')));
    }
  } catch (const std::exception& e) {
    MsgBox(Err::Desde(e).Description, vbOKOnly, App().Title());
  }
  // Combos of an earlier, wider load stay loaded but out of sight.
  for (ComboBox* c : CmbSearch.Miembros())
    if (c->Index() >= std::max(1, ListView1->ColumnHeadersCount())) c->SetVisible(false);
}

// Splits at comma, semicolon or bar: with 12,15;120 the value 12 is found and 2 is not. An empty
// value matches nothing, even when the list has an empty piece.
bool Lib_FrmCons3::EnListaDefault(const QString& valor) const {
  const QString v = valor.trimmed();
  if (v.isEmpty()) return false;
  // Whole values: a key inside a longer key of the list does not tick its row.
  static const QRegularExpression sep(QStringLiteral("[,;|]"));
  for (const QString& d : ValoresDefault.split(sep))
    if (d.trimmed().compare(v, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Copies the records into the list, field 0 as the item's text and field i as subitem i. An empty
// recordset, at its beginning and end at once, leaves the list empty.
void Lib_FrmCons3::Leer(long, int) {
  if (!RsConsulta.IsOpen() || (RsConsulta.BOF() && RsConsulta.EOF_())) return;
  const int n = RsConsulta.FieldCount();
  const bool coloreaFilas =
      MuestraStock.trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0 && esArticulos_;
  const bool conPunto =
      RsConsulta.TieneCampo(QStringLiteral("PUNTOPEDIDO")) && RsConsulta.TieneCampo(QStringLiteral("Stock"));
  int campoDevuelto = -1;
  if (CheckBoxes)
    for (int i = 0; i < n; ++i)
      if (RsConsulta.Fields(i).Name().compare(CampoDevuelto.trimmed(), Qt::CaseInsensitive) == 0) campoDevuelto = i;
  QTreeWidget* vista = ListView1->Vista();
  // Painting stops while the rows are added; the matching call after the run must stay, or the
  // list would remain frozen.
  if (vista) vista->setUpdatesEnabled(false);
  Pasos p([](const Err& e) { return Manejador(e, "FORM_LOAD"); });
  p << [&] {
    while (!RsConsulta.EOF_()) {
      QString color;
      if (esArticulos_ && conPunto) {
        const double punto =
            Utilidades::TextoAMoneda(Utilidades::ValorCampo(RsConsulta.Fields(QStringLiteral("PUNTOPEDIDO"))))
                .ToDouble();
        const double stock =
            Utilidades::TextoAMoneda(Utilidades::ValorCampo(RsConsulta.Fields(QStringLiteral("Stock")))).ToDouble();
        // With a reorder point of 10, a stock of 15 takes level 2, 4 takes level 3 and exactly 10
        // takes level 4. With a point of 0, stock above 0 takes level 1 and no stock level 4.
        const Variant c = punto == 0 && stock > 0      ? StkNivel1
                          : punto > 0 && stock > punto ? StkNivel2
                          : punto > 0 && stock < punto ? StkNivel3
                                                       : StkNivel4;
        color = c.IsNull() || c.IsEmpty() ? QString() : c.ToString();
      }
      QStringList celdas;
      celdas.reserve(n - 1);
      for (int i = 1; i < n; ++i) celdas << TextoCampo(RsConsulta.Fields(i));
      // The level is worked out for article queries with both columns, but it colours the row only
      // when MuestraStock is SI.
      const bool colorea = coloreaFilas && !color.trimmed().isEmpty();
      ListItem& li = ListView1->ListItemsAddFila(TextoCampo(RsConsulta.Fields(0)).trimmed(), celdas, true,
                                                 colorea ? int(Val(color.trimmed())) : int(vbWindowText));
      if (campoDevuelto >= 0 && EnListaDefault(TextoCampo(RsConsulta.Fields(campoDevuelto)))) li.SetChecked(true);
      RsConsulta.MoveNext();
    }
  };
  p.Run();
  if (vista) vista->setUpdatesEnabled(true);
}

// Adds the widths from left to right and places each box over its column, 50 narrower. Columns of
// 1000 and 2000 put the second box at 1000 with width 1950 and make the list 3360 wide. The form
// takes that plus 280, or the screen's width less 480 when it would not fit.
void Lib_FrmCons3::CalcularAncho() {
  const int n = ListView1->ColumnHeadersCount();
  double w = 0;
  for (int i = 1; i <= n; ++i) {
    const double ancho = ListView1->ColumnHeaders(i).Width;
    if (CmbSearch.Existe(i - 1)) CmbSearch(i - 1).Move(w, CmbSearch(i - 1).Top(), std::max(0.0, ancho - 50));
    w += ancho;
  }
  ListView1->SetWidth(w + 360);
  picFields->SetWidth(std::round(w) + 360);
  HScroll1->SetWidth(w);
  const double pw = picFields->Width();
  // For a width of 3360 the range is (3360 + 480) * 0.6 = 2304; from widths above 32700 on it is
  // fixed at 32700.
  HScroll1->SetMax(pw <= 32700 ? int(std::lround((pw + 480) * 0.6)) : 32700);
  const double pantalla = Screen().Width();
  if (ListView1->Width() + 360 < pantalla)
    SetWidth(ListView1->Width() + 280);
  else
    SetWidth(pantalla - 480);
}

// Each group of moves is guarded separately so that one failing leaves the others to run, and
// several lengths are held at 0 because a very small window would make them negative. The list's
// height depends on picFields and the buttons on Frame1, so the containers are sized first.
void Lib_FrmCons3::Form_Resize() {
  auto paso = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception&) {
    }
  };
  const double alto = Height(), ancho = Width();
  paso([&] { picFields->SetHeight(std::max(0.0, alto - Frame1->Height() - 480)); });
  paso([&] { ListView1->SetHeight(std::max(0.0, picFields->Height() - Frame1->Height() - 600)); });
  paso([&] {
    picFields->SetWidth(std::max(0.0, ancho - 120));
    ListView1->SetWidth(std::max(0.0, picFields->Width() - 20));
  });
  paso([&] { Frame1->SetTop(alto - Frame1->Height() - 520); });
  paso([&] {
    HScroll1->SetTop(picFields->Height() - HScroll1->Height() - 120);
    HScroll1->SetWidth(std::max(0.0, ancho - 120));
  });
  paso([&] { Frame1->Move(0, Frame1->Top(), ancho); });
  paso([&] {
    CmdAceptar->SetLeft(Frame1->Left() + 100);
    CmdCancelar->SetLeft((Frame1->Width() - CmdCancelar->Width()) / 2);
    CmdNueva->SetLeft(Frame1->Width() - (CmdCancelar->Width() + 150));
  });
  // For an option list CmdNueva is hidden and CmdCancelar takes its place. If the two buttons plus
  // 400 exceed the frame, CmdAceptar is halved and CmdCancelar copies the new width: 1695 + 1695 +
  // 400 = 3790 in a frame of 3000 gives 847.5 each.
  paso([&] {
    if (CmdNueva->Visible()) return;
    if (CmdAceptar->Width() + CmdCancelar->Width() + 400 > Frame1->Width()) {
      CmdAceptar->SetWidth(CmdAceptar->Width() / 2);
      CmdCancelar->SetWidth(CmdAceptar->Width());
      CmdAceptar->SetLeft(Frame1->Left() + 100);
      CmdCancelar->SetLeft(Frame1->Width() - (CmdCancelar->Width() + 150));
      CmdNueva->SetLeft(CmdCancelar->Left());
    } else {
      CmdCancelar->SetLeft(CmdNueva->Left());
    }
  });
  paso([&] { Label1->SetWidth(std::max(0.0, ListView1->Width() - CmdNuevo->Width())); });
}

// Scrolls by sliding the container to the left, so the columns stay under their boxes.
void Lib_FrmCons3::HScroll1_Change() {
  try {
    picFields->SetLeft(-HScroll1->Value());
  } catch (const std::exception&) {
  }
}

// Compares headings and returns a column number from 1, or 0 when none matches; if two headings
// are equal the first one counts.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) {
  for (int i = 1; i <= ListView1->ColumnHeadersCount(); ++i)
    if (ListView1->ColumnHeaders(i).Text.trimmed().compare(Columna.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return 0;
}

// Column 1 is the item's own text and column k its subitem k - 1; a column not found, 0, reads as
// empty text.
QString Lib_FrmCons3::ValorColumna(ListItem& item, int k) {
  if (k < 1) return QString();
  return k == 1 ? item.Text() : item.SubItems(k - 1);
}

void Lib_FrmCons3::FijaValorColumna(ListItem& item, int k, const QString& v) {
  if (k == 1)
    item.SetText(v);
  else if (k > 1)
    item.SetSubItems(k - 1, v);
}

// In tick mode the ticked rows go into Valores and ValorDevuelto is not touched; otherwise the
// selected row gives the extra columns to Valores and the key to ValorDevuelto. The form hides
// only when listo is set, by the last step or by the lack of a selection, so a run broken off
// earlier leaves it open.
void Lib_FrmCons3::CmdAceptar_Click() {
  Pasos p([](const Err& e) { return Manejador(e, "CmdAceptar_Click"); });
  bool listo = false;
  // The steps run after both branches are built, so what they share lives here, not inside a branch.
  int k = 0;
  ListItem* sel = nullptr;
  QString tomado;
  if (CheckBoxes) {
    p << [&] {
      if (CampoDevuelto.isEmpty() && ListView1->ColumnHeadersCount() > 0)
        CampoDevuelto = ListView1->ColumnHeaders(1).Text;
    } << [&] {
      k = IndiceColumna(CampoDevuelto);
    } << [&] {
      if (!Valores) Valores = NuevaColeccionValores();
      for (int i = 1; i <= ListView1->ListItemsCount(); ++i) {
        ListItem& li = ListView1->ListItems(i);
        if (li.Checked()) Valores->append(Variant(ValorColumna(li, k)));
      }
    } << [&] { listo = true; };
  } else {
    p << [&] {
      sel = ListView1->SelectedItem();
      if (!sel) {
        listo = true;
        Pasos::Sale();
      }
    } << [&] {
      if (!CmpsDevueltos) return;
      if (!Valores) Valores = NuevaColeccionValores();
      for (const QString& titulo : *CmpsDevueltos) {
        // A title that names no column gives the value taken before it, as the classic dialog did.
        const int k = IndiceColumna(titulo);
        if (k > 0) tomado = ValorColumna(*sel, k);
        Valores->append(Variant(tomado));
      }
    } << [&] {
      // A blank title, or one that names no column, leaves tomado as the last extra column set it,
      // and that value becomes ValorDevuelto.
      if (!CampoDevuelto.trimmed().isEmpty()) {
        const int k = IndiceColumna(CampoDevuelto);
        if (k > 0) tomado = ValorColumna(*sel, k);
      }
    } << [&] {
      ValorDevuelto = Variant(tomado);
    } << [&] { listo = true; };
  }
  p.Run();
  if (listo) Hide();
}

// A null Valores tells a cancelled lookup from one accepted with no values, where the collection
// made by Carga remains.
void Lib_FrmCons3::CmdCancelar_Click() {
  ValorDevuelto = Variant(QString());
  CmpsDevueltos.reset();
  Valores.reset();
  cancelado_ = true;
  Hide();
}

void Lib_FrmCons3::Form_QueryUnload(int&, int UnloadMode) {
  // The close box is a cancel: the caller finds nothing chosen.
  if (UnloadMode == vbFormControlMenu) {
    ValorDevuelto = Variant(QString());
    CmpsDevueltos.reset();
    Valores.reset();
  }
}

void Lib_FrmCons3::Form_Unload(int&) {
  UsarUDBC = false;
  try {
    if (GrabarCfg) GuardaAnchos();
    ListView1->ListItemsClear();
  } catch (const std::exception& e) {
    MsgBox(Err::Desde(e).Description, vbCritical, QStringLiteral("Aviso al Operador"));
  }
}

void Lib_FrmCons3::GuardaAnchos() {
  std::vector<double> anchos;
  for (int i = 1; i <= ListView1->ColumnHeadersCount(); ++i) anchos.push_back(ListView1->ColumnHeaders(i).Width);
  QString error;
  if (!GrabaAnchosConsulta(tablaConsulta_, TextoAnchos(anchos), &error)) throw Err(75, error);
}

// ---- searching

void Lib_FrmCons3::CmbSearch_GotFocus(int Index) {
  indiceBusqueda_ = Index;
  CmbSearch(Index).SetBackColor(vbCyan);
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index) { CmbSearch(Index).SetBackColor(vbWhite); }

// Moves the selection to the first row that fits and leaves it where it was when none does. An
// emptied box fits the first row, as every text begins with the empty one.
void Lib_FrmCons3::CmbSearch_Change(int Index) {
  try {
    const long clave = Utilidades::TextoAEntero(Variant(QString::number(Index)));
    const long fila = Busqueda(clave, CmbSearch(Index).Text().trimmed());
    if (fila > 0) {
      ListItem& li = ListView1->ListItems(int(fila));
      li.SetSelected(true);
      li.EnsureVisible();
    }
  } catch (const std::exception&) {
  }
}

// Compares beginnings, without regard to case, from the top down: ab finds Abono. Clave 0 is the
// item's text and a higher one the subitem of that number, the same numbering as the boxes; the
// result is a row from 1, or 0 for none.
long Lib_FrmCons3::Busqueda(long Clave, const QString& QueValor) {
  try {
    const QString buscado = QueValor.trimmed();
    const int n = ListView1->ListItemsCount();
    for (int i = 1; i <= n; ++i) {
      ListItem& li = ListView1->ListItems(i);
      const QString texto = (Clave <= 0 ? li.Text() : li.SubItems(int(Clave))).trimmed();
      if (texto.left(buscado.size()).compare(buscado, Qt::CaseInsensitive) == 0) return i;
    }
  } catch (const std::exception&) {
  }
  return 0;
}

void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int& KeyCode, int) {
  try {
    if (KeyCode == vbKeyF5) {
      KeyCode = 0;
      Narrow(Index);
    } else if (KeyCode == vbKeyDown || KeyCode == vbKeyUp || KeyCode == vbKeyPageDown || KeyCode == vbKeyPageUp) {
      ListView1->SetFocus();
    }
  } catch (const std::exception&) {
  }
}

// Adds the typed text as a condition to the present statement and loads it again, so repeated use
// narrows further; CmdNueva is the way back to the first statement.
void Lib_FrmCons3::Narrow(int Index) {
  if (sqlInicial_.trimmed().isEmpty()) return;  // a list of options has no query to narrow
  ComboBox& c = CmbSearch(Index);
  // The tail and base are kept for the record of the last narrowing; the condition itself is placed by
  // AgregaCondicion, which knows WHERE, GROUP BY and ORDER BY as whole words outside quotes.
  const PartesSelect partes = PartesSelect::Divide(sql);
  sqlCola_ = partes.Cola;
  QString prefijo;
  if (sqlBase_.contains(QStringLiteral("stk_ma_articulos"), Qt::CaseInsensitive))
    prefijo = QStringLiteral("stk_ma_articulos.");
  if (sqlBase_.contains(QStringLiteral("v_ma_articulos"), Qt::CaseInsensitive))
    prefijo = QStringLiteral("v_ma_articulos.");
  QString texto = c.Text();
  QString patron;
  if (CfgUsaConsultaLIKE) {
    // Words may stand anywhere in the value but in the order typed: caja azul gives %caja%azul%.
    QStringList palabras = texto.split(u' ');
    for (QString& p : palabras) p = LiteralLike(p);
    patron = u'%' + palabras.join(u'%') + u'%';
  } else {
    // The operator's "*" is the wildcard; a "%" typed as such is searched for.
    QStringList piezas = texto.split(u'*');
    // Here the text has to begin the value: ab*c gives ab%c%.
    for (QString& p : piezas) p = LiteralLike(p);
    patron = piezas.join(u'%') + u'%';
    texto.replace(u'*', u'%');
    c.SetText(texto);
  }
  const QString condicion = prefijo + c.DataField() + QStringLiteral(" like '") + patron + u'\'';
  sql = AgregaCondicion(sql, condicion);
  c.SetText(QString());
  sqlBase_ = sql;
  Carga();
}

void Lib_FrmCons3::CmdNueva_Click() {
  try {
    sql = sqlInicial_;
    Carga();
    CmbSearch(0).SetFocus();
  } catch (const std::exception&) {
  }
}

// Turns each tick over rather than setting them all, so marked rows lose their mark.
void Lib_FrmCons3::CmdTodos_Click() {
  for (int i = 1; i <= ListView1->ListItemsCount(); ++i) {
    ListItem& li = ListView1->ListItems(i);
    li.SetChecked(!li.Checked());
  }
}

// Customers and suppliers share one program and differ in its parameter; a table not named here
// goes to TABLAS with its own name as the parameter.
ProgramaMantenimiento ProgramaDeMantenimiento(const QString& TablaConsulta) {
  const QString t = TablaConsulta.trimmed();
  auto es = [&](const char* n) { return t.compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0; };
  if (es("VT_CLIENTES")) return {QStringLiteral("CLIENTESPROVEEDORES"), QStringLiteral("1")};
  if (es("VT_PROVEEDORES")) return {QStringLiteral("CLIENTESPROVEEDORES"), QStringLiteral("0")};
  if (es("V_TA_Tecnicos")) return {QStringLiteral("TECNICOS"), QString()};
  if (es("V_TA_VENDEDORES")) return {QStringLiteral("VENDEDORES"), QString()};
  if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) return {QStringLiteral("ARTICULOS"), QString()};
  return {QStringLiteral("TABLAS"), t};  // V_TA_RUBROS, V_TA_UNIDAD and any other table
}

void Lib_FrmCons3::CmdNuevo_Click() {
  try {
    const ProgramaMantenimiento p = ProgramaDeMantenimiento(tablaConsulta_);
    long tarea = 0;
    MenuExes(QStringLiteral("SHELL:") + p.Programa, p.Parametro, tarea);
  } catch (const std::exception&) {
  }
}

// ---- sorting

void Lib_FrmCons3::ListView1_ColumnClick(ColumnHeader* columna) {
  try {
    if (!columna) return;
    ListView& lv = *ListView1;
    lv.SetSorted(false);  // one sort below, not one per setting
    // Headings count from 1 and sort keys from 0, where 0 is the item's text.
    lv.SetSortKey(columna->Index - 1);
    lv.SetSortOrder(lv.SortOrder() == lvwAscending ? lvwDescending : lvwAscending);
    lv.SetSorted(true);
    if (columna->Text.contains(QStringLiteral("fecha"), Qt::CaseInsensitive) ||
        columna->Text.contains(QStringLiteral("VENCIMIENTO"), Qt::CaseInsensitive))
      OrdenarPorFecha(columna->Text);
  } catch (const std::exception&) {
  }
}

// Loads the rows again with the order written into the statement, unless it already has one. The
// earlier statement is put back at the end, so the added order does not reach a later narrowing or
// a second date column.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
  const QString apartado = sql;
  if (BuscaPalabraClave(sql, QStringLiteral("order by")) < 0) {
    // Dates shown as text would sort by day first: the database orders them as dates.
    ListView1->SetSorted(false);
    ListView1->SetSortKey(0);
    // Kept off so that Carga does not sort the rows again as text.
    OrdenarPorLwv = false;
    sql = sql + QStringLiteral(" order by ") + Cual;
    if (Cual.compare(QStringLiteral("fechahorafinromaneo"), Qt::CaseInsensitive) == 0) sql += QStringLiteral(" desc ");
  }
  Carga();
  sql = apartado;
}

// ---- keys of the list

void Lib_FrmCons3::ListView1_KeyDown(int& KeyCode, int Shift) {
  // Sale leaves the step before KeyCode is cleared, so keys not handled here reach the list
  // unchanged. Quantities are changed with Insert and Delete when UsaCantidades is set and both a
  // selected row and the quantity column exist.
  Pasos p([](const Err& e) { return Manejador(e, "ListView1_KeyDown"); });
  p << [&] {
    if (KeyCode == vbKeySpace && CheckBoxes) Pasos::Sale();
    if (KeyCode == vbKeyReturn) {
      KeyCode = 0;
      CmdAceptar_Click();
      Pasos::Sale();
    }
    if (!UsaCantidades || (KeyCode != vbKeyInsert && KeyCode != vbKeyDelete)) Pasos::Sale();
    ListItem* li = ListView1->SelectedItem();
    const int k = IndiceColumna(TituloCantidad());
    if (!li || k < 1) Pasos::Sale();
    const double actual = ValorCantidad(ValorColumna(*li, k));
    if (KeyCode == vbKeyInsert && Shift == vbShiftMask) {
      const auto r = operador().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                         QStringLiteral("Carga de Datos"), ValorColumna(*li, k));
      const double v = r ? ValorCantidad(*r) : 0;
      FijaValorColumna(*li, k, Format(Variant(v), QStringLiteral("########0.00")));
      li->SetChecked(true);
    } else if (KeyCode == vbKeyInsert && Shift == 0) {
      FijaValorColumna(*li, k, Format(Variant(actual + 1), QStringLiteral("########0.0")));
      li->SetChecked(true);
    } else if (KeyCode == vbKeyDelete && Shift == 0) {
      const double v = actual - 1;
      // Reaching 0 takes the row out of the choice: 1 goes to 0 and loses its tick, while 3 goes
      // to 2 and its tick is left alone.
      if (v <= 0) {
        li->SetChecked(false);
        FijaValorColumna(*li, k, Format(Variant(0.0), QStringLiteral("########0.00")));
      } else {
        FijaValorColumna(*li, k, Format(Variant(v), QStringLiteral("########0.0")));
      }
    }
    KeyCode = 0;
  };
  p.Run();
}

// ---- the stock-shortage report

void Lib_FrmCons3::Form_KeyDown(int& KeyCode, int) {
  // The form sees the key before its controls because KeyPreview is set; without articles in the
  // query F12 passes on untouched.
  if (KeyCode != vbKeyF12 || !esArticulos_) return;
  KeyCode = 0;
  InformaFaltante();
}

// Writes one row to V_MV_FALTANTES after the operator confirms. A query lacking idarticulo or
// Descripcion gives an empty text there, as ValorColumna does for column 0.
void Lib_FrmCons3::InformaFaltante() {
  ListItem* li = ListView1->SelectedItem();
  if (!li) return;  // nothing chosen, nothing to report
  const QString codigo = ValorColumna(*li, IndiceColumna(QStringLiteral("idarticulo"))).trimmed();
  const QString descripcion = ValorColumna(*li, IndiceColumna(QStringLiteral("Descripcion"))).trimmed();
  if (MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + u' ' + descripcion +
                 QStringLiteral("\r\ncomo un faltante de stock?"),
             vbQuestion | vbYesNo, QStringLiteral("Atención!")) != vbYes)
    return;
  QString usuario = UsuarioSesion();
  if (usuario.isEmpty()) usuario = DBPrincipal().gUsuario;
  // The moment goes in as the program writes every date (dd/mm/yyyy hh:mm:ss, the session reads it dmy).
  DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(") +
      DB_Dll::SQLValue(Variant(QDateTime::currentDateTime())) + u',' +
      DB_Dll::SQLValue(Variant(Utilidades::AjustaLargo(codigo, 25))) + u',' + DB_Dll::SQLValue(Variant(descripcion)) +
      u',' + DB_Dll::SQLValue(Variant(usuario)) + u')');
}
