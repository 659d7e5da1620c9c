// Mailing a saved receipt as the posting does it: the receipt rendered through the report class into the
// sending folder, the send form filled, and the message delivered to a real SMTP server on 127.0.0.1 (or
// handed to the desktop mail client's helper); every sending leaves its journal row.
#include "sending/envioensegundoplano.h"
#include "sending/frmenviar.h"
#include "sending/textoscorreo.h"
#include "platform/err/carpetaspropias.h"

#include "platform/correo/servidorsmtp.h"
#include "support/montos_test.h"
#include "support/operador_test.h"
#include "support/letra_escritorio.h"
#include "support_forms/forms_test.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/correo/zoemail.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "platform/report/vistaprevia.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The demo company's receipt 0001-00000050 of Ferretería El Tornillo, paying part of invoice 0001-00000101.
const QString kClave = QStringLiteral("000100000050X");
const QString kCliente = QStringLiteral("CL0001");
const QString kDestino = QStringLiteral("administracion@eltornillo.com.ar");

QString CfgT(const QString& c) { return Cfg(c).trimmed(); }

QString Trabajo() {
  const QString c = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  return c.isEmpty() ? QDir::currentPath() : c;
}

QString PdfATexto(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForStarted(5000)) {
    ADD_FAILURE() << "Falta pdftotext: instale el paquete Debian poppler-utils";
    return QString();
  }
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class Envio : public ::testing::Test {
public:
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    base = Trabajo();
    // The sending folder is the user's own working folder (the scratch folder's XDG cache), whatever TEMP and TMP
    // name: here a folder another account could have planted.
    QDir().mkpath(base + QStringLiteral("/temp"));
    qputenv("TEMP", (base + QStringLiteral("/temp")).toUtf8());
    qputenv("TMP", (base + QStringLiteral("/temp")).toUtf8());
    envios = KolmVek2::Sesion::Instancia().CarpetaTrabajo() + QStringLiteral("/E-MAILS");
    qputenv("PERCIBOS_CONFIG_DIR", (base + QStringLiteral("/config")).toUtf8());
    QString msg;
    for (const char* f : {"/empresa.db", "/empresa.db-wal", "/empresa.db-shm"}) QFile::remove(base + QLatin1String(f));
    QDir(envios).removeRecursively();
    QDir(base + QStringLiteral("/recibidos")).removeRecursively();
    ASSERT_TRUE(CreaBaseEmbebida(base + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
    DB_Dll& db = DBPrincipal();
    db.gServidor = QStringLiteral("sqlite:") + base;
    db.gDBName = QStringLiteral("empresa");
    db.gProveedor.clear();
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    RefrescaCfg();
    UsuarioSesion() = QStringLiteral("CAJERO");
    ClaveEstacion() = QStringLiteral("PUESTO1|CAJERO");
    EnvioAutomaticoSesion() = 0;
    KolmVek2::Reporte::Instancia().RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
    // As the program's start-up does: the report class reads through the open main connection.
    KolmVek2::Reporte::Instancia().InstalaFabricaFuentes(
        [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
    ASSERT_TRUE(srv.Inicia(base + QStringLiteral("/recibidos"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto")));
    Cuenta(QStringLiteral("s3creto"), srv.Puerto());
    op->AceptaAvisos();
  }
  void TearDown() override {
    Libera<FrmEnviar>();
    Libera<FrmMsgBox>();
    DBPrincipal().Cierra();
    RefrescaCfg();
    for (const char* v : {"TEMP", "TMP", "PERCIBOS_CONFIG_DIR"}) qunsetenv(v);
  }
  void Sql(const QString& s, const QList<Variant>& v = {}) {
    ASSERT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(s, v))
        << s.toStdString() << " " << DBPrincipal().gCnn.Errors().value(0).Description.toStdString();
  }
  void Ajuste(const QString& clave, const QString& valor) {
    GrabaDfg(clave, valor, QString(), false, GrupoDatos, true, false);
    RefrescaCfg();
  }
  // The cashier's own account on the local server; the password kept encoded as the program stores it.
  void Cuenta(const QString& clave, int puerto) {
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET EMAIL_SERVER = 'OTRO', EMAIL_USUARIO = 'cajero@empresa.test', "
                       "EMAIL_PASSWORD = ?, EMAIL_SERVEROTRO = '127.0.0.1', EMAIL_DE = 'cobranzas@empresa.test' "
                       "WHERE NOMBRE = 'CAJERO'"),
        {Variant(KolmVek2::Utilidades::CodificaClave(clave))});
    Ajuste(QStringLiteral("email_puerto"), QString::number(puerto));
    Ajuste(QStringLiteral("eMail_SSL"), QStringLiteral("NO"));
  }
  struct Fila {
    QString status, para, cuentaEmail, codigo, adjunto, tc, id;
  };
  QList<Fila> Diario() {
    QList<Fila> r;
    Recordset rs;
    EXPECT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(
        QStringLiteral("SELECT STATUS, PARA, CUENTAEMAIL, CODIGOACTIVADOR, ADJUNTO, TC, IDCOMPROBANTE FROM "
                       "V_MA_EMAILMOV ORDER BY ID"),
        {}, nullptr, &rs));
    for (; !rs.EOF_(); rs.MoveNext())
      r << Fila{rs.Fields("STATUS").Value().ToString(),       rs.Fields("PARA").Value().ToString(),
                rs.Fields("CUENTAEMAIL").Value().ToString(),  rs.Fields("CODIGOACTIVADOR").Value().ToString(),
                rs.Fields("ADJUNTO").Value().ToString(),      rs.Fields("TC").Value().ToString(),
                rs.Fields("IDCOMPROBANTE").Value().ToString()};
    return r;
  }
  QStringList ArchivosEnviados() {
    QStringList r;
    QDirIterator it(envios + QStringLiteral("/ENVIOS"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
  }

  QString base, envios;
  ServidorSmtp srv;
  OperadorDePrueba op;
};

TEST_F(Envio, ReciboCompartidoSinConfirmacionLlegaConSuPdfYQuedaEnElDiario) {
  EnvioAutomaticoSesion() = 1;  // the operator's last sending had "ENVIO AUTOMATICO" ticked
  QElapsedTimer reloj;
  reloj.start();
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
  EsperaEnviosDeCorreo();
  // The notice of the sent mail is on screen, but the caller (the screen that saved) goes on at once: the notice,
  // still up when the call returns, closes itself after its two seconds.
  FrmMsgBox& aviso = Instancia<FrmMsgBox>();
  ASSERT_TRUE(aviso.Cargado() && aviso.Visible());
  EXPECT_EQ(aviso.LblMensaje->Caption(), "Mensaje Enviado correctamente");
  EXPECT_FALSE(aviso.Ventana()->isModal());
  Prueba::Captura(aviso, QStringLiteral("aviso_enviado"));
  EXPECT_TRUE(Prueba::EsperaHasta([&] { return !aviso.Cargado(); }, 30000));
  EXPECT_GE(reloj.elapsed(), 2000);

  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["mail_from"].toString(), "cajero@empresa.test");
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{kDestino});
  EXPECT_EQ(m[0]["reply_to"].toString(), "cobranzas@empresa.test");
  EXPECT_EQ(m[0]["subject"].toString(), "Cb 000100000050x ferretería el tornillo s.r.l.");
  EXPECT_TRUE(m[0]["html"].toString().startsWith("<HTML><BODY>")) << m[0]["html"].toString().toStdString();
  EXPECT_TRUE(m[0]["html"].toString().contains(CfgT(QStringLiteral("Nombre"))))
      << m[0]["html"].toString().toStdString();
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0]["nombre"].toString(), "CL0001_CB1.PDF");
  const QString texto = PdfATexto(adj[0]["ruta"].toString());
  EXPECT_TRUE(texto.contains("RECIBO")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("FC-000100000101A")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Ferretería El Tornillo")) << texto.toStdString();

  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].status, "OK");
  EXPECT_EQ(d[0].para, kDestino);
  EXPECT_EQ(d[0].cuentaEmail, "cajero@empresa.test");
  EXPECT_EQ(d[0].tc, "CB");
  EXPECT_EQ(d[0].id, kClave);
  EXPECT_TRUE(d[0].adjunto.endsWith("CL0001_CB1.PDF"));
  // The saved report and its PDF stay in the dated folder; the HTML page is gone.
  EXPECT_EQ(ArchivosEnviados(), (QStringList{QStringLiteral("CL0001_CB1.PDF"), QStringLiteral("CL0001_CB1.RPT")}));
  // The sending ran on a fresh form whose box was unticked.
  EXPECT_EQ(EnvioAutomaticoSesion(), 0);
  // The contact was stored once, before sending.
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(QStringLiteral("SELECT COUNT(*) AS N FROM MA_CONTACTOS WHERE "
                                                                     "EMAIL = ?"),
                                                      {Variant(kDestino)}, nullptr, &rs));
  EXPECT_EQ(rs.Fields("N").Value().ToString(), "1");
}

