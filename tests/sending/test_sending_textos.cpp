// The send form's text helpers: the HTML body, quoting, style sheets, temporary names and the log.
#include "sending/textoscorreo.h"
#include "platform/err/carpetaspropias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An unset or empty variable falls back to the current directory, so that directory has to be
// writable: the tests create files with fixed names there.
QString Trabajo() {
  const QString c = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  return c.isEmpty() ? QDir::currentPath() : c;
}

// The assertion returns only from this helper, so a caller carries on after a failed open. The
// file closes when f goes out of scope, which puts the bytes on disk before the code under test
// reads them.
void Escribe(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

TEST(TextosCorreo, CuerpoHtmlEscapadoConSaltos) {
  // A CR LF pair counts as one break, giving a single <BR>; the next check covers a lone LF and a
  // lone CR.
  EXPECT_EQ(TextoAHtml(QStringLiteral("a < b & \"S\"\r\nfin")),
            "<HTML><BODY>a &lt; b &amp; &quot;S&quot;<BR>\nfin</BODY></HTML>");
  EXPECT_EQ(TextoAHtml(QStringLiteral("uno\ndos\rtres")), "<HTML><BODY>uno<BR>\ndos<BR>\ntres</BODY></HTML>");
  // The budget link block stays a link (its address escaped inside the attribute); other markup stays text.
  EXPECT_EQ(TextoAHtml(QStringLiteral("Ver:\r\n<a href='https://p.test/ac/budget_file?id=1&ib=2'> 'AQUI' </a>.")),
            "<HTML><BODY>Ver:<BR>\n<a href=\"https://p.test/ac/budget_file?id=1&amp;ib=2\"> 'AQUI' </a>."
            "</BODY></HTML>");
  // A javascript: address, a double quote inside the address and plain bold markup must each come
  // out without a live tag.
  for (const char* t :
       {"<a href='javascript:alert(1)'> 'AQUI' </a>.", "<a href='https://x.test/\"a'> 'AQUI' </a>", "<b>x</b>"})
    EXPECT_FALSE(TextoAHtml(QString::fromUtf8(t)).contains(QLatin1String("<a ")) ||
                 TextoAHtml(QString::fromUtf8(t)).contains(QLatin1String("<b>")))
        << t;
  // An inner quote is doubled, so a"b becomes "a""b"; a null string still yields the pair of
  // quotes.
  EXPECT_EQ(EntreComillas(QStringLiteral("a\"b")), "\"a\"\"b\"");
  EXPECT_EQ(EntreComillas(QString()), "\"\"");
}

TEST(TextosCorreo, HojaDeEstiloYClasesEnLinea) {
  const QString css = Trabajo() + QStringLiteral("/estilo.CSS");
  Escribe(css, ".x{color:red}");
  // The list is split at semicolons. The PDF entry must be passed over and the sheet found despite
  // its upper-case extension.
  const QString lista = QStringLiteral("/no/recibo.pdf;") + css;
  EXPECT_EQ(HtmlConEstilo(QStringLiteral("<html><head></head><body>x</body></html>"), lista),
            "<html><head><style type=\"text/css\">\r\n.x{color:red}\r\n</style>\r\n</head><body>x</body></html>");
  // Text without a head is wrapped in a whole document, and here the style block carries no line
  // breaks.
  EXPECT_EQ(HtmlConEstilo(QStringLiteral("hola"), lista),
            "<html><head><style type=\"text/css\">.x{color:red}</style></head><body>hola</body></html>");
  // With no sheet to read, the text comes back unchanged, without the wrapping.
  EXPECT_EQ(HtmlConEstilo(QStringLiteral("hola"), QStringLiteral("/no/existe.css")), "hola");
  // The class attribute matches in either case and without quotes, and a bare &nbsp gains its
  // semicolon.
  EXPECT_EQ(EstiloEnLinea(QStringLiteral("<td class=TableRowOtrosNegativo>&nbsp<td CLASS=TableRow>")),
            "<td style=\"background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;\">&nbsp;"
            "<td style=\"background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;\">");
}

TEST(TextosCorreo, NombresTemporalesYRegistro) {
  // Each a new file of its own, the user's alone, in this run's folder of the user's (never the shared /tmp).
  const QRegularExpression forma(QStringLiteral("/kolmvek_mail_body_\\d{8}_\\d{6}_[A-Za-z0-9]{6}\\.html$"));
  const QString a = TempFilePath(QStringLiteral("kolmvek_mail_body"), QStringLiteral("html"));
  // The extension may be given with or without its dot; both must fit the same pattern, with one
  // dot.
  const QString b = TempFilePath(QStringLiteral("kolmvek_mail_body"), QStringLiteral(".html"));
  for (const QString& t : {a, b}) {
    EXPECT_TRUE(forma.match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(t.startsWith(CarpetaTemporalDeSesion() + QLatin1Char('/'))) << t.toStdString();
    EXPECT_TRUE(QFileInfo(t).isFile());
    EXPECT_EQ(QFileInfo(t).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  }
  // Both names may carry the same second, so the six-character tail has to tell them apart.
  EXPECT_NE(a, b);
  const QString log = Trabajo() + QStringLiteral("/nuevo.log");
  // Appending keeps what an earlier run left, and the anchored pattern below accepts exactly one
  // line.
  QFile::remove(log);
  AppendLogFile(log, QStringLiteral("INICIO"));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| INICIO\\n$"))
                  .match(QString::fromUtf8(f.readAll()))
                  .hasMatch());
  const QString u = Trabajo() + QStringLiteral("/cuerpo.html");
  SaveUtf8(u, QStringLiteral("Señor"));
  QFile g(u);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), QByteArray("Se\xC3\xB1or"));  // UTF-8, no byte-order mark
  // Each dot, slash and backslash turns into one underscore, so "../" alone gives three.
  EXPECT_EQ(ParteDeNombre(QStringLiteral("../a/b\\c")), "___a_b_c");
}

}  // namespace
