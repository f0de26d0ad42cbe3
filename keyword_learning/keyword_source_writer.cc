/*
 * Parses keyword source lines into forms and writes learned terms as such lines, with hand-kept
 * lines taking precedence. MergeKeywordSource and JoinHandSources share one path: Lines cuts the
 * hand text, FormsOfKeywordLine takes each line apart, and Covered decides whether a candidate
 * gives way. Forms are compared byte for byte, without case folding or stemming, so a hand form
 * and a learned one must be spelled alike to meet.
 */
#include "keyword_learning/keyword_source_writer.h"

#include <algorithm>
#include <map>

namespace {

std::string FormsText(const std::vector<std::string>& forms) {
  if (forms.size() == 1) return forms.front();
  std::string out = "{";
  for (std::size_t i = 0; i < forms.size(); ++i) out += (i ? "," : "") + forms[i];
  return out + "}";
}

std::vector<std::string> SplitForms(std::string_view part) {
  if (part.size() >= 2 && part.front() == '{' && part.back() == '}') {
    std::vector<std::string> forms;
    part = part.substr(1, part.size() - 2);
    for (std::size_t start = 0;;) {
      const std::size_t comma = part.find(',', start);
      forms.emplace_back(part.substr(start, comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return forms;
  }
  return {std::string(part)};
}

bool Overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(),
                     [&](const std::string& form) { return std::find(b.begin(), b.end(), form) != b.end(); });
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    // Drops empty lines, and with them the gap between "\r" and "\n", which is how Windows line
    // ends work here too.
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Whether a line of `hand` has a form of `head` and, for a phrase, a form of
// `tail` (or, for a single word, no tail either).
bool Covered(const std::vector<KeywordLineForms>& hand, const std::vector<std::string>& head,
             const std::vector<std::string>& tail) {
  return std::any_of(hand.begin(), hand.end(), [&](const KeywordLineForms& h) {
    // A phrase line does not cover its head word, nor the word its phrases: "court|2" leaves
    // "court ruling" to be learned.
    return Overlap(h.head, head) && (tail.empty() ? h.tail.empty() : Overlap(h.tail, tail));
  });
}

}  // namespace

std::string KeywordLineOf(const LearnedTerm& term) {
  std::string line = FormsText(term.head_forms);
  if (!term.tail_forms.empty()) line += " " + FormsText(term.tail_forms);
  return line + "|" + std::to_string(term.group);
}

KeywordLineForms FormsOfKeywordLine(std::string_view line) {
  std::string_view phrase = line.substr(0, line.find('|'));
  while (!phrase.empty() && phrase.back() == ' ') phrase.remove_suffix(1);
  std::size_t head_end;
  if (phrase.size() > 1 && phrase[0] == '{' && phrase[1] != ' ' &&
      (head_end = phrase.find('}')) != std::string_view::npos) {
    ++head_end;
  } else {
    head_end = std::min(phrase.find(' '), phrase.size());
  }
  KeywordLineForms forms;
  forms.head = SplitForms(phrase.substr(0, head_end));
  // Skips the one space after the head: in "{car,cars} dealer" head_end is 10 and the tail starts
  // at 11.
  if (head_end + 1 < phrase.size()) forms.tail = SplitForms(phrase.substr(head_end + 1));
  return forms;
}

std::string MergeKeywordSource(std::string_view hand_source, const std::vector<LearnedTerm>& terms,
                               bool final_line_end, std::size_t* learned_lines) {
  std::vector<std::string> lines;
  std::vector<KeywordLineForms> hand;
  for (std::string_view line : Lines(hand_source)) {
    lines.emplace_back(line);
    hand.push_back(FormsOfKeywordLine(line));
  }
  // By head, then the head's own line, then its phrases, so that a head's
  // lines stand together.
  std::map<std::string, std::string> learned;
  for (const LearnedTerm& term : terms) {
    if (Covered(hand, term.head_forms, term.tail_forms)) continue;
    // The byte 1 sorts below any printable character, so a head's own line, with nothing after it,
    // comes first and its phrases follow before the next head.
    std::string key = FormsText(term.head_forms) + '\x01';
    if (!term.tail_forms.empty()) key += FormsText(term.tail_forms);
    // The group is not part of the key: of two terms with the same forms, the line of the first is
    // kept.
    learned.emplace(std::move(key), KeywordLineOf(term));
  }
  if (learned_lines != nullptr) *learned_lines = learned.size();
  for (auto& [key, line] : learned) lines.push_back(std::move(line));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (final_line_end || i + 1 < lines.size()) out += "\n";
  }
  return out;
}

std::string JoinHandSources(std::string_view first, std::string_view second) {
  std::string out;
  std::vector<KeywordLineForms> kept;
  for (std::string_view line : Lines(first)) {
    kept.push_back(FormsOfKeywordLine(line));
    out.append(line).append("\n");
  }
  for (std::string_view line : Lines(second)) {
    KeywordLineForms forms = FormsOfKeywordLine(line);
    if (Covered(kept, forms.head, forms.tail)) continue;
    // A kept line joins the test, so later lines of `second` also give way to earlier ones of
    // their own source; the lines of `first` are not tested against each other.
    kept.push_back(std::move(forms));
    out.append(line).append("\n");
  }
  return out;
}
