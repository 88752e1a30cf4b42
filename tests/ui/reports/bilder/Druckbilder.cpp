// Writes sample statements as PDF files (all header lines with wrapped purposes over several
// pages, grouped by account with sums in three currencies, an empty one) and pictures of the
// statement's print dialog, before and after unticking "Tagessaldo drucken", into the folder
// given as the first argument. Run by tests/report-pages.sh; not a test.

#include "reports/bilder/Bildablage.h"
#include "model/Decimal.h"
#include "platform/Einstellungen.h"
#include "reports/KontoDruck.h"
#include "ui/reports/Auszugsdruckdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

using namespace pq;
using bilder::betrag;
using bilder::schreibe;

namespace {

// Fills every header field, so each header line appears in the output.
KontoDruck::Auszug kopf()
{
    KontoDruck::Auszug a;
    a.kontoname = QStringLiteral("Girokonto");
    a.bank = QStringLiteral("Girokasse Musterstadt, Musterstadt");
    a.iban = QStringLiteral("DE02 1203 0000 0000 2020 51");
    a.bic = QStringLiteral("BYLADEM1001");
    a.inhaber = QStringLiteral("Erika Mustermann");
    a.kontostand = betrag("2310.55");
    a.waehrung = QStringLiteral("EUR");
    a.zeitraum = QStringLiteral("01.11.2026 bis 12.12.2026");
    a.gedrucktAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    return a;
}

// Adds one pending row on the print day, then 70 rows going back one day for every two rows: i/2
// reaches 34, so the oldest row falls on 7 November. Every fifth row has no payee. Every third has
// one long purpose that wraps, and the rest have two lines. Every fourth is a credit of 1250, and
// the rest are debits of 84.50.
KontoDruck::Auszug vieleSeiten()
{
    KontoDruck::Auszug a = kopf();
    KontoDruck::Zeile vorgemerkt;
    vorgemerkt.datum = QDateTime(QDate(2026, 12, 12), QTime(9, 0));
    vorgemerkt.empfaenger = QStringLiteral("Streamingdienst");
    vorgemerkt.zweck = QStringLiteral("Abo Dezember");
    vorgemerkt.betrag = betrag("-12.99");
    vorgemerkt.vorgemerkt = true;
    a.zeilen.append(vorgemerkt);
    for (int i = 0; i < 70; ++i) {
        KontoDruck::Zeile z;
        z.datum = QDateTime(QDate(2026, 12, 11).addDays(-i / 2), QTime(12, 0));
        // The value date is one day after the booking date.
        z.valuta = z.datum.addDays(1);
        z.empfaenger = i % 5 ? QStringLiteral("Stadtwerke Musterstadt GmbH") : QString();
        z.zweck = i % 3 ? QStringLiteral("Abschlag %1\nKundennummer 4711").arg(i)
                        : QStringLiteral("SEPA-Lastschrift Mandatsreferenz MR-%1 Gläubiger-ID DE98ZZZ09999999999 "
                                         "Ende-zu-Ende-Referenz 2026-12-%1")
                              .arg(i);
        z.art = QStringLiteral("Lastschrift");
        z.gegenkonto = QStringLiteral("DE12 5001 0517 0648 4898 90");
        z.kategorie = QStringLiteral("Wohnen");
        z.betrag = i % 4 ? betrag("-84.5") : betrag("1250");
        z.saldo = betrag("2310.55");
        a.zeilen.append(z);
    }
    return a;
}

// No bank details and no balance line; rows are grouped by account, with sums in EUR, USD and CHF.
KontoDruck::Auszug gruppiert()
{
    KontoDruck::Auszug a = kopf();
    a.kontoname = QStringLiteral("Reisen");
    a.bank.reset();
    a.iban.reset();
    a.bic.reset();
    a.inhaber.reset();
    a.optionen.nachKontoGruppieren = true;
    a.optionen.kontostand = false;
    const struct
    {
        const char* konto;
        const char* waehrung;
        const char* empfaenger;
        const char* betrag;
    } zeilen[] = {
        { "Girokonto", "EUR", "Deutsche Bahn", "-89.9" },
        { "Dollarkonto", "USD", "Hotel New York", "-420" },
        { nullptr, nullptr, "Bargeld", "-50" },
        { "Girokonto", "EUR", "Erstattung Reisekosten", "310.2" },
        { "Franken", "CHF", "SBB", "-64" },
    };
    int tag = 0;
    for (const auto& z : zeilen) {
        KontoDruck::Zeile r;
        // Each row is dated one day earlier than the one before, starting on 10 December.
        r.datum = QDateTime(QDate(2026, 12, 10).addDays(-tag++), QTime(12, 0));
        r.empfaenger = QString::fromUtf8(z.empfaenger);
        r.zweck = QStringLiteral("Dienstreise Dezember");
        r.betrag = betrag(z.betrag);
        if (z.konto) {
            r.konto = QString::fromUtf8(z.konto);
            r.gegenkonto = r.konto;
            r.waehrung = QString::fromUtf8(z.waehrung);
        }
        a.zeilen.append(r);
    }
    return a;
}

// Renders the widget and saves it under name in ordner; the file format follows the name's suffix.
// It returns false and reports to stderr if saving fails.
bool bild(QWidget& w, const QString& ordner, const QString& name)
{
    const QString pfad = QDir(ordner).filePath(name);
    if (!w.grab().save(pfad)) {
        std::fprintf(stderr, "%s konnte nicht gespeichert werden\n", qPrintable(pfad));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bilder::deutsch();
    // Without a folder argument the program exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner>\n", argv[0]);
        return 2;
    }
    const QString ordner = QString::fromLocal8Bit(argv[1]);
    KontoDruck::Auszug leer = kopf();
    leer.zeitraum = QStringLiteral("keine Umsätze im gewählten Filter");
    // gut is put after the && so that each file is still written when an earlier one has failed.
    bool gut = schreibe(ordner, QStringLiteral("auszug-seiten.pdf"), KontoDruck::pdf(vieleSeiten()));
    gut = schreibe(ordner, QStringLiteral("auszug-gruppiert.pdf"), KontoDruck::pdf(gruppiert())) && gut;
    gut = schreibe(ordner, QStringLiteral("auszug-leer.pdf"), KontoDruck::pdf(leer)) && gut;

    // The settings go to a temporary file, so the dialog starts from the registered defaults; the
    // file is removed at exit.
    QTemporaryDir tmp;
    Einstellungen einstellungen(tmp.filePath(QStringLiteral("e.conf")));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    QPrinter drucker(QPrinter::HighResolution);
    Auszugsdruckdialog dialog(vieleSeiten(), drucker, einstellungen);
    dialog.show();
    // Lets the dialog lay itself out and paint before it is grabbed.
    QApplication::processEvents();
    gut = bild(dialog, ordner, QStringLiteral("druckdialog.png")) && gut;
    // If no "tagessaldo" checkbox is found, the second picture shows the dialog unchanged.
    if (auto* haken = dialog.findChild<QCheckBox*>(QStringLiteral("tagessaldo")))
        haken->click();
    QApplication::processEvents();
    gut = bild(dialog, ordner, QStringLiteral("druckdialog-ohne-tagessaldo.png")) && gut;
    // Exits with 1 if any file or picture could not be written, otherwise with 0.
    return gut ? 0 : 1;
}
