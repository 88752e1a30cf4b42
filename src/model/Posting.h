#pragma once

#include "model/Decimal.h"
#include "model/Json.h"
#include "model/Sha256.h"
#include "model/Umsatzkennung.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <cstring>
#include <optional>
#include <vector>

namespace pq {

// One booked or pending money movement of an account ("Umsatz").
// Identity is `id`: a source's own digest-shaped id, a random UUID text for postings
// entered by hand, or otherwise the content digest (`stableID`).
struct Posting
{
    Umsatzkennung id;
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

} // namespace pq

// Every member moves by a plain memory copy (Qt's shared types, optionals of them and the
// decimal's inline digits hold no pointer into themselves), so lists of postings grow by
// realloc instead of moving each element.
Q_DECLARE_TYPEINFO(pq::Posting, Q_RELOCATABLE_TYPE);

namespace pq {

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
    Umsatzkennung kennung(const QDateTime& bookingDate, const Decimal& amount, const QString& counterpartyName,
        const QString& purpose, const std::optional<QString>& bankReference);
    Umsatzkennung kennung(const Posting& p)
    {
        return kennung(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference);
    }
    // The same for a reader that knows the booking's calendar day in the system's time zone
    // (the day it read), which spares converting the booking date back into local time.
    Umsatzkennung kennung(const QDate& lokalerTag, const Posting& p);
    // Makes room for the contents of `anzahl` more postings at once, for a reader that can
    // tell how many will come.
    void erwarte(qsizetype anzahl)
    {
        if (anzahl > 0)
            m_anzahl.reserve(m_anzahl.size() + anzahl);
    }

    // Contents are counted by their digest: a statement of 100,000 postings would
    // otherwise keep each joined text a second time.
    struct Inhalt
    {
        Sha256::Roh digest;
        bool operator==(const Inhalt&) const = default;
    };

private:
    Umsatzkennung kennungAmTag(const QDate& tag, const Decimal& amount, const QString& counterpartyName,
        const QString& purpose, const std::optional<QString>& bankReference);

    QHash<Inhalt, int> m_anzahl;
};

inline size_t qHash(const Kennungsvergabe::Inhalt& inhalt, size_t seed = 0) noexcept
{
    // The digest is uniformly distributed already: any eight of its bytes make a good hash.
    size_t h;
    std::memcpy(&h, inhalt.digest.data(), sizeof h);
    return h ^ seed;
}

// Newest booking date first; postings of the same instant keep their order (stable).
void sortiereNachBuchungsdatum(QList<Posting>& postings);

namespace json {
template <> struct Codec<Posting>
{
    static void write(Writer& w, const Posting& p);
    static Posting read(const Value& v);
    // The same into `p`, a fresh posting, with the repeated texts taken from `vorrat`.
    static void read(const Value& v, Textvorrat& vorrat, Posting& p);
};

// The postings of one account, read while the database document was parsed. Threads that
// read a long list build its postings in room made for all of them at once, each posting
// where it belongs and in any order; `fertig` makes them the list once every one is there.
// Building them there, rather than in a list of default postings made first on one thread,
// spreads the first touch of that memory over the threads.
class VorgeleseneUmsaetze : public Vorgelesen
{
public:
    VorgeleseneUmsaetze() = default;
    ~VorgeleseneUmsaetze() override;
    VorgeleseneUmsaetze(const VorgeleseneUmsaetze&) = delete;
    VorgeleseneUmsaetze& operator=(const VorgeleseneUmsaetze&) = delete;

    // Room for `anzahl` postings, none of them built.
    void bereite(qsizetype anzahl);
    // The posting at `index` of the room, built fresh; each index once, from any thread.
    Posting& baue(qsizetype index);
    // With every posting of the room built, they become `liste`; otherwise (the read
    // stopped early) those built are dropped and `liste` stays as it is.
    void fertig() override;

    QList<Posting> liste;

private:
    void raeume() noexcept;

    QArrayDataPointer<Posting> m_platz;
    std::vector<unsigned char> m_gebaut; // per place of the room: whether built
};

// A list of postings as any list, or, read ahead, the postings already read (or their error).
template <> struct Codec<QList<Posting>> : ListenCodec<Posting>
{
    static QList<Posting> read(const Value& v);
};
} // namespace json

} // namespace pq
