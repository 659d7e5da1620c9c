#include "platform/db/intercalacion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>
#include <unicode/ucol.h>

namespace Intercalacion {

namespace {

// One collation: ICU's collator (root order; secondary strength for case-blind, primary for case- and
// accent-blind) and, for each ASCII character, its place among the others (equal for a letter and its
// capital); 0 for a character ICU ignores, which the table cannot answer for.
struct Orden {
  UCollator* icu = nullptr;
  std::array<uint8_t, 128> rango{};
};

struct Ordenes {
  Orden conAcentos, sinAcentos;
  QString motivo;  // empty when both opened
};

bool Abre(Orden& o, UColAttributeValue fuerza, QString* motivo) {
  UErrorCode st = U_ZERO_ERROR;
  o.icu = ucol_open("", &st);
  if (U_SUCCESS(st)) ucol_setStrength(o.icu, fuerza);
  // Texts in decomposed form ("e" and a combining accent) order as their composed form.
  if (U_SUCCESS(st)) ucol_setAttribute(o.icu, UCOL_NORMALIZATION_MODE, UCOL_ON, &st);
  if (U_FAILURE(st)) {
    *motivo =
        QStringLiteral("No se pudo abrir el orden de textos de ICU: %1").arg(QString::fromLatin1(u_errorName(st)));
    if (o.icu) ucol_close(o.icu);
    o.icu = nullptr;
    return false;
  }
  // The ASCII table, read from the collator itself: the characters in its order, those it holds equal
  // sharing a place.
  const UChar vacio[1] = {0};
  std::array<UChar, 128> letras{};
  std::vector<int> orden;
  for (int c = 0; c < 128; ++c) {
    letras[size_t(c)] = UChar(c);
    if (ucol_strcoll(o.icu, &letras[size_t(c)], 1, vacio, 0) != UCOL_EQUAL) orden.push_back(c);
  }
  std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
    return ucol_strcoll(o.icu, &letras[size_t(a)], 1, &letras[size_t(b)], 1) == UCOL_LESS;
  });
  uint8_t lugar = 0;
  for (size_t k = 0; k < orden.size(); ++k) {
    if (k == 0 || ucol_strcoll(o.icu, &letras[size_t(orden[k - 1])], 1, &letras[size_t(orden[k])], 1) != UCOL_EQUAL)
      ++lugar;
    o.rango[size_t(orden[k])] = lugar;
  }
  return true;
}

// Opened once, for every connection and thread: after this only ICU's const comparisons use them.
const Ordenes& Todas() {
  static const Ordenes o = [] {
    Ordenes r;
    if (Abre(r.conAcentos, UCOL_SECONDARY, &r.motivo)) Abre(r.sinAcentos, UCOL_PRIMARY, &r.motivo);
    return r;
  }();
  return o;
}

const Orden& De(bool sinAcentos) { return sinAcentos ? Todas().sinAcentos : Todas().conAcentos; }

int SinBlancosFinales(const unsigned char* p, int n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  return n;
}

int PorICU(const Orden& o, const unsigned char* a, int na, const unsigned char* b, int nb) {
  if (!o.icu) {  // no collator (reported when the connection opened): the texts' bytes
    const int r = std::memcmp(a, b, size_t(std::min(na, nb)));
    return r ? r : na - nb;
  }
  UErrorCode st = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(o.icu, reinterpret_cast<const char*>(a), na, reinterpret_cast<const char*>(b), nb, &st);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace

bool Disponible(QString* motivo) {
  const Ordenes& o = Todas();
  if (motivo) *motivo = o.motivo;
  return o.motivo.isEmpty();
}

int Compara(const void* va, int na, const void* vb, int nb, bool sinAcentos) {
  const auto* a = static_cast<const unsigned char*>(va);
  const auto* b = static_cast<const unsigned char*>(vb);
  na = SinBlancosFinales(a, na);
  nb = SinBlancosFinales(b, nb);
  const Orden& o = De(sinAcentos);
  // ASCII characters are one weight each in ICU's root order, with no contraction among them: the first
  // place that differs decides, whatever follows (an accent that follows weighs less than any letter).
  const int n = std::min(na, nb);
  for (int i = 0; i < n; ++i) {
    const unsigned ca = a[i], cb = b[i];
    if ((ca | cb) >= 0x80) return PorICU(o, a, na, b, nb);
    const unsigned ra = o.rango[ca], rb = o.rango[cb];
    if (ra == 0 || rb == 0) return PorICU(o, a, na, b, nb);
    if (ra != rb) return ra < rb ? -1 : 1;
  }
  if (na == nb) return 0;
  // One is the start of the other: a further letter makes the longer one greater; an accent or an ignored
  // character may weigh nothing, which ICU answers.
  const unsigned c = na > nb ? a[n] : b[n];
  if (c < 0x80 && o.rango[c]) return na > nb ? 1 : -1;
  return PorICU(o, a, na, b, nb);
}

int ComparaPorICU(const void* a, int na, const void* b, int nb, bool sinAcentos) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  return PorICU(De(sinAcentos), pa, SinBlancosFinales(pa, na), pb, SinBlancosFinales(pb, nb));
}

int ComparaLetras(QChar a, QChar b, bool sinAcentos) {
  const Orden& o = De(sinAcentos);
  const char16_t ua = a.unicode(), ub = b.unicode();
  if (ua < 0x80 && ub < 0x80 && o.rango[ua] && o.rango[ub]) return int(o.rango[ua]) - int(o.rango[ub]);
  if (!o.icu) return int(ua) - int(ub);
  const UChar x = ua, y = ub;
  const UCollationResult r = ucol_strcoll(o.icu, &x, 1, &y, 1);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

QString Pliega(const QString& s, bool sinAcentos) {
  // Small letters: ASCII and Latin-1 (most of every name) answered here, the rest by Unicode's case folding.
  auto minuscula = [](QChar& ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80) {
      if (u >= 'A' && u <= 'Z') ch = QChar(char16_t(u + 32));
    } else if (u < 0x100) {
      if (u >= 0xC0 && u <= 0xDE && u != 0xD7) ch = QChar(char16_t(u + 32));
    } else {
      ch = ch.toCaseFolded();
    }
  };
  QString r = s;
  bool ascii = true;
  for (QChar& ch : r) {
    ascii = ascii && ch.unicode() < 0x80;
    minuscula(ch);
  }
  if (ascii || !sinAcentos) return r;
  // The letter without its marks: decomposed, the combining marks left out, the capitals a decomposition
  // gives back ("Å" of a sign) made small again.
  r = r.normalized(QString::NormalizationForm_D);
  r.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
  for (QChar& ch : r) minuscula(ch);
  return r;
}

}  // namespace Intercalacion
