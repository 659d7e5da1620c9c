// Settings files as found on a workstation: any bytes, any code page. Every section and key read
// before a write must read the same after writing an unrelated key, and the written key must read back.
#include "platform/ini/ini.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Stores the input bytes as a settings file, snapshots it with LeeTodo, writes one key, and aborts
// if that key or an earlier value outside its section then reads differently. The directory is
// static, so it lasts for the whole process and each input overwrites the same file. Deletions run
// last, because the comparison needs the file as the write left it.
QString Ruta() {
  static QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/percibos-fuzz-ini-XXXXXX"));
  return carpeta.filePath(QStringLiteral("HD627MW.INI"));
}

using Lectura = QHash<QPair<QString, QString>, QString>;

// Section and key are lowercased in the map, so a change of case between the two snapshots does
// not count as a lost entry.
Lectura LeeTodo(const QString& ruta) {
  Lectura r;
  for (const QString& s : Ini::Secciones(ruta))
    for (const QString& k : Ini::Claves(ruta, s)) r.insert({s.toLower(), k.toLower()}, Ini::Lee(ruta, s, k));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  const QString ruta = Ruta();
  {
    // The inner block closes the file, so its bytes are on disk before Ini reads them.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(datos), qint64(largo));
  }
  (void)Ini::CodigoPaginaDe(ruta);
  const Lectura antes = LeeTodo(ruta);
  const QString seccion = QStringLiteral("FuzzÑandú");
  const QString valor = QStringLiteral("valor \"con\" = y ñ");
  if (!Ini::Escribe(ruta, seccion, QStringLiteral("Clave"), valor)) {
    std::fprintf(stderr, "the write was refused\n");
    std::abort();
  }
  // Written as Clave and read as CLAVE: the lookup must ignore case.
  const QString leido = Ini::Lee(ruta, seccion, QStringLiteral("CLAVE"), QStringLiteral("<falta>"));
  if (leido != valor) {
    std::fprintf(stderr, "written \"%s\", read back \"%s\"\n", qPrintable(valor), qPrintable(leido));
    std::abort();
  }
  const Lectura despues = LeeTodo(ruta);
  for (auto i = antes.begin(); i != antes.end(); ++i) {
    // The input may already hold this section, with a Clave the write rightly replaced.
    if (i.key().first == seccion.toLower()) continue;
    if (despues.value(i.key(), QStringLiteral("<falta>")) != i.value()) {
      std::fprintf(stderr, "[%s] %s was \"%s\", after the write \"%s\"\n", qPrintable(i.key().first),
                   qPrintable(i.key().second), qPrintable(i.value()),
                   qPrintable(despues.value(i.key(), QStringLiteral("<falta>"))));
      std::abort();
    }
  }
  const QStringList secciones = Ini::Secciones(ruta);
  if (!secciones.isEmpty()) {
    const QStringList claves = Ini::Claves(ruta, secciones.first());
    if (!claves.isEmpty()) (void)Ini::BorraClave(ruta, secciones.first(), claves.first());
    (void)Ini::BorraSeccion(ruta, secciones.first());
  }
  return 0;
}
