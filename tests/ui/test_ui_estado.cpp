// A form's state per user in TA_CONFIG_FORM of a real embedded database: round trip of every control kind,
// one set of rows however often it is saved, users and shared variants, one control alone, the form's
// geometry kept on the screen, long keys, large saves and a failed save that keeps the previous rows.
#include "ui/estadoformulario.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "session/sesion.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

const DisenoFormulario kDiseno = {
    {"Form", "FrmEstado", -1, "", 600, 450, 8000, 6000, "Estado"},
    {"TextBox", "txtfields", 0, "", 120, 120, 2000, 315, "", {{"DataField", "Cuenta"}}},
    {"TextBox", "txtfields", 1, "", 120, 520, 2000, 315, "", {{"DataField", "Nombre"}}},
    {"TextBox", "txtfields", 2, "", 120, 920, 2000, 315, "", {{"DataField", "IdCliente"}}},
    {"TextBox", "txtfields", 3, "", 120, 1320, 2000, 315, "", {{"DataField", "Codigo"}}},
    {"TextBox", "txtfields", 4, "", 120, 1720, 2000, 315, "", {{"DataField", "Dup"}}},
    {"TextBox", "txtfields", 5, "", 120, 2120, 2000, 315, "", {{"DataField", "Dup"}}},
    {"TextBox", "TxtNota", -1, "", 2400, 120, 2000, 315, "", {{"DataField", "Nota"}}},
    {"CheckBox", "ChkOpcion", 0, "", 2400, 520, 2000, 315, "Uno"},
    {"CheckBox", "ChkOpcion", 1, "", 2400, 920, 2000, 315, "Dos"},
    {"CheckBox", "ChkSolo", -1, "", 2400, 1320, 2000, 315, "Solo", {{"DataField", "Solo"}}},
    {"OptionButton", "OptA", -1, "", 2400, 1720, 2000, 315, "A", {{"Value", "True"}}},
    {"OptionButton", "OptB", -1, "", 2400, 2120, 2000, 315, "B"},
    {"ComboBox", "CboCaja", -1, "", 4800, 120, 2000, 315, "", {{"Style", "2"}}},
    {"ComboBox", "CboPlantilla", -1, "", 4800, 520, 2000, 315, "", {{"Style", "2"}}},
    {"ListBox", "LstMedios", -1, "", 4800, 920, 2000, 900, ""},
    {"ListView", "LvwDocs", -1, "", 4800, 2000, 3000, 1500, ""},
};

class FrmEstado : public Form {
public:
  explicit FrmEstado(int borde = 2) : Form("FrmEstado", kDiseno) { SetBorderStyle(borde); }
  Arr<TextBox> txtfields{this, "txtfields"};
  Arr<CheckBox> ChkOpcion{this, "ChkOpcion"};
  template <class T>
  T& C(const char* n) {
    return dynamic_cast<T&>(ControlPorNombre(QString::fromUtf8(n)));
  }

protected:
  void Form_Load() override {
    for (const char* n : {"CboCaja", "CboPlantilla"})
      for (const char* i : {"Cero", "Uno", "Dos", "Tres"}) C<ComboBox>(n).AddItem(QString::fromUtf8(i));
    for (const char* m : {"Efectivo", "Cheque", "Transferencia"}) C<ListBox>("LstMedios").AddItem(QString::fromUtf8(m));
    auto& lv = C<ListView>("LvwDocs");
    lv.SetView(lvwReport);
    lv.ColumnHeadersAdd(-1, {}, QStringLiteral("Comprobante"), 1500);
    lv.ColumnHeadersAdd(-1, {}, QStringLiteral("Saldo"), 1200);
  }
};

