// The cash closing on a real database file: the operating date and its rules, the count saved and replaced in
// one transaction (a failing row leaves the earlier count and no header), the change posting, the required
// settings, and two processes closing one cash box at once.
#include "cash/cierrecaja.h"
#include "cash/fechaoperativa.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "cash/filas.h"
#include "support/operador_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Cierre : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(dir.path() + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
    DB_Dll& db = DBPrincipal();
    db.Cierra();
    db.gServidor = QStringLiteral("sqlite:") + dir.path();
    db.gDBName = QStringLiteral("empresa");
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    ReiniciaSesion();
    RefrescaCfg();
    UsuarioSesion() = QStringLiteral("CAJERO");
    CajaSesion() = QStringLiteral("1");
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
  }
  void TearDown() override {
    DBPrincipal().Cierra();
    ReiniciaSesion();
    RefrescaCfg();
  }
  void Sql(const QString& sql) { ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(sql)) << sql.toStdString(); }
  static QString Valor(const QString& sql) { return FilasDe(sql); }
  void DiaCerrado(const QString& iso, const QString& usuario, const QString& fechaHora) {
    Sql(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, USUARIO, FECHAHORA) VALUES ('%1', 1, %2, %3)")
            .arg(iso, usuario.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + usuario + QLatin1Char('\''),
                 fechaHora.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + fechaHora + QLatin1Char('\'')));
  }
  // A row of the count whose CANTIDAD is 999 fails, as a full disk or a lost server would.
  void FallaConCantidad999() {
    ASSERT_TRUE(DBPrincipal().gCnn.EjecutaScriptNativo(
        QStringLiteral("CREATE TRIGGER falla_999 BEFORE INSERT ON V_MV_CIERRECAJA00 WHEN NEW.CANTIDAD = 999 OR "
                       "NEW.CAMBIOINICIAL = 999 BEGIN "
                       "SELECT RAISE(ABORT, 'disco lleno'); END;")));
  }

  QTemporaryDir dir;
  OperadorDePrueba op;
  const QString pesos = QStringLiteral("1.1.01.001");
  const QString dolares = QStringLiteral("1.1.01.002");
};

