// Documents typed into the documents grid, cell by cell with the editor, and the order note of the header.
#include "validacion_test.h"

namespace {

class Documentos : public Validacion {
protected:
  // CL0001 with nothing ticked: the cashier types the documents.
  FrmMvPercibos& ConCliente() {
    FrmMvPercibos& p = Arranca();
    p.ChkMarcar->SetValue(vbUnchecked);
    Cliente(p, QStringLiteral("CL0001"));
    EXPECT_EQ(p.CuentaComprobantesTildados(), 0);
    return p;
  }
  // The first pending document of the customer: type, point of sale, number, letter, balance.
  struct Doc {
    QString tc, suc, nro, letra, saldo;
  };
  Doc Primero(FrmMvPercibos& p) {
    ListItem& it = p.LvwPendientes->ListItems(1);
    return {it.Text().trimmed(), it.SubItems(1), it.SubItems(2), it.SubItems(3), it.SubItems(4).trimmed()};
  }
  // Expects one critical box with the text, answered.
  void Rechazo(const QString& texto) {
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].texto, texto);
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador..."));
    op->Limpia();
  }
};

}  // namespace

TEST_F(Documentos, UnDocumentoTecleadoSeIdentificaPorSuLetra) {
  FrmMvPercibos& p = ConCliente();
  const Doc d = Primero(p);
  MSFlexGrid& g = *p.MSFlexGrid1;
  // Type, point of sale and number typed short get their zeros.
  Celda(p, 1, 0, d.tc);
  Celda(p, 1, 1, QString::number(d.suc.toInt()));
  EXPECT_EQ(g.TextMatrix(1, 1), d.suc);
  Celda(p, 1, 2, QString::number(d.nro.toInt()));
  EXPECT_EQ(g.TextMatrix(1, 2), d.nro);
  // The grid keeps the type as typed; the key fits it to four, as the pending list does.
  ASSERT_TRUE(op->Cajas().empty());
  Celda(p, 1, 3, d.letra);
  ASSERT_TRUE(op->Cajas().empty()) << op->Cajas()[0].texto.toStdString();
  EXPECT_EQ(g.TextMatrix(1, 3), d.letra);
  EXPECT_EQ(g.TextMatrix(1, 4), d.saldo);
  // Typed without an amount: paid in full, ticked in the list, and the totals follow.
  EXPECT_EQ(g.TextMatrix(1, 5), d.saldo);
  EXPECT_TRUE(p.LvwPendientes->ListItems(1).Checked());
  EXPECT_EQ(p.Estado.TotalDebitos, *Currency::DesdeTexto(d.saldo));
  // A new row follows with the type and point of sale to go on typing.
  ASSERT_GE(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 0), d.tc);
  EXPECT_EQ(g.TextMatrix(2, 1), d.suc);
  EXPECT_EQ(g.TextMatrix(2, 2), QString());

  // The same document on the second row is refused and its letter emptied; the first row still passes.
  g.SetTextMatrix(2, 2, d.nro);
  op->Responde(vbOK);
  Celda(p, 2, 3, d.letra);
  Rechazo(QStringLiteral("Comprobante ya cargado!!!") + d.tc + d.suc + d.nro);
  EXPECT_EQ(p.TxtEdit->Text(), QString());
  p.TxtEdit->SetVisible(false);
  Celda(p, 1, 3, d.letra);
  EXPECT_TRUE(op->Cajas().empty());

  // An unknown document: the key in the message is the type fitted to four, point of sale, number, letter.
  g.SetTextMatrix(2, 2, QStringLiteral("99999999"));
  op->Responde(vbOK);
  Celda(p, 2, 3, d.letra);
  Rechazo(QStringLiteral("Comprobante inexistente!!!") + d.tc.leftJustified(4, QLatin1Char(' ')) + d.suc +
          QStringLiteral("99999999") + d.letra);

  // A document the proforma switch excludes cannot be typed either.
  p.LvwPendientes->ListItems(1).SetForeColor(0x00FFFF);
  op->Responde(vbOK);
  Celda(p, 1, 3, d.letra);
  Rechazo(QStringLiteral("No puede seleccionar este comprobante, verifique el tilde proforma...") +
          d.tc.leftJustified(4, QLatin1Char(' ')) + d.suc + d.nro + d.letra);
}

