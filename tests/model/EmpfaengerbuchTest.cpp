/*
 * Tests the payee book: recording one use of a name and IBAN with ergaenze, building the book from
 * postings with ausUmsaetzen, searching it for suggestions, and the sort keys of its columns.
 * ergaenze and ausUmsaetzen take a book and return the new one, so the tests assign the result
 * back to buch before each further step. Entries are found by IBAN, whatever its case and blanks.
 * The entry found keeps its stored spelling, name and note, and gains a use count and sometimes a
 * later last use. The helpers below build entries and postings at 9:00 on fixed April 2026 days in
 * the Berlin zone.
 */
#include "model/Empfaengerbuch.h"
#include "model/Sepazeichen.h"

#include "support/ModelTestHilfen.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;

// The IBAN most cases share; later cases spell it grouped or in lower case to show that they still
// reach the same entry.
const QString iban = QStringLiteral("DE02120300000000202051");

// A higher day number gives a later time, which is how the tests order uses.
QDateTime am(int tag)
{
    return QDateTime(QDate(2026, 4, tag), QTime(9, 0), berlin);
}

// The default account differs from iban, so an entry made without one never matches postings to
// iban.
Empfaenger eintrag(const QString& name, int anzahl, const QString& konto = QStringLiteral("DE02500105170137075030"))
{
    Empfaenger e;
    e.name = name;
    e.iban = konto;
    e.anzahl = anzahl;
    return e;
}

// The posting's id and counterparty are both the name; konto may be nullopt or an empty string to
// test postings that carry no usable IBAN.
Posting umsatzEmpfaengerbuch(const QString& name, const std::optional<QString>& konto, int tag)
{
    Posting p;
    p.id = name;
    p.bookingDate = am(tag);
    p.counterpartyName = name;
    p.counterpartyIBAN = konto;
    p.currencyCode = QStringLiteral("EUR");
    return p;
}

// Names in book order, so that a comparison checks the order as well as the content.
QStringList namen(const QList<Empfaenger>& buch)
{
    QStringList r;
    for (const Empfaenger& e : buch)
        r.append(e.name);
    return r;
}

TEST(Empfaengerbuch, RecordingUses)
{
    // A name of only blanks, or an IBAN of only separators, records nothing and leaves the book
    // empty.
    EXPECT_TRUE(Empfaengerbuch::ergaenze({}, QStringLiteral(" \n "), iban).isEmpty());
    EXPECT_TRUE(Empfaengerbuch::ergaenze({}, QStringLiteral("Name"), QStringLiteral(" - / . ")).isEmpty());

    // The name is stored trimmed, and a BIC passed as an empty QString is stored as nullopt.
    auto buch = Empfaengerbuch::ergaenze({}, QStringLiteral("  Stadtwerke "), iban, QString(), am(5));
    ASSERT_EQ(buch.size(), 1);
    EXPECT_EQ(buch[0].name, QStringLiteral("Stadtwerke"));
    EXPECT_EQ(buch[0].iban, iban);
    EXPECT_EQ(buch[0].bic, std::nullopt); // an empty BIC is none
    EXPECT_EQ(buch[0].anzahl, 1);
    EXPECT_EQ(buch[0].zuletzt, am(5));

    // Lower case with blanks matches; stored form, name and note stay.
    buch[0].iban = QStringLiteral("DE02 1203 0000 0000 2020 51");
    buch[0].notiz = QStringLiteral("Strom");
    buch = Empfaengerbuch::ergaenze(buch, QStringLiteral("Andere"), QStringLiteral("de02 1203 0000 0000 2020 51"),
        QStringLiteral("BYLADEM1001"), am(3));
    ASSERT_EQ(buch.size(), 1);
    EXPECT_EQ(buch[0].iban, QStringLiteral("DE02 1203 0000 0000 2020 51"));
    EXPECT_EQ(buch[0].name, QStringLiteral("Stadtwerke"));
    EXPECT_EQ(buch[0].notiz, QStringLiteral("Strom"));
    EXPECT_EQ(buch[0].bic, QStringLiteral("BYLADEM1001"));
    EXPECT_EQ(buch[0].zuletzt, am(5)); // an earlier use leaves the last use
    EXPECT_EQ(buch[0].anzahl, 2);
    // A stored BIC is not replaced by another one, and a call without a time still counts the use
    // (3) but leaves the last use at day 5.
    buch = Empfaengerbuch::ergaenze(buch, QStringLiteral("X"), iban, QStringLiteral("OTHERBIC"));
    EXPECT_EQ(buch[0].bic, QStringLiteral("BYLADEM1001"));
    EXPECT_EQ(buch[0].zuletzt, am(5));
    EXPECT_EQ(buch[0].anzahl, 3);
    // A later time, day 9, does move the last use forward.
    buch = Empfaengerbuch::ergaenze(buch, QStringLiteral("X"), iban, std::nullopt, am(9));
    EXPECT_EQ(buch[0].zuletzt, am(9));

    // An entry whose name was emptied takes the next name; one with an empty BIC keeps it.
    buch[0].name.clear();
    buch[0].bic = QString();
    buch = Empfaengerbuch::ergaenze(buch, QStringLiteral("Neu"), iban, QStringLiteral("BIC"));
    EXPECT_EQ(buch[0].name, QStringLiteral("Neu"));
    EXPECT_EQ(buch[0].bic, QString());

    // A posting's name of any length is kept at the 70 characters of a SEPA order.
    const auto lang = Empfaengerbuch::ergaenze({}, QString(200, u'n'), iban);
    ASSERT_EQ(lang.size(), 1);
    // 200 characters come back as exactly hoechsteNamenslaenge, and the next line pins that at 70.
    EXPECT_EQ(lang[0].name, QString(Empfaengerbuch::hoechsteNamenslaenge, u'n'));
    EXPECT_EQ(Empfaengerbuch::hoechsteNamenslaenge, 70);
}

