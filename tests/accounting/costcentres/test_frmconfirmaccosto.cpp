// The cost-centre dialog driven as the cashier drives it: the proposed split accepted, percentages and amounts
// typed into the grid with each cell's refusal, a split that does not add up refused, cancelling and closing the
// window, the order of the grid's events; and where a split is loaded from.
#include "centros_test.h"

#include "accounting/costcentres/frmconfirmaccosto.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"

#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace {

class Dialogo : public Centros {
protected:
  void SetUp() override {
    Centros::SetUp();
    op->AceptaAvisos();
  }
  // Types into the dialog as the cashier does: the keys of the text, then Enter.
  static void Teclea(FrmConfirmaCCosto& d, const QString& texto) {
    Prueba::Escribe(d, texto);
    Prueba::Pulsa(d, vbKeyReturn);
  }
  static void Borra(FrmConfirmaCCosto& d, int n) {
    for (int i = 0; i < n; ++i) Prueba::Pulsa(d, vbKeyBack);
  }
  QStringList Mensajes() {
    QStringList r;
    for (const auto& c : op->Cajas()) r << c.titulo + QStringLiteral(": ") + c.texto;
    return r;
  }
  static QString Linea(MSFlexGrid& g, int r) {
    QStringList c;
    for (int i = 0; i < 5; ++i) c << g.TextMatrix(r, i);
    return c.join(u'|');
  }
};

TEST_F(Dialogo, LaDistribucionPropuestaSeAceptaConF2) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    EXPECT_EQ(d.Caption(), QStringLiteral("Confirmación de Centros de Costo"));
    EXPECT_EQ(d.LblTitulo->Caption(), QStringLiteral("CB 0001-00000053 X"));
    EXPECT_EQ(d.lblCuenta->Caption(), QStringLiteral("4.2.01.001 Descuentos otorgados"));
    EXPECT_EQ(d.lblImporte->Caption(), QStringLiteral("100.00"));  // as the desktop writes money
    EXPECT_EQ(d.cboTablasDist->Text(),
              QStringLiteral("DESC    - Descuentos por sucursal - Descuentos otorgados en recibos"));
    MSFlexGrid& g = *d.FgCCosto;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(Linea(g, 0), QStringLiteral("Línea|C.Costo|Descripción|Porcentaje|Importe"));
    EXPECT_EQ(Linea(g, 1), QStringLiteral("1|SUC1|Sucursal Casa Central|70.00|70.00"));
    EXPECT_EQ(Linea(g, 2), QStringLiteral("2|SUC2|Sucursal Rosario|30.00|30.00"));
    EXPECT_TRUE(d.txtCCosto->Text().isEmpty());
    // The description column takes what the other four leave, less 400 twips.
    EXPECT_NEAR(g.ColWidth(2), g.Width() - g.ColWidth(0) - g.ColWidth(1) - g.ColWidth(3) - g.ColWidth(4) - 400, 30);
    const QString png = Prueba::Captura(d, QStringLiteral("frmconfirmaccosto"));
    EXPECT_FALSE(QImage(png).isNull());
    Prueba::Pulsa(d, vbKeyF2);
  });
  const QString script = cc.SCriptCCosto(true, QString());
  EXPECT_EQ(guion.Ejecutados(), 1);
  EXPECT_TRUE(op->Cajas().empty()) << Mensajes().join(u'\n').toStdString();
  EXPECT_EQ(script.count(QLatin1String("INSERT INTO MV_ASIENTOSCCOSTO")), 2);
  EXPECT_TRUE(script.endsWith(QLatin1String("'SUC1',70,70)\r\n"))) << script.toStdString();
  ASSERT_TRUE(Ejecuta(script));
  EXPECT_EQ(Filas(QStringLiteral("SELECT CUENTA, SECUENCIA, SUM(IMPORTE), SUM(PORCENTAJE) FROM MV_ASIENTOSCCOSTO "
                                 "GROUP BY CUENTA, SECUENCIA")),
            QStringLiteral("4.2.01.001|2|100|100"));
}

