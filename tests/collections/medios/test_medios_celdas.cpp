// The payment-means cells of the collections screen on the demo company: one row of every kind the demo chart
// holds typed into the grid's editor, the cheque and bank cells, the amount cell with its per-kind steps and
// the dialogs it opens, every refusal with its text.
#include "medios_test.h"

#include "collections/dialogs/frmcotiz.h"
#include "collections/dialogs/frmdatostarjeta.h"
#include "collections/dialogs/frmnrocertificadoret.h"

#include "platform/kolmvek2/utilidades.h"
#include "support/montos_test.h"

#include <QFile>
#include <QImage>

namespace {

using Prueba::Pulsa;

// The refusal texts below are compared whole, so each line break in them has to be this single
// character 13; a line feed or a CR LF pair would not match.
const QChar CR(13);

// One account code typed into column 0 and what its row must show afterwards. The texts are UTF-8
// bytes because the descriptions carry accents, so they go through QString::fromUtf8 before typing
// or comparing.
struct CasoCuenta {
  const char* nombre;
  const char* texto;
  const char* descripcion;  // column 1
  const char* medio;        // column 15
  int siguiente;            // column the editor moves to
};

// The cases share one open form: each takes its own row from FilaLibre and leaves it filled, so
// later codes are typed into a grid that already holds earlier ones.
TEST_F(Medios, CuentaDeCadaMedioDePago) {
  FrmMvPercibos& p = Abre();
  MSFlexGrid& g = *p.MSFlexGrid2;
  // Column 15 holds the kind, not the code typed: CH, CHT and CHD all give "CH", and the advance
  // and credit note leave it empty. The last value is the next cell to fill: 7 (amount) for cash,
  // cards and withholdings, 2 (bank) for cheques and bank accounts, 5 (number) for advances and
  // credit notes. The lower-case "cb" finds its account, yet column 0 keeps it as typed.
  const CasoCuenta casos[] = {
      {"efectivo", "EF", "Caja en pesos", "EF", 7},
      {"cheque propio", "CH", "Cheques propios", "CH", 2},
      {"cheque de terceros", "CHT", "Cheques de terceros en cartera", "CH", 2},
      {"cheque diferido", "CHD", "Cheques de pago diferido en cartera", "CH", 2},
      {"transferencia", "GAL", "Banco Galicia cuenta corriente", "DB", 2},
      {"deposito", "BNA", "Banco Nación cuenta corriente", "DC", 2},
      {"tarjeta", "VISA", "Tarjeta Visa a cobrar", "TJ", 7},
      {"retencion", "RIVA", "Retención de IVA sufrida", "RI", 7},
      {"anticipo", "CB", "Anticipos de clientes", "", 5},
      {"anticipo en minusculas", "cb", "Anticipos de clientes", "", 5},
      {"nota de credito", "NC", "Nota de Credito de Panadería La Espiga", "", 5},
  };
  for (const CasoCuenta& k : casos) {
    SCOPED_TRACE(k.nombre);
    // Rechazo returns the first refusal in the list of boxes, so the list is emptied before each
    // case; otherwise a refusal from an earlier code would be read as this one's.
    op->Limpia();
    const int r = FilaLibre(p);
    Teclea(p, r, 0, QString::fromUtf8(k.texto));
    EXPECT_EQ(Rechazo(), QString());
    EXPECT_FALSE(p.Estado.Abortar);
    EXPECT_EQ(Celda(p, r, 0), QString::fromUtf8(k.texto));
    EXPECT_EQ(Celda(p, r, 1), QString::fromUtf8(k.descripcion));
    EXPECT_EQ(Celda(p, r, 15), QString::fromUtf8(k.medio));
    EXPECT_EQ(g.Row(), r);
    EXPECT_EQ(g.Col(), k.siguiente);
  }
}

// Both cases use the same row, since a refused code leaves it free for the next try.
TEST_F(Medios, CuentaRechazada) {
  FrmMvPercibos& p = Abre();
  MSFlexGrid& g = *p.MSFlexGrid2;
  const int r = FilaLibre(p);
  struct Caso {
    const char* texto;
    QString mensaje;
  };
  // The second text ends with the list the open form built from the chart of accounts, so the
  // table can only be filled after Abre and follows the demo data instead of repeating it.
  const Caso casos[] = {
      {"", QStringLiteral("Debe informar el Medio de Pago") + CR + QStringLiteral("EF:Efectivo ") + CR +
               QStringLiteral("CH:Cheques Propios ") + CR + QStringLiteral("CT:Cheques de Terceros ") + CR +
               QStringLiteral("CB:Anticipos ") + CR + QStringLiteral("NC:Notas de Credito")},
      {"ZZ", QStringLiteral("Tipo de Movimiento Incorrecto!!!") + CR + CR + QStringLiteral("Posibles Valores:") + CR +
                 p.Estado.ListaMediosDePago},
  };
  // Guards the table above: with an empty list the form answers with another message, the one
  // SinCuentasDeMediosDePago expects. It also pins the " , " that separates the codes.
  ASSERT_TRUE(p.Estado.ListaMediosDePago.contains(QStringLiteral(" , CHT")));
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.texto);
    op->Limpia();
    Teclea(p, r, 0, QString::fromUtf8(k.texto));
    EXPECT_EQ(Rechazo(), k.mensaje);
    EXPECT_TRUE(p.Estado.Abortar);
    // The editor stays open on the refused cell.
    EXPECT_TRUE(p.txtEdit2->Visible());
    EXPECT_EQ(g.Col(), 0);
    Deja(p);
  }
}

