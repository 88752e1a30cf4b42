#pragma once

#include "model/BankAccount.h"
#include "model/Database.h"
#include "model/Posting.h"

#include <QDate>
#include <QString>
#include <random>

namespace pq::bench {

// Builds realistic, reproducible databases for benchmarks: German names and purposes,
// valid IBANs, amounts with cents, bookings spread over several years, some categories.
// The same seed always gives the same data.
class DatenbankGenerator
{
public:
    struct Optionen
    {
        int konten = 10;
        int umsaetzeJeKonto = 10'000;
        QDate von = QDate(2020, 1, 1);
        QDate bis = QDate(2025, 12, 31);
        // Share of postings that carry a category, in percent.
        int kategorisiertProzent = 60;
    };

    explicit DatenbankGenerator(quint32 saat = 20260317);

    // 10 accounts with 10,000 postings each by default, in two groups below the root.
    Database datenbank(const Optionen& optionen);
    Database datenbank() { return datenbank(Optionen {}); }
    BankAccount konto(int nummer, const Optionen& optionen);
    // One posting booked between `von` and `bis`, newest-first order is left to the caller.
    Posting umsatz(const Optionen& optionen);
    // A valid German IBAN with a random bank code and account number.
    QString iban();

private:
    int zahl(int von, int bis); // inclusive
    template <class Liste> const auto& eines(const Liste& liste)
    {
        return liste[zahl(0, static_cast<int>(std::size(liste)) - 1)];
    }

    std::mt19937 m_zufall;
    QList<Category> m_kategorien;
};

// The high-water mark of this process's memory in kilobytes. getrusage's ru_maxrss would
// do, but Linux carries it over an exec from the parent that forked the child, so the mark
// of the process image itself (VmHWM) is taken.
long spitzeKilobyte();

} // namespace pq::bench
