/*
 * Gives each test a database file of its own and points the module's hooks at the fixture while
 * the test runs. SetUp copies the schema template, opens it on cn, saves the current hooks and
 * installs lambdas that read the fixture's members when called, so a test may change usuario, hoy
 * or central halfway and the module sees it. The helpers write settings, books and journal lines
 * through Sql on that same connection. TearDown restores the saved hooks before closing the
 * connections they reach.
 */
#include "baseprueba.h"

#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

void BaseAst::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString nombre =
      QStringLiteral("%1_%2.db").arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
  // Parameterised tests have slashes in their names, which a path would take for folders: suite
  // Casos/Numera, test Toma/0 gives Casos_Numera_Toma_0.db.
  nombre.replace(QLatin1Char('/'), QLatin1Char('_'));
  ruta = CreaBasePrueba(nombre);
  cn = std::make_unique<Conexion>();
  ASSERT_TRUE(cn->Open(ruta)) << ruta.toStdString();

  previo_ = ast::entorno();
  ast::Entorno& e = ast::entorno();
  e.Principal = [this] { return cn.get(); };
  e.Central = [this] { return (central && central->IsOpen()) ? central.get() : nullptr; };
  e.Cfg = [this](const QString& clave) {
    Recordset rs;
    cn->EjecutaConParametros(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?"), {Variant(clave)},
                             nullptr, &rs);
    // A missing key reads as one space, a row whose VALOR is Null as an empty text; keep the two
    // apart.
    if (!rs.IsOpen() || rs.EOF_()) return QStringLiteral(" ");
    const Variant v = rs.Fields(0).Value();
    return v.IsNull() ? QString() : v.ToString();
  };
  e.TratamientoErrores = [this](const Err& err, const QString& rutina) {
    errores.emplace_back(rutina, err);
    // With no answer queued the test is marked as failed, but the calling routine still needs a
    // reply, so it gets 3.
    if (respuestas_.empty()) {
      ADD_FAILURE() << "error inesperado en " << rutina.toStdString() << ": " << err.Description.toStdString();
      return 3;
    }
    const int r = respuestas_.front();
    respuestas_.pop_front();
    return r;
  };
  e.UsuarioSesion = [this] { return usuario; };
  e.ConexionDSN = [] { return QStringLiteral("DSN=EMPRESA;UID=ana"); };
  e.Reporte = [this] { return static_cast<ast::ReporteAsiento*>(&reporte); };
  e.Hoy = [this] { return hoy; };
  TalonarioActual() = 0;
  op->AceptaAvisos(false);
}

void BaseAst::TearDown() {
  ast::entorno() = previo_;
  // A leftover answer means that an error the test counted on was never reported.
  EXPECT_TRUE(respuestas_.empty()) << "quedaron respuestas sin usar para el manejador de errores";
  cn.reset();
  central.reset();
}

void BaseAst::Sql(const QString& sql, const QList<Variant>& parametros) {
  // A fatal assertion leaves only this function: the caller goes on to its next statement with the
  // test already failed.
  ASSERT_TRUE(cn->EjecutaConParametros(sql, parametros))
      << sql.toStdString() << ": " << (cn->Errors().isEmpty() ? "" : cn->Errors().first().Description.toStdString());
}

Variant BaseAst::Valor(const QString& sql, const QList<Variant>& parametros) {
  Recordset rs;
  // A failed query, an empty result and a stored Null all come back as Null, without failing the
  // test.
  if (!cn->EjecutaConParametros(sql, parametros, nullptr, &rs) || !rs.IsOpen() || rs.EOF_()) return Variant::Null();
  return rs.Fields(0).Value();
}

void BaseAst::Cfg(const QString& clave, const QString& valor) {
  // Deleting first lets a second call for the same key replace the value.
  Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), {Variant(clave)});
  Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)"),
      {Variant(clave), Variant(valor)});
}

void BaseAst::Libro(const QString& codigo, int talonario, const std::map<QString, Variant>& columnas) {
  QStringList nombres{QStringLiteral("CODIGO"), QStringLiteral("TALONARIO")};
  QList<Variant> valores{Variant(codigo), Variant(qint32(talonario))};
  // Names go into the SQL text and values are bound, both in the same order: one extra column
  // LETRAS gives (CODIGO,TALONARIO,LETRAS) VALUES (?,?,?).
  for (const auto& [n, v] : columnas) {
    nombres << n;
    valores << v;
  }
  QStringList marcas;
  for (int i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
  Sql(QStringLiteral("INSERT INTO V_TA_CPTE (") + nombres.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
          marcas.join(QLatin1Char(',')) + QStringLiteral(")"),
      valores);
}

void BaseAst::LineaDiario(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                          int asiento, int mes, int periodo, const QString& tipoReg, int secuencia) {
  // The values are bound in the order of the markers, month before entry number, not in that of
  // the parameters.
  Sql(QStringLiteral("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, PERIODO, TC, "
                     "SUCURSAL, NUMERO, LETRA, TIPO_REG, IMPORTE, [DEBE-HABER]) VALUES (?, ?, '1101', ?, ?, ?, ?, ?, "
                     "?, ?, 1, 'D')"),
      {Variant(qint32(mes)), Variant(qint32(asiento)), Variant(qint32(secuencia)), Variant(qint32(periodo)),
       Variant(tc), Variant(sucursal), Variant(numero), Variant(letra), Variant(tipoReg)});
}

void BaseAst::LibroLetra(const QString& codigo, int talonario, const QString& letra, int sucursal, qint64 desde,
                         qint64 hasta, qint64 ultimo, std::map<QString, Variant> otras) {
  // emplace keeps a LETRAS or SISTEMA the caller passed, while the assignments below overwrite the
  // letter's own columns.
  otras.emplace(QStringLiteral("LETRAS"), Variant(letra));
  otras.emplace(QStringLiteral("SISTEMA"), Variant(QStringLiteral("VENTAS")));
  otras[letra + QStringLiteral("_SUC_DEFAULT")] = Variant(qint32(sucursal));
  otras[letra + QStringLiteral("_NRO_DESDE")] = Variant(desde);
  otras[letra + QStringLiteral("_NRO_HASTA")] = Variant(hasta);
  otras[letra + QStringLiteral("_ULTIMO_NRO")] = ultimo < 0 ? Variant::Null() : Variant(ultimo);
  // Another letter's book also fills A's point of sale unless given: letter B with sucursal 2
  // stores 2 in both B_SUC_DEFAULT and A_SUC_DEFAULT.
  if (letra != QLatin1String("A") && !otras.count(QStringLiteral("A_SUC_DEFAULT")))
    otras[QStringLiteral("A_SUC_DEFAULT")] = Variant(qint32(sucursal));
  Libro(codigo, talonario, otras);
}

// The tests set every hook themselves.
void ast::ConectaEntornoPrograma(ast::Entorno&) {}
