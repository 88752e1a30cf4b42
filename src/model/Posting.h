#pragma once

#include "model/Decimal.h"
#include "model/Json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace pq {

// One booked or pending money movement of an account ("Umsatz").
// Identity is `id`: a source's own digest-shaped id, a random UUID text for postings
// entered by hand, or otherwise the content digest (`stableID`).
struct Posting
{
    QString id;
    QDateTime bookingDate;
    std::optional<QDateTime> valueDate;
    Decimal amount;
    QString currencyCode;
    QString counterpartyName;
    std::optional<QString> counterpartyIBAN;
    QString purpose;
    std::optional<QString> transactionText;
    bool isPending = false;
    std::optional<QString> categoryID;
    std::optional<QString> bankReference;
    std::optional<QDateTime> addedAt;

    bool operator==(const Posting&) const = default;

    // Lower-case SHA-256 hex of "day|amount|trimmed name|trimmed purpose|reference",
    // the day taken in the system's current time zone.
    static QString stableID(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
        const QString& purpose, const std::optional<QString>& bankReference);

    // The calendar day of a point in time as "yyyy-MM-dd" (Gregorian, a year beyond 0-9999
    // with its own digits), in the system's current time zone or in `zone`. The content id
    // and the statement files use this one text.
    static QString tagText(const QDateTime& zeitpunkt);
    static QString tagText(const QDateTime& zeitpunkt, const QTimeZone& zone);
    static QString tagText(const QDate& tag);

    // The joined text the content id is the digest of: "day|amount|trimmed name|trimmed purpose|reference".
    // Shared with Kennungsvergabe, which numbers repeated contents.
    static QString inhaltsText(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
        const QString& purpose, const std::optional<QString>& bankReference);

    // The trimmed argument when it has the exact form of a `stableID` digest
    // (64 characters 0-9a-f), otherwise nullopt.
    static std::optional<QString> eigeneKennung(const std::optional<QString>& kandidat);

    // `stableID` of this posting's own fields.
    QString inhaltsKennung() const;
};

// Assigns content ids to the postings of one account within one read (one file, or one
// fetch with all its pages), in document order. The first posting with a given content
// gets `Posting::stableID`; the n-th (n >= 2) with the same joined text gets the SHA-256 of
// that text followed by "|" and n. Two genuinely different postings with equal content
// (two identical card payments on one day) thus both survive a merge, and reading the
// same statement again yields the same ids. Every reader and importer uses one instance
// per account and read, for the postings whose source supplies no id of its own.
class Kennungsvergabe
{
public:
    QString kennung(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
        const QString& purpose, const std::optional<QString>& bankReference);
    QString kennung(const Posting& p)
    {
        return kennung(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference);
    }

private:
    QHash<QString, int> m_anzahl;
};

// Newest booking date first; postings of the same instant keep their order (stable).
void sortiereNachBuchungsdatum(QList<Posting>& postings);

namespace json {
template <> struct Codec<Posting>
{
    static void write(Writer& w, const Posting& p);
    static Posting read(const Value& v);
};
} // namespace json

} // namespace pq
