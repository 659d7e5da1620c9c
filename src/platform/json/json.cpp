/*
 * Reads JSON text by recursive descent and builds a tree of ValorJson. One Lector serves one
 * parse: its position moves through the text while Objeto and Arreglo call Valor for their
 * contents, and Valor picks a reader by the first character, which may be Objeto or Arreglo again.
 * A bad number travels up as a description in falla and ends the container around it; other
 * problems are noted where they are found. The byte entry point checks the encoding and then hands
 * over to the text one.
 */
#include "json.h"

#include "cstringbuilder.h"
#include "platform/err/err.h"

namespace {

// Shared by all parses. Each entry point empties it first, and ErroresJson returns a reference, so
// a caller that wants to keep the messages must copy them before the next parse.
QString errores;

constexpr qsizetype LargoCita = 200;  // characters of the text quoted in one message
constexpr int MaximoMensajes = 1000;  // messages kept; the rest are counted in one last line

const QString DescripcionClaveRepetida = QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");

class Lector {
public:
  explicit Lector(const QString& t) : t_(t), n_(t.size()) {}

  // Only an object or a list can be the top value, and text after its end is not read.
  ValorJson Principal() {
    SaltaBlancos();
    if (Fin()) return Invalido();
    if (t_[p_] == u'{') return Objeto();
    if (t_[p_] == u'[') return Arreglo();
    return Invalido();
  }

private:
  ValorJson Invalido() {
    errores = QStringLiteral("Invalid JSON\r\n");
    return ValorJson();
  }

  bool Fin() const { return p_ >= n_; }
  QString Posicion() const { return QString::number(p_ + 1); }
  QString Resto() const { return Cita(t_.mid(p_)); }
  static QString Cita(const QString& s) { return s.size() > LargoCita ? s.left(LargoCita) + QStringLiteral("...") : s; }

  void Mensaje(const QString& m) {
    ++mensajes_;
    // Messages 1 to 999 are written, the 1000th is replaced by the closing notice, and later ones
    // only raise the counter.
    if (mensajes_ < MaximoMensajes)
      errores += m + QStringLiteral("\r\n");
    else if (mensajes_ == MaximoMensajes)
      errores += QStringLiteral("Demasiados errores en el texto JSON; no se anotan los siguientes.\r\n");
  }

  // Blanks, parentheses and comments; the position is left on the first character that ends the run.
  void SaltaBlancos() {
    bool s = false, c = false, l = false;
    for (; p_ < n_; ++p_) {
      const QChar ch = t_[p_];
      if (ch == u'\r' || ch == u'\n') {
        if (!l) s = c = false;
      } else if (ch == u'\t' || ch == u' ' || ch == u'(' || ch == u')') {
      } else if (ch == u'/') {
        if (!l) {
          if (s) {
            s = false;
            c = true;
          } else {
            s = true;
            c = false;
          }
        } else if (s) {
          s = c = l = false;
        }
      } else if (ch == u'*') {
        if (s) {
          s = false;
          c = l = true;
        } else {
          s = true;
        }
      } else if (!c) {
        return;
      }
    }
  }

  // Entering a nested object or list; false (and the whole reading stops) beyond the nesting limit.
  bool Entra(const QString& que) {
    if (profundidad_ >= Json::ProfundidadMaxima) {
      Mensaje(QStringLiteral("Invalid %1 at position %2 : más de %3 niveles anidados")
                  .arg(que, Posicion())
                  .arg(Json::ProfundidadMaxima));
      // The loops of Objeto and Arreglo test this flag, so each open level returns what it holds
      // and the recursion unwinds.
      alto_ = true;
      return false;
    }
    ++profundidad_;
    return true;
  }

  ValorJson Objeto() {
    ValorJson d = ValorJson::NuevoDiccionario();
    SaltaBlancos();
    if (Fin() || t_[p_] != u'{') {
      Mensaje(QStringLiteral("Invalid Object at position ") + Posicion() + QStringLiteral(" : ") + Resto());
      return d;
    }
    // Entra raises the depth only when it answers true, so this early return must not lower it;
    // the exit at the end of the method does.
    if (!Entra(QStringLiteral("Object"))) return d;
    ++p_;
    while (!alto_) {
      SaltaBlancos();
      if (Fin()) {
        Mensaje(QStringLiteral("Missing '}': ") + t_.right(20));
        break;
      }
      if (t_[p_] == u'}') {
        ++p_;
        break;
      }
      if (t_[p_] == u',') {
        ++p_;
        SaltaBlancos();
      }
      // The key must be read first: Clave also consumes the colon, which leaves the position where
      // the value starts.
      const QString clave = Clave();
      QString falla;
      const ValorJson v = Valor(falla);
      // Agrega refuses a key that is already there, so the first value stands and the repeated key
      // ends this object with a message.
      if (falla.isEmpty() && !d.Agrega(clave, v)) falla = DescripcionClaveRepetida;
      if (!falla.isEmpty()) {
        Mensaje(falla + QStringLiteral(": ") + Cita(clave));
        break;
      }
    }
    --profundidad_;
    return d;
  }

