// The receipt print data on a real company database: saved receipts written as the posting writes them,
// the builder run on the session's main connection, the workstation's rows and the formulas read back.
#include "printing/receipt/auxiliarrecibo.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "printing/baseimpresion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

using namespace DatosPrueba;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }
template <class V>
void PrintTo(const QMap<QString, V>& m, std::ostream* os) {
  for (auto it = m.cbegin(); it != m.cend(); ++it)
    *os << it.key().toStdString() << "=\"" << it.value().toStdString() << "\" ";
}

namespace {

using Fila = QMap<QString, QString>;  // column -> text; NULL columns left out

class AuxiliarRecibo : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    Carga(cn());
  }
  bool Arma(const ReciboPrueba& r, QStringList& formulas, int copias = 1, int items = -1,
            const QString& cuenta = QString()) {
    return GeneraAuxiliarRecibo_PagoPercibo(r.Tc(), r.Sucursal(), r.Numero(), r.Letra(), cuenta, formulas, copias,
                                            items);
  }
  // The rows of a workstation in insertion order.
  QList<Fila> Filas(const QString& puesto = QStringLiteral("CAJA1|ANA"), const QString& tipo = QStringLiteral("1")) {
    Recordset rs;
    EXPECT_TRUE(cn().EjecutaConParametros("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = ? ORDER BY ID",
                                          {Variant(puesto), Variant(tipo)}, nullptr, &rs));
    QList<Fila> filas;
    for (; rs.IsOpen() && !rs.EOF_(); rs.MoveNext()) {
      Fila f;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString n = rs.Fields(i).Name().toUpper();
        if (n == "ID" || rs.Fields(i).Value().IsNull()) continue;
        f[n] = rs.Fields(i).Value().ToString();
      }
      filas << f;
    }
    return filas;
  }
  long Cuenta(const QString& donde, const QList<Variant>& p = {}) {
    Recordset rs;
    EXPECT_TRUE(cn().EjecutaConParametros("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE " + donde, p, nullptr, &rs));
    return rs.Fields(0).Value().ToLong();
  }
};

// The columns of a row other than its head.
Fila Columnas(Fila f) {
  for (const char* c : {"USUARIO", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO"}) f.remove(c);
  return f;
}

TEST_F(AuxiliarRecibo, EfectivoContraDosFacturasFilasYFormulas) {
  ReciboPrueba r(QStringLiteral("00000045"));
  r.AplicaFactura(1, ImporteFactura(1)).AplicaFactura(2, Currency(500)).Paga({Caja, Currency(1510)});
  r.Graba(cn());
  QStringList formulas{QStringLiteral("previo"), "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"};
  EXPECT_TRUE(Arma(r, formulas));

  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0]["USUARIO"], Puesto);
  EXPECT_EQ(filas[0]["TC"], "CB");
  EXPECT_EQ(filas[0]["IDCOMPROBANTE"], "000100000045X");
  EXPECT_EQ(filas[0]["IDCOMPLEMENTO"], "0");
  // Two applications and two journal lines: the applications drive, the customer's line is passed over.
  EXPECT_EQ(Columnas(filas[0]), (Fila{{"COLUMNA1", "02/12/2026"},
                                      {"COLUMNA2", "FC-000100000101A"},
                                      {"COLUMNA9", "1010,00"},
                                      {"COLUMNA3", "1010,00"},
                                      {"COLUMNA11", "0,00"},
                                      {"COLUMNA4", "Efectivo"},
                                      {"COLUMNA8", "1510,00"},
                                      {"COLUMNA10", "   1"},
                                      {"COLUMNA12", "1"}}));
  EXPECT_EQ(Columnas(filas[1]), (Fila{{"COLUMNA1", "03/12/2026"},
                                      {"COLUMNA2", "FC-000100000102A"},
                                      {"COLUMNA9", "1020,00"},
                                      {"COLUMNA3", "500,00"},
                                      {"COLUMNA11", "520,00"}}));
  EXPECT_EQ(
      formulas,
      (QStringList{"previo", "Prm_ImporteCpte = '2.030,00'", "Prm_ImporteAplicado = '1510.00'",
                   "Prm_ImporteSaldo = '520,00'", "Prm_ImporteEnLetras = 'Mil Quinientos Diez Pesos Con 00/100'",
                   "Prm_ImporteMP = '1.510,00'", "Prm_RetGanancias = '0,00'", "Prm_RetIVA = '0,00'",
                   "Prm_RetIBrtos = '0,00'", "Prm_RetSUSS = '0,00'", "Prm_DescuentosOtorgados = '0,00'",
                   "Prm_Concepto = 'Cobranza de facturas'", "TOTAL =  '0,00'", "Prm_CreditosAplicados = '0,00'"}));
}

