#include "app/imprimirasiento.h"

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "collections/formatonumerico.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/operador/operador.h"
#include "platform/report/reporte.h"
#include "platform/report/salidas.h"
#include "session/sesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

const QString kOpcion = QStringLiteral("--imprimir-asiento");

// What Qt itself says while the job runs (a display plugin's notices, a missing runtime folder): kept, and told
// on standard error only when the job fails, after its reason; a job that succeeds prints nothing.
QStringList& AvisosDeQt() {
  static QStringList avisos;
  return avisos;
}
void GuardaAvisoDeQt(QtMsgType, const QMessageLogContext&, const QString& mensaje) { AvisosDeQt() << mensaje; }

// The report class with the printer replaced by the job's file: the entry is printed exactly as the
// program prints it, only its destination differs.
class ReporteAArchivo : public ast::ReporteAsiento {
public:
  ReporteAArchivo(ast::ReporteAsiento& base, const QString& archivo) : base_(base), archivo_(archivo) {}
  int DestinoPantalla() override { return base_.DestinoPantalla(); }
  int DestinoImpresora() override { return base_.DestinoImpresora(); }
  void SetDestino(int) override {
    auto& r = KolmVek2::Reporte::Instancia();
    r.Destino(r.DestinoArchivo());
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), archivo_);
    r.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReporte::FormatoPdf));
  }
  void SetBanderaImpresion(bool valor) override { base_.SetBanderaImpresion(valor); }
  void Imprimir(const QString& reporte, const QStringList& ordenCampos, const QString& formulaSeleccion,
                const QString& conexionDSN, const QString& formula1, const QString& formula2, const QString& formula3,
                const QString& formula4, const QString& formula5, const QString& subreporte1,
                const QString& subreporte2, const QString& subreporte3) override {
    base_.Imprimir(reporte, ordenCampos, formulaSeleccion, conexionDSN, formula1, formula2, formula3, formula4,
                   formula5, subreporte1, subreporte2, subreporte3);
  }
  void Finaliza(int codigo) override { base_.Finaliza(codigo); }

private:
  ast::ReporteAsiento& base_;
  QString archivo_;
};

// A job started from a script has nobody to answer: every box goes to standard error and is answered so that
// nothing goes on (Cancel, No or Abort where the box has one); nothing is ever typed or chosen.
class OperadorDeTarea : public Operador {
public:
  int MsgBox(const QString& texto, int botones, const QString& titulo) override {
    Escribe((titulo.trimmed().isEmpty() ? QString() : titulo.trimmed() + QStringLiteral(": ")) + texto);
    const std::vector<int> posibles = RespuestasPosibles(botones);
    for (int r : {vbCancel, vbNo, vbAbort})
      if (std::find(posibles.begin(), posibles.end(), r) != posibles.end()) return r;
    return posibles.front();
  }
  std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString&) override {
    Escribe(titulo + QStringLiteral(": ") + texto + QStringLiteral(" (sin respuesta: el trabajo no pregunta)"));
    return std::nullopt;
  }
  QString AbrirArchivo(const DialogoArchivo&) override { return QString(); }
  QString GuardarArchivo(const DialogoArchivo&) override { return QString(); }

  static void Escribe(const QString& linea) {
    QTextStream err(stderr);
    err << QString(linea).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
    err.flush();
  }
};

// The session start of the job: the connection only from the start text, the user from it ("@UsuarioLogeado=" or
// "@usuario=") and its password from the environment. Whatever is missing or refused ends the job with the
// reason, never a question.
void SesionSinPreguntas(const QString& parametros) {
  const ParametrosInicio p = ParametrosInicio::Lee(TomaParametrosInicio(parametros));
  const QString usuario = (p.UsuarioLogeado.trimmed().isEmpty() ? p.Usuario : p.UsuarioLogeado).trimmed();
  EnganchesSesion& e = Enganches();
  e.TerminaPrograma = [] {};  // the job ends by its exit code
  e.PideAcceso = [usuario](DatosAcceso& d, bool pideConexion, int intento) {
    if (pideConexion) {
      OperadorDeTarea::Escribe(
          QStringLiteral("No se pudo abrir la base de datos que nombra el texto de inicio (@server= y @dbname=)."));
      return false;
    }
    const QString variable = VariableClaveEntorno() + QStringLiteral("_USUARIO");
    if (usuario.isEmpty()) {
      OperadorDeTarea::Escribe(QStringLiteral("Falta el usuario: indíquelo con @usuario= en el texto de inicio."));
      return false;
    }
    const QString clave = Enganches().Entorno(variable);
    if (clave.isEmpty()) {
      OperadorDeTarea::Escribe(
          QStringLiteral("Falta la contraseña del usuario %1: pásela en la variable de entorno %2.")
              .arg(usuario, variable));
      return false;
    }
    if (intento > 1) {
      OperadorDeTarea::Escribe(
          QStringLiteral("Usuario o contraseña incorrectos: %1 con la contraseña de %2.").arg(usuario, variable));
      return false;
    }
    d.UsuarioSistema = usuario;
    d.ClaveSistema = clave;
    return true;
  };
}

}  // namespace

