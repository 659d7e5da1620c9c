#include "frmartalta.h"

#include "calculoprecios.h"
#include "codigosclasificacion.h"
#include "data/db_dll.h"
#include "grabaarticulo.h"
#include "imagenarticulo.h"
#include "serviciobasemaestra.h"
#include "session/cfg.h"
#include "session/formato.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Data fields of the entry boxes, by index.
const char* const kCampos[] = {"IdArticulo", "Descripcion", "Precio",          "Costo",
                               "Utl_P1",     "TasaIVA",     "IdRubro",         "IdTipo",
                               "Codigo",     "IdUnidad",    "CuentaProveedor", "CodigoArtProveedor",
                               "IdFamilia",  "RutaImagen"};
constexpr int kAmarillo = 0x00FFFF, kVerde = 0x00FF00, kBlanco = 0xFFFFFF, kRojo = 0x8080FF;

const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form",
       "FrmArtAlta",
       -1,
       "",
       0,
       0,
       11115,
       9390,
       "Articulos",
       {{"KeyPreview", "True"}, {"BorderStyle", "1"}, {"MinButton", "False"}, {"MaxButton", "False"}}},
      {"Label", "LblTitulo", 0, "", 240, 240, 1800, 255, "Codigo de Barras"},
      {"TextBox", "txtFields", 8, "", 2160, 200, 2800, 315, ""},
      {"Label", "LblTitulo", 1, "", 5160, 240, 900, 255, "Codigo"},
      {"TextBox", "txtFields", 0, "", 6000, 200, 1800, 315, "", {{"Enabled", "False"}}},
      {"Label", "LblTitulo", 2, "", 240, 700, 1800, 255, "Descripcion"},
      {"TextBox", "txtFields", 1, "", 2160, 660, 5640, 315, "", {{"MaxLength", "150"}}},
      {"Label", "LblTitulo", 3, "", 240, 1160, 1800, 255, "Rubro"},
      {"TextBox", "txtFields", 6, "", 2160, 1120, 800, 315, ""},
      {"TextBox", "TxtDesc", 0, "", 3040, 1120, 4760, 315, ""},
      {"Label", "LblTitulo", 4, "", 240, 1620, 1800, 255, "Marca"},
      {"TextBox", "txtFields", 7, "", 2160, 1580, 800, 315, ""},
      {"TextBox", "TxtDesc", 1, "", 3040, 1580, 4760, 315, ""},
      {"Label", "LblTitulo", 5, "", 240, 2080, 1800, 255, "Unidad"},
      {"TextBox", "txtFields", 9, "", 2160, 2040, 800, 315, ""},
      {"TextBox", "TxtDesc", 2, "", 3040, 2040, 4760, 315, ""},
      {"Label", "LblTitulo", 6, "", 240, 2540, 1800, 255, "Costo"},
      {"TextBox", "txtFields", 3, "", 2160, 2500, 1400, 315, ""},
      {"Label", "LblTitulo", 7, "", 3700, 2540, 1100, 255, "Utilidad %"},
      {"TextBox", "txtFields", 4, "", 4800, 2500, 1000, 315, ""},
      {"Label", "LblTitulo", 8, "", 240, 3000, 1800, 255, "Precio de venta"},
      {"TextBox", "txtFields", 2, "", 2160, 2960, 1400, 315, ""},
      {"Label", "LblTitulo", 9, "", 3700, 3000, 1100, 255, "Tasa IVA"},
      {"TextBox", "txtFields", 5, "", 4800, 2960, 1000, 315, ""},
      {"Label", "LblTitulo", 10, "", 240, 3460, 1800, 255, "Proveedor"},
      {"TextBox", "txtFields", 10, "", 2160, 3420, 1400, 315, ""},
      {"Label", "LblTitulo", 11, "", 3700, 3460, 1100, 255, "Cód. prov."},
      {"TextBox", "txtFields", 11, "", 4800, 3420, 3000, 315, ""},
      {"TextBox", "txtFields", 12, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
      {"TextBox", "txtFields", 13, "", 0, 0, 100, 100, "", {{"Visible", "False"}, {"MaxLength", "150"}}},
      {"CheckBox", "ChkFields", 0, "", 2160, 3900, 2400, 315, "Exento de IVA"},
      {"CheckBox", "ChkFields", 1, "", 4800, 3900, 3000, 315, "Producto para Balanza"},
      {"CheckBox", "ChkBaseMaestra", -1, "", 8100, 3420, 2800, 315, "Buscar en Base Maestra"},
      {"CheckBox", "ChkBuscarImagen", -1, "", 8100, 3900, 2800, 315, "Descargar imagen "},
      {"Label", "lblMensaje", -1, "", 8100, 120, 2775, 255, ""},
      {"PictureBox", "PicLogo", -1, "", 8100, 420, 2775, 2535, "", {{"BorderStyle", "0"}}},
      {"Label", "LblProceso", -1, "", 240, 4380, 10635, 495, "", {{"WordWrap", "True"}}},
      {"Label", "LblLista", -1, "", 240, 5000, 4000, 255, "PRECIOS DE REFERENCIA"},
      {"ListView", "ListView1", -1, "", 240, 5280, 10635, 2900, "", {{"View", "3"}, {"FullRowSelect", "True"}}},
      {"Label", "LblAyuda", -1, "", 240, 8220, 6000, 255, "<Haga doble click en un item para abrir la oferta>"},
      {"CommandButton", "CmdGrabar", -1, "", 8640, 8340, 2235, 495, "[F2] Grabar"},
  };
  return d;
}

}  // namespace

