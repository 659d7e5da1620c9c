/*
 * Shows the rows of a query as a tree of codes and hands back the selected code's value, or those
 * of the ticked nodes. The fields sql, CampoDevuelto and CheckBoxes have to be set before the form
 * loads, since loading already builds the tree. Both kinds of tree end in Arma, which derives each
 * node's parent from the code itself, and accepting recovers the code from the node's key. Accept
 * and cancel only hide the form, so the result can still be read from ValorDevuelto or Valores
 * afterwards.
 */
#include "lookup/lib_frmcons3tree.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "ui/tema.h"

#include <QHash>

using KolmVek2::Utilidades;

namespace {

// CmbSearch has index 0 because the code addresses it as an array, CmbSearch(0); the controls with
// -1 stand alone.
const DisenoFormulario kDiseno = {
    {"Form",
     "Lib_FrmCons3Tree",
     -1,
     "",
     0,
     0,
     5910,
     4755,
     "Consulta...",
     {{"BorderStyle", "5"},
      {"KeyPreview", "True"},
      {"MinButton", "False"},
      {"MaxButton", "False"},
      {"ShowInTaskbar", "False"},
      {"StartUpPosition", "2"}}},
    // The search box and the tree as wide as the window's inside, the tree's scroll bar in sight.
    {"PictureBox", "picFields", -1, "", 0, 0, 5820, 4185, "", {{"BorderStyle", "0"}}},
    {"ComboBox",
     "CmbSearch",
     0,
     "picFields",
     0,
     0,
     5820,
     315,
     "",
     {{"Sorted", "True"}, {"ToolTipText", "F5 realiza nueva busqueda"}}},
    {"TreeView", "TreeV", -1, "picFields", 0, 330, 5820, 3705, ""},
    {"Frame", "Frame1", -1, "", 0, 4095, 6180, 615, "", {{"BorderStyle", "0"}}},
    {"CommandButton", "CmdAceptar", -1, "Frame1", 120, 0, 1695, 495, "&Aceptar", {{"Default", "True"}}},
    {"CommandButton", "CmdCancelar", -1, "Frame1", 2040, 0, 1695, 495, "&Cancelar", {{"Cancel", "True"}}},
    {"CommandButton", "CmdNueva", -1, "Frame1", 3915, 0, 1695, 495, "&Nueva Busqueda"},
};

// Key of the root and prefix of every other key: code "01" is stored as "A01". It must stay one
// character long, because mid(1) strips it again and the parent search in Arma stops at that
// length.
const QString kRaiz = QStringLiteral("A");

}  // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree() : Form(QStringLiteral("Lib_FrmCons3Tree"), kDiseno) {}
Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

void Lib_FrmCons3Tree::EnlazaEventos() {
  CmbSearch.Al(&ComboBox::Change, this, &Lib_FrmCons3Tree::CmbSearch_Change);
  // Picking an entry from the list searches just as typing does.
  CmbSearch.Al(&ComboBox::Click, this, &Lib_FrmCons3Tree::CmbSearch_Change);
  CmbSearch.Al(&ComboBox::KeyDown, this, &Lib_FrmCons3Tree::CmbSearch_KeyDown);
  CmdAceptar->Click.Conecta(this, &Lib_FrmCons3Tree::CmdAceptar_Click);
  CmdCancelar->Click.Conecta(this, &Lib_FrmCons3Tree::cmdCancelar_Click);
  CmdNueva->Click = [this] { Construye(); };
  TreeV->DblClick = [this] { CmdAceptar_Click(); };
  TreeV->NodeCheck.Conecta(this, &Lib_FrmCons3Tree::TreeV_NodeCheck);
}

// Runs again on F5, so collected values and ticks start over with each narrowed search. The check
// boxes are switched on before Construye adds the nodes.
void Lib_FrmCons3Tree::Form_Load() {
  Pasos p([](const Err& e) {
    return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("FORM_LOAD"));
  });
  p << [&] { Valores = NuevaColeccionValores(); } << [&] { base_ = sql; } << [&] { TreeV->NodesClear(); }
    << [&] { TreeV->SetCheckboxes(CheckBoxes); } << [&] { Construye(); };
  if (!p.Run() && p.Salio() && p.UltimoError()) AplicarEstiloFormulario(*this, true, -1);
}

void Lib_FrmCons3Tree::Form_Activate() {
  // The operator types the search at once (on showing; coming back to the window keeps its focus).
  if (activado_) return;
  activado_ = true;
  try {
    // The window's height counts its caption: the client area is made tall enough for the buttons.
    const double falta = Frame1->Top() + CmdAceptar->Height() + 60 - ScaleHeight();
    if (falta > 0) SetHeight(Height() + falta);
    if (CmbSearch(0).EstaVisibleEnPantalla()) CmbSearch(0).SetFocus();
  } catch (const std::exception&) {
  }
}

