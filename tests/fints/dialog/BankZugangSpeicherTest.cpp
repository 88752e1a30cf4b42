/*
 * Tests two stores: one for bank logins and one for the standing-order parameters a bank reported.
 * BankZugangSpeicher writes each Bankzugang as a JSON item under its kennung into a
 * Schluesselbund. Here it is an in-memory SpeicherSchluesselbund that the tests can inspect, fill
 * directly with lege, count with anzahl and make fail with scheitereMit or scheitereBeimAblegen.
 * The tests show that lies, fuer and alle pass over unreadable items and a refusing keyring, while
 * sichere throws a Fehler and merke stays silent. Dauerauftragsspeicher keeps one
 * semicolon-separated text per bank code in an Einstellungen file inside a temporary directory.
 */
#include "fints/dialog/BankZugangSpeicher.h"

#include "model/Json.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pq;

namespace {

// Sets only bank code, address and user, so every optional field keeps its default. kundensystemID
// is not set here, yet it is among the four keys kodiere writes for such a record, so its default
// value is written too.
Bankzugang zugangBankZugangSpeicher(const QString& blz, const QString& benutzer)
{
    Bankzugang z;
    z.bankleitzahl = blz;
    z.adresse = QStringLiteral("https://banking.example.de/fints");
    z.benutzerkennung = benutzer;
    return z;
}

// Sets every optional field. The PIN holds quote, question mark, plus, colon and @, and the
// institution holds typographic quotes and an umlaut, so the stored-and-read comparison checks
// that such characters come back unchanged.
Bankzugang voll()
{
    Bankzugang z = zugangBankZugangSpeicher(QStringLiteral("12030000"), QStringLiteral("nutzer"));
    z.kundenID = QStringLiteral("kunde");
    z.kundensystemID = QStringLiteral("SYS1");
    z.tanVerfahren = QStringLiteral("942");
    z.tanFassung = 7;
    z.tanMedium = QStringLiteral("Handy");
    z.pin = QStringLiteral("12'?+:@3");
    z.institut = QStringLiteral("Testbank „Süd“");
    return z;
}

// Sorts the top-level key names so the comparison does not depend on the order in which kodiere
// writes them.
QStringList schluessel(const QByteArray& json)
{
    const json::Dokument wert = json::parse(json);
    QStringList keys;
    for (const auto& [k, v] : wert.asObject())
        keys.append(k);
    keys.sort();
    return keys;
}

} // namespace

TEST(BankZugangSpeicher, ItemAndJsonForm)
{
    SpeicherSchluesselbund sb;
    BankZugangSpeicher::sichere(voll(), sb);
    // The item is found under the service name and the kennung, which is the bank code and the
    // user joined by a colon.
    const auto eintrag
        = sb.eintrag(QStringLiteral("de.pennyquill.Pennyquill.FinTS"), QStringLiteral("12030000:nutzer"));
    ASSERT_TRUE(eintrag);
    EXPECT_EQ(eintrag->bezeichnung, QStringLiteral("Pennyquill Bankzugang"));
    const json::Dokument gespeichert = json::parse(eintrag->wert);
    const json::ObjectReader r(gespeichert);
    // tanFassung is stored as a JSON number. The case list below shows that the same value written
    // as the string "7" makes the item unreadable.
    EXPECT_EQ(r.required<int>(u"tanFassung"), 7);
    EXPECT_EQ(r.required<QString>(u"tanVerfahren"), QStringLiteral("942"));
    EXPECT_EQ(BankZugangSpeicher::lies(QStringLiteral("12030000:nutzer"), sb), voll());

    // A bare record writes exactly the four required keys, never a null.
    const QByteArray bar
        = BankZugangSpeicher::kodiere(zugangBankZugangSpeicher(QStringLiteral("1"), QStringLiteral("u")));
    EXPECT_EQ(schluessel(bar),
        QStringList({ QStringLiteral("adresse"), QStringLiteral("bankleitzahl"), QStringLiteral("benutzerkennung"),
            QStringLiteral("kundensystemID") }));
    EXPECT_FALSE(bar.contains("null"));

    struct Fall
    {
        const char* json;
        bool liest;
    };
    // An extra unknown key is tolerated. A missing kundensystemID, a string where a number
    // belongs, a number where a string belongs, or text that is not JSON at all each make the item
    // unreadable.
    const Fall faelle[] = {
        { R"({"bankleitzahl":"1","adresse":"a","benutzerkennung":"u","kundensystemID":"0"})", true },
        { R"({"bankleitzahl":"1","adresse":"a","benutzerkennung":"u","kundensystemID":"0","x":1})", true },
        { R"({"bankleitzahl":"1","adresse":"a","benutzerkennung":"u"})", false },
        { R"({"bankleitzahl":"1","adresse":"a","benutzerkennung":"u","kundensystemID":"0","tanFassung":"7"})", false },
        { R"({"bankleitzahl":1,"adresse":"a","benutzerkennung":"u","kundensystemID":"0"})", false },
        { "kein json", false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.json);
        // Every case overwrites the same item "1:u", so each round reads only its own text.
        sb.lege(BankZugangSpeicher::dienst(), QStringLiteral("1:u"), BankZugangSpeicher::bezeichnung(), f.json);
        EXPECT_EQ(BankZugangSpeicher::lies(QStringLiteral("1:u"), sb).has_value(), f.liest);
        // fuer finds the same item through the bank code "1", so both lookups must agree on
        // whether it reads.
        EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("1"), sb).has_value(), f.liest);
    }
}

