/*
 * Checks the two file name helpers on a table of paths, then a whole life of the application
 * object with a start-up hook, and last the version strings. The life test works on the module
 * object and state of the test program itself.
 */
#include "com_frame/application_object.h"

#include <gtest/gtest.h>

#include "com_frame/counter_class_for_testing.h"
#include "com_frame/module.h"
#include "com_frame/version_info.h"
#include "platform/shell/module_path.h"

namespace {

TEST(ApplicationObjectTest, TitleAndHelpPathFromTheLibraryFileName) {
  struct Row {
    const char* path;
    const char* title;
    const char* help;
  };
  // "libtmplguess.so.5" does not end in ".so", so it keeps its prefix and loses only ".5".
  // "lib.so" and "lib.a.b.so" have no name between "lib" and the first dot.
  const Row rows[] = {
      {"/lib/libtopicore.so", "topicore", "/lib/libtopicore.HLP"},
      {"/lib/libtmplguess.so.5", "libtmplguess.so", "/lib/libtmplguess.so.HLP"},
      {"/lib/lib.so", "lib", "/lib/lib.HLP"},
      {"/x/lib.a.b.so", "lib.a.b", "/x/lib.a.b.HLP"},
      {"/dir.d/program", "program", "/dir.d/program.HLP"},
      {"name", "name", "name.HLP"},
      {"", "", ".HLP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(LibraryFileTitle(row.path), row.title);
    EXPECT_EQ(DefaultHelpPath(row.path), row.help);
  }
}

// Changes a value the constructor has already filled, so the test fails if the hook runs too
// early.
void PointHelpAtChm(ModuleState& state) {
  const std::size_t at = state.help_path.rfind(".HLP");
  if (at != std::string::npos) state.help_path.replace(at, 4, ".chm");
  state.profile_name = "TDX";
}

TEST(ApplicationObjectTest, StartFillsModuleAndStateThenTheHookRuns) {
  const std::string path = ModuleFilePath(ThisModuleHandle());
  ASSERT_FALSE(path.empty());
  {
    // The inner block ends the object's life, so that the checks after it see the module as the
    // destructor leaves it.
    ApplicationObject application({kCounterObjects, &PointHelpAtChm});
    EXPECT_EQ(ThisModule().objects().size(), std::size(kCounterObjects));
    EXPECT_EQ(ThisModule().ModuleFileName(), path);
    const ModuleState& state = LibraryModuleState();
    EXPECT_EQ(state.module, ThisModuleHandle());
    EXPECT_EQ(state.app_title, LibraryFileTitle(path));
    EXPECT_EQ(state.help_path, path + ".chm");  // the test program has no extension
    EXPECT_EQ(state.profile_name, "TDX");
  }
  EXPECT_TRUE(ThisModule().objects().empty());
  EXPECT_EQ(ThisModule().FindClass(CLSID_Counter), nullptr);
}

TEST(ApplicationObjectTest, VersionResource) {
  EXPECT_STREQ(kModuleVersionInfo.comments, "TDX module");
  EXPECT_STREQ(kModuleVersionInfo.file_description, "TDX module");
  EXPECT_STREQ(kModuleVersionInfo.product_version, "5.00");
}

}  // namespace
