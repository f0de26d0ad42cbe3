/*
 * Picks the template whose dictionaries best match a text, using the engine's ranking of name
 * tags. Initialize reads the direction's template entries, LoadKeywordSets gives the engine one
 * keyword file per entry, and AnalyzeText copies the ranking, scores the templates and then
 * chooses one. Scoring must precede the choice, which cuts ranked_name_tags_. get_NextTemplate and
 * the advice methods read what the last analysis left, while AdjustDocument runs an analysis and
 * reorders a document's dictionaries. The member arrays count from 1, engine ranks and store
 * positions from 0.
 */
#include "auto_analyzer/template_auto_analyzer.h"

#include <cmath>
#include <new>

#include "analyzer_base/translation_document.h"
#include "auto_analyzer/direction_folder_name.h"
#include "auto_analyzer/template_info_file.h"
#include "com_frame/guarded_call.h"
#include "com_frame/module.h"
#include "folders/registry_folder_lookup.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/ui/message_box.h"

namespace {

constexpr char kInfoFileName[] = "infobdb.tdx";
constexpr char kCustomizationNotSupported[] = "Customization is not supported";
// Can't clash with a real position, since those start at 0.
constexpr SHORT kNoTemplate = -1;
// How many of the strongest tags AdjustDocument brings to the front of the dictionary list.
constexpr LONG kAdjustedSetLimit = 3;

// The product folder is joined as it comes, so it must already end in a separator. The result ends
// in one too, ready for a file name. Callers check direction_folder with
// IsDirectionFolderBelowData first.
std::string DataFolderPath(const std::string& direction_folder) {
  return GetProductFolder("TDX") + "DATA\\" + direction_folder + "\\";
}

// Wraps a value for the store's VARIANT arguments. In *I4(x).get() the temporary lives until the
// end of the full expression, so it outlasts the call it is passed to.
ScopedVariant I4(LONG value) {
  ScopedVariant variant;
  variant.SetI4(value);
  return variant;
}

ScopedVariant I2(SHORT value) {
  ScopedVariant variant;
  variant.SetI2(value);
  return variant;
}

// The template's dictionary at `level`, or false when it has fewer.
bool DictionaryAt(ITemplateItem* item, SHORT level, std::string* name) {
  SHORT count = 0;
  item->GetDictionaryCount(&count);
  // Levels count from 0, so level 1 needs two dictionaries. The sum is computed as int and can't
  // overflow at level 32767. If the count call fails without writing, count is still 0 and the
  // answer is false.
  if (count < level + 1) return false;
  ScopedBstr dictionary;
  item->GetDictionaryName(level, dictionary.out());
  *name = AnsiFromBstr(dictionary.get());
  return true;
}

}  // namespace

TemplateAutoAnalyzer::TemplateAutoAnalyzer()
    : TemplateAnalyzerBase(kTemplateAnalyzerShortInterface) {}

// Adds the direction's folder and template entries to what the base class sets up. The base call
// comes first because template_store_ is used right after it, and its failure code is passed on
// unchanged.
HRESULT TemplateAutoAnalyzer::Initialize(BSTR Client, VARIANT varDir) {
  const HRESULT base = TemplateAnalyzerBase::Initialize(Client, varDir);
  LibraryStateScope scope;
  return Guarded([&]() -> HRESULT {
    if (FAILED(base)) return base;
    // Emptied before anything below can fail, so entries of an earlier direction don't survive a
    // failed second call.
    template_entries_.SetSize(0);
    ScopedBstr folder;
    const HRESULT hr = template_store_->GetDirectionFolder(varDir, folder.out());
    if (FAILED(hr)) return hr;
    if (folder.get() == nullptr) return E_FAIL;
    const std::string folder_name = AnsiFromBstr(folder.get());
    if (!IsDirectionFolderBelowData(folder_name)) return E_FAIL;
    info_file_path_ = DataFolderPath(folder_name) + kInfoFileName;
    if (!ReadTemplateInfoFile(info_file_path_, &template_entries_)) return E_FAIL;
    return hr;
  });
}

