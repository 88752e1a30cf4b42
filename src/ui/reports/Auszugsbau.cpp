/*
 * Builds the parts of a printed statement: the print options read from and written to the settings
 * through one table of member pointers, rows from postings, the period the rows span, and an
 * account's head data. `auszug` puts the rows, the period over them and the stored options
 * together, and `kontokopf` then fills the account head into a statement that is already built.
 */
#include "ui/reports/Auszugsbau.h"

#include "model/CSV.h"
#include "model/IBAN.h"
#include "platform/Einstellungen.h"
#include "reports/KontoDruck.h"

#include <algorithm>
#include <utility>

namespace pq::Auszugsbau {

namespace {

// The option fields in the order of KontoDruck::optionsschluessel().
constexpr bool KontoDruck::Optionen::*optionsfelder[] = { &KontoDruck::Optionen::kategorien,
    &KontoDruck::Optionen::summen, &KontoDruck::Optionen::zweckKurz, &KontoDruck::Optionen::neuesteZuerst,
    &KontoDruck::Optionen::kontostand, &KontoDruck::Optionen::tagessaldo, &KontoDruck::Optionen::nachKontoGruppieren };

} // namespace

KontoDruck::Optionen optionen(const Einstellungen& einstellungen)
{
    const QStringList schluessel = KontoDruck::optionsschluessel();
    // The table and the key list must match in length and order, because index i pairs key i with
    // field i; a new option goes into both, in the same place.
    Q_ASSERT(schluessel.size() == qsizetype(std::size(optionsfelder)));
    KontoDruck::Optionen o;
    // Each key is read as a boolean into its field; for example key 3 sets `neuesteZuerst`, the
    // fourth entry of the table.
    for (qsizetype i = 0; i < schluessel.size(); ++i)
        o.*optionsfelder[i] = einstellungen.wahrheitswert(schluessel[i]);
    return o;
}

void speichere(const KontoDruck::Optionen& optionen, Einstellungen& einstellungen)
{
    const QStringList schluessel = KontoDruck::optionsschluessel();
    Q_ASSERT(schluessel.size() == qsizetype(std::size(optionsfelder)));
    // Every key is written, including the options that are false.
    for (qsizetype i = 0; i < schluessel.size(); ++i)
        einstellungen.setzen(schluessel[i], optionen.*optionsfelder[i]);
}

KontoDruck::Zeile zeile(const Posting& posting)
{
    KontoDruck::Zeile z;
    z.datum = posting.bookingDate;
    z.valuta = posting.valueDate;
    z.empfaenger = posting.counterpartyName;
    z.zweck = posting.purpose;
    z.art = posting.transactionText;
    z.betrag = posting.amount;
    z.vorgemerkt = posting.isPending;
    return z;
}

KontoDruck::Zeile kontozeile(const Posting& posting, const QList<Category>& kategorien)
{
    KontoDruck::Zeile z = zeile(posting);
    // An absent or empty counter IBAN leaves `gegenkonto` untouched.
    if (posting.counterpartyIBAN && !posting.counterpartyIBAN->isEmpty())
        z.gegenkonto = IBAN::formatted(*posting.counterpartyIBAN);
    // A posting without a currency code leaves `waehrung` as the row has it.
    if (!posting.currencyCode.isEmpty())
        z.waehrung = posting.currencyCode;
    if (posting.categoryID) {
        // This is a linear search by id. A category id not found among `kategorien` leaves the row
        // without a category name, and with duplicate ids the first match wins.
        const auto kategorie = std::find_if(kategorien.cbegin(), kategorien.cend(),
            [&id = *posting.categoryID](const Category& k) { return k.id == id; });
        if (kategorie != kategorien.cend())
            z.kategorie = kategorie->name;
    }
    return z;
}

QString zeitraum(const QList<KontoDruck::Zeile>& zeilen, const QTimeZone& zone)
{
    // The empty case is handled before `first()`, which needs at least one row.
    if (zeilen.isEmpty())
        return QStringLiteral("keine Umsätze im gewählten Filter");
    // Both bounds start at the first row and widen over all rows, so the rows need not be sorted.
    // For example, rows dated 15.05, 12.05 and 14.05 give 12.05 to 15.05.
    QDateTime frueh = zeilen.first().datum;
    QDateTime spaet = frueh;
    for (const KontoDruck::Zeile& z : zeilen) {
        frueh = std::min(frueh, z.datum);
        spaet = std::max(spaet, z.datum);
    }
    return CSV::dateString(frueh, zone) + QStringLiteral(" bis ") + CSV::dateString(spaet, zone);
}

KontoDruck::Auszug auszug(
    QList<KontoDruck::Zeile> zeilen, const QDateTime& gedrucktAm, const QTimeZone& zone, const Einstellungen& einstellungen)
{
    KontoDruck::Auszug a;
    // The period is computed before `zeilen` is moved into the statement; the other order would
    // read the moved-from list.
    a.zeitraum = zeitraum(zeilen, zone);
    a.zeilen = std::move(zeilen);
    a.gedrucktAm = gedrucktAm;
    a.optionen = optionen(einstellungen);
    return a;
}

void kontokopf(KontoDruck::Auszug& auszug, const BankAccount& konto, const BankDirectory& verzeichnis)
{
    auszug.kontoname = konto.displayName;
    // The bank is looked up in the directory by the account's bank code; without a match the
    // product name stands in for the bank.
    const std::optional<BankInfo> bank = verzeichnis.bank(konto.bankCode());
    if (bank)
        auszug.bank = bank->name + QStringLiteral(", ") + bank->city;
    else
        auszug.bank = konto.productName;
    auszug.iban = konto.iban;
    // The account's own BIC wins even when the directory knows one. An empty directory BIC is not
    // copied.
    if (konto.bic)
        auszug.bic = konto.bic;
    else if (bank && !bank->bic.isEmpty())
        auszug.bic = bank->bic;
    auszug.inhaber = konto.owner;
    auszug.kontostand = konto.balance;
    auszug.waehrung = konto.currencyCode;
}

} // namespace pq::Auszugsbau
