/*
 * Tests the object wrappers through CreateStandaloneObject and CreateAggregatedObject, without a
 * class factory in between. A test sets the construction result in counter_probe and reads from it
 * how often FinalRelease ran; the fixture resets it first. The fixture's destructor expects no
 * live module objects, so a test has to release what it creates. OuterUnknown shows which
 * reference count a call on an aggregate reaches.
 */
#include "com_frame/com_object.h"

#include <gtest/gtest.h>

#include "com_frame/counter_class_for_testing.h"
#include "platform/com/com_ptr.h"

namespace {

// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4BFF}
DEFINE_GUID(IID_Nothing, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
            0xFF);

class ComObjectTest : public ::testing::Test {
 protected:
  ComObjectTest() { counter_probe = CounterProbe{}; }
  ~ComObjectTest() override { EXPECT_EQ(ThisModule().object_count(), 0); }
};

TEST_F(ComObjectTest, StandaloneObjectAnswersItsTableAndCountsWhileItLives) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(CreateStandaloneObject<Counter>(nullptr, IID_ICounter, counter.put_void()), S_OK);
  EXPECT_EQ(ThisModule().object_count(), 1);

  ComPtr<IUnknown> identity;
  ASSERT_EQ(counter.As(IID_IUnknown, &identity), S_OK);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(counter.get()));  // the first entry
  struct Row {
    const char* label;
    const IID& iid;
    HRESULT expected;
  };
  const Row rows[] = {{"dual interface", IID_ICounter, S_OK},
                      {"its IDispatch", IID_IDispatch, S_OK},
                      {"second interface", IID_INamed, S_OK},
                      {"not in the table", IID_Nothing, E_NOINTERFACE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ComPtr<IUnknown> answer;
    EXPECT_EQ(counter.As(row.iid, &answer), row.expected);
    EXPECT_EQ(answer == nullptr, FAILED(row.expected));
    if (answer) {
      // COM's identity rule: from whichever interface one starts, IID_IUnknown must lead to the
      // same pointer.
      ComPtr<IUnknown> back;
      ASSERT_EQ(answer.As(IID_IUnknown, &back), S_OK);
      EXPECT_EQ(back.get(), identity.get());
    }
  }
  EXPECT_EQ(counter->QueryInterface(IID_ICounter, nullptr), E_POINTER);

  LONG value = 0;
  EXPECT_EQ(counter->Increment(&value), S_OK);
  EXPECT_EQ(value, 1);
  // counter still holds a reference, so FinalRelease must not have run yet.
  identity = nullptr;
  EXPECT_EQ(counter_probe.final_releases, 0);
  counter = nullptr;
  EXPECT_EQ(counter_probe.final_releases, 1);
  EXPECT_EQ(ThisModule().object_count(), 0);
}

TEST_F(ComObjectTest, FailedConstructionOrQueryLeavesNothingBehind) {
  void* object = &object;
  // Construction succeeds and only the query fails; the creator's own Release then drops the last
  // reference and destroys the object.
  EXPECT_EQ(CreateStandaloneObject<Counter>(nullptr, IID_Nothing, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // From here on FinalConstruct fails, so the creators skip the query and return this code.
  counter_probe.construct_result = E_OUTOFMEMORY;
  object = &object;
  EXPECT_EQ(CreateStandaloneObject<Counter>(nullptr, IID_ICounter, &object), E_OUTOFMEMORY);
  EXPECT_EQ(object, nullptr);
  OuterUnknown outer;
  EXPECT_EQ(CreateAggregatedObject<Counter>(&outer, IID_IUnknown, &object), E_OUTOFMEMORY);
  EXPECT_EQ(object, nullptr);
  // One for each creation above: the failed query, the failed standalone construction and the
  // failed aggregated one. FinalRelease runs even when FinalConstruct has failed.
  EXPECT_EQ(counter_probe.final_releases, 3);
  EXPECT_EQ(outer.references, 1u);
}

TEST_F(ComObjectTest, AggregatedObjectDelegatesToItsOuterObject) {
  OuterUnknown outer;
  // Stores the inner unknown straight into outer, which can forward queries to it from now on.
  ASSERT_EQ(
      CreateAggregatedObject<Counter>(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
      S_OK);
  EXPECT_EQ(outer.references, 1u);  // the inner unknown's reference is its own
  EXPECT_EQ(ThisModule().object_count(), 1);

  ICounter* counter = nullptr;
  // outer forwards to the inner unknown, which finds ICounter in the table and calls AddRef on the
  // contained object; that call lands on outer and takes its count from 1 to 2.
  ASSERT_EQ(outer.QueryInterface(IID_ICounter, reinterpret_cast<void**>(&counter)), S_OK);
  EXPECT_EQ(outer.references, 2u);  // the reference went to the outer object
  counter->AddRef();
  EXPECT_EQ(outer.references, 3u);
  counter->Release();

  // Through the inner object's interfaces, identity is the outer object.
  IUnknown* identity = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  INamed* named = nullptr;
  // The request goes from the contained object out to outer, then back in through the inner
  // unknown to the table.
  ASSERT_EQ(counter->QueryInterface(IID_INamed, reinterpret_cast<void**>(&named)), S_OK);
  named->Release();
  EXPECT_EQ(static_cast<Counter*>(counter)->ControllingUnknown(), &outer);

  LONG value = 0;
  EXPECT_EQ(counter->Increment(&value), S_OK);
  // Returns the reference from the first query, 2 to 1, leaving outer only its initial one.
  counter->Release();
  EXPECT_EQ(outer.references, 1u);

  // The inner unknown answers IUnknown with itself.
  IUnknown* inner_again = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&inner_again)),
            S_OK);
  EXPECT_EQ(inner_again, outer.inner);
  inner_again->Release();

  // The inner count went 1, 2, 1, so this drops the last reference, and the object runs
  // FinalRelease as it is deleted.
  EXPECT_EQ(outer.inner->Release(), 0u);
  // Keeps outer from forwarding a later query to the destroyed object.
  outer.inner = nullptr;
  EXPECT_EQ(counter_probe.final_releases, 1);
}

}  // namespace
