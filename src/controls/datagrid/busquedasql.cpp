#include "controls/datagrid/busquedasql.h"

#include "controls/datagrid/vistasgrilla.h"

#include <QStringList>
#include <algorithm>

namespace BusquedaSQL {

namespace {

QString Literal(QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; }

QString Ceros(int n) { return QString(std::max(0, n), u'0'); }

QString O(const QStringList& partes) {
  if (partes.size() == 1) return partes.first();
  return u'(' + partes.join(QStringLiteral(" OR ")) + u')';
}

// ---- text columns

QString CondicionDeTexto(const QString& columna, const QString& texto, bool servidor) {
  if (!servidor) {
    // The engine's own GLOB with every letter as a class of both cases: several times faster over a large
    // table than a LIKE of the server's rules.
    QString patron;
    for (const QChar c : texto) {
      const QChar may = c.toUpper(), min = c.toLower();
      if (may != min)
        patron += u'[' + may + min + u']';
      else if (c == u'*' || c == u'?' || c == u'[')
        patron += u'[' + c + u']';
      else
        patron += c;
    }
    const QString glob = columna + QStringLiteral(" GLOB ") + Literal(u'*' + patron + u'*');
    // The classes make the engine try the pattern at every place of the text; the longest run of signs without
    // case ("Cliente 1234": " 1234"), looked for as it is, first leaves out most rows at the speed of a plain
    // search.
    QString run, tramo;
    for (const QChar c : texto + u'a') {
      if (c.toUpper() == c.toLower()) {
        run += c;
        continue;
      }
      if (run.size() > tramo.size()) tramo = run;
      run.clear();
    }
    if (tramo.trimmed().size() < 2) return glob;
    return QStringLiteral("(instr(%1, %2) > 0 AND %3)").arg(columna, Literal(tramo), glob);
  }
  QString t = texto;
  t.replace(u'\\', QStringLiteral("\\\\"));
  t.replace(u'%', QStringLiteral("\\%"));
  t.replace(u'_', QStringLiteral("\\_"));
  t.replace(u'[', QStringLiteral("\\["));
  return columna + QStringLiteral(" LIKE ") + Literal(u'%' + t + u'%') + QStringLiteral(" ESCAPE '\\'");
}

// ---- dates

// The date as the grid writes it, "dd/MM/yyyy HH:mm:ss" ('0' a digit), and for each of its places the place of
// the same digit in the ISO text "yyyy-MM-dd HH:mm:ss" the engines give.
const char kMostrada[] = "00/00/0000 00:00:00";
constexpr int kIso[19] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3, -1, 11, 12, -1, 14, 15, -1, 17, 18};

// Each place of the shown text where the searched text can stand gives one pattern over the ISO text, its
// digits at their places and any sign between them (the dashes are no part of a pattern: a pattern is never
// read as a date). A place that reaches into the time needs a row whose time the grid shows (not 00:00:00).
QString CondicionDeFecha(const QString& columna, bool conHora, const QString& texto, bool servidor) {
  const QChar cualquiera = servidor ? u'_' : u'?';
  const QChar resto = servidor ? u'%' : u'*';
  const int largo = conHora ? 19 : 10;
  QStringList soloFecha, hora;
  for (int p = 0; p + texto.size() <= largo; ++p) {
    QString iso(19, cualquiera);
    bool cabe = true;
    for (int k = 0; k < texto.size() && cabe; ++k) {
      const int i = p + int(k);
      const QChar t = texto[k];
      if (kMostrada[i] == '0') {
        cabe = t >= u'0' && t <= u'9';
        iso[kIso[i]] = t;
      } else {
        cabe = t == QLatin1Char(kMostrada[i]);
      }
    }
    if (!cabe) continue;
    int fin = 19;
    while (fin > 0 && iso[fin - 1] == cualquiera) --fin;
    const QString patron = Literal(iso.left(fin) + resto);
    QStringList& lista = p + texto.size() > 10 ? hora : soloFecha;
    if (!lista.contains(patron)) lista << patron;
  }
  if (soloFecha.isEmpty() && hora.isEmpty()) return QString();
  const QString textoIso = servidor ? QStringLiteral("CONVERT(varchar(19), %1, 120)").arg(columna) : columna;
  const QString conTiempo =
      servidor ? QStringLiteral("RIGHT(CONVERT(varchar(23), %1, 121), 12) <> '00:00:00.000'").arg(columna)
               : QStringLiteral("substr(%1, 12) GLOB '*[1-9]*'").arg(columna);
  const QString op = servidor ? QStringLiteral(" LIKE ") : QStringLiteral(" GLOB ");
  QStringList partes;
  for (const QString& p : soloFecha) partes << textoIso + op + p;
  if (!hora.isEmpty()) {
    QStringList h;
    for (const QString& p : hora) h << textoIso + op + p;
    partes << u'(' + conTiempo + QStringLiteral(" AND ") + O(h) + u')';
  }
  return O(partes);
}

// ---- amounts

// The searched text with the signs the expressions write: a point for the decimals, commas for the thousands.
// Empty when it holds anything an amount never shows.
QString ConSignosDeExpresion(const QString& texto, const FormatoNumero& f) {
  QString r;
  for (const QChar c : texto) {
    if (c == f.decimal)
      r += u'.';
    else if (f.miles && c == f.millar)
      r += u',';
    else if ((c >= u'0' && c <= u'9') || c == u'-')
      r += c;
    else
      return QString();
  }
  return r;
}

// The longest run of digits of the text (the last of equal ones): any amount whose shown text holds the text
// holds the run among its digits as the engine writes them with four decimals.
QString TramoMasLargo(const QString& t) {
  QString mejor, actual;
  for (const QChar c : t + u' ') {
    if (c >= u'0' && c <= u'9') {
      actual += c;
      continue;
    }
    if (!actual.isEmpty() && actual.size() >= mejor.size()) mejor = actual;
    actual.clear();
  }
  return mejor;
}

// The embedded engine: an amount's shown text with a point for the decimals and commas for the thousands
// ("-1,234.50"). The engine writes the value with four decimals (what the grid's amount holds), then rounds it to
// the grid's decimals half to even, as the grid does: printf rounds half away, so a half after an even digit is
// cut instead.
QString TextoDeNumeroEmbebido(const QString& columna, int d, bool miles) {
  const int dd = std::min(d, 4);
  const QString p4 = QStringLiteral("printf('%.4f', ") + columna + u')';
  QString redondo;
  if (dd == 4) {
    redondo = d > 4 ? p4 + QStringLiteral(" || ") + Literal(Ceros(d - 4)) : p4;
  } else {
    const QString mitad = dd == 0 ? QStringLiteral("*[02468].5000") : QStringLiteral("*[02468]5") + Ceros(3 - dd);
    const int corte = 4 - dd + (dd == 0 ? 1 : 0);
    redondo = QStringLiteral("CASE WHEN ") + p4 + QStringLiteral(" GLOB ") + Literal(mitad) +
              QStringLiteral(" THEN substr(") + p4 + QStringLiteral(", 1, length(") + p4 + QStringLiteral(") - ") +
              QString::number(corte) + QStringLiteral(") ELSE printf('%.") + QString::number(dd) +
              QStringLiteral("f', ") + p4 + QStringLiteral(") END");
  }
  // A value that rounds to zero has no sign.
  const QString signo =
      QStringLiteral("CASE WHEN ") + redondo + QStringLiteral(" GLOB '-*[1-9]*' THEN '-' ELSE '' END");
  const QString entero = (miles ? QStringLiteral("printf('%,d', ltrim(") : QStringLiteral("printf('%d', ltrim(")) +
                         redondo + QStringLiteral(", '-'))");
  QString r = signo + QStringLiteral(" || ") + entero;
  if (d > 0) r += QStringLiteral(" || '.' || substr(") + redondo + QStringLiteral(", -") + QString::number(d) + u')';
  return u'(' + r + u')';
}

// The server: the amount in display units (the value times ten to the grid's decimals) rounded half to even as
// the grid rounds (CAST rounds half away: a half after an even digit is taken one ten-thousandth towards zero
// first), and its digits in a text of fixed width, 20 integer places and the decimals, zeros in front.
struct NumeroServidor {
  QString unidades;  // the amount in display units, a decimal(38,0)
  QString digitos;   // its digits at fixed places
  QString crudo;     // the digits of the value in ten-thousandths, unrounded (for the first look)
};

NumeroServidor ExpresionesServidor(const QString& columna, int dd) {
  NumeroServidor n;
  const QString r4 = QStringLiteral("CAST(%1 AS decimal(38,4)) * 10000").arg(columna);
  if (dd < 4) {
    long paso = 1;
    for (int k = dd; k < 4; ++k) paso *= 10;
    n.unidades = QStringLiteral(
                     "CAST((%1 - SIGN(%1) * CASE WHEN ABS(%1) % %2 = %3 THEN 1 ELSE 0 END) / %4 AS "
                     "decimal(38,0))")
                     .arg(r4)
                     .arg(2 * paso)
                     .arg(paso / 2)
                     .arg(paso);
  } else {
    n.unidades = QStringLiteral("CAST(%1 AS decimal(38,0))").arg(r4);
  }
  const int ancho = 20 + dd;
  n.digitos =
      QStringLiteral("RIGHT('%1' + CONVERT(varchar(40), ABS(%2)), %3)").arg(Ceros(ancho), n.unidades).arg(ancho);
  // Four zeros in front: an amount below one keeps the zeros it shows ("0.0040" is 40 ten-thousandths).
  n.crudo = QStringLiteral("'0000' + CONVERT(varchar(40), CAST(ABS(%1) AS decimal(38,0)))").arg(r4);
  return n;
}

// One place of the shown amount, left to right: an integer digit (k counted from the units), the thousands sign
// right of digit k, the decimal sign, a decimal (k counted from the first).
struct Lugar {
  enum Tipo { Entero, Millar, Coma, Decimal } tipo;
  int k;
};

QString Potencia(int e) { return u'1' + Ceros(e); }

// The server's condition: each place of the shown amount where the searched text can stand is one pattern over
// the fixed digits, with what it needs of the amount (enough integer digits to show the places it covers; a
// minus sign right before the first digit shown).
QString CondicionNumeroServidor(const QString& columna, const QString& buscado, const QString& tramo, int d,
                                bool miles) {
  const int dd = std::min(d, 4);
  const NumeroServidor n = ExpresionesServidor(columna, dd);
  const bool negativo = buscado.startsWith(u'-');
  const QString resto = negativo ? buscado.mid(1) : buscado;
  if (resto.contains(u'-')) return QString();
  if (resto.isEmpty()) return u'(' + n.unidades + QStringLiteral(" < 0)");
  std::vector<Lugar> lugares;
  for (int k = 19; k >= 0; --k) {
    lugares.push_back({Lugar::Entero, k});
    if (miles && k >= 3 && k % 3 == 0) lugares.push_back({Lugar::Millar, k});
  }
  if (d > 0) {
    lugares.push_back({Lugar::Coma, 0});
    for (int j = 0; j < d; ++j) lugares.push_back({Lugar::Decimal, j});
  }
  QStringList opciones;
  for (size_t desde = 0; desde + size_t(resto.size()) <= lugares.size(); ++desde) {
    QString patron(20 + dd, u'_');
    int requiere = 0;  // the highest integer place covered
    bool cabe = true;
    for (int i = 0; i < resto.size() && cabe; ++i) {
      const Lugar& l = lugares[desde + size_t(i)];
      const QChar c = resto[i];
      const bool digito = c >= u'0' && c <= u'9';
      switch (l.tipo) {
        case Lugar::Entero:
          cabe = digito;
          if (cabe) patron[19 - l.k] = c;
          requiere = std::max(requiere, l.k);
          break;
        case Lugar::Millar:
          cabe = c == u',';
          requiere = std::max(requiere, l.k);
          break;
        case Lugar::Coma:
          cabe = c == u'.';
          break;
        case Lugar::Decimal:
          cabe = digito && (l.k < 4 || c == u'0');  // past four decimals the grid writes zeros
          if (cabe && l.k < 4) patron[20 + l.k] = c;
          break;
      }
    }
    // A minus sign stands right before the first digit shown: the text starts there, and the amount has exactly
    // that many integer digits.
    const Lugar& primero = lugares[desde];
    if (!cabe || (negativo && primero.tipo != Lugar::Entero)) continue;
    int fin = patron.size();
    while (fin > 0 && patron[fin - 1] == u'_') --fin;
    int inicio = 0;
    while (inicio < fin && patron[inicio] == u'_') ++inicio;
    QString condicion = n.digitos + QStringLiteral(" LIKE ") +
                        Literal(u'%' + patron.mid(inicio, fin - inicio) + QString(patron.size() - fin, u'_'));
    if (negativo)
      condicion += QStringLiteral(" AND %1 < 0 AND ABS(%1) < %2").arg(n.unidades, Potencia(dd + primero.k + 1));
    if (requiere > 0) condicion += QStringLiteral(" AND ABS(%1) >= %2").arg(n.unidades, Potencia(dd + requiere));
    condicion = u'(' + condicion + u')';
    if (!opciones.contains(condicion)) opciones << condicion;
  }
  if (opciones.isEmpty()) return QString();
  QString r = O(opciones);
  // A cheap first look, as the embedded engine's.
  if (d <= 4 && !tramo.isEmpty()) {
    QString previa = n.crudo + QStringLiteral(" LIKE ") + Literal(u'%' + tramo + u'%');
    if (dd < 4)
      previa += QStringLiteral(" OR ") + n.crudo + QStringLiteral(" NOT LIKE ") + Literal(u'%' + Ceros(4 - dd));
    r = u'(' + previa + QStringLiteral(") AND ") + r;
  }
  return u'(' + r + u')';
}

QString CondicionDeNumero(const QString& columna, const QString& texto, bool servidor, const FormatoNumero& f) {
  const QString buscado = ConSignosDeExpresion(texto, f);
  if (buscado.isEmpty()) return QString();
  const int d = std::max(0, f.decimales);
  const QString tramo = TramoMasLargo(buscado);
  if (servidor) return CondicionNumeroServidor(columna, buscado, tramo, d, f.miles);
  const QString coincide =
      TextoDeNumeroEmbebido(columna, d, f.miles) + QStringLiteral(" GLOB ") + Literal(u'*' + buscado + u'*');
  if (d > 4 || tramo.isEmpty()) return coincide;
  // A cheap first look: the digits as the engine keeps them (four decimals) hold the searched run, or the amount
  // has more decimals than the grid writes and its rounding may give other digits. Only a row that passes it gets
  // its shown text built.
  const QString p4 = QStringLiteral("printf('%.4f', ") + columna + u')';
  QString previa = p4 + QStringLiteral(" GLOB ") + Literal(u'*' + tramo + u'*');
  if (d < 4) previa += QStringLiteral(" OR ") + p4 + QStringLiteral(" NOT GLOB ") + Literal(u'*' + Ceros(4 - d));
  return QStringLiteral("CASE WHEN ") + previa + QStringLiteral(" THEN ") + coincide + QStringLiteral(" ELSE 0 END");
}

}  // namespace

QString Condicion(const std::vector<Columna>& columnas, const QString& texto, bool servidor,
                  const FormatoNumero& formato) {
  if (texto.isEmpty()) return QString();
  QStringList partes;
  for (const Columna& c : columnas) {
    const QString nombre = VistasGrilla::Cita(c.nombre);
    QString parte;
    switch (c.clase) {
      case Clase::Texto:
        parte = CondicionDeTexto(nombre, texto, servidor);
        break;
      case Clase::Fecha:
      case Clase::FechaHora:
        parte = CondicionDeFecha(nombre, c.clase == Clase::FechaHora, texto, servidor);
        break;
      case Clase::Numero:
        parte = CondicionDeNumero(nombre, texto, servidor, formato);
        break;
    }
    if (!parte.isEmpty()) partes << parte;
  }
  if (partes.isEmpty()) return QString();
  return u'(' + partes.join(QStringLiteral(" OR ")) + u')';
}

}  // namespace BusquedaSQL
