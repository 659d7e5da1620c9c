/*
 * Runs a query and keeps its rows in memory, so that moving, reading and editing work on local
 * copies and the database is reached again just to write or to requery. Open fills a temporary
 * recordset through the connection, moves it into place, and then works out whether its single
 * source table can be written. A Field holds no data: it is a column index plus a pointer to its
 * recordset, and reads either the stored row or the edit buffer, depending on modo_. SetValue or
 * AddNew opens that buffer, Update turns it into one parameterised statement, and CancelUpdate
 * drops it.
 */
#include "platform/db/recordset.h"

#include "platform/db/conexion.h"
#include "platform/db/dialecto.h"
#include "platform/db/motor.h"

#include <QRegularExpression>

namespace {
const QString kFuente = QStringLiteral("Percibos.Recordset");

[[noreturn]] void Falla(long numero, const QString& texto) { throw ExcepcionDB(numero, texto, kFuente); }

// Brings a column name to the form that lookups compare: accents off, upper case, then one pair of
// brackets removed. "[Número Asiento]" and "numero asiento" both give "NUMERO ASIENTO".
QString ClaveNombre(const QString& s) {
  QString k = Dialecto::SinAcentos(s).toUpper();
  if (k.startsWith(u'[') && k.endsWith(u']')) k = k.mid(1, k.size() - 2);
  return k;
}

// Column and table names cannot be bound as ? parameters, so they go into the statement text in
// brackets, which also admits names with spaces.
QString Cita(const QString& n) { return u'[' + n + u']'; }

// Decides which columns have text parsed as a date in SetValue. adDBTime is left out, so a text
// assigned to a time column is stored as given.
bool EsFecha(int tipo) {
  return tipo == TipoCampo::adDBDate || tipo == TipoCampo::adDBTimeStamp || tipo == TipoCampo::adDate;
}
// Selects the columns whose declared length Update checks. The long text types are not among them,
// so their values are sent without a length check.
bool EsTexto(int tipo) {
  return tipo == TipoCampo::adVarChar || tipo == TipoCampo::adVarWChar || tipo == TipoCampo::adChar ||
         tipo == TipoCampo::adWChar;
}
}  // namespace