// Confirmation mode: the operator sees the form, the failure's notice, and the receipt stays as saved.
TEST_F(Envio, CadaFallaMuestraSuAvisoYDejaSuFilaDeFalla) {
  struct Caso {
    const char* nombre;
    std::function<void(Envio&)> prepara;
    QString aviso;
  } casos[] = {
      {"clave incorrecta", [](Envio& e) { e.Cuenta(QStringLiteral("otra"), e.srv.Puerto()); },
       QStringLiteral("La direccion de correo y/o la contraseña\r\nno son correctas.")},
      {"destinatario rechazado",
       [](Envio& e) {
         e.Cuenta(QStringLiteral("s3creto"), e.srv.Puerto());
         e.Sql(
             QStringLiteral("UPDATE MA_CUENTASADIC SET MAIL = 'rechazado@eltornillo.com.ar' WHERE CODIGO = 'CL0001'"));
       },
       QStringLiteral("El comprobante CB 000100000050X quedó grabado, pero el correo no se envió.\r\nEl servidor de "
                      "correo 127.0.0.1 (puerto %1) respondió: 550 5.1.1 Destinatario inexistente")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
    c.prepara(*this);
    op->Limpia();
    Prueba::GuionesModales guiones;
    bool cerrado = false;
    guiones.Al(QStringLiteral("FrmEnviar"), [&](Form& f) {
      Prueba::Pulsa(f, vbKeyF2);
      // After a refusal the form stays open for a correction; the operator leaves it.
      if (f.Cargado() && f.Visible()) Prueba::Pulsa(f, vbKeyEscape);
      cerrado = !f.Cargado() || !f.Visible();
    });
    Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, true, QString());
    EsperaEnviosDeCorreo();
    EXPECT_TRUE(cerrado);
    EXPECT_TRUE(op->Textos().contains(c.aviso.contains(QLatin1String("%1")) ? c.aviso.arg(srv.Puerto()) : c.aviso))
        << op->Textos().join(" | ").toStdString();
    const auto d = Diario();
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].status.startsWith("ERROR AL ENVIAR: ")) << d[0].status.toStdString();
    EXPECT_TRUE(srv.Mensajes().isEmpty());
    Recordset rs;
    ASSERT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(
        QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?"), {Variant(kClave)}, nullptr,
        &rs));
    EXPECT_EQ(rs.Fields("N").Value().ToString(), "1");
  }
}

// The mailing that follows a save, without the form: a refusal at RCPT or at DATA, or a server that cannot be
// reached, tells the cashier that the receipt is saved and the mail was not sent, with the reason; the journal
// keeps that reason.
TEST_F(Envio, ElEnvioTrasGrabarQueFallaLoDiceConElMotivoDelServidor) {
  const int caido = PuertoLibre();
  const struct {
    const char *nombre, *mail;
    int puerto;  // 0: the test's server
    QString motivo;
  } casos[] = {
      {"RCPT 550", "rechazado@eltornillo.com.ar", 0,
       QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) respondió: 550 5.1.1 Destinatario inexistente")},
      {"DATA 554", "censurado@eltornillo.com.ar", 0,
       QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) respondió: 554 5.7.1 Mensaje rechazado por la "
                      "politica del servidor")},
      {"sin servidor", "administracion@eltornillo.com.ar", caido,
       QStringLiteral("No se pudo conectar con el servidor de correo 127.0.0.1 (puerto %1)")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int puerto = c.puerto ? c.puerto : srv.Puerto();
    const QString motivo = c.motivo.arg(puerto);
    Sql(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
    Sql(QStringLiteral("UPDATE MA_CUENTASADIC SET MAIL = ? WHERE CODIGO = 'CL0001'"), {Variant(QString(c.mail))});
    Cuenta(QStringLiteral("s3creto"), puerto);
    op->Limpia();
    EnvioAutomaticoSesion() = 1;
    CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
    EsperaEnviosDeCorreo();
    const QStringList textos = op->Textos();
    ASSERT_EQ(textos.size(), 1) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos[0].startsWith(
        QStringLiteral("El comprobante CB 000100000050X quedó grabado, pero el correo no se envió.\r\n") + motivo))
        << textos[0].toStdString();
    const auto d = Diario();
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].status.startsWith(QStringLiteral("ERROR AL ENVIAR: ") + motivo)) << d[0].status.toStdString();
    EXPECT_TRUE(srv.Mensajes().isEmpty());
  }
}

