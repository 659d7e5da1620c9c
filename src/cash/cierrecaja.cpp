/*
 * Keeps the cash counts of a register's daily closing in the database and tells whether a
 * register's day is open. The three Graba methods hand their statements as a body to
 * EnTransaccion, which commits when the body returns true and otherwise rolls back. GrabaConteo
 * and GrabaCambio first call BuscaOCrea to get a closing number, while GrabaGuia works with the
 * number it is given. Ejecuta leaves the native error of a failed statement in ultimoNativo_, and
 * EnTransaccion reads it to decide whether to run the body again. The lookups answer 0 or an empty
 * list when a read fails, so a caller cannot tell that from missing data.
 */
#include "cash/cierrecaja.h"

#include "cash/fechaoperativa.h"
#include "platform/db/errordb.h"
#include "platform/db/transacciondb.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <algorithm>

namespace {

using U = KolmVek2::Utilidades;

// SQLValue writes the whole literal, so the statements below put no quotes of their own around
// these values.
QString Texto(const QString& s) { return DB_Dll::SQLValue(Variant(s)); }
QString Numero(Currency c) { return c.ToString(); }

// A Null or Empty column counts as zero and never reaches the conversion, so rows without a
// quantity or change can be read like the others.
Currency Moneda(const Variant& v) { return (v.IsNull() || v.IsEmpty()) ? Currency() : U::ValorMoneda(v); }

// Whole-number division of the scaled raw value cuts the fraction and does not round: 12.75 gives
// 12.
int64_t Entero(Currency c) { return c.Crudo() / Currency::Escala; }

// SQL Server reports 2627 for a broken primary key or unique constraint and 2601 for a duplicate
// in a unique index. Both have to be known here, because the kind of key decides which one
// arrives.
bool EsDuplicado(long nativo) { return nativo == 2627 || nativo == 2601; }

// Where a lookup goes: the closing's own rows (a load guide kept under the closing is not its count), or the
// load guide when one is named.
QString Donde(int32_t idCierre, const QString& nroGuia) {
  // A guide number made of blanks counts as none. Columnas joins the returned condition to others
  // with "and", so a top-level "or" added here would need parentheses.
  if (nroGuia.trimmed().isEmpty())
    return QStringLiteral("idcierre = %1 and isnull(nroguiacarga,'') = ''").arg(idCierre);
  // With a guide named, idCierre plays no part: the guide's rows are found under whatever closing
  // they were stored.
  return QStringLiteral("NroGuiaCarga = %1").arg(Texto(nroGuia.trimmed()));
}

}  // namespace

CierreCaja::CierreCaja(DB_Dll& db) : db_(db) {}

// Busca and BuscaOCrea both take the register from here. The search and the insert must use the
// same fitted form, or a header just written would not be found again.
QString CierreCaja::IdCaja() { return U::LargoFijo(CajaSesion(), 4); }