TEST(BankZugangSpeicher, DerivedValues)
{
    Bankzugang z = zugangBankZugangSpeicher(QStringLiteral("12030000"), QStringLiteral("u"));
    EXPECT_EQ(z.kennung(), QStringLiteral("12030000:u"));
    EXPECT_FALSE(z.hatPIN());
    // An empty PIN counts as no PIN, just like an absent one.
    z.pin = QString();
    EXPECT_FALSE(z.hatPIN());
    // Without a TAN method the dialog gets "999". Without a kundenID, kunde falls back to the
    // benutzerkennung.
    EXPECT_EQ(z.alsZugang().sicherheitsfunktion, QStringLiteral("999"));
    EXPECT_EQ(z.alsZugang().kunde(), QStringLiteral("u"));

    const FinTS::Zugang dialog = voll().alsZugang();
    EXPECT_TRUE(voll().hatPIN());
    EXPECT_EQ(dialog.sicherheitsfunktion, QStringLiteral("942"));
    EXPECT_EQ(dialog.kundensystemID, QStringLiteral("SYS1"));
    EXPECT_EQ(dialog.tanMedium, QStringLiteral("Handy"));
    // With kundenID set, kunde returns it instead of the user.
    EXPECT_EQ(dialog.kunde(), QStringLiteral("kunde"));
}

TEST(BankZugangSpeicher, ListingAndFirstLoginOfABank)
{
    SpeicherSchluesselbund sb;
    BankZugangSpeicher::sichere(zugangBankZugangSpeicher(QStringLiteral("12030000"), QStringLiteral("b")), sb);
    BankZugangSpeicher::sichere(zugangBankZugangSpeicher(QStringLiteral("12030000"), QStringLiteral("a")), sb);
    // "120300001" begins with "12030000". The fuer calls below show that a lookup matches the
    // whole bank code and not a prefix.
    BankZugangSpeicher::sichere(zugangBankZugangSpeicher(QStringLiteral("120300001"), QStringLiteral("0")), sb);
    // An unreadable item is passed over as if it were not there.
    sb.lege(BankZugangSpeicher::dienst(), QStringLiteral("12030000:0"), BankZugangSpeicher::bezeichnung(), "{}");

    // Of the bank's logins in kennung order, "12030000:0" comes first but is unreadable, so "a" is
    // returned before "b".
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("12030000"), sb),
        zugangBankZugangSpeicher(QStringLiteral("12030000"), QStringLiteral("a")));
    // A shorter code that is a prefix of stored ones finds nothing.
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("1203000"), sb), std::nullopt);
    QStringList kennungen;
    for (const Bankzugang& z : BankZugangSpeicher::alle(sb))
        kennungen.append(z.kennung());
    // Plain text order: "1" sorts before ":".
    EXPECT_EQ(kennungen,
        QStringList({ QStringLiteral("120300001:0"), QStringLiteral("12030000:a"), QStringLiteral("12030000:b") }));

    BankZugangSpeicher::loesche(QStringLiteral("12030000:a"), sb);
    // Once "a" is deleted, "b" is the bank's first readable login.
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("12030000"), sb)->benutzerkennung, QStringLiteral("b"));

    // While every call fails, alle is empty, fuer finds nothing and loesche does not throw. The
    // successful read after the failure is lifted shows that the delete never happened.
    sb.scheitereMit(Schluesselbund::gesperrt);
    EXPECT_TRUE(BankZugangSpeicher::alle(sb).isEmpty());
    EXPECT_EQ(BankZugangSpeicher::fuer(QStringLiteral("12030000"), sb), std::nullopt);
    BankZugangSpeicher::loesche(QStringLiteral("12030000:b"), sb);
    sb.scheitereMit(std::nullopt);
    EXPECT_TRUE(BankZugangSpeicher::lies(QStringLiteral("12030000:b"), sb));
}

