// The send form opened for an account with a prepared HTML page.
#include "frmenviar.h"

#include "emailaux.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "session/sesion.h"

#include <QFile>

using KolmVek2::Utilidades;

void FrmEnviar::EnviarMail_Especial(const QString& Cuenta_, const QString& Arch) {
  // The page's style sheet goes to the workstation's folder.
  const QString carpetaEstilo = Utilidades::CarpetaConBarra(KolmVek2::Sesion::Instancia().CarpetaTrabajo());
  // Set before the form loads, so its load shows the page in the preview.
  MostrarAntes = true;
  ArchivoWeb = Arch;
  if (!Cargado()) Load();
  const Variant mail =
      DBPrincipal().DatosTabla(QStringLiteral("MA_CUENTASADIC"), Variant(Cuenta_.trimmed()), QStringLiteral("mail"),
                               QStringLiteral("CODIGO"), vbString, QString(), true, true);
  const QString para = mail.IsNull() ? QString() : mail.ToString().trimmed();
  const Variant de = DBPrincipal().DatosTabla(QStringLiteral("ta_usuarios"), Variant(UsuarioSesion().trimmed()),
                                              QStringLiteral("email_usuario"), QStringLiteral("nombre"), vbString,
                                              QString(), true, true);
  if (!de.IsNull() && !de.ToString().trimmed().isEmpty()) Caja(QStringLiteral("De")).SetText(de.ToString().trimmed());
  if (Arch.isEmpty()) return;
  QFile f(Arch);
  if (!f.open(QIODevice::ReadOnly)) {
    MsgBox(QStringLiteral("No se pudo leer el archivo: ") + Arch, vbExclamation, QStringLiteral("Aviso al operador"));
    return;
  }
  // The page's lines joined as they stand.
  QString texto = QString::fromUtf8(f.readAll());
  texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  try {
    EMailAux::GeneraEstiloHTML(carpetaEstilo);
  } catch (const std::exception& e) {
    // The page still reads without its colours: the operator hears why and may send it as it is.
    MsgBox(QStringLiteral("No se pudo generar la hoja de estilo de la página: ") + Err::Desde(e).Description,
           vbExclamation, QStringLiteral("Aviso al operador"));
  }
  Cuenta = Cuenta_;
  txtAttach->SetText(Arch + QLatin1Char(';'));
  archAdjunto = txtAttach->Text();
  Caja(QStringLiteral("Mensaje")).SetText(texto);
  Caja(QStringLiteral("Para")).SetText(para);
  VerificarContacto();
  Show(vbModeless);
}
