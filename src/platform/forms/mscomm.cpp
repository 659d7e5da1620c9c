/*
 * Drives a serial port through QSerialPort. Port number and settings are checked and stored when
 * set, and reach the device only when SetPortOpen(true) configures and opens it, under the name
 * Dispositivo finds for the number. Output blocks until Qt has handed its bytes to the driver,
 * while Input takes only what has already arrived. Both need an open port, and failures are raised
 * through ErrorFormularios.
 */
#include "mscomm.h"

#include "platform/ini/ini.h"

#include <QSerialPort>
#include <map>
#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace {
// One map for the whole program, shared by all MSComm objects and built at its first use.
std::map<int, QString>& Dispositivos() {
  static std::map<int, QString> d;
  return d;
}
}  // namespace

MSComm::MSComm() = default;

MSComm::~MSComm() {
  if (puerto_ && puerto_->isOpen()) puerto_->close();
}

// Takes effect at the next opening, as an open port keeps its device. An empty name drops the
// entry, so Dispositivo falls back to the INI file.
void MSComm::AsignaDispositivo(int puerto, const QString& dispositivo) {
  if (dispositivo.isEmpty())
    Dispositivos().erase(puerto);
  else
    Dispositivos()[puerto] = dispositivo;
}

// An assigned device wins over the INI file, and that over the default. Port 3 looks up the key
// COM3 and, if that is blank, gives /dev/ttyS2, because those devices count from 0.
QString MSComm::Dispositivo(int puerto) {
  auto it = Dispositivos().find(puerto);
  if (it != Dispositivos().end()) return it->second;
  // The workstation's own mapping (a USB adapter, a printer on another device): "COM3=/dev/ttyUSB0".
  const QString ini = Ini::UbicaArchivo(Ini::RutaConfiguracion(QStringLiteral("HD627MW.INI")));
  const QString asignado = Ini::Lee(ini, QStringLiteral("PuertosSerie"), QStringLiteral("COM%1").arg(puerto)).trimmed();
  if (!asignado.isEmpty()) return asignado;
  return QStringLiteral("/dev/ttyS%1").arg(puerto - 1);
}

// Refused while open, since the new number would not reach the device already in use.
void MSComm::SetCommPort(int n) {
  if (PortOpen()) ErrorFormularios(8005, QStringLiteral("El puerto ya está abierto"));
  if (n < 1 || n > 16) ErrorFormularios(8002, QStringLiteral("Número de puerto no válido: %1").arg(n));
  commPort_ = n;
}

// Takes four parts: speed, parity, data bits and stop bits, as in "9600,n,8,1". A refused text
// leaves the previous settings in place.
void MSComm::SetSettings(const QString& s) {
  const QStringList p = s.split(QLatin1Char(','));
  bool ok = p.size() == 4;
  if (ok) {
    bool b1 = false, b2 = false;
    p[0].trimmed().toInt(&b1);
    int datos = p[2].trimmed().toInt(&b2);
    const QString par = p[1].trimmed().toLower();
    const QString stop = p[3].trimmed();
    // The length test is needed because contains() would also accept an empty parity or a run such
    // as "no".
    ok = b1 && b2 && datos >= 5 && datos <= 8 && QStringLiteral("noems").contains(par) && par.size() == 1 &&
         (stop == QLatin1String("1") || stop == QLatin1String("1.5") || stop == QLatin1String("2"));
  }
  if (!ok) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Configuración de puerto no válida: \"%1\"").arg(s));
  settings_ = s;
}

bool MSComm::PortOpen() const { return puerto_ && puerto_->isOpen(); }

