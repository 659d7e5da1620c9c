/*
 * Drives the WhatsApp side of the send form, together with the budget link in the mail text and
 * the recipient lookups. Choosing WhatsApp adds the controls, uploads the attachments and composes
 * a plain text with their links; a pasted or browsed picture is reduced, uploaded and linked into
 * that same text. Sending turns the typed number into international form and opens a prefilled
 * chat in the browser. LinkAdjuntoWeb holds the link of a single upload, LinksAdjuntos those
 * gathered for the message. Handlers that use the added controls need Monta to have run.
 */
#include "mensajeriaenvio.h"

#include "frmenviar.h"
#include "frmimgnew.h"
#include "linkpresupuesto.h"
#include "rtimgthumbs.h"

#include "data/db_dll.h"
#include "lookup/lib_clscons3.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using KolmVek2::Utilidades;

namespace {

const QString kAviso = QStringLiteral("Aviso");
const QString kCrLf = QStringLiteral("\r\n");

// The send form trims blanks only: line breaks stay.
QString SinBlancos(const QString& t) {
  // The part kept is [i, j). A text of blanks alone ends with i equal to j and gives an empty
  // string, while " a\r\n " gives "a\r\n".
  qsizetype i = 0, j = t.size();
  while (i < j && t.at(i) == u' ') ++i;
  while (j > i && t.at(j - 1) == u' ') --j;
  return t.mid(i, j - i);
}

void Quita(QString& t, const char* parte) { t.remove(QLatin1String(parte), Qt::CaseInsensitive); }

// Only the caption is read as UTF-8, because captions carry accents; the type and the names are
// plain Latin-1.
DisenoControl Diseno_(const char* tipo, const char* nombre, const char* contenedor, double x, double y, double w,
                      double h, const char* caption, std::vector<PropiedadDiseno> p = {}, int indice = -1) {
  return {QString::fromLatin1(tipo),
          QString::fromLatin1(nombre),
          indice,
          QString::fromLatin1(contenedor),
          x,
          y,
          w,
          h,
          QString::fromUtf8(caption),
          std::move(p)};
}

template <class T>
T* Agrega(Form& f, const DisenoControl& d) {
  // The form holds the control and the caller only gets its address. A T that differs from the
  // class the form created gives null.
  return dynamic_cast<T*>(&f.AgregaControl(d));
}

}  // namespace

MensajeriaEnvio::MensajeriaEnvio(FrmEnviar& f) : f_(f) {}