// The mailing that follows a save holds nobody while the mail server takes its time: the call is back before the
// server has answered (nothing told yet, nothing journalled), and the outcome is told and journalled when it comes.
// A server that takes the connection and stays mute is given up after the wait for a reply; a slow one that
// answers within it gets the receipt through.
TEST_F(Envio, TrasGrabarNadieEsperaAlServidorDeCorreo) {
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  ServidorSmtp lento;
  lento.DemoraDatos(2);
  ASSERT_TRUE(
      lento.Inicia(base + QStringLiteral("/lentos"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto")));
  const struct {
    const char* nombre;
    int puerto;
    bool llega;
  } casos[] = {{"mudo", mudo.serverPort(), false}, {"lento", lento.Puerto(), true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
    Cuenta(QStringLiteral("s3creto"), c.puerto);
    Instancia<FrmEnviar>().ConfiguraComponente = [](Correo::ZoEmail& z) { z.SegundosRespuesta = 4; };
    op->Limpia();
    EnvioAutomaticoSesion() = 1;
    CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
    EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" | ").toStdString();
    EXPECT_TRUE(Diario().isEmpty());
    auto& aviso = RanuraInstancia(typeid(FrmMsgBox));
    EXPECT_FALSE(aviso && aviso->Cargado());
    EsperaEnviosDeCorreo();
    const auto d = Diario();
    ASSERT_EQ(d.size(), 1);
    if (c.llega) {
      EXPECT_EQ(d[0].status, "OK");
      EXPECT_EQ(lento.Mensajes().size(), 1);
      EXPECT_TRUE(Instancia<FrmMsgBox>().Cargado());
      EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" | ").toStdString();
    } else {
      const QString motivo = QStringLiteral(
                                 "El servidor de correo 127.0.0.1 (puerto %1) tomó la conexión pero no respondió a "
                                 "tiempo (4 segundos por respuesta)")
                                 .arg(c.puerto);
      ASSERT_EQ(op->Cajas().size(), 1u);
      EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
          QStringLiteral("El comprobante CB 000100000050X quedó grabado, pero el correo no se envió.\r\n") + motivo))
          << op->Cajas()[0].texto.toStdString();
      EXPECT_TRUE(d[0].status.startsWith(QStringLiteral("ERROR AL ENVIAR: ") + motivo)) << d[0].status.toStdString();
    }
    Libera<FrmMsgBox>();
  }
}

TEST_F(Envio, FormularioDeConfirmacionSeEnviaUnaSolaVezYSeRetrata) {
  Prueba::GuionesModales guiones;
  QString captura;
  guiones.Al(QStringLiteral("FrmEnviar"), [&](Form& f) {
    auto& e = static_cast<FrmEnviar&>(f);
    EXPECT_EQ(e.Caja(QStringLiteral("De")).Text(), "cobranzas@empresa.test");
    EXPECT_EQ(e.Caja(QStringLiteral("Para")).Text(), kDestino);
    EXPECT_TRUE(e.txtAttach->Text().endsWith("CL0001_CB1.PDF"));
    EXPECT_EQ(e.TxtCargo->Text(), "Ingrese el Cargo");
    e.Caja(QStringLiteral("Mensaje"))
        .SetText(QStringLiteral("Estimado cliente:\r\nAdjuntamos el recibo <pago> & saldo.\r\nNúñez / Área"));
    captura = Prueba::Captura(f, QStringLiteral("frmenviar"));
    // Two quick clicks on the toolbar's send item: one message.
    e.UtilVek1_click(QStringLiteral("ENVIAR"));
    if (e.Cargado()) e.UtilVek1_click(QStringLiteral("ENVIAR"));
  });
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, true, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(QFileInfo(captura).size() > 0);
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0]["html"].toString().contains("recibo &lt;pago&gt; &amp; saldo."))
      << m[0]["html"].toString().toStdString();
  EXPECT_TRUE(m[0]["html"].toString().contains("Estimado cliente:<BR>"));
  // Both parts keep the accents of what the operator wrote.
  EXPECT_TRUE(m[0]["html"].toString().contains(QStringLiteral("Núñez / Área")))
      << m[0]["html"].toString().toStdString();
  EXPECT_TRUE(m[0]["text"].toString().contains(QStringLiteral("Núñez / Área")));
  EXPECT_EQ(Diario().size(), 1);
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  // The body is offered again next time, as the user's last message.
  QString aux;
  Cfg(QStringLiteral("UM_CAJERO") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), aux);
  EXPECT_TRUE(aux.startsWith("Estimado cliente:"));
}

// The confirmation form at the desktop's font (the program's default size and a large one), at its designed size and
// filling the screen: every caption, box and button whole; a picture of each.
class EnvioALaLetra : public Envio, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnvioALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  ASSERT_TRUE(Prueba::LetraDelEscritorio(letra, QStringLiteral("empresa")));
  Prueba::GuionesModales guiones;
  guiones.Al(QStringLiteral("FrmEnviar"), [&](Form& f) {
    auto& e = static_cast<FrmEnviar&>(f);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.txtAttach->Font().Size, letra.toDouble());
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(e), QStringList());
    EXPECT_TRUE(QFileInfo(Prueba::Captura(f, QStringLiteral("frmenviar_letra_") + letra)).size() > 0);
    // The messaging page the toolbar turns the form into.
    e.UtilVek1_click(QStringLiteral("Whatsapp"));
    ASSERT_TRUE(e.frameWhatsapp->Visible());
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(e), QStringList());
    EXPECT_TRUE(QFileInfo(Prueba::Captura(f, QStringLiteral("frmenviar_mensajeria_letra_") + letra)).size() > 0);
    e.UtilVek1_click(QStringLiteral("CERRAR"));
  });
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, true, QString());
  EXPECT_EQ(guiones.Ejecutados(), 1);
}

