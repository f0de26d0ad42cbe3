// TemplateAnalyzerBase through a small derived analyzer, over the real
// engine (libtopicore) and the real template store, both registered in a
// temporary installation. The derived analyzer makes one keyword set per
// template of the direction, named by the template, from its dictionary
// names ("court|1" ...), and reports the engine's best set.
#include "analyzer_base/template_analyzer_base.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analyzer_base/translation_document.h"
#include "com_frame/com_object.h"
#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/dispatch_impl.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "template_store/store_database.h"
#include "template_store/translation_document.h"
#include "tests/support/temp_installation.h"

namespace {

// Drives a real analyzer object through its COM methods and checks result codes, Template, DirID
// and the derived class's counters. The fixture registers both servers, writes a store with
// directions 5 and 7, and creates an uninitialised analyzer for each test. A successful Analyze
// reaches LoadKeywordSets when keyword sets are due, then AnalyzeText, and then the document if
// one was passed. The tests tell these stages apart by the loads and analyses counters and by the
// calls a fake document records. Initialize must come before an analysis, and a changed DirID
// makes a new load due.
ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

// The dispatch table is a template parameter, so the full and the short analyzer share all of this
// code and differ only in what late-bound callers can look up.
template <const DispatchInterface& kTable>
class KeywordListAnalyzer : public TemplateAnalyzerBase {
 public:
  KeywordListAnalyzer() : TemplateAnalyzerBase(kTable) {}
  static std::span<const ComInterfaceEntry> Interfaces() {
    return AnalyzerInterfaces<KeywordListAnalyzer>();
  }

  // The base has the keyword sets loaded before this runs. Only S_OK from get_BestNameTag counts
  // as a choice; any other result, success codes included, falls back to default_template_ and
  // S_FALSE. Either way template_ is overwritten, so an earlier choice does not survive an
  // analysis that finds nothing.
  HRESULT AnalyzeText(BSTR Source) override {
    // Recorded before the engine is asked, so the AnalyzeFile tests can compare the exact text
    // passed in even when no template matches.
    last_analyzed = AnsiFromBstr(Source);
    ++analyses;
    ScopedBstr best;
    if (SUCCEEDED(engine_->Analyze(Source)) && engine_->get_BestNameTag(best.out()) == S_OK) {
      template_ = AnsiFromBstr(best.get());
      return S_OK;
    }
    template_ = default_template_;
    return S_FALSE;
  }

  // Fills the engine from the store, one keyword set per template, and returns the first failure
  // at once. Sets loaded before a failure are not removed here. The set's name is the template's
  // name, which is how the engine's best name tag can serve directly as Template.
  HRESULT LoadKeywordSets() override {
    // Counted on entry, so a load that fails is counted as well; the failed-load test relies on
    // this to see the second attempt.
    ++loads;
    HRESULT hr = engine_->Initialize(dir_id_);
    if (FAILED(hr)) return hr;
    ScopedVariant key;
    // The variant's type selects the meaning: GetDirection takes VT_I4 as a DirID but VT_I2 as a
    // position. With SetI2 a DirID of 5 would ask for the sixth direction.
    key.SetI4(dir_id_);
    ComPtr<ITemplateList> list;
    hr = template_store_->GetDirection(*key.get(), list.put());
    if (FAILED(hr)) return hr;
    SHORT count = 0;
    if (FAILED(hr = list->GetTemplateCount(&count))) return hr;
    for (SHORT i = 0; i < count; ++i) {
      ScopedVariant index;
      // Here a position is meant, and GetTemplate takes it as VT_I2.
      index.SetI2(i);
      ComPtr<ITemplateItem> item;
      ScopedBstr name;
      SHORT dictionaries = 0;
      if (FAILED(hr = list->GetTemplate(*index.get(), item.put()))) return hr;
      if (FAILED(hr = item->GetName(name.out()))) return hr;
      if (FAILED(hr = item->GetDictionaryCount(&dictionaries))) return hr;
      std::string source;
      for (SHORT d = 0; d < dictionaries; ++d) {
        ScopedBstr dictionary;
        if (FAILED(hr = item->GetDictionaryName(d, dictionary.out()))) return hr;
        // Each dictionary name becomes a keyword line. For Law, with "court" and "judge", the
        // source ends up as "court|1\njudge|1\n".
        source += AnsiFromBstr(dictionary.get()) + "|1\n";
      }
      LONG set = -1;
      if (FAILED(hr = engine_->LoadFromString(Bstr(source).get(), name.get(), &set))) return hr;
    }
    return S_OK;
  }

