/*
 * Saves one article: Graba decides whether the data belongs to a stored article or a new one,
 * settles its classification codes, then hands it to Actualiza or Crea. The article row and its
 * price row, plus the unit equivalences of a new article, are written in one transaction, so they
 * are kept or undone together. Classification rows typed with a description are confirmed earlier,
 * in transactions of their own. Pictures and the automatic barcode follow once the article is
 * confirmed, and their failures become warnings in the result. DatosArticulo is shared along the
 * whole path, and several steps write the codes they settle back into it.
 */
#include "grabaarticulo.h"

#include "codigosclasificacion.h"
#include "data/db_dll.h"
#include "platform/db/errordb.h"
#include "platform/kolmvek2/utilidades.h"
#include "imagenarticulo.h"
#include "transaccion.h"

#include <QDir>
#include <QFileInfo>

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace {

constexpr int Intentos = 5;           // new codes tried when another workstation takes one meanwhile
constexpr int RondasCodigo = 1000;    // codes passed over while looking for a free one
constexpr int ClasesDePrecio = 8;     // PRECIO1 .. PRECIO8
constexpr int LargoRutaImagen = 150;  // the picture column's size

// The first column of the first row; Null when there is none; nullopt when the query failed.
std::optional<Variant> Valor(Conexion& cn, const QString& sql, const QList<Variant>& parametros = {}) {
  // Callers must tell the two empty answers apart: nullopt stops the save with an error, while
  // Null is a valid answer such as "no such article".
  Recordset rs;
  if (!cn.EjecutaConParametros(sql, parametros, nullptr, &rs)) return std::nullopt;
  // Null therefore has two sources: no row at all, or a row whose first column is NULL, as MAX
  // gives over no rows.
  if (!rs.IsOpen() || rs.Eof()) return Variant(Variant::NullTag{});
  return rs.Fields(0).Value();
}

// Trimming first lets a value that is already padded pass through again without gaining blanks. An
// article code such as "42" is kept right-aligned in 25 characters, and the lookups that compare
// IDARTICULO directly need that same form.
QString Ajusta(const QString& t, int n) { return KolmVek2::Utilidades::AjustaLargo(t.trimmed(), n); }

// Amounts go to the database as exact decimals, never through a double.
Variant Monto(Currency c) { return Variant(c); }

}  // namespace

// Turns the configured price classes into column names: n receives the sale price, m the cost. A
// blank class counts as 1, "3" gives PRECIO3, and "0", "9" or "x" is refused with a message. An
// empty m tells the callers to write no separate cost class. Since the names are put straight into
// the SQL text, the range check also guarantees that the column is one of PRECIO1 to PRECIO8.
bool GrabaArticulo::ColumnasDePrecio(QString* n, QString* m, QString* motivo) const {
  auto clase = [&](const QString& s, QString* col) {
    const QString t = s.trimmed().isEmpty() ? QStringLiteral("1") : s.trimmed();
    bool ok = false;
    const int k = t.toInt(&ok);
    if (!ok || k < 1 || k > ClasesDePrecio) {
      *motivo = QStringLiteral("La clase de precio \"%1\" de la configuración no existe (debe ser de 1 a %2).")
                    .arg(t)
                    .arg(ClasesDePrecio);
      return false;
    }
    *col = QStringLiteral("PRECIO%1").arg(k);
    return true;
  };
  if (!clase(config_.clasePrecioVenta, n)) return false;
  m->clear();
  if (config_.retail && !clase(config_.clasePrecioListaProv, m)) return false;
  // The same class for both: the column is written once, with the sale price.
  if (*m == *n) m->clear();
  return true;
}

