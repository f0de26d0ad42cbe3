// The first main road in one process: the automatic analyzer created by
// class identifier (no provider), Initialize, the first Analyze, which loads
// 50 compiled keyword files of realistic size, and then Analyze of 10 KB
// texts. Prints the in-process start and the texts per second. The
// libraries are registered (and so loaded) before the clock starts: the
// start of a fresh process is cold_start_bench's.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/keyword_bench_corpus.h"
#include "bench/keyword_installation.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr std::size_t kSets = 50;
constexpr std::size_t kTextBytes = 10240;
constexpr int kTexts = 200;
// The keyword files are written under this number and `Initialize` is given the same one; the two
// must agree for the analyzer to find them.
constexpr LONG kDirId = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Stops at the first library that cannot be registered. The keyword files are written last, into
// an installation that the caller must already have made.
bool Prepare(const TempInstallation& installation, const KeywordCorpus& corpus) {
  for (const char* library : {TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLGUESS_LIBRARY}) {
    std::string error;
    if (FAILED(RegisterServerLibrary(library, false, &error))) {
      std::fprintf(stderr, "cannot register %s: %s\n", library, error.c_str());
      return false;
    }
  }
  return WriteKeywordDirection(installation, corpus, kDirId);
}

}  // namespace

int main() {
  CorpusShape shape;
  shape.sets = kSets;
  // One text more than is timed in the loop: 201 × 10,240 = 2,058,240 bytes, the extra one being
  // for the first `Analyze`.
  shape.text_bytes = kTextBytes * (kTexts + 1);
  const KeywordCorpus corpus = GenerateKeywordCorpus(shape);
  TempInstallation installation;
  if (!Prepare(installation, corpus)) return 1;

  std::vector<ScopedBstr> texts;
  // Text i is the slice starting at byte i × 10,240, cut without regard to word ends. All are
  // converted to BSTRs here so that the conversion stays out of both timings.
  for (int i = 0; i <= kTexts; ++i) {
    texts.emplace_back(BstrFromAnsi(corpus.text.substr(i * kTextBytes, kTextBytes)));
  }

  const Clock::time_point cold = Clock::now();
  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  if (FAILED(CoCreateInstance(CLSID_Vorlex5TemplateAutoAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IVorlex5TemplateAnalyzer, analyzer.put_void()))) {
    std::fprintf(stderr, "cannot create the analyzer\n");
    return 1;
  }
  ScopedVariant dir;
  dir.SetI4(kDirId);
  // The temporary string lives until the end of this full expression, so its pointer is valid
  // throughout the call.
  const HRESULT initialized = analyzer->Initialize(ScopedBstr(BstrFromAnsi("bench")).get(),
                                                   *dir.get());
  const HRESULT first = analyzer->Analyze(texts[0].get(), nullptr);
  // The clock is read before either result is checked; `Analyze` is called even after a failed
  // `Initialize`, and the message below then shows both codes.
  const double cold_seconds = Seconds(cold);
  if (FAILED(initialized) || FAILED(first)) {
    std::fprintf(stderr, "Initialize 0x%08X, first Analyze 0x%08X\n",
                 static_cast<unsigned>(initialized), static_cast<unsigned>(first));
    return 1;
  }

  int chosen = 0;
  const Clock::time_point warm = Clock::now();
  // Starts at 1 because text 0 was used up by the loading call.
  for (int i = 1; i <= kTexts; ++i) {
    // Only `S_OK` counts as a chosen template. Any other result, a failure code included, leaves
    // the count as it is and its time is still included.
    if (analyzer->Analyze(texts[i].get(), nullptr) == S_OK) ++chosen;
  }
  const double warm_seconds = Seconds(warm);

  std::printf("analyzer road: %zu compiled keyword files, %zu lines in all\n", kSets,
              corpus.lines);
  std::printf("  in-process start (create, Initialize, first Analyze with the load): %.1f ms\n",
              cold_seconds * 1e3);
  // The rate is texts over seconds: 400 ms for the 200 texts would print 500 texts/s.
  std::printf("  Analyze of %d texts of %zu bytes: %.1f ms, %.0f texts/s (%d chose a template)\n",
              kTexts, kTextBytes, warm_seconds * 1e3, kTexts / warm_seconds, chosen);
  // The analyzer is let go first, since COM does not unload a library that still reports a live
  // object.
  analyzer = nullptr;
  CoFreeUnusedLibraries();
  return 0;
}
