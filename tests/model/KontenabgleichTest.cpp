#include "model/Kontenabgleich.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;
using Kontenabgleich::Bericht;

const QDateTime jetzt = utc("2026-05-20T10:00:00Z");

QDateTime amKontenabgleich(int tag, int stunde = 12)
{
    return QDateTime(QDate(2026, 5, tag), QTime(stunde, 0), berlin).toUTC();
}

Posting umsatzKontenabgleich(const char* id, int tag, const char* betrag, bool vorgemerkt = false)
{
    Posting p;
    p.id = QString::fromLatin1(id);
    p.bookingDate = amKontenabgleich(tag);
    p.amount = d(betrag);
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = QStringLiteral("Bäckerei");
    p.isPending = vorgemerkt;
    return p;
}

// A stored posting the user has categorised.
Posting gesehen(const char* id, int tag, const char* betrag, const char* kategorie)
{
    Posting p = umsatzKontenabgleich(id, tag, betrag);
    p.categoryID = QString::fromLatin1(kategorie);
    p.addedAt = amKontenabgleich(1);
    return p;
}

BankAccount kontoKontenabgleich(const QList<Posting>& umsaetze = {}, const char* id = "10020030:DE1")
{
    BankAccount k = BankAccount::neu(QStringLiteral("10020030"), QString::fromLatin1(id).section(u':', 1), {});
    k.displayName = QStringLiteral("Girokonto");
    k.postings = umsaetze;
    return k;
}

QStringList kennungen(const BankAccount& k)
{
    QStringList r;
    for (const Posting& p : k.postings)
        r.append(p.id);
    return r;
}

const Posting& umsatzMit(const BankAccount& k, const char* id)
{
    for (const Posting& p : k.postings) {
        if (p.id == QString::fromLatin1(id))
            return p;
    }
    throw std::runtime_error(id);
}

Bericht zahlen(int neu, int bestaetigt, int ersetzt, int entfernt)
{
    Bericht b;
    b.neueUmsaetze = neu;
    b.bestaetigteUmsaetze = bestaetigt;
    b.ersetzteUmsaetze = ersetzt;
    b.entfernteUmsaetze = entfernt;
    return b;
}

TEST(Kontenabgleich, PostingsOfTheFetchedPeriodAreConfirmedReplacedOrRemoved)
{
    // Stored: one posting before the fetched period, three inside it and a pending one.
    const BankAccount alt = kontoKontenabgleich({ gesehen("s-alt", 2, "-5", "k-alt"),
        gesehen("s-bleibt", 10, "-20", "k1"), gesehen("s-geaendert", 11, "-30.0", "k2"),
        gesehen("s-storniert", 12, "-40", "k3"), umsatzKontenabgleich("s-vorgemerkt", 13, "-1", true) });
    // The bank reports from day 10 on: one confirmed, one with another id (same day and amount),
    // one new, and a pending posting; s-alt lies before the period, s-storniert is gone.
    BankAccount frisch = kontoKontenabgleich(
        { umsatzKontenabgleich("s-bleibt", 10, "-20"), umsatzKontenabgleich("neu-id", 11, "-30.00"),
            umsatzKontenabgleich("ganz-neu", 14, "7"), umsatzKontenabgleich("v-jetzt", 15, "-2", true) });

    const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);

    EXPECT_EQ(bericht, zahlen(1, 1, 1, 1));
    EXPECT_EQ(kennungen(ergebnis), texte({ "v-jetzt", "ganz-neu", "neu-id", "s-bleibt", "s-alt" }));
    EXPECT_EQ(umsatzMit(ergebnis, "s-bleibt").categoryID, QStringLiteral("k1"));
    EXPECT_EQ(umsatzMit(ergebnis, "s-bleibt").addedAt, amKontenabgleich(1));
    EXPECT_EQ(umsatzMit(ergebnis, "neu-id").categoryID, QStringLiteral("k2"));
    EXPECT_EQ(umsatzMit(ergebnis, "neu-id").amount.toString(), QStringLiteral("-30")); // the bank's fields win
    EXPECT_EQ(umsatzMit(ergebnis, "neu-id").addedAt, amKontenabgleich(1));
    EXPECT_EQ(umsatzMit(ergebnis, "ganz-neu").addedAt, jetzt);
    EXPECT_EQ(umsatzMit(ergebnis, "ganz-neu").categoryID, std::nullopt);
    EXPECT_EQ(umsatzMit(ergebnis, "s-alt"), alt.postings[0]);
    EXPECT_FALSE(bericht.istLeer());
}

