// The data-entry object driven through real key events on a shown form: the key filters of date, time,
// plate and amount boxes (texts and caret positions), Enter and arrow navigation, and the set-up calls on
// a real database table.
#include <ostream>
#include "ui/dll_texto.h"

#include "data/db_dll.h"
#include "platform/variant/variant.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

const DisenoFormulario kDiseno = {
    {"Form", "FrmEntrada", -1, "", 0, 0, 7000, 4200, "Entrada"},
    {"TextBox", "txtfields", 0, "", 120, 120, 2000, 315, "", {{"Tag", "FECHA"}, {"MaxLength", "10"}}},
    {"TextBox", "txtfields", 1, "", 120, 520, 2000, 315, "", {{"Tag", "FMTHORA"}, {"MaxLength", "5"}}},
    {"TextBox", "txtfields", 2, "", 120, 920, 2000, 315, "", {{"Tag", "FMTPATENTE"}, {"MaxLength", "7"}}},
    {"TextBox", "txtfields", 3, "", 120, 1320, 2000, 315, "", {{"MaxLength", "0"}}},
    {"TextBox", "txtfields", 4, "", 120, 1720, 2000, 315, "", {{"MaxLength", "20"}}},
    {"TextBox", "txtfields", 6, "", 120, 2120, 2000, 315, ""},
    {"TextBox", "BrwTxt", -1, "", 2400, 120, 2000, 315, "b"},
    {"TextBox", "TxtOtro", -1, "", 2400, 520, 2000, 315, "o"},
    {"Label", "lblDesc", -1, "", 2400, 920, 2000, 315, "desc"},
    {"Label", "LblFijo", -1, "", 2400, 1320, 2000, 315, "fijo"},
    {"CheckBox", "ChkOpcion", -1, "", 2400, 1720, 2000, 315, "Opción", {{"Value", "1"}}},
};

class FrmEntrada : public Form {
public:
  FrmEntrada() : Form("FrmEntrada", kDiseno) {}
  Arr<TextBox> txtfields{this, "txtfields"};

protected:
  void EnlazaEventos() override {
    txtfields.Al(&TextBox::KeyPress, [this](int i, int& KeyAscii) { Dll_Texto().ClsDatosOk(txtfields(i), KeyAscii); });
    txtfields.Al(&TextBox::KeyDown, [](int, int& KeyCode, int) {
      if (Dll_Texto().ClsValidar(KeyCode)) Dll_Texto().ClsKeyDown(KeyCode);
    });
  }
};

class Entrada : public ::testing::Test {
protected:
  void SetUp() override {
    FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
    f.Show();
    ASSERT_TRUE(EsperaHasta([&] { return f.ActiveControl() != nullptr; }));
  }
  void TearDown() override {
    f.Destruye();
    DoEvents();
    FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
  }
  // Puts the focus in the box, its text and caret as given, then types the keys.
  void Teclea(int i, const QString& texto, int caret, const QString& teclas) {
    TextBox& t = f.txtfields(i);
    t.SetFocus();
    DoEvents();
    t.SetText(texto);
    t.SetSelStart(caret);
    for (QChar c : teclas) {
      if (c == u'\b')
        Pulsa(f, vbKeyBack);
      else if (c == u'\r')
        Pulsa(f, vbKeyReturn);
      else
        Escribe(f, QString(c));
    }
    DoEvents();
  }
  FrmEntrada f;
  OperadorDePrueba op;
};

struct CasoTecla {
  const char* Nombre;
  int Caja;
  const char* Inicial;
  int Caret;
  const char* Teclas;
  const char* Final;
  int CaretFinal;
};
// Test names carry the case's own text, not its bytes (which hold addresses and change every build).
void PrintTo(const CasoTecla& c, std::ostream* os) {
  std::string t(c.Nombre);
  for (char& ch : t)
    if (ch == '\r' || ch == '\n') ch = ' ';
  *os << (t.size() > 40 ? t.substr(0, 40) + "..." : t);
}

