/*
 * Turns what is typed into a search box into a query whose rows fill a list or, for the table name
 * FECHA, into a date shown on a month calendar. BusquedaDisponible prepares table, columns,
 * filter, connection and creation right, and has to run before a search can find rows. After that
 * a change of the box runs Busqueda, and the user's final choice or an Esc goes to ObtieneCodigo,
 * which stores codigo and raises CodigoSeleccionado. The visibility of the calendar frame tells
 * date mode from list mode. The flags omitirBusqueda_ and calendarioListo_ keep changes made by
 * the program from being taken for the user's.
 */
#include "busquedacodigo.h"

#include "altadirecta.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

namespace {

// The position carries the month number: NombreMes reads entry n - 1 and Nromes returns the index
// plus one. The month combo is filled from the same names, which is why its text can be turned
// back into a number.
const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The three icons, drawn once: take (a tick), create (a plus) and clear (a cross).
Picture Icono(int cual) {
  QImage img(26, 26, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fondo = cual == 0 ? QColor(46, 139, 87) : cual == 1 ? QColor(30, 110, 200) : QColor(200, 50, 50);
  p.setBrush(fondo);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(1, 1, 24, 24));
  p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (cual == 0) {
    QPainterPath v;
    v.moveTo(7, 13.5);
    v.lineTo(11.5, 18);
    v.lineTo(19, 8.5);
    p.drawPath(v);
  } else if (cual == 1) {
    p.drawLine(QPointF(13, 7), QPointF(13, 19));
    p.drawLine(QPointF(7, 13), QPointF(19, 13));
  } else {
    p.drawLine(QPointF(8.5, 8.5), QPointF(17.5, 17.5));
    p.drawLine(QPointF(17.5, 8.5), QPointF(8.5, 17.5));
  }
  // The painter has to finish before the image is copied into the result, so that nothing is still
  // bound to img when it is handed over.
  p.end();
  Picture r;
  r.Imagen = img;
  return r;
}

const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = [] {
    DisenoFormulario r = {
        {"TextBox", "TxtBusqueda", -1, "", 0, 0, 3045, 285, ""},
        {"ListBox", "LstBusqueda", -1, "", 30, 280, 3885, 1590, ""},
        {"Image", "IMGOK", -1, "", 3160, 10, 200, 200, "", {{"Stretch", "True"}}},
        {"Image", "imgMas", -1, "", 3435, 0, 195, 195, "", {{"Stretch", "True"}}},
        {"Image", "ImgX", -1, "", 3660, 10, 195, 195, "", {{"Stretch", "True"}}},
        {"Frame", "Calendar", -1, "", 0, 240, 2775, 3255, "", {{"BorderStyle", "0"}, {"Visible", "False"}}},
        {"ComboBox", "CmbMes", -1, "Calendar", 120, 240, 1335, 315, ""},
        {"ComboBox", "CmbAño", -1, "Calendar", 1680, 240, 975, 315, ""},
    };
    // Weekday header: Sunday first, the captions of Monday to Saturday in LblDesc(0) to LblDesc(5).
    static const char* const kDias[] = {"L", "Ma", "Mi", "J", "V", "S", "D"};
    for (int i = 0; i < 7; ++i) {
      // Moves "D" (i = 6) to column 0 and shifts the others one to the right. "L" (i = 0) lands in
      // column 1, at 120 + 360 = 480.
      const int columna = i == 6 ? 0 : i + 1;
      r.push_back({"Label",
                   "LblDesc",
                   i,
                   "Calendar",
                   120.0 + columna * 360,
                   720,
                   360,
                   240,
                   QString::fromLatin1(kDias[i]),
                   {{"Alignment", "2"}, {"BackStyle", "0"}}});
    }
    // Six rows of seven hold any month: 31 days that start on a Saturday take cells 6 to 36. Index
    // 8 falls in column 1 of row 1, at left 480 and top 1320.
    for (int i = 0; i < 42; ++i)
      r.push_back({"OptionButton",
                   "OptDia",
                   i,
                   "Calendar",
                   120.0 + (i % 7) * 360,
                   960.0 + (i / 7) * 360,
                   360,
                   360,
                   QStringLiteral("."),
                   {{"Style", "1"}}});
    return r;
  }();
  return d;
}

}  // namespace

BusquedaCodigo::BusquedaCodigo() {
  width_ = 3930;
  height_ = 3780;
}

// Defined here and not in the header because the header only forward-declares Conexion, and
// deleting it through the unique_ptr needs the complete type.
BusquedaCodigo::~BusquedaCodigo() = default;

