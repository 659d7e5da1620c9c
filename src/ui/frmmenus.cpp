/*
 * Holds the popup menus of the application in one hidden-away form and turns a click into a word
 * the caller can read. Popups is the table; TablasMenus converts it once into the design records
 * that the constructor hands to Form and into a map from item name to action. EnlazaEventos walks
 * that map and gives the items their click handlers, which leave their answer in PRespuesta and in
 * some cases hide the form. Callers reach the form through FrmMenusGlobal and a single menu
 * through Popup, and read PRespuesta after the click.
 */
#include "ui/frmmenus.h"

#include "ui/tema.h"

#include <map>

namespace {

// What a click on an item does.
enum class Accion {
  Palabra,         // PRespuesta = the word
  PalabraOculta,   // the word, then Salir
  PalabraMarca,    // the word, and the item stays checked
  ArregloTag,      // element of a menu array: its Tag
  ArregloCaption,  // element of a menu array: its caption trimmed, then Salir
  SoloOculta,      // Salir only
  Nada,            // nothing
  Separador,
  SubMenu,  // opens a sub-menu: the items up to the matching Fin sit in it
  Fin,
};

// One line of a popup. The texts are bare pointers that are not copied here, so they must be
// string literals or live as long as the table. They are read as UTF-8.
struct Item {
  const char* Caption;
  const char* Palabra;
  Accion Tipo;
  const char* Nombre = nullptr;  // given names; the others are named after their popup
  // The item starts with Visible False; it still gets its name and its click action, so it works
  // as soon as it is shown.
  bool Oculto = false;
};
// A top-level menu and its items in display order. Sub-menus are not nested structures: they are
// flat runs of items closed by Fin.
struct Popup {
  const char* Nombre;
  const char* Caption;
  std::vector<Item> Items;
};

using A = Accion;
// The one separator, copied wherever a line is needed. It takes a number like any other item.
const Item S{"-", "", A::Separador};
// Sets the word and leaves the form as it is. An empty word is an answer too: P("Cancelar", "")
// empties PRespuesta.
Item P(const char* c, const char* w) { return {c, w, A::Palabra}; }
Item H(const char* c, const char* w) { return {c, w, A::PalabraOculta}; }
Item K(const char* c, const char* w) { return {c, w, A::PalabraMarca}; }
// The item gets no click handler, so PRespuesta keeps what it held before. That is the difference
// from P with an empty word.
Item N(const char* c) { return {c, "", A::Nada}; }
// Hides the form without touching PRespuesta, unlike H with an empty word, which empties it first.
Item O(const char* c) { return {c, "", A::SoloOculta}; }
// Opens a level that must be closed with Fin. Without it the remaining items of the popup would
// fall inside the sub-menu.
Item Sub(const char* c) { return {c, "", A::SubMenu}; }
// Closes the innermost Sub. One Fin too many would remove the popup itself from the container
// stack and leave the next item without a parent.
const Item Fin{"", "", A::Fin};
// First element of a menu array, so it needs a name of its own. The caption is just a placeholder
// until callers fill the array.
Item Tag(const char* nombre, const char* c) { return {c, "", A::ArregloTag, nombre}; }
Item Cap(const char* nombre, const char* c) { return {c, "", A::ArregloCaption, nombre}; }

// Built on the first call and kept. Items without a given name are named by their position, so
// inserting one in the middle renames those after it, and code that uses names such as
// "MNU_EmergenteIV_1" has to follow. New items are least disruptive at the end.
const std::vector<Popup>& Popups() {
  static const std::vector<Popup> p = {
      {"mnu_Emergente", "Emergente", {H("Eliminar", "Eliminar"), S, H("Ejecutar", "Ejecutar"), S, H("Cancelar", "")}},
      {"MNU_EmergenteII",
       "EmergenteII",
       {H("Consultar - Visualizar", "Consultar"), S, H("Reimprimir", "Reimprimir"), S, O("Cancelar")}},
      {"MNU_EmergenteIII", "EmergenteIII", {Cap("MNU_EmergenteIII_Tecnicos", "(Tecnico)"), S, H("Cancelar", "")}},
      {"MNU_EmergenteIV", "EmergenteIV", {P("&Editar Solicitud", "EditarSolicitud"), S, N("&Cancelar")}},
      {"MNU_EmergenteV",
       "EmergenteV",
       {P("&Citar", "Citar"), S, P("&Seleccionar Todo", "seleccionar_todas"), P("&Quitar Todo", "deseleccionar_todas"),
        S, P("&Editar Ficha del Postulante", "Editar_Postulante"), S,
        P("Eliminar Resultado Busqueda", "EliminarResultadoBusqueda"), S, P("&Cancelar", "")}},
      {"MNU_EmergenteVI",
       "EmergenteVI",
       {K("Aprobar", "Aprobar"), P("Citar para &Evaluación", "CitarEvaluar"), S,
        P("Anular para la Búsqueda Actual", "AnularActual"), P("Anular para Todas las Búsquedas", "AnularTodas"), S,
        P("Editar la Ficha del Postulante", "EditaFichaPostulante"), S, N("Cancelar")}},
      {"MNU_EmergenteVII",
       "EmergenteVII",
       {P("Presentar al Cliente", "PresentarAlCliente"), K("Contratar", "Contratar"), S,
        P("Descartar para esta Búsqueda", "AnularActual"), P("Descartar para Todas las Búsquedas", "AnularTodas"), S,
        P("Ver Entrevistas", "VerEntrevistas"), P("Ver Evaluaciones", "VerEvaluaciones"),
        P("Ver Entrevistas y Evaluaciones", "VerEntrevistasEvaluaciones"), S, N("Cancelar")}},
      {"MNU_EmergenteVIII",
       "EmergenteVIII",
       {P("Buscar el Archivo", "Buscar"), S, P("Abrir el Archivo", "Abrir"), S, P("Cancelar", "")}},
      {"MNU_EmergenteIX",
       "EmergenteIX",
       {P("Eliminar Entrevista", "EliminarEntrevista"), P("Eliminar Evaluación", "EliminarEvaluacion"), S,
        P("Cancelar", "")}},
      {"mnu_EmergenteX", "EmergenteX", {P("Eliminar", "Eliminar"), S, N("Cancelar")}},
      {"MNU_EmergenteXI",
       "EmergenteXI",
       {Sub("Eliminar Menu"), Tag("MNU_EmergenteXIMenu", "(Menu)"), Fin, S,
        P("Eliminar todos los menús", "EliminarTodos"), S, P("Cancelar", "")}},
      {"MNU_EmergenteXII",
       "EmergenteXII",
       {P("Editar Orden", "EditarOrden"), P("Finalizar Orden", "FinalizarOrden"), S, P("Nueva Orden", "NuevaOrden"),
        P("Cargar Tarea", "CargarTareasDiarias"), S, P("Cambiar Fechas  Cronograma", "CambiarFechas"),
        P("Cambiar Cronograma ", "CambiarCronograma"), P("Cambiar Comprobante Origen", "CambiarOrigen"), S,
        P("Cambiar Estado", "CambiarEstado"), P("Ver Historial Estados", "HistorialEstados"), S,
        P("Eliminar Ordenes Seleccionadas ", "EliminarOrdenes"), S, P("Seleccionar Todas", "SeleccionarTodas"), S,
        P("Cancelar", "")}},
      {"MNU_EmergenteXIII",
       "EmergenteXIII",
       {Sub("Campos"), Tag("Mnu_Campo", "..."), Fin, Sub("Operadores"), Tag("MNU_Operador", "..."), Fin,
        Sub("Operadores Lógicos"), Tag("MNU_OperadorLogico", "..."), Fin, S, P("Cancelar", "")}},
      {"MNU_EmergenteXIV",
       "EmergenteXIV",
       {P("Abrir Agenda", "Agenda"), P("Información del Sistema", "Sistema"), P("Nuevo PDV", "Red"),
        P("Vekoria Update", "VekoriaUpdate"), P("Apagar el Monitor", "Apagar"), S, N("Cancelar")}},
      {"MNU_EmergenteXV",
       "EmergenteXV",
       {Sub("Vistas"), P("Icono", "Iconos"), P("Iconos Pequeños", "IconosPequeños"), P("Lista", "Lista"),
        P("Reporte", "Reporte"), Fin}},
      {"MNU_Emergente_XVI",
       "Emergente_XVI",
       {P("Insertar Nueva Ventana Personalizada", "Insertar"), S, Sub("Eliminar Ventana Personalizada"),
        Tag("MNU_VentanaPersonalizada", "(Vacio...)"), Fin, P("Cancelar", "")}},
      {"MNU_Emergente_XV",
       "Emergente_XV",
       {{"Ver Detalle", "VerDetalle", A::Palabra, "MNU_Emergente_XV_VerDetalle"},
        {"-", "", A::Separador, "MNU_Emergente_XV_acasad", true},
        {"Ver Asiento", "VerAsiento", A::Palabra, "MNU_Emergente_XV_VerAsiento", true},
        {"-", "", A::Separador, "MNU_Emergente_XV_VerDetalleacasad"},
        {"Cancelar", "", A::Palabra, "MNU_Emergente_XV_Cancelar"}}},
      {"MNU_EmergenteXViIIi",
       "EmergenteXVIII",
       {P("Establecer como Predeterminada", "EstablecerDefault"), S, N("Cancelar")}},
      {"MNU_EmergenteXXV", "EmergenteXXV", {P("Depositar Cheques", "Depositar"), S, P("Cancelar", "")}},
      {"MNU_EmergenteXXVI", "EmergenteXXVI", {P("Editar", "Editar"), S, P("Cancelar", "Cancelar")}},
      {"MNU_EmergenteXXVIII", "EmergenteXXVIII", {P("Aplicar", "CambiarImporte"), S, P("Cancelar", "")}},
      {"MNU_EmergenteXXIX",
       "EmergenteXXIX",
       {P("Reimprimir", "Reimprimir"), P("Ver Parte de Consumo", "EditarParte"), S, P("Cancelar", "")}},
      {"mnu_EmergenteXXXI", "EmergenteXXXI", {N("&Ver Asiento"), N("&Rechazar"), S, N("&Cancelar")}},
      {"mnu_EmergenteXXX", "EmergenteXXX", {P("Cambiar Importe", "cambiar"), S, N("Cancelar")}},
      {"mnu_emergenteXXXII",
       "EmergenteXXXII",
       {P("&Finalizar Nota de Pedido", "NP_Finalizar"), P("&Nueva Nota de Pedido", "NP_Nueva"), S,
        P("&Cancelar", "NP_Cancelar")}},
      {"mnu_emergenteXXXIII",
       "EmergenteXXXIII",
       {P("&Finalizar Tarea (Completada)", "FinalizarTarea"), P("&Insertar Tarea", "Insertar"),
        P("&Editar Tarea Original", "Editar"), P("Cambiar &Técnico", "CambiaTecnico"), P("&Imprimir Tarea", "Imprimir"),
        S, P("Cargar &Tarea", "CargarTareasDiarias"), S, P(" Cambiar Estado", "CambiarEstado"),
        P("Ver Historial", "HistorialEstados"), S, N("&Cancelar")}},
      {"mnu_EmergenteXXXIV", "EmergenteXXXIV", {P("&Cargar Artículo Sustituto", "ArtSustituto"), S, P("Cancelar", "")}},
      {"mnu_EmergenteXXXIIV",
       "EmergenteXXXIIV",
       {P("&Nueva Novedad", "Nuevo"), P("&Editar Novedad", "Edit"), S, P("&Convertir en Tarea", "ConvertirTarea"), S,
        P("&Cancelar", "")}},
      {"mnu_EmergenteZ1",
       "EmergenteZ1",
       {P("&Marcar los registros seleccionados", "MarCarSel"), S,
        P("&Quitar de la conciliacion los registros seleccionados", "QuitarSel"), S,
        P("&Ver detalle del Comprobante", "VerComprobante"), S, P("&Cancelar", "Cancelar")}},
      {"mnuTrelisI", "EmergenteTrelisI", {P("Copiar Recibo a ...", "CopiarA"), P("Cancelar", "Cancelar")}},
      {"mnuEmergenteConcBancarias",
       "EmergenteConcBancarias",
       {P("&Cargar Asiento", "Cargar"), P("&Ver Asiento", "VerAsiento"), P("&Exportar Grilla", "Exportar"),
        P("Eliminar de Conciliación", "Eliminar"), P("Cancelar", "")}},
      {"mnuFogon",
       "EmergenteFogon",
       {P("Imprimir Comanda", "ImprimirComanda"), P("Cerrar Mesa", "Cerrar"), P("Cobrar Mesa", "Cobrar"),
        P("Reservar Mesa", "Reservar"), P("Cancelar Reserva", "CancelarReserva"), P("Unificar Mesa", "Unificar"),
        P("Cambiar Mesa", "CambiarMesa"), S, P("Cancelar", "")}},
      {"mnu_Reparto",
       "EmergenteReparto",
       {P("Modificar Pedido", "Modificar"), P("Anular Comprobante", "Anular"), P("Generar Remito", "GenerarRM"),
        P("Cancelar", "")}},
      {"MNU_CRM", "MNU_CRM", {P("Reimprimir Comprobante por Pantalla", "Reimpresion"), P("Cancelar", "")}},
      {"MENU_EMERGENTE_CONSULTA_SALDOS",
       "EMERGENTE_CONSULTA_SALDOS",
       {P("Detalle de Comprobantes Pendientes", "ACCESO_A_COMPROBANTES"),
        P("Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE"),
        P("Reporte Cuenta Corriente Resumido", "MENU_EMERGENTE_CONSULTA_CTACTERES"),
        P("Consulta Cheques en Cartera", "ACCESO_A_CHEQUES_EN_CARTERA"), S,
        P("Ingresar Percibos", "ACCESO_A_PAGOS_PERCIBOS"), S, P("Ingreso a Cuenta", "ACCESO_A_CUENTA"),
        P("Ingreso a CRM del Cliente", "ACCESO_A_CRM"), S, P("Enviar e-Mail", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"),
        S, P("Cancelar", "")}},
      {"MNU_EMERGENTE_PERCIBOS_GLOBALES",
       "EMERGENTE_PERCIBOS_GLOBALES",
       {P("Incrementar Cuotas", "INCREMENTAR_CUOTAS"), P("Anular Comprobante", "PercGlobales_Anular"), S,
        P("Aplicar Percibos Anteriores / Pagos Parciales (CB)", "PercGlobales_AplicaAnteriores"),
        P("Aplicar Percibos Anteriores / Pagos Parciales (CBFP)", "PercGlobales_AplicaAnterioresCBFP"), S,
        P("Consulta Cliente", "PercGlobales_ConsultaCliente"), S, P("Consulta Plan De Pagos", "CONSULTA_PLAN_DE_PAGOS"),
        P("Consulta Cancelación ", "CONSULTA_CANCELACION"), N("Cancelar")}},
      {"MNU_EMERGENTE_COMANDA_RESERVAS",
       "EMERGENTE_COMANDA_RESERVAS",
       {P("Confirmada", "Confirmada"), P("Cancelada", "Cancelada"), P("Asginar Mesa", "AsignarMesa")}},
  };
  return p;
}

// The part of an Item that a click needs, with the word already converted to QString.
struct Enlace {
  Accion Tipo;
  QString Palabra;
};

// The design table and, per item name, what its click does.
struct Tablas {
  // Order matters: the form comes first, and each menu precedes the items that name it as their
  // container.
  DisenoFormulario Diseno;
  std::map<QString, Enlace> Acciones;  // upper-case item name
};

// Runs the conversion once, on first use. The constructor asks for the design and EnlazaEventos
// for the actions, and both get the same tables, so a name cannot differ between them.
const Tablas& TablasMenus() {
  static const Tablas t = [] {
    Tablas r;
    // The form itself, with no container. Index -1 marks a control that is not part of an array,
    // here and in the menus below.
    r.Diseno.push_back({QStringLiteral("Form"),
                        QStringLiteral("FrmMenus"),
                        -1,
                        QString(),
                        0,
                        0,
                        4800,
                        3600,
                        QStringLiteral("Menus"),
                        {{"ShowInTaskbar", "False"}}});
    for (const Popup& p : Popups()) {
      const QString popup = QString::fromUtf8(p.Nombre);
      // The popup has an empty container name, which places it directly on the form.
      r.Diseno.push_back({QStringLiteral("Menu"), popup, -1, QString(), 0, 0, 0, 0, QString::fromUtf8(p.Caption)});
      // Stack of open containers with the popup at the bottom; the top one receives the next item.
      // It is created anew for each popup, so an unclosed sub-menu cannot reach the following one.
      std::vector<QString> contenedores{popup};
      int n = 0;
      for (const Item& it : p.Items) {
        // Fin only goes back one level: it produces no control and takes no number.
        if (it.Tipo == A::Fin) {
          contenedores.pop_back();
          continue;
        }
        // Items with a given name advance the count as well. In MNU_EmergenteXI the sub-menu is
        // _1, the array element uses up 2 under its own name, Fin is skipped, and the separator
        // after it is _3.
        ++n;
        // Array items are created as element 0, so that further elements can be added beside it;
        // the others get -1.
        const bool arreglo = it.Tipo == A::ArregloTag || it.Tipo == A::ArregloCaption;
        const QString nombre =
            it.Nombre ? QString::fromUtf8(it.Nombre) : popup + QStringLiteral("_") + QString::number(n);
        // In MNU_EmergenteXI the array element gets "MNU_EmergenteXI_1" as container, and the
        // separator after Fin gets "MNU_EmergenteXI" again.
        DisenoControl d{QStringLiteral("Menu"),       nombre, arreglo ? 0 : -1, contenedores.back(), 0, 0, 0, 0,
                        QString::fromUtf8(it.Caption)};
        if (it.Oculto) d.Propiedades.push_back({"Visible", "False"});
        // These items are already checked when the form is created, before any click.
        if (it.Tipo == A::PalabraMarca) d.Propiedades.push_back({"Checked", "True"});
        r.Diseno.push_back(d);
        // The key is in capitals, so two names that differ only in case would share an entry and
        // the later one would win. Separators and items without action are entered too and are
        // passed over when events are bound.
        r.Acciones[nombre.toUpper()] = {it.Tipo, QString::fromUtf8(it.Palabra)};
        // Pushed after its own record is stored, so the sub-menu sits in the outer container and
        // only the items after it go inside.
        if (it.Tipo == A::SubMenu) contenedores.push_back(nombre);
      }
    }
    return r;
  }();
  return t;
}

}  // namespace

// The tables are built, if they were not yet, while the base class is being constructed, so they
// cannot depend on any member of this form.
FrmMenus::FrmMenus() : Form(QStringLiteral("FrmMenus"), TablasMenus().Diseno) {}

// Hides without unloading, so PRespuesta can still be read afterwards. The handlers set the word
// before calling this, so it is ready by the time the form disappears.
void FrmMenus::Salir() { Hide(); }

// Finds a menu by name and array index. A control of another type ends in ErrorFormularios, and
// since m is dereferenced right after, that call must not return.
Menu& FrmMenus::Popup(const QString& nombre, int indice) {
  Control& c = ControlPorNombre(nombre, indice);
  auto* m = dynamic_cast<Menu*>(&c);
  if (!m) ErrorFormularios(ErrSinPropiedad, QStringLiteral("%1 no es un menú").arg(nombre));
  return *m;
}

// Binds each entry of the action map. The names are in capitals there, so the lookups below depend
// on a search that ignores case.
void FrmMenus::EnlazaEventos() {
  for (const auto& [nombre, enlace] : TablasMenus().Acciones) {
    // A copy, because the handlers outlive this loop and structured bindings cannot be captured by
    // a lambda before C++20.
    const Enlace e = enlace;
    if (e.Tipo == A::ArregloTag || e.Tipo == A::ArregloCaption) {
      // Elements added later by the callers get the same action.
      RegistraEnlaceArreglo(nombre, [this, e](Control& c, int) {
        // The handler keeps a pointer to its own control, so each element of the array answers
        // with its own text rather than with that of element 0.
        Control* pc = &c;
        c.Click = [this, e, pc] {
          if (e.Tipo == A::ArregloTag) {
            // The Tag is read at the moment of the click, so callers may set or change it after
            // the handler is bound. The form is not hidden in this case.
            PRespuesta = pc->Tag();
          } else {
            // The cast relies on the table, which creates controls of type Menu only under these
            // names.
            PRespuesta = static_cast<Menu*>(pc)->Caption().trimmed();
            Salir();
          }
        };
      });
      continue;
    }
    Control* c = BuscaControl(nombre);
    // A name with no control is passed over and the remaining items are still bound.
    if (!c) continue;
    switch (e.Tipo) {
      case A::Palabra:
        c->Click = [this, e] { PRespuesta = e.Palabra; };
        break;
      case A::PalabraOculta:
        c->Click = [this, e] {
          PRespuesta = e.Palabra;
          Salir();
        };
        break;
      case A::PalabraMarca:
        // Each click sets the mark to true and none clears it, so this is not a toggle.
        c->Click = [this, e, c] {
          PRespuesta = e.Palabra;
          static_cast<Menu*>(c)->SetChecked(true);
        };
        break;
      case A::SoloOculta:
        c->Click = [this] { Salir(); };
        break;
      // Separators, sub-menus and items without action end here and keep no handler of ours.
      default:
        break;
    }
  }
}

void FrmMenus::Form_Load() {
  // Clears the answer when the form loads, not each time a popup is shown; until a click sets it
  // again, a form that stays loaded keeps the previous word.
  PRespuesta.clear();
  AplicarEstiloFormulario(*this, true, -1);
}

FrmMenus& FrmMenusGlobal() {
  FrmMenus& f = Instancia<FrmMenus>();
  // Loads only when needed. A form that is still loaded is returned as it stands, with its last
  // PRespuesta and the menu elements callers added.
  if (!f.Cargado()) f.Load();
  return f;
}