TEST_F(Documentos, ImporteACobrar) {
  FrmMvPercibos& p = ConCliente();
  const Doc d = Primero(p);
  MSFlexGrid& g = *p.MSFlexGrid1;
  g.SetTextMatrix(1, 0, d.tc);
  g.SetTextMatrix(1, 1, d.suc);
  g.SetTextMatrix(1, 2, d.nro);
  Celda(p, 1, 3, d.letra);
  ASSERT_TRUE(op->Cajas().empty());
  const Currency saldo = *Currency::DesdeTexto(d.saldo);
  const QString encima = (saldo + Currency(1)).ToString();
  struct Caso {
    QString texto, mensaje;
  } casos[] = {
      {QStringLiteral("0"), QStringLiteral("Debe informar el importe!!!")},
      {QStringLiteral("abc"), QStringLiteral("Debe informar el importe!!!")},
      {QStringLiteral("12abc"), QStringLiteral("Se requiere un valor numerico!!!")},
      {encima, QStringLiteral("No puede superar el Saldo del Comprobante!!!")},
      {QStringLiteral("50"), QString()},
      {saldo.ToString(), QString()},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.texto.toStdString());
    op->Limpia();
    if (!k.mensaje.isEmpty()) op->Responde(vbOK);
    p.TxtEdit->SetVisible(false);
    Celda(p, 1, 5, k.texto);
    if (k.mensaje.isEmpty()) {
      EXPECT_TRUE(op->Cajas().empty());
      EXPECT_EQ(p.Estado.TotalDebitos, *Currency::DesdeTexto(k.texto));
      // The amount typed reads as the balance beside it: in the screen's amount format.
      EXPECT_EQ(g.TextMatrix(1, 5), FmtMonedaCur(*Currency::DesdeTexto(k.texto)));
      EXPECT_EQ(g.TextMatrix(1, 4), FmtMonedaCur(saldo));
    } else {
      Rechazo(k.mensaje);
      EXPECT_TRUE(p.Estado.Abortar);
    }
  }
  // The type may be emptied only on a row without an amount.
  op->Limpia();
  op->Responde(vbOK);
  p.TxtEdit->SetVisible(false);
  Celda(p, 1, 0, QString());
  Rechazo(QStringLiteral("Debe informar el Tipo de Comprobante!!!"));
  p.TxtEdit->SetVisible(false);
  g.SetTextMatrix(2, 5, QString());
  Celda(p, 2, 0, QString());
  EXPECT_TRUE(op->Cajas().empty());

  // Inside a save an accepted amount answers true and leaves the totals as they stand.
  p.Estado.TotalDebitos = Currency(7);
  p.Estado.Grabando = true;
  g.SetRow(1);
  g.SetCol(5);
  p.TxtEdit->SetText(QStringLiteral("50"));
  p.TextPropiedades(*p.TxtEdit, 5);
  EXPECT_TRUE(p.CampoValida(*p.TxtEdit));
  p.Estado.Grabando = false;
  EXPECT_EQ(p.Estado.TotalDebitos, Currency(7));
  EXPECT_TRUE(p.CampoValida(*p.TxtEdit));
  EXPECT_NE(p.Estado.TotalDebitos, Currency(7));
}

TEST_F(Documentos, NotaDePedido) {
  Ajuste(QStringLiteral("RelacionaCBaNP"), QStringLiteral("SI"));
  Sql(
      QStringLiteral("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES "
                     "('2026-12-20', 'NP', '000200000007X', 0, 'CL0001'), "
                     "('2026-12-20', 'NP', '000200000008X', 0, 'CL0002')"));
  FrmMvPercibos& p = ConCliente();
  ASSERT_TRUE(p.FrmPedido->Visible());
  const std::vector<CasoCampo> casos = {
      {"letra vacía: no se busca", "NPLETRA", "", "", ""},
      {"punto de venta", "NPSUCURSAL", "2", "", "0002"},
      {"número", "NPNUMERO", "8", "", "00000008"},
      {"nota de otro cliente", "NPLETRA", "X", "No existe la Nota de pedido indicada, o pertenece a otro cliente!!!",
       "X"},
      {"número de la nota del cliente", "NPNUMERO", "7", "", "00000007"},
      {"nota del cliente", "NPLETRA", "X", "", "X"},
      {"letra que no tiene", "NPLETRA", "A", "No existe la Nota de pedido indicada, o pertenece a otro cliente!!!", ""},
  };
  Casos(p, casos);
}
