// The banknote count through the collections screen started on the demo company: the count button and the
// toolbar item open the count form, the counted cash lands in the cash row of the payment means, the closing
// is saved and shows its quantities again when the form is opened anew, and Cancel hands back nothing.
#include "cash/cierrecaja.h"
#include "cash/fechaoperativa.h"
#include "cash/frmbilletes.h"
#include "collections/frmmvpercibos.h"
#include "collections/pantalla_test.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "cash/filas.h"
#include "support/montos_test.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The collections screen's fixture; the count form is released with the screen.
class Conteo : public Pantalla {
protected:
  void TearDown() override {
    if (f) f->Destruye();
    f.reset();
    DescargaFrmBilletes();
    Pantalla::TearDown();
  }
  static QString Valor(const QString& sql) { return FilasDe(sql); }
  // Types a quantity into box i as the cashier does: click, type, Enter.
  static void Cuenta(FrmBilletes& b, int i, const QString& texto) {
    Prueba::Click(b.TxtCantidad(i));
    Prueba::Escribe(b, texto);
    Prueba::Pulsa(b, 13);
  }
};

// A coin of less than a peso shows its face value as the desktop writes an amount, and counts as it.
TEST_F(Conteo, LaMonedaDeCentavosSeVeConElSeparadorDelPuesto) {
  Sql(QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('1.1.01.001', 0.25)"));
  FrmMvPercibos& p = Arranca();
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    EXPECT_EQ(c.TxtBilletes(10).Text(), Prueba::Mostrado("0.25"));
    Cuenta(c, 10, QStringLiteral("6"));
    EXPECT_EQ(c.TxtTotal->Text(), FmtMonedaCur(Currency::DesdeCrudo(15000)));
    Prueba::Click(*c.CmdCancelar);
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  EXPECT_EQ(guion.Ejecutados(), 1);
}

// Coins of less than a peso keep the desktop's form when the form shows them again from what was saved: the
// change of the day on its tab and a saved count reopened, as at the first opening.
TEST_F(Conteo, LasMonedasDeCentavosVuelvenComoLasEscribeElPuesto) {
  Sql(
      QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('1.1.01.001', 0.5), "
                     "('1.1.01.001', 0.25)"));
  FrmMvPercibos& p = Arranca();
  FrmBilletes& b = FrmBilletesActual();
  b.CargarCierreCaja();
  ASSERT_EQ(b.TxtBilletes(10).Text(), Prueba::Mostrado("0.5"));
  b.TxtCantidad(10).SetText(QStringLiteral("2"));
  b.TxtCantidad(11).SetText(QStringLiteral("4"));
  b.GrabaCambio();
  b.Inicializa();
  b.CargarCierreCaja();
  EXPECT_EQ(b.TxtBilletes(10).Text(), Prueba::Mostrado("0.5"));
  EXPECT_EQ(b.TxtBilletes(11).Text(), Prueba::Mostrado("0.25"));
  EXPECT_EQ(b.TxtTotal->Text(), FmtMonedaCur(Currency(2)));
  DescargaFrmBilletes();  // the change's boxes stay locked in that form

  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    EXPECT_EQ(c.TxtBilletes(11).Text(), Prueba::Mostrado("0.25"));
    // The boxes show the day's zero counts: typed over.
    for (const auto& [i, n] : {std::pair{10, "3"}, std::pair{11, "6"}}) {
      Prueba::Click(c.TxtCantidad(i));
      Prueba::Pulsa(c, vbKeyEnd);
      Prueba::Pulsa(c, vbKeyHome, vbShiftMask);
      Prueba::Escribe(c, QString::fromLatin1(n));
    }
    Prueba::Pulsa(c, 113);  // F2
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  ASSERT_EQ(guion.Ejecutados(), 1);
  EXPECT_EQ(FrmBilletesActual().ImporteBilletes, Currency::DesdeCrudo(30000));
  // Reopened after the saved count.
  DescargaFrmBilletes();
  FrmBilletes& n = FrmBilletesActual();
  n.Load();
  EXPECT_EQ(n.TxtBilletes(10).Text(), Prueba::Mostrado("0.5"));
  EXPECT_EQ(n.TxtBilletes(11).Text(), Prueba::Mostrado("0.25"));
  EXPECT_EQ(n.TxtCantidad(11).Text(), QStringLiteral("6"));
  EXPECT_EQ(n.TxtTotal->Text(), FmtMonedaCur(Currency::DesdeCrudo(30000)));
  n.Show();
  EXPECT_FALSE(QImage(Prueba::Captura(n, QStringLiteral("frmbilletes_monedas_de_centavos"))).isNull());
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
}

