/*
 * Checks that the unlock and setup faces fit at three window sizes with every message the store
 * can show, and that their hint and warning colours come from the palette. meldungen() supplies
 * the messages, zeigeIn() sizes the face and lets its layouts settle, and pruefe() then walks the
 * visible children and returns one line for each clipped text, squeezed control or overlap.
 * Geometry only exists after showing, so zeigeIn() must run before pruefe() every time. Each test
 * builds a fresh model and view for each combination, so no state carries from one case to the
 * next.
 */
#include "store/DatabaseKey.h"
#include "store/EncryptedStore.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/setup/SetupModell.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockModell.h"
#include "ui/setup/UnlockView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace pq;

namespace {

// The smallest main window and two common screens.
const QList<QSize> groessen { QSize(820, 560), QSize(1024, 768), QSize(1440, 900) };

// Everything the store can put on the setup and unlock faces, the longest included.
QList<std::optional<QString>> meldungen()
{
    using Fall = EncryptedStore::StoreError::Fall;
    // The list starts with no message at all, so each face is also checked in its plain state;
    // with the three literals it holds nine entries.
    return {
        std::nullopt,
        EncryptedStore::StoreError(Fall::wrongPassword).text(),
        EncryptedStore::StoreError(Fall::cannotDecrypt).text(),
        EncryptedStore::StoreError(Fall::wrongFormat).text(),
        DatabaseKey::KeyError::cancelled().text(),
        DatabaseKey::KeyError::keychain(-25308).text(),
        QStringLiteral("Auf diesem Rechner ist kein Schlüssel hinterlegt. Bitte das Datenbank-Passwort eingeben."),
        QStringLiteral("Der auf diesem Rechner hinterlegte Schlüssel passt nicht mehr zur Datenbank. Bitte das "
                       "Datenbank-Passwort eingeben; Touch ID lässt sich danach in den Einstellungen wieder "
                       "einschalten."),
        QStringLiteral("Der alte Bestand ließ sich nicht beiseitelegen: Der Ordner "
                       "„/home/benutzer/.local/share/Pennyquill/Beiseitegelegt 2026-12-12 10-41-51“ ließ sich "
                       "nicht anlegen (Kein Platz auf dem Gerät)."),
    };
}

// Maps the widget's top-left corner into the face's coordinates and keeps its size, so widgets
// with different parents can be compared for overlap in one coordinate system.
QRect imGesicht(const QWidget& w, const QWidget& gesicht)
{
    return { w.mapTo(&gesicht, QPoint(0, 0)), w.size() };
}

// Builds a readable label for failure lines: a label's text cut to 40 characters, a button's full
// text, or otherwise the class name and objectName, which may be empty.
QString name(const QWidget& w)
{
    if (auto* label = qobject_cast<const QLabel*>(&w); label && !label->text().isEmpty())
        return u'„' + label->text().left(40) + u'“';
    if (auto* knopf = qobject_cast<const QAbstractButton*>(&w); knopf && !knopf->text().isEmpty())
        return u'„' + knopf->text() + u'“';
    return QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName();
}

// Every label shows its whole text, no field or button is lower than it asks to be, and no
// two parts of the face lie on each other. Returns what is wrong, one line each.
QStringList pruefe(QWidget& gesicht)
{
    QStringList fehler;
    QList<QWidget*> teile;
    for (QWidget* w : gesicht.findChildren<QWidget*>()) {
        // isVisibleTo counts only widgets that would show with the face, so parts hidden in the
        // current state, such as a busy-only label, are neither checked nor tested for overlap.
        // Scroll bars are left out of both.
        if (!w->isVisibleTo(&gesicht) || qobject_cast<QScrollBar*>(w))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // An empty label is still added to the overlap list, because it still takes up room in
            // the layout.
            teile.append(w);
            if (label->text().isEmpty())
                continue;
            const int rand = label->margin();
            // The room for the text is the contents rect shrunk by the margin on every side; for
            // example, a label 200 wide with margin 4 leaves 192.
            const QRect innen = label->contentsRect().adjusted(rand, rand, -rand, -rand);
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // Passing a rectangle with the word-wrap flag makes the font metrics wrap the text at
            // that width, so a longer message shows up as a greater height. Three wrapped lines of
            // 16 pixels need 48, and if only 40 are there, a line is reported.
            const QRect noetig = QFontMetrics(label->font()).boundingRect(innen, flags, label->text());
            if (noetig.height() > innen.height() || noetig.width() > innen.width())
                fehler.append(QStringLiteral("%1 needs %2×%3 but has %4×%5")
                                  .arg(name(*w))
                                  .arg(noetig.width())
                                  .arg(noetig.height())
                                  .arg(innen.width())
                                  .arg(innen.height()));
        } else if (auto* pfad = qobject_cast<Pfadtext*>(w)) {
            teile.append(w);
            // The document height is fractional; the 0.5 allowance keeps rounding from being
            // reported as a cut-off path.
            if (pfad->document()->size().height() > pfad->viewport()->height() + 0.5)
                fehler.append(QStringLiteral("path „%1“ is cut off").arg(pfad->pfad()));
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) {
            teile.append(w);
            // Height must reach the full size hint, but width may shrink down to the minimum size
            // hint; the message still prints the size hint for reference.
            if (w->height() < w->sizeHint().height() || w->width() < w->minimumSizeHint().width())
                fehler.append(QStringLiteral("%1 squeezed to %2×%3 below its size hint %4×%5")
                                  .arg(name(*w))
                                  .arg(w->width())
                                  .arg(w->height())
                                  .arg(w->sizeHint().width())
                                  .arg(w->sizeHint().height()));
        }
    }
    // Every unordered pair is compared once, i before j. QRect::intersects needs a shared area, so
    // a widget ending at x 99 and one starting at x 100 do not count as overlapping.
    for (qsizetype i = 0; i < teile.size(); ++i)
        for (qsizetype j = i + 1; j < teile.size(); ++j)
            if (imGesicht(*teile[i], gesicht).intersects(imGesicht(*teile[j], gesicht)))
                fehler.append(name(*teile[i]) + QStringLiteral(" overlaps ") + name(*teile[j]));
    return fehler;
}

