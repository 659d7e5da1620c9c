// The receipt printed exactly as the printing driver does it: the builder's rows in AUX_MV_CPTE,
// the formula list, the selection formula, the file destination, Imprimir and Finaliza.
#include "ayuda.h"
#include "support/montos_test.h"
#include "support/operador_test.h"
#include "platform/report/errorreporte.h"
#include "platform/report/reporte.h"
#include "platform/report/salidas.h"
#include "platform/report/vistaprevia.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using namespace PruebaReporte;
using KolmVek2::Reporte;

namespace {

// On the page this key splits into 0001-00000045 and the letter X: four digits, eight digits, then
// the letter. The tests look for it in that form.
const QString Clave = QStringLiteral("000100000045X");
// Station key as the rows store it, in upper case. Part of the selection formula, it keeps one
// workstation's rows apart from another's.
const QString Puesto = QStringLiteral("PUESTO1|USUARIO");

// What the receipt save hands the driver for a receipt of type CB.
QString FormulaRecibo(const QString& puesto = Puesto) {
  // The type is padded with blanks to four characters while the rows hold plain 'CB', so the
  // comparison has to ignore trailing blanks. Both values go into one arg call, which fills %1 and
  // %2 in a single pass, so a percent sign inside the key could not be taken for a marker.
  return QStringLiteral(
             " {AUX_MV_CPTE.TC} = 'CB  ' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '%1' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0"
             " AND  {AUX_MV_CPTE.USUARIO} = '%2'")
      .arg(Clave, puesto);
}

// Each entry is a name, an equals sign and a quoted value. The list is uneven on purpose of
// coverage: the company name holds an apostrophe inside its quotes, the blanks around the equals
// sign vary, names may contain a blank, and the last entry is empty. Loading it has to cope with
// all of these, since the printed texts are compared afterwards.
QStringList ListaFormulas() {
  return {QStringLiteral("NombreEmpresa = 'Distribuidora D'Angelo SRL'"),
          QStringLiteral("Direccion = 'Av. Corrientes 1234 (1043) CABA - Buenos Aires Tel:4444-5555'"),
          QStringLiteral("Localidad= 'CABA'"),
          QStringLiteral("CodigoPostal= '1043'"),
          QStringLiteral("Telefono= 'Telefono:4444-5555'"),
          QStringLiteral("Condicion IVA= 'IVA:Responsable Inscripto'"),
          QStringLiteral("CUIT= 'CUIT:30-71234567-9'"),
          QStringLiteral("Prm_ImporteCpte = '2300.00'"),
          QStringLiteral("Prm_ImporteAplicado = '2300.00'"),
          QStringLiteral("Prm_ImporteSaldo = '500.00'"),
          QStringLiteral("Prm_ImporteEnLetras = 'DOS MIL TRESCIENTOS CON 00/100'"),
          QStringLiteral("Prm_ImporteMP = '2300.00'"),
          QStringLiteral("Prm_RetGanancias = '0.00'"),
          QStringLiteral("Prm_Concepto = 'Pago facturas diciembre'"),
          QStringLiteral("TOTAL =  '2300.00'"),
          QString()};
}

// gtest builds a new fixture object for each test, so destination, formulas and file settings left
// in r_ by one test do not reach the next one.
class Recibo : public ::testing::Test {
protected:
  // Called once for the whole suite, before the first fixture is set up. Qt needs its application
  // object before a widget such as the preview can be created.
  static void SetUpTestSuite() { AseguraAplicacion(); }
  void SetUp() override {
    dir_ = CarpetaTrabajo();
    base_ = std::make_unique<Base>(QDir(dir_).filePath(QStringLiteral("EMPRESA.db")));
    CreaTablasImpresion(*base_);
    // The builder writes the type as passed ("CB") and the station key in upper case.
    AgregaFila(*base_, Puesto, QStringLiteral("CB"), Clave, QStringLiteral("1"),
               {QStringLiteral("05/12/2026"), QStringLiteral("FC A 0001-00000123"), QStringLiteral("1500.00"),
                QStringLiteral("Efectivo"), QString(), QString(), QString(), QStringLiteral("1000.00"),
                QStringLiteral("2000.00"), QStringLiteral("$"), QStringLiteral("500.00")});
    // This row fills the cheque columns that the first one leaves null, and its accented bank name
    // shows whether text encoding survives in each output.
    AgregaFila(*base_, Puesto, QStringLiteral("CB"), Clave, QStringLiteral("1"),
               {QStringLiteral("10/12/2026"), QStringLiteral("FC A 0001-00000130"), QStringLiteral("800.00"),
                QStringLiteral("Cheque"), QStringLiteral("00012345"), QStringLiteral("Bco. Nación"),
                QStringLiteral("20/01/2027"), QStringLiteral("1300.00"), QStringLiteral("800.00"), QStringLiteral("$"),
                QStringLiteral("0.00")});
    // Another workstation printing the same receipt, and an older print of this station.
    AgregaFila(*base_, QStringLiteral("PUESTO2|OTRO"), QStringLiteral("CB"), Clave, QStringLiteral("1"),
               {QString(), QStringLiteral("FC B 9999-99999999")});
    AgregaFila(*base_, Puesto, QStringLiteral("CB"), QStringLiteral("000100000044X"), QStringLiteral("1"),
               {QString(), QStringLiteral("FC B 8888-88888888")});
    // The header row for the linked table. The date is stored as 2026-12-26 but expected as
    // 26/12/2026, and address and town are expected joined as "Av. San Martín 55 Rosario". No
    // header exists for the older voucher 000100000044X, which CondicionesSobreUnaTablaEnlazada
    // relies on.
    base_->Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, "
                                  "Nombre, DOMICILIO, LOCALIDAD) "
                                  "VALUES ('CB', ?, 0, '2026-12-26', 2300, '1.1.3.001', 'Ferretería El Tornillo S.A.', "
                                  "'Av. San Martín 55', 'Rosario')"),
                   {Clave});
    // Folder against which bare report names such as "CB-X" are resolved. It ends in a slash here
    // and has none in the failure test, so both forms have to work.
    r_.RutaAplicacion(CarpetaPlantillas() + QLatin1Char('/'));
  }

  // The driver's job for one copy to a file of a format code.
  void ImprimeA(const QString& archivo, int formato) {
    // Formulas are loaded again for each job because Finaliza drops them; a second call of
    // ImprimeA without this would print blank company data.
    r_.CargaFormulas(ListaFormulas(), 0);
    r_.AsignaPropiedad(QStringLiteral("PrintFileName"), archivo);
    // The format code goes in as text here and as a number in other tests, so the property has to
    // accept both.
    r_.AsignaPropiedad(QStringLiteral("PrintFileType"), QString::number(formato));
    // With an argument Destino sets the destination; without one it returns the current value.
    r_.Destino(r_.DestinoArchivo());
    // The template is given by full path here, unlike the bare names used elsewhere. The last
    // argument is one more formula, loaded apart from the list, and is where the expected text
    // "ORIGINAL" comes from. The connection is taken from base_, so this helper cannot be used
    // once a test has reset it.
    r_.Imprimir(QDir(CarpetaPlantillas()).filePath(QStringLiteral("CB-X.rpt")), QStringList{QString()}, FormulaRecibo(),
                base_->Conexion(), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Encabezado = 'ORIGINAL'"));
    // Closes the job, yet UltimoDocumento stays readable: several tests inspect the laid-out pages
    // after this call.
    r_.Finaliza(30);
  }

  QString dir_;
  // Held by pointer because it can only be opened once dir_ is known, and so that a test can close
  // the database early with reset().
  std::unique_ptr<Base> base_;
  Reporte r_;
};

