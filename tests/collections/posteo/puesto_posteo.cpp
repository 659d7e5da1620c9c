// One workstation saving receipts through the collections screen, as a process of its own, so that several can
// post into one database file at once (or be killed while they do). Arguments: the company's folder, the
// workstation's number and the number of receipts. Every receipt of CL0001 pays 2.50 of invoice FC 0001-00000105A
// with 0.50 of its credit note NC 0001-00000012A, 1.00 in cash and a third-party cheque of 1.00 (a number of its
// own); the concept says "Puesto" and the workstation. The operator says yes to every question. Each receipt saved
// is printed on stdout as it is saved; each number given anew after a clash ("El número asignado es:") and each
// refusal of a number already taken are told on stderr. Exit code 0 when every receipt was saved, 2 at the first
// that was not.
//
// With a fourth argument the workstation saves one receipt of a scenario and tells on stdout every box it was
// shown ("caja: ..."), whether the receipt was saved ("grabado CB 0001-00000053X" or "no grabado"), and then the
// pending lists and the grids as they stand ("pendiente", "credito", "documento", "medio" lines):
//   factura    pays the whole of invoice FC 105 (181,500) with 181,600 in cash (an advance of 100);
//   credito    pays invoice FC 105 with the whole of credit note NC 12 (30,250) and 10,000 in cash (the debits are
//              more than what is collected);
//   talonario  pays 2.50 of invoice FC 105 with 3.50 in cash (an advance of 1.00);
//   centros    pays the amount of the fifth argument (written with a point) of invoice FC 105 in cash.
// In the first three, at the question on the totals the workstation writes "listo" on stdout and waits for a line
// on stdin before it answers Yes: a test holds several workstations there and lets them post when it chooses.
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
  bool escenario = false;  // every box is told on stdout
  bool barrera = false;    // the question on the totals waits for a line on stdin
  int MsgBox(const QString& texto, int botones, const QString& titulo) override {
    if (escenario) return DeEscenario(texto, botones, titulo);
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

private:
  int DeEscenario(const QString& texto, int botones, const QString& titulo) {
    // The database busy with another workstation for longer than the wait (a loaded machine): tried again.
    if (texto.contains(QStringLiteral("ocupada por otro puesto")) &&
        ((botones & 7) == vbRetryCancel || (botones & 7) == vbAbortRetryIgnore)) {
      std::fprintf(stderr, "reintento: %s\n", qPrintable(texto));
      return vbRetry;
    }
    std::printf("caja: %s: %s\n", qPrintable(titulo),
                qPrintable(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(u'\r', u' ')));
    std::fflush(stdout);
    if ((botones & 7) != vbYesNo) return vbOK;
    const bool totales = texto.startsWith(QStringLiteral("Se genera un anticipo")) ||
                         texto.startsWith(QStringLiteral("La suma de Débitos Supera"));
    if (!totales) return vbNo;
    if (barrera) {
      barrera = false;
      std::printf("listo\n");
      std::fflush(stdout);
      char linea[64];
      if (!std::fgets(linea, sizeof linea, stdin)) std::_Exit(5);
    }
    return vbYes;
  }
};

// An amount written with a point, as the cashier types it on this desktop.
QString Tecleado(const char* conPunto) { return QString::fromLatin1(conPunto).replace(u'.', SeparadorDecimal()); }

// One receipt of a scenario (see the head of this file), saved with the toolbar's command.
int UnRecibo(FrmMvPercibos& f, OperadorQueAcepta& op, const QString& escenario, const QString& importe) {
  op.escenario = true;
  op.barrera = escenario != QLatin1String("centros");
  f.ChkMarcar->SetValue(vbUnchecked);
  f.Campo(QStringLiteral("CABCUENTA")).SetText(QStringLiteral("CL0001"));
  f.ValidaCampoCliente();
  f.Campo(QStringLiteral("CONCEPTO")).SetText(QStringLiteral("Puesto ") + escenario);
  f.AgregaGridCpte(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000105"), QStringLiteral("A"), false,
                   nullptr);
  MSFlexGrid& d = *f.MSFlexGrid1;
  MSFlexGrid& g = *f.MSFlexGrid2;
  const auto aCobrar = [&](const QString& t) {
    for (int r = 1; r < d.Rows(); ++r)
      if (d.TextMatrix(r, 0).trimmed() == QLatin1String("FC")) d.SetTextMatrix(r, 5, t);
  };
  const auto efectivo = [&](const QString& t) {
    int r = 1;
    while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
    if (r >= g.Rows()) g.SetRows(r + 1);
    g.SetTextMatrix(r, 0, QStringLiteral("EF"));
    g.SetTextMatrix(r, 7, t);
  };
  if (escenario == QLatin1String("factura")) {
    efectivo(Tecleado("181600"));
  } else if (escenario == QLatin1String("credito")) {
    f.AgregaGridMP(QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000012"), QStringLiteral("A"), false,
                   nullptr);
    efectivo(Tecleado("10000"));
  } else if (escenario == QLatin1String("talonario")) {
    aCobrar(Tecleado("2.50"));
    efectivo(Tecleado("3.50"));
  } else if (escenario == QLatin1String("centros")) {
    aCobrar(Tecleado(qPrintable(importe)));
    efectivo(Tecleado(qPrintable(importe)));
  } else {
    return 64;
  }
  f.UtilVek1_click(QStringLiteral("GRABAR"));
  if (f.Estado.Abortar)
    std::printf("no grabado\n");
  else
    std::printf("grabado %s\n", qPrintable(f.Estado.UltimoGrabado));
  const auto item = [](ListView& l, const char* tc, const char* numero) {
    for (int i = 1; i <= l.ListItemsCount(); ++i)
      if (l.ListItems(i).Text().trimmed() == QLatin1String(tc) && l.ListItems(i).SubItems(2) == QLatin1String(numero))
        return l.ListItems(i).SubItems(4).trimmed();
    return QStringLiteral("-");
  };
  std::printf("pendiente FC 00000105 %s\n", qPrintable(item(*f.LvwPendientes, "FC", "00000105")));
  std::printf("credito NC 00000012 %s\n", qPrintable(item(*f.LvwCreditos, "NC", "00000012")));
  for (int r = 1; r < d.Rows(); ++r)
    if (!d.TextMatrix(r, 0).trimmed().isEmpty())
      std::printf("documento %s %s %s %s\n", qPrintable(d.TextMatrix(r, 0).trimmed()), qPrintable(d.TextMatrix(r, 2)),
                  qPrintable(d.TextMatrix(r, 4).trimmed()), qPrintable(d.TextMatrix(r, 5).trimmed()));
  for (int r = 1; r < g.Rows(); ++r)
    if (!g.TextMatrix(r, 0).trimmed().isEmpty())
      std::printf("medio %s %s %s\n", qPrintable(g.TextMatrix(r, 0).trimmed()),
                  qPrintable(g.TextMatrix(r, 5).trimmed()), qPrintable(g.TextMatrix(r, 7).trimmed()));
  std::fflush(stdout);
  f.Destruye();
  return 0;
}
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
  if (argc > 4)
    return UnRecibo(f, *op, QString::fromLocal8Bit(argv[4]), argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString());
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
