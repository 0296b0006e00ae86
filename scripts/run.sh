#!/usr/bin/env bash
# Builds Orvane and starts it with its local servers (backend 127.0.0.1:8180, lobby 8181, game server
# 50051; every start fresh), which stop when the game ends. With no display, the game runs under Xvfb
# for a few seconds (ORVANE_HEADLESS_SECONDS, 10), until it has drawn, and a screenshot of its window
# is saved as <build>/screenshot.png.
#
#   scripts/run.sh [--single-player] [--second-client] [--no-servers]
#
#   --single-player  builds and runs the game with the single-player entries (build/release-single/,
#                    its own options and lock); without it build/release/ holds the online-only game
#   --second-client  also opens a second client (<build>/client2/, its own options, save and lock), so
#                    two players can meet in a match on one machine
#   --no-servers     starts no server (the game then talks to whatever answers at the shipped addresses)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/local_play.sh

usage() {
  echo "usage: scripts/run.sh [--single-player] [--second-client] [--no-servers]" >&2
  exit 2
}

single=0
second=0
servers=1
for arg in "$@"; do
  case "$arg" in
    --single-player) single=1 ;;
    --second-client) second=1 ;;
    --no-servers) servers=0 ;;
    *) echo "run: unknown argument: $arg" >&2; usage ;;
  esac
done

build=build/release
online_only=ON
if [ "$single" = 1 ]; then
  build=build/release-single
  online_only=OFF
fi

bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF \
  -DORVANE_ONLINE_ONLY="$online_only" >/dev/null
cmake --build "$build" -j "$(nproc)"

server_pid=""
client2_pid=""
stop_all() {
  if [ -n "$client2_pid" ]; then
    kill -TERM "$client2_pid" 2>/dev/null || true
    wait "$client2_pid" 2>/dev/null || true
    client2_pid=""
  fi
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    echo "run: local servers stopped"
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_servers() {
  if [ "$(curl -s -m 2 -o /dev/null -w '%{http_code}' http://127.0.0.1:8180/orvane_version || true)" = 200 ]; then
    echo "run: a backend already answers at http://127.0.0.1:8180; no local servers started"
    return
  fi
  local log="$build/local_servers.log"
  # The servers end with this script also when it is killed outright (they watch their parent).
  "$build/servers/local/orvane_local_servers" --config "$build/media/config" >"$log" 2>&1 &
  server_pid=$!
  local waited=0
  until grep -q '^Local servers ready:' "$log" 2>/dev/null; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      echo "run: $(grep -m1 'orvane_local_servers:' "$log" || tail -n1 "$log"); the game starts without local servers"
      return
    fi
    if [ "$waited" -ge 100 ]; then
      echo "run: the local servers were not ready within 10 s (see $log); the game starts without them"
      stop_all
      return
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "run: $(grep -m1 '^Local servers ready:' "$log") (log: $log)"
}

if [ "$servers" = 1 ]; then
  start_servers
fi

# Each client has its own runtime folder: the single-instance lock of the game lives there.
runtime1="$(local_play_runtime_folder "$build/runtime")"
pulse="$(local_play_pulse_server)"
game1=("env" "XDG_RUNTIME_DIR=$PWD/$runtime1" ${pulse:+"PULSE_SERVER=$pulse"} "./$build/orvane")
game2=()
if [ "$second" = 1 ]; then
  client="$(local_play_second_client "$build")"
  game2=("env" "XDG_RUNTIME_DIR=$PWD/$client/runtime" ${pulse:+"PULSE_SERVER=$pulse"} "./$client/orvane")
  echo "run: second client in $client (log in there as the second player)"
fi

if [ -n "${DISPLAY:-}" ]; then
  if [ "${#game2[@]}" -gt 0 ]; then
    "${game2[@]}" >"$build/client2.log" 2>&1 &
    client2_pid=$!
  fi
  code=0
  "${game1[@]}" || code=$?
  exit "$code"
fi

seconds="${ORVANE_HEADLESS_SECONDS:-10}"
echo "run: no display; running the game under Xvfb for ${seconds} s"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  seconds="$1"; shot="$2"; shift 2
  first=(); second=(); into=first
  for word in "$@"; do
    if [ "$word" = "--" ]; then into=second; continue; fi
    if [ "$into" = first ]; then first+=("$word"); else second+=("$word"); fi
  done
  pids=()
  if [ "${#second[@]}" -gt 0 ]; then "${second[@]}" & pids+=($!); fi
  "${first[@]}" & pids+=($!)
  sleep "$seconds"
  # A busy machine may not have drawn the first frame yet: take the picture once the screen is not
  # all black (its first rows, the dump header among them, are skipped), for at most 60 s more.
  for _ in $(seq 1 30); do
    xwd -root -silent -out "$shot" || true
    if [ -n "$(tail -c +16385 "$shot" 2>/dev/null | tr -d "\000" | head -c 1)" ]; then break; fi
    kill -0 "${pids[@]}" 2>/dev/null || break
    sleep 2
  done
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
' _ "$seconds" "$build/screenshot.xwd" "${game1[@]}" -- ${game2[@]+"${game2[@]}"}
if "$build/tools/xwd2png/orvane_xwd2png" "$build/screenshot.xwd" "$build/screenshot.png"; then
  echo "run: screenshot saved to $build/screenshot.png"
else
  echo "run: screenshot saved to $build/screenshot.xwd (view with: xwud -in $build/screenshot.xwd)"
fi
