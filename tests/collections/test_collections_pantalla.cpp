// The collections screen started for real on the demo company: session start through the start-parameter
// text, the command-line tags, the point-of-sale server (absent, present, unreachable), the receipt reset,
// the business-unit chooser, the toolbar and its commands, the layout rule, and a picture of the screen.
#include "collections/frmmvpercibos.h"
#include "pantalla_test.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/forms/captura.h"
#include "platform/ini/ini.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/menuexes.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"
#include "support/montos_test.h"

#include <QDate>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kNoDisponible = TextoFuncionNoDisponible;

QString Hoy() { return FechaServidor().date().toString(QStringLiteral("dd/MM/yyyy")); }

TEST_F(Pantalla, ArrancaEnLaEmpresaDeDemostracion) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(Sesion().Abierta);
  EXPECT_FALSE(terminado);
  EXPECT_EQ(p.Caption(), QStringLiteral("Percibos"));
  EXPECT_TRUE(op->Cajas().empty());

  // Status bar.
  StatusBar& sb = *p.sbStatusBar;
  EXPECT_EQ(sb.Panels(QStringLiteral("USUARIO")).Text, QStringLiteral("CAJERO"));
  EXPECT_TRUE(sb.Panels(QStringLiteral("CAJA")).Text.contains(QLatin1Char('1')));
  EXPECT_TRUE(sb.Panels(QStringLiteral("BASEDEDATOS")).Text.contains(QStringLiteral("empresa"), Qt::CaseInsensitive));
  EXPECT_FALSE(sb.Panels(QStringLiteral("VERSION")).Text.isEmpty());
  EXPECT_EQ(p.StatB->PanelsCount(), 1);

  // Toolbar: items, order, captions, tooltips, marks.
  UtilVek& b = *p.UtilVek1;
  const QStringList esperados{"NUEVO",         "CONSULTAR", "Planilla", "Comprobante", "CuentaCorriente", "Conteo",
                              "UNIDADNEGOCIO", "CANCELAR",  "GRABAR",   "CERRAR",      "IMPRESORA",       "COMPARTIR"};
  ASSERT_EQ(b.ItemCount(), esperados.size());
  for (int i = 0; i < b.ItemCount(); ++i) {
    EXPECT_EQ(b.Item(i).Tag, esperados[i]);
    EXPECT_TRUE(b.Item(i).IsVisible) << i;
    EXPECT_TRUE(b.Item(i).UsesPng) << b.Item(i).Tag.toStdString() << ": sin icono";
  }
  const BarItem& cc = b.Item(b.FindItem(QStringLiteral("CuentaCorriente")));
  EXPECT_EQ(cc.Caption, QStringLiteral("Cta.Cte"));
  EXPECT_EQ(cc.ToolTip, QStringLiteral("Ver Cta.Cte"));
  EXPECT_EQ(b.Item(b.FindItem(QStringLiteral("CANCELAR"))).ToolTip, QStringLiteral("Cancelar edicion en curso"));
  EXPECT_EQ(b.Item(b.FindItem(QStringLiteral("IMPRESORA"))).ToolTip, QStringLiteral("Imprimir"));
  EXPECT_TRUE(b.ItemAttention(QStringLiteral("PLANILLA")));
  EXPECT_TRUE(b.ItemCheckable(QStringLiteral("IMPRESORA")));
  EXPECT_TRUE(b.ItemCheckable(QStringLiteral("COMPARTIR")));
  EXPECT_FALSE(b.ItemCheckable(QStringLiteral("GRABAR")));
  EXPECT_EQ(b.GroupBreakAfterTag(), QStringLiteral("CERRAR"));
  EXPECT_EQ(b.GroupGap(), 300);
  EXPECT_EQ(b.TopOffset(), 70);
  EXPECT_EQ(b.ItemHeight(), 600);
  EXPECT_EQ(b.IconPx(), 42);

  // The closed receipt: only the customer field open; new and close usable, save and cancel not.
  EXPECT_TRUE(p.txtfields(0).Enabled());
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(p.txtfields(i).Enabled()) << i;
  EXPECT_TRUE(b.NuevoEnabled());
  EXPECT_TRUE(b.CerrarEnabled());
  EXPECT_FALSE(b.GrabarEnabled());
  EXPECT_FALSE(b.CancelarEnabled());
  EXPECT_FALSE(b.BorrarEnabled());
  EXPECT_EQ(p.Campo(QStringLiteral("FECHA")).Text(), Hoy());
  EXPECT_EQ(p.Campo(QStringLiteral("FechaSubdiario")).Text(), Hoy());
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), Cfg(QStringLiteral("TituloClientes")).trimmed());
  for (TextBox* t : {&*p.TxtTot_Cobrado, &*p.TxtTot_Creditos, &*p.TxtTot_Debitos, &*p.TxtTot_Descuentos})
    EXPECT_EQ(t->Text(), Prueba::Mostrado("0.00")) << t->Name().toStdString();
  EXPECT_EQ(p.ChkMarcar->Value(), vbChecked);  // the demo applies automatically
  EXPECT_EQ(p.SSTab1->Tab(), 0);

  // The state the load set.
  EXPECT_EQ(p.Estado.TC, QStringLiteral("CB"));
  EXPECT_EQ(p.Estado.TablaActiva, QStringLiteral("MV_ASIENTOS"));
  EXPECT_EQ(p.Estado.FechaOperativa, Hoy());
  EXPECT_EQ(p.Estado.UnidadNegocio, QStringLiteral("   1"));
  EXPECT_EQ(p.Estado.VendedorUsuario, QStringLiteral("   1"));
  EXPECT_TRUE(p.Estado.RecordsetPrincipal->State());
  EXPECT_TRUE(p.Estado.ListaMediosDePago.contains(QStringLiteral(" , EF"))) << p.Estado.ListaMediosDePago.toStdString();
  EXPECT_EQ(p.LBLUNEG->Caption(), QStringLiteral("   1"));

  // The chooser at start-up: the user's own unit only, no cash box, nothing shown; no button for a cashier.
  ASSERT_EQ(p.cboUnegocio->ListCount(), 1);
  EXPECT_EQ(p.cboUnegocio->List(0), QStringLiteral("   1 Casa Central"));
  EXPECT_EQ(p.cboCaja->ListCount(), 0);
  EXPECT_FALSE(p.FrmChange->Visible());
  EXPECT_FALSE(p.cmdChange->Visible());
  EXPECT_FALSE(p.chkProforma->Visible());  // the demo allows no proformas
  EXPECT_FALSE(p.FrmPedido->Visible());

  // The grids empty and ready, with their captions.
  EXPECT_EQ(p.MSFlexGrid1->Cols(), 8);
  EXPECT_EQ(p.MSFlexGrid1->Rows(), 2);
  EXPECT_EQ(p.MSFlexGrid1->TextMatrix(0, 5), QStringLiteral("a Cobrar"));
  EXPECT_EQ(p.MSFlexGrid2->Cols(), 18);
  EXPECT_EQ(p.MSFlexGrid2->TextMatrix(0, 12), QStringLiteral("Autorizacion/Bco.Destino"));
  EXPECT_EQ(p.MSFlexGrid2->ColWidth(9), 0);
  EXPECT_GT(p.MSFlexGrid2->ColWidth(7), p.MSFlexGrid2->ColWidth(4));
  EXPECT_EQ(p.LblPendientes->Caption(), QStringLiteral("Débitos Pendientes : ") + Prueba::Mostrado("0.00"));

  // A picture of the screen as the operator sees it.
  const QString png = Prueba::Captura(p, QStringLiteral("frmmvpercibos"));
  QImage img(png);
  ASSERT_FALSE(img.isNull()) << png.toStdString();
  EXPECT_GT(img.width(), 600);
  EXPECT_GT(ProporcionNoUniforme(img), 0.2);
}

