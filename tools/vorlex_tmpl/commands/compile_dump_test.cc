// vorlex-tmpl compile and dump: the written files byte for byte, read back
// by the engine's reader and by the topicore component with the same scores
// as the source itself, and the dump of sound and damaged files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/compiled_keyword_file.h"
#include "engine/keyword_engine.h"
#include "engine/keyword_set.h"
#include "idl/text_analyzer_engine.h"
#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/self_registration.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"
#include "tools/vorlex_tmpl/report/compiled_file_listing.h"

namespace {

RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

// Gives an empty string when the file cannot be opened, so a missing output shows up as a mismatch
// in a comparison.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // a tool run starts. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

// "49 38 47 13 ..." -> bytes.
std::string FromHex(const char* hex) {
  std::string bytes;
  unsigned value = 0;
  int digits = 0;
  for (const char* p = hex; *p != '\0'; ++p) {
    if (*p == ' ') continue;
    // Joins two digits to a byte, the high one first: "1D" gives 1 * 16 + 13 = 29. Setting bit
    // 0x20 folds upper case to lower case, so 'D' and 'd' agree.
    value = value * 16 + static_cast<unsigned>(*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
    if (++digits == 2) {
      bytes.push_back(static_cast<char>(value));
      value = 0;
      digits = 0;
    }
  }
  return bytes;
}

std::string EncodedAsString(const KeywordDictionary& dictionary) {
  const ByteBuffer bytes = EncodeCompiledKeywordFile(dictionary);
  return std::string(bytes.begin(), bytes.end());
}

// The lines {car,cars}|1 and {car,cars} dealer|3, compiled.
constexpr char kCarDealerSource[] = "{car,cars}|1\n{car,cars} dealer|3\n";
// Numbers are little-endian. Twelve header bytes come first, the last four giving 1D = 29, the
// size of the entry data. The 29-byte record opens with its hash, 16 B2 01 00 = 0x1B216 = 111126.
// Twelve more bytes, the last four giving 27 = 39, precede the 39-byte ending block, which
// therefore starts at file offset 12 + 29 + 12 = 53. The damage rows at the end of the tests
// depend on these positions.
constexpr char kCarDealerFile[] =
    "49 38 47 13  01 00 00 00  1D 00 00 00"
    "  16 B2 01 00 1D 00 01 00 00 C0 03 63 61 72 01 00 00 01 00 00 03 00 06 64 65 61 6C 65 72"
    "  01 00 00 00  00 00 00 00  27 00 00 00"
    "  27 00 01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 FF FF FF FF FF"
    "  FF FF FF FF FF FF FF 01 01 73"
    "  01 00 00 00";

// A source with everything the format has: variant lists with endings,
// phrases of both tail forms, group numbers, Cyrillic words (windows-1251).
constexpr char16_t kRichSource[] =
    u"{bank,banks}|1\n"
    u"{bank,banks} account|2\n"
    u"{bank,banks} rate|4\n"
    u"data base|2\n"
    u"data bases|5\n"
    u"{суд,суда,суду,судом}|3\n"
    u"{суд,суда,суду,судом} {присяжных,присяжным}|2000\n"
    u"закон|7\n";

constexpr const char16_t* kRichTexts[] = {
    u"The banks rate and the bank account.",
    u"Data bases, data base; data.",
    u"Суду присяжных известен закон. СУДОМ!",
    u"nothing here",
    u"",
};

class CompileDumpTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return installation_.Path(name); }

  // Compiles `source` (written as the file `name`) with the tool into
  // `name`.bdb and returns the written bytes.
  std::string Compile(const std::string& name, const std::string& source,
                      const std::string& flags = "") {
    WriteBytes(Path(name), source);
    const RunResult run = RunTool("compile " + flags + " " + Path(name) + " " + Path(name) + ".bdb");
    // EXPECT instead of ASSERT, since ASSERT needs a function that returns void.
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return ReadBytes(Path(name + ".bdb"));
  }

