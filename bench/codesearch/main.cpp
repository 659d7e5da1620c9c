// One keystroke of the code search over 50,000 customers: the search statement on the control's own
// connection and the refill of its list, as typing a name letter by letter runs them. The customers' view
// is read through IX_MA_CUENTAS_BUSQUEDA (kind, name, code, dropped flag): the accounts of one kind in name
// order straight from the index, so a keystroke stops at its hundredth match; a text that matches nothing,
// or only names late in the alphabet, still reads most of the index, because "contains" cannot seek.
#include "controls/codesearch/busquedacodigo.h"
#include "esquema/esquema.h"
#include "platform/db/conexion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class FrmBanco : public Form {
public:
  FrmBanco()
      : Form(QStringLiteral("FrmBanco"), {{"Form", "FrmBanco", -1, "", 0, 0, 6000, 5000, "Banco"},
                                          {"BusquedaCodigo", "BusquedaCodigo1", -1, "", 0, 0, 3900, 3150, ""}}) {}
  Ctl<BusquedaCodigo> BusquedaCodigo1{this, "BusquedaCodigo1"};
};

const char* const kNombres[] = {"Juan", "María", "Pedro", "Lucía", "Carlos", "Ana", "Jorge", "Sofía", "Luis", "Elena"};
const char* const kApellidos[] = {"Pérez",    "Gómez",   "Rodríguez", "Fernández", "López",
                                  "Martínez", "Sánchez", "Romero",    "Díaz",      "Torres"};
const char* const kRubros[] = {"Ferretería", "Panadería", "Distribuidora", "Comercial", "Agropecuaria", "Kiosco"};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString archivo = dir.path() + QStringLiteral("/empresa.db");
  QString msg;
  if (!CreaBaseEmbebida(archivo, false, &msg)) {
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    return 1;
  }
  const QString texto = QStringLiteral("Data Source=") + archivo + QStringLiteral(";Database=empresa;");
  {
    Conexion cn;
    if (!cn.Open(texto)) return 1;
    cn.BeginTrans();
    for (int i = 0; i < 50000; i += 500) {
      QString c = QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, DADA_DE_BAJA) VALUES ");
      QString a = QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR) VALUES ");
      for (int j = i; j < i + 500; ++j) {
        const QString cod = QStringLiteral("CL%1").arg(j, 6, 10, QLatin1Char('0'));
        const QString nom = QStringLiteral("%1 %2 %3 %4")
                                .arg(QString::fromUtf8(kRubros[j % 6]), QString::fromUtf8(kApellidos[(j / 6) % 10]),
                                     QString::fromUtf8(kNombres[(j / 60) % 10]))
                                .arg(j);
        c += QStringLiteral("%1('%2', '%3', 'CL', %4)").arg(j > i ? "," : "", cod, nom).arg(j % 97 == 0 ? 1 : 0);
        a += QStringLiteral("%1('%2', '%3')").arg(j > i ? "," : "", cod).arg(j % 5 + 1, 4);
      }
      if (!cn.Execute(c) || !cn.Execute(a)) {
        std::fprintf(stderr, "%s\n", qPrintable(cn.Errors().first().Description));
        return 1;
      }
    }
    cn.CommitTrans();
  }

  FrmBanco f;
  f.Show();
  BusquedaCodigo& b = *f.BusquedaCodigo1;
  b.SetgConnString(texto);
  QString tag = QStringLiteral("VT_CLIENTES");
  b.BusquedaDisponible(tag);
  TextBox& t = b.TxtBusqueda();
  // Names typed letter by letter: common words (many matches, the first 100 by name), a rare one and a
  // code, and a text that matches nothing (the whole table is read).
  const QStringList tecleos = {QStringLiteral("pérez juan"), QStringLiteral("kiosco torres 4999"),
                               QStringLiteral("CL04321"), QStringLiteral("zzqx")};
  std::vector<double> ms;
  int filas = 0;
  for (int vuelta = 0; vuelta < 3; ++vuelta)
    for (const QString& palabra : tecleos) {
      t.SetText(QString());
      for (int n = 1; n <= palabra.size(); ++n) {
        QElapsedTimer reloj;
        reloj.start();
        t.SetText(palabra.left(n));  // the change runs the search and refills the list
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
        filas += b.LstBusqueda().ListCount();
      }
    }
  std::sort(ms.begin(), ms.end());
  double suma = 0;
  for (double x : ms) suma += x;
  std::printf("codesearch_keystroke_ms: %.2f ms\n", suma / double(ms.size()));
  std::printf("codesearch_keystroke_p95_ms: %.2f ms\n", ms[size_t(double(ms.size()) * 0.95)]);
  std::printf("codesearch_keystroke_max_ms: %.2f ms\n", ms.back());
  std::printf("codesearch_rows_listed: %d rows\n", filas);
  f.Destruye();
  return 0;
}
