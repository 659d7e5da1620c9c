// The collections screen: the business unit and cash box of the receipt, and moving on to the next receipt.

#include "collections/frmmvpercibos.h"

#include "cash/frmbilletes.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "printing/imprimircomprobante.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/menuexes.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "accounting/ast.h"
#include "ui/dll_texto.h"
#include "ui/estadoformulario.h"
#include "ui/tema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QStringList>
#include <cmath>

namespace {

using U = KolmVek2::Utilidades;

}  // namespace

void FrmMvPercibos::MuestraCambioUnidadNegocio(bool AlIniciar) {
  const bool admin = EsAdminCentral(UsuarioSesion());
  bool V = false;
  if (admin && !AlIniciar) {
    FrmChange->SetVisible(true);
    FrmEnc(0).SetVisible(false);
    V = true;
  } else {
    FrmChange->SetVisible(false);
  }
  CargarUnidadesNegocio(V);
  cmdChange->SetVisible(V);
  if (admin && AlIniciar) {
    cmdChange->SetVisible(true);
    LBLUNEG->SetCaption(Estado.UnidadNegocio);
  }
}

void FrmMvPercibos::CargarUnidadesNegocio(bool Todas) {
  QString U4;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] { cboUnegocio->Clear(); });
  const bool propia = SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(
            QStringLiteral("SELECT u.unegocio, n.descripcion FROM ta_usuarios u with(nolock) INNER JOIN "
                           "v_ta_unidadnegocio n with(nolock) ON u.unegocio = n.codigo WHERE u.nombre = ") +
                DB_Dll::SQLValue(UsuarioSesion()),
            rs) &&
        !rs.EOF_()) {
      const QString un = U::ValorCampo(rs.Fields(QStringLiteral("unegocio"))).ToString();
      U4 = U::AjustaLargo(un, 4);
      cargandoCombos_ = true;
      cboUnegocio->AddItem(U4 + QLatin1Char(' ') + U::ValorCampo(rs.Fields(QStringLiteral("descripcion"))).ToString());
      cargandoCombos_ = false;
      Estado.UnidadNegocio = U4;
    }
    DBPrincipal().CierraRecordset(rs);
  });
  if (!propia) cargandoCombos_ = false;
  if (Todas) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
      Recordset rs;
      if (DBPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM v_ta_unidadnegocio with(nolock) ORDER BY codigo"),
                                       rs)) {
        for (; !rs.EOF_(); rs.MoveNext()) {
          const QString cod = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("codigo"))).ToString(), 4);
          if (cod.compare(U4, Qt::CaseInsensitive) == 0) continue;
          cboUnegocio->AddItem(cod + QLatin1Char(' ') +
                               U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString());
        }
      }
      DBPrincipal().CierraRecordset(rs);
    });
  }
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
    if (cboUnegocio->ListCount() > 0) cboUnegocio->SetListIndex(0);
  });
  CargarCajas(Todas);
}

void FrmMvPercibos::cboUnegocio_Click() {
  if (!cargandoCombos_) CargarCajas(true);
}

void FrmMvPercibos::CargarCajas(bool Todas) {
  QString E, C;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] { cboCaja->Clear(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(
            QStringLiteral("SELECT u.IDCAJA, c.DESCRIPCION FROM TA_USUARIOS u with(nolock) INNER JOIN V_TA_CAJAS c "
                           "with(nolock) ON u.IDCAJA = c.IDCAJAS WHERE u.NOMBRE = ") +
                DB_Dll::SQLValue(UsuarioSesion()),
            rs) &&
        !rs.EOF_()) {
      C = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("IdCaja"))).ToString(), 4);
      E = C + QLatin1Char(' ') + U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString();
    }
    DBPrincipal().CierraRecordset(rs);
  });
  if (Todas) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
      const QString unidad = cboUnegocio->Text().left(4).trimmed();
      Recordset rs;
      if (DBPrincipal().AbrirRecordset(
              QStringLiteral("SELECT * FROM @ADMIN_v_ta_cajas with(nolock) WHERE LTRIM(ISNULL(UNIDADNEGOCIO, '')) = ") +
                  DB_Dll::SQLValue(unidad) +
                  QStringLiteral(" OR LTRIM(ISNULL(UNIDADNEGOCIO, '')) = '' ORDER BY idcajas"),
              rs)) {
        for (; !rs.EOF_(); rs.MoveNext()) {
          const QString cod = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("idcajas"))).ToString(), 4);
          if (!C.isEmpty() && cod.compare(C, Qt::CaseInsensitive) == 0)
            cboCaja->AddItem(E, 0);
          else
            cboCaja->AddItem(cod + QLatin1Char(' ') +
                             U::ValorCampo(rs.Fields(QStringLiteral("DESCRIPCION"))).ToString());
        }
      }
      DBPrincipal().CierraRecordset(rs);
    });
  }
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
    if (cboCaja->ListCount() > 0) cboCaja->SetListIndex(0);
  });
}

void FrmMvPercibos::cmdChange_Click() {
  if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos y cambiar la unidad de negocio...?"),
             vbYesNo | vbQuestion | vbDefaultButton2, TituloAvisoOperador) != vbYes)
    return;
  Inicializa();
  AbrirRecordset(Estado.TablaActiva);
  MuestraCambioUnidadNegocio(false);
}

void FrmMvPercibos::CmdSiguiente_Click() {
  // A receipt taken on no cash box could not be told apart from the others: the choice needs one.
  if (cboCaja->ListIndex() < 0 || cboCaja->Text().left(4).trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Debe elegir la caja a utilizar antes de seguir."), vbExclamation, TituloAvisoOperador);
    return;
  }
  CajaSesion() = cboCaja->Text().left(4);
  Estado.UnidadNegocio = cboUnegocio->Text().left(4);
  FrmChange->SetVisible(false);
  FrmEnc(0).SetVisible(true);
  LBLUNEG->SetCaption(Estado.UnidadNegocio);
  if (!Estado.UnidadNegocio.isEmpty()) UnidadNegocioSesion() = U::AjustaLargo(Estado.UnidadNegocio.trimmed(), 4);
  // The receipt was reset before the chooser covered the header: the cashier goes on in the customer box.
  EnfocaCliente();
}

// ---------------------------------------------------------------------------------------------------------
// Layout
