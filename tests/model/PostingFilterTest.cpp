/*
 * Tests PostingFilter and its nested Period type. The tests check date ranges worked out for each
 * kind of period from a given instant in the Berlin zone, plus German labels, menu sections, the
 * startup default and the mapping of a stored settings integer. They also check which postings
 * pass by period, status, category, search words and amount class, along with isActive and the
 * round trip of raw enum values. Every posting comes from the helper, and the search cases depend
 * on its fixed counterparty and purpose texts.
 */
#include "model/PostingFilter.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using Period = PostingFilter::Period;

using test::berlin;
using test::lokal;

// The amount string must parse, because the optional from Decimal::parse is dereferenced without a
// check. The counterparty "Müller" and the two-line purpose are what the search cases below look
// for; for example, "MUELLER" is expected to match the umlaut spelling.
Posting umsatzPostingFilter(const char* betrag, const QDateTime& gebucht = lokal(2026, 3, 10, 12))
{
    Posting p;
    p.id = QStringLiteral("x");
    p.bookingDate = gebucht;
    p.amount = *Decimal::parse(QByteArrayView(betrag));
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = QStringLiteral("Hausverwaltung Müller");
    p.purpose = QStringLiteral("Miete März\nWohnung Berlin");
    return p;
}

// Each case pairs a period and a current instant with the expected range, or with nullopt for
// all(). For example, days(30) at 10 Dec 15:00 starts at midnight on 10 Nov, and currentYears(2)
// on 15 Jan 2026 starts on 1 Jan 2025.
TEST(PostingFilter, PeriodRanges)
{
    struct Fall
    {
        Period period;
        QDateTime now;
        std::optional<Period::Range> range;
    };
    // Open-ended periods (days, months, currentYears) all share this far-future upper bound rather
    // than ending at now.
    const QDateTime ende = Period::fernsteZukunft();
    const QList<Fall> faelle = {
        { Period::days(30), lokal(2026, 12, 10, 15), Period::Range { lokal(2026, 11, 10), ende } },
        // The calendar clamps the day: 31 March minus one month.
        { Period::months(1), lokal(2026, 3, 31, 9), Period::Range { lokal(2026, 2, 28), ende } },
        { Period::months(1), lokal(2024, 3, 31, 9), Period::Range { lokal(2024, 2, 29), ende } },
        { Period::months(12), lokal(2026, 3, 31, 23, 59), Period::Range { lokal(2025, 3, 31), ende } },
        { Period::month(2026, 12), lokal(2026, 1, 1), Period::Range { lokal(2026, 12, 1), lokal(2027, 1, 1) } },
        // Across the change to summer time the day still starts at local midnight.
        { Period::month(2026, 3), lokal(2026, 1, 1), Period::Range { lokal(2026, 3, 1), lokal(2026, 4, 1) } },
        { Period::quarter(2026, 4), lokal(2026, 1, 1), Period::Range { lokal(2026, 10, 1), lokal(2027, 1, 1) } },
        { Period::quarter(2026, 1), lokal(2026, 1, 1), Period::Range { lokal(2026, 1, 1), lokal(2026, 4, 1) } },
        { Period::year(2025), lokal(2026, 1, 1), Period::Range { lokal(2025, 1, 1), lokal(2026, 1, 1) } },
        { Period::currentYears(1), lokal(2026, 6, 1), Period::Range { lokal(2026, 1, 1), ende } },
        { Period::currentYears(2), lokal(2026, 1, 15), Period::Range { lokal(2025, 1, 1), ende } },
        { Period::currentYears(0), lokal(2026, 6, 1), Period::Range { lokal(2026, 1, 1), ende } },
        { Period::currentYears(-3), lokal(2026, 6, 1), Period::Range { lokal(2026, 1, 1), ende } },
        { Period::custom(lokal(2026, 3, 10, 15), lokal(2026, 3, 5, 8)), lokal(2026, 1, 1),
            Period::Range { lokal(2026, 3, 5), lokal(2026, 3, 11) } },
        { Period::all(), lokal(2026, 1, 1), std::nullopt },
        // Midnight in Berlin is still the previous day in UTC: the day is Berlin's.
        { Period::days(0), QDateTime(QDate(2026, 7, 1), QTime(22, 30), Qt::UTC),
            Period::Range { lokal(2026, 7, 2), ende } },
        // Boundaries the calendar cannot form fall back to the start of today.
        { Period::months(std::numeric_limits<int>::min()), lokal(2026, 5, 5, 10),
            Period::Range { lokal(2026, 5, 5), ende } },
    };
    // The zone is passed in explicitly, so the expected midnights are Berlin's no matter what time
    // zone the machine running the test uses.
    for (const Fall& f : faelle) {
        const auto r = f.period.range(f.now, berlin);
        // ASSERT stops the test on a mismatch, so the dereference of f.range below only runs when
        // both sides hold a value.
        ASSERT_EQ(r.has_value(), f.range.has_value()) << f.period.label(berlin).toStdString();
        if (r) {
            EXPECT_EQ(r->von, f.range->von)
                << f.period.label(berlin).toStdString() << " " << r->von.toString().toStdString();
            EXPECT_EQ(r->bis, f.range->bis)
                << f.period.label(berlin).toStdString() << " " << r->bis.toString().toStdString();
        }
    }
}

