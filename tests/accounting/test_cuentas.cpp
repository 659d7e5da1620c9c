// Accounts: tax, withholding and discount accounts, payment-means classification, chart digits, balances,
// bank movements and cheques in portfolio.

#include "baseprueba.h"

#include "accounting/ast.h"
#include "platform/db/recordset.h"

#include <functional>

// Checks how accounts are chosen and read: tax, withholding and discount accounts, kinds of
// payment means, chart digits, pending balances, bank movements and cheques. Its two helpers
// insert configuration and account rows, and the tests then call one routine and compare both its
// result and its output arguments. Outputs are often preset to a marker, so that a value left
// alone can be told from one that was cleared. AstSaldos adds documents on a chosen connection,
// since balances may come from the main or the central server. The last test drops tables to see
// which routine name each error is reported under.
class AstCuentas : public BaseAst {
public:
  // The map keys go into the statement as column names and the values are bound, so keys must be
  // real columns and the map must not be empty. Both lists are filled in the same pass, which
  // keeps each value with its column.
  void CuentasIva(const std::map<QString, QString>& columnas) {
    QStringList nombres, marcas;
    QList<Variant> valores;
    for (const auto& [n, v] : columnas) {
      nombres << n;
      marcas << "?";
      valores << Variant(v);
    }
    Sql("INSERT INTO TA_CUENTASIVA (" + nombres.join(',') + ") VALUES (" + marcas.join(',') + ")", valores);
  }
  // The optional code and the payment means are Variants so that a test can store a null in them.
  void Cuenta(const QString& codigo, const Variant& opcional, const QString& descripcion, const Variant& medio,
              const QString& tipoVista = QString()) {
    Sql("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA) VALUES (?, ?, ?, ?, ?)",
        {Variant(codigo), opcional, Variant(descripcion), medio, Variant(tipoVista)});
  }
};

// ---------------------------------------------------------------------------------------------------
// Sales tax accounts
// ---------------------------------------------------------------------------------------------------

struct CuentasVenta {
  // Cases fill this by position, so the order of the fields matters. It follows the call's
  // outputs, except that the call takes the sales reason between descuento and itc.
  QString iva, recargo, percIva, percIb, impInt, descuento, itc;
};

// One row of the tax table: prepara writes the configuration, condicion and motivo go into the
// call, and faltantes holds the labels of the accounts that no source could give.
struct CasoImpuestos {
  const char* nombre;
  std::function<void(AstCuentas&)> prepara;
  short condicion;
  QString motivo;
  CuentasVenta esperadas;
  QStringList faltantes;
};

class AstCuentasDeImpuestos : public AstCuentas, public ::testing::WithParamInterface<CasoImpuestos> {};

TEST_P(AstCuentasDeImpuestos, CadaFuenteLlenaLoQueFalta) {
  const CasoImpuestos& c = GetParam();
  c.prepara(*this);
  // Each output starts as x, so one the routine forgets to write fails the comparison even where
  // an empty account is expected.
  CuentasVenta r{"x", "x", "x", "x", "x", "x", "x"};
  const CuentasFaltantes f = ObtieneCuentasImpuestosVentas(c.condicion, r.iva, r.recargo, r.percIva, r.percIb, r.impInt,
                                                           r.descuento, c.motivo, r.itc);
  EXPECT_EQ(r.iva, c.esperadas.iva);
  EXPECT_EQ(r.recargo, c.esperadas.recargo);
  EXPECT_EQ(r.percIva, c.esperadas.percIva);
  EXPECT_EQ(r.percIb, c.esperadas.percIb);
  EXPECT_EQ(r.impInt, c.esperadas.impInt);
  EXPECT_EQ(r.descuento, c.esperadas.descuento);
  EXPECT_EQ(r.itc, c.esperadas.itc);
  // The labels are compared in order too, so the list must follow the order of the accounts.
  EXPECT_EQ(f, c.faltantes);
}

// A row with DFI_IVARI filled. The V_DFI_PERCIVA and V_DFI_PERCIB columns are left out, so the
// perceptions must come from DFI_RETPERC and DFI_RETIBTOS, 2106 and 2107. The blanks around 2101
// must be trimmed.
void General(AstCuentas& t) {
  t.CuentasIva({{"DFI_IVARI", " 2101 "},
                {"DFI_IVARNI", "2102"},
                {"DFI_IVACF", "2103"},
                {"DFI_IVARM", "2104"},
                {"DFI_IVAREC", "2105"},
                {"DFI_RETPERC", "2106"},
                {"DFI_RETIBTOS", "2107"},
                {"V_DFI_IMPINT", "2108"},
                {"V_DFI_DESCUENTO", "4101"}});
}

