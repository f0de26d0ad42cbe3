// The version resource every component library carries.
#pragma once

struct ModuleVersionInfo {
  const char* comments;
  const char* file_description;
  const char* product_version;
};

inline constexpr ModuleVersionInfo kModuleVersionInfo = {"TDX module", "TDX module", "5.00"};