class Estado : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(dir.path() + QStringLiteral("/prueba.db"), false, &msg)) << msg.toStdString();
    DB_Dll& db = DBPrincipal();
    db.Cierra();
    db.gServidor = QStringLiteral("sqlite:") + dir.path();
    db.gDBName = QStringLiteral("prueba");
    db.gProveedor.clear();
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    db.gEsAdmin = true;
    UsuarioSesion() = QStringLiteral("ana");
    Screen().FijaTamano(1024, 768);
  }
  void TearDown() override {
    DoEvents();
    DBPrincipal().Cierra();
    DBPrincipal().gServidor.clear();
    DBPrincipal().gDBName.clear();
    DBPrincipal().gEsAdmin = false;
    UsuarioSesion().clear();
    Screen().FijaTamano(0, 0);
  }
  QString Valor(const QString& sql) {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
    QString r = rs.EOF_() ? QString() : rs.Fields(0).Value().ToString();
    DBPrincipal().CierraRecordset(rs);
    return r;
  }
  int Filas(const QString& condicion = QString()) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM") +
                 (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion))
        .toInt();
  }
  void Llena(FrmEstado& f) {
    for (int i = 0; i <= 5; ++i) f.txtfields(i).SetText(QStringLiteral("v%1").arg(i));
    f.txtfields(1).SetText(QStringLiteral("  O'Higgins 'sur'  "));
    f.C<TextBox>("TxtNota").SetText(QStringLiteral("nota"));
    f.ChkOpcion(0).SetValue(1);
    f.ChkOpcion(1).SetValue(2);
    f.C<CheckBox>("ChkSolo").SetValue(1);
    f.C<OptionButton>("OptB").SetValue(true);
    f.C<ComboBox>("CboCaja").SetListIndex(2);
    f.C<ComboBox>("CboPlantilla").SetListIndex(3);
    auto& lv = f.C<ListView>("LvwDocs");
    lv.ColumnHeaders(1).Width = 2250;
    lv.ColumnHeaders(1).Position = 2;
    lv.ColumnHeaders(2).Position = 1;
    lv.ActualizaColumnas();
  }
  QTemporaryDir dir;
  OperadorDePrueba op;
};

TEST_F(Estado, IdaYVueltaDeCadaTipoDeControl) {
  FrmEstado f;
  f.Load();
  Llena(f);
  f.Move(900, 600, 7000, 5000);
  ASSERT_TRUE(GrabaUltimosValoresDB(f));

  FrmEstado g;
  g.Load();
  g.txtfields(0).SetText(QStringLiteral("sin fila"));
  RecuperaUltimosValoresDB(g);
  EXPECT_EQ(g.txtfields(0).Text(), QStringLiteral("sin fila"));  // element 0 bound to Cuenta has no row
  EXPECT_EQ(g.txtfields(1).Text(), QStringLiteral("O'Higgins 'sur'"));
  EXPECT_EQ(g.txtfields(2).Text(), QStringLiteral("v2"));  // element 2 is not bound to Codigo or an ID column...
  EXPECT_EQ(g.txtfields(3).Text(), QStringLiteral("v3"));  // ...and element 3 is not element 0
  // Two boxes of one identity both take the first value stored for it.
  EXPECT_EQ(g.txtfields(4).Text(), QStringLiteral("v4"));
  EXPECT_EQ(g.txtfields(5).Text(), QStringLiteral("v4"));
  EXPECT_EQ(g.C<TextBox>("TxtNota").Text(), QStringLiteral("nota"));
  EXPECT_EQ(g.ChkOpcion(0).Value(), 1);
  EXPECT_EQ(g.ChkOpcion(1).Value(), 2);
  EXPECT_EQ(g.C<CheckBox>("ChkSolo").Value(), 1);
  EXPECT_FALSE(g.C<OptionButton>("OptA").Value());
  EXPECT_TRUE(g.C<OptionButton>("OptB").Value());
  EXPECT_EQ(g.C<ComboBox>("CboCaja").ListIndex(), 2);
  EXPECT_EQ(g.C<ComboBox>("CboPlantilla").ListIndex(), -1);
  EXPECT_EQ(g.C<ListView>("LvwDocs").ColumnHeaders(1).Width, 2250);
  EXPECT_EQ(g.C<ListView>("LvwDocs").ColumnHeaders(1).Position, 2);
  EXPECT_EQ(g.Left(), 900);
  EXPECT_EQ(g.Top(), 600);
  EXPECT_EQ(g.Width(), 7000);
  EXPECT_EQ(g.Height(), 5000);
  // A list view with check boxes keeps its own columns.
  FrmEstado h;
  h.Load();
  h.C<ListView>("LvwDocs").SetCheckboxes(true);
  RecuperaUltimosValoresDB(h);
  EXPECT_EQ(h.C<ListView>("LvwDocs").ColumnHeaders(1).Width, 1500);
  EXPECT_EQ(h.txtfields(1).Text(), QStringLiteral("O'Higgins 'sur'"));
  h.Destruye();

  // Lists are kept only when asked.
  EXPECT_EQ(Filas(QStringLiteral("TIPOOBJETO = 'ListBox'")), 0);
  f.Destruye();
  g.Destruye();
}

