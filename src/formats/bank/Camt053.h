#pragma once

#include "model/Kennungsvergaben.h"
#include "model/Decimal.h"
#include "model/Posting.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reader of ISO 20022 bank-to-customer statements (camt.053) and account reports
// (camt.052) of any version. Elements are matched by their local names only, so
// namespaces, prefixes and version numbers do not matter.
namespace pq::Camt053 {

// One statement (Stmt) or report (Rpt). Its currency is the account's (Acct/Ccy); without
// one, the currency of its first balance of any kind (a camt.052 report may carry interim
// balances only), else that of the first entry's own amount (Ntry/Amt, never a nested one),
// else "EUR". Postings without a currency of their own take it; an opening or closing
// balance in another currency is left out.
struct Auszug
{
    std::optional<QString> iban;
    QString waehrung = QStringLiteral("EUR");
    // Whether the statement named its currency in one of those places: without, `waehrung` is
    // only the default, and a fetch keeps the currency the account has (its postings too).
    bool waehrungAngegeben = false;
    std::optional<QString> kontoname;
    std::optional<QString> inhaber;
    std::optional<QString> bic;
    std::optional<Decimal> anfangssaldo;
    std::optional<Decimal> schlusssaldo;
    std::optional<QDateTime> schlusssaldoAm;
    // The currencies of opening and closing balances left out because they are not the
    // account's (`waehrung`), one for each such balance, in document order.
    QStringList fremdeSaldowaehrungen;
    QList<Posting> umsaetze;

    bool operator==(const Auszug&) const = default;

    QString anzeigename() const;
};

struct Ergebnis
{
    QList<Auszug> auszuege;
    int uebersprungen = 0; // entries that gave no posting

    bool operator==(const Ergebnis&) const = default;

    QList<Posting> umsaetze() const;
};

class LeseFehler : public UserErrorBase<LeseFehler>
{
public:
    enum class Art { kaputt, keinCamt, leer, zuGross };

    static LeseFehler kaputt(const QString& detail);
    static LeseFehler keinCamt();
    static LeseFehler leer();
    static LeseFehler zuGross();

    Art art() const noexcept { return m_art; }

private:
    LeseFehler(Art art, QString text)
        : UserErrorBase(std::move(text))
        , m_art(art)
    {
    }
    Art m_art;
};

// Reads one XML document; throws LeseFehler.
Ergebnis lies(const QByteArray& daten);
// The same, with the id assigners shared by all documents of one fetch.
Ergebnis lies(const QByteArray& daten, Kennungsvergaben& kennungen);
// Reads a file; a file that cannot be read or is over the size limit throws DateiFehler,
// its content LeseFehler.
Ergebnis liesDatei(const QString& pfad);

// Amount text to a signed amount; absent when empty, unreadable or negative.
std::optional<Decimal> betrag(const QString& text, bool soll);
// Date or date-time text (its first ten characters) to 12:00 of that day, local time.
std::optional<QDateTime> tag(const std::optional<QString>& text);
// The first non-empty of the party names, by direction, then the replacement; else "Unbekannt".
QString gegenpartei(bool soll, const std::optional<QString>& auftraggeber, const std::optional<QString>& empfaenger,
    const std::optional<QString>& ersatz);
std::optional<QString> eigeneKennung(const std::optional<QString>& text);

} // namespace pq::Camt053