// The texts every output must carry for this receipt.
const QStringList TextosEsperados = {QStringLiteral("Distribuidora D'Angelo SRL"),
                                     QStringLiteral("Av. Corrientes 1234"),
                                     QStringLiteral("IVA:Responsable Inscripto"),
                                     QStringLiteral("CUIT:30-71234567-9"),
                                     QStringLiteral("ORIGINAL"),
                                     QStringLiteral("RECIBO"),
                                     QStringLiteral("0001-00000045"),
                                     QStringLiteral("26/12/2026"),
                                     QStringLiteral("Ferretería El Tornillo S.A."),
                                     QStringLiteral("Av. San Martín 55 Rosario"),
                                     QStringLiteral("DOS MIL TRESCIENTOS CON 00/100"),
                                     QStringLiteral("Pago facturas diciembre"),
                                     QStringLiteral("FC A 0001-00000123"),
                                     QStringLiteral("FC A 0001-00000130"),
                                     QStringLiteral("05/12/2026"),
                                     QStringLiteral("Efectivo"),
                                     QStringLiteral("Cheque"),
                                     QStringLiteral("00012345"),
                                     QStringLiteral("Bco. Nación"),
                                     QStringLiteral("20/01/2027")};
// Each of these rows differs from the wanted ones in one filter field, the first in the station
// and the second in the voucher key. If either condition were lost, the matching text would show
// up.
const QStringList NoDebenAparecer = {QStringLiteral("FC B 9999-99999999"), QStringLiteral("FC B 8888-88888888")};

