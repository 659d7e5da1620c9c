#include "ui/dll_texto.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "platform/variant/variant.h"
#include "session/formato.h"

#include <QDate>
#include <QTime>

namespace {

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EsDigito(int k) { return k >= '0' && k <= '9'; }

// 1-based character access on a text already fitted to its width.
void Pon(QString& s, int pos, QChar c) {
  if (pos >= 1 && pos <= s.size()) s[pos - 1] = c;
}
QChar En(const QString& s, int pos) { return pos >= 1 && pos <= s.size() ? s[pos - 1] : QChar(); }

bool FechaValida(const QString& t) {
  const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
  return d.isValid();
}
bool HoraValida(const QString& t) {
  const QTime h = QTime::fromString(t.trimmed(), QStringLiteral("hh:mm"));
  return h.isValid();
}

// The index of a text box, or none when it is not an array member (then it passes every index test).
bool IndicePasa(const Control& c, int desde) { return !c.EsMiembroDeArreglo() || c.Index() >= desde; }

}  // namespace

DllTexto& Dll_Texto() {
  static DllTexto instancia;
  return instancia;
}

void DllTexto::ClsAsignarDatos(const Arr<TextBox>& Texto, Recordset& LRCS) {
  try {
    if (LRCS.BOF()) return;
    if (LRCS.EOF_()) return;
    const int desde = Texto.LBound(), hasta = Texto.UBound();
    for (indice_ = int16_t(desde); indice_ <= hasta; ++indice_) {
      if (!Texto.Existe(indice_)) continue;
      TextBox& t = Texto(indice_);
      columna_ = Trim(t.DataField());
      if (columna_.isEmpty()) continue;
      Variant v;
      try {
        v = KolmVek2::Utilidades::ValorCampo(LRCS.Fields(columna_));
      } catch (const std::exception& e) {
        AnotaFalloSeguido(QStringLiteral("DllTexto.ClsAsignarDatos"), e);
        continue;  // a column the recordset does not have leaves the element as it was
      }
      const QString valor = Trim(v.ToString());
      if (Es(columna_, "PeriodoDesde") || Es(columna_, "PeriodoHasta")) {
        t.SetText(valor.isEmpty() ? QString() : Format(v, QStringLiteral("dd/mm/yyyy")));
      } else if (Es(columna_, "Importe1") || Es(columna_, "Importe2") || Es(columna_, "Importe3")) {
        t.SetText(FmtMoneda(valor, 2, true, 0));
      } else {
        t.SetText(valor);
      }
    }
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsAsignarDatos"), e);
    MsgBox(QStringLiteral("Error en AsignarDatos"), vbCritical, QStringLiteral("Aviso al programador"));
  }
}

void DllTexto::ClsTabindex(const Arr<TextBox>& Texto, std::optional<int> Desde, std::optional<int> Hasta,
                           int PrimerTab) {
  try {
    const int desde = Desde ? *Desde : Texto.LBound();
    const int hasta = Hasta ? *Hasta : Texto.UBound();
    int n = PrimerTab;
    for (indice_ = int16_t(desde); indice_ <= hasta; ++indice_) {
      if (!Texto.Existe(indice_)) continue;
      Texto(indice_).SetTabIndex(n++);
    }
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsTabindex"), e);
  }
}

void DllTexto::ClsLimitaTextos(const Arr<TextBox>& Texto, const QString& NombreTabla, const QString& ConnString) {
  try {
    QList<ColumnaInfo> columnas;
    DB_Dll& db = DBPrincipal();
    if (db.gOpenFlag && (ConnString.isEmpty() || ConnString == db.gConnString)) {
      columnas = db.gCnn.Columnas(NombreTabla);
    } else {
      Conexion cn;
      if (!cn.Open(ConnString)) {
        const QString d = cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description;
        MsgBox(QStringLiteral("Error en ClsLimitaTextos\r\n") + d, vbCritical, QStringLiteral("Aviso al operador"));
        return;
      }
      columnas = cn.Columnas(NombreTabla);
    }
    if (columnas.isEmpty()) return;
    const int desde = Texto.LBound(), hasta = Texto.UBound();
    for (const ColumnaInfo& col : columnas) {
      columna_ = col.Nombre.trimmed();
      for (indice_ = int16_t(desde); indice_ <= hasta; ++indice_) {
        if (!Texto.Existe(indice_)) {
          MsgBox(QStringLiteral("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"), vbCritical,
                 QStringLiteral("Aviso al operador"));
          return;
        }
        TextBox& t = Texto(indice_);
        if (t.DataField().trimmed().compare(columna_, Qt::CaseInsensitive) != 0) continue;
        switch (col.Tipo) {
          case 7:
          case 133:
          case 134:
          case 135:
            t.SetMaxLength(10);
            t.SetTag(QStringLiteral("FECHA"));
            break;
          case 129:
          case 130:
          case 200:
          case 201:
          case 202:
            t.SetMaxLength(col.Tamanio > 50000 ? 50000 : int(col.Tamanio));
            break;
          case 203:
            t.SetMaxLength(50000);
            break;
          default:
            t.SetMaxLength(0);
            break;
        }
      }
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error en ClsLimitaTextos\r\n") + Err::Desde(e).Description, vbCritical,
           QStringLiteral("Aviso al operador"));
  }
}

