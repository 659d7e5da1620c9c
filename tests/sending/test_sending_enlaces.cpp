// Sending documents by link against real servers on 127.0.0.1: a receipt's PDF published on the document
// server by FTP (pyftpdlib) and by an HTTPS multipart POST (python3 with a certificate the test makes),
// the link checked by a HEAD request, a server with a certificate nobody trusts refused; and the send form
// switched to its messaging mode through its toolbar, uploading its attachment, linking a pasted picture
// and opening the encoded send link in the browser, journalled.
#include "baseprueba.h"
#include "sending/emailaux.h"
#include "sending/frmenviar.h"
#include "sending/frmimgnew.h"
#include "sending/mensajeriaenvio.h"
#include "sending/rtimgthumbs.h"
#include "sending/subidaweb.h"

#include "support/operador_test.h"
#include "support_forms/forms_test.h"
#include "transfer/servidorftp.h"

#include "data/db_dll.h"
#include "lookup/lib_frmcons3.h"
#include "esquema/esquema.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The HTTPS side of the document server: serves `raiz` and stores uploads into it.
class ServidorHttps {
public:
  ~ServidorHttps() { Detiene(); }
  bool Inicia(const QString& raiz, const QString& certificado, int estadoPost = 200) {
    QStringList args{QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/sending/servidor_https.py"), raiz, certificado,
                     QString::number(estadoPost)};
    p_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p_.waitForStarted(10000)) {
      ADD_FAILURE() << "Falta /usr/bin/python3: instale el paquete Debian python3";
      return false;
    }
    if (!p_.waitForReadyRead(15000)) {
      ADD_FAILURE() << "El servidor HTTPS de prueba no arrancó: " << p_.readAllStandardError().toStdString();
      return false;
    }
    puerto_ = p_.readLine().trimmed().toInt();
    return puerto_ > 0;
  }
  void Detiene() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.closeWriteChannel();
    if (!p_.waitForFinished(5000)) {
      p_.kill();
      p_.waitForFinished(2000);
    }
  }
  QString Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(puerto_); }

private:
  QProcess p_;
  int puerto_ = 0;
};

class Enlaces : public ConServidorFtp {
public:
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    ConServidorFtp::SetUp();
    qputenv("PERCIBOS_CONFIG_DIR", (base + QStringLiteral("/config")).toUtf8());
    QString msg;
    ASSERT_TRUE(AbreBaseDePrueba(base, QStringLiteral("empresa"), true, msg)) << msg.toStdString();
    UsuarioSesion() = QStringLiteral("CAJERO");
    ClaveEstacion() = QStringLiteral("PUESTO1|CAJERO");
    ASSERT_TRUE(CreaCertificado(base, certServidor, confianza));
    QDir(base + QStringLiteral("/otro")).removeRecursively();
    QDir().mkpath(base + QStringLiteral("/otro"));
    ASSERT_TRUE(CreaCertificado(base + QStringLiteral("/otro"), certAjeno, confianzaAjena));
    ASSERT_TRUE(https.Inicia(raiz, certServidor));
    pdf = base + QStringLiteral("/recibo.pdf");
    QFile::remove(pdf);
    // The receipt's template rendered to PDF through the export the send form uses.
    ASSERT_TRUE(EMailAux::ExportarArchivo(QStringLiteral(PERCIBOS_SOURCE_DIR "/reports/CB.RPT"), pdf, 31));
    RtImgThumbs::FijaCarpetaBase(base + QStringLiteral("/programa"));
    QDir(base + QStringLiteral("/programa")).removeRecursively();
    QDir().mkpath(base + QStringLiteral("/programa"));
    op->AceptaAvisos();
  }
  void TearDown() override {
    Libera<FrmEnviar>();
    Libera<FrmImgNew>();
    Libera<FrmMsgBox>();
    ConServidorFtp::TearDown();
    KolmVek2::Sesion::Instancia().FijaAbridor(nullptr);
    RtImgThumbs::FijaCarpetaBase(QString());
    DBPrincipal().Cierra();
    RefrescaCfg();
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }
  AjustesSubida Cuenta(bool porHttps = false) const {
    AjustesSubida a;
    a.Servidor = QStringLiteral("127.0.0.1");
    a.Puerto = srv.Puerto_();
    a.Usuario = QStringLiteral("cajero");
    a.Clave = QStringLiteral("secreto");
    a.UrlBase = https.Base();
    a.ArchivoCA = confianza;
    a.CodigoCliente = QStringLiteral("C0042");
    if (porHttps) a.UrlSubida = https.Base() + QStringLiteral("/subir");
    return a;
  }
  void Preparar(SubidaWeb& s, bool porHttps = false) {
    s.ajustes = Cuenta(porHttps);
    s.carpetaLocal = local;
    s.reloj = [] { return QDateTime(QDate(2026, 12, 5), QTime(9, 3, 7)); };
    s.hoy = [] { return QDate(2026, 12, 27); };
  }
  QString Servidor(const QString& relativo) const { return raiz + QLatin1Char('/') + relativo; }
  QStringList Journal() {
    Recordset rs;
    QStringList r;
    if (DBPrincipal().gCnn.EjecutaConParametros(
            QStringLiteral("SELECT Para, Asunto, status, CuentaEmail FROM V_MA_EMAILMOV ORDER BY 1"), {}, nullptr, &rs))
      for (; !rs.EOF_(); rs.MoveNext())
        r << QStringList{rs.Fields(QStringLiteral("Para")).Value().ToString(),
                         rs.Fields(QStringLiteral("Asunto")).Value().ToString(),
                         rs.Fields(QStringLiteral("status")).Value().ToString(),
                         rs.Fields(QStringLiteral("CuentaEmail")).Value().ToString()}
                 .join(QLatin1Char('|'));
    return r;
  }
  OperadorDePrueba op;
  ServidorHttps https;
  QString certServidor, confianza, certAjeno, confianzaAjena, pdf;
};

