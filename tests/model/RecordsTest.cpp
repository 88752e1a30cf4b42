/*
 * Tests the plain model records and their pure helpers. BankAccount covers derived values,
 * new-posting detection and fixed lists; Wertpapier covers gain arithmetic and id choice;
 * Saldostand covers day normalisation and a capped history. Category covers colours, generated ids
 * and the starter set, CategoryRules covers suggestions and bulk apply, and Vorlagenbaum covers
 * ordering, moves, removal and paths, including cyclic parents. The table cases run through the
 * models' static functions, and small builders in the anonymous namespaces fill only the fields
 * each test reads.
 */
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/CategoryRules.h"
#include "model/Saldostand.h"
#include "model/Vorlage.h"
#include "model/Vorlagenbaum.h"
#include "model/Wertpapier.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace pq;
using namespace pq::test;

namespace {

// A null pointer stands for "no value", so case tables can write nullptr instead of an empty
// optional.
std::optional<Decimal> od(const char* text)
{
    return text ? std::optional<Decimal>(d(text)) : std::nullopt;
}

// Sets only the three texts CategoryRules reads; every other field keeps its default.
Posting umsatzRecords(
    const QString& name, const QString& zweck = {}, std::optional<QString> buchungstext = std::nullopt)
{
    Posting p;
    p.counterpartyName = name;
    p.purpose = zweck;
    p.transactionText = std::move(buchungstext);
    return p;
}

} // namespace

