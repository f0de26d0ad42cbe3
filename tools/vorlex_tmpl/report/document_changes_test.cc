// What adjust reports as changed in a document.
#include "tools/vorlex_tmpl/report/document_changes.h"

#include <gtest/gtest.h>

namespace {

TranslationDocumentContent Document(std::string name, std::vector<DocumentDictionary> list) {
  return {std::move(name), std::move(list)};
}

TEST(DocumentChangesTest, TellsTemplateMovesAndSwitches) {
  // The old positions are MED 1, FIN 2, LAW 3. The expected lists are compared whole, so the order
  // of the lines is tested as well.
  const TranslationDocumentContent before =
      Document("", {{"MED", true}, {"FIN", false}, {"LAW", false}});
  struct Case {
    const char* what;
    TranslationDocumentContent after;
    std::vector<std::string> changes;
  };
  // In the second case MED goes from 1 to 2 and FIN from 2 to 3 without a line, since they only
  // moved back. In the last, MED keeps its place and switch and gives none.
  const Case cases[] = {
      {"nothing", before, {}},
      {"to the front and on",
       Document("", {{"LAW", true}, {"MED", true}, {"FIN", false}}),
       {"moved LAW: 3 -> 1", "switched on LAW"}},
      {"template and off",
       Document("LAW", {{"MED", false}, {"FIN", false}, {"LAW", false}}),
       {"template: (none) -> LAW", "switched off MED"}},
      {"added and removed",
       Document("", {{"MED", true}, {"TAX", false}}),
       {"added TAX at 2", "removed FIN", "removed LAW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DocumentChanges(before, c.after), c.changes);
  }
}

}  // namespace
