/*
 * Implements the account record: an id built from bank code and account identifier, queries over
 * the business transactions the bank permits, bookkeeping of new postings, display lookups for
 * colours, symbols and account kinds, and the JSON codec. The new-posting methods all rely on
 * isNew, which compares a posting's time added with lastSeen. machePlatzFuerNeue rewrites those
 * times while keeping what isNew answers for every posting. The codec writes and reads the same
 * keys and treats the same fields as required.
 */
#include "model/BankAccount.h"

#include <QHash>
#include <algorithm>

namespace pq {

BankAccount BankAccount::neu(const QString& bankCode, const QString& accountIdentifier, const QString& displayName)
{
    BankAccount konto;
    // Example: bank code 12345678 and identifier 42 give the id "12345678:42".
    konto.id = kennung(bankCode, accountIdentifier);
    konto.displayName = displayName;
    return konto;
}

QString BankAccount::kennung(const QString& bankCode, const QString& accountIdentifier)
{
    return bankCode + u':' + accountIdentifier;
}

QString BankAccount::bankCode() const
{
    const qsizetype doppelpunkt = id.indexOf(u':');
    // Splits at the first colon only, so later colons stay in the identifier part; an id without a
    // colon counts whole as its bank code.
    return doppelpunkt < 0 ? id : id.left(doppelpunkt);
}

std::optional<bool> BankAccount::fuehrtUmsaetze() const
{
    // A missing or empty list means the bank has not answered, which is kept apart from a definite
    // false.
    if (!bankVorfaelle || bankVorfaelle->isEmpty())
        return std::nullopt;
    // Either of the two segment names in the list is enough.
    return bankVorfaelle->contains(QStringLiteral("HKCAZ")) || bankVorfaelle->contains(QStringLiteral("HKKAZ"));
}

std::optional<bool> BankAccount::darfBeiDerBank(const QString& segment) const
{
    if (!bankVorfaelle || bankVorfaelle->isEmpty())
        return std::nullopt;
    return bankVorfaelle->contains(segment);
}

bool BankAccount::isNew(const Posting& posting) const
{
    // A posting without a time added is never new, whatever lastSeen says.
    if (!posting.addedAt)
        return false;
    // Without lastSeen every posting with a time added is new; the comparison is strict, so a
    // posting added exactly at lastSeen counts as seen.
    return !lastSeen || *posting.addedAt > *lastSeen;
}

QSet<Umsatzkennung> BankAccount::newPostingIDs() const
{
    QSet<Umsatzkennung> ids;
    for (const Posting& p : postings) {
        if (isNew(p))
            ids.insert(p.id);
    }
    return ids;
}

bool BankAccount::hasNewPostings() const
{
    return std::any_of(postings.cbegin(), postings.cend(), [this](const Posting& p) { return isNew(p); });
}

void BankAccount::machePlatzFuerNeue(const QDateTime& ab)
{
    // Example: ab 10:00:00 and lastSeen 10:05:00. A posting added at 10:03 (seen) becomes
    // 09:59:59, one added at 10:07 (new) becomes 10:00:00, and one added at 09:00 stays. lastSeen
    // becomes 09:59:59, so 10:00:00 is still later than it and 09:59:59 is not.
    const QDateTime davor = ab.addSecs(-1);
    // The time added a posting gets: the same unless it lies at or after `ab`.
    auto zeit = [&](const Posting& p) {
        if (!p.addedAt || *p.addedAt < ab)
            return p.addedAt;
        return std::optional<QDateTime>(isNew(p) ? ab : davor);
    };
    // The postings are only written when one moves: most accounts share their list unchanged.
    if (std::any_of(postings.cbegin(), postings.cend(),
            [&](const Posting& p) { return p.addedAt && *p.addedAt >= ab && zeit(p) != p.addedAt; })) {
        for (Posting& p : postings)
            p.addedAt = zeit(p); // reads the `lastSeen` not yet moved
    }
    // A lastSeen before ab stays as it is: every time at or after ab is already later than it, and
    // seen postings lie before it.
    if (lastSeen && *lastSeen >= ab)
        lastSeen = davor;
}

QString BankAccount::farbname() const
{
    // An absent colour goes through Category::farbname as "grau", so every account's name comes
    // from the same lookup.
    return Category::farbname(colorName.value_or(QStringLiteral("grau")));
}

QString BankAccount::symbolLabel(const QString& symbol)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("banknote"), QStringLiteral("Geldschein") },
        { QStringLiteral("creditcard"), QStringLiteral("Kreditkarte") },
        { QStringLiteral("building.columns"), QStringLiteral("Bankgebäude") },
        { QStringLiteral("building.2"), QStringLiteral("Firma") },
        { QStringLiteral("house"), QStringLiteral("Haus") },
        { QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("Kursverlauf") },
        { QStringLiteral("chart.pie"), QStringLiteral("Anteile") },
        { QStringLiteral("lock"), QStringLiteral("Schloss") },
        { QStringLiteral("key"), QStringLiteral("Schlüssel") },
        { QStringLiteral("shippingbox"), QStringLiteral("Paket") },
        { QStringLiteral("car"), QStringLiteral("Auto") },
        { QStringLiteral("cart"), QStringLiteral("Einkauf") },
        { QStringLiteral("airplane"), QStringLiteral("Reise") },
        { QStringLiteral("stethoscope"), QStringLiteral("Gesundheit") },
        { QStringLiteral("graduationcap"), QStringLiteral("Ausbildung") },
        { QStringLiteral("briefcase"), QStringLiteral("Geschäftlich") },
        { QStringLiteral("gift"), QStringLiteral("Geschenk") },
        { QStringLiteral("umbrella"), QStringLiteral("Versicherung") },
        { QStringLiteral("wrench.and.screwdriver"), QStringLiteral("Handwerk") },
        { QStringLiteral("person.2"), QStringLiteral("Gemeinsam") },
        { QStringLiteral("tray.full"), QStringLiteral("Sammlung") },
        { QStringLiteral("folder"), QStringLiteral("Ordner") },
        { QStringLiteral("globe.europe.africa"), QStringLiteral("Ausland") },
        { QStringLiteral("star"), QStringLiteral("Wichtig") },
    };
    // Unknown names come back unchanged. The table also labels tray.full, folder,
    // globe.europe.africa and star, which symbolChoices does not list.
    return labels.value(symbol, symbol);
}

