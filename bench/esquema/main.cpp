// Time to create an embedded database: the empty schema and the demo company (Percibos --crear-base).
// Prints the median of several runs, one figure a line.

#include "esquema/esquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Mide(const QString& carpeta, bool demo, int vueltas) {
  std::vector<double> tiempos;
  for (int i = 0; i < vueltas; ++i) {
    const QString ruta = QStringLiteral("%1/base-%2-%3.db").arg(carpeta).arg(demo).arg(i);
    QElapsedTimer t;
    t.start();
    QString mensaje;
    if (!CreaBaseEmbebida(ruta, demo, &mensaje)) {
      QTextStream(stderr) << mensaje << Qt::endl;
      return -1;
    }
    tiempos.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return Mediana(tiempos);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  QTextStream salida(stdout);
  const double vacia = Mide(dir.path(), false, 7);
  const double demo = Mide(dir.path(), true, 7);
  if (vacia < 0 || demo < 0) return 1;
  salida << "crear_base_ms: " << QString::number(vacia, 'f', 1) << " ms" << Qt::endl;
  salida << "crear_base_demo_ms: " << QString::number(demo, 'f', 1) << " ms" << Qt::endl;
  return 0;
}
