// Editing the split: the grid's set-up, the floating editor and its moves, the grid keys, the check of each
// cell with the amount derived from the percentage and back, the whole-grid checks of acceptance and the entry
// row above the grid.
#include "frmconfirmaccosto.h"
#include "posicionenlista.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "ui/dll_texto.h"

#include <QFontMetrics>
#include <cmath>

using U = KolmVek2::Utilidades;

namespace {

bool Nombre(const Control& c, const char* n) {
  return c.Name().trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
}

// The amount text at the configured decimals.
QString AlDecimal(double v) { return FmtMoneda(Variant(v), -1); }
QString AlDecimal(Currency v) { return FmtMonedaCur(v, -1); }

// Half a unit of the last decimal the grid writes (0.005 at two decimals, 0.5 at none).
Currency MedioDecimal() {
  const int decimales = DecimalesConfigurados();
  int64_t unidad = Currency::Escala;
  for (int i = 0; i < decimales && unidad > 1; ++i) unidad /= 10;
  return Currency::DesdeCrudo(std::max<int64_t>(unidad / 2, 1));
}

// Why a typed percentage or amount is refused ("" when it passes); the grid cell and the entry row share them.
QString RechazoPorcentaje(const QString& v) {
  if (!U::EsNumero(v)) return QStringLiteral("Debe ingresar un valor numérico!!!");
  const double porc = U::ValorDoble(Variant(v));
  if (porc < 0 || porc > 100) return QStringLiteral("El porcentaje debe ser un valor entre 0 y 100!!!");
  return QString();
}
QString RechazoImporte(const QString& v, Currency Total) {
  if (!U::EsNumero(v)) return QStringLiteral("Debe ingresar un valor numérico!!!");
  const Currency importe = U::ValorMoneda(Variant(v));
  if (importe < Currency()) return QStringLiteral("Debe ingresar un valor positivo!!!");
  if (importe > Total) return QStringLiteral("El importe no puede ser mayor al importe total!!!");
  return QString();
}

}  // namespace

Currency FrmConfirmaCCosto::Total() { return U::ValorMoneda(Variant(lblImporte->Caption())); }

// ---- set-up ----------------------------------------------------------------------------------------------

void FrmConfirmaCCosto::Inicializa() {
  Pasos p([](const Err& e) {
    if (e.Number == ErrLlamadaNoValida) return int(vbIgnore);
    return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("Inicializa"));
  });
  p << [&] { txtCCosto->SetText(QString()); } << [&] { txtImporte->SetText(QString()); }
    << [&] { txtPorcentaje->SetText(QString()); } << [&] { MSFLEX_InicializaCC(); };
  p.Run();
}

void FrmConfirmaCCosto::MSFLEX_InicializaCC() {
  MSFlexGrid& g = *FgCCosto;
  g.SetFixedCols(0);
  g.SetCols(5);
  g.SetRows(1);
  static const char* const kTitulos[] = {"Línea", "C.Costo", "Descripción", "Porcentaje", "Importe"};
  for (int c = 0; c < 5; ++c) g.SetTextMatrix(0, c, QString::fromUtf8(kTitulos[c]));
  // Each row as tall as the grid's own font, each column at least as wide as its heading in it (the desktop's font
  // may be larger than the form's).
  const QFontMetrics fm(g.Widget()->font());
  const auto ancho = [&](int c, int letras) {
    g.SetColWidth(c, std::max(TextWidth(QString(letras, u'X')),
                              PixelesATwips(fm.horizontalAdvance(QString::fromUtf8(kTitulos[c])) + 12)));
  };
  g.SetRowHeightMin(PixelesATwips(fm.height() + 4));
  ancho(0, 6);
  ancho(1, 8);
  ancho(4, 10);
  ancho(3, 10);
  g.SetColWidth(2, std::max(0.0, g.Width() - g.ColWidth(0) - g.ColWidth(1) - g.ColWidth(3) - g.ColWidth(4) - 400));
}

int FrmConfirmaCCosto::BuscaEnLista(const QString& Lista, const QString& Nombre, const QString& Separador) {
  return PosicionEnLista(Lista, Nombre, Separador);
}

