// Voucher numbering on a real company database: book choice, next number, point-of-sale check, book
// validation and counter update.

#include "baseprueba.h"

#include "accounting/ast.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// Holds the three texts that the numbering functions take by reference: point of sale, number and
// letter. A case keeps one as input and another as the expected result, and a test hands a working
// copy to the call and then compares it. The texts are zero-padded, four digits for the point and
// eight for the number, so "1" and "0001" are different values here.
struct Propuesta {
  QString sucursal, numero, letra;
};

}  // namespace

// Common fixture for the plain tests and for the parameterised suites further down. The case
// tables hold lambdas that take this type by reference, so one setup style (LibroLetra,
// LineaDiario, Sql, Cfg) serves them all. Those lambdas are not members, so the helpers they call
// must stay public in the base.
class AstNumeracion : public BaseAst {};

// ---------------------------------------------------------------------------------------------------
// Next number: the book's proposal, then the check against the vouchers on file.
// ---------------------------------------------------------------------------------------------------

struct CasoSiguiente {
  // Doubles as the test name through the name generator of the suite, so it must be unique in the
  // table and made of letters, digits or underscores, as GoogleTest requires.
  const char* nombre;
  // Fills the database before the call. It receives the running fixture, so the rows land in the
  // same database that the function under test reads.
  std::function<void(AstNumeracion&)> prepara;
  QString tc;
  Propuesta entra;
  Propuesta sale;
  // Expected return value. The texts are compared on a refusal too: a rejected call may still have
  // filled in point and letter while leaving the number empty.
  bool resultado;
};

// The parameter interface is added to the existing fixture because TestWithParam brings its own
// Test base, and a class with two of those would not work as a fixture.
class AstSiguienteNumero : public AstNumeracion, public ::testing::WithParamInterface<CasoSiguiente> {};

// Runs the two stages together: the book proposes a number, then that number is looked up among
// the stored vouchers and moved to the highest plus one if it is taken. What counts as stored
// depends on the voucher type, which is why the table below fills different tables for VJ, TR, CB,
// CBFP and OC.
TEST_P(AstSiguienteNumero, ProponeYMueveMasAllaDeLoArchivado) {
  const CasoSiguiente& c = GetParam();
  c.prepara(*this);
  // GetParam returns a const reference and the call writes into its text arguments, so the input
  // is copied first.
  Propuesta p = c.entra;
  // Answers to warning boxes must be in place before the call. The box texts are not compared in
  // this suite; CadaRechazoDiceElMotivo and the tests at the end of a book do that.
  op->AceptaAvisos();
  EXPECT_EQ(Obtener_Nro_Comprobante(c.tc, p.sucursal, p.numero, p.letra, QStringLiteral("   1")), c.resultado);
  EXPECT_EQ(p.sucursal, c.sale.sucursal);
  EXPECT_EQ(p.numero, c.sale.numero);
  EXPECT_EQ(p.letra, c.sale.letra);
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoSiguiente& c, std::ostream* os) { *os << c.nombre; }

// Cases run from a simple collision to the refusals. In the one without a book, the point, number
// and letter are filled in as 0001, 00000001 and X before the lookup; that number is on the
// journal, so the result is 00000002. An empty type returns false and leaves the three texts as
// they came.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstSiguienteNumero,
    ::testing::Values(
        CasoSiguiente{"ViajeArchivadoSubeAlMayorMasUno",
                      [](AstNumeracion& t) {
                        // The stored identifier is point, number and letter run together, so
                        // 000100000120A is number 120 of point 0001, letter A. The counter's 120
                        // is taken and the highest of that series is 150, which gives 151. The 900
                        // with letter B and the 990 of point 0002 belong to other series and must
                        // not count.
                        t.LibroLetra("VJ", 1, "A", 1, 1, 9999, 120);
                        t.Sql(
                            "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000120A'), "
                            "('VJ', '000100000150A'), ('VJ', '000100000900B'), ('VJ', '000200000990A')");
                      },
                      "VJ",
                      {"", "", "A"},
                      {"0001", "00000151", "A"},
                      true},
        CasoSiguiente{"ViajeNoArchivadoQuedaAunqueHayaMayores",
                      [](AstNumeracion& t) {
                        // The highest stored number matters only once the proposed one is taken.
                        // Here 150 exists but 120 does not, so 120 stands and the gap gets used.
                        t.LibroLetra("VJ", 1, "A", 1, 1, 9999, 120);
                        t.Sql("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000150A')");
                      },
                      "VJ",
                      {"", "", "A"},
                      {"0001", "00000120", "A"},
                      true},
        CasoSiguiente{"StockIgualAlMayorCuentaComoTomado",
                      [](AstNumeracion& t) {
                        // Boundary of the comparison: the proposal equals the highest stored
                        // number, 77. It has to count as taken, giving 78. The letter comes in
                        // empty and returns as X.
                        t.LibroLetra("TR", 1, "X", 1, 1, 9999, 77);
                        t.Sql(
                            "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO) "
                            "VALUES ('TR', '000100000077X', 0, 1, 'A1')");
                      },
                      "TR",
                      {"", "", ""},
                      {"0001", "00000078", "X"},
                      true},
        CasoSiguiente{"ReciboEnElDiarioSubeAlMayorDelDiario",
                      [](AstNumeracion& t) {
                        // Receipts are looked up in the journal. Number 300 is there, the highest
                        // at point 0001 is 341, so 342 comes out; the 900 at point 0002 is a
                        // different series.
                        t.LibroLetra("CB", 1, "X", 1, 1, 99999999, 300);
                        t.LineaDiario("CB", "0001", "00000300", "X", 1);
                        t.LineaDiario("CB", "0001", "00000341", "X", 2);
                        t.LineaDiario("CB", "0002", "00000900", "X", 3);
                      },
                      "CB",
                      {"", "", ""},
                      {"0001", "00000342", "X"},
                      true},
        CasoSiguiente{
            "ProformaUsaElLibroDeReciboYMiraSusPropiasCabeceras",
            [](AstNumeracion& t) {
              // NUM_CBFP sends the type to the CB book for its counter, 480, while the lookup
              // keeps the original type. The CBFP journal reaches 499 and the CBFP header in
              // V_MV_CPTE reaches 500, so the result is 501. The CB line with 700 must not count,
              // or the answer would be 701.
              t.Cfg("NUM_CBFP", "CB");
              t.LibroLetra("CB", 1, "X", 1, 1, 99999999, 480);
              t.LineaDiario("CBFP", "0001", "00000480", "X", 1);
              t.LineaDiario("CBFP", "0001", "00000499", "X", 2);
              t.LineaDiario("CB", "0001", "00000700", "X", 3);
              t.Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('CBFP', '000100000500X', 0)");
            },
            "CBFP",
            {"", "", ""},
            {"0001", "00000501", "X"},
            true},
        CasoSiguiente{
            "ProformaConCabeceraMenorQuedaEnElDelDiario",
            [](AstNumeracion& t) {
              // Same mapping, but the header table stops at 499, the same as the journal. The
              // journal gives 500 and the header has nothing at or above that, so 500 stands.
              t.Cfg("NUM_CBFP", "CB");
              t.LibroLetra("CB", 1, "X", 1, 1, 99999999, 480);
              t.LineaDiario("CBFP", "0001", "00000480", "X", 1);
              t.LineaDiario("CBFP", "0001", "00000499", "X", 2);
              t.Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('CBFP', '000100000499X', 0)");
            },
            "CBFP",
            {"", "", ""},
            {"0001", "00000500", "X"},
            true},
        CasoSiguiente{"OrdenDeCompraLaDecideSuTabla",
                      [](AstNumeracion& t) {
                        // For this type the lookup goes to C_MV_CPTE: 10 is taken there and the
                        // highest is 44, hence 45. Had the journal decided, its single line with
                        // 10 would have given 11.
                        t.LibroLetra("OC", 1, "X", 1, 1, 99999999, 10);
                        t.LineaDiario("OC", "0001", "00000010", "X", 1);
                        t.Sql(
                            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA) VALUES "
                            "('OC', '000100000010X', '0001', '00000010', 'X', 'P1'), "
                            "('OC', '000100000044X', '0001', '00000044', 'X', 'P1')");
                      },
                      "OC",
                      {"", "", ""},
                      {"0001", "00000045", "X"},
                      true},
        CasoSiguiente{"OrdenDeCompraLibreQueda",
                      [](AstNumeracion& t) {
                        // Counterpart of the previous case: the number is on the journal but has
                        // no row in C_MV_CPTE, so it still counts as free and 10 stays.
                        t.LibroLetra("OC", 1, "X", 1, 1, 99999999, 10);
                        t.LineaDiario("OC", "0001", "00000010", "X", 1);
                      },
                      "OC",
                      {"", "", ""},
                      {"0001", "00000010", "X"},
                      true},
        CasoSiguiente{"TipoSinLibroRellenaAntesDeComprobar",
                      [](AstNumeracion& t) { t.LineaDiario("CB", "0001", "00000001", "X", 1); },
                      "CB",
                      {"", "", ""},
                      {"0001", "00000002", "X"},
                      true},
        CasoSiguiente{"MasAllaDe99999999SeRechaza",
                      [](AstNumeracion& t) {
                        // The proposed 99999990 is taken and the highest stored number is
                        // 99999999, so the next would be 100000000, nine digits for an eight-digit
                        // field. The call returns false with the number emptied, while point and
                        // letter remain filled in.
                        t.LibroLetra("CB", 1, "X", 1, 1, 99999999, 99999990);
                        t.LineaDiario("CB", "0001", "99999990", "X", 1);
                        t.LineaDiario("CB", "0001", "99999999", "X", 2);
                      },
                      "CB",
                      {"", "", ""},
                      {"0001", "", "X"},
                      false},
        CasoSiguiente{
            "TipoVacioNoToca", [](AstNumeracion&) {}, "", {"0007", "00000009", "B"}, {"0007", "00000009", "B"}, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// V_MV_CTROL_CPTE holds control rows for voucher numbers. When a receipt's proposed number turns
// out to be free, the row for exactly that type, point, number and letter is removed; an invoice
// with the same situation keeps its row.
TEST_F(AstNumeracion, ElReciboLibreBorraSoloSuFilaDeControl) {
  LibroLetra("CB", 1, "X", 1, 1, 99999999, 120);
  LibroLetra("FC", 1, "A", 1, 1, 99999999, 120);
  // Three CB rows that differ by number or by point, plus an FC row. Each neighbour would
  // disappear if one of the columns were left out of the delete condition.
  Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CB', '0001', '00000120', 'X'), "
      "('CB', '0001', '00000121', 'X'), ('CB', '0002', '00000120', 'X'), ('FC', '0001', '00000120', 'A')");
  Propuesta p{"", "", ""};
  ASSERT_TRUE(Obtener_Nro_Comprobante("CB", p.sucursal, p.numero, p.letra, "   1"));
  EXPECT_EQ(p.numero, "00000120");
  // Three CB rows less the one for 0001-00000120-X. The next check makes sure that the missing row
  // is that one and not a neighbour.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'CB'").ToLong(), 2);
  EXPECT_TRUE(
      Valor("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'CB' AND NUMERO = '00000120' AND SUCURSAL = '0001'")
          .ToLong() == 0);

  // Letter A is passed in to match the FC book and its control row. The number is free as well,
  // yet the row must survive, so the clean-up depends on the type.
  Propuesta f{"", "", "A"};
  ASSERT_TRUE(Obtener_Nro_Comprobante("FC", f.sucursal, f.numero, f.letra, "   1"));
  EXPECT_EQ(f.numero, "00000120");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FC'").ToLong(), 1);
}