// Proposes the next free article code, or an empty string with the reason in motivo. It reserves
// nothing: another workstation can take the code before the insert, which is why Crea repeats the
// whole step when it meets a duplicate.
QString GrabaArticulo::ProximoCodigo(QString* motivo) {
  Conexion& cn = db_.gCnn;
  // MAX compares text, not numbers. Among right-aligned codes of equal width the two orders agree,
  // so only codes starting with a blank are considered.
  const std::optional<Variant> max = Valor(
      cn, QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' "
                         "AND CHARINDEX('e',IDARTICULO,1) = 0"));
  if (!max) {
    *motivo = QStringLiteral("No se pudo leer el último código de artículo: ") + PrimerError(cn);
    return QString();
  }
  // With no code stored yet, numbering starts at 1 and without leading zeros, since ancho stays 0.
  QString candidato = QStringLiteral("1");
  int ancho = 0;
  if (!max->IsNull()) {
    const QString t = max->ToString().trimmed();
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    if (ok) {
      candidato = QString::number(n + 1);
      // The length of the highest code is kept so that leading zeros survive: after "00041" comes
      // 42, padded to "00042". After "999" comes "1000", because padding never shortens.
      ancho = int(t.size());
    } else {
      // The highest code is not a number: go on after the highest numeric one.
      Recordset rs;
      long long mayor = 0;
      // Text that is no number converts to 0 here and so never raises the maximum. The width stays
      // 0 on this path, so the new code gets no leading zeros.
      if (cn.EjecutaConParametros(
              QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' '"), {},
              nullptr, &rs))
        for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
          mayor = std::max(mayor, rs.Fields(0).Value().ToString().trimmed().toLongLong());
      candidato = QString::number(mayor + 1);
    }
  }
  for (int ronda = 0; ronda < RondasCodigo; ++ronda) {
    const QString relleno = candidato.rightJustified(ancho, QLatin1Char('0'));
    // The comparison is on trimmed codes and covers every article, so a code stored with another
    // alignment, which the MAX above passes over, still counts as taken.
    const std::optional<Variant> usado =
        Valor(cn, QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(IDARTICULO)) = ?"),
              {Variant(relleno)});
    if (!usado) {
      *motivo = QStringLiteral("No se pudo buscar el código ") + relleno + QStringLiteral(": ") + PrimerError(cn);
      return QString();
    }
    if (usado->ToString().toLongLong() == 0) return Ajusta(relleno, 25);
    // Counting goes on from the unpadded number, and the padding is applied again at the start of
    // the next round.
    candidato = QString::number(candidato.toLongLong() + 1);
  }
  *motivo = QStringLiteral("No se encontró un código libre para el artículo nuevo.");
  return QString();
}

// Leaves the rubro, type and unit codes in d ready to be stored. A typed code is kept, and its
// description, if there is one, is written to the table; a description alone is exchanged for a
// code by CodigosClasificacion; with neither, the article has no code of that kind, except for the
// unit, which has a default. It must run before the article is written, because the article and
// price rows and the equivalences take their codes from d.
bool GrabaArticulo::Clasificaciones(DatosArticulo& d, QString* motivo) {
  CodigosClasificacion cc(db_);
  struct Tipo {
    const char* tabla;
    QString* codigo;
    QString* descripcion;
  } tipos[] = {{"v_ta_rubros", &d.idRubro, &d.descRubro},
               {"V_TA_TipoArticulo", &d.idTipo, &d.descTipo},
               {"v_ta_unidad", &d.idUnidad, &d.descUnidad}};
  // The default fills both code and description, so it goes through the typed-code branch below,
  // which also makes sure that the UD row exists in the unit table. The pointers in tipos see the
  // change because they point into d.
  if (d.idUnidad.trimmed().isEmpty() && d.descUnidad.trimmed().isEmpty()) {
    d.idUnidad = QStringLiteral("UD");
    d.descUnidad = QStringLiteral("UNIDAD");
  }
  for (const Tipo& t : tipos) {
    if (!t.codigo->trimmed().isEmpty()) {
      *t.codigo = Ajusta(*t.codigo, 4);
      // A code typed with its description: the stored description follows the typed one.
      if (!t.descripcion->trimmed().isEmpty()) {
        const QString tabla = QString::fromLatin1(t.tabla).toUpper();
        // Table and column names can't be bound as parameters, so they are put into the text; they
        // come from the fixed list above, while what the operator typed is always bound.
        const QString col = tabla == u"V_TA_RUBROS"   ? QStringLiteral("IDRUBRO")
                            : tabla == u"V_TA_UNIDAD" ? QStringLiteral("IDUNIDAD")
                                                      : QStringLiteral("IDTIPO");
        // Looked up and written under one lock; a row another workstation added meanwhile is updated instead.
        Transaccion tr(db_.gCnn);
        const std::optional<Variant> hay = Valor(
            db_.gCnn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabla, col), {Variant(*t.codigo)});
        const QString actualiza = QStringLiteral("UPDATE %1 SET DESCRIPCION = ? WHERE %2 = ?").arg(tabla, col);
        const QList<Variant> valores = {Variant(t.descripcion->trimmed()), Variant(*t.codigo)};
        // A failed count also takes the insert branch. If the row turns out to exist, the
        // duplicate check that follows turns the insert into an update.
        bool ok = hay && hay->ToString().toLongLong() > 0
                      ? db_.gCnn.EjecutaConParametros(actualiza, valores)
                      : db_.gCnn.EjecutaConParametros(
                            QStringLiteral("INSERT INTO %1 (DESCRIPCION, %2) VALUES (?, ?)").arg(tabla, col), valores);
        if (!ok && EsDuplicado(db_.gCnn)) ok = db_.gCnn.EjecutaConParametros(actualiza, valores);
        if (ok) ok = tr.Confirma();
        // Returning without a successful Confirma drops the transaction, so this description is
        // not kept. Kinds handled in earlier turns of the loop are already confirmed and stay.
        if (!ok) {
          *motivo =
              QStringLiteral("No se pudo grabar %1 %2: %3").arg(tabla, t.codigo->trimmed(), PrimerError(db_.gCnn));
          return false;
        }
      }
      // A code typed without a description ends here: it is used as typed, fitted to 4 characters,
      // and is not looked up in its table.
      continue;
    }
    if (t.descripcion->trimmed().isEmpty()) continue;  // nothing typed: the article keeps no code of this kind
    QString desc = t.descripcion->trimmed();
    // desc is a local copy handed to ElCodigo and written back to d only after a code was
    // obtained, so on failure d keeps what the operator typed.
    const QString codigo = cc.ElCodigo(QString::fromLatin1(t.tabla), desc);
    if (codigo.isEmpty()) {
      *motivo = cc.Error();
      return false;
    }
    *t.codigo = codigo;
    *t.descripcion = desc;
  }
  return true;
}

