// The payment-detail dialogs on their own, driven with real clicks and keys: the on-screen keypad inside the
// currency and rate dialog, the card data dialog's reader track and typed numbers, the mandatory-values
// question, and the certificate dialog's keys and close box.
#include "medios_test.h"

#include "collections/dialogs/frmcotiz.h"
#include "collections/dialogs/frmdatostarjeta.h"
#include "collections/dialogs/frmnrocertificadoret.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "support/montos_test.h"

#include <QImage>

namespace {

using Prueba::Pulsa;

class Dialogos : public Medios {
protected:
  // The currency dialog shown (not modally) with the demo's currencies, for its keypad.
  FrmCotiz& Cotiz() {
    Arranca();
    cotiz = std::make_unique<FrmCotiz>();
    cotiz->Show();
    DoEvents();
    return *cotiz;
  }
  void TearDown() override {
    if (cotiz) cotiz->Destruye();
    cotiz.reset();
    Medios::TearDown();
  }
  std::unique_ptr<FrmCotiz> cotiz;
};

TEST_F(Dialogos, TecladoNumerico) {
  FrmCotiz& c = Cotiz();
  UCTecladoNum& t = *c.UCTecladoNum1;
  QStringList cambios;
  int oks = 0;
  t.ImporteCambiado = [&](QString& s) { cambios << s; };
  t.OKPulsado = [&] { ++oks; };
  const auto boton = [&](int i) { Prueba::Click(t.CmbBoton(i)); };
  boton(5);
  boton(0);
  EXPECT_EQ(t.Importe(), QStringLiteral("50"));
  Prueba::Click(t.CmdAceptar());
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(t.Tecleando());
  boton(7);  // after OK a new value starts
  EXPECT_EQ(t.Importe(), QStringLiteral("7"));
  boton(10);
  boton(10);
  boton(2);
  boton(5);
  // The point key writes the desktop's decimal mark.
  EXPECT_EQ(t.Importe(), Prueba::Mostrado("7.25"));
  Prueba::Click(t.CmdBorrar());
  EXPECT_EQ(t.Importe(), Prueba::Mostrado("7.2"));
  Prueba::Click(t.CmdBorrar());
  Prueba::Click(t.CmdBorrar());
  Prueba::Click(t.CmdBorrar());
  Prueba::Click(t.CmdBorrar());
  EXPECT_EQ(t.Importe(), QString());
  // A comma already typed keeps the point out; OK normalises the number.
  t.SetImporte(QStringLiteral("3,5"));
  boton(10);
  EXPECT_EQ(t.Importe(), QStringLiteral("3,5"));
  t.SetImporte(QStringLiteral("0012.50"));
  EXPECT_EQ(cambios.last(), QStringLiteral("0012.50"));
  Prueba::Click(t.CmdAceptar());
  EXPECT_EQ(t.Importe(), Prueba::Mostrado("12.5"));
  EXPECT_EQ(oks, 2);
  // A held key lights its button until released; Backspace lights "Supr".
  const int verde = ColorDesdeLiteral(QStringLiteral("&H0000FF00&"));
  t.ColorTeclaPresionada(100, true);
  EXPECT_EQ(t.CmbBoton(4).BackColor(), verde);
  t.ColorTeclaPresionada(100, false);
  EXPECT_NE(t.CmbBoton(4).BackColor(), verde);
  t.ColorTeclaPresionada(8, true);
  EXPECT_EQ(t.CmdBorrar().BackColor(), verde);
  t.ColorTeclaPresionada(65, true);  // any other key: nothing
  EXPECT_NE(t.CmbBoton(1).BackColor(), verde);
}

TEST_F(Dialogos, TecladoEscribeEnLaCajaActivaYCalculaElImporte) {
  FrmCotiz& c = Cotiz();
  // Shown, the focus is in the quantity box.
  EXPECT_EQ(c.CampoActivo(), 2);
  c.TxtCotiz->SetText(QStringLiteral("1050.5"));
  Prueba::Click(*c.TxtCantidad);
  EXPECT_EQ(c.CampoActivo(), 2);
  UCTecladoNum& t = *c.UCTecladoNum1;
  Prueba::Click(t.CmbBoton(1));
  Prueba::Click(t.CmbBoton(0));
  Prueba::Click(t.CmbBoton(0));
  EXPECT_EQ(c.TxtCantidad->Text(), QStringLiteral("100"));
  EXPECT_EQ(c.TxtImporte->Text(), Prueba::Mostrado("105050.00"));
  // A typed amount gives way to quantity times rate.
  c.TxtImporte->SetText(QStringLiteral("1"));
  c.ObtieneTxtImporte();
  EXPECT_EQ(c.TxtImporte->Text(), Prueba::Mostrado("105050.00"));
  const QString png = Prueba::Captura(c, QStringLiteral("frmcotiz_teclado"));
  EXPECT_FALSE(QImage(png).isNull());
  // The keypad's own point in the rate box is the decimal mark on any desktop: Aceptar takes 1470.5.
  Prueba::Click(*c.TxtCotiz);
  EXPECT_EQ(c.CampoActivo(), 1);
  c.TxtCotiz->SetText(QString());
  for (int b : {1, 4, 7, 0, 10, 5}) Prueba::Click(t.CmbBoton(b));
  EXPECT_EQ(c.TxtCotiz->Text(), Prueba::Mostrado("1470.5"));
  Prueba::Click(*c.CmdOK);
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(c.Cotizacion, Currency::DesdeCrudo(14705000));
  EXPECT_EQ(c.TxtImporte->Text(), Prueba::Mostrado("147050.00"));
}

TEST_F(Dialogos, CotizacionRegistradaNuncaUnoPorFalta) {
  Arranca();
  struct Caso {
    int moneda;
    QDate fecha;
    std::optional<Currency> cotizacion;
  };
  const Caso casos[] = {
      {1, QDate(2020, 1, 1), Currency(1)},                                        // the local currency
      {2, QDate(2026, 12, 22), Currency::DesdeTexto(QStringLiteral("1468.75"))},  // recorded that morning
      {2, QDate(2026, 12, 21), Currency::DesdeTexto(QStringLiteral("1452.5"))},   // the latest before
      {2, QDate(2026, 11, 30), std::nullopt},                                     // none recorded yet
      {3, QDate(2026, 12, 27), std::nullopt},                                     // recorded as 0
      {7, QDate(2026, 12, 27), std::nullopt},                                     // no such rate column
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.fecha.toString(Qt::ISODate).toStdString() + " moneda " + std::to_string(k.moneda));
    EXPECT_EQ(CotizacionRegistrada(k.moneda, k.fecha), k.cotizacion);
  }
}

