/*
 * Maps colour names to display colours and German labels through one static table, builds
 * categories and the starter set, and writes and reads categories as JSON objects. Every colour
 * query goes through `eintrag`, which looks the name up in the table and falls back to the table's
 * last row, so any unknown name resolves to the grey entry. `colorNames` is built from the same
 * table, so the picker order and the lookup table always agree. The codec writes the four fields
 * in a fixed order and reads all four back with `required`.
 */
#include "model/Category.h"

#include "model/Uuid.h"

#include <algorithm>
#include <array>

namespace pq {

namespace {

// One row of the colour table: the stored key, the label shown to the user and its RGB value.
struct Farbeintrag
{
    const char16_t* name;
    const char16_t* label;
    Anzeigefarbe farbe;
};

// The platform's standard named colours (light appearance), in picker order; the last is the fallback.
const std::array<Farbeintrag, 10>& farbtabelle()
{
    // A function-local static, so the table is built once, on first use, and every caller sees the
    // same array.
    static const std::array<Farbeintrag, 10> tabelle { {
        { u"rot", u"Rot", { 255, 59, 48 } },
        { u"orange", u"Orange", { 255, 149, 0 } },
        { u"gelb", u"Gelb", { 255, 204, 0 } },
        { u"gruen", u"Grün", { 52, 199, 89 } },
        { u"tuerkis", u"Türkis", { 48, 176, 199 } },
        { u"blau", u"Blau", { 0, 122, 255 } },
        { u"lila", u"Lila", { 175, 82, 222 } },
        { u"pink", u"Pink", { 255, 45, 85 } },
        { u"braun", u"Braun", { 162, 132, 94 } },
        { u"grau", u"Grau", { 142, 142, 147 } },
    } };
    return tabelle;
}

const Farbeintrag& eintrag(const QString& name)
{
    const auto& tabelle = farbtabelle();
    // A linear, exact comparison, so case matters and "Rot" matches no key.
    const auto it = std::find_if(
        tabelle.begin(), tabelle.end(), [&](const Farbeintrag& e) { return QStringView(e.name) == name; });
    // With no match, the last row is returned: an empty or misspelt name gives the grey entry.
    return it != tabelle.end() ? *it : tabelle.back();
}

} // namespace

Category Category::neu(
    const std::optional<QString>& id, const QString& name, const QString& colorName, const QStringList& rules)
{
    // Only an absent id gets a fresh UUID; a present but empty id is kept as it is.
    return Category { id ? *id : Uuid::neu(), name, colorName, rules };
}

const QStringList& Category::colorNames()
{
    // Built once from the table, so it lists the keys from "rot" to "grau" in table order.
    static const QStringList namen = [] {
        QStringList liste;
        for (const Farbeintrag& e : farbtabelle())
            liste.append(QString::fromUtf16(e.name));
        return liste;
    }();
    return namen;
}

QString Category::farbname(const QString& name)
{
    return QString::fromUtf16(eintrag(name).name);
}

Anzeigefarbe Category::color(const QString& name)
{
    return eintrag(name).farbe;
}

QString Category::colorLabel(const QString& name)
{
    return QString::fromUtf16(eintrag(name).label);
}

QList<Category> Category::starterSet()
{
    // Turns the UTF-16 literals into a Category; these ids are fixed words, not UUIDs.
    const auto k = [](const char16_t* id, const char16_t* name, const char16_t* farbe,
                       std::initializer_list<const char16_t*> regeln) {
        QStringList liste;
        for (const char16_t* r : regeln)
            liste.append(QString::fromUtf16(r));
        return Category { QString::fromUtf16(id), QString::fromUtf16(name), QString::fromUtf16(farbe), liste };
    };
    // List order decides between rules, because the first matching category wins. A posting text
    // containing both "gehalt" and "miete" gets "einkommen".
    return {
        k(u"einkommen", u"Einkommen", u"gruen", { u"gehalt", u"lohn", u"honorar" }),
        k(u"wohnen", u"Wohnen", u"blau", { u"miete", u"nebenkosten", u"hausgeld" }),
        k(u"energie", u"Strom und Gas", u"orange", { u"stadtwerke", u"strom", u"gas" }),
        k(u"internet", u"Internet und Telefon", u"tuerkis", { u"telekom", u"vodafone", u"internet" }),
        k(u"versicherungen", u"Versicherungen", u"lila", { u"versicherung", u"allianz", u"debeka" }),
        k(u"lebensmittel", u"Lebensmittel", u"gelb", { u"edeka", u"rewe", u"aldi", u"lidl", u"penny" }),
        k(u"auto", u"Auto", u"braun", { u"tankstelle", u"aral", u"shell", u"werkstatt", u"parkgarage" }),
        k(u"bargeld", u"Bargeld", u"grau", { u"bargeldauszahlung", u"geldautomat", u"barauszahlung" }),
        k(u"bankgebuehren", u"Bankgebühren", u"rot", { u"entgelt", u"kontoführung", u"gebühr" }),
        k(u"einkauf", u"Einkauf", u"pink", { u"amazon", u"otto", u"zalando" }),
    };
}

namespace json {

void Codec<Category>::write(Writer& w, const Category& c)
{
    w.startObject();
    w.field(u"id", c.id);
    w.field(u"name", c.name);
    w.field(u"colorName", c.colorName);
    w.field(u"rules", c.rules);
    w.endObject();
}

Category Codec<Category>::read(const Value& v)
{
    const ObjectReader r(v, u"Kategorie");
    Category c;
    // `colorName` is kept as stored, even when it names no known colour; the lookups fall back to
    // grey only when it is used.
    c.id = r.required<QString>(u"id");
    c.name = r.required<QString>(u"name");
    c.colorName = r.required<QString>(u"colorName");
    c.rules = r.required<QList<QString>>(u"rules");
    return c;
}

} // namespace json

} // namespace pq
