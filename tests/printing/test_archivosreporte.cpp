// Report template files: the local cache (fetched again only when the shared file changed, never left
// half-written), the choice from TA_REPORTES and the driver's refusals.
#include "printing/cachereportes.h"
#include "printing/impresoracomprobante.h"
#include "printing/imprimircomprobante.h"
#include "printing/nombrereporte.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "printing/baseimpresion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace DatosPrueba;
using KolmVek2::Reporte;

// Lets failed comparisons show the text. It stays outside the unnamed namespace because googletest
// finds it by looking in the namespace of QString, the global one.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test writes its own small files in a folder that plays the company's shared one. Plain text
// is enough as template content where only the bytes are compared.
class ArchivosReporte : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    compartida = QDir(Trabajo()).filePath("servidor/formularios");
  }
  void TearDown() override {
    BaseImpresion::TearDown();
    // The printer list comes from a replaceable function that outlives the test; putting the real
    // listing back keeps one test's invented printers out of the next.
    FuenteImpresorasInstaladas() = [] { return Reporte::ImpresorasInstaladas(); };
  }
  QString compartida;
};

// The copy is used only while it holds the shared file's bytes: one altered behind the program's back (with the
// source's length and time given back to it) is copied again, as is a changed source, older or newer.
TEST_F(ArchivosReporte, LaCopiaSeUsaSoloCuandoSuContenidoEsElDelArchivoCompartido) {
  const QString fuente = compartida + "/Recibo.rpt";
  Escribe(fuente, "version 1");
  const QString copia = ResuelveArchivoReporte(fuente, "CB-X");
  ASSERT_TRUE(copia.startsWith(CarpetaCacheReportes())) << copia.toStdString();
  EXPECT_EQ(Lee(copia), "version 1");
  {
    // Opening for reading and writing does not truncate, and both texts have nine bytes, so the
    // length stays the same. The flush comes before the time is set because a later write would
    // change the time again.
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("VERSION 1");
    f.flush();
    f.setFileTime(QFileInfo(fuente).lastModified(), QFileDevice::FileModificationTime);
  }
  EXPECT_EQ(ResuelveArchivoReporte(fuente, "CB-X"), copia);
  // The old text is back although length and time matched, so only a comparison of contents can
  // have noticed the change.
  EXPECT_EQ(Lee(copia), "version 1");
  Escribe(fuente, "version 2, mas larga");
  EXPECT_EQ(ResuelveArchivoReporte(fuente, "CB-X"), copia);
  EXPECT_EQ(Lee(copia), "version 2, mas larga");
  // As long as version 2, so the length gives nothing away. The time is then moved thirty days
  // back, which a check for a newer source would take as no change.
  Escribe(fuente, "version 3, mas larga");
  {
    QFile f(fuente);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
  }
  ResuelveArchivoReporte(fuente, "CB-X");
  EXPECT_EQ(Lee(copia), "version 3, mas larga");
}