INSTANTIATE_TEST_SUITE_P(Letras, EnvioALaLetra, ::testing::Values("9", "11"));

}  // namespace

namespace {

// A stand-in for the desktop mail client's helper: records its arguments and its body file, writes to both
// streams and ends with the code the test asks for (or never, with AYUDANTE_CUELGA).
QString EscribeAyudante(const QString& carpeta) {
  const QString ruta = carpeta + QStringLiteral("/ayudante.sh");
  QFile f(ruta);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(
      "#!/bin/sh\n"
      "echo $$ > \"$AYUDANTE_DIR/pid.txt\"\n"
      "printf '%s\\n' \"$@\" > \"$AYUDANTE_DIR/argumentos.txt\"\n"
      "while [ $# -gt 0 ]; do [ \"$1\" = \"--body-file\" ] && cp \"$2\" \"$AYUDANTE_DIR/cuerpo.html\"; shift; done\n"
      "echo \"enviado por la prueba\"\n"
      "echo \"aviso del ayudante\" >&2\n"
      "[ -n \"$AYUDANTE_CUELGA\" ] && exec sleep 60\n"
      "exit ${AYUDANTE_CODIGO:-0}\n");
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return ruta;
}

QStringList Lineas(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class Ayudante : public Envio {
protected:
  void SetUp() override {
    Envio::SetUp();
    Ajuste(QStringLiteral("eMail_Outlook"), QStringLiteral("SI"));
    Ajuste(QStringLiteral("eMail_OutlookPrograma"), EscribeAyudante(base));
    qputenv("AYUDANTE_DIR", base.toUtf8());
    EnvioAutomaticoSesion() = 1;
  }
  void TearDown() override {
    for (const char* v : {"AYUDANTE_DIR", "AYUDANTE_CODIGO", "AYUDANTE_CUELGA"}) qunsetenv(v);
    Envio::TearDown();
  }
};

TEST_F(Ayudante, RecibeArgumentosYCuerpoUtf8YElEnvioQuedaEnElDiario) {
  // The user's last message is offered as the body.
  GrabaDfg(QStringLiteral("UM_CAJERO") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
           QString(), QStringLiteral("Señores: adjuntamos el recibo."));
  RefrescaCfg();
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
  EsperaEnviosDeCorreo();

  const QStringList a = Lineas(base + QStringLiteral("/argumentos.txt"));
  ASSERT_EQ(a.size(), 11) << a.join(" ").toStdString();
  EXPECT_EQ(a[0], "--to");
  EXPECT_EQ(a[1], kDestino);
  EXPECT_EQ(a[2], "--subject");
  EXPECT_EQ(a[3], "Cb 000100000050x ferretería el tornillo s.r.l.");
  EXPECT_EQ(a[4], "--log-file");
  EXPECT_EQ(a[6], "--html");
  EXPECT_EQ(a[7], "--body-file");
  EXPECT_TRUE(a[8].contains("kolmvek_mail_body_") && a[8].endsWith(".html"));
  EXPECT_EQ(a[9], "--attach");
  EXPECT_TRUE(a[10].endsWith("CL0001_CB1.PDF"));
  EXPECT_FALSE(QFile::exists(a[8])) << "the body file is removed after the run";
  QFile cuerpo(base + QStringLiteral("/cuerpo.html"));
  ASSERT_TRUE(cuerpo.open(QIODevice::ReadOnly));
  const QByteArray html = cuerpo.readAll();
  EXPECT_TRUE(html.startsWith("<HTML><BODY>")) << html.toStdString();
  EXPECT_TRUE(html.contains("Señores: adjuntamos el recibo.")) << html.toStdString();

  // The helper's files were the user's own, in this run's temporary folder; its log, which names the recipient,
  // the subject and the attachments, goes once the mail is sent.
  EXPECT_TRUE(a[5].startsWith(CarpetaTemporalDeSesion() + QLatin1Char('/'))) << a[5].toStdString();
  EXPECT_TRUE(a[8].startsWith(CarpetaTemporalDeSesion() + QLatin1Char('/'))) << a[8].toStdString();
  EXPECT_FALSE(QFile::exists(a[5])) << "the log of a sent mail is removed";
  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].status, "OK");
  EXPECT_TRUE(srv.Mensajes().isEmpty()) << "the helper route does not use the mail server";
}

TEST_F(Ayudante, CodigoDeSalidaYCuelgueDejanUnaFilaDeFalla) {
  qputenv("AYUDANTE_CODIGO", "3");
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
  EsperaEnviosDeCorreo();
  // A failure's log stays for the operator its message names, readable by the user alone.
  const QString registro = Lineas(base + QStringLiteral("/argumentos.txt")).value(5);
  const QStringList log = Lineas(registro);
  const QString todo = log.join(QLatin1Char('\n'));
  EXPECT_TRUE(log.value(0).contains(" | INICIO - bodyFile=")) << todo.toStdString();
  EXPECT_TRUE(todo.contains(" | CMD=\"")) << todo.toStdString();
  EXPECT_TRUE(todo.contains(" | ExitCode=3")) << todo.toStdString();
  EXPECT_TRUE(todo.contains("aviso del ayudante")) << todo.toStdString();
  EXPECT_EQ(
      QFileInfo(registro).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
      QFile::Permissions());
  auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].status, "EXE devolvió código 3");
  EXPECT_EQ(d[0].codigo, "EXE devolvió código 3");
  // The cashier hears it too, though the sending went on its own after the save: the receipt is saved, the mail
  // is not sent, and why (the helper's code and what it wrote on its error output).
  QStringList textos = op->Textos();
  ASSERT_EQ(textos.size(), 1) << textos.join(" | ").toStdString();
  EXPECT_TRUE(textos[0].startsWith("El comprobante CB ")) << textos[0].toStdString();
  EXPECT_TRUE(textos[0].contains("quedó grabado, pero el correo no se envió.")) << textos[0].toStdString();
  EXPECT_TRUE(textos[0].contains("EXE devolvió código 3")) << textos[0].toStdString();
  EXPECT_TRUE(textos[0].contains("aviso del ayudante")) << textos[0].toStdString();

  Sql(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
  qunsetenv("AYUDANTE_CODIGO");
  qputenv("AYUDANTE_CUELGA", "1");
  op->Limpia();
  Instancia<FrmEnviar>().LimiteAyudanteMs = 1500;
  EnvioAutomaticoSesion() = 1;
  QElapsedTimer reloj;
  reloj.start();
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
  EsperaEnviosDeCorreo();
  EXPECT_LT(reloj.elapsed(), 15000);
  textos = op->Textos();
  ASSERT_EQ(textos.size(), 1);
  EXPECT_TRUE(textos[0].startsWith("Timeout esperando envío por Outlook.")) << textos[0].toStdString();
  d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_TRUE(d[0].status.startsWith("ERROR AL ENVIAR: Timeout esperando")) << d[0].status.toStdString();
  // The helper was stopped, by its own process.
  const QString pid = Lineas(base + QStringLiteral("/pid.txt")).value(0);
  ASSERT_FALSE(pid.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + pid)) << pid.toStdString();
}

