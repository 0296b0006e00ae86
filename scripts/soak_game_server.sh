#!/usr/bin/env bash
# Soak of the game server as orvane_local_servers runs it: logs both accounts in at the program's own
# backend and runs orvane_game_server_soak against its game server (pings of a joined player, whole
# matches, requests with a 3 MB user id), printing the program's resident memory before and after each
# run and how many bytes its log grew by.
#   scripts/soak_game_server.sh [orvane_game_server_soak options, e.g. --pings 50000 --joins 20000 --big 100]
# It builds a Release copy (no sanitizers, whose quarantine would hide the figure) in build/release-soak.
# The accounts and the client credential are those of media/config. Needs curl.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B build/release-soak -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_SANITIZE=OFF >/dev/null
cmake --build build/release-soak --target orvane_local_servers orvane_game_server_soak >/dev/null
servers=build/release-soak/servers/local/orvane_local_servers
soak=build/release-soak/tools/game_server_soak/orvane_game_server_soak

. scripts/soak_common.sh
credential=$(ini media/config/settings.ini Online ClientCredential)

start_local_servers "$servers"

token() { # section of multiplayer.ini
  curl -s -H "Authorization: $credential" -H 'Content-Type: application/x-www-form-urlencoded' \
    -d "grant_type=password&username=$(ini media/config/multiplayer.ini "$1" UserName)&password=$(ini media/config/multiplayer.ini "$1" UserPassword)" \
    "$base/iam/oauth/token" | sed -n 's/.*"access_token":"\([0-9a-f]*\)".*/\1/p'
}
a=$(token Multiplayer1)
b=$(token Multiplayer2)
[ -n "$a" ] && [ -n "$b" ] || { echo "no tokens from $base"; exit 1; }

log0=$(stat -c %s "$out")
"$soak" --address "$game" --pid "$pid" --token-a "$a" --token-b "$b" \
  --user-a "$(ini media/config/multiplayer.ini Multiplayer1 UserName)" \
  --user-b "$(ini media/config/multiplayer.ini Multiplayer2 UserName)" "$@"
log1=$(stat -c %s "$out")
kill -0 "$pid" 2>/dev/null || { echo "the local servers died:"; tail -c 2000 "$out"; exit 1; }
echo "log: the runs wrote $((log1 - log0)) bytes"