// What the cashier reads must be whole: every caption of a label, check box and tab fits the place the
// screen gives it, every grid heading fits its column, and the status bar names no folder.
TEST_F(Pantalla, LosTextosSeLeenEnteros) {
  FrmMvPercibos& p = Arranca();
  const auto sinAcelerador = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed(); };
  int revisados = 0;
  for (Control* c : p.Controls()) {
    QWidget* w = c->Widget();
    if (!w) continue;
    QString texto;
    int sobra = 0;
    if (auto* l = dynamic_cast<Label*>(c))
      texto = l->Caption();
    else if (auto* k = dynamic_cast<CheckBox*>(c)) {
      texto = k->Caption();
      sobra = 20;  // the box and its gap
    } else
      continue;
    texto = sinAcelerador(texto);
    if (texto.isEmpty()) continue;
    SCOPED_TRACE(c->Name().toStdString() + ": " + texto.toStdString());
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(texto) + sobra, w->width());
    ++revisados;
  }
  EXPECT_GT(revisados, 15);

  // The receipt's point of sale, number and letter boxes show their longest texts whole.
  for (const auto& [campo, texto] : {std::pair{"SUCURSAL", "0000"}, {"NUMERO", "00000000"}, {"LETRA", "X"}}) {
    QWidget* w = p.Campo(QString::fromLatin1(campo)).Widget();
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(campo);
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromLatin1(texto)) + 8, w->width());
  }

  auto* barra = p.SSTab1->Widget()->findChild<QTabBar*>();
  ASSERT_NE(barra, nullptr);
  for (int i = 0; i < barra->count(); ++i) {
    SCOPED_TRACE(barra->tabText(i).toStdString());
    EXPECT_LE(barra->tabRect(i).bottom(), barra->height() - 1);
    EXPECT_GE(barra->tabRect(i).height(), QFontMetrics(barra->font()).height());
  }

  for (MSFlexGrid* g : {p.MSFlexGrid1.get(), p.MSFlexGrid2.get()})
    for (int c = 0; c < g->Cols(); ++c) {
      const QString titulo = g->TextMatrix(0, c);
      if (titulo.isEmpty() || g->ColWidth(c) == 0) continue;
      SCOPED_TRACE(titulo.toStdString());
      EXPECT_GT(g->ColWidth(c), p.TextWidth(titulo));
    }

  const QString servidor = p.sbStatusBar->Panels(QStringLiteral("SERVER")).Text;
  EXPECT_EQ(servidor, QStringLiteral("Local"));

  // The payment-means side, pictured for a look as the operator sees it.
  p.SSTab1->SetTab(1);
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("frmmvpercibos_medios"))).isNull());
}

struct CasoLinea {
  const char* nombre;
  QStringList tags;
  bool proforma;
  QString viaje;
  QString fecha;  // empty: the server date
  bool errorViaje = false;
};

