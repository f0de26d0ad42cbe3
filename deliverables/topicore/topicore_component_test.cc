// libtopicore.so as its clients see it: registered in a temporary
// installation, created through the registry, driven early-bound and
// through IDispatch.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com_frame/registry_probe_for_testing.h"
#include "idl/text_analyzer_engine.h"
#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/self_registration.h"
#include "tests/support/temp_installation.h"

namespace {

using Names = std::vector<std::string>;

// The registry stores identifiers as braced text, so these strings serve both as parts of key
// paths and as expected values. Creation goes through the binary CLSID and IID constants of the
// interface header, and the two forms have to name the same class and interface.
const std::string kClsid = "{F84B5C51-382D-4B2E-AA8C-8EA4FE9AE832}";
const std::string kClassKey = "CLSID\\" + kClsid;
const std::string kLibid = "{99A7A1C2-511D-48F3-BCA4-54098728770E}";
const std::string kInterfaceKey = "Interface\\{E2300D64-DB41-4524-8019-98FC8AB3363A}";

// The lines {car,cars}|1 and {car,cars} dealer|3 compiled for set index 0:
// one 29-byte entry and one 39-byte ending block, as a ".bdb" file.
std::vector<std::uint8_t> CarDealerCompiledFile() {
  // The sizes in this header and in the block header below are literals, not computed from the
  // arrays. Changing the entry or the ending block means changing 29 or 39 as well, or the file no
  // longer describes itself.
  std::vector<std::uint8_t> file = {0x49, 0x38, 0x47, 0x13,  // magic
                                    1, 0, 0, 0,               // entry count
                                    29, 0, 0, 0};             // entries size
  const std::uint8_t entry[] = {0x16, 0xB2, 0x01, 0x00, 0x1D, 0x00, 0x01, 0x00, 0x00, 0xC0,
                                0x03, 'c',  'a',  'r',  0x01, 0x00, 0x00, 0x01, 0x00, 0x00,
                                0x03, 0x00, 0x06, 'd',  'e',  'a',  'l',  'e',  'r'};
  file.insert(file.end(), std::begin(entry), std::end(entry));
  const std::uint8_t blocks[] = {1, 0, 0, 0,    // block count
                                 0, 0, 0, 0,    // offset of block 1
                                 39, 0, 0, 0};  // block data size
  file.insert(file.end(), std::begin(blocks), std::end(blocks));
  // The block starts out as all 0xFF, and only the bytes assigned below differ. Any ending slot
  // that is not assigned therefore keeps 0xFF, while the slot for "s" gets 0x00.
  std::vector<std::uint8_t> block(39, 0xFF);
  block[0] = 0x27;
  block[1] = 0x00;
  block[2] = 0x01;  // max ending length
  block[3] = 0x01;  // bare stem
  // The slot is picked by the low five bits of the letter: 's' is 0x73, 0x73 & 0x1F is 19, so byte
  // 23 is set. Five bits give 32 slots, bytes 4 to 35, which is why the ending itself starts at
  // byte 36.
  block[4 + ('s' & 0x1F)] = 0x00;
  block[36] = 0x01;  // one ending
  block[37] = 0x01;  // of one byte
  block[38] = 's';
  file.insert(file.end(), block.begin(), block.end());
  const std::uint8_t max_ending_length[] = {1, 0, 0, 0};
  file.insert(file.end(), std::begin(max_ending_length), std::end(max_ending_length));
  return file;
}

constexpr char16_t kCarDealerSource[] = u"{car,cars}|1\n{car,cars} dealer|3\n";

// The result owns the string. Calls written as Bstr(...).get() rely on the temporary living until
// the end of the full expression, which covers the call it is passed to; keeping the raw pointer
// any longer would leave it dangling.
ScopedBstr Bstr(std::u16string_view text) {
  return ScopedBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// Copies the characters out, so a comparison with a u"" literal tests the text and not the
// pointer.
std::u16string Text(BSTR text) { return std::u16string(BstrView(text)); }

// Every test gets its own installation with the library freshly registered, so files, registry
// keys and loaded sets do not carry over from one test to the next.
class TopicoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The second argument selects unregistration, so false registers. A fatal failure in SetUp
    // makes GoogleTest skip the test body, which could not create the class anyway.
    ASSERT_EQ(RegisterServerLibrary(TOPICORE_LIBRARY, false, &error), S_OK) << error;
  }
  void TearDown() override {
    // The body's local ComPtrs have been released by now, so the library should have no live
    // objects and can be unloaded. A count above zero afterwards means that a test or the library
    // still holds a reference.
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  // ASSERT macros need a void function, so a failed creation is only recorded here and a null
  // pointer comes back. Callers follow up with ASSERT_TRUE(engine) before they use it.
  static ComPtr<IVorlex5TextAnalyzerEngine> CreateEngine() {
    ComPtr<IVorlex5TextAnalyzerEngine> engine;
    EXPECT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVorlex5TextAnalyzerEngine, engine.put_void()),
              S_OK);
    return engine;
  }

  // A host file below the installation's drive C.
  void WriteDriveC(const std::string& relative, const void* bytes, std::size_t size) {
    const std::filesystem::path path = installation_.Path("drive_c/" + relative);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before the test asks the engine to read the file.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), size);
  }
  void WriteCarDealerFile(const std::string& relative) {
    const std::vector<std::uint8_t> file = CarDealerCompiledFile();
    WriteDriveC(relative, file.data(), file.size());
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so the installation
  // is there for registration and for the final unloading of the library.
  TempInstallation installation_;
};