TEST_F(Conteo, ContarBilletesLlenaLaFilaDeEfectivoYGuardaElCierre) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(Sesion().Abierta);
  // The first receipt reset loaded the count form, hidden, with no amount.
  FrmBilletes& b = FrmBilletesActual();
  ASSERT_TRUE(b.Cargado());
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(b.ImporteBilletes, Currency());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA")), QStringLiteral("0"));

  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    EXPECT_EQ(c.Caption(), QStringLiteral("Apertura de Caja"));
    EXPECT_EQ(c.SSTab1->Tab(), 1);
    ASSERT_EQ(c.ListView1->ListItemsCount(), 2);
    EXPECT_EQ(c.ListView1->ListItems(1).Text(), QStringLiteral("1.1.01.001"));
    EXPECT_EQ(c.ListView1->ListItems(1).SubItems(1), QStringLiteral("Caja en pesos"));
    EXPECT_EQ(c.LblEfectivo->Caption(), QStringLiteral("Caja en pesos"));
    EXPECT_EQ(c.LblUsuario->Caption(), QStringLiteral("CAJERO"));
    EXPECT_EQ(c.TxtBilletes(0).Text(), QStringLiteral("20000"));
    EXPECT_EQ(c.TxtBilletes(9).Text(), QStringLiteral("10"));
    EXPECT_TRUE(c.TxtBilletes(10).Text().isEmpty());
    // Whole notes only: letters and signs do not enter a quantity box, face values take no key.
    Cuenta(c, 0, QStringLiteral("2x"));
    Cuenta(c, 1, QStringLiteral("3"));
    Cuenta(c, 9, QStringLiteral("-7"));
    Prueba::Click(c.TxtBilletes(0));
    Prueba::Escribe(c, QStringLiteral("5"));
    EXPECT_EQ(c.TxtBilletes(0).Text(), QStringLiteral("20000"));
    EXPECT_EQ(c.TxtCantidad(0).Text(), QStringLiteral("2"));
    EXPECT_EQ(c.TxtCantidad(9).Text(), QStringLiteral("7"));
    EXPECT_EQ(c.TxtTotal->Text(), FmtMonedaCur(Currency(70070)));
    // Enter in the last box shown leaves the focus there.
    Cuenta(c, 11, QString());
    EXPECT_EQ(c.ActiveControl(), &c.TxtCantidad(11));
    const QString png = Prueba::Captura(c, QStringLiteral("frmbilletes"));
    EXPECT_FALSE(QImage(png).isNull());
    Prueba::Pulsa(c, 113);  // F2
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  ASSERT_EQ(guion.Ejecutados(), 1);
  EXPECT_FALSE(b.Visible());
  EXPECT_TRUE(b.aceptar);
  EXPECT_EQ(b.ImporteBilletes, Currency(70070));

  // The cash row of the payment means.
  MSFlexGrid& g = *p.MSFlexGrid2;
  EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("1.1.01.001"));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Caja en pesos"));
  EXPECT_EQ(g.TextMatrix(1, 7), FmtMonedaCur(Currency(70070)));
  EXPECT_EQ(g.TextMatrix(1, 15), QStringLiteral("EF"));

  // The closing of the operating day, with the count.
  const QString dia = FechaOperativaCaja(DBPrincipal()).UltimaFecha().toString(QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT IDCIERRE, IDCAJA, USUARIO, FECHAOPERATIVA FROM V_MV_CIERRECAJA")),
            QStringLiteral("1|   1|CAJERO|") + dia);
  EXPECT_EQ(Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR FROM V_MV_CIERRECAJA00 WHERE "
                                 "CANTIDAD > 0 ORDER BY DENOMINACION DESC")),
            QStringLiteral("1.1.01.001|20000|2|40000;1.1.01.001|10000|3|30000;1.1.01.001|10|7|70"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA00")), QStringLiteral("10"));

  // Cancel hands back nothing: the cash row keeps what the accepted count wrote.
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    Cuenta(c, 0, QStringLiteral("9"));
    Prueba::Pulsa(c, 27);  // Esc
  });
  p.CmdBilletes_Click();
  ASSERT_EQ(guion.Ejecutados(), 2);
  EXPECT_FALSE(b.aceptar);
  EXPECT_EQ(b.ImporteBilletes, Currency());
  EXPECT_EQ(g.TextMatrix(1, 7), FmtMonedaCur(Currency(70070)));
  EXPECT_EQ(g.Rows(), 2);

  // Opened anew (as at the next start), the form shows the saved quantities and the account's total.
  DescargaFrmBilletes();
  FrmBilletes& n = FrmBilletesActual();
  n.Load();
  EXPECT_EQ(n.IdCierreActual(), 1);
  EXPECT_EQ(n.TxtBilletes(0).Text(), QStringLiteral("20000"));
  EXPECT_EQ(n.TxtCantidad(0).Text(), QStringLiteral("2"));
  EXPECT_EQ(n.TxtCantidad(1).Text(), QStringLiteral("3"));
  EXPECT_EQ(n.TxtCantidad(9).Text(), QStringLiteral("7"));
  EXPECT_EQ(n.TxtTotal->Text(), FmtMonedaCur(Currency(70070)));
  EXPECT_EQ(n.ListView1->ListItems(1).SubItems(2), FmtMonedaCur(Currency(70070)));
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Conteo, ContarOtraCuentaNoLeCopiaNiLeQuitaElCambioDeApertura) {
  Arranca();
  const QDate dia = FechaOperativaCaja(DBPrincipal()).UltimaFecha();
  ASSERT_TRUE(CierreCaja(DBPrincipal())
                  .GrabaCambio(dia, QStringLiteral("1.1.01.001"), {{Currency(100), 10}, {Currency(20), 5}})
                  .Ok);
  // The cashier counts the dollars: their rows carry no change of their own, and the pesos' change stays whole.
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    c.SSTab1->SetTab(0);
    c.ListView1->SetSelectedItem(&c.ListView1->ListItems(2));
    Prueba::Click(*c.CmdSiguiente);
    ASSERT_EQ(c.TxtBilletes(0).Text(), QStringLiteral("100"));
    Cuenta(c, 0, QStringLiteral("4"));
    EXPECT_FALSE(QImage(Prueba::Captura(c, QStringLiteral("frmbilletes_dolares"))).isNull());
    Prueba::Pulsa(c, 113);  // F2
  });
  f->UtilVek1_click(QStringLiteral("Conteo"));
  ASSERT_EQ(guion.Ejecutados(), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD, CAMBIOINICIAL FROM V_MV_CIERRECAJA00 "
                                 "WHERE CANTIDAD > 0 OR CAMBIOINICIAL > 0 ORDER BY 1, 2 DESC"))
                .toStdString(),
            "1.1.01.001|100|0|10;1.1.01.001|20|0|5;1.1.01.002|100|4|0");
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Conteo, GrabarYVolverYLaCuentaQueSeGraba) {
  Arranca();
  FrmBilletes& b = FrmBilletesActual();
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    // Dollars: count, "Grabar y Volver" back to the list with its total.
    c.SSTab1->SetTab(0);
    c.ListView1->SetSelectedItem(&c.ListView1->ListItems(2));
    Prueba::Click(*c.CmdSiguiente);
    EXPECT_EQ(c.LblEfectivo->Caption(), QStringLiteral("Caja en dólares"));
    EXPECT_EQ(c.CuentaCargada(), QStringLiteral("1.1.01.002"));
    Cuenta(c, 0, QStringLiteral("4"));
    Prueba::Click(*c.Command1);
    EXPECT_EQ(c.SSTab1->Tab(), 0);
    EXPECT_EQ(c.ListView1->ListItems(2).SubItems(2), FmtMonedaCur(Currency(400)));
    // Choosing another line without loading it saves nothing under it: the boxes belong to dollars.
    c.ListView1->SetSelectedItem(&c.ListView1->ListItems(1));
    Prueba::Pulsa(c, 113);
  });
  f->UtilVek1_click(QStringLiteral("Conteo"));
  ASSERT_EQ(guion.Ejecutados(), 1);
  // Aceptar hands back the default cash account's count (pesos), which holds nothing counted.
  EXPECT_EQ(b.ImporteBilletes, Currency());
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT CUENTAMONEDA, DENOMINACION, CANTIDAD FROM V_MV_CIERRECAJA00 WHERE CANTIDAD > 0")),
      QStringLiteral("1.1.01.002|100|4"));
  EXPECT_TRUE(f->MSFlexGrid2->TextMatrix(1, 0).isEmpty());  // no cash row written
}

}  // namespace

