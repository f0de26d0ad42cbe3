// CDynamicArray in the delivered build: growth, bounds and fallbacks, with
// the diagnostic log switched off.
#include "analyzer_base/dynamic_array.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "analyzer_base/dynamic_array_test_support.h"
#include "analyzer_base/template_entry.h"

namespace {

// Each capacity is the size rounded up to a multiple of 32: 33 gives (33 + 31) / 32 * 32 = 64, and
// 200 gives 7 * 32 = 224. Once 65 has brought 96, the sizes 3, -1 and 0 leave it there. SetSize
// returns 0 both for the refused -1 and for the valid 0, so the count is what tells them apart: 3
// against 0.
TEST(DynamicArrayTest, GrowsInStepsOf32AndNeverShrinks) {
  struct Step {
    std::int32_t size;
    std::int32_t returned;
    std::int32_t count;
    std::int32_t capacity;
  };
  // Applied in order to one array.
  constexpr std::array<Step, 9> kSteps = {{
      {32, 32, 32, 32},
      {33, 33, 33, 64},
      {64, 64, 64, 64},
      {65, 65, 65, 96},
      {3, 3, 3, 96},
      {-1, 0, 3, 96},
      {0, 0, 0, 96},
      {96, 96, 96, 96},
      {200, 200, 200, 224},
  }};
  CDynamicArray<int> array;
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_EQ(array.GetCapacity(), 32);
  // The rows build on each other, because capacity depends on the largest size so far: 3 would
  // leave 32 in a new array but leaves 96 here.
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.size);
    EXPECT_EQ(array.SetSize(step.size), step.returned);
    EXPECT_EQ(array.GetSize(), step.count);
    EXPECT_EQ(array.GetCapacity(), step.capacity);
  }
}

TEST(DynamicArrayTest, GrowingKeepsTheElementsInUse) {
  CDynamicArray<std::string> array;
  array.SetSize(32);
  for (int i = 1; i <= 32; ++i) array.ElementAt(i) = "s" + std::to_string(i);
  // 100 rounds up to 128, so the 32 strings are moved into new storage; positions 33 to 100 come
  // from its default construction.
  array.SetSize(100);
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(array.ElementAt(i), "s" + std::to_string(i));
  for (int i = 33; i <= 100; ++i) EXPECT_EQ(array.ElementAt(i), "") << i;
}

TEST(DynamicArrayTest, ShrinkingKeepsPositionsBeyondTheCount) {
  CDynamicArray<TemplateEntry> array;
  array.SetSize(5);
  for (int i = 1; i <= 5; ++i) {
    array.ElementAt(i) = {"file" + std::to_string(i), "tag" + std::to_string(i), "advice"};
  }
  // Both 2 and 5 fit the capacity of 32, so these calls change the count alone and no element is
  // moved or rebuilt.
  array.SetSize(2);
  EXPECT_EQ(array.GetSize(), 2);
  array.SetSize(5);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(array.ElementAt(i).keyword_file_name, "file" + std::to_string(i));
    EXPECT_EQ(array.ElementAt(i).name_tag, "tag" + std::to_string(i));
  }
}

TEST(DynamicArrayTest, ElementsBeyondTheOldCountAreFreshAfterGrowth) {
  // Positions 3..5 held values but were not in use when the array grew, so
  // the grown storage does not carry them.
  CDynamicArray<std::string> array;
  array.SetSize(5);
  for (int i = 1; i <= 5; ++i) array.ElementAt(i) = "old";
  array.SetSize(2);
  // 40 exceeds 32, so SetSize builds 64 new strings and moves just the two that count_ covers at
  // that moment.
  array.SetSize(40);
  EXPECT_EQ(array.ElementAt(2), "old");
  EXPECT_EQ(array.ElementAt(3), "");
}

TEST(DynamicArrayTest, BadPositionsAnswerTheLastAllocatedElement) {
  CDynamicArray<int> array;
  array.SetSize(3);
  // Positions 4 and 32 exist in storage but lie above the count of 3, so they are refused like 33.
  // ElementAt compares before it subtracts 1, so INT32_MIN does not overflow.
  const std::int32_t kBadPositions[] = {0, -1, 4, 32, 33, INT32_MIN, INT32_MAX};
  for (std::int32_t position : kBadPositions) {
    SCOPED_TRACE(position);
    int& fallback = array.ElementAt(position);
    fallback = position;  // a real element that can be written
    // Raising the count to 32 makes the last element reachable by a valid position. It needs no
    // new storage, so the address in fallback still holds.
    array.SetSize(32);
    EXPECT_EQ(&array.ElementAt(32), &fallback);
    EXPECT_EQ(array.ElementAt(32), position);
    // Back to 3, or 4 and 32 would be valid positions in the rounds that follow.
    array.SetSize(3);
  }
}

TEST(DynamicArrayTest, FailedGrowthLeavesTheArrayAsItWas) {
  CDynamicArray<FailingElement> array;
  array.SetSize(4);
  array.ElementAt(4).value = 44;
  // The flag is shared by all FailingElement objects, so it is set just around the call that has
  // to fail. SetSize allocates before it moves anything, which is why element 4 still holds 44
  // afterwards.
  FailingElement::fail_constructions = true;
  EXPECT_EQ(array.SetSize(33), 0);
  FailingElement::fail_constructions = false;
  EXPECT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array.GetCapacity(), 32);
  EXPECT_EQ(array.ElementAt(4).value, 44);
  // An impossible 32-bit capacity is a failed allocation too.
  EXPECT_EQ(array.SetSize(INT32_MAX), 0);
  // INT32_MAX rounds up to 2147483648, one more than 32 bits can hold, so SetSize gives up without
  // calling Allocate.
  EXPECT_EQ(array.GetSize(), 4);
}

TEST(DynamicArrayTest, WithoutInitialStorageTheFirstGrowthAllocates) {
  FailingElement::fail_constructions = true;
  CDynamicArray<FailingElement> array;
  // The flag has to be clear before ElementAt runs: the spare element is constructed at its first
  // use, outside the try block of Allocate, and an exception there would reach the test.
  FailingElement::fail_constructions = false;
  EXPECT_EQ(array.GetCapacity(), 0);
  // No element exists: a bad position gets the shared spare element.
  array.ElementAt(1).value = 7;
  EXPECT_EQ(array.ElementAt(0).value, 7);
  // This 0 is a success: 0 is not above the capacity of 0, so nothing is allocated. The next call,
  // with 1, allocates the first 32 elements.
  EXPECT_EQ(array.SetSize(0), 0);
  EXPECT_EQ(array.SetSize(1), 1);
  EXPECT_EQ(array.GetCapacity(), 32);
  // The value is 0 and not 7 because the element now comes from the array's own storage.
  EXPECT_EQ(array.ElementAt(1).value, 0);
}

TEST(DynamicArrayTest, DeliveredBuildWritesNoLog) {
  if (ArrayErrorLogEnabled()) GTEST_SKIP() << "this build writes the log";
  // The log's name is relative, so the folder has to be current before the first failure for the
  // final check to look in the right place.
  CurrentFolderInTempInstallation folder;
  CDynamicArray<int> array;
  array.ElementAt(7);
  FailingElement::fail_constructions = true;
  CDynamicArray<FailingElement> failing;
  FailingElement::fail_constructions = false;
  EXPECT_FALSE(std::filesystem::exists("dyn_err.log"));
}

}  // namespace