// A name is cut where a character ends, within the 70 characters a SEPA order carries as the
// bank counts them ("€" is "EUR") and within 70 characters on screen.
TEST(Empfaengerbuch, NamesAreCutAtCharacterBoundaries)
{
    // 69 letters put the next character at the 70th place, the edge of the limit.
    const QString n69(69, u'n');
    // n copies of one emoji: each is two UTF-16 units but one character, so 70 of them are 140
    // units and still fit.
    const auto emoji = [](int n) { return QString(n, u'x').replace(u"x"_s, u"\U0001F600"_s); };
    const struct
    {
        const char* wie;
        QString name;
        QString gekappt;
    } faelle[] = {
        { "emoji at the edge", n69 + u"\U0001F600x"_s, n69 + u"\U0001F600"_s },
        { "emoji beyond the edge", n69 + u"x\U0001F600"_s, n69 + u"x"_s },
        { "combining accent at the edge", n69 + u"a\u0308b"_s, n69 + u"a\u0308"_s },
        { "euro sign counted as the bank does", QString(68, u'n') + u"€"_s, QString(68, u'n') },
        { "ligature counted as the bank does", n69 + u"Æ"_s, n69 },
        { "umlauts", QString(70, u'ü'), QString(70, u'ü') },
        { "many emoji", emoji(100), emoji(70) },
    };
    const QString iban = u"DE89370400440532013000"_s;
    // Each name is checked three ways: cut directly, cut as ergaenze stores it, and measured as
    // the bank counts it.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        EXPECT_EQ(Empfaengerbuch::gekappterName(fall.name), fall.gekappt);
        const auto buch = Empfaengerbuch::ergaenze({}, fall.name, iban);
        ASSERT_EQ(buch.size(), 1);
        EXPECT_EQ(buch[0].name, fall.gekappt);
        EXPECT_LE(Sepazeichen::laenge(buch[0].name), Empfaengerbuch::hoechsteNamenslaenge);
    }
}

