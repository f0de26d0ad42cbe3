#!/usr/bin/env bash
# Every test: the normal build (with its installation and the example client
# built against it), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
jobs=$(nproc)

bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure
bash "$top/scripts/package-check.sh" "$top/build"

bash "$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVORLEX_SANITIZE=ON -DVORLEX_BENCH=OFF
# intercept_tls_get_addr=0: the leak check's tracer of Debian 12's GCC runtime
# can crash on exit reading a dynamic TLS block of the analyzers' loaded
# libraries ("Tracer caught signal 11", a bogus "DTLS ... at" range), how
# often depending on the memory layout, not on the program.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure

bash "$top/scripts/build.sh" "$top/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DVORLEX_FUZZ=ON -DVORLEX_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bash "$top/scripts/fuzz-smoke.sh" "$top/build-fuzz" 20
