// vorlex-tmpl install --demo, run as a person runs it: into a temporary
// installation, twice, over a user's data, and from broken demo sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/codepage/codepage.h"
#include "template_store/store_database.h"
#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixture = CLI_DEMO_FIXTURE;

// The extra text is appended without a separator, so it has to begin with its own space, as "
// --force" does.
std::string InstallDemoFrom(const std::string& source, const std::string& extra = "") {
  return "install --demo --demo-source " + ShellQuoted(source) + extra;
}

// Bytes and modification time of every file below the installation's data
// folder, and of the store.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(
    const TempInstallation& installation) {
  // Keyed by path, so comparing two snapshots reveals added and removed files as well as changed
  // ones. Because the time is included, rewriting a file with identical bytes can show up too.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  auto add = [&](const fs::path& path) {
    files[path.string()] = {ReadFileBytes(path.string()), fs::last_write_time(path)};
  };
  // The iterator throws when the folder is missing, and so does last_write_time for the store
  // below, so a snapshot may be taken only after a successful install.
  for (const auto& entry : fs::recursive_directory_iterator(installation.Path("TDX")))
    if (entry.is_regular_file()) add(entry.path());
  add(installation.Path("templates.db"));
  return files;
}

// Both keys are needed, since LAW exists in each direction. The pointer leads into `content` and
// is valid only while that lives unchanged; null means no such template.
const StoreTemplate* FindTemplate(const StoreContent& content, std::int32_t dir_id,
                                  const std::string& name) {
  for (const StoreDirection& direction : content.directions) {
    if (direction.dir_id != dir_id) continue;
    for (const StoreTemplate& item : direction.templates)
      if (item.name == name) return &item;
  }
  return nullptr;
}

TEST(CliInstallTest, DemoFillsTheStoreAndTheDataFolders) {
  TempInstallation installation;
  RunResult result = RunVorlexTmpl(InstallDemoFrom(kFixture));
  ASSERT_EQ(result.exit_code, 0) << result.output;

  StoreContent content;
  ASSERT_EQ(ReadStoreContent(installation.Path("templates.db"), &content), StoreStatus::kOk);
  // Fatal, because the next lines index both directions.
  ASSERT_EQ(content.directions.size(), 2u);
  EXPECT_EQ(content.directions[0].name, "Английский-Русский");
  EXPECT_EQ(content.directions[1].folder, "ru-en");

  // Word lists: ANSI with CR LF, whatever line ends the source had.
  struct StreamCase {
    std::int32_t dir_id;
    const char* name;
    std::string words;  // UTF-8, CR LF
  };
  // Expected text is kept readable as UTF-8 and converted only for the comparison. The FIN row
  // shows that line ends are converted but none is added after the last word.
  const StreamCase cases[] = {
      {1, "LAW", "court\r\njudge\r\nplaintiff\r\nverdict\r\n"},    // LF source
      {1, "MED", "patient\r\ndoctor\r\nsurgery\r\nhospital\r\n"},  // CR LF source
      {1, "FIN", "bank\r\nloan\r\ncredit\r\ninvestment"},          // no final line end
      {2, "LAW", "суд\r\nсудья\r\nистец\r\n"},                     // Cyrillic: windows-1251 bytes
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dir_id) + " " + c.name);
    const StoreTemplate* item = FindTemplate(content, c.dir_id, c.name);
    // The two assertions guard the pointer and the at() call that follow; at() would throw for a
    // missing stream.
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->streams.count("SDBWORDS"), 1u);
    // Compared as bytes, which tells the encodings apart: "суд" is 6 bytes in UTF-8 but 3 in
    // windows-1251.
    EXPECT_EQ(item->streams.at("SDBWORDS"), AnsiFromUtf8(c.words));
  }
  const StoreTemplate* without_words = FindTemplate(content, 2, "MED");
  ASSERT_NE(without_words, nullptr);
  // A template without a word list gets no stream at all, not an empty one.
  EXPECT_TRUE(without_words->streams.empty());

  for (const char* file :
       {"TDX/DATA/en-ru/LAW.bdb", "TDX/DATA/en-ru/MED.bdb", "TDX/DATA/en-ru/FIN.bdb",
        "TDX/DATA/en-ru/infobdb.tdx", "TDX/DATA/ru-en/LAW.bdb", "TDX/DATA/ru-en/infobdb.tdx"}) {
    EXPECT_TRUE(fs::is_regular_file(installation.Path(file))) << file;
  }
  RunResult listed =
      RunVorlexTmpl("infofile dump " + installation.Path("TDX/DATA/ru-en/infobdb.tdx"));
  EXPECT_EQ(listed.exit_code, 0);
  // The whole output is compared, so an extra, missing or reordered entry fails, and so would
  // names printed in the ANSI code page.
  EXPECT_EQ(listed.output, "LAW.bdb\tLAW\tЮридический\nMED.bdb\tMED\tМедицинский\n");
}

