// The direction a command works on, named on the command line by --dir: a
// DirID ("2"), a display name ("Русский-Английский") or a folder name
// ("ru-en"); without --dir, the first direction of the store.
#pragma once

#include <optional>
#include <string>

#include "template_store/store_content.h"

// The installation's template store; false with *error (saying what to do)
// when it cannot be read.
bool ReadInstalledStore(StoreContent* content, std::string* error);

// What an analysis needs of the installation's template store: every
// direction, and the templates of the direction `choice` names (as
// ChooseDirection reads it; every direction's without a choice), with their
// streams when `streams`. It checks less of the file than
// ReadInstalledStore (see ReadStorePart), with the same messages for what
// it finds; after an interrupted install it reads and checks the whole
// store, as ReadInstalledStore does.
bool ReadInstalledStoreFor(const std::optional<std::string>& choice, bool streams,
                           StoreContent* content, std::string* error);

// Whether `choice` (a DirID, a display name or a folder name) names
// `direction`.
bool NamesDirection(const std::string& choice, const StoreDirection& direction);

// The direction `choice` names in `content`, or the first one; null with
// *error when there is none.
const StoreDirection* ChooseDirection(const StoreContent& content,
                                      const std::optional<std::string>& choice, std::string* error);

// True when the direction has templates to choose from; else false with
// *error saying how to give it some (an analysis could only answer "none").
bool DirectionHasTemplates(const StoreDirection& direction, std::string* error);