// The proposed split of a line whose shares do not round to it (70 % and 30 % of 12.125 at three decimals are
// 8.4875 and 3.6375): the last line takes what the roundings left, so the proposal covers the line and F2 takes
// it as it stands.
TEST_F(Dialogo, LaUltimaLineaPropuestaTomaLoQueDejanLosRedondeos) {
  Sesion().CantidadDecimalesSesion = 3;
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(Recibo({{QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("12.125")},
                                      {QStringLiteral("CL0001"), QStringLiteral("H"), QStringLiteral("12.125")}})));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("8.488"));  // the fixture's desktop writes a decimal point
    EXPECT_EQ(g.TextMatrix(2, 4), QStringLiteral("3.637"));
    Prueba::Pulsa(d, vbKeyF2);
    if (d.Visible()) Prueba::Pulsa(d, vbKeyEscape);
  });
  const QString script = cc.SCriptCCosto(true, QString());
  EXPECT_EQ(guion.Ejecutados(), 1);
  EXPECT_TRUE(op->Cajas().empty()) << Mensajes().join(u'\n').toStdString();
  ASSERT_TRUE(Ejecuta(script));
  EXPECT_EQ(Filas(QStringLiteral("SELECT CCOSTO, PORCENTAJE, IMPORTE FROM MV_ASIENTOSCCOSTO ORDER BY CCOSTO")),
            QStringLiteral("SUC1|70|8.488;SUC2|30|3.637"));
  Sesion().CantidadDecimalesSesion = 2;
}

TEST_F(Dialogo, PorcentajesEImportesTecleadosConElRechazoDeCadaCelda) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    // A percentage typed on line 1 derives its amount; Enter moves on to the amount.
    Prueba::ClickCelda(g, 1, 3);
    Teclea(d, QStringLiteral("60"));
    EXPECT_EQ(Linea(g, 1), QStringLiteral("1|SUC1|Sucursal Casa Central|60.00|60.00"));
    EXPECT_EQ(g.Col(), 4);
    // An amount above the line's is refused and the editor keeps it; a right one derives the percentage.
    Teclea(d, QStringLiteral("150"));
    EXPECT_TRUE(d.Abortar());
    EXPECT_TRUE(d.txtEdit2->Visible());
    Borra(d, 3);
    Teclea(d, QStringLiteral("60"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(d.lblRestoImporte->Caption(), QStringLiteral("90.00"));
    EXPECT_EQ(d.lblSaldoImporte->Caption(), QStringLiteral("10.00"));
    EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(255, 0, 0));
    // Line 2's centre: unknown, repeated, a heading, then a good one.
    Teclea(d, QStringLiteral("ZZZ"));
    Borra(d, 3);
    Teclea(d, QStringLiteral("SUC1"));
    Borra(d, 4);
    Teclea(d, QStringLiteral("SUC"));
    Borra(d, 3);
    Teclea(d, QStringLiteral("COB"));
    EXPECT_EQ(Linea(g, 2), QStringLiteral("2|COB|Cobranzas|30.00|30.00"));
    EXPECT_EQ(g.Col(), 3);
    Teclea(d, QStringLiteral("40"));
    // Enter on the grid opens the editor over the derived amount; the next one confirms it.
    Prueba::Pulsa(d, vbKeyReturn);
    EXPECT_TRUE(d.txtEdit2->Visible());
    EXPECT_EQ(d.txtEdit2->Text(), QStringLiteral("40.00"));
    Prueba::Pulsa(d, vbKeyReturn);
    EXPECT_EQ(Linea(g, 2), QStringLiteral("2|COB|Cobranzas|40.00|40.00"));
    EXPECT_EQ(d.lblRestoImporte->Caption(), QStringLiteral("100.00"));
    EXPECT_EQ(d.lblSaldoImporte->Caption(), QStringLiteral("0.00"));
    EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(0, 255, 0));
    // Enter on the last amount opened line 3, numbered by its row.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_FALSE(QImage(Prueba::Captura(d, QStringLiteral("frmconfirmaccosto_editada"))).isNull());
    Prueba::Pulsa(d, vbKeyF2);
  });
  const QString script = cc.SCriptCCosto(true, QString());
  ASSERT_EQ(guion.Ejecutados(), 1);
  const QString t = QStringLiteral("Aviso al operador...: ");
  EXPECT_EQ(Mensajes(), QStringList({t + QStringLiteral("El importe no puede ser mayor al importe total!!!"),
                                     t + QStringLiteral("El Centro de Costo ingresado es inexistente."),
                                     t + QStringLiteral("El Centro de Costo se repite en la línea 1"),
                                     t + QStringLiteral("El centro de Costos es Titulo, seleccione otro!")}));
  EXPECT_TRUE(script.contains(QLatin1String("'COB',40,40)\r\n")));
  EXPECT_TRUE(script.endsWith(QLatin1String("'SUC1',60,60)\r\n"))) << script.toStdString();
  ASSERT_TRUE(Ejecuta(script));
  EXPECT_EQ(Filas(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO")), QStringLiteral("100"));
}

TEST_F(Dialogo, UnaDistribucionQueNoCierraSeRechazaYEscCancela) {
  // Every figure of the box in the desktop's form: the expected percentage too, never "100.000" beside "80,00".
  for (const char* separador : {".", ","}) {
    SCOPED_TRACE(separador);
    FijaSeparadorDecimal(QString::fromLatin1(separador));
    op->Limpia();
    op->AceptaAvisos();
    ClsCCosto cc;
    ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
      auto& d = static_cast<FrmConfirmaCCosto&>(f);
      Prueba::ClickCelda(*d.FgCCosto, 1, 3);
      Teclea(d, QStringLiteral("50"));
      Prueba::Pulsa(d, vbKeyF2);
      EXPECT_TRUE(d.Visible());
      Prueba::Pulsa(d, vbKeyEscape);
    });
    EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(op->Cajas()[0].botones, vbCritical | vbOKOnly);
    EXPECT_EQ(op->Cajas()[0].texto,
              QStringLiteral("LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!\r\n\r\nValores esperados:\r\n"
                             "    Porcentaje = 100.00\r\n    Importe = 100.00\r\nValores resultantes:\r\n"
                             "    Porcentaje = 80.00\r\n    Importe = 80.00\r\n\r\n"
                             "Por favor corrija los datos y vuelva a intentarlo.")
                  .replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                           QStringLiteral("\\1") + QLatin1Char(*separador) + QStringLiteral("\\2")));
    EXPECT_EQ(ContadorSecuenciaCC(), 0);
  }
}

