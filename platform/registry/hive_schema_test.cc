// The fixed list of schema objects that a hive is checked against is what
// the SQLite in use records for a hive made now.
#include "platform/registry/hive_schema.h"

#include <gtest/gtest.h>

namespace {

TEST(HiveSchemaTest, TheExpectedSchemaIsTheSchemaOfANewHive) {
  const std::vector<HiveSchemaRow> made = SchemaOfANewHive();
  ASSERT_FALSE(made.empty()) << "no hive could be made in memory";
  ASSERT_EQ(made.size(), ExpectedHiveSchema().size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(std::get<1>(made[i]));
    EXPECT_EQ(made[i], ExpectedHiveSchema()[i]);
  }
}

}  // namespace
