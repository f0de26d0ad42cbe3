// The class factory of one object map entry.
//
// CreateInstance(outer, riid, ppv): null outer -> a standalone object
// answering riid; non-null outer -> an aggregated object whose inner
// unknown is handed out, so riid must be IID_IUnknown. As the usual COM
// frame does, both an aggregate of a class that refuses aggregation and an
// aggregate asked for any other interface give CLASS_E_NOAGGREGATION; a
// null ppv gives E_POINTER. LockServer(TRUE/FALSE) raises and lowers the
// module's lock count. The factory itself is reference-counted but does not
// count as a live object of the module.
#pragma once

#include "com_frame/object_map.h"

// A new factory for `entry` (which must outlive it), queried for riid.
HRESULT CreateClassFactory(const ObjectMapEntry& entry, REFIID riid, void** ppv);
