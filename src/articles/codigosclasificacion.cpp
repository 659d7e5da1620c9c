/*
 * Turns a description typed for an article (type, rubro, unit, family, colour, size or sex) into
 * its stored code, adding a row when the description is new. ElCodigo picks the method by table
 * name; the database ones look the description up, else take the highest code in use, add one and
 * insert, in one transaction. An insert refused as a duplicate repeats the whole search, so the
 * loser of a race finds the other's row or takes the next number. An empty result with an empty
 * error_ means there was nothing to code; a failure leaves its reason in error_.
 */
#include "codigosclasificacion.h"

#include "data/db_dll.h"
#include "platform/db/errordb.h"
#include "platform/kolmvek2/utilidades.h"
#include "transaccion.h"

#include <QStringList>
#include <optional>

namespace {

// Rounds of search and insert before giving up; a round is repeated when the insert meets a
// duplicate, so this bounds the wait under contention.
constexpr int Intentos = 5;

// A whole number read from a stored code; nullopt when the text is none.
std::optional<long long> Numero(const QString& texto) {
  // The whole trimmed text must be a number: " 012" gives 12, "12a" gives nullopt.
  bool ok = false;
  const long long n = texto.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

// Codes are four characters in series named by the first one: blank, then 1 to 9, A to Z, a to z.
// The lambda gives the next code of one series, or nullopt when that series is full; fallo tells a
// real failure from a full series and stops the search. The caller must hold the transaction,
// since the code is only free until someone inserts it.
QString CodigosClasificacion::NuevoCodigo(const QString& tabla, const QString& columna) {
  bool fallo = false;
  auto candidato = [&](QChar c) -> std::optional<QString> {
    Recordset rs;
    const QString sql =
        QStringLiteral("SELECT MAX(%1) AS Maximo FROM %2 WHERE SUBSTRING(%1, 1, 1) = ?").arg(columna, tabla);
    if (!db_.gCnn.EjecutaConParametros(sql, {Variant(QString(c))}, nullptr, &rs) || !rs.IsOpen()) {
      error_ = QStringLiteral("No se pudo leer el último código de %1: %2").arg(tabla, PrimerError(db_.gCnn));
      fallo = true;
      return std::nullopt;
    }
    const Variant m = rs.Eof() ? Variant(Variant::NullTag{}) : rs.Fields(0).Value();
    QString r;
    // An unused digit series starts at "1000", an unused letter at "A1" (padded at the end). The
    // blank series is only continued, never started.
    if (m.IsNull() || m.ToString().isEmpty()) {
      if (c == QLatin1Char(' ')) return std::nullopt;
      r = c.isDigit() ? QString(c) + QStringLiteral("000") : QString(c) + QStringLiteral("1");
    } else {
      const QString max = m.ToString();
      // A letter is cut off before reading the number, while a digit is part of it: "A041" reads
      // 41, "1041" reads 1041.
      const std::optional<long long> n = Numero(c.isLetter() ? max.mid(1) : max);
      if (!n) {
        error_ = QStringLiteral("El código %1 de %2 no es un número; no se puede dar el siguiente.")
                     .arg(max.trimmed(), tabla);
        fallo = true;
        return std::nullopt;
      }
      if (c == QLatin1Char(' '))
        r = QStringLiteral(" ") + QString::number(*n + 1);
      else if (c.isDigit())
        r = QString::number(*n + 1);
      else
        r = QString(c) + QString::number(*n + 1);
    }
    // A full series overflows to five characters, as " 999" to " 1000" or "A999" to "A1000", and
    // the search moves on.
    if (r.size() > 4) return std::nullopt;
    return r;
  };

  // With an empty table this gives nullopt and the digit loop then starts at "1000".
  std::optional<QString> cand = candidato(QLatin1Char(' '));
  QChar ultima = QLatin1Char(' ');
  // ultima is the series cand was taken from. When the blank series gave a code, the first pass
  // only confirms it and leaves the loop.
  for (char c = '1'; c <= '9' && !fallo; ++c) {
    if (!cand) {
      cand = candidato(QLatin1Char(c));
      ultima = QLatin1Char(c);
    }
    if (cand) {
      if ((*cand)[0] != ultima) {
        cand.reset();  // 1999 gives 2000, which belongs to the next series
        continue;
      }
      break;
    }
  }
  for (char c = 'A'; c <= 'Z' && !cand && !fallo; ++c) cand = candidato(QLatin1Char(c));
  for (char c = 'a'; c <= 'z' && !cand && !fallo; ++c) cand = candidato(QLatin1Char(c));
  // Tested before the "no free codes" case so that the read error already in error_ is not
  // replaced.
  if (fallo) return QString();
  if (!cand) {
    error_ = QStringLiteral("No quedan códigos libres en %1.").arg(tabla);
    return QString();
  }
  // Zeros fill the number to three digits ("A2" becomes "A002") because MAX compares text:
  // unpadded, "A9" would stay above "A10" and the same code would be offered again.
  return cand->left(1) + QStringLiteral("%1").arg(Numero(cand->mid(1)).value_or(0), 3, 10, QLatin1Char('0'));
}

// Returns the code of valor in a table of code and descripcion, creating it if needed. tabla and
// columna go into the SQL text as they are, so they must be fixed names; only valor is bound as a
// parameter.
QString CodigosClasificacion::CuatroCaracteres(const QString& tabla, const QString& columna, const QString& valor) {
  if (valor.trimmed().isEmpty()) {
    // Never a row without description (nor one without code).
    error_ = QStringLiteral("Falta la descripción para buscar o crear el código de %1.").arg(tabla);
    return QString();
  }
  for (int intento = 0; intento < Intentos; ++intento) {
    Transaccion t(db_.gCnn);
    if (!t.Abierta()) {
      error_ = QStringLiteral("No se pudo iniciar la transacción: %1").arg(PrimerError(db_.gCnn));
      return QString();
    }
    Recordset rs;
    const QString busca = QStringLiteral("SELECT %1 FROM %2 WHERE descripcion = ?").arg(columna, tabla);
    if (!db_.gCnn.EjecutaConParametros(busca, {Variant(valor)}, nullptr, &rs)) {
      error_ = QStringLiteral("No se pudo buscar en %1: %2").arg(tabla, PrimerError(db_.gCnn));
      return QString();
    }
    // Nothing was written, so there is nothing to confirm.
    if (rs.IsOpen() && !rs.Eof()) return rs.Fields(0).Value().ToString();
    rs.Close();
    QString codigo = NuevoCodigo(tabla, columna);
    if (codigo.isEmpty()) return QString();
    codigo = KolmVek2::Utilidades::AjustaLargo(codigo, 4);
    const QString alta = QStringLiteral("INSERT INTO %1 (%2, descripcion) VALUES (?, ?)").arg(tabla, columna);
    if (db_.gCnn.EjecutaConParametros(alta, {Variant(codigo), Variant(valor)})) {
      if (t.Confirma()) return codigo;
      error_ = QStringLiteral("No se pudo grabar %1: %2").arg(tabla, PrimerError(db_.gCnn));
      return QString();
    }
    if (!EsDuplicado(db_.gCnn)) {
      error_ = QStringLiteral("No se pudo agregar \"%1\" a %2: %3").arg(valor, tabla, PrimerError(db_.gCnn));
      return QString();
    }
    // Another workstation took the code (or added the description) meanwhile: look again.
  }
  error_ = QStringLiteral("No se pudo obtener un código libre en %1 tras %2 intentos.").arg(tabla).arg(Intentos);
  return QString();
}

// Colours and sizes share TA_CONFIGURACION, told apart by the key prefix: "Rojo" as Color has the
// key COLOR_ART_Rojo, the text in Valor and its number in Descripcion. A blank value returns empty
// without an error.
QString CodigosClasificacion::ColorOTalle(const QString& tipo, const QString& valor) {
  const QString v = valor.trimmed();
  if (v.isEmpty()) return QString();
  const QString prefijo = tipo.toUpper() + QStringLiteral("_ART_");
  for (int intento = 0; intento < Intentos; ++intento) {
    Transaccion t(db_.gCnn);
    if (!t.Abierta()) {
      error_ = QStringLiteral("No se pudo iniciar la transacción: %1").arg(PrimerError(db_.gCnn));
      return QString();
    }
    Recordset rs;
    if (!db_.gCnn.EjecutaConParametros(
            QStringLiteral("SELECT Descripcion FROM TA_CONFIGURACION WHERE VALOR = ? AND CLAVE LIKE ?"),
            {Variant(v), Variant(prefijo + QLatin1Char('%'))}, nullptr, &rs)) {
      error_ = QStringLiteral("No se pudo buscar en TA_CONFIGURACION: %1").arg(PrimerError(db_.gCnn));
      return QString();
    }
    if (rs.IsOpen() && !rs.Eof()) return rs.Fields(0).Value().ToString();
    rs.Close();
    if (!db_.gCnn.EjecutaConParametros(
            QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo FROM TA_CONFIGURACION WHERE CLAVE LIKE ?"),
            {Variant(prefijo + QLatin1Char('%'))}, nullptr, &rs)) {
      error_ = QStringLiteral("No se pudo leer el último número: %1").arg(PrimerError(db_.gCnn));
      return QString();
    }
    long long numero = 1;
    const Variant m = rs.IsOpen() && !rs.Eof() ? rs.Fields(0).Value() : Variant(Variant::NullTag{});
    if (!m.IsNull() && !m.ToString().trimmed().isEmpty()) {
      const std::optional<long long> n = Numero(m.ToString().mid(1));
      if (!n) {
        error_ = QStringLiteral("El número %1 de %2 no se puede leer.").arg(m.ToString().trimmed(), tipo);
        return QString();
      }
      numero = *n + 1;
    }
    // Right-justified in 25 blanks so that MAX over text follows numeric order: 10 sorts above 9.
    // The mid(1) above drops one of those blanks.
    const QString codigo = QString::number(numero).rightJustified(25, QLatin1Char(' '));
    if (db_.gCnn.EjecutaConParametros(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES ('DATOS', ?, ?, ?)"),
            {Variant(prefijo + v), Variant(v), Variant(codigo)})) {
      // A failed confirmation also goes on to the next attempt here.
      if (t.Confirma()) return codigo;
    } else if (!EsDuplicado(db_.gCnn)) {
      error_ = QStringLiteral("No se pudo agregar \"%1\": %2").arg(v, PrimerError(db_.gCnn));
      return QString();
    }
  }
  error_ = QStringLiteral("No se pudo numerar \"%1\" tras %2 intentos.").arg(v).arg(Intentos);
  return QString();
}

// Valor is a path of descriptions separated by character 0xFF, from the top level down. A family's
// code is its parent's code plus two digits, so the length tells the level. Returns the code of
// the last piece that is not blank, and leaves in Valor the last piece, trimmed.
QString CodigosClasificacion::Familia(const QString& tabla, QString& Valor) {
  const QStringList piezas = Valor.split(QChar(0xFF));
  QString codigo, padre;
  for (int i = 0; i < piezas.size(); ++i) {
    const QString pieza = piezas[i].trimmed();
    Valor = pieza;
    if (pieza.isEmpty()) continue;
    const int n = 2 * (i + 1);
    QString hallado;
    for (int intento = 0; intento < Intentos && hallado.isEmpty(); ++intento) {
      Transaccion t(db_.gCnn);
      if (!t.Abierta()) {
        error_ = QStringLiteral("No se pudo iniciar la transacción: %1").arg(PrimerError(db_.gCnn));
        return QString();
      }
      Recordset rs;
      // Looked for by description and level, whatever its parent.
      if (!db_.gCnn.EjecutaConParametros(
              QStringLiteral("SELECT IDFAMILIA FROM %1 WHERE DESCRIPCION = ? AND LEN(LTRIM(RTRIM(IDFAMILIA))) = ?")
                  .arg(tabla),
              {Variant(pieza), Variant(n)}, nullptr, &rs)) {
        error_ = QStringLiteral("No se pudo buscar en %1: %2").arg(tabla, PrimerError(db_.gCnn));
        return QString();
      }
      if (rs.IsOpen() && !rs.Eof()) {
        hallado = rs.Fields(0).Value().ToString();
        break;
      }
      rs.Close();
      Recordset mx;
      const bool conPadre = !padre.isEmpty();
      const QString sql =
          conPadre ? QStringLiteral(
                         "SELECT MAX(IDFAMILIA) AS Maximo FROM %1 WHERE SUBSTRING(IDFAMILIA, 1, %2) = ? AND "
                         "LEN(LTRIM(RTRIM(IDFAMILIA))) = ?")
                         .arg(tabla)
                         .arg(padre.size())
                   : QStringLiteral("SELECT MAX(IDFAMILIA) AS Maximo FROM %1 WHERE LEN(LTRIM(RTRIM(IDFAMILIA))) = ?")
                         .arg(tabla);
      const QList<Variant> params = conPadre ? QList<Variant>{Variant(padre), Variant(n)} : QList<Variant>{Variant(n)};
      if (!db_.gCnn.EjecutaConParametros(sql, params, nullptr, &mx)) {
        error_ = QStringLiteral("No se pudo leer la última familia: %1").arg(PrimerError(db_.gCnn));
        return QString();
      }
      const Variant m = mx.IsOpen() && !mx.Eof() ? mx.Fields(0).Value() : Variant(Variant::NullTag{});
      mx.Close();
      long long siguiente = 1;
      if (!m.IsNull() && !m.ToString().trimmed().isEmpty()) {
        // Only the digits after the parent's count: under "03", a highest code of "0307" gives 7,
        // so the new family is "0308".
        const std::optional<long long> k = Numero(m.ToString().trimmed().mid(conPadre ? padre.size() : 0));
        if (!k) {
          error_ = QStringLiteral("La familia %1 no tiene un código numérico.").arg(m.ToString().trimmed());
          return QString();
        }
        siguiente = *k + 1;
      }
      const int ancho = conPadre ? 2 : n;
      const QString numero = QString::number(siguiente).rightJustified(ancho, QLatin1Char('0'));
      // A level holds at most 99 families: a longer number would read as the next level.
      if (numero.size() > ancho) {
        error_ =
            QStringLiteral("No hay más lugar para familias bajo %1.").arg(conPadre ? padre : QStringLiteral("la raíz"));
        return QString();
      }
      const QString nuevo = padre + numero;
      if (db_.gCnn.EjecutaConParametros(
              QStringLiteral("INSERT INTO %1 (IDFAMILIA, DESCRIPCION) VALUES (?, ?)").arg(tabla),
              {Variant(nuevo), Variant(pieza)})) {
        if (t.Confirma()) hallado = nuevo;
      } else if (!EsDuplicado(db_.gCnn)) {
        error_ = QStringLiteral("No se pudo agregar la familia \"%1\": %2").arg(pieza, PrimerError(db_.gCnn));
        return QString();
      }
    }
    if (hallado.isEmpty()) {
      error_ = QStringLiteral("No se pudo numerar la familia \"%1\".").arg(pieza);
      return QString();
    }
    // The next piece is numbered under this code, whether it was found or just created.
    codigo = padre = hallado;
  }
  return codigo;
}

// Strips quotes and commas from the caller's own Valor before anything is looked up or stored.
// Tabla is matched without regard to case and never reaches the SQL: the helpers get constants. An
// unknown name returns empty with no error.
QString CodigosClasificacion::ElCodigo(const QString& Tabla, QString& Valor) {
  error_.clear();
  Valor.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(','));
  const QString t = Tabla.trimmed().toLower();
  if (t == u"v_ta_tipoarticulo")
    return CuatroCaracteres(QStringLiteral("V_TA_TIPOARTICULO"), QStringLiteral("IDTIPO"), Valor);
  if (t == u"v_ta_rubros") return CuatroCaracteres(QStringLiteral("V_TA_RUBROS"), QStringLiteral("IDRUBRO"), Valor);
  if (t == u"v_ta_unidad") return CuatroCaracteres(QStringLiteral("V_TA_UNIDAD"), QStringLiteral("IDUNIDAD"), Valor);
  if (t == u"v_ta_familias") return Familia(QStringLiteral("V_TA_FAMILIAS"), Valor);
  if (t == u"color" || t == u"talle")
    return ColorOTalle(t == u"color" ? QStringLiteral("Color") : QStringLiteral("Talle"), Valor);
  // Needs no database: the word is compared in upper case but not trimmed. An empty Valor is in
  // the F list, and a word in none of the lists gives U.
  if (t == u"sexo") {
    const QString s = Valor.toUpper();
    for (const auto& [letra, palabras] :
         std::initializer_list<std::pair<const char*, QStringList>>{{"M", {"M", "MASCULINO", "MAN", "MEN"}},
                                                                    {"F", {"F", "FEMENINO", "FEMALE", ""}},
                                                                    {"D", {"D", "DERECHO", "DERECHA"}},
                                                                    {"I", {"I", "IZQUIERDO", "IZQUIERDA"}}})
      if (palabras.contains(s)) return QString::fromLatin1(letra);
    return QStringLiteral("U");
  }
  return QString();
}
