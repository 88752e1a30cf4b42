#!/bin/sh
# Saves pictures of the setup, unlock and split faces and the account page at two window sizes, the settings window's
# tabs at two sizes and its sheets, the about window on a 1440×900 screen, and the manual, the
# log window and the message views, as PNGs.
# Usage: tests/screenshots.sh <output folder> [build folder]
# Builds the small picture program in the build folder and runs it under a virtual X server
# in a throwaway profile, so it can be run again at any time.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 <output folder> [build folder]" >&2
    exit 2
fi
quelle=$(cd "$(dirname "$0")/.." && pwd)
ziel=$1
bau=${2:-${PQ_BUILD_DIR:-$quelle/build/test}}

mkdir -p "$ziel"
ziel=$(cd "$ziel" && pwd)
cmake --build "$bau" --target pq_aufnahmen -j3
# Leaks inside the X and D-Bus client libraries are not the program's; they must not fail the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# A real X server, not the offscreen platform: fonts and styles as a user sees them.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1440x900x24" "$bau/tests/ui/main/pq_aufnahmen" "$ziel"
