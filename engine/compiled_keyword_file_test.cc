/*
 * Checks the compiled keyword file format from both sides: the bytes the encoder writes and what
 * the decoder makes of good, cut and altered files. Most tests compile a short source in memory,
 * then compare the bytes or hand a changed copy to the decoder. The set index is put into the
 * receiving dictionary before decoding, and a refused file must leave that dictionary empty. The
 * last tests go through a temporary installation on disk.
 */
#include "engine/compiled_keyword_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "engine/keyword_entry.h"
#include "engine/keyword_source_compiler.h"
#include "engine/test_bytes.h"
#include "engine/test_keyword_sets.h"
#include "tests/support/temp_installation.h"

namespace {

using engine_bytes::LoadU32;
using engine_bytes::StoreU16;
using engine_bytes::StoreU32;

// Six lines make four records, because lines that begin with the same keyword share one. The
// repeated {car,cars} needs a single ending block and {stol,stolu} a second one.
constexpr std::string_view kSource =
    "{car,cars}|1\r\n{car,cars} dealer|3\r\nbank|2\r\nx y|2\r\nx y|4\r\n{stol,stolu}";

ByteBuffer CompiledFile(std::string_view source, std::uint32_t set_index = 0) {
  KeywordDictionary d;
  d.SetSetIndex(set_index);
  EXPECT_TRUE(CompileKeywordSource(&d, source));
  return EncodeCompiledKeywordFile(d);
}

// Field positions of a file, from its counts.
struct Layout {
  std::size_t entries_size;
  std::size_t block_count;
  std::size_t block_data_size;
  std::size_t entries() const { return 12; }
  std::size_t block_count_field() const { return 12 + entries_size; }
  std::size_t offsets() const { return 16 + entries_size; }
  std::size_t block_data_size_field() const { return 16 + entries_size + 4 * block_count; }
  // With 29 bytes of entries and one block, the block count is at 41, the offsets at 45, the block
  // data size at 49 and the block data at 53.
  std::size_t block_data() const { return 20 + entries_size + 4 * block_count; }
};

// The order of the reads matters: the position of the block count needs entries_size, and that of
// the data size needs block_count. Nothing is bounds-checked, so the file must be complete.
Layout LayoutOf(const ByteBuffer& file) {
  Layout l{LoadU32(file.data() + 8), 0, 0};
  l.block_count = LoadU32(file.data() + l.block_count_field());
  l.block_data_size = LoadU32(file.data() + l.block_data_size_field());
  return l;
}

TEST(CompiledKeywordFileTest, EmptyFileReadsAndNeverMatches) {
  // Six 32-bit fields with nothing between them: magic, record count, entries size, block count,
  // block data size and max ending length.
  const ByteBuffer file = HexBytes("49 38 47 13 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 | "
                                   "00 00 00 00 | 00 00 00 00");
  auto list = SetListFilledBy([&](KeywordDictionary* d) { return DecodeCompiledKeywordFile(file, d); });
  ASSERT_TRUE(list);
  const KeywordDictionary& d = list->set(0).dictionary();
  EXPECT_EQ(d.entry_count(), 0);
  EXPECT_EQ(EncodeCompiledKeywordFile(d), file);
  EXPECT_EQ(ScoresOf(*list, "any text at all"), std::vector<std::int32_t>{0});
}

TEST(CompiledKeywordFileTest, LayoutOfCarsAndDealer) {
  std::string buckets;
  // 's' is 0x73, whose low five bits are 19, so only that bucket has a list, and it starts at 0.
  for (int b = 0; b < 32; ++b) buckets += b == 19 ? " 00" : " FF";
  // Both lines fall into one record of 29 bytes (0x1D): 11 fixed bytes, 3 for the stem, 2 for the
  // own group number 1 and 13 for the tail with dealer. The 39-byte block (0x27) is stored once.
  EXPECT_EQ(HexOf(CompiledFile("{car,cars}|1\r\n{car,cars} dealer|3")),
            "49 38 47 13 01 00 00 00 1D 00 00 00 "
            "16 B2 01 00 1D 00 01 00 00 C0 03 63 61 72 01 00 "
            "00 01 00 00 03 00 06 64 65 61 6C 65 72 "
            "01 00 00 00 00 00 00 00 27 00 00 00 "
            "27 00 01 01" + buckets + " 01 01 73 "
            "01 00 00 00");
}

TEST(CompiledKeywordFileTest, ReaderReplacesTheSetIndex) {
  const ByteBuffer file = CompiledFile(kSource, 9);
  KeywordDictionary d;
  d.SetSetIndex(3);
  ASSERT_TRUE(DecodeCompiledKeywordFile(file, &d));
  KeywordDictionary original;
  original.SetSetIndex(9);
  ASSERT_TRUE(CompileKeywordSource(&original, kSource));
  const std::uint8_t* o = original.FirstEntry();
  // Both dictionaries come from the same source, so their records are walked in step: the index
  // bits must be the reader's, and the remaining bits as compiled.
  for (const std::uint8_t* e = d.FirstEntry(); e != nullptr; e = d.NextEntry(e), o = original.NextEntry(o)) {
    EXPECT_EQ(EntryFlags(e) & kEntrySetIndexMask, 3);
    EXPECT_EQ(EntryFlags(e) & ~kEntrySetIndexMask, EntryFlags(o) & ~kEntrySetIndexMask);
  }
}

TEST(CompiledKeywordFileTest, ReaderStampsAnyIndexKeepingTheFlags) {
  const ByteBuffer file = CompiledFile("x|2\r\nx y");  // own group and tail: both flags
  // 0x3FFF fills all 14 index bits, so with the two flags above them the result is 0xFFFF; index 1
  // gives 0xC000 + 1.
  for (const auto& [index, flags] : {std::pair{0x3FFF, 0xFFFF}, std::pair{1, 0xC001}}) {
    KeywordDictionary d;
    d.SetSetIndex(static_cast<std::uint32_t>(index));
    ASSERT_TRUE(DecodeCompiledKeywordFile(file, &d));
    EXPECT_EQ(EntryFlags(d.FirstEntry()), flags);
  }
}

TEST(CompiledKeywordFileTest, EveryTruncationFails) {
  const ByteBuffer file = CompiledFile(kSource);
  // Even a cut of one byte must fail, as it shortens the max ending length field at the end.
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    SCOPED_TRACE(cut);
    const ByteBuffer part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    KeywordDictionary d;
    EXPECT_FALSE(DecodeCompiledKeywordFile(part, &d));
    EXPECT_EQ(d.entry_count(), 0);
    EXPECT_TRUE(d.entries().empty());
    EXPECT_EQ(d.block_count(), 0u);
  }
}

