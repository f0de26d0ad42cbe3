// The client library's object map and entry points.
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "tests/sample_components/calculator_client_object.h"

namespace {

// The three strings are the versioned ProgID, the version-independent one and the class
// description, in that order. The client turns aggregation off; the calculator's entry leaves that
// argument out.
constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<CalculatorClient>(
        CLSID_CalculatorClient,
        {"Sample.CalculatorClient.1", "Sample.CalculatorClient", "Sample CalculatorClient Class"},
        &kCalculatorClientTypeLibrary, /*aggregatable=*/false),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