// The book and its counter are fine, so the failure can come only from the later check. The call
// must return false for both answers, Ignore included, because a number that could not be checked
// may already be in use.
TEST_F(AstNumeracion, UnErrorDeLaComprobacionNoDejaPasarElNumero) {
  LibroLetra("CB", 1, "X", 1, 1, 99999999, 120);
  Sql("DROP TABLE V_MV_CTROL_CPTE");
  for (int respuesta : {vbIgnore, vbAbort}) {
    // The list of errors lives in the fixture. It is emptied on each pass so that the count of one
    // refers to the current answer.
    errores.clear();
    RespondeErrores({respuesta});
    Propuesta p{"", "", ""};
    EXPECT_FALSE(Obtener_Nro_Comprobante("CB", p.sucursal, p.numero, p.letra, "   1")) << respuesta;
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0].first, "Obtener_Nro_Comprobante");
  }
  // Retry runs the failed step again: once the table is back the proposal goes through.
  errores.clear();
  // Replaces the prepared answers with a handler that mends the cause before it answers. It must
  // record the error itself, since the final count is read from the same list.
  ast::entorno().TratamientoErrores = [this](const Err& e, const QString& rutina) {
    errores.emplace_back(rutina, e);
    // The table comes back empty and with the four columns used by the check. The repeated step
    // then succeeds, which is why one recorded error is expected and not two.
    Sql("CREATE TABLE V_MV_CTROL_CPTE (TC VARCHAR(4) COLLATE CI_TB, SUCURSAL VARCHAR(4) COLLATE CI_TB, "
        "NUMERO VARCHAR(8) COLLATE CI_TB, LETRA VARCHAR(1) COLLATE CI_TB)");
    return int(vbRetry);
  };
  Propuesta p{"", "", ""};
  EXPECT_TRUE(Obtener_Nro_Comprobante("CB", p.sucursal, p.numero, p.letra, "   1"));
  EXPECT_EQ(errores.size(), 1u);
}

// Uses the long overload to switch off two stages separately. The flag after the 0 turns on the
// lookup among stored vouchers, and the last flag makes the type use its own book and ignore the
// NUM_ setting.
TEST_F(AstNumeracion, LaFormaLargaPuedeOmitirComprobacionYMapeo) {
  Cfg("NUM_CBFP", "CB");
  LibroLetra("CB", 1, "X", 1, 1, 99999999, 40);
  LibroLetra("CBFP", 1, "X", 1, 1, 99999999, 7);
  // Number 7 of the type's own book is taken. With mapping, the CB counter gives 40, which is free
  // for CBFP; without mapping, 7 is taken and becomes 8; without mapping or lookup, the bare
  // counter value 7 comes back. The three results differ, so a swapped flag shows up.
  LineaDiario("CBFP", "0001", "00000007", "X", 1);
  Propuesta mapeado{"", "", ""}, propio{"", "", ""}, sinVerificar{"", "", ""};
  EXPECT_TRUE(
      Obtener_Nro_Comprobante("CBFP", mapeado.sucursal, mapeado.numero, mapeado.letra, 0, true, "", "   1", false));
  EXPECT_EQ(mapeado.numero, "00000040");
  EXPECT_TRUE(Obtener_Nro_Comprobante("CBFP", propio.sucursal, propio.numero, propio.letra, 0, true, "", "   1", true));
  EXPECT_EQ(propio.numero, "00000008");
  EXPECT_TRUE(Obtener_Nro_Comprobante("CBFP", sinVerificar.sucursal, sinVerificar.numero, sinVerificar.letra, 0, false,
                                      "", "   1", true));
  EXPECT_EQ(sinVerificar.numero, "00000007");
}

// The setting is trimmed before it is returned, and a trailing blank in the type does not prevent
// its setting from being found. With no usable setting the type comes back exactly as given,
// blanks included, so callers cannot rely on a trimmed result.
TEST_F(AstNumeracion, TipoNumeracionRecortaElAjusteYDejaElTipoCuandoNoHay) {
  Cfg("NUM_CBFP", "  CB  ");
  // An empty setting must count as no setting. Otherwise the type would turn into an empty text,
  // and an empty type gets no number at all.
  Cfg("NUM_RM", "");
  EXPECT_EQ(TipoNumeracion("CBFP "), "CB");
  EXPECT_EQ(TipoNumeracion("RM "), "RM ");
  EXPECT_EQ(TipoNumeracion(" TK"), " TK");
}

// ---------------------------------------------------------------------------------------------------
// Book choice
// ---------------------------------------------------------------------------------------------------