// The accounts lose their kind before the form opens, because the list is already expected empty
// right after Abre. The code "ZZ" is the one CuentaRechazada types, so the different message comes
// from the empty list alone.
TEST_F(Medios, SinCuentasDeMediosDePago) {
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET MEDIODEPAGO = ''"));
  FrmMvPercibos& p = Abre();
  EXPECT_TRUE(p.Estado.ListaMediosDePago.isEmpty());
  Teclea(p, FilaLibre(p), 0, QStringLiteral("ZZ"));
  EXPECT_EQ(Rechazo(), QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
}

// The text typed into the account cell is the cheque's code line, 22 digits that split as 0 | 007
// | 1234567 | 12345678 | 999. The form picks the account CHT itself and fills the row: bank 007 is
// stored as 7, without its leading zeros, and brings the bank's name into column 3.
TEST_F(Medios, LineaDeCodigoDeUnCheque) {
  FrmMvPercibos& p = Abre();
  MSFlexGrid& g = *p.MSFlexGrid2;
  const int r = FilaLibre(p);
  // Counted before typing, because accepting the line may itself add a row.
  const int filas = g.Rows();
  // Bank 007 in characters 2 to 4, the number in 12 to 19.
  Teclea(p, r, 0, QStringLiteral("0007123456712345678999"));
  EXPECT_EQ(Rechazo(), QString());
  EXPECT_EQ(Celda(p, r, 0), QStringLiteral("CHT"));
  EXPECT_EQ(Celda(p, r, 1), QStringLiteral("Cheques de terceros en cartera"));
  EXPECT_EQ(Celda(p, r, 2), QStringLiteral("7"));
  EXPECT_EQ(Celda(p, r, 3), QStringLiteral("Banco de Galicia y Buenos Aires"));
  EXPECT_EQ(Celda(p, r, 5), QStringLiteral("12345678"));
  // The clearing days and the "." in column 13 were not typed and do not come from the two
  // stretches read above: the form supplies them.
  EXPECT_EQ(Celda(p, r, 8), QStringLiteral("48"));
  EXPECT_EQ(Celda(p, r, 13), QStringLiteral("."));
  // On the last row a new row is added and the editor waits in its first column.
  if (r == filas - 1) {
    EXPECT_EQ(g.Rows(), filas + 1);
  }
  // The cursor goes down one row in either case; only the growth of the grid depends on having
  // started on the last one.
  EXPECT_EQ(g.Row(), r + 1);
  EXPECT_EQ(g.Col(), 0);
  EXPECT_TRUE(Celda(p, r + 1, 0).isEmpty());
}

// The account cell of a foreign-currency account opens the rate dialog while Teclea is still
// running, so the script is registered first and does its work inside that call.
TEST_F(Medios, MonedaExtranjeraConCotizacionDelDia) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmCotiz"), [&](Form& fm) {
    auto& c = static_cast<FrmCotiz&>(fm);
    EXPECT_EQ(c.Caption(), QStringLiteral("Ingrese Moneda y Cotización"));
    EXPECT_EQ(c.CmbMoneda->Text(), QStringLiteral("Dólares estadounidenses"));
    EXPECT_FALSE(c.CmbMoneda->Enabled());
    // The latest rate recorded up to today.
    EXPECT_EQ(c.TxtCotiz->Text(), Prueba::Mostrado("1468.75"));
    EXPECT_FALSE(c.LblSinCotizacion->Visible());
    EXPECT_TRUE(c.TxtCantidad->Text().isEmpty());
    EXPECT_EQ(c.ActiveControl(), &*c.TxtCantidad);
    Prueba::Escribe(c, QStringLiteral("100"));
    Pulsa(c, vbKeyReturn);
    // 100 units at 1468.75 make 146875.00. The dialog writes it without thousands marks, while the
    // amount cell of the grid shows the same value grouped, as 146,875.00.
    EXPECT_EQ(c.TxtImporte->Text(), Prueba::Mostrado("146875.00"));
    Prueba::Click(*c.CmdOK);
  });
  Teclea(p, r, 0, QStringLiteral("EFU"));
  // Without this count the test could pass with no dialog at all, since the expectations inside
  // the script would simply not run.
  EXPECT_EQ(guion.Ejecutados(), 1);
  EXPECT_EQ(Rechazo(), QString());
  // Column 16 keeps the currency code and 17 its rate; column 7 receives the converted amount, and
  // the cursor still stops there so the cashier can confirm it.
  EXPECT_EQ(Celda(p, r, 16), QStringLiteral("2"));
  EXPECT_EQ(Celda(p, r, 17), Prueba::Mostrado("1468.75"));
  EXPECT_EQ(Celda(p, r, 7), Prueba::Mostrado("146,875.00"));
  EXPECT_EQ(p.MSFlexGrid2->Col(), 7);
}

