// Journal entries: register type, next entry number and the print job of an entry.

#include "baseprueba.h"

#include "accounting/ast.h"

#include <functional>

class AstAsientos : public BaseAst {
public:
  // The account, sequence and cost centre are fixed, so lines differ only by period, month,
  // register type and entry number, the values the numbering cases vary.
  void LineaCentroCosto(int asiento, int mes = 3, int periodo = 2024, const QString& tipoReg = QString()) {
    Sql("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, [NUMERO ASIENTO], TIPO_REG, MES_OPERATIVO, CUENTA, SECUENCIA, "
        "CCOSTO) VALUES (?, ?, ?, ?, '4101', 1, 'A')",
        {Variant(qint32(periodo)), Variant(qint32(asiento)), Variant(tipoReg), Variant(qint32(mes))});
  }
};

TEST_F(AstAsientos, TipoDeRegistroDelComprobante) {
  Sql("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VT')");
  // NC points to ZZ, which has no row in MA_SUBDIARIOS, so a link alone must not be enough to give
  // a type.
  Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CB', 'VT'), ('NC', 'ZZ')");
  EXPECT_EQ(ObtieneTipoRegCont("CB"), "VT");
  // Blanks around the voucher type and its letter case must not matter.
  EXPECT_EQ(ObtieneTipoRegCont(" cb "), "VT");
  EXPECT_EQ(ObtieneTipoRegCont("NC"), "    ");  // linked to a sub-journal that does not exist
  EXPECT_EQ(ObtieneTipoRegCont("FC"), "    ");  // not linked
}

TEST_F(AstAsientos, TipoDeRegistroConErrorSeReportaYNoInventaUno) {
  // The link row for CB is still inserted, so the missing table is what makes the lookup fail.
  Sql("DROP TABLE MA_SUBDIARIOS");
  Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CB', 'VT')");
  RespondeErrores({vbAbort});
  // A failure gives an empty text, while a type without a sub-journal gives four blanks, so a
  // caller can tell the two apart.
  EXPECT_EQ(ObtieneTipoRegCont("CB"), "");
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0].first, "ObtieneTipoRegCont$");
}

// One numbering case: prepara inserts the lines already on file, and esperado is the number that
// must come next.
struct CasoAsiento {
  const char* nombre;
  std::function<void(AstAsientos&)> prepara;
  // These are Variants so that a case can pass the month and period as text as well as numbers.
  Variant mes, periodo;
  QString tipoReg;
  int esperado;
};

class AstNumeroDeAsiento : public AstAsientos, public ::testing::WithParamInterface<CasoAsiento> {};

TEST_P(AstNumeroDeAsiento, SiguienteNumeroLibre) {
  const CasoAsiento& c = GetParam();
  // The running test passes itself, so the lines go into the database of this case and no other.
  c.prepara(*this);
  EXPECT_EQ(ValidaTCRegistraciones(c.mes, c.periodo, c.tipoReg), c.esperado);
}

const QString kRS255 = QString(QChar(0xFF)) + QStringLiteral("RS");

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoAsiento& c, std::ostream* os) { *os << c.nombre; }

// The closing lambda turns nombre into the test name, so each name must be unique in the suite and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstNumeroDeAsiento,
    ::testing::Values(
        CasoAsiento{"SinLineas", [](AstAsientos&) {}, Variant(3), Variant(2024), "VT", 1},
        CasoAsiento{"MayorMasUno",
                    [](AstAsientos& t) {
                      // Only 41 shares month 3, year 2024 and type VT. The lines with 90, 95 and
                      // 99 each differ in one of the three, so the answer is 41 + 1 = 42.
                      t.LineaDiario("CB", "0001", "00000001", "X", 41, 3, 2024, "VT");
                      t.LineaDiario("CB", "0001", "00000002", "X", 90, 4, 2024, "VT");
                      t.LineaDiario("CB", "0001", "00000003", "X", 95, 3, 2023, "VT");
                      t.LineaDiario("CB", "0001", "00000004", "X", 99, 3, 2024, "CP");
                    },
                    Variant(3), Variant(2024), "VT", 42},
        CasoAsiento{"CentroDeCostoOcupaElSiguiente",
                    [](AstAsientos& t) {
                      t.LineaDiario("CB", "0001", "00000001", "X", 41, 3, 2024, "VT");
                      // The journal alone would give 42, but a cost centre line holds it already,
                      // so counting goes on from the highest cost centre number: 57 + 1 = 58.
                      t.LineaCentroCosto(42, 3, 2024, "VT");
                      t.LineaCentroCosto(57, 3, 2024, "VT");
                    },
                    Variant(3), Variant(2024), "VT", 58},
        CasoAsiento{"CentroDeCostoSinElSiguienteNoCuenta",
                    [](AstAsientos& t) {
                      t.LineaDiario("CB", "0001", "00000001", "X", 41, 3, 2024, "VT");
                      // Here 42 is free among the cost centre lines, so their higher 57 is ignored
                      // and 42 stands.
                      t.LineaCentroCosto(57, 3, 2024, "VT");
                    },
                    Variant(3), Variant(2024), "VT", 42},
        CasoAsiento{"VacioYChr255RSSonUnaSerie",
                    [](AstAsientos& t) {
                      // An empty type and character 255 plus RS share one series, so the highest
                      // is 12 and the next is 13. Plain RS is another series, and its 30 must not
                      // count.
                      t.LineaDiario("CB", "0001", "00000001", "X", 10, 3, 2024, "");
                      t.LineaDiario("CB", "0001", "00000002", "X", 12, 3, 2024, QString(QChar(0xFF)) + "RS");
                      t.LineaDiario("CB", "0001", "00000003", "X", 30, 3, 2024, "RS");
                    },
                    Variant(3), Variant(2024), "    ", 13},
        CasoAsiento{"TipoAusenteIgualQueBlanco",
                    [](AstAsientos& t) { t.LineaDiario("CB", "0001", "00000001", "X", 10, 3, 2024, "    "); },
                    Variant(3), Variant(2024), "", 11},
        CasoAsiento{"PeriodoComoTexto",
                    [](AstAsientos& t) { t.LineaDiario("CB", "0001", "00000001", "X", 7, 3, 2024, "VT"); },
                    Variant("3"), Variant("2024"), "VT", 8}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(AstAsientos, NumeroDeAsientoConErrorDaCero) {
  Sql("DROP TABLE MV_ASIENTOSCCOSTO");
  RespondeErrores({vbAbort});
  // Zero can't be mistaken for a first entry, which is 1, and the workstation program stops on it.
  EXPECT_EQ(ValidaTCRegistraciones(Variant(3), Variant(2024), "VT"), 0);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0].first, "ValidaTCRegistraciones");
}