QDate Dia(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

TEST_F(Cierre, LaFechaOperativaSaltaLosDiasCerradosYAbreElDiaUnaVez) {
  FechaOperativaCaja f(DBPrincipal());
  const QDate venta = f.UltimaFechaConMov();
  ASSERT_TRUE(venta.isValid());
  // Receipts and other vouchers do not move the day; a closed run of three days is skipped whole.
  for (int i = 0; i < 3; ++i) DiaCerrado(venta.addDays(i).toString(Qt::ISODate), QStringLiteral("ANA"), QString());
  EXPECT_EQ(f.UltimaFecha(), venta.addDays(3));
  EXPECT_EQ(f.UltimaFecha(), venta.addDays(3));
  const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '%1' AND CERRADA IS NULL");
  EXPECT_EQ(Valor(cuenta.arg(venta.addDays(3).toString(Qt::ISODate))), QStringLiteral("1"));
  // No sales voucher at all: the server's day.
  Sql(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = NULL"));
  f.Reloj = [] { return QDateTime(Dia("2027-03-04"), QTime(9, 0)); };
  EXPECT_EQ(f.UltimaFechaConMov(), Dia("2027-03-04"));
  EXPECT_EQ(f.UltimaFecha(), Dia("2027-03-04"));
}

TEST_F(Cierre, ReglasDeLaFechaOperativa) {
  GrabaDfg(QStringLiteral("CIERREVENTAS"), QStringLiteral("10/12/2026"));
  DiaCerrado(QStringLiteral("2026-12-15"), QStringLiteral("ANA"), QStringLiteral("2026-12-15T21:00:00"));
  DiaCerrado(QStringLiteral("2026-12-16"), QString(), QString());
  Sql(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES ('2026-12-18')"));
  const QString noValida = QStringLiteral("La Fecha Ingresada no es válida!!!");
  const QString antes =
      QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia 16/12/2026!!!\r\n\r\n");
  struct Caso {
    const char* texto;
    QDateTime ahora;
    bool rechaza;
    QStringList titulos;
  };
  const QDateTime t1(Dia("2026-12-16"), QTime(21, 59));  // 24 hour boundaries after the last closing
  const QDateTime t2(Dia("2026-12-16"), QTime(22, 0));   // 25
  const Caso casos[] = {
      {"32/12/2026", t1, true, {"Aviso al operador..."}},
      {"hola", t1, true, {"Aviso al operador..."}},
      {"10/12/2026", t1, true, {"Aviso al Usuario"}},  // the sales closing day itself
      {"15/12/2026", t1, true, {"Atención"}},
      {"16/12/2026", t1, true, {"Atención"}},
      {"11/12/2026", t1, false, {}},  // the day after the sales closing, before today
      {"16/12/2026", t1, true, {"Atención"}},
      {"18/12/2026", t1, false, {"AVISO AL OPERADOR"}},  // after today, no other day open
      {"18/12/2026", t2, false, {"AVISO AL OPERADOR", "AVISO AL OPERADOR"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    op->Limpia();
    op->AceptaAvisos();
    for (int i = 0; i < c.titulos.size(); ++i) op->Responde(vbOK);
    FechaOperativaCaja f(DBPrincipal());
    f.Reloj = [&] { return c.ahora; };
    EXPECT_EQ(f.Rechaza(QString::fromLatin1(c.texto)), c.rechaza);
    QStringList titulos;
    for (const auto& b : op->Cajas()) titulos << b.titulo;
    EXPECT_EQ(titulos, c.titulos);
  }
  // The texts, as the operator reads them.
  op->Limpia();
  FechaOperativaCaja f(DBPrincipal());
  f.Reloj = [&] { return t2; };
  op->Responde(vbOK).Responde(vbOK).Responde(vbOK).Responde(vbOK);
  f.Rechaza(QStringLiteral("31/02/2026"));
  f.Rechaza(QStringLiteral("09/12/2026"));
  f.Rechaza(QStringLiteral("15/12/2026"));
  f.Rechaza(QStringLiteral("16/12/2026"));
  ASSERT_EQ(op->Cajas().size(), 4u);
  EXPECT_EQ(op->Cajas()[0].texto, noValida);
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
  EXPECT_EQ(op->Cajas()[1].texto,
            QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: 10/12/2026"));
  EXPECT_EQ(op->Cajas()[1].botones, vbInformation);
  EXPECT_TRUE(op->Cajas()[2].texto.startsWith(
      QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\nUsuario: "
                     "ANA\r\nFecha: 15/12/2026 21:00")))
      << op->Cajas()[2].texto.toStdString();
  EXPECT_EQ(op->Cajas()[3].texto, QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de "
                                                 "Cierre:\r\nUsuario: \r\nFecha: "));
  op->Limpia();
  op->Responde(vbOK).Responde(vbOK);
  f.Rechaza(QStringLiteral("18/12/2026"));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].texto, antes);
  EXPECT_TRUE(op->Cajas()[1].texto.startsWith(QStringLiteral(
      " El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el cierre de caja \r\n\r\n "
      "Ultimo cierre: 15/12/2026 21:00")))
      << op->Cajas()[1].texto.toStdString();
  // A closing at 23:30 and a check at 00:10 two days later cross 25 hour boundaries.
  Sql(QStringLiteral("UPDATE V_MV_COMANDACAB SET FECHAHORA = '2026-12-15T23:30:00' WHERE FECHA = '2026-12-15'"));
  op->Limpia();
  op->Responde(vbOK).Responde(vbOK);
  f.Reloj = [] { return QDateTime(Dia("2026-12-17"), QTime(0, 10)); };
  EXPECT_FALSE(f.Rechaza(QStringLiteral("18/12/2026")));
  EXPECT_EQ(op->Cajas().size(), 2u);
}

TEST_F(Cierre, ElConteoSeReemplazaEnteroYUnaFallaNoPierdeNada) {
  CierreCaja c(DBPrincipal());
  EXPECT_EQ(c.CuentaEfectivo(), pesos);
  const QDate d = Dia("2026-12-21");
  EXPECT_EQ(c.Busca(d), 0);
  CierreCaja::Resultado r = c.GrabaConteo(d, pesos, {{Currency(1000), 3}, {Currency(500), 2}});
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.IdCierre, 1);
  EXPECT_EQ(c.Busca(d), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT IDCIERRE, IDCAJA, USUARIO, FECHAOPERATIVA FROM V_MV_CIERRECAJA")),
            QStringLiteral("1|   1|CAJERO|21/12/2026"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT DENOMINACION, CANTIDAD, VALOR, CAMBIOFINAL FROM V_MV_CIERRECAJA00 ORDER BY "
                                 "DENOMINACION DESC")),
            QStringLiteral("1000|3|3000|3;500|2|1000|2"));
  EXPECT_EQ(c.ObtieneCantidad(1, QString(), Currency(1000), pesos), Currency(3));
  EXPECT_EQ(c.ObtieneCantidad(1, QString(), Currency(200), pesos), Currency());
  // The next save of the account replaces its count; another account's count stays.
  ASSERT_TRUE(c.GrabaConteo(d, dolares, {{Currency(100), 4}}).Ok);
  r = c.GrabaConteo(d, pesos, {{Currency(1000), 1}});
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.IdCierre, 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD FROM V_MV_CIERRECAJA00 ORDER BY 1")),
            pesos + QStringLiteral("|1000|1;") + dolares + QStringLiteral("|100|4"));
  // A failing row: the earlier count is all there, and a new day gets no header without its rows.
  FallaConCantidad999();
  r = c.GrabaConteo(d, pesos, {{Currency(500), 5}, {Currency(1000), 999}});
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Error.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD FROM V_MV_CIERRECAJA00 ORDER BY 1")),
            pesos + QStringLiteral("|1000|1;") + dolares + QStringLiteral("|100|4"));
  EXPECT_FALSE(c.GrabaConteo(d.addDays(1), pesos, {{Currency(1000), 999}}).Ok);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA")), QStringLiteral("1"));
  // A load guide: every box, under the default cash account, replaced as a whole.
  ASSERT_TRUE(c.GrabaGuia(1, pesos, QStringLiteral("G-7"), {{Currency(1000), 2}, {Currency(), 0}}).Ok);
  ASSERT_TRUE(c.GrabaGuia(1, pesos, QStringLiteral("G-7"), {{Currency(500), 6}, {Currency(), 0}}).Ok);
  EXPECT_EQ(Valor(QStringLiteral("SELECT DENOMINACION, CANTIDAD, VALOR, COTIZACION FROM V_MV_CIERRECAJA00 WHERE "
                                 "NROGUIACARGA = 'G-7' ORDER BY 1 DESC")),
            QStringLiteral("500|6|3000|1;0|0|0|1"));
  EXPECT_EQ(c.ObtieneCantidad(0, QStringLiteral(" G-7"), Currency(500), pesos), Currency(6));
}

