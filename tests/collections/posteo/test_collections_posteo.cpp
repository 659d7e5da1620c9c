// Saving a receipt from the collections screen on the demo company, as a cashier does it: the customer typed,
// two invoices and the credit note ticked, cash and a cheque entered, F2; then the database read back. Also
// the renumbering on a taken number, its limit, a failure in the middle of the batch, and the point of sale
// with its central server (a second database file).
#include "posteo_test.h"

#include "session/dll_display.h"

#include <QTimer>
#include <optional>

namespace {

using Prueba::Pulsa;

TEST_F(Posteo, ReciboCompletoDesdeLaPantalla) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p, QStringLiteral("Pago; -- dic /* 'total' */"));
  p.UtilVek1->SetImpresoraChecked(true);
  p.UtilVek1->SetCompartirChecked(true);
  const int errores = Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"));
  p.MSFlexGrid1->SetFocus();
  Pulsa(p, vbKeyF2);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_FALSE(p.Estado.Abortar);

  const QString id = QStringLiteral("000100000053X");
  // The voucher header, with the customer's address and the concept as typed (its apostrophes dropped, the
  // rest verbatim).
  EXPECT_EQ(Filas("SELECT CUENTA, IMPORTE, DOMICILIO, TRIM(COMENTARIOS) FROM V_MV_CPTE WHERE " + Recibo(id)),
            (QList<Fila>{{"CL0001", cobrado.ToString(), "Av. San Martín 2345", "Pago; -- dic /* total */"}}));
  // The credit note pays the first invoice; the receipt pays what is left of it and the second invoice.
  const QString fc101 = Valor("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE IDCOMPROBANTE = '000100000101A'");
  EXPECT_EQ(fc101, "0");
  EXPECT_EQ(Filas("SELECT TC || ' ' || NUMERO, NUMERO_ORIGEN, IMPORTE, TC_PRINT || IDCOMPROBANTE_PRINT FROM "
                  "MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '" +
                  id + "' ORDER BY ROWID"),
            (QList<Fila>{{"NC 00000012", "00000101", "30250", "CB" + id},
                         {"CB 00000053", "00000101", "111750", "CB" + id},
                         {"CB 00000053", "00000105", "181500", "CB" + id}}));
  // The entry: the customer credited with everything collected, the cheque and the cash debited.
  EXPECT_EQ(Filas("SELECT SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE FROM MV_ASIENTOS WHERE TC = 'CB' AND "
                  "SUCURSAL = '0001' AND NUMERO = '00000053' ORDER BY SECUENCIA"),
            (QList<Fila>{{"1", "CL0001", "H", cobrado.ToString()},
                         {"2", "1.1.02.002", "D", "100000"},
                         {"3", "1.1.01.001", "D", efectivo.ToString()}}));
  EXPECT_EQ(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM MV_ASIENTOS "
                  "WHERE TC = 'CB' AND NUMERO = '00000053'"),
            "0");
  // The cheque line carries its bank data and due date; the cash line none of them.
  EXPECT_EQ(
      Filas("SELECT IDBANCO || '|' || NROCOMPROBANTEBANCARIO, CLEARING, CHPROPIO + 0, VENCIMIENTO FROM MV_ASIENTOS "
            "WHERE TC = 'CB' AND NUMERO = '00000053' AND SECUENCIA > 1 ORDER BY SECUENCIA"),
      (QList<Fila>{{"  11|A-40012345", "2", "0", "15/01/2027"}, {"NULL", "NULL", "NULL", "NULL"}}));
  const QString mes = QString::number(TextoAFecha(p.Campo(QStringLiteral("FECHA")).Text())->date().month());
  EXPECT_EQ(Filas("SELECT DISTINCT MONEDA, COTIZACION, IDCAJAS, MES_OPERATIVO FROM MV_ASIENTOS WHERE TC = 'CB' AND "
                  "NUMERO = '00000053'"),
            (QList<Fila>{{"   1", "1", "   1", mes}}));
  // The audit row and the numbering book.
  EXPECT_EQ(Filas("SELECT TIPO_ACCION, USUARIO, IDCOMPLEMENTO, TC FROM V_MV_CPTEACCIONES WHERE " + Recibo(id)),
            (QList<Fila>{{"A", "CAJERO", "0", "CB"}}));
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "54");
  // Not a point of sale: no running balance; no error row.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CUENTAS_SALDOS"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR"), errores);
  // Printed and shared once; the screen waits with an empty receipt.
  EXPECT_EQ(impresos, QStringList{"CB000100000053X"});
  EXPECT_EQ(compartidos, QStringList{"CL0001|CB|" + id});
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
  EXPECT_TRUE(p.MSFlexGrid1->TextMatrix(1, 0).trimmed().isEmpty());
  EXPECT_EQ(p.Estado.UltimoGrabado, "CB 0001-00000053X");
}

