/*
 * Writes a payment template as a JSON object and reads it back. The order is nested through
 * Zahlungsauftrag's codec, and an absent ordnerID leaves the template at the top level.
 */
#include "model/Vorlage.h"

namespace pq {

namespace json {

void Codec<Vorlage>::write(Writer& w, const Vorlage& v)
{
    w.startObject();
    w.field(u"id", v.id);
    w.field(u"name", v.name);
    w.optionalField(u"ordnerID", v.ordnerID);
    w.field(u"auftrag", v.auftrag);
    w.field(u"angelegtAm", v.angelegtAm);
    w.endObject();
}

Vorlage Codec<Vorlage>::read(const Value& v)
{
    const ObjectReader r(v, u"Vorlage");
    Vorlage vorlage;
    vorlage.id = r.requiredUuid(u"id");
    vorlage.name = r.required<QString>(u"name");
    vorlage.ordnerID = r.optionalUuid(u"ordnerID");
    vorlage.auftrag = r.required<Zahlungsauftrag>(u"auftrag");
    vorlage.angelegtAm = r.required<QDateTime>(u"angelegtAm");
    return vorlage;
}

} // namespace json

} // namespace pq
