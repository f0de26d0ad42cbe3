// What the component road costs: an early-bound call against the same call
// through IDispatch::Invoke, object creation by class identifier, and
// registry reads and writes. Prints nanoseconds per operation and each
// figure as a ratio to the early-bound call, all from one run.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "tests/sample_components/calculator.h"
#include "tests/support/temp_installation.h"

namespace {

// Runs `op` for at least `min_seconds` (at least `min_iterations` times) and
// answers nanoseconds per call.
double NanosecondsPerCall(const std::function<void()>& op, double min_seconds = 0.3,
                          long min_iterations = 10) {
  using Clock = std::chrono::steady_clock;
  // The clock is read once per batch, so its own cost is spread over many calls when `op` is
  // quick. Batches run 1, 2, 4 and so on up to 65,536. The loop tests its limits only between
  // batches, so a run can overshoot both, and the division uses the calls and time actually spent.
  long iterations = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  long batch = 1;
  while (elapsed < min_seconds || iterations < min_iterations) {
    for (long i = 0; i < batch; ++i) op();
    iterations += batch;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (batch < 1 << 16) batch *= 2;
  }
  return elapsed * 1e9 / static_cast<double>(iterations);
}

// Writing the sum to a volatile keeps the compiler from dropping the early-bound call's result as
// unused.
volatile LONG g_sink;

}  // namespace

int main() {
  // Declared before the ComPtr, so it is destroyed after the calculator has been released.
  TempInstallation installation;
  std::string error;
  if (FAILED(RegisterServerLibrary(CALCULATOR_LIBRARY, false, &error))) {
    std::fprintf(stderr, "cannot register the calculator: %s\n", error.c_str());
    return 1;
  }
  ComPtr<ICalculator> calculator;
  if (FAILED(CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_ALL, IID_ICalculator,
                              calculator.put_void()))) {
    std::fprintf(stderr, "cannot create the calculator\n");
    return 1;
  }

  struct Row {
    const char* name;
    double ns;
  };
  std::vector<Row> rows;
  // Rows are kept in the order of measuring, and the early-bound call must come first because the
  // first row is the base of every ratio.
  auto measure = [&rows](const char* name, const std::function<void()>& op, double seconds = 0.3,
                         long min_iterations = 10) {
    rows.push_back({name, NanosecondsPerCall(op, seconds, min_iterations)});
  };

  measure("early-bound Add", [&] {
    LONG sum = 0;
    calculator->Add(2, 3, &sum);
    g_sink = sum;
  });
  measure("IDispatch::Invoke Add (2 x VT_I4)", [&] {
    ScopedVariant args[2];
    // IDispatch takes its arguments last to first, so this is Add(2, 3) again. The cast below
    // needs ScopedVariant to have exactly the size and layout of VARIANT, or the second element
    // would be misread.
    args[0].SetI4(3);
    args[1].SetI4(2);
    DISPPARAMS params = {reinterpret_cast<VARIANT*>(args), nullptr, 2, 0};
    ScopedVariant result;
    calculator->Invoke(DISPID_CALCULATOR_ADD, GUID_NULL, 0, DISPATCH_METHOD, &params,
                       result.get(), nullptr, nullptr);
  });
  measure("IDispatch::Invoke Describe (BSTR, omitted optional)", [&] {
    ScopedVariant args[1];
    args[0].SetBstrFromAnsi("text");
    // The count of 1 is what leaves the optional argument out; no placeholder is passed for it.
    // Building the string argument is part of the measured time.
    DISPPARAMS params = {reinterpret_cast<VARIANT*>(args), nullptr, 1, 0};
    ScopedVariant result;
    calculator->Invoke(DISPID_CALCULATOR_DESCRIBE, GUID_NULL, 0, DISPATCH_METHOD, &params,
                       result.get(), nullptr, nullptr);
  });
  measure("GetIDsOfNames \"Describe\"", [&] {
    // A writable array, since LPOLESTR is not a pointer to const.
    OLECHAR name[] = u"describe";
    LPOLESTR names[] = {name};
    DISPID id;
    calculator->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  });
  measure("CoCreateInstance + Release (library loaded)", [&] {
    // The outer `calculator` stays alive throughout, and this pointer releases its object at the
    // end of each call.
    ComPtr<ICalculator> another;
    CoCreateInstance(CLSID_Calculator, nullptr, CLSCTX_ALL, IID_ICalculator, another.put_void());
  });

  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr);
  const char text[] = "C:\\Program Files\\Vorlex\\TDX\\";
  // The size counts the terminating zero, as REG_SZ data should.
  RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  measure("RegQueryValueExA (open key)", [&] {
    char buffer[260];
    // The call overwrites `size` with the length of the data, so it must be set to the buffer's
    // capacity again each time.
    DWORD size = sizeof buffer;
    RegQueryValueExA(key, "TDX", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  });
  measure("RegOpenKeyExA + RegQueryValueExA + RegCloseKey", [&] {
    HKEY opened = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bench", 0, KEY_READ, &opened);
    char buffer[260];
    DWORD size = sizeof buffer;
    RegQueryValueExA(opened, "TDX", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
  });
  // With a minimum of 20, batches of 1, 2, 4 and 8 make only 15 calls, so even a slow write runs
  // at least 31 times.
  measure("RegSetValueExA (one durable transaction)", [&] {
    RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  }, 0.5, 20);
  RegCloseKey(key);

  const double base = rows.front().ns;
  std::printf("%-55s %12s %12s\n", "operation", "ns/op", "x early-bound");
  for (const Row& row : rows) {
    std::printf("%-55s %12.1f %12.1f\n", row.name, row.ns, row.ns / base);
  }
  return 0;
}