// Gives the engine the keyword files in entry order and stops at the first one it refuses.
// engine_load_failed_ is raised only for failures of the engine itself; AdjustDocument reads it
// after Analyze.
HRESULT TemplateAutoAnalyzer::LoadKeywordSets() {
  HRESULT hr = engine_->Initialize(dir_id_);
  if (FAILED(hr)) {
    engine_load_failed_ = true;
    return hr;
  }
  ScopedBstr folder;
  template_store_->GetDirectionFolder(*I4(dir_id_).get(), folder.out());
  direction_folder_ = AnsiFromBstr(folder.get());
  {
    // The list is released at once: the call only checks that the store can still open the
    // direction.
    ComPtr<ITemplateList> list;
    hr = template_store_->GetDirection(*I4(dir_id_).get(), list.put());
    if (FAILED(hr)) return hr;
  }
  // A folder that leads out of the data folder holds no keyword file of
  // this direction: every set is absent, as for missing files.
  if (!IsDirectionFolderBelowData(direction_folder_)) return S_OK;
  const std::string data_folder = DataFolderPath(direction_folder_);
  for (std::int32_t i = 1; i <= template_entries_.GetSize(); ++i) {
    const TemplateEntry& entry = template_entries_.ElementAt(i);
    ScopedBstr source(BstrFromAnsi(data_folder + entry.keyword_file_name));
    ScopedVariant name_tag;
    name_tag.TakeBstr(BstrFromAnsi(entry.name_tag));
    ScopedVariant reload;
    // DISP_E_PARAMNOTFOUND in a VT_ERROR variant is Automation's way to say that an optional
    // argument was omitted.
    reload.SetError(DISP_E_PARAMNOTFOUND);
    LONG index = -1;
    hr = engine_->LoadFromFile(source.get(), *name_tag.get(), *reload.get(), &index);
    if (FAILED(hr)) {
      engine_load_failed_ = true;
      return hr;
    }
  }
  return S_OK;
}

// Turns success without a list into E_FAIL, so a caller that gets S_OK can use the list without a
// null check.
HRESULT TemplateAutoAnalyzer::DirectionTemplates(ComPtr<ITemplateList>* list) {
  const HRESULT hr = template_store_->GetDirection(*I4(dir_id_).get(), list->put());
  if (FAILED(hr)) return hr;
  return *list ? S_OK : E_FAIL;
}

HRESULT TemplateAutoAnalyzer::AnalyzeText(BSTR Source) {
  // Set first, so that each S_FALSE exit below leaves the default template as the result.
  template_ = default_template_;
  if (FAILED(engine_->Analyze(Source))) return S_FALSE;
  ranked_name_tags_.SetSize(0);
  ranked_weights_.SetSize(0);
  LONG ranked = 0;
  if (FAILED(engine_->GetCountNorm(&ranked))) return S_FALSE;
  for (LONG r = 0; r < ranked; ++r) {
    ScopedBstr tag;
    LONG weight = 0;
    if (FAILED(engine_->GetNameTagNorm(r, tag.out())) ||
        FAILED(engine_->GetWeightNorm(r, &weight))) {
      return S_FALSE;
    }
    // Names and weights grow together, so entry r + 1 of both belongs to engine rank r. Only the
    // names are shortened later, by TrimAdviceList.
    ranked_name_tags_.SetSize(r + 1);
    ranked_name_tags_.ElementAt(r + 1) = AnsiFromBstr(tag.get());
    ranked_weights_.SetSize(r + 1);
    ranked_weights_.ElementAt(r + 1) = weight;
  }
  ComPtr<ITemplateList> list;
  if (FAILED(DirectionTemplates(&list))) return S_FALSE;
  SHORT count = 0;
  list->GetTemplateCount(&count);
  std::vector<SHORT> candidates;
  for (SHORT p = 0; p < count; ++p) candidates.push_back(p);
  // Must run before ChooseTemplate: WeightOfTag would give 0 for tags that TrimAdviceList has
  // already cut.
  if (!ScoreTemplates()) return S_FALSE;
  bool failed = false;
  const SHORT best = ChooseTemplate(list.get(), candidates, 0, &failed);
  if (failed) return S_FALSE;
  if (best == kNoTemplate) return S_FALSE;
  ComPtr<ITemplateItem> item;
  if (FAILED(list->GetTemplate(*I2(best).get(), item.put())) || !item) return S_FALSE;
  ScopedBstr name;
  if (FAILED(item->GetName(name.out()))) return S_FALSE;
  template_ = AnsiFromBstr(name.get());
  return S_OK;
}

