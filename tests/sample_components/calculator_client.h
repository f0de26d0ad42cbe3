// The sample client component: its method creates the calculator from
// inside its own library, by class identifier or by ProgID, and calls it.
#pragma once

#include "platform/com/unknown.h"

// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B11}
DEFINE_GUID(IID_ICalculatorClient, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D, 0x4C,
            0x5B, 0x11);
// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B12}
DEFINE_GUID(CLSID_CalculatorClient, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D, 0x4C,
            0x5B, 0x12);
// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B13}
DEFINE_GUID(LIBID_CalculatorClientLib, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D,
            0x4C, 0x5B, 0x13);

inline constexpr char16_t kCalculatorClientProgId[] = u"Sample.CalculatorClient.1";

struct ICalculatorClient : IDispatch {
  // Creates a calculator by CLSID_Calculator and asks it for a + b.
  virtual HRESULT AddByClsid(LONG a, LONG b, LONG* sum) = 0;
  // The same, the class identifier found from `progid`; the creation's
  // failure as it is.
  virtual HRESULT AddByProgId(BSTR progid, LONG a, LONG b, LONG* sum) = 0;
  // "<own title>/<the calculator's title>", each as seen inside its library.
  virtual HRESULT get_Titles(BSTR* titles) = 0;
};
