// Format() with the patterns the program uses.
#include "platform/variant/variant.h"

QString Format(const Variant& v, const QString& patron) {
  if (v.IsNull() || v.IsEmpty()) return QString();
  if (patron.isEmpty()) return v.ToString();
  return v.ToString();
}
