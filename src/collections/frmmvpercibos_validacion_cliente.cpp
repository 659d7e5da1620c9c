// The customer of the receipt: the account must exist, be a customer (or have additional data), not be
// reserved for another group of users and belong to the user's seller; then, outside a save, the header is
// filled, number and letter proposed, and the customer's pending documents and credits listed. The
// customer's active notices close every check.
#include "collections/frmmvpercibos.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/servicios.h"
#include "session/sesion.h"

using U = KolmVek2::Utilidades;

namespace {

const QString CR = QStringLiteral("\r");

// A lookup that cannot run is no answer: the check's own error handling takes it, never "not found".
bool Abre(const QString& sql, Recordset& rs) {
  DB_Dll& db = DBPrincipal();
  if (!db.AbrirRecordset(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly))
    Err::Raise(ErrAutomatizacion, FuentePrograma, QStringLiteral("No se pudo leer la cuenta del cliente."));
  return !rs.EOF_();
}

QString Columna(Recordset& rs, const char* nombre) {
  return U::ValorCampo(rs.Fields(QLatin1String(nombre))).ToString();
}

// Codes compare as the database compares them: letter case and trailing blanks aside, leading blanks count
// ("   1" is seller 1, as the suite stores it).
QString SinBlancosFinales(QString t) {
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

}  // namespace

void FrmMvPercibos::ValidaCuentaCliente(TextBox& Caja, QString Texto) {
  if (!Texto.isEmpty()) {
    {
      QString codigo = Texto;
      Recordset rc;
      if (ExisteCuenta(codigo, rc)) {
        // As stored: a code kept with leading blanks finds its customer row only so.
        Texto = SinBlancosFinales(codigo);
        Caja.SetText(Texto);
      }
      DBPrincipal().CierraRecordset(rc);
    }
    Recordset rs;
    const QString valor = DB_Dll::SQLValue(Variant(Texto));
    bool hallado = Abre(QStringLiteral("SELECT * FROM VT_CLIENTES with(nolock) WHERE CODIGO = ") + valor, rs);
    if (!hallado) {
      hallado = Abre(QStringLiteral("SELECT * FROM VT_CLIENTES with(nolock) WHERE CODIGOOPCIONAL = ") + valor, rs);
      if (!hallado)
        hallado = Abre(QStringLiteral("SELECT MA_CUENTAS.*, MA_CUENTASADIC.*, MA_CUENTAS.DESCRIPCION AS Razon_Social "
                                      "FROM MA_CUENTAS with(nolock) INNER JOIN MA_CUENTASADIC with(nolock) ON "
                                      "MA_CUENTAS.Codigo = MA_CUENTASADIC.Codigo WHERE MA_CUENTAS.Codigo = ") +
                           valor,
                       rs);
      if (hallado) {
        Caja.SetText(SinBlancosFinales(Columna(rs, "codigo")));
        Texto = Caja.Text();
      }
    }
    if (!hallado) {
      DBPrincipal().CierraRecordset(rs);
      // The checklist, then the condition this account failed: one that exists passes by being a customer or by
      // having additional data, either of the two.
      Recordset rc;
      const bool existe =
          Abre(QStringLiteral("SELECT Codigo FROM MA_CUENTAS with(nolock) WHERE Codigo = ") + valor, rc);
      DBPrincipal().CierraRecordset(rc);
      const QString falla =
          existe
              ? QStringLiteral("No se cumple: la CUENTA ") + Texto +
                    QStringLiteral(" existe, pero no es un CLIENTE ni tiene datos adicionales (basta una de las dos).")
              : QStringLiteral("No se cumple: la CUENTA ") + Texto +
                    QStringLiteral(" no existe (ni como código ni como código opcional de un cliente).");
      Rechaza(QStringLiteral("Atención, para que la cuenta sea valida se debe cumplir que:") + CR + CR +
              QStringLiteral("* La CUENTA existe") + CR + QStringLiteral("* La CUENTA es un CLIENTE") + CR +
              QStringLiteral("* La cuenta tiene datos adicionales") + CR + CR + falla + CR + CR +
              QStringLiteral("Verifique los datos y vuelva a intentarlo!!!"));
      return;
    }
    const QString nombre = Columna(rs, "razon_social").trimmed();
    const QString vendedor = Columna(rs, "IdVendedor");
    const QString domicilio = QStringLiteral(" Domicilio: ") + Columna(rs, "Calle").trimmed() + QStringLiteral(" ") +
                              Columna(rs, "Numero").trimmed();
    // Postal code and town with a blank between them ("B1900 La Plata"), either one missing without it.
    const QString cpostal = Columna(rs, "CPostal").trimmed(), pueblo = Columna(rs, "Localidad").trimmed();
    const QString localidad = cpostal + (cpostal.isEmpty() || pueblo.isEmpty() ? QString() : QStringLiteral(" ")) +
                              pueblo + QStringLiteral(" ") + QStringLiteral("Telefono: ") +
                              Columna(rs, "Telefono").trimmed();
    DBPrincipal().CierraRecordset(rs);

    if (!ValidaCuentaUsuario(UsuarioSesion(), Texto)) {
      Rechaza(QStringLiteral("La Cuenta: ") + Texto + QStringLiteral(" está reservada."));
      return;
    }
    const QString propio = Estado.VendedorUsuario;
    if (!propio.trimmed().isEmpty() &&
        SinBlancosFinales(propio).compare(SinBlancosFinales(vendedor), Qt::CaseInsensitive) != 0) {
      Rechaza(QStringLiteral("Atención, La CUENTA ") + Caja.Text() + QStringLiteral(" pertenece a otro vendedor") + CR +
              CR + QStringLiteral("Verifique los datos y vuelva a intentarlo!!!"));
      return;
    }

    if (!Estado.Grabando) {
      Campo(QStringLiteral("CABNOMBRE")).SetText(nombre);
      Campo(QStringLiteral("Concepto")).SetText(QStringLiteral("Perc. ") + nombre);
      LblDatos1->SetCaption(domicilio);
      LblDatos2->SetCaption(localidad);
      AsignarNumeroComprobante();
    }
    DetalleOn(true);
    if (!Estado.Grabando) {
      Caja.SetEnabled(false);
      InicializaGrids();
      // The document last clicked belonged to the lists being replaced: reprinting it now would print it for this
      // customer's account.
      CmdReimprimir->SetTag(QString());
      CargaLvwPendientes();
      CargaLvwCreditos();
    }
  } else if (!Estado.Grabando) {
    LblDatos1->SetCaption(QString());
    LblDatos2->SetCaption(QString());
    Campo(QStringLiteral("CABNOMBRE")).SetText(QString());
  }

  if (!Estado.Grabando) {
    for (const char* c : {"SUCURSAL", "NUMERO", "LETRA"}) Campo(QString::fromLatin1(c)).SetEnabled(true);
  }
  MuestraAlertasCliente(Texto);
}

void FrmMvPercibos::MuestraAlertasCliente(const QString& Cuenta) {
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  QString texto;
  if (db.AbrirRecordset(QStringLiteral("SELECT MENSAJE FROM MV_ALERTA with(nolock) WHERE CUENTA = ") +
                            DB_Dll::SQLValue(Variant(Cuenta)) + QStringLiteral(" AND ACTIVO = 1"),
                        rs)) {
    for (; !rs.EOF_(); rs.MoveNext()) texto += vbCrLf + U::ValorCampo(rs.Fields(0)).ToString();
  }
  db.CierraRecordset(rs);
  // Only blanks count as nothing: a notice without text still opens its line.
  if (!QString(texto).remove(QLatin1Char(' ')).isEmpty())
    MsgBox(QStringLiteral("El cliente tiene alertas : ") + texto, vbInformation | vbOKOnly, QStringLiteral("Aviso"));
}
