// The demo's word lists as the store keeps them, and a demo source read
// whole: names taken from its files stay inside the tree.
#include "tools/vorlex_tmpl/data/demo_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage/codepage.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoContentTest, WordListsBecomeAnsiWithCrLf) {
  struct Case {
    const char* utf8;
    // The expected text, also written in UTF-8. The test converts it with AnsiFromUtf8, so the
    // table needs no code page bytes.
    const char* ansi_as_utf8;
  };
  constexpr Case kCases[] = {
      {"", ""},
      {"one", "one"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"\xEF\xBB\xBFone\n", "one\r\n"},  // byte order mark dropped
      {"\n\n", "\r\n\r\n"},              // empty lines kept
      {"суд\nсудья\n", "суд\r\nсудья\r\n"},
      {"日本\n", "??\r\n"},  // not in the code page
  };
  for (const Case& c : kCases) {
    // Names the input in a failure message, since every case runs through the same EXPECT line.
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(AnsiLinesFromUtf8(c.utf8), AnsiFromUtf8(c.ansi_as_utf8));
  }
}

// Creates the parent folders first, so tests can write nested paths in any order. Binary mode
// keeps the line ends exactly as given.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(DemoContentTest, ReadsADirectionWithItsFiles) {
  TempInstallation installation;
  const fs::path source = installation.Path("demo");
  Write(source / "directions.json",
        "{\"directions\":[{\"dir_id\":3,\"name\":\"Demo\",\"folder\":\"xx\"}]}");
  Write(source / "xx/templates.json",
        "{\"templates\":[{\"name\":\"A\",\"dictionaries\":[\"A\",\"B\"],\"words\":\"w/a.txt\"},"
        "{\"name\":\"B\",\"dictionaries\":[\"B\"]}]}");
  Write(source / "xx/w/a.txt", "alpha\nbeta\n");
  // The fields are parted by tabs. A.bdb is listed twice, for A and for C, to exercise the shared
  // keyword file, and the first line shows that a comment yields no entry.
  Write(source / "xx/infobdb.list", "# comment\nA.bdb\tA\tAlpha\nB.bdb\tB\tBeta\nA.bdb\tC\tC\n");
  Write(source / "xx/keywords/A.kw", "alpha\n");
  Write(source / "xx/keywords/B.kw", "beta\n");

  DemoContent demo;
  std::string error;
  ASSERT_TRUE(LoadDemoContent(source.string(), &demo, &error)) << error;
  // An ASSERT, because the next line indexes the vector and must not run when it is empty.
  ASSERT_EQ(demo.store.directions.size(), 1u);
  const StoreDirection& direction = demo.store.directions[0];
  EXPECT_EQ(direction.dir_id, 3);
  ASSERT_EQ(direction.templates.size(), 2u);
  EXPECT_EQ(direction.templates[0].dictionaries, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(direction.templates[0].streams.at(kWordsStreamName), "alpha\r\nbeta\r\n");
  // Template B has no "words" member, so no stream may appear, not even an empty one.
  EXPECT_TRUE(direction.templates[1].streams.empty());
  // A keyword file listed twice is compiled once; the information file last.
  std::vector<std::string> names;
  for (const DemoFile& file : demo.files) {
    EXPECT_EQ(file.folder, "xx");
    EXPECT_FALSE(file.bytes.empty());
    names.push_back(file.name);
  }
  // Comparing the whole list checks the order and the absence of a second A.bdb at once.
  EXPECT_EQ(names, (std::vector<std::string>{"A.bdb", "B.bdb", "infobdb.tdx"}));
}

TEST(DemoContentTest, FindsTheChosenSourceOrSaysWhereItLooked) {
  TempInstallation installation;
  std::string error;
  // The folder does not exist. The result has to be empty even where a default demo could be
  // found, because a chosen folder rules out the other places.
  EXPECT_EQ(FindDemoSource(installation.Path("none"), &error), "");
  EXPECT_NE(error.find(installation.Path("none")), std::string::npos) << error;
  EXPECT_NE(error.find("--demo-source"), std::string::npos) << error;

  // An empty list of directions is enough here, as the search looks only for the file.
  Write(installation.Path("demo/directions.json"), "{\"directions\":[]}");
  EXPECT_EQ(FindDemoSource(installation.Path("demo"), &error), installation.Path("demo"));
}

}  // namespace