TEST_F(Dialogo, TresTerciosExactosDeMilSeAceptan) {
  // The cashier types the amounts of an exact money split; each percentage is its amount's share as the grid
  // writes it (33.33 three times). The totals under the grid say 1000 and 100 % in green, and F2 takes it.
  for (const char* separador : {".", ","}) {
    SCOPED_TRACE(separador);
    FijaSeparadorDecimal(QString::fromLatin1(separador));
    const auto mostrado = [&](const char* t) { return QString::fromLatin1(t).replace(u'.', QLatin1Char(*separador)); };
    op->Limpia();
    ClsCCosto cc;
    ASSERT_TRUE(cc.HayCuentasCC(Recibo({{QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("1000")},
                                        {QStringLiteral("CL0001"), QStringLiteral("H"), QStringLiteral("1000")}})));
    Prueba::GuionesModales guion;
    guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
      auto& d = static_cast<FrmConfirmaCCosto&>(f);
      MSFlexGrid& g = *d.FgCCosto;
      Prueba::ClickCelda(g, 1, 4);
      Teclea(d, QStringLiteral("333.33"));
      Prueba::ClickCelda(g, 2, 4);
      Teclea(d, QStringLiteral("333.33"));
      ASSERT_EQ(g.Rows(), 4);
      Prueba::ClickCelda(g, 3, 1);
      Teclea(d, QStringLiteral("COB"));
      Prueba::ClickCelda(g, 3, 4);
      Teclea(d, QStringLiteral("333.34"));
      for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.TextMatrix(r, 3), mostrado("33.33")) << r;
      // The totals under the grid are money, grouped as the desktop groups it.
      EXPECT_EQ(d.lblRestoImporte->Caption(),
                QLatin1Char(*separador) == u'.' ? QStringLiteral("1,000.00") : QStringLiteral("1.000,00"));
      EXPECT_EQ(d.lblRestoPorc->Caption(), mostrado("100.00"));
      EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(0, 255, 0));
      Prueba::Pulsa(d, vbKeyF2);
      EXPECT_FALSE(d.Visible());
      if (d.Visible()) Prueba::Pulsa(d, vbKeyEscape);
    });
    const QString script = cc.SCriptCCosto(true, QString());
    EXPECT_EQ(guion.Ejecutados(), 1);
    EXPECT_TRUE(op->Cajas().empty()) << Mensajes().join(u'\n').toStdString();
    EXPECT_EQ(script.count(QLatin1String("INSERT INTO MV_ASIENTOSCCOSTO")), 3) << script.toStdString();
    Sql(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
    ASSERT_TRUE(Ejecuta(script));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CCOSTO, PORCENTAJE, IMPORTE FROM MV_ASIENTOSCCOSTO ORDER BY CCOSTO")),
              QStringLiteral("COB|33.33|333.34;SUC1|33.33|333.33;SUC2|33.33|333.33"));
  }
}

