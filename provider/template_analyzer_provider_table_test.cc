// The late-bound description of the provider: its members and the
// enumeration of analyzer kinds.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "idl/template_analyzer_provider.h"

namespace {

// Each member is compared with the row of the same index, so the order of the members is fixed
// here too: two swapped members fail even when both keep their dispids.
TEST(TemplateAnalyzerProviderTableTest, DescribesTheThreeMethodsWithTheirHelpStrings) {
  const struct {
    const char* name;
    DISPID dispid;
    const char* help;
    unsigned params;
  } kRows[] = {{"GetAnalyzer", 1, "method GetAnalyzer", 2},
               {"IsAnalyzerAvailable", 2, "method IsAnalyzerAvailable", 2},
               {"DlgSetup", 3, "method DlgSetup", 2}};
  const DispatchInterface& table = kTemplateAnalyzerProviderInterface;
  EXPECT_STREQ(table.help, "IVorlex5TemplateAnalyzerProvider Interface");
  EXPECT_EQ(table.iid, IID_IVorlex5TemplateAnalyzerProvider);
  // Fatal rather than EXPECT, because the loop below indexes the members by row and would read
  // past the end of a shorter table.
  ASSERT_EQ(table.members.size(), std::size(kRows));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Names the member in every failure of this round, which otherwise would show only the
    // compared values.
    SCOPED_TRACE(kRows[i].name);
    const DispatchMember& member = table.members[i];
    EXPECT_STREQ(member.name, kRows[i].name);
    EXPECT_EQ(member.dispid, kRows[i].dispid);
    EXPECT_EQ(member.kind, DispatchMemberKind::kMethod);
    EXPECT_STREQ(member.help, kRows[i].help);
    EXPECT_EQ(member.param_count, kRows[i].params);
  }
  // DlgSetup's varType: [in, out, optional] VARIANT*.
  EXPECT_EQ(table.members[2].params[1].flags, kParamIn | kParamOut | kParamOptional);
}

// The numbers are checked along with the names, since a late-bound caller hands over a kind as its
// plain number; reordering the enumeration would change what such a caller selects.
TEST(TemplateAnalyzerProviderTableTest, TheEnumerationNamesTheFourKinds) {
  const struct {
    const char* name;
    LONG value;
  } kValues[] = {{"TEMPLANALYZERTYPE_NONE", 0},
                 {"TEMPLANALYZERTYPE_SEMIANAL", 1},
                 {"TEMPLANALYZERTYPE_AUTOANAL", 2},
                 {"TEMPLANALYZERTYPE_SMARTFLD", 3}};
  EXPECT_STREQ(kTemplateAnalyzerTypeEnum.name, "tagTEMPLANALYZERTYPE");
  // Stops the test on unequal counts, before the loop indexes the values.
  ASSERT_EQ(kTemplateAnalyzerTypeEnum.values.size(), std::size(kValues));
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    EXPECT_STREQ(kTemplateAnalyzerTypeEnum.values[i].name, kValues[i].name);
    EXPECT_EQ(kTemplateAnalyzerTypeEnum.values[i].value, kValues[i].value);
  }
}

}  // namespace
