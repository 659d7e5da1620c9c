#include "qrcomprobante.h"

#include "session/formato.h"

#include <QFile>
#include <exception>

QString FormateaNroAS400(const QString& Texto, int Enteros, int Decimales) {
  const qsizetype pos = Texto.indexOf(SeparadorDecimal());
  const QString textoEntero = pos >= 0 ? Texto.left(pos) : Texto;
  const long long n = static_cast<long long>(Val(textoEntero));
  QString entero;
  if (Enteros <= 0) {
    entero = QString::number(n);
  } else {
    entero = QString::number(n < 0 ? -n : n).rightJustified(Enteros, QLatin1Char('0'));
    if (n < 0) entero.prepend(QLatin1Char('-'));
  }
  QString decimales;
  if (pos >= 0) {
    decimales = Texto.mid(pos + SeparadorDecimal().size());
    if (decimales.trimmed().size() < Decimales)
      while (decimales.trimmed().size() < Decimales) decimales += QLatin1Char('0');
    else
      decimales = decimales.left(Decimales);
  } else {
    decimales = QString(Decimales > 0 ? Decimales : 0, QLatin1Char('0'));
  }
  return entero + decimales.trimmed();
}

bool EsCodigoFCE(int c) { return (c >= 201 && c <= 203) || (c >= 206 && c <= 208) || (c >= 211 && c <= 213); }

int32_t CodigoComprobanteQR(const QString& TC, const QString& Letra, bool MarcaFCE, int CodCpteAfip) {
  if (CodCpteAfip > 0) return CodCpteAfip;
  const QString tc = TC.trimmed().toUpper();
  const QString letra = Letra.trimmed().toUpper();
  // Position of the type inside each letter's block of codes.
  int tipo = -1;
  bool fce = MarcaFCE;
  if (tc == QLatin1String("FC"))
    tipo = 0;
  else if (tc == QLatin1String("ND"))
    tipo = 1;
  else if (tc == QLatin1String("NC"))
    tipo = 2;
  else if (tc == QLatin1String("FCE")) {
    tipo = 0;
    fce = true;
  }
  if (tipo < 0) return 0;
  if (fce) {
    if (letra == QLatin1String("A")) return 201 + tipo;
    if (letra == QLatin1String("B")) return 206 + tipo;
    if (letra == QLatin1String("C")) return 211 + tipo;
    return 0;
  }
  if (letra == QLatin1String("A")) return 1 + tipo;
  if (letra == QLatin1String("B")) return 6 + tipo;
  if (letra == QLatin1String("C")) return 11 + tipo;
  if (letra == QLatin1String("M")) return 51 + tipo;
  return 0;
}

int16_t CodigoDocumentoQR(const QString& DocumentoTipo) {
  const QString t = DocumentoTipo.trimmed().toUpper();
  bool ok = false;
  const int n = t.toInt(&ok);
  if (ok && n > 0 && n < 100) return int16_t(n);
  static const QHash<QString, int16_t> nombres = {{QStringLiteral("CUIT"), 80}, {QStringLiteral("CUIL"), 86},
                                                  {QStringLiteral("CDI"), 87},  {QStringLiteral("LE"), 89},
                                                  {QStringLiteral("LC"), 90},   {QStringLiteral("PASAPORTE"), 94},
                                                  {QStringLiteral("DNI"), 96}};
  return nombres.value(t, 99);
}

void CargaArchivoEnCampo(Field& Campo, const QString& Ruta) {
  QByteArray datos;
  QFile f(Ruta);
  if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
  try {
    Campo.SetValue(Variant(datos));
  } catch (const std::exception&) {
    // A picture that cannot be stored leaves the field as it was: the form prints without it.
  }
}

void CargaArchivoEnCampoPorPartes(Field& Campo, const QString& Ruta) {
  QFile f(Ruta);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray datos = f.readAll();
  try {
    const qsizetype resto = datos.size() % 1024;
    if (resto > 0) Campo.AppendChunk(datos.left(resto));
    for (qsizetype i = resto; i < datos.size(); i += 1024) Campo.AppendChunk(datos.mid(i, 1024));
  } catch (const std::exception&) {
    // As above: the field keeps what it holds.
  }
}