// Adds the WhatsApp controls to the form and wires their clicks. CmdCopiar serves as the mark that
// they are already there, so renaming that control without changing the test would add the whole
// set again at each call.
void MensajeriaEnvio::Monta() {
  // Once per load: an unload takes the added controls with it, and the next load adds them again.
  if (f_.BuscaControl(QStringLiteral("CmdCopiar"))) return;
  HostMensajeria = Cfg(QStringLiteral("Whatsapp_Host")).trimmed();
  if (HostMensajeria.isEmpty()) HostMensajeria = QStringLiteral("web.whatsapp.com");
  f_.frameWhatsapp->Move(120, 1320, 11775, 8450);
  Agrega<Label>(f_, Diseno_("Label", "LblParaWhatsapp", "frameWhatsapp", 120, 300, 700, 255, "Para:"));
  Agrega<Label>(f_, Diseno_("Label", "LblMensajeWhatsapp", "frameWhatsapp", 120, 640, 11535, 255,
                            "Mensaje : (Recuerde que tambien puede copiar el mensaje y pegarlo en un whatsapp)"));
  f_.txtMensajeWhatsapp->Move(120, 900, 11535, 2700);
  CmdCopiar = Agrega<CommandButton>(f_, Diseno_("CommandButton", "CmdCopiar", "frameWhatsapp", 120, 3700, 1800, 375,
                                                "Copiar mensaje", {{"ToolTipText", "copiar el mensaje a memoria"}}));
  lblAviso = Agrega<Label>(f_, Diseno_("Label", "lblAviso", "frameWhatsapp", 2040, 3760, 1200, 255, "COPIADO",
                                       {{"Visible", "False"}, {"FontBold", "True"}, {"ForeColor", "&H00008000&"}}));
  cmdPegar = Agrega<CommandButton>(
      f_, Diseno_("CommandButton", "cmdPegar", "frameWhatsapp", 3360, 3700, 1800, 375, "Pegar imagen"));
  CmdBuscar = Agrega<CommandButton>(
      f_, Diseno_("CommandButton", "CmdBuscar", "frameWhatsapp", 5280, 3700, 1200, 375, "Buscar"));
  cmdAbrirImg = Agrega<CommandButton>(f_, Diseno_("CommandButton", "cmdAbrirImg", "frameWhatsapp", 6600, 3700, 1200,
                                                  375, "Abrir", {{"ToolTipText", "Abrir URL"}}));
  Agrega<Label>(
      f_, Diseno_("Label", "LblPegar", "frameWhatsapp", 120, 4160, 11535, 255, "Si lo desea, puede pegar una imagen."));
  Agrega<Label>(f_, Diseno_("Label", "LblAdjuntaImagen", "frameWhatsapp", 120, 4420, 11535, 255,
                            "Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje."));
  // imglogo stays hidden and holds the picture at full size; what the operator sees is the scaled
  // copy painted into PicLogo, at the same corner.
  imglogo = Agrega<Image>(
      f_, Diseno_("Image", "imglogo", "frameWhatsapp", 240, 4750, 1000, 1000, "", {{"Visible", "False"}}));
  PicLogo = Agrega<PictureBox>(f_, Diseno_("PictureBox", "PicLogo", "frameWhatsapp", 240, 4750, 11295, 3550, "",
                                           {{"BackColor", "&H00FFFFFF&"}}));
  // Hidden store for the path of the reduced picture, which cmdAbrirImg_Click opens.
  RutaImagen = Agrega<TextBox>(f_, Diseno_("TextBox", "txtfields", "frameWhatsapp", 240, 4750, 4800, 285, "",
                                           {{"DataField", "RutaImagen"}, {"Visible", "False"}}, 4));
  // The waiting notice, pale yellow over the frames while files go up.
  frmEspera = Agrega<Frame>(f_, Diseno_("Frame", "frmEspera", "", 120, 1920, 11775, 2300, "",
                                        {{"Visible", "False"}, {"BackColor", "&H00C0FFFF&"}}));
  Agrega<Label>(f_,
                Diseno_("Label", "LblEspera1", "frmEspera", 120, 240, 11535, 640, "SUBIENDO ARCHIVO",
                        {{"Alignment", "2"}, {"FontBold", "True"}, {"FontSize", "24"}, {"BackColor", "&H00C0FFFF&"}}));
  Agrega<Label>(f_, Diseno_("Label", "LblEspera2", "frmEspera", 120, 960, 11535, 500, "Aguarde por favor",
                            {{"Alignment", "2"}, {"FontSize", "18"}, {"BackColor", "&H00C0FFFF&"}}));
  Agrega<Label>(f_, Diseno_("Label", "LblEspera3", "frmEspera", 120, 1600, 11535, 400,
                            "Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web",
                            {{"Alignment", "2"}, {"FontSize", "12"}, {"BackColor", "&H00C0FFFF&"}}));
  // The handlers capture this object, so it has to live as long as the controls can be clicked.
  CmdCopiar->Click = [this] { CmdCopiar_Click(); };
  cmdPegar->Click = [this] { cmdPegar_Click(); };
  CmdBuscar->Click = [this] { CmdBuscar_Click(); };
  cmdAbrirImg->Click = [this] { cmdAbrirImg_Click(); };
}

