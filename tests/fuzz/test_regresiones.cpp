// Every fuzz target's seed inputs and the inputs a fuzz run once found a fault with, run through the
// target's own code: a fault that comes back crashes (or, under the sanitizers, reports) here.
#include "objetivos_fuzz.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Regresiones : public ::testing::TestWithParam<ObjetivoFuzz> {};

QStringList Entradas(const QString& carpeta) {
  QStringList r;
  const QDir d(carpeta);
  for (const QString& f : d.entryList(QDir::Files, QDir::Name)) r << d.filePath(f);
  return r;
}

TEST_P(Regresiones, EveryKeptInputRunsThrough) {
  // Scratch files of the targets (the settings file) go into this case's own folder.
  const QByteArray trabajo = qgetenv("PERCIBOS_TEST_WORK");
  if (!trabajo.isEmpty()) qputenv("TMPDIR", trabajo);
  const QString raiz = QStringLiteral(PERCIBOS_SOURCE_DIR "/fuzz/");
  const QString nombre = QString::fromLatin1(GetParam().nombre);
  const QStringList semillas = Entradas(raiz + QStringLiteral("corpus/") + nombre);
  ASSERT_FALSE(semillas.isEmpty()) << "fuzz/corpus/" << nombre.toStdString() << " has no seed inputs";
  for (const QString& ruta : semillas + Entradas(raiz + QStringLiteral("regresiones/") + nombre)) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QByteArray datos = f.readAll();
    SCOPED_TRACE(ruta.toStdString());
    EXPECT_EQ(GetParam().entrada(reinterpret_cast<const uint8_t*>(datos.constData()), size_t(datos.size())), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Regresiones, ::testing::ValuesIn(ObjetivosFuzz()),
                         [](const ::testing::TestParamInfo<ObjetivoFuzz>& i) { return std::string(i.param.nombre); });

}  // namespace
