// Which analyzer class serves a kind, and where that class is registered.
#pragma once

#include <string>

#include "idl/template_analyzer_provider.h"

// CLSID_Vorlex5TemplateSemiAnalyzer for TEMPLANALYZERTYPE_SEMIANAL;
// CLSID_Vorlex5TemplateAutoAnalyzer for every other value, numbers outside
// the enumeration included.
const CLSID& AnalyzerClassOfKind(LONG kind);

// "Software\CLASSES\CLSID\{...}" for the kind's class, the identifier in its
// registry text form and the ANSI code page; false when the identifier
// cannot be turned into that text.
bool AnalyzerRegistrationKeyPath(LONG kind, std::string* path);
