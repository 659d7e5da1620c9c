/*
 * Turns the XML of a report template into a Plantilla, stopping with a located error at the first
 * thing it doesn't accept. LeePlantilla loads the file and LeePlantillaDeTexto runs a
 * LectorPlantilla over it; when the root is an alias, the two call each other until a real
 * template is found. The reader descends with one method per element, all sharing one forward-only
 * XML stream, so each must read its attributes before advancing and leave the stream at its own
 * end tag. Visibility conditions go to AnalizaExpresion and text contents to AnalizaTexto, so
 * formula and reference mistakes surface on loading and not on printing.
 */
#include "plantilla.h"

#include "errorreporte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace MotorReporte {
namespace {

// Highest template version accepted; Lee refuses anything above it, so it must rise together with
// any new version of the format.
constexpr int VersionFormato = 1;

// Serves for one reading: the stream can't be rewound, so a second call to Lee would not start
// from the root again.
class LectorPlantilla {
public:
  LectorPlantilla(const QByteArray& texto, const QString& archivo)
      : xml_(texto), archivo_(archivo), carpeta_(QFileInfo(archivo).absolutePath()) {}

  // Returns either a full template or, for an <alias> root, one with just its file name, with
  // *alias set to the target. The caller tells them apart by *alias being empty, which is why an
  // alias without a file name is refused here. The pointer is written without a null check.
  Plantilla Lee(QString* alias) {
    Plantilla p;
    p.archivo = archivo_;
    if (!xml_.readNextStartElement()) FallaXml();
    if (xml_.name() == QStringLiteral("alias")) {
      *alias = Atributo(QStringLiteral("archivo"));
      if (alias->isEmpty()) Falla(QStringLiteral("el alias no indica el archivo"));
      return p;
    }
    if (xml_.name() != QStringLiteral("reporte")) Falla(QStringLiteral("se esperaba el elemento <reporte>"));
    if (Atributo(QStringLiteral("formato")) != QStringLiteral("percibos-reporte"))
      Falla(QStringLiteral("el archivo no es una plantilla de reporte (formato=\"percibos-reporte\")"));
    // A missing version reads as 0 and so fails the range test below, which makes the attribute
    // compulsory.
    p.version = Entero(QStringLiteral("version"), 0);
    if (p.version < 1 || p.version > VersionFormato)
      Falla(QStringLiteral("versión de plantilla %1 no admitida (se admite hasta la %2)")
                .arg(p.version)
                .arg(VersionFormato));
    p.titulo = Atributo(QStringLiteral("titulo"));
    p.copias = Entero(QStringLiteral("copias"), 1);
    if (p.copias < 1 || p.copias > 99) Falla(QStringLiteral("copias debe estar entre 1 y 99"));
    // Sections may come in any order. Groups and sub-reports add up in file order, while a
    // repeated band replaces the earlier one.
    while (xml_.readNextStartElement()) {
      const auto n = xml_.name();
      if (n == QStringLiteral("pagina"))
        LeePagina(p);
      else if (n == QStringLiteral("datos"))
        LeeDatos(p);
      else if (n == QStringLiteral("encabezadoReporte"))
        p.encabezadoReporte = LeeBanda();
      else if (n == QStringLiteral("encabezadoPagina"))
        p.encabezadoPagina = LeeBanda();
      else if (n == QStringLiteral("detalle"))
        p.detalle = LeeBanda();
      else if (n == QStringLiteral("piePagina"))
        p.piePagina = LeeBanda();
      else if (n == QStringLiteral("pieReporte"))
        p.pieReporte = LeeBanda();
      else if (n == QStringLiteral("grupo"))
        p.grupos << LeeGrupo();
      else if (n == QStringLiteral("subreporte"))
        p.subreportes << LeeSubReporte();
      else
        Falla(QStringLiteral("elemento <%1> desconocido").arg(n));
    }
    // readNextStartElement returns false both at the closing tag and on malformed XML, so only
    // this test tells a finished template from a broken one.
    if (xml_.hasError()) FallaXml();
    if (p.tabla.isEmpty()) Falla(QStringLiteral("falta <datos tabla=\"...\"> con la tabla del reporte"));
    // Checked last, because page and bands may appear in any order. With a height of 297, margins
    // of 10 and 10, a page header of 30 and a footer of 15, 232 is left, and a detail band of 240
    // is refused.
    const double util = p.pagina.height() - p.margenSup - p.margenInf - p.encabezadoPagina.alto - p.piePagina.alto;
    if (p.detalle.alto > util || util <= 0) Falla(QStringLiteral("las bandas no caben en la página"));
    return p;
  }

private:
  // The line and column are where the stream stands now, so a call made after the stream has moved
  // on would point past the culprit.
  [[noreturn]] void Falla(const QString& que) {
    throw ErrorReporte(ErrPlantilla, QStringLiteral("Error en el reporte %1, línea %2, columna %3: %4")
                                         .arg(archivo_)
                                         .arg(xml_.lineNumber())
                                         .arg(xml_.columnNumber())
                                         .arg(que));
  }
  // Also reached when there is no root element and the reader reports no error, hence the second
  // text.
  [[noreturn]] void FallaXml() {
    Falla(xml_.hasError() ? xml_.errorString() : QStringLiteral("el archivo está vacío o no es XML"));
  }
  // A missing attribute and an empty one both give an empty text; where the difference matters,
  // callers ask Tiene first.
  QString Atributo(QStringView nombre) const { return xml_.attributes().value(nombre.toString()).toString(); }
  bool Tiene(QStringView nombre) const { return xml_.attributes().hasAttribute(nombre.toString()); }
  // The default applies only when the attribute is absent. One that is present but empty is an
  // error, as the conversion fails.
  double Numero(QStringView nombre, double porDefecto) {
    if (!Tiene(nombre)) return porDefecto;
    bool ok = false;
    const double v = Atributo(nombre).toDouble(&ok);
    if (!ok) Falla(QStringLiteral("el atributo %1=\"%2\" no es un número").arg(nombre).arg(Atributo(nombre)));
    return v;
  }
  // Decimals are refused and not rounded: copias="2.5" fails.
  int Entero(QStringView nombre, int porDefecto) {
    if (!Tiene(nombre)) return porDefecto;
    bool ok = false;
    const int v = Atributo(nombre).toInt(&ok);
    if (!ok) Falla(QStringLiteral("el atributo %1=\"%2\" no es un número entero").arg(nombre).arg(Atributo(nombre)));
    return v;
  }
  bool Logico(QStringView nombre, bool porDefecto) {
    if (!Tiene(nombre)) return porDefecto;
    const QString v = Atributo(nombre).toLower();
    if (v == QStringLiteral("si") || v == QStringLiteral("sí") || v == QStringLiteral("true") ||
        v == QStringLiteral("1"))
      return true;
    if (v == QStringLiteral("no") || v == QStringLiteral("false") || v == QStringLiteral("0")) return false;
    Falla(QStringLiteral("el atributo %1 debe ser \"si\" o \"no\"").arg(nombre));
  }
  // A missing attribute gives null, the same as a blank formula. The parser knows just the
  // position within the formula, so its error is thrown again through Falla to add the attribute,
  // file and line.
  PExpresion Condicion(QStringView nombre) {
    if (!Tiene(nombre)) return nullptr;
    try {
      return AnalizaExpresion(Atributo(nombre));
    } catch (const ErrorReporte& e) {
      Falla(QStringLiteral("%1: %2").arg(nombre).arg(e.Descripcion()));
    }
  }
  // Splits at the first dot: "Cab.total" gives table Cab and field total, "total" an empty table,
  // and "a.b.c" table a with field b.c. A text ending in its only dot has no field name and fails.
  Referencia RefCampo(const QString& texto) {
    Referencia r;
    const QString t = texto.trimmed();
    const qsizetype punto = t.indexOf(u'.');
    r.tabla = punto < 0 ? QString() : t.left(punto);
    r.nombre = punto < 0 ? t : t.mid(punto + 1);
    if (r.nombre.isEmpty()) Falla(QStringLiteral("falta el nombre del campo"));
    return r;
  }
  // "id=Cab.id;linea=linea" gives two pairs: column id with field id of Cab, and column linea with
  // field linea of no named table. A part with no equals sign, or starting with one, is refused,
  // and so is a list without pairs.
  QList<QPair<QString, Referencia>> Pares(const QString& texto) {
    QList<QPair<QString, Referencia>> r;
    for (const QString& par : texto.split(u';', Qt::SkipEmptyParts)) {
      const qsizetype igual = par.indexOf(u'=');
      if (igual <= 0) Falla(QStringLiteral("el enlace \"%1\" debe escribirse columna=campo").arg(par.trimmed()));
      r << qMakePair(par.left(igual).trimmed(), RefCampo(par.mid(igual + 1)));
    }
    if (r.isEmpty()) Falla(QStringLiteral("el enlace no tiene campos"));
    return r;
  }

