#include "lookup/anchosconsulta.h"

#include "lookup/archivosconsulta.h"
#include "platform/variant/variant.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The sequential "input" reading of one line: quoted fields (or bare ones up to a comma).
QStringList CamposDeLinea(const QString& linea) {
  QStringList r;
  int i = 0;
  const int n = int(linea.size());
  while (i <= n) {
    while (i < n && linea[i] == u' ') ++i;
    QString campo;
    if (i < n && linea[i] == u'"') {
      const int fin = int(linea.indexOf(u'"', i + 1));
      campo = fin < 0 ? linea.mid(i + 1) : linea.mid(i + 1, fin - i - 1);
      i = fin < 0 ? n : fin + 1;
      while (i < n && linea[i] != u',') ++i;
    } else {
      const int fin = int(linea.indexOf(u',', i));
      campo = (fin < 0 ? linea.mid(i) : linea.mid(i, fin - i)).trimmed();
      i = fin < 0 ? n : fin;
    }
    r << campo;
    if (i >= n) break;
    ++i;  // the comma
  }
  return r;
}

}  // namespace

std::vector<LineaAnchosConsulta> LeeLineasAnchos(const QString& ruta) {
  std::vector<LineaAnchosConsulta> r;
  QFile f(ruta);
  if (!QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& cruda : f.readAll().split('\n')) {
    QString linea = DesdeWindows1252(cruda);
    if (linea.endsWith(u'\r')) linea.chop(1);
    if (linea.trimmed().isEmpty()) continue;
    const QStringList c = CamposDeLinea(linea);
    r.push_back({c.value(0), c.value(1)});
  }
  return r;
}

std::vector<std::optional<double>> LeeAnchosColumnas(const QString& clave, int columnas) {
  std::vector<std::optional<double>> r(size_t(std::max(0, columnas)));
  if (!ExisteArchivoConsultas(NombreArchivoAnchos)) return r;
  for (const LineaAnchosConsulta& l : LeeLineasAnchos(RutaLecturaConsultas(NombreArchivoAnchos))) {
    if (l.Clave.trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0) continue;
    QString resto = l.Anchos;
    for (int i = 0; i < columnas; ++i) {
      const int barra = int(resto.indexOf(u'|'));
      if (barra < 0) return r;  // a line written for fewer columns ends the reading
      // A piece that is no width (a damaged line) ends the reading too, rather than hiding a column.
      const QString pieza = resto.left(barra).trimmed();
      static const QRegularExpression numero(QStringLiteral("^\\d+([.,]\\d+)?$"));
      if (!numero.match(pieza).hasMatch()) return r;
      // Widths never group thousands: the one mark is the decimal one, whatever the workstation's separators
      // (the program writes a point, older files may hold a comma).
      const double ancho = double(float(NumeroConPunto(QString(pieza).replace(u',', u'.')).value_or(0)));
      if (ancho <= 0) return r;
      r[size_t(i)] = ancho;
      resto = resto.mid(barra + 1);
    }
  }
  return r;
}

QString TextoAnchos(const std::vector<double>& anchos) {
  QString r;
  for (double a : anchos) r += QString::number(double(float(a)), 'g', 7) + u'|';
  return r;
}

bool GrabaAnchosConsulta(const QString& clave, const QString& anchos, QString* error) {
  const QString ruta = RutaEscrituraConsultas(NombreArchivoAnchos);
  QByteArray salida;
  for (const LineaAnchosConsulta& l : LeeLineasAnchos(ruta))
    if (l.Clave.trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0)
      salida += AWindows1252(QStringLiteral("\"%1\",\"%2\"\r\n").arg(l.Clave, l.Anchos));
  salida += AWindows1252(QStringLiteral("\"%1\",\"%2\"\r\n").arg(clave, anchos));
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly) || f.write(salida) != salida.size() || !f.commit()) {
    if (error)
      *error = QStringLiteral("No se pueden guardar los anchos de columna en %1: %2").arg(ruta, f.errorString());
    return false;
  }
  return true;
}