// Returns 0 for a tag that isn't ranked, which ScoreOfTemplate takes as no contribution. With
// duplicate tags the stronger rank wins, as it is met first.
LONG TemplateAutoAnalyzer::WeightOfTag(const std::string& name) const {
  // The weights are never cut, so the tags may be fewer than the weights.
  const std::int32_t count = std::min(ranked_name_tags_.GetSize(), ranked_weights_.GetSize());
  for (std::int32_t i = 1; i <= count; ++i) {
    if (ranked_name_tags_.ElementAt(i) == name) return ranked_weights_.ElementAt(i);
  }
  return 0;
}

// Adds up the weights of the template's dictionaries, each position counting a tenth of the one
// before. Weights 70 and 50 at positions 0 and 1 give 70 + 5 = 75; swapped, they give 50 + 7 = 57.
double TemplateAutoAnalyzer::ScoreOfTemplate(ITemplateItem* item) const {
  SHORT dictionaries = 0;
  item->GetDictionaryCount(&dictionaries);
  double score = 0.0;
  for (SHORT j = 0; j < dictionaries; ++j) {
    ScopedBstr dictionary;
    item->GetDictionaryName(j, dictionary.out());
    const LONG weight = WeightOfTag(AnsiFromBstr(dictionary.get()));
    if (weight == 0) continue;
    // A term that is not a finite number sets the score back to 0.
    const double term = weight / std::pow(10.0, j);
    score = std::isfinite(term) ? score + term : 0.0;
  }
  return score;
}

// Fills candidates_ with the templates that share the highest score, for get_NextTemplate to step
// through. Finding none is still success; false means the list or one of its templates could not
// be had.
bool TemplateAutoAnalyzer::ScoreTemplates() {
  ComPtr<ITemplateList> list;
  candidates_.SetSize(0);
  if (FAILED(DirectionTemplates(&list))) return false;
  SHORT count = 0;
  list->GetTemplateCount(&count);
  for (SHORT p = 0; p < count; ++p) {
    ComPtr<ITemplateItem> item;
    list->GetTemplate(*I2(p).get(), item.put());
    if (!item) return false;
    const double score = ScoreOfTemplate(item.get());
    // Templates scoring below 1 are left out: a lone weight of 5 at position 1 gives 0.5 and
    // doesn't count.
    if (score >= 1.0) {
      ScopedBstr name;
      item->GetName(name.out());
      const std::int32_t position = candidates_.GetSize() + 1;
      candidates_.SetSize(position);
      candidates_.ElementAt(position) = {AnsiFromBstr(name.get()), score};
    }
  }
  const std::int32_t c = candidates_.GetSize();
  if (c == 0) return true;
  // An exchange sort, strongest first. Swaps can change the order of templates with equal scores.
  for (std::int32_t a = 1; a <= c; ++a) {
    for (std::int32_t b = a + 1; b <= c; ++b) {
      if (candidates_.ElementAt(b).score > candidates_.ElementAt(a).score) {
        std::swap(candidates_.ElementAt(a), candidates_.ElementAt(b));
      }
    }
  }
  const double top = candidates_.ElementAt(1).score;
  // Cuts the list at the first score below the top: 75, 75, 40 keeps two entries.
  for (std::int32_t a = 2; a <= c; ++a) {
    if (candidates_.ElementAt(a).score < top) {
      candidates_.SetSize(a - 1);
      break;
    }
  }
  return true;
}

