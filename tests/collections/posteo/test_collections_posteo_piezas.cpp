// The pieces the posting relies on, each against the demo company: the numbering and accounting types, the VAT
// split of a discount (and a receipt that books one), the exchange rate, the closed-reconciliation guard, the
// point of sale's running balance, and the checks that stop a receipt before anything is written.
#include "posteo_test.h"

#include "collections/posting/cotizacion.h"
#include "collections/posting/modconciliaciones.h"
#include "data/sentencias.h"

namespace {

using Prueba::Pulsa;

// Drives the collections screen and the posting functions behind it against a demo company's
// database, then compares returned values, message boxes and stored rows. A test usually writes
// settings or rows first, starts the screen with Arranca, and then either fills the screen and
// saves or calls one posting function directly. The scripted operator `op` is shared state:
// answers are queued with Responde before the call that shows a box, the boxes shown are read back
// through Cajas, and Limpia separates the cases of a loop. Ajuste and Sql are made public because
// the case tables below call them from lambdas outside the class.
class Piezas : public Posteo {
public:
  using Pantalla::Ajuste;
  using Pantalla::Sql;

protected:
  // The first journal line of an invoice, with its VAT rates (rate 4 and surcharge as given).
  void LineaFactura(const QString& numero, const QString& a1, const QString& a2 = "0", const QString& rec = "0") {
    // Static, so the entry number keeps rising across calls and tests of one process: the first
    // line is 501, the next 502, even after a case has deleted the earlier lines.
    static int asiento = 500;
    // The entry number fills %1 alone; the four-text arg then fills %2 to %5 in one pass. Rates 3
    // and 4 are written as 0, so a case varies rate 1, rate 2 and the surcharge.
    Sql(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                       "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, LIVA_ALICIVA, "
                       "LIVA_ALICIVA2, LIVA_ALICIVA3, LIVA_ALICIVA4, LIVA_ALICIVAREC) VALUES ('2026-11-05', 11, %1, "
                       "'CL0001', 1, 'D', 1, 2026, 'FC', '0001', '%2', 'A', 'FC', %3, %4, 0, 0, %5)")
            .arg(++asiento)
            .arg(numero, a1, a2, rec));
  }
  int Cajas() { return int(op->Cajas().size()); }
  // Headers, applications and journal lines counted into one text such as "3/5/9". Taken before
  // and after a refused save, equal texts show that no row was added to or removed from the three
  // tables.
  QString Recibos() {
    return Valor(
        "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM MV_APLICACION) || '/' || (SELECT COUNT(*) FROM "
        "MV_ASIENTOS) FROM V_MV_CPTE");
  }
};

TEST_F(Piezas, TiposDeNumeracionYContables) {
  // The blanks around both values are part of the test: " CBCT " must come back trimmed, and a
  // setting made of blanks must count as no equivalence.
  Ajuste(QStringLiteral("NUM_CB"), QStringLiteral(" CBCT "));
  Ajuste(QStringLiteral("EQU_ND"), QStringLiteral("  "));
  FrmMvPercibos& p = Arranca();
  EXPECT_EQ(p.NumerarEnBaseA("CB"), "CBCT");
  EXPECT_EQ(p.NumerarEnBaseA("CBFP"), "CBFP");
  // The type is trimmed before it is looked up. " ncfp" comes back in its own lower case while "cb
  // " gives CB, so upper case is not forced on every result. ND, whose setting is blank, and PG
  // give an empty text, which the posting later refuses.
  const std::pair<const char*, const char*> casos[] = {{"cb ", "CB"},     {"CBCT", "CBCT"}, {"CBFP", "CBFP"},
                                                       {" ncfp", "ncfp"}, {"ND", ""},       {"PG", ""}};
  for (const auto& [tc, esperado] : casos) EXPECT_EQ(p.ObtieneEQCpteCont(tc), esperado) << tc;
  QString a, b, c;
  p.ObtieneCuentasRetPercep(a, b, c);
  EXPECT_EQ(QStringList({a, b, c}), QStringList({"1.1.05.001", "1.1.05.002", "1.1.05.003"}));
  // The three texts still hold the accounts of the call above, so the empty results show that the
  // function clears its outputs when the table has no row instead of leaving old accounts in them.
  SqlAparte("DELETE FROM TA_CUENTASIVA");
  p.ObtieneCuentasRetPercep(a, b, c);
  EXPECT_EQ(QStringList({a, b, c}), QStringList({"", "", ""}));
}