  HRESULT get_RecommendedTextLength(UINT* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    *pVal = recommended_length;
    return S_OK;
  }
  HRESULT DlgSetup() override { return S_OK; }
  HRESULT AdjustDocument(BSTR, IUnknown*) override { return E_NOTIMPL; }

  // The engine's set count, to see it emptied.
  LONG EngineSetCount() {
    // Stays -1 when there is no engine, so a result of 0 proves that an engine exists and holds no
    // sets.
    LONG count = -1;
    if (engine_) engine_->GetCount(&count);
    return count;
  }

  // Returned by get_RecommendedTextLength; 0 means no limit. Tests set it directly before calling
  // AnalyzeFile.
  UINT recommended_length = 0;
  int loads = 0;
  int analyses = 0;
  std::string last_analyzed;
};

using FullAnalyzer = ComObject<KeywordListAnalyzer<kTemplateAnalyzerInterface>>;
using ShortAnalyzer = ComObject<KeywordListAnalyzer<kTemplateAnalyzerShortInterface>>;

// A client document that can be told to fail at each step the base takes.
class FakeDocument : public ComObjectRoot,
                     public DispatchImpl<ITranslationDocument, kTranslationDocumentInterface>,
                     public DispatchImpl<ITranslationSettings, kTranslationSettingsInterface> {
 public:
  // The two settings modes stop at the first call, one with an error and one with S_OK and a null
  // pointer; kPutFails gets as far as the second call.
  enum class Mode { kAccepts, kSettingsFail, kSettingsNull, kPutFails };

  // QueryInterface offers only the document interface and IUnknown. The settings interface is left
  // out, so a caller has to obtain it through GetTranslationSettings, where the failures are
  // injected.
  static std::span<const ComInterfaceEntry> Interfaces() {
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<FakeDocument, IUnknown, ITranslationDocument>(IID_IUnknown),
        ComInterface<FakeDocument, ITranslationDocument>(IID_ITranslationDocument),
    };
    return kEntries;
  }

  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }
  HRESULT GetTranslationSettings(ITranslationSettings** ppSettings) override {
    // Counted before the mode is checked, so a refused call still counts: a settings failure ends
    // with 1 call, a failed put with 2.
    ++calls;
    if (mode == Mode::kSettingsFail) return E_ACCESSDENIED;
    *ppSettings = nullptr;
    if (mode == Mode::kSettingsNull) return S_OK;
    *ppSettings = this;
    // The returned pointer is a new reference owned by the caller. Without this AddRef the
    // caller's Release would take away a reference the test still holds.
    static_cast<ITranslationSettings*>(this)->AddRef();
    return S_OK;
  }
  HRESULT GetTemplateName(BSTR*) override { return E_NOTIMPL; }
  HRESULT PutTemplateName(BSTR Name) override {
    ++calls;
    if (mode == Mode::kPutFails) return E_ACCESSDENIED;
    template_name = AnsiFromBstr(Name);
    return S_OK;
  }
  HRESULT GetDictionaryList(IDictionaryList**) override { return E_NOTIMPL; }

  Mode mode = Mode::kAccepts;
  int calls = 0;
  std::string template_name;
};

ScopedVariant I4(LONG value) {
  ScopedVariant variant;
  variant.SetI4(value);
  return variant;
}

// Each word belongs to one template, so a single word decides the result: "court" or "judge" gives
// Law, "doctor" or "patient" gives Medicine. "engine" gives Cars, and only under direction 7,
// which lets a test see which direction's sets are loaded.
StoreContent SampleStore() {
  StoreContent content;
  content.directions = {
      {5, "English-Russian", "en-ru",
       {{"Law", {"court", "judge"}, {}}, {"Medicine", {"doctor", "patient"}, {}}}},
      {7, "German-Russian", "de-ru", {{"Cars", {"engine"}, {}}}},
  };
  return content;
}

class TemplateAnalyzerBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Register(TOPICORE_LIBRARY, false);
    Register(TEMPLATE_STORE_LIBRARY, false);
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), SampleStore()), StoreStatus::kOk);
    // Created but not initialised, because the tests differ in the client and DirID they start
    // with. Registration has to be done before Initialize, which reports REGDB_E_CLASSNOTREG when
    // either library is unregistered.
    analyzer_ = ComPtr<FullAnalyzer>(new FullAnalyzer());
  }
  void TearDown() override {
    // The analyzer goes first because the engine and store it holds live in the loaded libraries.
    // Only then can CoFreeUnusedLibraries unload them, and a count other than 0 points to a
    // reference that was not released.
    analyzer_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  static void Register(const char* library, bool unregister) {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(library, unregister, &error), S_OK) << error;
  }

  HRESULT Initialize(const char* client, ScopedVariant dir) {
    return analyzer_->Initialize(Bstr(client).get(), *dir.get());
  }
  HRESULT Analyze(const char* text, IUnknown* document = nullptr) {
    return analyzer_->Analyze(Bstr(text).get(), document);
  }
  HRESULT AnalyzeFile(const std::string& path, IUnknown* document = nullptr) {
    return analyzer_->AnalyzeFile(Bstr(path).get(), document);
  }
  // Checks the pointer as well as the text: an empty template must come back as a real, empty BSTR
  // and not as null.
  std::string Template() {
    ScopedBstr value;
    EXPECT_EQ(analyzer_->get_Template(value.out()), S_OK);
    EXPECT_NE(value.get(), nullptr);
    return AnsiFromBstr(value.get());
  }
  std::string DefaultTemplate() {
    ScopedBstr value;
    EXPECT_EQ(analyzer_->get_DefaultTemplate(value.out()), S_OK);
    EXPECT_NE(value.get(), nullptr);
    return AnsiFromBstr(value.get());
  }
  LONG DirID() {
    // An unlikely starting value, so a getter that returned S_OK without writing would not pass
    // for a DirID of 0.
    LONG value = 12345;
    EXPECT_EQ(analyzer_->get_DirID(&value), S_OK);
    return value;
  }
  void SetDefaultTemplate(const char* name) {
    EXPECT_EQ(analyzer_->put_DefaultTemplate(Bstr(name).get()), S_OK);
  }
  // A Windows-style path of a file in the installation, in other case.
  std::string WriteTextFile(const std::string& name, const std::string& bytes) {
    std::ofstream(installation_.Path(name), std::ios::binary) << bytes;
    // Only the file name is changed: "text.txt" is written under that name but handed over as
    // "TEXT.TXT", so each successful AnalyzeFile also exercises the path translation.
    return "Z:" + installation_.root() + "\\" + UpperAnsi(name);
  }

  TempInstallation installation_;
  ComPtr<FullAnalyzer> analyzer_;
};

TEST_F(TemplateAnalyzerBaseTest, NewObjectRefusesAnalysisWhileItsPropertiesWork) {
  EXPECT_EQ(Analyze("the court"), kAnalyzerNotInitializedError);
  EXPECT_EQ(AnalyzeFile(WriteTextFile("text.txt", "the court")), kAnalyzerNotInitializedError);
  EXPECT_EQ(Template(), "");
  EXPECT_EQ(analyzer_->analyses, 0);
  EXPECT_EQ(DirID(), 0);
  UINT length = 99;
  // The qualified call bypasses the override in KeywordListAnalyzer and reaches the base's
  // implementation. Starting from 99 shows that the 0 was really written.
  EXPECT_EQ(analyzer_->TemplateAnalyzerBase::get_RecommendedTextLength(&length), S_OK);
  EXPECT_EQ(length, 0u);  // the base's own: no limit
  EXPECT_EQ(analyzer_->put_DirID(5), S_OK);
  EXPECT_EQ(DirID(), 5);
  SetDefaultTemplate("Law");
  EXPECT_EQ(Template(), "Law");
  // A positive DirID and a default template are not enough: without Initialize there is neither
  // engine nor store.
  EXPECT_EQ(Analyze("the court"), kAnalyzerNotInitializedError);
}