TEST_F(Cierre, ElCambioSeAbreConElCierreNuevoYSoloConEl) {
  CierreCaja c(DBPrincipal());
  const QDate d = Dia("2026-12-22");
  FallaConCantidad999();
  // Header and change rows go together: a failure leaves neither, and the next posting writes both.
  bool nuevo = true;
  EXPECT_FALSE(c.GrabaCambio(d, pesos, {{Currency(100), 10}, {Currency(50), 999}}, &nuevo).Ok);
  EXPECT_FALSE(nuevo);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA")), QStringLiteral("0"));
  CierreCaja::Resultado r = c.GrabaCambio(d, pesos, {{Currency(100), 10}, {Currency::DesdeCrudo(5000), 4}}, &nuevo);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_TRUE(nuevo);
  EXPECT_EQ(Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, CAMBIOINICIAL, CAMBIOFINAL, "
                                 "COTIZACION FROM V_MV_CIERRECAJA00 ORDER BY DENOMINACION DESC")),
            pesos + QStringLiteral("|100|0|0|10|0|1;") + pesos + QStringLiteral("|0.5|0|0|4|0|1"));
  EXPECT_EQ(c.ObtieneInicial(r.IdCierre, QString(), Currency::DesdeCrudo(5000), pesos), Currency(4));
  // The day's closing exists: nothing more is posted.
  r = c.GrabaCambio(d, pesos, {{Currency(100), 99}}, &nuevo);
  EXPECT_TRUE(r.Ok);
  EXPECT_FALSE(nuevo);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA00")), QStringLiteral("2"));
  // A count keeps the opening change of every face value, those it counts and those it leaves out; counting
  // another account copies none of it, and a load guide's rows of the same account stay.
  const QString filas = QStringLiteral(
      "SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR, CAMBIOINICIAL, ISNULL(NROGUIACARGA,'') FROM "
      "V_MV_CIERRECAJA00 ORDER BY CUENTAMONEDA, NROGUIACARGA, DENOMINACION DESC");
  ASSERT_TRUE(c.GrabaGuia(r.IdCierre, pesos, QStringLiteral("G-1"), {{Currency(100), 7}}).Ok);
  ASSERT_TRUE(c.GrabaConteo(d, pesos, {{Currency(100), 12}}).Ok);
  ASSERT_TRUE(c.GrabaConteo(d, dolares, {{Currency(100), 3}, {Currency::DesdeCrudo(5000), 1}}).Ok);
  const QString tras = pesos + QStringLiteral("|100|12|1200|10|;") + pesos + QStringLiteral("|0.5|0|0|4|;") + pesos +
                       QStringLiteral("|100|7|700||G-1;") + dolares + QStringLiteral("|100|3|300|0|;") + dolares +
                       QStringLiteral("|0.5|1|0.5|0|");
  EXPECT_EQ(Valor(filas).toStdString(), tras.toStdString());
  // Counted again with the 100 left out and the 0.50 counted: the 100's earlier count goes, its change stays.
  ASSERT_TRUE(c.GrabaConteo(d, pesos, {{Currency::DesdeCrudo(5000), 6}}).Ok);
  EXPECT_EQ(Valor(filas).toStdString(),
            (pesos + QStringLiteral("|100|0|0|10|;") + pesos + QStringLiteral("|0.5|6|3|4|;") + pesos +
             QStringLiteral("|100|7|700||G-1;") + dolares + QStringLiteral("|100|3|300|0|;") + dolares +
             QStringLiteral("|0.5|1|0.5|0|"))
                .toStdString());
  EXPECT_EQ(c.ObtieneInicial(r.IdCierre, QString(), Currency(100), pesos), Currency(10));
}