  TempInstallation installation_;
};

// Compares whole output files with fixed bytes, so a change of the format fails here even if
// writer and reader still agree with each other.
TEST_F(CompileDumpTest, WritesTheWorkedExamplesByteForByte) {
  struct Row {
    const char* what;
    const char* source;
    const char* file;
  };
  // In the form B row both tails start with "base", which is stored once with its length 4; the
  // records then hold only an empty text with group 2 and "s" with group 5. The last line of that
  // source has no newline and still compiles. The empty source gives the four leading bytes and 20
  // zero bytes.
  const Row rows[] = {
      {"{car,cars} with the tail dealer", kCarDealerSource, kCarDealerFile},
      {"data base|2 and data bases|5: form B", "data base|2\ndata bases|5",
       "49 38 47 13  01 00 00 00  21 00 00 00"
       "  DA 81 38 00 21 00 00 00 00 40 04 64 61 74 61"
       "  01 04 62 61 73 65 02 00 00 02 00 00 00 00 05 00 01 73"
       "  00 00 00 00  00 00 00 00  00 00 00 00"},
      {"an empty source", "", "49 38 47 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Compile("source.txt", row.source), FromHex(row.file));
  }
}

// The same keywords go through the tool, the in-memory compiler, the engine's reader and the
// component. Bytes are compared first, then scores.
TEST_F(CompileDumpTest, RoundTripGivesTheSameBytesAndTheSameScores) {
  // The tool converts the UTF-8 copy in its own process, so both processes must use the same ANSI
  // code page for the files to match.
  const std::string ansi = AnsiFromUtf16(kRichSource);
  // The same keywords as ANSI bytes, and as UTF-8 with --utf8 (a byte order
  // mark in front), compile to the same file.
  const std::string compiled = Compile("rich.txt", ansi);
  EXPECT_EQ(Compile("rich-utf8.txt", "\xEF\xBB\xBF" + Utf8FromUtf16(kRichSource), "--utf8"),
            compiled);
  // ... which is what the engine compiles in memory for this source.
  KeywordSet in_memory(1, 0, "");
  // Direction 1 is also what the tool takes without --dir, so both sides normalise alike.
  EXPECT_TRUE(in_memory.LoadFromText(ansi));
  EXPECT_EQ(EncodedAsString(in_memory.dictionary()), compiled);

  // The engine's reader takes it back to the same bytes.
  KeywordDictionary read;
  ASSERT_TRUE(ReadCompiledKeywordFile(&read, Path("rich.txt.bdb")));
  EXPECT_EQ(EncodedAsString(read), compiled);

  // The engine and the component score the compiled file as the source.
  KeywordEngine engine;
  ASSERT_EQ(engine.Initialize(1), S_OK);
  // Starts at a value other than the expected 0, so the check below proves that the call wrote it.
  std::int32_t index = -2;
  ASSERT_EQ(engine.LoadFromFile(Path("rich.txt.bdb"), nullptr, true, &index), S_OK);
  ASSERT_EQ(index, 0);
  ASSERT_EQ(engine.LoadFromString(ansi, "source", &index), S_OK);
  // The file is set 0 and the source is set 1; the GetWeight calls below use these numbers.
  ASSERT_EQ(index, 1);

  // Registration has to come before CoCreateInstance, which finds the component by its class
  // identifier.
  ASSERT_EQ(RegisterServerLibrary(TOPICORE_LIBRARY, false, nullptr), S_OK);
  ComPtr<IVorlex5TextAnalyzerEngine> component;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TextAnalyzerEngine, component.put_void()),
            S_OK);
  ASSERT_EQ(component->Initialize(1), S_OK);
  ScopedBstr path(BstrFromUtf8(Path("rich.txt.bdb")));
  ScopedBstr source(BstrFromAnsi(ansi));
  ScopedBstr tag(BstrFromAnsi("source"));
  LONG component_index = -2;
  ASSERT_EQ(component->LoadFromFile(path.get(), *ScopedVariant::Missing().get(),
                                    *ScopedVariant::Missing().get(), &component_index),
            S_OK);
  ASSERT_EQ(component_index, 0);
  ASSERT_EQ(component->LoadFromString(source.get(), tag.get(), &component_index), S_OK);

  // Sets that match nothing would also give equal scores, so at least one text must score above
  // zero.
  bool some_text_scored = false;
  for (const char16_t* text : kRichTexts) {
    SCOPED_TRACE(Utf8FromUtf16(text));
    ASSERT_EQ(engine.Analyze(AnsiFromUtf16(text)), S_OK);
    ScopedBstr text_bstr(SysAllocString(text));
    ASSERT_EQ(component->Analyze(text_bstr.get()), S_OK);
    std::int32_t from_file = -1, from_source = -1;
    LONG component_file = -1, component_source = -1;
    ASSERT_EQ(engine.GetWeight(0, &from_file), S_OK);
    ASSERT_EQ(engine.GetWeight(1, &from_source), S_OK);
    ASSERT_EQ(component->GetWeight(0, &component_file), S_OK);
    ASSERT_EQ(component->GetWeight(1, &component_source), S_OK);
    // These three checks tie all four scores together: file against source in the engine, then
    // each component score against the engine's score for the same set.
    EXPECT_EQ(from_file, from_source);
    EXPECT_EQ(component_file, from_file);
    EXPECT_EQ(component_source, from_source);
    some_text_scored = some_text_scored || from_file > 0;
  }
  EXPECT_TRUE(some_text_scored);
  // The reference must go before CoFreeUnusedLibraries, which unloads only libraries that are no
  // longer in use.
  component = nullptr;
  CoFreeUnusedLibraries();
}

