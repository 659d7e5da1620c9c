// A small manual FTP client: the operator connects to a server, browses its folders and uploads,
// downloads, renames, deletes and creates entries. Server and user are remembered for the workstation's
// user; the password too, only in the protected form the program keeps stored passwords in.
#pragma once

#include "cftp.h"
#include "platform/forms/forms.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

class frmMainFTP : public Form {
public:
  frmMainFTP();
  ~frmMainFTP() override;

  Ctl<Frame> FrameConexion{this, "FrameConexion"};
  Ctl<TextBox> txtServer{this, "txtServer"};
  Ctl<TextBox> txtUser{this, "txtUser"};
  Ctl<TextBox> txtPassword{this, "txtPassword"};
  Ctl<OptionButton> optBin{this, "optBin"};
  Ctl<OptionButton> optAscii{this, "optAscii"};
  Ctl<OptionButton> optActive{this, "optActive"};
  Ctl<OptionButton> optPassive{this, "optPassive"};
  Ctl<CommandButton> cmdConnect{this, "cmdConnect"};
  Ctl<CommandButton> cmdDisconnect{this, "cmdDisconnect"};
  Ctl<TextBox> TxtProxy{this, "TxtProxy"};
  Ctl<TextBox> TxtProxyPass{this, "TxtProxyPass"};
  Ctl<TextBox> TxtDir{this, "TxtDir"};
  Ctl<ListView> lv{this, "lv"};
  Ctl<CommandButton> cmdDownload{this, "cmdDownload"};
  Ctl<CommandButton> cmdDelete{this, "cmdDelete"};
  Ctl<CommandButton> cmdRefresh{this, "cmdRefresh"};
  Ctl<CommandButton> cmdUpload{this, "cmdUpload"};
  Ctl<CommandButton> cmdRename{this, "cmdRename"};
  Ctl<CommandButton> cmdCreateDir{this, "cmdCreateDir"};
  Ctl<ProgressBar> pb{this, "pb"};
  Ctl<ImageList> ImageList1{this, "ImageList1"};
  Ctl<CommonDialog> cd{this, "cd"};

  // The client the window works through (created by the load).
  cFTP* mFTP() const { return mFTP_.get(); }
  void CargaListaRemota();

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

private:
  void cmdConnect_Click();
  void cmdDisconnect_Click();
  void cmdRefresh_Click() { CargaListaRemota(); }
  void cmdDownload_Click();
  void cmdUpload_Click();
  void cmdRename_Click();
  void cmdDelete_Click();
  void cmdCreateDir_Click();
  void TxtDir_KeyPress(int& KeyAscii);
  void lv_DblClick();
  void mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);
  // The selected entry of the listing; null for no row or "..".
  const cDirItem* EntradaElegida(QString* texto = nullptr);
  // Commands are locked while a transfer runs; Desconectar stays, as the way to stop it.
  void Ocupa(bool si);
  QString Transcurrido(const QElapsedTimer& t) const;
  // Runs one transfer with the bar shown and the commands locked, tells how it went, refreshes the list.
  void Transfiere(const QElapsedTimer& reloj, bool hayNombre, const std::function<bool()>& transferencia,
                  const QString& exito, const QString& unidad);

  std::unique_ptr<cFTP> mFTP_;
  bool cerrarAlTerminar_ = false;
};

// The per-user remembered connection ("VODIDCliente.ini", section "Settings").
QString RutaAjustesVODIDCliente();
