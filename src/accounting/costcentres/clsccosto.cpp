/*
 * Finds journal lines whose accounts are split between cost centres and builds the INSERT
 * statements for those splits. HayCuentasCC fills lineas_ from pending journal statements, and
 * HayCuentasCC2 from one line of fields closed by bars; SCriptCCosto then takes each line held
 * there through the split dialog. LeeCCosto loads a stored split and returns copies with a
 * placeholder for the sequence, while SCriptCCosto2 writes loaded lines with their list positions
 * instead. Each load clears lineas_ first, so scripts must be taken before the next load.
 */
#include "clsccosto.h"

#include "frmconfirmaccosto.h"
#include "posicionenlista.h"

#include "data/db_dll.h"
#include "data/sentencias.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "data/textosql.h"

#include <QHash>
#include <memory>

using U = KolmVek2::Utilidades;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Placeholders for an entry number and a sequence not known when the text is built.
// ActualizaHayCuentasCC2 must replace them before the statement is run.
const QString kAsiento = QStringLiteral("@@@@9999");
const QString kSecuencia = QStringLiteral("@@@@8888");
// The values are matched by position, so a change in this column order needs the same change in
// SentenciaCopia.
const QString kCabeceraCC = QStringLiteral(
    "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
    "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe)");

// A value piece without its surrounding blanks and the apostrophes at its ends.
QString SinComillas(const QString& t) {
  // Blanks are trimmed only outside the apostrophes: "'   1'" gives "   1", which keeps the
  // padding of fixed-width codes.
  QString r = t.trimmed();
  if (r.startsWith(u'\'')) r.remove(0, 1);
  if (r.endsWith(u'\'')) r.chop(1);
  return r;
}

// The account needs a split when it has split rows of its own or a distribution code (an empty one counts).
bool CuentaConCentros(const QString& Cuenta, bool SinVistas) {
  DB_Dll& db = DBPrincipal();
  const QString condicion = QStringLiteral("CODIGO=") + DB_Dll::SQLValue(Cuenta) +
                            QStringLiteral(" AND (NOT CC_DIST IS NULL OR CC_DIST<>'')");
  bool propia, distribucion;
  if (SinVistas) {
    propia = db.ExisteEnTablaST(QStringLiteral("MA_CUENTASCCOSTO"), Cuenta, QStringLiteral("CODIGO"));
    distribucion = db.ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), QString(), QString(), nullptr, vbString, condicion);
  } else {
    propia = db.ExisteEnTabla(QStringLiteral("MA_CUENTASCCOSTO"), Cuenta, QStringLiteral("CODIGO"));
    distribucion = db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QString(), QString(), nullptr, vbString, condicion);
  }
  return propia || distribucion;
}

// The month of a journal date; error 13 when the text is no date.
QString MesDe(const QString& Fecha) { return QString::number(Month(CDate(Variant(Fecha)))); }

// A number that goes into a query bare; anything else is refused rather than pasted into the text.
QString NumeroDesnudo(const QString& t) {
  const QString v = t.trimmed();
  if (!U::EsNumero(v)) Err::Raise(ErrTiposNoCoinciden, FuentePrograma, QStringLiteral("No es un número: ") + v);
  return v;
}

// Takes the text before the first "|" out of the line; error 5 when there is none.
QString SacaCampo(QString& Linea) {
  // The line is shortened in place, so successive calls read successive fields: "A|B|" gives "A"
  // and leaves "B|". The last field needs its closing bar too.
  const int p = Linea.indexOf(u'|');
  if (p < 0) Err::Raise(ErrLlamadaNoValida);
  const QString campo = Linea.left(p);
  Linea.remove(0, p + 1);
  return campo;
}

// The entry number and Secuencia go in without quotes, so callers must pass numbers or the
// placeholders. The month is worked out from l.Fecha and not stored separately, so a text that is
// no date raises an error here.
QString SentenciaCopia(const LineaAsientoCC& l, const QString& Cuenta, const QString& Secuencia) {
  return kCabeceraCC + QStringLiteral(" VALUES (") + DB_Dll::SQLValue(l.Periodo) + u',' + l.NumeroAsiento + u',' +
         DB_Dll::SQLValue(l.DebeHaber) + u',' + DB_Dll::SQLValue(l.TipoReg) + u',' + DB_Dll::SQLValue(l.Moneda) + u',' +
         DB_Dll::SQLValue(l.Fecha) + u',' + MesDe(l.Fecha) + u',' + DB_Dll::SQLValue(Cuenta) + u',' + Secuencia + u',' +
         DB_Dll::SQLValue(l.CCosto.trimmed()) + u',' +
         DB_Dll::SQLValue(Variant(double(l.Porcentaje)), QStringLiteral("@")) + u',' +
         DB_Dll::SQLValue(Variant(l.Importe), QStringLiteral("@")) + u')';
}

}  // namespace