TEST(Empfaengerbuch, FromPostings)
{
    // Only the first and last postings count: the one without an IBAN, the one with an empty IBAN
    // and the one with a blank name are all skipped.
    const QList<Posting> postings = {
        umsatzEmpfaengerbuch(QStringLiteral("Erster Name"), iban, 1),
        umsatzEmpfaengerbuch(QStringLiteral("Ohne IBAN"), std::nullopt, 2),
        umsatzEmpfaengerbuch(QStringLiteral("Leere IBAN"), QString(), 2),
        umsatzEmpfaengerbuch(QStringLiteral("  "), QStringLiteral("DE02500105170137075030"), 2),
        umsatzEmpfaengerbuch(QStringLiteral("Zweiter Name"), iban, 3),
    };
    // Both uses land on one entry, which keeps the first name and takes day 3 as its last use.
    auto buch = Empfaengerbuch::ausUmsaetzen(postings, {});
    ASSERT_EQ(buch.size(), 1);
    EXPECT_EQ(buch[0].name, QStringLiteral("Erster Name"));
    EXPECT_EQ(buch[0].anzahl, 2);
    EXPECT_EQ(buch[0].zuletzt, am(3));
    // The same postings fed again add their two uses to the existing entry (2 + 2 = 4) rather than
    // adding a second entry.
    buch = Empfaengerbuch::ausUmsaetzen(postings, buch);
    ASSERT_EQ(buch.size(), 1);
    EXPECT_EQ(buch[0].anzahl, 4);

    // The first entry of a key takes the uses, also when a later one has the same key in
    // another spelling; new payees follow in order of first use and count their later uses.
    const QString andere = QStringLiteral("DE02500105170137075030");
    const QString dritte = QStringLiteral("DE89370400440532013000");
    // A and B hold the same IBAN in two spellings; A is listed first, so A is the entry that takes
    // iban's uses.
    const QList<Empfaenger> vorher = { eintrag(QStringLiteral("A"), 1, QStringLiteral("DE02 1203 0000 0000 2020 51")),
        eintrag(QStringLiteral("B"), 5, QStringLiteral("de02120300000000202051")), eintrag(QStringLiteral("C"), 2) };
    const QList<Posting> weitere = {
        umsatzEmpfaengerbuch(QStringLiteral("X"), QStringLiteral("de89 3704 0044 0532 0130 00"), 1),
        umsatzEmpfaengerbuch(QStringLiteral("Y"), iban, 2),
        umsatzEmpfaengerbuch(QStringLiteral("Z"), dritte, 4),
        umsatzEmpfaengerbuch(QStringLiteral("W"), QStringLiteral("DE75512108001245126199"), 3),
        umsatzEmpfaengerbuch(QStringLiteral("V"), andere, 3),
    };
    // Traced: Y adds to A (1 to 2, last use day 2); V adds to C (2 to 3); B stays at 5. X makes a
    // new entry that Z joins (2 uses, last day 4), and W makes one more with 1 use.
    buch = Empfaengerbuch::ausUmsaetzen(weitere, vorher);
    EXPECT_EQ(namen(buch), texte({ "A", "B", "C", "X", "W" }));
    const QList<int> anzahlen = { buch[0].anzahl, buch[1].anzahl, buch[2].anzahl, buch[3].anzahl, buch[4].anzahl };
    EXPECT_EQ(anzahlen, (QList<int> { 2, 5, 3, 2, 1 }));
    // X's entry holds dritte's compact upper-case form, although X's posting wrote it in lower
    // case with blanks.
    EXPECT_EQ(buch[3].iban, dritte);
    EXPECT_EQ(buch[3].zuletzt, am(4));
    EXPECT_EQ(buch[0].zuletzt, am(2));
}

