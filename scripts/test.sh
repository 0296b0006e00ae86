#!/usr/bin/env bash
# Builds Orvane with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test: unit, gl
# (under Xvfb when there is no display), net (loopback servers on 127.0.0.1), then each libFuzzer
# target briefly over its seed corpus. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# Each phase prints its wall time and the CPU time of everything it ran, so a CI log shows where the
# time goes.
phase() {
  local TIMEFORMAT="test.sh: $1: %0R s wall, %0U s user, %0S s sys"
  shift
  time "$@"
}

phase "configure" cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON >/dev/null
phase "build" cmake --build build/test -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_ctest() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
  fi
}
phase "tests" run_ctest

if ls fuzz/*.cmake >/dev/null 2>&1; then
  CC=clang CXX=clang++ phase "fuzz configure" \
    cmake -S . -B build/fuzz -G Ninja -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  phase "fuzz build" cmake --build build/fuzz -j "$jobs"
  phase "fuzz runs" ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
fi
