// Statements written as the program writes them, on a real database file, against the answers SQL
// Server documents for them; where the embedded database cannot give that answer, the layer's refusal
// (number and text), never a different result.
#include "esquema_prueba.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One row of the tables below. The test runs preparacion, then sentencia, then compares what
// consulta gives with esperado. In esperado a semicolon parts rows, a bar parts columns and hash
// signs enclose dates, so "1|0;2|200" is two rows of two columns.
struct Caso {
  const char* nombre;
  const char* preparacion;  // batch run first ("" for none)
  const char* consulta;
  const char* esperado;        // SQL Server's answer, or "ERROR n"
  // Keeps the statement under test apart from the shared kComprobantes batch, as insert_select
  // does. It comes last and has a default, so the other rows can leave it out.
  const char* sentencia = "";  // run after the preparation, before the query
};
// Prints the row's name where GoogleTest would otherwise dump the bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// Shared by all the tables of Caso rows: each INSTANTIATE_TEST_SUITE_P below feeds one more table
// to the same test body, so a new group needs an array and an instantiation but no new test.
class Fidelidad : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override {
    // The seed does not change from one case to the next within an iteration, so the cases share a
    // file name. They count on BaseDePrueba for a database without earlier rows: kComprobantes is
    // inserted again for many of them, and counts such as 2 or 3 assume a single copy.
    BaseDePrueba(cn, QStringLiteral("fidelidad_%1.db").arg(::testing::UnitTest::GetInstance()->random_seed()));
  }
  // GoogleTest builds a new fixture object for each case, so errors and cached state held by one
  // connection do not reach the next case.
  Conexion cn;
};

TEST_P(Fidelidad, DaLaRespuestaDelServidor) {
  const Caso& c = GetParam();
  // Looks at the first character, so "" means that there is nothing to run. ASSERT ends the case
  // when the preparation fails, since a comparison against a half-filled database would say
  // nothing about the query.
  if (*c.preparacion) ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.preparacion))) << Errores(cn);
  if (*c.sentencia) ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.sentencia))) << Errores(cn);
  // Resultado gives an error back as the text "ERROR n", so a refusal is checked by the same
  // comparison as an answer. A query that returned rows where an error is expected fails here too.
  EXPECT_EQ(Resultado(cn, QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.consulta << "\n"
                                                                                         << Errores(cn);
}

// Three vouchers: the 15th with its date-and-time at midnight, the 14th posted on the 15th at 10:30, the 16th.
constexpr const char* kComprobantes =
    "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FECHAHORA, IMPORTE, SALDO) VALUES "
    "('FC', '0001-00000001', 'C1', '15/03/2026', '15/03/2026 00:00', 1005.5, 1005.5), "
    "('FC', '0001-00000002', 'C1', '14/03/2026', '15/03/2026 10:30', 200, 200), "
    "('RC', '0001-00000003', 'C2', '16/03/2026', '16/03/2026 00:00', 50.25, 50.25); "
    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE) VALUES "
    "('RC', '0001-00000003', 'FC', '0001-00000001', 1, 10), ('RC', '0001-00000003', 'FC', '0001-00000002', 2, 20), "
    "('RC', '0001-00000004', 'FC', '0001-00000001', 4, 30)";

