// Workstations as processes of their own on one company file, each saving a receipt through the collections
// screen: two pay the same invoice in full at once, two apply the same credit note at once, three take the last
// numbers of a numbering book, and one receipt is posted under a decimal-point and a decimal-comma desktop. What
// is stored is what one cashier was shown; the other cashier is told and nothing of that receipt remains.
#include "esquema/esquema.h"

#include "data/db_dll.h"
#include "support/montos_test.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

// Readable failures: a text printed as the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kPuesto = QStringLiteral(PERCIBOS_BINARY_DIR "/tests/collections/posteo/puesto_posteo");

// One workstation saving one receipt of a scenario; its lines on stdout as they come.
class Puesto {
public:
  Puesto(const QString& carpeta, int numero, const QString& escenario, const QString& importe = QString(),
         const QString& locale = QString()) {
    p_.setProcessChannelMode(QProcess::SeparateChannels);
    if (!locale.isEmpty()) {
      QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
      e.insert(QStringLiteral("LANG"), locale);
      e.insert(QStringLiteral("LC_ALL"), locale);
      p_.setProcessEnvironment(e);
    }
    QStringList args{carpeta, QString::number(numero), QStringLiteral("1"), escenario};
    if (!importe.isEmpty()) args << importe;
    p_.start(kPuesto, args);
  }
  // Reads until a line equal to `linea` came or the workstation ended; true when it came.
  bool EsperaLinea(const QString& linea) {
    for (;;) {
      Lee();
      if (lineas_.contains(linea)) return true;
      if (p_.state() == QProcess::NotRunning) return false;
      p_.waitForReadyRead(1000);
    }
  }
  void Sigue() { p_.write("sigue\n"); }
  // Waits for the end; the workstation's lines, and whatever it wrote on stderr.
  QStringList Termina() {
    p_.waitForFinished(-1);
    Lee();
    error_ = QString::fromUtf8(p_.readAllStandardError());
    return lineas_;
  }
  int Codigo() const { return p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1; }
  QString Error() const { return error_; }
  // The lines that start with `prefijo`, without it.
  QStringList Con(const QString& prefijo) const {
    QStringList r;
    for (const QString& l : lineas_)
      if (l.startsWith(prefijo)) r << l.mid(prefijo.size());
    return r;
  }
  bool Grabo() const { return !Con(QStringLiteral("grabado ")).isEmpty(); }

private:
  void Lee() {
    pendiente_ += QString::fromUtf8(p_.readAllStandardOutput());
    int n;
    while ((n = int(pendiente_.indexOf(u'\n'))) >= 0) {
      lineas_ << pendiente_.left(n);
      pendiente_.remove(0, n + 1);
    }
  }
  QProcess p_;
  QString pendiente_, error_;
  QStringList lineas_;
};

