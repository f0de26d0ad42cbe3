/*
 * Checks the registry script parser from both sides: the tree it builds from good text, and the
 * message it gives for bad text. Good scripts go through one helper that reports a parse failure
 * and hands back the tree for the test to walk. Bad scripts sit in a table, each paired with a
 * piece of the message it must cause. A last test feeds nesting far beyond any real script to show
 * that depth is limited.
 */
#include "com_frame/registry_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// MODULE is the sole name defined here, so %UNKNOWN% in the table of bad scripts has nothing to
// resolve to and must be refused.
const RegistryReplacements kReplacements = {{"MODULE", "/opt/lib/libx.so"}};

// A failed parse is recorded with its message but does not stop the caller, which then gets a tree
// with no roots. That is why the tests assert sizes, or use at(), before they index into the
// result.
RegistryScript Parse(const std::string& text) {
  RegistryScript script;
  std::string error;
  EXPECT_TRUE(ParseRegistryScript(text, kReplacements, &script, &error)) << error;
  return script;
}

TEST(RegistryScriptTest, ParsesKeysValuesAndRules) {
  const RegistryScript script = Parse(R"(
HKCR
{
	App.Thing.1 = s 'Thing Class'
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
			}
		}
		Delete Stale
	}
}
)");
  // ASSERT rather than EXPECT, because the next lines index roots[0]; with a wrong count they
  // would read past the vector.
  ASSERT_EQ(script.roots.size(), 1u);
  EXPECT_EQ(script.roots[0].root, HKEY_CLASSES_ROOT);
  const auto& keys = script.roots[0].keys;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, "App.Thing.1");
  EXPECT_EQ(keys[0].rule, RegistryKeyRule::kNormal);
  ASSERT_TRUE(keys[0].default_value.has_value());
  EXPECT_EQ(keys[0].default_value->text, "Thing Class");
  ASSERT_EQ(keys[0].subkeys.size(), 1u);
  EXPECT_EQ(keys[0].subkeys[0].default_value->text, "{11111111-2222-3333-4444-555555555555}");

  EXPECT_EQ(keys[1].name, "CLSID");
  EXPECT_EQ(keys[1].rule, RegistryKeyRule::kNoRemove);
  EXPECT_FALSE(keys[1].default_value.has_value());
  // Both children of CLSID are expected in the order written: the ForceRemove key first, then
  // Stale. The lookups below go by position, so they also pin that order.
  ASSERT_EQ(keys[1].subkeys.size(), 2u);
  const RegistryScriptKey& clsid = keys[1].subkeys[0];
  EXPECT_EQ(clsid.name, "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(clsid.rule, RegistryKeyRule::kForceRemove);
  const RegistryScriptKey& server = clsid.subkeys.at(0);
  // The script text was '%MODULE%', so this shows that replacement takes place during parsing and
  // the tree holds the finished path.
  EXPECT_EQ(server.default_value->text, "/opt/lib/libx.so");
  ASSERT_EQ(server.values.size(), 1u);
  EXPECT_EQ(server.values[0].name, "ThreadingModel");
  EXPECT_EQ(server.values[0].value.text, "both");
  EXPECT_EQ(keys[1].subkeys[1].name, "Stale");
  EXPECT_EQ(keys[1].subkeys[1].rule, RegistryKeyRule::kDelete);
}

