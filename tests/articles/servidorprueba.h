/*
 * Starts a child server process for each test and kills it afterwards. SetUp writes two pictures,
 * launches the script on their folder and reads the port from its first output line; test bodies
 * then build their requests from `base` and can reach the same files through `carpeta`.
 */
#pragma once
// The test's own HTTP server on 127.0.0.1 (python3 with tests/articles/servidor_servicios.py), on a free
// port, serving pictures the test made in its scratch folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

class ServidorPrueba : public ::testing::Test {
protected:
  void SetUp() override {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is missing (Debian package python3)";
    carpeta =
        QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath())).filePath(QStringLiteral("servidor"));
    QDir().mkpath(carpeta);
    QImage producto(400, 300, QImage::Format_RGB32);
    producto.fill(QColor(30, 120, 60));
    ASSERT_TRUE(producto.save(QDir(carpeta).filePath(QStringLiteral("producto.png"))));
    QImage upc(300, 400, QImage::Format_RGB32);
    upc.fill(QColor(200, 40, 40));
    ASSERT_TRUE(upc.save(QDir(carpeta).filePath(QStringLiteral("upc.png"))));
    // Only stderr is passed through to the test's own; stdout stays readable here, because the
    // port arrives on it.
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start(python, {QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/articles/servidor_servicios.py"), carpeta});
    ASSERT_TRUE(proceso.waitForStarted(10000));
    ASSERT_TRUE(proceso.waitForReadyRead(10000)) << "the test server did not start";
    const int puerto = QString::fromLatin1(proceso.readLine()).trimmed().toInt();
    // toInt() gives 0 for text that is not a number, so a garbled first line stops the test here.
    ASSERT_GT(puerto, 0);
    base = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
  }
  void TearDown() override {
    // gtest also calls this after a fatal failure in SetUp, when the process may not be running.
    proceso.kill();
    proceso.waitForFinished(5000);
  }
  // A port nobody listens on.
  static QString DireccionCerrada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since serverPort() returns 0 once the socket no longer listens.
    const quint16 p = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(p);
  }

  QProcess proceso;
  QString base;
  QString carpeta;
};
