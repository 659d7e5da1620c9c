// KolmVek2.Utilidades: the text and value utilities of the maker's library, as the program's routines
// call them. The operations keep no state: they are static, and Utilidades::Instancia() is the one
// program-wide object for callers that hold it. Where routines name one operation two ways, the second
// name is an alias of the first.
#pragma once

#include "platform/err/err.h"
#include "platform/operador/operador.h"
#include "platform/variant/variant.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <initializer_list>
#include <optional>

namespace KolmVek2 {

// Default length of the fixed-length fit: voucher types, units, bank codes... are four characters.
constexpr int LargoPorDefecto = 4;
// Default buttons of the error dialog: critical icon with Abort, Retry and Ignore.
constexpr int BotonesErrorPorDefecto = vbCritical | vbAbortRetryIgnore;  // 18
// The last part of the error dialog's title.
inline const QString SufijoDialogoError = QStringLiteral(" Aviso al operador!!! - 2 ");
// The key the password encoding uses until the workstation sets its own (FijaClaveCodificacion).
inline const QString ClaveCodificacionPorDefecto = QStringLiteral("KolmVek2/Percibos-1");

struct PartesRuta {
  QString Archivo;    // file name with its extension
  QString Extension;  // the text after the last dot of the file name, without the dot ("" when none)
};

class Utilidades {
public:
  static Utilidades& Instancia();

  // ---- fits -------------------------------------------------------------------------------------------
  // The form in which the database stores codes: trimmed; an empty text stays empty; a text of digits
  // only is right-aligned with leading blanks ("1" -> "   1"); any other text is left-aligned with trailing
  // blanks ("CB" -> "CB  "); a longer text is cut to its first `largo` characters. `largo` < 1 means 4.
  static QString AjustaLargo(const QString& texto, int largo = LargoPorDefecto);
  static QString LargoFijo(const QString& texto, int largo = LargoPorDefecto) { return AjustaLargo(texto, largo); }
  static QString AjustaLargo(const Variant& v, int largo = LargoPorDefecto) { return AjustaLargo(v.ToString(), largo); }
  static QString LargoFijo(const Variant& v, int largo = LargoPorDefecto) { return AjustaLargo(v.ToString(), largo); }
  static QString AjustaLargo(const char* texto, int largo = LargoPorDefecto) {
    return AjustaLargo(QString::fromUtf8(texto), largo);
  }
  static QString LargoFijo(const char* texto, int largo = LargoPorDefecto) {
    return AjustaLargo(QString::fromUtf8(texto), largo);
  }
  // Exactly `ancho` characters: left-aligned, blanks added on the right, a longer text cut.
  static QString AjustaAncho(const QString& texto, int ancho);
  static QString AlineaIzquierda(const QString& texto, int ancho) { return AjustaAncho(texto, ancho); }
  // Right-aligned in `ancho` characters with blanks on the left; a longer text comes back whole, so an
  // amount never loses digits.
  static QString AlineaDerecha(const QString& texto, int ancho);

  // ---- values -----------------------------------------------------------------------------------------
  // Text to amount (four decimals, halves to even): a numeric value is taken as it is; a text is
  // trimmed and must be a number as a whole (sign, digits, the workstation's grouping, one decimal mark,
  // a decimal comma accepted) — anything else, date texts included, gives 0. Null and "" give 0.
  // Beyond the Currency range: error 6.
  static Currency ValorMoneda(const Variant& v);
  static Currency TextoAMoneda(const Variant& v) { return ValorMoneda(v); }
  // The amount rounded half to even to a 32-bit whole number; a non-number gives 0; error 6 beyond range.
  static int32_t TextoAEntero(const Variant& v);
  // A double; a text with leading blanks reads as its number; a non-number gives 0.
  static double ValorDoble(const Variant& v);
  // The value itself with Null turned into "" (the caller converts it as its routine says).
  static Variant ValorCampo(const Variant& v);
  // A recordset field: its value; a field of a recordset with no current row gives "" instead of an error.
  template <class Campo>
  requires requires(const Campo& c) { c.Value(); }
  static Variant ValorCampo(const Campo& campo) {
    try {
      return ValorCampo(Variant(campo.Value()));
    } catch (const std::exception&) {
      return Variant(QString());
    }
  }

  // True when the value is one of the list; texts compare trimmed and without regard to case.
  static bool EnLista(const Variant& valor, const QList<Variant>& lista);
  static bool EnLista(const Variant& valor, const QStringList& lista);
  static bool EnLista(const Variant& valor, std::initializer_list<Variant> lista) {
    return EnLista(valor, QList<Variant>(lista));
  }
  static bool ValorEnLista(const Variant& valor, const QList<Variant>& lista) { return EnLista(valor, lista); }
  static bool ValorEnLista(const Variant& valor, const QStringList& lista) { return EnLista(valor, lista); }
  static bool ValorEnLista(const Variant& valor, std::initializer_list<Variant> lista) {
    return EnLista(valor, QList<Variant>(lista));
  }
  // The procedure form: `respuesta` becomes whether the value is in the list.
  static void EnLista(const Variant& valor, const QStringList& lista, bool& respuesta) {
    respuesta = EnLista(valor, lista);
  }