struct CasoLibro {
  // Used as the test name as well, under the same rules as in CasoSiguiente.
  const char* nombre;
  std::function<void(AstNumeracion&)> prepara;
  QString tc;
  Propuesta entra;
  // Business unit of the caller, empty when none is given. It is compared with the UNEGOCIO column
  // of the books, where the value is stored padded with blanks on the left to four characters.
  QString unidad;
  Propuesta sale;
  short talonario;  // TalonarioActual after the call (it starts at 0)
  bool resultado;
};

class AstEleccionDeLibro : public AstNumeracion, public ::testing::WithParamInterface<CasoLibro> {};

// Tests the first stage alone, without the lookup among stored vouchers. Besides the three texts
// it checks TalonarioActual, the shared current book that a choice leaves behind, because two
// books of one type can give the same point and letter.
TEST_P(AstEleccionDeLibro, EligeElTalonario) {
  const CasoLibro& c = GetParam();
  c.prepara(*this);
  Propuesta p = c.entra;
  EXPECT_EQ(Obtener_Nro_Comprobante_Contable(c.tc, p.sucursal, p.numero, p.letra, c.unidad), c.resultado);
  EXPECT_EQ(p.sucursal, c.sale.sucursal);
  EXPECT_EQ(p.numero, c.sale.numero);
  EXPECT_EQ(p.letra, c.sale.letra);
  EXPECT_EQ(TalonarioActual(), c.talonario);
  // A normal choice must be silent, even when it passes over a used-up or expired book. On failure
  // the box texts are printed, as the count alone would say little.
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" | ").toStdString();
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoLibro& c, std::ostream* os) { *os << c.nombre; }

// The first case gives point 0003 but gets 0002, since for a receipt the book supplies the point.
// A counter of 0 and a Null counter both propose 1. A forced point without a matching book, *0007,
// is dropped and the search goes on as if it had not been given. With no books at all, the result
// is 0001, 00000001, X and the current book stays 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstEleccionDeLibro,
    ::testing::Values(CasoLibro{"LetraVaciaEsXYElLibroDaPuntoDeVenta",
                                [](AstNumeracion& t) { t.LibroLetra("CB", 4, "X", 2, 1, 999, 57); },
                                "CB",
                                {"0003", "", ""},
                                "",
                                {"0002", "00000057", "X"},
                                4,
                                true},
                      CasoLibro{"LetraAusenteTomaLaPrimeraDelLibro",
                                [](AstNumeracion& t) {
                                  // The book serves B and C, so the requested A is replaced by B,
                                  // the first in its list. Point and counter then come from the B_
                                  // columns, 3 and 12. The A_ columns are filled with 5 and 90 on
                                  // purpose, so a read from the wrong letter gives a visibly
                                  // different answer.
                                  t.Libro("FC", 1,
                                          {{"LETRAS", Variant("B,C")},
                                           {"B_SUC_DEFAULT", Variant(qint32(3))},
                                           {"B_NRO_HASTA", Variant(qint64(999))},
                                           {"B_ULTIMO_NRO", Variant(qint64(12))},
                                           {"A_SUC_DEFAULT", Variant(qint32(5))},
                                           {"A_NRO_HASTA", Variant(qint64(999))},
                                           {"A_ULTIMO_NRO", Variant(qint64(90))}});
                                },
                                "FC",
                                {"", "", "A"},
                                "",
                                {"0003", "00000012", "B"},
                                1,
                                true},
                      CasoLibro{"OTConservaLaLetraPedida",
                                [](AstNumeracion& t) {
                                  // Same book as the previous case but with type OT, which keeps
                                  // the requested A although LETRAS does not list it. Values come
                                  // from the A_ columns, 0005 and 90.
                                  t.Libro("OT", 1,
                                          {{"LETRAS", Variant("B,C")},
                                           {"B_SUC_DEFAULT", Variant(qint32(3))},
                                           {"B_NRO_HASTA", Variant(qint64(999))},
                                           {"B_ULTIMO_NRO", Variant(qint64(12))},
                                           {"A_SUC_DEFAULT", Variant(qint32(5))},
                                           {"A_NRO_HASTA", Variant(qint64(999))},
                                           {"A_ULTIMO_NRO", Variant(qint64(90))}});
                                },
                                "OT",
                                {"", "", "A"},
                                "",
                                {"0005", "00000090", "A"},
                                1,
                                true},
                      CasoLibro{"ContadorCeroPropone1",
                                [](AstNumeracion& t) { t.LibroLetra("CB", 1, "X", 1, 1, 999, 0); },
                                "CB",
                                {"", "", ""},
                                "",
                                {"0001", "00000001", "X"},
                                1,
                                true},
                      CasoLibro{"ContadorNuloEsLibroNuevo",
                                [](AstNumeracion& t) { t.LibroLetra("CB", 1, "X", 1, 1, 999, -1); },
                                "CB",
                                {"", "", ""},
                                "",
                                {"0001", "00000001", "X"},
                                1,
                                true},
                      CasoLibro{"LibroAgotadoPasaAlSiguiente",
                                [](AstNumeracion& t) {
                                  // A counter equal to the end of the range, 500 of 500, marks the
                                  // book as used up. The search moves on to book 2, whose counter
                                  // 501 is proposed as it stands.
                                  t.LibroLetra("CB", 1, "X", 1, 1, 500, 500);
                                  t.LibroLetra("CB", 2, "X", 1, 501, 900, 501);
                                },
                                "CB",
                                {"", "", ""},
                                "",
                                {"0001", "00000501", "X"},
                                2,
                                true},
                      CasoLibro{"UnidadPropiaPrimero",
                                [](AstNumeracion& t) {
                                  // The unit's own book is preferred over one with no unit, even
                                  // though the latter has the lower book number. The unit is
                                  // passed as "2" and the column holds "   2", so the caller's
                                  // value has to be padded before comparing.
                                  t.LibroLetra("CB", 1, "X", 1, 1, 999, 10, {{"UNEGOCIO", Variant("")}});
                                  t.LibroLetra("CB", 2, "X", 2, 1, 999, 20, {{"UNEGOCIO", Variant("   2")}});
                                },
                                "CB",
                                {"", "", ""},
                                "2",
                                {"0002", "00000020", "X"},
                                2,
                                true},
                      CasoLibro{"OtraUnidadSoloLosLibrosDeTodas",
                                [](AstNumeracion& t) {
                                  // Unit 5 has no book of its own, so a book without a unit serves
                                  // it. Null in UNEGOCIO means the same as the empty text in the
                                  // previous case, and the book of unit 2 must not be offered.
                                  t.LibroLetra("CB", 1, "X", 1, 1, 999, 10, {{"UNEGOCIO", Variant::Null()}});
                                  t.LibroLetra("CB", 2, "X", 2, 1, 999, 20, {{"UNEGOCIO", Variant("   2")}});
                                },
                                "CB",
                                {"", "", ""},
                                "   5",
                                {"0001", "00000010", "X"},
                                1,
                                true},
                      CasoLibro{"SinLibroDeLaUnidadTodosLosDelTipo",
                                [](AstNumeracion& t) {
                                  // Neither an own book nor a general one exists, so the search
                                  // falls back to the whole type. Book 3 is inserted first to show
                                  // that the order follows the book number and not the insertion:
                                  // book 2 wins.
                                  t.LibroLetra("CB", 3, "X", 3, 1, 999, 30, {{"UNEGOCIO", Variant("   3")}});
                                  t.LibroLetra("CB", 2, "X", 2, 1, 999, 20, {{"UNEGOCIO", Variant("   2")}});
                                },
                                "CB",
                                {"", "", ""},
                                "   5",
                                {"0002", "00000020", "X"},
                                2,
                                true},
                      CasoLibro{"FacturaBuscaElPuntoDeVentaPedido",
                                [](AstNumeracion& t) {
                                  // For an invoice the requested point of sale takes part in the
                                  // search, so book 1, which would otherwise come first, is passed
                                  // over.
                                  t.LibroLetra("FC", 1, "A", 1, 1, 999, 10);
                                  t.LibroLetra("FC", 2, "A", 2, 1, 999, 20);
                                },
                                "FC",
                                {"0002", "", "A"},
                                "",
                                {"0002", "00000020", "A"},
                                2,
                                true},
                      CasoLibro{"ReciboTomaElPrimeroAunqueSePidaOtroPunto",
                                [](AstNumeracion& t) {
                                  // The same two books and the same requested point as in the
                                  // invoice case, but for a receipt. The point is not a filter
                                  // here: the first book is taken and its point 0001 overwrites
                                  // the 0002 that came in.
                                  t.LibroLetra("CB", 1, "X", 1, 1, 999, 10);
                                  t.LibroLetra("CB", 2, "X", 2, 1, 999, 20);
                                },
                                "CB",
                                {"0002", "", ""},
                                "",
                                {"0001", "00000010", "X"},
                                1,
                                true},
                      CasoLibro{"PuntoYLetraDelUsuario",
                                [](AstNumeracion& t) {
                                  // With point and letter both empty, the user's row supplies them
                                  // through SUCOT and LETOT, 0003 and A. They select book 2;
                                  // without the row's values, book 1 would come first.
                                  t.Sql("INSERT INTO TA_USUARIOS (NOMBRE, SUCOT, LETOT) VALUES ('ana', '0003', 'A')");
                                  t.LibroLetra("FC", 1, "B", 1, 1, 999, 10);
                                  t.LibroLetra("FC", 2, "A", 3, 1, 999, 20);
                                },
                                "FC",
                                {"", "", ""},
                                "",
                                {"0003", "00000020", "A"},
                                2,
                                true},
                      CasoLibro{"PuntoForzadoPrevaleceSobreLetraForzada",
                                [](AstNumeracion& t) {
                                  // A leading asterisk forces a value. The two forced values
                                  // contradict each other, as point 0001 has letter X and letter B
                                  // is at point 2. The point wins, so the letter returned is the
                                  // book's X and not the requested B.
                                  t.LibroLetra("CB", 1, "B", 2, 1, 999, 10);
                                  t.LibroLetra("CB", 2, "X", 1, 1, 999, 20);
                                },
                                "CB",
                                {"*0001", "", "*B"},
                                "",
                                {"0001", "00000020", "X"},
                                2,
                                true},
                      CasoLibro{"PuntoForzadoSinLibroSeDescarta",
                                [](AstNumeracion& t) { t.LibroLetra("CB", 1, "X", 1, 1, 999, 10); },
                                "CB",
                                {"*0007", "", ""},
                                "",
                                {"0001", "00000010", "X"},
                                1,
                                true},
                      CasoLibro{
                          "LibroVencidoNoSeUsa",
                          [](AstNumeracion& t) {
                            // Expiry is kept per letter, in VENCEX for letter X. The two dates are
                            // one day apart, either side of the limit: book 1 has lapsed and is
                            // skipped although it has numbers left, while book 2 still serves and
                            // gives 1000.
                            t.LibroLetra("CB", 1, "X", 1, 1, 999, 10, {{"VENCEX", Variant(QDate(2026, 12, 25))}});
                            t.LibroLetra("CB", 2, "X", 1, 1000, 1999, 1000, {{"VENCEX", Variant(QDate(2026, 12, 26))}});
                          },
                          "CB",
                          {"", "", ""},
                          "",
                          {"0001", "00001000", "X"},
                          2,
                          true},
                      CasoLibro{"SinLibrosPrimerNumeroRelleno",
                                [](AstNumeracion&) {},
                                "CB",
                                {"", "", "A"},
                                "",
                                {"0001", "00000001", "X"},
                                0,
                                true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Kept on purpose: every book used up is a warning, not a refusal. The proposal goes on with what it has
// and the book validation is what refuses such a number when the receipt is saved.
TEST_F(AstNumeracion, TodosLosLibrosUsadosAvisanYLaValidacionRechaza) {
  // Counter and end are both 500, so this book has nothing left to give. It stays the first book
  // of the type, which is why its limit is the one quoted by the validation below.
  LibroLetra("CB", 1, "X", 1, 1, 500, 500);
  LibroLetra("CB", 2, "X", 1, 501, 600, -1);
  // Takes away the end of the range of book 2. A Null counter normally means a new book that
  // starts to propose, but without an end this one does not serve, so the search finds no usable
  // book.
  Sql("UPDATE V_TA_CPTE SET X_NRO_HASTA = NULL WHERE TALONARIO = 2");
  // No book has number 9, so if the failed search wrote to the current book the change would be
  // seen.
  TalonarioActual() = 9;
  op->Responde(vbOK);
  // Number 501 is already in hand and lies past book 1. The proposal lets it through after the
  // warning; the empty letter is the one text that changes, to X.
  Propuesta p{"0001", "00000501", ""};
  EXPECT_TRUE(Obtener_Nro_Comprobante_Contable("CB", p.sucursal, p.numero, p.letra, ""));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            "Todos los talonarios del comprobante CB se encuentran utilizados, debe dar de alta "
            "un nuevo talonario para el comprobante CB");
  EXPECT_EQ(op->Cajas()[0].botones, vbOKOnly);
  EXPECT_EQ(op->Cajas()[0].titulo, TituloPrograma);
  // The texts stay as they came in; the current book is not touched.
  EXPECT_EQ(p.numero, "00000501");
  EXPECT_EQ(p.sucursal, "0001");
  EXPECT_EQ(p.letra, "X");
  EXPECT_EQ(TalonarioActual(), 9);
  QString letra = p.letra, mensaje;
  EXPECT_FALSE(ValidaNumeracionTalonario("CB", p.sucursal, p.numero, letra, mensaje));
  EXPECT_TRUE(mensaje.contains("no respeta el parametro NRO HASTA del comprobante (500)")) << mensaje.toStdString();

  // The next-number proposal with nothing in hand: the warning, and no number to go on with.
  op->Responde(vbOK);
  // The boxes pile up in the same list, so the second warning is found at index 1. With an empty
  // number there is nothing to fall back on, and the full call returns false, unlike the book
  // choice above.
  Propuesta q{"", "", ""};
  EXPECT_FALSE(Obtener_Nro_Comprobante("CB", q.sucursal, q.numero, q.letra, ""));
  EXPECT_EQ(q.numero, "");
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[1].texto, op->Cajas()[0].texto);
}

