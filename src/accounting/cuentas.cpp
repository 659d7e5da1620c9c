// Accounts: tax, withholding and discount accounts, payment-means classification, chart-of-accounts digits,
// voucher balances, bank movements and cheques in portfolio.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/operador/operador.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace ast;

namespace {

QString Cuenta(const Fila& f, const char* columna) { return Texto(f[QString::fromLatin1(columna)]).trimmed(); }

// A filled account is never replaced, so in a run of calls on the same account the first source
// with a value wins: the order of the calls is the order of priority.
void SiVacia(QString& destino, const QString& valor) {
  if (destino.trimmed().isEmpty()) destino = valor.trimmed();
}

// The names carry accents, hence fromUtf8 here where the plain ASCII column names use fromLatin1.
void AnotaFaltante(CuentasFaltantes& faltantes, const QString& cuenta, const char* nombre) {
  if (cuenta.trimmed().isEmpty()) faltantes << QString::fromUtf8(nombre);
}

}  // namespace

// Missing "IVA" and "Descuento" read "Falta configurar la cuenta de IVA, Descuento."; with nothing
// missing the text is empty, so a caller can test the message itself.
QString CuentasFaltantesMensaje(const CuentasFaltantes& faltantes) {
  if (faltantes.isEmpty()) return QString();
  return QStringLiteral("Falta configurar la cuenta de ") + faltantes.join(QStringLiteral(", ")) + QStringLiteral(".");
}

// ---------------------------------------------------------------------------------------------------
// Sales tax accounts
// ---------------------------------------------------------------------------------------------------