TEST_F(Enlaces, ElPdfDelReciboSePublicaPorFtpConSuLinkVerificado) {
  SubidaWeb s;
  Preparar(s);
  const SubidaWeb::Resultado r =
      s.Sube(pdf, QStringLiteral("CB000100000045X"), QStringLiteral(".pdf"), false, false, false);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_TRUE(r.nombre.startsWith(QStringLiteral("CB000100000045X_20261205090307_"))) << r.nombre.toStdString();
  EXPECT_TRUE(r.nombre.endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(r.link, https.Base() + QStringLiteral("/Clientes/C0042/202612/") + r.nombre);
  EXPECT_EQ(LeeArchivo(Servidor(QStringLiteral("Clientes/C0042/202612/") + r.nombre)), LeeArchivo(pdf));
  EXPECT_TRUE(s.ExisteArchivoHTTPS(r.link));
  // The list names the one file; the staged copy is gone.
  EXPECT_EQ(LeeArchivo(local + QStringLiteral("ComandosI.txt")), (r.nombre + QStringLiteral("\r\n")).toUtf8());
  EXPECT_FALSE(QFile::exists(local + r.nombre));

  // Budgets keep their name in their own folder; a contract wins over a budget.
  const SubidaWeb::Resultado p = s.Sube(pdf, QStringLiteral("000100000045"), QStringLiteral("PDF"), true, false, true);
  ASSERT_TRUE(p.Ok()) << p.error.toStdString();
  EXPECT_EQ(p.link, https.Base() + QStringLiteral("/Clientes/C0042/PRESUPUESTOS/000100000045.PDF"));
  const SubidaWeb::Resultado c = s.Sube(pdf, QStringLiteral("CONTRATO7"), QStringLiteral("p.d.f"), false, true, true);
  ASSERT_TRUE(c.Ok()) << c.error.toStdString();
  EXPECT_EQ(c.link, https.Base() + QStringLiteral("/Clientes/C0042/CONTRATOS/CONTRATO7.pdf"));
}

TEST_F(Enlaces, UnaSubidaFallidaNoDevuelveElLinkDelArchivoViejo) {
  SubidaWeb s;
  Preparar(s);
  // The server already holds a budget of that name; the upload itself is refused (wrong password).
  ASSERT_TRUE(EscribeArchivo(Servidor(QStringLiteral("Clientes/C0042/PRESUPUESTOS/000100000045.PDF")), "viejo"));
  s.ajustes.Clave = QStringLiteral("equivocada");
  s.silencioso = true;
  const SubidaWeb::Resultado r = s.Sube(pdf, QStringLiteral("000100000045"), QStringLiteral("PDF"), true, false, true);
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.link.isEmpty());
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("** Error al subir el archivo 000100000045.PDF")))
      << r.error.toStdString();
  EXPECT_EQ(LeeArchivo(Servidor(QStringLiteral("Clientes/C0042/PRESUPUESTOS/000100000045.PDF"))), "viejo");

  // Uploaded but not published where the link points: the HEAD check fails.
  s.ajustes = Cuenta();
  s.ajustes.UrlBase = https.Base() + QStringLiteral("/otra_raiz");
  const SubidaWeb::Resultado h = s.Sube(pdf, QString(), QStringLiteral("pdf"), false, false, false);
  EXPECT_FALSE(h.Ok());
  EXPECT_TRUE(h.nombre.startsWith(QStringLiteral("DOCUMENTO_TMP_20261205090307_")));
  EXPECT_TRUE(h.error.contains(QStringLiteral("no se puede consultar")));

  // Without a customer code nothing is sent, and the operator hears why unless silent.
  s.ajustes.CodigoCliente = QStringLiteral("  ");
  s.silencioso = false;
  EXPECT_EQ(s.Sube(pdf, QString(), QStringLiteral("pdf"), false, false, false).estado, SubidaWeb::Resultado::Rechazada);
  EXPECT_TRUE(op->Textos().join(QLatin1Char('\n')).contains(QStringLiteral("Debe configurar el codigo de cliente!")));
}

