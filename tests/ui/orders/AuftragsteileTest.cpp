/*
 * Checks the order windows' shared parts one by one: the footer's buttons, hints and signals, the
 * header's account choice, the cash-discount sheet's arithmetic and keys, the template sheet's
 * folder labels and name, and the closing of the payee suggestions in embedded windows. The static
 * functions (knoepfe, vorschau, eintraege, bereit) are checked against case tables. Widgets are
 * driven with QTest clicks and keys, and the callbacks or signals they fire are counted. Each test
 * builds its own objects.
 */
#include "model/Vorlagenordner.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragsstand.h"
#include "ui/orders/DauerauftragFenster.h"
#include "ui/orders/FremdwaehrungFenster.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/SkontoBlatt.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/VorlageSichernView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

// The buttons of the footer for every combination of save mode, readiness and send action.
TEST(AuftragsFusszeile, ButtonsFollowSaveModeReadinessAndSendAction)
{
    using S = AuftragsFusszeile::Stand;
    using K = AuftragsFusszeile::Knoepfe;
    // The same readiness hint goes into every Stand, so each row shows whether the footer passes
    // it on or puts another text in its place.
    const QString hilfe = u"Empfänger, gültige IBAN und Betrag fehlen noch"_s;
    const QString schliessenHilfe = u"Schließen, ohne zu speichern"_s;
    struct Fall
    {
        S stand;
        K erwartet;
    };
    // Stand is read as {…, nurSpeichern, bereit, hint, absenden}, going by the trace below. In
    // save mode only readiness decides. In send mode without a send action, "Weiter" stays off
    // with knopfHilfe whatever the readiness. With a send action it is on only when ready: it
    // shows the passed hint while not ready and "An die Bank übergeben" once ready.
    const Fall faelle[] = {
        { { {}, true, false, hilfe, false }, { u"Abbrechen"_s, schliessenHilfe, u"Speichern"_s, hilfe, false, true } },
        { { {}, true, true, hilfe, true }, { u"Abbrechen"_s, schliessenHilfe, u"Speichern"_s, hilfe, true, true } },
        { { {}, false, true, hilfe, false },
            { u"Schließen"_s, {}, u"Weiter"_s, u"Das Absenden an die Bank ist noch nicht eingebaut"_s, false, false } },
        { { {}, false, false, hilfe, false },
            { u"Schließen"_s, {}, u"Weiter"_s, u"Das Absenden an die Bank ist noch nicht eingebaut"_s, false, false } },
        { { {}, false, false, hilfe, true }, { u"Schließen"_s, {}, u"Weiter"_s, hilfe, false, false } },
        { { {}, false, true, hilfe, true },
            { u"Schließen"_s, {}, u"Weiter"_s, u"An die Bank übergeben"_s, true, false } },
    };
    for (const Fall& f : faelle) {
        // Prints the three flags, so a failing row can be told apart from the others.
        SCOPED_TRACE(testing::Message() << f.stand.nurSpeichern << f.stand.bereit << f.stand.absenden);
        EXPECT_EQ(AuftragsFusszeile::knoepfe(f.stand), f.erwartet);
    }
    // Both texts are pinned as literals, so a change of wording fails here and not only in the
    // windows.
    EXPECT_EQ(Auftragsstand::knopfHilfe, u"Das Absenden an die Bank ist noch nicht eingebaut"_s);
    EXPECT_TRUE(Auftragsstand::absendbar.startsWith(u"\u201EWeiter\u201C übergibt"_s));
}