TEST_F(Dialogo, CerrarLaVentanaCancelaTodoYLaLineaSiguienteNoSeMuestra) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(Recibo({{QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("100")},
                                      {QStringLiteral("4.1.01.001"), QStringLiteral("H"), QStringLiteral("100")}})));
  ASSERT_EQ(cc.Lineas().size(), 3);
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) { Prueba::CierraVentana(f); });
  EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
  EXPECT_EQ(guion.Ejecutados(), 1);
}

TEST_F(Dialogo, ElEditorSeValidaAlSalirYSuTextoLlegaALaCelda) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    Prueba::ClickCelda(g, 1, 3);
    Teclea(d, QStringLiteral("150"));  // refused on Enter: the editor stays over the cell
    EXPECT_TRUE(d.txtEdit2->Visible());
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("70.00"));
    // Leaving for the grid checks again (validate), then the grid's focus writes the text into the cell and
    // the current cell moves.
    Prueba::ClickCelda(g, 2, 1);
    EXPECT_FALSE(d.txtEdit2->Visible());
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("150"));
    EXPECT_EQ(g.Row(), 2);
    // A letter on the line-number column moves on without typing; Delete on line 2 removes it.
    Prueba::ClickCelda(g, 2, 0);
    Prueba::Escribe(d, QStringLiteral("x"));
    EXPECT_EQ(g.Col(), 1);
    EXPECT_FALSE(d.txtEdit2->Visible());
    Prueba::Pulsa(d, vbKeyDelete);
    EXPECT_EQ(g.Rows(), 2);
    Prueba::Pulsa(d, vbKeyEscape);
  });
  EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
  const QString m = QStringLiteral("El porcentaje debe ser un valor entre 0 y 100!!!");
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].texto, m);
  EXPECT_EQ(op->Cajas()[1].texto, m);
}

