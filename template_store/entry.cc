// libtmplstore.so: the template store's object map and entry points. The
// class registers under its two ProgIDs with the frame's generated script
// and TMPLSTORELib as its type library.
#include "com_frame/com_creator.h"
#include "com_frame/server_entry_points.h"
#include "template_store/template_store_objects.h"

namespace {

inline constexpr const DispatchInterface* kStoreInterfaces[] = {
    &kTemplateStoreInterface, &kTemplateListInterface, &kTemplateItemInterface};
inline constexpr DispatchCoclass kStoreCoclasses[] = {
    {CLSID_Vorlex5TemplateStore, "Vorlex5TemplateStore", "Vorlex5TemplateStore Class",
     kStoreInterfaces}};
inline constexpr TypeLibrary kStoreTypeLibrary = {
    .libid = LIBID_TMPLSTORELib,
    .name = "TMPLSTORELib",
    .help = "Vorlex5TemplateStore 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kStoreInterfaces,
    .coclasses = kStoreCoclasses,
};

constexpr ObjectMapEntry kObjects[] = {
    MakeObjectEntry<TemplateStore>(
        CLSID_Vorlex5TemplateStore,
        {kTemplateStoreProgId, kTemplateStoreIndependentProgId, "Vorlex5TemplateStore Class"},
        &kStoreTypeLibrary),
};
constexpr ComponentDefinition kComponent = {kObjects};

}  // namespace

VORLEX_COMPONENT(kComponent)