// "Weiter" emits the send signal alone; the hint keeps its icon when empty.
TEST(AuftragsFusszeile, WeiterSendsOnlyAndAnEmptyHintKeepsItsIcon)
{
    AuftragsFusszeile fuss;
    int gespeichert = 0, gesendet = 0, geschlossen = 0;
    QObject::connect(&fuss, &AuftragsFusszeile::speichern, [&] { ++gespeichert; });
    QObject::connect(&fuss, &AuftragsFusszeile::absenden, [&] { ++gesendet; });
    QObject::connect(&fuss, &AuftragsFusszeile::schliessen, [&] { ++geschlossen; });
    // Send mode, ready, with a send action, so the right button is an enabled "Weiter" and the
    // left one is "Schließen".
    fuss.setze({ {}, false, true, u"x"_s, true });
    // The widget must be shown first, because isVisible is false for any child whose window is
    // hidden.
    fuss.show();
    EXPECT_TRUE(fuss.hinweisSymbol()->isVisible());
    EXPECT_EQ(fuss.zahnradKnopf()->toolTip(), u"Weitere Möglichkeiten für diesen Auftrag"_s);
    QTest::mouseClick(fuss.rechterKnopf(), Qt::LeftButton);
    QTest::mouseClick(fuss.linkerKnopf(), Qt::LeftButton);
    // "Weiter" emits absenden but never speichern, and the left button emits schliessen.
    EXPECT_EQ(std::tuple(gespeichert, gesendet, geschlossen), std::tuple(0, 1, 1));
}

// The accounts are offered in the order given. A preselected id that matches no account selects
// nothing. Setting the source in code stays silent; only a user's choice emits quelleGewaehlt.
TEST(AuftragsKopf, OffersTheAccountsInOrderAndWritesOnlyAChoice)
{
    BankAccount a = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
    BankAccount b = BankAccount::neu(u"12030000"_s, u"2"_s, u"Reise"_s);
    AuftragsKopf kopf(u"Überweisung"_s, { a, b }, u"unbekannt"_s);
    EXPECT_EQ(kopf.beschriftung()->text(), u"Zu belastendes Konto"_s);
    EXPECT_EQ(kopf.kontenwahl()->count(), 2);
    EXPECT_EQ(kopf.kontenwahl()->itemText(1), u"Reise"_s);
    EXPECT_FALSE(kopf.quelle()) << "an id not offered shows no choice";
    QStringList gewaehlt;
    QObject::connect(&kopf, &AuftragsKopf::quelleGewaehlt, [&](const QString& id) { gewaehlt.append(id); });
    kopf.setzeQuelle(a.id);
    EXPECT_TRUE(gewaehlt.isEmpty());
    // Emitting the combo box's activated signal directly stands in for the user picking row 1
    // ("Reise").
    kopf.kontenwahl()->activated(1);
    EXPECT_EQ(gewaehlt, QStringList { b.id });
    // No accounts and no preselection give an empty combo box.
    AuftragsKopf leer(u"Überweisung"_s, {}, std::nullopt);
    EXPECT_EQ(leer.kontenwahl()->count(), 0);
}

// The preview and the percentage handed back; a dot in "2.5" is a decimal point, not a
// thousands separator that would make it 25 per cent.
TEST(SkontoBlatt, PreviewAndPercentageFollowTheTypedText)
{
    struct Fall
    {
        const char* betrag;
        QString text;
        std::optional<const char*> prozent;
        const char* abzug;
        const char* zuZahlen;
        bool nutzbar;
    };
    // Worked rows: 100 at 3 gives 3.00 off and 97.00 to pay, and 33.33 at 3 gives 0.9999, rounded
    // to 1.00. 0.50 at 1 gives 0.005, rounded up to 0.01. 0.10 at 1 rounds to 0.00, so the
    // percentage parses but the discount is not usable. An amount of 0 is never usable.
    // Percentages are accepted above 0 up to 100.
    const Fall faelle[] = {
        { "100", u"3"_s, "3", "3.00", "97.00", true },
        { "100", u"2,5"_s, "2.5", "2.50", "97.50", true },
        { "100", u"2.5"_s, "2.5", "2.50", "97.50", true },
        { "100", u"100"_s, "100", "100.00", "0.00", true },
        { "100", u"100,5"_s, std::nullopt, "0", "0", false },
        { "100", u"101"_s, std::nullopt, "0", "0", false },
        { "100", u"0"_s, std::nullopt, "0", "0", false },
        { "100", u"-3"_s, std::nullopt, "0", "0", false },
        { "100", u""_s, std::nullopt, "0", "0", false },
        { "100", u"drei"_s, std::nullopt, "0", "0", false },
        { "0.10", u"1"_s, "1", "0.00", "0.10", false },
        { "0.50", u"1"_s, "1", "0.01", "0.49", true },
        { "33.33", u"3"_s, "3", "1.00", "32.33", true },
        { "0", u"3"_s, "3", "0", "0", false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.betrag << " / " << f.text.toStdString());
        const SkontoBlatt::Vorschau v = SkontoBlatt::vorschau(d(f.betrag), f.text);
        // An unparsed text must give nullopt, not a zero percentage.
        EXPECT_EQ(v.prozent, f.prozent ? std::optional<Decimal>(d(*f.prozent)) : std::nullopt);
        EXPECT_EQ(v.nutzbar, f.nutzbar);
        // Discount and amount to pay are compared only for usable rows.
        if (f.nutzbar) {
            EXPECT_EQ(v.abzug, d(f.abzug));
            EXPECT_EQ(v.zuZahlen, d(f.zuZahlen));
        }
    }
}