// Uses EXPECT rather than ASSERT so that one run lists all the missing texts, with formato telling
// which output failed. Amounts are passed separately because their written form depends on the
// output.
void CompruebaContenido(const QString& texto, const QStringList& importes, const char* formato) {
  for (const QString& t : TextosEsperados)
    EXPECT_TRUE(texto.contains(t)) << formato << ": falta \"" << t.toStdString() << "\"";
  for (const QString& t : importes)
    EXPECT_TRUE(texto.contains(t)) << formato << ": falta el importe " << t.toStdString();
  for (const QString& t : NoDebenAparecer)
    EXPECT_FALSE(texto.contains(t)) << formato << ": fila ajena " << t.toStdString();
}

// Covers the whole path for code 31: filtered rows, header data, loaded formulas and the extra
// heading. The exit code of the image step at the end is not checked, so a failure there does not
// fail the test.
TEST_F(Recibo, APdfConFormulasYSoloLasFilasDelPuesto) {
  const QString pdf = QDir(dir_).filePath(QStringLiteral("recibo.pdf"));
  ImprimeA(pdf, 31);
  const QString texto = TextoDePdf(pdf);
  CompruebaContenido(texto,
                     {Prueba::Mostrado("1,500.00"), Prueba::Mostrado("1,300.00"), Prueba::Mostrado("$ 2,300.00"),
                      Prueba::Mostrado("500.00")},
                     "PDF");
  // The two selected rows fit on one page, and the footer must know the total page count as well
  // as the current number.
  EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
  // A look at the page, for whoever checks the layout by eye.
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 pdf, QDir(dir_).filePath(QStringLiteral("recibo"))});
}

// One output format: its code, the file extension that also labels failures, the reader that turns
// the file back into text, and the amounts as that format writes them. The reader is a plain
// function pointer, so a lambda with captures will not fit.
struct CasoFormato {
  int codigo;
  const char* extension;
  QString (*lee)(const QString&);
  QStringList importes;
};

TEST_F(Recibo, ElMismoTrabajoEnHtmlRtfYPlanillaTieneElMismoContenido) {
  const CasoFormato casos[] = {
      {22, "htm", TextoDeHtml, {Prueba::Mostrado("1,500.00"), Prueba::Mostrado("$ 2,300.00")}},
      {15, "rtf", TextoDeRtf, {Prueba::Mostrado("1,500.00"), Prueba::Mostrado("$ 2,300.00")}},
      // The spreadsheet keeps amounts as numbers.
      {25, "xlsx", TextoDeHoja, {QStringLiteral("1500.00"), QStringLiteral("1300.00"), QStringLiteral("2300.00")}},
  };
  // All three jobs run on the same Reporte, so this also checks that one job leaves it ready for
  // the next.
  for (const auto& c : casos) {
    const QString archivo = QDir(dir_).filePath(QStringLiteral("recibo.") + QLatin1String(c.extension));
    ImprimeA(archivo, c.codigo);
    CompruebaContenido(c.lee(archivo), c.importes, c.extension);
  }
}

// A saved report must carry its own data. Formula values, header and filtered rows are all
// expected in the PDF although the database is gone by then.
TEST_F(Recibo, GuardadoYConvertidoAPdfDespuesSinLaBase) {
  // The send form's PDF path: first a saved report, then the conversion.
  const QString guardado = QDir(dir_).filePath(QStringLiteral("CB_0001.RPT"));
  // Code 7 writes the saved report instead of a finished document.
  ImprimeA(guardado, 7);
  // The connection is closed before the file is removed, since some systems refuse to delete an
  // open file. From here on base_ is null and must not be used in this test.
  base_.reset();
  QFile::remove(QDir(dir_).filePath(QStringLiteral("EMPRESA.db")));
  const QString pdf = QDir(dir_).filePath(QStringLiteral("CB_0001.PDF"));
  // The conversion takes only the two paths and the target code. It does not go through r_, so
  // neither its formulas nor its destination can help.
  MotorReporte::ExportaArchivoReporte(guardado, pdf, 31);
  CompruebaContenido(TextoDePdf(pdf), {Prueba::Mostrado("1,500.00")}, "guardado");
}

