// The code search control on a host form with a tagged box inside a frame, over a demo company file,
// driven by real keys and clicks: placement, the list of matches and the ways a code comes back, the seller
// restriction, quick creation (also by two processes at once) and the month calendar of date boxes.
#include "controls/codesearch/altadirecta.h"
#include "controls/codesearch/busquedacodigo.h"
#include "controls/codesearch/catalogobusqueda.h"
#include "controls/codesearch/rt_busquedacodigo.h"

#include "esquema/esquema.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

// The host: the customer box and a date box inside a frame, the control directly on the form, wired as a
// data-entry screen wires it.
class FrmAnfitrion : public Form {
public:
  FrmAnfitrion()
      : Form(QStringLiteral("FrmAnfitrion"),
             {{"Form", "FrmAnfitrion", -1, "", 0, 0, 7800, 6600, "Prueba de búsqueda"},
              {"Frame", "Frame1", -1, "", 100, 1000, 7400, 1500, "Cliente"},
              {"TextBox", "txtfields", 0, "Frame1", 720, 240, 1095, 315, "", {{"Tag", "VT_CLIENTES"}}},
              {"TextBox", "txtfields", 1, "Frame1", 3000, 240, 1095, 315, "", {{"Tag", "fecha"}}},
              {"TextBox", "txtfields", 2, "Frame1", 720, 800, 1095, 315, ""},
              {"TextBox", "txtOtro", -1, "", 720, 240, 1095, 315, "", {{"Tag", "V_TA_MotivoVta"}}},
              {"BusquedaCodigo", "BusquedaCodigo1", -1, "", 0, 0, 3930, 3780, "", {{"Visible", "False"}}}}) {}
  Arr<TextBox> txtfields{this, "txtfields"};
  Ctl<TextBox> txtOtro{this, "txtOtro"};
  Ctl<BusquedaCodigo> BusquedaCodigo1{this, "BusquedaCodigo1"};
  QString conexion, usuario;
  QStringList enters;  // boxes whose Enter handling ran, with their text
  TextBox* servida = nullptr;

protected:
  void EnlazaEventos() override {
    txtfields.Al(&TextBox::KeyUp, [this](int i, int& k, int) { Suelta(txtfields(i), k); });
    txtfields.Al(&TextBox::KeyDown, [this](int i, int& k, int s) { Baja(txtfields(i), k, s); });
    txtOtro->KeyUp = [this](int& k, int) { Suelta(*txtOtro, k); };
    txtOtro->KeyDown = [this](int& k, int s) { Baja(*txtOtro, k, s); };
    BusquedaCodigo1->CodigoSeleccionado = [this] {
      if (!servida) return;
      TextBox* c = servida;
      EntregaCodigo(*BusquedaCodigo1, *c, [this, c] {
        int k = vbKeyReturn;
        Baja(*c, k, 0);
      });
    };
    BusquedaCodigo1->LostFocus = [this] { BusquedaCodigo1->SetVisible(false); };
  }
  void Suelta(TextBox& c, int k) {
    servida = &c;
    AlSoltarTeclaEnCaja(*BusquedaCodigo1, c, k, conexion, usuario);
  }
  void Baja(TextBox& c, int& k, int s) {
    BusquedaCodigo1->CodigoAnt = c.Text();
    if (k == vbKeyReturn && s == 0) enters << c.Name() + QStringLiteral("=") + c.Text();
  }
};

class Busqueda : public ::testing::Test {
protected:
  void SetUp() override {
    AseguraAplicacion();
    ASSERT_TRUE(dir.isValid());
    archivo = dir.path() + QStringLiteral("/empresa.db");
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(archivo, true, &msg)) << msg.toStdString();
    texto = QStringLiteral("Data Source=") + archivo + QStringLiteral(";Database=empresa;");
    ASSERT_TRUE(cn.Open(texto));
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
  }
  void TearDown() override {
    if (f) f->Destruye();
    f.reset();
  }
  FrmAnfitrion& Abre(const QString& usuario = QStringLiteral("ADMIN")) {
    f = std::make_unique<FrmAnfitrion>();
    f->conexion = texto;
    f->usuario = usuario;
    f->Show();
    f->txtfields(0).SetFocus();
    return *f;
  }
  void Sql(const QString& s) {
    ASSERT_TRUE(cn.Execute(s)) << s.toStdString() << " "
                               << (cn.Errors().isEmpty() ? "" : cn.Errors().first().Description.toStdString());
  }
  QString Valor(const QString& s) {
    Recordset rs;
    if (!rs.Open(s, cn) || rs.EOF_()) return QStringLiteral("<nada>");
    return rs.Fields(0).Value().ToString();
  }
  QStringList Lista() {
    QStringList r;
    ListBox& l = f->BusquedaCodigo1->LstBusqueda();
    for (int i = 0; i < l.ListCount(); ++i) r << l.List(i).left(l.List(i).size() - 50).trimmed();
    return r;
  }
  QTemporaryDir dir;
  QString archivo, texto;
  Conexion cn;
  OperadorDePrueba op;
  std::unique_ptr<FrmAnfitrion> f;
};

