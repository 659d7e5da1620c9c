#pragma once
// Recordset: client-side rows in memory, as the program's callers use them.
//
// Open() reads every row at once: after it the recordset stands on its first row, BOF and EOF are both
// True exactly when no row came back, RecordCount is known. Fields("name") finds a column without regard
// to case or accents ("numero asiento" finds [NUMERO ASIENTO]); an unknown name throws 3265. Any member
// of a closed recordset throws 3704; reading a field with no current row throws 3021.
//
// Opened with a lock type other than read-only (adLockOptimistic = 3 ...) on a statement reading one table,
// the recordset is updatable: assign fields, then Update() writes the row (UPDATE ... WHERE key = the
// values read; a row changed or deleted meanwhile is refused with an error), AddNew() starts a new row
// (INSERT; the row is read back, so identity and defaults are there), CancelUpdate() drops the edit.

#include "platform/db/errordb.h"
#include "platform/variant/variant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class Conexion;
class Recordset;

// ADO DataTypeEnum codes the callers test.
namespace TipoCampo {
constexpr int adEmpty = 0;
constexpr int adSmallInt = 2;
constexpr int adInteger = 3;
constexpr int adSingle = 4;
constexpr int adDouble = 5;
constexpr int adCurrency = 6;
constexpr int adDate = 7;
constexpr int adBoolean = 11;
constexpr int adVariant = 12;
constexpr int adTinyInt = 16;
constexpr int adBigInt = 20;
constexpr int adNumeric = 131;
constexpr int adDBDate = 133;
constexpr int adDBTime = 134;
constexpr int adDBTimeStamp = 135;
constexpr int adChar = 129;
constexpr int adWChar = 130;
constexpr int adVarChar = 200;
constexpr int adLongVarChar = 201;
constexpr int adVarWChar = 202;
constexpr int adLongVarWChar = 203;
constexpr int adBinary = 128;
constexpr int adVarBinary = 204;
constexpr int adLongVarBinary = 205;
}  // namespace TipoCampo

// Cursor and lock types (accepted for the callers' sake; every recordset is client-side and static).
constexpr int adOpenForwardOnly = 0;
constexpr int adOpenKeyset = 1;
constexpr int adOpenDynamic = 2;
constexpr int adOpenStatic = 3;
constexpr int adLockReadOnly = 1;
constexpr int adLockPessimistic = 2;
constexpr int adLockOptimistic = 3;
constexpr int adLockBatchOptimistic = 4;

// Edit modes.
constexpr int adEditNone = 0;
constexpr int adEditInProgress = 1;
constexpr int adEditAdd = 2;

// Description of one result column.
struct ColumnaRS {
  QString Nombre;
  int Tipo = TipoCampo::adVarChar;
  long Tamanio = 0;
  int Precision = 0;
  int Escala = 0;
  QString TablaBase;  // the table the column comes from, when known
  QString ColumnaBase;
};

// A read-only list that recordsets share: the columns of a statement the back end keeps prepared are
// read once and never change, so each recordset of it holds them without a copy.
template <class T>
class ListaCompartida {
public:
  ListaCompartida() = default;
  ListaCompartida(std::vector<T> v) : p_(std::make_shared<const std::vector<T>>(std::move(v))) {}
  ListaCompartida(std::shared_ptr<const std::vector<T>> p) : p_(std::move(p)) {}
  const T& operator[](size_t i) const { return (*p_)[i]; }
  size_t size() const { return p_ ? p_->size() : 0; }
  bool empty() const { return size() == 0; }
  typename std::vector<T>::const_iterator begin() const { return Vector().begin(); }
  typename std::vector<T>::const_iterator end() const { return Vector().end(); }
  void clear() { p_.reset(); }
  const std::vector<T>& Vector() const {
    static const std::vector<T> vacia;
    return p_ ? *p_ : vacia;
  }

private:
  std::shared_ptr<const std::vector<T>> p_;
};