// ---------------------------------------------------------------------------------------------
QString MensajeriaEnvio::TextoMensajeria(const QString& mensaje, const QString& asunto, const QString& links) {
  // Flattens the anchor that ObtenerLink writes into the mail text. "<a href='URL'> 'LINK PARA ...
  // AQUI' </a>." loses its opening, then "'> '", then "' </a>.", which leaves "URLLINK PARA ...
  // AQUI"; the loop further down puts a line break between the two.
  QString t = SinBlancos(mensaje).isEmpty() ? QString() : mensaje + kCrLf;
  // A message with this heading is dropped whole, so only the subject and the links go out.
  if (t.contains(QLatin1String("SALDO CONSOLIDADO DE CAJA "), Qt::CaseInsensitive)) t.clear();
  Quita(t, "<a href='");
  // The longer mark goes before "'>": the other way round, the blank and the quote before the
  // link's wording would stay in the text.
  Quita(t, "'> '");
  Quita(t, "'>");
  Quita(t, "' </a>.");
  Quita(t, "' </a>.");
  Quita(t, "</a>.");
  const QString frase = QStringLiteral("LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI");
  // After the insertion the phrase sits two characters further on, so the search resumes past the
  // break and the phrase together. Resuming at p would find the same phrase again and never end.
  for (qsizetype p = t.indexOf(frase, 0, Qt::CaseInsensitive); p >= 0;
       p = t.indexOf(frase, p + kCrLf.size() + frase.size(), Qt::CaseInsensitive))
    t.insert(p, kCrLf);
  if (!SinBlancos(t).isEmpty()) t += QLatin1Char(' ') + kCrLf;
  // With the message "Hola", the subject "Factura" and no links, the result is "Hola\r\n
  // \r\n\r\nFactura\r\n". An empty message leaves just the subject between two line breaks.
  t += kCrLf + SinBlancos(asunto);
  if (!links.isEmpty()) t += kCrLf + kCrLf + QStringLiteral("Link del documento : ") + SinBlancos(links);
  return t + kCrLf;
}

// Returns the digits a chat address needs, or an empty string with the reason in `motivo`; empty
// input gives both empty. "0351 15-555-1234" is collected as 0351155551234, loses the leading 0,
// then the 15 after 351, and comes out as 5493515551234.
QString MensajeriaEnvio::NumeroWhatsapp(const QString& para, QString* motivo) {
  const QString escrito = para.trimmed();
  auto rechaza = [&](const QString& porque) {
    if (motivo) *motivo = QStringLiteral("El número \"%1\" no se puede usar para el mensaje: %2").arg(escrito, porque);
    return QString();
  };
  if (motivo) motivo->clear();
  // The digits as typed, and where each group of them began (the area code is usually typed apart). Only the
  // signs people write between the groups may stand beside them: letters are an extension or a note, which a
  // chat cannot dial.
  QString n;
  QList<int> grupos;
  bool enGrupo = false;
  for (qsizetype i = 0; i < escrito.size(); ++i) {
    const QChar c = escrito.at(i);
    const bool cifra = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool separador = c == u' ' || c == u'-' || c == u'/' || c == u'(' || c == u')' || c == u'.';
    if (!cifra && !separador && !(c == u'+' && i == 0))
      return rechaza(
          QStringLiteral("tiene letras u otros signos (un interno no se puede marcar). Escriba solo el "
                         "número con su código de área."));
    // Recorded before the digit is appended, so the value is the index of the group's first digit
    // in n: "0351 15-555-1234" gives 0, 4, 6 and 9.
    if (cifra && !enGrupo) grupos << int(n.size());
    if (cifra) n += c;
    enGrupo = cifra;
  }
  if (n.isEmpty()) return escrito.isEmpty() ? QString() : rechaza(QStringLiteral("no tiene cifras."));
  // Takes digits off the front and moves the group starts by the same amount, so they still point
  // into n. Starts that fall to zero or below are dropped: removing one digit turns 0, 4, 6, 9
  // into 3, 5, 8.
  auto quita = [&](int cuantas) {
    n.remove(0, cuantas);
    QList<int> g;
    for (int p : grupos)
      if (p - cuantas > 0) g << p - cuantas;
    grupos = g;
  };
  bool internacional = escrito.startsWith(QLatin1Char('+'));
  // A leading 00 counts the same as a plus sign. It has to be tested before the single 0 is
  // removed below, which would otherwise leave one zero in front of the country code.
  if (n.startsWith(QLatin1String("00"))) {
    internacional = true;
    quita(2);
  }
  // Without a plus or 00, 54 is taken as the country code only when ten more digits can follow it:
  // 541145821100 has twelve and qualifies. A ten-digit number that begins with 54 is treated as a
  // national one and refused at the end.
  const bool argentino = n.startsWith(QLatin1String("54")) && (internacional || n.size() >= 12);
  // Another country's number goes as it was typed: a country code and a number, at most fifteen digits in all.
  if (internacional && !argentino) {
    if (n.size() < 8 || n.size() > 15)
      return rechaza(QStringLiteral("un número internacional lleva el código del país y el número completo."));
    return n;
  }
  if (argentino) {
    quita(2);
    // The mobile mark 9 after the country code (no area code begins with 9).
    if (n.startsWith(QLatin1Char('9'))) quita(1);
  }
  if (n.startsWith(QLatin1Char('0'))) quita(1);  // the trunk prefix
  // Area code and subscriber are ten digits: twelve hold the mobile prefix 15 after an area code of two to four
  // digits, where the groups typed put it or else where "15" first appears.
  if (n.size() == 12) {
    int donde = -1;
    for (int p : grupos)
      if (p >= 2 && p <= 4 && n.mid(p, 2) == QLatin1String("15")) {
        donde = p;
        break;
      }
    for (int p = 2; donde < 0 && p <= 4; ++p)
      if (n.mid(p, 2) == QLatin1String("15")) donde = p;
    // When no 15 is found at places 2 to 4, the number keeps its twelve digits and the length test
    // below refuses it.
    if (donde >= 0) n.remove(donde, 2);
  }
  // Every Argentine area code begins with 11, 2 or 3; a number without one (a local "4444-5555", or
  // "15-4444-5555" with the mobile prefix in its place) would open a chat with somebody else.
  const bool completo = n.size() == 10 && (n.startsWith(QLatin1String("11")) || n.startsWith(QLatin1Char('2')) ||
                                           n.startsWith(QLatin1Char('3')));
  if (!completo)
    return rechaza(
        QStringLiteral("le falta el código de área o le sobran cifras. Escríbalo con su código de área "
                       "(por ejemplo 011 4582-1100 o 0351 15-555-1234), o con + y el código del país."));
  // Country code 54 and mobile mark 9 go before the ten digits: 1145821100 becomes 5491145821100.
  return QStringLiteral("549") + n;
}

