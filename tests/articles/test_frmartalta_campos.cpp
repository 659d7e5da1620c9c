// The article form's fields, options, toolbar and lookups driven through real keys and clicks, on a company
// database opened as the program opens it (the settings, accounts and stored options come from there).
#include "../accounting/basedatos_prueba.h"
#include "articles/frmartalta.h"
#include "data/db_dll.h"
#include "session/cfg.h"
#include "platform/ini/ini.h"
#include "session/sesion.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "replication/modgruposemp.h"

namespace {

// Each test gets a fresh database opened as the program's main connection, with the session's user
// and workstation set. Forms are tied to this fixture by Configura and driven by Llena and Marca,
// while op answers the message boxes and keeps their texts for checking. The main connection is
// shared by the whole process, so it is closed both before opening and after each test.
class CamposArticulo : public ::testing::Test {
protected:
  void SetUp() override {
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    const QString archivo = CreaBasePrueba(QStringLiteral("campos.db"));
    carpeta = QFileInfo(archivo).absolutePath();
    // The options a form stores outlive it in this file, so one left from an earlier run would
    // break the checks that start with nothing stored.
    QFile::remove(QDir(carpeta).filePath(QStringLiteral("HD627MW.INI")));
    DBPrincipal().Cierra();
    ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, archivo, false, false));
    UsuarioSesion() = QStringLiteral("CAJERO");
    ClaveEstacion() = QStringLiteral("PC1|CAJERO");
    // The rows decide what the form accepts. Only 21 and 10.5 are enabled VAT rates, the accounts
    // have one type each (PR, cl, BC), and article 7 makes 8 the next code. Codes are stored
    // padded with blanks on the left.
    for (const char* sql : {
             "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('PIVA', 'DATOS', '21'), ('PIVAREC', "
             "'DATOS', '10.5')",
             "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('P001', 'DISTRIBUIDORA NORTE', 'PR'), "
             "('C001', 'CLIENTE UNO', 'cl'), ('B001', 'BANCO', 'BC')",
             "INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES (' 001', 'FIAMBRES', 1)",
             "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, COSTO, PRECIO1, TASAIVA) VALUES "
             "('                        7', 'QUESO', '            7790000000070', 50, 80, 21)",
         })
      ASSERT_TRUE(DBPrincipal().gCnn.Execute(QString::fromLatin1(sql))) << sql;
    // This comes after the inserts, so that the settings in use include the two VAT rates just
    // added.
    RefrescaCfg();
    op->AceptaAvisos();
  }
  void TearDown() override { DBPrincipal().Cierra(); }
  void Configura(FrmArtAlta& f) {
    // The form receives plain pointers to the main connection and to a member of the fixture, so
    // it must not outlive the test.
    f.db = &DBPrincipal();
    f.replicacion = &replicacion;
    f.archivoIni = QDir(carpeta).filePath(QStringLiteral("HD627MW.INI"));
    // Listening on port 0 obtains a free port, and closing the socket leaves nobody behind it.
    // Requests to the product service then fail locally, and no test depends on a network.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    f.config.urlProductInfo = QStringLiteral("http://127.0.0.1:%1").arg(s.serverPort());
    s.close();
    f.config.segundosServicio = 2;
    // With this set the form stays open after F2, which lets a test look at its fields after
    // saving. The toolbar test turns it off to see the form hide.
    f.DesdeConsulta = true;
  }
  // Focus, type and accept with Enter, as the operator does.
  static void Llena(FrmArtAlta& f, const char* campo, const QString& texto, int tecla = 13) {
    // Pending events run first, so a focus change still queued from the previous step cannot take
    // the focus away while this field is being typed.
    QCoreApplication::processEvents();
    f.Campo(QString::fromLatin1(campo)).SetFocus();
    f.Campo(QString::fromLatin1(campo)).SetText(QString());
    Prueba::Escribe(f, texto);
    Prueba::Pulsa(f, tecla);
    QCoreApplication::processEvents();
  }
  Control* Foco(FrmArtAlta& f) { return f.ActiveControl(); }
  // A click on the box's mark, where the operator clicks it.
  static void Marca(CheckBox& c) { Prueba::ClickEn(c, QPoint(7, c.Widget()->height() / 2)); }

  OperadorDePrueba op;
  // These two must be declared before replicacion, because members are built in order of
  // declaration and it is constructed from them.
  DB_Dll remota, grupo;
  ModGruposEmp replicacion{DBPrincipal(), remota, grupo};
  QString carpeta;
};

