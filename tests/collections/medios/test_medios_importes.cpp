// Amounts as the cashier enters them, on each road an amount takes: typed with the keyboard (the key filter turns
// "." and "," into the desktop's decimal mark), pasted with Ctrl+V, tapped on the rate dialog's keypad. Each text has
// one reading, the same in the cell's check and in what the cell, the totals and the posting read afterwards; a
// text that would change on its way is refused with its reason; a negative amount only where it can balance.
#include "medios_test.h"

#include "collections/dialogs/frmcotiz.h"
#include "collections/posting/posteorecibo.h"
#include "platform/kolmvek2/utilidades.h"
#include "support/montos_test.h"

#include <QImage>
#include <memory>

namespace {

using Prueba::Pulsa;
using U = KolmVek2::Utilidades;

enum class Camino { Tecleado, Pegado, Teclado };

const char* Nombre(Camino c) {
  switch (c) {
    case Camino::Tecleado:
      return "tecleado";
    case Camino::Pegado:
      return "pegado";
    default:
      return "teclado numérico";
  }
}

// What a text gives on a decimal-comma and on a decimal-point desktop: the amount written with a point, or a
// refusal: "#" not a number, "d" more decimals than amounts are kept with.
struct Caso {
  const char* texto;
  Camino camino;
  const char* conComa;
  const char* conPunto;
  int segundasMarcas = 0;  // second decimal marks refused as they are typed
};

void PrintTo(const Caso& c, std::ostream* os) { *os << "'" << c.texto << "' " << Nombre(c.camino); }

const char* Esperado(const Caso& c) { return Prueba::DecimalDelPuesto() == u',' ? c.conComa : c.conPunto; }

// An amount written with a point, as the screen shows it with `decimales` decimals on this desktop.
// An amount as a grid shows it, at the decimals kept: the payment grid groups thousands as money, the documents
// grid does not.
QString Mostrado(const char* conPunto, int decimales, bool miles = true) {
  QString t = Currency::DesdeTextoConPunto(QString::fromLatin1(conPunto))->ToFixed(decimales);
  const qsizetype punto = t.indexOf(u'.');
  const qsizetype inicio = t.startsWith(u'-') ? 1 : 0;
  if (miles)
    for (qsizetype i = (punto < 0 ? t.size() : punto) - 3; i > inicio; i -= 3) t.insert(i, u',');
  return Prueba::Mostrado(t);
}

const QString kNumerico = QStringLiteral("Campo Importe: Se requiere un valor numerico");
const QString kSegundaMarca = QStringLiteral("El valor ya tiene su separador decimal (");

class Importes : public Medios {
protected:
  // The payment grid's cell (fila, col) entered on `camino`: typed key by key, or pasted over whatever the
  // editor shows, and confirmed with Enter.
  void Ingresa(FrmMvPercibos& p, int fila, int col, const QString& texto, Camino camino) {
    MSFlexGrid& g = *p.MSFlexGrid2;
    g.SetFocus();
    DoEvents();
    Prueba::ClickCelda(g, fila, col);
    if (camino == Camino::Pegado) {
      Pulsa(p, vbKeySpace);  // opens the editor with the cell's text
      ASSERT_TRUE(p.txtEdit2->Visible());
      Pulsa(p, vbKeyHome, vbShiftMask);
      Prueba::Pega(p, texto);
      ASSERT_EQ(p.txtEdit2->Text(), texto);
    } else {
      Prueba::Escribe(p, texto.left(1));
      ASSERT_TRUE(p.txtEdit2->Visible());
      for (const QChar ch : texto.mid(1)) {
        CierraBusqueda(p);
        Prueba::Escribe(p, QString(ch));
      }
    }
    CierraBusqueda(p);
    Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  // The same on the documents grid.
  void IngresaDocumento(FrmMvPercibos& p, int fila, int col, const QString& texto, Camino camino) {
    MSFlexGrid& g = *p.MSFlexGrid1;
    p.SSTab1->SetTab(0);
    g.SetFocus();
    DoEvents();
    Prueba::ClickCelda(g, fila, col);
    if (camino == Camino::Pegado) {
      Pulsa(p, vbKeyReturn);  // opens the editor with the cell's text
      ASSERT_TRUE(p.TxtEdit->Visible());
      Pulsa(p, vbKeyHome, vbShiftMask);
      Prueba::Pega(p, texto);
      ASSERT_EQ(p.TxtEdit->Text(), texto);
    } else {
      Prueba::Escribe(p, texto);
    }
    Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  int Cuantas(const QString& empieza) {
    int n = 0;
    for (const auto& c : op->Cajas())
      if (c.texto.startsWith(empieza)) ++n;
    return n;
  }
  // The last refusal of a cell check ("" when none).
  QString UltimoRechazo() {
    for (auto it = op->Cajas().rbegin(); it != op->Cajas().rend(); ++it)
      if (it->titulo == QLatin1String("Aviso al operador...") && !it->texto.startsWith(kSegundaMarca)) return it->texto;
    return QString();
  }
  // Each case on the amount of one cash row: accepted, the cell and the totals hold the amount read; refused, the
  // cell keeps what it had and the box says why.
  void CasosDeImporte(const std::vector<Caso>& casos, int decimales) {
    FrmMvPercibos& p = Abre();
    const int r = FilaLibre(p);
    Teclea(p, r, 0, QStringLiteral("EF"));
    for (const Caso& k : casos) {
      SCOPED_TRACE(::testing::PrintToString(k));
      op->Limpia();
      const QString antes = Celda(p, r, 7);
      Ingresa(p, r, 7, QString::fromUtf8(k.texto), k.camino);
      EXPECT_EQ(Cuantas(kSegundaMarca), k.segundasMarcas);
      const QString esperado = QString::fromLatin1(Esperado(k));
      if (esperado == QLatin1String("#")) {
        EXPECT_EQ(UltimoRechazo(), kNumerico);
      } else if (esperado == QLatin1String("d")) {
        EXPECT_TRUE(UltimoRechazo().startsWith(QStringLiteral("El importe "))) << UltimoRechazo().toStdString();
        EXPECT_TRUE(UltimoRechazo().contains(
            QStringLiteral(" decimales y los importes se llevan con %1: corríjalo").arg(decimales)))
            << UltimoRechazo().toStdString();
      } else {
        EXPECT_EQ(UltimoRechazo(), QString());
        EXPECT_EQ(Celda(p, r, 7), Mostrado(Esperado(k), decimales));
        EXPECT_EQ(p.Estado.TotalMediosDePago, *Currency::DesdeTextoConPunto(esperado));
        continue;
      }
      EXPECT_TRUE(p.Estado.Abortar);
      EXPECT_TRUE(p.txtEdit2->Visible());  // the cell stays open with the text
      Deja(p);
      EXPECT_EQ(Celda(p, r, 7), antes);
    }
  }
};

}  // namespace

TEST_F(Importes, CadaTextoDeImporteSeLeeDeUnaSolaManera) {
  // Two decimals, as the demo company keeps its amounts.
  CasosDeImporte(
      {
          {"1234,56", Camino::Tecleado, "1234.56", "1234.56"},
          {"1234.56", Camino::Tecleado, "1234.56", "1234.56"},
          // The typed point is the decimal mark: "1.500" is 1,500 and has three decimals, never 1,50.
          {"1.500", Camino::Tecleado, "d", "d"},
          // The second and third marks are refused as they are typed; the eight decimals left are refused too.
          {"1.000.000,01", Camino::Tecleado, "d", "d", 2},
          {"1,5,0", Camino::Tecleado, "1.5", "1.5", 1},
          // The screen's own form of an amount on either desktop pastes back as the same amount.
          {"1.234,56", Camino::Pegado, "1234.56", "1234.56"},
          {"1,234.56", Camino::Pegado, "1234.56", "1234.56"},
          {"1.000.000,01", Camino::Pegado, "1000000.01", "1000000.01"},
          // A lone mark that cannot group is the decimal one; one that can is read the desktop's way.
          {"1470.12", Camino::Pegado, "1470.12", "1470.12"},
          {"0.875", Camino::Pegado, "d", "d"},
          {",5", Camino::Pegado, "0.5", "0.5"},
          {"1.234", Camino::Pegado, "1234", "d"},
          {"1,234", Camino::Pegado, "d", "1234"},
          // Neither form.
          {"12.34.5", Camino::Pegado, "#", "#"},
          {"1.2345,6", Camino::Pegado, "#", "#"},
          {"abc", Camino::Pegado, "#", "#"},
      },
      2);
}

TEST_F(Importes, ConTresDecimalesElPuntoPegadoEsElDecimal) {
  Ajuste(QStringLiteral("CantidadDecimales"), QStringLiteral("3"));
  CasosDeImporte(
      {
          // Accepted by the check and shown as the same amount, not 1.470.125.
          {"1470.125", Camino::Pegado, "1470.125", "1470.125"},
          {"1470.125", Camino::Tecleado, "1470.125", "1470.125"},
          {"1.500", Camino::Tecleado, "1.5", "1.5"},
          {"1.234", Camino::Pegado, "1234", "1.234"},
          {"1,00001", Camino::Tecleado, "d", "d"},
      },
      3);
}

// The refusals as the cashier reads them on the screen.
TEST_F(Importes, LosRechazosDicenQueSeAdmite) {
  FrmMvPercibos& p = Abre();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("EF"));
  Ingresa(p, r, 7, QStringLiteral("1.000.000,01"), Camino::Tecleado);
  ASSERT_EQ(op->Cajas().size(), 3u) << op->Textos().join(" / ").toStdString();
  const QString marca = QString(Prueba::DecimalDelPuesto());
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("El valor ya tiene su separador decimal (") + marca +
                                      QStringLiteral("): no se admite otro. Los miles se escriben sin separador: "
                                                     "1000000") +
                                      marca + QStringLiteral("01."));
  EXPECT_EQ(op->Cajas()[2].texto, QStringLiteral("El importe ") + Prueba::Mostrado("1.00000001") +
                                      QStringLiteral(" tiene 8 decimales y los importes se llevan con 2: corríjalo. "
                                                     "Los miles se escriben sin separador."));
  const auto foto = [&](const OperadorGuionado::Caja& c, const char* nombre) {
    EXPECT_FALSE(
        QImage(Prueba::CapturaConMensaje(p, c.texto, c.botones, c.titulo, QString::fromLatin1(nombre))).isNull());
  };
  foto(op->Cajas()[0], "importe_segunda_marca_decimal");
  foto(op->Cajas()[2], "importe_con_mas_decimales");
  EXPECT_EQ(U::ValorMoneda(Variant(Celda(p, r, 7))), Currency());
  Deja(p);
  // A negative amount on its own: nothing to hand back change from.
  op->Limpia();
  Ingresa(p, r, 7, QStringLiteral("-100"), Camino::Tecleado);
  EXPECT_EQ(UltimoRechazo(), QStringLiteral("Un importe negativo solo descuenta de los otros medios de pago del "
                                            "recibo (el vuelto que se entrega), y el recibo no tiene otros: ingrese "
                                            "primero los medios de pago que recibe."));
  foto(op->Cajas().back(), "importe_negativo_solo");
  Deja(p);
}

