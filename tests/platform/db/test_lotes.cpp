// Batches of one shape (the posting sends the same statements with each receipt's values): after the
// first ones the layer runs them from the kept shape without splitting or translating the text. Each
// batch here is run on two databases alike, on one connection as it comes and on the other with every
// kept translation forgotten first; the answers (success, rows touched, errors with their numbers,
// rows returned, transaction level, the tables' rows) must be the same.
#include "esquema_prueba.h"
#include "platform/db/dialecto.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString Filas(Recordset& rs) {
  QStringList filas;
  for (; rs.IsOpen() && !rs.EOF_(); rs.MoveNext()) {
    QStringList f;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const Variant v = rs.Fields(i).Value();
      f << (v.IsNull() ? QStringLiteral("<null>") : v.ToString());
    }
    filas << f.join(u'|');
  }
  return filas.join(u';');
}

// What a batch gave, and the tables after it.
QString Respuesta(Conexion& cn, const QString& lote) {
  long afectados = -1;
  Recordset rs;
  const bool ok = cn.Execute(lote, &afectados, &rs);
  QString r = QStringLiteral("ok=%1 afectados=%2 nivel=%3 filas=[%4]\n")
                  .arg(ok)
                  .arg(afectados)
                  .arg(cn.TransactionLevel())
                  .arg(Filas(rs));
  for (const ErrorDB& e : cn.Errors())
    r += QStringLiteral("error %1 %2 %3 %4\n").arg(e.NativeError).arg(e.Number).arg(e.SQLState, e.Description);
  for (const char* q :
       {"SELECT TC, IDCOMPROBANTE, CUENTA, FECHA, FECHAHORA, IMPORTE, OBSERVACION FROM V_MV_CPTE ORDER BY ID",
        "SELECT IDCOMPROBANTE, ID_APLICADO, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION ORDER BY IDCOMPROBANTE, "
        "ID_APLICADO",
        "SELECT CUENTA, IDVENDEDOR, SALDO FROM MA_CUENTAS_SALDOS ORDER BY CUENTA, IDVENDEDOR",
        "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE",
        "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia"}) {
    Recordset t;
    r += t.Open(QString::fromLatin1(q), cn) ? Filas(t) + u'\n' : QStringLiteral("no se pudo leer\n");
  }
  return r;
}

QString Con(const char* plantilla, const std::vector<const char*>& valores) {
  QString s = QString::fromUtf8(plantilla);
  for (size_t i = 0; i < valores.size(); ++i)
    s.replace(u'{' + QString::number(i + 1) + u'}', QString::fromUtf8(valores[i]));
  return s;
}

struct Serie {
  const char* nombre;
  const char* plantilla;  // statements separated by line breaks, {n} for the values
  std::vector<std::vector<const char*>> valores;
  bool deshaceAlFinal;  // a transaction left open is rolled back after each batch
};
void PrintTo(const Serie& s, std::ostream* os) { *os << s.nombre; }