TEST_F(Dialogos, TarjetaTrackYNumerosTecleados) {
  Arranca();
  struct Caso {
    const char* nombre;
    const char* texto;
    const char* numero;  // card number box after Enter
    const char* notas;
    int foco;  // the box that has the focus after Enter
  };
  const Caso casos[] = {
      {"track", "%B4509950000001234&GOMEZ/ANA&2812", "************1234", "GOMEZ/ANA", 0},
      {"track en minusculas", "%b5500000000000004&RUIZ/LUIS&99", "************0004", "RUIZ/LUIS", 0},
      {"track sin segundo ampersand", "%B4000000000000002&SOLO", "************0002", "", 0},
      {"track corto", "%B1&NOMBRE&", "%B1&NOMBRE&", "", 1},
      {"tecleado largo", "123456789012", "1234567890", "", 3},
      {"tecleado con guiones", "4509-9500-0000", "4509950000", "", 3},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    QString cod = QStringLiteral("VISA"), desc = QStringLiteral("Tarjeta Visa"), socio, cupon, cuotas, aut, obs;
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& fm) {
      auto& d = static_cast<FrmDatosTarjeta&>(fm);
      Prueba::Click(d.TxtFields(1));
      Prueba::Escribe(d, QString::fromUtf8(k.texto));
      Pulsa(d, vbKeyReturn);
      EXPECT_EQ(d.TxtFields(1).Text(), QString::fromUtf8(k.numero));
      EXPECT_EQ(d.TxtFields(3).Text(), QString::fromUtf8(k.notas));
      // A track goes on to the coupon; a typed number to the next box (the notes); a bad track stays.
      EXPECT_EQ(d.ActiveControl(), &d.TxtFields(k.foco));
      Pulsa(d, vbKeyEscape);
    });
    PideDatosTarjetaCredito(cod, desc, socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(guion.Ejecutados(), 1);
  }
}

