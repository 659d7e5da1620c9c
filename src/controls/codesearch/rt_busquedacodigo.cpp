/*
 * Opens the code search over a text box, refreshes it as typing goes on and puts the chosen code
 * back into the box. A key-up hands the control its connection, user and text, then passes the Tag
 * and key filters and the control's own availability check before it either refreshes an open list
 * or places, sizes and shows the control. The box's Tag may be swapped during that run and is
 * restored on the way out. The steps that place and fill the control run apart, so one failure
 * does not stop the next.
 */
#include "rt_busquedacodigo.h"

#include "busquedacodigo.h"
#include "catalogobusqueda.h"
#include "session/sesion.h"

namespace {

// Gives the box its own Tag back however the driver returns.
struct TagGuardado {
  TextBox& caja;
  QString tag;
  ~TagGuardado() { caja.SetTag(tag); }
};

}  // namespace

bool TagSinBusqueda(const QString& Tag) {
  const QString t = Tag.trimmed();
  if (MismoTexto(t, "TA_CODIGOSPOSTALES") || MismoTexto(t, "ZONA")) return true;
  for (const char* n : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
                        "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
    if (MismoTexto(Tag, n)) return true;
  return false;
}

bool TeclaDeBusqueda(int k) {
  return k == vbKeyF5 || k == vbKeySpace || (k >= 48 && k <= 57) || (k >= 65 && k <= 90) || (k >= 96 && k <= 122) ||
         k == vbKeyDelete || k == vbKeyBack;
}

LugarBusqueda LugarDeBusqueda(const Control& Caja, const QString& Modo) {
  LugarBusqueda l;
  if (Modo == QStringLiteral("0")) {
    l.Left = Caja.Left();
    l.Top = Caja.Top();
    // The walk stops where a container cannot be read (a form has none); the last one read is the form,
    // whose own place on the screen does not count.
    std::vector<const Objeto*> leidos;
    const Objeto* o = &Caja;
    for (int nivel = 0; nivel < 5; ++nivel) {
      const Objeto* c = nullptr;
      try {
        c = o->Container();
      } catch (const std::exception&) {
        break;
      }
      if (!c) break;
      leidos.push_back(c);
      o = c;
    }
    // A box at Left 100 in a frame at Left 500 gives 600. The test adds to i because size() - 1
    // would wrap around on an empty list.
    for (size_t i = 0; i + 1 < leidos.size(); ++i) {
      l.Left += leidos[i]->Left();
      l.Top += leidos[i]->Top();
    }
    l.Top -= 20;
  } else if (Modo == QStringLiteral("1")) {
    l.Left = Caja.Left();
    l.Top = Caja.Top() - 20;
  }
  return l;
}

void MostrarBusquedaCodigo(BusquedaCodigo& Busqueda, TextBox& Caja, int KeyCode, const QString& Modo) {
  if (TagSinBusqueda(Caja.Tag())) return;
  // Must come before the swap below, so that it holds the box's own Tag and the early returns
  // restore it too.
  TagGuardado guardado{Caja, Caja.Tag()};
  if (MismoTexto(Caja.Tag(), "Vt_TA_Cpte")) Caja.SetTag(QStringLiteral("V_TA_Cpte"));
  if (!TeclaDeBusqueda(KeyCode)) return;
  if (Busqueda.Usuario.trimmed().isEmpty()) Busqueda.Usuario = UsuarioSesion();
  // The look-up gets a copy, since the catalogue may rewrite the name it is given.
  QString tag = Caja.Tag();
  if (!Busqueda.BusquedaDisponible(tag)) return;
  const bool fecha = MismoTexto(Caja.Tag(), "FECHA");
  // While the list is open, a key other than F5 just searches again with the new text; F5 places
  // and sizes the control afresh.
  if (KeyCode != vbKeyF5 && Busqueda.Visible()) {
    PasoIgnorado([&] { Busqueda.Buscar = Caja.Text(); });
    PasoIgnorado([&] { Busqueda.Busqueda(); });
    return;
  }
  // If the place cannot be worked out, l stays at 0, 0.
  LugarBusqueda l;
  PasoIgnorado([&] { l = LugarDeBusqueda(Caja, Modo); });
  PasoIgnorado([&] { Busqueda.SetSelStartInicial(Caja.SelStart()); });
  PasoIgnorado([&] { Busqueda.Move(l.Left, l.Top); });
  // A box 1200 wide gets a control of 3900, or 2295 for a date; one of 4500 gets 4500 either way.
  PasoIgnorado([&] { Busqueda.SetWidth(Caja.Width() > 3900 ? Caja.Width() : (fecha ? 2295 : 3900)); });
  PasoIgnorado([&] {
    Busqueda.CodigoAnt = Caja.Text();
    Busqueda.CodigoNoConfirmado = Caja.Text();
  });
  PasoIgnorado([&] { Busqueda.SetHeight(10 * Caja.Height()); });
  PasoIgnorado([&] {
    Busqueda.SetVisible(true);
    Busqueda.ZOrder(0);  // over every other control of the form
  });
  PasoIgnorado([&] { Busqueda.SetFocus(); });
  PasoIgnorado([&] { Busqueda.Buscar = Caja.Text(); });
  PasoIgnorado([&] { Busqueda.Busqueda(); });
  if (!fecha) PasoIgnorado([&] { Caja.SetText(Busqueda.CodigoAnt); });
  PasoIgnorado([&] { Busqueda.SetVisible(true); });
}

void AlSoltarTeclaEnCaja(BusquedaCodigo& Busqueda, TextBox& Caja, int KeyCode, const QString& Conexion,
                         const QString& Usuario) {
  Busqueda.SetgConnString(Conexion);
  Busqueda.Usuario = Usuario;
  Busqueda.Buscar = Caja.Text();
  MostrarBusquedaCodigo(Busqueda, Caja, KeyCode, QStringLiteral("0"));
}

void EntregaCodigo(BusquedaCodigo& Busqueda, TextBox& Caja, const std::function<void()>& EnterEnCaja) {
  // The text goes in first, so that EnterEnCaja finds the chosen code in the box.
  PasoIgnorado([&] { Caja.SetText(Busqueda.codigo.trimmed()); });
  PasoIgnorado([&] { Caja.SetFocus(); });
  if (EnterEnCaja) PasoIgnorado([&] { EnterEnCaja(); });
  PasoIgnorado([&] { Busqueda.SetVisible(false); });
}
