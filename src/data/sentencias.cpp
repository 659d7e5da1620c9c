/*
 * Turns field values into SQL literals, builds INSERT and UPDATE texts from them and sends the
 * texts as one transaction. The AgregaCampo family fills the shared pair list, ArmaSentenciaSQL
 * turns the pairs into a statement at the end of a statement list, and GActualizarDatoScriptEn
 * joins that list into one batch, then commits it or rolls it back and logs the error. The pair
 * list is common to the whole program: pairs left over from an abandoned statement enter the next
 * one unless its first field is added with Reiniciar.
 */
#include "data/sentencias.h"

#include "data/textosql.h"

#include <QDateTime>
#include <QSysInfo>

// Spaces alone count as blank, so a list just created or restarted, with its single empty element,
// is empty here.
bool ListaDeSentencias::EstaVacia() const {
  for (const QString& s : *this)
    if (!s.trimmed().isEmpty()) return false;
  return true;
}

ListaDeSentencias& ListaDeSentenciasComun() {
  static ListaDeSentencias l;
  return l;
}

ListaParesCampoValor& ParesCampoValor() {
  static ListaParesCampoValor p;
  return p;
}

namespace {

// The list is cleared before the append, so with Reiniciar this pair becomes the first of the new
// statement.
void AgregaPar(const QString& Campo, const QString& literal, bool Reiniciar) {
  if (Reiniciar) ParesCampoValor().clear();
  ParesCampoValor().append(ParCampoValor{Campo, literal});
}

// The word is compared without trimming: "null" gives the bare keyword, while " null" goes on to
// SQLValue like other text.
QString LiteralDe(const Variant& v, const QString& Tipo) {
  if (v.IsString() && v.ToString().toUpper() == QStringLiteral("NULL")) return QStringLiteral("NULL");
  return DB_Dll::SQLValue(v, Tipo);
}

bool EsTipoTexto(int t) {
  using namespace TipoCampo;
  return t == adChar || t == adWChar || t == adVarChar || t == adLongVarChar || t == adVarWChar || t == adLongVarWChar;
}
bool EsTipoFecha(int t) {
  using namespace TipoCampo;
  return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp;
}
// adBoolean is left out on purpose of the caller's order: it has its own branch there. A type in
// none of these groups is written as text.
bool EsTipoNumero(int t) {
  using namespace TipoCampo;
  return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency || t == adTinyInt ||
         t == adBigInt || t == adNumeric;
}

}  // namespace

// The caller's variable changes too: O'Brien comes back as OBrien, the same text that goes into
// the literal.
void AgregaCampo(const QString& Campo, QString& Valor, const QString& Tipo, bool Reiniciar) {
  Valor.remove(u'\'');
  AgregaPar(Campo, LiteralDe(Variant(Valor), Tipo), Reiniciar);
}

// Only text is cleaned; a number or a date keeps its own Variant type for SQLValue.
void AgregaCampo(const QString& Campo, Variant& Valor, const QString& Tipo, bool Reiniciar) {
  if (Valor.IsString()) {
    QString t = Valor.ToString();
    t.remove(u'\'');
    Valor = Variant(t);
  }
  AgregaPar(Campo, LiteralDe(Valor, Tipo), Reiniciar);
}

void AgregaCampo(const QString& Campo, const Variant& Valor, const QString& Tipo, bool Reiniciar) {
  // The copy is not const, so the call below picks the Variant& overload; passing Valor itself
  // would call this same function without end.
  Variant copia = Valor;
  AgregaCampo(Campo, copia, Tipo, Reiniciar);
}

