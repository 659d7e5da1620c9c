// A company database with demo vouchers of several types for the voucher print data tests: an authorised
// invoice A with items, batches and observations, an invoice B in dollars, a credit note, a work order with tasks
// and a remittance of an order note. The session's main connection is open on it.
#pragma once

#include "basedatos_prueba.h"

#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/sesion.h"
#include "printing/generaauxiliarcomprobantes.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// googletest finds this printer through the argument's namespace, so it must stay in the global
// one, where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

// One print row as the tests read it back.
struct FilaAux {
  // Filas stores "<NULL>" in these texts for a null column, so a null can be told from an empty
  // text.
  QString Tipo, Seccion, Encabezado, Pie, Letras, Forma;
  QStringList Col;  // COLUMNA1 .. COLUMNA17 (index 0 = COLUMNA1)
  QString CantidadOrigen;
  // Takes the column number as the table counts it: C(1) is Col[0] and C(17) is Col[16]. A number
  // outside 1 to 17 gives an empty string instead of failing.
  QString C(int n) const { return Col.value(n - 1); }
};

// Each test gets its own filled database. A test calls Genera to build the print rows, then reads
// them back with Filas or Imagenes, which look in the auxiliary tables and not in the vouchers
// themselves.
class ComprobantesPrueba : public ::testing::Test {
protected:
  static inline const QString FacturaA = QStringLiteral("000100000123A");
  static inline const QString FacturaB = QStringLiteral("000100000124B");
  static inline const QString NotaCredito = QStringLiteral("000100000050A");
  static inline const QString OrdenTrabajo = QStringLiteral("000100000007X");
  static inline const QString Remito = QStringLiteral("000100000031R");
  // The same digits are written out in the electronic voucher row of invoice A in
  // CreaComprobantes; the two must stay equal.
  static inline const QString CAE = QStringLiteral("75012345678901");

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    archivoBase_ = CreaBasePrueba(QString::fromLatin1(info->name()) + ".db");
    ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, archivoBase_));
    RefrescaCfg();
    FijaSeparadorDecimal(QStringLiteral(","));
    Sesion().CantidadDecimalesSesion = 2;
    // Process-wide setting, fixed here so that a value left by an earlier test does not reach this
    // one.
    MadereraSesion() = false;
    KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PUESTO1"), QStringLiteral("ana"));
    // The user is lower case in the identities above and upper case here; Filas searches under
    // PUESTO1|ANA unless told otherwise.
    ClaveEstacion() = ArmaClaveEstacion(QStringLiteral("PUESTO1"), QStringLiteral("ANA"));
    work_ = QDir::currentPath();
    qputenv("TEMP", work_.toLocal8Bit());
    // The agency's logos of the installation: two small pictures told apart by colour.
    QImage afip(40, 20, QImage::Format_RGB32), arca(40, 20, QImage::Format_RGB32);
    afip.fill(Qt::blue);
    arca.fill(Qt::darkGreen);
    ASSERT_TRUE(afip.save(QDir(work_).filePath("AFIP.PNG")));
    ASSERT_TRUE(arca.save(QDir(work_).filePath("arca.png")));  // found whatever its letter case
    CarpetaLogosAgencia() = work_;
    // Comes after the database is opened, since every insert goes through the main connection.
    CreaComprobantes();
  }
  void TearDown() override {
    DBPrincipal().Cierra();
    RefrescaCfg();
    // The logo folder and the identities outlive the fixture, so they are emptied for whatever
    // test runs next in the process.
    CarpetaLogosAgencia().clear();
    KolmVek2::Sesion::Instancia().FijaIdentidades(QString(), QString());
  }

  // A failed statement ends only this method, so the caller goes on to its next one and each
  // failure is reported. During SetUp the fatal failure still keeps the test body from running.
  void Sql(const QString& sql) {
    ASSERT_TRUE(DBPrincipal().gCnn.Execute(sql))
        << sql.toStdString() << "\n"
        << (DBPrincipal().gCnn.Errors().isEmpty() ? std::string()
                                                  : DBPrincipal().gCnn.Errors().first().Description.toStdString());
  }
  // The values are pasted into the SQL text, so an apostrophe in them must come already doubled.
  // Leaving out aux stores an empty string in VALORAUX, not a null.
  void Ajuste(const QString& clave, const QString& valor, const QString& aux = QString()) {
    Sql(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('%1', 'DATOS', '%2', '%3')")
            .arg(clave, valor, aux));
    RefrescaCfg();
  }

  // Texts here pass through two layers of escaping. In the first task, the C++ literal \\''f3
  // becomes \''f3 in the SQL and is stored as \'f3, the RTF code for ó; a doubled apostrophe
  // likewise ends up as one in the table.
  void CreaComprobantes() {
    Ajuste("CUIT", "30-71234567-1");
    // The text goes into VALORAUX and VALOR stays empty. Invoice A is the one voucher below with
    // UNEGOCIO '1', the number this key ends in.
    Ajuste("FormaDePago_UN_1", "", "Contado contra entrega");
    // Currency 2 may already be in the new database: this renames it if so, and the inserts below
    // add a currency only where it is absent. Codes can carry a leading blank, as ' 2' does, hence
    // TRIM in each comparison.
    Sql("UPDATE TA_MONEDAS SET DESCRIPCION = 'Dolares' WHERE TRIM(CODIGO) = '2'");
    Sql("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, CODIGOAFIP) SELECT ' 1', 'Pesos', 'PES' WHERE NOT EXISTS "
        "(SELECT 1 FROM TA_MONEDAS WHERE TRIM(CODIGO) = '1')");
    Sql("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, CODIGOAFIP) SELECT ' 2', 'Dolares', 'DOL' WHERE NOT EXISTS "
        "(SELECT 1 FROM TA_MONEDAS WHERE TRIM(CODIGO) = '2')");
    // Must follow the inserts, so that the symbol is set whether the row was there before or has
    // just been added.
    Sql("UPDATE TA_MONEDAS SET SIMBOLO = 'US$' WHERE TRIM(CODIGO) = '2'");
    const char* cab =
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, "
        "DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IMPORTE, SUCURSAL, NUMERO, LETRA, UNEGOCIO, MONEDA, "
        "CODCPTEAFIP, "
        "COMPROBANTEORIGEN, TCORIGEN) VALUES ";
    // The remittance gets no lines of its own: it points to order note NP 000100000009X, which has
    // lines but no header here. Taking ENTREGADOMOSTRADOR from CANTIDAD, that order still has 2 of
    // M2 (3 less 1) and 4 of M5 (4 less 0) pending.
    Sql(QString::fromLatin1(cab) +
        "('FC', '000100000123A', 0, '2025-01-15', '1.1.3.001', 'Ferretería El Tornillo S.A.', 'Av. San Martín 55', "
        "'Rosario', '  80', '30-70000000-7', '1', 1210.5, '0001', '00000123', 'A', '1', '1', 1, NULL, NULL),"
        "('FC', '000100000124B', 0, '2024-11-30', '1.1.3.002', 'Juan Pérez', NULL, NULL, '  96', '20.123.456', '5', "
        "242, '0001', '00000124', 'B', NULL, '2', 6, NULL, NULL),"
        "('NC', '000100000050A', 0, '2025-02-01', '1.1.3.001', 'Ferretería El Tornillo S.A.', NULL, NULL, '  80', "
        "'30-70000000-7', '1', 121, '0001', '00000050', 'A', NULL, '1', NULL, NULL, NULL),"
        "('OT', '000100000007X', 0, '2025-03-10', '1.1.3.001', 'Ferretería El Tornillo S.A.', NULL, NULL, '  80', "
        "'30-70000000-7', '1', 5000, '0001', '00000007', 'X', NULL, '1', NULL, NULL, NULL),"
        "('RM', '000100000031R', 0, '2025-03-11', '1.1.3.001', 'Ferretería El Tornillo S.A.', NULL, NULL, '  80', "
        "'30-70000000-7', '1', 0, '0001', '00000031', 'R', NULL, '1', NULL, '000100000009X', 'NP')");
    // Only the two invoices get a CAE; the credit note, work order and remittance have no row
    // here.
    Sql("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', '000100000123A', '75012345678901'),"
        " ('FC', '000100000124B', '75012345678902')");
    // Invoice B is in currency 2 and dated 2024-11-30. That day has two rates, 990 and later
    // 1015.25, and the day before has 980, so the three values tell which row was used.
    Sql("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2024-11-30T09:00:00', 990), "
        "('2024-11-30T15:30:00', 1015.25), ('2024-11-29T15:30:00', 980)");
    // Invoice A: two items with batches, observations of every kind.
    const char* lin =
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
        "IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA, NRO_LOTE, NRO_SERIE, PORCDTO, CONTROLADOPOR, CANTIDAD_ORIGEN, "
        "ENTREGADOMOSTRADOR) VALUES ";
    // The batch columns vary on purpose of coverage: one value (L1 with 2), parallel lists split
    // by a bar (A|B|C with 2|0|1, so B pairs with 0), a batch with an empty series, nulls, and in
    // the credit note a list joined by char(255) instead of the bar.
    Sql(QString::fromLatin1(lin) +
        "('FC', '000100000123A', 0, 'TOR-001', 'Tornillo D''Alembert 8mm', 'UN', 10, 50, 50, 500, 21, 'L1', '2', 0, "
        "NULL, 10, NULL),"
        "('FC', '000100000123A', 0, 'TUE-002', 'Tuerca 8mm', 'UN', 4, 100, 100, 400, 21, 'A|B|C', '2|0|1', 5, '1,5', "
        "NULL, 3),"
        "('FC', '000100000123A', 0, 'ARA-003', 'Arandela', 'UN', 1, 10, 10, 10, 21, 'L7', '', 0, NULL, NULL, NULL),"
        "('FC', '000100000124B', 0, 'TOR-001', 'Tornillo', 'UN', 2, 100, 100, 200, 21, NULL, NULL, 0, NULL, NULL, "
        "NULL),"
        "('NC', '000100000050A', 0, 'TOR-001', 'Tornillo', 'UN', 1, 100, 100, 100, 21, 'N1' || char(255) || 'N2', "
        "'1', 0, NULL, NULL, NULL)");
    Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOARTPROVEEDOR) VALUES ('TOR-001', 'Tornillo', "
        "'PRV-77')");
    // L1 has both texts filled and L7 has an empty one and a null; the other batches have no row
    // at all.
    Sql("INSERT INTO STK_DESPACHOS (NROLOTE, CONTROLADOPOR, DESCRIPCION) VALUES ('L1', 'C1', 'D1'), ('L7', '', NULL)");
    // The two OC rows differ in their amounts: the first has 121 and 100 with a date and a trip,
    // the second zeros and nulls.
    Sql("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, "
        "IMPORTE_S_IVA, FECHAVJ, NROVIAJE) VALUES "
        "('FC', '000100000123A', 0, 'EN', 'Entregar en el depósito de D''Angelo', NULL, NULL, NULL, NULL),"
        "('FC', '000100000123A', 0, 'OC', 'Flete a cargo del cliente', 121, 100, '2025-01-16', '77'),"
        "('FC', '000100000123A', 0, 'OC', 'Embalaje O''Higgins', 0, 0, NULL, NULL),"
        "('FC', '000100000123A', 0, 'PP', 'Gracias por su compra. Cuenta de D''Angelo', NULL, NULL, NULL, NULL)");
    // Work order: a task with a rich-text description, a plain one, and diary entries of a third task.
    Sql("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, "
        "TOTAL, VALORHORA_S_IVA, DESCRIPCIONADICIONAL) VALUES "
        "('OT', '000100000007X', 0, 'T1', 'Revisión de tablero', 90, 1000, 1500, 826.45, "
        "'{\\RTF1\\ansi{\\fonttbl{\\f3 Arial;}}\\f3 Cambi\\''f3 el t\\''e9rmico y el fusible}'),"
        "('OT', '000100000007X', 0, 'T2', 'Limpieza del taller de O''Brien', 30, 1000, 500, 413.22, 'sin formato')");
    // T9 has no row among the tasks, only these entries. The second note holds braces and a
    // backslash, which mean something in RTF, though the note itself is plain text.
    Sql("INSERT INTO V_MV_DIARIOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, MINUTOS, OBSERVACIONES) "
        "VALUES ('OT', '000100000007X', 0, 'T9', 'Visita', 45, 'Cliente ausente'),"
        " ('OT', '000100000007X', 0, 'T9', 'Segunda visita', 60, 'Dejó la llave {portería} de D''Angelo\\fin')");
    // An order note with five materials, two of them still pending, origin of the remittance.
    Sql(QString::fromLatin1(lin) +
        "('NP', '000100000009X', 0, 'M1', 'Cable', 'MT', 5, 10, 10, 50, 21, NULL, NULL, 0, NULL, NULL, 5),"
        "('NP', '000100000009X', 0, 'M2', 'Caño D''Or', 'UN', 3, 20, 20, 60, 21, 'X1|X2', NULL, 0, NULL, NULL, 1),"
        "('NP', '000100000009X', 0, 'M3', 'Codo', 'UN', 2, 5, 5, 10, 21, NULL, NULL, 0, NULL, NULL, 2),"
        "('NP', '000100000009X', 0, 'M4', 'Cinta', 'UN', 1, 5, 5, 5, 21, NULL, NULL, 0, NULL, NULL, 1),"
        "('NP', '000100000009X', 0, 'M5', 'Llave', 'UN', 4, 5, 5, 20, 21, NULL, NULL, 0, NULL, 4, 0)");
  }

  // Cuts the 13-character key by position: 000100000123A gives 0001, 00000123 and A. A key of
  // another length would put the wrong characters in each part.
  bool Genera(const QString& tipo, const QString& clave, const QString& idTarea = QString(), bool conserva = false,
              int16_t filas = 3) {
    // A local copy, so the caller's text stays as it was whatever the call does with its argument.
    QString tc = tipo;
    return GeneraAuxiliarComprobantes(tc, clave.left(4), clave.mid(4, 8), clave.mid(12, 1), QStringLiteral("0"), filas,
                                      QString(), QString(), QString(), QString(), QString(), QString(), idTarea,
                                      conserva);
  }

  // The station's rows of a voucher, in ID order.
  QList<FilaAux> Filas(const QString& clave, const QString& usuario = QStringLiteral("PUESTO1|ANA")) {
    QList<FilaAux> r;
    Recordset rs;
    // ASSERT macros return without a value and cannot be used in a method that returns a list, so
    // a failure is recorded and the next check ends the method.
    EXPECT_TRUE(DBPrincipal().gCnn.Execute(
        QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = '%1' AND USUARIO = '%2' ORDER BY ID")
            .arg(clave, usuario),
        nullptr, &rs));
    // A recordset left closed has no rows or fields to read; the list comes back empty.
    if (rs.State() == 0) return r;
    auto t = [&](const char* c) {
      const Variant v = rs.Fields(QString::fromLatin1(c)).Value();
      return v.IsNull() ? QStringLiteral("<NULL>") : v.ToString();
    };
    for (; !rs.EOF_(); rs.MoveNext()) {
      FilaAux f;
      f.Tipo = t("TIPO");
      f.Seccion = t("SECCION");
      f.Encabezado = t("ENCABEZADO");
      f.Pie = t("PIEDEPAGINA");
      f.Letras = t("IMPORTEENLETRAS");
      f.Forma = t("FORMADEPAGO");
      f.CantidadOrigen = t("CANTIDAD_ORIGEN");
      // The temporary byte array lives until the whole expression ends, so the pointer stays valid
      // while t runs.
      for (int i = 1; i <= 17; ++i) f.Col << t(QStringLiteral("COLUMNA%1").arg(i).toLatin1().constData());
      r << f;
    }
    return r;
  }
  // Turns the "<NULL>" mark back into an empty string, so a null and an empty type look alike in
  // this list.
  static QStringList Tipos(const QList<FilaAux>& filas) {
    QStringList t;
    for (const auto& f : filas) t << (f.Tipo == QLatin1String("<NULL>") ? QString() : f.Tipo);
    return t;
  }
  // Compares with the text as Filas stored it: rows with a null type are found with "<NULL>", not
  // with an empty string.
  static QList<FilaAux> DeTipo(const QList<FilaAux>& filas, const QString& tipo) {
    QList<FilaAux> r;
    for (const auto& f : filas)
      if (f.Tipo == tipo) r << f;
    return r;
  }

  // The picture row of a voucher: column -> bytes (empty list when there is none).
  QList<QHash<QString, QByteArray>> Imagenes(const QString& clave) {
    QList<QHash<QString, QByteArray>> r;
    Recordset rs;
    // Unlike Filas, this does not filter by workstation, so rows of any station come back; USUARIO
    // is kept in each hash to tell them apart.
    EXPECT_TRUE(DBPrincipal().gCnn.Execute(
        QStringLiteral("SELECT * FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '%1' ORDER BY ID").arg(clave), nullptr, &rs));
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext()) {
      QHash<QString, QByteArray> h;
      for (const char* c : {"QR_AFIP", "IMG_AFIP", "LOGO_EMPRESA"}) {
        const Variant v = rs.Fields(QString::fromLatin1(c)).Value();
        // A null picture and one of zero bytes both become an empty array.
        h[QString::fromLatin1(c)] = v.IsNull() ? QByteArray() : v.ToBytes();
      }
      for (const char* c : {"USUARIO", "TC", "MUESTRA_LOGO"})
        h[QString::fromLatin1(c)] = rs.Fields(QString::fromLatin1(c)).Value().ToString().toUtf8();
      r << h;
    }
    return r;
  }

  // Decodes a picture with zbarimg; a missing tool fails the test naming the package.
  static QString LeeQR(const QString& archivo) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
      ADD_FAILURE() << "falta zbarimg: instale el paquete zbar-tools";
      return QString();
    }
    QProcess p;
    // With --raw the output is the coded text without the symbol type in front, and -q silences
    // the summary, so only the content is left to compare.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), archivo});
    // Waits 30 seconds at most. A picture without a readable code leaves the output empty, and so
    // the result.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }

  QString work_, archivoBase_;
  OperadorDePrueba op_;
};
