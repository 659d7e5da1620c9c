// The whole receipt checked again before it is saved: the printed-receipt limit, the header boxes in order, at
// least one payment means, the sellers of the documents, and the first refusal stopping the rest.
#include "validacion_test.h"

namespace {

class Grabar : public Validacion {
protected:
  // CL0001 with every usable document ticked (the demo ticks them on loading) and a cash row.
  FrmMvPercibos& Recibo(bool conEfectivo = true) {
    FrmMvPercibos& p = Arranca();
    Cliente(p, QStringLiteral("CL0001"));
    EXPECT_TRUE(op->Cajas().empty());
    EXPECT_GT(p.CuentaComprobantesTildados(), 0);
    if (conEfectivo) {
      p.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("EF"));
      p.MSFlexGrid2->SetTextMatrix(1, 7, QStringLiteral("1000"));
    }
    return p;
  }
  // As the save command calls it.
  bool Valida(FrmMvPercibos& p) {
    p.Estado.Grabando = true;
    const bool r = p.DatosValidos();
    p.Estado.Grabando = false;
    return r;
  }
};

}  // namespace

TEST_F(Grabar, UnReciboCompletoPasa) {
  FrmMvPercibos& p = Recibo();
  const int docs = p.CuentaComprobantesTildados();
  EXPECT_TRUE(Valida(p));
  EXPECT_TRUE(op->Cajas().empty()) << op->Cajas()[0].texto.toStdString();
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_TRUE(p.Estado.EsNuevo);
  // The documents were looked up again and stay ticked; the seller is the documents' one.
  EXPECT_EQ(p.CuentaComprobantesTildados(), docs);
  EXPECT_EQ(p.Estado.VendedorRecibo.trimmed(), QStringLiteral("1"));
  EXPECT_EQ(p.StatB->Panels(1).Text, QString());
}

TEST_F(Grabar, LimiteDelReciboImpreso) {
  struct Caso {
    const char* nombre;
    const char* items;
    const char* copias;
    bool pasa;
    bool conCopias;
  } casos[] = {{"sin límite", "0", "1", true, false},
               {"justo", "", "", true, false},
               {"uno de más con copias", "", "2", false, true},
               {"uno de más sin copias", "", "0", false, false}};
  FrmMvPercibos& p = Recibo();
  const int docs = p.CuentaComprobantesTildados();
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    op->Limpia();
    const QString items = *k.items ? QString::fromLatin1(k.items) : QString::number(k.pasa ? docs : docs - 1);
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'PercibosItems'").arg(items));
    if (*k.copias)
      Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'PercibosCopiasPorPagina'")
                  .arg(QLatin1String(k.copias)));
    RefrescaCfg();
    if (!k.pasa) op->Responde(vbOK);
    EXPECT_EQ(Valida(p), k.pasa);
    if (k.pasa) {
      EXPECT_TRUE(op->Cajas().empty());
      continue;
    }
    ASSERT_EQ(op->Cajas().size(), 1u);
    const QString esperado =
        QStringLiteral("Atención: se ha Configurado un máximo de %1 Items para la Impresión de Recibos ").arg(items) +
        (k.conCopias ? QStringLiteral(" y de 2 copias de recibos por Página ") : QString()) +
        QStringLiteral(" Ud ha informado %1 Comprobantes y 1 medios de pago.").arg(docs) +
        QStringLiteral(" por tanto modifique desde configuración del sistema la cantidad de item's por recibo") +
        QStringLiteral(" o bien modifique los comprobantes afectados y los medios de pago.");
    EXPECT_EQ(op->Cajas()[0].texto, esperado);
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Impresión del Recibos"));
    EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
  }
}

