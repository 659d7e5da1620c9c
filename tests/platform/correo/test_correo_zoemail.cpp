// The mail component against a real SMTP server on 127.0.0.1: what arrives, and how each failure is told.
#include "platform/correo/zoemail.h"
#include "platform/correo/servidorsmtp.h"
#include "transfer/servidorftp.h"

#include "platform/err/err.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Correo;

namespace {

// Turns a thrown Err into its number, so that a failure can be compared in one line; 0 means that
// nothing was thrown. Exceptions of other types pass through and fail the test.
long NumeroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const Err& e) {
    return e.Number;
  }
  return 0;
}

// Each test gets its own folder, server and component. The server starts without a certificate and
// so offers no TLS, which is why z asks for no encryption. A failed start ends the test in SetUp,
// before its body runs.
class Componente : public ::testing::Test {
protected:
  void SetUp() override {
    carpeta = CarpetaDePrueba();
    ASSERT_TRUE(srv.Inicia(carpeta + QStringLiteral("/recibidos"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto")));
    z.Seguridad = Cifrado::Ninguno;
    z.LimiteSegundos = 10;
  }
  QString carpeta;
  ServidorSmtp srv;
  ZoEmail z;
};

TEST_F(Componente, EntregaRemitenteDestinatariosAsuntoCuerposYAdjunto) {
  const QString pdf = carpeta + QStringLiteral("/recibo 1.pdf");
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4 prueba\n");
  f.close();

  // The order matters: Conectar logs in, Crear begins a message, the fields, recipients and
  // attachments fill it and Enviar delivers it.
  ASSERT_TRUE(z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
                         srv.Puerto()));
  ASSERT_TRUE(z.Crear());
  z.Remitente = QStringLiteral("cajero@empresa.test");
  z.ResponderA = QStringLiteral("cobranzas@empresa.test");
  EXPECT_TRUE(z.AgregarDestinatario(QStringLiteral("cliente@ejemplo.test")));
  // A display name and outer blanks are accepted, but only the bare address reaches the envelope,
  // as rcpt_tos shows below. Empty text and text without an at sign answer false and leave the
  // recipients already added in place.
  EXPECT_TRUE(z.AgregarDestinatario(QStringLiteral(" Otro <otro@ejemplo.test> ")));
  EXPECT_FALSE(z.AgregarDestinatario(QString()));
  EXPECT_FALSE(z.AgregarDestinatario(QStringLiteral("sin arroba")));
  // The text after the line break imitates a header that would add a hidden recipient. It has to
  // end up as harmless subject text, and the envelope checked below has two recipients, not three.
  z.Motivo = QStringLiteral("Recibo CB 0001 - Señor Pérez\r\nBcc: intruso@fuera.test");
  z.MensajeTexto = QStringLiteral("Adjuntamos su recibo.\r\nGracias");
  z.MensajeHTML = QStringLiteral("<HTML><BODY>Adjuntamos su recibo.<BR>Gracias</BODY></HTML>");
  EXPECT_TRUE(z.Adjuntar(pdf));
  // A missing file answers false without spoiling the message: it is still sent, with the one
  // attachment that was found.
  EXPECT_FALSE(z.Adjuntar(carpeta + QStringLiteral("/no-existe.pdf")));
  ASSERT_TRUE(z.Enviar()) << z.UltimoError().toStdString();

  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["mail_from"].toString(), "cajero@empresa.test");
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(),
            (QVariantList{QStringLiteral("cliente@ejemplo.test"), QStringLiteral("otro@ejemplo.test")}));
  EXPECT_EQ(m[0]["login"].toString(), "cajero@empresa.test");
  // The line break cannot start a header of its own.
  EXPECT_EQ(m[0]["subject"].toString(), "Recibo CB 0001 - Señor PérezBcc: intruso@fuera.test");
  EXPECT_EQ(m[0]["reply_to"].toString(), "cobranzas@empresa.test");
  EXPECT_TRUE(m[0]["text"].toString().startsWith("Adjuntamos su recibo."));
  EXPECT_TRUE(m[0]["html"].toString().contains("<BR>Gracias"));
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0]["nombre"].toString(), "recibo 1.pdf");
  EXPECT_EQ(adj[0]["tipo"].toString(), "application/pdf");
  // The copy decoded by the server is compared byte by byte, so a change made by the transfer
  // encoding would show, even in the final line break.
  QFile copia(adj[0]["ruta"].toString());
  ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
  EXPECT_EQ(copia.readAll(), QByteArray("%PDF-1.4 prueba\n"));
}