TEST(CompiledKeywordFileTest, DamagedFields) {
  const ByteBuffer good = CompiledFile(kSource);
  const Layout l = LayoutOf(good);
  // The offset cases below overwrite the second offset, at offsets() + 4, so the file needs two
  // blocks.
  ASSERT_EQ(l.block_count, 2u);
  constexpr std::int32_t kRecords = 4;  // car, bank, x, stol
  ASSERT_EQ(LoadU32(good.data() + 4), static_cast<std::uint32_t>(kRecords));

  struct DamageCase {
    const char* name;
    std::function<void(ByteBuffer&)> damage;
    bool reads;
  };
  // Within a record, which starts at byte 12 here, the length is at 4 and the stem length at 10.
  // The stem car needs 11 + 3 = 14 bytes, so a length of 13 is refused. A block offset on the last
  // byte leaves too little for the two-byte block length. A block length of 4 still reads, because
  // EndingBlockAccepts turns such a block down when it is asked.
  const DamageCase cases[] = {
      {"other magic", [](ByteBuffer& f) { f[0] = 0x48; }, false},
      {"fewer records announced", [](ByteBuffer& f) { StoreU32(f.data() + 4, 3); }, false},
      {"negative entry count", [](ByteBuffer& f) { StoreU32(f.data() + 4, 0xFFFFFFFF); }, false},
      {"more records announced", [](ByteBuffer& f) { StoreU32(f.data() + 4, 1000); }, true},
      {"record shorter than its stem", [&](ByteBuffer& f) { StoreU16(f.data() + 12 + 4, 13); }, false},
      {"record length zero", [&](ByteBuffer& f) { StoreU16(f.data() + 12 + 4, 0); }, false},
      {"record past the entries", [&](ByteBuffer& f) { StoreU16(f.data() + 12 + 4, 0xFFFF); }, false},
      {"stem past the record", [&](ByteBuffer& f) { f[12 + 10] = 200; }, false},
      {"entries size past the file", [](ByteBuffer& f) { StoreU32(f.data() + 8, 0x7FFFFFFF); }, false},
      {"huge block count", [&](ByteBuffer& f) { StoreU32(f.data() + l.block_count_field(), 0xFFFFFFFF); }, false},
      {"block offset past the data", [&](ByteBuffer& f) { StoreU32(f.data() + l.offsets() + 4, 5000); }, false},
      {"block offset at the last byte",
       [&](ByteBuffer& f) { StoreU32(f.data() + l.offsets() + 4, static_cast<std::uint32_t>(l.block_data_size - 1)); }, false},
      {"block length past the data", [&](ByteBuffer& f) { StoreU16(f.data() + l.block_data(), 0x7000); }, false},
      {"block data size past the file",
       [&](ByteBuffer& f) { StoreU32(f.data() + l.block_data_size_field(), 0x10000); }, false},
      {"bytes after the last field", [](ByteBuffer& f) { f.push_back(0xAB); }, true},
      {"block length below its header", [&](ByteBuffer& f) { StoreU16(f.data() + l.block_data(), 4); }, true},
      {"negative max ending length", [](ByteBuffer& f) { StoreU32(f.data() + f.size() - 4, 0xFFFFFFFF); }, true},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer file = good;
    c.damage(file);
    KeywordDictionary d;
    EXPECT_EQ(DecodeCompiledKeywordFile(file, &d), c.reads);
    if (c.reads) {
      EXPECT_EQ(d.entry_count(), kRecords);  // the records walked, whatever the count said
    } else {
      EXPECT_TRUE(d.entries().empty());
      EXPECT_EQ(d.block_count(), 0u);
    }
  }
}

