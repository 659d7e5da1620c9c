/*
 * Turns the type text a database declares for a column into a field type code with size, precision
 * and scale, and uses that code to convert stored values. Analiza parses the text and
 * DesdeDeclarado keeps its answers per thread; ClaseDialecto reduces the same answer to the class
 * and flags that the statement translator reads. Convierte takes the type code and scale and
 * brings a raw value to that type, sending date texts through FechaDesdeISO. FechaAISO goes the
 * other way, from a value to the stored date text. Values that cannot be read are mostly handed
 * back unchanged rather than reported as errors.
 */
#include "platform/db/dialecto.h"
#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace TiposDB {

namespace {
// Writes all four outputs on each path. "DECIMAL(12,2)" gives adNumeric with precision 12 and
// scale 2, while "DECIMAL(19,4)" becomes adCurrency, the same code as MONEY. A name no branch
// knows becomes adVarChar, 255 long unless a length is given.
void Analiza(const QString& declarado, int* tipo, long* tamanio, int* precision, int* escala) {
  const QString d = declarado.trimmed().toUpper();
  // The name is matched lazily and whatever follows a space after it is dropped, so "VARCHAR(30)
  // NOT NULL" yields VARCHAR and 30.
  static const QRegularExpression re(
      QStringLiteral(R"(^([A-Z_ ]+?)\s*(?:\(\s*(\d+|MAX)\s*(?:,\s*(\d+)\s*)?\))?(?:\s.*)?$)"));
  const auto m = re.match(d);
  // The name class has no digits, so DATETIME2 does not match and is compared whole; the captures
  // are then empty and n and s are 0.
  const QString base = m.hasMatch() ? m.captured(1).trimmed() : d;
  // MAX becomes 0, the same as no length at all, and so selects the long text types below.
  const long n = m.captured(2) == QLatin1String("MAX") ? 0 : m.captured(2).toLong();
  const int s = m.captured(3).toInt();
  *precision = 0;
  *escala = 0;
  using namespace TipoCampo;
  // No declared type: adVariant makes Convierte pass the value through as it came, apart from null
  // and empty ones.
  if (base.isEmpty()) {
    *tipo = adVariant;
    *tamanio = 0;
  } else if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") || base == QLatin1String("CHARACTER") ||
             base == QLatin1String("CHARACTER VARYING") || base == QLatin1String("VARYING CHARACTER")) {
    *tipo = n > 0 ? adVarChar : adLongVarChar;
    *tamanio = n > 0 ? n : 2147483647;
  } else if (base == QLatin1String("NVARCHAR") || base == QLatin1String("NCHAR")) {
    *tipo = n > 0 ? adVarWChar : adLongVarWChar;
    *tamanio = n > 0 ? n : 1073741823;
  } else if (base.contains(QLatin1String("TEXT")) || base == QLatin1String("CLOB")) {
    *tipo = adLongVarChar;
    *tamanio = 2147483647;
  } else if (base == QLatin1String("DATE")) {
    *tipo = adDBDate;
    *tamanio = 16;
  } else if (base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME") ||
             base == QLatin1String("DATETIME2") || base == QLatin1String("TIMESTAMP")) {
    *tipo = adDBTimeStamp;
    *tamanio = 16;
  } else if (base == QLatin1String("MONEY") || base == QLatin1String("SMALLMONEY")) {
    *tipo = adCurrency;
    *tamanio = 8;
    *precision = base == QLatin1String("SMALLMONEY") ? 10 : 19;
    *escala = 4;
  } else if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC")) {
    *precision = n > 0 ? int(n) : 18;
    *escala = s;
    *tipo = (*precision == 19 && s == 4) ? adCurrency : adNumeric;
    *tamanio = *tipo == adCurrency ? 8 : 19;
  } else if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN")) {
    *tipo = adBoolean;
    *tamanio = 2;
  } else if (base == QLatin1String("SMALLINT") || base == QLatin1String("TINYINT")) {
    *tipo = adSmallInt;
    *tamanio = 2;
  } else if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") || base == QLatin1String("MEDIUMINT")) {
    *tipo = adInteger;
    *tamanio = 4;
  } else if (base == QLatin1String("BIGINT")) {
    *tipo = adBigInt;
    *tamanio = 8;
  } else if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DOUBLE") ||
             base == QLatin1String("DOUBLE PRECISION")) {
    *tipo = adDouble;
    *tamanio = 8;
  } else if (base == QLatin1String("BLOB") || base == QLatin1String("IMAGE") || base == QLatin1String("VARBINARY") ||
             base == QLatin1String("BINARY")) {
    *tipo = adLongVarBinary;
    *tamanio = 2147483647;
  } else {
    *tipo = adVarChar;
    *tamanio = n > 0 ? n : 255;
  }
}

struct Declarado {
  int tipo;
  long tamanio;
  int precision, escala;
};
}  // namespace

