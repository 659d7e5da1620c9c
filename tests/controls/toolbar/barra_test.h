// Shared fixture of the toolbar tests: a host form holding one bar, a scratch settings folder, and the
// pointer driven through real Qt events.
#pragma once

#include "controls/toolbar/modutilvekbar.h"
#include "controls/toolbar/utilvek.h"
#include "support_forms/forms_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace Barra {

// A form with the bar `UtilVek1` of w x h twips at (0, 0) and the stored design values given; with
// none given, the bar stores an item height of 520 (a bar that stores nothing reads 600).
class FrmBarra : public Form {
public:
  FrmBarra(double w, double h, std::vector<PropiedadDiseno> propiedades = {})
      : Form(QStringLiteral("FrmBarra"),
             {{"Form", "FrmBarra", -1, "", 0, 0, w + 240, h + 600, "Barra"},
              {"UtilVek", "UtilVek1", -1, "", 0, 0, w, h, "",
               propiedades.empty() ? std::vector<PropiedadDiseno>{{"ItemHeight", "520"}} : std::move(propiedades)},
              {"TextBox", "TxtOtro", -1, "", 0, h + 60, 1500, 315, ""}}) {}
  Ctl<UtilVek> UtilVek1{this, "UtilVek1"};
  Ctl<TextBox> TxtOtro{this, "TxtOtro"};
};

// Every test gets its own settings folder (HD627MW.INI lives there) and a known environment.
class Entorno : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(carpeta_.isValid());
    qputenv("PERCIBOS_CONFIG_DIR", carpeta_.path().toUtf8());
    for (const char* v : {"USERNAME", "COMPUTERNAME", "VQK_DBNAME", "GDBNAME", "DBNAME"}) qunsetenv(v);
    ModUtilVekBar::FijaLineaComandos(QString());
    App().FijaPath(carpeta_.path() + QStringLiteral("/programa/"));
  }
  void TearDown() override {
    ModUtilVekBar::FijaLineaComandos(QString());
    App().FijaPath(QString());
  }
  QString Carpeta() const { return carpeta_.path(); }
  QString Ini() const { return carpeta_.path() + QStringLiteral("/HD627MW.INI"); }
  // Writes the settings file with the text given.
  void EscribeIni(const QString& texto) const {
    QFile f(Ini());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
  }
  QTemporaryDir carpeta_;
};

// The centre of item i's face, in the bar's pixels.
inline QPoint CentroItem(UtilVek& b, int i) {
  const PictureBox& f = b.PicItem(i);
  return QPoint(TwipsAPixeles(f.Left() + f.Width() / 2), TwipsAPixeles(f.Top() + f.Height() / 2));
}

// A pointer move (no button) over whatever part of the bar lies under the pixel.
inline void MueveA(UtilVek& b, QPoint p) {
  QWidget* w = b.Widget();
  QWidget* hijo = w->childAt(p);
  QWidget* destino = hijo ? hijo : w;
  const QPointF local = destino->mapFrom(w, p);
  QMouseEvent e(QEvent::MouseMove, local, destino->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(destino, &e);
}

// What the bar shows, as a picture.
inline QImage Imagen(UtilVek& b) { return b.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline QColor Color(int c) { return ColorQt(c); }

}  // namespace Barra
