#pragma once
// A small company database for the layer's tests: the shapes the program's statements meet
// (codes, bracketed names with blanks and hyphens, dates, amounts, named unique keys).

#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QString CarpetaDePrueba() {
  const QByteArray w = qgetenv("PERCIBOS_TEST_WORK");
  return w.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(w);
}

inline const char* EsquemaDePrueba() {
  return R"SQL(
CREATE TABLE V_MV_CPTE (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TC VARCHAR(4) COLLATE CI_TB NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL,
  CUENTA VARCHAR(15) COLLATE CI_TB,
  FECHA DATE,
  FECHAHORA DATETIME,
  IMPORTE DECIMAL(19,4),
  SALDO MONEY,
  RAZON_SOCIAL VARCHAR(50) COLLATE CI_TB,
  TELEFONO VARCHAR(30) COLLATE CI_TB,
  OBSERVACION VARCHAR(20) COLLATE CI_TB,
  CondicionIva VARCHAR(4) COLLATE CI_TB);
CREATE UNIQUE INDEX PK_V_MV_CPTE ON V_MV_CPTE (TC, IDCOMPROBANTE);
CREATE TABLE MV_APLICACION (
  TC VARCHAR(4) COLLATE CI_TB NOT NULL, IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL,
  TC_APLICADO VARCHAR(4) COLLATE CI_TB NOT NULL, ID_APLICADO VARCHAR(13) COLLATE CI_TB NOT NULL,
  NUMERO_ORIGEN INTEGER, IMPORTE DECIMAL(19,4));
CREATE UNIQUE INDEX PK_MV_APLICACION ON MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO);
CREATE TABLE MV_ASIENTOS (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  "NUMERO ASIENTO" INTEGER NOT NULL, "DEBE-HABER" VARCHAR(1) COLLATE CI_TB, CUENTA VARCHAR(15) COLLATE CI_TB,
  Cotizacion DECIMAL(19,4), TJ_NroCupon VARCHAR(20) COLLATE CI_TB, FECHA DATE, Vencimiento DATE,
  TIPO_REG VARCHAR(4) COLLATE CI_TB, IMPORTE DECIMAL(19,4), SUCURSAL VARCHAR(4) COLLATE CI_TB,
  NUMERO VARCHAR(8) COLLATE CI_TB, LETRA VARCHAR(1) COLLATE CI_TB, fechahora_grabacion DATETIME);
CREATE INDEX IX_MV_ASIENTOS_NRO ON MV_ASIENTOS ("NUMERO ASIENTO");
CREATE TABLE TA_CONFIGURACION (CLAVE VARCHAR(100) COLLATE CI_TB NOT NULL, VALOR VARCHAR(255) COLLATE CI_TB,
  VALORAUX TEXT COLLATE CI_TB);
CREATE UNIQUE INDEX PK_TA_CONFIGURACION ON TA_CONFIGURACION (CLAVE);
CREATE TABLE V_TA_CPTE (CODIGO VARCHAR(4) COLLATE CI_TB NOT NULL, TALONARIO INTEGER NOT NULL,
  A_ULTIMO_NRO INTEGER, FechaHora_Modificacion VARCHAR(20) COLLATE CI_TB);
CREATE UNIQUE INDEX PK_V_TA_CPTE ON V_TA_CPTE (CODIGO, TALONARIO);
CREATE TABLE AUX_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO VARCHAR(50) COLLATE CI_TB,
  TC VARCHAR(4) COLLATE CI_TB, IDCOMPLEMENTO INTEGER, FECHA_HORA DATETIME, FOTO BLOB);
CREATE TABLE V_MA_ARTICULOS (id INTEGER PRIMARY KEY AUTOINCREMENT, IDARTICULO VARCHAR(25) COLLATE CI_TB NOT NULL,
  DESCRIPCION VARCHAR(100) COLLATE CI_TB, CantidadUD DECIMAL(19,4));
