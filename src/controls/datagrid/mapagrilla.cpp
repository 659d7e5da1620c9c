#include "mapagrilla.h"

#include "controls/datagrid/qzdbgridcfiltros.h"
#include "controls/datagrid/vistasgrilla.h"
#include "data/db_dll.h"
#include "data/textosql.h"
#include "platform/db/recordset.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include "platform/err/err.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace MapaGrilla {

namespace {
const QString kTitulo = QStringLiteral("Atencion");

// The requests whose maps program this program started and is still open: their rows stay while it reads them.
QSet<QString>& EnLectura() {
  static QSet<QString> s;
  return s;
}

// A request key no row of AUX_MAPS holds: the local date and time as MMddyyyyHHmmss and a six-digit sequence,
// never smaller than this program's last key of the same second, checked inside the export's transaction (its
// first statement, the clean-up, already holds the database's write lock on the embedded engine).
QString NuevaClave(Conexion& cn, QString* error) {
  static QString ultima;
  const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyyHHmmss"));
  int n = ultima.startsWith(sello) ? ultima.mid(sello.size()).toInt() + 1 : 1;
  for (; n <= 999999; ++n) {
    const QString clave = sello + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    Recordset rs;
    if (!cn.EjecutaConParametros(QStringLiteral("SELECT COUNT(*) FROM AUX_MAPS WHERE NOMBRE = ?"), {Variant(clave)},
                                 nullptr, &rs) ||
        !rs.IsOpen() || rs.EOF_()) {
      *error = cn.Errors().value(0).Description;
      return QString();
    }
    if (rs.Fields(0).Value().ToLong() == 0) {
      ultima = clave;
      return clave;
    }
  }
  *error = QStringLiteral("no quedan claves libres para este segundo");
  return QString();
}

// The user's rows of earlier requests, but those a maps program of this one still reads.
bool BorraPedidosAnteriores(Conexion& cn, const QString& usuario) {
  QList<Variant> valores{Variant(usuario)};
  QStringList marcas;
  for (const QString& c : std::as_const(EnLectura())) {
    valores << Variant(c);
    marcas << QStringLiteral("?");
  }
  const QString sql =
      QStringLiteral("DELETE FROM AUX_MAPS WHERE USUARIO = ?") +
      (marcas.isEmpty() ? QString() : QStringLiteral(" AND NOMBRE NOT IN (%1)").arg(marcas.join(QStringLiteral(", "))));
  return cn.EjecutaConParametros(sql, valores);
}

// Once the maps program of a request has ended, it has read its rows: they go. Watched through a descriptor of
// the process (pidfd): the program is not our child once started. A program that cannot be watched leaves its
// rows to the user's next export.
void BorraAlTerminar(qint64 pid, const QString& clave, const QString& usuario) {
  const auto borra = [clave, usuario] {
    EnLectura().remove(clave);
    DB_Dll& db = DBPrincipal();
    // Never inside a transaction another step holds open: those rows go with the next export then.
    if (!db.gCnn.IsOpen() || db.gCnn.TransactionLevel() > 0) return;
    if (!db.gCnn.EjecutaConParametros(QStringLiteral("DELETE FROM AUX_MAPS WHERE USUARIO = ? AND NOMBRE = ?"),
                                      {Variant(usuario), Variant(clave)}))
      AnotaQzErr(QStringLiteral("MapaGrilla.BorraAlTerminar"), db.gCnn.Errors().value(0).Description, 0,
                 EstiloRespuesta::SinAcento);
  };
  const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
  if (fd < 0) {
    if (errno == ESRCH) borra();  // already ended
    return;
  }
  EnLectura().insert(clave);
  auto* aviso = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(aviso, &QSocketNotifier::activated, aviso, [aviso, fd, borra] {
    aviso->setEnabled(false);
    aviso->deleteLater();
    ::close(fd);
    borra();
  });
}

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
  // The user's earlier requests have been read by now (but those of a maps program still open here), and the new
  // one takes a key no row holds.
  bool ok = BorraPedidosAnteriores(cn, usuario);
  QString error;
  const QString clave = ok ? NuevaClave(cn, &error) : QString();
  ok = ok && !clave.isEmpty();
  for (const Fila& f : filas)
    ok =
        ok && cn.EjecutaConParametros(
                  QStringLiteral("INSERT INTO AUX_MAPS (RAZON_SOCIAL, CONTENIDO, USUARIO, NOMBRE) VALUES (?, ?, ?, ?)"),
                  {Variant(f.nombre), Variant(f.direccion), Variant(usuario), Variant(clave)});
  if (!ok) {
    if (error.isEmpty()) error = cn.Errors().value(0).Description;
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
          SacaClaveODBC(db.gServidor),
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
  qint64 id = 0;
  if (!p.startDetached(&id)) return false;
  BorraAlTerminar(id, clave, UsuarioSesion());
  if (pid) *pid = id;
  return true;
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