void DllTexto::ClsInicializa(Form& Formular, int Desde, const QString& NombreLabel, const QString& SoloObjeto) {
  std::vector<Control*> controles;
  try {
    controles = Formular.Controls();
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsInicializa"), e);
    return;
  }
  for (Control* c : controles) {
    try {
      const QString n = c->Name();
      const QString tipo = c->TypeName();
      if (SoloObjeto.isEmpty()) {
        if (auto* t = dynamic_cast<TextBox*>(c)) {
          if ((Es(n, "txtfields") && IndicePasa(*c, Desde)) || Es(n, "BrwTxt") || Es(n, "BrwtxtAux") ||
              Es(n, "TxtTotal") || Es(n, "TxtFieldsAux"))
            t->SetText(QString());
        } else if (auto* l = dynamic_cast<Label*>(c)) {
          if (Es(n, "lblDesc") || Es(n, "lblDetalle") || Es(n, "lblDescripcion") || MismoNombre(n, NombreLabel))
            l->SetCaption(QString());
        }
      } else if (MismoNombre(n, SoloObjeto)) {
        if (auto* t = dynamic_cast<TextBox*>(c)) {
          if (IndicePasa(*c, Desde)) t->SetText(QString());
        } else if (auto* l = dynamic_cast<Label*>(c)) {
          l->SetCaption(QString());
        } else if (auto* k = dynamic_cast<CheckBox*>(c)) {
          k->SetValue(vbUnchecked);
        } else if (auto* o = dynamic_cast<OptionButton*>(c)) {
          o->SetValue(false);
        }
        (void)tipo;
      }
    } catch (const std::exception& e) {
      AnotaFalloSeguido(QStringLiteral("DllTexto.ClsInicializa"), e);
    }
  }
}

bool DllTexto::ClsValidar(int KeyCode) const {
  return KeyCode == vbKeyReturn || KeyCode == vbKeyUp || KeyCode == vbKeyDown;
}

void DllTexto::ClsKeyDown(int KeyCode) {
  try {
    if (KeyCode != vbKeyReturn && KeyCode != vbKeyDown && KeyCode != vbKeyUp) return;
    Form* f = FormularioActivo();
    if (!f) f = Screen().ActiveForm();
    if (!f) return;
    // The focus moves as a Tab (Shift+Tab for Up) would move it, after the key's own handling ends.
    f->EnviaTab(KeyCode != vbKeyUp);
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsKeyDown"), e);
  }
}

void DllTexto::ClsKeyDown(const Variant& KeyCode) {
  SigueTrasFallo(QStringLiteral("DllTexto.ClsKeyDown"), [&] { ClsKeyDown(int(KeyCode.ToLong())); });
}

QString DllTexto::SimboloDec() const { return QString(SeparadoresRegionales().Decimal); }

