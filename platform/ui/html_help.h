// The HTML Help bridge: Windows' HtmlHelpA over an external help viewer.
//
// A display request starts the viewer that the setting VORLEX_HELP_VIEWER
// names (a program name looked up in PATH, or a path; unset or empty:
// "xchm") with these arguments, never through a shell:
//
//   HH_HELP_CONTEXT:  VIEWER -c NUMBER FILE   (NUMBER: the context, decimal)
//   HH_DISPLAY_TOPIC: VIEWER FILE             (a topic in data is not passed)
//
// FILE is the help file's host path ("./" before a relative one that begins
// with '-', so that it never reads as an option). The viewer runs detached: it is
// started by a short-lived intermediate process that this call waits for,
// so it never becomes a child (nor a zombie) of the caller, and it may
// outlive the caller. It inherits the standard streams and no other open
// file. The call returns once the viewer has been started; it does not
// wait for the viewer.
//
// The "window" returned is an opaque non-null handle when the viewer was
// started, null when the file or the viewer is missing, the viewer could
// not be started or the command is not one of the three HH_ commands
// below. Nothing is shown on failure; the outcome of the thread's last
// request is kept for HH_GET_LAST_ERROR:
//
//   started                       S_OK, no description
//   help file missing (or not a   0x80070002, "The help file \"FILE\" does not exist."
//   regular file; FILE as given)
//   viewer missing                0x80070002, "The help viewer \"VIEWER\" cannot be started: ..."
//   viewer not executable         E_ACCESSDENIED, the same description
//   viewer not started otherwise  E_FAIL, the same description
//   unknown command               E_INVALIDARG, "The help command N is not supported."
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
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

// The setting that names the viewer, and the viewer used without it.
inline constexpr char kHelpViewerSetting[] = "VORLEX_HELP_VIEWER";
inline constexpr char kDefaultHelpViewer[] = "xchm";

// caller: not used (the viewer is a program of its own); may be null.
// file: a Windows-style or host path in the ANSI code page (HostPath).
// For HH_GET_LAST_ERROR (file not used), fills *data with the thread's last
// outcome and returns a non-null handle; null when data is null or its
// cbStruct is smaller than sizeof(HH_LAST_ERROR).
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