TEST(BankAccount, AbgeleiteteWerte)
{
    // neu joins bank code and account number with a colon to form the id and fills the defaults
    // checked below.
    BankAccount konto
        = BankAccount::neu(QStringLiteral("00000000"), QStringLiteral("0000000001"), QStringLiteral("Giro"));
    EXPECT_EQ(konto.id, QStringLiteral("00000000:0000000001"));
    EXPECT_EQ(konto.bankCode(), QStringLiteral("00000000"));
    EXPECT_EQ(konto.currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(konto.symbolName, QStringLiteral("banknote"));
    EXPECT_TRUE(konto.istAbrufbar());
    EXPECT_EQ(konto.farbname(), QStringLiteral("grau"));

    // bankCode takes the text before the first colon, or the whole id when there is none:
    // "0:DE12:x" gives "0".
    BankAccount ohneDoppelpunkt = konto;
    ohneDoppelpunkt.id = QStringLiteral("handbearbeitet");
    EXPECT_EQ(ohneDoppelpunkt.bankCode(), QStringLiteral("handbearbeitet"));
    BankAccount zweiDoppelpunkte = konto;
    zweiDoppelpunkte.id = QStringLiteral("0:DE12:x");
    EXPECT_EQ(zweiDoppelpunkte.bankCode(), QStringLiteral("0"));

    // Either a true aufgeloest or a true offline blocks fetching.
    konto.offline = false;
    konto.aufgeloest = true;
    EXPECT_FALSE(konto.istAbrufbar());
    konto.aufgeloest = std::nullopt;
    konto.offline = true;
    EXPECT_FALSE(konto.istAbrufbar());

    // Only the exact spelling "PayPal" counts. Lowercase and an absent kontoart do not.
    for (const auto& [art, paypal] : { std::pair { std::optional<QString>(QStringLiteral("PayPal")), true },
             { QStringLiteral("paypal"), false }, { std::nullopt, false } }) {
        konto.kontoart = art;
        EXPECT_EQ(konto.istPayPal(), paypal);
    }

    // An absent or empty list of business cases yields nullopt from both queries, meaning unknown.
    // Otherwise, as the cases show, HKKAZ or HKCAZ means postings are kept, HKCCS must be listed
    // for the transfer check, and matching is case-sensitive ("hkcaz" gives false).
    struct
    {
        std::optional<QStringList> vorfaelle;
        std::optional<bool> umsaetze;
        std::optional<bool> ueberweisung;
    } const vorfallFaelle[] = {
        { std::nullopt, std::nullopt, std::nullopt },
        { QStringList(), std::nullopt, std::nullopt },
        { QStringList { QStringLiteral("HKSAL"), QStringLiteral("HKKAZ") }, true, false },
        { QStringList { QStringLiteral("HKSAL"), QStringLiteral("HKCCS") }, false, true },
        { QStringList { QStringLiteral("HKCAZ") }, true, false },
        { QStringList { QStringLiteral("hkcaz") }, false, false },
    };
    for (const auto& f : vorfallFaelle) {
        konto.bankVorfaelle = f.vorfaelle;
        EXPECT_EQ(konto.fuehrtUmsaetze(), f.umsaetze);
        EXPECT_EQ(konto.darfBeiDerBank(QStringLiteral("HKCCS")), f.ueberweisung);
    }

    // farbname keeps colorName only when it is a known lowercase name; "Blau" falls back to
    // "grau".
    konto.colorName = QStringLiteral("blau");
    EXPECT_EQ(konto.farbname(), QStringLiteral("blau"));
    konto.colorName = QStringLiteral("Blau");
    EXPECT_EQ(konto.farbname(), QStringLiteral("grau"));
}

TEST(BankAccount, NeueUmsaetze)
{
    BankAccount konto = BankAccount::neu(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("K"));
    Posting alt;
    alt.id = QStringLiteral("alt");
    Posting frueh = alt;
    frueh.id = QStringLiteral("frueh");
    frueh.addedAt = utc("2026-03-01T10:00:00Z");
    Posting genau = alt;
    genau.id = QStringLiteral("genau");
    genau.addedAt = utc("2026-03-02T10:00:00Z");
    Posting spaet = alt;
    spaet.id = QStringLiteral("spaet");
    spaet.addedAt = utc("2026-03-02T10:00:01Z");
    konto.postings = { alt, frueh, genau, spaet };

    // With no lastSeen, every posting that has addedAt is new; "alt" has none and never counts.
    EXPECT_EQ(konto.newPostingIDs(),
        (QSet<Umsatzkennung> { QStringLiteral("frueh"), QStringLiteral("genau"), QStringLiteral("spaet") }));
    // Only addedAt strictly after lastSeen counts: "genau", exactly at lastSeen, drops out and
    // "spaet", one second later, stays.
    konto.lastSeen = utc("2026-03-02T10:00:00Z");
    EXPECT_EQ(konto.newPostingIDs(), QSet<Umsatzkennung> { QStringLiteral("spaet") });
    EXPECT_TRUE(konto.hasNewPostings());
    konto.lastSeen = utc("2026-03-03T00:00:00Z");
    EXPECT_FALSE(konto.hasNewPostings());
}

TEST(BankAccount, FesteListen)
{
    // The symbol lists are fixed: each of the 20 choices has a label different from its name, and
    // an unknown symbol comes back as its own label.
    EXPECT_EQ(BankAccount::kontoarten().size(), 9);
    EXPECT_EQ(BankAccount::kontoarten().last(), QStringLiteral("PayPal"));
    EXPECT_EQ(BankAccount::symbolChoices().size(), 20);
    EXPECT_EQ(BankAccount::symbolLabel(QStringLiteral("tray.full")), QStringLiteral("Sammlung"));
    EXPECT_EQ(BankAccount::symbolLabel(QStringLiteral("key")), QStringLiteral("Schlüssel"));
    EXPECT_EQ(BankAccount::symbolLabel(QStringLiteral("unbekannt")), QStringLiteral("unbekannt"));
    for (const QString& s : BankAccount::symbolChoices())
        EXPECT_NE(BankAccount::symbolLabel(s), s) << s.toStdString();
}

TEST(Wertpapier, Gewinnrechnung)
{
    // einstandswert is anzahl × einstand, gewinn is wert − einstandswert and anteil is gewinn /
    // einstandswert. Example: 10 × 50 = 500, 600 − 500 = 100, 100 / 500 = 0.2. istNennwert, a
    // missing anzahl or a missing wert removes the values that depend on them, and a zero
    // einstandswert leaves no anteil. Case 3 × 1 gives 1/3 to 20 decimals.
    struct
    {
        const char* anzahl;
        const char* einstand;
        const char* wert;
        bool nennwert;
        const char* einstandswert;
        const char* gewinn;
        const char* anteil;
    } const faelle[] = {
        { "10", "50", "600", false, "500", "100", "0.2" },
        { "10", "50", "400", false, "500", "-100", "-0.2" },
        { "10", "50", nullptr, false, "500", nullptr, nullptr },
        { "10", "50", "600", true, nullptr, nullptr, nullptr },
        { "10", "0", "20", false, "0", "20", nullptr },
        { nullptr, "50", "600", false, nullptr, nullptr, nullptr },
        { "3", "1", "4", false, "3", "1", "0.33333333333333333333" },
        { "0.5", "100.10", "50.05", false, "50.05", "0", "0" },
        // A product beyond 38 digits cannot be exact: no value rather than a rounded one.
        { "99999999999999999999", "99999999999999999999", "1", false, nullptr, nullptr, nullptr },
    };
    for (const auto& f : faelle) {
        Wertpapier w;
        w.anzahl = od(f.anzahl);
        w.einstand = od(f.einstand);
        w.wert = od(f.wert);
        w.istNennwert = f.nennwert;
        EXPECT_EQ(w.einstandswert(), od(f.einstandswert)) << f.anzahl << " " << f.einstand;
        EXPECT_EQ(w.gewinn(), od(f.gewinn)) << f.anzahl << " " << f.einstand;
        EXPECT_EQ(w.gewinnAnteil(), od(f.anteil)) << f.anzahl << " " << f.einstand;
    }
}

TEST(Wertpapier, KennungUndJson)
{
    // id prefers isin, then wkn, then name. A present but empty isin still wins and gives an empty
    // id.
    Wertpapier w;
    EXPECT_EQ(w.id(), QString());
    w.name = QStringLiteral("Fonds");
    EXPECT_EQ(w.id(), QStringLiteral("Fonds"));
    w.wkn = QStringLiteral("A0RPWH");
    EXPECT_EQ(w.id(), QStringLiteral("A0RPWH"));
    w.isin = QString();
    EXPECT_EQ(w.id(), QString());

    // istNennwert and kursInProzent are both required keys; kurs may be absent.
    EXPECT_THROW(json::decode<Wertpapier>(R"({"name":"X","istNennwert":false})"), JsonFehler);
    EXPECT_THROW(json::decode<Wertpapier>(R"({"name":"X","kursInProzent":false})"), JsonFehler);
    const Wertpapier gelesen = json::decode<Wertpapier>(R"({"name":"X","istNennwert":true,"kursInProzent":false})");
    EXPECT_FALSE(gelesen.kurs.has_value());
    EXPECT_TRUE(gelesen.istNennwert);
}

TEST(Saldostand, Ergaenzen)
{
    // amTag maps a moment to the start of its day in the given zone. 22:30Z is 23:30 on 7 March in
    // Berlin and 23:10Z on 6 March is 00:10 on 7 March, so both map to 6 March 23:00Z. In UTC the
    // same date starts an hour later.
    const Saldostand spaet = Saldostand::amTag(utc("2026-03-07T22:30:00Z"), d("1"), berlin); // 23:30 in Berlin
    const Saldostand frueh = Saldostand::amTag(utc("2026-03-06T23:10:00Z"), d("2"), berlin); // 00:10 in Berlin
    EXPECT_EQ(spaet.tag, utc("2026-03-06T23:00:00Z"));
    EXPECT_EQ(frueh.tag, spaet.tag);
    EXPECT_NE(Saldostand::amTag(utc("2026-03-07T12:00:00Z"), d("1"), QTimeZone::utc()).tag, spaet.tag);

    // The same day replaces; an unsorted history comes back sorted.
    const Saldostand a { utc("2026-03-01T00:00:00Z"), d("10") };
    const Saldostand b { utc("2026-03-02T00:00:00Z"), d("20") };
    const Saldostand c { utc("2026-03-03T00:00:00Z"), d("30") };
    const Saldostand bNeu { b.tag, d("25") };
    EXPECT_EQ(Saldostand::ergaenzt({ c, a, b }, bNeu), (QList<Saldostand> { a, bNeu, c }));
    // The third argument limits the size of the result; with 0, nothing remains.
    EXPECT_EQ(Saldostand::ergaenzt({ a, b, c }, c, 0), QList<Saldostand>());

    // Duplicates of the new day go; duplicates of another day stay in their order.
    const Saldostand b2 { b.tag, d("21") };
    // When c is added, the entries of other days keep their relative order while being sorted: a,
    // a and then b, b2. When bNeu is added, every entry of b's day goes and only bNeu stays for
    // that day.
    EXPECT_EQ(Saldostand::ergaenzt({ b, b2, a, a }, c), (QList<Saldostand> { a, a, b, b2, c }));
    EXPECT_EQ(Saldostand::ergaenzt({ b, b2, a }, bNeu), (QList<Saldostand> { a, bNeu }));

    // At the cap: a later day pushes out the oldest, an earlier day is dropped at once.
    QList<Saldostand> voll;
    // A history of exactly hoechstens days, one per day from 2020-01-01, with amounts 0 to
    // hoechstens−1.
    for (int i = 0; i < Saldostand::hoechstens; ++i)
        voll.append(Saldostand { utc("2020-01-01T00:00:00Z").addDays(i), Decimal(i) });
    const QList<Saldostand> spaeter = Saldostand::ergaenzt(voll, Saldostand { voll.last().tag.addDays(1), d("7") });
    EXPECT_EQ(spaeter.size(), Saldostand::hoechstens);
    EXPECT_EQ(spaeter.first(), voll[1]);
    // A day older than the full history would be cut at once, so the list comes back unchanged.
    // Replacing a day inside it keeps the size.
    EXPECT_EQ(Saldostand::ergaenzt(voll, Saldostand { voll.first().tag.addDays(-1), d("7") }), voll);
    const QList<Saldostand> ersetzt = Saldostand::ergaenzt(voll, Saldostand { voll[5].tag, d("-1") });
    EXPECT_EQ(ersetzt.size(), Saldostand::hoechstens);
    EXPECT_EQ(ersetzt[5].betrag, d("-1"));
}

TEST(Category, FarbenUndErzeugung)
{
    // farbname and colorLabel accept only exact lowercase known names; "Rot", "grün" and the empty
    // string fall back to grau. color for such a name is the grau colour.
    EXPECT_EQ(Category::colorNames().size(), 10);
    struct
    {
        QString name;
        QString farbname;
        QString label;
    } const faelle[] = {
        { QStringLiteral("gruen"), QStringLiteral("gruen"), QStringLiteral("Grün") },
        { QStringLiteral("tuerkis"), QStringLiteral("tuerkis"), QStringLiteral("Türkis") },
        { QStringLiteral("Rot"), QStringLiteral("grau"), QStringLiteral("Grau") },
        { QStringLiteral("grün"), QStringLiteral("grau"), QStringLiteral("Grau") },
        { QString(), QStringLiteral("grau"), QStringLiteral("Grau") },
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Category::farbname(f.name), f.farbname);
        EXPECT_EQ(Category::colorLabel(f.name), f.label);
        EXPECT_EQ(Category::color(f.name), Category::color(f.farbname));
    }
    EXPECT_NE(Category::color(QStringLiteral("rot")), Category::color(QStringLiteral("grau")));

    // Without an id, each call makes a new 36-character uppercase id. A given id is taken as it
    // is, and the colour defaults to grau.
    const Category a = Category::neu(std::nullopt, QStringLiteral("A"));
    const Category b = Category::neu(std::nullopt, QStringLiteral("A"));
    EXPECT_EQ(a.id.size(), 36);
    EXPECT_EQ(a.id, a.id.toUpper());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.colorName, QStringLiteral("grau"));
    EXPECT_EQ(Category::neu(QStringLiteral("einkauf"), QStringLiteral("E")).id, QStringLiteral("einkauf"));

    const QList<Category> starter = Category::starterSet();
    ASSERT_EQ(starter.size(), 10);
    EXPECT_EQ(starter[8].rules,
        (QStringList { QStringLiteral("entgelt"), QStringLiteral("kontoführung"), QStringLiteral("gebühr") }));

    // rules is a required key, but an empty array is accepted.
    EXPECT_THROW(json::decode<Category>(R"({"id":"a","name":"A","colorName":"rot"})"), JsonFehler);
    EXPECT_TRUE(json::decode<Category>(R"({"id":"a","name":"A","colorName":"rot","rules":[]})").rules.isEmpty());
}