TEST_F(Pantalla, EtiquetasDeLaLineaDeComandos) {
  const CasoLinea casos[] = {
      {"sin etiquetas", {}, false, "", ""},
      {"proforma", {"@CBFP"}, true, "", ""},
      {"fecha operativa", {"@FHOPERATIVA=05/03/2024"}, false, "", "05/03/2024"},
      {"fecha que no es fecha", {"@FHOPERATIVA=xx/yy/zzzz"}, false, "", ""},
      {"viaje", {"@VIAJE=000100001234A|"}, false, "000100001234A", ""},
      {"viaje sin cierre", {"@VIAJE=000100001234A"}, false, "", "", true},
      {"proforma fuera del parametro adicional", {"@ParametroAdicional=a/b|", "@CBFP"}, false, "", ""},
      {"proforma dentro del parametro adicional", {"@ParametroAdicional=x/@CBFP|"}, true, "", ""},
      // The start parameters name a folder (a "/"): only the additional parameter's own value counts.
      {"proforma con el parametro adicional vacio", {"@ParametroAdicional=;kolm@", "@CBFP"}, true, "", ""},
      {"proforma con el parametro adicional sin barra", {"@ParametroAdicional=1|", "@CBFP"}, true, "", ""},
      {"etiquetas en minusculas", {"@cbfp", "@fhoperativa=31/12/2025"}, true, "", "31/12/2025"},
  };
  PermiteProformas();
  for (const CasoLinea& c : casos) {
    SCOPED_TRACE(c.nombre);
    tags = c.tags;
    if (c.errorViaje) op->Responde(vbIgnore);
    FrmMvPercibos& p = Arranca();
    EXPECT_EQ(p.Estado.EsProforma, c.proforma);
    EXPECT_EQ(p.chkProforma->Value(), c.proforma ? vbChecked : vbUnchecked);
    EXPECT_EQ(p.Estado.Viaje, c.viaje);
    EXPECT_EQ(p.Estado.FechaOperativa, c.fecha.isEmpty() ? Hoy() : c.fecha);
    EXPECT_EQ(p.Campo(QStringLiteral("FECHA")).Text(), p.Estado.FechaOperativa);
    if (c.errorViaje) {
      ASSERT_EQ(op->Cajas().size(), 1u);
      EXPECT_TRUE(op->Cajas()[0].titulo.contains(QStringLiteral("Form_Load"))) << op->Cajas()[0].titulo.toStdString();
    } else {
      EXPECT_TRUE(op->Cajas().empty());
    }
    op->Limpia();
    f->Destruye();
    f.reset();
    DBPrincipal().Cierra();
  }
}

TEST_F(Pantalla, ProformaSinElDerechoDelUsuario) {
  // "@CBFP" asks for proformas, but a user without the right issues plain receipts.
  tags = {QStringLiteral("@CBFP")};
  FrmMvPercibos& p = Arranca();
  EXPECT_FALSE(p.Estado.EsProforma);
  EXPECT_FALSE(p.chkProforma->Visible());
  EXPECT_EQ(p.chkProforma->Value(), vbUnchecked);
}

TEST_F(Pantalla, ClienteDeLaLineaDeComandos) {
  tags = {QStringLiteral("@CLIENTE=CL0003|;")};
  op->Responde(vbOK);  // the customer's notice
  FrmMvPercibos& p = Arranca();
  EXPECT_EQ(p.Estado.ClienteInicial, QStringLiteral("CL0003"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Pérez, Juan Carlos"));
  EXPECT_EQ(p.txtfields(0).Text(), QStringLiteral("CL0003"));
  // Cancelling that customer's receipt ends the program.
  op->Responde(vbYes);
  p.UtilVek1_click(QStringLiteral("CANCELAR"));
  EXPECT_EQ(finPrograma, 1);
}

TEST_F(Pantalla, SinServidorCentral) {
  FrmMvPercibos& p = Arranca();
  EXPECT_FALSE(ModoTPV());
  EXPECT_EQ(p.LblMsj->Caption(), QString());
  EXPECT_FALSE(DBCentralTPV().gOpenFlag);
}

TEST_F(Pantalla, ServidorCentralPresente) {
  // A second database stands for the central server; its point-of-sale row is marked connected. Its folder is
  // named relative to the case's working folder: the server's name must fit V_TA_TPV.SERVER.
  QDir(QStringLiteral("central")).removeRecursively();
  QDir().mkpath(QStringLiteral("central"));
  QString msg;
  ASSERT_TRUE(CreaBaseEmbebida(QStringLiteral("central/central.db"), false, &msg)) << msg.toStdString();
  const QString servidor = QStringLiteral("sqlite:central");
  {
    DB_Dll& c = DBCentralTPV();
    c.gServidor = servidor;
    c.gDBName = QStringLiteral("central");
    ASSERT_TRUE(c.OpenServerADODB(false, 3, QString(), false, false));
    ASSERT_TRUE(
        c.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, CONECTADO) VALUES "
                                            "('0001', 'Local', '") +
                             servidor +
                             QStringLiteral("', 0), "
                                            "('0002', 'Otro', 'otro', 0)")));
    c.Cierra();
  }
  Ajuste(QStringLiteral("TPV_SERVER"), servidor);
  Ajuste(QStringLiteral("TPV_DBNAME"), QStringLiteral("central"));
  Ajuste(QStringLiteral("TPV_PORINTERNET"), QStringLiteral("NO"));
  FrmMvPercibos& p = Arranca();
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_TRUE(ModoTPV());
  ASSERT_TRUE(DBCentralTPV().gOpenFlag);
  EXPECT_EQ(p.LblMsj->Caption(), QStringLiteral("Servidor: ") + servidor + QStringLiteral(" Db: central"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '0001'"), DBCentralTPV()),
            QStringLiteral("Verdadero"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '0002'"), DBCentralTPV()),
            QStringLiteral("Falso"));
  // The main database is not the central one.
  EXPECT_NE(DBCentralTPV().ArchivoEmbebido(), DBPrincipal().ArchivoEmbebido());
}

TEST_F(Pantalla, ServidorCentralInalcanzable) {
  const QString servidor = QStringLiteral("sqlite:") + carpeta + QStringLiteral("/no-existe");
  Ajuste(QStringLiteral("TPV_SERVER"), servidor);
  Ajuste(QStringLiteral("TPV_DBNAME"), QStringLiteral(" central "));
  Ajuste(QStringLiteral("TPV_PORINTERNET"), QStringLiteral("NO"));
  op->Responde(vbOK);
  FrmMvPercibos& p = Arranca();
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local."));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador!"));
  EXPECT_TRUE(ModoTPV());
  EXPECT_FALSE(DBCentralTPV().gOpenFlag);
  EXPECT_EQ(p.LblMsj->Caption(), QStringLiteral("NO CONECTADO Srv: ") + servidor + QStringLiteral(" db: central"));
  // Everything else works on the main database.
  EXPECT_TRUE(DBPrincipal().gOpenFlag);
  EXPECT_TRUE(p.txtfields(0).Enabled());
}

