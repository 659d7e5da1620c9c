-- Demo vouchers: unpaid invoices and debit notes, a paid invoice, an unapplied credit note and a receipt with an
-- unapplied remainder, for several customers and both business units, with the receipts' journal entries.

INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CODIGOPOSTAL,
                       IDPROVINCIA, TELEFONO, DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, COMENTARIOS, IMPORTE,
                       IMPDESCUENTO1, IDREPARTO, SUCURSAL, NUMERO, LETRA, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO,
                       IDVENDEDOR, MONEDA, CODCPTEAFIP, VENCIMIENTO) VALUES
 ('2026-11-05', 'FC', '000100000101A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345',
  'Ciudad Autónoma de Buenos Aires', 'C1416', '   0', '011 4582-1100', '  80', '30-70987654-2', '   1', '',
  242000, 0, 0, '0001', '00000101', 'A', '   1', '   1', 'ADMIN', '   1', '1', 1, '2026-12-05'),
 ('2026-12-02', 'FC', '000100000105A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345',
  'Ciudad Autónoma de Buenos Aires', 'C1416', '   0', '011 4582-1100', '  80', '30-70987654-2', '   1', '',
  181500, 0, 0, '0001', '00000105', 'A', '   1', '   1', 'ADMIN', '   1', '1', 1, '2027-01-01'),
 ('2026-12-10', 'ND', '000100000007A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345',
  'Ciudad Autónoma de Buenos Aires', 'C1416', '   0', '011 4582-1100', '  80', '30-70987654-2', '   1',
  'Intereses por pago fuera de término', 12100, 0, 0, '0001', '00000007', 'A', '   1', '   1', 'ADMIN', '   1', '1',
  2, '2026-12-20'),
 ('2026-12-12', 'NC', '000100000012A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345',
  'Ciudad Autónoma de Buenos Aires', 'C1416', '   0', '011 4582-1100', '  80', '30-70987654-2', '   1',
  'Devolución de mercadería', 30250, 0, 0, '0001', '00000012', 'A', '   1', '   1', 'ADMIN', '   1', '1', 3, NULL),
 ('2026-10-28', 'FC', '000100000098A', 0, 'CL0002', 'Distribuidora Norte S.A.', 'Bv. Oroño 870', 'Rosario',
  'S2000', '  12', '0341 425-7788', '  80', '30-69871234-8', '   1', '', 300000, 0, 0, '0001', '00000098', 'A',
  '   2', '   2', 'ADMIN', '   2', '1', 1, '2026-11-27'),
 ('2026-11-20', 'FC', '000100000103A', 0, 'CL0002', 'Distribuidora Norte S.A.', 'Bv. Oroño 870', 'Rosario',
  'S2000', '  12', '0341 425-7788', '  80', '30-69871234-8', '   1', '', 484000, 0, 0, '0001', '00000103', 'A',
  '   2', '   2', 'ADMIN', '   2', '1', 1, '2026-12-20'),
 ('2026-12-01', 'FC', '000100000044B', 0, 'CL0003', 'Pérez, Juan Carlos', 'Belgrano 455', 'Quilmes', 'B1878',
  '   1', '011 4253-9090', '  80', '20-28456789-8', '   6', '', 60500, 0, 0, '0001', '00000044', 'B', '   1',
  '   1', 'ADMIN', '   1', '1', 6, '2026-12-31'),
 ('2026-12-05', 'ND', '000100000002B', 0, 'CL0003', 'Pérez, Juan Carlos', 'Belgrano 455', 'Quilmes', 'B1878',
  '   1', '011 4253-9090', '  80', '20-28456789-8', '   6', 'Gastos por cheque rechazado', 3500, 0, 0, '0001',
  '00000002', 'B', '   1', '   1', 'ADMIN', '   1', '1', 7, '2026-12-15'),
 ('2026-12-18', 'FC', '000100000045B', 0, 'CL0004', 'Panadería La Espiga', 'Mitre 120', 'La Plata', 'B1900',
  '   1', '0221 421-3344', '  80', '27-31654987-5', '   5', '', 18150, 0, 0, '0001', '00000045', 'B', '   1',
  '   1', 'ADMIN', '   1', '1', 6, '2027-01-17'),
 ('2026-12-10', 'FC', '000100000108A', 0, 'CL0005', 'Agropecuaria Los Álamos S.A.', 'Ruta 8 km 210', 'Río Cuarto',
  'X5800', '   3', '0358 464-1200', '  80', '30-50012345-8', '   1', 'Factura en dólares', 12100, 0, 0, '0001',
  '00000108', 'A', '   1', '   1', 'ADMIN', '   2', '2', 1, '2027-01-09'),
 ('2026-11-25', 'CB', '000100000050X', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 'Av. San Martín 2345',
  'Ciudad Autónoma de Buenos Aires', 'C1416', '   0', '011 4582-1100', '  80', '30-70987654-2', '   1',
  'Pago a cuenta', 100000, 0, 0, '0001', '00000050', 'X', '   1', '   1', 'CAJERO', '   1', '1', NULL, NULL),
 ('2026-12-15', 'CB', '000200000007X', 0, 'CL0002', 'Distribuidora Norte S.A.', 'Bv. Oroño 870', 'Rosario',
  'S2000', '  12', '0341 425-7788', '  80', '30-69871234-8', '   1', '', 350000, 0, 0, '0002', '00000007', 'X',
  '   2', '   2', 'CAJERO', '   2', '1', NULL, NULL);

