// One workstation saving receipts through the collections screen, as a process of its own, so that several can
// post into one database file at once (or be killed while they do). Arguments: the company's folder, the
// workstation's number and the number of receipts. Every receipt of CL0001 pays 2.50 of invoice FC 0001-00000105A
// with 0.50 of its credit note NC 0001-00000012A, 1.00 in cash and a third-party cheque of 1.00 (a number of its
// own); the concept says "Puesto" and the workstation. The operator says yes to every question. Each receipt saved
// is printed on stdout as it is saved; each number given anew after a clash ("El número asignado es:") and each
// refusal of a number already taken are told on stderr. Exit code 0 when every receipt was saved, 2 at the first
// that was not.
#include "accounting/ast.h"
#include "collections/frmmvpercibos.h"
#include "collections/posting/posteorecibo.h"
#include "data/db_dll.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDate>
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
    if (texto.startsWith(QStringLiteral("El número asignado es:"))) {
      std::fprintf(stderr, "renumerado: %s\n", qPrintable(texto));
      return vbOK;
    }
    inesperadas << texto;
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
  MSFlexGrid& g = *f.MSFlexGrid2;
  const auto fila = [&](const QString& cuenta) {
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 0).trimmed() == cuenta) return r;
    int r = 1;
    while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
    if (r >= g.Rows()) g.SetRows(r + 1);
    g.SetTextMatrix(r, 0, cuenta);
    return r;
  };
  const QString vence = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
  // A cheque number no other run of any workstation gives.
  const qint64 base = (QCoreApplication::applicationPid() % 100000) * 10000LL;
  for (int i = 0; i < recibos; ++i) {
    bool grabado = false;
    // Another workstation may take the proposed number before this one saves: the receipt check then says so
    // and the cashier confirms the customer again, which proposes the next number.
    for (int intento = 0; intento < 100 && !grabado; ++intento) {
      op->inesperadas.clear();
      // The customer confirmed as the cashier does: its check loads it and proposes the book's next number.
      f.ChkMarcar->SetValue(vbUnchecked);
      f.Campo(QStringLiteral("CABCUENTA")).SetText(QStringLiteral("CL0001"));
      f.ValidaCampoCliente();
      f.Campo(QStringLiteral("CONCEPTO")).SetText(QStringLiteral("Puesto ") + puesto);
      // The invoice, part of it to collect; the credit note, part of it applied.
      f.AgregaGridCpte(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000105"), QStringLiteral("A"),
                       false, nullptr);
      MSFlexGrid& d = *f.MSFlexGrid1;
      for (int r = 1; r < d.Rows(); ++r)
        if (d.TextMatrix(r, 0).trimmed() == QLatin1String("FC")) d.SetTextMatrix(r, 5, QStringLiteral("2.50"));
      f.AgregaGridMP(QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000012"), QStringLiteral("A"),
                     false, nullptr);
      g.SetTextMatrix(fila(QStringLiteral("NC")), 7, QStringLiteral("0.50"));
      g.SetTextMatrix(fila(QStringLiteral("EF")), 7, QStringLiteral("1.00"));
      const int ch = fila(QStringLiteral("CHT"));
      g.SetTextMatrix(ch, 2, QStringLiteral("11"));
      g.SetTextMatrix(ch, 4, QString());
      g.SetTextMatrix(ch, 5, QString::number(base + i));
      g.SetTextMatrix(ch, 6, vence);
      g.SetTextMatrix(ch, 7, QStringLiteral("1.00"));
      g.SetTextMatrix(ch, 8, QStringLiteral("48"));
      f.UtilVek1_click(QStringLiteral("GRABAR"));
      grabado = !f.Estado.Abortar && op->inesperadas.isEmpty();
      if (!grabado && op->inesperadas != QStringList{QStringLiteral("El Comprobante ya fue Cargado!!!")}) break;
      if (!grabado) std::fprintf(stderr, "tomado: %d\n", i);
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