TEST(CategoryRules, Vorschlaege)
{
    const QList<Category> starter = Category::starterSet();
    // Empty or blank rules are skipped while "miete" in the same list still matches.
    const Category leereRegeln { QStringLiteral("leer"), QStringLiteral("L"), QStringLiteral("rot"),
        { QString(), QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral("miete") } };
    const Category zweiWorte { QStringLiteral("zwei"), QStringLiteral("Z"), QStringLiteral("rot"),
        { QStringLiteral("hans dampf") } };
    const Category blankGas { QStringLiteral("gas"), QStringLiteral("G"), QStringLiteral("rot"),
        { QStringLiteral(" gas") } };
    const Category einBuchstabe { QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("rot"),
        { QStringLiteral("e") } };

    struct
    {
        Posting posting;
        QList<Category> kategorien;
        std::optional<QString> erwartet;
    } const faelle[] = {
        { umsatzRecords(QStringLiteral("Stadtwerke Musterstadt")), starter, QStringLiteral("energie") },
        { umsatzRecords(QStringLiteral("Lotto Bayern")), starter, QStringLiteral("einkauf") },
        { umsatzRecords(QString(), QStringLiteral("Miete Stellplatz Shell")), starter, QStringLiteral("wohnen") },
        { umsatzRecords(QString(), QStringLiteral("KONTOFÜHRUNG")), starter, QStringLiteral("bankgebuehren") },
        { umsatzRecords(QString(), QStringLiteral("Kontofuehrung")), starter, QStringLiteral("bankgebuehren") },
        { umsatzRecords(QString(), QStringLiteral("Kontofuhrung")), starter, QStringLiteral("bankgebuehren") },
        { umsatzRecords(QString(), QStringLiteral("Gebuehr")), starter, QStringLiteral("bankgebuehren") },
        { umsatzRecords(QStringLiteral("Kiosk"), QString(), QStringLiteral("Gehalt")), starter,
            QStringLiteral("einkommen") },
        { umsatzRecords(QStringLiteral("Kiosk"), QStringLiteral("Brötchen")), starter, std::nullopt },
        { umsatzRecords(QStringLiteral("Hans"), QStringLiteral("Dampf GmbH")), { zweiWorte }, QStringLiteral("zwei") },
        { umsatzRecords(QStringLiteral("Stadtwerke Gas")), { blankGas }, QStringLiteral("gas") },
        { umsatzRecords(QStringLiteral("Gasag")), { blankGas }, std::nullopt },
        { umsatzRecords(QString(), QString(), QString()), { einBuchstabe }, std::nullopt },
        { umsatzRecords(QStringLiteral(" \t"), QStringLiteral(" ")), { einBuchstabe }, std::nullopt },
        { umsatzRecords(QString(), QStringLiteral("Miete Mai")), { leereRegeln }, QStringLiteral("leer") },
        { umsatzRecords(QStringLiteral("Miete")), {}, std::nullopt },
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(CategoryRules::suggestion(f.posting, f.kategorien), f.erwartet)
            << f.posting.counterpartyName.toStdString() << " / " << f.posting.purpose.toStdString();
    }

    // A categoryID that is set but empty counts as assigned, so apply leaves this posting as it
    // is. Only the REWE posting changes, which gives changed == 1.
    Posting leerZugeordnet = umsatzRecords(QStringLiteral("Miete"));
    leerZugeordnet.categoryID = QString();
    const QList<Posting> umsaetze { leerZugeordnet, umsatzRecords(QStringLiteral("REWE Markt")),
        umsatzRecords(QStringLiteral("Kiosk")) };
    const CategoryRules::Ergebnis ergebnis = CategoryRules::apply(umsaetze, starter);
    EXPECT_EQ(ergebnis.changed, 1);
    ASSERT_EQ(ergebnis.postings.size(), 3);
    EXPECT_EQ(ergebnis.postings[0], leerZugeordnet);
    EXPECT_EQ(ergebnis.postings[1].categoryID, QStringLiteral("lebensmittel"));
    EXPECT_EQ(ergebnis.postings[2], umsaetze[2]);
    // With no categories, the input comes back unchanged and changed is 0.
    EXPECT_EQ(CategoryRules::apply(umsaetze, {}), (CategoryRules::Ergebnis { umsaetze, 0 }));
}