// The same stored account and fetched list, merged as a complete and as an incomplete list:
// all pair the fetched postings alike; only the complete one removes what the bank did not list.
TEST(Kontenabgleich, AnIncompleteListAddsAndUpdatesButRemovesNothing)
{
    const BankAccount alt = kontoKontenabgleich({ gesehen("s-alt", 2, "-5", "k-alt"),
        gesehen("s-bleibt", 10, "-20", "k1"), gesehen("s-fehlt", 11, "-30", "k2"),
        gesehen("s-storniert", 12, "-40", "k3"), umsatzKontenabgleich("s-vorgemerkt", 13, "-1", true) });
    Posting bestaetigt = umsatzKontenabgleich("s-bleibt", 10, "-20");
    bestaetigt.purpose = QStringLiteral("Text der Bank");
    const BankAccount frisch = kontoKontenabgleich({ bestaetigt, umsatzKontenabgleich("neu-gleicher-tag", 11, "-30"),
        umsatzKontenabgleich("ganz-neu", 14, "7"), umsatzKontenabgleich("v-jetzt", 15, "-2", true) });

    struct Fall
    {
        const char* name;
        Kontenabgleich::Umfang umfang;
        Bericht bericht;
        QStringList kennungen;
    };
    const Fall faelle[] = {
        { "ganz", Kontenabgleich::Umfang::ganz, zahlen(1, 1, 1, 1),
            texte({ "v-jetzt", "ganz-neu", "neu-gleicher-tag", "s-bleibt", "s-alt" }) },
        // neu-gleicher-tag takes s-fehlt's place (same day and amount); s-storniert may lie
        // in the part that did not come, so it stays.
        { "teilweise", Kontenabgleich::Umfang::teilweise, zahlen(1, 1, 1, 0),
            texte({ "v-jetzt", "ganz-neu", "s-storniert", "neu-gleicher-tag", "s-bleibt", "s-alt" }) },
        // Pages missing: the stored pending posting may have been on them, so it stays too.
        { "lueckenhaft", Kontenabgleich::Umfang::lueckenhaft, zahlen(1, 1, 1, 0),
            texte({ "v-jetzt", "ganz-neu", "s-vorgemerkt", "s-storniert", "neu-gleicher-tag", "s-bleibt", "s-alt" }) },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt, fall.umfang);
        EXPECT_EQ(bericht, fall.bericht);
        EXPECT_EQ(kennungen(ergebnis), fall.kennungen);
        // A known posting takes the bank's fields and keeps the user's category.
        EXPECT_EQ(umsatzMit(ergebnis, "s-bleibt").purpose, QStringLiteral("Text der Bank"));
        EXPECT_EQ(umsatzMit(ergebnis, "s-bleibt").categoryID, QStringLiteral("k1"));
        EXPECT_EQ(umsatzMit(ergebnis, "neu-gleicher-tag").categoryID, QStringLiteral("k2"));
        EXPECT_EQ(umsatzMit(ergebnis, "neu-gleicher-tag").addedAt, amKontenabgleich(1));
        EXPECT_EQ(umsatzMit(ergebnis, "ganz-neu").addedAt, jetzt);
    }
    const auto [teilweise, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt, Kontenabgleich::Umfang::teilweise);
    EXPECT_EQ(umsatzMit(teilweise, "s-storniert"), alt.postings[3]); // untouched

    // Through the merge of the account tree: only the accounts named incomplete are merged so,
    // and an account named in both sets has pages missing.
    auto mitKennung = [](BankAccount k, const char* id) {
        k.id = QString::fromLatin1(id);
        return k;
    };
    const BankAccount altB = mitKennung(alt, "10020030:DE2");
    const BankAccount altC = mitKennung(alt, "10020030:DE3");
    const BankAccount altD = mitKennung(alt, "10020030:DE4");
    const Kontenabgleich::Ergebnis e = Kontenabgleich::zusammenfuehren({ alt, altB, altC, altD },
        { frisch, mitKennung(frisch, "10020030:DE2"), mitKennung(frisch, "10020030:DE3"),
            mitKennung(frisch, "10020030:DE4") },
        jetzt, { alt.id, altD.id }, { altC.id, altD.id });
    ASSERT_EQ(e.aktualisierte.size(), 4);
    EXPECT_EQ(kennungen(e.aktualisierte[0]), faelle[1].kennungen);
    EXPECT_EQ(kennungen(e.aktualisierte[1]), faelle[0].kennungen);
    EXPECT_EQ(kennungen(e.aktualisierte[2]), faelle[2].kennungen);
    EXPECT_EQ(kennungen(e.aktualisierte[3]), faelle[2].kennungen);
    EXPECT_EQ(e.bericht.entfernteUmsaetze, 1);
    EXPECT_EQ(e.bericht.ersetzteUmsaetze, 4);
}

