#include "session/ventanaacceso.h"

#include "session/sesion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool PideUsuarioEnVentana(DatosAcceso& datos, int intento) {
  QDialog dlg;
  dlg.setObjectName(QStringLiteral("frmIngresoUsuario"));
  dlg.setWindowTitle(QStringLiteral("Acceso al sistema"));
  auto* lay = new QVBoxLayout(&dlg);
  auto* aviso = new QLabel(&dlg);
  aviso->setObjectName(QStringLiteral("LblAviso"));
  aviso->setText(intento > 1 ? QStringLiteral("Usuario o contraseña incorrectos.") : QString());
  aviso->setVisible(intento > 1);
  lay->addWidget(aviso);
  auto* form = new QFormLayout;
  auto* usuario = new QLineEdit(datos.UsuarioSistema, &dlg);
  usuario->setObjectName(QStringLiteral("TxtUsuario"));
  usuario->setMaxLength(50);
  auto* clave = new QLineEdit(&dlg);
  clave->setObjectName(QStringLiteral("TxtClave"));
  clave->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Usuario"), usuario);
  form->addRow(QStringLiteral("Contraseña"), clave);
  lay->addLayout(form);
  auto* botones = new QDialogButtonBox(&dlg);
  QPushButton* aceptar = botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  aceptar->setObjectName(QStringLiteral("CmdAceptar"));
  aceptar->setDefault(true);
  botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("CmdCancelar"));
  QObject::connect(botones, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(botones, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  lay->addWidget(botones);
  Enganches().TemaVentana(&dlg);
  if (datos.UsuarioSistema.isEmpty())
    usuario->setFocus();
  else
    clave->setFocus();
  const bool ok = dlg.exec() == QDialog::Accepted;
  if (ok) {
    datos.UsuarioSistema = usuario->text().trimmed();
    datos.ClaveSistema = clave->text();
  }
  clave->clear();
  return ok;
}