TEST(SkontoBlatt, ReturnHandsThePercentageBackAndEscapeCancels)
{
    QList<Decimal> uebernommen;
    int abgebrochen = 0;
    SkontoBlatt blatt(
        d("1234.50"), [&](const Decimal& p) { uebernommen.append(p); }, [&] { ++abgebrochen; });
    blatt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    // The sheet opens with 3 per cent. On 1234.50 that is 37.035, shown rounded as 37.04, leaving
    // 1197.46, in German format with a true minus sign.
    EXPECT_EQ(blatt.prozentFeld()->text(), u"3"_s);
    EXPECT_EQ(blatt.rechnungsbetragText(), u"1234,50 €"_s);
    EXPECT_EQ(blatt.skontoText(), u"\u2212 37,04 €"_s);
    EXPECT_EQ(blatt.zuZahlenText(), u"1197,46 €"_s);
    // Typing waits for focus so the keys reach the field. The suggested "3" must be selected then,
    // since the typed text replaces it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blatt.prozentFeld()->hasFocus(); }));
    QTest::keyClicks(blatt.prozentFeld(), u"2,5"_s);
    EXPECT_EQ(blatt.prozentFeld()->text(), u"2,5"_s) << "the suggestion is typed over";
    QTest::keyClick(blatt.prozentFeld(), Qt::Key_Return);
    EXPECT_EQ(uebernommen, QList<Decimal> { d("2.5") });
    // Return only hands the percentage to the callback; the sheet stays open.
    EXPECT_TRUE(blatt.isVisible()) << "the caller closes it";

    // setText alone runs the check, without any key press: 101 shows the message and disables the
    // button. Return then hands nothing back.
    blatt.prozentFeld()->setText(u"101"_s);
    EXPECT_TRUE(blatt.zeigtMeldung());
    EXPECT_EQ(blatt.meldungText(), u"Bitte einen Prozentsatz zwischen 0 und 100 eingeben."_s);
    EXPECT_FALSE(blatt.abziehenKnopf()->isEnabled());
    QTest::keyClick(blatt.prozentFeld(), Qt::Key_Return);
    EXPECT_EQ(uebernommen.size(), 1);
    // Escape calls the cancel callback and takes over no percentage.
    QTest::keyClick(blatt.prozentFeld(), Qt::Key_Escape);
    EXPECT_EQ(abgebrochen, 1);
    EXPECT_EQ(uebernommen.size(), 1);
}

namespace {

// Builds a folder; without a parent id it sits at the top level.
Vorlagenordner ordner(const QString& id, const QString& name, std::optional<QString> eltern = std::nullopt)
{
    Vorlagenordner o;
    o.id = id;
    o.name = name;
    o.elternID = std::move(eltern);
    return o;
}

} // namespace

