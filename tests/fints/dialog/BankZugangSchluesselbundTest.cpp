// The bank logins against a real Secret Service: a throw-away gnome-keyring on a private
// D-Bus session. The test runs itself again inside `dbus-run-session`; the environment
// variable tells the inner run that it is there.

#include "fints/dialog/BankZugangSpeicher.h"
#include "support/Wegwerfkeyring.h"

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

} // namespace

TEST(BankZugangSchluesselbund, StoreReadListAndRememberInAGnomeKeyring)
{
    if (qEnvironmentVariableIsSet("PQ_BANKZUGANG_IM_KEYRING"))
        return imKeyring();

    PQ_SKIP_OR_FAIL_IF(test::fehlenderWegwerfkeyring());
    QTemporaryDir tmp;
    const auto lauf = test::imWegwerfkeyring(tmp.path(), QStringLiteral("PQ_BANKZUGANG_IM_KEYRING"),
        QStringLiteral("secret-tool lookup service de.pennyquill.Pennyquill.FinTS account \"12030000:zweiter\" > "
                       "\"$tmp/zweiter\""));
    ASSERT_EQ(lauf.exitCode, 0) << lauf.stdOut.constData() << lauf.stdErr.constData();
    // The item's data are the record's JSON, as another program reading the keyring sees them.
    EXPECT_EQ(test::dateiLesen(tmp.filePath(QStringLiteral("zweiter"))),
        BankZugangSpeicher::kodiere(zugang(QStringLiteral("zweiter"), std::nullopt)));
}
