// The process's global atom table through strings.
#pragma once

#include <string>

#include "platform/shell/global_atoms.h"

// Adds `text` (or one more reference to it) and returns the atom; 0 when
// the system refuses it (null, empty or over 255 characters).
ATOM AddGlobalAtom(const char* text);

// The atom's string in *text (read through 512 characters): true when the
// system knows the atom; false with *text emptied otherwise.
bool GetGlobalAtomText(ATOM atom, std::string* text);