// Each folder labelled with its path; a broken chain begins at the highest folder found; a
// chain is cut after 64 folders.
TEST(VorlageSichernView, FoldersAreLabelledWithTheirPaths)
{
    // The two "Hausgeld" folders are told apart by their paths. The parent of "L" ("weg") is not
    // in the list, so the path of "L" starts at "Lose", and "U" hangs below it. Entries follow the
    // list's order, after the top-level entry that has no id.
    const QList<Vorlagenordner> liste { ordner(u"W"_s, u"Wohnung"_s), ordner(u"H1"_s, u"Hausgeld"_s, u"W"_s),
        ordner(u"F"_s, u"Ferienhaus"_s), ordner(u"H2"_s, u"Hausgeld"_s, u"F"_s), ordner(u"L"_s, u"Lose"_s, u"weg"_s),
        ordner(u"U"_s, u"Unter"_s, u"L"_s) };
    using E = VorlageSichernView::Eintrag;
    EXPECT_EQ(VorlageSichernView::eintraege(liste),
        (QList<E> { { u"Vorlagen (oberste Ebene)"_s, std::nullopt }, { u"Wohnung"_s, u"W"_s },
            { u"Wohnung \u203A Hausgeld"_s, u"H1"_s }, { u"Ferienhaus"_s, u"F"_s },
            { u"Ferienhaus \u203A Hausgeld"_s, u"H2"_s }, { u"Lose"_s, u"L"_s }, { u"Lose \u203A Unter"_s, u"U"_s } }));
    // An empty list still offers the top level.
    EXPECT_EQ(VorlageSichernView::eintraege({}), (QList<E> { { u"Vorlagen (oberste Ebene)"_s, std::nullopt } }));

    // Folder i has parent i−1, so the deepest folder lies 70 deep. Its label keeps 64 folders,
    // that is 63 separators, and still ends with the folder itself.
    QList<Vorlagenordner> kette;
    for (int i = 0; i < 70; ++i)
        kette.append(ordner(QString::number(i), u"O"_s + QString::number(i),
            i ? std::optional<QString>(QString::number(i - 1)) : std::nullopt));
    const QString tief = VorlageSichernView::eintraege(kette).back().text;
    EXPECT_EQ(tief.count(u'\u203A'), 63) << "64 folders at most";
    EXPECT_TRUE(tief.endsWith(u"O69"_s));

    // A name counts as blank after trimming, also with a non-breaking space and a tab. Blanks
    // around text do not count against it.
    for (const auto& [name, bereit] : { std::pair(u""_s, false), std::pair(u"   "_s, false),
             std::pair(u"\u00A0\t"_s, false), std::pair(u"Miete"_s, true), std::pair(u" a "_s, true) }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(VorlageSichernView::bereit(name), bereit);
    }
}

TEST(VorlageSichernView, SavesTheTrimmedNameIntoTheChosenFolder)
{
    const QList<Vorlagenordner> liste { ordner(u"W"_s, u"Wohnung"_s), ordner(u"H1"_s, u"Hausgeld"_s, u"W"_s) };
    QList<std::pair<QString, std::optional<QString>>> gesichert;
    int abgebrochen = 0;
    VorlageSichernView blatt(
        u"Stadtwerke"_s, liste,
        [&](const QString& name, const std::optional<QString>& o) {
            gesichert.append({ name, o });
        },
        [&] { ++abgebrochen; });
    blatt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    // The proposed name is prefilled, and the top level is preselected.
    EXPECT_EQ(blatt.nameFeld()->text(), u"Stadtwerke"_s);
    EXPECT_EQ(blatt.ordnerwahl()->currentText(), u"Vorlagen (oberste Ebene)"_s);
    // Return in the name field saves like the button, here as {"Stadtwerke", nullopt}.
    QTest::keyClick(blatt.nameFeld(), Qt::Key_Return);
    blatt.nameFeld()->setText(u"  Hausgeld W18 "_s);
    // Index 0 is the top level and 1 is "Wohnung", so 2 is "Wohnung › Hausgeld" with id H1.
    blatt.ordnerwahl()->setCurrentIndex(2);
    QTest::mouseClick(blatt.sichernKnopf(), Qt::LeftButton);
    EXPECT_EQ(gesichert,
        (QList<std::pair<QString, std::optional<QString>>> {
            { u"Stadtwerke"_s, std::nullopt }, { u"Hausgeld W18"_s, u"H1"_s } }));
    // A name of blanks disables saving, and Return then saves nothing.
    blatt.nameFeld()->setText(u"  "_s);
    EXPECT_FALSE(blatt.sichernKnopf()->isEnabled());
    QTest::keyClick(blatt.nameFeld(), Qt::Key_Return);
    EXPECT_EQ(gesichert.size(), 2);
    QTest::keyClick(blatt.nameFeld(), Qt::Key_Escape);
    EXPECT_EQ(abgebrochen, 1);
}

