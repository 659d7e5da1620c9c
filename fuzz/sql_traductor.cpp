// The SQL Server to SQLite translator alone, on any text, with a schema that knows date, sized text and
// amount columns (what makes the translator rewrite literals).
#include "platform/db/dialecto.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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
    if (c == u"SALDO") {
      TipoColumnaDialecto t{TipoColumnaDialecto::Numero, 0, true, 4};
      t.dinero = true;
      t.precision = 19;
      return t;
    }
    return {};
  }
  QString ColumnaIdentidad(const QString& tabla) const override {
    return tabla.compare(u"V_MV_CPTE", Qt::CaseInsensitive) == 0 ? QStringLiteral("ID") : QString();
  }
  QStringList ColumnasDe(const QString& tabla) const override {
    if (tabla.compare(u"V_MV_CPTE", Qt::CaseInsensitive) != 0) return {};
    return {QStringLiteral("ID"),    QStringLiteral("TC"),        QStringLiteral("IDCOMPROBANTE"),
            QStringLiteral("FECHA"), QStringLiteral("FECHAHORA"), QStringLiteral("IMPORTE"),
            QStringLiteral("SALDO")};
  }
};

// The same statement, as the back end would run it.
bool Igual(const SentenciaTraducida& t, const SentenciaTraducida& rapida) {
  bool igual = t.errorNativo == 0 && t.clase == rapida.clase && t.sql == rapida.sql &&
               t.sqlConMarcas == rapida.sqlConMarcas && t.devuelveFilas == rapida.devuelveFilas &&
               t.columnasImporte == rapida.columnasImporte && t.columnasTexto == rapida.columnasTexto &&
               t.nombresColumna == rapida.nombresColumna && t.parametros.size() == rapida.parametros.size() &&
               t.literales.size() == rapida.literales.size();
  for (qsizetype i = 0; igual && i < t.literales.size(); ++i) {
    const auto &a = t.literales[i], &b = rapida.literales[i];
    igual = a.tipo == b.tipo && a.texto == b.texto && a.entero == b.entero &&
            std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
  }
  return igual;
}

// One statement of a batch as the connection translates it: its text split again, one statement.
SentenciaTraducida Sola(const Dialecto& d, const QString& texto) {
  const QList<Dialecto::SentenciaLote> una = Dialecto::PreparaLote(texto);
  if (una.size() != 1) std::abort();
  return d.Traduce(una[0], 0);
}

// A batch whose shape was learned must get from the kept steps exactly the statements a translator
// that never saw one gives it, step by step as the connection runs them.
void ComparaLote(const Esquema& esquema, const QString& texto, const std::vector<Dialecto::PasoLote>& pasos) {
  const Dialecto fresco(&esquema);
  const QList<Dialecto::SentenciaLote> lote = Dialecto::PreparaLote(texto);
  if (size_t(lote.size()) != pasos.size()) std::abort();
  for (size_t i = 0; i < pasos.size(); ++i) {
    const SentenciaTraducida t = fresco.Traduce(lote[qsizetype(i)], 0);
    const Dialecto::PasoLote& p = pasos[i];
    if (t.errorNativo || t.clase != p.clase) std::abort();
    if (t.clase == ClaseSentencia::Comun && !Igual(t, p.sentencia)) std::abort();
    if (t.clase == ClaseSentencia::Si) {
      if (!t.actualizaPrimero || !Igual(Sola(fresco, t.cuerpo), p.sentencia)) std::abort();
      if (p.haySino != !t.cuerpoSino.isEmpty()) std::abort();
      if (p.haySino && !Igual(Sola(fresco, t.cuerpoSino), p.sino)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  static const Esquema esquema;
  static const Dialecto dialecto(&esquema);
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
  (void)Dialecto::DivideLote(texto);
  (void)Dialecto::FechaISO(texto);
  // A text whose shape was learned (from an earlier input) must get from the kept template
  // exactly what a translator that never saw a statement gives it.
  SentenciaTraducida rapida;
  if (dialecto.TraduceConocida(texto, &rapida)) {
    const QList<Dialecto::SentenciaLote> otraVez = Dialecto::PreparaLote(texto);
    if (otraVez.size() != 1) std::abort();
    const Dialecto fresco(&esquema);
    if (!Igual(fresco.Traduce(otraVez[0], 0), rapida)) std::abort();
  }
  // The batch's kept steps: compared when known; else seen, learned (on its third sight) and compared
  // with this text's own literals.
  std::vector<Dialecto::PasoLote> pasos;
  Dialecto::LoteConocido conocido = dialecto.TraduceLote(texto, &pasos);
  for (int vez = 0; vez < 2 && conocido == Dialecto::LoteConocido::No; ++vez)
    conocido = dialecto.TraduceLote(texto, &pasos);  // its count of lines, then its shape, seen
  if (conocido == Dialecto::LoteConocido::Aprender) {
    dialecto.AprendeLote(texto);
    conocido = dialecto.TraduceLote(texto, &pasos);
  }
  if (conocido == Dialecto::LoteConocido::Si) ComparaLote(esquema, texto, pasos);
  const QList<Dialecto::SentenciaLote> lote = Dialecto::PreparaLote(texto);
  if (lote.size() == 1) dialecto.AprendeForma(texto);  // as the connection does for a text of one statement
  for (const Dialecto::SentenciaLote& s : lote) {
    (void)dialecto.Traduce(s, 0);
    (void)dialecto.Traduce(s.texto, 1);  // once more by text: the second time comes from the kept shapes
  }
  dialecto.AprendeForma(QString());
  return 0;
}