TEST_F(AuxiliarRecibo, CadaMedioDePagoLlenaSusColumnas) {
  GrabaDfg(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("si"));
  QList<LineaPago> medios = MediosDePago();
  // The cheque number in lower case and the drawer's tax number confirmed; a bank code no bank row has.
  medios[0].numero = "a-00012345", medios[0].observaciones = " 30-71234567/9 ", medios[0].chPropio = Variant(false);
  medios[2].banco = "  99", medios[2].numero = "TRF-1";
  medios[3].cupon = "cp123";
  LineaPago deposito{Deposito, Currency(100)};
  deposito.moneda = "   2", deposito.cotizacion = Currency(3);
  ReciboPrueba r(QStringLiteral("00000046"));
  r.AplicaFactura(1, Currency(1500));
  for (const LineaPago& l : medios) r.Paga(l);
  r.Paga(deposito);
  r.Graba(cn());
  QStringList formulas;
  ASSERT_TRUE(Arma(r, formulas));

  const QList<Fila> filas = Filas();
  // One application, seven journal lines: the journal drives; the customer's line makes the seventh row empty.
  ASSERT_EQ(filas.size(), 7);
  EXPECT_EQ(filas[0]["COLUMNA2"], "FC-000100000101A");
  const QList<Fila> pagos = {
      {{"COLUMNA4", "Cheques de terceros"},
       {"COLUMNA5", "A-00012345 (30712345679)"},
       {"COLUMNA6", "   7-Banco de Galicia"},
       {"COLUMNA7", "20/01/2027"},
       {"COLUMNA8", "300,00"},
       {"COLUMNA10", "   1"}},
      {{"COLUMNA4", "Banco Nación Cta. Cte.(Propio)"},
       {"COLUMNA5", "778899"},
       {"COLUMNA6", "  11-Banco de la Nación Argentina"},
       {"COLUMNA7", "15/01/2027"},
       {"COLUMNA8", "200,00"},
       {"COLUMNA10", "   1"}},
      // A bank code no bank row has: the code and the dash.
      {{"COLUMNA4", "Transferencia bancaria"},
       {"COLUMNA5", "TRF-1"},
       {"COLUMNA6", "  99-"},
       {"COLUMNA7", ""},
       {"COLUMNA8", "150,00"},
       {"COLUMNA10", "   1"}},
      {{"COLUMNA4", "Tarjeta Visa(Propio)"},
       {"COLUMNA5", "CP123"},
       {"COLUMNA6", "Socio: 4500-11"},
       {"COLUMNA7", " Nº Cuotas 3"},
       {"COLUMNA8", "250,00"},
       {"COLUMNA10", "   1"}},
      {{"COLUMNA4", "Dólares"},
       {"COLUMNA6", "Cotiz: 10 Cant: 50"},
       {"COLUMNA8", "500,00"},
       {"COLUMNA10", "   2"},
       {"COLUMNA12", "10"},
       {"COLUMNA13", "50"}},
      // The quantity keeps all its digits.
      {{"COLUMNA4", "Depósito en cuenta"},
       {"COLUMNA6", "Cotiz: 3 Cant: 33,3333333333333"},
       {"COLUMNA8", "100,00"},
       {"COLUMNA10", "   2"},
       {"COLUMNA12", "3"},
       {"COLUMNA13", "33,3333333333333"}},
  };
  for (int i = 0; i < pagos.size(); ++i) {
    Fila f = Columnas(filas[i]);
    for (const char* c : {"COLUMNA1", "COLUMNA2", "COLUMNA3", "COLUMNA9", "COLUMNA11"}) f.remove(c);
    EXPECT_EQ(f, pagos[i]) << "fila " << i + 1;
  }
  EXPECT_EQ(Columnas(filas[6]), Fila{});
  EXPECT_TRUE(formulas.contains("Prm_ImporteMP = '1.500,00'"));
  EXPECT_TRUE(formulas.contains("Prm_ImporteEnLetras = 'Mil Quinientos Pesos Con 00/100'"));
}

