#!/usr/bin/env bash
# Soak of the local server list: runs orvane_server_list under a steady loop of sequential
# GET /servers for a while and prints its resident memory, threads and mappings once a minute, then
# the first and last figures. A server that keeps something per request shows it as a rising column.
#   scripts/soak_server_list.sh [minutes (30)] [path to orvane_server_list]
# Without a path it builds a Release copy (no sanitizers, whose quarantine would hide the figure) in
# build/release-soak. Needs curl.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
server="${2:-}"
if [ -z "$server" ]; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  cmake -S . -B build/release-soak -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_SANITIZE=OFF >/dev/null
  cmake --build build/release-soak --target orvane_server_list >/dev/null
  server=build/release-soak/servers/http/orvane_server_list
fi

out=$(mktemp)
count=$(mktemp)
echo 0 >"$count"
"$server" --port 0 >"$out" 2>&1 &
pid=$!
client=""
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$out" "$count"
}
trap cleanup EXIT

url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^Server list at \(http[^ ]*\): .*/\1/p' "$out")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the server list did not start:"; cat "$out"; exit 1; }

# One curl process sends a thousand requests in a row, each on a connection of its own.
urls=$(for _ in $(seq 1 1000); do printf '%s ' "$url"; done)
(
  sent=0
  while true; do
    # shellcheck disable=SC2086
    curl -s $urls >/dev/null || true
    sent=$((sent + 1000))
    echo "$sent" >"$count"
  done
) &
client=$!

figures() {
  local rss threads maps
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  maps=$(wc -l <"/proc/$pid/maps")
  echo "$rss $threads $maps"
}

# The first minute warms up the allocator; the figures after it are the ones to compare.
sleep 60
read -r rss0 threads0 maps0 < <(figures)
printf 'minute  RSS(kB)  threads  mappings  requests  answer\n'
start=$(date +%s)
for minute in $(seq 1 "$minutes"); do
  sleep 60
  kill -0 "$pid" 2>/dev/null || { echo "the server list died:"; cat "$out"; exit 1; }
  read -r rss threads maps < <(figures)
  answer=$(curl -s -o /dev/null -w '%{http_code}' "$url")
  printf '%6d  %7d  %7d  %8d  %8d  %s\n' "$minute" "$rss" "$threads" "$maps" "$(cat "$count")" "$answer"
done
elapsed=$(( $(date +%s) - start ))
echo "after warm-up: RSS ${rss0} kB, ${threads0} threads, ${maps0} mappings"
echo "after ${elapsed} s more: RSS ${rss} kB, ${threads} threads, ${maps} mappings, $(cat "$count") requests in all"
