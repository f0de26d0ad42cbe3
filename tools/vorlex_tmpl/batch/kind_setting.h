// The analyzer kind each client uses, as `vorlex-tmpl setup` stores it: a
// value named after the client, "auto" or "semi", under
// "Software\Kestrelon\Vorlex 5\vorlex-tmpl\AnalyzerKind" of the user's hive.
// The provider keeps no choice of its own; this is the program's, as a
// client keeps the kind its user chose.
#pragma once

#include <string>

#include "tools/vorlex_tmpl/batch/analyzer_session.h"

inline constexpr char kAnalyzerKindKey[] =
    "Software\\Kestrelon\\Vorlex 5\\vorlex-tmpl\\AnalyzerKind";

// The stored kind of `client`; automatic when none (or no valid one) is stored.
AnalyzerKind StoredAnalyzerKind(const std::string& client);
// Stores the kind; false with *error when the user's hive cannot be written.
bool StoreAnalyzerKind(const std::string& client, AnalyzerKind kind, std::string* error);