TEST_F(AuxiliarRecibo, RetencionesYDescuentoVanASusTotalesSinColumnasDePago) {
  ReciboPrueba r(QStringLiteral("00000047"));
  r.AplicaFactura(1, ImporteFactura(1));
  r.Paga({RetIVA, Currency(50)}).Paga({RetIB, Currency(30)}).Paga({RetGan, Currency(20)});
  r.Paga({RetSUSS, Currency(10)}).Paga({RetOtra, Currency(5)}).Paga({Descuento, Currency(15)});
  r.Paga({Caja, Currency(880)});
  // The withholdings of the journal lines win over the header's; the discount is the header's, which the posting
  // writes whole.
  r.Cabecera(Currency(99), Currency(99), Currency(99), Currency(99), Currency(15));
  r.Graba(cn());
  QStringList formulas;
  ASSERT_TRUE(Arma(r, formulas));
  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 8);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(filas[i].contains("COLUMNA4")) << "fila " << i + 1;
  EXPECT_EQ(filas[6]["COLUMNA4"], "Efectivo");
  ASSERT_EQ(formulas.size(), 14);
  EXPECT_EQ(formulas[5], "Prm_ImporteMP = '880,00'");
  EXPECT_EQ(formulas[6], "Prm_RetGanancias = '20,00'");
  EXPECT_EQ(formulas[7], "Prm_RetIVA = '55,00'");  // other withholdings go with IVA
  EXPECT_EQ(formulas[8], "Prm_RetIBrtos = '30,00'");
  EXPECT_EQ(formulas[9], "Prm_RetSUSS = '10,00'");
  EXPECT_EQ(formulas[10], "Prm_DescuentosOtorgados = '15,00'");
  EXPECT_EQ(formulas[12], "TOTAL =  '0,00'");  // 880 + 130 withheld and discounted = 1010 applied
}

TEST_F(AuxiliarRecibo, SinLineasDeAsientoLosTotalesVienenDeLaCabecera) {
  ReciboPrueba r(QStringLiteral("00000048"));
  r.AplicaFactura(1, Currency(100)).Cabecera(Currency(1), Currency(2), Currency(3), Currency(4), Currency(5));
  r.Graba(cn());
  QStringList formulas;
  ASSERT_TRUE(Arma(r, formulas));
  EXPECT_EQ(formulas.mid(6, 5),
            (QStringList{"Prm_RetGanancias = '1,00'", "Prm_RetIVA = '2,00'", "Prm_RetIBrtos = '3,00'",
                         "Prm_RetSUSS = '4,00'", "Prm_DescuentosOtorgados = '5,00'"}));
  // Applied more than collected.
  EXPECT_EQ(formulas[12], "TOTAL =  '-85,00'");
}

