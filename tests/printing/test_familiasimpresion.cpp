// The driver's texts per voucher family (selection formula and sort field handed to the report class), the
// electronic invoice printed with the form of its electronic-voucher folder and its own header and copies, and
// the report file rules of delivery notes and electronic vouchers.
#include "printing/cachereportes.h"
#include "printing/impresoracomprobante.h"
#include "printing/imprimircomprobante.h"
#include "printing/nombrereporte.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/report/reporte.h"
#include "printing/baseimpresion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"
#include "printing/disposicion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>
#include <optional>

using KolmVek2::Reporte;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString Clave = QStringLiteral("000100000012A");

// A form over the station's print rows of a voucher showing one line of text (formulas as {@Name}).
QByteArray Forma(const QByteArray& linea, const QByteArray& segunda = QByteArray()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<reporte formato=\"percibos-reporte\" version=\"1\" titulo=\"Prueba\">\n"
         "  <pagina tamano=\"A4\" margenes=\"10 10 10 10\"/>\n"
         "  <datos tabla=\"AUX_MV_CPTE\">\n"
         "    <orden campo=\"ID\"/>\n"
         "    <enlace tabla=\"V_MV_CPTE\" campos=\"TC=TC; IDCOMPROBANTE=IDCOMPROBANTE; "
         "IDCOMPLEMENTO=IDCOMPLEMENTO\"/>\n"
         "  </datos>\n"
         "  <encabezadoPagina alto=\"10\">\n"
         "    <texto x=\"0\" y=\"0\" ancho=\"190\" alto=\"6\" tam=\"8\">" +
         linea +
         "</texto>\n"
         "    <texto x=\"0\" y=\"6\" ancho=\"190\" alto=\"4\" tam=\"8\">" +
         segunda +
         "</texto>\n"
         "  </encabezadoPagina>\n"
         "  <detalle alto=\"5\"><texto x=\"0\" y=\"0\" ancho=\"100\" alto=\"5\" "
         "tam=\"8\">{COLUMNA1}</texto></detalle>\n"
         "</reporte>\n";
}

class FamiliasImpresion : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    op->AceptaAvisos();
    carpeta =
        QDir(Trabajo()).filePath(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QDir(carpeta).removeRecursively();
  }
  void TearDown() override {
    BaseImpresion::TearDown();
    FuenteImpresorasInstaladas() = [] { return Reporte::ImpresorasInstaladas(); };
  }
  // A voucher with one print row of this workstation.
  void Comprobante(const QString& tc, const QString& id, const QString& unidad = QString()) {
    SqlPrueba(cn(),
              "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, UNEGOCIO) VALUES "
              "(?, ?, 0, '2025-01-15', 'CL0001', 'Cliente', ?)",
              {tc, id, unidad});
    SqlPrueba(cn(),
              "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES "
              "(?, ?, '1', ?, 0, 'renglon del comprobante')",
              {tc, Puesto, id});
  }
  // The voucher printed by the driver to a PDF; its text.
  QString APdf(const QString& tc, const QString& id, bool unaCopia, const QString& nombre,
               const QString& formulario = QString()) {
    const QString pdf = QDir(carpeta).filePath(nombre + ".pdf");
    QDir().mkpath(carpeta);
    Reporte::Instancia().AsignaPropiedad("PrintFileName", pdf);
    Reporte::Instancia().AsignaPropiedad("PrintFileType", 31);
    QStringList orden{QString()};
    QString seleccion;
    int16_t destino = 2;
    bool contable = false;
    ImprimirComprobante(tc, id, "0", formulario, orden, seleccion, {}, destino, false, QString(), QString(), contable,
                        unaCopia);
    EXPECT_TRUE(QFile::exists(pdf)) << op->Textos().join(" | ").toStdString();
    return QFile::exists(pdf) ? TextoDePdf(pdf) : QString();
  }
  QString carpeta;
};

