// The whole road of a component: self-registration, creation by CLSID and
// by ProgID (also from inside another component library), early- and
// late-bound calls, aggregation, unloading and unregistration.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_frame/registry_probe_for_testing.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/com/self_registration.h"
#include "tests/sample_components/calculator.h"
#include "tests/sample_components/calculator_client.h"
#include "tests/support/temp_installation.h"

namespace {

using Names = std::vector<std::string>;

// Registry keys are compared as text, so these must spell the identifiers exactly as registration
// writes them, braces and capitals included.
const std::string kCalculatorClsid = "{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B02}";
const std::string kCalculatorClassKey = "CLSID\\" + kCalculatorClsid;
const std::string kCalculatorLibid = "{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B03}";

// Registers both sample libraries before each test and checks after it that nothing keeps a
// library loaded. Tests hold their interface pointers in local variables, which are gone by the
// time TearDown counts.
class ComponentRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {CALCULATOR_LIBRARY, CALCULATOR_CLIENT_LIBRARY}) {
      std::string error;
      // A fatal failure here keeps the test body from running, so no test works with a half-filled
      // registry.
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << library << ": " << error;
    }
  }
  void TearDown() override {
    // Libraries are not unloaded by the last Release alone; this call drops the idle ones. A count
    // above zero afterwards means that a test, or a component, leaked an object or a lock.
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  // ASSERT macros need a function returning void, so a failure here is only recorded and the
  // pointer comes back empty. Callers check it before they use it.
  static ComPtr<ICalculator> CreateCalculator() {
    ComPtr<ICalculator> calculator;
    EXPECT_EQ(CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_INPROC_SERVER, IID_ICalculator,
                               calculator.put_void()),
              S_OK);
    return calculator;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlives both the
  // registration and the final unloading.
  TempInstallation installation_;
};

TEST_F(ComponentRoadTest, RegistrationWritesTheClassAndItsTypeLibrary) {
  // A null value_name stands for the default value of the key; a non-null one names a value beside
  // it.
  struct Row {
    std::string key;
    const char* value_name;
    std::string expected;
  };
  const Row rows[] = {
      {"Sample.Calculator.1", nullptr, "Sample Calculator Class"},
      {"Sample.Calculator.1\\CLSID", nullptr, kCalculatorClsid},
      {"Sample.Calculator", nullptr, "Sample Calculator Class"},
      {"Sample.Calculator\\CLSID", nullptr, kCalculatorClsid},
      {kCalculatorClassKey, nullptr, "Sample Calculator Class"},
      {kCalculatorClassKey + "\\ProgID", nullptr, "Sample.Calculator.1"},
      {kCalculatorClassKey + "\\VersionIndependentProgID", nullptr, "Sample.Calculator"},
      {kCalculatorClassKey + "\\InprocServer32", nullptr, CALCULATOR_LIBRARY},
      {kCalculatorClassKey + "\\InprocServer32", "ThreadingModel", "both"},
      {"TypeLib\\" + kCalculatorLibid + "\\1.0", nullptr, "Sample Calculator 1.0 Type Library"},
      {"TypeLib\\" + kCalculatorLibid + "\\1.0\\409\\linux", nullptr, CALCULATOR_LIBRARY},
      {"TypeLib\\" + kCalculatorLibid + "\\1.0\\FLAGS", nullptr, "0"},
      {"Interface\\{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B01}", nullptr, "ICalculator"},
      {"Interface\\{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B01}\\TypeLib", nullptr, kCalculatorLibid},
      {"Interface\\{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B01}\\ProxyStubClsid32", nullptr,
       "{00020424-0000-0000-C000-000000000046}"},
  };
  for (const Row& row : rows) {
    // Names the key in a failure message, since the comparison below is the same line for each
    // row.
    SCOPED_TRACE(row.key);
    EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, row.key, row.value_name), row.expected);
  }
  // Exactly these keys: no CurVer, nothing else below the class.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "Sample.Calculator.1"), Names{"CLSID"});
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "Sample.Calculator"), Names{"CLSID"});
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, kCalculatorClassKey),
            (Names{"InprocServer32", "ProgID", "VersionIndependentProgID"}));
  // The empty name is the default value, which holds the library path.
  EXPECT_EQ(RegistryValueNames(HKEY_CLASSES_ROOT, kCalculatorClassKey + "\\InprocServer32"),
            (Names{"", "ThreadingModel"}));
  // SetUp registered both libraries, so the client's class stands beside the calculator's.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "CLSID"),
            (Names{kCalculatorClsid, "{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B12}"}));

  // Registering again gives the same keys.
  ASSERT_EQ(RegisterServerLibrary(CALCULATOR_LIBRARY, false, nullptr), S_OK);
  // The list of subkeys must neither grow nor shrink on a second registration over the first.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, kCalculatorClassKey),
            (Names{"InprocServer32", "ProgID", "VersionIndependentProgID"}));
}

