// libtopicore.so: the object map and the entry points. The class registers
// under its two ProgIDs with the threading model "both" (the frame's
// generated script) and TOPICORELib as its type library; the version
// resource is the frame's note (com_frame/version_info.h: "TDX module",
// "5.00"), as in every component library.
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "com_frame/version_info.h"
#include "deliverables/topicore/text_analyzer_engine.h"

namespace {

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<TextAnalyzerEngine>(
        CLSID_Vorlex5TextAnalyzerEngine,
        {kTextAnalyzerEngineProgId, kTextAnalyzerEngineIndependentProgId,
         "Vorlex5TextAnalyzerEngine Class"},
        &kTopicoreTypeLibrary),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
VORLEX_VERSION_NOTE()
