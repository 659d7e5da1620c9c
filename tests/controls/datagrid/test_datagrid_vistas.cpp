// The full query half on a real SQLite file: database paging, the quick search, saved views made in the
// designer (kept across a restart, the designer refused to a cashier) and names carrying SQL refused.
#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/frmdisenovista.h"
#include "controls/datagrid/mapagrilla.h"
#include "grilla_prueba.h"
#include "platform/db/recordset.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

class Vistas : public GrillaPrueba {
protected:
  QzDbGridCFiltros& AbreVistas(const QString& sql, long porPagina = 50) {
    QzDbGridCFiltros& g = Abre(sql, porPagina);
    g.FijaConsulta(std::make_unique<ConsultaVistas>());
    g.Proceso = QStringLiteral("PRUEBA");
    return g;
  }
  ConsultaVistas& Consulta(QzDbGridCFiltros& g) { return static_cast<ConsultaVistas&>(g.Consulta()); }
  QString Valor(const QString& sql) {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(sql, rs) || rs.EOF_()) return QStringLiteral("<nada>");
    return rs.Fields(0).Value().ToString();
  }
  QStringList Lista(ComboBox& c) {
    QStringList r;
    for (int i = 0; i < c.ListCount(); ++i) r << c.List(i);
    return r;
  }
};

TEST(SentenciasVistas, PaginaYOrdenPorMotor) {
  QString sin, orden;
  EXPECT_TRUE(ConsultaVistas::SeparaOrden(QStringLiteral("SELECT *   FROM V  order by VENCIMIENTO ASC"), &sin, &orden));
  EXPECT_EQ(sin, QStringLiteral("SELECT *   FROM V"));
  EXPECT_EQ(orden, QStringLiteral("VENCIMIENTO ASC"));
  // An ORDER BY inside parentheses or a literal is not the query's own.
  EXPECT_FALSE(ConsultaVistas::SeparaOrden(
      QStringLiteral("SELECT * FROM (SELECT TOP 5 * FROM T ORDER BY A) X WHERE B = 'order by C'"), &sin, &orden));
  // The page statements of each engine: test_datagrid_paginado.cpp.
  // The searched text is a literal: quotes doubled, wildcards escaped, names bracketed.
  EXPECT_EQ(
      ConsultaVistas::CondicionTexto({QStringLiteral("CLIENTE"), QStringLiteral("A]B")}, QStringLiteral("O'50%_")),
      QStringLiteral("([CLIENTE] LIKE '%O''50\\%\\_%' ESCAPE '\\' OR [A]]B] LIKE '%O''50\\%\\_%' ESCAPE '\\')"));
}

TEST_F(Vistas, PaginasLeidasDeLaBase) {
  CargaVentas(130);
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT ID, CLIENTE, FECHA, IMPORTE FROM T_VENTAS ORDER BY ID DESC"));
  g.ProcesaFiltros();
  EXPECT_EQ(g.Estado.CantidadRegistros, 130);
  EXPECT_EQ(g.UltimaPagina(), 3);
  MSHFlexGrid& m = g.MSFlexGrid1();
  EXPECT_EQ(m.Rows(), 51);
  EXPECT_EQ(m.TextMatrix(1, 1), Prueba::Mostrado("130.00"));
  EXPECT_EQ(m.TextMatrix(1, 4), Prueba::Mostrado("1,365.00"));
  EXPECT_EQ(Lista(g.cboVista()), QStringList{QStringLiteral("General")});  // a cashier: no designer entry
  Prueba::Click(g.cmdSiguiente());
  EXPECT_EQ(g.PaginaActual(), 2);
  EXPECT_EQ(m.TextMatrix(1, 0), QStringLiteral("51"));
  EXPECT_EQ(m.TextMatrix(1, 1), Prueba::Mostrado("80.00"));
  Prueba::Click(g.cmdUltimo());
  EXPECT_EQ(m.Rows(), 31);
  EXPECT_EQ(g.LblTotalReg().Caption(), QStringLiteral("Total Reg: 30"));
  Prueba::Click(g.cmdSiguiente());
  EXPECT_EQ(g.PaginaActual(), 3);
  EXPECT_EQ(g.Estado.ConsultaActual, g.Estado.ConsultaBase.trimmed());
}