void FrmConfirmaCCosto::AgregaLinea(const QString& Numero, const QString& CCosto, const QString& Porcentaje,
                                    const QString& Importe) {
  MSFlexGrid& g = *FgCCosto;
  g.SetRows(g.Rows() + 1);
  const int r = g.Rows() - 1;
  g.SetTextMatrix(r, 0, Numero);
  g.SetTextMatrix(r, 1, CCosto);
  g.SetTextMatrix(r, 2, DescripcionCentro(CCosto));
  g.SetTextMatrix(r, 3, Porcentaje);
  g.SetTextMatrix(r, 4, Importe);
}

void FrmConfirmaCCosto::CierraRedondeo() {
  // Each proposed amount is its share of the line rounded to the decimals amounts are kept with, so the shares may
  // add up to a unit more or less than the line (70 % and 30 % of 12.125 at three decimals give 8.488 and 3.638).
  // When the percentages make 100, the last line takes what the roundings left and the split covers the line.
  MSFlexGrid& g = *FgCCosto;
  Currency porcentajes, importes;
  int ultima = -1;
  for (int i = 1; i < g.Rows(); ++i) {
    if (g.TextMatrix(i, 1).trimmed().isEmpty()) continue;
    porcentajes += U::ValorMoneda(Variant(g.TextMatrix(i, 3)));
    importes += U::ValorMoneda(Variant(g.TextMatrix(i, 4)));
    ultima = i;
  }
  if (ultima < 0 || porcentajes != Currency(100)) return;
  const Currency diferencia = RedondeoDeFmtMoneda(Total()) - importes;
  if (diferencia == Currency()) return;
  g.SetTextMatrix(ultima, 4, AlDecimal(U::ValorMoneda(Variant(g.TextMatrix(ultima, 4))) + diferencia));
}

// ---- the floating editor ---------------------------------------------------------------------------------

void FrmConfirmaCCosto::TextPropiedades(TextBox& texto, int Columna) {
  if (!Nombre(texto, "TxtEdit2")) return;
  switch (Columna) {
    case 1:
      texto.SetDataField(QStringLiteral("CCosto"));
      texto.SetMaxLength(4);
      texto.SetTag(QStringLiteral("CCOSTO"));
      break;
    case 3:
      texto.SetDataField(QStringLiteral("Porcentaje"));
      texto.SetMaxLength(0);
      texto.SetTag(QString());
      break;
    case 4:
      texto.SetDataField(QStringLiteral("Importe"));
      texto.SetMaxLength(0);
      texto.SetTag(QString());
      break;
    default:
      break;
  }
}

bool FrmConfirmaCCosto::CierraEditor() {
  if (!txtEdit2->Visible()) return false;
  FgCCosto->SetText(txtEdit2->Text());
  txtEdit2->SetVisible(false);
  return true;
}

void FrmConfirmaCCosto::MsflexGridEdt(MSFlexGrid& Grilla, TextBox& Edt, int KeyAscii) {
  if (Nombre(Grilla, "fgccosto") && (Grilla.Col() == 0 || Grilla.Col() == 2)) {
    Grilla.SetCol(Grilla.Col() + 1);
    return;
  }
  // A grid with its heading only has no line to edit (Insert adds one).
  if (Grilla.Row() < Grilla.FixedRows()) return;
  TextPropiedades(Edt, Grilla.Col());
  if (KeyAscii < 0 || KeyAscii > 32) {
    Edt.SetText(QString(CaracterAnsi(KeyAscii)));
    Edt.SetSelStart(1);
  } else {
    Edt.SetText(Grilla.Text());
    Edt.SetSelStart(1000);
  }
  Edt.Move(Grilla.Left() + Grilla.CellLeft(), Grilla.Top() + Grilla.CellTop(), Grilla.CellWidth(), Grilla.CellHeight());
  Edt.SetVisible(true);
  if (Grilla.Height() < Grilla.CellTop() + Grilla.CellHeight() && Grilla.TopRow() + 1 < Grilla.Rows())
    Grilla.SetTopRow(Grilla.TopRow() + 1);
  Edt.SetFocus();
}

