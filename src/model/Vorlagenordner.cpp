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

QString uuidFeld(const QString& text, QStringView feld, QStringView was)
{
    if (const std::optional<QUuid> uuid = Uuid::parse(text))
        return Uuid::text(*uuid);
    throw JsonFehler(QStringLiteral("Keine gültige UUID: ") + zitiert(text) + QStringLiteral(" (Feld „") + feld
        + QStringLiteral("“ in „") + was + QStringLiteral("“)"));
}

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
    const QStringView was = u"Vorlagenordner";
    const ObjectReader r(v, was);
    Vorlagenordner o;
    o.id = uuidFeld(r.required<QString>(u"id"), u"id", was);
    o.name = r.required<QString>(u"name");
    if (const std::optional<QString> eltern = r.optional<QString>(u"elternID"))
        o.elternID = uuidFeld(*eltern, u"elternID", was);
    o.colorName = r.optional<QString>(u"colorName");
    o.symbolName = r.optional<QString>(u"symbolName");
    return o;
}

} // namespace json

} // namespace pq