TEST_F(Vistas, BusquedaRapidaEnLaPaginaOEnTodas) {
  CargaVentas(130);
  Sql(QStringLiteral("UPDATE T_VENTAS SET CLIENTE = 'O''Brien 50%' WHERE ID = 120"));
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT ID, CLIENTE, IMPORTE FROM T_VENTAS ORDER BY ID"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  // All pages: the condition goes to the database; the count and pages follow it.
  g.txtBuscar().SetText(QStringLiteral("Cliente 3"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 19);
  EXPECT_EQ(g.UltimaPagina(), 1);
  EXPECT_TRUE(g.Estado.ConsultaActual.contains(QStringLiteral("GLOB")));
  // Quote and percent are searched as they are.
  g.txtBuscar().SetText(QStringLiteral("o'brien 50%"));
  g.BuscarTexto();
  ASSERT_EQ(g.Estado.CantidadRegistros, 1);
  EXPECT_EQ(m.TextMatrix(1, 1), Prueba::Mostrado("120.00"));
  g.txtBuscar().SetText(QStringLiteral("0%"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 1);
  // The page shown only: no new count, rows of other pages are not found.
  g.txtBuscar().SetText(QString());
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 130);
  g.SetFind(1);
  g.txtBuscar().SetText(QStringLiteral("Cliente 3"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 130);
  EXPECT_EQ(m.Rows() - 1, 7);  // ids 3, 10, ... 45 of the first 50
  EXPECT_EQ(m.TextMatrix(1, 1), Prueba::Mostrado("3.00"));
}

// The refresh shows every row again: neither kind of quick search outlives it.
TEST_F(Vistas, ActualizarQuitaLaBusquedaEnLaPagina) {
  CargaVentas(40);
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT ID, CLIENTE, IMPORTE FROM T_VENTAS ORDER BY ID"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows() - 1, 40);
  for (int buscar : {1, 2}) {
    SCOPED_TRACE(buscar == 1 ? "en la página" : "en todas");
    g.SetFind(buscar);
    g.txtBuscar().SetText(QStringLiteral("Cliente 3"));
    g.BuscarTexto();
    EXPECT_EQ(m.Rows() - 1, 6);
    ASSERT_EQ(g.Image1(6).Tag(), QStringLiteral("Actualizar"));
    g.Image1(6).SetVisible(true);
    Prueba::Click(g.Image1(6));
    EXPECT_EQ(g.Estado.CantidadRegistros, 40);
    EXPECT_EQ(m.Rows() - 1, 40);
    EXPECT_EQ(g.LblTotalReg().Caption(), QStringLiteral("Total Reg: 40"));
  }
}

// The search over all pages finds what the grid shows: a date as its day/month/year, as the page search does.
TEST_F(Vistas, LaBusquedaEnTodasLasPaginasEncuentraLasFechasComoSeVen) {
  CargaVentas(130);
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT ID, CLIENTE, FECHA, IMPORTE FROM T_VENTAS ORDER BY ID"), 50);
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.TextMatrix(5, 3), QStringLiteral("05/03/2024"));
  for (int buscar : {1, 2}) {
    SCOPED_TRACE(buscar == 1 ? "en la página" : "en todas");
    g.SetFind(buscar);
    g.txtBuscar().SetText(QStringLiteral("05/03/2024"));
    g.BuscarTexto();
    ASSERT_EQ(m.Rows() - 1, 1);
    EXPECT_EQ(m.TextMatrix(1, 1), Prueba::Mostrado("5.00"));
  }
  // A part of a date far beyond the first page: every day of June 2024.
  g.txtBuscar().SetText(QStringLiteral("/06/2024"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 30);
  EXPECT_EQ(m.TextMatrix(1, 3), QStringLiteral("01/06/2024"));
  // The text columns still count.
  g.txtBuscar().SetText(QStringLiteral("cliente 6"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 18);
}

// The count of a large view runs while the program's events go on: "Cancelar" shows, a click on it (through the
// events, while the count runs) stops the count, and the first page read stays on screen without a page count.
TEST_F(Vistas, ElConteoDeUnaVistaGrandeSeCancelaConSuBoton) {
  Sql(QStringLiteral("CREATE TABLE T_NUM (N INT)"));
  QString valores;
  for (int i = 1; i <= 400; ++i)
    valores += (i > 1 ? QStringLiteral(",(") : QStringLiteral("(")) + QString::number(i) + u')';
  Sql(QStringLiteral("INSERT INTO T_NUM (N) VALUES ") + valores);
  // Some 32 million rows: a count of seconds, a first page at once.
  QzDbGridCFiltros& g = AbreVistas(
      QStringLiteral("SELECT A.N AS A, B.N AS B, C.N AS C FROM T_NUM A, T_NUM B, T_NUM C WHERE A.N + B.N > C.N"));
  bool pulsado = false, contando = false;
  QTimer reloj;
  reloj.setInterval(5);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    if (pulsado || !g.CmdCancel().Visible()) return;
    pulsado = true;
    // While the count runs its connection takes no other statement: the click came in the middle of it.
    Recordset otra;
    contando = !otra.Open(QStringLiteral("SELECT 1"), DBPrincipal().gCnn) &&
               DBPrincipal().gCnn.Errors().first().NativeError == ErrorNativo::ConexionOcupada;
    Prueba::Click(g.CmdCancel());
  });
  reloj.start();
  g.ProcesaFiltros();
  reloj.stop();
  EXPECT_TRUE(pulsado);
  EXPECT_TRUE(contando);
  EXPECT_EQ(g.Estado.CantidadRegistros, 0);
  EXPECT_FALSE(g.CmdCancel().Visible());
  MSHFlexGrid& m = g.MSFlexGrid1();
  EXPECT_EQ(m.Rows() - 1, 50);
  EXPECT_EQ(g.lblPaginas().Caption(), QStringLiteral("Página 1 (conteo cancelado)"));
  EXPECT_EQ(Prueba::NoCabe(*f), QStringList());  // the pager's text whole
  EXPECT_TRUE(op->Cajas().empty());
  // The connection is free again.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM T_NUM")), QStringLiteral("400"));
}

TEST_F(Vistas, VistaDelDisenadorVuelveTrasReiniciarYElCajeroNoDisena) {
  CargaVentas(40);
  DBPrincipal().gEsAdmin = true;
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT * FROM T_VENTAS"));
  g.ProcesaFiltros();
  EXPECT_EQ(Lista(g.cboVista()), (QStringList{QStringLiteral("General"), QStringLiteral("CONFIGURAR VISTA")}));
  g.cboVista().SetText(QStringLiteral("CONFIGURAR VISTA"));
  Prueba::Click(g.CmdProcesaFiltro());
  FrmDisenoVista* d = Consulta(g).Disenador();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->Visible());
  d->cboTabla->SetText(QStringLiteral("T_VENTAS"));
  for (int i = 0; i < d->lstCampos->ListCount(); ++i)
    d->lstCampos->SetSelected(i, QStringList{"CODIGO", "FECHA", "IMPORTE", "ZONA"}.contains(d->lstCampos->List(i)));
  d->cboGrupo->SetText(QStringLiteral("ZONA"));
  for (int i = 0; i < d->lstTotales->ListCount(); ++i)
    d->lstTotales->SetSelected(i, d->lstTotales->List(i) == QLatin1String("IMPORTE"));
  d->txtNombre->SetText(QStringLiteral("Ventas por zona"));
  // The script runner says what came of a script, and why one failed.
  d->txtScript->SetText(QStringLiteral("UPDATE T_VENTAS SET CANTIDAD = 9 WHERE ID <= 3"));
  Prueba::Click(*d->cmdScript);
  EXPECT_EQ(d->lblResultado->Caption(), QStringLiteral("Script ejecutado. Registros afectados: 3"));
  d->txtScript->SetText(QStringLiteral("UPDATE T_NO_EXISTE SET A = 1"));
  Prueba::Click(*d->cmdScript);
  EXPECT_TRUE(d->lblResultado->Caption().startsWith(QStringLiteral("El script falló: ")));
  d->txtScript->SetText(QString());
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(*d), QStringList());
  Prueba::Captura(*d, QStringLiteral("datagrid_disenador_vista"));
  Prueba::Click(*d->cmdGrabar);
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(g.VistaSeleccionada(), QStringLiteral("Ventas por zona"));
  EXPECT_EQ(g.gCampoAgrupar, QStringLiteral("ZONA"));
  EXPECT_EQ(g.gCampoSubTotal, QStringLiteral("IMPORTE"));
  EXPECT_EQ(g.MSFlexGrid1().TextMatrix(0, 1), QStringLiteral("CODIGO"));
  // Grouped rows come in the order of the group field: one subtotal per zone.
  EXPECT_EQ(g.FilasSubTotal.size(), 2u);
  Prueba::Captura(*f, QStringLiteral("datagrid_vista_guardada"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM VQG_VENTAS_POR_ZONA")), QStringLiteral("40"));

  // A restart: a new connection and a new host, as a cashier.
  f->Destruye();
  f.reset();
  DB_Dll& db = DBPrincipal();
  db.Cierra();
  db.gEsAdmin = false;
  ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
  QzDbGridCFiltros& h = AbreVistas(QStringLiteral("SELECT * FROM T_VENTAS"));
  h.ProcesaFiltros();
  EXPECT_EQ(Lista(h.cboVista()), (QStringList{QStringLiteral("General"), QStringLiteral("Ventas por zona")}));
  h.cboVista().SetText(QStringLiteral("Ventas por zona"));
  h.ProcesaFiltros();
  EXPECT_EQ(h.MSFlexGrid1().TextMatrix(0, 1), QStringLiteral("CODIGO"));
  EXPECT_EQ(h.gCampoAgrupar, QStringLiteral("ZONA"));
  ASSERT_EQ(h.Estado.TotalesVista.size(), 1u);
  EXPECT_FALSE(h.Estado.TotalesVista[0].EsConteo);
  // The designer is refused with its notice and the list goes back to the General view.
  op->Responde(vbOK);
  h.cboVista().SetText(QStringLiteral("CONFIGURAR VISTA"));
  h.ProcesaFiltros();
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("Disponible solo para administradores"));
  EXPECT_EQ(h.VistaSeleccionada(), QStringLiteral("General"));
  EXPECT_EQ(Consulta(h).Disenador(), nullptr);
  EXPECT_FALSE(h.Image1(9).Enabled());
  EXPECT_EQ(h.Image1(9).ToolTipText(), QStringLiteral("Disponible solo para administradores"));
}

