// Puts the demo content into the installation without ever losing a
// user's data: the store is written only when it is empty or already holds
// exactly the demo, a data file only when it is missing or already holds
// the demo's bytes. Anything else is a conflict: without `force` nothing at
// all is written and each conflict is named; with `force` the demo replaces
// them (a damaged store is moved aside to "<store>.damaged"). What already
// matches is not touched (no write, so no new mtime).
//
// Every file is replaced whole: the data files that differ are all staged
// (StageFileAtomically) before any is renamed into place, and the store is
// written after them. A --force run that replaces a user's data leaves the marker
// "demo-install.pending" beside the store until it is done, so that the
// next install after a kill finishes it even without --force.
#pragma once

#include <string>

#include "tools/vorlex_tmpl/data/demo_content.h"

// `store_path`: the store database; `tdx_folder`: the product folder "TDX"
// as the registry holds it (Windows-style or host path, trailing separator).
// Prints what it did to standard output and problems to standard error;
// returns an ExitCode.
int InstallDemoContent(const DemoContent& demo, const std::string& store_path,
                       const std::string& tdx_folder, bool force);
