// Identifiers of the stub server that co_create_test registers.
#pragma once

#include "platform/com/guid.h"

// {5A1C0D3E-7B42-4E19-9C6D-2F8A0B7E4C11}
DEFINE_GUID(CLSID_StubObject, 0x5A1C0D3E, 0x7B42, 0x4E19, 0x9C, 0x6D, 0x2F, 0x8A, 0x0B, 0x7E, 0x4C,
            0x11);
// A class registered to the stub's file that the stub does not serve.
// {5A1C0D3E-7B42-4E19-9C6D-2F8A0B7E4C12}
DEFINE_GUID(CLSID_StubForeign, 0x5A1C0D3E, 0x7B42, 0x4E19, 0x9C, 0x6D, 0x2F, 0x8A, 0x0B, 0x7E,
            0x4C, 0x12);
