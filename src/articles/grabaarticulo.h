// Saving the article on screen: creating a new one (with the next free code) or updating the stored one,
// its row and its sale-price row in one transaction. The classification codes the typed descriptions name
// are found or created first, each committed on its own. Two workstations creating articles at once get
// different codes: the highest code is read and the row written under the database's write lock, and a
// code another workstation took meanwhile is replaced by the next one.
#pragma once

#include "datosarticulo.h"

#include <QString>
#include <QStringList>

class DB_Dll;

class GrabaArticulo {
public:
  struct Resultado {
    bool ok = false;
    bool nuevo = false;   // a new article was created (else the stored one was updated)
    QString idArticulo;   // the code, right-aligned in 25
    QString codigoBarra;  // as stored (a scale barcode made from the code included)
    QString mensaje;      // why it failed, in the operator's words
    QStringList avisos;   // what went wrong after the article was saved (picture, automatic barcode)
  };

  GrabaArticulo(DB_Dll& db, ConfigArticulo config) : db_(db), config_(std::move(config)) {}

  // Creates the article or, when its barcode (or, without barcode, its description) names a stored one,
  // updates that one. The codes of rubro, brand and unit are written back into d.
  Resultado Graba(DatosArticulo& d);

  // The first free code after the highest blank-led numeric code (kept zero-padded when it was); the
  // caller holds the write lock. Empty with the reason in *motivo on failure.
  QString ProximoCodigo(QString* motivo);

private:
  bool Clasificaciones(DatosArticulo& d, QString* motivo);
  bool Crea(DatosArticulo& d, Resultado& r);
  bool Actualiza(DatosArticulo& d, Resultado& r);
  bool FilaDePrecio(const DatosArticulo& d, const QString& codigo, QString* motivo);
  bool Equivalencias(const DatosArticulo& d, const QString& codigo, QString* motivo);
  void DespuesDeGrabar(const DatosArticulo& d, Resultado& r);
  bool ColumnasDePrecio(QString* n, QString* m, QString* motivo) const;

  DB_Dll& db_;
  ConfigArticulo config_;
};
