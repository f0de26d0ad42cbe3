/*
 * Drives object creation from registry entry to live object, using small shared libraries as
 * servers. The fixture's tests register classes, call CoCreateInstance or CoGetClassObject, and
 * check the returned code, the result pointer and how many libraries remain loaded. The library
 * table belongs to the whole process, so the fixture empties it around each test, which works only
 * once the objects and server locks are gone. A separate test follows the per-thread count behind
 * CoInitialize.
 */
#include "platform/com/co_create.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/com/testdata/stub_server_ids.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_installation.h"

namespace {

// {5A1C0D3E-7B42-4E19-9C6D-2F8A0B7E4C99}: registered in no row.
DEFINE_GUID(kUnregistered, 0x5A1C0D3E, 0x7B42, 0x4E19, 0x9C, 0x6D, 0x2F, 0x8A, 0x0B, 0x7E, 0x4C,
            0x99);

// Classes of the failure rows, each registered in its own broken way.
DEFINE_GUID(kNoInproc, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
DEFINE_GUID(kNoValue, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
DEFINE_GUID(kEmptyValue, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3);
DEFINE_GUID(kMissingFile, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
DEFINE_GUID(kNotALibrary, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5);
DEFINE_GUID(kNoEntry, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6);
DEFINE_GUID(kTraced, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7);

// The Windows-style spelling of a host path on the "Z:" drive.
std::string WindowsPath(std::string host_path, bool upper_case = false) {
  // "/tmp/a.so" becomes "Z:\tmp\a.so", or "Z:\TMP\A.SO" with upper_case, which reaches the file
  // only if the path mapping ignores case.
  std::replace(host_path.begin(), host_path.end(), '/', '\\');
  if (upper_case) {
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(host_path.begin(), host_path.end(), host_path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  return "Z:" + host_path;
}

// Asks the dynamic loader instead of the library table. RTLD_NOLOAD gives a handle only for a
// library already in the process. That handle counts as a reference, so without dlclose the check
// itself would keep the library loaded.
bool IsLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// Gives each test a temporary installation and an empty library table, and checks afterwards that
// no registry key was left open.
class CoCreateTest : public testing::Test {
 protected:
  void SetUp() override {
    // Drops libraries left idle by an earlier test. A count above zero after this means something
    // still keeps one in use.
    CoFreeUnusedLibraries();
    ASSERT_EQ(CoLoadedLibraryCount(), 0);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    // Creation opens a registry key on each lookup, so a path that forgets to close it shows up
    // here.
    EXPECT_EQ(RegOpenHandleCount(), 0);
  }

  // Writes HKEY_CLASSES_ROOT\CLSID\{clsid}, and below it InprocServer32
  // when `inproc_key` is set, with `path` as its unnamed value if given.
  void Register(REFCLSID clsid, bool inproc_key, std::optional<std::string> path) {
    std::string key_path = "CLSID\\" + GuidToString(clsid);
    if (inproc_key) key_path += "\\InprocServer32";
    HKEY key = nullptr;
    // This call also creates missing parent keys and opens a key that already exists, so a class
    // can be registered again with another path.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (path) {
      // The size includes the terminating zero, so an empty path is stored as one byte and differs
      // from a missing value.
      ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(path->c_str()),
                               static_cast<DWORD>(path->size() + 1)),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }
  void RegisterServer(REFCLSID clsid, const std::string& path) { Register(clsid, true, path); }

  // Constructed before SetUp and destroyed after TearDown, so it is in place for the registry
  // calls of the whole test.
  TempInstallation installation_;
};

TEST_F(CoCreateTest, FailuresGiveTheirCodesAndANullResult) {
  // The text goes on the CLSID key itself, so the lookup fails for want of the subkey and not of
  // the class.
  Register(kNoInproc, false, "a description only");
  Register(kNoValue, true, std::nullopt);
  RegisterServer(kEmptyValue, "");
  RegisterServer(kMissingFile, WindowsPath(installation_.Path("missing.so")));
  // The temporary stream closes at the end of the statement, so the text is on disk before loading
  // is tried.
  std::ofstream(installation_.Path("text.so")) << "not a shared library\n";
  RegisterServer(kNotALibrary, installation_.Path("text.so"));
  RegisterServer(kNoEntry, NO_ENTRY_LIBRARY);
  RegisterServer(CLSID_StubObject, STUB_SERVER_LIBRARY);
  RegisterServer(CLSID_StubForeign, STUB_SERVER_LIBRARY);

  // One expected hr serves both entry points, because each of these failures arises before
  // CreateInstance is reached.
  struct Row {
    const char* name;
    const CLSID* clsid;
    DWORD context;
    HRESULT hr;
  };
  // CLSCTX_ALL contains the in-process bit, so its rows get as far as the registry. The three
  // context rows lack that bit and are refused although CLSID_StubObject is properly registered.
  const Row rows[] = {
      {"unregistered class", &kUnregistered, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {"no InprocServer32 key", &kNoInproc, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {"no path value", &kNoValue, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {"empty path", &kEmptyValue, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {"missing file", &kMissingFile, CLSCTX_ALL, CO_E_DLLNOTFOUND},
      {"not a library", &kNotALibrary, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"no DllGetClassObject", &kNoEntry, CLSCTX_ALL, CO_E_ERRORINDLL},
      {"local server only", &CLSID_StubObject, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {"handler only", &CLSID_StubObject, CLSCTX_INPROC_HANDLER, REGDB_E_CLASSNOTREG},
      {"no context", &CLSID_StubObject, 0, REGDB_E_CLASSNOTREG},
      {"class the library does not serve", &CLSID_StubForeign, CLSCTX_ALL,
       CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starting from a non-null value proves that the call itself cleared the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(*row.clsid, nullptr, row.context, IID_IUnknown, &object), row.hr);
    EXPECT_EQ(object, nullptr);
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(*row.clsid, row.context, nullptr, IID_IClassFactory, &factory),
              row.hr);
    EXPECT_EQ(factory, nullptr);
  }
  // Only the stub server stayed loaded: a library without the entry point
  // is closed again.
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
  // The count covers only the table; this asks the loader whether the rejected library is really
  // gone.
  EXPECT_FALSE(IsLoaded(NO_ENTRY_LIBRARY));

  // The class is registered and can be created, so only the null result pointer can cause this
  // error.
  EXPECT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
            E_POINTER);
  EXPECT_EQ(CoGetClassObject(CLSID_StubObject, CLSCTX_ALL, nullptr, IID_IClassFactory, nullptr),
            E_POINTER);
}

TEST_F(CoCreateTest, TheFactorysAnswerPassesThrough) {
  RegisterServer(CLSID_StubObject, STUB_SERVER_LIBRARY);
  ComPtr<IUnknown> outer;
  ASSERT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IUnknown,
                             outer.put_void()),
            S_OK);

  // The stub refuses aggregation and offers nothing but IUnknown.
  void* object = reinterpret_cast<void*>(1);
  // Unlike the rows of the failure test, these errors come from CreateInstance, after a factory
  // was obtained, and the result must be null here too.
  EXPECT_EQ(CoCreateInstance(CLSID_StubObject, outer.get(), CLSCTX_ALL, IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IDispatch, &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(CoCreateTest, EverySpellingOfThePathLoadsTheLibraryOnce) {
  const std::string host = STUB_SERVER_LIBRARY;
  // Five spellings of one file; the last turns "/dir/a.so" into "/dir/./a.so". A table keyed by
  // the raw text would load it under several entries.
  const std::string rows[] = {
      host,
      WindowsPath(host),
      WindowsPath(host, /*upper_case=*/true),
      "\"" + WindowsPath(host) + "\"",
      host.substr(0, host.rfind('/')) + "/./" + host.substr(host.rfind('/') + 1),
  };
  for (const std::string& path : rows) {
    SCOPED_TRACE(path);
    RegisterServer(CLSID_StubObject, path);
    // Each of these masks contains CLSCTX_INPROC_SERVER; the other bits must not get in the way.
    for (DWORD context : {CLSCTX_ALL, CLSCTX_INPROC_SERVER, CLSCTX_SERVER, CLSCTX_INPROC}) {
      ComPtr<IUnknown> object;
      ASSERT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, context, IID_IUnknown,
                                 object.put_void()),
                S_OK);
      EXPECT_NE(object.get(), nullptr);
    }
    // Nothing is unloaded between rows, so a spelling treated as a new library would raise this to
    // 2.
    EXPECT_EQ(CoLoadedLibraryCount(), 1);
  }
}

TEST_F(CoCreateTest, FreeUnusedLibrariesUnloadsOnlyIdleLibraries) {
  RegisterServer(CLSID_StubObject, STUB_SERVER_LIBRARY);
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IUnknown,
                             object.put_void()),
            S_OK);
  CoFreeUnusedLibraries();  // a live object keeps it
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
  EXPECT_TRUE(IsLoaded(STUB_SERVER_LIBRARY));

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_StubObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.put_void()),
            S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // The object has to go first, or it would keep the library loaded whatever the lock did.
  object.reset();
  CoFreeUnusedLibraries();  // so does a server lock
  EXPECT_EQ(CoLoadedLibraryCount(), 1);

  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The factory's code lives in the library, so its pointer must be released before the unload; a
  // later Release would call into unmapped memory.
  factory.reset();
  CoFreeUnusedLibraries();
  EXPECT_EQ(CoLoadedLibraryCount(), 0);
  EXPECT_FALSE(IsLoaded(STUB_SERVER_LIBRARY));

  // It loads again on the next request.
  ASSERT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IUnknown,
                             object.put_void()),
            S_OK);
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
}

// Creation and unloading from several threads at once: every creation
// succeeds and the table ends empty (races show in the sanitizer build).
TEST_F(CoCreateTest, CreationAndUnloadingFromSeveralThreads) {
  RegisterServer(CLSID_StubObject, STUB_SERVER_LIBRARY);
  constexpr int kThreads = 4;
  constexpr int kCreationsEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // A failing ASSERT returns from the lambda, so it ends only its own thread's loop.
    threads.emplace_back([] {
      for (int i = 0; i < kCreationsEach; ++i) {
        // Released at the end of each pass, so the library can fall idle and be unloaded between
        // creations.
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(CLSID_StubObject, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   object.put_void()),
                  S_OK);
      }
    });
  }
  // 400 unload attempts run beside the workers, so some can fall between a worker's factory lookup
  // and its CreateInstance, the stretch that TableLock covers.
  for (int i = 0; i < kThreads * kCreationsEach; ++i) CoFreeUnusedLibraries();
  for (std::thread& thread : threads) thread.join();
  // Earlier attempts may have found live objects. After the joins none remain, so this call can
  // empty the table.
  CoFreeUnusedLibraries();
  EXPECT_EQ(CoLoadedLibraryCount(), 0);
}

