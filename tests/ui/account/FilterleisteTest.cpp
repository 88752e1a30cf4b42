#include "ui/account/Filterleiste.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// The bar alone in a window, over a filter of its own.
struct Leiste
{
    PostingFilter filter;
    bool tagessaldo = true;
    QWidget fenster;
    Filterleiste* leiste;

    Leiste()
    {
        const QTimeZone berlin("Europe/Berlin");
        leiste = new Filterleiste({ [this] { return filter; }, [this](const PostingFilter& f) { filter = f; },
                                      [this] { return tagessaldo; }, [this](bool an) { tagessaldo = an; },
                                      [berlin] { return QDateTime(QDate(2026, 5, 15), QTime(12, 0), berlin); } },
            berlin, &fenster);
        auto* layout = new QVBoxLayout(&fenster);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(leiste);
        layout->addStretch();
        fenster.resize(1800, 200);
        fenster.show();
        fenster.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    // Narrows the window step by step; the arrangements in the order they came, with the widths
    // measured when each came.
    QList<std::pair<Anordnung, QList<int>>> verenge()
    {
        QList<std::pair<Anordnung, QList<int>>> folge;
        for (int breite = 1800; breite >= 200; breite -= 3) {
            fenster.resize(breite, 200);
            QCoreApplication::processEvents();
            if (folge.isEmpty() || folge.last().first != leiste->anordnung()) {
                folge.append({ leiste->anordnung(), leiste->breiten() });
                // Where an arrangement comes, its controls lie whole inside the bar.
                for (QWidget* w : leiste->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w->isVisible() && !w->isWindow()) {
                        EXPECT_TRUE(leiste->rect().contains(w->geometry()))
                            << int(leiste->anordnung()) << ' ' << w->objectName().toStdString() << " at " << breite;
                    }
                }
            }
        }
        return folge;
    }
};

// Narrowing only moves forward; an arrangement is passed over only when it is no narrower than
// the one that stopped fitting.
void pruefeFolge(const QList<std::pair<Anordnung, QList<int>>>& folge)
{
    ASSERT_GE(folge.size(), 2);
    EXPECT_EQ(folge.first().first, Anordnung::einzeilig);
    EXPECT_EQ(folge.last().first, Anordnung::dreizeilig);
    for (qsizetype i = 1; i < folge.size(); ++i) {
        const int von = int(folge[i - 1].first);
        const int nach = int(folge[i].first);
        ASSERT_LT(von, nach);
        const QList<int>& breiten = folge[i].second;
        for (int uebersprungen = von + 1; uebersprungen < nach; ++uebersprungen)
            EXPECT_GE(breiten[uebersprungen], breiten[von]) << uebersprungen;
    }
}

} // namespace

TEST(Filterleiste, VerengenMitGeschlossenerSuche)
{
    Leiste l;
    const auto folge = l.verenge();
    pruefeFolge(folge);
    // Labels cost more than the closed search gains: two rows never fit where one unlabelled
    // row does not, so they are passed over.
    EXPECT_GE(folge.first().second[3], folge.first().second[2]);
}

TEST(Filterleiste, VerengenMitOffenerSucheFuehrtDurchZweiZeilen)
{
    Leiste l;
    l.leiste->suchaktion()->trigger();
    ASSERT_TRUE(l.leiste->sucheOffen());
    ASSERT_TRUE(l.leiste->suchtext()->hasFocus());
    // The open field is ideally 150 wide, so one row without labels needs more than two rows do.
    EXPECT_EQ(l.leiste->suchtext()->sizeHint().width(), 150);
    const auto folge = l.verenge();
    ASSERT_TRUE(l.leiste->sucheOffen());
    pruefeFolge(folge);
    QList<Anordnung> arten;
    for (const auto& [a, breiten] : folge)
        arten.append(a);
    EXPECT_EQ(arten,
        (QList<Anordnung> { Anordnung::einzeilig, Anordnung::einzeiligKnapp, Anordnung::einzeiligOhneBeschriftung,
            Anordnung::zweizeilig, Anordnung::dreizeilig }));
    // Widening comes back the same way.
    l.fenster.resize(1800, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(l.leiste->anordnung(), Anordnung::einzeilig);
}

// The filter symbol is drawn anew only when the filter turns on or off: typing turns it filled,
// further letters keep it, Escape brings back the first picture.
TEST(Filterleiste, ZeichenFolgtDemFilter)
{
    Leiste l;
    auto* zeichen = l.leiste->findChild<QToolButton*>(u"filterzeichen"_s);
    ASSERT_NE(zeichen, nullptr);
    const auto bild = [&] { return zeichen->icon().pixmap(16).toImage(); };
    const QImage aus = bild();
    l.leiste->suchaktion()->trigger();
    QTest::keyClick(l.leiste->suchtext(), Qt::Key_R);
    EXPECT_EQ(l.filter.searchText, u"r"_s);
    EXPECT_EQ(zeichen->toolTip(), u"Filter ist gesetzt – klicken zum Zurücksetzen"_s);
    const QImage an = bild();
    EXPECT_NE(an, aus);
    QTest::keyClicks(l.leiste->suchtext(), u"ewe"_s);
    EXPECT_EQ(l.filter.searchText, u"rewe"_s);
    EXPECT_EQ(bild(), an);
    QTest::keyClick(l.leiste->suchtext(), Qt::Key_Escape);
    EXPECT_TRUE(l.filter.searchText.isEmpty());
    EXPECT_EQ(zeichen->toolTip(), u"Kein Filter gesetzt"_s);
    EXPECT_EQ(bild(), aus);
}
