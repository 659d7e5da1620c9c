// The collections screen's two grids as the operator edits them: the floating editors laid over a cell
// (which cells open for which row kind, the editors' properties per column, the event order), Delete and
// Insert in a grid, and the move to the next expected cell after a confirmed value.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "collections/importecelda.h"
#include "controls/codesearch/rt_busquedacodigo.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"

using U = KolmVek2::Utilidades;

namespace {
bool Nombre(const Control& c, const char* n) {
  return c.Name().trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
}
bool EsUno(int c, std::initializer_list<int> l) {
  for (int x : l)
    if (x == c) return true;
  return false;
}
}  // namespace

void FrmMvPercibos::EnlazaEventosGrillas() {
  MSFlexGrid& g1 = *MSFlexGrid1;
  MSFlexGrid& g2 = *MSFlexGrid2;
  const auto prepara1 = [this] {
    Estado.CampoActivo = &*TxtEdit;
    TextPropiedades(*TxtEdit, MSFlexGrid1->Col());
  };
  const auto prepara2 = [this] {
    Estado.CampoActivo = &*txtEdit2;
    TextPropiedades(*txtEdit2, MSFlexGrid2->Col());
  };
  g1.Click = prepara1;
  g1.EnterCell = prepara1;
  g1.GotFocus = [this, prepara1] {
    prepara1();
    if (CierraEditor(*MSFlexGrid1, *TxtEdit) && !Estado.Grabando) ObtieneTotales();
  };
  g1.KeyDown = [this, prepara1](int& KeyCode, int) {
    prepara1();
    MsflexKey(*MSFlexGrid1, KeyCode);
  };
  g1.KeyPress = [this](int& KeyAscii) { MsflexGridEdt(*MSFlexGrid1, *TxtEdit, int16_t(KeyAscii)); };
  g1.DblClick = [this] { MsflexGridEdt(*MSFlexGrid1, *TxtEdit, 32); };
  g1.LeaveCell = [this] { CierraEditor(*MSFlexGrid1, *TxtEdit); };

  TxtEdit->GotFocus = [this] {
    Estado.CampoActivo = &*TxtEdit;
    TextPropiedades(*TxtEdit, MSFlexGrid1->Col());
    TxtEdit->SetBackColor(ColorFondoFoco());
    TxtEdit->SetForeColor(ColorLetraFoco());
  };
  TxtEdit->KeyPress = [this](int& KeyAscii) {
    if (MSFlexGrid1->Col() <= 0) return;
    const QString dec = Dll_Texto().SimboloDec();
    if (KeyAscii == ',' || KeyAscii == '.') KeyAscii = dec.at(0).unicode();
    RechazaSegundaMarcaDecimal(*TxtEdit, KeyAscii);
  };
  TxtEdit->KeyDown.Conecta(this, &FrmMvPercibos::TxtEdit_KeyDown);
  TxtEdit->LostFocus = [this] { TxtEdit->SetBackColor(vbWhite); };

  g2.Click = prepara2;
  g2.EnterCell = prepara2;
  g2.GotFocus = [this, prepara2] {
    prepara2();
    if (CierraEditor(*MSFlexGrid2, *txtEdit2) && !Estado.Grabando) ObtieneTotales();
  };
  g2.KeyDown = [this, prepara2](int& KeyCode, int) {
    MsflexKey(*MSFlexGrid2, KeyCode);
    prepara2();
    txtEdit2->SetText(txtEdit2->Text().trimmed());
  };
  g2.KeyPress = [this](int& KeyAscii) {
    TextPropiedades(*txtEdit2, MSFlexGrid2->Col());
    if (txtEdit2->DataField() == QLatin1String("MP_AUTORIZACION") && KeyAscii == vbKeyBack) {
      txtEdit2->SetText(QString());
      MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), 12, QString());
    }
    MsflexGridEdt(*MSFlexGrid2, *txtEdit2, int16_t(KeyAscii));
    Dll_Texto().ClsDatosOk(*txtEdit2, KeyAscii);
  };
  g2.DblClick = [this] { MsflexGridEdt(*MSFlexGrid2, *txtEdit2, 32); };
  g2.LeaveCell = [this] { CierraEditor(*MSFlexGrid2, *txtEdit2); };

  txtEdit2->GotFocus = [this] {
    Estado.CampoActivo = &*txtEdit2;
    TextPropiedades(*txtEdit2, MSFlexGrid2->Col());
    txtEdit2->SetBackColor(ColorFondoFoco());
    txtEdit2->SetForeColor(ColorLetraFoco());
  };
  txtEdit2->KeyPress = [this](int& KeyAscii) {
    Estado.CampoActivo = &*txtEdit2;
    TextPropiedades(*txtEdit2, MSFlexGrid2->Col());
    // A numeric cell (no length limit) refuses a second decimal mark with its reason, never silently.
    if (txtEdit2->MaxLength() == 0 && RechazaSegundaMarcaDecimal(*txtEdit2, KeyAscii)) return;
    Dll_Texto().ClsDatosOk(*txtEdit2, KeyAscii);
  };
  txtEdit2->KeyDown.Conecta(this, &FrmMvPercibos::txtEdit2_KeyDown);
  txtEdit2->KeyUp = [this](int& KeyCode, int) {
    AlSoltarTeclaEnCaja(*BusquedaCodigo2, *txtEdit2, KeyCode, DBPrincipal().gConnString, UsuarioSesion());
  };
  txtEdit2->LostFocus = [this] { txtEdit2->SetBackColor(vbWhite); };
}

