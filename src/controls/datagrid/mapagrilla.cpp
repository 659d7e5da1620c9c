#include "mapagrilla.h"

#include "controls/datagrid/qzdbgridcfiltros.h"
#include "controls/datagrid/vistasgrilla.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace MapaGrilla {

namespace {
const QString kTitulo = QStringLiteral("Atencion");

QString TextoCampo(Recordset& rs, const QString& campo) {
  const Variant v = rs.Fields(campo).Value();
  return v.IsNull() ? QString() : v.ToString().trimmed();
}
}  // namespace

QStringList CodigosTildados(QzDbGridCFiltros& g) {
  QStringList r;
  const int col = g.queCol(g.ClavePrimaria.trimmed());
  if (col <= 0) return r;
  const MSHFlexGrid& grilla = g.MSFlexGrid1();
  for (int f = 1; f < grilla.Rows(); ++f)
    if (g.FilaTildada(f)) r << grilla.TextMatrix(f, col);
  return r;
}

QString CrearAux(QzDbGridCFiltros& g, QString* motivo) {
  const auto falla = [&](const QString& m) {
    if (motivo) *motivo = m;
    return QString();
  };
  const QStringList codigos = CodigosTildados(g);
  if (codigos.isEmpty()) return falla(QStringLiteral("Tilde al menos un cliente para verlo en el mapa."));
  DB_Dll& db = DBPrincipal();
  QString tabla;
  for (const QString& t : db.gCnn.Tablas(true))
    if (t.compare(g.Tabla.trimmed(), Qt::CaseInsensitive) == 0) tabla = t;
  if (tabla.isEmpty()) return falla(QStringLiteral("La tabla \"%1\" no existe en la base de datos.").arg(g.Tabla));

  const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyyHHmmss"));
  const QString clave = QString::number(ahora.toLongLong() + g.RandomRange(1, 99));

  QList<Variant> valores;
  QStringList marcas;
  for (const QString& c : codigos) {
    valores << Variant(c);
    marcas << QStringLiteral("?");
  }
  Recordset rs;
  const QString lectura = QStringLiteral(
                              "SELECT C.razon_social, C.CALLE, C.localidad, C.CPOSTAL, P.DESCRIPCION AS DescripcionP "
                              "FROM %1 C INNER JOIN TA_ESTADOS P ON C.provincia = P.CODIGO WHERE C.Codigo IN (%2)")
                              .arg(VistasGrilla::Cita(tabla), marcas.join(QStringLiteral(", ")));
  if (!db.gCnn.EjecutaConParametros(lectura, valores, nullptr, &rs) || !rs.IsOpen())
    return falla(QStringLiteral("No se pudieron leer los clientes: ") + db.gCnn.Errors().value(0).Description);
  struct Fila {
    QString nombre, direccion;
  };
  QList<Fila> filas;
  for (; !rs.EOF_(); rs.MoveNext()) {
    const QString dir =
        QStringList{TextoCampo(rs, QStringLiteral("CALLE")), TextoCampo(rs, QStringLiteral("localidad")),
                    TextoCampo(rs, QStringLiteral("CPOSTAL")), TextoCampo(rs, QStringLiteral("DescripcionP"))}
            .join(QLatin1Char(' '));
    const Variant n = rs.Fields(QStringLiteral("razon_social")).Value();
    filas.append({n.IsNull() ? QString() : n.ToString(), dir});
  }
  db.CierraRecordset(rs);

  const QString usuario = UsuarioSesion();
  Conexion& cn = db.gCnn;
  cn.BeginTrans();
  // Only this request's rows are rewritten: another export of the same user (another workstation, or a maps
  // program still reading) keeps its own.
  bool ok = cn.EjecutaConParametros(QStringLiteral("DELETE FROM AUX_MAPS WHERE USUARIO = ? AND NOMBRE = ?"),
                                    {Variant(usuario), Variant(clave)});
  for (const Fila& f : filas)
    ok =
        ok && cn.EjecutaConParametros(
                  QStringLiteral("INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES (?, ?, ?, ?)"),
                  {Variant(f.nombre), Variant(f.direccion), Variant(usuario), Variant(clave)});
  if (!ok) {
    const QString error = cn.Errors().value(0).Description;
    cn.RollbackTrans();
    return falla(QStringLiteral("No se pudo preparar el mapa: ") + error);
  }
  cn.CommitTrans();
  return clave;
}

QString ProgramaMapas() {
  const QString c = Cfg(QStringLiteral("ComandoMapas")).trimmed();
  if (!c.isEmpty()) return c;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kolm_Vek_Maps"));
}

QStringList ArgumentosMapas(const QString& clave) {
  const DB_Dll& db = DBPrincipal();
  return {QStringLiteral("--server"),
          db.gServidor,
          QStringLiteral("--database"),
          db.gDBName,
          QStringLiteral("--user"),
          db.gUsuario,
          QStringLiteral("--passwordEnv"),
          VariableClaveEntorno(),
          QStringLiteral("--appuser"),
          UsuarioSesion(),
          QStringLiteral("--CampoFiltrar"),
          clave,
          QStringLiteral("--fromAux"),
          QStringLiteral("="),
          QStringLiteral("true")};
}

QProcessEnvironment EntornoMapas() {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  const QString var = VariableClaveEntorno();
  // Only the database password: the user's own, which this process may have received, is not passed on.
  e.remove(var);
  e.remove(var + QStringLiteral("_USUARIO"));
  const QString clave = DBPrincipal().gUserPassWord;
  if (!clave.isEmpty()) e.insert(var, clave);
  return e;
}

bool IniciaMapas(const QString& clave, qint64* pid) {
  QProcess p;
  p.setProgram(ProgramaMapas());
  p.setArguments(ArgumentosMapas(clave));
  p.setProcessEnvironment(EntornoMapas());
  return p.startDetached(pid);
}

void ExportaMapa(QzDbGridCFiltros& g) {
  QString motivo;
  const QString clave = CrearAux(g, &motivo);
  if (clave.isEmpty()) {
    MsgBox(motivo, vbExclamation, kTitulo);
    return;
  }
  if (!IniciaMapas(clave))
    MsgBox(QStringLiteral("No se pudo iniciar el programa de mapas:\n") + ProgramaMapas(), vbExclamation, kTitulo);
}

void Instala(QzDbGridCFiltros& g) {
  g.ExportarMapa = [](QzDbGridCFiltros& x) { ExportaMapa(x); };
}

}  // namespace MapaGrilla