CuentasFaltantes ObtieneCuentasImpuestosVentas(short CondicionIVA, QString& CuentaIVA, QString& CuentaIVARec,
                                               QString& CuentaPercIVA, QString& CuentaPercIB, QString& CuentaImpInt,
                                               QString& CuentaDescuento, const QString& MotivoVenta,
                                               QString& CuentaITC) {
  // Everything is emptied before the first read: the later steps fill only blank accounts, so a
  // value left by the caller would otherwise count as already found.
  CuentaIVA.clear();
  CuentaIVARec.clear();
  CuentaPercIVA.clear();
  CuentaPercIB.clear();
  CuentaImpInt.clear();
  CuentaDescuento.clear();
  CuentaITC.clear();
  const QString rutina = QStringLiteral("CuentaIVADF");

  // Evaluated at each return, so an early exit reports the accounts still blank at that moment.
  auto resultado = [&] {
    CuentasFaltantes f;
    AnotaFaltante(f, CuentaIVA, "IVA");
    AnotaFaltante(f, CuentaIVARec, "Recargo IVA");
    AnotaFaltante(f, CuentaPercIVA, "Percepción IVA");
    AnotaFaltante(f, CuentaPercIB, "Percepción Ingresos Brutos");
    AnotaFaltante(f, CuentaImpInt, "Impuesto Interno");
    AnotaFaltante(f, CuentaDescuento, "Descuento");
    AnotaFaltante(f, CuentaITC, "Impuesto Interno ITC");
    return f;
  };

  // The accounts of the sales reason come first; the general accounts and the settings below only
  // fill the gaps they leave.
  if (!MotivoVenta.trimmed().isEmpty()) {
    if (Paso(rutina, [&] {
          const Filas f =
              Lee(QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS WITH(NOLOCK) WHERE IDMOTIVOVTA = ? "
                                 "AND CONDIVA = ?"),
                  {Variant(Ajusta4(MotivoVenta.trimmed())), Variant(Ajusta4(QString::number(CondicionIVA).trimmed()))});
          // A reason without a row for this tax condition is no error: the accounts stay empty and
          // the general ones take over.
          if (f.isEmpty()) return;
          const Fila& r = f.first();
          // Conditions 2 and 6 take DFI_IVARNI and the others DFI_IVARI. The surcharge account is
          // not set from this row, so it comes from the general accounts.
          CuentaIVA = (CondicionIVA == 2 || CondicionIVA == 6) ? Cuenta(r, "DFI_IVARNI") : Cuenta(r, "DFI_IVARI");
          CuentaPercIVA = Cuenta(r, "V_DFI_PERCIVA");
          CuentaPercIB = Cuenta(r, "V_DFI_PERCIB");
          CuentaImpInt = Cuenta(r, "V_DFI_IMPINT");
          CuentaITC = Cuenta(r, "V_DFI_IMPITC");
          CuentaDescuento = Cuenta(r, "V_DFI_DESCUENTO");
        }) == Resultado::Salir)
      return resultado();
  }

  // Kept outside the step so that the next one can tell "no general row" from a row with blank
  // columns and still reach the settings.
  std::optional<Fila> general;
  if (Paso(rutina, [&] {
        const Filas f = Lee(QStringLiteral("SELECT TOP 1 * FROM TA_CUENTASIVA WITH(NOLOCK)"));
        if (!f.isEmpty()) general = f.first();
      }) == Resultado::Salir)
    return resultado();

  if (Paso(rutina, [&] {
        if (general) {
          const Fila& r = *general;
          SiVacia(CuentaIVA, Cuenta(r, "DFI_IVARI"));
          if (CuentaIVA.isEmpty()) {
            switch (CondicionIVA) {
              case 1:
              case 7:
              case 8:
                CuentaIVA = Cuenta(r, "DFI_IVARI");
                break;
              case 2:
              case 6:
                CuentaIVA = Cuenta(r, "DFI_IVARNI");
                break;
              case 3:
              case 4:
                CuentaIVA = Cuenta(r, "DFI_IVACF");
                break;
              case 5:
                CuentaIVA = Cuenta(r, "DFI_IVARM");
                break;
              default:
                break;
            }
          }
          SiVacia(CuentaIVARec, Cuenta(r, "DFI_IVAREC"));
          // Two columns can supply this account: V_DFI_PERCIVA is tried first, and DFI_RETPERC
          // counts only when it is blank. The gross-income perception below works the same way.
          SiVacia(CuentaPercIVA, Cuenta(r, "V_DFI_PERCIVA"));
          SiVacia(CuentaPercIVA, Cuenta(r, "DFI_RETPERC"));
          SiVacia(CuentaPercIB, Cuenta(r, "V_DFI_PERCIB"));
          SiVacia(CuentaPercIB, Cuenta(r, "DFI_RETIBTOS"));
          SiVacia(CuentaImpInt, Cuenta(r, "V_DFI_IMPINT"));
          SiVacia(CuentaDescuento, Cuenta(r, "V_DFI_DESCUENTO"));
        }
        // The settings stand in even without a row of general accounts; a missing setting (one blank)
        // leaves the account empty rather than posting to a blank account.
        SiVacia(CuentaImpInt, entorno().Cfg(QStringLiteral("CuentaImpuestoInterno")));
        // Must follow the line above: the ITC account falls back to the internal-tax account,
        // which may itself have just come from the setting.
        SiVacia(CuentaITC, CuentaImpInt);
        SiVacia(CuentaDescuento, entorno().Cfg(QStringLiteral("CuentaDesCuentosOtorgados")));
      }) == Resultado::Salir)
    return resultado();
  return resultado();
}

// ---------------------------------------------------------------------------------------------------
// Withholding accounts and payment-means classification
// ---------------------------------------------------------------------------------------------------

