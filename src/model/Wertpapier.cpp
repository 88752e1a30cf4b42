/*
 * Derives the purchase value, profit and profit share of a depot position, and maps the position
 * to JSON. Each figure builds on the one before: gewinn needs einstandswert, and gewinnAnteil
 * needs both. A missing input, a nominal holding or a Decimal error gives no value instead of an
 * exception.
 */
#include "model/Wertpapier.h"

namespace pq {

namespace {

// The quotient of the profit share is a fraction for a percentage display; twenty
// places are far more than any display needs and keep the result exact enough.
constexpr int anteilStellen = 20;

} // namespace

QString Wertpapier::id() const
{
    if (isin)
        return *isin;
    if (wkn)
        return *wkn;
    return name;
}

std::optional<Decimal> Wertpapier::einstandswert() const
{
    // Positions held as a nominal amount, and positions lacking quantity or purchase price, get no
    // purchase value.
    if (istNennwert || !anzahl || !einstand)
        return std::nullopt;
    try {
        return *anzahl * *einstand;
    } catch (const DecimalFehler&) {
        // A product beyond 38 digits cannot be shown exactly; the position then has no purchase value.
        return std::nullopt;
    }
}

std::optional<Decimal> Wertpapier::gewinn() const
{
    const std::optional<Decimal> basis = einstandswert();
    if (!basis || !wert)
        return std::nullopt;
    try {
        return *wert - *basis;
    } catch (const DecimalFehler&) {
        return std::nullopt;
    }
}

std::optional<Decimal> Wertpapier::gewinnAnteil() const
{
    const std::optional<Decimal> basis = einstandswert();
    const std::optional<Decimal> g = gewinn();
    // A zero purchase value is refused before dividing.
    if (!basis || !g || basis->isZero())
        return std::nullopt;
    try {
        // Example: 10 units bought at 50 give a basis of 500. A value of 600 then gives a profit
        // of 100 and a share of 0.2, a fraction and not a percentage.
        return g->geteilt(*basis, anteilStellen);
    } catch (const DecimalFehler&) {
        return std::nullopt;
    }
}

namespace json {

void Codec<Wertpapier>::write(Writer& w, const Wertpapier& p)
{
    w.startObject();
    w.optionalField(u"isin", p.isin);
    w.optionalField(u"wkn", p.wkn);
    w.field(u"name", p.name);
    w.optionalField(u"anzahl", p.anzahl);
    w.field(u"istNennwert", p.istNennwert);
    w.optionalField(u"kurs", p.kurs);
    w.optionalField(u"kurswaehrung", p.kurswaehrung);
    w.field(u"kursInProzent", p.kursInProzent);
    w.optionalField(u"kursTag", p.kursTag);
    w.optionalField(u"kursort", p.kursort);
    w.optionalField(u"einstand", p.einstand);
    w.optionalField(u"einstandswaehrung", p.einstandswaehrung);
    w.optionalField(u"wert", p.wert);
    w.optionalField(u"waehrung", p.waehrung);
    w.endObject();
}

Wertpapier Codec<Wertpapier>::read(const Value& v)
{
    const ObjectReader r(v, u"Wertpapier");
    Wertpapier p;
    p.isin = r.optional<QString>(u"isin");
    p.wkn = r.optional<QString>(u"wkn");
    p.name = r.required<QString>(u"name");
    p.anzahl = r.optional<Decimal>(u"anzahl");
    // The two flags are required on read and always written, unlike the optional fields, which may
    // be absent.
    p.istNennwert = r.required<bool>(u"istNennwert");
    p.kurs = r.optional<Decimal>(u"kurs");
    p.kurswaehrung = r.optional<QString>(u"kurswaehrung");
    p.kursInProzent = r.required<bool>(u"kursInProzent");
    p.kursTag = r.optional<QDateTime>(u"kursTag");
    p.kursort = r.optional<QString>(u"kursort");
    p.einstand = r.optional<Decimal>(u"einstand");
    p.einstandswaehrung = r.optional<QString>(u"einstandswaehrung");
    p.wert = r.optional<Decimal>(u"wert");
    p.waehrung = r.optional<QString>(u"waehrung");
    return p;
}

} // namespace json

} // namespace pq