// Blanks the rate column of currency 2 while the currency itself stays in its table, which sets
// this case apart from MonedaQueNoEstaEnLaTablaDeMonedas: the dialog does open, but with no rate
// to offer.
TEST_F(Medios, MonedaExtranjeraSinCotizacionRegistrada) {
  Sql(QStringLiteral("UPDATE TA_COTIZACION SET MONEDA2 = NULL"));
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmCotiz"), [&](Form& fm) {
    auto& c = static_cast<FrmCotiz&>(fm);
    // Never a rate of 1: the box is empty and the notice says why.
    EXPECT_TRUE(c.TxtCotiz->Text().isEmpty());
    EXPECT_TRUE(c.LblSinCotizacion->Visible());
    EXPECT_EQ(c.LblSinCotizacion->Caption(),
              QStringLiteral("No hay cotización registrada para Dólares estadounidenses al %1: ingrese la cotización "
                             "del día.")
                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    Prueba::Escribe(c, QStringLiteral("50"));
    const QString png = Prueba::Captura(c, QStringLiteral("frmcotiz_sin_cotizacion"));
    EXPECT_FALSE(QImage(png).isNull());
    // Emptied inside the script so that boxes 0 and 1 below are those of the two clicks on OK:
    // first with the rate empty, then with "0.00". Neither click closes the dialog.
    op->Limpia();
    Prueba::Click(*c.CmdOK);
    Prueba::Click(*c.TxtCotiz);
    Prueba::Escribe(c, QStringLiteral("0.00"));
    Prueba::Click(*c.CmdOK);
    // Protects the two indexed reads that follow. ASSERT_EQ returns from the script only, so the
    // checks after Teclea still run when it fails.
    ASSERT_EQ(op->Cajas().size(), 2u);
    EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("El campo cotización debe ser numérico"));
    EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("La cotización no puede ser un Cero (0)"));
    EXPECT_EQ(op->Cajas()[1].titulo, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(c.Visible());
    Prueba::Click(*c.CmdCancelar);
  });
  Teclea(p, r, 0, QStringLiteral("EFU"));
  EXPECT_EQ(guion.Ejecutados(), 1);
  // Cancelled: the cell is refused and the row keeps no currency, rate or amount.
  EXPECT_EQ(Rechazo(), MotivoCotizacionCancelada);
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_TRUE(Celda(p, r, 16).isEmpty());
  EXPECT_TRUE(Celda(p, r, 17).isEmpty());
  // Compared as a currency value and not as text, so the check does not depend on how the cell
  // writes a zero amount.
  EXPECT_EQ(KolmVek2::Utilidades::ValorMoneda(Variant(Celda(p, r, 7))), Currency()) << Celda(p, r, 7).toStdString();

  // An amount on a foreign-currency row without its rate is refused, never taken at 1.
  op->Limpia();
  // Builds by hand a row with currency 2 and no rate, a state the cancelled dialog above does not
  // leave behind: SetTextMatrix writes the cells without going through the editor. CampoValida
  // receives only the edit box, so the row must be made current first, and the data field tells
  // which cell's check to run.
  p.MSFlexGrid2->SetRow(r);
  p.MSFlexGrid2->SetTextMatrix(r, 0, QStringLiteral("EFU"));
  p.MSFlexGrid2->SetTextMatrix(r, 16, QStringLiteral("2"));
  p.txtEdit2->SetDataField(QStringLiteral("MP_IMPORTE"));
  p.txtEdit2->SetText(QStringLiteral("50"));
  p.CampoValida(*p.txtEdit2);
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_EQ(Rechazo(), QStringLiteral("La fila está en moneda extranjera y no tiene cotización: confirme la cuenta "
                                      "para ingresar la cantidad y la cotización."));
}

