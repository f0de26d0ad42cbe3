// libtmpladvice.so: the object map and the entry points. The one class
// registers under its two ProgIDs with TMPLADVICELib as its type library,
// which describes all fourteen members of the analyzer interface. The
// start-up hook names the settings key and points the help at the ".chm"
// file (module_start.h).
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "com_frame/version_info.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "semi_analyzer/module_start.h"
#include "semi_analyzer/template_semi_analyzer.h"

namespace {

constexpr const DispatchInterface* kTmpladviceInterfaces[] = {&kTemplateAnalyzerInterface};
constexpr DispatchCoclass kTmpladviceCoclasses[] = {
    {CLSID_Vorlex5TemplateSemiAnalyzer, "Vorlex5TemplateSemiAnalyzer",
     "Vorlex5TemplateSemiAnalyzer Class", kTmpladviceInterfaces}};
constexpr TypeLibrary kTmpladviceTypeLibrary = {
    .libid = LIBID_TMPLADVICELib,
    .name = "TMPLADVICELib",
    .help = "Vorlex5TemplateSemiAnalyzer 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kTmpladviceInterfaces,
    .coclasses = kTmpladviceCoclasses,
};

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<TemplateSemiAnalyzer>(
        CLSID_Vorlex5TemplateSemiAnalyzer,
        {kTemplateSemiAnalyzerProgId, kTemplateSemiAnalyzerIndependentProgId,
         "Vorlex5TemplateSemiAnalyzer Class"},
        &kTmpladviceTypeLibrary),
};

constexpr ComponentDefinition kComponent = {kObjects, &StartSemiAnalyzerModule};

}  // namespace

VORLEX_COMPONENT(kComponent)
VORLEX_VERSION_NOTE()