// DatosObligatorios takes an empty result to mean that no cash account is configured.
QString CierreCaja::CuentaEfectivo() {
  return db_
      .DatosTabla(QStringLiteral("ma_cuentas"), Variant(Cfg(QStringLiteral("MedioDePagoContado")).trimmed()),
                  QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"))
      .ToString()
      .trimmed();
}

// A failed read gives 0 just as a missing closing does. An invalid day is answered before the
// query, since Literal would turn it into an empty date literal.
int32_t CierreCaja::Busca(const QDate& dia) {
  if (!dia.isValid()) return 0;
  Recordset rs;
  int32_t id = 0;
  if (db_.AbrirRecordset(
          QStringLiteral("Select idCierre from V_Mv_CierreCaja where idCaja = %1 and FechaOperativa = %2")
              .arg(Texto(IdCaja()), FechaOperativaCaja::Literal(dia)),
          rs) &&
      !rs.EOF_())
    id = rs.Fields(0).Value().ToLong();
  db_.CierraRecordset(rs);
  return id;
}

// Reads one row and returns its columns in the order they were asked for. The list is either empty
// or as long as the column list, so callers test isEmpty before they index it.
QList<Currency> CierreCaja::Columnas(const QString& columnas, int32_t idCierre, const QString& nroGuia,
                                     Currency denominacion, const QString& cuenta) {
  Recordset rs;
  QList<Currency> v;
  if (db_.AbrirRecordset(QStringLiteral("select %1 from v_mv_cierrecaja00 where %2 and cuentamoneda = %3 and "
                                        "denominacion = %4")
                             .arg(columnas, Donde(idCierre, nroGuia), Texto(cuenta), Numero(denominacion)),
                         rs) &&
      !rs.EOF_())
    for (int i = 0; i < rs.FieldCount(); ++i) v.append(Moneda(rs.Fields(i).Value()));
  db_.CierraRecordset(rs);
  return v;
}

Currency CierreCaja::ObtieneCantidad(int32_t idCierre, const QString& nroGuia, Currency denominacion,
                                     const QString& cuenta) {
  // Positions follow the select: v[0] is cantidad and v[1] is valor. A row with cantidad 0 and
  // valor 350 therefore answers 350, and one with cantidad 7 answers 7.
  const QList<Currency> v = Columnas(QStringLiteral("cantidad, valor"), idCierre, nroGuia, denominacion, cuenta);
  if (v.isEmpty()) return Currency();
  return v[0] == Currency() ? v[1] : v[0];
}

Currency CierreCaja::ObtieneInicial(int32_t idCierre, const QString& nroGuia, Currency denominacion,
                                    const QString& cuenta) {
  const QList<Currency> v = Columnas(QStringLiteral("cambioinicial"), idCierre, nroGuia, denominacion, cuenta);
  return v.isEmpty() ? Currency() : v[0];
}

QList<CierreCaja::Fila> CierreCaja::Filas(int32_t idCierre, const QString& nroGuia, const QString& cuenta) {
  // The guide query needs no closing number, so a guide's rows can be read with idCierre 0 while
  // the day has no closing yet.
  QString sql = nroGuia.trimmed().isEmpty()
                    ? QStringLiteral(
                          "select denominacion, cantidad from v_mv_cierrecaja00 where idcierre = %1 and "
                          "cuentamoneda = %2 and isnull(nroguiacarga,'') = ''")
                          .arg(idCierre)
                          .arg(Texto(cuenta))
                    : QStringLiteral("select denominacion, cantidad from v_mv_cierrecaja00 where nroguiacarga = %1")
                          .arg(Texto(nroGuia.trimmed()));
  QList<Fila> filas;
  Recordset rs;
  if (db_.AbrirRecordset(sql, rs))
    for (; !rs.EOF_(); rs.MoveNext())
      filas.append({Moneda(rs.Fields(0).Value()), Entero(Moneda(rs.Fields(1).Value()))});
  db_.CierraRecordset(rs);
  return filas;
}

// The column name goes into the statement unquoted, so pass a fixed name and never typed text.
// There is no filter by account or guide: all detail rows of the closing come back.
QList<CierreCaja::Fila> CierreCaja::FilasCambio(int32_t idCierre, const QString& columna) {
  QList<Fila> filas;
  Recordset rs;
  if (db_.AbrirRecordset(QStringLiteral("Select denominacion, %1 from V_Mv_CierreCaja00 where idcierre = %2 order by "
                                        "denominacion desc")
                             .arg(columna)
                             .arg(idCierre),
                         rs))
    for (; !rs.EOF_(); rs.MoveNext())
      filas.append({Moneda(rs.Fields(0).Value()), Entero(Moneda(rs.Fields(1).Value()))});
  db_.CierraRecordset(rs);
  return filas;
}

// Runs one statement and, on failure, copies the connection's first error into r and
// ultimoNativo_. With an empty error list the native number is 0, which EnTransaccion does not
// repeat.
bool CierreCaja::Ejecuta(const QString& sql, Resultado& r) {
  if (db_.EjecutaConsultaSQL(sql)) return true;
  const auto& e = db_.gCnn.Errors();
  r.Error = e.isEmpty() ? QStringLiteral("No se pudo grabar en la base de datos.") : e.first().Description;
  ultimoNativo_ = e.isEmpty() ? 0 : e.first().NativeError;
  return false;
}

// The body can run up to five times (Intentos), so it must rebuild what it needs on each run and
// keep lasting effects inside the transaction. A false return or an ExcepcionDB ends the attempt
// without a commit. Only a duplicate key starts another one; other errors go back to the caller at
// once.
CierreCaja::Resultado CierreCaja::EnTransaccion(const std::function<bool(Resultado&)>& cuerpo) {
  Resultado r;
  for (int intento = 0; intento < Intentos; ++intento) {
    // Each attempt starts clean. Without the reset of ultimoNativo_, a body that stops for a
    // reason of its own, such as an invalid date, could be repeated because of an older duplicate.
    r = Resultado();
    ultimoNativo_ = 0;
    try {
      // BEGIN takes the embedded database's write lock at once, so a second workstation waits here and then
      // finds the closing the first one made; leaving the scope uncommitted rolls everything back.
      TransaccionDB t(db_.gCnn);
      if (cuerpo(r)) {
        // Ok is set only after the commit. If Commit throws an ExcepcionDB, the result keeps Ok
        // false and carries that error.
        t.Commit();
        r.Ok = true;
        return r;
      }
    } catch (const ExcepcionDB& e) {
      r.Error = e.error.Description;
      ultimoNativo_ = e.error.NativeError;
    }
    // Another workstation took the number or the day in the meantime: its closing is found on the next run.
    if (!EsDuplicado(ultimoNativo_)) return r;
  }
  // Reached when the last attempt also met a duplicate: the result has Ok false and the error of
  // that attempt.
  return r;
}

// On success r.IdCierre holds a usable closing number, which the callers' row statements rely on.
// On failure r.Error is filled, so a caller only has to return false.
bool CierreCaja::BuscaOCrea(const QDate& dia, Resultado& r, bool* nuevo) {
  // Cleared on every call because the flag outlives an attempt. A first run may insert the header
  // and be rolled back; the repeat then finds the other workstation's closing and must not report
  // it as new.
  if (nuevo) *nuevo = false;
  if (!dia.isValid()) {
    r.Error = QStringLiteral("La fecha operativa no es válida.");
    return false;
  }
  r.IdCierre = Busca(dia);
  if (r.IdCierre != 0) return true;
  Recordset rs;
  int32_t maximo = 0;
  if (!db_.AbrirRecordset(QStringLiteral("Select max(idcierre) as idcierre from V_Mv_CierreCaja"), rs)) {
    r.Error = QStringLiteral("No se pudo leer el número del cierre de caja.");
    return false;
  }
  // max() over an empty table still returns one row, holding Null, so maximo stays 0 and the first
  // closing gets number 1. With 41 as the highest number the next is 42. The numbering runs across
  // all registers and days.
  if (!rs.EOF_() && !rs.Fields(0).Value().IsNull()) maximo = rs.Fields(0).Value().ToLong();
  db_.CierraRecordset(rs);
  r.IdCierre = maximo + 1;
  // The closing number fills %1 on its own; the texts then go in with a single arg call. That call
  // replaces all its places in one pass, so a user name containing "%3" is not taken for a
  // placeholder.
  if (!Ejecuta(
          QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre,FechaOperativa,Usuario,Unegocio,IdCaja,FechaApertura) "
                         "values(%1,%2,%3,%4,%5,%6) ")
              .arg(r.IdCierre)
              .arg(FechaOperativaCaja::Literal(dia), Texto(UsuarioSesion()), Texto(UnidadNegocioSesion()),
                   Texto(IdCaja()), FechaOperativaCaja::LiteralFechaHora(FechaServidor())),
          r))
    return false;
  if (nuevo) *nuevo = true;
  return true;
}

