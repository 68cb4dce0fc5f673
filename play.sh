#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game
# (for example --fullscreen or --size 1280x720).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec build/bin/quorvale-delvewick "$@"
