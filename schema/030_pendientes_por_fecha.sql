-- The collections screen lists a customer's pending documents by date. With only the (CUENTA, TC) key the
-- customer's vouchers were gathered type by type and then sorted; this key hands them over already in date
-- order, which takes about a third off reading a customer with thousands of them.
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_CUENTA_FECHA ON V_MV_CPTE (CUENTA, FECHA);
