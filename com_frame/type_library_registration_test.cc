/*
 * Registers a small made-up library with two interfaces and reads the resulting keys back one by
 * one. Expected values are written out as literals rather than built from the code under test, so
 * a change in key layout or number format shows up here. A second registration under another path
 * then checks that existing keys are overwritten.
 */
#include "com_frame/type_library_registration.h"

#include <gtest/gtest.h>

#include "com_frame/registry_probe_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

// {A0000000-0000-0000-0000-00000000000A}
DEFINE_GUID(LIBID_Sample, 0xA0000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A);
// {B0000000-0000-0000-0000-00000000000B}
DEFINE_GUID(IID_IFirst, 0xB0000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0B);
// {C0000000-0000-0000-0000-00000000000C}
DEFINE_GUID(IID_ISecond, 0xC0000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C);

constexpr DispatchInterface kFirst = {"IFirst", IID_IFirst, "IFirst Interface", {}};
constexpr DispatchInterface kSecond = {"ISecond", IID_ISecond, "ISecond Interface", {}};
// Two interfaces, so the rows for the second one show that the loop goes on past the first.
constexpr const DispatchInterface* kInterfaces[] = {&kFirst, &kSecond};
// The locale 0x409 is what the "409" subkey in the expected paths comes from.
constexpr TypeLibrary kLibrary = {
    .libid = LIBID_Sample,
    .name = "SAMPLELib",
    .help = "Sample 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kInterfaces,
};

TEST(TypeLibraryRegistrationTest, WritesTheLibraryAndItsInterfaces) {
  TempInstallation installation;
  ASSERT_EQ(RegisterTypeLibrary(kLibrary, "/opt/vorlex/lib/libsample.so"), S_OK);

  const std::string lib = "TypeLib\\{A0000000-0000-0000-0000-00000000000A}";
  // A null value_name asks for the key's default value; only the Version rows name one.
  struct Row {
    std::string key;
    const char* value_name;
    const char* expected;
  };
  const Row rows[] = {
      {lib + "\\1.0", nullptr, "Sample 1.0 Type Library"},
      {lib + "\\1.0\\409\\linux", nullptr, "/opt/vorlex/lib/libsample.so"},
      {lib + "\\1.0\\FLAGS", nullptr, "0"},
      {lib + "\\1.0\\HELPDIR", nullptr, "/opt/vorlex/lib"},
      {"Interface\\{B0000000-0000-0000-0000-00000000000B}", nullptr, "IFirst"},
      {"Interface\\{B0000000-0000-0000-0000-00000000000B}\\ProxyStubClsid32", nullptr,
       "{00020424-0000-0000-C000-000000000046}"},
      {"Interface\\{B0000000-0000-0000-0000-00000000000B}\\TypeLib", nullptr,
       "{A0000000-0000-0000-0000-00000000000A}"},
      {"Interface\\{B0000000-0000-0000-0000-00000000000B}\\TypeLib", "Version", "1.0"},
      {"Interface\\{C0000000-0000-0000-0000-00000000000C}", nullptr, "ISecond"},
      {"Interface\\{C0000000-0000-0000-0000-00000000000C}\\TypeLib", "Version", "1.0"},
  };
  for (const Row& row : rows) {
    // Puts the key into the failure message, since all rows share the same check.
    SCOPED_TRACE(row.key);
    EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, row.key, row.value_name), row.expected);
  }
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, lib), std::vector<std::string>{"1.0"});
  // Only direct children are listed, so "linux" does not appear: it lies one level down, under
  // "409".
  EXPECT_EQ(RegistrySubkeys(HKEY_CLASSES_ROOT, lib + "\\1.0"),
            (std::vector<std::string>{"409", "FLAGS", "HELPDIR"}));

  // Registering again rewrites the same keys.
  ASSERT_EQ(RegisterTypeLibrary(kLibrary, "/elsewhere/libsample.so"), S_OK);
  // HELPDIR is derived from the module path, so the new folder proves that the second call
  // replaced the old value.
  EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, lib + "\\1.0\\HELPDIR"), "/elsewhere");
}

}  // namespace