QString MensajeriaEnvio::EnlaceWhatsapp(const QString& host, const QString& numero, const QString& texto) {
  QString t = texto;
  // The pair is replaced before the lone carriage return; in the other order each line break would
  // turn into two.
  t.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Number and text are percent-encoded from UTF-8, so an "&" or "#" in the message cannot end the
  // text parameter early: "a\nb & c" travels as a%0Ab%20%26%20c. The host is put in as it stands.
  return QStringLiteral("https://") + host + QStringLiteral("/send?phone=") +
         QString::fromLatin1(numero.toUtf8().toPercentEncoding()) + QStringLiteral("&text=") +
         QString::fromLatin1(t.toUtf8().toPercentEncoding());
}

// ---------------------------------------------------------------------------------------------
void MensajeriaEnvio::ColoreaEspera() {
  if (!frmEspera) return;
  // Pale yellow over the form's theme, so it reads as a notice and not as one more frame.
  constexpr int kAmarillo = 0xC0FFFF;
  frmEspera->SetBackColor(kAmarillo);
  for (const char* n : {"LblEspera1", "LblEspera2", "LblEspera3"})
    if (Control* c = f_.BuscaControl(QString::fromLatin1(n))) c->SetBackColor(kAmarillo);
}

void MensajeriaEnvio::MuestraEspera(bool si) {
  if (!frmEspera) return;
  frmEspera->SetVisible(si);
  if (si) frmEspera->ZOrder(0);
  // Lets the notice be painted, or cleared, before the caller goes on with work that holds this
  // thread. Other pending events are handled here too, so another handler may run before this
  // returns.
  DoEvents();
}

// Returns true only when LinkAdjuntoWeb holds the link of this very file. A rejected file leaves
// the previous link in place and a failed upload clears it, so callers have to go by the result
// and not by the link.
bool MensajeriaEnvio::uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                       bool MantenerNombre, bool EsContrato, bool EsPresupuesto) {
  subida.silencioso = f_.pSilencioso;
  const SubidaWeb::Resultado r =
      subida.Sube(archivoOriginal, nombreArchivo, Ext, MantenerNombre, EsContrato, EsPresupuesto);
  if (r.estado == SubidaWeb::Resultado::Rechazada) return false;  // already told by the upload
  if (!r.Ok()) {
    LinkAdjuntoWeb.clear();
    if (!f_.pSilencioso) MsgBox(r.error, vbExclamation, kAviso);
    return false;
  }
  LinkAdjuntoWeb = r.link;
  return true;
}