TEST(RegistryScriptTest, QuotingReplacementsNumbersAndRoots) {
  // The adjacent literals join into one script that packs in the lexical cases: a lower-case root
  // name, doubled quotes in a key name and in a value, %% next to a real replacement, and numbers
  // both quoted and bare.
  const RegistryScript script = Parse(
      "hkey_local_machine { 'It''s a key' = s 'a''b' { val 'Odd Name' = s '100%% of %MODULE%'"
      " val Small = d '42' val Big = d 0xFFFFFFFF } }\n"
      "HKCU { Plain }  HKEY_CLASSES_ROOT { }");
  ASSERT_EQ(script.roots.size(), 3u);
  EXPECT_EQ(script.roots[0].root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(script.roots[1].root, HKEY_CURRENT_USER);
  EXPECT_EQ(script.roots[2].root, HKEY_CLASSES_ROOT);
  // An empty block still yields a root entry, one with no keys.
  EXPECT_TRUE(script.roots[2].keys.empty());
  const RegistryScriptKey& key = script.roots[0].keys.at(0);
  EXPECT_EQ(key.name, "It's a key");
  EXPECT_EQ(key.default_value->text, "a'b");
  ASSERT_EQ(key.values.size(), 3u);
  EXPECT_EQ(key.values[0].name, "Odd Name");
  EXPECT_EQ(key.values[0].value.text, "100% of /opt/lib/libx.so");
  EXPECT_EQ(key.values[1].value.type, RegistryScriptValue::Type::kDword);
  EXPECT_EQ(key.values[1].value.number, 42u);
  // 0xFFFFFFFF is the largest number accepted; the table of bad scripts holds the next one up, as
  // 4294967296 and as 0x100000000.
  EXPECT_EQ(key.values[2].value.number, 0xFFFFFFFFu);
  EXPECT_EQ(script.roots[1].keys.at(0).name, "Plain");

  // A script is zero or more roots, so empty or blank text parses successfully to an empty tree.
  EXPECT_TRUE(Parse("").roots.empty());
  EXPECT_TRUE(Parse(" \n\t ").roots.empty());
}

// The error field is a fragment to be found within the message, so a row can leave out the line
// prefix when the position is not its point.
struct BadScript {
  const char* text;
  const char* error;
};

// The last row breaks on its third line, after two newlines, and so checks that lines are counted
// from 1 and advance with the text.
constexpr BadScript kBadScripts[] = {
    {"HKXX { }", "line 1: expected a root key"},
    {"HKCR", "expected '{' after the root key"},
    {"HKCR {", "missing '}'"},
    {"HKCR { A { B }", "missing '}'"},
    {"HKCR { } }", "expected a root key"},
    {"HKCR { A = s 'x }", "unterminated quoted string"},
    {"HKCR { A = x 'y' }", "unknown value type"},
    {"HKCR { A = b '00' }", "unknown value type"},
    {"HKCR { A = s y }", "expected a quoted string after s"},
    {"HKCR { A = }", "expected a value type"},
    {"HKCR { A = d 'zz' }", "not a 32-bit number"},
    {"HKCR { A = d 4294967296 }", "not a 32-bit number"},
    {"HKCR { A = d 0x }", "not a 32-bit number"},
    {"HKCR { A = d 0x100000000 }", "not a 32-bit number"},
    {"HKCR { A = s '%UNKNOWN%' }", "unknown replacement %UNKNOWN%"},
    {"HKCR { A = s '50%' }", "a '%' without its closing '%'"},
    {"HKCR { NoRemove ForceRemove A }", "more than one of NoRemove"},
    {"HKCR { Delete A = s 'x' }", "a Delete key takes no value and no block"},
    {"HKCR { Delete A { B } }", "a Delete key takes no value and no block"},
    {"HKCR { val A = s 'x' }", "a root key holds no values"},
    {"HKCR { A { val B s 'x' } }", "expected '=' after the value name"},
    {"HKCR { {1234 = s 'x' } }", "braced name without its '}'"},
    {"HKCR { '' = s 'x' }", "empty name"},
    {"HKCR { = s 'x' }", "expected a name"},
    {"HKCR\n{\n\tA = q 'x'\n}", "line 3: unknown value type"},
};

TEST(RegistryScriptTest, BadTextIsRefusedWithWhereAndWhat) {
  for (const BadScript& row : kBadScripts) {
    SCOPED_TRACE(row.text);
    RegistryScript script;
    // One root is planted beforehand so that a parser that cleared or partly filled the output
    // before failing would change the count checked below.
    script.roots.push_back({HKEY_CURRENT_USER, {}});
    std::string error;
    EXPECT_FALSE(ParseRegistryScript(row.text, kReplacements, &script, &error));
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
    EXPECT_EQ(script.roots.size(), 1u);  // untouched
  }
}

// None of the 10000 blocks is closed, so the text is also missing its '}'. Getting the depth
// message instead shows that the limit stops the descent before the end of the text is reached.
TEST(RegistryScriptTest, DeepNestingIsRefusedNotRecursedInto) {
  std::string text = "HKCR {";
  for (int i = 0; i < 10000; ++i) text += " K {";
  RegistryScript script;
  std::string error;
  EXPECT_FALSE(ParseRegistryScript(text, kReplacements, &script, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

}  // namespace