void FrmMvPercibos::TxtEdit_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  CampoValida(*TxtEdit);
  if (Estado.Abortar) return;
  EditKeyCode(*MSFlexGrid1, *TxtEdit, KeyCode, 0);
}

void FrmMvPercibos::txtEdit2_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  BusquedaCodigo2->CodigoAnt = txtEdit2->Text();
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  CampoValida(*txtEdit2);
  if (Estado.Abortar) return;
  EditKeyCode(*MSFlexGrid2, *txtEdit2, KeyCode, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Row kinds of the payment-means grid

bool FrmMvPercibos::FilaEfectivoOTarjeta(int Fila) {
  const QString c = MSFlexGrid2->TextMatrix(Fila, 0).trimmed();
  if (c.isEmpty()) return false;
  QString d;
  return EsMedioDePagoEfectivoRetencion(c, d, QString()) || EsMedioDePagoTarjeta(c, d, QString());
}

bool FrmMvPercibos::FilaDBoDC(int Fila) {
  const QString c = MSFlexGrid2->TextMatrix(Fila, 0).trimmed();
  if (c.isEmpty()) return false;
  QString cod, d;
  return EsMedioDePagoDB(c, cod, QString(), d) || EsMedioDePagoDC(c, cod, QString(), d);
}

bool FrmMvPercibos::FilaCredito(int Fila) {
  const QString c = MSFlexGrid2->TextMatrix(Fila, 0).toUpper();
  return c == QLatin1String("CB") || c == QLatin1String("CBCT") || c == QLatin1String("CBFP") ||
         c == QLatin1String("NC");
}

// ---------------------------------------------------------------------------------------------------------
// The editors

void FrmMvPercibos::TextPropiedades(TextBox& texto, long Columna) {
  if (Nombre(texto, "TxtEdit")) {
    static const char* const kCampos[] = {"AP_TCO", "AP_SUCURSAL", "AP_NUMERO", "AP_LETRA", "AP_Total", "AP_Cobrado"};
    texto.SetDataField(Columna >= 0 && Columna < 6 ? QString::fromLatin1(kCampos[Columna]) : QString());
    return;
  }
  if (!Nombre(texto, "TxtEdit2")) return;
  texto.SetDataField(QString());
  texto.SetTag(QString());
  texto.SetMaxLength(0);
  struct P {
    int col;
    const char* campo;
    int largo;
    const char* tag;
  };
  static const P kPropiedades[] = {
      {0, "MP_Cuenta", 50, "MPAGO"}, {1, "MP_Descripcion", 0, ""}, {2, "MP_Banco", 4, "V_TA_BANCOS"},
      {4, "MP_Serie", 8, ""},        {5, "MP_Comprobante", 0, ""}, {6, "MP_Vencimiento", 10, "FECHA"},
      {7, "MP_Importe", 0, ""},      {8, "MP_CLEARING", 0, ""},    {12, "MP_AUTORIZACION", 50, "BANCOSPROPIOS"}};
  for (const P& p : kPropiedades) {
    if (p.col != Columna) continue;
    texto.SetDataField(QString::fromLatin1(p.campo));
    texto.SetMaxLength(p.largo);
    texto.SetTag(QString::fromLatin1(p.tag));
  }
}

bool FrmMvPercibos::CierraEditor(MSFlexGrid& Grilla, TextBox& Edt) {
  if (!Edt.Visible()) return false;
  Grilla.SetText(Edt.Text());
  Edt.SetVisible(false);
  return true;
}

void FrmMvPercibos::MsflexGridEdt(MSFlexGrid& Grilla, TextBox& Edt, int16_t KeyAscii) {
  const int col = Grilla.Col(), fila = Grilla.Row();
  if (Nombre(Grilla, "msflexgrid1")) {
    if (col == 4 || col == 6) return;
  } else if (Nombre(Grilla, "msflexgrid2")) {
    if (col == 1 || col == 3) return;
    if (col != 7 && FilaCreditoTildado(fila)) {
      // A ticked credit leaves the receipt by unticking it, never by typing another payment over it: what is typed
      // on its account starts the next payment in the free row.
      if (col == 0 && KeyAscii > 32) {
        VaAFilaLibreMedios();
        MsflexGridEdt(Grilla, Edt, KeyAscii);
      }
      return;
    }
    if (FilaEfectivoOTarjeta(fila) && EsUno(col, {2, 4, 5, 6, 8})) return;
    if (FilaCredito(fila) && EsUno(col, {4, 8})) return;
    if (FilaDBoDC(fila) && EsUno(col, {2, 3, 4, 8})) return;
    if (col == 7 && Val(Grilla.TextMatrix(fila, 16)) > 1) {
      // A foreign-currency amount comes only from the exchange-rate dialog.
      SiguienteFila(Grilla);
      return;
    }
  }
  Pasos p([](const Err& e) {
    if (e.Number == ErrLlamadaNoValida) return int(vbIgnore);
    return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("MSFLEXGRIDEDT NroErr% = 0"));
  });
  // The grid scrolls first, so that the editor lies over its cell.
  p << [&] { CompruebaScroll(Grilla); } << [&] {
    Edt.Move(Grilla.Left() + Grilla.CellLeft(), Grilla.Top() + Grilla.CellTop(), Grilla.CellWidth(),
             Grilla.CellHeight());
  } << [&] {
    Edt.SetVisible(true);
  } << [&] {
    TextPropiedades(Edt, col);
  } << [&] {
    if (KeyAscii >= 0 && KeyAscii <= 32) {
      // An amount the grid shows grouped opens as the cashier types it.
      const Variant v = Grilla.ValorMatrix(fila, col);
      Edt.SetText(v.IsNumber() ? FmtMonedaCur(v.ToCurrency()) : Grilla.Text());
      Edt.SetSelStart(1000);
    } else {
      Edt.SetText(QString(QChar(KeyAscii)));
      Edt.SetSelStart(1);
    }
  } << [&] { Edt.SetFocus(); };
  p.Run();
}