FrmArtAlta::FrmArtAlta() : Form(QStringLiteral("FrmArtAlta"), Diseno()) {}

DB_Dll& FrmArtAlta::Base() { return db ? *db : DBPrincipal(); }

void FrmArtAlta::LeeConfiguracion() {
  config.wsArticulos = Cfg(QStringLiteral("WSArticulos")).trimmed();
  config.urlProductInfo = Cfg(QStringLiteral("WS_PRODUCTINFO_URL")).trimmed();
  if (config.urlProductInfo.isEmpty()) config.urlProductInfo = ServicioProductInfo::UrlPorDefecto;
  config.apiKey = Cfg(QStringLiteral("WS_PRODUCTINFO_API_KEY")).trimmed();
  config.carpetaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed();
  config.precioConIva =
      Cfg(QStringLiteral("MaestroArticuloConIva")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
  config.piva = Cfg(QStringLiteral("PIVA")).trimmed();
  config.articulo.clasePrecioVenta = Cfg(QStringLiteral("ClasePrecioVenta")).trimmed();
  config.articulo.clasePrecioListaProv = Cfg(QStringLiteral("ClasePrecioListaProv")).trimmed();
  config.articulo.retail =
      Cfg(QStringLiteral("RETAIL")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
  config.articulo.idLista = Cfg(QStringLiteral("Fogo_ListaPR")).trimmed();
}

void FrmArtAlta::EnlazaEventos() {
  txtFields.Al(&TextBox::KeyDown, this, &FrmArtAlta::txtFields_KeyDown);
  CmdGrabar->Click.Conecta(this, &FrmArtAlta::Grabar);
}

void FrmArtAlta::Form_Load() {
  for (int i = 0; i < int(std::size(kCampos)); ++i) txtFields(i).SetDataField(QString::fromLatin1(kCampos[i]));
  TxtDesc(0).SetDataField(QStringLiteral("idRubro"));
  TxtDesc(1).SetDataField(QStringLiteral("idTipo"));
  TxtDesc(2).SetDataField(QStringLiteral("IdUnidad"));
  ChkFields(0).SetDataField(QStringLiteral("Exento"));
  ChkFields(1).SetDataField(QStringLiteral("Pesable"));
  ChkBaseMaestra->SetValue(1);
  ChkBuscarImagen->SetValue(1);
  for (const char* t : {"Comencio", "Fecha", "Precio", "Cantidad Disponible", "Disponible", " URL"})
    ListView1->ColumnHeadersAdd(-1, QString(), QString::fromLatin1(t));
}

TextBox& FrmArtAlta::Campo(const QString& dataField) {
  for (TextBox* t : txtFields.Miembros())
    if (t->DataField().compare(dataField, Qt::CaseInsensitive) == 0) return *t;
  return txtFields(0);
}

void FrmArtAlta::Estado(const QString& texto, int color) {
  LblProceso->SetCaption(texto);
  LblProceso->SetBackColor(color);
}

void FrmArtAlta::Inicializa() {
  for (TextBox* t : txtFields.Miembros()) t->SetText(QString());
  for (TextBox* t : TxtDesc.Miembros()) t->SetText(QString());
  ChkFields(0).SetValue(0);
  ChkFields(1).SetValue(0);
  ListView1->ListItemsClear();
  PicLogo->Cls();
  imagen_ = QImage();
  lblMensaje->SetCaption(QString());
  ultimoPrecio_ = ultimoCosto_ = ultimaUtilidad_ = Currency();
}

void FrmArtAlta::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == 113)
    Grabar();  // F2
  else if (KeyCode == 27)
    Inicializa();  // ESC
}