const CasoTecla kCasos[] = {
    // Date mask: digits land in place, the slashes are skipped, the box never inserts the key itself.
    {"fecha: primer digito", 0, "  /  /    ", 0, "1", "1 /  /    ", 2},
    {"fecha: salta la barra", 0, "  /  /    ", 0, "150", "15/0 /    ", 5},
    {"fecha: completa desde vacia", 0, "", 0, "15032024", "15/03/2024", 10},
    {"fecha: letra tragada", 0, "15/03/2024", 10, "a", "15/03/2024", 10},
    {"fecha: retroceso salta la barra", 0, "15/03/2024", 4, "\b\b", "1 / 3/2024", 1},
    {"fecha: Enter en fecha invalida vacia", 0, "31/02/2024", 10, "\r", "", 0},
    {"fecha: Enter en fecha valida la deja", 0, "29/02/2024", 10, "\r", "29/02/2024", 10},
    // Time mask.
    {"hora: completa", 1, "", 0, "1230", "12:30", 5},
    {"hora: retroceso sin borrar de mas", 1, "12:30", 5, "\b", "12:3 ", 4},
    {"hora: letra tragada", 1, "12:30", 5, "x", "12:30", 5},
    {"hora: Enter en hora invalida vacia", 1, "25:10", 5, "\r", "", 0},
    {"hora: Enter en hora valida la deja", 1, "23:59", 5, "\r", "23:59", 5},
    // Plate: three letters upper-cased, a blank, three digits.
    {"patente: completa", 2, "", 0, "abc123", "ABC 123", 7},
    {"patente: digito en lugar de letra", 2, "", 0, "1", "       ", 2},
    {"patente: letra en lugar de digito", 2, "ABC ", 4, "x", "ABC    ", 6},
    {"patente: retroceso", 2, "ABC 123", 7, "\b", "ABC 12 ", 6},
    {"patente: Enter sin tercera letra vacia", 2, "AB  123", 7, "\r", "", 0},
    {"patente: Enter completa la deja", 2, "ABC 123", 7, "\r", "ABC 123", 7},
    // Amount in a dot locale: a comma becomes the decimal point, a second one is swallowed.
    {"importe: coma como punto", 3, "", 0, "-12,5", "-12.5", 5},
    {"importe: segundo decimal tragado", 3, "12.5", 4, ".,3", "12.53", 5},
    {"importe: letras y Enter tragados", 3, "7", 1, "a b\r", "7", 1},
    // Free text: the box types as usual; Enter is swallowed.
    {"texto libre", 4, "", 0, "Hola\r", "Hola", 4},
};

class TeclasPorFormato : public Entrada, public ::testing::WithParamInterface<CasoTecla> {};

TEST_P(TeclasPorFormato, TextoYCaret) {
  const CasoTecla& c = GetParam();
  Teclea(c.Caja, QString::fromUtf8(c.Inicial), c.Caret, QString::fromUtf8(c.Teclas));
  EXPECT_EQ(f.txtfields(c.Caja).Text(), QString::fromUtf8(c.Final)) << c.Nombre;
  EXPECT_EQ(f.txtfields(c.Caja).SelStart(), c.CaretFinal) << c.Nombre;
}

INSTANTIATE_TEST_SUITE_P(Casos, TeclasPorFormato, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoTecla>& i) { return "caso" + std::to_string(i.index); });

// A decimal mark typed over a selection that holds the amount's mark replaces it, as any key replaces a selection.
TEST_F(Entrada, MarcaDecimalSobreLaSeleccionQueLaTiene) {
  TextBox& t = f.txtfields(3);
  t.SetFocus();
  DoEvents();
  t.SetText(QStringLiteral("12.50"));
  t.SetSelStart(2);
  t.SetSelLength(3);
  Escribe(f, QStringLiteral(",7"));
  DoEvents();
  EXPECT_EQ(t.Text(), QStringLiteral("12.7"));
}