// Resizing before show() makes the first layout happen at the target size rather than at a default
// size.
void zeigeIn(QWidget& gesicht, QSize groesse)
{
    gesicht.resize(groesse);
    gesicht.show();
    QApplication::processEvents();
    // Height for width settles over more than one pass when wrapped texts change their lines.
    for (int i = 0; i < 3; ++i) {
        // Activating every layout and then processing events, three times over, lets heights that
        // depend on wrapped widths settle before any geometry is read.
        for (QWidget* w : gesicht.findChildren<QWidget*>())
            if (w->layout())
                w->layout()->activate();
        QApplication::processEvents();
    }
}

} // namespace

// Runs every combination of 3 sizes, 9 messages, with and without the start-over option, and idle
// or busy: 108 faces in all.
TEST(GesichterPassenTest, TheUnlockFaceShowsEveryMessageWhole)
{
    for (const QSize& groesse : groessen) {
        for (const auto& meldung : meldungen()) {
            for (const bool ausweg : { false, true }) {
                for (const bool busy : { false, true }) {
                    SCOPED_TRACE(QStringLiteral("%1×%2, %3, start-over %4, busy %5")
                                     .arg(groesse.width())
                                     .arg(groesse.height())
                                     .arg(meldung.value_or(QStringLiteral("(none)")))
                                     .arg(ausweg)
                                     .arg(busy)
                                     .toStdString());
                    // Three no-op callbacks; this test only looks at the layout and never triggers
                    // them.
                    UnlockModell::Aktionen aktionen { [] {}, [](const QString&) {}, [] {} };
                    // A long path is used so that the path text has to wrap.
                    auto* modell = new UnlockModell(QStringLiteral("/home/benutzer-mit-langem-namen/.local/share/"
                                                                   "Pennyquill/pennyquill.pqdb"),
                        aktionen, ausweg);
                    UnlockView view(modell);
                    // The message and busy state are set before showing, so the first layout
                    // already includes them.
                    modell->setzeErrorMessage(meldung);
                    modell->setzeBusy(busy);
                    zeigeIn(view, groesse);
                    const QStringList fehler = pruefe(view);
                    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
                }
            }
        }
    }
}