// ---- Field ---------------------------------------------------------------------------------------
QString Field::Name() const {
  rs_->ExigeAbierto();
  return rs_->columnas_[size_t(indice_)].Nombre;
}
int Field::Type() const {
  rs_->ExigeAbierto();
  return rs_->columnas_[size_t(indice_)].Tipo;
}
long Field::DefinedSize() const {
  rs_->ExigeAbierto();
  return rs_->columnas_[size_t(indice_)].Tamanio;
}
int Field::Precision() const {
  rs_->ExigeAbierto();
  return rs_->columnas_[size_t(indice_)].Precision;
}
int Field::NumericScale() const {
  rs_->ExigeAbierto();
  return rs_->columnas_[size_t(indice_)].Escala;
}
// Null counts as 0, bytes and text by their own length; any other value reports the column's
// declared size. It goes through Value(), so during an edit it measures the edited value.
long Field::ActualSize() const {
  const Variant v = Value();
  if (v.IsNull()) return 0;
  if (v.IsBytes()) return long(v.ToBytes().size());
  if (v.IsString()) return long(v.SiTexto()->size());
  return DefinedSize();
}
// While an edit is open the buffer answers and no current row is needed, which is what lets fields
// be read after AddNew on an empty recordset.
Variant Field::Value() const {
  rs_->ExigeAbierto();
  if (rs_->modo_ != adEditNone) return rs_->edicion_[size_t(indice_)];
  rs_->ExigeFilaActual();
  return rs_->filas_[size_t(rs_->pos_)][size_t(indice_)];
}
// Reads the stored row even during an edit. A new row has no earlier value, hence Null; after a
// successful Update the stored row is the edited one, so this returns the new value.
Variant Field::OriginalValue() const {
  rs_->ExigeAbierto();
  if (rs_->modo_ == adEditAdd) return Variant::Null();
  rs_->ExigeFilaActual();
  return rs_->filas_[size_t(rs_->pos_)][size_t(indice_)];
}
// The first assignment opens an edit by itself; later ones, and those after AddNew, go on filling
// the same buffer. Nothing reaches the database until Update.
void Field::SetValue(const Variant& v) {
  rs_->ExigeAbierto();
  if (!rs_->actualizable_)
    Falla(ErrorRecordset::NoActualizable,
          QStringLiteral(
              "El conjunto de registros no admite cambios (se abrió de sólo lectura o sobre más de una tabla)."));
  if (rs_->modo_ == adEditNone) {
    rs_->ExigeFilaActual();
    // The edit works on a copy of the row. The stored row must keep the values as read, because
    // Update builds its WHERE from them and CancelUpdate relies on them being untouched.
    rs_->edicion_ = rs_->filas_[size_t(rs_->pos_)];
    rs_->cambiado_.assign(rs_->columnas_.size(), false);
    rs_->modo_ = adEditInProgress;
  }
  const ColumnaRS& c = rs_->columnas_[size_t(indice_)];
  Variant valor = v;
  if (!v.IsNull() && !v.IsEmpty()) {
    if (EsFecha(c.Tipo) && v.IsString()) {
      // A blank text assigned to a date column means no date and is stored as Null, not refused as
      // an invalid one.
      if (v.ToString().trimmed().isEmpty())
        valor = Variant::Null();
      else {
        // The text is normalised to ISO first and an empty result means it could not be read. The
        // throw comes before the column is marked as changed, so the edit stays open with this
        // field as it was.
        const QString iso = TiposDB::FechaAISO(v, true);
        if (iso.isEmpty())
          Falla(-2147217913,
                QStringLiteral("El valor \"%1\" no es una fecha válida para el campo %2.").arg(v.ToString(), c.Nombre));
        valor = TiposDB::FechaDesdeISO(iso);
      }
    } else if ((c.Tipo == TipoCampo::adCurrency || c.Tipo == TipoCampo::adNumeric) && !v.IsBytes()) {
      // Text goes to the conversion as it is; other values are turned into currency first. Both
      // end in the column's own type and scale. Bytes never get here.
      valor = TiposDB::Convierte(v.IsString() ? v : Variant(v.ToCurrency()), c.Tipo, c.Escala);
    }
  } else if (v.IsEmpty()) {
    // An Empty Variant is stored as Null, so the buffer holds one single form of "no value".
    valor = Variant::Null();
  }
  rs_->edicion_[size_t(indice_)] = valor;
  // The mark is set even if the new value equals the old one; Update then writes the column all
  // the same.
  rs_->cambiado_[size_t(indice_)] = true;
}
// Reads the value through the edit buffer, so successive calls accumulate: 2500 bytes sent as
// 1024, 1024 and 452 end as one value. The first call extends what the row already holds; to
// replace the content, assign Null to the field first.
void Field::AppendChunk(const QByteArray& bytes) {
  Variant actual = Value();
  QByteArray b = actual.IsBytes() ? actual.ToBytes() : QByteArray();
  b.append(bytes);
  SetValue(Variant(b));
}

// ---- Recordset -----------------------------------------------------------------------------------
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&& o) noexcept { *this = std::move(o); }
// Takes over the rows, the edit state and the connection pointer, and leaves the source closed.
// The block of fields changes owner without being reallocated, so references to the source's
// fields now serve this recordset.
Recordset& Recordset::operator=(Recordset&& o) noexcept {
  abierto_ = o.abierto_;
  fuente_ = std::move(o.fuente_);
  columnas_ = std::move(o.columnas_);
  filas_ = std::move(o.filas_);
  pos_ = o.pos_;
  cn_ = o.cn_;
  actualizable_ = o.actualizable_;
  tabla_ = std::move(o.tabla_);
  clave_ = std::move(o.clave_);
  modo_ = o.modo_;
  edicion_ = std::move(o.edicion_);
  cambiado_ = std::move(o.cambiado_);
  // The fields move with their columns; they only need to know their new recordset.
  campos_ = std::move(o.campos_);
  claves_ = std::move(o.claves_);
  // Each Field points to its recordset. Without this they would still read from the source, which
  // is now closed or, as in Open, about to be destroyed.
  for (Field& c : campos_) c.rs_ = this;
  if (campos_.size() != columnas_.size() || claves_.size() != columnas_.size()) ArmaCampos();
  o.abierto_ = false;
  o.campos_.clear();
  o.claves_.clear();
  return *this;
}