// One discount and the split expected of it, as texts compared exactly at four decimals. The parts
// must add up to the discount: 92.0152 + 19.3232 + 9.6616 = 121.
struct CasoIva {
  const char* nombre;
  const char* descuento;
  std::vector<std::array<const char*, 3>> facturas;  // rate 1, rate 2, surcharge of each ticked invoice
  const char* neto;
  const char* iva1;
  const char* iva2;
  const char* ivaRec;
};

// The taxable part is the discount divided by 1 plus the rates of the ticked invoices, a repeated
// rate counting once. With 21 and 10.5 it is 121 / 1.315 = 92.0152, and 21 % of that is 19.3232.
// Two invoices at 21 give the same 100 and 21 as one. A surcharge of 10.5 has the same divisor,
// but its 9.6616 goes to the surcharge and not to the second rate.
TEST_F(Piezas, DesgloseDelDescuentoPorAlicuotas) {
  Ajuste(QStringLiteral("CBDtoLIVA"), QStringLiteral("SI"));
  const CasoIva casos[] = {
      {"una al 21", "121", {{"21", "0", "0"}}, "100", "21", "0", "0"},
      {"21 y 10,5", "121", {{"21", "0", "0"}, {"10.5", "0", "0"}}, "92.0152", "19.3232", "9.6616", "0"},
      {"21 con recargo", "121", {{"21", "0", "10.5"}}, "92.0152", "19.3232", "0", "9.6616"},
      {"dos al 21", "121", {{"21", "0", "0"}, {"21", "0", "0"}}, "100", "21", "0", "0"},
      {"100 al 21", "100", {{"21", "0", "0"}}, "82.6446", "17.3554", "0", "0"},
  };
  for (const CasoIva& k : casos) {
    SCOPED_TRACE(k.nombre);
    // LineaFactura adds rows, so rates of the previous cases would join this one: "dos al 21"
    // would still find the 10.5 that the second case left on 00000105.
    Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'FC'");
    // Two numbers are enough because no case has more than two invoices; a case with three would
    // read past the end.
    const char* numeros[] = {"00000101", "00000105"};
    for (size_t i = 0; i < k.facturas.size(); ++i)
      LineaFactura(numeros[i], k.facturas[i][0], k.facturas[i][1], k.facturas[i][2]);
    FrmMvPercibos& p = Arranca();
    // Unchecked before the customer is typed, so that the split depends on the invoices Tilda
    // ticks below and on no others.
    p.ChkMarcar->SetValue(vbUnchecked);
    TecleaCliente(p, "CL0001");
    for (size_t i = 0; i < k.facturas.size(); ++i) Tilda(p, *p.LvwPendientes, "FC", numeros[i]);
    p.TxtTot_Descuentos->SetText(k.descuento);
    // The same variables go through the two refused calls and then the accepted one, so the zero
    // net amount checked in between shows that the refusals wrote nothing to it.
    Currency neto, a[4], iva[4], ar, ir;
    bool si = false;
    // Line 2 or an accounting type other than CB: no split, nothing touched.
    p.ObtieneAlicuotasIVAFacturas("CB", 2, neto, a[0], iva[0], a[1], iva[1], a[2], iva[2], a[3], iva[3], ar, ir, si);
    EXPECT_FALSE(si);
    p.ObtieneAlicuotasIVAFacturas("CBFP", 1, neto, a[0], iva[0], a[1], iva[1], a[2], iva[2], a[3], iva[3], ar, ir, si);
    EXPECT_FALSE(si);
    EXPECT_EQ(neto, Currency());
    // The accounting type is accepted in lower case too; the two calls above differ from this one
    // in the line number or the type.
    p.ObtieneAlicuotasIVAFacturas("cb", 1, neto, a[0], iva[0], a[1], iva[1], a[2], iva[2], a[3], iva[3], ar, ir, si);
    EXPECT_TRUE(si);
    EXPECT_EQ(QStringList({neto.ToString(), iva[0].ToString(), iva[1].ToString(), ir.ToString()}),
              QStringList({k.neto, k.iva1, k.iva2, k.ivaRec}));
    // The sum is compared exactly, without tolerance: a ten-thousandth lost in rounding one of the
    // parts would fail here.
    EXPECT_EQ(neto + iva[0] + iva[1] + ir, *Currency::DesdeTexto(k.descuento));
    // The screen is taken down before the next case rewrites the invoice lines and starts another
    // one. `p` refers to the old screen and must not be used after this.
    f->Destruye();
    f.reset();
  }
}

