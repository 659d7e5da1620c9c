// The posting against what goes wrong around it: another workstation taking the receipt's number (the clash
// showing first on the applications), the same document applied twice by one receipt, a credit raised above
// its balance (refused, never capped in silence), and the steps after the commit that fail (cost-centre split,
// book counter): the receipt stays saved, the operator is told in the posting's words, the failed statement is
// kept to be run again.
#include "posteo_test.h"

#include "accounting/costcentres/frmconfirmaccosto.h"
#include "platform/kolmvek2/utilidades.h"

namespace {

using Prueba::Pulsa;

class PosteoFallas : public Posteo {
protected:
  int FilaDe(MSFlexGrid& g, const QString& tc, const QString& numero = QString()) {
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 0).trimmed() == tc && (numero.isEmpty() || g.TextMatrix(r, 2).trimmed() == numero)) return r;
    return -1;
  }
  QString Aplicado(const QString& donde) {
    return Valor(QStringLiteral("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE ") + donde);
  }
  void Centros(int respuesta) {
    SqlNativo("empresa",
              "CREATE TABLE PRUEBA_CC (X INTEGER); INSERT INTO PRUEBA_CC VALUES (1); CREATE TRIGGER PRUEBA_CC_FALLA "
              "BEFORE INSERT ON MV_ASIENTOSCCOSTO WHEN EXISTS (SELECT 1 FROM PRUEBA_CC) BEGIN SELECT RAISE(ABORT, "
              "'centro de costo rechazado'); END");
    FrmMvPercibos& p = Arranca();
    op->AceptaAvisos();
    LlenaReciboConDescuento(p);
    Prueba::GuionesModales guion;
    QString png, reabierta;
    const auto acepta = [&](Form& f) {
      if (png.isEmpty()) png = Prueba::Captura(f, QStringLiteral("frmconfirmaccosto_reintento"));
      Prueba::Pulsa(static_cast<FrmConfirmaCCosto&>(f), vbKeyF2);
    };
    guion.Al(QStringLiteral("FrmConfirmaCCosto"), acepta);
    if (respuesta == vbRetry)
      guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
        SqlNativo("empresa", "DELETE FROM PRUEBA_CC");  // the fault mended before the split is accepted again
        EXPECT_TRUE(static_cast<FrmConfirmaCCosto&>(f).LblTitulo->Caption().contains(QStringLiteral("00000053")))
            << static_cast<FrmConfirmaCCosto&>(f).LblTitulo->Caption().toStdString();
        reabierta = Prueba::Captura(f, QStringLiteral("frmconfirmaccosto_reabierta"));
        acepta(f);
      });
    op->Responde(respuesta);
    p.MSFlexGrid2->SetFocus();
    Prueba::Pulsa(p, vbKeyF2);
    DoEvents();
    EXPECT_EQ(guion.Ejecutados(), respuesta == vbRetry ? 2 : 1);
    // One warning in the posting's words (not the data layer's raw box), the receipt saved either way.
    ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
    EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
        QStringLiteral("El recibo CB 000100000053X quedó grabado, pero falló la distribución por centros de costo: ")))
        << op->Cajas()[0].texto.toStdString();
    EXPECT_TRUE(op->Cajas()[0].texto.contains(
        Valor("SELECT DESCRIPCION FROM AUX_ERR WHERE SQL LIKE '%MV_ASIENTOSCCOSTO%' ORDER BY ID DESC")));
    EXPECT_EQ(op->Cajas()[0].botones, vbExclamation | vbRetryCancel);
    EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo(QStringLiteral("000100000053X"))), "CL0001");
    const QString kept = Valor("SELECT SQL FROM AUX_ERR WHERE SQL LIKE '%MV_ASIENTOSCCOSTO%' ORDER BY ID DESC");
    ASSERT_FALSE(kept.isEmpty());
    if (respuesta != vbRetry) {
      EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO"), 0);
      // Later, the kept script run again once the fault is gone.
      SqlNativo("empresa", "DELETE FROM PRUEBA_CC");
      SqlAparte(kept + QStringLiteral("\rCOMMIT TRANSACTION"));
    }
    EXPECT_EQ(Filas("SELECT CCOSTO, PORCENTAJE, IMPORTE, CUENTA FROM MV_ASIENTOSCCOSTO ORDER BY CCOSTO"),
              (QList<Fila>{{"SUC1", "70", "70", "4.2.01.001"}, {"SUC2", "30", "30", "4.2.01.001"}}));
    EXPECT_FALSE(png.isEmpty());
    EXPECT_EQ(reabierta.isEmpty(), respuesta != vbRetry);
  }
  // The posting itself, past the pre-save checks (they refuse what these tests put in the grid).
  void Postea(FrmMvPercibos& p) {
    p.Estado.Grabando = true;
    p.Estado.EsNuevo = true;
    p.ActualizarDatos();
    p.Estado.Grabando = false;
  }
};

