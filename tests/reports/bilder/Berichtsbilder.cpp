// Writes sample report documents (accounts report with a comparison day and bank details,
// accounts in six currencies over two pages, category report with a comparison period and
// totals in two currencies, an empty category report) as PDF files into the folder given as
// the first argument. Run by tests/report-pages.sh, which turns their pages into PNGs; not a test.

#include "reports/bilder/Bildablage.h"
#include "model/Decimal.h"
#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

using namespace pq;
using bilder::betrag;
using bilder::schreibe;

namespace {

// Row fields follow Zeile's order: name, bank, IBAN, BIC, owner, currency and two amounts. The
// last two rows each leave one amount unset. The IBAN is given without blanks.
Kontenbericht::Bericht kontenMitVergleich()
{
    Kontenbericht::Bericht b;
    b.titel = QStringLiteral("Kontenbericht zum Jahresende");
    b.erstelltAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    b.stichtag = QDate(2026, 12, 31);
    b.vergleichstag = QDate(2025, 12, 31);
    b.zeigeBankverbindung = true;
    b.zeigeInhaber = true;
    b.zeigeDatum = true;
    b.zeilen = {
        { QStringLiteral("Girokonto"), QStringLiteral("Girokasse Musterstadt"),
            QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001"), QStringLiteral("Erika Mustermann"),
            QStringLiteral("EUR"), betrag("2310.55"), betrag("1987.12") },
        { QStringLiteral("Tagesgeld"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("EUR"),
            betrag("10000"), betrag("12500.5") },
        { QStringLiteral("Kreditkarte"), QStringLiteral("Kartenbank"), std::nullopt, std::nullopt, std::nullopt,
            QStringLiteral("EUR"), std::nullopt, betrag("-412.9") },
        { QStringLiteral("Bargeld"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("EUR"),
            betrag("80"), std::nullopt },
    };
    return b;
}

// The 34 accounts cycle through the six codes, so CHF, EUR, GBP and JPY get six accounts each and
// SEK and USD five. The balances run from 1000 to 1000 + 33 × 37 = 2221.
Kontenbericht::Bericht kontenSechsWaehrungen()
{
    Kontenbericht::Bericht b;
    b.titel = QStringLiteral("Konten in sechs Währungen");
    b.erstelltAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    const QStringList codes { QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("GBP"),
        QStringLiteral("JPY"), QStringLiteral("SEK"), QStringLiteral("USD") };
    for (int i = 0; i < 34; ++i) {
        Kontenbericht::Zeile z;
        z.name = QStringLiteral("Konto %1").arg(i + 1);
        z.waehrung = codes[i % codes.size()];
        z.saldo = Decimal(1000 + i * 37);
        b.zeilen.append(z);
    }
    return b;
}

// Without rows it returns early, so the empty report keeps its date range and its total and date
// flags but has no comparison period.
Kategorienbericht::Bericht kategorien(bool mitZeilen)
{
    Kategorienbericht::Bericht b;
    b.titel = QStringLiteral("Kategorien 2026");
    b.erstelltAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    b.von = QDate(2026, 1, 1);
    b.bis = QDate(2026, 12, 31);
    b.zeigeGesamtsumme = true;
    b.zeigeDatum = true;
    if (!mitZeilen)
        return b;
    b.vergleichVon = QDate(2025, 1, 1);
    b.vergleichBis = QDate(2025, 12, 31);
    // Only the Reisen row is in USD, and it has no comparison sum, so totals come out in two
    // currencies.
    auto zeile = [](const char* name, const char* summe, std::optional<Decimal> vergleich, const char* waehrung) {
        Kategorienbericht::Zeile z;
        z.name = QString::fromUtf8(name);
        z.summe = betrag(summe);
        z.vergleichssumme = vergleich;
        z.waehrung = QString::fromLatin1(waehrung);
        return z;
    };
    b.zeilen = {
        zeile("Unkategorisiert", "-120.4", betrag("-80"), "EUR"),
        zeile("Gehalt", "42000", betrag("40500"), "EUR"),
        zeile("Lebensmittel", "-5230.77", betrag("-4980.1"), "EUR"),
        zeile("Miete", "-10800", betrag("-10800"), "EUR"),
        zeile("Reisen", "-1450", std::nullopt, "USD"),
        zeile("Versicherungen", "-1311.2", betrag("-1402.6"), "EUR"),
    };
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    // The GUI application object comes first, since text is drawn into the PDFs; deutsch() follows
    // so that every amount and date is formatted in German.
    QGuiApplication app(argc, argv);
    bilder::deutsch();
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner>\n", argv[0]);
        // Exit code 2 for a missing folder argument, 1 if any file could not be written.
        return 2;
    }
    const QString ordner = QString::fromLocal8Bit(argv[1]);
    // The folder is created with any missing parents. If that fails, it shows up as a failed
    // write.
    QDir().mkpath(ordner);
    // The && chain stops at the first failure, so later files are then not written.
    const bool gut = schreibe(ordner, QStringLiteral("konten-vergleich.pdf"), KontenDruck::pdf(kontenMitVergleich()))
        && schreibe(ordner, QStringLiteral("konten-waehrungen.pdf"), KontenDruck::pdf(kontenSechsWaehrungen()))
        && schreibe(ordner, QStringLiteral("kategorien-vergleich.pdf"), KategorienDruck::pdf(kategorien(true)))
        && schreibe(ordner, QStringLiteral("kategorien-leer.pdf"), KategorienDruck::pdf(kategorien(false)));
    return gut ? 0 : 1;
}
