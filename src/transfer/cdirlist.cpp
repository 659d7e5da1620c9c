#include "cdirlist.h"

#include "platform/err/err.h"

void cDirList::Add(int lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
                   const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename) {
  cDirItem i;
  i.ReadOnly = lAttrib & AtributoSoloLectura;
  i.Hidden = lAttrib & AtributoOculto;
  i.System = lAttrib & AtributoSistema;
  i.Directory = lAttrib & AtributoCarpeta;
  i.Archive = lAttrib & AtributoArchivo;
  i.Normal = lAttrib & AtributoNormal;
  i.Temporary = lAttrib & AtributoTemporal;
  i.Compressed = lAttrib & AtributoComprimido;
  i.Offline = lAttrib & AtributoFueraDeLinea;
  i.CreationTime = dtCreationTime;
  i.LastAccessTime = dtLastAccessTime;
  i.LastWriteTime = dtLastWriteTime;
  i.FileSize = lFileSize;
  i.Filename = sFilename;
  items_.push_back(i);
}

cDirItem& cDirList::Item(int index) {
  if (index < 1 || index > Count()) Err::Raise(9, QStringLiteral("cDirList"));
  return items_[size_t(index - 1)];
}

cDirItem& cDirList::Item(const QString& nombre) {
  for (cDirItem& i : items_)
    if (i.Filename.compare(nombre, Qt::CaseInsensitive) == 0) return i;
  Err::Raise(ErrLlamadaNoValida, QStringLiteral("cDirList"));
}

bool cDirList::Existe(const QString& nombre) const {
  for (const cDirItem& i : items_)
    if (i.Filename.compare(nombre, Qt::CaseInsensitive) == 0) return true;
  return false;
}
