// The Qt operator shows real boxes: button sets, icons, default and escape buttons, answers; the file
// filters of the classic text; and the serial port control against a real pseudo-terminal pair.
#include "platform/forms/forms.h"
#include "support_forms/forms_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs `accion` on the modal box once it is up (polled from inside its own loop).
void CuandoAparezca(std::function<void(QWidget*)> accion) {
  // Call this before the blocking call, because the ticks are delivered by the event loop the box
  // runs while it is open. The timer lives on the heap and the lambda holds its own copy of
  // `accion`, since this function returns before the first tick.
  auto* t = new QTimer;
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, [t, accion] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // Stopped before `accion` runs, so each action is used on one box even if it closes the box
      // or lets further events through. The timer is inside its own signal here, hence deleteLater
      // instead of delete.
      t->stop();
      t->deleteLater();
      accion(w);
    }
  });
  t->start();
}
}  // namespace

TEST(OperadorQt, JuegosDeBotonesIconosYBotonPorDefecto) {
  struct Caso {
    // One number adds up the button set, the icon and, where given, which button is the default.
    // Without a default flag the first button of the set is expected.
    int botones;
    QStringList textos;
    QString porDefecto;
    QMessageBox::Icon icono;
  };
  const Caso casos[] = {
      {vbOKOnly, {"Aceptar"}, "Aceptar", QMessageBox::NoIcon},
      {vbOKCancel + vbInformation, {"Aceptar", "Cancelar"}, "Aceptar", QMessageBox::Information},
      {vbAbortRetryIgnore + vbCritical, {"&Anular", "&Reintentar", "&Omitir"}, "&Anular", QMessageBox::Critical},
      {vbYesNoCancel + vbExclamation, {"&Sí", "&No", "Cancelar"}, "&Sí", QMessageBox::Warning},
      {vbYesNo + vbQuestion + vbDefaultButton2, {"&Sí", "&No"}, "&No", QMessageBox::Question},
      {vbRetryCancel + vbCritical + vbDefaultButton2, {"&Reintentar", "Cancelar"}, "Cancelar", QMessageBox::Critical},
  };
  for (const auto& c : casos) {
    // The box is built but not shown, so no event loop is needed to inspect it. The text carries
    // the three kinds of line break (lone CR, CR LF, lone LF) and the title is empty, which must
    // give the program's own title below.
    std::unique_ptr<QMessageBox> m(
        ArmaCajaMensaje(QStringLiteral("línea 1\rlínea 2\r\nlínea 3"), c.botones, QString()));
    QStringList textos;
    for (QAbstractButton* b : m->buttons()) textos << b->text();
    // Qt orders buttons by role; the set is what matters.
    QStringList a = textos, b = c.textos;
    a.sort();
    b.sort();
    EXPECT_EQ(a, b) << c.botones;
    // Asserted, not expected: the next line dereferences the pointer.
    ASSERT_TRUE(m->defaultButton()) << c.botones;
    EXPECT_EQ(m->defaultButton()->text(), c.porDefecto) << c.botones;
    EXPECT_EQ(m->icon(), c.icono) << c.botones;
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Carga de Percibos"));
    EXPECT_EQ(m->text(), QStringLiteral("línea 1\nlínea 2\nlínea 3"));
  }
}

