-- Receipts saved at a point of sale whose copy the central server did not take (unreachable, or it refused
-- the batch): the whole batch is kept so it can be sent again; ENVIADA marks the copies resent since.
CREATE TABLE AUX_COPIAS_CENTRAL (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            VARCHAR(4)   COLLATE CI_TB NOT NULL,
  IDCOMPROBANTE VARCHAR(13)  COLLATE CI_TB NOT NULL,
  FECHAHORA     DATETIME,
  LOTE          TEXT,
  ERROR         INTEGER,
  DESCRIPCION   VARCHAR(250) COLLATE CI_TB,
  PC            VARCHAR(100) COLLATE CI_TB,
  USUARIO       VARCHAR(50)  COLLATE CI_TB,
  ENVIADA       BIT NOT NULL DEFAULT 0
);
CREATE INDEX IX_AUX_COPIAS_CENTRAL_PENDIENTES ON AUX_COPIAS_CENTRAL (ENVIADA, ID);
