/*
 * Tests how invoice readings fill a transfer form, first on the model alone and then through the
 * window's drop area and clipboard button. The fixture shows an UeberweisungFenster, drops files
 * on its Rechnungsablage with synthetic drag events, and waits until the model's liestRechnung
 * flag clears and a message appears. Readings run asynchronously and queue behind each other.
 * Tests check the model fields, the widgets bound to them and the message shown. They also check
 * how a GiroCode and plain text differ in which fields they overwrite, and that temporary files
 * are gone afterwards.
 */
#include "ui/orders/Rechnungsablage.h"
#include "model/IBAN.h"
#include "support/Rechnungsdateien.h"
#include "support/TestSupport.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/invoice/Zwischenablage.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using AblageMeldung = UeberweisungModell::Ablagemeldung;
const QString ablageIban = u"DE89370400440532013000"_s;
const QString ablageAndere = u"DE02120300000000202051"_s;

// Builds expected amounts from dot-decimal text, so they compare directly with betragWert().
std::optional<Decimal> ablageDez(const char* text)
{
    return Decimal::parse(QByteArrayView(text));
}

// The callbacks capture schritte by reference, so the list must outlive the model or window built
// from these arguments. Each records its own call, which lets a test check which of saving and
// closing ran.
Auftragsargumente ablageArgumente(QStringList& schritte)
{
    Auftragsargumente a;
    a.konten = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s) };
    a.speichern = [&schritte](const Zahlungsauftrag&) { schritte.append(u"speichern"_s); };
    a.close = [&schritte] { schritte.append(u"close"_s); };
    return a;
}

// Lays out a text like an invoice: payee with address, invoice number, total in euros, the grouped
// IBAN and a BIC line. Every drop test reads its data from this shape.
QString rechnungstext(const QString& name, const QString& iban, const QString& betrag, const QString& nummer,
    const QString& bic = u"COBADEFFXXX"_s)
{
    return name + u" · Hauptstraße 1 · 12345 Berlin\nRechnungsnummer: "_s + nummer + u"\nGesamtbetrag "_s + betrag
        + u" €\nIBAN "_s + IBAN::formatted(iban) + u"\nBIC: "_s + bic + u"\n"_s;
}

} // namespace