// These accessors cast without a check, so the type named in each must agree with the row of that
// name in Diseno. Change both together.
TextBox& BusquedaCodigo::TxtBusqueda() const {
  return static_cast<TextBox&>(ConstituyentePorNombre(QStringLiteral("TxtBusqueda")));
}
ListBox& BusquedaCodigo::LstBusqueda() const {
  return static_cast<ListBox&>(ConstituyentePorNombre(QStringLiteral("LstBusqueda")));
}
Image& BusquedaCodigo::IMGOK() const { return static_cast<Image&>(ConstituyentePorNombre(QStringLiteral("IMGOK"))); }
Image& BusquedaCodigo::imgMas() const { return static_cast<Image&>(ConstituyentePorNombre(QStringLiteral("imgMas"))); }
Image& BusquedaCodigo::ImgX() const { return static_cast<Image&>(ConstituyentePorNombre(QStringLiteral("ImgX"))); }
Frame& BusquedaCodigo::Calendar() const {
  return static_cast<Frame&>(ConstituyentePorNombre(QStringLiteral("Calendar")));
}
ComboBox& BusquedaCodigo::CmbMes() const {
  return static_cast<ComboBox&>(ConstituyentePorNombre(QStringLiteral("CmbMes")));
}
ComboBox& BusquedaCodigo::CmbAño() const {
  return static_cast<ComboBox&>(ConstituyentePorNombre(QStringLiteral("CmbAño")));
}
OptionButton& BusquedaCodigo::OptDia(int i) const {
  return static_cast<OptionButton&>(ConstituyentePorNombre(QStringLiteral("OptDia"), i));
}
Label& BusquedaCodigo::LblDesc(int i) const {
  return static_cast<Label&>(ConstituyentePorNombre(QStringLiteral("LblDesc"), i));
}

// Creates the object without opening it. An existing cnn_ therefore does not mean an open
// connection; conexionAbierta_ records that. Busqueda and AltaDisponible test cnn_ directly, so
// they do not create one by accident.
Conexion& BusquedaCodigo::CnnBusqueda() {
  if (!cnn_) cnn_ = std::make_unique<Conexion>();
  return *cnn_;
}

// ---------------------------------------------------------------------------------------------
// Creation, look and layout

