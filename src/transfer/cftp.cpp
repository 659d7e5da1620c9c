#include "cftp.h"

#include "data/tratamientoerrores.h"
#include "frmnotificacionrecepcioon.h"
#include "platform/err/err.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr qint64 kBloque = 255;

// Our own numbers and words for what went wrong below the FTP replies.
struct Traduccion {
  int numero;
  const char* mensaje;
};
Traduccion Traduce(int curl) {
  switch (curl) {
    case FtpNoResuelve:
      return {FtpErrNombreServidor, "No se encuentra el servidor."};
    case FtpNoConecta:
      return {FtpErrConexion, "No se pudo establecer la conexión con el servidor."};
    case FtpTiempoAgotado:
      return {FtpErrTiempo, "Se agotó el tiempo de espera de la operación."};
    case FtpLoginDenegado:
      return {FtpErrUsuarioClave, "El servidor rechazó el usuario o la contraseña."};
    case FtpSinTls:
      return {FtpErrSinTls, "El servidor no acepta conexiones seguras (FTPS)."};
    case FtpTlsFallido:
    case FtpCertificado:
    case 58:
    case 59:
    case 77:
    case 83:
    case 90:
    case 91:
      return {FtpErrCertificado, "No se pudo verificar la conexión segura con el servidor."};
    case FtpAbortado:
      return {FtpErrCancelada, "La transferencia fue cancelada."};
    default:
      return {FtpErrInterno, nullptr};
  }
}

// Failures whose reason is the server's own reply.
bool EsRechazoDelServidor(const ResultadoFtp& r) {
  if (r.CodigoServidor < 400 || r.Respuesta.isEmpty()) return false;
  switch (r.Codigo) {
    case FtpComandoRechazado:
    case FtpAccesoRemotoDenegado:
    case FtpArchivoRemotoNoExiste:
    case FtpSubidaFallida:
    case FtpRetrFallido:
    case 8:   // weird server reply
    case 30:  // PORT failed
    case 13:  // PASV reply
    case 17:  // TYPE failed
    case 36:  // REST failed
      return true;
    default:
      return false;
  }
}

// Progress and event handlers must not stop a transfer: what they throw is logged and the blocks go on.
template <class F>
void SinInterrumpir(const char* donde, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    AnotaQzErr(QString::fromLatin1(donde), Err::Desde(e).Description, 0, EstiloRespuesta::SinAcento);
  }
}

}  // namespace

cFTP::cFTP() : sesion_(std::make_unique<SesionFtp>()) {}

cFTP::~cFTP() = default;

cDirList& cFTP::Directory() {
  if (!directory_) directory_ = std::make_unique<cDirList>();
  return *directory_;
}

void cFTP::RegistraError(int numero, const QString& llamada, const QString& mensaje) {
  ultimoError_ =
      llamada + QStringLiteral(" error code: ") + QString::number(numero) + QStringLiteral(" Message: ") + mensaje;
}

void cFTP::RegistraFallo(const ResultadoFtp& r, const QString& llamada) {
  if (EsRechazoDelServidor(r)) {
    // The server said why: its reply alone is the reason.
    ultimoError_ = r.Respuesta;
    if (!OcultarMsg) {
      FrmMsg& m = Instancia<FrmMsg>();
      m.lblArchivo->SetCaption(r.Respuesta);
      m.Refresh();
    }
    return;
  }
  const Traduccion t = Traduce(r.Codigo);
  QString mensaje =
      t.mensaje ? QString::fromUtf8(t.mensaje) : QStringLiteral("Error de la transferencia: ") + r.Descripcion;
  if (r.Codigo == FtpLoginDenegado && !r.Respuesta.isEmpty()) mensaje += QStringLiteral(" (") + r.Respuesta + ')';
  RegistraError(t.numero, llamada, mensaje);
}

