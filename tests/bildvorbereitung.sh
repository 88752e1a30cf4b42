# The shared start of the scripts that save pictures for a person to look at (screenshots.sh,
# report-pages.sh). Sourced after the script has set `programme` to the build targets it runs:
# checks the arguments <output folder> [build folder], makes the output folder, builds the
# targets, and keeps leak reports of foreign libraries from failing the run.
# Sets quelle (the source tree), ziel (the output folder) and bau (the build folder).

if [ $# -lt 1 ]; then
    echo "usage: $0 <output folder> [build folder]" >&2
    exit 2
fi
quelle=$(cd "$(dirname "$0")/.." && pwd)
ziel=$1
bau=${2:-${PQ_BUILD_DIR:-$quelle/build/test}}

mkdir -p "$ziel"
ziel=$(cd "$ziel" && pwd)
# The target names are words on purpose.
# shellcheck disable=SC2086
cmake --build "$bau" --target $programme -j3
# Leaks inside the X, D-Bus and font libraries are not the program's; they must not fail the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