TEST_F(Entrada, ImporteEnLocalConComa) {
  FijaSeparadoresRegionales(QLatin1Char(','), QLatin1Char('.'));
  EXPECT_EQ(Dll_Texto().SimboloDec(), QStringLiteral(","));
  Teclea(3, QString(), 0, QStringLiteral("1.5,2-x"));
  EXPECT_EQ(f.txtfields(3).Text(), QStringLiteral("1,52-"));
  FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
  EXPECT_EQ(Dll_Texto().SimboloDec(), QStringLiteral("."));
}

TEST_F(Entrada, EnterYFlechasMuevenElFoco) {
  struct {
    int desde, tecla, hasta;
  } casos[] = {
      {4, vbKeyReturn, 6}, {4, vbKeyDown, 6}, {4, vbKeyUp, 3}, {3, vbKeyEscape, 3}, {3, vbKeyRight, 3},
  };
  for (const auto& c : casos) {
    f.txtfields(c.desde).SetFocus();
    DoEvents();
    Pulsa(f, c.tecla);
    Control* esperado = &f.txtfields(c.hasta);
    EXPECT_TRUE(EsperaHasta([&] { return f.ActiveControl() == esperado; }, 30000))
        << "tecla " << c.tecla << " desde " << c.desde << " quedó en "
        << (f.ActiveControl()
                ? f.ActiveControl()->Name().toStdString() + "(" + std::to_string(f.ActiveControl()->Index()) + ")"
                : std::string("nada"));
  }
  // A key code held in a text moves the focus as the number does; a text that is no key code does nothing.
  f.txtfields(3).SetFocus();
  DoEvents();
  Dll_Texto().ClsKeyDown(Variant(QStringLiteral("40")));
  EXPECT_TRUE(EsperaHasta([&] { return f.ActiveControl() == &f.txtfields(4); }, 30000));
  Dll_Texto().ClsKeyDown(Variant(QStringLiteral("abajo")));
  DoEvents();
  EXPECT_EQ(f.ActiveControl(), &f.txtfields(4));
  for (int k : {int(vbKeyReturn), int(vbKeyUp), int(vbKeyDown)}) EXPECT_TRUE(Dll_Texto().ClsValidar(k));
  for (int k : {int(vbKeyEscape), int(vbKeyTab), int(vbKeyLeft), int(vbKeyA), 0})
    EXPECT_FALSE(Dll_Texto().ClsValidar(k));
}

TEST_F(Entrada, ClsIDBuscaPorCampoYAvisaCuandoFalta) {
  f.txtfields(0).SetDataField(QStringLiteral("Fecha"));
  f.txtfields(4).SetDataField(QStringLiteral("Nombre"));
  f.txtfields(6).SetDataField(QStringLiteral("nombre"));
  bool hallado = false;
  EXPECT_EQ(Dll_Texto().ClsID(QStringLiteral("NOMBRE"), f.txtfields, true, &hallado), 4);
  EXPECT_TRUE(hallado);
  EXPECT_EQ(Dll_Texto().ClsID(QStringLiteral("fecha"), f.txtfields), 0);
  EXPECT_EQ(Dll_Texto().ClsID(QStringLiteral("Cuenta"), f.txtfields, false, &hallado), 0);
  EXPECT_FALSE(hallado);
  EXPECT_TRUE(op->Cajas().empty());
  op->Responde(vbOK);
  EXPECT_EQ(Dll_Texto().ClsID(QStringLiteral("Cuenta"), f.txtfields), 0);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("ERROR NO CODIFICADO, Campo Buscado: Cuenta"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("AVISO AL PROGRAMADOR"));
}

