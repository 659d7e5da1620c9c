// One workstation saving receipts through the collections screen, as a process of its own, so that several can
// post into one database file at once (or be killed while they do). Arguments: the company's folder, the
// workstation's number and the number of receipts. Every receipt is an advance of CL0004 paid in cash; the
// operator says yes to every question. Exit code 0 when every receipt was saved, 2 at the first that was not.
#include "accounting/ast.h"
#include "collections/frmmvpercibos.h"
#include "collections/posting/posteorecibo.h"
#include "data/db_dll.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {
class OperadorQueAcepta : public Operador {
public:
  QStringList inesperadas;
  int MsgBox(const QString& texto, int botones, const QString&) override {
    if ((botones & 7) == vbYesNo && texto.startsWith(QStringLiteral("Se genera un anticipo"))) return vbYes;
    // The database busy with another workstation for longer than the wait: the cashier tries again.
    if (texto.contains(QStringLiteral("ocupada por otro puesto")) &&
        ((botones & 7) == vbRetryCancel || (botones & 7) == vbAbortRetryIgnore)) {
      std::fprintf(stderr, "reintento: %s\n", qPrintable(texto));
      return vbRetry;
    }
    if (!texto.startsWith(QStringLiteral("El número asignado es:"))) inesperadas << texto;
    return (botones & 7) == vbYesNo ? vbNo : vbOK;
  }
  std::optional<QString> InputBox(const QString& texto, const QString&, const QString&) override {
    inesperadas << texto;
    return std::nullopt;
  }
  QString AbrirArchivo(const DialogoArchivo&) override { return QString(); }
  QString GuardarArchivo(const DialogoArchivo&) override { return QString(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString carpeta = QString::fromLocal8Bit(argv[1]);
  const QString puesto = QString::fromLocal8Bit(argv[2]);
  const int recibos = QString::fromLocal8Bit(argv[3]).toInt();
  QDir(carpeta).mkpath(QStringLiteral("puesto") + puesto);
  qputenv("PERCIBOS_CONFIG_DIR", (carpeta + QStringLiteral("/puesto") + puesto).toUtf8());
  FijaSeparadorDecimal(QStringLiteral("."));
  EnganchesSesion& e = Enganches();
  e.Identidad1 = [&] { return QStringLiteral("pc") + puesto; };
  e.Identidad2 = [] { return QStringLiteral("operador"); };
  e.TerminaPrograma = [] { std::_Exit(3); };
  e.LineaDeComandos = [&] {
    return QStringList{QStringLiteral("@server=sqlite:") + carpeta +
                       QStringLiteral(";@dbname=empresa;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")};
  };
  e.Entorno = [](const QString& n) {
    return n == VariableClaveEntorno() + QStringLiteral("_USUARIO") ? QStringLiteral("caja2026") : QString();
  };
  e.PideAcceso = nullptr;
  auto propio = std::make_unique<OperadorQueAcepta>();
  OperadorQueAcepta* op = propio.get();
  InstalaOperador(std::move(propio));
  ServiciosDelPosteo().Imprime = [](const QString&, const QString&, const QString&, const QString&) { return true; };
  ServiciosDelPosteo().Comparte = [](const QString&, const QString&, const QString&) {};

  FrmMvPercibos f;
  f.Load();
  if (!f.Cargado()) return 4;
  f.Show();
  for (int i = 0; i < recibos; ++i) {
    bool grabado = false;
    // Another workstation may take the proposed number before this one saves: the receipt check then says so
    // and the cashier confirms the customer again, which proposes the next number.
    for (int intento = 0; intento < 100 && !grabado; ++intento) {
      op->inesperadas.clear();
      // The customer confirmed as the cashier does: its check loads it and proposes the book's next number.
      f.ChkMarcar->SetValue(vbUnchecked);
      f.Campo(QStringLiteral("CABCUENTA")).SetText(QStringLiteral("CL0004"));
      f.ValidaCampoCliente();
      f.MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("EF"));
      f.MSFlexGrid2->SetTextMatrix(1, 7, QStringLiteral("%1.00").arg(10 + i));
      f.UtilVek1_click(QStringLiteral("GRABAR"));
      grabado = !f.Estado.Abortar && op->inesperadas.isEmpty();
      if (!grabado && op->inesperadas != QStringList{QStringLiteral("El Comprobante ya fue Cargado!!!")}) break;
    }
    if (!grabado) {
      std::fprintf(stderr, "puesto %s, recibo %d: %s\n", qPrintable(puesto), i,
                   qPrintable(op->inesperadas.join(QStringLiteral(" / "))));
      return 2;
    }
    std::printf("%s\n", qPrintable(f.Estado.UltimoGrabado));
    std::fflush(stdout);
  }
  f.Destruye();
  return 0;
}
