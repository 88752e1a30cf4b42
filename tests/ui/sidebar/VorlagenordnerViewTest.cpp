/*
 * Tests drive a folder-template editor view with simulated keyboard and mouse input. VoEditor
 * builds the view for a fixed start folder. It connects the save callback to a list of saved
 * records and the cancel callback to a counter. Each test types or clicks, then checks the preview
 * label, whether the save button is enabled, and what reached the callbacks: name, colour, symbol
 * and unchanged ids.
 */
#include "ui/sidebar/VorlagenordnerView.h"
#include "ui/common/Auswahlfelder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

struct VoEditor
{
    // Each save appends one copy, so the list's size is the number of saves.
    QList<Vorlagenordner> gesichert;
    int abgebrochen = 0;
    Vorlagenordner start;
    // Declared last, so it is destroyed before the members its callbacks touch; the lambdas
    // capture this, so a VoEditor must stay at one address while the view lives.
    std::unique_ptr<VorlagenordnerView> view;

    explicit VoEditor(QString name = u"Miete"_s)
    {
        start.id = u"00000000-0000-4000-8000-000000000010"_s;
        start.name = std::move(name);
        start.elternID = u"00000000-0000-4000-8000-000000000009"_s;
        view = std::make_unique<VorlagenordnerView>(
            start, [this](const Vorlagenordner& o) { gesichert.append(o); }, [this] { ++abgebrochen; });
        // Shown, so the Escape test can check that cancelling leaves the view visible.
        view->show();
    }
    // Typed, except tabs, which move the focus when typed: those are pasted.
    void tippe(const QString& text)
    {
        // Selecting first makes typed text replace the start name "Miete"; for empty input,
        // Backspace clears the selection and leaves the field empty.
        view->namensfeld()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(view->namensfeld(), Qt::Key_Backspace);
        else if (text.contains(u'\t'))
            view->namensfeld()->setText(text);
        else
            QTest::keyClicks(view->namensfeld(), text);
    }
};

} // namespace

TEST(VorlagenordnerView, NameVorschauUndSichern)
{
    struct Fall
    {
        const char* name;
        QString eingabe;
        QString vorschau;
        bool sichernAktiv;
        QString gesichert;
    };
    // The preview shows raw input, but the saved name is trimmed at both ends: "  Haus  und Hof
    // \t" is saved as "Haus  und Hof". An empty field previews "Ordner", and whitespace-only input
    // disables saving.
    const QList<Fall> faelle {
        { "leer", {}, u"Ordner"_s, false, {} },
        { "nur Blanks", u"   "_s, u"   "_s, false, {} },
        { "Tab und Blanks", u"\t "_s, u"\t "_s, false, {} },
        { "Blanks außen fallen, innen bleiben", u"  Haus  und Hof \t"_s, u"  Haus  und Hof \t"_s, true,
            u"Haus  und Hof"_s },
        { "schlicht", u"Auto"_s, u"Auto"_s, true, u"Auto"_s },
    };
    for (const Fall& f : faelle) {
        VoEditor e;
        e.tippe(f.eingabe);
        EXPECT_EQ(e.view->vorschauText()->text(), f.vorschau) << f.name;
        EXPECT_EQ(e.view->sichernKnopf()->isEnabled(), f.sichernAktiv) << f.name;
        // Return saves only while "Sichern" is enabled.
        QTest::keyClick(e.view->namensfeld(), Qt::Key_Return);
        // ASSERT stops the case here, so gesichert[0] is never read from an empty list.
        ASSERT_EQ(e.gesichert.size(), f.sichernAktiv ? 1 : 0) << f.name;
        if (f.sichernAktiv) {
            EXPECT_EQ(e.gesichert[0].name, f.gesichert) << f.name;
            EXPECT_EQ(e.gesichert[0].id, e.start.id) << f.name;
            EXPECT_EQ(e.gesichert[0].elternID, e.start.elternID) << f.name;
        }
    }
}

TEST(VorlagenordnerView, FarbeUndSymbol)
{
    // Untouched: both stay unset, the pickers show grey and "folder".
    {
        VoEditor e;
        EXPECT_EQ(e.view->farbwahl()->auswahl(), u"grau"_s);
        EXPECT_EQ(e.view->symbolwahl()->auswahl(), u"folder"_s);
        EXPECT_EQ(e.view->symbolwahl()->symbole(), Vorlagenordner::symbolChoices());
        QTest::mouseClick(e.view->sichernKnopf(), Qt::LeftButton);
        ASSERT_EQ(e.gesichert.size(), 1);
        // Untouched pickers display defaults but save nothing, so later default changes still
        // apply.
        EXPECT_FALSE(e.gesichert[0].colorName);
        EXPECT_FALSE(e.gesichert[0].symbolName);
    }
    // A picked colour recolours the preview and reaches the grid; grey picked is stored.
    {
        VoEditor e;
        const QImage vorher = e.view->vorschauSymbol()->pixmap().toImage();
        const int blau = int(Category::colorNames().indexOf(u"blau"_s));
        ASSERT_GE(blau, 0);
        QTest::mouseClick(e.view->farbwahl(), Qt::LeftButton, {}, ColorChoiceRow::feld(blau).center());
        EXPECT_EQ(e.view->symbolwahl()->farbname(), u"blau"_s);
        EXPECT_NE(e.view->vorschauSymbol()->pixmap().toImage(), vorher);
        SymbolChoiceGrid* raster = e.view->symbolwahl();
        // Width of the cell block: with 4 columns of 40 and gaps of 8 it is 4·40 + 3·8 = 184.
        const int breite
            = raster->spalten() * SymbolChoiceGrid::spaltenbreite + (raster->spalten() - 1) * SymbolChoiceGrid::abstand;
        // Half the spare widget width is added to feld(2), which places the click on cell 2 when
        // the columns are centred.
        QTest::mouseClick(
            raster, Qt::LeftButton, {}, raster->feld(2).center() + QPoint((raster->width() - breite) / 2, 0));
        QTest::mouseClick(e.view->sichernKnopf(), Qt::LeftButton);
        ASSERT_EQ(e.gesichert.size(), 1);
        EXPECT_EQ(e.gesichert[0].colorName, std::optional(u"blau"_s));
        EXPECT_EQ(e.gesichert[0].symbolName, std::optional(Vorlagenordner::symbolChoices()[2]));
    }
    {
        VoEditor e;
        // An explicit grey pick is stored, unlike the untouched case.
        const int grau = int(Category::colorNames().indexOf(u"grau"_s));
        QTest::mouseClick(e.view->farbwahl(), Qt::LeftButton, {}, ColorChoiceRow::feld(grau).center());
        QTest::mouseClick(e.view->sichernKnopf(), Qt::LeftButton);
        ASSERT_EQ(e.gesichert.size(), 1);
        EXPECT_EQ(e.gesichert[0].colorName, std::optional(u"grau"_s));
    }
}

TEST(VorlagenordnerView, AbbrechenUndEscape)
{
    VoEditor e;
    e.tippe(u"Neu"_s);
    QTest::mouseClick(e.view->abbrechenKnopf(), Qt::LeftButton);
    // Escape goes through the same cancel callback as the button, so the counter reaches 2 and
    // nothing is saved.
    QTest::keyClick(e.view.get(), Qt::Key_Escape);
    EXPECT_EQ(e.abgebrochen, 2);
    EXPECT_TRUE(e.gesichert.isEmpty());
    // The view never closes itself: the caller does.
    EXPECT_TRUE(e.view->isVisible());
}