TEST_F(Enlaces, ElPdfDelReciboSePublicaPorHttpsYUnCertificadoAjenoSeRechaza) {
  SubidaWeb s;
  Preparar(s, true);
  const SubidaWeb::Resultado r =
      s.Sube(pdf, QStringLiteral("CB000100000045X"), QStringLiteral("pdf"), false, false, false);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(LeeArchivo(Servidor(QStringLiteral("Clientes/C0042/202612/") + r.nombre)), LeeArchivo(pdf));
  // The request: the destination encoded, the file whole between head and tail.
  const QByteArray cuerpo = LeeArchivo(base + QStringLiteral("/ultimo_post.bin"));
  EXPECT_TRUE(cuerpo.contains("Content-Disposition: form-data; name=\"archivo\"; filename=\"" + r.nombre.toUtf8() +
                              "\"\r\nContent-Type: application/octet-stream\r\n\r\n%PDF"));
  EXPECT_TRUE(cuerpo.endsWith("--\r\n"));

  // A direct upload to a folder with a blank and an accent.
  EXPECT_TRUE(s.SubirArchivoHTTPS(https.Base() + QStringLiteral("/subir"), pdf, QStringLiteral("Año 2026/recibo.pdf")));
  EXPECT_EQ(LeeArchivo(Servidor(QStringLiteral("Año 2026/recibo.pdf"))), LeeArchivo(pdf));

  // A server whose certificate nobody here trusts is refused before anything is sent.
  ServidorHttps ajeno;
  ASSERT_TRUE(ajeno.Inicia(base + QStringLiteral("/otro/srv"), certAjeno));
  QString error;
  EXPECT_FALSE(s.SubeHttps(ajeno.Base() + QStringLiteral("/subir"), pdf, QStringLiteral("x/recibo.pdf"), error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Se produjo un error: "))) << error.toStdString();
  EXPECT_FALSE(QFile::exists(base + QStringLiteral("/otro/srv/x/recibo.pdf")));
  EXPECT_FALSE(s.ExisteArchivoHTTPS(ajeno.Base() + QStringLiteral("/")));
  op->Limpia();
  EXPECT_FALSE(s.SubirArchivoHTTPS(ajeno.Base() + QStringLiteral("/subir"), pdf, QStringLiteral("x/recibo.pdf")));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Error"));

  // Only 200 is success: a server answering 201 fails with its status and text.
  ServidorHttps creado;
  ASSERT_TRUE(creado.Inicia(raiz, certServidor, 201));
  EXPECT_FALSE(s.SubeHttps(creado.Base() + QStringLiteral("/subir"), pdf, QStringLiteral("y/recibo.pdf"), error));
  EXPECT_EQ(error, QStringLiteral("Error en la subida: 201 - rechazado"));
  EXPECT_FALSE(s.SubeHttps(creado.Base() + QStringLiteral("/subir"), base + QStringLiteral("/no_existe.pdf"),
                           QStringLiteral("y/z.pdf"), error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error: El archivo especificado no existe: ")));
}

// The send form driven through its toolbar: e-mail mode to messaging mode and back.
TEST_F(Enlaces, ElFormularioPasaAMensajeriaSubeElAdjuntoYEnviaElLink) {
  QStringList abiertos;
  KolmVek2::Sesion::Instancia().FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  Preparar(f.Mensajeria().subida);
  f.TC = QStringLiteral("CB");
  f.IdComprobante = QStringLiteral("000100000045X");
  f.Cuenta = QStringLiteral("CL0001");
  f.txtAttach->SetText(pdf);
  f.Caja(QStringLiteral("Asunto")).SetText(QStringLiteral("Recibo CB 000100000045X"));
  f.Caja(QStringLiteral("Mensaje")).SetText(QStringLiteral("Estimado cliente: adjuntamos su recibo. S&A #1"));
  f.txtParaWhatsapp->SetText(QStringLiteral("11 5555-1234"));
  f.Show();
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return f.Visible(); }));
  Prueba::Captura(f, QStringLiteral("enviar_correo"));

  f.UtilVek1_click(QStringLiteral("Whatsapp"));
  EXPECT_TRUE(f.frameWhatsapp->Visible());
  EXPECT_FALSE(f.Frame3->Visible());
  EXPECT_EQ(f.Caption(), QStringLiteral("Formulario Envio de Whatsapp"));
  const QString links = f.Mensajeria().LinksAdjuntos;
  ASSERT_TRUE(links.startsWith(https.Base() + QStringLiteral("/Clientes/C0042/202612/CB000100000045X_")))
      << links.toStdString();
  EXPECT_TRUE(f.Mensajeria().subida.ExisteArchivoHTTPS(links));
  const QString texto = f.txtMensajeWhatsapp->Text();
  // The multi-line box keeps its line ends as line feeds.
  EXPECT_EQ(texto, QStringLiteral("Estimado cliente: adjuntamos su recibo. S&A #1\n \n\nRecibo CB 000100000045X"
                                  "\n\nLink del documento : ") +
                       links + QStringLiteral("\n"));

  // A picture pasted from the clipboard: shown, reduced, published, linked.
  QImage foto(1600, 900, QImage::Format_RGB32);
  foto.fill(QColor(30, 110, 200));
  QPainter(&foto).fillRect(400, 200, 800, 500, QColor(250, 200, 40));
  Clipboard().SetData(Picture{foto});
  Prueba::Click(*f.Mensajeria().cmdPegar);
  const QString linkFoto = f.Mensajeria().LinkAdjuntoWeb;
  ASSERT_TRUE(linkFoto.contains(QStringLiteral("/Clientes/C0042/202612/DOCUMENTO_IMAGEN_"))) << linkFoto.toStdString();
  EXPECT_TRUE(f.txtMensajeWhatsapp->Text().endsWith(QStringLiteral("\nLink del documento : ") + linkFoto));
  const QString miniatura = f.Mensajeria().RutaImagen->Text();
  EXPECT_EQ(QImage(miniatura).size(), QSize(1100, 619));
  EXPECT_FALSE(f.Mensajeria().PicLogo->Imagen().isNull());
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(f), QStringList());
  Prueba::Captura(f, QStringLiteral("enviar_whatsapp"));

  // Send: the browser gets the encoded link, the journal its row.
  Prueba::Pulsa(f, vbKeyF2);
  ASSERT_EQ(abiertos.size(), 1);
  const QUrl url(abiertos[0]);
  EXPECT_EQ(url.host(), QStringLiteral("web.whatsapp.com"));
  EXPECT_EQ(url.path(), QStringLiteral("/send"));
  const QUrlQuery q(url);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded),
            QStringLiteral("549115555") + QStringLiteral("1234"));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), f.txtMensajeWhatsapp->Text());
  EXPECT_EQ(Journal(), QStringList{QStringLiteral("1155551234|Enviado Via Whatsapp|OK|Whatsapp")});

  // No browser: the operator is told and the journal says it failed.
  KolmVek2::Sesion::Instancia().FijaAbridor([](const QString&) { return false; });
  f.UtilVek1_click(QStringLiteral("ENVIAR"));
  EXPECT_TRUE(op->Textos().join(QLatin1Char('\n')).contains(QStringLiteral("No se pudo abrir el navegador")));
  EXPECT_EQ(Journal().size(), 2);
  EXPECT_TRUE(Journal().join(QLatin1Char(' ')).contains(QStringLiteral("NO SE PUDO ABRIR EL NAVEGADOR")));

  f.UtilVek1_click(QStringLiteral("EMAIL"));
  EXPECT_FALSE(f.frameWhatsapp->Visible());
  EXPECT_TRUE(f.Frame3->Visible());
  EXPECT_EQ(f.Caption(), QStringLiteral("Formulario Envio de eMail"));
}

