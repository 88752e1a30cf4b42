#include "model/Database.h"

namespace pq {

NeuereDatenbankFehler::NeuereDatenbankFehler()
    : UserErrorBase(QStringLiteral("Diese Datenbank wurde mit einer neueren Programmversion gespeichert und kann "
                                   "hier nicht geöffnet werden."))
{
}

Database Database::empty(bool mitKategorien)
{
    Database d;
    d.categories = mitKategorien ? Category::starterSet() : QList<Category>();
    return d;
}

namespace json {

void Codec<Database>::write(Writer& w, const Database& d)
{
    w.startObject();
    w.field(u"formatVersion", d.formatVersion);
    w.field(u"root", d.root);
    w.field(u"savedAt", d.savedAt);
    w.optionalField(u"categories", d.categories);
    w.optionalField(u"ueberweisungen", d.ueberweisungen);
    w.optionalField(u"vorlagen", d.vorlagen);
    w.optionalField(u"vorlagenordner", d.vorlagenordner);
    w.optionalField(u"empfaenger", d.empfaenger);
    w.endObject();
}

Database Codec<Database>::read(const Value& v)
{
    const ObjectReader r(v, u"Datenbank");
    Database d;
    // The version is checked before anything else: a newer document may use its
    // fields differently, and reading it as ours would lose what we do not know.
    d.formatVersion = r.required<int>(u"formatVersion");
    if (d.formatVersion > Database::aktuelleFormatVersion)
        throw NeuereDatenbankFehler();
    d.root = r.required<AccountGroup>(u"root");
    d.savedAt = r.required<QDateTime>(u"savedAt");
    d.categories = r.optional<QList<Category>>(u"categories");
    d.ueberweisungen = r.optional<QList<Zahlungsauftrag>>(u"ueberweisungen");
    d.vorlagen = r.optional<QList<Vorlage>>(u"vorlagen");
    d.vorlagenordner = r.optional<QList<Vorlagenordner>>(u"vorlagenordner");
    d.empfaenger = r.optional<QList<Empfaenger>>(u"empfaenger");
    return d;
}

} // namespace json

} // namespace pq
