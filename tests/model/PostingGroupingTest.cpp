#include "model/PostingGrouping.h"
#include "model/CategoryRules.h"
#include "model/DayTitle.h"
#include "model/Suchtext.h"
#include "model/Umsatzfilter.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>
#include <latch>
#include <random>
#include <thread>

namespace pq {
namespace {

using namespace test;
using namespace Qt::StringLiterals;

Posting umsatzPostingGrouping(const QString& id, const QDateTime& gebucht, const char* betrag,
    std::optional<QString> referenz = std::nullopt, const QString& waehrung = QStringLiteral("EUR"))
{
    Posting p;
    p.id = id;
    p.bookingDate = gebucht;
    p.amount = d(betrag);
    p.currencyCode = waehrung;
    p.counterpartyName = id;
    p.bankReference = std::move(referenz);
    return p;
}

QStringList idsPostingGrouping(const QList<Posting>& postings)
{
    QStringList r;
    for (const Posting& p : postings)
        r.append(p.id);
    return r;
}

TEST(PostingGrouping, NewestFirstIsATotalOrder)
{
    const QDateTime t = lokal(2026, 3, 1, 12);
    const auto mit = [&](const char* id, std::optional<QString> ref) {
        return umsatzPostingGrouping(QString::fromLatin1(id), t, "1", ref);
    };
    struct Fall
    {
        QList<Posting> eingabe;
        QList<const char*> erwartet;
    };
    const QList<Fall> faelle = {
        { { mit("A", QStringLiteral("A")), mit("B", QStringLiteral("B")) }, { "B", "A" } },
        { { mit("B", QStringLiteral("B")), mit("A", QStringLiteral("A")) }, { "B", "A" } },
        // One reference missing or empty: the later in the list comes first.
        { { mit("R", QStringLiteral("Z")), mit("N", std::nullopt) }, { "N", "R" } },
        { { mit("N", std::nullopt), mit("R", QStringLiteral("Z")) }, { "R", "N" } },
        { { mit("R", QStringLiteral("A")), mit("E", QString()) }, { "E", "R" } },
        { { mit("1", QStringLiteral("X")), mit("2", QStringLiteral("X")) }, { "2", "1" } },
        // References "b", none, "a" in this order are a cycle for the pairwise rule; the
        // order is still fixed: referenced postings by reference in their places.
        { { mit("b", QStringLiteral("b")), mit("n", std::nullopt), mit("a", QStringLiteral("a")) }, { "b", "n", "a" } },
        { { mit("a", QStringLiteral("a")), mit("n", std::nullopt), mit("b", QStringLiteral("b")) }, { "b", "n", "a" } },
        { { umsatzPostingGrouping(QStringLiteral("alt"), lokal(2026, 2, 28, 12), "1"), mit("neu", std::nullopt) },
            { "neu", "alt" } },
        { {}, {} },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(idsPostingGrouping(PostingGrouping::neuesteZuerst(f.eingabe)), texte(f.erwartet))
            << texte(f.erwartet).join(u',').toStdString();

    // Any order of the same postings gives an order in which every pair of referenced
    // postings stands by reference, and the result does not depend on a comparator's luck.
    QList<Posting> viele;
    for (int i = 0; i < 40; ++i)
        viele.append(mit(QByteArray::number(i).constData(),
            i % 3 == 0 ? std::nullopt : std::optional<QString>(QString::number(i % 7))));
    std::mt19937 zufall(7);
    for (int runde = 0; runde < 20; ++runde) {
        std::shuffle(viele.begin(), viele.end(), zufall);
        const QList<Posting> sortiert = PostingGrouping::neuesteZuerst(viele);
        ASSERT_EQ(sortiert.size(), viele.size());
        QString letzte;
        for (const Posting& p : sortiert) {
            if (!p.bankReference)
                continue;
            if (!letzte.isNull()) {
                EXPECT_GE(letzte, *p.bankReference);
            }
            letzte = *p.bankReference;
        }
    }
}

// A list kept newest first (as stored) is ordered without a sort; it must come out exactly as
// the same postings do when one out of place forces the sort.
TEST(PostingGrouping, NewestFirstIsTheSameForAListKeptInOrder)
{
    QList<Posting> gereiht;
    for (int tag = 9; tag >= 1; --tag) {
        for (int i = 0; i < tag % 4 + 1; ++i) {
            const QString id = QStringLiteral("%1-%2").arg(tag).arg(i);
            const std::optional<QString> ref
                = (tag + i) % 3 == 0 ? std::nullopt : std::optional<QString>(QString::number((tag * 7 + i * 5) % 4));
            gereiht.append(umsatzPostingGrouping(id, lokal(2026, 3, tag, 12), "1", ref));
        }
    }
    const QStringList ohneSort = idsPostingGrouping(PostingGrouping::neuesteZuerst(gereiht));
    QList<Posting> mitNachzuegler = gereiht;
    mitNachzuegler.append(umsatzPostingGrouping(QStringLiteral("neu"), lokal(2026, 3, 20, 12), "1"));
    const QStringList mitSort = idsPostingGrouping(PostingGrouping::neuesteZuerst(mitNachzuegler));
    EXPECT_EQ(mitSort, QStringList { QStringLiteral("neu") } + ohneSort);
    EXPECT_EQ(ohneSort.size(), gereiht.size());
}

TEST(PostingGrouping, DaysAndClosingBalances)
{
    const QList<Posting> maerz = {
        umsatzPostingGrouping(QStringLiteral("p1"), lokal(2026, 3, 1, 12), "100"),
        umsatzPostingGrouping(QStringLiteral("p3"), lokal(2026, 3, 3, 12), "10"),
        umsatzPostingGrouping(QStringLiteral("p2"), lokal(2026, 3, 2, 12), "-4"),
    };
    const QString eur = QStringLiteral("EUR");
    const QDateTime now = lokal(2026, 3, 20, 12);

    auto tage = PostingGrouping::byDay(maerz, {}, d("500"), eur, now, berlin);
    ASSERT_EQ(tage.size(), 3);
    EXPECT_EQ(tage[0].date, lokal(2026, 3, 3, 0));
    EXPECT_EQ(tage[0].id, tage[0].date);
    EXPECT_EQ(tage[0].closingBalance, d("500"));
    EXPECT_EQ(tage[1].closingBalance, d("490"));
    EXPECT_EQ(tage[2].closingBalance, d("494"));
    EXPECT_EQ(idsPostingGrouping(tage[2].postings), QStringList { QStringLiteral("p1") });

    // A filter hides days but never changes a balance.
    PostingFilter nurGross;
    nurGross.amount = PostingFilter::Amount::from100;
    tage = PostingGrouping::byDay(maerz, nurGross, d("500"), eur, now, berlin);
    ASSERT_EQ(tage.size(), 1);
    EXPECT_EQ(tage[0].date, lokal(2026, 3, 1, 0));
    EXPECT_EQ(tage[0].closingBalance, d("494"));

    for (const PostingDay& tag : PostingGrouping::byDay(maerz, {}, std::nullopt, eur, now, berlin))
        EXPECT_EQ(tag.closingBalance, std::nullopt);

    // Pending postings never form a section and never move the balance.
    Posting offen = umsatzPostingGrouping(QStringLiteral("offen"), lokal(2026, 3, 4, 12), "-1000");
    offen.isPending = true;
    EXPECT_TRUE(PostingGrouping::byDay({ offen }, {}, d("1"), eur, now, berlin).isEmpty());
    EXPECT_TRUE(PostingGrouping::byDay({}, {}, d("1"), eur, now, berlin).isEmpty());
    tage = PostingGrouping::byDay(maerz + QList<Posting> { offen }, {}, d("500"), eur, now, berlin);
    ASSERT_EQ(tage.size(), 3);
    EXPECT_EQ(tage[2].closingBalance, d("494"));

    // 00:10 and 23:50 of one day are one section, the later first; 00:30 Berlin time on
    // 5 March is still 4 March in UTC.
    tage = PostingGrouping::byDay({ umsatzPostingGrouping(QStringLiteral("frueh"), lokal(2026, 3, 5, 0, 10), "1"),
                                      umsatzPostingGrouping(QStringLiteral("spaet"), lokal(2026, 3, 5, 23, 50), "2") },
        {}, d("0"), eur, now, berlin);
    ASSERT_EQ(tage.size(), 1);
    EXPECT_EQ(idsPostingGrouping(tage[0].postings), (QStringList { QStringLiteral("spaet"), QStringLiteral("frueh") }));
}

TEST(PostingGrouping, OnlyTheBalanceCurrencyMovesTheBalance)
{
    const QList<Posting> postings = {
        umsatzPostingGrouping(QStringLiteral("eur"), lokal(2026, 3, 2, 12), "-40"),
        umsatzPostingGrouping(
            QStringLiteral("usd"), lokal(2026, 3, 3, 12), "-1000", std::nullopt, QStringLiteral("USD")),
        umsatzPostingGrouping(QStringLiteral("eur2"), lokal(2026, 3, 3, 12), "10"),
    };
    const auto tage
        = PostingGrouping::byDay(postings, {}, d("100"), QStringLiteral("EUR"), lokal(2026, 3, 20, 12), berlin);
    ASSERT_EQ(tage.size(), 2);
    EXPECT_EQ(tage[0].postings.size(), 2); // the foreign posting is listed
    EXPECT_EQ(tage[0].closingBalance, d("100"));
    EXPECT_EQ(tage[1].closingBalance, d("90"));
}

// The prepared filter searches all texts of an account together; a word must still be found
// within one posting's text, never across the end of one and the start of the next.
TEST(Umsatzfilter, SearchStaysWithinOnePosting)
{
    const QDateTime t = lokal(2026, 3, 2, 12);
    const QList<Posting> postings = { umsatzPostingGrouping(QStringLiteral("Ende"), t, "7"),
        umsatzPostingGrouping(QStringLiteral("Anfang"), t, "8"),
        umsatzPostingGrouping(QStringLiteral("Müller Ende"), t, "9"),
        umsatzPostingGrouping(QStringLiteral("Ärger"), t, "9") };
    const Umsatzfilter index(postings, berlin);
    const QDateTime now = lokal(2026, 3, 31, 12);
    for (const char* text : { "7anf", "7 anfang", "ende", "8", "9 arger", "9ärger", "\u0301", "ller ende 9",
             "muller ende", "mueller", "aerger 9", "erger", "e", "ende 7 ende" }) {
        PostingFilter f;
        f.searchText = QString::fromUtf8(text);
        qsizetype erwartet = 0;
        for (const Posting& p : postings)
            erwartet += f.matches(p, now, berlin) ? 1 : 0;
        EXPECT_EQ(index.anzahl(f, now), erwartet) << text;
    }
    PostingFilter ueberDieGrenze;
    ueberDieGrenze.searchText = QStringLiteral("7anf");
    EXPECT_EQ(index.anzahl(ueberDieGrenze, now), 0);
}

// Texts of few letters hold many near-matches: every search of the filter and of the
// prepared filter agrees with Suchtext::enthaelt on them, for words from one unit to longer
// than most texts.
TEST(Umsatzfilter, SearchAgreesOnNearMatches)
{
    std::mt19937 zufall(5);
    const QString buchstaben = QStringLiteral("abäb ");
    const auto text = [&](int laenge) {
        QString t;
        for (int i = 0; i < laenge; ++i)
            t += buchstaben[int(zufall() % buchstaben.size())];
        return t;
    };
    QList<Posting> postings;
    for (int i = 0; i < 200; ++i) {
        Posting p = umsatzPostingGrouping(text(int(zufall() % 40)), lokal(2026, 3, 2, 12), "1");
        p.purpose = text(int(zufall() % 30));
        postings.append(p);
    }
    const Umsatzfilter index(postings, berlin);
    const QDateTime now = lokal(2026, 3, 31, 12);
    for (int versuch = 0; versuch < 120; ++versuch) {
        PostingFilter f;
        f.searchText = text(1 + versuch % 14);
        const QStringList woerter = f.suchwoerter();
        qsizetype erwartet = 0;
        QList<Category> regeln;
        for (const QString& w : woerter)
            regeln.append(Category { .id = w, .rules = { w } });
        for (const Posting& p : postings) {
            const QString suchtext = PostingFilter::suchtext(p);
            const bool gefunden = std::all_of(
                woerter.begin(), woerter.end(), [&](const QString& w) { return Suchtext::enthaelt(suchtext, w); });
            EXPECT_EQ(f.matches(p, now, berlin), gefunden) << f.searchText.toStdString();
            erwartet += gefunden ? 1 : 0;
            // The prepared term and the category rules search the same way.
            const QString regeltext
                = p.counterpartyName + u' ' + p.purpose + u' ' + p.transactionText.value_or(QString());
            std::optional<QString> vorschlag;
            for (const QString& w : woerter) {
                EXPECT_EQ(Suchtext::Begriff(w).in(Suchtext::beide(suchtext)), Suchtext::enthaelt(suchtext, w))
                    << w.toStdString();
                if (!vorschlag && Suchtext::enthaelt(regeltext, w))
                    vorschlag = w;
            }
            EXPECT_EQ(CategoryRules::suggestion(p, regeln), vorschlag) << f.searchText.toStdString();
        }
        EXPECT_EQ(index.anzahl(f, now), erwartet) << f.searchText.toStdString();
    }
}

// The prepared filter answers exactly like PostingFilter::matches for every posting.
TEST(Umsatzfilter, AgreesWithThePlainFilter)
{
    std::mt19937 zufall(11);
    const QStringList namen = { QStringLiteral("Müller GmbH"), QStringLiteral("Café Crème"), QStringLiteral("Straße 5"),
        QStringLiteral("Mueller"), QStringLiteral("REWE"), QStringLiteral("Ärztehaus") };
    QList<Posting> postings;
    for (int i = 0; i < 300; ++i) {
        Posting p = umsatzPostingGrouping(QString::number(i),
            lokal(2026, 1 + int(zufall() % 3), 1 + int(zufall() % 28), int(zufall() % 24)), "0",
            i % 5 ? std::optional<QString>(QString::number(zufall() % 4)) : std::nullopt);
        p.amount = Decimal(int(zufall() % 3000) - 1500);
        p.counterpartyName = namen[zufall() % namen.size()];
        p.purpose = namen[zufall() % namen.size()];
        p.isPending = zufall() % 10 == 0;
        if (zufall() % 2)
            p.categoryID = QStringLiteral("k");
        postings.append(p);
    }
    // Postings right at the edges of February and of the last 30 days, booked and pending.
    const QDateTime now = lokal(2026, 3, 31, 12);
    for (const QDateTime& kante : { lokal(2026, 2, 1), lokal(2026, 2, 1).addMSecs(-1), lokal(2026, 3, 1),
             lokal(2026, 3, 1).addMSecs(-1), lokal(2026, 3, 1, 12), lokal(2026, 3, 1, 12).addMSecs(-1) }) {
        for (const bool vorgemerkt : { false, true }) {
            Posting p = umsatzPostingGrouping(QString::number(postings.size()), kante.toUTC(), "-7");
            p.counterpartyName = namen[0];
            p.isPending = vorgemerkt;
            postings.append(p);
        }
    }
    const Umsatzfilter index(postings, berlin);
    QList<PostingFilter> filter;
    for (const char* text : { "", "muller", "müller", "cafe", "strasse", "aerzte", "arzte", "5 str", "-1" }) {
        PostingFilter f;
        f.searchText = QString::fromUtf8(text);
        filter.append(f);
        f.period = PostingFilter::Period::month(2026, 2);
        f.amount = PostingFilter::Amount::outgoing;
        filter.append(f);
        f.categoryID = QString();
        f.status = PostingFilter::Status::booked;
        filter.append(f);
        // Period and status alone: the period is taken as a stretch of the time-ordered lists.
        f.amount = PostingFilter::Amount::all;
        f.categoryID.reset();
        f.status = PostingFilter::Status::pending;
        filter.append(f);
        f.status = PostingFilter::Status::all;
        f.period = PostingFilter::Period::days(30);
        filter.append(f);
        f.status = PostingFilter::Status::booked;
        filter.append(f);
    }
    // The filter's own search equals Suchtext::enthaelt per word on the joined text.
    for (const PostingFilter& f : filter) {
        for (const Posting& p : postings) {
            const QStringList woerter = f.suchwoerter();
            const bool gefunden = std::all_of(woerter.begin(), woerter.end(),
                [&](const QString& w) { return Suchtext::enthaelt(PostingFilter::suchtext(p), w); });
            PostingFilter nurSuche;
            nurSuche.searchText = f.searchText;
            EXPECT_EQ(nurSuche.matches(p, now, berlin), gefunden) << f.searchText.toStdString();
        }
    }
    for (const PostingFilter& f : filter) {
        QList<Posting> erwartetGebucht;
        QList<Posting> erwartetOffen;
        for (const Posting& p : PostingGrouping::neuesteZuerst(postings)) {
            if (f.matches(p, now, berlin))
                (p.isPending ? erwartetOffen : erwartetGebucht).append(p);
        }
        QList<Posting> gebucht;
        for (const PostingDay& tag : index.tage(f, d("0"), QStringLiteral("EUR"), now))
            gebucht.append(tag.postings);
        EXPECT_EQ(idsPostingGrouping(gebucht), idsPostingGrouping(erwartetGebucht)) << f.searchText.toStdString();
        EXPECT_EQ(idsPostingGrouping(index.vorgemerkt(f, now)), idsPostingGrouping(erwartetOffen))
            << f.searchText.toStdString();
        EXPECT_EQ(index.anzahl(f, now), erwartetGebucht.size() + erwartetOffen.size());
    }
}

// The days are found once per day, not per posting: postings close to midnight, across both
// changes of summer time and in another currency still fall on their own local days, and the
// store's list is read without being copied.
TEST(Umsatzfilter, DaysAroundMidnightAndSummerTime)
{
    const QList<Posting> postings {
        umsatzPostingGrouping(u"a"_s, lokal(2026, 10, 25, 23, 59), "1"),
        umsatzPostingGrouping(u"b"_s, lokal(2026, 10, 25, 0, 0), "2"),
        umsatzPostingGrouping(u"c"_s, lokal(2026, 10, 24, 23, 59), "4"),
        umsatzPostingGrouping(u"d"_s, lokal(2026, 3, 29, 3, 0), "8"),
        umsatzPostingGrouping(u"e"_s, lokal(2026, 3, 29, 0, 30), "16", std::nullopt, u"USD"_s),
        umsatzPostingGrouping(u"f"_s, lokal(2026, 3, 28, 23, 30), "32"),
        umsatzPostingGrouping(u"g"_s, lokal(2026, 3, 29, 1, 59), "64"),
    };
    const Umsatzfilter filter(postings, berlin);
    EXPECT_TRUE(filter.postings().isSharedWith(postings));
    const auto tage = filter.tage(PostingFilter(), d("0"), u"EUR"_s);
    QList<QDate> daten;
    QList<QStringList> ids;
    for (const PostingDay& t : tage) {
        daten.append(t.date.toTimeZone(berlin).date());
        ids.append(idsPostingGrouping(t.postings));
        EXPECT_EQ(t.date, t.date.toTimeZone(berlin).date().startOfDay(berlin));
    }
    EXPECT_EQ(daten,
        (QList<QDate> { QDate(2026, 10, 25), QDate(2026, 10, 24), QDate(2026, 3, 29), QDate(2026, 3, 28) }));
    EXPECT_EQ(ids,
        (QList<QStringList> { { u"a"_s, u"b"_s }, { u"c"_s }, { u"d"_s, u"g"_s, u"e"_s }, { u"f"_s } }));

    // The sums per day in one currency, for the days asked for.
    const QHash<QDate, Decimal> summen = filter.tagessummen(QDate(2026, 3, 29), QDate(2026, 10, 24), u"EUR"_s);
    EXPECT_EQ(summen, (QHash<QDate, Decimal> { { QDate(2026, 3, 29), d("72") }, { QDate(2026, 10, 24), d("4") } }));
    EXPECT_TRUE(filter.tagessummen(QDate(2026, 4, 1), QDate(2026, 10, 1), u"EUR"_s).isEmpty());
    EXPECT_EQ(filter.tagessummen(QDate(2020, 1, 1), QDate(2030, 1, 1), u"USD"_s),
        (QHash<QDate, Decimal> { { QDate(2026, 3, 29), d("16") } }));
}

// Each day starts where the zone says it does, over years of its offset changes: changes at
// 2 or 3 at night, at midnight (the day then starts at 1 or, falling back, at the first of
// two midnights), by half an hour, and none; days without postings in between.
TEST(Umsatzfilter, DaysStartWhereTheZoneSaysOverYearsOfChanges)
{
    for (const char* id :
        { "Europe/Berlin", "America/Santiago", "Asia/Beirut", "America/Havana", "Australia/Lord_Howe", "UTC" }) {
        const QTimeZone zone(id);
        if (!zone.isValid()) {
            ADD_FAILURE() << "Zeitzone fehlt: " << id;
            continue;
        }
        QList<Posting> postings;
        QList<QDate> erwarteteTage;
        for (QDate tag(2023, 1, 1); tag <= QDate(2025, 12, 31); tag = tag.addDays(1)) {
            // Every seventh day without postings.
            if (tag.dayOfYear() % 7 == 3)
                continue;
            erwarteteTage.prepend(tag);
            const QDateTime beginn = tag.startOfDay(zone);
            const QDateTime ende = tag.addDays(1).startOfDay(zone);
            for (const QDateTime& zeit : { beginn, QDateTime(tag, QTime(12, 0), zone), ende.addMSecs(-1) }) {
                postings.append(
                    umsatzPostingGrouping(QString::number(postings.size()), zeit.toUTC(), "1", std::nullopt, u"EUR"_s));
            }
        }
        const Umsatzfilter filter(postings, zone);
        QList<QDate> tage;
        for (const PostingDay& t : filter.tage(PostingFilter(), std::nullopt, u"EUR"_s)) {
            const QDate tag = t.date.toTimeZone(zone).date();
            tage.append(tag);
            EXPECT_EQ(t.date, tag.startOfDay(zone)) << id << " " << tag.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(t.postings.size(), 3) << id << " " << tag.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(tage, erwarteteTage) << id;
    }
}

// Whether an account has new postings, and which, answered from the prepared list as the
// account's own walk over its postings answers it; a list other than the prepared one is walked.
TEST(Umsatzfilter, NewPostingsAsTheAccountCountsThem)
{
    const QDateTime t0 = lokal(2026, 5, 1, 9);
    QList<Posting> postings;
    for (int i = 0; i < 6; ++i) {
        Posting p = umsatzPostingGrouping(QString::number(i), t0.addDays(-i), "1");
        if (i % 3 != 2)
            p.addedAt = t0.addSecs(3600 * i);
        postings.append(p);
    }
    QList<Posting> ohneAufnahme = postings;
    for (Posting& p : ohneAufnahme)
        p.addedAt.reset();
    struct Fall
    {
        const QList<Posting>* liste;
        std::optional<QDateTime> gesehen;
    };
    const std::vector<Fall> faelle {
        { &ohneAufnahme, std::nullopt },
        { &ohneAufnahme, t0 },
        { &postings, std::nullopt },
        { &postings, t0.addSecs(3600 * 3) },
        { &postings, t0.addSecs(3600 * 4 - 1) },
        { &postings, t0.addSecs(3600 * 4) }, // the latest added: nothing is later
        { &postings, t0.addDays(30) },
        { &postings, QDateTime() },
    };
    for (const Fall& fall : faelle) {
        const Umsatzfilter filter(*fall.liste, berlin);
        BankAccount konto = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
        konto.postings = *fall.liste;
        konto.lastSeen = fall.gesehen;
        const std::string fallText = fall.gesehen ? fall.gesehen->toString(Qt::ISODate).toStdString() : "nie";
        EXPECT_EQ(filter.hatNeue(konto), konto.hasNewPostings()) << fallText;
        EXPECT_EQ(filter.neue(konto), konto.newPostingIDs()) << fallText;

        // A list changed since (one more posting added now) is not the prepared one.
        konto.postings.append(umsatzPostingGrouping(u"neu"_s, t0, "1"));
        konto.postings.last().addedAt = t0.addDays(60);
        EXPECT_TRUE(filter.hatNeue(konto)) << fallText;
        EXPECT_EQ(filter.neue(konto), konto.newPostingIDs()) << fallText;
    }
}

// A list long enough to be prepared in chunks on several threads gives the order, the days
// and the day sums of one pass through it, for a list kept newest first and for one in any
// order; chunks begin and end inside days and inside runs of one instant.
TEST(Umsatzfilter, ALongListPreparedInChunksAgreesWithOnePass)
{
    std::mt19937 zufall(5);
    QList<Posting> gereiht;
    for (int tag = 70; tag >= 1; --tag) {
        for (int stunde = 23; stunde >= 0; stunde -= 1 + int(zufall() % 3)) {
            for (int i = 0, n = 1 + int(zufall() % 50); i < n; ++i) {
                const QString id = QString::number(gereiht.size());
                Posting p = umsatzPostingGrouping(id, lokal(2026, 1, 1, stunde).addDays(tag - 1), "0",
                    zufall() % 3 ? std::optional<QString>(QString::number(zufall() % 50)) : std::nullopt,
                    zufall() % 7 ? u"EUR"_s : u"USD"_s);
                p.amount = Decimal(int(zufall() % 200000) - 100000).geteilt(Decimal(100), 2);
                p.isPending = zufall() % 25 == 0;
                gereiht.append(p);
            }
        }
    }
    ASSERT_GT(gereiht.size(), 20'000);
    QList<Posting> gemischt = gereiht;
    std::shuffle(gemischt.begin(), gemischt.end(), zufall);

    for (const QList<Posting>* liste : { &gereiht, &gemischt }) {
        const Umsatzfilter filter(*liste, berlin);
        // The booked postings are ordered among themselves, without the pending ones.
        QList<Posting> nurGebucht;
        for (const Posting& p : *liste) {
            if (!p.isPending)
                nurGebucht.append(p);
        }
        const QList<Posting> gebucht = PostingGrouping::neuesteZuerst(nurGebucht);
        QList<QStringList> erwartet;
        QList<QDate> erwarteteTage;
        QHash<QDate, Decimal> erwarteteSummen;
        for (const Posting& p : gebucht) {
            const QDate tag = p.bookingDate.toTimeZone(berlin).date();
            if (erwarteteTage.isEmpty() || erwarteteTage.last() != tag) {
                erwarteteTage.append(tag);
                erwartet.append(QStringList());
            }
            erwartet.last().append(p.id);
            if (p.currencyCode == u"EUR"_s)
                erwarteteSummen[tag] += p.amount;
        }
        QList<QStringList> ids;
        QList<QDate> tage;
        for (const PostingDay& t : filter.tage(PostingFilter(), std::nullopt, u"EUR"_s)) {
            tage.append(t.date.toTimeZone(berlin).date());
            ids.append(idsPostingGrouping(t.postings));
        }
        EXPECT_EQ(tage, erwarteteTage);
        ASSERT_EQ(ids.size(), erwartet.size());
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // The first day that differs, briefly: the lists are long.
            if (ids[i] != erwartet[i]) {
                qsizetype k = 0;
                while (k < ids[i].size() && k < erwartet[i].size() && ids[i][k] == erwartet[i][k])
                    ++k;
                ADD_FAILURE() << "Tag " << i << ", Stelle " << k << " von " << ids[i].size() << ": "
                              << ids[i].mid(k, 8).join(u',').toStdString() << "\n  erwartet "
                              << erwartet[i].mid(k, 8).join(u',').toStdString();
                break;
            }
        }
        EXPECT_EQ(filter.tagessummen(QDate(2025, 1, 1), QDate(2027, 1, 1), u"EUR"_s), erwarteteSummen);
        EXPECT_EQ(filter.anzahl(PostingFilter()), liste->size());
    }
}

// A short list makes its days when first asked: a list shared between threads that all ask at
// once makes them once, and each gets what a list of its own gives.
TEST(Umsatzfilter, DaysOfASharedListAskedForOnSeveralThreadsAtOnce)
{
    QList<Posting> liste;
    for (int i = 0; i < 2'000; ++i) {
        Posting p = umsatzPostingGrouping(QString::number(i), lokal(2026, 1, 1, i % 24).addDays(i / 20), "0");
        p.amount = Decimal(i % 97 - 48);
        liste.append(p);
    }
    const PostingFilter alle;
    const auto abschnitte = [&](const Umsatzfilter& f) { return f.abschnitte(alle, d("1000"), u"EUR"_s); };
    const QList<Umsatzfilter::Abschnitt> erwartet = abschnitte(Umsatzfilter(liste, berlin));
    ASSERT_EQ(erwartet.size(), 100);

    for (int runde = 0; runde < 20; ++runde) {
        const auto geteilt = std::make_shared<const Umsatzfilter>(liste, berlin);
        std::latch start(4);
        std::vector<QList<Umsatzfilter::Abschnitt>> ergebnisse(4);
        std::vector<std::thread> faeden;
        for (std::size_t t = 0; t < ergebnisse.size(); ++t) {
            faeden.emplace_back([&, t] {
                start.arrive_and_wait();
                // Half of them reach the days through the sums first.
                if (t % 2 == 0)
                    EXPECT_EQ(geteilt->tagessummen(QDate(2026, 1, 1), QDate(2026, 12, 31), u"EUR"_s).size(), 100);
                ergebnisse[t] = abschnitte(*geteilt);
            });
        }
        for (std::thread& f : faeden)
            f.join();
        for (const auto& e : ergebnisse)
            EXPECT_EQ(e, erwartet) << "Runde " << runde;
    }
}

TEST(DayTitle, TodayYesterdayAndWeekday)
{
    const QDateTime now = lokal(2026, 3, 7, 0, 30);
    EXPECT_EQ(DayTitle::text(lokal(2026, 3, 7, 0, 0), now, berlin), QStringLiteral("Heute, 7.03.2026"));
    EXPECT_EQ(DayTitle::text(lokal(2026, 3, 6, 23, 0), now, berlin), QStringLiteral("Gestern, 6.03.2026"));
    EXPECT_EQ(DayTitle::text(lokal(2026, 3, 5, 0, 0), now, berlin), QStringLiteral("Donnerstag, 5.03.2026"));
    EXPECT_EQ(DayTitle::text(lokal(2026, 3, 5, 0, 0), now, berlin, QStringLiteral("en_US")),
        QStringLiteral("Thursday, 03/5/2026"));
}

} // namespace
} // namespace pq
