/*
 * Builds the map of forms and scores a text against it. The constructor marks every word prefix of
 * a phrase, and Score relies on those marks to decide whether a key is worth growing by another
 * word.
 */
#include "bench/plain_form_lookup.h"

#include <cstring>

PlainFormLookup::PlainFormLookup(const std::vector<SurfaceForm>& forms) {
  for (const SurfaceForm& form : forms) {
    forms_[form.text].matches.push_back(
        {static_cast<std::uint32_t>(form.text.size()), form.set_index, form.group});
    // "a b c" marks "a" and "a b", creating entries without matches where those are not forms
    // themselves. Score can therefore stop at the first key it misses.
    for (std::size_t space = form.text.find(' '); space != std::string::npos;
         space = form.text.find(' ', space + 1)) {
      forms_[form.text.substr(0, space)].longer_forms = true;
    }
  }
}

void PlainFormLookup::Score(std::string_view text, const GroupWeights& weights,
                            std::span<std::int32_t> scores) const {
  std::vector<FormMatch> matches;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t position = 0;
  while (position < size && data[position] == ' ') ++position;
  while (position < size) {
    const void* space = std::memchr(data + position, ' ', size - position);
    const std::size_t word_end =
        space == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(space) - data);
    for (std::size_t end = word_end;;) {
      const auto found = forms_.find(std::string_view(data + position, end - position));
      if (found == forms_.end()) break;
      matches.insert(matches.end(), found->second.matches.begin(), found->second.matches.end());
      if (!found->second.longer_forms || end >= size) break;
      const void* next = std::memchr(data + end + 1, ' ', size - end - 1);
      end = next == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(next) - data);
    }
    if (!matches.empty()) AddFormMatchScores(&matches, weights, scores);
    // Goes on at the next word even after a phrase matched, so forms that start inside the phrase
    // are found too.
    position = word_end;
    while (position < size && data[position] == ' ') ++position;
  }
}
