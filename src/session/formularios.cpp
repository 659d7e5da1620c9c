// The helpers that work on controls of the forms layer.
#include "data/db_dll.h"
#include "platform/forms/forms.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "platform/err/err.h"

namespace {
// The server panel's text: a database kept in a file on this computer has no server, and the panel says so
// instead of showing the folder the file lies in, which means nothing to the cashier.
QString ServidorEnBarra(const QString& servidor) {
  return servidor.trimmed().startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive) ? QStringLiteral("Local")
                                                                                       : servidor;
}
}  // namespace

void CargaBarraEstado(StatusBar& sb, const QString& Mensaje) {
  auto pon = [&](const char* clave, const QString& texto) {
    SigueTrasFallo(QStringLiteral("CargaBarraEstado"), [&] { sb.Panels(QString::fromLatin1(clave)).Text = texto; });
  };
  pon("MENSAJE", Mensaje);
  pon("SERVER", ServidorEnBarra(DBPrincipal().gServidor));
  pon("USUARIO", UsuarioSesion());
  pon("BASEDEDATOS", DBPrincipal().gDBName);
  pon("CAJA", CajaSesion());
  pon("VERSION", VersionPrograma());
  SigueTrasFallo(QStringLiteral("CargaBarraEstado"), [&] { sb.Refresca(); });
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) return;
  SigueTrasFallo(QStringLiteral("CargaBarraEstado"), [&] {
    // Cash boxes are stored fitted to four characters ("   1").
    const QString caja = KolmVek2::Utilidades::AjustaLargo(CajaSesion(), 4);
    if (caja.isEmpty()) return;
    if (!db.ExisteEnTablaST(QStringLiteral("@Admin_V_TA_CAJAS"), Variant(caja), QStringLiteral("IDCAJAS")))
      db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES (") +
                            DB_Dll::SQLValue(caja) + QStringLiteral(", ") +
                            DB_Dll::SQLValue(QStringLiteral("Caja ") + caja) + QStringLiteral(")"));
  });
}

void LimpiaFilaGrilla(MSFlexGrid& Grilla, int Fila, int ColumnaDesde) {
  for (int c = ColumnaDesde; c < Grilla.Cols(); ++c) Grilla.SetTextMatrix(Fila, c, QString());
}

void DibujaProgreso(PictureBox& Picture, double Porcentaje, int Color, const QString& Texto) {
  if (!Picture.AutoRedraw()) Picture.SetAutoRedraw(true);
  Picture.Cls();
  Picture.SetScaleWidth(100);
  // The bar is laid first with the plain pen (a filled box drawn with the inverting pen leaves no mark
  // on the picture), then the caption with the inverting pen, so it stays readable over the bar.
  Picture.SetDrawMode(13);
  Picture.Line(0, 0, Porcentaje, Picture.ScaleHeight(), Color, true, true);
  Picture.SetDrawMode(10);
  const QString pct = Porcentaje >= 1 || Porcentaje <= -1 ? QString::number(qRound(Porcentaje)) : QString();
  const QString leyenda = Texto + QLatin1Char(' ') + pct + QLatin1Char('%');
  Picture.SetCurrentX((Picture.ScaleWidth() - Picture.TextWidth(leyenda)) / 2);
  Picture.SetCurrentY((Picture.ScaleHeight() - Picture.TextHeight(leyenda)) / 2);
  Picture.Print(leyenda);
}