TEST_F(Dialogo, DeDondeSeCargaLaDistribucion) {
  Sql(QStringLiteral("UPDATE MA_CUENTASCCOSTO SET VARIABLEPORUD = 1 WHERE CODIGO = '4.1.01.001'"));
  Sql(
      QStringLiteral("INSERT INTO MA_CUENTASCCOSTO_UNEG (CODIGO, UNEGOCIO, CCOSTO, PORCENTAJE) VALUES "
                     "('4.1.01.001', '   1', 'COB', 100)"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET USACCOSTOS = 1 WHERE CODIGO = '1.1.01.002'"));
  const QString dado = QStringLiteral(
      "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],CCosto,Porcentaje,Importe) VALUES ('2026',5,"
      "'SUC2',25,25)\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],CCosto,Porcentaje,Importe) VALUES "
      "('2026',5,'COB',75,75)\r\n");
  struct Caso {
    const char* cuenta;
    const char* dist;
    QString actual;
    const char* unidad;
    bool resultado;
    bool hay;
    const char* lineas;
  } casos[] = {
      {"4.1.01.001", "", dado, "   1", true, true, "1|SUC2|25.00|50.00;2|COB|75.00|150.00"},
      {"4.1.01.001", "DESC", QString(), "   1", true, true, "1|SUC1|70.00|140.00;2|SUC2|30.00|60.00"},
      {"4.2.01.001", "", QString(), "   1", true, true, "1|SUC1|70.00|140.00;2|SUC2|30.00|60.00"},
      {"4.1.01.001", "", QString(), "   1", true, true, "1|COB|100.00|200.00"},
      {"4.1.01.001", "", QString(), "   2", true, true, "1|2|100.00|200.00"},
      {"1.1.01.002", "", QString(), "   1", true, false, ""},
      {"1.1.01.001", "", QString(), "   1", false, false, ""},
  };
  for (const Caso& c : casos) {
    UnidadNegocioSesion() = QString::fromLatin1(c.unidad);
    auto d = std::make_unique<FrmConfirmaCCosto>();
    QString cuenta = QString::fromLatin1(c.cuenta), dist = QString::fromLatin1(c.dist);
    Currency importe(200);
    EXPECT_EQ(d->CargarCcostos(cuenta, importe, dist, c.actual), c.resultado) << c.cuenta << " " << c.dist;
    EXPECT_EQ(d->gHayCCostos, c.hay) << c.cuenta;
    QStringList l;
    for (int r = 1; r < d->FgCCosto->Rows(); ++r)
      l << d->FgCCosto->TextMatrix(r, 0) + u'|' + d->FgCCosto->TextMatrix(r, 1) + u'|' + d->FgCCosto->TextMatrix(r, 3) +
               u'|' + d->FgCCosto->TextMatrix(r, 4);
    EXPECT_EQ(l.join(u';'), QString::fromLatin1(c.lineas)) << c.cuenta << " " << c.dist;
    d->Destruye();
  }
}

TEST_F(Dialogo, TotalesBajoLaGrillaYCuandoSePideConfirmacion) {
  auto d = std::make_unique<FrmConfirmaCCosto>();
  QString cuenta = QStringLiteral("4.1.01.001"), dist;
  Currency importe = Currency::DesdeCrudo(10005000);  // 1000.50
  ASSERT_TRUE(d->CargarCcostos(cuenta, importe, dist, QString()));
  // The line's amount and the totals under the grid read as the desktop writes money: grouped, with decimals.
  EXPECT_EQ(d->lblImporte->Caption(), QStringLiteral("1,000.50"));
  MSFlexGrid& g = *d->FgCCosto;
  g.SetRows(3);
  g.SetTextMatrix(1, 4, QStringLiteral("500.25"));
  g.SetTextMatrix(2, 4, QStringLiteral("500.25"));
  d->ObtenerRestoImporte();
  EXPECT_EQ(d->lblRestoImporte->Caption(), QStringLiteral("1,000.50"));
  EXPECT_EQ(d->lblSaldoImporte->Caption(), QStringLiteral("0.00"));
  EXPECT_EQ(d->lblRestoPorc->Caption(), QStringLiteral("100.00"));
  EXPECT_EQ(d->lblSaldoImporte->ForeColor(), RGB(0, 255, 0));
  // Asked without confirmation, a split must make exactly 100 %: 60.4 and 40.4 do not.
  Sql(QStringLiteral("UPDATE MA_CUENTASCCOSTO SET PIDECONFIRMACION = 1 WHERE CODIGO = '4.1.01.001'"));
  g.SetRows(1);
  g.SetRows(3);
  const QString filas[2][3] = {{QStringLiteral("SUC1"), QStringLiteral("60.40"), QStringLiteral("604.30")},
                               {QStringLiteral("SUC2"), QStringLiteral("40.40"), QStringLiteral("404.20")}};
  for (int r = 1; r <= 2; ++r) {
    g.SetTextMatrix(r, 1, filas[r - 1][0]);
    g.SetTextMatrix(r, 3, filas[r - 1][1]);
    g.SetTextMatrix(r, 4, filas[r - 1][2]);
  }
  EXPECT_TRUE(d->Pideconfirmacion());
  g.SetTextMatrix(2, 3, QStringLiteral("39.60"));
  g.SetTextMatrix(1, 4, QStringLiteral("604.30"));
  g.SetTextMatrix(2, 4, QStringLiteral("396.20"));
  EXPECT_FALSE(d->Pideconfirmacion());
  d->Destruye();
}

TEST_F(Dialogo, F5BuscaElCentroYLaFilaDeEntradaReescribeUnaLinea) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    Prueba::Escribe(f, QStringLiteral("cobranzas"));
    Prueba::Pulsa(f, vbKeyReturn);
  });
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    // F5 on the code column: the chosen centre goes through the code check and the editor moves on.
    Prueba::ClickCelda(g, 1, 1);
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_EQ(Linea(g, 1), QStringLiteral("1|COB|Cobranzas|70.00|70.00"));
    EXPECT_EQ(g.Col(), 3);
    // F5 on the percentage column does nothing.
    Prueba::ClickCelda(g, 1, 4);
    Prueba::Pulsa(d, vbKeyF5);
    // The search box lists the account's centres whose code or description holds the text; a quote or a
    // wildcard is searched for as typed.
    Prueba::Click(*d.txtCCosto);
    Prueba::Escribe(d, QStringLiteral("'%"));
    EXPECT_EQ(d.list->ListCount(), 0);
    Borra(d, 2);
    Prueba::Escribe(d, QStringLiteral("rosa"));
    ASSERT_EQ(d.list->ListCount(), 1);
    EXPECT_EQ(d.list->List(0), QStringLiteral("Sucursal Rosario") + QString(50, u' ') + QStringLiteral(" | SUC2"));
    // Down into the list, its item, Enter: the line is picked, its values come to the entry row.
    Prueba::Pulsa(d, vbKeyDown);
    EXPECT_TRUE(d.FocoEnLista());
    Prueba::Pulsa(d, vbKeyDown);
    EXPECT_EQ(d.txtCCosto->Text(), QStringLiteral("SUC2"));
    Prueba::Pulsa(d, vbKeyReturn);
    EXPECT_EQ(d.LineaElegida(), 2);
    EXPECT_EQ(d.txtPorcentaje->Text(), QStringLiteral("30.00"));
    EXPECT_EQ(d.ActiveControl(), &*d.txtPorcentaje);
    Teclea(d, QStringLiteral("40"));
    EXPECT_EQ(d.txtImporte->Text(), QStringLiteral("40.00"));
    Prueba::Pulsa(d, vbKeyReturn);
    EXPECT_EQ(Linea(g, 2), QStringLiteral("2|SUC2|Sucursal Rosario|40.00|40.00"));
    EXPECT_TRUE(d.txtCCosto->Text().isEmpty());
    EXPECT_EQ(d.lblRestoImporte->Caption(), QStringLiteral("110.00"));
    EXPECT_EQ(d.lblSaldoImporte->Caption(), QStringLiteral("-10.00"));
    Prueba::Pulsa(d, vbKeyEscape);
  });
  EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
  EXPECT_EQ(guion.Ejecutados(), 2);
  EXPECT_TRUE(op->Cajas().empty()) << Mensajes().join(u'\n').toStdString();
}

