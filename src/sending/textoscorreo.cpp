#include "textoscorreo.h"

#include "platform/err/err.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QStringConverter>

namespace {

QString ReemplazaSinCaso(QString t, const QString& buscado, const QString& por) {
  return t.replace(buscado, por, Qt::CaseInsensitive);
}

}  // namespace

QString TextoAHtml(const QString& texto) {
  QString t = texto.toHtmlEscaped();
  // The budget-signing link the form writes into the message stays a link; any other markup is text.
  static const QRegularExpression enlace(
      QStringLiteral("&lt;a href='(https://[^'\\s<>]+)'&gt; '([^'<>\\r\\n]*)' &lt;/a&gt;\\."),
      QRegularExpression::CaseInsensitiveOption);
  t.replace(enlace, QStringLiteral("<a href=\"\\1\"> '\\2' </a>."));
  // Text boxes on this platform end their lines with a line feed alone: every kind of line end counts.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("<BR>\n"));
  return QStringLiteral("<HTML><BODY>") + t + QStringLiteral("</BODY></HTML>");
}

QString EntreComillas(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

QString LeerArchivoUtf8(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) throw Err(53, QStringLiteral("No se encontró el archivo %1").arg(ruta));
  QByteArray b = f.readAll();
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  return QString::fromUtf8(b);
}

QString HtmlConEstilo(const QString& html, const QString& lista) {
  QString l = lista;
  l.replace(QLatin1Char(','), QLatin1Char(';'));
  QString hoja;
  for (const QString& pieza : l.split(QLatin1Char(';'))) {
    const QString p = pieza.trimmed();
    QString sinComillas = p;
    sinComillas.remove(QLatin1Char('"'));
    if (!p.right(4).toLower().endsWith(QLatin1String(".css")) || !QFileInfo(sinComillas).isFile()) continue;
    hoja = sinComillas;
    break;
  }
  if (hoja.isEmpty()) return html;
  const QString estilo = LeerArchivoUtf8(hoja);
  const QString etiqueta = QStringLiteral("<style type=\"text/css\">");
  const QString crlf = QStringLiteral("\r\n");
  if (html.contains(QLatin1String("</head>"), Qt::CaseInsensitive))
    return ReemplazaSinCaso(
        html, QStringLiteral("</head>"),
        etiqueta + crlf + estilo + crlf + QStringLiteral("</style>") + crlf + QStringLiteral("</head>"));
  if (html.contains(QLatin1String("<html"), Qt::CaseInsensitive))
    return ReemplazaSinCaso(
        html, QStringLiteral("<body"),
        QStringLiteral("<head>") + etiqueta + crlf + estilo + crlf + QStringLiteral("</style></head><body"));
  return QStringLiteral("<html><head>") + etiqueta + estilo + QStringLiteral("</style></head><body>") + html +
         QStringLiteral("</body></html>");
}

QString EstiloEnLinea(const QString& html) {
  static const char* const tabla[][2] = {
      {"TableTituloPrincipal", "background:#FF3300;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
      {"TableTitulo", "background:#000066;font-size:11px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
      {"TableCaption", "background:#3333FF;font-size:10px;font-family:Verdana;color:#FFFFFF;"},
      {"TableSubcaption", "background:#003366;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
      {"TableRowTotal", "background:#CCCCFF;font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
      {"TableRowPar", "background:#E6E6E6;font-size:10px;font-family:Verdana;color:#000000;"},
      {"TableRowImpar", "background:#FFFFFF;font-size:10px;font-family:Verdana;color:#000000;"},
      {"TableRowOtrosNegativo",
       "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;"},
      {"TableRowOtros", "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#000000;font-weight:bold;"},
      {"TableRowDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-style:italic;"},
      {"TableRow", "background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;"},
      {"TableCABDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
      {"TableCabeceraCaption", "font-size:11px;font-family:Arial;color:#000000;font-weight:bold;"},
      {"TableCabeceraValor", "font-size:10px;font-family:Arial;color:#000000;font-weight:bold;"},
  };
  QString t = html;
  for (const auto& fila : tabla)
    t = ReemplazaSinCaso(t, QStringLiteral("class=") + QLatin1String(fila[0]),
                         QStringLiteral("style=\"") + QLatin1String(fila[1]) + QLatin1Char('"'));
  t = ReemplazaSinCaso(t, QStringLiteral("&nbsp "), QStringLiteral("&nbsp; "));
  t = ReemplazaSinCaso(t, QStringLiteral("&nbsp\r\n"), QStringLiteral("&nbsp;\r\n"));
  t = ReemplazaSinCaso(t, QStringLiteral("&nbsp<"), QStringLiteral("&nbsp;<"));
  return t;
}

QString GetWindowsTempFolder() {
  const QString c = CarpetaTemporalDeSesion();
  return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

QString TempFilePath(const QString& prefijo, QString ext) {
  const QString carpeta = GetWindowsTempFolder();
  if (carpeta.isEmpty()) return QString();
  if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
  QTemporaryFile f(carpeta + prefijo + QLatin1Char('_') +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                   QStringLiteral("_XXXXXX") + ext);
  f.setAutoRemove(false);
  return f.open() ? f.fileName() : QString();
}

void SaveUtf8(const QString& ruta, const QString& texto) {
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
    throw Err(75, QStringLiteral("No se pudo escribir el archivo %1").arg(ruta));
}

void AppendLogFile(const QString& ruta, const QString& texto) {
  QFile f(ruta);
  if (!f.open(QIODevice::Append)) throw Err(75, QStringLiteral("No se pudo escribir el archivo %1").arg(ruta));
  // The log line's own time stamp (not into SQL).
  f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" | ") +
           texto + QLatin1Char('\n'))
              .toUtf8());
}

void LeeSalidaProceso(QProcess& proceso, QString& salida, QString& error) {
  for (auto canal : {QProcess::StandardOutput, QProcess::StandardError}) {
    proceso.setReadChannel(canal);
    QString& destino = canal == QProcess::StandardOutput ? salida : error;
    while (proceso.canReadLine()) {
      QByteArray linea = proceso.readLine();
      while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
      destino += QString::fromUtf8(linea) + QStringLiteral("\r\n");
    }
  }
}

QString ParteDeNombre(const QString& texto) {
  QString t;
  for (QChar c : texto) t += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) ? QChar('_') : c;
  t.replace(QStringLiteral(".."), QStringLiteral("__"));
  return t;
}
