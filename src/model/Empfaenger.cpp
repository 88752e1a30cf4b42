/*
 * Converts a payee entry to and from a JSON object with the same field names in both directions,
 * so a written entry reads back equal. The id, name, IBAN and use count are required on reading,
 * while BIC, note and last use may be absent and stay empty.
 */
#include "model/Empfaenger.h"

namespace pq {

namespace json {

void Codec<Empfaenger>::write(Writer& w, const Empfaenger& e)
{
    w.startObject();
    w.field(u"id", e.id);
    w.field(u"name", e.name);
    w.field(u"iban", e.iban);
    w.optionalField(u"bic", e.bic);
    w.optionalField(u"notiz", e.notiz);
    w.optionalField(u"zuletzt", e.zuletzt);
    w.field(u"anzahl", e.anzahl);
    w.endObject();
}

Empfaenger Codec<Empfaenger>::read(const Value& v)
{
    const ObjectReader r(v, u"Empfänger");
    Empfaenger e;
    // The id is read as a UUID, not as plain text as the name and IBAN are.
    e.id = r.requiredUuid(u"id");
    e.name = r.required<QString>(u"name");
    e.iban = r.required<QString>(u"iban");
    e.bic = r.optional<QString>(u"bic");
    e.notiz = r.optional<QString>(u"notiz");
    e.zuletzt = r.optional<QDateTime>(u"zuletzt");
    e.anzahl = r.required<int>(u"anzahl");
    return e;
}

} // namespace json

} // namespace pq