TEST_F(Dialogo, UnaDistribucionCompletaCubreElImporteYSumaCien) {
  // The amounts add up to the line exactly at the configured decimals: no part of the line left out or assigned
  // twice, not even a cent per line. The percentages make 100 within what writing each at those decimals can
  // move them (less than half a unit per line: 99.99 over three lines, never over two).
  struct Caso {
    const char* importe;
    std::vector<std::pair<const char*, const char*>> lineas;  // percentage, amount
    bool completa;
    const char* decimales = "2";
  } casos[] = {
      {"1000", {{"33.33", "333.33"}, {"33.33", "333.33"}, {"33.34", "333.34"}}, true},
      {"1000", {{"33.33", "333.33"}, {"33.33", "333.33"}, {"33.33", "333.34"}}, true},
      {"1000", {{"33.34", "333.33"}, {"33.33", "333.33"}, {"33.34", "333.34"}}, true},
      {"1000", {{"33.32", "333.33"}, {"33.33", "333.33"}, {"33.33", "333.34"}}, false},
      {"1000", {{"33.33", "333.33"}, {"33.33", "333.33"}, {"33.33", "333.33"}}, false},
      {"1000", {{"50.00", "500.00"}, {"50.00", "500.01"}}, false},
      {"1000", {{"50.00", "500.00"}, {"50.01", "500.00"}}, false},
      {"1000", {{"50.00", "500.00"}, {"50.00", "499.50"}}, false},
      {"1", {{"60.00", "0.60"}, {"80.00", "0.80"}}, false},
      {"100", {{"100.00", "100.00"}}, true},
      {"100", {}, false},
      {"0", {}, true},
      {"100", {{"60", "60"}, {"41", "41"}}, false, "0"},
      {"100", {{"60", "60"}, {"40", "40"}}, true, "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.importe) + " " + std::to_string(c.lineas.size()) + " " + c.decimales);
    Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CantidadDecimales'")
            .arg(QLatin1String(c.decimales)));
    RefrescaCfg();
    auto d = std::make_unique<FrmConfirmaCCosto>();
    d->Load();
    d->lblImporte->SetCaption(QString::fromLatin1(c.importe));
    MSFlexGrid& g = *d->FgCCosto;
    for (const auto& [porc, importe] : c.lineas) {
      g.SetRows(g.Rows() + 1);
      g.SetTextMatrix(g.Rows() - 1, 3, QString::fromLatin1(porc));
      g.SetTextMatrix(g.Rows() - 1, 4, QString::fromLatin1(importe));
    }
    Currency p, i;
    EXPECT_EQ(d->Validato(p, i), c.completa) << c.importe << " " << c.lineas.size();
    d->Destruye();
  }
}