// Uploads what archAdjunto names, or the attachment box when that is empty, and gathers the links
// in LinksAdjuntos. That member is written only when something was uploaded, so the caller empties
// it first.
void MensajeriaEnvio::SubeAdjuntos() {
  if (f_.archAdjunto.isEmpty()) f_.archAdjunto = f_.txtAttach->Text();
  if (SinBlancos(f_.archAdjunto).isEmpty()) return;
  const QStringList piezas = f_.archAdjunto.split(QLatin1Char(';'));
  const QString dia = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  // The type a file is published under is its own extension; without one, the voucher's PDF.
  auto tipo = [](const QString& ruta) {
    const QString e = Utilidades::DivideRuta(ruta).Extension;
    return e.isEmpty() ? QStringLiteral("PDF") : e;
  };
  // The pieces are counted with the empty ones: "a.pdf" is one piece, but "a.pdf;", the form in
  // which EnviarMail_Especial leaves its page, is two and goes through the loop under the name
  // {day}_0.
  if (piezas.size() == 1) {
    const QString nombre = f_.TC.isEmpty() ? dia : f_.TC + f_.IdComprobante;
    if (uploadAdjuntoWeb(f_.archAdjunto, nombre, tipo(f_.archAdjunto), false, false, false))
      LinksAdjuntos = LinkAdjuntoWeb;
    return;
  }
  QString juntos;
  for (int i = 0; i < piezas.size(); ++i) {
    const QString pieza = piezas[i];
    if (SinBlancos(pieza).isEmpty()) continue;  // "a.pdf;" names one file, not an empty second one
    // The piece's position goes into the name, so files sent on the same day do not get the same
    // one. A file that fails is passed over and the rest still go up.
    if (!uploadAdjuntoWeb(pieza, dia + QLatin1Char('_') + QString::number(i), tipo(pieza), false, false, false))
      continue;
    // Each new link goes in front, so "a.pdf;b.pdf" lists b before a. A style sheet is uploaded
    // but not listed, as it is no document for the recipient to open.
    if (!LinkAdjuntoWeb.contains(QLatin1String(".css"), Qt::CaseInsensitive)) juntos = LinkAdjuntoWeb + kCrLf + juntos;
  }
  if (!juntos.isEmpty()) LinksAdjuntos = kCrLf + juntos + kCrLf;
}

// Index 1 switches the form to WhatsApp and every other value back to mail. Only the WhatsApp
// branch uploads, and it does so each time it is chosen.
void MensajeriaEnvio::optMetodoEnvio_Click(int Index) {
  Monta();
  if (Index != 1) {
    f_.SetCaption(QStringLiteral("Formulario Envio de eMail"));
    f_.SetHeight(10635);
    f_.frameWhatsapp->SetVisible(false);
    f_.Frame5(0).SetVisible(true);
    f_.Frame3->SetVisible(true);
    f_.Frame4->SetVisible(true);
    return;
  }
  // SubeAdjuntos does not touch the links when nothing goes up, so those of an earlier choice
  // would otherwise end up in this message.
  LinksAdjuntos.clear();
  LinkAdjuntoWeb.clear();
  f_.frameWhatsapp->SetVisible(true);
  f_.Frame5(0).SetVisible(false);
  f_.Frame3->SetVisible(false);
  f_.Frame4->SetVisible(false);
  f_.SetHeight(10635);
  f_.SetCaption(QStringLiteral("Formulario Envio de Whatsapp"));
  MuestraEspera(true);
  SubeAdjuntos();
  MuestraEspera(false);
  // Composed after the uploads, since it needs their links. It replaces the whole text, including
  // what the operator typed or pictures added before.
  f_.txtMensajeWhatsapp->SetText(TextoMensajeria(f_.Caja(QStringLiteral("Mensaje")).Text(),
                                                 f_.Caja(QStringLiteral("Asunto")).Text(), LinksAdjuntos));
}

// ---------------------------------------------------------------------------------------------
void MensajeriaEnvio::CmdCopiar_Click() {
  Clipboard().Clear();
  Clipboard().SetText(f_.txtMensajeWhatsapp->Text());
  if (!lblAviso) return;
  lblAviso->SetVisible(true);
  DoEvents();
  QElapsedTimer t;
  t.start();
  // Keeps handling events while COPIADO is shown, so the window still responds; the short sleep
  // keeps the loop from taking a whole processor.
  while (t.elapsed() < msAvisoCopiado) {
    DoEvents();
    QThread::msleep(20);
  }
  lblAviso->SetVisible(false);
}

