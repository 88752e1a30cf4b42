// Shows the transfer window (new, handed in from the outbox, dated, filled from an invoice), the date field's month grid,
// the payee suggestions and the cash-discount and template sheets, the own-account window (with
// a target and without), the standing-order and the foreign-currency windows over a small window
// and on a full 1440×900 screen, and saves each as a PNG into the folder given as the first
// argument.
// Run under a virtual X server (xvfb-run); not a test.

#include "model/Decimal.h"
#include "support/Aufnahmehilfe.h"
#include "support/Rechnungsdateien.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/invoice/Zwischenablage.h"
#include "platform/Einstellungen.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/DauerauftragFenster.h"
#include "ui/orders/EmpfaengerView.h"
#include "ui/orders/FremdwaehrungFenster.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/SammellastschriftView.h"
#include "model/Fristenspeicher.h"
#include "model/GlaeubigerID.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UmbuchungFenster.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace pq;
using test::speichere;

namespace {

// Types text as keystrokes; letters outside ASCII (which QTest's key table lacks) as key events
// that carry just their text.
void tippe(QWidget* w, const QString& text)
{
    // Newline becomes Return, so multi-line fields get real line breaks. ASCII characters go
    // through keyClick with their Latin-1 value. Others, such as the ü in "München", go out as
    // Key_unknown carrying only the text, which the field still inserts.
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Every window gets these arguments. Girokonto is preselected and Reisekasse sits at the same bank
// code. Two of the three payee-book entries start with "Mü", so typing "Mü" brings up suggestions.
// There are two template folders, and the callbacks do nothing.
Auftragsargumente argumente()
{
    Auftragsargumente a;
    BankAccount giro = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1"), QStringLiteral("Girokonto"));
    BankAccount reise = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("2"), QStringLiteral("Reisekasse"));
    a.konten = { giro, reise };
    a.vorauswahl = giro.id;
    // Builds one payee-book entry; bic may be absent, and anzahl is stored as given.
    auto eintrag = [](const char* name, const char* iban, int anzahl, std::optional<QString> bic) {
        Empfaenger e;
        e.name = QString::fromUtf8(name);
        e.iban = QString::fromLatin1(iban);
        e.anzahl = anzahl;
        e.bic = std::move(bic);
        return e;
    };
    a.empfaengerbuch = { eintrag("Müller Heizungsbau GmbH", "DE89370400440532013000", 4, QStringLiteral("COBADEFFXXX")),
        eintrag("Müllabfuhr Stadt Leipzig", "DE02120300000000202051", 2, std::nullopt),
        eintrag("Stadtwerke München", "DE75512108001245126199", 7, std::nullopt) };
    Vorlagenordner wohnung;
    wohnung.name = QStringLiteral("Wohnung");
    Vorlagenordner hausgeld;
    hausgeld.name = QStringLiteral("Hausgeld");
    // elternID places Hausgeld inside Wohnung.
    hausgeld.elternID = wohnung.id;
    a.vorlagenordner = { wohnung, hausgeld };
    a.speichern = [](const Zahlungsauftrag&) {};
    // Set here so windows show their send path; some sections below clear it again.
    a.absenden = [](const Zahlungsauftrag&) {};
    a.alsVorlage = [](const QString&, const std::optional<QString>&, const Zahlungsauftrag&) {};
    return a;
}

// Fills a transfer window through keystrokes. Setting the suggestion list closed after the name
// keeps it from covering the shot. The purpose gets two lines through the Return that tippe sends
// for the newline.
void fuelle(UeberweisungFenster& f)
{
    tippe(f.empfaengerFeld()->feld(), QStringLiteral("Stadtwerke München"));
    f.empfaengerFeld()->setzeOffen(false);
    QTest::keyClicks(f.ibanFeld(), QStringLiteral("DE02120300000000202051"));
    QTest::keyClicks(f.betragFeld(), QStringLiteral("1.234,56"));
    tippe(f.zweckFeld(), QStringLiteral("Rechnung 2026-118\nKundennummer 40711"));
}

// Waits for the invoice area's reading to end.
void warteAufLesung(UeberweisungFenster& f)
{
    // Waits up to 20 seconds for reading to end with a message set. The result is not checked, so
    // after a timeout the shot shows whatever state the window is in.
    QTest::qWaitFor([&] { return !f.modell().liestRechnung && f.modell().meldung.has_value(); }, 20000);
}

void lasseFallen(UeberweisungFenster& f, const QString& pfad)
{
    // Lives on the stack through both events, since sendEvent delivers them before it returns.
    QMimeData daten;
    daten.setUrls({ QUrl::fromLocalFile(pfad) });
    // As a drag brings it: entering first (which makes the area the drop target), then the drop.
    QDragEnterEvent betreten(QPoint(30, 30), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    // Without the enter event first, the drop would not reach the area as its target.
    QCoreApplication::sendEvent(f.ablagefeld(), &betreten);
    QDropEvent fallen(QPointF(30, 30), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.ablagefeld(), &fallen);
    // Returns only once reading has ended or the wait ran out, so the next shot shows the result.
    warteAufLesung(f);
}

// The window before and after a GiroCode PDF is dropped, after invoice text (a hint) and after
// a picture without a code (a failure).
bool rechnungsbilder(QMainWindow& haupt, const QDir& ziel, const QString& masz)
{
    // Each save is ANDed in, so one failed shot makes the whole result false.
    bool ok = true;
    // Holds the PDF and the picture; both are removed when the function returns.
    QTemporaryDir ordner;
    // An e-mail's text with bank data, as the paste button names it and the hint reads it.
    QGuiApplication::clipboard()->setText(QStringLiteral("Elektro Huber GmbH, Lindenweg 4, 80331 München\n"
                                                         "Rechnungsnummer: EH-2026-311\nZu zahlen: 312,40 EUR\n"
                                                         "IBAN DE89 3704 0044 0532 0130 00\n"));
    {
        // Parented to the main window, so it opens over the size being shot.
        UeberweisungFenster f(argumente(), &haupt);
        f.open();
        QTest::qWaitForWindowExposed(&f);
        f.ablagefeld()->ablageAnsehen();
        ok &= speichere(&f, ziel, QStringLiteral("rechnung-vorher-") + masz);
        const QString pdf = ordner.filePath(QStringLiteral("rechnung-2026-118.pdf"));
        // A QR image built from GiroCode data for Stadtwerke München, embedded below the word
        // "Rechnung" in a one-page PDF that is then dropped.
        const QImage code = test::Rechnungen::qrBild(test::Rechnungen::giroCode(QStringLiteral("Stadtwerke München"),
            QStringLiteral("DE75512108001245126199"), QStringLiteral("EUR84.20"),
            QStringLiteral("Abschlag Dezember 2026"), "1", QStringLiteral("SSKMDEMMXXX")));
        test::Rechnungen::schreibePdf(pdf, { { { QStringLiteral("Rechnung") }, code } });
        lasseFallen(f, pdf);
        ok &= speichere(&f, ziel, QStringLiteral("rechnung-girocode-") + masz);
    }
    // The same text copied by another program (xclip), where there is one.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/xclip"))) {
        UeberweisungFenster f(argumente(), &haupt);
        f.open();
        QTest::qWaitForWindowExposed(&f);
        // Notes the clipboard watcher's count before xclip writes. The wait below ends once it
        // changes, or after 5 seconds.
        const int stand = Zwischenablage::stand();
        QProcess xclip;
        xclip.start(QStringLiteral("/usr/bin/xclip"), { QStringLiteral("-selection"), QStringLiteral("clipboard") });
        xclip.waitForStarted();
        // Feeds xclip the same text this process put on the clipboard above, so the window sees it
        // arrive from another program.
        xclip.write(QGuiApplication::clipboard()->text().toUtf8());
        xclip.closeWriteChannel();
        xclip.waitForFinished();
        QTest::qWaitFor([&] { return Zwischenablage::stand() != stand; }, 5000);
        f.ablagefeld()->ablageAnsehen();
        ok &= speichere(&f, ziel, QStringLiteral("rechnung-fremdtext-") + masz);
    }
    {
        UeberweisungFenster f(argumente(), &haupt);
        f.open();
        QTest::qWaitForWindowExposed(&f);
        // Takes the e-mail text set at the start from the clipboard and waits for it to be read.
        f.ablagefeld()->rechnungEinfuegen();
        warteAufLesung(f);
        ok &= speichere(&f, ziel, QStringLiteral("rechnung-hinweis-") + masz);
        const QString bild = ordner.filePath(QStringLiteral("bildschirmfoto.png"));
        // A plain white 400×300 picture with no code, dropped to show the failure state.
        QImage leer(400, 300, QImage::Format_RGB32);
        leer.fill(Qt::white);
        leer.save(bild);
        lasseFallen(f, bild);
        ok &= speichere(&f, ziel, QStringLiteral("rechnung-fehler-") + masz);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Started before QApplication with the command-line arguments. If it yields nothing, main ends
    // with 2, apart from the 1 that means a failed save.
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    if (!aufnahme)
        return 2;
    QApplication app(argc, argv);
    // A reference into aufnahme, which lives until main returns.
    const QDir& ziel = aufnahme->ziel();
    bool ok = true;

    // Every shot is taken once per size; masz, e.g. "800x600", ends each file name.
    for (const QSize groesse : { QSize(800, 600), QSize(1440, 900) }) {
        const QString masz = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        // A fresh main window per size acts as parent for the dialogs.
        QMainWindow haupt;
        haupt.resize(groesse);
        haupt.show();
        QTest::qWaitForWindowExposed(&haupt);

        {
            UeberweisungFenster f(argumente(), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            ok &= speichere(&f, ziel, QStringLiteral("ueberweisung-neu-") + masz);
            // The payee suggestions over the rows below the field.
            f.empfaengerFeld()->feld()->setFocus();
            tippe(f.empfaengerFeld()->feld(), QStringLiteral("Mü"));
            QTest::keyClick(f.empfaengerFeld()->feld(), Qt::Key_Down);
            ok &= speichere(&f, ziel, QStringLiteral("ueberweisung-vorschlaege-") + masz);
        }
        {
            // A purpose too long for the bank: the count turns red, the footer names the excess.
            UeberweisungFenster f(argumente(), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            fuelle(f);
            // Appends at the cursor after the two typed lines, pushing the purpose past what the
            // count allows.
            f.zweckFeld()->insertPlainText(
                QStringLiteral(" – Abschlag Strom und Gas für das Objekt Musterweg 5, Zählernummer 123456789, "
                               "Abrechnungszeitraum November 2026 bis Oktober 2027 €"));
            ok &= speichere(&f, ziel, QStringLiteral("ueberweisung-zulang-") + masz);
        }
        {
            UeberweisungFenster f(argumente(), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            fuelle(f);
            // The date is three days after the day of the run, so this shot changes from run to
            // run. It is copied into the model and geaendert refreshes the window.
            QTest::mouseClick(f.terminKnopf(), Qt::LeftButton);
            f.kalender()->setzeDatum(QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)));
            f.modell().termin = f.kalender()->datum();
            f.modell().geaendert();
            ok &= speichere(&f, ziel, QStringLiteral("ueberweisung-termin-") + masz);
            // The month view may not exist, hence the null check before the shot.
            f.kalender()->umschalten();
            if (MonatsAnsicht* ansicht = f.kalender()->ansicht()) {
                QTest::qWaitForWindowExposed(ansicht);
                ok &= speichere(ansicht, ziel, QStringLiteral("kalender-") + masz);
                ansicht->close();
            }
            // Each sheet opens through a model flag and geaendert. Either may yield null, which
            // skips its shot.
            f.modell().zeigtSkonto = true;
            f.modell().geaendert();
            if (QDialog* s = f.skontoBlatt()) {
                QTest::qWaitForWindowExposed(s);
                ok &= speichere(s, ziel, QStringLiteral("skonto-") + masz);
                s->close();
            }
            f.modell().zeigtVorlage = true;
            f.modell().geaendert();
            if (QDialog* v = f.vorlagenBlatt()) {
                QTest::qWaitForWindowExposed(v);
                ok &= speichere(v, ziel, QStringLiteral("vorlage-") + masz);
                v->close();
            }
        }
        {
            // A handed-in order with the second account as source and chipTAN, so the window opens
            // as it does from the outbox.
            Auftragsargumente a = argumente();
            Zahlungsauftrag v;
            v.kontoID = a.konten.at(1).id;
            v.empfaenger = QStringLiteral("Müller Heizungsbau GmbH");
            v.iban = QStringLiteral("DE89370400440532013000");
            v.bic = QStringLiteral("COBADEFFXXX");
            // Dereferenced without a check; the literal is a valid amount.
            v.betrag = *Decimal::parse(QStringLiteral("480.00"));
            v.zweck = QStringLiteral("Wartung Therme 2026");
            v.tanVerfahren = QStringLiteral("chipTAN");
            a.vorlage = v;
            UeberweisungFenster f(std::move(a), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            ok &= speichere(&f, ziel, QStringLiteral("ueberweisung-ausgangskorb-") + masz);
        }
        {
            Auftragsargumente a = argumente();
            // Only the second account gets an IBAN, in groups, so its target entry shows an IBAN
            // tail.
            a.konten[1].iban = QStringLiteral("DE60 1203 0000 0000 0001 30");
            UmbuchungFenster f(std::move(a), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            QTest::keyClicks(f.betragFeld(), QStringLiteral("250,00"));
            tippe(f.zweckFeld(), QStringLiteral("Rücklage Urlaub"));
            ok &= speichere(&f, ziel, QStringLiteral("umbuchung-") + masz);
        }
        {
            Auftragsargumente a = argumente();
            // With one account left, no target exists at its bank and the window shows the panel.
            a.konten.removeLast();
            UmbuchungFenster f(std::move(a), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            ok &= speichere(&f, ziel, QStringLiteral("umbuchung-keinziel-") + masz);
        }
        {
            QTemporaryDir ordner;
            Einstellungen einstellungen(ordner.filePath(QStringLiteral("einstellungen.ini")));
            // Stored under dauerauftrag plus the bank code of both accounts, before the model is
            // built with these settings.
            einstellungen.setzen(QStringLiteral("dauerauftrag.12030000"), QStringLiteral("1,3,6,12;1,15,28,99;1;"));
            DauerauftragFenster f(new DauerauftragModell(argumente(), einstellungen), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            tippe(f.empfaengerFeld()->feld(), QStringLiteral("Hausverwaltung Sonnenhof"));
            f.empfaengerFeld()->setzeOffen(false);
            QTest::keyClicks(f.ibanFeld(), QStringLiteral("DE89370400440532013000"));
            QTest::keyClicks(f.betragFeld(), QStringLiteral("850,00"));
            tippe(f.zweckFeld(), QStringLiteral("Miete Wohnung 3 links"));
            // Set directly on the model rather than through the window's widgets.
            f.modell().unbegrenzt = false;
            f.modell().waehleTag(15);
            ok &= speichere(&f, ziel, QStringLiteral("dauerauftrag-") + masz);
        }
        {
            Auftragsargumente a = argumente();
            // Cleared, so this window has no send action.
            a.absenden = {};
            FremdwaehrungFenster f(std::move(a), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            tippe(f.empfaengerFeld()->feld(), QStringLiteral("Hotel Alpina AG"));
            f.empfaengerFeld()->setzeOffen(false);
            tippe(f.strasseFeld(), QStringLiteral("Dorfstrasse 12"));
            tippe(f.ortFeld(), QStringLiteral("3920 Zermatt"));
            QTest::keyClicks(f.kontoFeld(), QStringLiteral("CH93 0076 2011 6238 5295 7"));
            QTest::keyClicks(f.bicFeld(), QStringLiteral("UBSWCHZH80A"));
            tippe(f.bankNameFeld(), QStringLiteral("UBS Switzerland AG"));
            QTest::keyClicks(f.betragFeld(), QStringLiteral("1.280,00"));
            // Country and currency go into the model; geaendert lets the window show them.
            f.modell().land = QStringLiteral("CH");
            f.modell().waehrung = QStringLiteral("CHF");
            f.modell().geaendert();
            ok &= speichere(&f, ziel, QStringLiteral("fremdwaehrung-") + masz);
        }
        {
            // The mandate window with the debtor's suggestions open, the bank's lead times known.
            QTemporaryDir ordner;
            Einstellungen einstellungen(ordner.filePath(QStringLiteral("einstellungen.ini")));
            // The creditor id is in place before the direct-debit model is built.
            einstellungen.setzen(GlaeubigerID::schluessel(), QStringLiteral("DE98ZZZ09999999999"));
            // Stores the bank's lead times for bank code 12030000 in the same settings the model
            // reads.
            Fristenspeicher::merke(
                FinTS::Lastschriftfristen { 2, 30, 5, 30 }, QStringLiteral("12030000"), einstellungen);
            Auftragsargumente a = argumente();
            a.absenden = {};
            LastschriftView f(new LastschriftModell(std::move(a), einstellungen), &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            QTest::keyClicks(f.betragFeld(), QStringLiteral("36,00"));
            tippe(f.zweckFeld(), QStringLiteral("Mitgliedsbeitrag 2026"));
            QTest::keyClicks(f.referenzFeld(), QStringLiteral("MITGLIED-0815"));
            f.empfaengerFeld()->feld()->setFocus();
            tippe(f.empfaengerFeld()->feld(), QStringLiteral("Mü"));
            QTest::keyClick(f.empfaengerFeld()->feld(), Qt::Key_Down);
            ok &= speichere(&f, ziel, QStringLiteral("lastschrift-vorschlaege-") + masz);
        }
        {
            // A batch with complaints, and one ready to take over.
            QTemporaryDir ordner;
            Einstellungen einstellungen(ordner.filePath(QStringLiteral("einstellungen.ini")));
            // Builds a template holding a basic direct debit with a fixed mandate date; name,
            // amount and mandate reference vary.
            const auto mandat = [](const char* name, const char* betrag, const char* referenz) {
                Vorlage v;
                v.name = QString::fromUtf8(name);
                v.auftrag.kontoID = argumente().konten.first().id;
                v.auftrag.empfaenger = v.name;
                v.auftrag.iban = QStringLiteral("DE89370400440532013000");
                v.auftrag.betrag = *Decimal::parse(QString::fromLatin1(betrag));
                v.auftrag.zweck = QStringLiteral("Mitgliedsbeitrag 2026");
                v.auftrag.art = Zahlungsauftrag::Art::lastschrift;
                v.auftrag.mandatsreferenz = QString::fromUtf8(referenz);
                v.auftrag.mandatsdatum = QDateTime(QDate(2024, 5, 17), QTime(12, 0));
                v.auftrag.lastschriftart = Zahlungsauftrag::Lastschriftart::basis;
                return v;
            };
            Vorlage miete;
            miete.name = QStringLiteral("Miete");
            Vorlagenordner verein;
            verein.name = QStringLiteral("Sportverein");
            // The first batch mixes a reference with umlaut and blank, a template with no order
            // filled in, and a zero amount. At this point the settings hold neither creditor id
            // nor lead times.
            const QList<Vorlage> schlecht { mandat("Jörg Müßig", "36.00", "MÜSSIG 1"), miete,
                mandat("Eva Schmidt", "0", "MITGLIED-0816"), mandat("Anna Berg", "36.00", "MITGLIED-0817") };
            SammellastschriftView f(new SammellastschriftModell(
                                        { verein, schlecht, argumente().konten, std::nullopt, {}, {} }, einstellungen),
                &haupt);
            f.open();
            QTest::qWaitForWindowExposed(&f);
            ok &= speichere(&f, ziel, QStringLiteral("sammellastschrift-beanstandet-") + masz);
            // Creditor id and lead times are stored only now, before the second model is built,
            // which gets three complete debits.
            einstellungen.setzen(GlaeubigerID::schluessel(), QStringLiteral("DE98ZZZ09999999999"));
            Fristenspeicher::merke(
                FinTS::Lastschriftfristen { 2, 30, 5, 30 }, QStringLiteral("12030000"), einstellungen);
            const QList<Vorlage> gut { mandat("Jörg Müßig", "36.00", "MITGLIED-0815"),
                mandat("Eva Schmidt", "24.00", "MITGLIED-0816"), mandat("Anna Berg", "36.00", "MITGLIED-0817") };
            SammellastschriftView g(
                new SammellastschriftModell({ verein, gut, argumente().konten, std::nullopt, {}, {} }, einstellungen),
                &haupt);
            g.open();
            QTest::qWaitForWindowExposed(&g);
            ok &= speichere(&g, ziel, QStringLiteral("sammellastschrift-") + masz);
        }
        {
            // The outbox with a direct debit, and the planned orders with one held at the bank.
            const auto auftrag = [](const QString& name, Zahlungsauftrag::Art art, const QString& betrag,
                                     const QString& zweck) {
                Zahlungsauftrag z;
                z.kontoID = argumente().konten.first().id;
                z.empfaenger = name;
                z.iban = QStringLiteral("DE89370400440532013000");
                z.betrag = *Decimal::parse(betrag);
                z.zweck = zweck;
                z.art = art;
                return z;
            };
            Zahlungsauftrag lastschrift
                = auftrag(QStringLiteral("Sportverein Blau-Weiß"), Zahlungsauftrag::Art::lastschrift,
                    QStringLiteral("36.00"), QStringLiteral("Mitgliedsbeitrag 2026"));
            // Fixed due date for the direct-debit row.
            lastschrift.faelligkeit = QDateTime(QDate(2026, 12, 18), QTime(0, 0));
            Zahlungsauftrag fremd = auftrag(QStringLiteral("Hotel Alpina AG"), Zahlungsauftrag::Art::fremdwaehrung,
                QStringLiteral("1280.00"), QStringLiteral("Buchung 4471"));
            fremd.waehrung = QStringLiteral("CHF");
            auto* korb = new AuftragsListeModell(QStringLiteral("Ausgangskorb"), QStringLiteral("tray.and.arrow.up"),
                QStringLiteral("Leer."), {});
            korb->setzeAuftraege({ auftrag(QStringLiteral("Müller Heizungsbau GmbH"), Zahlungsauftrag::Art::ueberweisung,
                                       QStringLiteral("480.00"), QStringLiteral("Wartung Therme 2026")),
                                     lastschrift, fremd },
                argumente().konten);
            AuftragsListe liste(korb);
            // Sized to the full size itself instead of opening over the main window.
            liste.resize(groesse);
            liste.show();
            QTest::qWaitForWindowExposed(&liste);
            ok &= speichere(&liste, ziel, QStringLiteral("ausgangskorb-") + masz);
        }
        {
            Zahlungsauftrag miete;
            miete.kontoID = argumente().konten.first().id;
            miete.empfaenger = QStringLiteral("Hausverwaltung Sonnenhof");
            miete.iban = QStringLiteral("DE02120300000000202051");
            miete.betrag = *Decimal::parse(QStringLiteral("850.00"));
            miete.zweck = QStringLiteral("Miete Wohnung 3 links");
            miete.art = Zahlungsauftrag::Art::dauerauftrag;
            miete.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
            miete.ausfuehrungstag = 1;
            // The rent row carries a bank order reference, the row held at the bank. The copy
            // drops it, clears its purpose and gets its own id, so the two rows differ.
            miete.bankauftrag = QStringLiteral("B-1");
            Zahlungsauftrag sparen = miete;
            sparen.id = QStringLiteral("5C1B0E0A-0000-4000-8000-000000000001");
            sparen.empfaenger = QStringLiteral("Bausparkasse");
            sparen.bankauftrag.reset();
            sparen.zweck.clear();
            auto* geplant = new AuftragsListeModell(QStringLiteral("Geplant"), QStringLiteral("clock"),
                QStringLiteral("Leer."), {});
            geplant->setzeAuftraege({ miete, sparen }, argumente().konten);
            AuftragsListe liste(geplant);
            liste.resize(groesse);
            liste.show();
            QTest::qWaitForWindowExposed(&liste);
            ok &= speichere(&liste, ziel, QStringLiteral("geplant-") + masz);
        }
        {
            Empfaenger e;
            e.name = QStringLiteral("Müller Heizungsbau GmbH");
            e.iban = QStringLiteral("DE89370400440532013000");
            e.bic = QStringLiteral("COBADEFFXXX");
            // The payee edit sheet with callbacks that do nothing.
            EmpfaengerBearbeiten blatt(e, [](const Empfaenger&) {}, [] {}, &haupt);
            blatt.open();
            QTest::qWaitForWindowExposed(&blatt);
            ok &= speichere(&blatt, ziel, QStringLiteral("empfaenger-bearbeiten-") + masz);
        }
        // The invoice shots run once per size as well.
        ok &= rechnungsbilder(haupt, ziel, masz);
    }
    // 0 only if every save in both sizes succeeded.
    return ok ? 0 : 1;
}