TEST_F(AuxiliarRecibo, CreditoAplicadoPorElReciboEsUnValorMasYNoSeRepiteElPropio) {
  SqlPrueba(cn(),
            "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE) "
            "VALUES ('2026-12-10', 'NC', '000200000009A', 0, ?, 300)",
            {Cliente});
  ReciboPrueba r(QStringLiteral("00000049"));
  r.AplicaFactura(1, Currency(710)).AplicaCredito("NC", "000200000009A", "FC", Factura(1), Currency(300));
  r.Paga({Caja, Currency(710)});
  r.Graba(cn());
  QStringList formulas;
  ASSERT_TRUE(Arma(r, formulas));
  const QList<Fila> filas = Filas();
  // The invoice once (both applications summed), a row for the customer's line, then the credit note.
  ASSERT_EQ(filas.size(), 3);
  EXPECT_EQ(filas[0]["COLUMNA3"], "1010,00");
  EXPECT_EQ(filas[0]["COLUMNA4"], "Efectivo");
  EXPECT_EQ(Columnas(filas[1]), Fila{});
  // The credit note's number under "Número"; no bank.
  EXPECT_EQ(Columnas(filas[2]),
            (Fila{{"COLUMNA4", "NC"}, {"COLUMNA5", "0002-00000009A"}, {"COLUMNA8", "300,00"}, {"COLUMNA10", "   1"}}));
  // The money received, in figures and words, is the cash alone; the credit note is a credit applied.
  EXPECT_EQ(formulas[4], "Prm_ImporteEnLetras = 'Setecientos Diez Pesos Con 00/100'");
  EXPECT_EQ(formulas[5], "Prm_ImporteMP = '710,00'");
  EXPECT_EQ(formulas[13], "Prm_CreditosAplicados = '300,00'");
  EXPECT_EQ(formulas[12], "TOTAL =  '0,00'");  // 710 + 300 credited = 1010 applied
}