TEST_F(PosteoFallas, NumeroTomadoQueChocaEnLasAplicacionesRenumera) {
  struct Caso {
    const char* nombre;
    const char* tc;  // what the other workstation's receipt 53 applied to invoice 101
    const char* numero;
    const char* letra;
  };
  for (const Caso& k :
       {Caso{"con su dinero", "CB", "00000053", "X"}, Caso{"con la nota de crédito", "NC", "00000012", "A"}}) {
    SCOPED_TRACE(k.nombre);
    TearDown();
    QFile::remove(carpeta + QStringLiteral("/empresa.db"));
    SetUp();
    FrmMvPercibos& p = Arranca();
    LlenaRecibo(p, QStringLiteral("Pago de diciembre"), Currency(100));
    // This receipt leaves 10 of invoice 101 unpaid (and of the credit note, when the other receipt applies it),
    // what the other one applies: the clash is on the number alone (a balance below what the screen showed would
    // refuse the receipt instead).
    MSFlexGrid& g1 = *p.MSFlexGrid1;
    const int f101 = FilaDe(g1, QStringLiteral("FC"), QStringLiteral("00000101"));
    ASSERT_GT(f101, 0);
    const auto menos10 = [](MSFlexGrid& g, int r, int c) {
      g.SetTextMatrix(r, c,
                      FmtMonedaCur(KolmVek2::Utilidades::ValorMoneda(Variant(g.TextMatrix(r, c))) - Currency(10)));
    };
    g1.SetTextMatrix(f101, 5, g1.TextMatrix(f101, 4));
    menos10(g1, f101, 5);
    // The same for the credit note when the other receipt applies 10 of it.
    if (QLatin1String(k.tc) == QLatin1String("NC"))
      menos10(*p.MSFlexGrid2, FilaDe(*p.MSFlexGrid2, QStringLiteral("NC")), 7);
    auto propio = std::make_unique<OperadorQueFotografia>();
    OperadorQueFotografia* o = propio.get();
    bool otro = false;
    o->AlMostrar = [&](const QString& t) {
      // While the cashier confirms the advance, another workstation saves receipt 53 of the same customer,
      // applying invoice 101 too.
      if (!t.startsWith(QStringLiteral("Se genera un anticipo")) || otro) return;
      otro = true;
      SqlAparte(
          "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, SUCURSAL, NUMERO, "
          "LETRA) VALUES ('2026-12-26', 'CB', '000100000053X', 0, 'CL0001', 10, '0001', '00000053', 'X')");
      SqlAparte(
          "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, \"DEBE-HABER\", "
          "IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) VALUES ('2026-12-26', 12, 900, 'CL0001', 1, "
          "'H', 10, 2026, 'CB', '0001', '00000053', 'X', 'CB')");
      SqlAparte(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                               "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                               "VALUES ('CL0001', '%1', '0001', '%2', '%3', 'FC', '0001', '00000101', 'A', 10, 'CB', "
                               "'000100000053X')")
                    .arg(QLatin1String(k.tc), QLatin1String(k.numero), QLatin1String(k.letra)));
    };
    o->Responde(vbYes).Responde(vbYes).Responde(vbOK);
    auto previo = InstalaOperador(std::move(propio));
    p.UtilVek1_click(QStringLiteral("GRABAR"));
    const QStringList textos = o->Textos();
    InstalaOperador(std::move(previo));
    ASSERT_TRUE(otro);
    // No "asignar dos veces" box: the advance asked on each attempt, then the number given.
    ASSERT_EQ(textos.size(), 3) << textos.join(" / ").toStdString();
    EXPECT_EQ(textos[2], QStringLiteral("El número asignado es:CB 0001 00000054X"));
    EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo("000100000054X")), "CL0001");
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'"), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000054X'"), 3);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE ERROR = 2627 AND DESCRIPCION LIKE '%PK_MV_APLICACION%'"), 1);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "55");
  }
}

TEST_F(PosteoFallas, ElMismoComprobanteAplicadoDosVecesSeRechaza) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  // Invoice 101 twice in the documents grid, 1000 each, and no credit: the receipt would apply it twice.
  MSFlexGrid& g2 = *p.MSFlexGrid2;
  const int nc = FilaDe(g2, QStringLiteral("NC"));
  ASSERT_GT(nc, 0);
  for (int c = 0; c < g2.Cols(); ++c) g2.SetTextMatrix(nc, c, QString());
  MSFlexGrid& g = *p.MSFlexGrid1;
  const int r = FilaDe(g, QStringLiteral("FC"), QStringLiteral("00000101"));
  ASSERT_GT(r, 0);
  const int copia = g.Rows();
  g.SetRows(copia + 1);
  for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(copia, c, g.TextMatrix(r, c));
  g.SetTextMatrix(r, 5, QStringLiteral("1000.00"));
  g.SetTextMatrix(copia, 5, QStringLiteral("1000.00"));
  const QString antes = Valor("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM V_MV_CPTE) FROM MV_APLICACION");
  // The pre-save checks refuse the repeated row; the posting must refuse it on its own too.
  op->Responde(vbYes).Responde(vbOK);
  Postea(p);
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_TRUE(op->Cajas().back().texto.endsWith(
      QStringLiteral("Este error puede ser provocado al asignar dos veces un comprobante a la misma factura ")))
      << op->Textos().join(" / ").toStdString();
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_FALSE(p.Estado.NumeracionDuplicada);
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM V_MV_CPTE) FROM MV_APLICACION"), antes);
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QStringLiteral("00000053"));  // not renumbered
}