void BusquedaCodigo::UserControl_Initialize() {
  KeyPreview = true;
  // Has to come before the first accessor is used, since they look the constituents up by name.
  CreaConstituyentes(Diseno());
  TxtBusqueda().SetFont(Fuente{QStringLiteral("Arial Rounded MT Bold"), 8.25});
  TxtBusqueda().ZOrder(0);
  IMGOK().SetPicture(Icono(0));
  imgMas().SetPicture(Icono(1));
  ImgX().SetPicture(Icono(2));
  IMGOK().SetToolTipText(QStringLiteral("Aceptar"));
  imgMas().SetToolTipText(QStringLiteral("Dar de alta"));
  ImgX().SetToolTipText(QStringLiteral("Borrar"));
  Calendar().SetBackColor(vbWhite);
  for (int i = 0; i < 7; ++i) LblDesc(i).SetFontBold(true);
  CmbMes().SetStyle(0);
  CmbAño().SetStyle(0);

  TextBox& t = TxtBusqueda();
  t.Change = [this] {
    // Both copies are taken before the search, because Busqueda empties Buscar when it has run;
    // CodigoNoConfirmado keeps the text for the host.
    Buscar = TxtBusqueda().Text();
    CodigoNoConfirmado = Buscar;
    Busqueda();
  };
  t.KeyDown = [this](int& k, int) {
    // The Down arrow enters the list at its first row. With the calendar up the list is hidden, so
    // the key is left alone.
    if (k != vbKeyDown || CalendarioVisible()) return;
    PasoIgnorado([&] {
      LstBusqueda().SetFocus();
      if (LstBusqueda().ListCount() > 0) LstBusqueda().SetListIndex(0);
    });
  };
  t.KeyPress = [this](int& a) {
    if (a == vbKeyReturn) {
      a = 0;
      EnterEnBusqueda();
    } else if (a == vbKeyEscape) {
      a = 0;
      PasoIgnorado([&] { TxtBusqueda().SetText(QString()); });
      ObtieneCodigo(true);
    } else {
      // Outside a date box ClsDatosOk returns at once and the key goes on as typed. In a date box
      // it writes the character itself and sets the key to 0.
      PasoIgnorado([&] { ClsDatosOk(TxtBusqueda(), a); });
    }
  };
  t.GotFocus = [this] {
    PasoIgnorado([&] {
      TextBox& b = TxtBusqueda();
      const int largo = int(b.Text().size());
      // In list mode the caret goes to the end, ready for more typing. In date mode it goes back
      // to the starting position given by the host, limited to the length of the text.
      if (!CalendarioVisible())
        b.SetSelStart(largo);
      else
        b.SetSelStart(selStartInicial_ <= largo ? int(selStartInicial_) : largo);
    });
  };
  t.MouseDown = [this](int, int, float, float) {
    PasoIgnorado([&] { TxtBusqueda().SetSelStart(TxtBusqueda().SelStart()); });
  };

  ListBox& l = LstBusqueda();
  l.Click = [this] {
    PasoIgnorado([&] {
      const QString linea = LstBusqueda().Text();
      // A row is description, 50 blanks and code. Cutting 50 characters from the right removes the
      // code and part of the blanks, and trimming removes the rest: 8 + 50 + 3 characters leave
      // 11, which trim to the 8 of the description. This holds for codes of up to 50 characters.
      const QString descripcion = linea.left(linea.size() - 50).trimmed();
      // Only a real change of the box runs (and so consumes) the skipped search.
      if (descripcion == TxtBusqueda().Text()) return;
      // Setting the text runs Change and so Busqueda, which would clear the list under the row
      // just clicked. The flag makes that one call return early, so the row is still there for a
      // double click or Enter to take.
      omitirBusqueda_ = true;
      TxtBusqueda().SetText(descripcion);
    });
  };
  l.DblClick = [this] { ObtieneCodigo(false); };
  l.KeyPress = [this](int& a) {
    if (a == vbKeyReturn) {
      a = 0;
      ObtieneCodigo(false);
    }
  };
  l.KeyUp = [this](int& k, int) {
    if (k != vbKeyBack) return;
    PasoIgnorado([&] {
      const QString t = TxtBusqueda().Text().trimmed();
      // Backspace in the list shortens the search text by one character, "abc" to "ab", and the
      // change runs the search again.
      if (!t.isEmpty()) TxtBusqueda().SetText(TxtBusqueda().Text().left(t.size() - 1));
    });
  };
  IMGOK().Click = [this] {
    // With a row selected the tick takes that row; without one it behaves like Enter in the box,
    // which may lead to the offer to create a record.
    if (!LstBusqueda().Text().trimmed().isEmpty())
      ObtieneCodigo(false);
    else
      EnterEnBusqueda();
  };
  ImgX().Click = [this] {
    PasoIgnorado([&] { TxtBusqueda().SetText(QString()); });
    ObtieneCodigo(true);
  };
  imgMas().Click = [this] { imgMas_Click(); };

  auto combo = [this] {
    // Rebuilds the grid for the combos' month and year. A month name that Nromes does not know
    // gives 0, which makes an invalid date and leaves every day blank.
    PasoIgnorado([&] { ArmarAlmanaque(QString::number(Nromes(CmbMes().Text())), CmbAño().Text()); });
  };
  CmbMes().Click = combo;
  CmbAño().Click = combo;
  for (int i = 0; i < 42; ++i) {
    OptionButton& o = OptDia(i);
    o.Click = [this, i] {
      // ArmarAlmanaque and Seleccionar set button values themselves while this flag is off; such a
      // change must not write a date into the box.
      if (!calendarioListo_) return;
      PasoIgnorado([&] {
        // The caption is read first because SetText runs Change, and through Busqueda and
        // CargarCalendario the grid may be rebuilt. The button is then looked up again by its day
        // number.
        const QString caption = OptDia(i).Caption();
        TxtBusqueda().SetText(TextoFecha(i));
        Seleccionar(IndCaption(caption), false);
      });
    };
    o.DblClick = [this, i] {
      PasoIgnorado([&] { TxtBusqueda().SetText(TextoFecha(i)); });
      ObtieneCodigo(false);
    };
    o.KeyPress = [this](int& a) {
      if (a == vbKeyReturn) {
        a = 0;
        ObtieneCodigo(false);
      }
    };
  }
  AplicarAspecto();
}

void BusquedaCodigo::AplicarAspecto() {
  PasoIgnorado([&] { SetBackColor(vbWhite); });
  PasoIgnorado([&] {
    TextBox& t = TxtBusqueda();
    t.SetAppearance(0);
    t.SetBorderStyle(0);
    t.SetBackColor(vbWhite);
    t.SetForeColor(vbBlack);
  });
}

void BusquedaCodigo::UserControl_Resize() {
  // Move below can bring a resize of its own, so the flag stops a second pass inside the first.
  // Before Initialize there are no constituents to lay out.
  if (disponiendo_ || Constituyentes().empty()) return;
  disponiendo_ = true;
  AplicarAspecto();
  PasoIgnorado([&] {
    TextBox& t = TxtBusqueda();
    if (MismoTexto(t.Tag(), "Fecha")) {
      // In date mode the control takes its size from the calendar. This has to precede the next
      // step, which works out the box and the icons from Width().
      Move(Left(), Top(), Calendar().Width(), t.Height() + Calendar().Height());
      LstBusqueda().SetVisible(false);
    } else {
      Calendar().SetVisible(false);
      LstBusqueda().SetVisible(true);
    }
  });
  PasoIgnorado([&] {
    TextBox& t = TxtBusqueda();
    // Leaves room for the three icons and their gaps. At a width of 3930 with icons of 195, 195
    // and 200 the box gets 3240, and the icons start at 3250, 3460 and 3665.
    t.SetWidth(Width() - (ImgX().Width() + imgMas().Width() + IMGOK().Width() + 100));
    IMGOK().SetLeft(t.Left() + t.Width() + 10);
    imgMas().SetLeft(IMGOK().Left() + IMGOK().Width() + 10);
    ImgX().SetLeft(imgMas().Left() + imgMas().Width() + 10);
    // The list below the box ends inside the control, its last row and its scroll bar in sight.
    const double arriba = t.Top() + t.Height() + 20;
    // A control lower than the box would give a negative height, so it stops at 0. At a height of
    // 3780 the list starts at 305 and is 3455 high.
    LstBusqueda().Move(20, arriba, Width() - 40, std::max(0.0, Height() - arriba - 20));
  });
  disponiendo_ = false;
}