namespace {

Vorlagenordner ordner(const char* id, const char* name, const char* eltern = nullptr)
{
    Vorlagenordner o;
    o.id = QString::fromLatin1(id);
    o.name = QString::fromUtf8(name);
    // With no parent given, elternID stays unset, which makes the folder a root.
    if (eltern)
        o.elternID = QString::fromLatin1(eltern);
    return o;
}

Vorlage vorlage(const char* name, const char* in = nullptr)
{
    Vorlage v;
    v.name = QString::fromUtf8(name);
    if (in)
        v.ordnerID = QString::fromLatin1(in);
    return v;
}

// Works for any list whose elements have a name field, folders and templates alike.
QStringList namenRecords(const auto& liste)
{
    QStringList ergebnis;
    for (const auto& e : liste)
        ergebnis.append(e.name);
    return ergebnis;
}

} // namespace

TEST(Vorlagenbaum, OrdnerUndVorlagenNachName)
{
    // Only direct children of the given parent come back, sorted by name ignoring case, with
    // "Ärger" between "Alpha" and "beta". With nullopt these are the roots. A folder whose parent
    // is missing, like "verwaist", is not a root.
    const QList<Vorlagenordner> alle { ordner("1", "beta"), ordner("2", "Alpha"), ordner("3", "gamma"),
        ordner("4", "verwaist", "fehlt"), ordner("5", "Ärger"), ordner("6", "Kind", "2") };
    EXPECT_EQ(namenRecords(Vorlagenbaum::ordner(std::nullopt, alle)),
        (QStringList {
            QStringLiteral("Alpha"), QStringLiteral("Ärger"), QStringLiteral("beta"), QStringLiteral("gamma") }));
    EXPECT_EQ(namenRecords(Vorlagenbaum::ordner(QStringLiteral("2"), alle)), QStringList { QStringLiteral("Kind") });
    EXPECT_TRUE(Vorlagenbaum::ordner(QStringLiteral("fehlt"), {}).isEmpty());

    QList<Vorlage> vorlagen { vorlage("Miete", "2"), vorlage("miete", "2"), vorlage("Abo", "2"), vorlage("Miete", "2"),
        vorlage("oben") };
    // Templates in folder 2 are sorted by name ignoring case. The three equal names keep their
    // input order 0, 1, 3.
    const QList<Vorlage> inZwei = Vorlagenbaum::vorlagen(QStringLiteral("2"), vorlagen);
    ASSERT_EQ(inZwei.size(), 4);
    EXPECT_EQ(inZwei[0], vorlagen[2]);
    EXPECT_EQ(inZwei[1], vorlagen[0]);
    EXPECT_EQ(inZwei[2], vorlagen[1]);
    EXPECT_EQ(inZwei[3], vorlagen[3]);
    EXPECT_EQ(namenRecords(Vorlagenbaum::vorlagen(std::nullopt, vorlagen)), QStringList { QStringLiteral("oben") });
}