void FrmMvPercibos::MsflexKey(MSFlexGrid& Grilla, int KeyCode) {
  Pasos p([](const Err& e) {
    return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("MSFlexGrid1_KeyDown"));
  });
  p << [&] {
    if (KeyCode == vbKeyDelete) {
      if (Nombre(Grilla, "msflexgrid1"))
        CpteVaciaLinea(Grilla.Row());
      else
        CpteMPVaciaLinea(Grilla.Row());
    } else if (KeyCode == vbKeyInsert) {
      Grilla.AddItem(QString(), Grilla.Row() + 1);
    }
  };
  p.Run();
}

// ---------------------------------------------------------------------------------------------------------
// Moving on after a confirmed cell

void FrmMvPercibos::SiguienteFila(MSFlexGrid& Grilla) {
  if (Grilla.Row() < Grilla.Rows() - 1) {
    Grilla.SetRow(Grilla.Row() + 1);
  } else {
    Grilla.SetRows(Grilla.Rows() + 1);
    Grilla.SetRow(Grilla.Rows() - 1);
  }
  Grilla.SetCol(0);
}

void FrmMvPercibos::VaAFilaLibreMedios() {
  MSFlexGrid& g = *MSFlexGrid2;
  int libre = -1;
  for (int r = g.FixedRows(); r < g.Rows() && libre < 0; ++r)
    if (g.TextMatrix(r, 0).trimmed().isEmpty()) libre = r;
  if (libre < 0) {
    g.SetRows(g.Rows() + 1);
    libre = g.Rows() - 1;
  }
  g.SetRow(libre);
  g.SetCol(0);
  g.AseguraVisible();
}

