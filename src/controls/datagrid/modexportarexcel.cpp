#include "modexportarexcel.h"

#include "controls/datagrid/fechaserial.h"
#include "controls/datagrid/libroexcel.h"
#include "controls/datagrid/paginasql.h"
#include "controls/datagrid/tiposcampo.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/forms/controles.h"
#include "platform/forms/form.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/dll_display.h"
#include "session/servicios.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <vector>

namespace ModExportarExcel {

namespace {

constexpr int kRojo = 255;
constexpr int kAzulEncabezado = 0xFF0000;  // the sheet's colour 5: blue
constexpr int kGrisZebra = 0xC0C0C0;       // the sheet's colour 15: grey
// The banner and the progress bar are repainted at this pace: often enough for the operator to see the
// count move and reach the Cancel button, seldom enough not to slow a long export down.
constexpr int kMsEntreAvisos = 40;

AbridorLibro& Abridor() {
  static AbridorLibro a;
  return a;
}

// A workbook the operator asked to see is a file of the user's own: it goes to the desktop's documents folder,
// under a name no file there has yet ("Exportacion_20260305_101112.xlsx", else with " (2)" and on).
QString LibroEnDocumentos(QString* error) {
  const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) {
    *error = QStringLiteral("No se pudo usar la carpeta de documentos del usuario ") + carpeta;
    return QString();
  }
  const QString base = QDir(carpeta).filePath(QStringLiteral("Exportacion_") +
                                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
  QString ruta = base + QStringLiteral(".xlsx");
  for (int n = 2; QFileInfo::exists(ruta) || QFileInfo::exists(ruta + QStringLiteral(".parcial")); ++n)
    ruta = base + QStringLiteral(" (%1).xlsx").arg(n);
  return ruta;
}

bool Igual(const QString& a, const QString& b, bool sinMayusculas) {
  return a.compare(b, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

struct Columna {
  QString nombre;
  int campo = 0;  // the recordset field
  int tipo = 0, escala = 0;
  long ancho = 500;
  bool fhUltimoCosto = false;
  int largoMaximo = 0;  // characters, for the fitted width
  double suma = 0;
};

// The text of a value as the sheet would show it, for the fitted column widths.
int LargoMostrado(const QString& s) { return int(s.size()); }

// The text reads as an amount other than zero (codes with leading zeros do; dates do not).
bool EsImporte(const Variant& v) {
  try {
    return KolmVek2::Utilidades::ValorMoneda(v) != Currency();
  } catch (const std::exception&) {
    return false;  // beyond the amount range: a long code of digits, kept as text
  }
}

}  // namespace

AbridorLibro FijaAbridorLibro(AbridorLibro a) {
  AbridorLibro previo = std::move(Abridor());
  Abridor() = std::move(a);
  return previo;
}

QString LetraColumnaExcel(int Indice) {
  // General base-26 letters: a total beyond column AZ still gets its own column's name.
  if (Indice < 0) return QString();
  QString r;
  int n = Indice + 1;
  while (n > 0) {
    const int resto = (n - 1) % 26;
    r.prepend(QChar(u'A' + resto));
    n = (n - 1) / 26;
  }
  return r;
}

ResultadoExportacion Exporta(QString& SentenciaSQL, bool Mostrar, const QString& Titulo, const QString& Subtitulo,
                             const QString& Archivo, const QString& CamposTotal, const OpcionesExportacion& op) {
  ResultadoExportacion res;
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  if (!db.AbrirRecordset(SentenciaSQL, rs, nullptr, adOpenForwardOnly, adLockReadOnly) || !rs.IsOpen() || rs.BOF()) {
    res.SinFilas = true;
    return res;
  }

  // The column list: every field but the one named ID and those the grid's search adds only to order by.
  std::vector<Columna> cols;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    Field& f = rs.Fields(i);
    if (Igual(f.Name(), QStringLiteral("ID"), op.NombresSinMayusculas) || PaginaSQL::EsOculta(f.Name())) continue;
    Columna c;
    c.nombre = f.Name();
    c.campo = i;
    c.tipo = f.Type();
    c.escala = f.NumericScale();
    c.ancho = std::max<long>(f.DefinedSize(), 500);
    c.fhUltimoCosto = Igual(c.nombre, QStringLiteral("FhUltimoCosto"), op.NombresSinMayusculas);
    c.largoMaximo = int(c.nombre.size());
    cols.push_back(c);
  }
  const int n = int(cols.size());

  // Where the workbook goes: the file asked for, or the user's documents folder when it is shown (written beside
  // its final place first either way).
  const bool guardaEnArchivo = !Mostrar && !Archivo.isEmpty();
  const QString destino = guardaEnArchivo ? Archivo : LibroEnDocumentos(&res.Error);
  if (destino.isEmpty()) return res;
  const QString parcial = destino + QStringLiteral(".parcial");
  QFile::remove(parcial);
  LibroExcel libro(parcial);
  if (!libro.Valido()) {
    res.Error = QStringLiteral("No se pudo crear el libro en ") + QFileInfo(destino).absolutePath();
    return res;
  }

  // Title, subtitle and header.
  int fila = 1;
  LibroExcel::Estilo titulo;
  titulo.colorLetra = kRojo;
  titulo.tamanio = 16;
  titulo.negrita = true;
  if (!Titulo.isEmpty()) {
    libro.Texto(fila, 2, Titulo, titulo);
    libro.Texto(fila, std::max(1, n), FechaServidor().toString(QStringLiteral("dd/MM")), titulo);
    ++fila;
  }
  if (!Subtitulo.isEmpty()) {
    libro.Texto(fila, 1, Subtitulo, titulo);
    ++fila;
  }
  LibroExcel::Estilo encabezado;
  encabezado.relleno = kAzulEncabezado;
  encabezado.colorLetra = 0xFFFFFF;
  encabezado.negrita = true;
  encabezado.borde = true;
  for (int c = 0; c < n; ++c) libro.Texto(fila, c + 1, cols[size_t(c)].nombre, encabezado);
  const int filaEncabezado = fila;

  // The rows.
  QElapsedTimer reloj;
  reloj.start();
  qint64 ultimoAviso = -kMsEntreAvisos;
  const long total = rs.RecordCount();
  auto avisa = [&](bool forzado) {
    const qint64 ahora = reloj.elapsed();
    if (!forzado && ahora - ultimoAviso < kMsEntreAvisos) return false;
    ultimoAviso = ahora;
    DoEvents();
    return op.Progreso && op.Progreso(fila, rs.EOF_() ? total : rs.AbsolutePosition(), total);
  };
  bool conFechas = false;
  if (op.Inicio) op.Inicio();
  if (avisa(true)) res.Cancelado = true;
  while (!res.Cancelado && !rs.EOF_()) {
    const int r = fila + 1;
    LibroExcel::Estilo base;
    if (r % 2 == 1) base.relleno = kGrisZebra;
    for (int c = 0; c < n && !res.Cancelado; ++c) {
      Columna& col = cols[size_t(c)];
      const Variant v = rs.Fields(col.campo).Value();
      LibroExcel::Estilo e = base;
      QString mostrado;
      if (v.IsNull() || v.IsEmpty()) {
        libro.Vacia(r, c + 1, e);
      } else if (EsTipoNumerico(col.tipo) && !v.IsString()) {
        // Every numeric field is a number on the sheet, so its sum formula counts it.
        const double d = v.ToDouble();
        e.formato = EsTipoEntero(col.tipo, col.escala) ? LibroExcel::Formato::General : LibroExcel::Formato::Importe;
        libro.Numero(r, c + 1, d, e);
        col.suma += d;
        mostrado = QString::number(d, 'f', e.formato == LibroExcel::Formato::Importe ? 2 : 0);
        mostrado += QString(int(mostrado.size()) / 3, QLatin1Char(' '));  // room for the thousands marks
      } else {
        std::optional<QDateTime> fecha;
        if (v.IsDate()) {
          const double serial = v.ToDateSerial();
          fecha = QDateTime(FechaDeSerial(serial), HoraDeSerial(serial), Qt::UTC);
        } else if (v.IsString() && !EsImporte(v))
          fecha = TextoAFecha(v.ToString().trimmed());
        if (fecha) {
          const QDateTime dt = *fecha;
          const bool conHora = dt.time() != QTime(0, 0);
          const bool soloHora = dt.date() == QDate(1899, 12, 30) && conHora;
          e.formato = col.fhUltimoCosto ? LibroExcel::Formato::Fecha
                      : soloHora        ? LibroExcel::Formato::Hora
                      : conHora         ? LibroExcel::Formato::FechaHora
                                        : LibroExcel::Formato::Fecha;
          libro.Fecha(r, c + 1, col.fhUltimoCosto ? QDateTime(dt.date(), QTime(0, 0), Qt::UTC) : dt, e);
          mostrado = e.formato == LibroExcel::Formato::FechaHora ? QStringLiteral("00/00/0000 00:00:00")
                     : e.formato == LibroExcel::Formato::Hora    ? QStringLiteral("00:00:00")
                                                                 : QStringLiteral("00/00/0000");
          conFechas = true;
        } else {
          const QString t = v.ToString().trimmed();
          // A text that reads as an amount (codes with leading zeros) stays the text it is.
          if (EsImporte(Variant(t))) e.formato = LibroExcel::Formato::Texto;
          libro.Texto(r, c + 1, t, e);
          mostrado = t;
        }
      }
      col.largoMaximo = std::max(col.largoMaximo, LargoMostrado(mostrado));
      if (avisa(false)) res.Cancelado = true;
    }
    if (res.Cancelado) break;
    ++fila;
    ++res.Registros;
    rs.MoveNext();
  }

  if (res.Cancelado) {
    libro.Descarta();
    QFile::remove(parcial);
    return res;
  }

  // The totals row: a sum formula under each named field.
  if (!CamposTotal.isEmpty() && fila > filaEncabezado) {
    LibroExcel::Estilo negrita;
    negrita.negrita = true;
    for (const QString& pieza : CamposTotal.split(QLatin1Char(','))) {
      for (int c = 0; c < n; ++c) {
        const Columna& col = cols[size_t(c)];
        if (!Igual(pieza, col.nombre, op.NombresSinMayusculas)) continue;
        const QString L = LetraColumnaExcel(c);
        negrita.formato =
            EsTipoEntero(col.tipo, col.escala) ? LibroExcel::Formato::General : LibroExcel::Formato::Importe;
        libro.Formula(fila + 1, c + 1, QStringLiteral("=SUM(%1%2:%1%3)").arg(L).arg(filaEncabezado + 1).arg(fila),
                      col.suma, negrita);
      }
    }
  }

  // Widths: the fields' sizes, or fitted to the contents once dates are in (as the dates ask).
  for (int c = 0; c < n; ++c) {
    const Columna& col = cols[size_t(c)];
    libro.AnchoColumna(c + 1, conFechas ? std::min(60, col.largoMaximo + 3) : double(col.ancho) / 90.0);
  }

  QString error;
  if (!libro.Cierra(&error)) {
    res.Error = error;
    QFile::remove(parcial);
    return res;
  }
  // The finished file takes its name only now: an export that fails never leaves half a file.
  QFile::remove(destino);
  if (!QFile::rename(parcial, destino)) {
    res.Error = QStringLiteral("No se pudo guardar el libro como ") + destino;
    QFile::remove(parcial);
    return res;
  }
  res.Guardado = true;
  res.ArchivoLibro = destino;
  if (!guardaEnArchivo) {
    if (Abridor())
      Abridor()(destino);
    else
      KolmVek2::Sesion::Instancia().Ejecuta(QStringLiteral("open"), destino);
  }
  return res;
}

void ExportarExcelPorRS(QString& SentenciaSQL, bool Mostrar, const QString& Titulo, const QString& Subtitulo,
                        const QString& Archivo, PictureBox* Progreso, const QString& CamposTotal) {
  OpcionesExportacion op;
  bool banner = false;
  if (Progreso) {
    op.Progreso = [&](long, long pos, long total) {
      const double pct = total > 0 ? double(pos) * 100.0 / double(total) : 0;
      DibujaProgreso(*Progreso, pct, kRojo,
                     Titulo + QStringLiteral(" Leidos: ") + QString::number(pos) + QStringLiteral(" DE ") +
                         QString::number(total) + QStringLiteral(" Avance: "));
      return false;
    };
  } else {
    op.Progreso = [&](long fila, long, long total) {
      if (!banner) {
        DoEvents();
        Dll_Display().CartelInicio(QStringLiteral("Exportando a Excel"), true);
        DoEvents();
        banner = true;
      }
      bool cancelado = false;
      Dll_Display().CartelMostrar(cancelado, Variant(QStringLiteral("Exportando a Excel")),
                                  Variant(QStringLiteral("Espere Por Favor")),
                                  Variant(QString::number(fila) + QStringLiteral(" de ") + QString::number(total)));
      return cancelado;
    };
  }
  const ResultadoExportacion r = Exporta(SentenciaSQL, Mostrar, Titulo, Subtitulo, Archivo, CamposTotal, op);
  if (banner) Dll_Display().CartelCerrar();
  if (!r.Error.isEmpty())
    MsgBox(QStringLiteral("No se pudo exportar a Excel: ") + r.Error, vbExclamation, QStringLiteral("Atencion"));
}

}  // namespace ModExportarExcel