// All the cases run on the same form in the order of the table, so the values left by one are
// there for the next.
TEST_F(CamposArticulo, CadaCampoSeControlaAlAceptarloYUnoRechazadoRetieneElFoco) {
  FrmArtAlta f;
  Configura(f);
  f.Show();
  QCoreApplication::processEvents();
  struct Caso {
    const char* campo;
    const char* texto;
    // An empty rate and 0 pass without being enabled, 27 is within 0 to 100 but not enabled, and
    // 100.01 is out of range. The long amounts have 11 characters against a limit of 10. Of the
    // accounts, types PR and cl are accepted and BC is refused.
    const char* mensaje;  // "" when accepted
  } casos[] = {
      {"TasaIVA", "", ""},
      {"TasaIVA", "0", ""},
      {"TasaIVA", "21", ""},
      {"TasaIVA", "10.5", ""},
      {"TasaIVA", "-1", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
      {"TasaIVA", "100.01", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
      {"TasaIVA", "27", "Alicuota de IVA no habilitada en configuración"},
      {"Costo", "12345678901", "Verifique el campo COSTO, limite 10 caracteres"},
      {"Precio", "12345678901", "Verifique el campo precio, limite 10 caracteres"},
      {"CuentaProveedor", "X999", "El Codigo Ingresado es inexistente!!!"},
      {"CuentaProveedor", "B001", "El Codigo Ingresado no Corresponde a un Proveedor "},
      {"CuentaProveedor", "C001", ""},
      {"CuentaProveedor", "P001", ""},
  };
  for (const Caso& c : casos) {
    // The texts collected by op are cleared, so the comparison below sees only the messages of
    // this case.
    op->Limpia();
    Llena(f, c.campo, QString::fromLatin1(c.texto));
    // The messages contain accented letters and are read as UTF-8, unlike the typed texts, which
    // are plain ASCII.
    const QString esperado = QString::fromUtf8(c.mensaje);
    EXPECT_EQ(f.Abortar(), !esperado.isEmpty()) << c.campo << " " << c.texto;
    EXPECT_EQ(op->Textos(), esperado.isEmpty() ? QStringList() : QStringList{esperado}) << c.campo << " " << c.texto;
    if (!esperado.isEmpty())
      EXPECT_EQ(Foco(f), &f.Campo(QString::fromLatin1(c.campo))) << "a refused field keeps the focus";
    else
      EXPECT_NE(Foco(f), &f.Campo(QString::fromLatin1(c.campo))) << "accepted: " << c.campo << " " << c.texto;
  }
  // The description belongs to P001, the last account accepted in the table; moving that row would
  // change this check.
  EXPECT_EQ(f.lblDesc(4).Caption(), QStringLiteral("DISTRIBUIDORA NORTE"));
  // A cost too long is refused, and the price follows it all the same.
  Llena(f, "Utl_P1", QStringLiteral("0"));
  Llena(f, "Costo", QStringLiteral("100"));
  // Utility was set to 0 first, so the price follows only now: 100 plus 30 percent is 130.
  // Comparing just the start leaves the decimal separator out of the test.
  Llena(f, "Utl_P1", QStringLiteral("30"));
  EXPECT_TRUE(f.Campo(QStringLiteral("Precio")).Text().startsWith(QStringLiteral("130")));
  // A known rubro shows its description and marks the scale product; an unknown one waits for its description.
  Llena(f, "IdRubro", QStringLiteral("001"));
  EXPECT_EQ(f.TxtDesc(0).Text(), QStringLiteral("FIAMBRES"));
  // The tick comes from PESABLE = 1 in the seeded rubro, found although it is stored as ' 001' and
  // typed without the blank.
  EXPECT_EQ(f.ChkFields(1).Value(), 1);
  Llena(f, "IdUnidad", QStringLiteral("ZZ"));
  // The check moved to the unit's description box, and Enter's move went on from there.
  EXPECT_EQ(Foco(f), &f.Campo(QStringLiteral("Costo")));
  f.Unload();
}

// The first form changes the options and is unloaded, and the second must find them again. Nothing
// but the database and the settings file links the two.
TEST_F(CamposArticulo, LasOpcionesCambianElRecorridoYSeGuardanPorUsuarioYPorEstacion) {
  {
    FrmArtAlta f;
    Configura(f);
    f.Show();
    EXPECT_EQ(f.ChkLimpiar->Value(), 0) << "nothing stored for the workstation";
    Marca(*f.ChkOrdenDP);
    ASSERT_EQ(f.ChkOrdenDP->Value(), 1);
    Llena(f, "Descripcion", QStringLiteral("SALAME"), 38);  // even Up goes to the price
    EXPECT_EQ(Foco(f), &f.Campo(QStringLiteral("Precio")));
    Marca(*f.ChkControlPrecios);
    f.Campo(QStringLiteral("Costo")).SetFocus();
    // The jump back to the barcode box happens in response to the focus event, so the events must
    // run before the focus is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Foco(f), &f.Campo(QStringLiteral("Codigo"))) << "only barcodes are typed";
    // The option is switched off again before unloading. Restored as on, it would send the second
    // form's focus back to the barcode box and the fields below could not be typed.
    Marca(*f.ChkControlPrecios);
    Marca(*f.ChkLimpiar);
    f.Unload();
  }
  // The section name is the workstation key followed by the option's name, so another workstation
  // using the same file would have its own value.
  EXPECT_EQ(Ini::Lee(QDir(carpeta).filePath(QStringLiteral("HD627MW.INI")),
                     QStringLiteral("PC1|CAJEROLimpiarPantallaDeArticulos"), QStringLiteral("Valor")),
            QStringLiteral("1"));
  FrmArtAlta f;
  Configura(f);
  f.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.ChkLimpiar->Value(), 1);
  EXPECT_EQ(f.ChkOrdenDP->Value(), 1) << "restored for the user";
  EXPECT_EQ(f.ChkControlPrecios->Value(), 0);
  // Keeping the values: after a save only the article code is emptied.
  Llena(f, "Descripcion", QStringLiteral("MORTADELA"));
  Llena(f, "Costo", QStringLiteral("40"));
  f.TxtDesc(0).SetText(QStringLiteral("FIAMBRES"));
  Prueba::Pulsa(f, 113);
  ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();
  EXPECT_EQ(f.LblProceso->Caption(), QStringLiteral("Se ha grabado correctamente el articulo 8"));
  EXPECT_EQ(f.Campo(QStringLiteral("IdArticulo")).Text(), QString());
  EXPECT_EQ(f.Campo(QStringLiteral("Descripcion")).Text(), QStringLiteral("MORTADELA"));
  // The rubro's description box is emptied as well, while the article's own description stays.
  EXPECT_EQ(f.TxtDesc(0).Text(), QString());
  Prueba::Captura(f, QStringLiteral("frmartalta_opciones"));
  f.Unload();
}

TEST_F(CamposArticulo, LaBarraF5YEscLlamanASusOrdenes) {
  FrmArtAlta f;
  Configura(f);
  f.DesdeConsulta = false;
  QStringList buscadas;
  // The host supplies the lookups: each returns the chosen code, or an empty text when nothing is
  // chosen. Every table asked for is recorded, so a field without a lookup can be shown to have
  // asked for none.
  f.BuscaArticulo = [] { return QStringLiteral("7"); };
  f.BuscaEnTabla = [&](const QString& t) {
    buscadas << t;
    return t.compare(QStringLiteral("v_ta_rubros"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" 001") : QString();
  };
  f.Show();
  EXPECT_TRUE(f.Label1->Visible()) << "the banner of a barcode missing from the master";
  UtilVek& b = *f.UtilVek1;
  // The order of the items matters below, where the buttons are clicked by index: 0 looks up, 1
  // cancels, 2 saves.
  ASSERT_EQ(b.ItemCount(), 3);
  QStringList items;
  for (int i = 0; i < 3; ++i)
    items << b.Item(i).Tag + QLatin1Char('/') + b.Item(i).Caption + QLatin1Char('/') + b.Item(i).ToolTip;
  EXPECT_EQ(items, (QStringList{"CONSULTAR/Consultar/F5 Consultar", "CANCELAR/Cancelar/ESC Cancelar",
                                "GRABAR/Grabar/F2 Grabar"}));
  // F5 in the barcode field: the chosen article comes onto the form.
  f.Campo(QStringLiteral("Codigo")).SetFocus();
  Prueba::Pulsa(f, 116);
  EXPECT_EQ(f.Campo(QStringLiteral("Descripcion")).Text(), QStringLiteral("QUESO"));
  EXPECT_EQ(f.Campo(QStringLiteral("Codigo")).Text(), QStringLiteral("7790000000070"));
  EXPECT_EQ(f.LblProceso->Caption(), QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
  // F5 in the rubro field: its table's lookup, and the code is checked as on Enter.
  f.Campo(QStringLiteral("IdRubro")).SetFocus();
  // The command acts on the field that has the focus, so clicking the bar must leave the rubro
  // field as the current one. The code chosen, ' 001', is shown without its blank.
  Prueba::Click(b.PicItem(0));  // "Consultar" on the bar
  EXPECT_EQ(buscadas, QStringList{QStringLiteral("v_ta_rubros")});
  EXPECT_EQ(f.Campo(QStringLiteral("IdRubro")).Text(), QStringLiteral("001"));
  EXPECT_EQ(f.TxtDesc(0).Text(), QStringLiteral("FIAMBRES"));
  // Fields without a lookup table do nothing.
  f.Campo(QStringLiteral("Costo")).SetFocus();
  Prueba::Pulsa(f, 116);
  EXPECT_EQ(buscadas.size(), 1);
  // An unknown tag must do nothing; in particular it must not count as a save for the host reading
  // pAceptar.
  f.UtilVek1_click(QStringLiteral("otro"));
  EXPECT_FALSE(f.pAceptar);
  Prueba::Click(b.PicItem(2));  // "Grabar": saves the loaded article and hands control back
  EXPECT_TRUE(f.pAceptar);
  EXPECT_TRUE(f.GrabadoOk);
  EXPECT_FALSE(f.Visible());
  f.Show();
  // pAceptar was true after the save, so this proves that a cancelled run does not hand the
  // earlier answer to the host. Esc also unloads the form, where saving only hid it.
  Prueba::Pulsa(f, 27);  // ESC
  EXPECT_FALSE(f.pAceptar);
  EXPECT_FALSE(f.Cargado());
}

TEST_F(CamposArticulo, F7VuelveAConsultarElCodigoDeBarrasEscrito) {
  FrmArtAlta f;
  Configura(f);
  f.Show();
  QCoreApplication::processEvents();
  f.Campo(QStringLiteral("Codigo")).SetFocus();
  Prueba::Escribe(f, QStringLiteral("7790000000070"));
  // The text is set directly, without Enter, to prove that F7 queries the barcode as typed and
  // replaces whatever was half written in the other fields.
  f.Campo(QStringLiteral("Descripcion")).SetText(QStringLiteral("a medio escribir"));
  Prueba::Pulsa(f, 118);  // F7
  EXPECT_EQ(f.Campo(QStringLiteral("Descripcion")).Text(), QStringLiteral("QUESO"));
  EXPECT_EQ(f.Campo(QStringLiteral("IdArticulo")).Text(), QStringLiteral("7"));
  EXPECT_EQ(f.Campo(QStringLiteral("TasaIVA")).Text().left(2), QStringLiteral("21"));
  EXPECT_EQ(Foco(f), &f.Campo(QStringLiteral("Precio")));
  f.Unload();
}

TEST_F(CamposArticulo, ElAnfitrionProponeUnCodigoYElTipoEanDaLosDigitos) {
  FrmArtAlta f;
  Configura(f);
  // The proposed code is trimmed into the barcode box and then cleared from CodArtNuevo, so the
  // same proposal is not used twice.
  f.CodArtNuevo = QStringLiteral(" 7791234 ");
  f.PonerCodigo();
  EXPECT_EQ(f.Campo(QStringLiteral("Codigo")).Text(), QStringLiteral("7791234"));
  EXPECT_EQ(f.CodArtNuevo, QString());
  EXPECT_FALSE(f.Label1->Visible());
  // The digits are the letters C in the type, in either case: "XXCCCCCYY" has 5 and "cccc" has 4.
  // A type without any C, empty and blank included, gives 5.
  for (const auto& [tipo, digitos] : std::initializer_list<std::pair<const char*, int>>{
           {"XXCCCCCYY", 5}, {"cccc", 4}, {"", 5}, {" ", 5}, {"EAN13", 5}})
    EXPECT_EQ(FrmArtAlta::DigitosDeTipoEan(QString::fromLatin1(tipo)), digitos) << tipo;
  f.Unload();
}

}  // namespace
