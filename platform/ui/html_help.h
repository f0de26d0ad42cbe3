// The HTML Help bridge: Windows' HtmlHelpA over an external help viewer.
//
// A display request starts the viewer that the setting VORLEX_HELP_VIEWER
// names (a program name looked up in PATH, or a path; default "xchm") with
// the help file, and for HH_HELP_CONTEXT the context number, as its
// arguments (no shell is involved). The "window" returned is an opaque
// non-null handle when the viewer was started, null when the file or the
// viewer is missing or the viewer could not be started; the reason is kept
// per thread for HH_GET_LAST_ERROR.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/com/types.h"

using HWND = void*;
using DWORD_PTR = std::uintptr_t;

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;  // data: topic within the file, or 0
constexpr UINT HH_HELP_CONTEXT = 0x000F;   // data: the context number
constexpr UINT HH_GET_LAST_ERROR = 0x0014; // data: HH_LAST_ERROR*

struct HH_LAST_ERROR {
  int cbStruct;  // sizeof(HH_LAST_ERROR), set by the caller
  HRESULT hr;
  BSTR description;  // a new string the caller frees, or null
};

// file: a Windows-style or host path in the ANSI code page (HostPath).
// For HH_GET_LAST_ERROR, fills *data and returns a non-null handle when it
// could report the last display request's outcome.
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