TEST_F(Dialogo, LosTotalesBajoLaGrillaSiguenCadaEdicion) {
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    const auto totales = [&] { return d.lblRestoImporte->Caption() + u'|' + d.lblSaldoImporte->Caption(); };
    const auto esperado = [](int asignado) {
      return FmtMonedaCur(Currency(asignado), -1) + u'|' + FmtMonedaCur(Currency(100 - asignado), -1);
    };
    // The proposed 70 + 30; line 1's amount changed to 50: the totals count the 50 at once.
    Prueba::ClickCelda(g, 1, 4);
    Teclea(d, QStringLiteral("50"));
    EXPECT_EQ(totales(), esperado(80));
    EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(255, 0, 0));
    // Line 2's percentage to 50: its derived amount counts at once too, and the split now closes.
    Prueba::ClickCelda(g, 2, 3);
    Teclea(d, QStringLiteral("50"));
    EXPECT_EQ(totales(), esperado(100));
    EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(0, 255, 0));
    Prueba::ClickCelda(g, 1, 3);
    Teclea(d, QStringLiteral("45"));
    EXPECT_EQ(totales(), esperado(95));
    EXPECT_EQ(d.lblRestoImporte->ForeColor(), RGB(255, 0, 0));
    Prueba::Pulsa(d, vbKeyEscape);
  });
  EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
  EXPECT_EQ(guion.Ejecutados(), 1);
}

TEST_F(Dialogo, ElElectorDeDistribucionesYElParametroDeInicio) {
  ParametroAdicionalSesion() = QStringLiteral("abc");
  auto d = std::make_unique<FrmConfirmaCCosto>();
  QString cuenta = QStringLiteral("4.1.01.001"), dist;
  Currency importe(200);
  ASSERT_TRUE(d->CargarCcostos(cuenta, importe, dist, QString()));
  // The dialog reads the start parameter in upper case without changing it for the rest of the program.
  EXPECT_EQ(d->ParametroAdicional(), QStringLiteral("ABC"));
  EXPECT_EQ(ParametroAdicionalSesion(), QStringLiteral("abc"));
  ComboBox& c = *d->cboTablasDist;
  ASSERT_EQ(c.ListCount(), 2);
  c.SetListIndex(1);
  MSFlexGrid& g = *d->FgCCosto;
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(1, 1) + u'|' + g.TextMatrix(1, 3) + u'|' + g.TextMatrix(1, 4),
            QStringLiteral("SUC1|70|140.00"));
  c.SetListIndex(0);
  EXPECT_EQ(g.Rows(), 1);
  d->Destruye();
}

TEST_F(Dialogo, ConComaDecimalElPuntoTecleadoEsLaComa) {
  FijaSeparadorDecimal(QStringLiteral(","));
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("70,00"));
    Prueba::ClickCelda(g, 1, 3);
    Prueba::Escribe(d, QStringLiteral("62.5.5"));  // the second decimal mark is dropped
    EXPECT_EQ(d.txtEdit2->Text(), QStringLiteral("62,55"));
    Prueba::Pulsa(d, vbKeyReturn);
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("62,55"));
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("62,55"));
    Prueba::Pulsa(d, vbKeyEscape);
  });
  EXPECT_EQ(cc.SCriptCCosto(true, QString()), QStringLiteral("CANCELADO"));
}

// On a decimal-comma desktop a stored percentage keeps its value: a statement of an earlier split writes it with a
// point, a distribution table gives it as a number, and 33.333 never becomes 33333.
TEST_F(Dialogo, ConComaDecimalLosPorcentajesGuardadosConservanSuValor) {
  FijaSeparadorDecimal(QStringLiteral(","));
  const auto lineas = [](MSFlexGrid& g) {
    QStringList l;
    for (int r = 1; r < g.Rows(); ++r) l << g.TextMatrix(r, 1) + u'|' + g.TextMatrix(r, 3) + u'|' + g.TextMatrix(r, 4);
    return l.join(u';');
  };
  QString cuenta = QStringLiteral("4.1.01.001"), dist;
  Currency importe(200);
  {
    auto d = std::make_unique<FrmConfirmaCCosto>();
    const QString dado = QStringLiteral(
        "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],CCosto,Porcentaje,Importe) VALUES ('2026',5,"
        "'SUC2',33.333,66.666)\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],CCosto,Porcentaje,Importe) "
        "VALUES ('2026',5,'COB',66.667,133.334)\r\n");
    ASSERT_TRUE(d->CargarCcostos(cuenta, importe, dist, dado));
    EXPECT_EQ(lineas(*d->FgCCosto), QStringLiteral("SUC2|33,33|66,67;COB|66,67|133,33"));
    d->Destruye();
  }
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 33.333 WHERE CCOSTO = 'SUC1'"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 66.667 WHERE CCOSTO = 'SUC2'"));
  auto d = std::make_unique<FrmConfirmaCCosto>();
  ASSERT_TRUE(d->CargarCcostos(cuenta, importe, dist, QString()));
  d->cboTablasDist->SetListIndex(1);
  EXPECT_EQ(lineas(*d->FgCCosto), QStringLiteral("SUC1|33,333|66,67;SUC2|66,667|133,33"));
  d->Destruye();
}

