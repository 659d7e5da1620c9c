/*
 * Fills the auxiliary print tables that a voucher's report reads: rows in Aux_MV_Cpte and one
 * picture row per voucher in AUX_MV_CPTEQR. GeneraAuxiliarComprobantes checks the lists it is
 * given, reads the run's settings, opens the chosen vouchers from V_MV_CPTE, clears the station's
 * earlier rows unless told to keep them, and hands each voucher to Auxiliar::Comprobante. That
 * method loads the voucher's key and amounts into fields which the row-writing methods share, so
 * it has to set them before calling any of those. Values common to the voucher's rows, such as the
 * amount in words, are written last by UPDATE, because they must reach rows already inserted.
 */
#include "generaauxiliarcomprobantes.h"

#include "fechacomprobante.h"
#include "formulascomprobante.h"
#include "qrcomprobante.h"
#include "serieslotes.h"
#include "textortf.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/qr/zoqr.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using KolmVek2::Utilidades;

QString ClaveEstacionFila() {
  // The two identities joined by a bar form the owner key of the rows in Aux_MV_Cpte. Inserts,
  // deletes and updates there filter on it, which keeps one station's run from touching another's
  // rows.
  auto& s = KolmVek2::Sesion::Instancia();
  return s.Identidad1() + QLatin1Char('|') + s.Identidad2();
}

QString& CarpetaLogosAgencia() {
  // Handed out by reference, so a caller can set the folder for the life of the process. While it
  // is empty, FilaImagenes looks for the agency's logo in the program folder.
  static QString carpeta;
  return carpeta;
}

