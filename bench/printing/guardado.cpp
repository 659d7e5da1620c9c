// The cashier's wait on the save of a receipt, until the screen is back empty: the save alone, with the print item
// ticked and with the share item ticked (mailed without the confirmation form to a real SMTP server on 127.0.0.1).
//
//   bench_printing_save [FOLDER]
//
// The demo company in FOLDER (default: a temporary folder), the demo cashier's session, the collections screen
// started as the program starts it (offscreen). Each save is a receipt of CL0001 paying 1,000.00 in cash on account
// (the advance confirmed). The printed receipt goes to the preview the receipt type is set to, closed as soon as it
// shows; the mail goes through the test SMTP server (python3-aiosmtpd). The three kinds of save run in interleaved
// rounds. Prints medians of 9 saves each:
//   save_ms, save_print_ms, save_mail_ms   the cashier's wait, from the save command to the empty screen
//   print_ms, mail_ms                      what the print and the mail add to the save alone

#include "../cajero.h"
#include "collections/frmmvpercibos.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "platform/report/vistaprevia.h"
#include "sending/envioensegundoplano.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::Falla;

// The cashier confirms the advance; any other box stops the benchmark.
class Cajero : public bench::OperadorDelBanco {
public:
  int MsgBox(const QString& texto, int botones, const QString& titulo) override {
    if (texto.startsWith(QStringLiteral("Se genera un anticipo por"))) return vbYes;
    return bench::OperadorDelBanco::MsgBox(texto, botones, titulo);
  }
};

