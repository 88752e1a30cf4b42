// The bank logins against a real Secret Service: a throw-away gnome-keyring on a private
// D-Bus session. The test runs itself again inside `dbus-run-session`; the environment
// variable tells the inner run that it is there.

#include "fints/dialog/BankZugangSpeicher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace pq;

namespace {

Bankzugang zugang(const QString& benutzer, std::optional<QString> pin)
{
    Bankzugang z;
    z.bankleitzahl = QStringLiteral("12030000");
    z.adresse = QStringLiteral("https://banking.example.de/fints");
    z.benutzerkennung = benutzer;
    z.tanVerfahren = QStringLiteral("942");
    z.pin = std::move(pin);
    z.institut = QStringLiteral("Testbank");
    return z;
}

void imKeyring()
{
    BankZugangSpeicher::sichere(zugang(QStringLiteral("zweiter"), std::nullopt));
    BankZugangSpeicher::sichere(zugang(QStringLiteral("erster"), QStringLiteral("alt")));
    // Storing again replaces the item; remembering a new customer system id keeps the PIN.
    BankZugangSpeicher::sichere(zugang(QStringLiteral("erster"), QStringLiteral("12'?+:@3")));
    BankZugangSpeicher::merke(QStringLiteral("SYS7"), QStringLiteral("12030000:erster"));
    BankZugangSpeicher::merke(6, QStringLiteral("12030000:erster"));

    Bankzugang erwartet = zugang(QStringLiteral("erster"), QStringLiteral("12'?+:@3"));
    erwartet.kundensystemID = QStringLiteral("SYS7");
    erwartet.tanFassung = 6;
    EXPECT_EQ(BankZugangSpeicher::lies(QStringLiteral("12030000:erster")), erwartet);
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("12030000")), erwartet);
    EXPECT_EQ(
        BankZugangSpeicher::alle(), QList<Bankzugang>({ erwartet, zugang(QStringLiteral("zweiter"), std::nullopt) }));
    BankZugangSpeicher::loesche(QStringLiteral("12030000:erster"));
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("12030000")), zugang(QStringLiteral("zweiter"), std::nullopt));
}

const char* skript = R"SH(#!/bin/sh
set -e
tmp="$1"; shift
export XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
unset SECRET_BACKEND
printf 'leak:secret_item_new_for_dbus_path\n' > "$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
mkdir -p "$XDG_DATA_HOME" "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
eval "$(printf 'wegwerf-passwort' | gnome-keyring-daemon --unlock --components=secrets)"
PQ_BANKZUGANG_IM_KEYRING=1 "$@"
secret-tool lookup service de.pennyquill.Pennyquill.FinTS account "12030000:zweiter" > "$tmp/zweiter"
)SH";

} // namespace

TEST(BankZugangSchluesselbund, StoreReadListAndRememberInAGnomeKeyring)
{
    if (qEnvironmentVariableIsSet("PQ_BANKZUGANG_IM_KEYRING"))
        return imKeyring();

    for (const char* programm :
        { "/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon", "/usr/bin/secret-tool" })
        PQ_REQUIRE_PROGRAM(QString::fromLatin1(programm));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=") + QString::fromLatin1(info->test_suite_name()) + u'.'
        + QString::fromLatin1(info->name());

    QTemporaryDir tmp;
    const QString skriptdatei = tmp.filePath(QStringLiteral("mit-keyring.sh"));
    {
        QFile f(skriptdatei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(skript);
    }
    const auto lauf = test::ausfuehren(QStringLiteral("/usr/bin/dbus-run-session"),
        { QStringLiteral("--"), QStringLiteral("/bin/sh"), skriptdatei, tmp.path(),
            QCoreApplication::applicationFilePath(), filter });
    ASSERT_EQ(lauf.exitCode, 0) << lauf.stdOut.constData() << lauf.stdErr.constData();
    // The item's data are the record's JSON, as another program reading the keyring sees them.
    EXPECT_EQ(test::dateiLesen(tmp.filePath(QStringLiteral("zweiter"))),
        BankZugangSpeicher::kodiere(zugang(QStringLiteral("zweiter"), std::nullopt)));
}
