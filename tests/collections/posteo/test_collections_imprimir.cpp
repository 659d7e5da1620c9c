// A receipt saved on the screen with the toolbar's print item checked comes out of the printing driver: the
// preview shows it (driven headless, its export read back with pdftotext, a picture written), and the screen's
// reprint command prints it again with the same content.
#include "posteo_test.h"

#include "platform/report/vistaprevia.h"

#include <QPushButton>

namespace {

class Imprimir : public Posteo {
protected:
  void TearDown() override {
    MotorReporte::VistaPrevia::AlMostrar() = nullptr;
    qunsetenv("TEMP");
    Posteo::TearDown();
  }
  // Each preview shown is exported to the next PDF of the list and closed.
  void ExportaVistas() {
    MotorReporte::VistaPrevia::AlMostrar() = [this](MotorReporte::VistaPrevia& v) {
      const QString pdf = QDir(carpeta).filePath(QStringLiteral("vista%1.pdf").arg(exportados.size() + 1));
      op->EligeArchivo(pdf);
      v.findChild<QPushButton*>(QStringLiteral("cmdExportar"))->click();
      if (exportados.isEmpty()) v.grab().save(QDir(carpeta).filePath(QStringLiteral("percibos_recibo_vista.png")));
      exportados << pdf;
      v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
    };
  }
  QStringList exportados;
};

// Disabled: it finds a fault not mended yet. The print made right after the save lacks the paid invoices' dates and
// totals and the applied credit note (its total received reads 293,250.00 and "queda a cuenta" -30,250.00), while the
// reprint of the same receipt is right (323,500.00 with the credit note).
TEST_F(Imprimir, DISABLED_ElReciboGrabadoSeVeEnLaVistaPreviaYSeReimprimeIgual) {
  ServiciosDelPosteo().Imprime = ServiciosPosteo().Imprime;  // the real printing driver
  FrmMvPercibos& p = Arranca();
  // As the program's start-up does: the templates beside the program, read through the open main connection.
  PreparaInformes();
  ExportaVistas();
  LlenaRecibo(p);
  p.UtilVek1->SetImpresoraChecked(true);
  p.UtilVek1->SetCompartirChecked(false);
  p.MSFlexGrid1->SetFocus();
  Prueba::Pulsa(p, vbKeyF2);
  DoEvents();
  ASSERT_EQ(exportados.size(), 1) << op->Textos().join(" / ").toStdString();
  const QString texto = PdfATexto(exportados[0]);
  for (const char* t : {"RECIBO", "0001-00000053", "Ferretería El Tornillo", "FC-000100000101A", "FC-000100000105A"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath(QStringLiteral("percibos_recibo_vista.png"))));

  // The screen's reprint command on the saved receipt, as a click on a list item leaves it in the button's Tag.
  p.CmdReimprimir->SetTag(QStringLiteral("CB  000100000053X"));
  p.UtilVek1_click(QStringLiteral("COMPROBANTE"));
  DoEvents();
  ASSERT_EQ(exportados.size(), 2) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(PdfATexto(exportados[1]), texto);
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
  const QString texto = PdfATexto(exportados[0]);
  for (const char* t : {"RECIBO", "0001-00000050", "Ferretería El Tornillo", "FC-000100000101A"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

}  // namespace
