// A receipt saved on the screen with the toolbar's print item checked comes out of the printing driver: the
// preview shows it (driven headless, its export read back with pdftotext, a picture written), and the screen's
// reprint command prints it again with the same content.
#include "posteo_test.h"

#include "platform/report/vistaprevia.h"
#include "printing/disposicion.h"
#include "support/montos_test.h"

#include <QPushButton>
#include <QRegularExpression>

namespace {

class Imprimir : public Posteo {
protected:
  void TearDown() override {
    MotorReporte::VistaPrevia::AlMostrar() = nullptr;
    qunsetenv("TEMP");
    Posteo::TearDown();
  }
  // Each preview shown is exported to the next PDF of the list and closed; the first one also photographed.
  void ExportaVistas(bool foto = false) {
    MotorReporte::VistaPrevia::AlMostrar() = [this, foto](MotorReporte::VistaPrevia& v) {
      const QString pdf = QDir(carpeta).filePath(QStringLiteral("vista%1.pdf").arg(exportados.size() + 1));
      op->EligeArchivo(pdf);
      v.findChild<QPushButton*>(QStringLiteral("cmdExportar"))->click();
      if (foto && exportados.isEmpty()) v.grab().save(Foto());
      exportados << pdf;
      v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
    };
  }
  // A picture's path among the other screens' pictures, in the tests' work folder.
  static QString Captura(const QString& nombre) {
    const QString dir = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath());
    return QDir(dir).filePath(nombre);
  }
  // The first preview's picture.
  static QString Foto() { return Captura(QStringLiteral("percibos_recibo_vista.png")); }
  QStringList exportados;
};

// The cashier calls a customer, clicks a pending invoice and its credit note, and asks "Ver Comprobante" of each:
// the preview shows the voucher with its number, date, customer and total, not an empty form.
TEST_F(Imprimir, VerComprobanteDeUnaFacturaYUnaNotaDeCreditoMuestraSusDatos) {
  FrmMvPercibos& p = Arranca();
  PreparaInformes();
  QStringList textos;
  MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
    textos << KolmVek2::Reporte::Instancia().UltimoDocumento().TextoPlano();
    if (textos.size() == 1) v.grab().save(Captura(QStringLiteral("ver_factura.png")));
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  const struct {
    ListView& lista;
    const char *tc, *numero, *titulo, *total;
  } casos[] = {{*p.LvwPendientes, "FC", "00000101", "FACTURA", "242,000.00"},
               {*p.LvwCreditos, "NC", "00000012", "NOTA DE CRÉDITO", "30,250.00"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tc);
    const int i = Indice(c.lista, QString::fromLatin1(c.tc), QString::fromLatin1(c.numero));
    ASSERT_GT(i, 0);
    Prueba::ClickItem(c.lista, i);
    const qsizetype antes = textos.size();
    p.UtilVek1_click(QStringLiteral("COMPROBANTE"));  // the toolbar's "Ver Comprobante"
    DoEvents();
    ASSERT_EQ(textos.size(), antes + 1) << op->Textos().join(" / ").toStdString();
    const QString& t = textos.last();
    for (const QString& x : {QString::fromUtf8(c.titulo), QStringLiteral("0001-") + QString::fromLatin1(c.numero),
                             QStringLiteral("Ferretería El Tornillo"), Prueba::Mostrado(c.total)})
      EXPECT_TRUE(t.contains(x)) << "falta " << x.toStdString() << "\n" << t.toStdString();
  }
  EXPECT_TRUE(QFile::exists(Captura(QStringLiteral("ver_factura.png"))));
}