TEST_F(Envio, CuentaDelUsuarioLuegoAjustesLuegoLaDeLaInstalacion) {
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  EXPECT_EQ(f.CuentaCorreoEnvio().Usuario, "cajero@empresa.test");
  EXPECT_EQ(f.CuentaCorreoEnvio().Clave, "s3creto");  // decoded for the server, never shown
  EXPECT_EQ(f.Caja(QStringLiteral("De")).Text(), "cobranzas@empresa.test");
  f.Unload();

  Sql(QStringLiteral("UPDATE TA_USUARIOS SET EMAIL_USUARIO = NULL WHERE NOMBRE = 'CAJERO'"));
  Ajuste(QStringLiteral("email_usuario"), QStringLiteral("caja@empresa.test"));
  f.Load();
  EXPECT_EQ(f.CuentaCorreoEnvio().Usuario, "caja@empresa.test");
  f.Unload();

  // No account anywhere: the installation's file, only when no one else can read it.
  Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_USUARIO'"));
  RefrescaCfg();
  QDir().mkpath(base + QStringLiteral("/config"));
  QFile ini(RutaCuentaAutomatica());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[EnvioAutomatico]\nUsuario=envios@instalacion.test\nServidor=smtp.instalacion.test\nClave=x\n");
  ini.close();
  ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  f.Load();
  EXPECT_TRUE(f.CuentaCorreoEnvio().Usuario.isEmpty()) << "a file others can read is not used";
  f.Unload();
  ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.Load();
  EXPECT_EQ(f.CuentaCorreoEnvio().Usuario, "envios@instalacion.test");
  EXPECT_EQ(f.CuentaCorreoEnvio().NombreRemitente, "Envio Automatico");
  EXPECT_TRUE(f.CuentaCorreoEnvio().Automatica);
  f.Unload();

  // Without any account the sending is refused with a clear notice and journalled.
  QFile::remove(RutaCuentaAutomatica());
  EnvioAutomaticoSesion() = 1;
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Textos().value(0).startsWith("No hay una cuenta de correo configurada"))
      << op->Textos().join("|").toStdString();
  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_TRUE(d[0].status.startsWith("ERROR AL ENVIAR: "));
}

TEST_F(Envio, AsuntoVacioContactosYAdjuntosElegidos) {
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  f.Caja(QStringLiteral("Asunto")).SetText(QStringLiteral("   "));
  f.cmdSend_Click();
  EXPECT_EQ(op->Textos(), QStringList{QStringLiteral("Debe informar el asunto del mensaje")});
  EXPECT_TRUE(Diario().isEmpty());
  EXPECT_TRUE(srv.Mensajes().isEmpty());

  // Contact boxes: a known recipient fills them, an unknown one shows the hints.
  Sql(
      QStringLiteral("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, CARGO, TELEFONO, EMAIL) "
                     "VALUES ('Roberto Díaz', 'Tesorero', NULL, 'o''brien@x.test')"));
  f.Caja(QStringLiteral("Para")).SetText(QStringLiteral("o'brien@x.test"));
  f.VerificarContacto();
  EXPECT_EQ(f.TxtNombre->Text(), "Roberto Díaz");
  EXPECT_EQ(f.TxtTelefono->Text(), "Ingrese el Celular");
  EXPECT_EQ(f.ObtenerIdContacto(QString()) > 0, true) << "the address with a quote is found as written";
  f.Caja(QStringLiteral("Para")).SetText(QStringLiteral("nuevo@x.test"));
  f.VerificarContacto();
  EXPECT_EQ(f.TxtCargo->Text(), "Ingrese el Cargo");
  QString e;
  f.GrabarContacto(e, QString(), QString());
  EXPECT_EQ(e, "nuevo@x.test");
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(
      QStringLiteral("SELECT IFNULL(CARGO, '') AS C FROM MA_CONTACTOS WHERE EMAIL = 'nuevo@x.test'"), {}, nullptr,
      &rs));
  ASSERT_FALSE(rs.EOF_());
  EXPECT_EQ(rs.Fields("C").Value().ToString(), "") << "a hint is not stored";

  // The attachment picker: one file, then several of one folder.
  f.txtAttach->SetText(QString());
  op->EligeArchivo(QStringLiteral("/d/uno.pdf"));
  f.cmdBrowse_Click();
  op->EligeArchivo(QStringLiteral("/d/otros") + QChar(0) + QStringLiteral("a.pdf") + QChar(0) +
                   QStringLiteral("b.pdf"));
  f.cmdBrowse_Click();
  op->EligeArchivo(QString());
  f.cmdBrowse_Click();
  EXPECT_EQ(f.txtAttach->Text(), "/d/uno.pdf;/d/otros/a.pdf;/d/otros/b.pdf");
  f.Unload();
}

namespace {

// The voucher type's mailing rule, as an administrator leaves it.
void Regla(Envio& e, const QString& activador, const Variant& sinConfirmacion, int baja = 0) {
  e.Sql(QStringLiteral("INSERT INTO V_MA_EMAIL (CODIGOACTIVADOR, BAJA, SINCONFIRMACION, DE, PARA, ASUNTO, MENSAJE) "
                       "VALUES (?, ?, ?, 'cobranzas@regla.test', 'respaldo@regla.test', 'Recibo de pago', "
                       "'Adjuntamos su recibo.')"),
        {Variant(activador), Variant(baja), sinConfirmacion});
}

}  // namespace

