// The collections screen's own state: one record per screen, every field starting as False, 0 or empty.
#pragma once

#include "platform/db/recordset.h"
#include "platform/variant/variant.h"

#include <QString>
#include <cstdint>
#include <memory>

class ClsCCosto;

class TextBox;

struct EstadoRecibo {
  bool EsNuevo = false;  // the receipt is a new voucher (audit action "A")
  std::shared_ptr<Recordset> RecordsetPrincipal = std::make_shared<Recordset>();
  QString TablaActiva;               // table of the primary recordset; limits the header fields
  bool Abortar = false;              // the last check or posting failed
  bool Grabando = false;             // the save command is running
  TextBox* CampoActivo = nullptr;    // the box being edited
  int16_t IndiceCampoActivo = 0;     // index in txtfields of the header field that last had the focus
  QString FechaFijada;               // the accounting date shown when the reset began
  QString UnidadNegocio;             // business unit of this screen's receipts, 4 characters
  QString TC;                        // voucher type of the receipt
  bool FiltraPorUnidad = false;      // the pending lists filter by business unit
  Currency ImporteCobrado;           // total of the payment means as the posting read it
  QString FechaConsulta;             // date chosen in the lookup command's prompt
  Currency TotalPendiente;           // total of the customer's pending documents
  bool ComisionPorPercibo = false;   // the pre-save checks warn about several sellers
  bool EsProforma = false;           // the screen issues proforma receipts
  QString ListaMediosDePago;         // " , " + the optional code of every payment-means account
  bool NumeracionDuplicada = false;  // the last posting hit a duplicate number
  QString NumeroAsignado;            // the number a renumbering gave the receipt; empty otherwise
  bool NoProponeNumero = false;      // the number proposal leaves the number empty
  bool DescuentoConIVA = false;      // the discount is split by the VAT rates of the paid invoices
  Currency TopeRG1547;               // amount limit of the cheque checks
  QString ClienteInicial;            // customer given on the command line; the screen closes after it
  QString Viaje;                     // key of a trip voucher the receipt is also applied to
  QString FechaOperativa;            // operating date "dd/mm/yyyy"
  QString VendedorUsuario;           // seller code of the logged-in user
  bool HayDescuentoPrevio = false;   // a ticked invoice was already discounted by an earlier receipt
  bool MezclarProformas = false;     // the pending lists mix proforma and ordinary documents
  QString TCPlanilla;                // voucher type of the voucher opened from the data sheet
  QString SucNroLetraPlanilla;       // point of sale, number and letter of that voucher
  // The receipt's totals as numbers, kept by every recomputation (the boxes only show them).
  Currency TotalDebitos;          // amounts to collect of the documents grid
  Currency TotalMediosDePago;     // payment means plus the discount
  Currency TotalCreditos;         // applied advances plus applied credit notes
  Currency TotalDescuento;        // the discount granted
  Currency Diferencia;            // payment means + credits - documents: missing (< 0) or a new advance (> 0)
  Currency RetencionesIVA;        // withholding rows RI and RO
  Currency RetencionesIB;         // withholding rows RB
  Currency RetencionesGanancias;  // withholding rows RG
  // The field checks and the posting.
  QString Mensaje;                       // the refusing check's operator message, shown by CampoValida's exit
  // The field checks and the pre-save checks.
  QString VendedorRecibo;                // seller the pre-save checks settled for the receipt
  bool EsModificacion = false;           // the receipt on screen is a stored one being changed
  std::shared_ptr<ClsCCosto> CCosto;     // the cost-centre split, created by the first posting that needs it
  // The posting.
  bool PosteoEnCurso = false;  // a save click is running: a second one (F2 during the save's yields) is ignored
  QString UltimoGrabado;       // type and key of the last receipt saved by this screen ("CB 0001-00000054X")
  // A save found a document's or credit's balance changed under the screen: the pending lists are read again.
  bool RecargaPendientes = false;
};