  // Settles the size in steps, each building on the last: named size, orientation, explicit width
  // and height, margins. The final check therefore sees the values that will really be used.
  void LeePagina(Plantilla& p) {
    const QString tam = Atributo(QStringLiteral("tamano")).toLower();
    if (tam == QStringLiteral("a4") || tam.isEmpty())
      p.pagina = {210, 297};
    else if (tam == QStringLiteral("a5"))
      p.pagina = {148, 210};
    else if (tam == QStringLiteral("carta"))
      p.pagina = {215.9, 279.4};
    else if (tam == QStringLiteral("oficio"))
      p.pagina = {215.9, 355.6};
    else if (tam == QStringLiteral("80mm"))
      p.pagina = {80, 297};
    else
      Falla(QStringLiteral("tamaño de página \"%1\" desconocido").arg(tam));
    // The turn comes before ancho and alto are read, so explicit measures are taken as written. A5
    // horizontal becomes 210 by 148, and ancho="200" then gives 200 by 148.
    if (Atributo(QStringLiteral("orientacion")).toLower() == QStringLiteral("horizontal")) p.pagina.transpose();
    p.pagina.setWidth(Numero(QStringLiteral("ancho"), p.pagina.width()));
    p.pagina.setHeight(Numero(QStringLiteral("alto"), p.pagina.height()));
    if (Tiene(QStringLiteral("margenes"))) {
      const QStringList m = Atributo(QStringLiteral("margenes")).split(u' ', Qt::SkipEmptyParts);
      // The loop stops at the first part that isn't a number, leaving ok false; with a count other
      // than four it doesn't run at all, so m[i] stays in range.
      bool ok = m.size() == 4;
      double v[4] = {};
      for (int i = 0; ok && i < 4; ++i) v[i] = m[i].toDouble(&ok);
      if (!ok) Falla(QStringLiteral("margenes debe tener cuatro números: superior derecho inferior izquierdo"));
      p.margenSup = v[0], p.margenDer = v[1], p.margenInf = v[2], p.margenIzq = v[3];
    }
    if (p.pagina.width() <= p.margenIzq + p.margenDer || p.pagina.height() <= p.margenSup + p.margenInf)
      Falla(QStringLiteral("los márgenes no dejan lugar en la página"));
    // Moves to the closing tag of <pagina>; otherwise the loop in Lee would take a child of it, or
    // its end, for its own.
    xml_.skipCurrentElement();
  }