TEST_F(Enlaces, ElMarcoCopiaBuscaAbreYAvisa) {
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  MensajeriaEnvio& m = f.Mensajeria();
  Preparar(m.subida, true);
  m.msAvisoCopiado = 50;
  f.Show();
  f.Caja(QStringLiteral("Mensaje")).SetText(QString());
  f.UtilVek1_click(QStringLiteral("WHATSAPP"));
  EXPECT_EQ(f.txtMensajeWhatsapp->Text(), QStringLiteral("\n\n"));  // no message, no subject, no attachment
  // The waiting panel as it stands over the frame while a file goes up.
  m.frmEspera->SetVisible(true);
  m.frmEspera->ZOrder(0);
  Prueba::Captura(f, QStringLiteral("enviar_espera"));
  m.frmEspera->SetVisible(false);

  f.txtMensajeWhatsapp->SetText(QStringLiteral("Su recibo está listo"));
  Prueba::Click(*m.CmdCopiar);
  EXPECT_EQ(Clipboard().GetText(), QStringLiteral("Su recibo está listo"));
  EXPECT_FALSE(m.lblAviso->Visible());

  // Nothing on the clipboard that is a picture.
  op->Limpia();
  Prueba::Click(*m.cmdPegar);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Imagen no válida"));
  EXPECT_FALSE(m.frmEspera->Visible());

  // "Abrir" without a picture does nothing; a browsed picture is shown, published and linked.
  Prueba::Click(*m.cmdAbrirImg);
  QImage foto(800, 1200, QImage::Format_RGB32);
  foto.fill(QColor(200, 40, 40));
  const QString jpg = base + QStringLiteral("/foto.jpg");
  ASSERT_TRUE(foto.save(jpg));
  op->EligeArchivo(jpg);
  Prueba::Click(*m.CmdBuscar);
  ASSERT_FALSE(m.LinkAdjuntoWeb.isEmpty());
  EXPECT_TRUE(f.txtMensajeWhatsapp->Text().endsWith(QStringLiteral("Link del documento : ") + m.LinkAdjuntoWeb));
  EXPECT_TRUE(m.subida.ExisteArchivoHTTPS(m.LinkAdjuntoWeb));
  EXPECT_EQ(m.imglogo->ToolTipText(), jpg);
  const QString miniatura = m.RutaImagen->Text();
  EXPECT_EQ(QImage(miniatura).size(), QSize(633, 950));
  int vistas = 0;
  {
    Prueba::GuionesModales g;
    g.Al(QStringLiteral("FrmImgNew"), [&](Form& v) {
      ++vistas;
      EXPECT_EQ(v.Caption(), miniatura);
      // The title is the picture's path, which the window system shortens; the picture shows whole.
      QStringList faltas = Prueba::NoCabeEnSusTamanos(v);
      faltas.removeIf([&](const QString& l) { return l.contains(QStringLiteral("el título \"") + miniatura); });
      EXPECT_EQ(faltas, QStringList());
      Prueba::Captura(v, QStringLiteral("enviar_visor"));
      v.Unload();
    });
    Prueba::Click(*m.cmdAbrirImg);
  }
  EXPECT_EQ(vistas, 1);

  // A failed picture upload is told and puts no error text into the message.
  const QString antes = f.txtMensajeWhatsapp->Text();
  m.subida.ajustes.UrlSubida = m.subida.ajustes.UrlSubida + QStringLiteral("_no");
  m.subida.ajustes.UrlBase = https.Base() + QStringLiteral("/nada");
  op->Limpia();
  Clipboard().SetData(Picture{foto});
  Prueba::Click(*m.cmdPegar);
  EXPECT_EQ(f.txtMensajeWhatsapp->Text(), antes);
  EXPECT_TRUE(
      op->Textos().join(QLatin1Char('\n')).contains(QStringLiteral("** Error al subir el archivo DOCUMENTO_IMAGEN_")));

  // A number without its area code is refused, naming it; no browser opens and nothing is journalled.
  op->Limpia();
  QStringList abiertos;
  KolmVek2::Sesion::Instancia().FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  const QStringList antesDelRechazo = Journal();
  f.txtParaWhatsapp->SetText(QStringLiteral("4444-5555"));
  Prueba::Pulsa(f, vbKeyF2);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.contains(QStringLiteral("\"4444-5555\""))) << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.contains(QStringLiteral("código de área")));
  EXPECT_TRUE(abiertos.isEmpty());
  EXPECT_EQ(Journal(), antesDelRechazo);
  EXPECT_TRUE(f.Visible());

  // Sending asks for the number first.
  op->Limpia();
  f.txtParaWhatsapp->SetText(QStringLiteral("  "));
  Prueba::Pulsa(f, vbKeyF2);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Debe informar el número de contacto"));
  EXPECT_TRUE(Journal().isEmpty());
}

