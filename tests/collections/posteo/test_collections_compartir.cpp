// A receipt saved on the screen with the toolbar's share item checked reaches the customer by mail: a real SMTP
// server on 127.0.0.1 receives one message with the saved receipt's PDF, and the sending journal keeps its row.
#include "posteo_test.h"

#include "platform/correo/servidorsmtp.h"
#include "platform/correo/zoemail.h"
#include "sending/envioensegundoplano.h"
#include "sending/frmenviar.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"

#include <QJsonArray>
#include <QTcpServer>

namespace {

class Compartir : public Posteo {
protected:
  void TearDown() override {
    for (const char* v : {"TEMP", "TMP"}) qunsetenv(v);
    Posteo::TearDown();
  }
  // The demo receipt saved with F2 and the share item checked, the cashier's account on the local server.
  FrmMvPercibos& GrabaYComparte() {
    // The sending folder under TMP, in this test's folder (the templates' cache goes under TEMP, PreparaInformes).
    qputenv("TMP", carpeta.toUtf8());
    EXPECT_TRUE(srv.Inicia(carpeta + QStringLiteral("/recibidos"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto")));
    // The cashier's own mail account on the local server, its password kept encoded as the program stores it.
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET EMAIL_SERVER = 'OTRO', EMAIL_USUARIO = 'cajero@empresa.test', "
                       "EMAIL_PASSWORD = %1, EMAIL_SERVEROTRO = '127.0.0.1', EMAIL_DE = 'cobranzas@empresa.test' "
                       "WHERE NOMBRE = 'CAJERO'")
            .arg(DB_Dll::SQLValue(Variant(KolmVek2::Utilidades::CodificaClave(QStringLiteral("s3creto"))))));
    Ajuste(QStringLiteral("email_puerto"), QString::number(srv.Puerto()));
    Ajuste(QStringLiteral("eMail_SSL"), QStringLiteral("NO"));
    ServiciosDelPosteo().Comparte = ServiciosPosteo().Comparte;  // the real sending
    if (caido) srv.Detiene();
    if (mudo.isListening()) {
      Ajuste(QStringLiteral("email_puerto"), QString::number(mudo.serverPort()));
      Instancia<FrmEnviar>().ConfiguraComponente = [](Correo::ZoEmail& z) { z.SegundosRespuesta = 4; };
    }

    FrmMvPercibos& p = Arranca();
    // As the program's start-up does: the report class reads through the open main connection.
    PreparaInformes();
    EnvioAutomaticoSesion() = 1;  // the operator's last sending had "ENVIO AUTOMATICO" ticked: no form to confirm
    LlenaRecibo(p);
    p.UtilVek1->SetImpresoraChecked(false);
    p.UtilVek1->SetCompartirChecked(true);
    p.MSFlexGrid1->SetFocus();
    Prueba::Pulsa(p, vbKeyF2);
    DoEvents();
    return p;
  }
  ServidorSmtp srv;
  bool caido = false;
  QTcpServer mudo;  // listening: the cashier's mail server takes the connection and never answers
};

TEST_F(Compartir, ElReciboGrabadoYCompartidoLlegaPorCorreoConSuPdf) {
  FrmMvPercibos& p = GrabaYComparte();
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  // The cashier is back on the empty screen while the notice of the sent mail is still showing; it goes by itself.
  FrmMsgBox& aviso = Instancia<FrmMsgBox>();
  EXPECT_TRUE(aviso.Cargado() && aviso.Visible());
  EXPECT_EQ(aviso.LblMensaje->Caption(), "Mensaje Enviado correctamente");
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
  EXPECT_TRUE(p.Ventana()->isEnabled());
  Prueba::Captura(p, QStringLiteral("percibos_enviado"));
  EXPECT_TRUE(Prueba::EsperaHasta([&] { return !aviso.Cargado(); }, 30000));
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo(QStringLiteral("000100000053X"))), "CL0001");

  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["mail_from"].toString(), "cajero@empresa.test");
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{"administracion@eltornillo.com.ar"});
  EXPECT_TRUE(m[0]["subject"].toString().contains("000100000053x")) << m[0]["subject"].toString().toStdString();
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  const QString texto = TextoDePdf(adj[0]["ruta"].toString());
  for (const char* t : {"RECIBO", "0001-00000053", "Ferretería El Tornillo", "FC-000100000105A"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  EXPECT_EQ(Valor("SELECT STATUS || '|' || TC || '|' || IDCOMPROBANTE FROM V_MA_EMAILMOV"), "OK|CB|000100000053X");
}

TEST_F(Compartir, ConElServidorCaidoElReciboQuedaGrabadoYElDiarioAnotaLaFalla) {
  caido = true;
  op->AceptaAvisos();
  FrmMvPercibos& p = GrabaYComparte();
  EsperaEnviosDeCorreo();
  // The operator is told; the receipt stays saved and the screen moved on to the next one.
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Error al enviar correo"));
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("El comprobante CB 000100000053X quedó grabado, pero el correo no se envió.\r\nNo se pudo "
                     "conectar con el servidor de correo 127.0.0.1 (puerto %1)")
          .arg(srv.Puerto())))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo(QStringLiteral("000100000053X"))), "CL0001");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND IDCOMPROBANTE = '000100000053X'"), "1");
  EXPECT_TRUE(Valor("SELECT STATUS FROM V_MA_EMAILMOV WHERE IDCOMPROBANTE = '000100000053X'").startsWith("ERROR"))
      << Valor("SELECT STATUS FROM V_MA_EMAILMOV").toStdString();
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
}

// A mail server that takes the connection and never answers holds nobody: the cashier is back on the empty
// screen at once and starts the next receipt while the mail waits; when the wait for the server's reply is over,
// the cashier hears that the saved receipt's mail was not sent.
TEST_F(Compartir, UnServidorMudoNoDetieneAlCajeroQueSigueConElProximoRecibo) {
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  op->AceptaAvisos();
  FrmMvPercibos& p = GrabaYComparte();
  EXPECT_EQ(EnviosDeCorreoEnCurso(), 1);
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND IDCOMPROBANTE = '000100000053X'"), "1");
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
  TecleaCliente(p, QStringLiteral("CL0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
  Prueba::Captura(p, QStringLiteral("percibos_correo_en_curso"));
  EsperaEnviosDeCorreo();
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("El comprobante CB 000100000053X quedó grabado, pero el correo no se envió.\r\nEl servidor de "
                     "correo 127.0.0.1 (puerto %1) tomó la conexión pero no respondió a tiempo")
          .arg(mudo.serverPort())))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(Valor("SELECT STATUS FROM V_MA_EMAILMOV WHERE IDCOMPROBANTE = '000100000053X'").startsWith("ERROR"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001") << "the next receipt stays as typed";
}

}  // namespace