// At a book's end the next number never goes past the book: a number moved past the stored vouchers must lie in
// a book, else the operator gets the books' message (once) and there is no number.
TEST_F(AstNumeracion, ElSiguienteNumeroNoSaleDelTalonario) {
  // Each row is one stage of the end of a book. In "el último número todavía libre" the counter 54
  // equals the end, so the books' message appears and 53 stays in hand; it is on the journal, so
  // it moves to 54, which still lies in the book and is accepted. With 54 also stored the move
  // gives 55, outside the book, and the call is refused without showing the message a second time.
  struct Caso {
    const char* nombre;
    qint64 contador;     // book 1, X, 1 to 54 at point of sale 1
    bool segundoLibro;   // book 2, X, 55 to 100, counter 55
    QStringList diario;  // numbers on the journal
    QString entra;       // the number in hand
    QString sale;        // "" when refused
    int cajas;           // boxes "Todos los talonarios ..."
  } casos[] = {
      {"el libro usado y el último ya en el diario", 54, false, {"53", "54"}, "00000053", "", 1},
      {"el contador atrasado y el diario al final", 52, false, {"52", "53", "54"}, "", "", 1},
      {"el último número todavía libre", 54, false, {"53"}, "00000053", "00000054", 1},
      {"el libro siguiente lo toma", 54, true, {"53", "54"}, "00000053", "00000055", 0},
      {"lejos del final", 20, false, {"20", "21"}, "", "00000022", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The rows share one database within this test, so books and journal lines of the previous row
    // are removed first. Otherwise an old book or number would change the next result.
    Sql("DELETE FROM V_TA_CPTE WHERE CODIGO = 'CB'");
    Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'CB'");
    LibroLetra("CB", 1, "X", 1, 1, 54, c.contador);
    if (c.segundoLibro) LibroLetra("CB", 2, "X", 1, 55, 100, 55);
    // Gives each journal line of a row a different entry number. The start value has no effect on
    // the numbering being tested.
    int asiento = 700;
    // The table holds short numbers; the journal stores eight digits, so 53 becomes 00000053.
    for (const QString& n : c.diario) LineaDiario("CB", "0001", n.rightJustified(8, u'0'), "X", ++asiento);
    op->Limpia();
    op->AceptaAvisos();
    Propuesta p{"0001", c.entra, "X"};
    // An empty expected number stands for a refusal, so one field gives both the return value and
    // the text.
    EXPECT_EQ(Obtener_Nro_Comprobante("CB", p.sucursal, p.numero, p.letra, ""), !c.sale.isEmpty());
    EXPECT_EQ(p.numero, c.sale);
    int todos = 0;
    for (const auto& k : op->Cajas())
      if (k.texto == QStringLiteral("Todos los talonarios del comprobante CB se encuentran utilizados, debe dar de "
                                    "alta un nuevo talonario para el comprobante CB"))
        ++todos;
    // Two counts are needed: the first shows how often the books' message appeared, the second
    // that no box with another text came with it.
    EXPECT_EQ(todos, c.cajas);
    EXPECT_EQ(int(op->Cajas().size()), c.cajas) << op->Textos().join(" / ").toStdString();
  }
}

// A refusal always says why: a letter the books cannot serve, a number past the 8-digit limit.
TEST_F(AstNumeracion, CadaRechazoDiceElMotivo) {
  // The list of this book holds just Z, which is not an accepted voucher letter. The calls pass an
  // empty letter, so the book supplies Z and the refusal has to name a letter that the caller did
  // not type.
  Libro("ZZ", 1, {{"LETRAS", Variant("Z")}, {"SISTEMA", Variant("VENTAS")}, {"A_SUC_DEFAULT", Variant(qint32(1))}});
  LibroLetra("CB", 1, "A", 1, 1, 9999, 10);
  // Widens the list of the CB book to three letters for the "A,B" case. That text is a piece of
  // "A,B,C", so a plain search for the text inside the list would let it pass; the letter must
  // match one whole entry.
  Sql("UPDATE V_TA_CPTE SET LETRAS = 'A,B,C' WHERE CODIGO = 'CB'");
  const QString letraZ =
      QStringLiteral("La letra informada (Z) no es válida para el comprobante ZZ, la misma debe ser A,B,C,E,R,X,M");
  struct Caso {
    const char* nombre;
    std::function<bool(QString& mensaje)> llamada;
    QString texto;
  };
  const std::vector<Caso> casos{
      {"LibroDeLetraZ",
       [](QString&) {
         QString s, n, l;
         return Obtener_Nro_Comprobante_Contable("ZZ", s, n, l, "");
       },
       letraZ},
      {"PropuestaConLibroDeLetraZ",
       [](QString&) {
         QString s, n, l;
         return Obtener_Nro_Comprobante("ZZ", s, n, l, "");
       },
       letraZ},
      {"DosLetrasContraUnLibroDeTres",
       [](QString&) {
         QString s, n, l = QStringLiteral("A,B");
         return Obtener_Nro_Comprobante("CB", s, n, l, "");
       },
       "La letra informada (A,B) no es válida para el comprobante CB, la misma debe ser A,B,C,E,R,X,M"},
      {"PuntoDeVentaConLetraZ",
       [](QString&) {
         QString n = QStringLiteral("00000005");
         return ValidaPuntoDeVenta("CB", "0001", "Z", n);
       },
       "La letra informada (Z) no es válida para el comprobante CB, la misma debe ser A,B,C,E,R,X,M"},
  };
  for (const Caso& c : casos) {
    // Boxes of the previous case are cleared, because the check is that a refusal shows exactly
    // one.
    op->Limpia();
    op->Responde(vbOK);
    QString mensaje;
    EXPECT_FALSE(c.llamada(mensaje)) << c.nombre;
    ASSERT_EQ(op->Cajas().size(), 1u) << c.nombre;
    EXPECT_EQ(op->Cajas()[0].texto, c.texto) << c.nombre;
  }
}

// The long overload also returns the end of the chosen book's range, which lets a caller keep a
// later number inside it. The value is padded like a voucher number: 750 comes back as 00000750.
TEST_F(AstNumeracion, LaFormaLargaDevuelveElFinDelRango) {
  LibroLetra("CB", 3, "X", 1, 1, 750, 12);
  Propuesta p{"", "", ""};
  // Starts with the highest eight-digit number, so the check proves that the book's end replaces
  // it.
  QString hasta = QStringLiteral("99999999");
  EXPECT_TRUE(Obtener_Nro_Comprobante_Contable("CB", p.sucursal, p.numero, p.letra, true, "", "", hasta));
  EXPECT_EQ(hasta, "00000750");
  EXPECT_EQ(p.numero, "00000012");
}

// ---------------------------------------------------------------------------------------------------
// Point-of-sale check and journal test
// ---------------------------------------------------------------------------------------------------

struct CasoPunto {
  const char* nombre;
  std::function<void(AstNumeracion&)> prepara;
  // The point is given and checked, not proposed. The number goes in and out: for an accepted
  // point it may be replaced by the book's next number.
  QString tc, sucursal, letra, numeroEntra;
  bool resultado;
  QString numeroSale;
};

class AstPuntoDeVenta : public AstNumeracion, public ::testing::WithParamInterface<CasoPunto> {};

// The number is compared after a refusal as well. In the plain refusals of this table it comes
// back as it went in.
TEST_P(AstPuntoDeVenta, AceptaORechaza) {
  const CasoPunto& c = GetParam();
  c.prepara(*this);
  QString numero = c.numeroEntra;
  EXPECT_EQ(ValidaPuntoDeVenta(c.tc, c.sucursal, c.letra, numero), c.resultado);
  EXPECT_EQ(numero, c.numeroSale);
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoPunto& c, std::ostream* os) { *os << c.nombre; }

// Point 9900 is accepted although the FC book is at point 2, and the number is left alone. An
// empty letter also leaves the number alone, as the counter depends on the letter. A type without
// books is accepted at the given point, but its number is still looked up: 3 is on the journal, so
// 4 comes back.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstPuntoDeVenta,
    ::testing::Values(
        CasoPunto{"9900SiempreSirve", [](AstNumeracion& t) { t.LibroLetra("FC", 1, "A", 2, 1, 999, 40); }, "FC", "9900",
                  "A", "00000005", true, "00000005"},
        CasoPunto{"TipoExterno",
                  [](AstNumeracion& t) {
                    // EXTERNO marks the type as numbered elsewhere. Point 0009 is accepted
                    // although the book is at 2, and the number is not replaced by the counter's
                    // 40.
                    t.LibroLetra("FCE", 1, "A", 2, 1, 999, 40, {{"EXTERNO", Variant(true)}});
                  },
                  "FCE", "0009", "A", "00000005", true, "00000005"},
        CasoPunto{"LibroDelPuntoDaSuContador", [](AstNumeracion& t) { t.LibroLetra("FC", 1, "A", 2, 1, 999, 40); },
                  "FC", "0002", "A", "", true, "00000040"},
        CasoPunto{"OtroPuntoSeRechaza", [](AstNumeracion& t) { t.LibroLetra("FC", 1, "A", 2, 1, 999, 40); }, "FC",
                  "0003", "A", "00000005", false, "00000005"},
        CasoPunto{"MiraElPuntoDeLaLetraA",
                  [](AstNumeracion& t) {
                    // The given point is compared with A_SUC_DEFAULT, here 1, even when the letter
                    // is B. Point 0002 is therefore refused although B_SUC_DEFAULT is 2, and the B
                    // counter of 8 is not proposed.
                    t.Libro("FC", 1,
                            {{"LETRAS", Variant("A,B")},
                             {"A_SUC_DEFAULT", Variant(qint32(1))},
                             {"B_SUC_DEFAULT", Variant(qint32(2))},
                             {"B_ULTIMO_NRO", Variant(qint64(8))}});
                  },
                  "FC", "0002", "B", "", false, ""},
        CasoPunto{"SinLetraNoTocaElNumero", [](AstNumeracion& t) { t.LibroLetra("FC", 1, "A", 2, 1, 999, 40); }, "FC",
                  "0002", "", "00000005", true, "00000005"},
        CasoPunto{"ContadorYaEnElDiario",
                  [](AstNumeracion& t) {
                    // An accepted point goes through the same lookup as the full proposal: the
                    // counter's 40 is taken, the highest on the journal is 77, and 78 is returned.
                    t.LibroLetra("FC", 1, "A", 2, 1, 999, 40);
                    t.LineaDiario("FC", "0002", "00000040", "A", 1);
                    t.LineaDiario("FC", "0002", "00000077", "A", 2);
                  },
                  "FC", "0002", "A", "", true, "00000078"},
        CasoPunto{"TipoSinLibrosSirveYSeComprueba",
                  [](AstNumeracion& t) { t.LineaDiario("ZZ", "0004", "00000003", "A", 1); }, "ZZ", "0004", "A",
                  "00000003", true, "00000004"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Point 9900 is used because it is otherwise accepted without regard to the books. A false result
// can then come only from the error, which the operator chose to ignore.
TEST_F(AstNumeracion, UnErrorNuncaApruebaElPuntoDeVenta) {
  LibroLetra("FC", 1, "A", 2, 1, 999, 40);
  Sql("DROP TABLE V_TA_CPTE");
  RespondeErrores({vbIgnore});
  QString numero = QStringLiteral("00000005");
  EXPECT_FALSE(ValidaPuntoDeVenta("FC", "9900", "A", numero));
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0].first, "ValidaPuntoDeVenta");
}

// The two extra arguments switch on the unit check and give the current unit. The point itself is
// right in both calls, so the unit alone decides. The second call shows that the right unit still
// gets the counter value 40.
TEST_F(AstNumeracion, LibroDeOtraUnidadSeRechazaConAviso) {
  LibroLetra("FC", 1, "A", 2, 1, 999, 40, {{"UNEGOCIO", Variant("   2")}});
  op->Responde(vbOK);
  QString numero;
  EXPECT_FALSE(ValidaPuntoDeVenta("FC", "0002", "A", numero, true, "   3"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, "La unidad de negocio actual es distinta al punto de venta utilizado");
  EXPECT_TRUE(ValidaPuntoDeVenta("FC", "0002", "A", numero, true, "   2"));
  EXPECT_EQ(numero, "00000040");
}

// Lower-case type and letter must find the stored voucher, as comparison ignores case. The
// following checks change one part at a time, first the number and then the point.
TEST_F(AstNumeracion, ComprobanteEnElDiario) {
  LineaDiario("FC", "0001", "00000010", "A", 1);
  // This voucher is on the journal, yet the test for it below returns false. The OC type is
  // decided by its own table, as in the proposal cases, so a journal line does not make the number
  // taken.
  LineaDiario("OC", "0001", "00000010", "A", 2);
  EXPECT_TRUE(ExisteComprobanteEnAsientos("fc", "0001", "00000010", "a"));
  EXPECT_FALSE(ExisteComprobanteEnAsientos("FC", "0001", "00000011", "A"));
  EXPECT_FALSE(ExisteComprobanteEnAsientos("FC", "0002", "00000010", "A"));
  EXPECT_FALSE(ExisteComprobanteEnAsientos("OC", "0001", "00000010", "A"));
}

// ---------------------------------------------------------------------------------------------------
// Book validation
// ---------------------------------------------------------------------------------------------------

const QString kConsejo = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

struct CasoValida {
  const char* nombre;
  std::function<void(AstNumeracion&)> prepara;
  QString tc, sucursal, numero, letra;
  bool resultado;
  // Full expected text, including what was in the argument before the call. The starting text
  // tells apart messages that replace it, extend it, or leave it untouched.
  QString mensaje;
  // An empty letter is returned as X; a refused letter is returned unchanged.
  QString letraSale;
};

class AstValidacionDeLibro : public AstNumeracion, public ::testing::WithParamInterface<CasoValida> {};

// Checks a finished number against the books. The order of the checks can be seen in the messages:
// a bad letter is reported even when the number would fit a book.
TEST_P(AstValidacionDeLibro, ValidaElNumero) {
  const CasoValida& c = GetParam();
  c.prepara(*this);
  QString letra = c.letra;
  // Makes the treatment of the argument visible. Success clears it, an out-of-range number is
  // added after "previo", more than eight digits replaces it, and the refused external type leaves
  // it as it is.
  QString mensaje = QStringLiteral("previo");
  EXPECT_EQ(ValidaNumeracionTalonario(c.tc, c.sucursal, c.numero, letra, mensaje), c.resultado);
  EXPECT_EQ(mensaje, c.mensaje);
  EXPECT_EQ(letra, c.letraSale);
}

// Two consecutive ranges at point 1, 1 to 500 and 501 to 1000, and a third book at point 2 that
// reaches 5000. The third one guards the point filter: number 1500 fits its range, but must be
// refused at point 0001.
void DosLibrosFC(AstNumeracion& t) {
  t.LibroLetra("FC", 1, "A", 1, 1, 500, 100);
  t.LibroLetra("FC", 2, "A", 1, 501, 1000, 600);
  t.LibroLetra("FC", 3, "A", 2, 1, 5000, 10);
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoValida& c, std::ostream* os) { *os << c.nombre; }

// Number 700 passes because book 2 covers it, although book 1 ends at 500, so the search must look
// past the first book. When no book covers the number, as with 1500, the message quotes the first
// one: limit 500, control number 1. "A,B" and a lone comma are refused, which shows that the
// letter is compared with whole entries of the accepted list.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstValidacionDeLibro,
    ::testing::Values(
        CasoValida{"DentroDelRango", DosLibrosFC, "FC", "0001", "00000700", "A", true, "", "A"},
        CasoValida{"LetraZ", DosLibrosFC, "FC", "0001", "00000700", "Z", false,
                   " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", "Z"},
        CasoValida{"LetrasConComaNoPasan", DosLibrosFC, "FC", "0001", "00000700", "A,B", false,
                   " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", "A,B"},
        CasoValida{"ComaSolaNoPasa", DosLibrosFC, "FC", "0001", "00000700", ",", false,
                   " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", ","},
        CasoValida{"LetraVaciaEsX", [](AstNumeracion& t) { t.LibroLetra("CB", 1, "X", 1, 1, 900, 5); }, "CB", "0001",
                   "00000007", "", true, "", "X"},
        CasoValida{"NumeroCero", DosLibrosFC, "FC", "0001", "00000000", "A", false, "previo" + kConsejo, "A"},
        CasoValida{"MasDeOchoDigitos", DosLibrosFC, "FC", "0001", "100000000", "A", false,
                   "El Numero de comprobante (100000000) supera los 8 digitos del comprobante" + kConsejo, "A"},
        CasoValida{"FueraDeTodoLibroCitaElPrimero", DosLibrosFC, "FC", "0001", "00001500", "A", false,
                   "previo\rEl Nomero de comprobante (1500) no respeta el parametro NRO HASTA del comprobante (500) , "
                   "Nro de Control: 1" +
                       kConsejo,
                   "A"},
        CasoValida{"DebajoDelDesde", [](AstNumeracion& t) { t.LibroLetra("FC", 4, "A", 1, 200, 500, 250); }, "FC",
                   "0001", "00000150", "A", false,
                   "previo\rEl Nomero de comprobante (150) no respeta el parametro NRO DESDE del comprobante (200) , "
                   "Nro de Control: 4" +
                       kConsejo,
                   "A"},
        CasoValida{"PuntoSinLibro", DosLibrosFC, "FC", "0009", "00000010", "A", false,
                   "Debe configurar la numeracioN de Comprobantes", "A"},
        CasoValida{"NumeracionManualSinRango",
                   [](AstNumeracion& t) {
                     // Start, end and counter are 0, a range that would refuse every voucher
                     // number. MODIFICANUMERACION lifts the range check, so 123456 is accepted.
                     t.LibroLetra("FC", 1, "A", 1, 0, 0, 0, {{"MODIFICANUMERACION", Variant(true)}});
                   },
                   "FC", "0001", "00123456", "A", true, "", "A"},
        CasoValida{"ExternoAceptaSinLeerElLibro",
                   [](AstNumeracion& t) {
                     // The book ends at 5 and the number is 9999, so acceptance shows that the
                     // range is not consulted for an external type.
                     t.LibroLetra("FCE", 1, "A", 1, 1, 5, 1, {{"EXTERNO", Variant(true)}});
                   },
                   "FCE", "0001", "00009999", "A", true, "", "A"},
        CasoValida{"ExternoFCCConRSeRechaza",
                   [](AstNumeracion& t) {
                     // Exception to the previous case: type FCC with letter R is refused although
                     // it is external and 3 lies within 1 to 5. No reason is written, so a caller
                     // finds its earlier text in the message.
                     t.LibroLetra("FCC", 1, "R", 1, 1, 5, 1, {{"EXTERNO", Variant(true)}});
                   },
                   "FCC", "0001", "00000003", "R", false, "previo", "R"},
        CasoValida{"LibroVencidoHoy",
                   [](AstNumeracion& t) {
                     // Number 10 lies inside 1 to 999, so the expiry is the sole reason for the
                     // refusal. The date column follows the letter, VENCEA for A, and the message
                     // names the book, here 7.
                     t.LibroLetra("FC", 7, "A", 1, 1, 999, 5, {{"VENCEA", Variant(QDate(2026, 12, 1))}});
                   },
                   "FC", "0001", "00000010", "A", false,
                   "El rango de numeracion del comprobante FC Control nro: 7 se encuenta vencida...! Debe dar de alta "
                   "un nuevo talonario para el comprobante FC" +
                       kConsejo,
                   "A"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Validation changes shared state: it sets TalonarioActual to the book that covers the number.
// Code that later relies on the current book must get this one and not what an earlier choice of
// another type left there.
TEST_F(AstNumeracion, LaValidacionFijaElLibroQueCubreYNoElQueQuedo) {
  DosLibrosFC(*this);
  LibroLetra("CB", 8, "X", 1, 1, 99999999, 3);
  TalonarioActual() = 8;  // left by a choice of another type
  QString letra = QStringLiteral("A"), mensaje;
  EXPECT_TRUE(ValidaNumeracionTalonario("FC", "0001", "00000320", letra, mensaje));
  // Numbers 320 and 501 fall on either side of the border between books 1 and 2, so the current
  // book has to change from one call to the next.
  EXPECT_EQ(TalonarioActual(), 1);
  EXPECT_TRUE(ValidaNumeracionTalonario("FC", "0001", "00000501", letra, mensaje));
  EXPECT_EQ(TalonarioActual(), 2);
  // A book given by the caller is checked instead.
  EXPECT_FALSE(ValidaNumeracionTalonario("FC", "0001", "00000501", letra, mensaje, "", 1));
  EXPECT_TRUE(mensaje.contains("NRO HASTA del comprobante (500)"));
  // An explicit date decides the expiry.
  LibroLetra("FC", 9, "A", 5, 1, 999, 5, {{"VENCEA", Variant(QDate(2027, 1, 31))}});
  // The last day of validity still counts: the same number passes on the expiry date and fails on
  // the following day. The date goes in as day/month/year text and takes the place of the current
  // date.
  EXPECT_TRUE(ValidaNumeracionTalonario("FC", "0005", "00000010", letra, mensaje, "31/01/2027"));
  EXPECT_FALSE(ValidaNumeracionTalonario("FC", "0005", "00000010", letra, mensaje, "01/02/2027"));
}

// ---------------------------------------------------------------------------------------------------
// Counter update
// ---------------------------------------------------------------------------------------------------

struct CasoContador {
  const char* nombre;
  qint64 contador;  // < 0: Null
  // Passed to the call as text, as the forms hold it. It is the next number to give, one more than
  // the voucher just saved.
  QString numero;
  qint64 queda;
  // Whether the modification stamp must change. It may do so only together with the counter, so a
  // call that moves nothing leaves the row exactly as it was.
  bool sella;
};

class AstContadorDelLibro : public AstNumeracion, public ::testing::WithParamInterface<CasoContador> {};

// The call returns true even when nothing is written: a number at or below the counter is a normal
// outcome, for instance when an older voucher is saved again.
TEST_P(AstContadorDelLibro, SoloAvanza) {
  const CasoContador& c = GetParam();
  // The stamp starts with a fixed text so that any rewrite can be noticed without knowing the new
  // time.
  LibroLetra("CB", 1, "X", 1, 1, 99999999, c.contador, {{"FECHAHORA_MODIFICACION", Variant("01/01/26 00:00")}});
  // Type and letter are passed by reference. The empty letter must come back as X, while the type
  // must come back unchanged.
  QString tc = QStringLiteral("CB"), letra;
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", c.numero, letra));
  EXPECT_EQ(tc, "CB");
  EXPECT_EQ(letra, "X");
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB'").ToLong(), c.queda);
  EXPECT_EQ(Valor("SELECT FECHAHORA_MODIFICACION FROM V_TA_CPTE WHERE CODIGO = 'CB'").ToString() != "01/01/26 00:00",
            c.sella);
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoContador& c, std::ostream* os) { *os << c.nombre; }

// Covers both sides of the limit 120: 118 and 120 leave the counter alone, 121 moves it. " 1235"
// has the leading blank that a number gets when converted with room for a sign, and must be read
// as 1235. A Null counter accepts the first number, 7.
INSTANTIATE_TEST_SUITE_P(Casos, AstContadorDelLibro,
                         ::testing::Values(CasoContador{"Atras", 120, "118", 120, false},
                                           CasoContador{"Igual", 120, "120", 120, false},
                                           CasoContador{"Adelante", 120, "121", 121, true},
                                           CasoContador{"ConBlancoDelSigno", 120, " 1235", 1235, true},
                                           CasoContador{"Nulo", -1, "7", 7, true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The book to move is found from type, point and number, not from the current book. The rows
// around the right one differ in range, point or type, so a condition missing from the update
// would show in one of them.
TEST_F(AstNumeracion, ElContadorQueSeMueveEsElDelLibroDelNumero) {
  // Counter 501 is one past the end, the state a book is left in once its last number has been
  // saved.
  LibroLetra("CB", 1, "X", 1, 1, 500, 501);
  LibroLetra("CB", 2, "X", 1, 501, 1000, 600);
  LibroLetra("CB", 3, "X", 2, 1, 1000, 40);
  LibroLetra("FC", 1, "X", 1, 1, 1000, 40);
  TalonarioActual() = 1;  // whatever the last choice left
  QString tc = QStringLiteral("CB"), letra = QStringLiteral("X");
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "612", letra));
  // 612 belongs to 501 to 1000, so book 2 moves from 600 even though the current book is 1. The
  // next three checks make sure that the neighbours kept their counters.
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 2").ToLong(), 612);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1").ToLong(), 501);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 3").ToLong(), 40);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ToLong(), 40);
  // The last number of a book: the saved 1000 moves the counter to 1001, on book 2.
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "1001", letra));
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 2").ToLong(), 1001);
}

// The type is translated through NUM_CBFP to find the book, but that translation must stay inside
// the call. The caller goes on using the variable for the voucher itself and would otherwise save
// it as CB.
TEST_F(AstNumeracion, ElTipoMapeadoMueveElLibroCompartido) {
  Cfg("NUM_CBFP", "CB");
  LibroLetra("CB", 1, "X", 1, 1, 9999, 10);
  QString tc = QStringLiteral("CBFP"), letra = QStringLiteral("X");
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "11", letra));
  EXPECT_EQ(tc, "CBFP");
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB'").ToLong(), 11);
}

