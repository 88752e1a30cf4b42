/*
 * Tests how the main area's output controller hands exports and reports to saving or printing: the
 * file names it proposes, exporting the chosen accounts through the export sheet, saving or
 * printing reports under their title, and a report that has no sheet. AgBereich builds a
 * Hauptbereich over a store in a temporary folder and an Ausgabesteuerung whose sheet factories
 * are replaced. Instead of real sheets, the factories keep the export binding or the report's save
 * callback and return empty dialogs, so each test triggers the sheet's actions itself. AgSichern
 * takes the place of the save dialog and records every offer. A test sets a UIState flag to open a
 * sheet, calls what the factory kept, and then waits for the recorded offers.
 */
#include "ui/main/Ausgabe.h"
#include "model/MoneyMoneyImport.h"
#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "ui/main/Ausgabesteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptzustand.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Records what would be offered for saving.
struct AgSichern final : Sichern
{
    // One recorded offer: the bytes that would be written, the proposed name without extension
    // (the export offers "Pennyquill-Umsaetze"), and the file type that Sichern::dateiname later
    // appends.
    struct Angebot
    {
        QByteArray daten;
        QString name;
        Dateityp typ;
    };
    QList<Angebot> angebote;
    // Nothing is shown and nothing reaches the disk, so the tests read the exported bytes straight
    // from angebote.
    void zeige(QWidget&, const QByteArray& daten, const QString& name, const Dateityp& typ) override
    {
        angebote.append({ daten, name, typ });
    }
};

// Builds an account whose name and display name are both name, holding one posting of -3.50 EUR on
// 2 March 2026; the purpose text is distinct per account, so a search of the export text shows
// which accounts went into the file.
BankAccount agKonto(const char* name, const char* zweck)
{
    BankAccount k = BankAccount::neu(u"100"_s, QString::fromUtf8(name), QString::fromUtf8(name));
    Posting p;
    p.bookingDate = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    p.amount = d("-3.5");
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = u"Markt"_s;
    p.purpose = QString::fromUtf8(zweck);
    p.id = p.inhaltsKennung();
    k.postings = { p };
    return k;
}

struct AgBereich
{
    OffenerStore o;
    UIState ui;
    // Members are built in declaration order, so o and ui exist before bereich takes its store,
    // state and settings, and bereich exists before ausgabe is bound to it.
    Hauptbereich bereich { o.store(), ui, o.einstellungen };
    Ausgabesteuerung& ausgabe = *new Ausgabesteuerung(o.store(), ui, bereich);
    AgSichern sichern;
    QList<Ausgabesteuerung::Exportbindung> exportblaetter;
    std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)> kontenSichern;
    QList<QString> gedruckt;

    // Everything is wired before show(): once the saver and factories are replaced, any sheet that
    // a UIState flag opens goes through the recording factories and never through real dialogs.
    AgBereich()
    {
        bereich.zustand().setzeProgrammordner(o.tmp.filePath(u"programm"_s));
        ausgabe.verwendeSichern(sichern);
        Ausgabesteuerung::Ausgabefabriken f;
        // Each time the export sheet would open, its binding is appended, so exportblaetter[n]
        // belongs to the (n+1)-th opening; the returned QDialog is parented to eltern.
        f.exportieren = [this](QWidget& eltern, const AccountGroup&, const std::optional<QString>&,
                            Ausgabesteuerung::Exportbindung b) {
            exportblaetter.append(b);
            return new QDialog(&eltern);
        };
        // Keeps the report's save callback so the test can call it as if the sheet's output button
        // had been chosen; the last function argument is ignored.
        f.kontenbericht
            = [this](QWidget& eltern, const AccountGroup&,
                  std::function<void(const Kontenbericht::Bericht&, Berichtsausgabe)> s, std::function<void()>) {
                  kontenSichern = s;
                  return new QDialog(&eltern);
              };
        ausgabe.setzeAusgabefabriken(std::move(f));
        // Printing only records the report's title in gedruckt; the second member of the printer
        // is left empty.
        ausgabe.setzeBerichtsdrucker({ [this](const Kontenbericht::Bericht& b) { gedruckt.append(b.titel); }, {} });
        bereich.resize(900, 600);
        bereich.show();
    }
    // The destructor body runs before any member is destroyed, so the store is saved and awaited
    // while bereich and ausgabe still exist.
    ~AgBereich() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }
    // Offers can arrive after the triggering call returns, so this waits up to 10 seconds for
    // exactly n of them.
    bool angeboten(qsizetype n)
    {
        return QTest::qWaitFor([&] { return sichern.angebote.size() == n; }, 10'000);
    }
};

} // namespace