// The figures a receipt prints add up: money + withholdings + discount + credits - documents paid = what stays
// on account, which is the receipt's own balance (its amount less what it applied itself); the amount in words
// is the money's rounded figure.
TEST_F(AuxiliarRecibo, LosTotalesSumanYCoincidenConElComprobante) {
  SqlPrueba(cn(),
            "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE) "
            "VALUES ('2026-12-10', 'NC', '000200000009A', 0, ?, 300)",
            {Cliente});
  struct Caso {
    const char* nombre;
    ReciboPrueba recibo;
    const char* dinero;
    const char* letras;
    const char* aCuenta;
  };
  const auto recibo = [](const char* n) { return ReciboPrueba(QString::fromLatin1(n)); };
  // The discount split by the posting into the discount account and its VAT: the header holds it whole.
  ReciboPrueba conIva = recibo("00000032");
  conIva.AplicaFactura(1, ImporteFactura(1)).Paga({Descuento, Currency::DesdeCrudo(124000)});
  conIva.Paga({QStringLiteral("2.1.3.01"), Currency::DesdeCrudo(26000)}).Paga({Caja, Currency(995)});
  conIva.Cabecera(Currency(), Currency(), Currency(), Currency(), Currency(15));
  Caso casos[] = {
      {"una retención y un anticipo",
       recibo("00000030")
           .AplicaFactura(1, ImporteFactura(1))
           .AplicaFactura(2, Currency(1000))
           .Paga({Caja, Currency(2100)})
           .Paga({RetIVA, Currency(50)}),
       "2.100,00", "Dos Mil Cien Pesos Con 00/100", "140,00"},
      {"una nota de crédito",
       recibo("00000031")
           .AplicaFactura(1, Currency(710))
           .AplicaCredito("NC", "000200000009A", "FC", Factura(1), Currency(300))
           .Paga({Caja, Currency(710)})
           .Paga({Valores, Currency(5)}),
       "715,00", "Setecientos Quince Pesos Con 00/100", "5,00"},
      {"un descuento con su IVA", conIva, "995,00", "Novecientos Noventa Y Cinco Pesos Con 00/100", "0,00"},
      {"medio centavo", recibo("00000033").AplicaFactura(1, Currency(10)).Paga({Caja, Currency::DesdeCrudo(123451)}),
       "12,35", "Doce Pesos Con 35/100", "2,35"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.recibo.Graba(cn());
    QStringList f;
    ASSERT_TRUE(Arma(c.recibo, f));
    ASSERT_EQ(f.size(), 14);
    const auto valor = [&](int i) { return f[i].section(QLatin1Char('\''), 1, 1); };
    EXPECT_EQ(valor(5), QString::fromUtf8(c.dinero));
    EXPECT_EQ(valor(4), QString::fromUtf8(c.letras));
    EXPECT_EQ(valor(12), QString::fromUtf8(c.aCuenta));
    // The printed figures, read back as the customer reads them, add up to what stays on account.
    const auto monto = [&](int i) { return TextoAMonedaEstacion(valor(i)); };
    const Currency suma = monto(5) + monto(6) + monto(7) + monto(8) + monto(9) + monto(10) + monto(13) -
                          Currency::DesdeDouble(valor(2).toDouble());
    EXPECT_EQ(suma, monto(12)) << f.join(" | ").toStdString();
    // What stays on account is the receipt's own balance.
    Recordset rs;
    ASSERT_TRUE(cn().EjecutaConParametros(
        "SELECT (SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CB' AND IDCOMPROBANTE = ?) - (SELECT IFNULL(SUM(IMPORTE), "
        "0) FROM MV_APLICACION WHERE TC = 'CB' AND SUCURSAL || NUMERO || LETRA = ?)",
        {c.recibo.Clave(), c.recibo.Clave()}, nullptr, &rs));
    EXPECT_EQ(RedondeoDeFmtMoneda(rs.Fields(0).Value().ToCurrency(), 2), monto(12));
  }
}

TEST_F(AuxiliarRecibo, RellenoYCopiasSoloDeLasFilasDelPuesto) {
  ReciboPrueba r(QStringLiteral("00000050"));
  r.AplicaFactura(1, Currency(400)).AplicaFactura(2, Currency(600)).Paga({Caja, Currency(1000)});
  r.Graba(cn());
  // Another workstation printing the same receipt right now.
  SqlPrueba(cn(),
            "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) "
            "VALUES ('CAJA2|LUIS', 'CB', '000100000050X', 0, '1', 'ajena')");
  QStringList formulas;
  ASSERT_TRUE(Arma(r, formulas, 3, 7));
  const QList<Fila> copia1 = Filas();
  ASSERT_EQ(copia1.size(), 7);
  for (int i = 2; i < 7; ++i) EXPECT_EQ(Columnas(copia1[i]), (Fila{{"COLUMNA4", "  "}})) << i;
  for (const QString& tipo : {QStringLiteral("2"), QStringLiteral("3")}) {
    QList<Fila> copia = Filas(Puesto, tipo);
    ASSERT_EQ(copia.size(), 7) << tipo.toStdString();
    for (int i = 0; i < 7; ++i) {
      copia[i]["TIPO"] = "1";
      EXPECT_EQ(copia[i], copia1[i]) << "copia " << tipo.toStdString() << " fila " << i;
    }
  }
  EXPECT_EQ(Cuenta("USUARIO = 'CAJA2|LUIS'"), 1);
  // A long page is filled too, whatever the number of rows.
  ASSERT_TRUE(Arma(r, formulas, 1, 450));
  EXPECT_EQ(Cuenta("USUARIO = ?", {Puesto}), 450);
  // A receipt that already fills the page gets no filler rows; -1 and 0 mean none.
  for (int items : {2, -1, 0}) {
    ASSERT_TRUE(Arma(r, formulas, 1, items));
    EXPECT_EQ(Cuenta("USUARIO = ?", {Puesto}), 2) << items;
  }
}

TEST_F(AuxiliarRecibo, UnReciboVacioBorraLoAnteriorDelPuestoYNoTocaLasFormulas) {
  SqlPrueba(cn(),
            "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES (?, 'FC', '000100000777A', 'IN'), "
            "('CAJA2|LUIS', 'FC', '000100000777A', 'IN')",
            {Puesto});
  ReciboPrueba r(QStringLiteral("00000051"));
  r.Graba(cn());
  QStringList formulas{"uno"};
  EXPECT_TRUE(Arma(r, formulas));
  EXPECT_EQ(formulas, QStringList{"uno"});
  EXPECT_EQ(Cuenta("USUARIO = ?", {Puesto}), 0);
  EXPECT_EQ(Cuenta("USUARIO = 'CAJA2|LUIS'"), 1);
}

// Which application and which journal line share each row.
struct CasoPareo {
  const char* nombre;
  int aplicaciones;
  QList<bool> lineasDePago;      // false: a line of no payment kind, passed over
  QList<QPair<int, int>> filas;  // (application, line) per row, 0 = none
};

TEST_F(AuxiliarRecibo, PareoDeAplicacionesYLineas) {
  const CasoPareo casos[] = {
      {"tres y cinco, la primera salteada", 3, {false, true, true, true, true}, {{1, 2}, {2, 3}, {3, 4}, {0, 5}}},
      {"cuatro y tres, la primera salteada", 4, {false, true, true}, {{1, 2}, {2, 3}, {3, 0}, {4, 0}}},
      {"tres y tres, la última salteada", 3, {true, true, false}, {{1, 1}, {2, 2}, {3, 0}}},
      {"dos y cuatro, la cuarta salteada", 2, {true, true, true, false}, {{1, 1}, {2, 2}, {0, 3}, {0, 0}}},
      // Every application is laid out even when passed-over lines run the journal out first.
      {"tres y cuatro, primera y tercera salteadas", 3, {false, true, false, true}, {{1, 2}, {2, 4}, {3, 0}}},
  };
  int numero = 60;
  for (const CasoPareo& c : casos) {
    SCOPED_TRACE(c.nombre);
    ReciboPrueba r(QStringLiteral("000000%1").arg(numero++));
    for (int a = 1; a <= c.aplicaciones; ++a) r.Aplica("FC", Factura(a), Currency(a));
    QList<LineaPago> lineas;
    for (int l = 0; l < c.lineasDePago.size(); ++l) {
      // Lines are told apart by their amount: 100, 200, ...
      LineaPago p{c.lineasDePago[l] ? Caja : Cliente, Currency(100 * (l + 1))};
      r.Paga(p);
    }
    r.Graba(cn());
    // The fixture closes the entry with the customer's line: remove it so the journal is exactly the case's.
    SqlPrueba(cn(), "DELETE FROM MV_ASIENTOS WHERE NUMERO = ? AND SECUENCIA = ?",
              {r.Numero(), int(c.lineasDePago.size()) + 1});
    QStringList f;
    ASSERT_TRUE(Arma(r, f));
    const QList<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), c.filas.size());
    for (int i = 0; i < filas.size(); ++i) {
      const auto [a, l] = c.filas[i];
      EXPECT_EQ(filas[i].value("COLUMNA3"), a ? QStringLiteral("%1,00").arg(a) : QString()) << "fila " << i + 1;
      EXPECT_EQ(filas[i].value("COLUMNA8"), l ? QStringLiteral("%1,00").arg(100 * l) : QString()) << "fila " << i + 1;
    }
  }
}

