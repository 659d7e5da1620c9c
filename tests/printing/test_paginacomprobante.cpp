// What a customer, an accountant and the tax agency read on a reprinted invoice, credit or debit note: every
// amount in the voucher's currency, a footer whose figures add up to the total, figures and words that say the
// same amount, what an Argentine voucher must show, and the longest values of every field whole on the page.
#include "reimpresion_prueba.h"

#include "platform/report/composicion.h"
#include "session/formato.h"

#include <QRegularExpression>

namespace {

struct Linea {
  const char* articulo;
  const char* neto;  // the line's net total, as SQL writes it
  const char* alicuota;
  const char* impuestos = "0";
};

class PaginaComprobante : public Reimpresion {
protected:
  // A sales voucher with its lines (net, at their VAT rate) and, when given, the perceptions of its entry.
  void Comprobante(const char* tc, const QString& clave, const char* moneda, const char* importe, QList<Linea> lineas,
                   const char* percepcionIva = nullptr, const char* percepcionIb = nullptr,
                   const char* documento = "  80") {
    Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, DOMICILIO, "
                       "LOCALIDAD, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IMPORTE, SUCURSAL, NUMERO, LETRA, "
                       "UNEGOCIO, MONEDA) VALUES ('%1', '%2', 0, '2024-11-30', '1.1.3.001', 'Ferretería El Tornillo "
                       "S.A.', 'Av. San Martín 55', 'Rosario', '%5', '30-70000000-7', '1', %3, '%6', '%7', '%8', "
                       "'1', '%4')")
            .arg(QLatin1String(tc), clave, QLatin1String(importe), QLatin1String(moneda), QLatin1String(documento),
                 clave.left(4), clave.mid(4, 8), clave.mid(12, 1)));
    for (const Linea& l : lineas)
      Sql(QStringLiteral(
              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
              "IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA, IMPUESTOS) VALUES ('%1', '%2', 0, "
              "'%3', 'Artículo %3', 'UN', 1, %4, %4, %4, %5, %6)")
              .arg(QLatin1String(tc), clave, QLatin1String(l.articulo), QLatin1String(l.neto),
                   QLatin1String(l.alicuota), QLatin1String(l.impuestos)));
    if (percepcionIva || percepcionIb)
      Sql(QStringLiteral(
              "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, IMPORTE, "
              "\"DEBE-HABER\", PERIODO, TC, SUCURSAL, NUMERO, LETRA, LIVA_RET_PERC, LIVA_RET_IBTOS) VALUES "
              "('2024-11-30', 11, %1, '1.1.3.001', 1, %2, 'D', 2024, '%3', '%4', '%5', '%6', %7, %8)")
              .arg(++asientos_)
              .arg(QLatin1String(importe), QLatin1String(tc), clave.left(4), clave.mid(4, 8), clave.mid(12, 1),
                   QLatin1String(percepcionIva ? percepcionIva : "NULL"),
                   QLatin1String(percepcionIb ? percepcionIb : "NULL")));
  }
  int asientos_ = 100;
};

Currency Importe(const QString& texto) { return Currency::DesdeTexto(texto).value_or(Currency(-999999)); }

// The figures of the footer (each concept with its symbol and amount) and the total.
struct Pie {
  QList<std::pair<QString, Currency>> lineas;
  QStringList simbolos;
  Currency total;
  bool hayTotal = false;
};
Pie LeePie(const QString& texto) {
  Pie p;
  static const QRegularExpression concepto(QStringLiteral(
      R"((Importe neto gravado|Importe no gravado / exento|IVA [0-9.,]+ %|Otros tributos|Percepción de [A-Za-zé ]+?|Subtotal):\s+(US\$|\$) (-?[0-9.,]+))"));
  for (auto it = concepto.globalMatch(texto); it.hasNext();) {
    const auto m = it.next();
    p.lineas << std::pair{m.captured(1), Importe(m.captured(3))};
    p.simbolos << m.captured(2);
  }
  const auto t = QRegularExpression(QStringLiteral(R"(TOTAL\s+(US\$|\$) (-?[0-9.,]+))")).match(texto);
  if (t.hasMatch()) {
    p.hayTotal = true;
    p.simbolos << t.captured(1);
    p.total = Importe(t.captured(2));
  }
  return p;
}

