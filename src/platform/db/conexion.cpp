/*
 * Carries each operation of a database connection to one of two engines, picked from the
 * connection text, and keeps what has to outlast an engine: the error list, the time-outs and the
 * watcher. The calls that run statements share one order: clear the errors, drop the rows of the
 * caller's recordset, check that the connection is open, hand over to the engine. Open connections
 * are also listed in a process-wide set under a mutex, so that one call can close them all.
 */
#include "platform/db/conexion.h"

#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <mutex>
#include <set>
#include <vector>

namespace {
// "DSN=" and "DRIVER=" count anywhere in the text, "ODBC:" only at its start, in either letter
// case. "Data Source=x.db" matches none of them and goes to SQLite.
bool EsTextoODBC(const QString& t) {
  const QString u = t.toUpper();
  return u.contains(QLatin1String("DSN=")) || u.contains(QLatin1String("DRIVER=")) ||
         u.startsWith(QLatin1String("ODBC:"));
}
const QString kFuente = QStringLiteral("Percibos.DB");

// The open connections, for CierraConexionesAbiertas.
struct Abiertas {
  std::mutex cerrojo;
  std::set<Conexion*> conexiones;
};
Abiertas& LasAbiertas() {
  static auto* a = new Abiertas;  // never destroyed: a connection may close during the program's end
  return *a;
}
// Erasing a connection that is not listed does nothing, so Close may run on one that never opened
// or is already closed.
void Anota(Conexion* c, bool abierta) {
  Abiertas& a = LasAbiertas();
  std::lock_guard<std::mutex> l(a.cerrojo);
  if (abierta)
    a.conexiones.insert(c);
  else
    a.conexiones.erase(c);
}
}  // namespace

void CierraConexionesAbiertas() {
  Abiertas& a = LasAbiertas();
  std::vector<Conexion*> copia;
  {
    // The lock covers only the copying. Close comes back through Anota, which takes this same
    // non-recursive mutex and erases from the set, so closing inside this block would deadlock.
    std::lock_guard<std::mutex> l(a.cerrojo);
    copia.assign(a.conexiones.begin(), a.conexiones.end());
  }
  for (Conexion* c : copia) c->Close();
}

Conexion::Conexion() = default;
Conexion::~Conexion() { Close(); }

bool Conexion::Open(const QString& textoConexion, bool crear) {
  Close();
  errores_.clear();
  QString texto = textoConexion;
  std::unique_ptr<MotorDB> m;
  if (EsTextoODBC(texto)) {
    // The engine gets the text without the prefix ("ODBC:DSN=x" becomes "DSN=x"), while
    // ConnectionString() keeps it as given.
    if (texto.startsWith(QLatin1String("ODBC:"), Qt::CaseInsensitive)) texto = texto.mid(5);
    m.reset(CreaMotorODBC());
  } else {
    m.reset(CreaMotorSQLite());
  }
  // The engine stays local until it has opened; on failure it is destroyed here and the connection
  // remains closed, the previous one having been closed above.
  if (!m->Abre(texto, crear, tiempoConexion_, tiempoComando_, errores_)) return false;
  motor_ = std::move(m);
  if (vigia_) motor_->FijaVigia(vigia_);
  textoConexion_ = textoConexion;
  Anota(this, true);
  return true;
}

void Conexion::Close() {
  if (motor_) motor_->Cierra();
  motor_.reset();
  Anota(this, false);
}

bool Conexion::IsOpen() const { return motor_ && motor_->Abierto(); }
bool Conexion::EsSQLite() const { return motor_ && motor_->EsSQLite(); }
bool Conexion::EsODBC() const { return motor_ && !motor_->EsSQLite(); }

// Returns false so that callers can record the error and leave in one statement.
static bool SinConexion(QList<ErrorDB>& errores) {
  errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, ErrorNativo::ConexionPerdida,
                         QStringLiteral("No hay conexión con la base de datos."), QStringLiteral("Percibos.DB"),
                         QStringLiteral("08003")});
  return false;
}

bool Conexion::Execute(const QString& sql, long* registrosAfectados, Recordset* resultado) {
  errores_.clear();
  if (registrosAfectados) *registrosAfectados = 0;
  // A pending edit is cancelled before closing, and this precedes the connection check, so even a
  // failed call leaves no earlier rows in the recordset.
  if (resultado && resultado->IsOpen()) resultado->CancelUpdate(), resultado->Close();
  if (!IsOpen()) return SinConexion(errores_);
  return motor_->Ejecuta(sql, nullptr, registrosAfectados, resultado, errores_);
}