// Loads the worked example of the scoring rules: set 0 "bank", set 1
// "accounts/data base", weights 7 and 4 for the text below.
void LoadBankAndData(IVorlex5TextAnalyzerEngine* engine) {
  // Loads report an index from 0 up, or -1 when nothing was loaded. Starting at -2 shows that the
  // call really wrote the value. A failed ASSERT in this helper returns only from the helper, not
  // from the test that called it.
  LONG index = -2;
  ASSERT_EQ(engine->Initialize(1), S_OK);
  ASSERT_EQ(engine->LoadFromString(Bstr(u"bank|1\nbank account|2").get(), Bstr(u"bank").get(),
                                   &index),
            S_OK);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(engine->LoadFromString(
                Bstr(u"{account,accounts}|3\ndata base|4\ndata bases|1").get(),
                Bstr(u"data").get(), &index),
            S_OK);
  EXPECT_EQ(index, 1);
}
// By default groups 1, 2 and 3 weigh 2, 5 and 1. Set 0 gets "bank" 2 + "bank account" 5 = 7. Set 1
// gets "account" 1 + "accounts" 1 + "data bases" 2 = 4; "data base|4" adds nothing, because
// "bases" is a different word from "base".
constexpr char16_t kBankText[] = u"The bank account is open. Two accounts, one data bases!";

TEST_F(TopicoreTest, RegistersTheClassItsProgIdsAndTheTypeLibrary) {
  struct Row {
    std::string key;
    // A null name reads the key's default value, which is where COM keeps class names, ProgIDs and
    // server paths; ThreadingModel is the one named value in the table.
    const char* value_name;
    std::string expected;
  };
  const Row rows[] = {
      {"Vorlex5.TextAnalyzerEngine.1", nullptr, "Vorlex5TextAnalyzerEngine Class"},
      {"Vorlex5.TextAnalyzerEngine.1\\CLSID", nullptr, kClsid},
      {"Vorlex5.TextAnalyzerEngine", nullptr, "Vorlex5TextAnalyzerEngine Class"},
      {"Vorlex5.TextAnalyzerEngine\\CLSID", nullptr, kClsid},
      {kClassKey, nullptr, "Vorlex5TextAnalyzerEngine Class"},
      {kClassKey + "\\ProgID", nullptr, "Vorlex5.TextAnalyzerEngine.1"},
      {kClassKey + "\\VersionIndependentProgID", nullptr, "Vorlex5.TextAnalyzerEngine"},
      {kClassKey + "\\InprocServer32", nullptr, TOPICORE_LIBRARY},
      {kClassKey + "\\InprocServer32", "ThreadingModel", "both"},
      {"TypeLib\\" + kLibid + "\\1.0", nullptr, "Vorlex5TextAnalyzerEngine 1.0 Type Library"},
      {"TypeLib\\" + kLibid + "\\1.0\\409\\linux", nullptr, TOPICORE_LIBRARY},
      {kInterfaceKey, nullptr, "IVorlex5TextAnalyzerEngine"},
      {kInterfaceKey + "\\TypeLib", nullptr, kLibid},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, row.key, row.value_name), row.expected);
  }
  // The rows above would not notice a surplus key. Comparing the complete subkey lists makes an
  // unexpected subkey fail as well as a missing one.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "Vorlex5.TextAnalyzerEngine"), Names{"CLSID"});
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, kClassKey),
            (Names{"InprocServer32", "ProgID", "VersionIndependentProgID"}));

  // Unregistration removes the class and both ProgIDs; the type library stays.
  ASSERT_EQ(RegisterServerLibrary(TOPICORE_LIBRARY, true, nullptr), S_OK);
  for (const std::string& key : {std::string("Vorlex5.TextAnalyzerEngine.1"),
                                 std::string("Vorlex5.TextAnalyzerEngine"), kClassKey}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, key));
  }
  EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + kLibid + "\\1.0"));
}