// Initialize takes varDir only when the client differs from the one it holds, and a new object
// holds the empty client. That is why the row with client "" keeps DirID 0 although it passes 9.
// Names are compared by case, so "A" followed by "a" is a change and moves DirID from 7 to 5.
TEST_F(TemplateAnalyzerBaseTest, DirIdFollowsVarDirOnlyWhenTheClientChanges) {
  enum class Dir { kNone, kEmpty, kI4, kMissing };
  struct Call {
    const char* client;
    Dir dir;
    LONG value;
  };
  struct Row {
    const char* name;
    Call first;
    Call second;  // client null: no second call
    LONG dir_id;
    HRESULT analysis;  // of "the court"
  };
  const Row kRows[] = {
      {"same client ignores varDir", {"A", Dir::kI4, 5}, {"A", Dir::kI4, 7}, 5, S_OK},
      {"new client, empty varDir", {"A", Dir::kI4, 5}, {"B", Dir::kEmpty, 0}, 0, E_FAIL},
      {"clients compare case-sensitively", {"A", Dir::kI4, 7}, {"a", Dir::kI4, 5}, 5, S_OK},
      {"empty client on a new object", {"", Dir::kI4, 9}, {nullptr, Dir::kNone, 0}, 0, E_FAIL},
      {"omitted varDir", {"A", Dir::kMissing, 0}, {nullptr, Dir::kNone, 0},
       static_cast<LONG>(DISP_E_PARAMNOTFOUND), E_FAIL},
      {"negative DirID", {"A", Dir::kI4, -3}, {nullptr, Dir::kNone, 0}, -3, E_FAIL},
      {"direction without the word", {"A", Dir::kI4, 7}, {nullptr, Dir::kNone, 0}, 7, S_FALSE},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Client, DirID and the load counter carry over between calls, so each row needs its own
    // object.
    analyzer_ = ComPtr<FullAnalyzer>(new FullAnalyzer());
    for (const Call& call : {row.first, row.second}) {
      if (call.client == nullptr) continue;
      ScopedVariant dir;
      if (call.dir == Dir::kI4) dir.SetI4(call.value);
      if (call.dir == Dir::kMissing) dir = ScopedVariant::Missing();
      EXPECT_EQ(Initialize(call.client, std::move(dir)), S_OK);
    }
    EXPECT_EQ(DirID(), row.dir_id);
    // E_FAIL is expected wherever DirID is not above 0. The omitted varDir belongs here too:
    // DISP_E_PARAMNOTFOUND is 0x80020004, which is negative as a LONG.
    EXPECT_EQ(Analyze("the court"), row.analysis);
    // The E_FAIL rows are turned away before any load. The S_FALSE row does load, since direction
    // 7 exists and merely lacks the word.
    EXPECT_EQ(analyzer_->loads, row.analysis == E_FAIL ? 0 : 1);
  }
}

TEST_F(TemplateAnalyzerBaseTest, ClientChangeOpensANewStoreAndKeepsTheEngine) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  ASSERT_EQ(Analyze("the court"), S_OK);
  EXPECT_EQ(Template(), "Law");

  // A damaged database: the open store of client A does not notice it...
  std::filesystem::remove(TemplateStorePath());
  std::ofstream(TemplateStorePath(), std::ios::binary) << std::string(4096, 'x');
  EXPECT_EQ(Initialize("A", I4(7)), S_OK);
  // Client A is unchanged, so the 7 is ignored and the store is not opened again; a reopening
  // would have hit the damaged file.
  EXPECT_EQ(DirID(), 5);
  EXPECT_EQ(Analyze("the doctor"), S_OK);
  EXPECT_EQ(Template(), "Medicine");

  // ...the new store that client B needs is refused, and without a store the
  // analyzer is not initialised; Template keeps its value.
  EXPECT_EQ(Initialize("B", I4(5)), kStoreDamagedError);
  EXPECT_EQ(Analyze("the court"), kAnalyzerNotInitializedError);
  EXPECT_EQ(Template(), "Medicine");

  // Once the database is whole again, B's store opens; DirID did not change,
  // so the engine still holds the sets loaded for A.
  std::filesystem::remove(TemplateStorePath());
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), SampleStore()), StoreStatus::kOk);
  // The failed call already recorded B as the client. This one therefore counts as a repeat: it
  // ignores the 9 and only opens the store that is still absent.
  EXPECT_EQ(Initialize("B", I4(9)), S_OK);
  EXPECT_EQ(DirID(), 5);
  EXPECT_EQ(Analyze("the court"), S_OK);
  EXPECT_EQ(Template(), "Law");
  // One load served all three successful analyses, across the change of client and store.
  EXPECT_EQ(analyzer_->loads, 1);
}

