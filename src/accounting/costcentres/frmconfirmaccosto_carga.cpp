// Loading a split into the dialog: where the proposed split of an account comes from (a given split, a named
// distribution, the account's split for the user's business unit, the account's own split), whether the
// operator must confirm it, and the chooser of named distributions above the grid.
#include "frmconfirmaccosto.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <optional>

using U = KolmVek2::Utilidades;

namespace {

const QString kDistribucion = QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO = ");
const QString kCuentaCCosto = QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO  with(nolock)  WHERE CODIGO = ");

bool Logico(const Variant& v) {
  const QString t = v.ToString().trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return U::ValorDoble(v) != 0;
}

// The first row's value of a column, or nothing when the query gives no row.
std::optional<Variant> PrimerValor(const QString& sql, const QString& campo) {
  Recordset rs;
  DBPrincipal().AbrirRecordset(sql, rs);
  if (rs.EOF_()) {
    DBPrincipal().CierraRecordset(rs);
    return std::nullopt;
  }
  const Variant v = rs.Fields(campo).Value();
  DBPrincipal().CierraRecordset(rs);
  return v;
}

// The distribution code of the account as stored, empty when it has none.
QString DistribucionDeCuenta(const QString& Cuenta) {
  const auto v = PrimerValor(QStringLiteral("SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO=") + DB_Dll::SQLValue(Cuenta),
                             QStringLiteral("CC_DIST"));
  if (!v) return QString();
  const QString d = U::ValorCampo(*v).ToString();
  return d.trimmed().isEmpty() ? QString() : d;
}

// The line's amount as the desktop writes money (grouped, the configured decimals); the dialog reads it back, so
// an amount with more decimals than those keeps them all.
QString TextoImporte(Currency c) { return FmtMonedaCur(c, RedondeoDeFmtMoneda(c) == c ? -1 : 4, true); }

}  // namespace

QString FrmConfirmaCCosto::DescripcionCentro(const QString& Codigo) {
  return DBPrincipal()
      .DatosTabla(QStringLiteral("TA_CCOSTO"), Codigo, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))
      .ToString();
}

