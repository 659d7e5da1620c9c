// The customer box: the account checks with their refusals, the header loaded with number, letter and pending
// lists, the customer's notices, and the same checks again inside a save.
#include "validacion_test.h"

#include "session/cfg.h"

#include <QFileInfo>

namespace {
// The checklist, then the condition the account failed.
QString NoValida(const QString& falla) {
  return QStringLiteral(
             "Atención, para que la cuenta sea valida se debe cumplir que:\r\r* La CUENTA existe\r* La CUENTA es un "
             "CLIENTE\r* La cuenta tiene datos adicionales\r\rNo se cumple: la CUENTA ") +
         falla + QStringLiteral("\r\rVerifique los datos y vuelva a intentarlo!!!");
}
const QString kNoExiste = QStringLiteral(" no existe (ni como código ni como código opcional de un cliente).");
}  // namespace

// Typing a demo customer's code and Enter: the header, the receipt book's point of sale, number and letter, and
// the customer's pending documents and credits.
TEST_F(Validacion, ElClienteDeDemostracionCargaElRecibo) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  ASSERT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Ferretería El Tornillo S.R.L."));
  EXPECT_EQ(p.Campo(QStringLiteral("Concepto")).Text(), QStringLiteral("Perc. Ferretería El Tornillo S.R.L."));
  EXPECT_EQ(p.LblDatos1->Caption(), QStringLiteral(" Domicilio: Av. San Martín 2345"));
  // Postal code and town with a blank between them.
  EXPECT_EQ(p.LblDatos2->Caption(), QStringLiteral("C1416 Ciudad Autónoma de Buenos Aires Telefono: 011 4582-1100"));
  // The VAT rule gives "A" (both registered), but the receipt book of Casa Central issues only "X": the receipt
  // takes the book's letter and the number that letter's counter gives.
  EXPECT_EQ(p.Campo(QStringLiteral("SUCURSAL")).Text(), QStringLiteral("0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QStringLiteral("00000053"));
  EXPECT_EQ(p.Campo(QStringLiteral("LETRA")).Text(), QStringLiteral("X"));
  EXPECT_EQ(p.Estado.TC, QStringLiteral("CB"));
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(),
            Valor(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE CUENTA = 'CL0001'")).toInt());
  EXPECT_GT(p.LvwPendientes->ListItemsCount(), 0);
  EXPECT_EQ(p.LvwCreditos->ListItemsCount(),
            Valor(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE CUENTA = 'CL0001'")).toInt());
  // The receipt is under way: the customer is locked, the rest of the header open, the save command on.
  EXPECT_FALSE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());
  EXPECT_TRUE(p.Campo(QStringLiteral("Fecha")).Enabled());
  EXPECT_TRUE(p.UtilVek1->GrabarEnabled());
  const QString foto = Prueba::Captura(p, QStringLiteral("validacion_cliente_cargado"));
  EXPECT_TRUE(QFileInfo(foto).size() > 0);

  // The optional code finds the customer and the box shows its code.
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  Cliente(p, QStringLiteral("1"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), QStringLiteral("CL0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Ferretería El Tornillo S.R.L."));
}

TEST_F(Validacion, CuentasQueNoPuedenCobrarse) {
  // Account blocking on: CL0004 is kept for the sales group; an account with additional data only; an account
  // that is neither.
  Ajuste(QStringLiteral("SS_BloqueoActivo"), QStringLiteral("SI"));
  Sql(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('CL0004', 'VENTAS')"));
  Sql(QStringLiteral("UPDATE MA_CUENTASADIC SET IDVENDEDOR = '   1' WHERE CODIGO = 'PR0001'"));
  FrmMvPercibos& p = Arranca();
  const std::string noExiste = NoValida(QStringLiteral("CL9999") + kNoExiste).toStdString();
  const std::string noCliente =
      NoValida(QStringLiteral("1.1.01.001 existe, pero no es un CLIENTE ni tiene datos adicionales (basta una de las "
                              "dos)."))
          .toStdString();
  const std::string comilla = NoValida(QStringLiteral("CL'01") + kNoExiste).toStdString();
  const std::vector<CasoCampo> casos = {
      {"no existe", "CABCUENTA", "CL9999", noExiste.c_str(), "CL9999"},
      {"cuenta sin datos adicionales", "CABCUENTA", "1.1.01.001", noCliente.c_str(), "1.1.01.001"},
      {"comilla en el código", "CABCUENTA", "CL'01", comilla.c_str(), ""},
      {"reservada para otro grupo", "CABCUENTA", "CL0004", "La Cuenta: CL0004 está reservada.", "CL0004"},
      {"de otro vendedor", "CABCUENTA", "CL0002",
       "Atención, La CUENTA CL0002 pertenece a otro vendedor\r\rVerifique los datos y vuelva a intentarlo!!!",
       "CL0002"},
      {"de otro vendedor por su código opcional", "CABCUENTA", "5",
       "Atención, La CUENTA CL0005 pertenece a otro vendedor\r\rVerifique los datos y vuelva a intentarlo!!!",
       "CL0005"},
  };
  Casos(p, casos);
  // Nothing was loaded for any of them.
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QString());
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), 0);
  EXPECT_TRUE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());

  // Not a customer but with additional data: loaded from the account's own row.
  Cliente(p, QStringLiteral("PR0001"));
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Papelera Centro S.A."));
  EXPECT_EQ(p.LblDatos1->Caption(), QStringLiteral(" Domicilio: Lavalle 990"));
}

