// The data sheet on the demo company: the unpaid vouchers paged and grouped with their subtotals, a double
// click that opens the collections screen on that voucher's customer (both real forms, real events), and
// the pending purchase-voucher helpers.
#include "collections/pantalla_test.h"
#include "collections/frmmvpercibos.h"
#include "data/db_dll.h"
#include "datasheet/frmplanilladatos.h"
#include "esquema/esquema.h"
#include "controls/datagrid/vistasgrilla.h"
#include "platform/db/recordset.h"
#include "platform/err/carpetaspropias.h"
#include "platform/kolmvek2/sesion.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The collections screen's fixture, with the data sheet registered and opened over it.
class Planilla : public Pantalla {
protected:
  void SetUp() override {
    Pantalla::SetUp();
    RegistraPlanillaDatos();
  }
  void TearDown() override {
    if (hoja) hoja->Destruye();
    hoja.reset();
    Pantalla::TearDown();
  }
  FrmPlanillaDatos& AbreHoja() {
    hoja = std::make_unique<FrmPlanillaDatos>();
    hoja->PantallaPercibos = [this]() -> FrmMvPercibos& { return *f; };
    hoja->Show();
    DoEvents();
    return *hoja;
  }
  int Columna(MSHFlexGrid& m, const QString& t) {
    for (int c = 0; c < m.Cols(); ++c)
      if (m.TextMatrix(0, c).trimmed().compare(t, Qt::CaseInsensitive) == 0) return c;
    return -1;
  }

  // The company file opened as the data sheet's selector opens it, as the cashier.
  void AbreBase() {
    DB_Dll& db = DBPrincipal();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("empresa");
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    UsuarioSesion() = QStringLiteral("CAJERO");
  }
  void Sql(const QString& t) {
    QString x = t;
    ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(x)) << t.toStdString();
  }
  QString Valor(const QString& t) {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(t, rs) || rs.EOF_()) return QStringLiteral("<nada>");
    return rs.Fields(0).Value().ToString();
  }
  // The selector of pending purchase vouchers over a saved view of `filas` (the VALUES of IA_COMPRAS_CAB's
  // rows), with one entered voucher FCC 000100000234A of PR0001.
  FrmPlanillaDatos& AbreSelectorIA(const QString& filas) {
    Sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('FCC', '000100000234A', 'PR0001')"));
    Sql(QStringLiteral("INSERT INTO IA_COMPRAS_CAB (ID, ESTADO, ARCHIVO_NOMBRERENOMBRADO, PROVEEDOR_NOMBRE, "
                       "CUENTA_CONTABLE, TIPOCOMPROBANTE, PUNTOVENTA, NUMERO, LETRA, LECTOR_OBSERVACIONES, "
                       "FECHAHORA_PROCESO) VALUES ") +
        filas);
    DefinicionVista d;
    d.Nombre = QStringLiteral("Pendientes IA");
    d.Tabla = QStringLiteral("IA_COMPRAS_CAB");
    QString motivo;
    EXPECT_TRUE(VistasGrilla(DBPrincipal(), QStringLiteral("VE_CPTES_IMPAGOS")).Graba(d, &motivo))
        << motivo.toStdString();
    hoja = std::make_unique<FrmPlanillaDatos>();
    hoja->ConfigurarSelectorIAPendientes();
    hoja->Show();
    QzDbGridCFiltros& g = *hoja->QzDbGridCFiltros1;
    g.cboVista().SetText(QStringLiteral("Pendientes IA"));
    g.ProcesaFiltros();
    return *hoja;
  }

  // The sheet's view over some 3.4 million unpaid vouchers: its first page, sorted by the due date, takes the
  // engine seconds, as a large company's table does.
  void VistaGrande() {
    Sql(QStringLiteral("CREATE TABLE T_NUM (N INT)"));
    QStringList valores;
    for (int i = 1; i <= 150; ++i) valores << QStringLiteral("(%1)").arg(i);
    Sql(QStringLiteral("INSERT INTO T_NUM (N) VALUES ") + valores.join(u','));
    Sql(QStringLiteral("DROP VIEW VE_CPTES_IMPAGOS_2026"));
    Sql(
        QStringLiteral("CREATE VIEW VE_CPTES_IMPAGOS_2026 AS SELECT 'FC' AS TC, 'CL0001' AS CUENTA, "
                       "'000100000001A' AS IDCOMPROBANTE, A.N AS IMPORTE, C.N AS VENCIMIENTO "
                       "FROM T_NUM A, T_NUM B, T_NUM C"));
  }

  // What was true when "Cancelar" was first seen on the sheet, taken from the program's events while the grid's
  // statement runs, and the click on it. The page label then tells which read the click stopped: "(lectura
  // cancelada)" the first page's, "(conteo cancelado)" the count after it.
  struct Momento {
    bool visto = false, ventanaVisible = false, sentenciaEnCurso = false;
  };
  void CancelaAlVerlo(QTimer& reloj, QzDbGridCFiltros& g, Momento& m) {
    reloj.setInterval(5);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
      if (m.visto || !g.CmdCancel().Visible()) return;
      m.visto = true;
      m.ventanaVisible = hoja->Visible() && hoja->Ventana() && hoja->Ventana()->isVisible();
      // The connection takes no other statement while the grid's runs.
      Recordset otra;
      m.sentenciaEnCurso = !otra.Open(QStringLiteral("SELECT 1"), DBPrincipal().gCnn) &&
                           DBPrincipal().gCnn.Errors().first().NativeError == ErrorNativo::ConexionOcupada;
      Prueba::Click(g.CmdCancel());
    });
    reloj.start();
  }

  std::unique_ptr<FrmPlanillaDatos> hoja;
};

