// The template information file: the writer's output read back, and the
// reader's acceptance checks on files changed byte by byte.
#include "auto_analyzer/template_info_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auto_analyzer/template_info_format.h"

namespace {

using template_info::kRecordSize;
using Bytes = std::vector<std::uint8_t>;

// The status check is non-fatal, so a refused entry list marks the test failed and still returns
// whatever the writer left in `file`. For n entries the result is n + 2 records, header and
// trailer included.
Bytes Written(const std::vector<TemplateEntry>& entries) {
  Bytes file;
  EXPECT_EQ(WriteTemplateInfo(entries, &file), TemplateInfoWriteStatus::kOk);
  return file;
}

// The file unscrambled in full (the same operation scrambles it again).
Bytes Flipped(Bytes file) {
  // One keystream serves the whole loop, because the keys of a record continue from those of the
  // record before it. A new one for each call is what makes a second call restore the first call's
  // input.
  template_info::Keystream keys;
  // Only whole records are processed; bytes left over after the last multiple of 384 would stay as
  // they are.
  for (std::size_t i = 0; i + kRecordSize <= file.size(); i += kRecordSize) {
    template_info::UnscrambleRecord(std::span<std::uint8_t, kRecordSize>(file.data() + i, kRecordSize),
                                    keys);
  }
  return file;
}

// The verdict and the entries are handed back separately, since a file refused for its trailer
// still leaves its entries in the array.
std::vector<TemplateEntry> Read(const Bytes& file, bool* ok) {
  CDynamicArray<TemplateEntry> entries;
  *ok = ReadTemplateInfo(file.data(), file.size(), &entries);
  std::vector<TemplateEntry> result;
  // `CDynamicArray` is indexed from 1 here, so the last element is at `GetSize()` itself; the
  // vector returned counts from 0.
  for (std::int32_t i = 1; i <= entries.GetSize(); ++i) result.push_back(entries.ElementAt(i));
  return result;
}

const std::vector<TemplateEntry> kTwoEntries = {
    {"law.bdb", "LAW", "Law and courts"},
    {"tax.txt", "TAX", "Taxes"},
};

void ExpectEntries(const std::vector<TemplateEntry>& actual,
                   const std::vector<TemplateEntry>& expected) {
  // A fatal check, as the loop below indexes `actual` up to the expected size. It leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].keyword_file_name, expected[i].keyword_file_name);
    EXPECT_EQ(actual[i].name_tag, expected[i].name_tag);
    EXPECT_EQ(actual[i].advice_name, expected[i].advice_name);
  }
}

TEST(TemplateInfoFileTest, WrittenFilesReadBack) {
  // No entries gives header and trailer alone, 768 bytes; one entry of three empty strings still
  // takes a record of its own, 1152 bytes, and must come back as an entry.
  const std::vector<TemplateEntry> kCases[] = {{}, kTwoEntries, {{"", "", ""}}};
  for (const auto& entries : kCases) {
    SCOPED_TRACE(entries.size());
    const Bytes file = Written(entries);
    EXPECT_EQ(file.size(), (entries.size() + 2) * kRecordSize);
    bool ok = false;
    ExpectEntries(Read(file, &ok), entries);
    EXPECT_TRUE(ok);
  }
}

TEST(TemplateInfoFileTest, RecordsAreScrambledWithOneRunningKeystream) {
  // If the keystream restarted at each record, bytes 384 to 767 and 768 to 1151 would be equal.
  const Bytes file = Written({{"a", "A", "x"}, {"a", "A", "x"}});
  // The same entry twice is stored as two different byte sequences.
  EXPECT_FALSE(std::equal(file.begin() + kRecordSize, file.begin() + 2 * kRecordSize,
                          file.begin() + 2 * kRecordSize));
  const Bytes plain = Flipped(file);
  // Building the string from a pointer stops at the zero byte that ends the field, so the whole
  // ten-character signature is compared here, last character included.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()) + 256),
            template_info::kHeaderSignature);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()) + kRecordSize + 128), "A");
}

// A damaged file: the bytes of the written two-entry file changed by `edit`
// (applied to the unscrambled form when `plain` is set).
struct DamageCase {
  const char* name;
  bool plain;
  void (*edit)(Bytes& file);
  bool accepted;
  std::size_t entries_kept;
  bool kept_intact;  // the kept entries are the written ones, else garbage
};

