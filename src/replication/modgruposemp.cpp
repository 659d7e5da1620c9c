#include "modgruposemp.h"

#include "data/db_dll.h"
#include "platform/operador/operador.h"
#include "reglasreplicacion.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QCoreApplication>

using namespace ReglasReplicacion;

namespace {

const QString Grupo = QStringLiteral("GRUPO");

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The tables a point of sale takes, by the exception flag that keeps it out of them.
const QList<std::pair<const char*, QStringList>>& Familias() {
  static const QList<std::pair<const char*, QStringList>> f = {
      {"OL_ExceptoArticulos", {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"}},
      {"OL_ExceptoPrecios", {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"}},
      {"OL_ExceptoCuentas", {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"}},
      {"OL_ExceptoTablas",
       {"TA_CCOSTO",          "TA_CONDIVA",     "TA_CUENTASIVA",    "TA_ESTADOS",         "TA_MONEDAS",
        "TA_PAISES",          "TA_TAREAS",      "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO",    "TA_USUARIOS",
        "V_TA_BANCOS",        "V_TA_CAJAS",     "V_TA_CATEGORIA",   "V_TA_COLORES",       "V_TA_CPRA_VTA",
        "V_TA_CPRA_VTADIAS",  "V_TA_DEPOSITO",  "V_TA_FAMILIAS",    "V_TA_INPUT_COMPRAS", "V_TA_INPUT_VENTAS",
        "V_TA_MOTIVOCPRA",    "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_PERCEPCION",    "V_TA_ORIGEN",
        "V_TA_RUBROS",        "V_TA_STATUS",    "V_TA_TAREAS",      "V_TA_TECNICOS",      "V_TA_UNIDAD",
        "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"}},
  };
  return f;
}

// Read through the table itself, not the user's restricted view.
bool LeeSinVista(const QString& tabla) {
  for (const char* t : {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS", "V_TA_CAJAS"})
    if (Igual(tabla, QString::fromLatin1(t))) return true;
  return false;
}

bool EsNumero(int t) {
  using namespace TipoCampo;
  return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency || t == adTinyInt ||
         t == adBigInt || t == adNumeric || t == 14 || t == 17 || t == 18 || t == 19 || t == 21 || t == 139;
}
bool EsFecha(int t) {
  using namespace TipoCampo;
  return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp;
}
bool EsBinario(int t) {
  using namespace TipoCampo;
  return t == adBinary || t == adVarBinary || t == adLongVarBinary;
}

// A source value as the target's literal: Null stays NULL, numbers with a decimal point, Booleans 0 or 1,
// dates as ISO text, texts quoted by the data layer (their apostrophes taken out first, as the suite's other
// programs copy them).
QString Literal(const Variant& v, int tipo) {
  if (v.IsNull() || v.IsEmpty()) return QStringLiteral("NULL");
  if (tipo == TipoCampo::adBoolean) {
    const QString t = v.ToString();
    return t.isEmpty() || !ValorBooleano(t, true) ? QStringLiteral("0") : QStringLiteral("1");
  }
  if (EsNumero(tipo)) {
    if (tipo == TipoCampo::adDouble || tipo == TipoCampo::adSingle) {
      bool ok = false;
      const double d = v.ToString().toDouble(&ok);
      if (ok) return QString::number(d, 'g', 17);
    }
    return DB_Dll::SQLValue(v, QStringLiteral("@"));
  }
  if (EsFecha(tipo) && v.IsDate())
    return DB_Dll::SQLValue(Variant(v.ToDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))));
  QString t = v.ToString();
  t.remove(QLatin1Char('\''));
  return DB_Dll::SQLValue(Variant(t));
}

// Two stored values are the same (letter case counts; Null is not an empty text).
bool MismoValor(const Variant& a, const Variant& b) {
  const bool na = a.IsNull() || a.IsEmpty(), nb = b.IsNull() || b.IsEmpty();
  if (na || nb) return na == nb;
  if (a.IsDate() || b.IsDate()) return a.ToDateTime() == b.ToDateTime();
  return a.ToString() == b.ToString();
}

QString PrimerError(const Conexion& cn) {
  return cn.Errors().isEmpty() ? QStringLiteral("error desconocido") : cn.Errors().first().Description;
}

// One row of one table waiting for one target.
const QString DondeFila = QStringLiteral(
    "DESTINO = ? AND TABLA = ? AND CLAVE1 = ? AND CLAVE2 = ? AND CLAVE3 = ? AND CLAVE4 = ? AND CLAVE5 = ? AND "
    "CLAVE6 = ? AND CONDICION = ?");
QList<Variant> ValoresFila(const QString& destino, const QString& tabla, const QStringList& claves,
                           const QString& condicion) {
  QList<Variant> valores = {Variant(destino), Variant(tabla)};
  for (const QString& k : claves) valores << Variant(k);
  valores << Variant(condicion);
  return valores;
}

}  // namespace

ModGruposEmp& ReplicacionSesion() {
  static ModGruposEmp m;
  m.parametroAdicional = ParametroAdicionalSesion();
  return m;
}

ModGruposEmp::ModGruposEmp() : ModGruposEmp(DBPrincipal(), DBRemota(), DBGrupoEmpresas()) {}

ModGruposEmp::ModGruposEmp(DB_Dll& principal, DB_Dll& remota, DB_Dll& grupo)
    : principal_(principal), remota_(remota), grupo_(grupo) {
  remotas = ConexionRemotaSesion();
  remotas.remota = &remota_;
  remotas.principal = &principal_;
}

void ModGruposEmp::Aviso(const QString& texto, int botones, const QString& titulo) {
  avisos << texto;
  MsgBox(texto, botones, titulo);
}

bool ModGruposEmp::EnFamilia(const QString& tabla, DB_Dll&, Recordset& tpv) const {
  if (Igual(tabla, QStringLiteral("TA_CONFIGURACION"))) return true;
  for (const auto& [bandera, tablas] : Familias()) {
    if (!tablas.contains(tabla, Qt::CaseInsensitive)) continue;
    const Variant v = tpv.Fields(QString::fromLatin1(bandera)).Value();
    if (v.IsNull() || v.IsEmpty() || v.ToString().trimmed().isEmpty()) return true;
    try {
      return !v.ToBool();
    } catch (const std::exception&) {
      return Val(v.ToString()) == 0;  // a text that is no flag counts as not set
    }
  }
  return false;
}

void ModGruposEmp::Guarda(const Destino& d, const Cambio& c) {
  if (c.operacion < 1 || c.operacion > 3) return;  // nothing would be sent
  Quita(d, c);
  QList<Variant> valores = {Variant(d.codigo), Variant(c.tabla), Variant(c.operacion)};
  for (const QString& k : c.claves) valores << Variant(k);
  valores << Variant(c.condicion) << Variant(QDateTime::currentDateTime());
  if (!principal_.gCnn.EjecutaConParametros(
          QStringLiteral("INSERT INTO REPL_PENDIENTES (DESTINO, TABLA, OPERACION, CLAVE1, CLAVE2, CLAVE3, CLAVE4, "
                         "CLAVE5, CLAVE6, CONDICION, FECHA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          valores))
    Aviso(QStringLiteral("No se pudo dejar pendiente el cambio de %1 para %2: %3")
              .arg(c.tabla, d.codigo, PrimerError(principal_.gCnn)),
          vbExclamation, QStringLiteral("Atención"));
}

void ModGruposEmp::Quita(const Destino& d, const Cambio& c) {
  QList<Variant> valores = ValoresFila(d.codigo, c.tabla, c.claves, c.condicion);
  if (!principal_.gCnn.EjecutaConParametros(QStringLiteral("DELETE FROM REPL_PENDIENTES WHERE ") + DondeFila, valores))
    Aviso(QStringLiteral("No se pudo quitar de los pendientes el cambio de %1 para %2: %3")
              .arg(c.tabla, d.codigo, PrimerError(principal_.gCnn)),
          vbExclamation, QStringLiteral("Atención"));
}

void ModGruposEmp::AnotaRechazo(const QString& donde, QList<Variant> valores, const Envio& e) {
  valores = QList<Variant>{Variant(long(e.nativo)), Variant(e.motivo.left(250)), Variant(e.sentencia), Now()} + valores;
  if (!principal_.gCnn.EjecutaConParametros(
          QStringLiteral("UPDATE REPL_PENDIENTES SET ERROR = ?, MOTIVO = ?, SENTENCIA = ?, FECHAERROR = ? WHERE ") +
              donde,
          valores))
    Aviso(
        QStringLiteral("No se pudo guardar el motivo del rechazo (%1): %2").arg(e.motivo, PrimerError(principal_.gCnn)),
        vbExclamation, QStringLiteral("Atención"));
}

void ModGruposEmp::Conserva(const Destino& d, const Cambio& c, const Envio& e) {
  Guarda(d, c);
  if (e.estado == Envio::Rechazado) AnotaRechazo(DondeFila, ValoresFila(d.codigo, c.tabla, c.claves, c.condicion), e);
}

bool ModGruposEmp::HayPendientes(const QString& destino) {
  Recordset rs;
  if (!principal_.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT COUNT(*) FROM REPL_PENDIENTES WHERE DESTINO = ? AND MOTIVO IS NULL"),
          {Variant(destino)}, nullptr, &rs))
    return true;  // unread: the replay itself tells why
  const bool hay = rs.IsOpen() && !rs.Eof() && rs.Fields(0).Value().ToLong() > 0;
  rs.Close();
  return hay;
}

ModGruposEmp::Envio ModGruposEmp::Pendientes(const Destino& d, const Cambio* actual) {
  Recordset rs;
  if (!principal_.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT * FROM REPL_PENDIENTES WHERE DESTINO = ? AND MOTIVO IS NULL ORDER BY ID"),
          {Variant(d.codigo)}, nullptr, &rs)) {
    Aviso(QStringLiteral("No se pudieron leer los cambios pendientes para %1: %2")
              .arg(d.codigo, PrimerError(principal_.gCnn)),
          vbExclamation, QStringLiteral("Atención"));
    return {};
  }
  QList<std::pair<long, Cambio>> cola;
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    Cambio c;
    c.tabla = rs.Fields(QStringLiteral("TABLA")).Value().ToString();
    c.operacion = rs.Fields(QStringLiteral("OPERACION")).Value().ToLong();
    for (int k = 1; k <= 6; ++k) c.claves << rs.Fields(QStringLiteral("CLAVE%1").arg(k)).Value().ToString();
    c.condicion = rs.Fields(QStringLiteral("CONDICION")).Value().ToString();
    cola.append({rs.Fields(QStringLiteral("ID")).Value().ToLong(), c});
  }
  rs.Close();
  for (const auto& [id, c] : cola) {
    // The change being replayed now carries the row as it is: the waiting one is not sent as well, and goes
    // once the target has taken the new one.
    if (actual && Igual(actual->tabla, c.tabla) && actual->claves == c.claves && actual->condicion == c.condicion)
      continue;
    const Envio e = Replica(d, c);
    if (e.estado == Envio::SinConexion) return e;  // this one and the rest wait on
    if (e.estado == Envio::Rechazado) {
      AnotaRechazo(QStringLiteral("ID = ?"), {Variant(id)}, e);
      continue;
    }
    if (!principal_.gCnn.EjecutaConParametros(QStringLiteral("DELETE FROM REPL_PENDIENTES WHERE ID = ?"),
                                              {Variant(id)}))
      Aviso(QStringLiteral("No se pudo quitar de los pendientes el cambio de %1 para %2: %3")
                .arg(c.tabla, d.codigo, PrimerError(principal_.gCnn)),
            vbExclamation, QStringLiteral("Atención"));
  }
  return {};
}

ModGruposEmp::Envio ModGruposEmp::Rechazo(const QString& sql, const Conexion& cn) {
  Envio e;
  e.sentencia = sql;
  e.motivo = PrimerError(cn);
  e.nativo = cn.PrimerErrorNativo();
  // A busy target has refused nothing: the change waits as for a target out of reach. Busy is the embedded
  // database's lock (1205), a server's lock time-out (1222) or deadlock (1205), or a statement that ran out of
  // its time waiting.
  const bool tiempo = !cn.Errors().isEmpty() && cn.Errors().first().Number == ErrorDBNumero::ErrorTiempo;
  e.estado = e.nativo == 1205 || e.nativo == 1222 || tiempo ? Envio::SinConexion : Envio::Rechazado;
  return e;
}

void ModGruposEmp::EsperaDestino(const Destino& d, const Cambio& c, const Envio& e) {
  Guarda(d, c);
  const bool grupo = Igual(d.codigo, Grupo);
  const QString nombre = grupo ? QStringLiteral("la base de datos del grupo ") + d.base.trimmed()
                               : QStringLiteral("el Punto de ventas ") + d.codigo;
  Aviso(e.motivo.isEmpty()
            ? QStringLiteral("No se pudo conectar a %1: el cambio de %2 quedó guardado y se enviará con el próximo.")
                  .arg(nombre, c.tabla)
            : QStringLiteral("%1 está %2 por otro proceso y no tomó el cambio de %3 a tiempo: el cambio quedó "
                             "guardado y se enviará con el próximo.")
                  .arg(nombre.left(1).toUpper() + nombre.mid(1),
                       grupo ? QStringLiteral("ocupada") : QStringLiteral("ocupado"), c.tabla),
        vbInformation, QStringLiteral("Aviso al operador"));
}

ModGruposEmp::Envio ModGruposEmp::Copia_(const Destino& d, const Cambio& c, const QString& columnas,
                                         const QString& condicion) {
  Recordset destino;
  const QString lee = QStringLiteral("SELECT * FROM ") +
                      (LeeSinVista(c.tabla) ? QStringLiteral("@admin_") : QString()) + c.tabla + condicion;
  if (!grupo_.AbrirRecordset(lee, destino)) {
    const Envio e = Rechazo(lee, grupo_.gCnn);
    if (e.estado == Envio::SinConexion) return e;  // told by the caller, which keeps the change
    Aviso(QStringLiteral("No se pudo leer %1 en la base de datos %2: %3").arg(c.tabla, d.base, e.motivo), vbCritical,
          QStringLiteral("Atención"));
    return e;
  }
  if (destino.Eof()) {
    destino.Close();
    if (d.permisos.left(1) != u"1") return {};
    Recordset origen;
    const QString leeOrigen = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + c.tabla + condicion;
    if (!principal_.AbrirRecordset(leeOrigen, origen)) {
      const Envio e = Rechazo(leeOrigen, principal_.gCnn);
      Aviso(QStringLiteral("No se pudo leer %1: %2").arg(c.tabla, e.motivo), vbCritical, QStringLiteral("Atención"));
      return e;
    }
    QStringList valores;
    for (; origen.IsOpen() && !origen.Eof(); origen.MoveNext()) {
      QCoreApplication::processEvents();
      valores.clear();
      for (int i = 0; i < origen.FieldCount(); ++i)
        valores << Literal(origen.Fields(i).Value(), origen.Fields(i).Type());
    }
    origen.Close();
    if (valores.isEmpty()) return {};  // the row is gone at the source as well: nothing to copy
    const QString sql = QStringLiteral("INSERT INTO ") + c.tabla + QLatin1Char('(') + columnas +
                        QStringLiteral(")  VALUES (") + valores.join(QLatin1Char(',')) + QLatin1Char(')');
    if (grupo_.EjecutaConsultaSQL(sql)) return {};
    const Envio e = Rechazo(sql, grupo_.gCnn);
    if (e.estado == Envio::SinConexion) return e;
    Aviso(QStringLiteral("Error en base de datos ") + e.motivo, vbInformation, QStringLiteral("Atencion"));
    return e;
  }
  if (d.permisos.mid(1, 1) != u"1") return {};
  Recordset origen;
  const QString leeOrigen = QStringLiteral("SELECT * FROM  ") + c.tabla + condicion;
  if (!principal_.AbrirRecordset(leeOrigen, origen)) {
    const Envio e = Rechazo(leeOrigen, principal_.gCnn);
    Aviso(QStringLiteral("No se pudo leer %1: %2").arg(c.tabla, e.motivo), vbCritical, QStringLiteral("Atención"));
    return e;
  }
  QString sets;
  if (origen.IsOpen() && !origen.Eof()) {
    for (int i = 0; i < destino.FieldCount(); ++i) {
      const QString nombre = destino.Fields(i).Name();
      bool fuera = false;
      for (const char* e : {"ID", "IMAGE", "OBSERVACIONES", "DescripcionAdicional"})
        fuera = fuera || Igual(nombre, QString::fromLatin1(e));
      int j = -1;
      for (int k = 0; k < origen.FieldCount() && j < 0; ++k)
        if (Igual(origen.Fields(k).Name(), nombre)) j = k;
      if (fuera || j < 0) continue;  // a column only the target has keeps its value
      const Variant v = origen.Fields(j).Value();
      const int tipo = origen.Fields(j).Type();
      // Pictures are not carried as text; an emptied one is emptied at the target too.
      if (EsBinario(tipo) && !(v.IsNull() || v.IsEmpty())) continue;
      if (MismoValor(destino.Fields(i).Value(), v)) continue;
      sets += nombre + QLatin1Char('=') + Literal(v, tipo) + QStringLiteral("  , ");
    }
  }
  origen.Close();
  destino.Close();
  if (sets.isEmpty()) return {};
  sets = sets.trimmed();
  sets.chop(1);
  const QString sql = QStringLiteral("UPDATE ") + c.tabla + QStringLiteral(" SET ") + sets + condicion;
  return EnviaCambio(sql);
}

ModGruposEmp::Envio ModGruposEmp::EnviaCambio(const QString& sql) {
  if (grupo_.EjecutaConsultaSQL(sql)) return {};
  // A refused update or delete is kept in AUX_ERR with the target, and told; the next target is served. A busy
  // target refused nothing: the change waits, and no error stays behind for it.
  const Envio e = Rechazo(sql, grupo_.gCnn);
  if (e.estado == Envio::SinConexion) return e;
  const QString desc = e.motivo;
  QString proceso = ConfiguracionDatosSesion().NombreEjecutable + QLatin1Char('/') + grupo_.gServidor;
  GrabaErrorSQL(sql, proceso, grupo_.gCnn.PrimerErrorNativo(), desc);
  Aviso(desc + QStringLiteral("\r\nNo se pudo actualizar la base de datos ") + grupo_.gDBName +
            QStringLiteral(" Server: ") + grupo_.gServidor,
        vbCritical, QStringLiteral("Atención"));
  return e;
}

ModGruposEmp::Envio ModGruposEmp::Replica(const Destino& d, const Cambio& c) {
  QString servidor = d.servidor, base = d.base;
  if (!ConectaBaseGrupo(grupo_, principal_, servidor, base, d.codigo == Grupo && preguntaAlFallarGrupo))
    return {Envio::SinConexion, {}, {}, 0};
  grupo_.gCnn.SetCommandTimeout(segundosOcupado);
  const QStringList claves = ClavesTabla(c.tabla);
  QString tipos;
  const QString columnas =
      VerificaCampos(c.tabla, grupo_, QStringLiteral("ID"), QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                     QStringLiteral("RECEPCION"), false, tipos, QStringLiteral("OBSERVACIONES"));
  QString condicion;
  if (!c.condicion.isEmpty())
    condicion = c.condicion.contains(QStringLiteral("WHERE "), Qt::CaseInsensitive)
                    ? c.condicion
                    : QStringLiteral(" WHERE ") + c.condicion;
  for (int k = 0; k < 6; ++k) {
    if (c.claves.value(k).isEmpty()) continue;
    condicion += (condicion.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + claves[k] +
                 QStringLiteral(" = ") + c.claves[k];
  }
  if (c.operacion == 1 || c.operacion == 2) return Copia_(d, c, columnas, condicion);
  if (c.operacion == 3 && d.permisos.mid(2, 1) == u"1") {
    const QString sql = QStringLiteral("DELETE FROM ") + c.tabla + condicion;
    return EnviaCambio(sql);
  }
  return {};
}

bool ModGruposEmp::AlcanzaPuntoDeVenta(const Destino& d, const QString& servidor) {
  if (!remotas.ConexionBaseRemota(servidor, d.base, d.base, d.base, d.codigo, QString())) return false;
  remota_.Cierra();
  QString s = d.servidor, b = d.base;
  return ConectaBaseGrupo(grupo_, principal_, s, b, false);
}

bool ModGruposEmp::DestinoGrupo(Destino& g) {
  auto ajuste = [&](const char* clave) {
    QString aux;
    return CfgEn(principal_, QString::fromLatin1(clave), aux, GrupoDatos, true);
  };
  g = Destino{Grupo, ajuste("GRP_Tipos"), ajuste("GRP_Server"), ajuste("GRP_Base")};
  // Switched off, the group database takes nothing, waiting changes included.
  return ajuste("GRP_Deshabilitado") == u"0";
}

void ModGruposEmp::ActualizaGEmpresas(QString& Tabla, int Operacion, const QString& ValorClave1,
                                      const QString& ValorClave2, const QString& ValorClave3,
                                      const QString& ValorClave4, const QString& ValorClave5,
                                      const QString& ValorClave6, const QString& Condicion) {
  avisos.clear();
  Tabla = SinMarcaAdmin(Tabla);
  Cambio c;
  c.tabla = Tabla;
  c.operacion = Operacion;
  c.claves = {ValorClave1, ValorClave2, ValorClave3, ValorClave4, ValorClave5, ValorClave6};
  c.condicion = Condicion;
  bool fila = !Condicion.trimmed().isEmpty();
  for (const QString& k : c.claves) fila = fila || !k.isEmpty();
  if (!fila) {
    // Without key nor condition every row of the table would be overwritten or deleted at each target.
    Aviso(QStringLiteral("No se replica el cambio de %1: no indica qué fila.").arg(Tabla), vbCritical,
          QStringLiteral("Atención"));
    return;
  }

  Recordset tpv;
  if (principal_.AbrirRecordset(
          QStringLiteral("SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO "),
          tpv)) {
    struct Fila {
      QString codigo, descripcion, servidor, base;
      bool toma;  // the change is for this point of sale
    };
    QList<Fila> filas;
    for (; tpv.IsOpen() && !tpv.Eof(); tpv.MoveNext()) {
      auto v = [&](const char* n) { return tpv.Fields(QString::fromLatin1(n)).Value().ToString(); };
      filas << Fila{v("CODIGO"), v("Descripcion"), v("Server"), v("Dbname"), EnFamilia(Tabla, principal_, tpv)};
    }
    tpv.Close();
    for (const Fila& f : filas) {
      // A point of sale the change is not for is still caught up on what it missed, when it answers.
      if (!f.toma && !HayPendientes(f.codigo.trimmed())) continue;
      Destino d{f.codigo.trimmed(), QStringLiteral("111"), ServidorDeDestino(f.servidor.trimmed()), f.base};
      // A row without server or database would be served on whatever the group settings name.
      if (f.servidor.trimmed().isEmpty() || f.base.trimmed().isEmpty()) {
        if (f.toma)
          Aviso(QStringLiteral("No se pudo conectar al Punto de ventas ") + f.descripcion, vbInformation,
                QStringLiteral("Aviso al operador"));
        continue;
      }
      if (!AlcanzaPuntoDeVenta(d, f.servidor)) {
        if (!f.toma) continue;  // what it waits for was told when it was kept
        Aviso(QStringLiteral("No se pudo conectar al Punto de ventas ") + f.descripcion, vbInformation,
              QStringLiteral("Aviso al operador"));
        Guarda(d, c);
        continue;
      }
      // One try per change: a target that stopped taking the waiting ones is not sent this one too.
      const Envio alDia = Pendientes(d, f.toma ? &c : nullptr);
      if (!f.toma) continue;
      const Envio e = alDia.estado == Envio::SinConexion ? alDia : Replica(d, c);
      Resuelve(d, c, e);
    }
  }

  const bool replica = SeReplicaTabla(principal_, Tabla, parametroAdicional);
  Destino g;
  if (!DestinoGrupo(g) || (!replica && !HayPendientes(Grupo))) return;
  QString servidor = g.servidor, base = g.base;
  if (!ConectaBaseGrupo(grupo_, principal_, servidor, base, replica && preguntaAlFallarGrupo)) {
    if (!replica) return;  // what it waits for was told when it was kept
    Aviso(QStringLiteral("No se pudo conectar a la base de datos del grupo ") + base.trimmed() +
              QStringLiteral(": el cambio se enviará con el próximo."),
          vbInformation, QStringLiteral("Aviso al operador"));
    Guarda(g, c);
    return;
  }
  const Envio alDia = Pendientes(g, replica ? &c : nullptr);
  if (!replica) return;
  const Envio e = alDia.estado == Envio::SinConexion ? alDia : Replica(g, c);
  Resuelve(g, c, e);
}

void ModGruposEmp::Resuelve(const Destino& d, const Cambio& c, const Envio& e) {
  if (e.estado == Envio::Tomado)
    Quita(d, c);
  else if (e.estado == Envio::SinConexion)
    EsperaDestino(d, c, e);
  else
    Conserva(d, c, e);
}

int ModGruposEmp::ReenviaRechazados(const QString& codigoDestino) {
  avisos.clear();
  const QString codigo = codigoDestino.trimmed();
  if (!principal_.gCnn.EjecutaConParametros(
          QStringLiteral("UPDATE REPL_PENDIENTES SET ERROR = NULL, MOTIVO = NULL, SENTENCIA = NULL, FECHAERROR = NULL "
                         "WHERE DESTINO = ? AND MOTIVO IS NOT NULL"),
          {Variant(codigo)})) {
    Aviso(QStringLiteral("No se pudieron volver a poner en fila los cambios rechazados por %1: %2")
              .arg(codigo, PrimerError(principal_.gCnn)),
          vbExclamation, QStringLiteral("Atención"));
    return Esperando(codigo);
  }
  Destino d;
  bool alcanzado = false;
  if (Igual(codigo, Grupo)) {
    if (DestinoGrupo(d)) {
      QString servidor = d.servidor, base = d.base;
      alcanzado = ConectaBaseGrupo(grupo_, principal_, servidor, base, preguntaAlFallarGrupo);
    }
  } else {
    Recordset tpv;
    QString servidor, descripcion;
    if (principal_.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_TPV  with(nolock)  ORDER BY CODIGO "), tpv)) {
      for (; tpv.IsOpen() && !tpv.Eof(); tpv.MoveNext()) {
        auto v = [&](const char* n) { return tpv.Fields(QString::fromLatin1(n)).Value().ToString(); };
        if (v("CODIGO").trimmed() != codigo) continue;
        servidor = v("Server");
        descripcion = v("Descripcion");
        d = Destino{codigo, QStringLiteral("111"), ServidorDeDestino(servidor.trimmed()), v("Dbname")};
        break;
      }
      tpv.Close();
    }
    alcanzado = !servidor.trimmed().isEmpty() && !d.base.trimmed().isEmpty() && AlcanzaPuntoDeVenta(d, servidor);
    if (!alcanzado)
      Aviso(QStringLiteral("No se pudo conectar al Punto de ventas ") + (descripcion.isEmpty() ? codigo : descripcion) +
                QStringLiteral(": los cambios se enviarán con el próximo."),
            vbInformation, QStringLiteral("Aviso al operador"));
  }
  if (alcanzado) {
    if (Pendientes(d, nullptr).estado == Envio::SinConexion)
      Aviso(QStringLiteral("%1 no tomó los cambios a tiempo (está %2 o dejó de responder): se enviarán con el "
                           "próximo.")
                .arg(Igual(codigo, Grupo) ? QStringLiteral("La base de datos del grupo ") + d.base.trimmed()
                                          : QStringLiteral("El Punto de ventas ") + codigo,
                     Igual(codigo, Grupo) ? QStringLiteral("ocupada") : QStringLiteral("ocupado")),
            vbInformation, QStringLiteral("Aviso al operador"));
  } else if (Igual(codigo, Grupo))
    Aviso(QStringLiteral("No se pudo conectar a la base de datos del grupo ") + d.base.trimmed() +
              QStringLiteral(": los cambios se enviarán con el próximo."),
          vbInformation, QStringLiteral("Aviso al operador"));
  return Esperando(codigo);
}

int ModGruposEmp::Esperando(const QString& destino) {
  Recordset rs;
  if (!principal_.gCnn.EjecutaConParametros(QStringLiteral("SELECT COUNT(*) FROM REPL_PENDIENTES WHERE DESTINO = ?"),
                                            {Variant(destino)}, nullptr, &rs))
    return -1;
  const int n = rs.IsOpen() && !rs.Eof() ? int(rs.Fields(0).Value().ToLong()) : 0;
  rs.Close();
  return n;
}