TEST_F(AuxiliarRecibo, SignoDeLasLineasSegunTipoYLado) {
  struct Caso {
    const char* tc;
    const char* lado;
    bool manejanAsientos;
    const char* columna8;
  } casos[] = {
      {"CB", "H", true, "-100,00"},    {"CB", "h", true, "-100,00"}, {"CBCT", "H", true, "100,00"},
      {"PG", "D", false, "-100,00"},   {"PG", "D", true, "100,00"},  {"CB", "D", false, "100,00"},
      {"CBFP", "H", false, "-100,00"},
  };
  int numero = 80;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tc) + " " + c.lado);
    ReciboPrueba r(QStringLiteral("000000%1").arg(numero++), c.tc);
    LineaPago l{Caja, Currency(100)};
    l.debeHaber = c.lado;
    r.Paga(l);
    // Applications drive when there are at least as many as journal lines (two, with the customer's).
    if (!c.manejanAsientos) r.AplicaFactura(1, Currency(1)).AplicaFactura(2, Currency(1));
    r.Graba(cn());
    QStringList f;
    ASSERT_TRUE(Arma(r, f));
    const QList<Fila> filas = Filas();
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_EQ(filas[0].value("COLUMNA8"), c.columna8);
    EXPECT_EQ(filas[0].contains("COLUMNA13"), c.manejanAsientos);
    // The total of payment means follows the printed sign.
    const QString mp = QString(c.columna8).startsWith('-') ? "Prm_ImporteMP = '-100,00'" : "Prm_ImporteMP = '100,00'";
    EXPECT_TRUE(f.contains(mp)) << f.join(" | ").toStdString();
  }
}

