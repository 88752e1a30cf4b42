#include "KontoseiteTestHilfen.h"

#include "ui/account/Umsatzliste.h"
#include "ui/account/Listenansicht.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Rows whose heights the delegate reads from the size-hint role.
void fuelle(QStandardItemModel& modell, const QList<int>& hoehen, int ab = 0)
{
    for (int i = 0; i < hoehen.size(); ++i) {
        auto* eintrag = new QStandardItem(QString::number(hoehen[i]));
        eintrag->setData(QSize(10, hoehen[i]), Qt::SizeHintRole);
        modell.insertRow(ab + i, eintrag);
    }
}

// Every row's rectangle against the running sum of the heights, and the row found at its
// first and last pixel; rows of height zero are never hit.
void pruefeLage(const Listenansicht& ansicht, const QList<int>& hoehen)
{
    int oben = 0;
    for (int i = 0; i < hoehen.size(); ++i) {
        SCOPED_TRACE(i);
        const QModelIndex index = ansicht.model()->index(i, 0);
        const QRect r = ansicht.visualRect(index);
        EXPECT_EQ(r.top() + ansicht.verticalScrollBar()->value(), oben);
        EXPECT_EQ(r.height(), hoehen[i]);
        if (hoehen[i] > 0) {
            EXPECT_EQ(ansicht.zeileBei(oben), i);
            EXPECT_EQ(ansicht.zeileBei(oben + hoehen[i] - 1), i);
        }
        oben += hoehen[i];
    }
    EXPECT_EQ(ansicht.gesamthoehe(), oben);
    EXPECT_EQ(ansicht.zeileBei(oben), -1);
    EXPECT_EQ(ansicht.zeileBei(-1), -1);
}

// A hundred postings, one of them with labelled fields in its purpose and the counterparty's
// IBAN, spread over days so that headings sit between them.
QList<Posting> umsaetzeMitStadtwerken()
{
    QList<Posting> liste;
    const QDateTime anfang = lokal(2026, 1, 1, 8);
    for (int i = 0; i < 100; ++i)
        liste.append(test::umsatz(QByteArray::number(i).constData(), anfang.addSecs(qint64(i) * 7 * 3600), "-2"));
    Posting sw = test::umsatz("sw", anfang.addSecs(qint64(60) * 7 * 3600 + 60), "-89", false, "Stadtwerke München",
        "Abschlag Strom EREF: 4711-2026 MREF: SWM-1234");
    sw.counterpartyIBAN = u"DE89370400440532013000"_s;
    liste.append(sw);
    return liste;
}

struct Liste
{
    Seite s;
    Umsatzliste liste { s.modell };

    explicit Liste(const QList<Posting>& umsaetze)
    {
        s.einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, 0);
        s.zeige(girokonto("b:1", umsaetze, "0"));
        liste.resize(700, 400);
        liste.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&liste));
    }

    int zeile(const char* id) { return liste.liste().zeileVon(QString::fromUtf8(id)); }
    QRect rect(int zeile) { return liste.visualRect(liste.liste().index(zeile)); }
};

// How many pixels of the area differ from the list's background.
int gezeichnet(QWidget& flaeche, const QRect& bereich)
{
    const QImage bild = flaeche.grab(bereich).toImage();
    const QRgb grund = flaeche.palette().color(QPalette::Base).rgb();
    int anzahl = 0;
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x)
            anzahl += bild.pixel(x, y) != grund ? 1 : 0;
    }
    return anzahl;
}

} // namespace

