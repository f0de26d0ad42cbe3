// TemplateSemiAnalyzer: the template analyzer whose keyword sets the users
// keep by hand. Every template of the direction may carry a word list, the
// stream "SDBWORDS" in the template store; each list is handed to the
// engine as keyword source text under the template's name, and a text's
// template is the engine's best name tag.
//
// Word-list stream "SDBWORDS":
//   offset 0, the whole stream: the words in list order, separated by CR LF
//   (0x0D 0x0A), in the ANSI code page; no header, count, separator before
//   the first word or after the last, and no terminating zero. An empty list
//   is an empty stream. The engine receives the bytes unsplit, so each word
//   is one line of keyword source.
//
// Apart from the loading, the analysis step, RecommendedTextLength (1024),
// DlgSetup (the keyword editor) and AdjustDocument (Analyze), the behaviour
// is the base's; the advice queries keep the base's defaults.
#pragma once

#include <span>

#include "analyzer_base/template_analyzer_base.h"

struct ITemplateItem;

class TemplateSemiAnalyzer : public TemplateAnalyzerBase {
 public:
  static constexpr UINT kRecommendedTextLength = 1024;

  TemplateSemiAnalyzer();
  static std::span<const ComInterfaceEntry> Interfaces() {
    return AnalyzerInterfaces<TemplateSemiAnalyzer>();
  }

  // Template = DefaultTemplate, then the engine's best name tag for Source.
  // S_FALSE (Template left at DefaultTemplate) when the engine cannot
  // analyse Source or names no best set.
  HRESULT AnalyzeText(BSTR Source) override;
  // Initializes the engine with DirID and loads the word list of every
  // template of the direction, in store order. Ends with the failing status
  // when the engine refuses a call, the store knows no such direction,
  // cannot count its templates or delivers no template; a template whose
  // list is missing or unreadable, or whose name cannot be had, contributes
  // no set and the load goes on.
  HRESULT LoadKeywordSets() override;

  HRESULT get_RecommendedTextLength(UINT* pVal) override;
  // Runs the keyword editor modally over the analyzer's store and DirID;
  // S_OK whatever happened in it.
  HRESULT DlgSetup() override;
  // Exactly Analyze(Source, pDoc).
  HRESULT AdjustDocument(BSTR Source, IUnknown* pDoc) override;

 private:
  // Hands the template's word list to the engine under its name. S_OK also
  // when the template contributes no set; a failure only from the engine.
  HRESULT LoadWordList(ITemplateItem* item);
};