TEST_F(AuxiliarRecibo, LaCuentaDadaRestringeLasBusquedasYApartaSuPropiaLinea) {
  ReciboPrueba r(QStringLiteral("00000090"));
  r.AplicaFactura(1, Currency(1010)).Paga({Caja, Currency(1010)});
  r.Graba(cn());
  QStringList f;
  // An account with a quote: the statements still run, and nothing of another account is found.
  ASSERT_TRUE(Arma(r, f, 1, -1, QStringLiteral("O'Brien")));
  QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0]["COLUMNA11"], "0");
  EXPECT_FALSE(filas[0].contains("COLUMNA9"));
  // The customer's own account: lookups find its rows; the cash line is not the customer's, so it prints.
  ASSERT_TRUE(Arma(r, f, 1, -1, Cliente));
  filas = Filas();
  EXPECT_EQ(filas[0]["COLUMNA9"], "1010,00");
  EXPECT_EQ(filas[0]["COLUMNA4"], "Efectivo");
  // The cash account given as the account: its own cash line is left out of the payment lines.
  ASSERT_TRUE(Arma(r, f, 1, -1, Caja));
  filas = Filas();
  EXPECT_FALSE(filas[0].contains("COLUMNA4"));
}

TEST_F(AuxiliarRecibo, DatosNulosNoDetienenLaImpresion) {
  ReciboPrueba r(QStringLiteral("00000091"));
  LineaPago sinCotizacion{Dolares, Currency(500)};
  sinCotizacion.moneda = "   2", sinCotizacion.cotizacion = Currency(0);
  r.AplicaFactura(1, Currency(500)).Paga(sinCotizacion).Paga({Caja, Currency(10)});
  r.Graba(cn());
  SqlPrueba(cn(), "UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE CUENTA = ?", {Caja});
  QStringList f;
  EXPECT_TRUE(Arma(r, f));  // no error box: the scripted operator fails the test on any box
  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 3);
  EXPECT_EQ(filas[0]["COLUMNA8"], "500,00");
  EXPECT_FALSE(filas[0].contains("COLUMNA6"));
  EXPECT_FALSE(filas[0].contains("COLUMNA13"));
  EXPECT_EQ(filas[1]["COLUMNA8"], "0,00");
}

TEST_F(AuxiliarRecibo, UnErrorDeLaBaseSeAnotaYElArmadoAvisaQuePuedeEstarIncompleto) {
  ReciboPrueba r(QStringLiteral("00000092"));
  r.AplicaFactura(1, Currency(100)).Paga({Caja, Currency(100)});
  r.Graba(cn());
  SqlPrueba(cn(), "DROP VIEW VE_SALDOAPLICACION");
  QStringList f;
  EXPECT_FALSE(Arma(r, f));
  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 2);
  EXPECT_FALSE(filas[0].contains("COLUMNA11"));
  EXPECT_EQ(filas[0]["COLUMNA4"], "Efectivo");
  QFile registro(RutaQzErr());
  ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains("GeneraAuxiliarRecibo_PagoPercibo"));
}

}  // namespace
