/*
 * Turns the classic message box, input box and file dialog calls into modal Qt dialogs and hands
 * back the classic answers. ArmaCajaMensaje builds a box and stores each answer code on its
 * button; MsgBox shows the box and reads the code back from the clicked button. The file dialogs
 * pass their classic filter string through FiltrosQt, then Elegido picks the entry to preselect
 * and Inicial the starting path. Dialogs take the active window as parent, so the QApplication has
 * to exist before they are used.
 */
#include "operadorqt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

// The pair CR LF has to go first: if lone CRs were replaced before it, "a\r\nb" would become
// "a\n\nb" and show an empty line.
QString SaltosDeLinea(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// The ampersand marks the letter that works with Alt as the button's shortcut. An unknown code
// gives an empty caption.
QString TextoBoton(int r) {
  switch (r) {
    case vbOK:
      return QStringLiteral("Aceptar");
    case vbCancel:
      return QStringLiteral("Cancelar");
    case vbAbort:
      return QStringLiteral("&Anular");
    case vbRetry:
      return QStringLiteral("&Reintentar");
    case vbIgnore:
      return QStringLiteral("&Omitir");
    case vbYes:
      return QStringLiteral("&Sí");
    case vbNo:
      return QStringLiteral("&No");
    default:
      return QString();
  }
}

// The caller owns the returned box, even though an active window, if there is one, is also its
// parent.
QMessageBox* ArmaCajaMensaje(const QString& texto, int botones, const QString& titulo) {
  auto* m = new QMessageBox(QApplication::activeWindow());
  m->setWindowTitle(titulo.isEmpty() ? TituloPrograma : titulo);
  m->setText(SaltosDeLinea(texto));
  // The icon is one value held in bits 4 to 6, so it is compared whole and not bit by bit: 0x34 &
  // 0x70 leaves 0x30, and the button set in the low bits plays no part.
  switch (botones & 0x70) {
    case vbCritical:
      m->setIcon(QMessageBox::Critical);
      break;
    case vbQuestion:
      m->setIcon(QMessageBox::Question);
      break;
    case vbExclamation:
      m->setIcon(QMessageBox::Warning);
      break;
    case vbInformation:
      m->setIcon(QMessageBox::Information);
      break;
    default:
      m->setIcon(QMessageBox::NoIcon);
      break;
  }
  const std::vector<int> respuestas = RespuestasPosibles(botones);
  const int porDefecto = RespuestaPorDefecto(botones);
  for (int r : respuestas) {
    QMessageBox::ButtonRole rol = r == vbCancel || r == vbNo || r == vbAbort ? QMessageBox::RejectRole
                                  : r == vbIgnore                            ? QMessageBox::DestructiveRole
                                                                             : QMessageBox::AcceptRole;
    QPushButton* b = m->addButton(TextoBoton(r), rol);
    // MsgBox reads this property back, so the answer depends neither on the caption nor on the
    // order in which the platform lays out the buttons.
    b->setProperty("respuesta", r);
    if (r == porDefecto) m->setDefaultButton(b);
    // Esc answers Cancel where the set has it, and OK in an OK-only box, as the classic box.
    if (r == vbCancel || (respuestas.size() == 1 && r == vbOK)) m->setEscapeButton(b);
  }
  return m;
}

int OperadorQt::MsgBox(const QString& texto, int botones, const QString& titulo) {
  // The unique_ptr deletes the box on return; left to its parent, each box would stay in memory as
  // long as that window.
  std::unique_ptr<QMessageBox> m(ArmaCajaMensaje(texto, botones, titulo));
  // Set before exec, because changing window flags on a visible window hides it.
  if (botones & vbSystemModal) m->setWindowFlag(Qt::WindowStaysOnTopHint);
  m->exec();
  QAbstractButton* b = m->clickedButton();
  if (!b) {
    // Closed without a button: the escape answer, or the default where there is none.
    const auto r = RespuestasPosibles(botones);
    return std::find(r.begin(), r.end(), int(vbCancel)) != r.end() ? int(vbCancel) : RespuestaPorDefecto(botones);
  }
  return b->property("respuesta").toInt();
}

// Cancelling gives nullopt, while accepting an empty field gives an empty string, so the caller
// can tell the two apart.
std::optional<QString> OperadorQt::InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) {
  QInputDialog d(QApplication::activeWindow());
  d.setWindowTitle(titulo.isEmpty() ? TituloPrograma : titulo);
  d.setLabelText(SaltosDeLinea(texto));
  d.setTextValue(porDefecto);
  d.setOkButtonText(TextoBoton(vbOK));
  d.setCancelButtonText(TextoBoton(vbCancel));
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.textValue();
}