// ---- 1. a date against a date-and-time: compared as points in time -------------------------------------
const Caso kFechas[] = {
    {"fecha_igual_a_convert_datetime", kComprobantes,
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA = CONVERT(datetime, '15/03/2026', 103)", "0001-00000001"},
    {"fecha_mayor_igual_convert_datetime", kComprobantes,
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA >= CONVERT(datetime, '15/03/2026', 103)", "2"},
    {"fecha_between_convert_datetime", kComprobantes,
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA BETWEEN CONVERT(datetime, '01/03/2026', 103) AND "
     "CONVERT(datetime, '15/03/2026', 103)",
     "2"},
    {"fecha_contra_fechahora_de_otra_columna", kComprobantes,
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA = FECHAHORA ORDER BY IDCOMPROBANTE",
     "0001-00000001;0001-00000003"},
    {"fechahora_menor_que_fecha", kComprobantes, "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHAHORA > FECHA", "1"},
    {"fecha_menor_que_datetime_con_hora", kComprobantes,
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA < CONVERT(datetime, '15/03/2026 10:30', 103)", "2"},
    // A text literal converts to the column's own type: the time of a text against a DATE column drops.
    // The style orders day, month and year of the text: 101 reads 03/04 as March the 4th, 103 as April the 3rd.
    {"convert_datetime_estilos", "",
     "SELECT CONVERT(datetime, '03/04/2026', 101), CONVERT(datetime, '03/04/2026', 103), "
     "CONVERT(datetime, '20260304', 112), CONVERT(datetime, '2026-03-04 10:30:00', 120), "
     "CONVERT(datetime, '2026-03-04 10:30:00.000', 121), CONVERT(datetime, '2026-03-04', 23), "
     "CONVERT(datetime, '03.04.2026', 104), CONVERT(datetime, '03-04-2026', 105), CONVERT(datetime, '12/31/2026', 101)",
     "#2026-03-04#|#2026-04-03#|#2026-03-04#|#2026-03-04 10:30:00#|#2026-03-04 10:30:00#|#2026-03-04#|#2026-04-03#|"
     "#2026-04-03#|#2026-12-31#"},
    {"convert_datetime_101_con_hora", "", "SELECT CONVERT(datetime, '03/04/2026 10:30', 101)", "#2026-03-04 10:30:00#"},
    {"convert_date_estilo_101", "", "SELECT CONVERT(date, '12/31/2026', 101)", "#2026-12-31#"},
    // A text out of the style's order is the server's 241, never another date.
    {"convert_datetime_101_mes_invalido", "", "SELECT CONVERT(datetime, '31/12/2026', 101)", "ERROR 241"},
    {"convert_datetime_112_en_otro_orden", "", "SELECT CONVERT(datetime, '04/03/2026', 112)", "ERROR 241"},
    {"convert_datetime_120_en_otro_orden", "", "SELECT CONVERT(datetime, '04/03/2026', 120)", "ERROR 241"},
    // A style the layer does not read is refused at once, by number.
    {"convert_datetime_estilo_desconocido", "", "SELECT CONVERT(datetime, '04/03/2026', 130)", "ERROR 50001"},
    {"convert_datetime_estilo_de_hora", "", "SELECT CONVERT(datetime, '10:30:00', 108)", "ERROR 50001"},
    // A date column stays its date whatever the style.
    {"convert_datetime_de_columna_con_estilo", kComprobantes,
     "SELECT CONVERT(datetime, FECHA, 101) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "#2026-03-15#"},
    {"fecha_contra_texto_con_hora", kComprobantes, "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '15/03/2026 10:30'",
     "1"},
};
// FECHA counts as midnight against a datetime: below 15/03/2026 10:30 lie the 14th and the 15th,
// so the count is 2. The same moment written as a plain text is converted to the column's DATE
// type, loses its time and equals the 15th, so that count is 1. The generator below turns nombre
// into the test's name, so it must be unique within its table and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(FechaContraFechaHora, Fidelidad, ::testing::ValuesIn(kFechas),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- 2. conversions to text -----------------------------------------------------------------------------
const Caso kATexto[] = {
    {"convert_varchar_estilo_103", kComprobantes,
     "SELECT CONVERT(varchar(10), FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "15/03/2026"},
    {"convert_varchar_estilo_112", kComprobantes,
     "SELECT CONVERT(varchar(8), FECHA, 112) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "20260315"},
    {"convert_varchar_estilo_120_es_texto", kComprobantes,
     "SELECT CONVERT(varchar(19), FECHAHORA, 120) AS T FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000002'",
     "2026-03-15 10:30:00"},
    {"convert_varchar_estilo_23_corto", kComprobantes,
     "SELECT CONVERT(varchar(7), FECHA, 23) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "2026-03"},
    {"cast_varchar_mas_texto", kComprobantes,
     "SELECT CAST(NUMERO_ORIGEN AS VARCHAR(5)) + '-' + TC FROM MV_APLICACION WHERE NUMERO_ORIGEN = 4", "4-RC"},
    {"convert_varchar_mas_texto", kComprobantes,
     "SELECT 'Fecha: ' + CONVERT(VARCHAR(10), FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'",
     "Fecha: 16/03/2026"},
    // decimal(19,4) keeps its scale as text; money takes two decimals (style 0).
    {"cast_decimal_a_varchar", kComprobantes,
     "SELECT CAST(IMPORTE AS VARCHAR(20)) + ' pesos' FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'",
     "1005.5000 pesos"},
    {"cast_money_a_varchar", kComprobantes,
     "SELECT CAST(SALDO AS VARCHAR(20)) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'", "50.25"},
};
// The style formats the date first and the declared length then cuts the text: style 23 gives
// 2026-03-15 and varchar(7) leaves 2026-03. The rows that join with + also prove that the result
// is a text, because 4 + '-' + 'RC' has to give 4-RC and not a sum.
INSTANTIATE_TEST_SUITE_P(ConversionATexto, Fidelidad, ::testing::ValuesIn(kATexto),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- 3. errors the server raises ------------------------------------------------------------------------
const Caso kErrores[] = {
    {"cast_texto_a_int", "", "SELECT CAST('abc' AS INT) AS N", "ERROR 245"},
    {"convert_texto_a_int", "", "SELECT CONVERT(int, '12x') AS N", "ERROR 245"},
    {"cast_texto_numerico_a_int", "", "SELECT CAST(' 12' AS INT) + 1 AS N", "13"},
    {"division_por_cero", "", "SELECT 1 / 0 AS N", "ERROR 8134"},
    {"modulo_por_cero", "", "SELECT 7 % 0 AS N", "ERROR 8134"},
    {"division_por_cero_de_columna", kComprobantes,
     "SELECT IMPORTE / (NUMERO_ORIGEN - 1) FROM MV_APLICACION WHERE NUMERO_ORIGEN = 1", "ERROR 8134"},
    {"division_entera", "", "SELECT 7 / 2 AS N, -7 / 2 AS M", "3|-3"},
    {"desborde_entero", "", "SELECT 2147483647 + 1 AS N", "ERROR 8115"},
    {"desborde_bigint", "", "SELECT CAST(9223372036854775807 AS BIGINT) + 1 AS N", "ERROR 8115"},
    {"desborde_producto_entero", "", "SELECT 65536 * 65536 AS N", "ERROR 8115"},
    {"desborde_resta_entera", "", "SELECT -2147483647 - 2 AS N", "ERROR 8115"},
    {"desborde_producto_bigint", "", "SELECT CAST(4611686018427387904 AS BIGINT) * 2 AS N", "ERROR 8115"},
    {"desborde_resta_bigint", "", "SELECT CAST(-9223372036854775807 AS BIGINT) - 2 AS N", "ERROR 8115"},
    {"desborde_producto_de_columna", kComprobantes,
     "SELECT NUMERO_ORIGEN * 2147483647 FROM MV_APLICACION WHERE NUMERO_ORIGEN = 2", "ERROR 8115"},
    {"producto_y_resta_en_rango", "",
     "SELECT 46340 * 46340 AS P, -2147483647 - 1 AS R, CAST(3037000499 AS BIGINT) * 3 AS B",
     "2147395600|-2147483648|9111001497"},
    // The star after a TOP count is the column list, not a product.
    {"top_y_estrella", kComprobantes, "SELECT TOP 2 * FROM MV_APLICACION WHERE NUMERO_ORIGEN * 2 = 8",
     "RC|0001-00000004|FC|0001-00000001|4|30"},
    {"division_entera_en_cadena", "", "SELECT 7 * 3 / 2 - 1 AS N, 2 * (7 / 2) AS M", "9|6"},
};
// SQLite computes integers in 64 bits and gives NULL for a division by zero, so these errors have
// to come from the layer. 65536 * 65536 is 4294967296, which fits 64 bits but not an int: 8115.
// 46340 * 46340 is 2147395600, still below 2147483647, and passes. Division cuts towards zero, so
// -7 / 2 is -3, and it runs from left to right: 7 * 3 / 2 - 1 is 21 / 2 = 10, less 1, which is 9.
INSTANTIATE_TEST_SUITE_P(ErroresDelServidor, Fidelidad, ::testing::ValuesIn(kErrores),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- 4. exact numeric literals -----------------------------------------------------------------------------
const Caso kDecimales[] = {
    {"suma_de_literales_exacta", "", "SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END AS E, 0.1 + 0.2 AS S",
     "1|0.3"},
    {"suma_de_importe_y_literal", kComprobantes,
     "SELECT IMPORTE + 0.1 + 0.2 FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'", "50.55"},
    {"filtro_con_suma_de_literales", kComprobantes, "SELECT COUNT(*) FROM V_MV_CPTE WHERE IMPORTE + 0.05 = 50.3", "1"},
    {"suma_de_muchos_decimales", "", "SELECT 1.0005 + 2.0005 AS S", "3.001"},
    {"resta_de_literales_exacta", "", "SELECT CASE WHEN 0.3 - 0.1 = 0.2 THEN 1 ELSE 0 END AS E, 0.3 - 0.1 AS R",
     "1|0.2"},
    {"producto_de_literales_exacto", "", "SELECT CASE WHEN 1.1 * 1.1 = 1.21 THEN 1 ELSE 0 END AS E, 1.1 * 1.1 AS P",
     "1|1.21"},
    // A quotient keeps 15 decimals (decimal(18,4) over int: scale max(6, 4 + 10 + 1)); the recordset shows
    // 15 digits, so the exact answer is checked by the server's own comparison.
    {"division_de_decimal_por_entero", "",
     "SELECT CASE WHEN CAST(10 AS DECIMAL(18,4)) / 3 = 3.333333333333333 THEN 1 ELSE 0 END AS E, "
     "CAST(10 AS DECIMAL(18,4)) / 4 AS Q",
     "1|2.5"},
    {"resta_de_importe", kComprobantes,
     "SELECT IMPORTE - 0.1 - 0.15 FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'", "50"},
    // Quantity by price, a percentage of an amount, a balance less a payment: as the server computes them.
    {"cantidad_por_precio", "", "SELECT 3 * 19.99 AS T, 0.7 * 3 AS U", "59.97|2.1"},
    {"porcentaje_de_importe", kComprobantes,
     "SELECT IMPORTE * 21 / 100, IMPORTE * 0.21, IMPORTE * 1.1 FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000003'",
     "10.5525|10.5525|55.275"},
    {"filtro_con_producto_y_resta", kComprobantes,
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE IMPORTE * 0.1 = 5.025 AND SALDO - IMPORTE * 0.5 = 25.125", "1"},
    {"precedencia_de_operadores", "", "SELECT 2 + 3 * 4 - 10 / 4 AS N, 1.5 - 0.5 * 3 AS M, -2 * -0.1 AS O", "12|0|0.2"},
};
// In binary floating point 0.1 + 0.2 is not equal to 0.3, so the comparisons inside CASE and WHERE
// fail unless the arithmetic is decimal; looking at the shown value alone could hide the
// difference. Integer operands keep integer division inside a mixed expression: 2 + 3 * 4 - 10 / 4
// is 2 + 12 - 2 = 12. In the filter, 50.25 * 0.1 is 5.025 and 50.25 - 25.125 is 25.125, which
// picks the RC row alone.
INSTANTIATE_TEST_SUITE_P(DecimalesExactos, Fidelidad, ::testing::ValuesIn(kDecimales),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- 5. integer semantics -------------------------------------------------------------------------------
const Caso kEnteros[] = {
    {"avg_de_columna_entera", kComprobantes, "SELECT AVG(NUMERO_ORIGEN) FROM MV_APLICACION", "2"},
    {"avg_de_columna_entera_negativa", kComprobantes, "SELECT AVG(-NUMERO_ORIGEN) FROM MV_APLICACION", "-2"},
    {"avg_de_importe", kComprobantes, "SELECT AVG(IMPORTE) FROM MV_APLICACION", "20"},
    {"sum_de_columna_entera", kComprobantes, "SELECT SUM(NUMERO_ORIGEN) FROM MV_APLICACION", "7"},
    {"division_de_columnas_enteras", kComprobantes, "SELECT SUM(NUMERO_ORIGEN) / COUNT(*) FROM MV_APLICACION", "2"},
};
// NUMERO_ORIGEN holds 1, 2 and 4, which sum to 7. The average of an integer column is an integer
// cut towards zero: 7 / 3 gives 2, and the negated column gives -2 where rounding down would give
// -3. IMPORTE is a decimal, so its average is not cut this way; here it is (10 + 20 + 30) / 3 =
// 20.
INSTANTIATE_TEST_SUITE_P(Enteros, Fidelidad, ::testing::ValuesIn(kEnteros),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- 7. constructs of the statements still to come ------------------------------------------------------
const Caso kConstrucciones[] = {
    {"dateadd_dia", kComprobantes,
     "SELECT DATEADD(day, 1, FECHA), DATEADD(dd, -30, FECHA) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'",
     "#2026-03-16#|#2026-02-13#"},
    {"dateadd_mes_al_fin_de_mes", "",
     "SELECT DATEADD(month, 1, CONVERT(datetime, '31/01/2026', 103)) AS F, DATEADD(yy, 1, CONVERT(datetime, "
     "'29/02/2024', 103)) AS G",
     "#2026-02-28#|#2025-02-28#"},
    {"dateadd_horas", kComprobantes,
     "SELECT DATEADD(hour, 2, FECHAHORA), DATEADD(minute, -31, FECHAHORA) FROM V_MV_CPTE WHERE IDCOMPROBANTE = "
     "'0001-00000002'",
     "#2026-03-15 12:30:00#|#2026-03-15 09:59:00#"},
    {"dateadd_en_un_filtro", kComprobantes,
     "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA >= DATEADD(day, -1, CONVERT(datetime, '15/03/2026 10:00', 103))", "2"},
    {"datediff_cuenta_limites", "",
     "SELECT DATEDIFF(month, CONVERT(datetime, '31/12/2025', 103), CONVERT(datetime, '01/01/2026', 103)), "
     "DATEDIFF(year, CONVERT(datetime, '31/12/2025', 103), CONVERT(datetime, '01/01/2026', 103)), "
     "DATEDIFF(hour, CONVERT(datetime, '15/03/2026 23:59', 103), CONVERT(datetime, '16/03/2026 00:01', 103)), "
     "DATEDIFF(day, CONVERT(datetime, '16/03/2026', 103), CONVERT(datetime, '15/03/2026', 103))",
     "1|1|1|-1"},
    {"datediff_semana_empieza_en_domingo", kComprobantes,
     "SELECT DATEDIFF(week, FECHA, FECHAHORA), DATEDIFF(day, FECHA, FECHAHORA) FROM V_MV_CPTE WHERE IDCOMPROBANTE "
     "= '0001-00000002'",
     "1|1"},
    {"datepart", kComprobantes,
     "SELECT DATEPART(year, FECHAHORA), DATEPART(mm, FECHAHORA), DATEPART(dd, FECHAHORA), DATEPART(hh, FECHAHORA), "
     "DATEPART(mi, FECHAHORA), DATEPART(quarter, FECHAHORA), DATEPART(dayofyear, FECHAHORA) FROM V_MV_CPTE WHERE "
     "IDCOMPROBANTE = '0001-00000002'",
     "2026|3|15|10|30|1|74"},
    // The week day hangs on the server's SET DATEFIRST: refused, not guessed.
    {"datepart_dia_de_semana_rechazado", kComprobantes, "SELECT DATEPART(weekday, FECHA) FROM V_MV_CPTE",
     "ERROR 50001"},
    {"dateadd_parte_desconocida", kComprobantes, "SELECT DATEADD(fortnight, 1, FECHA) FROM V_MV_CPTE", "ERROR 155"},
    {"update_from_join_por_alias",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, IMPORTE) VALUES ('FC', 'A1', '15/03/2026', 100), "
     "('FC', 'A2', '15/03/2026', 200); INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, "
     "NUMERO_ORIGEN, IMPORTE) VALUES ('RC', 'R1', 'FC', 'A1', 1, 0), ('RC', 'R1', 'FC', 'A2', 2, 0); "
     "UPDATE A SET A.IMPORTE = C.IMPORTE FROM MV_APLICACION A INNER JOIN V_MV_CPTE C ON C.TC = A.TC_APLICADO AND "
     "C.IDCOMPROBANTE = A.ID_APLICADO WHERE A.NUMERO_ORIGEN > 1",
     "SELECT NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION ORDER BY NUMERO_ORIGEN", "1|0;2|200"},
    {"update_from_join_por_nombre",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, IMPORTE) VALUES ('FC', 'A1', '15/03/2026', 100); "
     "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE) VALUES "
     "('RC', 'R1', 'FC', 'A1', 1, 0); UPDATE MV_APLICACION SET IMPORTE = V_MV_CPTE.IMPORTE / 2 FROM MV_APLICACION "
     "JOIN V_MV_CPTE ON V_MV_CPTE.TC = MV_APLICACION.TC_APLICADO AND V_MV_CPTE.IDCOMPROBANTE = "
     "MV_APLICACION.ID_APLICADO",
     "SELECT IMPORTE FROM MV_APLICACION", "50"},
    {"update_from_left_join_rechazado", kComprobantes,
     "UPDATE A SET IMPORTE = 1 FROM MV_APLICACION A LEFT JOIN V_MV_CPTE C ON C.TC = A.TC_APLICADO", "ERROR 50001"},
    // Duplicating the rows of one print copy with another type, as the print data does.
    {"insert_select", kComprobantes,
     "SELECT TC, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE TC = 'NC' ORDER BY NUMERO_ORIGEN", "NC|1|10;NC|2|20",
     "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE) SELECT 'NC', "
     "IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE TC = 'RC' AND "
     "NUMERO_ORIGEN < 4"},
    {"top_with_ties_rechazado", kComprobantes, "SELECT TOP 1 WITH TIES TC FROM V_MV_CPTE ORDER BY TC", "ERROR 50001"},
    {"case_simple_y_buscado", kComprobantes,
     "SELECT CASE TC WHEN 'FC' THEN 'Factura' WHEN 'RC' THEN 'Recibo' ELSE '?' END, CASE WHEN IMPORTE > 500 THEN "
     "'alto' WHEN IMPORTE IS NULL THEN 'nada' ELSE 'bajo' END FROM V_MV_CPTE ORDER BY IDCOMPROBANTE",
     "Factura|alto;Factura|bajo;Recibo|bajo"},
    {"exists_y_not_exists", kComprobantes,
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE C WHERE EXISTS (SELECT * FROM MV_APLICACION A WHERE A.TC_APLICADO = C.TC "
     "AND A.ID_APLICADO = C.IDCOMPROBANTE) AND NOT EXISTS (SELECT 1 FROM MV_APLICACION B WHERE B.ID_APLICADO = "
     "C.IDCOMPROBANTE AND B.NUMERO_ORIGEN = 2) ORDER BY 1",
     "0001-00000001"},
    {"not_in_subconsulta", kComprobantes,
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE IDCOMPROBANTE NOT IN (SELECT ID_APLICADO FROM MV_APLICACION) ORDER BY "
     "1",
     "0001-00000003"},
    {"insert_columna_desconocida", "", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, NOEXISTE) VALUES ('FC', 'X', 1)",
     "ERROR 207"},
    {"left_join_noexpand_isnull_cast", kComprobantes,
     "SELECT C.IDCOMPROBANTE, ISNULL(CAST(A.IMPORTE AS decimal(15,2)),0) AS Aplicado FROM V_MV_CPTE C WITH(NOLOCK) "
     " LEFT JOIN MV_APLICACION A WITH(NOEXPAND) ON A.ID_APLICADO = C.IDCOMPROBANTE AND (A.NUMERO_ORIGEN = 2) ORDER BY "
     "C.IDCOMPROBANTE",
     "0001-00000001|0;0001-00000002|20;0001-00000003|0"},
    {"union_tabla_derivada_nullif", kComprobantes,
     "SELECT CODIGO, TELEFONO FROM (SELECT CUENTA AS CODIGO, (TC + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(TELEFONO)), ''), "
     "'')) AS TELEFONO FROM V_MV_CPTE WHERE TC = 'RC' UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, TC AS TELEFONO "
     "FROM V_MV_CPTE WHERE CUENTA = 'C1') T ORDER BY CODIGO",
     "0001-00000001|FC;0001-00000002|FC;C2|RC"},
    {"convert_varchar_sin_largo", kComprobantes,
     "SELECT CONVERT(varchar, FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000002'", "14/03/2026"},
    {"nolock_como_alias", kComprobantes,
     "select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'fc' or tc = 'rc') and NOLOCK.cuenta = 'C1'",
     "#2026-03-15#"},
};
// DATEDIFF counts the boundaries crossed, not the time elapsed: from 23:59 to 00:01 is one hour.
// The 14th of March 2026 is a Saturday and the 15th a Sunday, so one day apart is also one week
// apart. In dateadd_en_un_filtro the limit becomes the 14th at 10:00; the voucher of the 14th
// counts as midnight and falls below it, which leaves 2. In the UPDATE by alias, the filter keeps
// the first row at 0 while the second takes 200 from its voucher.
INSTANTIATE_TEST_SUITE_P(Construcciones, Fidelidad, ::testing::ValuesIn(kConstrucciones),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- limits of the translator and the embedded database's own functions -----------------------------
const Caso kLimites[] = {
    // SUBSTRING past the text's end, with a start at the int64 limit: an empty text.
    {"substring_inicio_enorme", "", "SELECT SUBSTRING('abc', 9223372036854775807, 10) AS S", ""},
    {"substring_inicio_negativo_enorme", "", "SELECT SUBSTRING('abc', -9223372036854775807, 10) AS S", ""},
    {"substring_largo_enorme", "", "SELECT SUBSTRING('abc', 2, 9223372036854775807) AS S", "bc"},
    {"substring_antes_del_comienzo", "", "SELECT SUBSTRING('abcdef', -1, 4) AS S", "ab"},
    {"substring_largo_negativo", "", "SELECT SUBSTRING('abc', 1, -1) AS S", "ERROR 537"},
    {"charindex_desde_enorme", "", "SELECT CHARINDEX('a', 'banana', 9223372036854775807) AS P", "0"},
    {"left_enorme", "", "SELECT LEFT('abc', 9223372036854775807) AS S", "abc"},
    // LIKE: a pattern that plain backtracking takes exponential time over, and the usual forms.
    {"like_muchos_comodines", "",
     "SELECT CASE WHEN 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' LIKE "
     "'%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END AS L",
     "0"},
    {"like_muchos_comodines_que_coincide", "",
     "SELECT CASE WHEN 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END AS L", "1"},
    {"like_formas", "",
     "SELECT CASE WHEN 'Ñandú 12' LIKE 'ñ%[0-9]' THEN 1 ELSE 0 END, CASE WHEN 'abc' LIKE 'a_c' THEN 1 ELSE 0 END, "
     "CASE WHEN 'abc' LIKE '[^a]%' THEN 1 ELSE 0 END, CASE WHEN '50%' LIKE '50!%' ESCAPE '!' THEN 1 ELSE 0 END, "
     "CASE WHEN 'a[b' LIKE 'a[b' THEN 1 ELSE 0 END, CASE WHEN 'FC  ' LIKE 'fc' THEN 1 ELSE 0 END, "
     "CASE WHEN 'abcabd' LIKE '%ab_' THEN 1 ELSE 0 END, CASE WHEN '' LIKE '%' THEN 1 ELSE 0 END",
     "1|1|0|1|1|1|1|1"},
};
// Positions before the text use up length: from -1 with length 4, SUBSTRING covers -1, 0, 1 and 2,
// and only the last two hold letters, so the answer is ab. With a start at the int64 limit, adding
// the length would overflow, so the end cannot be worked out by a plain sum. In LIKE, an unclosed
// bracket stands for itself, trailing blanks of the value do not count, and 'Ñ' matches 'ñ'.
INSTANTIATE_TEST_SUITE_P(Limites, Fidelidad, ::testing::ValuesIn(kLimites),
                         [](const auto& i) { return std::string(i.param.nombre); });

// Parentheses nested beyond the translator's limit: SQL Server's 191, with where it happened.
TEST(Anidamiento, CienMilParentesisDanUnErrorClaro) {
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("anidamiento.db"));
  // 65 is the first depth refused and 100000 is far beyond it. Both must stop at the same
  // parenthesis, which shows that the translator gives up at its limit and does not go down
  // through the whole text.
  for (const int n : {100000, 65}) {
    const QString sql =
        QStringLiteral("SELECT ") + QString(n, u'(') + u'1' + QString(n, u')') + QStringLiteral(" AS X");
    Recordset rs;
    EXPECT_FALSE(rs.Open(sql, cn));
    // ASSERT and not EXPECT, because the next line takes the first entry of Errors() and needs one
    // to be there.
    ASSERT_EQ(cn.PrimerErrorNativo(), 191) << Errores(cn);
    // "SELECT " takes 7 characters, so the 65th opening parenthesis stands at position 7 + 65 =
    // 72, counted from 1. Changing the limit or the text before the parentheses moves this number.
    EXPECT_TRUE(cn.Errors().first().Description.contains(QStringLiteral("posición 72"))) << Errores(cn);
  }
  // Within the limit the statement runs.
  EXPECT_EQ(
      Resultado(cn, QStringLiteral("SELECT ") + QString(40, u'(') + u'7' + QString(40, u')') + QStringLiteral(" AS X")),
      QStringLiteral("7"));
}

}  // namespace

namespace {
// ---- 6. names as written ----------------------------------------------------------------------------------
TEST(NombresComoSeEscriben, ElAliasConservaAcentosYLaBusquedaNo) {
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("nombres.db"));
  ASSERT_TRUE(cn.Execute(QString::fromUtf8(kComprobantes))) << Errores(cn);
  Recordset rs;
  // Covers an accented alias in brackets, one without brackets, one with a blank inside, and a
  // column without an alias, which must keep its own name.
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT TC AS [Código], IDCOMPROBANTE AS Número, CUENTA AS [Razón Social], "
                                     "IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'"),
                      cn))
      << Errores(cn);
  EXPECT_EQ(rs.Fields(0).Name(), QStringLiteral("Código"));
  EXPECT_EQ(rs.Fields(1).Name(), QStringLiteral("Número"));
  EXPECT_EQ(rs.Fields(2).Name(), QStringLiteral("Razón Social"));
  EXPECT_EQ(rs.Fields(3).Name(), QStringLiteral("IMPORTE"));
  // Looked up without regard to accents or case, as before.
  EXPECT_EQ(rs.Fields(QStringLiteral("codigo")).Value().ToString(), QStringLiteral("FC"));
  // The column is called Número: the lookup drops the accent and the case, while Name() above must
  // still give the name as it was written.
  EXPECT_EQ(rs.Fields(QStringLiteral("NUMERO")).Value().ToString(), QStringLiteral("0001-00000001"));
  EXPECT_EQ(rs.Fields(QStringLiteral("Razon social")).Value().ToString(), QStringLiteral("C1"));
}
}  // namespace

namespace {
// ---- 8. a unique key holds one NULL, not two ----------------------------------------------------------------
TEST(UnicoConNulos, ElEsquemaAdmiteUnNuloPorClaveComoElServidor) {
  Conexion cn;
  const QString ruta = CarpetaDePrueba() + QStringLiteral("/unicos.db");
  // The schema is built from nothing below, so a file left by an earlier run would make its CREATE
  // statements or the inserts clash.
  QFile::remove(ruta);
  ASSERT_TRUE(cn.Open(ruta, true)) << Errores(cn);
  // The program's own schema, step by step.
  const QDir carpeta(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
  // Sorting by name runs the numbered steps in order, so a step can rely on the tables of those
  // before it. New files that match 0*.sql are picked up without a change here.
  for (const QString& f : carpeta.entryList({QStringLiteral("0*.sql")}, QDir::Files, QDir::Name)) {
    QFile archivo(carpeta.filePath(f));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << f.toStdString();
    // A failed step ends the test, since the inserts below would then fail for reasons that have
    // nothing to do with unique keys.
    ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromUtf8(archivo.readAll()))) << f.toStdString() << Errores(cn);
  }
  // Three inserts run in this order on one database, and accepted rows stay for the cases that
  // follow. The keys therefore change from case to case: entry 7 and then 8, box '   1' and then '
  // 2'. The last case depends on this: its second insert (NULL, NULL) does not clash with its own
  // first one but with row 6, accepted at the end of the case before.
  struct {
    const char* primera;
    const char* segunda;   // the same key: SQL Server refuses it with 2627
    const char* distinta;  // NULL against a value: accepted
  } casos[] = {
      {"INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO) VALUES ('FC', 'A', NULL)",
       "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO) VALUES ('fc', 'A', NULL)",
       "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO) VALUES ('FC', 'A', 'caja1')"},
      {"INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('1.1', 1, 'RC', '0001', '00000001', 'A', 7, 3, NULL, 'N')",
       "INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('1.2', 1, 'RC', '0001', '00000002', 'A', 7, 3, NULL, 'N')",
       "INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('1.3', 1, 'RC', '0001', '00000003', 'A', 7, 3, 2026, 'N')"},
      {"INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('2.1', 1, 'RC', '0001', '00000011', 'A', 8, 3, NULL, NULL)",
       "INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('2.2', 1, 'RC', '0001', '00000012', 'A', 8, 3, NULL, NULL)",
       "INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, "
       "PERIODO, TIPO_REG) VALUES ('2.3', 1, 'RC', '0001', '00000013', 'A', 8, 3, 2026, NULL)"},
      {"INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (1, '   1', NULL)",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (2, '   1 ', NULL)",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (3, '   1', '05/03/2026')"},
      {"INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (4, NULL, '05/03/2026')",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (5, NULL, '05/03/2026')",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (6, NULL, NULL)"},
      {"INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (7, '   2', NULL)",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (8, NULL, NULL)",
       "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IDCAJA, FECHAOPERATIVA) VALUES (9, '   2', '06/03/2026')"},
  };
  // The refused inserts are written differently from the stored ones to prove how keys compare:
  // 'fc' repeats 'FC', and '   1 ' repeats '   1' because trailing blanks do not count. In
  // MV_ASIENTOS the pairs differ in CUENTA and NUMERO, so the clash has to come from the other
  // columns, the NULL ones among them.
  for (const auto& c : casos) {
    EXPECT_TRUE(cn.Execute(QString::fromUtf8(c.primera))) << c.primera << Errores(cn);
    EXPECT_FALSE(cn.Execute(QString::fromUtf8(c.segunda))) << c.segunda;
    // The number tells a duplicate key from any other reason for a refusal, such as an unknown
    // column, which would also make Execute return false.
    EXPECT_EQ(cn.PrimerErrorNativo(), ErrorNativo::ClaveDuplicada) << c.segunda << Errores(cn);
    EXPECT_TRUE(cn.Execute(QString::fromUtf8(c.distinta))) << c.distinta << Errores(cn);
  }
  // Every unique key of the schema over a column that admits NULL has partial unique indexes of its own for the
  // rows with NULLs (the ones above, and any a later step adds).
  Recordset rs;
  // SQLite stores no SQL text for the indexes it makes by itself for PRIMARY KEY and UNIQUE
  // constraints. Leaving those out keeps the indexes that the schema creates with a statement of
  // its own.
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                                     "NOT NULL"),
                      cn))
      << Errores(cn);
  // Captures the column list of a unique index without a WHERE. The list may not hold parentheses,
  // so an index over an expression does not match and stops the test at the ASSERT below; it is
  // not passed over in silence.
  static const QRegularExpression unico(
      QStringLiteral(R"(^CREATE UNIQUE INDEX (?:IF NOT EXISTS )?\S+ ON \S+\s*\(([^()]*)\)\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList claves, parciales;
  QHash<QString, QStringList> columnas;
  for (; !rs.EOF_(); rs.MoveNext()) {
    // simplified() turns line breaks and runs of blanks into one blank, so the prefix test, the
    // search for " WHERE " and the pattern work however the schema file lays out the statement.
    const QString nombre = rs.Fields(0).Value().ToString(), sql = rs.Fields(2).Value().ToString().simplified();
    if (!sql.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive)) continue;
    // A WHERE marks a partial index. It is noted as a possible companion of a key and is not
    // itself checked for columns that admit NULL.
    if (sql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive)) {
      parciales << nombre;
      continue;
    }
    const auto m = unico.match(sql);
    ASSERT_TRUE(m.hasMatch()) << sql.toStdString();
    // Kept in upper case, as are the names taken from the index text below, because the table and
    // the index may write the same column with different case.
    QStringList admiten;
    for (const ColumnaInfo& c : cn.Columnas(rs.Fields(1).Value().ToString()))
      if (c.AdmiteNulos) admiten << c.Nombre.toUpper();
    for (QString c : m.captured(1).split(u',')) {
      // Column names may stand in double quotes in the index text; they are removed so that the
      // name can be found in admiten.
      c = c.trimmed().remove(u'"').toUpper();
      if (admiten.contains(c)) {
        claves << nombre;
        // One column that admits NULL is enough to require partial indexes, so the key is listed
        // once however many such columns it has.
        break;
      }
    }
  }
  // Guards the loop below: if the query or the pattern stopped finding keys, claves would be empty
  // and the loop would pass without checking anything.
  EXPECT_GE(claves.size(), 4);
  // A key and its partial indexes are tied by name alone: the partial one must begin with the full
  // name of the key's index. A schema step that adds a unique key over a column admitting NULL has
  // to keep to this naming, or it fails here.
  for (const QString& clave : claves)
    EXPECT_TRUE(std::any_of(parciales.begin(), parciales.end(), [&](const QString& p) { return p.startsWith(clave); }))
        << clave.toStdString() << " admite NULL en su clave y no tiene sus índices de NULL";
}
}  // namespace

namespace {
// ---- statements of one shape ------------------------------------------------------------------------------
// The layer keeps the translation of a statement's shape (its text but for its literals) and reuses it for
// the next statement of that shape. These statements differ only in literals that change the translation
// or the answer (a style, TOP n, a sized type, a column position, a date's form, a number's kind or scale, a
// LIKE pattern): each must give its own answer, whichever of its siblings ran before it.
struct DeUnaForma {
  const char* consulta;
  // Written in the same notation as the esperado of Caso, "ERROR n" included.
  const char* esperado;
};
// Neighbours share a shape on purpose, and a new row belongs here with a sibling whose answer
// differs. Added to a date, the literal '2026-03-05' reads as the 3rd of May, so one day more is
// the 4th; '2026-03-15' would need a month 15 and gives 242. Compared with the DATE column,
// '2026-03-14' is read as ISO and finds its row. ROUND(748.58, -1) gives 750, but with -3 the
// result would be 1000, too large for the literal's five digits with two decimals: 8115.
const DeUnaForma kDeUnaForma[] = {
    {"SELECT CONVERT(varchar(10), FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "15/03/2026"},
    {"SELECT CONVERT(varchar(10), FECHA, 112) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "20260315"},
    {"SELECT CONVERT(varchar(10), FECHA, 120) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "2026-03-15"},
    {"SELECT CONVERT(varchar(10), FECHA, 101) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "03/15/2026"},
    {"SELECT CONVERT(varchar(5), FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "15/03"},
    {"SELECT CONVERT(datetime, '03/04/2026', 101)", "#2026-03-04#"},
    {"SELECT CONVERT(datetime, '03/04/2026', 103)", "#2026-04-03#"},
    {"SELECT CONVERT(datetime, '03/04/2026', 130)", "ERROR 50001"},
    {"SELECT CAST(CUENTA AS VARCHAR(1)) + '-' FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "C-"},
    {"SELECT CAST(CUENTA AS VARCHAR(2)) + '-' FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "C1-"},
    {"SELECT TOP 1 IDCOMPROBANTE FROM V_MV_CPTE ORDER BY IDCOMPROBANTE", "0001-00000001"},
    {"SELECT TOP 2 IDCOMPROBANTE FROM V_MV_CPTE ORDER BY IDCOMPROBANTE", "0001-00000001;0001-00000002"},
    {"SELECT IDCOMPROBANTE, IMPORTE FROM V_MV_CPTE ORDER BY 2",
     "0001-00000003|50.25;0001-00000002|200;0001-00000001|1005.5"},
    {"SELECT IDCOMPROBANTE, IMPORTE FROM V_MV_CPTE ORDER BY 1",
     "0001-00000001|1005.5;0001-00000002|200;0001-00000003|50.25"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '15/03/2026'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '2026-03-14'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '20260316'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '15/03/26'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '15/03/2026 10:30'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHA = '31/02/2026'", "ERROR 241"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHAHORA = '15/03/2026 10:30'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHAHORA = '15/03/2026'", "1"},
    {"SELECT 0.1 + 0.2", "0.3"},
    {"SELECT 0.15 + 0.2", "0.35"},
    {"SELECT 1 + 2", "3"},
    {"SELECT 7 / 2", "3"},
    {"SELECT 7.0 / 2", "3.5"},
    {"SELECT 2147483646 + 1", "2147483647"},
    {"SELECT 2147483647 + 1", "ERROR 8115"},
    {"SELECT 1 / 0", "ERROR 8134"},
    {"SELECT 1 / 1", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA LIKE 'C%'", "3"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA LIKE '[A-C]2'", "1"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA LIKE '_1'", "2"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'C1'", "2"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'c1  '", "2"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'O''Brien'", "0"},
    {"SELECT DATEADD(day, 1, FECHA) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "#2026-03-16#"},
    {"SELECT DATEADD(day, 30, FECHA) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "#2026-04-14#"},
    {"SELECT SUBSTRING(CUENTA, 1, 1) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "C"},
    {"SELECT SUBSTRING(CUENTA, 2, 1) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '0001-00000001'", "1"},
    {"SELECT CAST(10 AS MONEY) / 3", "3.3333"},
    {"SELECT CAST(10 AS MONEY) / 4.0", "2.5"},
    {"SELECT CAST(10 AS MONEY) / 8", "1.25"},
    {"SELECT ROUND(748.58, -1)", "750"},
    {"SELECT ROUND(748.58, -3)", "ERROR 8115"},
    {"SELECT ROUND(748.58, 1)", "748.6"},
    {"SELECT ISNULL(CAST(NULL AS VARCHAR(2)), 'abcdef')", "ab"},
    {"SELECT ISNULL(CAST(NULL AS VARCHAR(3)), 'abcdef')", "abc"},
    {"SELECT DATEADD(day, 1, '2026-03-05')", "#2026-05-04#"},
    {"SELECT DATEADD(day, 1, '05/03/2026')", "#2026-03-06#"},
    {"SELECT DATEADD(day, 1, '2026-03-15')", "ERROR 242"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA COLLATE Latin1_General_CI_AI LIKE 'c%'", "3"},
    {"SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA COLLATE Latin1_General_CI_AI LIKE '%2'", "1"},
    {"SELECT 'x' AS 'A', 'y' AS 'B'", "x|y"},
};
// Prints the query as the text of the case.
void PrintTo(const DeUnaForma& c, std::ostream* os) { *os << c.consulta; }

TEST(DeUnaForma, CadaSentenciaDaSuRespuestaTrasLasDeSuForma) {
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("de_una_forma.db"));
  ASSERT_TRUE(cn.Execute(QString::fromUtf8(kComprobantes))) << Errores(cn);
  // Forwards, backwards, then forwards again: every statement runs after each of its siblings and
  // again after itself.
  std::vector<const DeUnaForma*> orden;
  // The pointers go into the constant array, which outlives the test, so the rows are not copied.
  for (const DeUnaForma& c : kDeUnaForma) orden.push_back(&c);
  // The backward pass begins with the row that ended the forward one, so that row runs twice in a
  // row, and so does the first row where the last pass begins. A translation kept from a refused
  // statement must not spoil the next: 1 / 0 gives 8134 and 1 / 1 still gives 1, in both
  // directions.
  for (auto it = std::rbegin(kDeUnaForma); it != std::rend(kDeUnaForma); ++it) orden.push_back(&*it);
  for (const DeUnaForma& c : kDeUnaForma) orden.push_back(&c);
  // EXPECT lets the remaining rows run after a mismatch; the printed query tells which one
  // answered wrongly, though the cause may be a sibling that ran before it.
  for (const DeUnaForma* c : orden)
    EXPECT_EQ(Resultado(cn, QString::fromUtf8(c->consulta)), QString::fromUtf8(c->esperado)) << c->consulta << "\n"
                                                                                             << Errores(cn);
  // The balance upsert of the posting, one shape: each runs its own UPDATE (or INSERT) with its own values.
  const struct {
    const char* cuenta;
    // Kept as text so that the number enters the statement exactly as written: the five amounts
    // differ in sign and in count of decimals, which the translation of one shape must not carry
    // over from one to the next.
    const char* importe;
  } saldos[] = {{"C1", "10.5"}, {"C2", "3"}, {"C1", "0.25"}, {"C3", "1"}, {"C2", "-3"}};
  for (const auto& s : saldos)
    ASSERT_TRUE(cn.Execute(QStringLiteral("IF EXISTS (SELECT * FROM MA_CUENTAS_SALDOS WHERE CUENTA = '%1' AND "
                                          "IDVENDEDOR = '1') UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + %2 WHERE "
                                          "CUENTA = '%1' AND IDVENDEDOR = '1' ELSE INSERT INTO MA_CUENTAS_SALDOS "
                                          "(CUENTA, IDVENDEDOR, SALDO) VALUES ('%1', '1', %2)")
                               .arg(QLatin1StringView(s.cuenta), QLatin1StringView(s.importe))))
        << Errores(cn);
  // C1, C2 and C3 are inserted at their first appearance and updated after that: C1 is 10.5 + 0.25
  // = 10.75, C2 is 3 - 3 = 0 and stays as a row, and C3 is 1. If the wrong branch ran, a row would
  // be repeated or missing, or an amount would be lost.
  EXPECT_EQ(Resultado(cn, QStringLiteral("SELECT CUENTA, SALDO FROM MA_CUENTAS_SALDOS ORDER BY CUENTA")),
            QStringLiteral("C1|10.75;C2|0;C3|1"));
}
}  // namespace
