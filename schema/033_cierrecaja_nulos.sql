-- One cash closing per cash register and operating date holds one NULL per key, as the server's unique key does:
-- two closings without a register (or without a date) for the same date (or register), or two with neither, are
-- the same key; a NULL never equals a value. As in step 017, partial unique indexes hold only the rows with a NULL
-- in the key; their names are the key's with the suffix the database layer reads back to name the key itself.
CREATE UNIQUE INDEX IF NOT EXISTS UQ_V_MV_CIERRECAJA_CAJAFECHA__NULOS1 ON V_MV_CIERRECAJA (FECHAOPERATIVA)
  WHERE IDCAJA IS NULL AND FECHAOPERATIVA IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS UQ_V_MV_CIERRECAJA_CAJAFECHA__NULOS2 ON V_MV_CIERRECAJA (IDCAJA)
  WHERE IDCAJA IS NOT NULL AND FECHAOPERATIVA IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS UQ_V_MV_CIERRECAJA_CAJAFECHA__NULOS3 ON V_MV_CIERRECAJA ((NULL IS NULL))
  WHERE IDCAJA IS NULL AND FECHAOPERATIVA IS NULL;
