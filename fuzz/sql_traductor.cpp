// The SQL Server to SQLite translator alone, on any text, with a schema that knows date, sized text and
// amount columns (what makes the translator rewrite literals).
#include "platform/db/dialecto.h"

namespace {

class Esquema : public EsquemaDialecto {
public:
  TipoColumnaDialecto TipoColumna(const QString& tabla, const QString& columna) const override {
    if (tabla.compare(u"V_MV_CPTE", Qt::CaseInsensitive) != 0 && !tabla.isEmpty()) return {};
    const QString c = columna.toUpper();
    if (c == u"FECHA") return {TipoColumnaDialecto::Fecha, 0, false, 0};
    if (c == u"FECHAHORA") return {TipoColumnaDialecto::FechaHora, 0, false, 0};
    if (c == u"TC") return {TipoColumnaDialecto::Texto, 4, false, 0};
    if (c == u"IDCOMPROBANTE") return {TipoColumnaDialecto::Texto, 13, false, 0};
    if (c == u"IMPORTE") return {TipoColumnaDialecto::Numero, 0, true, 4};
    if (c == u"ID") return {TipoColumnaDialecto::Numero, 0, false, 0};
    return {};
  }
  QStringList ColumnasDe(const QString& tabla) const override {
    if (tabla.compare(u"V_MV_CPTE", Qt::CaseInsensitive) != 0) return {};
    return {QStringLiteral("ID"),    QStringLiteral("TC"),        QStringLiteral("IDCOMPROBANTE"),
            QStringLiteral("FECHA"), QStringLiteral("FECHAHORA"), QStringLiteral("IMPORTE")};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  static const Esquema esquema;
  static const Dialecto dialecto(&esquema);
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
  (void)Dialecto::DivideLote(texto);
  (void)Dialecto::FechaISO(texto);
  for (const Dialecto::SentenciaLote& s : Dialecto::PreparaLote(texto)) {
    (void)dialecto.Traduce(s, 0);
    (void)dialecto.Traduce(s.texto, 1);  // once more by text: the second time comes from the kept shapes
  }
  return 0;
}
