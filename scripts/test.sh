#!/usr/bin/env bash
# Builds Orvane with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test: unit, gl
# and net (loopback servers on 127.0.0.1), then each libFuzzer target briefly over its seed corpus.
# Exits non-zero on any failure.
#
#   scripts/test.sh                              Debug with the sanitizers, in build/test (what CI runs)
#   scripts/test.sh --build-type RelWithDebInfo  that build type without sanitizers, in build/test-<type>
#                                                (RelWithDebInfo, Release or Debug), no fuzzing
#
# The tests run on an X server of their own (Xvfb, never reset between its clients), also when a
# display is open: a game or pointer on the desktop must not reach them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_type=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-type) shift; build_type="${1:-}" ;;
    --build-type=*) build_type="${1#--build-type=}" ;;
    *) echo "test.sh: unknown option $1 (usage: scripts/test.sh [--build-type RelWithDebInfo|Release|Debug])" >&2; exit 2 ;;
  esac
  shift
done
case "$build_type" in
  ""|RelWithDebInfo|Release|Debug) ;;
  *) echo "test.sh: --build-type takes RelWithDebInfo, Release or Debug, not '$build_type'" >&2; exit 2 ;;
esac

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

if [ -z "$build_type" ]; then
  build=build/test
  phase "configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON >/dev/null
else
  build="build/test-$(echo "$build_type" | tr '[:upper:]' '[:lower:]')"
  phase "configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DORVANE_SANITIZE=OFF >/dev/null
fi
phase "build" cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# -noreset: an X server that resets whenever its last client leaves refuses the connections that come
# while it does, and GL test programs come and go all through the run.
run_ctest() {
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
}
phase "tests" run_ctest

if [ -z "$build_type" ] && ls fuzz/*.cmake >/dev/null 2>&1; then
  CC=clang CXX=clang++ phase "fuzz configure" \
    cmake -S . -B build/fuzz -G Ninja -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  phase "fuzz build" cmake --build build/fuzz -j "$jobs"
  phase "fuzz runs" ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
fi
