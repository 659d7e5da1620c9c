// The print rows of demo vouchers of several types, read back from AUX_MV_CPTE.
#include "comprobantes_prueba.h"

#include "printing/qrcomprobante.h"
#include "printing/serieslotes.h"
#include "printing/textortf.h"

namespace {

const QString Titulos = QStringLiteral("Insumos - Materiales Utilizados - Productos");

}  // namespace

TEST_F(ComprobantesPrueba, FacturaAConArticulosLotesYObservaciones) {
  Ajuste("entregado_mostrador", "SI");
  ASSERT_TRUE(Genera("FC", FacturaA));
  const auto f = Filas(FacturaA);
  // Header observation, item block with its batch heading and summary, other concepts, footer.
  EXPECT_EQ(Tipos(f), (QStringList{"", "3", "M", "3", "IN", "IN", "IN", "XX", "ZZ", "3", "M", "3", "OC", "OC", ""}));
  EXPECT_EQ(f[2].Seccion, Titulos);
  EXPECT_EQ(f[11 - 1].Seccion, "Otros Conceptos - Observaciones - Comentarios");

  // Every row carries the header observation whole, the amount in words after one blank and the payment terms.
  for (const auto& r : f) {
    EXPECT_EQ(r.Encabezado, "Entregar en el depósito de D'Angelo");
    EXPECT_EQ(r.Letras, " mil doscientos diez Pesos con 50/100");
    EXPECT_EQ(r.Forma, "Contado contra entrega");
  }
  EXPECT_EQ(f.last().Pie, "Gracias por su compra. Cuenta de D'Angelo");

  const auto in = DeTipo(f, "IN");
  // Article, description without apostrophes, unit, quantity, prices (invoice A: not raised), batch, serials.
  EXPECT_EQ(in[0].Col.mid(0, 7),
            (QStringList{"TOR-001", "Tornillo DAlembert 8mm", "UN", "10", "50,00", "500,00", "50,00"}));
  EXPECT_EQ(in[0].Col.mid(11, 6), (QStringList{"0", "", "", "", "Tornillo DAlembert 8mm", "21"}));
  EXPECT_EQ(in[0].Pie, "PRV-77");
  EXPECT_EQ(in[0].CantidadOrigen, "10");
  // Batch L1 (quantity 2) has dispatch data: shown after it, no origin heading follows.
  EXPECT_EQ(in[0].C(8), "L1 /C1/Orig.D1");
  // A|B|C with 2|0|1: the batches with stock; no dispatch. Delivered at the counter: the quantity follows.
  EXPECT_EQ(in[1].C(8), "A C");
  EXPECT_EQ(in[1].C(9), "201");
  EXPECT_EQ(in[1].C(2), "Tuerca 8mm *** ENTREGADO : 3 ***");
  EXPECT_EQ(in[1].C(16), "Tuerca 8mm");
  EXPECT_EQ(in[1].C(12), "1,5");
  EXPECT_EQ(in[1].Pie, "");
  // A raw batch without quantities, listed in the dispatches with blank data: one origin heading.
  EXPECT_EQ(in[2].C(8), "L7");
  EXPECT_EQ(f[7].Seccion, "L7 -  Orig.");
  EXPECT_EQ(f[8].Seccion, "L1 A C");

  const auto oc = DeTipo(f, "OC");
  EXPECT_EQ(oc[0].C(2), "Flete a cargo del cliente");
  // Letter A: both amounts without VAT.
  EXPECT_EQ(oc[0].C(6), "100,00");
  EXPECT_EQ(oc[0].C(7), "100,00");
  EXPECT_EQ(oc[0].C(3), "0");
  EXPECT_EQ(oc[0].C(12), "16/01/2025");
  EXPECT_EQ(oc[0].C(13), "77");
  EXPECT_EQ(oc[1].C(2), "Embalaje OHiggins");
  EXPECT_EQ(oc[1].C(6), "0,00");
  EXPECT_EQ(oc[1].C(12), "<NULL>");
}