namespace {

TEST_F(Conteo, GuiaDeCargaGuardaLasVeinticuatroCajasBajoLaCuentaDeEfectivo) {
  Arranca();
  FrmBilletes& b = FrmBilletesActual();
  b.NoEsGuiaCarga = false;
  b.NroGuia = QStringLiteral("G-15");
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    Cuenta(c, 2, QStringLiteral("5"));
    Prueba::Click(*c.CmdAceptar);
  });
  b.Show(vbModal);
  ASSERT_EQ(guion.Ejecutados(), 1);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = 'G-15' AND "
                                 "CUENTAMONEDA = '1.1.01.001' AND IDCIERRE = 1")),
            QStringLiteral("24|10000"));
  // The boxes are emptied after a guide.
  EXPECT_TRUE(b.TxtBilletes(0).Text().isEmpty());
  EXPECT_TRUE(b.TxtCantidad(2).Text().isEmpty());
}

}  // namespace

namespace {

TEST_F(Conteo, ElCambioDeAperturaSeMuestraCerradoAlVolverACargarlo) {
  Arranca();
  FrmBilletes& b = FrmBilletesActual();
  EXPECT_EQ(b.CuentaCambio(), QStringLiteral("1.1.01.001"));
  // No closing of the day yet: the change is posted with a new one.
  b.TxtCantidad(6).SetText(QStringLiteral("10"));  // 100
  b.TxtCantidad(8).SetText(QStringLiteral("5"));   // 20
  b.GrabaCambio();
  EXPECT_EQ(b.IdCierreActual(), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT DENOMINACION, CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE CAMBIOINICIAL > 0 "
                                 "ORDER BY 1 DESC")),
            QStringLiteral("100|10;20|5"));
  // Loaded again, the day's change shows in boxes that can no longer be changed.
  b.Inicializa();
  b.CargarCierreCaja();
  EXPECT_EQ(b.TxtBilletes(0).Text(), QStringLiteral("20000"));
  EXPECT_EQ(b.TxtCantidad(6).Text(), QStringLiteral("10"));
  EXPECT_FALSE(b.TxtCantidad(6).Enabled());
  EXPECT_EQ(b.TxtTotal->Text(), FmtMonedaCur(Currency(1100)));
  // A second posting for the day writes nothing.
  b.GrabaCambio();
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA00")), QStringLiteral("10"));
  EXPECT_TRUE(op->Cajas().empty());
}

