// The import preview, column-mapping and export sheets as widgets: keys, buttons, what they
// show, and the preview over a real store.
#include "store/OffenerStore.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Kontenauswahl.h"
#include "ui/exchange/ExportView.h"
#include "ui/exchange/ImportView.h"
#include "ui/exchange/SpaltenzuordnungView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a euro posting at noon on the given day of one fixed month. The id is taken from
// inhaltsKennung only after every other field is set, so it reflects the final values.
Posting abUmsatz(int tag, const char* betrag, const QString& name)
{
    Posting p;
    p.bookingDate = QDateTime(QDate(2026, 3, tag), QTime(12, 0));
    p.amount = d(betrag);
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = name;
    p.id = p.inhaltsKennung();
    return p;
}

MoneyMoneyImport::Ergebnis abErgebnis()
{
    MoneyMoneyImport::Ergebnis e;
    // Two postings with the later one listed first, so the period shown must not depend on list
    // order.
    e.umsaetze = { abUmsatz(4, "-12.50", u"Markt"_s), abUmsatz(2, "100", u"Lohn"_s) };
    return e;
}

// QComboBox emits activated only on user interaction, not on setCurrentIndex. Emitting it by hand
// makes the sheet react as if the user had chosen the entry.
void abWaehle(QComboBox* box, int zeile)
{
    box->setCurrentIndex(zeile);
    Q_EMIT box->activated(zeile);
}

} // namespace

TEST(ImportView, ShowsTheTargetFieldsAndImportsIntoTheStore)
{
    OffenerStore o;
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"202051"_s, u"Giro"_s);
    giro.iban = u"DE02120300000000202051"_s;
    // warte receives the store's result, so the account is in place before the sheet reads
    // accounts().
    warte(o.store().lege(giro));
    int geschlossen = 0;
    QWidget fenster;
    fenster.resize(700, 700);
    fenster.show();
    // The import callback passes the sheet's choices (target id, new account, categories and
    // balance) on to the store and returns its future. The close callback only counts its calls.
    auto* blatt = new ImportView(
        abErgebnis(), o.store().accounts(), u"EUR"_s, std::nullopt,
        [&](const std::optional<QString>& ziel, const std::optional<BankAccount>& neu, const QList<Category>& kat,
            const std::optional<Decimal>& stand) {
            return o.store().importPostings(abErgebnis().umsaetze, ziel, neu, kat, stand);
        },
        [&] { ++geschlossen; }, &fenster);
    QPointer<ImportView> zeiger(blatt);
    blatt->open();
    // A short wait lets the sheet finish showing before the visibility of its widgets is checked.
    QTest::qWait(10);

    EXPECT_EQ(blatt->zusammenfassung(u"Gefunden:"_s)->text(), u"2 Umsätze"_s);
    EXPECT_EQ(blatt->zusammenfassung(u"Zeitraum:"_s)->text(), u"02.03.2026 bis 04.03.2026"_s);
    // Rows with nothing to report are not created at all, so looking them up returns null.
    EXPECT_EQ(blatt->zusammenfassung(u"Neue Kategorien:"_s), nullptr);
    EXPECT_EQ(blatt->zusammenfassung(u"Übersprungen:"_s), nullptr);
    QComboBox* konto = blatt->kontoWahl();
    // Four entries: the prompt at index 0, the new-account entry at index 2 and the one stored
    // account at index 3. Index 1 is not checked.
    ASSERT_EQ(konto->count(), 4);
    EXPECT_EQ(konto->itemText(0), u"Bitte wählen …"_s);
    EXPECT_EQ(konto->itemText(2), u"Neues Konto anlegen"_s);
    EXPECT_EQ(konto->itemText(3), u"Giro"_s);
    // With the prompt selected there is no target, so importing is disabled.
    EXPECT_FALSE(blatt->importierenKnopf()->isEnabled());
    EXPECT_FALSE(blatt->nameFeld()->isVisible());

    // An existing account: the balance switch shows its field.
    abWaehle(konto, 3);
    EXPECT_TRUE(blatt->importierenKnopf()->isEnabled());
    EXPECT_TRUE(blatt->standSetzenSchalter()->isVisible());
    EXPECT_FALSE(blatt->standFeld()->isVisible());
    blatt->standSetzenSchalter()->click();
    EXPECT_TRUE(blatt->standFeld()->isVisible());

    // A new account: enabled once the name has more than blanks.
    abWaehle(konto, 2);
    EXPECT_TRUE(blatt->nameFeld()->isVisible());
    EXPECT_EQ(blatt->nameFeld()->placeholderText(), u"zum Beispiel Giro Direkt"_s);
    EXPECT_FALSE(blatt->importierenKnopf()->isEnabled());
    // Blanks alone keep the button disabled, so the name is judged without its surrounding blanks.
    QTest::keyClicks(blatt->nameFeld(), u"  "_s);
    EXPECT_FALSE(blatt->importierenKnopf()->isEnabled());
    QTest::keyClicks(blatt->nameFeld(), u"Bar"_s);
    // The balance is typed with a dot as the decimal separator and is expected back as 1234.56 on
    // the new account.
    QTest::keyClicks(blatt->neuerStandFeld(), u"1234.56"_s);
    EXPECT_TRUE(blatt->importierenKnopf()->isEnabled());
    // Return in the balance field starts the import. The test then waits up to 30 seconds for the
    // close callback, since the import runs through the store's future.
    QTest::keyClick(blatt->neuerStandFeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 30'000));
    const QList<BankAccount> konten = o.store().accounts();
    ASSERT_EQ(konten.size(), 2);
    const auto neu
        = std::find_if(konten.cbegin(), konten.cend(), [](const BankAccount& k) { return k.displayName == u"Bar"_s; });
    ASSERT_NE(neu, konten.cend());
    EXPECT_EQ(neu->balance, d("1234.56"));
    EXPECT_EQ(neu->postings.size(), 2);
    // The sheet may already be gone after closing, so its message is read only while the QPointer
    // is still alive.
    if (zeiger)
        EXPECT_EQ(zeiger->modell().meldung(), u"2 Umsätze übernommen."_s);
    delete zeiger.data();
    // The save is awaited before the test ends, so no store work is still running when o is
    // destroyed.
    warte(o.store().save(AccountStore::Speicherart::nebenbei));
}