TEST_F(Estado, ElElementoCeroDeTxtfieldsNoGuardaCodigosNiIds) {
  const std::pair<const char*, bool> casos[] = {{"Codigo", false}, {"CUENTA", false},   {"IdVendedor", false},
                                                {"id", false},     {"Domicilio", true}, {"Identidad", false},
                                                {"Cod", true}};
  FrmEstado f;
  f.Load();
  for (auto [campo, guarda] : casos) {
    f.txtfields(0).SetDataField(QString::fromUtf8(campo));
    f.txtfields(3).SetDataField(QStringLiteral("Codigo"));
    ASSERT_TRUE(GrabaUltimosValoresDB(f));
    EXPECT_EQ(Filas(QStringLiteral("NOMBRE = 'txtfields' AND DATAFIELD = '%1'").arg(QString::fromUtf8(campo))),
              (guarda ? 1 : 0) + (QString::fromUtf8(campo).compare(QStringLiteral("Codigo"), Qt::CaseInsensitive) == 0))
        << campo;
    // Element 3 bound to Codigo always has its row.
    EXPECT_EQ(Filas(QStringLiteral("NOMBRE = 'txtfields' AND DATAFIELD = 'Codigo' AND VALOR = ''")), 1) << campo;
  }
  f.Destruye();
}

TEST_F(Estado, DosGrabacionesDejanUnJuegoDeFilasConLaGeometriaAlFinal) {
  FrmEstado f;
  f.Load();
  Llena(f);
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  const int n = Filas();
  ASSERT_GT(n, 10);
  f.txtfields(1).SetText(QStringLiteral("segundo"));
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  EXPECT_EQ(Filas(), n);
  EXPECT_EQ(Filas(QStringLiteral("NOMBRE = 'txtfields' AND DATAFIELD = 'Nombre'")), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE DATAFIELD = 'Nombre'")),
            QStringLiteral("segundo"));
  QStringList ultimas;
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().AbrirRecordset(
      QStringLiteral("SELECT PROPIEDAD, TIPOOBJETO FROM TA_CONFIG_FORM ORDER BY ID DESC"), rs));
  for (int i = 0; i < 4 && !rs.EOF_(); ++i, rs.MoveNext())
    ultimas.prepend(rs.Fields(0).Value().ToString() + QLatin1Char('/') + rs.Fields(1).Value().ToString());
  EXPECT_EQ(ultimas, (QStringList{"Top/FrmEstado", "Left/FrmEstado", "Width/FrmEstado", "Height/FrmEstado"}));
  f.Destruye();
}

TEST_F(Estado, CadaUsuarioRecuperaLoSuyoYLasVariantesCompartidas) {
  FrmEstado f;
  f.Load();
  f.txtfields(1).SetText(QStringLiteral("de ana"));
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  UsuarioSesion() = QStringLiteral("beto");
  FrmEstado g;
  g.Load();
  g.txtfields(1).SetText(QStringLiteral("propio"));
  RecuperaUltimosValoresDB(g);
  EXPECT_EQ(g.txtfields(1).Text(), QStringLiteral("propio"));

  // "@" in OtrosParametros: rows for every user, no geometry rows, geometry not applied.
  g.txtfields(1).SetText(QStringLiteral("compartido"));
  ASSERT_TRUE(GrabaUltimosValoresDB(g, QStringLiteral("@Caja2")));
  EXPECT_EQ(Filas(QStringLiteral("FORMULARIO = 'FrmEstado@Caja2' AND USUARIO = ''")),
            Filas(QStringLiteral("FORMULARIO = 'FrmEstado@Caja2'")));
  EXPECT_EQ(Filas(QStringLiteral("FORMULARIO = 'FrmEstado@Caja2' AND PROPIEDAD = 'Top'")), 0);
  UsuarioSesion() = QStringLiteral("ana");
  f.txtfields(1).SetText(QString());
  f.Move(100, 100, 5000, 5000);
  RecuperaUltimosValoresDB(f, QStringLiteral("@Caja2"));
  EXPECT_EQ(f.txtfields(1).Text(), QStringLiteral("compartido"));
  EXPECT_EQ(f.Left(), 100);
  RecuperaUltimosValoresDB(f);
  EXPECT_EQ(f.txtfields(1).Text(), QStringLiteral("de ana"));
  f.Destruye();
  g.Destruye();
}