TEST_F(Medios, MonedaQueNoEstaEnLaTablaDeMonedas) {
  // TRIM finds the code whether or not it is stored padded with spaces. The accounts are left
  // alone, so EFU still points at a currency that no longer has a row.
  Sql(QStringLiteral("DELETE FROM TA_MONEDAS WHERE TRIM(CODIGO) = '2'"));
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("EFU"));  // no dialog: one without a script fails the test
  EXPECT_EQ(Rechazo(), QStringLiteral("La moneda 2 de la cuenta no figura en la tabla de monedas: no se puede "
                                      "ingresar su cotización."));
  EXPECT_TRUE(Celda(p, r, 17).isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Cheque and bank cells

struct CasoCelda {
  const char* nombre;
  // The account typed first settles the kind of row the cell is checked in, which is why the empty
  // number is tried under a cheque, a transfer and an advance.
  const char* cuenta;  // column 0 of the row
  int col;
  QString texto;
  // Drives the other checks too: empty means no box, Abortar false and the editor closed; a text
  // means exactly one box and Abortar true.
  QString rechazo;  // "" accepted
};

TEST_F(Medios, CeldasDeChequeYBanco) {
  FrmMvPercibos& p = Abre();
  // 365 days ahead is the furthest date tried that passes without a box;
  // VencimientoLejanoAvisaYSeAcepta takes 366 and gets the warning. Counting from today keeps the
  // case valid whenever the test runs.
  const QString dentroDeUnAnio = QDate::currentDate().addDays(365).toString(QStringLiteral("dd/MM/yyyy"));
  // "31/02/2027" has the shape of a date but names a day that does not exist, so the check has to
  // go beyond the format.
  const CasoCelda casos[] = {
      {"banco conocido", "CHT", 2, QStringLiteral("7"), ""},
      {"banco inexistente", "CHT", 2, QStringLiteral("99"), QStringLiteral("Codigo de Banco Inexistente!!1")},
      {"banco vacio en cheque", "CHT", 2, QString(), QStringLiteral("Codigo de Banco: Se requiere un valor")},
      {"numero de transferencia", "GAL", 5, QStringLiteral("1"), ""},
      {"serie de una letra", "CHT", 4, QStringLiteral("A"), ""},
      {"serie de dos letras", "CHT", 4, QStringLiteral("AB"), QStringLiteral("Serie: Incorrecto")},
      {"numero", "CHT", 5, QStringLiteral("12345678"), ""},
      {"numero vacio en cheque", "CHT", 5, QString(), QStringLiteral("Numero Comprobante: Se requiere un valor")},
      {"numero vacio en transferencia", "GAL", 5, QString(),
       QStringLiteral("Numero Comprobante: Se requiere un valor")},
      {"numero vacio en anticipo", "CB", 5, QString(), QStringLiteral("Numero Comprobante: Se requiere un valor")},
      {"vencimiento", "CHT", 6, dentroDeUnAnio, ""},
      {"vencimiento imposible", "CHT", 6, QStringLiteral("31/02/2027"),
       QStringLiteral("Campo Vencimiento: Se requiere una Fecha")},
      {"vencimiento vacio en cheque", "CHT", 6, QString(), QStringLiteral("Debe informar el campo vencimiento")},
      {"clearing", "CHT", 8, QStringLiteral("48"), ""},
  };
  for (const CasoCelda& k : casos) {
    SCOPED_TRACE(k.nombre);
    const int r = FilaLibre(p);
    op->Limpia();
    Teclea(p, r, 0, QString::fromUtf8(k.cuenta));
    ASSERT_EQ(Rechazo(), QString());
    // The account has already been typed and accepted; from here the list holds only the boxes of
    // the cell under test, so their number can be checked exactly.
    op->Limpia();
    Teclea(p, r, k.col, k.texto);
    EXPECT_EQ(Rechazo(), k.rechazo);
    EXPECT_EQ(p.Estado.Abortar, !k.rechazo.isEmpty());
    EXPECT_EQ(op->Cajas().size(), k.rechazo.isEmpty() ? 0u : 1u);
    if (k.rechazo.isEmpty()) {
      EXPECT_FALSE(p.txtEdit2->Visible());
    }
    // Column 3 shows the bank's name, which the form looks up from the code: 7 fills it, while 99
    // and the empty code must leave it blank.
    if (k.col == 2) {
      EXPECT_EQ(Celda(p, r, 3).isEmpty(), !k.rechazo.isEmpty());
    }
    Deja(p);
    // The row is emptied after its case, accepted or not, so that its cells do not carry over into
    // the next one.
    p.CpteMPVaciaLinea(r);
  }
}

TEST_F(Medios, LetrasEnCeldasNumericas) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  // Typed letters do not enter a numeric cell...
  Prueba::ClickCelda(*p.MSFlexGrid2, r, 5);
  Prueba::Escribe(p, QStringLiteral("12a"));
  EXPECT_EQ(p.txtEdit2->Text(), QStringLiteral("12"));
  Deja(p);
  // ...and a pasted one is refused.
  struct Caso {
    int col;
    const char* texto;
    QString rechazo;
  };
  // "10-5" and "5-" contain only digits and a minus sign, yet neither is a number: the minus
  // counts only in front, as the "-50" accepted in ImporteRechazadoYNegativo shows.
  for (const Caso& k : {Caso{5, "12a", QStringLiteral("Numero Comprobante: Se requiere un valor numerico")},
                        Caso{8, "4x", QStringLiteral("Campo Clearing: Se requiere un valor numerico")},
                        Caso{7, "abc", QStringLiteral("Campo Importe: Se requiere un valor numerico")},
                        Caso{7, "10-5", QStringLiteral("Campo Importe: Se requiere un valor numerico")},
                        Caso{7, "5-", QStringLiteral("Campo Importe: Se requiere un valor numerico")}}) {
    SCOPED_TRACE(k.texto);
    op->Limpia();
    Pega(p, r, k.col, QString::fromUtf8(k.texto));
    EXPECT_EQ(Rechazo(), k.rechazo);
    EXPECT_TRUE(p.Estado.Abortar);
    Deja(p);
  }
}

// The warning is tried on both sides of today. Its title is "Aviso!", which Rechazo does not look
// for, so the box is read from the list directly. It only informs: Abortar stays false and the
// editor closes with the date taken.
TEST_F(Medios, VencimientoLejanoAvisaYSeAcepta) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  for (int dias : {366, -366}) {
    SCOPED_TRACE(dias);
    op->Limpia();
    Teclea(p, r, 6, QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Fecha Incorrecta, verifique el año ingresado"));
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso!"));
    EXPECT_FALSE(p.Estado.Abortar);
    EXPECT_FALSE(p.txtEdit2->Visible());
  }
}