TEST_F(ComponentRoadTest, CreatesByClassIdentifierAndByProgIdAndCallsEarlyBound) {
  // The versioned and the version-independent ProgID each have their own CLSID subkey, so both
  // must lead to the same class.
  for (const char16_t* progid : {kCalculatorProgId, kCalculatorIndependentProgId}) {
    CLSID clsid = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Calculator);
  }
  ComPtr<ICalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  // Only the calculator's library is loaded: registering the client's library in SetUp must not
  // leave it in memory.
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
  LONG sum = 0;
  EXPECT_EQ(calculator->Add(40, 2, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  // A negative number shows that the sign survives the way in and out.
  EXPECT_EQ(calculator->put_Memory(-7), S_OK);
  LONG memory = 0;
  EXPECT_EQ(calculator->get_Memory(&memory), S_OK);
  EXPECT_EQ(memory, -7);
  ScopedBstr title;
  EXPECT_EQ(calculator->get_Title(title.out()), S_OK);
  EXPECT_EQ(AnsiFromBstr(title.get()), "sample_calculator");

  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(calculator.As(IID_IDispatch, &dispatch), S_OK);
  ComPtr<IUnknown> nothing;
  // The class factory is a separate object, so asking the calculator itself for IClassFactory has
  // to fail.
  EXPECT_EQ(calculator.As(IID_IClassFactory, &nothing), E_NOINTERFACE);
}

// Drives the calculator as a scripting caller would: names become DISPIDs, arguments travel as
// VARIANTs, and results come back in a VARIANT.
TEST_F(ComponentRoadTest, CallsLateBoundThroughIDispatch) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             dispatch.put_void()),
            S_OK);
  // Starts at 1 so that the 0 expected below proves the call wrote it. The object offers no type
  // information through IDispatch, although a type library is registered.
  UINT type_infos = 1;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&type_infos), S_OK);
  EXPECT_EQ(type_infos, 0u);

  std::u16string describe = u"describe";
  std::u16string option = u"OPTION";
  // The first name is the method and the following ones are its parameters, so the second ID is a
  // parameter position counted from zero: OPTION is 1, the second parameter.
  LPOLESTR names[] = {describe.data(), option.data()};
  DISPID ids[2] = {};
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
  EXPECT_EQ(ids[0], DISPID_CALCULATOR_DESCRIBE);
  EXPECT_EQ(ids[1], 1);

  // The optional argument omitted: it arrives as VT_ERROR, DISP_E_PARAMNOTFOUND.
  ScopedVariant text;
  ASSERT_TRUE(text.SetBstrFromAnsi("hello"));
  // One positional argument and no named ones, which leaves the second parameter unfilled.
  DISPPARAMS one{text.get(), nullptr, 1, 0};
  ScopedVariant result;
  ASSERT_EQ(dispatch->Invoke(ids[0], GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &one,
                             result.get(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.type(), VT_BSTR);
  // The method prints what it received: 10 is VT_ERROR and 0x80020004 is DISP_E_PARAMNOTFOUND, the
  // standard mark of an omitted argument.
  EXPECT_EQ(AnsiFromBstr(result.get()->bstrVal), "hello vt=10 scode=0x80020004");

  // Text coerced to numbers, the sum as the result.
  ScopedVariant add_args[2];
  // DISPPARAMS holds arguments in reverse, the last parameter first, so a sits at index 1 and b at
  // index 0. The text "7" becomes a number and 7 + 5 gives the 12 checked below.
  add_args[1].SetBstrFromAnsi("7");  // a
  add_args[0].SetI4(5);              // b
  // The address of the first element serves as an array of two VARIANTs, which holds only as long
  // as ScopedVariant is exactly as large as the VARIANT in it.
  DISPPARAMS two{add_args[0].get(), nullptr, 2, 0};
  ASSERT_EQ(dispatch->Invoke(DISPID_CALCULATOR_ADD, GUID_NULL, 0, DISPATCH_METHOD, &two,
                             result.out(), nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.type(), VT_I4);
  EXPECT_EQ(result.get()->lVal, 12);

  // A property put and get.
  ScopedVariant value;
  value.SetI4(99);
  // A property put passes the new value as a named argument with this reserved DISPID. That is why
  // the parameters below count one argument and one named argument.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS put_params{value.get(), &put, 1, 1};
  ASSERT_EQ(dispatch->Invoke(DISPID_CALCULATOR_MEMORY, GUID_NULL, 0, DISPATCH_PROPERTYPUT,
                             &put_params, nullptr, nullptr, nullptr),
            S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Both flags are set because late-bound callers often cannot tell a property read from a method
  // call without arguments; the object must accept the combination.
  ASSERT_EQ(dispatch->Invoke(DISPID_CALCULATOR_MEMORY, GUID_NULL, 0,
                             DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, result.out(), nullptr,
                             nullptr),
            S_OK);
  EXPECT_EQ(result.get()->lVal, 99);

  UINT arg_error = 0;
  // The parameters in two still point at add_args, so replacing a here changes the next call
  // without building them again.
  add_args[1].SetBstrFromAnsi("seven");
  EXPECT_EQ(dispatch->Invoke(DISPID_CALCULATOR_ADD, GUID_NULL, 0, DISPATCH_METHOD, &two,
                             result.out(), nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  // The index counts within the reversed argument array, not in parameter order: a is the first
  // parameter but stands at 1.
  EXPECT_EQ(arg_error, 1u);
}

TEST_F(ComponentRoadTest, AnotherLibraryCreatesTheCalculatorFromInside) {
  ComPtr<ICalculatorClient> client;
  ASSERT_EQ(CoCreateInstance(CLSID_CalculatorClient, nullptr, CLSCTX_ALL, IID_ICalculatorClient,
                             client.put_void()),
            S_OK);
  LONG sum = 0;
  EXPECT_EQ(client->AddByClsid(1, 2, &sum), S_OK);
  EXPECT_EQ(sum, 3);
  for (const char16_t* progid : {kCalculatorProgId, kCalculatorIndependentProgId}) {
    ScopedBstr name(SysAllocString(progid));
    // Cleared on each pass, or the 23 left by the first ProgID would hide a second call that wrote
    // nothing.
    sum = 0;
    EXPECT_EQ(client->AddByProgId(name.get(), 20, 3, &sum), S_OK);
    EXPECT_EQ(sum, 23);
  }
  ScopedBstr unknown(SysAllocString(u"Sample.Nothing"));
  // The client passes on the error of the failed ProgID lookup instead of replacing it with one of
  // its own.
  EXPECT_EQ(client->AddByProgId(unknown.get(), 1, 1, &sum), CO_E_CLASSSTRING);
  // The client's library and the calculator's library, which the client caused to load.
  EXPECT_EQ(CoLoadedLibraryCount(), 2);

  // Each library runs in its own module state.
  ScopedBstr titles;
  EXPECT_EQ(client->get_Titles(titles.out()), S_OK);
  // The part before the slash comes from the client's library and the part after it from the
  // calculator's. Shared module state would make both halves the same.
  EXPECT_EQ(AnsiFromBstr(titles.get()), "sample_calculator_client/sample_calculator");
}

// An outer object that aggregates the calculator: everything but IUnknown
// goes to the inner object.
class Outer final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // The aggregate has one identity, so IUnknown is answered here and never by the inner object.
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    // Needs inner_, which is null until creation has filled inner_slot(). The inner object counts
    // the reference it hands out on this object, so nothing is added here.
    return inner_->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }  // lives on the test's stack

  // Creation writes the raw pointer straight into the member. It carries one reference, which the
  // test gives back itself.
  IUnknown** inner_slot() { return &inner_; }
  IUnknown* inner() const { return inner_; }
  ULONG references() const { return references_; }

 private:
  // The test's own reference, so a balanced test ends at 1 again.
  ULONG references_ = 1;
  IUnknown* inner_ = nullptr;
};

TEST_F(ComponentRoadTest, AggregatesWithAnOuterObject) {
  Outer outer;
  ASSERT_EQ(CoCreateInstance(CLSID_Calculator, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(outer.inner_slot())),
            S_OK);
  ASSERT_NE(outer.inner(), nullptr);
  // The inner object keeps no counted reference to its outer object. If it did, the two would hold
  // each other and neither count could reach zero.
  EXPECT_EQ(outer.references(), 1u);

  ICalculator* calculator = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_ICalculator, reinterpret_cast<void**>(&calculator)), S_OK);
  EXPECT_EQ(outer.references(), 2u);  // the inner object counts on the outer one
  IUnknown* identity = nullptr;
  // Asking through an inner interface must lead back to the outer object. This takes the count
  // from 2 to 3, and the Release below returns it to 2.
  ASSERT_EQ(calculator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  LONG sum = 0;
  EXPECT_EQ(calculator->Add(2, 2, &sum), S_OK);
  EXPECT_EQ(sum, 4);
  calculator->Release();
  EXPECT_EQ(outer.references(), 1u);
  // Releases the inner object's own count, not the outer one. Zero means it is destroyed, without
  // which its library could not be unloaded in TearDown.
  EXPECT_EQ(outer.inner()->Release(), 0u);

  // An aggregate must ask for IUnknown; the client class refuses aggregates.
  void* object = &object;
  EXPECT_EQ(
      CoCreateInstance(CLSID_Calculator, &outer, CLSCTX_INPROC_SERVER, IID_ICalculator, &object),
      CLASS_E_NOAGGREGATION);
  // The variable started as its own address, so null here proves that the failed call cleared it.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(
      CoCreateInstance(CLSID_CalculatorClient, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
      CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ComponentRoadTest, LibraryStaysLoadedWhileALockOrAnObjectLives) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Calculator, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             factory.put_void()),
            S_OK);
  // From here the factory pointer and the lock both stand against unloading.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_EQ(CoLoadedLibraryCount(), 1);

  ComPtr<ICalculator> calculator;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICalculator, calculator.put_void()), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The lock and the factory are both given up before the next check, so the calculator alone can
  // be what keeps the library loaded.
  factory = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(CoLoadedLibraryCount(), 1);  // the object holds it
  LONG sum = 0;
  // A call into the object shows that its code is still mapped, not just counted.
  EXPECT_EQ(calculator->Add(1, 1, &sum), S_OK);

  calculator = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(CoLoadedLibraryCount(), 0);

  // And it comes back for the next creation.
  calculator = CreateCalculator();
  // Unloading leaves the registry alone, so creation finds the library path again and loads it
  // afresh.
  ASSERT_TRUE(calculator);
  EXPECT_EQ(CoLoadedLibraryCount(), 1);
}

