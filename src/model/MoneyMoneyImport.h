#pragma once

#include "model/BankAccount.h"
#include "model/CSV.h"
#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Posting.h"
#include "model/Spaltenzuordnung.h"
#include "platform/UserError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Postings and new categories from the MoneyMoney CSV export (and the program's own) and
// from any table whose columns are mapped, and the new account imported postings can go to.
namespace pq::MoneyMoneyImport {

struct Ergebnis
{
    QList<Posting> umsaetze; // newest booking date first
    QList<Category> neueKategorien; // in the order they were made
    int uebersprungen = 0; // rows whose date or amount did not read
    // Rows whose currency cell named no ISO 4217 currency: they took the target currency.
    int waehrungErsetzt = 0;
    // A warning about the file the rows came from, for the import preview.
    std::optional<QString> hinweis;

    bool operator==(const Ergebnis&) const = default;

    Decimal summe() const;
    struct Zeitraum
    {
        QDateTime von;
        QDateTime bis;
    };
    std::optional<Zeitraum> zeitraum() const;
};

// The text was no table with date and amount columns.
class ImportError : public UserErrorBase<ImportError>
{
public:
    static ImportError unbekanntesFormat(const QString& kopf);
    const QString& kopf() const noexcept { return m_kopf; }

private:
    ImportError(QString text, QString kopf)
        : UserErrorBase(std::move(text))
        , m_kopf(std::move(kopf))
    {
    }
    QString m_kopf;
};

// Reads CSV text with the guessed delimiter and the mapping guessed from its first row;
// throws ImportError ("(leer)" for a text without rows, else the first row joined by
// ";") when there are no date and amount columns. `zielwaehrung` is the currency of
// rows whose currency cell is empty or names no currency (the target account's).
Ergebnis parse(const QString& text, const QList<Category>& vorhandeneKategorien,
    const QString& zielwaehrung = QStringLiteral("EUR"));

// Rows of a spreadsheet, already split into cells: the mapping is guessed from the first row
// that is not wholly empty, without guessing a delimiter (a header cell "Betrag, EUR" stays
// one cell). Rows whose cells are all empty are left out, as in CSV text. Throws
// ImportError like `parse` of text.
Ergebnis parseTabelle(const CSV::Zeilen& zeilen, const QList<Category>& vorhandeneKategorien,
    const QString& zielwaehrung = QStringLiteral("EUR"));

// Reads the rows after the first (the header) with the mapping; never fails.
Ergebnis parse(const CSV::Zeilen& zeilen, const Spaltenzuordnung::Zuordnung& zuordnung,
    const QList<Category>& vorhandeneKategorien, const QString& zielwaehrung = QStringLiteral("EUR"));

// The currency code a cell names: an ISO 4217 code in any case, or "€" for "EUR".
std::optional<QString> waehrung(QStringView zelle);

// A new account for imported postings: bank code and identifier from the IBAN (bank code
// "0" and the name without a German IBAN), product name and BIC from the bank directory,
// the balance given or 0, the currency of the first posting or "EUR".
BankAccount neuesKonto(const QString& name, const QString& iban, const QList<Posting>& umsaetze,
    const std::optional<Decimal>& kontostand, bool offline);

} // namespace pq::MoneyMoneyImport
