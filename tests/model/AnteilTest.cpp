/*
 * Tests how values are split into chart slices. aufteilung leaves out values that are not positive
 * and values in another currency. It sorts the rest largest first, with equal values kept in input
 * order, and folds whatever exceeds the limit into one grey rest slice. eingefaerbt hands out
 * palette colours, and eindeutig makes ids unique by appending "#2".
 */
#include "model/Anteil.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;
using namespace Qt::StringLiterals;

Anteil stueck(const QString& id, int wert, std::optional<QString> farbe = std::nullopt,
    std::optional<QString> waehrung = std::nullopt)
{
    // The id also serves as the name.
    return Anteil::neu(id, id, Decimal(wert), std::move(farbe), std::move(waehrung));
}

QList<Anteil> positive(int n)
{
    // Values 10, 20, …, 10n with ids "1" to "n"; their sum is 5n(n+1).
    QList<Anteil> r;
    for (int i = 1; i <= n; ++i)
        r.append(stueck(QString::number(i), i * 10));
    return r;
}

QStringList feld(const QList<Anteil>& stuecke, QString (*f)(const Anteil&))
{
    QStringList r;
    for (const Anteil& a : stuecke)
        r.append(f(a));
    return r;
}

QString idVon(const Anteil& a)
{
    return a.id;
}
QString farbeVon(const Anteil& a)
{
    return a.farbname.value_or(QStringLiteral("-"));
}

TEST(Anteil, SplitAndRestSlice)
{
    // An empty input gives no slices, a zero sum and a share of 0 for any slice.
    const Anteil::Aufteilung leer = Anteil::aufteilung({});
    EXPECT_TRUE(leer.stuecke.isEmpty());
    EXPECT_EQ(leer.ausgelassen, 0);
    EXPECT_EQ(leer.summe(), Decimal(0));
    EXPECT_FALSE(leer.istZeigbar());
    EXPECT_EQ(leer.anteil(stueck(QStringLiteral("x"), 5)), 0.0);

    // Zero and negative values are left out and counted in ausgelassen. The one slice that remains
    // alone is not worth showing.
    const auto eins = Anteil::aufteilung(
        { stueck(QStringLiteral("a"), 500), stueck(QStringLiteral("b"), 0), stueck(QStringLiteral("c"), -20) });
    EXPECT_EQ(feld(eins.stuecke, idVon), QStringList { QStringLiteral("a") });
    EXPECT_EQ(eins.ausgelassen, 2);
    EXPECT_FALSE(eins.istZeigbar());

    struct Fall
    {
        int anzahl;
        int grenze;
        int gezeigt; // slices drawn, the rest slice included
        std::optional<int> gefaltet;
    };
    // hoechstens allows eight slices, the rest slice included: 8 values all fit, while 9 show 7
    // and fold 2. Limits 1 and 0 fold nothing, and 3 values at limit 2 show one slice and fold
    // two.
    const QList<Fall> faelle = {
        { 8, Anteil::hoechstens, 8, std::nullopt },
        { 9, Anteil::hoechstens, 8, 2 },
        { 12, Anteil::hoechstens, 8, 5 },
        { 20, 1, 20, std::nullopt },
        { 20, 0, 20, std::nullopt },
        { 3, 2, 2, 2 },
    };
    for (const Fall& f : faelle) {
        const auto a = Anteil::aufteilung(positive(f.anzahl), f.grenze);
        ASSERT_EQ(a.stuecke.size(), f.gezeigt) << f.anzahl << "/" << f.grenze;
        EXPECT_EQ(a.ausgelassen, 0);
        EXPECT_EQ(a.stuecke.first().wert, Decimal(f.anzahl * 10)); // largest first
        // The sum covers all inputs, folded ones included.
        EXPECT_EQ(a.summe(), Decimal(5 * f.anzahl * (f.anzahl + 1)));
        // For example, 12 values at the default limit draw 120 down to 60, and the five smallest,
        // 10 to 50, fold into 150.
        if (f.gefaltet) {
            const Anteil& rest = a.stuecke.last();
            EXPECT_EQ(rest.id, QStringLiteral("anteil.uebrige"));
            EXPECT_EQ(rest.name, QStringLiteral("Übrige (%1)").arg(*f.gefaltet));
            EXPECT_EQ(rest.farbname, QStringLiteral("grau"));
            const int n = *f.gefaltet;
            EXPECT_EQ(rest.wert, Decimal(5 * n * (n + 1))); // the n smallest: 10 … 10n
        }
    }
    const auto zwoelf = Anteil::aufteilung(positive(12));
    // A slice's share is its value over the sum: 120 of 5·12·13 = 780.
    EXPECT_DOUBLE_EQ(zwoelf.anteil(zwoelf.stuecke.first()), 120.0 / 780.0);

    // Equal values keep the caller's order.
    const auto gleich = Anteil::aufteilung({ stueck(QStringLiteral("x"), 5), stueck(QStringLiteral("y"), 5) });
    EXPECT_EQ(feld(gleich.stuecke, idVon), (QStringList { QStringLiteral("x"), QStringLiteral("y") }));
    // Also where the rest slice cuts through equal values: the earlier ones are drawn.
    QList<Anteil> zwoelfGleiche;
    for (int i = 0; i < 12; ++i)
        zwoelfGleiche.append(stueck(QString::number(i), i == 9 ? 6 : 5));
    EXPECT_EQ(feld(Anteil::aufteilung(zwoelfGleiche).stuecke, idVon),
        (QStringList { u"9"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"anteil.uebrige"_s }));
    const auto viertel = Anteil::aufteilung({ stueck(QStringLiteral("x"), 25), stueck(QStringLiteral("y"), 75) });
    // 25 out of 100; it is last because slices are sorted largest first.
    EXPECT_DOUBLE_EQ(viertel.anteil(viertel.stuecke.last()), 0.25);
}

