#include "engine/form_compression.h"

#include <algorithm>
#include <optional>

#include "engine/ending_block.h"

namespace {

// The bytes an empty form sorts by: the byte before it in the source.
std::string_view SortBytes(const SourceForm& form) {
  if (!form.text.empty()) return form.text;
  return std::string_view(reinterpret_cast<const char*>(&form.byte_before), 1);
}

bool SortsBefore(const SourceForm& a, const SourceForm& b) {
  const std::string_view x = SortBytes(a);
  const std::string_view y = SortBytes(b);
  const unsigned bucket_x = EndingBucket(static_cast<std::uint8_t>(x.back()));
  const unsigned bucket_y = EndingBucket(static_cast<std::uint8_t>(y.back()));
  if (bucket_x != bucket_y) return bucket_x > bucket_y;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 1; i <= n; ++i) {
    const auto cx = static_cast<signed char>(x[x.size() - i]);
    const auto cy = static_cast<signed char>(y[y.size() - i]);
    if (cx != cy) return cx < cy;
  }
  return a.text.size() < b.text.size();
}

std::size_t CommonPrefixLength(const std::vector<SourceForm>& forms) {
  std::size_t shortest = forms[0].text.size();
  for (const SourceForm& f : forms) shortest = std::min(shortest, f.text.size());
  for (std::size_t p = 0; p < shortest; ++p) {
    for (const SourceForm& f : forms) {
      if (f.text[p] != forms[0].text[p]) return p;
    }
  }
  return shortest;
}

// The form that goes when no block serves: the first one, from the second
// on, that differs from the first at the stem's end; when no position
// within the shortest form differs (the stem is a whole form), the first of
// the longest forms from the second on.
std::size_t BreakingForm(const std::vector<SourceForm>& forms, std::size_t stem_length) {
  std::size_t shortest = forms[0].text.size();
  for (const SourceForm& f : forms) shortest = std::min(shortest, f.text.size());
  if (stem_length < shortest) {
    for (std::size_t i = 1; i < forms.size(); ++i) {
      if (forms[i].text[stem_length] != forms[0].text[stem_length]) return i;
    }
  }
  std::size_t longest = 1;
  for (std::size_t i = 2; i < forms.size(); ++i) {
    if (forms[i].text.size() > forms[longest].text.size()) longest = i;
  }
  return longest;
}

// The id of a stored block equal to `block`, else of a newly stored one;
// 0 when the dictionary holds no more blocks.
std::uint16_t StoreBlock(const ByteBuffer& block, KeywordDictionary* dictionary) {
  const std::uint16_t id = dictionary->FindBlock(block);
  return id != 0 ? id : dictionary->AddBlock(block);
}

}  // namespace

bool CompressForms(std::vector<SourceForm> forms, KeywordDictionary* dictionary,
                   std::vector<CompressedForm>* out) {
  out->clear();
  if (forms.empty()) return false;
  if (forms.size() == 1) {
    out->push_back({forms[0].text, 0});
    return true;
  }
  std::stable_sort(forms.begin(), forms.end(), SortsBefore);
  forms.erase(std::unique(forms.begin(), forms.end(),
                          [](const SourceForm& a, const SourceForm& b) { return a.text == b.text; }),
              forms.end());

  std::vector<std::string_view> texts;
  while (forms.size() > 1) {
    const std::size_t stem_length = CommonPrefixLength(forms);
    texts.clear();
    for (const SourceForm& f : forms) texts.push_back(f.text);
    if (const std::optional<ByteBuffer> block = BuildEndingBlock(texts, stem_length)) {
      if (const std::uint16_t id = StoreBlock(*block, dictionary); id != 0) {
        dictionary->RaiseMaxEndingLength((*block)[kEndingBlockMaxEndingOffset]);
        out->push_back({forms[0].text.substr(0, stem_length), id});
        return true;
      }
    }
    const std::size_t breaking = BreakingForm(forms, stem_length);
    out->push_back({forms[breaking].text, 0});
    forms.erase(forms.begin() + static_cast<std::ptrdiff_t>(breaking));
  }
  out->push_back({forms[0].text, 0});
  return true;
}