TEST(ImportView, CancelWhileImportingStillLandsIt)
{
    OffenerStore o;
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"202051"_s, u"Giro"_s);
    warte(o.store().lege(giro));
    const QString id = o.store().accounts().first().id;
    int geschlossen = 0;
    // lauf keeps the store's future, so the import can still be awaited after the sheet has
    // closed.
    QFuture<int> lauf;
    QWidget fenster;
    fenster.show();
    auto* blatt = new ImportView(
        abErgebnis(), o.store().accounts(), u"EUR"_s, std::nullopt,
        [&](const std::optional<QString>& ziel, const std::optional<BankAccount>& neu, const QList<Category>& kat,
            const std::optional<Decimal>& stand) {
            lauf = o.store().importPostings(abErgebnis().umsaetze, ziel, neu, kat, stand);
            return lauf;
        },
        [&] { ++geschlossen; }, &fenster);
    // WA_DeleteOnClose lets the sheet delete itself on Escape, and the QPointer then turns null
    // instead of dangling.
    blatt->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImportView> zeiger(blatt);
    blatt->open();
    abWaehle(blatt->kontoWahl(), 3);
    blatt->importierenKnopf()->click();
    // While the import runs, the import button is disabled and cancel stays enabled.
    EXPECT_FALSE(blatt->importierenKnopf()->isEnabled());
    EXPECT_TRUE(blatt->abbrechenKnopf()->isEnabled());
    // Escape closes the sheet and calls the close callback at once, yet the import already started
    // keeps running.
    QTest::keyClick(blatt, Qt::Key_Escape);
    EXPECT_EQ(geschlossen, 1);
    // qWait(0) processes pending events, including the deferred deletion, so the sheet is either
    // gone or hidden.
    QTest::qWait(0);
    EXPECT_TRUE(!zeiger || !zeiger->isVisible());
    // The import still lands both postings: its future yields 2.
    EXPECT_EQ(warte(lauf), 2);
    QTest::qWait(10);
    // When the import finishes, the close callback does not fire a second time.
    EXPECT_EQ(geschlossen, 1);
    EXPECT_EQ(o.store().accounts().first().postings.size(), 2);
    warte(o.store().save(AccountStore::Speicherart::nebenbei));
}

