/*
 * Saves the state of a form's controls as rows of TA_CONFIG_FORM and puts it back later. A save
 * turns the controls into Fila records, filters them, then deletes the old rows and inserts the
 * new ones inside one transaction. A restore reads the rows once into a hash keyed by type, name,
 * data field and property, then walks the controls and looks their values up there. Both
 * directions must build the form key, the user and the data field alike, so they share Claves and
 * DataFieldDe. The restore also fills process-wide counters that UltimaRecuperacion returns as a
 * copy.
 */
#include "ui/estadoformulario.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "platform/db/transacciondb.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/variant/variant.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QHash>
#include <QTime>
#include <vector>

namespace {

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// One row to be stored, still without form key and user. It is filled by position, so the order
// here must agree with the braces in FilasDeControl and in the geometry rows: property before data
// field, the reverse of Llave's parameters.
struct Fila {
  QString Tipo, Nombre, Propiedad, DataField, Valor;
};

// The single counter set of the process. Callers inside this unit get a reference and write
// through it, so each restore overwrites the figures of the one before.
ResumenRecuperacion& Resumen() {
  static ResumenRecuperacion r;
  return r;
}

QString Lit(const QString& s) { return DB_Dll::SQLValue(Variant(s)); }

// Seconds since midnight, so the value starts again from 0 at the change of day. Late in the day a
// float resolves steps of about 0.008 s, enough for a timing log.
float Segundos() { return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; }

// The form key and user of a call: shared rows ("@" in OtrosParametros) belong to no user.
void Claves(const Form& f, const QString& otros, QString& formulario, QString& usuario) {
  // The suffix joins the name before the cut to 100, so "FrmX" with "@1" is stored as "FrmX@1"
  // with an empty user. A very long form name can push the suffix out of the key.
  formulario = ClaveNormalizada(f.Name() + otros, 100);
  usuario = otros.contains(QLatin1Char('@')) ? QString() : ClaveNormalizada(UsuarioSesion(), 50);
}

// Rounds to a whole number and writes it without separators, so 1234.6 is stored as "1235"
// whatever the regional settings are.
QString TextoNumero(double v) { return QString::number(qRound64(v)); }

// What tells apart controls of one name: the data field, or the index for array members of check boxes,
// or the name (or index) for option buttons.
QString DataFieldDe(const Control& c) {
  // Type names are raised to capitals first, so the comparisons below do not depend on how
  // TypeName spells them.
  const QString tipo = c.TypeName().toUpper();
  if (tipo == QLatin1String("CHECKBOX"))
    return KolmVek2::Utilidades::EsArregloDeControles(c) ? QString::number(c.Index()) : c.DataField();
  if (tipo == QLatin1String("OPTIONBUTTON"))
    return KolmVek2::Utilidades::EsArregloDeControles(c) ? QString::number(c.Index()) : c.Name();
  return c.DataField();
}

// Builds the lookup key of the restore, both for rows read and for controls searched. Blanks
// around each part and letter case do not count: "TextBox", " txtNombre", "Codigo", "Text" gives
// "TEXTBOX|TXTNOMBRE|CODIGO|TEXT".
QString Llave(const QString& tipo, const QString& nombre, const QString& dataField, const QString& propiedad) {
  return Trim(tipo).toUpper() + QLatin1Char('|') + Trim(nombre).toUpper() + QLatin1Char('|') +
         Trim(dataField).toUpper() + QLatin1Char('|') + Trim(propiedad).toUpper();
}

// Appends the rows of one control to filas; a type without a branch here adds none. The property
// names written are the ones RecuperaUltimosValoresDB searches for, so a rename must be made in
// both places.
void FilasDeControl(Control& c, bool guardarListas, std::vector<Fila>& filas) {
  const QString tipo = c.TypeName();
  const QString nombre = c.Name();
  auto agrega = [&](const QString& df, const char* prop, const QString& valor) {
    filas.push_back({tipo, nombre, QString::fromLatin1(prop), df, valor});
  };
  if (Es(tipo, "TEXTBOX")) {
    auto& t = dynamic_cast<TextBox&>(c);
    const QString df = t.DataField();
    // Element 0 of the Txtfields array gets no row when its data field is Codigo or Cuenta or
    // begins with ID. With "IDCliente" the left(2) is "ID" and the function leaves before adding
    // anything.
    if (Es(nombre, "Txtfields") && t.EsMiembroDeArreglo() && t.Index() == 0 &&
        (KolmVek2::Utilidades::EnLista(Variant(df), QStringList{QStringLiteral("Codigo"), QStringLiteral("Cuenta")}) ||
         KolmVek2::Utilidades::EnLista(Variant(df.left(2)), QStringList{QStringLiteral("ID")})))
      return;
    agrega(df, "Text", t.Text());
  } else if (Es(tipo, "CHECKBOX")) {
    agrega(DataFieldDe(c), "Value", QString::number(dynamic_cast<CheckBox&>(c).Value()));
  } else if (Es(tipo, "OPTIONBUTTON")) {
    agrega(DataFieldDe(c), "Value",
           dynamic_cast<OptionButton&>(c).Value() ? QStringLiteral("True") : QStringLiteral("False"));
  } else if (Es(tipo, "COMBOBOX")) {
    agrega(c.DataField(), "ListIndex", QString::number(dynamic_cast<ComboBox&>(c).ListIndex()));
  } else if (Es(tipo, "LISTBOX")) {
    if (!guardarListas) return;
    auto& l = dynamic_cast<ListBox&>(c);
    // Each item gives two rows, its text and its selection. All items share the same two keys, so
    // only the order of the rows ties a text to its position.
    for (int i = 0; i < l.ListCount(); ++i) {
      agrega(c.DataField(), "List", l.List(i));
      agrega(c.DataField(), "Selected", l.Selected(i) ? QStringLiteral("True") : QStringLiteral("False"));
    }
  } else if (Es(tipo, "LISTVIEW")) {
    auto& lv = dynamic_cast<ListView&>(c);
    const int n = lv.ColumnHeadersCount();
    // Headers count from 1. The header text goes in the data field and is what the restore
    // searches by, so columns need distinct texts to get their own width and position back.
    for (int i = 1; i <= n; ++i) agrega(lv.ColumnHeaders(i).Text, "ColWidth", TextoNumero(lv.ColumnHeaders(i).Width));
    for (int i = 1; i <= n; ++i)
      agrega(lv.ColumnHeaders(i).Text, "ColPosition", QString::number(lv.ColumnHeaders(i).Position));
  }
}

}  // namespace

