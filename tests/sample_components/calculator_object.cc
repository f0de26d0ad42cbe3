/*
 * Implements the calculator around a single stored number, which put_Memory sets and get_Memory
 * returns. Each method opens a LibraryStateScope first; get_Title relies on it, because it reads
 * app_title from the current module state. A null out pointer gives E_POINTER before any work is
 * done.
 */
#include "tests/sample_components/calculator_object.h"

#include <cstdio>
#include <string>

#include "platform/com/bstr_convert.h"

std::span<const ComInterfaceEntry> Calculator::Interfaces() {
  static constexpr ComInterfaceEntry kEntries[] = {
      ComInterface<Calculator, ICalculator>(IID_ICalculator),
      ComInterface<Calculator, IDispatch, ICalculator>(IID_IDispatch),
  };
  return kEntries;
}

HRESULT Calculator::Add(LONG a, LONG b, LONG* sum) {
  LibraryStateScope scope;
  if (sum == nullptr) return E_POINTER;
  *sum = a + b;
  return S_OK;
}

HRESULT Calculator::Describe(BSTR text, VARIANT option, BSTR* report) {
  LibraryStateScope scope;
  if (report == nullptr) return E_POINTER;
  char tail[64];
  // The scode member of the union is meaningful only under VT_ERROR, so other types report 0. An
  // omitted option gives " vt=10 scode=0x80020004"; the longest tail is 26 characters, well within
  // the buffer.
  std::snprintf(tail, sizeof tail, " vt=%u scode=0x%08X", static_cast<unsigned>(option.vt),
                option.vt == VT_ERROR ? static_cast<unsigned>(option.scode) : 0u);
  *report = BstrFromAnsi(AnsiFromBstr(text) + tail);
  return *report != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT Calculator::get_Memory(LONG* value) {
  LibraryStateScope scope;
  if (value == nullptr) return E_POINTER;
  *value = memory_;
  return S_OK;
}

HRESULT Calculator::put_Memory(LONG value) {
  LibraryStateScope scope;
  memory_ = value;
  return S_OK;
}

HRESULT Calculator::get_Title(BSTR* title) {
  LibraryStateScope scope;
  if (title == nullptr) return E_POINTER;
  *title = BstrFromAnsi(CurrentModuleState()->app_title);
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}