TEST_F(Estado, UnSoloControl) {
  FrmEstado f;
  f.Load();
  Llena(f);
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  const int n = Filas();
  f.C<CheckBox>("ChkSolo").SetValue(0);
  f.txtfields(1).SetText(QStringLiteral("no se graba"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(GrabaUltimosValoresDB(f, QString(), QStringLiteral("chksolo")));
  EXPECT_EQ(Filas(), n);
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = 'ChkSolo'")), QStringLiteral("0"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE DATAFIELD = 'Nombre'")),
            QStringLiteral("  O'Higgins 'sur'  "));

  FrmEstado g;
  g.Load();
  g.C<CheckBox>("ChkSolo").SetValue(1);
  g.Move(-500, 300, 2000, 2000);
  RecuperaUltimosValoresDB(g, QString(), QStringLiteral("ChkSolo"));
  EXPECT_EQ(g.C<CheckBox>("ChkSolo").Value(), 0);
  EXPECT_EQ(g.txtfields(1).Text(), QString());
  // The form itself is not restored, only kept on the screen.
  EXPECT_EQ(g.Left(), 0);
  EXPECT_EQ(g.Top(), 300);
  EXPECT_EQ(g.Width(), 3500);
  f.Destruye();
  g.Destruye();
}

TEST_F(Estado, GeometriaSobreLaPantalla) {
  const double ancho = Screen().Width(), alto = Screen().Height();
  struct {
    const char* nombre;
    int borde;
    double l, t, w, h;      // stored
    double el, et, ew, eh;  // restored
  } casos[] = {
      {"dentro", 2, 900, 600, 7000, 5000, 900, 600, 7000, 5000},
      {"izquierda fuera", 2, ancho + 10, 600, 7000, 5000, 0, 600, 7000, 5000},
      {"arriba negativa", 2, 900, -30, 7000, 5000, 900, 0, 7000, 5000},
      {"abajo fuera", 2, 900, alto + 15, 7000, 5000, 900, 0, 7000, 5000},
      {"angosta y baja", 2, 900, 600, 2000, 1500, 900, 600, 3500, 3500},
      {"mas ancha que la pantalla", 2, 0, 0, ancho + 3000, 5000, 0, 0, ancho, 5000},
      {"borde fijo: solo posicion", 3, 1200, 900, 9000, 7000, 1200, 900, 8000, 6000},
      {"borde fijo simple", 1, 1200, 900, 9000, 7000, 1200, 900, 8000, 6000},
  };
  for (const auto& c : casos) {
    FrmEstado f;
    f.Load();
    f.Move(c.l, c.t, c.w, c.h);
    ASSERT_TRUE(GrabaUltimosValoresDB(f));
    FrmEstado g(c.borde);
    g.Load();
    g.Move(0, 0, 8000, 6000);
    RecuperaUltimosValoresDB(g);
    EXPECT_EQ(g.Left(), c.el) << c.nombre;
    EXPECT_EQ(g.Top(), c.et) << c.nombre;
    EXPECT_EQ(g.Width(), c.ew) << c.nombre;
    EXPECT_EQ(g.Height(), c.eh) << c.nombre;
    f.Destruye();
    g.Destruye();
  }
  // No stored rows: nothing changes but the on-screen rules.
  DBPrincipal().EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_CONFIG_FORM"));
  FrmEstado g;
  g.Load();
  g.txtfields(1).SetText(QStringLiteral("queda"));
  g.Move(-100, 200, 1000, 9000);
  RecuperaUltimosValoresDB(g);
  EXPECT_EQ(g.txtfields(1).Text(), QStringLiteral("queda"));
  EXPECT_EQ(g.Left(), 0);
  EXPECT_EQ(g.Width(), 3500);
  EXPECT_EQ(g.Height(), 9000);
  EXPECT_EQ(UltimaRecuperacion().FilasPrecargadas, 0);
  g.Destruye();
}

TEST_F(Estado, ValoresQueNoSePuedenAplicar) {
  FrmEstado f;
  f.Load();
  f.txtfields(1).SetText(QStringLiteral("nombre"));
  f.C<ComboBox>("CboCaja").SetListIndex(1);
  f.Move(900, 600, 7000, 5000);
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  // A list index beyond the items and a position that is not a number, as an older program version or a
  // hand edit could leave them.
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = '9' WHERE NOMBRE = 'CboCaja'")));
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = 'arriba' WHERE PROPIEDAD = 'Top' AND NOMBRE = 'FrmEstado'")));
  FrmEstado g;
  g.Load();
  g.C<ComboBox>("CboCaja").SetListIndex(3);
  g.Move(-700, 300, 8000, 6000);
  RecuperaUltimosValoresDB(g);
  EXPECT_EQ(g.C<ComboBox>("CboCaja").ListIndex(), 3);          // the control keeps its value...
  EXPECT_EQ(g.txtfields(1).Text(), QStringLiteral("nombre"));  // ...and the walk goes on
  EXPECT_EQ(g.Top(), 300);                                     // the form steps end at the bad value
  EXPECT_EQ(g.Width(), 8000);
  EXPECT_EQ(g.Left(), 0);  // but the form is still kept on the screen
  EXPECT_EQ(UltimaRecuperacion().Errores, 2);
  f.Destruye();
  g.Destruye();
}