// A negative payment line is the change handed back: accepted while the receipt's other payment means cover it, and
// the receipt then saves with a balanced entry. A negative applied credit is refused.
TEST_F(Importes, UnImporteNegativoSoloComoVuelto) {
  FrmMvPercibos& p = Abre(QStringLiteral("CL0001"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
  Tilda(p, *p.LvwCreditos, QStringLiteral("NC"), QStringLiteral("00000012"));
  p.SSTab1->SetTab(1);
  DoEvents();
  MSFlexGrid& g = *p.MSFlexGrid2;
  int nc = 1;
  while (nc < g.Rows() && Celda(p, nc, 0).trimmed() != QStringLiteral("NC")) ++nc;
  ASSERT_LT(nc, g.Rows());
  struct Negativo {
    const char* texto;
    QString rechazo;
  };
  const QString credito = QStringLiteral(
      "Un anticipo o una nota de crédito se aplica por un importe mayor que cero: corrija el importe o quite la fila "
      "con la tecla Supr.");
  for (const Negativo& k : {Negativo{"-100", credito}, Negativo{"-30250", credito}}) {
    SCOPED_TRACE(k.texto);
    op->Limpia();
    Ingresa(p, nc, 7, QString::fromUtf8(k.texto), Camino::Tecleado);
    EXPECT_EQ(UltimoRechazo(), k.rechazo);
    Deja(p);
  }
  // Typed over, the credit's "30.250,01" is never 30,25.
  op->Limpia();
  Ingresa(p, nc, 7, QStringLiteral("30.250,01"), Camino::Tecleado);
  EXPECT_EQ(Cuantas(kSegundaMarca), 1);
  EXPECT_EQ(UltimoRechazo(), QStringLiteral("El importe ") + Prueba::Mostrado("30.25001") +
                                 QStringLiteral(" tiene 5 decimales y los importes se llevan con 2: corríjalo. Los "
                                                "miles se escriben sin separador."));
  Deja(p);
  ASSERT_EQ(U::ValorMoneda(Variant(Celda(p, nc, 7))), Currency(30250));
  // The credit pays part of invoice 105 (181 500): a cheque of 200 000 and 48 750 of change in cash.
  op->Limpia();
  Ingresa(p, nc, 7, QStringLiteral("30250"), Camino::Tecleado);
  const int ch = FilaLibre(p);
  Teclea(p, ch, 0, QStringLiteral("CHT"));
  Teclea(p, ch, 2, QStringLiteral("11"));
  Teclea(p, ch, 5, QStringLiteral("40012399"));
  Teclea(p, ch, 6, QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
  Teclea(p, ch, 7, QStringLiteral("200000"));
  Teclea(p, ch, 8, QStringLiteral("2"));
  ASSERT_EQ(UltimoRechazo(), QString()) << op->Textos().join(" / ").toStdString();
  const int ef = FilaLibre(p);
  Teclea(p, ef, 0, QStringLiteral("EF"));
  op->Limpia();
  Ingresa(p, ef, 7, QStringLiteral("-200001"), Camino::Tecleado);
  EXPECT_EQ(UltimoRechazo(), QStringLiteral("Un importe negativo solo descuenta de los otros medios de pago del "
                                            "recibo (el vuelto que se entrega): los otros suman ") +
                                 Prueba::Mostrado("200,000.00") + QStringLiteral(", el importe puede ser de hasta ") +
                                 Prueba::Mostrado("-200,000.00") + QLatin1Char('.'));
  Deja(p);
  op->Limpia();
  Ingresa(p, ef, 7, QStringLiteral("-48750"), Camino::Tecleado);
  ASSERT_EQ(UltimoRechazo(), QString());
  g.SetRow(ef);
  g.SetCol(7);
  EXPECT_EQ(g.CellBackColor(), 0x0000FF);  // painted red
  EXPECT_EQ(p.Estado.Diferencia, Currency());

  // Saved: the change is a credit line of the cash account and the entry balances.
  ServiciosDelPosteo().Imprime = [](const QString&, const QString&, const QString&, const QString&) { return true; };
  ServiciosDelPosteo().Comparte = [](const QString&, const QString&, const QString&) {};
  op->Limpia();
  const QString recibo = QStringLiteral("TC = 'CB' AND SUCURSAL = '%1' AND NUMERO = '%2'")
                             .arg(p.Campo(QStringLiteral("SUCURSAL")).Text(), p.Campo(QStringLiteral("NUMERO")).Text());
  g.SetFocus();
  DoEvents();
  Pulsa(p, vbKeyF2);
  DoEvents();
  EXPECT_FALSE(p.Estado.Abortar) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(Valor(QStringLiteral("SELECT \"DEBE-HABER\" || '|' || IMPORTE FROM MV_ASIENTOS WHERE CUENTA = "
                                 "'1.1.01.001' AND ") +
                  recibo),
            QStringLiteral("H|48750"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) || '|' || "
                                 "COUNT(*) FROM MV_ASIENTOS WHERE ") +
                  recibo),
            QStringLiteral("0|3"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE IDCOMPROBANTE = "
                                 "'000100000105A'")),
            QStringLiteral("0"));
  ServiciosDelPosteo() = ServiciosPosteo();
}