// ---------------------------------------------------------------------------------------------

TEST(CatalogoBusqueda, FuentesColumnasYCondiciones) {
  struct Caso {
    const char* nombre;
    const char* tabla;
    const char* codigo;
    const char* descripcion;
    const char* filtro;
    bool disponible;
  };
  const Caso casos[] = {
      {"VT_CLIENTES", "VT_CLIENTES", "Codigo", "Razon_Social", "and Dada_De_Baja = 0", true},
      {"V_TA_Rubros", "V_TA_Rubros", "IDRubro", "DESCRIPCION", "", true},
      {"V_TA_Cajas", "V_TA_Cajas", "IDCajas", "DESCRIPCION", "", true},
      {"V_TA_BANCOS", "V_TA_BANCOS", "IDBANCO", "DESCRIPCION", "", true},
      {"V_TA_Tecnicos", "V_TA_Tecnicos", "IDTecnico", "NOMBRE", "", true},
      {"P_TA_Areas", "P_TA_Areas", "IDAreas", "Descripcion", "", true},
      {"P_TA_TITULOs", "P_TA_TITULOs", "IDTITULO", "Descripcion", "", true},
      {"P_TA_Funciones", "P_TA_Funciones", "IDFunciones", "DESCRIPCION", "", true},
      {"TA_TipoArticulo", "TA_TipoArticulo", "IDTIPO", "DESCRIPCION", "", true},
      {"FIS_TA_PROVINCIAS", "TA_PROVINCIAS", "CODIGO", "DESCRIPCION", "", true},
      {"TA_COMPROBANTES_1", "TA_COMPROBANTES", "CODIGO", "DESCRIPCION", "", true},
      {"MPAGO", "VT_MP_PAGOS", "CodigoOpcional", "Descripcion", "", true},
      {"TC", "TA_COMPROBANTES", "CODIGO", "DESCRIPCION", "", true},
      {"MA_CLIENTES", "MA_CLIENTES", "Codigo", "Razon_Social", "", true},
      {"MA_BANCOS", "MA_BANCOS", "Codigo", "Descripcion", "", true},
      {"MA_CUENTAS", "MA_CUENTAS", "Codigo", "Descripcion", " and Dada_De_Baja = 0 ", true},
      {"V_TA_FAMILIAS", "V_TA_FAMILIAS", "IDFAMILIA", "DESCRIPCION", "", true},
      {"BANCOSPROPIOS", "BANCOSPROPIOS", "", "", "", false},
      {"V_TA_STATUS", "V_TA_STATUS", "", "", "", false},
  };
  for (const Caso& c : casos) {
    QString n = QString::fromLatin1(c.nombre);
    const FuenteBusqueda fb = CatalogoBusqueda::Busca(n, QString(), false);
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(fb.Disponible, c.disponible);
    EXPECT_EQ(fb.Tabla, QString::fromLatin1(c.tabla));
    EXPECT_EQ(fb.CampoCodigo.value_or(QString()), QString::fromLatin1(c.codigo));
    EXPECT_EQ(fb.CampoDescripcion.value_or(QString()), QString::fromLatin1(c.descripcion));
    EXPECT_EQ(fb.FiltroAdicional, QString::fromLatin1(c.filtro));
  }
  // The article view can be switched off on its own; the other article names stay searchable.
  QString art = QStringLiteral("V_MA_ARTICULOS");
  EXPECT_FALSE(CatalogoBusqueda::Busca(art, {}, true).Disponible);
  QString tabla = QStringLiteral("MA_ARTICULOS");
  EXPECT_TRUE(CatalogoBusqueda::Busca(tabla, {}, true).Disponible);
  // Typed words in order, quotes doubled; the price list right-aligned to four.
  EXPECT_EQ(
      CatalogoBusqueda::Sentencia(QStringLiteral("o'br per"), QStringLiteral("VT_CLIENTES"), QStringLiteral("Codigo"),
                                  QStringLiteral("Razon_Social"), QStringLiteral("and Dada_De_Baja = 0"), QString()),
      QStringLiteral("select top 100 Razon_Social,Codigo from VT_CLIENTES where (Razon_Social like "
                     "'%o''br%per%' or Codigo like '%o''br%per%' )  and Dada_De_Baja = 0 order by Razon_Social"));
  EXPECT_TRUE(CatalogoBusqueda::Sentencia("x", "T", "C", "D", "", "1").contains("idlista = '   1'"));
  EXPECT_EQ(CatalogoBusqueda::NombreBase("Provider=SQLOLEDB;Server=S1;Database=Ventas;Uid=u"),
            QStringLiteral("Ventas"));
  EXPECT_EQ(CatalogoBusqueda::NombreBase("Server=S1;Database=Ventas"), QString());
  EXPECT_FALSE(CatalogoBusqueda::NombreBase("Server=S1").has_value());
  EXPECT_EQ(CatalogoBusqueda::FmtLeerCodigo("1", 4), QStringLiteral("   1"));
  EXPECT_EQ(CatalogoBusqueda::FmtLeerCodigo(" 7 "), QStringLiteral("  7"));
  EXPECT_EQ(CatalogoBusqueda::FmtLeerCodigo("AB", 4), QStringLiteral("AB"));
}

