-- Payment means of the demo company as the collections screen takes them: the card accounts ask for the
-- coupon data; the received cheques' account is "CHT" (third-party cheques, also the account a cheque's code
-- line becomes), so that no received cheque is booked as an own cheque ("CH", an account of its own); the
-- advances account named by its code; the issuer's tax number asked for cheques above 1.000.000.
UPDATE MA_CUENTAS SET NOPIDEDATOSTARJETA = '0' WHERE MEDIODEPAGO = 'TJ';
UPDATE MA_CUENTAS SET CODIGOOPCIONAL = 'CHT', DESCRIPCION = 'Cheques de terceros en cartera'
 WHERE CODIGO = '1.1.02.001';
UPDATE TA_CONFIGURACION SET VALOR = '2.1.05.001' WHERE CLAVE = 'TituloAnticipoClientes';
INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES
 ('DatosChequeIngreso', 'DATOS', 'SI', '', 0),
 ('ValorTopeRG1547', 'DATOS', '1000000', '', 0);
INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, MONEDA, NOPIDEDATOSTARJETA,
                        USACCOSTOS, TITULO, CAJAYBANCO, DADA_DE_BAJA) VALUES
 ('1.1.02.003', 'CH', 'Cheques propios', 'CH', '', 1, NULL, 0, 0, 1, 0);