// Example: the stored change is 4 of 50 and 5 of 20, and the count is 1 of 100 and 10 of 50. The
// new rows are 100 with quantity 1, value 100, change 0, and 50 with quantity 10, value 500,
// change 4. The last loop adds 20 with quantity 0 and change 5.
CierreCaja::Resultado CierreCaja::GrabaConteo(const QDate& dia, const QString& cuenta, const QList<Fila>& filas) {
  const QString c = cuenta.trimmed();
  return EnTransaccion([&](Resultado& r) {
    // Must come first: the condition that selects the rows to replace is built from r.IdCierre.
    if (!BuscaOCrea(dia, r)) return false;
    // The count's own rows (not a load guide's) are replaced; the opening change they hold is read first and
    // stays with its face value, counted or not. Another account's change is not this account's.
    const QString propias =
        QStringLiteral("CUENTAMONEDA=%1 AND IDCIERRE=%2 AND ISNULL(NROGUIACARGA,'')=''").arg(Texto(c)).arg(r.IdCierre);
    QList<Fila> cambio;
    Recordset rs;
    if (!db_.AbrirRecordset(QStringLiteral("SELECT DENOMINACION, CAMBIOINICIAL FROM V_MV_CIERRECAJA00 WHERE %1 AND "
                                           "ISNULL(CAMBIOINICIAL,0)<>0 ORDER BY DENOMINACION DESC")
                                .arg(propias),
                            rs)) {
      r.Error = QStringLiteral("No se pudo leer el cambio inicial de la caja.");
      return false;
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
      const Currency den = Moneda(rs.Fields(0).Value());
      // When a face value has several rows with change, the first one read is kept. This leaves
      // one entry per face value for the lookup below and for the last loop.
      if (std::none_of(cambio.begin(), cambio.end(), [&](const Fila& g) { return g.Denominacion == den; }))
        cambio.append({den, Entero(Moneda(rs.Fields(1).Value()))});
    }
    db_.CierraRecordset(rs);
    const auto inicial = [&](Currency den) {
      for (const Fila& g : cambio)
        if (g.Denominacion == den) return g.Cantidad;
      return int64_t{0};
    };
    if (!Ejecuta(QStringLiteral("DELETE FROM V_MV_CIERRECAJA00 where %1").arg(propias), r)) return false;
    for (const Fila& f : filas) {
      // The change counted at the close is the quantity of the first box that shows the same face value.
      int64_t cambioFinal = f.Cantidad;
      // With two boxes of 10 holding 3 and 5, both rows store CambioFinal 3, while each keeps its
      // own quantity and value.
      for (const Fila& g : filas)
        if (g.Denominacion == f.Denominacion) {
          cambioFinal = g.Cantidad;
          break;
        }
      if (!Ejecuta(QStringLiteral("INSERT INTO v_mv_cierrecaja00 (IdCierre,cuentamoneda,Denominacion,cantidad,Valor,"
                                  "CambioFinal,CambioInicial) VALUES (%1,%2,%3,%4,%5,%6,%7)")
                       .arg(r.IdCierre)
                       .arg(Texto(c), Numero(f.Denominacion), QString::number(f.Cantidad),
                            Numero(f.Denominacion * static_cast<long long>(f.Cantidad)), QString::number(cambioFinal),
                            QString::number(inicial(f.Denominacion))),
                   r))
        return false;
    }
    // A face value of the opening change that this count leaves out keeps its change, counted as none.
    for (const Fila& g : cambio) {
      // Counted face values already took their change with them in the loop above; inserting them
      // here again would store that change twice.
      if (std::any_of(filas.begin(), filas.end(), [&](const Fila& f) { return f.Denominacion == g.Denominacion; }))
        continue;
      if (!Ejecuta(QStringLiteral("INSERT INTO v_mv_cierrecaja00 (IdCierre,cuentamoneda,Denominacion,cantidad,Valor,"
                                  "CambioInicial,CambioFinal,Cotizacion) VALUES (%1,%2,%3,0,0,%4,0,1)")
                       .arg(r.IdCierre)
                       .arg(Texto(c), Numero(g.Denominacion), QString::number(g.Cantidad)),
                   r))
        return false;
    }
    return true;
  });
}