// The written file has four records, so the trailer starts at byte 1152. The signature is compared
// over nine of its ten characters and the code over seven of its eight digits, which is why
// changes at index 9 and index 7 are accepted. A bad signature keeps no entries, whereas a bad
// trailer keeps both.
const DamageCase kDamageCases[] = {
    {"header alone", false, [](Bytes& f) { f.resize(kRecordSize); }, false, 0, true},
    {"size not a multiple of 384", false, [](Bytes& f) { f.resize(kRecordSize * 5 + 1); }, false,
     0, true},
    {"empty file", false, [](Bytes& f) { f.clear(); }, false, 0, true},
    {"signature's last character", true, [](Bytes& f) { f[256 + 9] ^= 1; }, true, 2, true},
    {"signature's first character", true, [](Bytes& f) { f[256] ^= 1; }, false, 0, true},
    {"trailer code's last digit", true, [](Bytes& f) { f[3 * kRecordSize + 256 + 7] ^= 1; },
     true, 2, true},
    {"trailer code's third digit", true, [](Bytes& f) { f[3 * kRecordSize + 256 + 2] ^= 1; },
     false, 2, true},
    // The later records are unscrambled with the keys of the records before them.
    {"record 2 removed", false,
     [](Bytes& f) { f.erase(f.begin() + kRecordSize, f.begin() + 2 * kRecordSize); }, false, 1,
     false},
};

TEST(TemplateInfoFileTest, AcceptanceChecks) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    Bytes file = Written(kTwoEntries);
    // Unscrambled before the edit and scrambled again after it, so that the offsets in `edit`
    // address plain text and the reader still gets a scrambled file.
    if (c.plain) file = Flipped(file);
    c.edit(file);
    if (c.plain) file = Flipped(file);
    bool ok = true;
    const std::vector<TemplateEntry> kept = Read(file, &ok);
    EXPECT_EQ(ok, c.accepted);
    // Fatal because the branches below use `kept.size()` as a range into the two entries and read
    // `kept[0]`.
    ASSERT_EQ(kept.size(), c.entries_kept);
    if (c.kept_intact) {
      ExpectEntries(kept, {kTwoEntries.begin(), kTwoEntries.begin() + kept.size()});
    } else {
      // With record 2 gone the second entry stands in the first one's place and is unscrambled
      // with the first one's keys, so neither field may match.
      EXPECT_NE(kept[0].name_tag, kTwoEntries[1].name_tag);
      EXPECT_NE(kept[0].keyword_file_name, kTwoEntries[1].keyword_file_name);
    }
  }
}

TEST(TemplateInfoFileTest, OneChangedByteChangesOnlyItsEntry) {
  Bytes file = Written(kTwoEntries);
  // XOR with the difference of two letters works on the scrambled byte too: (L ^ key) ^ (L ^ M) =
  // M ^ key. The key bytes do not depend on the data, so no later byte is affected.
  file[kRecordSize + 128] ^= ('L' ^ 'M');  // the first name tag's first byte
  bool ok = false;
  const std::vector<TemplateEntry> entries = Read(file, &ok);
  EXPECT_TRUE(ok);
  ExpectEntries(entries, {{"law.bdb", "MAW", "Law and courts"}, kTwoEntries[1]});
}

TEST(TemplateInfoFileTest, FieldOf128BytesHasNoZeroByte) {
  // Exactly the field width, so no zero byte separates the three fields; a reader that looked only
  // for a zero would run on into the next field.
  const std::string name(128, 'N');
  bool ok = false;
  ExpectEntries(Read(Written({{name, name, name}}), &ok), {{name, name, name}});
  EXPECT_TRUE(ok);

  Bytes file;
  // Starts at a value that is no index of the two entries, so the 1 checked below must come from
  // the writer. The second entry's name tag has 129 bytes, one too many.
  std::size_t bad = 99;
  EXPECT_EQ(WriteTemplateInfo({kTwoEntries[0], {"f", name + "N", "a"}}, &file, &bad),
            TemplateInfoWriteStatus::kFieldTooLong);
  EXPECT_EQ(bad, 1u);
}

TEST(TemplateInfoFileTest, MissingFileFails) {
  CDynamicArray<TemplateEntry> entries;
  EXPECT_FALSE(ReadTemplateInfoFile("Z:\\nonexistent\\infobdb.tdx", &entries));
}

}  // namespace
