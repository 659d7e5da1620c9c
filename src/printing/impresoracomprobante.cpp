#include "impresoracomprobante.h"

#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/report/reporte.h"

using KolmVek2::Utilidades;

std::function<QList<QPair<QString, QString>>()>& FuenteImpresorasInstaladas() {
  static std::function<QList<QPair<QString, QString>>()> f = [] { return KolmVek2::Reporte::ImpresorasInstaladas(); };
  return f;
}

namespace {

// The leading number of a stored text, rounded half to even into 16 bits.
int16_t NumeroInicial(const Variant& v) {
  const double d = Val(Utilidades::ValorCampo(v).ToString());
  if (d > 32767 || d < -32768) return 0;
  return RedondeoInteger(d);
}

}  // namespace

void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, int16_t& CantCopias,
                                 int16_t& CantLineas, QString& DestinoDefault, QString& Estacion) {
  if (Estacion.trimmed().isEmpty()) {
    const auto& s = KolmVek2::Sesion::Instancia();
    Estacion = s.Identidad1() + QStringLiteral("|") + s.Identidad2();
  }
  Conexion& cn = DBPrincipal().gCnn;
  Recordset rs;
  const QString base = QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ? AND ");
  if (!cn.EjecutaConParametros(base + QStringLiteral("USUARIO = ?"), {Variant(TC), Variant(Letra), Variant(Estacion)},
                               nullptr, &rs) ||
      rs.EOF_())
    cn.EjecutaConParametros(base + QStringLiteral("USUARIO IS NULL"), {Variant(TC), Variant(Letra)}, nullptr, &rs);
  if (!rs.IsOpen() || rs.EOF_()) {
    Impresora.clear();
    CantCopias = 0;
    return;
  }
  Impresora = Utilidades::ValorCampo(rs.Fields(QStringLiteral("IMPRESORA"))).ToString().trimmed();
  CantCopias = NumeroInicial(rs.Fields(QStringLiteral("CANTCOPIAS")).Value());
  CantLineas = NumeroInicial(rs.Fields(QStringLiteral("CANTLINEAS")).Value());
  DestinoDefault = Utilidades::ValorCampo(rs.Fields(QStringLiteral("DESTINODEFAULT"))).ToString().trimmed();
}

QString QuitaRedireccionImpresora(const QString& Nombre) {
  const int p = Nombre.lastIndexOf(QLatin1Char('('));
  if (p < 0) return Nombre.trimmed();
  if (Nombre.mid(p).contains(QLatin1String("redir"), Qt::CaseInsensitive)) return Nombre.left(p).trimmed();
  return Nombre.trimmed();
}

bool ExisteImpresora(const QString& Nombre, QString& NombreEncontrado, QString& Puerto) {
  NombreEncontrado = Nombre;
  const auto impresoras = FuenteImpresorasInstaladas()();
  if (Nombre.trimmed().isEmpty()) return !impresoras.isEmpty();
  for (const auto& i : impresoras)
    if (i.first.trimmed().compare(Nombre.trimmed(), Qt::CaseInsensitive) == 0) return true;
  const QString limpio = QuitaRedireccionImpresora(Nombre);
  for (const auto& i : impresoras) {
    if (QuitaRedireccionImpresora(i.first.trimmed()).compare(limpio, Qt::CaseInsensitive) == 0) {
      NombreEncontrado = i.first.trimmed();
      Puerto = i.second.trimmed();
      return true;
    }
  }
  return false;
}