-- The receipt 0001-00000050 paid part of invoice 101; receipt 0002-00000007 paid invoice 98 and left 50.000 unapplied.
INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN,
                           LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES
 ('CL0001', 'CB', '0001', '00000050', 'X', 'FC', '0001', '00000101', 'A', 100000, 'CB', '000100000050X'),
 ('CL0002', 'CB', '0002', '00000007', 'X', 'FC', '0001', '00000098', 'A', 300000, 'CB', '000200000007X');

INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, UNEGOCIO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA,
                         CABIMPORTE, "DEBE-HABER", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MONEDA,
                         COTIZACION, IDCAJAS, DETALLE, IDVENDEDOR, IDBANCO, NROCOMPROBANTEBANCARIO, CLEARING,
                         CHPROPIO, VENCIMIENTO, CUENTAORIGEN, TJ_OBSERVACIONES, USUARIO_LOGEADO,
                         FECHAHORA_GRABACION) VALUES
 ('2026-11-25', '2026-11-25', '   1', 11, 1, '1.1.01.001', 1, 100000, 'D', 100000, 2026, 'CB', '0001',
  '00000050', 'X', '', '   1', 1, '   1', 'Pago a cuenta', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'CAJERO',
  '2026-11-25 10:42:00'),
 ('2026-11-25', '2026-11-25', '   1', 11, 1, 'CL0001', 2, 100000, 'H', 100000, 2026, 'CB', '0001',
  '00000050', 'X', '', '   1', 1, '   1', 'Pago a cuenta', '   1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'CAJERO',
  '2026-11-25 10:42:00'),
 ('2026-12-15', '2026-12-15', '   2', 12, 1, '1.1.02.001', 1, 350000, 'D', 350000, 2026, 'CB', '0002',
  '00000007', 'X', '', '   1', 1, '   2', '', '', '  11', '0001-12345678', 48, 0, '2027-01-14', 'CL0002',
  '30-69871234-8', 'CAJERO', '2026-12-15 16:05:00'),
 ('2026-12-15', '2026-12-15', '   2', 12, 1, 'CL0002', 2, 350000, 'H', 350000, 2026, 'CB', '0002',
  '00000007', 'X', '', '   1', 1, '   2', '', '   2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'CAJERO',
  '2026-12-15 16:05:00');

INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) VALUES
 ('CB', '000100000050X', 0, 'A', '2026-11-25 10:42:00', 'CAJERO', 'DEMO', 'DEMO|CAJERO'),
 ('CB', '000200000007X', 0, 'A', '2026-12-15 16:05:00', 'CAJERO', 'DEMO', 'DEMO|CAJERO');