TEST_F(Vistas, NombresConSqlSeRechazanSinCambiarNada) {
  CargaVentas(5);
  VistasGrilla v(DBPrincipal(), QStringLiteral("PRUEBA"));
  struct Caso {
    const char* nombre;
    const char* tabla;
    QStringList campos;
    const char* grupo;
    const char* motivo;
  } casos[] = {
      {"X; DROP TABLE T_VENTAS", "T_VENTAS", {}, "", "El nombre de la vista"},
      {"X] AS SELECT 1; --", "T_VENTAS", {}, "", "El nombre de la vista"},
      {"Buena", "T_VENTAS; DROP TABLE T_VENTAS", {}, "", "no existe en la base"},
      {"Buena", "T_VENTAS", {"CODIGO FROM T_VENTAS; DROP TABLE T_VENTAS --"}, "", "no existe en T_VENTAS"},
      {"Buena", "T_VENTAS", {"CODIGO"}, "ZONA) --", "campo de grupo"},
      {"General", "T_VENTAS", {}, "", "reservado"},
      {"Tabla", "TA_CONFIGURACION", {}, "", nullptr},  // a real table may be read; its view is new
  };
  for (const Caso& c : casos) {
    DefinicionVista d;
    d.Nombre = QString::fromUtf8(c.nombre);
    d.Tabla = QString::fromUtf8(c.tabla);
    d.Campos = c.campos;
    d.CampoGrupo = QString::fromUtf8(c.grupo);
    QString motivo;
    const bool ok = v.Graba(d, &motivo);
    if (!c.motivo) {
      EXPECT_TRUE(ok) << motivo.toStdString();
      continue;
    }
    EXPECT_FALSE(ok) << c.nombre;
    EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM T_VENTAS")), QStringLiteral("5"));
  EXPECT_EQ(v.Nombres(), QStringList{QStringLiteral("Tabla")});
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name LIKE 'VQG%'")),
            QStringLiteral("1"));
}