bool PideImprimirAsiento(const QStringList& argumentos) {
  return !argumentos.isEmpty() && argumentos.first().compare(kOpcion, Qt::CaseInsensitive) == 0;
}

void PreparaImprimirAsiento() { qInstallMessageHandler(GuardaAvisoDeQt); }

namespace {

// The job's end with a failure: the reason, then what Qt said along the way.
int Falla(const QString& motivo, int codigo = 1) {
  QTextStream err(stderr);
  err << motivo << "\n";
  for (const QString& a : AvisosDeQt()) err << a << "\n";
  err.flush();
  return codigo;
}

// The voucher's journal lines exist: true, false, or nothing when they cannot be read (the reason in *motivo).
std::optional<bool> TieneAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                                 const QString& letra, QString* motivo) {
  Recordset rs;
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(
          QStringLiteral(
              "SELECT TOP 1 CUENTA FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?"),
          {Variant(tc), Variant(sucursal), Variant(numero), Variant(letra)}, nullptr, &rs)) {
    *motivo = cn.Errors().isEmpty() ? QStringLiteral("error desconocido") : cn.Errors().first().Description;
    return std::nullopt;
  }
  return !rs.EOF_();
}

}  // namespace

int EjecutaImprimirAsiento(const QStringList& argumentos) {
  if (argumentos.size() < 6)
    return Falla(
        QStringLiteral("Uso: Percibos --imprimir-asiento TC SUCURSAL NUMERO LETRA ARCHIVO.pdf [parametros de inicio]"),
        2);
  // The voucher as the screen holds it: the point of sale in four digits and the number in eight ("1" is "0001").
  const QString tc = argumentos[1].trimmed().toUpper(), letra = argumentos[4].trimmed().toUpper();
  const QString sucursal = FormatoNumerico(argumentos[2], 4).trimmed(),
                numero = FormatoNumerico(argumentos[3], 8).trimmed();
  const QString archivo = QFileInfo(argumentos[5]).absoluteFilePath();
  const QString comprobante = tc + QLatin1Char(' ') + sucursal + QLatin1Char('-') + numero + QLatin1Char('-') + letra;
  if (QFileInfo(archivo).isDir() || !QFileInfo(QFileInfo(archivo).absolutePath()).isDir())
    return Falla(QStringLiteral("No se puede escribir el archivo %1: su carpeta no existe.").arg(argumentos[5]), 2);
  const QString parametros = argumentos.mid(6).join(QLatin1Char(' '));
  InstalaOperador(std::make_unique<OperadorDeTarea>());
  SesionSinPreguntas(parametros);
  if (!VerificaConexion(false, parametros, QString(), 3)) return Falla(QStringLiteral("No se pudo iniciar la sesion."));
  QString motivo;
  const std::optional<bool> hay = TieneAsiento(tc, sucursal, numero, letra, &motivo);
  if (!hay) return Falla(QStringLiteral("No se pudo leer el asiento del comprobante %1: %2").arg(comprobante, motivo));
  if (!*hay)
    return Falla(QStringLiteral("El comprobante %1 no tiene asiento: no se escribió %2.").arg(comprobante, archivo));
  ast::ReporteAsiento* base = ast::entorno().Reporte ? ast::entorno().Reporte() : nullptr;
  if (!base) return Falla(QStringLiteral("No hay motor de reportes disponible para imprimir el asiento."));
  // The entry is written aside, in the same folder, and takes the file's name only once it holds the entry: a file
  // already there stays as it was until then.
  const QFileInfo destino(archivo);
  const QString aparte =
      destino.absoluteDir().filePath(QLatin1Char('.') + destino.fileName() + QLatin1Char('.') +
                                     QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".pdf"));
  ReporteAArchivo aArchivo(*base, aparte);
  ast::entorno().Reporte = [&aArchivo] { return static_cast<ast::ReporteAsiento*>(&aArchivo); };
  auto sinAparte = [&] { QFile::remove(aparte); };
  try {
    ImprimeAsiento(tc, sucursal, numero, letra, QString(), QString(), Variant(0), false, false, false);
  } catch (const std::exception& e) {
    sinAparte();
    return Falla(QStringLiteral("No se pudo imprimir el asiento: ") + QString::fromUtf8(e.what()));
  }
  if (KolmVek2::Reporte::Instancia().UltimoDocumento().filas == 0 || !QFileInfo(aparte).isFile()) {
    sinAparte();
    return Falla(QStringLiteral("No se escribió %1: el asiento del comprobante %2 no llegó a la hoja.")
                     .arg(archivo, comprobante));
  }
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(aparte.toStdU16String()),
                          std::filesystem::path(archivo.toStdU16String()), error);
  if (error) {
    sinAparte();
    return Falla(
        QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo, QString::fromLocal8Bit(error.message())));
  }
  return 0;
}
