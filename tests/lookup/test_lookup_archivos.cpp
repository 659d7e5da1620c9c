// The two lookup files, byte for byte: CONSULTAS.vkd (fixed 1202-byte records in Windows-1252) and
// CONSULTASLEN.vkd (quoted text lines), written, read back and appended to; damaged and short files; the
// data folder with the program folder read as fallback; the session start writing the built-in definitions.
#include "base_consultas.h"

#include "data/db_dll.h"
#include "lookup/anchosconsulta.h"
#include "lookup/archivosconsulta.h"
#include "lookup/consultadefinicion.h"
#include "lookup/lib_clscons3.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "session/sesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class Archivos : public BaseConsultas {
protected:
  QString Consultas() const { return carpetaDatos + NombreArchivoConsultas; }
  QString Anchos() const { return carpetaDatos + NombreArchivoAnchos; }
};

QByteArray Relleno(const QByteArray& b, int ancho) { return b + QByteArray(ancho - b.size(), ' '); }

TEST_F(Archivos, LasDefinicionesDeFabricaSonOnceRegistrosExactos) {
  QDir().mkpath(carpetaDatos);
  ASSERT_TRUE(GeneraConsultasDefault(Consultas()));
  const QByteArray b = LeeBytes(Consultas());
  ASSERT_EQ(b.size(), 13222);
  for (int n = 0; n < 11; ++n) {
    EXPECT_EQ(b.at(n * 1202 + 1200), '\r') << n;
    EXPECT_EQ(b.at(n * 1202 + 1201), '\n') << n;
  }
  // Record 9 byte for byte: the table's two trailing blanks and the list's one vanish in the padding.
  const QByteArray r9 = b.mid(8 * 1202, 1202);
  EXPECT_EQ(r9, Relleno("TAREAS", 100) + Relleno("V_TA_Tareas", 100) + Relleno("|Descripcion|IdTarea|", 500) +
                    QByteArray(500, ' ') + "\r\n");
  const LecturaConsultas l = LeeConsultas(Consultas());
  EXPECT_TRUE(l.Problema.isEmpty());
  ASSERT_EQ(l.Definiciones.size(), 11);
  const QStringList tablas{"V_MA_ARTICULOS",  "VT_CLIENTES",        "VT_PROVEEDORES",      "MA_CONTACTOS",
                           "V_TA_VENDEDORES", "V_TA_TECNICOS",      "V_MA_MANTENIMIENTOS", "MA_CUENTAS",
                           "V_TA_Tareas",     "V_TA_UnidadNegocio", "V_TA_DEPOSITO"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(l.Definiciones[i].Tabla, tablas[i]);
  EXPECT_EQ(l.Definiciones[1].Campos, QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"));
}

TEST_F(Archivos, RegistroConAcentosIdaYVueltaYAgregado) {
  QDir().mkpath(carpetaDatos);
  const ConsultaDefinicion d{QStringLiteral("Pañol €"), QStringLiteral("V_TA_AÑOS"),
                             QStringLiteral("|DESCRIPCIÓN|Código|"), QString()};
  ASSERT_TRUE(AgregaDefinicionesConsulta(Consultas(), {d}));
  QByteArray b = LeeBytes(Consultas());
  ASSERT_EQ(b.size(), 1202);
  // One byte per character in Windows-1252: ñ is F1, € is 80, Ó is D3, ó is F3.
  EXPECT_EQ(b.left(8), QByteArray("Pa\xF1ol \x80 ", 8));
  EXPECT_EQ(b.mid(100, 10), QByteArray("V_TA_A\xD1OS ", 10));
  EXPECT_EQ(b.mid(200, 21), QByteArray("|DESCRIPCI\xD3N|C\xF3\x64igo| ", 21));
  // Read back, then a second record after it.
  auto leida = BuscaDefinicionConsulta(Consultas(), QStringLiteral("  v_ta_años "));
  ASSERT_TRUE(leida);
  EXPECT_EQ(leida->Nombre, d.Nombre);
  EXPECT_EQ(leida->Campos, d.Campos);
  const ConsultaDefinicion otra{QStringLiteral("OTRA"), QStringLiteral("V_TA_AÑOS"), QStringLiteral("|X|"), QString()};
  ASSERT_TRUE(AgregaDefinicionesConsulta(Consultas(), {otra}));
  b = LeeBytes(Consultas());
  ASSERT_EQ(b.size(), 2404);
  EXPECT_EQ(b.mid(1202, 1202), otra.Registro());
  // Two records for one table: the first one counts.
  EXPECT_EQ(BuscaDefinicionConsulta(Consultas(), QStringLiteral("V_TA_AÑOS"))->Nombre, QStringLiteral("Pañol €"));
  // Longer texts are cut to the field's width.
  const ConsultaDefinicion larga{QString(150, u'N'), QStringLiteral("T"), QString(600, u'c'), QString()};
  EXPECT_EQ(larga.Registro().size(), 1202);
  EXPECT_EQ(ConsultaDefinicion::DesdeRegistro(larga.Registro()).Nombre, QString(100, u'N'));
}

TEST_F(Archivos, UnaColaRotaSeSobrescribeYSeAvisaConClaridad) {
  QDir().mkpath(carpetaDatos);
  ASSERT_TRUE(GeneraConsultasDefault(Consultas()));
  QByteArray b = LeeBytes(Consultas()).left(2500);  // two whole records and a 96-byte tail
  EscribeBytes(Consultas(), b);
  LecturaConsultas l = LeeConsultas(Consultas());
  EXPECT_EQ(l.Definiciones.size(), 2);
  EXPECT_TRUE(l.Problema.contains(QStringLiteral("registro incompleto (96 bytes)"))) << l.Problema.toStdString();
  const ConsultaDefinicion d{QStringLiteral("NUEVA"), QStringLiteral("TA_NUEVA"), QStringLiteral("|A|B|"), QString()};
  ASSERT_TRUE(AgregaDefinicionesConsulta(Consultas(), {d}));
  b = LeeBytes(Consultas());
  ASSERT_EQ(b.size(), 3606);
  EXPECT_EQ(b.mid(2404), d.Registro());
  EXPECT_TRUE(LeeConsultas(Consultas()).Problema.isEmpty());

  // A record whose end is not CR LF: the records before it stay usable and the operator is told which.
  b[1202 + 1201] = 'X';
  EscribeBytes(Consultas(), b);
  l = LeeConsultas(Consultas());
  EXPECT_EQ(l.Definiciones.size(), 1);
  EXPECT_TRUE(l.Problema.contains(QStringLiteral("dañado: el registro 2"))) << l.Problema.toStdString();

  // A file shorter than one record, and garbage: no definition, a message, no crash.
  EscribeBytes(Consultas(), QByteArray("basura"));
  l = LeeConsultas(Consultas());
  EXPECT_TRUE(l.Definiciones.isEmpty());
  EXPECT_FALSE(l.Problema.isEmpty());
  // The lookup driver tells the operator once and goes on without definitions (the table's own columns).
  op->AceptaAvisos();
  for (int i = 0; i < 2; ++i) {
    QString where, campo, sentencia;
    ASSERT_TRUE(
        ArmaSentenciaConsulta(QStringLiteral("VT_CLIENTES"), where, campo, QString(), true, Consultas(), sentencia));
    EXPECT_TRUE(sentencia.contains(QStringLiteral("FROM VT_CLIENTES"))) << sentencia.toStdString();
  }
  int avisos = 0;
  for (const QString& t : op->Textos()) avisos += t.contains(QStringLiteral("registro incompleto")) ? 1 : 0;
  EXPECT_EQ(avisos, 1);
}

TEST_F(Archivos, AnchosReemplazanLaLineaYConservanLasDemas) {
  // No file: the first save creates it with the one line.
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("V_TA_RUBROS"), QStringLiteral("1000|1500|")));
  EXPECT_EQ(LeeBytes(Anchos()), QByteArray("\"V_TA_RUBROS\",\"1000|1500|\"\r\n"));
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("VT_CLIENTES"), QStringLiteral("2000|")));
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("MA_CUENTAS"), QStringLiteral("3000|")));
  // Saving the first again, in other letter case: one line for it, now last; the others keep their order.
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("v_ta_rubros"), QStringLiteral("1200|1300|1400|")));
  EXPECT_EQ(LeeBytes(Anchos()), QByteArray("\"VT_CLIENTES\",\"2000|\"\r\n\"MA_CUENTAS\",\"3000|\"\r\n"
                                           "\"v_ta_rubros\",\"1200|1300|1400|\"\r\n"));
  // A key with accents is written in Windows-1252.
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("V_TA_AÑOS"), QStringLiteral("10|")));
  EXPECT_TRUE(LeeBytes(Anchos()).endsWith(QByteArray("\"V_TA_A\xD1OS\",\"10|\"\r\n")));
  EXPECT_EQ(LeeAnchosColumnas(QStringLiteral("v_ta_años"), 1)[0], 10.0);
  EXPECT_FALSE(QFileInfo::exists(carpetaDatos + QStringLiteral("CONSULTASLEN.AUX")));
}

