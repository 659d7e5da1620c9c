/*
 * Keeps an ordered set of pictures found by 1-based position or by key, and shows nothing itself.
 * Key lookups walk the list in order, so the first match wins; a failed lookup raises a forms
 * error, and Existe lets callers test first.
 */
#include "imagelist.h"

#include "form.h"

ImageList::ImageList() = default;

ListImage& ImageList::Add(int indice, const QString& clave, const Picture& p) {
  if (!clave.isEmpty() && Existe(clave))
    ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave %1 ya existe").arg(clave));
  ListImage li;
  li.Key = clave;
  li.PictureValue = p;
  // An index outside 1..Count appends. With three images, index 2 gives pos 1 and the old second
  // image becomes the third; index 4 gives pos 3, the end.
  size_t pos = indice < 1 || indice > Count() ? imagenes_.size() : size_t(indice - 1);
  imagenes_.insert(imagenes_.begin() + long(pos), li);
  // Every Index is renumbered because an insertion shifts the images after it.
  for (size_t i = 0; i < imagenes_.size(); ++i) imagenes_[i].Index = int(i + 1);
  return imagenes_[pos];
}

ListImage& ImageList::ListImages(int i) {
  if (i < 1 || i > Count()) ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (imagen %1)").arg(i));
  return imagenes_[size_t(i - 1)];
}

ListImage& ImageList::ListImages(const QString& k) {
  for (auto& i : imagenes_)
    if (MismoNombre(i.Key, k)) return i;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento (imagen %1)").arg(k));
}

bool ImageList::Existe(const QString& k) const {
  for (auto& i : imagenes_)
    if (MismoNombre(i.Key, k)) return true;
  return false;
}

const TablaPropiedades& ImageList::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropCampo<&ImageList::ImageWidth>("ImageWidth"),
                                      PropCampo<&ImageList::ImageHeight>("ImageHeight"),
                                  }};
  return t;
}