TEST_F(Dialogos, TarjetaAceptarConDatosFaltantes) {
  Arranca();
  QString cod = QStringLiteral("VISA"), desc = QStringLiteral("Tarjeta Visa"), socio = QStringLiteral("  1234567890 "),
          cupon = QStringLiteral("55"), cuotas = QStringLiteral("1"), aut, obs = QStringLiteral(" nota ");
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& fm) {
    auto& d = static_cast<FrmDatosTarjeta&>(fm);
    // Values passed in are shown trimmed.
    EXPECT_EQ(d.TxtFields(1).Text(), QStringLiteral("1234567890"));
    EXPECT_EQ(d.TxtFields(3).Text(), QStringLiteral("nota"));
    op->Responde(vbYes);
    Prueba::Click(*d.CmdAceptar);
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].texto, PreguntaDatosTarjeta);
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Confirmación"));
    EXPECT_TRUE(d.Visible());  // Yes: completing now
    op->Responde(vbNo);
    Prueba::Click(*d.CmdAceptar);
  });
  PideDatosTarjetaCredito(cod, desc, socio, cupon, cuotas, aut, obs);
  EXPECT_EQ(socio, QStringLiteral("1234567890"));
  EXPECT_EQ(cupon, QStringLiteral("55"));
  EXPECT_TRUE(aut.isEmpty());
  EXPECT_EQ(obs, QStringLiteral("nota"));

  // The close box hands back what was passed in.
  guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& fm) {
    auto& d = static_cast<FrmDatosTarjeta&>(fm);
    d.TxtFields(0).SetText(QStringLiteral("999"));
    Prueba::CierraVentana(d);
  });
  PideDatosTarjetaCredito(cod, desc, socio, cupon, cuotas, aut, obs);
  EXPECT_EQ(cupon, QStringLiteral("55"));
}

TEST_F(Dialogos, CertificadoTeclasYCierre) {
  Arranca();
  struct Caso {
    const char* nombre;
    std::function<void(FrmNroCertificadoRet&)> accion;
    QString resultado;
  };
  const Caso casos[] = {
      {"enter sin cambios", [](FrmNroCertificadoRet& d) { Pulsa(d, vbKeyReturn); }, QStringLiteral(" 77 ")},
      {"esc", [](FrmNroCertificadoRet& d) { Pulsa(d, vbKeyEscape); }, QString()},
      {"cancelar", [](FrmNroCertificadoRet& d) { Prueba::Click(*d.cmdCancelar); }, QString()},
      {"cualquier texto",
       [](FrmNroCertificadoRet& d) {
         d.txtNro->SetText(QString());
         Prueba::Escribe(d, QStringLiteral("sin control ñ 123456789012345678901234567890"));
         Prueba::Click(*d.cmdAceptar);
       },
       QStringLiteral("sin control ñ 123456789012345678901234567890")},
      {"cierre", [](FrmNroCertificadoRet& d) { Prueba::CierraVentana(d); }, QStringLiteral(" 77 ")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmNroCertificadoRet"),
             [&](Form& fm) { k.accion(static_cast<FrmNroCertificadoRet&>(fm)); });
    EXPECT_EQ(PideNroCertificadoRet(QStringLiteral(" 77 ")), k.resultado);
    EXPECT_EQ(guion.Ejecutados(), 1);
  }
}

// The dialogs of the cashier's road at the desktop's font (the program's default size and a large one): every
// control inside the window and its frame, every caption whole, the title whole; a picture of each.
class DialogosALaLetra : public Dialogos, public ::testing::WithParamInterface<const char*> {
protected:
  void Revisa(Form& d, const QString& nombre) {
    SCOPED_TRACE(nombre.toStdString());
    DoEvents();
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(d), QStringList());
    EXPECT_FALSE(QImage(Prueba::Captura(d, nombre + QStringLiteral("_") + QString::fromLatin1(GetParam()))).isNull());
  }
};

TEST_P(DialogosALaLetra, SeLeenEnteros) {
  LetraDelEscritorio(QString::fromLatin1(GetParam()));
  Arranca();
  {
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmNroCertificadoRet"), [&](Form& d) {
      Revisa(d, QStringLiteral("dialogo_certificado"));
      Pulsa(d, vbKeyEscape);
    });
    PideNroCertificadoRet(QStringLiteral("0001-00001234"));
    EXPECT_EQ(guion.Ejecutados(), 1);
  }
  {
    QString cod = QStringLiteral("VISA"), desc = QStringLiteral("Tarjeta Visa"), socio, cupon, cuotas, aut, obs;
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& d) {
      Revisa(d, QStringLiteral("dialogo_tarjeta"));
      Pulsa(d, vbKeyEscape);
    });
    PideDatosTarjetaCredito(cod, desc, socio, cupon, cuotas, aut, obs);
    EXPECT_EQ(guion.Ejecutados(), 1);
  }
  cotiz = std::make_unique<FrmCotiz>();
  cotiz->Show();
  // The desktop's size reached the dialogs.
  EXPECT_EQ(cotiz->TxtCotiz->Font().Size, QString::fromLatin1(GetParam()).toDouble());
  Revisa(*cotiz, QStringLiteral("dialogo_moneda"));
}

INSTANTIATE_TEST_SUITE_P(Letras, DialogosALaLetra, ::testing::Values("9", "11"));

}  // namespace