const QStringList& BankAccount::kontoarten()
{
    // The order in which the kinds are offered; istPayPal compares kontoart with the literal
    // "PayPal" from this list.
    static const QStringList arten { QStringLiteral("Girokonto"), QStringLiteral("Sparkonto"),
        QStringLiteral("Tagesgeld"), QStringLiteral("Festgeld"), QStringLiteral("Kreditkarte"), QStringLiteral("Depot"),
        QStringLiteral("Bargeld"), QStringLiteral("Darlehen"), QStringLiteral("PayPal") };
    return arten;
}

const QStringList& BankAccount::symbolChoices()
{
    // The order the picker offers; each of these has a German label in symbolLabel.
    static const QStringList symbole { QStringLiteral("banknote"), QStringLiteral("creditcard"),
        QStringLiteral("building.columns"), QStringLiteral("building.2"), QStringLiteral("house"),
        QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("chart.pie"), QStringLiteral("lock"),
        QStringLiteral("key"), QStringLiteral("shippingbox"), QStringLiteral("car"), QStringLiteral("cart"),
        QStringLiteral("airplane"), QStringLiteral("stethoscope"), QStringLiteral("graduationcap"),
        QStringLiteral("briefcase"), QStringLiteral("gift"), QStringLiteral("umbrella"),
        QStringLiteral("wrench.and.screwdriver"), QStringLiteral("person.2") };
    return symbole;
}

namespace json {

void Codec<BankAccount>::write(Writer& w, const BankAccount& a)
{
    // Keys match those in read one to one, and every std::optional member goes through
    // optionalField.
    w.startObject();
    w.field(u"id", a.id);
    w.field(u"displayName", a.displayName);
    w.optionalField(u"productName", a.productName);
    w.optionalField(u"holeKontoauszuege", a.holeKontoauszuege);
    w.optionalField(u"iban", a.iban);
    w.optionalField(u"accountNumber", a.accountNumber);
    w.optionalField(u"bic", a.bic);
    w.field(u"balance", a.balance);
    w.field(u"currencyCode", a.currencyCode);
    w.field(u"pendingTotal", a.pendingTotal);
    w.optionalField(u"lastUpdate", a.lastUpdate);
    w.field(u"symbolName", a.symbolName);
    w.optionalField(u"colorName", a.colorName);
    w.optionalField(u"lastSeen", a.lastSeen);
    w.field(u"postings", a.postings);
    w.optionalField(u"abrufFehler", a.abrufFehler);
    w.optionalField(u"saldoTrotzAbrufFehler", a.saldoTrotzAbrufFehler);
    w.optionalField(u"saldostaende", a.saldostaende);
    w.optionalField(u"bankVorfaelle", a.bankVorfaelle);
    w.optionalField(u"wertpapiere", a.wertpapiere);
    w.optionalField(u"owner", a.owner);
    w.optionalField(u"kontoart", a.kontoart);
    w.optionalField(u"offline", a.offline);
    w.optionalField(u"aufgeloest", a.aufgeloest);
    w.endObject();
}

BankAccount Codec<BankAccount>::read(const Value& v)
{
    const ObjectReader r(v, u"Konto");
    BankAccount a;
    // Seven fields are required: id, displayName, balance, currencyCode, pendingTotal, symbolName
    // and postings, the ones write emits with field. So the struct's defaults for currencyCode and
    // symbolName apply to accounts made with neu, not to accounts that are read.
    a.id = r.required<QString>(u"id");
    a.displayName = r.required<QString>(u"displayName");
    a.productName = r.optional<QString>(u"productName");
    a.holeKontoauszuege = r.optional<bool>(u"holeKontoauszuege");
    a.iban = r.optional<QString>(u"iban");
    a.accountNumber = r.optional<QString>(u"accountNumber");
    a.bic = r.optional<QString>(u"bic");
    a.balance = r.required<Decimal>(u"balance");
    a.currencyCode = r.required<QString>(u"currencyCode");
    a.pendingTotal = r.required<Decimal>(u"pendingTotal");
    a.lastUpdate = r.optional<QDateTime>(u"lastUpdate");
    a.symbolName = r.required<QString>(u"symbolName");
    a.colorName = r.optional<QString>(u"colorName");
    a.lastSeen = r.optional<QDateTime>(u"lastSeen");
    a.postings = r.required<QList<Posting>>(u"postings");
    a.abrufFehler = r.optional<QString>(u"abrufFehler");
    a.saldoTrotzAbrufFehler = r.optional<bool>(u"saldoTrotzAbrufFehler");
    a.saldostaende = r.optional<QList<Saldostand>>(u"saldostaende");
    a.bankVorfaelle = r.optional<QStringList>(u"bankVorfaelle");
    a.wertpapiere = r.optional<QList<Wertpapier>>(u"wertpapiere");
    a.owner = r.optional<QString>(u"owner");
    a.kontoart = r.optional<QString>(u"kontoart");
    a.offline = r.optional<bool>(u"offline");
    a.aufgeloest = r.optional<bool>(u"aufgeloest");
    return a;
}

} // namespace json

} // namespace pq