namespace {

// An SQL text literal: the text between apostrophes, each apostrophe inside it doubled.
QString Q(const QString& s) {
  QString t = s;
  // Without the doubling, an apostrophe in the data would end the literal early: 5' pipe has to
  // travel as '5'' pipe'.
  t.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A field's value as text, Null as "" (numbers with the workstation's decimal separator).
QString FV(Recordset& rs, const QString& campo) {
  const Variant v = Utilidades::ValorCampo(rs.Fields(campo));
  // Null and Empty are caught before CStr, so callers can trim, compare or concatenate the result
  // without testing for them.
  if (v.IsNull() || v.IsEmpty()) return QString();
  return CStr(v);
}
Variant Valor(Recordset& rs, const QString& campo) { return Utilidades::ValorCampo(rs.Fields(campo)); }

// Both blanks and letter case are ignored. This matters because voucher types are padded to four
// characters before printing, and "FC  " must still match "FC".
bool Igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool EsUno(const QString& a, std::initializer_list<const char*> lista) {
  for (const char* b : lista)
    if (Igual(a, b)) return true;
  return false;
}
// Unlike Igual, this does not trim: "si" counts as yes but "SI " does not, so callers that
// tolerate blanks trim the setting themselves.
bool Si(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// A Null amount is turned into empty text before it is formatted, so the formatter never receives
// a Null from here.
QString Monto(const Variant& v) { return FmtMoneda(v.IsNull() ? Variant(QString()) : v, -1, false, 0); }

// The leading whole number of a text ("3", " 2 ", "1x" -> 1; none -> 0), written back as text.
QString NumeroDe(const QString& t) { return QString::number(static_cast<long long>(Val(t.trimmed()))); }

// The print data of one run: the settings read at its start and the values of the voucher being printed.
class Auxiliar {
public:
  Auxiliar(const QString& idTarea, int16_t filasTitulo) : idTarea_(idTarea), filasTitulo_(filasTitulo) {}

  void LeeAjustes(const QString& tc, const QList<qint64>& ids);
  void Comprobante(Recordset& cpte, const QString& tc);
  // Removes what the station printed before, whatever the voucher. It has to run before the first
  // Comprobante call of a run, or it would delete that run's own rows.
  void BorraFilasPuesto() {
    Ejecuta(QStringLiteral("DELETE FROM Aux_MV_Cpte where USUARIO = ") + Q(estacion_.trimmed()) + QLatin1Char(' '));
  }

private:
  bool Ejecuta(const QString& sql) { return db().EjecutaConsultaSQL(sql); }
  // True means the query ran and the recordset is really open, so a caller may read from it
  // straight away.
  bool Abre(const QString& sql, Recordset& rs) { return db().AbrirRecordset(sql, rs) && rs.State() != 0; }
  static DB_Dll& db() { return DBPrincipal(); }
  // A closed recordset counts as empty. Methods that ignore the result of Abre depend on this: a
  // failed query then simply prints no rows.
  bool Vacio(Recordset& rs) { return rs.State() == 0 || (rs.BOF() && rs.EOF_()); }

  // The key columns of every row of the voucher, as the first values of a literal INSERT.
  QString Claves() const {
    // Gives station, type and voucher key, ending in a comma. The caller must go on with the
    // complement as the next value, in the column order Usuario, TC, IdComprobante, IdComplemento.
    return Q(estacion_) + QLatin1Char(',') + Q(tc_) + QLatin1Char(',') + Q(clave_) + QLatin1Char(',');
  }
  QString DondeFilas() const {
    // Selects this station's rows for the current voucher alone, so the closing updates leave
    // alone the rows of other vouchers printed in the same run.
    return QStringLiteral(" WHERE USUARIO = ") + Q(estacion_.trimmed()) + QStringLiteral(" AND TC = ") + Q(tc_) +
           QStringLiteral(" AND IDCOMPROBANTE = ") + Q(clave_) + QStringLiteral(" AND IDCOMPLEMENTO = ") + complemento_;
  }
  void ParesClave(ListaParesCampoValor& p, const QString& tipo) const {
    // Assigns rather than appends, so whatever the list held is dropped and the same list can be
    // reused for a second row. The values are SQL text already: whoever adds pairs must quote
    // texts with Q or pass a ready literal.
    p = {{QStringLiteral("Usuario"), Q(estacion_)},
         {QStringLiteral("TC"), Q(tc_)},
         {QStringLiteral("IdComprobante"), Q(clave_)},
         {QStringLiteral("IdComplemento"), complemento_},
         {QStringLiteral("Tipo"), Q(tipo)}};
  }
  bool InsertaPares(ListaParesCampoValor& p) {
    QString sql = QStringLiteral("INSERT INTO AUX_MV_CPTE ");
    // Completes the statement with the column names and values taken from the pairs. The list is
    // passed by non-const reference, so callers refill it with ParesClave before using it again.
    ArmaCamposYValores(sql, p, true);
    return Ejecuta(sql);
  }

  void Titulo(const QString& titulo);
  void FilaEncabezado();
  void FilaImagenes(Recordset& cpte);
  void Tareas();
  void FilaTarea(Recordset& rs, bool diario);
  void Articulos(Recordset& cpte);
  QString TextoLote(Recordset& rs, QString& lote);
  void EncabezadoOrigen(QString lote);
  bool BuscaDespacho(const QString& lote, Recordset& rs);
  void InsumosNP(Recordset& cpte);
  void OtrosConceptos();
  void PieDePagina();
  void ActualizaFilas(Recordset& cpte);
  QString ObservacionEncabezado();

  // Settings of the run.
  QString idTarea_;
  // Number of rows a section title takes up, counting the blank ones around it; see Titulo.
  int16_t filasTitulo_;
  // entregado_ adds the quantity delivered at the counter to an item's description. ocultaHoras_
  // blanks the hours column of work orders (type OT).
  bool entregado_ = false, ocultaHoras_ = false;
  // Holds "NO" (no logo), "IZ" or "CE"; the choice between the last two comes from
  // FORMULARIOS_LOGO_IZQUIERDA. It is fixed once per run and written to each voucher's picture
  // row.
  QString posicionLogo_ = QStringLiteral("NO");
  // Read once when the object is built, so all rows of a run share the same owner even if the
  // session changes meanwhile.
  QString estacion_ = ClaveEstacionFila();
  // The voucher being printed.
  QString tc_, clave_, sucursal_, numero_, letra_, complemento_, condicion_;
  // cae_ stays empty for types other than FC, NC and ND. importeEnPalabras_ is computed early in
  // Comprobante and reaches the rows only in ActualizaFilas.
  QString cae_, importeEnPalabras_;
  bool marcaFCE_ = false;
  // Gathers the batch text of each item line. Articulos empties it at the start, since the same
  // object goes on to print the next voucher, and writes it out as one row at the end.
  QString resumenLotes_;
};

// Must run once before the first voucher. The logo position is the part that depends on the type:
// invoices and their notes, proformas, and other types each have their own setting.
void Auxiliar::LeeAjustes(const QString& tc, const QList<qint64>& ids) {
  entregado_ = Si(Cfg(QStringLiteral("entregado_mostrador")));
  ocultaHoras_ = Si(Cfg(QStringLiteral("NoMostrarImportesEnOT")));
  auto posicion = [](const char* clave) {
    if (!Si(Cfg(QString::fromLatin1(clave)).trimmed())) return QStringLiteral("NO");
    return Si(Cfg(QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA")).trimmed()) ? QStringLiteral("IZ")
                                                                           : QStringLiteral("CE");
  };
  auto porTipo = [&](const QString& t) -> QString {
    if (EsUno(t, {"FC", "NC", "ND", "FCE"})) return posicion("PrintLogo_FC_NC_ND");
    if (EsUno(t, {"FP", "NCFP", "NDFP"})) return posicion("PrintLogo_Proforma");
    return QString();
  };
  if (Igual(tc, "todo")) {
    posicionLogo_ = QStringLiteral("NO");
    if (ids.isEmpty()) return;
    QStringList lista;
    for (qint64 id : ids) lista << QString::number(id);
    Recordset rs;
    if (Abre(QStringLiteral("select * from v_mv_cpte WHERE ID IN(") + lista.join(QLatin1Char(',')) + QLatin1Char(')'),
             rs) &&
        !Vacio(rs)) {
      const QString p = porTipo(FV(rs, QStringLiteral("TC")));
      if (!p.isEmpty()) posicionLogo_ = p;
    }
    db().CierraRecordset(rs);
    return;
  }
  const QString p = porTipo(tc);
  posicionLogo_ = p.isEmpty() ? posicion("PrintLogo_Otros") : p;
}

// Prints one voucher: loads its fields, writes its rows section by section and finishes with the
// updates. When a task is given, the header, items, other concepts and footer are skipped, leaving
// the picture row, the task rows and, for RM vouchers under RETAIL, the order's pending materials.
void Auxiliar::Comprobante(Recordset& cpte, const QString& tc) {
  tc_ = tc;
  clave_ = FV(cpte, QStringLiteral("IdComprobante")).trimmed();
  // The key is cut by position: 4 characters of point of sale, 8 of number and 1 of letter.
  // "000100000123A" gives "0001", "00000123" and "A". Putting it together again drops anything
  // past the 13th character.
  sucursal_ = clave_.mid(0, 4);
  numero_ = clave_.mid(4, 8);
  letra_ = clave_.mid(12, 1);
  clave_ = sucursal_ + numero_ + letra_;
  // The complement goes into SQL without quotes, so it is reduced to a whole number first; text
  // with no leading number becomes 0.
  complemento_ = NumeroDe(FV(cpte, QStringLiteral("IdComplemento")));
  // This filter is shared by the queries for tasks, items and observations below, so it must be
  // built before any of them is called.
  condicion_ = QStringLiteral(" WHERE TC = ") + Q(tc_) + QStringLiteral(" AND IDCOMPROBANTE = ") + Q(clave_) +
               QStringLiteral(" AND IDCOMPLEMENTO = ") + complemento_;

  // Electronic authorisation: only invoices and their notes have one.
  cae_.clear();
  if (EsUno(tc_, {"FC", "NC", "ND"}))
    cae_ = db().DatosTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), Variant(clave_), QStringLiteral("CAE"),
                           QStringLiteral("IDCOMPROBANTE"), vbString,
                           QStringLiteral(" TC=") + Q(tc_) + QStringLiteral(" AND IDCOMPROBANTE=") + Q(clave_))
               .ToString()
               .trimmed();
  // Kept for FilaImagenes, where it takes part in choosing the voucher code that goes into the QR.
  marcaFCE_ = EsCodigoFCE(static_cast<int>(Val(FV(cpte, QStringLiteral("CodCpteAfip")))));

  // Amount in words, in the voucher's currency, of the figure its page prints: the total rounded to cents once.
  QString moneda = FV(cpte, QStringLiteral("Moneda")).trimmed();
  if (moneda.isEmpty()) moneda = QStringLiteral("1");
  // The same rounded figure feeds both branches below. Its dot is changed to the workstation's
  // decimal separator because the words are worked out from text.
  const QString importe = RedondeoDeFmtMoneda(Utilidades::TextoAMoneda(Valor(cpte, QStringLiteral("Importe"))), 2)
                              .ToString()
                              .replace(QLatin1Char('.'), SeparadorDecimal());
  // Codes above 1 are foreign currencies and take their name from ta_monedas. An empty code was
  // set to "1" just before, so it is spelled out in Pesos like the local currency.
  if (Val(moneda) > 1) {
    const QString palabra = db().DatosTabla(QStringLiteral("ta_monedas"), Variant(Utilidades::AjustaLargo(moneda, 2)),
                                            QStringLiteral("Descripcion"), QStringLiteral("Codigo"), vbString)
                                .ToString()
                                .trimmed();
    importeEnPalabras_ = ImporteEnLetras(importe, 0, palabra, QStringLiteral("Centavos"));
  } else {
    importeEnPalabras_ = ImporteEnLetras(importe, 0, QStringLiteral("Pesos"), QStringLiteral("Centavos"));
  }

  if (idTarea_.isEmpty()) FilaEncabezado();
  FilaImagenes(cpte);
  Tareas();
  if (idTarea_.isEmpty()) Articulos(cpte);
  if (Igual(tc_, "RM") && Si(Cfg(QStringLiteral("RETAIL")))) InsumosNP(cpte);
  if (idTarea_.isEmpty()) {
    OtrosConceptos();
    PieDePagina();
  }
  ActualizaFilas(cpte);
}

// Writes a section title as a block of filasTitulo_ rows with the text in the middle one. With 3
// rows, medio is 1 and the rows are of type '3', 'M', '3'; with 4 rows, medio is 2 and the title
// is the third. The loop tests at its end, so 0 still writes one row, the title itself.
void Auxiliar::Titulo(const QString& titulo) {
  const int medio = filasTitulo_ / 2;
  int n = 0;
  do {
    if (n == medio)
      Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario, TC , IdComprobante , IdComplemento , Tipo , Seccion) "
                             "VALUES (") +
              Claves() + Q(complemento_) + QStringLiteral(",'M',") + Q(titulo) + QLatin1Char(')'));
    else
      Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES (") +
              Claves() + Q(complemento_) + QStringLiteral(",'3')"));
    ++n;
  } while (n < filasTitulo_);
}

