#include "comanderas.h"

#include "data/utilidades.h"
#include "platform/forms/control.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <array>

using KolmVek2::Utilidades;

namespace {

struct Campo {
  QString RegistroComandera::*campo;
  int desde, largo;
  bool texto;  // read without its fill
};
const std::array<Campo, 17> Campos = {{
    {&RegistroComandera::Estacion, 0, 254, true},
    {&RegistroComandera::Impresora, 254, 150, true},
    {&RegistroComandera::Puerto, 404, 5, false},
    {&RegistroComandera::Reservado1, 409, 2, false},
    {&RegistroComandera::ImprimeCabecera1, 411, 1, false},
    {&RegistroComandera::Cabecera1, 412, 150, true},
    {&RegistroComandera::ImprimeCabecera2, 562, 1, false},
    {&RegistroComandera::Cabecera2, 563, 150, true},
    {&RegistroComandera::ImprimeComprobante, 713, 1, false},
    {&RegistroComandera::ImprimeCliente, 714, 1, false},
    {&RegistroComandera::ImprimePie, 715, 1, false},
    {&RegistroComandera::Pie, 716, 150, true},
    {&RegistroComandera::Reservado2, 866, 1, false},
    {&RegistroComandera::Reservado3, 867, 20, false},
    {&RegistroComandera::Reservado4, 887, 20, false},
    {&RegistroComandera::DetalleEnDosLineas, 907, 1, false},
    {&RegistroComandera::Reservado5, 908, 2, false},
}};

QString DeAnsi(const QByteArray& b) {
  QString s;
  s.reserve(b.size());
  for (char c : b) s += CaracterAnsi(static_cast<unsigned char>(c));
  return s;
}

}  // namespace

RegistroComandera RegistroComandera::Desde(const QByteArray& bytes) {
  RegistroComandera r;
  for (const Campo& c : Campos) {
    const QString v = DeAnsi(bytes.mid(c.desde, c.largo));
    r.*(c.campo) = c.texto ? Utilidades::TextoSinRelleno(v) : v;
  }
  return r;
}

QByteArray RegistroComandera::Bytes() const {
  QByteArray b(LargoRegistroComandera, ' ');
  for (const Campo& c : Campos) {
    const QString v = (this->*(c.campo)).left(c.largo);
    for (int i = 0; i < v.size(); ++i) b[c.desde + i] = char(CodigoAnsi(v[i]));
  }
  return b;
}

RegistroComandera& ConfiguracionComandera() {
  static RegistroComandera r;
  return r;
}

QString BuscaArchivoComanderas() {
  const QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (!datos.isEmpty())
    for (const char* carpeta : {"percibos", "Percibos"}) {
      const QString propio = QDir(datos).filePath(QLatin1String(carpeta) + QStringLiteral("/Comanderas.cfg"));
      if (QFile::exists(propio)) return propio;
    }
  return Utilidades::CarpetaConBarra(CarpetaPrograma()) + QStringLiteral("Comanderas.cfg");
}

QString& ArchivoComanderas() {
  static QString ruta = BuscaArchivoComanderas();
  return ruta;
}

void HayComanderaConfigurada(bool& Hay, const QString& Impresora) {
  QFile f(ArchivoComanderas());
  if (!f.open(QIODevice::ReadOnly)) return;
  const auto& s = KolmVek2::Sesion::Instancia();
  const QString clave = (s.Identidad1() + QStringLiteral("|") + s.Identidad2()).trimmed();
  const qint64 registros = f.size() / LargoRegistroComandera;
  for (qint64 i = 0; i < registros; ++i) {
    const QByteArray bytes = f.read(LargoRegistroComandera);
    if (bytes.size() < LargoRegistroComandera) return;
    const RegistroComandera r = RegistroComandera::Desde(bytes);
    if (r.Estacion.compare(clave, Qt::CaseInsensitive) != 0) continue;
    if (r.Impresora.isEmpty()) continue;
    if (!Impresora.isEmpty() && r.Impresora.compare(Impresora, Qt::CaseInsensitive) != 0) continue;
    ConfiguracionComandera() = r;
    Hay = true;
    return;
  }
}
