// Options that several analyzer commands share.
#pragma once

#include <optional>
#include <string>

#include "tools/vorlex_tmpl/batch/analyzer_session.h"

// --kind auto|semi (absent: auto); false with *error for another word.
bool ParseAnalyzerKind(const std::optional<std::string>& text, AnalyzerKind* kind,
                       std::string* error);