// By rule: a "CBFP" rule also serves "CB"; without confirmation the message goes at once, with the rule's sender,
// subject and body, to the account's address, with the receipt's PDF.
TEST_F(Envio, PorReglaSinConfirmacionLlegaConElPdfDelRecibo) {
  Regla(*this, QStringLiteral("XX"), Variant(1), 1);  // an old rule, out of use
  Regla(*this, QStringLiteral("CBFP;FC"), Variant(1));
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, false, QString());
  EsperaEnviosDeCorreo();

  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["mail_from"].toString(), "cajero@empresa.test");
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{kDestino});
  EXPECT_EQ(m[0]["reply_to"].toString(), "cobranzas@regla.test");
  EXPECT_EQ(m[0]["subject"].toString(), "Recibo de pago(cb 000100000050x) ferretería el tornillo s.r.l.");
  EXPECT_TRUE(m[0]["html"].toString().contains("Adjuntamos su recibo.")) << m[0]["html"].toString().toStdString();
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0]["nombre"].toString(), "CL0001_CB1.PDF");
  const QString texto = PdfATexto(adj[0]["ruta"].toString());
  for (const char* t : {"RECIBO", "0001-00000050", "FC-000100000101A", "Ferretería El Tornillo", "ORIGINAL"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].status, "OK");
  EXPECT_EQ(d[0].id, kClave);
}

// A rule without its confirmation flag shows the form; no active rule: nothing happens at all.
TEST_F(Envio, PorReglaConConfirmacionMuestraElFormularioYSinReglaNadaOcurre) {
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, false, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(srv.Mensajes().isEmpty());
  EXPECT_TRUE(Diario().isEmpty());
  EXPECT_FALSE(QDir(envios).exists()) << "no rule: no sending folder";
  EXPECT_TRUE(op->Textos().isEmpty());

  Regla(*this, QStringLiteral("CB"), Variant::Null());
  Sql(QStringLiteral("UPDATE MA_CUENTASADIC SET MAIL = NULL WHERE CODIGO = 'CL0001'"));
  Prueba::GuionesModales guiones;
  bool visto = false;
  guiones.Al(QStringLiteral("FrmEnviar"), [&](Form& f) {
    auto& e = static_cast<FrmEnviar&>(f);
    visto = true;
    EXPECT_EQ(e.Caja(QStringLiteral("De")).Text(), "cobranzas@regla.test");
    // The account has no address: the rule's own recipient.
    EXPECT_EQ(e.Caja(QStringLiteral("Para")).Text(), "respaldo@regla.test");
    EXPECT_EQ(e.Caja(QStringLiteral("Mensaje")).Text(), "Adjuntamos su recibo.");
    Prueba::Pulsa(f, vbKeyF2);
  });
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, false, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(visto);
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{QStringLiteral("respaldo@regla.test")});
  EXPECT_EQ(Diario().size(), 1);
}

// A payment order that withheld income tax and gross income from the supplier: each certificate goes before the
// order itself, each rendered through its own form, to the supplier's address.
TEST_F(Envio, OrdenDePagoConSusCertificadosDeRetencion) {
  const QString clave = QStringLiteral("000100000077X"), proveedor = QStringLiteral("PR0001");
  Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, NOMBRE, "
                     "DOCUMENTONUMERO, SUCURSAL, NUMERO, LETRA, RETGAN_IMPORTE, RETIBR_IMPORTE) VALUES ('PG', ?, 0, "
                     "'2026-12-20', 10000, ?, 'Papelera Centro S.A.', '20-25111222-4', '0001', '00000077', 'X', "
                     "1500, 300)"),
      {Variant(clave), Variant(proveedor)});
  struct Linea {
    const char *cuenta, *dh;
    int importe, ganancias, ingresosBrutos;
  };
  int secuencia = 0;
  for (const Linea& l : {Linea{"PR0001", "D", 10000, 1500, 300}, Linea{"1.1.01.001", "H", 8200, 0, 0},
                         Linea{"2.1.03.003", "H", 300, 0, 0}, Linea{"2.1.03.001", "H", 1500, 0, 0}})
    Sql(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, UNEGOCIO, MES_OPERATIVO, \"NUMERO ASIENTO\", "
                       "CUENTA, SECUENCIA, CABIMPORTE, \"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, "
                       "TIPO_REG, MONEDA, COTIZACION, IDCAJAS, DETALLE, LIVA_RET_GANANCIAS, LIVA_RET_IBTOS) VALUES "
                       "('2026-12-20', '2026-12-20', '   1', 12, 77, ?, ?, 10000, ?, ?, 2026, 'PG', '0001', "
                       "'00000077', 'X', '', '   1', 1, '   1', 'Pago de facturas', ?, ?)"),
        {Variant(QString::fromLatin1(l.cuenta)), Variant(++secuencia), Variant(QString::fromLatin1(l.dh)),
         Variant(l.importe), Variant(l.ganancias), Variant(l.ingresosBrutos)});
  // The payment orders' own form, as an installation names it for every workstation.
  const QString forma = base + QStringLiteral("/formularios/OrdenPago.rpt");
  QDir().mkpath(base + QStringLiteral("/formularios"));
  QFile f(forma);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<reporte formato=\"percibos-reporte\" version=\"1\" titulo=\"Orden de pago\">\n"
      "  <pagina tamano=\"A4\" margenes=\"10 10 10 10\"/>\n"
      "  <datos tabla=\"AUX_MV_CPTE\"><orden campo=\"ID\"/>\n"
      "    <enlace tabla=\"V_MV_CPTE\" campos=\"TC=TC; IDCOMPROBANTE=IDCOMPROBANTE; IDCOMPLEMENTO=IDCOMPLEMENTO\"/>\n"
      "  </datos>\n"
      "  <encabezadoPagina alto=\"10\"><texto x=\"0\" y=\"0\" ancho=\"190\" alto=\"6\" tam=\"10\">ORDEN DE PAGO "
      "{V_MV_CPTE.NOMBRE}</texto></encabezadoPagina>\n"
      "  <detalle alto=\"5\"><texto x=\"0\" y=\"0\" ancho=\"120\" alto=\"5\" tam=\"8\">{COLUMNA4}</texto>"
      "<texto x=\"120\" y=\"0\" ancho=\"60\" alto=\"5\" tam=\"8\">{COLUMNA8}</texto></detalle>\n"
      "</reporte>\n");
  f.close();
  Sql(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('LiqOPG', ?)"), {Variant(forma)});

  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(proveedor, QStringLiteral("PG"), clave, false, true, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{QStringLiteral("ventas@papeleracentro.com.ar")});
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 3);
  EXPECT_EQ(adj[0]["nombre"].toString(), "PR0001_IBR1.PDF");
  EXPECT_EQ(adj[1]["nombre"].toString(), "PR0001_GAN1.PDF");
  EXPECT_EQ(adj[2]["nombre"].toString(), "PR0001_PG1.PDF");
  const QString ib = PdfATexto(adj[0]["ruta"].toString()), gan = PdfATexto(adj[1]["ruta"].toString()),
                orden = PdfATexto(adj[2]["ruta"].toString());
  for (const QString& t : {ib, gan}) {
    EXPECT_TRUE(t.contains(QString::fromUtf8("CERTIFICADO DE RETENCIÓN"))) << t.toStdString();
    EXPECT_TRUE(t.contains("0001-00000077")) << t.toStdString();
    EXPECT_TRUE(t.contains("Papelera Centro S.A. (PR0001)")) << t.toStdString();
    EXPECT_TRUE(t.contains("20-25111222-4")) << t.toStdString();
  }
  EXPECT_TRUE(ib.contains("INGRESOS BRUTOS") && ib.contains(Prueba::Mostrado("300.00"))) << ib.toStdString();
  EXPECT_TRUE(gan.contains("GANANCIAS") && gan.contains(Prueba::Mostrado("1,500.00"))) << gan.toStdString();
  EXPECT_TRUE(orden.contains("ORDEN DE PAGO Papelera Centro S.A.")) << orden.toStdString();
  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].tc, "PG");
  EXPECT_EQ(d[0].adjunto.count(';'), 2) << d[0].adjunto.toStdString();
}

