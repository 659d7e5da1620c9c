// The full query half on a real SQLite file: database paging, the quick search, saved views made in the
// designer (kept across a restart, the designer refused to a cashier) and names carrying SQL refused.
#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/frmdisenovista.h"
#include "controls/datagrid/mapagrilla.h"
#include "grilla_prueba.h"
#include "platform/db/recordset.h"
#include "session/sesion.h"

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
  EXPECT_EQ(ConsultaVistas::SentenciaPagina(QStringLiteral("SELECT * FROM T ORDER BY A"), QString(), 100, 50, true),
            QStringLiteral("SELECT * FROM (SELECT * FROM T) T ORDER BY A OFFSET 100 ROWS FETCH NEXT 50 ROWS ONLY"));
  EXPECT_EQ(
      ConsultaVistas::SentenciaPagina(QStringLiteral("SELECT * FROM T"), QString(), 0, 50, true),
      QStringLiteral("SELECT * FROM (SELECT * FROM T) T ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH NEXT 50 ROWS ONLY"));
  EXPECT_EQ(ConsultaVistas::SentenciaPagina(QStringLiteral("SELECT * FROM T ORDER BY A"), QStringLiteral("X = 1"), 100,
                                            50, false),
            QStringLiteral("SELECT * FROM (SELECT * FROM T) T WHERE X = 1 ORDER BY A LIMIT 50 OFFSET 100"));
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
  Sql(QStringLiteral(
      "INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES ('viejo', '', 'CAJERO', '1')"));
  QzDbGridCFiltros& g = AbreVistas(QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM T_CLIMAPA ORDER BY CODIGO"));
  g.pCheckList = true;
  g.Tabla = QStringLiteral("T_CLIMAPA");
  g.ClavePrimaria = QStringLiteral("CODIGO");
  g.ProcesaFiltros();
  // Nothing ticked: refused, the user's earlier rows stay.
  QString motivo;
  EXPECT_TRUE(MapaGrilla::CrearAux(g, &motivo).isEmpty());
  EXPECT_FALSE(motivo.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS")), QStringLiteral("1"));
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
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = '1'")), QStringLiteral("0"));
  const QStringList a = MapaGrilla::ArgumentosMapas(clave);
  EXPECT_EQ(a.mid(a.size() - 5), (QStringList{QStringLiteral("--CampoFiltrar"), clave, QStringLiteral("--fromAux"),
                                              QStringLiteral("="), QStringLiteral("true")}));
}

}  // namespace