TEST_F(PosteoFallas, UnCreditoConMenosSaldoQueElMostradoNoSeGraba) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  // Credit note 12 (30,250 pending) raised to 100,000 behind the cell's back; the cheque gone, 150,000 in cash.
  MSFlexGrid& g = *p.MSFlexGrid2;
  const int nc = FilaDe(g, QStringLiteral("NC"));
  const int ch = FilaDe(g, QStringLiteral("CHD"));
  const int ef = FilaDe(g, QStringLiteral("EF"));
  ASSERT_GT(nc, 0);
  ASSERT_GT(ch, 0);
  ASSERT_GT(ef, 0);
  g.SetTextMatrix(nc, 7, QStringLiteral("100000.00"));
  for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(ch, c, QString());
  g.SetTextMatrix(ef, 7, QStringLiteral("150000.00"));
  const QString debe = Valor("SELECT SUM(SALDO) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA = 'CL0001' AND TC = 'FC'");
  op->Responde(vbYes);  // the question on the totals
  op->Responde(vbOK);
  Postea(p);
  // The credit is never applied for less than the screen showed: the cashier is told, nothing is stored.
  EXPECT_TRUE(p.Estado.Abortar);
  ASSERT_EQ(op->Cajas().size(), 2u) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(op->Cajas()[1].titulo, QStringLiteral("Atención!!!"));
  EXPECT_EQ(op->Cajas()[1].botones, vbCritical);
  EXPECT_EQ(op->Cajas()[1].texto,
            QStringLiteral("No se grabó el recibo: el crédito NC 0001-00000012A ya no tiene pendiente lo que mostraba "
                           "la pantalla (otro comprobante pudo aplicarlo después de cargarse la lista).\r\n"
                           "La pantalla aplicaba ") +
                Prueba::Mostrado("100,000.00") + QStringLiteral(" del crédito; pendiente ahora: ") +
                Prueba::Mostrado("30,250.00") +
                QStringLiteral(".\r\n\r\nSe cargaron de nuevo las listas de pendientes y el recibo quedó con los "
                               "saldos actuales: revíselo y vuelva a grabar."));
  const QString id = QStringLiteral("000100000053X");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE " + Recibo(id)), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '" + id + "'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053'"), 0);
  EXPECT_EQ(Valor("SELECT SUM(SALDO) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA = 'CL0001' AND TC = 'FC'"), debe);
  // Read again, the credit's row takes what is left of it.
  ASSERT_TRUE(p.Estado.RecargaPendientes);
  p.RecargaPendientes();
  EXPECT_FALSE(p.Estado.RecargaPendientes);
  EXPECT_EQ(KolmVek2::Utilidades::ValorMoneda(Variant(g.TextMatrix(FilaDe(g, QStringLiteral("NC")), 7))),
            Currency(30250));
}

TEST_F(PosteoFallas, FallaDelTalonarioTrasGrabarSeAvisaYSeAnota) {
  SqlNativo("empresa",
            "CREATE TRIGGER PRUEBA_TALONARIO BEFORE UPDATE ON V_TA_CPTE BEGIN SELECT RAISE(ABORT, 'talonario "
            "bloqueado'); END");
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  // One box, the posting's own warning; the receipt saved, the counter behind.
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("El recibo CB 000100000053X quedó grabado, pero falló la actualización del talonario: ")))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.endsWith(Valor("SELECT DESCRIPCION FROM AUX_ERR ORDER BY ID DESC")));
  EXPECT_EQ(op->Cajas()[0].botones & 0xF0, vbExclamation);
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo("000100000053X")), "CL0001");
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "53");
  // The statement that moves the counter is kept among the failed ones; run again, it puts the counter right.
  const QString kept = Valor("SELECT SQL FROM AUX_ERR WHERE SQL LIKE '%V_TA_CPTE%' ORDER BY ID DESC");
  ASSERT_TRUE(kept.contains(QStringLiteral("X_ULTIMO_NRO = 54"))) << kept.toStdString();
  SqlNativo("empresa", "DROP TRIGGER PRUEBA_TALONARIO");
  SqlAparte(kept);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "54");
}

// The cost-centre split refused after the commit (a mark in the database refuses it while it is there): the
// warning answered Retry opens the split again on the same receipt; answered Cancel, the kept script is run again
// later. Either way the split ends up stored once.
TEST_F(PosteoFallas, FallaDeLosCentrosDeCostoSeReintentaEnElMismoRecibo) { Centros(vbRetry); }

TEST_F(PosteoFallas, FallaDeLosCentrosDeCostoQuedaAnotadaParaCorrerMasTarde) { Centros(vbCancel); }

}  // namespace