  // The table name must be read before the loop, since readNextStartElement replaces the current
  // attributes with those of the child.
  void LeeDatos(Plantilla& p) {
    p.tabla = Atributo(QStringLiteral("tabla")).trimmed();
    if (p.tabla.isEmpty()) Falla(QStringLiteral("<datos> no indica la tabla"));
    while (xml_.readNextStartElement()) {
      if (xml_.name() == QStringLiteral("orden")) {
        // Sort keys pile up in file order, ascending unless descendente says otherwise.
        p.orden << Orden{RefCampo(Atributo(QStringLiteral("campo"))), Logico(QStringLiteral("descendente"), false)};
        xml_.skipCurrentElement();
      } else if (xml_.name() == QStringLiteral("enlace")) {
        Enlace e;
        e.tabla = Atributo(QStringLiteral("tabla")).trimmed();
        if (e.tabla.isEmpty()) Falla(QStringLiteral("<enlace> no indica la tabla"));
        e.campos = Pares(Atributo(QStringLiteral("campos")));
        p.enlaces << e;
        xml_.skipCurrentElement();
      } else {
        Falla(QStringLiteral("elemento <%1> desconocido dentro de <datos>").arg(xml_.name()));
      }
    }
  }

  // Either band may be missing and then keeps its default state; LeeBanda is what marks a band as
  // existing.
  Grupo LeeGrupo() {
    Grupo g;
    g.campo = RefCampo(Atributo(QStringLiteral("campo")));
    g.nuevaPagina = Logico(QStringLiteral("nuevaPagina"), false);
    while (xml_.readNextStartElement()) {
      if (xml_.name() == QStringLiteral("encabezado"))
        g.encabezado = LeeBanda();
      else if (xml_.name() == QStringLiteral("pie"))
        g.pie = LeeBanda();
      else
        Falla(QStringLiteral("elemento <%1> desconocido dentro de <grupo>").arg(xml_.name()));
    }
    return g;
  }