// Filling the fields from a reading, table by table: a GiroCode replaces, text fills gaps.
TEST(UeberweisungModell, InvoiceReadingsFillTheFields)
{
    QStringList schritte;
    UeberweisungModell m(ablageArgumente(schritte));
    m.empfaenger = u"Getippt"_s;
    m.bic = u"ALTBIC"_s;

    // Text with IBAN and amount but no payee keeps the typed payee and replaces the rest.
    m.fliesstextLesen(u"Gesamt 12,50\nIBAN "_s + ablageIban, u"mail.txt"_s);
    EXPECT_EQ(m.empfaenger, u"Getippt"_s);
    EXPECT_EQ(m.iban, IBAN::formatted(ablageIban));
    // "12,50" is read as the value 12.5 and written back with a comma as "12,5".
    EXPECT_EQ(m.betrag, u"12,5"_s); // its own decimals
    EXPECT_EQ(m.betragWert(), ablageDez("12.5"));
    EXPECT_EQ(m.meldung,
        (AblageMeldung { AblageMeldung::Art::hinweis, u"Import aus mail.txt"_s,
            u"Aus dem Fließtext gelesen – bitte vor dem Absenden prüfen."_s }));

    // A GiroCode overwrites payee and IBAN, and what it holds; its reference is not used.
    GiroCodeDaten g { u"Muster GmbH"_s, ablageAndere, std::nullopt, ablageDez("99.9"), u"EUR"_s, std::nullopt,
        u"RF18"_s };
    m.giroCodeUebernehmen(g, u"rechnung.pdf"_s);
    EXPECT_EQ(m.empfaenger, u"Muster GmbH"_s);
    EXPECT_EQ(m.iban, IBAN::formatted(ablageAndere));
    // The code carries no BIC, so the typed one stays.
    EXPECT_EQ(m.bic, u"ALTBIC"_s);
    EXPECT_EQ(m.betrag, u"99,9"_s);
    EXPECT_EQ(m.meldung->art, AblageMeldung::Art::erfolg);
    EXPECT_EQ(m.meldung->titel, u"Import aus rechnung.pdf"_s);

    // Same data in another currency still counts as read, but the message becomes an error that
    // names the currency.
    g.waehrung = u"CHF"_s;
    m.giroCodeUebernehmen(g, u"chf.png"_s);
    EXPECT_EQ(m.meldung,
        (AblageMeldung { AblageMeldung::Art::fehler, u"Import aus chf.png"_s,
            u"GiroCode gelesen – Achtung: Der Betrag lautet auf CHF, nicht auf Euro."_s }));

    // Failures change no field.
    const auto felder = [&] { return QStringList { m.empfaenger, m.iban, m.bic, m.betrag, m.zweck }; };
    const QStringList vorher = felder();
    // left(2) leaves just "Ha", with neither IBAN nor amount.
    m.fliesstextLesen(u"Hallo\nnichts"_s.left(2), u"Zwischenablage"_s);
    EXPECT_EQ(m.meldung,
        (AblageMeldung { AblageMeldung::Art::fehler, u"Keine Zahlungsdaten in Zwischenablage"_s,
            u"Weder IBAN noch Betrag ließen sich belegen."_s }));
    // A default-constructed finding stands for a file with no readable text.
    m.rechnungUebernehmen(Rechnungsfund(), u"scan.png"_s);
    EXPECT_EQ(m.meldung,
        (AblageMeldung { AblageMeldung::Art::fehler, u"Nichts zu lesen in scan.png"_s,
            u"Eingescannte Rechnungen ohne Texterkennung sind für uns leere Seiten."_s }));
    m.nichtsInDerZwischenablage();
    EXPECT_EQ(m.meldung->titel, u"Nichts Lesbares in der Zwischenablage"_s);
    EXPECT_EQ(felder(), vorher);
    // A credit note proposes no amount.
    m.fliesstextLesen(u"Gutschrift\nGesamt -45,00\nIBAN "_s + ablageIban, u"gutschrift.txt"_s);
    // The negative total is not taken, so the amount from the GiroCode stays.
    EXPECT_EQ(m.betrag, u"99,9"_s);
}

class RechnungsablageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is shown and exposed before each test, since drops and key shortcuts need a
        // visible target.
        fenster = std::make_unique<UeberweisungFenster>(ablageArgumente(schritte));
        fenster->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
    }

    UeberweisungModell& m() { return fenster->modell(); }
    Rechnungsablage& ablage() { return *fenster->ablagefeld(); }

    // Sends the events synchronously. The enter event must come first: without it the area is not
    // the drop target and the drop would not be handled.
    void lasseFallen(const QString& pfad)
    {
        QMimeData daten;
        daten.setUrls({ QUrl::fromLocalFile(pfad) });
        // As a drag brings it: entering first (which makes the area the drop target), then the drop.
        QDragEnterEvent betreten(QPoint(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&ablage(), &betreten);
        EXPECT_TRUE(m().ziehtDarueber);
        QDropEvent fallen(QPointF(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&ablage(), &fallen);
        EXPECT_TRUE(fallen.isAccepted());
    }

    // Waits until the reading has ended and returns its message.
    std::optional<AblageMeldung> warteAufMeldung()
    {
        // The timeout only fails the expectation and does not abort, so callers check the returned
        // optional themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m().liestRechnung && m().meldung; }, 20000));
        return m().meldung;
    }

    QString datei(const QString& name, const QByteArray& inhalt)
    {
        QFile f(ordner.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        // f closes at the end of this scope, so the content is on disk before the caller drops the
        // path.
        return f.fileName();
    }

    QTemporaryDir ordner;
    QStringList schritte;
    // Declared last, so it is destroyed first, while schritte (used by its callbacks) and the
    // temporary folder still exist.
    std::unique_ptr<UeberweisungFenster> fenster;
};

TEST_F(RechnungsablageTest, ADroppedPdfWithGiroCodeFillsTheFields)
{
    PQ_REQUIRE_PROGRAM(Rechnungen::qrencode);
    const QImage code = Rechnungen::qrBild(Rechnungen::giroCode(
        u"Stadtwerke Musterstadt"_s, ablageIban, u"EUR84.20"_s, u"Kundennummer 4711"_s, "1", u"COBADEFFXXX"_s));
    const QString pfad = ordner.filePath(u"rechnung.pdf"_s);
    // One page holding the word "Rechnung" and the QR image, so the data can only come from the
    // code.
    ASSERT_TRUE(Rechnungen::schreibePdf(pfad, { { { u"Rechnung"_s }, code } }));
    lasseFallen(pfad);
    // The reading has only started when the drop returns: the flag is set and the spinner shows
    // until the message arrives.
    EXPECT_TRUE(m().liestRechnung);
    EXPECT_TRUE(ablage().spinner()->isVisible());
    const auto meldung = warteAufMeldung();
    ASSERT_TRUE(meldung);
    EXPECT_EQ(meldung->titel, u"Import aus rechnung.pdf"_s);
    EXPECT_EQ(meldung->art, AblageMeldung::Art::erfolg);
    EXPECT_FALSE(ablage().spinner()->isVisible());
    EXPECT_EQ(fenster->empfaengerFeld()->feld()->text(), u"Stadtwerke Musterstadt"_s);
    EXPECT_EQ(fenster->ibanFeld()->text(), u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(fenster->bicFeld()->text(), u"COBADEFFXXX"_s);
    EXPECT_EQ(fenster->betragFeld()->text(), u"84,2"_s);
    EXPECT_EQ(fenster->zweckFeld()->toPlainText(), u"Kundennummer 4711"_s);
    EXPECT_EQ(ablage().meldungTitel()->text(), u"Import aus rechnung.pdf"_s);
    EXPECT_TRUE(m().vollstaendig());
}

TEST_F(RechnungsablageTest, ASecondInvoiceTextKeepsBicPurposeAndPayee)
{
    lasseFallen(datei(u"erste.txt"_s, rechnungstext(u"Erste GmbH"_s, ablageIban, u"10,00"_s, u"A-1"_s).toUtf8()));
    ASSERT_TRUE(warteAufMeldung());
    EXPECT_EQ(m().empfaenger, u"Erste GmbH"_s);
    // Without clearing it, warteAufMeldung would return the first file's message at once.
    m().meldung.reset();
    lasseFallen(datei(u"zweite.txt"_s,
        rechnungstext(u"Zweite AG"_s, ablageAndere, u"1.234,56"_s, u"B-2"_s, u"BYLADEM1001"_s).toUtf8()));
    const auto meldung = warteAufMeldung();
    ASSERT_TRUE(meldung);
    EXPECT_EQ(meldung->titel, u"Import aus zweite.txt"_s);
    EXPECT_EQ(m().iban, IBAN::formatted(ablageAndere));
    // The thousands separator is dropped: "1.234,56" becomes "1234,56".
    EXPECT_EQ(m().betrag, u"1234,56"_s);
    // Text only fills empty fields, so BIC, purpose and payee stay from the first invoice, while
    // IBAN and amount are replaced.
    EXPECT_EQ(m().bic, u"COBADEFFXXX"_s);
    EXPECT_EQ(m().zweck, u"Rechnung A-1"_s);
    EXPECT_EQ(m().empfaenger, u"Erste GmbH"_s);
    EXPECT_EQ(fenster->betragFeld()->text(), u"1234,56"_s);
}

// Drops while a reading runs wait their turn; the last one read decides.
TEST_F(RechnungsablageTest, DropsWaitForTheRunningReading)
{
    lasseFallen(datei(u"a.txt"_s, rechnungstext(u"A GmbH"_s, ablageIban, u"1,00"_s, u"1"_s).toUtf8()));
    // Dropped while a.txt is still being read, so it waits and is read after it.
    lasseFallen(datei(u"b.txt"_s, rechnungstext(u"B GmbH"_s, ablageAndere, u"2,00"_s, u"2"_s).toUtf8()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m().meldung && m().meldung->titel == u"Import aus b.txt"_s; }, 20000));
    EXPECT_EQ(m().iban, IBAN::formatted(ablageAndere));
    // The payee comes from a.txt because b.txt's text only fills gaps.
    EXPECT_EQ(m().empfaenger, u"A GmbH"_s);
}

TEST_F(RechnungsablageTest, FailuresShowTheirMessagesAndChangeNoField)
{
    PQ_REQUIRE_PROGRAM(Rechnungen::qrencode);
    m().empfaenger = u"Bleibt"_s;
    m().geaendert();
    const QString link = ordner.filePath(u"bildschirmfoto.png"_s);
    // Writes a QR code with no payment data; an empty result is taken as success.
    ASSERT_TRUE(Rechnungen::qrPng("https://example.org", link).isEmpty());
    lasseFallen(link);
    EXPECT_EQ(warteAufMeldung(),
        (AblageMeldung { AblageMeldung::Art::fehler, u"Nichts zu lesen in bildschirmfoto.png"_s,
            u"Eingescannte Rechnungen ohne Texterkennung sind für uns leere Seiten."_s }));
    // Lines too short or without letters: nothing that even looks like a payee.
    lasseFallen(datei(u"brief.txt"_s, "Hi\n42 17\n"));
    EXPECT_EQ(warteAufMeldung()->titel, u"Keine Zahlungsdaten in brief.txt"_s);
    EXPECT_EQ(m().empfaenger, u"Bleibt"_s);
    EXPECT_TRUE(m().iban.isEmpty());
    EXPECT_TRUE(m().betrag.isEmpty());

    // A drop without a URL is refused.
    QMimeData nurText;
    nurText.setText(u"x"_s);
    QDragEnterEvent betreten(QPoint(20, 20), Qt::CopyAction, &nurText, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&ablage(), &betreten);
    // Text alone has no URL, so the enter event is refused and the area never marks a drag.
    EXPECT_FALSE(betreten.isAccepted());
    EXPECT_FALSE(m().ziehtDarueber);
}

TEST_F(RechnungsablageTest, TheClipboardChangesThePasteTitleAndCtrlShiftVReadsIt)
{
    QClipboard* ablageSystem = QGuiApplication::clipboard();
    ablageSystem->clear();
    // Evaluates the now empty clipboard right away rather than waiting for the next change.
    ablage().ablageAnsehen();
    QPushButton* knopf = ablage().einfuegenSchaltflaeche();
    EXPECT_EQ(knopf->text(), u"Aus Zwischenablage einfügen"_s);
    EXPECT_FALSE(ablage().einfuegenEintrag()->isEnabled());

    // The button still works and says what is missing.
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(m().meldung->titel, u"Nichts Lesbares in der Zwischenablage"_s);

    ablageSystem->setText(rechnungstext(u"Kopiert GmbH"_s, ablageIban, u"7,00"_s, u"K-7"_s));
    // The button title names the kind of content found: bank data, text or a PDF.
    EXPECT_TRUE(QTest::qWaitFor([&] { return knopf->text() == u"Bankdaten in der Zwischenablage einfügen"_s; }, 1100));
    EXPECT_TRUE(ablage().einfuegenEintrag()->isEnabled());
    EXPECT_EQ(knopf->toolTip(), u"Kopierte Rechnung einfügen (Strg+Umschalt+V)"_s);

    fenster->activateWindow();
    // Key shortcuts only fire in the active window, so activation is awaited before the key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    // Sent to a child field to show the shortcut works from anywhere in the window.
    QTest::keyClick(fenster->ibanFeld(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    const auto meldung = warteAufMeldung();
    ASSERT_TRUE(meldung);
    EXPECT_EQ(meldung->titel, u"Import aus Zwischenablage"_s);
    EXPECT_EQ(m().empfaenger, u"Kopiert GmbH"_s);
    // "7,00" has no significant decimals and becomes "7".
    EXPECT_EQ(m().betrag, u"7"_s);

    // Plain text without an IBAN, then the same again (a new change count): both recomputed.
    ablageSystem->setText(u"Hallo"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return knopf->text() == u"Text aus der Zwischenablage einfügen"_s; }, 1100));
    const int stand = m().ablageStand;
    ablageSystem->setText(u"Hallo"_s);
    // Setting identical text is still a new clipboard change, so the count moves on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m().ablageStand != stand; }, 1100));
}

TEST_F(RechnungsablageTest, APastedPdfIsReadAndItsTemporaryFileRemoved)
{
    const QString pdf = ordner.filePath(u"kopie.pdf"_s);
    ASSERT_TRUE(Rechnungen::schreibePdf(
        pdf, { { rechnungstext(u"Kopie GmbH"_s, ablageIban, u"3,10"_s, u"P-1"_s).split(u'\n') } }));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* daten = new QMimeData;
    daten->setData(u"application/pdf"_s, dateiLesen(pdf));
    QGuiApplication::clipboard()->setMimeData(daten);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ablage().einfuegenSchaltflaeche()->text() == u"PDF aus der Zwischenablage einfügen"_s; }, 1100));
    ablage().rechnungEinfuegen();
    const auto meldung = warteAufMeldung();
    ASSERT_TRUE(meldung);
    EXPECT_EQ(meldung->titel, u"Import aus Zwischenablage"_s);
    EXPECT_EQ(m().iban, IBAN::formatted(ablageIban));
    EXPECT_EQ(m().betrag, u"3,1"_s);
    // The PDF was written to a temporary file in this folder for reading, and the folder must be
    // empty once the reading ends.
    EXPECT_TRUE(QDir(Zwischenablage::ablageordner()).entryList(QDir::Files).isEmpty());
}