// Finds or makes no closing itself, so idCierre must already be the number of one. The delete goes
// by guide number alone and covers the guide's rows under other closings and accounts too; an
// empty list leaves the guide without rows.
CierreCaja::Resultado CierreCaja::GrabaGuia(int32_t idCierre, const QString& cuenta, const QString& nroGuia,
                                            const QList<Fila>& filas) {
  return EnTransaccion([&](Resultado& r) {
    r.IdCierre = idCierre;
    if (!Ejecuta(QStringLiteral("delete from v_mv_cierrecaja00 where nroguiacarga=%1").arg(Texto(nroGuia)), r))
      return false;
    for (const Fila& f : filas)
      if (!Ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE,CUENTAMONEDA,DENOMINACION,CANTIDAD,VALOR,"
                                  "COTIZACION,NROGUIACARGA) VALUES (%1,%2,%3,%4,%5,1,%6)")
                       .arg(idCierre)
                       .arg(Texto(cuenta), Numero(f.Denominacion), QString::number(f.Cantidad),
                            Numero(f.Denominacion * static_cast<long long>(f.Cantidad)), Texto(nroGuia)),
                   r))
        return false;
    return true;
  });
}

// The rows hold only the opening change, with quantity and value at 0. A later GrabaConteo for the
// same account reads CambioInicial from them and carries it into the counted rows.
CierreCaja::Resultado CierreCaja::GrabaCambio(const QDate& dia, const QString& cuentaCambio, const QList<Fila>& filas,
                                              bool* nuevo) {
  if (nuevo) *nuevo = false;
  bool esNuevo = false;
  Resultado r = EnTransaccion([&](Resultado& r) {
    if (!BuscaOCrea(dia, r, &esNuevo)) return false;
    // The initial change goes only with a new closing; header and change rows commit together, so a failure
    // leaves neither and the next posting can write both.
    if (!esNuevo) return true;
    for (const Fila& f : filas)
      if (!Ejecuta(QStringLiteral("INSERT INTO v_mv_cierrecaja00 (IdCierre,cuentamoneda,Denominacion,cantidad,Valor,"
                                  "CambioInicial,CambioFinal,Cotizacion) VALUES (%1,%2,%3,0,0,%4,0,1)")
                       .arg(r.IdCierre)
                       .arg(Texto(cuentaCambio), Numero(f.Denominacion), QString::number(f.Cantidad)),
                   r))
        return false;
    return true;
  });
  // esNuevo alone is not enough: it is already true when the header went in but a later change row
  // failed and everything was rolled back.
  if (nuevo) *nuevo = r.Ok && esNuevo;
  return r;
}