bool cFTP::Disponible(const QString& llamada) {
  if (ocupado_) {
    RegistraError(FtpErrOcupado, llamada, QStringLiteral("Hay una transferencia en curso."));
    return false;
  }
  if (!conectado_) {
    RegistraError(FtpErrSinConexion, llamada, QStringLiteral("No hay una conexión abierta con el servidor."));
    return false;
  }
  return true;
}

bool cFTP::Comando(const QStringList& comandos, const QString& llamada) {
  if (!Disponible(llamada)) return false;
  for (const QString& c : comandos)
    if (!SesionFtp::NombreAdmisible(c)) {
      RegistraError(FtpErrNombre, llamada, QStringLiteral("El nombre contiene saltos de línea."));
      return false;
    }
  const ResultadoFtp r = sesion_->Comandos(comandos);
  if (!r.Ok()) {
    RegistraFallo(r, llamada);
    return false;
  }
  return true;
}

void cFTP::CloseConnection() {
  if (ocupado_) {
    // The handle is in use below us: stop the transfer and close when it returns.
    cancelar_ = true;
    cerrarAlTerminar_ = true;
    return;
  }
  sesion_->Cierra();
  conectado_ = false;
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                          const QVariant& sPort) {
  if (ocupado_) {
    RegistraError(FtpErrOcupado, QStringLiteral("InternetConnect"), QStringLiteral("Hay una transferencia en curso."));
    return false;
  }
  int puerto = 21;
  const QString textoPuerto = sPort.toString().trimmed();
  if (!textoPuerto.isEmpty()) {
    bool ok = false;
    const qlonglong n = textoPuerto.toLongLong(&ok);
    if (!ok) Err::Raise(ErrTiposNoCoinciden, QStringLiteral("cFTP"));
    if (n < 1 || n > 65535) Err::Raise(ErrDesbordamiento, QStringLiteral("cFTP"));
    puerto = int(n);
  }
  CloseConnection();
  DestinoFtp d;
  d.Servidor = sServer.trimmed();
  d.Puerto = puerto;
  d.Usuario = sUser;
  d.Clave = sPassword;
  d.Pasivo = pasivo_;
  d.Tls = UsaTls;
  d.ArchivoCA = ArchivoCA;
  d.Proxy = pProxyName;
  d.SinProxy = pProxyPass;
  sesion_->Configura(d);
  if (d.Servidor.isEmpty() || !SesionFtp::NombreAdmisible(d.Servidor) || d.Servidor.contains('/') ||
      d.Servidor.contains('@')) {
    RegistraError(FtpErrNombreServidor, QStringLiteral("InternetConnect"),
                  QStringLiteral("No se encuentra el servidor."));
    return false;
  }
  const ResultadoFtp r = sesion_->Conecta();
  if (!r.Ok()) {
    RegistraFallo(r, QStringLiteral("InternetConnect"));
    return false;
  }
  conectado_ = true;
  dir_ = sesion_->CarpetaInicial();
  BorraParcialesPendientes();
  return true;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
  return Comando({QStringLiteral("RNFR ") + Ruta(sExisting), QStringLiteral("RNTO ") + Ruta(sNewName)},
                 QStringLiteral("RenameFTPFile"));
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
  return Comando({QStringLiteral("MKD ") + Ruta(sDirectory)}, QStringLiteral("CreateFTPDirectory"));
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
  return Comando({QStringLiteral("RMD ") + Ruta(sDirectory)}, QStringLiteral("RemoveFTPDirectory"));
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
  return Comando({QStringLiteral("DELE ") + Ruta(sRemote)}, QStringLiteral("DeleteFTPFile"));
}

QString cFTP::GetFTPDirectory() {
  if (!Disponible(QStringLiteral("FtpGetCurrentDirectory"))) return QString();
  return dir_;
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
  const QString destino = Ruta(sDir);
  if (!Comando({QStringLiteral("CWD ") + destino}, QStringLiteral("FtpSetCurrentDirectory"))) return false;
  dir_ = destino;
  return true;
}

