#!/usr/bin/env bash
# Two builds of one frame benchmark side by side: both run at the same time, each under its own
# Xvfb, so that a shared machine's changing load weighs on both alike. Run one after the other,
# the same build's process_ms moves by a third between runs on such a machine and hides any
# saving of a few per cent; at once, the two move together. Prints each run's process_ms of
# both and their ratio (new over old) per benchmark, and the median ratio.
#   usage: bench/ab.sh OLD NEW [benchmark arguments...]
#     OLD, NEW   two builds of the same benchmark program (copy the old one aside first)
#   RUNS=3 SIZE=1280x720   runs, and the screen of both Xvfbs
set -euo pipefail
old=${1:?usage: bench/ab.sh OLD NEW [benchmark arguments...]}
new=${2:?usage: bench/ab.sh OLD NEW [benchmark arguments...]}
shift 2
for b in "$old" "$new"; do [[ -x $b ]] || { echo "ab: no benchmark program at $b" >&2; exit 2; }; done
command -v xvfb-run >/dev/null || { echo "ab: missing xvfb-run: apt-get install xvfb" >&2; exit 2; }
size=${SIZE:-1280x720}
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "ab: SIZE must be WxH, not '$size'" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
one() {  # PROGRAM OUTFILE ARGS...: the benchmark's "name process_ms" lines
  local prog=$1 file=$2
  shift 2
  xvfb-run -a -s "-screen 0 ${size}x24" "$prog" "$@" 2>/dev/null |
    awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^process_ms=/) { sub(/process_ms=/, "", $i); print $1, $i } }' >"$file"
}
for run in $(seq 1 "${RUNS:-3}"); do
  one "$old" "$out/old.$run" "$@" &
  one "$new" "$out/new.$run" "$@" &
  wait
  join <(sort "$out/old.$run") <(sort "$out/new.$run") |
    awk -v run="$run" '{ printf "run %d  %-50s old %7.2f  new %7.2f  ratio %.3f\n", run, $1, $2, $3, ($2 > 0 ? $3 / $2 : 0) }' |
    tee -a "$out/all"
done
[[ -s $out/all ]] || { echo "ab: no process_ms came out (a benchmark of the frame is needed)" >&2; exit 1; }
# The median ratio of each benchmark (plain awk: no sorting of its own).
awk '{ print $3, $NF }' "$out/all" | sort -k1,1 -k2,2g |
  awk '{ n[$1]++; v[$1, n[$1]] = $2 } END {
    for (k in n) {
      c = n[k]
      m = c % 2 ? v[k, (c + 1) / 2] : (v[k, c / 2] + v[k, c / 2 + 1]) / 2
      printf "median %-47s ratio %.3f over %d runs\n", k, m, c
    }
  }' | sort