// The cashier sees "Actualizando datos" while the receipt is posted; it is painted (which lets the event loop run)
// before the write lock is taken, so other workstations never wait on a repaint.
TEST_F(Posteo, ElCartelSeMuestraAntesDeTomarLaBase) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  std::optional<int> nivelAlVerlo;
  QString titulo;
  QTimer mira;
  mira.setInterval(0);
  QObject::connect(&mira, &QTimer::timeout, [&] {
    if (nivelAlVerlo || !Dll_Display().Visible()) return;
    nivelAlVerlo = DBPrincipal().gCnn.TransactionLevel();
    titulo = Dll_Display().Titulo();
  });
  mira.start();
  p.MSFlexGrid1->SetFocus();
  Pulsa(p, vbKeyF2);
  mira.stop();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE " + Recibo(QStringLiteral("000100000053X"))), 1);
  ASSERT_TRUE(nivelAlVerlo.has_value()) << "the banner never showed";
  EXPECT_EQ(titulo, QStringLiteral("Actualizando datos"));
  EXPECT_EQ(*nivelAlVerlo, 0);
  EXPECT_FALSE(Dll_Display().Visible());
}

TEST_F(Posteo, NumeroTomadoRenumeraYMuestraElNuevo) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p, QStringLiteral("Pago de diciembre"), Currency(100));
  auto foto = std::make_unique<OperadorQueFotografia>();
  OperadorQueFotografia* o = foto.get();
  QString png;
  bool otro = false;
  o->AlMostrar = [&](const QString& t) {
    // While the cashier confirms the advance, another workstation saves receipt 53 (header and journal).
    if (t.startsWith(QStringLiteral("Se genera un anticipo")) && !otro) {
      otro = true;
      SqlAparte(
          "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, SUCURSAL, NUMERO, "
          "LETRA) VALUES ('2026-12-26', 'CB', '000100000053X', 0, 'CL0002', 10, '0001', '00000053', 'X')");
      SqlAparte(
          "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, \"DEBE-HABER\", "
          "IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) VALUES ('2026-12-26', 12, 900, 'CL0002', 1, "
          "'H', 10, 2026, 'CB', '0001', '00000053', 'X', 'CB')");
    }
    if (t.startsWith(QStringLiteral("El número asignado es:")))
      png = Prueba::Captura(p, QStringLiteral("percibos_numero_asignado"));
  };
  o->Responde(vbYes).Responde(vbYes).Responde(vbOK);
  auto previo = InstalaOperador(std::move(foto));
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  const QStringList textos = o->Textos();
  InstalaOperador(std::move(previo));
  ASSERT_EQ(textos.size(), 3) << textos.join(" / ").toStdString();
  EXPECT_EQ(textos[2], QStringLiteral("El número asignado es:CB 0001 00000054X"));
  EXPECT_TRUE(QFile::exists(png));
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo("000100000054X")), "CL0001");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000054X'"), 3);
  // The failed attempt left its error row (the duplicate key) and nothing else.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE ERROR = 2627"), 1);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "55");
}

TEST_F(Posteo, VeintiunIntentosYSeRinde) {
  // Every header insert collides on a duplicate key the numbering cannot see.
  SqlNativo("empresa",
            "CREATE TABLE PRUEBA_UNICO (X INTEGER UNIQUE); INSERT INTO PRUEBA_UNICO VALUES (1); "
            "CREATE TRIGGER PRUEBA_DUPLICA BEFORE INSERT ON V_MV_CPTE BEGIN INSERT INTO PRUEBA_UNICO VALUES (1); END");
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  const QString antes = Valor("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM MV_ASIENTOS) FROM MV_APLICACION");
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Se ha detectado la numeración duplicada!\r\nCambie la misma y vuelva a intentarlo!"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE ERROR = 2627"), 21);
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM MV_ASIENTOS) FROM MV_APLICACION"), antes);
  // The receipt stays on screen for the cashier to change the number.
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), "CL0001");
  EXPECT_TRUE(p.Estado.Abortar);
}

