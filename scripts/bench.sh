#!/usr/bin/env bash
# Builds the benchmarks in Release (with the generated media they read) and runs them. Arguments go to
# the benchmark program, e.g. a filter:
#
#   scripts/bench.sh [--benchmark_filter=MapSelector] [...]      (build folder: build/release-bench)
#
# The figures are wall-clock times: run it on an otherwise quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${ORVANE_BENCH_BUILD:-build/release-bench}"
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target orvane_bench
"$build/bench/orvane_bench" "$@"