TEST_F(Planilla, ListaLosImpagosYElDobleClickAbreLaCobranzaDelCliente) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.Cargado());
  QStringList validados;
  ServiciosPantallaPercibos().ValidacionCliente = [&](FrmMvPercibos& q) {
    validados << q.Campo(QStringLiteral("CABCUENTA")).Text();
  };
  FrmPlanillaDatos& h = AbreHoja();
  QzDbGridCFiltros& g = *h.QzDbGridCFiltros1;
  EXPECT_EQ(h.Caption(), QStringLiteral("COMPROBANTES IMPAGOS  "));
  EXPECT_EQ(g.PageSize(), 1000);
  EXPECT_EQ(g.PrimaryKey(), QStringLiteral("IDCOMPROBANTE"));
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_GT(g.Estado.CantidadRegistros, 1);
  EXPECT_EQ(g.UltimaPagina(), 1);
  EXPECT_FALSE(g.FilasSubTotal.empty());  // weeks of the due date, each with its subtotal
  const int cTc = Columna(m, QStringLiteral("TC")), cCuenta = Columna(m, QStringLiteral("CUENTA"));
  ASSERT_GT(cTc, 0);
  int fila = 1;
  while (fila < m.Rows() && m.TextMatrix(fila, cCuenta).trimmed().isEmpty()) ++fila;
  ASSERT_LT(fila, m.Rows());
  const QString cuenta = m.TextMatrix(fila, cCuenta).trimmed();
  Prueba::Captura(h, QStringLiteral("planilla_impagos"));

  Prueba::DobleClick(m);  // on the current row first: make the wanted row current by a click
  m.SetRow(fila);
  Prueba::ClickCelda(m, fila, cTc);
  Prueba::DobleClick(m);
  DoEvents();
  ASSERT_FALSE(validados.isEmpty());
  EXPECT_EQ(validados.last(), cuenta);
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), cuenta);
  EXPECT_EQ(p.Estado.TCPlanilla, m.TextMatrix(fila, cTc).trimmed().toUpper());
  EXPECT_TRUE(h.Cargado());  // the sheet stays open behind the screen
  Prueba::Captura(p, QStringLiteral("planilla_cobranza_abierta"));
}

TEST_F(Planilla, ElComandoPlanillaDeLaCobranzaLaMuestra) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.Cargado());
  p.UtilVek1_click(QStringLiteral("Planilla"));
  DoEvents();
  FrmPlanillaDatos& h = Instancia<FrmPlanillaDatos>();
  EXPECT_TRUE(h.Visible());
  EXPECT_GT(h.QzDbGridCFiltros1->Estado.CantidadRegistros, 0);
  h.Destruye();
}

