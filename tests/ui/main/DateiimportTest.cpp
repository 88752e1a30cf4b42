/*
 * Tests Dateiimport and Importsteuerung. Dateiimport picks a reader by file extension and content,
 * handles mixed encodings and control characters, groups statements by account, resolves
 * currencies, reports errors and stops on request. Its lies returns a Gelesen holding one preview
 * per account, or a table for column mapping. The helpers write MoneyMoney-style CSV, camt.053 XML
 * and MT940 text into temporary folders. DiBereich runs the import through the real controller and
 * area, with the file dialog replaced by a queue of paths and the preview and mapping sheets
 * replaced by recorders. The last tests cover the read-in-progress sheet, cancelling, and dropping
 * a read when the store is locked.
 */
#include "ui/main/Dateiimport.h"
#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"
#include "model/Geldformat.h"
#include "platform/Abgebrochen.h"
#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"
#include "ui/exchange/ImportLesen.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Importsteuerung.h"
#include "ui/main/Hauptzustand.h"
#include "ui/exchange/ImportLesen.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The header row of the semicolon-separated CSV that reads without column mapping; its columns
// match the list the format error names.
const QByteArray diKopf = "Datum;Wertstellung;Kategorie;Name;Verwendungszweck;Konto;Bank;Betrag;W\xC3\xA4hrung\n";

// Returns the path even when opening fails; that failure only shows up as a test failure.
QString diSchreibe(const QTemporaryDir& ordner, const QString& name, const QByteArray& inhalt)
{
    const QString pfad = ordner.filePath(name);
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return pfad;
}

// One camt statement of `iban` with one posting of `betrag` and its closing balance on `tag`.
QString diCamtAuszug(const char* iban, const char* betrag, const char* saldo, const char* tag)
{
    // Arguments fill %1 IBAN, %2 posting amount, %3 closing balance, %4 date; %4 serves as both
    // the balance date and the booking date. The posting is a debit, so 8.85 sums to -8.85.
    return u"<Stmt><Acct><Id><IBAN>%1</IBAN></Id><Ccy>EUR</Ccy></Acct>"
           u"<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">%3</Amt>"
           u"<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>%4</Dt></Dt></Bal>"
           u"<Ntry><Amt Ccy=\"EUR\">%2</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
           u"<BookgDt><Dt>%4</Dt></BookgDt></Ntry></Stmt>"_s.arg(QString::fromLatin1(iban), QString::fromLatin1(betrag),
               QString::fromLatin1(saldo), QString::fromLatin1(tag));
}

// Concatenates the statements with no separator inside one camt.053 document.
QByteArray diCamt(const QStringList& auszuege)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"_s
        + auszuege.join(QString()) + u"</BkToCstmrStmt></Document>"_s)
        .toUtf8();
}

// One MT940 statement: the account from konto, a zero opening balance, one debit of 1,00, and a
// closing balance dated schluss whose amount is always 9,00.
QByteArray diMT940(const char* konto, const char* schluss)
{
    return QByteArray(":20:S\n:25:") + konto + "\n:28C:1/1\n:60F:C260301EUR0,00\n"
        + ":61:260302D1,00NTRFNONREF\n:86:105?00LASTSCHRIFT?20Zweck\n:62F:C" + schluss + "EUR9,00\n-\n";
}

const char* const diIbanA = "DE02120300000000202051";
const char* const diIbanB = "DE89370400440532013000";

// Runs the script through python3 -c with argumente appended, waiting at most 120 s; true only for
// a normal exit with code 0.
bool diPython(const QString& skript, const QStringList& argumente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"/usr/bin/python3"_s, QStringList { u"-c"_s, skript } + argumente);
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Returns the UserError text, or the marker "(kein Fehler)" when the read succeeds; exceptions of
// any other type propagate into the test.
QString diFehler(const QString& pfad)
{
    try {
        Dateiimport::lies(pfad, {});
    } catch (const UserError& e) {
        return e.text();
    }
    return u"(kein Fehler)"_s;
}

} // namespace

