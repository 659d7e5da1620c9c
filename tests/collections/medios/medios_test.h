// The payment-means grid of the collections screen driven as the cashier drives it: a click on a cell, the
// value typed with real keys into the grid's editor, Enter; the operator's boxes answered by script.
#pragma once

#include "collections/pantalla_test.h"

#include "session/formato.h"

#include <QDate>

class Medios : public Pantalla {
protected:
  FrmMvPercibos& Abre(const QString& cliente = QStringLiteral("CL0004")) {
    FrmMvPercibos& p = Arranca();
    // Refusals are OK-only boxes: answered OK, read back by Rechazo().
    op->AceptaAvisos();
    p.ChkMarcar->SetValue(vbUnchecked);
    TextBox& c = p.Campo(QStringLiteral("CABCUENTA"));
    c.SetFocus();
    DoEvents();
    c.SetText(cliente);
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
    p.SSTab1->SetTab(1);
    DoEvents();
    return p;
  }
  // A text the keys cannot type (the editor's key filter keeps letters out of numeric cells), as pasted.
  void Pega(FrmMvPercibos& p, int fila, int col, const QString& texto) {
    MSFlexGrid& g = *p.MSFlexGrid2;
    g.SetFocus();
    DoEvents();
    Prueba::ClickCelda(g, fila, col);
    Prueba::Pulsa(p, vbKeySpace);
    ASSERT_TRUE(p.txtEdit2->Visible()) << "col " << col;
    CierraBusqueda(p);
    p.txtEdit2->SetText(texto);
    Prueba::Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  // Leaves a refused editor without writing its text (Esc would ask to abandon the receipt).
  void Deja(FrmMvPercibos& p) {
    if (p.txtEdit2->Visible()) p.txtEdit2->SetVisible(false);
  }
  // The refusal the last confirmation showed ("" when none).
  QString Rechazo() {
    for (const auto& c : op->Cajas())
      if (c.titulo == QLatin1String("Aviso al operador...")) return c.texto;
    return QString();
  }
  QString Celda(FrmMvPercibos& p, int fila, int col) { return p.MSFlexGrid2->TextMatrix(fila, col); }
  // Ticks a pending document or credit (type and number) with a click and the space bar, on its tab.
  void Tilda(FrmMvPercibos& p, ListView& l, const QString& tc, const QString& numero) {
    p.SSTab1->SetTab(0);
    DoEvents();
    for (int i = 1; i <= l.ListItemsCount(); ++i) {
      if (l.ListItems(i).Text().trimmed() != tc || l.ListItems(i).SubItems(2) != numero) continue;
      Prueba::ClickItem(l, i);
      Prueba::Pulsa(p, vbKeySpace);
      ASSERT_TRUE(l.ListItems(i).Checked());
      return;
    }
    FAIL() << tc.toStdString() << " " << numero.toStdString();
  }
};
