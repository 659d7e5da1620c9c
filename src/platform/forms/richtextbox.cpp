/*
 * Shows editable plain text in a QTextEdit and reads and writes it as simple RTF. The text lives
 * in the widget alone, so the text and selection methods do nothing, or return empty or 0, until
 * CreaWidget has run. Loading goes from LoadFile through SetTextRTF to SetText, and saving takes
 * TextRTF to the file. However the text is changed, QTextEdit's textChanged signal leads to the
 * one place that raises Change.
 */
#include "richtextbox.h"

#include "form.h"

#include <QFile>
#include <QTextEdit>
#include <QFont>
#include <QTextCursor>

RichTextBox::RichTextBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

namespace {
// Gives null both for a null widget and for one that is not a QTextEdit, so callers need a single
// test.
QTextEdit* Rico(QWidget* w) { return qobject_cast<QTextEdit*>(w); }
}  // namespace

void RichTextBox::CreaWidget(QWidget* padre) {
  auto* t = new QTextEdit(padre);
  // Pasted or dropped content comes in as plain text, without its formatting.
  t->setAcceptRichText(false);
  // Tab moves the focus to the next control instead of typing a tab.
  t->setTabChangesFocus(true);
  QObject::connect(t, &QTextEdit::textChanged, this, [this] {
    const QString s = Text();
    // QTextEdit emits textChanged for formatting too, as when SetSelBold runs. Comparing with the
    // last text seen keeps Change for real changes of text.
    if (s == ultimo_) return;
    ultimo_ = s;
    Change();
  });
  EstableceWidget(t);
  // In a QTextEdit the viewport, not the outer widget, receives the mouse events, so it is
  // registered as well.
  AgregaSubwidget(t->viewport());
}

