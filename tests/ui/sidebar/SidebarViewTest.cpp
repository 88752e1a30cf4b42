#include "ui/sidebar/SidebarView.h"
#include "SidebarTestHilfen.h"
#include "platform/Einstellungen.h"
#include "ui/sidebar/SidebarDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

TEST(SidebarView, AufklappenUndWaehlen)
{
    QTemporaryDir tmp;
    Einstellungen einstellungen(tmp.filePath(u"einstellungen.conf"_s));
    SidebarView leiste(einstellungen);
    leiste.resize(300, 700);
    leiste.show();
    QSignalSpy gewaehlt(&leiste, &SidebarView::gewaehlt);
    QTreeView* baum = leiste.baum();
    SidebarModell& m = leiste.modell();

    SidebarModell::Eingaben e;
    e.root = wurzel({ konto("Bar") }, { gruppe("g", "Bank", { konto("Giro") }) });
    e.categories = { Category::neu(std::nullopt, u"Miete"_s) };
    e.auszuege = { { konto("Giro"), 2 } };
    leiste.setzeEingaben(e);

    const QModelIndex kategorien = m.nachSchluessel(u"sektion:kategorien"_s);
    EXPECT_TRUE(baum->isExpanded(kategorien)); // open while nothing is stored
    EXPECT_TRUE(baum->isExpanded(m.index(SidebarItem::gruppe(u"g"_s))));
    EXPECT_FALSE(baum->isExpanded(m.nachSchluessel(u"kontoauszuege"_s)));

    // The "Kategorien" header opens and closes and remembers it.
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualRect(kategorien).center());
    EXPECT_FALSE(baum->isExpanded(kategorien));
    EXPECT_FALSE(einstellungen.wahrheitswert(SidebarView::kategorienOffenSchluessel()));
    // Without categories the section goes; the setting stays and applies when it comes back.
    const QList<Category> kat = e.categories;
    e.categories.clear();
    leiste.setzeEingaben(e);
    EXPECT_FALSE(m.nachSchluessel(u"sektion:kategorien"_s).isValid());
    EXPECT_TRUE(einstellungen.hatWert(SidebarView::kategorienOffenSchluessel()));
    e.categories = kat;
    leiste.setzeEingaben(e);
    EXPECT_FALSE(baum->isExpanded(m.nachSchluessel(u"sektion:kategorien"_s)));

    // A group row under "Kontoauszüge" only opens; the selection stays.
    baum->expand(m.nachSchluessel(u"kontoauszuege"_s));
    const QModelIndex bank = m.nachSchluessel(u"auszugbank:Bank"_s);
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, baum->visualRect(bank).center());
    EXPECT_TRUE(baum->isExpanded(bank));
    EXPECT_EQ(gewaehlt.count(), 0);
    EXPECT_FALSE(leiste.auswahl());

    // A click on a row with a tag chooses it; the main window's own choice raises no signal.
    QTest::mouseClick(
        baum->viewport(), Qt::LeftButton, {}, baum->visualRect(m.index(SidebarItem::account(u"100:Giro"_s))).center());
    ASSERT_EQ(gewaehlt.count(), 1);
    EXPECT_EQ(gewaehlt.at(0).at(0).value<SidebarItem>(), SidebarItem::account(u"100:Giro"_s));
    leiste.setzeAuswahl(SidebarItem::nur(SidebarItem::Art::ausgangskorb));
    EXPECT_EQ(baum->currentIndex(), m.nachSchluessel(u"ausgangskorb"_s));
    EXPECT_EQ(gewaehlt.count(), 1);
    // A selection without its row shows none.
    leiste.setzeAuswahl(SidebarItem::gruppe(u"weg"_s));
    EXPECT_TRUE(baum->selectionModel()->selectedIndexes().isEmpty());
}