  SubReporte LeeSubReporte() {
    SubReporte s;
    s.nombre = Atributo(QStringLiteral("nombre")).trimmed();
    s.tabla = Atributo(QStringLiteral("tabla")).trimmed();
    if (s.nombre.isEmpty() || s.tabla.isEmpty()) Falla(QStringLiteral("<subreporte> necesita nombre y tabla"));
    // The link is optional, but once the attribute is written it must hold at least one pair,
    // because Pares refuses an empty list.
    if (Tiene(QStringLiteral("enlace"))) s.enlace = Pares(Atributo(QStringLiteral("enlace")));
    // A single field, ascending; unlike <datos>, there is no list of sort keys here.
    if (Tiene(QStringLiteral("orden"))) s.orden << Orden{RefCampo(Atributo(QStringLiteral("orden"))), false};
    while (xml_.readNextStartElement()) {
      if (xml_.name() == QStringLiteral("encabezado"))
        s.encabezado = LeeBanda();
      else if (xml_.name() == QStringLiteral("detalle"))
        s.detalle = LeeBanda();
      else
        Falla(QStringLiteral("elemento <%1> desconocido dentro de <subreporte>").arg(xml_.name()));
    }
    return s;
  }

  Banda LeeBanda() {
    Banda b;
    b.existe = true;
    // The default of -1 makes a missing height fail the next test, while an explicit 0 is
    // accepted. The height is needed before the children, since LeeElemento uses it as the base
    // for their own.
    b.alto = Numero(QStringLiteral("alto"), -1);
    if (b.alto < 0) Falla(QStringLiteral("la banda <%1> necesita alto=\"...\"").arg(xml_.name()));
    b.visibleSi = Condicion(QStringLiteral("visibleSi"));
    while (xml_.readNextStartElement()) b.elementos << LeeElemento(b.alto);
    return b;
  }

