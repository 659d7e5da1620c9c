#include "composicion.h"

#include "errorreporte.h"
#include "platform/variant/variant.h"
#include "salidas.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>

namespace MotorReporte {
namespace {

const QString MarcaPagina = QStringLiteral("\x01P\x01");
const QString MarcaPaginas = QStringLiteral("\x01T\x01");

struct FilaEnlazada {
  QStringList columnas;
  QVariantList fila;  // empty: no linked row
};

struct Contexto {
  QString tabla;                           // the table whose row this is
  const TablaDatos* datos = nullptr;       // rows of that table
  int fila = -1;                           // -1: no row
  int desde = 0, hasta = 0;                // rows summed by |suma
  QHash<QString, FilaEnlazada> enlazadas;  // by table name in lower case
  const Contexto* padre = nullptr;         // a sub-report row sees the main row's fields too
};

QString ATexto(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::Double) {
    const double d = v.toDouble();
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("0+$")));
  }
  if (v.typeId() == QMetaType::QByteArray) return {};
  return v.toString();
}

// A text the program wrote as an amount (a print column, a formula), read by the workstation's rule; *decimales
// the decimals it was written with.
std::optional<Currency> ImporteDeTexto(const QString& texto, int* decimales = nullptr) {
  QString t = texto;
  t.remove(u' ');
  if (t.isEmpty()) return std::nullopt;
  for (QChar ch : t)
    if (!ch.isDigit() && ch != u'.' && ch != u',' && ch != u'-' && ch != u'+') return std::nullopt;
  try {
    int d = 0;
    const std::optional<Currency> c = Currency::DesdeTexto(t, d);
    if (decimales) *decimales = d;
    return c;
  } catch (const std::exception&) {  // beyond an amount's range: left as written
    return std::nullopt;
  }
}

// Grows the multi-line texts whose lines need more height than their box and moves down what lies below
// them: an element under a grown one, in a column it shares with it, moves by as much as that one's bottom
// moved, and the elements that start on its row with it; an element inside a box moves at least with the box's
// top; a box's bottom follows the lowest move of what it holds; a line's ends follow the elements above them.
// Returns the band's height.
double Acomoda(QList<ElementoPagina>& el, const QList<bool>& crecen, double altoBanda) {
  constexpr double eps = 0.05, Fila = 0.3;
  const int n = int(el.size());
  QList<double> necesita(n, 0);
  bool alguno = false;
  for (int i = 0; i < n; ++i)
    if (crecen[i] && !el[i].texto.trimmed().isEmpty()) {
      const double h = AltoDeTexto(el[i]);
      if (h > el[i].rect.height() + eps) necesita[i] = h, alguno = true;
    }
  if (!alguno) return altoBanda;
  struct G {
    double arriba, abajo, izq, der;
  };
  QList<G> g(n);
  for (int i = 0; i < n; ++i) {
    const QRectF r = el[i].rect.normalized();
    g[i] = {r.top(), r.bottom(), r.left(), r.right()};
  }
  auto esLinea = [&](int i) { return el[i].tipo == ElementoPagina::Tipo::Linea; };
  auto esCaja = [&](int i) { return el[i].tipo == ElementoPagina::Tipo::Caja; };
  auto cubre = [&](int i, int j) {
    return g[i].izq <= g[j].izq + eps && g[j].der <= g[i].der + eps && g[i].arriba <= g[j].arriba + eps &&
           g[j].abajo <= g[i].abajo + eps;
  };
  // Of two boxes that cover each other (a filled box under its frame), the first one holds the other.
  auto contiene = [&](int i, int j) {
    return i != j && esCaja(i) && cubre(i, j) && !(j < i && esCaja(j) && cubre(j, i));
  };
  auto comparten = [&](int i, int j) { return std::min(g[i].der, g[j].der) - std::max(g[i].izq, g[j].izq) > eps; };
  QList<int> orden;
  for (int i = 0; i < n; ++i)
    if (!esLinea(i)) orden << i;
  std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
    if (std::fabs(g[a].arriba - g[b].arriba) > eps) return g[a].arriba < g[b].arriba;
    return contiene(a, b);
  });
  QList<double> baja(n, 0);  // how far the top moves
  QList<double> fondo(n, std::nan(""));
  std::function<double(int)> bajaFondo = [&](int i) -> double {
    if (!std::isnan(fondo[i])) return fondo[i];
    double d = baja[i] + (necesita[i] > 0 ? necesita[i] - (g[i].abajo - g[i].arriba) : 0);
    if (esCaja(i))
      for (int k = 0; k < n; ++k)
        if (!esLinea(k) && contiene(i, k)) d = std::max(d, bajaFondo(k));
    return fondo[i] = d;
  };
  // Elements that start on one row move as one: a label stays beside its value when the value moves.
  QList<int> hechos;
  for (int k = 0; k < orden.size();) {
    int fin = k;
    while (fin < orden.size() && std::fabs(g[orden[fin]].arriba - g[orden[k]].arriba) <= Fila) ++fin;
    double fila = 0;
    for (int m = k; m < fin; ++m) {
      const int j = orden[m];
      double d = 0;
      for (int i : hechos) {
        if (contiene(i, j))
          d = std::max(d, baja[i]);
        else if (g[i].abajo <= g[j].arriba + eps && comparten(i, j) && !contiene(j, i))
          d = std::max(d, bajaFondo(i));
      }
      fila = std::max(fila, d);
    }
    for (int m = k; m < fin; ++m) {
      baja[orden[m]] = fila;
      hechos << orden[m];
    }
    k = fin;
  }
  // What an end at height y moves by: the move of every element that ends above it.
  auto bajaEn = [&](double y) {
    double d = 0;
    for (int i : orden)
      if (g[i].abajo <= y + eps) d = std::max(d, bajaFondo(i));
    return d;
  };
  for (int i = 0; i < n; ++i) {
    QRectF& r = el[i].rect;
    if (esLinea(i)) {
      r.setTop(r.top() + bajaEn(r.top()));
      r.setBottom(r.bottom() + bajaEn(r.bottom()));
      continue;
    }
    const double alto = g[i].abajo - g[i].arriba;
    r.moveTop(g[i].arriba + baja[i]);
    if (necesita[i] > 0)
      r.setHeight(necesita[i]);
    else if (esCaja(i))
      r.setHeight(alto + bajaFondo(i) - baja[i]);
  }
  return altoBanda + bajaEn(altoBanda);
}

