// The libraries that hold the user interface over the toolkit, loaded only
// when something is about to be shown.
//
// Creating objects and analysing text never maps wxWidgets or GTK: the
// toolkit's code lives in libraries of their own (libvxui.so for message
// boxes, file dialogs and the modal dialog runner; a library per
// component's dialogs) that the component code opens here on demand. They
// stand in the folder of libvxplatform.so, in the build tree and in an
// installed tree alike. Once opened, a library stays loaded for the life of
// the process (the toolkit cannot be started twice).
#pragma once

#include <string>

// The path of `file_name` in libvxplatform.so's folder, where every library
// that the project opens on demand stands (these, and the document parsers'
// library of document_text/).
std::string OnDemandLibraryPath(const char* file_name);

// True when DISPLAY or WAYLAND_DISPLAY names a display. Without one no
// library of this kind is opened: every dialog answers as if cancelled.
bool DisplayNamed();

// The address of `symbol` in the library `file_name` ("libvxui.so": the
// file name as the build makes it, which the installation keeps) of
// libvxplatform.so's folder, opened on the first call; null when the
// library or the symbol is missing (said once on standard error).
void* UiLibrarySymbol(const char* file_name, const char* symbol);

// The same, typed: `Function` is the entry's function type.
template <typename Function>
Function* UiLibraryEntry(const char* file_name, const char* symbol) {
  return reinterpret_cast<Function*>(UiLibrarySymbol(file_name, symbol));
}

// An entry of libvxui.so, the toolkit's library (toolkit_entries.h), by
// the library's file name as the build made it.
void* ToolkitSymbol(const char* symbol);
template <typename Function>
Function* ToolkitEntry(const char* symbol) {
  return reinterpret_cast<Function*>(ToolkitSymbol(symbol));
}
