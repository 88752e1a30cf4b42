/*
 * Runs the current test a second time inside a private D-Bus session with a throw-away, unlocked
 * gnome-keyring. imWegwerfkeyring writes the shell script and the follow-up script into the given
 * folder. It then starts dbus-run-session on the script, passing the folder, the marker variable's
 * name, the unwinder choice, this test binary and a filter naming the current test.
 * fehlenderWegwerfkeyring checks that the three programs this needs are present.
 */
#include "support/Wegwerfkeyring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace pq::test {

namespace {

// Takes positional arguments: folder, marker name, unwinder choice, then the command line. set -e
// ends the script at the first failing step, so an inner run that fails never reaches danach.sh.
// The eval takes in the variables the daemon prints on unlocking.
const char* skript = R"SH(#!/bin/sh
set -e
tmp="$1"; kennzeichen="$2"; stapel="$3"; shift 3
export XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
unset SECRET_BACKEND
# libsecret 0.20 leaks a few bytes per item found by a search (inside its own item
# construction); that is not ours to fix, and LeakSanitizer would fail the inner run.
printf 'leak:secret_item_new_for_dbus_path\n' > "$tmp/lsan.supp"
# glib has no frame pointers: only the slow unwinder sees the libsecret frame.
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ "$stapel" = genau ]; then
    export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
mkdir -p "$XDG_DATA_HOME" "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
eval "$(printf 'wegwerf-passwort' | gnome-keyring-daemon --unlock --components=secrets)"
env "$kennzeichen=1" "$@"
. "$tmp/danach.sh"
)SH";

} // namespace

QString fehlenderWegwerfkeyring()
{
    for (const char* programm :
        { "/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon", "/usr/bin/secret-tool" }) {
        // Returns the reason for the first program found missing, checked in the listed order.
        if (QString grund = fehlendesProgramm(QString::fromLatin1(programm)); !grund.isEmpty())
            return grund;
    }
    return {};
}

Prozessergebnis imWegwerfkeyring(
    const QString& ordner, const QString& kennzeichen, const QString& danach, Stapel stapel)
{
    const QDir tmp(ordner);
    for (const auto& [name, inhalt] : { std::pair { QStringLiteral("mit-keyring.sh"), QByteArray(skript) },
             std::pair { QStringLiteral("danach.sh"), QByteArray(danach.toUtf8() + '\n') } }) {
        QFile f(tmp.filePath(name));
        // A short write counts as a failure, just like a file that cannot be opened. Either way
        // the returned result keeps exitCode -1.
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
            return { -1, {}, "cannot write " + QFile::encodeName(f.fileName()) };
    }
    // Needs a running GoogleTest test. The "Suite.Name" filter makes the inner run execute only
    // the test that called this.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=") + QString::fromLatin1(info->test_suite_name()) + u'.'
        + QString::fromLatin1(info->name());
    return ausfuehren(QStringLiteral("/usr/bin/dbus-run-session"),
        { QStringLiteral("--"), QStringLiteral("/bin/sh"), tmp.filePath(QStringLiteral("mit-keyring.sh")), ordner,
            kennzeichen, stapel == Stapel::genau ? QStringLiteral("genau") : QStringLiteral("schnell"),
            QCoreApplication::applicationFilePath(), filter });
}

} // namespace pq::test