// Only a missing cash account makes this return false. A missing difference account, an unknown
// voucher code or a failed insert of face values is shown to the operator, and the work goes on.
bool CierreCaja::DatosObligatorios() {
  if (Cfg(QStringLiteral("TPV_CAJADESTINO")).isEmpty())
    GrabaDfg(QStringLiteral("TPV_CAJADESTINO"), QStringLiteral("1"));
  if (Cfg(QStringLiteral("TPV_CUENTADIF")).trimmed().isEmpty())
    MsgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo para diferencias de Balanceo ") + vbCrLf +
               QStringLiteral("Desde Utilidades, Configuracion del Sistema, Solapa Caja y Bancos"),
           vbQuestion, QStringLiteral("Aviso al operador!"));
  // The default has to be stored before CuentaEfectivo runs, because that method looks the account
  // up by this setting.
  if (Cfg(QStringLiteral("MedioDePagoContado")).isEmpty())
    GrabaDfg(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
  const QString cuenta = CuentaEfectivo();
  if (cuenta.isEmpty()) {
    MsgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo opcional ") +
               Cfg(QStringLiteral("MedioDePagoContado")) + vbCrLf +
               QStringLiteral("No podra continuar hasta realizar esta configuracion"),
           vbOKOnly, TituloPrograma);
    // The hook is optional, and calling an empty std::function would throw.
    if (TerminaPrograma) TerminaPrograma();
    return false;
  }
  if (Cfg(QStringLiteral("EQU_CYB_CreditoCaja")).trimmed().isEmpty())
    GrabaDfg(QStringLiteral("EQU_CYB_CreditoCaja"), QStringLiteral("CC"));
  const QString tc = Cfg(QStringLiteral("EQU_CYB_CreditoCaja")).trimmed();
  Recordset rs;
  // The code is compared in its four-character form, while the message below shows it as
  // configured.
  const bool hay =
      db_.AbrirRecordset(
          QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO = %1").arg(Texto(U::LargoFijo(tc, 4))), rs) &&
      !rs.EOF_();
  db_.CierraRecordset(rs);
  if (!hay)
    MsgBox(QStringLiteral("Error, Comprobante ") + tc +
               QStringLiteral(" , no se ha encontrado el comprobante configurado"),
           vbCritical, QStringLiteral("ATENCION"));
  // One existing face value is enough to leave the list alone, so a list the operator has
  // shortened is not filled up again.
  if (db_.ExisteEnTabla(QStringLiteral("ta_monedas_billete"), Variant(cuenta), QStringLiteral("CUENTA"))) return true;
  // The default face values, all or none.
  Resultado r = EnTransaccion([&](Resultado& r) {
    // The values stay text with a decimal point and go into the statement as written, so regional
    // number settings cannot change them.
    for (const char* d : {"100", "50", "20", "10", "5", "2", "1", "0.50", "0.25", "0.10", "0.05"})
      if (!Ejecuta(QStringLiteral("INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES(%1,%2)")
                       .arg(Texto(cuenta), QString::fromLatin1(d)),
                   r))
        return false;
    return true;
  });
  if (!r.Ok) MsgBox(r.Error, vbCritical, QStringLiteral("QZ - Aviso al Usuario"));
  return true;
}

