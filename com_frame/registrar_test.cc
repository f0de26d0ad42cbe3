/*
 * Runs the registrar against a temporary installation's registry and reads the result back with
 * the probe functions. Most tests share one script that uses the four key rules and both value
 * types, plant foreign or stale entries around it, and then check what was written, kept or
 * removed. The others cover broken scripts, failed writes, a read-only hive and the tree deletion
 * on its own.
 */
#include "com_frame/registrar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "com_frame/registry_probe_for_testing.h"
#include "platform/fs/installation.h"
#include "tests/support/temp_installation.h"

namespace {

using Names = std::vector<std::string>;

// Only the text of the path matters here: it is what %MODULE% turns into.
const RegistryReplacements kModule = {{"MODULE", "/opt/lib/libthing.so"}};

// Several tests depend on these exact names. Thing.1 is a normal key, CLSID and Shared are
// NoRemove, the class key is ForceRemove and Stale is Delete. The CLSID below Thing.1 is a
// different key from the one directly below the root.
constexpr char kScript[] = R"(
HKCR
{
	Thing.1 = s 'Thing Class'
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
	}
	NoRemove CLSID
	{
		ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'both'
				val Count = d 7
			}
		}
	}
	NoRemove Shared
	{
		val Ours = s 'x'
		Mine
	}
	Delete Stale
}
)";

const std::string kClassKey = "CLSID\\{11111111-2222-3333-4444-555555555555}";

// The test framework builds a new fixture object for each test, so each one starts with its own
// installation and no keys left from another.
class RegistrarTest : public ::testing::Test {
 protected:
  TempInstallation installation_;
};

TEST_F(RegistrarTest, RegistrationWritesEveryKeyAndValue) {
  // Stale has to exist beforehand, with a subkey, or the check that Delete removed it would pass
  // without proving anything.
  WriteRegistryString(HKEY_CLASSES_ROOT, "Stale\\Below", nullptr, "old");
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);

  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, "Thing.1"), "Thing Class");
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, "Thing.1\\CLSID"),
            "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kClassKey), "Thing Class");
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32"),
            "/opt/lib/libthing.so");
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel"),
            "both");
  EXPECT_EQ(RegistryDword(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "Count"), 7u);
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, "Shared", "Ours"), "x");
  EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Shared\\Mine"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Stale"));
  // The classes root is the machine's Software\Classes.
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, "Software\\Classes\\Thing.1"), "Thing Class");
}

TEST_F(RegistrarTest, ForceRemoveReplacesTheWholeKeyOthersKeepWhatIsThere) {
  // The extra subkey also makes the class key differ from the script, so it is really replaced and
  // not skipped as already matching.
  WriteRegistryString(HKEY_CLASSES_ROOT, kClassKey + "\\Leftover", nullptr, "old");
  WriteRegistryString(HKEY_CLASSES_ROOT, "Thing.1\\Foreign", nullptr, "theirs");
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, kClassKey), Names{"InprocServer32"});
  // Foreign survives because Thing.1 is a normal key and registration only adds to it.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "Thing.1"), (Names{"CLSID", "Foreign"}));
}

TEST_F(RegistrarTest, UnregistrationRemovesWhatTheScriptAddedAndNoMore) {
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);
  // These three writes stand for other programs: a class beside ours, a value in a shared key, and
  // a subkey inside a key that the script created.
  WriteRegistryString(HKEY_CLASSES_ROOT, "CLSID\\{OTHER}", nullptr, "another class");
  WriteRegistryString(HKEY_CLASSES_ROOT, "Shared", "Theirs", "y");
  WriteRegistryString(HKEY_CLASSES_ROOT, "Shared\\Mine\\Added", nullptr, "someone's");

  ASSERT_EQ(UnregisterScript(kScript, kModule, nullptr), S_OK);
  struct Row {
    std::string key;
    bool exists;
  };
  const Row rows[] = {
      {"Thing.1", false},        // normal key: gone with its CLSID subkey
      {kClassKey, false},        // ForceRemove: gone with everything below
      {"CLSID", true},           // NoRemove
      {"CLSID\\{OTHER}", true},  // not the script's
      {"Shared", true},
      {"Shared\\Mine", true},  // normal, but someone else's subkey is in it
      {"Shared\\Mine\\Added", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, row.key), row.exists);
  }
  // Ours was listed in the script and is gone; Theirs was not and stays.
  EXPECT_EQ(RegistryValueNames(HKEY_CLASSES_ROOT, "Shared"), Names{"Theirs"});

  // Again, with everything already gone: still fine.
  EXPECT_EQ(UnregisterScript(kScript, kModule, nullptr), S_OK);
}

