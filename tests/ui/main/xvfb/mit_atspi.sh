#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) with Qt's AT-SPI bridge switched on, as when a
# screen reader listens: a private D-Bus session, its accessibility bus started, and Qt told to
# keep the bridge on. Without the bridge the tests that need it skip themselves.
#
# Usage: mit_atspi.sh <program> [arguments]
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 <program> [arguments]" >&2
    exit 2
fi

# A session bus of its own, so nothing of the desktop's is touched.
if [ "${PQ_ATSPI_SITZUNG:-}" != 1 ]; then
    exec env PQ_ATSPI_SITZUNG=1 dbus-run-session -- bash "$0" "$@"
fi

# Qt switches the bridge on only when the accessibility bus is there when it starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
    echo "Kein Barrierefreiheitsbus (at-spi2-core): die Tests, die ihn brauchen, werden übersprungen." >&2

exec xvfb-run -a env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
