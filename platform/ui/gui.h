// Starting the graphical user interface from inside a library.
//
// The programs that load the component libraries are not wxWidgets
// programs. The first dialog or message box starts wxWidgets here, once per
// process, with an application object of its own that owns no window; the
// XRC handlers are loaded, wx log messages and failed wx assertions go to
// standard error (never to a dialog), and the process's numeric locale is
// left as it was. All user interface calls run on the thread that started it.
#pragma once

// True when the interface runs. False, answered once and then remembered,
// when no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY is
// set, or the toolkit cannot open the one named.
bool EnsureGui();
