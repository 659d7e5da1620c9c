// FrmArtAlta: the quick article form. The operator types a barcode; a known article is loaded, an unknown
// one is asked of the master base and the product-information service, which fill description, brand,
// unit, picture and reference prices; cost, utility and price follow each other; F2 saves.
#pragma once

#include "datosarticulo.h"
#include "platform/forms/forms.h"
#include "servicioproductinfo.h"

#include <QString>

class DB_Dll;

class FrmArtAlta : public Form {
public:
  FrmArtAlta();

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
    ConfigArticulo articulo;
  } config;
  DB_Dll* db = nullptr;  // the main database when none is set
  void LeeConfiguracion();

  // Set after a save: whether it saved, and the code of the article saved.
  bool GrabadoOk = false;
  QString CodArtNuevo;

  // The barcode check: loads a stored article or asks the services.
  void ChequeaCodigo();
  void Grabar();
  void Inicializa();

  Arr<TextBox> txtFields{this, "txtFields"};
  Arr<TextBox> TxtDesc{this, "TxtDesc"};
  Arr<CheckBox> ChkFields{this, "ChkFields"};
  Ctl<CheckBox> ChkBaseMaestra{this, "ChkBaseMaestra"};
  Ctl<CheckBox> ChkBuscarImagen{this, "ChkBuscarImagen"};
  Ctl<PictureBox> PicLogo{this, "PicLogo"};
  Ctl<Label> LblProceso{this, "LblProceso"};
  Ctl<Label> lblMensaje{this, "lblMensaje"};
  Ctl<ListView> ListView1{this, "ListView1"};
  Ctl<CommandButton> CmdGrabar{this, "CmdGrabar"};

  // Field of a data field name (any case).
  TextBox& Campo(const QString& dataField);
  bool TieneImagen() const { return !imagen_.isNull(); }

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

private:
  void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
  void Recalcula(const QString& dataField);
  void MuestraImagen(const QImage& imagen, const QString& ruta);
  void ConsultaProductInfo(const QString& codigo, bool soloImagenYPrecios);
  void Estado(const QString& texto, int color);
  DB_Dll& Base();

  QImage imagen_;
  Currency ultimoPrecio_, ultimoCosto_, ultimaUtilidad_;
};
