#include "platform/com/co_create.h"

namespace {

// CoInitialize calls not yet matched by CoUninitialize on this thread.
thread_local int initialize_count = 0;

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* reserved, DWORD /*coinit*/) {
  if (reserved != nullptr) return E_INVALIDARG;
  return initialize_count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (initialize_count > 0) --initialize_count;
}
