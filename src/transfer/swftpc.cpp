#include "swftpc.h"

#include "ajustesftp.h"
#include "cftp.h"
#include "data/utilidades.h"
#include "frmmainftp.h"
#include "frmnotificacionrecepcioon.h"
#include "modnotificacion.h"
#include "platform/err/err.h"
#include "platform/ini/ini.h"
#include "platform/operador/operador.h"
#include "platform/variant/variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <memory>

namespace {

const QString kSubiendo = QStringLiteral("||FTP Subiendo||");
const QString kDescargando = QStringLiteral("||FTP Descargando||");

FrmNotificacionRecepcioon& Toast() { return Instancia<FrmNotificacionRecepcioon>(); }

void MuestraToast() { MuestraNotificacion(Toast(), 0, 220, 5, 6375, 2190); }

void OcultaToast() {
  auto& t = RanuraInstancia(typeid(FrmNotificacionRecepcioon));
  if (t && t->Cargado()) MuestraNotificacion(*t, 1, 220, 5, 6375, 2190);
}

void TextosToast(const QString& caption, const QString& titulo, const QString& info) {
  FrmNotificacionRecepcioon& t = Toast();
  t.Load();  // loading sets the design caption, so it comes first
  t.SetCaption(caption);
  t.LblTitulo->SetCaption(titulo);
  t.LblTitulo->Refresh();
  t.LblInfo->SetCaption(info);
  t.LblInfo->Refresh();
}

void InfoToast(const QString& info) {
  Toast().LblInfo->SetCaption(info);
  Toast().LblInfo->Refresh();
}

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// One job: its values, its client and where it is.
struct Trabajo {
  ComandoFTP c;
  std::unique_ptr<cFTP> ftp;
  bool conectado = false;
  QString carpetaLocal;  // DIRDESTINO with "/" separators and one trailing "/" (empty: bare names)
  QString archivo;       // the file being handled, for the error box
  QString linea;         // the command-file line being handled

  void Conecta() {
    conectado = false;
    if (ftp->OpenConnection(c.Server, c.Usuario, c.Password, c.Puerto)) {
      conectado = true;
    } else {
      const QString alternativo = ServidorFTPAlternativo();
      if (!alternativo.isEmpty() && alternativo.compare(c.Server.trimmed(), Qt::CaseInsensitive) != 0) {
        AnotaQzErr(QStringLiteral("EjecutaComandoFTP"),
                   QStringLiteral("El servidor FTP %1 no aceptó la conexión (%2); se usa el servidor alternativo %3")
                       .arg(c.Server, ftp->GetLastErrorMessage(), alternativo),
                   0, EstiloRespuesta::SinAcento);
        c.Server = alternativo;
        conectado = ftp->OpenConnection(c.Server, c.Usuario, c.Password, c.Puerto);
      }
    }
    if (!conectado) return;
    if (c.DirWeb.trimmed().isEmpty())
      c.DirWeb = QStringLiteral("/");
    else if (!c.DirWeb.startsWith(QLatin1Char('/')))
      c.DirWeb = QLatin1Char('/') + c.DirWeb;
    ftp->FtpCreaArbolDirectorios(c.DirWeb);
    ftp->SetFTPDirectory(c.DirWeb);
    if (!carpetaLocal.isEmpty() && !QFileInfo(carpetaLocal).isDir()) {
      const QString sinBarra = carpetaLocal.chopped(1);
      if (!QDir().mkdir(sinBarra))
        Err::Raise(75, QStringLiteral("EjecutaComandoFTP"),
                   QStringLiteral("No se pudo crear la carpeta local ") + sinBarra);
    }
  }

  bool Sube(const QString& nombre) {
    QString local = RutaLocalSegura(carpetaLocal, nombre);
    QString remoto = nombre;
    return !local.isEmpty() && ftp->FTPUploadFile(local, remoto);
  }

