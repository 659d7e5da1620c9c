// The payment rows as the save sees them: F2 checks every payment cell again, each on its own row, and refuses
// what the editing checks refuse; an applied credit never pays more than its balance; a card dialog given up
// refuses the amount.
#include "medios_test.h"

#include "platform/kolmvek2/utilidades.h"

#include <QImage>

namespace {

using Prueba::Pulsa;
using U = KolmVek2::Utilidades;

class MediosAlGrabar : public Medios {
protected:
  // F2 on the payment grid, as the cashier saves.
  void Graba(FrmMvPercibos& p) {
    p.MSFlexGrid2->SetFocus();
    DoEvents();
    Pulsa(p, vbKeyF2);
    DoEvents();
  }
  int Recibos() { return Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'")).toInt(); }
  QString Vence() const { return QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_F(MediosAlGrabar, ElChequeLeidoDelCodigoDeLineaSeRevisaEnSuFila) {
  // A cheque of bank 11 number 55554444 (no series) already in the portfolio from receipt CB 0001 00000041 X.
  Sql(QStringLiteral(
      "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, IMPORTE, \"DEBE-HABER\", "
      "TC, SUCURSAL, NUMERO, LETRA, IDBANCO, NROCOMPROBANTEBANCARIO) VALUES ('2026-12-10', 12, 91, '1.1.02.002', 1, "
      "700, 'D', 'CB', '0001', '00000041', 'X', '  11', '-55554444')"));
  FrmMvPercibos& p = Abre();
  const int antes = Recibos();
  const int r = FilaLibre(p);
  // The reader types the code line: bank 011, the number 11112222 in characters 12 to 19.
  Teclea(p, r, 0, QStringLiteral("001100012341111222290"));
  ASSERT_EQ(Celda(p, r, 0), QStringLiteral("CHT"));
  ASSERT_EQ(Celda(p, r, 5), QStringLiteral("11112222"));
  ASSERT_EQ(Celda(p, r, 13), QStringLiteral("."));
  EXPECT_EQ(p.MSFlexGrid2->Row(), r + 1);  // the reader goes on to the next row
  Teclea(p, r, 6, Vence());
  Teclea(p, r, 7, QStringLiteral("700"));
  ASSERT_EQ(Rechazo(), QString());
  // The cashier corrects the number to the one of the portfolio's cheque, then saves.
  Teclea(p, r, 5, QStringLiteral("55554444"));
  const int e = FilaLibre(p);
  Teclea(p, e, 0, QStringLiteral("EF"));
  Teclea(p, e, 7, QStringLiteral("10"));
  op->Limpia();
  Graba(p);
  EXPECT_EQ(Rechazo(), QStringLiteral("Cheque 55554444  ya informado en comprobante CB 000100000041X"));
  EXPECT_EQ(Recibos(), antes);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE NROCOMPROBANTEBANCARIO = '-55554444'")),
            QStringLiteral("1"));
}

TEST_F(MediosAlGrabar, CadaCeldaQueLaEdicionRechazaSeRechazaAlGrabar) {
  FrmMvPercibos& p = Abre();
  const int antes = Recibos();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  Teclea(p, r, 2, QStringLiteral("17"));
  Teclea(p, r, 4, QStringLiteral("B"));
  Teclea(p, r, 5, QStringLiteral("7654321"));
  Teclea(p, r, 6, Vence());
  Teclea(p, r, 7, QStringLiteral("5000"));
  Teclea(p, r, 8, QStringLiteral("48"));
  ASSERT_EQ(Rechazo(), QString());
  struct Caso {
    const char* nombre;
    int col;
    const char* queda;  // what a refused editor left in the cell after a click elsewhere
    QString rechazo;
  };
  const Caso casos[] = {
      {"banco inexistente", 2, "99", QStringLiteral("Codigo de Banco Inexistente!!1")},
      {"cheque sin banco", 2, "", QStringLiteral("Codigo de Banco: Se requiere un valor")},
      {"serie de dos letras", 4, "BC", QStringLiteral("Serie: Incorrecto")},
      {"clearing no numérico", 8, "4x", QStringLiteral("Campo Clearing: Se requiere un valor numerico")},
      {"número no numérico", 5, "76A", QStringLiteral("Numero Comprobante: Se requiere un valor numerico")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    const QString bien = Celda(p, r, k.col);
    p.MSFlexGrid2->SetTextMatrix(r, k.col, QString::fromUtf8(k.queda));
    op->Limpia();
    Graba(p);
    EXPECT_EQ(Rechazo(), k.rechazo);
    EXPECT_EQ(Recibos(), antes);
    if (k.col == 2 && *k.queda) {
      EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("percibos_banco_rechazado_al_grabar"))).isNull());
    }
    p.MSFlexGrid2->SetTextMatrix(r, k.col, bien);
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IDBANCO = '  99'")), QStringLiteral("0"));
}

TEST_F(MediosAlGrabar, UnCreditoNoPagaMasQueSuSaldo) {
  FrmMvPercibos& p = Abre(QStringLiteral("CL0001"));
  p.SSTab1->SetTab(0);
  DoEvents();
  Tilda(p, *p.LvwCreditos, QStringLiteral("NC"), QStringLiteral("00000012"));
  p.SSTab1->SetTab(1);
  DoEvents();
  int r = 1;
  while (r < p.MSFlexGrid2->Rows() && Celda(p, r, 0).trimmed() != QStringLiteral("NC")) ++r;
  ASSERT_LT(r, p.MSFlexGrid2->Rows());
  ASSERT_EQ(U::ValorMoneda(Variant(Celda(p, r, 7))), Currency(30250));
  const QString tope = QStringLiteral(
      "El importe supera el saldo pendiente del comprobante NC 0001-00000012A: se "
      "pueden aplicar hasta %1.");
  struct Caso {
    const char* importe;
    QString rechazo;
  };
  for (const Caso& k : {Caso{"100000", tope.arg(FmtMonedaCur(Currency(30250), -1, true))},
                        Caso{"30251", tope.arg(FmtMonedaCur(Currency(30250), -1, true))}, Caso{"30250", QString()},
                        Caso{"20000", QString()}}) {
    SCOPED_TRACE(k.importe);
    op->Limpia();
    Teclea(p, r, 7, QString::fromUtf8(k.importe));
    EXPECT_EQ(Rechazo(), k.rechazo);
    Deja(p);
  }
  EXPECT_EQ(U::ValorMoneda(Variant(Celda(p, r, 7))), Currency(20000));
  // A second row of the same credit may take only what the first left.
  const int s = FilaLibre(p);
  for (int c : {0, 1, 4, 5}) p.MSFlexGrid2->SetTextMatrix(s, c, Celda(p, r, c));
  op->Limpia();
  Teclea(p, s, 7, QStringLiteral("10251"));
  EXPECT_EQ(Rechazo(), tope.arg(FmtMonedaCur(Currency(10250), -1, true)));
  Deja(p);
  op->Limpia();
  Teclea(p, s, 7, QStringLiteral("10250"));
  EXPECT_EQ(Rechazo(), QString());
}

TEST_F(MediosAlGrabar, DialogoDeTarjetaAbandonadoRechazaElImporte) {
  FrmMvPercibos& p = Abre();
  int llamadas = 0;
  // The card dialog failed and its error box was answered Abort.
  ServiciosPantallaPercibos().PideDatosTarjeta = [&](QString&, QString&, QString&, QString&, QString&, QString&,
                                                     QString&) {
    ++llamadas;
    return false;
  };
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("VISA"));
  op->Limpia();
  Teclea(p, r, 7, QStringLiteral("2500"));
  EXPECT_EQ(llamadas, 1);
  EXPECT_EQ(Rechazo(), QStringLiteral("No se pudieron tomar los datos de la tarjeta: vuelva a confirmar el importe "
                                      "para ingresarlos."));
  EXPECT_TRUE(p.Estado.Abortar);
  EXPECT_TRUE(p.txtEdit2->Visible());  // the cell stays open
  for (int c = 9; c <= 13; ++c) EXPECT_TRUE(Celda(p, r, c).isEmpty()) << c;
}

}  // namespace
