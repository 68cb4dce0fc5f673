#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first a normal build in
# build/, then (unless --quick) a sanitizer build in build-san/.
set -euo pipefail
cd "$(dirname "$0")"

quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 4)

run_tree() {
  local dir=$1; shift
  scripts/build.sh "$dir" "$@"
  # Window tests need a display; give them a virtual one when there is none.
  local display=()
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x720x24")
  fi
  "${display[@]}" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

run_tree build
if [[ $quick -eq 0 ]]; then
  run_tree build-san -DQD_SANITIZE=ON -DQD_BUILD_BENCH=OFF
fi
echo "All tests passed."