TEST_F(Pantalla, ServidorCentralPorInternetNoSeConectaAlArrancar) {
  for (const QString& porInternet : {QStringLiteral("SI"), QString()}) {
    SCOPED_TRACE(porInternet.toStdString());
    Ajuste(QStringLiteral("TPV_SERVER"), QStringLiteral("centralsrv"));
    Ajuste(QStringLiteral("TPV_DBNAME"), QStringLiteral("casa"));
    if (porInternet.isEmpty())
      Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_PORINTERNET'"));
    else
      Ajuste(QStringLiteral("TPV_PORINTERNET"), porInternet);
    FrmMvPercibos& p = Arranca();
    EXPECT_TRUE(op->Cajas().empty());
    EXPECT_FALSE(DBCentralTPV().gOpenFlag);
    EXPECT_EQ(p.LblMsj->Caption(), QStringLiteral("NO CONECTADO Srv: centralsrv db: casa"));
    f->Destruye();
    f.reset();
    DBPrincipal().Cierra();
    RefrescaCfg();
  }
}

TEST_F(Pantalla, PuntoDeVentaPreguntadoUnaVez) {
  Ajuste(QStringLiteral("TPV_SERVER"), QStringLiteral("centralsrv"));
  Ajuste(QStringLiteral("TPV_SUCURSAL"), QString());
  op->Escribe(QStringLiteral("7"));
  Arranca();
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Ingrese el Punto de Venta: "));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Configuración de Punto de Venta"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")),
            QStringLiteral("0007"));
  f->Destruye();
  f.reset();
  DBPrincipal().Cierra();
  RefrescaCfg();
  // The next start asks nothing.
  op->Limpia();
  Arranca();
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Pantalla, PuntoDeVentaQueNoEsNumeroNoSeGuarda) {
  Ajuste(QStringLiteral("TPV_SERVER"), QStringLiteral("centralsrv"));
  Ajuste(QStringLiteral("TPV_SUCURSAL"), QString());
  op->Escribe(QStringLiteral("7'; DROP TABLE TA_USUARIOS; --")).Responde(vbOK);
  Arranca();
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("El punto de venta debe ser un número de hasta 4 cifras."));
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")), QString());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS")), QStringLiteral("2"));
}

