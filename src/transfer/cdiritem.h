// One entry of a remote folder listing.
#pragma once

#include <QDateTime>
#include <QString>

struct cDirItem {
  bool ReadOnly = false;
  bool Hidden = false;
  bool System = false;
  bool Directory = false;
  bool Archive = false;
  bool Normal = false;
  bool Temporary = false;
  bool Compressed = false;
  bool Offline = false;
  QDateTime CreationTime;  // local time
  QDateTime LastAccessTime;
  QDateTime LastWriteTime;
  qint64 FileSize = 0;  // 64-bit: files of 2 GB and more keep their true size
  QString Filename;
};

// File-attribute bits of a listing entry.
enum : int {
  AtributoSoloLectura = 0x1,
  AtributoOculto = 0x2,
  AtributoSistema = 0x4,
  AtributoCarpeta = 0x10,
  AtributoArchivo = 0x20,
  AtributoNormal = 0x80,
  AtributoTemporal = 0x100,
  AtributoComprimido = 0x800,
  AtributoFueraDeLinea = 0x1000,
};
