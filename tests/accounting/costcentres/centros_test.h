// The cost-centre tests' fixture: a fresh demo company file per test on the main connection, the scripted
// operator, and a receipt's statement list built as the posting builds it.
#pragma once

#include "accounting/costcentres/clsccosto.h"
#include "data/db_dll.h"
#include "data/sentencias.h"
#include "esquema/esquema.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The main connection and the session are global and outlive the fixture, so SetUp resets them
// before use and TearDown clears them again. The tests reuse one file name, empresa.db: programs
// running at the same time need different work folders.
class Centros : public ::testing::Test {
protected:
  // Values as typed texts: dh is D or H, and importe uses the desktop's current decimal separator.
  struct Linea {
    QString cuenta;
    QString dh;
    QString importe;
  };

  // A failed assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    carpeta = qEnvironmentVariable("PERCIBOS_TEST_WORK");
    if (carpeta.isEmpty()) carpeta = QDir::currentPath();
    QFile::remove(carpeta + QStringLiteral("/empresa.db"));
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(carpeta + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
    ReiniciaSesion();
    DB_Dll& db = DBPrincipal();
    db.Cierra();
    // Folder and name together must lead to the empresa.db created above.
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("empresa");
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    RefrescaCfg();
    // Tests may switch to a comma and TearDown does not switch back, so the point is set anew for
    // each test.
    FijaSeparadorDecimal(QStringLiteral("."));
    UnidadNegocioSesion() = QStringLiteral("   1");
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
  }
  void TearDown() override {
    // Closing here also releases empresa.db, which the next SetUp deletes and creates again.
    DBPrincipal().Cierra();
    DBPrincipal().gServidor.clear();
    DBPrincipal().gDBName.clear();
    ReiniciaSesion();
    RefrescaCfg();
  }

  void Sql(const QString& sql) { ASSERT_TRUE(DBPrincipal().gCnn.Execute(sql)) << sql.toStdString(); }
  // Rows joined by ";", columns by "|".
  QString Filas(const QString& sql) {
    Recordset rs;
    // A failed query returns a visible text, so that a comparison cannot mistake it for an empty
    // result, which gives an empty string.
    if (!DBPrincipal().AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
    QStringList filas;
    while (!rs.EOF_()) {
      QStringList c;
      for (int i = 0; i < rs.FieldCount(); ++i) c << rs.Fields(i).Value().ToString();
      filas << c.join(u'|');
      rs.MoveNext();
    }
    DBPrincipal().CierraRecordset(rs);
    return filas.join(u';');
  }

  // The statements of receipt CB 0001-00000053 X of entry 812, as the posting lists them: the audit row, the
  // voucher header, one journal line per entry (the first with the customer's header columns) and a balance.
  ListaDeSentencias Recibo(const QList<Linea>& lineas, const QString& detalle = QStringLiteral("Pago, a cuenta")) {
    ListaDeSentencias l;
    l.last() =
        QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC,IDCOMPROBANTE,TIPOACCION) VALUES ('CB','000100000053X','A')");
    l.append(QString());
    l.last() = QStringLiteral("INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,CUENTA) VALUES ('CB','000100000053X','CL0001')");
    l.append(QString());
    int secuencia = 0;
    for (const Linea& x : lineas) {
      ++secuencia;
      // Kind ' writes a quoted text and @ a bare number with a decimal point: with a comma
      // desktop, 12,125 goes in as 12.125. The names are read as UTF-8 because some carry accents.
      const auto campo = [](const char* c, QString v, const char* tipo = "'") {
        AgregaCampo(QString::fromUtf8(c), v, QString::fromLatin1(tipo));
      };
      campo("Fecha", QStringLiteral("27/12/2026"));
      campo("FechaSubDiario", QStringLiteral("27/12/2026"));
      campo("UNegocio", QStringLiteral("   1"));
      campo("MES_OPERATIVO", QStringLiteral("12"), "@");
      campo("[número asiento]", QStringLiteral("812"), "@");
      campo("Cuenta", x.cuenta);
      campo("Secuencia", QString::number(secuencia), "@");
      // Fixed at 1000, like the balance below, whatever the lines add up to.
      campo("CABImporte", QStringLiteral("1000"), "@");
      campo("[DEBE-HABER]", x.dh);
      campo("Importe", x.importe, "@");
      campo("Periodo", QStringLiteral("2026"), "@");
      campo("TC", QStringLiteral("CB"));
      campo("Sucursal", QStringLiteral("0001"));
      campo("Numero", QStringLiteral("00000053"));
      campo("Letra", QStringLiteral("X"));
      campo("Tipo_Reg", QStringLiteral("CB"));
      campo("Moneda", QStringLiteral("1"));
      campo("Cotización", QStringLiteral("1"), "@");
      campo("IdCajas", QStringLiteral("   1"));
      // The default detail has a comma inside its quotes, so code that splits the values at commas
      // is put to the test.
      campo("Detalle", detalle);
      campo("IdVendedor", QStringLiteral("   1"));
      campo("USUARIO_LOGEADO", QStringLiteral("CAJERO"));
      campo("fechahora_grabacion", QStringLiteral("27/12/2026 10:15"));
      // These columns go last, so the ones before them keep the same positions in all the lines.
      if (secuencia == 1) {
        campo("CabCuenta", QStringLiteral("CL0001"));
        campo("CabNombre", QStringLiteral("Ferretería El Tornillo S.R.L."));
        campo("CabCUIT", QStringLiteral("30-70987654-2"));
        campo("CabCondIVA", QStringLiteral("   1"));
      }
      // Nothing here clears the gathered pairs or appends an element, so the next pass relies on
      // this call to leave no pairs behind and a free last element.
      ArmaSentenciaSQL(ParesCampoValor(), l, QStringLiteral("MV_ASIENTOS"));
    }
    l.last() = QStringLiteral("UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO - 1000 WHERE CUENTA = 'CL0001'");
    l.append(QString());
    return l;
  }
  // The usual receipt: the customer pays 900 cash and gets a discount of 100.
  ListaDeSentencias ReciboConDescuento() {
    // Debits of 900 and 100 match the credit of 1000. The discount is the second line, so its
    // split carries sequence 2.
    return Recibo({{QStringLiteral("1.1.01.001"), QStringLiteral("D"), QStringLiteral("900")},
                   {QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("100")},
                   {QStringLiteral("CL0001"), QStringLiteral("H"), QStringLiteral("1000")}});
  }
  // Runs a script as the posting does: one element, one transaction.
  bool Ejecuta(const QString& script, long* nativo = nullptr) {
    ListaDeSentencias l;
    l.last() = script;
    bool fallo = false;
    long n = 0;
    // Reports through fallo and n: a script whose rows collide on the key makes Ejecuta return
    // false, with 2627 in nativo.
    GActualizarDatoScript(l, fallo, n);
    if (nativo) *nativo = n;
    return !fallo;
  }

  QString carpeta;
  OperadorDePrueba op;
};