// A bank re-words a posting between two fetches (a purpose completed, a name added): its id
// changes, and it still takes its stored twin's place, whatever the list covers. At a bank that
// answers every routine fetch with 3997 this runs on every fetch; the list must not grow.
TEST(Kontenabgleich, AReWordedPostingIsKeptOnceWhateverTheListCovers)
{
    Posting kurz = gesehen("zweck-kurz", 11, "-30", "miete");
    kurz.purpose = QStringLiteral("Miete");
    const BankAccount alt = kontoKontenabgleich({ gesehen("davor", 3, "-5", "k"), kurz });
    Posting lang = umsatzKontenabgleich("zweck-lang", 11, "-30");
    lang.purpose = QStringLiteral("Miete Mai Wohnung 3");
    const BankAccount frisch = kontoKontenabgleich({ lang });

    struct Fall
    {
        const char* name;
        Kontenabgleich::Umfang umfang;
    };
    const Fall faelle[] = {
        { "complete list, one posting re-worded", Kontenabgleich::Umfang::ganz },
        { "3997, one posting re-worded: one posting after the merge, its category kept",
            Kontenabgleich::Umfang::teilweise },
        { "pages missing, one posting re-worded", Kontenabgleich::Umfang::lueckenhaft },
    };
    Posting kurzGeholt = umsatzKontenabgleich("zweck-kurz", 11, "-30");
    kurzGeholt.purpose = kurz.purpose;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        BankAccount konto = alt;
        // Fetched again and again, re-worded back and forth: still one posting of that day.
        for (int abruf = 0; abruf < 3; ++abruf) {
            const BankAccount mal = abruf % 2 == 0 ? frisch : kontoKontenabgleich({ kurzGeholt });
            const auto [ergebnis, bericht] = Kontenabgleich::vereine(konto, mal, jetzt, fall.umfang);
            EXPECT_EQ(bericht, zahlen(0, 0, 1, 0));
            EXPECT_EQ(kennungen(ergebnis), texte({ abruf % 2 == 0 ? "zweck-lang" : "zweck-kurz", "davor" }));
            EXPECT_EQ(ergebnis.postings[0].categoryID, QStringLiteral("miete"));
            EXPECT_EQ(ergebnis.postings[0].addedAt, amKontenabgleich(1));
            konto = ergebnis;
        }
    }
}

// With pages missing, a stored pending posting stays unless a fetched posting carries its id;
// no id is ever held twice. A complete or cut-short list exchanges all pending postings.
TEST(Kontenabgleich, WithPagesMissingAStoredPendingPostingStaysUnlessTheFetchCarriesItsId)
{
    const BankAccount alt = kontoKontenabgleich(
        { umsatzKontenabgleich("v-gebucht", 12, "-1", true), umsatzKontenabgleich("v-weiter", 13, "-2", true),
            umsatzKontenabgleich("v-fehlt", 14, "-3", true), gesehen("b", 10, "-4", "k") });
    const BankAccount mitGebuchten = kontoKontenabgleich({ umsatzKontenabgleich("v-gebucht", 12, "-1"),
        umsatzKontenabgleich("b", 10, "-4"), umsatzKontenabgleich("v-weiter", 13, "-2.5", true) });
    const BankAccount nurVorgemerkte = kontoKontenabgleich({ umsatzKontenabgleich("v-weiter", 13, "-2.5", true) });

    struct Fall
    {
        const char* name;
        Kontenabgleich::Umfang umfang;
        const BankAccount& frisch;
        QStringList kennungen;
    };
    const Fall faelle[] = {
        { "ganz", Kontenabgleich::Umfang::ganz, mitGebuchten, texte({ "v-weiter", "v-gebucht", "b" }) },
        { "teilweise", Kontenabgleich::Umfang::teilweise, mitGebuchten, texte({ "v-weiter", "v-gebucht", "b" }) },
        { "lueckenhaft", Kontenabgleich::Umfang::lueckenhaft, mitGebuchten,
            texte({ "v-fehlt", "v-weiter", "v-gebucht", "b" }) },
        { "ganz, nothing booked", Kontenabgleich::Umfang::ganz, nurVorgemerkte, texte({ "b", "v-weiter" }) },
        { "lueckenhaft, nothing booked", Kontenabgleich::Umfang::lueckenhaft, nurVorgemerkte,
            texte({ "v-fehlt", "v-weiter", "v-gebucht", "b" }) },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, fall.frisch, jetzt, fall.umfang);
        EXPECT_EQ(kennungen(ergebnis), fall.kennungen);
        EXPECT_EQ(QSet<QString>(fall.kennungen.cbegin(), fall.kennungen.cend()).size(), fall.kennungen.size());
        // The bank's own version of a pending posting wins over the stored one.
        EXPECT_EQ(umsatzMit(ergebnis, "v-weiter").amount, d("-2.5"));
        EXPECT_EQ(umsatzMit(ergebnis, "b").categoryID, QStringLiteral("k"));
    }
    const auto [ergebnis, bericht]
        = Kontenabgleich::vereine(alt, mitGebuchten, jetzt, Kontenabgleich::Umfang::lueckenhaft);
    EXPECT_FALSE(umsatzMit(ergebnis, "v-gebucht").isPending);
    EXPECT_EQ(umsatzMit(ergebnis, "v-fehlt"), alt.postings[2]);
}

