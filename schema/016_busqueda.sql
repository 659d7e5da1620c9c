-- The code search over customers and suppliers: their views filter accounts by kind and list them by name,
-- at most 100 rows. This index holds every column the search reads, in that order, so a search walks the
-- accounts of one kind by name without touching the table and stops at the hundredth match.
CREATE INDEX IX_MA_CUENTAS_BUSQUEDA ON MA_CUENTAS (TIPOVISTA, DESCRIPCION, CODIGO, DADA_DE_BAJA);
