// The keyword editor's dialog template (number 134) as an XRC document in
// dialog units, and the names of its controls.
#pragma once

inline constexpr char kKeywordEditorXrcName[] = "tmpladvice/keyword_editor";
inline constexpr char kKeywordEditorDialogName[] = "KeywordEditorDialog";
// The client area in dialog units, as the template gives it.
inline constexpr int kKeywordEditorWidthDu = 289;
inline constexpr int kKeywordEditorHeightDu = 189;

// Controls without a stock identifier, by XRC name (see keyword_editor_ids.h
// for their numbers). OK, Cancel, Apply and Help are wxID_OK, wxID_CANCEL,
// wxID_APPLY and wxID_HELP.
inline constexpr char kDirectionsName[] = "IDC_DIRECTIONS";  // 210
inline constexpr char kTemplatesName[] = "IDC_TEMPLATES";    // 201
inline constexpr char kWordsName[] = "IDC_WORDS";            // 207
inline constexpr char kEditName[] = "IDC_EDIT";              // 204
inline constexpr char kInsertName[] = "IDC_INSERT";          // 205
inline constexpr char kDeleteName[] = "IDC_DELETE";          // 206
inline constexpr char kSaveName[] = "IDC_SAVE";              // 212
inline constexpr char kLoadName[] = "IDC_LOAD";              // 213
inline constexpr char kHintName[] = "IDC_HINT";              // 208

// UTF-8 text. The direction box keeps the store's order (items are placed
// by index), so only the template box sorts.
extern const char kKeywordEditorXrc[];
