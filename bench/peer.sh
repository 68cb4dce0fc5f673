#!/usr/bin/env bash
# The whole game's CPU beside the peer cave game's, both on Mesa's llvmpipe under their own Xvfb,
# through the shared peer-cpu.sh: the menu, the pad of levels 1, 35 and 61 and the moving cave
# flights of levels 35 and 61, each with the peer's figure and the ratio (lower is better).
#   usage: bench/peer.sh [GAME_BINARY] [--size WxH]
#   PEER_CPU=path/to/peer-cpu.sh   the tool (else ../shared/tools/peer-cpu.sh beside the repo)
#   SECS=10 RUNS=1                 seconds per scene, side-by-side runs one after the other
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$root/build/bin/quorvale-delvewick
size=1280x720
while [[ $# -gt 0 ]]; do
  case $1 in
    --size) size=${2:?--size needs WxH}; shift 2 ;;
    *) game=$1; shift ;;
  esac
done
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "peer: size must be WxH, not '$size'" >&2; exit 2; }

tool=${PEER_CPU:-}
if [[ -z $tool ]]; then
  # The repository's own folder, or a work tree of it one level further down.
  for c in "$root/../shared/tools/peer-cpu.sh" "$root/../../shared/tools/peer-cpu.sh"; do
    [[ -f $c ]] && { tool=$c; break; }
  done
fi
if [[ -z $tool ]]; then
  echo "peer: peer-cpu.sh not found (looked for ../shared/tools/peer-cpu.sh beside the repository);" \
    "set PEER_CPU to its path" >&2
  exit 2
fi
[[ -f $tool ]] || { echo "peer: PEER_CPU names no file: $tool" >&2; exit 2; }
missing=()
[[ -x /usr/games/caveexpress ]] || missing+=(caveexpress)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v Xvfb >/dev/null || missing+=(xvfb)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "peer: missing ${missing[*]} (the peer is Debian's caveexpress, driven with xdotool):" \
    "apt-get install ${missing[*]}" >&2
  exit 2
fi
[[ -x $game ]] || { echo "peer: no game binary at $game (build it first)" >&2; exit 2; }

for run in $(seq 1 "${RUNS:-1}"); do
  out=$(bash "$tool" "$game" "$size")
  echo "$out"
  # peer-cpu.sh prints "NAME   FIGURE cpu-s/s   SHOT" per scene; the flights are held against the
  # peer's first map, the menu against its menu.
  awk -v run="$run" '
    / cpu-s\/s/ {
      name = $0; sub(/ +[0-9.]+ cpu-s\/s.*/, "", name)
      for (i = 1; i <= NF; ++i) if ($i == "cpu-s/s") fig[name] = $(i - 1)
    }
    function row(label, g, p) {
      if (!(g in fig) || !(p in fig)) { printf "  %-20s  (not measured)\n", label; return }
      printf "  %-20s %6.2f %6.2f %7.2f\n", label, fig[g], fig[p], (fig[p] > 0 ? fig[g] / fig[p] : 0)
    }
    END {
      printf "%-22s %6s %6s %7s\n", "run " run, "game", "peer", "ratio"
      row("menu", "game: menu", "peer: menu")
      row("pad, level 1", "game: flight level 1", "peer: first map")
      row("pad, level 35", "game: flight level 35", "peer: first map")
      row("pad, level 61", "game: flight level 61", "peer: first map")
      row("cave flight 35", "game: cave flight 35", "peer: first map")
      row("cave flight 61", "game: cave flight 61", "peer: first map")
    }' <<<"$out"
done
