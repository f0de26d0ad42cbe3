// Registry locations of the product, as its installation writes them.
#pragma once

inline constexpr char kProductFoldersKey[] = "Software\\Kestrelon\\Vorlex 5\\Folders";
inline constexpr char kProductAppsKey[] = "Software\\Kestrelon\\Vorlex 5\\Apps";
inline constexpr char kFolderRoot[] = "Root";
inline constexpr char kFolderRootLocal[] = "RootLocal";
inline constexpr char kFolderTdx[] = "TDX";
