-- Settings, users, access rights, sessions, business units, sellers and VAT conditions.
--
-- Conventions of every file in this folder:
--  * text columns are VARCHAR(n) COLLATE CI_TB (letter case and trailing blanks ignored, as the suite's server
--    compares them); long free texts are TEXT COLLATE CI_TB;
--  * dates are DATE / DATETIME columns holding ISO text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"); the database layer
--    converts the day/month/year texts the statements send;
--  * amounts and rates are DECIMAL(19,4), percentages DECIMAL(9,4), flags BIT (0/1);
--  * physical column names are unaccented and upper case: [número asiento], Cotización, TJ_NroCupón,
--    número_Origen and CondiciónIva are the columns "NUMERO ASIENTO", COTIZACION, TJ_NROCUPON, NUMERO_ORIGEN and
--    CONDICIONIVA (the layer folds accented spellings onto them); names with a blank or hyphen keep it
--    ("NUMERO ASIENTO", "DEBE-HABER", "FECHA DESDE", "FECHA HASTA");
--  * four-character codes are stored in the suite's fixed form: digits right-aligned ("   1"), other codes
--    left-aligned and blank-filled;
--  * keys are named unique indexes (PK_<table> for the row identity, UK_<table>... for other unique keys) so that the
--    layer can report a duplicate with the constraint's name (native error 2627); no foreign keys: the posting does
--    not write parents first and a failed cash header must not stop its detail rows.

CREATE TABLE TA_CONFIGURACION (
  CLAVE            VARCHAR(100) COLLATE CI_TB NOT NULL,
  GRUPO            VARCHAR(20)  COLLATE CI_TB NOT NULL DEFAULT 'DATOS',
  VALOR            VARCHAR(255) COLLATE CI_TB,
  VALORAUX         TEXT         COLLATE CI_TB DEFAULT '',
  POLITICANEGOCIO  BIT DEFAULT 0,
  DESCRIPCION      VARCHAR(100) COLLATE CI_TB
);
-- Only the group DATOS is used; Clave stays unique within it by the data.
CREATE UNIQUE INDEX PK_TA_CONFIGURACION ON TA_CONFIGURACION (CLAVE, GRUPO);

CREATE TABLE TA_CONFIG_FORM (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  FORMULARIO  VARCHAR(100) COLLATE CI_TB,
  USUARIO     VARCHAR(50)  COLLATE CI_TB,
  TIPOOBJETO  VARCHAR(50)  COLLATE CI_TB,
  NOMBRE      VARCHAR(50)  COLLATE CI_TB,
  PROPIEDAD   VARCHAR(50)  COLLATE CI_TB,
  DATAFIELD   VARCHAR(50)  COLLATE CI_TB,
  VALOR       TEXT         COLLATE CI_TB
);
-- Several rows may share one control identity, so no unique key besides ID.
CREATE INDEX IX_TA_CONFIG_FORM_FORMULARIO ON TA_CONFIG_FORM (FORMULARIO, USUARIO, ID);

-- CLAVE holds the login password as a salted PBKDF2 digest ("pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>"),
-- never the password itself. The mail password is kept with the library's reversible encoding because the program
-- must send it to the mail server.
CREATE TABLE TA_USUARIOS (
  NOMBRE           VARCHAR(50)  COLLATE CI_TB NOT NULL,
  GRUPO            VARCHAR(20)  COLLATE CI_TB,
  IDVENDEDOR       VARCHAR(4)   COLLATE CI_TB,
  UNEGOCIO         VARCHAR(4)   COLLATE CI_TB,
  IDCAJA           VARCHAR(4)   COLLATE CI_TB,
  ADMINCENTRAL     BIT DEFAULT 0,
  VERPROFORMA      BIT DEFAULT 0,
  SUCOT            VARCHAR(4)   COLLATE CI_TB,
  LETOT            VARCHAR(1)   COLLATE CI_TB,
  EMAIL_SERVER     VARCHAR(100) COLLATE CI_TB,
  EMAIL_USUARIO    VARCHAR(100) COLLATE CI_TB,
  EMAIL_PASSWORD   VARCHAR(100) COLLATE CI_TB,
  EMAIL_SERVEROTRO VARCHAR(100) COLLATE CI_TB,
  EMAIL_DE         VARCHAR(100) COLLATE CI_TB,
  EMAIL_NOMBRE     VARCHAR(100) COLLATE CI_TB,
  CLAVE            VARCHAR(200) COLLATE CI_TB,
  ADMINISTRADOR    BIT DEFAULT 0
);
CREATE UNIQUE INDEX PK_TA_USUARIOS ON TA_USUARIOS (NOMBRE);

CREATE TABLE TA_TAREAS (
  TAREA    VARCHAR(10) COLLATE CI_TB NOT NULL,
  USUARIO  VARCHAR(50) COLLATE CI_TB NOT NULL,
  SISTEMA  VARCHAR(20) COLLATE CI_TB NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX PK_TA_TAREAS ON TA_TAREAS (USUARIO, SISTEMA, TAREA);
CREATE INDEX IX_TA_TAREAS_TAREA ON TA_TAREAS (TAREA, USUARIO);

CREATE TABLE CONTROL_ACCESO (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  USUARIO   VARCHAR(50)  COLLATE CI_TB,
  PC        VARCHAR(100) COLLATE CI_TB,
  ESTACION  VARCHAR(255) COLLATE CI_TB,
  PROGRAMA  VARCHAR(50)  COLLATE CI_TB,
  FECHAHORA DATETIME,
  ACCION    VARCHAR(20)  COLLATE CI_TB
);
CREATE INDEX IX_CONTROL_ACCESO_USUARIO ON CONTROL_ACCESO (USUARIO, FECHAHORA);

CREATE TABLE V_TA_UNIDADNEGOCIO (
  CODIGO       VARCHAR(4)   COLLATE CI_TB NOT NULL,
  DESCRIPCION  VARCHAR(100) COLLATE CI_TB,
  PDV          VARCHAR(4)   COLLATE CI_TB,
  RUTA_REPORTE VARCHAR(255) COLLATE CI_TB,
  USAEFC       BIT DEFAULT 0
);
CREATE UNIQUE INDEX PK_V_TA_UNIDADNEGOCIO ON V_TA_UNIDADNEGOCIO (CODIGO);

CREATE TABLE V_TA_VENDEDORES (
  IDVENDEDOR   VARCHAR(4)   COLLATE CI_TB NOT NULL,
  NOMBRE       VARCHAR(100) COLLATE CI_TB,
  DTO_MAXIMOCB DECIMAL(9,4)
);
CREATE UNIQUE INDEX PK_V_TA_VENDEDORES ON V_TA_VENDEDORES (IDVENDEDOR);

CREATE TABLE TA_CONDIVA (
  CODIGO      VARCHAR(4)   COLLATE CI_TB NOT NULL,
  DESCRIPCION VARCHAR(100) COLLATE CI_TB
);
CREATE UNIQUE INDEX PK_TA_CONDIVA ON TA_CONDIVA (CODIGO);