TEST(CompiledKeywordFileTest, OwnGroupMustFitInTheRecord) {
  // One entry "ab" with bit 15 but no room for the own group number.
  const ByteBuffer file = HexBytes(
      "49 38 47 13 | 01 00 00 00 | 0D 00 00 00 | "
      "00 00 00 00 0D 00 00 00 00 80 02 61 62 | "
      "00 00 00 00 | 00 00 00 00 | 00 00 00 00");
  KeywordDictionary d;
  EXPECT_FALSE(DecodeCompiledKeywordFile(file, &d));
  ByteBuffer without_bit = file;
  // Byte 9 of the record is the high byte of its flags. With bit 15 cleared, the 13 bytes are
  // exactly the 11 fixed ones and the stem ab, so the same length is now enough.
  without_bit[12 + 9] = 0x00;
  EXPECT_TRUE(DecodeCompiledKeywordFile(without_bit, &d));
}

TEST(CompiledKeywordFileTest, RandomDamageIsRefusedOrStaysInBounds) {
  const ByteBuffer good = CompiledFile(kSource);
  // The fixed seed makes each run damage the same bytes, since the standard defines the sequence
  // of mt19937.
  std::mt19937 random(20240611);
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    ByteBuffer file = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      file[random() % file.size()] = static_cast<std::uint8_t>(random());
    }
    if (random() % 8 == 0) file.resize(random() % file.size());
    auto list = SetListFilledBy([&](KeywordDictionary* d) { return DecodeCompiledKeywordFile(file, d); });
    if (!list) continue;
    ++read;
    // A dictionary that reads is walked and matched without leaving its
    // buffers (the sanitizer build checks every access).
    ScoresOf(*list, "car cars dealer bank x y stol stolu stola , x yy bank cars dealers");
  }
  // If no damaged file were read, the matching above would not have run and the test would show
  // nothing about bounds.
  EXPECT_GT(read, 0);
}

class CompiledKeywordFileOnDiskTest : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(install_.Path("drive_c/kw")); }
  TempInstallation install_;
};

TEST_F(CompiledKeywordFileOnDiskTest, RoundTripKeepsBytesAndScores) {
  const std::string sources[] = {
      std::string(kSource),
      "",
      "bank account|2\r\nbank rate\r\n{account,accounts}|3\r\ndata base|4\r\ndata bases|1",
      "{e - mail,e - mails}|7\r\na - b / c|2000",
  };
  const std::string text = "The bank account is open. Two accounts, one data bases! e-mails, a - b / c";
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    auto compiled = SetListOf({source});
    // Written and read under names that differ in letter case, so the look-up must ignore case.
    // The sources share one name, so later rounds also replace an existing file.
    ASSERT_TRUE(WriteCompiledKeywordFile(compiled->set(0).dictionary(), "C:\\KW\\Round.bdb"));
    auto read = SetListFilledBy(
        [](KeywordDictionary* d) { return ReadCompiledKeywordFile(d, "c:\\kw\\round.BDB"); });
    ASSERT_TRUE(read);
    EXPECT_EQ(EncodeCompiledKeywordFile(read->set(0).dictionary()),
              EncodeCompiledKeywordFile(compiled->set(0).dictionary()));
    EXPECT_EQ(ScoresOf(*read, text), ScoresOf(*compiled, text));
  }
}

TEST_F(CompiledKeywordFileOnDiskTest, MissingOrNotAFile) {
  KeywordDictionary d;
  EXPECT_FALSE(ReadCompiledKeywordFile(&d, "C:\\KW\\MISSING.BDB"));
  EXPECT_FALSE(ReadCompiledKeywordFile(&d, "C:\\KW"));  // a folder
  EXPECT_FALSE(WriteCompiledKeywordFile(d, "C:\\NO\\SUCH\\FOLDER\\X.BDB"));
}

}  // namespace