TEST_F(Enlaces, LasConsultasDanLosDestinatariosYElNumeroDelContacto) {
  Conexion& cn = DBPrincipal().gCnn;
  ASSERT_TRUE(cn.EjecutaConParametros(
      QStringLiteral("INSERT INTO MA_CONTACTOS (NOMBRE_Y_APELLIDO, CELULAR, TELEFONO, EMAIL, CUENTAREL) VALUES "
                     "('Ana Prueba', '  ', '4555-1111', 'ana@prueba.test', 'CL0099'), "
                     "('Bruno Prueba', '11 6666-2222', '4555-2222', 'bruno@prueba.test', 'CL0099')"),
      {}));
  ASSERT_TRUE(cn.EjecutaConParametros(
      QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) SELECT IDCONTACTO, 'CL0099' FROM "
                     "MA_CONTACTOS WHERE EMAIL LIKE '%@prueba.test'"),
      {}));
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  f.Cuenta = QStringLiteral("CL0099");
  f.Show();
  Prueba::GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& d) {
    auto& c = static_cast<Lib_FrmCons3&>(d);
    EXPECT_TRUE(c.ListView1->Checkboxes());
    for (int i = 1; i <= c.ListView1->ListItemsCount(); ++i) {
      bool mio = false;
      for (int k = 1; k <= 9; ++k)
        mio = mio || c.ListView1->ListItems(i).SubItems(k).endsWith(QStringLiteral("@prueba.test"));
      if (!mio) continue;
      // As the cashier ticks a row: a click on it, then Space.
      Prueba::ClickItem(*c.ListView1, i);
      Prueba::Pulsa(c, vbKeySpace);
      EXPECT_TRUE(c.ListView1->ListItems(i).Checked()) << i;
    }
    Prueba::Click(*c.CmdAceptar);
  });
  Prueba::Pulsa(f, vbKeyF5);
  EXPECT_EQ(f.Caja(QStringLiteral("Para")).Text(), QStringLiteral("Seleccion Multiple"));
  QStringList elegidos = DestinatariosElegidos();
  ASSERT_EQ(elegidos.size(), 3);
  EXPECT_EQ(elegidos.takeFirst(), QString());
  elegidos.sort();
  EXPECT_EQ(elegidos, (QStringList{QStringLiteral("ana@prueba.test"), QStringLiteral("bruno@prueba.test")}));

  // In messaging mode the account's contacts, by name: Ana's mobile is blank, so her phone.
  f.Caja(QStringLiteral("Mensaje")).SetText(QString());
  f.UtilVek1_click(QStringLiteral("Whatsapp"));
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& d) {
    auto& c = static_cast<Lib_FrmCons3&>(d);
    EXPECT_EQ(c.ListView1->ListItemsCount(), 2);
    Prueba::ClickItem(*c.ListView1, 1);
    Prueba::Pulsa(c, vbKeyReturn);
  });
  f.UtilVek1_click(QStringLiteral("CONSULTAR"));
  EXPECT_EQ(f.txtParaWhatsapp->Text(), QStringLiteral("4555-1111"));
  // F5 in this mode is the same lookup: Bruno's mobile.
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& d) {
    auto& c = static_cast<Lib_FrmCons3&>(d);
    Prueba::ClickItem(*c.ListView1, 2);
    Prueba::Pulsa(c, vbKeyReturn);
  });
  Prueba::Pulsa(f, vbKeyF5);
  EXPECT_EQ(f.txtParaWhatsapp->Text(), QStringLiteral("11 6666-2222"));
  EXPECT_EQ(g.Ejecutados(), 3);
}