// Returns the voucher's first 'EN' observation. A voucher without one gets "." instead, while an
// observation that exists but is blank comes back blank. It queries on each call, once for the
// header row and again in ActualizaFilas.
QString Auxiliar::ObservacionEncabezado() {
  Recordset rs;
  QString obs;
  bool hay = false;
  if (Abre(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + condicion_ +
               QStringLiteral(" AND Tipo_Obs = 'EN'  ORDER BY ID"),
           rs) &&
      !Vacio(rs)) {
    hay = true;
    obs = FV(rs, QStringLiteral("Observacion"));
  }
  db().CierraRecordset(rs);
  return hay ? obs : QStringLiteral(".");
}

void Auxiliar::FilaEncabezado() {
  // The text goes in as a literal with its apostrophes doubled, so it is stored whole.
  Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,Encabezado ) VALUES (") +
          Claves() + Q(complemento_) + QStringLiteral(",''") + QLatin1Char(',') + Q(ObservacionEncabezado()) +
          QLatin1Char(')'));
}

// Builds the voucher's QR, picks the agency's logo by date and stores both, with the company's
// logo, in one row of AUX_MV_CPTEQR. The images are prepared before the transaction starts, so the
// transaction covers little more than the delete and the insert.
void Auxiliar::FilaImagenes(Recordset& cpte) {
  ZoQR qr;
  // The file name is obtained first, the image is generated further down, and the file is loaded
  // into the row only if that generation gave a non-blank answer.
  const QString archivoQR = qr.crearArchivo();

  QList<Variant> v;
  // The values carry no names, so their position is all that tells them apart. A value added,
  // removed or moved here would shift those after it.
  v << Variant::Integer(1);
  // The code's payload carries the day as the agency asks (not into SQL).
  v << Variant(FechaDeComprobante(Valor(cpte, QStringLiteral("fecha"))).toString(QStringLiteral("yyyy-MM-dd")));
  v << Variant(Utilidades::QuitaCaracteres(Cfg(QStringLiteral("CUIT")).trimmed(), QStringLiteral("-"),
                                           QStringLiteral(" "), QStringLiteral("/")));
  v << Variant::Long(static_cast<long long>(Val(sucursal_)));
  v << Variant::Long(
      CodigoComprobanteQR(tc_, letra_, marcaFCE_, static_cast<int>(Val(FV(cpte, QStringLiteral("CodCpteAfip"))))));
  v << Variant::Long(static_cast<long long>(Val(numero_)));
  v << Variant(FormateaNroAS400(FV(cpte, QStringLiteral("Importe")), 13, 2));
  QString moneda = FV(cpte, QStringLiteral("Moneda")).trimmed();
  // Both an empty code and "0" stand for the local currency, which goes out as "PES" with a rate
  // of 1 and needs no lookup.
  if (moneda.isEmpty() || moneda == QLatin1String("0")) moneda = QStringLiteral("1");
  Variant codigoMoneda(QStringLiteral("PES"));
  Variant cotizacion = Variant::Integer(1);
  if (moneda != QLatin1String("1")) {
    // The agency's code of the currency, "DOL" where the currency has none recorded.
    QString afip = db().DatosTabla(QStringLiteral("ta_monedas"), Variant(moneda), QStringLiteral("CodigoAfip"),
                                   QStringLiteral("Codigo"), vbString)
                       .ToString()
                       .trimmed();
    codigoMoneda = Variant(afip.isEmpty() ? QStringLiteral("DOL") : afip);
    // The last rate of the voucher's day.
    const QString tasa = CotizacionDelDia(moneda, FechaDeComprobante(Valor(cpte, QStringLiteral("fecha"))));
    // If the voucher's day has no rate recorded, the initial rate of 1 stays in the payload.
    if (!tasa.isEmpty()) cotizacion = Variant(FormateaNroAS400(tasa, 13, 6));
  }
  v << codigoMoneda << cotizacion;
  v << Variant::Integer(CodigoDocumentoQR(FV(cpte, QStringLiteral("documentotipo"))));
  v << Variant(Utilidades::QuitaCaracteres(FV(cpte, QStringLiteral("DOCUMENTONUMERO")), QStringLiteral("-"),
                                           QStringLiteral(" "), QStringLiteral("/")));
  // The code is a CAE: the agency's kind "E" (a CAEA would be "A").
  v << Variant(QStringLiteral("E"));
  v << Variant(cae_);
  const QString respuesta = qr.GenerarImagen(v);

  // The agency's logo: ARCA's from its start date on (setting written once as dd/mm/yyyy).
  QString carpeta = CarpetaLogosAgencia().isEmpty() ? CarpetaPrograma() : CarpetaLogosAgencia();
  QString inicio = Cfg(QStringLiteral("cfgFechaInicioeFacARCA")).trimmed();
  // A missing setting is filled with the default and saved, so later runs read it from the
  // configuration and it can be changed there.
  if (inicio.isEmpty()) {
    inicio = QStringLiteral("01/12/2024");
    GrabaDfg(QStringLiteral("cfgFechaInicioeFacARCA"), inicio, QString(), false, GrupoDatos, true, false);
  }
  QDate desde = QDate::fromString(inicio, QStringLiteral("dd/MM/yyyy"));
  // The second format accepts a date typed without leading zeros, such as 1/12/2024.
  if (!desde.isValid()) desde = QDate::fromString(inicio, QStringLiteral("d/M/yyyy"));
  const QDate fecha = FechaDeComprobante(Valor(cpte, QStringLiteral("fecha")));
  // The start date itself already counts as ARCA: with 01/12/2024, a voucher of 30/11/2024 gets
  // AFIP.PNG and one of 01/12/2024 gets ARCA.PNG. If either date is invalid the choice is
  // AFIP.PNG.
  const QString nombreLogo =
      desde.isValid() && fecha.isValid() && desde <= fecha ? QStringLiteral("ARCA.PNG") : QStringLiteral("AFIP.PNG");
  // Installed file names may differ in letter case.
  QString logoAgencia = QDir(carpeta).filePath(nombreLogo);
  // The folder is searched only when the exact name is missing. If no file matches in any letter
  // case, the path keeps the expected name.
  if (!QFileInfo::exists(logoAgencia))
    for (const QString& h : QDir(carpeta).entryList(QDir::Files))
      if (h.compare(nombreLogo, Qt::CaseInsensitive) == 0) logoAgencia = QDir(carpeta).filePath(h);

  // The file name is appended directly to the setting, so RutaImagenes has to end with its own
  // folder separator.
  const QString logoEmpresa = RutaAbsoluta(Cfg(QStringLiteral("RutaImagenes")).trimmed() + QStringLiteral("logo.jpg"));
  const bool hayLogo = ExisteArchivo(logoEmpresa);

  // The voucher's picture row is replaced as one step, so no station's report finds it missing halfway.
  Conexion& cn = db().gCnn;
  // If no transaction can be opened, the method leaves before the delete, and a picture row from
  // an earlier run stays as it was.
  if (!cn.BeginTrans()) return;
  // The condition names no station: the voucher's picture row is removed whichever station wrote
  // it.
  bool ok = Ejecuta(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ") + Q(tc_) +
                    QStringLiteral(" AND IDCOMPROBANTE = ") + Q(clave_));
  Recordset rs;
  if (ok &&
      db().AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTEQR"), rs, nullptr, adOpenDynamic,
                          adLockOptimistic) &&
      rs.State() != 0) {
    try {
      rs.AddNew();
      // The picture row is filed under ClaveEstacion, not under the estacion_ key used by the rows
      // of Aux_MV_Cpte.
      rs.Fields(QStringLiteral("Usuario")) = Variant(ClaveEstacion());
      rs.Fields(QStringLiteral("TC")) = Variant(tc_);
      rs.Fields(QStringLiteral("IdComprobante")) = Variant(clave_);
      rs.Fields(QStringLiteral("muestra_logo")) = Variant(posicionLogo_);
      // Without a generated code neither the QR nor the agency's logo is stored, so the two appear
      // together or not at all.
      if (!respuesta.trimmed().isEmpty()) {
        CargaArchivoEnCampo(rs.Fields(QStringLiteral("QR_AFIP")), archivoQR);
        CargaArchivoEnCampoPorPartes(rs.Fields(QStringLiteral("IMG_AFIP")), logoAgencia);
      }
      if (hayLogo) {
        if (!Igual(posicionLogo_, "NO"))
          CargaArchivoEnCampoPorPartes(rs.Fields(QStringLiteral("LOGO_EMPRESA")), logoEmpresa);
      } else {
        // Overrides the position set above: when logo.jpg does not exist the template is told to
        // show no logo, whatever the settings say.
        rs.Fields(QStringLiteral("muestra_logo")) = Variant(QStringLiteral("NO"));
      }
      rs.Update();
    } catch (const std::exception&) {
      // An exception while loading an image or saving the row must not escape with the transaction
      // open. It is turned into a rollback, which also brings back the deleted row.
      ok = false;
    }
  } else {
    ok = false;
  }
  db().CierraRecordset(rs);
  if (ok)
    cn.CommitTrans();
  else
    cn.RollbackTrans();
}

