// The header boxes: the mandatory fields, the two dates with the operating range, the fiscal period and the
// closed cash box, point of sale, number and letter, and the letter rule of the VAT conditions.
#include "validacion_test.h"

#include "collections/letracomprobante.h"
#include "session/sesion.h"

// The accounting date: required, a date, inside FECHAOPERDESDE..FECHAOPERHASTA (both ends included), in an open
// cash box and an open day; the receipt date follows it and may not lie after it.
TEST_F(Validacion, FechasDelRecibo) {
  Ajuste(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/12/2026"));
  Ajuste(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2026"));
  Sql(
      QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, USUARIO, IDCAJA, FECHAAPERTURA, "
                     "FECHACIERRE) VALUES (1, '2026-12-10', 'CAJERO', '   1', '2026-12-10T08:00:00', "
                     "'2026-12-10T20:00:00'), (2, '2026-12-12', 'CAJERO', '   1', '2026-12-12T08:00:00', NULL), "
                     "(3, '2026-12-13', 'CAJERO', '   2', '2026-12-13T08:00:00', '2026-12-13T20:00:00')"));
  Sql(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA) VALUES ('2026-12-11', 1), ('2026-12-14', 0)"));
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  ASSERT_TRUE(op->Cajas().empty());
  const std::string hoy = Hoy().toStdString();
  const std::vector<CasoCampo> contable = {
      {"vacía: hoy en la caja", "Fecha", "", "Debe informar la fecha!!!", hoy.c_str()},
      {"no es fecha", "Fecha", "32/13/2026", "La Fecha Ingresada no es válida!!!", ""},
      {"primer día del rango", "Fecha", "01/12/2026", "", "01/12/2026"},
      {"último día del rango", "Fecha", "31/12/2026", "", "31/12/2026"},
      // The refusal says the range that would be accepted.
      {"antes del rango", "Fecha", "30/11/2026",
       "La Fecha Informada esta fuera del Rango de Fechas Posibles!!! Se aceptan fechas del 01/12/2026 al 31/12/2026.",
       ""},
      {"después del rango", "Fecha", "01/01/2027",
       "La Fecha Informada esta fuera del Rango de Fechas Posibles!!! Se aceptan fechas del 01/12/2026 al 31/12/2026.",
       ""},
      {"caja cerrada", "Fecha", "10/12/2026", "La caja 1 se encuentra cerrada para la fecha 10/12/2026", ""},
      {"día cerrado sin cierre de la caja", "Fecha", "11/12/2026",
       "La caja 1 se encuentra cerrada para la fecha 11/12/2026", ""},
      {"caja abierta", "Fecha", "12/12/2026", "", ""},
      {"año de dos cifras", "Fecha", "10/12/26", "La caja 1 se encuentra cerrada para la fecha 10/12/26", ""},
      {"cerrada otra caja", "Fecha", "13/12/2026", "", ""},
      {"día abierto", "Fecha", "14/12/2026", "", ""},
  };
  Casos(p, contable);

  // The period follows the date before the range refuses it; an accepted date carries the receipt date.
  op->Responde(vbOK);
  Confirma(p, QStringLiteral("Fecha"), QStringLiteral("02/01/2027"));
  EXPECT_EQ(PeriodoSesion(), 2027);
  Confirma(p, QStringLiteral("Fecha"), QStringLiteral("15/12/2026"));
  EXPECT_EQ(PeriodoSesion(), 2026);
  EXPECT_EQ(p.Campo(QStringLiteral("FechaSubdiario")).Text(), QStringLiteral("15/12/2026"));

  const std::vector<CasoCampo> recibo = {
      {"igual a la contable", "FechaSubdiario", "15/12/2026", "", ""},
      {"anterior", "FechaSubdiario", "01/12/2026", "", ""},
      {"un día después", "FechaSubdiario", "16/12/2026", "La Fecha de Recibo no puede ser superior a la fecha contable",
       ""},
      {"vacía", "FechaSubdiario", "", "Debe informar la fecha!!!", hoy.c_str()},
      {"no es fecha", "FechaSubdiario", "15-12-x", "La Fecha de Recibo Ingresada no es válida!!!", ""},
  };
  Casos(p, recibo);

  // During a save the accounting date leaves the receipt date alone, and a refusal locks the customer.
  Confirma(p, QStringLiteral("FechaSubdiario"), QStringLiteral("15/12/2026"));
  p.Estado.Grabando = true;
  p.Campo(QStringLiteral("Fecha")).SetText(QStringLiteral("14/12/2026"));
  EXPECT_FALSE(p.CampoValida(p.Campo(QStringLiteral("Fecha"))));
  EXPECT_EQ(p.Campo(QStringLiteral("FechaSubdiario")).Text(), QStringLiteral("15/12/2026"));
  p.Campo(QStringLiteral("CABCUENTA")).SetEnabled(true);
  op->Responde(vbOK);
  p.Campo(QStringLiteral("Fecha")).SetText(QStringLiteral("10/12/2026"));
  p.CampoValida(p.Campo(QStringLiteral("Fecha")));
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_FALSE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());
  p.Estado.Grabando = false;
}