TEST_F(Enlaces, ElLinkDelPresupuestoEntraUnaSolaVezEnElMensaje) {
  auto ajuste = [](const char* c, const char* v) {
    GrabaDfg(QString::fromLatin1(c), QString::fromLatin1(v), QString(), false, GrupoDatos, true, false);
  };
  ajuste("URL_PORTAL_WEB", "https://portal.example");
  ajuste("DATABASE_ID_WEB", "31");
  RefrescaCfg();
  FrmEnviar& f = Instancia<FrmEnviar>();
  f.Load();
  f.TC = QStringLiteral("FC");
  f.Cuenta = QStringLiteral("CL0001");
  f.GeneraLinkPresupuesto = QStringLiteral("si");
  TextBox& mensaje = f.Caja(QStringLiteral("Mensaje"));
  mensaje.SetText(QStringLiteral("Adjuntamos la propuesta."));
  QString pagina, adjunto;
  f.Mensajeria().ObtenerLink(QString(), QString(), QString(), true, pagina, adjunto);
  EXPECT_EQ(mensaje.Text(), QStringLiteral("Adjuntamos la propuesta."));
  f.TC = QStringLiteral("pr");
  f.Mensajeria().ObtenerLink(QString(), QString(), QString(), true, pagina, adjunto);
  f.Mensajeria().ObtenerLink(QString(), QString(), QString(), true, pagina, adjunto);
  const QString t = mensaje.Text();
  EXPECT_EQ(t.count(QStringLiteral("<a href='")), 1) << t.toStdString();
  // The second call leaves a line break where the first anchor was.
  EXPECT_TRUE(
      t.startsWith(QStringLiteral("Adjuntamos la propuesta.\n\n\n<a href='https://portal.example/ac/"
                                  "budget_file?id=")))
      << t.toStdString();
  EXPECT_TRUE(
      t.endsWith(QStringLiteral("&ib=31&idc=0'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>.")));
  // The messaging text keeps the bare address and the phrase on its own line.
  const QString m = MensajeriaEnvio::TextoMensajeria(t, QStringLiteral("Presupuesto"), QString());
  EXPECT_TRUE(m.contains(QStringLiteral("\nhttps://portal.example/ac/budget_file?id=")));
  EXPECT_TRUE(m.contains(QStringLiteral("&idc=0\r\nLINK PARA VISUALIZAR")));
}

}  // namespace
