#include "data/db_dll.h"
#include "esquema/esquema.h"

#include "data/clavereversible.h"
#include "data/textosql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString MsgSinConexion = QStringLiteral("No hay conexión con la base de datos.");
const QString TituloAvisoDB = QStringLiteral("Aviso al Operador");

bool EsNumerico(int tipo) {
  return tipo == vbInteger || tipo == vbLong || tipo == vbSingle || tipo == vbDouble || tipo == vbCurrency ||
         tipo == vbByte;
}

// A value for an ODBC connection text: braced when it holds characters that would end or open a key.
QString ValorOdbc(const QString& v) {
  if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=') || v != v.trimmed())
    return u'{' + QString(v).replace(u'}', QStringLiteral("}}")) + u'}';
  return v;
}

// The file an embedded connection text names ("" when it is a server text).
QString ArchivoDeTexto(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.contains(QStringLiteral("DSN="), Qt::CaseInsensitive) ||
      t.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive))
    return QString();
  if (!t.contains(u'=')) return t;
  for (const QString& parte : t.split(u';', Qt::SkipEmptyParts)) {
    const int igual = int(parte.indexOf(u'='));
    const QString clave = parte.left(igual).trimmed();
    if (clave.compare(QStringLiteral("Data Source"), Qt::CaseInsensitive) == 0 ||
        clave.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
      return parte.mid(igual + 1).trimmed();
  }
  return QString();
}

Err ErrDeDB(const Conexion& cn, const QString& porDefecto = MsgSinConexion) {
  if (cn.ErrorCount() == 0) return Err(3709, porDefecto, QStringLiteral("Percibos.DB"));
  const ErrorDB& e = cn.Errors().first();
  return Err(e.Number ? e.Number : e.NativeError, e.Description,
             e.Source.isEmpty() ? QStringLiteral("Percibos.DB") : e.Source);
}

bool EsSentenciaDeTransaccion(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("\\b(BEGIN|COMMIT|ROLLBACK|SAVE)\\s+(TRAN|TRANSACTION|WORK)\\b|"
                                                    "^\\s*(COMMIT|ROLLBACK)\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  bool hay = false;
  for (const auto& t : TrozosSQL(sql))
    if (t.clase == TrozoSQL::Codigo && re.match(t.texto).hasMatch()) hay = true;
  return hay;
}

ErrorDB ErrorPerdida(const DB_Dll& db, const QString& detalle) {
  ErrorDB e;
  e.Number = ErrorDBNumero::ErrorProveedor;
  e.NativeError = ErrorNativo::ConexionPerdida;
  e.Description = QStringLiteral("Se perdió la conexión con la base de datos ") + db.gDBName + u' ' + db.gServidor +
                  QStringLiteral(". ") + detalle;
  e.Source = QStringLiteral("Percibos.DB");
  e.SQLState = QStringLiteral("08S01");
  return e;
}

}  // namespace

// ---- construction, globals -----------------------------------------------------------------------------

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

// Never destroyed: the instances serve until the process ends, also from other objects' destructors.
DB_Dll& DBPrincipal() {
  static auto* p = new DB_Dll;
  return *p;
}
DB_Dll& DBCentralTPV() {
  static auto* p = new DB_Dll;
  return *p;
}
DB_Dll& DBRemota() {
  static auto* p = new DB_Dll;
  return *p;
}
DB_Dll& DBEstadistica() {
  static auto* p = new DB_Dll;
  return *p;
}
DB_Dll& DBGrupoEmpresas() {
  static auto* p = new DB_Dll;
  return *p;
}
DB_Dll& DBConsultas() {
  static auto* p = new DB_Dll;
  return *p;
}

ConfiguracionDatos& ConfiguracionDatosSesion() {
  static ConfiguracionDatos c;
  return c;
}

// ---- connection texts ------------------------------------------------------------------------------------

bool DB_Dll::EsOracle() const { return gProveedor.trimmed().startsWith(QStringLiteral("ORA"), Qt::CaseInsensitive); }

