// libtmplguess.so: the object map and the entry points. The one class
// registers under its two ProgIDs with TMPLGUESSLib as its type library,
// which describes the analyzer interface only through DefaultTemplate.
#include "auto_analyzer/template_auto_analyzer.h"
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "com_frame/version_info.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer.h"

namespace {

constexpr const DispatchInterface* kTmplguessInterfaces[] = {&kTemplateAnalyzerShortInterface};
constexpr DispatchCoclass kTmplguessCoclasses[] = {
    {CLSID_Vorlex5TemplateAutoAnalyzer, "Vorlex5TemplateAutoAnalyzer",
     "Vorlex5TemplateAutoAnalyzer Class", kTmplguessInterfaces}};
constexpr TypeLibrary kTmplguessTypeLibrary = {
    .libid = LIBID_TMPLGUESSLib,
    .name = "TMPLGUESSLib",
    .help = "Vorlex5TemplateAutoAnalyzer 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kTmplguessInterfaces,
    .coclasses = kTmplguessCoclasses,
};

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<TemplateAutoAnalyzer>(
        CLSID_Vorlex5TemplateAutoAnalyzer,
        {kTemplateAutoAnalyzerProgId, kTemplateAutoAnalyzerIndependentProgId,
         "Vorlex5TemplateAutoAnalyzer Class"},
        &kTmplguessTypeLibrary),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
VORLEX_VERSION_NOTE()
