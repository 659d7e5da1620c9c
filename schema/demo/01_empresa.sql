-- Demo company "Demo S.A.": settings, business units, cash boxes, sellers, users, VAT conditions, currencies,
-- banks, chart of accounts, customers, numbering books and fiscal periods. Codes of four characters are stored in
-- the fixed form (digits right-aligned: "   1"); dates are ISO text.

INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES
 ('NOMBRE', 'DATOS', 'DEMO S.A.', '', 0),
 ('CUIT', 'DATOS', '30-71234567-1', '', 0),
 ('CONDIVA', 'DATOS', '   1', '', 0),
 ('INICIOACTIVIDADES', 'DATOS', '01/03/2015', '', 0),
 ('INGRESOSBRUTOS', 'DATOS', '901-123456-7', '', 0),
 ('CALLE', 'DATOS', 'Av. Corrientes', '', 0),
 ('NUMERO', 'DATOS', '1234', '', 0),
 ('LOCALIDAD', 'DATOS', 'Ciudad Autónoma de Buenos Aires', '', 0),
 ('CPOSTAL', 'DATOS', 'C1043', '', 0),
 ('PROVINCIA', 'DATOS', 'CABA', '', 0),
 ('TELEFONO', 'DATOS', '011 4321-5678', '', 0),
 ('DOMICILIO', 'DATOS', 'Av. Corrientes 1234 - (C1043) Ciudad Autónoma de Buenos Aires', '', 0),
 ('TPV_SUCURSAL', 'DATOS', '0001', '', 0),
 ('UTILIZARFECHADIA', 'DATOS', 'NO', '', 0),
 ('TimeOut', 'DATOS', '45', '', 0),
 ('PERIODO', 'DATOS', '2026', '', 0),
 ('CantidadDecimales', 'DATOS', '2', '', 0),
 ('CFondo', 'DATOS', '16774117', '', 0),
 ('CLetra', 'DATOS', '0', '', 0),
 ('UsaFacturaProforma', 'DATOS', 'NO', '', 0),
 ('MezclarProformas', 'DATOS', 'NO', '', 0),
 ('chequesxunegocio', 'DATOS', 'NO', '', 0),
 ('PerciboAplicacionAuto', 'DATOS', 'SI', '', 0),
 ('NoProponeNroCB', 'DATOS', 'NO', '', 0),
 ('NoMostrarDescuentosEnPercibos', 'DATOS', 'NO', '', 0),
 ('PercibosItems', 'DATOS', '20', '', 0),
 ('PercibosCopiasPorPagina', 'DATOS', '1', '', 0),
 ('MedioDePagoContado', 'DATOS', '1.1.01.001', '', 0),
 ('TituloClientes', 'DATOS', 'CL', '', 0),
 ('TituloProveedores', 'DATOS', 'PR', '', 0),
 ('TituloBancos', 'DATOS', 'Bancos', '', 0),
 ('TituloAnticipoClientes', 'DATOS', 'Anticipo de clientes', '', 0),
 ('CuentaDesCuentosOtorgados', 'DATOS', '4.2.01.001', '', 0),
 ('CuentaDesCuentosObtenidos', 'DATOS', '4.3.01.001', '', 0),
 ('EQU_FC', 'DATOS', 'FC', '', 0),
 ('EQU_FP', 'DATOS', 'FP', '', 0),
 ('EQU_NC', 'DATOS', 'NC', '', 0),
 ('EQU_ND', 'DATOS', 'ND', '', 0),
 ('EQU_CB', 'DATOS', 'CB', '', 0),
 ('EQU_CBCT', 'DATOS', 'CBCT', '', 0),
 ('CTA_RET_OTRA_1.1.05.004', 'DATOS', 'SU', '', 0),
 ('TPV_SERVER', 'DATOS', '', '', 0),
 ('MostrarStockenConsultas', 'DATOS', 'NO', '', 0),
 ('MADERERA', 'DATOS', 'NO', '', 0),
 ('EXIGECLAVECONSULTALIKEARTICULOS', 'DATOS', 'NO', '', 0),
 ('SS_BloqueoActivo', 'DATOS', 'NO', '', 0),
 ('LEYENDACOMPROBANTES', 'DATOS', 'Gracias por su pago', '', 0);

INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES
 ('   1', 'Responsable Inscripto'),
 ('   2', 'Responsable No Inscripto'),
 ('   3', 'Exento'),
 ('   4', 'No Responsable'),
 ('   5', 'Consumidor Final'),
 ('   6', 'Responsable Monotributo'),
 ('   7', 'Sujeto No Categorizado'),
 ('   8', 'Monotributista Social');

INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES
 ('   0', 'Ciudad Autónoma de Buenos Aires'),
 ('   1', 'Buenos Aires'),
 ('   3', 'Córdoba'),
 ('   7', 'Mendoza'),
 ('  12', 'Santa Fe'),
 ('  14', 'Tucumán');

INSERT INTO TA_PROVINCIAS (CODIGO, DESCRIPCION) SELECT CODIGO, DESCRIPCION FROM TA_ESTADOS;

INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES
 ('  80', 'CUIT'), ('  86', 'CUIL'), ('  96', 'DNI'), ('  99', 'Sin identificar');

INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, PDV, RUTA_REPORTE, USAEFC) VALUES
 ('   1', 'Casa Central', '0001', '', 0),
 ('   2', 'Sucursal Rosario', '0002', '', 0);

INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES
 ('   1', 'Caja Casa Central', '   1'),
 ('   2', 'Caja Rosario', '   2');

INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE, DTO_MAXIMOCB) VALUES
 ('   1', 'Martín Gómez', 5),
 ('   2', 'Laura Fernández', 0);

-- Passwords are salted PBKDF2-SHA256 digests (see schema/demo/README.md for the demo passwords).
INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, IDVENDEDOR, UNEGOCIO, IDCAJA, ADMINCENTRAL, VERPROFORMA, SUCOT, LETOT,
                         CLAVE, ADMINISTRADOR) VALUES
 ('ADMIN', 'ADMINISTRACION', '', '   1', '   1', 1, 1, '0000', '',
  'pbkdf2-sha256$100000$9f2c4a7d1e6b3850a4c2d9e1f7b36a05$e71fddcfc7814347bcb125d702ae8533fc139d6b1b82e0a42ee93c110973df35', 1),
 ('CAJERO', 'CAJA', '   1', '   1', '   1', 0, 0, '0001', 'X',
  'pbkdf2-sha256$100000$3b8e0d5a9c1f7e2d6a4b0c9e8f1d2a73$4742f9f90aca89cb0d0fd0a5011bf0102ea30656ed0aa1d603d801cbeb0fa951', 0);

-- Creation rights of the code search for the administrator.
INSERT INTO TA_TAREAS (TAREA, USUARIO, SISTEMA) VALUES
 ('D010301', 'ADMIN', ''), ('D010180', 'ADMIN', ''), ('D010160', 'ADMIN', '');

INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, CODIGOAFIP, SIMBOLO) VALUES
 (' 1', 'Pesos', 'PES', '$'),
 (' 2', 'Dólares estadounidenses', 'DOL', 'US$');

INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3, MONEDA4, MONEDA5) VALUES
 ('2026-12-01 10:00:00', 1, 1452.5, 0, 0, 0),
 ('2026-12-22 10:00:00', 1, 1468.75, 0, 0, 0);

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
 ('   7', 'Banco de Galicia y Buenos Aires'),
 ('  11', 'Banco de la Nación Argentina'),
 ('  14', 'Banco de la Provincia de Buenos Aires'),
 ('  17', 'BBVA Argentina'),
 ('  72', 'Banco Santander Argentina');

INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, MONEDA, NOPIDEDATOSTARJETA,
                        USACCOSTOS, TITULO, CAJAYBANCO, DADA_DE_BAJA) VALUES
 ('1',           '',      'ACTIVO',                              '',   '',   1, NULL, 0, 1, 0, 0),
 ('1.1.01.001',  'EF',    'Caja en pesos',                       'EF', '',   1, NULL, 0, 0, 1, 0),
 ('1.1.01.002',  'EFU',   'Caja en dólares',                     'EF', '',   2, NULL, 0, 0, 1, 0),
 ('1.1.02.001',  'CH',    'Valores a depositar',                 'CH', '',   1, NULL, 0, 0, 1, 0),
 ('1.1.02.002',  'CHD',   'Cheques de pago diferido en cartera', 'CH', '',   1, NULL, 0, 0, 1, 0),
 ('1.1.03.001',  'GAL',   'Banco Galicia cuenta corriente',      'DB', 'BC', 1, NULL, 0, 0, 1, 0),
 ('1.1.03.002',  'BNA',   'Banco Nación cuenta corriente',       'DC', 'BC', 1, NULL, 0, 0, 1, 0),
 ('1.1.04.001',  'VISA',  'Tarjeta Visa a cobrar',               'TJ', '',   1, 'NO', 0, 0, 0, 0),
 ('1.1.04.002',  'MC',    'Tarjeta Mastercard a cobrar',         'TJ', '',   1, 'NO', 0, 0, 0, 0),
 ('1.1.05.001',  'RIVA',  'Retención de IVA sufrida',            'RI', '',   1, NULL, 0, 0, 0, 0),
 ('1.1.05.002',  'RIB',   'Retención de Ingresos Brutos sufrida','RB', '',   1, NULL, 0, 0, 0, 0),
 ('1.1.05.003',  'RGAN',  'Retención de Ganancias sufrida',      'RG', '',   1, NULL, 0, 0, 0, 0),
 ('1.1.05.004',  'RSUSS', 'Retención SUSS sufrida',              'RO', '',   1, NULL, 0, 0, 0, 0),
 ('2.1.03.001',  '',      'IVA débito fiscal',                   '',   '',   1, NULL, 0, 0, 0, 0),
 ('2.1.03.002',  '',      'Percepciones de IVA a depositar',     '',   '',   1, NULL, 0, 0, 0, 0),
 ('2.1.03.003',  '',      'Percepciones de IIBB a depositar',    '',   '',   1, NULL, 0, 0, 0, 0),
 ('2.1.05.001',  '',      'Anticipos de clientes',               '',   '',   1, NULL, 0, 0, 0, 0),
 ('4.1.01.001',  '',      'Ventas',                              '',   '',   1, NULL, 1, 0, 0, 0),
 ('4.2.01.001',  '',      'Descuentos otorgados',                '',   '',   1, NULL, 0, 0, 0, 0),
 ('4.3.01.001',  '',      'Descuentos obtenidos',                '',   '',   1, NULL, 0, 0, 0, 0),
 ('CL0001',      '1',     'Ferretería El Tornillo S.R.L.',       '',   'CL', 1, NULL, 0, 0, 0, 0),
 ('CL0002',      '2',     'Distribuidora Norte S.A.',            '',   'CL', 1, NULL, 0, 0, 0, 0),
 ('CL0003',      '3',     'Pérez, Juan Carlos',                  '',   'CL', 1, NULL, 0, 0, 0, 0),
 ('CL0004',      '4',     'Panadería La Espiga',                 '',   'CL', 1, NULL, 0, 0, 0, 0),
 ('CL0005',      '5',     'Agropecuaria Los Álamos S.A.',        '',   'CL', 1, NULL, 0, 0, 0, 0),
 ('CL0006',      '6',     'Comercial del Sur S.A. (baja)',       '',   'CL', 1, NULL, 0, 0, 0, 1),
 ('PR0001',      '',      'Papelera Centro S.A.',                '',   'PR', 1, NULL, 0, 0, 0, 0);

INSERT INTO MA_CUENTASADIC (CODIGO, IVA, IDVENDEDOR, NUMERO_DOCUMENTO, MAIL, CALLE, NUMERO, CPOSTAL, LOCALIDAD,
                            TELEFONO, PROVINCIA, DOCUMENTO_TIPO, CONTACTO) VALUES
 ('CL0001', '   1', '   1', '30-70987654-2', 'administracion@eltornillo.com.ar', 'Av. San Martín', '2345', 'C1416',
  'Ciudad Autónoma de Buenos Aires', '011 4582-1100', '   0', '  80', 'Roberto Díaz'),
 ('CL0002', '   1', '   2', '30-69871234-8', 'pagos@distnorte.com.ar', 'Bv. Oroño', '870', 'S2000',
  'Rosario', '0341 425-7788', '  12', '  80', 'Silvia Ruiz'),
 ('CL0003', '   6', '   1', '20-28456789-8', 'jcperez@correo.com.ar', 'Belgrano', '455', 'B1878',
  'Quilmes', '011 4253-9090', '   1', '  80', ''),
 ('CL0004', '   5', '   1', '27-31654987-5', '', 'Mitre', '120', 'B1900',
  'La Plata', '0221 421-3344', '   1', '  80', 'Ana López'),
 ('CL0005', '   1', '   2', '30-50012345-8', 'tesoreria@losalamos.com.ar', 'Ruta 8 km', '210', 'X5800',
  'Río Cuarto', '0358 464-1200', '   3', '  80', 'Hugo Bianchi'),
 ('CL0006', '   1', '   1', '30-71555888-9', '', 'Rivadavia', '5000', 'C1424',
  'Ciudad Autónoma de Buenos Aires', '011 4901-0000', '   0', '  80', ''),
 ('PR0001', '   1', '', '20-25111222-4', 'ventas@papeleracentro.com.ar', 'Lavalle', '990', 'C1047',
  'Ciudad Autónoma de Buenos Aires', '011 4322-5500', '   0', '  80', '');

INSERT INTO MV_ALERTA (CUENTA, ACTIVO, MENSAJE) VALUES
 ('CL0003', 1, 'Cliente con cheques rechazados: aceptar solo efectivo o transferencia.');

