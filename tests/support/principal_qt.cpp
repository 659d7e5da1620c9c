// The test main of every Qt test program: a QApplication on the offscreen platform (unless the run names
// another) with a screen of the smallest desktop the program is made for, so forms, dialogs and banners under
// test are real windows on it.
#include "pantalla_prueba.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
  Prueba::PantallaDeEscritorio();
  QApplication app(argc, argv);
  Prueba::NombreDelPrograma();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