  // Common attributes come first, then those of each kind. Every branch ends with the stream on
  // the element's closing tag, by skipping or by reading its text, as LeeBanda's loop requires.
  Elemento LeeElemento(double altoBanda) {
    Elemento e;
    e.linea = int(xml_.lineNumber());
    // A view into the reader's own storage and not a copy, so it has to be used before the stream
    // advances.
    const auto n = xml_.name();
    // Unknown names are refused before any attribute is read, so the error speaks of the element
    // and not of a size it lacks.
    if (n != QStringLiteral("linea") && n != QStringLiteral("caja") && n != QStringLiteral("imagen") &&
        n != QStringLiteral("texto"))
      Falla(QStringLiteral("elemento <%1> desconocido dentro de una banda").arg(n));
    e.visibleSi = Condicion(QStringLiteral("visibleSi"));
    e.color = Color(QStringLiteral("color"), Qt::black);
    e.fondo = Color(QStringLiteral("fondo"), QColor());
    e.grosor = Numero(QStringLiteral("grosor"), 0.25);
    // A line stores its start and the distance to its end: x1="10" x2="60" gives a width of 50,
    // and with no y2 a height of 0. Distances may be zero or negative, so it returns before the
    // size test meant for the other kinds.
    if (n == QStringLiteral("linea")) {
      e.tipo = Elemento::Tipo::Linea;
      e.x = Numero(QStringLiteral("x1"), 0), e.y = Numero(QStringLiteral("y1"), 0);
      e.ancho = Numero(QStringLiteral("x2"), e.x) - e.x, e.alto = Numero(QStringLiteral("y2"), e.y) - e.y;
      xml_.skipCurrentElement();
      return e;
    }
    // The commas fix the order: e.y is set before it serves in the default height. In a band of
    // 20, an element at y="5" with no alto gets 15, reaching the band's bottom edge.
    e.x = Numero(QStringLiteral("x"), 0), e.y = Numero(QStringLiteral("y"), 0),
    e.ancho = Numero(QStringLiteral("ancho"), 0), e.alto = Numero(QStringLiteral("alto"), altoBanda - e.y);
    if (e.ancho <= 0 || e.alto <= 0) Falla(QStringLiteral("<%1> necesita ancho y alto mayores que cero").arg(n));
    if (n == QStringLiteral("caja")) {
      e.tipo = Elemento::Tipo::Caja;
      e.relleno = Logico(QStringLiteral("relleno"), false);
      xml_.skipCurrentElement();
    } else if (n == QStringLiteral("imagen")) {
      e.tipo = Elemento::Tipo::Imagen;
      // archivo wins when both are given. A relative path is taken from the template's folder and
      // not from the working directory; an absolute one stays as it is.
      if (Tiene(QStringLiteral("archivo")))
        e.archivoImagen = QDir(carpeta_).absoluteFilePath(Atributo(QStringLiteral("archivo")));
      else if (Tiene(QStringLiteral("columna")))
        e.columnaImagen = RefCampo(Atributo(QStringLiteral("columna")));
      else
        Falla(QStringLiteral("<imagen> necesita archivo=\"...\" o columna=\"...\""));
      xml_.skipCurrentElement();
    } else if (n == QStringLiteral("texto")) {
      e.tipo = Elemento::Tipo::Texto;
      if (Tiene(QStringLiteral("fuente"))) e.fuente = Atributo(QStringLiteral("fuente"));
      e.tam = Numero(QStringLiteral("tam"), 9);
      if (e.tam <= 0 || e.tam > 200) Falla(QStringLiteral("tam debe estar entre 0 y 200 puntos"));
      e.negrita = Logico(QStringLiteral("negrita"), false);
      e.cursiva = Logico(QStringLiteral("cursiva"), false);
      e.multilinea = Logico(QStringLiteral("multilinea"), false);
      // crece follows multilinea unless written, and growing forces several lines. So
      // multilinea="si" crece="no" gives wrapped text of fixed height, while crece="si" alone
      // turns on both.
      e.crece = Logico(QStringLiteral("crece"), e.multilinea);
      if (e.crece) e.multilinea = true;
      e.ocultaVacio = Logico(QStringLiteral("ocultaVacio"), false);
      const QString a = Atributo(QStringLiteral("alinea")).toLower();
      int h = Qt::AlignLeft;
      if (a == QStringLiteral("der") || a == QStringLiteral("derecha"))
        h = Qt::AlignRight;
      else if (a == QStringLiteral("centro"))
        h = Qt::AlignHCenter;
      else if (a == QStringLiteral("justificado"))
        h = Qt::AlignJustify;
      else if (!a.isEmpty() && a != QStringLiteral("izq") && a != QStringLiteral("izquierda"))
        Falla(QStringLiteral("alinea=\"%1\" desconocido").arg(a));
      const QString v = Atributo(QStringLiteral("vertical")).toLower();
      // Vertical placement is centred unless the attribute says arriba or abajo.
      int vv = Qt::AlignVCenter;
      if (v == QStringLiteral("arriba"))
        vv = Qt::AlignTop;
      else if (v == QStringLiteral("abajo"))
        vv = Qt::AlignBottom;
      // Horizontal and vertical Qt flags occupy separate bits, so one integer carries both.
      e.alinea = h | vv;
      // Format and position are saved now because readElementText moves the stream to the closing
      // tag, where the attributes are gone and the line may be a later one.
      const QString formato = Atributo(QStringLiteral("formato"));
      const int linea = int(xml_.lineNumber()), columna = int(xml_.columnNumber());
      // A child element inside <texto> is an error and is not merged into the text.
      const QString contenido = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      if (xml_.hasError()) FallaXml();
      try {
        e.segmentos = AnalizaTexto(contenido);
      } catch (const ErrorReporte& err) {
        throw ErrorReporte(ErrPlantilla, QStringLiteral("Error en el reporte %1, línea %2, columna %3: %4")
                                             .arg(archivo_)
                                             .arg(linea)
                                             .arg(columna)
                                             .arg(err.Descripcion()));
      }
      // A format on the element applies to every reference that has none of its own.
      if (!formato.isEmpty())
        for (auto& s : e.segmentos)
          if (s.ref && s.ref->modificadores.isEmpty()) s.ref->modificadores << formato;
    } else {
      Falla(QStringLiteral("elemento <%1> desconocido dentro de una banda").arg(n));
    }
    return e;
  }