// Prints the voucher's tasks under a title, or just one task when idTarea_ is set. Without a task
// filter and with no tasks, it returns before the title, so the section does not appear. With a
// filter, the title is written even if the diary has no entries either.
void Auxiliar::Tareas() {
  Recordset rs;
  const QString porTarea = idTarea_.isEmpty() ? QString() : QStringLiteral(" and idtarea = ") + Q(idTarea_);
  const QString titulo = EsUno(tc_, {"PR", "OT"}) ? QStringLiteral("Detalles de Tareas a Realizar")
                                                  : QStringLiteral("Detalles de Tareas Realizadas");
  Abre(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS  ") + condicion_ + porTarea + QStringLiteral(" ORDER BY ID "), rs);
  bool diario = false;
  if (Vacio(rs)) {
    db().CierraRecordset(rs);
    if (idTarea_.isEmpty()) return;
    // A task without a row of its own prints its diary entries.
    Abre(QStringLiteral("SELECT * FROM V_MV_DIARIOS ") + condicion_ + porTarea + QStringLiteral(" ORDER BY ID "), rs);
    // Tells FilaTarea which table the row comes from, since the two name their time field
    // differently and diary rows have no amounts read from them.
    diario = true;
  }
  Titulo(titulo);
  if (!Vacio(rs))
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) FilaTarea(rs, diario);
  db().CierraRecordset(rs);
}

// Writes one 'TA' row for a task or a diary entry, plus a second row when the task has a rich-text
// description. Both rows carry the task's id in the first column.
void Auxiliar::FilaTarea(Recordset& rs, bool diario) {
  const QString idTarea = FV(rs, QStringLiteral("IDTAREA")).trimmed();
  QString descripcion = FV(rs, QStringLiteral("Descripcion")).trimmed();
  if (diario) {
    const QString obs = FV(rs, QStringLiteral("Observaciones"));
    // The observations are cleaned only to see whether anything readable remains. If so, the
    // uncleaned text is combined with the description; if not, the description stands alone.
    if (!Utilidades::LimpiaTexto(obs.trimmed()).trimmed().isEmpty()) descripcion = TextoRTFDiario(descripcion, obs);
  }
  QString horas;
  // Only the hours are blanked here; the amount columns further down are filled in regardless of
  // this setting.
  if (Igual(tc_, "OT") && ocultaHoras_) {
    horas = QStringLiteral("      ");
  } else {
    long h = 0, m = 0;
    // Diary entries bring their time in Minutos and tasks in Horas, and both go through the same
    // formatter. h and m are there to satisfy the call and are not read afterwards.
    horas = FormatoHoras(static_cast<long>(Val(FV(rs, diario ? QStringLiteral("Minutos") : QStringLiteral("Horas")))),
                         h, m, false);
  }
  ListaParesCampoValor p;
  ParesClave(p, QStringLiteral("TA"));
  p << ParCampoValor{QStringLiteral("Columna1"), Q(idTarea)}
    << ParCampoValor{QStringLiteral("Columna2"), Q(descripcion)}
    << ParCampoValor{QStringLiteral("Columna3"), Q(QStringLiteral(" "))}
    << ParCampoValor{QStringLiteral("Columna4"), Q(horas)};
  if (diario) {
    for (const char* c : {"Columna5", "Columna6", "Columna7"})
      p << ParCampoValor{QString::fromLatin1(c), Q(QStringLiteral("0"))};
  } else {
    p << ParCampoValor{QStringLiteral("Columna5"), Q(Monto(Valor(rs, QStringLiteral("ValorHora"))))}
      << ParCampoValor{QStringLiteral("Columna6"), Q(Monto(Valor(rs, QStringLiteral("Total"))))}
      << ParCampoValor{QStringLiteral("Columna7"), Q(Monto(Valor(rs, QStringLiteral("valorHora_S_Iva"))))};
  }
  // Stops when the main row could not be written, so that a description row is never left without
  // its task, and also for diary entries, which have no additional description.
  if (!InsertaPares(p) || diario) return;
  // A rich-text additional description follows its task as a row of its own.
  QString adicional = FV(rs, QStringLiteral("descripcionadicional"));
  if (!EsTextoRTF(adicional)) return;
  // Starts the list afresh with the key columns; otherwise the second row would repeat the columns
  // of the first.
  ParesClave(p, QStringLiteral("TA"));
  p << ParCampoValor{QStringLiteral("COLUMNA1"), Q(idTarea)}
    << ParCampoValor{QStringLiteral("COLUMNA2"), Q(QuitaAcentosRTF(adicional))}
    << ParCampoValor{QStringLiteral("COLUMNA3"), Q(QString())};
  for (const char* c : {"COLUMNA4", "COLUMNA5", "COLUMNA6", "COLUMNA7"})
    p << ParCampoValor{QString::fromLatin1(c), Q(QStringLiteral("0"))};
  InsertaPares(p);
}