TEST_F(ComprobantesPrueba, FacturaBEnDolaresLlevaElIvaEnLosPrecios) {
  Ajuste("IgnoraImportesCeroEnOC", "SI");
  ASSERT_TRUE(Genera("FC", FacturaB));
  const auto f = Filas(FacturaB);
  EXPECT_EQ(Tipos(f), (QStringList{"", "3", "M", "3", "IN"}));
  const auto& in = f[4];
  EXPECT_EQ(in.C(5), "121,00");
  EXPECT_EQ(in.C(6), "242,00");
  EXPECT_EQ(in.C(7), "100,00");
  EXPECT_EQ(in.C(8), "");
  // No observation: "." everywhere; currency 2 is named in the amount in words; no business unit, no terms.
  for (const auto& r : f) {
    EXPECT_EQ(r.Encabezado, ".");
    EXPECT_EQ(r.Letras, " doscientos cuarenta y dos Dolares  con 00/100");
    EXPECT_EQ(r.Forma, "<NULL>");
  }
}

TEST_F(ComprobantesPrueba, NotaDeCreditoListaSusLotesComoEstan) {
  ASSERT_TRUE(Genera("NC", NotaCredito));
  const auto f = Filas(NotaCredito);
  EXPECT_EQ(Tipos(f), (QStringList{"", "3", "M", "3", "IN", "ZZ"}));
  // The batch text joins the two numbers around character 255; the summary shows them as stored.
  EXPECT_EQ(f[4].C(8), "N1N2");
  EXPECT_EQ(f[5].Seccion, "N1|N2");
  // Letter A credit note: prices as they are.
  EXPECT_EQ(f[4].C(5), "100,00");
  EXPECT_EQ(f[0].Letras, " ciento veintiún Pesos  con 00/100");
}

TEST_F(ComprobantesPrueba, OrdenDeTrabajoConTareasYTextoEnriquecido) {
  Ajuste("NoMostrarImportesEnOT", "SI");
  ASSERT_TRUE(Genera("OT", OrdenTrabajo));
  const auto f = Filas(OrdenTrabajo);
  EXPECT_EQ(Tipos(f), (QStringList{"", "3", "M", "3", "TA", "TA", "TA"}));
  EXPECT_EQ(f[2].Seccion, "Detalles de Tareas a Realizar");
  // Work order with the setting on: hours hidden (the padded type compares trimmed), amounts kept.
  EXPECT_EQ(f[4].C(1), "T1");
  EXPECT_EQ(f[4].C(2), "Revisión de tablero");
  EXPECT_EQ(f[4].C(3), " ");
  EXPECT_EQ(f[4].C(4), "      ");
  EXPECT_EQ(f[4].C(5), "1000,00");
  EXPECT_EQ(f[4].C(6), "1500,00");
  EXPECT_EQ(f[4].C(7), "826,45");
  // The rich-text description follows as a row of its own, accent escapes as plain vowels, control words intact.
  EXPECT_EQ(f[5].C(1), "T1");
  EXPECT_EQ(f[5].C(2), "{\\RTF1\\ansi{\\fonttbl{\\f3 Arial;}}\\f3 Cambio el termico y el fusible}");
  EXPECT_EQ(f[5].C(4), "0");
  // A plain additional description adds nothing; the apostrophe of the description is kept.
  EXPECT_EQ(f[6].C(2), "Limpieza del taller de O'Brien");
}

TEST_F(ComprobantesPrueba, UnaTareaSinFilaPropiaImprimeSuDiario) {
  ASSERT_TRUE(Genera("OT", OrdenTrabajo, "T9"));
  const auto f = Filas(OrdenTrabajo);
  // No header or footer rows: the title block and one row per diary entry.
  EXPECT_EQ(Tipos(f), (QStringList{"3", "M", "3", "TA", "TA"}));
  EXPECT_EQ(f[3].C(2), "{\\rtf1\\ansi Visita\\par Cliente ausente}");
  EXPECT_EQ(f[3].C(4), "00:45");
  EXPECT_EQ(f[3].C(5), "0");
  EXPECT_EQ(f[4].C(2), "{\\rtf1\\ansi Segunda visita\\par Dej\\'f3 la llave \\{porter\\'eda\\} de D'Angelo\\\\fin}");
  EXPECT_EQ(f[4].C(4), "01:00");
  for (const auto& r : f) {
    EXPECT_EQ(r.Encabezado, "<NULL>");
    EXPECT_EQ(r.Letras, " cinco mil Pesos  con 00/100");
  }
  // A task without rows or diary: the title block alone.
  ASSERT_TRUE(Genera("OT", OrdenTrabajo, "T5"));
  EXPECT_EQ(Tipos(Filas(OrdenTrabajo)), (QStringList{"3", "M", "3"}));
}