CuentasFaltantes ObtieneCuentasRetenciones(QString& CuentaRetIVA, QString& CuentaRetIB, QString& CuentaRetGan,
                                           QString& CuentaDescuento, bool EsRecibo) {
  const QString rutina = QStringLiteral("CuentaIVADF");
  // The same kind of closing list as for sales; it looks at the four output accounts when it is
  // called.
  auto resultado = [&] {
    CuentasFaltantes f;
    AnotaFaltante(f, CuentaRetIVA, "Retención IVA");
    AnotaFaltante(f, CuentaRetIB, "Retención Ingresos Brutos");
    AnotaFaltante(f, CuentaRetGan, "Retención Ganancias");
    AnotaFaltante(f, CuentaDescuento, "Descuento");
    return f;
  };
  std::optional<Fila> fila;
  if (Paso(rutina, [&] {
        const Filas f = Lee(QStringLiteral("SELECT TOP 1 * FROM TA_CUENTASIVA WITH(NOLOCK)"));
        if (!f.isEmpty()) fila = f.first();
      }) == Resultado::Salir)
    return resultado();
  // The prefix picks the side of the general row: with "RETIVA", a receipt reads CB_RETIVA and a
  // payment PG_RETIVA.
  const char* p = EsRecibo ? "CB_" : "PG_";
  auto col = [&](const char* resto) { return QString::fromLatin1(p) + QString::fromLatin1(resto); };
  if (Paso(rutina, [&] {
        CuentaRetIVA.clear();
        CuentaRetIB.clear();
        CuentaRetGan.clear();
        CuentaDescuento.clear();
        if (fila) {
          const Fila& r = *fila;
          CuentaRetIVA = Texto(r[col("RETIVA")]).trimmed();
          // The CFI_ columns have no receipt or payment variant, so they serve both sides when the
          // specific column is blank.
          SiVacia(CuentaRetIVA, Cuenta(r, "CFI_RETPERC"));
          CuentaRetGan = Texto(r[col("RETGAN")]).trimmed();
          SiVacia(CuentaRetGan, Cuenta(r, "CFI_RETIGAN"));
          CuentaRetIB = Texto(r[col("RETIB")]).trimmed();
          SiVacia(CuentaRetIB, Cuenta(r, "CFI_RETIBTOS"));
          CuentaDescuento = Texto(r[col("DESCUENTO")]).trimmed();
        }
        // The discount has no shared column; its fallback is a setting, a different one for
        // receipts and payments, and it applies even without a general row.
        SiVacia(CuentaDescuento, entorno().Cfg(EsRecibo ? QStringLiteral("CuentaDesCuentosOtorgados")
                                                        : QStringLiteral("CuentaDesCuentosObtenidos")));
      }) == Resultado::Salir)
    return resultado();
  return resultado();
}