TEST_F(CoCreateTest, LoadFailuresAreTracedOnlyWhenAsked) {
  RegisterServer(kTraced, installation_.Path("missing.so"));
  void* object = nullptr;
  for (bool trace : {false, true}) {
    SCOPED_TRACE(trace ? "traced" : "quiet");
    // Set only after a quiet failure in the same process, so the second pass succeeds only if the
    // variable is read anew.
    if (trace) setenv("VORLEX_COM_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CoCreateInstance(kTraced, nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              CO_E_DLLNOTFOUND);
    std::string output = testing::internal::GetCapturedStderr();
    // Removed before the checks, so the setting does not carry over into later tests.
    unsetenv("VORLEX_COM_TRACE");
    if (trace) {
      EXPECT_NE(output.find("missing.so"), std::string::npos) << output;
    } else {
      EXPECT_EQ(output, "");
    }
  }
}

// The count on this thread runs 1, 2, 1, 2, 1, 0, stays at 0 for the surplus call, then goes 1, 0.
// Ending at zero matters, since other tests on this thread share the counter.
TEST(CoInitializeTest, CountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  // The new thread starts from its own zero and gets S_OK while this thread stands at 2.
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
  }).join();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // one call still open
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // more than were opened: ignored
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  int reserved = 0;
  // A refused call is not counted, so no CoUninitialize follows.
  EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
}

}  // namespace
