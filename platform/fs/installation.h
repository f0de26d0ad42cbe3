// Where the installation lies. An installation is a folder holding the
// machine hive ("machine.hive"), the product's folders and the template
// store's database. The environment setting VORLEX_HOME names it; without
// it, $XDG_DATA_HOME/vorlex, else ~/.local/share/vorlex.
#pragma once

#include <string>

// The installation folder as a host path without a trailing slash; read
// from the environment at each call.
std::string InstallationFolder();
// <installation>/machine.hive
std::string MachineHivePath();
// VORLEX_USER_HIVE, else $XDG_CONFIG_HOME/vorlex/user.hive, else
// ~/.config/vorlex/user.hive.
std::string UserHivePath();
