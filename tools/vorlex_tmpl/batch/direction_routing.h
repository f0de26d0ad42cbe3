// Which direction each text of a batch is analysed for: the one --dir
// names for all of them, or for each the one found from its own words
// (direction_detection.h), read from the first bytes of the file.
#pragma once

#include <string>
#include <vector>

#include "template_store/store_content.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

struct RoutedInput {
  const StoreDirection* direction = nullptr;  // null: no direction fits
  std::string why_none;                       // then, for the user
};

// One entry per input. Texts are UTF-8, or ANSI bytes with `raw_ansi`. A
// file that cannot be read goes to the store's first direction, whose
// analysis then reports it unreadable. The texts are read on up to
// `workers` threads.
std::vector<RoutedInput> RouteInputs(const StoreContent& store, const StoreDirection* fixed,
                                     const std::vector<BatchInput>& inputs, bool raw_ansi,
                                     std::size_t workers);

// The distinct directions of `routes` in order of first use, each with the
// positions of its inputs.
std::vector<std::pair<const StoreDirection*, std::vector<std::size_t>>> GroupByDirection(
    const std::vector<RoutedInput>& routes);