void Lib_FrmCons3Tree::Construye() {
  // For families sql only selects this branch: the tree is filled from a fixed query, not from
  // sql.
  if (sql.contains(QStringLiteral("v_ta_familias"), Qt::CaseInsensitive))
    ArmarTreeVFamilias();
  else
    ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
  // A family hangs under the longest family code that begins its own, as every other tree of codes.
  Arma(QStringLiteral("SELECT IdFamilia, Descripcion FROM @Admin_V_TA_FAMILIAS WHERE IdFamilia<>'' ORDER BY IdFamilia"),
       "ArmarTreeVFamilias");
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() { Arma(sql, "ArmarTreeVAutomatico"); }

// Rows are first copied to a list and the recordset closed, then the nodes are added. A parent is
// found only if its row came earlier, so the query should return short codes before the longer
// ones that begin with them.
void Lib_FrmCons3Tree::Arma(const QString& consulta, const char* rutina) {
  Recordset rs;
  QHash<QString, bool> claves;  // upper-cased keys already in the tree
  Pasos p([rutina](const Err& e) {
    return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QString::fromLatin1(rutina));
  });
  p << [&] {
    TreeV->NodesClear();
    TreeV->LineStyle = 1;
    TreeV->Style = 7;
    TreeV->NodesAdd(QString(), tvwLast, kRaiz, QStringLiteral("Consulta...")).SetExpanded(true);
    claves.insert(kRaiz, true);
  } << [&] {
    DBPrincipal().AbrirRecordset(consulta, rs, nullptr, 0, 1, -1, true);
  } << [&] {
    // With no rows the tree keeps just its root, and the recordset is closed after p.Run().
    if (!rs.IsOpen() || rs.EOF_()) Pasos::Sale();
    QList<QPair<QString, QString>> filas;
    while (!rs.EOF_()) {
      // The first column is the code and the second the description; a single-column query gets an
      // empty description.
      filas.append({Utilidades::ValorCampo(rs.Fields(0)).ToString(),
                    rs.FieldCount() > 1 ? Utilidades::ValorCampo(rs.Fields(1)).ToString() : QString()});
      rs.MoveNext();
    }
    DBPrincipal().CierraRecordset(rs);
    Pasos filasPasos([rutina](const Err& e) {
      return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QString::fromLatin1(rutina));
    });
    for (const auto& f : filas) {
      // One step per row, so an error is handled for that row alone. The row is captured by value
      // because the steps run after the loop variable is gone.
      filasPasos << [&, f] {
        const QString clave = kRaiz + f.first;
        // The parent: the longest key already in the tree that begins this one.
        QString padre = kRaiz;
        // For "A0102" it tries "A010", then "A01", and stops at the first one present. Length 1 is
        // not tried, as that is the root, already the default.
        for (int largo = int(clave.size()) - 1; largo > 1; --largo)
          if (claves.contains(clave.left(largo).toUpper())) {
            padre = clave.left(largo);
            break;
          }
        // The parent's key is read back from its node, since the prefix cut from this row may
        // differ from it in case.
        TreeV->NodesAdd(TreeV->Nodes(padre).Key(), tvwChild, clave, f.first + QStringLiteral(" - ") + f.second);
        claves.insert(clave.toUpper(), true);
      };
    }
    filasPasos.Run();
  };
  p.Run();
  if (rs.IsOpen()) DBPrincipal().CierraRecordset(rs);
}

// Selects the first node whose code or description begins with the typed text, ignoring case.
// "0102 - Varios" splits at its first hyphen into "0102" and "Varios"; the root has no hyphen and
// is compared by its whole text. An empty text matches the first node.
void Lib_FrmCons3Tree::CmbSearch_Change(int Index) {
  try {
    const QString buscado = CmbSearch(Index).Text();
    for (int i = 1; i <= TreeV->NodesCount(); ++i) {
      Node& n = TreeV->Nodes(i);
      const QString t = n.Text();
      const int guion = int(t.indexOf(u'-'));
      const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
      const QString desc = (guion < 0 ? t : t.mid(guion + 1)).trimmed();
      if ((guion >= 0 && codigo.startsWith(buscado, Qt::CaseInsensitive)) ||
          desc.startsWith(buscado, Qt::CaseInsensitive)) {
        n.SetSelected(true);
        n.EnsureVisible();
        return;
      }
    }
  } catch (const std::exception&) {
  }
}

