// The send form's messaging mode: the frame "Datos de Whatsapp" with its number and text, copy, paste or
// browse of a picture (shown fitted, reduced to a thumbnail, uploaded and linked into the text), and the
// send, which opens the messaging service's web send page in the desktop's browser and journals it.
// Entering the mode uploads the form's attachments and composes the text from the e-mail message, the
// subject and the links.
#pragma once

#include "subidaweb.h"

#include <QString>
#include <QStringList>

class FrmEnviar;
class CommandButton;
class Frame;
class Image;
class Label;
class PictureBox;
class TextBox;

class MensajeriaEnvio {
public:
  explicit MensajeriaEnvio(FrmEnviar& f);

  SubidaWeb subida;        // the document server (tests point it at their own)
  QString LinkAdjuntoWeb;  // the link of the last picture upload
  QString LinksAdjuntos;   // the links of the attachments uploaded on entering the mode
  QString HostMensajeria;  // the messaging service's web host (setting Whatsapp_Host, else web.whatsapp.com)

  // Adds the frame's controls (each load of the form calls it).
  void Monta();
  // The waiting notice's own colour, once the form's theme has been applied.
  void ColoreaEspera();

  // ---- pure rules
  // The messaging text: the message (without the budget link's markup), the subject and the links.
  static QString TextoMensajeria(const QString& mensaje, const QString& asunto, const QString& links);
  // The typed number in international form, digits only, as the messaging service opens a chat with it. An
  // Argentine number becomes 549 + the area code without its trunk 0 + the subscriber number without the mobile
  // prefix 15 ("011 4582-1100" gives 5491145821100); a number typed with "+" or "00" and another country's code
  // is kept as typed (its digits). A text that cannot be a whole number (no area code, an extension, letters, too
  // few or too many digits) gives an empty text and, in `motivo`, what the operator is told.
  static QString NumeroWhatsapp(const QString& para, QString* motivo = nullptr);
  // https://{host}/send?phone={number}&text={text}, both percent-encoded as UTF-8; line ends as %0A.
  static QString EnlaceWhatsapp(const QString& host, const QString& numero, const QString& texto);

  // ---- handlers
  void optMetodoEnvio_Click(int Index);
  void CmdCopiar_Click();
  void cmdPegar_Click();
  void CmdBuscar_Click();
  void cmdAbrirImg_Click();
  void cmdEnviarWhatsapp_Click();
  void cmdSalir_Click();
  // The e-mail recipients ticked among the known addresses ("Seleccion Multiple" for several), and the
  // account contact's mobile (its phone when the mobile is blank).
  void CmdConsultar_Click();
  void cmdConsultarContacto_Click();
  void AsignarFoto(const QString& Imagen);
  void GeneraThumb(QString& Tmp, const QString& id);

  // The text without the budget link block ("<a href='" to "' </a>."), a line break in its place.
  static QString SinEnlaceAnterior(const QString& texto);
  // The message of this sending carries the budget-signing link: a budget ("PR") when the installation
  // generates budget links.
  bool EnlazaPresupuesto() const;
  // Link mode (CambiarLink true): the message loses an earlier budget anchor and, for a budget ("PR")
  // when the installation generates budget links, gains the signing link of the recipient's contact.
  // The other arguments belong to rendering a budget for the portal, which this program does not do.
  void ObtenerLink(const QString& Suc, const QString& Nro, const QString& Letra, bool CambiarLink, QString& Archivo,
                   QString& ArchivoAdjunto);

  // Uploads one file and leaves its link in LinkAdjuntoWeb (empty when it failed, the operator told why).
  // False when it failed or was refused.
  bool uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                        bool MantenerNombre, bool EsContrato, bool EsPresupuesto);

  // Controls added by Monta.
  CommandButton* CmdCopiar = nullptr;
  Label* lblAviso = nullptr;
  CommandButton* cmdPegar = nullptr;
  CommandButton* CmdBuscar = nullptr;
  CommandButton* cmdAbrirImg = nullptr;
  Image* imglogo = nullptr;
  PictureBox* PicLogo = nullptr;
  TextBox* RutaImagen = nullptr;
  Frame* frmEspera = nullptr;
  int msAvisoCopiado = 1000;

private:
  void SubeAdjuntos();
  void MuestraEspera(bool si);
  void PictureDesdeArchivo(const QString& tmp, const QString& sello);
  QString CarpetaImagenes() const;
  FrmEnviar& f_;
};