// ---------------------------------------------------------------------------------------------------------
// Amount cell

TEST_F(Medios, ImporteRechazadoYNegativo) {
  FrmMvPercibos& p = Abre();
  MSFlexGrid& g = *p.MSFlexGrid2;
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("EF"));
  struct Caso {
    const char* texto;
    QString rechazo;
  };
  // "10-5" is typed here with real keys, where LetrasEnCeldasNumericas pastes it, and the same
  // refusal must come.
  for (const Caso& k : {Caso{"10-5", QStringLiteral("Campo Importe: Se requiere un valor numerico")},
                        Caso{"", QStringLiteral("Debe informar el Importe")}}) {
    SCOPED_TRACE(k.texto);
    op->Limpia();
    Teclea(p, r, 7, QString::fromUtf8(k.texto));
    EXPECT_EQ(Rechazo(), k.rechazo);
    EXPECT_TRUE(p.txtEdit2->Visible());
    Deja(p);
  }
  // A negative amount is change handed back: refused on its own, accepted once other payment means cover it.
  op->Limpia();
  Teclea(p, r, 7, QStringLiteral("-50"));
  EXPECT_TRUE(Rechazo().startsWith(QStringLiteral("Un importe negativo solo descuenta"))) << Rechazo().toStdString();
  Deja(p);
  // The first row still holds its account, so this is a second cash row. With 100 in it the -50 is
  // covered, and the total of the payment means becomes 100 - 50 = 50.
  const int otra = FilaLibre(p);
  Teclea(p, otra, 0, QStringLiteral("EF"));
  Teclea(p, otra, 7, QStringLiteral("100"));
  op->Limpia();
  Teclea(p, r, 7, QStringLiteral("-50"));
  EXPECT_EQ(Rechazo(), QString());
  EXPECT_EQ(p.Estado.TotalMediosDePago, Currency(50));
  // CellBackColor and CellForeColor belong to the grid's current cell, so row and column are set
  // before reading them. 0x0000FF is red, because the low byte of these colours is the red one.
  g.SetRow(r);
  g.SetCol(7);
  EXPECT_EQ(g.CellBackColor(), 0x0000FF);
  EXPECT_EQ(g.CellForeColor(), vbWhite);
  // A positive amount in the same cell must bring white back, so the red does not outlive the
  // negative value.
  Teclea(p, r, 7, QStringLiteral("50"));
  g.SetRow(r);
  g.SetCol(7);
  EXPECT_EQ(g.CellBackColor(), vbWhite);
}

// Confirming the amount, not the account, opens the card dialog, so the account is typed before
// the script is registered.
TEST_F(Medios, TarjetaPideLosDatosDelCupon) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("VISA"));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& fm) {
    auto& d = static_cast<FrmDatosTarjeta&>(fm);
    EXPECT_EQ(d.Caption(), QStringLiteral("Datos Tarjeta de Crédito"));
    EXPECT_EQ(d.lblTarjeta->Caption(), QStringLiteral("1.1.04.001 - Tarjeta Visa a cobrar"));
    // The card reader types its track into the card number box, then Enter.
    Prueba::Click(d.TxtFields(1));
    // The number runs from after "%B" to the first "&", and the name from there to the second. Of
    // the 16 digits only the last four stay readable, behind twelve asterisks. After the track the
    // focus jumps to the coupon, box 0.
    Prueba::Escribe(d, QStringLiteral("%B4509950000001234&PEREZ/JUAN CARLOS&2812101000000"));
    Pulsa(d, vbKeyReturn);
    EXPECT_EQ(d.TxtFields(1).Text(), QStringLiteral("************1234"));
    EXPECT_EQ(d.TxtFields(3).Text(), QStringLiteral("PEREZ/JUAN CARLOS"));
    EXPECT_EQ(d.ActiveControl(), &d.TxtFields(0));
    Prueba::Escribe(d, QStringLiteral("000123"));
    Pulsa(d, vbKeyReturn);
    EXPECT_EQ(d.ActiveControl(), &d.TxtFields(4));
    Prueba::Escribe(d, QStringLiteral("3"));
    Pulsa(d, vbKeyReturn);
    EXPECT_EQ(d.ActiveControl(), &d.TxtFields(2));
    Prueba::Escribe(d, QStringLiteral("A1B2C3"));
    const QString png = Prueba::Captura(d, QStringLiteral("frmdatostarjeta"));
    EXPECT_FALSE(QImage(png).isNull());
    Prueba::Click(*d.CmdAceptar);
  });
  Teclea(p, r, 7, QStringLiteral("25000"));
  EXPECT_EQ(guion.Ejecutados(), 1);
  EXPECT_EQ(Rechazo(), QString());
  // The boxes and the columns are numbered differently: box 1 goes to column 9, box 0 to 10, box 4
  // to 11, box 2 to 12 and box 3 to 13.
  EXPECT_EQ(Celda(p, r, 9), QStringLiteral("************1234"));
  EXPECT_EQ(Celda(p, r, 10), QStringLiteral("000123"));
  EXPECT_EQ(Celda(p, r, 11), QStringLiteral("3"));
  EXPECT_EQ(Celda(p, r, 12), QStringLiteral("A1B2C3"));
  EXPECT_EQ(Celda(p, r, 13), QStringLiteral("PEREZ/JUAN CARLOS"));
  // The whole track is nowhere in the row.
  for (int c = 0; c < p.MSFlexGrid2->Cols(); ++c) EXPECT_FALSE(Celda(p, r, c).contains(QStringLiteral("4509950")));

  // Esc hands back nothing: the card data of the row are emptied.
  guion.Al(QStringLiteral("FrmDatosTarjeta"), [&](Form& fm) {
    auto& d = static_cast<FrmDatosTarjeta&>(fm);
    EXPECT_EQ(d.TxtFields(0).Text(), QStringLiteral("000123"));  // prefilled with the row's data
    Pulsa(d, vbKeyEscape);
  });
  // Typing the same amount again is enough to reopen the dialog. The count of scripts run adds up
  // over both, hence 2.
  Teclea(p, r, 7, QStringLiteral("25000"));
  EXPECT_EQ(guion.Ejecutados(), 2);
  for (int c = 9; c <= 13; ++c) EXPECT_TRUE(Celda(p, r, c).isEmpty()) << c;
}

