#!/usr/bin/env bash
# Builds and runs every benchmark program; with --peer instead the whole game beside the peer
# cave game (bench/peer.sh, which takes the rest of the arguments).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [[ ${1:-} == --peer ]]; then
  shift
  exec bench/peer.sh "$@"
fi
# The flight and screen benchmarks book and save as the game does: they get a throw-away data
# folder, so a benchmark run never replaces the player's own saves.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
for b in build/bench/*_bench; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