namespace {

// BuscaCuenta trims the four texts and puts medio and tipoVista in capitals, which is why the
// classifiers can compare them directly with constants such as "CH".
struct CuentaHallada {
  QString codigo, descripcion, medio, tipoVista;
};

// The answers kept while a MemoriaDeCuentas lives (null when none does).
QHash<QString, QStringList>* memoria = nullptr;
// How many MemoriaDeCuentas objects are alive. The store exists exactly while this is above zero,
// so nested objects share one store and the last to go frees it.
int memorias = 0;

// Finds one account by the given column, asking the store before the database. The column name
// becomes part of the SQL text, so it must be a fixed name from the code, while the value is
// bound. The key includes the column because the same text may be an account code and another
// account's optional code: "MA_CUENTAS|Codigo|1101" and "MA_CUENTAS|CodigoOpcional|1101" are
// separate answers.
std::optional<CuentaHallada> BuscaCuenta(const QString& columna, const QString& valor) {
  const QString clave = QStringLiteral("MA_CUENTAS|") + columna + u'|' + valor.trimmed();
  // An empty list stands for "no such account", so a failed search is remembered too and does not
  // go back to the database.
  const auto cuenta = [](const QStringList& l) {
    return l.isEmpty() ? std::nullopt : std::optional<CuentaHallada>(CuentaHallada{l[0], l[1], l[2], l[3]});
  };
  if (const auto recordada = MemoriaDeCuentas::Recuerda(clave)) return cuenta(*recordada);
  // Codes compare without regard to case or trailing blanks, as the column's collation does.
  const Filas f = Lee(QStringLiteral("SELECT Codigo, Descripcion, MedioDePago, TipoVista FROM MA_CUENTAS WITH(NOLOCK) "
                                     "WHERE ") +
                          columna + QStringLiteral(" = ?"),
                      {Variant(valor.trimmed())});
  // The four texts must stay in the order in which the lambda above reads them by index: code,
  // description, medio, tipoVista.
  QStringList r;
  if (!f.isEmpty())
    r = QStringList{Texto(f.first()["Codigo"]).trimmed(), Texto(f.first()["Descripcion"]).trimmed(),
                    Texto(f.first()["MedioDePago"]).trimmed().toUpper(),
                    Texto(f.first()["TipoVista"]).trimmed().toUpper()};
  MemoriaDeCuentas::Anota(clave, r);
  return cuenta(r);
}

// Cash, cheque and card: the account code when given, else the optional code (cash and withholdings
// also take an account code typed where the optional code goes).
std::optional<CuentaHallada> PorCodigoPrimero(const QString& opcional, const QString& codigo, bool tambienPorCodigo) {
  // A given account code settles the matter: when it is not found, the optional code is not tried.
  if (!codigo.trimmed().isEmpty()) return BuscaCuenta(QStringLiteral("Codigo"), codigo);
  if (opcional.trimmed().isEmpty()) return std::nullopt;
  auto c = BuscaCuenta(QStringLiteral("CodigoOpcional"), opcional);
  // Only after the optional-code search fails is the same text tried as an account code, so an
  // optional code wins over an equal account code.
  if (!c && tambienPorCodigo) c = BuscaCuenta(QStringLiteral("Codigo"), opcional);
  return c;
}

// Bank kinds: the optional code when given, else the account code.
std::optional<CuentaHallada> PorOpcionalPrimero(const QString& opcional, const QString& codigo) {
  // The reverse priority of PorCodigoPrimero, with no second attempt either: an unknown optional
  // code gives nothing even when an account code was passed along.
  if (!opcional.trimmed().isEmpty()) return BuscaCuenta(QStringLiteral("CodigoOpcional"), opcional);
  if (codigo.trimmed().isEmpty()) return std::nullopt;
  return BuscaCuenta(QStringLiteral("Codigo"), codigo);
}

// codigo goes in as the search code used when there is no optional one, and comes out as the code
// of the account found. Both it and the description are written before acepta decides, so a false
// answer may still have changed them; they stay untouched only when no account is found.
bool ClasificaBanco(const QString& opcional, QString& codigo, QString& descripcion,
                    const std::function<bool(const CuentaHallada&)>& acepta) {
  const auto c = PorOpcionalPrimero(opcional, codigo);
  if (!c) return false;
  descripcion = c->descripcion;
  codigo = c->codigo;
  return acepta(*c);
}

}  // namespace

MemoriaDeCuentas::MemoriaDeCuentas() {
  // Only the first living object creates the store; later ones just raise the count.
  if (memorias++ == 0) memoria = new QHash<QString, QStringList>();
}
MemoriaDeCuentas::~MemoriaDeCuentas() {
  if (--memorias == 0) {
    delete memoria;
    // Back to null so that lookups after the last object go to the database and Anota does
    // nothing, instead of using a freed store.
    memoria = nullptr;
  }
}
// Without a value the key was never asked; a value holding an empty list means it was asked and
// nothing was found. BuscaCuenta relies on that difference. The list is returned by value, so it
// stays valid after the store is gone.
std::optional<QStringList> MemoriaDeCuentas::Recuerda(const QString& Clave) {
  if (!memoria) return std::nullopt;
  const auto it = memoria->constFind(Clave);
  if (it == memoria->cend()) return std::nullopt;
  return *it;
}
void MemoriaDeCuentas::Anota(const QString& Clave, const QStringList& Valor) {
  if (memoria) memoria->insert(Clave, Valor);
}

// Clears the description first, so an unknown account leaves it blank; the cheque and card tests
// below leave the caller's text in that case. In all three an account of another kind answers
// false yet still fills the description.
bool EsMedioDePagoEfectivoRetencion(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo) {
  Descripcion.clear();
  const auto c = PorCodigoPrimero(CodigoOpcional, Codigo, true);
  if (!c) return false;
  Descripcion = c->descripcion;
  return EnLista(c->medio, {"EF", "RI", "RG", "RB", "RO"});
}