// Unregisters one server at a time. Initialize must pass on the creation error, yet keep the
// client and DirID it was given, so that a later call with the same client can complete the
// object.
TEST_F(TemplateAnalyzerBaseTest, CreationFailureIsInitializesResult) {
  const char* const kLibraries[] = {TEMPLATE_STORE_LIBRARY, TOPICORE_LIBRARY};
  for (const char* library : kLibraries) {
    SCOPED_TRACE(library);
    analyzer_ = ComPtr<FullAnalyzer>(new FullAnalyzer());
    Register(library, true);
    EXPECT_EQ(Initialize("A", I4(5)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(DirID(), 5);
    EXPECT_EQ(Analyze("the court"), kAnalyzerNotInitializedError);
    // The same client again retries what is missing.
    Register(library, false);
    // The 7 is ignored because the client is still A. Had it been taken, "the court" would find
    // nothing in direction 7 and give S_FALSE.
    EXPECT_EQ(Initialize("A", I4(7)), S_OK);
    EXPECT_EQ(Analyze("the court"), S_OK);
    EXPECT_EQ(Template(), "Law");
  }
}

TEST_F(TemplateAnalyzerBaseTest, PutDirIdKeepsOrDropsTheLoadedState) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  ASSERT_EQ(Analyze("the court"), S_OK);
  SetDefaultTemplate("Medicine");
  // One set each for Law and Medicine, the two templates of direction 5.
  EXPECT_EQ(analyzer_->EngineSetCount(), 2);

  // The current value: sets, Template and DefaultTemplate stay.
  EXPECT_EQ(analyzer_->put_DirID(5), S_OK);
  EXPECT_EQ(Template(), "Law");
  EXPECT_EQ(DefaultTemplate(), "Medicine");
  EXPECT_EQ(analyzer_->EngineSetCount(), 2);
  EXPECT_EQ(Analyze("the judge"), S_OK);
  EXPECT_EQ(analyzer_->loads, 1);

  // A new value: the engine is emptied at once, both names are lost, and
  // the next analysis loads the new direction's sets.
  EXPECT_EQ(analyzer_->put_DirID(7), S_OK);
  // 0 and not -1: the engine object is kept and only its sets are dropped.
  EXPECT_EQ(analyzer_->EngineSetCount(), 0);
  EXPECT_EQ(Template(), "");
  EXPECT_EQ(DefaultTemplate(), "");
  EXPECT_EQ(Analyze("the engine"), S_OK);
  EXPECT_EQ(Template(), "Cars");
  EXPECT_EQ(analyzer_->loads, 2);
}

TEST_F(TemplateAnalyzerBaseTest, DefaultTemplateBecomesTemplateOnlyWhileItIsEmpty) {
  SetDefaultTemplate("X");
  EXPECT_EQ(Template(), "X");
  SetDefaultTemplate("Y");
  // Template already holds "X", so the new default does not replace it.
  EXPECT_EQ(Template(), "X");
  EXPECT_EQ(DefaultTemplate(), "Y");
  // A null BSTR is accepted as the empty string and clears the default.
  ASSERT_EQ(analyzer_->put_DefaultTemplate(nullptr), S_OK);
  EXPECT_EQ(DefaultTemplate(), "");

  // An analysis that chooses nothing reports DefaultTemplate.
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  SetDefaultTemplate("Medicine");
  EXPECT_EQ(Analyze("the court"), S_OK);
  EXPECT_EQ(Template(), "Law");
  EXPECT_EQ(Analyze("nothing to see"), S_FALSE);
  EXPECT_EQ(Template(), "Medicine");
}

TEST_F(TemplateAnalyzerBaseTest, FailedLoadStaysDueAndKeepsTemplate) {
  ASSERT_EQ(Initialize("A", I4(9)), S_OK);  // the store knows no direction 9
  SetDefaultTemplate("Law");
  // The second pass shows that a failed load is not remembered as done: Analyze tries again,
  // returns the load's own error code, and never reaches AnalyzeText.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(Analyze("the doctor"), kStoreUnknownDirectionError);
    EXPECT_EQ(analyzer_->loads, attempt);
    EXPECT_EQ(analyzer_->analyses, 0);
    EXPECT_EQ(Template(), "Law");
  }
  ASSERT_EQ(analyzer_->put_DirID(5), S_OK);
  EXPECT_EQ(Analyze("the doctor"), S_OK);
  // Comes from the analysis itself, since the change of DirID cleared both Template and
  // DefaultTemplate.
  EXPECT_EQ(Template(), "Medicine");
}

