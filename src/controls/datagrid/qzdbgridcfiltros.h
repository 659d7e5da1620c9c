// QzDbGridCFiltros: the data-grid user control. A host form places it to show the rows of an SQL query
// one page at a time: a top strip (view list, run button, quick search, command icons, action list), the
// grid, a pager strip, a status bar, the view designer and query editor frames that float over the grid,
// and an in-cell editor a host lays over a cell. The display half lives here (look, events, check column,
// marked rows, grouping, totals, commands, spreadsheet export); the query half is reached through
// ConsultaGrid. Events are raised synchronously; by-reference arguments are the variables of the code
// that raises them.
#pragma once

#include "controls/datagrid/consultagrid.h"
#include "platform/forms/controles.h"
#include "platform/forms/editorsql.h"
#include "platform/forms/forms.h"
#include "platform/forms/msflexgrid.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/usercontrol.h"
#include "platform/variant/variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QzDbGridCFiltros : public UserControl {
public:
  QzDbGridCFiltros();
  ~QzDbGridCFiltros() override;
  QString TypeName() const override { return QStringLiteral("QzDbGridCFiltros"); }

  // ---- events, in the control's event list order
  Evento<int&> CargarPagina;  // PageNumber: the control's current page itself
  Evento<> AjustarColumnas;
  Evento<> MsFlexGridClick, MsFlexGridDblClick, MsFlexGridGotFocus, MsFlexGridLostFocus, MsFlexGridEnterCell;
  Evento<int&, int&> MSFlexGridKeyDown;  // KeyCode, Shift
  Evento<int&> MSFlexGridKeyPress;       // KeyAscii
  Evento<> MSFlexGridLeaveCell;
  Evento<int&, int&, float&, float&> MSFlexGridMouseDown;  // Button, Shift, X, Y (twips)
  Evento<> MSFlexGridRowColChange;
  Evento<int&, int&> MSFlexGridKeyUp;
  Evento<> txtEditChange, txtEditClick, txtEditDblClick, txtEditGotFocus, txtEditLostFocus;
  Evento<int&, int&> txtEditKeyDown;
  Evento<int&> txtEditKeyPress;
  Evento<int&, int&, float&, float&> txtEditMouseDown;  // raised by every mouse movement over the editor
  Evento<QString> Toolbar3Click;                        // declared for hosts; never raised
  Evento<QString> ImagenClick;                          // the icon's tag
  Evento<QString&> cmbAccionClick;                      // the chosen action, trimmed
  Evento<QString> VistaChange;                          // the view list's text, trimmed
  // The "property changed" notice a property write sends its host (the property's name).
  std::function<void(const QString&)> PropertyChanged;

  // ---- public variables
  bool gFormatoMiles = true;
  int gDecimales = 2;
  QString gCampoAgrupar;
  QString gCampoSubTotal;
  int gColorSubTotal = 0;
  QString gFuncionAgrupar;
  bool MostrarCartel = true;
  MSHFlexGrid* MsFlexGrid = nullptr;
  TextBox* TxtEdit = nullptr;
  QString pConnString;
  bool pColorIntercalado = false;
  bool pPintaFilaSel = false;
  bool Cliente = false;
  bool Proveedor = false;
  QString pCamposTotalizar;
  QString gCamposSum;
  Variant gOperacion, gColumnaTotalF;  // read by nothing
  QString gLeyendaTot;
  bool gTotalFinal = false;
  int gColorTot = 0;
  bool gPintarFila = false;
  Variant pVistaGlobal;  // read by nothing
  bool pCheckList = false;
  int prevRow = -1;
  QString Tabla;
  QString ClavePrimaria;
  Variant CamposUsuario;  // read by nothing
  QString Proceso;
  QString AccionesPersonalizadas;
  QString retSql, retOrderBy, retWhere;
  Variant retGroupBy;  // read by nothing
  QString retNombreVista;
  QString CamposObligatorios;
  // Where the icon pictures are looked for; empty: the program folder (the installation's files).
  QString CarpetaIconos;

  // Marked rows (row, colour) in marking order, and the subtotal rows of the page shown.
  std::vector<std::pair<int, int>> FilasMarcadas;
  std::vector<int> FilasSubTotal;
  // The state the query half keeps with the control.
  EstadoConsultaGrid Estado;

  // ---- properties
  QString ConString() const { return pConnString; }
  void SetConString(const QString& v);
  QString sql() const { return Estado.ConsultaBase; }
  void Setsql(const QString& v);
  QString PrimaryKey() const { return primaryKey_; }
  void SetPrimaryKey(const QString& v);
  int Find() const { return find_; }
  // 1 the current page, 2 all pages; any other value is refused with error 380 and changes nothing.
  void SetFind(int v);
  int Order() const { return order_; }
  void SetOrder(int v);
  long AlignCommandBar() const { return alignCommandBar_; }
  void SetAlignCommandBar(long v);
  long AlignFilterBar() const { return alignFilterBar_; }
  void SetAlignFilterBar(long v);
  long PageSize() const { return pageSize_; }
  void SetPageSize(long v);
  bool AnchoColFijo() const { return anchoColFijo_; }
  void SetAnchoColFijo(bool v);
  QString CamposSel() const { return camposSel_; }
  void SetCamposSel(const QString& v);
  QString Campos() const { return campos_; }
  void SetCampos(const QString& v);
  QString OrdinalSel() const { return ordinalSel_; }
  void SetOrdinalSel(const QString& v);
  bool Columnas() const { return columnas_; }
  void SetColumnas(bool v);
  bool OcultarOrdenar() const { return ocultarOrdenar_; }
  void SetOcultarOrdenar(bool v);
  QString OrderBy() const { return orderBy_; }
  void SetOrderBy(const QString& v);
  int OrdenSent() const { return ordenSent_; }
  void SetOrdenSent(int v);
  int PaginaActual() const { return Estado.PaginaActual; }
  int UltimaPagina() const { return Estado.UltimaPagina; }
  int FormatDate() const { return formatDate_; }
  void SetFormatDate(int v);
  // Icon and action-list visibility: reading applies the stored flag as writing does.
  Variant NuevoVisible();
  void SetNuevoVisible(const Variant& v);
  Variant EditarVisible();
  void SetEditarVisible(const Variant& v);
  Variant BorrarVisible();
  void SetBorrarVisible(const Variant& v);
  Variant CerrarVisible();
  void SetCerrarVisible(const Variant& v);
  Variant MapsVisible();
  void SetMapsVisible(const Variant& v);
  Variant ConfigurarVistaVisible();
  void SetConfigurarVistaVisible(const Variant& v);
  Variant AccionVisible();
  void SetAccionVisible(const Variant& v);
  QString VistaSeleccionada() const;

  // ---- public methods of the display half
  int RandomRange(int Min, int Max);
  int queCol(const QString& Nombre);
  void ImagenMouse(int index);
  void CargarCombo();
  void BuscarImagen();
  void AcomodarBotones();
  void PintarFila(int Fila, int Color = -1);
  void ConfigurarFlexGridModern();
  void Escalar_Imagen(Picture& Img1, PictureBox& Destino);
  // The design environment saves the control into the host's design (write defaults left out).
  void UserControl_WriteProperties(PropertyBag& PropBag);

  // ---- public methods of the query half (forwarded to it)
  void ProcesaFiltros();
  void CargarPaginas();
  void CargarTablas();
  void BuscarTexto();
  void AjustarAnchoColumnas();
  void CmdSiguiente_Click();
  void CmdAnterior_Click();
  void CmdCancel_Click();

  // ---- check column, marks and row colours
  void MarcarFilaCheck(int Fila);
  void MarcarTodasCheck();
  int BuscarFilaMarcada(int Fila) const;
  // Whether the grid row is a group's subtotal row (which has no check box).
  bool EsFilaSubTotal(int Fila) const;
  void QuitarFilaMarcada(int Fila);
  bool FilaTildada(int Fila) const;
  // The check column's set-up after a page is filled (column 0 as boxes, none ticked).
  void PreparaColumnaCheck();
  // The check column's look (the symbol font that draws its letters as boxes) on one row's cell.
  void FormatoCajaCheck(int Fila);

  // ---- grouping and summary rows
  int BuscarColumnaPorTitulo(const QString& Titulo) const;
  QString ClaveGrupo(const QString& Texto) const;
  void AgruparFilas();
  void CargarTotales();
  void CargarFilaTotales();

  // ---- the grid's own spreadsheet export (tool strip), and its progress drawing
  void ExportarExcelPorRS(QString& SentenciaSQL, bool Mostrar, const QString& Titulo, const QString& Subtitulo,
                          const QString& Archivo, PictureBox* Progreso, const QString& CamposTotal);
  void DibujaProgreso(PictureBox& Progreso, double Porcentaje, int Color, const QString& Texto);

  // ---- commands (icons, tool strip, action list)
  void Image1_Click(int Index);
  void Toolbar1_ButtonClick(const QString& Key);
  void cmbAccion_Click();

  // The map export of the ticked rows and the start of the maps program (set by the program that has it).
  std::function<void(QzDbGridCFiltros&)> ExportarMapa;

  // ---- the query half; the basic one is in place until another is given
  ConsultaGrid& Consulta() { return *consulta_; }
  void FijaConsulta(std::unique_ptr<ConsultaGrid> c);

  // ---- constituents (for hosts and the query half)
  Frame& FrmFiltros1() const;
  ComboBox& cboVista() const;
  CommandButton& CmdProcesaFiltro() const;
  TextBox& txtBuscar() const;
  Image& ImagenBuscar() const;
  ComboBox& CboFiltroCampo() const;
  Image& Image1(int i) const;
  Shape& Shape2(int i) const;
  Label& LblAccion() const;
  ComboBox& cmbAccion() const;
  Toolbar& Toolbar1() const;
  Toolbar& Toolbar2() const;
  MSHFlexGrid& MSFlexGrid1() const;
  Frame& FrmComandos() const;
  ComboBox& CboRegistros() const;
  CommandButton& cmdPrimero() const;
  CommandButton& cmdAnterior() const;
  CommandButton& cmdSiguiente() const;
  CommandButton& cmdUltimo() const;
  Label& lblPaginas() const;
  ComboBox& cboPagSelect() const;
  Label& LblTotalReg() const;
  CommandButton& CmdCancel() const;
  PictureBox& PicMsg() const;
  ProgressBar& Pbar() const;
  StatusBar& StatusBar1() const;
  Frame& frmFiltro() const;
  Frame& frmEditar() const;
  EditorSql& TxtConsulta() const;
  TextBox& txtEdit1() const;
  PictureBox& SkinFramework1() const;

  // The icon-set letter ("N", "M", "V", "I" or empty) and the last hovered icon.
  QString LetraIconos() const { return letraIconos_; }
  int UltimoIcono() const { return ultimoIcono_; }
  // Where the spreadsheet export keeps its notices and where it saves; also for tests.
  struct VisibilidadIconos {
    bool Nuevo = false, Editar = false, Borrar = false, Cerrar = false, Maps = false, ConfigurarVista = false,
         Accion = false;
  };
  VisibilidadIconos Banderas() const { return banderas_; }

  // ---- lifecycle
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_KeyDown(int& KeyCode, int Shift) override;
  void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;

  // Colours a run of cells of a row without the grid's cell events reaching the control's handlers
  // (the grid colours the current cell; the current cell is put back afterwards).
  void ColoreaFila(int Fila, int ColDesde, int ColHasta, int Color);
  void FormatoCelda(int Fila, int Col, const std::function<void(MSFlexGrid&)>& f);

