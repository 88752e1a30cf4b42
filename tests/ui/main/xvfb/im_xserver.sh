#!/usr/bin/env bash
# shellcheck disable=SC2317  # functions run from traps and through warte
# Runs inside xvfb-run for pennyquill_unter_xvfb.sh, which sets up the environment: starts
# the program, creates the database through the setup face with X keyboard input, checks
# the file, locks and reopens it by typing alone, and ends the program with SIGTERM. Exits
# with the verdict.
set -u

ordner="$XDG_DATA_HOME/Pennyquill"
datenbank="$ordner/pennyquill.pqdb"
sperrdatei="$ordner/pennyquill.inbenutzung"
protokoll="$PQ_TMP/pennyquill.log"
passwort='korrekt pferd batterie'
pid=

lebt() {
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

bildschirmfoto() {
    [ -f "$PQ_TMP/fb/Xvfb_screen0" ] || return
    if /usr/bin/python3 "$PQ_FOTO" "$PQ_TMP/fb/Xvfb_screen0" "$PQ_FEHLERBILD" 2>/dev/null; then
        echo "screen at the failure: $PQ_FEHLERBILD" >&2
    fi
}

scheitern() {
    echo "FAILED: $*" >&2
    bildschirmfoto
    if lebt; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    elif [ -n "$pid" ]; then
        wait "$pid" 2>/dev/null
        echo "pennyquill had ended with status $?" >&2
    fi
    pid=
    if [ -s "$protokoll" ]; then
        echo "--- pennyquill output (last 40 lines) ---" >&2
        tail -n 40 "$protokoll" >&2
    fi
    exit 1
}

trap 'if lebt; then kill -KILL "$pid"; fi' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Waits up to $1 seconds for the check "${@:2}", failing early when the program has ended.
warte() {
    local frist=$((SECONDS + $1))
    shift
    until "$@"; do
        lebt || return 2
        [ "$SECONDS" -lt "$frist" ] || return 1
        sleep 0.2
    done
}

# The independent reader of the store tests; prints its JSON result for the file.
entschluessele() {
    /usr/bin/python3 -c 'import json, sys; print(json.dumps({"lesen": [{"pfad": sys.argv[1], "passwort": sys.argv[2]}]}))' \
        "$datenbank" "$1" | /usr/bin/python3 "$PQ_PRUEFER"
}

# The file opens with the password and holds the new database the setup face asked for:
# its "Mit zehn Starterkategorien beginnen" is ticked from the start. Prints why not.
pruefe_datenbank() {
    local ergebnis
    ergebnis=$(entschluessele "$passwort" 2>&1) || { echo "$ergebnis"; return 1; }
    /usr/bin/python3 -c '
import json, sys
ergebnisse = json.loads(sys.argv[1])
assert len(ergebnisse) == 1, ergebnisse
assert ergebnisse[0]["kdf"] == "PBKDF2-HMAC-SHA256", ergebnisse[0]["kdf"]
dokument = ergebnisse[0]["dokument"]
assert isinstance(dokument, dict) and "root" in dokument, "no database document"
kategorien = dokument.get("categories", [])
assert len(kategorien) == 10, "%d categories instead of the ten starter ones" % len(kategorien)
' "$ergebnis" 2>&1
}

fenster_sichtbar() {
    fenster=$(xdotool search --onlyvisible --name '^Pennyquill$' 2>/dev/null | head -n 1)
    [ -n "$fenster" ]
}
datenbank_offen() {
    [ -f "$datenbank" ] && [ -f "$sperrdatei" ]
}

# 2. Start the program.
"$PQ_PROGRAMM" >"$protokoll" 2>&1 </dev/null &
pid=$!

# 3. The main window shows (the sanitizer build starts slowly) and gets the keyboard focus;
# without a window manager only a direct focus request gives it.
fenster=
warte 60 fenster_sichtbar
case $? in
    1) scheitern "step 3: no visible window named Pennyquill within 60 s" ;;
    2) scheitern "step 3: pennyquill ended before its window showed" ;;