void FrmArtAlta::txtFields_KeyDown(int Index, int& KeyCode, int) {
  if (KeyCode != 13) return;
  const QString campo = txtFields(Index).DataField();
  if (campo.compare(QStringLiteral("Codigo"), Qt::CaseInsensitive) == 0)
    ChequeaCodigo();
  else if (QStringList{"Costo", "Precio", "Utl_P1"}.contains(campo, Qt::CaseInsensitive))
    Recalcula(campo);
}

void FrmArtAlta::Recalcula(const QString& dataField) {
  auto monto = [&](const char* c) { return TextoAMonedaEstacion(Campo(QString::fromLatin1(c)).Text()); };
  CalculoPrecios::Valores v;
  v.costo = monto("Costo");
  v.precio = monto("Precio");
  v.utilidad = monto("Utl_P1");
  v.tasaIva = monto("TasaIVA");
  if (v.tasaIva == Currency(0)) v.tasaIva = TextoAMonedaEstacion(config.piva);
  v.precioIncluyeIva = config.precioConIva && ChkFields(0).Value() == 0;
  const auto r =
      CalculoPrecios::Recalcula(dataField, dataField.compare(QStringLiteral("Utl_P1"), Qt::CaseInsensitive) == 0, v);
  if (!r.error.isEmpty()) return Estado(r.error, kRojo);
  if (r.textoPrecio) Campo(QStringLiteral("Precio")).SetText(*r.textoPrecio);
  if (r.textoUtilidad) Campo(QStringLiteral("Utl_P1")).SetText(*r.textoUtilidad);
  if (r.ultimoPrecio) ultimoPrecio_ = *r.ultimoPrecio;
  if (r.ultimaUtilidad) ultimaUtilidad_ = *r.ultimaUtilidad;
}

void FrmArtAlta::MuestraImagen(const QImage& imagen, const QString& ruta) {
  imagen_ = imagen;
  Campo(QStringLiteral("RutaImagen")).SetText(ruta);
  PicLogo->Cls();
  Picture p;
  p.Imagen = imagen;
  // Sizes in twips: the picture's HIMETRIC size converted, fitted into the box and centred.
  const QRectF r = ImagenArticulo::Ubicacion(float(p.Width() * 1440.0 / 2540.0), float(p.Height() * 1440.0 / 2540.0),
                                             float(PicLogo->Width()), float(PicLogo->Height()));
  PicLogo->PaintPicture(p, r.x(), r.y(), r.width(), r.height());
}