class Compositor {
public:
  explicit Compositor(const Trabajo& t) : t_(t), p_(*t.plantilla) {}

  Documento Ejecuta() {
    doc_.titulo = p_.titulo;
    doc_.tamano = p_.pagina;
    CargaColumnas();
    Valida();
    LeeFilas();
    Compone();
    return doc_;
  }

private:
  [[noreturn]] void Falla(const QString& que, int linea = 0) const {
    if (linea > 0)
      throw ErrorReporte(ErrPlantilla,
                         QStringLiteral("Error en el reporte %1, línea %2: %3").arg(p_.archivo).arg(linea).arg(que));
    throw ErrorReporte(ErrPlantilla, QStringLiteral("Error en el reporte %1: %2").arg(p_.archivo, que));
  }

  // ---- columns and validation ----
  // A sub-report name the template lacks is passed over: the same name list serves several layouts.
  void AvisaSubreportesAusentes() const {
    for (const QString& n : t_.subreportes) {
      if (n.trimmed().isEmpty()) continue;
      bool hay = false;
      for (const auto& s : p_.subreportes) hay = hay || s.nombre.compare(n.trimmed(), Qt::CaseInsensitive) == 0;
      if (!hay) qInfo("El reporte %s no tiene el sub-reporte %s", qPrintable(p_.archivo), qPrintable(n.trimmed()));
    }
  }
  void CargaColumnas() {
    AvisaSubreportesAusentes();
    auto carga = [&](const QString& tabla) {
      const QString k = tabla.toLower();
      if (columnas_.contains(k)) return;
      QStringList c = t_.fuente ? t_.fuente->Columnas(tabla) : QStringList();
      if (t_.fuente && c.isEmpty()) Falla(QStringLiteral("la tabla %1 no existe en la base de datos").arg(tabla));
      columnas_.insert(k, c);
    };
    carga(p_.tabla);
    for (const auto& e : p_.enlaces) carga(e.tabla);
    for (const auto& s : p_.subreportes)
      if (Activo(s)) carga(s.tabla);
  }
  bool Activo(const SubReporte& s) const {
    for (const QString& n : t_.subreportes)
      if (n.trimmed().compare(s.nombre, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  // The column as the database spells it; the table empty means the primary table.
  QString Columna(const QString& tabla, const QString& campo, const QString& primaria, int linea) const {
    const QString t = tabla.isEmpty() ? primaria : tabla;
    const auto it = columnas_.constFind(t.toLower());
    if (it == columnas_.constEnd())
      Falla(QStringLiteral("el campo {%1.%2} no pertenece a las tablas del reporte (%3)")
                .arg(t, campo, TablasConocidas()),
            linea);
    if (!t_.fuente) return campo;
    for (const QString& c : *it)
      if (c.compare(campo, Qt::CaseInsensitive) == 0) return c;
    Falla(QStringLiteral("el campo {%1.%2} no existe en la tabla %1").arg(t, campo), linea);
  }
  QString TablasConocidas() const {
    QStringList r{p_.tabla};
    for (const auto& e : p_.enlaces) r << e.tabla;
    return r.join(QStringLiteral(", "));
  }
  void ValidaExpr(const PExpresion& e, const QString& primaria, int linea) {
    if (!e) return;
    if (e->tipo != Expresion::Tipo::Comparacion) {
      ValidaExpr(e->izq, primaria, linea);
      ValidaExpr(e->der, primaria, linea);
      return;
    }
    for (const auto* v : {&e->a, &e->b})
      if (v->tipo == Expresion::Operando::Campo) Columna(v->tabla, v->campo, primaria, linea);
  }
  void ValidaRef(const Referencia& r, const QString& primaria, int linea) {
    if (r.tipo == Referencia::Tipo::Columna) Columna(r.tabla, r.nombre, primaria, linea);
  }
  void ValidaBanda(const Banda& b, const QString& primaria) {
    ValidaExpr(b.visibleSi, primaria, 0);
    for (const auto& e : b.elementos) {
      ValidaExpr(e.visibleSi, primaria, e.linea);
      for (const auto& s : e.segmentos)
        if (s.ref) ValidaRef(*s.ref, primaria, e.linea);
      if (e.columnaImagen) ValidaRef(*e.columnaImagen, primaria, e.linea);
      if (e.tipo == Elemento::Tipo::Imagen && !e.archivoImagen.isEmpty() && !imagenes_.contains(e.archivoImagen)) {
        QImage img(e.archivoImagen);
        if (img.isNull()) Falla(QStringLiteral("no se puede leer la imagen %1").arg(e.archivoImagen), e.linea);
        imagenes_.insert(e.archivoImagen, img);
      }
    }
  }
  void Valida() {
    for (const auto& e : p_.enlaces)
      for (const auto& [col, ref] : e.campos) {
        Columna(e.tabla, col, p_.tabla, 0);
        ValidaRef(ref, p_.tabla, 0);
      }
    for (const auto* b : {&p_.encabezadoReporte, &p_.encabezadoPagina, &p_.detalle, &p_.piePagina, &p_.pieReporte})
      ValidaBanda(*b, p_.tabla);
    for (const auto& g : p_.grupos) {
      ValidaRef(g.campo, p_.tabla, 0);
      ValidaBanda(g.encabezado, p_.tabla);
      ValidaBanda(g.pie, p_.tabla);
    }
    for (const auto& o : p_.orden) ValidaRef(o.campo, p_.tabla, 0);
    for (const auto& s : p_.subreportes) {
      if (!Activo(s)) continue;
      for (const auto& [col, ref] : s.enlace) {
        Columna(s.tabla, col, s.tabla, 0);
        ValidaRef(ref, p_.tabla, 0);
      }
      ValidaBanda(s.encabezado, s.tabla);
      ValidaBanda(s.detalle, s.tabla);
    }
  }

  // ---- reading ----
  QString Id(const QString& nombre) const {
    return t_.fuente ? t_.fuente->Identificador(nombre) : IdentificadorSql(nombre);
  }
  // One condition "column = ?" on a linked table, by the comparison rules of the source.
  QString Igual(const QString& columna) const {
    if (t_.fuente && t_.fuente->ComparacionNativa()) return Id(columna) + QStringLiteral(" = ?");
    return QStringLiteral("UPPER(RTRIM(CAST(%1 AS TEXT))) = UPPER(RTRIM(?))").arg(Id(columna));
  }
  QString OrdenSql(const Referencia& r, bool desc, const QString& primaria) const {
    return Id(Columna(r.tabla, r.nombre, primaria, 0)) + (desc ? QStringLiteral(" DESC") : QStringLiteral(""));
  }
  [[noreturn]] void FallaSeleccion(const Expresion::Valor& v, const QString& que) const {
    throw ErrorReporte(ErrSeleccion,
                       QStringLiteral("Fórmula de selección del reporte %1, posición %2: el campo {%3} %4")
                           .arg(p_.archivo)
                           .arg(v.posicion)
                           .arg(v.tabla.isEmpty() ? v.campo : v.tabla + u'.' + v.campo, que));
  }
  QString ColumnaDe(const QString& tabla, const QString& campo) const {
    for (const QString& c : columnas_.value(tabla.toLower()))
      if (c.compare(campo, Qt::CaseInsensitive) == 0) return c;
    return {};
  }
  // A field of the selection formula: a column of the template's table, or of a linked table, whose
  // condition then holds for the rows that have a linked row satisfying it.
  CampoSql CampoDeSeleccion(const Expresion::Valor& v) const {
    const QString principal = Id(p_.tabla);
    if (v.tabla.isEmpty() || v.tabla.compare(p_.tabla, Qt::CaseInsensitive) == 0) {
      const QString col = ColumnaDe(p_.tabla, v.campo);
      if (col.isEmpty()) FallaSeleccion(v, QStringLiteral("no existe en la tabla %1").arg(p_.tabla));
      return {principal + u'.' + Id(col), QString(), QString()};
    }
    for (const auto& e : p_.enlaces) {
      if (e.tabla.compare(v.tabla, Qt::CaseInsensitive) != 0) continue;
      const QString col = ColumnaDe(e.tabla, v.campo);
      if (col.isEmpty()) FallaSeleccion(v, QStringLiteral("no existe en la tabla %1").arg(e.tabla));
      const QString enlazada = Id(e.tabla);
      QStringList cond;
      for (const auto& [c, ref] : e.campos) {
        if (!ref.tabla.isEmpty() && ref.tabla.compare(p_.tabla, Qt::CaseInsensitive) != 0)
          FallaSeleccion(
              v, QStringLiteral("pertenece a una tabla enlazada a través de otra; no se puede seleccionar por él"));
        const QString a = enlazada + u'.' + Id(ColumnaDe(e.tabla, c));
        const QString b = principal + u'.' + Id(ColumnaDe(p_.tabla, ref.nombre));
        cond << (t_.fuente->ComparacionNativa()
                     ? a + QStringLiteral(" = ") + b
                     : QStringLiteral("UPPER(RTRIM(CAST(%1 AS TEXT))) = UPPER(RTRIM(CAST(%2 AS TEXT)))").arg(a, b));
      }
      return {enlazada + u'.' + Id(col),
              QStringLiteral("EXISTS (SELECT 1 FROM ") + enlazada + QStringLiteral(" WHERE ") +
                  cond.join(QStringLiteral(" AND ")) + QStringLiteral(" AND "),
              QStringLiteral(")")};
    }
    FallaSeleccion(v, QStringLiteral("no pertenece a la tabla %1 del reporte ni a sus tablas enlazadas").arg(p_.tabla));
  }

  void LeeFilas() {
    if (!t_.fuente) return;
    QString sql = QStringLiteral("SELECT * FROM ") + Id(p_.tabla);
    QVariantList params;
    PExpresion sel;
    try {
      sel = AnalizaExpresion(t_.formulaSeleccion);
    } catch (const ErrorReporte& e) {
      throw ErrorReporte(ErrSeleccion,
                         QStringLiteral("Fórmula de selección del reporte %1: %2").arg(p_.archivo, e.Descripcion()));
    }
    if (sel) {
      const ClausulaSql w = TraduceASqlCampos(
          *sel, [&](const Expresion::Valor& v) { return CampoDeSeleccion(v); }, t_.fuente->ComparacionNativa());
      sql += QStringLiteral(" WHERE ") + w.texto;
      params = w.parametros;
    }
    QStringList orden;
    for (const auto& g : p_.grupos) orden << OrdenSql(g.campo, false, p_.tabla);
    for (const QString& o : t_.ordenCampos) {
      QString s = o.trimmed();
      if (s.isEmpty()) continue;
      bool desc = false;
      if (s.startsWith(u'+') || s.startsWith(u'-')) {
        desc = s.startsWith(u'-');
        s = s.mid(1).trimmed();
      }
      if (!s.startsWith(u'{') || !s.endsWith(u'}'))
        throw ErrorReporte(ErrSeleccion,
                           QStringLiteral("Campo de orden no válido en el reporte %1: %2 (se esperaba +{Tabla.Campo})")
                               .arg(p_.archivo, o));
      const QString dentro = s.mid(1, s.size() - 2);
      const qsizetype punto = dentro.indexOf(u'.');
      Referencia r;
      r.tabla = punto < 0 ? QString() : dentro.left(punto).trimmed();
      r.nombre = dentro.mid(punto + 1).trimmed();
      if (!r.tabla.isEmpty() && r.tabla.compare(p_.tabla, Qt::CaseInsensitive) != 0)
        throw ErrorReporte(ErrSeleccion,
                           QStringLiteral("Campo de orden del reporte %1: {%2} no pertenece a la tabla %3")
                               .arg(p_.archivo, dentro, p_.tabla));
      orden << OrdenSql(r, desc, p_.tabla);
    }
    for (const auto& o : p_.orden) orden << OrdenSql(o.campo, o.descendente, p_.tabla);
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    filas_ = t_.fuente->Consulta(sql, params);
  }

  QVariant Lee(const Contexto& c, const QString& tabla, const QString& campo) const {
    if (tabla.isEmpty() || tabla.compare(c.tabla, Qt::CaseInsensitive) == 0) {
      if (c.datos && c.fila >= 0) {
        const int i = c.datos->Indice(campo);
        if (i >= 0) return c.datos->filas[c.fila].value(i);
      }
      if (tabla.isEmpty() || !c.padre) return {};
    }
    const auto it = c.enlazadas.constFind(tabla.toLower());
    if (it != c.enlazadas.constEnd()) {
      if (it->fila.isEmpty()) return {};
      for (int i = 0; i < it->columnas.size(); ++i)
        if (it->columnas[i].compare(campo, Qt::CaseInsensitive) == 0) return it->fila.value(i);
      return {};
    }
    return c.padre ? Lee(*c.padre, tabla, campo) : QVariant();
  }

  FilaEnlazada BuscaEnlazada(const QString& tabla, const QList<QPair<QString, Referencia>>& campos, const Contexto& c) {
    QVariantList valores;
    QString clave = tabla.toLower();
    for (const auto& [col, ref] : campos) {
      const QVariant v = Lee(c, ref.tabla, ref.nombre);
      valores << ATexto(v);
      clave += u'\x1f' + ATexto(v);
    }
    auto it = cacheEnlaces_.find(clave);
    if (it != cacheEnlaces_.end()) return *it;
    QStringList cond;
    for (const auto& par : campos) cond << Igual(Columna(tabla, par.first, tabla, 0));
    const TablaDatos t = t_.fuente->Consulta(
        t_.fuente->SelectPrimera(Id(tabla) + QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "))), valores);
    FilaEnlazada f{t.columnas, t.filas.isEmpty() ? QVariantList() : t.filas.first()};
    cacheEnlaces_.insert(clave, f);
    return f;
  }

  Contexto ContextoFila(int i) {
    Contexto c;
    c.tabla = p_.tabla;
    c.datos = &filas_;
    c.fila = i;
    c.desde = i < 0 ? 0 : i;
    c.hasta = i < 0 ? 0 : i + 1;
    if (t_.fuente)
      for (const auto& e : p_.enlaces) c.enlazadas.insert(e.tabla.toLower(), BuscaEnlazada(e.tabla, e.campos, c));
    return c;
  }

  // ---- texts ----
  // The symbol of "moneda": a literal argument, or a formula named "@Name"; "$" when missing or empty.
  QString Simbolo(const QStringList& partes) const {
    for (int i = 1; i < partes.size(); ++i) {
      const QString a = partes[i].trimmed();
      bool esNumero = false;
      a.toInt(&esNumero);
      if (a.isEmpty() || esNumero) continue;
      const QString s = a.startsWith(u'@') ? (t_.formulas ? t_.formulas->Valor(a.mid(1)) : QString()).trimmed() : a;
      return s.isEmpty() ? QStringLiteral("$") : s;
    }
    return QStringLiteral("$");
  }
  // `valor`: the exact number behind `v` when it came from the database as a number.
  QString Aplica(QString v, std::optional<Currency> valor, const QStringList& mods,
                 std::optional<double>* numero) const {
    for (const QString& m : mods) {
      const QStringList partes = m.split(u':');
      const QString k = partes[0].toLower();
      if (k == QStringLiteral("numero") || k == QStringLiteral("moneda")) {
        int escritos = 0;
        const std::optional<Currency> c = valor ? valor : ImporteDeTexto(v, &escritos);
        if (c) {
          int dec = valor ? 2 : std::max(2, escritos);
          bool conDecimales = false;
          const int pedido = partes.value(1).trimmed().toInt(&conDecimales);
          if (conDecimales) dec = pedido;
          if (numero) *numero = c->ToDouble();
          v = (k == QStringLiteral("moneda") ? Simbolo(partes) + u' ' : QString()) + FormateaImporte(*c, dec);
          valor.reset();
        }
      } else if (k == QStringLiteral("fecha")) {
        const QString patron = partes.size() > 1 ? m.section(u':', 1) : QStringLiteral("dd/MM/yyyy");
        const QString s = v.trimmed();
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid()) d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid()) v = QLocale(QLocale::Spanish, QLocale::Argentina).toString(d, patron);
      } else if (k == QStringLiteral("sub")) {
        const int desde = partes.value(1).toInt(), largo = partes.size() > 2 ? partes[2].toInt() : -1;
        v = v.mid(std::max(desde, 1) - 1, largo);
      } else if (k == QStringLiteral("mayus")) {
        v = v.toUpper();
      } else if (k == QStringLiteral("titulo")) {
        v = TextoTitulo(v);
      } else if (k == QStringLiteral("recorta")) {
        v = v.trimmed();
      }
    }
    return v;
  }
  static std::optional<Currency> NumeroDeColumna(const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
        return Currency(static_cast<long long>(v.toLongLong()));
      case QMetaType::Double:
        try {
          return Currency::DesdeDouble(v.toDouble());
        } catch (const std::exception&) {  // beyond an amount's range: printed as the number it is
          return std::nullopt;
        }
      default:
        return std::nullopt;
    }
  }
  QString Texto(const Elemento& e, const Contexto& c, std::optional<double>* numero, bool* vacias = nullptr) const {
    QString r;
    int refs = 0;
    bool algunValor = false;
    std::optional<double> n;
    for (const auto& s : e.segmentos) {
      if (!s.ref) {
        r += s.literal;
        continue;
      }
      ++refs;
      const qsizetype antes = r.size();
      const Referencia& ref = *s.ref;
      switch (ref.tipo) {
        case Referencia::Tipo::Pagina:
          r += MarcaPagina;
          break;
        case Referencia::Tipo::Paginas:
          r += MarcaPaginas;
          break;
        case Referencia::Tipo::Fecha:
          // Today for the page's own text (not into SQL).
          r += Aplica(QDate::currentDate().toString(Qt::ISODate), std::nullopt,
                      ref.modificadores.isEmpty() ? QStringList{u"fecha"_qs} : ref.modificadores, nullptr);
          break;
        case Referencia::Tipo::Formula:
          r += Aplica(t_.formulas ? t_.formulas->Valor(ref.nombre) : QString(), std::nullopt, ref.modificadores, &n);
          break;
        case Referencia::Tipo::Columna: {
          // |suma adds the column over the rows of the group (or of the report); |sumaSi:COL:VALOR only
          // the rows whose COL holds VALOR (debit and credit totals of a journal entry).
          QString condicion, valorCondicion;
          bool suma = false;
          for (const QString& m : ref.modificadores) {
            if (m.compare(u"suma"_qs, Qt::CaseInsensitive) == 0) suma = true;
            if (m.section(u':', 0, 0).compare(u"sumaSi"_qs, Qt::CaseInsensitive) == 0) {
              suma = true;
              condicion = m.section(u':', 1, 1);
              valorCondicion = m.section(u':', 2).trimmed();
            }
          }
          if (suma) {
            Currency total;
            const int col = c.datos ? c.datos->Indice(ref.nombre) : -1;
            const int colCond = condicion.isEmpty() || !c.datos ? -1 : c.datos->Indice(condicion);
            for (int i = c.desde; col >= 0 && i < c.hasta; ++i) {
              if (!condicion.isEmpty() &&
                  (colCond < 0 ||
                   ATexto(c.datos->filas[i].value(colCond)).trimmed().compare(valorCondicion, Qt::CaseInsensitive) !=
                       0))
                continue;
              const QVariant& x = c.datos->filas[i].value(col);
              if (auto d = NumeroDeColumna(x) ? NumeroDeColumna(x) : ImporteDeTexto(ATexto(x))) total += *d;
            }
            r += Aplica(total.ToString(), total, ref.modificadores, &n);
          } else {
            const QVariant x = Lee(c, ref.tabla, ref.nombre);
            r += Aplica(ATexto(x), NumeroDeColumna(x), ref.modificadores, &n);
          }
          break;
        }
      }
      if (!r.mid(antes).trimmed().isEmpty()) algunValor = true;
    }
    if (refs == 1 && numero) *numero = n;
    if (vacias) *vacias = refs > 0 && !algunValor;
    return r;
  }

  // ---- placement ----
  bool Visible(const PExpresion& e, const Contexto& c) const {
    return !e || Evalua(*e, [&](const QString& t, const QString& f) { return Lee(c, t, f); });
  }
  // A band's elements for one row, placed from the band's top (0), with the room its texts need.
  struct BandaLista {
    QList<ElementoPagina> elementos;
    double alto = 0;
  };
  BandaLista Prepara(const Banda& b, const Contexto& c) {
    BandaLista r;
    QList<bool> crecen;
    for (const Elemento& e : b.elementos) {
      if (!Visible(e.visibleSi, c)) continue;
      ElementoPagina s;
      s.rect = QRectF(p_.margenIzq + e.x, e.y, e.ancho, e.alto);
      s.color = e.color;
      s.fondo = e.fondo;
      s.grosor = e.grosor;
      switch (e.tipo) {
        case Elemento::Tipo::Texto: {
          s.tipo = ElementoPagina::Tipo::Texto;
          bool vacias = false;
          s.texto = Texto(e, c, &s.numero, &vacias);
          if (e.ocultaVacio && vacias) continue;
          s.fuente = e.fuente, s.tam = e.tam, s.negrita = e.negrita, s.cursiva = e.cursiva;
          s.multilinea = e.multilinea, s.alinea = e.alinea;
          if (s.texto.isEmpty() && !s.fondo.isValid()) continue;
          break;
        }
        case Elemento::Tipo::Linea:
          s.tipo = ElementoPagina::Tipo::Linea;
          break;
        case Elemento::Tipo::Caja:
          s.tipo = ElementoPagina::Tipo::Caja;
          s.relleno = e.relleno;
          break;
        case Elemento::Tipo::Imagen:
          s.tipo = ElementoPagina::Tipo::Imagen;
          if (e.columnaImagen) {
            const QVariant v = Lee(c, e.columnaImagen->tabla, e.columnaImagen->nombre);
            if (v.typeId() == QMetaType::QByteArray) s.imagen = QImage::fromData(v.toByteArray());
          } else {
            s.imagen = imagenes_.value(e.archivoImagen);
          }
          if (s.imagen.isNull()) continue;
          break;
      }
      r.elementos << s;
      crecen << (e.tipo == Elemento::Tipo::Texto && e.crece);
    }
    r.alto = Acomoda(r.elementos, crecen, b.alto);
    return r;
  }
  void Pon(const BandaLista& b, double y) {
    auto& pag = doc_.paginas.last();
    for (ElementoPagina e : b.elementos) {
      e.rect.translate(0, y);
      pag.elementos << e;
    }
  }
  double Arriba() const { return p_.margenSup; }
  double Abajo() const { return p_.pagina.height() - p_.margenInf - p_.piePagina.alto; }
  void NuevaPagina(const Contexto& c) {
    if (!doc_.paginas.isEmpty()) CierraPagina();
    doc_.paginas.append(PaginaDocumento{});
    y_ = Arriba();
    bandasEnPagina_ = 0;
    if (p_.encabezadoPagina.existe && Visible(p_.encabezadoPagina.visibleSi, c)) {
      const BandaLista b = Prepara(p_.encabezadoPagina, c);
      Pon(b, y_);
      y_ += b.alto;
    }
    ultimo_ = c;
  }
  void CierraPagina() {
    if (p_.piePagina.existe && Visible(p_.piePagina.visibleSi, ultimo_)) Pon(Prepara(p_.piePagina, ultimo_), Abajo());
  }
  void Coloca(const Banda& b, const Contexto& c) {
    if (!b.existe || !Visible(b.visibleSi, c)) return;
    const BandaLista lista = Prepara(b, c);
    if (y_ + lista.alto > Abajo() + 1e-6 && bandasEnPagina_ > 0) NuevaPagina(c);
    Pon(lista, y_);
    y_ += lista.alto;
    ++bandasEnPagina_;
    ultimo_ = c;
  }

  QString Clave(const Referencia& r, int fila) const {
    const int i = filas_.Indice(r.nombre);
    QString v = i < 0 ? QString() : ATexto(filas_.filas[fila].value(i));
    while (v.endsWith(u' ')) v.chop(1);
    return v.toUpper();
  }

  void Compone() {
    const int n = int(filas_.filas.size());
    doc_.filas = n;
    Contexto primero = ContextoFila(n > 0 ? 0 : -1);
    NuevaPagina(primero);
    Contexto todo = primero;
    todo.desde = 0;
    todo.hasta = n;
    Coloca(p_.encabezadoReporte, todo);
    const int ng = int(p_.grupos.size());
    QList<int> inicio(ng, 0);
    Contexto anterior;
    for (int i = 0; i < n; ++i) {
      Contexto c = i == 0 ? primero : ContextoFila(i);
      int cambio = i == 0 ? 0 : ng;
      for (int g = 0; i > 0 && g < ng; ++g)
        if (Clave(p_.grupos[g].campo, i) != Clave(p_.grupos[g].campo, i - 1)) {
          cambio = g;
          break;
        }
      for (int g = ng - 1; i > 0 && g >= cambio; --g) {
        Contexto pie = anterior;
        pie.desde = inicio[g], pie.hasta = i;
        Coloca(p_.grupos[g].pie, pie);
      }
      for (int g = cambio; g < ng; ++g) {
        if (p_.grupos[g].nuevaPagina && i > 0 && bandasEnPagina_ > 0) NuevaPagina(c);
        inicio[g] = i;
        Contexto enc = c;
        enc.desde = i;
        enc.hasta = FinDeGrupo(g, i);
        Coloca(p_.grupos[g].encabezado, enc);
      }
      Coloca(p_.detalle, c);
      anterior = c;
    }
    for (int g = ng - 1; n > 0 && g >= 0; --g) {
      Contexto pie = anterior;
      pie.desde = inicio[g], pie.hasta = n;
      Coloca(p_.grupos[g].pie, pie);
    }
    for (const auto& s : p_.subreportes)
      if (Activo(s)) ComponeSub(s, primero);
    Coloca(p_.pieReporte, todo);
    CierraPagina();
    Termina();
  }
  int FinDeGrupo(int g, int i) const {
    int j = i + 1;
    while (j < filas_.filas.size()) {
      bool igual = true;
      for (int k = 0; k <= g && igual; ++k) igual = Clave(p_.grupos[k].campo, j) == Clave(p_.grupos[k].campo, i);
      if (!igual) break;
      ++j;
    }
    return j;
  }
  void ComponeSub(const SubReporte& s, const Contexto& principal) {
    if (!t_.fuente) return;
    QStringList cond;
    QVariantList valores;
    for (const auto& [col, ref] : s.enlace) {
      cond << Igual(Columna(s.tabla, col, s.tabla, 0));
      valores << ATexto(Lee(principal, ref.tabla, ref.nombre));
    }
    QString sql = QStringLiteral("SELECT * FROM ") + Id(s.tabla);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "));
    QStringList orden;
    for (const auto& o : s.orden) orden << OrdenSql(o.campo, o.descendente, s.tabla);
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    auto datos = std::make_unique<TablaDatos>(t_.fuente->Consulta(sql, valores));
    Contexto base;
    base.tabla = s.tabla;
    base.datos = datos.get();
    base.padre = &principal;
    base.hasta = int(datos->filas.size());
    if (!datos->filas.isEmpty()) Coloca(s.encabezado, base);
    for (int i = 0; i < datos->filas.size(); ++i) {
      Contexto c = base;
      c.fila = i, c.desde = i, c.hasta = i + 1;
      Coloca(s.detalle, c);
    }
    ultimo_ = principal;
    subdatos_.push_back(std::move(datos));
  }
  void Termina() {
    const QList<PaginaDocumento> una = doc_.paginas;
    for (int k = 1; k < p_.copias; ++k) doc_.paginas += una;
    const QString total = QString::number(doc_.paginas.size());
    for (int i = 0; i < doc_.paginas.size(); ++i)
      for (auto& e : doc_.paginas[i].elementos)
        if (e.texto.contains(u'\x01'))
          e.texto.replace(MarcaPagina, QString::number(i + 1)).replace(MarcaPaginas, total);
  }

  const Trabajo& t_;
  const Plantilla& p_;
  Documento doc_;
  QHash<QString, QStringList> columnas_;
  QHash<QString, FilaEnlazada> cacheEnlaces_;
  QHash<QString, QImage> imagenes_;
  TablaDatos filas_;
  std::vector<std::unique_ptr<TablaDatos>> subdatos_;
  double y_ = 0;
  int bandasEnPagina_ = 0;
  Contexto ultimo_;
};

}  // namespace

Documento Compone(const Trabajo& t) {
  if (!t.plantilla) throw ErrorReporte(ErrPlantilla, QStringLiteral("No se indicó la plantilla del reporte"));
  return Compositor(t).Ejecuta();
}

QString FormateaImporte(Currency valor, int decimales) {
  const int d = std::clamp(decimales, 0, 6);
  const QString patron = d == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(d, u'0');
  return Format(Variant(valor.Redondea(std::min(d, 4))), patron);
}

QString TextoTitulo(const QString& texto) {
  // Each word with its capital and the rest small, blanks run together: "un millón  de pesos" is
  // "Un Millón de Pesos".
  QStringList palabras = texto.simplified().split(u' ', Qt::SkipEmptyParts);
  for (QString& p : palabras)
    p = p.compare(u"de"_qs, Qt::CaseInsensitive) == 0 ? p.toLower() : p.left(1).toUpper() + p.mid(1).toLower();
  return palabras.join(u' ');
}

}  // namespace MotorReporte