bool DB_Dll::EsEmbebida() const {
  if (gProveedor.trimmed().compare(QStringLiteral("SQLITE"), Qt::CaseInsensitive) == 0) return true;
  if (gServidor.trimmed().startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) return true;
  return gProveedor.trimmed().isEmpty() && gServidor.trimmed().isEmpty();
}

QString DB_Dll::ArchivoEmbebido() const {
  if (!EsEmbebida()) return QString();
  QString carpeta = gServidor.trimmed();
  if (carpeta.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) carpeta = carpeta.mid(7).trimmed();
  if (carpeta.isEmpty()) carpeta = CarpetaDatosDelUsuario();
  QString nombre = gDBName.trimmed();
  if (!nombre.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) nombre += QStringLiteral(".db");
  return QDir(carpeta).filePath(nombre);
}

void DB_Dll::ApartaClaveDelServidor() {
  QString clave;
  gServidor = SacaClaveODBC(gServidor, &clave);
  if (gUserPassWord.isEmpty()) gUserPassWord = clave;
}

void DB_Dll::NormalizaBaseEmbebida() {
  const QString srv = gServidor.trimmed();
  const bool carpetaSqlite = srv.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
  const QString base = gDBName.trimmed();
  if (!EsEmbebida() || base.isEmpty()) return;
  if (!base.contains(QLatin1Char('/')) && !base.contains(QLatin1Char('\\')) &&
      !base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
    return;
  const QString carpeta = carpetaSqlite ? srv.mid(7).trimmed() : QString();
  const QFileInfo fi(QDir(carpeta.isEmpty() ? QDir::currentPath() : carpeta),
                     QString(base).replace(QLatin1Char('\\'), QLatin1Char('/')));
  QString nombre = fi.fileName();
  if (nombre.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) nombre.chop(3);
  gServidor = QStringLiteral("sqlite:") + fi.absolutePath();
  gDBName = nombre;
}

namespace {

// An SQLite database file starts with this header; an empty file is a new, empty database.
bool PareceBaseSqlite(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return true;  // unreadable: the engine's own reason says more
  const QByteArray cabecera = f.read(16);
  return cabecera.isEmpty() || cabecera == QByteArray("SQLite format 3\0", 16);
}

}  // namespace

QString DB_Dll::ArmaTextoConexion(QString* motivo) const {
  auto rechaza = [&](const QString& m) {
    if (motivo) *motivo = m;
    return QString();
  };
  const QString base = gDBName.trimmed();
  if (EsEmbebida()) {
    // The database name is a short name: it may not point at another folder.
    if (base.isEmpty()) return rechaza(QStringLiteral("Falta el nombre de la base de datos."));
    if (base.contains(u'/') || base.contains(u'\\') || base.contains(QStringLiteral("..")) || base.contains(u';'))
      return rechaza(QStringLiteral("Nombre de base de datos no válido: ") + base);
    return QStringLiteral("Data Source=") + ArchivoEmbebido() + QStringLiteral(";Database=") + base;
  }
  const QString prov = gProveedor.trimmed().isEmpty() ? pSQLOLEDB() : gProveedor.trimmed();
  const ConfiguracionDatos& cfg = ConfiguracionDatosSesion();
  QString t;
  if (EsOracle()) {
    t = QStringLiteral("DRIVER={") + cfg.ControladorOracle + QStringLiteral("};DBQ=") + ValorOdbc(gServidor.trimmed());
  } else if (prov.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive) ||
             prov.startsWith(QStringLiteral("SQLNCLI"), Qt::CaseInsensitive) ||
             prov.startsWith(QStringLiteral("MSOLEDBSQL"), Qt::CaseInsensitive)) {
    QString srv = gServidor.trimmed();
    if (srv.startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive)) {
      t = srv;
      if (t.endsWith(u';')) t.chop(1);
    } else {
      QString puerto;
      const int coma = int(srv.indexOf(u','));
      if (coma >= 0) {
        puerto = srv.mid(coma + 1).trimmed();
        srv = srv.left(coma).trimmed();
      }
      t = QStringLiteral("DRIVER={") + cfg.ControladorSQLServer + QStringLiteral("};SERVER=") + ValorOdbc(srv);
      if (!puerto.isEmpty()) t += QStringLiteral(";PORT=") + ValorOdbc(puerto);
    }
  } else {
    return rechaza(QStringLiteral("Proveedor de datos no soportado: ") + prov);
  }
  if (!base.isEmpty()) t += QStringLiteral(";Database=") + ValorOdbc(base);
  if (!gUsuario.isEmpty()) t += QStringLiteral(";UID=") + ValorOdbc(gUsuario);
  if (!gUserPassWord.isEmpty()) t += QStringLiteral(";PWD=") + ValorOdbc(gUserPassWord);
  t += QStringLiteral(";Connect Timeout=") + QString::number(cfg.SegundosConexion);
  return t;
}