// Writes the article's row in the configured sale list, updating it if present and inserting it
// otherwise. It opens no transaction of its own: it runs inside that of Crea or Actualiza, and
// returning false makes them drop the article row too.
bool GrabaArticulo::FilaDePrecio(const DatosArticulo& d, const QString& codigo, QString* motivo) {
  const QString lista = Ajusta(config_.idLista, 4);
  // Without a configured list there is no price row to write, and that counts as success.
  if (lista.isEmpty()) return true;
  QString n, m;
  if (!ColumnasDePrecio(&n, &m, motivo)) return false;
  Conexion& cn = db_.gCnn;
  const std::optional<Variant> nombre =
      Valor(cn, QStringLiteral("SELECT NOMBRE FROM V_MA_PRECIOSCAB WHERE LTRIM(RTRIM(IDLISTA)) = ?"),
            {Variant(lista.trimmed())});
  const std::optional<Variant> hay = Valor(
      cn, QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = 'V'"),
      {Variant(codigo), Variant(lista)});
  if (!nombre || !hay) {
    *motivo = QStringLiteral("No se pudo leer la lista de precios: ") + PrimerError(cn);
    return false;
  }
  // The cost always goes to COSTO and to one price column more. With sale class 2 and a retail
  // supplier class 3, PRECIO3 takes the cost and PRECIO2 the price; without retail, or with equal
  // classes, the cost goes to PRECIO. The two names can never be the same, which an UPDATE or
  // INSERT would reject.
  const QString colCosto = m.isEmpty() ? QStringLiteral("PRECIO") : m;
  bool ok;
  if (hay->ToString().toLongLong() > 0) {
    ok = cn.EjecutaConParametros(
        QStringLiteral(
            "UPDATE V_MA_PRECIOS SET DESDETRIGGER = 0, DESCRIPCIONARTICULO = ?, COSTO = ?, UTILIDAD = ?, %1 = ?, "
            "%2 = ?, RUBRO = ?, IDUNIDAD = ? WHERE IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = 'V'")
            .arg(colCosto, n),
        {Variant(d.descripcion), Monto(d.costo), Monto(d.utilidad), Monto(d.costo), Monto(d.precio), Variant(d.idRubro),
         Variant(d.idUnidad), Variant(codigo), Variant(lista)});
  } else {
    // A list without a header row gives a Null name, stored as empty text. The name is written
    // only on insert; the update above leaves the stored NOMBRE, CONIVA and IDMONEDA as they are.
    ok = cn.EjecutaConParametros(
        QStringLiteral(
            "INSERT INTO V_MA_PRECIOS (IDLISTA, DESDETRIGGER, DESCRIPCIONARTICULO, IDARTICULO, CONIVA, TIPOLISTA, "
            "NOMBRE, COSTO, UTILIDAD, %1, %2, IDMONEDA, RUBRO, IDUNIDAD) VALUES (?, 0, ?, ?, 1, 'V', ?, ?, ?, ?, ?, "
            "'   1', ?, ?)")
            .arg(colCosto, n),
        {Variant(lista), Variant(d.descripcion), Variant(codigo),
         Variant(nombre->IsNull() ? QString() : nombre->ToString()), Monto(d.costo), Monto(d.utilidad), Monto(d.costo),
         Monto(d.precio), Variant(d.idRubro), Variant(d.idUnidad)});
  }
  if (!ok) *motivo = QStringLiteral("No se pudo grabar el precio del artículo: ") + PrimerError(cn);
  return ok;
}