TEST_F(Entrada, ClsInicializaConYSinObjeto) {
  for (int i : {0, 3, 4, 6}) f.txtfields(i).SetText(QStringLiteral("x"));
  Dll_Texto().ClsInicializa(f, 4);
  EXPECT_EQ(f.txtfields(3).Text(), QStringLiteral("x"));  // below Desde
  EXPECT_EQ(f.txtfields(4).Text(), QString());
  EXPECT_EQ(f.txtfields(6).Text(), QString());
  EXPECT_EQ(f.ControlPorNombre("BrwTxt").Name(), QStringLiteral("BrwTxt"));
  EXPECT_EQ(dynamic_cast<TextBox&>(f.ControlPorNombre("BrwTxt")).Text(), QString());
  EXPECT_EQ(dynamic_cast<TextBox&>(f.ControlPorNombre("TxtOtro")).Text(), QStringLiteral("o"));
  EXPECT_EQ(dynamic_cast<Label&>(f.ControlPorNombre("lblDesc")).Caption(), QString());
  EXPECT_EQ(dynamic_cast<Label&>(f.ControlPorNombre("LblFijo")).Caption(), QStringLiteral("fijo"));

  // With SoloObjeto only controls of that name change, of whatever kind.
  for (int i : {0, 3}) f.txtfields(i).SetText(QStringLiteral("y"));
  dynamic_cast<TextBox&>(f.ControlPorNombre("BrwTxt")).SetText(QStringLiteral("b"));
  Dll_Texto().ClsInicializa(f, 0, QStringLiteral(".."), QStringLiteral("TXTFIELDS"));
  EXPECT_EQ(f.txtfields(0).Text(), QString());
  EXPECT_EQ(f.txtfields(3).Text(), QString());
  EXPECT_EQ(dynamic_cast<TextBox&>(f.ControlPorNombre("BrwTxt")).Text(), QStringLiteral("b"));
  Dll_Texto().ClsInicializa(f, 0, QStringLiteral(".."), QStringLiteral("chkopcion"));
  EXPECT_EQ(dynamic_cast<CheckBox&>(f.ControlPorNombre("ChkOpcion")).Value(), 0);
  Dll_Texto().ClsInicializa(f, 0, QStringLiteral("LblFijo"));
  EXPECT_EQ(dynamic_cast<Label&>(f.ControlPorNombre("LblFijo")).Caption(), QString());
}

TEST_F(Entrada, ClsEnfoqueSeleccionaElTextoSinBlancos) {
  TextBox& t = f.txtfields(4);
  t.SetText(QStringLiteral("  12"));
  t.SetSelStart(4);
  Dll_Texto().ClsEnfoque(t);  // without Sel nothing changes
  EXPECT_EQ(t.SelLength(), 0);
  Dll_Texto().ClsEnfoque(t, false);
  EXPECT_EQ(t.SelStart(), 2);
  EXPECT_EQ(t.SelText(), QStringLiteral("12"));
  t.SetText(QStringLiteral("   "));
  t.SetSelStart(1);
  Dll_Texto().ClsEnfoque(t, true);
  EXPECT_EQ(t.SelLength(), 0);
}

TEST_F(Entrada, ClsTabindexSaltaLosHuecos) {
  Dll_Texto().ClsTabindex(f.txtfields);
  // index 5 is missing and takes no number
  const int esperado[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5}};
  for (const auto& e : esperado) EXPECT_EQ(f.txtfields(e[0]).TabIndex(), e[1]) << e[0];
  Dll_Texto().ClsTabindex(f.txtfields, 3, 4, 0);
  EXPECT_EQ(f.txtfields(3).TabIndex(), 0);
  EXPECT_EQ(f.txtfields(4).TabIndex(), 1);
  EXPECT_EQ(f.txtfields(0).TabIndex(), 2);
}

// ---------------------------------------------------------------------------------------------
// Set-up from a real table.

class EntradaConTabla : public Entrada {
protected:
  void SetUp() override {
    Entrada::SetUp();
    ASSERT_TRUE(dir.isValid());
    archivo = dir.path() + QStringLiteral("/tabla.db");
    Conexion cn;
    ASSERT_TRUE(cn.Open(archivo, true));
    ASSERT_TRUE(cn.Execute(
        QStringLiteral("CREATE TABLE FICHA (Codigo VARCHAR(6), Alta DATETIME, Nota NVARCHAR, Largo VARCHAR(60000), "
                       "Importe1 MONEY, PeriodoDesde DATE, Cantidad INT, Texto TEXT)")))
        << (cn.Errors().isEmpty() ? std::string() : cn.Errors().first().Description.toStdString());
    ASSERT_TRUE(cn.Execute(QStringLiteral(
        "INSERT INTO FICHA VALUES ('A1', '2024-03-15T10:20:00', 'n', 'l', 1234567.5, '2024-01-31', 3, ' hola ')")));
  }
  QTemporaryDir dir;
  QString archivo;
};

