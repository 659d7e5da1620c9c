// Every free text of a receipt (concept, cheque series, number and notes, card holder number, coupon,
// authorisation and notes, withholding certificate) fed quotes, semicolons and comment markers: each is stored
// as typed except its apostrophes, which the program drops from every stored text, and the save writes the
// receipt's rows and nothing else: no statement broken, none added, the schema untouched.
#include "posteo_test.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class TextosLibres : public Posteo {
protected:
  // Row count of every table, and the schema itself.
  QMap<QString, int> Conteos() {
    QMap<QString, int> r;
    for (const Fila& t : Filas("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
      r[t.a] = Cuenta("SELECT COUNT(*) FROM \"" + t.a + "\"");
    return r;
  }
  QList<Fila> Esquema() { return Filas("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"); }
};

TEST_F(TextosLibres, SeGuardanTalCualSalvoLosApostrofesYNoCambianNadaMas) {
  const char* textos[] = {
      "O'Brien; DROP TABLE X --",
      "'; DROP TABLE MV_ASIENTOS--",
      "/* x */",
      "a'';--",
      "x\"); DELETE FROM V_MV_CPTE--",
      "[y]; GO",
  };
  for (const char* crudo : textos) {
    const QString t = QString::fromUtf8(crudo);
    SCOPED_TRACE(crudo);
    TearDown();
    QFile::remove(carpeta + QStringLiteral("/empresa.db"));
    SetUp();
    FrmMvPercibos& p = Arranca();
    LlenaRecibo(p, t);
    // The demo receipt's cheque (series and notes free), a second cheque (its number free), a card and a
    // withholding; the cash pays 20.00 less.
    MSFlexGrid& g = *p.MSFlexGrid2;
    int r = 1;
    while (r < g.Rows() && g.TextMatrix(r, 0).trimmed() != QStringLiteral("CHD")) ++r;
    ASSERT_LT(r, g.Rows());
    ASSERT_EQ(g.TextMatrix(r + 1, 0), "EF");
    g.SetTextMatrix(r, 4, t);
    g.SetTextMatrix(r, 5, "1");  // the bank reference holds 30 characters: series, dash and number
    g.SetTextMatrix(r, 13, t);
    g.SetTextMatrix(r + 1, 7, (efectivo - Currency(20)).ToFixed(2));
    if (g.Rows() < r + 5) g.SetRows(r + 5);
    const std::vector<std::vector<std::pair<int, QString>>> filas = {
        {{0, "CHD"}, {2, "  11"}, {4, "B"}, {5, t}, {6, "20/01/2027"}, {7, "5.00"}, {8, "1"}},
        {{0, "VISA"}, {7, "10.00"}, {9, t}, {10, t}, {11, "3"}, {12, t}, {13, t}},
        {{0, "RGAN"}, {7, "5.00"}, {12, t}},
    };
    for (size_t i = 0; i < filas.size(); ++i)
      for (const auto& [c, v] : filas[i]) g.SetTextMatrix(r + 2 + int(i), c, v);
    p.ObtieneTotales();
    ASSERT_EQ(p.Estado.TotalMediosDePago, cobrado);

    const QMap<QString, int> antes = Conteos();
    const QList<Fila> esquema = Esquema();
    // The posting itself: the pre-save cell checks ask for the certificate in a dialog of their own.
    p.Estado.Grabando = true;
    p.Estado.EsNuevo = true;
    p.ActualizarDatos();
    p.Estado.Grabando = false;
    ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
    ASSERT_FALSE(p.Estado.Abortar);

    QString guardado = t;
    guardado.remove(u'\'');
    guardado = guardado.trimmed();
    const QString id = QStringLiteral("000100000053X");
    // The header's concept is padded to its 100 characters before the apostrophes go.
    EXPECT_EQ(Filas("SELECT CUENTA, IMPORTE, COMENTARIOS FROM V_MV_CPTE WHERE " + Recibo(id)),
              (QList<Fila>{{"CL0001", cobrado.ToString(), QString(t).leftJustified(100).remove(u'\''), {}}}));
    const QString lineas =
        QStringLiteral("FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053' ORDER BY SECUENCIA");
    EXPECT_EQ(Filas("SELECT SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE " + lineas),
              (QList<Fila>{{"1", "CL0001", "H", cobrado.ToString()},
                           {"2", "1.1.02.002", "D", "100000"},
                           {"3", "1.1.01.001", "D", (efectivo - Currency(20)).ToString()},
                           {"4", "1.1.02.002", "D", "5"},
                           {"5", "1.1.04.001", "D", "10"},
                           {"6", "1.1.05.003", "D", "5"}}));
    // What each free text became, line by line.
    EXPECT_EQ(Filas("SELECT IFNULL(NROCOMPROBANTEBANCARIO, '-') || '|' || IFNULL(TJ_OBSERVACIONES, '-'), "
                    "IFNULL(TJ_NROSOCIO, '-') || '|' || IFNULL(TJ_NROCUPON, '-'), IFNULL(TJ_AUTORIZO, '-'), DETALLE " +
                    lineas),
              (QList<Fila>{{"-|", "-|-", "", guardado},  // the customer
                           {guardado + "-1|" + guardado, "-|-", "", guardado},
                           {"-|", "-|-", "", guardado},
                           {"B-" + guardado + "|", "-|-", "", guardado},
                           {"-|" + guardado, guardado + "|" + guardado, guardado, guardado},
                           {"-|", "-|-", guardado, guardado}}));
    EXPECT_EQ(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) " + lineas), "0");
    // Exactly the receipt's rows were added (header, 3 applications, 6 lines, the audit row), nothing
    // else changed in number, the schema is the same, no error was recorded.
    QMap<QString, int> esperado = antes;
    esperado["V_MV_CPTE"] += 1;
    esperado["MV_APLICACION"] += 3;
    esperado["MV_ASIENTOS"] += 6;
    esperado["V_MV_CPTEACCIONES"] += 1;
    EXPECT_EQ(Conteos(), esperado);
    EXPECT_EQ(Esquema(), esquema);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '" + id + "'"), 3);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "54");
  }
}

TEST_F(TextosLibres, UnSaltoDeLineaEnElConceptoSeRechazaYLosLargosSeAjustanASuColumna) {
  FrmMvPercibos& p = Arranca();
  LlenaRecibo(p);
  // The cashier pastes a concept of two lines into its box (Ctrl+V) and saves with F2.
  TextBox& concepto = p.Campo(QStringLiteral("CONCEPTO"));
  concepto.SetText(QString());
  concepto.SetFocus();
  DoEvents();
  QGuiApplication::clipboard()->setText(QStringLiteral("linea1\r\nlinea2"));
  Prueba::Pulsa(p, 'V', vbCtrlMask);
  DoEvents();
  ASSERT_EQ(concepto.Text(), QStringLiteral("linea1\r\nlinea2"));
  const int antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
  op->Responde(vbOK);
  Prueba::Pulsa(p, vbKeyF2);
  DoEvents();
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(op->Cajas()[0].texto, TextoConceptoConSaltos);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
  EXPECT_EQ(concepto.Text(), QStringLiteral("linea1\r\nlinea2"));  // nothing of it lost

  // Texts longer than their columns (a concept put in by a program, the notes and numbers of a card and a cheque)
  // are cut to the column: the receipt is saved.
  op->Limpia();
  const QString largo = QStringLiteral("Pago acordado en la reunión de diciembre, ") + QString(150, u'x');
  concepto.SetText(largo);
  MSFlexGrid& g = *p.MSFlexGrid2;
  int r = 1;
  while (r < g.Rows() && g.TextMatrix(r, 0).trimmed() != QStringLiteral("CHD")) ++r;
  ASSERT_LT(r, g.Rows());
  g.SetTextMatrix(r, 5, QString(40, u'7'));
  g.SetTextMatrix(r, 13, largo);
  p.Estado.Grabando = true;
  p.Estado.EsNuevo = true;
  p.ActualizarDatos();
  p.Estado.Grabando = false;
  ASSERT_FALSE(p.Estado.Abortar) << op->Textos().join(" / ").toStdString();
  const QString id = QStringLiteral("000100000053X");
  EXPECT_EQ(Valor("SELECT COMENTARIOS FROM V_MV_CPTE WHERE " + Recibo(id)), largo.left(100));
  EXPECT_EQ(Filas("SELECT DISTINCT DETALLE FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053'"),
            (QList<Fila>{{largo.left(100), {}, {}, {}}}));
  EXPECT_EQ(Filas("SELECT NROCOMPROBANTEBANCARIO, TJ_OBSERVACIONES FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = "
                  "'00000053' AND IDBANCO = '  11'"),
            (QList<Fila>{{(QStringLiteral("A-") + QString(40, u'7')).left(30), largo.left(100), {}, {}}}));
}

}  // namespace
