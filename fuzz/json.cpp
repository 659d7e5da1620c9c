// Answers of the article web services as they may come: any bytes. The reader must end, keep within its
// nesting limit, and give either a dictionary or list, or nothing with a message; every value it built must
// be readable.
#include "platform/json/json.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Recorre(const ValorJson& v, int nivel) {
  if (nivel > Json::ProfundidadMaxima + 1) {
    std::fprintf(stderr, "nesting of %d levels got through\n", nivel);
    std::abort();
  }
  if (v.EsLista()) {
    for (qsizetype i = 1; i <= v.Cuenta(); ++i) Recorre(v.Elemento(i), nivel + 1);
  } else if (v.EsDiccionario()) {
    const QStringList claves = v.Claves();
    if (claves.size() != v.Cuenta()) std::abort();
    for (const QString& k : claves) Recorre(v[k], nivel + 1);
  } else if (v.TipoValor() == ValorJson::Tipo::Numero) {
    (void)v.ANumero().ATexto();
  } else {
    (void)v.ATexto();
  }
}

void Revisa(const ValorJson& v) {
  if (v.EsVacio()) {
    if (Json::ErroresJson().isEmpty()) {
      std::fprintf(stderr, "nothing read and no message\n");
      std::abort();
    }
    return;
  }
  if (!v.EsDiccionario() && !v.EsLista()) {
    std::fprintf(stderr, "the top value is neither a dictionary nor a list\n");
    std::abort();
  }
  if (!Json::ErroresJson().isEmpty() && !Json::ErroresJson().endsWith(QStringLiteral("\r\n"))) std::abort();
  Recorre(v, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(largo));
  Revisa(Json::InterpretaJsonUtf8(bytes));
  // The same bytes as text, whatever their encoding was (lone surrogates from escapes included).
  Revisa(Json::InterpretaJson(QString::fromLatin1(bytes)));
  return 0;
}
