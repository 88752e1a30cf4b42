/*
 * Fuzzes the table import using seeds the program builds itself: its own CSV export of postings
 * and a CSV with other column names and number formats. Every posting the import returns must
 * carry an id and a currency code of exactly three characters.
 */
#include "fuzz/Fuzzziel.h"

#include "formats/files/CSVExport.h"
#include "model/MoneyMoneyImport.h"

namespace pq::fuzz {

namespace {

// The program's own export of a few postings, and a bank's CSV with other columns.
QList<QByteArray> eigeneTabellen()
{
    BankAccount konto = BankAccount::neu(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Giro"));
    Posting p;
    p.bookingDate = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    p.valueDate = QDateTime(QDate(2024, 3, 2), QTime(12, 0));
    p.amount = *Decimal::parse(QByteArrayView("-1234.5"));
    p.currencyCode = QStringLiteral("EUR");
    // The name starts with "=" and holds a semicolon and quotes, and the purpose holds a line
    // break, so the exported seed contains text a CSV writer has to quote.
    p.counterpartyName = QStringLiteral("=Bäcker; \"Kühn\"");
    p.counterpartyIBAN = QStringLiteral("DE89 3704 0044 0532 0130 00");
    p.purpose = QStringLiteral("Zeile 1\nZeile 2");
    p.categoryID = QStringLiteral("k");
    // The id is derived from the posting's content, so the two copies added next share one id.
    p.id = p.inhaltsKennung();
    konto.postings = { p, p };
    const QList<Category> kategorien = { Category::neu(QStringLiteral("k"), QStringLiteral("Essen")) };
    return { CSVExport::text({ konto }, kategorien).toUtf8(),
        QByteArrayLiteral("\xEF\xBB\xBF" "Buchungstag,Valuta,Betrag (EUR),Empf\xC3\xA4nger,Memo,Currency\r\n"
                          "31/12/2024,2024-12-30,\"(1,234.56)\",Shop,x,usd\r\n01.02.24,,12.50-,,,\xE2\x82\xAC\r\n") };
}

} // namespace

const Ziel ziel {
    .name = QStringLiteral("tabellenimport"),
    .erzeugt = eigeneTabellen,
    .pruefe =
        [](QByteArrayView daten) {
            // Decoding with the explicit size keeps embedded zero bytes as characters instead of
            // ending the text there.
            const MoneyMoneyImport::Ergebnis ergebnis
                = MoneyMoneyImport::parse(QString::fromUtf8(daten.data(), daten.size()), {});
            for (const Posting& p : ergebnis.umsaetze) {
                PQ_FUZZ_PRUEFE(!p.id.isEmpty());
                PQ_FUZZ_PRUEFE(p.currencyCode.size() == 3);
            }
        },
};

} // namespace pq::fuzz