TEST_F(Componente, CadaFallaConSuNumeroOSuRespuesta) {
  // A wrong password: the login refusal.
  EXPECT_EQ(NumeroDe([&] {
              z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("otra"),
                         srv.Puerto());
            }),
            ErrClaveIncorrecta);
  // Nothing listening: no connection.
  EXPECT_EQ(NumeroDe([&] {
              z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
                         PuertoLibre());
            }),
            ErrSinConexion);
  // No host: missing data.
  EXPECT_EQ(NumeroDe([&] { z.Conectar(QString(), QStringLiteral("u"), QStringLiteral("c"), 25); }), ErrFaltanDatos);
  // TLS required and the server offers none: refused, and the password never crossed in clear.
  z.Seguridad = Cifrado::StartTls;
  EXPECT_FALSE(z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
                          srv.Puerto()));
  EXPECT_FALSE(z.UltimoError().contains("s3creto"));

  // A recipient or a message the server refuses: the sending answers false, nothing arrives, and the reason is
  // the server's own.
  z.Seguridad = Cifrado::Ninguno;
  // Both addresses are well formed, so AgregarDestinatario takes them and the refusal only appears
  // in Enviar. The motivo is the server's reply word for word, code included, which the component
  // must pass on after its host and port.
  const struct {
    const char *destinatario, *motivo;
  } rechazos[] = {{"rechazado@ejemplo.test", "550 5.1.1 Destinatario inexistente"},
                  {"censurado@ejemplo.test", "554 5.7.1 Mensaje rechazado por la politica del servidor"}};
  for (const auto& r : rechazos) {
    SCOPED_TRACE(r.destinatario);
    // Each case connects again and creates a new message, so that the second does not depend on
    // the state in which the first refusal left the component.
    ASSERT_TRUE(z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto"), srv.Puerto()));
    ASSERT_TRUE(z.Crear());
    z.Remitente = QStringLiteral("cajero@empresa.test");
    ASSERT_TRUE(z.AgregarDestinatario(QString::fromLatin1(r.destinatario)));
    z.Motivo = QStringLiteral("x");
    z.MensajeTexto = QStringLiteral("hola");
    EXPECT_FALSE(z.Enviar());
    EXPECT_EQ(z.UltimoError(), QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) respondió: %2")
                                   .arg(srv.Puerto())
                                   .arg(QString::fromLatin1(r.motivo)));
    EXPECT_FALSE(z.UltimoError().contains("s3creto"));
  }
  // Checked after both cases, so it covers the refused recipient and the refused message together.
  EXPECT_TRUE(srv.Mensajes().isEmpty());
}

TEST_F(Componente, SinServidorDiceCualNoSeAlcanzo) {
  const int puerto = PuertoLibre();
  // The catch is written out because the text is needed as well as the number. Only its beginning
  // is compared, which leaves room for details after the host and port.
  try {
    z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"), puerto);
    ADD_FAILURE() << "se conectó a un puerto sin servidor";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, ErrSinConexion);
    EXPECT_TRUE(e.Description.startsWith(
        QStringLiteral("No se pudo conectar con el servidor de correo 127.0.0.1 (puerto %1)").arg(puerto)))
        << e.Description.toStdString();
  }
}