// The cache is the user's own (no other account enters it); a link planted in place of a source folder's cache
// folder, pointing at another account's templates, is never followed: the receipt prints from the source.
TEST_F(ArchivosReporte, LaCacheEsDelUsuarioYNoSigueUnaCarpetaPlantada) {
  const QString cache = CarpetaCacheReportes();
  ASSERT_TRUE(cache.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))) << cache.toStdString();
  EXPECT_FALSE(cache.startsWith(QDir::tempPath()));
  // Removing a link deletes the link itself and leaves the folder it points at alone.
  for (const QFileInfo& f : QDir(cache).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
    if (f.isSymLink()) QFile::remove(f.filePath());  // an earlier run's plant
  const QString fuente = compartida + "/plantada/Recibo.rpt";
  Escribe(fuente, "la de la empresa");
  const QString propia = ResuelveArchivoReporte(fuente, "CB-X");
  ASSERT_TRUE(propia.startsWith(cache));
  // Masks the read and enter bits of the group and of others; an empty result means that none of
  // them is set on the folder holding the copy.
  EXPECT_EQ(QFileInfo(QFileInfo(propia).absolutePath()).permissions() &
                (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
            QFile::Permissions());
  const QString carpeta = QFileInfo(propia).absolutePath();
  const QString ajena = QDir(Trabajo()).filePath("otra_cuenta/cache");
  Escribe(ajena + "/Recibo.rpt", "la de la otra cuenta");
  // The real folder has to go first, since a link cannot be created under a name already in use.
  ASSERT_TRUE(QDir(carpeta).removeRecursively());
  ASSERT_TRUE(QFile::link(ajena, carpeta));
  // The path returned is the source itself, not one under the cache, so neither reading nor
  // copying goes through the link.
  EXPECT_EQ(ResuelveArchivoReporte(fuente, "CB-X"), fuente);
  // Had the copy been written through the link, this file would now hold the company's text.
  EXPECT_EQ(Lee(ajena + "/Recibo.rpt"), "la de la otra cuenta");
  // The cache lies outside the test's working folder, so the link would otherwise remain for later
  // runs.
  QFile::remove(carpeta);
}

// Copies are kept apart by source folder. A cache that went by file name alone would give both
// units one path, and the second fetch would replace the first unit's form.
TEST_F(ArchivosReporte, ElMismoNombreDeDosCarpetasTieneDosCopias) {
  Escribe(compartida + "/unidad1/eFC-A.RPT", "unidad 1");
  Escribe(compartida + "/unidad2/eFC-A.RPT", "unidad 2");
  const QString a = ResuelveArchivoReporte(compartida + "/unidad1/eFC-A.RPT", "FC-A");
  const QString b = ResuelveArchivoReporte(compartida + "/unidad2/eFC-A.RPT", "FC-A");
  EXPECT_NE(a, b);
  EXPECT_EQ(Lee(a), "unidad 1");
  EXPECT_EQ(Lee(b), "unidad 2");
}

TEST_F(ArchivosReporte, UnaCopiaInterrumpidaNoDejaUnArchivoRoto) {
  const QString fuente = compartida + "/Grande.rpt";
  Escribe(fuente, QByteArray(300 * 1024, 'a'));
  const QString copia = CopiaLocalReporte(fuente);
  ASSERT_FALSE(copia.isEmpty());
  Escribe(fuente, QByteArray(500 * 1024, 'b'));
  // The callback gets the bytes copied so far and stops the copy by returning false, here at 128
  // KiB of 500. An interrupted copy returns an empty path.
  EXPECT_TRUE(CopiaLocalReporte(fuente, [](qint64 copiados) { return copiados < 128 * 1024; }).isEmpty());
  // The earlier copy is still whole: 300 KiB of 'a', with no 'b' mixed in.
  EXPECT_EQ(Lee(copia), QByteArray(300 * 1024, 'a'));
  // The listing must hold the template alone, so the interrupted attempt leaves no partial file
  // beside it.
  EXPECT_EQ(QDir(QFileInfo(copia).absolutePath()).entryList(QDir::Files), QStringList{"Grande.rpt"});
  // The next print fetches it whole.
  EXPECT_EQ(ResuelveArchivoReporte(fuente, "X"), copia);
  EXPECT_EQ(Lee(copia), QByteArray(500 * 1024, 'b'));
}

TEST_F(ArchivosReporte, UnNombreGuardadoNoEscribeFueraDeLaCache) {
  QDir().mkpath(compartida + "/sub");
  // Taken as a file name, ".." would lead from the copy's folder to its parent. An empty path
  // means that no copy was made.
  EXPECT_TRUE(CopiaLocalReporte(compartida + "/sub/..").isEmpty());
  // A Windows path: only its file name names the copy.
  Escribe(compartida + "/Recibo.rpt", "x");
  const QString c = CopiaLocalReporte(compartida + "/Recibo.rpt");
  EXPECT_TRUE(c.startsWith(CarpetaCacheReportes()));
  EXPECT_TRUE(c.endsWith("/Recibo.rpt"));
}

TEST_F(ArchivosReporte, FaltaElArchivoSeAvisaYSeUsaElFormularioPorDefecto) {
  // The answer is queued before the call because the scripted operator fails the test on a box it
  // has no answer for.
  op->Responde(vbOK);
  const QString r = ResuelveArchivoReporte(compartida + "/NoEsta.rpt", "CB-X");
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith("No se encuentra el Archivo " + compartida +
                                              "/NoEsta.rpt (CB-X) por "
                                              "favor verifique la "
                                              "configuracion de Reportes"))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_EQ(op->Cajas()[0].titulo, "Aviso al Operador");
  // The substitute takes its name from the key CB-X, not from the file that was not found.
  EXPECT_TRUE(r.endsWith("/CB-X.rpt")) << r.toStdString();
  // A bare name is a form of the program's folders; an unset one the key's default, or the type's form.
  EXPECT_EQ(QFileInfo(ResuelveArchivoReporte("asientos", "X")).fileName(), "Asientos.rpt");
  // CB-A ends at the form of its type, the part before the dash, whereas CB-X above has a form of
  // its own.
  EXPECT_EQ(QFileInfo(ResuelveArchivoReporte("", "CB-A")).fileName(), "CB.RPT");
}