// Every figure of the voucher in its currency: the footer's, its total, the consumer's legend, with the rate of the
// voucher's day.
TEST_F(PaginaComprobante, CadaImporteEnLaMonedaDelComprobante) {
  Comprobante("FC", QStringLiteral("000100000202A"), "2", "12100", {{"U1", "10000", "21"}});
  const QString a = Reimprime(QStringLiteral("FC"), QStringLiteral("000100000202A"), QStringLiteral("dolares_a"));
  Contiene(a, {"Importe neto gravado:", "US$ 10.000,00", "IVA 21 %:", "US$ 2.100,00", "TOTAL", "US$ 12.100,00",
               "Moneda: Dolares (US$) - Cotización: $ 1.015,25", "Son: Doce Mil Cien Dolares"});
  EXPECT_FALSE(a.contains(QRegularExpression(QStringLiteral(R"((^|[^U])\$ 1[02][.,]))")))) << a.toStdString();
  // The same voucher in pesos: the local symbol, no currency legend.
  Comprobante("FC", QStringLiteral("000100000203A"), "1", "12100", {{"U1", "10000", "21"}});
  const QString p = Reimprime(QStringLiteral("FC"), QStringLiteral("000100000203A"), QStringLiteral("pesos_a"));
  Contiene(p, {"$ 10.000,00", "$ 2.100,00", "$ 12.100,00", "Son: Doce Mil Cien Pesos"});
  EXPECT_FALSE(p.contains(QStringLiteral("US$"))) << p.toStdString();
  EXPECT_FALSE(p.contains(QStringLiteral("Moneda:"))) << p.toStdString();
  // The dollar invoice B of the demo vouchers: its total and the VAT its prices hold, in dollars.
  const QString b = Reimprime(QStringLiteral("FC"), FacturaB, QStringLiteral("dolares_b"));
  Contiene(b, {"US$ 242,00", "IVA contenido: US$ 42,00", "Cotización: $ 1.015,25"});
}

// Letter A shows net, VAT by rate, untaxed, other taxes and perceptions; letter B keeps its lines with VAT and tells
// only what is added to them. Either way the footer's figures add up to the total printed under them.
TEST_F(PaginaComprobante, LasCifrasDelPieSumanElTotal) {
  const struct {
    const char *tc, *clave, *moneda, *importe;
    QList<Linea> lineas;
    const char *percIva, *percIb;
    QStringList conceptos;  // the footer's concepts, in order
  } casos[] = {
      {"FC",
       "000100000201A",
       "1",
       "242000",
       {{"A1", "120000", "21"}, {"A2", "80000", "21"}},
       nullptr,
       nullptr,
       {"Importe neto gravado", "IVA 21 %"}},
      // Two rates, an untaxed line, another tax and a perception, in dollars.
      {"FC",
       "000100000202A",
       "2",
       "8980",
       {{"B1", "5000", "21", "150"}, {"B2", "2000", "10.5"}, {"B3", "500", "0"}},
       nullptr,
       "70",
       {"Importe neto gravado", "Importe no gravado / exento", "IVA 21 %", "IVA 10,5 %", "Otros tributos",
        "Percepción de Ingresos Brutos"}},
      {"NC",
       "000100000205A",
       "1",
       "127",
       {{"C1", "100", "27"}},
       nullptr,
       nullptr,
       {"Importe neto gravado", "IVA 27 %"}},
      // Letter B: VAT inside the lines, nothing to add.
      {"FC", "000100000203B", "1", "1210", {{"D1", "1000", "21"}}, nullptr, nullptr, {}},
      // Letter B in dollars with a VAT perception added to its lines.
      {"FC", "000100000204B", "2", "124", {{"E1", "100", "21"}}, "3", nullptr, {"Subtotal", "Percepción de IVA"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.clave);
    Comprobante(c.tc, QString::fromLatin1(c.clave), c.moneda, c.importe, c.lineas, c.percIva, c.percIb);
    const QString t = Reimprime(QString::fromLatin1(c.tc), QString::fromLatin1(c.clave), QString::fromLatin1(c.clave));
    const Pie pie = LeePie(t);
    ASSERT_TRUE(pie.hayTotal) << t.toStdString();
    QStringList conceptos;
    Currency suma;
    for (const auto& [concepto, importe] : pie.lineas) conceptos << concepto, suma += importe;
    EXPECT_EQ(conceptos, c.conceptos) << t.toStdString();
    EXPECT_EQ(pie.total, Currency::DesdeTextoConPunto(QString::fromLatin1(c.importe)).value());
    if (!pie.lineas.isEmpty()) {
      EXPECT_EQ(suma, pie.total) << t.toStdString();
    }
    // One currency on the whole footer.
    EXPECT_EQ(pie.simbolos.count(QString::fromLatin1(c.moneda) == QLatin1String("2") ? u"US$"_qs : u"$"_qs),
              pie.simbolos.size())
        << t.toStdString();
  }
}

// The figure and the words of a total are the same amount, rounded once as the program's money format rounds
// (halves to the even cent), whatever decimals the workstation is configured with.
TEST_F(PaginaComprobante, LaCifraYLasPalabrasDicenElMismoImporte) {
  const struct {
    const char *importe, *moneda;
    int decimales;
    const char *cifra, *letras;
  } casos[] = {
      {"12.345", "1", 2, "$ 12,34", "Son: Doce Pesos Con 34/100"},
      {"12.355", "1", 2, "$ 12,36", "Son: Doce Pesos Con 36/100"},
      {"12.345", "1", 3, "$ 12,34", "Son: Doce Pesos Con 34/100"},
      {"12.3455", "1", 3, "$ 12,35", "Son: Doce Pesos Con 35/100"},
      {"0.5", "1", 2, "$ 0,50", "Son: Cero Pesos Con 50/100"},
      {"1.5", "1", 2, "$ 1,50", "Son: Un Peso Con 50/100"},
      {"1", "2", 2, "US$ 1,00", "Son: Un Dolar Con 00/100"},
      {"1000000", "1", 2, "$ 1.000.000,00", "Son: Un Millón de Pesos Con 00/100"},
      {"1000000.01", "1", 2, "$ 1.000.000,01", "Son: Un Millón de Pesos Con 01/100"},
      {"1000000000", "1", 2, "$ 1.000.000.000,00", "Son: Mil Millones de Pesos Con 00/100"},
      {"1200000", "1", 2, "$ 1.200.000,00", "Son: Un Millón Doscientos Mil Pesos Con 00/100"},
  };
  int n = 300;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.importe + std::string(" a ") + std::to_string(c.decimales) + " decimales");
    Sesion().CantidadDecimalesSesion = c.decimales;
    const QString clave = QStringLiteral("0001%1B").arg(++n, 8, 10, QLatin1Char('0'));
    Comprobante("FC", clave, c.moneda, c.importe, {});
    const QString t = Reimprime(QStringLiteral("FC"), clave, clave);
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral(R"(TOTAL\s+)") +
                                              QRegularExpression::escape(QString::fromUtf8(c.cifra)) +
                                              QStringLiteral("(\\s|$)"))))
        << t.toStdString();
    Contiene(t, {c.letras});
  }
}

