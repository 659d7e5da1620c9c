// Journal entries: the register type of a voucher type, the next entry number, and the print job of an
// entry.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/db/conexion.h"

using namespace ast;

// Finds the register type linked to a voucher type, hands out the next entry number, and builds
// the selection formula and print job of an entry. Database reads run inside Paso, and a result of
// Salir ends the function early with an empty text or 0. The register type takes two lookups, the
// link and then the register itself; if either finds nothing the answer is four blanks, which
// callers can tell from the empty text of an abandoned step. Printing gets its formula from
// FormulaSeleccionAsiento, so both select the same rows.
QString ObtieneTipoRegCont(const QString& TC) {
  const QString cuatroBlancos = QStringLiteral("    ");
  QString resultado;
  QString subdiario;
  bool enlazado = false;
  const QString rutina = QStringLiteral("ObtieneTipoRegCont$");
  if (Paso(rutina, [&] {
        const Filas f = Lee(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WITH(NOLOCK) WHERE TC = ?"),
                            {Variant(Ajusta4(TC.trimmed()))});
        // The flag is kept apart from the text because a linked row may hold an empty Subdiario,
        // which still goes on to the second lookup.
        enlazado = !f.isEmpty();
        if (enlazado) subdiario = Texto(f.first()["Subdiario"]);
      }) == Resultado::Salir)
    return resultado;
  if (!enlazado) return cuatroBlancos;
  bool existe = false;
  if (Paso(rutina, [&] {
        // The link alone is not enough: its code must also exist in MA_SUBDIARIOS, or the blanks
        // are returned.
        existe = !Lee(QStringLiteral("SELECT * FROM MA_SUBDIARIOS WITH(NOLOCK) WHERE CODIGO = ?"), {Variant(subdiario)})
                      .isEmpty();
      }) == Resultado::Salir)
    return resultado;
  return existe ? subdiario : cuatroBlancos;
}

// Takes the highest entry number for the month, period and register type, adds one, then checks
// that number against the cost centre entries. Returns 0 when a step is abandoned, so a caller
// must not post with 0. The number is only held for the caller inside a transaction; outside one
// the read takes no lock.
int ValidaTCRegistraciones(const Variant& MesOperativo, const Variant& Periodo, const QString& TipoReg) {
  const QString rutina = QStringLiteral("ValidaTCRegistraciones");
  const qint64 mes = Entero(MesOperativo);
  const qint64 periodo = Entero(Periodo);
  const QString tipo = TipoReg.trimmed();

  QString condicion;
  // The values are bound by position: month, register type, period. Both branches add exactly one
  // type value before the period, so the order matches the question marks in either condition.
  QList<Variant> valores{Variant(mes)};
  if (!tipo.isEmpty()) {
    condicion = QStringLiteral(" AND TIPO_REG = ? AND PERIODO = ?");
    valores << Variant(tipo);
  } else {
    // With no type given, rows whose TIPO_REG is empty are counted together with those of the
    // default type, so both share one numbering.
    condicion = QStringLiteral(" AND (TIPO_REG = ? OR TIPO_REG = '') AND PERIODO = ?");
    valores << Variant(QString(QChar(0xFF)) + QStringLiteral("RS"));
  }
  valores << Variant(periodo);

  Conexion& cn = Principal();
  int n = 0;
  // Inside the posting transaction the maximum is read while that transaction holds the database's
  // write lock: another workstation reads it only after this posting commits (or rolls back), so it
  // cannot be handed the same number. The embedded database takes the lock at BEGIN TRANSACTION; a
  // server takes it with the update-lock hints on the read.
  const QString pista = EnTransaccion(&cn) && !cn.EsSQLite() ? QStringLiteral(" WITH(UPDLOCK, HOLDLOCK)")
                                                             : QStringLiteral(" WITH(NOLOCK)");
  if (Paso(rutina, [&] {
        const Filas f = Lee(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS") +
                                pista + QStringLiteral(" WHERE MES_OPERATIVO = ?") + condicion,
                            valores, &cn);
        // MAX over no rows gives one row holding null, so null is tested as well as an empty
        // result. The first entry gets 1; a highest number of 41 gives 42.
        n = (f.isEmpty() || EsNulo(f.first()["NRO_ASIENTO"])) ? 1 : int(Entero(f.first()["NRO_ASIENTO"]) + 1);
      }) == Resultado::Salir)
    return 0;
  if (Paso(rutina, [&] {
        // The proposed number is looked up with the same filter, its value bound last to match the
        // extra condition.
        const Filas usado = Lee(
            QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO") + pista +
                QStringLiteral(" WHERE MES_OPERATIVO = ?") + condicion + QStringLiteral(" AND [NUMERO ASIENTO] = ?"),
            valores + QList<Variant>{Variant(qint64(n))}, &cn);
        // Number free among the cost centre entries: n stays as proposed.
        if (usado.isEmpty() || EsNulo(usado.first()["NRO_ASIENTO"])) return;
        const Filas f = Lee(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM "
                                           "@ADMIN_MV_ASIENTOSCCOSTO") +
                                pista + QStringLiteral(" WHERE MES_OPERATIVO = ?") + condicion,
                            valores, &cn);
        // If 42 is taken and the highest cost centre number is 57, n becomes 58. That maximum is
        // at least the taken number, so the result is also above every number found in the first
        // table.
        if (!f.isEmpty() && !EsNulo(f.first()["NRO_ASIENTO"])) n = int(Entero(f.first()["NRO_ASIENTO"]) + 1);
      }) == Resultado::Salir)
    return 0;
  return n;
}