TEST_F(Pantalla, ReinicioDelRecibo) {
  Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ValorTopeRG1547'"));
  Ajuste(QStringLiteral("TituloClientes"), QStringLiteral("  1.1.3.  "));
  Ajuste(QStringLiteral("NoMostrarDescuentosEnPercibos"), QStringLiteral("SI"));
  Ajuste(QStringLiteral("PerciboAplicacionAuto"), QStringLiteral("NO"));
  EscribeIni(QStringLiteral("Impresión"), QStringLiteral("1"));
  FrmMvPercibos& p = Arranca();
  TextBox& cliente = p.Campo(QStringLiteral("CABCUENTA"));
  EXPECT_EQ(cliente.Text(), QStringLiteral("1.1.3."));
  EXPECT_EQ(cliente.SelStart(), 6);
  EXPECT_FALSE(p.TxtTot_Descuentos->Visible());
  EXPECT_FALSE(p.lblTitulo(5).Visible());
  EXPECT_TRUE(p.UtilVek1->ImpresoraChecked());
  EXPECT_FALSE(p.UtilVek1->CompartirChecked());  // no key: off
  EXPECT_EQ(p.Estado.TopeRG1547, Currency());    // setting missing

  // "Marcar" keeps what it had when the setting is not "SI".
  p.ChkMarcar->SetValue(vbUnchecked);
  p.Inicializa();
  EXPECT_EQ(p.ChkMarcar->Value(), vbUnchecked);

  // A fixed date survives the reset; without the tick both dates return to the operating date.
  p.Campo(QStringLiteral("FECHA")).SetText(QStringLiteral("31/01/2024"));
  p.chkFijarFecha->SetValue(vbChecked);
  p.Inicializa();
  EXPECT_EQ(p.Campo(QStringLiteral("FECHA")).Text(), QStringLiteral("31/01/2024"));
  EXPECT_EQ(p.Campo(QStringLiteral("FechaSubdiario")).Text(), QStringLiteral("31/01/2024"));
  p.chkFijarFecha->SetValue(vbUnchecked);
  p.Inicializa();
  EXPECT_EQ(p.Campo(QStringLiteral("FECHA")).Text(), Hoy());
  // A fixed text that is no date does not stick either.
  p.Campo(QStringLiteral("FECHA")).SetText(QStringLiteral("31/02/2024"));
  p.chkFijarFecha->SetValue(vbChecked);
  p.Inicializa();
  EXPECT_EQ(p.Campo(QStringLiteral("FECHA")).Text(), Hoy());

  // Opening the receipt and closing it again.
  p.DetalleOn(true);
  EXPECT_TRUE(p.txtfields(3).Enabled());
  EXPECT_TRUE(p.UtilVek1->GrabarEnabled());
  EXPECT_TRUE(p.UtilVek1->CancelarEnabled());
  EXPECT_FALSE(p.UtilVek1->NuevoEnabled());
  EXPECT_FALSE(p.UtilVek1->CerrarEnabled());
  p.Inicializa();
  EXPECT_FALSE(p.txtfields(3).Enabled());
  EXPECT_FALSE(p.UtilVek1->GrabarEnabled());
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Pantalla, CambioDeProforma) {
  PermiteProformas();
  ServiciosPantallaPercibos().ValidacionCliente = [](FrmMvPercibos&) {};  // the switch alone, no customer loading
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.chkProforma->Visible());
  // No customer yet: no question.
  p.chkProforma->SetValue(vbChecked);
  EXPECT_TRUE(p.Estado.EsProforma);
  EXPECT_TRUE(op->Cajas().empty());
  // With a customer on screen the operator is asked; No puts the box back.
  p.txtfields(1).SetText(QStringLiteral("Cliente Uno"));
  op->Responde(vbNo);
  p.chkProforma->SetValue(vbUnchecked);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("¿Está seguro de cambiar Percibo Proforma a Percibo? "));
  EXPECT_TRUE(p.Estado.EsProforma);
  EXPECT_EQ(p.chkProforma->Value(), vbChecked);
  op->Responde(vbYes);
  p.chkProforma->SetValue(vbUnchecked);
  EXPECT_FALSE(p.Estado.EsProforma);
  EXPECT_EQ(op->Cajas().size(), 2u);
}

TEST_F(Pantalla, DesdeLaPlanilla) {
  FrmMvPercibos& p = Arranca();
  // 12 characters or fewer: nothing happens.
  p.txtfields(6).SetEnabled(true);
  p.AbrirComprobanteDesdePlanilla(QStringLiteral("fc"), QStringLiteral("CL0001"), QStringLiteral("000100000012"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), Cfg(QStringLiteral("TituloClientes")).trimmed());
  p.AbrirComprobanteDesdePlanilla(QStringLiteral(" fc "), QStringLiteral(" CL0001 "), QStringLiteral("000100000012A"));
  EXPECT_EQ(p.Estado.TCPlanilla, QStringLiteral("FC"));
  EXPECT_EQ(p.Estado.SucNroLetraPlanilla, QStringLiteral("000100000012A"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), QStringLiteral("CL0001"));
  EXPECT_FALSE(p.Estado.EsProforma);
}

TEST_F(Pantalla, CambioDeUnidadDeNegocioYCaja) {
  usuario = QStringLiteral("ADMIN");
  clave = QStringLiteral("admin2026");
  FrmMvPercibos& p = Arranca();
  EXPECT_TRUE(p.cmdChange->Visible());
  EXPECT_FALSE(p.FrmChange->Visible());
  // No: nothing happens.
  op->Responde(vbNo);
  p.cmdChange_Click();
  EXPECT_FALSE(p.FrmChange->Visible());
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].botones, vbYesNo | vbQuestion | vbDefaultButton2);
  // Yes: the chooser with every unit, the user's own first, and its cash boxes.
  op->Responde(vbYes);
  p.UtilVek1_click(QStringLiteral("UNIDADNEGOCIO"));
  EXPECT_TRUE(p.FrmChange->Visible());
  EXPECT_FALSE(p.FrmEnc(0).Visible());
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("frmmvpercibos_unidad"))).isNull());
  ASSERT_EQ(p.cboUnegocio->ListCount(), 2);
  EXPECT_EQ(p.cboUnegocio->List(0), QStringLiteral("   1 Casa Central"));
  EXPECT_EQ(p.cboUnegocio->List(1), QStringLiteral("   2 Sucursal Rosario"));
  ASSERT_EQ(p.cboCaja->ListCount(), 1);
  EXPECT_EQ(p.cboCaja->List(0), QStringLiteral("   1 Caja Casa Central"));
  // Another unit: its own boxes only (the user's box belongs to the first unit).
  p.cboUnegocio->SetListIndex(1);
  ASSERT_EQ(p.cboCaja->ListCount(), 1);
  EXPECT_EQ(p.cboCaja->List(0), QStringLiteral("   2 Caja Rosario"));
  p.CmdSiguiente_Click();
  EXPECT_EQ(CajaSesion(), QStringLiteral("   2"));
  EXPECT_EQ(p.Estado.UnidadNegocio, QStringLiteral("   2"));
  EXPECT_EQ(UnidadNegocioSesion(), QStringLiteral("   2"));
  EXPECT_EQ(p.LBLUNEG->Caption(), QStringLiteral("   2"));
  EXPECT_FALSE(p.FrmChange->Visible());
  EXPECT_TRUE(p.FrmEnc(0).Visible());
}

