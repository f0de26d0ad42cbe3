// A direction's installed data as the automatic analyzer reads it:
// <TDX>\DATA\<folder>\infobdb.tdx and the keyword files its entries name.
// The program checks it before an analysis, so that a damaged information
// file or a missing keyword file gets a message instead of a silent "no
// template" (the analyzer itself skips a keyword file it cannot load).
#pragma once

#include <string>
#include <vector>

#include "analyzer_base/template_entry.h"
#include "template_store/store_content.h"

struct DirectionData {
  std::string folder_path;             // Windows-style, ends in a backslash
  std::vector<TemplateEntry> entries;  // ANSI, in file order
};

// The product folder "TDX" from the registry, with a trailing separator;
// empty when the installation records none.
std::string InstalledTdxFolder();

// Reads the direction's information file and checks that every keyword file
// it names exists; false with *error naming the file, what is wrong and what
// to do.
bool ReadDirectionData(const StoreDirection& direction, DirectionData* data, std::string* error);
