#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace pq;
using test::d;
using namespace Qt::StringLiterals;

namespace {

// The page drawn onto an image of the page's size, one pixel per point: the same drawing
// as the PDF, on a device of another resolution.
QImage bild(const std::function<void(QPainter&)>& zeichne)
{
    QImage bild(596, 842, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter painter(&bild);
    zeichne(painter);
    painter.end();
    return bild;
}

// Red pixels in the band of rows y (from the top) between the columns 430 and 560.
int rotePunkte(const QImage& bild, int von, int bis)
{
    int anzahl = 0;
    for (int y = von; y <= bis; ++y) {
        for (int x = 430; x < 560; ++x) {
            const QColor c = bild.pixelColor(x, y);
            anzahl += (c.red() > 200 && c.green() < 140 && c.blue() < 140) ? 1 : 0;
        }
    }
    return anzahl;
}

int dunklePunkte(const QImage& bild, int von, int bis)
{
    int anzahl = 0;
    for (int y = von; y <= bis; ++y) {
        for (int x = 430; x < 560; ++x)
            anzahl += bild.pixelColor(x, y).lightness() < 120 ? 1 : 0;
    }
    return anzahl;
}

} // namespace

// A fall is red, no change is in the text colour. The first row's line ends 109 points from
// the top of the page, the second's 18 points lower.
TEST(Berichtsfarben, ChangesBelowZeroAreRed)
{
    Kontenbericht::Bericht konten;
    konten.titel = u"Konten"_s;
    konten.erstelltAm = test::lokal(2026, 12, 12, 14, 25);
    konten.vergleichstag = QDate(2025, 12, 31);
    konten.zeilen = {
        { .name = u"Gleich"_s, .waehrung = u"EUR"_s, .vergleichssaldo = d("5"), .saldo = d("5") },
        { .name = u"Weniger"_s, .waehrung = u"EUR"_s, .vergleichssaldo = d("5"), .saldo = d("4") },
    };
    const auto kontenSatz = KontenDruck::satz(konten);
    const QImage kontenBild = bild([&](QPainter& p) { KontenDruck::zeichneSeite(p, kontenSatz, 1); });
    EXPECT_EQ(rotePunkte(kontenBild, 96, 112), 0);
    EXPECT_GT(dunklePunkte(kontenBild, 96, 112), 20);
    EXPECT_GT(rotePunkte(kontenBild, 114, 130), 20);

    // The category report's total line: a fall from -40 to -50 is red.
    Kategorienbericht::Bericht kategorien;
    kategorien.titel = u"Kategorien"_s;
    kategorien.von = QDate(2026, 1, 1);
    kategorien.bis = QDate(2026, 12, 31);
    kategorien.vergleichVon = QDate(2025, 1, 1);
    kategorien.vergleichBis = QDate(2025, 12, 31);
    kategorien.zeigeGesamtsumme = true;
    kategorien.zeilen = { { .name = u"Essen"_s, .summe = d("-50"), .vergleichssumme = d("-40") } };
    const auto kategorienSatz = KategorienDruck::satz(kategorien);
    const QImage kategorienBild = bild([&](QPainter& p) { KategorienDruck::zeichneSeite(p, kategorienSatz, 1); });
    // The row's line ends 118 points from the top, the total line's 139.
    EXPECT_GT(rotePunkte(kategorienBild, 108, 124), 20);
    EXPECT_GT(rotePunkte(kategorienBild, 126, 142), 20);
}