// ---------------------------------------------------------------------------------------------------
// Printing an entry
// ---------------------------------------------------------------------------------------------------

struct CasoImpresion {
  const char* nombre;
  // Zero selects the whole voucher; another period also narrows the formula to one month and entry
  // number.
  Variant periodo;
  // When both are set, the cost centre report wins over the 80 mm one.
  bool centroCosto, pantalla, ochenta;
  QString formula;
  QString reporte, subreporte;
  // In these cases it is 0 when pantalla is set and 1 when it is not.
  int destino;
};

class AstImpresionDeAsiento : public AstAsientos, public ::testing::WithParamInterface<CasoImpresion> {};

TEST_P(AstImpresionDeAsiento, UnTrabajoConSusFormulas) {
  const CasoImpresion& c = GetParam();
  // The apostrophe in the name must come out doubled, or it would end the quoted text of the
  // formula early.
  Cfg("NOMBRE", "Ferretería O'Brien");
  // Type, branch and entry number carry extra blanks on purpose; the expected formulas hold them
  // trimmed.
  ImprimeAsiento(" CB ", "0001 ", "00000042", "X", "3", " 17 ", c.periodo, c.centroCosto, c.pantalla, c.ochenta);
  ASSERT_EQ(reporte.llamadas.size(), 1u);
  const LlamadaReporte& l = reporte.llamadas[0];
  EXPECT_EQ(l.formula, c.formula);
  EXPECT_EQ(l.reporte, c.reporte);
  EXPECT_EQ(l.subreportes, (QStringList{c.subreporte, "", ""}));
  EXPECT_EQ(l.ordenCampos, QStringList{QString()});
  EXPECT_EQ(l.conexion, "DSN=EMPRESA;UID=ana");
  EXPECT_EQ(l.formulas, (QStringList{"EMPRESA = 'Ferretería O''Brien'", "ENQUEMONEDA = '1'", "", "", ""}));
  EXPECT_EQ(reporte.destinos, std::vector<int>{c.destino});
  EXPECT_EQ(reporte.banderas, std::vector<bool>{true});
  EXPECT_EQ(reporte.finales, std::vector<int>{10});
}

// The voucher part is common to all the cases, so each one adds only what its period brings.
const QString kCpte = QStringLiteral(
    "{MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
    "{MV_ASIENTOS.NUMERO} = '00000042' AND {MV_ASIENTOS.LETRA} = 'X'");

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoImpresion& c, std::ostream* os) { *os << c.nombre; }

// Period 2024 goes in front as quoted text, while month 3 and entry 17 follow the voucher part as
// bare numbers.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstImpresionDeAsiento,
    ::testing::Values(CasoImpresion{"PeriodoCeroTodoElComprobante", Variant(0), false, true, false, kCpte, "Asientos",
                                    "", 0},
                      CasoImpresion{"UnAsiento", Variant(2024), false, false, false,
                                    "{MV_ASIENTOS.PERIODO} = '2024' AND " + kCpte +
                                        " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 17",
                                    "Asientos", "", 1},
                      CasoImpresion{"OchentaMilimetros", Variant(0), false, false, true, kCpte, "Asientos_80mm", "", 1},
                      CasoImpresion{"CentroDeCostoPrevalece", Variant(0), true, true, true, kCpte, "AsientoCCosto",
                                    "AsientoSueldosCC", 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(AstAsientos, EmpresaSinNombreUnBlanco) {
  // No NOMBRE setting is made here, so the formula must still carry a quoted blank.
  ImprimeAsiento("CB", "0001", "00000042", "X", "3", "17", Variant(0), false, true, false);
  ASSERT_EQ(reporte.llamadas.size(), 1u);
  EXPECT_EQ(reporte.llamadas[0].formulas[0], "EMPRESA = ' '");
}

TEST_F(AstAsientos, ValoresConApostrofoNoRompenLaFormula) {
  // The month is not a plain number, so it reaches the formula as 0 and its text can't add a
  // condition. The apostrophe in the type is doubled.
  ImprimeAsiento("C'B", "0001", "00000042", "X", "3 OR 1=1", "17", Variant(2024), false, true, false);
  ASSERT_EQ(reporte.llamadas.size(), 1u);
  EXPECT_EQ(reporte.llamadas[0].formula,
            "{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'C''B' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
            "{MV_ASIENTOS.NUMERO} = '00000042' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 0 "
            "AND {MV_ASIENTOS.NUMERO ASIENTO} = 17");
}
