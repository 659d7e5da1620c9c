// Selection formulas become parameterised WHERE clauses; formula assignments are read by name.
#include "ayuda.h"
#include "platform/report/asignacion.h"
#include "platform/report/composicion.h"
#include "platform/report/errorreporte.h"
#include "platform/report/expresion.h"
#include "platform/report/fuentedatos.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace MotorReporte;
using namespace PruebaReporte;

namespace {

class Seleccion : public ::testing::Test {
protected:
  void SetUp() override {
    const QString archivo = QDir(CarpetaTrabajo()).filePath(QStringLiteral("sel.db"));
    Base b(archivo);
    b.Ejecuta(
        QStringLiteral("CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY, TC VARCHAR(4), IDCOMPROBANTE VARCHAR(13), "
                       "IDCOMPLEMENTO SMALLINT, USUARIO VARCHAR(254), PERIODO INTEGER, \"NUMERO ASIENTO\" INTEGER)"));
    const char* filas[] = {
        "1, 'CB', '000100000045X', 0, 'PUESTO1|ANA', 2024, 17",
        "2, 'FC  ', '000100000045X', 0, 'PUESTO1|ANA', 2024, 18",
        "3, 'NC', '000200000001A', 1, 'PUESTO2|JUAN', 2025, 17",
        "4, 'OT', 'A', 0, 'puesto1|ana', 2023, 5",
    };
    for (const char* f : filas) b.Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS VALUES (%1)").arg(QLatin1String(f)));
    fuente_ = std::make_unique<FuenteSqlite>(archivo);
    columnas_ = fuente_->Columnas(QStringLiteral("MV_ASIENTOS"));
  }

  QList<int> Selecciona(const QString& formula) {
    const PExpresion e = AnalizaExpresion(formula);
    QString sql = QStringLiteral("SELECT ID FROM MV_ASIENTOS");
    QVariantList params;
    if (e) {
      const ClausulaSql w = TraduceASql(*e, [&](const Expresion::Valor& v) {
        for (const QString& c : columnas_)
          if (c.compare(v.campo, Qt::CaseInsensitive) == 0) return c;
        throw ErrorReporte(ErrSeleccion, QStringLiteral("campo %1").arg(v.campo));
      });
      sql += QStringLiteral(" WHERE ") + w.texto;
      params = w.parametros;
    }
    QList<int> ids;
    for (const auto& f : fuente_->Consulta(sql + QStringLiteral(" ORDER BY ID"), params).filas) ids << f[0].toInt();
    return ids;
  }