TEST(AltaDirecta, CodigosDescripcionesYNombres) {
  EXPECT_EQ(AltaDirecta::Codigo(1, 4), QStringLiteral("   1"));
  EXPECT_EQ(AltaDirecta::Codigo(1000, 4), QStringLiteral("1000"));
  EXPECT_EQ(AltaDirecta::Codigo(1, 25), QString(24, QLatin1Char(' ')) + QStringLiteral("1"));
  EXPECT_EQ(AltaDirecta::Descripcion(QStringLiteral("  Pérez, Juan O'Hara  ")).trimmed(),
            QStringLiteral("Pérez Juan OHara"));
  EXPECT_EQ(AltaDirecta::Descripcion(QStringLiteral("abc")).size(), 50);
  EXPECT_EQ(AltaDirecta::NombreCorto(QStringLiteral("V_TA_MotivoVta")), QStringLiteral("MotivoVta"));
  EXPECT_EQ(AltaDirecta::NombreCorto(QStringLiteral("TA_ESTADOS")), QStringLiteral("ESTADOS"));
  EXPECT_EQ(AltaDirecta::TareaDeAlta(QStringLiteral("v_ta_motivovta")), QStringLiteral("D010301"));
  EXPECT_EQ(AltaDirecta::TareaDeAlta(QStringLiteral("V_MA_MANTENIMIENTOS")), QStringLiteral("D010180"));
  EXPECT_FALSE(AltaDirecta::TareaDeAlta(QStringLiteral("MA_CUENTAS")).has_value());
}

TEST(Calendario, MesesYDias) {
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(2, 2024), 29);
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(2, 2000), 29);
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(2, 2026), 28);
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(2, 2100), 28);
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(4, 2026), 30);
  EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(12, 2026), 31);
  EXPECT_EQ(BusquedaCodigo::NombreMes(13), QString());
  EXPECT_EQ(BusquedaCodigo::Nromes(QStringLiteral("marzo")), 3);
  EXPECT_EQ(BusquedaCodigo::Nromes(QStringLiteral("Mar")), 0);
}

// ---------------------------------------------------------------------------------------------