// One counter for the whole program, not one per object. SCriptCCosto sets it before its dialogs
// run and puts it back to 0 at the end; ActualizaHayCuentasCC2 writes whatever value it holds at
// that moment.
int16_t& ContadorSecuenciaCC() {
  static int16_t contador = 0;
  return contador;
}

ClsCCosto::ClsCCosto() { Reinicia(); }

// Entry 0 is a blank filler, so real lines start at 1 and a list of size 1 means nothing was
// captured.
void ClsCCosto::Reinicia() {
  lineas_.clear();
  lineas_.append(LineaAsientoCC());
}

int ClsCCosto::PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador) {
  return PosicionEnLista(Lista, Nombre, Separador);
}

// Reads each statement as text: it locates the wanted names in the column list and takes the
// values at the same places. Statements without the table, a CUENTA column or a VALUES part are
// passed over, as are accounts that need no split.
bool ClsCCosto::HayCuentasCC(const ListaDeSentencias& Lista) {
  Reinicia();
  // The calls to valor below use indexes into this list, so its order must not change without
  // them.
  static const QList<QString> kColumnas{
      "CUENTA", "IMPORTE", "Periodo",  "[NUMERO ASIENTO]", "[Debe-Haber]", "Tipo_Reg", "Moneda",
      "Fecha",  "TC",      "Sucursal", "Numero",           "Letra",        "Secuencia"};
  // An account that comes back on several lines is looked up once.
  QHash<QString, bool> conCentros;
  for (const QString& sentencia : Lista) {
    const int t = int(IndiceSinCaso(sentencia, u"MV_ASIENTOS"));
    if (t < 0) continue;
    // 11 is the length of "MV_ASIENTOS". Cutting on past the opening bracket makes the first piece
    // a column name, which keeps names and values in step.
    QString resto = sentencia.mid(t + 11);
    const int par = resto.indexOf(u'(');
    if (par >= 0) resto = resto.mid(par + 1);
    if (!ContieneSinCaso(resto, u"CUENTA")) continue;
    const QList<int> pos = PosicionesEnLista(resto, kColumnas, QStringLiteral(","));
    const int v = int(IndiceSinCaso(sentencia, u"VALUES"));
    if (v < 0) continue;
    QString valores = sentencia.mid(v + 6);
    // The first value must be a quoted text, or the statement is skipped. Moving one character on
    // drops the bracket but keeps the apostrophe for SinComillas to remove.
    const int q = valores.indexOf(QLatin1String("('"));
    if (q < 0) continue;
    valores = valores.mid(q + 1);
    // A column the statement does not name gets the place of the last piece of names and values together,
    // beyond the values, and reads empty.
    const auto valor = [&](int i) { return SinComillas(ObtieneToken(valores, pos[i], QStringLiteral(","))); };
    const QString cuenta = valor(0);
    auto visto = conCentros.constFind(cuenta);
    if (visto == conCentros.cend()) visto = conCentros.insert(cuenta, CuentaConCentros(cuenta, false));
    if (!*visto) continue;
    LineaAsientoCC l;
    l.Cuenta = cuenta;
    // The statement was written for SQL: its number has a point whatever the desktop's decimal mark.
    l.Importe = Currency::DesdeTextoConPunto(valor(1)).value_or(Currency());
    l.Periodo = valor(2);
    l.NumeroAsiento = valor(3);
    l.DebeHaber = valor(4);
    l.TipoReg = valor(5);
    l.Moneda = valor(6);
    l.Fecha = valor(7);
    l.TC = valor(8);
    l.Sucursal = valor(9);
    l.Numero = valor(10);
    l.Letra = valor(11);
    l.Secuencia = valor(12);
    lineas_.append(l);
  }
  return lineas_.size() > 1;
}

