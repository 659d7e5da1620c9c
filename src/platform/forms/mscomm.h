// The serial communications control: a numbered port, "9600,n,8,1" settings, open and close, write bytes.
#pragma once

#include "control.h"

#include <QByteArray>
#include <map>

class QSerialPort;

class MSComm : public Control {
public:
  MSComm();
  ~MSComm() override;
  QString TypeName() const override { return QStringLiteral("MSComm"); }
  int CommPort() const { return commPort_; }
  // Error 8005 ("port already open") when the port is open.
  void SetCommPort(int n);
  QString Settings() const { return settings_; }
  // Error 380 for a text that is not "baud,parity,data,stop".
  void SetSettings(const QString& s);
  int Handshaking = 0;
  bool PortOpen() const;
  // Opening a port that cannot be opened raises error 8002 (no such device) or 8005; the text names the device.
  void SetPortOpen(bool abrir);
  // Writes the bytes as given (ANSI tickets are already bytes).
  void Output(const QByteArray& datos);
  void Output(const QString& texto);
  QByteArray Input();
  int InBufferCount() const;
  bool PuedeTenerFoco() const override { return false; }
  void CreaWidget(QWidget*) override {}
  const TablaPropiedades& Propiedades() const override;
  // Which device a port number opens: the one assigned here (tests), else the workstation's setting, key "COMn" of
  // section [PuertosSerie] of HD627MW.INI ("COM3=/dev/ttyUSB0"), else /dev/ttyS(n-1).
  static void AsignaDispositivo(int puerto, const QString& dispositivo);
  static QString Dispositivo(int puerto);

private:
  QSerialPort* puerto_ = nullptr;
  int commPort_ = 1;
  QString settings_ = QStringLiteral("9600,n,8,1");
};