// Times a clock running ahead left in the stored account (a `lastSeen`, a time added) must not
// hide the new mark of what the merge adds; what was new or seen stays so, and no time the
// merge hands out lies after the merge.
TEST(Kontenabgleich, TimesAheadOfTheMergeDoNotHideItsNewPostings)
{
    const QDateTime voraus = jetzt.addDays(2);
    Posting gesehenVoraus = gesehen("gesehen-voraus", 10, "-1", "k");
    gesehenVoraus.addedAt = jetzt.addDays(1);
    Posting neuVoraus = gesehen("neu-voraus", 11, "-2", "k");
    neuVoraus.addedAt = jetzt.addDays(3);
    Posting gesehenFrueher = gesehen("gesehen-frueher", 3, "-3", "k");
    BankAccount alt = kontoKontenabgleich({ gesehenVoraus, neuVoraus, gesehenFrueher });
    alt.lastSeen = voraus;
    Posting mitZeitVoraus = umsatzKontenabgleich("geholt-voraus", 13, "5");
    mitZeitVoraus.addedAt = jetzt.addDays(5);
    const BankAccount frisch = kontoKontenabgleich({ umsatzKontenabgleich("gesehen-voraus", 10, "-1"),
        umsatzKontenabgleich("neu-voraus", 11, "-2"), umsatzKontenabgleich("geholt", 12, "4"), mitZeitVoraus });

    for (const Kontenabgleich::Umfang umfang :
        { Kontenabgleich::Umfang::ganz, Kontenabgleich::Umfang::teilweise, Kontenabgleich::Umfang::lueckenhaft }) {
        SCOPED_TRACE(int(umfang));
        const auto [konto, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt, umfang);
        EXPECT_EQ(bericht, zahlen(2, 2, 0, 0));
        ASSERT_TRUE(konto.lastSeen);
        EXPECT_LT(*konto.lastSeen, jetzt);
        for (const Posting& p : konto.postings) {
            ASSERT_TRUE(p.addedAt) << p.id.text().toStdString();
            EXPECT_LE(*p.addedAt, jetzt) << p.id.text().toStdString();
        }
        EXPECT_TRUE(konto.isNew(umsatzMit(konto, "geholt")));
        EXPECT_TRUE(konto.isNew(umsatzMit(konto, "geholt-voraus")));
        EXPECT_TRUE(konto.isNew(umsatzMit(konto, "neu-voraus")));
        EXPECT_FALSE(konto.isNew(umsatzMit(konto, "gesehen-voraus")));
        EXPECT_FALSE(konto.isNew(umsatzMit(konto, "gesehen-frueher")));
        EXPECT_EQ(umsatzMit(konto, "gesehen-frueher"), gesehenFrueher);
    }

    // An account merged in the second it was seen still shows the merge's postings as new.
    BankAccount geradeGesehen = kontoKontenabgleich({ gesehen("a", 10, "-1", "k") });
    geradeGesehen.lastSeen = jetzt;
    const auto [konto, bericht] = Kontenabgleich::vereine(geradeGesehen,
        kontoKontenabgleich({ umsatzKontenabgleich("a", 10, "-1"), umsatzKontenabgleich("b", 11, "2") }), jetzt);
    EXPECT_TRUE(konto.isNew(umsatzMit(konto, "b")));
    EXPECT_FALSE(konto.isNew(umsatzMit(konto, "a")));

    // A new account's postings carry no time after the merge either.
    BankAccount neuesKonto = kontoKontenabgleich({ mitZeitVoraus }, "10020030:DE9");
    const Kontenabgleich::Ergebnis e = Kontenabgleich::zusammenfuehren({ alt }, { neuesKonto }, jetzt);
    ASSERT_EQ(e.neue.size(), 1);
    EXPECT_EQ(e.neue[0].postings.value(0).addedAt, jetzt);
}

TEST(Kontenabgleich, WithoutBookedPostingsOnlyPendingOnesAreExchanged)
{
    const BankAccount alt = kontoKontenabgleich(
        { gesehen("a", 12, "-1", "k"), umsatzKontenabgleich("v-alt", 13, "-2", true), gesehen("b", 3, "4", "k") });
    const BankAccount frisch = kontoKontenabgleich({ umsatzKontenabgleich("v-neu", 14, "-3", true) });

    const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);

    EXPECT_EQ(bericht, Bericht());
    EXPECT_TRUE(bericht.istLeer());
    EXPECT_EQ(kennungen(ergebnis), texte({ "a", "b", "v-neu" }));
}

