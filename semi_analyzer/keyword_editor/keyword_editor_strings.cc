/*
 * Holds the editor's texts in UTF-8 and finds them by number, converting a text to the ANSI code
 * page at each lookup.
 */
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"

#include "platform/codepage/codepage.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"

// Trailing spaces are part of the texts.
const StringResource kKeywordEditorStrings[] = {
    {kIdsWordInNoOtherTemplate, "Данного слова нет ни в одном шаблоне."},
    {kIdsNoWordSelected, "Нет выбранных слов."},
    {kIdsWordInOtherTemplates, "Данное слово найдено в %d других шаблонах: "},
    {kIdsWordsColumn, "Слова"},
    {kIdsConfirmDeleteWord, "Вы действительно хотите удалить это слово?"},
    {kIdsDuplicateWord,
     "Такое слово уже имеется в данном шаблоне. Пожалуйста, введите другое. "},
    {kIdsFileOpenError, "Ошибка открытия файла"},
    {0, nullptr},
};

std::string KeywordEditorText(UINT id) {
  // The scan ends at the entry with a null text, so a string added after that entry would not be
  // found.
  for (const StringResource* entry = kKeywordEditorStrings; entry->utf8_text != nullptr; ++entry) {
    if (entry->id == id) return AnsiFromUtf8(entry->utf8_text);
  }
  return {};
}
