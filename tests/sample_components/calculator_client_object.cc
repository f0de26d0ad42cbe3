/*
 * Implements the client's methods, which create a calculator in process and call it through
 * ICalculator. Each method opens a LibraryStateScope first and then rejects a null out pointer, so
 * no calculator is created for a call that could not return its result. The calculator lives in a
 * ComPtr for one call, so nothing is kept between calls.
 */
#include "tests/sample_components/calculator_client_object.h"

#include <string>

#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "tests/sample_components/calculator.h"

namespace {

HRESULT AddWith(const CLSID& clsid, LONG a, LONG b, LONG* sum) {
  ComPtr<ICalculator> calculator;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICalculator,
                                      calculator.put_void());
  if (FAILED(hr)) return hr;
  return calculator->Add(a, b, sum);
}

}  // namespace

std::span<const ComInterfaceEntry> CalculatorClient::Interfaces() {
  // IDispatch is reached through ICalculatorClient, which derives from it, so both identifiers
  // lead to the same dual interface.
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<CalculatorClient, ICalculatorClient>(IID_ICalculatorClient),
      ComInterface<CalculatorClient, IDispatch, ICalculatorClient>(IID_IDispatch),
  };
  return kEntries;
}

HRESULT CalculatorClient::AddByClsid(LONG a, LONG b, LONG* sum) {
  LibraryStateScope scope;
  if (sum == nullptr) return E_POINTER;
  return AddWith(CLSID_Calculator, a, b, sum);
}

HRESULT CalculatorClient::AddByProgId(BSTR progid, LONG a, LONG b, LONG* sum) {
  LibraryStateScope scope;
  if (sum == nullptr) return E_POINTER;
  CLSID clsid;
  // An unknown ProgID returns here, before the still uninitialised clsid could be read.
  const HRESULT hr = CLSIDFromProgID(progid, &clsid);
  if (FAILED(hr)) return hr;
  return AddWith(clsid, a, b, sum);
}

HRESULT CalculatorClient::get_Titles(BSTR* titles) {
  LibraryStateScope scope;
  if (titles == nullptr) return E_POINTER;
  *titles = nullptr;
  ComPtr<ICalculator> calculator;
  HRESULT hr = CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_INPROC_SERVER, IID_ICalculator,
                                calculator.put_void());
  if (FAILED(hr)) return hr;
  // Owns the returned string, so it is freed on the failure return as well as after the join.
  ScopedBstr calculator_title;
  hr = calculator->get_Title(calculator_title.out());
  if (FAILED(hr)) return hr;
  // Read after the nested call: it must have given the caller's state back.
  const std::string own = CurrentModuleState()->app_title;
  *titles = BstrFromAnsi(own + "/" + AnsiFromBstr(calculator_title.get()));
  return *titles != nullptr ? S_OK : E_OUTOFMEMORY;
}
