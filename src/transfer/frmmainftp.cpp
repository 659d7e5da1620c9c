/*
 * Drives the operator's FTP window. The load creates the client, restores the saved server, user
 * and password and prepares the list; connecting opens the session, goes to the root folder and
 * fills the list. CargaListaRemota rebuilds the rows from the client's listing, and EntradaElegida
 * maps a selected row back to its entry, so the two must agree on row order. Downloads and uploads
 * both run through Transfiere, which locks the commands. Events still arrive while it runs, so
 * closing or disconnecting then only asks the transfer to stop, and Transfiere finishes the job
 * once the client has returned.
 */
#include "frmmainftp.h"

#include "ajustesftp.h"
#include "data/clavereversible.h"
#include "frmnotificacionrecepcioon.h"
#include "platform/ini/ini.h"
#include "platform/operador/operador.h"
#include "platform/variant/variant.h"
#include "ui/tema.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>

namespace {

// Each row names its container in the fourth field, and positions count from that container:
// optBin at 240,300 lies inside Frame2, which itself starts at 240,1080 of FrameConexion. The
// control names must match those given to the Ctl members in the class.
const DisenoFormulario kDiseno = {
    // Rows, captions and buttons with room for the desktop's large font; the title ("Conectado a ... a la hora: ...")
    // whole beside the program's name.
    {"Form",
     "frmMainFTP",
     -1,
     "",
     2400,
     480,
     11220,
     8805,
     "No Conectado.",
     {{"BorderStyle", "3"},
      {"ClientWidth", "11100"},
      {"ClientHeight", "8355"},
      {"MinButton", "False"},
      {"MaxButton", "False"},
      {"ShowInTaskbar", "False"},
      {"StartUpPosition", "0"}}},
    {"Frame", "FrameConexion", -1, "", 120, 0, 10860, 3420, "Propiedades de Conexion"},
    {"Label", "Label1", -1, "FrameConexion", 120, 360, 1095, 330, "Server:"},
    {"TextBox", "txtServer", -1, "FrameConexion", 1260, 360, 2655, 315, ""},
    {"Label", "Label2", -1, "FrameConexion", 4680, 360, 1170, 330, "Usuario:"},
    {"TextBox", "txtUser", -1, "FrameConexion", 5880, 360, 2400, 315, ""},
    {"Label", "Label3", -1, "FrameConexion", 4680, 760, 1170, 330, "Password:"},
    {"TextBox", "txtPassword", -1, "FrameConexion", 5880, 760, 2400, 315, "", {{"PasswordChar", "*"}}},
    {"Frame", "Frame2", -1, "FrameConexion", 240, 1080, 4200, 1080, "Modo de Transferecia de archivos"},
    {"OptionButton",
     "optBin",
     -1,
     "Frame2",
     240,
     300,
     3840,
     330,
     "Transferencia de archivos binarios",
     {{"Value", "True"}}},
    {"OptionButton", "optAscii", -1, "Frame2", 240, 660, 3840, 330, "Transferencia de archivos ASCII"},
    {"Frame", "Frame3", -1, "FrameConexion", 240, 2220, 4200, 1080, "Modo de conexion"},
    {"OptionButton", "optActive", -1, "Frame3", 360, 300, 2535, 330, "Conexion Activa"},
    {"OptionButton", "optPassive", -1, "Frame3", 360, 660, 2535, 330, "Conexion Pasiva", {{"Value", "True"}}},
    {"CommandButton", "cmdConnect", -1, "FrameConexion", 8640, 1140, 2040, 420, "&Conectar"},
    {"CommandButton", "cmdDisconnect", -1, "FrameConexion", 8640, 1680, 2040, 420, "&Desconectar"},
    {"Label", "Label4", -1, "FrameConexion", 4680, 2280, 1170, 330, "Proxy:"},
    {"TextBox", "TxtProxy", -1, "FrameConexion", 5880, 2280, 2400, 315, "", {{"PasswordChar", "*"}}},
    {"Label", "Label5", -1, "FrameConexion", 4680, 2700, 1170, 330, "Password:"},
    {"TextBox", "TxtProxyPass", -1, "FrameConexion", 5880, 2700, 2400, 315, "", {{"PasswordChar", "*"}}},
    {"TextBox", "TxtDir", -1, "", 120, 3540, 10860, 315, ""},
    {"ListView", "lv", -1, "", 120, 3900, 10860, 2775, ""},
    {"CommandButton", "cmdDownload", -1, "", 120, 6780, 3000, 420, "Bajar Archivo del Servidor"},
    {"CommandButton", "cmdDelete", -1, "", 3240, 6780, 2400, 420, "Eliminar Item"},
    {"CommandButton", "cmdRefresh", -1, "", 7980, 6780, 3000, 420, "Refrescar Lista"},
    {"CommandButton", "cmdUpload", -1, "", 120, 7320, 3000, 420, "Subir Archivo al Server"},
    {"CommandButton", "cmdRename", -1, "", 3240, 7320, 2400, 420, "Renombrar Archivo"},
    {"CommandButton", "cmdCreateDir", -1, "", 7980, 7320, 3000, 420, "Crear un Directorio"},
    {"ProgressBar", "pb", -1, "", 120, 7860, 10860, 375, ""},
    {"ImageList", "ImageList1", -1, "", 0, 0, 0, 0, ""},
    {"CommonDialog", "cd", -1, "", 0, 0, 0, 0, ""},
};

const QString kSeccion = QStringLiteral("Settings");

// The list's small pictures, drawn by the program.
Picture Dibujo(const QString& clave) {
  QImage img(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (clave == QLatin1String("dir")) {
    p.setPen(QColor(160, 120, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 14, 10);
    p.drawRect(1, 2, 6, 3);
  } else if (clave == QLatin1String("web")) {
    p.setPen(QColor(30, 80, 160));
    p.setBrush(QColor(120, 170, 230));
    p.drawEllipse(1, 1, 14, 14);
  } else if (clave == QLatin1String("lt")) {
    p.setPen(QColor(40, 120, 40));
    p.setBrush(QColor(90, 180, 90));
    p.drawPolygon(QPolygon(
        {QPoint(2, 8), QPoint(8, 2), QPoint(8, 5), QPoint(14, 5), QPoint(14, 11), QPoint(8, 11), QPoint(8, 14)}));
  } else {
    // Every key not matched above gets the page with text lines; "dll" differs only in the colour
    // of the paper.
    p.setPen(QColor(90, 90, 90));
    p.setBrush(clave == QLatin1String("dll") ? QColor(210, 210, 230) : QColor(255, 255, 255));
    p.drawRect(3, 1, 10, 14);
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
    p.drawLine(5, 11, 9, 11);
  }
  // The painter ends before the image is copied out, as an image still being painted cannot simply
  // be shared.
  p.end();
  Picture r;
  r.Imagen = img;
  return r;
}

// Both results are three characters wide, so a mark keeps its place in the attribute text whether
// it is set or not.
QString Marca(bool si, char letra) {
  return si ? QStringLiteral(" %1 ").arg(QLatin1Char(letra)) : QStringLiteral(" - ");
}

}  // namespace

QString RutaAjustesVODIDCliente() { return Ini::RutaConfiguracion(QStringLiteral("VODIDCliente.ini")); }

frmMainFTP::frmMainFTP() : Form(QStringLiteral("frmMainFTP"), kDiseno) {}

frmMainFTP::~frmMainFTP() = default;

void frmMainFTP::EnlazaEventos() {
  cmdConnect->Click.Conecta(this, &frmMainFTP::cmdConnect_Click);
  cmdDisconnect->Click.Conecta(this, &frmMainFTP::cmdDisconnect_Click);
  cmdRefresh->Click.Conecta(this, &frmMainFTP::cmdRefresh_Click);
  cmdDownload->Click.Conecta(this, &frmMainFTP::cmdDownload_Click);
  cmdUpload->Click.Conecta(this, &frmMainFTP::cmdUpload_Click);
  cmdRename->Click.Conecta(this, &frmMainFTP::cmdRename_Click);
  cmdDelete->Click.Conecta(this, &frmMainFTP::cmdDelete_Click);
  cmdCreateDir->Click.Conecta(this, &frmMainFTP::cmdCreateDir_Click);
  TxtDir->KeyPress.Conecta(this, &frmMainFTP::TxtDir_KeyPress);
  lv->DblClick.Conecta(this, &frmMainFTP::lv_DblClick);
  // These handlers look up mFTP_ when clicked, not when bound, so the binding itself does not need
  // the client that Form_Load creates.
  optActive->Click = [this] { mFTP_->SetModeActive(); };
  optPassive->Click = [this] { mFTP_->SetModePassive(); };
  optAscii->Click = [this] { mFTP_->SetTransferASCII(); };
  optBin->Click = [this] { mFTP_->SetTransferBinary(); };
}

void frmMainFTP::Form_Load() {
  cerrarAlTerminar_ = false;
  mFTP_ = std::make_unique<cFTP>();
  mFTP_->FileTransferProgress.Conecta(this, &frmMainFTP::mFTP_FileTransferProgress);
  const QString ruta = RutaAjustesVODIDCliente();
  txtServer->SetText(Ini::Lee(ruta, kSeccion, QStringLiteral("Server")));
  txtUser->SetText(Ini::Lee(ruta, kSeccion, QStringLiteral("User")));
  // A password protected elsewhere, or altered, does not decode: the box stays empty.
  txtPassword->SetText(
      DecodificaClaveGuardada(Ini::Lee(ruta, kSeccion, QStringLiteral("Password"))).value_or(QString()));
  // A new cFTP starts in active and ASCII mode, while the design shows passive and binary
  // selected. These two calls make the client agree with the buttons before the operator touches
  // them.
  mFTP_->SetModePassive();
  mFTP_->SetTransferBinary();
  SetCaption(QStringLiteral("No Conectado."));
  SetIcon(IconoPrograma());
  // The list rows pick their picture by these keys; CargaListaRemota uses "dir" and "file".
  for (const char* clave : {"dir", "file", "dll", "web", "lt"})
    ImageList1->Add(-1, QString::fromLatin1(clave), Dibujo(QString::fromLatin1(clave)));
  lv->SmallIcons = ImageList1;
  lv->SetView(lvwReport);
  // The order of the columns is fixed by CargaListaRemota: the row text goes under the first, and
  // sub-items 1, 2 and 3 are the size, the date and the attributes.
  lv->ColumnHeadersAdd(-1, QString(), QStringLiteral("Name"), 3700);
  lv->ColumnHeadersAdd(-1, QString(), QStringLiteral("Size"), 1200, lvwColumnRight);
  lv->ColumnHeadersAdd(-1, QString(), QStringLiteral("Last Accessed"), 2700);
  lv->ColumnHeadersAdd(-1, QString(), QStringLiteral("Attributes"), 2300);
  pb->SetVisible(false);
  AplicarEstiloFormulario(*this, true, -1);
}

void frmMainFTP::Form_QueryUnload(int& Cancel, int) {
  if (mFTP_ && mFTP_->EnTransferencia()) {
    // The client's handle is in use below this event: stop the transfer and close once it returns.
    mFTP_->CancelaTransferencia();
    // Transfiere reads this flag after the transfer has returned and calls Unload itself, so the
    // close the operator asked for is delayed, not lost.
    cerrarAlTerminar_ = true;
    Cancel = 1;
  }
}

void frmMainFTP::Form_Unload(int&) {
  if (mFTP_) mFTP_->CloseConnection();
}

void frmMainFTP::CargaListaRemota() {
  // Shows the folder as the client reports it, replacing whatever was typed in the box.
  TxtDir->SetText(mFTP_->GetFTPDirectory().trimmed());
  mFTP_->GetDirectoryListing(QStringLiteral("*.*"));
  lv->ListItemsClear();
  // The parent row always comes first, as row 1. EntradaElegida and lv_DblClick both depend on
  // that position.
  lv->ListItemsAdd(-1, QString(), QStringLiteral(".."), QString(), QStringLiteral("dir"));
  for (const cDirItem& i : mFTP_->Directory()) {
    ListItem& it = lv->ListItemsAdd(-1, QString(), i.Filename, QString(),
                                    i.Directory ? QStringLiteral("dir") : QStringLiteral("file"));
    // Folders show neither date nor attributes, and their size cell holds a fixed text instead.
    if (i.Directory) {
      it.SetSubItems(1, QStringLiteral("< DIRECTORIO >"));
      continue;
    }
    it.SetSubItems(1, QString::number(i.FileSize));
    it.SetSubItems(2, Format(Variant(i.LastWriteTime), QStringLiteral("General Date")));
    // A file with only the archive and read-only marks shows A in the first place, R in the
    // seventh and a dash in the other seven. D is always a dash here, since folders have already
    // left the loop.
    it.SetSubItems(3, Marca(i.Archive, 'A') + Marca(i.Compressed, 'C') + Marca(i.Directory, 'D') +
                          Marca(i.Hidden, 'H') + Marca(i.Normal, 'N') + Marca(i.Offline, 'O') + Marca(i.ReadOnly, 'R') +
                          Marca(i.System, 'S') + Marca(i.Temporary, 'T'));
  }
}

// The result points into the client's own listing, so it should not be kept across a new listing.
// The row's text is copied to the caller, which can go on using it after that.
const cDirItem* frmMainFTP::EntradaElegida(QString* texto) {
  ListItem* it = lv->SelectedItem();
  if (!it || it->Index() <= 1) return nullptr;
  if (texto) *texto = it->Text();
  // Rows follow the listing one to one, after the ".." row.
  const int posicion = it->Index() - 1;
  // Row 2 gives position 1, the first entry, as Item counts from 1. A row beyond the current
  // listing gives null instead of reading past its end.
  if (posicion > mFTP_->Directory().Count()) return nullptr;
  return &mFTP_->Directory().Item(posicion);
}

void frmMainFTP::Ocupa(bool si) {
  // Picks the controls by type, so a new button or box is locked without being listed here.
  // Unlocking enables all of them, whatever their state was before the lock.
  for (Control* c : Controls())
    if (c != cmdDisconnect.get() && (dynamic_cast<CommandButton*>(c) || dynamic_cast<TextBox*>(c) ||
                                     dynamic_cast<OptionButton*>(c) || dynamic_cast<ListView*>(c)))
      c->SetEnabled(!si);
}

QString frmMainFTP::Transcurrido(const QElapsedTimer& t) const {
  // Milliseconds become seconds with two decimals: 75250 ms gives 75.25.
  return Format(Variant(double(t.elapsed()) / 1000.0), QStringLiteral("###,##0.00"));
}

void frmMainFTP::cmdConnect_Click() {
  // "host:port" reaches a server on another port than 21.
  QString servidor = txtServer->Text().trimmed();
  QString puerto = QStringLiteral("21");
  const int dosPuntos = int(servidor.lastIndexOf(QLatin1Char(':')));
  // "host:2121" gives server "host" and port 2121. With "host:abc" or "host:70000" the text is not
  // split and goes whole as the server name, with port 21. A colon in first place is not taken as
  // a separator, because no host would remain.
  if (dosPuntos > 0) {
    bool ok = false;
    const int n = servidor.mid(dosPuntos + 1).toInt(&ok);
    if (ok && n > 0 && n <= 65535) {
      puerto = QString::number(n);
      servidor = servidor.left(dosPuntos);
    }
  }
  // Comes before the connection is opened, because the client's TLS choice applies to the next
  // OpenConnection.
  AplicaAjustesFTP(*mFTP_);
  if (!mFTP_->OpenConnection(servidor, txtUser->Text(), txtPassword->Text(), puerto)) {
    MsgBox(QStringLiteral("No se pudo conectar") + QStringLiteral("\n") + mFTP_->GetLastErrorMessage(), vbCritical,
           QStringLiteral("Aviso al Operador"));
    // Leaving here keeps the remembered connection as it was; the values are written only after a
    // successful connection.
    return;
  }
  mFTP_->SetFTPDirectory(QStringLiteral("/"));
  SetCaption(QStringLiteral("Conectado a ") + txtServer->Text() + QStringLiteral(" como ") + txtUser->Text() +
             QStringLiteral(" a la hora: ") +
             Format(Variant(QDateTime::currentDateTime()), QStringLiteral("General Date")));
  CargaListaRemota();
  const QString ruta = RutaAjustesVODIDCliente();
  // Saves the text as typed, port included, so the next load offers the same "host:port" again.
  Ini::Escribe(ruta, kSeccion, QStringLiteral("Server"), txtServer->Text());
  Ini::Escribe(ruta, kSeccion, QStringLiteral("User"), txtUser->Text());
  // Only the protected form is kept; without a key of this user, no password is kept at all.
  Ini::Escribe(ruta, kSeccion, QStringLiteral("Password"), CodificaClaveGuardada(txtPassword->Text()));
}

void frmMainFTP::cmdDisconnect_Click() {
  mFTP_->CloseConnection();
  if (mFTP_->EnTransferencia()) return;  // the transfer stops first; its end refreshes the window
  lv->ListItemsClear();
  SetCaption(QStringLiteral("No Conectado"));
}

void frmMainFTP::TxtDir_KeyPress(int& KeyAscii) {
  if (KeyAscii != vbKeyReturn) return;
  // When the folder cannot be entered, the list and the typed text stay as they are, so the
  // operator can correct the path.
  if (mFTP_->SetFTPDirectory(TxtDir->Text())) CargaListaRemota();
}

void frmMainFTP::lv_DblClick() {
  ListItem* it = lv->SelectedItem();
  if (it) {
    QString texto;
    const cDirItem* e = EntradaElegida(&texto);
    // EntradaElegida gives null for the ".." row as well as for a row without an entry, so the
    // parent is recognised by its index.
    if (it->Index() == 1) {
      mFTP_->SetFTPDirectory(QStringLiteral(".."));
    } else if (e && e->Directory) {
      mFTP_->SetFTPDirectory(e->Filename);
    } else if (e) {
      cmdDownload_Click();
      return;  // the download refreshes the list itself
    }
  }
  // Also reached with no selection or after a failed folder change; the reload then shows the
  // folder the client is really in.
  CargaListaRemota();
}

void frmMainFTP::cmdDownload_Click() {
  QString remoto;
  const cDirItem* e = EntradaElegida(&remoto);
  if (!e || e->Directory) return;
  cd->FileName = remoto;
  cd->DialogTitle = QStringLiteral("Guardar como");
  cd->ShowSave();
  QElapsedTimer reloj;
  // Starts once the dialog has closed, so the time spent choosing a name is not counted.
  reloj.start();
  QString local = cd->FileName.trimmed();
  // The lambda holds references to local variables, which is sound because Transfiere runs it
  // before returning and does not store it.
  Transfiere(
      reloj, !local.isEmpty(), [&] { return mFTP_->FTPDownloadFile(local, remoto); },
      QStringLiteral("Bajada completada en "), QStringLiteral(" Segundos."));
}

void frmMainFTP::Transfiere(const QElapsedTimer& reloj, bool hayNombre, const std::function<bool()>& transferencia,
                            const QString& exito, const QString& unidad) {
  pb->SetVisible(true);
  // Without a name nothing is transferred and no message appears, but the bar is hidden again and
  // the list is still refreshed below.
  if (hayNombre) {
    Ocupa(true);
    const bool ok = transferencia();
    // Unlocked on success and failure alike, and before the message, which would otherwise leave
    // the commands disabled while it is open.
    Ocupa(false);
    MsgBox(ok ? exito + Transcurrido(reloj) + unidad : mFTP_->GetLastErrorMessage());
  }
  pb->SetVisible(false);
  // Checked before the connection state: a window about to close needs no refresh, and nothing may
  // follow Unload here except the return.
  if (cerrarAlTerminar_) {
    cerrarAlTerminar_ = false;
    Unload();  // the operator closed the window while the transfer ran
    return;
  }
  if (!mFTP_->Conectado()) {
    // Desconectar stopped the transfer.
    lv->ListItemsClear();
    SetCaption(QStringLiteral("No Conectado"));
    return;
  }
  CargaListaRemota();
}

void frmMainFTP::cmdUpload_Click() {
  // The dialog object is shared with the download, so the name left there is dropped first;
  // otherwise it could pass for a file chosen now.
  cd->FileName.clear();
  cd->DialogTitle = QStringLiteral("Subir archivo");
  cd->ShowOpen();
  QElapsedTimer reloj;
  reloj.start();
  QString local = cd->FileName;
  // Only the last part of the path is used, so "C:/datos/ventas.zip" is stored as "ventas.zip" in
  // the current remote folder. An empty path gives an empty name, which makes Transfiere skip the
  // upload.
  QString remoto = QFileInfo(local).fileName().trimmed();
  Transfiere(
      reloj, !remoto.isEmpty(), [&] { return mFTP_->FTPUploadFile(local, remoto); },
      QStringLiteral("Subida de archivos completa en "), QStringLiteral(" segundos."));
}

void frmMainFTP::cmdRename_Click() {
  QString texto;
  const cDirItem* e = EntradaElegida(&texto);
  // Renaming is offered for files only; a folder or the ".." row is ignored without a message.
  if (!e || e->Directory) return;
  const QString nuevo = InputBox(QStringLiteral("Por favor ingrese un nuevo nombre para este archivo:")).trimmed();
  if (nuevo.isEmpty()) return;
  if (mFTP_->RenameFTPFile(texto, nuevo)) {
    MsgBox(QStringLiteral("Se ha renombrado al archivo correctamente"));
    CargaListaRemota();
  } else {
    MsgBox(mFTP_->GetLastErrorMessage());
  }
}

void frmMainFTP::cmdDelete_Click() {
  QString texto;
  const cDirItem* e = EntradaElegida(&texto);
  if (!e) return;
  if (MsgBox(QStringLiteral("Esta usted seguro que desea eliminar ") + texto + QStringLiteral("?"),
             vbQuestion | vbYesNo, QStringLiteral("Delete?")) != vbYes)
    return;
  // Folders and files need different remote commands, and the kind is noted before either runs
  // because the success message needs it too.
  const bool carpeta = e->Directory;
  if (carpeta ? mFTP_->RemoveFTPDirectory(texto) : mFTP_->DeleteFTPFile(texto)) {
    MsgBox(carpeta ? QStringLiteral("El directorio ") + texto + QStringLiteral(" fue eliminado correctamente")
                   : QStringLiteral("El Archivo ") + texto + QStringLiteral(" fue eliminado correctamente."),
           vbInformation);
    CargaListaRemota();
  } else {
    MsgBox(mFTP_->GetLastErrorMessage());
  }
}

void frmMainFTP::cmdCreateDir_Click() {
  const QString nombre = InputBox(QStringLiteral("Por Favor ingrese el nombre para el directorio:")).trimmed();
  if (nombre.isEmpty()) return;
  if (mFTP_->CreateFTPDirectory(nombre)) {
    MsgBox(QStringLiteral("El Directorio ") + nombre + QStringLiteral(" fue creado correctamente"), vbInformation);
    CargaListaRemota();
  } else {
    MsgBox(mFTP_->GetLastErrorMessage());
  }
}

// For a file of 1000 bytes the bar gets 255, 510 and 765. The last call, with 1000 of 1000, passes
// -1, which FijaProgreso ignores after setting the range, so the bar stays at 765 until Transfiere
// hides it.
void frmMainFTP::mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes) {
  // The value follows the bytes only while they are below the total.
  FijaProgreso(*pb, lCurrentBytes < lTotalBytes ? lCurrentBytes : -1, lTotalBytes);
}
