// Mailing a saved receipt as the posting does it: the receipt rendered through the report class into the
// sending folder, the send form filled, and the message delivered to a real SMTP server on 127.0.0.1 (or
// handed to the desktop mail client's helper); every sending leaves its journal row.
#include "sending/frmenviar.h"
#include "sending/textoscorreo.h"

#include "platform/correo/servidorsmtp.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/correo/zoemail.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/report/reporte.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kClave = QStringLiteral("000100000045X");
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
    Prueba::AseguraAplicacion();
    base = Trabajo();
    qputenv("TEMP", "x");
    qputenv("TMP", base.toUtf8());
    qputenv("PERCIBOS_CONFIG_DIR", (base + QStringLiteral("/config")).toUtf8());
    QString msg;
    QFile::remove(base + QStringLiteral("/empresa.db"));
    QDir(base + QStringLiteral("/E-MAILS")).removeRecursively();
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
    ASSERT_TRUE(srv.Inicia(base + QStringLiteral("/recibidos"), QStringLiteral("cajero@empresa.test"),
                           QStringLiteral("s3creto")));
    Cuenta(QStringLiteral("s3creto"), srv.Puerto());
    ReciboImpreso();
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
  // What the receipt print data leaves for this workstation.
  void ReciboImpreso() {
    Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, NOMBRE, "
                       "DOMICILIO, LOCALIDAD) VALUES ('CB', ?, 0, '2026-12-26', 2300, ?, "
                       "'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345', 'CABA')"),
        {Variant(kClave), Variant(kCliente)});
    Sql(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, "
                       "COLUMNA3, COLUMNA4) VALUES ('CB', 'PUESTO1|CAJERO', '1', ?, 0, '05/12/2026', "
                       "'FC A 0001-00000123', '2300.00', 'Efectivo')"),
        {Variant(kClave)});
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
    QDirIterator it(base + QStringLiteral("/E-MAILS/ENVIOS"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
  }

  QString base;
  ServidorSmtp srv;
  OperadorDePrueba op;
};

TEST_F(Envio, ReciboCompartidoSinConfirmacionLlegaConSuPdfYQuedaEnElDiario) {
  EnvioAutomaticoSesion() = 1;  // the operator's last sending had "ENVIO AUTOMATICO" ticked
  Prueba::GuionesModales guiones;
  guiones.Al(QStringLiteral("FrmMsgBox"), [](Form& f) { f.Hide(); });
  CompartirRecibo(kCliente, QStringLiteral("CB"), kClave);

  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["mail_from"].toString(), "cajero@empresa.test");
  EXPECT_EQ(m[0]["rcpt_tos"].toArray().toVariantList(), QVariantList{kDestino});
  EXPECT_EQ(m[0]["reply_to"].toString(), "cobranzas@empresa.test");
  EXPECT_EQ(m[0]["subject"].toString(), "Cb 000100000045x ferretería el tornillo s.r.l.");
  EXPECT_TRUE(m[0]["html"].toString().startsWith("<HTML><BODY>")) << m[0]["html"].toString().toStdString();
  EXPECT_TRUE(m[0]["html"].toString().contains(CfgT(QStringLiteral("Nombre"))))
      << m[0]["html"].toString().toStdString();
  const QJsonArray adj = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0]["nombre"].toString(), "CL0001_CB1.PDF");
  const QString texto = PdfATexto(adj[0]["ruta"].toString());
  EXPECT_TRUE(texto.contains("RECIBO")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("FC A 0001-00000123")) << texto.toStdString();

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
      {"servidor caído", [](Envio& e) { e.Cuenta(QStringLiteral("s3creto"), PuertoLibre()); },
       QStringLiteral(" No hay conexión a internet. Proceso cancelado.")},
      {"destinatario rechazado",
       [](Envio& e) {
         e.Cuenta(QStringLiteral("s3creto"), e.srv.Puerto());
         e.Sql(
             QStringLiteral("UPDATE MA_CUENTASADIC SET MAIL = 'rechazado@eltornillo.com.ar' WHERE CODIGO = 'CL0001'"));
       },
       QStringLiteral("El envío del Email falló por las posibles razones:: \r\nNo se pudo enviar el correo, verifique "
                      "la configuracion de la cuenta")},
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
    EXPECT_TRUE(cerrado);
    EXPECT_TRUE(op->Textos().contains(c.aviso)) << op->Textos().join(" | ").toStdString();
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

TEST_F(Envio, FormularioDeConfirmacionSeEnviaUnaSolaVezYSeRetrata) {
  Prueba::GuionesModales guiones;
  QString captura;
  guiones.Al(QStringLiteral("FrmMsgBox"), [](Form& f) { f.Hide(); });
  guiones.Al(QStringLiteral("FrmEnviar"), [&](Form& f) {
    auto& e = static_cast<FrmEnviar&>(f);
    EXPECT_EQ(e.Caja(QStringLiteral("De")).Text(), "cobranzas@empresa.test");
    EXPECT_EQ(e.Caja(QStringLiteral("Para")).Text(), kDestino);
    EXPECT_TRUE(e.txtAttach->Text().endsWith("CL0001_CB1.PDF"));
    EXPECT_EQ(e.TxtCargo->Text(), "Ingrese el Cargo");
    e.Caja(QStringLiteral("Mensaje"))
        .SetText(QStringLiteral("Estimado cliente:\r\nAdjuntamos el recibo <pago> & saldo."));
    captura = Prueba::Captura(f, QStringLiteral("frmenviar"));
    // Two quick clicks on the toolbar's send item: one message.
    e.UtilVek1_click(QStringLiteral("ENVIAR"));
    if (e.Cargado()) e.UtilVek1_click(QStringLiteral("ENVIAR"));
  });
  Instancia<FrmEnviar>().VerificaeMail(kCliente, QStringLiteral("CB"), kClave, false, true, QString());
  EXPECT_TRUE(QFileInfo(captura).size() > 0);
  const auto m = srv.Mensajes();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0]["html"].toString().contains("recibo &lt;pago&gt; &amp; saldo."))
      << m[0]["html"].toString().toStdString();
  EXPECT_TRUE(m[0]["html"].toString().contains("Estimado cliente:<BR>"));
  EXPECT_EQ(Diario().size(), 1);
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  // The body is offered again next time, as the user's last message.
  QString aux;
  Cfg(QStringLiteral("UM_CAJERO") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), aux);
  EXPECT_TRUE(aux.startsWith("Estimado cliente:"));
}

}  // namespace