// Asks in two steps: first the closing of the register, then the operating day itself. Either one
// is enough for "Cerrado"; "Abierto" needs both reads to succeed and neither to show a close.
QString EstadoCaja(const QString& Caja, const QString& Fecha, bool* Fallo) {
  const QString abierto = QStringLiteral("Abierto"), cerrado = QStringLiteral("Cerrado");
  if (Fallo) *Fallo = false;
  // Every failure leaves through here, so the flag and the "Cerrado" answer cannot drift apart.
  const auto falla = [&] {
    if (Fallo) *Fallo = true;
    return cerrado;
  };
  const QDate dia = FechaOperativaCaja::LeeFecha(Fecha);
  if (!dia.isValid()) return falla();
  DB_Dll& db = DBPrincipal();
  const QString caja = U::LargoFijo(Caja, 4);
  QString sql = QStringLiteral("SELECT FECHACIERRE FROM V_MV_CIERRECAJA with(nolock) WHERE FECHAOPERATIVA = ") +
                FechaOperativaCaja::Literal(dia);
  // The fitted text is trimmed for the test, so a register made only of blanks adds no condition.
  if (!caja.trimmed().isEmpty()) sql += QStringLiteral(" AND IDCAJA = ") + Texto(caja);
  Recordset rs;
  QString estado = abierto;
  if (!db.AbrirRecordset(sql, rs)) return falla();
  try {
    if (!rs.EOF_()) {
      const Variant v = rs.Fields(0).Value();
      // A closing row without a closing date, be it Null, Empty or blank text, is a register that
      // was opened and not yet closed.
      if (!v.IsNull() && !v.IsEmpty() && !v.ToString().trimmed().isEmpty()) estado = cerrado;
    }
  } catch (const std::exception&) {
    db.CierraRecordset(rs);
    return falla();
  }
  db.CierraRecordset(rs);
  // A closed register settles the answer, so the day's own row is read only for one that still
  // looks open.
  if (estado == cerrado) return estado;
  if (!db.AbrirRecordset(QStringLiteral("SELECT CERRADA FROM V_MV_COMANDACAB with(nolock) WHERE FECHA = ") +
                             FechaOperativaCaja::Literal(dia),
                         rs))
    return falla();
  try {
    if (!rs.EOF_()) {
      const Variant v = rs.Fields(0).Value();
      // A bit column may come back as a Boolean: its True is the stored 1.
      if (!v.IsNull() && !v.IsEmpty() && (v.VarType() == vbBoolean ? v.ToBool() : v.ToLong() == 1)) estado = cerrado;
    }
  } catch (const std::exception&) {
    estado = falla();
  }
  db.CierraRecordset(rs);
  return estado;
}