// Joins the statements of all captured lines, each preceded by a line break. If one dialog is
// cancelled, the statements already gathered are dropped and the result is just "CANCELADO", so
// the caller must test for that word before running the text.
QString ClsCCosto::SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual) {
  // Set before the first dialog builds its statements: 0 when sequences are to be numbered, -1
  // when not.
  ContadorSecuenciaCC() = NumerarSecuencia ? 0 : -1;
  QString resultado;
  for (int i = 1; i < lineas_.size(); ++i) {
    LineaAsientoCC l = lineas_[i];
    auto d = std::make_unique<FrmConfirmaCCosto>();
    QString dist;
    d->CargarCcostos(l.Cuenta, l.Importe, dist, CCostoActual);
    if (!d->gHayCCostos) {
      d->Destruye();
      continue;
    }
    d->LblTitulo->SetCaption(l.TC + u' ' + l.Sucursal + u'-' + l.Numero + u' ' + l.Letra);
    // The cancel flag is read below in both cases, so it is cleared by hand when the dialog is not
    // shown.
    if (d->Pideconfirmacion())
      d->Show(vbModal);
    else
      d->gCancelar = false;
    if (d->gCancelar) {
      d->Destruye();
      resultado = QStringLiteral("CANCELADO");
      break;
    }
    const QString asiento = l.NumeroAsiento;
    resultado += kCrLf + d->SCriptCCosto(l.Periodo, asiento, l.DebeHaber, l.TipoReg, l.Moneda, l.Fecha, l.Secuencia);
    d->Destruye();
  }
  ContadorSecuenciaCC() = 0;
  return resultado;
}

// ---- line-by-line capture and copies of stored splits ---------------------------------------------------

bool ClsCCosto::HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual) {
  // LineaVariables is used up as it is read, and the order of the SacaCampo calls is its format.
  // When the account needs no split, only the account field has been removed on return.
  Reinicia();
  if (LineaVariables.trimmed().isEmpty()) return false;
  const QString cuenta = SacaCampo(LineaVariables);
  if (!CuentaConCentros(cuenta, true)) return false;
  LineaAsientoCC l;
  l.Importe = U::ValorMoneda(Variant(SacaCampo(LineaVariables)));
  l.DebeHaber = SacaCampo(LineaVariables);
  const QString moneda = SacaCampo(LineaVariables);
  l.Fecha = SacaCampo(LineaVariables);
  l.TC = SacaCampo(LineaVariables);
  l.Sucursal = SacaCampo(LineaVariables);
  l.Numero = SacaCampo(LineaVariables);
  l.Letra = SacaCampo(LineaVariables);
  QString tipoReg = DBPrincipal()
                        .DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), l.TC, QStringLiteral("SUBDIARIO"),
                                    QStringLiteral("TC"))
                        .ToString()
                        .trimmed();
  // Four blanks is the form for a voucher type without a register type, the same one
  // ObtieneTipoRegCont gives.
  if (tipoReg.isEmpty()) tipoReg = QStringLiteral("    ");
  l.Cuenta = cuenta.trimmed();
  l.Moneda = moneda.isEmpty() ? QStringLiteral("   1") : U::AjustaLargo(moneda, 4);
  l.Periodo = QString::number(PeriodoSesion());
  l.TipoReg = tipoReg;
  l.Secuencia = kSecuencia;
  l.NumeroAsiento = kAsiento;
  if (!CCostoActual.isEmpty()) {
    // The entry number of the given split's first statement.
    const int cr = CCostoActual.indexOf(u'\r', 1);
    // The search began at 1 to step over the break that opens the text from LeeCCosto or
    // SCriptCCosto, so cr is the break after the first statement.
    const QString primera = cr < 0 ? QString() : CCostoActual.left(cr + 1);
    const int t = primera.indexOf(QLatin1String("MV_ASIENTOSCCOSTO"), 0, Qt::CaseInsensitive);
    // 17 and 6 are the lengths of "MV_ASIENTOSCCOSTO" and "VALUES", and mid(1) drops each opening
    // bracket. With the columns of kCabeceraCC the entry number is second, so values starting
    // '7',15,'D' give 15.
    QString columnas = t < 0 ? QString() : primera.mid(t + 17).trimmed().mid(1);
    const int v = columnas.indexOf(QLatin1String("VALUES"), 0, Qt::CaseInsensitive);
    const QString valores = v < 0 ? QString() : columnas.mid(v + 6).trimmed().mid(1);
    l.NumeroAsiento = SinComillas(
        ObtieneToken(valores, PosicionCampo(columnas, QStringLiteral("[numero asiento]"), QStringLiteral(",")),
                     QStringLiteral(",")));
  }
  lineas_.append(l);
  return true;
}

