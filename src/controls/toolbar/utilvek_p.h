// UtilVek's layout, painting and stored-property state, kept out of the public header.
#pragma once

#include "utilvek.h"

#include "platform/err/err.h"
#include "platform/forms/usercontrol.h"

#include <QRect>
#include <QString>
#include <vector>

// Keeps one bar's items, metrics, colours and update state together, followed by the constant
// tables and text conversions its source files share. The drawing code reaches the struct through
// d_: colour and item setters change it, layout turns it into positions, and painting reads it
// again. While updateDepth_ is 1 or more, layout and repaint requests just set layoutPending_, so
// whoever ends the update has to look at that flag. Nothing is placed until partesCreadas_ is
// true. Lengths held as double are twips, while iconPx_ and banda_ are in pixels.
struct UtilVekEstado {
  std::vector<BarItem> items_;
  // lastLoadedPart_ is an inclusive slot index: 18 means slots 0 to 18, which is 19 sets of parts.
  // It may exceed itemCount_, and layout hides the slots left over.
  int itemCount_ = 0, lastSlot_ = 0, lastLoadedPart_ = 18;
  // An index of -1 matches no item, so nothing is drawn as active or hovered.
  int activeIndex_ = -1, hoverIndex_ = -1, updateDepth_ = 0;
  bool layoutPending_ = false;
  // Counts from 1; kPaletas is read at currentStyle_ - 1, and the three default colours below
  // equal the row for style 2.
  int currentStyle_ = 2;
  double itemHeight_ = 520, topOffset_ = 10, itemGap_ = 0, horizontalStartPad_ = 120, horizontalGap_ = 120;
  double groupGap_ = 0;
  // Compared trimmed and in upper case with each tag; the matching item is followed by groupGap_
  // when that is above 0.
  QString groupBreakAfterTag_;
  int iconPx_ = 42;
  double iconSize_ = 630;
  // horizontal_ counts just when autoOrientacion_ is false; otherwise the surface's proportions
  // decide.
  bool showCaptions_ = true, soloTitulo_ = false, horizontal_ = false, autoOrientacion_ = true;
  int normalBackColor_ = RGB(42, 42, 42), activeBackColor_ = RGB(59, 59, 59), activeBarColor_ = RGB(204, 204, 204);
  QString imageFolder_;
  bool debugMode_ = false, estiloVSCode_ = false;
  bool impresoraCheckable_ = true, impresoraChecked_ = false, compartirCheckable_ = false, compartirChecked_ = false;
  QString contextUserName_, contextDbName_;
  // Zero means not read yet: UpdateItemFace takes the size from slot 0's label the first time it
  // needs it.
  double baseCaptionFontSize_ = 0;
  int baseCaptionAlignment_ = 0;
  std::vector<Picture> builtInPictures_ = std::vector<Picture>(19);
  bool builtInPicturesSaved_ = false;
  bool partesCreadas_ = false;
  QRect banda_;
  int bandaColor_ = 0;
};

