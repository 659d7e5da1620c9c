// LibroExcel: one new .xlsx workbook with one sheet, written row by row (rows in ascending order) and saved
// when closed. Cells are typed: numbers, dates and texts, each with the look the export gives it.
// Rows and columns are counted from 1, as the sheet shows them.
#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <tuple>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class LibroExcel {
public:
  // The number formats the export uses.
  enum class Formato { General, Texto, Importe, Fecha, FechaHora, Hora };
  struct Estilo {
    Formato formato = Formato::General;
    int relleno = -1;     // fill colour 0x00BBGGRR; -1 none
    int colorLetra = -1;  // -1 the default
    double tamanio = 11;
    bool negrita = false;
    bool borde = false;
    std::tuple<int, int, int, double, bool, bool> Clave() const {
      return {int(formato), relleno, colorLetra, tamanio, negrita, borde};
    }
  };

  // Starts a workbook to be written to `archivo` (the file appears only when Cierra() succeeds).
  explicit LibroExcel(const QString& archivo);
  ~LibroExcel();
  LibroExcel(const LibroExcel&) = delete;
  LibroExcel& operator=(const LibroExcel&) = delete;

  bool Valido() const { return libro_ != nullptr; }
  void Texto(int fila, int col, const QString& texto, const Estilo& e);
  void Numero(int fila, int col, double valor, const Estilo& e);
  void Fecha(int fila, int col, const QDateTime& valor, const Estilo& e);
  void Vacia(int fila, int col, const Estilo& e);
  // A formula with the value it gives (readers that do not calculate show that value).
  void Formula(int fila, int col, const QString& formula, double valor, const Estilo& e);
  // Width in the spreadsheet's character units.
  void AnchoColumna(int col, double ancho);
  // Saves the workbook; false with the reason in *error.
  bool Cierra(QString* error = nullptr);
  // Drops the workbook: nothing is written.
  void Descarta();

private:
  lxw_format* FormatoDe(const Estilo& e);
  lxw_workbook* libro_ = nullptr;
  lxw_worksheet* hoja_ = nullptr;
  QString archivo_;
  std::map<std::tuple<int, int, int, double, bool, bool>, lxw_format*> formatos_;
};
