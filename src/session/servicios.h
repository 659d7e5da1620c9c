// Shared services on the main database and the workstation: server date, fiscal period, user facts,
// account and voucher look-ups, the voucher audit row, files and folders.
#pragma once

#include "platform/variant/variant.h"

#include <QDateTime>
#include <QString>

class Recordset;
class ListaDeSentencias;
class StatusBar;
class PictureBox;
class MSFlexGrid;

// The database server's date and time ("select getDate() as fecha" on DBPrincipal). Without an answer:
// the date of setting FECHAOPERHASTA when UTILIZARFECHADIA is "SI", else the workstation clock.
QDateTime FechaServidor();

// The Periodo of the MV_EJERCICIOS row whose [FECHA DESDE] <= date <= [FECHA HASTA]; 1 when none holds it.
// Fecha is a "dd/mm/yyyy" text (or any date text the platform reads).
int16_t ObtienePeriodo(const QString& Fecha);

// The trimmed setting TPV_SERVER is not empty.
bool HayServidorTPV();
// The user's ADMINCENTRAL flag in TA_USUARIOS (false for Null or no row).
bool EsAdminCentral(const QString& Usuario);

// Transaction levels left open on DBPrincipal are rolled back, one by one, and recorded in AUX_ERR:
// only an interrupted path leaves one, and committing it would keep half of a voucher. A connection error
// is shown in a plain box with its description; other errors are ignored. Returns the levels found.
int ConfirmaTransaccionesPendientes();

// Fills the status bar panels VERSION, SERVER, BASEDEDATOS, USUARIO, CAJA and MENSAJE, and makes sure the
// session's cash box has its row in @Admin_V_TA_CAJAS. Missing panels and errors are ignored.
void CargaBarraEstado(StatusBar& sbStatusBar, const QString& Mensaje);

// Looks an account up in MA_CUENTAS by Codigo and CodigoOpcional (the optional code first when
// PorCodigoOpcional). When found: Codigo receives the row's codigo, *PorOpcional (when given) tells whether
// the optional code matched, rs stands on the row.
bool ExisteCuenta(QString& Codigo, Recordset& rs, bool SoloLectura = true, bool PorCodigoOpcional = false,
                  bool* PorOpcional = nullptr);

// False only when account blocking is on (SS_BloqueoActivo "SI"), the user has a group, and
// MA_CUENTAS_USUARIOS reserves the account for other groups only.
bool ValidaCuentaUsuario(const QString& Usuario, const QString& Cuenta);

// v_mv_cpte holds the voucher (TC fitted to 4, IdComprobante, and Cuenta when not empty); rs on the row.
bool BuscaComprobante(const QString& TC, const QString& IdComprobante, const QString& Cuenta, Recordset& rs);

// The seller of an account from ma_cuentasadic, as stored: IdVendedor, else the first filled idvendedor1..5.
QString ObtieneVendedorCuenta(const QString& Cuenta);

// The identity of a business unit (empty: the company).
void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                         QString& IngresosBrutos, QString& CondicionIVA, QString& PuntoDeVenta, QString& Domicilio);

// The rate equals one of the VAT settings PIVA, PIVAREC, PIVADIF, PIVADIF1, PIVADIF2 (blank ones skipped).
bool EsAlicuotaIVA(const Variant& Tasa);

// An article answers to Codigo by its code or its barcode.
bool ExisteArticulo(const QString& Codigo);

// Appends to Lista the audit row of a voucher action in V_MV_CPTEACCIONES: "A" add, "M" modify,
// "B" delete, "ER". The row carries the workstation's date and time ("dd/mm/yy hh:mm"), UsuarioSesion,
// the first workstation identity and ClaveEstacion. Returns the statement.
QString AgregaAccionComprobante(ListaDeSentencias& Lista, const QString& TC, const QString& IdComprobante,
                                int IdComplemento, const QString& TipoAccion);

// ---- files and folders ---------------------------------------------------------------------------------
// "" for a text shorter than 3 characters; absolute paths ("/", "\\", "X:") kept (backslashes become
// slashes; a drive goes through the workstation's drive mapping); others put after the program folder; a
// text without "." after its first character is a folder and ends with "/".
QString RutaAbsoluta(const QString& Ruta);
// True when the file can be opened for reading; never raises, shows nothing.
bool ExisteArchivo(const QString& Ruta);
// Copies Origen (double quotes removed) over Destino; false when the source is missing or a step fails.
// The destination is written aside and renamed, so a failure leaves the old one untouched.
bool CopiaArchivo(const QString& Origen, const QString& Destino);
// A temporary file path in this run's folder of the user's own (CarpetaTemporalDeSesion(), removed when the
// program ends): Nombre (its name part only; empty: hhmmss of now) and Extension (a leading "." added). An existing
// file of that path is deleted first. Empty when the folder cannot be made.
QString ArchivoTemporal(const QString& Nombre, const QString& Extension);

// ---- small form helpers ---------------------------------------------------------------------------------
// Empties the cells of row Fila from column ColumnaDesde to the last.
void LimpiaFilaGrilla(MSFlexGrid& Grilla, int Fila, int ColumnaDesde);
// Draws a progress bar with a caption and the percentage on a picture box.
void DibujaProgreso(PictureBox& Picture, double Porcentaje, int Color, const QString& Texto);

// Start-up timing log (switched off) and the colour routine: both do nothing.
inline void RegistraTiempoInicio(const QString&, float, const QString& = QString()) {}
template <class F>
inline void RecuperaColorDB(F&, const QString& = QString()) {}