// Compiles three sources once, then dumps them as text or JSON. The output is only searched for
// the expected pieces, so their order and any further output are not checked.
TEST_F(CompileDumpTest, DumpsEntriesFormsTailsAndBlocks) {
  Compile("cars.txt", kCarDealerSource);
  Compile("data.txt", "data base|2\ndata bases|5\n");
  Compile("court.txt", Utf8FromUtf16(u"{суд,суда}|3\n"), "--utf8");
  struct Row {
    const char* file;
    const char* flags;
    std::vector<std::string> expected;  // each appears in the output
  };
  // Offsets count from the start of the entry data or block data, not of the file: the car entry
  // is "at 0" though it begins at file byte 12. The hash is the little-endian number that opens
  // the record, so DA 81 38 00 reads as 3703258. A tail record with block 0 has no endings and
  // therefore a single form, as "dealer" shows.
  const Row rows[] = {
      {"cars.txt.bdb",
       "",
       {"1 entries in 29 bytes, 1 ending blocks in 39 bytes, max ending length 1",
        "entry 1 at 0: stem \"car\", hash 111126, 29 bytes", "endings of block 1",
        "forms: \"car\" \"cars\"", "own group: 1", "tails (form A):", "\"dealer\" group 3: \"dealer\"",
        "ending block 1 at 0: 39 bytes, max ending length 1, bare stem", "bucket 19: \"s\""}},
      {"data.txt.bdb",
       "",
       {"stem \"data\", hash 3703258, 33 bytes", "no endings",
        "tails (form B, prefix length 4):", "prefix \"base\":", "\"\" group 2: \"base\"", "\"s\" group 5: \"bases\""}},
      {"court.txt.bdb", "", {"stem \"суд\"", "forms: \"суд\" \"суда\"", "own group: 3"}},
      {"cars.txt.bdb",
       "--json",
       {"\"entry_count\":1,\"entries_size\":29,\"block_count\":1,\"block_data_size\":39,"
        "\"max_ending_length\":1",
        "{\"offset\":0,\"record_length\":29,\"hash\":111126,\"hash_matches_stem\":true,"
        "\"stem\":\"car\",\"block\":1,\"forms\":[\"car\",\"cars\"],\"own_group\":1,"
        "\"tails\":{\"form\":\"A\",\"prefix_length\":0,\"groups\":[{\"prefix\":\"\","
        "\"records\":[{\"text\":\"dealer\",\"block\":0,\"group\":3,\"forms\":[\"dealer\"]}]}],"
        "\"damaged\":false}}",
        "\"blocks\":[{\"id\":1,\"offset\":0,\"length\":39,\"max_ending_length\":1,"
        "\"bare_stem\":true,\"buckets\":[{\"bucket\":19,\"endings\":[\"s\"]}],"
        "\"damaged\":false}]}"}},
      {"data.txt.bdb",
       "--json",
       {"\"own_group\":null", "\"form\":\"B\",\"prefix_length\":4",
        "{\"prefix\":\"base\",\"records\":[{\"text\":\"\",\"block\":0,\"group\":2,"
        "\"forms\":[\"base\"]},{\"text\":\"s\",\"block\":0,\"group\":5,\"forms\":[\"bases\"]}]}",
        "\"blocks\":[]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " " + row.flags);
    const RunResult run = RunTool(std::string("dump ") + row.flags + " " + Path(row.file));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const std::string& expected : row.expected) {
      EXPECT_NE(run.output.find(expected), std::string::npos)
          << "missing: " << expected << "\nin:\n" << run.output;
    }
  }
}

TEST_F(CompileDumpTest, MessagesAndExitCodes) {
  WriteBytes(Path("ok.txt"), "bank\n");
  WriteBytes(Path("bad.bdb"), "not a compiled keyword file");
  // 300 characters exceed the limit of 255 bytes for a word, so the first group fails; "bank"
  // would compile by itself and shows that later lines are left out as well.
  WriteBytes(Path("too_long.txt"), std::string(300, 'x') + "\nbank\n");
  struct Row {
    std::string arguments;
    int exit_code;
    const char* message;  // part of the output
  };
  // "--dir 9" works although the store is empty, because a number is taken without a lookup; "x1"
  // needs the lookup and so ends with 3. Warnings, as for "ok.out" and the word that is too long,
  // leave the exit code at 0.
  const Row rows[] = {
      {"compile --help", 0, "usage: vorlex-tmpl compile"},
      {"dump --help", 0, "usage: vorlex-tmpl dump"},
      {"compile", 2, "SOURCE is required"},
      {"compile " + Path("ok.txt"), 2, "OUTPUT is required"},
      {"compile --dir 0 " + Path("ok.txt") + " " + Path("o.bdb"), 2, "greater than 0"},
      {"compile --dir -3 " + Path("ok.txt") + " " + Path("o.bdb"), 2, "greater than 0"},
      // A word is a direction's name, looked up in the (here empty) store.
      {"compile --dir x1 " + Path("ok.txt") + " " + Path("o.bdb"), 3, "vorlex-tmpl: "},
      {"compile --bogus " + Path("ok.txt") + " " + Path("o.bdb"), 2, "not expected: --bogus"},
      {"compile " + Path("missing.txt") + " " + Path("o.bdb"), 3, "no such file"},
      {"compile " + Path("ok.txt") + " " + Path("no/folder/o.bdb"), 3, "cannot write"},
      {"compile --dir 9 " + Path("ok.txt") + " " + Path("ok.out"), 0, "not end in \"bdb\""},
      {"compile " + Path("too_long.txt") + " " + Path("long.bdb"), 0,
       "did not compile completely"},
      {"dump", 2, "FILE is required"},
      {"dump " + Path("missing.bdb"), 3, "no such file"},
      {"dump " + Path("bad.bdb"), 3, "not a valid compiled keyword file"},
      {"dump " + installation_.root(), 3, "not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    const RunResult run = RunTool(row.arguments);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.output;
    EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
  }
  // A source that stops compiling keeps nothing after the failing group.
  EXPECT_EQ(ReadBytes(Path("long.bdb")), FromHex(("49 38 47 13" + std::string(40, '0')).c_str()));
}

// The listing reads whatever a file that passes the reader holds: every
// single damaged byte of a sound file either makes the reader refuse the
// file or gives a listing that stays inside the buffers (ASan watches).
TEST(CompiledFileListingTest, DamagedBytesStayInsideTheBuffers) {
  const std::string sound = FromHex(kCarDealerFile);
  // Counts the files the reader accepts, so the test cannot pass without the listing having run.
  int decoded = 0;
  for (std::size_t at = 0; at < sound.size(); ++at) {
    // The 96 bytes of the file and five values give 480 variants, with counts, lengths and offsets
    // among the bytes hit.
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFE, 0xFF}) {
      std::string damaged = sound;
      damaged[at] = static_cast<char>(value);
      KeywordDictionary dictionary;
      if (!DecodeCompiledKeywordFile(
              {reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()},
              &dictionary)) {
        continue;
      }
      ++decoded;
      const DictionaryListing listing = ListDictionary(dictionary);
      EXPECT_LE(listing.entries.size(), 1u);
    }
  }
  EXPECT_GT(decoded, 0);
}