void BusquedaCodigo::UserControl_KeyPress(int& KeyAscii) {
  // Esc anywhere in the control abandons the search with an empty code.
  if (KeyAscii != vbKeyEscape) return;
  KeyAscii = 0;
  PasoIgnorado([&] { TxtBusqueda().SetText(QString()); });
  // If the box was already empty its text does not change and no Change handler runs, so Buscar is
  // emptied here too.
  Buscar.clear();
  ObtieneCodigo(true);
}

bool BusquedaCodigo::CalendarioVisible() const { return Calendar().Visible(); }

// ---------------------------------------------------------------------------------------------
// Table set-up, connection and search

bool BusquedaCodigo::BusquedaDisponible(QString& NombreTabla) {
  // The Tag keeps the name as it was passed in. UserControl_Resize and ClsDatosOk read it to
  // recognise a date box, so it is set before anything can return.
  PasoIgnorado([&] { TxtBusqueda().SetTag(NombreTabla); });
  if (DeshabilitarBCTodos) return false;
  PasoIgnorado([&] { Calendar().SetVisible(false); });
  // Compared before Busca runs, because Busca takes the name by reference and may replace it: "TC"
  // comes back as "TA_COMPROBANTES".
  const bool articulos = MismoTexto(NombreTabla, "V_MA_ARTICULOS");
  const FuenteBusqueda f = CatalogoBusqueda::Busca(NombreTabla, Cuenta, DeshabilitarBCArticulos);
  if (articulos && DeshabilitarBCArticulos) return false;
  bool respuesta = f.Disponible;
  tabla_ = f.Tabla;
  // An absent column leaves the earlier value in place; the calendar, for instance, has no
  // columns.
  if (f.CampoCodigo) campoCodigo_ = *f.CampoCodigo;
  if (f.CampoDescripcion) campoDescripcion_ = *f.CampoDescripcion;
  if (f.Calendario) PasoIgnorado([&] { CargarCalendario(); });
  filtroAdicional_ = f.FiltroAdicional;
  if (f.RestriccionVendedor) {
    // The restriction depends on who the operator is. A blank user adds no condition, and neither
    // does a user whose seller id is empty, since FiltroVendedor then returns an empty text.
    const QString usuario = KolmVek2::Utilidades::ValorCampo(Variant(Usuario)).ToString().trimmed();
    if (!usuario.isEmpty()) {
      if (!conexionAbierta_) AbrirConexion();
      Recordset rs;
      // Without the user's row no customer list may show: it could be another seller's.
      if (!rs.Open(CatalogoBusqueda::SentenciaUsuario(usuario), CnnBusqueda())) return false;
      if (!rs.EOF_() && rs.TieneCampo(QStringLiteral("IdVendedor")))
        filtroAdicional_ += CatalogoBusqueda::FiltroVendedor(FieldVal(rs.Fields(QStringLiteral("IdVendedor"))));
    }
  }
  if (!conexionAbierta_) AbrirConexion();
  bool alta = false;
  // Queries the operator's right, so it has to follow the opening of the connection. The icon's
  // visibility is more than looks: EnterEnBusqueda reads it to decide whether to offer a new
  // record.
  PasoIgnorado([&] { alta = AltaDisponible(); });
  PasoIgnorado([&] { imgMas().SetVisible(alta); });
  // The calendar has already limited the box to the 10 characters of a date, so this wider limit
  // is for the list only.
  if (!f.Calendario) PasoIgnorado([&] { TxtBusqueda().SetMaxLength(50); });
  // Comes last on purpose: setting the text runs Change and with it the first search, which needs
  // the table, columns, filter and connection from above.
  if (!tabla_.isEmpty() && !Buscar.isEmpty()) PasoIgnorado([&] { TxtBusqueda().SetText(Buscar.trimmed()); });
  return respuesta;
}

