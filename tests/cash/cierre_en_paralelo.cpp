// Saves the count of one cash account into the closings of a run of days, starting when a signal file
// appears: run twice at once on one database file, two workstations closing the same cash box.
// Arguments: database folder, account, first day (yyyy-MM-dd), number of days, signal file. Exit 0 when every
// save reported success.
#include "cash/cierrecaja.h"
#include "data/db_dll.h"
#include "session/sesion.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 6) return 2;
  DB_Dll& db = DBPrincipal();
  db.gServidor = QStringLiteral("sqlite:") + a[1];
  db.gDBName = QStringLiteral("empresa");
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) return 3;
  UsuarioSesion() = QStringLiteral("CAJERO");
  CajaSesion() = QStringLiteral("1");
  while (!QFile::exists(a[5])) QThread::msleep(2);
  CierreCaja cierre(db);
  const QDate desde = QDate::fromString(a[3], Qt::ISODate);
  for (int i = 0; i < a[4].toInt(); ++i) {
    const CierreCaja::Resultado r = cierre.GrabaConteo(desde.addDays(i), a[2], {{Currency(1000), i + 1}});
    if (!r.Ok) {
      std::fprintf(stderr, "%s\n", qPrintable(r.Error));
      return 1;
    }
  }
  return 0;
}
