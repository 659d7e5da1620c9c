#include "collections/posting/modconciliaciones.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "data/textosql.h"

#include <QList>
#include <optional>

namespace {
using U = KolmVek2::Utilidades;
const QString kRutina = QStringLiteral("ValidaCuentasConc");

struct LineaGuardia {
  QString Cuenta;
  QString Fecha;  // as written in the statement or read from the row
  Currency Importe;
  QString Lado;
};

struct Conciliacion {
  QString Id, Desde, Hasta;
};

// The values of a VALUES list, cut at the commas outside quoted texts, each trimmed and without the
// apostrophes around it (a doubled apostrophe inside stays one).
QStringList Valores(const QString& v) {
  QStringList r;
  QString actual;
  bool enTexto = false;
  for (int i = 0; i < v.size(); ++i) {
    const QChar ch = v[i];
    if (ch == QLatin1Char('\'')) {
      if (enTexto && i + 1 < v.size() && v[i + 1] == QLatin1Char('\'')) {
        actual += ch;
        ++i;
      } else
        enTexto = !enTexto;
      continue;
    }
    if (!enTexto && ch == QLatin1Char(',')) {
      r << actual.trimmed();
      actual.clear();
      continue;
    }
    if (!enTexto && ch == QLatin1Char(')') && v.mid(i + 1).trimmed().isEmpty()) break;
    actual += ch;
  }
  r << actual.trimmed();
  return r;
}

// A journal-line insert of E, when it is one the guard can read.
std::optional<LineaGuardia> LeeInsert(const QString& e) {
  const QString frase = QStringLiteral("INSERT INTO MV_ASIENTOS");
  const int p = int(IndiceSinCaso(e, frase));
  if (p < 0) return std::nullopt;
  QString c = e.mid(p + frase.size());
  const int par = c.indexOf(QLatin1Char('('));
  if (par >= 0) c = c.mid(par + 1);
  if (!ContieneSinCaso(c, u"CUENTA")) return std::nullopt;
  const int pc = PosicionCampoLista(c, QStringLiteral("CUENTA"), QStringLiteral(","));
  const int pf = PosicionCampoLista(c, QStringLiteral("Fecha"), QStringLiteral(","));
  const int pi = PosicionCampoLista(c, QStringLiteral("IMPORTE"), QStringLiteral(","));
  const int pl = PosicionCampoLista(c, QStringLiteral("[Debe-Haber]"), QStringLiteral(","));
  const int pv = int(IndiceSinCaso(e, u"VALUES", p));
  if (pv < 0) return std::nullopt;
  QString v = e.mid(pv + 6);
  const int ap = v.indexOf(QStringLiteral("('"));
  if (ap < 0) return std::nullopt;
  const QStringList vals = Valores(v.mid(ap + 1));
  const auto valor = [&](int n) { return n >= 1 && n <= vals.size() ? vals[n - 1] : QString(); };
  LineaGuardia l;
  l.Cuenta = valor(pc);
  l.Fecha = valor(pf);
  // A number of an SQL text has a point whatever the desktop's decimal mark.
  l.Importe = Currency::DesdeTextoConPunto(valor(pi)).value_or(Currency());
  l.Lado = valor(pl);
  return l;
}

// The condition text that follows the table of a journal-line delete; empty when E holds none.
QString LeeDelete(const QString& e) {
  for (const QString& frase : {QStringLiteral("DELETE MV_ASIENTOS "), QStringLiteral("DELETE FROM MV_ASIENTOS ")}) {
    const int p = e.indexOf(frase, 0, Qt::CaseInsensitive);
    if (p >= 0) return e.mid(p + frase.size() - 1);
  }
  return QString();
}

// Runs a step of the guard under its error rule: true when it ran; false when the guard must refuse. A
// line whose check failed could lie inside a closed period: Retry checks it again, any other answer (Ignore
// too) refuses it, and the operator is told so.
template <class F>
bool Paso(F&& f) {
  for (;;) {
    try {
      f();
      return true;
    } catch (const std::exception& ex) {
      const int r = TratamientoErrores2(ex, vbCritical | vbAbortRetryIgnore, kRutina);
      if (r == vbRetry) continue;
      if (r == vbIgnore)
        MsgBox(QStringLiteral("No se pudo comprobar si la línea cae en una conciliación finalizada, por lo que su "
                              "acción será cancelada. Corrija el problema y vuelva a intentarlo."),
               vbInformation | vbOKOnly, QStringLiteral("Aviso al Usuario"));
      return false;
    }
  }
}

[[noreturn]] void FallaLectura(const QString& que) {
  const auto& errores = DBPrincipal().gCnn.Errors();
  Err::Raise(ErrAutomatizacion, kRutina,
             que + (errores.isEmpty() ? QString() : QStringLiteral(": ") + errores.first().Description));
}

// The finalised reconciliation that covers the account on that date, if any. A date that cannot be read
// is an error: the line could be inside a closed period.
std::optional<Conciliacion> Busca(const LineaGuardia& l) {
  const std::optional<QDateTime> f = TextoAFecha(l.Fecha);
  if (!f)
    Err::Raise(ErrTiposNoCoinciden, kRutina,
               QStringLiteral("La fecha \"") + l.Fecha + QStringLiteral("\" de la cuenta ") + l.Cuenta +
                   QStringLiteral(" no es válida."));
  Recordset rs;
  const QDateTime dia(f->date(), QTime(0, 0));
  if (!DBPrincipal().gCnn.EjecutaConParametros(
          QStringLiteral("SELECT * FROM VT_CUENTAS_CONC WHERE CUENTA = ? AND FECHAD <= ? AND FECHAH >= ?"),
          {Variant(l.Cuenta), Variant(dia), Variant(dia)}, nullptr, &rs))
    FallaLectura(QStringLiteral("No se pudieron leer las conciliaciones de la cuenta ") + l.Cuenta);
  if (rs.EOF_()) return std::nullopt;
  const auto texto = [&](const char* c) {
    const Variant v = U::ValorCampo(rs.Fields(QString::fromUtf8(c)));
    return v.IsDate() ? FechaATexto(v.ToDateTime()) : v.ToString().trimmed();
  };
  return Conciliacion{texto("IDCONCILIACION"), texto("FechaD"), texto("FechaH")};
}

bool Rechaza(const QString& cuenta, const Conciliacion& c) {
  MsgBox(QStringLiteral("La cuenta ") + cuenta.trimmed() + QStringLiteral(" se encuentra en la Conciliación Nro ") +
             c.Id + QStringLiteral(" (") + c.Desde + QStringLiteral(" - ") + c.Hasta +
             QStringLiteral(") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                            "completarla deberá solicitar la apertura momentanea de dicha conciliación"),
         vbInformation | vbOKOnly, QStringLiteral("Aviso al Usuario"));
  return false;
}

// The rows a delete condition would remove.
QList<LineaGuardia> Borradas(const QString& condicion) {
  QList<LineaGuardia> r;
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  ") + condicion, rs))
    FallaLectura(QStringLiteral("No se pudieron leer los asientos a borrar"));
  for (; !rs.EOF_(); rs.MoveNext()) {
    const Variant f = rs.Fields(QStringLiteral("fecha")).Value();
    r << LineaGuardia{U::ValorCampo(rs.Fields(QStringLiteral("Cuenta"))).ToString().trimmed(),
                      f.IsDate() ? FechaATexto(f.ToDateTime()) : f.ToString(),
                      U::ValorMoneda(rs.Fields(QStringLiteral("Importe")).Value()),
                      U::ValorCampo(rs.Fields(QStringLiteral("Debe-Haber"))).ToString().trimmed()};
  }
  DBPrincipal().CierraRecordset(rs);
  return r;
}
}  // namespace

int PosicionCampoLista(const QString& Texto, const QString& Nombre, const QString& Separador) {
  // Read in place: the rest of the list is a view of it, not a copy per piece.
  QStringView s = QStringView(Texto).trimmed();
  int n = 0;
  for (;;) {
    const qsizetype p = IndiceSinCaso(s, Separador);
    if (p < 0) return s.isEmpty() ? n : n + 1;
    ++n;
    if (s.left(p).trimmed().compare(Nombre, Qt::CaseInsensitive) == 0) return n;
    s = s.mid(p + 1).trimmed();
    if (s.isEmpty()) return n;
  }
}

bool ValidaCuentasConc(const QStringList& Lista, bool ComprobanteNuevo, bool ComprobanteModificado) {
  QList<LineaGuardia> nuevas;
  for (const QString& e : Lista) {
    bool ok = true;
    if (!Paso([&] {
          if (auto l = LeeInsert(e)) nuevas << *l;
        }))
      ok = false;
    if (!ok) return false;
  }
  if (ComprobanteNuevo) {
    for (const LineaGuardia& l : nuevas) {
      std::optional<Conciliacion> c;
      if (!Paso([&] { c = Busca(l); })) return false;
      if (c) return Rechaza(l.Cuenta, *c);
    }
    return true;
  }

  QList<LineaGuardia> viejas;
  for (const QString& e : Lista) {
    const QString cond = LeeDelete(e);
    if (cond.trimmed().isEmpty()) continue;
    if (!Paso([&] { viejas << Borradas(cond); })) return false;
  }
  if (!ComprobanteModificado) {
    for (const LineaGuardia& l : viejas) {
      std::optional<Conciliacion> c;
      if (!Paso([&] { c = Busca(l); })) return false;
      if (c) return Rechaza(l.Cuenta, *c);
    }
    return true;
  }
  // A line inside a closed period may only come back as it was; every new line on its account must match it.
  for (const LineaGuardia& v : viejas) {
    std::optional<Conciliacion> c;
    if (!Paso([&] { c = Busca(v); })) return false;
    if (!c) continue;
    bool hallada = false;
    const std::optional<QDateTime> fv = TextoAFecha(v.Fecha);
    for (const LineaGuardia& n : nuevas) {
      if (n.Cuenta.compare(v.Cuenta, Qt::CaseInsensitive) != 0) continue;
      const std::optional<QDateTime> fn = TextoAFecha(n.Fecha);
      if (!fv || !fn || fv->date() != fn->date() || n.Importe != v.Importe ||
          n.Lado.compare(v.Lado, Qt::CaseInsensitive) != 0)
        return Rechaza(v.Cuenta, *c);
      hallada = true;
    }
    if (!hallada) return Rechaza(v.Cuenta, *c);
  }
  for (const LineaGuardia& n : nuevas) {
    bool reescrita = false;
    for (const LineaGuardia& v : viejas) reescrita = reescrita || n.Cuenta.compare(v.Cuenta, Qt::CaseInsensitive) == 0;
    if (reescrita) continue;
    std::optional<Conciliacion> c;
    if (!Paso([&] { c = Busca(n); })) return false;
    if (c) return Rechaza(n.Cuenta, *c);
  }
  return true;
}