TEST_F(ComponentRoadTest, UnregistrationRemovesTheClassButNotTheTypeLibrary) {
  std::string error;
  // The second argument selects unregistration; SetUp passes false to register.
  ASSERT_EQ(RegisterServerLibrary(CALCULATOR_LIBRARY, true, &error), S_OK) << error;
  for (const std::string& key : {std::string("Sample.Calculator.1"),
                                 std::string("Sample.Calculator"), kCalculatorClassKey}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, key));
  }
  // The shared parent key must survive, since other classes live below it.
  EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "CLSID"),
            Names{"{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B12}"});  // the client's stays
  EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + kCalculatorLibid + "\\1.0"));
  EXPECT_TRUE(
      RegistryKeyExists(HKEY_CLASSES_ROOT, "Interface\\{7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B01}"));

  void* object = &object;
  // With the class key gone, creation fails at the lookup and the object pointer is cleared.
  EXPECT_EQ(
      CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_INPROC_SERVER, IID_ICalculator, &object),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(kCalculatorProgId, &clsid), CO_E_CLASSSTRING);

  // Unregistering twice is no failure.
  EXPECT_EQ(RegisterServerLibrary(CALCULATOR_LIBRARY, true, &error), S_OK);
}

TEST_F(ComponentRoadTest, EntryPointsAnswerDirectly) {
  // Opens the library without the creation functions, so that its exported entry points are tested
  // alone. RTLD_LOCAL keeps its symbols out of the global scope.
  void* library = dlopen(CALCULATOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto get_class_object =
      reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
  auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(get_class_object, nullptr);
  ASSERT_NE(can_unload, nullptr);
  EXPECT_EQ(dlsym(library, "ThisModule"), nullptr);  // the frame stays inside

  void* object = &object;
  // The client's class lives in another library, so this one must decline it even though it is
  // registered.
  EXPECT_EQ(get_class_object(CLSID_CalculatorClient, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(get_class_object(CLSID_Calculator, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(can_unload(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      get_class_object(CLSID_Calculator, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  ICalculator* calculator = nullptr;
  ASSERT_EQ(
      factory->CreateInstance(nullptr, IID_ICalculator, reinterpret_cast<void**>(&calculator)),
      S_OK);
  // With the factory released, the calculator alone is what turns the next answer into S_FALSE.
  factory->Release();
  EXPECT_EQ(can_unload(), S_FALSE);
  calculator->Release();
  EXPECT_EQ(can_unload(), S_OK);
  // Comes last, because the Release calls above run code inside the library.
  dlclose(library);
}

}  // namespace