// Reads the parts in pairs, description then patterns; a last part without a partner is dropped.
// "Texto (*.txt)|*.txt" becomes "Texto (*.txt *.TXT)".
QStringList FiltrosQt(const QString& filtroClasico) {
  QStringList r;
  const QStringList partes = filtroClasico.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < partes.size(); i += 2) {
    QString desc = partes[i].trimmed();
    // The description may carry its own "(*.x)"; Qt reads the patterns from the parentheses, so ours replace it.
    desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QStringList patrones;
    for (QString p : partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      // In Qt "*.*" asks for a dot in the name, so it becomes "*" to let files without an
      // extension show too.
      if (p == QLatin1String("*.*")) {
        patrones << QStringLiteral("*");
        continue;
      }
      // File names on Linux are case-sensitive; the program's patterns were not.
      for (const QString& v : {p, p.toLower(), p.toUpper()})
        if (!patrones.contains(v)) patrones << v;
    }
    // The two-argument arg fills both places in one pass, so a "%2" inside the description is left
    // as it is.
    r << QStringLiteral("%1 (%2)").arg(desc, patrones.join(QLatin1Char(' ')));
  }
  return r;
}

namespace {
// An absolute file name wins over the initial folder; a relative one is placed inside it. With no
// name, the dialog gets just the folder.
QString Inicial(const DialogoArchivo& d) {
  if (d.NombreArchivo.isEmpty()) return d.CarpetaInicial;
  if (d.CarpetaInicial.isEmpty() || QFileInfo(d.NombreArchivo).isAbsolute()) return d.NombreArchivo;
  return QDir(d.CarpetaInicial).filePath(d.NombreArchivo);
}
// IndiceFiltro counts from 1: with two filters, 2 picks index 1, 0 falls back to the first and 9
// to the last. With no filters the clamp gives 0 and value(0) returns an empty string instead of
// reading out of range.
QString Elegido(const DialogoArchivo& d, QStringList& filtros) {
  filtros = FiltrosQt(d.Filtro);
  const int i = std::clamp(d.IndiceFiltro - 1, 0, std::max(0, int(filtros.size()) - 1));
  return filtros.value(i);
}
}  // namespace

QString OperadorQt::AbrirArchivo(const DialogoArchivo& d) {
  QStringList filtros;
  // Qt preselects the filter whose text equals sel, so sel has to come from the same list that is
  // joined below. Qt also writes the user's final filter into sel, which is not passed on.
  // Cancelling returns an empty name.
  QString sel = Elegido(d, filtros);
  return QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                      d.Titulo.isEmpty() ? QStringLiteral("Abrir") : d.Titulo, Inicial(d),
                                      filtros.join(QLatin1String(";;")), &sel);
}

QString OperadorQt::GuardarArchivo(const DialogoArchivo& d) {
  QStringList filtros;
  QString sel = Elegido(d, filtros);
  return QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                      d.Titulo.isEmpty() ? QStringLiteral("Guardar como") : d.Titulo, Inicial(d),
                                      filtros.join(QLatin1String(";;")), &sel);
}

void InstalaOperadorQt() { InstalaOperador(std::make_unique<OperadorQt>()); }
