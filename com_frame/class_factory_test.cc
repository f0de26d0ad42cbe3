/*
 * Exercises class factories obtained from the module's object map: which class objects it gives
 * out, what CreateInstance answers to standalone and aggregated requests, when the library may
 * unload, and in which module state a method runs. The fixture resets counter_probe and loads
 * kCounterObjects into the module before a test. Its destructor expects both module counts to be
 * zero, so a test has to drop its objects and balance its LockServer calls before it ends.
 */
#include "com_frame/class_factory.h"

#include <gtest/gtest.h>

#include "com_frame/counter_class_for_testing.h"
#include "com_frame/module.h"
#include "platform/com/com_ptr.h"

namespace {

class ClassFactoryTest : public ::testing::Test {
 protected:
  ClassFactoryTest() {
    counter_probe = CounterProbe{};
    ThisModule().Init(kCounterObjects, ThisModuleHandle());
  }
  // Runs after the test body's local ComPtrs are gone, so a nonzero count means a leaked reference
  // or an unbalanced lock.
  ~ClassFactoryTest() override {
    EXPECT_EQ(ThisModule().object_count(), 0);
    EXPECT_EQ(ThisModule().lock_count(), 0);
    ThisModule().Term();
  }

  // A failed lookup is recorded without stopping the test, so the result can then be null.
  ComPtr<IClassFactory> Factory(const CLSID& clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ThisModule().GetClassObject(clsid, IID_IClassFactory, factory.put_void()), S_OK);
    return factory;
  }
};

TEST_F(ClassFactoryTest, ClassObjectsOfTheMapOnly) {
  // The variable's own address serves as a non-null marker, so the nullptr checks below prove that
  // the call cleared the output.
  void* object = &object;
  // An interface id that no row of the map uses as its class id.
  EXPECT_EQ(ThisModule().GetClassObject(IID_ICounter, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(ThisModule().GetClassObject(CLSID_Counter, IID_IClassFactory, nullptr), E_POINTER);
  object = &object;
  EXPECT_EQ(ThisModule().GetClassObject(CLSID_Counter, IID_ICounter, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(ThisModule().GetClassObject(CLSID_SoloCounter, IID_IUnknown, unknown.put_void()), S_OK);
  EXPECT_EQ(ThisModule().object_count(), 0);  // a factory is no object of the module
}

TEST_F(ClassFactoryTest, CreatesStandaloneAndAggregatedObjects) {
  OuterUnknown outer;
  struct Row {
    const char* label;
    const CLSID& clsid;
    bool aggregate;
    const IID& iid;
    HRESULT expected;
  };
  const Row rows[] = {
      {"standalone, dual interface", CLSID_Counter, false, IID_ICounter, S_OK},
      {"standalone, second interface", CLSID_Counter, false, IID_INamed, S_OK},
      {"standalone, interface it lacks", CLSID_Counter, false, IID_IClassFactory, E_NOINTERFACE},
      {"aggregate asking for IUnknown", CLSID_Counter, true, IID_IUnknown, S_OK},
      {"aggregate asking for another", CLSID_Counter, true, IID_ICounter, CLASS_E_NOAGGREGATION},
      {"aggregate of a class that refuses", CLSID_SoloCounter, true, IID_IUnknown,
       CLASS_E_NOAGGREGATION},
      {"standalone of that class", CLSID_SoloCounter, false, IID_ICounter, S_OK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ComPtr<IClassFactory> factory = Factory(row.clsid);
    ASSERT_TRUE(factory);
    void* object = &object;
    EXPECT_EQ(factory->CreateInstance(row.aggregate ? &outer : nullptr, row.iid, &object),
              row.expected);
    // Success must give a pointer and failure must clear it; the marker set above would expose an
    // untouched output.
    EXPECT_EQ(object == nullptr, FAILED(row.expected));
    if (object != nullptr) {
      EXPECT_EQ(ThisModule().object_count(), 1);
      // For an aggregate this is the inner unknown, which keeps its own count, so the object dies
      // here without a call to outer.
      static_cast<IUnknown*>(object)->Release();
    }
    EXPECT_EQ(ThisModule().object_count(), 0);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ICounter, nullptr), E_POINTER);
  }
  EXPECT_EQ(outer.references, 1u);
}

TEST_F(ClassFactoryTest, UnloadingWaitsForLocksAndObjects) {
  ComPtr<IClassFactory> factory = Factory(CLSID_Counter);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);  // a factory alone does not hold the library
  // Locks add up: the count goes 1, 2, 1, 0, and only the last step lets the library go.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(ThisModule().lock_count(), 2);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);

  ComPtr<ICounter> counter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICounter, counter.put_void()), S_OK);
  // With the factory gone, the counter object is all that still holds the library.
  factory = nullptr;
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);
  counter = nullptr;
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, MethodsRunInTheLibrarysModuleState) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(Factory(CLSID_Counter)->CreateInstance(nullptr, IID_ICounter, counter.put_void()),
            S_OK);
  const ModuleState* caller = CurrentModuleState();
  // Were the caller already in the library's state, the checks below could not tell a switch from
  // none.
  ASSERT_NE(caller, &LibraryModuleState());
  LONG value = 0;
  ASSERT_EQ(counter->Increment(&value), S_OK);
  EXPECT_EQ(counter_probe.state_in_method, &LibraryModuleState());
  EXPECT_EQ(CurrentModuleState(), caller);  // restored on return
}

}  // namespace