TEST_F(Piezas, ReciboConDescuentoConIvaBalancea) {
  // 100 of discount on an invoice at 21 %: rounded separately, 82.6446 and 17.3554 would not add back to
  // 100 at two decimals; the VAT is rounded first and the taxable part takes the rest.
  Ajuste(QStringLiteral("CBDtoLIVA"), QStringLiteral("SI"));
  // Gives the invoice the 21 % rate that the split reads; the discount takes its VAT rate from the
  // invoice's journal line.
  LineaFactura("00000105", "21");
  // No cost-centre dialog in this one.
  Sql("UPDATE MA_CUENTAS SET USACCOSTOS = 0, CC_DIST = NULL WHERE CODIGO = '4.2.01.001'");
  Sql("DELETE FROM MA_CUENTASCCOSTO WHERE CODIGO = '4.2.01.001'");
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, "CL0001");
  Tilda(p, *p.LvwPendientes, "FC", "00000105");
  p.TxtTot_Descuentos->SetText("100");
  MSFlexGrid& g = *p.MSFlexGrid2;
  // Column 0 holds the means of payment and column 7 its amount. 181400 in cash plus 100 of
  // discount is exactly the 181500 credited to the customer, so no advance has to be confirmed and
  // the save must show no box.
  g.SetTextMatrix(1, 0, "EF");
  g.SetTextMatrix(1, 7, "181400.00");
  p.UtilVek1_click("GRABAR");
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  // The debits equal the customer's credit: 181400 + 82.64 + 17.36 = 181500. The VAT, 17.3554,
  // becomes 17.36, and 100 - 17.36 leaves 82.64.
  EXPECT_EQ(Filas("SELECT SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = "
                  "'00000053' ORDER BY SECUENCIA"),
            (QList<Fila>{{"1", "CL0001", "H", "181500"},
                         {"2", "1.1.01.001", "D", "181400"},
                         {"3", "4.2.01.001", "D", "82.64"},
                         {"4", "2.1.03.001", "D", "17.36"}}));
  // In the sales VAT book the discount is negative, as it reduces sales, while the rate stays
  // positive: -82.64 and -17.36 make -100.
  EXPECT_EQ(Filas("SELECT LIVA_TOTAL, LIVA_IMPNETOGRAV, LIVA_ALICIVA, LIVA_IMPIVA FROM MV_ASIENTOS WHERE TC = 'CB' "
                  "AND NUMERO = '00000053' AND LIVA_TIPO = 'Ventas'"),
            (QList<Fila>{{"-100", "-82.64", "21", "-17.36"}}));
  // The discount lines are local currency, whatever the last payment row carried.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053' AND SECUENCIA > 2 AND "
                  "MONEDA = '   1' AND COTIZACION = 1 AND TJ_AUTORIZO = ''"),
            "2");
}

// Currency 1 or a blank one is worth 1. For currency 2 a rate is not applied to an earlier date:
// 05/12/2026 has one and 30/11/2026 has none. An unknown currency or an unreadable date gives no
// value, which a caller must tell apart from a rate of 1.
TEST_F(Piezas, Cotizacion) {
  Arranca();
  struct Caso {
    const char* moneda;
    const char* momento;
    std::optional<const char*> tasa;
  } casos[] = {
      {" ", "01/12/2026 10:00", "1"},    {"1", "23/12/2026", "1"},          {"2", "22/12/2026 10:00", "1468.75"},
      {"2", "23/12/2026", "1468.75"},    {"02", "05/12/2026", "1452.5"},    {"2", "30/11/2026", std::nullopt},
      {"7", "23/12/2026", std::nullopt}, {"3", "23/12/2026", std::nullopt}, {"2", "no es fecha", std::nullopt},
  };
  for (const Caso& k : casos) {
    // Copies, because the function takes both texts by reference and rewrites them: the currency
    // comes back trimmed, even when no rate is found.
    QString m = k.moneda, f = k.momento;
    const std::optional<Currency> t = ObtieneCotizacion(m, f);
    EXPECT_EQ(t.has_value(), k.tasa.has_value()) << k.moneda << " " << k.momento;
    if (t && k.tasa) {
      EXPECT_EQ(t->ToString(), *k.tasa) << k.moneda << " " << k.momento;
    }
    EXPECT_EQ(m, QString(k.moneda).trimmed());
  }
  // An empty date is filled in with today's for the caller. The rate itself is not compared, since
  // it depends on the day of the run.
  QString m = "2", vacio;
  ObtieneCotizacion(m, vacio);
  EXPECT_EQ(vacio, QDate::currentDate().toString("dd/MM/yyyy"));
}

