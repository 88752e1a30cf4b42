#pragma once

#include "model/AccountGroup.h"
#include "model/Category.h"
#include "model/Empfaenger.h"
#include "model/Json.h"
#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace pq {

// A database document written by a newer program version. Opening it here would drop
// whatever that version added at the next save, so it is refused.
class NeuereDatenbankFehler : public UserErrorBase<NeuereDatenbankFehler, JsonFehler>
{
public:
    using UserErrorBase::UserErrorBase;
    NeuereDatenbankFehler();
};

// The root record of the database file. An absent list and a present empty list differ:
// the store gives absent categories the starter set and rebuilds an absent payee book.
struct Database
{
    int formatVersion = aktuelleFormatVersion;
    AccountGroup root = AccountGroup::leereWurzel();
    QDateTime savedAt = QDateTime::currentDateTimeUtc();
    std::optional<QList<Category>> categories;
    std::optional<QList<Zahlungsauftrag>> ueberweisungen;
    std::optional<QList<Vorlage>> vorlagen;
    std::optional<QList<Vorlagenordner>> vorlagenordner;
    std::optional<QList<Empfaenger>> empfaenger;

    bool operator==(const Database&) const = default;

    // The only version this program writes; documents of a later version are refused on reading.
    static constexpr int aktuelleFormatVersion = 1;

    // A new document: the empty root, saved now, the starter categories or a present empty
    // list of categories, the other lists absent.
    static Database empty(bool mitKategorien = true);
};

namespace json {
template <> struct Codec<Database>
{
    static void write(Writer& w, const Database& d);
    static Database read(const Value& v); // throws NeuereDatenbankFehler for a newer format
    // Reads the postings of every account while the document is parsed (parseAnOrt): a
    // database's node table then holds everything but its postings.
    static const Vorleser& vorleser();
};
} // namespace json

} // namespace pq