QString ClaveNormalizada(const QString& texto, int ancho) {
  // The second trim matters after the cut: "ABC DEF" cut to 4 leaves "ABC " and the blank must go,
  // or the key would differ from one that was trimmed.
  return Trim(KolmVek2::Utilidades::AjustaAncho(Trim(texto), ancho));
}

ResumenRecuperacion UltimaRecuperacion() { return Resumen(); }

bool GrabaUltimosValoresDB(Form& Formulario, const QString& OtrosParametros, const QString& OnlyObjectName,
                           bool GuardarListas) {
  QString formulario, usuario;
  Claves(Formulario, OtrosParametros, formulario, usuario);

  std::vector<Fila> construidas;
  std::vector<Control*> controles;
  try {
    // The controls are read before the database is touched, so a failure here returns with the
    // stored rows intact.
    controles = Formulario.Controls();
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("GrabaUltimosValoresDB"), e);
    return false;
  }
  for (Control* c : controles) {
    try {
      FilasDeControl(*c, GuardarListas, construidas);
    } catch (const Err&) {
      // A control that lacks a property (error 438) gets no row; the rest of the form is still saved.
    }
  }
  // Any text in OtrosParametros leaves the geometry out, with or without "@". The form's name
  // stands as both type and name, the same pair the restore looks up.
  if (OtrosParametros.isEmpty()) {
    const QString n = Formulario.Name();
    try {
      construidas.push_back({n, n, QStringLiteral("Top"), QString(), TextoNumero(Formulario.Top())});
      construidas.push_back({n, n, QStringLiteral("Left"), QString(), TextoNumero(Formulario.Left())});
      construidas.push_back({n, n, QStringLiteral("Width"), QString(), TextoNumero(Formulario.Width())});
      construidas.push_back({n, n, QStringLiteral("Height"), QString(), TextoNumero(Formulario.Height())});
    } catch (const std::exception& e) {
      AnotaFalloSeguido(QStringLiteral("GrabaUltimosValoresDB"), e);
    }
  }

  std::vector<Fila> filas;
  // The rows of the whole form are built first and filtered here. OnlyObjectName may be a control
  // name or a type name: "TextBox" keeps the rows of every text box. The kept rows are moved, so
  // construidas must not be read afterwards.
  for (Fila& f : construidas)
    if (OnlyObjectName.isEmpty() || MismoNombre(OnlyObjectName, f.Tipo) || MismoNombre(OnlyObjectName, f.Nombre))
      filas.push_back(std::move(f));

  DB_Dll& db = DBPrincipal();
  // With the connection closed the save gives up before the delete.
  if (!db.gOpenFlag) return false;

  QString borrar = QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ") + Lit(formulario) +
                   QStringLiteral(" AND USUARIO = ") + Lit(usuario);
  if (!OnlyObjectName.isEmpty()) {
    // Rows kept by type name as well as by control name, so a second save replaces them all.
    const QString o = ClaveNormalizada(OnlyObjectName, 50);
    // The delete covers the same two cases as the filter above, name or type. If one of them
    // changed alone, rows would be duplicated or lost.
    borrar +=
        QStringLiteral(" AND (NOMBRE = ") + Lit(o) + QStringLiteral(" OR TIPOOBJETO = ") + Lit(o) + QStringLiteral(")");
  }

  // The old rows go only when the new ones are in: one transaction for the delete and every insert. A
  // failure leaves its reason in gCnn.Errors() (the guard's rollback keeps it there).
  try {
    // Leaving this block without reaching Commit rolls the work back, and the early return below
    // counts on that.
    TransaccionDB transaccion(db.gCnn);
    // The delete has to come first, since its condition would also match the new rows. If it
    // fails, ok stops the loop before the first insert.
    bool ok = db.EjecutaConsultaSQL(borrar);
    const QString cabecera = QStringLiteral(
        "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) VALUES ");
    QStringList valores;
    // The key columns are cut to 50 but the value is written whole. With no rows to save valores
    // stays empty, just the delete runs, and the result is still true.
    for (const Fila& f : filas)
      valores << QStringLiteral("(") + Lit(formulario) + QStringLiteral(", ") + Lit(usuario) + QStringLiteral(", ") +
                     Lit(ClaveNormalizada(f.Tipo, 50)) + QStringLiteral(", ") + Lit(ClaveNormalizada(f.Nombre, 50)) +
                     QStringLiteral(", ") + Lit(ClaveNormalizada(f.Propiedad, 50)) + QStringLiteral(", ") +
                     Lit(ClaveNormalizada(f.DataField, 50)) + QStringLiteral(", ") + Lit(f.Valor) + QStringLiteral(")");
    for (const QString& insercion : InsercionesPorTrozos(cabecera, valores)) {
      if (!ok) break;
      ok = db.EjecutaConsultaSQL(insercion);
    }
    if (!ok) return false;
    transaccion.Commit();
    return true;
  } catch (const ExcepcionDB& e) {
    // Begin or commit refused: the caller reads why in the connection's errors, as for a statement.
    if (db.gCnn.Errors().isEmpty()) db.gCnn.AgregaError(e.error);
    return false;
  }
}