TEST_F(Posteo, FallaEnMedioDelLoteNoDejaNada) {
  SqlNativo("empresa",
            "CREATE TRIGGER PRUEBA_FALLA BEFORE INSERT ON V_MV_CPTEACCIONES BEGIN SELECT RAISE(ABORT, 'auditoría "
            "caída'); END");
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  const QString antes = Valor(
      "SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM MV_ASIENTOS) || '/' || "
      "(SELECT COUNT(*) FROM V_MV_CPTE) FROM MV_APLICACION");
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  // The database's own words reach the cashier (the engine reports a trigger's refusal as a constraint).
  EXPECT_EQ(op->Cajas()[0].texto, Valor("SELECT DESCRIPCION FROM AUX_ERR ORDER BY ID DESC"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM MV_ASIENTOS) || '/' || "
                  "(SELECT COUNT(*) FROM V_MV_CPTE) FROM MV_APLICACION"),
            antes);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "53");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE SQL LIKE '%INSERT INTO V_MV_CPTE%'"), 1);
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), "CL0001");
  // Saved again once the fault is gone: the same receipt, whole, once.
  SqlNativo("empresa", "DROP TRIGGER PRUEBA_FALLA");
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'"), 3);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND IDCOMPROBANTE = '000100000053X'"), 1);
}

class PuntoDeVenta : public Posteo {
protected:
  void SetUp() override {
    Posteo::SetUp();
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(carpeta + QStringLiteral("/central.db"), true, &msg)) << msg.toStdString();
    Ajuste(QStringLiteral("TPV_SERVER"), QStringLiteral("sqlite:") + carpeta);
    Ajuste(QStringLiteral("TPV_DBNAME"), QStringLiteral("central"));
    Ajuste(QStringLiteral("TPV_PORINTERNET"), QStringLiteral("NO"));
    Ajuste(QStringLiteral("TPV_USUARIO"), usuario);
  }
  DB_Dll& Central() { return DBCentralTPV(); }
};

TEST_F(PuntoDeVenta, ElReciboQuedaEnAmbasBasesConSuSaldo) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(Central().gOpenFlag);
  LlenaRecibo(p);
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  const QString cond = "SELECT COUNT(*) FROM V_MV_CPTE WHERE " + Recibo("000100000053X");
  EXPECT_EQ(Cuenta(cond), 1);
  EXPECT_EQ(Cuenta(cond, Central()), 1);
  const QString apl = QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'");
  EXPECT_EQ(Cuenta(apl), 3);
  EXPECT_EQ(Cuenta(apl, Central()), 3);
  const QString saldo =
      QStringLiteral("SELECT SALDO FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'CL0001' AND IDVENDEDOR = ''");
  EXPECT_EQ(Valor(saldo), (-cobrado).ToString());
  EXPECT_EQ(Valor(saldo, Central()), (-cobrado).ToString());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_COPIAS_CENTRAL"), 0);
}

TEST_F(PuntoDeVenta, CentralQueRechazaLaCopiaSeInformaYSeAnota) {
  SqlNativo(
      "central",
      "CREATE TRIGGER PRUEBA_CENTRAL BEFORE INSERT ON V_MV_CPTE BEGIN SELECT RAISE(ABORT, 'central sin lugar'); END");
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(Central().gOpenFlag);
  LlenaRecibo(p);
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(
      op->Cajas()[0].texto.startsWith(QStringLiteral("El servidor central no tomó la copia del recibo CB "
                                                     "000100000053X: ")))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.endsWith(
      QStringLiteral("El recibo quedó grabado en este puesto y su copia queda pendiente de envío al central.")));
  // Saved here, nothing of it on the central server (its applications rolled back too), the failure recorded.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE " + Recibo("000100000053X")), 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'", Central()), 0);
  EXPECT_EQ(
      Filas(
          "SELECT TC, IDCOMPROBANTE, ENVIADA + 0, CASE WHEN LOTE LIKE 'BEGIN TRANSACTION%INSERT INTO "
          "MV_APLICACION%INSERT INTO V_MV_CPTE%COMMIT TRANSACTION' THEN 'lote' ELSE LOTE END FROM AUX_COPIAS_CENTRAL"),
      (QList<Fila>{{"CB", "000100000053X", "0", "lote"}}));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE SQL LIKE '%INSERT INTO MV_APLICACION%INSERT INTO V_MV_CPTE%'"),
            1);
  // The receipt counts as saved: the screen moved on, so a second F2 cannot post it twice.
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
}

}  // namespace