  // An absent colour gives the caller's default; for fondo that is an invalid QColor, which marks
  // an element with no background.
  QColor Color(QStringView nombre, QColor porDefecto) {
    if (!Tiene(nombre)) return porDefecto;
    QColor c = QColor::fromString(Atributo(nombre));
    if (!c.isValid()) Falla(QStringLiteral("color \"%1\" no válido").arg(Atributo(nombre)));
    return c;
  }

  QXmlStreamReader xml_;
  QString archivo_;
  QString carpeta_;
};

}  // namespace

// Cuts a text into literal pieces and references, in order. "Total: {Cab.total|moneda}" gives the
// literal "Total: " and then a reference to field total of Cab with the modifier moneda. An empty
// text gives an empty list. Errors carry a 1-based position in this text or name the reference,
// and LeeElemento adds the file and line.
QList<Segmento> AnalizaTexto(const QString& texto) {
  QList<Segmento> r;
  QString literal;
  // Empty literals are dropped, so two adjoining references have no blank segment between them.
  auto cierraLiteral = [&] {
    if (!literal.isEmpty()) r << Segmento{literal, std::nullopt};
    literal.clear();
  };
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    // Doubled braces stand for one: "{{a}}" comes out as the literal "{a}". Both doubled forms
    // must be tested before the single ones, or the first brace would open a reference or raise an
    // error.
    if (c == u'{' && i + 1 < texto.size() && texto[i + 1] == u'{') {
      literal += c;
      ++i;
      continue;
    }
    if (c == u'}' && i + 1 < texto.size() && texto[i + 1] == u'}') {
      literal += c;
      ++i;
      continue;
    }
    if (c == u'}')
      throw ErrorReporte(ErrPlantilla, QStringLiteral("llave \"}\" sin abrir en la posición %1 del texto").arg(i + 1));
    if (c != u'{') {
      literal += c;
      continue;
    }
    // The reference ends at the first closing brace, so neither its name nor its modifiers can
    // contain one; doubling has no effect inside.
    const qsizetype fin = texto.indexOf(u'}', i + 1);
    if (fin < 0)
      throw ErrorReporte(
          ErrPlantilla,
          QStringLiteral("falta la llave de cierre de la referencia abierta en la posición %1 del texto").arg(i + 1));
    QStringList partes = texto.mid(i + 1, fin - i - 1).split(u'|');
    // split gives at least one part even for an empty text, so takeFirst has something to take;
    // "{}" then fails below as an empty reference.
    const QString cuerpo = partes.takeFirst().trimmed();
    Referencia ref;
    for (auto& m : partes) ref.modificadores << m.trimmed();
    // The first character picks the kind: @ a formula by name, # one of three special values,
    // anything else a field, split at its first dot.
    if (cuerpo.startsWith(u'@')) {
      ref.tipo = Referencia::Tipo::Formula;
      ref.nombre = cuerpo.mid(1).trimmed();
    } else if (cuerpo.startsWith(u'#')) {
      const QString k = cuerpo.mid(1).toLower();
      if (k == QStringLiteral("pagina"))
        ref.tipo = Referencia::Tipo::Pagina;
      else if (k == QStringLiteral("paginas"))
        ref.tipo = Referencia::Tipo::Paginas;
      else if (k == QStringLiteral("fecha"))
        ref.tipo = Referencia::Tipo::Fecha;
      else
        throw ErrorReporte(ErrPlantilla, QStringLiteral("valor especial {%1} desconocido").arg(cuerpo));
    } else {
      const qsizetype punto = cuerpo.indexOf(u'.');
      ref.tabla = punto < 0 ? QString() : cuerpo.left(punto).trimmed();
      ref.nombre = punto < 0 ? cuerpo : cuerpo.mid(punto + 1).trimmed();
    }
    // The special values carry no name by design, so they are exempt; "{@}" and "{Cab.}" are
    // refused.
    if (ref.nombre.isEmpty() && ref.tipo != Referencia::Tipo::Pagina && ref.tipo != Referencia::Tipo::Paginas &&
        ref.tipo != Referencia::Tipo::Fecha)
      throw ErrorReporte(ErrPlantilla, QStringLiteral("referencia vacía en la posición %1 del texto").arg(i + 1));
    for (const QString& m : ref.modificadores) {
      // Just the part before the first colon is checked, in any case, so "Numero:2" passes as
      // numero. The modifier itself is kept whole, with its arguments.
      const QString k = m.section(u':', 0, 0).toLower();
      static const QStringList conocidos = {u"numero"_qs, u"moneda"_qs,  u"fecha"_qs, u"sub"_qs,   u"mayus"_qs,
                                            u"titulo"_qs, u"recorta"_qs, u"suma"_qs,  u"sumasi"_qs};
      if (!conocidos.contains(k))
        throw ErrorReporte(ErrPlantilla, QStringLiteral("formato \"%1\" desconocido en {%2}").arg(m, cuerpo));
    }
    // The pending literal must go in before the reference to keep the order of the text.
    cierraLiteral();
    r << Segmento{QString(), ref};
    // Leaves i on the closing brace, and the loop's own increment steps past it.
    i = fin;
  }
  cierraLiteral();
  return r;
}