esac
timeout 10 xdotool windowfocus --sync "$fenster" || scheitern "step 3: could not give window $fenster the keyboard focus"
fokus=$(xdotool getwindowfocus 2>/dev/null)
[ "$fokus" = "$fenster" ] || scheitern "step 3: keyboard focus is on window ${fokus:-(none)}, not on the main window $fenster"

# 4. A first start: no database yet. Type the password, Tab, repeat it, Return.
[ ! -e "$datenbank" ] || scheitern "step 4: $datenbank exists before the setup"
xdotool type --delay 30 -- "$passwort" || scheitern "step 4: xdotool could not type the password"
xdotool key Tab || scheitern "step 4: xdotool could not press Tab"
xdotool type --delay 30 -- "$passwort" || scheitern "step 4: xdotool could not type the repetition"
xdotool key Return || scheitern "step 4: xdotool could not press Return"
warte 60 datenbank_offen
case $? in
    1) scheitern "step 4: within 60 s after Return the database is not open (database file: $([ -f "$datenbank" ] && echo there || echo missing), in-use lock: $([ -f "$sperrdatei" ] && echo there || echo missing))" ;;
    2) scheitern "step 4: pennyquill ended while creating the database" ;;
esac

# 5. The file is the encrypted database, and the typed password (and only it) opens it.
[ "$(head -c 4 "$datenbank")" = PQSF ] || scheitern "step 5: $datenbank does not start with PQSF"
grund=$(pruefe_datenbank) || scheitern "step 5: the independent reader, given the typed password, does not find the new database: $grund"
if entschluessele "falsches pferd batterie" >/dev/null 2>&1; then
    scheitern "step 5: the database also opens with a wrong password"
fi

# 6. Lock with the menu item's key, then type the password at once, without a click: the
# unlock face must have put the keyboard focus into its field. Locking releases the in-use
# lock, and opening takes it again.
datenbank_gesperrt() {
    [ -f "$datenbank" ] && [ ! -e "$sperrdatei" ]
}
xdotool key ctrl+shift+l || scheitern "step 6: xdotool could not press Ctrl+Shift+L"
warte 30 datenbank_gesperrt
case $? in
    1) scheitern "step 6: Ctrl+Shift+L did not lock the database within 30 s" ;;
    2) scheitern "step 6: pennyquill ended while locking" ;;
esac
sleep 0.5
xdotool type --delay 30 -- "$passwort" || scheitern "step 6: xdotool could not type the password"
xdotool key Return || scheitern "step 6: xdotool could not press Return"
warte 60 datenbank_offen
case $? in
    1) scheitern "step 6: the password typed after the lock did not open the database within 60 s (typing went nowhere?)" ;;
    2) scheitern "step 6: pennyquill ended while opening the database" ;;
esac

# 7. SIGTERM ends the program in order: status 0, the database kept and still readable,
# the in-use lock removed.
kill -TERM "$pid"
# bash reaps its ended children at once, so kill -0 fails as soon as the program is gone.
frist=$((SECONDS + 30))
while lebt && [ "$SECONDS" -lt "$frist" ]; do
    sleep 0.2
done
lebt && scheitern "step 7: pennyquill did not end within 30 s of SIGTERM"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || scheitern "step 7: pennyquill ended with status $status after SIGTERM"
[ -f "$datenbank" ] || scheitern "step 7: the database file is gone after the end"
[ ! -e "$sperrdatei" ] || scheitern "step 7: the in-use lock $sperrdatei is still there after the end"
grund=$(pruefe_datenbank) || scheitern "step 7: after the end the independent reader, given the typed password, does not find the database: $grund"

echo "passed: setup face under X created the database, typing after a lock opened it again, SIGTERM ended pennyquill cleanly"
exit 0
