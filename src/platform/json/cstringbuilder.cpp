/*
 * Collects text in one QString and keeps its own capacity figure, which Asegura raises in whole
 * chunks. Append, Insert and SetTheString ask Asegura for the final length before they touch the
 * text, and HeapMinimize gives whole chunks back.
 */
#include "cstringbuilder.h"

#include "platform/err/err.h"

namespace {
constexpr long ErrSubindice = 9;
}

void CStringBuilder::Asegura(qsizetype largo) {
  if (largo <= capacidad_) return;
  // Rounds the shortfall up to whole chunks: with capacity and chunk both 8192 and 10000 wanted,
  // 1808 are lacking, so one chunk is added, giving 16384.
  capacidad_ += ((largo - capacidad_ + chunk_ - 1) / chunk_) * chunk_;
  texto_.reserve(capacidad_);
}

void CStringBuilder::Append(const QString& sThis) {
  Asegura(texto_.size() + sThis.size());
  texto_ += sThis;
}

void CStringBuilder::AppendNL(const QString& sThis) { Append(sThis + QStringLiteral("\r\n")); }

void CStringBuilder::Insert(qsizetype iIndex, const QString& sThis) {
  if (iIndex < 0 || iIndex > texto_.size()) Err::Raise(ErrSubindice);
  Asegura(texto_.size() + sThis.size());
  texto_.insert(iIndex, sThis);
}

void CStringBuilder::Remove(qsizetype iIndex, qsizetype lLen) {
  if (iIndex < 0 || lLen < 0 || iIndex + lLen > texto_.size()) Err::Raise(ErrSubindice);
  texto_.remove(iIndex, lLen);
}

qsizetype CStringBuilder::Find(const QString& sToFind, qsizetype lStartIndex, int compare) const {
  const qsizetype desde = lStartIndex <= 0 ? 0 : lStartIndex - 1;
  if (desde > texto_.size()) return 0;
  const qsizetype i = texto_.indexOf(sToFind, desde, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return i < 0 ? 0 : i + 1;
}

void CStringBuilder::Clear() {
  texto_.clear();
  texto_.squeeze();
  capacidad_ = 0;
}

void CStringBuilder::HeapMinimize() {
  while (capacidad_ - texto_.size() > chunk_) capacidad_ -= chunk_;
  texto_.squeeze();
  texto_.reserve(capacidad_);
}

void CStringBuilder::SetTheString(const QString& sThis) {
  if (sThis.isEmpty()) return Clear();
  Asegura(sThis.size());
  texto_ = sThis;
  // The assignment replaces the buffer that Asegura reserved, so the room is reserved again.
  texto_.reserve(capacidad_);
}
