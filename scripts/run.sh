#!/usr/bin/env bash
# Builds Orvane and starts it. With no display, the game runs under Xvfb for a few seconds and a
# screenshot of its window is saved as build/release/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
  exec ./build/release/orvane
fi

seconds="${ORVANE_HEADLESS_SECONDS:-6}"
echo "run: no display; running the game under Xvfb for ${seconds} s"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ./build/release/orvane & pid=$!
  sleep '"$seconds"'
  xwd -root -silent -out build/release/screenshot.xwd || true
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
'
if ./build/release/tools/xwd2png/orvane_xwd2png build/release/screenshot.xwd build/release/screenshot.png; then
  echo "run: screenshot saved to build/release/screenshot.png"
else
  echo "run: screenshot saved to build/release/screenshot.xwd (view with: xwud -in build/release/screenshot.xwd)"
fi