  void DescargaTodo() {
    cDirList* lista = ftp->GetDirectoryListing(QStringLiteral("*.*"));
    if (!lista) return;
    std::vector<QString> nombres;
    for (const cDirItem& i : *lista)
      if (!i.Directory) nombres.push_back(i.Filename.trimmed());
    for (const QString& n : nombres) {
      archivo = n;
      QString local = RutaLocalSegura(carpetaLocal, n);
      if (local.isEmpty()) {
        AnotaQzErr(QStringLiteral("EjecutaComandoFTP"), QStringLiteral("Nombre remoto rechazado, no se descarga: ") + n,
                   0, EstiloRespuesta::SinAcento);
        continue;
      }
      QString remoto = n;
      ftp->FTPDownloadFile(local, remoto);
    }
  }

  void SubeTodo() {
    const QString carpeta = carpetaLocal.isEmpty() ? QStringLiteral(".") : carpetaLocal;
    const auto archivos =
        QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : archivos) {
      archivo = f.fileName();
      TextosToast(kSubiendo, QStringLiteral("Subiendo Información"), QStringLiteral("Subiendo ") + archivo);
      MuestraToast();
      DoEvents();
      if (!Sube(archivo)) {
        TextosToast(kSubiendo, QStringLiteral("Subiendo "), QStringLiteral("** FALLO  ") + archivo);
        Conecta();
        if (conectado) Sube(archivo);
        MuestraToast();
      }
      DoEvents();
    }
  }

  void ArchivoDeComandos(const QString& rutaLocal, bool& NadaSubido) {
    QString carpeta = rutaLocal;
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    archivo = Ini::UbicaArchivo(carpeta + c.Archivo);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
      Err::Raise(ErrArchivoNoEncontrado, QStringLiteral("EjecutaComandoFTP"),
                 QStringLiteral("No se encontró el archivo ") + archivo);
    QByteArray bytes = f.readAll();
    f.close();
    // Written by this program as UTF-8; an older writer's file is byte-per-character Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) texto = DesdeWindows1252(bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.constLast().isEmpty()) lineas.removeLast();
    const int total = int(lineas.size());
    for (int n = 1; n <= total; ++n) {
      linea = lineas[n - 1];
      if (linea.isEmpty()) continue;
      const QString titulo =
          QStringLiteral("Subiendo ") + QString::number(n) + QStringLiteral(" de ") + QString::number(total);
      TextosToast(kSubiendo, titulo, QStringLiteral("Subiendo ") + linea);
      MuestraToast();
      DoEvents();
      if (Sube(linea)) {
        NadaSubido = false;
      } else {
        InfoToast(QStringLiteral("** FALLO  ") + linea);
        Conecta();
        if (conectado) {
          InfoToast(QStringLiteral("** REINTENTANDO  ") + linea);
          if (Sube(linea)) {
            NadaSubido = false;
            InfoToast(QStringLiteral("** OK  ") + linea);
          }
        }
        MuestraToast();
      }
      DoEvents();
    }
  }
};

// One job at a time: the notice, the client and the command file belong to the job under way.
bool& EnCurso() {
  static bool b = false;
  return b;
}

}  // namespace

ComandoFTP LeeComandoFTP(const QString& Comando) {
  ComandoFTP r;
  struct Clave {
    const char* nombre;
    QString ComandoFTP::*campo;
  };
  static const Clave claves[] = {
      {"DOWNLOAD", &ComandoFTP::Download},   {"SERVER", &ComandoFTP::Server},         {"USUARIO", &ComandoFTP::Usuario},
      {"PASSWORD", &ComandoFTP::Password},   {"PUERTO", &ComandoFTP::Puerto},         {"ARCHIVO", &ComandoFTP::Archivo},
      {"DIRWEB", &ComandoFTP::DirWeb},       {"DIRDESTINO", &ComandoFTP::DirDestino}, {"PROXY", &ComandoFTP::Proxy},
      {"PROXYPASS", &ComandoFTP::ProxyPass},
  };
  QStringList pares = Comando.split(QLatin1Char(';'));
  const QString resto = pares.takeLast();
  if (!resto.trimmed().isEmpty()) {
    const QString clave = resto.section(QLatin1Char('='), 0, 0).trimmed();
    Err::Raise(ErrLlamadaNoValida, QStringLiteral("EjecutaComandoFTP"),
               QStringLiteral("Falta el \";\" al final del valor de ") + clave);
  }
  std::vector<bool> leida(std::size(claves), false);
  for (const QString& par : pares) {
    if (par.trimmed().isEmpty()) continue;
    const int igual = int(par.indexOf(QLatin1Char('=')));
    if (igual < 0)
      Err::Raise(ErrLlamadaNoValida, QStringLiteral("EjecutaComandoFTP"),
                 QStringLiteral("Falta el valor de ") + par.trimmed());
    const QString clave = par.left(igual).trimmed();
    for (size_t i = 0; i < std::size(claves); ++i)
      if (!leida[i] && clave.compare(QLatin1String(claves[i].nombre), Qt::CaseInsensitive) == 0) {
        r.*(claves[i].campo) = par.mid(igual + 1);
        leida[i] = true;
      }
  }
  return r;
}

