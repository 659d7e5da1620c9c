// Template features and refusals, each through the report class as callers use it.
#include "ayuda.h"
#include "support/montos_test.h"
#include "platform/report/errorreporte.h"
#include "platform/report/plantilla.h"
#include "platform/report/reporte.h"
#include "platform/variant/variant.h"
#include "printing/disposicion.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace PruebaReporte;
using KolmVek2::Reporte;

namespace {

QString Plantilla(const QString& cuerpo, const QString& atributos = QString()) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<reporte formato=\"percibos-reporte\" version=\"1\" titulo=\"Prueba\"%1>\n"
             "  <pagina tamano=\"A5\" margenes=\"10 10 10 10\"/>\n"
             "%2\n</reporte>\n")
      .arg(atributos, cuerpo);
}

class Plantillas : public ::testing::Test {
protected:
  static void SetUpTestSuite() { AseguraAplicacion(); }
  void SetUp() override {
    dir_ = CarpetaTrabajo();
    base_ = std::make_unique<Base>(QDir(dir_).filePath(QStringLiteral("p.db")));
    base_->Ejecuta(
        QStringLiteral("CREATE TABLE V_MV_CPTEINSUMOS (ID INTEGER PRIMARY KEY, TC VARCHAR(4) COLLATE CI_TB, "
                       "IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB, "
                       "DESCRIPCION VARCHAR(60) COLLATE CI_TB, IMPORTE DECIMAL(19,4))"));
    base_->Ejecuta(
        QStringLiteral("CREATE TABLE V_MV_CPTE_OBSERV (ID INTEGER PRIMARY KEY, TC VARCHAR(4) COLLATE CI_TB, "
                       "IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB, TEXTO VARCHAR(200) COLLATE CI_TB)"));
    const char* filas[] = {"1, 'OP', 'K1', 'Tornillo', 10.5", "2, 'OP', 'K1', 'Tuerca', 2.25",
                           "3, 'OP', 'K2', 'Arandela', 1", "4, 'FC', 'K1', 'Clavo', 100"};
    for (const char* f : filas)
      base_->Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS VALUES (%1)").arg(QLatin1String(f)));
    base_->Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV VALUES (1, 'OP', 'K1', 'Entregar por la mañana')"));
    r_.RutaAplicacion(dir_ + QLatin1Char('/'));
    r_.Destino(r_.DestinoArchivo());
    r_.AsignaPropiedad(QStringLiteral("PrintFileName"), QDir(dir_).filePath(QStringLiteral("salida.htm")));
    r_.AsignaPropiedad(QStringLiteral("PrintFileType"), 22);
  }
  QString Escribe(const QString& nombre, const QString& texto) { return EscribePlantilla(dir_, nombre, texto); }
  QString Imprime(const QString& archivo, const QString& formula = QString(), const QStringList& orden = {},
                  const QString& sub1 = QString(), const QString& sub2 = QString()) {
    r_.Imprimir(archivo, orden, formula, base_->Conexion(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, sub1, sub2);
    return r_.UltimoDocumento().TextoPlano();
  }

  QString dir_;
  std::unique_ptr<Base> base_;
  Reporte r_;
};

const QString Detalle = QStringLiteral(
    "  <datos tabla=\"V_MV_CPTEINSUMOS\"><orden campo=\"ID\"/></datos>\n"
    "  <detalle alto=\"5\"><texto x=\"0\" y=\"0\" ancho=\"60\" alto=\"5\">{DESCRIPCION}</texto>"
    "<texto x=\"60\" y=\"0\" ancho=\"30\" alto=\"5\" alinea=\"der\" formato=\"numero:2\">{IMPORTE}</texto></detalle>");

TEST_F(Plantillas, PlantillasMalasDanElArchivoYLaLinea) {
  struct Caso {
    QString texto;
    QString mensaje;
  };
  const Caso casos[] = {
      {QStringLiteral("esto no es xml"), QStringLiteral("línea 1")},
      {QStringLiteral("<?xml version=\"1.0\"?>\n<otro/>"), QStringLiteral("se esperaba el elemento <reporte>")},
      {Plantilla(Detalle, QStringLiteral(" version=\"9\"")).replace(QStringLiteral("version=\"1\" "), QString()),
       QStringLiteral("versión de plantilla 9")},
      {Plantilla(QStringLiteral(
           "  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"5\">\n    <circulo x=\"1\"/>\n  </detalle>")),
       QStringLiteral("línea 6, columna 20: elemento <circulo> desconocido")},
      {Plantilla(QStringLiteral("  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"diez\"/>")),
       QStringLiteral("línea 5")},
      {Plantilla(QStringLiteral("  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"5\">\n    <texto "
                                "ancho=\"9\">{IMPORTE|raro}</texto>\n  </detalle>")),
       QStringLiteral("línea 6")},
      {Plantilla(QStringLiteral("  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"5\">\n    <texto "
                                "ancho=\"9\">{IMPORTE</texto>\n  </detalle>")),
       QStringLiteral("falta la llave de cierre")},
      {Plantilla(QStringLiteral("  <detalle alto=\"5\"/>")), QStringLiteral("falta <datos tabla")},
      {Plantilla(
           QStringLiteral("  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"5\" visibleSi=\"{TC} = \"/>")),
       QStringLiteral("visibleSi")},
      // Fields are checked against the database before anything is written.
      {Plantilla(QStringLiteral("  <datos tabla=\"V_MV_CPTEINSUMOS\"/>\n  <detalle alto=\"5\">\n    <texto "
                                "ancho=\"9\">{NOEXISTE}</texto>\n  </detalle>")),
       QStringLiteral("línea 6: el campo {V_MV_CPTEINSUMOS.NOEXISTE} no existe")},
      {Plantilla(QStringLiteral("  <datos tabla=\"NO_HAY\"/>\n  <detalle alto=\"5\"/>")),
       QStringLiteral("la tabla NO_HAY no existe")},
      {QStringLiteral("<alias archivo=\"mala.rpt\"/>"), QStringLiteral("demasiados alias")},
  };
  for (const auto& c : casos) {
    const QString archivo = Escribe(QStringLiteral("mala.rpt"), c.texto);
    QFile::remove(QDir(dir_).filePath(QStringLiteral("salida.htm")));
    try {
      Imprime(archivo);
      ADD_FAILURE() << "aceptada: " << c.texto.toStdString();
    } catch (const MotorReporte::ErrorReporte& e) {
      EXPECT_TRUE(e.Descripcion().contains(archivo)) << e.Descripcion().toStdString();
      EXPECT_TRUE(e.Descripcion().contains(c.mensaje)) << e.Descripcion().toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir_).filePath(QStringLiteral("salida.htm"))));
  }
}

