// Dialog templates: XRC documents that a library carries as UTF-8 text.
#pragma once

#include <string_view>

// Adds the XRC document `xrc` to the process's resources under `name` (a
// name per document, e.g. "tmpladvice/keyword_editor"). A name already
// loaded is not loaded again and answers true. False when the text is not
// an XRC document (not well-formed XML, or its root is not <resource>) or
// when no user interface can be started (EnsureGui).
bool LoadXrcFromString(std::string_view xrc, std::string_view name);
