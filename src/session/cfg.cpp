#include "session/cfg.h"
#include "platform/err/err.h"

#include "data/db_dll.h"

#include <QHash>

namespace {

struct ValorCfg {
  QString valor;
  QString aux;
};

QHash<QString, ValorCfg>& Cache() {
  static QHash<QString, ValorCfg> c;
  return c;
}

bool EsGrupoDatos(const QString& g) { return g.trimmed().compare(GrupoDatos, Qt::CaseInsensitive) == 0; }

QString ClaveCache(const QString& clave, const QString& grupo) {
  return (EsGrupoDatos(grupo) ? GrupoDatos : grupo.trimmed().toUpper()) + QLatin1Char('\x1f') +
         clave.trimmed().toUpper();
}

QString Donde(const QString& clave, const QString& grupo, bool porClaveSola) {
  QString w = QStringLiteral(" WHERE CLAVE = ") + DB_Dll::SQLValue(clave.trimmed());
  if (!porClaveSola) w += QStringLiteral(" AND GRUPO = ") + DB_Dll::SQLValue(grupo.trimmed());
  return w;
}

}  // namespace

QString CfgEn(DB_Dll& db, const QString& Clave, QString& ValorAux, const QString& Grupo, bool porClaveSola) {
  ValorAux.clear();
  if (!db.gOpenFlag) return QString();
  Recordset rs;
  const QString sql =
      QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION with(nolock)") + Donde(Clave, Grupo, porClaveSola);
  if (!db.AbrirRecordset(sql, rs)) return QString();
  QString valor = QStringLiteral(" ");
  try {
    if (!rs.EOF_()) {
      valor = rs.Fields(QStringLiteral("VALOR")).Value().ToString();
      ValorAux = rs.Fields(QStringLiteral("VALORAUX")).Value().ToString();
    }
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("CfgEn"), e);
    valor = QString();
    ValorAux.clear();
  }
  db.CierraRecordset(rs);
  return valor;
}

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo) {
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) {
    ValorAux.clear();
    return QString();
  }
  const QString k = ClaveCache(Clave, Grupo);
  auto it = Cache().constFind(k);
  if (it != Cache().constEnd()) {
    ValorAux = it->aux;
    return it->valor;
  }
  const QString v = CfgEn(db, Clave, ValorAux, Grupo, EsGrupoDatos(Grupo));
  // A failed read (closed recordset, lost connection) is not remembered; a missing row is.
  if (db.gOpenFlag && !db.ConexionPerdida()) Cache().insert(k, {v, ValorAux});
  return v;
}

QString Cfg(const QString& Clave) {
  QString aux;
  return Cfg(Clave, aux, GrupoDatos);
}

QString Cfg(const QString& Clave, const QString&, const QString& Grupo) {
  QString aux;
  return Cfg(Clave, aux, Grupo);
}

bool CfgSi(const QString& Clave, const QString& Grupo) {
  return Cfg(Clave, QString(), Grupo).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

QString CfgAux(const QString& Clave, const QString& Valor) {
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) return QStringLiteral(" ");
  QString sql = QStringLiteral("SELECT VALORAUX FROM TA_CONFIGURACION with(nolock) WHERE CLAVE = ") +
                DB_Dll::SQLValue(Clave.trimmed());
  if (!Valor.isEmpty()) sql += QStringLiteral(" AND VALOR = ") + DB_Dll::SQLValue(Valor);
  Recordset rs;
  QString r = QStringLiteral(" ");
  if (db.AbrirRecordset(sql, rs)) {
    SigueTrasFallo(QStringLiteral("CfgAux"), [&] {
      if (!rs.EOF_()) r = rs.Fields(0).Value().ToString();
    });
    db.CierraRecordset(rs);
  }
  return r;
}

bool GrabaCfgEn(DB_Dll& db, const QString& Clave, const QString& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar, bool Borrar, bool porClaveSola) {
  if (!db.gOpenFlag || Clave.trimmed().isEmpty()) return false;
  const QString clave = Clave.trimmed().toUpper();
  const QString valor = Recortar ? Valor.trimmed() : Valor;
  const QString aux = Recortar ? ValorAux.trimmed() : ValorAux;
  const QString grupo = Grupo.trimmed().isEmpty() ? GrupoDatos : Grupo.trimmed();
  const QString donde = Donde(clave, grupo, porClaveSola);
  try {
    if (Borrar) return db.EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION") + donde);
    QString sql = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ") + DB_Dll::SQLValue(valor) +
                  QStringLiteral(", POLITICANEGOCIO = ") +
                  (PoliticaNegocio ? QStringLiteral("1") : QStringLiteral("0"));
    if (!aux.isEmpty()) sql += QStringLiteral(", VALORAUX = ") + DB_Dll::SQLValue(aux);
    long afectados = 0;
    if (!db.EjecutaConsultaSQL(sql + donde, &afectados)) return false;
    if (afectados > 0) return true;
    QString campos = QStringLiteral("GRUPO, CLAVE, VALOR, POLITICANEGOCIO");
    QString valores = DB_Dll::SQLValue(grupo) + QStringLiteral(", ") + DB_Dll::SQLValue(clave) + QStringLiteral(", ") +
                      DB_Dll::SQLValue(valor) + QStringLiteral(", ") +
                      (PoliticaNegocio ? QStringLiteral("1") : QStringLiteral("0"));
    if (!aux.isEmpty()) {
      campos += QStringLiteral(", VALORAUX");
      valores += QStringLiteral(", ") + DB_Dll::SQLValue(aux);
    }
    return db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_CONFIGURACION (") + campos +
                                 QStringLiteral(") VALUES (") + valores + QStringLiteral(")"));
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("GrabaCfgEn"), e);
    return false;
  }
}

bool GrabaDfg(const QString& Clave, const QString& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar, bool Borrar) {
  const bool ok =
      GrabaCfgEn(DBPrincipal(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, Borrar, EsGrupoDatos(Grupo));
  Cache().remove(ClaveCache(Clave, Grupo));
  // A row of another group found by its key alone is read through "DATOS" too.
  Cache().remove(ClaveCache(Clave, GrupoDatos));
  return ok;
}

QString CfgQz(const QString& Clave, QString& ValorAux) {
  return CfgEn(DBEstadistica(), Clave, ValorAux, GrupoDatos, true);
}

QString CfgQz(const QString& Clave) {
  QString aux;
  return CfgQz(Clave, aux);
}

bool GrabaCfgQz(const QString& Clave, const QString& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar) {
  return GrabaCfgEn(DBEstadistica(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, false, true);
}

void RefrescaCfg() { Cache().clear(); }