void Lib_FrmCons3Tree::CmbSearch_KeyDown(int Index, int& KeyCode, int) {
  try {
    if (KeyCode == vbKeyF5) {
      KeyCode = 0;
      ComboBox& c = CmbSearch(Index);
      orden_.clear();
      c.SetDataField(QStringLiteral("Descripcion"));
      // The condition has to be built before the box is cleared below, or the typed text would be
      // lost.
      const QString condicion =
          c.DataField() + QStringLiteral(" like '%") + LiteralLike(c.Text()) + QStringLiteral("%'");
      const PartesSelect partes = PartesSelect::Divide(sql);
      orden_ = partes.Cola;
      // The result replaces sql, so a second F5 starts from the already narrowed statement.
      sql = AgregaCondicion(sql, condicion);
      c.SetText(QString());
      base_ = sql;
      Form_Load();
    } else if (KeyCode == vbKeyDown || KeyCode == vbKeyUp || KeyCode == vbKeyPageDown || KeyCode == vbKeyPageUp) {
      TreeV->SetFocus();
    }
  } catch (const std::exception&) {
  }
}

// Returns an empty Variant when the code is not found, which callers test with IsEmpty to try
// another table or skip the value.
Variant Lib_FrmCons3Tree::Busca(const QString& tabla, const QString& codigo) {
  Recordset rs;
  if (!DBPrincipal().ExisteEnTabla(tabla, Variant(codigo), CampoDevuelto, &rs, vbString, QString(), true)) return {};
  Variant v = Utilidades::ValorCampo(rs.Fields(CampoDevuelto));
  DBPrincipal().CierraRecordset(rs);
  return v;
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
  const QString campo = CampoDevuelto.trimmed().toUpper();
  // Stays false if a step fails before its end, and the form then remains open.
  bool listo = false;
  Pasos p([](const Err& e) {
    return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("CmdAceptar_Click"));
  });
  p << [&] {
    if (CheckBoxes) {
      if (!Valores) Valores = NuevaColeccionValores();
      for (int i = 1; i <= TreeV->NodesCount(); ++i) {
        Node& n = TreeV->Nodes(i);
        // The root stands for the whole query, not for a code: it is never handed back.
        if (!n.Checked() || n.Key() == kRaiz) continue;
        const QString codigo = n.Key().mid(1);
        // These fields take the code straight from the key, while IDPOSICION needs a lookup and
        // skips codes that are not found.
        if (campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("CODIGO")) {
          Valores->append(Variant(codigo.trimmed()));
        } else if (campo == QLatin1String("IDPOSICION")) {
          const Variant v = Busca(QStringLiteral("MA_POSICIONES"), codigo);
          if (!v.IsEmpty()) Valores->append(v);
        }
      }
    } else {
      Node* n = TreeV->SelectedItem();
      const QString codigo = n ? n->Key().mid(1) : QString();
      Variant v;
      if (campo == QLatin1String("IDFAMILIA")) {
        v = Busca(QStringLiteral("@admin_V_TA_FAMILIAS"), codigo);
      } else if (campo == QLatin1String("IDPOSICION")) {
        v = Busca(QStringLiteral("MA_POSICIONES"), codigo);
      } else if (campo == QLatin1String("CODIGO")) {
        v = Busca(QStringLiteral("TA_CCOSTO"), codigo);
        // A code missing from the first table is looked for in the second.
        if (v.IsEmpty()) v = Busca(QStringLiteral("MA_CUENTAS"), codigo);
      } else {
        // For any other field the form closes with ValorDevuelto untouched.
        listo = true;
        return;
      }
      ValorDevuelto = v.IsEmpty() ? Variant(QString()) : v;
    }
    listo = true;
  };
  p.Run();
  if (listo) Hide();
}

void Lib_FrmCons3Tree::cmdCancelar_Click() {
  ValorDevuelto = Variant(QString());
  // Cancelling leaves Valores null, whereas accepting with nothing ticked leaves an empty
  // collection.
  Valores.reset();
  Hide();
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(Node* n) {
  if (!n) return;
  // Every descendant takes the tick, however deep the branch goes.
  std::function<void(Node*)> baja = [&](Node* padre) {
    for (Node* h = padre->Child(); h; h = h->Next()) {
      h->SetChecked(padre->Checked());
      baja(h);
    }
  };
  baja(n);
}

void Lib_FrmCons3Tree::Form_Unload(int&) {
  try {
    TreeV->NodesClear();
  } catch (const std::exception& e) {
    MsgBox(Err::Desde(e).Description, vbCritical, QStringLiteral("Aviso al Operador"));
  }
}