CREATE UNIQUE INDEX UK_V_MA_ARTICULOS ON V_MA_ARTICULOS (IDARTICULO);
CREATE INDEX IX_ARTICULOS_DESC ON V_MA_ARTICULOS (DESCRIPCION);
CREATE UNIQUE INDEX IX_ARTICULOS_DESC_UNICA ON V_MA_ARTICULOS (DESCRIPCION, CantidadUD);
CREATE TABLE MA_CUENTAS_SALDOS (CUENTA VARCHAR(15) COLLATE CI_TB NOT NULL, IDVENDEDOR VARCHAR(4) COLLATE CI_TB NOT NULL,
  SALDO DECIMAL(19,4) NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX PK_MA_CUENTAS_SALDOS ON MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR);
CREATE TABLE DETALLE (ID INTEGER PRIMARY KEY, PADRE INTEGER NOT NULL REFERENCES V_MV_CPTE (ID), TEXTO VARCHAR(10) COLLATE CI_TB);
CREATE TABLE V_TA_FAMILIAS (IdFamilia VARCHAR(10) COLLATE CI_TB NOT NULL, Descripcion VARCHAR(50) COLLATE CI_TB);
CREATE TABLE MA_DESTINATARIOS (Nombre VARCHAR(50) COLLATE CI_TB, Cliente VARCHAR(15) COLLATE CI_TB,
  Codigo VARCHAR(4) COLLATE CI_TB, Sucursal VARCHAR(4) COLLATE CI_TB);
CREATE TABLE V_MV_CIERRECAJA (IDCIERRE INTEGER, FechaOperativa DATE, CERRADA BIT, CUENTA VARCHAR(15) COLLATE CI_TB);
CREATE TABLE TA_COTIZACION (ID INTEGER PRIMARY KEY AUTOINCREMENT, FECHA_HORA DATETIME, COTIZACION DECIMAL(19,4));
CREATE VIEW VE_CPTES_SALDO AS SELECT C.TC, C.IDCOMPROBANTE, C.FECHA, C.IMPORTE -
  IFNULL((SELECT SUM(A.IMPORTE) FROM MV_APLICACION A WHERE A.TC_APLICADO = C.TC AND A.ID_APLICADO = C.IDCOMPROBANTE), 0) AS SALDO
  FROM V_MV_CPTE C;
)SQL";
}

// Opens a fresh database file with the test schema.
inline void BaseDePrueba(Conexion& cn, const QString& nombre) {
  const QString ruta = CarpetaDePrueba() + u'/' + nombre;
  QFile::remove(ruta);
  QFile::remove(ruta + QStringLiteral("-wal"));
  QFile::remove(ruta + QStringLiteral("-shm"));
  ASSERT_TRUE(cn.Open(ruta, true)) << (cn.ErrorCount() ? cn.Errors().first().Description.toStdString() : "");
  ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromUtf8(EsquemaDePrueba())))
      << cn.Errors().first().Description.toStdString();
}

inline std::string Errores(const Conexion& cn) {
  std::string s;
  for (const ErrorDB& e : cn.Errors()) s += std::to_string(e.NativeError) + " " + e.Description.toStdString() + "\n";
  return s;
}

// Rows as "a|b;c|d" (Null as <null>), or "ERROR <native>" when the statement is refused.
inline QString Resultado(Conexion& cn, const QString& sql) {
  Recordset rs;
  if (!rs.Open(sql, cn)) return QStringLiteral("ERROR %1").arg(cn.PrimerErrorNativo());
  QStringList filas;
  for (; rs.IsOpen() && !rs.EOF_(); rs.MoveNext()) {
    QStringList f;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const Variant v = rs.Fields(i).Value();
      // Dates as #yyyy-mm-dd[ hh:mm:ss]#, so that a date and its text are told apart.
      if (v.IsDate())
        f << u'#' +
                 (v.ToDateTime().time() == QTime(0, 0)
                      ? v.ToDateTime().date().toString(QStringLiteral("yyyy-MM-dd"))
                      : v.ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
                 u'#';
      else
        f << (v.IsNull() ? QStringLiteral("<null>") : v.ToString());
    }
    filas << f.join(u'|');
  }
  return filas.join(u';');
}