const Serie kSeries[] = {
    {"recibo",
     "BEGIN TRANSACTION\r"
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FECHAHORA, IMPORTE) VALUES ('RC', '{1}', '{2}', "
     "'{3}', '{4}', {5})\r"
     "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE) VALUES ('RC', "
     "'{1}', 'FC', '{6}', 1, {5})\r"
     "IF EXISTS (SELECT * FROM MA_CUENTAS_SALDOS WHERE CUENTA = '{2}' AND IDVENDEDOR = '1') UPDATE "
     "MA_CUENTAS_SALDOS SET SALDO = SALDO + {5} WHERE CUENTA = '{7}' AND IDVENDEDOR = '1' ELSE INSERT INTO "
     "MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('{7}', '1', {5})\r"
     "UPDATE V_MV_CPTE SET OBSERVACION = '{8}' WHERE TC = 'RC' AND IDCOMPROBANTE = '{1}'\r"
     "SELECT COUNT(*), SUM(IMPORTE) FROM MV_APLICACION WHERE IDCOMPROBANTE = '{1}'\r"
     "COMMIT TRANSACTION",
     {
         {"0001-00000001", "C1", "15/03/2026", "15/03/2026 10:30", "100.5", "0001-00000009", "C1", "uno"},
         {"0001-00000002", "C2", "16/03/2026", "16/03/2026", "20", "0001-00000008", "C2", "dos"},
         {"0001-00000003", "C1", "2026-03-17", "17/03/26 08:00", "0.25", "0001-00000007", "C1", "tres"},
         {"0001-00000004", "C3", "18/03/2026", "18/03/2026", "7", "0001-00000007", "C3", "O'Brien"},
         // The condition asks for one account, the UPDATE writes another: the condition decides.
         {"0001-00000005", "C1", "19/03/2026", "19/03/2026", "5", "0001-00000006", "C5", "cinco"},
         {"0001-00000006", "C9", "19/03/2026", "19/03/2026", "5", "0001-00000006", "C1", "seis"},
         // A date that is none, a text too long, a key taken: the statement's own error.
         {"0001-00000007", "C1", "31/02/2026", "19/03/2026", "5", "0001-00000006", "C1", "siete"},
         {"0001-00000008", "C1", "19/03/2026", "32/03/2026", "5", "0001-00000006", "C1", "ocho"},
         {"0001-00000009", "C1", "19/03/2026", "19/03/2026", "5", "0001-00000006", "C1", "una observación muy larga"},
         {"0001-00000001", "C2", "19/03/2026", "19/03/2026", "5", "0001-00000005", "C2", "repetido"},
         {"0001-000000010", "C2", "19/03/2026", "19/03/2026", "5", "0001-00000005", "C2", "largo"},
         {"0001-00000011", "C1", "", "19/03/2026", "1e2", "0001-00000004", "C1", ""},
         {"0001-00000012", "C4", "20/03/2026", "20/03/2026", "3", "0001-00000004", "C4", "doce"},
     },
     true},
    {"transacciones_anidadas",
     "SET NOCOUNT ON\r"
     "BEGIN TRAN\r"
     "BEGIN TRANSACTION\r"
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('{1}', '{2}')\r"
     "COMMIT TRANSACTION\r"
     "UPDATE TA_CONFIGURACION SET VALOR = VALOR + '{3}' WHERE CLAVE = '{1}'",
     {{"a", "1", "x"}, {"b", "2", "y"}, {"c", "3", "z"}, {"a", "4", "w"}, {"d", "5", "v"}},
     false},
    {"errores_a_mitad",
     "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('{1}', '{2}')\r"
     "SELECT {3} / {4}\r"
     "IF NOT EXISTS (SELECT 1 FROM MA_CUENTAS_SALDOS WHERE CUENTA = '{1}' AND IDVENDEDOR = '{5}') INSERT INTO "
     "MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('{1}', '{5}', {3}) ELSE UPDATE MA_CUENTAS_SALDOS SET "
     "SALDO = SALDO + {3} WHERE CUENTA = '{1}' AND IDVENDEDOR = '{5}'\r"
     "SELECT IdFamilia FROM V_TA_FAMILIAS WHERE Descripcion <> '{2}' ORDER BY {6}\r"
     "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('{7}', 'otra')",
     {
         {"F1", "uno", "6", "3", "1", "1", "G1"},
         {"F2", "dos", "7", "2", "1", "1", "G2"},
         {"F1", "tres", "8", "4", "1", "1", "G3"},
         {"F3", "cuatro", "1", "0", "2", "1", "G4"},
         {"F4", "cinco", "2147483647", "1", "1", "2", "G5"},
         {"F5", "seis", "9", "3", "12345", "1", "G6"},
         {"F6", "siete", "9", "3", "1", "1", "familia demasiado larga"},
         {"F7", "ocho", "10", "5", "1", "1", "G8"},
     },
     true},
};

class MismaForma : public ::testing::TestWithParam<Serie> {};

