// The component libraries that belong to an installation. The build writes
// their file names, one a line, into "components.list" in the folder that
// holds the libraries (<program folder>/../lib).
#pragma once

#include <string>
#include <vector>

// Full host paths of the listed libraries; empty (with *error set) when the
// list cannot be read.
std::vector<std::string> ReadComponentManifest(std::string* error);

// True when this program runs from a build folder (CMakeCache.txt above
// its bin/), where a missing library is fixed by building; an installed
// program's users run `vorlex-tmpl install` instead.
bool RunsFromBuildTree();