TEST(BankZugangSpeicher, RememberingOnlyNewValuesAndKeepingTheOldItemOnFailure)
{
    SpeicherSchluesselbund sb;
    const QString kennung = QStringLiteral("12030000:nutzer");
    Bankzugang ohneFassung = voll();
    ohneFassung.tanFassung.reset();
    // The record is stored without tanFassung, so merke can add it later.
    BankZugangSpeicher::sichere(ohneFassung, sb);

    // "0", the value already stored and nullopt each leave the item exactly as it was.
    BankZugangSpeicher::merke(QStringLiteral("0"), kennung, sb);
    BankZugangSpeicher::merke(QStringLiteral("SYS1"), kennung, sb);
    BankZugangSpeicher::merke(std::nullopt, kennung, sb);
    EXPECT_EQ(BankZugangSpeicher::lies(kennung, sb), ohneFassung);

    // The int overload of merke sets tanFassung, which turns the item back into voll().
    BankZugangSpeicher::merke(7, kennung, sb);
    EXPECT_EQ(BankZugangSpeicher::lies(kennung, sb), voll());
    BankZugangSpeicher::merke(QStringLiteral("SYS2"), kennung, sb);
    Bankzugang erwartet = voll();
    erwartet.kundensystemID = QStringLiteral("SYS2");
    EXPECT_EQ(BankZugangSpeicher::lies(kennung, sb), erwartet);
    // Remembering for a login without an item creates none.
    BankZugangSpeicher::merke(QStringLiteral("SYS3"), QStringLiteral("1:x"), sb);
    // Still one item: merke only updates an item that already exists.
    EXPECT_EQ(sb.anzahl(), 1);

    // A keyring that deletes but refuses to add: `sichere` throws the German text, `merke` is
    // silent, and the old item with its PIN is still there, read while the keyring still
    // refuses (a `sichere` that deleted first would have lost it).
    sb.scheitereBeimAblegen(-25308);
    try {
        BankZugangSpeicher::sichere(voll(), sb);
        ADD_FAILURE() << "stored into a refusing keyring";
    } catch (const BankZugangSpeicher::Fehler& e) {
        EXPECT_EQ(
            e.text(), QStringLiteral("Die Zugangsdaten ließen sich nicht im Schlüsselbund ablegen (Fehler -25308)."));
        // The keyring's status code is kept in status and also appears in the German text.
        EXPECT_EQ(e.status(), -25308);
    }
    EXPECT_NO_THROW(BankZugangSpeicher::merke(QStringLiteral("SYS9"), kennung, sb));
    EXPECT_NO_THROW(BankZugangSpeicher::merke(9, kennung, sb));
    // The item still holds SYS2 and version 7, although merke tried SYS9 and 9 and the PIN was
    // never lost.
    EXPECT_EQ(BankZugangSpeicher::lies(kennung, sb), erwartet);
    EXPECT_EQ(sb.anzahl(), 1);
    // Refusing everything, as a locked keyring does, changes nothing either.
    sb.scheitereBeimAblegen(std::nullopt);
    // scheitereMit makes every keyring call fail, not only adding.
    sb.scheitereMit(-25308);
    EXPECT_THROW(BankZugangSpeicher::sichere(voll(), sb), BankZugangSpeicher::Fehler);
    sb.scheitereMit(std::nullopt);
    EXPECT_EQ(BankZugangSpeicher::lies(kennung, sb), erwartet);
}