// A cash closing has no document: the message goes without an attachment and nothing is left to remove.
TEST_F(Envio, CierreDeCajaSeEnviaSinDocumento) {
  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("@CJA"), QStringLiteral("12"), false, true, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0]["adjuntos"].toArray().isEmpty());
  EXPECT_EQ(m[0]["subject"].toString(), "@cja 12 ferretería el tornillo s.r.l.");
}

// The form opened for an account with a prepared page: the page is the message, also the attachment; the account's
// address is the recipient. The cashier sends it from the form.
TEST_F(Envio, FormularioAbiertoConUnaPaginaPreparada) {
  const QString pagina = base + QStringLiteral("/aviso.htm");
  QFile f(pagina);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("<html><body>\r\n<p>Estimado cliente: su saldo es <b>$ 1.000</b>.</p>\r\n</body></html>\r\n");
  f.close();
  // The page's style sheet goes to the workstation's folder, here inside the test's own.
  qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());
  const QString hoja = KolmVek2::Sesion::Instancia().CarpetaTrabajo() + QStringLiteral("/Style_CtrlDIFF.css");
  QFile::remove(hoja);
  Sql(
      QStringLiteral("INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, COLOR) VALUES ('VIP', 'Preferente', "
                     "'255')"));
  FrmEnviar& e = Instancia<FrmEnviar>();
  e.EnviarMail_Especial(kCliente, pagina);
  qunsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(e.Visible());
  ASSERT_TRUE(hoja.startsWith(base)) << hoja.toStdString();
  QFile css(hoja);
  ASSERT_TRUE(css.open(QIODevice::ReadOnly)) << hoja.toStdString();
  const QByteArray estilo = css.readAll();
  EXPECT_TRUE(estilo.startsWith("/* Control de Diferencias: style sheet */\r\n"));
  EXPECT_TRUE(estilo.contains(".TableRowClasificacionVIP{ background: #FF0000; font-size: 10;"))
      << estilo.toStdString();
  EXPECT_EQ(e.Caja(QStringLiteral("Para")).Text(), kDestino);
  EXPECT_EQ(e.Caja(QStringLiteral("De")).Text(), "cajero@empresa.test");
  EXPECT_EQ(e.Caja(QStringLiteral("Mensaje")).Text(),
            "<html><body><p>Estimado cliente: su saldo es <b>$ 1.000</b>.</p></body></html>");
  EXPECT_EQ(e.txtAttach->Text(), pagina + ";");
  const QString captura = Prueba::Captura(e, QStringLiteral("frmenviar_pagina"));
  EXPECT_TRUE(QFileInfo(captura).size() > 0);
  e.Caja(QStringLiteral("Asunto")).SetText(QStringLiteral("Estado de cuenta"));
  Prueba::Pulsa(e, vbKeyF2);
  // The form stays open on its sending, its send command off, until the server has answered.
  EXPECT_FALSE(e.cmdSend->Enabled());
  EsperaEnviosDeCorreo();
  EXPECT_FALSE(e.Cargado()) << "closed once sent";
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0]["html"].toString().contains("<b>$ 1.000</b>")) << m[0]["html"].toString().toStdString();
  ASSERT_EQ(m[0]["adjuntos"].toArray().size(), 1);
  EXPECT_EQ(m[0]["adjuntos"].toArray()[0].toObject()["nombre"].toString(), "aviso.htm");
  if (e.Cargado()) e.Unload();
}