// Looks up a batch's clearance record. When it returns true, rs stands on the first match; the
// caller closes rs in either case.
bool Auxiliar::BuscaDespacho(const QString& lote, Recordset& rs) {
  return Abre(QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = ") + Q(lote.trimmed() + u' '),
              rs) &&
         !Vacio(rs);
}

// Returns the batch column as a quoted SQL literal of at most 50 characters and leaves the uncut
// text in `texto` for the caller. It also adds the line's batches to resumenLotes_, so it must be
// called once per item line.
QString Auxiliar::TextoLote(Recordset& rs, QString& texto) {
  const QString nroLote = FV(rs, QStringLiteral("Nro_Lote"));
  QString copia = nroLote;
  QString lista = Cuenta_Series_Lotes(copia, FV(rs, QStringLiteral("Nro_Serie")));
  // The credit note replacement below changes `lista`, which feeds the summary row; `texto`, which
  // feeds the column, has already been copied.
  texto = lista;
  // Credit notes list their batches as stored.
  if (Igual(tc_, "NC")) lista = QString(nroLote).replace(QChar(0xFF), QLatin1Char('|'));
  if (lista.trimmed().size() > 50) lista = lista.trimmed().left(50);
  if (!texto.trimmed().isEmpty()) {
    Recordset d;
    if (BuscaDespacho(texto, d)) {
      texto = texto.trimmed();
      const QString controlado = FV(d, QStringLiteral("ControladoPor")).trimmed();
      const QString descripcion = Utilidades::ConvierteTexto(FV(d, QStringLiteral("Descripcion"))).trimmed();
      // The record's details are appended to the batch: batch L100 with ControladoPor D7 and
      // Descripcion Brasil becomes "L100 /D7/Orig.Brasil". An empty detail is left out together
      // with its label.
      if (!controlado.isEmpty()) texto = texto.trimmed() + QStringLiteral(" /") + controlado;
      if (!descripcion.isEmpty()) texto = texto.trimmed() + QStringLiteral("/Orig.") + descripcion;
      texto = Utilidades::LimpiaTexto(texto);
    }
    db().CierraRecordset(d);
  } else {
    // With no text from the count, the column shows the batch number as stored.
    texto = nroLote;
  }
  resumenLotes_ += QLatin1Char(' ') + lista.trimmed();
  return Q(texto.trimmed().left(50));
}

// Adds an 'XX' row with a batch's origin. Blank text, or text that is just the bar separator, adds
// nothing, and neither does a batch without a clearance record.
void Auxiliar::EncabezadoOrigen(QString texto) {
  if (texto.trimmed() == QLatin1String("|")) texto.clear();
  if (texto.trimmed().isEmpty()) return;
  Recordset d;
  if (BuscaDespacho(texto, d)) {
    texto = texto + QStringLiteral(" - ") +
            Utilidades::ConvierteTexto(FV(d, QStringLiteral("ControladoPor"))).trimmed() + QStringLiteral(" Orig.") +
            FV(d, QStringLiteral("Descripcion")).trimmed();
    texto = Utilidades::LimpiaTexto(texto);
    // The insert is conditional: when this station already has an 'XX' row with the same text for
    // the voucher, the SELECT yields no row. Items sharing an origin line thus leave it once.
    const QString sql =
        QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) SELECT ") +
        Claves() + Q(complemento_) + QStringLiteral(",'XX',") + Q(texto) +
        QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Aux_MV_Cpte WHERE Usuario = ") + Q(estacion_) +
        QStringLiteral(" AND TC = ") + Q(tc_) + QStringLiteral(" AND IdComprobante = ") + Q(clave_) +
        QStringLiteral(" AND IdComplemento = ") + complemento_ + QStringLiteral(" AND Tipo = 'XX' AND SECCION = ") +
        Q(texto) + QLatin1Char(')');
    db().CierraRecordset(d);
    Ejecuta(sql);
    return;
  }
  db().CierraRecordset(d);
}

// Columns 9 to 15 and the source quantity, alike on item and material rows.
void ParesSeriesYUnidades(Recordset& rs, const QString& campoCantidad, ListaParesCampoValor& p) {
  // campoCantidad names the field the source quantity is read from: item lines pass
  // CANTIDAD_ORIGEN, while the order's pending materials pass Cantidad.
  p << ParCampoValor{QStringLiteral("Columna9"),
                     Q(Utilidades::LimpiaTexto(FV(rs, QStringLiteral("Nro_Serie")).remove(QLatin1Char('|'))))}
    << ParCampoValor{QStringLiteral("Columna10"), Q(FV(rs, QStringLiteral("PorcDto")))}
    << ParCampoValor{QStringLiteral("Columna11"), Q(FV(rs, QStringLiteral("Impuestos")))}
    << ParCampoValor{QStringLiteral("Columna12"),
                     Q(CStr(Variant(Utilidades::TextoAMoneda(Valor(rs, QStringLiteral("ControladoPor"))))))}
    << ParCampoValor{QStringLiteral("Columna13"), Q(FV(rs, QStringLiteral("CantidadUd")))}
    << ParCampoValor{QStringLiteral("Columna14"), Q(FV(rs, QStringLiteral("IdUnidadBase")))}
    << ParCampoValor{QStringLiteral("Columna15"), Q(FV(rs, QStringLiteral("Equiv_UDBase")))}
    << ParCampoValor{QStringLiteral("CANTIDAD_ORIGEN"),
                     DB_Dll::SQLValue(Variant(FV(rs, campoCantidad)), QStringLiteral("@"))};
}

