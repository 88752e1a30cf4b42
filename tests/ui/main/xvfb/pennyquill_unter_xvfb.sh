#!/usr/bin/env bash
# shellcheck disable=SC2317  # the cleanup functions run from traps
# The real pennyquill binary on a real X server: a first start in an empty home shows the
# setup face, a person types a password twice and presses Return, and the encrypted
# database appears and opens; after a lock by key the password typed at once (no click)
# opens it again; SIGTERM then ends the program cleanly. The typing is done
# with X keyboard events (xdotool), so focus handling and the default button are what a
# user meets, not what QTest simulates.
#
# Usage: pennyquill_unter_xvfb.sh <pennyquill> <tests/store/PqdbPruefer.cpp> <failure picture.png>
# Exit 0 passed, 77 skipped (tools missing outside CI), anything else failed.
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 <pennyquill> <PqdbPruefer.cpp> <failure picture.png>" >&2
    exit 2
fi
programm=$1
pruefer_quelle=$2
fehlerbild=$3
hier=$(cd "$(dirname "$0")" && pwd)

# Debian's Python, as in the other tests: the checker needs python3-cryptography.
fehlt=()
for werkzeug in xvfb-run Xvfb xauth xdotool timeout; do
    command -v "$werkzeug" >/dev/null 2>&1 || fehlt+=("$werkzeug")
done
/usr/bin/python3 -c 'import cryptography' >/dev/null 2>&1 || fehlt+=("python3-cryptography")
if [ ${#fehlt[@]} -gt 0 ]; then
    if [ "${CI:-}" = true ]; then
        echo "FAILED: missing on this machine: ${fehlt[*]} (scripts/install-deps installs them)" >&2
        exit 1
    fi
    echo "skipped: missing on this machine: ${fehlt[*]} (scripts/install-deps installs them)"
    exit 77
fi
if [ ! -x "$programm" ]; then
    echo "FAILED: no program at $programm" >&2
    exit 1
fi

tmp=$(mktemp -d)
xvfb_pid=
# Whether a member of the xvfb-run process group still runs. Xvfb may stay a zombie for a
# while after a normal end, since xvfb-run signals it without waiting; that one counts as gone.
gruppe_lebt() {
    if command -v ps >/dev/null 2>&1; then
        ps -e -o pgid=,stat= | awk -v g="$xvfb_pid" '$1 == g && $2 !~ /^Z/ { f = 1 } END { exit !f }'
    else
        kill -0 -- "-$xvfb_pid" 2>/dev/null
    fi
}
aufraeumen() {
    # A second signal must not cut the cleanup short.
    trap '' TERM INT
    # Everything below xvfb-run (Xvfb, the inner script, pennyquill and whatever it started)
    # shares one process group; end it as a whole so nothing outlives the test.
    if [ -n "$xvfb_pid" ] && gruppe_lebt; then
        kill -TERM -- "-$xvfb_pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            gruppe_lebt || break
            sleep 0.2
        done
        kill -KILL -- "-$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap aufraeumen EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Reuse the store tests' independent reader as it is, so there is one copy of it: its
# Python source is the raw string between R"PY( and )PY" in PqdbPruefer.cpp.
sed -n '/R"PY($/,/^)PY";$/p' "$pruefer_quelle" | sed '1d;$d' >"$tmp/pqdb_pruefer.py"
if ! grep -q AESGCM "$tmp/pqdb_pruefer.py"; then
    echo "FAILED: could not take the database checker out of $pruefer_quelle" >&2
    exit 1
fi

# A first start: nothing of a previous run, of the developer's desktop or of the test
# environment (offscreen platform, outer session buses) may leak in.
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/fb"
mkdir -m 0700 "$tmp/runtime"
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$tmp/config"
export XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE WAYLAND_DISPLAY DISPLAY XAUTHORITY SESSION_MANAGER
unset XDG_CONFIG_DIRS XDG_DATA_DIRS
# Sockets that do not exist: the program must start without any D-Bus, and libdbus must not
# try to autolaunch one.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/runtime/kein-sitzungsbus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$tmp/runtime/kein-systembus"
# Leaks inside the X and D-Bus client libraries are not ours.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TZ=Europe/Berlin
export LANG=C.UTF-8 LC_ALL=C.UTF-8

export PQ_PROGRAMM="$programm"
export PQ_TMP="$tmp"
export PQ_PRUEFER="$tmp/pqdb_pruefer.py"
export PQ_FOTO="$hier/bildschirmfoto.py"
export PQ_FEHLERBILD="$fehlerbild"
rm -f "$fehlerbild"

beginn=$SECONDS
# Job control gives xvfb-run its own process group, which the cleanup ends as a whole.
set -m
xvfb-run -a -e "$tmp/xvfb.log" -s "-screen 0 1280x900x24 -fbdir $tmp/fb" \
    bash "$hier/im_xserver.sh" </dev/null &
xvfb_pid=$!
set +m
wait "$xvfb_pid"
urteil=$?
if [ "$urteil" -ne 0 ] && [ -s "$tmp/xvfb.log" ]; then
    echo "--- Xvfb log ---" >&2
    tail -n 20 "$tmp/xvfb.log" >&2
fi
echo "took $((SECONDS - beginn)) s"
exit "$urteil"