// With this mark on the account the five card cells are not left blank: each is filled with "1".
TEST_F(Medios, TarjetaQueNoPideDatos) {
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET NOPIDEDATOSTARJETA = 'Verdadero' WHERE CODIGOOPCIONAL = 'MC'"));
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("MC"));
  Teclea(p, r, 7, QStringLiteral("1000"));  // no dialog: a dialog without a script fails the test
  for (int c = 9; c <= 13; ++c) EXPECT_EQ(Celda(p, r, c), QStringLiteral("1")) << c;
}

TEST_F(Medios, RetencionPideElCertificado) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("RIB"));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmNroCertificadoRet"), [&](Form& fm) {
    auto& d = static_cast<FrmNroCertificadoRet&>(fm);
    EXPECT_EQ(d.Caption(), QStringLiteral("Certificado de retención"));
    EXPECT_EQ(d.ActiveControl(), &*d.txtNro);
    Prueba::Escribe(d, QStringLiteral("0001-00004567"));
    const QString png = Prueba::Captura(d, QStringLiteral("frmnrocertificadoret"));
    EXPECT_FALSE(QImage(png).isNull());
    Pulsa(d, vbKeyReturn);
  });
  Teclea(p, r, 7, Prueba::Mostrado("1250.40"));
  EXPECT_EQ(guion.Ejecutados(), 1);
  // Column 12 has two uses: the authorisation code on a card row and the certificate number on a
  // withholding row.
  EXPECT_EQ(Celda(p, r, 12), QStringLiteral("0001-00004567"));
  // The expected value is written with a point on every desktop, while the typed one passes
  // through Mostrado to carry the desktop's own decimal mark.
  EXPECT_EQ(p.Estado.RetencionesIB, *Currency::DesdeTexto(QStringLiteral("1250.40")));

  // Saving asks again for an RB row (not for RO); Esc empties the number.
  guion.Al(QStringLiteral("FrmNroCertificadoRet"), [&](Form& fm) {
    auto& d = static_cast<FrmNroCertificadoRet&>(fm);
    EXPECT_EQ(d.txtNro->Text(), QStringLiteral("0001-00004567"));
    Pulsa(d, vbKeyEscape);
  });
  // Stands in for the save, which checks the row again with this flag up. The card row in
  // AlGrabarLaCuentaSoloSeValida opens no dialog under the same flag, so this second question is
  // particular to the withholding. The flag is lowered again once the check is done.
  p.Estado.Grabando = true;
  p.MSFlexGrid2->SetRow(r);
  p.txtEdit2->SetDataField(QStringLiteral("MP_Importe"));
  p.txtEdit2->SetText(Prueba::Mostrado("1250.40"));  // as the save hands the amount on: ungrouped
  p.CampoValida(*p.txtEdit2);
  p.Estado.Grabando = false;
  EXPECT_EQ(guion.Ejecutados(), 2);
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_TRUE(Celda(p, r, 12).isEmpty());
}