void FrmMvPercibos::CompruebaScroll(MSFlexGrid& Grilla) {
  // The current cell shows whole: below the last row in view, or under the horizontal scroll bar (which the
  // grid's height counts), the grid scrolls as far as it needs.
  if (!Grilla.RowIsVisible(Grilla.Row())) Grilla.AseguraVisible();
}

void FrmMvPercibos::EditKeyCode(MSFlexGrid& Grilla, TextBox& Edt, int KeyCode, int Shift) {
  (void)Shift;
  const auto alGrid = [&] {
    SigueTrasFallo(QStringLiteral("EditKeyCode"), [&] { Grilla.SetFocus(); });
    DoEvents();
    // The grid's focus event puts the text back; without a window focus (hidden form) it is done here.
    CierraEditor(Grilla, Edt);
  };
  const bool docs = Nombre(Grilla, "msflexgrid1");
  if (KeyCode == vbKeyReturn) {
    alGrid();
    const int col = Grilla.Col(), r = Grilla.Row();
    const int ultima = docs ? 5 : 8;
    if (col == ultima) {
      SiguienteFila(Grilla);
    } else if (docs) {
      if (col == 0) {
        if (Grilla.TextMatrix(r, 0).trimmed().isEmpty()) return;  // no move, no scroll
        Grilla.SetCol(1);
      } else if (col == 3) {
        Grilla.SetCol(5);
      } else {
        Grilla.SetCol(col + 1);
      }
    } else {
      const QString cpte = Grilla.TextMatrix(r, 0);
      switch (col) {
        case 0:
          if (FilaEfectivoOTarjeta(r))
            Grilla.SetCol(7);
          else if (FilaDBoDC(r))
            Grilla.SetCol(Grilla.TextMatrix(r, 2).trimmed().isEmpty() ? 2 : 5);
          else if (FilaCredito(r))
            Grilla.SetCol(5);
          else if (!cpte.trimmed().isEmpty())
            Grilla.SetCol(2);
          break;
        case 2:
          Grilla.SetCol(4);
          break;
        case 5:
          Grilla.SetCol(FilaCredito(r) || FilaDBoDC(r) ? 7 : 6);
          break;
        case 7: {
          const QString c = cpte.toUpper();
          if (FilaEfectivoOTarjeta(r) || FilaDBoDC(r) || c == QLatin1String("NC") || c == QLatin1String("NCFP") ||
              c == QLatin1String("CB") || c == QLatin1String("CBFP")) {
            SiguienteFila(Grilla);
          } else if (cpte.trimmed().toUpper() == QLatin1String("CHT")) {
            if (!Grilla.TextMatrix(r, 8).trimmed().isEmpty() && Grilla.Rows() > r + 1 &&
                Grilla.TextMatrix(r + 1, 0).trimmed().toUpper() == QLatin1String("CHT") &&
                Grilla.TextMatrix(r + 1, 6).trimmed().isEmpty()) {
              SiguienteFila(Grilla);
              Grilla.SetCol(6);
            } else {
              Grilla.SetCol(8);
            }
          } else {
            Grilla.SetCol(8);
          }
          break;
        }
        case 12:
          SiguienteFila(Grilla);
          break;
        default:
          if (col + 1 < Grilla.Cols()) Grilla.SetCol(col + 1);
      }
    }
  } else if (KeyCode == vbKeyUp) {
    alGrid();
    if (Grilla.Row() > Grilla.FixedRows()) Grilla.SetRow(Grilla.Row() - 1);
  } else if (KeyCode == vbKeyDown) {
    alGrid();
    if (Grilla.Row() < Grilla.Rows() - 1) {
      Grilla.SetRow(Grilla.Row() + 1);
      Grilla.SetCol(0);
    }
  }
  CompruebaScroll(Grilla);
}