void FrmArtAlta::ConsultaProductInfo(const QString& codigo, bool soloImagenYPrecios) {
  ServicioProductInfo s;
  s.URL_SERVICE = config.urlProductInfo;
  s.API_KEY = config.apiKey;
  s.http.segundosTotal = config.segundosServicio;
  ListView1->ListItemsClear();
  if (!s.GetProductInfo(codigo)) {
    Estado(
        QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n") +
            s.ErrMessage,
        kBlanco);
    return;
  }
  if (!soloImagenYPrecios) {
    Campo(QStringLiteral("Descripcion")).SetText(s.Description.toUpper());
    TxtDesc(1).SetText(s.DescriptionBrand.toUpper());
    TxtDesc(2).SetText(s.DescriptionUnitOfMeasurement.toUpper());
  }
  if (ChkBaseMaestra->Value() != 0 && !config.carpetaImagenes.isEmpty()) {
    QDir().mkpath(config.carpetaImagenes);
    const QString archivo = ServicioProductInfo::ArchivoEnCache(config.carpetaImagenes, s.ImageName, codigo);
    QString error;
    if (!archivo.isEmpty() && (QFileInfo::exists(archivo) || s.DownloadProductImage(codigo, archivo, error))) {
      QImage img(archivo);
      if (!img.isNull()) MuestraImagen(img, archivo);
    }
  }
  for (const PrecioReferencia& p : s.PreciosReferencia) {
    ListItem& it = ListView1->ListItemsAdd(-1, QString(), p.commerce);
    it.SetSubItems(1, p.priceDate.toString(QStringLiteral("dd/MM/yy")));
    it.SetSubItems(2, QStringLiteral("$ ") + FmtMonedaCur(p.currentPrice, 2));
    it.SetSubItems(3, QString::number(p.availableQuantity));
    it.SetSubItems(4, p.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    it.SetSubItems(5, p.url);
  }
  Estado(QStringLiteral("Encontrado..."), kVerde);
}

void FrmArtAlta::ChequeaCodigo() {
  const QString codigo = Campo(QStringLiteral("Codigo")).Text().trimmed();
  if (codigo.isEmpty()) return;
  DB_Dll& b = Base();
  Recordset rs;
  if (b.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT IDARTICULO, DESCRIPCION, COSTO, PRECIO1, TASAIVA, IDRUBRO, IDTIPO, IDUNIDAD, EXENTO, "
                         "PESABLE, RUTAIMAGEN FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(CODIGOBARRA)) = ?"),
          {Variant(codigo)}, nullptr, &rs) &&
      rs.IsOpen() && !rs.Eof()) {
    auto v = [&](const char* c) { return rs.Fields(QString::fromLatin1(c)).Value(); };
    Campo(QStringLiteral("IdArticulo")).SetText(v("IDARTICULO").ToString().trimmed());
    Campo(QStringLiteral("Descripcion")).SetText(v("DESCRIPCION").IsNull() ? QString() : v("DESCRIPCION").ToString());
    Campo(QStringLiteral("Costo")).SetText(FmtMoneda(v("COSTO")));
    Campo(QStringLiteral("Precio")).SetText(FmtMoneda(v("PRECIO1")));
    Campo(QStringLiteral("TasaIVA")).SetText(FmtMoneda(v("TASAIVA")));
    Campo(QStringLiteral("IdRubro")).SetText(v("IDRUBRO").IsNull() ? QString() : v("IDRUBRO").ToString().trimmed());
    Campo(QStringLiteral("IdTipo")).SetText(v("IDTIPO").IsNull() ? QString() : v("IDTIPO").ToString().trimmed());
    Campo(QStringLiteral("IdUnidad")).SetText(v("IDUNIDAD").IsNull() ? QString() : v("IDUNIDAD").ToString().trimmed());
    ChkFields(0).SetValue(v("EXENTO").IsNull() ? 0 : (v("EXENTO").ToString().toInt() != 0));
    ChkFields(1).SetValue(v("PESABLE").IsNull() ? 0 : (v("PESABLE").ToString().toInt() != 0));
    const QString ruta = v("RUTAIMAGEN").IsNull() ? QString() : v("RUTAIMAGEN").ToString().trimmed();
    const QString completa =
        ruta.isEmpty() || QFileInfo(ruta).isAbsolute() ? ruta : QDir(config.carpetaImagenes).filePath(ruta);
    if (!completa.isEmpty() && QFileInfo::exists(completa)) MuestraImagen(QImage(completa), completa);
    Estado(QStringLiteral("Artículo existente: se modificará al grabar."), kVerde);
    return;
  }
  ServicioBaseMaestra m;
  m.http.segundosTotal = config.segundosServicio;
  Estado(QStringLiteral("Consultando Base Maestra..."), kAmarillo);
  const auto r = m.Consulta(ChkBaseMaestra->Value() != 0, config.wsArticulos, codigo);
  using E = ServicioBaseMaestra::Estado;
  if (r.estado == E::Encontrado) {
    Campo(QStringLiteral("Descripcion")).SetText(r.descripcion);
    CodigosClasificacion cc(b);
    struct {
      QString desc;
      const char* tabla;
      const char* campo;
      int caja;
    } tipos[] = {{r.descRubro, "v_ta_rubros", "IdRubro", 0},
                 {r.descMarca, "V_TA_TipoArticulo", "IdTipo", 1},
                 {r.descUnidad, "v_ta_unidad", "IdUnidad", 2}};
    for (auto& t : tipos) {
      if (t.desc.trimmed().isEmpty()) continue;  // no row without description
      const QString c = cc.ElCodigo(QString::fromLatin1(t.tabla), t.desc);
      if (c.isEmpty()) return Estado(cc.Error(), kRojo);
      Campo(QString::fromLatin1(t.campo)).SetText(c.trimmed());
      TxtDesc(t.caja).SetText(t.desc);
    }
    Estado(QStringLiteral("Encontrado..."), kVerde);
    ConsultaProductInfo(codigo, true);
    Estado(QStringLiteral("Encontrado..."), kVerde);
  } else if (r.estado == E::NoConecta || r.estado == E::SinDescripcion || r.estado == E::NoConfigurado ||
             r.estado == E::Desactivado) {
    ConsultaProductInfo(codigo, false);
  } else {
    Estado(r.mensaje, r.estado == E::NoExiste ? kBlanco : kRojo);
  }
  if (ChkBuscarImagen->Value() != 0 && !TieneImagen() && !config.servidorImagenes.isEmpty()) {
    ClienteHttp http;
    http.segundosTotal = config.segundosServicio;
    const auto d = ImagenArticulo::DescargaPorCodigo(http, config.servidorImagenes, codigo, config.carpetaImagenes);
    lblMensaje->SetCaption(d.mensaje);
    if (d.ok) MuestraImagen(d.imagen, d.archivo);
  }
}

