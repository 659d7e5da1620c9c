#include "contactosmail.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "platform/db/errordb.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/forms/control.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"

#include <QDir>

using KolmVek2::Utilidades;

QString ObtieneMailsCuenta(const QString& TC, const QString& Cuenta) {
  auto es = [&](std::initializer_list<const char*> l) {
    for (const char* x : l)
      if (TC.trimmed().compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // Each kind of voucher goes to the contacts marked for it, never to those marked only for another kind.
  QString bandera;
  if (es({"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"}))
    bandera = QStringLiteral("MAILPGCB");
  else if (es({"OT"}))
    bandera = QStringLiteral("MAILOT");
  else if (es({"OC"}))
    bandera = QStringLiteral("MAILOC");
  QString sql =
      QStringLiteral("SELECT EMAIL FROM MA_CONTACTOS WHERE CUENTAREL = ? AND LTRIM(RTRIM(ISNULL(EMAIL, ''))) <> ''");
  if (!bandera.isEmpty()) sql += QStringLiteral(" AND ") + bandera + QStringLiteral(" = 1");
  sql += QStringLiteral(" ORDER BY IDCONTACTO");
  Recordset rs;
  QString r;
  if (DBPrincipal().gCnn.EjecutaConParametros(sql, {Variant(Cuenta)}, nullptr, &rs))
    for (; !rs.EOF_(); rs.MoveNext()) r += Utilidades::ValorCampo(rs.Fields(0)).ToString() + QStringLiteral(";");
  if (r.trimmed().isEmpty())
    r = DBPrincipal()
            .DatosTabla(QStringLiteral("ma_cuentasadic"), Variant(Cuenta), QStringLiteral("mail"),
                        QStringLiteral("Codigo"), vbString, QString(), true, false)
            .ToString();
  if (!r.trimmed().isEmpty() && r.trimmed().endsWith(QLatin1Char(';'))) r = r.trimmed().chopped(1);
  return r;
}

QString GeneraArchivoPie() {
  // In this run's folder of the user's own: the sending reads it later, and it goes when the program ends.
  QString motivo;
  const QString carpeta = CarpetaTemporalDeSesion(&motivo);
  const QString ruta = carpeta.isEmpty() ? QString() : QDir(carpeta).filePath(QStringLiteral("PiePag.htm"));
  const QStringList lineas = {
      QStringLiteral("<HTML>"),  QStringLiteral("<HEAD>"),
      QStringLiteral("</HEAD>"), QStringLiteral("<BODY>"),
      QStringLiteral("<BR>"),    QStringLiteral("<B>") + Cfg(QStringLiteral("NOMBRE")) + QStringLiteral("</B><BR>"),
      QStringLiteral("<BR>"),    QStringLiteral("<BR>"),
      QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
  QByteArray bytes;
  for (const QString& l : lineas) {
    for (QChar c : l) bytes.append(char(CodigoAnsi(c)));
    bytes.append("\r\n");
  }
  bool escrito = false;
  const bool fin = EjecutaPasos(
      [](const Err& e) {
        return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("GeneraArchivoPie"));
      },
      {[&] {
        if (ruta.isEmpty() || !GrabaArchivoPropio(ruta, bytes, &motivo))
          Err::Raise(75, FuentePrograma, QStringLiteral("No se pudo escribir el pie del correo: %1").arg(motivo));
        escrito = true;
      }});
  return fin && escrito ? ruta : QString();
}