void cFTP::FtpCreaArbolDirectorios(const QString& sDir) {
  if (!Disponible(QStringLiteral("FtpSetCurrentDirectory"))) return;
  // A first try straight at the folder; its failure only means some level is missing.
  const QString guardado = ultimoError_;
  const bool existe = SetFTPDirectory(sDir);
  ultimoError_ = guardado;
  QStringList niveles;
  QString nivel;
  for (const QString& pieza : sDir.split(QLatin1Char('/'))) {
    if (pieza.trimmed().isEmpty()) continue;
    nivel += QLatin1Char('/') + pieza;
    niveles << nivel;
  }
  for (const QString& n : niveles) {
    if (existe) {
      SetFTPDirectory(n);
    } else {
      SetFTPDirectory(n);
      CreateFTPDirectory(n);
      SetFTPDirectory(n);
    }
  }
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
  if (!Disponible(QStringLiteral("FtpFindFirstFile"))) return -2;
  const QString ruta = Ruta(sFile);
  const int corte = int(ruta.lastIndexOf(QLatin1Char('/')));
  const QString carpeta = ruta.left(std::max(corte, 1));
  const QString nombre = ruta.mid(corte + 1);
  if (nombre.isEmpty()) return -1;
  std::vector<EntradaFtp> entradas;
  const ResultadoFtp r = sesion_->Lista(carpeta, entradas);
  if (!r.Ok()) {
    if (r.CodigoServidor == 550) return -1;  // the folder itself is missing
    RegistraFallo(r, QStringLiteral("FtpFindFirstFile"));
    return -2;
  }
  for (const EntradaFtp& e : entradas)
    if (e.Nombre == nombre) return e.EsCarpeta ? -1 : e.Tamano;
  return -1;
}

QDateTime FileTimeAFecha(const QDateTime& utc) { return utc.isValid() ? utc.toLocalTime() : QDateTime(); }

bool CoincideFiltro(const QString& nombre, const QString& filtro) {
  const QString f = filtro.trimmed();
  if (f.isEmpty() || f == QLatin1String("*") || f == QLatin1String("*.*")) return true;
  QString patron = QStringLiteral("^");
  for (const QChar c : f) {
    if (c == QLatin1Char('*'))
      patron += QStringLiteral(".*");
    else if (c == QLatin1Char('?'))
      patron += QLatin1Char('.');
    else
      patron += QRegularExpression::escape(QString(c));
  }
  const QRegularExpression re(patron + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption);
  return re.match(nombre).hasMatch();
}

cDirList* cFTP::GetDirectoryListing(const QString& sFilter) {
  directory_.reset();
  if (!Disponible(QStringLiteral("FtpFindFirstFile"))) return nullptr;
  std::vector<EntradaFtp> entradas;
  const ResultadoFtp r = sesion_->Lista(dir_, entradas);
  if (!r.Ok()) {
    RegistraFallo(r, QStringLiteral("FtpFindFirstFile"));
    return nullptr;
  }
  cDirList& d = Directory();
  for (const EntradaFtp& e : entradas) {
    if (!CoincideFiltro(e.Nombre, sFilter)) continue;
    int atributos = e.EsCarpeta ? AtributoCarpeta : AtributoNormal;
    if (e.SoloLectura && !e.EsCarpeta) atributos = AtributoSoloLectura;
    const QDateTime t = FileTimeAFecha(e.Modificado);
    d.Add(atributos, t, t, t, e.Tamano, e.Nombre);
  }
  if (d.Count() == 0) return nullptr;  // an empty folder, or nothing matched
  return &d;
}

QString cFTP::MuestraMB(qint64 sum, qint64 size) {
  const double a = double(sum) / 1024.0 / 1024.0;
  const double b = double(size) / 1024.0 / 1024.0;
  const QString patron = QStringLiteral("###,###,###,###.#0");
  return Format(Variant(a), patron) + QStringLiteral(" de ") + Format(Variant(b), patron) + QStringLiteral(" MB");
}

