// BusquedaCodigo: the code search a data-entry form lays over a text box whose Tag names a table. Its own
// search box covers the host box, the rows whose code or description hold what is typed drop below it,
// and the chosen code goes back to the host through CodigoSeleccionado. A date box ("FECHA") gets a month
// calendar instead of the list, and an entitled user may create a missing master row on the spot. The
// control reads through a connection of its own, opened once from the host's connection text.
#pragma once

#include "catalogobusqueda.h"
#include "platform/err/err.h"
#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"

#include <memory>

class Conexion;
class Field;

class BusquedaCodigo : public UserControl {
public:
  BusquedaCodigo();
  ~BusquedaCodigo() override;
  QString TypeName() const override { return QStringLiteral("BusquedaCodigo"); }

  // ---- public variables (hosts read and write them)
  QString Buscar;                                        // text to search for; emptied after every search
  QString TextoIngresado;                                // what stands in the search box
  QString codigo;                                        // the chosen code, read on CodigoSeleccionado
  QString CodigoNoConfirmado;                            // typed but not confirmed yet
  QString CodigoAnt;                                     // the host box's text when the control opened
  QString idLista;                                       // price list: the search lists the articles priced in it
  QString Cuenta;                                        // account of the phone search and of new maintenance rows
  QString Usuario;                                       // the operator (seller restriction, creation right)
  QString TablaEspecial, CampoEspecial, CodigoEspecial;  // kept for hosts
  bool DeshabilitarBCArticulos = false;
  bool DeshabilitarBCTodos = false;
  QString FechaCalendario;  // kept for hosts

  // ---- properties
  QString gConnString() const { return connString_; }
  void SetgConnString(const QString& s) { connString_ = s; }
  QString ConnString() const { return connString_; }
  void SetConnString(const QString& s) { connString_ = s; }
  QString Tabla() const { return tabla_; }
  void SetTabla(const QString& t) { tabla_ = t; }
  long SelStartInicial() const { return selStartInicial_; }
  void SetSelStartInicial(long s) { selStartInicial_ = s; }

  // ---- event: a code was chosen, or the search abandoned with an empty code
  Evento<> CodigoSeleccionado;

  // ---- operations
  bool AltaDisponible();
  bool BusquedaDisponible(QString& NombreTabla);
  void CargarCalendario();
  void AbrirConexion();
  void Busqueda();
  void ObtieneCodigo(bool DesdeTxt);
  int TratamientoErrores(const Err& CodErr, int Botones = 18, const QString& Rutina = QString());
  QString FmtLeerCodigo(const QString& Codigo, int Largo = 0) const {
    return CatalogoBusqueda::FmtLeerCodigo(Codigo, Largo);
  }
  QString FieldVal(const Field& recFieldVal) const;
  void ClsDatosOk(TextBox& Textos, int& KeyAscii);
  int IndCaption(const QString& Caption);
  void CargarMesAño();
  void ArmarAlmanaque(const QString& Mes, const QString& año);
  void Seleccionar(int DIA, bool Asignar);
  static QString NombreMes(int Nromes);
  static int Nromes(const QString& NombreMes);
  static int CantidadDeDiasDelmes(int Mes, int año);
  QString sp_Cfg(const QString& Campo, QString& ValorAux);
  // Creates the missing row from the search box's text (the creation icon's click).
  void imgMas_Click();

  // ---- constituents
  TextBox& TxtBusqueda() const;
  ListBox& LstBusqueda() const;
  Image& IMGOK() const;
  Image& imgMas() const;
  Image& ImgX() const;
  Frame& Calendar() const;
  ComboBox& CmbMes() const;
  ComboBox& CmbAño() const;
  OptionButton& OptDia(int i) const;
  Label& LblDesc(int i) const;

  // The control's own connection (open once the first set-up ran).
  Conexion& CnnBusqueda();
  bool ConexionAbierta() const { return conexionAbierta_; }
  QString CampoCodigo() const { return campoCodigo_; }
  QString CampoDescripcion() const { return campoDescripcion_; }
  QString FiltroAdicional() const { return filtroAdicional_; }

  void UserControl_Initialize() override;
  void UserControl_Resize() override;
  void UserControl_KeyPress(int& KeyAscii) override;

private:
  void AplicarAspecto();
  bool CalendarioVisible() const;
  QString TextoFecha(int i) const;
  void EnterEnBusqueda();
  void CalendarioListoSi(bool listo) { calendarioListo_ = listo; }

  QString connString_, tabla_;
  long selStartInicial_ = 0;
  std::unique_ptr<Conexion> cnn_;
  bool conexionAbierta_ = false;
  QString campoCodigo_, campoDescripcion_, filtroAdicional_;
  bool omitirBusqueda_ = false;
  int largoCodigo_ = 4;
  bool calendarioListo_ = false;
  bool disponiendo_ = false;
};

void RegistraBusquedaCodigo();
