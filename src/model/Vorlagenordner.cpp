/*
 * Holds the fixed list of icon names a template folder may use, and the JSON codec for folders.
 * The list is built once on the first call and handed out by reference. Its first entry matches
 * the default that symbol() returns.
 */
#include "model/Vorlagenordner.h"

namespace pq {

const QStringList& Vorlagenordner::symbolChoices()
{
    static const QStringList symbole { QStringLiteral("folder"), QStringLiteral("folder.fill"),
        QStringLiteral("tray.full"), QStringLiteral("archivebox"), QStringLiteral("shippingbox"),
        QStringLiteral("house"), QStringLiteral("building.2"), QStringLiteral("car"), QStringLiteral("cart"),
        QStringLiteral("creditcard"), QStringLiteral("heart"), QStringLiteral("cross.case"),
        QStringLiteral("graduationcap"), QStringLiteral("airplane"), QStringLiteral("gift"),
        QStringLiteral("wrench.and.screwdriver"), QStringLiteral("bolt"), QStringLiteral("drop"),
        QStringLiteral("flame"), QStringLiteral("leaf") };
    return symbole;
}

namespace json {

void Codec<Vorlagenordner>::write(Writer& w, const Vorlagenordner& o)
{
    w.startObject();
    w.field(u"id", o.id);
    w.field(u"name", o.name);
    w.optionalField(u"elternID", o.elternID);
    w.optionalField(u"colorName", o.colorName);
    w.optionalField(u"symbolName", o.symbolName);
    w.endObject();
}

Vorlagenordner Codec<Vorlagenordner>::read(const Value& v)
{
    const ObjectReader r(v, u"Vorlagenordner");
    Vorlagenordner o;
    // id and elternID go through the reader's UUID checks. The colour and symbol names are read as
    // plain optional text, so any value is accepted here.
    o.id = r.requiredUuid(u"id");
    o.name = r.required<QString>(u"name");
    o.elternID = r.optionalUuid(u"elternID");
    o.colorName = r.optional<QString>(u"colorName");
    o.symbolName = r.optional<QString>(u"symbolName");
    return o;
}

} // namespace json

} // namespace pq