// "Ventas Norte", "Ventas_Norte" and "VENTAS NORTE" share one place: a second of them never replaces the
// first without the operator's yes; the same name replaces its own view as always.
TEST_F(Vistas, NombresQueCompartenLugarNoSePisanSinPreguntar) {
  CargaVentas(5);
  VistasGrilla v(DBPrincipal(), QStringLiteral("PRUEBA"));
  const auto vista = [](const char* nombre, const char* campo) {
    DefinicionVista d;
    d.Nombre = QString::fromUtf8(nombre);
    d.Tabla = QStringLiteral("T_VENTAS");
    d.Campos = QStringList{QString::fromUtf8(campo)};
    return d;
  };
  QString motivo;
  ASSERT_TRUE(v.Graba(vista("Ventas Norte", "CODIGO"), &motivo)) << motivo.toStdString();
  for (const char* otro : {"Ventas_Norte", "VENTAS NORTE", " ventas_NORTE "}) {
    EXPECT_EQ(v.OcupaSuLugar(QString::fromUtf8(otro)), QStringLiteral("Ventas Norte")) << otro;
    EXPECT_FALSE(v.Graba(vista(otro, "IMPORTE"), &motivo)) << otro;
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("Ya existe la vista \"Ventas Norte\""))) << motivo.toStdString();
  }
  EXPECT_EQ(v.Nombres(), QStringList{QStringLiteral("Ventas Norte")});
  EXPECT_EQ(v.Carga(QStringLiteral("Ventas Norte"))->Campos, QStringList{QStringLiteral("CODIGO")});
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM VQG_VENTAS_NORTE WHERE CODIGO IS NOT NULL")),
            QStringLiteral("5"));
  EXPECT_EQ(v.OcupaSuLugar(QStringLiteral("Ventas Norte")), QString());
  EXPECT_TRUE(v.Graba(vista("Ventas Norte", "FECHA"), &motivo)) << "its own name: " << motivo.toStdString();

  // In the designer the operator is asked; no keeps the stored view and the designer open.
  DBPrincipal().gEsAdmin = true;
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT * FROM T_VENTAS"));
  g.ProcesaFiltros();
  g.cboVista().SetText(QStringLiteral("CONFIGURAR VISTA"));
  Prueba::Click(g.CmdProcesaFiltro());
  FrmDisenoVista* d = Consulta(g).Disenador();
  ASSERT_NE(d, nullptr);
  d->cboTabla->SetText(QStringLiteral("T_VENTAS"));
  for (int i = 0; i < d->lstCampos->ListCount(); ++i)
    d->lstCampos->SetSelected(i, d->lstCampos->List(i) == QLatin1String("IMPORTE"));
  d->txtNombre->SetText(QStringLiteral("VENTAS NORTE"));
  op->Responde(vbNo);
  const std::size_t cajas = op->Cajas().size();
  Prueba::Click(*d->cmdGrabar);
  ASSERT_EQ(op->Cajas().size(), cajas + 1);
  EXPECT_EQ(op->Cajas().back().texto,
            QStringLiteral("Ya existe la vista \"Ventas Norte\" y \"VENTAS NORTE\" se guardaría en su lugar.\n\n"
                           "Reemplaza la vista \"Ventas Norte\"?"));
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(v.Nombres(), QStringList{QStringLiteral("Ventas Norte")});
  EXPECT_EQ(v.Carga(QStringLiteral("Ventas Norte"))->Campos, QStringList{QStringLiteral("FECHA")});
  // Yes replaces it, under the new name.
  op->Responde(vbYes);
  Prueba::Click(*d->cmdGrabar);
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(v.Nombres(), QStringList{QStringLiteral("VENTAS NORTE")});
  EXPECT_EQ(v.Carga(QStringLiteral("VENTAS NORTE"))->Campos, QStringList{QStringLiteral("IMPORTE")});
  EXPECT_EQ(g.VistaSeleccionada(), QStringLiteral("VENTAS NORTE"));
}