TEST_F(Recibo, FinalizaConservaDestinoYArchivoPeroNoLasFormulas) {
  const QString primero = QDir(dir_).filePath(QStringLiteral("uno.htm"));
  ImprimeA(primero, 22);
  // ImprimeA has already called Finaliza at this point, so the value read here is the one that
  // survived it.
  EXPECT_EQ(r_.Destino(), r_.DestinoArchivo());
  // A second pass "with the current destination" and no CargaFormulas: same file settings, no old formulas.
  r_.Imprimir(QStringLiteral("CB-X"), {}, FormulaRecibo(), base_->Conexion());
  // The same path is read again. The first pass wrote the company name and the amount in words
  // there, so their absence shows that the file was replaced and the formulas were gone. The
  // invoice text comes from the database and therefore remains.
  const QString texto = TextoDeHtml(primero);
  EXPECT_TRUE(texto.contains(QStringLiteral("FC A 0001-00000123")));
  EXPECT_FALSE(texto.contains(QStringLiteral("D'Angelo")));
  EXPECT_FALSE(texto.contains(QStringLiteral("DOS MIL TRESCIENTOS")));
}

TEST_F(Recibo, LaClaveDelPuestoSeComparaSinMayusculasNiBlancosFinales) {
  // The two identities joined by other Parts keep their case; the rows carry them in upper case.
  const QString html = QDir(dir_).filePath(QStringLiteral("minus.htm"));
  r_.AsignaPropiedad(QStringLiteral("PrintFileName"), html);
  r_.AsignaPropiedad(QStringLiteral("PrintFileType"), 22);
  r_.Destino(2);
  // The report name differs from the template in case and carries its extension, and the station
  // key is in lower case with two trailing blanks. It still has to select the rows stored under
  // "PUESTO1|USUARIO".
  r_.Imprimir(QStringLiteral("cb-x.RPT"), {}, FormulaRecibo(QStringLiteral("puesto1|usuario  ")), base_->Conexion());
  EXPECT_TRUE(TextoDeHtml(html).contains(QStringLiteral("FC A 0001-00000130")));
}

TEST_F(Recibo, CondicionesSobreUnaTablaEnlazada) {
  // Invoice formulas mix the voucher header with the print table's station key.
  struct Caso {
    QString cuenta;
    int filas;
  };
  for (const Caso& c : {Caso{QStringLiteral("1.1.3.001  "), 2}, Caso{QStringLiteral("9.9.9"), 0}}) {
    r_.Destino(r_.DestinoArchivo());
    r_.AsignaPropiedad(QStringLiteral("PrintFileName"), QDir(dir_).filePath(QStringLiteral("enlazada.htm")));
    r_.AsignaPropiedad(QStringLiteral("PrintFileType"), 22);
    r_.Imprimir(QStringLiteral("CB-X"), {},
                QStringLiteral(" {V_MV_CPTE.CUENTA} = '%1' AND {Aux_MV_CPte.USUARIO} = '%2'").arg(c.cuenta, Puesto),
                base_->Conexion());
    // Reads the laid-out document directly, so the result does not depend on how the HTML file is
    // written.
    const QString t = r_.UltimoDocumento().TextoPlano();
    EXPECT_EQ(int(t.count(QStringLiteral("FC A 0001-"))), c.filas) << c.cuenta.toStdString();
    // The formula names no voucher, only account and station. The row of voucher 000100000044X
    // belongs to this station too, and stays out only because the link finds no header for it.
    EXPECT_FALSE(t.contains(QStringLiteral("FC B"))) << c.cuenta.toStdString();
  }
}