TEST_F(FamiliasImpresion, SeleccionYOrdenPorFamilia) {
  struct Caso {
    const char *tc, *formulario;
    bool sinFiltro;
    const char *previa, *seleccion;
    std::optional<const char*> orden;  // nullopt: the caller's list untouched
  };
  const Caso casos[] = {
      {"FC", "", false, "",
       " {V_MV_CPTE.TC} = 'FC  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 "
       "AND {Aux_MV_CPte.USUARIO} = 'CAJA1|ANA'",
       std::nullopt},
      {"FC", "", true, "", " {V_MV_CPTE.TC} = 'FC  '", std::nullopt},
      {"OP", "", false, "", " {V_MV_CPTE.TC} = 'OP  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' ",
       "+{V_Mv_CpteInsumos.Id}"},
      {"PE", "", false, "{V.PREVIA} = 1", "{V.PREVIA} = 1", ""},
      // A stock type: the stock conditions first, then those of its own row.
      {"IR", "", false, "",
       " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000012A'  AND  {V_MV_STOCK.TC} = 'IR' AND "
       "{V_MV_STOCK.IDCOMPROBANTE} = '000100000012A' ",
       ""},
      {"PEC", "", true, "", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {V_MV_CPTE.TC} = 'PE'", std::nullopt},
      {"PEBA", "", false, "{V.PREVIA} = 1",
       "{V.PREVIA} = 1 AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {V_MV_CPTE.TC} = 'PE'", std::nullopt},
      {"T3", "", false, "{V.PREVIA} = 1", "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' )",
       std::nullopt},
      {"T3", "", true, "{V.PREVIA} = 1", "{V.PREVIA} = 1", std::nullopt},
      {"LQ", "", true, "{V.PREVIA} = 1", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {V_MV_CPTE.TC} = 'OT'",
       std::nullopt},
      {"OPG", "", false, "{V.PREVIA} = 1",
       "{V_MV_CPTE.TC} = 'OPG ' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' and {AUX_MV_CPTE.USUARIO} = "
       "'CAJA1|ANA'",
       std::nullopt},
      {"OPG", "RETIGAN", false, "", "{V_MV_CPTE.TC} = 'OPG ' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A'",
       std::nullopt},
      {"PG", "", false, "{V.PREVIA} = 1",
       "{AUX_MV_CPTE.TC} = 'PG  ' AND {AUX_MV_CPTE.USUARIO} = 'CAJA1|ANA' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = "
       "'000100000012A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
       std::nullopt},
      {"PG", "RETIVA", true, "", "{V_MV_CPTE.TC} = 'PG  '", std::nullopt},
      {"CB", "", true, "",
       " {AUX_MV_CPTE.TC} = 'CB  ' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} "
       "= 0 AND  {AUX_MV_CPTE.USUARIO} = 'CAJA1|ANA'",
       ""},
      {"AutOt", "", false, "",
       " {V_MV_CPTE.TC} = 'OT  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 "
       "AND {Aux_MV_CPte.USUARIO} = 'CAJA1|ANA'",
       "+{Aux_Mv_Cpte.ID}"},
      {"FCC", "", true, "", "{C_MV_CPTE.IDCOMPROBANTE} = '000100000012A' AND {C_MV_CPTE.TC} = 'FCC'", std::nullopt},
      {"STK5", "STK5CLIENTE", false, "{V.PREVIA} = 1", "{V.PREVIA} = 1", std::nullopt},
      {"ZZ", "", false, "{V.PREVIA} = 1", "{V.PREVIA} = 1", std::nullopt},
  };
  SqlPrueba(cn(), "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('IR', 1, 'STOCK')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tc) + " " + c.formulario + (c.sinFiltro ? " sin filtro" : ""));
    // "Selectivo": the texts are made, nothing is printed.
    SqlPrueba(cn(), "DELETE FROM TA_CONFIG_IMP_CPTE");
    if (std::strlen(c.tc) <= 4)
      SqlPrueba(
          cn(),
          "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, CANTCOPIAS, DESTINODEFAULT) VALUES (?, 'A', NULL, 1, "
          "'Selectivo')",
          {QString::fromLatin1(c.tc) == "PEC" ? QStringLiteral("PE") : QString::fromLatin1(c.tc)});
    QStringList orden{QStringLiteral("ORIGINAL")};
    QString seleccion = QString::fromLatin1(c.previa);
    int16_t destino = -1;
    bool contable = false;
    ImprimirComprobante(c.tc, Clave, "0", c.formulario, orden, seleccion, {}, destino, c.sinFiltro, QString(),
                        QString(), contable, false);
    EXPECT_EQ(seleccion, QString::fromLatin1(c.seleccion));
    EXPECT_EQ(orden.value(0), c.orden ? QString::fromLatin1(*c.orden) : QStringLiteral("ORIGINAL"));
    EXPECT_FALSE(contable);
  }
}

// An order's printing setting "Impresora" sends it to the printer whatever the caller asked.
TEST_F(FamiliasImpresion, ComandaConDestinoImpresoraVaALaImpresora) {
  FuenteImpresorasInstaladas() = [] { return QList<QPair<QString, QString>>{{"Cocina", "lp0"}}; };
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, DESTINODEFAULT) VALUES ('PE', "
            "'A', NULL, 'Cocina|lp0', 1, 'Impresora')");
  QStringList orden{QString()};
  QString seleccion;
  int16_t destino = 0;
  bool contable = false;
  ImprimirComprobante("PEC", Clave, "0", QString(), orden, seleccion, {}, destino, false, QString(), QString(),
                      contable, false);
  EXPECT_EQ(destino, Reporte::Instancia().DestinoImpresora());
  EXPECT_EQ(Reporte::Instancia().Impresora(), "Cocina");
  // No COMANDA form here: the operator is told and nothing is printed.
  bool avisado = false;
  for (const auto& c : op->Cajas())
    avisado |= c.titulo == "Atencion" && c.texto.startsWith("No se encuentra el Formulario");
  EXPECT_TRUE(avisado);
  Reporte::Instancia().Destino(0);
}