// Walks the tags from the strongest and keeps the candidates whose dictionary at this level is
// that tag. One match decides; several go on to the next level, where the ranking is walked from
// the top again. With templates A (x, y) and B (x, z) and the ranking x, z, level 0 matches both
// on x and level 1 picks B on z. It asks the engine for the tags, so the cuts in ranked_name_tags_
// don't affect the choice.
SHORT TemplateAutoAnalyzer::ChooseTemplate(ITemplateList* list,
                                           const std::vector<SHORT>& candidates, SHORT level,
                                           bool* failed) {
  std::vector<SHORT> matched;
  LONG ranked = 0;
  if (FAILED(engine_->GetCountNorm(&ranked))) {
    *failed = true;
    return kNoTemplate;
  }
  for (LONG r = 0; r < ranked; ++r) {
    ScopedBstr tag_bstr;
    if (FAILED(engine_->GetNameTagNorm(r, tag_bstr.out()))) {
      *failed = true;
      return kNoTemplate;
    }
    const std::string tag = AnsiFromBstr(tag_bstr.get());
    for (SHORT c : candidates) {
      ComPtr<ITemplateItem> item;
      list->GetTemplate(*I2(c).get(), item.put());
      if (!item) {
        *failed = true;
        return kNoTemplate;
      }
      std::string dictionary;
      if (!DictionaryAt(item.get(), level, &dictionary) || dictionary != tag) continue;
      matched.push_back(c);
      // Done once per matching tag, at its first match, however many candidates share it.
      if (matched.size() == 1) TrimAdviceList(tag);
    }
    if (matched.size() == 1) return matched.front();
    // A template's list is at most 32767 long: the levels end there.
    if (matched.size() >= 2) {
      return level < 0x7FFF
                 ? ChooseTemplate(list, matched, static_cast<SHORT>(level + 1), failed)
                 : matched.front();
    }
  }
  // Below the top level the candidates already agree on a dictionary, so the first one in store
  // order is good enough. At level 0 nothing matched at all, and there is no choice.
  return level > 0 && !candidates.empty() ? candidates.front() : kNoTemplate;
}

// Removes the tag and all weaker ones, leaving for advice the tags that rank above the one the
// choice used. A match at place 3 keeps places 1 and 2; a match at place 1 leaves no advice. A tag
// that an earlier level already cut is not found, and nothing changes.
void TemplateAutoAnalyzer::TrimAdviceList(const std::string& tag) {
  if (tag.empty() || ranked_name_tags_.GetSize() == 0) return;
  for (std::int32_t i = 1; i <= ranked_name_tags_.GetSize(); ++i) {
    if (ranked_name_tags_.ElementAt(i) == tag) {
      ranked_name_tags_.SetSize(i - 1);
      return;
    }
  }
}

// The first entry with the tag wins. On a miss the name is cleared, so no old text stays in it.
bool TemplateAutoAnalyzer::AdviceNameOfTag(const std::string& tag, std::string* name) const {
  for (std::int32_t i = 1; i <= template_entries_.GetSize(); ++i) {
    const TemplateEntry& entry = template_entries_.ElementAt(i);
    if (entry.name_tag == tag) {
      *name = entry.advice_name;
      return true;
    }
  }
  name->clear();
  return false;
}

HRESULT TemplateAutoAnalyzer::get_RecommendedTextLength(UINT* pVal) {
  LibraryStateScope scope;
  if (pVal == nullptr) return E_POINTER;
  *pVal = kRecommendedTextLength;
  return S_OK;
}

HRESULT TemplateAutoAnalyzer::DlgSetup() {
  LibraryStateScope scope;
  return Guarded([] {
    AfxMessageBox(kCustomizationNotSupported, MB_OK);
    return S_OK;
  });
}