// "a Cobrar" on the documents grid: typed, the key filter's point is the decimal mark; pasted, a plain point, the
// screen's own grouped form and a bare decimal comma are amounts, read as the check reads them.
TEST_F(Importes, ACobrarDeUnaSolaLectura) {
  FrmMvPercibos& p = Abre(QStringLiteral("CL0001"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
  MSFlexGrid& g = *p.MSFlexGrid1;
  ASSERT_EQ(U::ValorMoneda(Variant(g.TextMatrix(1, 4))), Currency(181500));
  const std::vector<Caso> casos{
      {"1234,56", Camino::Tecleado, "1234.56", "1234.56"},
      {"1.500", Camino::Tecleado, "d", "d"},
      {"1234.56", Camino::Pegado, "1234.56", "1234.56"},
      {",5", Camino::Pegado, "0.5", "0.5"},
      {"1.234,56", Camino::Pegado, "1234.56", "1234.56"},
      {"1,234.56", Camino::Pegado, "1234.56", "1234.56"},
      {"0.875", Camino::Pegado, "d", "d"},
      {"12.34.5", Camino::Pegado, "#", "#"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(::testing::PrintToString(k));
    op->Limpia();
    const QString antes = g.TextMatrix(1, 5);
    IngresaDocumento(p, 1, 5, QString::fromUtf8(k.texto), k.camino);
    EXPECT_EQ(Cuantas(kSegundaMarca), k.segundasMarcas);
    const QString esperado = QString::fromLatin1(Esperado(k));
    if (esperado == QLatin1String("#")) {
      EXPECT_EQ(UltimoRechazo(), QStringLiteral("Se requiere un valor numerico!!!"));
    } else if (esperado == QLatin1String("d")) {
      EXPECT_TRUE(UltimoRechazo().contains(QStringLiteral(" decimales y los importes se llevan con 2")))
          << UltimoRechazo().toStdString();
    } else {
      EXPECT_EQ(UltimoRechazo(), QString());
      EXPECT_EQ(g.TextMatrix(1, 5), Mostrado(Esperado(k), 2, false));
      EXPECT_EQ(p.Estado.TotalDebitos, *Currency::DesdeTextoConPunto(esperado));
      continue;
    }
    EXPECT_TRUE(p.Estado.Abortar);
    p.TxtEdit->SetVisible(false);
    EXPECT_EQ(g.TextMatrix(1, 5), antes);
  }
  // A second decimal mark typed into "a Cobrar" is refused there too.
  op->Limpia();
  IngresaDocumento(p, 1, 5, QStringLiteral("12,5,0"), Camino::Tecleado);
  EXPECT_EQ(Cuantas(kSegundaMarca), 1);
  EXPECT_EQ(g.TextMatrix(1, 5), Mostrado("12.5", 2));
}

// The rate of the currency dialog: typed, pasted or tapped on its keypad, the rate Aceptar takes is the rate the
// amount box multiplied, read one way.
TEST_F(Importes, LaCotizacionSeLeeIgualEnCadaCamino) {
  Arranca();
  op->AceptaAvisos();
  const std::vector<Caso> casos{
      // The keypad's point is the decimal mark on any desktop.
      {"1470.125", Camino::Teclado, "1470.125", "1470.125"},  {"1470.5", Camino::Teclado, "1470.5", "1470.5"},
      {"1470.125", Camino::Tecleado, "1470.125", "1470.125"}, {"1.125", Camino::Tecleado, "1125", "1.125"},
      {"1470,125", Camino::Tecleado, "1470.125", "1470.125"}, {"1.470,125", Camino::Pegado, "1470.125", "1470.125"},
      {"1,470.125", Camino::Pegado, "1470.125", "1470.125"},  {"1.2.3", Camino::Pegado, "#", "#"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(::testing::PrintToString(k));
    op->Limpia();
    auto c = std::make_unique<FrmCotiz>();
    c->Show();
    DoEvents();
    Prueba::Click(*c->TxtCantidad);
    Prueba::Escribe(*c, QStringLiteral("100"));
    Prueba::Click(*c->TxtCotiz);
    Pulsa(*c, vbKeyA, vbCtrlMask);
    const QString texto = QString::fromUtf8(k.texto);
    if (k.camino == Camino::Teclado) {
      for (const QChar ch : texto) Prueba::Click(c->UCTecladoNum1->CmbBoton(ch == u'.' ? 10 : ch.digitValue()));
      EXPECT_EQ(c->TxtCotiz->Text(), Prueba::Mostrado(texto));
    } else if (k.camino == Camino::Pegado) {
      Prueba::Pega(*c, texto);
    } else {
      Prueba::Escribe(*c, texto);
    }
    Prueba::Click(*c->CmdOK);
    const QString esperado = QString::fromLatin1(Esperado(k));
    if (esperado == QLatin1String("#")) {
      EXPECT_EQ(op->Textos(), QStringList{QStringLiteral("El campo cotización debe ser numérico")});
      EXPECT_TRUE(c->Visible());
    } else {
      EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
      const Currency cotiz = *Currency::DesdeTextoConPunto(esperado);
      EXPECT_EQ(c->Cotizacion, cotiz);
      EXPECT_EQ(c->TxtImporte->Text(), Prueba::Mostrado((cotiz * Currency(100)).ToFixed(2)));
    }
    c->Destruye();
  }
  // A rate or quantity longer than the four decimals it is kept with is refused, never cut; a quantity that is no
  // number too, instead of an amount of nothing.
  struct Rechazo {
    const char* cotizacion;
    const char* cantidad;
    QString mensaje;
  };
  for (const Rechazo& k :
       {Rechazo{"1470.12345", "100",
                QStringLiteral("La cotización admite hasta 4 decimales: ") + Prueba::Mostrado("1470.12345")},
        Rechazo{"1470.5", "10x", QStringLiteral("El campo cantidad debe ser numérico: 10x")},
        Rechazo{"1470.5", "0.00001",
                QStringLiteral("La cantidad admite hasta 4 decimales: ") + Prueba::Mostrado("0.00001")}}) {
    SCOPED_TRACE(k.cotizacion);
    op->Limpia();
    auto c = std::make_unique<FrmCotiz>();
    c->Show();
    DoEvents();
    Prueba::Click(*c->TxtCantidad);
    Prueba::Escribe(*c, Prueba::Mostrado(k.cantidad));
    Prueba::Click(*c->TxtCotiz);
    for (const QChar ch : QString::fromLatin1(k.cotizacion))
      Prueba::Click(c->UCTecladoNum1->CmbBoton(ch == u'.' ? 10 : ch.digitValue()));
    Prueba::Click(*c->CmdOK);
    ASSERT_EQ(op->Textos(), QStringList{k.mensaje});
    EXPECT_TRUE(c->Visible());
    if (k.mensaje.startsWith(QStringLiteral("La cotización"))) {
      EXPECT_FALSE(QImage(Prueba::CapturaConMensaje(*c, op->Cajas()[0].texto, op->Cajas()[0].botones,
                                                    op->Cajas()[0].titulo, QStringLiteral("cotizacion_decimales")))
                       .isNull());
    }
    c->Destruye();
  }
}
