/*
 * Calls the four IDispatch methods of LibraryDispatchImpl and checks that each enters the
 * library's module state exactly once. The switch is already undone when a call returns, so the
 * test compares a per-thread count of scope entries before and after it.
 */
#include "com_frame/library_dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "com_frame/counter_class_for_testing.h"

namespace {

// Only the four IDispatch methods matter here; Increment is not called.
class DispatchOnly : public LibraryDispatchImpl<ICounter, kCounterTable> {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the count is fixed and Release destroys nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Invoke reaches this through dispatch id 1, and the fixed 1 shows up in result.lVal. It opens
  // no scope itself, so the single entry counted is that of Invoke.
  HRESULT Increment(LONG* value) override {
    *value = 1;
    return S_OK;
  }
};

TEST(LibraryDispatchTest, EveryDispatchMethodSwitchesToTheLibrarysState) {
  DispatchOnly object;
  const auto switches = [](const std::function<void()>& call) {
    const unsigned long before = LibraryStateScope::EntriesOnThisThread();
    call();
    return LibraryStateScope::EntriesOnThisThread() - before;
  };
  // Starts at 7 so that the 0 expected below can only come from the call.
  UINT count = 7;
  ITypeInfo* info = nullptr;
  DISPID id = 0;
  OLECHAR name[] = u"Increment";
  LPOLESTR names[] = {name};
  DISPPARAMS none = {};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(switches([&] { EXPECT_EQ(object.GetTypeInfoCount(&count), S_OK); }), 1u);
  EXPECT_EQ(count, 0u);
  // The scope opens before the base class answers, so even a refused call counts as one entry.
  EXPECT_EQ(switches([&] { EXPECT_EQ(object.GetTypeInfo(0, 0, &info), E_NOTIMPL); }), 1u);
  EXPECT_EQ(switches([&] { EXPECT_EQ(object.GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK); }),
            1u);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(switches([&] {
              EXPECT_EQ(object.Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr,
                                      nullptr),
                        S_OK);
            }),
            1u);
  EXPECT_EQ(result.lVal, 1);
  EXPECT_EQ(CurrentModuleState() == &LibraryModuleState(), false);  // restored
}

}  // namespace
