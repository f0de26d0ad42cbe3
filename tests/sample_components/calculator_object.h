// The calculator class.
#pragma once

#include <span>

#include "com_frame/com_object.h"
#include "platform/com/dispatch_impl.h"
#include "tests/sample_components/calculator_type_library.h"

// Methods are reached directly through ICalculator or by dispatch id through the table given to
// DispatchImpl.
class Calculator : public ComObjectRoot, public DispatchImpl<ICalculator, kCalculatorInterface> {
 public:
  static std::span<const ComInterfaceEntry> Interfaces();

  HRESULT Add(LONG a, LONG b, LONG* sum) override;
  HRESULT Describe(BSTR text, VARIANT option, BSTR* report) override;
  HRESULT get_Memory(LONG* value) override;
  HRESULT put_Memory(LONG value) override;
  HRESULT get_Title(BSTR* title) override;

 private:
  // Belongs to one object, so two calculators do not see each other's value; get_Memory gives 0
  // until put_Memory is called.
  LONG memory_ = 0;
};