TEST_F(Dialogo, UnaLineaSinDistribucionNoAgregaNadaEntreLasOtras) {
  // Three lines: the discount (asked), an empty distribution code without split rows, and sales, whose own
  // complete split needs no confirmation.
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET CC_DIST = '' WHERE CODIGO = '4.3.01.001'"));
  Sql(QStringLiteral("UPDATE MA_CUENTASCCOSTO SET PIDECONFIRMACION = 1 WHERE CODIGO = '4.1.01.001'"));
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(Recibo({{QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("100")},
                                      {QStringLiteral("4.3.01.001"), QStringLiteral("H"), QStringLiteral("40")},
                                      {QStringLiteral("4.1.01.001"), QStringLiteral("H"), QStringLiteral("60")}})));
  ASSERT_EQ(cc.Lineas().size(), 4);
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) { Prueba::Pulsa(f, vbKeyF2); });
  const QString script = cc.SCriptCCosto(false, QString());
  EXPECT_EQ(guion.Ejecutados(), 1);
  const QStringList partes = script.split(QStringLiteral("\r\n"));
  // CR LF, the discount's two statements, CR LF, the sales line's statement.
  ASSERT_EQ(partes.size(), 6) << script.toStdString();
  EXPECT_TRUE(partes[0].isEmpty());
  EXPECT_TRUE(partes[1].contains(QLatin1String("'4.2.01.001',1,'SUC2'")));
  EXPECT_TRUE(partes[2].contains(QLatin1String("'4.2.01.001',1,'SUC1'")));
  EXPECT_TRUE(partes[3].isEmpty());
  EXPECT_TRUE(partes[4].contains(QLatin1String("'4.1.01.001',3,'2',100,60)")));
  EXPECT_TRUE(partes[5].isEmpty());
  EXPECT_EQ(ContadorSecuenciaCC(), 0);
  ASSERT_TRUE(Ejecuta(script));
  EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO")), QStringLiteral("3|160"));
}

// The split of the receipt's discount at the desktop's font (the program's default size and a large one), as the
// cashier meets it: every control inside the window, every caption, total and button whole, the title whole.
class DialogoALaLetra : public Dialogo, public ::testing::WithParamInterface<const char*> {
protected:
  // The desktop's settings file in the case's own folder, never the user's.
  void SetUp() override {
    qputenv("PERCIBOS_CONFIG_DIR", (qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath())).toUtf8());
    Dialogo::SetUp();
  }
  void TearDown() override {
    Dialogo::TearDown();
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }
};

TEST_P(DialogoALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  const QString seccion =
      KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QLatin1Char('_') + DBPrincipal().gDBName.toUpper();
  ASSERT_TRUE(::Ini::Escribe(KolmVek2::ArchivoIni::Ruta(QStringLiteral("hd627mw.ini")),
                             seccion + QStringLiteral("FontSize"), QStringLiteral("FontSize"), letra));
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(ReciboConDescuento()));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    DoEvents();
    EXPECT_EQ(d.CmdAceptar->Font().Size, letra.toDouble());
    ASSERT_EQ(d.FgCCosto->Rows(), 3);
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(d), QStringList());
    // Every heading and cell of the split whole in its column.
    MSFlexGrid& g = *d.FgCCosto;
    const QFontMetrics fm(g.Widget()->font());
    QStringList cortadas;
    for (int r = 0; r < g.Rows(); ++r) {
      EXPECT_GE(TwipsAPixeles(g.RowHeight(r)), fm.height() + 2) << "fila " << r;
      for (int c = 0; c < g.Cols(); ++c)
        if (fm.horizontalAdvance(g.TextMatrix(r, c)) + 6 > TwipsAPixeles(g.ColWidth(c))) cortadas << g.TextMatrix(r, c);
    }
    EXPECT_EQ(cortadas, QStringList());
    EXPECT_FALSE(QImage(Prueba::Captura(d, QStringLiteral("frmconfirmaccosto_letra_") + letra)).isNull());
    Prueba::Pulsa(d, vbKeyF2);
  });
  cc.SCriptCCosto(true, QString());
  EXPECT_EQ(guion.Ejecutados(), 1);
}

INSTANTIATE_TEST_SUITE_P(Letras, DialogoALaLetra, ::testing::Values("9", "11"));

}  // namespace