TEST(Vorlagenbaum, NachkommenVerschiebenEntfernenPfad)
{
    const QList<Vorlagenordner> baum { ordner("A", "A"), ordner("B", "B", "A"), ordner("C", "C", "B"),
        ordner("D", "D") };
    const auto id = [](const char* s) { return QString::fromLatin1(s); };
    // nachkommen collects descendants at every depth but not the folder itself.
    EXPECT_EQ(Vorlagenbaum::nachkommen(id("A"), baum), (QSet<QString> { id("B"), id("C") }));
    EXPECT_TRUE(Vorlagenbaum::nachkommen(id("C"), baum).isEmpty());

    struct
    {
        const char* ordner;
        const char* nach;
        bool erlaubt;
    } const zuege[] = {
        { "A", nullptr, true },
        { "A", "A", false },
        { "A", "B", false },
        { "A", "C", false },
        { "A", "D", true },
        { "C", "A", true },
        { "C", "B", true },
        { "C", nullptr, true },
        { "C", "gibtsnicht", true },
    };
    for (const auto& z : zuege) {
        const std::optional<QString> nach = z.nach ? std::optional(id(z.nach)) : std::nullopt;
        EXPECT_EQ(Vorlagenbaum::darfVerschieben(id(z.ordner), nach, baum), z.erlaubt) << z.ordner << "→" << z.nach;
    }

    const QList<Vorlage> vorlagen { vorlage("oben"), vorlage("a", "A"), vorlage("c", "C"), vorlage("d", "D"),
        vorlage("x", "X") };
    // Removing A also drops its descendants B and C and every template inside them. "X" is not a
    // folder in baum, yet the template filed under X is removed while all folders stay.
    const Vorlagenbaum::Rest rest = Vorlagenbaum::entfernen(id("A"), baum, vorlagen);
    EXPECT_EQ(rest.ordner, QList<Vorlagenordner> { baum[3] });
    EXPECT_EQ(namenRecords(rest.vorlagen),
        (QStringList { QStringLiteral("oben"), QStringLiteral("d"), QStringLiteral("x") }));
    const Vorlagenbaum::Rest nurX = Vorlagenbaum::entfernen(id("X"), baum, vorlagen);
    EXPECT_EQ(nurX.ordner, baum);
    EXPECT_EQ(nurX.vorlagen.size(), 4);

    // The path runs from the root down to the folder, and pfadText joins it with " › ". nullopt or
    // an unknown id gives an empty path. When the list lacks an ancestor, the path starts at the
    // topmost folder it does contain.
    EXPECT_EQ(Vorlagenbaum::pfadText(id("C"), baum), QStringLiteral("A › B › C"));
    EXPECT_EQ(namenRecords(Vorlagenbaum::pfad(id("A"), baum)), QStringList { QStringLiteral("A") });
    EXPECT_TRUE(Vorlagenbaum::pfad(std::nullopt, baum).isEmpty());
    EXPECT_TRUE(Vorlagenbaum::pfad(id("fehlt"), baum).isEmpty());
    EXPECT_EQ(namenRecords(Vorlagenbaum::pfad(id("C"), { baum[1], baum[2] })),
        (QStringList { QStringLiteral("B"), QStringLiteral("C") }));

    // Cyclic parents: every function ends.
    const QList<Vorlagenordner> kreis { ordner("X", "X", "Y"), ordner("Y", "Y", "X") };
    EXPECT_EQ(Vorlagenbaum::nachkommen(id("X"), kreis), (QSet<QString> { id("X"), id("Y") }));
    EXPECT_EQ(Vorlagenbaum::pfad(id("X"), kreis).size(), 64);
    EXPECT_FALSE(Vorlagenbaum::darfVerschieben(id("X"), id("Y"), kreis));
}

TEST(Vorlagenordner, JsonUndAbleitungen)
{
    // The id must read as a UUID and is stored uppercase; "kein-uuid" throws. Absent optional
    // fields fall back to the "folder" symbol and the grau colour.
    const Vorlagenordner o
        = json::decode<Vorlagenordner>(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"Haus"})");
    EXPECT_EQ(o.id, QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_FALSE(o.elternID || o.colorName || o.symbolName);
    EXPECT_EQ(o.symbol(), QStringLiteral("folder"));
    EXPECT_EQ(o.farbname(), QStringLiteral("grau"));
    EXPECT_EQ(Vorlagenordner::symbolChoices().size(), 20);
    EXPECT_THROW(json::decode<Vorlagenordner>(R"({"id":"kein-uuid","name":"Haus"})"), JsonFehler);
}