TEST(Listenansicht, LageAusDenSummenDerHoehen)
{
    QStandardItemModel modell;
    QAbstractItemModelTester tester(&modell, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<int> hoehen { 20, 0, 35, 1, 50, 0, 0, 12, 40, 33, 27, 60, 8, 19 };
    fuelle(modell, hoehen);
    Listenansicht ansicht;
    ansicht.setModel(&modell);
    ansicht.resize(200, 100);
    ansicht.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ansicht));
    pruefeLage(ansicht, hoehen);
    const int gesamt = ansicht.gesamthoehe();
    EXPECT_EQ(ansicht.verticalScrollBar()->maximum(), gesamt - ansicht.viewport()->height());

    // Scrolled to the last row: it ends at the viewport's bottom, and points map through the offset.
    const QModelIndex letzte = modell.index(int(hoehen.size()) - 1, 0);
    ansicht.scrollTo(letzte);
    EXPECT_EQ(ansicht.verticalScrollBar()->value(), ansicht.verticalScrollBar()->maximum());
    EXPECT_EQ(ansicht.visualRect(letzte).bottom(), ansicht.viewport()->height() - 1);
    EXPECT_EQ(ansicht.indexAt(QPoint(5, ansicht.viewport()->height() - 1)), letzte);
    pruefeLage(ansicht, hoehen);
    ansicht.scrollTo(modell.index(2, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(ansicht.verticalScrollBar()->value(), 20);
    EXPECT_EQ(ansicht.indexAt(QPoint(5, 0)), modell.index(2, 0));
    EXPECT_FALSE(ansicht.indexAt(QPoint(-1, 0)).isValid());

    // Inserted and removed rows, a new order and a reset move everything below them.
    fuelle(modell, { 7, 9 }, 3);
    hoehen.insert(3, 9);
    hoehen.insert(3, 7);
    pruefeLage(ansicht, hoehen);
    modell.removeRows(0, 2);
    hoehen.remove(0, 2);
    pruefeLage(ansicht, hoehen);
    modell.sort(0);
    std::sort(hoehen.begin(), hoehen.end(), [](int a, int b) { return QString::number(a) < QString::number(b); });
    pruefeLage(ansicht, hoehen);
    QCoreApplication::processEvents();
    EXPECT_EQ(ansicht.verticalScrollBar()->maximum(), ansicht.gesamthoehe() - ansicht.viewport()->height());
    modell.clear();
    pruefeLage(ansicht, {});
    EXPECT_FALSE(ansicht.indexAt(QPoint(5, 5)).isValid());
}

// The open row grows by its detail, which shows the labelled fields and the account, sits
// below the compact row, and stays through new marks, filters and scrolling.
TEST(Umsatzliste, OffeneZeileTraegtIhrDetail)
{
    Liste l(umsaetzeMitStadtwerken());
    Umsatzliste& liste = l.liste;
    const int zeilenhoehe = liste.delegat().zeilenhoehe();
    const int sw = l.zeile("sw");
    ASSERT_GE(sw, 0);
    // In content coordinates: the checks below scroll.
    const int zuOben = l.rect(sw + 1).top() + liste.verticalScrollBar()->value();
    l.s.modell.klick(u"sw"_s);
    ASSERT_TRUE(liste.detail());
    const QString text = liste.detail()->text();
    for (const QString& teil :
        { u"EREF: "_s, u"4711-2026"_s, u"MREF: "_s, u"SWM-1234"_s, u"Konto: "_s, u"DE89 3704 0044 0532 0130 00"_s })
        EXPECT_TRUE(text.contains(teil)) << teil.toStdString();

    const auto pruefeOffen = [&](const char* wann) {
        SCOPED_TRACE(wann);
        const int zeile = l.zeile("sw");
        ASSERT_GE(zeile, 0);
        ASSERT_TRUE(liste.detail());
        liste.scrollTo(liste.liste().index(zeile), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        const QRect r = l.rect(zeile);
        const QRect detail = liste.detail()->geometry();
        EXPECT_GT(r.height(), zeilenhoehe + 10);
        EXPECT_TRUE(r.contains(detail)) << r.top() << " " << detail.top();
        EXPECT_GE(detail.top(), r.top() + zeilenhoehe - 2);
        EXPECT_GE(detail.height(), liste.detail()->heightForWidth(detail.width()));
        EXPECT_TRUE(liste.detail()->isVisible());
        EXPECT_EQ(liste.indexAt(detail.center() - QPoint(detail.width() / 2 + 5, 0)).row(), zeile);
        // Its text is drawn, not only set.
        EXPECT_GT(gezeichnet(*liste.viewport(), detail), 50);
    };
    pruefeOffen("opened");
    // The row below moved down by exactly the detail.
    EXPECT_EQ(l.rect(sw + 1).top() + liste.verticalScrollBar()->value() - zuOben, l.rect(sw).height() - zeilenhoehe);

    l.s.modell.setzeMarkiert({ u"sw"_s, u"3"_s });
    pruefeOffen("after marking");
    PostingFilter f = l.s.modell.filter();
    f.searchText = u"strom"_s;
    l.s.modell.setzeFilter(f);
    EXPECT_LT(l.zeile("sw"), sw);
    pruefeOffen("alone under the search");
    f.searchText = u"gibtsnicht"_s;
    l.s.modell.setzeFilter(f);
    EXPECT_FALSE(liste.detail());
    f.searchText.clear();
    l.s.modell.setzeFilter(f);
    pruefeOffen("search emptied");
    liste.verticalScrollBar()->setValue(liste.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    pruefeOffen("after scrolling away and back");
    // Narrower, the detail wraps onto more lines and the row grows with it.
    const int breit = l.rect(l.zeile("sw")).height();
    liste.resize(330, 400);
    QCoreApplication::processEvents();
    EXPECT_GT(l.rect(l.zeile("sw")).height(), breit);
    pruefeOffen("narrow");

    l.s.modell.klick(u"sw"_s);
    EXPECT_FALSE(liste.detail());
    EXPECT_EQ(l.rect(l.zeile("sw")).height(), zeilenhoehe);
}

// Scrolling to the end shows the last row at the bottom; keys scroll; typed letters look
// nothing up (a search through all rows would format every one of them).
TEST(Umsatzliste, EndeTastenUndGetippteBuchstaben)
{
    QList<Posting> viele;
    for (int i = 0; i < 3000; ++i)
        viele.append(test::umsatz(QByteArray::number(i).constData(), lokal(2020, 1, 1).addSecs(qint64(i) * 5000), "1"));
    Liste l(viele);
    Umsatzliste& liste = l.liste;
    QScrollBar* balken = liste.verticalScrollBar();
    balken->setValue(balken->maximum());
    const int letzte = liste.liste().rowCount() - 1;
    EXPECT_EQ(liste.indexAt(QPoint(5, liste.viewport()->height() - 1)).row(), letzte);
    EXPECT_EQ(l.rect(letzte).bottom(), liste.viewport()->height() - 1);

    balken->setValue(0);
    liste.setFocus();
    QTest::keyClick(&liste, Qt::Key_End);
    EXPECT_EQ(balken->value(), balken->maximum());
    QTest::keyClick(&liste, Qt::Key_Home);
    EXPECT_EQ(balken->value(), 0);
    QTest::keyClick(&liste, Qt::Key_PageDown);
    EXPECT_GT(balken->value(), 0);

    liste.viewport()->repaint();
    liste.liste().zaehlerZuruecksetzen();
    QTest::keyClicks(&liste, u"xyz"_s);
    EXPECT_LT(liste.liste().formatiert(), 100);
    // Keys open and mark nothing.
    EXPECT_FALSE(l.s.modell.offenerUmsatz());
    EXPECT_TRUE(l.s.modell.markiert().isEmpty());
}