// The first header box refused stops the walk: only its message, the customer locked, nothing else checked.
TEST_F(Grabar, ElPrimerCampoRechazadoDetieneTodo) {
  FrmMvPercibos& p = Recibo(false);
  p.Campo(QStringLiteral("Fecha")).SetText(QStringLiteral("01/01/2000"));
  p.Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("00000050"));
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  // The letter (box 4) comes before the accounting date (box 5), and no payment-means message follows.
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("El Comprobante ya fue Cargado!!!"));
  EXPECT_FALSE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());

  op->Limpia();
  p.Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("00000053"));
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("La Fecha Informada esta fuera del Rango de Fechas Posibles!!! Se aceptan fechas del ")));

  // With the header right, a receipt without payment means (the credit note the load applied taken off) is
  // refused.
  op->Limpia();
  for (int r = 1; r < p.MSFlexGrid2->Rows(); ++r) p.MSFlexGrid2->SetTextMatrix(r, 0, QString());
  p.Campo(QStringLiteral("Fecha")).SetText(Hoy());
  p.Campo(QStringLiteral("FechaSubdiario")).SetText(Hoy());
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("No hay informados medios de pago, esto impedira que vuelva a cargar el recibo, complete "
                           "los medios de pago, y vuelva a intentarlo"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));

  // With nothing ticked either, the receipt is empty: the message says so and what would let it be saved.
  op->Limpia();
  for (int i = 1; i <= p.LvwPendientes->ListItemsCount(); ++i) p.LvwPendientes->ListItems(i).SetChecked(false);
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("El recibo está vacío: no hay comprobantes tildados ni medios de pago informados.\r\n\r\n"
                           "Para grabarlo informe al menos un medio de pago (efectivo, cheque, tarjeta, retención...) "
                           "o tilde un anticipo o crédito pendiente, y vuelva a intentarlo"));
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
  for (int i = 1; i <= p.LvwPendientes->ListItemsCount(); ++i) p.LvwPendientes->ListItems(i).SetChecked(true);

  // A document no longer pending stops the save at its row.
  op->Limpia();
  p.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("EF"));
  p.MSFlexGrid1->SetTextMatrix(1, 2, QStringLiteral("99999999"));
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(QStringLiteral("Comprobante inexistente!!!")));
}

TEST_F(Grabar, DocumentosDeVariosVendedores) {
  Ajuste(QStringLiteral("ComisionPorPercibo"), QStringLiteral("SI"));
  FrmMvPercibos& p = Recibo();
  ASSERT_GE(p.MSFlexGrid1->Rows(), 3);
  p.MSFlexGrid1->SetTextMatrix(1, 6, QStringLiteral("01"));
  p.MSFlexGrid1->SetTextMatrix(2, 6, QStringLiteral("02"));
  for (int r = 3; r < p.MSFlexGrid1->Rows(); ++r) p.MSFlexGrid1->SetTextMatrix(r, 6, QString());
  // Yes cancels the save.
  op->Responde(vbYes).Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("Esta realizando una percibo de comprobantes que contienen mas de un vendedor, \r\n")));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Atención"));
  EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("-Se ha cancelado la grabacion!"));
  // No keeps the first seller, once per save.
  op->Limpia();
  op->Responde(vbNo).Responde(vbOK);
  EXPECT_TRUE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_TRUE(op->Cajas()[1].texto.startsWith(QStringLiteral("La percibo sera asignada al vendedor: 01\r\n")));
  EXPECT_EQ(p.Estado.VendedorRecibo, QStringLiteral("01"));
}

TEST_F(Grabar, CuentaSinVendedor) {
  Sql(QStringLiteral("UPDATE TA_USUARIOS SET IDVENDEDOR = '' WHERE NOMBRE = 'CAJERO'"));
  Sql(QStringLiteral("UPDATE MA_CUENTASADIC SET IDVENDEDOR = '' WHERE CODIGO = 'CL0001'"));
  FrmMvPercibos& p = Recibo();
  for (int r = 1; r < p.MSFlexGrid1->Rows(); ++r) p.MSFlexGrid1->SetTextMatrix(r, 6, QString());
  // Without the commission rule a receipt without seller is accepted.
  EXPECT_TRUE(Valida(p));
  EXPECT_TRUE(op->Cajas().empty());
  p.Estado.ComisionPorPercibo = true;
  op->Responde(vbOK);
  EXPECT_FALSE(Valida(p));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("No se permite grabar un movimiento si la cuenta no tiene vendedor asociado, por favor "
                           "verifique la cuentaCL0001\r\n-Se ha cancelado la grabacion!"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
  EXPECT_EQ(op->Cajas()[0].botones, vbInformation);
}
