/*
 * Tests the payee field's suggestion list, first through its bare state object and then through
 * the widget in a real window. The state tests set the book, focus and text by hand and check
 * which keys are consumed, how the highlight moves, and when the list closes and reopens. The
 * widget test types into the field and checks the list's place over the window, the uebernommen
 * signal with the chosen entry, and how focus changes hide and show the list. Helpers build a
 * three-entry book in which exactly two names start with "Mü".
 */
#include "ui/common/EmpfaengerFeld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Types text as keystrokes; letters outside ASCII (which QTest's key table lacks) as key events
// that carry just their text.
void tippe(QWidget* w, const QString& text)
{
    // Characters below 128 go through keyClick via toLatin1; others are sent as key events with
    // Qt::Key_unknown that carry only their text. For example, "Mü" sends 'M' as a key click and
    // 'ü' (code 252) as a text-only event.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The BIC is optional and defaults to none, so the third book entry has no BIC.
Empfaenger eintrag(const QString& name, const QString& iban, int anzahl, std::optional<QString> bic = std::nullopt)
{
    Empfaenger e;
    e.name = name;
    e.iban = iban;
    e.anzahl = anzahl;
    e.bic = std::move(bic);
    return e;
}

// The two "Mü" names come first, so typing "Mü" yields these two suggestions, in the order the
// tests expect.
QList<Empfaenger> buch()
{
    return { eintrag(u"Müller GmbH"_s, u"DE89370400440532013000"_s, 3, u"COBADEFFXXX"_s),
        eintrag(u"Müllabfuhr Stadt"_s, u"DE02120300000000202051"_s, 1, u"BYLADEM1001"_s),
        eintrag(u"Stadtwerke"_s, u"DE75512108001245126199"_s, 9) };
}

} // namespace

// What each key does with the list shown and hidden.
TEST(EmpfaengerFeld, KeysActOnTheListOnlyWhileItIsShown)
{
    using Z = EmpfaengerFeld::Zustand;
    // Each block starts from a fresh copy of the same state: book set, focus in the field and "Mü"
    // typed, so the list is shown with the first row highlighted.
    auto gezeigt = [] {
        Z z;
        z.buch = buch();
        z.imFeld = true;
        z.textGeaendert(u"Mü"_s);
        return z;
    };
    {
        Z z = gezeigt();
        ASSERT_TRUE(z.sichtbar());
        EXPECT_EQ(z.vorschlaege().size(), 2);
        EXPECT_EQ(z.hervorgehoben, 0);
        // Down moves the highlight from 0 to 1, and at the last row it stays put but is still
        // reported as handled.
        EXPECT_TRUE(z.taste(Qt::Key_Down).behandelt);
        EXPECT_EQ(z.hervorgehoben, 1);
        EXPECT_TRUE(z.taste(Qt::Key_Down).behandelt) << "the last row stops it and still counts";
        EXPECT_EQ(z.hervorgehoben, 1);
        EXPECT_TRUE(z.taste(Qt::Key_Up).behandelt);
        EXPECT_TRUE(z.taste(Qt::Key_Up).behandelt);
        EXPECT_EQ(z.hervorgehoben, 0);
        // Tab and ordinary letters are never consumed, even while the list is shown, so they still
        // reach the line edit.
        EXPECT_FALSE(z.taste(Qt::Key_Tab).behandelt);
        EXPECT_FALSE(z.taste(Qt::Key_A).behandelt);
    }
    {
        Z z = gezeigt();
        z.taste(Qt::Key_Down);
        // Return takes the highlighted row (index 1). It reports the row in gewaehlt, copies its
        // name into the state and closes the list.
        const Z::Tastenfolge f = z.taste(Qt::Key_Return);
        EXPECT_TRUE(f.behandelt);
        ASSERT_TRUE(f.gewaehlt);
        EXPECT_EQ(f.gewaehlt->name, u"Müllabfuhr Stadt"_s);
        EXPECT_EQ(z.name, u"Müllabfuhr Stadt"_s);
        EXPECT_FALSE(z.offen);
        // Any text change after a choice sets offen again.
        z.textGeaendert(u"Müllabfuhr Stadt!"_s);
        EXPECT_TRUE(z.offen) << "the next keystroke reopens it";
    }
    {
        Z z = gezeigt();
        // Once Escape has closed the list, Return, Down and a second Escape are not handled, so
        // the window gets them.
        EXPECT_TRUE(z.taste(Qt::Key_Escape).behandelt);
        EXPECT_FALSE(z.offen);
        EXPECT_FALSE(z.taste(Qt::Key_Return).behandelt) << "Return reaches the window";
        EXPECT_FALSE(z.taste(Qt::Key_Down).behandelt);
        EXPECT_FALSE(z.taste(Qt::Key_Escape).behandelt) << "Escape reaches the window";
    }
    {
        Z z = gezeigt();
        // Without focus the list stays wanted (offen) but is not visible, and keys pass through.
        z.imFeld = false;
        EXPECT_FALSE(z.sichtbar()) << "hidden without focus, still wanted";
        EXPECT_TRUE(z.offen);
        EXPECT_FALSE(z.taste(Qt::Key_Return).behandelt);
        z.imFeld = true;
        EXPECT_TRUE(z.sichtbar());
    }
    {
        Z z = gezeigt();
        z.taste(Qt::Key_Down);
        // The book shrinks to one entry while the highlight sits at 1. Return then takes nothing,
        // and Down pulls the highlight back into range at 0.
        z.buch = { buch().front() };
        EXPECT_FALSE(z.taste(Qt::Key_Return).behandelt) << "the highlight lies beyond the shrunk list";
        EXPECT_TRUE(z.taste(Qt::Key_Down).behandelt);
        EXPECT_EQ(z.hervorgehoben, 0);
    }
    {
        Z z;
        z.buch = buch();
        z.imFeld = true;
        // Blank text keeps the list open, but with no match nothing is visible. Visibility needs a
        // non-empty suggestion list as well as offen and focus.
        z.textGeaendert(u"   "_s);
        EXPECT_TRUE(z.offen);
        EXPECT_FALSE(z.sichtbar()) << "blank text matches nothing";
        z.textGeaendert(u"xyz"_s);
        EXPECT_FALSE(z.sichtbar());
        z.textGeaendert(u"Stadt"_s);
        EXPECT_TRUE(z.sichtbar()) << "typing on until something matches shows it";
        // Choosing through waehle closes the list just as Return does.
        z.waehle(z.vorschlaege().front());
        EXPECT_FALSE(z.offen);
        z.textGeaendert(u"Stadtwerkex"_s);
        EXPECT_TRUE(z.offen) << "the next keystroke reopens it";
    }
}

