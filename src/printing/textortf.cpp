/*
 * Recognises RTF text, flattens its accented vowels and builds a small RTF document from plain
 * text. The document builder escapes both of its texts before adding its own braces and control
 * words, so user text cannot break the structure.
 */
#include "textortf.h"

#include "platform/variant/variant.h"

#include <QRegularExpression>

bool EsTextoRTF(const QString& Texto) {
  const QString t = Texto.trimmed();
  return t.contains(QLatin1String("{\\rtf1\\ansi"), Qt::CaseInsensitive) ||
         t.contains(QLatin1String("{\\rtf1\\fbidis"), Qt::CaseInsensitive);
}

QString QuitaAcentosRTF(QString& Texto) {
  static const QRegularExpression escape(QStringLiteral("\\\\'([0-9A-Fa-f]{2})"));
  static const QHash<int, QChar> vocales = {{0xE1, u'a'}, {0xE9, u'e'}, {0xED, u'i'}, {0xF3, u'o'},
                                            {0xFA, u'u'}, {0xFC, u'u'}, {0xC1, u'A'}, {0xC9, u'E'},
                                            {0xCD, u'I'}, {0xD3, u'O'}, {0xDA, u'U'}, {0xDC, u'U'}};
  QString r;
  qsizetype desde = 0;
  auto it = escape.globalMatch(Texto);
  while (it.hasNext()) {
    const auto m = it.next();
    // "\\'e1" is an escaped backslash followed by text, not an escape.
    qsizetype barras = 0;
    // Counts the backslashes just before the match; an odd count means the match's own backslash
    // is the escaped one.
    for (qsizetype i = m.capturedStart() - 1; i >= 0 && Texto.at(i) == u'\\'; --i) ++barras;
    const int codigo = m.captured(1).toInt(nullptr, 16);
    // A skipped match leaves desde where it was, so its text is copied unchanged with the next
    // stretch or the tail.
    if (barras % 2 != 0 || !vocales.contains(codigo)) continue;
    r += Texto.mid(desde, m.capturedStart() - desde);
    r += vocales.value(codigo);
    desde = m.capturedEnd();
  }
  r += Texto.mid(desde);
  Texto = r;
  return Texto;
}

QString EscapaRTF(const QString& Texto) {
  QString r;
  QString t = Texto;
  // CR LF pairs must be folded first; otherwise each would become two "\par ".
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  for (QChar c : t) {
    const char16_t u = c.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      r += u'\\';
      r += c;
    } else if (c == u'\n') {
      r += QLatin1String("\\par ");
    } else if (u < 0x80) {
      r += c;
    } else {
      bool representable = true;
      const QByteArray b = AWindows1252(QString(c), &representable);
      if (representable && b.size() == 1)
        r += QStringLiteral("\\'%1").arg(uchar(b.at(0)), 2, 16, QLatin1Char('0'));
      else
        r += QStringLiteral("\\u%1?").arg(int16_t(u));
    }
  }
  return r;
}

QString TextoRTFDiario(const QString& Descripcion, const QString& Observaciones) {
  return QStringLiteral("{\\rtf1\\ansi ") + EscapaRTF(Descripcion) + QStringLiteral("\\par ") +
         EscapaRTF(Observaciones) + QLatin1Char('}');
}