// Prints the voucher's items, one 'IN' row each, under a title worded for planned work (PR, OT) or
// for work done. Each line may add an origin row, and a 'ZZ' row with the summary of batches
// closes the section.
void Auxiliar::Articulos(Recordset& cpte) {
  resumenLotes_.clear();
  Recordset rs;
  Abre(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + condicion_ + QStringLiteral(" ORDER BY ID"), rs);
  if (!Vacio(rs)) {
    Titulo(EsUno(tc_, {"PR", "OT"}) ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                    : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
    const bool maderera = MadereraSesion();
    const QString condicionIva = FV(cpte, QStringLiteral("CondicionIva")).trimmed();
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
      const QString descripcion = FV(rs, QStringLiteral("Descripcion")).trimmed();
      QString texto = descripcion;
      const Currency entregado = Utilidades::TextoAMoneda(Valor(rs, QStringLiteral("EntregadoMOstrador")));
      // The note appears only when the setting is on and the delivered quantity is above zero.
      if (entregado_ && entregado > Currency())
        texto += QStringLiteral(" *** ENTREGADO : ") +
                 DB_Dll::SQLValue(Valor(rs, QStringLiteral("EntregadoMOstrador")), QStringLiteral("@")) +
                 QStringLiteral(" ***");
      texto.remove(QLatin1Char('\''));

      // Prices of B invoices and of proformas for registered customers are printed with their VAT.
      const Variant importe = Valor(rs, QStringLiteral("Importe")), sinIva = Valor(rs, QStringLiteral("importe_s_iva")),
                    alicuota = Valor(rs, QStringLiteral("AlicIVA")), total = Valor(rs, QStringLiteral("Total"));
      const QString tcLinea = FV(rs, QStringLiteral("TC"));
      // VAT may be added only if the price does not include it yet, which shows in Importe being
      // equal to importe_s_iva with a rate above zero. If the two differ, adding it would count
      // the tax twice. Nulls are ruled out first, before the amounts are compared.
      const bool datos = !importe.IsNull() && !sinIva.IsNull() && !alicuota.IsNull() &&
                         Utilidades::TextoAMoneda(importe) == Utilidades::TextoAMoneda(sinIva) &&
                         Utilidades::TextoAMoneda(alicuota) > Currency();
      // For proformas three things must hold besides `datos`: the RobaIvaProforma setting, a
      // proforma type on the line and a buyer whose CondicionIva is "1".
      const bool a = datos && Si(Cfg(QStringLiteral("RobaIvaProforma"))) && EsUno(tcLinea, {"FP", "NCFP", "NDFP"}) &&
                     condicionIva == QLatin1String("1");
      // The letter is the last character of the line's own voucher key. Invoices and credit notes
      // qualify; debit notes are not in the list and keep their stored prices.
      const bool b =
          !a && datos &&
          FV(rs, QStringLiteral("IdComprobante")).trimmed().right(1).compare(QLatin1String("B"), Qt::CaseInsensitive) ==
              0 &&
          EsUno(tcLinea, {"FC", "NC"});
      QString c5, c6;
      if (a || b) {
        const Currency alic = Utilidades::TextoAMoneda(alicuota);
        const Currency imp = Utilidades::TextoAMoneda(importe), tot = Utilidades::TextoAMoneda(total);
        // With a price of 100 and a rate of 21 this gives 100 + 100 * 21 / 100 = 121. The line
        // total is worked out from its own figure, not from the unit price just raised, and column
        // 7 still shows the price without VAT.
        c5 = FmtMonedaCur(imp + imp * alic / 100LL, -1, false, 0);
        c6 = FmtMonedaCur(tot + tot * alic / 100LL, -1, false, 0);
      } else {
        c5 = Monto(importe);
        c6 = Monto(total);
      }
      QString lote;
      ListaParesCampoValor p;
      ParesClave(p, QStringLiteral("IN"));
      p << ParCampoValor{QStringLiteral("Columna1"), Q(FV(rs, QStringLiteral("IdArticulo")).trimmed())}
        << ParCampoValor{QStringLiteral("Columna2"), Q(texto)}
        << ParCampoValor{QStringLiteral("Columna3"), Q(FV(rs, QStringLiteral("IdUnidad")))}
        << ParCampoValor{QStringLiteral("Columna4"), Q(FV(rs, QStringLiteral("Cantidad")))}
        << ParCampoValor{QStringLiteral("Columna5"), Q(c5)} << ParCampoValor{QStringLiteral("Columna6"), Q(c6)}
        << ParCampoValor{QStringLiteral("Columna7"), Q(Monto(sinIva))};
      // Already a quoted literal, so it is not wrapped in Q again. The call also fills `lote`,
      // which EncabezadoOrigen needs after the row is inserted.
      p << ParCampoValor{QStringLiteral("Columna8"), TextoLote(rs, lote)};
      ParesSeriesYUnidades(rs, QStringLiteral("CANTIDAD_ORIGEN"), p);
      // Columns 16 and 17 change meaning with the session: Ud_Pr and Importe_Ud for a timber
      // business, otherwise the start of the plain description and the VAT rate. A template
      // reading them must know which case it serves.
      if (maderera) {
        p << ParCampoValor{QStringLiteral("COLUMNA16"), DB_Dll::SQLValue(Variant(FV(rs, QStringLiteral("Ud_Pr"))))}
          << ParCampoValor{QStringLiteral("COLUMNA17"),
                           DB_Dll::SQLValue(Variant(FV(rs, QStringLiteral("Importe_Ud"))), QStringLiteral("@"))};
      } else {
        // This lookup runs once for each item line, and its result is stored in the PiedePagina
        // column of the item's row.
        const QString proveedor =
            db().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), Variant(FV(rs, QStringLiteral("IdArticulo"))),
                            QStringLiteral("CodigoArtProveedor"), QStringLiteral("idarticulo"), vbString, QString(),
                            true, false)
                .ToString()
                .trimmed();
        p << ParCampoValor{QStringLiteral("COLUMNA17"),
                           DB_Dll::SQLValue(Variant(FV(rs, QStringLiteral("AlicIVA"))), QStringLiteral("@"))}
          << ParCampoValor{QStringLiteral("Columna16"), Q(QString(descripcion).remove(QLatin1Char('\'')).left(50))}
          << ParCampoValor{QStringLiteral("PiedePagina"), Q(proveedor)};
      }
      InsertaPares(p);
      // Comes after the item's own row, so the origin row is inserted behind the first item that
      // brings it.
      EncabezadoOrigen(lote);
    }
  }
  db().CierraRecordset(rs);
  const QString resumen = resumenLotes_.trimmed();
  if (!resumen.isEmpty())
    Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES (") +
            Claves() + Q(complemento_) + QStringLiteral(",'ZZ',") + Q(resumen) + QLatin1Char(')'));
}

