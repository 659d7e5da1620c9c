#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include "esquema/esquema.h"

int main(int argc, char** argv) {
    // Creating a database is a command-line job: it runs before any window exists, so it works without a display.
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    if (PideCrearBase(argumentos)) {
        QCoreApplication nucleo(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Percibos"));
        return EjecutaCrearBase(argumentos);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Percibos"));
    QLabel l(QStringLiteral("Carga de Percibos"));
    l.setWindowTitle(QStringLiteral("Carga de Percibos"));
    l.resize(400, 120);
    l.show();
    return app.exec();
}