TEST(CliInstallTest, SecondRunChangesNothing) {
  TempInstallation installation;
  ASSERT_EQ(RunVorlexTmpl(InstallDemoFrom(kFixture)).exit_code, 0);
  const auto before = Snapshot(installation);
  // The registrations are written again (their scripts replace the class
  // keys), so the machine hive is compared by what it holds.
  const RunResult registered_before = RunVorlexTmpl("components --json");
  ASSERT_EQ(registered_before.exit_code, 0) << registered_before.output;
  RunResult second = RunVorlexTmpl(InstallDemoFrom(kFixture));
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_NE(second.output.find("demo store unchanged"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("0 written"), std::string::npos) << second.output;
  // Stronger than the messages above: the files themselves must have kept their bytes and times,
  // whatever the command reported.
  EXPECT_EQ(Snapshot(installation), before);
  EXPECT_EQ(RunVorlexTmpl("components --json").output, registered_before.output);
}

TEST(CliInstallTest, UserDataIsKeptUnlessForced) {
  // One way to turn an installed demo into user data. `spoil` is a plain function pointer, so its
  // lambdas cannot capture and get the installation as their argument.
  struct Case {
    const char* what;
    const char* named;  // what the message must name
    void (*spoil)(const TempInstallation&);
  };
  const Case cases[] = {
      {"a keyword file with other bytes", "en-ru/MED.bdb",
       [](const TempInstallation& i) { WriteFileBytes(i.Path("TDX/DATA/en-ru/MED.bdb"), "mine"); }},
      {"a store with other content", "templates.db",
       [](const TempInstallation& i) {
         StoreContent mine;
         mine.directions.push_back({7, "Mine", "mine", {}});
         // A fatal failure in a lambda returns from the lambda only; the loop below would carry on
         // with the case.
         ASSERT_EQ(WriteStoreContent(i.Path("templates.db"), mine), StoreStatus::kOk);
       }},
      {"a damaged store", "templates.db",
       [](const TempInstallation& i) { WriteFileBytes(i.Path("templates.db"), "not a store"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh installation for each case, so the damage done by one cannot cause the refusal
    // expected in the next.
    TempInstallation installation;
    ASSERT_EQ(RunVorlexTmpl(InstallDemoFrom(kFixture)).exit_code, 0);
    c.spoil(installation);
    // Taken after the damage, so it records the user's state that a refused install has to leave
    // behind.
    const auto spoiled = Snapshot(installation);

    RunResult kept = RunVorlexTmpl(InstallDemoFrom(kFixture));
    EXPECT_EQ(kept.exit_code, 3) << kept.output;
    EXPECT_NE(kept.output.find(c.named), std::string::npos) << kept.output;
    EXPECT_NE(kept.output.find("--force"), std::string::npos) << kept.output;
    // Covers the other files too: a refusal over one file must not come after some of the rest
    // were already written.
    EXPECT_EQ(Snapshot(installation), spoiled);

    RunResult forced = RunVorlexTmpl(InstallDemoFrom(kFixture, " --force"));
    EXPECT_EQ(forced.exit_code, 0) << forced.output;
    // A plain run after the forced one must succeed with nothing to write. That shows --force
    // restored the complete demo state, which its own exit code does not prove.
    RunResult again = RunVorlexTmpl(InstallDemoFrom(kFixture));
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_NE(again.output.find("0 written"), std::string::npos) << again.output;
  }
}

TEST(CliInstallTest, ForceReplacesALinkInsteadOfWritingThroughIt) {
  TempInstallation installation;
  ASSERT_EQ(RunVorlexTmpl(InstallDemoFrom(kFixture)).exit_code, 0);
  const std::string elsewhere = installation.Path("elsewhere.txt");
  const std::string data_file = installation.Path("TDX/DATA/en-ru/MED.bdb");
  // Read while the demo file is still in place; once the link replaces it, the same path would
  // yield the user's bytes.
  const std::string demo_bytes = ReadFileBytes(data_file);
  WriteFileBytes(elsewhere, "a file of the user's, outside the data folder");
  // create_symlink fails when the path already exists, so the file has to go first.
  fs::remove(data_file);
  fs::create_symlink(elsewhere, data_file);

  RunResult kept = RunVorlexTmpl(InstallDemoFrom(kFixture));
  EXPECT_EQ(kept.exit_code, 3) << kept.output;
  RunResult forced = RunVorlexTmpl(InstallDemoFrom(kFixture, " --force"));
  EXPECT_EQ(forced.exit_code, 0) << forced.output;
  // The three checks work together. Reading data_file alone would also succeed if the demo bytes
  // had gone through the link, so the target must be unchanged and the link gone as well.
  EXPECT_EQ(ReadFileBytes(elsewhere), "a file of the user's, outside the data folder");
  EXPECT_FALSE(fs::is_symlink(data_file));
  EXPECT_EQ(ReadFileBytes(data_file), demo_bytes);
}

TEST(CliInstallTest, BrokenDemoSourceInstallsNothing) {
  // One edit to a copied demo source, and a text the error message must contain so that the user
  // can find the cause.
  struct Case {
    const char* what;
    const char* file;     // relative to the copied source; replaced by `content`
    const char* content;  // null: the file is removed
    const char* named;    // what the message must name
  };
  const Case cases[] = {
      {"no directions.json", "directions.json", nullptr, "--demo-source"},
      {"templates.json is not JSON", "en-ru/templates.json", "{\"templates\": [", "templates.json"},
      {"a word list outside the tree", "en-ru/templates.json",
       "{\"templates\":[{\"name\":\"LAW\",\"dictionaries\":[\"LAW\"],\"words\":\"../../x\"}]}",
       "\"words\""},
      {"a missing word list", "en-ru/words/LAW.txt", nullptr, "LAW.txt"},
      {"a missing keyword source", "ru-en/keywords/MED.kw", nullptr, "MED.kw"},
      {"a keyword file name with a folder", "ru-en/infobdb.list", "../LAW.bdb\tLAW\tLaw\n",
       "../LAW.bdb"},
      {"a direction folder outside the tree", "directions.json",
       "{\"directions\":[{\"dir_id\":1,\"name\":\"x\",\"folder\":\"..\"}]}", "folder"},
      // A zero byte ends a path: the folder's files would become one file.
      {"a direction folder with a zero byte", "directions.json",
       "{\"directions\":[{\"dir_id\":1,\"name\":\"x\",\"folder\":\"en-ru\\u0000\"}]}",
       "folder"},
      {"a keyword file name with a control character", "ru-en/infobdb.list",
       "LAW\x01.bdb\tLAW\tLaw\n", "not a keyword file name"},
      {"a word list path with a zero byte", "en-ru/templates.json",
       "{\"templates\":[{\"name\":\"LAW\",\"dictionaries\":[\"LAW\"],"
       "\"words\":\"words/LAW.txt\\u0000x\"}]}",
       "\"words\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempInstallation installation;
    const std::string source = installation.Path("demo-source");
    // Each case edits its own copy, because the fixture is shared with the other tests and has to
    // stay whole.
    fs::copy(kFixture, source, fs::copy_options::recursive);
    if (c.content == nullptr) {
      fs::remove(source + "/" + c.file);
    } else {
      WriteFileBytes(source + "/" + c.file, c.content);
    }
    RunResult result = RunVorlexTmpl(InstallDemoFrom(source));
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_NE(result.output.find(c.named), std::string::npos) << result.output;
    // Some cases break only ru-en, for instance its MED.kw, yet neither the store nor the en-ru
    // folder may exist afterwards. The whole source therefore has to be checked before the first
    // of these is written.
    EXPECT_FALSE(fs::exists(installation.Path("templates.db")));
    EXPECT_FALSE(fs::exists(installation.Path("TDX/DATA/en-ru")));
  }
}

}  // namespace