TEST_F(Pantalla, SinCajaNoSeSigue) {
  usuario = QStringLiteral("ADMIN");
  clave = QStringLiteral("admin2026");
  Sql(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   3', 'Sin cajas')"));
  FrmMvPercibos& p = Arranca();
  op->Responde(vbYes);
  p.cmdChange_Click();
  p.cboUnegocio->SetListIndex(2);
  ASSERT_EQ(p.cboUnegocio->Text(), QStringLiteral("   3 Sin cajas"));
  ASSERT_EQ(p.cboCaja->ListCount(), 0);
  // A unit without a cash box: the cashier is told and the chooser stays.
  op->Responde(vbOK);
  Prueba::Click(*p.cmdSiguiente);
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("Debe elegir la caja a utilizar antes de seguir."));
  EXPECT_EQ(op->Cajas()[1].botones & 0x70, vbExclamation);
  EXPECT_EQ(CajaSesion(), QStringLiteral("1"));
  EXPECT_EQ(UnidadNegocioSesion(), QStringLiteral("   1"));
  EXPECT_TRUE(p.FrmChange->Visible());
  EXPECT_FALSE(p.FrmEnc(0).Visible());
  // A unit with a box goes on, and the cashier types into the customer box.
  p.cboUnegocio->SetListIndex(1);
  Prueba::Click(*p.cmdSiguiente);
  EXPECT_EQ(CajaSesion(), QStringLiteral("   2"));
  EXPECT_TRUE(p.FrmEnc(0).Visible());
  EXPECT_EQ(p.ActiveControl(), &p.Campo(QStringLiteral("CABCUENTA")));
}

// The customer box has the focus after the start and after every reset: what the cashier types first,
// sent to the window as a keyboard does, lands there.
TEST_F(Pantalla, ElFocoQuedaEnElCliente) {
  FrmMvPercibos& p = Arranca();
  TextBox& cliente = p.Campo(QStringLiteral("CABCUENTA"));
  const QString prefijo = Cfg(QStringLiteral("TituloClientes")).trimmed();
  const auto tecleaEnLaVentana = [&](const QString& texto) {
    QWindow* w = p.Ventana()->windowHandle();
    ASSERT_NE(w, nullptr);
    for (const QChar c : texto) QTest::keyClick(w, c.toLatin1());
    DoEvents();
  };
  // The first key lands in the customer box, after the prefix; the code search then opens under it with
  // that text and takes the rest. Escape closes it with the box as it was when it opened.
  const auto tecleado = [&] {
    BusquedaCodigo& b = *p.BusquedaCodigo1;
    const QString t = b.Visible() ? b.TxtBusqueda().Text() : cliente.Text();
    if (b.Visible()) {
      Prueba::Pulsa(p, vbKeyEscape);
      DoEvents();
    }
    return t;
  };
  tecleaEnLaVentana(QStringLiteral("0001"));
  EXPECT_EQ(tecleado(), prefijo + QStringLiteral("0001"));

  // The cancel and new commands reset the receipt: the box goes back to the prefix and has the focus,
  // wherever the cashier was.
  for (const char* comando : {"CANCELAR", "NUEVO"}) {
    SCOPED_TRACE(comando);
    p.SSTab1->SetTab(1);
    p.MSFlexGrid2->SetFocus();
    if (QLatin1String(comando) == QLatin1String("CANCELAR")) op->Responde(vbYes);
    p.UtilVek1_click(QString::fromLatin1(comando));
    DoEvents();
    EXPECT_EQ(p.SSTab1->Tab(), 0);
    tecleaEnLaVentana(QStringLiteral("0002"));
    EXPECT_EQ(tecleado(), prefijo + QStringLiteral("0002"));
  }
}

// The customer field's validation runs where a customer comes in: "@CLIENTE", Yes in the proforma switch,
// a voucher opened from the data sheet.
TEST_F(Pantalla, LaValidacionDelClienteCorreDondeEntraUnCliente) {
  PermiteProformas();
  QStringList validados;
  ServiciosPantallaPercibos().ValidacionCliente = [&](FrmMvPercibos& q) {
    validados << q.Campo(QStringLiteral("CABCUENTA")).Text();
  };
  tags = {QStringLiteral("@CLIENTE=CL0003|;")};
  FrmMvPercibos& p = Arranca();
  EXPECT_EQ(validados, QStringList{QStringLiteral("CL0003")});

  p.txtfields(1).SetText(QStringLiteral("Cliente Tres"));
  op->Responde(vbNo);
  p.chkProforma->SetValue(vbChecked);
  EXPECT_EQ(validados.size(), 1);
  op->Responde(vbYes);
  p.chkProforma->SetValue(vbChecked);
  EXPECT_EQ(validados.size(), 2);

  tags.clear();  // the reset of the data sheet's call reads the line again
  p.AbrirComprobanteDesdePlanilla(QStringLiteral("FC"), QStringLiteral("CL0001"), QStringLiteral("000100000012A"));
  ASSERT_EQ(validados.size(), 3);
  EXPECT_EQ(validados.last(), QStringLiteral("CL0001"));
}