TEST(ImportView, PrefilledForAMatchingAccount)
{
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"202051"_s, u"Giro"_s);
    giro.id = u"giro"_s;
    giro.iban = u"DE02120300000000202051"_s;
    QWidget fenster;
    fenster.show();
    auto* blatt = new ImportView(
        abErgebnis(), { giro }, u"EUR"_s,
        Importvorschlag { u"de02 1203 0000 0000 2020 51"_s, u"Konto"_s, d("50"), u"camt.053"_s },
        [](auto&&...) { return QFuture<int>(); }, [] {}, &fenster);
    blatt->open();
    QTest::qWait(10);
    EXPECT_EQ(blatt->kontoWahl()->currentText(), u"Giro"_s);
    EXPECT_TRUE(blatt->importierenKnopf()->isEnabled());
    // The suggested balance is not applied until the switch is turned on. After the click, the
    // field shows 50 and the model carries it.
    EXPECT_FALSE(blatt->standSetzenSchalter()->isChecked());
    blatt->standSetzenSchalter()->click();
    EXPECT_EQ(blatt->standFeld()->text(), u"50"_s);
    EXPECT_EQ(blatt->modell().zuSetzenderStand(), d("50"));
    // The IBAN field shows the account's IBAN upper-cased in groups of four.
    EXPECT_EQ(blatt->ibanFeld()->text(), u"DE02 1203 0000 0000 2020 51"_s);
    delete blatt;
}

TEST(SpaltenzuordnungView, PickersPreviewAndButtons)
{
    QList<Spaltenzuordnung::Zuordnung> uebernommen;
    int geschlossen = 0;
    QWidget fenster;
    fenster.show();
    // The second sample row holds an impossible date, a non-number and an empty name, so the
    // preview's error texts can be checked.
    const CSV::Zeilen proben { { u"02.03.2026"_s, u"1.234,56"_s, u"Markt"_s }, { u"2024-13-01"_s, u"abc"_s, u""_s } };
    auto* blatt = new SpaltenzuordnungView(
        { u"Tag"_s, u"Wert"_s, u""_s }, proben, [&](const Spaltenzuordnung::Zuordnung& z) { uebernommen.append(z); },
        [&] { ++geschlossen; }, &fenster);
    blatt->open();
    QTest::qWait(10);
    QComboBox* datum = blatt->wahl(Spaltenzuordnung::Feld::datum);
    ASSERT_EQ(datum->count(), 5);
    EXPECT_EQ(datum->itemText(0), u"– nicht vorhanden –"_s);
    EXPECT_EQ(datum->itemText(4), u"Spalte 3"_s);
    EXPECT_EQ(blatt->status()->text(), u"Es fehlt noch: Datum, Betrag"_s);
    EXPECT_FALSE(blatt->weiterKnopf()->isEnabled());
    QTest::keyClick(blatt, Qt::Key_Return);
    EXPECT_TRUE(uebernommen.isEmpty());

    // Two fixed entries come before the columns, so picker index k stands for column k - 2. Index
    // 2 is column 0 and index 4 is column 2.
    abWaehle(datum, 2);
    abWaehle(blatt->wahl(Spaltenzuordnung::Feld::betrag), 3);
    abWaehle(blatt->wahl(Spaltenzuordnung::Feld::name), 4);
    EXPECT_EQ(blatt->status()->text(), u"Bereit"_s);
    const QList<QLabel*> texte = blatt->vorschauTexte();
    // Two sample rows give eight labels, four per row; the fourth label of each row is not
    // checked.
    ASSERT_EQ(texte.size(), 8);
    EXPECT_EQ(texte[0]->text(), u"02.03.2026"_s);
    // The amount is reparsed and shown with its currency, without the thousands separator.
    EXPECT_EQ(texte[1]->text(), u"1234,56 EUR"_s);
    EXPECT_EQ(texte[2]->text(), u"Markt"_s);
    EXPECT_EQ(texte[4]->text(), u"„2024-13-01“ ist kein Datum"_s);
    // An error text is drawn in a different text colour from a valid value.
    EXPECT_NE(texte[4]->palette().color(QPalette::WindowText), texte[0]->palette().color(QPalette::WindowText));
    EXPECT_EQ(texte[5]->text(), u"„abc“ ist keine Zahl"_s);
    // The amount takes the date's column: the date picker falls back.
    abWaehle(blatt->wahl(Spaltenzuordnung::Feld::betrag), 2);
    EXPECT_EQ(datum->currentIndex(), 0);
    EXPECT_EQ(blatt->status()->text(), u"Es fehlt noch: Datum"_s);
    abWaehle(datum, 3);
    // Return accepts once date and amount are mapped. The result holds column numbers, not picker
    // indexes: index 3 becomes column 1.
    QTest::keyClick(blatt, Qt::Key_Return);
    ASSERT_EQ(uebernommen.size(), 1);
    EXPECT_EQ(uebernommen[0],
        (Spaltenzuordnung::Zuordnung { { Spaltenzuordnung::Feld::datum, 1 }, { Spaltenzuordnung::Feld::betrag, 0 },
            { Spaltenzuordnung::Feld::name, 2 } }));
    // Accepting does not call the close callback; only Escape does.
    EXPECT_EQ(geschlossen, 0);
    QTest::keyClick(blatt, Qt::Key_Escape);
    EXPECT_EQ(geschlossen, 1);
    EXPECT_EQ(uebernommen.size(), 1);

    auto* leer = new SpaltenzuordnungView(
        { u"Buchungstag"_s, u"Umsatz"_s, u"Text"_s }, {}, [](auto&&) {}, [] {}, &fenster);
    leer->open();
    QTest::qWait(10);
    ASSERT_NE(leer->leerText(), nullptr);
    EXPECT_EQ(leer->leerText()->text(), u"Die Datei enthält keine Zeilen."_s);
    EXPECT_EQ(leer->status()->text(), u"Bereit"_s);
    EXPECT_TRUE(leer->weiterKnopf()->isEnabled());
    delete leer;
    delete blatt;
}