// MsgBox blocks until the box closes, so each answer is armed just before the call it belongs to.
TEST(OperadorQt, CajaRealDevuelveElCodigoDelBoton) {
  OperadorQt op;
  // Enter takes the default button (No); a click on a button gives its own answer.
  CuandoAparezca([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
  EXPECT_EQ(op.MsgBox(QStringLiteral("¿Borrar?"), vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Delete?")),
            vbNo);
  CuandoAparezca([](QWidget* w) {
    for (auto* b : w->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("&Reintentar")) b->click();
  });
  EXPECT_EQ(op.MsgBox(QStringLiteral("Falló"), vbAbortRetryIgnore + vbCritical, QStringLiteral("Error")), vbRetry);
  // Escape must answer Cancel here, not No, although the set has both.
  CuandoAparezca([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(op.MsgBox(QStringLiteral("¿Imprimir?"), vbYesNoCancel, QString()), vbCancel);
}

TEST(OperadorQt, CajaDeEntradaReal) {
  OperadorQt op;
  CuandoAparezca([](QWidget* w) {
    auto* d = qobject_cast<QInputDialog*>(w);
    ASSERT_TRUE(d);
    // The third argument of InputBox must already be in the field when the dialog opens.
    EXPECT_EQ(d->textValue(), QStringLiteral("3"));
    d->setTextValue(QStringLiteral("5"));
    d->accept();
  });
  EXPECT_EQ(op.InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("Carga de Datos"),
                        QStringLiteral("3")),
            std::optional<QString>(QStringLiteral("5")));
  CuandoAparezca([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  // A rejected dialog gives no value at all, so callers can tell a cancelled entry from an
  // accepted empty one.
  EXPECT_EQ(op.InputBox(QStringLiteral("Ingrese el Punto de Venta: "), QString(), QString()), std::nullopt);
}

TEST(OperadorQt, FiltrosClasicos) {
  // The text is a run of description|patterns pairs. A pattern list already in the description is
  // replaced, not repeated, and "*.*" becomes "*", which also matches names without a dot.
  EXPECT_EQ(FiltrosQt(QStringLiteral("Texto (*.txt)|*.txt|Todos (*.*)|*.*")),
            (QStringList{"Texto (*.txt *.TXT)", "Todos (*)"}));
  // Each pattern is listed as written, in lower case and in upper case, without repeats: "*.Bmp"
  // gives three spellings, while "*.bmp" below gives two.
  EXPECT_EQ(FiltrosQt(QStringLiteral("Archivos de Imagenes|*.Bmp;*.Jpg")),
            (QStringList{"Archivos de Imagenes (*.Bmp *.bmp *.BMP *.Jpg *.jpg *.JPG)"}));
  EXPECT_EQ(FiltrosQt(QStringLiteral("Images (*.bmp;*.jpg)|*.bmp;*.jpg")),
            (QStringList{"Images (*.bmp *.BMP *.jpg *.JPG)"}));
  EXPECT_TRUE(FiltrosQt(QString()).isEmpty());
  // CR LF counts as one break, so the text has three breaks and not four.
  EXPECT_EQ(SaltosDeLinea(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
}

TEST(OperadorQt, InstalarloLoHaceElOperadorDelPrograma) {
  // Installing null hands back the current operator, which is kept here and put back at the end so
  // that other tests in the same process find it again.
  auto previo = InstalaOperador(nullptr);
  InstalaOperadorQt();
  EXPECT_TRUE(dynamic_cast<OperadorQt*>(&operador()));
  InstalaOperador(std::move(previo));
}

// ---- serial port, against a pseudo-terminal pair made by socat

TEST(PuertoSerie, EscribeLosBytesDelTicket) {
  const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
  ASSERT_FALSE(socat.isEmpty()) << "socat is missing: install the Debian package socat";
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("com3")), b = dir.filePath(QStringLiteral("otro"));
  QProcess par;
  // socat joins two pseudo-terminals: what is written to one comes out of the other. Raw mode
  // without echo keeps the terminal layer from altering the bytes or sending them back, and `link`
  // gives each end a known name in the temporary folder.
  par.start(socat, {QStringLiteral("pty,raw,echo=0,link=%1").arg(a), QStringLiteral("pty,raw,echo=0,link=%1").arg(b)});
  ASSERT_TRUE(par.waitForStarted());
  // A started process does not yet mean that the terminals exist, so the test waits for both
  // links.
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return QFile::exists(a) && QFile::exists(b); }, 30000))
      << "socat made no pty pair";

  MSComm com;
  // Port 3 is tied to the pseudo-terminal's path before the port is opened.
  MSComm::AsignaDispositivo(3, a);
  com.SetCommPort(3);
  com.SetSettings(QStringLiteral("9600,n,8,1"));
  // "x" is not a parity letter. The refused settings do not stop the port from opening next.
  EXPECT_EQ(Prueba::NumeroDeError([&] { com.SetSettings(QStringLiteral("9600,x,8,1")); }), 380);
  com.SetPortOpen(true);
  EXPECT_TRUE(com.PortOpen());
  // The port number cannot change while the port is open.
  EXPECT_EQ(Prueba::NumeroDeError([&] { com.SetCommPort(4); }), 8005);

  QFile lado(b);
  ASSERT_TRUE(lado.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
  com.Output(QStringLiteral("Señor €"));
  QByteArray leido;
  // Bytes may arrive in pieces, so they are gathered until seven are in. The text has seven
  // characters at one byte each in Windows-1252; in UTF-8 it would take ten, as ñ needs two and €
  // three.
  ASSERT_TRUE(Prueba::EsperaHasta(
      [&] {
        QCoreApplication::processEvents();
        char buf[64];
        qint64 n = ::read(lado.handle(), buf, sizeof buf);
        if (n > 0) leido.append(buf, int(n));
        return leido.size() >= 7;
      },
      30000));
  EXPECT_EQ(leido, QByteArray("Se\xf1or \x80"));
  com.SetPortOpen(false);
  EXPECT_FALSE(com.PortOpen());
  MSComm::AsignaDispositivo(9, dir.filePath(QStringLiteral("no-existe")));
  MSComm otro;
  otro.SetCommPort(9);
  // A number tied to a path that does not exist fails on opening, not when the number is set.
  EXPECT_EQ(Prueba::NumeroDeError([&] { otro.SetPortOpen(true); }), 8002);
  par.terminate();
  par.waitForFinished(3000);
}