// A line of three decimals prints them, grouped: rounded once, by the print data, never again by the page.
TEST_F(PaginaComprobante, UnaLineaDeTresDecimalesSeImprimeConLosTres) {
  Sesion().CantidadDecimalesSesion = 3;
  Comprobante("FC", QStringLiteral("000100000210A"), "1", "1493.826", {{"T1", "1234.5675", "21"}});
  const QString t = Reimprime(QStringLiteral("FC"), QStringLiteral("000100000210A"), QStringLiteral("tres"));
  Contiene(t, {"1.234,568", "$ 1.234,57", "$ 259,26", "$ 1.493,83",
               "Son: Mil Cuatrocientos Noventa Y Tres Pesos Con "
               "83/100"});
}

// The buyer's VAT condition and document with its label, the company's gross-income number and start date also on
// a voucher without electronic authorisation, and the company's phone once.
TEST_F(PaginaComprobante, LoQueMuestraUnComprobanteArgentino) {
  const QString nd = Reimprime(QStringLiteral("ND"), QStringLiteral("000100000017A"), QStringLiteral("nd"));
  Contiene(nd, {"NOTA DE DÉBITO", "Ingresos Brutos: 901-123456-7", "Inicio de Actividades: 01/03/2010",
                "CUIT: 30-70000000-7", "IVA: Responsable Inscripto", "Tel:4444-5555"});
  EXPECT_EQ(nd.count(QStringLiteral("4444-5555")), 1) << nd.toStdString();
  EXPECT_FALSE(nd.contains(QStringLiteral("Documento:"))) << nd.toStdString();
  const QString b = Reimprime(QStringLiteral("FC"), FacturaB, QStringLiteral("fc_b"), QStringLiteral("1.1.3.002"));
  Contiene(b, {"DNI: 20.123.456"});
  // A company without a phone prints no phone label at all.
  Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TELEFONO'");
  RefrescaCfg();
  const QString sin = Reimprime(QStringLiteral("ND"), QStringLiteral("000100000017A"), QStringLiteral("nd_sin_tel"));
  EXPECT_FALSE(sin.contains(QStringLiteral("Tel"), Qt::CaseInsensitive)) << sin.toStdString();
}

