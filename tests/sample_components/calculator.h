// The sample calculator component, as a client sees it: its dual interface
// and identifiers. Built only for the tests of the component road.
#pragma once

#include "platform/com/unknown.h"

// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B01}
DEFINE_GUID(IID_ICalculator, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D, 0x4C, 0x5B,
            0x01);
// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B02}
DEFINE_GUID(CLSID_Calculator, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D, 0x4C, 0x5B,
            0x02);
// {7C0E5A10-3B2D-4E6F-8A91-1F2E3D4C5B03}
DEFINE_GUID(LIBID_CalculatorLib, 0x7C0E5A10, 0x3B2D, 0x4E6F, 0x8A, 0x91, 0x1F, 0x2E, 0x3D, 0x4C,
            0x5B, 0x03);

inline constexpr char16_t kCalculatorProgId[] = u"Sample.Calculator.1";
inline constexpr char16_t kCalculatorIndependentProgId[] = u"Sample.Calculator";

// Dispatch ids.
constexpr DISPID DISPID_CALCULATOR_ADD = 1;
constexpr DISPID DISPID_CALCULATOR_DESCRIBE = 2;
constexpr DISPID DISPID_CALCULATOR_MEMORY = 3;
constexpr DISPID DISPID_CALCULATOR_TITLE = 4;

struct ICalculator : IDispatch {
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  // "<text> vt=<vt> scode=<scode in hex>" for the option it received (an
  // omitted one arrives as VT_ERROR with DISP_E_PARAMNOTFOUND).
  virtual HRESULT Describe(BSTR text, VARIANT option, BSTR* report) = 0;
  virtual HRESULT get_Memory(LONG* value) = 0;
  virtual HRESULT put_Memory(LONG value) = 0;
  // The application title of the module state the call runs in.
  virtual HRESULT get_Title(BSTR* title) = 0;
};