void cFTP::AvisoProgreso(qint64 hecho, qint64 total, bool textoMB) {
  if (OcultarMsg) {
    SinInterrumpir("cFTP progreso", [&] {
      FrmNotificacionRecepcioon& t = Instancia<FrmNotificacionRecepcioon>();
      FijaProgreso(*t.pb, hecho, total);
      if (textoMB) t.LblProgreso->SetCaption(MuestraMB(hecho, total));
    });
  }
}

namespace {

// Marks the client busy for the length of a block transfer and honours a close asked for meanwhile.
class Ocupacion {
public:
  Ocupacion(bool& ocupado, bool& cancelar) : ocupado_(ocupado) {
    ocupado_ = true;
    cancelar = false;
  }
  ~Ocupacion() { ocupado_ = false; }

private:
  bool& ocupado_;
};

}  // namespace

ResultadoFtp cFTP::SubeEnteroComo(const QString& final, qint64 tamano,
                                  const std::function<qint64(char* destino, qint64 max)>& lee) {
  const int corte = int(final.lastIndexOf(QLatin1Char('/')));
  const auto aparte = [&](const char* que) {
    return final.left(corte + 1) + QStringLiteral(".") + final.mid(corte + 1) + QLatin1String(que) +
           QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
  };
  const QString temporal = aparte(".subiendo-");
  ResultadoFtp r = sesion_->Sube(temporal, tamano, ascii_, lee);
  if (!r.Ok()) {
    // Whatever of the file reached the server is worth nothing; without a connection it goes later (a server that
    // answers the delete with a refusal has no part of it, or keeps it whatever is asked).
    if (r.Codigo == FtpNoConecta || sesion_->Comandos({QStringLiteral("DELE ") + temporal}).CodigoServidor == 0)
      parcialesPendientes_ << temporal;
    return r;
  }
  const auto renombra = [&](const QString& de, const QString& a) {
    return sesion_->Comandos({QStringLiteral("RNFR ") + de, QStringLiteral("RNTO ") + a});
  };
  ResultadoFtp nombre = renombra(temporal, final);
  if (!nombre.Ok() && nombre.CodigoServidor != 0) {
    // Some servers rename only onto a free name: the earlier copy steps aside, and comes back when the new one
    // cannot take its place, so that the name never loses a whole file.
    const QString anterior = aparte(".anterior-");
    if (renombra(final, anterior).Ok()) {
      nombre = renombra(temporal, final);
      if (!nombre.Ok()) {
        const ResultadoFtp vuelta = renombra(anterior, final);
        if (!vuelta.Ok())
          AnotaQzErr(QStringLiteral("cFTP"),
                     QStringLiteral("La copia anterior de %1 quedo en el servidor como %2: %3")
                         .arg(final, anterior, vuelta.Respuesta),
                     0, EstiloRespuesta::SinAcento);
      } else if (!sesion_->Comandos({QStringLiteral("DELE ") + anterior}).Ok())
        parcialesPendientes_ << anterior;
    }
  }
  if (!nombre.Ok()) {
    if (!sesion_->Comandos({QStringLiteral("DELE ") + temporal}).Ok()) parcialesPendientes_ << temporal;
  }
  return nombre;
}

void cFTP::BorraParcialesPendientes() {
  QStringList quedan;
  for (const QString& t : std::as_const(parcialesPendientes_)) {
    const ResultadoFtp r = sesion_->Comandos({QStringLiteral("DELE ") + t});
    if (r.Ok()) continue;
    if (r.CodigoServidor == 0) {
      quedan << t;  // the connection failed again: next time
    } else {
      AnotaQzErr(QStringLiteral("cFTP"),
                 QStringLiteral("No se pudo borrar del servidor la subida incompleta %1: %2").arg(t, r.Respuesta), 0,
                 EstiloRespuesta::SinAcento);
    }
  }
  parcialesPendientes_ = quedan;
}