TEST(Kontenabgleich, MatchingByDayAndAmount)
{
    // Two equal stored postings, two fetched with other ids: each takes one, in stored order.
    {
        const BankAccount alt
            = kontoKontenabgleich({ gesehen("x1", 11, "-9.5", "erste"), gesehen("x2", 11, "-9.50", "zweite") });
        const BankAccount frisch
            = kontoKontenabgleich({ umsatzKontenabgleich("y1", 11, "-9.5"), umsatzKontenabgleich("y2", 11, "-9.5") });
        const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);
        EXPECT_EQ(bericht, zahlen(0, 0, 2, 0));
        EXPECT_EQ(umsatzMit(ergebnis, "y1").categoryID, QStringLiteral("erste"));
        EXPECT_EQ(umsatzMit(ergebnis, "y2").categoryID, QStringLiteral("zweite"));
    }
    // Another amount (by a cent) or another calendar day is no match; the day is Berlin's:
    // 22:30 UTC on the 10th is already the 11th there.
    {
        Posting spaet = gesehen("spaet", 11, "-9.5", "k");
        spaet.bookingDate = utc("2026-05-10T22:30:00Z");
        const BankAccount alt
            = kontoKontenabgleich({ gesehen("cent", 11, "10.00", "k"), spaet, gesehen("tag", 12, "3", "k") });
        const BankAccount frisch
            = kontoKontenabgleich({ umsatzKontenabgleich("a", 10, "10.01"), umsatzKontenabgleich("b", 11, "-9.5"),
                umsatzKontenabgleich("c", 13, "3"), umsatzKontenabgleich("d", 11, "10") });
        const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);
        EXPECT_EQ(bericht, zahlen(2, 0, 2, 1));
        EXPECT_EQ(umsatzMit(ergebnis, "b").categoryID, QStringLiteral("k")); // same Berlin day as "spaet"
        EXPECT_EQ(umsatzMit(ergebnis, "d").categoryID, QStringLiteral("k")); // 10 == 10.00
        EXPECT_EQ(umsatzMit(ergebnis, "a").categoryID, std::nullopt);
    }
}

TEST(Kontenabgleich, AFetchedPostingWithANewIdDoesNotTakeAPostingTheBankConfirmsLater)
{
    // The bank lists the changed posting (new id) before the unchanged one of the same day and
    // amount. The unchanged one must keep its own category, the changed one takes the other's.
    const BankAccount alt = kontoKontenabgleich({ gesehen("a", 11, "-10", "miete"), gesehen("b", 11, "-10", "strom") });
    const BankAccount frisch
        = kontoKontenabgleich({ umsatzKontenabgleich("c", 11, "-10"), umsatzKontenabgleich("a", 11, "-10") });

    const auto [ergebnis, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);

    EXPECT_EQ(bericht, zahlen(0, 1, 1, 0));
    EXPECT_EQ(umsatzMit(ergebnis, "a").categoryID, QStringLiteral("miete"));
    EXPECT_EQ(umsatzMit(ergebnis, "c").categoryID, QStringLiteral("strom"));
}

TEST(Kontenabgleich, IdenticalPostingsOfOneReadSurviveAndARepeatedMergeAddsNothing)
{
    // Two identical card payments on one day, numbered by the content id assignment.
    Kennungsvergabe vergabe;
    QList<Posting> gelesen = { umsatzKontenabgleich("", 11, "-4.2"), umsatzKontenabgleich("", 11, "-4.2"),
        umsatzKontenabgleich("", 12, "100") };
    for (Posting& p : gelesen)
        p.id = vergabe.kennung(p);
    ASSERT_NE(gelesen[0].id, gelesen[1].id);

    const BankAccount leer = kontoKontenabgleich({ gesehen("frueher", 1, "1", "k") });
    const auto [einmal, bericht1] = Kontenabgleich::vereine(leer, kontoKontenabgleich(gelesen), jetzt);
    EXPECT_EQ(bericht1, zahlen(3, 0, 0, 0));
    EXPECT_EQ(einmal.postings.size(), 4);

    // The same statement again, later: nothing new, nothing removed, the first-seen times stay.
    const auto [zweimal, bericht2] = Kontenabgleich::vereine(einmal, kontoKontenabgleich(gelesen), jetzt.addDays(1));
    EXPECT_EQ(bericht2, zahlen(0, 3, 0, 0));
    EXPECT_TRUE(bericht2.istLeer());
    EXPECT_EQ(zweimal.postings, einmal.postings);

    // Stored postings from before numbered ids (both carry the same id) still pair up one to one.
    BankAccount altDoppelt
        = kontoKontenabgleich({ gesehen("gleich", 11, "-4.2", "erste"), gesehen("gleich", 11, "-4.2", "zweite") });
    const auto [neu, bericht3] = Kontenabgleich::vereine(altDoppelt,
        kontoKontenabgleich({ umsatzKontenabgleich("gleich", 11, "-4.2"), umsatzKontenabgleich("gleich", 11, "-4.2") }),
        jetzt);
    EXPECT_EQ(bericht3, zahlen(0, 2, 0, 0));
    EXPECT_EQ(neu.postings[0].categoryID, QStringLiteral("erste"));
    EXPECT_EQ(neu.postings[1].categoryID, QStringLiteral("zweite"));
}

