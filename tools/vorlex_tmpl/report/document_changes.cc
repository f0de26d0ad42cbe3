/*
 * Compares two states of a document by dictionary name and tells the differences as text lines.
 * The template line comes first, then additions, moves and switches in the order of the new list,
 * then removals in the order of the old one. Names are compared as stored and converted to UTF-8
 * only for printing.
 */
#include "tools/vorlex_tmpl/report/document_changes.h"

#include "platform/codepage/codepage.h"

namespace {

std::string Shown(const std::string& ansi) { return ansi.empty() ? "(none)" : Utf8FromAnsi(ansi); }

// The position (from 1) of the first dictionary called `name`, 0 if none.
std::size_t PositionOf(const std::vector<DocumentDictionary>& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return i + 1;
  return 0;
}

}  // namespace

std::vector<std::string> DocumentChanges(const TranslationDocumentContent& before,
                                         const TranslationDocumentContent& after) {
  std::vector<std::string> changes;
  if (before.template_name != after.template_name) {
    changes.push_back("template: " + Shown(before.template_name) + " -> " +
                      Shown(after.template_name));
  }
  for (std::size_t i = 0; i < after.dictionaries.size(); ++i) {
    const DocumentDictionary& now = after.dictionaries[i];
    const std::size_t was = PositionOf(before.dictionaries, now.name);
    if (was == 0) {
      changes.push_back("added " + Shown(now.name) + " at " + std::to_string(i + 1));
      // An added dictionary has no earlier position or switch to compare, and the lines below need
      // `was` to be at least 1.
      continue;
    }
    // Only the moves to the front: the dictionaries they pass shift back
    // by themselves.
    if (was > i + 1) {
      changes.push_back("moved " + Shown(now.name) + ": " + std::to_string(was) + " -> " +
                        std::to_string(i + 1));
    }
    // `was` counts from 1, so was - 1 is the index in the old list.
    if (before.dictionaries[was - 1].enabled != now.enabled)
      changes.push_back(std::string(now.enabled ? "switched on " : "switched off ") +
                        Shown(now.name));
  }
  for (const DocumentDictionary& old : before.dictionaries) {
    if (PositionOf(after.dictionaries, old.name) == 0)
      changes.push_back("removed " + Shown(old.name));
  }
  return changes;
}