// A missing upper end refuses every date after its notice; the demo company takes today's date.
TEST_F(Validacion, RangoDeFechasOperativas) {
  Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAOPERHASTA'"));
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  op->Responde(vbOK).Responde(vbOK);
  Confirma(p, QStringLiteral("Fecha"), Hoy());
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("AVISO AL OPERADOR"));
  // The refusal names the setting that is no date.
  EXPECT_EQ(op->Cajas()[1].texto,
            QStringLiteral("La Fecha Informada esta fuera del Rango de Fechas Posibles!!! Se aceptan fechas del ") +
                Valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAOPERDESDE'")) +
                QStringLiteral(" al (FECHAOPERHASTA no es una fecha: \"\")."));
}

TEST_F(Validacion, LaEmpresaDeDemostracionAceptaElDiaDeHoy) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  PeriodoSesion() = 1;
  // The box opens with the operating date, today's server date.
  EXPECT_EQ(p.Campo(QStringLiteral("Fecha")).Text(), Hoy());
  Confirma(p, QStringLiteral("Fecha"), Hoy());
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(PeriodoSesion(), QDate::currentDate().year());
}

// A cash-box state that cannot be read refuses the date instead of taking the box as open.
TEST_F(Validacion, CajaIlegibleRechazaLaFecha) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  Ejecuta(QStringLiteral("DROP TABLE V_MV_CIERRECAJA00"));
  Ejecuta(QStringLiteral("DROP TABLE V_MV_CIERRECAJA"));
  op->AceptaAvisos();
  op->AlFallar = nullptr;  // the data layer's own error box comes first, answered with its default
  Confirma(p, QStringLiteral("Fecha"), Hoy());
  EXPECT_TRUE(p.Estado.Abortar);
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_EQ(Ultimo(), QStringLiteral("No se pudo verificar si la caja 1 está abierta para la fecha ") + Hoy() +
                          QStringLiteral("; verifique la conexión y vuelva a intentarlo."));
}

// The frame: the mandatory boxes before any check, boxes without a check, and a run-time error in a check.
TEST_F(Validacion, MarcoDeLaValidacion) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  const std::vector<CasoCampo> casos = {
      {"punto de venta vacío", "SUCURSAL", "", "Se debe informar el Campo: SUCURSAL", ""},
      {"número vacío", "NUMERO", "", "Se debe informar el Campo: NUMERO", ""},
      {"letra vacía", "LETRA", "", "Se debe informar el Campo: LETRA", ""},
      {"concepto vacío", "Concepto", "", "", ""},
      {"nombre vacío", "CABNOMBRE", "", "", ""},
      {"concepto sin control", "Concepto", "Cobro de diciembre", "", "Cobro de diciembre"},
  };
  Casos(p, casos);
}

TEST_F(Validacion, ErrorEnUnaComprobacionNoLaDaPorBuena) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  struct Caso {
    const char* nombre;
    bool grabando;
    int respuesta;
    bool abortar;
  } casos[] = {{"abortar", false, vbAbort, true},
               {"ignorar fuera de la grabación", false, vbIgnore, false},
               {"ignorar al grabar", true, vbIgnore, true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    op->Limpia();
    // With no accounting date the receipt date has nothing to compare with.
    p.Campo(QStringLiteral("Fecha")).SetText(QStringLiteral("xx"));
    p.Campo(QStringLiteral("FechaSubdiario")).SetText(QStringLiteral("15/12/2026"));
    p.Estado.Grabando = k.grabando;
    op->Responde(k.respuesta);
    p.CampoValida(p.Campo(QStringLiteral("FechaSubdiario")));
    p.Estado.Grabando = false;
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_TRUE(op->Cajas()[0].titulo.contains(QStringLiteral("CAMPO_VALIDA")));
    EXPECT_EQ(p.Estado.Abortar, k.abortar);
  }
}