TEST(Dateiimport, NachEndung)
{
    QTemporaryDir ordner;
    const QByteArray mm = diKopf
        + "02.03.2026;;;B\xC3\xA4"
          "cker;Brot;;;-3,50;EUR\n";
    // Unknown column names send this file to column mapping instead of a preview.
    const QByteArray fremd = "Buchung;Wert;Text\n02.03.2026;-3,50;Brot\n";
    const QByteArray camt = diCamt({ diCamtAuszug(diIbanA, "5.00", "100.00", "2026-03-02") });
    // vorschauen is the expected preview count, zuordnen whether a mapping table is expected,
    // herkunft the expected origin of the account suggestion; nullopt means no suggestion at all.
    struct Fall
    {
        const char* name;
        QString datei;
        QByteArray inhalt;
        int vorschauen;
        bool zuordnen;
        std::optional<QString> herkunft;
    };
    const QList<Fall> faelle {
        { "MoneyMoney-CSV", u"umsaetze.csv"_s, mm, 1, false, std::nullopt },
        { "ohne Endung: Text", u"umsaetze"_s, mm, 1, false, std::nullopt },
        { "txt", u"umsaetze.txt"_s, mm, 1, false, std::nullopt },
        { "CSV in Großbuchstaben", u"UMSAETZE.CSV"_s, mm, 1, false, std::nullopt },
        { "fremde Spalten: Zuordnung", u"bank.csv"_s, fremd, 0, true, std::nullopt },
        { "XML in Großbuchstaben: camt", u"AUSZUG.XML"_s, camt, 1, false, u"camt.053"_s },
        { "STA: MT940", u"AUSZUG.STA"_s, diMT940("12345678/0001234567", "260302"), 1, false, u"MT940"_s },
        { "ISO 8859-1", u"latin.csv"_s,
            diKopf
                + "02.03.2026;;;B\xE4"
                  "cker;Br\xF6tchen;;;-3,50;EUR\n",
            1, false, std::nullopt },
    };
    // Every case is written into the same folder under its own name; latin.csv and bank.csv are
    // read again after the loop.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Dateiimport::Gelesen g = Dateiimport::lies(diSchreibe(ordner, f.datei, f.inhalt), {});
        EXPECT_EQ(g.vorschauen.size(), f.vorschauen);
        EXPECT_EQ(g.zuordnen.has_value(), f.zuordnen);
        if (!g.vorschauen.isEmpty()) {
            // CSV previews must carry no suggestion, while camt and MT940 ones must, and with
            // their format named as origin.
            EXPECT_EQ(g.vorschauen[0].vorschlag.has_value(), f.herkunft.has_value());
            if (f.herkunft)
                EXPECT_EQ(g.vorschauen[0].vorschlag->herkunft, *f.herkunft);
        }
    }
    const Dateiimport::Gelesen latin = Dateiimport::lies(ordner.filePath(u"latin.csv"_s), {});
    ASSERT_EQ(latin.vorschauen[0].ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(latin.vorschauen[0].ergebnis.umsaetze[0].counterpartyName, u"Bäcker"_s);
    const Dateiimport::Gelesen zuordnen = Dateiimport::lies(ordner.filePath(u"bank.csv"_s), {});
    // The mapping table holds the header row followed by the sample rows: here one header and one
    // posting, 2 rows.
    EXPECT_EQ(zuordnen.zuordnen->first(), (QStringList { u"Buchung"_s, u"Wert"_s, u"Text"_s }));
    EXPECT_EQ(zuordnen.zuordnen->size(), 2);
}

