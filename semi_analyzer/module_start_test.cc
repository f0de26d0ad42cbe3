/*
 * Runs the start-up on a module state with a title and help path already filled in, then compares
 * the resulting names, path and strings.
 */
#include "semi_analyzer/module_start.h"

#include <gtest/gtest.h>

#include <string>

#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"

TEST(ModuleStartTest, NamesTheSettingsKeyTheHelpFileAndTheResources) {
  ModuleState state;
  state.app_title = "tmpladvice";
  state.help_path = "/opt/vorlex/lib/libtmpladvice.HLP";
  StartSemiAnalyzerModule(state);
  EXPECT_EQ(state.registry_key, "Kestrelon\\Vorlex 5\\");
  EXPECT_EQ(state.profile_name, "TDX");
  EXPECT_EQ(state.help_path, "/opt/vorlex/lib/libtmpladvice.chm");
  EXPECT_EQ(state.app_title, "Semi-Auto Template Analyzer");
  // LoadResourceString is given no state, so the filled one is made current before the lookup.
  ModuleStateScope scope(&state);
  std::string text;
  EXPECT_TRUE(LoadResourceString(kIdsFileOpenError, &text));
  EXPECT_EQ(text, KeywordEditorText(kIdsFileOpenError));
  EXPECT_FALSE(text.empty());
}