// With no book there is no counter to write. The call has to tell the operator and return false so
// that the caller can stop the save.
TEST_F(AstNumeracion, SinLibroAvisaYNoGraba) {
  op->Responde(vbOK);
  QString tc = QStringLiteral("CB"), letra = QStringLiteral("X");
  EXPECT_FALSE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "11", letra));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado");
  EXPECT_EQ(op->Cajas()[0].titulo, "ATENCION");
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical + vbOKOnly);
}

// ND has no row in V_TA_CPTE at first, so the book is found in TA_COMPROBANTES. Its two rows
// differ in SISTEMA alone, which makes the system argument decide: the VENTAS row moves to 31 and
// the COMPRAS row stays at 30.
TEST_F(AstNumeracion, LaListaDeComprobantesSeActualizaEnSuPropiaTabla) {
  Sql("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, LETRAS, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, "
      "X_ULTIMO_NRO) VALUES ('ND', 'VENTAS', 4, 'X', 1, 1, 999, 30), ('ND', 'COMPRAS', 4, 'X', 1, 1, 999, 30)");
  // Both rows carry book number 4, so the current book has to be 4 for the update to find its row.
  TalonarioActual() = 4;
  QString tc = QStringLiteral("ND"), letra = QStringLiteral("X"), sentencias;
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "31", letra));
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES WHERE SISTEMA = 'VENTAS'").ToLong(), 31);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES WHERE SISTEMA = 'COMPRAS'").ToLong(), 30);
  // Kept on purpose: the statement names V_TA_CPTE even for a book found only in the list of all types, and
  // replaces the statements that came in.
  sentencias = QStringLiteral("previas");
  // With the first flag set, the call returns the SQL text instead of running it, so the stored
  // counter is still 31 afterwards. The type is padded to four characters inside the statement.
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "40", letra, true, sentencias, false, false));
  EXPECT_EQ(sentencias,
            " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 40 WHERE CODIGO = 'ND  ' AND TALONARIO = 4 "
            "AND (X_ULTIMO_NRO IS NULL OR X_ULTIMO_NRO < 40)");
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES WHERE SISTEMA = 'VENTAS'").ToLong(), 31);
  // The statement itself only moves a counter forward.
  LibroLetra("ND", 4, "X", 1, 1, 999, 45);
  // The statement asks for 40 while the book has 45. Its own condition, Null or below 40, matches
  // no row. This matters because the text may run later than the call, after another save has
  // moved the counter.
  Sql(sentencias);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'ND'").ToLong(), 45);
}

