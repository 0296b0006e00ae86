#!/usr/bin/env bash
# Measures start-up: builds the Release game, starts it under Xvfb at the shipped window size several
# times, and reports for each run the time from process start to the first presented frame and the
# peak resident memory (VmHWM, read once the game has drawn frames for a moment), then stops it.
#
#   scripts/startup.sh [runs] [build-dir]      (defaults: 5 runs, build/release)
#
# The goals are under 2 s and under 400 MB. The machine should be otherwise quiet: the figures are
# wall-clock times.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-5}"
build="${2:-build/release}"
settle="${ORVANE_STARTUP_SETTLE_SECONDS:-2}"
timeout_seconds="${ORVANE_STARTUP_TIMEOUT_SECONDS:-60}"

if [ "${ORVANE_STARTUP_NO_BUILD:-0}" != 1 ]; then
  bash scripts/setup.sh
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target orvane
fi
if [ ! -x "$build/orvane" ]; then
  echo "startup: $build/orvane was not built" >&2
  exit 1
fi

# A private lock folder, so a game running elsewhere on the machine doesn't make this one a second
# instance.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"

one_run() {
  local out="$work/out.txt"
  : >"$out"
  XDG_RUNTIME_DIR="$work" ORVANE_STARTUP_REPORT=1 timeout "$((timeout_seconds + settle + 30))" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1" >"$2" 2>&1 & pid=$!
      waited=0
      until grep -q "^STARTUP " "$2" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then echo "FAILED the game ended before its first frame"; exit 0; fi
        if [ "$waited" -ge $(( $3 * 10 )) ]; then echo "FAILED no first frame after $3 s"; kill "$pid"; exit 0; fi
        sleep 0.1; waited=$((waited + 1))
      done
      sleep "$4"
      peak=$(awk "/^VmHWM:/ {print \$2}" "/proc/$pid/status" 2>/dev/null || echo 0)
      rss=$(awk "/^VmRSS:/ {print \$2}" "/proc/$pid/status" 2>/dev/null || echo 0)
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "$(grep "^STARTUP " "$2" | head -1) settled-rss-kb=$rss settled-peak-kb=$peak"
    ' _ "$PWD/$build/orvane" "$out" "$timeout_seconds" "$settle"
}

echo "startup: $runs runs of $build/orvane under Xvfb"
times=()
peaks=()
for ((i = 1; i <= runs; ++i)); do
  line="$(one_run)"
  if [[ "$line" != STARTUP* ]]; then
    echo "startup: run $i: ${line:-FAILED no output}" >&2
    exit 1
  fi
  ms="$(sed -n 's/.*first-frame-ms=\([0-9.]*\).*/\1/p' <<<"$line")"
  peak_kb="$(sed -n 's/.*settled-peak-kb=\([0-9]*\).*/\1/p' <<<"$line")"
  peak_mb=$((peak_kb / 1024))
  printf 'run %d: first frame after %s ms, peak resident %d MB  (%s)\n' "$i" "$ms" "$peak_mb" "$line"
  times+=("$ms")
  peaks+=("$peak_mb")
done

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
printf 'startup: median first frame %s ms (goal < 2000), median peak resident %s MB (goal < 400)\n' \
  "$(median "${times[@]}")" "$(median "${peaks[@]}")"