TEST_F(Archivos, LecturaDeAnchos) {
  QDir().mkpath(carpetaDatos);
  EscribeBytes(Anchos(),
               "\"A\",\"1000|1500|\"\r\n"
               "\"B\",\"1|2|3|4|5|\"\r\n"
               "\"C\",\"100|200|300|\"\r\n"
               "\"c\",\"400|500|600|\"\r\n"
               "\"D\",\"7|8|9|\"\r\n"
               "\"D\",\"70|\"\r\n"
               "\"D\",\"700|800|900|\"\r\n"
               "\"E\",\"1529.188|12,5|\"\r\n"
               "\"F\",\"900|\x01\xFF"
               "basura|100|\"\r\n"
               "\"G\",\"-5|100|\"\r\n"
               "sin comillas,200|\r\n");
  struct Caso {
    const char* clave;
    int columnas;
    std::vector<std::optional<double>> esperado;
  };
  const std::vector<Caso> casos = {
      {"A", 3, {1000.0, 1500.0, std::nullopt}},       // a short line sets what it has
      {"b", 3, {1.0, 2.0, 3.0}},                      // extra widths are ignored
      {"C", 3, {400.0, 500.0, 600.0}},                // two lines of one key: the last one wins
      {"D", 3, {70.0, 8.0, 9.0}},                     // a short line ends the reading: later lines are not read
      {"E", 2, {double(1529.188f), 12.5}},            // single precision; either decimal mark
      {"X", 2, {std::nullopt, std::nullopt}},         // no line
      {"F", 3, {900.0, std::nullopt, std::nullopt}},  // a damaged piece ends the reading
      {"G", 2, {std::nullopt, std::nullopt}},         // no negative widths
      {"sin comillas", 1, {200.0}},                   // bare fields read as the classic input did
  };
  for (const Caso& c : casos)
    EXPECT_EQ(LeeAnchosColumnas(QString::fromLatin1(c.clave), c.columnas), c.esperado) << c.clave;
  EXPECT_EQ(TextoAnchos({1529.188, 1500, 419.8328}), QStringLiteral("1529.188|1500|419.8328|"));
}