// Closing a closed port does nothing, but opening an open one raises 8005. On closing,
// bytesToWrite covers only Qt's own buffer, so on Unix tcdrain then waits for what the driver
// still holds.
void MSComm::SetPortOpen(bool abrir) {
  if (!abrir) {
    if (puerto_ && puerto_->isOpen()) {
      // Bytes still on their way would be lost by closing at once (a cut-off ticket): drain them first.
      while (puerto_->bytesToWrite() > 0 && puerto_->waitForBytesWritten(5000)) {
      }
#ifdef Q_OS_UNIX
      ::tcdrain(int(puerto_->handle()));
#endif
      puerto_->close();
    }
    return;
  }
  if (PortOpen()) ErrorFormularios(8005, QStringLiteral("El puerto ya está abierto"));
  // Created at the first opening and reused afterwards; as its parent, this control deletes it.
  if (!puerto_) puerto_ = new QSerialPort(this);
  puerto_->setPortName(Dispositivo(commPort_));
  // The parts are indexed unchecked, which relies on the form SetSettings enforces. They are
  // trimmed again because the text is stored as given.
  const QStringList p = settings_.split(QLatin1Char(','));
  puerto_->setBaudRate(p[0].trimmed().toInt());
  const QChar par = p[1].trimmed().toLower().at(0);
  puerto_->setParity(par == QLatin1Char('e')   ? QSerialPort::EvenParity
                     : par == QLatin1Char('o') ? QSerialPort::OddParity
                     : par == QLatin1Char('m') ? QSerialPort::MarkParity
                     : par == QLatin1Char('s') ? QSerialPort::SpaceParity
                                               : QSerialPort::NoParity);
  puerto_->setDataBits(QSerialPort::DataBits(p[2].trimmed().toInt()));
  const QString stop = p[3].trimmed();
  puerto_->setStopBits(stop == QLatin1String("2")     ? QSerialPort::TwoStop
                       : stop == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                      : QSerialPort::OneStop);
  puerto_->setFlowControl(Handshaking == 2   ? QSerialPort::HardwareControl
                          : Handshaking == 1 ? QSerialPort::SoftwareControl
                                             : QSerialPort::NoFlowControl);
  // A device that does not exist raises 8002, like a number out of range; any other failure raises
  // 8005.
  if (!puerto_->open(QIODevice::ReadWrite)) {
    const auto e = puerto_->error();
    const QString detalle = puerto_->errorString();
    const QString dispositivo = puerto_->portName();
    if (e == QSerialPort::DeviceNotFoundError)
      ErrorFormularios(8002, QStringLiteral("Número de puerto no válido: COM%1 es %2, que no existe (%3)")
                                 .arg(commPort_)
                                 .arg(dispositivo, detalle));
    ErrorFormularios(
        8005, QStringLiteral("No se pudo abrir el puerto COM%1 (%2): %3").arg(commPort_).arg(dispositivo, detalle));
  }
}

// write() may accept only part of the data, so the loop goes on from the first byte not yet taken.
// The 5000 ms limit applies to each wait, so a long text on a slow line can block for longer in
// total.
void MSComm::Output(const QByteArray& datos) {
  if (!PortOpen()) ErrorFormularios(8018, QStringLiteral("La operación sólo es válida con el puerto abierto"));
  qint64 escritos = 0;
  while (escritos < datos.size()) {
    qint64 n = puerto_->write(datos.constData() + escritos, datos.size() - escritos);
    if (n < 0) ErrorFormularios(8020, QStringLiteral("Error al escribir en el puerto: %1").arg(puerto_->errorString()));
    escritos += n;
  }
  // What the driver could not take within the wait is a failed write, not a printed ticket.
  while (puerto_->bytesToWrite() > 0)
    if (!puerto_->waitForBytesWritten(5000))
      ErrorFormularios(8020, QStringLiteral("Error al escribir en el puerto: %1").arg(puerto_->errorString()));
}

void MSComm::Output(const QString& texto) {
  // Tickets are written in the printer's code page (Windows-1252).
  QByteArray b;
  // Each UTF-16 unit becomes exactly one byte, so the output is as long as the text.
  for (QChar c : texto) b.append(char(CodigoAnsi(c)));
  Output(b);
}

QByteArray MSComm::Input() {
  if (!PortOpen()) ErrorFormularios(8018, QStringLiteral("La operación sólo es válida con el puerto abierto"));
  // A zero timeout polls the device without waiting, so bytes that arrived while no event loop ran
  // are read too. With nothing there, the result is empty.
  puerto_->waitForReadyRead(0);
  return puerto_->readAll();
}

// A closed port counts as 0 here instead of raising 8018. The bytes counted stay in the buffer for
// Input.
int MSComm::InBufferCount() const {
  if (!PortOpen()) return 0;
  puerto_->waitForReadyRead(0);
  return int(puerto_->bytesAvailable());
}

const TablaPropiedades& MSComm::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropSolo<&MSComm::SetCommPort>("CommPort"),
                                      PropSolo<&MSComm::SetSettings>("Settings"),
                                      PropCampo<&MSComm::Handshaking>("Handshaking"),
                                      // Events come from the port's own notifications: the thresholds change nothing.
                                      {"RThreshold|InputLen", [](Control&, const QString&) {}},
                                  }};
  return t;
}