void BusquedaCodigo::AbrirConexion() {
  if (connString_.trimmed().isEmpty()) {
    conexionAbierta_ = false;
    return;
  }
  // Each step may be retried or passed over by the operator, as the error box is answered.
  auto paso = [this](const std::function<void()>& f) {
    for (;;) {
      try {
        f();
        return true;
      } catch (const Err& e) {
        const int r = TratamientoErrores(e);
        if (r == vbRetry) continue;
        // Ignore counts as done and the opening goes on with the next step; any answer other than
        // Retry or Ignore ends it.
        return r == vbIgnore;
      }
    }
  };
  QString base;
  if (!paso([&] {
        auto n = CatalogoBusqueda::NombreBase(connString_);
        // Only a text without the word "database" is an error here. A name that comes back empty
        // is accepted, and then no default database is set.
        if (!n)
          throw Err(3706, QStringLiteral("La cadena de conexión no indica la base de datos."),
                    QStringLiteral("BusquedaCodigo"));
        base = *n;
      }))
    return;
  if (!paso([&] {
        Conexion& cn = CnnBusqueda();
        if (!cn.Open(connString_, false)) {
          const QString motivo =
              cn.Errors().isEmpty() ? QStringLiteral("No se pudo abrir la conexión.") : cn.Errors().first().Description;
          throw Err(cn.Errors().isEmpty() ? 3709 : cn.Errors().first().NativeError, motivo,
                    QStringLiteral("BusquedaCodigo"));
        }
      }))
    return;
  conexionAbierta_ = true;
  if (!base.isEmpty()) CnnBusqueda().SetDefaultDatabase(base);
  CnnBusqueda().SetCommandTimeout(60);
  QString aux;
  // Both switches are taken from the configuration as soon as the connection is up and replace
  // what the host had set. A missing row yields a blank, which trims to empty and means "not
  // disabled".
  DeshabilitarBCArticulos = MismoTexto(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt"), aux).trimmed(), "SI");
  aux.clear();
  DeshabilitarBCTodos = MismoTexto(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux).trimmed(), "SI");
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux) {
  QString valor;
  Recordset rs;
  DoEvents();
  Conexion& cn = CnnBusqueda();
  if (!cn.EjecutaProcedimiento(QStringLiteral("sp1_getCfg"), {Variant(Campo)}, &rs)) {
    const ErrorDB e = cn.Errors().isEmpty() ? ErrorDB{} : cn.Errors().first();
    const int r = TratamientoErrores(Err(e.NativeError ? e.NativeError : 3709,
                                         e.Description.isEmpty() ? QStringLiteral("Error de conexión") : e.Description,
                                         QStringLiteral("BusquedaCodigo")),
                                     18, QStringLiteral("sp_Cfg"));
    // Ignore goes on with no open recordset and so ends in the single blank below. Any other
    // answer returns an empty text and leaves ValorAux untouched.
    if (r != vbIgnore) return QString();
  }
  if (rs.IsOpen() && !rs.EOF_()) {
    valor = FieldVal(rs.Fields(QStringLiteral("Valor")));
    ValorAux = FieldVal(rs.Fields(QStringLiteral("ValorAux")));
  } else {
    // A missing row gives one blank, while a stored null or empty value gives an empty text.
    // Callers that compare the result have to trim it, as AbrirConexion does.
    valor = QStringLiteral(" ");
    ValorAux.clear();
  }
  // For these message settings an empty Valor means that the text stands in ValorAux, so that is
  // returned instead. A missing row does not get here, as its value is a blank and not empty.
  for (const char* k : {"Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida", "Mensaje_FueraHorario",
                        "Mensaje_ContactosIgnorados"})
    if (MismoTexto(Campo, k) && valor.isEmpty() && !ValorAux.isEmpty()) return ValorAux;
  return valor;
}

void BusquedaCodigo::Busqueda() {
  // In date mode there is no query: a typed text becomes the date to look for, and a blank box
  // leaves Buscar as the text entered. CargarCalendario then moves the grid.
  if (CalendarioVisible()) {
    PasoIgnorado([&] {
      const QString t = TxtBusqueda().Text();
      if (!t.trimmed().isEmpty()) {
        TextoIngresado = t;
        Buscar = t;
      } else {
        TextoIngresado = Buscar;
      }
    });
    PasoIgnorado([&] { CargarCalendario(); });
    PasoIgnorado([&] { TxtBusqueda().SetFocus(); });
    return;
  }
  // The flag covers one call only and is dropped here, before the list is touched.
  if (omitirBusqueda_) {
    omitirBusqueda_ = false;
    return;
  }
  PasoIgnorado([&] { LstBusqueda().Clear(); });
  PasoIgnorado([&] { TextoIngresado = TxtBusqueda().Text(); });
  if (MismoTexto(tabla_, "FECHA")) return;
  if (!Buscar.isEmpty() && !tabla_.isEmpty()) {
    PasoIgnorado([&] {
      const QString sql =
          CatalogoBusqueda::Sentencia(Buscar, tabla_, campoCodigo_, campoDescripcion_, filtroAdicional_, idLista);
      Recordset rs;
      if (!cnn_ || !rs.Open(sql, *cnn_)) return;  // a failing search leaves the list empty
      ListBox& l = LstBusqueda();
      const int nc = rs.FieldCount();
      const QString blancos(50, QLatin1Char(' '));
      for (; !rs.EOF_(); rs.MoveNext()) {
        l.SetVisible(true);
        const QString d = FieldVal(rs.Fields(0));
        // The search for MA_MODELOS selects a single column, so there the description serves as
        // the code too.
        const QString c = nc > 1 ? FieldVal(rs.Fields(1)) : d;
        // The list's Click handler and ObtieneCodigo both take this layout apart by position, so
        // the 50 blanks may not change in one place alone.
        l.AddItem(d + blancos + c);
      }
    });
  }
  // Emptied so that a later set-up does not repeat this search; the typed text stays available in
  // TextoIngresado.
  Buscar.clear();
}