// For a delivery note that came from an order (type NP), adds the order's lines that are still
// pending. It returns at once if the voucher has no source or its source is of another type.
void Auxiliar::InsumosNP(Recordset& cpte) {
  if (cpte.Fields(QStringLiteral("ComprobanteOrigen")).Value().IsNull() ||
      FV(cpte, QStringLiteral("ComprobanteOrigen")).trimmed().isEmpty())
    return;
  if (!Igual(FV(cpte, QStringLiteral("TcOrigen")), "NP")) return;
  Recordset rs;
  Abre(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE =") +
           Q(FV(cpte, QStringLiteral("ComprobanteOrigen"))) + QStringLiteral("  ORDER BY ID"),
       rs);
  if (!Vacio(rs)) {
    Titulo(QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparacion)"));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
      // The pending check is made by order and article, so two lines of the same article in one
      // order get the same answer.
      const QString condicion = QStringLiteral(" TC = 'NP' AND IDCOMPROBANTE = ") +
                                Q(FV(rs, QStringLiteral("IdComprobante"))) + QStringLiteral(" AND IDARTICULO = ") +
                                Q(FV(rs, QStringLiteral("IdArticulo")));
      Recordset pendiente;
      const bool hay = db().ExisteEnTabla(QStringLiteral("VT_V_MV_Insumos_NPPendiente"), Variant(QStringLiteral("NP")),
                                          QStringLiteral("TC"), &pendiente, vbString, condicion, true);
      db().CierraRecordset(pendiente);
      if (!hay) continue;
      ListaParesCampoValor p;
      // The row takes the key of the voucher being printed, not the order's; otherwise the report
      // and the closing updates would not find it.
      ParesClave(p, QStringLiteral("IN"));
      // The quantity column is a fixed 0, and the quantity ordered goes to CANTIDAD_ORIGEN through
      // the shared columns below.
      p << ParCampoValor{QStringLiteral("Columna1"), Q(FV(rs, QStringLiteral("IdArticulo")).trimmed())}
        << ParCampoValor{QStringLiteral("Columna2"),
                         Q(FV(rs, QStringLiteral("Descripcion")).trimmed().remove(QLatin1Char('\'')))}
        << ParCampoValor{QStringLiteral("Columna3"), Q(FV(rs, QStringLiteral("IdUnidad")))}
        << ParCampoValor{QStringLiteral("Columna4"), Q(QStringLiteral("0"))}
        << ParCampoValor{QStringLiteral("Columna5"), Q(Monto(Valor(rs, QStringLiteral("Importe"))))}
        << ParCampoValor{QStringLiteral("Columna6"), Q(Monto(Valor(rs, QStringLiteral("Total"))))}
        << ParCampoValor{QStringLiteral("Columna7"), Q(Monto(Valor(rs, QStringLiteral("importe_s_iva"))))}
        << ParCampoValor{
               QStringLiteral("Columna8"),
               Q(Utilidades::LimpiaTexto(FV(rs, QStringLiteral("Nro_Lote")).remove(QLatin1Char('|'))).trimmed())};
      ParesSeriesYUnidades(rs, QStringLiteral("Cantidad"), p);
      InsertaPares(p);
    }
  }
  db().CierraRecordset(rs);
}

// Prints the 'OC' observations, charges and comments alike, as rows under their own title. A
// voucher without any gets no title.
void Auxiliar::OtrosConceptos() {
  const bool ignoraCeros = Si(Cfg(QStringLiteral("IgnoraImportesCeroEnOC")));
  Recordset rs;
  Abre(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + condicion_ + QStringLiteral(" AND Tipo_Obs = 'OC' ") +
           QStringLiteral(" ORDER BY ID"),
       rs);
  if (!Vacio(rs)) {
    Titulo(QStringLiteral("Otros Conceptos - Observaciones - Comentarios"));
    auto importe = [&](const Variant& v) {
      // With IgnoraImportesCeroEnOC on, a zero amount becomes an empty literal, so a plain comment
      // is not printed with a zero beside it. Both paths return finished SQL text.
      if (ignoraCeros && Utilidades::TextoAMoneda(v) == Currency()) return QStringLiteral("''");
      return Q(Monto(v));
    };
    const QString cero = Q(DB_Dll::SQLValue(Variant(QString()), QStringLiteral("@")));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
      // Letter A vouchers show amounts net of VAT, so column 6 takes importe_s_iva for them and
      // Importe for the other letters. Column 7 carries the net amount in both cases.
      const bool letraA =
          FV(rs, QStringLiteral("IdComprobante")).trimmed().right(1).compare(QLatin1String("A"), Qt::CaseInsensitive) ==
          0;
      ListaParesCampoValor p;
      ParesClave(p, QStringLiteral("OC"));
      p << ParCampoValor{QStringLiteral("Columna1"), Q(QString())}
        << ParCampoValor{QStringLiteral("Columna2"),
                         Q(FV(rs, QStringLiteral("Observacion")).trimmed().remove(QLatin1Char('\'')))}
        << ParCampoValor{QStringLiteral("Columna3"), cero} << ParCampoValor{QStringLiteral("Columna4"), cero}
        << ParCampoValor{QStringLiteral("Columna5"), cero}
        << ParCampoValor{QStringLiteral("Columna6"),
                         importe(Valor(rs, letraA ? QStringLiteral("importe_s_iva") : QStringLiteral("Importe")))}
        << ParCampoValor{QStringLiteral("Columna7"), importe(Valor(rs, QStringLiteral("importe_s_iva")))}
        << ParCampoValor{QStringLiteral("Columna8"), cero}
        << ParCampoValor{QStringLiteral("Columna12"), DB_Dll::SQLValue(rs.Fields(QStringLiteral("fechavj")).Value())}
        << ParCampoValor{QStringLiteral("Columna13"), DB_Dll::SQLValue(rs.Fields(QStringLiteral("NroViaje")).Value())};
      InsertaPares(p);
    }
  }
  db().CierraRecordset(rs);
}

// Stores the voucher's footer observation in a row with an empty type. If there are several 'PP'
// observations, the one with the lowest ID is used.
void Auxiliar::PieDePagina() {
  Recordset rs;
  if (Abre(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + condicion_ +
               QStringLiteral(" AND (Tipo_Obs = 'PP') ORDER BY ID"),
           rs) &&
      !Vacio(rs)) {
    const QString texto = FV(rs, QStringLiteral("Observacion"));
    Ejecuta(
        QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,PieDePagina) VALUES (") +
        Claves() + Q(complemento_) + QStringLiteral(",'',") + Q(texto) + QLatin1Char(')'));
  }
  db().CierraRecordset(rs);
}

// Completes the columns that are the same on all of the voucher's rows. It must stay the last step
// of Comprobante: a row inserted after it would lack the amount in words, the header observation
// and the payment terms.
void Auxiliar::ActualizaFilas(Recordset& cpte) {
  Ejecuta(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ") + Q(QLatin1Char(' ') + importeEnPalabras_) +
          DondeFilas());
  // Every row carries the header observation, apostrophes and all.
  if (idTarea_.isEmpty())
    Ejecuta(QStringLiteral("UPDATE Aux_MV_Cpte SET Encabezado=") + Q(ObservacionEncabezado()) + DondeFilas());
  // The payment terms come from a setting named after the voucher's business unit: unit 2 reads
  // FormaDePago_UN_2. With no unit or an empty setting the column is left untouched, and longer
  // texts are cut to 250 characters.
  const QString unidad = FV(cpte, QStringLiteral("UNegocio")).trimmed();
  if (unidad.isEmpty()) return;
  const QString forma = CfgAux(QStringLiteral("FormaDePago_UN_") + unidad).trimmed().left(250);
  if (!forma.isEmpty())
    Ejecuta(QStringLiteral("UPDATE Aux_MV_Cpte SET FormaDePago=") + DB_Dll::SQLValue(Variant(forma)) + DondeFilas());
}

