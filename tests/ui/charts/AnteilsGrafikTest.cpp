/*
 * Tests the share chart's static helpers and its widget. The helpers cover percentage labels, bar
 * height for a piece count, pie sectors in degrees, and converting the chart kind to and from its
 * stored name. The widget tests check the kind toggle, its signal, the drawing height for bars and
 * the optional hint label. aufteilung builds a split of pieces "1", "2", … named "Stück n" with
 * the given values.
 */
#include "ui/charts/AnteilsGrafik.h"
#include "model/Lokalisierung.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

Anteil::Aufteilung aufteilung(const QList<const char*>& werte)
{
    Anteil::Aufteilung a;
    for (const char* w : werte) {
        // Pieces are numbered from 1 by their position in the list.
        const QString n = QString::number(a.stuecke.size() + 1);
        a.stuecke.append(Anteil::neu(n, u"Stück "_s + n, d(w)));
    }
    return a;
}

} // namespace

TEST(AnteilsGrafik, Prozente)
{
    const QString nbsp = QString(QChar(0x00A0));
    struct Fall
    {
        const char* name;
        QList<const char*> werte;
        int stueck;
        QString text;
    };
    const QList<Fall> faelle {
        { "0,3 %", { "3", "997" }, 0, u"<1 %"_s },
        { "genau 0,5 %", { "5", "995" }, 0, u"1"_s + nbsp + u"%"_s },
        { "23,7 %", { "237", "763" }, 0, u"24"_s + nbsp + u"%"_s },
        { "alles", { "5" }, 0, u"100"_s + nbsp + u"%"_s },
        // A total that is not positive gives shares of exactly 0: a plain percentage.
        { "Summe null", { "0", "0" }, 0, u"0"_s + nbsp + u"%"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Anteil::Aufteilung a = aufteilung(f.werte);
        EXPECT_EQ(AnteilsGrafik::prozent(a, a.stuecke[f.stueck]), f.text);
    }
}

TEST(AnteilsGrafik, GeometrieUndArten)
{
    EXPECT_EQ(AnteilsGrafik::balkenhoehe(2), 90);
    EXPECT_EQ(AnteilsGrafik::balkenhoehe(8), 258);

    // Values 1, 2, 1 of 4 give 90°, 180° and 90°, starting at 0°. The last sector ends exactly at
    // 360°.
    const auto sektoren = AnteilsGrafik::sektoren(aufteilung({ "1", "2", "1" }));
    ASSERT_EQ(sektoren.size(), 3);
    EXPECT_DOUBLE_EQ(sektoren[0].start, 0);
    EXPECT_DOUBLE_EQ(sektoren[1].start, 90);
    EXPECT_DOUBLE_EQ(sektoren[1].spanne, 180);
    EXPECT_DOUBLE_EQ(sektoren[2].start + sektoren[2].spanne, 360);
    // A total of zero yields no sectors at all.
    EXPECT_TRUE(AnteilsGrafik::sektoren(aufteilung({ "0" })).isEmpty());

    EXPECT_EQ(AnteilsGrafik::artAus(u"torte"_s), AnteilsGrafik::Art::torte);
    EXPECT_EQ(AnteilsGrafik::artAus(u"balken"_s), AnteilsGrafik::Art::balken);
    // Parsing is case-sensitive: "Balken" gives no kind.
    EXPECT_FALSE(AnteilsGrafik::artAus(u"Balken"_s));
    EXPECT_EQ(AnteilsGrafik::rawValue(AnteilsGrafik::Art::balken), u"balken"_s);
}

TEST(AnteilsGrafik, UmschalterUndHinweis)
{
    const Anteil::Aufteilung acht = aufteilung({ "8", "7", "6", "5", "4", "3", "2", "1" });
    AnteilsGrafik grafik(acht, u"EUR"_s, AnteilsGrafik::Art::torte, u"Ein Hinweis."_s);
    grafik.resize(600, 300);
    grafik.show();
    QSignalSpy gewechselt(&grafik, &AnteilsGrafik::artGeaendert);
    EXPECT_EQ(grafik.hinweisLabel()->text(), u"Ein Hinweis."_s);
    EXPECT_TRUE(grafik.hinweisLabel()->isVisible());
    EXPECT_EQ(grafik.knopf(AnteilsGrafik::Art::balken)->toolTip(), u"Als Balken"_s);
    EXPECT_EQ(grafik.findChild<QWidget*>(u"darstellung"_s)->toolTip(), u"Zwischen Torte und Balken wechseln"_s);
    // The toggle is pinned at 84 px wide.
    EXPECT_EQ(grafik.findChild<QWidget*>(u"darstellung"_s)->width(), 84);

    grafik.knopf(AnteilsGrafik::Art::balken)->click();
    EXPECT_EQ(grafik.art(), AnteilsGrafik::Art::balken);
    EXPECT_EQ(gewechselt.count(), 1);
    // Eight pieces as bars use balkenhoehe(8) as the drawing height.
    EXPECT_EQ(grafik.zeichnung()->sizeHint().height(), 258);
    // Clicking the selected kind again emits no artGeaendert.
    grafik.knopf(AnteilsGrafik::Art::balken)->click(); // the chosen segment again changes nothing
    EXPECT_EQ(gewechselt.count(), 1);

    AnteilsGrafik ohne(aufteilung({ "1", "2" }), u"EUR"_s, AnteilsGrafik::Art::balken, std::nullopt);
    ohne.show();
    // Without a hint text the label stays hidden.
    EXPECT_FALSE(ohne.hinweisLabel()->isVisible());
    EXPECT_EQ(ohne.zeichnung()->sizeHint().height(), 90);
}