// Each of the three inputs gives a different hint line: the tip, too short, or a mismatch. Across
// 3 sizes, 9 messages and categories on or off, that is 162 faces.
TEST(GesichterPassenTest, TheSetupFaceShowsEveryHintAndMessageWhole)
{
    struct Eingabe
    {
        const char* name;
        QString passwort;
        QString wiederholung;
    };
    const QList<Eingabe> eingaben {
        { "leer", {}, {} },
        { "zu kurz", QStringLiteral("abc"), {} },
        { "abweichend", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgX") },
    };
    for (const QSize& groesse : groessen) {
        for (const auto& meldung : meldungen()) {
            for (const Eingabe& e : eingaben) {
                for (const bool kategorien : { true, false }) {
                    SCOPED_TRACE(QStringLiteral("%1×%2, %3, %4, categories %5")
                                     .arg(groesse.width())
                                     .arg(groesse.height())
                                     .arg(meldung.value_or(QStringLiteral("(none)")))
                                     .arg(QLatin1String(e.name))
                                     .arg(kategorien)
                                     .toStdString());
                    // The first argument is the busy flag, as in the model tests; the store
                    // message is passed as the initial message.
                    auto* modell = new SetupModell(false, meldung, [](const QString&, bool, bool) {});
                    SetupView view(modell);
                    modell->setzePassword(e.passwort);
                    modell->setzeRepeated(e.wiederholung);
                    modell->setzeMitKategorien(kategorien);
                    zeigeIn(view, groesse);
                    const QStringList fehler = pruefe(view);
                    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
                    // The two password fields are full height from the first showing on.
                    for (const char* feld : { "passwort", "wiederholung" }) {
                        auto* f = view.findChild<QLineEdit*>(QLatin1String(feld));
                        // ASSERT_TRUE returns from the whole test if a field is not found by its
                        // objectName, so no later combination runs.
                        ASSERT_TRUE(f);
                        EXPECT_GE(f->height(), f->sizeHint().height()) << feld;
                    }
                }
            }
        }
    }
}

TEST(GesichterPassenTest, HintsAndWarningsTakeTheirColoursFromThePalette)
{
    // Hard-coded colours would stay the same on a dark palette; derived ones follow it and keep
    // their contrast to the card.
    for (const bool dunkel : { false, true }) {
        SCOPED_TRACE(dunkel ? "dunkel" : "hell");
        // The dark variant changes only Window and WindowText; Design::getoent then derives the
        // rest from these and the accent.
        QPalette palette = QApplication::style()->standardPalette();
        if (dunkel) {
            palette.setColor(QPalette::Window, QColor(45, 45, 48));
            palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
        }
        palette = Design::getoent(palette, Design::accent(dunkel));
        // The model starts with an error message, so the hint label is expected in the warning
        // colour rather than the secondary one.
        auto* modell = new SetupModell(false, QStringLiteral("Kaputt."), [](const QString&, bool, bool) {});
        SetupView setup(modell);
        setup.setPalette(palette);
        UnlockModell::Aktionen aktionen { [] {}, [](const QString&) {}, [] {} };
        auto* unlockModell = new UnlockModell(QStringLiteral("/tmp/x.pqdb"), aktionen, true);
        UnlockView unlock(unlockModell);
        unlock.setPalette(palette);
        unlockModell->setzeErrorMessage(QStringLiteral("Das Passwort ist falsch."));

        // The window colour is the background that each text's contrast is measured against.
        const QColor grund = palette.color(QPalette::Window);
        struct Fall
        {
            QWidget* widget;
            QColor erwartet;
        };
        auto* hinweis = setup.findChild<QLabel*>(QStringLiteral("hinweis"));
        auto* warnung = setup.findChild<QLabel*>(QStringLiteral("warnung"));
        auto* fehler = unlock.findChild<QLabel*>(QStringLiteral("fehler"));
        auto* pfad = unlock.findChild<QWidget*>(QStringLiteral("pfad"));
        ASSERT_TRUE(hinweis && warnung && fehler && pfad);
        // Four cases: the hint carrying an error and the unlock error use the warning colour; the
        // warning line and the path use the secondary colour.
        for (const Fall& f :
            { Fall { hinweis, Design::warnText(*hinweis) }, Fall { warnung, Design::sekundaerText(*warnung) },
                Fall { fehler, Design::warnText(*fehler) }, Fall { pfad, Design::sekundaerText(*pfad) } }) {
            SCOPED_TRACE(f.widget->objectName().toStdString());
            const QColor farbe = f.widget->palette().color(QPalette::WindowText);
            EXPECT_EQ(farbe, f.erwartet);
            // Each colour must reach a ratio of at least 4.5 as Design::kontrast computes it, on
            // both the light and the dark palette.
            EXPECT_GE(Design::kontrast(farbe, grund), 4.5);
        }
        // The error becomes a plain hint again once the input is fixed.
        modell->setzeErrorMessage(std::nullopt);
        EXPECT_EQ(hinweis->palette().color(QPalette::WindowText), Design::sekundaerText(*hinweis));
    }
}