class Cajeros : public ::testing::Test {
protected:
  void SetUp() override {
    base = qEnvironmentVariable("PERCIBOS_TEST_WORK");
    if (base.isEmpty()) base = QDir::currentPath();
    carpeta = Empresa(QStringLiteral("empresa"));
  }
  // A fresh demo company in its own folder of the test's scratch folder.
  QString Empresa(const QString& nombre) {
    const QString c = base + QStringLiteral("/") + nombre;
    QDir(c).removeRecursively();
    QDir().mkpath(c);
    QString msg;
    EXPECT_TRUE(CreaBaseEmbebida(c + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
    return c;
  }
  bool Abre(DB_Dll& db, const QString& donde) {
    db.gServidor = QStringLiteral("sqlite:") + donde;
    db.gDBName = QStringLiteral("empresa");
    return db.OpenServerADODB(false, 3, QString(), false, false);
  }
  // Every row of the query, columns joined by "|", rows by ";".
  QString Filas(const QString& sql, const QString& donde = QString()) {
    DB_Dll db;
    if (!Abre(db, donde.isEmpty() ? carpeta : donde)) return QStringLiteral("<sin conexión>");
    Recordset rs;
    QStringList filas;
    if (!db.AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList c;
      for (int i = 0; i < rs.FieldCount(); ++i) c << rs.Fields(i).Value().ToString();
      filas << c.join(u'|');
    }
    db.CierraRecordset(rs);
    db.Cierra();
    return filas.join(u';');
  }
  void Sql(const QString& sql, const QString& donde = QString()) {
    DB_Dll db;
    ASSERT_TRUE(Abre(db, donde.isEmpty() ? carpeta : donde));
    QString t = sql;
    ASSERT_TRUE(db.EjecutaConsultaSQL(t)) << sql.toStdString();
    db.Cierra();
  }
  QString Saldo(const QString& idComprobante, const char* tc) {
    return Filas(QStringLiteral("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA = 'CL0001' AND TC = '%1' "
                                "AND IDCOMPROBANTE = '%2'")
                     .arg(QLatin1String(tc), idComprobante));
  }
  // The receipts the workstations saved, and every row that names a receipt number none of them kept.
  QString Recibos() {
    return Filas(
        QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CB' AND COMENTARIOS LIKE 'Puesto%' "
                       "ORDER BY IDCOMPROBANTE"));
  }
  QString Huerfanos() {
    return Filas(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = 'CB' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE "
        "c.TC = 'CB' AND c.SUCURSAL = a.SUCURSAL AND c.NUMERO = a.NUMERO AND c.LETRA = a.LETRA)) || '/' || (SELECT "
        "COUNT(*) FROM MV_APLICACION p WHERE p.TC_PRINT = 'CB' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE c.TC = "
        "'CB' AND c.IDCOMPROBANTE = p.IDCOMPROBANTE_PRINT)) || '/' || (SELECT COUNT(*) FROM V_MV_CPTEACCIONES x "
        "WHERE x.TC = 'CB' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE c.TC = 'CB' AND c.IDCOMPROBANTE = "
        "x.IDCOMPROBANTE))"));
  }
  // Two workstations of a scenario held at their question on the totals, then let go together.
  std::pair<std::unique_ptr<Puesto>, std::unique_ptr<Puesto>> DosALaVez(const QString& escenario) {
    auto a = std::make_unique<Puesto>(carpeta, 1, escenario);
    auto b = std::make_unique<Puesto>(carpeta, 2, escenario);
    EXPECT_TRUE(a->EsperaLinea(QStringLiteral("listo"))) << a->Termina().join(u'\n').toStdString();
    EXPECT_TRUE(b->EsperaLinea(QStringLiteral("listo"))) << b->Termina().join(u'\n').toStdString();
    a->Sigue();
    b->Sigue();
    for (Puesto* p : {a.get(), b.get()}) {
      p->Termina();
      EXPECT_EQ(p->Codigo(), 0) << p->Error().toStdString();
    }
    return {std::move(a), std::move(b)};
  }
  QString base, carpeta;
};

TEST_F(Cajeros, DosPuestosPaganLaMismaFacturaEnteraALaVez) {
  auto [a, b] = DosALaVez(QStringLiteral("factura"));
  ASSERT_NE(a->Grabo(), b->Grabo()) << a->Termina().join(u'\n').toStdString() << "\n--\n"
                                    << b->Termina().join(u'\n').toStdString();
  Puesto& gana = a->Grabo() ? *a : *b;
  Puesto& pierde = a->Grabo() ? *b : *a;
  EXPECT_EQ(gana.Con(QStringLiteral("grabado ")), QStringList{QStringLiteral("CB 0001-00000053X")});
  // The other cashier is told which invoice, what the screen showed and what is pending now.
  const QStringList cajas = pierde.Con(QStringLiteral("caja: "));
  ASSERT_EQ(cajas.size(), 2) << cajas.join(u'\n').toStdString();
  EXPECT_TRUE(cajas[0].startsWith(QStringLiteral("Atención: Se genera un anticipo por: ") + Prueba::Mostrado("100.00")))
      << cajas[0].toStdString();
  EXPECT_TRUE(cajas[1].startsWith(
      QStringLiteral("Atención!!!: No se grabó el recibo: el comprobante FC 0001-00000105A ya no tiene pendiente")))
      << cajas[1].toStdString();
  EXPECT_TRUE(cajas[1].contains(QStringLiteral("La pantalla mostraba ") + Prueba::Mostrado("181,500.00") +
                                QStringLiteral(" a cobrar; pendiente ahora: ") + Prueba::Mostrado("0.00") +
                                QStringLiteral(".")))
      << cajas[1].toStdString();
  // Its lists read again: the invoice is paid, gone from the list and the grid; its cash stays.
  EXPECT_EQ(pierde.Con(QStringLiteral("pendiente FC 00000105 ")), QStringList{QStringLiteral("-")});
  EXPECT_TRUE(pierde.Con(QStringLiteral("documento ")).isEmpty());
  EXPECT_EQ(pierde.Con(QStringLiteral("medio ")), QStringList{QStringLiteral("EF  ") + Prueba::Mostrado("181,600.00")});
  // One receipt stored, applying the invoice once, with its advance of 100; the invoice paid, never below zero.
  EXPECT_EQ(Recibos(), QStringLiteral("000100000053X"));
  EXPECT_EQ(Filas(QStringLiteral("SELECT TC, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = "
                                 "'000100000053X'")),
            QStringLiteral("CB|00000105|181500"));
  EXPECT_EQ(Saldo(QStringLiteral("000100000105A"), "FC"), QStringLiteral("0"));
  EXPECT_EQ(Saldo(QStringLiteral("000100000053X"), "CB"), QStringLiteral("100"));
  EXPECT_EQ(Huerfanos(), QStringLiteral("0/0/0"));
}