// Typed as a user: "Mü", Down, Return takes the second suggestion; the list hangs 26 pixels
// below the field, over the window; Return with the list closed reaches the window.
TEST(EmpfaengerFeld, ArrowsAndReturnTakeASuggestion)
{
    // A second line edit in the same window gives the focus somewhere to go.
    QWidget fenster;
    auto* spalte = new QVBoxLayout(&fenster);
    auto* feld = new EmpfaengerFeld(buch(), u"Name des Zahlungsempfängers"_s);
    spalte->addWidget(feld);
    auto* weiter = new QLineEdit(&fenster);
    spalte->addWidget(weiter);
    fenster.resize(600, 300);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_EQ(feld->feld()->placeholderText(), u"Name des Zahlungsempfängers"_s);
    QList<Empfaenger> genommen;
    // Each uebernommen emission is collected, so the test can count choices and read the chosen
    // entry.
    QObject::connect(feld, &EmpfaengerFeld::uebernommen, [&](const Empfaenger& e) { genommen.append(e); });

    feld->feld()->setFocus();
    tippe(feld->feld(), u"Mü"_s);
    ASSERT_TRUE(feld->listeSichtbar());
    // The list is a child of the window, not of the field, so it can lie over the widgets below.
    // It sits 26 pixels below the field's top-left corner, mapped into window coordinates, and is
    // at least 420 wide.
    EXPECT_EQ(feld->liste()->parentWidget(), &fenster);
    EXPECT_EQ(feld->liste()->pos(), feld->feld()->mapTo(&fenster, QPoint(0, 26)));
    EXPECT_GE(feld->liste()->width(), 420);
    QTest::keyClick(feld->feld(), Qt::Key_Down);
    QTest::keyClick(feld->feld(), Qt::Key_Return);
    ASSERT_EQ(genommen.size(), 1);
    EXPECT_EQ(genommen.front().name, u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(genommen.front().bic, std::optional<QString>(u"BYLADEM1001"_s));
    EXPECT_EQ(feld->feld()->text(), u"Müllabfuhr Stadt"_s);
    EXPECT_FALSE(feld->offen());
    EXPECT_FALSE(feld->listeSichtbar());

    // Closed: the field lets Return through.
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event filter is called directly with a Return press. Returning false means the closed
    // list does not swallow it.
    EXPECT_FALSE(feld->eventFilter(feld->feld(), &taste));

    // Another keystroke reopens it; moving the focus away hides it; coming back shows it.
    QTest::keyClick(feld->feld(), Qt::Key_Backspace);
    // Backspace is a text change, so it reopens the list.
    EXPECT_TRUE(feld->offen());
    EXPECT_TRUE(feld->listeSichtbar());
    // Losing focus hides the list but leaves it wanted, so returning the focus shows it again.
    weiter->setFocus();
    EXPECT_FALSE(feld->listeSichtbar());
    EXPECT_TRUE(feld->offen());
    feld->feld()->setFocus();
    EXPECT_TRUE(feld->listeSichtbar());
    QTest::keyClick(feld->feld(), Qt::Key_Escape);
    EXPECT_FALSE(feld->offen());
    EXPECT_FALSE(feld->listeSichtbar());
}