void MensajeriaEnvio::cmdAbrirImg_Click() {
  if (!RutaImagen || RutaImagen->Text().isEmpty()) return;
  FrmImgNew& v = Instancia<FrmImgNew>();
  // Set before Show, because FrmImgNew reads the path while it loads.
  v.pImagen = RutaImagen->Text();
  v.Show(vbModal);
  // The form is unloaded and released after each viewing, so the next one loads afresh with its
  // own path.
  if (v.Cargado()) v.Unload();
  Libera<FrmImgNew>();
}

QString MensajeriaEnvio::CarpetaImagenes() const {
  // Callers append a file name directly, so the closing slash has to stay.
  const QString c = RtImgThumbs::CarpetaBase() + QStringLiteral("IMAGENES/");
  QDir().mkpath(c);
  return c;
}

// Loads a file into the hidden image and paints it scaled. A file that is missing changes only the
// tooltip, and one that cannot be read empties the image.
void MensajeriaEnvio::AsignarFoto(const QString& Imagen) {
  if (!imglogo) return;
  if (QFileInfo(Imagen).isFile()) {
    try {
      imglogo->SetPicture(LoadPicture(Imagen));
      imglogo->SetToolTipText(Imagen);
      FrmImgNew::Escalar_Imagen(imglogo->PictureValue(), *PicLogo);
    } catch (const std::exception& e) {
      if (!f_.pSilencioso) MsgBox(Err::Desde(e).Description, vbCritical, QStringLiteral("Aviso al operador!!!"));
      // CmdBuscar_Click looks for this empty picture and stops before it copies or uploads
      // anything.
      imglogo->SetPicture(Picture());
    }
  } else {
    imglogo->SetToolTipText(QStringLiteral("No existe el archivo..."));
  }
  imglogo->Refresh();
}

// The current picture written to IMAGENES/TMP_{stamp}.jpg, shown again from there, reduced, uploaded and
// linked into the text.
void MensajeriaEnvio::PictureDesdeArchivo(const QString& tmp, const QString& sello) {
  SavePicture(imglogo->PictureValue(), tmp);
  imglogo->SetPicture(LoadPicture(tmp));
  FrmImgNew::Escalar_Imagen(imglogo->PictureValue(), *PicLogo);
  // GeneraThumb overwrites the path it is given, so it gets a copy.
  QString ruta = tmp;
  GeneraThumb(ruta, sello);
  if (!LinkAdjuntoWeb.isEmpty())
    f_.txtMensajeWhatsapp->SetText(f_.txtMensajeWhatsapp->Text() + kCrLf + QStringLiteral("Link del documento : ") +
                                   LinkAdjuntoWeb);
}

void MensajeriaEnvio::CmdBuscar_Click() {
  Monta();
  try {
    KolmVek2::Dialogo d;
    d.Titulo = QStringLiteral("Buscar Archivos");
    d.Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
    if (!d.Mostrar() || d.NombreArchivo.isEmpty()) return;
    const QString elegido = d.NombreArchivo.trimmed();
    RutaImagen->SetText(elegido);
    AsignarFoto(elegido);
    if (imglogo->PictureValue().Vacia()) return;
    // One stamp names both the temporary copy and the reduced picture made from it.
    const QString sello = SubidaWeb::Sello(FechaServidor());
    PictureDesdeArchivo(CarpetaImagenes() + QStringLiteral("TMP_") + sello + QStringLiteral(".jpg"), sello);
    // PictureDesdeArchivo left the temporary copy in the image, so the chosen file is put back on
    // show.
    AsignarFoto(elegido);
  } catch (const std::exception&) {
    // a picture that cannot be copied or shown ends the browse, as the operator sees nothing changed
  }
}

void MensajeriaEnvio::cmdPegar_Click() {
  Monta();
  MuestraEspera(true);
  try {
    const QString sello = SubidaWeb::Sello(FechaServidor());
    imglogo->SetPicture(Clipboard().GetData());
    PictureDesdeArchivo(CarpetaImagenes() + QStringLiteral("TMP_") + sello + QStringLiteral(".jpg"), sello);
  } catch (const std::exception& e) {
    // The notice is hidden before the message box opens; otherwise it would stay over the form
    // while the box waits for an answer.
    MuestraEspera(false);
    const Err x = Err::Desde(e);
    if (x.Number == 380)
      MsgBox(QStringLiteral("Imagen no válida"), vbCritical, kAviso);
    else
      MsgBox(x.Description, vbCritical, kAviso);
    return;
  }
  MuestraEspera(false);
}

