// vorlex-tmpl infofile: a list built into a file that the analyzer's reader
// accepts, dumped back, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "auto_analyzer/template_info_file.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

// Runs the built program itself, so the tests check exit codes and printed messages as a user
// would get them. The arguments are one string, with spaces as separators.
RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " infofile " + arguments);
}

// GoogleTest makes a new fixture object for each test, so each one has its own TempInstallation
// and no files are shared between tests.
class InfofileCommandTest : public ::testing::Test {
 protected:
  std::string Write(const char* name, const std::string& text) {
    const std::string path = installation_.Path(name);
    // Binary mode writes "\r\n" and the Cyrillic bytes exactly as given. The temporary stream is
    // closed at the end of the statement, so the file is complete before the tool opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TempInstallation installation_;
};

TEST_F(InfofileCommandTest, BuildsWhatTheReaderAcceptsAndDumpsItBack) {
  // Besides two entries the list has a comment, an empty line and a line ending in "\r\n", none of
  // which may leave a trace in the entries.
  const std::string list = "law.bdb\tLAW\tLaw\n# a comment\n\ntax.txt\tTAX\tTaxes\r\n";
  const std::string out = installation_.Path("infobdb.tdx");
  ASSERT_EQ(RunTool("build " + Write("list.txt", list) + " " + out).exit_code, 0);

  std::ifstream file(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An entry has three fields of 128 bytes, which makes 384. The two entries fill two of the four
  // blocks, and the reader's header and trailer checks account for the others: 1536 bytes in all.
  EXPECT_EQ(bytes.size(), 4u * 384u);
  CDynamicArray<TemplateEntry> entries;
  ASSERT_TRUE(ReadTemplateInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               &entries));
  ASSERT_EQ(entries.GetSize(), 2);
  // Elements count from 1, so this is the second entry. Comparing with plain "Taxes" also shows
  // that the carriage return was dropped.
  EXPECT_EQ(entries.ElementAt(2).advice_name, "Taxes");

  const RunResult dump = RunTool("dump " + out);
  EXPECT_EQ(dump.exit_code, 0);
  // The dump equals the list without its comment, empty line and carriage return, not the input
  // byte for byte.
  EXPECT_EQ(dump.output, "law.bdb\tLAW\tLaw\ntax.txt\tTAX\tTaxes\n");
}

TEST_F(InfofileCommandTest, Refusals) {
  // The first list exceeds the limit by a single byte; the second has only one tab, hence two
  // fields. Both must name the line and the cause.
  const struct {
    const char* name;
    std::string list;
    const char* message;
  } kCases[] = {
      {"field of 129 bytes", "x\t" + std::string(129, 'N') + "\ty\n",
       "line 1: the name tag is 129 bytes long; a field holds at most 128 bytes"},
      {"two fields", "a\tb\n", "line 1: expected 3 tab-separated fields, found 2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult result =
        RunTool("build " + Write("bad.txt", c.list) + " " + installation_.Path("out.tdx"));
    // A malformed list is an input error, not a usage error.
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  // Exactly 128 bytes fit.
  EXPECT_EQ(RunTool("build " + Write("ok.txt", "x\t" + std::string(128, 'N') + "\ty\n") + " " +
                    installation_.Path("out.tdx"))
                .exit_code,
            0);
  // 385 is one more than 384, so the size alone is enough for the reader to refuse it.
  const RunResult damaged = RunTool("dump " + Write("damaged.tdx", std::string(385, 'x')));
  EXPECT_EQ(damaged.exit_code, 3);
  EXPECT_NE(damaged.output.find("is not a valid template information file"), std::string::npos);
}

// Code page 1251 holds Cyrillic but not Japanese or Latin letters with
// marks: such characters are named with their line.
TEST_F(InfofileCommandTest, CharactersTheCodePageCannotHoldAreWarnedOrRefused) {
  const std::string list = Write(
      "list.txt",
      "law.bdb\tLAW\tПраво\n# comment\ntax.bdb\tTAX\tTaxes 日本\nmed.bdb\tMED\u0101\tMed\n");
  const std::string out = installation_.Path("infobdb.tdx");
  const char* kLines[] = {
      "line 3: the advice name holds '日' (U+65E5), which code page 1251 cannot hold",
      "line 4: the name tag holds '\u0101' (U+0101), which code page 1251 cannot hold",
  };

  const RunResult warned = RunTool("build " + list + " " + out);
  EXPECT_EQ(warned.exit_code, 0) << warned.output;
  for (const char* line : kLines) {
    EXPECT_NE(warned.output.find(std::string("warning: ") + list + ": " + line), std::string::npos)
        << warned.output;
  }
  EXPECT_EQ(warned.output.find("line 1"), std::string::npos) << warned.output;
  // Each of the two lost characters becomes its own question mark.
  EXPECT_NE(RunTool("dump " + out).output.find("Taxes ??"), std::string::npos);

  // The first build left a file here. Without removing it, the check below that a refused build
  // writes nothing would find that older file.
  std::remove(out.c_str());
  const RunResult refused = RunTool("build --strict " + list + " " + out);
  EXPECT_EQ(refused.exit_code, 3) << refused.output;
  for (const char* line : kLines) {
    // The same lines are reported, now with "error: " in front, and both must appear: the strict
    // run may not stop at the first.
    EXPECT_NE(refused.output.find(std::string("error: ") + list + ": " + line), std::string::npos)
        << refused.output;
  }
  EXPECT_FALSE(std::ifstream(out).good());
  // A list the code page holds builds under --strict too.
  EXPECT_EQ(RunTool("build --strict " + Write("ok.txt", "law.bdb\tLAW\tПраво\n") + " " + out)
                .exit_code,
            0);
}

}  // namespace