TEST_F(Busqueda, TecleoAbreElControlEnSuLugarYListaLasCoincidencias) {
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  Escribe(h, QStringLiteral("s"));
  ASSERT_TRUE(b.Visible());
  // Over the box inside the frame: the frame's place added, 20 twips higher; the design widths.
  EXPECT_EQ(b.Left(), 820);
  EXPECT_EQ(b.Top(), 1220);
  EXPECT_EQ(b.Width(), 3900);
  EXPECT_EQ(b.Height(), 3150);
  EXPECT_EQ(b.TxtBusqueda().Width(), 3210);
  EXPECT_EQ(b.IMGOK().Left(), 3220);
  EXPECT_EQ(b.imgMas().Left(), 3430);
  EXPECT_EQ(b.ImgX().Left(), 3635);
  EXPECT_EQ(b.LstBusqueda().Left(), 20);
  EXPECT_EQ(b.LstBusqueda().Top(), 305);
  EXPECT_EQ(b.LstBusqueda().Width(), 3860);
  EXPECT_EQ(b.LstBusqueda().Height(), 3150 - 305 - 20);  // ends inside the control
  EXPECT_EQ(Prueba::NoCabe(h), QStringList());
  EXPECT_EQ(h.ActiveControl(), &b.TxtBusqueda());
  // Further typing goes into the control's own box; "s a" finds the words in order ("La Espiga" too);
  // the customer who left is not offered.
  Escribe(h, QStringLiteral(" a"));
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("s a"));
  EXPECT_EQ(Lista(), (QStringList{"Agropecuaria Los Álamos S.A.", "Distribuidora Norte S.A.", "Panadería La Espiga"}));
  const QString png = Captura(h, QStringLiteral("busqueda_abierta"));
  EXPECT_FALSE(QImage(png).isNull());
  // Down selects the first row, copying its description without a new search; Enter there returns its code.
  Pulsa(h, vbKeyDown);
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("Agropecuaria Los Álamos S.A."));
  EXPECT_EQ(b.LstBusqueda().ListCount(), 3);
  // Backspace in the list takes the last character off the box and searches again.
  Pulsa(h, vbKeyBack);
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("Agropecuaria Los Álamos S.A"));
  EXPECT_EQ(Lista(), (QStringList{"Agropecuaria Los Álamos S.A."}));
  b.LstBusqueda().SetListIndex(0);
  Pulsa(h, vbKeyReturn);
  EXPECT_EQ(h.txtfields(0).Text(), QStringLiteral("CL0005"));
  EXPECT_EQ(h.enters, (QStringList{"txtfields=CL0005"}));
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(h.ActiveControl(), &h.txtfields(0));
}

// The list is in the server's order of names (Latin1_General): an accented first letter stays with its letter, Ñ
// after N, so "Álvarez" opens the list and stays in it past a hundred matches.
TEST_F(Busqueda, LosNombresConAcentosVanEnSuLugarDelAlfabeto) {
  QStringList filas;
  for (int i = 1; i <= 110; ++i)
    filas << QStringLiteral("('CX%1', 'Mayorista %1 Hnos.', 'CL', 0)").arg(i, 3, 10, QChar(u'0'));
  for (const char* n : {"Zárate Hnos.", "Álvarez Hnos.", "Zárate y Cía. Ltda.", "Oviedo Ltda.", "Ñandubay Ltda.",
                        "Nuevo Ltda.", "Álvarez Ltda."})
    filas << QStringLiteral("('CY%1', '%2', 'CL', 0)").arg(filas.size()).arg(QString::fromUtf8(n));
  Sql(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, DADA_DE_BAJA) VALUES ") +
      filas.join(QStringLiteral(", ")));
  {
    FrmAnfitrion& h = Abre();
    Escribe(h, QStringLiteral("ltda"));
    EXPECT_EQ(Lista(),
              (QStringList{"Álvarez Ltda.", "Ñandubay Ltda.", "Nuevo Ltda.", "Oviedo Ltda.", "Zárate y Cía. Ltda."}));
    Captura(h, QStringLiteral("busqueda_orden_alfabetico"));
    f->Destruye();
    f.reset();
  }
  FrmAnfitrion& h = Abre();
  Escribe(h, QStringLiteral("hnos"));
  const QStringList lista = Lista();
  ASSERT_EQ(lista.size(), 100);
  EXPECT_EQ(lista.first(), QStringLiteral("Álvarez Hnos."));
  EXPECT_EQ(lista[1], QStringLiteral("Mayorista 001 Hnos."));
  EXPECT_FALSE(lista.contains(QStringLiteral("Zárate Hnos.")));
}