// A company that has not filled every part of its address prints the parts it has, never " () - Tel:".
TEST(DomicilioImpreso, SoloLasPartesQueLaEmpresaTiene) {
  struct Caso {
    const char *calle, *numero, *cp, *localidad, *provincia, *telefono, *impreso;
  } casos[] = {
      {"Belgrano", "250", "5000", "Córdoba", "Córdoba", "351-4000000",
       "Belgrano 250 (5000) Córdoba - Córdoba Tel:351-4000000"},
      {"", "", "", "", "", "", ""},
      {" ", " ", " ", " ", " ", " ", ""},
      {"Belgrano", "250", "", "Córdoba", "Córdoba", "", "Belgrano 250 Córdoba - Córdoba"},
      {"", "", "", "", "", "351-4000000", "Tel:351-4000000"},
      {"", "", "", "", "Córdoba", "351-4000000", "Córdoba Tel:351-4000000"},
      {"Ruta 9 km 12", "", "X5000", "", "", "", "Ruta 9 km 12 (X5000)"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(
        DomicilioImpreso(QString::fromUtf8(c.calle), QString::fromUtf8(c.numero), QString::fromUtf8(c.cp),
                         QString::fromUtf8(c.localidad), QString::fromUtf8(c.provincia), QString::fromUtf8(c.telefono)),
        QString::fromUtf8(c.impreso))
        << c.impreso;
}

TEST_F(FamiliasImpresion, FacturaElectronicaConSuFormularioSuEncabezadoYSusCopias) {
  const QString efc = QDir(carpeta).filePath("efactura");
  Escribe(efc + "/eFC-A.RPT",
          Forma("CON QR|{@NombreEmpresa}|{@Localidad}|{@Direccion}|", "{@Encabezado}|{@CodigoPostal}|"));
  Escribe(efc + "/eFC-A_SINQR.RPT", Forma("SIN QR|{@CodigoPostal}|"));
  for (const auto& [k, v] : {std::pair{"NOMBRE", "Distribuidora Sur SA"},
                             {"INGRESOSBRUTOS", "901-123456-7"},
                             {"INICIOACTIVIDADES", "01/02/2010"},
                             {"CALLE", "Belgrano"},
                             {"NUMERO", "250"},
                             {"CPOSTAL", "5000"},
                             {"Localidad", "Córdoba"},
                             {"PROVINCIA", "Córdoba"},
                             {"TELEFONO", "351-4000000"},
                             {"FechaInicioeFacQR", "15/01/2025"},
                             {"copias_efactura", "2"}})
    GrabaDfg(QString::fromLatin1(k), QString::fromUtf8(v));
  GrabaDfg("RUTA_FORMULARIOS_EFACTURA", efc);
  RefrescaCfg();
  const QString id = QStringLiteral("000100000123A");
  // The key's own form, replaced by the electronic one.
  Escribe(carpeta + "/comun.rpt", Forma("COMUN|{@Encabezado}|"));
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('FC-A', ?)", {carpeta + "/comun.rpt"});
  Comprobante("FC", id);
  SqlPrueba(cn(),
            "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, FECHA_CPTE, CAE) VALUES ('FC', ?, "
            "'2025-01-15', '75012345678901')",
            {id});
  // Dated on the QR start: the form with the code; the electronic header; two copies by the setting (the file
  // keeps the last one).
  QString t = APdf("FC", id, false, "electronica");
  EXPECT_TRUE(
      t.contains("CON QR|Distribuidora Sur SA|Ingresos Brutos: 901-123456-7|Inicio de Actividades: "
                 "01/02/2010|"))
      << t.toStdString();
  EXPECT_TRUE(t.contains("Belgrano 250 (5000) Córdoba - Córdoba Tel:351-4000000|DUPLICADO|")) << t.toStdString();
  EXPECT_TRUE(t.contains("renglon del comprobante"));
  // One copy asked for: the original only.
  t = APdf("FC", id, true, "una");
  EXPECT_TRUE(t.contains("Tel:351-4000000|ORIGINAL|")) << t.toStdString();
  // A day before the QR start: the form without the code.
  SqlPrueba(cn(), "UPDATE V_MV_CPTE_ELECTRONICOS SET FECHA_CPTE = '2025-01-14'");
  t = APdf("FC", id, true, "sinqr");
  EXPECT_TRUE(t.contains("SIN QR|ORIGINAL|")) << t.toStdString();
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
  // An invoice that is not electronic keeps the ordinary copy label and its own form.
  SqlPrueba(cn(), "DELETE FROM V_MV_CPTE_ELECTRONICOS");
  t = APdf("FC", id, false, "comun");
  EXPECT_TRUE(t.contains("COMUN|ORIGINAL|")) << t.toStdString();
}

TEST_F(FamiliasImpresion, FormularioOT2ImprimeLaVariante2DeCadaArchivo) {
  Escribe(carpeta + "/orden.rpt", Forma("ORDEN COMUN"));
  Escribe(carpeta + "/orden2.rpt", Forma("ORDEN VARIANTE 2"));
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('OT-X', ?)", {carpeta + "/orden.rpt"});
  Comprobante("OT", "000100000007X");
  const QString t = APdf("OT", "000100000007X", true, "ot2", "OT2");
  EXPECT_TRUE(t.contains("ORDEN VARIANTE 2")) << t.toStdString();
}

TEST_F(FamiliasImpresion, ReglasDeRemitoYDeComprobanteElectronico) {
  const QString unidad = carpeta + "/unidad2", general = carpeta + "/general";
  Escribe(unidad + "/eFC-A.RPT", "unidad");
  Escribe(general + "/eFC-A.RPT", "general");
  Escribe(general + "/eFC-E.RPT", "general E");
  Escribe(general + "/rm-r.RPT", "remito general");
  Escribe(unidad + "/RM-R.rpt", "remito unidad");
  Escribe(carpeta + "/tabla.rpt", "tabla");
  GrabaDfg("RUTA_FORMULARIOS_EFACTURA", general);
  RefrescaCfg();
  // Unit 0002 uses its own electronic forms ("1" stored as text); unit 0003 has a folder without the file.
  SqlPrueba(cn(),
            "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, PDV, RUTA_REPORTE, USAEFC) VALUES ('U2', '0002', ?, '1'), "
            "('U3', '0003', ?, 0)",
            {unidad, carpeta + "/vacia"});
  SqlPrueba(cn(),
            "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, FECHA_CPTE) VALUES ('FC', '000200000001A', "
            "'2025-03-01'), ('FC', '000900000001A', '2025-03-01'), ('EEFC', '000900000002E', '2025-03-01')");
  std::array<QString, 4> copias;
  EXPECT_EQ(Lee(NombreReporte("FC-A", "", &copias, "000200000001A")), "unidad");
  EXPECT_EQ(Lee(copias[3]), "unidad");
  // No unit row: the settings folder; unless this workstation has its own row, which then stays.
  EXPECT_EQ(Lee(NombreReporte("FC-A", "", &copias, "000900000001A")), "general");
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('CAJA1|ANA|FC-A', ?)", {carpeta + "/tabla.rpt"});
  EXPECT_EQ(Lee(NombreReporte("FC-A", "", &copias, "000900000001A")), "tabla");
  EXPECT_EQ(Lee(copias[0]), "tabla");
  EXPECT_EQ(Lee(NombreReporte("EEFC-E", "", &copias, "000900000002E")), "general E");

  // Delivery notes ending in "R" (any case).
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('RM-R', ?)", {carpeta + "/tabla.rpt"});
  SqlPrueba(cn(),
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, UNEGOCIO) VALUES ('RM', '000100000001R', 0, "
            "'U2'), ('RM', '000100000002r', 0, 'U3'), ('RM', '000100000003R', 0, 'U9')");
  // The unit's form: only the copies change.
  EXPECT_EQ(Lee(NombreReporte("RM-R", "x", &copias, "000100000001R")), "tabla");
  EXPECT_EQ(Lee(copias[0]), "remito unidad");
  EXPECT_EQ(copias[3], unidad + "/RM-R.rpt");
  // A unit folder without the form keeps the table's choice; the settings folder is not tried.
  EXPECT_EQ(Lee(NombreReporte("RM-R", "x", &copias, "000100000002r")), "tabla");
  EXPECT_EQ(Lee(copias[1]), "tabla");
  // No such unit: the settings folder's form, found whatever its letter case.
  EXPECT_EQ(Lee(NombreReporte("RM-R", "x", &copias, "000100000003R")), "remito general");
  EXPECT_EQ(Lee(copias[2]), "remito general");
}

}  // namespace

namespace {

// A commission settlement prints its form with the company header of the settings, given with the print.
TEST_F(FamiliasImpresion, LiquidacionConElEncabezadoDeLaEmpresa) {
  for (const auto& [k, v] :
       {std::pair{"Nombre", "Distribuidora Sur SA"}, {"TELEFONO", " 351-4000000 "}, {"CPOSTAL", "5000"}})
    GrabaDfg(QString::fromLatin1(k), QString::fromUtf8(v));
  RefrescaCfg();
  Escribe(carpeta + "/liq.rpt", Forma("LIQ|{@Empresa}|{@Telefono}|", "{@CodigoPostal}|"));
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('RP_Liq_Com', ?)", {carpeta + "/liq.rpt"});
  Comprobante("OT", "000100000008X");
  const QString t = APdf("LQ", "000100000008X", true, "lq");
  EXPECT_TRUE(t.contains("LIQ|Distribuidora Sur SA|Telefono:351-4000000|")) << t.toStdString();
  EXPECT_TRUE(t.contains("5000|")) << t.toStdString();
  EXPECT_TRUE(t.contains("renglon del comprobante")) << t.toStdString();
}

}  // namespace

namespace {

// A withholding certificate of a payment order prints the certificate's own form of the program: each of the
// three, read back and drawn, its texts in their boxes.
TEST_F(FamiliasImpresion, CertificadoDeRetencionConSuFormulario) {
  GrabaDfg("NOMBRE", "Distribuidora Sur SA");
  RefrescaCfg();
  SqlPrueba(
      cn(),
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, DOCUMENTONUMERO, SUCURSAL, "
      "NUMERO, LETRA, RETIVA_IMPORTE, RETGAN_IMPORTE, RETIBR_IMPORTE) VALUES ('OPG', '000100000009X', 0, "
      "'2026-12-20', 'PR0001', 'Papelera Centro S.A.', '20-25111222-4', '0001', '00000009', 'X', 210, 1532.4, 77)");
  const struct {
    const char *forma, *impuesto, *importe;
  } formas[] = {{"RETIVA", "IMPUESTO AL VALOR AGREGADO", "210,00"},
                {"RETIGAN", "IMPUESTO A LAS GANANCIAS", "1.532,40"},
                {"RETIBR", "INGRESOS BRUTOS", "77,00"}};
  for (const auto& f : formas) {
    SCOPED_TRACE(f.forma);
    const QString nombre = QString::fromLatin1(f.forma).toLower();
    const QString t = APdf("OPG", "000100000009X", true, nombre, QString::fromLatin1(f.forma));
    for (const char* x : {"Distribuidora Sur SA", "CERTIFICADO DE RETENCIÓN", f.impuesto, "0001-00000009",
                          "Papelera Centro S.A. (PR0001)", f.importe})
      EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << t.toStdString();
    CompruebaDisposicion(Reporte::Instancia().UltimoDocumento());
    PaginasPng(QDir(carpeta).filePath(nombre + ".pdf"), QDir(carpeta).filePath(nombre));
  }
  EXPECT_TRUE(op->Textos().isEmpty()) << op->Textos().join(" | ").toStdString();
}

// The three withholding certificates with the longest values their columns allow: the agent's name and address,
// the subject withheld and its account. Each wraps in its box or the box grows; nothing is cut or laid over another
// field, and the phone comes once, in the address.
TEST_F(FamiliasImpresion, CertificadosConLosTextosMasLargos) {
  auto largo = [](const QString& principio, int n) {
    QString t = principio;
    for (int i = 0; t.size() < n; ++i) t += i % 2 ? QStringLiteral(" Comercial") : QStringLiteral(" Industrial");
    return t.left(n).trimmed();
  };
  const QString empresa = largo(QStringLiteral("Agente"), 255), calle = largo(QStringLiteral("Calle"), 255),
                localidad = largo(QStringLiteral("Localidad"), 255), sujeto = largo(QStringLiteral("Sujeto"), 100),
                cuenta = QString(15, u'C');
  GrabaDfg("NOMBRE", empresa);
  GrabaDfg("CALLE", calle);
  GrabaDfg("Localidad", localidad);
  GrabaDfg("TELEFONO", "011 4444-5555");
  RefrescaCfg();
  SqlPrueba(
      cn(),
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, DOCUMENTONUMERO, SUCURSAL, "
      "NUMERO, LETRA, RETIVA_IMPORTE, RETGAN_IMPORTE, RETIBR_IMPORTE) VALUES ('OPG', '000100000009X', 0, "
      "'2026-12-20', ?, ?, '20-25111222-4', '0001', '00000009', 'X', 210, 1532.4, 77)",
      {cuenta, sujeto});
  for (const char* forma : {"RETIVA", "RETIGAN", "RETIBR"}) {
    SCOPED_TRACE(forma);
    const QString nombre = QString::fromLatin1(forma).toLower() + QStringLiteral("_largo");
    const QString t = APdf("OPG", "000100000009X", true, nombre, QString::fromLatin1(forma));
    CompruebaDisposicion(Reporte::Instancia().UltimoDocumento());
    const QString pdf = QDir(carpeta).filePath(nombre + ".pdf");
    PaginasPng(pdf, QDir(carpeta).filePath(nombre));
    EXPECT_EQ(t.count(QStringLiteral("4444-5555")), 1) << t.toStdString();
    QString enOrden = TextoDePdfEnOrden(pdf).normalized(QString::NormalizationForm_KC);
    enOrden.remove(QRegularExpression(QStringLiteral("\\s")));
    for (QString v : {empresa, calle, localidad, sujeto + " (" + cuenta + ")"}) {
      v.remove(QRegularExpression(QStringLiteral("\\s")));
      EXPECT_TRUE(enOrden.contains(v)) << "no está entero: " << v.toStdString();
    }
  }
}

}  // namespace
