/*
 * Fits, converts, compares and cleans texts and values, and puts date questions and error boxes to
 * the operator. The numeric conversions share one text filter, so a text that is not wholly a
 * number gives zero in each of them. The text operations work on their arguments alone, apart from
 * EsNumero, which follows the regional decimal mark. CajaDeError also logs the answer it receives.
 */
#include "platform/kolmvek2/utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace KolmVek2 {

Utilidades& Utilidades::Instancia() {
  static Utilidades u;
  return u;
}

namespace {
bool SoloDigitos(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Trimmed text that is a number as a whole: sign, digits, grouping and one decimal mark (no exponent,
// no hexadecimal, no date).
bool EsTextoDeImporte(const QString& t) {
  if (t.isEmpty()) return false;
  // Letters and slashes stop here, so "1e5" and "12/05/2024" never reach the conversion; the
  // arrangement of the permitted characters is left to DesdeTexto.
  for (QChar c : t)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u',' && c != u'-' && c != u'+' && c != u' ')
      return false;
  return Currency::DesdeTexto(t).has_value();
}
}  // namespace

QString Utilidades::AjustaLargo(const QString& texto, int largo) {
  if (largo < 1) largo = LargoPorDefecto;
  // Trimming first lets a padded code be fitted again: "   1" becomes "1" and then "   1".
  const QString t = texto.trimmed();
  if (t.isEmpty()) return QString();
  if (t.size() >= largo) return t.left(largo);
  return SoloDigitos(t) ? t.rightJustified(largo, u' ') : t.leftJustified(largo, u' ');
}

QString Utilidades::AjustaAncho(const QString& texto, int ancho) {
  if (ancho <= 0) return QString();
  return texto.leftJustified(ancho, u' ', true);
}

QString Utilidades::AlineaDerecha(const QString& texto, int ancho) {
  // A width of zero or less returns the text whole, whereas AjustaAncho returns an empty one.
  if (ancho <= 0 || texto.size() >= ancho) return texto;
  return texto.rightJustified(ancho, u' ');
}

Currency Utilidades::ValorMoneda(const Variant& v) {
  switch (v.VarType()) {
    case vbEmpty:
    case vbNull:
    case vbDate:
    case vbBytes:
      return Currency();
    case vbString: {
      const QString t = v.SiTexto()->trimmed();
      if (!EsTextoDeImporte(t)) return Currency();
      // EsTextoDeImporte has already found a value for this same text, so the optional is not
      // empty.
      return *Currency::DesdeTexto(t);
    }
    default:
      return v.ToCurrency();
  }
}

int32_t Utilidades::TextoAEntero(const Variant& v) {
  // Passing through an amount brings in the text rules and zero results of ValorMoneda; ToLong
  // then rounds, 2.5 to 2 and 3.5 to 4.
  const Currency c = ValorMoneda(v);
  return Variant(c).ToLong();
}

double Utilidades::ValorDoble(const Variant& v) {
  switch (v.VarType()) {
    case vbEmpty:
    case vbNull:
    case vbDate:
    case vbBytes:
      return 0;
    case vbString: {
      const QString t = v.SiTexto()->trimmed();
      if (!EsTextoDeImporte(t)) return 0;
      return Variant(t).ToDouble();
    }
    default:
      return v.ToDouble();
  }
}

Variant Utilidades::ValorCampo(const Variant& v) { return v.IsNull() ? Variant(QString()) : v; }

bool Utilidades::EnLista(const Variant& valor, const QList<Variant>& lista) {
  if (valor.IsNull()) return false;
  const QString t = valor.ToString().trimmed();
  for (const Variant& x : lista) {
    if (x.IsNull()) continue;
    // Values compare by their text, so "1" matches " 1 " but not "01".
    if (QString::compare(t, x.ToString().trimmed(), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool Utilidades::EnLista(const Variant& valor, const QStringList& lista) {
  if (valor.IsNull()) return false;
  const QString t = valor.ToString().trimmed();
  for (const QString& x : lista)
    if (QString::compare(t, x.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString Utilidades::QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2, const QString& c3) {
  QString r = texto;
  // Each argument is removed as a whole sequence, one after another, so "ab" takes out the pair
  // and not single letters.
  for (const QString* c : {&c1, &c2, &c3})
    if (!c->isEmpty()) r.remove(*c);
  return r;
}

QString Utilidades::Reemplaza(const QString& texto, const QString& buscado, const QString& reemplazo) {
  // With an empty search text Qt would insert the replacement before every character and at the
  // end.
  if (buscado.isEmpty()) return texto;
  QString r = texto;
  return r.replace(buscado, reemplazo);
}

QString Utilidades::TextoSinRelleno(const QString& texto) {
  int n = texto.size();
  while (n > 0 && (texto[n - 1] == u' ' || texto[n - 1] == QChar(0))) --n;
  return texto.left(n);
}

QString Utilidades::CarpetaConBarra(const QString& carpeta) {
  if (carpeta.trimmed().isEmpty()) return QString();
  QString c = carpeta.trimmed();
  // Unifying the slashes first lets the loop strip both kinds: "C:\datos\" ends as "C:/datos/". A
  // lone "/" is stripped to nothing and comes back as "/".
  c.replace(u'\\', u'/');
  while (c.endsWith(u'/')) c.chop(1);
  return c + u'/';
}

bool Utilidades::EsNumero(const QString& texto) {
  const QString t = texto.trimmed();
  // Grouping marks are refused here, unlike in ValorMoneda. With a decimal comma "1,5" and ",5"
  // pass, while "1.5", "-" and "," do not.
  const QChar decimal = SeparadoresRegionales().Decimal;
  int i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  bool digito = false, marca = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= u'0' && c <= u'9')
      digito = true;
    else if (c == decimal && !marca)
      marca = true;
    else
      return false;
  }
  return digito;
}

bool Utilidades::EsTextoVacio(const QString& texto) { return texto.trimmed().isEmpty(); }

QString Utilidades::LimpiaNumero(QString& texto) {
  // The digits gather in a separate text because the loop is still reading texto: "4321-55" ends
  // as "432155".
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9') r += c;
  texto = r;
  return r;
}

QString Utilidades::LimpiaTexto(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto) {
    // Quotes are dropped, not doubled: "l'eau" becomes "leau".
    if (c == u'\'') continue;
    if ((c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) && c != u'\r' &&
        c != u'\n' && c != u'\t')
      continue;
    r += c;
  }
  return r;
}

QString Utilidades::TextoEntre(const QString& texto, const QString& desde, const QString& hasta) {
  const int a = texto.indexOf(desde);
  if (desde.isEmpty() || a < 0) return QString();
  const int inicio = a + desde.size();
  // The search starts after the opening mark, so an earlier closing mark is ignored: "x]a[b]c"
  // between "[" and "]" gives "b".
  const int b = hasta.isEmpty() ? -1 : texto.indexOf(hasta, inicio);
  return b < 0 ? texto.mid(inicio) : texto.mid(inicio, b - inicio);
}

PartesRuta Utilidades::DivideRuta(const QString& ruta) {
  PartesRuta p;
  // Without a separator this is -1, and the whole text becomes the file name. The extension is
  // sought in that name only, so the dot in "C:\v1.2\lista" does not count.
  const int barra = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
  p.Archivo = ruta.mid(barra + 1);
  const int punto = p.Archivo.lastIndexOf(u'.');
  p.Extension = punto < 0 ? QString() : p.Archivo.mid(punto + 1);
  return p;
}

void Utilidades::DivideRuta(const QString& ruta, QString& archivo, QString& extension) {
  const PartesRuta p = DivideRuta(ruta);
  archivo = p.Archivo;
  extension = p.Extension;
}

QString Utilidades::PideFecha(const QString& texto, const QString& titulo, const QString& porDefecto,
                              const QString& formato) {
  QString propuesta = porDefecto;
  for (;;) {
    const std::optional<QString> r = operador().InputBox(texto, titulo.isEmpty() ? TituloPrograma : titulo, propuesta);
    // Cancelling and a blank answer both end the loop without a date.
    if (!r || r->trimmed().isEmpty()) return QString();
    if (const auto f = TextoAFecha(*r)) return FechaATexto(*f, formato);
    MsgBox(QStringLiteral("La fecha ingresada no es válida."), vbExclamation, QStringLiteral("Aviso al operador"));
    // The refused text is proposed again so the operator can correct it.
    propuesta = *r;
  }
}

int Utilidades::DialogoError(const Err& e, int botones, const QString& rutina) {
  return CajaDeError(e, botones, rutina, SufijoDialogoError, EstiloRespuesta::SinAcento);
}

int Utilidades::CajaDeError(const Err& e, int botones, const QString& rutina, const QString& sufijo,
                            EstiloRespuesta estilo) {
  if (e.Number == 0) return 0;
  const QString texto = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(e.Number) +
                        QStringLiteral(") ") + e.Description;
  const QString titulo = e.Source + QStringLiteral(" - ") + rutina + sufijo;
  const int r = operador().MsgBox(texto, botones, titulo);
  // Logged after the box because the line carries the operator's answer.
  AnotaQzErr(rutina, texto, r, estilo);
  return r;
}

}  // namespace KolmVek2