INSERT INTO TA_CUENTASIVA (DFI_IVARI, DFI_IVARNI, DFI_IVACF, DFI_IVARM, DFI_IVAREC, V_DFI_PERCIVA, DFI_RETPERC,
                           V_DFI_PERCIB, DFI_RETIBTOS, V_DFI_IMPINT, V_DFI_DESCUENTO, CFI_RETPERC, CFI_RETIBTOS,
                           CFI_RETIGAN, CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO, PG_RETIVA, PG_RETIB,
                           PG_RETGAN, PG_DESCUENTO, CFI_IVARI) VALUES
 ('2.1.03.001', '2.1.03.001', '2.1.03.001', '2.1.03.001', '2.1.03.001', '2.1.03.002', '2.1.03.002',
  '2.1.03.003', '2.1.03.003', '', '4.2.01.001', '1.1.05.001', '1.1.05.002',
  '1.1.05.003', '1.1.05.001', '1.1.05.002', '1.1.05.003', '4.2.01.001', '', '',
  '', '4.3.01.001', '');

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, TITULO) VALUES
 ('   1', 'Administración', 0),
 ('   2', 'Comercial', 0);
INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, PIDECONFIRMACION) VALUES
 ('4.1.01.001', '   2', 100, 0, 0);

INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES
 ('1.1.01.001', 20000), ('1.1.01.001', 10000), ('1.1.01.001', 2000), ('1.1.01.001', 1000),
 ('1.1.01.001', 500), ('1.1.01.001', 200), ('1.1.01.001', 100), ('1.1.01.001', 50), ('1.1.01.001', 20),
 ('1.1.01.001', 10), ('1.1.01.002', 100), ('1.1.01.002', 50), ('1.1.01.002', 20), ('1.1.01.002', 10);

-- Voucher types of every system; the numbering books are in V_TA_CPTE only.
INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION, LETRAS, DEBEHABER) VALUES
 ('FC', 'VENTAS', 0, 'Factura', 'ABC', 'D'),
 ('FP', 'VENTAS', 0, 'Factura proforma', 'X', 'D'),
 ('ND', 'VENTAS', 0, 'Nota de débito', 'ABC', 'D'),
 ('NC', 'VENTAS', 0, 'Nota de crédito', 'ABC', 'H'),
 ('NCFP', 'VENTAS', 0, 'Nota de crédito proforma', 'X', 'H'),
 ('CB', 'VENTAS', 0, 'Recibo', 'X', 'H'),
 ('CBFP', 'VENTAS', 0, 'Recibo proforma', 'X', 'H'),
 ('CBCT', 'VENTAS', 0, 'Recibo por cuenta de terceros', 'X', 'H');

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, LETRAS, UNEGOCIO, EXTERNO, MODIFICANUMERACION, SISTEMA,
                       FECHAHORA_MODIFICACION, DEBEHABER,
                       A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, A_SUC_DEFAULT,
                       B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA, B_SUC_DEFAULT,
                       X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA, X_SUC_DEFAULT, VENCEX) VALUES
 ('FC', 1, 'Factura', 'AB', '', 1, 0, 'VENTAS', '20/12/26 18:30', 'D',
  110, 1, 99999999, 1, 46, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL),
 ('ND', 1, 'Nota de débito', 'AB', '', 1, 0, 'VENTAS', '15/12/26 11:00', 'D',
  9, 1, 99999999, 1, 3, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL),
 ('NC', 1, 'Nota de crédito', 'AB', '', 1, 0, 'VENTAS', '18/12/26 16:45', 'H',
  14, 1, 99999999, 1, 5, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL),
 ('CB', 1, 'Recibo Casa Central', 'X', '   1', 0, 1, 'VENTAS', '21/12/26 12:10', 'H',
  NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, 53, 1, 99999999, 1, '2027-12-31'),
 ('CB', 2, 'Recibo Sucursal Rosario', 'X', '   2', 0, 1, 'VENTAS', '19/12/26 17:20', 'H',
  NULL, NULL, NULL, 2, NULL, NULL, NULL, NULL, 8, 1, 99999999, 2, '2027-12-31'),
 ('CBFP', 1, 'Recibo proforma', 'X', '', 0, 1, 'VENTAS', '', 'H',
  NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1, NULL),
 ('CBCT', 1, 'Recibo por cuenta de terceros', 'X', '', 0, 1, 'VENTAS', '', 'H',
  NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1, NULL);

INSERT INTO MV_EJERCICIOS (PERIODO, "FECHA DESDE", "FECHA HASTA", DESCRIPCION) VALUES
 (2025, '2025-01-01', '2025-12-31', 'Ejercicio 2025'),
 (2026, '2026-01-01', '2026-12-31', 'Ejercicio 2026'),
 (2027, '2027-01-01', '2027-12-31', 'Ejercicio 2027');

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('CB', 'Subdiario de cobranzas');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CB', 'CB'), ('CBCT', 'CB');

INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNIDAD, UNIDADNEGOCIO) VALUES
 ('   1', 'Depósito central', '', '   1');