// Reduces the picture, uploads the result and leaves its link in LinkAdjuntoWeb. On entry Tmp is
// the full-size file; once the reduction succeeds it becomes the path of the reduced one, while
// the lower-case tmp keeps the first path for the removal.
void MensajeriaEnvio::GeneraThumb(QString& Tmp, const QString& id) {
  MuestraEspera(true);
  QString destino;
  const QString tmp = Tmp;
  if (RtImgThumbs::GeneraThumbUnico(QStringLiteral("IMAGENES/"), Tmp, id, 0, destino, 1100, 950)) {
    // An upload that is rejected leaves the link as it was, so an older one is cleared before
    // trying.
    LinkAdjuntoWeb.clear();
    // Built here by hand, so folder, name and extension have to match what GeneraThumbUnico
    // writes; a difference ends in the error message below.
    Tmp = RtImgThumbs::CarpetaBase() + QStringLiteral("IMAGENES/thumbs5/") + id + QStringLiteral(".bmp");
    if (QFileInfo(Tmp).isFile()) {
      const bool subida =
          uploadAdjuntoWeb(Tmp, QStringLiteral("DOCUMENTO_IMAGEN"), QStringLiteral("bmp"), false, false, false);
      // Set even when the upload failed, so the Abrir button can still show the reduced picture.
      RutaImagen->SetText(Tmp);
      if (subida) QFile::remove(tmp);  // kept when the upload failed, to try again
      MuestraEspera(false);
      return;
    }
  }
  MuestraEspera(false);
  // Reached when the reduction fails or its file is not there. A failed upload returns above,
  // where uploadAdjuntoWeb has already dealt with the message.
  MsgBox(QStringLiteral("Error al subir la imagen. Intente nuevamente."), vbInformation, kAviso);
}

void MensajeriaEnvio::cmdEnviarWhatsapp_Click() {
  if (SinBlancos(f_.txtParaWhatsapp->Text()).isEmpty()) {
    MsgBox(QStringLiteral("Debe informar el número de contacto"), vbInformation, kAviso);
    return;
  }
  if (SinBlancos(f_.txtMensajeWhatsapp->Text()).isEmpty()) {
    MsgBox(QStringLiteral("Debe informar el mensaje a enviar"), vbInformation, kAviso);
    return;
  }
  QString motivo;
  const QString numero = NumeroWhatsapp(f_.txtParaWhatsapp->Text(), &motivo);
  if (numero.isEmpty()) {
    MsgBox(motivo, vbExclamation, kAviso);
    return;
  }
  const QString enlace = EnlaceWhatsapp(HostMensajeria, numero, f_.txtMensajeWhatsapp->Text());
  // Success means that the address was opened: the chat comes up with the text filled in, and the
  // operator still has to send it from there. That opening is what gets registered.
  if (KolmVek2::Sesion::Instancia().Ejecuta(long(f_.hWnd()), QStringLiteral("open"), enlace, QString(), QString(), 1)) {
    f_.RegistrarEnvio(false, QString(), QString(), true);
  } else {
    MsgBox(QStringLiteral("No se pudo abrir el navegador para enviar el mensaje por Whatsapp."), vbExclamation, kAviso);
    f_.RegistrarEnvio(true, QString(), QStringLiteral("NO SE PUDO ABRIR EL NAVEGADOR"), true);
  }
  // Set after either outcome of the opening. The checks above return earlier and leave the flag
  // alone, so the number or the text can be corrected and tried again.
  f_.pSalir = true;
}

QString MensajeriaEnvio::SinEnlaceAnterior(const QString& texto) {
  const qsizetype p1 = texto.indexOf(QLatin1String("<a href='"), 0, Qt::CaseInsensitive);
  const qsizetype p2 = texto.indexOf(QLatin1String("' </a>."), 0, Qt::CaseInsensitive);
  // Both marks must be present and in order; otherwise the text comes back unchanged.
  if (p1 < 0 || p2 <= p1) return texto;
  // Seven is the length of "' </a>.". "Hola <a href='x'> 'AQUI' </a>. Chau" becomes "Hola ", a
  // line break and " Chau". Only the first link is taken out.
  return texto.left(p1) + kCrLf + texto.mid(p2 + 7);
}