// On a template page an order window is embedded in the main window, so its window is the
// main window: a click anywhere there, in the order window or beside it, closes the payee
// suggestions as in a window of its own; a press in the list leaves them open.
TEST(Auftragsdialog, AClickAnywhereClosesThePayeeSuggestionsAlsoOnATemplatePage)
{
    // A temporary settings file keeps the models of standing orders and direct debits away from
    // any real settings.
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    Einstellungen einstellungen(ordner.filePath(u"einstellungen.ini"_s));
    Empfaenger stadtwerke;
    stadtwerke.name = u"Stadtwerke"_s;
    stadtwerke.iban = u"DE89370400440532013000"_s;
    Auftragsargumente a;
    a.konten = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s) };
    a.empfaengerbuch = { stadtwerke };
    using Fabrik = std::function<Auftragsdialog*(QWidget&)>;
    // Each factory builds one kind of window with the page as its Qt parent. The transfer and
    // foreign-currency windows take the arguments directly; the other two take a model.
    const std::vector<std::pair<const char*, Fabrik>> fenster {
        { "Überweisung", [&](QWidget& seite) { return new UeberweisungFenster(a, &seite); } },
        { "Dauerauftrag",
            [&](QWidget& seite) { return new DauerauftragFenster(new DauerauftragModell(a, einstellungen), &seite); } },
        { "Fremdwährung", [&](QWidget& seite) { return new FremdwaehrungFenster(a, &seite); } },
        { "Lastschrift",
            [&](QWidget& seite) { return new LastschriftView(new LastschriftModell(a, einstellungen), &seite); } },
    };
    for (const auto& [name, fabrik] : fenster) {
        SCOPED_TRACE(name);
        // A new main window in each pass deletes the order window, its child, at the end of the
        // pass.
        QWidget hauptfenster;
        auto* reihe = new QHBoxLayout(&hauptfenster);
        auto* daneben = new QPushButton(u"Daneben"_s, &hauptfenster);
        reihe->addWidget(daneben);
        Auftragsdialog* auftrag = fabrik(hauptfenster);
        // Qt::Widget turns the dialog into an embedded child, so its window() is the main window.
        auftrag->setWindowFlags(Qt::Widget);
        reihe->addWidget(auftrag);
        auftrag->show();
        hauptfenster.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hauptfenster));
        auto* feld = auftrag->findChild<EmpfaengerFeld*>();
        ASSERT_TRUE(feld);
        // Focus is set before typing, so the key clicks land in the text field.
        const auto tippe = [feld](const QString& text) {
            feld->feld()->setFocus();
            QTest::keyClicks(feld->feld(), text);
        };

        // "Sta" matches the payee "Stadtwerke" from the address book, which opens the list.
        tippe(u"Sta"_s);
        ASSERT_TRUE(feld->listeSichtbar());
        // A press inside the list itself must leave the suggestions open.
        QTest::mousePress(feld->liste(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(feld->offen());
        QTest::mouseClick(auftrag->kopf()->titelfeld(), Qt::LeftButton);
        EXPECT_FALSE(feld->offen()) << "a click inside the order window";

        // The text grows to "Stad", still matching, which reopens the list before the click beside
        // the window.
        tippe(u"d"_s);
        ASSERT_TRUE(feld->listeSichtbar());
        QTest::mouseClick(daneben, Qt::LeftButton);
        EXPECT_FALSE(feld->offen()) << "a click beside it in the main window";
        // Besides being closed, the list must also be hidden.
        EXPECT_FALSE(feld->listeSichtbar());
    }
}
