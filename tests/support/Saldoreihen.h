#pragma once

#include "model/BalanceSeries.h"
#include "model/BankAccount.h"
#include "model/PostingFilter.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// One account and a table of periods for the balance chart of the account page and the
// balance-history window, which must draw the same series: every day carries the balance at
// its end, also in periods long past, whatever was booked since.
namespace pq::test::saldoreihen {

// The moment the charts are drawn.
inline QDateTime jetzt()
{
    return lokal(2026, 6, 15, 12);
}

inline Posting buchung(
    const char* id, const QDate& tag, const char* betrag, const char* waehrung = "EUR", bool vorgemerkt = false)
{
    Posting p;
    p.id = QString::fromLatin1(id);
    p.bookingDate = QDateTime(tag, QTime(12, 0), berlin).toUTC();
    p.amount = d(betrag);
    p.currencyCode = QString::fromLatin1(waehrung);
    p.counterpartyName = QStringLiteral("Laden");
    p.isPending = vorgemerkt;
    return p;
}

// 1000 EUR today. The balance at the end of each day, worked back by hand:
// from 10 June 1000, 20 May to 9 June 1100, 5 to 19 May 1050, 10 April to 4 May 1080,
// 31 March to 9 April 880, 15 January to 30 March 890, 31 December 2025 to 14 January 930,
// 1 June 2024 to 30 December 2025 925, before that 0. Neither the dollars, nor the pending
// posting, nor the one booked for next week change a day up to today.
inline BankAccount konto()
{
    BankAccount k;
    k.id = QStringLiteral("12030000:DE02120300000000202051");
    k.displayName = QStringLiteral("Giro");
    k.currencyCode = QStringLiteral("EUR");
    k.balance = d("1000");
    k.postings = {
        buchung("zukunft", QDate(2026, 6, 20), "7"),
        buchung("vorgemerkt", QDate(2026, 6, 12), "-77", "EUR", true),
        buchung("juni", QDate(2026, 6, 10), "-100"),
        buchung("dollar", QDate(2026, 6, 1), "999", "USD"),
        buchung("mai-2", QDate(2026, 5, 20), "50"),
        buchung("mai-1", QDate(2026, 5, 5), "-30"),
        buchung("april", QDate(2026, 4, 10), "200"),
        buchung("maerz", QDate(2026, 3, 31), "-10"),
        buchung("januar", QDate(2026, 1, 15), "-40"),
        buchung("silvester", QDate(2025, 12, 31), "5"),
        buchung("anfang", QDate(2024, 6, 1), "925"),
    };
    return k;
}

inline Saldostand stand(const QDate& tag, const char* betrag)
{
    return Saldostand { QDateTime(tag, QTime(18, 0), berlin).toUTC(), d(betrag) };
}

struct Fall
{
    const char* name;
    PostingFilter::Period zeitraum;
    bool monatlich;
    QList<Saldostand> staende;
    qsizetype anzahl;
    // Days (the first and the last among them) and the balances their points carry.
    QMap<QDate, Decimal> punkte;
};

inline QList<Fall> faelle()
{
    using P = PostingFilter::Period;
    const auto t = [](int j, int m, int tag) { return QDate(j, m, tag); };
    return {
        { "Vormonat: 31 Tage bis zum 31. Mai", P::month(2026, 5), false, {}, 31,
            { { t(2026, 5, 1), d("1080") }, { t(2026, 5, 4), d("1080") }, { t(2026, 5, 5), d("1050") },
                { t(2026, 5, 19), d("1050") }, { t(2026, 5, 31), d("1100") } } },
        { "Vormonat monatlich: ein Punkt am 31. Mai", P::month(2026, 5), true, {}, 1,
            { { t(2026, 5, 31), d("1100") } } },
        { "erstes Quartal", P::quarter(2026, 1), false, {}, 90,
            { { t(2026, 1, 1), d("930") }, { t(2026, 1, 15), d("890") }, { t(2026, 3, 30), d("890") },
                { t(2026, 3, 31), d("880") } } },
        { "erstes Quartal monatlich: kein Punkt am 1. April", P::quarter(2026, 1), true, {}, 3,
            { { t(2026, 1, 31), d("890") }, { t(2026, 2, 28), d("890") }, { t(2026, 3, 31), d("880") } } },
        { "Jahr 2025", P::year(2025), false, {}, 365,
            { { t(2025, 1, 1), d("925") }, { t(2025, 12, 30), d("925") }, { t(2025, 12, 31), d("930") } } },
        { "Jahr 2025 monatlich", P::year(2025), true, {}, 12,
            { { t(2025, 1, 31), d("925") }, { t(2025, 11, 30), d("925") }, { t(2025, 12, 31), d("930") } } },
        { "eigener Zeitraum vom 1. April bis 10. Mai", P::custom(lokal(2026, 5, 10, 8), lokal(2026, 4, 1, 20)), false,
            {}, 40,
            { { t(2026, 4, 1), d("880") }, { t(2026, 4, 10), d("1080") }, { t(2026, 5, 4), d("1080") },
                { t(2026, 5, 10), d("1050") } } },
        { "gespeicherter Stand im Zeitraum", P::month(2026, 5), false, { stand(t(2026, 5, 15), "2000") }, 31,
            { { t(2026, 5, 1), d("2030") }, { t(2026, 5, 5), d("2000") }, { t(2026, 5, 15), d("2000") },
                { t(2026, 5, 16), d("1050") }, { t(2026, 5, 31), d("1100") } } },
        // The earliest stored balance after the period and up to today counts; one after today
        // does not.
        { "gespeicherte Stände nach dem Zeitraum", P::month(2026, 5), false,
            { stand(t(2026, 6, 12), "3000"), stand(t(2026, 6, 5), "1400"), stand(t(2026, 6, 5), "1500"),
                stand(t(2026, 6, 30), "9999") },
            31,
            { { t(2026, 5, 1), d("1480") }, { t(2026, 5, 5), d("1450") }, { t(2026, 5, 20), d("1500") },
                { t(2026, 5, 31), d("1500") } } },
        { "dieser Monat endet heute mit dem Kontostand", P::month(2026, 6), false, { stand(t(2026, 6, 30), "9999") },
            15, { { t(2026, 6, 1), d("1100") }, { t(2026, 6, 9), d("1100") }, { t(2026, 6, 15), d("1000") } } },
    };
}

// The points' days and balances, for a readable comparison.
inline QMap<QDate, Decimal> tage(const QList<BalancePoint>& punkte)
{
    QMap<QDate, Decimal> r;
    for (const BalancePoint& p : punkte)
        r.insert(p.date.toTimeZone(berlin).date(), p.balance);
    return r;
}

// Compares a series with a row: its length, its first and last day, and the days the row names.
inline void pruefe(const Fall& f, const QList<BalancePoint>& punkte)
{
    ASSERT_EQ(punkte.size(), f.anzahl);
    const QMap<QDate, Decimal> alle = tage(punkte);
    EXPECT_EQ(alle.firstKey(), f.punkte.firstKey());
    EXPECT_EQ(alle.lastKey(), f.punkte.lastKey());
    for (auto it = f.punkte.cbegin(); it != f.punkte.cend(); ++it)
        EXPECT_EQ(alle.value(it.key()), it.value()) << it.key().toString(Qt::ISODate).toStdString();
}

} // namespace pq::test::saldoreihen