void DesdeDeclarado(const QString& declarado, int* tipo, long* tamanio, int* precision, int* escala) {
  // Every result column of every statement asks this; a database declares a few dozen type texts.
  thread_local QHash<QString, Declarado> vistos;
  // The key is the text exactly as declared, so "int" and "INT" take two entries with equal
  // content.
  auto it = vistos.constFind(declarado);
  if (it == vistos.cend()) {
    Declarado d{};
    Analiza(declarado, &d.tipo, &d.tamanio, &d.precision, &d.escala);
    // Bounds the table. It has to be emptied before the insert, because the iterator taken from
    // the insert is read below.
    if (vistos.size() > 4096) vistos.clear();
    it = vistos.insert(declarado, d);
  }
  *tipo = it->tipo;
  *tamanio = it->tamanio;
  *precision = it->precision;
  *escala = it->escala;
}

TipoColumnaDialecto ClaseDialecto(const QString& declarado) {
  int tipo, precision, escala;
  long tamanio;
  DesdeDeclarado(declarado, &tipo, &tamanio, &precision, &escala);
  using namespace TipoCampo;
  TipoColumnaDialecto t;
  switch (tipo) {
    case adVarChar:
    case adVarWChar:
      t.clase = TipoColumnaDialecto::Texto;
      t.largo = tamanio;
      break;
    case adLongVarChar:
    case adLongVarWChar:
      t.clase = TipoColumnaDialecto::Texto;
      // 0 stands for text without a declared limit, instead of the huge size Analiza reports.
      t.largo = 0;
      break;
    case adDBDate:
      t.clase = TipoColumnaDialecto::Fecha;
      break;
    case adDBTimeStamp: {
      t.clase = TipoColumnaDialecto::FechaHora;
      const QString d = declarado.trimmed().toUpper();
      t.pequenia = d.startsWith(QLatin1String("SMALLDATETIME"));
      // DATETIME2 also begins with DATETIME and has to be excluded by name. DATETIME and
      // SMALLDATETIME set the flag; DATETIME2 and TIMESTAMP leave it unset.
      t.anioDiaMes =
          t.pequenia || (d.startsWith(QLatin1String("DATETIME")) && !d.startsWith(QLatin1String("DATETIME2")));
      break;
    }
    case adVariant:
      t.clase = TipoColumnaDialecto::Otro;
      break;
    case adCurrency:
      t.clase = TipoColumnaDialecto::Numero;
      t.importe = true;
      t.escala = 4;
      t.precision = precision;
      // DECIMAL(19,4) arrives here under the same type code, so only the declared text can tell it
      // from MONEY and SMALLMONEY.
      t.dinero = declarado.trimmed().toUpper().endsWith(QLatin1String("MONEY"));
      break;
    case adInteger:
    case adSmallInt:
    case adBigInt:
      t.clase = TipoColumnaDialecto::Numero;
      t.entero = true;
      break;
    case adNumeric:
      t.clase = TipoColumnaDialecto::Numero;
      // DECIMAL(12,2) counts as an amount, NUMERIC(10) does not. Neither sets entero, so EsEntera
      // rejects both.
      t.importe = escala > 0;
      t.escala = escala;
      t.precision = precision;
      break;
    default:
      t.clase = TipoColumnaDialecto::Numero;
      break;
  }
  return t;
}

// Checks the shape only: "2024-99-99" passes. The length test comes first to spare most texts the
// regular expression.
bool EsTextoFechaISO(const QString& s) {
  static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2}(\.\d{1,3})?)?$)"));
  return (s.size() == 10 || s.size() >= 19) && re.match(s).hasMatch();
}

namespace {
// Digits of s from a to a + n as a number, -1 when one is not a digit.
int Digitos(const QString& s, int a, int n) {
  // There is no bounds check here; the caller must know that s holds at least a + n characters.
  int v = 0;
  for (int i = a; i < a + n; ++i) {
    const char16_t c = s[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}
}  // namespace

Variant FechaDesdeISO(const QString& s) {
  // The stored forms, read without the general parser (every date of every row comes through here).
  if ((s.size() == 10 || s.size() == 19) && s[4] == u'-' && s[7] == u'-') {
    const QDate d(Digitos(s, 0, 4), Digitos(s, 5, 2), Digitos(s, 8, 2));
    if (d.isValid() && s.size() == 10) return Variant(d);
    // A valid day of 10 characters has already returned, so the text has 19 characters here and
    // these positions exist.
    if (d.isValid() && s[10] == u' ' && s[13] == u':' && s[16] == u':') {
      // A -1 from Digitos makes the time invalid, and the text goes on to the slower readings.
      const QTime t(Digitos(s, 11, 2), Digitos(s, 14, 2), Digitos(s, 17, 2));
      if (t.isValid()) return Variant(QDateTime(d, t));
    }
  }
  if (s.size() == 10) {
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) return Variant(d);
  } else {
    // Cutting at 19 characters drops fractions of a second: "2024-05-06 07:08:09.123" is read as
    // 07:08:09.
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid()) return Variant(dt);
  }
  auto otra = TextoAFecha(s);
  if (otra) return Variant(*otra);
  // Callers must expect a text back: what no reading accepts is returned as it was, not as null.
  return Variant(s);
}