// The first pass stays in the grid and is the cheque the second pass collides with, so the order
// of the two accounts decides which one is refused.
TEST_F(Medios, ChequeRepetidoEnElRecibo) {
  FrmMvPercibos& p = Abre();
  // The same cheque (bank, series, number) twice, even under another cheque account, is refused.
  for (const char* cuenta : {"CHT", "CHD"}) {
    SCOPED_TRACE(cuenta);
    const int r = FilaLibre(p);
    Teclea(p, r, 0, QString::fromUtf8(cuenta));
    Teclea(p, r, 2, QStringLiteral("17"));
    Teclea(p, r, 4, QStringLiteral("B"));
    Teclea(p, r, 5, QStringLiteral("7654321"));
    Teclea(p, r, 6, QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    // Emptied just before the amount, so the refusal read is the one given when the amount is
    // confirmed, once bank, series and number are in place.
    op->Limpia();
    Teclea(p, r, 7, QStringLiteral("5000"));
    EXPECT_EQ(Rechazo(),
              QString(cuenta) == QLatin1String("CHT") ? QString() : QStringLiteral("Cheque 7654321  ya informado "));
    Deja(p);
  }
}

TEST_F(Medios, ChequeQueYaEstaEnCartera) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  // The demo's portfolio holds the cheque 0001-12345678 of bank 11 from receipt CB 0002 00000007 X.
  Teclea(p, r, 0, QStringLiteral("CHT"));
  MSFlexGrid& g = *p.MSFlexGrid2;
  // Bank, series and number are written straight into the cells, so only the check made by the
  // amount cell is at work here.
  g.SetTextMatrix(r, 2, QStringLiteral("11"));
  g.SetTextMatrix(r, 4, QStringLiteral("0001"));
  g.SetTextMatrix(r, 5, QStringLiteral("12345678"));
  op->Limpia();
  Teclea(p, r, 7, QStringLiteral("1"));
  // The receipt is named with its branch, number and letter run together: 0002, 00000007 and X
  // read "000200000007X".
  EXPECT_EQ(Rechazo(), QStringLiteral("Cheque 12345678  ya informado en comprobante CB 000200000007X"));
}

TEST_F(Medios, TransferenciaYaInformadaEnElDiario) {
  // A transfer of 1500.50 into the Galicia account, voucher -0004711, booked by receipt CB 0001 00000040 X.
  Sql(QStringLiteral(
      "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, IMPORTE, \"DEBE-HABER\", "
      "TC, SUCURSAL, NUMERO, LETRA, IDBANCO, NROCOMPROBANTEBANCARIO) VALUES ('2026-12-10', 12, 90, '1.1.03.001', 1, "
      "1500.50, 'D', 'CB', '0001', '00000040', 'X', '', '-0004711')"));
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("GAL"));
  // Typed without the hyphen that the journal entry carries in "-0004711"; the two must still be
  // recognised as the same voucher.
  Teclea(p, r, 5, QStringLiteral("0004711"));
  // 1500 and 1501 lie on either side of the booked 1500.50, so a comparison that dropped or
  // rounded the cents could match one of them and fail the case.
  struct Caso {
    const char* importe;
    QString rechazo;
  };
  // Only the same amount, cents included, is the same voucher.
  for (const Caso& k :
       {Caso{"1500", QString()}, Caso{"1501", QString()},
        Caso{"1500.50", QStringLiteral("COMPROBANTE 0004711  ya informado en comprobante CB 000100000040X "
                                       "con fecha 10/12/2026")}}) {
    SCOPED_TRACE(k.importe);
    op->Limpia();
    Teclea(p, r, 7, Prueba::Mostrado(k.importe));
    EXPECT_EQ(Rechazo(), k.rechazo);
    Deja(p);
  }
}

// With three decimals configured, the save checks a transfer again as the cashier typed it ("1500,125" on a
// decimal-comma desktop): it is the amount another workstation booked meanwhile, not 1,500,125.
TEST_F(Medios, AlGrabarLaTransferenciaInformadaEntretantoSeReconoceConSusDecimales) {
  // Set before the form opens, since the amount typed below must already be shown with three
  // decimals.
  Ajuste(QStringLiteral("CantidadDecimales"), QStringLiteral("3"));
  FrmMvPercibos& p = Abre(QStringLiteral("CL0001"));
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("GAL"));
  Teclea(p, r, 5, QStringLiteral("0004711"));
  Teclea(p, r, 7, Prueba::Mostrado("1500.125"));
  // The voucher has to be accepted here: the entry that duplicates it is inserted only afterwards.
  // Inserted earlier, it would be refused at the cell and the check made by the save would go
  // untested.
  ASSERT_EQ(Rechazo(), QString());
  ASSERT_EQ(Celda(p, r, 7), Prueba::Mostrado("1,500.125"));
  QString sql = QStringLiteral(
      "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, IMPORTE, \"DEBE-HABER\", "
      "TC, SUCURSAL, NUMERO, LETRA, IDBANCO, NROCOMPROBANTEBANCARIO) VALUES ('2026-12-10', 12, 90, '1.1.03.001', 1, "
      "1500.125, 'D', 'CB', '0001', '00000040', 'X', '', '-0004711')");
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(sql));
  op->Limpia();
  op->Responde(vbOK);
  p.Estado.Grabando = true;
  // DatosValidos runs the whole check that precedes saving, not just one cell, so the transfer is
  // found again from what the grid holds.
  EXPECT_FALSE(p.DatosValidos());
  p.Estado.Grabando = false;
  // The complete list is compared, so a second box, or one complaining about something else first,
  // also fails the test.
  EXPECT_EQ(op->Textos(),
            QStringList{QStringLiteral(
                "COMPROBANTE 0004711  ya informado en comprobante CB 000100000040X con fecha 10/12/2026")});
}

