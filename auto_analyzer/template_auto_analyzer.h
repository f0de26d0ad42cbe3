// TemplateAutoAnalyzer: chooses the subject template of a text without
// asking the user. It loads one keyword set per entry of the direction's
// template information file into its engine, ranks them for a text, scores
// the direction's templates by the weights of their dictionaries, picks the
// template whose dictionary list best follows the ranking, and answers the
// advice queries and the document adjustment from the same results.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analyzer_base/dynamic_array.h"
#include "analyzer_base/template_analyzer_base.h"

struct ITemplateItem;
struct ITemplateList;

struct TemplateCandidate {
  std::string name;
  double score = 0.0;
};

class TemplateAutoAnalyzer : public TemplateAnalyzerBase {
 public:
  static constexpr UINT kRecommendedTextLength = 10240;

  TemplateAutoAnalyzer();
  static std::span<const ComInterfaceEntry> Interfaces() {
    return AnalyzerInterfaces<TemplateAutoAnalyzer>();
  }

  HRESULT AnalyzeText(BSTR Source) override;
  HRESULT LoadKeywordSets() override;

  HRESULT Initialize(BSTR Client, VARIANT varDir) override;
  HRESULT get_RecommendedTextLength(UINT* pVal) override;
  HRESULT DlgSetup() override;
  HRESULT AdjustDocument(BSTR Source, IUnknown* pDoc) override;
  HRESULT get_NextTemplate(BSTR CurrVal, BSTR* pVal) override;
  HRESULT get_BestAdvice(LONG* p_bDict, BSTR* pVal) override;
  HRESULT get_NextAdvice(LONG bCurrDict, BSTR CurrVal, LONG* p_bDict, BSTR* pVal) override;

  // The weight of the first ranked set named `name`; 0 when none is.
  LONG WeightOfTag(const std::string& name) const;
  // The advice name of the first template entry whose name tag is `tag`.
  bool AdviceNameOfTag(const std::string& tag, std::string* name) const;

 protected:
  // Builds the candidates: the templates sharing the best score (>= 1.0).
  // False when the direction's list or one of its templates is missing,
  // which ends the analysis.
  bool ScoreTemplates();
  // The weights of the template's dictionaries, discounted tenfold per
  // position.
  double ScoreOfTemplate(ITemplateItem* item) const;
  // The position of the template chosen among `candidates` at dictionary
  // position `level`, or -1. A failed engine call or a missing template sets
  // *failed (and gives -1): the analysis then ends without a template.
  SHORT ChooseTemplate(ITemplateList* list, const std::vector<SHORT>& candidates, SHORT level,
                       bool* failed);
  // Cuts the ranked name tags before the first one equal to `tag`.
  void TrimAdviceList(const std::string& tag);
  HRESULT DirectionTemplates(ComPtr<ITemplateList>* list);

  // In declaration order.
  CDynamicArray<std::string> ranked_name_tags_;
  CDynamicArray<LONG> ranked_weights_;
  CDynamicArray<TemplateCandidate> candidates_;
  std::string direction_folder_;
  std::string info_file_path_;  // the information file Initialize last tried
  // Set by LoadKeywordSets when an engine call failed.
  bool engine_load_failed_ = false;
};