// Set by the login dialog's source (frmacceso.cpp): asks the four connection fields; False when cancelled.
bool PideParametrosConexion(DB_Dll& db);

bool DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
  Q_UNUSED(lCursor);  // every recordset is client-side
  if (PideParametrosSQL && !PideParametrosConexion(*this)) {
    gOpenFlag = false;
    return false;
  }
  for (;;) {
    QString motivo;
    const QString texto = ConnString.trimmed().isEmpty() ? ArmaTextoConexion(&motivo) : ConnString;
    bool ok = false;
    if (!texto.isEmpty()) {
      gCnn.SetConnectionTimeout(ConfiguracionDatosSesion().SegundosConexion);
      ok = gCnn.Open(texto, false);
      if (!ok && gCnn.ErrorCount() > 0) motivo = gCnn.Errors().first().Description;
    }
    if (ok && gCnn.EsSQLite()) {
      // An embedded database made by an older version of the program is brought up to date before
      // anything reads it; one made by a newer version is left untouched and refused.
      // A file without the version table is not one of ours (or is being built) and is left as it is.
      QString mensaje;
      const int version = VersionEsquemaBase(gCnn);
      if (version > 0 && version != VersionEsquemaPrograma() && !ActualizaEsquema(gCnn, &mensaje)) {
        gCnn.Close();
        ok = false;
        motivo = mensaje;
      }
    }
    if (ok) {
      gMotivoFallo.clear();
      gConnString = texto;
      gOpenFlag = true;
      perdida_ = false;
      restringidasLeidas_ = false;
      if (ValidaAdmin && !gDBName.trimmed().isEmpty()) gCnn.SetDefaultDatabase(gDBName.trimmed());
      if (ValidaAdmin && !ConfiguracionDatosSesion().Usuario.trimmed().isEmpty()) {
        Recordset rs;
        const QString sql = QStringLiteral("SELECT ADMINISTRADOR FROM TA_USUARIOS with(nolock) WHERE NOMBRE = ") +
                            SQLValue(ConfiguracionDatosSesion().Usuario.trimmed());
        if (rs.Open(sql, gCnn) && !rs.EOF_())
          gEsAdmin = rs.Fields(0).Value().ToBool();
        else
          gEsAdmin = false;
      }
      gCnn.ClearErrors();
      return true;
    }
    gOpenFlag = false;
    gMotivoFallo = MotivoEnPalabrasPropias(motivo);
    if (!MuestraError) return false;
    const int r = MsgBox(QStringLiteral("No se pudo conectar con el servidor ") + gServidor +
                             QStringLiteral(", base de datos ") + gDBName + QStringLiteral(".") + vbCrLf +
                             OcultaClaves(motivo) + vbCrLf + QStringLiteral("¿Desea reintentar?"),
                         vbYesNo | vbCritical, QStringLiteral("Aviso al operador"));
    if (r != vbYes) return false;
  }
}