QStringList InsercionesPorTrozos(const QString& cabecera, const QStringList& filas) {
  QStringList r;
  // Steps through the rows in blocks: 1200 rows start at 0, 500 and 1000 and give statements of
  // 500, 500 and 200 rows. The last mid stops at the end of the list, and an empty list gives no
  // statement.
  for (qsizetype i = 0; i < filas.size(); i += FilasPorInsercion)
    r << cabecera + filas.mid(i, FilasPorInsercion).join(QStringLiteral(", "));
  return r;
}

void RecuperaUltimosValoresDB(Form& Formulario, const QString& OtrosParametros, const QString& OnlyObjectName) {
  const float inicio = Segundos();
  const QString nombreForm = Formulario.Name();
  RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB inicio"), inicio,
                       QStringLiteral("Form=") + nombreForm + QStringLiteral(" OtrosParametros=") + OtrosParametros +
                           QStringLiteral(" OnlyObjectName=") + OnlyObjectName);
  const float segundo = Segundos();
  RecuperaColorDB(Formulario, OtrosParametros);
  RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB despues RecuperaColorDB"), segundo,
                       QStringLiteral("Form=") + nombreForm);

  // The counters are cleared through the reference, so they describe this call alone even when the
  // query fails.
  ResumenRecuperacion& r = Resumen();
  r = ResumenRecuperacion();
  QString formulario, usuario;
  Claves(Formulario, OtrosParametros, formulario, usuario);

  QHash<QString, QStringList> valores;
  // Becomes true only after the last row was read. If the query does not open or throws halfway,
  // no control is touched, but the form's own block further down still runs with whatever rows
  // reached valores.
  bool leido = false;
  {
    DB_Dll& db = DBPrincipal();
    Recordset rs;
    // ORDER BY ID fixes the order in which values of a repeated key are appended, and busca takes
    // the first. NOLOCK keeps the read from waiting for another session's save.
    QString sql = QStringLiteral(
                      "SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM WITH(NOLOCK) "
                      "WHERE FORMULARIO = ") +
                  Lit(formulario) + QStringLiteral(" AND USUARIO = ") + Lit(usuario) + QStringLiteral(" ORDER BY ID");
    try {
      if (db.AbrirRecordset(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly)) {
        using U = KolmVek2::Utilidades;
        while (!rs.EOF_()) {
          // The columns are taken by position, so the SELECT list must keep the order type, name,
          // data field, property, value.
          const QString llave = Llave(U::ValorCampo(rs.Fields(0)).ToString(), U::ValorCampo(rs.Fields(1)).ToString(),
                                      U::ValorCampo(rs.Fields(2)).ToString(), U::ValorCampo(rs.Fields(3)).ToString());
          valores[llave].append(U::ValorCampo(rs.Fields(4)).ToString());
          ++r.FilasPrecargadas;
          rs.MoveNext();
        }
        leido = true;
        db.CierraRecordset(rs);
      }
    } catch (const std::exception& e) {
      ++r.Errores;
      RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB error control"), inicio,
                           QStringLiteral("Err=") + QString::number(Err::Desde(e).Number) + QLatin1Char(' ') +
                               Err::Desde(e).Description);
    }
  }

  // Looks one value up in memory without a query. Consultas counts each attempt and Valores just
  // the hits; on a miss valor is left as it was, so callers use it only when the result is true.
  auto busca = [&](const QString& tipo, const QString& nombre, const QString& df, const QString& prop, QString& valor) {
    ++r.Consultas;
    auto it = valores.constFind(Llave(tipo, nombre, df, prop));
    if (it == valores.constEnd() || it->isEmpty()) return false;
    ++r.Valores;
    valor = it->first();
    return true;
  };

  std::vector<Control*> controles;
  if (leido) {
    try {
      controles = Formulario.Controls();
    } catch (const std::exception& e) {
      AnotaFalloSeguido(QStringLiteral("RecuperaUltimosValoresDB"), e);
    }
  }
  for (Control* c : controles) {
    // Counted before the name filter, so the total includes controls that are then skipped.
    ++r.Controles;
    // Declared outside the try so the handler can log which property was being restored. It is
    // still empty if the failure came earlier.
    QString propiedad;
    try {
      const QString tipo = c->TypeName();
      const QString nombre = c->Name();
      // Only the control name is compared here; a type name, which the save accepts, selects
      // nothing unless a control bears it.
      if (!OnlyObjectName.isEmpty() && !MismoNombre(OnlyObjectName, nombre)) continue;
      QString v;
      if (Es(tipo, "TEXTBOX")) {
        propiedad = QStringLiteral("Text");
        if (busca(tipo, nombre, c->DataField(), propiedad, v)) dynamic_cast<TextBox&>(*c).SetText(Trim(v));
      } else if (Es(tipo, "CHECKBOX")) {
        propiedad = QStringLiteral("Value");
        if (busca(tipo, nombre, DataFieldDe(*c), propiedad, v)) dynamic_cast<CheckBox&>(*c).SetValue(int(Val(v)));
      } else if (Es(tipo, "OPTIONBUTTON")) {
        propiedad = QStringLiteral("Value");
        if (busca(tipo, nombre, DataFieldDe(*c), propiedad, v))
          dynamic_cast<OptionButton&>(*c).SetValue(Variant(Trim(v)).ToBool());
      } else if (Es(tipo, "COMBOBOX")) {
        // This combo box is left out of the restore by name, although the save stores its
        // ListIndex.
        if (Es(nombre, "CboPlantilla")) continue;
        propiedad = QStringLiteral("ListIndex");
        if (busca(tipo, nombre, c->DataField(), propiedad, v)) {
          const int i = int(Val(v));
          // Only indexes above 0 are applied. A stored "0" or "-1" leaves the selection the form
          // already had.
          if (i > 0) dynamic_cast<ComboBox&>(*c).SetListIndex(i);
        }
      } else if (Es(tipo, "LISTVIEW")) {
        // Column widths and display positions come back by header text; a list view with check boxes keeps
        // its own layout.
        auto& lv = dynamic_cast<ListView&>(*c);
        if (lv.Checkboxes() || lv.ColumnHeadersCount() == 0) continue;
        bool cambio = false;
        for (int i = 1; i <= lv.ColumnHeadersCount(); ++i) {
          ColumnHeader& h = lv.ColumnHeaders(i);
          propiedad = QStringLiteral("ColWidth");
          // A width of 0 is valid and is applied; a negative one is ignored.
          if (busca(tipo, nombre, h.Text, propiedad, v) && Val(v) >= 0) {
            h.Width = Val(v);
            cambio = true;
          }
          propiedad = QStringLiteral("ColPosition");
          if (busca(tipo, nombre, h.Text, propiedad, v)) {
            const int p = int(Val(v));
            // The stored position may come from a time when the list had more columns: 8 in a list
            // of 6 is ignored and the column stays where it is.
            if (p >= 1 && p <= lv.ColumnHeadersCount()) {
              h.Position = p;
              cambio = true;
            }
          }
        }
        // Called once after all headers are set, and only if one changed, rather than once per
        // column.
        if (cambio) lv.ActualizaColumnas();
      }
    } catch (const std::exception& e) {
      // One control's failure is counted and logged, and the loop goes on with the next.
      ++r.Errores;
      const Err err = Err::Desde(e);
      RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB error control"), inicio,
                           QStringLiteral("Err=") + QString::number(err.Number) + QLatin1Char(' ') + err.Description +
                               QStringLiteral(" Control=") + c->Name() + QStringLiteral(" Propiedad=") + propiedad);
    }
  }

  if (OtrosParametros.isEmpty()) {
    try {
      if (OnlyObjectName.isEmpty() || MismoNombre(OnlyObjectName, nombreForm)) {
        QString v;
        // Passes through single precision. The stored figures are whole numbers, which a float
        // holds exactly up to 16777216, so "1250" comes back as 1250.
        auto numero = [&](const QString& t) { return double(float(Variant(Trim(t)).ToDouble())); };
        if (busca(nombreForm, nombreForm, QString(), QStringLiteral("Top"), v)) Formulario.SetTop(numero(v));
        if (busca(nombreForm, nombreForm, QString(), QStringLiteral("Left"), v)) Formulario.SetLeft(numero(v));
        const int borde = Formulario.BorderStyle();
        // With border styles 1, 3 and 4 only the position is restored; width and height stay as
        // the form opened, and no lookup is counted for them.
        if (borde != 1 && borde != 3 && borde != 4) {
          if (busca(nombreForm, nombreForm, QString(), QStringLiteral("Width"), v)) Formulario.SetWidth(numero(v));
          if (busca(nombreForm, nombreForm, QString(), QStringLiteral("Height"), v)) Formulario.SetHeight(numero(v));
        }
      }
    } catch (const std::exception& e) {
      ++r.Errores;
      const Err err = Err::Desde(e);
      RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB error final"), inicio,
                           QStringLiteral("Err=") + QString::number(err.Number) + QLatin1Char(' ') + err.Description +
                               QStringLiteral(" Form=") + nombreForm);
    }
    // Kept on the screen even when a stored value could not be read.
    try {
      // Runs even when OnlyObjectName names another control. A Left of -200, or one beyond the
      // screen width, becomes 0. The minimum of 3500 is applied after the width limit, so it wins
      // on a narrower screen. Height has a lower limit only.
      const double ancho = Screen().Width(), alto = Screen().Height();
      if (Formulario.Left() < 0) Formulario.SetLeft(0);
      if (Formulario.Left() > ancho) Formulario.SetLeft(0);
      if (Formulario.Top() < 0) Formulario.SetTop(0);
      if (Formulario.Top() > alto) Formulario.SetTop(0);
      if (Formulario.Width() > ancho) Formulario.SetWidth(ancho);
      if (Formulario.Width() < 3500) Formulario.SetWidth(3500);
      if (Formulario.Height() < 3500) Formulario.SetHeight(3500);
    } catch (const std::exception& e) {
      AnotaFalloSeguido(QStringLiteral("RecuperaUltimosValoresDB"), e);
      ++r.Errores;
    }
  }
  // Written after failures too, so the log always closes with the counts; inicio makes it cover
  // the whole restore, colours included.
  RegistraTiempoInicio(QStringLiteral("RecuperaUltimosValoresDB fin"), inicio,
                       QStringLiteral("Form=") + nombreForm + QStringLiteral(" Controles=") +
                           QString::number(r.Controles) + QStringLiteral(" Consultas=") + QString::number(r.Consultas) +
                           QStringLiteral(" Valores=") + QString::number(r.Valores) + QStringLiteral(" Errores=") +
                           QString::number(r.Errores) + QStringLiteral(" FilasPrecargadas=") +
                           QString::number(r.FilasPrecargadas));
}