void Ejecuta(const QString& sql, const QList<Variant>& p = {}) {
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(sql, p))
    Falla("statement", sql + ": " + (cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description));
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One receipt typed and saved; the time from the save command to the empty screen (ms).
double Guarda(FrmMvPercibos& f, bool imprime, bool comparte) {
  f.ChkMarcar->SetValue(vbUnchecked);
  f.Campo(QStringLiteral("CABCUENTA")).SetText(QStringLiteral("CL0001"));
  f.ValidaCampoCliente();
  MSFlexGrid& g = *f.MSFlexGrid2;
  int r = 1;
  while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
  if (g.Rows() < r + 2) g.SetRows(r + 2);
  g.SetTextMatrix(r, 0, QStringLiteral("EF"));
  g.SetTextMatrix(r, 7, QStringLiteral("1000.00"));
  f.ObtieneTotales();
  f.UtilVek1->SetImpresoraChecked(imprime);
  f.UtilVek1->SetCompartirChecked(comparte);
  EnvioAutomaticoSesion() = 1;  // sent without the confirmation form, as after a sending with "ENVIO AUTOMATICO"
  QCoreApplication::processEvents();
  const QString antes = f.Campo(QStringLiteral("NUMERO")).Text();
  QElapsedTimer reloj;
  reloj.start();
  f.UtilVek1_click(QStringLiteral("GRABAR"));
  QCoreApplication::processEvents();
  const double ms = double(reloj.nsecsElapsed()) / 1e6;
  // Saved and cleared: the next number offered, no payment left on the screen.
  if (f.Campo(QStringLiteral("NUMERO")).Text() == antes || f.Estado.TotalMediosDePago != Currency())
    Falla("the receipt was not saved, or the screen not cleared:", antes);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Programa() = "bench_printing_save";
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporal;
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporal.path();
  bench::EmpresaDemo(carpeta);
  bench::SesionDelCajero(carpeta);
  InstalaOperador(std::make_unique<Cajero>());
  QDir().mkpath(carpeta + QStringLiteral("/temp"));
  qputenv("TEMP", (carpeta + QStringLiteral("/temp")).toUtf8());
  qputenv("TMP", carpeta.toUtf8());

  // The mail server.
  QProcess smtp;
  QDir().mkpath(carpeta + QStringLiteral("/recibidos"));
  smtp.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/platform/correo/servidor_smtp.py"),
       carpeta + QStringLiteral("/recibidos"), QStringLiteral("cajero@empresa.test"), QStringLiteral("s3creto")});
  if (!smtp.waitForStarted(10000)) Falla("python3 is missing (Debian package python3-aiosmtpd)");
  int puerto = 0;
  for (int i = 0; i < 100 && puerto == 0 && smtp.state() == QProcess::Running; ++i) {
    smtp.waitForReadyRead(100);
    const QString l = QString::fromUtf8(smtp.readAllStandardOutput());
    if (l.startsWith(QStringLiteral("PUERTO "))) puerto = l.mid(7).trimmed().toInt();
  }
  if (puerto == 0) Falla("the SMTP server did not start (Debian package python3-aiosmtpd)");

  auto f = std::make_unique<FrmMvPercibos>();
  f->Load();
  if (!f->Cargado()) Falla("the screen did not start");
  f->Show();
  f->Ventana()->resize(1366, 768);
  QCoreApplication::processEvents();

  // As the program's start-up does: the templates of the program, read through the open main connection.
  auto& informe = KolmVek2::Reporte::Instancia();
  informe.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
  informe.InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
  int vistas = 0;
  MotorReporte::VistaPrevia::AlMostrar() = [&vistas](MotorReporte::VistaPrevia& v) {
    ++vistas;
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  // The cashier's own account on the local server, the customer's address.
  Ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET EMAIL_SERVER = 'OTRO', EMAIL_USUARIO = 'cajero@empresa.test', "
                         "EMAIL_PASSWORD = ?, EMAIL_SERVEROTRO = '127.0.0.1', EMAIL_DE = 'cobranzas@empresa.test' "
                         "WHERE NOMBRE = 'CAJERO'"),
          {Variant(KolmVek2::Utilidades::CodificaClave(QStringLiteral("s3creto")))});
  GrabaDfg(QStringLiteral("email_puerto"), QString::number(puerto), QString(), false, GrupoDatos, true, false);
  GrabaDfg(QStringLiteral("eMail_SSL"), QStringLiteral("NO"), QString(), false, GrupoDatos, true, false);
  RefrescaCfg();
  Ejecuta(
      QStringLiteral("UPDATE MA_CUENTASADIC SET MAIL = 'administracion@eltornillo.com.ar' WHERE CODIGO = "
                     "'CL0001'"));

  std::vector<double> solo, impreso, enviado;
  Guarda(*f, true, true);  // the first save of each kind warms the caches
  const int enviadosAntes = int(QDir(carpeta + QStringLiteral("/recibidos")).entryList({"*.json"}).size());
  for (int i = 0; i < 9; ++i) {
    solo.push_back(Guarda(*f, false, false));
    impreso.push_back(Guarda(*f, true, false));
    enviado.push_back(Guarda(*f, false, true));
  }
  // What the cashier was to get: every print shown, every mail received (the mails go out on their own thread).
  EsperaEnviosDeCorreo();
  QCoreApplication::processEvents();
  for (int i = 0;
       i < 50 && QDir(carpeta + QStringLiteral("/recibidos")).entryList({"*.json"}).size() < enviadosAntes + 9; ++i)
    QThread::msleep(100), QCoreApplication::processEvents();
  if (vistas != 10) Falla("previews shown:", QString::number(vistas));
  const int enviados = int(QDir(carpeta + QStringLiteral("/recibidos")).entryList({"*.json"}).size()) - enviadosAntes;
  if (enviados != 9) Falla("mails received:", QString::number(enviados));

  std::printf("save_ms: %.1f ms\n", Mediana(solo));
  std::printf("save_print_ms: %.1f ms\n", Mediana(impreso));
  std::printf("save_mail_ms: %.1f ms\n", Mediana(enviado));
  std::printf("print_ms: %.1f ms\n", Mediana(impreso) - Mediana(solo));
  std::printf("mail_ms: %.1f ms\n", Mediana(enviado) - Mediana(solo));
  MotorReporte::VistaPrevia::AlMostrar() = nullptr;
  f->Destruye();
  smtp.kill();
  smtp.waitForFinished(5000);
  return 0;
}