TEST_F(Busqueda, DobleClickBotonesYEscDevuelvenLoElegido) {
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  // A typed apostrophe keeps the statement valid and finds nothing here.
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = 'O''Brien Hnos.' WHERE CODIGO = 'CL0004'"));
  Escribe(h, QStringLiteral("o'b"));
  EXPECT_EQ(Lista(), (QStringList{"O'Brien Hnos."}));
  ListBox& l = b.LstBusqueda();
  l.SetListIndex(0);
  DobleClick(l);
  EXPECT_EQ(h.txtfields(0).Text(), QStringLiteral("CL0004"));
  EXPECT_FALSE(b.Visible());

  // The OK icon with a selected row: as a double click.
  h.txtfields(0).SetText(QString());
  h.txtfields(0).SetFocus();
  Escribe(h, QStringLiteral("norte"));
  ASSERT_EQ(Lista(), (QStringList{"Distribuidora Norte S.A."}));
  l.SetListIndex(0);
  Click(b.IMGOK());
  EXPECT_EQ(h.txtfields(0).Text(), QStringLiteral("CL0002"));

  // Enter in the search box returns the typed text, never a row.
  h.txtfields(0).SetText(QString());
  h.txtfields(0).SetFocus();
  Escribe(h, QStringLiteral("CL0003"));
  ASSERT_EQ(Lista(), (QStringList{"Pérez, Juan Carlos"}));
  Pulsa(h, vbKeyReturn);
  EXPECT_EQ(h.txtfields(0).Text(), QStringLiteral("CL0003"));

  // Esc and the clear icon hand back nothing: the host box is emptied.
  for (int via = 0; via < 2; ++via) {
    h.txtfields(0).SetText(QString());
    h.txtfields(0).SetFocus();
    Escribe(h, QStringLiteral("pan"));
    ASSERT_TRUE(b.Visible());
    h.enters.clear();
    if (via == 0)
      Pulsa(h, vbKeyEscape);
    else
      Click(b.ImgX());
    EXPECT_EQ(b.codigo, QString());
    EXPECT_EQ(h.txtfields(0).Text(), QString());
    EXPECT_EQ(h.enters, (QStringList{"txtfields="}));
    EXPECT_FALSE(b.Visible());
  }
}

TEST_F(Busqueda, UnVendedorSoloVeSusClientesYSinTagNoHayBusqueda) {
  FrmAnfitrion& h = Abre(QStringLiteral("CAJERO"));  // seller 1: not the customers of seller 2
  Escribe(h, QStringLiteral("a"));
  EXPECT_EQ(Lista(), (QStringList{"Ferretería El Tornillo S.R.L.", "Panadería La Espiga", "Pérez, Juan Carlos"}))
      << Lista().join("|").toStdString();
  Pulsa(h, vbKeyEscape);
  // A box without a Tag, and keys that do not search, leave the control hidden.
  h.txtfields(2).SetFocus();
  Escribe(h, QStringLiteral("x"));
  EXPECT_FALSE(h.BusquedaCodigo1->Visible());
  h.txtfields(0).SetFocus();
  Pulsa(h, vbKeyRight);
  EXPECT_FALSE(h.BusquedaCodigo1->Visible());
}

TEST_F(Busqueda, TagsOmitidosLugaresYAjustesQueApaganLaBusqueda) {
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  // The same box directly on the form: its own place, 20 twips higher; the other modes.
  EXPECT_EQ(LugarDeBusqueda(*h.txtOtro, "0").Left, 720);
  EXPECT_EQ(LugarDeBusqueda(*h.txtOtro, "0").Top, 220);
  EXPECT_EQ(LugarDeBusqueda(h.txtfields(0), "1").Top, 220);
  EXPECT_EQ(LugarDeBusqueda(h.txtfields(0), "2").Left, 0);
  EXPECT_TRUE(TagSinBusqueda(" zona "));
  EXPECT_TRUE(TagSinBusqueda("ot_e"));
  EXPECT_FALSE(TagSinBusqueda("VT_CLIENTES"));
  EXPECT_TRUE(TeclaDeBusqueda(vbKeyF2));
  EXPECT_FALSE(TeclaDeBusqueda(vbKeyTab));
  // A box tagged with the old voucher-type name is searched under the new one and keeps its own Tag.
  h.txtfields(2).SetTag(QStringLiteral("Vt_TA_Cpte"));
  h.txtfields(2).SetFocus();
  Escribe(h, QStringLiteral("f"));
  EXPECT_EQ(h.txtfields(2).Tag(), QStringLiteral("Vt_TA_Cpte"));
  EXPECT_EQ(b.Tabla(), QStringLiteral("V_TA_Cpte"));
  Pulsa(h, vbKeyEscape);
  // With searching switched off in the settings, read when the connection opened, no box opens any more.
  Sql(
      QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) "
                     "VALUES ('DeshabilitaBusquedaCodigo', 'DATOS', 'SI', '', 0)"));
  f->Destruye();
  f.reset();
  FrmAnfitrion& h2 = Abre();
  Escribe(h2, QStringLiteral("a"));  // the first set-up opens the connection and reads the switch
  Pulsa(h2, vbKeyEscape);
  h2.txtfields(0).SetFocus();
  Escribe(h2, QStringLiteral("b"));
  EXPECT_FALSE(h2.BusquedaCodigo1->Visible());
  EXPECT_TRUE(h2.BusquedaCodigo1->DeshabilitarBCTodos);
}

