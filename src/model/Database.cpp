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

namespace {

// The path to the postings: root › (groups › …) › accounts › postings.
class Datenbankvorleser : public Vorleser
{
public:
    enum Rolle { datenbank = anfang + 1, bereich, bereiche, konten, konto, umsaetze };

    int rolle(int eltern, QByteArrayView schluessel, Value::Typ typ) const override
    {
        const bool objekt = typ == Value::Typ::object;
        const bool liste = typ == Value::Typ::array;
        switch (eltern) {
        case anfang:
            return objekt ? datenbank : keine;
        case datenbank:
            return objekt && schluessel == "root" ? bereich : keine;
        case bereich:
            if (liste && schluessel == "groups")
                return bereiche;
            return liste && schluessel == "accounts" ? konten : keine;
        case bereiche:
            return objekt ? bereich : keine;
        case konten:
            return objekt ? konto : keine;
        case konto:
            return liste && schluessel == "postings" ? umsaetze : keine;
        default:
            return keine;
        }
    }

    bool liestVoraus(int rolle) const override { return rolle == umsaetze; }

    std::unique_ptr<Vorgelesen> liste(int) const override { return std::make_unique<VorgeleseneUmsaetze>(); }

    void lies(Vorgelesen& liste, const Value& element, Textvorrat& vorrat) const override
    {
        // Read in place: moving each posting in from a temporary was a tenth of the open.
        QList<Posting>& umsaetze = static_cast<VorgeleseneUmsaetze&>(liste).liste;
        Posting& p = umsaetze.emplace_back();
        try {
            Codec<Posting>::read(element, vorrat, p);
        } catch (...) {
            umsaetze.removeLast(); // a failed element is not in the list, as before
            throw;
        }
    }

    void bereite(Vorgelesen& liste, qsizetype anzahl) const override
    {
        static_cast<VorgeleseneUmsaetze&>(liste).bereite(anzahl);
    }

    qsizetype platzJeElement() const override { return sizeof(Posting); }

    void liesAn(Vorgelesen& liste, qsizetype index, const Value& element, Textvorrat& vorrat) const override
    {
        // Each thread builds only its own places of the room.
        Codec<Posting>::read(element, vorrat, static_cast<VorgeleseneUmsaetze&>(liste).baue(index));
    }
};

} // namespace

const Vorleser& Codec<Database>::vorleser()
{
    static const Datenbankvorleser vorleser;
    return vorleser;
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
