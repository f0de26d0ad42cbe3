// The client class.
#pragma once

#include <span>

#include "com_frame/com_object.h"
#include "platform/com/dispatch_impl.h"
#include "tests/sample_components/calculator_client_type_library.h"

// DispatchImpl takes its dispatch table as a template argument. Changing a method's signature
// therefore means changing ICalculatorClient, the parameter array in the table and the override
// together.
class CalculatorClient : public ComObjectRoot,
                         public DispatchImpl<ICalculatorClient, kCalculatorClientInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();

  HRESULT AddByClsid(LONG a, LONG b, LONG* sum) override;
  HRESULT AddByProgId(BSTR progid, LONG a, LONG b, LONG* sum) override;
  HRESULT get_Titles(BSTR* titles) override;
};