TEST_F(Planilla, UnaFilaSinComprobanteCompletoSeRechaza) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.Cargado());
  FrmPlanillaDatos& h = AbreHoja();
  MSHFlexGrid& m = h.QzDbGridCFiltros1->MSFlexGrid1();
  const int cId = Columna(m, QStringLiteral("IDCOMPROBANTE"));
  ASSERT_GT(cId, 0);
  m.SetTextMatrix(1, cId, QStringLiteral("000100000012"));  // 12 characters
  m.SetRow(1);
  op->Responde(vbOK);
  h.QzDbGridCFiltros1->MsFlexGridDblClick();
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("No se pudo identificar el comprobante seleccionado."));
  EXPECT_EQ(op->Cajas().back().titulo, QStringLiteral("Atencion"));
}

// On a large table the sheet's window shows at once, and "Cancelar" works from the start: while the first page is
// still being read (sorted by the view's order) the window is on screen, and a click on Cancelar stops the read.
// A refresh reads watched the same way, and closing the window while a read runs stops it and closes.
TEST_F(Planilla, EnUnaTablaGrandeLaVentanaSeMuestraYCancelarSirveDesdeElPrincipio) {
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.Cargado());
  VistaGrande();
  hoja = std::make_unique<FrmPlanillaDatos>();
  hoja->PantallaPercibos = [this]() -> FrmMvPercibos& { return *f; };
  QzDbGridCFiltros& g = *hoja->QzDbGridCFiltros1;
  MSHFlexGrid& m = g.MSFlexGrid1();
  const auto terminado = [&] { return !g.Consulta().Ocupada() && g.lblPaginas().Caption().startsWith("Página 1"); };
  {
    Momento al;
    QTimer reloj;
    CancelaAlVerlo(reloj, g, al);
    hoja->Show();
    ASSERT_TRUE(Prueba::EsperaHasta([&] { return al.visto && terminado(); }));
    EXPECT_TRUE(al.ventanaVisible);
    EXPECT_TRUE(al.sentenciaEnCurso);
  }
  EXPECT_EQ(g.lblPaginas().Caption(), QStringLiteral("Página 1 (lectura cancelada)"));
  EXPECT_EQ(m.Rows() - 1, 0);
  EXPECT_FALSE(g.CmdCancel().Visible());
  EXPECT_TRUE(op->Cajas().empty());
  Prueba::Captura(*hoja, QStringLiteral("planilla_lectura_cancelada"));

  // The refresh: the same read, watched from its start.
  {
    Momento al;
    QTimer reloj;
    CancelaAlVerlo(reloj, g, al);
    ASSERT_EQ(g.Image1(6).Tag(), QStringLiteral("Actualizar"));
    Prueba::Click(g.Image1(6));
    ASSERT_TRUE(Prueba::EsperaHasta([&] { return al.visto && terminado(); }));
    EXPECT_TRUE(al.sentenciaEnCurso);
  }
  EXPECT_EQ(g.lblPaginas().Caption(), QStringLiteral("Página 1 (lectura cancelada)"));
  EXPECT_TRUE(op->Cajas().empty());

  // Closed while a read runs: the read stops, then the window closes.
  bool cerrada = false;
  QTimer reloj;
  reloj.setInterval(5);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    if (cerrada || !g.Consulta().Ocupada()) return;
    cerrada = true;
    Prueba::CierraVentana(*hoja);
  });
  reloj.start();
  Prueba::Click(g.Image1(6));
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return cerrada && !hoja->Cargado(); }));
  reloj.stop();
  EXPECT_TRUE(op->Cajas().empty());
  // The connection is free again.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM T_NUM")), QStringLiteral("150"));
}