// The column's type decides the literal, not the type of Valor. Null is settled first, so the
// branches below never convert it.
void AgregaCampoValorSQL(Recordset& rs, const QString& Campo, const Variant& Valor, bool Reiniciar) {
  const int tipo = rs.Fields(Campo).Type();
  QString literal;
  if (Valor.IsNull()) {
    literal = QStringLiteral("NULL");
  } else if (EsTipoTexto(tipo)) {
    QString t = Trim(Valor.ToString());
    t.remove(u'\'');
    // Tested after the quotes are gone, so a text made only of quotes is stored as NULL too.
    literal = t.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(Variant(t));
  } else if (tipo == TipoCampo::adBoolean) {
    QString t = Valor.ToString();
    literal = (Valor.IsString() ? ValorBooleano(t, false) : Valor.ToBool()) ? QStringLiteral("1") : QStringLiteral("0");
  } else if (EsTipoNumero(tipo)) {
    literal = DB_Dll::SQLValue(Valor, QStringLiteral("@"));
  } else if (EsTipoFecha(tipo)) {
    if (Valor.IsEmpty() || (Valor.IsString() && Valor.ToString().trimmed().isEmpty())) {
      literal = QStringLiteral("NULL");
    } else {
      QString t = Valor.IsString() ? Valor.ToString() : QString();
      literal = Valor.IsString() ? DB_Dll::SQLValue(Variant(t.remove(u'\''))) : DB_Dll::SQLValue(Valor);
    }
  } else {
    QString t = Valor.ToString();
    literal = DB_Dll::SQLValue(Variant(t.remove(u'\'')));
  }
  AgregaPar(Campo, literal, Reiniciar);
}

// A blank Where raises the error before either list is touched, so Pares keeps its pairs. With the
// pairs A = 1 and B = 2 and the condition "ID = 3", table T gives UPDATE T SET A = 1,B = 2 WHERE
// ID = 3; a condition that already has its WHERE is used as it stands.
QString ArmaSentenciaSQL(ListaParesCampoValor& Pares, ListaDeSentencias& Lista, const QString& Tabla, bool EsUpdate,
                         const QString& Where, bool ConservarPares) {
  QString s;
  if (EsUpdate) {
    // An UPDATE without a condition would change every row of the table.
    if (Where.trimmed().isEmpty())
      Err::Raise(ErrLlamadaNoValida, FuentePrograma,
                 QStringLiteral("Falta la condición de la actualización de ") + Tabla + u'.');
    QStringList asignaciones;
    for (const auto& p : Pares) asignaciones << p.Campo + QStringLiteral(" = ") + p.Valor;
    s = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(u',') + u' ' +
        (CodigoContienePalabra(Where, QStringLiteral("WHERE")) ? Where : QStringLiteral(" WHERE ") + Where);
  } else {
    s = QStringLiteral("INSERT INTO ") + Tabla + u' ';
    // The pairs are not emptied here, because ConservarPares decides that further down.
    ArmaCamposYValores(s, Pares, false);
  }
  // Keeps the list ending in an empty element: [""] becomes [s, ""], then [s, s2, ""]. A list that
  // was cleared, or whose last element is already written, grows instead of losing a statement.
  if (Lista.isEmpty() || !Lista.last().isEmpty())
    Lista.append(s);
  else
    Lista.last() = s;
  Lista.append(QString());
  if (!ConservarPares) Pares.clear();
  return s;
}

void ArmaCamposYValores(QString& Texto, ListaParesCampoValor& Pares, bool Limpiar) {
  QStringList campos, valores;
  for (const auto& p : Pares) {
    campos << p.Campo;
    valores << p.Valor;
  }
  Texto += u'(' + campos.join(u',') + QStringLiteral(") VALUES (") + valores.join(u',') + u')';
  if (Limpiar) Pares.clear();
}

// The text opens the transaction but does not close it: the commit is sent apart, once the errors
// of the batch have been looked at.
QString TextoDelLote(const ListaDeSentencias& Lista) {
  QString t = QStringLiteral("BEGIN TRANSACTION ") + vbCr + vbCr;
  for (const QString& s : Lista)
    if (!s.trimmed().isEmpty()) t += vbCr + s;
  return t + vbCr;
}

