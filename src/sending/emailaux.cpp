/*
 * Turns saved report files into other formats and writes the style sheet for HTML pages. Both
 * export methods first make sure the report file exists and then share one attempt that turns
 * exceptions into a number and a text; they differ in whether the operator is asked to try again.
 * The style sheet is made of a fixed beginning, one rule for each coloured row of
 * ta_clasificaciones, and a fixed end. Its failures are raised as errors to the caller, while
 * export failures come back as false.
 */
#include "emailaux.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "platform/report/errorreporte.h"
#include "platform/report/reporte.h"
#include "platform/variant/variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// True means the file is missing and the operator has already been told, so callers just return. A
// folder of that name counts as missing too.
bool FaltaReporte(const QString& reporte) {
  if (QFileInfo(reporte).isFile()) return false;
  MsgBox(QStringLiteral("No se encontró el Reporte: \r\n") + reporte, vbInformation | vbOKOnly,
         QStringLiteral("Aviso al Operador!!!"));
  return true;
}

// One export; false with the engine's number and text when it failed.
bool Exporta(const QString& reporte, const QString& destino, int formato, int& numero, QString& texto) {
  // Standard exceptions stop here, so the retry loop can treat them as an ordinary result. The
  // engine's own error supplies its number and text directly; others are translated by Err::Desde.
  try {
    MotorReporte::ExportaArchivoReporte(reporte, destino, formato);
    // Ending without an exception is not enough: the destination must exist as a file. If it does
    // not, the result is false while the number stays 0 and the text empty.
    return QFileInfo(destino).isFile();
  } catch (const MotorReporte::ErrorReporte& e) {
    numero = e.Numero();
    texto = e.Descripcion();
  } catch (const std::exception& e) {
    const Err x = Err::Desde(e);
    numero = int(x.Number);
    texto = x.Description;
  }
  return false;
}

// Written line by line ahead of the classification rules. The accented letters are UTF-8 here and
// are converted when written.
const char* const kCabecera[] = {
    "/* Control de Diferencias: style sheet */",
    "/* Define colores, fuentes y atributos de estilo  */",
    "/* Background de página */",
    "body { background-color: #FFFFFF }",
    "/* Colores de los enlaces */",
    "A:active { COLOR: red; text-decoration: none}",
    "A:link { COLOR: black; text-decoration: none }",
    "A:visited { COLOR: black; text-decoration: none }",
    "A {COLOR: black; text-decoration: none }",
    "/* Colores generales */",
    ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
    ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
    "/* Colores de tabla */",
    ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
    ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
    ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
    ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
    ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
};
// Follows the classification rules and closes the sheet.
const char* const kPie[] = {
    ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowColor { background: #FFFFFF; }",
    ".RowHeader { background: #EEEEFF;}",
    ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
    ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    "/* Barra de navegación */",
    ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
    ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
};

}  // namespace

// A single attempt. The number and text of a failure are dropped, so the caller learns only that
// it failed; a missing report still brings up the notice.
bool EMailAux::ExportaReporte(const QString& reporte, const QString& destino, int formato) {
  if (FaltaReporte(reporte)) return false;
  int numero = 0;
  QString texto;
  return Exporta(reporte, destino, formato, numero, texto);
}

// Repeats the export for as long as the operator chooses Retry. True is returned only after a
// successful attempt; any other answer gives false.
bool EMailAux::ExportarArchivo(const QString& reporte, const QString& destino, int formato) {
  if (FaltaReporte(reporte)) return false;
  for (;;) {
    // Declared inside the loop so that each message describes its own attempt and not an earlier
    // one.
    int numero = 0;
    QString texto;
    if (Exporta(reporte, destino, formato, numero, texto)) return true;
    const int r = MsgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") +
                             QString::number(numero) + QLatin1Char(' ') + texto,
                         vbQuestion | vbAbortRetryIgnore, QStringLiteral("ExportarArchivo"));
    if (r != vbRetry) return false;  // Ignore goes on without the file, Abort ends here
  }
}

// Converts a decimal colour number with red in its lowest byte into the red-green-blue order of
// HTML. 255 is 0000FF in hexadecimal and gives "#FF0000"; 16711680 is FF0000 and gives "#0000FF".
// Anything above the low 24 bits is discarded, so -1 gives "#FFFFFF".
QString EMailAux::ColorAHtml(const QString& color) {
  bool ok = false;
  const qint64 n = color.trimmed().toLongLong(&ok);
  // Empty text, or text that is not a whole decimal number, raises error 13 instead of yielding
  // some default colour.
  if (!ok) Err::Raise(13, QStringLiteral("ColorAHtml"), QStringLiteral("No coinciden los tipos: ") + color);
  // A negative number keeps its 32-bit pattern, as its hexadecimal text does.
  const QString seis = QStringLiteral("%1").arg(quint32(n) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper().right(6);
  // The three pairs of digits are taken from last to first, which swaps red and blue and leaves
  // green in the middle.
  return QLatin1Char('#') + seis.mid(4, 2) + seis.mid(2, 2) + seis.mid(0, 2);
}

// Replaces any earlier sheet in the folder and returns the full path of the new one. The folder
// must already exist, since opening the file does not create it.
QString EMailAux::GeneraEstiloHTML(const QString& carpeta) {
  const QString ruta = KolmVek2::Utilidades::CarpetaConBarra(carpeta) + QStringLiteral("Style_CtrlDIFF.css");
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    Err::Raise(75, QStringLiteral("GeneraEstiloHTML"), QStringLiteral("No se pudo escribir ") + ruta);
  // All lines pass through here, so the whole file has one encoding, Windows-1252, and CR LF line
  // ends.
  auto linea = [&](const QString& t) { f.write(AWindows1252(t) + "\r\n"); };
  for (const char* l : kCabecera) linea(QString::fromUtf8(l));
  Recordset rs;
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(QStringLiteral("select * from ta_clasificaciones"), {}, nullptr, &rs))
    Err::Raise(cn.ErrorCount() ? cn.Errors().first().Number : 440, QStringLiteral("GeneraEstiloHTML"),
               cn.ErrorCount() ? cn.Errors().first().Description : QStringLiteral("ta_clasificaciones"));
  for (; !rs.EOF_(); rs.MoveNext()) {
    const QString color = KolmVek2::Utilidades::ValorCampo(rs.Fields(QStringLiteral("Color"))).ToString().trimmed();
    // A classification without a colour gets no rule. The test also keeps empty text away from
    // ColorAHtml, which would raise an error.
    if (color.isEmpty()) continue;
    const QString codigo = KolmVek2::Utilidades::ValorCampo(rs.Fields(QStringLiteral("codigo"))).ToString().trimmed();
    // The code becomes part of the class name: code 3 with colour 255 gives
    // ".TableRowClasificacion3{ background: #FF0000; ...".
    linea(QStringLiteral(".TableRowClasificacion") + codigo + QStringLiteral("{ background: ") + ColorAHtml(color) +
          QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
  }
  for (const char* l : kPie) linea(QString::fromUtf8(l));
  // Closing writes out what is still buffered, so the file is on disk before its path is handed
  // back.
  f.close();
  return ruta;
}
