// The receipt's point of sale, number and letter: proposed from the numbering books when a customer is
// accepted, and checked when the cashier confirms them.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "collections/formatonumerico.h"
#include "collections/letracomprobante.h"
#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"
#include "session/sesion.h"

using U = KolmVek2::Utilidades;

namespace {
// Pads with zeros on the left and never cuts: "12" at width 8 gives "00000012", while 12345 at
// width 4 keeps its five digits.
QString Ceros(const QString& texto, int digitos) {
  return QStringLiteral("%1").arg(U::TextoAEntero(Variant(texto.trimmed())), digitos, 10, QLatin1Char('0'));
}
}  // namespace

// Worked out from the proforma switch at each call, so a change of the switch counts from the next
// proposal or check on.
QString FrmMvPercibos::FNTC() { return Estado.EsProforma ? QStringLiteral("CBFP") : QStringLiteral("CB"); }

// Looks the customer up by the text of the CABCUENTA box, which must therefore hold the accepted
// code already. The steps feed each other through the locals: both VAT conditions give the letter,
// then type and letter give the point of sale and number. Moving the book's step up would ask it
// with an empty letter.
void FrmMvPercibos::AsignarNumeroComprobante() {
  QString propia, cliente, letra, sucursal, numero;
  Pasos p([](const Err& e) {
    return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("AsignarNumeroComprobante"));
  });
  p << [&] { propia = Cfg(QStringLiteral("CONDIVA")); } <<
      [&] {
        cliente = DBPrincipal()
                      .DatosTabla(QStringLiteral("MA_CUENTASADIC"),
                                  Variant(Campo(QStringLiteral("CABCUENTA")).Text().trimmed()), QStringLiteral("IVA"),
                                  QStringLiteral("Codigo"))
                      .ToString();
      }
    << [&] { letra = ObtieneLetraComprobante(propia, cliente); } << [&] { Estado.TC = FNTC(); } <<
      [&] {
        // The numbering book hands back the letter it numbers: a book that does not issue the VAT letter gives its
        // own (a receipt book of letter X), and the number proposed is that letter's.
        Obtener_Nro_Comprobante(Estado.TC, sucursal, numero, letra, 0, true, QString(), UnidadNegocioSesion(), false);
      }
    << [&] { Campo(QStringLiteral("SUCURSAL")).SetText(Ceros(sucursal, 4)); }
    << [&] { Campo(QStringLiteral("NUMERO")).SetText(Estado.NoProponeNumero ? QString() : Ceros(numero, 8)); }
    << [&] { Campo(QStringLiteral("LETRA")).SetText(letra.trimmed()); } << [&] {
         for (const char* c : {"SUCURSAL", "NUMERO", "LETRA"}) Campo(QString::fromLatin1(c)).SetEnabled(true);
       };
  p.Run();
}

// The check gets the text as typed, not the padded form just put in the box, along with the letter
// now on screen; the number it hands back becomes the proposal.
void FrmMvPercibos::ValidaSucursal(TextBox& Caja, const QString& Texto) {
  Caja.SetText(FormatoNumerico(Texto, 4));
  QString numero;
  if (!ValidaPuntoDeVenta(FNTC(), Texto, Campo(QStringLiteral("LETRA")).Text().trimmed(), numero, true, QString())) {
    Rechaza(QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante "
                           "ingresado.") +
            vbCrLf + QStringLiteral("Verifique las Tablas de Comprobantes"));
    return;
  }
  // A save keeps the number already in the box. Outside one the proposal replaces it, and a
  // missing number leaves the box empty instead of padded with zeros.
  if (!Estado.Grabando)
    Campo(QStringLiteral("NUMERO"))
        .SetText(Estado.NoProponeNumero || numero.trimmed().isEmpty() ? QString() : Ceros(numero, 8));
}

// Settles only the form of the number; whether it is taken is checked in ValidaLetra, with all
// three parts at hand.
void FrmMvPercibos::ValidaNumero(TextBox& Caja, const QString& Texto) { Caja.SetText(FormatoNumerico(Texto, 8)); }

// Asks the numbering book first, then searches for the same receipt; a refusal by either returns
// before the flags at the end change.
void FrmMvPercibos::ValidaLetra() {
  Estado.TC = FNTC();
  const QString sucursal = Ceros(Campo(QStringLiteral("SUCURSAL")).Text(), 4);
  const QString numero = Ceros(Campo(QStringLiteral("NUMERO")).Text(), 8);
  const QString letra = Campo(QStringLiteral("LETRA")).Text().trimmed();
  // The book check works on a copy of the letter, so the search below uses the one in the box.
  QString mensaje, letraLibro = letra;
  if (!ValidaNumeracionTalonario(Estado.TC, sucursal, numero, letraLibro, mensaje)) {
    Rechaza(mensaje);
    return;
  }
  // A lookup that cannot run never lets a number through as free.
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  // Point of sale 1, number 123 and letter X are searched as "000100000123X"; without the padding
  // a stored receipt would not match.
  const QString id = (sucursal + numero + letra).trimmed();
  if (!db.AbrirRecordset(QStringLiteral("SELECT TOP 1 TC FROM V_MV_CPTE with(nolock) WHERE IDCOMPROBANTE = ") +
                             DB_Dll::SQLValue(Variant(id)) + QStringLiteral(" AND TC = ") +
                             DB_Dll::SQLValue(Variant(U::LargoFijo(Estado.TC, 4))),
                         rs))
    Err::Raise(ErrAutomatizacion, FuentePrograma, QStringLiteral("No se pudo verificar si el recibo ya fue cargado."));
  const bool cargado = !rs.EOF_();
  db.CierraRecordset(rs);
  if (cargado) {
    Rechaza(QStringLiteral("El Comprobante ya fue Cargado!!!"));
    return;
  }
  Estado.EsNuevo = true;
  Estado.EsModificacion = false;
}
