-- Cost centres of the demo company: the discount granted to a customer in a receipt is split between the two
-- branches by a named distribution that the cashier confirms (a receipt with a discount opens the dialog).

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, TITULO) VALUES
 ('SUC',  'Sucursales', 1),
 ('SUC1', 'Sucursal Casa Central', 0),
 ('SUC2', 'Sucursal Rosario', 0),
 ('COB',  'Cobranzas', 0);

INSERT INTO MA_CUENTAS_CCDIST (CODIGO, NOMBRE, CONCEPTO, CCOSTO, PORCENTAJE, PIDECONFIRMACION) VALUES
 ('DESC', 'Descuentos por sucursal', 'Descuentos otorgados en recibos', 'SUC1', 70, 0),
 ('DESC', 'Descuentos por sucursal', 'Descuentos otorgados en recibos', 'SUC2', 30, 0);

-- The account's own centres as well, for the search box of the dialog's entry row.
INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, PIDECONFIRMACION) VALUES
 ('4.2.01.001', 'SUC1', 50, 0, 0),
 ('4.2.01.001', 'SUC2', 50, 0, 0),
 ('4.2.01.001', 'COB', 0, 0, 0);

UPDATE MA_CUENTAS SET CC_DIST = 'DESC', USACCOSTOS = 1 WHERE CODIGO = '4.2.01.001';
