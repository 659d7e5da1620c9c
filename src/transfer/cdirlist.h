// The entries of one remote folder listing, in the order the server gave them, also found by name
// (letter case ignored; with two names that differ only in case, the name finds the first).
#pragma once

#include "cdiritem.h"

#include <vector>

class cDirList {
public:
  void Add(int lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
           const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename);
  // By 1-based position; error 9 when there is none.
  cDirItem& Item(int index);
  // By name; error 5 when there is none.
  cDirItem& Item(const QString& nombre);
  bool Existe(const QString& nombre) const;
  int Count() const { return int(items_.size()); }
  void Clear() { items_.clear(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

private:
  std::vector<cDirItem> items_;
};
