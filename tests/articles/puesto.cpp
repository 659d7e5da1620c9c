// One workstation of the two-workstation article test: creates articles on a shared database file.
//
//   puesto_articulos BASE CANTIDAD PREFIJO
//
// Prints "ARTICULO <code>" per article created; anything else is a failure ("ERROR ..." and exit 1).
#include "articles/grabaarticulo.h"
#include "data/db_dll.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 4) {
    std::printf("ERROR usage\n");
    return 1;
  }
  DB_Dll db;
  if (!db.OpenServerADODB(false, 3, a[1], false, false)) {
    std::printf("ERROR open %s\n", qPrintable(db.gMotivoFallo));
    return 1;
  }
  ConfigArticulo c;
  c.idLista = QStringLiteral("1");
  GrabaArticulo g(db, c);
  for (int i = 0; i < a[2].toInt(); ++i) {
    DatosArticulo d;
    d.codigoBarra = QStringLiteral("%1-%2").arg(a[3]).arg(i);
    d.descripcion = QStringLiteral("Artículo %1 %2").arg(a[3]).arg(i);
    d.descRubro = QStringLiteral("Rubro %1").arg(i % 3);
    d.costo = Currency(10 + i);
    const auto r = g.Graba(d);
    if (!r.ok) {
      std::printf("ERROR %s\n", qPrintable(r.mensaje));
      return 1;
    }
    std::printf("ARTICULO %s\n", qPrintable(r.idArticulo.trimmed()));
    std::fflush(stdout);
  }
  return 0;
}