TEST_F(Vistas, MapaDeLasFilasTildadas) {
  Sql(
      QStringLiteral("CREATE TABLE T_CLIMAPA (CODIGO VARCHAR(10), RAZON_SOCIAL VARCHAR(40), CALLE VARCHAR(40), "
                     "LOCALIDAD VARCHAR(40), CPOSTAL VARCHAR(10), PROVINCIA VARCHAR(4))"));
  Sql(QStringLiteral("DELETE FROM TA_ESTADOS"));
  Sql(QStringLiteral("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('B', 'Buenos Aires')"));
  Sql(
      QStringLiteral("INSERT INTO T_CLIMAPA VALUES ('C1', 'O''Hara SA', 'Mitre 10', 'Lanus', '1824', 'B'), "
                     "('C2', 'Dos SRL', NULL, 'Quilmes', '1878', 'B'), ('C3', 'Tres', 'X', 'Y', 'Z', 'B')"));
  UsuarioSesion() = QStringLiteral("CAJERO");
  // An earlier request of the user, read long ago, and another user's.
  Sql(QStringLiteral(
      "INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES ('viejo', '', 'CAJERO', '1'), "
      "('ajeno', '', 'OTRO', '2')"));
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM T_CLIMAPA ORDER BY CODIGO"));
  g.pCheckList = true;
  g.Tabla = QStringLiteral("T_CLIMAPA");
  g.ClavePrimaria = QStringLiteral("CODIGO");
  g.ProcesaFiltros();
  // Nothing ticked: refused, the user's earlier rows stay.
  QString motivo;
  EXPECT_TRUE(MapaGrilla::CrearAux(g, &motivo).isEmpty());
  EXPECT_FALSE(motivo.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS")), QStringLiteral("2"));
  g.MarcarFilaCheck(1);
  g.MarcarFilaCheck(2);
  const QString clave = MapaGrilla::CrearAux(g, &motivo);
  ASSERT_FALSE(clave.isEmpty()) << motivo.toStdString();
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '") + clave + QStringLiteral("'")),
            QStringLiteral("2"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT CONTENIDO FROM AUX_MAPS WHERE RAZON_SOCIAL = 'O''Hara SA'")),
            QStringLiteral("Mitre 10 Lanus 1824 Buenos Aires"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT CONTENIDO FROM AUX_MAPS WHERE RAZON_SOCIAL = 'Dos SRL'")),
            QStringLiteral(" Quilmes 1878 Buenos Aires"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '1'")), QStringLiteral("0"))
      << "the user's earlier request goes with the next export";
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE USUARIO = 'OTRO'")), QStringLiteral("1"));
  // Exports one after the other, within the same second: every key is new, and only the last one's rows stay.
  QStringList claves{clave};
  for (int i = 0; i < 3; ++i) {
    claves << MapaGrilla::CrearAux(g, &motivo);
    ASSERT_FALSE(claves.last().isEmpty()) << motivo.toStdString();
    EXPECT_EQ(claves.last().size(), 20);
    EXPECT_GT(claves.last(), claves[claves.size() - 2]) << "a later key of one program is never smaller";
  }
  EXPECT_EQ(QSet<QString>(claves.begin(), claves.end()).size(), claves.size());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE USUARIO = 'CAJERO'")), QStringLiteral("2"));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '") + claves.last() + QStringLiteral("'")),
      QStringLiteral("2"));
  // A key another workstation already used is never taken again.
  Sql(QStringLiteral("INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES ('x', '', 'OTRO', '") +
      QString(claves.last()).replace(14, 6, QStringLiteral("999999")) + QStringLiteral("')"));
  const QString otra = MapaGrilla::CrearAux(g, &motivo);
  EXPECT_NE(otra.mid(14), QStringLiteral("999999"));
  const QStringList a = MapaGrilla::ArgumentosMapas(clave);
  EXPECT_EQ(a.mid(a.size() - 5), (QStringList{QStringLiteral("--CampoFiltrar"), clave, QStringLiteral("--fromAux"),
                                              QStringLiteral("="), QStringLiteral("true")}));
}

// The maps program really started (the setting ComandoMapas names a script standing in for it): its command
// line, as any user reads it in the process list, holds the connection, the user and the request key but
// not the database password, which the program finds in its environment; a password typed into an ODBC server
// text is not on it either. Its rows stay while it runs (an export meanwhile keeps them) and go when it ends.
TEST_F(Vistas, ElProgramaDeMapasRecibeLaClaveFueraDeSuLineaDeComandos) {
  const QString salida = QDir(carpeta).filePath(QStringLiteral("mapas.txt"));
  const QString guion = QDir(carpeta).filePath(QStringLiteral("mapas.sh"));
  QFile::remove(salida);  // the scratch folder may hold an earlier run's answer
  QFile::remove(guion);
  {
    QFile g(guion);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(
        "#!/bin/sh\n"
        "tr '\\000' '\\n' < /proc/$$/cmdline > \"$MAPAS_SALIDA.tmp\"\n"
        "echo \"CLAVE=$PERCIBOS_CLAVE\" >> \"$MAPAS_SALIDA.tmp\"\n"
        "echo \"USUARIO=$PERCIBOS_CLAVE_USUARIO\" >> \"$MAPAS_SALIDA.tmp\"\n"
        "mv \"$MAPAS_SALIDA.tmp\" \"$MAPAS_SALIDA\"\n"
        "while [ ! -e \"$MAPAS_SALIDA.fin\" ]; do sleep 0.05; done\n");
    g.close();
    ASSERT_TRUE(g.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  qputenv("MAPAS_SALIDA", salida.toUtf8());
  qputenv("PERCIBOS_CLAVE_USUARIO", "clave-del-cajero");
  Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('COMANDOMAPAS', 'DATOS', '") + guion +
      QStringLiteral("')"));
  RefrescaCfg();
  DB_Dll& db = DBPrincipal();
  db.gUsuario = QStringLiteral("sa");
  db.gUserPassWord = QStringLiteral("Cl4ve secreta;x");
  const QString servidor = db.gServidor;
  db.gServidor += QStringLiteral(";PWD={Otra;clave}");
  UsuarioSesion() = QStringLiteral("CAJERO");
  QFile::remove(salida + QStringLiteral(".fin"));
  Sql(
      QStringLiteral("INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES ('a', '', 'CAJERO', "
                     "'12345'), ('b', '', 'CAJERO', '12345'), ('c', '', 'CAJERO', '777')"));
  EXPECT_EQ(MapaGrilla::ProgramaMapas(), guion);
  ASSERT_TRUE(MapaGrilla::IniciaMapas(QStringLiteral("12345")));
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return QFileInfo::exists(salida); })) << "the maps program did not run";
  db.gServidor = servidor;
  // While it runs its rows stay, also through another export of the user (which takes the other request's rows).
  CargaVentas(1);
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT CODIGO FROM T_VENTAS ORDER BY CODIGO"));
  Sql(
      QStringLiteral("CREATE TABLE T_CLIMAPA2 (CODIGO VARCHAR(10), RAZON_SOCIAL VARCHAR(40), CALLE VARCHAR(40), "
                     "LOCALIDAD VARCHAR(40), CPOSTAL VARCHAR(10), PROVINCIA VARCHAR(4))"));
  g.pCheckList = true;
  g.Tabla = QStringLiteral("T_CLIMAPA2");
  g.ClavePrimaria = QStringLiteral("CODIGO");
  g.ProcesaFiltros();
  g.MarcarFilaCheck(1);
  QString motivo;
  ASSERT_FALSE(MapaGrilla::CrearAux(g, &motivo).isEmpty()) << motivo.toStdString();
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '12345'")), QStringLiteral("2"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '777'")), QStringLiteral("0"));
  // Once it has ended, they go.
  QFile(salida + QStringLiteral(".fin")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(Prueba::EsperaHasta([&] {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '12345'")) == "0";
  })) << "the rows the maps program read are still there";
  QFile f(salida);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the maps program did not run";
  const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QStringList linea = lineas.mid(0, lineas.size() - 2);
  for (const QString& x : linea) {
    EXPECT_FALSE(x.contains(QStringLiteral("Cl4ve"))) << x.toStdString();
    EXPECT_FALSE(x.contains(QStringLiteral("Otra"))) << x.toStdString();
  }
  const int server = int(linea.indexOf(QStringLiteral("--server")));
  ASSERT_GE(server, 0);
  EXPECT_EQ(linea.value(server + 1), servidor);
  EXPECT_TRUE(linea.contains(QStringLiteral("--user")) && linea.contains(QStringLiteral("sa")));
  EXPECT_TRUE(linea.contains(QStringLiteral("CAJERO")) && linea.contains(QStringLiteral("12345")));
  EXPECT_FALSE(linea.contains(QStringLiteral("--password")));
  const int nombre = int(linea.indexOf(QStringLiteral("--passwordEnv")));
  ASSERT_GE(nombre, 0);
  EXPECT_EQ(linea.value(nombre + 1), QStringLiteral("PERCIBOS_CLAVE"));
  EXPECT_EQ(lineas.value(lineas.size() - 2), QStringLiteral("CLAVE=Cl4ve secreta;x"));
  EXPECT_EQ(lineas.value(lineas.size() - 1), QStringLiteral("USUARIO=")) << "the user's own password stays here";
  qunsetenv("PERCIBOS_CLAVE_USUARIO");
}

}  // namespace