TEST_F(TemplateAnalyzerBaseTest, AnalyzeFileReadsAtMostTheRecommendedLength) {
  // 50,000 bytes whose only keyword lies beyond the first 10,240.
  std::string text(50000, ' ');
  // "the court" fills bytes 20000 to 20008 and "court" begins at 20004. A limit of 20005 therefore
  // cuts the text after "the c", and the keyword is not found.
  text.replace(20000, 9, "the court");
  const std::string path = WriteTextFile("long.txt", text);
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  struct Row {
    UINT limit;
    std::size_t analyzed;
    HRESULT status;
    const char* chosen;
  };
  constexpr Row kRows[] = {
      {10240, 10240, S_FALSE, ""},
      {0, 50000, S_OK, "Law"},
      {60000, 50000, S_OK, "Law"},
      {20005, 20005, S_FALSE, ""},  // "the c"
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.limit);
    analyzer_->recommended_length = row.limit;
    EXPECT_EQ(AnalyzeFile(path), row.status);
    // Compares the whole text, so both the length and the starting point are checked. A limit of
    // 60000 is above the file size and yields all 50,000 bytes.
    EXPECT_EQ(analyzer_->last_analyzed, text.substr(0, row.analyzed));
    // The last row expects an empty name although the row before chose Law: with no default set,
    // an analysis that finds nothing clears Template.
    EXPECT_EQ(Template(), row.chosen);
  }
}

TEST_F(TemplateAnalyzerBaseTest, AnalyzeFileTextEndsAtItsFirstZeroByte) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  // The explicit length keeps the second half: 10 bytes, the zero byte and 9 more make 20. Without
  // it the string would end at the zero and the file would hold only "the doctor".
  const std::string path = WriteTextFile("zero.txt", std::string("the doctor\0the court", 20));
  EXPECT_EQ(AnalyzeFile(path), S_OK);
  EXPECT_EQ(analyzer_->last_analyzed, "the doctor");
  EXPECT_EQ(Template(), "Medicine");
}

TEST_F(TemplateAnalyzerBaseTest, UnreadableFileFailsWithoutAnalysis) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  ASSERT_EQ(Analyze("the court"), S_OK);
  const std::string locked = WriteTextFile("locked.txt", "the doctor");
  const int holder = ::open(installation_.Path("locked.txt").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  // flock locks belong to the open file description, so this one counts against a second open even
  // within the same process. A shared lock conflicts only with an exclusive request, and it is
  // enough to make AnalyzeFile fail.
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  std::filesystem::create_directory(installation_.Path("folder"));
  const std::string kUnreadable[] = {
      "Z:" + installation_.root() + "\\missing.txt",
      locked,
      "Z:" + installation_.root() + "\\folder",
      "",
  };
  for (const std::string& path : kUnreadable) {
    SCOPED_TRACE(path);
    EXPECT_EQ(AnalyzeFile(path), E_FAIL);
    EXPECT_EQ(Template(), "Law");
    // Still the single analysis made before the loop; a file that cannot be read must not be
    // analysed as empty text.
    EXPECT_EQ(analyzer_->analyses, 1);
  }
  ::close(holder);
  // Closing the descriptor released the lock, so the same path now works. This shows that the
  // lock, not the path, caused the earlier failure.
  EXPECT_EQ(AnalyzeFile(locked), S_OK);
  EXPECT_EQ(Template(), "Medicine");
}