// The cashier saves a receipt with 5,000.00 more than the documents (an advance), prints it, then calls the
// customer again, clicks the receipt in the credits list and reprints it: both prints read the same.
TEST_F(Imprimir, ElReciboGrabadoSeVeEnLaVistaPreviaYSeReimprimeIgual) {
  ServiciosDelPosteo().Imprime = ServiciosPosteo().Imprime;  // the real printing driver
  FrmMvPercibos& p = Arranca();
  // As the program's start-up does: the templates beside the program, read through the open main connection.
  PreparaInformes();
  ExportaVistas(true);
  LlenaRecibo(p, QStringLiteral("Pago de diciembre"), Currency(5000));
  p.UtilVek1->SetImpresoraChecked(true);
  p.UtilVek1->SetCompartirChecked(false);
  op->Responde(vbYes);  // "Se genera un anticipo por: 5,000.00 Confirma?"
  p.MSFlexGrid1->SetFocus();
  Prueba::Pulsa(p, vbKeyF2);
  DoEvents();
  ASSERT_EQ(exportados.size(), 1) << op->Textos().join(" / ").toStdString();
  const QString texto = TextoDePdf(exportados[0]);
  // Each applied invoice with its date and total, the credit note among the values with its number under
  // "Número", the advance left on account.
  for (const QString& t :
       {QStringLiteral("RECIBO"), QStringLiteral("0001-00000053"), QStringLiteral("Ferretería El Tornillo"),
        QStringLiteral(R"(05/11/2026\s+FC-000100000101A\s+)") +
            QRegularExpression::escape(Prueba::Mostrado("242,000.00")),
        QStringLiteral(R"(02/12/2026\s+FC-000100000105A\s+)") +
            QRegularExpression::escape(Prueba::Mostrado("181,500.00")),
        QStringLiteral(R"(\n\s+NC\s+0001-00000012A\s+)") + QRegularExpression::escape(Prueba::Mostrado("30,250.00"))})
    EXPECT_TRUE(texto.contains(QRegularExpression(t))) << t.toStdString() << "\n" << texto.toStdString();
  // The money received, in words and figures, is what the voucher and the entry say; the credit note is a credit
  // applied; money and credits less the documents paid leave on account the receipt's own balance.
  const QString cpte = Recibo(QStringLiteral("000100000053X"));
  ASSERT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE " + cpte), QStringLiteral("298250"));
  ASSERT_EQ(Valor("SELECT DISTINCT CABIMPORTE FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053'"),
            QStringLiteral("298250"));
  ASSERT_EQ(Valor("SELECT (SELECT IMPORTE FROM V_MV_CPTE WHERE " + cpte +
                  ") - SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CB' AND NUMERO = '00000053'"),
            QStringLiteral("5000"));
  for (const char* t : {R"(la suma de Doscientos Noventa Y Ocho Mil Doscientos Cincuenta Pesos Con 00/100)",
                        R"(TOTAL RECIBIDO\s+\$ 298[.,]250[.,]00)", R"(Créditos aplicados:\s+30[.,]250[.,]00)",
                        R"(Menos comprobantes cancelados:\s+323[.,]500[.,]00)", R"(Total aplicado:\s+323[.,]500[.,]00)",
                        R"(Queda a cuenta:\s+\$ 5[.,]000[.,]00)"})
    EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(t)))) << t << "\n" << texto.toStdString();
  CompruebaDisposicion(KolmVek2::Reporte::Instancia().UltimoDocumento());
  EXPECT_TRUE(QFile::exists(Foto()));

  // The empty receipt that follows the save holds no current document: "Comprobante" prints nothing.
  p.UtilVek1_click(QStringLiteral("COMPROBANTE"));
  DoEvents();
  EXPECT_EQ(exportados.size(), 1);

  TecleaCliente(p, QStringLiteral("CL0001"));
  const int i = Indice(*p.LvwCreditos, QStringLiteral("CB"), QStringLiteral("00000053"));
  ASSERT_GT(i, 0) << "el recibo con saldo a cuenta no figura entre los créditos";
  Prueba::ClickItem(*p.LvwCreditos, i);
  p.UtilVek1_click(QStringLiteral("COMPROBANTE"));
  DoEvents();
  ASSERT_EQ(exportados.size(), 2) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(TextoDePdf(exportados[1]), texto);
}