TEST_F(EntradaConTabla, ClsLimitaTextosSinHuecos) {
  f.txtfields.Load(5);
  struct {
    int indice;
    const char* campo;
    int largo;
    const char* tag;
  } casos[] = {
      {0, "codigo", 6, ""},   {1, " Alta ", 10, "FECHA"}, {2, "Nota", 50000, ""},  {3, "LARGO", 50000, ""},
      {4, "Importe1", 0, ""}, {5, "Texto", 50000, ""},    {6, "NoExiste", 77, ""},
  };
  for (const auto& c : casos) {
    f.txtfields(c.indice).SetDataField(QString::fromUtf8(c.campo));
    f.txtfields(c.indice).SetTag(QString());
    f.txtfields(c.indice).SetMaxLength(77);
  }
  Dll_Texto().ClsLimitaTextos(f.txtfields, QStringLiteral("ficha"), archivo);
  EXPECT_TRUE(op->Cajas().empty());
  for (const auto& c : casos) {
    EXPECT_EQ(f.txtfields(c.indice).MaxLength(), c.largo) << c.campo;
    EXPECT_EQ(f.txtfields(c.indice).Tag(), QString::fromUtf8(c.tag)) << c.campo;
  }
  // A table the catalogue does not know leaves everything as it was.
  Dll_Texto().ClsLimitaTextos(f.txtfields, QStringLiteral("NO_HAY"), archivo);
  EXPECT_EQ(f.txtfields(0).MaxLength(), 6);
}

TEST_F(EntradaConTabla, ClsLimitaTextosAvisaElHueco) {
  f.txtfields(0).SetDataField(QStringLiteral("Codigo"));
  op->Responde(vbOK);
  Dll_Texto().ClsLimitaTextos(f.txtfields, QStringLiteral("FICHA"), archivo);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
  EXPECT_EQ(f.txtfields(0).MaxLength(), 6);
}

TEST_F(EntradaConTabla, ClsAsignarDatosDesdeLaFilaActual) {
  f.txtfields(0).SetDataField(QStringLiteral("Codigo"));
  f.txtfields(1).SetDataField(QStringLiteral("periododesde"));
  f.txtfields(2).SetDataField(QStringLiteral("IMPORTE1"));
  f.txtfields(3).SetDataField(QStringLiteral("Texto"));
  f.txtfields(4).SetDataField(QStringLiteral("NoEsta"));
  f.txtfields(4).SetText(QStringLiteral("queda"));
  f.txtfields(6).SetDataField(QString());
  f.txtfields(6).SetText(QStringLiteral("sin campo"));
  Conexion cn;
  ASSERT_TRUE(cn.Open(archivo));
  Recordset rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM FICHA"), cn));
  Dll_Texto().ClsAsignarDatos(f.txtfields, rs);
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("A1"));
  EXPECT_EQ(f.txtfields(1).Text(), QStringLiteral("31/01/2024"));
  EXPECT_EQ(f.txtfields(2).Text(), QStringLiteral("1,234,567.50"));
  EXPECT_EQ(f.txtfields(3).Text(), QStringLiteral("hola"));
  EXPECT_EQ(f.txtfields(4).Text(), QStringLiteral("queda"));
  EXPECT_EQ(f.txtfields(6).Text(), QStringLiteral("sin campo"));

  // No row: nothing changes.
  Recordset vacio;
  ASSERT_TRUE(vacio.Open(QStringLiteral("SELECT * FROM FICHA WHERE 1 = 0"), cn));
  f.txtfields(0).SetText(QStringLiteral("antes"));
  Dll_Texto().ClsAsignarDatos(f.txtfields, vacio);
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("antes"));
}

}  // namespace