// Inserts a new article under an automatic code. Only a duplicate key leads to another attempt;
// any other failure ends the save with its message. Neither d nor the identifiers in r are filled
// until the transaction is confirmed.
bool GrabaArticulo::Crea(DatosArticulo& d, Resultado& r) {
  QString n, m;
  if (!ColumnasDePrecio(&n, &m, &r.mensaje)) return false;
  Conexion& cn = db_.gCnn;
  for (int intento = 0; intento < Intentos; ++intento) {
    // Declared inside the loop so that each attempt has its own transaction: leaving the turn by
    // continue or return undoes whatever that attempt wrote.
    Transaccion t(cn);
    if (!t.Abierta()) {
      r.mensaje = QStringLiteral("No se pudo iniciar la grabación: ") + PrimerError(cn);
      return false;
    }
    const QString codigo = ProximoCodigo(&r.mensaje);
    if (codigo.isEmpty()) return false;
    // A code that is somebody's barcode or supplier code would make lookups ambiguous.
    const std::optional<Variant> ajeno =
        Valor(cn,
              QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(CODIGOBARRA)) = ? OR "
                             "LTRIM(RTRIM(CODIGOARTPROVEEDOR)) = ?"),
              {Variant(codigo.trimmed()), Variant(codigo.trimmed())});
    // This ends the save instead of trying again, because ProximoCodigo looks only at IDARTICULO
    // and would propose the same code. A failed query gives the same message as a real clash.
    if (!ajeno || ajeno->ToString().toLongLong() > 0) {
      r.mensaje = QStringLiteral("Error al obtener el nuevo codigo ") + codigo +
                  QStringLiteral("\r\nNo se pudo dar de alta automaticamente");
      return false;
    }
    QString barra = d.codigoBarra.trimmed();
    // An article sold by weight without a barcode gets its own code as one: with digitosCodigo 5,
    // code 42 becomes "00042". A longer code is kept whole.
    if (d.pesable && barra.isEmpty()) barra = codigo.trimmed().rightJustified(config_.digitosCodigo, QLatin1Char('0'));
    const Variant ahora(QDateTime::currentDateTime());
    // Columns and values are matched by position only, so an addition to one list needs its
    // partner at the same place in the other. The placeholders are counted from this list.
    QStringList columnas = {
        "IDARTICULO", "DESDETRIGGER", "CODIGOBARRA", "DESCRIPCION", "IDUNIDAD",      "USASERIE", "USALOTE", "EXENTO",
        "SUSPENDIDO", "PESABLE",      "IDTIPO",      "IDRUBRO",     "FHULTIMOCOSTO", "FHALTA",   "COSTO",   n};
    QList<Variant> valores = {Variant(codigo),
                              Variant(0),
                              Variant(barra.isEmpty() ? QString() : Ajusta(barra, 25)),
                              Variant(d.descripcion.trimmed()),
                              Variant(d.idUnidad),
                              Variant(0),
                              Variant(0),
                              Variant(d.exento ? 1 : 0),
                              Variant(0),
                              Variant(d.pesable ? 1 : 0),
                              Variant(d.idTipo),
                              Variant(d.idRubro),
                              ahora,
                              ahora,
                              Monto(d.costo),
                              Monto(d.precio)};
    if (!m.isEmpty()) columnas << m, valores << Monto(d.costo);
    columnas << "TASAIVA"
             << "CUENTAPROVEEDOR"
             << "CODIGOARTPROVEEDOR"
             << "RUTAIMAGEN";
    // The path of a temporary download is not stored; DespuesDeGrabar records the final file name
    // once the picture is in the folder.
    valores << Monto(d.tasaIva) << Variant(d.cuentaProveedor.trimmed())
            << Variant(d.codigoArtProveedor.trimmed().isEmpty() ? QString() : Ajusta(d.codigoArtProveedor, 25))
            << Variant(d.rutaImagenTransitoria ? QString() : d.rutaImagen.trimmed());
    QStringList marcas;
    for (qsizetype k = 0; k < columnas.size(); ++k) marcas << QStringLiteral("?");
    const QString alta =
        QStringLiteral("INSERT INTO V_MA_ARTICULOS (%1) VALUES (%2)").arg(columnas.join(u", "), marcas.join(u", "));
    if (!cn.EjecutaConParametros(alta, valores)) {
      if (EsDuplicado(cn)) continue;  // another workstation took the code: roll back and take the next one
      r.mensaje = QStringLiteral("No se pudo grabar el artículo: ") + PrimerError(cn);
      return false;
    }
    if (!FilaDePrecio(d, codigo, &r.mensaje)) return false;
    if (!Equivalencias(d, codigo, &r.mensaje)) return false;
    // A duplicate reported only at confirmation is treated like one met at the insert: a new
    // attempt with a new code.
    if (!t.Confirma()) {
      if (EsDuplicado(cn)) continue;
      r.mensaje = QStringLiteral("No se pudo confirmar la grabación del artículo: ") + PrimerError(cn);
      return false;
    }
    // Set only after confirmation, so a failed creation leaves d without a code and the next save
    // is again a creation. d holds the trimmed code, while r holds the padded one that
    // DespuesDeGrabar uses in its WHERE clauses.
    d.idArticulo = codigo.trimmed();
    d.codigoBarra = barra;
    r.idArticulo = codigo;
    r.codigoBarra = barra;
    r.nuevo = true;
    return true;
  }
  r.mensaje = QStringLiteral("No se pudo obtener un código libre para el artículo tras %1 intentos.").arg(Intentos);
  return false;
}