// Builds a journal insert the way the guard has to parse it, with a bracketed column name and the
// account after other columns. FechaSubDiario is fixed at 01/12/2026, inside the closed period, so
// the case dated 30/11/2026 passes only if the guard reads Fecha and not the other date.
QString Linea(const QString& cuenta, const QString& fecha, const char* tabla = "INSERT INTO MV_ASIENTOS") {
  return QString::fromUtf8(tabla) +
         QStringLiteral(
             " (Fecha,FechaSubDiario,UNegocio,MES_OPERATIVO,[número asiento],"
             "Cuenta,Secuencia) VALUES ('") +
         fecha + QStringLiteral("','01/12/2026','   1',12,7,'") + cuenta + QStringLiteral("',1)");
}

TEST_F(Piezas, GuardiaDeConciliacionesCerradas) {
  // Both ends of the period are closed: the cases below refuse the 1st and the 20th and let 30/11
  // and the 21st pass.
  Sql("INSERT INTO VT_CUENTAS_CONC (CUENTA, FECHAD, FECHAH, IDCONCILIACION) VALUES ('1.1.03.001', '2026-12-01', "
      "'2026-12-20', 14)");
  Arranca();
  struct Caso {
    const char* nombre;
    QStringList lista;
    bool pasa;
  } casos[] = {
      {"sin asientos", {"", "INSERT INTO V_MV_CPTE (Fecha) VALUES ('05/12/2026')"}, true},
      {"primer día", {Linea("1.1.03.001", "01/12/2026")}, false},
      {"último día", {Linea("1.1.03.001", "20/12/2026")}, false},
      {"día anterior", {Linea("1.1.03.001", "30/11/2026")}, true},
      {"día siguiente", {Linea("1.1.03.001", "21/12/2026")}, true},
      {"otra cuenta", {Linea("1.1.01.001", "05/12/2026")}, true},
      {"en minúsculas", {Linea("1.1.03.001", "05/12/2026", "insert into mv_asientos")}, false},
      {"detrás de otras", {"", Linea("1.1.01.001", "05/12/2026"), Linea("1.1.03.001", "05/12/2026")}, false},
  };
  for (const Caso& k : casos) {
    op->Limpia();
    // An answer is queued only where a box is expected; a case that passes must do so silently.
    if (!k.pasa) op->Responde(vbOK);
    EXPECT_EQ(ValidaCuentasConc(k.lista, true, false), k.pasa) << k.nombre;
    if (!k.pasa) {
      // Stops the test here when the box is missing, because the next check reads the first box.
      ASSERT_EQ(Cajas(), 1) << k.nombre;
      EXPECT_EQ(op->Cajas()[0].texto,
                QStringLiteral("La cuenta 1.1.03.001 se encuentra en la Conciliación Nro 14 (01/12/2026 - 20/12/2026) "
                               "la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                               "completarla deberá solicitar la apertura momentanea de dicha conciliación"));
      EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al Usuario"));
    } else {
      EXPECT_EQ(Cajas(), 0) << k.nombre;
    }
  }
  // A line whose date cannot be read never passes: the error box answered Abort refuses the list.
  op->Limpia();
  op->Responde(vbAbort);
  EXPECT_FALSE(ValidaCuentasConc({Linea("1.1.03.001", "31/02/2026")}, true, false));
  // Ignore there refuses the line too, and says so: the line could lie inside the closed period. The same for a
  // failed reading of the reconciliations (their table gone).
  op->Limpia();
  op->Responde(vbIgnore);
  op->Responde(vbOK);
  EXPECT_FALSE(ValidaCuentasConc({Linea("1.1.03.001", "31/02/2026")}, true, false));
  ASSERT_EQ(Cajas(), 2);
  EXPECT_TRUE(
      op->Cajas()[1].texto.startsWith(QStringLiteral("No se pudo comprobar si la línea cae en una "
                                                     "conciliación finalizada")));
  // With the table renamed the reading fails, so the guard cannot know whether any date is closed.
  // That is why 05/01/2027, which lies outside the period, is refused as well.
  SqlNativo("empresa", "ALTER TABLE VT_CUENTAS_CONC RENAME TO VT_CUENTAS_CONC_APARTE");
  for (const char* fecha : {"05/12/2026", "05/01/2027"}) {
    SCOPED_TRACE(fecha);
    op->Limpia();
    op->Responde(vbIgnore);
    op->Responde(vbOK);
    EXPECT_FALSE(ValidaCuentasConc({Linea("1.1.03.001", fecha)}, true, false));
    EXPECT_EQ(Cajas(), 2);
  }
  // The name has to be restored before the deletion checks, which need the closed period again.
  SqlNativo("empresa", "ALTER TABLE VT_CUENTAS_CONC_APARTE RENAME TO VT_CUENTAS_CONC");
  // A delete that removes a line inside the closed period is refused in the deletion mode.
  SqlAparte(
      "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, \"DEBE-HABER\", "
      "IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) VALUES ('2026-12-05', 12, 901, '1.1.03.001', 1, 'D', "
      "10, 2026, "
      "'DB', '0001', '00000001', 'X', 'CB')");
  op->Limpia();
  op->Responde(vbOK);
  // The statement names neither account nor date, so the guard must look up the rows it would
  // remove. The first number matches the line inserted above, dated 05/12/2026; the second matches
  // no closed line and passes without a box.
  EXPECT_FALSE(ValidaCuentasConc({"DELETE FROM MV_ASIENTOS WHERE TC = 'DB' AND NUMERO = '00000001'"}, false, false));
  EXPECT_TRUE(ValidaCuentasConc({"DELETE FROM MV_ASIENTOS WHERE TC = 'DB' AND NUMERO = '00000002'"}, false, false));

  struct Pos {
    const char* texto;
    const char* nombre;
    int n;
  } pos[] = {{"a, b ,c", "B", 2}, {"a,b,c", "c", 3}, {"a,b,c", "x", 3}, {"", "x", 0}, {"CUENTA", "cuenta", 1}};
  // Positions count from 1, ignoring case and the blanks around a name: "B" in "a, b ,c" is 2. A
  // name that is not in the list gives the number of fields, so "x" in "a,b,c" gives 3 just as "c"
  // does, and an empty list gives 0.
  for (const Pos& k : pos) EXPECT_EQ(PosicionCampoLista(k.texto, k.nombre, ","), k.n) << k.texto << " " << k.nombre;
}

TEST_F(Piezas, UnaLineaCerradaReescritaComoEraPasaConCualquierSeparador) {
  // A voucher changed on a closed period may write its line back only as it was: the amount of the statement,
  // written with a point for SQL, is read with its point on any desktop (12.125 is never 12125).
  Sql("INSERT INTO VT_CUENTAS_CONC (CUENTA, FECHAD, FECHAH, IDCONCILIACION) VALUES ('1.1.03.001', '2026-12-01', "
      "'2026-12-20', 14)");
  Arranca();
  SqlAparte(
      "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, \"DEBE-HABER\", "
      "IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) VALUES ('2026-12-05', 12, 902, '1.1.03.001', 1, 'D', "
      "12.125, 2026, 'DB', '0001', '00000003', 'X', 'CB')");
  // Deletes the stored line and inserts it again with the given amount, unquoted, as a changed
  // voucher does. The guard has to pair both statements to see whether the line stays as it was.
  const auto lista = [](const char* importe) {
    return QStringList{QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC = 'DB' AND NUMERO = '00000003'"),
                       QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha,Cuenta,[DEBE-HABER],Importe,Periodo) VALUES "
                                      "('05/12/2026','1.1.03.001','D',") +
                           QLatin1String(importe) + QStringLiteral(",'2026')")};
  };
  for (const char* separador : {".", ","}) {
    SCOPED_TRACE(separador);
    FijaSeparadorDecimal(QString::fromLatin1(separador));
    op->Limpia();
    EXPECT_TRUE(ValidaCuentasConc(lista("12.125"), false, true));
    EXPECT_EQ(Cajas(), 0) << op->Textos().join(" / ").toStdString();
    // Queued after the first check, which must show no box; the single box counted below therefore
    // belongs to the second. A difference of 0.001 in the amount is enough to refuse the line.
    op->Responde(vbOK);
    EXPECT_FALSE(ValidaCuentasConc(lista("12.126"), false, true));
    EXPECT_EQ(Cajas(), 1);
  }
}