TEST(Anteil, ColoursAndUniqueIds)
{
    // A colour set on a slice is kept, except grey. B, which has no colour, and C, which was set
    // to grey, get palette colours not already used.
    const auto farben = Anteil::eingefaerbt({ stueck(QStringLiteral("A"), 4, QStringLiteral("blau")),
        stueck(QStringLiteral("B"), 3), stueck(QStringLiteral("C"), 2, QStringLiteral("grau")),
        stueck(QStringLiteral("D"), 1, QStringLiteral("gruen")) });
    EXPECT_EQ(feld(farben, farbeVon), texte({ "blau", "orange", "lila", "gruen" }));

    QList<Anteil> zehn;
    for (int i = 0; i < 10; ++i)
        zehn.append(stueck(QString::number(i), 1));
    QStringList erwartet = Anteil::palette();
    erwartet.append(QStringLiteral("grau"));
    // Ten slices use the whole palette in order and then grey, so the palette holds nine colours.
    EXPECT_EQ(feld(Anteil::eingefaerbt(zehn), farbeVon), erwartet);

    // The rest slice is grey although colours are still free.
    const auto rest = Anteil::aufteilung(positive(3), 2);
    EXPECT_EQ(feld(rest.stuecke, farbeVon), texte({ "blau", "grau" }));

    // Repeated ids are renamed in order. The second "a" becomes "a#2", which makes the existing
    // "a#2" a repeat, and that one becomes "a#2#2".
    EXPECT_EQ(feld(Anteil::eindeutig({ stueck(QStringLiteral("a"), 3), stueck(QStringLiteral("a"), 2),
                       stueck(QStringLiteral("a#2"), 1) }),
                  idVon),
        texte({ "a", "a#2", "a#2#2" }));
    QList<Anteil> mitUebrige = positive(9);
    mitUebrige[8].id = QStringLiteral("anteil.uebrige"); // the largest, so it is shown
    const auto a = Anteil::aufteilung(mitUebrige);
    // An input slice that already has the rest slice's id keeps it, and the rest slice is renamed
    // with "#2".
    EXPECT_EQ(a.stuecke.first().id, QStringLiteral("anteil.uebrige"));
    EXPECT_EQ(a.stuecke.last().id, QStringLiteral("anteil.uebrige#2"));
    // Without an id, the name serves as the id.
    EXPECT_EQ(Anteil::neu(std::nullopt, QStringLiteral("Name"), Decimal(1)).id, QStringLiteral("Name"));
}

TEST(Anteil, OneCurrencyPerChart)
{
    const QList<Anteil> konten = { stueck(QStringLiteral("giro"), 300, std::nullopt, QStringLiteral("EUR")),
        stueck(QStringLiteral("usd"), 5000, std::nullopt, QStringLiteral("USD")),
        stueck(QStringLiteral("spar"), 100, std::nullopt, QStringLiteral("EUR")),
        stueck(QStringLiteral("leer"), 0, std::nullopt, QStringLiteral("EUR")) };
    // Without a currency argument, EUR is shown here. The USD account is counted in andereWaehrung
    // and the zero EUR account in ausgelassen.
    const auto a = Anteil::aufteilung(konten);
    EXPECT_EQ(a.waehrung, QStringLiteral("EUR"));
    EXPECT_EQ(feld(a.stuecke, idVon), texte({ "giro", "spar" }));
    EXPECT_EQ(a.summe(), Decimal(400));
    EXPECT_EQ(a.andereWaehrung, 1);
    EXPECT_EQ(a.ausgelassen, 1);

    // When USD is asked for, all three EUR accounts count as another currency, the zero one
    // included, so ausgelassen stays 0.
    const auto usd = Anteil::aufteilung(konten, Anteil::hoechstens, QStringLiteral("USD"));
    EXPECT_EQ(feld(usd.stuecke, idVon), QStringList { QStringLiteral("usd") });
    EXPECT_EQ(usd.andereWaehrung, 3);
    EXPECT_EQ(usd.ausgelassen, 0);
}

} // namespace
} // namespace pq