// A text file that is not UTF-8 throughout is read as ISO 8859-1; when it also holds UTF-8
// sequences, one reading or the other shows umlauts wrong, and the preview says so. Control
// characters other than tab and line breaks never reach the postings.
TEST(Dateiimport, GemischteKodierungUndSteuerzeichen)
{
    const struct
    {
        const char* fall;
        QByteArray bytes;
        bool gemischt;
    } faelle[] = {
        { "ASCII", "Baecker", false },
        { "UTF-8", "B\xC3\xA4" "cker \xE2\x82\xAC \xF0\x9F\x98\x80", false },
        { "ISO 8859-1", "B\xE4" "cker", false },
        { "both", "B\xC3\xA4" "cker B\xE4" "cker", true },
        { "overlong form is no UTF-8", "\xC0\xAF \xC3\xA4", true },
        { "surrogate is no UTF-8", "\xED\xA0\x80 \xC3\xA4", true },
        { "cut sequence at the end", "\xC3\xA4 \xE2\x82", true },
        { "empty", "", false },
    };
    // True only when valid UTF-8 sequences sit beside bytes that are not UTF-8; pure ASCII, pure
    // UTF-8, pure ISO 8859-1 and empty input are all false.
    for (const auto& f : faelle)
        EXPECT_EQ(Dateiimport::gemischtKodiert(f.bytes), f.gemischt) << f.fall;

    // The length 11 is given because the literal holds a NUL that would otherwise end the array
    // after "a"; NUL, ESC and DEL go, while tab, CR and LF stay.
    EXPECT_EQ(Dateiimport::alsText(QByteArray("a\x00" "b\tc\r\nd\x1B\x7F" "e", 11)), u"ab\tc\r\nde"_s);
    // ISO 8859-1 reads bytes 0x80 to 0x9F as control characters: they go too.
    EXPECT_EQ(Dateiimport::alsText("B\xE4" "cker\x85"), u"Bäcker"_s);
    EXPECT_EQ(Dateiimport::alsText("B\xC3\xA4" "cker"), u"Bäcker"_s);

    QTemporaryDir ordner;
    // Row in ISO 8859-1 with a 0x01 byte. Under diKopf's UTF-8 header the file is mixed, so the
    // hint is set, and the 0x01 is dropped from the name.
    const QByteArray zeile = "02.03.2026;;;B\xE4" "cker\x01;Br\xF6tchen;;;-3,50;EUR\n";
    const Dateiimport::Gelesen gemischt = Dateiimport::lies(diSchreibe(ordner, u"gemischt.csv"_s, diKopf + zeile), {});
    ASSERT_EQ(gemischt.vorschauen.size(), 1);
    EXPECT_EQ(gemischt.vorschauen[0].ergebnis.hinweis, Dateiimport::gemischtHinweis);
    ASSERT_EQ(gemischt.vorschauen[0].ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(gemischt.vorschauen[0].ergebnis.umsaetze[0].counterpartyName, u"Bäcker"_s);

    // With the header also in ISO 8859-1 the whole file is one encoding, so no hint.
    QByteArray latinKopf = diKopf;
    latinKopf.replace("W\xC3\xA4hrung", "W\xE4hrung");
    const Dateiimport::Gelesen latin = Dateiimport::lies(diSchreibe(ordner, u"latin.csv"_s, latinKopf + zeile), {});
    ASSERT_EQ(latin.vorschauen.size(), 1);
    EXPECT_FALSE(latin.vorschauen[0].ergebnis.hinweis);

    // A table for the column mapping carries the warning to the preview that follows it.
    const Dateiimport::Gelesen fremd
        = Dateiimport::lies(diSchreibe(ordner, u"fremd.csv"_s,
              QByteArray("Buchung;W\xC3\xA4hrung\n02.03.2026;\xE4") + QByteArray(1, '\0') + "\n"), {});
    ASSERT_TRUE(fremd.zuordnen);
    EXPECT_EQ(fremd.hinweis, Dateiimport::gemischtHinweis);
    EXPECT_EQ(fremd.zuordnen->at(1).at(1), u"ä"_s);
}

// Statements of one account make one preview with the latest balance; several accounts one
// preview each, in the order of the file.
TEST(Dateiimport, AuszuegeJeKonto)
{
    QTemporaryDir ordner;
    // The statement dated 2026-03-03 comes first in the file and the older one second; the balance
    // taken is 95, so the latest date wins, not the last statement.
    const Dateiimport::Gelesen eins
        = Dateiimport::lies(diSchreibe(ordner, u"eins.xml"_s,
                                diCamt({ diCamtAuszug(diIbanA, "5.00", "95.00", "2026-03-03"),
                                    diCamtAuszug(diIbanA, "7.00", "100.00", "2026-03-02") })),
            {});
    ASSERT_EQ(eins.vorschauen.size(), 1);
    EXPECT_EQ(eins.vorschauen[0].ergebnis.umsaetze.size(), 2);
    EXPECT_EQ(eins.vorschauen[0].vorschlag->kontostand, d("95"));
    EXPECT_EQ(eins.vorschauen[0].vorschlag->iban, std::optional(QString::fromLatin1(diIbanA)));
    EXPECT_EQ(eins.vorschauen[0].waehrung, u"EUR"_s);

    // IBAN B appears first, so its preview comes first and merges both of its statements, taking
    // the balance of 2026-03-04; A gets its own preview.
    const Dateiimport::Gelesen zwei
        = Dateiimport::lies(diSchreibe(ordner, u"zwei.xml"_s,
                                diCamt({ diCamtAuszug(diIbanB, "1.00", "10.00", "2026-03-02"),
                                    diCamtAuszug(diIbanA, "2.00", "20.00", "2026-03-02"),
                                    diCamtAuszug(diIbanB, "3.00", "30.00", "2026-03-04") })),
            {});
    ASSERT_EQ(zwei.vorschauen.size(), 2);
    EXPECT_EQ(zwei.vorschauen[0].vorschlag->iban, std::optional(QString::fromLatin1(diIbanB)));
    EXPECT_EQ(zwei.vorschauen[0].ergebnis.umsaetze.size(), 2);
    EXPECT_EQ(zwei.vorschauen[0].vorschlag->kontostand, d("30"));
    EXPECT_EQ(zwei.vorschauen[1].vorschlag->iban, std::optional(QString::fromLatin1(diIbanA)));
    EXPECT_EQ(zwei.vorschauen[1].ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(zwei.vorschauen[1].vorschlag->kontostand, d("20"));

    // Two MT940 blocks of different accounts give two previews of one posting each.
    const Dateiimport::Gelesen mt
        = Dateiimport::lies(diSchreibe(ordner, u"zwei.sta"_s,
                                diMT940("12345678/0001234567", "260302") + diMT940("12345678/0009999999", "260303")),
            {});
    ASSERT_EQ(mt.vorschauen.size(), 2);
    EXPECT_EQ(mt.vorschauen[0].ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(mt.vorschauen[1].ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(mt.vorschauen[1].vorschlag->herkunft, u"MT940"_s);
}

// A camt file of a euro account whose balances are in yen: the preview is in euro and sums the
// one posting of 8,85 € as such; the yen balance is no balance of the account.
TEST(Dateiimport, SaldenInFremderWaehrungBeschriftenNichtDasKonto)
{
    QTemporaryDir ordner;
    QString auszug = diCamtAuszug(diIbanA, "8.85", "9", "2026-03-02");
    // Only the balance amount is "9", so just the balance moves to yen while the posting stays in
    // euro.
    auszug.replace(u"<Amt Ccy=\"EUR\">9</Amt>"_s, u"<Amt Ccy=\"JPY\">9</Amt>"_s);
    const Dateiimport::Gelesen g = Dateiimport::lies(diSchreibe(ordner, u"yen.xml"_s, diCamt({ auszug })), {});
    ASSERT_EQ(g.vorschauen.size(), 1);
    const Dateiimport::Vorschau& v = g.vorschauen[0];
    EXPECT_EQ(v.waehrung, u"EUR"_s);
    EXPECT_EQ(v.vorschlag->kontostand, std::nullopt);
    // Sums compare through formattedMoney in euro; the debit of 8.85 gives -8.85.
    EXPECT_EQ(formattedMoney(v.ergebnis.summe(), v.waehrung), formattedMoney(d("-8.85"), u"EUR"_s));
}

// A camt file that names no currency anywhere: the preview is in euro.
TEST(Dateiimport, CamtOhneWaehrungZeigtEuro)
{
    QTemporaryDir ordner;
    QString auszug = diCamtAuszug(diIbanA, "8.85", "9", "2026-03-02");
    // Strips both the account currency element and every Ccy attribute, leaving no currency
    // anywhere.
    for (const QString& weg : { u"<Ccy>EUR</Ccy>"_s, u" Ccy=\"EUR\""_s })
        auszug.remove(weg);
    const Dateiimport::Gelesen g = Dateiimport::lies(diSchreibe(ordner, u"ohne.xml"_s, diCamt({ auszug })), {});
    ASSERT_EQ(g.vorschauen.size(), 1);
    const Dateiimport::Vorschau& v = g.vorschauen[0];
    EXPECT_EQ(v.waehrung, u"EUR"_s);
    EXPECT_EQ(v.vorschlag->kontostand, d("9"));
    ASSERT_EQ(v.ergebnis.umsaetze.size(), 1);
    EXPECT_EQ(v.ergebnis.umsaetze.first().currencyCode, u"EUR"_s);
}

TEST(Dateiimport, Fehler)
{
    QTemporaryDir ordner;
    // The format error starts with this text and ends with the first row, or "(leer)" when there
    // is none.
    const QString erwartet = u"Die Datei hat nicht das erwartete Format. Erwartet werden die Spalten Datum, Betrag, "
                             u"Name, Verwendungszweck, Kategorie, Konto, Bank und Währung. Erste Zeile: "_s;
    // A CSV of a header alone.
    const QString nurKopf = diFehler(diSchreibe(ordner, u"kopf.csv"_s, "Buchung;Wert;Text\n"));
    EXPECT_TRUE(nurKopf.startsWith(erwartet)) << nurKopf.toStdString();
    EXPECT_TRUE(nurKopf.endsWith(u"(leer)"_s)) << nurKopf.toStdString();
    // A truncated camt file and an oversized one: the readers' own texts.
    const QByteArray camt = diCamt({ diCamtAuszug(diIbanA, "5.00", "95.00", "2026-03-03") });
    // The file is cut in half; when the camt reader throws on the same bytes, Dateiimport must
    // pass its text on unchanged.
    const QString kaputt = diFehler(diSchreibe(ordner, u"kaputt.xml"_s, camt.left(camt.size() / 2)));
    EXPECT_NE(kaputt, u"(kein Fehler)"_s);
    try {
        Camt053::lies(camt.left(camt.size() / 2));
    } catch (const UserError& e) {
        EXPECT_EQ(kaputt, e.text());
    }
    // Each 300 MiB file of zero bytes must end in a non-empty error, whatever the extension.
    for (const char* name : { "gross.xml", "gross.sta", "gross.csv" }) {
        const QString pfad = ordner.filePath(QString::fromLatin1(name));
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(300) * 1024 * 1024)); // sparse: no disk used
        f.close();
        const QString text = diFehler(pfad);
        EXPECT_NE(text, u"(kein Fehler)"_s) << name;
        EXPECT_FALSE(text.isEmpty()) << name;
    }

    // A workbook with unknown headings: the alert with its first row, not the mapping.
    PQ_SKIP_OR_FAIL_IF(diPython(u"import openpyxl"_s, {}) ? QString()
                                                           : u"python3-openpyxl is not installed (scripts/install-deps)"_s);
    const QString mappe = ordner.filePath(u"fremd.xlsx"_s);
    // Builds a workbook whose first row has unknown headings; the error ends with those cells
    // joined by semicolons.
    ASSERT_TRUE(diPython(uR"(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(['Buchung', 'Wert', 'Text'])
ws.append(['02.03.2026', -3.5, 'Brot'])
wb.save(sys.argv[1])
)"_s,
        { mappe }));
    EXPECT_EQ(diFehler(mappe), erwartet + u"Buchung;Wert;Text"_s);
}

namespace {

// The split view with a captured file dialog and recorded import sheets.
struct DiBereich
{
    OffenerStore o;
    UIState ui;
    Hauptbereich bereich { o.store(), ui, o.einstellungen };
    // A controller over the same store, UI state and area, reached by reference.
    Importsteuerung& steuerung = *new Importsteuerung(o.store(), ui, bereich);
    QStringList waehle; // the paths the file dialog answers, in turn
    int dateidialoge = 0;
    QList<std::pair<MoneyMoneyImport::Ergebnis, std::optional<Importvorschlag>>> vorschauen;
    QList<CSV::Zeilen> zuordnungen;

    DiBereich()
    {
        bereich.zustand().setzeProgrammordner(o.tmp.filePath(u"programm"_s));
        // Counts every dialog and checks that its last filter is all files. It answers with the
        // next queued path; with the queue empty the callback is never called, which stands for
        // cancelling.
        steuerung.setzeDateiwaehler(
            [this](QWidget&, const QStringList& filter, std::function<void(const QString&)> gewaehlt) {
                ++dateidialoge;
                EXPECT_EQ(filter.last(), u"Alle Dateien (*)"_s);
                if (!waehle.isEmpty())
                    gewaehlt(waehle.takeFirst());
            });
        Importsteuerung::Importfabriken f;
        // Records the result and suggestion, then returns an empty QDialog child so the controller
        // has a sheet to show and close.
        f.importVorschau
            = [this](QWidget& eltern, const MoneyMoneyImport::Ergebnis& e, const QList<BankAccount>&, const QString&,
                  const std::optional<Importvorschlag>& v, Importsteuerung::Uebernehmen, std::function<void()>) {
                  vorschauen.append({ e, v });
                  return new QDialog(&eltern);
              };
        // Records the header and sample rows as one table, header first.
        f.spaltenzuordnung = [this](QWidget& eltern, const QStringList& kopf, const CSV::Zeilen& proben,
                                 std::function<void(const Spaltenzuordnung::Zuordnung&)>, std::function<void()>) {
            zuordnungen.append(CSV::Zeilen { kopf } + proben);
            return new QDialog(&eltern);
        };
        f.importLesen = [](QWidget& eltern, const QString& dateiname) { return new ImportLesen(dateiname, &eltern); };
        steuerung.setzeImportfabriken(std::move(f));
        bereich.resize(900, 600);
        bereich.show();
    }
    ~DiBereich()
    {
        // Saves only while unlocked; NachDemSperrenVerworfen locks the store before this runs.
        if (o.store().phase() == AccountStore::Phase::unlocked)
            warte(o.store().save(AccountStore::Speicherart::nebenbei));
    }
    bool gelesen()
    {
        // False when the read is still running after 30 s.
        return QTest::qWaitFor([&] { return !steuerung.liestImport(); }, 30'000);
    }
};

} // namespace

TEST(Dateiimport, MenueOeffnetDenImportUndDieBlaetter)
{
    DiBereich b;
    QTemporaryDir ordner;
    // The four paths are answered in this order by the first four import requests; the fifth finds
    // the queue empty.
    b.waehle = { diSchreibe(ordner, u"mm.csv"_s, diKopf + "02.03.2026;;;Markt;Obst;;;-2,00;EUR\n"),
        diSchreibe(ordner, u"zwei.xml"_s,
            diCamt({ diCamtAuszug(diIbanB, "1.00", "10.00", "2026-03-02"),
                diCamtAuszug(diIbanA, "2.00", "20.00", "2026-03-02") })),
        diSchreibe(ordner, u"fremd.csv"_s, "Buchung;Wert\n02.03.2026;1\n"),
        diSchreibe(ordner, u"kopf.csv"_s, "Buchung;Wert\n") };

    // The menu flag opens the file dialog and is cleared.
    b.ui.setzeZeigeImport(true);
    // Setting the flag opens the dialog at once and clears the flag again.
    EXPECT_FALSE(b.ui.zeigeImport());
    EXPECT_EQ(b.dateidialoge, 1);
    ASSERT_TRUE(b.gelesen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.vorschauen.size() == 1; }, 30'000));
    // A MoneyMoney CSV carries no account suggestion.
    EXPECT_FALSE(b.vorschauen[0].second);
    QDialog* vorschau = b.bereich.dialog(u"importVorschau"_s);
    ASSERT_NE(vorschau, nullptr);
    vorschau->reject();
    EXPECT_FALSE(b.steuerung.felder().importErgebnis);

    // Two accounts: two previews in turn, closing one opens the next.
    b.ui.setzeZeigeImport(true);
    // In file order IBAN B comes first; the next preview appears only after this one is rejected,
    // and the 20 ms wait checks that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.vorschauen.size() == 2; }, 30'000));
    EXPECT_EQ(b.vorschauen[1].second->iban, std::optional(QString::fromLatin1(diIbanB)));
    QTest::qWait(20);
    EXPECT_EQ(b.vorschauen.size(), 2);
    b.bereich.dialog(u"importVorschau"_s)->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.vorschauen.size() == 3; }, 30'000));
    EXPECT_EQ(b.vorschauen[2].second->iban, std::optional(QString::fromLatin1(diIbanA)));
    b.bereich.dialog(u"importVorschau"_s)->reject();
    QTest::qWait(20);
    EXPECT_EQ(b.vorschauen.size(), 3);

    // Another CSV: the column mapping; a header alone: the alert.
    b.ui.setzeZeigeImport(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.zuordnungen.size() == 1; }, 30'000));
    EXPECT_EQ(b.zuordnungen[0].size(), 2);
    b.bereich.dialog(u"spaltenzuordnung"_s)->reject();
    EXPECT_FALSE(b.steuerung.felder().importErgebnis);
    b.ui.setzeZeigeImport(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.bereich.dialog(u"importFehler"_s) != nullptr; }, 30'000));
    auto* alert = qobject_cast<QMessageBox*>(b.bereich.dialog(u"importFehler"_s));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"Import nicht möglich"_s);
    EXPECT_TRUE(alert->informativeText().endsWith(u"(leer)"_s));
    alert->findChild<QPushButton*>(u"ok"_s)->click();
    EXPECT_FALSE(b.steuerung.felder().importFehler);

    // Cancelling the file dialog reads nothing.
    b.ui.setzeZeigeImport(true);
    // The fifth request still counts a dialog, but no path comes back, so no read starts.
    EXPECT_EQ(b.dateidialoge, 5);
    EXPECT_FALSE(b.steuerung.liestImport());
}