TEST_F(Recibo, VariasCopiasEnLaMismaHojaYVariasHojas) {
  // Copy 2 of the builder: the same rows with TIPO "2", laid out as a second block.
  base_->Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA2) "
                                "SELECT TC, USUARIO, '2', IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA2 FROM AUX_MV_CPTE "
                                "WHERE USUARIO = ? AND IDCOMPROBANTE = ?"),
                 {Puesto, Clave});
  const QString pdf = QDir(dir_).filePath(QStringLiteral("copias.pdf"));
  ImprimeA(pdf, 31);
  const QString texto = TextoDePdf(pdf);
  // Once per block: the copied rows keep COLUMNA2, which holds the invoice text, so each invoice
  // appears in both copies.
  EXPECT_EQ(texto.count(QStringLiteral("FC A 0001-00000123")), 2);
  EXPECT_EQ(texto.count(QStringLiteral("RECIBO")), 2);
  EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));

  // Enough rows for three pages: the footer counts them and every row is there once.
  for (int i = 0; i < 120; ++i)
    AgregaFila(*base_, Puesto, QStringLiteral("CB"), Clave, QStringLiteral("1"),
               {QStringLiteral("01/12/2026"), QStringLiteral("ND A 0002-%1").arg(i, 8, 10, QLatin1Char('0')),
                QStringLiteral("10.00")});
  // The TIPO "2" rows are still in the table, so this longer job mixes the second copy with the
  // 120 added rows.
  ImprimeA(pdf, 31);
  const QString largo = TextoDePdf(pdf);
  const qsizetype n = r_.UltimoDocumento().paginas.size();
  EXPECT_GE(n, 3);
  // Each footer must appear exactly once. The words after the page number keep page 1 from also
  // matching page 11.
  for (int i = 1; i <= n; ++i) EXPECT_EQ(largo.count(QStringLiteral("Página %1 de %2").arg(i).arg(n)), 1) << i;
  // First, middle and last of the added rows, numbered with leading zeros: 57 becomes 00000057. A
  // count of one rules out both a row lost at a page break and a row printed twice.
  for (int i : {0, 57, 119})
    EXPECT_EQ(largo.count(QStringLiteral("ND A 0002-%1").arg(i, 8, 10, QLatin1Char('0'))), 1) << i;
}

// The picture comes from a row of its own table, and muestra_logo decides whether it is drawn:
// once for "IZ" and "CE", not at all for "NO".
TEST_F(Recibo, LogoDeLaFilaDeImagenSegunMuestraLogo) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QByteArray png;
  // The buffer writes straight into png, so the array must outlive it, and it has to be open
  // before the image is saved.
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file extension to tell it from.
  logo.save(&b, "PNG");
  struct Caso {
    const char* muestra;
    int imagenes;
  };
  for (const Caso c : {Caso{"IZ", 1}, Caso{"CE", 1}, Caso{"NO", 0}}) {
    // Leaves a single logo row per round; otherwise the "IZ" and "CE" rows would still be there
    // when "NO" is tried.
    base_->Ejecuta(QStringLiteral("DELETE FROM AUX_MV_CPTEQR"));
    base_->Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo, LOGO_EMPRESA) "
                                  "VALUES (?, 'CB  ', ?, ?, ?)"),
                   {Puesto, Clave, QString::fromLatin1(c.muestra), png});
    ImprimeA(QDir(dir_).filePath(QStringLiteral("logo.pdf")), 31);
    int n = 0;
    // value(0) yields an empty page when there are none, so a job without pages counts zero images
    // instead of reading out of range.
    for (const auto& e : r_.UltimoDocumento().paginas.value(0).elementos)
      if (e.tipo == MotorReporte::ElementoPagina::Tipo::Imagen) ++n;
    EXPECT_EQ(n, c.imagenes) << c.muestra;
  }
}

