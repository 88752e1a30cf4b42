#pragma once

#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Json.h"
#include "model/Posting.h"
#include "model/Saldostand.h"
#include "model/Wertpapier.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// One account of the user: fetched from a bank, PayPal, a depot or kept by hand.
// Identity is `id`: bank code, ":" and the account identifier.
struct BankAccount
{
    QString id;
    QString displayName;
    std::optional<QString> productName;
    std::optional<bool> holeKontoauszuege;
    std::optional<QString> iban;
    std::optional<QString> accountNumber;
    std::optional<QString> bic;
    Decimal balance;
    QString currencyCode = QStringLiteral("EUR");
    Decimal pendingTotal;
    std::optional<QDateTime> lastUpdate;
    QString symbolName = QStringLiteral("banknote");
    std::optional<QString> colorName;
    std::optional<QDateTime> lastSeen;
    QList<Posting> postings;
    std::optional<QString> abrufFehler;
    // True when the fetch that failed with `abrufFehler` still brought the balance shown
    // (a refused request of an account whose balance came); none: the balance is older.
    std::optional<bool> saldoTrotzAbrufFehler;
    std::optional<QList<Saldostand>> saldostaende;
    std::optional<QStringList> bankVorfaelle;
    std::optional<QList<Wertpapier>> wertpapiere;
    std::optional<QString> owner;
    std::optional<QString> kontoart;
    std::optional<bool> offline;
    std::optional<bool> aufgeloest;

    bool operator==(const BankAccount&) const = default;

    // A new account with the creation defaults (balance 0, "EUR", "banknote", no postings);
    // callers fill in the other fields.
    static BankAccount neu(const QString& bankCode, const QString& accountIdentifier, const QString& displayName);
    static QString kennung(const QString& bankCode, const QString& accountIdentifier);

    // The part of `id` before its first ":"; the whole id when it has none.
    QString bankCode() const;
    bool istOffline() const { return offline.value_or(false); }
    bool istAufgeloest() const { return aufgeloest.value_or(false); }
    bool istAbrufbar() const { return !istOffline() && !istAufgeloest(); }
    bool istPayPal() const { return kontoart && *kontoart == QStringLiteral("PayPal"); }
    // Absent while the bank has not said which business transactions it allows.
    std::optional<bool> fuehrtUmsaetze() const;
    std::optional<bool> darfBeiDerBank(const QString& segment) const;

    // A posting is new when it carries a time added later than the account was last looked at.
    bool isNew(const Posting& posting) const;
    QSet<Umsatzkennung> newPostingIDs() const;
    bool hasNewPostings() const;
    // Makes room for postings added at `ab` or later to show as new, against times that a
    // clock running ahead (another machine's, a restored system's) left in the account: a
    // `lastSeen` at or after `ab` becomes the second before it, and so does the time added of
    // a posting seen; a new posting's time added, at or after `ab`, becomes `ab`. Every posting
    // stays new or seen as it was. Whole seconds in, whole seconds out.
    void machePlatzFuerNeue(const QDateTime& ab);

    // The colour name the account is shown in ("grau" when absent or unknown).
    QString farbname() const;
    Anzeigefarbe color() const { return Category::color(farbname()); }

    // The German label of a symbol name (shared by the account and group symbol pickers); the name itself when unknown.
    static QString symbolLabel(const QString& symbol);
    static const QStringList& kontoarten();
    static const QStringList& symbolChoices();
};

namespace json {
template <> struct Codec<BankAccount>
{
    static void write(Writer& w, const BankAccount& a);
    static BankAccount read(const Value& v);
};
} // namespace json

} // namespace pq