TEST_F(ComprobantesPrueba, RemitoDeUnaNotaDePedidoConRetailListaLosPendientes) {
  ASSERT_TRUE(Genera("RM", Remito));
  EXPECT_EQ(Tipos(Filas(Remito)), QStringList{""});
  Ajuste("RETAIL", "SI");
  ASSERT_TRUE(Genera("RM", Remito));
  const auto f = Filas(Remito);
  EXPECT_EQ(Tipos(f), (QStringList{"", "3", "M", "3", "IN", "IN"}));
  EXPECT_EQ(f[2].Seccion, "Insumos - Materiales Utilizados - Productos (Sin Preparacion)");
  // Of the five materials only M2 and M5 are pending (quantity above the delivered one).
  const auto in = DeTipo(f, "IN");
  EXPECT_EQ(in[0].C(1), "M2");
  EXPECT_EQ(in[0].C(2), "Caño DOr");
  EXPECT_EQ(in[0].C(8), "X1X2");
  EXPECT_EQ(in[0].C(4), "0");
  EXPECT_EQ(in[0].C(5), "20,00");
  EXPECT_EQ(in[0].CantidadOrigen, "3");
  EXPECT_EQ(in[1].C(1), "M5");
  EXPECT_EQ(in[1].C(12), "0");
}

TEST_F(ComprobantesPrueba, CadaPuestoVeSusFilasYConservaFilasAcumula) {
  ASSERT_TRUE(Genera("FC", FacturaB));
  const int una = Filas(FacturaB).size();
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PUESTO2"), QStringLiteral("beto"));
  ASSERT_TRUE(Genera("FC", FacturaA));
  EXPECT_EQ(Filas(FacturaB).size(), una);  // the other station's rows stay
  EXPECT_EQ(Filas(FacturaA, "PUESTO2|BETO").size(), 15);
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PUESTO1"), QStringLiteral("ana"));
  // The same voucher twice with rows kept: two sets, both completed.
  ASSERT_TRUE(Genera("FC", FacturaB, QString(), true));
  const auto f = Filas(FacturaB);
  ASSERT_EQ(f.size(), 2 * una);
  for (const auto& r : f) EXPECT_EQ(r.Encabezado, ".");
  // Printing it again without keeping them: one set.
  ASSERT_TRUE(Genera("FC", FacturaB));
  EXPECT_EQ(Filas(FacturaB).size(), una);
  EXPECT_EQ(Imagenes(FacturaB).size(), 1);
}

TEST_F(ComprobantesPrueba, SeleccionPorListasYTodo) {
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().gCnn.Execute("SELECT ID, TC FROM V_MV_CPTE ORDER BY ID", nullptr, &rs));
  QStringList ids;
  for (; !rs.EOF_(); rs.MoveNext()) ids << rs.Fields(0).Value().ToString();
  // "Todo" with two ids of different types: each voucher under its own type.
  QString tc = QStringLiteral("Todo");
  ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, {}, {}, {}, "0", 3, {}, {}, {}, {}, ids[1] + "," + ids[2], {}, {}));
  EXPECT_EQ(tc, "FC  ");
  EXPECT_EQ(DeTipo(Filas(FacturaB), "IN").size(), 1);
  EXPECT_EQ(DeTipo(Filas(NotaCredito), "IN").size(), 1);
  // Keys of a type, bare or quoted.
  tc = QStringLiteral("FC");
  ASSERT_TRUE(
      GeneraAuxiliarComprobantes(tc, {}, {}, {}, "0", 3, {}, {}, {}, {}, {}, "'000100000123A', 000100000124B", {}));
  EXPECT_FALSE(Filas(FacturaA).isEmpty());
  EXPECT_FALSE(Filas(FacturaB).isEmpty());
  // A range over both invoices.
  tc = QStringLiteral("FC");
  ASSERT_TRUE(GeneraAuxiliarComprobantes(tc, "0001", "00000100", "", "0", 3, "0001", "00000200", "Z", "0", {}, {}, {}));
  EXPECT_FALSE(Filas(FacturaA).isEmpty());
  EXPECT_FALSE(Filas(FacturaB).isEmpty());

  // Lists that are not ids or keys are refused, and the station's rows are left as they were.
  struct Caso {
    const char* ids;
    const char* claves;
  };
  for (const Caso& c : {Caso{"1) OR (1=1", ""}, Caso{"", "000100000123A') OR ('1'='1"}, Caso{"1;DROP TABLE X", ""}}) {
    QString motivo;
    tc = QStringLiteral("FC");
    EXPECT_FALSE(
        GeneraAuxiliarComprobantes(tc, {}, {}, {}, "0", 3, {}, {}, {}, {}, c.ids, c.claves, {}, false, &motivo));
    EXPECT_TRUE(motivo.startsWith("La lista de comprobantes tiene")) << motivo;
    EXPECT_FALSE(Filas(FacturaA).isEmpty());
  }
  // No voucher matched: the station is left without rows and no picture row is written.
  tc = QStringLiteral("ND");
  ASSERT_TRUE(Genera("ND", FacturaA));
  EXPECT_TRUE(Filas(FacturaA).isEmpty());
}

