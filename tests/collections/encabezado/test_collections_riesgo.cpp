// The credit-risk page: the configured address (or the central bank's page) opens in the desktop's browser,
// anything that is not a web address is refused; the form's embedded browser gives up on a page that never
// comes, tells the operator, and the page still opens; a real page served on 127.0.0.1 is shown and pictured.
#include "collections/pantalla_test.h"

#include "collections/frmriesgocrediticiobcra.h"
#include "platform/kolmvek2/sesion.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// An HTTP server of the test on a free port: it answers every request with `pagina`, or, when `calla`, takes
// the connection and never answers.
class ServidorHttp {
public:
  ServidorHttp(QByteArray pagina, bool calla) : pagina_(std::move(pagina)), calla_(calla) {
    EXPECT_TRUE(s_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&s_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* c = s_.nextPendingConnection()) {
        ++pedidos_;
        if (calla_) continue;
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
          recibido_ += c->readAll();
          if (!recibido_.contains("\r\n\r\n")) return;
          c->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
              QByteArray::number(pagina_.size()) + "\r\n\r\n" + pagina_);
          c->disconnectFromHost();
        });
      }
    });
  }
  QString Direccion() const { return QStringLiteral("http://127.0.0.1:%1/situacion").arg(s_.serverPort()); }
  int Pedidos() const { return pedidos_; }

private:
  QTcpServer s_;
  QByteArray pagina_, recibido_;
  bool calla_;
  int pedidos_ = 0;
};

class Riesgo : public Pantalla {
protected:
  void SetUp() override {
    Pantalla::SetUp();
    KolmVek2::Sesion::Instancia().FijaAbridor([this](const QString& d) {
      abiertas << d;
      return true;
    });
  }
  void TearDown() override {
    KolmVek2::Sesion::Instancia().FijaAbridor(nullptr);
    Libera<FrmRiesgoCrediticioBCRA>();
    Pantalla::TearDown();
  }
  QStringList abiertas;
};

struct CasoPagina {
  const char* ajuste;   // PaginaBCRA
  const char* abierta;  // what the desktop's browser gets; "" refused
};

TEST_F(Riesgo, AbreLaPaginaConfiguradaYRechazaLoQueNoEsWeb) {
  const CasoPagina casos[] = {
      {"", "https://www.bcra.gob.ar/BCRAyVos/Situacion_Crediticia.asp"},
      {"   ", "https://www.bcra.gob.ar/BCRAyVos/Situacion_Crediticia.asp"},
      {"  https://riesgo.example.com.ar/consulta  ", "https://riesgo.example.com.ar/consulta"},
      {"http://intranet.local/bcra", "http://intranet.local/bcra"},
      {"/usr/bin/xterm", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
  };
  for (const CasoPagina& k : casos) {
    SCOPED_TRACE(k.ajuste);
    Ajuste(QStringLiteral("PaginaBCRA"), QString::fromUtf8(k.ajuste));
    FrmMvPercibos& p = Arranca();
    abiertas.clear();
    op->Limpia();
    if (!*k.abierta) op->Responde(vbOK);
    p.MostrarRiesgoCrediticio();
    if (*k.abierta) {
      EXPECT_EQ(abiertas, QStringList{QString::fromUtf8(k.abierta)});
      EXPECT_TRUE(op->Cajas().empty());
    } else {
      EXPECT_TRUE(abiertas.isEmpty());
      ASSERT_EQ(op->Cajas().size(), 1u);
      EXPECT_TRUE(op->Cajas()[0].texto.contains(QStringLiteral("no es una dirección web")));
    }
    // The form was loaded on the way, and stays hidden.
    FrmRiesgoCrediticioBCRA& r = Instancia<FrmRiesgoCrediticioBCRA>();
    EXPECT_TRUE(r.Cargado());
    EXPECT_FALSE(r.Visible());
    Libera<FrmRiesgoCrediticioBCRA>();
    f->Destruye();
    f.reset();
  }
}

TEST_F(Riesgo, UnNavegadorOcupadoSeAbandonaYLaPaginaSeAbreIgual) {
  ServidorHttp mudo({}, true);
  FrmMvPercibos& p = Arranca();
  FrmRiesgoCrediticioBCRA& r = Instancia<FrmRiesgoCrediticioBCRA>();
  r.Direccion = mudo.Direccion();
  r.SegundosEspera = 1;
  op->Responde(vbOK);
  QElapsedTimer reloj;
  reloj.start();
  p.MostrarRiesgoCrediticio();
  EXPECT_GE(reloj.elapsed(), 1000);
  EXPECT_LT(reloj.elapsed(), 10000);
  EXPECT_EQ(mudo.Pedidos(), 1);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("No se puede conectar con la pagina del BCRA, o la misma a cambiado la forma de validar los "
                           "datos consultelo con soporte y vuelva a intentarlo"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operdor!!!"));
  EXPECT_EQ(op->Cajas()[0].botones & 0x70, vbQuestion);
  EXPECT_FALSE(r.WebBrowser1->Busy());  // the page that never came is not waited for any more
  EXPECT_EQ(abiertas, QStringList{PaginaBCRAPorDefecto});
}

TEST_F(Riesgo, ElNavegadorMuestraLaPaginaServida) {
  ServidorHttp servidor(QByteArrayLiteral("<html><body><h2>Central de Deudores del Sistema Financiero</h2>"
                                          "<p>Ingrese el CUIT, CUIL o CDI a consultar.</p></body></html>"),
                        false);
  Arranca();
  FrmRiesgoCrediticioBCRA& r = Instancia<FrmRiesgoCrediticioBCRA>();
  r.Direccion = servidor.Direccion();
  ASSERT_TRUE(r.Mostrar());
  EXPECT_EQ(servidor.Pedidos(), 1);
  EXPECT_FALSE(r.WebBrowser1->Busy());
  EXPECT_EQ(r.WebBrowser1->LocationURL(), servidor.Direccion());
  EXPECT_TRUE(r.WebBrowser1->TextoPagina().contains(QStringLiteral("Central de Deudores del Sistema Financiero")));
  EXPECT_EQ(r.Caption(), QStringLiteral("Consulta de Riesgo crediticio BCRA"));
  ASSERT_EQ(r.TbarUtil->ButtonsCount(), 2);
  EXPECT_EQ(r.TbarUtil->Buttons(1).ToolTipText, QStringLiteral("Tomar Datos y Cerrar"));
  EXPECT_EQ(r.TbarUtil->Buttons(2).ToolTipText, QStringLiteral("Imprimir"));
  // The program never shows the form; the picture shows what it holds.
  r.Show();
  DoEvents();
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(r), QStringList());
  const QString foto = Prueba::Captura(r, QStringLiteral("percibos_riesgo_bcra"));
  EXPECT_TRUE(QFile::exists(foto));
  // Addresses that are not web ones are not fetched.
  EXPECT_FALSE(r.WebBrowser1->Navigate(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(r.WebBrowser1->TextoPagina().contains(QStringLiteral("Sólo se abren direcciones web")));
  EXPECT_EQ(servidor.Pedidos(), 1);
}

}  // namespace