TEST_F(Recibo, VistaPreviaManejadaSinPantalla) {
  // With the two rows from SetUp these make a document of three pages, enough to tell a step
  // forward from a jump to the end.
  for (int i = 0; i < 70; ++i)
    AgregaFila(*base_, Puesto, QStringLiteral("CB"), Clave, QStringLiteral("1"),
               {QString(), QStringLiteral("ND %1").arg(i)});
  const QString exportado = QDir(dir_).filePath(QStringLiteral("desde-vista.pdf"));
  const QString captura = QDir(dir_).filePath(QStringLiteral("vista-previa.png"));
  // The starting values are ones the checks below reject, so a hook that never runs makes the test
  // fail.
  int paginas = 0, ultima = -1, porTeclado = -1;
  double zoom = 0;
  OperadorDePrueba op;
  // The file for the export is chosen beforehand, because the button is clicked inside the hook
  // while Imprimir is still running.
  op->EligeArchivo(exportado);
  QRect ventana, pantalla;
  // The hook is shared by all previews and captures the locals of this test by reference, so it
  // may only be in place while they exist. It plays the user: it moves through the pages, zooms,
  // exports and closes, and keeps what it saw for the checks after the job.
  MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
    // The window with its frame and title bar (at least 8 and 30 pixels) on the free area of its screen.
    ventana = QRect(v.pos(), v.size() + QSize(8, 30));
    pantalla = v.screen()->availableGeometry();
    paginas = v.Paginas();
    // sendEvent delivers the key at once and does not take ownership, which is why the event can
    // live on the stack and the page can be read right after.
    QKeyEvent avPag(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&v, &avPag);
    porTeclado = v.Pagina();
    // Page numbers count from zero: the key moved from 0 to 1, this call moves to 2, and that is
    // already the last of three pages.
    v.Siguiente();
    v.Ultima();
    v.Siguiente();  // past the end stays on the last page
    ultima = v.Pagina();
    v.Primera();
    v.Acerca();
    zoom = v.Zoom();
    v.findChild<QPushButton*>(QStringLiteral("cmdExportar"))->click();
    v.grab().save(captura);
    // Closing comes last, once the values, the export and the screenshot have been taken from the
    // window.
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  r_.CargaFormulas(ListaFormulas());
  r_.Destino(r_.DestinoPantalla());
  r_.Imprimir(QStringLiteral("CB-X"), {QString()}, FormulaRecibo(), base_->Conexion());
  r_.Finaliza(30);
  // Removed before the captured locals go out of scope; a later preview would otherwise write
  // through dead references.
  MotorReporte::VistaPrevia::AlMostrar() = nullptr;
  // The check needs a screen whose free area is exactly this size, so the display used for the run
  // has to be set up to match.
  EXPECT_EQ(pantalla.size(), QSize(1366, 768));  // the smallest desktop the program is made for
  EXPECT_TRUE(pantalla.contains(ventana))
      << ventana.width() << "x" << ventana.height() << " at " << ventana.x() << "," << ventana.y();
  EXPECT_EQ(paginas, 3);
  // Index 2 is the third page. Going one step past the end must not change it.
  EXPECT_EQ(ultima, 2);
  EXPECT_EQ(porTeclado, 1);
  EXPECT_GT(zoom, 1.0);
  EXPECT_TRUE(TextoDePdf(exportado).contains(QStringLiteral("Distribuidora D'Angelo SRL")));
  const QImage img(captura);
  // ASSERT because the width check below means nothing without an image.
  ASSERT_FALSE(img.isNull()) << "no se escribió la captura";
  EXPECT_GT(img.width(), 400);
}

TEST_F(Recibo, LaImpresoraRecibeTodasLasPaginasDeCadaCopia) {
  // The printer path painted on Qt's PDF printer, the one printer every machine has.
  ImprimeA(QDir(dir_).filePath(QStringLiteral("previo.pdf")), 31);
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setOutputFormat(QPrinter::PdfFormat);
  const QString salida = QDir(dir_).filePath(QStringLiteral("impresora.pdf"));
  impresora.setOutputFileName(salida);
  // Paints the document left by the job above, without querying the database again. The 2 is the
  // number of copies, so each text that occurs once in the document is expected twice in the
  // output.
  MotorReporte::ImprimeDocumento(r_.UltimoDocumento(), impresora, 2);
  const QString texto = TextoDePdf(salida);
  EXPECT_EQ(texto.count(QStringLiteral("FC A 0001-00000130")), 2);
  EXPECT_EQ(texto.count(QStringLiteral("Recibo X 0001-00000045")), 2);
}

// Stands in for the mail layer and records what it is handed.
class CorreoDePrueba : public MotorReporte::DestinoCorreo {
public:
  void EnviaReporte(const QString& archivoPdf, const QString& titulo) override {
    // The PDF is read during the call because it is only a temporary file. The path is kept as
    // well, so that the test can check how long the file lasts.
    texto = TextoDePdf(archivoPdf);
    this->titulo = titulo;
    archivo = archivoPdf;
  }
  QString texto, titulo, archivo;
};