TEST(Ausgabe, Dateinamen)
{
    struct Fall
    {
        QString name;
        Dateityp typ;
        QString erwartet;
    };
    // Traced from the cases: "/", ":" and "\" each become "-", so "Konten 2026/03: Stand\neu"
    // gives "Konten 2026-03- Stand-neu.pdf"; a blank name becomes "Ohne Titel"; surrounding spaces
    // and line breaks are trimmed; a name that already ends in ".csv" gets no second extension.
    const QList<Fall> faelle {
        { Ausgabe::exportname(), Dateityp::csv(), u"Pennyquill-Umsaetze.csv"_s },
        { Ausgabe::exportname(), Dateityp::sta(), u"Pennyquill-Umsaetze.sta"_s },
        { u"Konten 2026/03: Stand\\neu"_s, Dateityp::pdf(), u"Konten 2026-03- Stand-neu.pdf"_s },
        { u"   "_s, Dateityp::pdf(), u"Ohne Titel.pdf"_s },
        { u"\n Bericht \n"_s, Dateityp::csv(), u"Bericht.csv"_s },
        { u"bericht.csv"_s, Dateityp::csv(), u"bericht.csv"_s },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Sichern::dateiname(f.name, f.typ), f.erwartet) << f.name.toStdString();
    Exportformat mt;
    mt.art = Exportformat::Art::mt940;
    // An MT940 format maps to the "sta" type, and a default Exportformat maps to CSV.
    EXPECT_EQ(Ausgabe::dateityp(mt), Dateityp::sta());
    EXPECT_EQ(Ausgabe::dateityp(Exportformat {}), Dateityp::csv());
}

TEST(Ausgabe, ExportDerGewaehltenKontenInBaumfolge)
{
    AgBereich b;
    // Two groups in two calls: "Bank" holding Giro and Tagesgeld, "Bar" holding Kasse; each
    // posting's purpose ("erstes", "zweites", "drittes") marks its account.
    warte(
        b.o.store().lege(QList<BankAccount> { agKonto("Giro", "erstes"), agKonto("Tagesgeld", "zweites") }, u"Bank"_s));
    warte(b.o.store().lege(QList<BankAccount> { agKonto("Kasse", "drittes") }, u"Bar"_s));
    const QList<BankAccount> konten = b.o.store().accounts();
    ASSERT_EQ(konten.size(), 3);

    // The menu opens the sheet; the choice comes back in reverse, the file keeps tree order.
    b.ui.setzeZeigeExport(true);
    // Setting the flag calls the export factory right away, so exactly one binding exists without
    // waiting.
    ASSERT_EQ(b.exportblaetter.size(), 1);
    // The choice is given in the reverse of the store's order; the check below expects "erstes"
    // before "drittes" in the file and no "zweites" at all.
    b.exportblaetter[0].setzeGewaehlt({ konten[2].id, konten[0].id });
    b.exportblaetter[0].exportieren();
    // A finished export clears the menu flag and empties the remembered account choice.
    EXPECT_FALSE(b.ui.zeigeExport());
    EXPECT_TRUE(b.ausgabe.felder().exportKonten.isEmpty());
    ASSERT_TRUE(b.angeboten(1));
    EXPECT_EQ(b.sichern.angebote[0].name, u"Pennyquill-Umsaetze"_s);
    EXPECT_EQ(b.sichern.angebote[0].typ, Dateityp::csv());
    // Reading the CSV back with the importer proves it is well formed: one posting from each of
    // the two chosen accounts.
    const MoneyMoneyImport::Ergebnis zurueck
        = MoneyMoneyImport::parse(QString::fromUtf8(b.sichern.angebote[0].daten), {});
    ASSERT_EQ(zurueck.umsaetze.size(), 2);
    const QString text = QString::fromUtf8(b.sichern.angebote[0].daten);
    EXPECT_LT(text.indexOf(u"erstes"_s), text.indexOf(u"drittes"_s));
    EXPECT_EQ(text.indexOf(u"zweites"_s), -1);

    // MT940 is offered as "sta"; the format is kept for the next export, the accounts are not.
    b.ui.setzeZeigeExport(true);
    ASSERT_EQ(b.exportblaetter.size(), 2);
    // A new sheet starts with an empty choice, because the accounts are not remembered between
    // exports.
    EXPECT_TRUE(b.exportblaetter[1].gewaehlt.isEmpty());
    Exportformat mt;
    mt.art = Exportformat::Art::mt940;
    b.exportblaetter[1].setzeFormat(mt);
    b.exportblaetter[1].setzeGewaehlt({ konten[1].id });
    b.exportblaetter[1].exportieren();
    ASSERT_TRUE(b.angeboten(2));
    EXPECT_EQ(b.sichern.angebote[1].typ, Dateityp::sta());
    EXPECT_TRUE(b.sichern.angebote[1].daten.contains("zweites"));
    b.ui.setzeZeigeExport(true);
    ASSERT_EQ(b.exportblaetter.size(), 3);
    // The third opening starts with the MT940 format chosen for the second.
    EXPECT_EQ(b.exportblaetter[2].format, mt);

    // No account chosen: still a file to save.
    b.exportblaetter[2].exportieren();
    // With no account chosen, a file is still offered, in the remembered "sta" type.
    ASSERT_TRUE(b.angeboten(3));
    EXPECT_EQ(b.sichern.angebote[2].typ, Dateityp::sta());
    // Closing without export offers nothing and empties the choice.
    b.ui.setzeZeigeExport(true);
    b.exportblaetter[3].setzeGewaehlt({ konten[0].id });
    // Closing the fourth sheet without exporting must empty the choice and offer nothing.
    b.exportblaetter[3].close();
    EXPECT_TRUE(b.ausgabe.felder().exportKonten.isEmpty());
    // The short wait gives any late offer time to arrive before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(b.sichern.angebote.size(), 3);
}

