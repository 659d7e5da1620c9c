// What the control does when the grid and the in-cell editor report the operator's mouse, keys and focus,
// and the events it raises for each: click highlight, check shortcuts, keyboard paging across pages,
// skipping of hidden columns and the current-cell look.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"

#include <exception>

namespace {
constexpr int kCian = 0xFFFF00;  // RGB(0, 255, 255)
// Columns this narrow are hidden ones: the arrows pass over them.
constexpr double kAnchoOculta = 20;

}  // namespace

void QzDbGridCFiltros::LookCeldaActual(bool entra) {
  MSHFlexGrid& g = MSFlexGrid1();
  PasoSilencioso([&] {
    FormatoCelda(g.Row(), g.Col(), [entra](MSFlexGrid& m) {
      m.SetCellBackColor(entra ? kCian : int(vbWhite));
      m.SetCellFontBold(entra);
    });
  });
}

void QzDbGridCFiltros::MSFlexGrid1_Click() {
  MSHFlexGrid& g = MSFlexGrid1();
  if (g.MouseRow() > 0) {
    const int r = g.Row();
    if (prevRow != -1) ColorReposo(prevRow);
    ResaltaFila(r);
    prevRow = r;
  }
  if (pCheckList && g.MouseCol() == 0) {
    if (g.MouseRow() == 0)
      MarcarTodasCheck();
    else
      MarcarFilaCheck(g.MouseRow());
  }
  if (pPintaFilaSel) LookCeldaActual(true);
  MsFlexGridClick();
}

void QzDbGridCFiltros::MSFlexGrid1_DblClick() {
  const int r = MSFlexGrid1().Row();
  if (r > 0 && BuscarFilaMarcada(r) != -1) {
    QuitarFilaMarcada(r);
    ColorReposo(r);
  }
  MsFlexGridDblClick();
}

void QzDbGridCFiltros::MSFlexGrid1_EnterCell() {
  if (pPintaFilaSel) LookCeldaActual(true);
  MsFlexGridEnterCell();
}

void QzDbGridCFiltros::MSFlexGrid1_LeaveCell() {
  if (pPintaFilaSel) LookCeldaActual(false);
  MSFlexGridLeaveCell();
}

void QzDbGridCFiltros::MSFlexGrid1_KeyDown(int& KeyCode, int& Shift) {
  MSFlexGridKeyDown(KeyCode, Shift);
  if (KeyCode == 0) return;
  MSHFlexGrid& g = MSFlexGrid1();
  if (KeyCode == vbKeySpace && pCheckList && g.Col() == 0) {
    if (g.Row() == 0)
      MarcarTodasCheck();
    else
      MarcarFilaCheck(g.Row());
    KeyCode = 0;
    return;
  }
  switch (KeyCode) {
    case vbKeyPageDown:
      CmdSiguiente_Click();
      break;
    case vbKeyPageUp:
      CmdAnterior_Click();
      break;
    case vbKeyDown:
      contadorArriba_ = 0;
      if (g.Row() == g.Rows() - 1) {
        if (contadorAbajo_ == 1) {
          contadorAbajo_ = 0;
          CmdSiguiente_Click();
        } else {
          ++contadorAbajo_;
        }
      }
      break;
    case vbKeyUp:
      contadorAbajo_ = 0;
      if (g.Row() == 1) {
        if (contadorArriba_ == 1) {
          contadorArriba_ = 0;
          CmdAnterior_Click();
        } else {
          ++contadorArriba_;
        }
      }
      break;
    case vbKeyRight:
    case vbKeyLeft: {
      // From a hidden column the first shown one that way becomes current; the grid's own move of the arrow then
      // follows from there (hidden column 3, shown 4: the arrow ends on 5), as it does from a shown column.
      const int paso = KeyCode == vbKeyRight ? 1 : -1;
      const int antes = g.Col();
      for (int c = antes; c >= 0 && c < g.Cols(); c += paso) {
        if (g.ColWidth(c) > kAnchoOculta) {
          ++pintando_;
          PasoSilencioso([&] { g.SetCol(c); });
          --pintando_;
          break;
        }
      }
      MSFlexGrid1_EnterCell();
      if (g.Col() != antes) {
        // The grid leaves its own move to a handler that moved the cell: it is made here.
        const int destino = g.Col() + paso;
        if (destino >= g.FixedCols() && destino < g.Cols()) PasoSilencioso([&] { g.SetCol(destino); });
      }
      break;
    }
    default:
      break;
  }
}

void QzDbGridCFiltros::MSFlexGrid1_MouseMove(int, int, float, float) { Desmarca(); }

void QzDbGridCFiltros::txtEdit1_GotFocus() {
  MSHFlexGrid& g = MSFlexGrid1();
  PasoSilencioso([&] {
    FormatoCelda(g.Row(), g.Col(), [](MSFlexGrid& m) {
      m.SetCellFontBold(false);
      m.SetCellBackColor(vbWhite);
    });
  });
  TextBox& e = txtEdit1();
  e.SetBackColor(kCian);
  e.SetFontBold(true);
  txtEditGotFocus();
}

void QzDbGridCFiltros::txtEdit1_LostFocus() {
  TextBox& e = txtEdit1();
  e.SetBackColor(vbWhite);
  e.SetFontBold(false);
  txtEditLostFocus();
}