// The bar's own tables and text helpers, shared by its source files.
namespace utilvek_interno {

struct ItemIncluido {
  const char* Tag;
  const char* Caption;
  const char* ToolTip;
  bool Visible;
  const char* Alias;  // other tags with the same icon, separated by "|"
};
inline const ItemIncluido kIncluidos[19] = {
    {"NUEVO", "Nuevo", "Crear nuevo", true, ""},
    {"BORRAR", "Borrar", "Borrar actual", true, ""},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones", true, ""},
    {"CONSULTAR", "Consultar", "Consultar", true, ""},
    {"PLANILLA", "Planilla", "Abrir planilla", false, ""},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso", true, ""},
    {"GRABAR", "Grabar", "Grabar cambios", true, ""},
    {"CERRAR", "Cerrar", "Cerrar formulario", true, ""},
    {"CLIENTE", "Cliente", "Seleccionar cliente", false, ""},
    {"PEDIDO", "Pedido", "Facturar desde pedido", false, ""},
    {"REMITO", "Remito", "Facturar desde remito", false, ""},
    {"CAJERO", "Caja", "Opciones de caja", false, "CAJA"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio", false, "UNIDAD DE NEGOCIO|CAMBIAR|CHANGE"},
    {"IMPORTAR", "Importar", "Importar datos", false, ""},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial", false,
     "PROCESAR IA|PROCESAR CON IA|PROCESAR CON I.A."},
    {"PANTALLA", "Pantalla", "Enviar a pantalla", false, ""},
    {"IMPRESORA", "Impresora", "Imprimir", false, ""},
    {"COMPARTIR", "Compartir", "Compartir", false, ""},
    {"AJUSTES", "Ajustes", "Ajustes", false, ""},
};

// Item-flag property words: the property word, the item's tag, the stored word when read and when written.
struct Bandera {
  const char* Palabra;
  const char* Tag;
  const char* Leida;
  const char* Escrita;
};
// Two rows lead to CONSULTAR. The Consulta row has null for both stored words, so test Leida and
// Escrita before making a string from them.
inline const Bandera kBanderas[24] = {
    {"Nuevo", "NUEVO", "Nuevo", "Nuevo"},
    {"Borrar", "BORRAR", "Borrar", "Borrar"},
    {"Reporte", "REPORTE", "Reporte", "Reporte"},
    {"Consulta", "CONSULTAR", nullptr, nullptr},
    {"consultar", "CONSULTAR", "Consultar", "consultar"},
    {"Planilla", "PLANILLA", "Planilla", "Planilla"},
    {"Cancelar", "CANCELAR", "Cancelar", "Cancelar"},
    {"Grabar", "GRABAR", "Grabar", "Grabar"},
    {"Cerrar", "CERRAR", "Cerrar", "Cerrar"},
    {"Cliente", "CLIENTE", "Cliente", "Cliente"},
    {"Pedido", "PEDIDO", "Pedido", "Pedido"},
    {"Remito", "REMITO", "Remito", "Remito"},
    {"Cajero", "CAJERO", "Cajero", "Cajero"},
    {"Caja", "CAJA", "Caja", "Caja"},
    {"UnidadNegocio", "UNIDADNEGOCIO", "UnidadNegocio", "UnidadNegocio"},
    {"Importar", "IMPORTAR", "Importar", "Importar"},
    {"ProcesarIA", "PROCESARIA", "ProcesarIA", "ProcesarIA"},
    {"Pantalla", "PANTALLA", "Pantalla", "Pantalla"},
    {"Impresora", "IMPRESORA", "Impresora", "Impresora"},
    {"Compartir", "COMPARTIR", "Compartir", "Compartir"},
    {"Ajustes", "AJUSTES", "Ajustes", "Ajustes"},
    {"Cambiar", "CAMBIAR", "Cambiar", "Cambiar"},
    {"Change", "CHANGE", "Change", "Change"},
    {"Caus", "CAUS", "Caus", "Caus"},
};

struct Paleta {
  int Normal, Activo, Barra;
};
// Row order is the style number less one, so inserting or moving a row changes what a saved style
// looks like.
inline const Paleta kPaletas[5] = {
    {RGB(96, 138, 204), RGB(20, 78, 170), RGB(170, 205, 245)},
    {RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
    {RGB(160, 155, 135), RGB(130, 125, 105), RGB(70, 70, 70)},
    {RGB(135, 133, 150), RGB(105, 103, 125), RGB(35, 75, 150)},
    {RGB(122, 122, 122), RGB(88, 88, 88), RGB(212, 212, 212)},
};
inline const Paleta kPaletaOscura = {RGB(52, 52, 52), RGB(74, 74, 74), RGB(255, 255, 255)};

inline QString SinCortes(const QString& s) {
  QString r = s;
  // No-break spaces keep a label from wrapping between words. Callers apply this after FitCaption,
  // so the text is measured with its ordinary spaces.
  r.replace(QLatin1Char(' '), QChar(0xA0));
  return r;
}

// The stored values are texts; a value that does not read as the type gives the default.
inline bool LeeLogico(const PropertyBag& b, const QString& n, bool def) {
  if (!b.Existe(n)) return def;
  try {
    return ValorLogico(b.ReadProperty(n));
  } catch (const Err&) {  // error 380: a stored text that is no Boolean keeps the default, as the bar always did
    return def;
  }
}
inline double LeeNumero(const PropertyBag& b, const QString& n, double def) {
  if (!b.Existe(n)) return def;
  try {
    return ValorNumerico(b.ReadProperty(n));
  } catch (const Err&) {  // error 380: a stored text that is no number keeps the default
    return def;
  }
}
inline QString TextoLogico(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
// Ten significant digits with a point as decimal mark whatever the locale: 520 gives "520" and
// 12345678.123 gives "12345678.12".
inline QString TextoNumero(double v) { return QString::number(v, 'g', 10); }

}  // namespace utilvek_interno
using namespace utilvek_interno;