// Changes sTmp itself as well as returning it. A counter that is not negative gets a blank where
// the sign would be: 3 is written " 3" and -1 is written "-1".
QString ClsCCosto::ActualizaHayCuentasCC2(QString& sTmp, const QString& Asiento) const {
  const int16_t c = ContadorSecuenciaCC();
  const QString secuencia = c < 0 ? QString::number(c) : QStringLiteral(" ") + QString::number(c);
  sTmp = U::Reemplaza(U::Reemplaza(sTmp, kAsiento, Asiento), kSecuencia, secuencia);
  return sTmp;
}

// Looks for the split under its exact sequence first; with BuscaSinSecuencia it then accepts rows
// of any sequence for that account in the entry. NewNroAsiento and NewPeriodo replace the stored
// values only when not empty. No rows gives an empty text.
QString ClsCCosto::LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento, const QString& Cuenta,
                             const QString& Secuencia, const QString& TipoReg, const QString& pTC, const QString& Suc,
                             const QString& Nro, const QString& Letra, const QString& NewNroAsiento,
                             const QString& NewPeriodo, bool BuscaSinSecuencia) {
  Reinicia();
  DB_Dll& db = DBPrincipal();
  const QString base = QStringLiteral("SELECT * FROM MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE PERIODO = ") +
                       DB_Dll::SQLValue(Periodo) + QStringLiteral(" AND MES_OPERATIVO = ") + NumeroDesnudo(Mes) +
                       QStringLiteral(" AND [NUMERO ASIENTO] = ") + NumeroDesnudo(Asiento) +
                       QStringLiteral(" AND CUENTA = ") + DB_Dll::SQLValue(Cuenta) +
                       QStringLiteral(" AND TIPO_REG = ") + DB_Dll::SQLValue(TipoReg);
  Recordset rs;
  db.AbrirRecordset(base + QStringLiteral(" AND Secuencia = ") + NumeroDesnudo(Secuencia), rs);
  if (rs.EOF_()) {
    db.CierraRecordset(rs);
    if (!BuscaSinSecuencia) return QString();
    db.AbrirRecordset(base, rs);
    if (rs.EOF_()) {
      db.CierraRecordset(rs);
      return QString();
    }
  }
  const auto texto = [&](const char* campo) { return U::ValorCampo(rs.Fields(QString::fromLatin1(campo))).ToString(); };
  QString resultado;
  while (!rs.EOF_()) {
    LineaAsientoCC l;
    l.Cuenta = Cuenta.trimmed();
    l.Importe = rs.Fields(QStringLiteral("Importe")).Value().ToCurrency();
    l.DebeHaber = texto("Debe-Haber");
    l.Fecha = FechaATexto(CDate(rs.Fields(QStringLiteral("fecha")).Value()).ToDateTime(), QStringLiteral("dd/mm/yyyy"));
    l.Moneda = U::AjustaLargo(texto("Moneda"), 4);
    l.NumeroAsiento =
        NewNroAsiento.isEmpty() ? rs.Fields(QStringLiteral("numero asiento")).Value().ToString() : NewNroAsiento;
    l.Periodo = NewPeriodo.isEmpty() ? texto("Periodo") : NewPeriodo;
    l.TipoReg = texto("Tipo_Reg");
    l.TC = pTC;
    l.Sucursal = Suc;
    l.Numero = Nro;
    l.Letra = Letra;
    l.CCosto = U::AjustaAncho(texto("CCosto"), 4);
    l.Porcentaje = float(U::ValorDoble(rs.Fields(QStringLiteral("Porcentaje")).Value()));
    lineas_.append(l);
    // The break after each statement matters: HayCuentasCC2 uses it to find where the first one
    // ends.
    resultado += u'\r' + SentenciaCopia(l, l.Cuenta, kSecuencia) + u'\r';
    rs.MoveNext();
  }
  db.CierraRecordset(rs);
  return resultado;
}

QString ClsCCosto::SCriptCCosto2() const {
  QString r;
  for (int i = 1; i < lineas_.size(); ++i) {
    const LineaAsientoCC& l = lineas_[i];
    if (!(l.Porcentaje > 0) || l.CCosto.trimmed().isEmpty()) continue;
    r = SentenciaCopia(l, l.Cuenta, QString::number(i)) + kCrLf + r;
  }
  return r;
}