// A read that takes longer than a moment shows its sheet; "Abbrechen" there imports nothing.
TEST(Dateiimport, LangesLesenZeigtSichUndLaesstSichAbbrechen)
{
    DiBereich b;
    QTemporaryDir ordner;
    QByteArray viel = diKopf;
    // 20000 rows make the read last long enough to cancel it.
    for (int i = 0; i < 20000; ++i)
        viel += "02.03.2026;;;Markt;Obst " + QByteArray::number(i) + ";;;-2,00;EUR\n";
    // A file name is no markup; a slash could not stand in it.
    const QString pfad = diSchreibe(ordner, u"<b>viel<i>.csv"_s, viel);

    // Shown at once here; the program waits 0.8 s.
    b.steuerung.setzeLesenZeigenNach(0);
    b.steuerung.importiere(pfad);
    ImportLesen* blatt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        blatt = qobject_cast<ImportLesen*>(b.bereich.dialog(u"importLiest"_s));
        return blatt && blatt->isVisible();
    }));
    // The label shows the file name literally, with its angle brackets, because it is plain text.
    EXPECT_EQ(blatt->text()->text(), u"„<b>viel<i>.csv“ wird gelesen …"_s);
    EXPECT_EQ(blatt->text()->textFormat(), Qt::PlainText);
    EXPECT_EQ(blatt->balken()->maximum(), 0); // running, without a share
    blatt->abbrechenKnopf()->click();
    // Cancelling clears the reading state, its field and the sheet at once, while the reader
    // thread may still be running.
    EXPECT_FALSE(b.steuerung.liestImport());
    EXPECT_FALSE(b.steuerung.felder().importLiest);
    EXPECT_EQ(b.bereich.dialog(u"importLiest"_s), nullptr);
    // The reader stops and says so; its postings go nowhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.steuerung.leserLaeuft(); }, 30'000));
    EXPECT_TRUE(b.vorschauen.isEmpty());
    EXPECT_FALSE(b.steuerung.felder().importErgebnis);

    // Left alone, the sheet goes when the read ends and the preview follows.
    b.steuerung.importiere(pfad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.vorschauen.size() == 1; }, 30'000));
    EXPECT_EQ(b.vorschauen[0].first.umsaetze.size(), 20000);
    EXPECT_EQ(b.bereich.dialog(u"importLiest"_s), nullptr);
}

