/*
 * Stores and reads consult definitions as fixed-length records located purely by arithmetic on the
 * record length. Encoding and decoding share one set of field widths, and additions go through a
 * single append routine. Lookups read the whole file again on each call, so an appended definition
 * is seen at once. Problems travel as Spanish text, either handed back to the caller or shown to
 * the operator once.
 */
#include "lookup/consultadefinicion.h"

#include "lookup/anchosconsulta.h"
#include "lookup/archivosconsulta.h"
#include "platform/variant/variant.h"
#include "platform/kolmvek2/utilidades.h"

#include "platform/operador/operador.h"

#include <QFile>
#include <QSet>
#include <QFileInfo>

namespace {

// The widths plus CR LF must add up to LargoRegistroConsulta: 100 + 100 + 500 + 500 + 2 = 1202.
// Changing one moves the fields after it in files already written.
constexpr int kNombre = 100, kTabla = 100, kCampos = 500, kFiltro = 500;

// The cut counts characters and the padding counts bytes, so this relies on the code page using
// one byte per character; a longer result would push the following fields out of place.
QByteArray Campo(const QString& texto, int ancho) {
  QByteArray b = AWindows1252(texto.left(ancho));
  b.append(QByteArray(ancho - b.size(), ' '));
  return b;
}

QString Lee(const QByteArray& r, int desde, int ancho) {
  return KolmVek2::Utilidades::TextoSinRelleno(DesdeWindows1252(r.mid(desde, ancho)));
}

}  // namespace

QByteArray ConsultaDefinicion::Registro() const {
  QByteArray r;
  r.reserve(LargoRegistroConsulta);
  r += Campo(Nombre, kNombre);
  r += Campo(Tabla, kTabla);
  r += Campo(Campos, kCampos);
  r += Campo(Filtro, kFiltro);
  r += "\r\n";
  return r;
}

// The fields start at bytes 0, 100, 200 and 700, each offset being the sum of the widths before
// it, in the order Registro writes them.
ConsultaDefinicion ConsultaDefinicion::DesdeRegistro(const QByteArray& r) {
  ConsultaDefinicion d;
  d.Nombre = Lee(r, 0, kNombre);
  d.Tabla = Lee(r, kNombre, kTabla);
  d.Campos = Lee(r, kNombre + kTabla, kCampos);
  d.Filtro = Lee(r, kNombre + kTabla + kCampos, kFiltro);
  return d;
}

LecturaConsultas LeeConsultas(const QString& ruta) {
  LecturaConsultas l;
  if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile()) return l;
  // Set before opening, so a file that is present but cannot be opened gives Existe with a
  // Problema, while a missing one gives neither.
  l.Existe = true;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    l.Problema = QStringLiteral("No se puede leer el archivo de consultas %1: %2").arg(ruta, f.errorString());
    return l;
  }
  const QByteArray todo = f.readAll();
  // Integer division leaves out a torn tail: 2500 bytes hold 2 whole records (2404 bytes), and the
  // other 96 are reported after the loop.
  const int enteros = int(todo.size() / LargoRegistroConsulta);
  for (int n = 0; n < enteros; ++n) {
    const QByteArray r = todo.mid(qsizetype(n) * LargoRegistroConsulta, LargoRegistroConsulta);
    // A lost or extra byte shifts everything behind it, so reading stops at the first bad ending
    // instead of returning fields cut at the wrong places.
    if (!r.endsWith("\r\n")) {
      l.Problema = QStringLiteral(
                       "El archivo de consultas %1 está dañado: el registro %2 no termina donde debe. "
                       "Se usan los %3 registros anteriores.")
                       .arg(ruta)
                       .arg(n + 1)
                       .arg(n);
      return l;
    }
    l.Definiciones << ConsultaDefinicion::DesdeRegistro(r);
  }
  if (todo.size() % LargoRegistroConsulta != 0)
    l.Problema = QStringLiteral(
                     "El archivo de consultas %1 termina con un registro incompleto (%2 bytes). "
                     "Se usan los %3 registros completos.")
                     .arg(ruta)
                     .arg(todo.size() % LargoRegistroConsulta)
                     .arg(enteros);
  return l;
}

// Passing problema keeps the call silent and overwrites the string, with an empty one when the
// file is sound. Without it a message box may open.
std::optional<ConsultaDefinicion> BuscaDefinicionConsulta(const QString& ruta, const QString& tabla,
                                                          QString* problema) {
  const LecturaConsultas l = LeeConsultas(ruta);
  if (problema)
    *problema = l.Problema;
  else
    AvisaProblemaConsultas(l.Problema);
  // The first match in file order wins, so a definition appended later for the same table does not
  // replace the earlier one here.
  const QString buscada = tabla.trimmed();
  for (const ConsultaDefinicion& d : l.Definiciones)
    if (d.Tabla.trimmed().compare(buscada, Qt::CaseInsensitive) == 0) return d;
  return std::nullopt;
}