TEST_F(Estado, ClaveLargaYMuchasFilas) {
  FrmEstado f;
  f.Load();
  auto& lst = f.C<ListBox>("LstMedios");
  lst.Clear();
  for (int i = 0; i < 600; ++i) lst.AddItem(QStringLiteral("medio %1").arg(i));
  lst.SetSelected(7, true);
  const QString otros = QString(120, QLatin1Char('x'));  // the key is cut to 100 characters
  for (int vez = 0; vez < 2; ++vez) ASSERT_TRUE(GrabaUltimosValoresDB(f, otros, QString(), true));
  const int esperado = 1200 + Filas(QStringLiteral("TIPOOBJETO <> 'ListBox'"));
  EXPECT_EQ(Filas(), esperado);
  EXPECT_GT(esperado, 1000);  // more than two inserts' worth of rows
  EXPECT_EQ(Filas(QStringLiteral("PROPIEDAD = 'Selected' AND VALOR = 'True'")), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT MAX(LENGTH(FORMULARIO)) FROM TA_CONFIG_FORM")), QStringLiteral("100"));
  f.txtfields(1).SetText(QStringLiteral("x"));
  FrmEstado g;
  g.Load();
  RecuperaUltimosValoresDB(g, otros);
  EXPECT_EQ(g.txtfields(1).Text(), QString());
  EXPECT_EQ(UltimaRecuperacion().FilasPrecargadas, esperado);
  f.Destruye();
  g.Destruye();
}

// SQL Server takes at most 1000 rows in one VALUES list (SQLite takes more, so a save on the embedded database
// would not show it): a save's rows go in statements of at most 500, every row once, in order.
TEST(EstadoTrozos, LasFilasVanEnSentenciasDeAQuinientos) {
  const QString cabecera = QStringLiteral("INSERT INTO T (A) VALUES ");
  const std::pair<int, std::vector<int>> casos[] = {{0, {}},         {1, {1}},           {500, {500}},
                                                    {501, {500, 1}}, {1000, {500, 500}}, {1201, {500, 500, 201}}};
  for (const auto& [n, tamanos] : casos) {
    QStringList filas;
    for (int i = 0; i < n; ++i) filas << QStringLiteral("(%1)").arg(i);
    const QStringList sentencias = InsercionesPorTrozos(cabecera, filas);
    ASSERT_EQ(sentencias.size(), qsizetype(tamanos.size())) << n;
    QStringList vueltas;
    for (qsizetype k = 0; k < sentencias.size(); ++k) {
      ASSERT_TRUE(sentencias[k].startsWith(cabecera)) << n;
      const QStringList partes = sentencias[k].mid(cabecera.size()).split(QStringLiteral(", "));
      EXPECT_EQ(partes.size(), tamanos[k]) << n << " sentencia " << k;
      EXPECT_LE(partes.size(), FilasPorInsercion);
      vueltas << partes;
    }
    EXPECT_EQ(vueltas, filas) << n;
  }
}

TEST_F(Estado, UnaGrabacionFallidaConservaLasFilasAnteriores) {
  FrmEstado f;
  f.Load();
  f.txtfields(1).SetText(QStringLiteral("bueno"));
  ASSERT_TRUE(GrabaUltimosValoresDB(f));
  const int n = Filas();
  ASSERT_TRUE(DBPrincipal().gCnn.EjecutaScriptNativo(
      QStringLiteral("CREATE TRIGGER rechaza BEFORE INSERT ON TA_CONFIG_FORM WHEN NEW.VALOR = 'FALLA' "
                     "BEGIN SELECT RAISE(ABORT, 'rechazado'); END;")));
  f.txtfields(1).SetText(QStringLiteral("FALLA"));
  EXPECT_FALSE(GrabaUltimosValoresDB(f));
  EXPECT_EQ(Filas(), n);
  EXPECT_EQ(DBPrincipal().gCnn.TransactionLevel(), 0);
  FrmEstado g;
  g.Load();
  RecuperaUltimosValoresDB(g);
  EXPECT_EQ(g.txtfields(1).Text(), QStringLiteral("bueno"));
  f.Destruye();
  g.Destruye();
}

}  // namespace