// A read whose job is stopped ends early in every reader: the readers themselves stop at their
// first rows or chunks, and a read of any kind of file ends as cancelled. Outside the job the
// same files read as ever.
TEST(Dateiimport, EinGestoppterLeserEndetVorSeinemEnde)
{
    QTemporaryDir ordner;
    const QByteArray mm = diKopf + "02.03.2026;;;Markt;Obst;;;-2,00;EUR\n";
    const QByteArray camt = diCamt({ diCamtAuszug(diIbanA, "5.00", "100.00", "2026-03-02") });
    const QByteArray mt940 = diMT940("12345678/0001234567", "260302");
    const QStringList dateien { diSchreibe(ordner, u"mm.csv"_s, mm),
        diSchreibe(ordner, u"fremd.csv"_s, "Buchung;Wert;Text\n02.03.2026;-3,50;Brot\n"),
        diSchreibe(ordner, u"auszug.xml"_s, camt), diSchreibe(ordner, u"auszug.sta"_s, mt940) };
    // Without a stop request every file reads without throwing.
    for (const QString& pfad : dateien)
        EXPECT_NO_THROW(Dateiimport::lies(pfad, {})) << pfad.toStdString();

    // The stop is requested before the Stoppbereich exists, so every reader called in its scope,
    // which is the rest of the test, sees the stop at its first check.
    std::stop_source quelle;
    quelle.request_stop();
    const Stoppbereich bereich(quelle.get_token());
    EXPECT_THROW(CSV::parse(u"a;b\n1;2\n"_s), Abgebrochen);
    EXPECT_THROW(MoneyMoneyImport::parse(QString::fromUtf8(mm), {}), Abgebrochen);
    EXPECT_THROW(MT940::lies(mt940), Abgebrochen);
    EXPECT_THROW(Camt053::lies(camt), UserError) << "its input cut off at the start";
    // Through Dateiimport every kind of file ends as Abgebrochen, the camt file included.
    for (const QString& pfad : dateien)
        EXPECT_THROW(Dateiimport::lies(pfad, {}), Abgebrochen) << pfad.toStdString();
}

TEST(Dateiimport, NachDemSperrenVerworfen)
{
    DiBereich b;
    QTemporaryDir ordner;
    // Reading a large file takes a moment; the lock comes first.
    QByteArray viel = diKopf;
    for (int i = 0; i < 5000; ++i)
        viel += "02.03.2026;;;Markt;Obst " + QByteArray::number(i) + ";;;-2,00;EUR\n";
    // The lock follows right after the read starts; once the reader has stopped, neither a preview
    // nor a result may remain.
    b.steuerung.importiere(diSchreibe(ordner, u"viel.csv"_s, viel));
    b.o.store().lock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.steuerung.leserLaeuft(); }, 30'000));
    EXPECT_TRUE(b.vorschauen.isEmpty());
    EXPECT_FALSE(b.steuerung.felder().importErgebnis);
}