class Field {
public:
  QString Name() const;
  int Type() const;
  long DefinedSize() const;
  long ActualSize() const;
  int Precision() const;
  int NumericScale() const;
  // The value on the current row (the edited value while an edit is in progress).
  Variant Value() const;
  Variant OriginalValue() const;
  // Assignment: only on an updatable recordset with a current row (starts an edit) or after AddNew.
  void SetValue(const Variant& v);
  Field& operator=(const Variant& v) {
    SetValue(v);
    return *this;
  }
  operator Variant() const { return Value(); }
  // Appends bytes to a binary field (pictures stored in 1024-byte chunks).
  void AppendChunk(const QByteArray& bytes);

private:
  friend class Recordset;
  Field(Recordset* rs, int indice) : rs_(rs), indice_(indice) {}
  Recordset* rs_;
  int indice_;
};

class Recordset {
public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;

  // Opens on a connection. Returns False (errors in the connection's list) when the statement fails;
  // the recordset then stays closed. Closes first when open.
  bool Open(const QString& sql, Conexion& cn, int cursorType = adOpenStatic, int lockType = adLockReadOnly);
  // The same, throwing ExcepcionDB with the connection's first error.
  void OpenOFalla(const QString& sql, Conexion& cn, int cursorType = adOpenStatic, int lockType = adLockReadOnly);
  // Throws 3219 when an edit is pending (CancelUpdate first); a closed recordset is left alone.
  void Close();
  int State() const { return abierto_ ? 1 : 0; }
  bool IsOpen() const { return abierto_; }
  QString Source() const;

  bool BOF() const;
  bool EOF_() const;  // EOF is a macro in <cstdio>; EOF_() and Eof() are the same member
  bool Eof() const { return EOF_(); }
  long RecordCount() const;
  long AbsolutePosition() const;  // 1-based; -2 (adPosBOF) / -3 (adPosEOF) off the rows
  void SetAbsolutePosition(long posicion);
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  void Move(long filas);

  int FieldCount() const;
  Field& Fields(const QString& nombre);
  Field& Fields(int indice);
  Field& operator[](const QString& nombre) { return Fields(nombre); }
  bool TieneCampo(const QString& nombre) const;  // no throw

  // Editing (updatable recordsets only; 3251 otherwise).
  bool Updatable() const;
  int EditMode() const;
  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();  // deletes the current row from the table
  void Requery();

  // Used by the back ends to fill a recordset. claves: ClavesDe(columnas), when the back end keeps them
  // for a statement it runs again (empty: worked out here).
  void Carga(std::vector<ColumnaRS> columnas, std::vector<std::vector<Variant>> filas, const QString& fuente,
             std::vector<QString> claves = {});
  // The same with the columns (and their ClavesDe) a back end keeps for a prepared statement: shared, not copied.
  void Carga(std::shared_ptr<const std::vector<ColumnaRS>> columnas, std::vector<std::vector<Variant>> filas,
             const QString& fuente, std::shared_ptr<const std::vector<QString>> claves);
  // The form of each column's name that lookups by name compare (letter case and accents ignored).
  static std::vector<QString> ClavesDe(const std::vector<ColumnaRS>& columnas);
  const std::vector<ColumnaRS>& Columnas() const { return columnas_.Vector(); }

private:
  friend class Field;
  void ExigeAbierto() const;
  void ExigeFilaActual() const;
  int IndiceDe(const QString& nombre) const;
  void ArmaCampos(ListaCompartida<QString> claves = {});
  void PreparaActualizacion(Conexion& cn, int lockType);

  bool abierto_ = false;
  QString fuente_;
  ListaCompartida<ColumnaRS> columnas_;
  std::vector<std::vector<Variant>> filas_;
  // One block for all the fields; a move of the recordset moves the block, so a Field& stays valid.
  std::vector<Field> campos_;
  ListaCompartida<QString> claves_;  // ClaveNombre of each column, in step with campos_
  long pos_ = 0;                     // 0-based current row; -1 = BOF, size = EOF

  // Editing state.
  Conexion* cn_ = nullptr;
  bool actualizable_ = false;
  QString tabla_;
  std::vector<int> clave_;  // result column indexes identifying a row (empty: all columns)
  int modo_ = adEditNone;
  std::vector<Variant> edicion_;
  std::vector<bool> cambiado_;
};
