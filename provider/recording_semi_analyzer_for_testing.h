// A stand-in for the semi-automatic analyzer (librecording_semi_analyzer.so,
// registered under CLSID_Vorlex5TemplateSemiAnalyzer by tests). Each
// Initialize and DlgSetup appends one line to the file that the setting
// VORLEX_TEST_ANALYZER_LOG names (nothing when it is unset):
//
//   Initialize <client> <vt of varDir> <lVal of varDir>
//   DlgSetup
//
// Initialize fails with E_FAIL for the client name "refuse".
#pragma once

#include "platform/com/types.h"

inline constexpr char kAnalyzerLogSetting[] = "VORLEX_TEST_ANALYZER_LOG";
// What its RecommendedTextLength answers, telling it from tmplguess's.
inline constexpr UINT kRecordingAnalyzerTextLength = 777;
inline constexpr char kRefusedClient[] = "refuse";