TEST(PlanillaSelector, ClavesTiposYNotas) {
  EXPECT_EQ(FrmPlanillaDatos::ArmarIdComprobante("1", "234", "a"), QStringLiteral("000100000234A"));
  EXPECT_EQ(FrmPlanillaDatos::ArmarIdComprobante("00012", "5", "B"), QStringLiteral("001200000005B"));
  EXPECT_EQ(FrmPlanillaDatos::ArmarIdComprobante("1", "s/n", "A"), QString());
  const std::pair<const char*, const char*> tipos[] = {{"Nota de Crédito A", "NCC"},
                                                       {"FACTURA", "FCC"},
                                                       {"FC", "FCC"},
                                                       {"Remito", "FPC"},
                                                       {"Recibo", ""},
                                                       {"ND", "NDC"}};
  for (const auto& [t, c] : tipos)
    EXPECT_EQ(FrmPlanillaDatos::TipoComprobanteCompra(QString::fromUtf8(t)), QString::fromUtf8(c)) << t;
  EXPECT_EQ(FrmPlanillaDatos::ObservacionesConMarca("YA CARGADO EN VENTAS: 000100000001A | leido", "", false),
            QStringLiteral("leido"));
  EXPECT_EQ(FrmPlanillaDatos::ObservacionesConMarca("leido", "000100000001A", true),
            QStringLiteral("YA CARGADO EN VENTAS: 000100000001A | leido"));
  EXPECT_EQ(FrmPlanillaDatos::CorregirSufijoCopia("factura.pdf (2)"), QStringLiteral("factura (2).pdf"));
  EXPECT_EQ(FrmPlanillaDatos::CorregirSufijoCopia("factura.pdf"), QString());
}