TEST(Ausgabe, BerichteUnterIhremTitel)
{
    AgBereich b;
    struct Fall
    {
        QString titel;
        Berichtsausgabe ausgabe;
        std::optional<Dateityp> typ; // none: printed
    };
    // One case per output: a title with "/" and ":", a blank title saved as PDF, and a printed
    // report that is never offered for saving.
    const QList<Fall> faelle {
        { u"Konten 2026/03: Stand"_s, Berichtsausgabe::csv, Dateityp::csv() },
        { u"   "_s, Berichtsausgabe::pdf, Dateityp::pdf() },
        { u"Gedruckt"_s, Berichtsausgabe::drucken, std::nullopt },
    };
    qsizetype angebote = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.titel.toStdString());
        // The menu opens the sheet; after an output the flag is clear, so it opens again.
        b.kontenSichern = {};
        b.ui.setzeZeigeKontenbericht(true);
        ASSERT_TRUE(b.kontenSichern);
        Kontenbericht::Bericht bericht;
        bericht.titel = f.titel;
        bericht.erstelltAm = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        b.kontenSichern(bericht, f.ausgabe);
        EXPECT_FALSE(b.ui.zeigeKontenbericht());
        EXPECT_EQ(b.bereich.dialog(u"kontenbericht"_s), nullptr);
        // The controller keeps the report's title as berichtName, unchanged, even when it is
        // blank.
        EXPECT_EQ(b.ausgabe.felder().berichtName, f.titel);
        if (f.typ) {
            // Only saved cases advance the counter, so the waits expect one and then two offers;
            // the printed case leaves it as it is.
            ASSERT_TRUE(b.angeboten(++angebote));
            EXPECT_EQ(b.sichern.angebote.last().name, f.titel);
            EXPECT_EQ(b.sichern.angebote.last().typ, *f.typ);
            EXPECT_FALSE(b.sichern.angebote.last().daten.isEmpty());
        } else {
            EXPECT_EQ(b.gedruckt, QStringList { f.titel });
        }
    }
    // The saved names are the raw titles; turning them into file names happens only in
    // Sichern::dateiname.
    EXPECT_EQ(Sichern::dateiname(b.sichern.angebote[0].name, Dateityp::csv()), u"Konten 2026-03- Stand.csv"_s);
    EXPECT_EQ(Sichern::dateiname(b.sichern.angebote[1].name, Dateityp::pdf()), u"Ohne Titel.pdf"_s);
    // The PDF output starts with the standard "%PDF" header.
    EXPECT_TRUE(b.sichern.angebote[1].daten.startsWith("%PDF"));
}

// A report whose sheet is not there opens nothing and clears the menu's flag, so the sheet's
// controller does not ask again and again.
TEST(Ausgabe, EinBerichtOhneBlattOeffnetNichtsUndRaeumtAuf)
{
    AgBereich b;
    // The test's factories provide no category report sheet; after the event loop runs, the flag
    // must be clear again and no dialog open.
    b.ui.setzeZeigeKategorienbericht(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.ui.zeigeKategorienbericht());
    EXPECT_EQ(b.bereich.dialog(u"kategorienbericht"_s), nullptr);
}
