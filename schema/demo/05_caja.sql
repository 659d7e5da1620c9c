-- Cash box of the demo company: the cash payment means is named by the optional code of its account ("EF"
-- is Caja en pesos), and the destination cash box of the point of sale is set.
UPDATE TA_CONFIGURACION SET VALOR = 'EF' WHERE CLAVE = 'MedioDePagoContado';
INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES
 ('TPV_CAJADESTINO', 'DATOS', '1', '', 0);
