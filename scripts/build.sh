#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [DIR [CMAKE ARGS...]].
# The default is build/ in RelWithDebInfo, the tree play.sh and bench.sh use.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
# ccache, where installed, makes rebuilding the several trees cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 4)"