// The count's status bar names the session as the collections screen's does: a company kept in a file on this
// computer is "Local", never the folder it lies in.
TEST_F(Conteo, LaBarraDeEstadoDiceLoMismoQueLaPantalla) {
  FrmMvPercibos& p = Arranca();
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    DoEvents();
    for (const char* panel : {"SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "VERSION"}) {
      SCOPED_TRACE(panel);
      EXPECT_EQ(c.sbStatusBar->Panels(QString::fromLatin1(panel)).Text,
                p.sbStatusBar->Panels(QString::fromLatin1(panel)).Text);
    }
    EXPECT_EQ(c.sbStatusBar->Panels(QStringLiteral("SERVER")).Text, QStringLiteral("Local"));
    Prueba::Click(*c.CmdCancelar);
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  EXPECT_EQ(guion.Ejecutados(), 1);
}

// The count as the cashier opens it from the screen's toolbar, at the desktop's font (the program's default size and
// a large one): every control inside the window and its frame, every caption and button whole, the title whole.
class ConteoALaLetra : public Conteo, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConteoALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  LetraDelEscritorio(letra);
  FrmMvPercibos& p = Arranca();
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    DoEvents();
    EXPECT_EQ(c.CmdAceptar->Font().Size, letra.toDouble());
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(c), QStringList());
    // Each face value whole in its box, the largest note ("20000") included.
    QStringList cortadas;
    for (int i = 0; i < 12; ++i) {
      QWidget* w = c.TxtBilletes(i).Widget();
      if (QFontMetrics(w->font()).horizontalAdvance(c.TxtBilletes(i).Text()) + 8 > w->width())
        cortadas << c.TxtBilletes(i).Text();
    }
    EXPECT_EQ(cortadas, QStringList());
    EXPECT_FALSE(QImage(Prueba::Captura(c, QStringLiteral("frmbilletes_letra_%1_cantidad").arg(letra))).isNull());
    c.SSTab1->SetTab(0);
    DoEvents();
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(c), QStringList());
    EXPECT_FALSE(QImage(Prueba::Captura(c, QStringLiteral("frmbilletes_letra_%1_moneda").arg(letra))).isNull());
    Prueba::Click(*c.CmdCancelar);
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  EXPECT_EQ(guion.Ejecutados(), 1);
}

INSTANTIATE_TEST_SUITE_P(Letras, ConteoALaLetra, ::testing::Values("9", "11"));

}  // namespace