void FrmConfirmaCCosto::txtEdit2_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  TextPropiedades(*txtEdit2, FgCCosto->Col());
  CampoValida(*txtEdit2);
  if (!abortar_) EditKeyCode(*FgCCosto, *txtEdit2, KeyCode, 0);
}

void FrmConfirmaCCosto::txtEdit2_KeyPress(int& KeyAscii) {
  TextPropiedades(*txtEdit2, FgCCosto->Col());
  if (FgCCosto->Col() > 0 && (KeyAscii == ',' || KeyAscii == '.')) {
    const QString dec = Dll_Texto().SimboloDec();
    KeyAscii = dec.at(0).unicode();
    if (txtEdit2->TextoSinSeleccion().contains(dec)) KeyAscii = 0;  // a mark in the selection goes with it
  }
  if (KeyAscii == vbKeyReturn) KeyAscii = 0;
}

void FrmConfirmaCCosto::EditKeyCode(MSFlexGrid& Grilla, TextBox& Edt, int KeyCode, int Shift) {
  (void)Shift;
  (void)Edt;
  Pasos p([](const Err& e) {
    if (e.Number == ErrLlamadaNoValida) return int(vbIgnore);
    return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("EditKeyCode"));
  });
  const auto alGrid = [&] {
    Grilla.SetFocus();
    DoEvents();
    // The grid's focus event puts the text back; on a window without the focus it is done here.
    CierraEditor();
  };
  p << [&] {
    if (KeyCode == vbKeyReturn) {
      alGrid();
      const int col = Grilla.Col();
      if (col == 4) {
        if (Grilla.Row() < Grilla.Rows() - 1) {
          Grilla.SetRow(Grilla.Row() + 1);
        } else {
          Grilla.SetRows(Grilla.Rows() + 1);
          Grilla.SetRow(Grilla.Rows() - 1);
          Grilla.SetTextMatrix(Grilla.Row(), 0, QString::number(Grilla.Row()));
        }
        Grilla.SetCol(1);
      } else if (col == 1) {
        Grilla.SetCol(3);
      } else if (col + 1 < Grilla.Cols()) {
        Grilla.SetCol(col + 1);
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
  } << [&] {
    if (Grilla.Height() < Grilla.CellTop() + Grilla.CellHeight() && Grilla.TopRow() + 1 < Grilla.Rows())
      Grilla.SetTopRow(Grilla.TopRow() + 1);
  };
  p.Run();
}

void FrmConfirmaCCosto::MsflexKey(MSFlexGrid& Grilla, int KeyCode) {
  Pasos p([](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("MSFlexGrid1_KeyDown")); });
  p << [&] {
    if (KeyCode == vbKeyDelete) {
      if (Grilla.Rows() < 2) return;
      if (Grilla.Row() > 1)
        Grilla.RemoveItem(Grilla.Row());
      else
        LimpiaFilaGrilla(Grilla, 1, 0);
    } else if (KeyCode == vbKeyEnd) {
      EnviaTab();
    } else if (KeyCode == vbKeyInsert) {
      Grilla.SetRows(Grilla.Rows() + 1);
      Grilla.SetTextMatrix(Grilla.Rows() - 1, 0, QString::number(Grilla.Rows() - 1));
    }
  };
  p.Run();
}

// ---- the cell check ----------------------------------------------------------------------------------------