TEST_F(Pantalla, CajasSinUnidadSeOfrecenEnTodas) {
  usuario = QStringLiteral("ADMIN");
  clave = QStringLiteral("admin2026");
  Sql(QStringLiteral(
      "INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   9', 'Caja volante', NULL), "
      "('   8', 'Caja comun', '')"));
  FrmMvPercibos& p = Arranca();
  op->Responde(vbYes);
  p.cmdChange_Click();
  p.cboUnegocio->SetListIndex(1);
  QStringList cajas;
  for (int i = 0; i < p.cboCaja->ListCount(); ++i) cajas << p.cboCaja->List(i);
  EXPECT_EQ(cajas, (QStringList{"   2 Caja Rosario", "   8 Caja comun", "   9 Caja volante"}));
}

TEST_F(Pantalla, ElCajeroNoCambiaLaUnidad) {
  FrmMvPercibos& p = Arranca();
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("UNIDADNEGOCIO"));
  EXPECT_FALSE(p.FrmChange->Visible());
  EXPECT_EQ(op->Cajas().size(), 1u);
}

TEST_F(Pantalla, ComandosDeLaBarra) {
  FrmMvPercibos& p = Arranca();
  // Commands of modules this version does not carry say so; the save refuses an empty receipt with its
  // reason; both leave the screen as it was.
  for (const char* tag : {"GRABAR", "PLANILLA"}) {
    SCOPED_TRACE(tag);
    op->Limpia();
    op->Responde(vbOK);
    const QString recibos = Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
    p.UtilVek1_click(QString::fromUtf8(tag));
    ASSERT_EQ(op->Cajas().size(), 1u);
    if (QString::fromUtf8(tag) == QLatin1String("PLANILLA")) {
      EXPECT_EQ(op->Cajas()[0].texto, kNoDisponible);
      EXPECT_EQ(op->Cajas()[0].titulo, TituloAvisoOperador);
    } else {
      EXPECT_NE(op->Cajas()[0].texto, kNoDisponible);
      EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), recibos);
    }
    EXPECT_FALSE(p.Estado.Grabando);
    EXPECT_TRUE(p.UtilVek1->Enabled());
  }
  // Tags no row names, and the reprint with no document: nothing at all.
  op->Limpia();
  for (const char* tag : {"BORRAR", "REPORTE", "XYZ", "Comprobante"}) p.UtilVek1_click(QString::fromUtf8(tag));
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_TRUE(p.UtilVek1->Enabled());
  EXPECT_EQ(finPrograma, 0);

  // The print and share toggles: a click flips the mark and writes the workstation file.
  const auto pulsa = [&](const char* tag) { p.UtilVek1->ItemClick(p.UtilVek1->FindItem(QString::fromUtf8(tag))); };
  pulsa("IMPRESORA");
  EXPECT_EQ(LeeIni(QStringLiteral("Impresión")), QStringLiteral("1"));
  EXPECT_EQ(LeeIni(QStringLiteral("Mensaje")), QStringLiteral("0"));
  pulsa("COMPARTIR");
  pulsa("IMPRESORA");
  EXPECT_EQ(LeeIni(QStringLiteral("Impresión")), QStringLiteral("0"));
  EXPECT_EQ(LeeIni(QStringLiteral("Mensaje")), QStringLiteral("1"));
  p.Inicializa();
  EXPECT_FALSE(p.UtilVek1->ImpresoraChecked());
  EXPECT_TRUE(p.UtilVek1->CompartirChecked());

  // New: a fresh receipt marked new.
  p.txtfields(0).SetText(QStringLiteral("CL0002"));
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  EXPECT_TRUE(p.Estado.EsNuevo);
  EXPECT_EQ(p.txtfields(0).Text(), Cfg(QStringLiteral("TituloClientes")).trimmed());

  // Cancel: No keeps everything, Yes resets.
  p.DetalleOn(true);
  p.txtfields(6).SetText(QStringLiteral("pago parcial"));
  op->Responde(vbNo);
  p.UtilVek1_click(QStringLiteral("CANCELAR"));
  EXPECT_EQ(p.txtfields(6).Text(), QStringLiteral("pago parcial"));
  op->Responde(vbYes);
  p.UtilVek1_click(QStringLiteral("CANCELAR"));
  EXPECT_EQ(p.txtfields(6).Text(), QString());
  EXPECT_EQ(finPrograma, 0);

  // Close ends the program.
  p.UtilVek1_click(QStringLiteral("CERRAR"));
  EXPECT_EQ(finPrograma, 1);
}