// A file of a million column headings offers its first columns only and says how many it has;
// a heading of any length stays one line in the pickers.
TEST(SpaltenzuordnungView, ManyColumnsAreBounded)
{
    QStringList kopf;
    // A million headings, with recognisable ones placed both inside and outside the range the
    // pickers offer.
    kopf.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        kopf.append(u"X"_s + QString::number(i));
    kopf[1] = u"Betrag"_s;
    kopf[2] = QString(5000, u'a');
    kopf[500] = u"Datum"_s; // beyond the offered columns: not guessed
    QWidget fenster;
    fenster.show();
    auto* blatt = new SpaltenzuordnungView(
        kopf, { QStringList(3, u"1"_s) }, [](auto&&) {}, [] {}, &fenster);
    blatt->open();
    QTest::qWait(10);
    QComboBox* datum = blatt->wahl(Spaltenzuordnung::Feld::datum);
    // The picker offers its two fixed entries plus hoechsteSpalten columns, not a million.
    EXPECT_EQ(datum->count(), 2 + SpaltenzuordnungModell::hoechsteSpalten);
    // Index 4 is column 2, the 5000-character heading, cut to hoechsteTitellaenge characters with
    // an ellipsis as the last one.
    EXPECT_EQ(datum->itemText(4).size(), SpaltenzuordnungModell::hoechsteTitellaenge);
    EXPECT_TRUE(datum->itemText(4).endsWith(u'…'));
    // spalteVon returns -1 for an unmapped field. The heading that would match the date lies at
    // column 500, outside the offer, and is left unassigned.
    EXPECT_EQ(blatt->modell().spalteVon(Spaltenzuordnung::Feld::betrag), 1);
    EXPECT_EQ(blatt->modell().spalteVon(Spaltenzuordnung::Feld::datum), -1);
    ASSERT_NE(blatt->spaltenHinweis(), nullptr);
    EXPECT_TRUE(blatt->spaltenHinweis()->isVisible());
    // The column count is written with German grouping dots, and the offered count is stated as
    // well.
    EXPECT_EQ(blatt->spaltenHinweis()->text(), u"Die Datei hat 1.000.000 Spalten – zur Wahl stehen die ersten 200."_s);
    delete blatt;

    auto* wenige = new SpaltenzuordnungView({ u"Tag"_s, u"Wert"_s }, {}, [](auto&&) {}, [] {}, &fenster);
    // Two columns need no hint, so the label is not created at all.
    EXPECT_EQ(wenige->spaltenHinweis(), nullptr);
    delete wenige;
}

// The preview warns about a file of mixed encodings.
TEST(ImportView, WarnsAboutTheFile)
{
    QWidget fenster;
    fenster.show();
    MoneyMoneyImport::Ergebnis e = abErgebnis();
    // hinweis is optional. When set, the sheet shows it as a visible label; when unset, no label
    // exists.
    e.hinweis = u"Die Datei ist nicht einheitlich kodiert – Umlaute können falsch erscheinen."_s;
    auto* blatt = new ImportView(
        e, {}, u"EUR"_s, std::nullopt, {}, [] {}, &fenster);
    blatt->open();
    QTest::qWait(10);
    ASSERT_NE(blatt->dateiHinweis(), nullptr);
    EXPECT_TRUE(blatt->dateiHinweis()->isVisible());
    EXPECT_EQ(blatt->dateiHinweis()->text(), *e.hinweis);
    delete blatt;
    auto* ohne = new ImportView(abErgebnis(), {}, u"EUR"_s, std::nullopt, {}, [] {}, &fenster);
    EXPECT_EQ(ohne->dateiHinweis(), nullptr);
    delete ohne;
}