// Follows an alias by loading its target through LeePlantilla, which comes back here. Each thread
// counts its own depth, so templates read in parallel don't add to one another's count.
Plantilla LeePlantillaDeTexto(const QByteArray& texto, const QString& archivo) {
  // An alias that names itself, or a ring of aliases, must end in an error and not in a hang.
  static thread_local int profundidad = 0;
  QString alias;
  Plantilla p = LectorPlantilla(texto, archivo).Lee(&alias);
  if (alias.isEmpty()) return p;
  // The count is 0 at the first alias and 7 at the eighth, so a chain of eight is still followed
  // and a ninth fails.
  if (profundidad >= 8)
    throw ErrorReporte(ErrPlantilla,
                       QStringLiteral("Error en el reporte %1: demasiados alias encadenados").arg(archivo));
  ++profundidad;
  try {
    // The target is resolved from the folder of the file that holds the alias, so in a chain each
    // step starts from its own folder.
    Plantilla r = LeePlantilla(QDir(QFileInfo(archivo).absolutePath()).absoluteFilePath(alias));
    --profundidad;
    return r;
  } catch (...) {  // not going on: the depth is restored and the error passes on unchanged
    --profundidad;
    throw;
  }
}

// The path is passed on with the contents because messages, relative images and alias targets all
// depend on it.
Plantilla LeePlantilla(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ErrorReporte(ErrPlantilla,
                       QStringLiteral("No se puede leer el reporte %1: %2").arg(archivo, f.errorString()));
  return LeePlantillaDeTexto(f.readAll(), archivo);
}

}  // namespace MotorReporte
