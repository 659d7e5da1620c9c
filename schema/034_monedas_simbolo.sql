-- The symbol a voucher's amounts are printed with in each currency ("$", "US$", "€"); a currency without one is
-- printed with its agency code.
ALTER TABLE TA_MONEDAS ADD COLUMN SIMBOLO VARCHAR(5) COLLATE CI_TB;
UPDATE TA_MONEDAS SET SIMBOLO = '$' WHERE TRIM(CODIGO) = '1';
UPDATE TA_MONEDAS SET SIMBOLO = 'US$' WHERE TRIM(CODIGO) = '2';