TEST(ExportView, ControlsFollowTheFormatAndTheChoice)
{
    AccountGroup wurzel;
    BankAccount a = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
    a.id = u"a"_s;
    a.postings = { abUmsatz(1, "1", u"x"_s), abUmsatz(2, "2", u"y"_s) };
    // Account a has two postings, one of them pending. The count of 2 shown below therefore
    // includes the pending one.
    a.postings[1].isPending = true;
    BankAccount b = BankAccount::neu(u"12030000"_s, u"2"_s, u"Tagesgeld"_s);
    b.id = u"b"_s;
    wurzel.accounts = { a, b };
    QSet<QString> gewaehlt;
    Exportformat format;
    int exportiert = 0;
    int geschlossen = 0;
    QWidget fenster;
    fenster.show();
    // The sheet gets the account tree, the preselected id, the current choice and format, and
    // callbacks that write every change back into gewaehlt and format.
    auto* blatt = new ExportView(
        { wurzel, u"a"_s, gewaehlt, format, [&](const QSet<QString>& g) { gewaehlt = g; },
            [&](const Exportformat& f) { format = f; }, [&] { ++exportiert; }, [&] { ++geschlossen; } },
        &fenster);
    blatt->open();
    QTest::qWait(10);
    // Opening sends the preselected account out through the choice callback.
    EXPECT_EQ(gewaehlt, QSet<QString> { u"a"_s });
    EXPECT_EQ(blatt->anzahl()->text(), u"2"_s);
    EXPECT_EQ(blatt->formatWahl()->currentText(), u"MoneyMoney CSV (.csv)"_s);
    EXPECT_EQ(blatt->erklaerung()->text(), Exportformat {}.erklaerung());
    EXPECT_TRUE(blatt->hinweis()->text().startsWith(u"Kategorien werden mit ausgegeben."_s));
    EXPECT_FALSE(blatt->blzSchalter()->isVisible());
    EXPECT_EQ(blatt->sichernKnopf()->text(), u"Sichern …"_s);

    abWaehle(blatt->formatWahl(), 2); // MT940
    EXPECT_TRUE(blatt->blzSchalter()->isVisible());
    // On MT940 the bank-code switch appears, and both switches start checked.
    EXPECT_TRUE(blatt->blzSchalter()->isChecked());
    EXPECT_TRUE(blatt->zwischensaldenSchalter()->isChecked());
    blatt->zwischensaldenSchalter()->click();
    // Unchecking writes the change through the format callback at once.
    EXPECT_FALSE(format.mt940.zwischensalden);
    EXPECT_TRUE(blatt->hinweis()->text().startsWith(u"Je Konto ein Auszug"_s));
    abWaehle(blatt->formatWahl(), 1); // camt
    // camt starts on version zwei. Picking acht updates format.camt, and the explanation follows
    // the new format.
    EXPECT_TRUE(blatt->camtKnopf(Camt053Export::Fassung::zwei)->isChecked());
    EXPECT_TRUE(blatt->camtKnopf(Camt053Export::Fassung::zwei)->isVisible());
    EXPECT_FALSE(blatt->blzSchalter()->isVisible());
    blatt->camtKnopf(Camt053Export::Fassung::acht)->click();
    EXPECT_EQ(format.camt, Camt053Export::Fassung::acht);
    EXPECT_EQ(blatt->erklaerung()->text(), format.erklaerung());

    // Nothing chosen: 0, disabled, Return does nothing, Escape closes.
    blatt->auswahl()->keineKnopf()->click();
    EXPECT_TRUE(gewaehlt.isEmpty());
    EXPECT_EQ(blatt->anzahl()->text(), u"0"_s);
    EXPECT_FALSE(blatt->sichernKnopf()->isEnabled());
    QTest::keyClick(blatt, Qt::Key_Return);
    EXPECT_EQ(exportiert, 0);
    blatt->auswahl()->alleKnopf()->click();
    // Choosing all adds account b, which has no postings, so the count goes back to 2.
    EXPECT_EQ(blatt->anzahl()->text(), u"2"_s);
    QTest::keyClick(blatt, Qt::Key_Return);
    // Return now accepts like the save button and calls the export callback once.
    EXPECT_EQ(exportiert, 1);
    QTest::keyClick(blatt, Qt::Key_Escape);
    // Escape calls the close callback, and the test deletes the sheet itself afterwards.
    EXPECT_EQ(geschlossen, 1);
    delete blatt;
}