// Ids of V_MV_CPTE separated by commas: whole numbers only.
bool LeeIds(const QString& lista, QList<qint64>& ids, QString* motivo) {
  ids.clear();
  for (const QString& pieza : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    // Converting each piece to a number is what lets the ids be joined into an IN list without
    // quotes. "12, 15," gives 12 and 15, while "12,x" is rejected with a reason.
    const qint64 id = pieza.trimmed().toLongLong(&ok);
    if (!ok) {
      if (motivo)
        *motivo =
            QStringLiteral("La lista de comprobantes tiene un identificador no válido: \"%1\".").arg(pieza.trimmed());
      return false;
    }
    ids << id;
  }
  return true;
}

// Voucher keys separated by commas, each bare or between apostrophes: point of sale, number and letter only.
bool LeeClaves(const QString& lista, QStringList& claves, QString* motivo) {
  // The pattern admits no apostrophe or other punctuation, and no more than the 13 characters of a
  // full key.
  static const QRegularExpression forma(QStringLiteral("^[0-9A-Za-z ]{1,13}$"));
  claves.clear();
  for (QString pieza : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    pieza = pieza.trimmed();
    // The enclosing apostrophes are removed before the check and put back by Q afterwards, so
    // 000100000123A and '000100000123A' end up as the same literal.
    if (pieza.size() >= 2 && pieza.startsWith(QLatin1Char('\'')) && pieza.endsWith(QLatin1Char('\'')))
      pieza = pieza.mid(1, pieza.size() - 2);
    if (!forma.match(pieza).hasMatch()) {
      if (motivo) *motivo = QStringLiteral("La lista de comprobantes tiene una clave no válida: \"%1\".").arg(pieza);
      return false;
    }
    claves << Q(pieza.trimmed());
  }
  return true;
}

}  // namespace

bool GeneraAuxiliarComprobantes(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& IdComplemento, int16_t FilasTitulo, const QString& SucursalHasta,
                                const QString& NumeroHasta, const QString& LetraHasta,
                                const QString& IdComplementoHasta, const QString& ListaId,
                                const QString& ListaIdComprobante, const QString& IdTarea, bool ConservaFilas,
                                QString* Motivo) {
  if (Motivo) Motivo->clear();
  QList<qint64> ids;
  QStringList claves;
  // The lists are checked before anything is deleted, so a rejected list leaves the station's
  // earlier rows in place.
  if (!ListaIdComprobante.trimmed().isEmpty()) {
    if (!LeeClaves(ListaIdComprobante, claves, Motivo)) return false;
  } else if (!ListaId.trimmed().isEmpty()) {
    if (!LeeIds(ListaId, ids, Motivo)) return false;
  }
  const bool todo = Igual(TC, "todo") && ListaIdComprobante.trimmed().isEmpty() && !ListaId.trimmed().isEmpty();

  Auxiliar aux(IdTarea, FilasTitulo);
  aux.LeeAjustes(TC, ids);
  TC = Utilidades::AjustaLargo(TC, 4);

  QStringList listaIds;
  for (qint64 id : ids) listaIds << QString::number(id);
  QString condicion;
  if (!claves.isEmpty()) {
    condicion = QStringLiteral(" WHERE TC = ") + Q(TC) + QStringLiteral(" AND IdComprobante IN ( ") +
                claves.join(QLatin1Char(',')) + QLatin1Char(')');
  } else if (ListaId.trimmed().isEmpty()) {
    // The bounds are full keys compared as text, which works because point of sale and number have
    // fixed widths: "000100000009A" sorts before "000100000010A".
    const QString desde = (Sucursal + Numero + Letra).trimmed();
    const QString hasta = (SucursalHasta + NumeroHasta + LetraHasta).trimmed();
    const QString complemento = NumeroDe(IdComplemento);
    condicion = QStringLiteral(" WHERE TC = ") + Q(TC) + QStringLiteral(" AND (IDCOMPROBANTE >= ") + Q(desde) +
                QStringLiteral(" AND IDCOMPLEMENTO >= ") + complemento + QStringLiteral(") ");
    // A start without an end means a single voucher: the start becomes the upper bound too, for
    // the key and for the complement. With neither given, just the lower bound remains.
    if (hasta.isEmpty() && !desde.isEmpty())
      condicion += QStringLiteral(" AND (IDCOMPROBANTE <= ") + Q(desde) + QStringLiteral(" AND IDCOMPLEMENTO <= ") +
                   complemento + QStringLiteral(") ");
    else if (!hasta.isEmpty())
      condicion += QStringLiteral(" AND IDCOMPROBANTE <= ") + Q(hasta) + QStringLiteral(" AND IDCOMPLEMENTO <= ") +
                   NumeroDe(IdComplementoHasta);
  } else if (todo) {
    // Ids alone decide here, so vouchers of different types can be printed in one run.
    condicion = QStringLiteral(" WHERE ID IN(") + listaIds.join(QLatin1Char(',')) + QLatin1Char(')');
  } else {
    // Ids of vouchers of another type are silently left out, because the type must match as well.
    condicion = QStringLiteral(" WHERE TC = ") + Q(TC) + QStringLiteral(" AND ID IN(") +
                listaIds.join(QLatin1Char(',')) + QLatin1Char(')');
  }

  Recordset cpte;
  DBPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE ") + condicion + QStringLiteral(" ORDER BY ID"),
                               cpte);
  // The rows are cleared even if no voucher was found, so the report does not show those of an
  // earlier run.
  if (!ConservaFilas) aux.BorraFilasPuesto();
  if (cpte.State() != 0 && !(cpte.BOF() && cpte.EOF_())) {
    bool primero = true;
    for (cpte.MoveFirst(); !cpte.EOF_(); cpte.MoveNext()) {
      // With "Todo" each voucher is printed under its own type.
      QString tc = TC;
      if (todo) {
        tc = Utilidades::AjustaLargo(FV(cpte, QStringLiteral("TC")).trimmed(), 4);
        if (primero) TC = tc;
      }
      primero = false;
      aux.Comprobante(cpte, tc);
    }
  }
  DBPrincipal().CierraRecordset(cpte);
  ParesCampoValor().clear();
  return true;
}

bool GeneraAuxiliarComprobante(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) {
  // Shortcut for one voucher: no upper bound, so the range closes on the voucher itself, with
  // complement 0. Titles take 3 rows, the text between two blank ones, and the station's earlier
  // rows are deleted.
  return GeneraAuxiliarComprobantes(TC, Sucursal, Numero, Letra, QStringLiteral("0"), 3, QString(), QString(),
                                    QString(), QString(), QString(), QString(), QString(), false);
}