// A group's name gives way to its totals in two or more currencies, down to its first three
// characters; only then do whole totals drop from the end, never an amount cut in the middle; an
// account's balance always shows whole.
TEST(SidebarDelegate, NameWeichtDenSummen)
{
    const QFontMetrics fm(QApplication::font());
    SidebarModell::Zeile gruppe;
    gruppe.art = SidebarModell::Zeile::Art::gruppe;
    gruppe.titel = u"Direktbank Privatkonten"_s;
    gruppe.symbol = u"building.columns"_s;
    const QString eur = u"12.345,67 €"_s, usd = u"1.234,00 $"_s, chf = u"99,00 CHF"_s, trenner = u" · "_s;
    gruppe.betrag = eur + trenner + usd + trenner + chf;
    // The row's width besides name and totals: mark and symbol before the name, the gap between
    // name and totals and the margin after them.
    const int rand = SidebarDelegate::teile(QRect(0, 0, 1000, 24), gruppe, 0).name.left() + 18;
    const int kurzerName = fm.horizontalAdvance(u"Dir…"_s);
    auto breite = [&](const QString& betrag, int name) { return rand + name + fm.horizontalAdvance(betrag); };
    const int ganzerName = fm.horizontalAdvance(gruppe.titel);

    struct Fall
    {
        const char* name;
        int zeilenbreite;
        QString erwartet;
        bool nameGanz;
    };
    const QList<Fall> faelle {
        { "alles passt", breite(gruppe.betrag, ganzerName) + 2, gruppe.betrag, true },
        { "der Name kürzt zuerst", breite(gruppe.betrag, ganzerName) - 10, gruppe.betrag, false },
        { "alle Summen beim kürzesten Namen", breite(gruppe.betrag, kurzerName) + 2, gruppe.betrag, false },
        { "dann weicht die letzte Währung", breite(gruppe.betrag, kurzerName) - 2,
            eur + trenner + usd + trenner + u"…"_s, false },
        { "nur Euro bleibt", breite(eur + trenner + u"…"_s, kurzerName) + 2, eur + trenner + u"…"_s, false },
        { "auch wenn nichts mehr passt", breite(eur, kurzerName) - 20, eur + trenner + u"…"_s, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QRect zeile(0, 0, f.zeilenbreite, 24);
        const QString betrag = SidebarDelegate::gezeigterBetrag(zeile, gruppe, fm);
        EXPECT_EQ(betrag, f.erwartet);
        const auto teile = SidebarDelegate::teile(zeile, gruppe, fm.horizontalAdvance(betrag));
        EXPECT_EQ(teile.name.width() >= fm.horizontalAdvance(gruppe.titel), f.nameGanz);
    }

    SidebarModell::Zeile konto = gruppe;
    konto.art = SidebarModell::Zeile::Art::konto;
    konto.betrag = eur;
    EXPECT_EQ(SidebarDelegate::gezeigterBetrag(QRect(0, 0, 60, 24), konto, fm), eur);
}

// At the width the main window gives the sidebar (300) a group holding euros and dollars shows
// both totals whole, a short name whole beside them and a long one shortened; at the sidebar's
// least width (240) the long name is shortened first and then the dollar total gives way.
TEST(SidebarView, GruppensummenInZweiWaehrungen)
{
    struct Fall
    {
        int breite;
        const char* name;
        bool nameGanz;
        bool summenGanz;
    };
    for (const Fall& f : { Fall { 300, "Bank", true, true }, Fall { 300, "Sparkasse Musterstadt Privat", false, true },
             Fall { 240, "Sparkasse Musterstadt Privat", false, false } }) {
        SCOPED_TRACE(f.name);
        SCOPED_TRACE(f.breite);
        QTemporaryDir tmp;
        Einstellungen einstellungen(tmp.filePath(u"einstellungen.conf"_s));
        SidebarView leiste(einstellungen);
        leiste.resize(f.breite, 700);
        leiste.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&leiste));
        SidebarModell::Eingaben e;
        e.root = wurzel({}, { gruppe("g", f.name, { konto("Giro", "1234.56"), konto("Dollar", "100", "USD") }) });
        leiste.setzeEingaben(e);
        SidebarModell& m = leiste.modell();
        const QModelIndex index = m.index(SidebarItem::gruppe(u"g"_s));
        const SidebarModell::Zeile* z = m.zeile(index);
        ASSERT_TRUE(z);
        ASSERT_EQ(z->betrag.count(u" · "_s), 1);
        const QRect zeile = leiste.baum()->visualRect(index);
        const QFontMetrics fm = leiste.baum()->fontMetrics();
        const QString betrag = SidebarDelegate::gezeigterBetrag(zeile, *z, fm);
        EXPECT_EQ(betrag, f.summenGanz ? z->betrag : z->betrag.section(u" · "_s, 0, 0) + u" · …"_s);
        const auto teile = SidebarDelegate::teile(zeile, *z, fm.horizontalAdvance(betrag));
        EXPECT_GE(teile.betrag.left(), teile.name.right());
        EXPECT_LE(teile.betrag.right(), zeile.right());
        EXPECT_EQ(teile.name.width() >= fm.horizontalAdvance(z->titel), f.nameGanz);
    }
}