// The false passed here means that an account code typed where the optional code goes is not
// recognised, unlike for cash and withholdings.
bool EsMedioDePagoCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo) {
  const auto c = PorCodigoPrimero(CodigoOpcional, Codigo, false);
  if (!c) return false;
  Descripcion = c->descripcion;
  return c->medio == QLatin1String("CH");
}

bool EsMedioDePagoTarjeta(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo) {
  const auto c = PorCodigoPrimero(CodigoOpcional, Codigo, false);
  if (!c) return false;
  Descripcion = c->descripcion;
  return c->medio == QLatin1String("TJ");
}

// Needs both the bank view and the cheque kind. Such an account also passes EsMedioDePagoCheque
// when found there, since that test ignores tipoVista; a caller using both gets its result from
// the order in which it asks.
bool EsMedioDePagoBanco(const QString& CodigoOpcional, QString& Codigo, const QString&, QString& Descripcion) {
  return ClasificaBanco(CodigoOpcional, Codigo, Descripcion, [](const CuentaHallada& c) {
    return c.tipoVista == QLatin1String("BC") && c.medio == QLatin1String("CH");
  });
}

// Unlike EsMedioDePagoBanco, this test and the DB one below look only at medio, whatever the view
// type.
bool EsMedioDePagoDC(const QString& CodigoOpcional, QString& Codigo, const QString&, QString& Descripcion) {
  return ClasificaBanco(CodigoOpcional, Codigo, Descripcion,
                        [](const CuentaHallada& c) { return c.medio == QLatin1String("DC"); });
}

bool EsMedioDePagoDB(const QString& CodigoOpcional, QString& Codigo, const QString&, QString& Descripcion) {
  return ClasificaBanco(CodigoOpcional, Codigo, Descripcion,
                        [](const CuentaHallada& c) { return c.medio == QLatin1String("DB"); });
}

// Gives three texts in the same order: Lista with one "optional: description" line per account,
// and the result and Codigos with the optional and account codes. Each code is preceded by its
// separator, so optional codes 10 and 20 return " , 10 , 20" and a caller must allow for the
// leading one.
QString ListaCuentasMedioDePago(QString& Lista, QString& Codigos) {
  Lista.clear();
  Codigos.clear();
  QString resultado;
  const Filas f =
      Lee(QStringLiteral("SELECT Codigo, CodigoOpcional, Descripcion FROM ma_cuentas WITH(NOLOCK) WHERE "
                         "MedioDePago IS NOT NULL AND MedioDePago <> '' ORDER BY CodigoOpcional"));
  for (const Fila& r : f) {
    const QString opcional = Texto(r["CodigoOpcional"]);
    // Skipped for all three texts at once, which keeps the entries of Codigos matched with those
    // of the result.
    if (opcional.trimmed().isEmpty()) continue;
    Lista += opcional + QStringLiteral(": ") + Texto(r["Descripcion"]) + QStringLiteral("\r\n");
    resultado += QStringLiteral(" , ") + opcional;
    Codigos += QStringLiteral(" , ") + Texto(r["Codigo"]);
  }
  return resultado;
}

// ---------------------------------------------------------------------------------------------------
// Chart-of-accounts digits, balances, bank movements, cheques
// ---------------------------------------------------------------------------------------------------