void DllTexto::ClsDatosOk(TextBox& Textos, int& KeyAscii) {
  try {
    const QString tag = Textos.Tag();
    const int maximo = Textos.MaxLength();
    auto caret = [&] { return Textos.SelStart(); };

    if (Es(tag, "FECHA")) {
      QString s = KolmVek2::Utilidades::AjustaAncho(Textos.Text(), 10);
      int pos = Textos.SelStart();
      if (pos == 0) pos = 1;
      Pon(s, 3, u'/');
      Pon(s, 6, u'/');
      if (EsDigito(KeyAscii)) {
        if (pos == 3) pos = 4;
        if (pos == 6) pos = 7;
        Pon(s, pos, QChar(KeyAscii));
        Textos.SetText(s);
        pos = pos < maximo ? pos + 1 : caret();
        Textos.SetSelStart(pos);
      } else if (KeyAscii == vbKeyBack) {
        if (pos == 3) pos = 2;
        if (pos == 6) pos = 5;
        Pon(s, pos, u' ');
        Textos.SetText(s);
        pos = pos > 1 ? pos - 1 : caret();
        Textos.SetSelStart(pos);
      } else if (KeyAscii == vbKeyReturn) {
        if (!FechaValida(Textos.Text())) {
          Textos.SetText(QString());
          s.clear();
        }
      } else {
        KeyAscii = 0;
      }
      for (int i = 1; i <= s.size(); ++i)
        if (i != 3 && i != 6 && !En(s, i).isDigit()) Pon(s, i, u' ');
      Textos.SetText(s);
      Textos.SetSelStart(pos);
      KeyAscii = 0;
      return;
    }

    if (maximo == 0 && !Es(tag, "FMTPATENTE")) {
      const QString dec = SimboloDec();
      if (KeyAscii == ',' || KeyAscii == '.') {
        KeyAscii = dec.at(0).unicode();
        // The key replaces the selection: a mark inside it is no second mark.
        if (Textos.TextoSinSeleccion().contains(dec)) KeyAscii = 0;
      } else if (!EsDigito(KeyAscii) && KeyAscii != '-' && KeyAscii != vbKeyBack && KeyAscii != 3 && KeyAscii != 22 &&
                 KeyAscii != 24) {
        // Copy, paste and cut (Ctrl+C, Ctrl+V, Ctrl+X) reach the box: what is pasted is checked with the field.
        KeyAscii = 0;
      }
    }

    if (Es(tag, "FMTHORA")) {
      QString s = KolmVek2::Utilidades::AjustaAncho(Textos.Text(), 5);
      int pos = Textos.SelStart();
      if (pos == 0) pos = 1;
      Pon(s, 3, u':');
      if (EsDigito(KeyAscii)) {
        if (pos == 3) pos = 4;
        Pon(s, pos, QChar(KeyAscii));
        Textos.SetText(s);
        pos = pos < maximo ? pos + 1 : caret();
      } else if (KeyAscii == vbKeyBack) {
        if (pos == 3) pos = 2;
        Pon(s, pos, u' ');
        Textos.SetText(s);
        pos = pos > 1 ? pos - 1 : caret();
      } else if (KeyAscii == vbKeyReturn) {
        if (!HoraValida(Textos.Text())) {
          Textos.SetText(QString());
          s.clear();
        }
      } else {
        KeyAscii = 0;
      }
      for (int i = 1; i <= s.size(); ++i)
        if (i != 3 && !En(s, i).isDigit()) Pon(s, i, u' ');
      Textos.SetText(s);
      Textos.SetSelStart(pos);
      // The mask already holds the key: letting the box apply it too would shift or delete a character.
      if (KeyAscii != vbKeyReturn) KeyAscii = 0;
    } else if (Es(tag, "FMTPATENTE")) {
      QString s = KolmVek2::Utilidades::AjustaAncho(Textos.Text(), 7);
      int pos = Textos.SelStart();
      if (pos == 0) pos = 1;
      if (pos > 7) pos = 7;
      Pon(s, 4, u' ');
      if (KeyAscii == vbKeyBack) {
        if (pos == 4) pos = 3;
        Pon(s, pos, u' ');
        Textos.SetText(s);
        pos = pos > 1 ? pos - 1 : caret();
        Textos.SetSelStart(pos);
      } else if (KeyAscii != vbKeyReturn) {
        if (pos == 4) pos = 5;
        Pon(s, pos, CaracterAnsi(KeyAscii));
        pos = pos < maximo ? pos + 1 : caret();
        Textos.SetText(s);
        Textos.SetSelStart(pos);
      }
      for (int i = 5; i <= 7; ++i)
        if (!En(s, i).isDigit()) Pon(s, i, u' ');
      for (int i = 1; i <= 3; ++i) {
        const QChar c = En(s, i);
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        Pon(s, i, letra ? c.toUpper() : QChar(u' '));
      }
      if (KeyAscii == vbKeyReturn) {
        const QChar c = En(s, 3);
        if (!(c >= u'A' && c <= u'Z')) s.clear();
      }
      Textos.SetText(s);
      Textos.SetSelStart(pos);
      if (KeyAscii != vbKeyReturn) KeyAscii = 0;
    }

    if (KeyAscii == vbKeyReturn) KeyAscii = 0;
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsDatosOk"), e);
  }
}

int16_t DllTexto::ClsID(const QString& NombreField, const Arr<TextBox>& Texto, bool MostrarError, bool* encontrado) {
  if (encontrado) *encontrado = false;
  try {
    // The members are read once, in index order (looking each index up again walked the whole form per field).
    const std::vector<TextBox*> miembros = Texto.Miembros();
    if (miembros.empty()) Texto.LBound();  // the array's own error
    for (TextBox* t : miembros) {
      indice_ = int16_t(t->Index());
      if (t->DataField().compare(NombreField, Qt::CaseInsensitive) == 0) {
        if (encontrado) *encontrado = true;
        return indice_;
      }
    }
    indice_ = int16_t(miembros.back()->Index() + 1);
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("DllTexto.ClsID"), e);
  }
  if (MostrarError)
    MsgBox(QStringLiteral("ERROR NO CODIFICADO, Campo Buscado: ") + NombreField, vbCritical,
           QStringLiteral("AVISO AL PROGRAMADOR"));
  return 0;
}

void DllTexto::ClsEnfoque(TextBox& Textos, std::optional<bool> Sel) {
  SigueTrasFallo(QStringLiteral("DllTexto.ClsEnfoque"), [&] {
    if (!Sel) return;
    const QString t = Textos.Text();
    const QString limpio = Trim(t);
    if (limpio.isEmpty()) return;
    // The trimmed text's own span, so leading blanks are not what gets selected.
    int inicio = 0;
    while (inicio < t.size() && t[inicio] == u' ') ++inicio;
    Textos.SetSelStart(inicio);
    Textos.SetSelLength(int(limpio.size()));
  });
}