TEST_F(ComprobantesPrueba, BloqueDeTituloSegunFilasTitulo) {
  struct Caso {
    int16_t filas;
    QStringList tipos;
  };
  const QList<Caso> casos = {{3, {"3", "M", "3"}},
                             {2, {"3", "M"}},
                             {4, {"3", "3", "M", "3"}},
                             {5, {"3", "3", "M", "3", "3"}},
                             {1, {"M"}},
                             {0, {"M"}},
                             {-1, {"M"}},
                             {-2, {"3"}}};
  for (const auto& c : casos) {
    ASSERT_TRUE(Genera("FC", FacturaB, QString(), false, c.filas));
    const auto f = Filas(FacturaB);
    QStringList t = Tipos(f);
    ASSERT_GE(t.size(), 2);
    t = t.mid(1, t.size() - 2);  // between the header observation and the item row
    EXPECT_EQ(t, c.tipos) << c.filas;
  }
}

TEST(ComprobantesTextos, ListasDeLotes) {
  struct Caso {
    QString lotes, cantidades, esperado;
  };
  const QList<Caso> casos = {{"A|B|C", "2|0|1", "A C "},
                             {"A|B", "1", "A "},
                             {"A|B", "", ""},
                             {"A|B", "-1|0", ""},
                             {" A | B ", "1|1", "A B "},
                             {"|A||B", "1|1|1", "A  B "},
                             {QStringLiteral("12") + QChar(0xFF) + "34", "1", "1234 "}};
  for (const auto& c : casos) {
    QString lotes = c.lotes;
    EXPECT_EQ(Cuenta_Series_Lotes(lotes, c.cantidades), c.esperado) << c.lotes;
  }
  QStringList a;
  Cuenta_Series_Y_Lotes(" a | b |", a);
  EXPECT_EQ(a, (QStringList{"a", "b", ""}));
  Cuenta_Series_Y_Lotes("   ", a);
  EXPECT_EQ(a, QStringList{""});
}

TEST(ComprobantesTextos, NumerosSinSeparadorYCodigosDeLaAgencia) {
  FijaSeparadorDecimal(QStringLiteral(","));
  EXPECT_EQ(FormateaNroAS400("1234,5", 13, 2), "000000000123450");
  EXPECT_EQ(FormateaNroAS400("1234", 13, 2), "000000000123400");
  EXPECT_EQ(FormateaNroAS400("7", 13, 0), "0000000000007");
  EXPECT_EQ(FormateaNroAS400("1015,25", 13, 6), "0000000001015250000");
  EXPECT_EQ(FormateaNroAS400("-12,345", 5, 2), "-0001234");
  struct Caso {
    const char* tc;
    const char* letra;
    bool fce;
    int codigo, esperado;
  };
  for (const Caso& c : {Caso{"FC  ", "A", false, 0, 1}, Caso{"ND", "A", false, 0, 2}, Caso{"nc", "b", false, 0, 8},
                        Caso{"FC", "C", false, 0, 11}, Caso{"FCE", "A", false, 0, 201}, Caso{"NC", "B", true, 0, 208},
                        Caso{"FC", "A", false, 51, 51}, Caso{"RM", "R", false, 0, 0}, Caso{"FC", "X", false, 0, 0}})
    EXPECT_EQ(CodigoComprobanteQR(c.tc, c.letra, c.fce, c.codigo), c.esperado) << c.tc << c.letra;
  EXPECT_EQ(CodigoDocumentoQR("  80"), 80);
  EXPECT_EQ(CodigoDocumentoQR("dni"), 96);
  EXPECT_EQ(CodigoDocumentoQR(""), 99);
}