TEST_F(RegistrarTest, BadScriptWritesNothing) {
  // The fault comes after a complete, valid script, so a registrar that wrote while parsing would
  // leave keys behind and fail the check below.
  const std::string bad = std::string(kScript) + "HKCR { Late = s 'unterminated }";
  std::string error;
  EXPECT_EQ(RegisterScript(bad, kModule, &error), kRegistryScriptSyntaxError);
  EXPECT_NE(error.find("unterminated"), std::string::npos) << error;
  EXPECT_TRUE(RegistrySubkeys(HKEY_CLASSES_ROOT, "").empty());
  EXPECT_EQ(UnregisterScript(bad, kModule, &error), kRegistryScriptSyntaxError);
  // An unknown replacement is a syntax error too, and is found before anything is written.
  EXPECT_EQ(RegisterScript("HKCR { A = s '%NOPE%' }", kModule, &error), kRegistryScriptSyntaxError);
  EXPECT_TRUE(RegistrySubkeys(HKEY_CLASSES_ROOT, "").empty());
}

TEST_F(RegistrarTest, DeleteRegistryTreeTakesEveryLevel) {
  // Branches of different depth make the deletion recurse and move on to siblings; Beside shows
  // that it stays within the named key.
  for (const char* path : {"Top\\A\\B\\C", "Top\\A\\D", "Top\\E", "Beside"}) {
    WriteRegistryString(HKEY_CLASSES_ROOT, path, "v", "1");
  }
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, "Top"), ERROR_SUCCESS);
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, ""), Names{"Beside"});
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, "Top"), ERROR_SUCCESS);  // missing is fine
  // Each level of the recursion opens a handle, so a count of zero shows that they were all closed
  // again.
  EXPECT_EQ(RegOpenHandleCount(), 0);
}

TEST_F(RegistrarTest, RegisteringAgainWritesNothing) {
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);
  struct stat before {};
  ASSERT_EQ(stat(MachineHivePath().c_str(), &before), 0);
  // Waits 20 ms so that a rewrite of the hive file would show up as a different modification time.
  usleep(20000);
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);
  struct stat after {};
  ASSERT_EQ(stat(MachineHivePath().c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  // A ForceRemove key that differs in any value is still replaced whole.
  WriteRegistryString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel", "x");
  // The changed value sits one level below the ForceRemove key, so the comparison has to go down
  // into subkeys to notice it.
  ASSERT_EQ(RegisterScript(kScript, kModule, nullptr), S_OK);
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel"),
            "both");
}

TEST_F(RegistrarTest, AFailedRegistrationLeavesNothingOfItself) {
  WriteRegistryString(HKEY_CLASSES_ROOT, "Existing", nullptr, "x");
  // The second key's name is too long for the registry: the first key was
  // written by then and must go again.
  const std::string script =
      "HKCR { First = s 'a' { Inner = s 'b' } Second { " + std::string(300, 'n') + " = s 'c' } }";
  EXPECT_TRUE(FAILED(RegisterScript(script, kModule, nullptr)));
  // Existing was there before the call, so the registry is back at its earlier state and not
  // merely emptied.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, ""), Names{"Existing"});
}

TEST_F(RegistrarTest, ReadOnlyHiveGivesAccessDenied) {
  WriteRegistryString(HKEY_CLASSES_ROOT, "Existing", nullptr, "x");
  // The write above comes first so that there is a hive file to make read-only.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  EXPECT_EQ(RegisterScript(kScript, kModule, nullptr), E_ACCESSDENIED);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Thing.1"));
}

}  // namespace