void Conexion::EjecutaOFalla(const QString& sql, long* registrosAfectados, Recordset* resultado) {
  // Relies on the engine adding at least one error whenever it answers false, since first() needs
  // a non-empty list.
  if (!Execute(sql, registrosAfectados, resultado)) throw ExcepcionDB(errores_.first());
}

bool Conexion::EjecutaScriptNativo(const QString& script) {
  errores_.clear();
  if (!IsOpen()) return SinConexion(errores_);
  return motor_->EjecutaNativo(script, errores_);
}

bool Conexion::EjecutaProcedimiento(const QString& nombre, const QList<Variant>& parametros, Recordset* resultado) {
  errores_.clear();
  if (resultado && resultado->IsOpen()) resultado->CancelUpdate(), resultado->Close();
  if (!IsOpen()) return SinConexion(errores_);
  if (motor_->EsSQLite()) {
    // Emulated procedures: the statement text is built by the translator from a literal.
    QStringList args;
    for (const Variant& v : parametros) {
      // Each value becomes a literal: null or empty gives NULL, 12,5 gives 12.5 (a comma would
      // split it into two arguments), and d'or gives 'd''or'.
      if (v.IsNull() || v.IsEmpty())
        args << QStringLiteral("NULL");
      else if (v.IsNumber())
        args << v.ToString().replace(u',', u'.');
      else
        args << u'\'' + v.ToString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return motor_->Ejecuta(QStringLiteral("EXEC ") + nombre + u' ' + args.join(QStringLiteral(", ")), nullptr, nullptr,
                           resultado, errores_);
  }
  // One marker per parameter, with the values bound apart: two parameters give {call name(?,?)}.
  QStringList marcas;
  for (int i = 0; i < parametros.size(); ++i) marcas << QStringLiteral("?");
  return motor_->Ejecuta(QStringLiteral("{call ") + nombre + u'(' + marcas.join(u',') + QStringLiteral(")}"),
                         &parametros, nullptr, resultado, errores_, true);
}

bool Conexion::EjecutaConParametros(const QString& sql, const QList<Variant>& parametros, long* registrosAfectados,
                                    Recordset* resultado) {
  errores_.clear();
  if (registrosAfectados) *registrosAfectados = 0;
  if (resultado && resultado->IsOpen()) resultado->CancelUpdate(), resultado->Close();
  if (!IsOpen()) return SinConexion(errores_);
  return motor_->Ejecuta(sql, &parametros, registrosAfectados, resultado, errores_);
}

int Conexion::TransactionLevel() const { return motor_ ? motor_->Nivel() : 0; }

void Conexion::FijaVigia(std::function<bool()> sigue) {
  vigia_ = std::move(sigue);
  if (motor_) motor_->FijaVigia(vigia_);
}

ErrorDB ErrorCancelada(const QString& fuente) {
  // The native number is 0, so PrimerErrorNativo() reads as if there were no error; recognise a
  // cancellation by ErrorDBNumero::Cancelada.
  return ErrorDB{ErrorDBNumero::Cancelada, 0, QStringLiteral("La consulta se canceló antes de terminar."), fuente,
                 QStringLiteral("HY008")};
}

ErrorDB ErrorConexionOcupada(const QString& fuente) {
  return ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::ConexionOcupada,
                 QStringLiteral("La conexión está ocupada con otra consulta en curso; espere a que termine o "
                                "cancélela."),
                 fuente, QStringLiteral("HY010")};
}

void Conexion::SetCommandTimeout(int segundos) {
  tiempoComando_ = segundos;
  if (motor_) motor_->FijaTiempo(segundos);
}

bool Conexion::SetDefaultDatabase(const QString& nombre) {
  errores_.clear();
  baseDefecto_ = nombre;
  // While closed, the name is only stored and the answer is true.
  if (!IsOpen()) return true;
  return motor_->CambiaBase(nombre, errores_);
}

QList<ColumnaInfo> Conexion::Columnas(const QString& tabla) {
  // A closed connection gives an empty list and records no error, just as an unknown table would
  // look.
  if (!IsOpen()) return {};
  return motor_->Columnas(tabla);
}

QStringList Conexion::Tablas(bool incluirVistas) {
  if (!IsOpen()) return {};
  return motor_->Tablas(incluirVistas);
}

Variant Conexion::UltimaIdentidad() {
  if (!IsOpen()) return Variant::Null();
  return motor_->UltimaIdentidad();
}

QString Conexion::Traduce(const QString& sql) {
  errores_.clear();
  if (!IsOpen()) {
    SinConexion(errores_);
    return QString();
  }
  return motor_->Traduce(sql, errores_);
}
