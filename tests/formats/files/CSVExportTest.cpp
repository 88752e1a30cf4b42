/*
 * Checks the CSV export of accounts and categories in two ways. One test compares the exact text
 * for a small hand-built case. The other writes the fixture tree out, parses it back with
 * MoneyMoneyImport::parse, and expects the same fields to come back.
 */
#include "formats/files/CSVExport.h"
#include "Fixtur.h"
#include "model/CSV.h"
#include "model/MoneyMoneyImport.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::umsatz;

namespace {

// Header row every export starts with, semicolon-separated and ended by a newline.
const QString kopfzeile = u"Datum;Wertstellung;Kategorie;Name;Verwendungszweck;Konto;Bank;Betrag;Währung\n"_s;

} // namespace

TEST(CSVExport, WritesOneLinePerPostingNewestFirst)
{
    // No accounts, or an account without postings, give the header alone.
    EXPECT_EQ(CSVExport::text({}, {}), kopfzeile);
    BankAccount leer = BankAccount::neu(u"1"_s, u"2"_s, u"Leer"_s);
    EXPECT_EQ(CSVExport::text({ leer }, {}), kopfzeile);

    BankAccount a = BankAccount::neu(u"1"_s, u"a"_s, u"A"_s);
    Posting alt = umsatz(QDate(2024, 1, 2), "-1234.5", u"Miete"_s, u"Januar; warm\nund kalt"_s);
    alt.valueDate = QDateTime(QDate(2024, 1, 3), QTime(12, 0), test::berlin);
    alt.counterpartyIBAN = u"DE89 3704 0044 0532 0130 00"_s;
    alt.categoryID = u"k1"_s;
    Posting neu = umsatz(QDate(2024, 1, 5), "7", u"Bäcker"_s, u"Brötchen"_s);
    neu.counterpartyIBAN = u"AT61 1904 3002 3457 3201"_s;
    neu.categoryID = u"gibt-es-nicht"_s;
    Posting gleicherTag = umsatz(QDate(2024, 1, 5), "1", u"Zweiter"_s, QString());
    a.postings = { alt, neu, gleicherTag };
    BankAccount b = BankAccount::neu(u"1"_s, u"b"_s, u"B"_s);
    b.postings = { umsatz(QDate(2025, 6, 1), "0.5", u"=HYPERLINK(\"x\")"_s, u"-5 Rabatt"_s) };
    // Two categories share the id k1; the expected text shows the first one's name is used, and an
    // unknown id leaves the column empty.
    const QList<Category> kategorien = { Category::neu(u"k1"_s, u"Wohnen"_s), Category::neu(u"k1"_s, u"Doppelt"_s) };

    // Each account's postings come newest first, accounts in the given order, and postings of one
    // day keep their list order. Dates are day.month.year, and amounts have a decimal comma and
    // two places. IBANs lose their blanks; the German one here fills the bank column with its bank
    // code, while the Austrian one leaves it empty. A field with a semicolon, newline or quote is
    // quoted with quotes doubled, and one starting with = or - gets a leading apostrophe.
    EXPECT_EQ(CSVExport::text({ a, b }, kategorien),
        kopfzeile
            + u"05.01.2024;;;Bäcker;Brötchen;AT611904300234573201;;7,00;EUR\n"
              "05.01.2024;;;Zweiter;;;;1,00;EUR\n"
              "02.01.2024;03.01.2024;Wohnen;Miete;\"Januar; warm\nund kalt\";DE89370400440532013000;37040044;"
              "-1234,50;EUR\n"
              "01.06.2025;;;\"'=HYPERLINK(\"\"x\"\")\";'-5 Rabatt;;;0,50;EUR\n"_s);
}

// The exported text read back by the table import gives the same postings.
TEST(CSVExport, RoundTripThroughTheTableImport)
{
    const test::Fixtur f = test::fixtur();
    const QString text = CSVExport::text(f.konten, f.kategorien);
    const MoneyMoneyImport::Ergebnis e = MoneyMoneyImport::parse(text, f.kategorien);
    // Every row is read back, its currency kept, and every category name found among the given
    // ones.
    EXPECT_EQ(e.uebersprungen, 0);
    EXPECT_EQ(e.waehrungErsetzt, 0);
    EXPECT_TRUE(e.neueKategorien.isEmpty());

    QList<Posting> erwartet;
    for (const BankAccount& k : f.konten)
        erwartet += k.postings;
    sortiereNachBuchungsdatum(erwartet);
    ASSERT_EQ(e.umsaetze.size(), erwartet.size());
    // The import sorts all rows by date; rows of one day keep the file's order, which may
    // mix accounts. Compare as multisets of the fields the format keeps.
    const auto schluessel = [](const Posting& p) {
        QString iban = p.counterpartyIBAN.value_or(QString());
        iban.remove(u' ');
        return QStringList { QString::number(p.bookingDate.toSecsSinceEpoch()),
            p.valueDate ? QString::number(p.valueDate->toSecsSinceEpoch()) : QString(), p.amount.toString(),
            p.currencyCode, p.counterpartyName, p.purpose, iban, p.categoryID.value_or(QString()) }
            .join(u'|');
    };
    QStringList gelesen;
    QStringList geschrieben;
    for (const Posting& p : e.umsaetze)
        gelesen.append(schluessel(p));
    for (const Posting& p : erwartet)
        geschrieben.append(schluessel(p));
    gelesen.sort();
    geschrieben.sort();
    EXPECT_EQ(gelesen, geschrieben);
    // The two equal card payments stay two postings with ids of their own.
    QSet<QString> ids;
    for (const Posting& p : e.umsaetze)
        ids.insert(p.id);
    // Equal sizes mean no two read postings share an id.
    EXPECT_EQ(ids.size(), e.umsaetze.size());
}
