#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first a normal build in
# build/, then the thread-sanitizer build in build-tsan/ of the test programs
# whose code runs on the paint workers, then (unless --quick) a sanitizer build
# in build-san/.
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

# Test labels a tree leaves out (a ctest regular expression): the whole difficulty played
# through the screens runs only on request (ctest -L campaign).
skip_labels='^campaign$'

run_tree() {
  local dir=$1; shift
  scripts/build.sh "$dir" "$@"
  # Window tests need a display; give them a virtual one when there is none.
  local display=()
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x720x24")
  fi
  "${display[@]}" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -LE "$skip_labels"
}

# Test folders whose programs the thread sanitizer runs: the graphics backend
# with its paint workers and the scene that queues work for them; and the
# flight, whose HUD is drawn on a lane beside the world.
tsan_folders=(gfx scene)
tsan_programs=(screens_flight_lane_test)

# The sanitizer trees keep line tables only: their reports still name file and line,
# and the three trees together stay a few gigabytes smaller on a machine's disk.
lean_debug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

run_tsan() {
  local dir=build-tsan
  local flags=-fsanitize=thread
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    "${lean_debug[@]}" "${launcher[@]}" >/dev/null
  local pattern
  pattern=$(IFS='|'; echo "${tsan_folders[*]}")
  local programs=()
  mapfile -t programs < <(ninja -C "$dir" -t targets all |
    sed -nE "s/^((${pattern})_[A-Za-z0-9_]+_test): .*/\1/p" | sort -u)
  programs+=("${tsan_programs[@]}")
  if [[ ${#programs[@]} -eq 0 ]]; then
    echo "build-tsan: no test programs in ${tsan_folders[*]}"
    return
  fi
  # The font tests read the asset folder, so the assets are built too.
  cmake --build "$dir" --parallel "$jobs" --target qd_assets "${programs[@]}"
  local display=()
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x720x24")
  fi
  local failed=0
  for p in "${programs[@]}"; do
    if ! SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$PWD/tests/support/tsan_suppressions.txt" \
        "${display[@]}" "$dir/tests/$p" --gtest_brief=1; then
      echo "build-tsan: $p failed" >&2
      failed=1
    fi
  done
  [[ $failed -eq 0 ]]
}

run_tree build
run_tsan
if [[ $quick -eq 0 ]]; then
  # Its spread of one level per world as well: minutes here, many more under the sanitizers.
  skip_labels='^campaign'
  run_tree build-san -DQD_SANITIZE=ON -DQD_BUILD_BENCH=OFF "${lean_debug[@]}"
fi
echo "All tests passed."