TEST_P(MismaForma, CadaLoteRespondeComoSinFormasGuardadas) {
  const Serie& serie = GetParam();
  Conexion guarda, olvida;
  BaseDePrueba(guarda, QStringLiteral("lotes_%1_guarda.db").arg(QString::fromLatin1(serie.nombre)));
  BaseDePrueba(olvida, QStringLiteral("lotes_%1_olvida.db").arg(QString::fromLatin1(serie.nombre)));
  for (int vuelta = 0; vuelta < 2; ++vuelta) {  // each batch again once all were seen
    for (const auto& v : serie.valores) {
      const QString lote = Con(serie.plantilla, v);
      // A native statement forgets every kept translation and shape.
      ASSERT_TRUE(olvida.EjecutaScriptNativo(QStringLiteral("SELECT 1")));
      const QString esperada = Respuesta(olvida, lote);
      EXPECT_EQ(Respuesta(guarda, lote), esperada) << lote.toStdString();
      if (serie.deshaceAlFinal && olvida.TransactionLevel() > 0) {
        ASSERT_TRUE(olvida.EjecutaScriptNativo(QStringLiteral("SELECT 1")));
        const QString r = Respuesta(olvida, QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(Respuesta(guarda, QStringLiteral("ROLLBACK TRANSACTION")), r);
      }
    }
  }
  while (olvida.TransactionLevel() > 0) {
    const QString r = Respuesta(olvida, QStringLiteral("COMMIT TRANSACTION"));
    ASSERT_EQ(Respuesta(guarda, QStringLiteral("COMMIT TRANSACTION")), r);
  }
  EXPECT_EQ(guarda.TransactionLevel(), 0);
}
INSTANTIATE_TEST_SUITE_P(Lotes, MismaForma, ::testing::ValuesIn(kSeries),
                         [](const auto& i) { return std::string(i.param.nombre); });

// A table made anew with shorter texts: the kept steps of the batches that write it are forgotten, so
// that the new length is checked. (The DDL statements touch no row, whatever the statement before did.)
TEST(MismaForma, UnCambioDeEsquemaOlvidaLosPasosGuardados) {
  Conexion guarda, olvida;
  BaseDePrueba(guarda, QStringLiteral("lotes_esquema_guarda.db"));
  BaseDePrueba(olvida, QStringLiteral("lotes_esquema_olvida.db"));
  const char* plantilla = "INSERT INTO T (C) VALUES ('{1}')\rINSERT INTO T (C) VALUES ('{2}')\rSELECT COUNT(*) FROM T";
  olvida.Close();
  // Each batch on a connection opened for it: nothing kept from the batches before.
  auto corre = [&](const QString& lote) {
    Conexion fresca;
    ASSERT_TRUE(fresca.Open(CarpetaDePrueba() + QStringLiteral("/lotes_esquema_olvida.db")));
    const QString esperada = Respuesta(fresca, lote);
    EXPECT_EQ(Respuesta(guarda, lote), esperada) << lote.toStdString();
  };
  corre(QStringLiteral("CREATE TABLE T (C VARCHAR(5) COLLATE CI_TB)"));
  for (const char* v : {"a", "bb", "ccc", "dddd", "eeeee"}) corre(Con(plantilla, {v, "xyz"}));
  corre(QStringLiteral("DROP TABLE T"));
  corre(QStringLiteral("CREATE TABLE T (C VARCHAR(2) COLLATE CI_TB)"));
  for (const char* v : {"f", "ggg", "hh"}) corre(Con(plantilla, {v, "xyz"}));
}

// The translator alone: the fourth batch of a shape comes from the kept steps, and they are the
// statements a fresh translator gives.
class Esquema : public EsquemaDialecto {
public:
  TipoColumnaDialecto TipoColumna(const QString&, const QString& columna) const override {
    if (columna.compare(u"FECHA", Qt::CaseInsensitive) == 0) return {TipoColumnaDialecto::Fecha, 0, false, 0};
    if (columna.compare(u"TC", Qt::CaseInsensitive) == 0) return {TipoColumnaDialecto::Texto, 4, false, 0};
    return {};
  }
  QStringList ColumnasDe(const QString&) const override { return {}; }
};

TEST(LoteConocido, LaCuartaVezSaleDeLosPasosGuardados) {
  const Esquema esquema;
  const Dialecto d(&esquema);
  auto lote = [](const char* tc, const char* fecha, const char* cuenta, const char* otra = nullptr) {
    return QStringLiteral(
               "BEGIN TRANSACTION\rINSERT INTO T (TC, FECHA) VALUES ('%1', '%2')\rIF EXISTS (SELECT * FROM S WHERE "
               "CUENTA = '%3') UPDATE S SET SALDO = SALDO + 1 WHERE CUENTA = '%4' ELSE INSERT INTO S (CUENTA, SALDO) "
               "VALUES ('%3', 1)\rCOMMIT TRANSACTION")
        .arg(QLatin1StringView(tc), QLatin1StringView(fecha), QLatin1StringView(cuenta),
             QLatin1StringView(otra ? otra : cuenta));
  };
  std::vector<Dialecto::PasoLote> pasos;
  // A count of lines not seen before: not even read; then the shape seen once; then learned.
  EXPECT_EQ(d.TraduceLote(lote("FC", "01/02/2026", "C1"), &pasos), Dialecto::LoteConocido::No);
  EXPECT_EQ(d.TraduceLote(lote("FC", "01/02/2026", "C1"), &pasos), Dialecto::LoteConocido::No);
  EXPECT_EQ(d.TraduceLote(lote("FC", "01/02/2026", "C1"), &pasos), Dialecto::LoteConocido::Aprender);
  d.AprendeLote(lote("FC", "01/02/2026", "C1"));
  ASSERT_EQ(d.TraduceLote(lote("RC", "15/03/26", "C2"), &pasos), Dialecto::LoteConocido::Si);
  ASSERT_EQ(pasos.size(), 4u);
  EXPECT_EQ(pasos[0].clase, ClaseSentencia::Begin);
  EXPECT_EQ(pasos[3].clase, ClaseSentencia::Commit);
  const Dialecto fresco(&esquema);
  const SentenciaTraducida insert =
      fresco.Traduce(QStringLiteral("INSERT INTO T (TC, FECHA) VALUES ('RC', '15/03/26')"));
  EXPECT_EQ(pasos[1].sentencia.sqlConMarcas, insert.sqlConMarcas);
  ASSERT_EQ(pasos[1].sentencia.literales.size(), 2);
  EXPECT_EQ(pasos[1].sentencia.literales[1].texto, QStringLiteral("2026-03-15"));
  EXPECT_EQ(pasos[2].clase, ClaseSentencia::Si);
  EXPECT_EQ(pasos[2].sentencia.sqlConMarcas,
            fresco.Traduce(QStringLiteral("UPDATE S SET SALDO = SALDO + 1 WHERE CUENTA = 'C2'")).sqlConMarcas);
  EXPECT_TRUE(pasos[2].haySino);
  // Refused literals, an upsert whose WHEREs differ, another number: the usual translation.
  EXPECT_EQ(d.TraduceLote(lote("RC", "31/02/2026", "C2"), &pasos), Dialecto::LoteConocido::No);
  EXPECT_EQ(d.TraduceLote(lote("RCXYZ", "15/03/2026", "C2"), &pasos), Dialecto::LoteConocido::No);
  EXPECT_EQ(d.TraduceLote(lote("RC", "15/03/2026", "C2", "C3"), &pasos), Dialecto::LoteConocido::No);
  EXPECT_EQ(d.TraduceLote(lote("RC", "15/03/2026", "C2', 'x"), &pasos), Dialecto::LoteConocido::No);
  ASSERT_EQ(d.TraduceLote(lote("RC", "15/03/2026", "C4"), &pasos), Dialecto::LoteConocido::Si);
  // A schema change forgets the shapes.
  d.OlvidaPlantillas();
  EXPECT_EQ(d.TraduceLote(lote("RC", "15/03/26", "C2"), &pasos), Dialecto::LoteConocido::No);
}

}  // namespace
