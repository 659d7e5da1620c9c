// Format() with the patterns the program's screens, tickets and files use.
#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <charconv>
#include <cmath>

namespace {

// Sunday comes first because the lookup is dayOfWeek() % 7, and Qt numbers Sunday as 7. Months are
// looked up with month() - 1.
const char* const kDias[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
const char* const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// The tables hold UTF-8 bytes, so accented names must be decoded before left(3) counts characters.
QString Nombre(const char* n) { return QString::fromUtf8(n); }

// Splits a pattern into its ";" sections, leaving quoted text and escapes alone.
QStringList Secciones(const QString& p) {
  // Quotes and backslashes stay in the sections because the later readers interpret them again.
  // The result has at least one element, even for an empty pattern, so callers may index section
  // 0.
  QStringList r;
  QString actual;
  bool comillas = false;
  for (int i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    if (c == u'"') comillas = !comillas;
    if (c == u'\\' && i + 1 < p.size()) {
      actual += c;
      actual += p[++i];
      continue;
    }
    if (c == u';' && !comillas) {
      r << actual;
      actual.clear();
      continue;
    }
    actual += c;
  }
  r << actual;
  return r;
}

// The decimal digits of a non-negative value given as a plain text ("1234.5678"), rounded half away from
// zero to `decimales`; returns whole part and decimals as digit strings.
void RedondeaTexto(const QString& texto, int decimales, QString& entero, QString& fraccion) {
  const int punto = texto.indexOf(u'.');
  entero = punto < 0 ? texto : texto.left(punto);
  fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
  if (fraccion.size() > decimales) {
    // Only the first dropped digit decides. For "9.995" to two decimals it is 5: the digits "999"
    // turn into "000", the carry runs off the left and a 1 is prepended, giving "1000", split into
    // "10" and "00".
    const bool sube = fraccion[decimales].digitValue() >= 5;
    fraccion.truncate(decimales);
    if (sube) {
      QString todo = entero + fraccion;
      int k = todo.size() - 1;
      while (k >= 0 && todo[k] == u'9') todo[k--] = u'0';
      if (k < 0)
        todo.prepend(u'1');
      else
        todo[k] = QChar(todo[k].unicode() + 1);
      // Split counted from the right, because a carry may have made the whole part one digit
      // longer.
      entero = todo.left(todo.size() - decimales);
      fraccion = todo.right(decimales);
    }
  }
  while (fraccion.size() < decimales) fraccion += u'0';
  while (entero.size() > 1 && entero.startsWith(u'0')) entero.remove(0, 1);
  // A zero whole part becomes empty, so "#" positions write nothing for it; FormatoNumero pads it
  // back to the number of "0" positions.
  if (entero == u"0") entero.clear();
}

// A value's magnitude as a plain decimal text and its sign; false when it is not a number.
bool ComoDecimal(const Variant& v, QString& texto, bool& negativo) {
  // Currency goes straight to its own text, without passing through a double.
  if (v.VarType() == vbCurrency) {
    const Currency c = v.ToCurrency();
    negativo = c.Crudo() < 0;
    texto = (negativo ? -c : c).ToString();
    return true;
  }
  double d = 0;
  if (v.IsString()) {
    if (!IsNumeric(v)) return false;
    // A numeric text keeps its digits exactly (no double in between) when it fits a currency.
    if (auto c = Currency::DesdeTexto(*v.SiTexto())) {
      const auto dec = v.SiTexto()->trimmed();
      negativo = c->Crudo() < 0;
      texto = (negativo ? -*c : *c).ToString();
      (void)dec;
      return true;
    }
    // Numeric texts that do not convert to a currency fall back to a double.
    d = v.ToDouble();
  } else if (v.IsNumber() || v.IsDate() || v.IsEmpty()) {
    d = v.ToDouble();
  } else {
    return false;
  }
  // Infinity and NaN have no digits to lay out, so they count as not a number.
  if (!std::isfinite(d)) return false;
  negativo = d < 0;
  char buf[512];
  // Fixed notation avoids exponents, which the digit code cannot read, and the point is "." in any
  // locale. These are the shortest digits that restore the double, so 1.005 gives "1.005" and
  // rounds to 1.01 at two decimals. The longest such text is well under 512 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::fixed);
  texto = QString::fromLatin1(buf, int(r.ptr - buf));
  return true;
}

// Looks for a "0" or "#" outside quotes and escapes; a digit inside literal text does not make a
// section numeric.
bool EsNumerico(const QString& seccion) {
  bool comillas = false;
  for (int i = 0; i < seccion.size(); ++i) {
    const QChar c = seccion[i];
    if (c == u'"') {
      comillas = !comillas;
      continue;
    }
    if (comillas) continue;
    if (c == u'\\') {
      ++i;
      continue;
    }
    if (c == u'0' || c == u'#') return true;
  }
  return false;
}

// Any unquoted, unescaped date or time letter is enough, so literal words in a date pattern must
// be quoted. Format tests for digit positions first.
bool EsDeFecha(const QString& p) {
  bool comillas = false;
  for (int i = 0; i < p.size(); ++i) {
    const QChar c = p[i].toLower();
    if (p[i] == u'"') {
      comillas = !comillas;
      continue;
    }
    if (comillas) continue;
    if (p[i] == u'\\') {
      ++i;
      continue;
    }
    if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's') return true;
  }
  return false;
}

// Takes the magnitude as text and lays it out by one section. Literals before the first digit
// position form the prefix and later ones the suffix. ponerSigno is false when the section was
// chosen for negatives or zero, as such a section brings its own sign.
QString FormatoNumero(const QString& texto, bool negativo, const QString& seccion, bool ponerSigno) {
  const Separadores reg = SeparadoresRegionales();
  // Read the section: literal prefix, digit area, literal suffix.
  QString prefijo, sufijo;
  int minEnteros = 0, decimales = 0, minDecimales = 0;
  bool hayPunto = false, agrupa = false, porcentaje = false, enDigitos = false, despues = false;
  for (int i = 0; i < seccion.size(); ++i) {
    const QChar c = seccion[i];
    QString literal;
    if (c == u'"') {
      const int fin = seccion.indexOf(u'"', i + 1);
      literal = seccion.mid(i + 1, (fin < 0 ? seccion.size() : fin) - i - 1);
      // Leaves i on the closing quote, which the loop's increment then skips; an unclosed quote
      // runs to the end of the section.
      i = fin < 0 ? seccion.size() : fin;
    } else if (c == u'\\' && i + 1 < seccion.size()) {
      literal = seccion[++i];
    } else if (c == u'0' || c == u'#') {
      enDigitos = true;
      if (despues) { /* digits after a literal inside the area: treated as part of the area */
      }
      if (hayPunto) {
        ++decimales;
        // The last "0" after the point sets the minimum: "0.0#" allows two decimals and requires
        // one, while "0.#0" requires both.
        if (c == u'0') minDecimales = decimales;
      } else if (c == u'0') {
        ++minEnteros;
      } else if (minEnteros > 0) {
        // "0#" keeps counting positions; a "#" after a "0" still asks for a digit
        ++minEnteros;
      }
      continue;
    } else if (c == u'.' && !hayPunto) {
      hayPunto = true;
      enDigitos = true;
      continue;
    } else if (c == u',' && !hayPunto) {
      // A comma asks for grouping once the digit area has begun or when a digit position follows
      // it; otherwise it is literal text.
      if (enDigitos || (i + 1 < seccion.size() && (seccion[i + 1] == u'#' || seccion[i + 1] == u'0')))
        agrupa = true;
      else
        literal = c;
      if (!literal.isEmpty()) {
      } else
        continue;
    } else {
      if (c == u'%') porcentaje = true;
      literal = c;
    }
    if (enDigitos) {
      sufijo += literal;
      despues = true;
    } else
      prefijo += literal;
  }
  QString t = texto;
  if (porcentaje) {
    // times 100 on the decimal text: move the point two places.
    int punto = t.indexOf(u'.');
    if (punto < 0) {
      t += QStringLiteral(".00");
      punto = t.size() - 3;
    }
    // The two extra zeros guarantee enough digits to move: "0.125" becomes "012.500", and
    // RedondeaTexto then drops the leading zero.
    QString fr = t.mid(punto + 1) + QStringLiteral("00");
    t = t.left(punto) + fr.left(2) + u'.' + fr.mid(2);
  }
  QString entero, fraccion;
  RedondeaTexto(t, decimales, entero, fraccion);
  while (fraccion.size() > minDecimales && fraccion.endsWith(u'0')) fraccion.chop(1);
  while (entero.size() < minEnteros) entero.prepend(u'0');
  if (agrupa && reg.Miles != QChar()) {
    // Inserting from right to left keeps the remaining positions valid: "1234567" is cut at 4 and
    // then at 1. Padding zeros are already in place, so they are grouped too.
    for (int k = entero.size() - 3; k > 0; k -= 3) entero.insert(k, reg.Miles);
  }
  QString numero = entero;
  // The decimal separator is written whenever the pattern has a point, even if no decimals remain:
  // 3 with "0.##" ends in the separator.
  if (hayPunto) numero += reg.Decimal + fraccion;
  // Judged after rounding, so -0.004 with "0.00" gets no minus sign.
  const bool esCero = !std::any_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
  QString r = prefijo + numero + sufijo;
  // The sign goes before the prefix: -5 with "$ 0.00" starts "-$ 5".
  if (negativo && ponerSigno && !esCero) r.prepend(u'-');
  return r;
}

QString FormatoFecha(const QDateTime& dt, const QString& p) {
  // A serial beyond the calendar (a number formatted with a date pattern) has no date to write.
  if (!dt.isValid()) Err::Raise(ErrDesbordamiento);
  QString r;
  const QDate d = dt.date();
  const QTime t = dt.time();
  bool ultimoHora = false;
  // Searched in the whole pattern beforehand, because the hour is normally written before the
  // marker is reached.
  const bool doce = p.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
  // Hours 0 and 12 both show as 12, and 13 as 1.
  const int horas = doce ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
  auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  for (int i = 0; i < p.size();) {
    const QChar c = p[i];
    const QChar lc = c.toLower();
    int n = 1;
    while (i + n < p.size() && p[i + n].toLower() == lc) ++n;
    if (c == u'"') {
      const int fin = p.indexOf(u'"', i + 1);
      r += p.mid(i + 1, (fin < 0 ? p.size() : fin) - i - 1);
      i = fin < 0 ? p.size() : fin + 1;
      continue;
    }
    if (c == u'\\' && i + 1 < p.size()) {
      r += p[i + 1];
      i += 2;
      continue;
    }
    // Must precede the letter tests, or the M would be read as a month.
    if (p.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      const bool am = t.hour() < 12;
      const QString x = am ? QStringLiteral("AM") : QStringLiteral("PM");
      r += p[i].isLower() ? x.toLower() : x;
      i += 5;
      continue;
    }
    if (lc == u'd') {
      if (n == 1)
        r += QString::number(d.day());
      else if (n == 2)
        r += dos(d.day());
      else if (n == 3)
        r += Nombre(kDias[d.dayOfWeek() % 7]).left(3);
      else
        r += Nombre(kDias[d.dayOfWeek() % 7]);
      ultimoHora = false;
    } else if (lc == u'y') {
      if (n <= 2)
        r += dos(d.year() % 100);
      else
        r += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    } else if (lc == u'h') {
      r += n >= 2 ? dos(horas) : QString::number(horas);
      ultimoHora = true;
    } else if (lc == u'n') {
      r += n >= 2 ? dos(t.minute()) : QString::number(t.minute());
      ultimoHora = false;
    } else if (lc == u's') {
      r += n >= 2 ? dos(t.second()) : QString::number(t.second());
    } else if (lc == u'm') {
      // Minutes right after an hour, or right before seconds.
      int j = i + n;
      while (j < p.size() && !p[j].isLetter()) ++j;
      // In "dd/mm/yyyy hh:mm:ss" the first "mm" follows a day and the next letter is y, so it is
      // the month; the second follows the hour and is minutes. In "mm:ss" the coming s decides.
      // Three or more m's are always a month name.
      const bool antesDeSegundos = j < p.size() && p[j].toLower() == u's';
      if (n <= 2 && (ultimoHora || antesDeSegundos)) {
        r += n == 2 ? dos(t.minute()) : QString::number(t.minute());
      } else if (n == 1)
        r += QString::number(d.month());
      else if (n == 2)
        r += dos(d.month());
      else if (n == 3)
        r += Nombre(kMeses[d.month() - 1]).left(3);
      else
        r += Nombre(kMeses[d.month() - 1]);
      ultimoHora = false;
    } else {
      // Separators are copied without touching ultimoHora, so the colon in "hh:mm" does not break
      // the link to the hour.
      r += p.mid(i, n);
    }
    i += n;
  }
  return r;
}

QString FormatoTexto(const QString& s, const QString& p) {
  QString t = s;
  int arrobas = 0;
  bool izquierda = false;
  for (QChar c : p) {
    if (c == u'>')
      t = t.toUpper();
    else if (c == u'<')
      t = t.toLower();
    else if (c == u'!')
      izquierda = true;
    else if (c == u'@' || c == u'&')
      ++arrobas;
  }
  // Pads but never cuts: "ab" with "@@@@@" gets three spaces in front, or behind if the pattern
  // has "!". A pattern with just "&" adds no padding.
  if (arrobas > t.size() && p.contains(u'@')) {
    const QString relleno(arrobas - t.size(), u' ');
    t = izquierda ? t + relleno : relleno + t;
  }
  return t;
}

// Resolves named formats regardless of case and outer spaces. Most call Format again with an
// explicit pattern, which is not itself a name, so the recursion stops there. hecho tells the
// caller whether the name was known, since an empty result alone could not.
QString Nombrado(const Variant& v, const QString& p, bool& hecho) {
  hecho = true;
  const QString n = p.trimmed().toLower();
  if (n == u"general number") {
    QString s = v.ToString();
    return s.replace(u'.', SeparadoresRegionales().Decimal);
  }
  if (n == u"fixed") return Format(v, QStringLiteral("0.00"));
  if (n == u"standard") return Format(v, QStringLiteral("#,##0.00"));
  if (n == u"percent") return Format(v, QStringLiteral("0.00%"));
  if (n == u"currency") return Format(v, QStringLiteral("$ #,##0.00;-$ #,##0.00"));
  if (n == u"yes/no") return v.ToBool() ? QStringLiteral("Sí") : QStringLiteral("No");
  if (n == u"true/false") return v.ToBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
  if (n == u"on/off") return v.ToBool() ? QStringLiteral("Activado") : QStringLiteral("Desactivado");
  if (n == u"short date") return Format(v, QStringLiteral("dd/mm/yyyy"));
  if (n == u"medium date") return Format(v, QStringLiteral("dd-mmm-yy"));
  // The quotes keep the d of "de" from being read as a day.
  if (n == u"long date") return Format(v, QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"));
  if (n == u"short time") return Format(v, QStringLiteral("hh:nn"));
  if (n == u"medium time") return Format(v, QStringLiteral("hh:nn AM/PM"));
  if (n == u"long time") return Format(v, QStringLiteral("hh:nn:ss"));
  if (n == u"general date") return v.IsDate() ? v.ToString() : CDate(v).ToString();
  hecho = false;
  return QString();
}

}  // namespace

QString Format(const Variant& v, const QString& patron) {
  // Null and Empty give an empty text whatever the pattern, so the code below needs no case for
  // them.
  if (v.IsNull() || v.IsEmpty()) return QString();
  if (patron.isEmpty()) {
    if (v.IsNumber() && v.VarType() != vbBoolean) {
      bool h = false;
      return Nombrado(v, QStringLiteral("General Number"), h);
    }
    return v.ToString();
  }
  bool hecho = false;
  // Names go first because their letters would otherwise pass for a pattern: "Standard" contains d
  // and s.
  QString r = Nombrado(v, patron, hecho);
  if (hecho) return r;

  const QStringList secciones = Secciones(patron);
  // The first section alone decides the kind of pattern; the others are considered only for
  // numbers.
  const bool numerico = EsNumerico(secciones[0]);
  if (numerico && !(v.IsDate())) {
    QString texto;
    bool negativo = false;
    if (ComoDecimal(v, texto, negativo)) {
      // Tested on the unrounded value, so 0.004 does not use the zero section even if it will show
      // as 0.00.
      const bool esCero = !std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
      if (esCero && secciones.size() >= 3 && !secciones[2].isEmpty())
        return FormatoNumero(texto, false, secciones[2], false);
      // With "0.00;(0.00)", -5 takes the second section and its parentheses replace the minus. A
      // missing or empty second section falls through to the first, which adds the sign.
      if (negativo && secciones.size() >= 2 && !secciones[1].isEmpty())
        return FormatoNumero(texto, true, secciones[1], false);
      return FormatoNumero(texto, negativo, secciones[0], true);
    }
    // A text that is not a number is written as it is.
    return v.ToString();
  }
  // An "@" marks a text pattern, even if it also contains date letters.
  if (EsDeFecha(secciones[0]) && !patron.contains(u'@')) {
    if (v.IsDate() || v.IsNumber()) return FormatoFecha(v.ToDateTime(), secciones[0]);
    if (v.IsString()) {
      // A text that reads as a date is formatted as one; other text is returned unchanged.
      if (auto f = TextoAFecha(*v.SiTexto())) return FormatoFecha(*f, secciones[0]);
      return v.ToString();
    }
  }
  return FormatoTexto(v.ToString(), secciones[0]);
}