// A text as long as its column allows: words of a real length, and a last one without blanks.
QString Largo(const QString& principio, int largo) {
  QString t = principio;
  static const QStringList palabras = {
      QStringLiteral("Distribuidora"), QStringLiteral("Mayorista"), QStringLiteral("de"),
      QStringLiteral("Ferretería"),    QStringLiteral("Bulonería"), QStringLiteral("y"),
      QStringLiteral("Afines"),        QStringLiteral("del"),       QStringLiteral("Litoral")};
  for (int i = 0; t.size() < largo; ++i) t += QLatin1Char(' ') + palabras[i % palabras.size()];
  return t.left(largo).trimmed();
}

// Every field of the invoice with the longest value its column allows is on the page whole: it wraps inside its
// box or the box grows and what follows moves down, never cut and never over another field.
TEST_F(PaginaComprobante, LosTextosMasLargosEntranEnterosEnLaFactura) {
  const QString empresa = Largo(QStringLiteral("Empresa"), 255);
  const QStringList direccion = {Largo(QStringLiteral("Calle"), 255),
                                 QStringLiteral("1234567890"),
                                 QStringLiteral("C1043AAB"),
                                 Largo(QStringLiteral("Localidad"), 255),
                                 Largo(QStringLiteral("Provincia"), 100),
                                 QStringLiteral("011 4444-5555 int. 1234")};
  Sql(
      QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('NOMBRE', 'CALLE', 'NUMERO', 'CPOSTAL', "
                     "'Localidad', 'PROVINCIA', 'TELEFONO', 'IngresosBrutos')"));
  const char* claves[] = {"CALLE", "NUMERO", "CPOSTAL", "Localidad", "PROVINCIA", "TELEFONO"};
  for (int i = 0; i < 6; ++i) Ajuste(QString::fromLatin1(claves[i]), direccion[i]);
  Ajuste(QStringLiteral("NOMBRE"), empresa);
  Ajuste(QStringLiteral("IngresosBrutos"), Largo(QStringLiteral("IIBB"), 60));
  const QString cliente = Largo(QStringLiteral("Cliente"), 100), domicilio = Largo(QStringLiteral("Domicilio"), 50),
                localidad = Largo(QStringLiteral("Ciudad"), 50), codigo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"),
                descripcion = Largo(QStringLiteral("Tornillo"), 150), lote = QString(50, u'L'),
                observacion = Largo(QStringLiteral("Observación"), 400), pie = Largo(QStringLiteral("Pie"), 400),
                forma = Largo(QStringLiteral("Condiciones"), 250), documento = QStringLiteral("30-70000000-7 / 12345");
  Sql(QStringLiteral("UPDATE V_MV_CPTE SET NOMBRE = '%1', DOMICILIO = '%2', LOCALIDAD = '%3', DOCUMENTONUMERO = '%4', "
                     "UNEGOCIO = '9' WHERE IDCOMPROBANTE = '000100000017A'")
          .arg(cliente, domicilio, localidad, documento.left(20)));
  Ajuste(QStringLiteral("FormaDePago_UN_9"), QString(), forma);
  Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = '%1', DESCRIPCION = '%2', NRO_LOTE = '%3' WHERE "
                     "IDCOMPROBANTE = '000100000017A'")
          .arg(codigo, descripcion, lote));
  Sql(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION) VALUES "
                     "('ND', '000100000017A', 0, 'EN', '%1'), ('ND', '000100000017A', 0, 'PP', '%2')")
          .arg(observacion, pie));
  Reimprime(QStringLiteral("ND"), QStringLiteral("000100000017A"), QStringLiteral("largos"));
  // The text as drawn, its ligatures ("ﬁ") read as their letters and the blanks of its line breaks left out.
  QString enOrden =
      TextoDePdfEnOrden(QDir(work_).filePath(QStringLiteral("largos.pdf"))).normalized(QString::NormalizationForm_KC);
  enOrden.remove(QRegularExpression(QStringLiteral("\\s")));
  for (QString v : direccion + QStringList{empresa, cliente, domicilio, localidad, codigo, descripcion, lote,
                                           observacion, pie, forma, documento.left(20)}) {
    v.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(enOrden.contains(v)) << "no está entero: " << v.toStdString();
  }
}

}  // namespace