TEST(Kontenabgleich, AccountFieldsOfTheUserStayAndTheBanksAreTakenOver)
{
    BankAccount alt = kontoKontenabgleich();
    alt.displayName = QStringLiteral("Mein Konto");
    alt.symbolName = QStringLiteral("house");
    alt.colorName = QStringLiteral("blau");
    alt.owner = QStringLiteral("Erika");
    alt.kontoart = QStringLiteral("Girokonto");
    alt.abrufFehler = QStringLiteral("alt");
    alt.holeKontoauszuege = true;
    alt.iban = QStringLiteral("DE02120300000000202051");
    alt.bic = QString();
    alt.bankVorfaelle = QStringList { QStringLiteral("HKSAL") };
    alt.wertpapiere = QList<Wertpapier> { Wertpapier { .name = QStringLiteral("Fonds") } };
    alt.saldostaende = QList<Saldostand> { { amKontenabgleich(1, 0), d("1") }, { amKontenabgleich(2, 0), d("2") } };

    BankAccount frisch = alt;
    frisch.displayName = QStringLiteral("Bankname");
    frisch.symbolName = QStringLiteral("banknote");
    frisch.owner = QStringLiteral("Bank");
    frisch.kontoart = QStringLiteral("Sparkonto");
    frisch.iban = QStringLiteral("DE89370400440532013000");
    frisch.bic = QStringLiteral("COBADEFFXXX");
    frisch.accountNumber = QStringLiteral("532013000");
    frisch.balance = d("123.45");
    frisch.pendingTotal = d("-3");
    frisch.currencyCode = QStringLiteral("CHF");
    frisch.lastUpdate.reset();
    frisch.bankVorfaelle = QStringList();
    frisch.wertpapiere = QList<Wertpapier>();
    frisch.saldostaende = QList<Saldostand> { { amKontenabgleich(2, 0), d("20") }, { amKontenabgleich(3, 0), d("3") } };

    const auto [k, bericht] = Kontenabgleich::vereine(alt, frisch, jetzt);

    EXPECT_EQ(k.displayName, alt.displayName);
    EXPECT_EQ(k.symbolName, alt.symbolName);
    EXPECT_EQ(k.colorName, alt.colorName);
    EXPECT_EQ(k.owner, alt.owner);
    EXPECT_EQ(k.kontoart, alt.kontoart);
    EXPECT_EQ(k.abrufFehler, alt.abrufFehler);
    EXPECT_EQ(k.holeKontoauszuege, true);
    EXPECT_EQ(k.iban, alt.iban); // the stored IBAN stays
    EXPECT_EQ(k.bic, frisch.bic); // an empty one is filled in
    EXPECT_EQ(k.accountNumber, frisch.accountNumber);
    EXPECT_EQ(k.balance, d("123.45"));
    EXPECT_EQ(k.pendingTotal, d("-3"));
    EXPECT_EQ(k.currencyCode, QStringLiteral("CHF"));
    EXPECT_EQ(k.lastUpdate, jetzt);
    EXPECT_EQ(k.bankVorfaelle, alt.bankVorfaelle); // an empty list says nothing
    EXPECT_EQ(k.wertpapiere, QList<Wertpapier>()); // an empty depot clears the holdings
    EXPECT_EQ(bericht.wertpapiere, 0);
    const QList<Saldostand> verlauf { { amKontenabgleich(1, 0), d("1") }, { amKontenabgleich(2, 0), d("20") },
        { amKontenabgleich(3, 0), d("3") } };
    EXPECT_EQ(k.saldostaende, verlauf);

    // Without a securities list the stored one stays; a reported one is counted.
    frisch.wertpapiere.reset();
    frisch.lastUpdate = amKontenabgleich(19);
    EXPECT_EQ(Kontenabgleich::vereine(alt, frisch, jetzt).first.wertpapiere, alt.wertpapiere);
    EXPECT_EQ(Kontenabgleich::vereine(alt, frisch, jetzt).first.lastUpdate, amKontenabgleich(19));
    frisch.wertpapiere = QList<Wertpapier>(3);
    EXPECT_EQ(Kontenabgleich::vereine(alt, frisch, jetzt).second.wertpapiere, 3);
}

