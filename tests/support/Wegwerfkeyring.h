#pragma once

#include "support/TestSupport.h"

#include <QString>

// The keyring against a real Secret Service: the running test starts its own binary again,
// filtered to itself, inside `dbus-run-session` with a throw-away unlocked gnome-keyring. The
// inner run sees the environment variable `kennzeichen` set to "1" and does the keyring work;
// the outer run checks what the inner one left behind.
namespace pq::test {

// Empty when dbus-run-session, gnome-keyring-daemon and secret-tool are there, else a reason.
QString fehlenderWegwerfkeyring();

// Runs the current test again as described, with HOME and the XDG folders inside `ordner`.
// `danach` is shell text run in the same session after the inner run (secret-tool lookups,
// say); "$tmp" in it is `ordner`.
// LeakSanitizer's suppression of libsecret's own leak needs the slow, exact unwinder, which
// makes every allocation of the inner run costly. An inner run that never searches the keyring
// (where that leak arises) asks for `Stapel::schnell` and keeps the ordinary leak check.
enum class Stapel { genau, schnell };
Prozessergebnis imWegwerfkeyring(
    const QString& ordner, const QString& kennzeichen, const QString& danach = {}, Stapel stapel = Stapel::genau);

} // namespace pq::test