  // ---- texts ------------------------------------------------------------------------------------------
  // The text without any occurrence of the given characters (one to three; empty ones are skipped).
  static QString QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2 = QString(),
                                 const QString& c3 = QString());
  // Every occurrence of `buscado` replaced by `reemplazo` (removed when none is given). An empty
  // `buscado` leaves the text as it is.
  static QString Reemplaza(const QString& texto, const QString& buscado, const QString& reemplazo = QString());
  // A fixed-width field without its trailing fill of blanks and NUL characters.
  static QString TextoSinRelleno(const QString& texto);
  // The folder ending in exactly one "/" (backslashes of stored Windows paths become "/"); "" stays "".
  static QString CarpetaConBarra(const QString& carpeta);
  // Trimmed: an optional sign, digits, at most one decimal mark of the workstation; nothing else.
  static bool EsNumero(const QString& texto);
  // True for a blank text.
  static bool EsTextoVacio(const QString& texto);
  // Keeps the digits only (card and phone numbers); changes `texto` and returns it.
  static QString LimpiaNumero(QString& texto);
  static QString LimpiaNumero(const QString& texto) {
    QString t = texto;
    return LimpiaNumero(t);
  }
  // Free text made safe to place between single quotes: removes the single quote and the control
  // characters other than CR, LF and TAB; every other character stays (concepts, message bodies).
  static QString LimpiaTexto(const QString& texto);
  // The conversion applied to dispatch data: the text as it is.
  static QString ConvierteTexto(const QString& texto) { return texto; }
  // The piece between the first `desde` and the next `hasta` after it; no `desde`: ""; no `hasta`: the rest.
  static QString TextoEntre(const QString& texto, const QString& desde, const QString& hasta);
  // File name and extension of a path split at "/" and "\".
  static PartesRuta DivideRuta(const QString& ruta);
  static void DivideRuta(const QString& ruta, QString& archivo, QString& extension);

  // A date asked of the operator: an input box; a text that is not a date is refused with a message and
  // asked again; the answer in `formato`; "" when the operator cancels or leaves it empty.
  static QString PideFecha(const QString& texto, const QString& titulo = QString(),
                           const QString& porDefecto = QString(),
                           const QString& formato = QStringLiteral("dd/mm/yyyy"));

  // True for a member of a control array (the forms layer's controls know their index).
  template <class Control>
  static bool EsArregloDeControles(const Control& c) {
    return c.EsMiembroDeArreglo();
  }

  // The standard error dialog: "Ha ocurrido el Siguiente Error (n) description", titled source + " - " +
  // routine + " Aviso al operador!!! - 2 ", with the buttons given; one QZERR.LOG line; returns the answer
  // (3 Abort, 4 Retry, 5 Ignore). Error number 0: nothing shown or logged, answer 0.
  static int DialogoError(const Err& e, int botones = BotonesErrorPorDefecto, const QString& rutina = QString());
  // The box itself, shared with the data layer's handlers: their titles end in their own suffix and their log
  // lines spell the answer their own way.
  static int CajaDeError(const Err& e, int botones, const QString& rutina, const QString& sufijo,
                         EstiloRespuesta estilo);
  static int DialogoError(const std::exception& e, int botones = BotonesErrorPorDefecto,
                          const QString& rutina = QString()) {
    return DialogoError(Err::Desde(e), botones, rutina);
  }

  // The form set-up call: applies nothing; kept so each load runs its steps in the order written.
  template <class Formulario>
  static void PreparaFormulario(Formulario&, bool) {}

  // ---- stored passwords -------------------------------------------------------------------------------
  // A reversible encoding for passwords that a shared file must hold (BASES.TXT): the result is
  // "K2:" + base64url(salt[8] + check[4] + data), where data is the UTF-8 password XORed with a key stream
  // of SHA-256(key | salt | block counter) blocks and check is the start of SHA-256(key | salt | password).
  // A fresh random salt makes two encodings of one password differ. It hides passwords from casual
  // reading; anyone with the key can reverse it, so the key is a workstation setting.
  static QString CodificaClave(const QString& clave);
  // std::nullopt when the text is not an encoding made with the key in force (wrong key, damaged text).
  static std::optional<QString> DecodificaClave(const QString& codificada);
  // The same with an explicit key (for example a per-user key kept in a file of its own).
  static QString CodificaClave(const QString& clave, const QByteArray& llave);
  static std::optional<QString> DecodificaClave(const QString& codificada, const QByteArray& llave);
  static bool EsClaveCodificada(const QString& texto);
  // The key in force; ClaveCodificacionPorDefecto until the workstation sets one. An empty key restores the default.
  static void FijaClaveCodificacion(const QString& clave);
  static QString ClaveCodificacion();
};

}  // namespace KolmVek2
