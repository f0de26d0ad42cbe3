// The calculator library's object map and entry points.
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "tests/sample_components/calculator_object.h"

namespace {

// The first two strings repeat the ProgIDs declared for clients in calculator.h as char16_t
// constants; a change to either must be made in both places.
constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<Calculator>(
        CLSID_Calculator, {"Sample.Calculator.1", "Sample.Calculator", "Sample Calculator Class"},
        &kCalculatorTypeLibrary),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