// Leaves the recordset open on its first row, read-only and without a connection. Whoever wants it
// updatable must call PreparaActualizacion afterwards, as Open does; until then Requery does
// nothing.
void Recordset::Carga(std::vector<ColumnaRS> columnas, std::vector<std::vector<Variant>> filas, const QString& fuente,
                      std::vector<QString> claves) {
  columnas_ = std::move(columnas);
  filas_ = std::move(filas);
  fuente_ = fuente;
  ArmaCampos(std::move(claves));
  pos_ = filas_.empty() ? 0 : 0;
  abierto_ = true;
  actualizable_ = false;
  modo_ = adEditNone;
  cn_ = nullptr;
}

// Same result as the other overload, but columns and lookup keys are held through shared pointers,
// so many recordsets of one statement use a single copy.
void Recordset::Carga(std::shared_ptr<const std::vector<ColumnaRS>> columnas, std::vector<std::vector<Variant>> filas,
                      const QString& fuente, std::shared_ptr<const std::vector<QString>> claves) {
  columnas_ = std::move(columnas);
  filas_ = std::move(filas);
  fuente_ = fuente;
  ArmaCampos(std::move(claves));
  pos_ = 0;
  abierto_ = true;
  actualizable_ = false;
  modo_ = adEditNone;
  cn_ = nullptr;
}

// Returns false with the recordset closed if the statement fails or gives no result set. The
// cursor type is ignored. Fields obtained before the call must not be used after it, because their
// block is replaced.
bool Recordset::Open(const QString& sql, Conexion& cn, int, int lockType) {
  if (abierto_) {
    // Close throws while an edit is pending. Reopening discards the edit instead, so the mode is
    // reset first.
    modo_ = adEditNone;
    Close();
  }
  Recordset nuevo;
  if (!cn.Execute(sql, nullptr, &nuevo)) return false;
  if (!nuevo.abierto_) {
    // A statement with no result set: the recordset stays closed, as the callers expect of ADO.
    cn.AgregaError(ErrorDB{ErrorDBNumero::ErrorComando, 0,
                           QStringLiteral("La sentencia no devolvió filas: ") + sql.trimmed(), kFuente,
                           QStringLiteral("HY000")});
    return false;
  }
  *this = std::move(nuevo);
  // Must come before PreparaActualizacion, which searches this text for the table name, and it is
  // also what Requery runs again.
  fuente_ = sql;
  PreparaActualizacion(cn, lockType);
  return true;
}

void Recordset::OpenOFalla(const QString& sql, Conexion& cn, int cursorType, int lockType) {
  if (!Open(sql, cn, cursorType, lockType)) {
    if (cn.ErrorCount()) throw ExcepcionDB(cn.Errors().first());
    Falla(ErrorRecordset::ObjetoCerrado, QStringLiteral("No se pudo abrir el conjunto de registros."));
  }
}