void GActualizarDatoScript(const ListaDeSentencias& Lista, bool& Fallo, long& ErrorNativo, bool IgnoraDuplicados,
                           bool IgnoraFK, QString* SentenciaSQL, QString* DescError, bool MostrarMensaje) {
  GActualizarDatoScriptEn(DBPrincipal(), Lista, Fallo, ErrorNativo, IgnoraDuplicados, IgnoraFK, SentenciaSQL, DescError,
                          MostrarMensaje);
}

void GActualizarDatoScriptEn(DB_Dll& db, const ListaDeSentencias& Lista, bool& Fallo, long& ErrorNativo,
                             bool IgnoraDuplicados, bool IgnoraFK, QString* SentenciaSQL, QString* DescError,
                             bool MostrarMensaje) {
  // The results are reset before the blank-list return, so a caller never reads those of an
  // earlier batch. SentenciaSQL is left untouched in that case.
  Fallo = false;
  ErrorNativo = 0;
  if (DescError) DescError->clear();
  if (Lista.EstaVacia()) return;
  const QString lote = TextoDelLote(Lista);
  if (SentenciaSQL) *SentenciaSQL = lote;

  // Drops the errors the caller chose to ignore. With IgnoraDuplicados, a batch whose only error
  // is a duplicate key goes on to the commit.
  auto cuenta = [&](const QList<ErrorDB>& errores) {
    QList<ErrorDB> r;
    for (const ErrorDB& e : errores) {
      // Before "::" the compiler skips variables, so this ErrorNativo is not the parameter of the
      // same name.
      if (IgnoraDuplicados && e.NativeError == ErrorNativo::ClaveDuplicada) continue;
      if (IgnoraFK && e.NativeError == ErrorNativo::ClaveForanea) continue;
      r.append(e);
    }
    return r;
  };

  // The call's result is not used: it is the filtered error list that decides, since an ignored
  // error must not stop the commit.
  db.EjecutaConsultaSQL(lote);
  QList<ErrorDB> errores = cuenta(db.gCnn.Errors());
  if (errores.isEmpty() && !db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")))
    errores = db.gCnn.Errors();  // a refused commit is a failed batch too
  if (errores.isEmpty()) return;

  // The server may have ended the transaction itself, and a rollback without one would be a
  // further error. It also comes before the log, or the AUX_ERR row would be undone with the
  // batch.
  if (db.gCnn.IsOpen() && db.gCnn.TransactionLevel() > 0) db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
  Fallo = true;
  ErrorNativo = errores.first().NativeError;
  if (DescError) *DescError = errores.first().Description;
  GrabaErrorSQL(lote, QString(), ErrorNativo, errores.first().Description);
  // The box comes last, so the transaction is not held open while the operator reads it.
  if (MostrarMensaje) {
    QStringList lineas;
    for (const ErrorDB& e : errores) lineas << QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description;
    MsgBox(lineas.join(vbCrLf), vbCritical, QStringLiteral("Aviso al Operador!"));
  }
}

// The row goes to DBPrincipal even when the batch ran on another connection. Proceso is filled in
// before the check for a closed connection, so the caller gets the name in either case.
void GrabaErrorSQL(const QString& sql, QString& Proceso, long Error, const QString& Descripcion) {
  if (Proceso.isEmpty()) Proceso = NombreEjecutable();
  DB_Dll& db = DBPrincipal();
  if (!db.gCnn.IsOpen()) return;
  // Cut every text to its column so that the row itself is never refused for its length.
  QHash<QString, long> largo{{QStringLiteral("PROCESO"), 100},
                             {QStringLiteral("DESCRIPCION"), 250},
                             {QStringLiteral("PC"), 50},
                             {QStringLiteral("USUARIO"), 50},
                             {QStringLiteral("SQL"), 0}};
  // The real widths replace the defaults above, which stay for columns not found or of another
  // type.
  for (const ColumnaInfo& c : db.gCnn.Columnas(QStringLiteral("AUX_ERR"))) {
    const QString n = c.Nombre.toUpper();
    if (largo.contains(n) && (c.Tipo == TipoCampo::adVarChar || c.Tipo == TipoCampo::adChar ||
                              c.Tipo == TipoCampo::adVarWChar || c.Tipo == TipoCampo::adWChar))
      largo[n] = c.Tamanio;
  }
  // A width of 0 means no cut, which is the default for SQL.
  auto corta = [&](const QString& t, const QString& col) {
    const long n = largo.value(col);
    return n > 0 ? t.left(n) : t;
  };
  // The order must follow the column names of the INSERT below. The description is cut to 250
  // first, so a wider column still gets 250 characters and one of 100 gets 100. Passwords are
  // hidden before the cut, on the whole statement.
  const QList<Variant> valores{
      Variant(corta(Proceso, QStringLiteral("PROCESO"))),
      Now(),
      Variant(long(Error)),
      Variant(corta(Descripcion.left(250), QStringLiteral("DESCRIPCION"))),
      Variant(corta(OcultaClaves(sql), QStringLiteral("SQL"))),
      Variant(corta(ConfiguracionDatosSesion().Estacion.isEmpty() ? QSysInfo::machineHostName().toUpper()
                                                                  : ConfiguracionDatosSesion().Estacion,
                    QStringLiteral("PC"))),
      Variant(corta(ConfiguracionDatosSesion().Usuario, QStringLiteral("USUARIO")))};
  db.gCnn.EjecutaConParametros(
      QStringLiteral(
          "INSERT INTO AUX_ERR (Proceso, fecha, Error, Descripcion, sql, PC, Usuario) VALUES (?,?,?,?,?,?,?)"),
      valores);
}

void GrabaErrorSQL(const QString& sql, const QString& Proceso, long Error, const QString& Descripcion) {
  // The copy takes the executable's name when Proceso is empty; the caller's text stays as it was.
  QString copia = Proceso;
  GrabaErrorSQL(sql, copia, Error, Descripcion);
}

// Tries the error object's number first, then the first error of the main connection, then the
// general handler. 0 means that nothing is left for the caller to decide; otherwise the operator's
// choice comes back as vbAbort, vbRetry or vbIgnore.
int TratamientoErrorADO(const Err& ErrObj, const QString& Campo) {
  const QString conversion = QStringLiteral("Verifique las siguientes opciones: ") + vbCrLf + vbCrLf +
                             QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + vbCrLf + vbCrLf +
                             QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + vbCrLf + vbCrLf +
                             QStringLiteral("En el campo: ") + Campo;
  if (ErrObj.Number == 3421) {
    MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos"));
    return 0;
  }
  Conexion& cn = DBPrincipal().gCnn;
  if (cn.ErrorCount() > 0) {
    const ErrorDB e = cn.Errors().first();
    const QString desc = QStringLiteral("Descripcion del Error: ") + QString::number(e.NativeError) +
                         QStringLiteral(" - ") + e.Description;
    bool tratado = true;
    if (e.NativeError == 1010)
      MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos "));
    else if (e.NativeError == ErrorNativo::NuloNoPermitido)
      MsgBox(desc, vbCritical, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
    else if (e.NativeError == ErrorNativo::ClaveDuplicada)
      MsgBox(
          desc + vbCrLf + vbCrLf +
              QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"),
          vbCritical, QStringLiteral("Clave Duplicada"));
    else
      tratado = false;
    if (tratado) {
      // Emptied so that the next call does not find this error again and explain it a second time.
      cn.ClearErrors();
      return 0;
    }
  }
  const int r = TratamientoErrores2(ErrObj, vbCritical | vbAbortRetryIgnore, QStringLiteral("Actualizar Datos"));
  return (r == vbAbort || r == vbRetry || r == vbIgnore) ? r : 0;
}