TEST_F(Busqueda, BusquedaPorTelefono) {
  FrmAnfitrion& h = Abre();
  h.txtOtro->SetTag(QStringLiteral("VT_CLIENTES_TEL"));
  h.txtOtro->SetFocus();
  Escribe(h, QStringLiteral("4582"));
  EXPECT_EQ(Lista(), (QStringList{"011 4582-1100 - Ferretería El Tornillo S.R.L."}));
  ListBox& l = h.BusquedaCodigo1->LstBusqueda();
  l.SetListIndex(0);
  DobleClick(l);
  EXPECT_EQ(h.txtOtro->Text(), QStringLiteral("CL0001"));
}

TEST_F(Busqueda, UnaConexionSinBaseLoDiceYNoBusca) {
  FrmAnfitrion& h = Abre();
  h.conexion = QStringLiteral("Server=otro");
  op->Responde(vbAbort);
  Escribe(h, QStringLiteral("a"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Ha ocurrido el Siguiente Error (3706) La cadena de conexión no indica la base de datos."));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("BusquedaCodigo Aviso al operador!!! "));
  EXPECT_FALSE(h.BusquedaCodigo1->ConexionAbierta());
  EXPECT_EQ(Lista(), QStringList());
}

TEST_F(Busqueda, AltaRapidaConElSiguienteCodigoYSusFilasCompaneras) {
  Sql(QStringLiteral("DELETE FROM V_TA_MOTIVOVTA"));
  Sql(QStringLiteral("DELETE FROM V_TA_INPUT_VENTAS"));
  Sql(
      QStringLiteral("INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   7', 'Siete'), "
                     "('  12', 'Doce'), (' 999', 'Novecientos')"));
  Sql(
      QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, V_DFI_CTAVTA, REPUESTOS) VALUES "
                     "('   7', '   1', '4.1.01', NULL), ('  12', '   1', '9.9.99', 'X')"));
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  h.txtOtro->SetFocus();
  Escribe(h, QStringLiteral("Ventas web"));
  ASSERT_TRUE(b.Visible());
  EXPECT_TRUE(b.imgMas().Visible());
  EXPECT_EQ(b.LstBusqueda().ListCount(), 0);
  op->Responde(vbYes);
  Pulsa(h, vbKeyReturn);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("MotivoVta\r\nDesea dar de alta un registro nuevo?"));
  // 999 was the largest code; the next one is written in full.
  EXPECT_EQ(h.txtOtro->Text(), QStringLiteral("1000"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_MOTIVOVTA WHERE IDMOTIVOVTA = '1000' AND "
                  "RTRIM(DESCRIPCION) = 'Ventas web'"),
            QStringLiteral("1"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_INPUT_VENTAS WHERE IDMOTIVOVTA = '1000'"), QStringLiteral("8"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_INPUT_VENTAS WHERE IDMOTIVOVTA = '1000' AND V_DFI_CTAVTA = '4.1.01'"),
            QStringLiteral("8"));
  EXPECT_EQ(Valor("SELECT MAX(CONDIVA) FROM V_TA_INPUT_VENTAS WHERE IDMOTIVOVTA = '1000'"), QStringLiteral("   8"));

  // Past 1000 the codes keep growing; a comma and an apostrophe are not stored.
  h.txtOtro->SetText(QString());
  h.txtOtro->SetFocus();
  Escribe(h, QStringLiteral("Mayorista, O'Neil"));
  Click(b.imgMas());
  EXPECT_EQ(h.txtOtro->Text(), QStringLiteral("1001"));
  EXPECT_EQ(Valor("SELECT RTRIM(DESCRIPCION) FROM V_TA_MOTIVOVTA WHERE IDMOTIVOVTA = '1001'"),
            QStringLiteral("Mayorista ONeil"));
  // The same name again, typed as before: it is found among the stored ones and nothing is written.
  h.txtOtro->SetText(QString());
  h.txtOtro->SetFocus();
  Escribe(h, QStringLiteral("Mayorista, O'Neil"));
  op->AceptaAvisos();
  Click(b.imgMas());
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_MOTIVOVTA"), QStringLiteral("5"));
  EXPECT_TRUE(b.Visible());
  // Four characters or fewer: Enter takes them as a code without asking.
  Pulsa(h, vbKeyEscape);
  h.txtOtro->SetFocus();
  Escribe(h, QStringLiteral("abcd"));
  const size_t cajas = op->Cajas().size();
  Pulsa(h, vbKeyReturn);
  EXPECT_EQ(op->Cajas().size(), cajas);
  EXPECT_EQ(h.txtOtro->Text(), QStringLiteral("abcd"));
}

