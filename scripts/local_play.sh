#!/usr/bin/env bash
# The pieces of local play that scripts/run.sh uses (sourced), also runnable one at a time:
#   scripts/local_play.sh second-client BUILD     refreshes BUILD/client2, prints its folder
#   scripts/local_play.sh runtime-folder DIR      makes DIR (mode 0700), prints it
#
# The second client is a copy of the build folder: the executable hard-linked (or copied), never a
# symbolic link, because the game resolves its own path and changes into its folder; media/config
# copied where the build's file is newer (its own options.ini stays), every other media folder linked,
# and a save/ of its own. Each client gets a runtime folder (XDG_RUNTIME_DIR) of its own: the game's
# single-instance lock is a file there.

# Makes a runtime folder, only the user may enter it (a missing one would make the game fall back to
# the shared temporary folder, and so to the first client's lock).
local_play_runtime_folder() {
  local dir="$1"
  mkdir -p "$dir"
  chmod 700 "$dir"
  printf '%s\n' "$dir"
}

local_play_second_client() {
  local build="$1"
  local client="$build/client2"
  mkdir -p "$client/media/config" "$client/save"
  rm -f "$client/orvane.new"
  ln "$build/orvane" "$client/orvane.new" 2>/dev/null || cp -p "$build/orvane" "$client/orvane.new"
  mv -f "$client/orvane.new" "$client/orvane"
  cp -u "$build/media/config/"* "$client/media/config/"
  local entry name
  for entry in "$build/media"/*; do
    name="$(basename "$entry")"
    if [ "$name" = config ]; then
      continue
    fi
    ln -sfn "$(cd "$entry" && pwd -P)" "$client/media/$name"
  done
  local_play_runtime_folder "$client/runtime" >/dev/null
  printf '%s\n' "$client"
}

# The sound server of the user's own runtime folder, for a client that runs with another one.
local_play_pulse_server() {
  local own="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native"
  if [ -S "$own" ]; then
    printf 'unix:%s\n' "$own"
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    second-client) [ $# -eq 2 ] && local_play_second_client "$2" && exit 0 ;;
    runtime-folder) [ $# -eq 2 ] && local_play_runtime_folder "$2" && exit 0 ;;
  esac
  echo "usage: scripts/local_play.sh second-client BUILD | runtime-folder DIR" >&2
  exit 2
fi
