/*
 * Opens the BCRA credit-risk page, by default or from a setting, and offers a form with a browser
 * that can load and print a page. Mostrar picks the address, makes sure the form is loaded, and
 * passes the address to the session to open; it does not put it in Direccion. The form's own
 * browser goes to Direccion during Form_Load, which waits for it up to SegundosEspera, so both
 * must be set before the form loads.
 */
#include "collections/frmriesgocrediticiobcra.h"

#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

const QString PaginaBCRAPorDefecto = QStringLiteral("https://www.bcra.gob.ar/BCRAyVos/Situacion_Crediticia.asp");

namespace {

// Built once and kept for the life of the program, so the reference handed to the constructor
// stays valid.
const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form", "FrmRiesgoCrediticioBCRA", -1, "", 0, 0, 11520, 8415, "Consulta de Riesgo crediticio BCRA", {}},
      {"Toolbar", "TbarUtil", -1, "", 0, 0, 11520, 420, "", {}},
      {"WebBrowser", "WebBrowser1", -1, "", 120, 480, 11280, 7695, "", {}},
  };
  return d;
}

}  // namespace

FrmRiesgoCrediticioBCRA::FrmRiesgoCrediticioBCRA() : Form(QStringLiteral("FrmRiesgoCrediticioBCRA"), Diseno()) {}

void FrmRiesgoCrediticioBCRA::EnlazaEventos() {
  TbarUtil->ButtonClick.Conecta(this, &FrmRiesgoCrediticioBCRA::TbarUtil_ButtonClick);
}

void FrmRiesgoCrediticioBCRA::Form_Load() {
  Pasos p([](const Err& e) {
    QCoreApplication::processEvents();
    if (e.Number == 438) return int(vbIgnore);  // a member the browser lacks: go on
    return KolmVek2::Utilidades::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("Form_Load()"));
  });
  QElapsedTimer inicio;
  p << [&] { KolmVek2::Utilidades::PreparaFormulario(*this, false); } << [&] {
    TbarUtil->AgregaBoton(QStringLiteral("TOMAR"), QStringLiteral("Tomar Datos y Cerrar"),
                          QStringLiteral("Tomar Datos y Cerrar"));
    TbarUtil->AgregaBoton(QStringLiteral("IMPRIMIR"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    TbarUtil->Actualiza();
  } << [&] {
    // Started before the navigation, so the time that call takes counts towards the limit.
    inicio.start();
    WebBrowser1->SetVisible(true);
    WebBrowser1->SetSilent(true);
    WebBrowser1->Navigate(Direccion);
  } << [&] {
    // Handling events inside the loop keeps the window alive while the page loads. With
    // SegundosEspera at 30 the wait ends once more than 30000 ms have passed.
    while (WebBrowser1->Busy()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (inicio.elapsed() > qint64(SegundosEspera) * 1000) {
        // The page that never came is abandoned: nothing keeps waiting behind the operator's back.
        WebBrowser1->Stop();
        MsgBox(QStringLiteral("No se puede conectar con la pagina del BCRA, o la misma a cambiado la forma de validar "
                              "los datos consultelo con soporte y vuelva a intentarlo"),
               vbQuestion, QStringLiteral("Aviso al operdor!!!"));
        // Leaves only this step's lambda, not Form_Load itself.
        return;
      }
      // The short sleep keeps the loop from using the processor without pause; asking again first
      // spares it when the page has just finished.
      if (WebBrowser1->Busy()) QThread::msleep(5);
    }
  } << [&] { QCoreApplication::processEvents(); };
  p.Run();
}

// Leaves 120 units free at each side and below: a width of 11520 gives the browser 11280. In a
// window too small for that, the browser keeps its last size instead of getting a zero or negative
// one.
void FrmRiesgoCrediticioBCRA::Form_Resize() {
  SigueTrasFallo(QStringLiteral("FrmRiesgoCrediticioBCRA.Form_Resize"), [&] {
    TbarUtil->SetWidth(ScaleWidth());
    const double alto = ScaleHeight() - WebBrowser1->Top() - 120;
    if (ScaleWidth() > 240 && alto > 0) {
      WebBrowser1->SetWidth(ScaleWidth() - 240);
      WebBrowser1->SetHeight(alto);
    }
  });
}

void FrmRiesgoCrediticioBCRA::TbarUtil_ButtonClick(const QString& Key) {
  (void)Key;  // both buttons print the page
  QString motivo;
  if (!WebBrowser1->Imprime(&motivo))
    MsgBox(QStringLiteral("No se pudo imprimir la página: %1").arg(motivo), vbExclamation,
           QStringLiteral("Aviso al operador"));
}

// A blank setting falls back to the default page. The result is false for a refused address,
// otherwise whatever the session's call returns.
bool FrmRiesgoCrediticioBCRA::Mostrar() {
  QString pagina = Cfg(QStringLiteral("PaginaBCRA"), QString(), QStringLiteral("DATOS")).trimmed();
  if (pagina.isEmpty()) pagina = PaginaBCRAPorDefecto;
  if (!Cargado()) Load();  // the window is needed as the owner of the browser call: it loads, hidden
  // Only web addresses are opened: a setting holding a path or a program is refused, never run.
  if (!WebBrowser::EsDireccionWeb(pagina)) {
    MsgBox(
        QStringLiteral("No se puede abrir la página de riesgo crediticio: \"%1\" no es una dirección web.").arg(pagina),
        vbExclamation, QStringLiteral("Aviso al operador"));
    return false;
  }
  return KolmVek2::Sesion::Instancia().Ejecuta(QStringLiteral("Open"), pagina);
}
