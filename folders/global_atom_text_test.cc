/*
 * Checks the round trip from string to atom and back, and the inputs that are refused. The atom
 * table outlives a single test, so each successful add is paired with a delete.
 */
#include "folders/global_atom_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"

namespace {

TEST(GlobalAtomTextTest, AddedStringsComeBack) {
  // 255 characters is the longest string accepted; the last test shows 256 being refused.
  const std::string longest(255, 'L');
  struct Row {
    std::string text;
  };
  const Row kRows[] = {{"Vorlex.Folders.Test"}, {AnsiFromUtf8("Словарь")}, {longest}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text.substr(0, 20));
    const ATOM atom = AddGlobalAtom(row.text.c_str());
    ASSERT_NE(atom, 0);
    std::string text;
    EXPECT_TRUE(GetGlobalAtomText(atom, &text));
    EXPECT_EQ(text, row.text);
    GlobalDeleteAtom(atom);
  }
}

// Lookup ignores case, so the second add returns the same atom and counts as another reference,
// which is why the atom is deleted twice.
TEST(GlobalAtomTextTest, AStringKeepsItsFirstSpelling) {
  const ATOM first = AddGlobalAtom("Folders.Spelling");
  EXPECT_EQ(AddGlobalAtom("FOLDERS.SPELLING"), first);
  std::string text;
  EXPECT_TRUE(GetGlobalAtomText(first, &text));
  EXPECT_EQ(text, "Folders.Spelling");
  GlobalDeleteAtom(first);
  GlobalDeleteAtom(first);
}

TEST(GlobalAtomTextTest, IntegerAtomsReadAsNumberText) {
  std::string text;
  EXPECT_TRUE(GetGlobalAtomText(123, &text));
  EXPECT_EQ(text, "#123");
}

TEST(GlobalAtomTextTest, RefusedAndUnknownAtoms) {
  const std::string too_long(256, 'L');
  EXPECT_EQ(AddGlobalAtom(nullptr), 0);
  EXPECT_EQ(AddGlobalAtom(""), 0);
  EXPECT_EQ(AddGlobalAtom(too_long.c_str()), 0);

  const ATOM gone = AddGlobalAtom("Folders.Gone");
  ASSERT_NE(gone, 0);
  GlobalDeleteAtom(gone);
  // Starts non-empty so that the check below proves the text was cleared.
  std::string text = "previous";
  EXPECT_FALSE(GetGlobalAtomText(gone, &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(GetGlobalAtomText(0, &text));
  EXPECT_FALSE(GetGlobalAtomText(gone, nullptr));
}

}  // namespace