TEST(Kontenabgleich, HistoryMergeEqualsMergingEachEntryInTurn)
{
    // A full stored history and a fetched one that repeats part of it, changes a day, adds
    // newer days and an older one: the result is what entry-by-entry merging gives.
    QList<Saldostand> alt;
    const QDateTime beginn = utc("2019-01-01T00:00:00Z");
    for (int i = 0; i < Saldostand::hoechstens; ++i)
        alt.append({ beginn.addDays(i), Decimal(i) });
    QList<Saldostand> frisch = alt.mid(1990);
    frisch[3].betrag = d("-7");
    frisch.append({ beginn.addDays(Saldostand::hoechstens + 5), d("5") });
    frisch.append({ beginn.addDays(Saldostand::hoechstens), d("6") });
    frisch.append({ beginn.addDays(-3), d("8") }); // older than everything kept
    frisch.append({ beginn.addDays(Saldostand::hoechstens), d("9") }); // the same day again: the later wins

    QList<Saldostand> erwartet = alt;
    for (const Saldostand& s : frisch)
        erwartet = Saldostand::ergaenzt(erwartet, s);

    BankAccount a = kontoKontenabgleich();
    a.saldostaende = alt;
    BankAccount f = kontoKontenabgleich();
    f.saldostaende = frisch;
    EXPECT_EQ(Kontenabgleich::vereine(a, f, jetzt).first.saldostaende, erwartet);

    // A missing stored history takes the fetched one; a missing fetched one keeps the stored one.
    BankAccount ohne = kontoKontenabgleich();
    QList<Saldostand> nurFrisch;
    for (const Saldostand& s : frisch)
        nurFrisch = Saldostand::ergaenzt(nurFrisch, s);
    EXPECT_EQ(Kontenabgleich::vereine(ohne, f, jetzt).first.saldostaende, nurFrisch);
    EXPECT_EQ(Kontenabgleich::vereine(a, ohne, jetzt).first.saldostaende, alt);
    EXPECT_EQ(Kontenabgleich::vereine(ohne, ohne, jetzt).first.saldostaende, std::nullopt);
}

TEST(Kontenabgleich, AccountsAreMergedAddedOrLeftAlone)
{
    BankAccount giro = kontoKontenabgleich({ gesehen("g1", 10, "1", "k") }, "10020030:GIRO");
    BankAccount zweiterGiro = giro; // a duplicate id in the tree: the first one counts
    zweiterGiro.displayName = QStringLiteral("Doppelt");
    BankAccount offline = kontoKontenabgleich({ gesehen("o1", 10, "1", "k") }, "10020030:OFF");
    offline.offline = true;
    BankAccount aufgeloest = kontoKontenabgleich({}, "10020030:ZU");
    aufgeloest.aufgeloest = true;

    BankAccount neu = kontoKontenabgleich({ umsatzKontenabgleich("n1", 10, "1"), umsatzKontenabgleich("n2", 11, "2"),
                                              umsatzKontenabgleich("nv", 12, "3", true) },
        "10020030:NEU");
    neu.wertpapiere = QList<Wertpapier>(2);
    const BankAccount frischGiro = kontoKontenabgleich(
        { umsatzKontenabgleich("g1", 10, "1"), umsatzKontenabgleich("g2", 11, "2") }, "10020030:GIRO");

    const Kontenabgleich::Ergebnis e = Kontenabgleich::zusammenfuehren({ giro, zweiterGiro, offline, aufgeloest },
        { kontoKontenabgleich({ umsatzKontenabgleich("x", 10, "1") }, "10020030:OFF"), neu, frischGiro,
            kontoKontenabgleich({}, "10020030:ZU") },
        jetzt);

    ASSERT_EQ(e.aktualisierte.size(), 1);
    EXPECT_EQ(e.aktualisierte[0].displayName, QStringLiteral("Girokonto"));
    EXPECT_EQ(kennungen(e.aktualisierte[0]), texte({ "g2", "g1" }));
    ASSERT_EQ(e.neue.size(), 1);
    EXPECT_EQ(e.neue[0], neu); // as fetched
    Bericht erwartet = zahlen(3, 1, 0, 0); // n1, n2 and g2 are new; nv is pending
    erwartet.aktualisierteKonten = 1;
    erwartet.neueKonten = 1;
    erwartet.wertpapiere = 2;
    EXPECT_EQ(e.bericht, erwartet);

    EXPECT_EQ(Kontenabgleich::zusammenfuehren({ giro }, {}, jetzt), Kontenabgleich::Ergebnis());
}