bool MensajeriaEnvio::EnlazaPresupuesto() const {
  return f_.TC.trimmed().compare(QLatin1String("PR"), Qt::CaseInsensitive) == 0 &&
         f_.GeneraLinkPresupuesto.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// Renews the budget link in the mail text when CambiarLink is set: it finds the contact by the
// address in Para, removes the earlier link, and adds a new one only if EnlazaPresupuesto allows
// it and the portal is configured.
void MensajeriaEnvio::ObtenerLink(const QString& Suc, const QString& Nro, const QString& Letra, bool CambiarLink,
                                  QString& Archivo, QString& ArchivoAdjunto) {
  (void)Suc, (void)Nro, (void)Letra, (void)Archivo, (void)ArchivoAdjunto;
  if (!CambiarLink) return;
  const QString idContacto = QString::number(f_.ObtenerIdContacto(f_.Caja(QStringLiteral("Para")).Text()));
  TextBox& caja = f_.Caja(QStringLiteral("Mensaje"));
  // An earlier link goes in every case: it was made for another recipient or another voucher.
  const QString texto = SinEnlaceAnterior(caja.Text());
  if (texto != caja.Text()) caja.SetText(texto);
  if (!EnlazaPresupuesto()) return;
  QString motivo;
  const QString link = LinkPresupuesto::ObtenerLinkPresupuesto(f_.Cuenta, idContacto.trimmed(), &motivo);
  if (link.isEmpty()) {
    if (!f_.pSilencioso) MsgBox(motivo, vbInformation, kAviso);
    return;
  }
  // SinEnlaceAnterior and TextoMensajeria look for these exact pieces, quotes and blanks included.
  // A change here has to be made in both, or old links pile up in the mail and tags show in the
  // WhatsApp text.
  caja.SetText(texto + kCrLf + QStringLiteral("<a href='") + link + QStringLiteral("'> '") +
               QStringLiteral("LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI") + QStringLiteral("' </a>."));
}

void MensajeriaEnvio::CmdConsultar_Click() {
  Lib_ClsCons3& c = ConsultaGlobal();
  c.Checks = true;
  c.CampoDevuelto = QStringLiteral("email");
  c.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"));
  QStringList elegidos{QString()};  // positions 1 to n, as the mail delivery reads them
  if (c.Valores)
    for (const Variant& v : *c.Valores) elegidos << v.ToString();
  QString para;
  // The blank at position 0 counts, so a size of 2 is one address. With more, the box shows only a
  // caption and the addresses themselves are in DestinatariosElegidos().
  if (elegidos.size() == 2)
    para = elegidos[1];
  else if (elegidos.size() > 2)
    para = QStringLiteral("Seleccion Multiple");
  if (elegidos.size() > 1) DestinatariosElegidos() = elegidos;
  f_.Caja(QStringLiteral("Para")).SetText(para);
}

void MensajeriaEnvio::cmdConsultarContacto_Click() {
  Lib_ClsCons3& c = ConsultaGlobal();
  // Both lookups take their object from ConsultaGlobal(), so each sets Checks and CampoDevuelto
  // for itself.
  c.Checks = false;
  c.CampoDevuelto = QStringLiteral("celular");
  ColeccionCampos campos = NuevaColeccionCampos();
  *campos << QStringLiteral("celular") << QStringLiteral("telefono");
  c.ConsultaSearch(QStringLiteral("select nombre_y_apellido,celular,telefono From vt_ma_cuentas_contactos where "
                                  "cuenta=") +
                       DB_Dll::SQLValue(Variant(f_.Cuenta)) + QStringLiteral(" order by nombre_y_apellido "),
                   campos);
  QString numero = c.ValorDevuelto.ToString();
  if (c.Valores && !c.Valores->isEmpty()) {
    numero = c.Valores->at(0).ToString();
    // The values follow the order of `campos`: a contact whose celular is blank is offered with
    // its telefono.
    if (SinBlancos(numero).isEmpty() && c.Valores->size() > 1) numero = c.Valores->at(1).ToString();
  }
  f_.txtParaWhatsapp->SetText(numero);
}

void MensajeriaEnvio::cmdSalir_Click() {
  // Both flags are set before Unload, so whatever runs during the unload already finds them
  // changed.
  f_.pSalir = true;
  f_.EnvioManual = false;
  f_.Unload();
}
