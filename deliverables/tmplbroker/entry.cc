// libtmplbroker.so: the object map and the entry points. The one class
// registers under its two ProgIDs with TMPLBROKERLib as its type library,
// which describes the provider interface, the full analyzer interface that
// GetAnalyzer hands out, and the enumeration tagTEMPLANALYZERTYPE. At start
// the help file becomes the library's ".chm" file.
#include <string>

#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "com_frame/version_info.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer_provider.h"
#include "provider/template_analyzer_provider.h"

namespace {

constexpr const DispatchInterface* kCoclassInterfaces[] = {&kTemplateAnalyzerProviderInterface};
constexpr const DispatchInterface* kLibraryInterfaces[] = {&kTemplateAnalyzerProviderInterface,
                                                           &kTemplateAnalyzerInterface};
constexpr DispatchCoclass kCoclasses[] = {
    {CLSID_Vorlex5TemplateAnalyzerProvider, "Vorlex5TemplateAnalyzerProvider",
     "Vorlex5TemplateAnalyzerProvider Class", kCoclassInterfaces}};
constexpr DispatchEnum kEnums[] = {kTemplateAnalyzerTypeEnum};
constexpr TypeLibrary kTmplbrokerTypeLibrary = {
    .libid = LIBID_TMPLBROKERLib,
    .name = "TMPLBROKERLib",
    .help = "Vorlex5TemplateAnalyzerProvider 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kLibraryInterfaces,
    .coclasses = kCoclasses,
    .enums = kEnums,
};

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<TemplateAnalyzerProvider>(
        CLSID_Vorlex5TemplateAnalyzerProvider,
        {kTemplateAnalyzerProviderProgId, kTemplateAnalyzerProviderIndependentProgId,
         "Vorlex5TemplateAnalyzerProvider Class"},
        &kTmplbrokerTypeLibrary),
};

// The framework's default help path ends in ".HLP"; the help is HTML Help.
void PointHelpAtChm(ModuleState& state) {
  constexpr std::string_view kHlp = ".HLP";
  if (state.help_path.ends_with(kHlp)) {
    state.help_path.replace(state.help_path.size() - kHlp.size(), kHlp.size(), ".chm");
  }
}

constexpr ComponentDefinition kComponent = {kObjects, &PointHelpAtChm};

}  // namespace

VORLEX_COMPONENT(kComponent)
VORLEX_VERSION_NOTE()
