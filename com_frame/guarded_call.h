// The body of an interface method, run so that no exception leaves it: an
// allocation failure becomes E_OUTOFMEMORY, anything else E_UNEXPECTED.
#pragma once

#include <new>

#include "platform/com/hresult.h"

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