// A null or unreadable field becomes an empty text, so one bad value does not end the filling of
// the list.
QString BusquedaCodigo::FieldVal(const Field& recFieldVal) const {
  try {
    const Variant v = recFieldVal.Value();
    return v.IsNull() ? QString() : v.ToString();
  } catch (const std::exception&) {
    return QString();
  }
}

// ---------------------------------------------------------------------------------------------
// Choice, Enter rule and creation

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
  PasoIgnorado([&] {
    if (DesdeTxt) {
      // The box is taken as it stands, whether or not it matches a row. That is how a free text, a
      // new code or the empty result of Esc reaches the host.
      codigo = TxtBusqueda().Text().trimmed();
    } else if (CalendarioVisible()) {
      codigo = TxtBusqueda().Text().trimmed();
      Calendar().SetVisible(false);
    } else {
      // Takes the code from the end of the selected row. For "A12" the last 15 characters are 12
      // blanks and the code, which trims to "A12"; a code of 1 to 15 characters comes back whole.
      // With no row selected the code is empty.
      codigo = LstBusqueda().Text().trimmed().right(15).trimmed();
    }
  });
  // Raised after codigo is set, since the host reads it in the handler.
  CodigoSeleccionado();
}

void BusquedaCodigo::EnterEnBusqueda() {
  // A new record is offered only if the operator may create one, the search found no rows and more
  // than 4 characters were typed. In every other case the text is taken as the code.
  if (!imgMas().Visible() || LstBusqueda().ListCount() > 0 || TxtBusqueda().Text().trimmed().size() <= 4) {
    ObtieneCodigo(true);
    return;
  }
  const int r = MsgBox(AltaDirecta::NombreCorto(tabla_) + QStringLiteral("\r\nDesea dar de alta un registro nuevo?"),
                       vbYesNo, QStringLiteral("Aviso al operador"));
  if (r == vbYes)
    imgMas_Click();
  else
    ObtieneCodigo(true);
}

bool BusquedaCodigo::AltaDisponible() {
  // Back to the default first, so that the code length of an earlier table does not survive a
  // table without direct creation.
  largoCodigo_ = 4;
  const auto tarea = AltaDirecta::TareaDeAlta(tabla_);
  if (!tarea) return false;
  largoCodigo_ = AltaDirecta::LargoCodigo(tabla_);
  const QString usuario = Usuario.trimmed();
  if (usuario.isEmpty() || !cnn_) return false;
  Recordset rs;
  if (!rs.Open(AltaDirecta::SentenciaDerecho(*tarea, usuario), *cnn_)) return false;
  // The right exists if the query returns a row; what the row holds does not matter.
  return !rs.EOF_();
}

void BusquedaCodigo::imgMas_Click() {
  const QString texto = TxtBusqueda().Text().trimmed();
  if (texto.isEmpty() || tabla_.trimmed().isEmpty()) return;
  const AltaDirecta::Resultado r =
      AltaDirecta::Crea(CnnBusqueda(), tabla_, campoCodigo_, campoDescripcion_, largoCodigo_, texto, Cuenta);
  if (r.Duplicado) {
    MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), vbOKOnly);
    return;
  }
  if (!r.Creado) {
    QString aviso = QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\n") +
                    tabla_ + QStringLiteral("\r\n") + r.Sentencia;
    if (!r.Motivo.isEmpty()) aviso += QStringLiteral("\r\n") + r.Motivo;
    MsgBox(aviso, vbOKOnly);
    return;
  }
  // The new code has to be in the box before ObtieneCodigo(true), which reads it from there.
  PasoIgnorado([&] { TxtBusqueda().SetText(r.Codigo); });
  ObtieneCodigo(true);
}

int BusquedaCodigo::TratamientoErrores(const Err& CodErr, int Botones, const QString& Rutina) {
  // Number 0 means no error: no box is shown, and the 0 returned matches neither Retry nor Ignore.
  if (CodErr.Number == 0) return 0;
  const QString texto = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number) +
                        QStringLiteral(") ") + CodErr.Description.trimmed();
  QString titulo = CodErr.Source;
  if (!Rutina.isEmpty()) titulo += QStringLiteral(" - ") + Rutina;
  titulo += QStringLiteral(" Aviso al operador!!! ");
  return MsgBox(texto, Botones, titulo);
}

// ---------------------------------------------------------------------------------------------
// Date mask