  ValorJson Arreglo() {
    ValorJson l = ValorJson::NuevaLista();
    SaltaBlancos();
    if (Fin() || t_[p_] != u'[') {
      Mensaje(QStringLiteral("Invalid Array at position ") + Posicion() + QStringLiteral(" : ") + t_.mid(p_, 20));
      return l;
    }
    if (!Entra(QStringLiteral("Array"))) return l;
    ++p_;
    while (!alto_) {
      SaltaBlancos();
      if (Fin()) {
        Mensaje(QStringLiteral("Missing ']': ") + t_.right(20));
        break;
      }
      if (t_[p_] == u']') {
        ++p_;
        break;
      }
      if (t_[p_] == u',') {
        ++p_;
        SaltaBlancos();
      }
      const qsizetype antes = p_;
      QString falla;
      const ValorJson v = Valor(falla);
      if (!falla.isEmpty()) {
        Mensaje(falla + QStringLiteral(": ") + t_.mid(p_, 20));
        break;
      }
      // The value is added before the test for progress, so "[tru]" gives a list with one False
      // element. Objeto needs no such test, because each round of its loop consumes at least one
      // character.
      l.AgregaAlFinal(v);
      // A word that is neither true, false nor null consumes nothing: reading it again would never end.
      if (p_ == antes && !Fin()) break;
    }
    --profundidad_;
    return l;
  }

  // Only Numero fills falla. The other readers note their own problem and still return a value, so
  // the container goes on. Whatever no first character claims falls to Numero and fails there as a
  // type mismatch.
  ValorJson Valor(QString& falla) {
    SaltaBlancos();
    if (Fin()) return ValorJson();  // a number running to the end of the text
    const QChar c = t_[p_];
    if (c == u'{') return Objeto();
    if (c == u'[') return Arreglo();
    if (c == u'"' || c == u'\'') return Texto();
    if (c == u't' || c == u'f') return Booleano();
    if (c == u'n') return Nulo();
    return Numero(falla);
  }

  static int Hex(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - '0';
    if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
    return -1;
  }

  ValorJson Texto() {
    const QChar comilla = t_[p_++];
    CStringBuilder sb;
    // Plain characters are copied in runs and not one by one: for a\nb, copia adds "a" at the
    // backslash, the line feed is added alone, and "b" follows at the closing quote.
    qsizetype tramo = p_;  // start of the run of plain characters not yet copied
    auto copia = [&] {
      if (p_ > tramo) sb.Append(t_.mid(tramo, p_ - tramo));
    };
    while (p_ < n_) {
      const QChar c = t_[p_];
      if (c == comilla) {
        copia();
        ++p_;
        return ValorJson(sb.toString());
      }
      if (c != u'\\') {
        ++p_;
        continue;
      }
      copia();
      ++p_;
      // Set before the end test, so that a text stopping right after a backslash does not have its
      // last run copied twice.
      tramo = p_;
      if (p_ >= n_) break;
      const QChar e = t_[p_];
      char16_t r = e.unicode();
      switch (e.unicode()) {
        case u'b':
          r = 8;
          break;
        case u'f':
          r = 12;
          break;
        case u'n':
          r = 10;
          break;
        case u'r':
          r = 13;
          break;
        case u't':
          r = 9;
          break;
        case u'u': {
          int valor = 0;
          for (qsizetype k = p_ + 1; k < p_ + 5 && k < n_ && Hex(t_[k]) >= 0; ++k) valor = valor * 16 + Hex(t_[k]);
          r = char16_t(valor);
          p_ = std::min(n_, p_ + 4);  // past the four characters, whatever they are
          break;
        }
        default:
          break;  // the character itself: quotes, backslash, slash and any other
      }
      sb.Append(QString(QChar(r)));
      ++p_;
      tramo = p_;
    }
    // Left open at the end of the text: what was read stands.
    p_ = std::min(p_, n_);
    copia();
    return ValorJson(sb.toString());
  }

  ValorJson Numero(QString& falla) {
    SaltaBlancos();
    const qsizetype inicio = p_;
    while (p_ < n_ && QStringView(u"+-0123456789.eE").contains(t_[p_])) ++p_;
    // A run that touches the end of the text gives the empty value without a message; a list
    // around it then finds the end and reports the missing bracket.
    if (Fin()) return ValorJson();
    DecimalJson::Falla f;
    if (auto d = DecimalJson::DesdeTexto(t_.mid(inicio, p_ - inicio), &f)) return ValorJson(*d);
    // The error's description is handed to the container and not raised, which keeps the reader
    // free of exceptions here.
    falla = Err::DescripcionDe(f == DecimalJson::Falla::FueraDeRango ? ErrDesbordamiento : ErrTiposNoCoinciden);
    return ValorJson();
  }

