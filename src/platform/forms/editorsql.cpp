/*
 * A text box control for SQL that colours keywords, strings, numbers, comments and operators.
 * CreaWidget builds the Qt editor and attaches a highlighter, which asks Tramos for the spans of
 * each line and turns them into text formats. Typing and SetText share ultimo_, the last text
 * reported, and raise Change when the new text differs from it. A static initialiser registers the
 * type by name.
 */
#include "editorsql.h"

#include "form.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace {
const QStringList& PalabrasClave() {
  static const QStringList l = {"SELECT",  "FROM",   "WHERE",    "AND",   "OR",     "NOT",      "IN",         "IS",
                                "NULL",    "LIKE",   "BETWEEN",  "ORDER", "BY",     "GROUP",    "HAVING",     "AS",
                                "ON",      "JOIN",   "INNER",    "LEFT",  "RIGHT",  "OUTER",    "FULL",       "CROSS",
                                "UNION",   "ALL",    "DISTINCT", "TOP",   "INSERT", "INTO",     "VALUES",     "UPDATE",
                                "SET",     "DELETE", "CREATE",   "VIEW",  "TABLE",  "ALTER",    "DROP",       "CASE",
                                "WHEN",    "THEN",   "ELSE",     "END",   "ASC",    "DESC",     "EXISTS",     "WITH",
                                "NOLOCK",  "COUNT",  "SUM",      "MIN",   "MAX",    "AVG",      "ISNULL",     "CAST",
                                "CONVERT", "LIMIT",  "OFFSET",   "BEGIN", "COMMIT", "ROLLBACK", "TRANSACTION"};
  return l;
}
}  // namespace

class ResaltadorSql : public QSyntaxHighlighter {
public:
  ResaltadorSql(EditorSql* e, QTextDocument* d) : QSyntaxHighlighter(d), e_(e) {}

protected:
  // Each text block is scanned alone with no state carried over, so a string left open on one line
  // does not colour the next.
  void highlightBlock(const QString& texto) override {
    for (const auto& t : e_->Tramos(texto)) {
      QTextCharFormat f;
      f.setForeground(ColorQt(t.Color));
      setFormat(t.Inicio, t.Largo, f);
    }
  }

private:
  EditorSql* e_;
};

EditorSql::EditorSql() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
  fuente_.Name = QStringLiteral("Courier New");
  fuente_.Size = 10;
}

QPlainTextEdit* EditorSql::area() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

void EditorSql::CreaWidget(QWidget* padre) {
  auto* a = new QPlainTextEdit(padre);
  a->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document becomes the highlighter's parent and deletes it; resaltador_ is not an owning
  // pointer.
  resaltador_ = new ResaltadorSql(this, a->document());
  QObject::connect(a, &QPlainTextEdit::textChanged, this, [this] {
    // setPlainText emits textChanged before it returns, so without this flag SetText's own change
    // would be handled here too.
    if (poniendo_) return;
    const QString t = Text();
    if (t != ultimo_) {
      ultimo_ = t;
      Change();
    }
  });
  EstableceWidget(a);
  AplicaEstilo();
}

QString EditorSql::Text() const { return area() ? area()->toPlainText() : ultimo_; }

void EditorSql::SetText(const QString& t) {
  if (area()) {
    poniendo_ = true;
    area()->setPlainText(t);
    poniendo_ = false;
  }
  if (t != ultimo_) {
    // Stored before Change, so a handler that sets the same text again does not recurse.
    ultimo_ = t;
    Change();
  }
}

void EditorSql::SetLocked(bool l) {
  locked_ = l;
  if (area()) area()->setReadOnly(l);
}

void EditorSql::SetColoresSql(const Colores& c) {
  colores_ = c;
  // Colours are read only while highlighting, so text already shown needs a fresh pass.
  if (resaltador_) resaltador_->rehighlight();
}

// Scans left to right and returns ordered spans that do not overlap; a colour of -1 yields no
// span. For x='it''s' the results are the operator at 1, length 1, and the string at 2, length 7.
std::vector<EditorSql::Tramo> EditorSql::Tramos(const QString& linea) const {
  std::vector<Tramo> r;
  auto agrega = [&](int i, int n, int color) {
    if (color != -1 && n > 0) r.push_back({i, n, color});
  };
  int i = 0;
  const int n = int(linea.size());
  while (i < n) {
    const QChar c = linea[i];
    // Tested before the operators, which also include the minus sign; a comment takes the rest of
    // the line.
    if (c == QLatin1Char('-') && i + 1 < n && linea[i + 1] == QLatin1Char('-')) {
      agrega(i, n - i, colores_.Comentario);
      break;
    }
    if (c == QLatin1Char('\'')) {
      int j = i + 1;
      while (j < n) {
        if (linea[j] == QLatin1Char('\'')) {
          // A doubled quote is an escaped one and stays inside the string.
          if (j + 1 < n && linea[j + 1] == QLatin1Char('\'')) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unclosed string leaves j at n, so the end is clamped to the line.
      const int fin = std::min(n, j + 1);
      agrega(i, fin - i, colores_.Texto);
      i = fin;
      continue;
    }
    if (c.isDigit()) {
      int j = i;
      while (j < n && (linea[j].isDigit() || linea[j] == QLatin1Char('.'))) ++j;
      const bool suelto = i == 0 || !(linea[i - 1].isLetter() || linea[i - 1] == QLatin1Char('_'));
      if (suelto) agrega(i, j - i, colores_.Numero);
      i = j;
      continue;
    }
    if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
      int j = i;
      while (j < n && (linea[j].isLetterOrNumber() || linea[j] == QLatin1Char('_') || linea[j] == QLatin1Char('@')))
        ++j;
      // The whole word is compared, so @from is not taken for FROM.
      if (PalabrasClave().contains(linea.mid(i, j - i), Qt::CaseInsensitive)) agrega(i, j - i, colores_.PalabraClave);
      i = j;
      continue;
    }
    // One span per character: <= gives two.
    if (QStringLiteral("=<>+-*/(),;").contains(c)) agrega(i, 1, colores_.Operador);
    ++i;
  }
  return r;
}

void EditorSql::AplicaEstilo() {
  Control::AplicaEstilo();
  if (area()) area()->setFont(fuente_.Qt());
}

const TablaPropiedades& EditorSql::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropSolo<&EditorSql::SetText>("Text|Caption"),
                                      PropSolo<&EditorSql::SetLocked>("Locked"),
                                  }};
  return t;
}

namespace {
// The bool exists just to run the registration during static initialisation.
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraTipoControl(QStringLiteral("EditorSql"), [] { return std::make_unique<EditorSql>(); });
  return true;
}();
}  // namespace