TEST(Empfaengerbuch, Suggestions)
{
    // Four spellings of one family name with different counts, plus two entries found only by
    // their IBAN.
    const QList<Empfaenger> buch = {
        eintrag(QStringLiteral("Muller"), 9),
        eintrag(QStringLiteral("Mueller"), 3),
        eintrag(QStringLiteral("Müller"), 7),
        eintrag(QStringLiteral("Emmüll AG"), 1),
        eintrag(QStringLiteral("zebra"), 3, iban),
        eintrag(QStringLiteral("Anna"), 3, iban),
    };
    struct Fall
    {
        const char* eingabe;
        int hoechstens;
        QList<const char*> erwartet;
    };
    // For "mü", Muller has the most uses (9) yet comes third after Müller and Mueller, so the use
    // count alone does not set this order; Emmüll AG, where the input sits inside the name, comes
    // last.
    const QList<Fall> faelle = {
        { "mü", 5, { "Müller", "Mueller", "Muller", "Emmüll AG" } },
        { " \tmü ", 2, { "Müller", "Mueller" } },
        { "   ", 5, {} },
        { "", 5, {} },
        // Equal counts in name order, whatever the case; the IBAN is searched as stored.
        { "1203", 5, { "Anna", "zebra" } },
        { "1203 0000", 5, {} },
        { "a", 5, { "Anna", "zebra", "Emmüll AG" } },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(
            namen(Empfaengerbuch::vorschlaege(QString::fromUtf8(f.eingabe), buch, f.hoechstens)), texte(f.erwartet))
            << f.eingabe;
    QList<Empfaenger> viele;
    for (int i = 0; i < 8; ++i)
        viele.append(eintrag(QStringLiteral("Firma %1").arg(i), i));
    // Eight names match, but a call without a limit returns five.
    EXPECT_EQ(Empfaengerbuch::vorschlaege(QStringLiteral("firma"), viele).size(), 5);
}

TEST(Empfaengerbuch, SortForms)
{
    const QList<Empfaenger> buch = { eintrag(QStringLiteral("zoe"), 1), eintrag(QStringLiteral("Ärzte"), 1),
        eintrag(QStringLiteral("bernd"), 1), eintrag(QStringLiteral("Zoe"), 2) };
    // Ärzte sorts before bernd, so case and the umlaut do not push it to the end; zoe, listed
    // first, stays ahead of Zoe.
    EXPECT_EQ(namen(Empfaengerbuch::nachNamen(buch)), texte({ "Ärzte", "bernd", "zoe", "Zoe" }));
    Empfaenger e = eintrag(QStringLiteral("Crème Brûlée GmbH"), 1, iban);
    // The sort name is lower case with the accents removed.
    EXPECT_EQ(Empfaengerbuch::sortName(e), QStringLiteral("creme brulee gmbh"));
    EXPECT_EQ(Empfaengerbuch::ibanFormatiert(e), QStringLiteral("DE02 1203 0000 0000 2020 51"));
    // Without a last use the sort key falls back to the date 1 January 1.
    EXPECT_EQ(Empfaengerbuch::sortZuletzt(e).date(), QDate(1, 1, 1));
    // Without a BIC the sort key lies after any real BIC, so entries lacking one sort behind the
    // others.
    EXPECT_GT(Empfaengerbuch::sortBIC(e), QStringLiteral("ZZZZZZZZXXX"));
    e.bic = QStringLiteral("BYLADEM1001");
    EXPECT_EQ(Empfaengerbuch::sortBIC(e), QStringLiteral("BYLADEM1001"));
}

} // namespace
} // namespace pq

namespace pq {
namespace {

// A payee entered by hand counts its one use, like one taken from a posting, so it does
// not sort behind payees it was used as often as.
TEST(Empfaengerbuch, NewEntryCountsOneUse)
{
    // A default-built entry with only a name and an IBAN.
    Empfaenger vonHand;
    vonHand.name = QStringLiteral("Von Hand");
    vonHand.iban = QStringLiteral("DE02500105170137075030");
    const QList<Empfaenger> ausUmsatz
        = Empfaengerbuch::ausUmsaetzen({ umsatzEmpfaengerbuch(QStringLiteral("Aus Umsatz"), iban, 1) }, {});
    ASSERT_EQ(ausUmsatz.size(), 1);
    EXPECT_EQ(vonHand.anzahl, ausUmsatz.first().anzahl);
    // The one use also survives a round trip through JSON.
    EXPECT_EQ(json::decode<Empfaenger>(json::encode(vonHand)).anzahl, 1);
}

} // namespace
} // namespace pq
