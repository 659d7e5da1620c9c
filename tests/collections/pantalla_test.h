// The collections screen's test fixture: a fresh demo company per test, the session hooks of a cashier at
// workstation "pc1", the screen started as the program starts it, and helpers that change the company
// before the screen starts.
#pragma once

#include "collections/frmmvpercibos.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "support/montos_test.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class Pantalla : public ::testing::Test {
protected:
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    ASSERT_TRUE(dir.isValid());
    carpeta = dir.path();
    qputenv("PERCIBOS_CONFIG_DIR", carpeta.toUtf8());
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(carpeta + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
    DBPrincipal().Cierra();
    DBEstadistica().Cierra();
    DBCentralTPV().Cierra();
    ReiniciaSesion();
    // The separators of the desktop the suite runs on (the workstation's setting is left blank).
    FijaSeparadorDecimal(QString());
    EnganchesSesion& e = Enganches();
    e = EnganchesSesion();
    e.Identidad1 = [] { return QStringLiteral("pc1"); };
    e.Identidad2 = [] { return QStringLiteral("operador"); };
    e.TerminaPrograma = [this] { terminado = true; };
    e.LineaDeComandos = [this] { return QStringList{ParametrosInicio()} + tags; };
    // The demo cashier's password reaches the program through the environment, never the command line.
    e.Entorno = [this](const QString& n) {
      return n == VariableClaveEntorno() + QStringLiteral("_USUARIO") ? clave : QString();
    };
    e.PideAcceso = nullptr;
    ServiciosPantallaPercibos() = ServiciosPercibos();
    ServiciosPantallaPercibos().TerminaPrograma = [this] { ++finPrograma; };
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
  }

  void TearDown() override {
    if (f) f->Destruye();
    f.reset();
    Dll_Display().CartelCerrar();
    for (DB_Dll* db : {&DBPrincipal(), &DBEstadistica(), &DBCentralTPV()}) {
      db->Cierra();
      db->gServidor.clear();
      db->gDBName.clear();
      db->gEsAdmin = false;
    }
    ReiniciaSesion();
    RefrescaCfg();
    Enganches() = EnganchesSesion();
    ServiciosPantallaPercibos() = ServiciosPercibos();
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }

  QString ParametrosInicio() const {
    return QStringLiteral("@server=sqlite:") + carpeta + QStringLiteral(";@dbname=empresa;@usuario=") + usuario +
           QStringLiteral(";@UsuarioLogeado =") + usuario + QStringLiteral(";@Caja=1;");
  }

  // Changes the demo company before the screen starts (one connection, closed again).
  void Sql(const QString& sql) {
    DB_Dll& db = DBPrincipal();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("empresa");
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    QString t = sql;
    ASSERT_TRUE(db.EjecutaConsultaSQL(t)) << sql.toStdString();
    db.Cierra();
  }
  // A change to the company while the screen holds its connection, on a connection of its own.
  void SqlAparte(const QString& sql) {
    DB_Dll db;
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("empresa");
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    ASSERT_TRUE(db.EjecutaConsultaSQL(sql)) << sql.toStdString();
    db.Cierra();
  }
  void Ajuste(const QString& clave, const QString& valor) {
    Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
    Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) "
                       "VALUES ('%1', 'DATOS', '%2', '', 0)")
            .arg(clave, valor));
  }
  void PermiteProformas() {
    Ajuste(QStringLiteral("UsaFacturaProforma"), QStringLiteral("SI"));
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET VERPROFORMA = 1 WHERE NOMBRE = 'CAJERO'"));
  }
  QString Valor(const QString& sql, DB_Dll& db = DBPrincipal()) {
    Recordset rs;
    if (!db.AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
    const QString r = rs.EOF_() ? QString() : rs.Fields(0).Value().ToString();
    db.CierraRecordset(rs);
    return r;
  }
  void EscribeIni(const QString& clave, const QString& valor) {
    ASSERT_TRUE(Ini::Escribe(RutaIniEstacion(), QStringLiteral("PC1|OPERADORImpresiónPercibos"), clave, valor));
  }
  QString LeeIni(const QString& clave) {
    return Ini::Lee(RutaIniEstacion(), QStringLiteral("PC1|OPERADORImpresiónPercibos"), clave,
                    QStringLiteral("<nada>"));
  }

  // Types the customer's code into its box and confirms it with Enter in the box itself.
  void TecleaCliente(FrmMvPercibos& p, const QString& codigo) {
    TextBox& c = p.Campo(QStringLiteral("CABCUENTA"));
    c.SetFocus();
    DoEvents();
    c.SetText(codigo);
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
  }

  // The first free row of the payment-means grid.
  // The desktop's font size for this computer's user on the demo company, as the theme reads it when a form loads.
  void LetraDelEscritorio(const QString& tam) {
    const QString seccion = KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QStringLiteral("_EMPRESA");
    ASSERT_TRUE(::Ini::Escribe(KolmVek2::ArchivoIni::Ruta(QStringLiteral("hd627mw.ini")),
                               seccion + QStringLiteral("FontSize"), QStringLiteral("FontSize"), tam));
  }
  int FilaLibre(FrmMvPercibos& p) {
    MSFlexGrid& g = *p.MSFlexGrid2;
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 0).trimmed().isEmpty()) return r;
    g.SetRows(g.Rows() + 1);
    return g.Rows() - 1;
  }
  // Types `texto` into cell (fila, col) with real keys and confirms it with `tecla`. The code search that
  // opens under the editor for some columns is closed: the cashier types the whole value.
  void Teclea(FrmMvPercibos& p, int fila, int col, const QString& texto, int tecla = vbKeyReturn) {
    MSFlexGrid& g = *p.MSFlexGrid2;
    g.SetFocus();
    DoEvents();
    Prueba::ClickCelda(g, fila, col);
    if (texto.isEmpty()) {
      Prueba::Pulsa(p, vbKeySpace);  // opens the editor with the cell's text
      p.txtEdit2->SetText(QString());
    } else {
      Prueba::Escribe(p, texto.left(1));
    }
    ASSERT_TRUE(p.txtEdit2->Visible()) << "col " << col;
    for (const QChar ch : texto.mid(1)) {
      CierraBusqueda(p);
      Prueba::Escribe(p, QString(ch));
    }
    CierraBusqueda(p);
    ASSERT_EQ(p.txtEdit2->Text(), texto);
    Prueba::Pulsa(p, tecla);
    DoEvents();
  }
  // Types an amount written with a point ("1500.50") into cell (fila, col) on the numeric keypad, as a cashier
  // does: keypad digits and the keypad's decimal key, which writes the workstation's decimal separator.
  void TecleaEnElTecladoNumerico(FrmMvPercibos& p, int fila, int col, const QString& conPunto) {
    MSFlexGrid& g = *p.MSFlexGrid2;
    g.SetFocus();
    DoEvents();
    Prueba::ClickCelda(g, fila, col);
    for (const QChar ch : conPunto) {
      if (ch == QLatin1Char('.'))
        Prueba::Pulsa(p, vbKeyDecimal);
      else
        Prueba::Pulsa(p, vbKeyNumpad0 + ch.digitValue());
      ASSERT_TRUE(p.txtEdit2->Visible()) << "col " << col;
      CierraBusqueda(p);
    }
    ASSERT_EQ(p.txtEdit2->Text(), Prueba::Mostrado(conPunto));
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  void CierraBusqueda(FrmMvPercibos& p) {
    if (p.BusquedaCodigo2->Visible()) {
      p.BusquedaCodigo2->SetVisible(false);
      p.txtEdit2->SetFocus();
      DoEvents();
    }
  }
  // Starts the screen as the program does: load (the session opens inside), then show.
  FrmMvPercibos& Arranca() {
    f = std::make_unique<FrmMvPercibos>();
    f->Load();
    if (f->Cargado()) f->Show();
    DoEvents();
    return *f;
  }

  QTemporaryDir dir;
  QString carpeta;
  QString usuario = QStringLiteral("CAJERO");
  QString clave = QStringLiteral("caja2026");
  QStringList tags;
  OperadorDePrueba op;
  bool terminado = false;
  int finPrograma = 0;
  std::unique_ptr<FrmMvPercibos> f;
};
