// The entries of libvxui.so, the toolkit's library, through which the
// message boxes and file dialogs of libvxplatform.so show themselves once a
// display is named (ToolkitSymbol, ui_library.h). Texts are in the ANSI
// code page.
#pragma once

#include <string>

#include "platform/com/types.h"

// The answer for a box that could not be shown because the toolkit does
// not start (the display cannot be opened).
inline constexpr int kToolkitNotStarted = -1;

// Shows the box of MessageBoxA (message_box.h) modally; the answer (IDOK,
// ...), 0 when the box ended without one or its type is not offered, or
// kToolkitNotStarted.
inline constexpr char kShowMessageBoxEntry[] = "VxUiShowMessageBox";
using ShowMessageBoxEntry = int(void* owner, const char* text, const char* caption, UINT type);

// Runs the common file dialog of ChooseFile (file_dialog.h) from the
// initial file `initial`: 1 with the chosen host path (UTF-8) in
// *chosen_utf8, 0 when cancelled, or kToolkitNotStarted.
inline constexpr char kChooseFileEntry[] = "VxUiChooseFile";
using ChooseFileEntry = int(bool save, const char* filter, const char* initial,
                            std::string* chosen_utf8);