// Point of sale, number and letter against the numbering books and the stored receipts.
TEST_F(Validacion, PuntoDeVentaNumeroYLetra) {
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  const QString libro = QStringLiteral(
      "El punto de venta informado no corresponde con la configuración del comprobante ingresado.\r\n"
      "Verifique las Tablas de Comprobantes");
  const std::string libroTxt = libro.toStdString();
  const std::vector<CasoCampo> casos = {
      {"punto de venta sin libro", "SUCURSAL", "3", libroTxt.c_str(), "0003"},
      {"punto de venta del libro", "SUCURSAL", "1", "", "0001"},
      {"número con ceros", "NUMERO", "25", "", "00000025"},
      {"letra fuera de las permitidas", "LETRA", "Z",
       " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", "Z"},
      {"letra del libro", "LETRA", "X", "", "X"},
  };
  Casos(p, casos);
  // The point of sale proposes its book's next number.
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QStringLiteral("00000025"));
  Confirma(p, QStringLiteral("SUCURSAL"), QStringLiteral("1"));
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QStringLiteral("00000053"));
  EXPECT_TRUE(p.Estado.EsNuevo);

  // A receipt already stored under this type is refused; the same numbers pass as a free number.
  Confirma(p, QStringLiteral("NUMERO"), QStringLiteral("50"));
  op->Responde(vbOK);
  Confirma(p, QStringLiteral("LETRA"), QStringLiteral("X"));
  EXPECT_EQ(Ultimo(), QStringLiteral("El Comprobante ya fue Cargado!!!"));
  EXPECT_TRUE(p.Estado.Abortar);

  // Inside a save the point of sale is checked but proposes no number.
  p.Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("00000060"));
  p.Campo(QStringLiteral("SUCURSAL")).SetText(QStringLiteral("1"));
  p.Estado.Grabando = true;
  p.CampoValida(p.Campo(QStringLiteral("SUCURSAL")));
  p.Estado.Grabando = false;
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_EQ(p.Campo(QStringLiteral("SUCURSAL")).Text(), QStringLiteral("0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QStringLiteral("00000060"));
}

TEST_F(Validacion, SinPropuestaDeNumero) {
  Ajuste(QStringLiteral("NoProponeNroCB"), QStringLiteral("SI"));
  FrmMvPercibos& p = Arranca();
  Cliente(p, QStringLiteral("CL0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("SUCURSAL")).Text(), QStringLiteral("0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QString());
  EXPECT_EQ(p.Campo(QStringLiteral("LETRA")).Text(), QStringLiteral("X"));
  p.Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("00000060"));
  Confirma(p, QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
  EXPECT_EQ(p.Campo(QStringLiteral("NUMERO")).Text(), QString());
}

// The letter of every pair of VAT conditions, on both sides of 1 July 2021.
TEST(LetraComprobante, CondicionesDeIVA) {
  const QDateTime antes(QDate(2021, 6, 30), QTime(23, 59));
  const QDateTime desde(QDate(2021, 7, 1), QTime(0, 0));
  struct Caso {
    const char* propia;
    const char* cliente;
    const char* antes;
    const char* desde;
  } casos[] = {
      {"   1", "   1", "A", "A"}, {"1", "5", "B", "A"}, {"   1", "   5", "B", "A"}, {"1", "7", "B", "B"},
      {"1", "4", "B", "B"},       {"1", "2", "B", "B"}, {"1", "3", "B", "B"},       {"1", "6", "B", "B"},
      {"1", "", "B", "B"},        {"1", "x", "B", "B"}, {"6", "1", "C", "C"},       {"6", "5", "C", "C"},
      {"4", "1", "C", "C"},       {"", "1", "C", "C"},  {"x", "1", "C", "C"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.propia) + "/" + k.cliente);
    EXPECT_EQ(ObtieneLetraComprobante(QString::fromLatin1(k.propia), QString::fromLatin1(k.cliente), antes),
              QString::fromLatin1(k.antes));
    EXPECT_EQ(ObtieneLetraComprobante(QString::fromLatin1(k.propia), QString::fromLatin1(k.cliente), desde),
              QString::fromLatin1(k.desde));
  }
}

// The stored receipt 0001-00000050-X is a receipt, not a proforma one: under the proforma type its numbers pass.
TEST_F(Validacion, ElMismoNumeroComoProforma) {
  PermiteProformas();
  FrmMvPercibos& p = Arranca();
  p.chkProforma->SetValue(vbChecked);
  ASSERT_TRUE(p.Estado.EsProforma);
  Cliente(p, QStringLiteral("CL0001"));
  EXPECT_EQ(p.Estado.TC, QStringLiteral("CBFP"));
  Confirma(p, QStringLiteral("NUMERO"), QStringLiteral("50"));
  Confirma(p, QStringLiteral("LETRA"), QStringLiteral("X"));
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_TRUE(p.Estado.EsNuevo);
}