TEST_F(Pantalla, TeclasDeLaPantalla) {
  FrmMvPercibos& p = Arranca();
  // F2 reaches the save command only while it is usable.
  Prueba::Pulsa(p, vbKeyF2);
  EXPECT_TRUE(op->Cajas().empty());
  // Released in the customer box, a function key also opens the code search, which then has the keys.
  p.BusquedaCodigo1->SetVisible(false);
  p.DetalleOn(true);
  op->Responde(vbOK);
  Prueba::Pulsa(p, vbKeyF2);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_NE(op->Cajas()[0].texto, kNoDisponible);  // the save ran and refused the empty receipt
  p.BusquedaCodigo1->SetVisible(false);
  // Escape cancels while a receipt is open...
  op->Limpia();
  op->Responde(vbNo);
  Prueba::Pulsa(p, vbKeyEscape);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
  // Shift+Enter goes round the tabs; a plain Enter is left to the control.
  int k = vbKeyReturn;
  p.Form_KeyDown(k, vbShiftMask);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(p.SSTab1->Tab(), 1);
  k = vbKeyReturn;
  p.Form_KeyDown(k, vbShiftMask);
  EXPECT_EQ(p.SSTab1->Tab(), 0);
  k = vbKeyReturn;
  p.Form_KeyDown(k, 0);
  EXPECT_EQ(k, vbKeyReturn);
  // ... and closes the program once no receipt is open.
  p.Inicializa();
  Prueba::Pulsa(p, vbKeyEscape);
  EXPECT_EQ(finPrograma, 1);
}

TEST_F(Pantalla, ReglaDeTamano) {
  FrmMvPercibos& p = Arranca();
  p.SetWidth(12000);
  DoEvents();
  p.Form_Resize();
  // The tabs inside the window's borders with the same margin each side, split in two halves; the payment grid as
  // wide as the tabs; the toolbar as wide as the window.
  EXPECT_EQ(p.SSTab1->Left() + p.SSTab1->Width() + p.SSTab1->Left(), p.ScaleWidth());
  const double mitad = std::nearbyint(p.SSTab1->Width() / 2);
  EXPECT_EQ(p.LvwPendientes->Width(), mitad - 200);
  EXPECT_EQ(p.MSFlexGrid1->Left(), mitad - 200);
  EXPECT_EQ(p.MSFlexGrid1->Width(), mitad);
  EXPECT_EQ(p.MSFlexGrid2->Width(), p.SSTab1->Width());
  EXPECT_EQ(p.UtilVek1->Width(), 12000);
  EXPECT_EQ(p.FrmTotales->Left(), p.LvwCreditos->Width());
  // No narrower than what the screen needs at its font, and never below 10050.
  p.SetWidth(8000);
  DoEvents();
  p.Form_Resize();
  EXPECT_EQ(p.Width(), p.AnchoMinimo());
  EXPECT_GE(p.Width(), 10050);
  // The header keeps its designed place.
  EXPECT_EQ(p.FrmEnc(0).Left(), 120);
  EXPECT_EQ(p.FrmEnc(0).Top(), 1440);
  // Minimised: nothing moves and nothing fails.
  const double ancho = p.SSTab1->Width();
  p.SetWindowState(vbMinimized);
  p.Form_Resize();
  EXPECT_EQ(p.SSTab1->Width(), ancho);
}

TEST_F(Pantalla, CerrarGuardaLosValoresDelUsuario) {
  FrmMvPercibos& p = Arranca();
  p.chkFijarFecha->SetValue(vbChecked);
  p.UtilVek1_click(QStringLiteral("CERRAR"));
  EXPECT_EQ(finPrograma, 1);
  EXPECT_NE(Valor(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE 'FrmMvPercibos%'")),
            QStringLiteral("0"));
  // The next start restores the user's tick.
  f->Destruye();
  f.reset();
  DBPrincipal().Cierra();
  FrmMvPercibos& otra = Arranca();
  EXPECT_EQ(otra.chkFijarFecha->Value(), vbChecked);
}

TEST_F(Pantalla, CuentaCorrienteSinElProgramaDeLaEstacion) {
  // The account statement is a sibling program; with none configured the operator is told so.
  FrmMvPercibos& p = Arranca();
  op->Responde(vbOK);
  p.UtilVek1_click(QStringLiteral("CuentaCorriente"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, TextoOpcionNoImplementada);
}

}  // namespace

namespace {

TEST_F(Pantalla, UsuarioSinUnidadPropia) {
  // The administrator's unit has no row among the units: at start-up nothing is listed and the unit stays as
  // it was; the chooser then lists every unit.
  usuario = QStringLiteral("ADMIN");
  clave = QStringLiteral("admin2026");
  Sql(QStringLiteral("UPDATE TA_USUARIOS SET UNEGOCIO = '   9' WHERE NOMBRE = 'ADMIN'"));
  FrmMvPercibos& p = Arranca();
  EXPECT_EQ(p.cboUnegocio->ListCount(), 0);
  EXPECT_EQ(p.Estado.UnidadNegocio, QString());
  p.Estado.UnidadNegocio = QStringLiteral("   7");
  op->Responde(vbYes);
  p.cmdChange_Click();
  ASSERT_EQ(p.cboUnegocio->ListCount(), 2);
  EXPECT_EQ(p.cboUnegocio->List(0), QStringLiteral("   1 Casa Central"));
  EXPECT_EQ(p.Estado.UnidadNegocio, QStringLiteral("   7"));
}

}  // namespace