TEST_F(TemplateAnalyzerBaseTest, AnalyzeWritesTheTemplateIntoTheDocument) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  ComPtr<ITranslationDocument> document;
  // Starts with the name "Old", so the later reads prove that it was replaced.
  ASSERT_EQ(CreateTranslationDocument({"Old", {{"court", false}}}, document.put()), S_OK);
  EXPECT_EQ(Analyze("the court", document.get()), S_OK);
  TranslationDocumentContent content;
  ASSERT_EQ(ReadTranslationDocument(document.get(), &content), S_OK);
  EXPECT_EQ(content.template_name, "Law");

  // AnalyzeFile passes its document on.
  const std::string path = WriteTextFile("text.txt", "the patient");
  EXPECT_EQ(AnalyzeFile(path, document.get()), S_OK);
  ASSERT_EQ(ReadTranslationDocument(document.get(), &content), S_OK);
  EXPECT_EQ(content.template_name, "Medicine");
}

TEST_F(TemplateAnalyzerBaseTest, FailingDocumentStepGivesEFailAndKeepsTemplate) {
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  struct Row {
    const char* name;
    FakeDocument::Mode mode;
    HRESULT status;
    int calls;
  };
  constexpr Row kRows[] = {
      {"accepts", FakeDocument::Mode::kAccepts, S_OK, 2},
      {"settings fail", FakeDocument::Mode::kSettingsFail, E_FAIL, 1},
      {"settings null", FakeDocument::Mode::kSettingsNull, E_FAIL, 1},
      {"put fails", FakeDocument::Mode::kPutFails, E_FAIL, 2},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ComPtr<ComObject<FakeDocument>> document(new ComObject<FakeDocument>());
    document->mode = row.mode;
    // The cast selects one interface base explicitly, because the fake implements two interfaces
    // and each brings its own IUnknown.
    EXPECT_EQ(Analyze("the judge", static_cast<ITranslationDocument*>(document.get())),
              row.status);
    EXPECT_EQ(document->calls, row.calls);
    // Template is set by the analysis before the document is asked for anything, so a failing
    // document changes the result code but not the choice.
    EXPECT_EQ(Template(), "Law");
    ASSERT_EQ(Analyze("the doctor"), S_OK);  // a different template before the next row
  }

  // An object that is no document: the analysis still sets Template.
  ComPtr<IUnknown> not_a_document;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IUnknown, not_a_document.put_void()),
            S_OK);
  EXPECT_EQ(Analyze("the court", not_a_document.get()), E_FAIL);
  EXPECT_EQ(Template(), "Law");
}

TEST_F(TemplateAnalyzerBaseTest, NoDocumentCallWithoutATemplateOrAnAnalysis) {
  // Left in the accepting mode, so any call made by mistake would succeed and be counted.
  ComPtr<ComObject<FakeDocument>> document(new ComObject<FakeDocument>());
  ITranslationDocument* const doc = document.get();
  // No template chosen and no DefaultTemplate: S_FALSE, the document untouched.
  ASSERT_EQ(Initialize("A", I4(5)), S_OK);
  EXPECT_EQ(Analyze("nothing to see", doc), S_FALSE);
  EXPECT_EQ(Template(), "");
  // A load that fails, or DirID not above 0: no analysis, no document call.
  ASSERT_EQ(analyzer_->put_DirID(9), S_OK);
  EXPECT_EQ(Analyze("the court", doc), kStoreUnknownDirectionError);
  ASSERT_EQ(analyzer_->put_DirID(0), S_OK);
  EXPECT_EQ(Analyze("the court", doc), E_FAIL);
  // A single check covers all three analyses above, since the counter is never reset.
  EXPECT_EQ(document->calls, 0);
}