// Decides whether rows can be written back, and to which table and by which key. Every early
// return leaves the recordset read-only but still usable for reading.
void Recordset::PreparaActualizacion(Conexion& cn, int lockType) {
  actualizable_ = false;
  // Stored before the checks, so that a read-only recordset can also requery. The pointer is not
  // owned: the connection must outlive any Update, Delete or Requery made here.
  cn_ = &cn;
  if (lockType == adLockReadOnly || columnas_.empty() || !cn.Motor()) return;
  // One table: from the columns' origin, else from "FROM name" of a statement without joins.
  QString tabla;
  bool una = true;
  // Columns without a known origin, such as computed ones, do not count. Two different origins
  // rule out writing; names that differ just in letter case are the same table.
  for (const ColumnaRS& c : columnas_) {
    if (c.TablaBase.isEmpty()) continue;
    if (tabla.isEmpty())
      tabla = c.TablaBase;
    else if (tabla.compare(c.TablaBase, Qt::CaseInsensitive) != 0)
      una = false;
  }
  static const QRegularExpression desde(QStringLiteral(R"(\bFROM\s+(?:\[?[\w]+\]?\.)?(?:dbo\.)?(\[[^\]]+\]|[\w@#]+))"),
                                        QRegularExpression::CaseInsensitiveOption);
  // The prefix is taken out before matching, so that it does not end up as part of the captured
  // table name.
  const QString limpio =
      QString(fuente_).remove(QRegularExpression(QStringLiteral("@admin_"), QRegularExpression::CaseInsensitiveOption));
  if (tabla.isEmpty()) {
    // Fallback when no column tells its table. From "FROM ventas.dbo.[NUMERO ASIENTO]" the capture
    // is "[NUMERO ASIENTO]", and the brackets are cut below because Cita adds them again.
    const auto m = desde.match(limpio);
    if (!m.hasMatch()) return;
    tabla = m.captured(1);
    if (tabla.startsWith(u'[')) tabla = tabla.mid(1, tabla.size() - 2);
  }
  static const QRegularExpression varias(QStringLiteral(R"(\bJOIN\b|\bUNION\b|\bGROUP\s+BY\b|\bDISTINCT\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  // Under a join, union, grouping or DISTINCT a result row need not match one table row, so the
  // recordset stays read-only even if all columns come from one table.
  if (!una || varias.match(limpio).hasMatch()) return;
  tabla_ = Dialecto::SinAcentos(tabla);
  // Columns that are not the table's own (computed) cannot be written.
  const QList<ColumnaInfo> cols = cn.Columnas(tabla_);
  if (cols.isEmpty()) return;
  QStringList clave = cn.Motor()->ClavePrimaria(tabla_);
  clave_.clear();
  // The key is usable only if the result contains all its columns. With a key of two columns and
  // just one selected, clave_ is emptied, since half a key could match several rows; Update and
  // Delete then compare nearly all the columns instead.
  for (const QString& k : clave) {
    const int i = IndiceDe(k);
    if (i < 0) {
      clave_.clear();
      break;
    }
    clave_.push_back(i);
  }
  actualizable_ = true;
}

QString Recordset::Source() const { return fuente_; }

void Recordset::ExigeAbierto() const {
  if (!abierto_)
    Falla(ErrorRecordset::ObjetoCerrado, QStringLiteral("La operación no se permite si el objeto está cerrado."));
}
// Fails before the first row, past the last one and on an empty recordset, where pos_ is 0 and so
// is the size.
void Recordset::ExigeFilaActual() const {
  if (pos_ < 0 || pos_ >= long(filas_.size()))
    Falla(ErrorRecordset::SinRegistroActual,
          QStringLiteral(
              "BOF o EOF es True, o el registro actual se eliminó. La operación requiere un registro actual."));
}

// Throws while an edit is pending, so the caller must choose Update or CancelUpdate. Clearing
// campos_ invalidates every Field reference handed out. fuente_ is kept.
void Recordset::Close() {
  if (!abierto_) return;
  if (modo_ != adEditNone)
    Falla(ErrorRecordset::OperacionNoPermitida,
          QStringLiteral("La operación no se permite en este contexto: hay una modificación pendiente."));
  abierto_ = false;
  columnas_.clear();
  filas_.clear();
  campos_.clear();
  claves_.clear();
  actualizable_ = false;
  cn_ = nullptr;
}

bool Recordset::BOF() const {
  ExigeAbierto();
  return filas_.empty() || pos_ < 0;
}
bool Recordset::EOF_() const {
  ExigeAbierto();
  return filas_.empty() || pos_ >= long(filas_.size());
}
long Recordset::RecordCount() const {
  ExigeAbierto();
  return long(filas_.size());
}
// Converts the 0-based pos_ to the 1-based position. An empty recordset is at BOF and EOF at once
// and reports -2, because that test comes first.
long Recordset::AbsolutePosition() const {
  ExigeAbierto();
  if (pos_ < 0 || filas_.empty()) return -2;
  if (pos_ >= long(filas_.size())) return -3;
  return pos_ + 1;
}
// The range is checked first, so a refused position leaves a pending edit alone. An accepted one
// discards the edit, whereas the Move methods write it.
void Recordset::SetAbsolutePosition(long posicion) {
  ExigeAbierto();
  if (posicion < 1 || posicion > long(filas_.size()))
    Falla(ErrorRecordset::SinRegistroActual, QStringLiteral("La posición %1 no existe.").arg(posicion));
  CancelUpdate();
  pos_ = posicion - 1;
}
// A pending edit is written before moving, because Update addresses its row through pos_. If
// Update throws, the position and the edit stay as they were.
void Recordset::MoveFirst() {
  ExigeAbierto();
  if (modo_ != adEditNone) Update();
  pos_ = 0;
}
void Recordset::MoveLast() {
  ExigeAbierto();
  if (modo_ != adEditNone) Update();
  pos_ = filas_.empty() ? 0 : long(filas_.size()) - 1;
}
// Stepping off the last row is allowed and gives EOF; a further step throws. If the pending edit
// is a new row, Update first makes that row current, so the step then lands on EOF.
void Recordset::MoveNext() {
  ExigeAbierto();
  if (EOF_()) ExigeFilaActual();
  if (modo_ != adEditNone) Update();
  ++pos_;
}
void Recordset::MovePrevious() {
  ExigeAbierto();
  if (BOF()) ExigeFilaActual();
  if (modo_ != adEditNone) Update();
  --pos_;
}
// The offset counts from the position after any pending Update. One place beyond either end is
// accepted: with 3 rows and pos_ 1, Move(2) gives 3, which is EOF, while Move(3) gives 4 and
// throws.
void Recordset::Move(long filas) {
  ExigeAbierto();
  if (modo_ != adEditNone) Update();
  long p = pos_ + filas;
  if (p < -1 || p > long(filas_.size()))
    Falla(ErrorRecordset::SinRegistroActual, QStringLiteral("El desplazamiento sale de los registros."));
  pos_ = p;
}

int Recordset::FieldCount() const {
  ExigeAbierto();
  return int(columnas_.size());
}
std::vector<QString> Recordset::ClavesDe(const std::vector<ColumnaRS>& columnas) {
  std::vector<QString> r;
  r.reserve(columnas.size());
  for (const ColumnaRS& c : columnas) r.push_back(ClaveNombre(c.Nombre));
  return r;
}

// Rebuilds the fields, which carry this recordset's address, for the current columns_. Supplied
// keys are used only if there is one per column; an empty list, the default, has them computed
// here.
void Recordset::ArmaCampos(ListaCompartida<QString> claves) {
  campos_.clear();
  campos_.reserve(columnas_.size());
  for (size_t i = 0; i < columnas_.size(); ++i) campos_.push_back(Field(this, int(i)));
  // The comparable form of each name once: a field read by name in a loop over thousands of rows compared
  // every column name again on every read.
  claves_ =
      claves.size() == columnas_.size() ? std::move(claves) : ListaCompartida<QString>(ClavesDe(columnas_.Vector()));
}

// Returns the first match, so of two columns with the same name the later one can only be reached
// by index. Gives -1 when there is none.
int Recordset::IndiceDe(const QString& nombre) const {
  const QString k = ClaveNombre(nombre);
  for (size_t i = 0; i < columnas_.size(); ++i)
    if ((i < claves_.size() ? claves_[i] : ClaveNombre(columnas_[i].Nombre)) == k) return int(i);
  return -1;
}
bool Recordset::TieneCampo(const QString& nombre) const { return abierto_ && IndiceDe(nombre) >= 0; }
// The reference points into campos_ and may be kept across moves between rows, which saves the
// search on each read. It ends with Close, Requery or a new Open.
Field& Recordset::Fields(const QString& nombre) {
  ExigeAbierto();
  const int i = IndiceDe(nombre);
  if (i < 0)
    Falla(ErrorRecordset::ElementoNoEncontrado,
          QStringLiteral(
              "No se encontró el elemento \"%1\" en la colección correspondiente al nombre o número solicitado.")
              .arg(nombre));
  return campos_[size_t(i)];
}
Field& Recordset::Fields(int indice) {
  ExigeAbierto();
  if (indice < 0 || indice >= int(campos_.size()))
    Falla(ErrorRecordset::ElementoNoEncontrado,
          QStringLiteral("No se encontró el elemento %1 en la colección correspondiente al nombre o número solicitado.")
              .arg(indice));
  return campos_[size_t(indice)];
}

bool Recordset::Updatable() const { return abierto_ && actualizable_; }
int Recordset::EditMode() const {
  ExigeAbierto();
  return modo_;
}

// Writes any pending edit first, then starts a buffer of Nulls with nothing marked. No row is
// added to filas_ until Update succeeds.
void Recordset::AddNew() {
  ExigeAbierto();
  if (!actualizable_)
    Falla(ErrorRecordset::NoActualizable, QStringLiteral("El conjunto de registros no admite altas."));
  if (modo_ != adEditNone) Update();
  edicion_.assign(columnas_.size(), Variant::Null());
  cambiado_.assign(columnas_.size(), false);
  modo_ = adEditAdd;
}

void Recordset::CancelUpdate() {
  if (!abierto_) return;
  modo_ = adEditNone;
  edicion_.clear();
  cambiado_.clear();
}

// Writes the buffer as an INSERT or an UPDATE and then brings filas_ in line. The mode and the
// buffer are cleared only at the end, so after any exception the edit is still open: the caller
// can correct it and retry, or call CancelUpdate.
void Recordset::Update() {
  ExigeAbierto();
  if (modo_ == adEditNone) return;
  if (!cn_ || !cn_->IsOpen())
    Falla(ErrorRecordset::ObjetoCerrado, QStringLiteral("No hay conexión con la base de datos."));
  // Declared lengths, as the server checks them.
  for (size_t i = 0; i < columnas_.size(); ++i) {
    // Only assigned text columns with a declared length are checked, and trailing blanks do not
    // count: for a length of 5, "ABCDE  " passes and "ABCDEF" throws. The blanks are cut from a
    // copy; the value sent keeps them.
    if (!cambiado_[i] || !EsTexto(columnas_[i].Tipo) || columnas_[i].Tamanio <= 0) continue;
    QString s = edicion_[i].IsNull() ? QString() : edicion_[i].ToString();
    while (s.endsWith(u' ')) s.chop(1);
    if (s.size() > columnas_[i].Tamanio)
      throw ExcepcionDB(ErrorDB{ErrorDBNumero::ErrorIntegridad, ErrorNativo::TextoTruncado,
                                QStringLiteral("String or binary data would be truncated."), kFuente,
                                QStringLiteral("22001")});
  }
  // A date travels as a date value (a timestamp over ODBC), never as a dashed text the server would read by its
  // DATEFORMAT; a DATE column gets the day alone.
  auto valorParaEscribir = [&](size_t i) {
    const Variant& v = edicion_[i];
    if (v.IsDate() && columnas_[i].Tipo == TipoCampo::adDBDate) return Variant(v.ToDateTime().date());
    return v;
  };
  // For a column selected under an alias the statement needs the table's own column name; the
  // result's name serves when the origin is not known.
  auto nombreCol = [&](size_t i) {
    return columnas_[i].ColumnaBase.isEmpty() ? columnas_[i].Nombre : columnas_[i].ColumnaBase;
  };
  QList<Variant> p;
  long afectados = 0;
  MotorDB* motor = cn_->Motor();
  QList<ErrorDB> errores;
  if (modo_ == adEditAdd) {
    QStringList cols, marcas;
    // Only assigned columns are listed, which leaves identity and defaults to the database; an
    // explicit Null would override a default. With none assigned the statement becomes DEFAULT
    // VALUES.
    for (size_t i = 0; i < columnas_.size(); ++i) {
      if (!cambiado_[i]) continue;
      cols << Cita(nombreCol(i));
      marcas << QStringLiteral("?");
      p << valorParaEscribir(i);
    }
    const QString sql =
        cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Cita(tabla_))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Cita(tabla_), cols.join(u','), marcas.join(u','));
    if (!motor->Ejecuta(sql, &p, &afectados, nullptr, errores, true)) {
      for (const auto& e : errores) cn_->AgregaError(e);
      throw ExcepcionDB(errores.first());
    }
    std::vector<Variant> fila = edicion_;
    if (motor->EsSQLite()) {
      // Read the row back: identity and defaults as the database gave them.
      QStringList lista;
      for (size_t i = 0; i < columnas_.size(); ++i) lista << Cita(nombreCol(i));
      Recordset leido;
      QList<ErrorDB> e2;
      const QList<Variant> id{motor->UltimaIdentidad()};
      // The new row is found by its rowid and replaces the buffer's values. If the read does not
      // return exactly one row, the values as assigned are kept, since the insert itself has
      // already succeeded.
      if (motor->Ejecuta(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(lista.join(u','), Cita(tabla_)), &id,
                         nullptr, &leido, e2, true) &&
          leido.IsOpen() && leido.RecordCount() == 1) {
        for (size_t i = 0; i < columnas_.size(); ++i) fila[i] = leido.filas_[0][i];
      }
    }
    // The new row goes at the end whatever the order of the query, and becomes the current one.
    filas_.push_back(std::move(fila));
    pos_ = long(filas_.size()) - 1;
  } else {
    QStringList sets, where;
    for (size_t i = 0; i < columnas_.size(); ++i) {
      if (!cambiado_[i]) continue;
      sets << Cita(nombreCol(i)) + QStringLiteral(" = ?");
      p << valorParaEscribir(i);
    }
    // An edit opened without any column marked has nothing to write; it is closed without touching
    // the database.
    if (sets.isEmpty()) {
      CancelUpdate();
      return;
    }
    // The condition uses the values as read, not the edited ones, so a row is still found when its
    // key column is being changed.
    const auto& original = filas_[size_t(pos_)];
    std::vector<int> clave = clave_;
    if (clave.empty())
      for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].Tipo != TipoCampo::adLongVarBinary && columnas_[i].Tipo != TipoCampo::adLongVarChar &&
            columnas_[i].Tipo != TipoCampo::adDouble)
          clave.push_back(int(i));
    // These values are appended after those of SET, matching the order of the ? marks. Changing B
    // where the key A was 7 gives "SET [B] = ? WHERE [A] = ?" with the new B, then 7. Null needs
    // IS NULL, because "= NULL" matches no row.
    for (int i : clave) {
      const Variant& v = original[size_t(i)];
      if (v.IsNull()) {
        where << Cita(nombreCol(size_t(i))) + QStringLiteral(" IS NULL");
      } else {
        where << Cita(nombreCol(size_t(i))) + QStringLiteral(" = ?");
        p << v;
      }
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(Cita(tabla_), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    if (!motor->Ejecuta(sql, &p, &afectados, nullptr, errores, true)) {
      for (const auto& e : errores) cn_->AgregaError(e);
      throw ExcepcionDB(errores.first());
    }
    // The statement ran but no row still has the values read. The edit stays open, so the caller
    // can cancel it and requery.
    if (afectados == 0)
      Falla(ErrorRecordset::ConflictoActualizacion,
            QStringLiteral(
                "No se encontró la fila para actualizarla: otro puesto la modificó o la eliminó después de leerla."));
    filas_[size_t(pos_)] = edicion_;
  }
  modo_ = adEditNone;
  edicion_.clear();
  cambiado_.clear();
}