// Rewrites the stored article named by d.idArticulo together with its price row. Unit equivalences
// are not touched here; they are copied only when an article is created.
bool GrabaArticulo::Actualiza(DatosArticulo& d, Resultado& r) {
  QString n, m;
  if (!ColumnasDePrecio(&n, &m, &r.mensaje)) return false;
  Conexion& cn = db_.gCnn;
  Transaccion t(cn);
  if (!t.Abierta()) {
    r.mensaje = QStringLiteral("No se pudo iniciar la grabación: ") + PrimerError(cn);
    return false;
  }
  const QString codigo = Ajusta(d.idArticulo, 25);
  QString sets =
      QStringLiteral(
          "DESCRIPCION = ?, COSTO = ?, %1 = ?, IDUNIDAD = ?, IDRUBRO = ?, IDTIPO = ?, IDFAMILIA = ?, CODIGOBARRA = ?, "
          "TASAIVA = ?, "
          "CODIGOARTPROVEEDOR = ?, CUENTAPROVEEDOR = ?, RUTAIMAGEN = COALESCE(?, RUTAIMAGEN), EXENTO = ?, PESABLE = ?, "
          "DESDETRIGGER = 0")
          .arg(n);
  // A download's path never replaces the stored one: the stored picture's name does, once it is stored.
  const Variant ruta = d.rutaImagenTransitoria ? Variant::Null() : Variant(d.rutaImagen.trimmed());
  QList<Variant> valores = {
      Variant(d.descripcion.trimmed()),
      Monto(d.costo),
      Monto(d.precio),
      Variant(d.idUnidad),
      Variant(d.idRubro),
      Variant(d.idTipo),
      Variant(d.idFamilia.trimmed()),
      Variant(d.codigoBarra.trimmed().isEmpty() ? QString() : Ajusta(d.codigoBarra, 25)),
      Monto(d.tasaIva),
      Variant(d.codigoArtProveedor.trimmed().isEmpty() ? QString() : Ajusta(d.codigoArtProveedor, 25)),
      Variant(d.cuentaProveedor.trimmed()),
      ruta,
      Variant(d.exento ? 1 : 0),
      Variant(d.pesable ? 1 : 0)};
  // The optional cost column has to be added before the code, because the code belongs to the last
  // placeholder, the one in the WHERE clause.
  if (!m.isEmpty()) sets += QStringLiteral(", %1 = ?").arg(m), valores << Monto(d.costo);
  valores << Variant(codigo);
  long filas = 0;
  if (!cn.EjecutaConParametros(QStringLiteral("UPDATE V_MA_ARTICULOS SET %1 WHERE IDARTICULO = ?").arg(sets), valores,
                               &filas)) {
    r.mensaje = QStringLiteral("No se pudo grabar el artículo: ") + PrimerError(cn);
    return false;
  }
  // An UPDATE that matches no row is no database error, so the row count is the only sign that the
  // article was deleted after it was loaded.
  if (filas == 0) {
    r.mensaje = QStringLiteral("El artículo %1 ya no existe; no se grabó nada.").arg(codigo.trimmed());
    return false;
  }
  if (!FilaDePrecio(d, codigo, &r.mensaje)) return false;
  if (!t.Confirma()) {
    r.mensaje = QStringLiteral("No se pudo confirmar la grabación del artículo: ") + PrimerError(cn);
    return false;
  }
  r.idArticulo = codigo;
  r.codigoBarra = d.codigoBarra.trimmed();
  return true;
}