  ValorJson Booleano() {
    SaltaBlancos();
    // On a mismatch the position stays where it was, which is what Arreglo looks for to stop its
    // loop.
    if (QStringView(t_).mid(p_, 4) == u"true") {
      p_ += 4;
      return ValorJson(true);
    }
    if (QStringView(t_).mid(p_, 5) == u"false") {
      p_ += 5;
      return ValorJson(false);
    }
    Mensaje(QStringLiteral("Invalid Boolean at position ") + Posicion() + QStringLiteral(" : ") + Resto());
    return ValorJson(false);
  }

  ValorJson Nulo() {
    SaltaBlancos();
    if (QStringView(t_).mid(p_, 4) == u"null") {
      p_ += 4;
      return ValorJson::Nulo();
    }
    Mensaje(QStringLiteral("Invalid null value at position ") + Posicion() + QStringLiteral(" : ") + Resto());
    // A misspelt null gives the empty value, so EsNulo is false for it.
    return ValorJson();
  }

  // Keys have no escapes; blanks are dropped wherever they stand; a quote inside the other kind of quotes is
  // part of the key.
  QString Clave() {
    SaltaBlancos();
    QString k;
    bool dobles = false, simples = false;
    while (p_ < n_) {
      const QChar c = t_[p_];
      if ((c == u'"' && !simples) || (c == u'\'' && !dobles)) {
        bool& bandera = c == u'"' ? dobles : simples;
        bandera = !bandera;
        ++p_;
        if (!bandera) {
          // Blanks and comments may stand between the closing quote and the colon; the next round
          // of the loop consumes the colon and returns.
          SaltaBlancos();
          if (Fin() || t_[p_] != u':') {
            Mensaje(QStringLiteral("Invalid Key at position ") + Posicion() + QStringLiteral(" : ") + Cita(k));
            return k;
          }
        }
        continue;
      }
      ++p_;
      // A colon ends the key only outside quotes, so a quoted "a:b" is one key.
      if (c == u':' && !dobles && !simples) return k;
      if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') continue;
      k += c;
    }
    return k;
  }

  // Held by reference, so the text must outlive the reader.
  const QString& t_;
  const qsizetype n_;
  qsizetype p_ = 0;
  int profundidad_ = 0;
  int mensajes_ = 0;
  bool alto_ = false;
};

// The offset of the first byte that does not belong to well-formed UTF-8, or -1.
qsizetype PrimerByteInvalido(const QByteArray& b) {
  const auto* s = reinterpret_cast<const unsigned char*>(b.constData());
  const qsizetype n = b.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int largo;
    // minimo is the smallest code point that needs this many bytes, and cp starts with the payload
    // bits of the first byte.
    unsigned minimo, cp;
    if ((c & 0xE0) == 0xC0)
      largo = 2, minimo = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
      largo = 3, minimo = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
      largo = 4, minimo = 0x10000, cp = c & 0x07;
    else
      return i;
    // Tested before the following bytes are read, so a sequence cut off by the end counts as bad
    // and nothing beyond the array is touched.
    if (i + largo > n) return i;
    for (int k = 1; k < largo; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // C0 80 would give 0, below the 0x80 that two bytes need, and ED A0 80 gives 0xD800, a
    // surrogate half; both are refused.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += largo;
  }
  return -1;
}

ValorJson Demasiado(qsizetype largo) {
  errores = QStringLiteral("Invalid JSON: el texto tiene %1 caracteres y el máximo es %2\r\n")
                .arg(largo)
                .arg(Json::MaximoCaracteres);
  return ValorJson();
}

}  // namespace

namespace Json {

ValorJson InterpretaJson(const QString& texto) {
  errores.clear();
  if (texto.size() > MaximoCaracteres) return Demasiado(texto.size());
  return Lector(texto).Principal();
}

ValorJson InterpretaJsonUtf8(const QByteArray& bytes) {
  errores.clear();
  // UTF-8 never has fewer bytes than the UTF-16 units it decodes to, so what passes here also
  // passes the length test in InterpretaJson.
  if (bytes.size() > MaximoCaracteres) return Demasiado(bytes.size());
  const QByteArray cuerpo = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  // Must come before the conversion, since fromUtf8 puts replacement characters for bad bytes and
  // reports nothing.
  const qsizetype malo = PrimerByteInvalido(cuerpo);
  if (malo >= 0) {
    // The byte is counted from 1, starting after a skipped byte-order mark.
    errores = QStringLiteral("Invalid JSON: el texto no es UTF-8 válido (byte %1)\r\n").arg(malo + 1);
    return ValorJson();
  }
  return InterpretaJson(QString::fromUtf8(cuerpo));
}

const QString& ErroresJson() { return errores; }

}  // namespace Json
