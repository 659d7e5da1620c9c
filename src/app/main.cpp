#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Percibos"));
  QLabel l(QStringLiteral("Carga de Percibos"));
  l.setWindowTitle(QStringLiteral("Carga de Percibos"));
  l.resize(400, 120);
  l.show();
  return app.exec();
}
