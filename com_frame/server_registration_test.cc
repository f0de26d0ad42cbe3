/*
 * Runs registration and unregistration over a map of two test classes and reads the registry back.
 * Each test sets up a TempInstallation first, and the checks for an empty root rely on starting
 * without keys.
 */
#include "com_frame/server_registration.h"

#include <gtest/gtest.h>

#include "com_frame/counter_class_for_testing.h"
#include "com_frame/registry_probe_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

using Names = std::vector<std::string>;

constexpr char kModulePath[] = "/opt/lib/libcounter.so";
const std::string kCounterKey = "CLSID\\{5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B03}";
const std::string kSoloKey = "CLSID\\{5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B04}";
const std::string kLibraryKey = "TypeLib\\{5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B05}";

TEST(ServerRegistrationTest, RegistersEveryClassAndItsTypeLibraryOnce) {
  TempInstallation installation;
  ASSERT_EQ(RegisterServerObjects(kCounterObjects, kModulePath), S_OK);

  // The whole list is compared, so a stray key directly under the classes root fails the test as
  // surely as a missing one.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, ""),
            (Names{"CLSID", "Interface", "Test.Counter", "Test.Counter.1", "Test.SoloCounter",
                   "Test.SoloCounter.1", "TypeLib"}));
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kCounterKey + "\\InprocServer32"), kModulePath);
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kSoloKey), "SoloCounter Class");
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, "TypeLib"),
            Names{"{5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B05}"});
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, kLibraryKey + "\\1.0"), "Counter 1.0 Type Library");

  ASSERT_EQ(UnregisterServerObjects(kCounterObjects, kModulePath), S_OK);
  // The four ProgID keys are gone, while CLSID stays as an emptied parent and Interface and
  // TypeLib stay because unregistering leaves type libraries alone.
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, ""), (Names{"CLSID", "Interface", "TypeLib"}));
  EXPECT_TRUE(RegistrySubkeys(HKEY_CLASSES_ROOT, "CLSID").empty());
}

TEST(ServerRegistrationTest, WithoutAModulePathNothingIsWritten) {
  TempInstallation installation;
  EXPECT_EQ(RegisterServerObjects(kCounterObjects, ""), E_UNEXPECTED);
  EXPECT_TRUE(RegistrySubkeys(HKEY_CLASSES_ROOT, "").empty());
}

TEST(ServerRegistrationTest, ABadScriptFailsTheRegistration) {
  TempInstallation installation;
  // The script in the last field opens a quote and never closes it, so it fails in parsing, before
  // any key could be written.
  constexpr ObjectMapEntry kBroken[] = {
      {CLSID_Counter, nullptr, nullptr, {"A.B.1", "A.B", "AB Class"}, nullptr, "HKCR { A = s 'x"}};
  EXPECT_EQ(RegisterServerObjects(kBroken, kModulePath), DISP_E_EXCEPTION);
  // Unregistering parses the same script, so it reports the same error as registering did.
  EXPECT_EQ(UnregisterServerObjects(kBroken, kModulePath), DISP_E_EXCEPTION);
  EXPECT_TRUE(RegistrySubkeys(HKEY_CLASSES_ROOT, "").empty());
}

}  // namespace
