/*
 * Tests how PayPal credentials are kept in a keychain through PayPalZugang, and the error texts of
 * DatabaseKey. sichere stores a Zugang as JSON under the service dienst() and an account name,
 * lies reads it back, and loesche removes it. SpeicherSchluesselbund is an in-memory keychain. Its
 * scheitereMit makes every call fail with a given code until it is reset with std::nullopt.
 */
#include "store/PayPalZugang.h"

#include "model/Json.h"
#include "platform/Schluesselbund.h"
#include "store/DatabaseKey.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace pq;

namespace {

PayPal::Zugang rest(const QString& clientID)
{
    // A REST-API credential with three empty text fields, a client ID and sandbox set. The secret
    // holds a quote and a non-ASCII letter, both of which must survive the JSON round trip.
    return { PayPal::Zugangsart::restAPI, {}, {}, {}, clientID, QStringLiteral("geheim \"ß\""), true };
}

} // namespace

TEST(PayPalZugang, StoredJsonAndItsDefaultsOnReading)
{
    SpeicherSchluesselbund sb;
    PayPalZugang::sichere(rest(QStringLiteral("client-1")), QStringLiteral("paypal:a@example.de"), sb);
    const auto eintrag = sb.eintrag(PayPalZugang::dienst(), QStringLiteral("paypal:a@example.de"));
    ASSERT_TRUE(eintrag);
    EXPECT_EQ(PayPalZugang::dienst(), QStringLiteral("de.pennyquill.Pennyquill.PayPal"));
    EXPECT_EQ(eintrag->bezeichnung, QStringLiteral("Pennyquill PayPal"));
    const json::Dokument gespeichert = json::parse(eintrag->wert);
    const json::ObjectReader r(gespeichert);
    // Empty fields are still written out, so required finds each one.
    for (const char16_t* key : { u"benutzer", u"passwort", u"signatur" })
        EXPECT_EQ(r.required<QString>(key), QString()) << QString::fromUtf16(key).toStdString();
    // The kind of access is stored by its name.
    EXPECT_EQ(r.required<QString>(u"art"), QStringLiteral("restAPI"));
    EXPECT_EQ(r.required<bool>(u"sandbox"), true);
    EXPECT_EQ(PayPalZugang::lies(QStringLiteral("paypal:a@example.de"), sb), rest(QStringLiteral("client-1")));

    struct Fall
    {
        const char* json;
        std::optional<PayPal::Zugang> zugang;
    };
    // Missing fields take defaults (sandbox false), an unknown kind reads as signatur and unknown
    // keys are ignored. Text that is not JSON, or not a JSON object, yields std::nullopt.
    const Fall faelle[] = {
        { R"({"art":"restAPI","clientID":"abc"})",
            PayPal::Zugang { PayPal::Zugangsart::restAPI, {}, {}, {}, QStringLiteral("abc"), {}, false } },
        { R"({"art":"irgendwas","benutzer":"u","unbekannt":1})",
            PayPal::Zugang { PayPal::Zugangsart::signatur, QStringLiteral("u"), {}, {}, {}, {}, false } },
        { "kein json", std::nullopt },
        { R"(["art"])", std::nullopt },
    };
    for (const Fall& f : faelle) {
        // Each case overwrites the same entry "k" directly, without going through sichere.
        sb.lege(PayPalZugang::dienst(), QStringLiteral("k"), PayPalZugang::bezeichnung(), f.json);
        EXPECT_EQ(PayPalZugang::lies(QStringLiteral("k"), sb), f.zugang) << f.json;
    }
}

TEST(PayPalZugang, ReplacingKeepsOneItemAndFailuresKeepTheOldOne)
{
    SpeicherSchluesselbund sb;
    PayPalZugang::sichere(rest(QStringLiteral("alt")), QStringLiteral("a"), sb);
    PayPalZugang::sichere(rest(QStringLiteral("b-konto")), QStringLiteral("b"), sb);
    PayPalZugang::sichere(rest(QStringLiteral("neu")), QStringLiteral("a"), sb);
    // Saving again under "a" replaces its item rather than adding a third.
    EXPECT_EQ(sb.anzahl(), 2);
    EXPECT_EQ(PayPalZugang::lies(QStringLiteral("a"), sb)->clientID, QStringLiteral("neu"));

    sb.scheitereMit(Schluesselbund::gesperrt);
    try {
        PayPalZugang::sichere(rest(QStringLiteral("verloren?")), QStringLiteral("a"), sb);
        ADD_FAILURE();
    } catch (const PayPalZugang::ZugangsFehler& e) {
        EXPECT_EQ(
            e.text(), QStringLiteral("Die Zugangsdaten ließen sich nicht im Schlüsselbund ablegen (Fehler -25308)."));
    }
    // Reads fail too while the keychain reports the locked code.
    EXPECT_FALSE(PayPalZugang::lies(QStringLiteral("a"), sb));
    PayPalZugang::loesche(QStringLiteral("a"), sb); // ignored failure
    sb.scheitereMit(std::nullopt);
    // The failed sichere and loesche calls left the earlier "neu" entry untouched.
    EXPECT_EQ(PayPalZugang::lies(QStringLiteral("a"), sb)->clientID, QStringLiteral("neu"));

    PayPalZugang::loesche(QStringLiteral("a"), sb);
    EXPECT_FALSE(PayPalZugang::lies(QStringLiteral("a"), sb));
    EXPECT_EQ(PayPalZugang::lies(QStringLiteral("b"), sb)->clientID, QStringLiteral("b-konto"));
    // Only "b" remains under the PayPal service after "a" is deleted.
    EXPECT_EQ(sb.konten(PayPalZugang::dienst()), QStringList({ QStringLiteral("b") }));
}

TEST(DatabaseKey, NoBiometryOnLinuxAndTheErrorTexts)
{
    // On Linux biometric unlock is reported as unavailable, read finds no key and store throws
    // KeyError.
    EXPECT_FALSE(DatabaseKey::biometryAvailable);
    EXPECT_FALSE(DatabaseKey::read());
    EXPECT_THROW(DatabaseKey::store(QByteArray(32, 'k')), DatabaseKey::KeyError);
    // keychain maps the two codes tested here to their own texts, and any other code to a generic
    // text that names it.
    EXPECT_EQ(DatabaseKey::KeyError::keychain(-25308).text(),
        QStringLiteral("Der Schlüsselbund ist gesperrt (-25308). Bitte am Rechner anmelden und erneut versuchen."));
    EXPECT_EQ(DatabaseKey::KeyError::keychain(-34018).text(),
        QStringLiteral("Der App fehlt die Berechtigung für den Schlüsselbund (-34018). Das ist ein Fehler im Programm, "
                       "kein Problem deines Rechners."));
    EXPECT_EQ(DatabaseKey::KeyError::keychain(-50).text(), QStringLiteral("Der Schlüsselbund meldet Fehler -50."));
    EXPECT_EQ(DatabaseKey::KeyError::cancelled().text(), QStringLiteral("Das Entsperren wurde abgebrochen."));
}
