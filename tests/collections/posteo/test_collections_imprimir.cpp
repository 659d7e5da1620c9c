// A receipt saved on the screen with the toolbar's print item checked comes out of the printing driver: the
// preview shows it (driven headless, its export read back with pdftotext, a picture written), and the screen's
// reprint command prints it again with the same content.
#include "posteo_test.h"

#include "platform/report/vistaprevia.h"
#include "printing/disposicion.h"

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
  // The first preview's picture, kept with the other screens' pictures in the tests' work folder.
  static QString Foto() {
    const QString dir = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath());
    return QDir(dir).filePath(QStringLiteral("percibos_recibo_vista.png"));
  }
  QStringList exportados;
};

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
  // Each applied invoice with its date and total, the credit note among the values, the advance left on account.
  for (const char* t :
       {"RECIBO", "0001-00000053", "Ferretería El Tornillo", R"(05/11/2026\s+FC-000100000101A\s+242\.000,00)",
        R"(02/12/2026\s+FC-000100000105A\s+181\.500,00)", R"(NC\s+NC 000100000012A\s+30\.250,00)",
        R"(Total valores recibidos:\s+328\.500,00)", R"(queda a cuenta\): \$ 5\.000,00)"})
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