// The cashier takes a VAT withholding with the cash: the receipt prints the money (in words and figures), the
// withholding, the document paid and what stays on account, and they add up as the posted voucher and entry do.
TEST_F(Imprimir, UnaRetencionFiguraAparteYLosTotalesDelReciboSuman) {
  ServiciosDelPosteo().Imprime = ServiciosPosteo().Imprime;
  FrmMvPercibos& p = Arranca();
  PreparaInformes();
  ExportaVistas();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
  p.ObtieneTotales();
  const Currency documento = p.Estado.TotalDebitos;
  const Currency dinero = documento + Currency(90), retencion = Currency(50);
  MSFlexGrid& g = *p.MSFlexGrid2;
  int r = 1;
  while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
  if (g.Rows() < r + 3) g.SetRows(r + 3);
  g.SetTextMatrix(r, 0, QStringLiteral("EF"));
  g.SetTextMatrix(r, 7, dinero.ToFixed(2));
  g.SetTextMatrix(r + 1, 0, QStringLiteral("RIVA"));
  g.SetTextMatrix(r + 1, 7, retencion.ToFixed(2));
  g.SetTextMatrix(r + 1, 12, QStringLiteral("0001-00004567"));
  // The withholding's certificate number is confirmed with Enter when the save checks the row.
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmNroCertificadoRet"), [](Form& d) { Prueba::Pulsa(d, vbKeyReturn); });
  p.UtilVek1->SetImpresoraChecked(true);
  p.UtilVek1->SetCompartirChecked(false);
  op->Responde(vbYes);  // "Se genera un anticipo por: 140 Confirma?"
  p.MSFlexGrid1->SetFocus();
  Prueba::Pulsa(p, vbKeyF2);
  DoEvents();
  ASSERT_EQ(exportados.size(), 1) << op->Textos().join(" / ").toStdString();
  const QString texto = TextoDePdf(exportados[0]);
  PaginasPng(exportados[0], QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath()))
                                .filePath(QStringLiteral("percibos_recibo_retencion")));
  CompruebaDisposicion(KolmVek2::Reporte::Instancia().UltimoDocumento());

  // As posted: the voucher holds money and withholding, the entry a line for each, 140 left on account.
  const QString cpte = Recibo(QStringLiteral("000100000053X"));
  EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE " + cpte), (dinero + retencion).ToString());
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053' AND CUENTA = '1.1.05.001'"),
            retencion.ToString());
  EXPECT_EQ(Valor("SELECT (SELECT IMPORTE FROM V_MV_CPTE WHERE " + cpte +
                  ") - SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CB' AND NUMERO = '00000053'"),
            QStringLiteral("140"));
  // An amount as the page writes it, whichever separators are in force: digits with "." or "," between groups.
  const auto cifra = [](Currency c) {
    return FmtMonedaCur(c, 2, true).replace(QRegularExpression(QStringLiteral("[.,]")), QStringLiteral("[.,]"));
  };
  const QString palabras = ImporteEnLetras(FmtMonedaCur(dinero, 2), 0, QStringLiteral("Pesos"));
  EXPECT_TRUE(texto.contains(palabras, Qt::CaseInsensitive)) << palabras.toStdString() << "\n" << texto.toStdString();
  for (const QString& t : {QStringLiteral("TOTAL RECIBIDO\\s+\\$ ") + cifra(dinero),
                           QStringLiteral("Retención de IVA:\\s+") + cifra(retencion),
                           QStringLiteral("Créditos aplicados:\\s+") + cifra(Currency()),
                           QStringLiteral("Menos comprobantes cancelados:\\s+") + cifra(documento),
                           QStringLiteral("Queda a cuenta:\\s+\\$ ") + cifra(Currency(140))})
    EXPECT_TRUE(texto.contains(QRegularExpression(t))) << t.toStdString() << "\n" << texto.toStdString();
}

TEST_F(Imprimir, ElComandoComprobanteReimprimeElReciboDeLaLista) {
  FrmMvPercibos& p = Arranca();
  PreparaInformes();
  ExportaVistas();
  TecleaCliente(p, QStringLiteral("CL0001"));
  // The demo's saved receipt 0001-00000050, as a click on its list item leaves it in the button's Tag.
  p.CmdReimprimir->SetTag(QStringLiteral("CB  000100000050X"));
  p.UtilVek1_click(QStringLiteral("COMPROBANTE"));
  DoEvents();
  ASSERT_EQ(exportados.size(), 1) << op->Textos().join(" / ").toStdString();
  const QString texto = TextoDePdf(exportados[0]);
  for (const char* t : {"RECIBO", "0001-00000050", "Ferretería El Tornillo", "FC-000100000101A"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

}  // namespace