// Each test gets a fresh settings file in its own temporary directory, so stored texts do not leak
// between tests.
class DauerauftragsspeicherTest : public ::testing::Test
{
protected:
    QTemporaryDir ordner;
    Einstellungen einstellungen { ordner.filePath(QStringLiteral("test.conf")) };
};

TEST_F(DauerauftragsspeicherTest, StoredTextAndReadingIt)
{
    FinTS::Dauerauftragsparameter p;
    p.zweckzeilen = 4;
    p.minVorlauf = 1;
    p.turnusMonate = { 1, 3, 6, 12 };
    p.ausfuehrungstage = { 1, 15 };
    Dauerauftragsspeicher::merke(p, QStringLiteral("12030000"), einstellungen);
    // The text is four lists joined by semicolons: turnus months, execution days, then turnus
    // weeks and weekdays, both empty here. zweckzeilen and minVorlauf are not part of it.
    EXPECT_EQ(einstellungen.text(QStringLiteral("dauerauftrag.12030000")), QStringLiteral("1,3,6,12;1,15;;"));
    FinTS::Dauerauftragsparameter ohneZeilen = p;
    ohneZeilen.zweckzeilen = 0;
    ohneZeilen.minVorlauf = 0;
    // Reading back yields zero for zweckzeilen and minVorlauf, because the text does not carry
    // them.
    EXPECT_EQ(Dauerauftragsspeicher::fuer(QStringLiteral("12030000"), einstellungen), ohneZeilen);

    // Absent parameters or an empty bank code leave what is stored.
    Dauerauftragsspeicher::merke(std::nullopt, QStringLiteral("12030000"), einstellungen);
    Dauerauftragsspeicher::merke(p, QString(), einstellungen);
    EXPECT_EQ(einstellungen.text(QStringLiteral("dauerauftrag.12030000")), QStringLiteral("1,3,6,12;1,15;;"));
    // An empty bank code would have used the key "dauerauftrag."; nothing was written under it.
    EXPECT_FALSE(einstellungen.hatWert(QStringLiteral("dauerauftrag.")));
    EXPECT_EQ(Dauerauftragsspeicher::fuer(QStringLiteral("99999999"), einstellungen), std::nullopt);

    struct Fall
    {
        const char* text;
        std::optional<QList<QList<int>>> listen;
    };
    // Exactly four fields are needed, so three or five fail. Non-numeric entries inside a list are
    // dropped ("1,x,3" gives 1 and 3). These cases also show that the text is refused when the
    // first two lists both end up empty.
    const Fall faelle[] = {
        { "1,3;15;;", QList<QList<int>> { { 1, 3 }, { 15 }, {}, {} } },
        { "1,x,3;;2;5,6", QList<QList<int>> { { 1, 3 }, {}, { 2 }, { 5, 6 } } },
        { ";7;;", QList<QList<int>> { {}, { 7 }, {}, {} } },
        { "1;2;3", std::nullopt },
        { "1;2;3;4;5", std::nullopt },
        { ";;1;2", std::nullopt },
        { "x;y;;", std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        // Each case overwrites the same key, so only that case's text is read.
        einstellungen.setzen(QStringLiteral("dauerauftrag.1"), QString::fromLatin1(f.text));
        const auto gelesen = Dauerauftragsspeicher::fuer(QStringLiteral("1"), einstellungen);
        ASSERT_EQ(gelesen.has_value(), f.listen.has_value());
        if (!gelesen)
            continue;
        EXPECT_EQ(gelesen->turnusMonate, (*f.listen)[0]);
        EXPECT_EQ(gelesen->ausfuehrungstage, (*f.listen)[1]);
        EXPECT_EQ(gelesen->turnusWochen, (*f.listen)[2]);
        EXPECT_EQ(gelesen->wochentage, (*f.listen)[3]);
        // Text never carries zweckzeilen, so every parsed case has zero.
        EXPECT_EQ(gelesen->zweckzeilen, 0);
    }
}