TEST_F(Planilla, ArchivosDelPendiente) {
  FrmPlanillaDatos h;
  qunsetenv("TEMP");  // a Linux desktop sets none: the copies go to the user's own temporary folder all the same
  QDir().mkpath(carpeta + QStringLiteral("/docs"));
  DBPrincipal().gServidor = QStringLiteral("sqlite:") + carpeta;
  DBPrincipal().gDBName = QStringLiteral("empresa");
  ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, QString(), false, false));
  QString t =
      QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RUTADOCUMENTOSCOMPRAS', 'DATOS', '") +
      carpeta + QStringLiteral("/docs')");
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(t));
  RefrescaCfg();
  EXPECT_EQ(h.ListaArchivosPendiente(QStringLiteral("[\"a.pdf\", \"b.jpg\"]")),
            (QStringList{carpeta + QStringLiteral("/docs/a.pdf"), carpeta + QStringLiteral("/docs/b.jpg")}));
  EXPECT_EQ(h.ListaArchivosPendiente(QStringLiteral("\\\\srv\\x.pdf")), QStringList{QStringLiteral("\\\\srv\\x.pdf")});
  // A copy number behind the extension: copied under the repaired name into the row's own folder.
  QFile f(carpeta + QStringLiteral("/docs/factura.pdf (1)"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF");
  f.close();
  const QString r = h.LocalizarArchivoPendiente(carpeta + QStringLiteral("/docs/factura.pdf (1)"), 7);
  const QString copias = CarpetaTemporalDeSesion() + QStringLiteral("/VQK_PENDIENTES_IA");
  EXPECT_EQ(r, copias + QStringLiteral("/7/factura (1).pdf"));
  EXPECT_TRUE(QFile::exists(r));
  // A stored name leads only into the documents folder: never up out of it, nor to another folder by an
  // absolute name; such a name is neither copied nor opened.
  QDir().mkpath(carpeta + QStringLiteral("/otra"));
  for (const char* n : {"/fuera.pdf (1)", "/otra/secreto.txt (1)"}) {
    QFile x(carpeta + QString::fromLatin1(n));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write("x");
  }
  struct {
    QString nombre;
    bool dentro;
  } nombres[] = {
      {QStringLiteral("factura.pdf (1)"), true},
      {carpeta + QStringLiteral("/docs/factura.pdf (1)"), true},
      {QStringLiteral("..\\fuera.pdf (1)"), false},
      {QStringLiteral("../fuera.pdf (1)"), false},
      {QStringLiteral("sub/../../fuera.pdf (1)"), false},
      {carpeta + QStringLiteral("/otra/secreto.txt (1)"), false},
      {carpeta + QStringLiteral("/docs/../otra/secreto.txt (1)"), false},
      {carpeta + QStringLiteral("/docs2/x.pdf"), false},
      {QStringLiteral("\\\\srv\\x.pdf"), false},
      {QStringLiteral("C:\\docs\\x.pdf"), false},
  };
  for (const auto& c : nombres) {
    const QStringList rutas = h.ListaArchivosPendiente(c.nombre);
    ASSERT_EQ(rutas.size(), 1) << c.nombre.toStdString();
    EXPECT_EQ(h.EnCarpetaDocumentos(rutas.first()), c.dentro) << c.nombre.toStdString();
    if (!c.dentro) {
      EXPECT_EQ(h.LocalizarArchivoPendiente(rutas.first(), 8), QString()) << c.nombre.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(copias + QStringLiteral("/8"))) << "nothing copied";
  QStringList doce;
  for (int i = 1; i <= 12; ++i) doce << QStringLiteral("f%1.pdf").arg(i);
  op->Escribe(QStringLiteral("12"));
  EXPECT_EQ(h.ElegirArchivoPendiente(doce), QStringLiteral("f12.pdf"));
  op->Escribe(QStringLiteral("2.5"));
  EXPECT_EQ(h.ElegirArchivoPendiente(doce), QStringLiteral("f2.pdf"));
  op->Escribe(QStringLiteral("13")).Responde(vbOK);
  EXPECT_EQ(h.ElegirArchivoPendiente(doce), QString());
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("Numero de archivo invalido."));
}

// Another account of the machine plants, inside the purchase documents folder, a link to a file of its own and a
// link to a folder of its own, and a link where the shared temporary folder's copies used to go: the data sheet
// hands the desktop neither of its files and copies nothing through its link; a document of the folder, and the
// repaired copy of "factura.pdf (1)", open.
TEST_F(Planilla, UnEnlaceDeLaCarpetaDeDocumentosNoLlevaAOtroLugar) {
  AbreBase();
  const QString docs = carpeta + QStringLiteral("/docs_enlaces");
  const QString ajena = carpeta + QStringLiteral("/otra_cuenta");
  QDir(docs).removeRecursively();
  QDir(ajena).removeRecursively();
  QDir().mkpath(docs);
  QDir().mkpath(ajena + QStringLiteral("/sub"));
  QDir().mkpath(ajena + QStringLiteral("/VQK_PENDIENTES_IA"));
  const auto escribe = [](const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(datos);
  };
  escribe(ajena + QStringLiteral("/secreto.pdf"), "%PDF secreto");
  escribe(ajena + QStringLiteral("/sub/secreto.pdf"), "%PDF secreto");
  escribe(ajena + QStringLiteral("/copia.pdf (1)"), "%PDF ajeno");
  escribe(docs + QStringLiteral("/propio.pdf"), "%PDF propio");
  escribe(docs + QStringLiteral("/factura.pdf (1)"), "%PDF factura");
  ASSERT_TRUE(QFile::link(ajena + QStringLiteral("/secreto.pdf"), docs + QStringLiteral("/enlace.pdf")));
  ASSERT_TRUE(QFile::link(ajena + QStringLiteral("/sub"), docs + QStringLiteral("/sub")));
  ASSERT_TRUE(QFile::link(ajena + QStringLiteral("/copia.pdf (1)"), docs + QStringLiteral("/otra.pdf (1)")));
  // The old copies road, through a TEMP the other account shares.
  qputenv("TEMP", ajena.toUtf8());
  ASSERT_TRUE(
      QFile::link(ajena + QStringLiteral("/VQK_PENDIENTES_IA"), ajena + QStringLiteral("/VQK_PENDIENTES_IA/42")));
  Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RUTADOCUMENTOSCOMPRAS', 'DATOS', '") +
      docs + QStringLiteral("')"));
  RefrescaCfg();
  FrmPlanillaDatos& h = AbreSelectorIA(
      QStringLiteral("(42, '', 'enlace.pdf', 'Prov', 'PR0001', 'Factura', '1', '1', 'A', '', '2026-12-01')"));
  QStringList abiertos;
  KolmVek2::Sesion::Instancia().FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  struct Caso {
    const char* nombre;
    bool abre;
    const char* contenido;  // of the file handed to the desktop
  } casos[] = {
      {"enlace.pdf", false, ""},
      {"sub/secreto.pdf", false, ""},
      {"otra.pdf (1)", false, ""},
      {"propio.pdf", true, "%PDF propio"},
      {"factura.pdf (1)", true, "%PDF factura"},
  };
  QzDbGridCFiltros& g = *h.QzDbGridCFiltros1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql(QStringLiteral("UPDATE IA_COMPRAS_CAB SET ARCHIVO_NOMBRERENOMBRADO = '%1'").arg(QString::fromUtf8(c.nombre)));
    g.ProcesaFiltros();
    g.MSFlexGrid1().SetRow(1);
    abiertos.clear();
    op->Limpia();
    if (!c.abre) op->Responde(vbOK);
    h.AbrirArchivoPendienteIA();
    if (c.abre) {
      ASSERT_EQ(abiertos.size(), 1) << op->Textos().join(QStringLiteral(" | ")).toStdString();
      QFile f(abiertos.first());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray(c.contenido));
      EXPECT_TRUE(QFileInfo(abiertos.first()).canonicalFilePath().startsWith(QFileInfo(docs).canonicalFilePath()) ||
                  abiertos.first().startsWith(CarpetaTemporalDeSesion() + QLatin1Char('/')))
          << abiertos.first().toStdString();
    } else {
      EXPECT_TRUE(abiertos.isEmpty()) << abiertos.join(QStringLiteral(" | ")).toStdString();
      ASSERT_FALSE(op->Cajas().empty());
      EXPECT_EQ(op->Cajas().back().texto,
                QStringLiteral("El archivo es un enlace a un lugar fuera de la carpeta de documentos de compras; no "
                               "se abre:\n") +
                    docs + QLatin1Char('/') + QString::fromUtf8(c.nombre));
    }
  }
  EXPECT_EQ(QDir(ajena + QStringLiteral("/VQK_PENDIENTES_IA")).entryList(QDir::Files).size(), 0)
      << "nothing is copied into the other account's folder";
  KolmVek2::Sesion::Instancia().FijaAbridor(nullptr);
  qunsetenv("TEMP");
  h.Unload();
}