// The running balance yields a statement only in point-of-sale mode and with a total other than
// zero; the two empty lists test one condition each.
TEST_F(Piezas, SaldoDelPuntoDeVenta) {
  FrmMvPercibos& p = Arranca();
  SqlAparte("INSERT INTO MA_CUENTAS_SALDOS (CUENTA, SALDO, IDVENDEDOR) VALUES ('CL0002', 500, '   1')");
  // The blanks around the account must not reach the table: the row checked at the end is stored
  // under CL0002.
  p.Campo("CABCUENTA").SetText(" CL0002 ");
  p.Estado.TotalMediosDePago = Currency(120);
  ListaDeSentencias l;
  ModoTPV() = false;
  p.ActualizaAcumulador(l, "CB");
  EXPECT_TRUE(l.EstaVacia());
  ModoTPV() = true;
  p.Estado.TotalMediosDePago = Currency();
  p.ActualizaAcumulador(l, "CB");
  EXPECT_TRUE(l.EstaVacia());
  // Only per-seller rows: the customer's own row is created; a second receipt lowers it.
  p.Estado.TotalMediosDePago = Currency(120);
  // Each statement is run before the next is built, so the second pass finds the row the first one
  // created: the balance goes from -120 to -240.
  for (int i = 0; i < 2; ++i) {
    ListaDeSentencias una;
    p.ActualizaAcumulador(una, "CB");
    ASSERT_EQ(una.size(), 2);
    EXPECT_TRUE(una.last().isEmpty());
    ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(una.first())) << una.first().toStdString();
  }
  // The seller's row keeps its 500. The customer's own row has a blank seller and so sorts first;
  // the last text of each expected row is padding, since the query returns three columns.
  EXPECT_EQ(
      Filas("SELECT CUENTA, SALDO, IDVENDEDOR FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'CL0002' ORDER BY IDVENDEDOR"),
      (QList<Fila>{{"CL0002", "-240", "", ""}, {"CL0002", "500", "   1", ""}}));
  // The mode is global to the process, so it is put back for the tests that follow.
  ModoTPV() = false;
}

