/*
 * Runs each kind through both the class mapping and the registry path, so a row fails if either
 * picks the wrong class.
 */
#include "provider/analyzer_class.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Written out in full rather than built from the CLSID constants, so a changed identifier or text
// form fails the test.
constexpr char kSemiKey[] = "Software\\CLASSES\\CLSID\\{CCAB924A-2771-4C93-A432-0E0555DBA4BD}";
constexpr char kAutoKey[] = "Software\\CLASSES\\CLSID\\{9D9780FB-82C5-4625-9DFD-3F8D6D787C06}";

TEST(AnalyzerClassTest, OnlyTheSemiAutomaticKindSelectsTheSemiAutomaticClass) {
  struct Row {
    LONG kind;
    bool semi;
  };
  constexpr Row kRows[] = {{TEMPLANALYZERTYPE_NONE, false},     {TEMPLANALYZERTYPE_SEMIANAL, true},
                           {TEMPLANALYZERTYPE_AUTOANAL, false}, {TEMPLANALYZERTYPE_SMARTFLD, false},
                           {7, false},                          {-1, false},
                           {0x7FFFFFFF, false}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(AnalyzerClassOfKind(row.kind), row.semi ? CLSID_Vorlex5TemplateSemiAnalyzer
                                                      : CLSID_Vorlex5TemplateAutoAnalyzer);
    std::string path;
    // Stops the test here on failure, since path would then hold nothing worth comparing.
    ASSERT_TRUE(AnalyzerRegistrationKeyPath(row.kind, &path));
    EXPECT_EQ(path, row.semi ? kSemiKey : kAutoKey);
  }
}

}  // namespace