TEST_F(Plantillas, UnaPlantillaCortadaEnCualquierPuntoDaUnErrorYNoUnaCaida) {
  QFile f(QDir(CarpetaPlantillas()).filePath(QStringLiteral("CB-X.rpt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray entera = f.readAll();
  int rechazadas = 0;
  for (qsizetype largo = 0; largo < entera.size(); largo += 53) {
    try {
      MotorReporte::LeePlantillaDeTexto(entera.left(largo), QStringLiteral("cortada.rpt"));
    } catch (const MotorReporte::ErrorReporte& e) {
      EXPECT_TRUE(e.Descripcion().startsWith(QStringLiteral("Error en el reporte cortada.rpt, línea ")))
          << e.Descripcion().toStdString();
      ++rechazadas;
    }
  }
  EXPECT_EQ(rechazadas, int((entera.size() + 52) / 53));
  EXPECT_NO_THROW(MotorReporte::LeePlantillaDeTexto(entera, QStringLiteral("entera.rpt")));
}

TEST_F(Plantillas, FormulaDeSeleccionYOrdenMalosNombranArchivoYPosicion) {
  const QString archivo = Escribe(QStringLiteral("OP-X.rpt"), Plantilla(Detalle));
  struct Caso {
    QString formula;
    QStringList orden;
    QString mensaje;
  };
  const Caso casos[] = {
      {QStringLiteral("{V_MV_CPTEINSUMOS.TC} = 'OP' AND {V_MV_CPTEINSUMOS.ID} = 1 OR"),
       {},
       QStringLiteral("posición 62")},
      {QStringLiteral(" {V_MV_CPTE.TC} = 'OP'"),
       {},
       QStringLiteral("posición 2: el campo {V_MV_CPTE.TC} no pertenece a la tabla V_MV_CPTEINSUMOS")},
      {QStringLiteral("{V_MV_CPTEINSUMOS.NADA} = 'OP'"),
       {},
       QStringLiteral("posición 1: el campo {V_MV_CPTEINSUMOS.NADA} no existe")},
      {QString(), {QStringLiteral("+{V_Mv_CpteInsumos.Nada}")}, QStringLiteral("NADA")},
      {QString(), {QStringLiteral("ID")}, QStringLiteral("Campo de orden no válido")},
      {QString(), {QStringLiteral("+{Aux_Mv_Cpte.ID}")}, QStringLiteral("no pertenece a la tabla V_MV_CPTEINSUMOS")},
  };
  for (const auto& c : casos) {
    try {
      Imprime(archivo, c.formula, c.orden);
      ADD_FAILURE() << "aceptada: " << c.formula.toStdString();
    } catch (const MotorReporte::ErrorReporte& e) {
      EXPECT_TRUE(e.Descripcion().contains(archivo)) << e.Descripcion().toStdString();
      EXPECT_TRUE(e.Descripcion().contains(c.mensaje, Qt::CaseInsensitive)) << e.Descripcion().toStdString();
    }
  }
}

TEST_F(Plantillas, OrdenDelLlamadorAntesQueElDeLaPlantilla) {
  Escribe(QStringLiteral("OP-X.rpt"), Plantilla(Detalle));
  const QString sel = QStringLiteral(" {V_MV_CPTEINSUMOS.TC} = 'OP  '");
  EXPECT_EQ(Imprime(QStringLiteral("op-x"), sel, {QStringLiteral("+{V_Mv_CpteInsumos.Id}")}),
            Prueba::Mostrado("Tornillo 10.50\nTuerca 2.25\nArandela 1.00"));
  EXPECT_EQ(Imprime(QStringLiteral("OP-X"), sel, {QStringLiteral("-{V_Mv_CpteInsumos.Id}")}),
            Prueba::Mostrado("Arandela 1.00\nTuerca 2.25\nTornillo 10.50"));
  // A path as stored on Windows, with backslashes and another case.
  EXPECT_EQ(Imprime(QString(dir_).replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\op-X.RPT"), sel,
                    {QString()})
                .count(u'\n'),
            2);
}

TEST_F(Plantillas, GruposConTotalesSubreportesYCopias) {
  const QString cuerpo = QStringLiteral(
      "  <datos tabla=\"V_MV_CPTEINSUMOS\"><orden campo=\"ID\"/></datos>\n"
      "  <encabezadoReporte alto=\"6\"><texto ancho=\"90\">Insumos de {@Empresa}</texto></encabezadoReporte>\n"
      "  <grupo campo=\"IDCOMPROBANTE\">\n"
      "    <encabezado alto=\"5\"><texto ancho=\"90\">Comprobante {IDCOMPROBANTE}</texto></encabezado>\n"
      "    <pie alto=\"5\"><texto ancho=\"60\">Total</texto><texto x=\"60\" ancho=\"30\" "
      "alinea=\"der\">{IMPORTE|suma|numero:2}</texto></pie>\n"
      "  </grupo>\n"
      "  <detalle alto=\"5\" visibleSi=\"{IMPORTE} &lt; 50\"><texto "
      "ancho=\"60\">{DESCRIPCION|mayus}</texto></detalle>\n"
      "  <subreporte nombre=\"RP_CpteObs\" tabla=\"V_MV_CPTE_OBSERV\" enlace=\"TC=TC; IDCOMPROBANTE=IDCOMPROBANTE\">\n"
      "    <encabezado alto=\"5\"><texto ancho=\"90\">Observaciones</texto></encabezado>\n"
      "    <detalle alto=\"5\"><texto ancho=\"90\">{TEXTO} ({V_MV_CPTEINSUMOS.IDCOMPROBANTE})</texto></detalle>\n"
      "  </subreporte>\n"
      "  <pieReporte alto=\"5\"><texto ancho=\"60\">Total general</texto><texto x=\"60\" ancho=\"30\" "
      "alinea=\"der\">{IMPORTE|suma|numero:2}</texto></pieReporte>\n"
      "  <piePagina alto=\"5\"><texto ancho=\"90\" alinea=\"der\">{#pagina}/{#paginas}</texto></piePagina>");
  Escribe(QStringLiteral("Insumos.rpt"), Plantilla(cuerpo, QStringLiteral(" copias=\"2\"")));
  r_.CargaFormulas({QStringLiteral("Empresa='ACME'"), QString()});
  const QString esperado = QStringLiteral(
      "Insumos de ACME\nComprobante K1\nTORNILLO\nTUERCA\nTotal %2\nComprobante K2\nARANDELA\nTotal %3\n"
      "Observaciones\nEntregar por la mañana (K1)\nTotal general %4\n%1/2");
  auto Esperado = [&](int pagina) {
    return esperado.arg(pagina).arg(Prueba::Mostrado("112.75"), Prueba::Mostrado("1.00"), Prueba::Mostrado("113.75"));
  };
  // An unknown sub-report name is passed over; a known one is switched on.
  EXPECT_EQ(Imprime(QStringLiteral("Insumos"), QString(), {}, QStringLiteral("NoHay"), QStringLiteral("rp_cpteobs")),
            Esperado(1) + u'\n' + Esperado(2));
  EXPECT_FALSE(Imprime(QStringLiteral("Insumos")).contains(QStringLiteral("Observaciones")));
}

// Every figure a template prints is rounded once, half to even as the program's money format does, and written
// with the separators of the workstation: a value from the database at the decimals asked for, an amount text the
// program already wrote (a print column, a formula) at its own decimals.
TEST_F(Plantillas, CadaImporteSeRedondeaUnaVezConLosSeparadoresDelPuesto) {
  base_->Ejecuta(
      QStringLiteral("CREATE TABLE MONTOS (ID INTEGER PRIMARY KEY, VALOR DECIMAL(19,4), TEXTO VARCHAR(40))"));
  Escribe(QStringLiteral("Montos.rpt"),
          Plantilla(QStringLiteral(
              "  <datos tabla=\"MONTOS\"><orden campo=\"ID\"/></datos>\n"
              "  <detalle alto=\"5\"><texto ancho=\"130\">{VALOR|numero:2}|{VALOR|numero:3}|{VALOR|moneda}|"
              "{TEXTO|numero}|{TEXTO|moneda:@SimboloMoneda}|{TEXTO|numero:2}</texto></detalle>")));
  struct Caso {
    const char *valor, *texto, *impreso;  // as a decimal-point desktop writes them
  };
  const Caso casos[] = {
      {"12.345", "12.345", "12.34|12.345|$ 12.34|12.345|US$ 12.345|12.34"},
      {"12.355", "12.35", "12.36|12.355|$ 12.36|12.35|US$ 12.35|12.35"},
      {"12.3455", "181487.655", "12.35|12.346|$ 12.35|181,487.655|US$ 181,487.655|181,487.66"},
      {"12.3445", "0", "12.34|12.344|$ 12.34|0.00|US$ 0.00|0.00"},
      {"0.5", "0.50", "0.50|0.500|$ 0.50|0.50|US$ 0.50|0.50"},
      {"1000000.01", "1000000.01",
       "1,000,000.01|1,000,000.010|$ 1,000,000.01|1,000,000.01|US$ 1,000,000.01|"
       "1,000,000.01"},
      {"-1234.5", "-1234.5", "-1,234.50|-1,234.500|$ -1,234.50|-1,234.50|US$ -1,234.50|-1,234.50"},
  };
  for (const QChar decimal : {QLatin1Char(','), QLatin1Char('.')}) {
    const QChar miles = decimal == u',' ? QLatin1Char('.') : QLatin1Char(',');
    FijaSeparadoresRegionales(decimal, miles);
    auto puesto = [&](const char* comoEnC) {
      QString t = QString::fromUtf8(comoEnC);
      for (QChar& c : t) c = c == u'.' ? decimal : c == u',' ? miles : c;
      return t;
    };
    base_->Ejecuta(QStringLiteral("DELETE FROM MONTOS"));
    int id = 0;
    QStringList esperado;
    for (const Caso& c : casos) {
      // The database holds the number; the text column holds what the program wrote for the workstation.
      base_->Ejecuta(QStringLiteral("INSERT INTO MONTOS VALUES (?, ?, ?)"),
                     {++id, QString::fromLatin1(c.valor).toDouble(), puesto(c.texto)});
      esperado << puesto(c.impreso);
    }
    r_.CargaFormulas({QStringLiteral("SimboloMoneda = 'US$'")});
    EXPECT_EQ(Imprime(QStringLiteral("Montos")), esperado.join(u'\n')) << "decimal " << QString(decimal).toStdString();
  }
  // No symbol given: the local one.
  r_.CargaFormulas({});
  EXPECT_TRUE(Imprime(QStringLiteral("Montos")).startsWith(QStringLiteral("12.34|12.345|$ 12.34|12.345|$ 12.345|")));
  // A text written with a plain point that cannot group ("1470.125", "0.125") is a decimal one on a decimal-comma
  // desktop too, and keeps the decimals it was written with.
  FijaSeparadoresRegionales(QLatin1Char(','), QLatin1Char('.'));
  base_->Ejecuta(QStringLiteral("DELETE FROM MONTOS"));
  base_->Ejecuta(QStringLiteral("INSERT INTO MONTOS VALUES (1, 0, '1470.125'), (2, 0, '0.125')"));
  QStringList puntos;
  for (const QString& l : Imprime(QStringLiteral("Montos")).split(u'\n')) puntos << l.section(u'|', 3, 3);
  EXPECT_EQ(puntos, (QStringList{"1.470,125", "0,125"}));
  FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
}

// A multi-line text that needs more lines than its box grows, and what lies under it moves down with it: the box
// around it, the text below it in its column, the line that divides the columns, the next row. What stands beside
// it stays where it was.
TEST_F(Plantillas, UnTextoLargoCreceYLoQueEstaDebajoBaja) {
  const QString largo = QStringLiteral(
      "Distribuidora Mayorista de Ferretería, Bulonería y Afines del Litoral Argentino Sociedad Anónima "
      "CODIGOSINBLANCOSMUYLARGODEVEINTICINCO");
  base_->Ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET DESCRIPCION = ? WHERE ID = 1"), {largo});
  Escribe(QStringLiteral("Crece.rpt"),
          Plantilla(QStringLiteral(
              "  <datos tabla=\"V_MV_CPTEINSUMOS\"><orden campo=\"ID\"/></datos>\n"
              "  <detalle alto=\"12\" visibleSi=\"{TC} = 'OP'\">\n"
              "    <caja x=\"0\" y=\"0\" ancho=\"100\" alto=\"11\"/>\n"
              "    <texto x=\"2\" y=\"1\" ancho=\"40\" alto=\"4\" tam=\"8\" multilinea=\"si\">{DESCRIPCION}</texto>\n"
              "    <texto x=\"2\" y=\"6\" ancho=\"40\" alto=\"4\" tam=\"8\">Debajo {ID}</texto>\n"
              "    <linea x1=\"45\" y1=\"0\" x2=\"45\" y2=\"11\"/>\n"
              "    <texto x=\"50\" y=\"1\" ancho=\"40\" alto=\"4\" tam=\"8\">Al lado {ID}</texto>\n"
              "  </detalle>")));
  Imprime(QStringLiteral("Crece"));
  const MotorReporte::Documento& doc = r_.UltimoDocumento();
  CompruebaDisposicion(doc);
  ASSERT_EQ(doc.paginas.size(), 1);
  auto busca = [&](MotorReporte::ElementoPagina::Tipo tipo, const QString& empieza, int n = 0) {
    for (const auto& e : doc.paginas[0].elementos)
      if (e.tipo == tipo && e.texto.startsWith(empieza) && n-- == 0) return e.rect;
    ADD_FAILURE() << "no está " << empieza.toStdString();
    return QRectF();
  };
  using T = MotorReporte::ElementoPagina::Tipo;
  const QRectF texto = busca(T::Texto, QStringLiteral("Distribuidora")), debajo = busca(T::Texto, "Debajo 1"),
               lado = busca(T::Texto, "Al lado 1"), caja = busca(T::Caja, QString()),
               linea = busca(T::Linea, QString()), siguiente = busca(T::Texto, "Debajo 2"),
               segundaCaja = busca(T::Caja, QString(), 1);
  const double arriba = 10;          // the page's top margin
  EXPECT_GT(texto.height(), 4 * 3);  // four lines at least: nothing is cut
  EXPECT_GE(debajo.top(), texto.bottom());
  EXPECT_NEAR(debajo.top() - texto.bottom(), 1, 0.01);  // the same gap as in the template
  EXPECT_NEAR(lado.top(), arriba + 1, 0.01);
  EXPECT_TRUE(caja.contains(texto) && caja.contains(debajo));
  EXPECT_NEAR(caja.bottom() - debajo.bottom(), 1, 0.01);
  EXPECT_NEAR(linea.top(), caja.top(), 0.01);
  EXPECT_NEAR(linea.bottom(), caja.bottom(), 0.01);
  EXPECT_NEAR(segundaCaja.top() - caja.top(), 12 + (caja.height() - 11), 0.01);
  EXPECT_NEAR(siguiente.top(), segundaCaja.top() + 6, 0.01);  // a row with a short text keeps its size
  EXPECT_NEAR(segundaCaja.height(), 11, 0.01);
}

// Two boxes drawn one on the other (a filled box under its frame) both follow the text that grows inside them.
TEST_F(Plantillas, DosCajasSuperpuestasCrecenJuntas) {
  base_->Ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET DESCRIPCION = ? WHERE ID = 1"),
                 {QStringLiteral("Una descripción larga que no cabe en una sola línea de su caja y tiene que crecer "
                                 "hacia abajo sin dejar de estar dentro de las dos cajas que la rodean")});
  Escribe(QStringLiteral("Cajas.rpt"),
          Plantilla(QStringLiteral(
              "  <datos tabla=\"V_MV_CPTEINSUMOS\"><orden campo=\"ID\"/></datos>\n"
              "  <detalle alto=\"8\" visibleSi=\"{ID} = 1\">\n"
              "    <caja x=\"0\" y=\"0\" ancho=\"60\" alto=\"7\"/>\n"
              "    <caja x=\"0\" y=\"0\" ancho=\"60\" alto=\"7\"/>\n"
              "    <texto x=\"2\" y=\"1\" ancho=\"40\" alto=\"4\" tam=\"8\" multilinea=\"si\">{DESCRIPCION}</texto>\n"
              "  </detalle>")));
  Imprime(QStringLiteral("Cajas"));
  const MotorReporte::Documento& doc = r_.UltimoDocumento();
  CompruebaDisposicion(doc);
  ASSERT_EQ(doc.paginas.size(), 1);
  QList<QRectF> cajas;
  QRectF texto;
  for (const auto& e : doc.paginas[0].elementos) {
    if (e.tipo == MotorReporte::ElementoPagina::Tipo::Caja) cajas << e.rect;
    if (e.tipo == MotorReporte::ElementoPagina::Tipo::Texto && e.texto.startsWith(QStringLiteral("Una")))
      texto = e.rect;
  }
  ASSERT_EQ(cajas.size(), 2);
  EXPECT_GT(texto.height(), 4 + 1);
  for (const QRectF& c : cajas) {
    EXPECT_TRUE(c.contains(texto)) << c.height();
    EXPECT_NEAR(c.bottom() - texto.bottom(), 2, 0.01);
  }
}

}  // namespace