bool FrmConfirmaCCosto::CampoValida(TextBox& texto) {
  abortar_ = false;
  QString mensaje;
  Pasos p([](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("CAMPO_VALIDA")); });
  p << [&] {
    MSFlexGrid& g = *FgCCosto;
    const QString v = texto.Text().trimmed();
    const QString campo = texto.DataField().trimmed().toUpper();
    const int fila = g.Row();
    if (campo == QLatin1String("PORCENTAJE")) {
      if (v.isEmpty()) {
        if (!g.TextMatrix(fila, 1).isEmpty()) mensaje = QStringLiteral("Debe ingresar un porcentaje!!!");
        return;
      }
      mensaje = RechazoPorcentaje(v);
      if (!mensaje.isEmpty()) return;
      const double porc = U::ValorDoble(Variant(v));
      g.SetTextMatrix(fila, 4, AlDecimal(Total().ToDouble() * porc / 100));
      texto.SetText(AlDecimal(porc));
      // The totals under the grid count the new value: it is in its cell before they are summed.
      g.SetTextMatrix(fila, 3, texto.Text());
      ObtenerRestoImporte();
    } else if (campo == QLatin1String("IMPORTE")) {
      if (v.isEmpty()) {
        if (!g.TextMatrix(fila, 1).isEmpty()) mensaje = QStringLiteral("Debe ingresar un importe!!!");
        return;
      }
      mensaje = RechazoImporte(v, Total());
      if (!mensaje.isEmpty()) return;
      const Currency importe = U::ValorMoneda(Variant(v));
      g.SetTextMatrix(fila, 3, AlDecimal(importe * Currency(100) / Total()));
      texto.SetText(AlDecimal(importe));
      g.SetTextMatrix(fila, 4, texto.Text());
      ObtenerRestoImporte();
    } else if (campo == QLatin1String("CCOSTO")) {
      if (v.isEmpty()) {
        if (!g.TextMatrix(fila, 4).isEmpty()) {
          mensaje = QStringLiteral("Debe ingresar un Centro de Costo.");
          return;
        }
      } else {
        Recordset rs;
        if (!DBPrincipal().ExisteEnTabla(QStringLiteral("TA_CCOSTO"), v, QStringLiteral("CODIGO"), &rs, vbString,
                                         QString(), true)) {
          mensaje = QStringLiteral("El Centro de Costo ingresado es inexistente.");
          return;
        }
        g.SetTextMatrix(fila, 2, U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString());
        const Variant titulo = U::ValorCampo(rs.Fields(QStringLiteral("Titulo")));
        DBPrincipal().CierraRecordset(rs);
        if (!titulo.ToString().isEmpty() && U::ValorDoble(titulo) != 0) {
          mensaje = QStringLiteral("El centro de Costos es Titulo, seleccione otro!");
          return;
        }
      }
      for (int i = 1; i < g.Rows(); ++i) {
        if (i == fila) continue;
        if (g.TextMatrix(i, 1).trimmed().compare(v, Qt::CaseInsensitive) == 0) {
          mensaje = QStringLiteral("El Centro de Costo se repite en la línea ") + g.TextMatrix(i, 0);
          return;
        }
      }
    }
  };
  p.Run();
  if (!mensaje.isEmpty()) AvisoOperador(mensaje);
  return abortar_;
}

// ---- whole-grid checks -------------------------------------------------------------------------------------

bool FrmConfirmaCCosto::RevalidaGrilla() {
  abortar_ = false;
  MSFlexGrid& g = *FgCCosto;
  for (int i = 1; i < g.Rows(); ++i) {
    g.SetRow(i);
    g.SetCol(1);
    txtEdit2->SetText(U::ValorCampo(Variant(g.TextMatrix(i, 1))).ToString());
    TextPropiedades(*txtEdit2, 1);
    CampoValida(*txtEdit2);
    if (abortar_) break;
  }
  return !abortar_;
}

bool FrmConfirmaCCosto::Validato(Currency& Porc, Currency& Importe) {
  MSFlexGrid& g = *FgCCosto;
  int conPorcentaje = 0;
  for (int i = 1; i < g.Rows(); ++i) {
    Importe += U::ValorMoneda(Variant(g.TextMatrix(i, 4)));
    const Currency p = U::ValorMoneda(Variant(g.TextMatrix(i, 3)));
    Porc += p;
    if (p != Currency()) ++conPorcentaje;
  }
  const QString total = FmtMoneda(lblImporte->Caption(), -1);
  if (U::ValorMoneda(Variant(total)) == Currency() && Importe == Currency()) return true;  // nothing to distribute
  // The amounts add up to the line amount exactly at the configured decimals: no part of the line is left
  // unassigned or assigned twice. Each percentage is its amount's share as the grid writes it (rounded to those
  // decimals), so three thirds of 1000 (333.33 + 333.33 + 333.34) show 33.33 each: the percentages may miss 100
  // by less than half a unit of the last decimal per line.
  if (FmtMonedaCur(Importe, -1) != total) return false;
  Currency diferencia = Porc - Currency(100);
  if (diferencia < Currency()) diferencia = -diferencia;
  return diferencia == Currency() || diferencia < MedioDecimal() * conPorcentaje;
}

