#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [[ -x build/bin/quorvale-delvewick ]]; then
  exec build/bin/quorvale-delvewick "$@"
fi
echo "The game window is not built yet; showing the flight simulation instead."
exec build/bin/qd-flysim "$@"