bool cFTP::FTPUploadFile(QString& sLocal, QString& sRemote) {
  sLocal = sLocal.trimmed();
  sRemote = sRemote.trimmed();
  if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
  if (!Disponible(QStringLiteral("FtpOpenFile:PutFile"))) return false;
  // The local file is opened first, so a file that cannot be read never leaves an empty remote copy.
  QFile local(sLocal);
  if (!local.open(QIODevice::ReadOnly)) {
    RegistraError(FtpErrArchivoLocal, QStringLiteral("FtpOpenFile:PutFile"),
                  QStringLiteral("No se puede abrir el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  const qint64 tamano = local.size();
  qint64 hecho = 0;
  bool errorLocal = false;
  AvisoProgreso(0, tamano, false);
  ResultadoFtp r;
  {
    Ocupacion o(ocupado_, cancelar_);
    r = SubeEnteroComo(Ruta(sRemote), tamano, [&](char* destino, qint64 max) -> qint64 {
      if (cancelar_) return -1;
      const qint64 n = std::min({kBloque, max, tamano - hecho});
      if (n <= 0) return 0;
      const qint64 leidos = local.read(destino, n);
      if (leidos < 0) {
        errorLocal = true;
        return -1;
      }
      hecho += leidos;
      if (leidos == kBloque) {
        DoEvents();
        AvisoProgreso(hecho, tamano, true);
        SinInterrumpir("FileTransferProgress", [&] { FileTransferProgress(hecho, tamano); });
      }
      return leidos;
    });
  }
  local.close();
  if (cerrarAlTerminar_) {
    cerrarAlTerminar_ = false;
    CloseConnection();
  }
  if (errorLocal) {
    RegistraError(FtpErrArchivoLocal, QStringLiteral("InternetWriteFile"),
                  QStringLiteral("No se pudo leer el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  if (!r.Ok()) {
    RegistraFallo(r, hecho == 0        ? QStringLiteral("FtpOpenFile:PutFile")
                     : hecho == tamano ? QStringLiteral("InternetWriteFile2")
                                       : QStringLiteral("InternetWriteFile"));
    return false;
  }
  SinInterrumpir("FileTransferProgress", [&] { FileTransferProgress(hecho, tamano); });
  AvisoProgreso(hecho, tamano, true);
  return true;
}

bool cFTP::FTPDownloadFile(QString& sLocal, QString& sRemote) {
  sLocal = sLocal.trimmed();
  sRemote = sRemote.trimmed();
  if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
  if (!Disponible(QStringLiteral("FtpOpenFile:GetFile"))) return false;
  const qint64 tamano = GetFTPFileSize(sRemote);
  if (tamano == -1) {
    RegistraError(FtpErrArchivoLocal, QStringLiteral("FtpOpenFile:GetFile"),
                  QStringLiteral("No existe el archivo ") + sRemote + QStringLiteral(" en el servidor."));
    return false;
  }
  if (tamano < 0) return false;
  AvisoProgreso(0, tamano, false);
  // The file appears under its name only when the whole of it has arrived.
  QSaveFile local(sLocal);
  while (!local.open(QIODevice::WriteOnly)) {
    const Err e(ErrArchivoNoEncontrado, QStringLiteral("No se puede crear el archivo local ") + sLocal,
                QStringLiteral("cFTP"));
    if (TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("ftpdownloadfile")) != vbRetry) {
      RegistraError(FtpErrEscrituraLocal, QStringLiteral("FtpOpenFile:GetFile"), e.Description + QLatin1Char('.'));
      return false;
    }
  }
  qint64 hecho = 0;
  bool errorLocal = false;
  QByteArray pendiente;
  ResultadoFtp r;
  {
    Ocupacion o(ocupado_, cancelar_);
    r = sesion_->Baja(Ruta(sRemote), ascii_, [&](const char* datos, qint64 n) {
      pendiente.append(datos, qsizetype(n));
      qsizetype desde = 0;
      while (pendiente.size() - desde >= kBloque) {
        if (cancelar_) return false;
        if (local.write(pendiente.constData() + desde, kBloque) != kBloque) {
          errorLocal = true;
          return false;
        }
        desde += kBloque;
        hecho += kBloque;
        DoEvents();
        SinInterrumpir("FileTransferProgress", [&] { FileTransferProgress(hecho, tamano); });
        AvisoProgreso(hecho, tamano, false);
      }
      pendiente.remove(0, desde);
      return true;
    });
  }
  if (cerrarAlTerminar_) {
    cerrarAlTerminar_ = false;
    CloseConnection();
  }
  if (r.Ok() && !pendiente.isEmpty()) {
    if (local.write(pendiente) != pendiente.size())
      errorLocal = true;
    else {
      hecho += pendiente.size();
      SinInterrumpir("FileTransferProgress", [&] { FileTransferProgress(hecho, tamano); });
      AvisoProgreso(hecho, tamano, false);
    }
  }
  if (errorLocal || (r.Ok() && !local.commit())) {
    local.cancelWriting();
    RegistraError(FtpErrEscrituraLocal, QStringLiteral("InternetReadFile"),
                  QStringLiteral("No se pudo escribir el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  if (!r.Ok()) {
    local.cancelWriting();
    const QString llamada = hecho == 0 ? QStringLiteral("FtpOpenFile:GetFile") : QStringLiteral("InternetReadFile");
    if (cancelar_)
      RegistraError(FtpErrCancelada, llamada, QStringLiteral("La transferencia fue cancelada."));
    else
      RegistraFallo(r, llamada);
    return false;
  }
  return true;
}

bool cFTP::SimpleFTPPutFile(QString& sLocal, QString& sRemote) {
  if (!Disponible(QStringLiteral("SimpleFtpPutFile"))) return false;
  QFile local(sLocal);
  if (!local.open(QIODevice::ReadOnly)) {
    RegistraError(FtpErrArchivoLocal, QStringLiteral("SimpleFtpPutFile"),
                  QStringLiteral("No se puede abrir el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  bool errorLocal = false;
  ResultadoFtp r;
  {
    Ocupacion o(ocupado_, cancelar_);
    r = SubeEnteroComo(Ruta(sRemote), local.size(), [&](char* destino, qint64 max) -> qint64 {
      const qint64 n = local.read(destino, max);
      if (n < 0) errorLocal = true;
      return n;
    });
  }
  if (errorLocal) {
    RegistraError(FtpErrArchivoLocal, QStringLiteral("SimpleFtpPutFile"),
                  QStringLiteral("No se pudo leer el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  if (!r.Ok()) {
    RegistraFallo(r, QStringLiteral("SimpleFtpPutFile"));
    return false;
  }
  return true;
}

bool cFTP::SimpleFTPGetFile(QString& sLocal, QString& sRemote) {
  if (!Disponible(QStringLiteral("SimpleFtpGetFile"))) return false;
  QSaveFile local(sLocal);
  if (!local.open(QIODevice::WriteOnly)) {
    RegistraError(FtpErrEscrituraLocal, QStringLiteral("SimpleFtpGetFile"),
                  QStringLiteral("No se puede crear el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  bool errorLocal = false;
  ResultadoFtp r;
  {
    Ocupacion o(ocupado_, cancelar_);
    r = sesion_->Baja(Ruta(sRemote), ascii_, [&](const char* datos, qint64 n) {
      if (local.write(datos, n) == n) return true;
      errorLocal = true;
      return false;
    });
  }
  if (errorLocal || (r.Ok() && !local.commit())) {
    local.cancelWriting();
    RegistraError(FtpErrEscrituraLocal, QStringLiteral("SimpleFtpGetFile"),
                  QStringLiteral("No se pudo escribir el archivo local ") + sLocal + QStringLiteral("."));
    return false;
  }
  if (!r.Ok()) {
    local.cancelWriting();
    RegistraFallo(r, QStringLiteral("SimpleFtpGetFile"));
    return false;
  }
  return true;
}