// The selector over a saved view of the pending purchase vouchers: the review marks an entered voucher
// and leaves alone a row approved meanwhile on another workstation; discarding says when another
// workstation changed the row first.
TEST_F(Planilla, SelectorDePendientesRevisaYDescarta) {
  AbreBase();
  FrmPlanillaDatos& h = AbreSelectorIA(QStringLiteral(
      "(1, NULL, 'a.pdf', 'Prov Uno', 'PR0001', 'Factura', '1', '234', 'a', 'leido', '2026-12-01'),"
      "(2, '', 'b.pdf', 'Prov Dos', 'PR0002', 'Factura', '1', '9', 'A', 'YA CARGADO EN VENTAS: x | nota', "
      "'2026-12-02'),"
      "(3, '', 'c.pdf', 'Prov Tres', 'PR0003', 'Remito', '1', '10', 'R', '', '2026-12-03')"));
  QzDbGridCFiltros& g = *h.QzDbGridCFiltros1;
  ASSERT_EQ(g.MSFlexGrid1().Rows(), 4);

  // Another workstation approves row 2 after the list was read.
  Sql(QStringLiteral("UPDATE IA_COMPRAS_CAB SET ESTADO = 'APROBADO' WHERE ID = 2"));
  op->AceptaAvisos();
  h.RevisarPendientesIA();
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTADO FROM IA_COMPRAS_CAB WHERE ID = 1")), QStringLiteral("PROCESADO"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT LECTOR_OBSERVACIONES FROM IA_COMPRAS_CAB WHERE ID = 1")),
            QStringLiteral("YA CARGADO EN VENTAS: 000100000234A | leido"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTADO FROM IA_COMPRAS_CAB WHERE ID = 2")), QStringLiteral("APROBADO"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT LECTOR_OBSERVACIONES FROM IA_COMPRAS_CAB WHERE ID = 2")),
            QStringLiteral("YA CARGADO EN VENTAS: x | nota"));
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_TRUE(op->Cajas().back().texto.contains(QStringLiteral("Registros actualizados: 1")))
      << op->Cajas().back().texto.toStdString();
  EXPECT_EQ(g.VistaSeleccionada(), QStringLiteral("Pendientes IA"));  // the reload keeps the view

  // Row 3 is discarded; row 2 (approved elsewhere, still pending in the list) is refused by the database.
  MSHFlexGrid& m = g.MSFlexGrid1();
  m.SetRow(3);
  EXPECT_EQ(h.SeleccionarPendienteIA(), 3);
  EXPECT_EQ(h.ArchivosPendienteSeleccionados, QStringLiteral("c.pdf"));
  op->Responde(vbYes);
  h.MarcarPendienteEliminado();
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTADO FROM IA_COMPRAS_CAB WHERE ID = 3")), QStringLiteral("ELIMINADO"));
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("Pendiente IA marcado como eliminado."));
  Sql(QStringLiteral("UPDATE IA_COMPRAS_CAB SET ESTADO = '' WHERE ID = 2"));
  g.ProcesaFiltros();
  Sql(QStringLiteral("UPDATE IA_COMPRAS_CAB SET ESTADO = 'APROBADO' WHERE ID = 2"));
  m.SetRow(2);
  op->Responde(vbYes);
  h.MarcarPendienteEliminado();
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTADO FROM IA_COMPRAS_CAB WHERE ID = 2")), QStringLiteral("APROBADO"));
  EXPECT_TRUE(op->Cajas().back().texto.contains(QStringLiteral("otro puesto")))
      << op->Cajas().back().texto.toStdString();

  // A stored name that climbs out of its folder is refused with its reason.
  Sql(QStringLiteral("UPDATE IA_COMPRAS_CAB SET ARCHIVO_NOMBRERENOMBRADO = '..\\..\\fuera.pdf'"));
  g.ProcesaFiltros();
  m.SetRow(1);
  op->Responde(vbOK);
  h.AbrirArchivoPendienteIA();
  EXPECT_EQ(
      op->Cajas().back().texto,
      QStringLiteral("El archivo no está en la carpeta de documentos de compras; no se abre:\n..\\..\\fuera.pdf"));
  h.Unload();
  EXPECT_FALSE(h.ModoSelectorIAPendientes);
}