TEST_F(ArchivosReporte, LaFilaDelPuestoGanaALaGeneral) {
  Escribe(compartida + "/puesto.rpt", "p");
  Escribe(compartida + "/general.rpt", "g");
  Escribe(compartida + "/general2.rpt", "g2");
  // The five values fill the marks in order: the workstation's key and its file, the general file
  // for CB-X, then the two files for FC-A. A workstation row is recognised by the station written
  // before the key, as in "CAJA1|ANA|CB-X".
  SqlPrueba(cn(),
            "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2) VALUES (?, ?, NULL), ('CB-X', ?, NULL), "
            "('FC-A', ?, ?)",
            {"CAJA1|ANA|CB-X", compartida + "/puesto.rpt", compartida + "/general.rpt", compartida + "/general.rpt",
             compartida + "/general2.rpt"});
  std::array<QString, 4> copias;
  EXPECT_EQ(Lee(NombreReporte("CB-X", "", &copias)), "p");
  // The workstation row's empty columns are the key's default form.
  EXPECT_EQ(QFileInfo(copias[1]).fileName(), "CB-X.rpt");
  // No row starts with "otra", so the search falls back to the plain CB-X row.
  EXPECT_EQ(Lee(NombreReporte("CB-X", "otra", &copias)), "g");
  // The general row's empty columns repeat the copy before.
  EXPECT_EQ(Lee(NombreReporte("FC-A", "", &copias)), "g");
  EXPECT_EQ(Lee(copias[1]), "g2");
  // FC-A names only two files, so the third and fourth copies both repeat the second, not the
  // first.
  EXPECT_EQ(copias[2], copias[1]);
  EXPECT_EQ(copias[3], copias[1]);
}

TEST_F(ArchivosReporte, ImpresoraNoDisponibleCancelarNoImprimeNada) {
  Carga(cn(), 1);
  ReciboPrueba r(QStringLiteral("00000010"));
  r.AplicaFactura(1, Currency(10)).Paga({Caja, Currency(10)}).Graba(cn());
  // The printer is stored as name, bar and port; here the port is empty, and the message shows
  // only the name before the bar.
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, DESTINODEFAULT) VALUES "
            "('CB', 'X', NULL, 'Laser 9|', 2, 'Impresora')");
  // Only Laser 1 is installed, so the configured Laser 9 cannot be matched and the operator is
  // asked.
  FuenteImpresorasInstaladas() = [] { return QList<QPair<QString, QString>>{{"Laser 1 (redirigida 3)", "ne01"}}; };
  op->Responde(vbCancel);
  // Cancelling still returns true: it is an answer from the operator, not an error. Two copies are
  // configured, and the single box below shows that the question is not repeated for each.
  EXPECT_TRUE(ImprimeRecibo("CB", "0001", "00000010", "X"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, "No se pudo imprimir el comprobante");
  EXPECT_TRUE(
      op->Cajas()[0].texto.startsWith("La impresora configurada para este comprobante no esta disponible:\r\n"
                                      "Laser 9\r\n"));
  EXPECT_EQ(op->Cajas()[0].botones, vbYesNoCancel | vbExclamation);
}