GrabaArticulo::Resultado GrabaArticulo::Graba(DatosArticulo& d) {
  Resultado r;
  if (d.descripcion.trimmed().isEmpty()) {
    r.mensaje = QStringLiteral("Falta la descripción del artículo.");
    return r;
  }
  // Which stored article this is: by barcode, else (without barcode) by description.
  if (d.idArticulo.trimmed().isEmpty()) {
    // A barcode, when there is one, decides alone: if no article has it, the data becomes a new
    // article even if another has the same description.
    const bool porBarra = !d.codigoBarra.trimmed().isEmpty();
    const std::optional<Variant> hallado =
        porBarra ? Valor(db_.gCnn,
                         QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(CODIGOBARRA)) = ?"),
                         {Variant(d.codigoBarra.trimmed())})
                 : Valor(db_.gCnn,
                         QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(DESCRIPCION)) = ?"),
                         {Variant(d.descripcion.trimmed())});
    // A failed search must not pass for "not found", or the article would be created a second
    // time.
    if (!hallado) {
      r.mensaje = QStringLiteral("No se pudo buscar el artículo: ") + PrimerError(db_.gCnn);
      return r;
    }
    if (!hallado->IsNull()) d.idArticulo = hallado->ToString().trimmed();
  }
  // Checked before Clasificaciones, so a path that is too long is refused before anything has been
  // written.
  if (d.rutaImagen.trimmed().size() > LargoRutaImagen) {
    r.mensaje = QStringLiteral(
                    "La ruta de la imagen tiene %1 caracteres y el máximo es %2: elija una imagen de la "
                    "carpeta de imágenes o de una carpeta más corta.")
                    .arg(d.rutaImagen.trimmed().size())
                    .arg(LargoRutaImagen);
    return r;
  }
  if (!Clasificaciones(d, &r.mensaje)) return r;
  r.ok = d.idArticulo.trimmed().isEmpty() ? Crea(d, r) : Actualiza(d, r);
  if (r.ok) DespuesDeGrabar(d, r);
  return r;
}

