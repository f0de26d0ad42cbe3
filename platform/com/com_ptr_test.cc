/*
 * Follows ComPtr through its operations by watching the reference count of a CountingObject. The
 * objects live on the stack, start at 0 and can still be read after the count returns there. Apart
 * from explicit AddRef calls, the expected count is the number of ComPtrs holding the object.
 */
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/com/testdata/counting_object.h"

namespace {

TEST(ComPtrTest, CopyAddsAReferenceAndMoveHandsItOver) {
  CountingObject object;
  {
    ComPtr<IUnknown> first(&object);
    EXPECT_EQ(object.references(), 1u);
    ComPtr<IUnknown> copy(first);
    EXPECT_EQ(object.references(), 2u);
    ComPtr<IUnknown> moved(std::move(copy));
    EXPECT_EQ(object.references(), 2u);
    // Reading the moved-from pointer is deliberate: a move leaves it null.
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved.get(), &object);
    EXPECT_TRUE(moved == first);

    ComPtr<IUnknown> assigned;
    assigned = first;
    EXPECT_EQ(object.references(), 3u);
    ComPtr<IUnknown>& alias = assigned;
    assigned = alias;  // self-assignment keeps the reference
    EXPECT_EQ(object.references(), 3u);
    // Both sides hold the object, so the target's old reference is released as it takes over the
    // other: 3 becomes 2.
    assigned = std::move(moved);
    EXPECT_EQ(object.references(), 2u);
    assigned = nullptr;
    EXPECT_EQ(object.references(), 1u);
    EXPECT_TRUE(assigned == nullptr);
  }
  EXPECT_EQ(object.references(), 0u);
}

TEST(ComPtrTest, AttachDetachAndPut) {
  CountingObject object;
  CountingObject other;
  ComPtr<IDispatch> held;
  // Attach adds no reference, so one must exist beforehand; it then belongs to held.
  object.AddRef();
  held.Attach(&object);  // takes the reference over
  EXPECT_EQ(object.references(), 1u);
  EXPECT_EQ(held->AddRef(), 2u);  // operator-> reaches the object
  // Gives back the extra reference taken by the AddRef check.
  object.Release();

  IDispatch* raw = held.Detach();
  EXPECT_EQ(raw, &object);
  EXPECT_FALSE(held);
  EXPECT_EQ(object.references(), 1u);
  held.Attach(raw);

  // put() releases what is held and lets a callee store a new reference.
  IDispatch** slot = held.put();
  // The old reference is already gone, so a callee can overwrite the slot without leaking it.
  EXPECT_EQ(object.references(), 0u);
  EXPECT_EQ(*slot, nullptr);
  ASSERT_EQ(other.QueryInterface(IID_IDispatch, held.put_void()), S_OK);
  EXPECT_EQ(held.get(), static_cast<IDispatch*>(&other));
  held.reset();
  EXPECT_EQ(other.references(), 0u);
}

TEST(ComPtrTest, AsGoesThroughQueryInterface) {
  CountingObject object;
  CountingObject plain(/*offers_dispatch=*/false);
  ComPtr<IUnknown> unknown(&object);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(unknown.As(IID_IDispatch, &dispatch), S_OK);
  EXPECT_EQ(dispatch.get(), static_cast<IDispatch*>(&object));
  EXPECT_EQ(object.references(), 2u);

  ComPtr<IUnknown> plain_unknown(&plain);
  // The failed call attaches null to dispatch, which drops its reference to object: 2 becomes 1.
  EXPECT_EQ(plain_unknown.As(IID_IDispatch, &dispatch), E_NOINTERFACE);
  EXPECT_FALSE(dispatch);  // the old reference went
  EXPECT_EQ(object.references(), 1u);

  // Into itself: the old reference is released after the new one is had.
  ASSERT_EQ(unknown.As(IID_IUnknown, &unknown), S_OK);
  // The count goes 1, 2, 1. Releasing first would take it through 0, which would destroy an
  // ordinary heap object.
  EXPECT_EQ(object.references(), 1u);

  ComPtr<IUnknown> empty;
  EXPECT_EQ(empty.As(IID_IUnknown, &unknown), E_POINTER);
  // The template argument is spelled out because U cannot be deduced from nullptr.
  EXPECT_EQ(unknown.As<IUnknown>(IID_IUnknown, nullptr), E_POINTER);
}

}  // namespace