// Another type of voucher goes with its own print data and form: the demo company's invoice 0001-00000101.
TEST_F(Envio, FacturaSeEnviaConSuFormulario) {
  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("FC"), QStringLiteral("000100000101A"), false, true,
                                       QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0].toObject()["nombre"].toString(), "CL0001_FC1.PDF");
  const QString texto = PdfATexto(adj[0].toObject()["ruta"].toString());
  for (const char* t : {"FACTURA", "0001-00000101", "Ferretería El Tornillo"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

// Screen mode by rule: the voucher is shown once in the preview; nothing is written, sent or journalled.
TEST_F(Envio, PorPantallaSoloMuestraElComprobante) {
  Regla(*this, QStringLiteral("CB"), Variant(1));
  QString mostrado;
  MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
    mostrado = KolmVek2::Reporte::Instancia().UltimoDocumento().TextoPlano();
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, true, false, QString());
  EsperaEnviosDeCorreo();
  MotorReporte::VistaPrevia::AlMostrar() = nullptr;
  EXPECT_TRUE(mostrado.contains("FC-000100000101A")) << mostrado.toStdString();
  EXPECT_TRUE(srv.Mensajes().isEmpty());
  EXPECT_TRUE(Diario().isEmpty());
  EXPECT_TRUE(ArchivosEnviados().isEmpty());
}

namespace {

// A one-line form written into the test's folder and named for a voucher type, as an installation does.
void Forma(Envio& e, const QString& nombre, const QByteArray& encabezado) {
  const QString ruta = e.base + QStringLiteral("/formularios/") + nombre + QStringLiteral(".rpt");
  QDir().mkpath(e.base + QStringLiteral("/formularios"));
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<reporte formato=\"percibos-reporte\" version=\"1\" titulo=\"Forma\">\n"
      "  <pagina tamano=\"A4\" margenes=\"10 10 10 10\"/>\n"
      "  <datos tabla=\"AUX_MV_CPTE\"><orden campo=\"ID\"/>\n"
      "    <enlace tabla=\"V_MV_CPTE\" campos=\"TC=TC; IDCOMPROBANTE=IDCOMPROBANTE; IDCOMPLEMENTO=IDCOMPLEMENTO\"/>\n"
      "  </datos>\n"
      "  <encabezadoPagina alto=\"10\"><texto x=\"0\" y=\"0\" ancho=\"190\" alto=\"6\" tam=\"10\">" +
      encabezado + "</texto></encabezadoPagina>\n</reporte>\n");
  f.close();
  e.Sql(QStringLiteral("DELETE FROM TA_REPORTES WHERE NOMBRE = ?"), {Variant(nombre)});
  e.Sql(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES (?, ?)"), {Variant(nombre), Variant(ruta)});
}

}  // namespace

// A budget goes with the link where the customer views and signs it, made for the recipient's contact; the link
// is a working one in the mail, and it is not offered again in the next message, which is not a budget.
TEST_F(Envio, ElPresupuestoLlevaSuLinkParaFirmarYElSiguienteNo) {
  const QString clave = QStringLiteral("000100000009X");
  Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, NOMBRE, "
                     "SUCURSAL, NUMERO, LETRA) VALUES ('PR', ?, 0, '2026-12-20', 5000, ?, 'Ferretería El Tornillo', "
                     "'0001', '00000009', 'X')"),
      {Variant(clave), Variant(kCliente)});
  Forma(*this, QStringLiteral("PR-X"), "PRESUPUESTO {V_MV_CPTE.NOMBRE}");
  Sql(QStringLiteral("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, EMAIL) VALUES ('Administración', ?)"),
      {Variant(kDestino)});
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().gCnn.EjecutaConParametros(
      QStringLiteral("SELECT IDCONTACTO FROM MA_CONTACTOS WHERE EMAIL = ?"), {Variant(kDestino)}, nullptr, &rs));
  const QString idContacto = rs.Fields("IDCONTACTO").Value().ToString();
  Ajuste(QStringLiteral("GeneralinkPrespuesto"), QStringLiteral("SI"));
  Ajuste(QStringLiteral("URL_PORTAL_WEB"), QStringLiteral("https://portal.example"));
  Ajuste(QStringLiteral("DATABASE_ID_WEB"), QStringLiteral("31"));
  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("PR"), clave, false, true, QString());
  EsperaEnviosDeCorreo();
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  const QString html = m[0]["html"].toString();
  const qsizetype i = html.indexOf(QStringLiteral("<a href=\"https://portal.example/ac/budget_file?id="));
  ASSERT_GE(i, 0) << html.toStdString();
  // The account hides in the noise: its characters at 1, 5, 9, 10, 14, 18 of the 18 (counting from 1).
  const QString id = html.mid(html.indexOf(QStringLiteral("?id=")) + 4, 18);
  EXPECT_EQ(QString(id[0]) + id[4] + id[8] + id[9] + id[13] + id[17], kCliente) << id.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("&amp;ib=31&amp;idc=") + idContacto +
                            QStringLiteral("\"> LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI </a>.")))
      << html.toStdString();
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0].toObject()["nombre"].toString(), "CL0001_PR1.PDF");
  EXPECT_TRUE(PdfATexto(adj[0].toObject()["ruta"].toString()).contains("PRESUPUESTO Ferretería El Tornillo"));

  // The next sending, a receipt, starts from the cashier's last message: without the budget's link.
  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, true, QString());
  EsperaEnviosDeCorreo();
  m = srv.Mensajes();
  ASSERT_EQ(m.size(), 2);
  EXPECT_FALSE(m[1]["html"].toString().contains(QStringLiteral("budget_file")))
      << m[1]["html"].toString().toStdString();
}

// A conversion to PDF that fails is told by the export, and the mail does not leave without its document: here a
// budget whose form the installation lacks, so no saved report reaches the conversion.
TEST_F(Envio, UnaConversionFallidaAvisaYElCorreoNoSaleSinElDocumento) {
  Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, NOMBRE, "
                     "SUCURSAL, NUMERO, LETRA) VALUES ('PR', '000100000009X', 0, '2026-12-20', 5000, ?, 'Ferretería', "
                     "'0001', '00000009', 'X')"),
      {Variant(kCliente)});
  EnvioAutomaticoSesion() = 1;
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("PR"), QStringLiteral("000100000009X"), false, true,
                                       QString());
  EsperaEnviosDeCorreo();
  const QStringList textos = op->Textos();
  bool dicho = false;
  for (const QString& t : textos)
    dicho = dicho || (t.startsWith(QStringLiteral("No se encontró el Reporte: \r\n")) && t.endsWith("CL0001_PR1.RPT"));
  EXPECT_TRUE(dicho) << textos.join(" | ").toStdString();
  EXPECT_TRUE(textos.constLast().startsWith(QStringLiteral("No se ha podido Adjuntar al correo")));
  EXPECT_TRUE(srv.Mensajes().isEmpty());
  const auto d = Diario();
  ASSERT_EQ(d.size(), 1);
  EXPECT_TRUE(d[0].status.startsWith(QStringLiteral("ERROR AL ENVIAR: No se pudo adjuntar: ")))
      << d[0].status.toStdString();
  EXPECT_TRUE(d[0].status.endsWith(QStringLiteral("CL0001_PR1.PDF"))) << d[0].status.toStdString();
}