// Without DFI_IVARI the account depends on the customer's condition: 5 takes DFI_IVARM (2104), 4
// takes DFI_IVACF (2103) and 9 matches none, so IVA is reported missing.
void GeneralSinRI(AstCuentas& t) {
  t.CuentasIva({{"DFI_IVARNI", "2102"},
                {"DFI_IVACF", "2103"},
                {"DFI_IVARM", "2104"},
                {"DFI_IVAREC", "2105"},
                {"V_DFI_PERCIVA", "2111"},
                {"V_DFI_PERCIB", "2112"},
                {"V_DFI_DESCUENTO", ""}});
  // The row has no internal tax account and an empty discount, so both must come from these
  // settings. The ITC account then takes the internal tax one, 2199.
  t.Cfg("CuentaImpuestoInterno", "2199");
  t.Cfg("CuentaDesCuentosOtorgados", " 4102 ");
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoImpuestos& c, std::ostream* os) { *os << c.nombre; }

// The expected accounts stand in the field order of CuentasVenta: iva, recargo, percIva, percIb,
// impInt, descuento, itc. Each nombre becomes part of a test name and must be unique here.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstCuentasDeImpuestos,
    ::testing::Values(
        CasoImpuestos{
            "RIServirATodaCondicion", General, 2, "", {"2101", "2105", "2106", "2107", "2108", "4101", "2108"}, {}},
        CasoImpuestos{
            "MonotributoSinRI", GeneralSinRI, 5, "", {"2104", "2105", "2111", "2112", "2199", "4102", "2199"}, {}},
        CasoImpuestos{
            "ConsumidorFinalSinRI", GeneralSinRI, 4, "", {"2103", "2105", "2111", "2112", "2199", "4102", "2199"}, {}},
        CasoImpuestos{"CondicionDesconocidaSinCuenta",
                      GeneralSinRI,
                      9,
                      "",
                      {"", "2105", "2111", "2112", "2199", "4102", "2199"},
                      {"IVA"}},
        CasoImpuestos{"MotivoDeVentaPrevalece",
                      [](AstCuentas& t) {
                        // The general row is loaded as well, so the case shows the mix. The sales
                        // reason gives 3002, 3003, 3005 and 3006, while its empty perception and
                        // discount and the surcharge it lacks fall back to 2107, 4101 and 2105.
                        General(t);
                        t.Sql(
                            "INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, DFI_IVARI, DFI_IVARNI, "
                            "V_DFI_PERCIVA, V_DFI_PERCIB, V_DFI_IMPINT, V_DFI_IMPITC, V_DFI_DESCUENTO) VALUES "
                            "('   7', '   6', '3001', '3002', '3003', '', '3005', '3006', '')");
                      },
                      6,
                      "7",
                      {"3002", "2105", "3003", "2107", "3005", "4101", "3006"},
                      {}},
        CasoImpuestos{"SinFilaGeneralLosAjustesIgualSirven",
                      [](AstCuentas& t) {
                        // With no row in TA_CUENTASIVA the settings still fill internal tax,
                        // discount and ITC, and only the other four accounts are reported.
                        t.Cfg("CuentaImpuestoInterno", "2199");
                        t.Cfg("CuentaDesCuentosOtorgados", "4102");
                      },
                      1,
                      "",
                      {"", "", "", "", "2199", "4102", "2199"},
                      {"IVA", "Recargo IVA", "Percepción IVA", "Percepción Ingresos Brutos"}},
        CasoImpuestos{"NadaConfiguradoSeInformaEnVezDeUnBlanco",
                      [](AstCuentas&) {},
                      1,
                      "",
                      {"", "", "", "", "", "", ""},
                      {"IVA", "Recargo IVA", "Percepción IVA", "Percepción Ingresos Brutos", "Impuesto Interno",
                       "Descuento", "Impuesto Interno ITC"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(AstCuentas, MensajeDeCuentasFaltantes) {
  // An empty list gives an empty message, so the text itself tells whether something is missing.
  EXPECT_EQ(CuentasFaltantesMensaje({}), "");
  EXPECT_EQ(CuentasFaltantesMensaje({"IVA", "Descuento"}), "Falta configurar la cuenta de IVA, Descuento.");
}

TEST_F(AstCuentas, ErrorEnCuentasDeImpuestosSeReporta) {
  Sql("DROP TABLE TA_CUENTASIVA");
  // Ignoring the error lets the routine carry on after the failed read, which is why the discount
  // below can still be found in the settings.
  RespondeErrores({vbIgnore});
  QString a, b, c, d, e, f, g;
  Cfg("CuentaDesCuentosOtorgados", "4102");
  const CuentasFaltantes falta = ObtieneCuentasImpuestosVentas(1, a, b, c, d, e, f, "", g);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_EQ(errores[0].first, "CuentaIVADF");
  EXPECT_EQ(f, "4102");
  // The error does not hide the gap: the account that could not be read is also listed as missing.
  EXPECT_TRUE(falta.contains("IVA"));
}

// ---------------------------------------------------------------------------------------------------
// Withholding accounts
// ---------------------------------------------------------------------------------------------------

TEST_F(AstCuentas, RetencionesDeReciboYDeOrdenDePago) {
  // Each case crosses two choices: whether the configuration row exists, and whether the call is
  // for a receipt or a payment order.
  struct Caso {
    bool conFila;
    bool recibo;
    QStringList esperadas;  // IVA, IB, Ganancias, descuento
    QStringList faltantes;
  };
  // Receipts fall back to the discounts granted, 4102, and payment orders to the discounts
  // obtained, 5102.
  Cfg("CuentaDesCuentosOtorgados", "4102");
  Cfg("CuentaDesCuentosObtenidos", "5102");
  // For a receipt, the empty CB_RETIB falls back to CFI_RETIBTOS, 2207, and the rest comes from
  // the CB columns. For a payment order, PG_RETIVA gives 2211, the empty PG_RETGAN falls back to
  // CFI_RETIGAN, 2209, and the empty discount to the setting, 5102.
  const std::vector<Caso> casos{
      {true, true, {"2201", "2207", "2203", "4101"}, {}},
      {true, false, {"2211", "2207", "2209", "5102"}, {}},
      {false, true, {"", "", "", "4102"}, {"Retención IVA", "Retención Ingresos Brutos", "Retención Ganancias"}},
      {false, false, {"", "", "", "5102"}, {"Retención IVA", "Retención Ingresos Brutos", "Retención Ganancias"}},
  };
  for (const Caso& c : casos) {
    // The row of the previous turn must go first, or the cases without a row would still find it.
    Sql("DELETE FROM TA_CUENTASIVA");
    if (c.conFila)
      CuentasIva({{"CB_RETIVA", "2201"},
                  {"CB_RETIB", ""},
                  {"CB_RETGAN", " 2203 "},
                  {"CB_DESCUENTO", "4101"},
                  {"PG_RETIVA", "2211"},
                  {"PG_RETIB", ""},
                  {"PG_RETGAN", ""},
                  {"PG_DESCUENTO", ""},
                  {"CFI_RETPERC", "2206"},
                  {"CFI_RETIBTOS", "2207"},
                  {"CFI_RETIGAN", "2209"}});
    // The marker shows that accounts which are not found are cleared and not just left alone.
    QString iva = "x", ib = "x", gan = "x", desc = "x";
    const CuentasFaltantes f = ObtieneCuentasRetenciones(iva, ib, gan, desc, c.recibo);
    EXPECT_EQ((QStringList{iva, ib, gan, desc}), c.esperadas) << c.conFila << c.recibo;
    EXPECT_EQ(f, c.faltantes);
  }
  // A discount setting that is missing gives an empty account, reported, not one blank.
  Sql("DELETE FROM TA_CONFIGURACION");
  // The last case left TA_CUENTASIVA empty, so with the settings gone as well the discount has no
  // source at all.
  QString iva, ib, gan, desc;
  EXPECT_TRUE(ObtieneCuentasRetenciones(iva, ib, gan, desc, true).contains("Descuento"));
  EXPECT_EQ(desc, "");
}

// ---------------------------------------------------------------------------------------------------
// Payment-means classification
// ---------------------------------------------------------------------------------------------------

enum Clasificador { Efectivo, Banco, DC, DB, Cheque, Tarjeta };

// One classification: which routine to call, the two codes it gets, and what must come back. The
// description is checked even when the answer is no, since some routines fill it anyway.
struct CasoMedio {
  const char* nombre;
  Clasificador clasificador;
  // The account is looked for by its optional code or by its account code; a case normally fills
  // just one of them.
  QString opcional, codigo;
  bool resultado;
  QString descripcion;  // output after the call (starts "previa")
  QString codigoSale;   // the account-code output of the bank kinds
};

class AstMediosDePago : public AstCuentas, public ::testing::WithParamInterface<CasoMedio> {};

TEST_P(AstMediosDePago, Clasifica) {
  // The means are stored in mixed case here and in the lines below, so the comparison must ignore
  // case.
  Cuenta("1101", "EF", "Caja", Variant("ef"));
  Cuenta("1102", "CH", " Valores a depositar ", Variant("cH"));
  Cuenta("1103", "BAN", "Banco propio", Variant("CH"), "BC");
  // Means CH with view type BC makes this account both a cheque and a bank. Account 1102 has CH
  // without BC, so it is a cheque only.
  Cuenta("1104", "TJ", "Tarjetas", Variant("TJ"));
  Cuenta("1105", "DB", "Depósitos", Variant("DB"), "BC");
  Cuenta("1106", "DC", "Débitos", Variant("dc"));
  Cuenta("1107", "RG", "Retención Ganancias", Variant("RG"));
  Cuenta("1108", "NADA", "Sin medio", Variant::Null());
  // An account without a payment means is found and described, but belongs to no kind.
  const CasoMedio& c = GetParam();
  // The bank kinds take the account code by reference and may overwrite it, so they get a copy and
  // the case itself stays as written.
  QString descripcion = "previa", codigo = c.codigo;
  bool r = false;
  switch (c.clasificador) {
    case Efectivo:
      r = EsMedioDePagoEfectivoRetencion(c.opcional, descripcion, c.codigo);
      break;
    case Cheque:
      r = EsMedioDePagoCheque(c.opcional, descripcion, c.codigo);
      break;
    case Tarjeta:
      r = EsMedioDePagoTarjeta(c.opcional, descripcion, c.codigo);
      break;
    case Banco:
      r = EsMedioDePagoBanco(c.opcional, codigo, "x", descripcion);
      break;
    case DC:
      r = EsMedioDePagoDC(c.opcional, codigo, "x", descripcion);
      break;
    case DB:
      r = EsMedioDePagoDB(c.opcional, codigo, "x", descripcion);
      break;
  }
  EXPECT_EQ(r, c.resultado);
  EXPECT_EQ(descripcion, c.descripcion);
  // The other kinds don't return an account code, so there is nothing to compare for them.
  if (c.clasificador == Banco || c.clasificador == DC || c.clasificador == DB) {
    EXPECT_EQ(codigo, c.codigoSale);
  }
}

// The case prints as its name: its raw bytes hold addresses, so the test names would change with every build.
static void PrintTo(const CasoMedio& c, std::ostream* os) { *os << c.nombre; }

// The routines differ when nothing is found: the cash one clears the description, while the
// cheque, card and DB ones leave previa in place. The cash one also accepts an account code in
// place of the optional code, as 1101 shows, and the cheque one refuses 1102 given that way.
INSTANTIATE_TEST_SUITE_P(
    Casos, AstMediosDePago,
    ::testing::Values(CasoMedio{"EfectivoEnMinusculas", Efectivo, "ef", "", true, "Caja", ""},
                      CasoMedio{"EfectivoPorCodigo", Efectivo, "", "1101", true, "Caja", ""},
                      CasoMedio{"EfectivoCodigoEnLugarDelOpcional", Efectivo, "1101", "", true, "Caja", ""},
                      CasoMedio{"RetencionEsEfectivoRetencion", Efectivo, "RG", "", true, "Retención Ganancias", ""},
                      CasoMedio{"EfectivoNoEncontradoVaciaDescripcion", Efectivo, "ZZ", "", false, "", ""},
                      CasoMedio{"EfectivoSoloBlancos", Efectivo, "   ", "", false, "", ""},
                      CasoMedio{"ChequeConBlancos", Cheque, " ch ", "", true, "Valores a depositar", ""},
                      CasoMedio{"ChequePropioTambienEsCheque", Cheque, "BAN", "", true, "Banco propio", ""},
                      CasoMedio{"ChequeNoBuscaPorCodigoElOpcional", Cheque, "1102", "", false, "previa", ""},
                      CasoMedio{"ChequeSinMedioDaDescripcion", Cheque, "NADA", "", false, "Sin medio", ""},
                      CasoMedio{"TarjetaPorCodigo", Tarjeta, "", "1104", true, "Tarjetas", ""},
                      CasoMedio{"TarjetaSoloBlancos", Tarjeta, "  ", "", false, "previa", ""},
                      CasoMedio{"BancoPropio", Banco, "BAN", "", true, "Banco propio", "1103"},
                      CasoMedio{"ChequeDeTerceroNoEsBanco", Banco, "CH", "", false, "Valores a depositar", "1102"},
                      CasoMedio{"DepositoDevuelveCodigo", DB, "DB", "", true, "Depósitos", "1105"},
                      CasoMedio{"DBDevuelveCodigoAunqueNoSeaDB", DB, "EF", "", false, "Caja", "1101"},
                      CasoMedio{"DBNoEncontradoNoToca", DB, "ZZ", "9", false, "previa", "9"},
                      CasoMedio{"DCPorCodigo", DC, "", "1106", true, "Débitos", "1106"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(AstCuentas, ListaDeMediosDePago) {
  Cuenta("1101", "EF", "Caja", Variant("EF"));
  Cuenta("1102", "CH", "Valores", Variant("CH"));
  // This account has a means but no optional code, so its account code and description must not
  // show up in the lists.
  Cuenta("1103", Variant::Null(), "Banco sin código", Variant("DB"));
  // An empty means keeps the account out, although it has an optional code.
  Cuenta("1104", "VT", "Ventas", Variant(""));
  QString lista = "x", codigos = "x";
  // The order follows the optional code and not the account number: CH is 1102 and still comes
  // before EF, which is 1101. The result and the account codes run in the same order.
  EXPECT_EQ(ListaCuentasMedioDePago(lista, codigos), " , CH , EF");
  EXPECT_EQ(lista, "CH: Valores\r\nEF: Caja\r\n");
  EXPECT_EQ(codigos, " , 1102 , 1101");
  Sql("DELETE FROM MA_CUENTAS");
  // With no accounts left, both outputs must be emptied, so the lists of the first call can't
  // linger.
  EXPECT_EQ(ListaCuentasMedioDePago(lista, codigos), "");
  EXPECT_EQ(lista, "");
  EXPECT_EQ(codigos, "");
}

// ---------------------------------------------------------------------------------------------------
// Chart digits and the bank code of an account
// ---------------------------------------------------------------------------------------------------

TEST_F(AstCuentas, DigitosDelPlanYCodigoDeBanco) {
  struct Caso {
    QString titulo;
    QString cuenta;
    QString esperado;
    // Tells whether the case must raise the message about the digits of the chart.
    bool aviso;
  };
  // The digits are read from free text: fractions are allowed, words after the number are ignored
  // and an empty setting counts as 0.
  for (const auto& [clave, valor] : std::vector<std::pair<QString, QString>>{{"Digitos_Capitulo", "1"},
                                                                             {"Digitos_SubCapitulo", "1"},
                                                                             {"Digitos_Rubro", "2"},
                                                                             {"Digitos_SubRubro", "2.5"},
                                                                             {"Digitos_Cuenta", "3.5 dígitos"},
                                                                             {"Digitos_SubCuenta", ""}})
    Cfg(clave, valor);
  // One chequebook with a normal and a deferred account; either of them must lead back to bank 7.
  Sql("INSERT INTO V_TA_CTRL_CHEQUERAS (IDBANCO, SERIE, TALONARIO, CUENTABANCO, CUENTABANCODIFERIDO) VALUES "
      "('   7', 'A', '1', '11020301', '11020399')");
  // The running lengths are 1, 2, 4, 6, 10 and 10, so the four-digit title 1102 sits at the third
  // level. Account 11029999 has no chequebook and comes back unchanged.
  const std::vector<Caso> casos{
      {"1102", "11020301", "   7", false},  // title at level 3: banks take the sub-heading digits (2)
      {"1102", "11020399", "   7", false},  // deferred account of the same chequebook
      {"1102", "7", "7", false},            // shorter than the bank digits: already a bank code
      {"1102", "11029999", "11029999", false},
      {"11020", "11020301", "   7", true},  // no level has 5 digits: message, then the lookup all the same
  };
  for (const Caso& c : casos) {
    Cfg("TituloBancos", c.titulo);
    // Boxes from the previous turn would spoil the count below, so they are cleared first. An
    // answer is queued only where a box is due.
    op->Limpia();
    if (c.aviso) op->Responde(vbOK);
    // The bank comes back padded to four characters when it was found through a chequebook, and as
    // given when it was not.
    EXPECT_EQ(ObtieneCuentaChequera(Variant(c.cuenta), Variant("NOENVIADA"), Variant(0)), c.esperado)
        << c.cuenta.toStdString();
    EXPECT_EQ(op->Cajas().size(), c.aviso ? 1u : 0u);
    if (c.aviso) {
      EXPECT_EQ(op->Cajas()[0].texto,
                "Incoherencia en la configuracion del Total de Digitos del Plan de "
                "Cuentas!, detectado al intentar asignar la cuenta Banco");
      EXPECT_EQ(op->Cajas()[0].titulo, "Atencion");
      EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
    }
  }
  // Halves go to the even neighbour: 2.5 digits count 2, 3.5 count 4; the running length rounds the sum
  // of the stored length and the setting as read (4 + 2.5 = 6.5 -> 6, 6 + 3.5 = 9.5 -> 10).
  EXPECT_EQ(DigitosPlanCuentas(), (std::array<short, 6>{1, 1, 2, 2, 4, 0}));
  // The empty last setting adds nothing, so the running length stays at 10.
  EXPECT_EQ(DigitosAcumuladosPlanCuentas(), (std::array<short, 6>{1, 2, 4, 6, 10, 10}));
}

// ---------------------------------------------------------------------------------------------------
// Pending balance, on the main or the central server
// ---------------------------------------------------------------------------------------------------

class AstSaldos : public AstCuentas {
public:
  // Adds a document of account C1, branch 0001 and letter A, with its amount applied if there is
  // one. The connection is an argument so that the same document can exist on both servers with
  // different balances. The ASSERT lines leave only this helper when they fail, not the test that
  // called it.
  void Documento(Conexion& c, const QString& tc, const QString& numero, const char* importe, const char* aplicado) {
    ASSERT_TRUE(c.EjecutaConParametros(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA, IMPORTE) "
        "VALUES (?, ?, 0, 'C1', '0001', ?, 'A', ?)",
        {Variant(tc), Variant("0001" + numero + "A"), Variant(numero), Variant(*Currency::DesdeTexto(importe))}));
    // The text must be exactly 0 to skip the application row. That row is the receipt's, and its
    // origin columns point to the document being paid.
    if (QString(aplicado) != "0") {
      ASSERT_TRUE(c.EjecutaConParametros(
          "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
          "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('CB', '0001', '00000099', 'X', 'C1', ?, '0001', ?, 'A', ?)",
          {Variant(tc), Variant(numero), Variant(*Currency::DesdeTexto(aplicado))}))
          << c.Errors().first().Description.toStdString();
    }
  }
};

TEST_F(AstSaldos, SegunElLadoDelTipo) {
  // The side of the type decides what happens to a negative balance, so both types are set up
  // before any document is read.
  LibroLetra("FC", 1, "A", 1, 1, 999, 1, {{"DEBEHABER", Variant("D")}});
  LibroLetra("NC", 1, "A", 1, 1, 999, 1, {{"DEBEHABER", Variant("H")}});
  Documento(*cn, "FC", "00000001", "100", "30");   // debit, balance 70
  Documento(*cn, "FC", "00000002", "100", "130");  // debit, negative balance
  struct Caso {
    QString tc, numero;
    const char* saldo;
  };
  Documento(*cn, "NC", "00000003", "50", "0");  // credit, nothing used
  // The second invoice is 100 - 130 = -30, which a debit type gives as 0. A document that does not
  // exist also gives 0, and the type is matched without regard to case or trailing blanks.
  const std::vector<Caso> casos{{"FC", "00000001", "70"},
                                {"FC", "00000002", "0"},
                                {"FC", "00000009", "0"},
                                {"NC", "00000003", "50"},
                                {"fc ", "00000001", "70"}};
  QList<ClaveComprobante> claves;
  for (const Caso& c : casos) {
    EXPECT_EQ(ObtieneSaldoComprobante(" C1 ", c.tc, "0001", c.numero, "A"), *Currency::DesdeTexto(c.saldo))
        << c.numero.toStdString();
    // The keys are gathered in the order of the cases, so the joint reading can be compared place
    // by place.
    claves << ClaveComprobante{c.tc, "0001", c.numero, "A"};
  }
  // Read together (one query per block of documents), each in its place, the same document twice included.
  const QList<Currency> juntos = ObtieneSaldosComprobantes(" C1 ", claves);
  // The size is asserted first because the loop below reads the list by position.
  ASSERT_EQ(juntos.size(), qsizetype(casos.size()));
  for (size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(juntos[qsizetype(i)], *Currency::DesdeTexto(casos[i].saldo)) << i;
}

TEST_F(AstSaldos, MuchosDocumentosDeVariosGruposJuntos) {
  LibroLetra("FC", 1, "A", 1, 1, 999, 1, {{"DEBEHABER", Variant("D")}});
  // 60 invoices (more than one block of one group), each with its own balance, and one of another letter whose
  // number is also an invoice's: the letter tells them apart.
  QList<ClaveComprobante> claves;
  // Grows in step with the keys, since balances are returned by position and carry no key of their
  // own.
  QList<Currency> esperados;
  for (int n = 1; n <= 60; ++n) {
    // Numbers are stored with eight digits, so 7 becomes 00000007.
    const QString numero = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
    // Invoice n has n applied out of 100, so the balances run from 99 down to 40 and no two are
    // alike; an answer in the wrong place can't pass. The temporary byte array lives until the
    // call ends, so its pointer stays valid.
    Documento(*cn, "FC", numero, "100", QByteArray::number(n).constData());
    claves << ClaveComprobante{"FC", "0001", numero, "A"};
    esperados << *Currency::DesdeTexto(QString::number(100 - n));
  }
  ASSERT_TRUE(
      cn->Execute("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SUCURSAL, NUMERO, LETRA, "
                  "IMPORTE) VALUES ('FC', '000100000007B', 0, 'C1', '0001', '00000007', 'B', 12.5)"));
  // Placed in the middle so that the other letter interrupts the run of invoices. It must give
  // 12.5 and not the 93 of invoice 7 with letter A, and its key has a lower case letter and a
  // blank to be normalised.
  claves.insert(30, ClaveComprobante{"FC", "0001", "00000007", "b "});
  esperados.insert(30, *Currency::DesdeTexto("12.5"));
  const QList<Currency> leidos = ObtieneSaldosComprobantes("C1", claves);
  ASSERT_EQ(leidos.size(), esperados.size());
  for (qsizetype i = 0; i < esperados.size(); ++i) EXPECT_EQ(leidos[i], esperados[i]) << i;
}

TEST_F(AstSaldos, ConElServidorCentralAbiertoSeLeeAlli) {
  LibroLetra("FC", 1, "A", 1, 1, 999, 1, {{"DEBEHABER", Variant("D")}});
  // The main server gives 100 - 30 = 70 and the central one 100 - 100.5 = -0.5, so the result
  // shows which of them was read.
  Documento(*cn, "FC", "00000001", "100", "30");
  central = std::make_unique<Conexion>();
  ASSERT_TRUE(central->Open(CreaBasePrueba("central_saldos.db")));
  // The central server knows the type on its own books, with the other side: only the main
  // connection's side counts.
  ASSERT_TRUE(central->Execute(
      "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DEBEHABER) VALUES ('FC', 1, 'VENTAS', 'D')"));
  Documento(*central, "FC", "00000001", "100", "100.5");
  // On the credit side the negative balance comes back as it is.
  Sql("UPDATE V_TA_CPTE SET DEBEHABER = 'H'");
  EXPECT_EQ(ObtieneSaldoComprobante("C1", "FC", "0001", "00000001", "A"), *Currency::DesdeTexto("-0.5"));
  Sql("UPDATE V_TA_CPTE SET DEBEHABER = 'D'");
  // Back on the debit side the same -0.5 is cut to zero.
  EXPECT_EQ(ObtieneSaldoComprobante("C1", "FC", "0001", "00000001", "A"), Currency());
  // A type the main connection has no side for counts as a credit type: the negative balance comes back.
  Sql("UPDATE V_TA_CPTE SET DEBEHABER = ''");
  EXPECT_EQ(ObtieneSaldoComprobante("C1", "FC", "0001", "00000001", "A"), *Currency::DesdeTexto("-0.5"));
  // The side counts only under the sales system, so a type registered under purchases is handled
  // as if it had none.
  Sql("UPDATE V_TA_CPTE SET DEBEHABER = 'D', SISTEMA = 'COMPRAS'");
  EXPECT_EQ(ObtieneSaldoComprobante("C1", "FC", "0001", "00000001", "A"), *Currency::DesdeTexto("-0.5"));
  Sql("UPDATE V_TA_CPTE SET SISTEMA = 'VENTAS'");
  // Closing the connection is enough to return to the main server; the object itself still exists.
  central->Close();
  EXPECT_EQ(ObtieneSaldoComprobante("C1", "FC", "0001", "00000001", "A"), *Currency::DesdeTexto("70"));
}

// ---------------------------------------------------------------------------------------------------
// Bank movements and cheques
// ---------------------------------------------------------------------------------------------------

TEST_F(AstCuentas, MovimientoBancarioYaEnElDiario) {
  // Two movements at the same bank, one of them stored with a minus sign before its number, so
  // that both ways of asking for it can be tried.
  Sql("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, PERIODO, TC, SUCURSAL, "
      "NUMERO, LETRA, IMPORTE, IDBANCO, NROCOMPROBANTEBANCARIO) VALUES "
      "('2026-03-14', 3, 5, '1105', 1, 2026, 'CB', '0001', '00000077', 'X', 1500.50, '   7', 'A-123'), "
      "('2026-03-15', 3, 6, '1105', 1, 2026, 'CB', '0001', '00000078', 'X', 800, '   7', '-456')");
  struct Caso {
    QString banco;
    QString numero;
    const char* importe;
    bool existe;
    QString comprobante;
  };
  // The bank is matched without its padding, and 456 finds the stored -456. On a match the output
  // joins type, branch, number, letter and date, as in CB 000100000077X con fecha 14/03/2026.
  const std::vector<Caso> casos{
      {"7", "A-123", "1500.50", true, "CB 000100000077X con fecha 14/03/2026"},
      {"7", "A-123", "1500", false, ""},  // the exact amount, cents included
      {"7", "456", "800", true, "CB 000100000078X con fecha 15/03/2026"},
      {"7", "-456", "800", true, "CB 000100000078X con fecha 15/03/2026"},
      {"8", "456", "800", false, ""},
  };
  for (const Caso& c : casos) {
    // The old text must be replaced even when nothing is found, so a previous voucher can't be
    // taken for this one.
    QString comprobante = "previo";
    EXPECT_EQ(
        ExisteMovimientoBancario("1105", c.banco, Variant(c.numero), *Currency::DesdeTexto(c.importe), comprobante),
        c.existe)
        << c.numero.toStdString() << " " << c.importe;
    EXPECT_EQ(comprobante, c.comprobante);
  }
}

TEST_F(AstCuentas, ChequeEnCarteraSePosicionaPorImporte) {
  Cuenta("1102", "CH", "Valores", Variant("CH"));
  // Both cheques share bank and number, so the amount is all that can tell them apart.
  Sql("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, PERIODO, TC, SUCURSAL, NUMERO, "
      "LETRA, IMPORTE, [DEBE-HABER], IDBANCO, NROCOMPROBANTEBANCARIO) VALUES "
      "(3, 5, '1102', 1, 2026, 'CB', '0001', '00000001', 'X', 100, 'D', '  11', 'A-9'), "
      "(3, 6, '1102', 1, 2026, 'CB', '0001', '00000002', 'X', 200, 'D', '  11', 'A-9')");
  struct Caso {
    const char* importe;
    bool existe;
    QString numero;  // the voucher of the row the recordset stands on
  };
  // 200 picks the second row. No cheque is worth 300, yet the number exists, so the answer is
  // still yes and the recordset stands on the first row, as it does with 0.
  for (const Caso& c :
       std::vector<Caso>{{"200", true, "00000002"}, {"300", true, "00000001"}, {"0", true, "00000001"}}) {
    // Each case gets its own recordset, so the position left by one can't affect the next.
    Recordset rs;
    ASSERT_EQ(ObtieneChequeEnCartera("11", Variant(" A-9 "), rs, *Currency::DesdeTexto(c.importe)), c.existe);
    ASSERT_TRUE(rs.IsOpen());
    EXPECT_EQ(rs.Fields("Numero").Value().ToString(), c.numero) << c.importe;
  }
  Recordset rs;
  // With an unknown number the answer is no, whatever the amount.
  EXPECT_FALSE(ObtieneChequeEnCartera("11", Variant("A-10"), rs, Currency()));
}

// Every routine that traps its errors reports them with its own routine text; abort leaves it.
TEST_F(AstCuentas, CadaRutinaInformaConSuNombre) {
  // One failure: the table to drop, the call that needs it, and the routine name that must be
  // reported.
  struct Caso {
    const char* tabla;
    std::function<void()> llamada;
    const char* rutina;
  };
  // The name may be that of an inner routine: ActualizaUltimoNumero reports as
  // ConsultaComprobante, and ObtieneCuentasRetenciones as CuentaIVADF.
  const std::vector<Caso> casos{
      {"V_TA_CPTE",
       [] {
         QString s, n, l;
         EXPECT_FALSE(Obtener_Nro_Comprobante_Contable("CB", s, n, l, ""));
       },
       "Obtener_Nro_Comprobante_Contable"},
      {"V_TA_CPTE",
       [] {
         QString tc = "CB", l = "X";
         EXPECT_FALSE(ActualizaUltimoNumero(tc, "VENTAS", "0001", "5", l));
         // A failed counter update must leave the voucher type as the caller passed it.
         EXPECT_EQ(tc, "CB");
       },
       "ConsultaComprobante"},
      {"TA_CUENTASIVA",
       [] {
         QString a, b, c, d;
         ObtieneCuentasRetenciones(a, b, c, d, true);
       },
       "CuentaIVADF"},
      {"MV_ASIENTOS", [] { EXPECT_EQ(ValidaTCRegistraciones(Variant(1), Variant(2026), ""), 0); },
       "ValidaTCRegistraciones"},
      {"MA_SUBDIARIOSCOMPROBANTES", [] { EXPECT_EQ(ObtieneTipoRegCont("CB"), ""); }, "ObtieneTipoRegCont$"},
  };
  // The framework has already run SetUp for this test, so that fixture is closed before the loop
  // opens one per case.
  TearDown();
  for (const Caso& c : casos) {
    SetUp();  // a fresh database for each case
    Sql(QStringLiteral("DROP TABLE ") + c.tabla);
    // Cleared so that the count below covers this call only and not what came before it.
    errores.clear();
    RespondeErrores({vbAbort});
    c.llamada();
    // If this fails, the test ends with the fixture of the case still open, and the framework's
    // own TearDown closes it.
    ASSERT_EQ(errores.size(), 1u) << c.rutina;
    EXPECT_EQ(errores[0].first, c.rutina);
    TearDown();
  }
  // The framework runs TearDown once more after the body, so a live fixture must be left for it.
  SetUp();
}