// ---- the entry row -----------------------------------------------------------------------------------------

void FrmConfirmaCCosto::txtPorcentaje_KeyPress(int& KeyAscii) {
  if (KeyAscii != vbKeyReturn) return;
  abortar_ = false;
  QString mensaje;
  Pasos p(
      [](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("CAMPO_Valida_Porcentaje")); });
  p << [&] {
    const QString v = txtPorcentaje->Text().trimmed();
    if (!v.isEmpty()) {
      mensaje = RechazoPorcentaje(v);
      if (!mensaje.isEmpty()) return;
      const double porc = U::ValorDoble(Variant(v));
      txtImporte->SetText(AlDecimal(Total().ToDouble() * porc / 100));
      txtPorcentaje->SetText(AlDecimal(porc));
    }
    txtImporte->SetFocus();
    txtImporte->SetSelStart(0);
    txtImporte->SetSelLength(txtImporte->Text().size());
  };
  p.Run();
  if (!mensaje.isEmpty()) AvisoOperador(mensaje);
  KeyAscii = 0;
}

void FrmConfirmaCCosto::txtImporte_KeyPress(int& KeyAscii) {
  if (KeyAscii != vbKeyReturn) return;
  abortar_ = false;
  QString mensaje;
  Pasos p([](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("CAMPO_Valida_Importe")); });
  p << [&] {
    const QString v = txtImporte->Text().trimmed();
    if (!v.isEmpty()) {
      mensaje = RechazoImporte(v, Total());
      if (!mensaje.isEmpty()) return;
      const Currency importe = U::ValorMoneda(Variant(v));
      txtPorcentaje->SetText(AlDecimal(importe * Currency(100) / Total()));
      txtImporte->SetText(AlDecimal(importe));
    }
    AsignarDatos();
  };
  p.Run();
  if (!mensaje.isEmpty()) AvisoOperador(mensaje);
  KeyAscii = 0;
}

void FrmConfirmaCCosto::AsignarDatos() {
  MSFlexGrid& g = *FgCCosto;
  if (lineaElegida_ == 0) TomarDatosgrid();
  if (lineaElegida_ > 0 && lineaElegida_ < g.Rows()) {
    const QString porc = FmtMoneda(txtPorcentaje->Text());
    if (porc != FmtMonedaCur(Currency()) && porc != g.TextMatrix(lineaElegida_, 3))
      g.SetTextMatrix(lineaElegida_, 3, porc);
    const QString importe = FmtMoneda(txtImporte->Text());
    if (importe != FmtMonedaCur(Currency()) && importe != g.TextMatrix(lineaElegida_, 4))
      g.SetTextMatrix(lineaElegida_, 4, importe);
    const int fila = g.Row(), col = g.Col();
    for (int c = 1; c <= 4; ++c) {
      g.SetRow(lineaElegida_);
      g.SetCol(c);
      g.SetCellBackColor(vbWhite);
    }
    g.SetRow(fila);
    g.SetCol(col);
  }
  txtCCosto->SetText(QString());
  txtPorcentaje->SetText(QString());
  txtImporte->SetText(QString());
  ObtenerRestoImporte();
}

void FrmConfirmaCCosto::TomarDatosgrid() {
  MSFlexGrid& g = *FgCCosto;
  const QString buscado = txtCCosto->Text().trimmed();
  for (int i = 1; i < g.Rows(); ++i) {
    if (g.TextMatrix(i, 2).compare(buscado, Qt::CaseInsensitive) != 0 &&
        g.TextMatrix(i, 1).compare(buscado, Qt::CaseInsensitive) != 0)
      continue;
    lineaElegida_ = i;
    g.SetRow(i);
    for (int c = 1; c <= 4; ++c) {
      g.SetCol(c);
      g.SetCellBackColor(vbGreen);
    }
    txtPorcentaje->SetText(g.TextMatrix(i, 3));
    txtImporte->SetText(g.TextMatrix(i, 4));
    focoEnLista_ = false;
    list->SetVisible(false);
    return;
  }
}