bool FrmConfirmaCCosto::CargarCcostos(QString& Cuenta, Currency& Importe, QString& Dist, const QString& CCostoActual) {
  bool resultado = false;
  const QString actual = CCostoActual;
  CuentaCC = Cuenta;
  gHayCCostos = false;
  QString fuente;
  bool esDistribucion = false;
  const auto rotulos = [&] {
    const QString descripcion =
        DBPrincipal()
            .DatosTabla(QStringLiteral("MA_CUENTAS"), CuentaCC, QStringLiteral("Descripcion"), QStringLiteral("Codigo"))
            .ToString()
            .trimmed();
    lblCuenta->SetCaption(CuentaCC + u' ' + descripcion);
    lblImporte->SetCaption(TextoImporte(Importe));
  };
  Pasos p([](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("CargarCcostos")); });
  p << [&] {
    if (U::EsTextoVacio(Cuenta.trimmed())) Pasos::Sale();
  } << [&] {
    if (actual.isEmpty()) return;
    // A split given as statements, one a line: its centres and percentages, amounts of this line.
    rotulos();
    resultado = true;
    MSFLEX_InicializaCC();
    const QStringList elementos = actual.split(u'\r');
    for (int i = 0; i < elementos.size(); ++i) {
      const QString e = QString(elementos[i]).remove(u'\n');
      if (e.trimmed().isEmpty()) continue;
      const int t = e.indexOf(QLatin1String("MV_ASIENTOS"), 0, Qt::CaseInsensitive);
      const QString columnas = e.mid(t + 17).trimmed().mid(1);
      const int v = columnas.indexOf(QLatin1String("VALUES"), 0, Qt::CaseInsensitive);
      const QString valores = columnas.mid(v + 6).trimmed().mid(1);
      const auto valor = [&](const char* nombre) {
        return U::QuitaCaracteres(
            ObtieneToken(valores, BuscaEnLista(columnas, QString::fromLatin1(nombre), QStringLiteral(",")),
                         QStringLiteral(","))
                .trimmed(),
            QStringLiteral("'"));
      };
      const QString centro = valor("CCosto");
      // The statement writes its numbers with a point, whatever the desktop's decimal mark.
      const Currency porc = Currency::DesdeTextoConPunto(valor("Porcentaje")).value_or(Currency());
      AgregaLinea(QString::number(i), centro, FmtMonedaCur(porc, -1), FmtMonedaCur(porc * Importe / 100LL, -1));
      gHayCCostos = true;
    }
    CierraRedondeo();
    Pasos::Sale();
  } << [&] {
    if (!Dist.isEmpty()) {
      fuente = kDistribucion + DB_Dll::SQLValue(U::AjustaLargo(Dist, 4));
      esDistribucion = true;
      return;
    }
    const QString propia = DistribucionDeCuenta(CuentaCC);
    if (!propia.isEmpty()) {
      fuente = kDistribucion + DB_Dll::SQLValue(propia);
      esDistribucion = true;
    }
  } << [&] {
    if (esDistribucion) return;
    const QString cuenta = CuentaCC.trimmed();
    fuente = kCuentaCCosto + DB_Dll::SQLValue(cuenta);
    const auto porUnidad = PrimerValor(fuente, QStringLiteral("VARIABLEPORUD"));
    if (!porUnidad || porUnidad->IsNull() || !Logico(*porUnidad)) return;
    const QString unidad = QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO_UNEG  with(nolock)  WHERE CODIGO = ") +
                           DB_Dll::SQLValue(cuenta) + QStringLiteral(" AND UNEGOCIO = ") +
                           DB_Dll::SQLValue(U::AjustaLargo(UnidadNegocioSesion(), 4));
    if (PrimerValor(unidad, QStringLiteral("CCOSTO"))) fuente = unidad;
  } << [&] {
    Recordset rs;
    DBPrincipal().AbrirRecordset(fuente, rs);
    if (rs.EOF_()) {
      DBPrincipal().CierraRecordset(rs);
      const QString condicion =
          QStringLiteral("CODIGO=") + DB_Dll::SQLValue(CuentaCC) + QStringLiteral(" AND USACCOSTOS=1");
      if (DBPrincipal().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QString(), QStringLiteral("CODIGO"), nullptr,
                                      vbString, condicion)) {
        rotulos();
        resultado = true;
      }
      return;
    }
    rotulos();
    resultado = true;
    if (esDistribucion) {
      const auto texto = [&](const char* c) { return U::ValorCampo(rs.Fields(QString::fromLatin1(c))).ToString(); };
      cboTablasDist->SetText(texto("codigo") + QStringLiteral("    - ") + texto("Nombre") + QStringLiteral(" - ") +
                             texto("concepto"));
    }
    MSFLEX_InicializaCC();
    int linea = 1;
    while (!rs.EOF_()) {
      const Variant porc = rs.Fields(QStringLiteral("PORCENTAJE")).Value();
      AgregaLinea(QString::number(linea), U::ValorCampo(rs.Fields(QStringLiteral("CCOSTO"))).ToString().trimmed(),
                  FmtMoneda(porc, -1), FmtMonedaCur(U::ValorMoneda(porc) * Importe / 100LL, -1));
      ++linea;
      gHayCCostos = true;
      rs.MoveNext();
    }
    DBPrincipal().CierraRecordset(rs);
    CierraRedondeo();
  };
  p.Run();
  return resultado;
}