TEST(ComprobantesTextos, AcentosDeTextoEnriquecido) {
  struct Caso {
    QString entrada, esperado;
  };
  const QList<Caso> casos = {{"caf\\'e9", "cafe"},
                             {"\\'C1rbol \\'E1", "Arbol a"},
                             {"{\\f3 x}\\fa", "{\\f3 x}\\fa"},  // control words stay
                             {"\\\\'e1", "\\\\'e1"},            // an escaped backslash is text
                             {"a\\'f1o", "a\\'f1o"}};           // only vowels
  for (const auto& c : casos) {
    QString t = c.entrada;
    EXPECT_EQ(QuitaAcentosRTF(t), c.esperado);
    EXPECT_EQ(t, c.esperado);
  }
  EXPECT_TRUE(EsTextoRTF("  {\\RTF1\\ANSI x}"));
  EXPECT_TRUE(EsTextoRTF("{\\rtf1\\fbidis x}"));
  EXPECT_FALSE(EsTextoRTF("rtf1 ansi"));
}

TEST_F(ComprobantesPrueba, PreciosConIvaSegunTipoLetraYCondicion) {
  struct Caso {
    const char* tc;
    const char* letra;
    const char* condicionIva;
    bool roba;
    const char* sinIva;
    const char* alicuota;
    const char* precio;
    const char* importe;
  };
  const QList<Caso> casos = {{"FP", "A", "1", true, "100", "21", "121,00", "242,00"},
                             {"FP", "A", "1", false, "100", "21", "100,00", "200,00"},
                             {"FP", "A", "5", true, "100", "21", "100,00", "200,00"},
                             {"FC", "B", "5", false, "100", "21", "121,00", "242,00"},
                             {"NC", "B", "5", false, "100", "10.5", "110,50", "221,00"},
                             {"FC", "B", "5", false, "100", "0", "100,00", "200,00"},
                             {"FC", "B", "5", false, "82.64", "21", "100,00", "200,00"},
                             {"ND", "B", "5", false, "100", "21", "100,00", "200,00"},
                             {"FCE", "B", "5", false, "100", "21", "100,00", "200,00"},
                             {"FC", "A", "1", true, "100", "21", "100,00", "200,00"}};
  int n = 0;
  for (const Caso& c : casos) {
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ROBAIVAPROFORMA'");
    if (c.roba) Ajuste("RobaIvaProforma", "SI");
    RefrescaCfg();
    const QString clave =
        QStringLiteral("0003%1%2").arg(++n, 8, 10, QLatin1Char('0')).arg(QString::fromLatin1(c.letra));
    Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CONDICIONIVA, IMPORTE) VALUES "
                       "('%1', '%2', 0, '2025-01-15', '%3', 200)")
            .arg(c.tc, clave, c.condicionIva));
    Sql(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                       "CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA) VALUES ('%1', '%2', 0, 'X', 'X', 2, 100, %3, "
                       "200, %4)")
            .arg(c.tc, clave, c.sinIva, c.alicuota));
    ASSERT_TRUE(Genera(c.tc, clave));
    const auto in = DeTipo(Filas(clave), "IN");
    ASSERT_EQ(in.size(), 1) << c.tc << c.letra;
    EXPECT_EQ(in[0].C(5), c.precio) << c.tc << c.letra << c.condicionIva << c.roba;
    EXPECT_EQ(in[0].C(6), c.importe) << c.tc << c.letra << c.condicionIva << c.roba;
  }
}

TEST_F(ComprobantesPrueba, ArticulosDelRubroMaderero) {
  Sql("UPDATE V_MV_CPTEINSUMOS SET UD_PR = 3.5, IMPORTE_UD = 14.25 WHERE IDCOMPROBANTE = '000100000124B'");
  MadereraSesion() = true;
  ASSERT_TRUE(Genera("FC", FacturaB));
  const auto in = DeTipo(Filas(FacturaB), "IN");
  ASSERT_EQ(in.size(), 1);
  // Unit of the price and amount per unit in place of the short description, the VAT rate and the supplier code.
  EXPECT_EQ(in[0].C(16), "3,5");
  EXPECT_EQ(in[0].C(17), "14.25");
  EXPECT_EQ(in[0].Pie, "<NULL>");
  MadereraSesion() = false;
}