namespace {
// Digits of each level of the chart, zero until CargaDigitosPlanCuentas has run. Acumulados holds
// the running totals and has its own loader, so a change of settings shows only after both have
// run.
std::array<short, 6>& Digitos() {
  static std::array<short, 6> d{};
  return d;
}
std::array<short, 6>& Acumulados() {
  static std::array<short, 6> d{};
  return d;
}

// The number at the start of a setting (0 when it does not start with one).
double NumeroDe(const QString& clave) {
  const QString t = entorno().Cfg(clave).trimmed();
  int fin = 0;
  // Takes the longest run that looks like a number, with a sign allowed only in front: "4 dig"
  // gives 4 and "2,5" gives 2, as the comma ends the run. A run that is no number, such as
  // "1.2.3", fails the conversion and gives 0.
  while (fin < t.size() && (t[fin].isDigit() || t[fin] == QLatin1Char('.') ||
                            (fin == 0 && (t[fin] == QLatin1Char('-') || t[fin] == QLatin1Char('+')))))
    ++fin;
  bool ok = false;
  const double v = t.left(fin).toDouble(&ok);
  return ok ? v : 0.0;
}

// Rounded half to even into 16 bits; beyond them the overflow error.
short A16(double v) {
  // 2.5 becomes 2 and 3.5 becomes 4. The limits are tested after rounding, so 32767.5 rounds to
  // 32768 and raises the error, while -32768.5 rounds to -32768 and fits.
  const double r = std::nearbyint(v);  // the default rounding mode rounds halves to even
  if (r > 32767 || r < -32768) throw Err(ErrDesbordamiento, QStringLiteral("Desbordamiento"));
  return short(r);
}

// Ordered from the highest level to the lowest. Both digit arrays use this index, and
// ObtieneCuentaChequera relies on nivel + 1 being the next level down.
const char* const kClaves[6] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
}  // namespace

void CargaDigitosPlanCuentas() {
  for (int i = 0; i < 6; ++i) Digitos()[i] = A16(NumeroDe(QString::fromLatin1(kClaves[i])));
}

void CargaDigitosPlanCuentas2() {
  // Each length is the previous one as stored plus the setting as read, rounded when stored.
  short acumulado = 0;
  // Settings 1, 1, 2, 2, 3, 3 give 1, 2, 4, 6, 9, 12. With fractions the stored rounding carries
  // on: 1.5 and 1.5 give 2 and then 3.5 rounded to 4.
  for (int i = 0; i < 6; ++i) {
    acumulado = A16((i == 0 ? 0.0 : double(acumulado)) + NumeroDe(QString::fromLatin1(kClaves[i]).toUpper()));
    Acumulados()[i] = acumulado;
  }
}

const std::array<short, 6>& DigitosPlanCuentas() { return Digitos(); }
const std::array<short, 6>& DigitosAcumuladosPlanCuentas() { return Acumulados(); }

// Turns a bank account into the bank id of its cheque book. When the account is too short or no
// cheque book names it, the account itself comes back, so the result may be either of the two.
QString ObtieneCuentaChequera(const Variant& Cuenta, const Variant&, const Variant&) {
  const QString titulo = entorno().Cfg(QStringLiteral("TituloBancos"));
  // Both arrays are reloaded here because the loop below compares against the totals and then
  // reads the single lengths; the two must come from the same settings.
  CargaDigitosPlanCuentas();
  CargaDigitosPlanCuentas2();
  int digitosBanco = -1;
  // The length of the bank title tells its level, and the next level holds the digits of the bank.
  // With lengths 1, 1, 2, 2, 3, 3 a title of four characters matches the total 4 at index 2, so
  // digitosBanco is 2, from index 3. The loop ends at index 4 because it reads one level further.
  for (int nivel = 0; nivel < 5; ++nivel)
    if (titulo.size() == DigitosAcumuladosPlanCuentas()[nivel]) {
      digitosBanco = DigitosPlanCuentas()[nivel + 1];
      break;
    }
  if (digitosBanco < 0) {
    MsgBox(QStringLiteral("Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado "
                          "al intentar asignar la cuenta Banco"),
           vbCritical, QStringLiteral("Atencion"));
    // After the warning the search goes on: with 0 digits required, the length test below rejects
    // no account.
    digitosBanco = 0;
  }
  const QString cuenta = Texto(Cuenta);
  if (cuenta.trimmed().size() < digitosBanco) return cuenta;
  const Filas f = Lee(QStringLiteral("SELECT IdBanco FROM V_TA_CTRL_CHEQUERAS WITH(NOLOCK) WHERE CuentaBanco = ? OR "
                                     "CuentaBancoDiferido = ?"),
                      {Variant(cuenta), Variant(cuenta)});
  return f.isEmpty() ? cuenta : Texto(f.first()["IdBanco"]);
}

