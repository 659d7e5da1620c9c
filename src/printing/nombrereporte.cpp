#include "nombrereporte.h"

#include "cachereportes.h"
#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"

using KolmVek2::Utilidades;

namespace {

QString Campo(Recordset& rs, const char* nombre) {
  return Utilidades::ValorCampo(rs.Fields(QString::fromLatin1(nombre))).ToString();
}

}  // namespace

QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString&) {
  QString base = Nombre;
  for (const char* e : {"EEFC-E", "EENC-E", "EEND-E"})
    if (Nombre.trimmed().compare(QLatin1String(e), Qt::CaseInsensitive) == 0) base = Nombre.trimmed().mid(2);
  base = base.trimmed();
  const auto& s = KolmVek2::Sesion::Instancia();
  const QString clavePuesto = s.Identidad1() + QStringLiteral("|") + s.Identidad2() + QStringLiteral("|") + base;

  QString resultado;
  auto lee = [](const QString& sql, const QList<Variant>& p, Recordset& rs) {
    if (!DBPrincipal().gCnn.EjecutaConParametros(sql, p, nullptr, &rs)) rs.Close();
    return rs.IsOpen() && !rs.EOF_();
  };
  Recordset rs;
  // The keys are tried in a fixed order, so the same voucher always prints with the same form.
  const QString consulta = QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = ? ORDER BY NOMBRE");
  if (Estacion.trimmed().isEmpty() && lee(consulta, {Variant(clavePuesto.trimmed())}, rs)) {
    resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
    if (Archivos) {
      int i = 0;
      for (const char* c : {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"})
        (*Archivos)[i++] = ResuelveArchivoReporte(Campo(rs, c), base);
    }
  } else if (lee(consulta, {Variant(base)}, rs)) {
    resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
    if (Archivos) {
      (*Archivos)[0] = resultado;
      int i = 1;
      for (const char* c : {"ARCHIVO2", "ARCHIVO3", "ARCHIVO4"}) {
        const QString a = Campo(rs, c);
        (*Archivos)[i] = a.trimmed().isEmpty() ? (*Archivos)[i - 1] : ResuelveArchivoReporte(a, base);
        ++i;
      }
    }
  } else if (base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0 &&
             lee(QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE IN ('OPG-X', 'PG-X') ORDER BY CASE WHEN "
                                "NOMBRE = 'OPG-X' THEN 0 ELSE 1 END"),
                 {}, rs)) {
    resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
    if (Archivos) {
      int i = 0;
      for (const char* c : {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"})
        (*Archivos)[i++] = ResuelveArchivoReporte(Campo(rs, c), base);
    }
  } else {
    resultado = ResuelveArchivoReporte(QString(), base);
    // The default form once: the same missing file is reported one time, not once per copy.
    if (Archivos) Archivos->fill(resultado);
  }
  return resultado;
}