TEST_F(Cierre, DatosObligatorios) {
  CierreCaja c(DBPrincipal());
  int fin = 0;
  c.TerminaPrograma = [&] { ++fin; };
  // No cash account under the configured optional code: the program cannot go on.
  GrabaDfg(QStringLiteral("MedioDePagoContado"), QStringLiteral("XX"));
  op->Responde(vbOK).Responde(vbOK);
  EXPECT_FALSE(c.DatosObligatorios());
  EXPECT_EQ(fin, 1);
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador!"));
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Debe configurar una cuenta contable con el codigo para diferencias de "
                           "Balanceo \r\nDesde Utilidades, Configuracion del Sistema, Solapa Caja y "
                           "Bancos"));
  EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("Debe configurar una cuenta contable con el codigo opcional XX\r\nNo "
                                                 "podra continuar hasta realizar esta configuracion"));
  // The dollar cash account without face values gets the default eleven; the missing credit voucher type
  // becomes "CC", which the demo does not have.
  Sql(QStringLiteral("DELETE FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1.1.01.002'"));
  GrabaDfg(QStringLiteral("MedioDePagoContado"), QStringLiteral("EFU"));
  GrabaDfg(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5.1.01.001"));
  op->Limpia();
  op->Responde(vbOK);
  EXPECT_TRUE(c.DatosObligatorios());
  EXPECT_EQ(fin, 1);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Error, Comprobante CC , no se ha encontrado el comprobante configurado"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("ATENCION"));
  EXPECT_EQ(Cfg(QStringLiteral("EQU_CYB_CreditoCaja")), QStringLiteral("CC"));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1.1.01.002' ORDER BY 1 DESC")),
      QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05"));
  // An account that has face values gets none.
  op->Limpia();
  op->Responde(vbOK);
  GrabaDfg(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
  EXPECT_TRUE(c.DatosObligatorios());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1.1.01.001'")),
            QStringLiteral("10"));
}

TEST_F(Cierre, DosPuestosCerrandoLaMismaCajaALaVezDejanUnCierreEntero) {
  DBPrincipal().Cierra();
  const QString senal = dir.path() + QStringLiteral("/ya");
  const int dias = 25;
  QProcess a, b;
  for (auto [p, cuenta] : {std::pair{&a, pesos}, std::pair{&b, dolares}}) {
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(PERCIBOS_BINARY_DIR "/tests/cash/cash_cierre_en_paralelo"),
             {dir.path(), cuenta, QStringLiteral("2027-01-01"), QString::number(dias), senal});
    ASSERT_TRUE(p->waitForStarted());
  }
  QFile f(senal);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  for (QProcess* p : {&a, &b}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }
  ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, QString(), false, false));
  // One closing a day, numbers unique, every row under a header, both counts in each closing.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT IDCIERRE), COUNT(DISTINCT FECHAOPERATIVA) FROM "
                                 "V_MV_CIERRECAJA")),
            QStringLiteral("%1|%1|%1").arg(dias));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE IDCIERRE NOT IN (SELECT IDCIERRE FROM "
                                 "V_MV_CIERRECAJA)")),
            QStringLiteral("0"));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT IDCIERRE FROM V_MV_CIERRECAJA00 GROUP BY IDCIERRE HAVING "
                           "COUNT(DISTINCT CUENTAMONEDA) = 2) x")),
      QString::number(dias));
}

}  // namespace