// Statement mode builds text that the caller runs together with its own. This test fixes the exact
// text, line breaks included, for the combinations of the two flags.
TEST_F(AstNumeracion, ModoSentenciasConFilaDeControl) {
  LibroLetra("AS", 1, "X", 2, 1, 9999, 100, {{"SISTEMA", Variant("Contable")}});
  LibroLetra("CB", 1, "X", 2, 1, 9999, 100);
  struct Caso {
    QString tc;
    // The first flag asks for the control row even for a type that does not get it by itself. The
    // second leaves out the counter update, in which case the incoming text is kept and added to.
    bool forzar, sinUltimo;
    QString previo;
    QString esperado;
  };
  const QString update = QStringLiteral(
      " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 125 WHERE CODIGO = '%1' AND TALONARIO = 1 "
      "AND (X_ULTIMO_NRO IS NULL OR X_ULTIMO_NRO < 125)");
  // The control row names the voucher being saved, 124, while the counter update carries the
  // following number, 125. Both come from the one number passed in.
  const QString control = QStringLiteral(
      "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
      "('%1','0002','00000124','X')\r\n");
  // AS gets the control row without the flag; CB gets it only when forced. The last two rows show
  // that, without the update, earlier statements survive, and that for CB nothing is added to
  // them.
  const std::vector<Caso> casos{
      {"AS", false, false, "", update.arg("AS  ") + control.arg("AS  ")},
      {"CB", false, false, "", update.arg("CB  ")},
      {"CB", true, false, "", update.arg("CB  ") + control.arg("CB  ")},
      {"AS", false, true, "previas", QStringLiteral("previas") + control.arg("AS  ")},
      {"CB", false, true, "previas", QStringLiteral("previas")},
  };
  for (std::size_t i = 0; i < casos.size(); ++i) {
    const Caso& c = casos[i];
    QString tc = c.tc, letra = QStringLiteral("X"), sentencias = c.previo;
    EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", "0002", "125", letra, true, sentencias, c.forzar, c.sinUltimo));
    EXPECT_EQ(sentencias, c.esperado) << i;
  }
  // Nothing was written by the statement mode.
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'AS'").ToLong(), 100);
}