  std::unique_ptr<FuenteSqlite> fuente_;
  QStringList columnas_;
};

TEST_F(Seleccion, FormasQueArmanLosLlamadores) {
  struct Caso {
    QString formula;
    QList<int> ids;
  };
  const Caso casos[] = {
      // The receipt's formula: fitted type against the stored "CB", a leading blank, double blanks.
      {QStringLiteral(" {MV_ASIENTOS.TC} = 'CB  ' AND  {MV_ASIENTOS.IDCOMPROBANTE} = '000100000045X' AND "
                      "{MV_ASIENTOS.IDCOMPLEMENTO} = 0"),
       {1}},
      // Stored padded, asked unpadded; the key in another case.
      {QStringLiteral("{MV_ASIENTOS.TC} = 'FC' AND {Mv_Asientos.usuario} = 'puesto1|ana'"), {2}},
      {QStringLiteral("({mv_asientos.tc} = 'OT') and ({MV_ASIENTOS.IDCOMPROBANTE} = 'A' )"), {4}},
      {QStringLiteral("{MV_ASIENTOS.TC} = 'CB' or {MV_ASIENTOS.TC} = 'NC'"), {1, 3}},
      // AND binds tighter than OR.
      {QStringLiteral("{MV_ASIENTOS.TC} = 'CB' or {MV_ASIENTOS.TC} = 'NC' and {MV_ASIENTOS.ID} = 1"), {1}},
      {QStringLiteral("not ({MV_ASIENTOS.TC} = 'CB' OR {MV_ASIENTOS.TC} = 'FC')"), {3, 4}},
      {QStringLiteral("{MV_ASIENTOS.TC} <> 'CB'"), {2, 3, 4}},
      // A quoted number against a numeric column, and a field name with a blank.
      {QStringLiteral("{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.NUMERO ASIENTO} = 17"), {1}},
      {QStringLiteral("{MV_ASIENTOS.PERIODO} >= 2024 AND {MV_ASIENTOS.NUMERO ASIENTO} < 18"), {1, 3}},
      {QStringLiteral("2024 < {MV_ASIENTOS.PERIODO}"), {3}},
      // A value holding SQL is only a value.
      {QStringLiteral("{MV_ASIENTOS.TC} = 'x'' OR ''1''=''1'"), {}},
      {QStringLiteral("   "), {1, 2, 3, 4}},
  };
  for (const auto& c : casos) EXPECT_EQ(Selecciona(c.formula), c.ids) << c.formula.toStdString();
  EXPECT_EQ(Selecciona(QString()).size(), 4) << "la tabla sigue entera";
}

TEST(FormulaSeleccion, LoQueNoEsDelSubconjuntoSeRechazaConLaPosicion) {
  struct Caso {
    QString formula;
    int posicion;
  };
  const Caso casos[] = {
      {QStringLiteral("{T.TC} = 'CB'; DROP TABLE T"), 14},
      {QStringLiteral("{T.TC} == 'CB'"), 9},
      {QStringLiteral("{T.TC} = 'CB"), 10},
      {QStringLiteral("{T.TC = 'CB'"), 1},
      {QStringLiteral("({T.TC} = 'CB'"), 15},
      {QStringLiteral("{T.TC} LIKE 'C%'"), 8},
      {QStringLiteral("{T.TC}"), 7},
      {QStringLiteral("{T.TC} = 'A' AND"), 17},
      {QStringLiteral("{.TC} = 'A'"), 1},
      {QStringLiteral("{T.TC} = \"A\""), 10},
  };
  for (const auto& c : casos) {
    try {
      AnalizaExpresion(c.formula);
      ADD_FAILURE() << "aceptada: " << c.formula.toStdString();
    } catch (const ErrorReporte& e) {
      EXPECT_EQ(e.Numero(), ErrSeleccion);
      EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("posición %1:").arg(c.posicion)))
          << c.formula.toStdString() << " -> " << e.Descripcion().toStdString();
    }
  }
}

// Nesting is limited as SQLite limits its expression depth: a formula of 100,000 nested levels is
// refused with the position where it passes the limit, and one just within it still parses, translates
// and evaluates (all three recurse on the tree).
TEST(FormulaSeleccion, LaProfundidadTieneUnLimiteConMensajeClaro) {
  const QString comparacion = QStringLiteral("{T.A} = 1");
  auto repite = [](const QString& s, int n) {
    QString r;
    for (int k = 0; k < n; ++k) r += s;
    return r;
  };
  QStringList cadena;
  for (int k = 0; k < 100000; ++k) cadena << comparacion;
  struct Caso {
    const char* que;
    QString formula;
    int posicion;
  };
  const Caso casos[] = {
      {"paréntesis", repite(QStringLiteral("("), 100000) + comparacion + repite(QStringLiteral(")"), 100000), 1001},
      {"NOT", repite(QStringLiteral("NOT "), 100000) + comparacion, 4001},
      {"AND", cadena.join(QStringLiteral(" AND ")), 1000 * 14 - 3},  // the 1000th AND
      {"OR", cadena.join(QStringLiteral(" OR ")), 1000 * 13 - 2},
  };
  for (const Caso& c : casos) {
    try {
      AnalizaExpresion(c.formula);
      ADD_FAILURE() << c.que << ": aceptada";
    } catch (const ErrorReporte& e) {
      EXPECT_EQ(e.Numero(), ErrSeleccion) << c.que;
      EXPECT_TRUE(e.Descripcion().startsWith(QStringLiteral("Fórmula no válida en la posición %1: la fórmula anida "
                                                            "más de 1000 niveles")
                                                 .arg(c.posicion)))
          << c.que << " -> " << e.Descripcion().toStdString();
      EXPECT_TRUE(
          e.Descripcion().contains(u'"' + c.formula.mid(c.posicion - 1, 30).simplified() + QStringLiteral("…\"")))
          << c.que << " -> " << e.Descripcion().toStdString();
    }
  }

  const PExpresion e =
      AnalizaExpresion(repite(QStringLiteral("NOT ("), 499) + comparacion + repite(QStringLiteral(")"), 499));
  ASSERT_TRUE(e);
  const ClausulaSql sql = TraduceASql(*e, [](const Expresion::Valor& v) { return v.campo; });
  EXPECT_EQ(sql.parametros.size(), 1);
  EXPECT_EQ(sql.texto.count(QStringLiteral("NOT")), 499);
  EXPECT_FALSE(Evalua(*e, [](const QString&, const QString&) { return QVariant(1); }));  // 499 NOTs of a truth
}

