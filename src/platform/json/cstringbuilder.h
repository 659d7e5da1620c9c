// A text buffer that grows in whole chunks, so that collecting a long text costs a bounded number of
// enlargements. Positions of Insert and Remove count from 0; Find answers positions from 1 (0: not found).
#pragma once

#include <QString>

class CStringBuilder {
public:
  void Append(const QString& sThis);
  void AppendByVal(QString sThis) { Append(sThis); }
  void AppendNL(const QString& sThis);
  // Error 9 when iIndex is below 0 or above Length.
  void Insert(qsizetype iIndex, const QString& sThis);
  void InsertByVal(qsizetype iIndex, QString sThis) { Insert(iIndex, sThis); }
  // Error 9 unless both are 0 or more and iIndex + lLen is at most Length.
  void Remove(qsizetype iIndex, qsizetype lLen);
  // compare 0: exact; 1: without regard to case.
  qsizetype Find(const QString& sToFind, qsizetype lStartIndex = 0, int compare = 0) const;
  void Clear();
  void HeapMinimize();

  qsizetype Length() const { return texto_.size(); }
  qsizetype Capacity() const { return capacidad_; }
  qsizetype ChunkSize() const { return chunk_; }
  void SetChunkSize(qsizetype iChunkSize) { chunk_ = iChunkSize < 1 ? 1 : iChunkSize; }
  QString toString() const { return texto_; }
  void SetTheString(const QString& sThis);

private:
  void Asegura(qsizetype largo);

  QString texto_;
  qsizetype capacidad_ = 0;
  qsizetype chunk_ = 8192;
};