// Puts the dictionaries of the strongest tags at the front of the document's list and switches
// them on. It works from the engine's ranking, not from the template that was chosen.
HRESULT TemplateAutoAnalyzer::AdjustDocument(BSTR Source, IUnknown* pDoc) {
  LibraryStateScope scope;
  if (!IsInitialized()) return kAnalyzerNotInitializedError;
  if (pDoc == nullptr) return E_INVALIDARG;
  // Cleared before Analyze, whose own result is ignored, so that afterwards the flag speaks for
  // this call alone.
  engine_load_failed_ = false;
  Analyze(Source, nullptr);
  return Guarded([&]() -> HRESULT {
    if (engine_load_failed_) return E_FAIL;
    ComPtr<ITranslationSettings> settings;
    if (FAILED(GetDocumentSettings(pDoc, &settings))) return E_FAIL;
    ComPtr<IDictionaryList> dictionaries;
    if (FAILED(settings->GetDictionaryList(dictionaries.put())) || !dictionaries) return E_FAIL;
    LONG ranked = 0;
    if (FAILED(engine_->GetCountNorm(&ranked))) return E_FAIL;
    ranked = std::min(ranked, kAdjustedSetLimit);
    // Starting from the reset list keeps the changes of an earlier call from adding up.
    if (FAILED(dictionaries->ResetDictionaries())) return E_FAIL;
    for (LONG r = 0; r < ranked; ++r) {
      ScopedBstr tag;
      if (FAILED(engine_->GetNameTagNorm(r, tag.out()))) return E_FAIL;
      SHORT position = -1;
      if (FAILED(dictionaries->FindDictionary(tag.get(), &position))) return E_FAIL;
      // A tag without a dictionary is passed over, but its place isn't reused: if the second of
      // three is missing, the others still go to positions 0 and 2.
      if (position < 0) continue;
      const SHORT to = static_cast<SHORT>(r);
      if (FAILED(dictionaries->MoveDictionary(position, to)) ||
          FAILED(dictionaries->SetDictionaryEnabled(to, 1))) {
        return E_FAIL;
      }
    }
    return S_OK;
  });
}

// Steps through the templates tied for the top score. The loop stops before the last entry, which
// has no successor, so the last name, an unknown name and an empty list all give empty text with
// S_FALSE.
HRESULT TemplateAutoAnalyzer::get_NextTemplate(BSTR CurrVal, BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  LibraryStateScope scope;
  return Guarded([&] {
    const std::string current = AnsiFromBstr(CurrVal);
    for (std::int32_t i = 1; i < candidates_.GetSize(); ++i) {
      if (candidates_.ElementAt(i).name == current) {
        return DeliverAnsiText(candidates_.ElementAt(i + 1).name, pVal, S_OK);
      }
    }
    return DeliverAnsiText("", pVal, S_FALSE);
  });
}

HRESULT TemplateAutoAnalyzer::get_BestAdvice(LONG* p_bDict, BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  LibraryStateScope scope;
  return Guarded([&] {
    // The flag is optional and is set to 1 even when there turns out to be no advice.
    if (p_bDict != nullptr) *p_bDict = 1;
    std::string advice;
    if (ranked_name_tags_.GetSize() > 0 &&
        AdviceNameOfTag(ranked_name_tags_.ElementAt(1), &advice)) {
      return DeliverAnsiText(advice, pVal, S_OK);
    }
    return DeliverAnsiText("", pVal, S_FALSE);
  });
}

// Finds the entry whose advice name is CurrVal and returns the advice of the tag after it. The
// first argument is ignored.
HRESULT TemplateAutoAnalyzer::get_NextAdvice(LONG, BSTR CurrVal, LONG* p_bDict, BSTR* pVal) {
  if (pVal == nullptr) return E_POINTER;
  LibraryStateScope scope;
  return Guarded([&] {
    if (p_bDict != nullptr) *p_bDict = 1;
    const std::string current = AnsiFromBstr(CurrVal);
    const std::int32_t count = ranked_name_tags_.GetSize();
    for (std::int32_t i = 1; i < count; ++i) {
      std::string advice;
      if (!AdviceNameOfTag(ranked_name_tags_.ElementAt(i), &advice) || advice != current) continue;
      std::string next;
      if (!AdviceNameOfTag(ranked_name_tags_.ElementAt(i + 1), &next)) break;
      // Only tags as strong as the first are offered: with weights 80, 80, 60 the second follows
      // the first, and the third ends the series.
      if (ranked_weights_.ElementAt(i + 1) < ranked_weights_.ElementAt(1)) break;
      return DeliverAnsiText(next, pVal, S_OK);
    }
    return DeliverAnsiText("", pVal, S_FALSE);
  });
}
