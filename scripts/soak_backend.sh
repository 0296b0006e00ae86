#!/usr/bin/env bash
# Soak of the local backend as orvane_local_servers runs it: the program's resident memory before and
# after a run of password logins and a run of claims of "0x1p-1074" (a hex float), and the bytes its log
# grows by for ten requests whose path is 8 MB (answered 431 at the HTTP server's 32 KiB head cap, so
# they should add nothing). A backend that keeps something per request shows it as memory that does
# not come back; one that logs client bytes raw, as megabytes of log.
#   scripts/soak_backend.sh [requests per run (50000)] [path to orvane_local_servers]
# Without a path it builds a Release copy (no sanitizers, whose quarantine would hide the figure) in
# build/release-soak. The accounts and the client credential are those of media/config. Needs curl.
set -euo pipefail
cd "$(dirname "$0")/.."
requests="${1:-50000}"
servers="${2:-}"
if [ -z "$servers" ]; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  cmake -S . -B build/release-soak -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_SANITIZE=OFF >/dev/null
  cmake --build build/release-soak --target orvane_local_servers >/dev/null
  servers=build/release-soak/servers/local/orvane_local_servers
fi

. scripts/soak_common.sh
credential=$(ini media/config/settings.ini Online ClientCredential)
user=$(ini media/config/multiplayer.ini Multiplayer1 UserName)
password=$(ini media/config/multiplayer.ini Multiplayer1 UserPassword)

start_local_servers "$servers"

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
login() {
  curl -s -H "Authorization: $credential" -H 'Content-Type: application/x-www-form-urlencoded' \
    -d "grant_type=password&username=$user&password=$password" "$base/iam/oauth/token"
}
# Sends $requests POSTs of one body to one path, a thousand per curl process (each on a connection of
# its own), and prints how many got each status.
run() { # path body header...
  local path=$1 body=$2
  shift 2
  local headers=()
  for h in "$@"; do headers+=(-H "$h"); done
  local urls
  urls=$(for _ in $(seq 1 1000); do printf '%s ' "$base$path"; done)
  for _ in $(seq 1 $((requests / 1000))); do
    # shellcheck disable=SC2086
    curl -s -w '%{stderr}%{http_code}\n' "${headers[@]}" -d "$body" $urls 2>&1 >/dev/null || true
  done | sort | uniq -c | awk '{printf "%s x %s  ", $1, $2} END {print ""}'
}

token=$(login | sed -n 's/.*"access_token":"\([0-9a-f]*\)".*/\1/p')
[ -n "$token" ] || { echo "no token from $base"; exit 1; }
rss0=$(rss)

echo "logins: $(run /iam/oauth/token "grant_type=password&username=$user&password=$password" \
  "Authorization: $credential" 'Content-Type: application/x-www-form-urlencoded')"
rss1=$(rss)

token=$(login | sed -n 's/.*"access_token":"\([0-9a-f]*\)".*/\1/p')
echo "claims:  $(run /lumexs/claim_lumexs "{\"userId\":\"$user\",\"amount\":\"0x1p-1074\"}" \
  "Authorization: Bearer $token" 'Content-Type: application/json')"
rss2=$(rss)
balance=$(curl -s -H "Authorization: Bearer $token" \
  "$base/lumexs/lumex_balance?userId=$user&limit=0&offset=0")

port=${base##*:}
log0=$(stat -c %s "$out")
start=$(date +%s.%N)
for _ in $(seq 1 10); do
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  { printf 'GET /\033[2J'; head -c 8000000 /dev/zero | tr '\0' 'a'; printf ' HTTP/1.1\r\nHost: x\r\n\r\n'; } >&3 || true
  cat <&3 >/dev/null || true
  exec 3<&-
done
elapsed=$(echo "$(date +%s.%N) - $start" | bc)
sleep 0.5
log1=$(stat -c %s "$out")

kill -0 "$pid" 2>/dev/null || { echo "the local servers died:"; tail -c 2000 "$out"; exit 1; }
echo "RSS: ${rss0} kB after start and one login, ${rss1} kB after $requests logins, ${rss2} kB after $requests hex-float claims"
echo "balance after the claims: $balance"
echo "log: ten requests with an 8 MB path wrote $((log1 - log0)) bytes in ${elapsed} s; the log's last line, 160 bytes of it:"
tail -n 1 "$out" | head -c 160 | cat -v
echo