Currency ObtieneSaldoComprobante(const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                 const QString& Numero, const QString& Letra) {
  // The list form returns one balance per key, so first() is always there for this single key.
  return ObtieneSaldosComprobantes(Cuenta, {ClaveComprobante{TC, Sucursal, Numero, Letra}}).first();
}

// Returns one balance per key, in the order of Claves; a document not found or not pending gives
// zero. The sides of the voucher types are read first, then the balances by group and block, and
// each row found is matched back to its keys by number.
QList<Currency> ObtieneSaldosComprobantes(const QString& Cuenta, const QList<ClaveComprobante>& Claves) {
  // A key part as the database compares it: letter case and trailing blanks do not count.
  const auto comparable = [](const QString& t) {
    // Only blanks at the end are dropped; leading ones still make a different key.
    QString r = t;
    while (r.endsWith(u' ')) r.chop(1);
    return r.toUpper();
  };
  // A debit document is pending while its balance is positive, a credit one while it is not zero; the side
  // is read once per voucher type.
  QHash<QString, bool> debito;
  QList<Currency> r;
  for (const ClaveComprobante& c : Claves) {
    const QString tc4 = Ajusta4(c.TC.trimmed());
    if (!debito.contains(comparable(tc4))) {
      const Filas lado = Lee(
          QStringLiteral("SELECT TOP 1 DebeHaber FROM V_TA_CPTE WITH(NOLOCK) WHERE CODIGO = ? AND SISTEMA = 'VENTAS'"),
          {Variant(tc4)});
      // A type without a sales row counts as a credit one, so any balance other than zero is
      // pending for it.
      debito.insert(comparable(tc4),
                    !lado.isEmpty() && Texto(lado.first()["DebeHaber"]).trimmed().toUpper() == QLatin1String("D"));
    }
    // Added for every key, even when its type is already known: r must have an entry at each index
    // of Claves before the balances are assigned below.
    r << Currency();
  }
  Conexion* central = entorno().Central();
  // The documents are read by their number, grouped by voucher type, point of sale and letter: the database then
  // seeks each one in the number index (a condition on the account alone, or one OR term per document, reads
  // every document the customer has); the view's voucher-type table is read once per group.
  QList<QString> grupos;
  // The hash has no order of its own, so grupos keeps the groups in the order they first appear.
  // The indices lead back to the original keys.
  QHash<QString, QList<int>> porGrupo;
  for (int i = 0; i < Claves.size(); ++i) {
    const ClaveComprobante& c = Claves[i];
    const QString g = comparable(Ajusta4(c.TC.trimmed())) + u'|' + comparable(c.Sucursal.trimmed()) + u'|' +
                      comparable(c.Letra.trimmed());
    if (!porGrupo.contains(g)) grupos << g;
    porGrupo[g] << i;
  }
  // Limits the number of parameters in one statement: 120 documents of one group are read as 50,
  // 50 and 20.
  constexpr int kBloque = 50;
  for (const QString& g : grupos) {
    const QList<int>& indices = porGrupo[g];
    for (int desde = 0; desde < indices.size(); desde += kBloque) {
      const int hasta = std::min<int>(int(indices.size()), desde + kBloque);
      // Any key of the group would do, since type, point of sale and letter compare equal within
      // it; only the number differs.
      const ClaveComprobante& primera = Claves[indices[desde]];
      const QString tc4 = Ajusta4(primera.TC.trimmed());
      QString sql = QStringLiteral(
          "SELECT NUMERO, Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WITH(NOLOCK) WHERE Cuenta = ? AND TC = ? AND "
          "SUCURSAL = ? AND LETRA = ? AND NUMERO IN (");
      QList<Variant> p{Variant(Cuenta.trimmed()), Variant(tc4), Variant(primera.Sucursal.trimmed()),
                       Variant(primera.Letra.trimmed())};
      for (int k = desde; k < hasta; ++k) {
        sql += k > desde ? QStringLiteral(", ?") : QStringLiteral("?");
        p << Variant(Claves[indices[k]].Numero.trimmed());
      }
      sql += u')';
      const bool esDebito = debito.value(comparable(tc4));
      // Keys of this block that already have a balance: the first pending row for a number wins.
      // Rows that are not pending are passed over before this, so they do not block a later
      // pending one.
      QSet<int> hallados;
      for (const Fila& f : Lee(sql, p, central)) {
        const QString numero = comparable(Texto(f["NUMERO"]));
        const Currency saldo = Moneda(f["Saldo"]);
        const bool pendiente = esDebito ? saldo > Currency() : saldo != Currency();
        if (!pendiente) continue;
        for (int k = desde; k < hasta; ++k) {
          const int i = indices[k];
          if (hallados.contains(i) || comparable(Claves[i].Numero.trimmed()) != numero) continue;
          // The loop goes on after a match, so a document asked for twice gets its balance at both
          // places.
          r[i] = saldo;
          hallados.insert(i);
        }
      }
    }
  }
  return r;
}