// Gives a new article the unit conversions that other articles have marked as valid for all
// (PARATODOS = 1) and that involve its unit on either side. It relies on d.idUnidad as
// Clasificaciones left it. Finding none is a success.
bool GrabaArticulo::Equivalencias(const DatosArticulo& d, const QString& codigo, QString* motivo) {
  Conexion& cn = db_.gCnn;
  Recordset rs;
  if (!cn.EjecutaConParametros(
          QStringLiteral(
              "SELECT DISTINCT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE FROM S_TA_EQUIV WHERE IDARTICULO <> ? AND "
              "PARATODOS = 1 AND (IDUNIDAD = ? OR IDUNIDAD_EQUIV = ?)"),
          {Variant(codigo), Variant(d.idUnidad), Variant(d.idUnidad)}, nullptr, &rs)) {
    *motivo = QStringLiteral("No se pudieron leer las equivalencias de unidades: ") + PrimerError(cn);
    return false;
  }
  struct Eq {
    Variant unidad, equiv, coef;
  };
  // The rows are read into memory and the recordset closed before writing, since the loop below
  // changes the same table over the same connection.
  QList<Eq> eqs;
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
    eqs << Eq{rs.Fields(0).Value(), rs.Fields(1).Value(), rs.Fields(2).Value()};
  rs.Close();
  for (const Eq& e : eqs) {
    // A pair met twice keeps the coefficient read last.
    if (!cn.EjecutaConParametros(
            QStringLiteral("DELETE FROM S_TA_EQUIV WHERE IDARTICULO = ? AND IDUNIDAD = ? AND IDUNIDAD_EQUIV = ?"),
            {Variant(codigo), e.unidad, e.equiv}) ||
        !cn.EjecutaConParametros(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, "
                                                "COEFICIENTE, PARATODOS) VALUES (?, ?, ?, ?, 1)"),
                                 {Variant(codigo), e.unidad, e.equiv, e.coef})) {
      *motivo = QStringLiteral("No se pudieron grabar las equivalencias de unidades: ") + PrimerError(cn);
      return false;
    }
  }
  return true;
}

// Runs after the article is confirmed, outside its transaction. Nothing here can undo the save, so
// errors are added to r.avisos. It works from r.idArticulo, which both Crea and Actualiza fill
// with the padded code.
void GrabaArticulo::DespuesDeGrabar(const DatosArticulo& d, Resultado& r) {
  Conexion& cn = db_.gCnn;
  // The picture the form holds is stored under the article's code with its thumbnails; a picture taken
  // off the form takes the article's picture files with it. The files are named after the code as one
  // name of the picture folder, whatever characters the code holds.
  const QString nombreImagen = ImagenArticulo::NombreDeArchivo(r.idArticulo);
  if (!d.imagen.isNull() && !config_.carpetaImagenes.isEmpty() && !nombreImagen.isEmpty()) {
    // A relative path is taken as lying in the picture folder: "a.jpg" becomes that folder's
    // a.jpg. An absolute path is used as it is.
    const QString fuente = d.rutaImagen.isEmpty() || QFileInfo(d.rutaImagen).isAbsolute()
                               ? d.rutaImagen
                               : QDir(config_.carpetaImagenes).filePath(d.rutaImagen);
    if (!fuente.isEmpty()) {
      QString nombre, motivo;
      if (ImagenArticulo::GeneraThumbs(config_.carpetaImagenes, d.imagen, fuente, nombreImagen, 0, nombre, true,
                                       &motivo)) {
        // The row takes the name that GeneraThumbs returned, replacing whatever path was saved
        // with the article. This comes after the files are made, so a failure there leaves the row
        // as it was.
        if (!cn.EjecutaConParametros(QStringLiteral("UPDATE V_MA_ARTICULOS SET IMAGEN = NULL, DESDETRIGGER = 1, "
                                                    "RUTAIMAGEN = ? WHERE IDARTICULO = ?"),
                                     {Variant(nombre), Variant(r.idArticulo)}))
          r.avisos << QStringLiteral("No se pudo anotar la imagen del artículo: ") + PrimerError(cn);
      } else {
        r.avisos << motivo;
      }
    } else {
      ImagenArticulo::BorraImagenYThumbs(config_.carpetaImagenes, nombreImagen, 0);
    }
  }
  // Applies to new and updated articles alike and replaces the barcode just saved: a row with ID
  // 1234 ends with barcode 1234. The number exists only once the row is inserted, hence the
  // separate step. d keeps the earlier barcode; the final one is in r.codigoBarra.
  if (config_.codigoBarraAutomatico) {
    // The row number as barcode, right-aligned as every barcode is stored.
    const std::optional<Variant> id =
        Valor(cn, QStringLiteral("SELECT ID FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"), {Variant(r.idArticulo)});
    if (id && !id->IsNull()) {
      const QString barra = Ajusta(id->ToString(), 25);
      if (cn.EjecutaConParametros(QStringLiteral("UPDATE V_MA_ARTICULOS SET CODIGOBARRA = ? WHERE IDARTICULO = ?"),
                                  {Variant(barra), Variant(r.idArticulo)}))
        r.codigoBarra = barra.trimmed();
      else
        r.avisos << QStringLiteral("No se pudo poner el código de barras automático: ") + PrimerError(cn);
    }
  }
}
