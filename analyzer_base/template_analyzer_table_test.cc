// The two dispatch tables of IVorlex5TemplateAnalyzer: the full one and
// tmplguess's, which stops after DefaultTemplate.
#include <gtest/gtest.h>

#include <string>

#include "idl/template_analyzer.h"
#include "platform/com/dispatch_table.h"

namespace {

// Compares both dispatch tables with one hand-written list of names, dispatch identifiers, kinds
// and parameter counts. The full table must match it entry by entry, and the short one must match
// the names of its first eleven entries. Lookups by name and by identifier then confirm which
// members late-bound callers can find and which last parameters they may omit.
struct Member {
  const char* name;
  DISPID dispid;
  DispatchMemberKind kind;
  int param_count;
};
constexpr DispatchMemberKind kGet = DispatchMemberKind::kPropertyGet;
constexpr DispatchMemberKind kPut = DispatchMemberKind::kPropertyPut;
constexpr DispatchMemberKind kMethod = DispatchMemberKind::kMethod;

// All fourteen, in slot order.
constexpr Member kExpected[] = {
    {"DirID", 1, kGet, 1},          {"DirID", 1, kPut, 1},
    {"Template", 2, kGet, 1},       {"RecommendedTextLength", 3, kGet, 1},
    {"Initialize", 4, kMethod, 2},  {"Analyze", 5, kMethod, 2},
    {"AnalyzeFile", 6, kMethod, 2}, {"DlgSetup", 7, kMethod, 0},
    {"AdjustDocument", 8, kMethod, 2}, {"DefaultTemplate", 9, kGet, 1},
    {"DefaultTemplate", 9, kPut, 1}, {"NextTemplate", 10, kGet, 2},
    {"BestAdvice", 11, kGet, 2},    {"NextAdvice", 12, kGet, 4},
};

TEST(TemplateAnalyzerTableTest, FullTableDescribesAllFourteenInSlotOrder) {
  const auto& members = kTemplateAnalyzerInterface.members;
  // Stops the test on a mismatch, because the loop uses one index for both arrays. A property with
  // get and put takes two entries under one identifier, so fourteen entries use only identifiers 1
  // to 12.
  ASSERT_EQ(members.size(), std::size(kExpected));
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(members[i].name, kExpected[i].name);
    EXPECT_EQ(members[i].dispid, kExpected[i].dispid);
    EXPECT_EQ(members[i].kind, kExpected[i].kind);
    EXPECT_EQ(members[i].param_count, kExpected[i].param_count);
  }
  EXPECT_EQ(kTemplateAnalyzerInterface.iid, IID_IVorlex5TemplateAnalyzer);
}

TEST(TemplateAnalyzerTableTest, TmplguessTableStopsAfterDefaultTemplate) {
  const auto& members = kTemplateAnalyzerShortInterface.members;
  // Fourteen entries less NextTemplate, BestAdvice and NextAdvice.
  ASSERT_EQ(members.size(), 11u);
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_STREQ(members[i].name, kExpected[i].name) << i;
  }
  for (const char16_t* absent : {u"NextTemplate", u"BestAdvice", u"NextAdvice"}) {
    EXPECT_EQ(FindDispatchMemberByName(kTemplateAnalyzerShortInterface, absent), nullptr);
    // The same lookup must succeed in the full table, so a misspelt name cannot make the check
    // above pass.
    EXPECT_NE(FindDispatchMemberByName(kTemplateAnalyzerInterface, absent), nullptr);
  }
  // Both tables carry the same interface identifier; only the set of described members differs.
  EXPECT_EQ(kTemplateAnalyzerShortInterface.iid, IID_IVorlex5TemplateAnalyzer);
}

TEST(TemplateAnalyzerTableTest, OptionalParametersAreTheOnesClientsMayLeaveOut) {
  struct Row {
    DISPID dispid;
    std::uint8_t last_param_flags;
  };
  constexpr Row kRows[] = {
      {kDispIdAnalyzerInitialize, kParamIn | kParamOptional},
      {kDispIdAnalyzerAnalyze, kParamIn | kParamOptional},
      {kDispIdAnalyzeFile, kParamIn | kParamOptional},
      {kDispIdAdjustDocument, kParamIn},  // the document is required
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.dispid);
    const DispatchMember* member =
        FindDispatchMember(kTemplateAnalyzerInterface, row.dispid, DISPATCH_METHOD);
    ASSERT_NE(member, nullptr);
    // Looks at the last parameter only: with two parameters that is index 1. A method without
    // parameters, such as DlgSetup, cannot be a row here, as the index would fall before the
    // array.
    EXPECT_EQ(member->params[member->param_count - 1].flags, row.last_param_flags);
  }
}

}  // namespace
