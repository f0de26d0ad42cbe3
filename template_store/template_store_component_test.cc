// libtemplate_store.so as its clients see it: registered in a temporary
// installation, created by class identifier through the registry and driven
// through its interfaces, over a database written by the store's own
// database layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analyzer_base/template_store.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/com/stream.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

// Registers the component library, creates its store object through COM and checks the answers
// against content built in memory or read back from the file. A test usually writes the sample
// first, calls OpenClient, and then goes from the store to a template list, to a template item and
// to its streams. Before OpenClient succeeds, the calls for directions give kStoreNotOpenError.
// Interface pointers are held in ComPtr locals, so they are released before TearDown checks that
// no library stays loaded.
constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
const std::string kWords = "court\r\njudge\r\n";
// The explicit length is needed because the first byte is NUL, where a constructor without a
// length would stop. The lone CR at the end would show any line-end conversion.
const std::string kBinary("\0\xFF\r\n\x98\r", 6);

// DirIDs and positions never coincide here: 7 stands at position 0 and 3 at position 1. A key
// taken for the wrong kind therefore finds nothing instead of another direction. ALL covers a
// template without dictionaries or streams.
StoreContent SampleContent() {
  StoreContent content;
  content.directions.push_back(
      {7,
       "Английский-Русский",
       "en-ru",
       {{"LAW", {"LAW", "TAX"}, {{"SDBWORDS", kWords}}},
        {"MED", {"MED", "LAW", "BIO"}, {{"SDBWORDS", ""}, {"BIN", kBinary}}},
        {"ALL", {}, {}}}});
  content.directions.push_back({3, "Немецкий-Русский", "de-ru", {{"TECH", {"TECH"}, {}}}});
  return content;
}

// The result owns the string. Used as Bstr("x").get() in an argument, the temporary lives until
// the whole call has returned.
ScopedBstr Bstr(const std::string& utf8) { return ScopedBstr(BstrFromUtf8(utf8)); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The variant's type is part of the key: GetDirection takes VT_I2 as a position and VT_I4 as a
// DirID.
VARIANT I2(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}
VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The whole content of a stream the store handed out, read from where it
// stands.
std::string ReadAll(IUnknown* unknown) {
  ComPtr<IStream> stream;
  EXPECT_EQ(unknown->QueryInterface(IID_IStream, stream.put_void()), S_OK);
  // Gives the caller's comparison a text that matches no sample, instead of calling through a null
  // pointer.
  if (!stream) return "<no stream>";
  std::string bytes;
  // Kept small so that longer contents need several reads. The 14 bytes of kWords fill it twice,
  // and a third read that yields nothing ends the loop.
  char buffer[7];
  ULONG got = 0;
  while (stream->Read(buffer, sizeof buffer, &got) == S_OK && got > 0) bytes.append(buffer, got);
  return bytes;
}

class TemplateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
    // unregistered library.
    ASSERT_EQ(RegisterServerLibrary(TEMPLATE_STORE_LIBRARY, false, &error), S_OK) << error;
  }
  void TearDown() override {
    // Only libraries without live objects can be unloaded, so a count above 0 afterwards points to
    // an interface reference that was never released.
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  static ComPtr<ITemplateStore> CreateStore() {
    ComPtr<ITemplateStore> store;
    // EXPECT and not ASSERT, since gtest's fatal checks work only in functions returning void. On
    // failure the caller gets a null pointer and has to test it.
    EXPECT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateStore, nullptr, kAnyContext, IID_ITemplateStore,
                               store.put_void()),
              S_OK);
    return store;
  }
  static ComPtr<ITemplateStore> OpenStore() {
    ComPtr<ITemplateStore> store = CreateStore();
    if (store) {
      EXPECT_EQ(store->OpenClient(Bstr("Tests").get(), *ScopedVariant::Missing().get()), S_OK);
    }
    return store;
  }
  // The direction is chosen by DirID and the template by position. The list is released on return,
  // so the item must stay usable without the caller holding its list.
  static ComPtr<ITemplateItem> Template(ITemplateStore* store, LONG dir_id, SHORT position) {
    ComPtr<ITemplateList> list;
    EXPECT_EQ(store->GetDirection(I4(dir_id), list.put()), S_OK);
    ComPtr<ITemplateItem> item;
    if (list) {
      EXPECT_EQ(list->GetTemplate(I2(position), item.put()), S_OK);
    }
    return item;
  }
  void WriteSample() {
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), SampleContent()), StoreStatus::kOk);
  }

  // Constructed before SetUp and destroyed after TearDown, so it is there for both the
  // registration and the unloading.
  TempInstallation installation_;
};

