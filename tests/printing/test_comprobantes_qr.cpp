// The picture row of a voucher: the QR code read back with zbarimg into the agency's address and payload, the
// agency's logo by date, the company logo, and the invoice template rendered to PDF with the code and the items.
#include "comprobantes_prueba.h"

#include "platform/report/reporte.h"
#include "printing/qrcomprobante.h"
#include "printing/disposicion.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file; no failure
// is recorded here.
QByteArray Lee(const QString& archivo) {
  QFile f(archivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The function must return void because ASSERT_TRUE leaves through a plain return; a failure ends
// this helper, not the test that called it. The destructor of QFile flushes and closes, so the
// bytes are on disk once it returns.
void Escribe(const QString& archivo, const QByteArray& datos) {
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

// Runs an external tool and returns what it wrote to standard output, decoded as UTF-8. A tool
// that is not installed is recorded as a failure naming the package to install, and the null
// string returned lets the test go on to its own checks.
QString Corre(const QString& programa, const QStringList& args, const QString& paquete) {
  if (QStandardPaths::findExecutable(programa).isEmpty()) {
    ADD_FAILURE() << "falta " << programa.toStdString() << ": instale el paquete " << paquete.toStdString();
    return QString();
  }
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Adds to the voucher fixture the way back from a stored picture to the JSON object inside its QR
// code, so the tests compare fields instead of image bytes.
class ComprobantesQR : public ComprobantesPrueba {
protected:
  // The payload of the code stored for a voucher, read from the picture with zbarimg.
  QJsonObject Payload(const QString& clave, QString* direccion = nullptr) {
    const auto img = Imagenes(clave);
    // Exactly one picture row with a code is required. ADD_FAILURE does not stop the test: the
    // empty object returned makes each later field lookup yield a default value, not a crash.
    if (img.size() != 1 || img[0]["QR_AFIP"].isEmpty()) {
      ADD_FAILURE() << "sin imagen QR para " << clave.toStdString();
      return {};
    }
    const QString png = QDir(work_).filePath(clave + ".png");
    Escribe(png, img[0]["QR_AFIP"]);
    const QString leido = LeeQR(png);
    // Handed over before the checks below, so the caller gets the full text that was read even
    // when one of them fails.
    if (direccion) *direccion = leido;
    const QUrl url(leido);
    EXPECT_EQ(url.scheme() + "://" + url.host() + url.path(), "https://www.afip.gob.ar/fe/qr/");
    // The parameter "p" holds the JSON in base64. By default fromBase64 skips characters outside
    // its alphabet, so a damaged value shows up as a parse error in the check that follows.
    const QByteArray json = QByteArray::fromBase64(QUrlQuery(url).queryItemValue("p").toLatin1());
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(json, &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << json.toStdString();
    return d.object();
  }
};

TEST_F(ComprobantesQR, FacturaAutorizadaLlevaElCodigoDeLaAgencia) {
  ASSERT_TRUE(Genera("FC", FacturaA));
  const QJsonObject p = Payload(FacturaA);
  EXPECT_EQ(p["ver"].toInt(), 1);
  EXPECT_EQ(p["fecha"].toString(), "2025-01-15");
  // Eleven digits do not fit in a 32-bit int, whose maximum is 2147483647; toInt would give its
  // default 0. The same holds for the authorization code.
  EXPECT_EQ(p["cuit"].toInteger(), 30712345671LL);
  EXPECT_EQ(p["ptoVta"].toInt(), 1);
  EXPECT_EQ(p["tipoCmp"].toInt(), 1);
  EXPECT_EQ(p["nroCmp"].toInt(), 123);
  EXPECT_DOUBLE_EQ(p["importe"].toDouble(), 1210.5);
  EXPECT_EQ(p["moneda"].toString(), "PES");
  EXPECT_DOUBLE_EQ(p["ctz"].toDouble(), 1);
  EXPECT_EQ(p["tipoDocRec"].toInt(), 80);
  EXPECT_EQ(p["nroDocRec"].toInteger(), 30700000007LL);
  EXPECT_EQ(p["tipoCodAut"].toString(), "E");
  EXPECT_EQ(p["codAut"].toInteger(), 75012345678901LL);
  // The thirteen keys are those compared above, so an added key fails here even though no other
  // check looks at it.
  EXPECT_EQ(p.size(), 13);

  const auto img = Imagenes(FacturaA);
  EXPECT_EQ(img[0]["USUARIO"], "PUESTO1|ANA");
  // The type is stored padded with blanks to four characters, "FC  ", hence the trim.
  EXPECT_EQ(img[0]["TC"].trimmed(), "FC");
  // From the ARCA start date on (stored as the default the first time) the logo is ARCA's.
  EXPECT_EQ(img[0]["IMG_AFIP"], Lee(QDir(work_).filePath("arca.png")));
  EXPECT_EQ(Cfg(QStringLiteral("cfgFechaInicioeFacARCA")).trimmed(), "01/12/2024");
  // No company logo configured.
  EXPECT_EQ(img[0]["MUESTRA_LOGO"], "NO");
  EXPECT_TRUE(img[0]["LOGO_EMPRESA"].isEmpty());
}

TEST_F(ComprobantesQR, FacturaEnDolaresAntesDeArcaLlevaLaCotizacionDelDia) {
  ASSERT_TRUE(Genera("FC", FacturaB));
  const QJsonObject p = Payload(FacturaB);
  EXPECT_EQ(p["tipoCmp"].toInt(), 6);
  EXPECT_EQ(p["nroCmp"].toInt(), 124);
  EXPECT_DOUBLE_EQ(p["importe"].toDouble(), 242);
  EXPECT_EQ(p["moneda"].toString(), "DOL");
  // The last rate of the voucher's day.
  EXPECT_DOUBLE_EQ(p["ctz"].toDouble(), 1015.25);
  EXPECT_EQ(p["tipoDocRec"].toInt(), 96);
  EXPECT_EQ(p["nroDocRec"].toInteger(), 20123456);
  EXPECT_EQ(p["codAut"].toInteger(), 75012345678902LL);
  // A voucher dated before the ARCA start date takes the earlier logo file; the other invoice, of
  // 15/01/2025, falls after 01/12/2024 and takes arca.png.
  EXPECT_EQ(Imagenes(FacturaB)[0]["IMG_AFIP"], Lee(QDir(work_).filePath("AFIP.PNG")));
}

TEST_F(ComprobantesQR, SinAutorizacionNoHayCodigoYLaFilaSeReemplaza) {
  ASSERT_TRUE(Genera("NC", NotaCredito));
  // The second print must replace the picture row of the first, not add another.
  ASSERT_TRUE(Genera("NC", NotaCredito));
  const auto img = Imagenes(NotaCredito);
  ASSERT_EQ(img.size(), 1);
  // Without an authorization the row is still written, with both agency pictures empty.
  EXPECT_TRUE(img[0]["QR_AFIP"].isEmpty());
  EXPECT_TRUE(img[0]["IMG_AFIP"].isEmpty());
  // Another station printing the same voucher replaces its picture row.
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PUESTO2"), QStringLiteral("beto"));
  ClaveEstacion() = QStringLiteral("PUESTO2|BETO");
  ASSERT_TRUE(Genera("NC", NotaCredito));
  // The print rows are kept per station, but the picture row is one per voucher whoever prints it.
  // The size is asserted before the row is indexed below.
  ASSERT_EQ(Imagenes(NotaCredito).size(), 1);
  EXPECT_EQ(Imagenes(NotaCredito)[0]["USUARIO"], "PUESTO2|BETO");
  // The temporary picture files are not left behind.
  EXPECT_TRUE(QDir(work_).entryList({"qr_*.png"}).isEmpty());
}

TEST_F(ComprobantesQR, LogoDeLaEmpresaSegunLosAjustes) {
  QImage logo(300, 120, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QDir(work_).filePath("logo.jpg"), "JPG"));
  // The field ruta is only the ending added to the work folder, and posicion is the value expected
  // in MUESTRA_LOGO.
  struct Caso {
    const char* ruta;
    const char* imprime;
    const char* izquierda;
    const char* posicion;
    bool conLogo;
  };
  // With printing on and the file found, the left setting decides: SI gives IZ and NO gives CE.
  // Printing off or no file gives NO, whatever the left setting says.
  const QList<Caso> casos = {{"/", "SI", "SI", "IZ", true},
                             {"/", "SI", "NO", "CE", true},
                             {"/", "NO", "SI", "NO", false},
                             {"", "SI", "SI", "NO", false}};  // the folder without its final "/": no file
  for (const Caso& c : casos) {
    // The settings of the previous case are removed first, so each case depends on its own three
    // values alone.
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('RUTAIMAGENES', 'PRINTLOGO_FC_NC_ND', "
        "'FORMULARIOS_LOGO_IZQUIERDA')");
    Ajuste("RutaImagenes", work_ + QString::fromLatin1(c.ruta));
    Ajuste("PrintLogo_FC_NC_ND", c.imprime);
    Ajuste("FORMULARIOS_LOGO_IZQUIERDA", c.izquierda);
    ASSERT_TRUE(Genera("FC", FacturaA));
    const auto img = Imagenes(FacturaA);
    ASSERT_EQ(img.size(), 1);
    EXPECT_EQ(img[0]["MUESTRA_LOGO"], c.posicion) << c.ruta << c.imprime;
    // The column must hold the bytes of the file itself; decoding and saving the JPG again would
    // break this equality.
    EXPECT_EQ(img[0]["LOGO_EMPRESA"], c.conLogo ? Lee(QDir(work_).filePath("logo.jpg")) : QByteArray());
  }
}

TEST_F(ComprobantesQR, LosArchivosSeGuardanEnterosPorPartes) {
  // The lengths take in a power of two and an empty file, edges where a copy made in blocks could
  // lose or repeat its last piece.
  for (int largo : {2500, 2048, 1000, 0}) {
    QByteArray datos(largo, Qt::Uninitialized);
    // Random values from 0 to 255 include zero bytes and bytes that are not valid text, so any
    // handling of the column as a string would alter them.
    for (char& b : datos) b = char(QRandomGenerator::global()->bounded(256));
    const QString archivo = QDir(work_).filePath(QStringLiteral("f%1.bin").arg(largo));
    Escribe(archivo, datos);
    Recordset rs;
    // TOP 0 brings the columns without any row, which is enough for AddNew; the optimistic lock
    // makes the recordset writable.
    ASSERT_TRUE(DBPrincipal().AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTEQR"), rs, nullptr,
                                             adOpenDynamic, adLockOptimistic));
    rs.AddNew();
    rs.Fields("IdComprobante") = Variant(QStringLiteral("F%1").arg(largo));
    // The same file goes through both loaders, in parts into one column and by the other function
    // into the second, and both must read back equal.
    CargaArchivoEnCampoPorPartes(rs.Fields("IMG_AFIP"), archivo);
    CargaArchivoEnCampo(rs.Fields("QR_AFIP"), archivo);
    rs.Update();
    DBPrincipal().CierraRecordset(rs);
    const auto img = Imagenes(QStringLiteral("F%1").arg(largo));
    ASSERT_EQ(img.size(), 1);
    EXPECT_EQ(img[0]["IMG_AFIP"], datos) << largo;
    EXPECT_EQ(img[0]["QR_AFIP"], datos) << largo;
  }
}

TEST_F(ComprobantesQR, LaPlantillaDeFacturaMuestraElCodigoYLosArticulos) {
  if (!qApp) {
    // QApplication keeps references to argc and argv for as long as it lives, so they are static.
    // The object is never deleted, and it is created only when there is none because a process may
    // have just one.
    static int argc = 1;
    static char nombre[] = "test_comprobantes_qr";
    static char* argv[] = {nombre, nullptr};
    new QApplication(argc, argv);
  }
  ASSERT_TRUE(Genera("FC", FacturaA));
  KolmVek2::Reporte r;
  r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/reports/"));
  // Each entry is a name, an equals sign and a quoted text; an apostrophe inside the text is
  // doubled, so D''Angelo stands for D'Angelo.
  r.CargaFormulas(
      {QStringLiteral("NombreEmpresa = 'Distribuidora D''Angelo SRL'"),
       QStringLiteral("Direccion = 'Av. Corrientes 1234 (1043) CABA'"),
       QStringLiteral("Condicion IVA= 'IVA Responsable Inscripto'"), QStringLiteral("CUIT= 'CUIT: 30-71234567-1'")},
      0);
  const QString pdf = QDir(work_).filePath("factura.pdf");
  // The file name and type have to be set before Imprimir is called.
  r.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
  r.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("31"));
  r.Destino(r.DestinoArchivo());
  // The print table holds rows of several vouchers and stations, so the formula fixes the type,
  // padded to four characters, the key, the complement and the station.
  const QString formula = QStringLiteral(
                              " {AUX_MV_CPTE.TC} = 'FC  ' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '%1' AND "
                              "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = '%2'")
                              .arg(FacturaA, ClaveEstacionFila());
  r.Imprimir(QStringLiteral("Factura"), {QString()}, formula, QStringLiteral("Data Source=%1").arg(archivoBase_));
  r.Finaliza(30);

  // The final "-" sends the text to standard output, where Corre reads it, and the encoding
  // matches the one it decodes. The -layout option keeps texts of one printed line together.
  const QString texto = Corre("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}, "poppler-utils");
  // Some texts are transformed by the template: the stored " mil doscientos diez Pesos con 50/100"
  // is printed with capitals after "Son:", and the batch summary "L1 A C" after "Lotes:".
  for (const char* t :
       {"FACTURA", "0001-00000123", "15/01/2025", "Ferretería El Tornillo S.A.", "TOR-001", "Tornillo DAlembert 8mm",
        "L1 /C1/Orig.D1", "Tuerca 8mm", "500,00", "Lotes: L1 A C", "Insumos - Materiales Utilizados - Productos",
        "Origen: L7", "Flete a cargo del cliente", "Entregar en el depósito de D'Angelo", "Gracias por su compra",
        "Son: Mil Doscientos Diez Pesos Con 50/100", "CAE Nº: 75012345678901", "Contado contra entrega"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  CompruebaDisposicion(r.UltimoDocumento());

  // The page as a picture: the QR code printed on it reads back as the agency's address.
  const QString base = QDir(work_).filePath("factura");
  // With -singlefile the output is the base name plus ".png", without a page number, which is the
  // name the next lines use.
  Corre("pdftoppm", {"-png", "-r", "150", "-f", "1", "-l", "1", "-singlefile", pdf, base}, "poppler-utils");
  ASSERT_TRUE(QFileInfo::exists(base + ".png"));
  QFile::copy(base + ".png", QStringLiteral(PERCIBOS_BINARY_DIR "/tests/printing/factura_qr.png"));
  QString direccion;
  // Reads the stored picture again to obtain the expected address; the code must survive being
  // drawn into the page and rasterized at 150 dpi.
  Payload(FacturaA, &direccion);
  EXPECT_EQ(LeeQR(base + ".png"), direccion);
}
