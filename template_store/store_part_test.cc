// ReadStorePart judged by ReadStoreContent: the part it reads is exactly
// what the whole read gives for the directions it wants, and damage in what
// it reads is refused as the whole read refuses it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "template_store/store_database.h"
#include "template_store/test_store_sql.h"
#include "tests/support/temp_installation.h"

namespace {

// Three directions with templates in an order that is not the order of
// their DirIDs, positions that are not contiguous, and streams of every
// kind of byte.
StoreContent ThreeDirections() {
  StoreContent content;
  content.directions.push_back(
      {7,
       "Английский-Русский",
       "en-ru",
       {{"LAW", {"LAW", "TAX"}, {{"SDBWORDS", "court\r\njudge\r\n"}, {"EMPTY", ""}}},
        {"MED", {"MED"}, {{"BIN", std::string("\0\xFF\r\n\x98", 5)}}},
        {"GEN", {}, {}}}});
  content.directions.push_back({3, "Немецкий-Русский", "de-ru", {}});
  content.directions.push_back(
      {-2, "Французский-Русский", "fr-ru",
       {{"SPORT", {"SPORT", "GEN"}, {{"SDBWORDS", "match\r\n"}}}, {"LAW", {"LAW"}, {}}}});
  return content;
}

// What the whole read gives, cut down to what `part` asks for.
StoreContent Expected(const StoreContent& whole, const std::set<std::int32_t>& wanted,
                      bool all_wanted, bool streams) {
  StoreContent expected = whole;
  for (StoreDirection& direction : expected.directions) {
    if (!all_wanted && !wanted.count(direction.dir_id)) direction.templates.clear();
    if (!streams) {
      for (StoreTemplate& item : direction.templates) item.streams.clear();
    }
  }
  return expected;
}

class StorePartTest : public ::testing::Test {
 protected:
  TempInstallation installation_;
};

TEST_F(StorePartTest, ThePartIsWhatTheWholeReadGivesForTheWantedDirections) {
  const std::string path = TemplateStorePath();
  ASSERT_EQ(WriteStoreContent(path, ThreeDirections()), StoreStatus::kOk);
  // A template that the writer would put elsewhere: positions with gaps.
  RunSql(path,
         "UPDATE templates SET position = 40 WHERE dir_id = 7 AND position = 2;"
         "INSERT INTO templates VALUES(7, 25, 'CHEM');"
         "INSERT INTO dictionaries VALUES(7, 25, 3, 'CHEM');"
         "INSERT INTO dictionaries VALUES(7, 25, 1, 'GEN');");
  StoreContent whole;
  ASSERT_EQ(ReadStoreContent(path, &whole), StoreStatus::kOk);
  ASSERT_EQ(whole.directions[0].templates.size(), 4u);

  struct Case {
    const char* what;
    std::set<std::int32_t> wanted;
    bool all;  // no filter at all
    bool streams;
  };
  const Case kCases[] = {
      {"every direction, streams", {}, true, true},
      {"every direction, no streams", {}, true, false},
      {"the first direction", {7}, false, true},
      {"the first direction, no streams", {7}, false, false},
      {"a direction without templates", {3}, false, true},
      {"the last direction, negative DirID", {-2}, false, true},
      {"two directions", {7, -2}, false, true},
      {"none", {}, false, true},
      {"a DirID the store does not hold", {99}, false, true},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    StorePart part;
    part.streams = row.streams;
    if (!row.all) {
      part.wants_templates = [&row](const StoreDirection& direction) {
        return row.wanted.count(direction.dir_id) > 0;
      };
    }
    StoreContent read;
    ASSERT_EQ(ReadStorePart(path, part, &read), StoreStatus::kOk);
    EXPECT_EQ(read, Expected(whole, row.wanted, row.all, row.streams));
  }
}

TEST_F(StorePartTest, AMissingFileIsAnEmptyStore) {
  StoreContent read = ThreeDirections();
  EXPECT_EQ(ReadStorePart(TemplateStorePath(), StorePart{}, &read), StoreStatus::kOk);
  EXPECT_TRUE(read.directions.empty());
  EXPECT_FALSE(std::filesystem::exists(TemplateStorePath()));
}

// Damage in the rows the part reads; each row damages a good store.
struct Damage {
  const char* what;
  const char* sql;  // null: the file is replaced by text
};
const Damage kDamages[] = {
    {"text, not a database", nullptr},
    {"another schema", "DROP TABLE templates"},
    {"a missing column", "ALTER TABLE directions DROP COLUMN folder"},
    {"other format version", "UPDATE store_format SET version = 2"},
    {"two format rows", "INSERT INTO store_format VALUES(1)"},
    {"no format row", "DELETE FROM store_format"},
    {"dictionary of no template", "INSERT INTO dictionaries VALUES(7, 9, 0, 'X')"},
    {"stream of no template", "INSERT INTO streams VALUES(7, 9, 'S', x'00')"},
    {"name that is a blob", "UPDATE templates SET name = x'4142' WHERE dir_id = 7"},
    {"stream content that is text", "UPDATE streams SET content = 'abc' WHERE dir_id = 7"},
    {"two directions with one DirID",
     "CREATE TABLE d AS SELECT * FROM directions; DROP TABLE directions;"
     " CREATE TABLE directions(position INTEGER PRIMARY KEY, dir_id INTEGER NOT NULL,"
     " name TEXT NOT NULL, folder TEXT NOT NULL);"
     " INSERT INTO directions SELECT * FROM d; INSERT INTO directions VALUES(9, 7, 'x', 'y');"
     " DROP TABLE d"},
    {"dir_id beyond 32 bits", "UPDATE directions SET dir_id = 4294967296 WHERE dir_id = 3"},
};

TEST_F(StorePartTest, DamageInWhatThePartReadsIsRefused) {
  const std::string path = TemplateStorePath();
  StorePart first;
  first.wants_templates = [](const StoreDirection& direction) { return direction.dir_id == 7; };
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::filesystem::remove(path);
    ASSERT_EQ(WriteStoreContent(path, ThreeDirections()), StoreStatus::kOk);
    if (damage.sql == nullptr) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << "directions: en-ru\n";
    } else {
      RunSql(path, damage.sql);
    }
    StoreContent read = ThreeDirections();
    EXPECT_EQ(ReadStorePart(path, first, &read), StoreStatus::kDamaged);
    EXPECT_EQ(read, ThreeDirections());  // untouched on failure
    StoreContent whole;
    EXPECT_EQ(ReadStoreContent(path, &whole), StoreStatus::kDamaged) << "the judge disagrees";
  }
}

TEST_F(StorePartTest, ARowOfADirectionItDoesNotWantIsNotRead) {
  // The whole read refuses the store; a part without that direction does
  // not look at it (its owner, the store component, still refuses it).
  const std::string path = TemplateStorePath();
  ASSERT_EQ(WriteStoreContent(path, ThreeDirections()), StoreStatus::kOk);
  RunSql(path, "UPDATE streams SET content = 'abc' WHERE dir_id = -2");
  StoreContent read;
  EXPECT_EQ(ReadStoreContent(path, &read), StoreStatus::kDamaged);
  StorePart first;
  first.wants_templates = [](const StoreDirection& direction) { return direction.dir_id == 7; };
  ASSERT_EQ(ReadStorePart(path, first, &read), StoreStatus::kOk);
  EXPECT_EQ(read.directions[0], ThreeDirections().directions[0]);
  EXPECT_EQ(ReadStorePart(path, StorePart{}, &read), StoreStatus::kDamaged);
}

}  // namespace
