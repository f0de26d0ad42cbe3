/*
 * Checks the atom calls through their public functions: reference counts, spelling, integer forms,
 * length limits, reuse of numbers and use from several threads. The tests share one table, so each
 * one deletes the references it adds. NameOf reads a name back for comparison, and where an error
 * code matters the last error is mostly reset first, so that an older code cannot pass for the
 * expected one.
 */
#include "platform/shell/global_atoms.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/shell/last_error.h"

namespace {

// The table is process-wide: every test uses names of its own.
std::string NameOf(ATOM atom) {
  // Larger than the longest name, 255 characters and a zero, so nothing is cut here. A failed call
  // returns 0, which makes NameOf give an empty string.
  char buffer[512];
  const UINT length = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
  return std::string(buffer, length);
}

TEST(GlobalAtomsTest, AddingTwiceGivesTheSameCountedAtom) {
  const ATOM atom = GlobalAddAtomA("AtomsTest.Counted");
  ASSERT_GE(atom, kFirstStringAtom);
  // The second addition raises the count to 2, which is why the atom survives the first delete
  // below.
  EXPECT_EQ(GlobalAddAtomA("AtomsTest.Counted"), atom);
  EXPECT_EQ(GlobalFindAtomA("AtomsTest.Counted"), atom);

  EXPECT_EQ(GlobalDeleteAtom(atom), 0) << "first reference";
  EXPECT_EQ(GlobalFindAtomA("AtomsTest.Counted"), atom) << "one reference is left";
  EXPECT_EQ(NameOf(atom), "AtomsTest.Counted");

  EXPECT_EQ(GlobalDeleteAtom(atom), 0) << "last reference";
  SetLastError(0);
  EXPECT_EQ(GlobalFindAtomA("AtomsTest.Counted"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(NameOf(atom), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalDeleteAtom(atom), atom) << "deleting an unknown atom fails";
}

TEST(GlobalAtomsTest, NamesMatchIgnoringCaseAndKeepTheFirstSpelling) {
  struct Row {
    const char* first;
    const char* other;
  };
  const Row rows[] = {
      {"AtomsTest.MixedCase", "atomstest.MIXEDCASE"},
      {"AtomsTest.\xE0\xE1\xE2", "ATOMSTEST.\xC0\xC1\xC2"},  // Cyrillic in windows-1251
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    const ATOM atom = GlobalAddAtomA(row.first);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(GlobalFindAtomA(row.other), atom);
    EXPECT_EQ(GlobalAddAtomA(row.other), atom);
    EXPECT_EQ(NameOf(atom), row.first);
    // Two deletes match the two additions above, one made with each spelling.
    GlobalDeleteAtom(atom);
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalFindAtomA(row.first), 0);
  }
}

TEST(GlobalAtomsTest, IntegerAtoms) {
  struct Row {
    const char* text;
    ATOM atom;  // 0: refused
  };
  // The rows sit on the edges of the range: 49151 is 0xBFFF, the last integer atom, and 49152 is
  // one past it. Leading zeros do not change the number, and the eleven-digit row is too big for
  // 32 bits and must be refused, not wrapped.
  const Row rows[] = {
      {"#123", 123}, {"#1", 1}, {"#00042", 42}, {"#49151", 0xBFFF},
      {"#0", 0},     {"#49152", 0}, {"#99999999999", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    SetLastError(0);
    EXPECT_EQ(GlobalAddAtomA(row.text), row.atom);
    EXPECT_EQ(GlobalFindAtomA(row.text), row.atom);
    if (row.atom == 0) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    } else {
      EXPECT_EQ(NameOf(row.atom), "#" + std::to_string(row.atom));
      EXPECT_EQ(GlobalDeleteAtom(row.atom), 0);
      EXPECT_EQ(GlobalFindAtomA(row.text), row.atom) << "integer atoms are not counted";
    }
  }
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(77)), 77);
  // 0xC000 is where string atoms begin, so it is refused when passed as an integer atom.
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0xC000)), 0);

  const ATOM not_a_number = GlobalAddAtomA("#12a");
  EXPECT_GE(not_a_number, kFirstStringAtom) << "'#' and more than digits is a string";
  EXPECT_EQ(NameOf(not_a_number), "#12a");
  GlobalDeleteAtom(not_a_number);
}

TEST(GlobalAtomsTest, NameLengthAndBuffers) {
  // "AtomsTest." has 10 characters, so the whole name is exactly 255 long, the longest accepted.
  const std::string longest = "AtomsTest." + std::string(kMaxAtomNameLength - 10, 'x');
  const ATOM atom = GlobalAddAtomA(longest.c_str());
  ASSERT_NE(atom, 0);
  EXPECT_EQ(NameOf(atom), longest);

  // Five bytes hold four characters and the zero, so the name is cut to "Atom".
  char small[5] = "####";
  EXPECT_EQ(GlobalGetAtomNameA(atom, small, sizeof small), 4u) << "cut to size-1";
  EXPECT_STREQ(small, "Atom");
  EXPECT_EQ(GlobalGetAtomNameA(atom, small, 0), 0u);
  EXPECT_EQ(GlobalGetAtomNameA(atom, nullptr, 10), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  GlobalDeleteAtom(atom);

  const std::string too_long = longest + "y";
  // One character over the limit, an empty string and null must all be refused with the same code.
  for (const char* refused : {too_long.c_str(), "", static_cast<const char*>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(GlobalAddAtomA(refused), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(GlobalAtomsTest, FreedAtomsAreReused) {
  const ATOM first = GlobalAddAtomA("AtomsTest.Reuse1");
  GlobalDeleteAtom(first);
  // The number just freed is the lowest free one again, since the first addition took the lowest;
  // the next new name therefore gets it.
  const ATOM second = GlobalAddAtomA("AtomsTest.Reuse2");
  EXPECT_EQ(second, first);
  EXPECT_EQ(NameOf(second), "AtomsTest.Reuse2");
  GlobalDeleteAtom(second);
}

TEST(GlobalAtomsTest, ThreadsShareOneTable) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 500;
  // This reference is kept until the end, so the threads' paired adds and deletes cannot bring the
  // count to zero and the atom keeps its number throughout.
  const ATOM held = GlobalAddAtomA("AtomsTest.Shared");
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed; the results are read after the
  // joins.
  std::vector<int> mismatches(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, held, &mismatches] {
      for (int i = 0; i < kRounds; ++i) {
        if (GlobalAddAtomA("atomstest.shared") != held) ++mismatches[t];
        // A name per thread is added and removed in each round, so slots are freed and taken again
        // while other threads use the table.
        const std::string own = "AtomsTest.Thread" + std::to_string(t);
        const ATOM mine = GlobalAddAtomA(own.c_str());
        if (NameOf(mine) != own) ++mismatches[t];
        GlobalDeleteAtom(mine);
        GlobalDeleteAtom(held);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_EQ(GlobalFindAtomA("AtomsTest.Shared"), held) << "the first reference is still held";
  GlobalDeleteAtom(held);
  // The threads' 8 * 500 = 4000 additions were matched by as many deletes, so the delete above
  // removed the last reference.
  EXPECT_EQ(GlobalFindAtomA("AtomsTest.Shared"), 0);
}

}  // namespace
