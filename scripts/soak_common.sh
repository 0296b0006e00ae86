# Shared by the soak scripts (sourced, not run): reading media/config and starting orvane_local_servers.

# The value of key in [section] of an ini file.
ini() { # file section key
  awk -v section="[$2]" -v key="$3" '
    /^\[/ { inside = ($0 == section); next }
    inside { split($0, kv, "="); k = kv[1]; gsub(/^[ \t]+|[ \t]+$/, "", k)
             if (k == key) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t\r]+$/, "", v); print v; exit } }' "$1"
}

# Starts the given orvane_local_servers on free ports with media/config, stopped when the script exits.
# Sets pid, out (its output file), base (the backend's URL) and game (the game server's address).
start_local_servers() { # program
  out=$(mktemp)
  "$1" --config media/config --port 0 >"$out" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -f "$out"' EXIT
  base=""
  for _ in $(seq 1 100); do
    base=$(sed -n 's/^Local servers ready: backend \(http[^ ]*\) .*/\1/p' "$out")
    [ -n "$base" ] && break
    sleep 0.1
  done
  game=$(sed -n 's/^Local servers ready: .* game \([0-9.:]*\).*/\1/p' "$out")
  [ -n "$base" ] && [ -n "$game" ] || { echo "the local servers did not start:"; cat "$out"; exit 1; }
}