QString DB_Dll::MotivoEnPalabrasPropias(const QString& motivo) const {
  if (EsEmbebida() && !gDBName.trimmed().isEmpty()) {
    const QString archivo = ArchivoEmbebido();
    if (!QFileInfo::exists(archivo))
      return QStringLiteral("No existe la base de datos ") + archivo + QStringLiteral(".");
    if (!PareceBaseSqlite(archivo))
      return QStringLiteral("El archivo ") + archivo +
             QStringLiteral(" no es una base de datos; indique la base de datos de la empresa.");
    return QStringLiteral("No se pudo abrir la base de datos ") + archivo + QStringLiteral(".") +
           (motivo.isEmpty() ? QString() : vbCrLf + OcultaClaves(motivo));
  }
  return QStringLiteral("No se pudo conectar con el servidor ") + gServidor + QStringLiteral(", base de datos ") +
         gDBName + QStringLiteral(".") + (motivo.isEmpty() ? QString() : vbCrLf + OcultaClaves(motivo));
}

void DB_Dll::Cierra() {
  gCnn.Close();
  gOpenFlag = false;
}

// ---- lost connection -------------------------------------------------------------------------------------

bool DB_Dll::EsErrorDePerdida() const {
  for (const ErrorDB& e : gCnn.Errors())
    if (e.NativeError == ErrorNativo::ConexionPerdida || e.SQLState == QStringLiteral("08S01") ||
        e.SQLState == QStringLiteral("08003"))
      return true;
  const QString& archivo = Archivo();
  return gOpenFlag && !archivo.isEmpty() && !QFileInfo::exists(archivo);
}

const QString& DB_Dll::Archivo() const {
  if (!archivoLeido_ || archivoDe_ != gConnString) {
    archivo_ = ArchivoDeTexto(gConnString);
    archivoDe_ = gConnString;
    archivoLeido_ = true;
  }
  return archivo_;
}

// A connection is alive when it is open and, on the embedded back end, its file is still reachable.
bool DB_Dll::VerificaViva() {
  if (!gCnn.IsOpen()) return false;
  const QString& archivo = Archivo();
  return archivo.isEmpty() || QFileInfo::exists(archivo);
}

bool DB_Dll::Reconecta() {
  if (gConnString.isEmpty()) return false;
  gCnn.SetConnectionTimeout(ConfiguracionDatosSesion().SegundosConexion);
  // Never create the file: a missing database is a connection that is not back yet.
  const bool ok = gCnn.Open(gConnString, false);
  if (ok) {
    gOpenFlag = true;
    restringidasLeidas_ = false;
    if (!gDBName.trimmed().isEmpty()) gCnn.SetDefaultDatabase(gDBName.trimmed());
  }
  return ok;
}

bool DB_Dll::RecuperaConexion() {
  perdida_ = true;
  // Closing drops whatever transaction was open on the lost connection: it is never half-committed.
  gCnn.Close();
  const int intentos = std::max(0, ConfiguracionDatosSesion().IntentosSilenciosos);
  for (int i = 0; i < intentos; ++i)
    if (Reconecta()) return true;
  RecuperacionConexion& rec = RecuperacionConexionActual();
  const int r = MsgBox(QStringLiteral("Se perdio la conexion con la base de datos ") + gDBName + u' ' + gServidor,
                       vbYesNo | vbCritical, QStringLiteral("Aviso al operador"));
  if (r == vbYes && rec.Dialogo(*this, [this] { return Reconecta(); })) return true;
  gOpenFlag = false;
  rec.TerminaPrograma();
  return false;
}

// ---- restricted tables, marker, Oracle -------------------------------------------------------------------

QSet<QString> DB_Dll::TablasRestringidas() {
  if (!restringidasLeidas_ && gCnn.IsOpen()) {
    restringidas_.clear();
    restringidasAscii_.clear();
    for (const QString& t : gCnn.Tablas(true))
      if (t.startsWith(QStringLiteral("SS_"), Qt::CaseInsensitive) && t.size() > 3)
        restringidas_.insert(t.mid(3).toUpper());
    for (const QString& t : std::as_const(restringidas_))
      if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 128; })) restringidasAscii_ << t;
    gCnn.ClearErrors();
    restringidasLeidas_ = true;
  }
  return restringidas_;
}