// Builds the record selection for the report. The voucher's four fields are always matched,
// trimmed and quoted through Cita.
QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& MesOperativo, const QString& NumeroAsiento, const Variant& Periodo) {
  const QString comprobante = QStringLiteral("{MV_ASIENTOS.TC} = ") + Cita(TC.trimmed()) +
                              QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + Cita(Sucursal.trimmed()) +
                              QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + Cita(Numero.trimmed()) +
                              QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + Cita(Letra.trimmed());
  // A period of zero means the entry is not identified by month and number, so the voucher alone
  // selects it and those arguments are ignored.
  if (Doble(Periodo) == 0) return comprobante;
  // Month and entry number go unquoted into the formula: only whole numbers may stand there.
  return QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + Cita(Texto(Periodo)) + QStringLiteral(" AND ") + comprobante +
         QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + QString::number(Entero(MesOperativo)) +
         QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + QString::number(Entero(NumeroAsiento.trimmed()));
}

// Throws error 91 when the environment has no report engine, before anything is configured.
// Destination and print flag are set before Imprimir, and Finaliza comes after it.
void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& MesOperativo, const QString& NumeroAsiento, const Variant& Periodo,
                    bool ConCentroCosto, bool PorPantalla, bool Es80mm) {
  const QString formula = FormulaSeleccionAsiento(TC, Sucursal, Numero, Letra, MesOperativo, NumeroAsiento, Periodo);
  ReporteAsiento* reporte = entorno().Reporte();
  if (!reporte) throw Err(91, QStringLiteral("No hay motor de reportes disponible para imprimir el asiento."));
  reporte->SetDestino(PorPantalla ? reporte->DestinoPantalla() : reporte->DestinoImpresora());
  reporte->SetBanderaImpresion(true);
  QString nombre = QStringLiteral("Asientos"), sub1;
  // Cost centre wins over the 80 mm layout when both are asked for, and it is the only case that
  // passes a subreport name.
  if (ConCentroCosto) {
    nombre = QStringLiteral("AsientoCCosto");
    sub1 = QStringLiteral("AsientoSueldosCC");
  } else if (Es80mm) {
    nombre = QStringLiteral("Asientos_80mm");
  }
  const QString empresa = entorno().Cfg(QStringLiteral("NOMBRE"));
  QString empresaCitada = empresa;
  // The company name goes inside a quoted formula text, so its apostrophes are doubled: Pan d'Oro
  // becomes 'Pan d''Oro'. Left single, the apostrophe would end the text early.
  empresaCitada.replace(QLatin1Char('\''), QStringLiteral("''"));
  reporte->Imprimir(nombre, QStringList{QString()}, formula, entorno().ConexionDSN(),
                    QStringLiteral("EMPRESA = '") + empresaCitada + QStringLiteral("'"),
                    QStringLiteral("ENQUEMONEDA = '1'"), QString(), QString(), QString(), sub1, QString(), QString());
  reporte->Finaliza(10);
}