// The letter becomes part of a column name, as in X_ULTIMO_NRO, and a column name cannot be passed
// as a bound value. It must therefore match the list of letters before any SQL is built.
TEST_F(AstNumeracion, UnaLetraQueNoEsDeLaListaNoLlegaALaSentencia) {
  LibroLetra("CB", 1, "X", 1, 1, 9999, 10);
  QString tc = QStringLiteral("CB"), sentencias;
  for (const char* l : {"X_ULTIMO_NRO = 1; DROP TABLE V_TA_CPTE; --", "A,B", "Z"}) {
    QString letra = QString::fromLatin1(l);
    // Both modes are tried with the same letter: the one that returns statements, which must leave
    // the text empty, and the direct one, which must not touch the book.
    EXPECT_FALSE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "11", letra, true, sentencias, true, false)) << l;
    EXPECT_TRUE(sentencias.isEmpty());
    EXPECT_FALSE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "11", letra)) << l;
  }
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB'").ToLong(), 10);
}

// The demo company's own books: the receipt of each business unit takes its unit's book.
TEST_F(AstNumeracion, EmpresaDeDemostracion) {
  // The macro is joined to the path as adjacent literals, so the build must define it as a quoted
  // string.
  QDir dir(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema/demo"));
  // Sorted by name, so that scripts run in the same order on each machine, whatever order the file
  // system lists them in.
  for (const QString& a : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(a));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cn->EjecutaScriptNativo(QString::fromUtf8(f.readAll())))
        << a.toStdString() << ": " << cn->Errors().first().Description.toStdString();
  }
  // The expected number is left empty and is not compared. The demo counters can change without
  // breaking the test, which checks the length and that the functions agree.
  struct Caso {
    QString unidad;
    Propuesta sale;
  };
  for (const Caso& c : std::vector<Caso>{{"   1", {"0001", "", "X"}}, {"   2", {"0002", "", "X"}}}) {
    Propuesta p{"", "", ""};
    ASSERT_TRUE(Obtener_Nro_Comprobante("CB", p.sucursal, p.numero, p.letra, c.unidad));
    EXPECT_EQ(p.sucursal, c.sale.sucursal);
    EXPECT_EQ(p.letra, c.sale.letra);
    EXPECT_EQ(p.numero.size(), 8);
    QString letra = p.letra, mensaje;
    // Feeds the proposal to the other two functions. The number must pass the book validation, and
    // the point-of-sale check, starting from an empty number, must arrive at the same one. If one
    // of them picked books by a different rule, the demo data would show it.
    EXPECT_TRUE(ValidaNumeracionTalonario("CB", p.sucursal, p.numero, letra, mensaje)) << mensaje.toStdString();
    QString numero;
    EXPECT_TRUE(ValidaPuntoDeVenta("CB", p.sucursal, p.letra, numero));
    EXPECT_EQ(numero, p.numero);
  }
}

// Same limit as in the proposal cases, reached through the point-of-sale check. The counter's
// 99999990 is on the journal and the highest is 99999999, so the next number would need nine
// digits.
TEST_F(AstNumeracion, ElPuntoDeVentaNoProponeUnNumeroDeNueveDigitos) {
  LibroLetra("FC", 1, "A", 2, 1, 99999999, 99999990);
  LineaDiario("FC", "0002", "99999990", "A", 1);
  LineaDiario("FC", "0002", "99999999", "A", 2);
  op->Responde(vbOK);
  // The number passed in is valid and free, but it is not kept as a fallback: the check works from
  // the counter, and the refusal empties the text so that the form is not left with a number
  // nobody proposed.
  QString numero = QStringLiteral("00000005");
  // No number to go on with: the point of sale is refused, with the reason.
  EXPECT_FALSE(ValidaPuntoDeVenta("FC", "0002", "A", numero));
  EXPECT_EQ(numero, "");
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            "La numeración del comprobante FC superó el número 99999999, el máximo de 8 dígitos; "
            "debe dar de alta un nuevo talonario para el comprobante FC");
}
