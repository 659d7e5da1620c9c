-- Cash box of the demo company: the cash payment means is named by the optional code of its account ("EF"
-- is Caja en pesos), and the settings a cash closing needs are present.
UPDATE TA_CONFIGURACION SET VALOR = 'EF' WHERE CLAVE = 'MedioDePagoContado';
INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES
 ('TPV_CAJADESTINO', 'DATOS', '1', '', 0),
 ('EQU_CYB_CreditoCaja', 'DATOS', 'CC', '', 0);