TEST(Kontenabgleich, AnAccountFetchedTwiceInOneListLosesNothing)
{
    const BankAccount giro = kontoKontenabgleich({ gesehen("g1", 10, "1", "k") }, "10020030:GIRO");
    const BankAccount ersterAbruf = kontoKontenabgleich(
        { umsatzKontenabgleich("g1", 10, "1"), umsatzKontenabgleich("g2", 11, "2") }, "10020030:GIRO");
    const BankAccount zweiterAbruf = kontoKontenabgleich(
        { umsatzKontenabgleich("g2", 11, "2"), umsatzKontenabgleich("g3", 12, "3") }, "10020030:GIRO");
    const BankAccount neuEins = kontoKontenabgleich({ umsatzKontenabgleich("n1", 10, "1") }, "10020030:NEU");
    const BankAccount neuZwei = kontoKontenabgleich(
        { umsatzKontenabgleich("n1", 10, "1"), umsatzKontenabgleich("n2", 11, "2") }, "10020030:NEU");

    const Kontenabgleich::Ergebnis e
        = Kontenabgleich::zusammenfuehren({ giro }, { ersterAbruf, neuEins, zweiterAbruf, neuZwei }, jetzt);

    ASSERT_EQ(e.aktualisierte.size(), 1);
    EXPECT_EQ(kennungen(e.aktualisierte[0]), texte({ "g3", "g2", "g1" }));
    ASSERT_EQ(e.neue.size(), 1);
    EXPECT_EQ(kennungen(e.neue[0]), texte({ "n2", "n1" }));
    EXPECT_EQ(e.bericht.aktualisierteKonten, 1);
    EXPECT_EQ(e.bericht.neueKonten, 1);
    EXPECT_EQ(e.bericht.neueUmsaetze, 4); // g2, g3, n1, n2
}

Zahlungsauftrag auftrag(const char* kontoKontenabgleich, std::optional<QString> bankauftrag, const char* empfaenger)
{
    Zahlungsauftrag a;
    a.kontoID = QString::fromLatin1(kontoKontenabgleich);
    a.bankauftrag = std::move(bankauftrag);
    a.empfaenger = QString::fromLatin1(empfaenger);
    a.erstelltAm = utc("2026-01-01T08:00:00Z");
    return a;
}

QStringList empfaengerVon(const QList<Zahlungsauftrag>& liste)
{
    QStringList r;
    for (const Zahlungsauftrag& a : liste)
        r.append(a.empfaenger);
    return r;
}

TEST(Kontenabgleich, OrdersHeldAtTheBankReplaceTheStoredOnes)
{
    const QString b1 = QStringLiteral("B1");
    const QList<Zahlungsauftrag> gespeichert = {
        auftrag("A", std::nullopt, "Ausgang A"), // outbox: stays
        auftrag("A", b1, "Miete alt"), auftrag("A", QStringLiteral("B2"), "Gekuendigt"), // no longer reported: goes
        auftrag("A", Zahlungsauftrag::ohneKennung, "Eingerichtet"), // replaced by the bank's list
        auftrag("A", QString(), "Leere Kennung"), // not at the bank: stays
        auftrag("X", QStringLiteral("B9"), "Anderes Konto"), // account not asked: stays
    };
    Zahlungsauftrag miete = auftrag("A", b1, "Miete neu");
    miete.erstelltAm = jetzt;
    const Zahlungsauftrag neu = auftrag("A", QStringLiteral("B3"), "Neu");

    const QList<Zahlungsauftrag> ergebnis
        = Kontenabgleich::zusammenfuehren(gespeichert, { miete, neu }, { QStringLiteral("A") });

    EXPECT_EQ(empfaengerVon(ergebnis), texte({ "Ausgang A", "Leere Kennung", "Anderes Konto", "Miete neu", "Neu" }));
    EXPECT_EQ(ergebnis[3].id, gespeichert[1].id); // keeps its identity and creation time
    EXPECT_EQ(ergebnis[3].erstelltAm, gespeichert[1].erstelltAm);
    EXPECT_EQ(ergebnis[4], neu);

    // Taken over again, the list stays the same; with no account asked nothing changes.
    EXPECT_EQ(Kontenabgleich::zusammenfuehren(ergebnis, { miete, neu }, { QStringLiteral("A") }), ergebnis);
    EXPECT_EQ(Kontenabgleich::zusammenfuehren(gespeichert, { miete, neu }, {}), gespeichert);
}

TEST(Kontenabgleich, NoTwoOrdersEndUpWithTheSameId)
{
    // Another bank numbers its orders the same way; and the bank reports one id twice.
    const QString nr = QStringLiteral("0001");
    const QList<Zahlungsauftrag> gespeichert = { auftrag("X", nr, "Andere Bank"), auftrag("A", nr, "Miete") };
    const QList<Zahlungsauftrag> ergebnis = Kontenabgleich::zusammenfuehren(
        gespeichert, { auftrag("A", nr, "Miete"), auftrag("A", nr, "Doppelt gemeldet") }, { QStringLiteral("A") });

    ASSERT_EQ(ergebnis.size(), 3);
    EXPECT_EQ(ergebnis[0], gespeichert[0]);
    EXPECT_EQ(ergebnis[1].id, gespeichert[1].id);
    QSet<QString> ids;
    for (const Zahlungsauftrag& a : ergebnis)
        ids.insert(a.id);
    EXPECT_EQ(ids.size(), 3);
}

} // namespace
} // namespace pq