QString RutaLocalSegura(const QString& carpeta, const QString& nombre) {
  const QString n = nombre.trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QLatin1Char('/')) ||
      n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) || n.contains(QChar(0)) ||
      n.contains(QLatin1Char('\n')) || n.contains(QLatin1Char('\r')))
    return QString();
  return carpeta + n;
}

void EjecutaComandoFTP(const QString& Comando, bool& NadaSubido, QString& RutaLocal) {
  if (RutaLocal.isEmpty()) RutaLocal = CarpetaPrograma();
  NadaSubido = true;
  if (Comando.trimmed().isEmpty()) {
    Instancia<frmMainFTP>().Show(vbModeless);
    return;
  }
  if (EnCurso()) {
    MsgBox(QStringLiteral("Ya hay una transferencia FTP en curso; espere a que termine."), vbExclamation,
           QStringLiteral("Atencion"));
    return;
  }
  EnCurso() = true;
  struct Libera {
    ~Libera() { EnCurso() = false; }
  } libera;

  Trabajo t;
  Pasos p([&](const Err& e) {
    return MsgBox(QStringLiteral("Error ") + e.Description + QStringLiteral("\nArchivo:") + t.archivo +
                      QStringLiteral("\nDest: ") + t.c.DirDestino + QStringLiteral("\nimagen: ") + t.linea +
                      QStringLiteral("\nDirWeb ") + t.c.DirWeb,
                  vbAbortRetryIgnore, QStringLiteral("Atencion"));
  });
  p << [&] {
    t.c = LeeComandoFTP(Comando);
    t.archivo = t.c.Archivo;
  };
  p << [&] {
    t.ftp = std::make_unique<cFTP>();
    if (t.c.Puerto.trimmed().isEmpty()) t.c.Puerto = QStringLiteral("21");
    t.ftp->OcultarMsg = true;
    t.ftp->pProxyName = t.c.Proxy;
    t.ftp->pProxyPass = t.c.ProxyPass;
    t.ftp->SetModePassive();
    t.ftp->SetTransferBinary();
    AplicaAjustesFTP(*t.ftp);
    QString carpeta = t.c.DirDestino;
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!carpeta.isEmpty() && !carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    t.carpetaLocal = carpeta;
  };
  p << [&] { t.Conecta(); };
  p << [&] {
    if (!t.conectado) return;
    const QString& a = t.c.Archivo;
    const QString& d = t.c.Download;
    if (Igual(a, "TODOS") && Igual(d, "SI")) {
      t.DescargaTodo();
    } else if (Igual(a, "TODOS")) {
      t.SubeTodo();
    } else if (Igual(a, "ComandosI.txt")) {
      t.ArchivoDeComandos(RutaLocal, NadaSubido);
    } else if (Igual(d, "SI")) {
      TextosToast(kDescargando, QStringLiteral("Descargando Información"), QStringLiteral("Descargando ") + a);
      MuestraToast();
      QString local = RutaLocalSegura(t.carpetaLocal, a);
      QString remoto = a;
      if (!local.isEmpty()) t.ftp->FTPDownloadFile(local, remoto);
    } else if (Igual(d, "NO")) {
      TextosToast(kSubiendo, QStringLiteral("Subiendo Información"), QStringLiteral("Subiendo ") + a);
      MuestraToast();
      t.Sube(a);
    } else if (Igual(d, "BORRAR")) {
      t.ftp->DeleteFTPFile(a);
    }
  };
  if (!p.Run()) return;  // Abort: the job ends where it stands
  OcultaToast();
  auto& ventana = RanuraInstancia(typeid(frmMainFTP));
  if (ventana && ventana->Cargado()) ventana->Unload();
}