TEST_F(Recibo, CorreoEntregaElPdfALaCapaDeCorreo) {
  // Set once for both attempts: the failed one below must leave the destination as it was.
  r_.Destino(r_.DestinoMail());
  try {
    r_.Imprimir(QStringLiteral("CB-X"), {}, FormulaRecibo(), base_->Conexion());
    // Reached only if Imprimir returns normally, which would hide the missing mail service from
    // the caller.
    ADD_FAILURE() << "sin servicio de correo debía fallar";
  } catch (const MotorReporte::ErrorReporte& e) {
    EXPECT_EQ(e.Numero(), MotorReporte::ErrDestino);
  }
  // Shared ownership lets the test read the recorded values while r_ holds the same object.
  auto correo = std::make_shared<CorreoDePrueba>();
  r_.InstalaDestinoCorreo(correo);
  r_.CargaFormulas(ListaFormulas());
  r_.Imprimir(QStringLiteral("CB-X"), {}, FormulaRecibo(), base_->Conexion());
  EXPECT_TRUE(correo->texto.contains(QStringLiteral("FC A 0001-00000130")));
  EXPECT_EQ(correo->titulo, QStringLiteral("Recibo"));
  // The temporary PDF does not outlive the next job.
  EXPECT_TRUE(QFile::exists(correo->archivo));
  // Any following job will do, here one to a file, to see the previous temporary PDF removed.
  ImprimeA(QDir(dir_).filePath(QStringLiteral("siguiente.pdf")), 31);
  EXPECT_FALSE(QFile::exists(correo->archivo));
}

TEST_F(Recibo, FallasDeDestinoYDeConexionConMensajeClaro) {
  struct Caso {
    // Applied after the default file name is set, so a case can replace it, as the one with the
    // missing folder does.
    std::function<void(Reporte&)> prepara;
    QString archivo;
    QString conexion;
    QString mensaje;
  };
  const QString secreto =
      QStringLiteral("Database=%1;UID=sa;PWD=Secreto99").arg(QDir(dir_).filePath(QStringLiteral("no-existe.db")));
  const Caso casos[] = {
      {[](Reporte& r) {
         r.Destino(r.DestinoImpresora());
         r.Impresora(QStringLiteral("Epson-Inexistente"));
       },
       QStringLiteral("CB-X"), base_->Conexion(), QStringLiteral("La impresora Epson-Inexistente no está disponible")},
      {[](Reporte& r) { r.Destino(7); }, QStringLiteral("CB-X"), base_->Conexion(),
       QStringLiteral("Destino de reporte desconocido: 7")},
      {[](Reporte& r) {
         r.Destino(2);
         r.AsignaPropiedad(QStringLiteral("PrintFileName"), QStringLiteral("/no/existe/carpeta/x.pdf"));
       },
       QStringLiteral("CB-X"), base_->Conexion(),
       QStringLiteral("No se pudo escribir el archivo /no/existe/carpeta/x.pdf")},
      {[](Reporte& r) { r.Destino(2); }, QString(), base_->Conexion(),
       QStringLiteral("No se indicó el archivo del reporte")},
      {[](Reporte& r) { r.Destino(2); }, QStringLiteral("NoHayTal"), base_->Conexion(),
       QStringLiteral("No se encuentra el reporte NoHayTal")},
      {[](Reporte& r) { r.Destino(2); }, QStringLiteral("CB-X"), QStringLiteral("DSN=Contable;PWD=Secreto99"),
       QStringLiteral("La conexión de datos del reporte no indica una base de datos")},
      {[](Reporte& r) { r.Destino(2); }, QStringLiteral("CB-X"), secreto,
       QStringLiteral("No se encuentra la base de datos del reporte")},
  };
  // Each case gets its own Reporte, so the settings that make one fail cannot cause the next
  // failure.
  for (const auto& c : casos) {
    Reporte r;
    r.RutaAplicacion(CarpetaPlantillas());
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), QDir(dir_).filePath(QStringLiteral("f.pdf")));
    // Runs outside the try block: setting an unknown destination or printer must be accepted here,
    // and the error must come from Imprimir.
    c.prepara(r);
    try {
      r.Imprimir(c.archivo, {}, FormulaRecibo(), c.conexion);
      ADD_FAILURE() << "debía fallar: " << c.mensaje.toStdString();
    } catch (const MotorReporte::ErrorReporte& e) {
      // Looks for the message inside the description, which leaves room for further detail around
      // it.
      EXPECT_TRUE(e.Descripcion().contains(c.mensaje)) << e.Descripcion().toStdString();
      // Two of the cases pass a connection string with a password, and the error text must not
      // repeat it to the user.
      EXPECT_FALSE(e.Descripcion().contains(QStringLiteral("Secreto99")))
          << "la contraseña de la conexión no debe mostrarse";
    }
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("/no/existe/carpeta/x.pdf")));
}

}  // namespace
