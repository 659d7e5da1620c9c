-- One cash closing per cash register and operating date: two workstations opening the same day at once find
-- the one closing instead of writing two (the second one's transaction meets this key and runs again).
CREATE UNIQUE INDEX UQ_V_MV_CIERRECAJA_CAJAFECHA ON V_MV_CIERRECAJA (IDCAJA, FECHAOPERATIVA);