void BusquedaCodigo::ClsDatosOk(TextBox& Textos, int& KeyAscii) {
  if (!MismoTexto(Textos.Tag(), "FECHA")) return;
  // The mask works on exactly 10 characters, dd/MM/yyyy, and the fixed indexes below rely on that
  // width. The position p counts from 1, so the slashes at w[2] and w[5] are positions 3 and 6.
  QString w = KolmVek2::Utilidades::AjustaAncho(Textos.Text(), 10);
  int p = Textos.SelStart();
  if (p == 0) p = 1;
  w[2] = QLatin1Char('/');
  w[5] = QLatin1Char('/');
  if (KeyAscii >= '0' && KeyAscii <= '9') {
    // Digits jump over the slashes. After "15" p is 3, so a typed 0 goes to position 4 and starts
    // the month, and the caret moves on to 5.
    if (p == 3) p = 4;
    if (p == 6) p = 7;
    if (p >= 1 && p <= 10) w[p - 1] = QChar(KeyAscii);
    Textos.SetText(w);
    p = p < Textos.MaxLength() ? p + 1 : Textos.SelStart();
    // The caret is set again after the text because SetText runs Change, and CargarCalendario
    // moves the caret on its way.
    Textos.SetSelStart(std::min(p, int(Textos.Text().size())));
  } else if (KeyAscii == vbKeyBack) {
    if (p == 3) p = 2;
    if (p == 6) p = 5;
    if (p >= 1 && p <= 10) w[p - 1] = QLatin1Char(' ');
    Textos.SetText(w);
    p = p <= 1 ? Textos.SelStart() : p - 1;
    Textos.SetSelStart(std::min(p, int(Textos.Text().size())));
  } else if (KeyAscii == vbKeyReturn) {
    if (!QDate::fromString(Textos.Text().trimmed(), QStringLiteral("dd/MM/yyyy")).isValid()) {
      Textos.SetText(QString());
      // w is emptied as well, or the SetText at the end would put the slashes back into a box that
      // was just cleared.
      w.clear();
    }
  }
  for (int i = 0; i < w.size(); ++i)
    if (i != 2 && i != 5 && !w[i].isDigit()) w[i] = QLatin1Char(' ');
  Textos.SetText(w);
  Textos.SetSelStart(std::min(p, int(Textos.Text().size())));
  // The text was written here in full, so the box must not insert the key again. This also
  // swallows letters and other signs, which leave just the cleaned mask.
  KeyAscii = 0;
}

// ---------------------------------------------------------------------------------------------
// Month calendar

QString BusquedaCodigo::NombreMes(int n) { return n >= 1 && n <= 12 ? QString::fromLatin1(kMeses[n - 1]) : QString(); }

// Returns 0 for a name that is not a month. Callers pass that on: ArmarAlmanaque shows an empty
// grid for it.
int BusquedaCodigo::Nromes(const QString& nombre) {
  for (int i = 0; i < 12; ++i)
    if (MismoTexto(nombre, kMeses[i])) return i + 1;
  return 0;
}

int BusquedaCodigo::CantidadDeDiasDelmes(int Mes, int año) {
  // December is answered directly because the count runs to the first of the following month, and
  // month 13 is no date. February 2024 counts from 1 February to 1 March, 29 days.
  if (Mes == 12) return 31;
  const QDate a(año, Mes, 1), b(año, Mes + 1, 1);
  if (!a.isValid() || !b.isValid())
    throw Err(5, QStringLiteral("Mes o año no válido"), QStringLiteral("BusquedaCodigo"));
  return int(a.daysTo(b));
}

int BusquedaCodigo::IndCaption(const QString& Caption) {
  for (int i = 0; i < 42; ++i)
    if (OptDia(i).Caption().compare(Caption, Qt::CaseInsensitive) == 0) return i;
  // There is no "not found" value: an unknown caption gives index 0, a valid index for OptDia.
  return 0;
}

void BusquedaCodigo::CargarMesAño() {
  const QDate hoy = QDate::currentDate();
  // Entries are appended, so a second call would list every month and year twice. CargarCalendario
  // calls this only while the month combo has fewer than 2 entries.
  for (int i = 1; i <= 12; ++i) CmbMes().AddItem(NombreMes(i));
  CmbMes().SetText(NombreMes(hoy.month()));
  for (int a = 1930; a <= 2049; ++a) CmbAño().AddItem(QString::number(a));
  CmbAño().SetText(QString::number(hoy.year()));
}

