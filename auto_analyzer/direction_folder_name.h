// Whether a direction's folder name, as the template store gives it, stays
// below the product's data folder. The store's content can be written by
// other programs, so a name is refused when it could lead elsewhere: a ".."
// component, a leading separator (an absolute path) or a colon (a drive
// prefix such as "C:", or a stream name).
#pragma once

#include <string_view>

bool IsDirectionFolderBelowData(std::string_view folder_name);
