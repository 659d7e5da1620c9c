// A host form with the data-grid control on the demo company's database (a real SQLite file in the test's
// folder), plus a sales table of the test's own with dated amounts for paging and grouping.
#pragma once

#include "controls/datagrid/qzdbgridcfiltros.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "session/formato.h"
#include "support/montos_test.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The host: the control fills the form, as the data sheet places it.
class FrmHostGrilla : public Form {
public:
  explicit FrmHostGrilla(std::vector<PropiedadDiseno> propiedades = {})
      : Form(QStringLiteral("FrmHostGrilla"),
             {{"Form", "FrmHostGrilla", -1, "", 0, 0, 18150, 9000, "Planilla de prueba"},
              {"QzDbGridCFiltros", "Grilla", -1, "", 0, 0, 17970, 8430, "", std::move(propiedades)}}) {}
  Ctl<QzDbGridCFiltros> Grilla{this, "Grilla"};
};

class GrillaPrueba : public ::testing::Test {
protected:
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    RegistraQzDbGridCFiltros();
    carpeta = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::tempPath());
    QDir().mkpath(carpeta);
    qputenv("TEMP", carpeta.toUtf8());
    qputenv("PERCIBOS_CONFIG_DIR", carpeta.toUtf8());
    const QString archivo = carpeta + QStringLiteral("/empresa.db");
    QFile::remove(archivo);
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(archivo, true, &msg)) << msg.toStdString();
    // The separators of the desktop the suite runs on.
    FijaSeparadorDecimal(QString());
    DB_Dll& db = DBPrincipal();
    db.Cierra();
    db.gProveedor.clear();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("empresa");
    db.gEsAdmin = false;
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    Sql(
        QStringLiteral("CREATE TABLE T_VENTAS (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(10), CLIENTE VARCHAR(40),"
                       " FECHA DATE, IMPORTE DECIMAL(19,4), CANTIDAD INT, ZONA VARCHAR(10))"));
  }

  void TearDown() override {
    if (f) f->Destruye();
    f.reset();
    DBPrincipal().Cierra();
    DBPrincipal().gEsAdmin = false;
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }

  void Sql(const QString& sql) {
    QString t = sql;
    ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(t)) << sql.toStdString();
  }

  // n sales from 2024-03-01 on, one a day, the amount 10.50 times the day number, zone NORTE/SUR in turns.
  void CargaVentas(int n, const QDate& desde = QDate(2024, 3, 1)) {
    QString sql = QStringLiteral("INSERT INTO T_VENTAS (ID, CODIGO, CLIENTE, FECHA, IMPORTE, CANTIDAD, ZONA) VALUES ");
    for (int i = 1; i <= n; ++i) {
      if (i > 1) sql += QLatin1Char(',');
      sql += QStringLiteral("(%1, '%2', 'Cliente %3', '%4', %5, %6, '%7')")
                 .arg(i)
                 .arg(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')))
                 .arg(i % 7)
                 .arg(desde.addDays(i - 1).toString(QStringLiteral("yyyy-MM-dd")))
                 .arg(QString::number(10.5 * i, 'f', 2))
                 .arg(i % 4)
                 .arg(i % 2 ? QStringLiteral("NORTE") : QStringLiteral("SUR"));
    }
    Sql(sql);
  }

  // Shows the host and gives the control its query, as a host's load does.
  QzDbGridCFiltros& Abre(const QString& sql, long porPagina = 50, std::vector<PropiedadDiseno> props = {}) {
    f = std::make_unique<FrmHostGrilla>(std::move(props));
    f->Show();
    QzDbGridCFiltros& g = *f->Grilla;
    g.SetAnchoColFijo(false);
    g.SetPageSize(porPagina);
    g.Setsql(sql);
    return g;
  }

  QString carpeta;
  std::unique_ptr<FrmHostGrilla> f;
  OperadorDePrueba op;
};

}  // namespace