TEST_F(ArchivosReporte, ImpresorasConfiguradasEInstaladas) {
  FuenteImpresorasInstaladas() = [] {
    return QList<QPair<QString, QString>>{{"LASER 1", "lp0"}, {"Oficina (redirected 3)", "TS001"}};
  };
  // A name matches without regard to case, and the session suffix of a redirected printer is
  // ignored, so session 7 finds session 3 and takes its full name and port. An exact match or a
  // missing printer leaves name and port as they were, and a blank name counts as existing.
  struct {
    const char *nombre, *encontrado, *puerto;
    bool existe;
  } casos[] = {{"Laser 1", "Laser 1", "usb", true},
               {"oficina", "Oficina (redirected 3)", "TS001", true},
               {"Oficina (redirected 7)", "Oficina (redirected 3)", "TS001", true},
               {"Caja", "Caja", "usb", false},
               {"  ", "  ", "usb", true}};
  for (const auto& c : casos) {
    // The port starts as "usb" so that a case can tell whether the call replaced it.
    QString encontrado, puerto = "usb";
    EXPECT_EQ(ExisteImpresora(c.nombre, encontrado, puerto), c.existe) << c.nombre;
    EXPECT_EQ(encontrado, c.encontrado) << c.nombre;
    EXPECT_EQ(puerto, c.puerto) << c.nombre;
  }
  // The general row has a NULL user. Its spaces around printer and port, and the words after the
  // number of lines, are there to be dropped when read.
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, IMPRESORA, CANTCOPIAS, CANTLINEAS, "
            "DESTINODEFAULT) VALUES ('FC', 'A', NULL, ' General|lp1 ', 1, '40', 'Pantalla'), "
            "('FC', 'A', 'CAJA1|ANA', 'Puesto|', 3, '2.5 lineas', ' Impresora ')");
  // Starting values that no row contains, so each check below proves that the call wrote its
  // result. The empty station is filled in with the session's own.
  QString imp, destino = "previo", estacion;
  int16_t copias = 9, lineas = 9;
  ObtieneImpresoraComprobante("FC", "A", imp, copias, lineas, destino, estacion);
  EXPECT_EQ(estacion, "CAJA1|ANA");
  EXPECT_EQ(imp, "Puesto|");
  EXPECT_EQ(copias, 3);
  EXPECT_EQ(lineas, 2);  // halves to even
  EXPECT_EQ(destino, "Impresora");
  // A station given by the caller is used as it is; this one has no row, so the general one
  // answers.
  estacion = "OTRA|PC";
  ObtieneImpresoraComprobante("FC", "A", imp, copias, lineas, destino, estacion);
  EXPECT_EQ(imp, "General|lp1");
  // With no row at all for the voucher, printer and copies are cleared, while the destination
  // stays as the previous call left it.
  ObtieneImpresoraComprobante("NC", "B", imp, copias, lineas, destino, estacion);
  EXPECT_EQ(imp, "");
  EXPECT_EQ(copias, 0);
  EXPECT_EQ(destino, "Pantalla");  // kept
}

TEST_F(ArchivosReporte, CopiasConSuLeyendaYDestinoSelectivoSinImpresion) {
  Carga(cn(), 1);
  ReciboPrueba r(QStringLiteral("00000011"));
  r.AplicaFactura(1, Currency(10)).Paga({Caja, Currency(10)}).Graba(cn());
  // Three copies are configured, which is why the label left in the file is that of the third.
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, CANTCOPIAS, DESTINODEFAULT) VALUES "
            "('CB', 'X', NULL, 3, 'Pantalla')");
  // A file destination writes every copy to the one file: the last copy's label remains.
  const QString pdf = QDir(Trabajo()).filePath("copias.pdf");
  Reporte::Instancia().AsignaPropiedad("PrintFileName", pdf);
  Reporte::Instancia().AsignaPropiedad("PrintFileType", 31);
  EXPECT_TRUE(ImprimeRecibo("CB", "0001", "00000011", "X", 2));
  EXPECT_TRUE(TextoDePdf(pdf).contains("TRIPLICADO"));
  SqlPrueba(cn(), "UPDATE TA_CONFIG_IMP_CPTE SET DESTINODEFAULT = 'Selectivo'");
  // The earlier file must go first, or the check that nothing was printed would find the old one.
  QFile::remove(pdf);
  // The call still returns true although this destination writes no file.
  EXPECT_TRUE(ImprimeRecibo("CB", "0001", "00000011", "X", 2));
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