TEST_F(TemplateStoreTest, IsCreatedByClassIdentifierAndProgIdAndAnswersOnlyAfterOpenClient) {
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(CLSIDFromProgID(u"Vorlex5.TemplateStore", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Vorlex5TemplateStore);
  ComPtr<ITemplateStore> store = CreateStore();
  ASSERT_TRUE(store);
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(store->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);

  SHORT count = -1;
  EXPECT_EQ(store->GetDirectionCount(&count), kStoreNotOpenError);
  ComPtr<ITemplateList> list;
  EXPECT_EQ(store->GetDirection(I4(7), list.put()), kStoreNotOpenError);
  // Gives E_NOTIMPL even before OpenClient, so the not-open check does not come first here.
  EXPECT_EQ(store->Reserved4(), E_NOTIMPL);

  // No database yet: an empty store.
  EXPECT_EQ(store->OpenClient(Bstr("Tests").get(), *ScopedVariant::Missing().get()), S_OK);
  EXPECT_EQ(store->GetDirectionCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(std::filesystem::exists(TemplateStorePath()));
}

TEST_F(TemplateStoreTest, ListsDirectionsTemplatesAndDictionariesInStoreOrder) {
  WriteSample();
  ComPtr<ITemplateStore> store = OpenStore();
  ASSERT_TRUE(store);
  const StoreContent expected = SampleContent();

  SHORT directions = -1;
  ASSERT_EQ(store->GetDirectionCount(&directions), S_OK);
  // Fatal on a mismatch, because the loop uses d as an index into expected.directions.
  ASSERT_EQ(directions, 2);
  for (SHORT d = 0; d < directions; ++d) {
    const StoreDirection& want = expected.directions[d];
    SCOPED_TRACE(want.name);
    LONG dir_id = 0;
    EXPECT_EQ(store->GetDirectionId(d, &dir_id), S_OK);
    EXPECT_EQ(dir_id, want.dir_id);
    ScopedBstr name;
    EXPECT_EQ(store->GetDirectionName(I2(d), name.out()), S_OK);
    EXPECT_EQ(Utf8FromBstr(name.get()), want.name);

    // The same direction by DirID and by position.
    for (VARIANT key : {I4(want.dir_id), I2(d)}) {
      ComPtr<ITemplateList> list;
      ASSERT_EQ(store->GetDirection(key, list.put()), S_OK);
      SHORT templates = -1;
      EXPECT_EQ(list->GetTemplateCount(&templates), S_OK);
      // Fatal for the same reason: t indexes want.templates below.
      ASSERT_EQ(static_cast<std::size_t>(templates), want.templates.size());
      for (SHORT t = 0; t < templates; ++t) {
        ComPtr<ITemplateItem> item;
        ASSERT_EQ(list->GetTemplate(I2(t), item.put()), S_OK);
        ScopedBstr template_name;
        EXPECT_EQ(item->GetName(template_name.out()), S_OK);
        EXPECT_EQ(Utf8FromBstr(template_name.get()), want.templates[t].name);
        SHORT dictionaries = -1;
        EXPECT_EQ(item->GetDictionaryCount(&dictionaries), S_OK);
        std::vector<std::string> names;
        for (SHORT k = 0; k < dictionaries; ++k) {
          ScopedBstr dictionary;
          EXPECT_EQ(item->GetDictionaryName(k, dictionary.out()), S_OK);
          names.push_back(Utf8FromBstr(dictionary.get()));
        }
        EXPECT_EQ(names, want.templates[t].dictionaries);
        ScopedBstr none;
        // The count is the first index out of range. For ALL, which has no dictionaries, that is
        // already index 0.
        EXPECT_EQ(item->GetDictionaryName(dictionaries, none.out()), DISP_E_BADINDEX);
        EXPECT_EQ(none.get(), nullptr);
      }
      ComPtr<ITemplateItem> beyond;
      EXPECT_EQ(list->GetTemplate(I2(templates), beyond.put()), DISP_E_BADINDEX);
      EXPECT_FALSE(beyond);
    }
  }
  LONG dir_id = 0;
  EXPECT_EQ(store->GetDirectionId(2, &dir_id), DISP_E_BADINDEX);
}

TEST_F(TemplateStoreTest, RefusesUnknownDirections) {
  WriteSample();
  ComPtr<ITemplateStore> store = OpenStore();
  ASSERT_TRUE(store);
  struct Row {
    const char* what;
    VARIANT key;
    HRESULT expected;
  };
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // The variant only borrows this string, so the string has to live as long as the rows do.
  ScopedBstr seven = Bstr("7");
  text.bstrVal = seven.get();
  // The valid DirIDs are 7 and 3 and the valid positions 0 and 1. DirID 0 would succeed if a VT_I4
  // were taken for a position, and 7 as VT_I2 would succeed if it were taken for a DirID.
  const Row rows[] = {
      {"unknown DirID", I4(99), kStoreUnknownDirectionError},
      {"DirID 0", I4(0), kStoreUnknownDirectionError},
      {"position 2 is a DirID only as VT_I4", I2(2), kStoreUnknownDirectionError},
      {"negative position", I2(-1), kStoreUnknownDirectionError},
      {"DirID 7 as VT_I2 is a position", I2(7), kStoreUnknownDirectionError},
      {"text", text, E_INVALIDARG},
      {"empty", VARIANT{}, E_INVALIDARG},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ComPtr<ITemplateList> list;
    EXPECT_EQ(store->GetDirection(row.key, list.put()), row.expected);
    EXPECT_FALSE(list);
  }
}

// Unlike GetDirection, this call takes VT_I2 as a DirID too: 3 finds de-ru, although the store's
// positions end at 1.
TEST_F(TemplateStoreTest, GivesTheDirectionFolderForADirIdOrAClientsVarDir) {
  WriteSample();
  ComPtr<ITemplateStore> store = OpenStore();
  ASSERT_TRUE(store);
  ScopedBstr three = Bstr("3");
  ScopedBstr junk = Bstr("3x");
  // The by-reference variant keeps the address of this variable, so it must outlive the loop.
  LONG by_reference_value = 7;
  auto text = [](BSTR value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = value;
    return v;
  };
  VARIANT by_reference;
  VariantInit(&by_reference);
  by_reference.vt = VT_BYREF | VT_I4;
  by_reference.plVal = &by_reference_value;
  // Copied out of the ScopedVariant by plain assignment, which is fine for a missing argument: it
  // carries an error code and owns no memory.
  VARIANT missing = *ScopedVariant::Missing().get();
  struct Row {
    const char* what;
    VARIANT dir;
    HRESULT expected;
    const char* folder;  // null: a null string
  };
  const Row rows[] = {
      {"VT_I4 DirID", I4(7), S_OK, "en-ru"},
      {"VT_I2 DirID", I2(3), S_OK, "de-ru"},
      {"DirID by reference", by_reference, S_OK, "en-ru"},
      {"DirID as text", text(three.get()), S_OK, "de-ru"},
      {"unknown DirID", I4(5), kStoreUnknownDirectionError, nullptr},
      {"not a number", text(junk.get()), E_INVALIDARG, nullptr},
      {"empty", VARIANT{}, S_FALSE, nullptr},
      {"missing", missing, S_FALSE, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set beforehand to tell three outcomes apart: success puts a new string here, S_FALSE puts
    // null, and an error leaves the pointer as it was.
    BSTR folder = SysAllocString(u"untouched");
    BSTR original = folder;
    EXPECT_EQ(store->GetDirectionFolder(row.dir, &folder), row.expected);
    if (row.folder != nullptr) {
      EXPECT_EQ(Utf8FromBstr(folder), row.folder);
    } else if (row.expected == S_FALSE) {
      EXPECT_EQ(folder, nullptr);
    } else {
      EXPECT_EQ(folder, original);
    }
    // When the call replaced the pointer, the preset string still belongs to the test and is freed
    // on its own. Otherwise both names mean one string, which the next line frees once.
    // SysFreeString accepts null.
    if (folder != original) SysFreeString(original);
    SysFreeString(folder);
  }
}

TEST_F(TemplateStoreTest, StreamsRoundTripByteForByte) {
  WriteSample();
  {
    // The inner block releases this store and its items before a second store is opened below, so
    // the second one cannot lean on the first.
    ComPtr<ITemplateStore> store = OpenStore();
    ASSERT_TRUE(store);
    ComPtr<ITemplateItem> law = Template(store.get(), 7, 0);
    ComPtr<ITemplateItem> med = Template(store.get(), 7, 1);
    ASSERT_TRUE(law && med);
    struct Row {
      ITemplateItem* item;
      const char* name;
      HRESULT expected;
      std::string bytes;
    };
    // An empty stream gives S_OK and a stream of no bytes, while an absent one gives S_FALSE and
    // no object. BIN exists only in MED, and names are case-sensitive, so "sdbwords" is absent as
    // well.
    const Row stored[] = {
        {law.get(), "SDBWORDS", S_OK, kWords}, {med.get(), "SDBWORDS", S_OK, ""},
        {med.get(), "BIN", S_OK, kBinary},     {law.get(), "BIN", S_FALSE, ""},
        {law.get(), "sdbwords", S_FALSE, ""},
    };
    for (const Row& row : stored) {
      SCOPED_TRACE(row.name);
      ComPtr<IUnknown> stream;
      EXPECT_EQ(row.item->GetStream(Bstr(row.name).get(), stream.put()), row.expected);
      if (row.expected == S_OK) {
        ASSERT_TRUE(stream);
        EXPECT_EQ(ReadAll(stream.get()), row.bytes);
      } else {
        EXPECT_FALSE(stream);
      }
    }

    // The whole content is taken, wherever the caller's stream stands.
    const std::string written("a\r\n\r\nb\0\xE9\r\n", 10);
    ComPtr<IStream> source;
    ASSERT_EQ(CreateStreamOnBytes(written.data(), static_cast<ULONG>(written.size()), source.put()),
              S_OK);
    LARGE_INTEGER end{};
    // Offset 0 from the end puts the position behind the last byte. A store that read on from
    // there would save an empty stream.
    source->Seek(end, STREAM_SEEK_END, nullptr);
    EXPECT_EQ(law->PutStream(Bstr("SDBWORDS").get(), source.get()), S_OK);
    ComPtr<IStream> empty;
    ASSERT_EQ(CreateStreamOnMemory(empty.put()), S_OK);
    EXPECT_EQ(med->PutStream(Bstr("NEW").get(), empty.get()), S_OK);
    EXPECT_EQ(med->PutStream(Bstr("X").get(), nullptr), E_POINTER);
    // The store is a valid COM object without IStream, so this tests the interface query and not
    // the null check of the line above.
    EXPECT_EQ(med->PutStream(Bstr("X").get(), store.get()), E_NOINTERFACE);
    EXPECT_EQ(med->PutStream(Bstr("").get(), empty.get()), E_INVALIDARG);

    ComPtr<IUnknown> again;
    EXPECT_EQ(law->GetStream(Bstr("SDBWORDS").get(), again.put()), S_OK);
    ASSERT_TRUE(again);
    // The same item gives back the new bytes, so a write is visible without opening the store
    // again.
    EXPECT_EQ(ReadAll(again.get()), written);
  }
  // A new store object reads what the first one wrote.
  StoreContent expected = SampleContent();
  expected.directions[0].templates[0].streams["SDBWORDS"] = std::string("a\r\n\r\nb\0\xE9\r\n", 10);
  expected.directions[0].templates[1].streams["NEW"] = "";
  StoreContent read;
  ASSERT_EQ(ReadStoreContent(TemplateStorePath(), &read), StoreStatus::kOk);
  // The expected content has no stream X and none with an empty name, so this also shows that the
  // refused puts stored nothing.
  EXPECT_EQ(read, expected);
  ComPtr<ITemplateStore> store = OpenStore();
  ComPtr<ITemplateItem> law = Template(store.get(), 7, 0);
  ASSERT_TRUE(law);
  ComPtr<IUnknown> stream;
  EXPECT_EQ(law->GetStream(Bstr("SDBWORDS").get(), stream.put()), S_OK);
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(stream.get()), expected.directions[0].templates[0].streams["SDBWORDS"]);
}

TEST_F(TemplateStoreTest, RefusesADamagedDatabaseAndLeavesItAsItWas) {
  const std::string path = TemplateStorePath();
  // Damaged before the store opens it.
  std::ofstream(path, std::ios::binary) << "SQLite format 3" << std::string(200, '\x01');
  // The file opens with the words of an SQLite header, but the byte after them is 1 where the
  // format has a NUL. The words alone must not pass for a database.
  const std::string garbage = FileBytes(path);
  {
    ComPtr<ITemplateStore> store = CreateStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->OpenClient(Bstr("Tests").get(), *ScopedVariant::Missing().get()),
              kStoreDamagedError);
    SHORT count = -1;
    // A failed OpenClient leaves the store not open, and the count keeps the value it had before
    // the call.
    EXPECT_EQ(store->GetDirectionCount(&count), kStoreNotOpenError);
    EXPECT_EQ(count, -1);
  }
  EXPECT_TRUE(FileBytes(path) == garbage);

  // Damaged while the store holds it open: the write is refused.
  std::filesystem::remove(path);
  WriteSample();
  ComPtr<ITemplateStore> store = OpenStore();
  ASSERT_TRUE(store);
  ComPtr<ITemplateItem> law = Template(store.get(), 7, 0);
  ASSERT_TRUE(law);
  std::string bytes = FileBytes(path);
  // Begins at byte 0, so the header is hit along with the pages.
  for (std::size_t i = 0; i < bytes.size(); i += 3) bytes[i] = '\x33';
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ComPtr<IStream> source;
  ASSERT_EQ(CreateStreamOnBytes("x", 1, source.put()), S_OK);
  // The item was read while the file was good, so the refusal shows that a write checks the file
  // as it is now.
  EXPECT_EQ(law->PutStream(Bstr("SDBWORDS").get(), source.get()), kStoreDamagedError);
  EXPECT_TRUE(FileBytes(path) == bytes);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  // What the store read before stays readable.
  ComPtr<IUnknown> stream;
  EXPECT_EQ(law->GetStream(Bstr("SDBWORDS").get(), stream.put()), S_OK);
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(stream.get()), kWords);
}

TEST_F(TemplateStoreTest, AnswersLateBoundCallsByDispatchIdentifier) {
  WriteSample();
  ComPtr<ITemplateStore> store = OpenStore();
  ASSERT_TRUE(store);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(store->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
  // A writable array, because GetIDsOfNames takes pointers to non-const characters.
  OLECHAR name[] = u"GetDirectionFolder";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 26);  // the member's slot
  VARIANT argument = I4(3);
  // One positional argument and no named ones.
  DISPPARAMS params = {&argument, nullptr, 1, 0};
  ScopedVariant result;
  // A late-bound caller gets the folder, an output parameter in the direct call, as Invoke's
  // result; ScopedVariant owns the string in it.
  ASSERT_EQ(dispatch->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                             result.out(), nullptr, nullptr),
            S_OK);
  // Fatal on another type, because bstrVal is a union member and can be read only when the variant
  // holds a string.
  ASSERT_EQ(result.type(), VT_BSTR);
  EXPECT_EQ(Utf8FromBstr(result.get()->bstrVal), "de-ru");
}

}  // namespace
