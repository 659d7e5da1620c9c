// Posting of a new receipt, and the toolbar's save command that drives it.
#include "accounting/ast.h"
#include "collections/frmmvpercibos.h"
#include "collections/posting/posteorecibo.h"
#include "platform/err/err.h"
#include "platform/operador/operador.h"
#include "session/sesion.h"

void FrmMvPercibos::ActualizarDatos() { PosteoRecibo(*this).Ejecuta(); }

void FrmMvPercibos::ComandoGrabar() {
  // F2 pressed while the save yields (the progress banner) would otherwise post the same receipt twice.
  if (Estado.PosteoEnCurso) return;
  Estado.PosteoEnCurso = true;
  Estado.Grabando = true;
  UtilVek1->SetEnabled(false);
  const auto fin = [&] {
    Estado.PosteoEnCurso = false;
    Estado.Grabando = false;
    if (Cargado()) UtilVek1->SetEnabled(true);
  };
  Estado.RecargaPendientes = false;
  if (!DatosValidos()) {
    fin();
    if (Estado.RecargaPendientes) RecargaPendientes();
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.ComandoGrabar"), [&] { txtfields(0).SetFocus(); });
    return;
  }
  Estado.NumeroAsignado.clear();
  int intentos = 0;
  for (;;) {
    if (intentos > 20) {
      MsgBox(QStringLiteral("Se ha detectado la numeración duplicada!") + QStringLiteral("\r\n") +
                 QStringLiteral("Cambie la misma y vuelva a intentarlo!"),
             vbInformation, QStringLiteral("Atención"));
      Estado.Abortar = true;
      fin();
      return;
    }
    Estado.NumeracionDuplicada = false;
    ActualizarDatos();
    Estado.Grabando = true;
    if (!Estado.NumeracionDuplicada) break;
    ++intentos;
    Estado.Abortar = false;
    QString suc = Campo(QStringLiteral("SUCURSAL")).Text(), nro = Campo(QStringLiteral("NUMERO")).Text(),
            let = Campo(QStringLiteral("LETRA")).Text();
    if (!Obtener_Nro_Comprobante(FNTC(), suc, nro, let, 0, true, QString(), UnidadNegocioSesion(), false)) {
      // No next number could be proposed (the operator has been told why): the receipt stays on screen.
      Estado.Abortar = true;
      break;
    }
    // The new number passes the book check the header's number passed before the first posting: none is ever
    // stored outside a valid numbering book.
    QString letraLibro = let, mensaje;
    if (!ValidaNumeracionTalonario(FNTC(), suc, nro, letraLibro, mensaje)) {
      MsgBox(mensaje.trimmed(), vbCritical | vbOKOnly, QStringLiteral("Aviso al operador..."));
      Estado.Abortar = true;
      break;
    }
    Estado.NumeroAsignado = FNTC() + QStringLiteral(" ") + suc + QStringLiteral(" ") + nro + let;
    Campo(QStringLiteral("SUCURSAL"))
        .SetText(QStringLiteral("%1").arg(suc.trimmed().toLongLong(), 4, 10, QLatin1Char('0')));
    Campo(QStringLiteral("NUMERO"))
        .SetText(QStringLiteral("%1").arg(nro.trimmed().toLongLong(), 8, 10, QLatin1Char('0')));
    Campo(QStringLiteral("LETRA")).SetText(let);
    Estado.NumeracionDuplicada = false;
  }
  if (!Estado.Abortar && !Estado.NumeroAsignado.trimmed().isEmpty())
    MsgBox(QStringLiteral("El número asignado es:") + Estado.NumeroAsignado, vbInformation, TituloAvisoOperador);
  if (!Estado.ClienteInicial.trimmed().isEmpty() && !Estado.Abortar) {
    fin();
    Descarga();
    return;
  }
  if (!Estado.Abortar) Inicializa();
  fin();
  // A document or credit changed under the screen (the cashier has been told): the lists show what is pending now.
  if (Estado.Abortar && Estado.RecargaPendientes) RecargaPendientes();
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.ComandoGrabar"), [&] { txtfields(0).SetFocus(); });
}
