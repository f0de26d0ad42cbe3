// Unique temporary file names.
#pragma once

#include <string>

// Has the system pick a unique name "<folder><3 prefix chars><hex>.TMP" and
// create the file, empty. The folder is the temporary-files folder when
// `in_temp_folder` is set, else the current folder. A null or empty prefix
// is "xstr". True, with the name in *path, when the file was created;
// false with *path emptied otherwise (and for a null `path`).
bool CreateTempFileName(std::string* path, const char* prefix, bool in_temp_folder);