QString DB_Dll::AplicaVistasRestringidas(const QString& sql) {
  if (gEsAdmin) return sql;
  const QSet<QString> r = TablasRestringidas();
  if (r.isEmpty()) return sql;
  // Every statement passes here: one naming none of the restricted tables is not cut into identifiers.
  // (Only a whole word counts: a statement that names the views themselves, SS_..., needs no rewrite either.)
  if (std::none_of(r.begin(), r.end(), [&](const QString& t) { return PuedeNombrar(sql, t); })) return sql;
  // An identifier is plain ASCII: it names a restricted table when it is one of the plain-ASCII names in
  // another case (a name with other letters never equals an identifier's capitals).
  return ReemplazaIdentificadores(sql, [&](QStringView id) -> std::optional<QString> {
    for (const QString& t : std::as_const(restringidasAscii_))
      if (t.size() == id.size() && id.compare(t, Qt::CaseInsensitive) == 0)
        return QStringLiteral("SS_") + id.toString();
    return std::nullopt;
  });
}

QString DB_Dll::QuitaMarcaAdmin(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("@admin_"), QRegularExpression::CaseInsensitiveOption);
  if (!ContieneSinCaso(sql, u"@admin_")) return sql;
  const QString prefijo = ConfiguracionDatosSesion().PrefijoBaseAdmin;
  return ReescribeCodigo(sql, [&](const QString& c) { return QString(c).replace(re, prefijo); });
}

