// Which direction each text of a batch is analysed for: the one --dir
// names for all of them, or for each the one found from its own words
// (direction_detection.h), read from the start of its text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document_text/document_text.h"
#include "template_store/store_content.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

struct RoutedInput {
  const StoreDirection* direction = nullptr;  // null: no direction fits
  std::string why_none;                       // then, for the user
};

// One entry per input. Each text is read as the analysis reads it: through
// document_text with `document` (its format and encoding found, or named),
// or, when `document` is null (--ansi), as ANSI bytes. A file that cannot
// be read goes to the store's first direction, whose analysis then reports
// it unreadable. The texts are read on up to `workers` threads. The first
// input is routed first, on the calling thread, and given to `first_routed`
// (when set) before the others are read: its direction's analyzers can get
// ready while they are.
std::vector<RoutedInput> RouteInputs(
    const StoreContent& store, const StoreDirection* fixed, const std::vector<BatchInput>& inputs,
    const DocumentTextOptions* document, std::size_t workers,
    const std::function<void(const RoutedInput&)>& first_routed = nullptr);

// The distinct directions of `routes` in order of first use, each with the
// positions of its inputs.
std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> GroupByDirection(
    const std::vector<RoutedInput>& routes);