// The whole text is the key, so another path or record number counts as a new problem. It is noted
// before the box opens, so a lookup made meanwhile does not show it again.
void AvisaProblemaConsultas(const QString& problema) {
  static QSet<QString> avisados;
  if (problema.isEmpty() || avisados.contains(problema)) return;
  avisados.insert(problema);
  MsgBox(problema, vbExclamation, QStringLiteral("Aviso al operador"));
}

bool AgregaDefinicionesConsulta(const QString& ruta, const QList<ConsultaDefinicion>& definiciones, QString* error) {
  QFile f(ruta);
  // ReadWrite creates a missing file and keeps the contents of an existing one; WriteOnly alone
  // would truncate it.
  if (!f.open(QIODevice::ReadWrite)) {
    if (error)
      *error = QStringLiteral("No se puede escribir el archivo de consultas %1: %2").arg(ruta, f.errorString());
    return false;
  }
  // Record numbers start at 1. A file of 2500 bytes gives number 3, written at offset 2404, and
  // one record is longer than any torn tail, so it covers it.
  qint64 numero = f.size() / LargoRegistroConsulta + 1;
  // The number of the last record is checked before anything is written: from number 32760, 8
  // definitions fit (the last is 32767) and 9 are refused with the file untouched.
  if (numero + definiciones.size() - 1 > MaximoRegistrosConsulta) {
    if (error)
      *error = QStringLiteral("El archivo de consultas %1 está completo (%2 registros).")
                   .arg(ruta)
                   .arg(MaximoRegistrosConsulta);
    return false;
  }
  for (const ConsultaDefinicion& d0 : definiciones) {
    ConsultaDefinicion d = d0;
    d.Nombre = d.Nombre.trimmed();
    d.Campos = d.Campos.trimmed();
    d.Filtro.clear();
    const QByteArray r = d.Registro();
    if (!f.seek((numero - 1) * LargoRegistroConsulta) || f.write(r) != r.size()) {
      if (error)
        *error = QStringLiteral("No se puede escribir el archivo de consultas %1: %2").arg(ruta, f.errorString());
      return false;
    }
    ++numero;
  }
  // Writes are buffered, so a full disk may only show here; the close in the destructor could not
  // report it.
  if (!f.flush()) {
    if (error)
      *error = QStringLiteral("No se puede escribir el archivo de consultas %1: %2").arg(ruta, f.errorString());
    return false;
  }
  return true;
}

// Column order matters, since the article lookup searches by the first one. The extra blanks in
// TAREAS make no difference in the file: Tabla is padded with blanks anyway and Campos is trimmed
// on appending.
QList<ConsultaDefinicion> ConsultasPorDefecto() {
  auto d = [](const char* n, const char* t, const char* c) {
    return ConsultaDefinicion{QString::fromUtf8(n), QString::fromUtf8(t), QString::fromUtf8(c), QString()};
  };
  return {
      d("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"),
      d("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"),
      d("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
      d("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"),
      d("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"),
      d("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"),
      d("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"),
      d("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"),
      d("TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea| "),
      d("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"),
      d("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"),
  };
}

// Existing contents are not examined, so a second call on the same file appends the whole set
// again.
bool GeneraConsultasDefault(const QString& ruta, QString* error) {
  return AgregaDefinicionesConsulta(ruta, ConsultasPorDefecto(), error);
}

bool DefineConsultaTropa(const QString& tabla) {
  ConsultaDefinicion d;
  QString anchos;
  if (tabla.compare(QStringLiteral("v_mv_tropa"), Qt::CaseInsensitive) == 0) {
    d = {QStringLiteral("TROPA"), tabla, QStringLiteral("|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|"),
         QString()};
    // Widths pair with columns by position, so this list must keep one entry per column: seven
    // here, nine for the stock view.
    anchos = QStringLiteral("1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|");
  } else if (tabla.compare(QStringLiteral("V_MV_TROPA_STOCK"), Qt::CaseInsensitive) == 0) {
    d = {QStringLiteral("TROPA_STOCK"), tabla,
         QStringLiteral("|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|"), QString()};
    anchos = QStringLiteral("1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|");
  } else {
    return false;
  }
  // The widths are stored only once the definition is in. RutaEscrituraConsultas may first bring
  // over the program folder's copy, so the new record follows the shared ones. Repeating the call
  // appends another definition but replaces the widths line.
  if (!AgregaDefinicionesConsulta(RutaEscrituraConsultas(NombreArchivoConsultas), {d})) return false;
  return GrabaAnchosConsulta(tabla, anchos);
}
