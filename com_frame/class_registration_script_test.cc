/*
 * Checks the generated script in two ways: against the exact text for plain names, and by parsing
 * it back for names that need quoting. The parser also fills in %MODULE%, so the round trip covers
 * escaping and substitution together. The last test covers the choice between an entry's own
 * script and the generated one.
 */
#include "com_frame/class_registration_script.h"

#include <gtest/gtest.h>

#include "com_frame/registry_script.h"

namespace {

// {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}
DEFINE_GUID(CLSID_Thing, 0x0A1B2C3D, 0x4E5F, 0x6071, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8,
            0xF9);

TEST(ClassRegistrationScriptTest, HasTheRegistrationShapeOfAnInProcessClass) {
  const ClassRegistration row = {"Vorlex5.Thing.1", "Vorlex5.Thing", "Vorlex5Thing Class"};
  EXPECT_EQ(ClassRegistrationScript(CLSID_Thing, row),
            "HKCR\n"
            "{\n"
            "\tVorlex5.Thing.1 = s 'Vorlex5Thing Class'\n"
            "\t{\n"
            "\t\tCLSID = s '{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}'\n"
            "\t}\n"
            "\tVorlex5.Thing = s 'Vorlex5Thing Class'\n"
            "\t{\n"
            "\t\tCLSID = s '{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}'\n"
            "\t}\n"
            "\tNoRemove CLSID\n"
            "\t{\n"
            "\t\tForceRemove {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9} = s 'Vorlex5Thing Class'\n"
            "\t\t{\n"
            "\t\t\tProgID = s 'Vorlex5.Thing.1'\n"
            "\t\t\tVersionIndependentProgID = s 'Vorlex5.Thing'\n"
            "\t\t\tInprocServer32 = s '%MODULE%'\n"
            "\t\t\t{\n"
            "\t\t\t\tval ThreadingModel = s 'both'\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t}\n"
            "}\n");
}

TEST(ClassRegistrationScriptTest, OddCharactersSurviveTheRoundTrip) {
  // The space and the percent sign force both ProgIDs into quotes, and the description needs both
  // kinds of doubling.
  const ClassRegistration row = {"Odd Name.1", "Odd%Name", "It's 100% odd"};
  RegistryScript script;
  std::string error;
  // The module path holds a quote too, which must not end the string it is substituted into.
  ASSERT_TRUE(ParseRegistryScript(ClassRegistrationScript(CLSID_Thing, row),
                                  {{"MODULE", "/lib/it's.so"}}, &script, &error))
      << error;
  const auto& keys = script.roots.at(0).keys;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].name, "Odd Name.1");
  EXPECT_EQ(keys[1].name, "Odd%Name");
  EXPECT_EQ(keys[0].default_value->text, "It's 100% odd");
  // keys[2] is CLSID, and its subkey is the class id; below that, index 1 is
  // VersionIndependentProgID and index 2 InprocServer32.
  const RegistryScriptKey& clsid = keys[2].subkeys.at(0);
  EXPECT_EQ(clsid.subkeys.at(1).default_value->text, "Odd%Name");
  EXPECT_EQ(clsid.subkeys.at(2).default_value->text, "/lib/it's.so");
}

TEST(ClassRegistrationScriptTest, AnEntrysOwnScriptWins) {
  // The script member is left out and so starts as null, which makes the first call generate the
  // text.
  ObjectMapEntry entry = {CLSID_Thing, nullptr, nullptr, {"A.B.1", "A.B", "AB Class"}, nullptr};
  EXPECT_EQ(RegistrationScriptOf(entry), ClassRegistrationScript(CLSID_Thing, entry.registration));
  entry.script = "HKCR { Own }";
  EXPECT_EQ(RegistrationScriptOf(entry), "HKCR { Own }");
}

}  // namespace