// Labels are German and include the year. An impossible month number such as 13 still gets a
// label, with "?" in place of the month name. Zero or negative year counts are labelled literally,
// even though their range behaves like currentYears(1).
TEST(PostingFilter, LabelsMenusAndStartupPeriod)
{
    const QList<std::pair<Period, QString>> labels = {
        { Period::days(30), QStringLiteral("30 Tage") },
        { Period::months(12), QStringLiteral("12 Monate") },
        { Period::month(2026, 3), QStringLiteral("März 2026") },
        { Period::month(2026, 13), QStringLiteral("? 2026") },
        { Period::quarter(2026, 4), QStringLiteral("4. Quartal 2026") },
        { Period::year(2026), QStringLiteral("Jahr 2026") },
        { Period::currentYears(1), QStringLiteral("Dieses Jahr") },
        { Period::currentYears(2), QStringLiteral("Dieses und letztes Jahr") },
        { Period::currentYears(0), QStringLiteral("Letzte 0 Jahre") },
        { Period::currentYears(-3), QStringLiteral("Letzte -3 Jahre") },
        { Period::custom(lokal(2026, 3, 10, 15), lokal(2026, 3, 5, 8)), QStringLiteral("10.03.2026 bis 05.03.2026") },
        { Period::all(), QStringLiteral("Alle anzeigen") },
    };
    for (const auto& [p, text] : labels)
        EXPECT_EQ(p.label(berlin), text);

    // In January the startup period reaches back into the previous year: the default is
    // currentYears(2) on 15 January but currentYears(1) from 1 February.
    EXPECT_EQ(Period::startupDefault(lokal(2026, 1, 15), berlin), Period::currentYears(2));
    EXPECT_EQ(Period::startupDefault(lokal(2026, 2, 1), berlin), Period::currentYears(1));

    // This joins one menu section's labels with '|' so that a whole section can be compared as one
    // string.
    const auto titel = [](const QList<Period>& abschnitt) {
        QStringList t;
        for (const Period& p : abschnitt)
            t.append(p.label(berlin));
        return t.join(u'|');
    };
    const auto januar = Period::menuSections(lokal(2026, 1, 15), berlin);
    ASSERT_EQ(januar.size(), 5);
    EXPECT_EQ(titel(januar[0]), QStringLiteral("Alle anzeigen|Dieses Jahr"));
    EXPECT_EQ(titel(januar[1]), QStringLiteral("30 Tage|90 Tage|12 Monate"));
    EXPECT_EQ(titel(januar[2]), QStringLiteral("Januar 2026|Dezember 2025|November 2025"));
    EXPECT_EQ(titel(januar[3]), QStringLiteral("1. Quartal 2026|4. Quartal 2025|3. Quartal 2025"));
    EXPECT_EQ(titel(januar[4]), QStringLiteral("Jahr 2026|Jahr 2025|Jahr 2024"));
    // The quarter section counts back from the current quarter: on 31 August it lists Q3, Q2 and
    // Q1 of the same year.
    EXPECT_EQ(titel(Period::menuSections(lokal(2026, 8, 31), berlin)[3]),
        QStringLiteral("3. Quartal 2026|2. Quartal 2026|1. Quartal 2026"));

    // Stored settings values map to periods: -1 means the startup default at the given date, 30
    // and 90 are days, and 365 becomes months(12). Any other value, including 0, yields nullopt.
    const QList<std::pair<int, std::optional<Period>>> einstellungen = {
        { -1, Period::currentYears(2) },
        { 30, Period::days(30) },
        { 90, Period::days(90) },
        { 365, Period::months(12) },
        { 0, std::nullopt },
        { 45, std::nullopt },
    };
    for (const auto& [wert, period] : einstellungen)
        EXPECT_EQ(Period::ausEinstellung(wert, lokal(2026, 1, 15), berlin), period) << wert;
}