TEST_F(Medios, AlGrabarLaCuentaSoloSeValida) {
  FrmMvPercibos& p = Abre();
  MSFlexGrid& g = *p.MSFlexGrid2;
  const int r = FilaLibre(p);
  // A foreign-currency account during the save: no dialog (one without a script fails the test), no cell written.
  g.SetRow(r);
  // Only the account is written. No rate is present, and the account check must still pass during
  // the save without asking for one.
  g.SetTextMatrix(r, 0, QStringLiteral("EFU"));
  QStringList antes;
  // These are the cells that typing an account fills outside the save: description, amount, kind,
  // currency and rate. They are copied before and after to show that none was touched.
  for (int c : {1, 7, 15, 16, 17}) antes << Celda(p, r, c);
  p.Estado.Grabando = true;
  p.txtEdit2->SetDataField(QStringLiteral("MP_Cuenta"));
  p.txtEdit2->SetText(QStringLiteral("EFU"));
  p.CampoValida(*p.txtEdit2);
  EXPECT_FALSE(p.Estado.Abortar);
  QStringList despues;
  for (int c : {1, 7, 15, 16, 17}) despues << Celda(p, r, c);
  EXPECT_EQ(despues, antes);
  EXPECT_TRUE(Celda(p, r, 17).isEmpty());
  // A card row opens no card dialog either.
  g.SetTextMatrix(r, 0, QStringLiteral("VISA"));
  p.txtEdit2->SetDataField(QStringLiteral("MP_Importe"));
  p.txtEdit2->SetText(QStringLiteral("100"));
  p.CampoValida(*p.txtEdit2);
  p.Estado.Grabando = false;
  EXPECT_FALSE(p.Estado.Abortar);
  EXPECT_TRUE(Celda(p, r, 9).isEmpty());
}

TEST_F(Medios, CuitDelLibradorDeUnChequeGrande) {
  FrmMvPercibos& p = Abre();
  // The amounts below are chosen around this limit, so the test stops here if the setting differs.
  // Exactly 1000000 does not ask for the tax number; one cent more does.
  ASSERT_EQ(p.Estado.TopeRG1547, Currency(1000000));
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  Teclea(p, r, 2, QStringLiteral("72"));
  Teclea(p, r, 5, QStringLiteral("99001122"));
  struct Caso {
    const char* importe;
    bool pregunta;
  };
  for (const Caso& k : {Caso{"1000000", false}, Caso{"1000000.01", true}}) {
    SCOPED_TRACE(k.importe);
    op->Limpia();
    // The answer is queued only for the case that asks. The spaces around it are deliberate:
    // column 13 must receive the number trimmed.
    if (k.pregunta) op->Escribe(QStringLiteral("  30-71234567-1 "));
    Teclea(p, r, 7, Prueba::Mostrado(k.importe));
    EXPECT_EQ(Rechazo(), QString());
    const auto& cajas = op->Cajas();
    ASSERT_EQ(cajas.size(), k.pregunta ? 1u : 0u);
    if (k.pregunta) {
      EXPECT_EQ(cajas[0].texto, QStringLiteral("Confirme el Nro. de CUIT del Librador:"));
      EXPECT_EQ(cajas[0].titulo, QStringLiteral("Res. General 1547"));
      EXPECT_EQ(Celda(p, r, 13), QStringLiteral("30-71234567-1"));
    }
  }
  // Pasted, either mark counts its cents too (the key filter turns a typed one into the desktop's separator).
  for (const char* pegado : {"1000000,01", "1000000.01"}) {
    SCOPED_TRACE(pegado);
    op->Limpia();
    // Cancelling the question does not refuse the cheque: the amount is accepted without a tax
    // number. That the question appears at all proves the cents were counted, since 1000000 alone
    // would not raise it.
    op->CancelaEntrada();
    Pega(p, r, 7, QString::fromUtf8(pegado));
    EXPECT_EQ(Rechazo(), QString());
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Res. General 1547"));
    EXPECT_TRUE(Celda(p, r, 13).isEmpty());  // Cancel empties the tax number
  }
}

TEST_F(Medios, GrillaConUnChequeDeTerceros) {
  FrmMvPercibos& p = Abre(QStringLiteral("CL0001"));
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  Teclea(p, r, 2, QStringLiteral("11"));
  Teclea(p, r, 4, QStringLiteral("A"));
  Teclea(p, r, 5, QStringLiteral("40012345"));
  // Relative to today, so the due date stays inside the 365 days that raise no warning.
  Teclea(p, r, 6, QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
  Teclea(p, r, 7, QStringLiteral("150000"));
  Teclea(p, r, 8, QStringLiteral("48"));
  // The boxes are not emptied while the row is typed, so this one check covers every cell of the
  // cheque.
  EXPECT_EQ(Rechazo(), QString());
  EXPECT_EQ(Celda(p, r, 3), QStringLiteral("Banco de la Nación Argentina"));
  EXPECT_EQ(Celda(p, r, 7), Prueba::Mostrado("150,000.00"));  // as the screen's other amounts read
  const int e = FilaLibre(p);
  Teclea(p, e, 0, QStringLiteral("EF"));
  Teclea(p, e, 7, QStringLiteral("20000"));
  p.ObtieneTotales();  // as the field check does after an accepted amount
  // 150000 of the cheque plus 20000 in cash.
  EXPECT_EQ(p.Estado.TotalMediosDePago, Currency(170000));
  const QString png = Prueba::Captura(p, QStringLiteral("percibos_medios_cheque"));
  EXPECT_TRUE(QFile::exists(png));
}

}  // namespace