TEST_F(Archivos, TropaSeDefineUnaVezConSusAnchos) {
  EXPECT_FALSE(DefineConsultaTropa(QStringLiteral("MA_CUENTAS")));
  EXPECT_FALSE(QFileInfo::exists(Consultas()));
  ASSERT_TRUE(DefineConsultaTropa(QStringLiteral("V_MV_TROPA")));
  auto d = BuscaDefinicionConsulta(Consultas(), QStringLiteral("v_mv_tropa"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Nombre, QStringLiteral("TROPA"));
  EXPECT_EQ(d->Tabla, QStringLiteral("V_MV_TROPA"));
  EXPECT_EQ(LeeBytes(Anchos()),
            QByteArray("\"V_MV_TROPA\",\"1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|\"\r\n"));
  ASSERT_TRUE(DefineConsultaTropa(QStringLiteral("V_MV_TROPA_STOCK")));
  EXPECT_EQ(LeeBytes(Consultas()).size(), 2404);
  EXPECT_EQ(LeeLineasAnchos(Anchos()).size(), 2u);
}

TEST_F(Archivos, LaCarpetaDelProgramaSeLeeYSeCopiaAntesDeEscribir) {
  // The program folder holds the shared file (any case of its name); the data folder has none yet.
  const QString compartido = carpetaPrograma + QStringLiteral("consultas.VKD");
  ASSERT_TRUE(GeneraConsultasDefault(compartido));
  EXPECT_EQ(RutaLecturaConsultas(NombreArchivoConsultas), compartido);
  EXPECT_TRUE(ExisteArchivoConsultas(NombreArchivoConsultas));
  // A write copies it to the data folder first, then adds to the copy; the shared file is untouched.
  ASSERT_TRUE(DefineConsultaTropa(QStringLiteral("v_mv_tropa")));
  EXPECT_EQ(LeeBytes(compartido).size(), 13222);
  EXPECT_EQ(LeeBytes(Consultas()).size(), 13222 + 1202);
  EXPECT_EQ(RutaLecturaConsultas(NombreArchivoConsultas), Consultas());
  // A workstation with its configuration folder set elsewhere keeps the lookup files there.
  qputenv("PERCIBOS_CONFIG_DIR", (trabajo + QStringLiteral("/config")).toUtf8());
  EXPECT_EQ(CarpetaDatosConsultas(), trabajo + QStringLiteral("/config/"));
  qunsetenv("PERCIBOS_CONFIG_DIR");
}

TEST_F(Archivos, ElArranqueDeSesionEscribeLasDefinicionesUnaSolaVez) {
  // The session start's step as the program installs it.
  PreparaConsultasSesion();
  Lib_ClsCons3& c = ConsultaGlobal();
  EXPECT_TRUE(c.gUsarMascarasConsultas);
  EXPECT_EQ(c.gRutaMascaraConsultas, Consultas());
  EXPECT_EQ(c.gConnString, DBPrincipal().gConnString);
  EXPECT_EQ(LeeBytes(Consultas()).size(), 13222);
  PreparaConsultasSesion();  // the file exists: nothing is added
  EXPECT_EQ(LeeBytes(Consultas()).size(), 13222);

  // Through the real session start: the hook runs right after the main connection opens.
  QFile::remove(Consultas());
  DBPrincipal().Cierra();
  InstalaConsultasEnSesion();
  EnganchesSesion& e = Enganches();
  e.Identidad1 = [] { return QStringLiteral("pc1"); };
  e.Identidad2 = [] { return QStringLiteral("operador"); };
  e.TerminaPrograma = [] {};
  e.Entorno = [](const QString& n) {
    return n == VariableClaveEntorno() + QStringLiteral("_USUARIO") ? QStringLiteral("caja2026") : QString();
  };
  qputenv("PERCIBOS_CONFIG_DIR", carpetaDatos.toUtf8());  // the workstation's folder holds the lookup files too
  const bool abierta =
      VerificaConexion(false, QStringLiteral("@server=sqlite:") + trabajo +
                                  QStringLiteral(";@dbname=empresa;@usuario=CAJERO;@UsuarioLogeado =CAJERO;"));
  Enganches() = EnganchesSesion();
  qunsetenv("PERCIBOS_CONFIG_DIR");
  ASSERT_TRUE(abierta);
  EXPECT_EQ(LeeBytes(Consultas()).size(), 13222);
}

TEST_F(Archivos, UnArchivoQueNoSePuedeEscribirLoDiceEnCastellano) {
  QString error;
  EXPECT_FALSE(GeneraConsultasDefault(trabajo + QStringLiteral("/no/existe/CONSULTAS.vkd"), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("No se puede escribir el archivo de consultas"))) << error.toStdString();
  // The data folder is taken by a file: the session start's step fails with that reason, for its handler.
  QDir(carpetaDatos).removeRecursively();
  QDir().mkpath(trabajo + QStringLiteral("/datos"));
  EscribeBytes(carpetaDatos.chopped(1), "no es una carpeta");
  try {
    PreparaConsultasSesion();
    ADD_FAILURE() << "no error";
  } catch (const Err& e) {
    EXPECT_TRUE(e.Description.startsWith(QStringLiteral("No se puede escribir el archivo de consultas"))) << e.what();
  }
  EXPECT_FALSE(GrabaAnchosConsulta(QStringLiteral("X"), QStringLiteral("1|"), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("No se pueden guardar los anchos"))) << error.toStdString();
}

}  // namespace