TEST_F(Cajeros, DosPuestosAplicanElMismoCreditoALaVez) {
  auto [a, b] = DosALaVez(QStringLiteral("credito"));
  ASSERT_NE(a->Grabo(), b->Grabo()) << a->Termina().join(u'\n').toStdString() << "\n--\n"
                                    << b->Termina().join(u'\n').toStdString();
  Puesto& pierde = a->Grabo() ? *b : *a;
  const QStringList cajas = pierde.Con(QStringLiteral("caja: "));
  ASSERT_EQ(cajas.size(), 2) << cajas.join(u'\n').toStdString();
  EXPECT_TRUE(cajas[0].startsWith(QStringLiteral("Atención!: La suma de Débitos Supera el Total Cobrado")))
      << cajas[0].toStdString();
  EXPECT_TRUE(cajas[1].startsWith(
      QStringLiteral("Atención!!!: No se grabó el recibo: el crédito NC 0001-00000012A ya no tiene pendiente")))
      << cajas[1].toStdString();
  EXPECT_TRUE(cajas[1].contains(QStringLiteral("La pantalla aplicaba ") + Prueba::Mostrado("30,250.00") +
                                QStringLiteral(" del crédito; pendiente ahora: ") + Prueba::Mostrado("0.00") +
                                QStringLiteral(".")))
      << cajas[1].toStdString();
  // Read again: the credit note is used up (out of the list and the grid), the invoice shows what it owes now.
  EXPECT_EQ(pierde.Con(QStringLiteral("credito NC 00000012 ")), QStringList{QStringLiteral("-")});
  EXPECT_EQ(pierde.Con(QStringLiteral("medio ")), QStringList{QStringLiteral("EF  ") + Prueba::Mostrado("10,000.00")});
  EXPECT_EQ(pierde.Con(QStringLiteral("documento ")),
            QStringList{QStringLiteral("FC 00000105 ") + Prueba::Mostrado("141250.00") + QStringLiteral(" ") +
                        Prueba::Mostrado("141250.00")});
  // One receipt: the whole credit note and its cash on the invoice, nothing else.
  EXPECT_EQ(Recibos(), QStringLiteral("000100000053X"));
  EXPECT_EQ(Filas(QStringLiteral("SELECT TC, NUMERO, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE "
                                 "IDCOMPROBANTE_PRINT = '000100000053X' ORDER BY TC DESC")),
            QStringLiteral("NC|00000012|00000105|30250;CB|00000053|00000105|10000"));
  EXPECT_EQ(Saldo(QStringLiteral("000100000105A"), "FC"), QStringLiteral("141250"));
  EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = 'NC' AND NUMERO = "
                                 "'00000012'")),
            QStringLiteral("0"));
  EXPECT_EQ(Huerfanos(), QStringLiteral("0/0/0"));
}

TEST_F(Cajeros, ElTalonarioSeAcabaMientrasSeConfirma) {
  // The book ends at 54 and gives 53. Three cashiers load a receipt with 53 and wait at their question; the first
  // saves 53, the second is given 54 (the book's last number), the third finds the book used up.
  Sql(QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_HASTA = 54 WHERE CODIGO = 'CB' AND TALONARIO = 1"));
  std::vector<std::unique_ptr<Puesto>> ps;
  for (int i = 1; i <= 3; ++i) {
    ps.push_back(std::make_unique<Puesto>(carpeta, i, QStringLiteral("talonario")));
    ASSERT_TRUE(ps.back()->EsperaLinea(QStringLiteral("listo"))) << ps.back()->Termina().join(u'\n').toStdString();
  }
  for (auto& p : ps) {
    p->Sigue();
    p->Termina();
    EXPECT_EQ(p->Codigo(), 0) << p->Error().toStdString();
  }
  const QString todos = QStringLiteral(
      "Todos los talonarios del comprobante CB se encuentran utilizados, debe dar de alta un nuevo talonario para el "
      "comprobante CB");
  EXPECT_EQ(ps[0]->Con(QStringLiteral("grabado ")), QStringList{QStringLiteral("CB 0001-00000053X")});
  EXPECT_EQ(ps[1]->Con(QStringLiteral("grabado ")), QStringList{QStringLiteral("CB 0001-00000054X")});
  EXPECT_TRUE(ps[1]
                  ->Con(QStringLiteral("caja: "))
                  .contains(QStringLiteral("Aviso al Operador: El número asignado es:CB 0001 00000054X")));
  // The third cashier gets the books' message and nothing is saved: never a 55 outside the book.
  EXPECT_FALSE(ps[2]->Grabo());
  const QStringList cajas = ps[2]->Con(QStringLiteral("caja: "));
  ASSERT_EQ(cajas.size(), 2) << cajas.join(u'\n').toStdString();
  EXPECT_TRUE(cajas[0].startsWith(QStringLiteral("Atención: Se genera un anticipo"))) << cajas[0].toStdString();
  EXPECT_TRUE(cajas[1].endsWith(QStringLiteral(": ") + todos)) << cajas[1].toStdString();
  EXPECT_EQ(Recibos(), QStringLiteral("000100000053X;000100000054X"));
  EXPECT_EQ(Filas(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO > '00000054') + "
                "(SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT LIKE '0001%' AND IDCOMPROBANTE_PRINT > "
                "'000100000054X') + "
                "(SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND NUMERO > '00000054')")),
            QStringLiteral("0"));
  EXPECT_EQ(Huerfanos(), QStringLiteral("0/0/0"));
  EXPECT_EQ(Filas(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1")),
            QStringLiteral("55"));
}