QString RichTextBox::Text() const {
  auto* t = Rico(widget_);
  return t ? t->toPlainText() : QString();
}
void RichTextBox::SetText(const QString& s) {
  // Setting the same text again is skipped, because setPlainText would reset the cursor and the
  // undo history.
  if (auto* t = Rico(widget_); t && s != Text())
    t->setPlainText(QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}
QString RichTextBox::TextRTF() const {
  // A minimal RTF document around the plain text, enough to save and read back our own files.
  QString cuerpo = Text();
  // The backslash has to be escaped first: done after the braces, it would double the backslashes
  // just added to them.
  cuerpo.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('{'), QLatin1String("\\{"))
      .replace(QLatin1Char('}'), QLatin1String("\\}"));
  // The line break after \par ends the control word. Without it a next line "Hola" would read back
  // as the word "parHola" and be lost. SetTextRTF drops the raw break, so each line end comes back
  // once.
  cuerpo.replace(QLatin1Char('\n'), QLatin1String("\\par\n"));
  // Both values go in with one arg call, so a "%1" or "%2" inside the text is left as it is.
  return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 %1;}}\\f0 %2}").arg(fuente_.Name, cuerpo);
}
// Reads back what TextRTF writes, in one pass over the characters. Text that does not start with
// an RTF header is taken as plain text, which lets LoadFile open both kinds of file.
void RichTextBox::SetTextRTF(const QString& rtf) {
  if (!rtf.startsWith(QLatin1String("{\\rtf"))) {
    SetText(rtf);
    return;
  }
  // Drop groups and control words, keep the text.
  QString out;
  int nivel = 0;
  for (int i = 0; i < rtf.size(); ++i) {
    QChar c = rtf[i];
    if (c == QLatin1Char('\\') && i + 1 < rtf.size()) {
      QChar n = rtf[i + 1];
      // An escaped backslash or brace is text: it is kept without its escape, and the extra step
      // stops it from opening or closing a group.
      if (n == QLatin1Char('\\') || n == QLatin1Char('{') || n == QLatin1Char('}')) {
        out += n;
        ++i;
        continue;
      }
      // A control word is letters, then an optional number, then one optional space that belongs
      // to the word. In "\f0 Hola" the word is "f", "0" and the space are skipped, and reading
      // goes on at "H".
      int j = i + 1;
      while (j < rtf.size() && rtf[j].isLetter()) ++j;
      const QString palabra = rtf.mid(i + 1, j - i - 1);
      while (j < rtf.size() && (rtf[j].isDigit() || rtf[j] == QLatin1Char('-'))) ++j;
      if (j < rtf.size() && rtf[j] == QLatin1Char(' ')) ++j;
      if (palabra == QLatin1String("par") || palabra == QLatin1String("line")) out += QLatin1Char('\n');
      // The loop's own ++i then lands on j, the first character after the control word.
      i = j - 1;
    } else if (c == QLatin1Char('{')) {
      ++nivel;
      // The font table is skipped whole, or its font names would show up as text. prof counts
      // nested braces: "{\fonttbl{\f0 Arial;}}" goes 1, 2, 1, 0, and i stops on the last brace.
      if (rtf.mid(i, 9) == QLatin1String("{\\fonttbl")) {
        int prof = 0;
        for (; i < rtf.size(); ++i) {
          if (rtf[i] == QLatin1Char('{'))
            ++prof;
          else if (rtf[i] == QLatin1Char('}') && --prof == 0)
            break;
        }
        --nivel;
      }
    } else if (c == QLatin1Char('}')) {
      --nivel;
    } else if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
      out += c;
    }
  }
  SetText(out);
}
int RichTextBox::SelStart() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectionStart() : 0;
}
void RichTextBox::SetSelStart(int s) {
  if (auto* t = Rico(widget_)) {
    auto c = t->textCursor();
    // Moving the position without KeepAnchor also clears the selection. A start past the end is
    // brought back to the end of the text.
    c.setPosition(std::min(s, int(Text().size())));
    t->setTextCursor(c);
  }
}
int RichTextBox::SelLength() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectionEnd() - t->textCursor().selectionStart() : 0;
}
void RichTextBox::SetSelLength(int l) {
  if (auto* t = Rico(widget_)) {
    auto c = t->textCursor();
    int s = c.selectionStart();
    // The anchor is set at the start first, then the position moves and keeps it. In a text of 10
    // characters with start 7, a length of 5 stops at 10 and selects 3.
    c.setPosition(s);
    c.setPosition(std::min(s + l, int(Text().size())), QTextCursor::KeepAnchor);
    t->setTextCursor(c);
  }
}
QString RichTextBox::SelText() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectedText() : QString();
}
void RichTextBox::SetSelText(const QString& s) {
  // insertPlainText replaces the selection, or inserts at the cursor when nothing is selected.
  if (auto* t = Rico(widget_)) t->insertPlainText(s);
}
void RichTextBox::SetSelColor(int c) {
  if (auto* t = Rico(widget_)) {
    QTextCharFormat f;
    f.setForeground(ColorQt(c));
    // textCursor() returns a copy, but it edits the same document, so the selected text changes
    // without setting the cursor back. Merging touches the colour alone and leaves the other
    // formatting.
    t->textCursor().mergeCharFormat(f);
  }
}
void RichTextBox::SetSelBold(bool b) {
  if (auto* t = Rico(widget_)) {
    QTextCharFormat f;
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    t->textCursor().mergeCharFormat(f);
  }
}
void RichTextBox::SetLocked(bool l) {
  locked_ = l;
  if (auto* t = Rico(widget_)) t->setReadOnly(l);
}
void RichTextBox::LoadFile(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) ErrorFormularios(53, QStringLiteral("No se encontró el archivo: %1").arg(archivo));
  // The bytes are read as UTF-8, the encoding SaveFile writes.
  SetTextRTF(QString::fromUtf8(f.readAll()));
}
void RichTextBox::SaveFile(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    ErrorFormularios(75, QStringLiteral("Error de acceso a la ruta o al archivo: %1").arg(archivo));
  // The file is flushed and closed when f goes out of scope.
  f.write(TextRTF().toUtf8());
}
void RichTextBox::AplicaEstilo() { Control::AplicaEstilo(); }

const TablaPropiedades& RichTextBox::Propiedades() const {
  // Text has no copier, so a control loaded from a model takes its Locked value but not its text.
  static const TablaPropiedades t{
      &Control::Propiedades(),
      {
          PropSolo<&RichTextBox::SetText>("Text|Caption"),
          Prop<&RichTextBox::locked_, &RichTextBox::SetLocked>("Locked"),
          // Always multi-line with scroll bars: the design values are accepted and change nothing.
          {"MultiLine|ScrollBars", [](Control&, const QString&) {}},
      }};
  return t;
}