void FrmArtAlta::Grabar() {
  GrabadoOk = false;
  DatosArticulo d;
  auto t = [&](const char* c) { return Campo(QString::fromLatin1(c)).Text(); };
  d.idArticulo = t("IdArticulo");
  d.codigoBarra = t("Codigo");
  d.descripcion = t("Descripcion");
  d.precio = TextoAMonedaEstacion(t("Precio"));
  d.costo = TextoAMonedaEstacion(t("Costo"));
  d.utilidad = TextoAMonedaEstacion(t("Utl_P1"));
  d.tasaIva = TextoAMonedaEstacion(t("TasaIVA"));
  d.idRubro = t("IdRubro");
  d.idTipo = t("IdTipo");
  d.idUnidad = t("IdUnidad");
  d.idFamilia = t("IdFamilia");
  d.descRubro = TxtDesc(0).Text();
  d.descTipo = TxtDesc(1).Text();
  d.descUnidad = TxtDesc(2).Text();
  d.cuentaProveedor = t("CuentaProveedor");
  d.codigoArtProveedor = t("CodigoArtProveedor");
  d.rutaImagen = t("RutaImagen").trimmed();
  // A picture inside the picture folder is stored by its name there, as the picture folder's files are.
  if (!d.rutaImagen.isEmpty() && !config.carpetaImagenes.isEmpty()) {
    const QString relativa = QDir(config.carpetaImagenes).relativeFilePath(d.rutaImagen);
    if (!relativa.startsWith(QStringLiteral(".."))) d.rutaImagen = relativa;
  }
  d.exento = ChkFields(0).Value() != 0;
  d.pesable = ChkFields(1).Value() != 0;
  GrabaArticulo g(Base(), config.articulo);
  const auto r = g.Graba(d);
  if (!r.ok) return Estado(r.mensaje, kRojo);  // the form keeps what was typed, to correct it
  GrabadoOk = true;
  CodArtNuevo = r.idArticulo;
  Campo(QStringLiteral("IdArticulo")).SetText(r.idArticulo.trimmed());
  Estado(QStringLiteral("Se ha grabado correctamente el articulo ") + r.idArticulo.trimmed(), kVerde);
}
