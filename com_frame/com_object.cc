/*
 * Searches a class's interface table in order, so the first of two equal ids wins; ppv must not be
 * null, which the wrappers check beforehand.
 */
#include "com_frame/com_object.h"

HRESULT QueryInterfaceTable(void* object, std::span<const ComInterfaceEntry> entries, REFIID riid,
                            void** ppv) {
  *ppv = nullptr;
  if (entries.empty()) return E_NOINTERFACE;
  if (riid == IID_IUnknown) {
    *ppv = entries.front().cast(object);
    return S_OK;
  }
  for (const ComInterfaceEntry& entry : entries) {
    if (entry.iid == riid) {
      *ppv = entry.cast(object);
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}
