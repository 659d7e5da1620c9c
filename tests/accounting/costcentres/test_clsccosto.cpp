// The cost-centre class on a real database: which journal lines of a receipt need a split, the statements of a
// split run as the posting runs them, a failing script, line-by-line capture and the copy of a stored split.
#include "centros_test.h"

#include "accounting/costcentres/frmconfirmaccosto.h"
#include "accounting/costcentres/posicionenlista.h"

namespace {

TEST(PosicionEnLista, TablaDeCasos) {
  struct Caso {
    const char* lista;
    const char* nombre;
    int posicion;
  } casos[] = {
      {"A,B,C", "B", 2},
      {"A,B,C", "C", 3},
      {"A,B,C", "X", 3},  // the last piece is never compared
      {"A,B,", "X", 2},
      {"", "X", 0},
      {" a , b ", "B", 2},
      {"Fecha,[número asiento],Cuenta", "[NUMERO ASIENTO]", 2},
      {"Fecha,[DEBE-HABER],x", "[Debe-Haber]", 2},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(PosicionEnLista(QString::fromUtf8(c.lista), QString::fromUtf8(c.nombre), QStringLiteral(",")), c.posicion)
        << c.lista << " / " << c.nombre;
  // Several names read in one pass: each gets the position it gets alone, the same name twice included.
  const QString lista = QStringLiteral("Fecha, Cuenta ,[número asiento],Importe,Cuenta,Letra");
  const QList<QString> nombres{"LETRA", "cuenta", "X", "[NUMERO ASIENTO]", "Cuenta", "fecha", "Importe"};
  const QList<int> juntas = PosicionesEnLista(lista, nombres, QStringLiteral(","));
  ASSERT_EQ(juntas.size(), nombres.size());
  for (qsizetype i = 0; i < nombres.size(); ++i)
    EXPECT_EQ(juntas[i], PosicionEnLista(lista, nombres[i], QStringLiteral(","))) << nombres[i].toStdString();
  EXPECT_EQ(juntas, (QList<int>{6, 2, 6, 3, 2, 1, 4}));
  EXPECT_EQ(PosicionesEnLista("A,B", {"B", "A"}, QString()), (QList<int>{1, 1}));
  EXPECT_EQ(PosicionesEnLista("A,,", {"B"}, QStringLiteral(",")), (QList<int>{2}));
}

class Clase : public Centros {};

TEST_F(Clase, HayCuentasCCRegistraSoloLasLineasConCentros) {
  // Own split rows (Ventas), a named distribution (discounts), an empty distribution code (counts) and accounts
  // without any; a statement whose first value is no quoted text is not read.
  Sql(QStringLiteral("UPDATE MA_CUENTAS SET CC_DIST = '' WHERE CODIGO = '4.3.01.001'"));
  ListaDeSentencias l = Recibo({{QStringLiteral("1.1.01.001"), QStringLiteral("D"), QStringLiteral("850.5")},
                                {QStringLiteral("4.2.01.001"), QStringLiteral("D"), QStringLiteral("100")},
                                {QStringLiteral("4.1.01.001"), QStringLiteral("H"), QStringLiteral("49.5")},
                                {QStringLiteral("4.3.01.001"), QStringLiteral("H"), QStringLiteral("1")},
                                {QStringLiteral("CL0001"), QStringLiteral("H"), QStringLiteral("900")}},
                               QStringLiteral("Pago de O'Higgins, parcial"));
  l.insert(2, QStringLiteral("INSERT INTO MV_ASIENTOS (MES_OPERATIVO,Cuenta) VALUES (12,'4.2.01.001')"));
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(l));
  const auto& ls = cc.Lineas();
  ASSERT_EQ(ls.size(), 4);
  EXPECT_TRUE(ls[0].Cuenta.isEmpty());
  struct Esperado {
    const char* cuenta;
    const char* dh;
    Currency importe;
    const char* secuencia;
  } esperados[] = {{"4.2.01.001", "D", Currency(100), "2"},
                   {"4.1.01.001", "H", Currency::DesdeCrudo(495000), "3"},
                   {"4.3.01.001", "H", Currency(1), "4"}};
  for (int i = 0; i < 3; ++i) {
    const LineaAsientoCC& x = ls[i + 1];
    EXPECT_EQ(x.Cuenta, QString::fromLatin1(esperados[i].cuenta));
    EXPECT_EQ(x.DebeHaber, QString::fromLatin1(esperados[i].dh));
    EXPECT_EQ(x.Importe, esperados[i].importe);
    EXPECT_EQ(x.Secuencia, QString::fromLatin1(esperados[i].secuencia));
    EXPECT_EQ(x.NumeroAsiento, QStringLiteral("812"));
    EXPECT_EQ(x.Periodo, QStringLiteral("2026"));
    EXPECT_EQ(x.Fecha, QStringLiteral("27/12/2026"));
    EXPECT_EQ(x.TC + u' ' + x.Sucursal + u'-' + x.Numero + u' ' + x.Letra, QStringLiteral("CB 0001-00000053 X"));
    EXPECT_EQ(x.TipoReg, QStringLiteral("CB"));
    EXPECT_EQ(x.Moneda, QStringLiteral("1"));
    EXPECT_TRUE(x.CCosto.isEmpty());
    EXPECT_EQ(x.Porcentaje, 0.0f);
  }
  // An empty list, or one without journal lines, records nothing; the script is then empty with no dialog.
  EXPECT_FALSE(cc.HayCuentasCC(ListaDeSentencias()));
  EXPECT_EQ(cc.Lineas().size(), 1);
  Prueba::GuionesModales ninguno;
  EXPECT_TRUE(cc.SCriptCCosto(true, QString()).isEmpty());
  EXPECT_EQ(ninguno.Ejecutados(), 0);
}

TEST_F(Clase, ElImporteDeLaLineaSeLeeConElPuntoDeLaSentencia) {
  // The posting writes the journal line's amount for SQL, with a point: on a decimal-comma desktop 12.125 is
  // still twelve and a bit, and its split is of that.
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = 1 WHERE CODIGO = 'DESC'"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 60 WHERE CODIGO = 'DESC' AND CCOSTO = 'SUC1'"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 40 WHERE CODIGO = 'DESC' AND CCOSTO = 'SUC2'"));
  Sesion().CantidadDecimalesSesion = 3;
  for (const char* separador : {".", ","}) {
    SCOPED_TRACE(separador);
    FijaSeparadorDecimal(QString::fromLatin1(separador));
    // The fixture's amounts are typed texts, in the desktop's form.
    const QString importe = QStringLiteral("12.125").replace(u'.', QLatin1Char(*separador));
    const ListaDeSentencias l = Recibo({{QStringLiteral("4.2.01.001"), QStringLiteral("D"), importe},
                                        {QStringLiteral("CL0001"), QStringLiteral("H"), importe}});
    ASSERT_TRUE(l[2].contains(QLatin1String(",12.125,"))) << l[2].toStdString();
    ClsCCosto cc;
    ASSERT_TRUE(cc.HayCuentasCC(l));
    ASSERT_EQ(cc.Lineas().size(), 2);
    EXPECT_EQ(cc.Lineas()[1].Importe, Currency::DesdeCrudo(121250));
    const QString script = cc.SCriptCCosto(true, QString());
    EXPECT_TRUE(script.contains(QLatin1String("'SUC1',60,7.275)"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QLatin1String("'SUC2',40,4.85)"))) << script.toStdString();
  }
}

TEST_F(Clase, UnaDistribucionSinConfirmacionSeGuardaCuadrandoConElAsiento) {
  // The named distribution of the discount asks for no confirmation: no dialog, the loaded split comes back.
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = 1 WHERE CODIGO = 'DESC'"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 33.333 WHERE CODIGO = 'DESC' AND CCOSTO = 'SUC2'"));
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 66.667 WHERE CODIGO = 'DESC' AND CCOSTO = 'SUC1'"));
  const ListaDeSentencias l = ReciboConDescuento();
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(l));
  Prueba::GuionesModales ninguno;
  const QString script = cc.SCriptCCosto(true, QString());
  EXPECT_EQ(ninguno.Ejecutados(), 0);
  const QString cabeza = QStringLiteral(
      "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,MES_OPERATIVO,"
      "CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2026',812,'D','CB','   1','27/12/2026',12,"
      "'4.2.01.001',2,");
  EXPECT_EQ(script, QStringLiteral("\r\n") + cabeza + QStringLiteral("'SUC2',33.33,33.33)\r\n") + cabeza +
                        QStringLiteral("'SUC1',66.67,66.67)\r\n"));
  EXPECT_EQ(ContadorSecuenciaCC(), 0);

  // Run as the posting runs it, after the receipt: the split's amounts add up to the journal line's.
  for (const QString& s : l)
    if (s.contains(QLatin1String("MV_ASIENTOS"))) Sql(s);
  ASSERT_TRUE(Ejecuta(script));
  EXPECT_EQ(Filas(QStringLiteral("SELECT CCOSTO, PORCENTAJE, IMPORTE, FECHA, MES_OPERATIVO FROM MV_ASIENTOSCCOSTO "
                                 "ORDER BY CCOSTO")),
            QStringLiteral("SUC1|66.67|66.67|27/12/2026|12;SUC2|33.33|33.33|27/12/2026|12"));
  EXPECT_EQ(Filas(QStringLiteral(
                "SELECT a.CUENTA, a.IMPORTE, SUM(c.IMPORTE), SUM(c.PORCENTAJE) FROM MV_ASIENTOS a INNER JOIN "
                "MV_ASIENTOSCCOSTO c ON c.CUENTA = a.CUENTA AND c.SECUENCIA = a.SECUENCIA AND "
                "c.[NUMERO ASIENTO] = a.[NUMERO ASIENTO] AND c.PERIODO = a.PERIODO GROUP BY a.CUENTA, a.IMPORTE")),
            QStringLiteral("4.2.01.001|100|100|100"));
}