TEST_F(TemplateAnalyzerBaseTest, AdviceDefaultsSayThereIsNone) {
  ScopedBstr value;
  EXPECT_EQ(analyzer_->get_NextTemplate(Bstr("Law").get(), value.out()), S_FALSE);
  ASSERT_NE(value.get(), nullptr);
  EXPECT_EQ(value.length(), 0u);

  // Starts at 0 so that the expected 1 must have been written by the call: these methods fill
  // their out-values even when they answer S_FALSE.
  LONG is_dictionary = 0;
  EXPECT_EQ(analyzer_->get_BestAdvice(&is_dictionary, value.out()), S_FALSE);
  ASSERT_NE(value.get(), nullptr);
  EXPECT_EQ(value.length(), 0u);
  EXPECT_EQ(is_dictionary, 1);

  is_dictionary = 0;
  EXPECT_EQ(analyzer_->get_NextAdvice(0, Bstr("x").get(), &is_dictionary, value.out()), S_FALSE);
  ASSERT_NE(value.get(), nullptr);
  EXPECT_EQ(value.length(), 0u);
  EXPECT_EQ(is_dictionary, 1);

  // The null output pointer is what is refused; a null template name with a valid output is
  // accepted, as the late-binding test shows.
  EXPECT_EQ(analyzer_->get_NextTemplate(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(analyzer_->get_BestAdvice(nullptr, value.out()), E_POINTER);
  EXPECT_EQ(analyzer_->get_NextAdvice(0, nullptr, &is_dictionary, nullptr), E_POINTER);
  EXPECT_EQ(analyzer_->get_Template(nullptr), E_POINTER);
  EXPECT_EQ(analyzer_->get_DirID(nullptr), E_POINTER);
}

TEST_F(TemplateAnalyzerBaseTest, LateBoundCallersSeeTheirLibrarysTable) {
  ComPtr<ShortAnalyzer> short_analyzer(new ShortAnalyzer());
  struct Row {
    const char16_t* name;
    HRESULT full;
    HRESULT short_table;
  };
  constexpr Row kRows[] = {
      {u"Initialize", S_OK, S_OK},
      {u"DefaultTemplate", S_OK, S_OK},
      {u"NextTemplate", S_OK, DISP_E_UNKNOWNNAME},
      {u"NextAdvice", S_OK, DISP_E_UNKNOWNNAME},
  };
  for (const Row& row : kRows) {
    // LPOLESTR points to writable characters, so the constant name is copied into a string that
    // can supply them.
    std::u16string name(row.name);
    LPOLESTR names[] = {name.data()};
    DISPID dispid = 0;
    EXPECT_EQ(analyzer_->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), row.full);
    EXPECT_EQ(short_analyzer->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), row.short_table);
  }
  // Through the slots both reach the advice defaults.
  ScopedBstr value;
  // The short table hides these names from late binding only; the method is still there for
  // callers that use the interface directly.
  EXPECT_EQ(short_analyzer->get_NextTemplate(nullptr, value.out()), S_FALSE);

  // Initialize with varDir left out: DirID becomes DISP_E_PARAMNOTFOUND's bits.
  ScopedVariant client;
  ASSERT_TRUE(client.SetBstrFromAnsi("A"));
  // One argument and no named ones: varDir is simply absent, and Invoke has to supply the
  // missing-argument variant.
  DISPPARAMS params = {client.get(), nullptr, 1, 0};
  ASSERT_EQ(short_analyzer->Invoke(kDispIdAnalyzerInitialize, GUID_NULL, 0, DISPATCH_METHOD,
                                   &params, nullptr, nullptr, nullptr),
            S_OK);
  ScopedVariant result;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  ASSERT_EQ(short_analyzer->Invoke(kDispIdDirID, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                   result.get(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.type(), VT_I4);
  // The missing-argument variant carries DISP_E_PARAMNOTFOUND, and its bits are taken over as the
  // DirID. The value is negative, so the analysis that follows gives E_FAIL.
  EXPECT_EQ(result.get()->lVal, static_cast<LONG>(DISP_E_PARAMNOTFOUND));
  EXPECT_EQ(short_analyzer->Analyze(Bstr("the court").get(), nullptr), E_FAIL);
}

}  // namespace
