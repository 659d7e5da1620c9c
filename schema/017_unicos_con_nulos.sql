-- Unique keys and NULL. SQL Server lets a unique index hold one NULL per key (two NULLs are a duplicate);
-- SQLite lets any number through. Three keys of this schema have columns that may be NULL, and each relies
-- on SQL Server's rule:
--   UK_MV_ASIENTOS_NUMERO (PERIODO, MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO", SECUENCIA): two workstations
--     that number an entry alike must collide (2627) even when PERIODO or TIPO_REG came NULL (an entry another
--     program of the suite wrote), or both would keep the same number;
--   PK_TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO): a NULL USUARIO is the one setting for every workstation;
--   PK_MV_APLICACION (..., IDCOMPROBANTE_ORIGEN, ...): an application whose origin parts leave the key NULL
--     must still be refused the second time.
-- The partial indexes below hold only the rows with a NULL in the key and compare the rest of it, so two such
-- rows collide as in SQL Server while a NULL never equals a value. Rows without NULLs are not in them (no cost
-- for the posting). Their names begin with the key's own, so the native error (2627) names it.
CREATE UNIQUE INDEX IF NOT EXISTS UK_MV_ASIENTOS_NUMERO_SIN_PERIODO ON MV_ASIENTOS
  (MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO", SECUENCIA) WHERE PERIODO IS NULL AND TIPO_REG IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS UK_MV_ASIENTOS_NUMERO_SIN_TIPO ON MV_ASIENTOS
  (PERIODO, MES_OPERATIVO, "NUMERO ASIENTO", SECUENCIA) WHERE TIPO_REG IS NULL AND PERIODO IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS UK_MV_ASIENTOS_NUMERO_SIN_AMBOS ON MV_ASIENTOS
  (MES_OPERATIVO, "NUMERO ASIENTO", SECUENCIA) WHERE PERIODO IS NULL AND TIPO_REG IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS PK_TA_CONFIG_IMP_CPTE_SIN_USUARIO ON TA_CONFIG_IMP_CPTE (TC, LETRA)
  WHERE USUARIO IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS PK_MV_APLICACION_SIN_ORIGEN ON MV_APLICACION
  (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, IDCOMPROBANTE_PRINT) WHERE IDCOMPROBANTE_ORIGEN IS NULL;