TEST_F(TopicoreTest, CreatesByClassIdentifierAndByEitherProgIdAndLoadsIdiomkit) {
  for (const char16_t* progid : {u"Vorlex5.TextAnalyzerEngine.1", u"Vorlex5.TextAnalyzerEngine"}) {
    SCOPED_TRACE(Utf8FromUtf16(progid));
    CLSID clsid = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Vorlex5TextAnalyzerEngine);
    // Declared inside the loop so that each object is released before the next ProgID is tried.
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, dispatch.put_void()),
              S_OK);
  }
  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  // The count is of libraries, not objects: three objects have been created by now, yet it is 1.
  // The language library does not add to it, since the loader mapped it as a dependency and COM
  // did not load it.
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
  // topicore needs the language library: loading it brought idiomkit in.
  void* idiomkit = dlopen(IDIOMKIT_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD returns a handle only if the library is already mapped, so the check cannot load
  // it by itself. A successful call still takes a reference, which the dlclose below gives back.
  EXPECT_NE(idiomkit, nullptr);
  if (idiomkit != nullptr) dlclose(idiomkit);
}

TEST_F(TopicoreTest, LoadsAndAnalysisWaitForAPositiveDirId) {
  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  // The file exists and is valid, so the refusal of LoadFromFile below can only come from the
  // DirID and not from a missing file.
  WriteCarDealerFile("kw/law.bdb");
  for (LONG dir_id : {0, -3}) {
    SCOPED_TRACE(dir_id);
    ASSERT_EQ(engine->Initialize(dir_id), S_OK);
    // 77 is neither a plausible index nor the -1 of a load that did nothing. Finding it unchanged
    // after both calls shows that a refused load leaves the out value alone.
    LONG index = 77;
    EXPECT_EQ(engine->LoadFromString(Bstr(u"bank").get(), Bstr(u"t").get(), &index),
              kEngineNotInitializedError);
    EXPECT_EQ(engine->LoadFromFile(Bstr(u"c:\\kw\\law.bdb").get(), *ScopedVariant::Missing().get(),
                                   *ScopedVariant::Missing().get(), &index),
              kEngineNotInitializedError);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(engine->Analyze(Bstr(u"bank").get()), kEngineNotInitializedError);
    LONG count = -1;
    EXPECT_EQ(engine->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // What does not depend on DirID still works.
    LONG weight = 0;
    // 5 is the default weight of group 2. Group weights can be read and set before a valid
    // Initialize, and 1023 in the call below is the highest group number accepted.
    EXPECT_EQ(engine->GetGroupWeight(2, &weight), S_OK);
    EXPECT_EQ(weight, 5);
    EXPECT_EQ(engine->SetGroupWeight(1023, 9), S_OK);
  }
}

TEST_F(TopicoreTest, AnalyzesAndAnswersTheRankedQueriesEarlyBound) {
  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  LoadBankAndData(engine.get());
  ASSERT_EQ(engine->Analyze(Bstr(kBankText).get()), S_OK);

  LONG value = 0;
  EXPECT_EQ(engine->GetWeight(0, &value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(engine->GetWeight(1, &value), S_OK);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(engine->GetCount(&value), S_OK);
  EXPECT_EQ(value, 2);
  // The Norm members take a rank, best set first, where GetWeight and GetNameTag take a set index.
  // Here set 0 scores 7 and set 1 scores 4, so rank and index coincide, and rank 1 gives weight 4,
  // index 1 and the tag "data".
  EXPECT_EQ(engine->GetCountNorm(&value), S_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(engine->get_BestIndex(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(engine->GetWeightNorm(1, &value), S_OK);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(engine->GetIndexNorm(1, &value), S_OK);
  EXPECT_EQ(value, 1);

  ScopedBstr text;
  EXPECT_EQ(engine->get_BestNameTag(text.out()), S_OK);
  EXPECT_EQ(Text(text.get()), u"bank");
  EXPECT_EQ(engine->GetNameTagNorm(1, text.out()), S_OK);
  EXPECT_EQ(Text(text.get()), u"data");
  EXPECT_EQ(engine->GetNameTag(1, text.out()), S_OK);
  EXPECT_EQ(Text(text.get()), u"data");
  // No record of the words: an allocated empty string.
  EXPECT_EQ(engine->GetAffectedWords(0, text.out()), S_OK);
  ASSERT_NE(text.get(), nullptr);
  EXPECT_EQ(text.length(), 0u);

  // Group weights apply at the next Analyze: group 1 now weighs 10.
  EXPECT_EQ(engine->SetGroupWeight(1, 10), S_OK);
  // Still 7: the weight was computed by the last Analyze and is not recalculated when a group
  // weight changes. After the next Analyze the text "bank" alone scores 10 in place of the default
  // 2.
  EXPECT_EQ(engine->GetWeight(0, &value), S_OK);
  EXPECT_EQ(value, 7);
  ASSERT_EQ(engine->Analyze(Bstr(u"bank").get()), S_OK);
  EXPECT_EQ(engine->GetWeight(0, &value), S_OK);
  EXPECT_EQ(value, 10);

  // A further load discards the results until the next Analyze.
  LONG index = 0;
  ASSERT_EQ(engine->LoadFromString(Bstr(u"").get(), Bstr(u"empty").get(), &index), S_OK);
  EXPECT_EQ(index, 2);
  // Without results the members answer in two ways. GetWeight and BestNameTag fail with E_FAIL,
  // although set 0 still exists, while BestIndex and GetCountNorm succeed and report -1 and 0.
  // Clients can tell the cases apart only if this split is kept.
  EXPECT_EQ(engine->GetWeight(0, &value), E_FAIL);
  EXPECT_EQ(engine->get_BestIndex(&value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(engine->GetCountNorm(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(engine->get_BestNameTag(text.out()), E_FAIL);

  // Reset drops the sets but keeps DirID: loading works at once.
  EXPECT_EQ(engine->Reset(), S_OK);
  EXPECT_EQ(engine->GetCount(&value), S_OK);
  EXPECT_EQ(value, 0);
  // There is no second Initialize before this load, so success proves that the DirID survived
  // Reset. The index starts again at 0 because the earlier sets are gone.
  EXPECT_EQ(engine->LoadFromString(Bstr(u"x").get(), Bstr(u"x").get(), &index), S_OK);
  EXPECT_EQ(index, 0);
}

TEST_F(TopicoreTest, OutOfRangeFailsWithOutValuesUntouched) {
  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  LoadBankAndData(engine.get());
  ASSERT_EQ(engine->Analyze(Bstr(kBankText).get()), S_OK);

  using I = IVorlex5TextAnalyzerEngine;
  // The queries of one signature go into a table of member pointers, so each of them is held to
  // the same rule. A new ranked or indexed query belongs in one of the two tables.
  struct LongQuery {
    const char* name;
    HRESULT (I::*call)(LONG, LONG*);
  };
  const LongQuery long_queries[] = {
      {"GetWeight", &I::GetWeight},
      {"GetWeightNorm", &I::GetWeightNorm},
      {"GetIndexNorm", &I::GetIndexNorm},
  };
  struct TextQuery {
    const char* name;
    HRESULT (I::*call)(LONG, BSTR*);
  };
  const TextQuery text_queries[] = {
      {"GetNameTag", &I::GetNameTag},
      {"GetNameTagNorm", &I::GetNameTagNorm},
      {"GetAffectedWords", &I::GetAffectedWords},
  };
  ScopedBstr marker = Bstr(u"untouched");
  // Two sets are loaded, so 2 is the first index past the end for set indexes and ranks alike; -1
  // and the largest LONG check both extremes.
  for (LONG index : {-1, 2, 0x7FFFFFFF}) {
    SCOPED_TRACE(index);
    for (const LongQuery& query : long_queries) {
      SCOPED_TRACE(query.name);
      LONG value = 12345;
      // The member pointer is applied to the raw pointer from get(). The outer parentheses are
      // required, because a function call binds tighter than ->*.
      EXPECT_EQ((engine.get()->*query.call)(index, &value), E_FAIL);
      EXPECT_EQ(value, 12345);
    }
    for (const TextQuery& query : text_queries) {
      SCOPED_TRACE(query.name);
      // A plain BSTR that borrows the marker's pointer, so it is not freed here. The check below
      // compares pointers and not text: a failing call must neither replace nor clear the caller's
      // value.
      BSTR value = marker.get();
      EXPECT_EQ((engine.get()->*query.call)(index, &value), E_FAIL);
      EXPECT_EQ(value, marker.get());
    }
  }
  // The valid groups are 0 to 1023. The negative values would turn into large numbers if the index
  // were ever read as unsigned, and they have to fail in the same way as 1024.
  for (SHORT group : {SHORT{-1}, SHORT{1024}, SHORT{-32768}}) {
    SCOPED_TRACE(group);
    LONG weight = 12345;
    EXPECT_EQ(engine->GetGroupWeight(group, &weight), E_FAIL);
    EXPECT_EQ(weight, 12345);
    EXPECT_EQ(engine->SetGroupWeight(group, 1), E_FAIL);
  }
  // A null out-pointer is refused before anything happens.
  EXPECT_EQ(engine->GetWeight(0, nullptr), E_POINTER);
  // The count of 2 checked below shows that the null pointer is refused before the load, since
  // otherwise a third set would exist without its index ever being reported.
  EXPECT_EQ(engine->LoadFromString(Bstr(u"y").get(), Bstr(u"y").get(), nullptr), E_POINTER);
  LONG count = 0;
  EXPECT_EQ(engine->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(TopicoreTest, CyrillicTextsRoundTripThroughTheAnsiCodePage) {
  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  ASSERT_EQ(engine->Initialize(7), S_OK);
  LONG index = -2;
  ASSERT_EQ(engine->LoadFromString(Bstr(u"{банк,банка,банку}|2").get(),
                                   Bstr(u"Гражданское право").get(), &index),
            S_OK);
  // A character outside windows-1251 becomes '?' on the way in.
  ASSERT_EQ(engine->LoadFromString(Bstr(u"x").get(), Bstr(u"法律").get(), &index), S_OK);
  ScopedBstr tag;
  ASSERT_EQ(engine->GetNameTag(0, tag.out()), S_OK);
  EXPECT_EQ(Text(tag.get()), u"Гражданское право");
  // The tag was reduced to the 8-bit code page when it was stored, so the original characters
  // cannot come back: two unmappable characters give two question marks.
  ASSERT_EQ(engine->GetNameTag(1, tag.out()), S_OK);
  EXPECT_EQ(Text(tag.get()), u"??");

  // Upper-case Cyrillic in the text matches the lower-case keyword.
  ASSERT_EQ(engine->Analyze(Bstr(u"БАНКУ России").get()), S_OK);
  LONG weight = 0;
  EXPECT_EQ(engine->GetWeight(0, &weight), S_OK);
  // The only match is "банку" in group 2, whose default weight is 5.
  EXPECT_EQ(weight, 5);
  ASSERT_EQ(engine->get_BestNameTag(tag.out()), S_OK);
  EXPECT_EQ(Text(tag.get()), u"Гражданское право");
}

TEST_F(TopicoreTest, LoadsCompiledAndSourceFilesFromDriveC) {
  WriteCarDealerFile("kw/law.bdb");
  // The same compiled bytes under a name that ends in "bdb" without a dot. If the engine took this
  // file for source text, its score would differ from that of the other sets at the end of the
  // test.
  WriteCarDealerFile("kw/lawbdb");
  const std::string source = Utf8FromUtf16(kCarDealerSource);
  WriteDriveC("kw/cars.txt", source.data(), source.size());
  // 19 is the length of the text without its terminator. The name selects the compiled reader,
  // which then has to reject the contents.
  WriteDriveC("kw/broken.bdb", "not a compiled file", 19);
  // A directory with the name of a source file: the path exists but cannot be read as a file,
  // which is a different failure from the missing path.
  std::filesystem::create_directories(installation_.Path("drive_c/kw/folder.txt"));

  ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
  ASSERT_TRUE(engine);
  ASSERT_EQ(engine->Initialize(1), S_OK);
  struct Row {
    const char16_t* path;
    LONG index;
    const char16_t* tag;  // the set's name tag afterwards
  };
  const Row rows[] = {
      {u"c:\\kw\\law.bdb", 0, u"C:\\KW\\LAW.BDB"},  // default tag: the upper-cased path
      {u"C:\\Kw\\LAWBDB", 1, u"C:\\KW\\LAWBDB"},    // "bdb" without a dot: compiled
      {u"c:\\kw\\cars.txt", 2, u"C:\\KW\\CARS.TXT"},  // anything else: source text
      {u"c:\\kw\\missing.bdb", -1, nullptr},
      {u"c:\\kw\\broken.bdb", -1, nullptr},
      {u"c:\\kw\\folder.txt", -1, nullptr},
  };
  // All rows share one engine, so their order fixes the expected indexes 0, 1 and 2. A file that
  // cannot be loaded is reported as S_OK with index -1, not as a failing HRESULT, and it uses up
  // no index, so the count afterwards is 3.
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8FromUtf16(row.path));
    LONG index = -2;
    ASSERT_EQ(engine->LoadFromFile(Bstr(row.path).get(), *ScopedVariant::Missing().get(),
                                   *ScopedVariant::Missing().get(), &index),
              S_OK);
    EXPECT_EQ(index, row.index);
    if (row.tag == nullptr) continue;
    ScopedBstr tag;
    ASSERT_EQ(engine->GetNameTag(index, tag.out()), S_OK);
    EXPECT_EQ(Text(tag.get()), row.tag);
  }
  LONG count = 0;
  EXPECT_EQ(engine->GetCount(&count), S_OK);
  EXPECT_EQ(count, 3);

  // The compiled file and the source it came from score alike, and like
  // the same source given as a string: "cars" (group 1) + "cars dealer"
  // (group 3) = 2 + 1.
  LONG index = 0;
  ASSERT_EQ(engine->LoadFromString(Bstr(kCarDealerSource).get(), Bstr(u"string").get(), &index),
            S_OK);
  ASSERT_EQ(engine->Analyze(Bstr(u"Used cars dealer").get()), S_OK);
  // Sets 0 to 2 come from the files and set 3 from the string. Equal scores show that the compiled
  // and the source form lead to the same matches.
  for (LONG set = 0; set < 4; ++set) {
    SCOPED_TRACE(set);
    LONG weight = 0;
    EXPECT_EQ(engine->GetWeight(set, &weight), S_OK);
    EXPECT_EQ(weight, 3);
  }
}

TEST_F(TopicoreTest, OptionalArgumentsOfLoadFromFile) {
  WriteCarDealerFile("kw/law.bdb");
  auto missing = [] { return ScopedVariant::Missing(); };
  auto empty = [] { return ScopedVariant(); };
  auto text = [](std::string_view value) {
    ScopedVariant v;
    v.SetBstrFromAnsi(value);
    return v;
  };
  auto i2 = [](SHORT value) {
    ScopedVariant v;
    v.SetI2(value);
    return v;
  };
  auto i4 = [](LONG value) {
    ScopedVariant v;
    v.SetI4(value);
    return v;
  };
  auto boolean = [](bool value) {
    ScopedVariant v;
    v.SetBool(value);
    return v;
  };
  // This is a VT_BSTR holding a null pointer, which is not the same as an omitted or empty
  // argument: a tag was given, and it has no text.
  auto null_bstr = [] {
    ScopedVariant v;
    v.TakeBstr(nullptr);
    return v;
  };
  auto bad_type = [] {
    ScopedVariant v;
    // The type is written directly into the VARIANT to get a value that no conversion accepts. The
    // pointer fields stay unused.
    v.get()->vt = 0x77;
    return v;
  };

  // Each row loads law.bdb twice into a fresh engine: first under the tag
  // "law", then with the row's arguments.
  struct Row {
    const char* what;
    ScopedVariant name_tag;
    ScopedVariant reload;
    HRESULT hr;
    LONG index;      // of the second load
    LONG count;      // sets afterwards
    const char* tag;  // name tag of the set the second load gave
  };
  // Three outcomes have to be kept apart: index 0 means the set "law" was replaced, 1 means a
  // second set was added, and -1 with S_OK means the tag was taken and reloading was off. "LAW"
  // adds a set next to "law", so tags are compared with case.
  Row rows[] = {
      {"both omitted: the path, reloading", missing(), missing(), S_OK, 1, 2, "C:\\KW\\LAW.BDB"},
      {"both empty", empty(), empty(), S_OK, 1, 2, "C:\\KW\\LAW.BDB"},
      {"same tag, reload omitted: replaces", text("law"), missing(), S_OK, 0, 1, "law"},
      {"same tag, VARIANT_TRUE", text("law"), boolean(true), S_OK, 0, 1, "law"},
      {"same tag, VARIANT_FALSE: nothing", text("law"), boolean(false), S_OK, -1, 1, nullptr},
      {"same tag, VT_I2 0", text("law"), i2(0), S_OK, -1, 1, nullptr},
      {"same tag, VT_I2 5", text("law"), i2(5), S_OK, 0, 1, "law"},
      {"same tag, VT_I4 0x10000: low 16 bits 0", text("law"), i4(0x10000), S_OK, -1, 1, nullptr},
      {"same tag, VT_I4 0x10001", text("law"), i4(0x10001), S_OK, 0, 1, "law"},
      {"same tag, text False", text("law"), text("False"), S_OK, -1, 1, nullptr},
      {"other tag, VARIANT_FALSE", text("LAW"), boolean(false), S_OK, 1, 2, "LAW"},
      // An empty tag: the file load names the set by its path.
      {"null BSTR: the empty tag", null_bstr(), missing(), S_OK, 1, 2, "C:\\KW\\LAW.BDB"},
      {"a number as tag: its text", i4(42), missing(), S_OK, 1, 2, "42"},
      {"reload text not a boolean", text("law"), text("maybe"), DISP_E_TYPEMISMATCH, 77, 1,
       nullptr},
      {"name tag of no known type", bad_type(), missing(), DISP_E_BADVARTYPE, 77, 1, nullptr},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    ComPtr<IVorlex5TextAnalyzerEngine> engine = CreateEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->Initialize(1), S_OK);
    LONG index = -2;
    ASSERT_EQ(engine->LoadFromFile(Bstr(u"c:\\kw\\law.bdb").get(), *text("law").get(),
                                   *missing().get(), &index),
              S_OK);
    ASSERT_EQ(index, 0);
    // Set again before the second load, so that the rows with a failing HRESULT can show that
    // index was left alone. A declined reload, by contrast, does write -1.
    index = 77;
    EXPECT_EQ(engine->LoadFromFile(Bstr(u"c:\\kw\\law.bdb").get(), *row.name_tag.get(),
                                   *row.reload.get(), &index),
              row.hr);
    EXPECT_EQ(index, row.index);
    LONG count = 0;
    EXPECT_EQ(engine->GetCount(&count), S_OK);
    EXPECT_EQ(count, row.count);
    if (row.tag != nullptr) {
      ScopedBstr tag;
      ASSERT_EQ(engine->GetNameTag(row.index, tag.out()), S_OK);
      EXPECT_EQ(AnsiFromBstr(tag.get()), row.tag);
    }
  }
}

// Late-bound calls: arguments in their natural order, reversed into
// DISPPARAMS as automation sends them.
HRESULT Invoke(IDispatch* dispatch, DISPID dispid, WORD flags, std::vector<VARIANT> args,
               VARIANT* result) {
  // DISPPARAMS holds the last argument first. The VARIANTs are copied bit by bit without
  // duplicating their strings, so the caller's ScopedVariants keep ownership and have to outlive
  // the call.
  std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                    static_cast<UINT>(reversed.size()), 0};
  return dispatch->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                          nullptr);
}

// The VARIANT holds only the address, so the target has to be of the type vt names and stay alive
// through the call. The cast is needed because the OR promotes to int.
VARIANT ByRef(VARTYPE vt, void* target) {
  VARIANT v{};
  v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
  v.byref = target;
  return v;
}

TEST_F(TopicoreTest, NamesAndDispatchIdsOfAllSeventeenMembers) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDispatch, dispatch.put_void()),
            S_OK);
  const char16_t* const names[] = {
      u"LoadFromFile",   u"LoadFromString", u"Analyze",      u"GetWeight",     u"GetNameTag",
      u"GetCount",       u"Reset",          u"BestNameTag",  u"BestIndex",     u"Initialize",
      u"GetNameTagNorm", u"GetWeightNorm",  u"GetIndexNorm", u"GetCountNorm",  u"GetAffectedWords",
      u"SetGroupWeight", u"GetGroupWeight"};
  // Dispatch identifiers run from 1 to 17 in the order of the names array, hence the index
  // expected - 1. Clients may have these numbers compiled in, so a new member must not shift the
  // existing ones.
  for (DISPID expected = 1; expected <= 17; ++expected) {
    // GetIDsOfNames takes non-const pointers, so the literal is copied into a writable string
    // first.
    std::u16string name = names[expected - 1];
    SCOPED_TRACE(Utf8FromUtf16(name));
    LPOLESTR one[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, one, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, expected);
  }
  // The spellings differ in case from the declared names on purpose, since the lookup ignores
  // case. The identifiers of parameters are their zero-based positions: Source is 0, varNameTag 1
  // and varReload 2.
  std::u16string load = u"loadfromfile", tag = u"varNameTag", reload = u"VARRELOAD";
  LPOLESTR parts[] = {load.data(), tag.data(), reload.data()};
  DISPID ids[3] = {};
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, parts, 3, LOCALE_USER_DEFAULT, ids), S_OK);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 2);

  // The two properties are read-only: a put finds no member.
  ScopedVariant value;
  value.SetI4(1);
  // Automation requires the new value of a property put to be passed as a named argument with this
  // identifier. With a well-formed put, the error can only mean that the property has no setter.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS put_params{value.get(), &put, 1, 1};
  EXPECT_EQ(dispatch->Invoke(kDispIdBestIndex, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put_params,
                             nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(TopicoreTest, DrivesTheEngineThroughIDispatch) {
  WriteCarDealerFile("kw/law.bdb");
  ComPtr<IDispatch> engine;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDispatch, engine.put_void()),
            S_OK);
  ScopedVariant result;
  ScopedVariant dir_id;
  dir_id.SetI4(1);
  ASSERT_EQ(Invoke(engine.get(), kDispIdInitialize, DISPATCH_METHOD, {*dir_id.get()}, nullptr),
            S_OK);

  ScopedVariant path;
  path.SetBstrFromAnsi("c:\\kw\\law.bdb");
  // Optional arguments left out: the default tag and reloading.
  ASSERT_EQ(Invoke(engine.get(), kDispIdLoadFromFile, DISPATCH_METHOD, {*path.get()},
                   result.out()),
            S_OK);
  EXPECT_EQ(result.type(), VT_I4);
  EXPECT_EQ(result.get()->lVal, 0);
  // Passed as automation passes a missing argument: the same set, reloaded.
  ASSERT_EQ(Invoke(engine.get(), kDispIdLoadFromFile, DISPATCH_METHOD,
                   {*path.get(), *ScopedVariant::Missing().get(), *ScopedVariant::Missing().get()},
                   result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 0);
  // A VT_BSTR tag, then the same tag with reload VARIANT_FALSE: -1.
  ScopedVariant tag;
  tag.SetBstrFromAnsi("law");
  ASSERT_EQ(Invoke(engine.get(), kDispIdLoadFromFile, DISPATCH_METHOD, {*path.get(), *tag.get()},
                   result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 1);
  ScopedVariant no_reload;
  no_reload.SetBool(false);
  ASSERT_EQ(Invoke(engine.get(), kDispIdLoadFromFile, DISPATCH_METHOD,
                   {*path.get(), *tag.get(), *no_reload.get()}, result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, -1);
  // By reference, as script hosts pass their variables.
  VARIANT_BOOL reload_by_ref = VARIANT_TRUE;
  ASSERT_EQ(Invoke(engine.get(), kDispIdLoadFromFile, DISPATCH_METHOD,
                   {*path.get(), *tag.get(), ByRef(VT_BOOL, &reload_by_ref)}, result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 1);

  ScopedVariant text;
  text.SetBstrFromAnsi("cars dealer");
  ASSERT_EQ(Invoke(engine.get(), kDispIdAnalyze, DISPATCH_METHOD, {*text.get()}, nullptr), S_OK);

  ScopedVariant zero, one, two;
  zero.SetI4(0);
  one.SetI4(1);
  // Group numbers are passed as VT_I2 to match the SHORT parameter, whereas set indexes and ranks
  // use VT_I4.
  two.SetI2(2);
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetWeight, DISPATCH_METHOD, {*one.get()}, result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 3);
  ASSERT_EQ(Invoke(engine.get(), kDispIdBestNameTag, DISPATCH_PROPERTYGET, {}, result.out()),
            S_OK);
  ASSERT_EQ(result.type(), VT_BSTR);
  EXPECT_EQ(AnsiFromBstr(result.get()->bstrVal), "C:\\KW\\LAW.BDB");  // the tie goes to set 0
  // Some script hosts cannot tell a call without arguments from a property read and send both
  // flags together, so the property has to answer to the combination too.
  ASSERT_EQ(Invoke(engine.get(), kDispIdBestIndex, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {},
                   result.out()),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 0);
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetCountNorm, DISPATCH_METHOD, {}, result.out()), S_OK);
  EXPECT_EQ(result.get()->lVal, 2);

  // The ranked queries and GetGroupWeight write through their by-reference
  // arguments.
  BSTR name = nullptr;
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetNameTagNorm, DISPATCH_METHOD,
                   {*one.get(), ByRef(VT_BSTR, &name)}, nullptr),
            S_OK);
  // The callee allocated the string and wrote it through the reference, so the caller has to free
  // it. name starts as null because a by-reference argument is passed with its current contents.
  ScopedBstr owned_name(name);
  EXPECT_EQ(AnsiFromBstr(owned_name.get()), "law");
  LONG number = 0;
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetWeightNorm, DISPATCH_METHOD,
                   {*zero.get(), ByRef(VT_I4, &number)}, nullptr),
            S_OK);
  EXPECT_EQ(number, 3);
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetIndexNorm, DISPATCH_METHOD,
                   {*one.get(), ByRef(VT_I4, &number)}, nullptr),
            S_OK);
  EXPECT_EQ(number, 1);
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetGroupWeight, DISPATCH_METHOD,
                   {*two.get(), ByRef(VT_I4, &number)}, nullptr),
            S_OK);
  EXPECT_EQ(number, 5);
  ScopedVariant weight;
  // Group weights may be negative; only the group number is checked against a range.
  weight.SetI4(-4);
  ASSERT_EQ(Invoke(engine.get(), kDispIdSetGroupWeight, DISPATCH_METHOD,
                   {*two.get(), *weight.get()}, nullptr),
            S_OK);

  // Failures come back as they are and write nothing.
  ScopedVariant far;
  far.SetI4(2);
  number = 12345;
  EXPECT_EQ(Invoke(engine.get(), kDispIdGetWeightNorm, DISPATCH_METHOD,
                   {*far.get(), ByRef(VT_I4, &number)}, nullptr),
            E_FAIL);
  EXPECT_EQ(number, 12345);
  ScopedVariant big_group;
  big_group.SetI2(1024);
  EXPECT_EQ(Invoke(engine.get(), kDispIdGetGroupWeight, DISPATCH_METHOD,
                   {*big_group.get(), ByRef(VT_I4, &number)}, nullptr),
            E_FAIL);
  EXPECT_EQ(number, 12345);
  EXPECT_EQ(Invoke(engine.get(), kDispIdGetNameTag, DISPATCH_METHOD, {*far.get()}, result.out()),
            E_FAIL);
  // result still held the number from GetCountNorm before this call. After the failure it is
  // empty, so a client cannot mistake an old value for a new answer.
  EXPECT_EQ(result.type(), VT_EMPTY);

  ASSERT_EQ(Invoke(engine.get(), kDispIdReset, DISPATCH_METHOD, {}, nullptr), S_OK);
  ASSERT_EQ(Invoke(engine.get(), kDispIdGetCount, DISPATCH_METHOD, {}, result.out()), S_OK);
  EXPECT_EQ(result.get()->lVal, 0);
}

}  // namespace