// Every row of every table of a company, by table, columns that hold the moment of writing left out.
std::map<QString, QStringList> Volcado(DB_Dll& db) {
  std::map<QString, QStringList> r;
  Recordset t;
  db.AbrirRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), t);
  QStringList tablas;
  for (; !t.EOF_(); t.MoveNext()) tablas << t.Fields(0).Value().ToString();
  db.CierraRecordset(t);
  for (const QString& tabla : tablas) {
    Recordset rs;
    if (!db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + tabla, rs)) {
      r[tabla] << QStringLiteral("<error>");
      continue;
    }
    QStringList filas;
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList c;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString nombre = rs.Fields(i).Name().toUpper();
        if (nombre.contains(QLatin1String("FECHAHORA")) || nombre == QLatin1String("FECHA_HORA")) continue;
        c << nombre + u'=' + rs.Fields(i).Value().ToString();
      }
      filas << c.join(u'|');
    }
    db.CierraRecordset(rs);
    filas.sort();
    r[tabla] = filas;
  }
  return r;
}

TEST_F(Cajeros, ElMismoReciboBajoPuntoYComaDecimalGuardaLasMismasFilas) {
  // The cash account is split between two branches (60 % / 40 %) without asking; the receipt pays that amount of
  // an invoice in cash, at two and at three decimals.
  struct Caso {
    const char* decimales;
    const char* importe;
  } casos[] = {{"2", "1234.56"}, {"3", "12.125"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.decimales);
    std::map<QString, std::map<QString, QStringList>> porLocale;
    for (const char* locale : {"C.UTF-8", "es_AR.UTF-8"}) {
      const QString c = Empresa(QStringLiteral("d%1_%2").arg(QLatin1String(k.decimales), QLatin1String(locale)));
      Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CantidadDecimales'")
              .arg(QLatin1String(k.decimales)),
          c);
      Sql(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, PIDECONFIRMACION) "
                         "VALUES ('1.1.01.001', 'SUC1', 60, 0, 1), ('1.1.01.001', 'SUC2', 40, 0, 1)"),
          c);
      Puesto p(c, 1, QStringLiteral("centros"), QLatin1String(k.importe), QLatin1String(locale));
      const QStringList lineas = p.Termina();
      ASSERT_EQ(p.Codigo(), 0) << p.Error().toStdString();
      ASSERT_EQ(p.Con(QStringLiteral("grabado ")), QStringList{QStringLiteral("CB 0001-00000053X")})
          << locale << "\n"
          << lineas.join(u'\n').toStdString();
      EXPECT_TRUE(p.Con(QStringLiteral("caja: ")).isEmpty()) << lineas.join(u'\n').toStdString();
      DB_Dll db;
      ASSERT_TRUE(Abre(db, c));
      porLocale[QLatin1String(locale)] = Volcado(db);
      db.Cierra();
      // The split is of the line's amount, at the configured decimals, adding up to it.
      const QString cuenta = Filas(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO"), c);
      EXPECT_EQ(cuenta, QLatin1String(k.importe)) << locale;
    }
    const auto& a = porLocale[QStringLiteral("C.UTF-8")];
    const auto& b = porLocale[QStringLiteral("es_AR.UTF-8")];
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [tabla, filas] : a) {
      const auto otra = b.find(tabla);
      ASSERT_NE(otra, b.end()) << tabla.toStdString();
      EXPECT_EQ(filas, otra->second) << tabla.toStdString();
    }
    EXPECT_EQ(a.at(QStringLiteral("MV_ASIENTOSCCOSTO")).size(), 2);
  }
}

}  // namespace
