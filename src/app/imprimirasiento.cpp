#include "app/imprimirasiento.h"

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/operador/operador.h"
#include "platform/report/reporte.h"
#include "platform/report/salidas.h"
#include "session/sesion.h"

#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

namespace {

const QString kOpcion = QStringLiteral("--imprimir-asiento");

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

int EjecutaImprimirAsiento(const QStringList& argumentos) {
  QTextStream err(stderr);
  if (argumentos.size() < 6) {
    err << "Uso: Percibos --imprimir-asiento TC SUCURSAL NUMERO LETRA ARCHIVO.pdf [parametros de inicio]\n";
    return 2;
  }
  const QString tc = argumentos[1], sucursal = argumentos[2], numero = argumentos[3], letra = argumentos[4];
  const QString archivo = argumentos[5];
  if (QFileInfo(archivo).isDir() || !QFileInfo(QFileInfo(archivo).absolutePath()).isDir()) {
    err << "No se puede escribir el archivo " << archivo << ": su carpeta no existe.\n";
    return 2;
  }
  const QString parametros = argumentos.mid(6).join(QLatin1Char(' '));
  InstalaOperador(std::make_unique<OperadorDeTarea>());
  SesionSinPreguntas(parametros);
  if (!VerificaConexion(false, parametros, QString(), 3)) {
    err << "No se pudo iniciar la sesion.\n";
    return 1;
  }
  ast::ReporteAsiento* base = ast::entorno().Reporte ? ast::entorno().Reporte() : nullptr;
  if (!base) {
    err << "No hay motor de reportes disponible para imprimir el asiento.\n";
    return 1;
  }
  ReporteAArchivo aArchivo(*base, archivo);
  ast::entorno().Reporte = [&aArchivo] { return static_cast<ast::ReporteAsiento*>(&aArchivo); };
  try {
    ImprimeAsiento(tc, sucursal, numero, letra, QString(), QString(), Variant(0), false, false, false);
  } catch (const std::exception& e) {
    err << "No se pudo imprimir el asiento: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  if (!QFileInfo(archivo).isFile()) {
    err << "No se escribió " << archivo << ": el comprobante " << tc << " " << sucursal << "-" << numero << "-" << letra
        << " no tiene asiento.\n";
    return 1;
  }
  return 0;
}
