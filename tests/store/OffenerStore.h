#pragma once

#include "model/Database.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "store/Datenbankort.h"
#include "store/EncryptedStore.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace pq::test {

inline const QString storePasswort = QStringLiteral("Sehr geheim 123");

// A job that never finishes would block in result() until ctest kills the process and its
// report is lost; fail the test and leave it by an exception, which gtest records, instead.
template <class T> T warte(const QFuture<T>& f)
{
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 120'000)) {
        ADD_FAILURE() << "the job has not finished after 120 s";
        throw std::runtime_error("job did not finish");
    }
    if constexpr (!std::is_void_v<T>)
        return f.result();
}

// Noon UTC on a day of November 2026.
inline QDateTime tag(int d)
{
    return QDateTime(QDate(2026, 11, d), QTime(12, 0), Qt::UTC);
}

// A posting as a bank reply gives it, its id being its content key.
inline Posting umsatz(
    const QDateTime& gebucht, const char* summe, const QString& zweck, const QString& name, const QString& iban)
{
    Posting p;
    p.bookingDate = gebucht;
    p.amount = d(summe);
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = name;
    p.counterpartyIBAN = iban;
    p.purpose = zweck;
    p.id = p.inhaltsKennung();
    return p;
}

// An open database in a temporary folder with its own settings and an in-memory keychain.
// The key derivation runs once to create the file (twice when a starting database is
// given, which is opened like a user's), and once more for each read of the file.
struct OffenerStore
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("einstellungen.conf")) };
    SpeicherSchluesselbund schluesselbund;
    std::optional<AccountStore> storeHalter;

    explicit OffenerStore(const std::optional<Database>& anfang = std::nullopt, bool beispieldaten = false)
    {
        einstellungen.setzen(Datenbankort::lesezeichenSchluessel(), tmp.path());
        einstellungen.setzen(AccountStore::beispieldatenSchluessel(), beispieldaten);
        if (anfang)
            EncryptedStore(tmp.filePath(QStringLiteral("pennyquill.pqdb"))).create(storePasswort, *anfang);
        storeHalter.emplace(einstellungen);
        store().verwendeSchluesselbund(schluesselbund);
        warte(store().start());
        if (anfang)
            warte(store().unlockWithPassword(storePasswort));
        else
            warte(store().createDatabase(storePasswort, false, false));
        EXPECT_EQ(store().phase(), AccountStore::Phase::unlocked);
        EXPECT_EQ(store().datenbankDatei(), tmp.filePath(QStringLiteral("pennyquill.pqdb")));
    }

    AccountStore& store() { return *storeHalter; }

    // The bytes of the file: every write seals anew, so equal bytes mean nothing was written.
    QByteArray dateiBytes()
    {
        QFile f(store().datenbankDatei());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    Database aufDerPlatte()
    {
        const EncryptedStore datei(store().datenbankDatei());
        return datei.load(datei.dataKey(storePasswort));
    }

    // The file holds what the store shows.
    void pruefeDatei()
    {
        EXPECT_FALSE(store().errorMessage());
        const Database db = aufDerPlatte();
        EXPECT_EQ(db.root, store().root());
        EXPECT_EQ(db.categories.value_or(QList<Category> {}), store().categories());
        EXPECT_EQ(db.ueberweisungen.value_or(QList<Zahlungsauftrag> {}), store().auftraege());
        EXPECT_EQ(db.empfaenger.value_or(QList<Empfaenger> {}), store().empfaenger());
        EXPECT_EQ(db.vorlagen.value_or(QList<Vorlage> {}), store().vorlagen());
        EXPECT_EQ(db.vorlagenordner.value_or(QList<Vorlagenordner> {}), store().vorlagenordner());
    }
};

} // namespace pq::test