private:
  friend struct GrillaInterna;
  void CreaSuperficie();
  void EnlazaEventos();
  void Cambio(const QString& propiedad);
  void MarcaMenu(Toolbar& t, int boton, int valor);
  void AplicaVisibilidad(int icono, bool v, bool reacomoda);
  static bool ComoLogico(const Variant& v);
  void Refresca();
  // Grid and editor notifications (their handling and events).
  void MSFlexGrid1_Click();
  void MSFlexGrid1_DblClick();
  void MSFlexGrid1_EnterCell();
  void MSFlexGrid1_LeaveCell();
  void MSFlexGrid1_KeyDown(int& KeyCode, int& Shift);
  void MSFlexGrid1_MouseMove(int Button, int Shift, float X, float Y);
  void txtEdit1_GotFocus();
  void txtEdit1_LostFocus();
  void Image1_MouseMove(int Index);
  void Desmarca();
  void Actualiza();
  void AjustaColumnasYAvisa();
  void ResaltaFila(int Fila);
  void ColorReposo(int Fila);
  void LookCeldaActual(bool entra);
  int ColorSubTotal() const;

  std::unique_ptr<ConsultaGrid> consulta_;
  QString primaryKey_ = QStringLiteral("ID");
  int find_ = 2, order_ = 1;
  long alignCommandBar_ = 2, alignFilterBar_ = 1, pageSize_ = 4000;
  bool anchoColFijo_ = false;
  QString camposSel_, campos_, ordinalSel_, orderBy_;
  bool columnas_ = false, ocultarOrdenar_ = false;
  int ordenSent_ = 0, formatDate_ = 103;
  VisibilidadIconos banderas_;
  QString letraIconos_;
  int ultimoIcono_ = 0;
  int contadorArriba_ = 0, contadorAbajo_ = 0;
  // While the control colours cells itself, the grid's cell notifications are not the user's.
  int pintando_ = 0;
  bool creada_ = false;
};

// Makes the type known to host forms' design tables ("QzDbGridCFiltros").
void RegistraQzDbGridCFiltros();