// A server that takes the connection and never answers: the component gives up after its wait for a reply, not
// after the whole sending's limit, and says the server took the connection but did not answer. One that answers
// slowly, within that wait, gets its message through.
TEST_F(Componente, UnServidorMudoSeAbandonaTrasLaEsperaDeUnaRespuesta) {
  // The socket listens but the test never accepts from it. The system still completes the TCP
  // connection by itself, so the client is connected and then waits for a greeting that does not
  // come.
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  ZoEmail c;
  c.Seguridad = Cifrado::Ninguno;
  // The two limits are far apart on purpose: if the component used the whole sending's limit, the
  // test would hang for ten minutes instead of ending after about two seconds. The 2 also appears
  // in the expected message.
  c.SegundosRespuesta = 2;
  c.LimiteSegundos = 600;  // never reached: the wait for the greeting ends it
  try {
    c.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
               mudo.serverPort());
    ADD_FAILURE() << "un servidor mudo aceptó el ingreso";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, ErrSinConexion);
    EXPECT_TRUE(e.Description.startsWith(QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) tomó la conexión "
                                                        "pero no respondió a tiempo (2 segundos por respuesta)")
                                             .arg(mudo.serverPort())))
        << e.Description.toStdString();
  }

  ServidorSmtp lento;
  // The delay has to be set before Inicia, which passes it to the server process. At 1.5 seconds
  // it stays well inside the 10 that z2 waits for a reply.
  lento.DemoraDatos(1.5);
  ASSERT_TRUE(lento.Inicia(carpeta + QStringLiteral("/lento"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto")));
  ZoEmail z2;
  z2.Seguridad = Cifrado::Ninguno;
  z2.SegundosRespuesta = 10;
  ASSERT_TRUE(z2.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
                          lento.Puerto()));
  ASSERT_TRUE(z2.Crear());
  z2.Remitente = QStringLiteral("cajero@empresa.test");
  ASSERT_TRUE(z2.AgregarDestinatario(QStringLiteral("cliente@ejemplo.test")));
  z2.Motivo = QStringLiteral("Lento");
  z2.MensajeTexto = QStringLiteral("llega");
  EXPECT_TRUE(z2.Enviar()) << z2.UltimoError().toStdString();
  EXPECT_EQ(lento.Mensajes().size(), 1);
}

// A long subject with accents: encoded words of at most 75 characters on folded lines of at most 76, read back
// whole; the HTML part keeps its accents.
TEST_F(Componente, AsuntoLargoEnPalabrasCodificadasPlegadas) {
  // The accents and the long dash take more than one byte in UTF-8, so the text must be encoded,
  // and it is too long for a single encoded word.
  const QString asunto = QStringLiteral(
      "Recibo CB 0001-00000050X de Ferretería Núñez S.R.L. / Área Cobranzas — pago de facturas de diciembre y "
      "enero, señor García");
  ASSERT_TRUE(z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto"),
                         srv.Puerto()));
  ASSERT_TRUE(z.Crear());
  z.Remitente = QStringLiteral("cajero@empresa.test");
  ASSERT_TRUE(z.AgregarDestinatario(QStringLiteral("admin@ejemplo.test")));
  z.Motivo = asunto;
  z.MensajeTexto = QStringLiteral("Núñez / Área");
  z.MensajeHTML = QStringLiteral("<HTML><BODY>Núñez / Área</BODY></HTML>");
  ASSERT_TRUE(z.Enviar()) << z.UltimoError().toStdString();
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["subject"].toString(), asunto);
  EXPECT_TRUE(m[0]["html"].toString().contains(QStringLiteral("Núñez / Área")))
      << m[0]["html"].toString().toStdString();

  // The JSON copy holds the subject already decoded, so the folding can only be seen in the raw
  // message. This is the first one the server saved.
  QFile eml(carpeta + QStringLiteral("/recibidos/001.eml"));
  ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
  const QList<QByteArray> lineas = eml.readAll().split('\n');
  int palabras = 0;
  bool enAsunto = false;
  for (const QByteArray& crudo : lineas) {
    // The carriage return is taken off before measuring, as the limit of 76 does not count the
    // line ending.
    const QByteArray l = crudo.endsWith('\r') ? crudo.chopped(1) : crudo;
    // A header goes on while the next lines start with a blank or a tab. Any other line, the empty
    // one before the body included, ends the subject, so body lines are not measured.
    if (l.startsWith("Subject:"))
      enAsunto = true;
    else if (!l.startsWith(' ') && !l.startsWith('\t'))
      enAsunto = false;
    if (!enAsunto) continue;
    EXPECT_LE(l.size(), 76) << l.toStdString();
    // Splitting at blanks leaves an empty piece at the start of each folded line, and the header's
    // name on the first; neither is an encoded word.
    for (const QByteArray& w : l.split(' ')) {
      if (w.isEmpty() || w == "Subject:") continue;
      ++palabras;
      EXPECT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.toStdString();
      EXPECT_LE(w.size(), 75) << w.toStdString();
    }
  }
  // The subject has 122 characters, 130 bytes in UTF-8. Of the 75 characters of a word, 12 go to
  // the marks around it; the 63 left hold 60 of base64, or 45 bytes. Two words carry 90 bytes at
  // most, so at least three are needed.
  EXPECT_GE(palabras, 3);
}

// Stands outside the fixture because its server needs a certificate from the start.
// CreaCertificado fills two paths: servidor goes to the server, and confianza to the client as the
// authority it accepts.
TEST(ComponenteTls, StartTlsConCertificadoDeConfianza) {
  const QString carpeta = CarpetaDePrueba();
  QString servidor, confianza;
  ASSERT_TRUE(CreaCertificado(carpeta, servidor, confianza));
  ServidorSmtp srv;
  ASSERT_TRUE(
      srv.Inicia(carpeta + QStringLiteral("/recibidos"), QStringLiteral("u@e.test"), QStringLiteral("c"), servidor));
  ZoEmail z;
  z.Seguridad = Cifrado::StartTls;
  z.ArchivoCA = confianza;
  z.LimiteSegundos = 10;
  ASSERT_TRUE(z.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("u@e.test"), QStringLiteral("c"), srv.Puerto()))
      << z.UltimoError().toStdString();
  ASSERT_TRUE(z.Crear());
  z.Remitente = QStringLiteral("u@e.test");
  ASSERT_TRUE(z.AgregarDestinatario(QStringLiteral("d@e.test")));
  z.Motivo = QStringLiteral("Cifrado");
  z.MensajeTexto = QStringLiteral("hola");
  ASSERT_TRUE(z.Enviar()) << z.UltimoError().toStdString();
  ASSERT_EQ(srv.Mensajes().size(), 1);
  EXPECT_EQ(srv.Mensajes()[0]["subject"].toString(), "Cifrado");

  // Without trusting the certificate the connection is refused.
  ZoEmail sinConfianza;
  sinConfianza.LimiteSegundos = 10;
  EXPECT_FALSE(sinConfianza.Conectar(QStringLiteral("127.0.0.1"), QStringLiteral("u@e.test"), QStringLiteral("c"),
                                     srv.Puerto()));
}

}  // namespace