TEST_F(RechnungsablageTest, ClosingTheWindowDuringAReadingChangesNothing)
{
    // Five pages without a code: the longest reading there is.
    QList<Rechnungen::Seite> seiten(5, Rechnungen::Seite { { u"Seite"_s } });
    seiten.back().zeilen = rechnungstext(u"Spaet GmbH"_s, ablageIban, u"5,00"_s, u"S-5"_s).split(u'\n');
    const QString pdf = ordner.filePath(u"lang.pdf"_s);
    ASSERT_TRUE(Rechnungen::schreibePdf(pdf, seiten));
    auto* daten = new QMimeData;
    daten->setData(u"application/pdf"_s, dateiLesen(pdf));
    QGuiApplication::clipboard()->setMimeData(daten);
    ablage().rechnungEinfuegen();
    lasseFallen(pdf); // waits behind the first
    ASSERT_TRUE(m().liestRechnung);
    fenster->close();
    // Closing runs only the close callback, never the save one.
    EXPECT_EQ(schritte, QStringList { u"close"_s });
    // Gives a reading that might still finish time to deliver a result; none may reach the model.
    QTest::qWait(500);
    EXPECT_FALSE(m().meldung);
    EXPECT_TRUE(m().iban.isEmpty());
    EXPECT_TRUE(m().empfaenger.isEmpty());
    fenster.reset(); // joins the stopped reading
    // Lets pending events run before the temporary folder is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(Zwischenablage::ablageordner()).entryList(QDir::Files).isEmpty());
}