bool ExisteMovimientoBancario(const QString& Cuenta, const QString& IdBanco, const Variant& Numero,
                              const Currency& Importe, QString& Comprobante) {
  Comprobante.clear();
  // The posting stores the movement as series, "-" and number; a number typed without its series is
  // looked up as "-number", so both forms are found.
  QString nro = Texto(Numero).trimmed();
  // "123" is looked up as "-123", while "A-123" already has its dash and stays as typed.
  if (!nro.contains(QLatin1Char('-'))) nro = QStringLiteral("-") + nro;
  const Filas f = Lee(QStringLiteral("SELECT TOP 1 TC, Sucursal, Numero, Letra, fecha FROM mv_asientos WITH(NOLOCK) "
                                     "WHERE cuenta = ? AND IdBanco = ? AND NroComprobanteBancario = ? AND importe = ?"),
                      {Variant(Cuenta), Variant(Ajusta4(IdBanco.trimmed())), Variant(nro), Variant(Importe)});
  if (f.isEmpty()) return false;
  const Fila& r = f.first();
  const QDate fecha = Fecha(r["fecha"]);
  // Builds the type, a blank, then point of sale, number and letter run together, followed by the
  // date. A date that cannot be read is shown as the stored text.
  Comprobante = Texto(r["TC"]) + QStringLiteral(" ") + Texto(r["Sucursal"]) + Texto(r["Numero"]) + Texto(r["Letra"]) +
                QStringLiteral(" con fecha ") +
                (fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : Texto(r["fecha"]));
  return true;
}

// Leaves Rs open on the chosen cheque for the caller to read. True means that a cheque of this
// bank and number is in the portfolio, not that its amount agrees: a single row is accepted
// without comparing Importe.
bool ObtieneChequeEnCartera(const QString& IdBanco, const Variant& Numero, Recordset& Rs, const Currency& Importe) {
  Abre(Rs,
       QStringLiteral("SELECT * FROM V_ChequesEnCartera WITH(NOLOCK) WHERE IdBanco = ? AND NroComprobanteBancario = ?"),
       {Variant(Ajusta4(IdBanco.trimmed())), Variant(Texto(Numero).trimmed())});
  if (Rs.EOF_()) return false;
  // The amount only chooses among several cheques with the same number; zero or less means no
  // amount to choose by, and the first row stands.
  if (Importe > Currency() && Rs.RecordCount() > 1) {
    bool hallado = false;
    while (!Rs.EOF_()) {
      if (Moneda(Rs.Fields(QStringLiteral("Importe")).Value()) == Importe) {
        hallado = true;
        break;
      }
      Rs.MoveNext();
    }
    // The search ran to the end of the rows, so without this the caller would get true with no
    // current row; the first cheque is offered instead.
    if (!hallado) Rs.MoveFirst();
  }
  return true;
}