// Apart from the sound row, each row damages one byte in a way the reader still accepts, then
// checks that the listing flags the right part and keeps what can be read.
TEST(CompiledFileListingTest, MarksDamagedTailsBlocksAndHashes) {
  struct Row {
    const char* what;
    std::size_t at;  // file offset of the damaged byte
    std::uint8_t value;
    bool tails_damaged, block_damaged, hash_matches;
    // `endings` is compared with the number of forms, so the bare stem counts: "car" and "cars"
    // make 2.
    std::size_t tail_records, endings;
  };
  constexpr std::size_t kEntry = 12;
  constexpr std::size_t kBlock = 12 + 29 + 12;
  // The first row writes the byte already there. A tail text length of 7 instead of 6 fails
  // because the text starts at record byte 23, and 23 + 7 = 30 passes the 29-byte record, so that
  // tail is dropped. Bucket value 200 lies past the 39-byte block, which loses "s" and leaves one
  // form. A count that is too high, 2 tails or 3 endings, keeps what was read before the end.
  // Clearing the second hash byte turns 0x1B216 into 0x10016.
  const Row rows[] = {
      {"sound", 0, 0x49, false, false, true, 1, 2},
      {"a tail count beyond the record", kEntry + 17, 2, true, false, true, 1, 2},
      {"a tail text beyond the record", kEntry + 22, 7, true, false, true, 0, 2},
      {"a bucket list beyond the block", kBlock + 4 + 19, 200, false, true, true, 1, 1},
      {"an ending count beyond the block", kBlock + 36, 3, false, true, true, 1, 2},
      {"a damaged hash", kEntry + 1, 0x00, false, false, false, 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string file = FromHex(kCarDealerFile);
    file[row.at] = static_cast<char>(row.value);
    KeywordDictionary dictionary;
    ASSERT_TRUE(DecodeCompiledKeywordFile(
        {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, &dictionary));
    const DictionaryListing listing = ListDictionary(dictionary);
    ASSERT_EQ(listing.entries.size(), 1u);
    ASSERT_EQ(listing.blocks.size(), 1u);
    const EntryListing& entry = listing.entries[0];
    ASSERT_TRUE(entry.tails.has_value());
    EXPECT_EQ(entry.tails->damaged, row.tails_damaged);
    // The group stays in the listing even when its only record was dropped.
    ASSERT_EQ(entry.tails->groups.size(), 1u);
    EXPECT_EQ(entry.tails->groups[0].records.size(), row.tail_records);
    EXPECT_EQ(listing.blocks[0].damaged, row.block_damaged);
    EXPECT_EQ(entry.hash_matches_stem, row.hash_matches);
    EXPECT_EQ(entry.forms.size(), row.endings);
  }
}

}  // namespace
