// FrmArtAlta: the quick article form. The operator types a barcode; a known article is loaded, an unknown
// one is asked of the master base and the product-information service, which fill description, brand,
// unit, picture and reference prices; cost, utility and price follow each other; F2 saves, F5 looks up the
// focused field, F7 asks the services again, ESC closes. A host shows it modally and reads pAceptar.
#pragma once

#include "controls/toolbar/utilvek.h"
#include "datosarticulo.h"
#include "platform/forms/forms.h"
#include "servicioproductinfo.h"

#include <QString>
#include <functional>

class DB_Dll;
class ModGruposEmp;

class FrmArtAlta : public Form {
public:
  FrmArtAlta();
  ~FrmArtAlta() override;

  // What the form works with; LeeConfiguracion() fills it from the settings of the main database.
  struct Configuracion {
    QString wsArticulos;     // master base: address up to the barcode
    QString urlProductInfo;  // product information: base address
    QString apiKey;
    QString servidorImagenes;  // barcode-picture server (its "/UPC/" pictures)
    QString carpetaImagenes;   // the picture folder (the product-picture cache too)
    bool precioConIva = false;
    QString piva = QStringLiteral("21");
    int segundosServicio = 30;
    int digitosCodigo = 5;  // TIPOEAN: letters C, 5 when none
    ConfigArticulo articulo;
  } config;
  DB_Dll* db = nullptr;                 // the main database when none is set
  ModGruposEmp* replicacion = nullptr;  // the session's replication when none is set
  QString archivoIni;                   // the workstation file (HD627MW.INI when empty)
  void LeeConfiguracion();
  // The number of letters C (either case) of a TIPOEAN setting, 5 when there are none.
  static int DigitosDeTipoEan(const QString& tipoEan);

  // ---- host interface
  bool pAceptar = false;       // the save command ran last (whether or not it saved)
  bool DesdeConsulta = false;  // set before loading: no banner, the form stays after saving
  QString CodArtNuevo;         // in: the barcode PonerCodigo proposes; out: the last barcode queried
  QString pIdLista;            // the sale price list in use
  bool GrabadoOk = false;      // the last save command saved the article
  QString CodigoGrabado;       // ... with this code (right-aligned in 25)
  void PonerCodigo();

  // ---- commands
  void CmdAlta_Click();
  void cmdCancelar_Click();
  void CmdMaestro_Click();
  void Consultar();
  void cargarbotones();
  void UtilVek1_click(const QString& tag);
  void Inicializa();
  // The check of one entry field (by its data field); afterwards Abortar tells whether it was refused.
  void CampoValida(int Index);
  void VerRelacion();
  bool Abortar() const { return abortar_; }
  int CampoActual() const { return campoActual_; }

  // The article lookup and the table lookup of F5 (the program's dialogs; tests give their own).
  std::function<QString()> BuscaArticulo;
  std::function<QString(const QString& tabla)> BuscaEnTabla;

  Ctl<UtilVek> UtilVek1{this, "UtilVek1"};
  Arr<TextBox> txtFields{this, "txtFields"};
  Arr<TextBox> TxtDesc{this, "TxtDesc"};
  Arr<CheckBox> ChkFields{this, "ChkFields"};
  Arr<Label> lblDesc{this, "lblDesc"};
  Ctl<CheckBox> ChkBaseMaestra{this, "ChkBaseMaestra"};
  Ctl<CheckBox> ChkBuscarImagen{this, "ChkBuscarImagen"};
  Ctl<CheckBox> ChkOrdenDP{this, "ChkOrdenDP"};
  Ctl<CheckBox> ChkControlPrecios{this, "ChkControlPrecios"};
  Ctl<CheckBox> ChkLimpiar{this, "ChkLimpiar"};
  Ctl<PictureBox> PicLogo{this, "PicLogo"};
  Ctl<Label> Label1{this, "Label1"};
  Ctl<Label> Label9{this, "Label9"};
  Ctl<Label> LblProceso{this, "LblProceso"};
  Ctl<Label> LblLista{this, "LblLista"};
  Ctl<Label> lblPreciosIva{this, "lblPreciosIva"};
  Ctl<Label> lblMensaje{this, "lblMensaje"};
  Ctl<ListView> ListView1{this, "ListView1"};
  Ctl<CommandButton> CmdMaestro{this, "CmdMaestro"};

  // Field of a data field name (any case).
  TextBox& Campo(const QString& dataField);
  int Indice(const QString& dataField);
  bool TieneImagen() const { return !imagen_.isNull(); }

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

private:
  void txtFields_GotFocus(int Index);
  void txtFields_LostFocus(int Index);
  void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
  void txtFields_KeyPress(int Index, int& KeyAscii);
  void txtFields_Validate(int Index, int& Cancel);
  void Opcion_Click(const QString& nombre);
  void ChequeaCodigo();
  void ChequeaCodigoClasificacion(int Index, const QString& tabla, const QString& columna);
  bool Grabar();
  void Recalcula(const QString& dataField);
  void MuestraImagen(const QImage& imagen, const QString& ruta);
  bool ConsultaProductInfo(const QString& codigo, bool soloImagenYPrecios);
  void Estado(const QString& texto, int color);
  QString ArchivoIni() const;
  DB_Dll& Base();

  QImage imagen_;
  // The barcode picture downloaded into the picture folder: removed once the picture is stored, replaced,
  // cleared off the form or the form closes.
  QString descarga_;
  // The path the picture box names while it shows a download, kept once the file is gone (the form hidden after a
  // refused save): the picture itself is still in imagen_, and no row may name that path.
  QString rutaDescarga_;
  Currency ultimoPrecio_, ultimoCosto_, ultimaUtilidad_, tasaIvaArticulo_;
  bool abortar_ = false, grabando_ = false, esModificacion_ = false, cargando_ = false, saliendo_ = false;
  int campoActual_ = 8;
  QString mensaje_;  // the refusal of the check under way
};
