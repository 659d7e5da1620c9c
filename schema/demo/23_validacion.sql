-- Operating-date range of the demo company: a year either side of the day the database is made, so a new cashier
-- posts on that day; and the fiscal year of that day when the demo's own years do not hold it. Dates of settings
-- are day-first texts, as the other settings of the company.
INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES
 ('FECHAOPERDESDE', 'DATOS', strftime('%d/%m/%Y', 'now', 'localtime', '-1 year'), '', 0),
 ('FECHAOPERHASTA', 'DATOS', strftime('%d/%m/%Y', 'now', 'localtime', '+1 year'), '', 0);

INSERT INTO MV_EJERCICIOS (PERIODO, "FECHA DESDE", "FECHA HASTA", DESCRIPCION)
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), strftime('%Y-01-01', 'now', 'localtime'),
       strftime('%Y-12-31', 'now', 'localtime'), 'Ejercicio ' || strftime('%Y', 'now', 'localtime')
 WHERE NOT EXISTS (SELECT 1 FROM MV_EJERCICIOS WHERE PERIODO = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER));
