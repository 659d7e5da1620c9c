// The lookup command on the customer box, worked as a cashier works it: F5 or the toolbar's "Consultar" opens
// the customers' list, a row is chosen with the keys, its code lands in the box and Enter runs, so the
// customer's pending lists load and the focus moves on.
#include "collections/pantalla_test.h"

#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using Prueba::GuionesModales;
using Prueba::Pulsa;

class Consulta : public Pantalla {
protected:
  void SetUp() override {
    Pantalla::SetUp();
    // The lookups' built-in definitions, as the program's session start writes them.
    InstalaConsultasEnSesion();
  }
  void TearDown() override {
    Pantalla::TearDown();
    LiberaConsultaGlobal();
  }
  // A key goes down in the focused widget and comes up wherever the focus is when the cashier lets go: F5
  // opens the list at once, so its release belongs to the list.
  static void Baja(int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
    DoEvents();
  }
  static void Sube(int qtKey) {
    QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
    DoEvents();
  }
  static QStringList Filas(Lib_FrmCons3& d, int columna) {
    QStringList r;
    for (int i = 1; i <= d.ListView1->ListItemsCount(); ++i) {
      ListItem& li = d.ListView1->ListItems(i);
      r << (columna == 1 ? li.Text() : li.SubItems(columna - 1));
    }
    return r;
  }
  // Clicks the toolbar item with that tag, as the mouse does.
  static void ClickBarra(FrmMvPercibos& p, const char* tag) {
    UtilVek& b = *p.UtilVek1;
    Prueba::Click(b.PicItem(b.FindItem(QString::fromLatin1(tag))));
    DoEvents();
  }
  int Pendientes(const QString& cuenta) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE CUENTA = '%1'").arg(cuenta)).toInt();
  }
};

TEST_F(Consulta, ElClienteElegidoLlegaALaCajaYSeCarga) {
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TextBox& caja = p.Campo(QStringLiteral("CABCUENTA"));
  Prueba::Click(caja);
  ASSERT_EQ(p.ActiveControl(), &caja);
  GuionesModales g;
  QStringList codigos;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    Sube(Qt::Key_F5);
    codigos = Filas(d, 2);
    // The first letters position the list; Down goes into it and to the next row; Enter chooses.
    Prueba::Escribe(d, QStringLiteral("com"));
    Pulsa(d, vbKeyDown);
    Pulsa(d, vbKeyDown);
    Pulsa(d, vbKeyReturn);
  });
  Baja(Qt::Key_F5);
  ASSERT_EQ(g.Ejecutados(), 1);
  // The demo cashier is seller 1: only that seller's customers are listed, by name.
  EXPECT_EQ(codigos, (QStringList{"CL0006", "CL0001", "CL0004", "CL0003"}));
  EXPECT_EQ(caja.Text(), QStringLiteral("CL0001"));
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), Pendientes(QStringLiteral("CL0001")));
  EXPECT_NE(p.ActiveControl(), &caja);

  // The toolbar's item does the same from the mouse; Esc in the list changes nothing.
  Prueba::Click(caja);
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) { Pulsa(f, vbKeyEscape); });
  ClickBarra(p, "CONSULTAR");
  EXPECT_EQ(g.Ejecutados(), 2);
  EXPECT_EQ(caja.Text(), QStringLiteral("CL0001"));
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), Pendientes(QStringLiteral("CL0001")));
}

struct CasoVendedor {
  const char* nombre;
  const char* vendedor;  // the cashier's seller id
  QStringList codigos;   // the customers listed, by name
};

TEST_F(Consulta, CadaVendedorVeSusClientes) {
  // A seller id holding a quote is a value of the condition, never part of its text.
  Sql(QStringLiteral("UPDATE MA_CUENTASADIC SET IDVENDEDOR = 'O''7' WHERE CODIGO = 'CL0005'"));
  const CasoVendedor casos[] = {
      {"sin vendedor ve a los activos", "", {"CL0005", "CL0002", "CL0001", "CL0004", "CL0003"}},
      {"vendedor 2", "   2", {"CL0002"}},
      {"vendedor con comilla", "O''7", {"CL0005"}},
  };
  for (const CasoVendedor& k : casos) {
    SCOPED_TRACE(k.nombre);
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET IDVENDEDOR = '%1' WHERE NOMBRE = 'CAJERO'").arg(k.vendedor));
    FrmMvPercibos& p = Arranca();
    Prueba::Click(p.Campo(QStringLiteral("CABCUENTA")));
    GuionesModales g;
    QStringList codigos;
    g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
      Sube(Qt::Key_F5);
      codigos = Filas(static_cast<Lib_FrmCons3&>(f), 2);
      Pulsa(f, vbKeyEscape);
    });
    Baja(Qt::Key_F5);
    EXPECT_EQ(g.Ejecutados(), 1);
    EXPECT_EQ(codigos, k.codigos);
    // Nothing chosen: the box keeps its text and no customer is loaded.
    EXPECT_EQ(p.LvwPendientes->ListItemsCount(), 0);
    f->Destruye();
    f.reset();
  }
}

}  // namespace