TEST(AsignacionFormula, NombreYValorComoLosEscribenLosProductores) {
  struct Caso {
    QString texto;
    QString nombre;
    QString valor;
  };
  const Caso casos[] = {
      {QStringLiteral("TOTAL =  '2300.00'"), QStringLiteral("TOTAL"), QStringLiteral("2300.00")},
      {QStringLiteral("CodigoPostal='ORIGINAL' "), QStringLiteral("CodigoPostal"), QStringLiteral("ORIGINAL")},
      {QStringLiteral("Condicion IVA= 'IVA:Responsable Inscripto'"), QStringLiteral("Condicion IVA"),
       QStringLiteral("IVA:Responsable Inscripto")},
      {QStringLiteral(" Localidad= 'CABA'"), QStringLiteral("Localidad"), QStringLiteral("CABA")},
      {QStringLiteral("NombreEmpresa = 'D'Angelo SRL'"), QStringLiteral("NombreEmpresa"),
       QStringLiteral("D'Angelo SRL")},
      {QStringLiteral("NombreEmpresa = 'D''Angelo'"), QStringLiteral("NombreEmpresa"), QStringLiteral("D'Angelo")},
      {QStringLiteral("PieDePagina = '    '"), QStringLiteral("PieDePagina"), QStringLiteral("    ")},
      {QStringLiteral("Encabezado=''"), QStringLiteral("Encabezado"), QString()},
      {QStringLiteral("Prm_Concepto = 'a = b'"), QStringLiteral("Prm_Concepto"), QStringLiteral("a = b")},
  };
  for (const auto& c : casos) {
    Asignacion a;
    ASSERT_TRUE(LeeAsignacion(c.texto, &a)) << c.texto.toStdString();
    EXPECT_EQ(a.nombre, c.nombre) << c.texto.toStdString();
    EXPECT_EQ(a.valor, c.valor) << c.texto.toStdString();
  }
  Asignacion a;
  EXPECT_FALSE(LeeAsignacion(QStringLiteral("  "), &a));
  for (const QString& malo :
       {QStringLiteral("NombreEmpresa 'x'"), QStringLiteral("= 'x'"), QStringLiteral("Nombre = x"),
        QStringLiteral("Nombre = 'x' y"), QStringLiteral("Nombre = 'x"), QStringLiteral("Nombre = y 'x'")}) {
    try {
      LeeAsignacion(malo, &a);
      ADD_FAILURE() << "aceptada: " << malo.toStdString();
    } catch (const ErrorReporte& e) {
      EXPECT_EQ(e.Numero(), ErrAsignacion);
      EXPECT_TRUE(e.Descripcion().contains(malo)) << e.Descripcion().toStdString();
    }
  }
}

TEST(AsignacionFormula, LaUltimaGanaSinMirarMayusculas) {
  // The electronic header given with the print overrides the loaded company header.
  Formulas f;
  f.AgregaTodas({QStringLiteral("Localidad= 'CABA'"), QString(), QStringLiteral("Direccion = 'Calle 1'")});
  f.Agrega(QStringLiteral("LOCALIDAD='Ingresos Brutos: 901-123456-7'"));
  EXPECT_EQ(f.Valor(QStringLiteral(" localidad")), QStringLiteral("Ingresos Brutos: 901-123456-7"));
  EXPECT_EQ(f.Valor(QStringLiteral("Direccion")), QStringLiteral("Calle 1"));
  EXPECT_EQ(f.Cantidad(), 2);
}

}  // namespace
