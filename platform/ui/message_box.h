// Message boxes with Windows' calls and answers.
//
// Texts are in the ANSI code page. A box is a modal dialog of this layer
// (text, icon, buttons; stock identifiers wxID_OK, wxID_CANCEL, wxID_YES,
// wxID_NO), so that a test can find it and press its buttons. With no
// display the box is not shown: "<caption>: <text>" goes to standard error
// as one UTF-8 line (line breaks of the text become spaces) and the answer
// is the one for "cancelled": IDOK for MB_OK, IDCANCEL for MB_OKCANCEL and
// MB_YESNOCANCEL, IDNO for MB_YESNO.
#pragma once

#include <functional>
#include <string_view>

#include "platform/com/types.h"
#include "platform/ui/message_box_style.h"

// owner: the wxWindow* the box belongs to, or null. A null text is empty, a
// null caption is "Error". Returns the answer (IDOK, IDCANCEL, IDYES, IDNO),
// 0 for a button set that is not offered (see MessageBoxStyleFromType).
int MessageBoxA(void* owner, LPCSTR text, LPCSTR caption, UINT type);

// A box captioned with the current module state's application title. As
// in the application framework, a type without an icon gets one: the
// warning icon for MB_OK and MB_OKCANCEL, the question mark for MB_YESNO and
// MB_YESNOCANCEL.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);
// The same with string `string_id` of the current module's table (an empty
// text when the table has no such string).
int AfxMessageBox(UINT string_id, UINT type = MB_OK);

// While set, every message box of the process goes to `hook` instead of the
// screen or standard error: it receives the ANSI text and caption as passed
// (a null caption as "Error") and the type, and its result is the answer.
// A null hook restores the normal road.
using MessageBoxHook =
    std::function<int(std::string_view text, std::string_view caption, UINT type)>;
void SetMessageBoxHookForTesting(MessageBoxHook hook);