TEST_F(Validacion, UsuarioSinVendedorTomaCualquierCliente) {
  Sql(QStringLiteral("UPDATE TA_USUARIOS SET IDVENDEDOR = '' WHERE NOMBRE = 'CAJERO'"));
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0002"));
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Distribuidora Norte S.A."));
}

TEST_F(Validacion, AlertasDelCliente) {
  Sql(
      QStringLiteral("INSERT INTO MV_ALERTA (CUENTA, ACTIVO, MENSAJE) VALUES ('CL0004', 1, 'Pide factura A'), "
                     "('CL0004', 0, 'Vieja'), ('CL0004', 1, 'Paga solo los viernes'), ('CL0001', 0, 'Inactiva'), "
                     "('CL0002', 1, '')"));
  Sql(QStringLiteral("UPDATE TA_USUARIOS SET IDVENDEDOR = '' WHERE NOMBRE = 'CAJERO'"));
  FrmMvPercibos& p = Arranca();
  op->Responde(vbOK);
  Cliente(p, QStringLiteral("CL0004"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("El cliente tiene alertas : \r\nPide factura A\r\nPaga solo los viernes"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso"));
  EXPECT_EQ(op->Cajas()[0].botones, vbInformation);
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Panadería La Espiga"));

  // Only inactive notices: no box. An active one without text still opens the box.
  for (const char* c : {"CL0001", "CL0002"}) {
    SCOPED_TRACE(c);
    op->Limpia();
    p.UtilVek1_click(QStringLiteral("NUEVO"));
    if (QLatin1String(c) == QLatin1String("CL0002")) op->Responde(vbOK);
    Cliente(p, QString::fromLatin1(c));
    EXPECT_EQ(op->Cajas().size(), QLatin1String(c) == QLatin1String("CL0002") ? 1u : 0u);
  }

  // Inside a save the account is checked and its notices shown again, and nothing on screen changes.
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  op->Limpia();
  op->Responde(vbOK);
  Cliente(p, QStringLiteral("CL0004"));
  p.Campo(QStringLiteral("CABNOMBRE")).SetText(QStringLiteral("Tecleado"));
  p.MSFlexGrid1->SetTextMatrix(1, 5, QStringLiteral("10.00"));
  const int items = p.LvwPendientes->ListItemsCount();
  op->Limpia();
  op->Responde(vbOK);
  p.Estado.Grabando = true;
  p.CampoValida(p.Campo(QStringLiteral("CABCUENTA")));
  p.Estado.Grabando = false;
  EXPECT_EQ(op->Cajas().size(), 1u);
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Tecleado"));
  EXPECT_EQ(p.MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("10.00"));
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), items);
  // The header is open again for the rest of the save.
  EXPECT_TRUE(p.Campo(QStringLiteral("SUCURSAL")).Enabled());
}

TEST_F(Validacion, ClienteVacioLimpiaElEncabezado) {
  FrmMvPercibos& p = Arranca();
  p.LblDatos1->SetCaption(QStringLiteral("x"));
  p.Campo(QStringLiteral("CABNOMBRE")).SetText(QStringLiteral("y"));
  Cliente(p, QString());
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(p.LblDatos1->Caption(), QString());
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QString());
  EXPECT_TRUE(p.Campo(QStringLiteral("SUCURSAL")).Enabled());
  EXPECT_TRUE(p.Campo(QStringLiteral("LETRA")).Enabled());
}

// A code the suite stores with leading blanks ("   7") is found by its optional code and kept as stored.
TEST_F(Validacion, CodigoConBlancosAdelante) {
  Sql(
      QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, MONEDA, "
                     "USACCOSTOS, TITULO, CAJAYBANCO, DADA_DE_BAJA) VALUES ('   7', '77', 'Kiosco Siete', '', 'CL', 1, "
                     "0, 0, 0, 0)"));
  Sql(
      QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, IVA, IDVENDEDOR, CALLE, NUMERO, CPOSTAL, LOCALIDAD, "
                     "TELEFONO) VALUES ('   7', '   5', '   1', 'Alsina', '12', 'B1900', 'La Plata', '')"));
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("77"));
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Text(), QStringLiteral("   7"));
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QStringLiteral("Kiosco Siete"));
}

// Escape and Yes start a new receipt: nothing of the previous customer stays under the empty customer box.
TEST_F(Validacion, ElReinicioBorraLosDatosDelClienteAnterior) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  ASSERT_FALSE(p.LblDatos2->Caption().isEmpty());
  op->Responde(vbYes);
  p.Campo(QStringLiteral("Concepto")).SetFocus();
  DoEvents();
  Prueba::Pulsa(p, vbKeyEscape);
  DoEvents();
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
  EXPECT_TRUE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());
  EXPECT_EQ(p.Campo(QStringLiteral("CABNOMBRE")).Text(), QString());
  EXPECT_EQ(p.LblDatos1->Caption(), QString());
  EXPECT_EQ(p.LblDatos2->Caption(), QString());
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), 0);
  EXPECT_TRUE(QFileInfo(Prueba::Captura(p, QStringLiteral("percibos_tras_reinicio"))).size() > 0);
}