TEST_F(Busqueda, AltaFallidaNoDejaNadaEscrito) {
  // A companion row the table refuses (a stray row holds its key): the master row goes too.
  Sql(QStringLiteral("DELETE FROM V_TA_MOTIVOVTA"));
  Sql(QStringLiteral("DELETE FROM V_TA_INPUT_VENTAS"));
  Sql(
      QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, V_DFI_CTAVTA) VALUES "
                     "('   1', '   3', '4.1.01')"));
  Conexion c;
  ASSERT_TRUE(c.Open(texto));
  const auto r = AltaDirecta::Crea(c, QStringLiteral("V_TA_MotivoVta"), QStringLiteral("IDMotivoVta"),
                                   QStringLiteral("DESCRIPCION"), 4, QStringLiteral("Nueva"), QString());
  EXPECT_FALSE(r.Creado);
  EXPECT_FALSE(r.Motivo.isEmpty());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_MOTIVOVTA"), QStringLiteral("0"));
  EXPECT_EQ(c.TransactionLevel(), 0);
}

TEST_F(Busqueda, AltaConColumnasPropiasDeLaTabla) {
  Conexion c;
  ASSERT_TRUE(c.Open(texto));
  Sql(QStringLiteral("DELETE FROM V_TA_CPRA_VTA"));
  Sql(QStringLiteral("DELETE FROM V_MA_MANTENIMIENTOS"));
  auto r = AltaDirecta::Crea(c, QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("IDCOND_CPRA_VTA"),
                             QStringLiteral("DESCRIPCION"), 4, QStringLiteral("Contado 10 días"), QString(),
                             QDate(2026, 3, 5));
  ASSERT_TRUE(r.Creado) << r.Motivo.toStdString();
  EXPECT_EQ(r.Codigo, QStringLiteral("   1"));
  EXPECT_EQ(Valor("SELECT CANTIDADDIAS || '|' || HABILITADOPARA || '|' || DTOMAXIMO || '|' || FECHAHORA_GRABACION "
                  "FROM V_TA_CPRA_VTA"),
            QStringLiteral("1|VC|100|2026-03-05"));
  r = AltaDirecta::Crea(c, QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("CODIGO"),
                        QStringLiteral("DESCRIPCION"), AltaDirecta::LargoCodigo("V_MA_MANTENIMIENTOS"),
                        QStringLiteral("Service anual"), QStringLiteral(" CL0001 "));
  ASSERT_TRUE(r.Creado) << r.Motivo.toStdString();
  EXPECT_EQ(r.Codigo, QString(24, QLatin1Char(' ')) + QStringLiteral("1"));
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MA_MANTENIMIENTOS"), QStringLiteral("CL0001"));
  // Codes that are no numbers play no part; 9000 outranks the blank-led ones.
  Sql(QStringLiteral("DELETE FROM TA_ESTADOS"));
  Sql(
      QStringLiteral("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('AB', 'Letras'), ('   5', 'Cinco'), "
                     "('9000', 'Nueve mil')"));
  r = AltaDirecta::Crea(c, QStringLiteral("TA_ESTADOS"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), 4,
                        QStringLiteral("Otro estado"), QString());
  EXPECT_EQ(r.Codigo, QStringLiteral("9001"));
}

// Two processes creating rows in one table at once get different codes.
TEST_F(Busqueda, DosProcesosCreandoALaVezObtienenCodigosDistintos) {
  Sql(QStringLiteral("DELETE FROM TA_ESTADOS"));
  QList<QProcess*> hijos;
  for (int i = 0; i < 2; ++i) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PERCIBOS_ALTA_BASE"), texto);
    env.insert(QStringLiteral("PERCIBOS_ALTA_PREFIJO"), QStringLiteral("P%1 ").arg(i));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                       QStringLiteral("--gtest_filter=*DISABLED_CreaVeinte*")});
    hijos << p;
  }
  for (QProcess* p : hijos) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    delete p;
  }
  Recordset rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT CODIGO FROM TA_ESTADOS"), cn));
  QSet<QString> codigos;
  int filas = 0;
  for (; !rs.EOF_(); rs.MoveNext(), ++filas) codigos << rs.Fields(0).Value().ToString();
  EXPECT_EQ(filas, 40);
  EXPECT_EQ(codigos.size(), 40);
  EXPECT_TRUE(codigos.contains(QStringLiteral("  40")));
}

