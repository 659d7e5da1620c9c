/*
 * Checks a string buffer that grows in whole blocks of 8192 characters, and its editing calls.
 * Insert and Remove count positions from 0, while Find answers from 1 and gives 0 when nothing
 * matches. Positions out of range raise error 9.
 */
#include "platform/err/err.h"
#include "platform/json/cstringbuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringBuilder, CreceEnTrozosEnteros) {
  CStringBuilder b;
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.toString(), QString());
  b.Append(QStringLiteral("x"));
  EXPECT_EQ(b.Capacity(), 8192);
  CStringBuilder c;
  c.Append(QString(8193, QLatin1Char('y')));
  EXPECT_EQ(c.Capacity(), 16384);
  EXPECT_EQ(c.Length(), 8193);
  // 193 characters remain, which fit in one block once the spare room is given up.
  c.Remove(0, 8000);
  c.HeapMinimize();
  EXPECT_EQ(c.Capacity(), 8192);
  c.SetTheString(QString());
  EXPECT_EQ(c.Capacity(), 0);
  c.SetTheString(QStringLiteral("abc"));
  EXPECT_EQ(c.Capacity(), 8192);
  c.AppendNL(QStringLiteral("d"));
  EXPECT_EQ(c.toString(), QStringLiteral("abcd\r\n"));
}

TEST(CStringBuilder, InsertaQuitaYBusca) {
  CStringBuilder b;
  b.Append(QStringLiteral("Hola mundo"));
  b.Insert(b.Length(), QStringLiteral("!"));
  b.Insert(0, QStringLiteral("¡"));
  EXPECT_EQ(b.toString(), QStringLiteral("¡Hola mundo!"));
  b.Remove(3, 0);
  EXPECT_EQ(b.toString(), QStringLiteral("¡Hola mundo!"));
  EXPECT_EQ(b.Find(QStringLiteral("!")), 12);
  EXPECT_EQ(b.Find(QStringLiteral("MUNDO")), 0);
  // The last argument, 1, makes the search ignore case.
  EXPECT_EQ(b.Find(QStringLiteral("MUNDO"), 0, 1), 7);
  // Starting at 4 skips the "o" at position 3.
  EXPECT_EQ(b.Find(QStringLiteral("o"), 4), 11);
  EXPECT_EQ(b.Find(QStringLiteral("o!x")), 0);
  // The "+" turns each lambda into a plain function pointer, giving the list one common type.
  // Remove(10, 3) would end at 13, past the 12 characters held.
  for (auto f : {+[](CStringBuilder& x) { x.Insert(-1, QStringLiteral("a")); },
                 +[](CStringBuilder& x) { x.Insert(x.Length() + 1, QStringLiteral("a")); },
                 +[](CStringBuilder& x) { x.Remove(10, 3); }, +[](CStringBuilder& x) { x.Remove(-1, 1); }}) {
    try {
      f(b);
      ADD_FAILURE() << "expected error 9";
    } catch (const Err& e) {
      EXPECT_EQ(e.Number, 9);
    }
  }
}

}  // namespace