TEST_F(Clase, UnGuionQueFallaNoDejaNingunaFila) {
  // The same journal line listed twice: its split's rows collide on the key, the whole script is rolled back.
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = 1 WHERE CODIGO = 'DESC'"));
  ListaDeSentencias l = ReciboConDescuento();
  l.insert(3, l[3]);
  ClsCCosto cc;
  ASSERT_TRUE(cc.HayCuentasCC(l));
  ASSERT_EQ(cc.Lineas().size(), 3);
  const QString script = cc.SCriptCCosto(true, QString());
  EXPECT_EQ(script.count(QLatin1String("INSERT INTO MV_ASIENTOSCCOSTO")), 4);
  op->Responde(vbOK);
  long nativo = 0;
  EXPECT_FALSE(Ejecuta(script, &nativo));
  EXPECT_EQ(nativo, 2627);
  EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO")), QStringLiteral("0"));
  ASSERT_FALSE(op->Cajas().empty());
  EXPECT_EQ(op->Cajas().back().titulo, QStringLiteral("Aviso al Operador!"));
}

TEST_F(Clase, CapturaLineaALineaYCopiaDeUnaDistribucionGuardada) {
  Sql(QStringLiteral("UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = 1 WHERE CODIGO = 'DESC'"));
  PeriodoSesion() = 2026;
  ClsCCosto cc;
  // An account without centres: only its field is taken.
  QString sin = QStringLiteral("1.1.01.001|150.5|D||27/12/2026|CB|1|123|A|");
  EXPECT_FALSE(cc.HayCuentasCC2(sin, QString()));
  EXPECT_EQ(sin, QStringLiteral("150.5|D||27/12/2026|CB|1|123|A|"));
  QString blanco = QStringLiteral("  ");
  EXPECT_FALSE(cc.HayCuentasCC2(blanco, QString()));
  QString corta = QStringLiteral("4.2.01.001|100|D|");
  EXPECT_EQ(Prueba::NumeroDeError([&] { cc.HayCuentasCC2(corta, QString()); }), 5);

  QString linea = QStringLiteral("4.2.01.001|100|D||27/12/2026|CB|1|123|A|");
  ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
  EXPECT_TRUE(linea.isEmpty());
  const LineaAsientoCC& x = cc.Lineas().at(1);
  EXPECT_EQ(x.Moneda, QStringLiteral("   1"));
  EXPECT_EQ(x.TipoReg, QStringLiteral("CB"));
  EXPECT_EQ(x.Periodo, QStringLiteral("2026"));
  QString script = cc.SCriptCCosto(true, QString());
  EXPECT_EQ(script.count(QLatin1String("@@@@9999")), 2);
  EXPECT_EQ(script.count(QLatin1String("@@@@8888")), 2);
  ContadorSecuenciaCC() = 3;
  EXPECT_FALSE(cc.ActualizaHayCuentasCC2(script, QStringLiteral("901")).contains(u'@'));
  EXPECT_TRUE(script.contains(QLatin1String("('2026',901,'D','CB','   1','27/12/2026',12,'4.2.01.001', 3,'SUC2',")))
      << script.toStdString();
  ContadorSecuenciaCC() = 0;
  ASSERT_TRUE(Ejecuta(script));

  // The stored split copied under another entry and period.
  const QString copia = cc.LeeCCosto(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("901"),
                                     QStringLiteral("4.2.01.001"), QStringLiteral("7"), QStringLiteral("CB"),
                                     QStringLiteral("CB"), QStringLiteral("0001"), QStringLiteral("00000054"),
                                     QStringLiteral("X"), QStringLiteral("902"), QStringLiteral("2027"), true);
  EXPECT_EQ(copia.count(QLatin1String("INSERT INTO MV_ASIENTOSCCOSTO")), 2);
  EXPECT_TRUE(copia.startsWith(u'\r'));
  EXPECT_FALSE(copia.contains(u'\n'));
  EXPECT_TRUE(copia.contains(QLatin1String("VALUES ('2027',902,")));
  EXPECT_EQ(cc.Lineas().size(), 3);
  const QString segunda = cc.SCriptCCosto2();
  EXPECT_EQ(segunda.count(QLatin1String("\r\n")), 2);
  EXPECT_LT(segunda.indexOf(QLatin1String("'4.2.01.001',2,")), segunda.indexOf(QLatin1String("'4.2.01.001',1,")));
  ASSERT_TRUE(Ejecuta(segunda));
  EXPECT_EQ(Filas(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] = 902")),
            QStringLiteral("100"));
  // Without the fallback on the sequence nothing is found; a text that is no number never reaches the query.
  EXPECT_TRUE(cc.LeeCCosto(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("901"),
                           QStringLiteral("4.2.01.001"), QStringLiteral("7"), QStringLiteral("CB"), QString(),
                           QString(), QString(), QString(), QString(), QString(), false)
                  .isEmpty());
  EXPECT_EQ(Prueba::NumeroDeError([&] {
              cc.LeeCCosto(QStringLiteral("2026"), QStringLiteral("12 OR 1=1"), QStringLiteral("901"),
                           QStringLiteral("x"), QStringLiteral("1"), QString(), QString(), QString(), QString(),
                           QString(), QString(), QString(), true);
            }),
            13);
}

}  // namespace