void BusquedaCodigo::ArmarAlmanaque(const QString& Mes, const QString& año) {
  bool okM = false, okA = false;
  const int m = Mes.trimmed().toInt(&okM), a = año.trimmed().toInt(&okA);
  const QDate primero(okA ? a : 0, okM ? m : 0, 1);
  int desde = 0, dias = 0;
  if (primero.isValid()) {
    // Qt counts Monday as 1 and Sunday as 7, so the remainder puts Sunday first. March 2024 begins
    // on a Friday: desde is 5, and its 31 days fill cells 5 to 35.
    desde = primero.dayOfWeek() % 7;  // Sunday 0 ... Saturday 6
    PasoIgnorado([&] { dias = CantidadDeDiasDelmes(m, a); });
  }
  int n = 1;
  for (int i = 0; i < 42; ++i) {
    OptionButton& o = OptDia(i);
    PasoIgnorado([&] {
      o.SetFontBold(true);
      // With an invalid month or year desde and dias are both 0, so this holds for all 42 cells
      // and the whole grid is blank and disabled.
      if (i < desde || i > desde + dias - 1) {
        o.SetCaption(QStringLiteral("."));
        o.SetEnabled(false);
        o.SetForeColor(vbBlack);
      } else {
        o.SetCaption(QString::number(n));
        o.SetEnabled(true);
        const int dw = QDate(a, m, n).dayOfWeek();
        o.SetForeColor(dw >= 6 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        ++n;
      }
    });
    // Off before the value changes, so that the Click handler ignores the release of the button.
    calendarioListo_ = false;
    PasoIgnorado([&] { o.SetValue(false); });
  }
  calendarioListo_ = true;
}

void BusquedaCodigo::Seleccionar(int DIA, bool Asignar) {
  for (int i = 0; i < 42; ++i)
    if (OptDia(i).Caption() == QStringLiteral(".")) OptDia(i).SetForeColor(vbBlack);
  OptionButton& o = OptDia(DIA);
  // Swaps the day between red and blue as a mark; a day that is neither colour turns red.
  if (Asignar) o.SetForeColor(o.ForeColor() == RGB(255, 0, 0) ? RGB(0, 0, 255) : RGB(255, 0, 0));
  calendarioListo_ = false;
  // The day buttons sit inside the control, so releasing the others is the calendar's own business.
  for (int i = 0; i < 42; ++i)
    if (i != DIA && OptDia(i).Value()) OptDia(i).SetValue(false);
  o.SetValue(true);
  calendarioListo_ = true;
}

QString BusquedaCodigo::TextoFecha(int i) const {
  // Pads day and month to two digits: caption "5", "Marzo" and "2024" give "05/03/2024", the form
  // that CargarCalendario parses.
  return OptDia(i).Caption().rightJustified(2, QLatin1Char('0')) + QStringLiteral("/") +
         QString::number(Nromes(CmbMes().Text())).rightJustified(2, QLatin1Char('0')) + QStringLiteral("/") +
         CmbAño().Text().trimmed();
}

void BusquedaCodigo::CargarCalendario() {
  TextBox& t = TxtBusqueda();
  PasoIgnorado([&] {
    Calendar().SetVisible(true);
    LstBusqueda().SetVisible(false);
  });
  PasoIgnorado([&] { t.SetMaxLength(10); });
  // If this changes the box, Change leads through Busqueda back into this method. The inner call
  // finds the same text already there, so the recursion ends after one level.
  PasoIgnorado([&] { t.SetText(Buscar); });
  PasoIgnorado([&] {
    const int largo = int(t.Text().size());
    t.SetSelStart(selStartInicial_ <= largo ? int(selStartInicial_) : largo);
  });
  // Fewer than 2 months means that the combos are still unfilled. Only then are they loaded and
  // today shown; later calls leave the month on view.
  if (CmbMes().ListCount() < 2) {
    const QDate hoy = QDate::currentDate();
    PasoIgnorado([&] { CargarMesAño(); });
    PasoIgnorado([&] { ArmarAlmanaque(QString::number(hoy.month()), QString::number(hoy.year())); });
    PasoIgnorado([&] { Seleccionar(IndCaption(QString::number(hoy.day())), false); });
    PasoIgnorado([&] {
      CmbMes().SetText(NombreMes(hoy.month()));
      CmbAño().SetText(QString::number(hoy.year()));
    });
  }
  const QString b = Buscar.trimmed();
  const QDate fecha = QDate::fromString(b, QStringLiteral("dd/MM/yyyy"));
  // A half-typed date, with blanks in the mask, fails here and the grid stays as it is.
  // "15/03/2024" shows March 2024 with day 15 pressed.
  if (b.size() == 10 && fecha.isValid()) {
    PasoIgnorado([&] { ArmarAlmanaque(QString::number(fecha.month()), QString::number(fecha.year())); });
    PasoIgnorado([&] { t.SetText(fecha.toString(QStringLiteral("dd/MM/yyyy"))); });
    PasoIgnorado([&] { Seleccionar(IndCaption(QString::number(fecha.day())), false); });
    PasoIgnorado([&] {
      CmbMes().SetText(NombreMes(fecha.month()));
      CmbAño().SetText(QString::number(fecha.year()));
    });
  }
  PasoIgnorado([&] { t.SetFocus(); });
}

// ---------------------------------------------------------------------------------------------

void RegistraBusquedaCodigo() {
  // The static local runs the registration once, however often the function is called.
  static const bool hecho = [] {
    RegistraTipoControl(QStringLiteral("BusquedaCodigo"), [] { return std::make_unique<BusquedaCodigo>(); });
    return true;
  }();
  (void)hecho;
}

namespace {
// Registers the control while the program's static objects are initialised, with no explicit call
// needed.
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraBusquedaCodigo();
  return true;
}();
}  // namespace