// Run by the test above in two processes at once.
TEST(AltaConcurrente, DISABLED_CreaVeinte) {
  const QString base = qEnvironmentVariable("PERCIBOS_ALTA_BASE");
  ASSERT_FALSE(base.isEmpty());
  Conexion c;
  ASSERT_TRUE(c.Open(base));
  for (int i = 0; i < 20; ++i) {
    const auto r =
        AltaDirecta::Crea(c, QStringLiteral("TA_ESTADOS"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), 4,
                          qEnvironmentVariable("PERCIBOS_ALTA_PREFIJO") + QString::number(i), QString());
    ASSERT_TRUE(r.Creado) << r.Motivo.toStdString();
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(Busqueda, LaCajaDeFechaAbreElCalendario) {
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  h.txtfields(1).SetFocus();
  Escribe(h, QStringLiteral("1"));
  ASSERT_TRUE(b.Visible());
  EXPECT_TRUE(b.Calendar().Visible());
  EXPECT_FALSE(b.LstBusqueda().Visible());
  EXPECT_EQ(b.Width(), 2775);
  // Typed digits fill day, month and year around the slashes; the full date brings the grid to it.
  b.TxtBusqueda().SetText(QString());
  Escribe(h, QStringLiteral("05032026"));
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("05/03/2026"));
  EXPECT_EQ(b.CmbMes().Text(), QStringLiteral("Marzo"));
  EXPECT_EQ(b.CmbAño().Text(), QStringLiteral("2026"));
  // March 2026 begins on a Sunday.
  EXPECT_EQ(b.OptDia(0).Caption(), QStringLiteral("1"));
  EXPECT_TRUE(b.OptDia(4).Value());
  EXPECT_EQ(b.OptDia(4).ForeColor(), RGB(0, 0, 255));
  EXPECT_EQ(b.OptDia(6).ForeColor(), RGB(255, 0, 0));
  EXPECT_EQ(b.OptDia(31).Caption(), QStringLiteral("."));
  EXPECT_FALSE(b.OptDia(31).Enabled());
  const QString png = Captura(h, QStringLiteral("busqueda_calendario"));
  EXPECT_FALSE(QImage(png).isNull());
  // Backspace after the first slash blanks the day's second digit and leaves the caret after the first.
  b.TxtBusqueda().SetSelStart(3);
  Pulsa(h, vbKeyBack);
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("0 /03/2026"));
  EXPECT_EQ(b.TxtBusqueda().SelStart(), 1);
  // A click on a day writes its date; nothing goes to the host yet. A double click returns it.
  Click(b.OptDia(11));
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("12/03/2026"));
  EXPECT_TRUE(b.Visible());
  DobleClick(b.OptDia(20));
  EXPECT_EQ(h.txtfields(1).Text(), QStringLiteral("21/03/2026"));
  EXPECT_FALSE(b.Visible());
}

TEST_F(Busqueda, EnterEnUnDiaYMesesDeLaGrilla) {
  FrmAnfitrion& h = Abre();
  BusquedaCodigo& b = *h.BusquedaCodigo1;
  h.txtfields(1).SetFocus();
  Escribe(h, QStringLiteral("1"));
  ASSERT_TRUE(b.Calendar().Visible());
  // February 2026 starts on a Sunday and fills buttons 0 to 27; August 2026 starts on a Saturday.
  b.ArmarAlmanaque(QStringLiteral("2"), QStringLiteral("2026"));
  EXPECT_EQ(b.OptDia(27).Caption(), QStringLiteral("28"));
  EXPECT_EQ(b.OptDia(28).Caption(), QStringLiteral("."));
  b.ArmarAlmanaque(QStringLiteral("8"), QStringLiteral("2026"));
  EXPECT_EQ(b.OptDia(6).Caption(), QStringLiteral("1"));
  EXPECT_EQ(b.OptDia(36).Caption(), QStringLiteral("31"));
  b.ArmarAlmanaque(QStringLiteral("0"), QStringLiteral("2026"));
  for (int i = 0; i < 42; ++i) EXPECT_EQ(b.OptDia(i).Caption(), QStringLiteral("."));
  // A chosen month in the combo, a click on a day, then Enter on the pressed day returns it.
  b.CmbMes().SetText(QStringLiteral("Agosto"));
  b.CmbAño().SetText(QStringLiteral("2026"));
  b.ArmarAlmanaque(QStringLiteral("8"), QStringLiteral("2026"));
  Click(b.OptDia(7));
  EXPECT_EQ(b.TxtBusqueda().Text(), QStringLiteral("02/08/2026"));
  b.OptDia(7).SetFocus();
  Pulsa(h, vbKeyReturn);
  EXPECT_EQ(h.txtfields(1).Text(), QStringLiteral("02/08/2026"));
  EXPECT_FALSE(b.Visible());
}

}  // namespace
