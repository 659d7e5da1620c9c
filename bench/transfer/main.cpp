// Time to move a 5 MB file through the FTP client in its 255-byte blocks (one progress event and one turn
// of the event loop per block), against the test FTP server on 127.0.0.1, next to the one-call transfer.
//
//   bench_transfer
//
// Prints: upload_5mb_ms, download_5mb_ms (block transfers), simple_upload_5mb_ms (one call, no events),
// events_per_second (progress events of the block upload).

#include "transfer/cftp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString raiz = dir.path() + QStringLiteral("/srv");
  QDir().mkpath(raiz);
  QProcess servidor;
  servidor.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/transfer/servidor_ftp.py"), raiz});
  if (!servidor.waitForReadyRead(15000)) {
    std::fprintf(stderr, "the test FTP server did not start (python3-pyftpdlib)\n");
    return 1;
  }
  const int puerto = servidor.readLine().trimmed().toInt();
  if (puerto <= 0) {
    std::fprintf(stderr, "the test FTP server did not start (python3-pyftpdlib)\n");
    return 1;
  }
  QByteArray datos(5 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < datos.size(); ++i) datos[i] = char(i * 7 + i / 251);
  const QString archivo = dir.path() + QStringLiteral("/cinco.bin");
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size()) return 1;
  f.close();

  cFTP ftp;
  ftp.SetModePassive();
  ftp.SetTransferBinary();
  if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), QStringLiteral("cajero"), QStringLiteral("secreto"), puerto)) {
    std::fprintf(stderr, "%s\n", qPrintable(ftp.GetLastErrorMessage()));
    return 1;
  }
  qint64 eventos = 0;
  ftp.FileTransferProgress = [&](qint64, qint64) { ++eventos; };
  QElapsedTimer t;
  t.start();
  QString l = archivo, r = QStringLiteral("cinco.bin");
  if (!ftp.FTPUploadFile(l, r)) return 1;
  const double subida = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  QString l2 = dir.path() + QStringLiteral("/vuelta.bin");
  if (!ftp.FTPDownloadFile(l2, r)) return 1;
  const double bajada = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  QString l3 = archivo, r3 = QStringLiteral("simple.bin");
  if (!ftp.SimpleFTPPutFile(l3, r3)) return 1;
  const double simple = double(t.nsecsElapsed()) / 1e6;
  std::printf("upload_5mb_ms: %.0f ms\n", subida);
  std::printf("download_5mb_ms: %.0f ms\n", bajada);
  std::printf("simple_upload_5mb_ms: %.0f ms\n", simple);
  std::printf("events_per_second: %.0f events/s\n", double(eventos) / (subida / 1000.0));
  ftp.CloseConnection();
  servidor.closeWriteChannel();
  servidor.waitForFinished(5000);
  return 0;
}