// Returns an empty string when the value is no valid date. Without conHora the time of day is
// dropped.
QString FechaAISO(const Variant& v, bool conHora) {
  QDateTime dt;
  if (v.IsDate())
    dt = v.ToDateTime();
  else if (v.IsString()) {
    const QString iso = Dialecto::FechaISO(v.ToString());
    if (iso.isEmpty()) return QString();
    // A day alone gets midnight appended, so that one format reads both forms.
    dt = QDateTime::fromString(iso.size() == 10 ? iso + QStringLiteral(" 00:00:00") : iso,
                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  } else {
    dt = v.ToDateTime();
  }
  if (!dt.isValid()) return QString();
  // The embedded file's form of a day or a point in time.
  return dt.toString(conHora ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

// The result may not have the requested type: a text that does not read as a number stays a text
// in the amount, integer and double cases.
Variant Convierte(const Variant& crudo, int tipo, int escala, OrigenTexto origen) {
  using namespace TipoCampo;
  if (crudo.IsNull() || crudo.IsEmpty()) return Variant::Null();
  switch (tipo) {
    case adDBDate:
    case adDBTimeStamp:
    case adDate:
      if (crudo.IsString()) {
        if (crudo.ToString().isEmpty()) return Variant::Null();
        return FechaDesdeISO(crudo.ToString());
      }
      return crudo;
    case adCurrency:
    case adNumeric: {
      Currency c;
      if (crudo.IsString()) {
        // A database's text is read with its point first; a stored text in some other form ("1,5" typed into
        // a text column that a view shows as a number) still reads as the workstation writes numbers.
        std::optional<Currency> t;
        if (origen == OrigenTexto::Base) t = Currency::DesdeTextoConPunto(crudo.ToString());
        if (!t) t = Currency::DesdeTexto(crudo.ToString());
        if (!t) return crudo;
        c = *t;
      } else if (crudo.VarType() == vbDouble) {
        const double d = crudo.ToDouble();
        // Currency counts ten-thousandths in 64 bits: 9.2e14 times 10000 is 9.2e18, just under the
        // limit of about 9.22e18. Larger values, and scales beyond four decimals, stay doubles.
        if (escala > 4 || std::fabs(d) >= 9.2e14) return crudo;
        // A stored amount is within a rounding error of whole ten-thousandths: take them directly (below
        // 1e8 the product's error is far under the 0.001 allowed, so the result is the one the decimal
        // reading gives); anything else goes through the decimal reading.
        const double r = d * 10000.0;
        const double n = std::nearbyint(r);
        // 12.34 gives r next to 123400 and is taken directly. 1.00005 gives about 10000.5, half a
        // unit from a whole number, and goes through DesdeDouble.
        if (std::fabs(d) < 1e8 && std::fabs(r - n) < 1e-3)
          c = Currency::DesdeCrudo(int64_t(n));
        else
          c = Currency::DesdeDouble(d);
      } else {
        c = crudo.ToCurrency();
      }
      if (tipo == adNumeric && escala == 0) {
        // Integer division cuts toward zero, so 7.9 becomes 7 and -7.9 becomes -7.
        const long long e = c.Crudo() / Currency::Escala;
        return Variant(e);
      }
      // With scale 2, 12.348 becomes 12.35; at scale 4 there is nothing left to round.
      return Variant(escala < 4 ? c.Redondea(escala) : c);
    }
    case adBoolean:
      if (crudo.IsString()) {
        const QString s = crudo.ToString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
        // Other texts count as numbers: "1" is true, "0" is false, and a text that is no number
        // reads as 0 and so is false.
        return Variant(s.toDouble() != 0);
      }
      return Variant(crudo.ToDouble() != 0);
    case adSmallInt:
      // Leaves before the casts below, which would cut off decimals.
      if (crudo.VarType() == vbDouble || crudo.IsString()) return crudo;
      {
        const double d = crudo.ToDouble();
        // The range test keeps the cast from overflowing; 40000 is returned as a long long
        // instead.
        if (d >= -32768 && d <= 32767) return Variant(int16_t(d));
        return Variant((long long)d);
      }
    case adInteger:
    case adBigInt:
      if (crudo.IsString()) {
        bool ok = false;
        const long long n = crudo.ToString().toLongLong(&ok);
        // "12.5" or "abc" fails to parse as a whole number and keeps its text.
        return ok ? Variant(n) : crudo;
      }
      if (crudo.VarType() == vbDouble) return crudo;
      return crudo;
    case adDouble:
      if (crudo.IsString()) {
        bool ok = false;
        const double d = crudo.ToString().toDouble(&ok);
        return ok ? Variant(d) : crudo;
      }
      return Variant(crudo.ToDouble());
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
    case adChar:
    case adWChar:
      if (crudo.IsString()) return crudo;
      // Bytes found in a text column are decoded as UTF-8.
      if (crudo.IsBytes()) return Variant(QString::fromUtf8(crudo.ToBytes()));
      return Variant(crudo.ToString());
    default:
      return crudo;
  }
}

}  // namespace TiposDB
