// The collections screen's reprint of an invoice, a credit note and a debit note: the same road as the screen's
// "Ver Comprobante" (the voucher's print data, then the driver to the preview), the page read back as text and
// rendered to PNG, and its layout checked.
#include "reimpresion_prueba.h"

namespace {

TEST_F(Reimpresion, FacturaElectronicaConSusDatosYSuCodigo) {
  const QString t = Reimprime(QStringLiteral("FC"), FacturaA, QStringLiteral("factura_a"));
  Contiene(t, {"FACTURA", "Nº 0001-00000123", "Fecha: 15/01/2025", "Ferretería El Tornillo S.A.", "Av. San Martín 55",
               "Distribuidora D'Angelo SRL", "Av. Corrientes 1234 (1043) CABA - Buenos Aires", "TOR-001", "Tuerca 8mm",
               "Son: Mil Doscientos Diez Pesos Con 50/100", "CAE Nº: 75012345678901", "Ingresos Brutos: 901-123456-7",
               "Inicio de Actividades: 01/03/2010", "ORIGINAL"});
  EXPECT_TRUE(t.contains(QStringLiteral("$ 1.210,50"))) << t.toStdString();
  // No line holds a lone dot where the header observation is missing.
  for (const QString& l : t.split(QLatin1Char('\n'))) EXPECT_NE(l.trimmed(), QStringLiteral(".")) << t.toStdString();
  // The code on the page is the agency's.
  EXPECT_TRUE(
      LeeQR(QDir(work_).filePath(QStringLiteral("factura_a-1.png"))).startsWith("https://www.afip.gob.ar/fe/qr/"));
}

TEST_F(Reimpresion, NotasDeCreditoYDebitoYFacturaEnDolares) {
  const struct {
    const char *tc, *titulo, *numero, *fecha, *letras;
    QString clave;
    const char* total;
  } casos[] = {
      {"NC", "NOTA DE CRÉDITO", "Nº 0001-00000050", "Fecha: 01/02/2025", "Son: Ciento Veintiún Pesos Con 00/100",
       NotaCredito, "$ 121,00"},
      {"ND", "NOTA DE DÉBITO", "Nº 0001-00000017", "Fecha: 10/02/2025", "Son: Sesenta Pesos Con 50/100",
       QStringLiteral("000100000017A"), "$ 60,50"},
      {"FC", "FACTURA", "Nº 0001-00000124", "Fecha: 30/11/2024", "Son: Doscientos Cuarenta Y Dos Dolares Con 00/100",
       FacturaB, "US$ 242,00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tc);
    const QString t =
        Reimprime(QString::fromLatin1(c.tc), c.clave, QStringLiteral("%1_%2").arg(QLatin1String(c.tc), c.clave));
    Contiene(t, {c.titulo, c.numero, c.fecha, c.letras, "ORIGINAL", "Distribuidora D'Angelo SRL",
                 "Av. Corrientes 1234 (1043) CABA - Buenos Aires"});
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.total))) << t.toStdString();
    for (const QString& l : t.split(QLatin1Char('\n'))) EXPECT_NE(l.trimmed(), QStringLiteral("."));
  }
}

}  // namespace
