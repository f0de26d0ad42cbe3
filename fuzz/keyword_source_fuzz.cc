// Fuzz target: arbitrary bytes as keyword source text, loaded the way the
// engine loads a string (normalised in keyword-source form, then compiled),
// then analysed: the source's own bytes as a text, and a fixed text. A
// source that does not compile keeps what compiled before; nothing crashes,
// hangs or reads outside its buffers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/keyword_engine.h"

namespace {

constexpr std::int32_t kDirId = 1;
constexpr char kFixedText[] =
    "The bank account is open. Two accounts, one data bases! e-mail stol stolom x y z";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  KeywordEngine engine;
  engine.Initialize(kDirId);
  std::int32_t index = -2;
  if (engine.LoadFromString(source, "fuzz", &index) != S_OK || index != 0) std::abort();
  // A second set from the second half, so that matches name two sets.
  if (engine.LoadFromString(source.substr(size / 2), "half", &index) != S_OK || index != 1) {
    std::abort();
  }

  for (std::string_view text : {source, std::string_view(kFixedText)}) {
    const HRESULT analysed = engine.Analyze(text);
    if (analysed != S_OK && analysed != E_FAIL) std::abort();
    if (analysed == S_OK && engine.GetCount() != 2) std::abort();
  }
  return 0;
}