QString DB_Dll::TraduceOracle(const QString& sql) {
  static const QRegularExpression nolock(QStringLiteral("\\s*with\\s*\\(\\s*nolock\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression isnull(QStringLiteral("\\bISNULL\\s*\\("), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression getdate(QStringLiteral("\\bGETDATE\\s*\\(\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression len(QStringLiteral("\\bLEN\\s*\\("), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression substring(QStringLiteral("\\bSUBSTRING\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression top(QStringLiteral("^(\\s*SELECT\\s+(?:DISTINCT\\s+)?)TOP\\s+(\\d+)\\s+"),
                                      QRegularExpression::CaseInsensitiveOption);
  auto trozos = TrozosSQL(sql);
  for (auto& t : trozos) {
    if (t.clase == TrozoSQL::Codigo) {
      t.texto.replace(nolock, QString());
      t.texto.replace(isnull, QStringLiteral("NVL("));
      t.texto.replace(getdate, QStringLiteral("SYSDATE"));
      t.texto.replace(len, QStringLiteral("LENGTH("));
      t.texto.replace(substring, QStringLiteral("SUBSTR("));
    } else if (t.clase == TrozoSQL::Nombre && t.texto.startsWith(u'[')) {
      QString n = t.texto.mid(1);
      if (n.endsWith(u']')) n.chop(1);
      t.texto = u'"' + n + u'"';
    }
  }
  QString s = UneTrozos(trozos);
  // TOP n of the outer query: Oracle counts rows with ROWNUM over the whole query.
  if (!trozos.isEmpty() && trozos.first().clase == TrozoSQL::Codigo) {
    const auto m = top.match(s);
    if (m.hasMatch()) {
      const QString resto = m.captured(1) + s.mid(m.capturedEnd());
      s = QStringLiteral("SELECT * FROM (") + resto.trimmed() + QStringLiteral(") WHERE ROWNUM <= ") + m.captured(2);
    }
  }
  return s;
}

// ---- literals ----------------------------------------------------------------------------------------------

QString DB_Dll::SQLValue(const Variant& Valor, const QString& Tipo) {
  if (Tipo == QStringLiteral("@")) {
    if (Valor.IsNull() || Valor.IsEmpty()) return QStringLiteral("0");
    if (Valor.VarType() == vbBoolean) return Valor.ToBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (Valor.IsDate()) return QString::number(Valor.ToDateSerial(), 'f', 6);
    if (Valor.IsString()) {
      const QString t = Valor.ToString().trimmed();
      if (t.isEmpty()) return QStringLiteral("0");
      if (auto c = Currency::DesdeTexto(t)) return c->ToString();
      // Not a plain number: the number it starts with, as the lenient reading does.
      return Currency::DesdeDouble(Val(t)).ToString();
    }
    if (Valor.VarType() == vbCurrency) return Valor.ToCurrency().ToString();
    if (Valor.VarType() == vbInteger || Valor.VarType() == vbLong) return QString::number(Valor.ToLong());
    return Currency::DesdeDouble(Valor.ToDouble()).ToString();
  }
  if (Valor.IsNull()) return QStringLiteral("NULL");
  QString texto;
  if (Valor.IsDate()) {
    const QDateTime dt = Valor.ToDateTime();
    const bool conHora = dt.time() != QTime(0, 0);
    texto = FechaATexto(dt, conHora ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy"));
  } else {
    texto = Valor.ToString();
  }
  return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// ---- reading -------------------------------------------------------------------------------------------------

DB_Dll::Resultado DB_Dll::AbreUnaVez(const QString& sql, Recordset& rs, Conexion* cn, int cursor, int lock) {
  const bool propia = cn == nullptr || cn == &gCnn;
  Conexion& c = propia ? gCnn : *cn;
  if (propia && gOpenFlag && !VerificaViva() && !RecuperaConexion()) return Resultado::Perdida;
  if (propia && !gCnn.IsOpen()) {
    gCnn.ClearErrors();
    ErrorDB e;
    e.Number = 3709;
    e.Description = MsgSinConexion;
    e.Source = QStringLiteral("Percibos.DB");
    gCnn.AgregaError(e);
    return Resultado::Error;
  }
  for (;;) {
    if (rs.Open(sql, c, cursor, lock)) return Resultado::Ok;
    // A read is safe to run again on the new connection.
    if (propia && EsErrorDePerdida()) {
      if (!RecuperaConexion()) return Resultado::Perdida;
      continue;
    }
    return Resultado::Error;
  }
}

void DB_Dll::CierraRecordset(Recordset& LrcsTemp) {
  for (;;) {
    try {
      if (!LrcsTemp.IsOpen()) return;
      try {
        LrcsTemp.Close();
      } catch (const ExcepcionDB& e) {
        if (e.error.Number != ErrorRecordset::OperacionNoPermitida) throw;
        LrcsTemp.CancelUpdate();
        LrcsTemp.Close();
      }
      return;
    } catch (const ExcepcionDB& e) {
      const int r = TratamientoErrores(Err(e.error.Number, e.error.Description, e.error.Source),
                                       vbCritical | vbAbortRetryIgnore, QStringLiteral("CierraRecordset"));
      if (r != vbRetry) return;
    }
  }
}

bool DB_Dll::AbrirRecordset(QString& SentenciaSQL, Recordset& LRCS, Conexion* Conexionactiva, int CursorType,
                            int LockType, long Options, bool ConvOracle) {
  Q_UNUSED(Options);
  CierraRecordset(LRCS);
  SentenciaSQL = QuitaMarcaAdmin(AplicaVistasRestringidas(SentenciaSQL));
  const QString texto = (ConvOracle && EsOracle()) ? TraduceOracle(SentenciaSQL) : SentenciaSQL;
  Conexion& c = Conexionactiva ? *Conexionactiva : gCnn;
  for (;;) {
    const Resultado r = AbreUnaVez(texto, LRCS, Conexionactiva, CursorType, LockType);
    if (r == Resultado::Ok) {
      CedeEventos();
      return true;
    }
    if (r == Resultado::Perdida) return false;
    // A lookup its connection's watcher stopped was stopped on purpose: the code that set the watcher tells it.
    if (std::any_of(c.Errors().begin(), c.Errors().end(),
                    [](const ErrorDB& e) { return e.Number == ErrorDBNumero::Cancelada; }))
      return false;
    const int resp = TratamientoErrores(ErrDeDB(c), vbCritical | vbAbortRetryIgnore, QStringLiteral("AbrirRecordset"));
    if (resp != vbRetry) return false;
  }
}

bool DB_Dll::AbrirRecordset(const QString& SentenciaSQL, Recordset& LRCS, Conexion* Conexionactiva, int CursorType,
                            int LockType, long Options, bool ConvOracle) {
  QString copia = SentenciaSQL;
  return AbrirRecordset(copia, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, Recordset* LRCS) {
  SentenciaSQL = QuitaMarcaAdmin(SentenciaSQL);
  if (RecordsAffected) *RecordsAffected = 0;
  if (gOpenFlag && !VerificaViva()) {
    const int nivel = gCnn.IsOpen() ? gCnn.TransactionLevel() : 0;
    if (!RecuperaConexion()) {
      gCnn.ClearErrors();
      gCnn.AgregaError(ErrorPerdida(*this, QString()));
      return false;
    }
    if (nivel > 0) {
      // The open transaction died with the connection: running the rest of it on the new one would
      // commit half an operation.
      gCnn.ClearErrors();
      gCnn.AgregaError(ErrorPerdida(*this, QStringLiteral("La transacción en curso se deshizo.")));
      return false;
    }
  }
  if (!gCnn.IsOpen()) {
    gCnn.ClearErrors();
    ErrorDB e;
    e.Number = 3709;
    e.Description = MsgSinConexion;
    e.Source = QStringLiteral("Percibos.DB");
    gCnn.AgregaError(e);
    return false;
  }
  const int nivel = gCnn.TransactionLevel();
  if (gCnn.Execute(SentenciaSQL, RecordsAffected, LRCS)) return true;
  if (!EsErrorDePerdida()) return false;
  const QList<ErrorDB> errores = gCnn.Errors();
  if (!RecuperaConexion()) {
    gCnn.ClearErrors();
    for (const auto& e : errores) gCnn.AgregaError(e);
    return false;
  }
  if (nivel == 0 && !EsSentenciaDeTransaccion(SentenciaSQL)) return gCnn.Execute(SentenciaSQL, RecordsAffected, LRCS);
  gCnn.ClearErrors();
  gCnn.AgregaError(ErrorPerdida(*this, nivel > 0 ? QStringLiteral("La transacción en curso se deshizo.") : QString()));
  return false;
}

bool DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected, Recordset* LRCS) {
  QString copia = SentenciaSQL;
  return EjecutaConsultaSQL(copia, RecordsAffected, LRCS);
}

QString DB_Dll::ClausulaCampo(const QString& Campo, const Variant& Valor, int Tipodato, bool trim) const {
  if (Tipodato == vbDate) return QStringLiteral("WHERE ") + Campo + QStringLiteral(" = ") + SQLValue(Valor) + u' ';
  if (EsNumerico(Tipodato))
    return QStringLiteral("WHERE ") + Campo + QStringLiteral(" = ") + SQLValue(Valor, QStringLiteral("@")) + u' ';
  if (trim)
    return QStringLiteral("WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
           SQLValue(Variant(Trim(Valor.ToString()))) + u' ';
  return QStringLiteral("WHERE ") + Campo + QStringLiteral(" =") + SQLValue(Variant(Valor.ToString())) + u' ';
}

int DB_Dll::CajaAvisoDB(const QString& rutina) {
  const QString texto = OcultaClaves(ErrDeDB(gCnn).Description);
  const int r = MsgBox(texto, vbAbortRetryIgnore, TituloAvisoDB);
  AnotaQzErr(rutina, texto, r, EstiloRespuesta::ConAcento);
  return r;
}

Variant DB_Dll::DatosTabla(const QString& Tabla, const Variant& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, int Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError) {
  if (!gOpenFlag && !gCnn.IsOpen()) return QString();
  QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") +
                ClausulaCampo(Campo, ValorBuscado, Tipodato, UsaTrim);
  if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + Condicion;
  sql = QuitaMarcaAdmin(AplicaVistasRestringidas(sql));
  if (EsOracle()) sql = TraduceOracle(sql);
  for (;;) {
    Recordset rs;
    const Resultado r = AbreUnaVez(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly);
    if (r == Resultado::Ok) {
      if (rs.EOF_()) return QString();
      try {
        const Variant v = rs.Fields(CampoDevuelto).Value();
        return v.IsNull() ? Variant(QString()) : v;
      } catch (const ExcepcionDB& e) {
        gCnn.ClearErrors();
        gCnn.AgregaError(e.error);
      }
    } else if (r == Resultado::Perdida) {
      return QString();
    }
    if (IgnoraError) return QString();
    if (CajaAvisoDB(QStringLiteral("DatosTabla")) != vbRetry) return QString();
  }
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const Variant& ValorBuscado, const QString& Campo, Recordset* LRCS,
                           int Tipodato, const QString& Condicion, bool SoloLectura) {
  QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ");
  if (!Condicion.trimmed().isEmpty())
    sql +=
        (CodigoContienePalabra(Condicion, QStringLiteral("WHERE")) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
        Condicion;
  else
    sql += ClausulaCampo(Campo, ValorBuscado, Tipodato, true);
  sql = QuitaMarcaAdmin(AplicaVistasRestringidas(sql));
  if (EsOracle()) sql = TraduceOracle(sql);
  Recordset propio;
  Recordset& rs = LRCS ? *LRCS : propio;
  for (;;) {
    CierraRecordset(rs);
    const Resultado r = AbreUnaVez(sql, rs, nullptr, SoloLectura ? adOpenForwardOnly : adOpenDynamic,
                                   SoloLectura ? adLockReadOnly : adLockOptimistic);
    if (r == Resultado::Ok) return !rs.EOF_();
    if (r == Resultado::Perdida) return false;
    if (CajaAvisoDB(QStringLiteral("ExisteEnTabla")) != vbRetry) return false;
  }
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const Variant& ValorBuscado, const QString& Campo, Recordset* LRCS,
                             int Tipodato, const QString& Condicion, bool SoloLectura) {
  QString sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ");
  if (!Condicion.trimmed().isEmpty())
    sql +=
        (CodigoContienePalabra(Condicion, QStringLiteral("WHERE")) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
        Condicion;
  else
    sql += ClausulaCampo(Campo, ValorBuscado, Tipodato, false);
  sql = QuitaMarcaAdmin(sql);
  if (EsOracle()) sql = TraduceOracle(sql);
  Recordset propio;
  Recordset& rs = LRCS ? *LRCS : propio;
  for (;;) {
    CierraRecordset(rs);
    const Resultado r = AbreUnaVez(sql, rs, nullptr, SoloLectura ? adOpenForwardOnly : adOpenDynamic,
                                   SoloLectura ? adLockReadOnly : adLockOptimistic);
    if (r == Resultado::Ok) return !rs.EOF_();
    if (r == Resultado::Perdida) return false;
    if (CajaAvisoDB(QStringLiteral("ExisteEnTablaST")) != vbRetry) return false;
  }
}

Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int Tipo,
                                  const QString& Condicion) {
  Q_UNUSED(Tipo);
  QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
  if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion;
  Recordset rs;
  if (!AbrirRecordset(sql, rs) || rs.EOF_()) return Variant();
  const Variant v = rs.Fields(0).Value();
  if (v.IsNull()) return Variant(0.0);
  if (v.IsNumber()) return Variant(v.ToDouble());
  return Variant(Val(v.ToString()));
}

int DB_Dll::TratamientoErrores(const Err& CodErr, int Botones, const QString& Rutina) {
  return MuestraErrorYAnota(CodErr, Botones, Rutina, SufijoAvisoDatos, EstiloRespuesta::ConAcento);
}