// Ids of a thousand and more, shown by the grid with grouping ("1,003.00", or "1.003,00" on a decimal-comma
// desktop): the review and the selector take the row's id itself.
TEST_F(Planilla, SelectorConIdsDeMilYMas) {
  AbreBase();
  FrmPlanillaDatos& h = AbreSelectorIA(
      QStringLiteral("(1003, NULL, 'a.pdf', 'Prov Uno', 'PR0001', 'Factura', '1', '234', 'a', 'leido', '2026-12-01'),"
                     "(25000, '', 'c.pdf', 'Prov Tres', 'PR0003', 'Remito', '1', '10', 'R', '', '2026-12-03')"));
  QzDbGridCFiltros& g = *h.QzDbGridCFiltros1;
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 3);
  op->AceptaAvisos();
  h.RevisarPendientesIA();
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTADO FROM IA_COMPRAS_CAB WHERE ID = 1003")), QStringLiteral("PROCESADO"));
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_TRUE(op->Cajas().back().texto.contains(QStringLiteral("Registros actualizados: 1")))
      << op->Cajas().back().texto.toStdString();
  for (int r = 1; r < m.Rows(); ++r) {
    m.SetRow(r);
    if (h.ValorColumna(QStringLiteral("Archivo_NombreRenombrado")) == QLatin1String("c.pdf")) {
      EXPECT_EQ(h.SeleccionarPendienteIA(), 25000);
    }
  }
}

}  // namespace

namespace {

// The data sheet at the desktop's font (the program's default size and a large one), at its designed size and
// filling the screen: its captions, its boxes and the grid's strips whole.
class PlanillaALaLetra : public Planilla, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlanillaALaLetra, SeLeeEntera) {
  const QString letra = QString::fromLatin1(GetParam());
  LetraDelEscritorio(letra);
  Arranca();
  FrmPlanillaDatos& h = AbreHoja();
  ASSERT_GT(h.QzDbGridCFiltros1->Estado.CantidadRegistros, 1);
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(h), QStringList());
  EXPECT_TRUE(QFile::exists(Prueba::Captura(h, QStringLiteral("planilla_letra_") + letra)));
}

INSTANTIATE_TEST_SUITE_P(Letras, PlanillaALaLetra, ::testing::Values("9", "11"));

}  // namespace
