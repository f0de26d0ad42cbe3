// The name of the user that runs the process.
#pragma once

#include <string>

#include "platform/com/types.h"

// The effective user's login name (from the user database, else $USER),
// in the ANSI code page. *size is the buffer's size in bytes; on success it
// becomes the length plus one for the zero. Too small a buffer: FALSE,
// ERROR_INSUFFICIENT_BUFFER and *size the size needed, zero included. A
// null size, or no name to be found: FALSE with ERROR_INVALID_PARAMETER or
// ERROR_FILE_NOT_FOUND.
BOOL GetUserNameA(LPSTR buffer, DWORD* size);

// The same name, UTF-8; empty when there is none.
std::string UserLoginName();