bool FrmConfirmaCCosto::Pideconfirmacion() {
  bool respuesta = true;
  const QString distribucion = DistribucionDeCuenta(CuentaCC);
  if (!distribucion.isEmpty()) {
    const auto v = PrimerValor(
        QStringLiteral("SELECT PIDECONFIRMACION FROM MA_CUENTAS_CCDIST WHERE CODIGO=") + DB_Dll::SQLValue(distribucion),
        QStringLiteral("PIDECONFIRMACION"));
    if (v && !U::ValorCampo(*v).ToString().isEmpty()) respuesta = !Logico(*v);
    return respuesta;
  }
  const auto v = PrimerValor(kCuentaCCosto + DB_Dll::SQLValue(CuentaCC.trimmed()), QStringLiteral("Pideconfirmacion"));
  if (v && !v->IsNull()) respuesta = !Logico(*v);
  if (respuesta) return true;
  // Taken without asking only when the split is complete: percentages making exactly 100, every centre valid.
  MSFlexGrid& g = *FgCCosto;
  Currency total;
  for (int i = 1; i < g.Rows(); ++i) {
    Currency porc = U::ValorMoneda(Variant(g.TextMatrix(i, 3).trimmed()));
    if (!(porc > Currency()) || g.TextMatrix(i, 1).trimmed().isEmpty()) continue;
    if (porc > Currency(100)) {
      g.SetTextMatrix(i, 3, QStringLiteral("100"));
      porc = Currency(100);
    }
    total += porc;
  }
  if (total != Currency(100)) return true;
  if (!RevalidaGrilla()) return true;
  Currency sumaPorc, sumaImporte;
  return !Validato(sumaPorc, sumaImporte);
}

void FrmConfirmaCCosto::CargaTablasDistribucion() {
  ComboBox& c = *cboTablasDist;
  c.Clear();
  c.AddItem(QString());
  Recordset rs;
  DBPrincipal().AbrirRecordset(
      QStringLiteral(
          "SELECT CODIGO,NOMBRE,CONCEPTO FROM MA_CUENTAS_CCDIST GROUP BY CODIGO,NOMBRE,CONCEPTO ORDER BY CODIGO"),
      rs);
  while (!rs.EOF_()) {
    const auto texto = [&](const char* n) { return U::ValorCampo(rs.Fields(QString::fromLatin1(n))).ToString(); };
    c.AddItem(texto("codigo") + QStringLiteral("    - ") + texto("Nombre") + QStringLiteral(" - ") + texto("concepto"));
    rs.MoveNext();
  }
  DBPrincipal().CierraRecordset(rs);
}

void FrmConfirmaCCosto::cboTablasDist_Click() {
  const QString codigo = cboTablasDist->Text().left(4);
  MSFLEX_InicializaCC();
  Recordset rs;
  DBPrincipal().AbrirRecordset(
      QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO=") + DB_Dll::SQLValue(codigo), rs);
  while (!rs.EOF_()) {
    const Variant porc = rs.Fields(QStringLiteral("Porcentaje")).Value();
    AgregaLinea(QString::number(FgCCosto->Rows()),
                U::ValorCampo(rs.Fields(QStringLiteral("CCosto"))).ToString().trimmed(),
                TextoPlano(U::ValorMoneda(porc)), FmtMonedaCur(Total() * U::ValorMoneda(porc) / 100LL, -1));
    rs.MoveNext();
  }
  DBPrincipal().CierraRecordset(rs);
  CierraRedondeo();
}

void FrmConfirmaCCosto::CargarCcostosEdit(Recordset& rs) {
  if (rs.EOF_() && rs.BOF()) return;
  MSFLEX_InicializaCC();
  rs.MoveFirst();
  while (!rs.EOF_()) {
    const Variant porc = rs.Fields(QStringLiteral("PORCENTAJE")).Value();
    AgregaLinea(QString::number(FgCCosto->Rows()),
                U::ValorCampo(rs.Fields(QStringLiteral("CCOSTO"))).ToString().trimmed(), FmtMoneda(porc, -1),
                FmtMonedaCur(Total() * U::ValorMoneda(porc) / 100LL, -1));
    rs.MoveNext();
  }
  CierraRedondeo();
}