struct CasoRechazo {
  const char* nombre;
  std::function<void(Piezas&)> antes;      // before the screen starts
  std::function<void(FrmMvPercibos&)> en;  // on the filled receipt
  // The answers in the order of the boxes. Their number is also the exact number of boxes
  // expected, so an extra question fails the case.
  std::vector<int> respuestas;
  const char* mensaje;   // the first box
  bool directo = false;  // the posting called on its own: the pre-save checks would refuse the row first
};

TEST_F(Piezas, ComprobacionesQueDetienenElRecibo) {
  const CasoRechazo casos[] = {
      {"sin equivalencia contable",
       [](Piezas& t) { t.Ajuste("EQU_CB", " "); },
       nullptr,
       {vbOK},
       "No se ha informado la equivalencia del Tipo de comprobante al sistema contable"},
      {"sin tipo de registro",
       [](Piezas& t) { t.Sql("DELETE FROM MA_SUBDIARIOSCOMPROBANTES"); },
       nullptr,
       {vbOK},
       "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde configuración y vuelva a "
       "intentarlo"},
      {"sin cuenta de retención de ganancias",
       [](Piezas& t) { t.Sql("UPDATE TA_CUENTASIVA SET CFI_RETIGAN = NULL"); },
       nullptr,
       {vbOK},
       "No se ha informado la Cuenta Retención de Ganancias"},
      {"cuenta de descuentos en blanco",
       [](Piezas& t) { t.Ajuste("CuentaDesCuentosOtorgados", " "); },
       [](FrmMvPercibos& p) { p.TxtTot_Descuentos->SetText("10"); },
       {vbOK},
       "No se ha informado la cuenta para imputar los Descuentos, corrija esto desde configuración y vuelva a "
       "intentarlo"},
      {"anticipo no confirmado",
       nullptr,
       [](FrmMvPercibos& p) {
         MSFlexGrid& g = *p.MSFlexGrid2;
         // Raises one payment by 100 above the filled receipt, which makes the excess an advance
         // that must be confirmed. Answering No has to stop the save, and a second box follows.
         g.SetTextMatrix(3, 7, (*Currency::DesdeTexto(g.TextMatrix(3, 7)) + Currency(100)).ToFixed(2));
       },
       {vbNo, vbOK},
       "Se genera un anticipo por: {100}\rConfirma?"},
      {"crédito que el cliente no tiene",
       nullptr,
       [](FrmMvPercibos& p) {
         MSFlexGrid& g = *p.MSFlexGrid2;
         // Makes the last row a credit whose number, 12345678, the message shows as 1234-5678. The
         // customer has no such pending credit.
         g.SetTextMatrix(g.Rows() - 1, 0, "XYZ");
         g.SetTextMatrix(g.Rows() - 1, 5, "12345678");
         g.SetTextMatrix(g.Rows() - 1, 7, "0");
       },
       {vbOK},
       "El comprobante XYZ 1234-5678 de la fila 4 de los medios de pago no es un crédito pendiente del cliente; "
       "corríjalo y vuelva a intentarlo.",
       true},
      {"tarjeta sin cupón",
       nullptr,
       [](FrmMvPercibos& p) {
         MSFlexGrid& g = *p.MSFlexGrid2;
         g.SetTextMatrix(g.Rows() - 1, 0, "VISA");
         // Columns 9, 11 and 12 are filled and 10 is not touched, so one of the four required card
         // fields is missing.
         g.SetTextMatrix(g.Rows() - 1, 9, "1");
         g.SetTextMatrix(g.Rows() - 1, 11, "3");
         g.SetTextMatrix(g.Rows() - 1, 12, "A1");
       },
       {vbOK},
       "Los Campos N° de Socio, N° de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, completelos y vuelva "
       "a intentarlo"},
      {"cheque sin fecha",
       nullptr,
       [](FrmMvPercibos& p) { p.MSFlexGrid2->SetTextMatrix(2, 6, "31/02/2027"); },
       {vbOK},
       "Debe Informar la Fecha del Cheque",
       true},
  };
  for (const CasoRechazo& k : casos) {
    SCOPED_TRACE(k.nombre);
    // Each case gets a new company file: the changes made by `antes` are stored in it, and a blank
    // EQU_CB, for instance, would stop every later case with the first message.
    TearDown();
    QFile::remove(carpeta + QStringLiteral("/empresa.db"));
    SetUp();
    op->Limpia();
    if (k.antes) k.antes(*this);
    FrmMvPercibos& p = Arranca();
    LlenaRecibo(p);
    if (k.en) k.en(p);
    // Taken after the receipt is filled and just before the save, so a difference afterwards can
    // come only from the save.
    const QString antes = Recibos();
    // A refusal is a message to the cashier and not a failure, so the error table must not grow.
    const QString errores = Valor("SELECT COUNT(*) FROM AUX_ERR");
    for (int r : k.respuestas) op->Responde(r);
    if (k.directo) {
      // Sets by hand the state the posting expects when it is not reached through the save button,
      // and clears it again after the call.
      p.Estado.Grabando = true;
      p.Estado.EsNuevo = true;  // as the letter check of the pre-save checks leaves it
      p.ActualizarDatos();
      p.Estado.Grabando = false;
    } else {
      p.UtilVek1_click("GRABAR");
    }
    ASSERT_GE(Cajas(), 1);
    // An amount in a message reads as the screen's amounts, with the separators in force.
    EXPECT_EQ(op->Cajas()[0].texto,
              QString::fromUtf8(k.mensaje).replace(QStringLiteral("{100}"), FmtMonedaCur(Currency(100), -1, true)));
    EXPECT_EQ(Cajas(), int(k.respuestas.size())) << op->Textos().join(" / ").toStdString();
    // The refusal must leave the abort flag set, the customer still on the screen, and no rows
    // added.
    EXPECT_TRUE(p.Estado.Abortar);
    EXPECT_EQ(Recibos(), antes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ERR"), errores);
    EXPECT_EQ(p.Campo("CABCUENTA").Text(), "CL0001");
    // The book's counter still gives 53: a refused receipt must not use up a number.
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "53");
  }
}

}  // namespace