// Discards any pending edit, then deletes the current row, found by its key or, without one, by
// its column values as read. The row leaves memory only after the database has removed it.
void Recordset::Delete() {
  ExigeAbierto();
  if (!actualizable_)
    Falla(ErrorRecordset::NoActualizable, QStringLiteral("El conjunto de registros no admite bajas."));
  CancelUpdate();
  ExigeFilaActual();
  const auto& original = filas_[size_t(pos_)];
  std::vector<int> clave = clave_;
  if (clave.empty())
    for (size_t i = 0; i < columnas_.size(); ++i)
      if (columnas_[i].Tipo != TipoCampo::adLongVarBinary && columnas_[i].Tipo != TipoCampo::adDouble)
        clave.push_back(int(i));
  QStringList where;
  QList<Variant> p;
  for (int i : clave) {
    const Variant& v = original[size_t(i)];
    const QString n = Cita(columnas_[size_t(i)].ColumnaBase.isEmpty() ? columnas_[size_t(i)].Nombre
                                                                      : columnas_[size_t(i)].ColumnaBase);
    if (v.IsNull())
      where << n + QStringLiteral(" IS NULL");
    else {
      where << n + QStringLiteral(" = ?");
      p << v;
    }
  }
  QList<ErrorDB> errores;
  long afectados = 0;
  if (!cn_->Motor()->Ejecuta(
          QStringLiteral("DELETE FROM %1 WHERE %2").arg(Cita(tabla_), where.join(QStringLiteral(" AND "))), &p,
          &afectados, nullptr, errores, true))
    throw ExcepcionDB(errores.first());
  if (afectados == 0)
    Falla(ErrorRecordset::ConflictoActualizacion,
          QStringLiteral(
              "No se encontró la fila para eliminarla: otro puesto la modificó o la eliminó después de leerla."));
  // The following row takes over the same index and becomes current without a move. After deleting
  // the last row pos_ equals the size, which is EOF.
  filas_.erase(filas_.begin() + pos_);
}

// Runs the same statement again and stands on the first row, discarding a pending edit. If the
// statement fails it throws and the recordset is left closed.
void Recordset::Requery() {
  ExigeAbierto();
  if (!cn_) return;
  CancelUpdate();
  // The text and the connection are copied first, because Close resets cn_ and Open assigns
  // fuente_ anew.
  const QString sql = fuente_;
  Conexion* cn = cn_;
  // The original lock type is not stored. PreparaActualizacion only tells read-only from the rest,
  // so the optimistic lock stands for any updatable one.
  const int lock = actualizable_ ? adLockOptimistic : adLockReadOnly;
  Close();
  OpenOFalla(sql, *cn, adOpenStatic, lock);
}