// Period bounds are inclusive at von and exclusive at bis: a posting at 1 April 00:00 is outside
// March. A categoryID set to a null QString selects uncategorised postings, whether the category
// is absent or empty.
TEST(PostingFilter, Matches)
{
    const QDateTime now = lokal(2026, 3, 20);
    struct Fall
    {
        const char* name;
        PostingFilter filter;
        Posting posting;
        bool passt;
    };
    PostingFilter maerz;
    maerz.period = Period::month(2026, 3);
    PostingFilter gebucht;
    gebucht.status = PostingFilter::Status::booked;
    PostingFilter vorgemerkt;
    vorgemerkt.status = PostingFilter::Status::pending;
    Posting offen = umsatzPostingFilter("-5");
    offen.isPending = true;
    PostingFilter ohneKategorie;
    ohneKategorie.categoryID = QString();
    Posting kategorisiert = umsatzPostingFilter("-5");
    kategorisiert.categoryID = QStringLiteral("wohnen");
    Posting leereKategorie = umsatzPostingFilter("-5");
    leereKategorie.categoryID = QString();
    PostingFilter wohnen;
    wohnen.categoryID = QStringLiteral("wohnen");
    // Search text is split only at spaces, so a tab stays inside a word. Every word must be found
    // somewhere in the posting's texts, amount or IBAN. A text of blanks only filters nothing.
    const auto suche = [](const char* text) {
        PostingFilter f;
        f.searchText = QString::fromUtf8(text);
        return f;
    };
    // The amount -12.50 is expected to be found as "12.5" but not as "12,50", so the searchable
    // amount text uses a dot.
    Posting mitText = umsatzPostingFilter("-12.50");
    mitText.transactionText = QStringLiteral("Dauerauftrag");
    mitText.counterpartyIBAN = QStringLiteral("DE02120300000000202051");

    const QList<Fall> faelle = {
        { "at von", maerz, umsatzPostingFilter("1", lokal(2026, 3, 1)), true },
        { "just before von", maerz, umsatzPostingFilter("1", lokal(2026, 2, 28, 23, 59)), false },
        { "at bis", maerz, umsatzPostingFilter("1", lokal(2026, 4, 1)), false },
        { "booked passes booked", gebucht, umsatzPostingFilter("1"), true },
        { "pending fails booked", gebucht, offen, false },
        { "pending passes pending", vorgemerkt, offen, true },
        { "uncategorised: absent", ohneKategorie, umsatzPostingFilter("1"), true },
        { "uncategorised: empty", ohneKategorie, leereKategorie, true },
        { "uncategorised: set", ohneKategorie, kategorisiert, false },
        { "category: equal", wohnen, kategorisiert, true },
        { "category: absent", wohnen, umsatzPostingFilter("1"), false },
        { "two words, both found", suche("  miete   berlin "), umsatzPostingFilter("1"), true },
        { "two words, one missing", suche("miete hamburg"), umsatzPostingFilter("1"), false },
        { "folded name", suche("MUELLER"), umsatzPostingFilter("1"), true },
        { "booking text", suche("dauerauftrag"), mitText, true },
        { "IBAN", suche("DE0212030"), mitText, true },
        { "amount text", suche("12.5"), mitText, true },
        { "amount with comma", suche("12,50"), mitText, false },
        { "tab stays inside a word", suche("miete\tberlin"), umsatzPostingFilter("1"), false },
        { "blanks only", suche("   "), umsatzPostingFilter("1"), true },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.filter.matches(f.posting, now, berlin), f.passt) << f.name;

    // Each amount lists exactly the classes it should pass; every class not listed must fail.
    struct Klasse
    {
        const char* betrag;
        QList<PostingFilter::Amount> passt;
    };
    using A = PostingFilter::Amount;
    // The from100 and from1000 classes compare the size of the amount without its sign, so -100
    // and -150 pass from100. Zero passes only all, neither incoming nor outgoing, and 99.99 stays
    // below from100.
    const QList<Klasse> klassen = {
        { "-150", { A::all, A::outgoing, A::from100 } },
        { "0", { A::all } },
        { "1000", { A::all, A::incoming, A::from100, A::from1000 } },
        { "99.99", { A::all, A::incoming } },
        { "-100", { A::all, A::outgoing, A::from100 } },
    };
    for (const Klasse& k : klassen) {
        for (const A a : alleBetragsklassen())
            EXPECT_EQ(matches(a, *Decimal::parse(QByteArrayView(k.betrag))), k.passt.contains(a))
                << k.betrag << " " << rawValue(a).toStdString();
    }
}

TEST(PostingFilter, IsActiveAndRawValues)
{
    // A default filter is inactive. Search text of only spaces and a tab does not make it active
    // either.
    EXPECT_FALSE(PostingFilter().isActive());
    PostingFilter f;
    f.searchText = QStringLiteral(" \t ");
    EXPECT_FALSE(f.isActive());
    f.searchText = QStringLiteral("a");
    EXPECT_TRUE(f.isActive());
    // A null QString for categoryID is an active filter on its own, unlike an unset category.
    PostingFilter k;
    k.categoryID = QString();
    EXPECT_TRUE(k.isActive());
    PostingFilter p;
    p.period = Period::days(30);
    EXPECT_TRUE(p.isActive());

    // Every status and amount class converts to its raw string and back to the same value. The
    // string "Incoming" is not accepted as a raw value and yields nullopt.
    for (const auto s : alleStatus())
        EXPECT_EQ(fromRaw<PostingFilter::Status>(rawValue(s)), s);
    for (const auto a : alleBetragsklassen())
        EXPECT_EQ(fromRaw<PostingFilter::Amount>(rawValue(a)), a);
    EXPECT_EQ(fromRaw<PostingFilter::Amount>(QStringLiteral("Incoming")), std::nullopt);
    EXPECT_EQ(label(PostingFilter::Amount::from1000), QStringLiteral("Ab 1.000 €"));
    EXPECT_EQ(label(PostingFilter::Status::pending), QStringLiteral("Nur vorgemerkt"));
}

} // namespace
} // namespace pq
