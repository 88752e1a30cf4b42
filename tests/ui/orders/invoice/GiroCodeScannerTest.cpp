#include "ui/orders/invoice/GiroCodeScanner.h"
#include "support/Rechnungsdateien.h"
#include "support/TestSupport.h"
#include "ui/orders/invoice/Rechnungsleser.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <sys/resource.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QString scannerIban = u"DE89370400440532013000"_s;

class GiroCodeScannerTest : public ::testing::Test
{
protected:
    void SetUp() override { PQ_REQUIRE_PROGRAM(Rechnungen::qrencode); }

    QString pfad(const QString& name) const { return ordner.filePath(name); }

    QString png(const QString& name, const QByteArray& nutzlast)
    {
        const QString p = pfad(name);
        const QString fehler = Rechnungen::qrPng(nutzlast, p);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        return p;
    }

    QImage code(const QString& name)
    {
        return Rechnungen::qrBild(Rechnungen::giroCode(name, scannerIban, u"EUR1"_s, {}));
    }

    QString pdf(const QString& name, const QList<Rechnungen::Seite>& seiten)
    {
        const QString p = pfad(name);
        EXPECT_TRUE(Rechnungen::schreibePdf(p, seiten));
        return p;
    }

    QTemporaryDir ordner;
};

} // namespace

TEST_F(GiroCodeScannerTest, SharedSampleReadsToItsText)
{
    PQ_TESTDATA_OR_SKIP(bild, u"epc/py-epc-qr/qr_version_001.png"_s);
    const QByteArray erwartet = dateiLesen(testdataPfad(u"epc/py-epc-qr/qr_version_001.txt"_s));
    const QList<QByteArray> codes = GiroCodeScanner::qrCodes(QImage(bild));
    ASSERT_EQ(codes.size(), 1);
    // Exactly the bytes of the text file, its final line break included.
    EXPECT_EQ(codes.front().toHex(' ').toStdString(), erwartet.toHex(' ').toStdString());
    const auto d = GiroCodeScanner::finde(bild);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->empfaenger, u"Wikimedia Foerdergesellschaft"_s);
    EXPECT_EQ(d->betrag, Decimal::parse(QByteArrayView("123.45")));
    EXPECT_EQ(d->verwendungszweck, u"Spende fuer Wikipedia"_s);
}

TEST_F(GiroCodeScannerTest, SharedPayloadsAsRealCodes)
{
    PQ_TESTDATA_OR_SKIP(utf8, u"epc/segno/epc069-12-example1-utf8.txt"_s);
    PQ_TESTDATA_OR_SKIP(latin1, u"epc/segno/epc069-12-example2-latin1.txt"_s);
    const auto a = GiroCodeScanner::finde(png(u"a.png"_s, dateiLesen(utf8)));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->empfaenger, u"Franz Mustermänn"_s);
    EXPECT_EQ(a->referenz, u"RF18539007547034"_s);
    const auto b = GiroCodeScanner::finde(png(u"b.png"_s, dateiLesen(latin1)));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->empfaenger, u"François D'Alsace S.A."_s);
    EXPECT_EQ(b->verwendungszweck, u"Client:Marie Louise La Lune"_s);
}

// Real codes of every character set, line-break style and a leading empty line.
TEST_F(GiroCodeScannerTest, GeneratedCodesTable)
{
    const QString name = u"Müller & Söhne"_s;
    for (const QByteArray satz : { "1", "2", "3", "4", "7", "8" }) {
        const auto d = GiroCodeScanner::finde(png(u"satz"_s + QString::fromLatin1(satz) + u".png"_s,
            Rechnungen::giroCode(name, scannerIban, u"EUR12.50"_s, u"Rechnung 1"_s, satz)));
        ASSERT_TRUE(d) << satz.constData();
        EXPECT_EQ(d->empfaenger, name) << satz.constData();
    }
    // Cyrillic (5) and Greek (6) hold no ü and ö: names in their own letters.
    const struct
    {
        QByteArray satz;
        QByteArray name;
        QString erwartet;
    } eigene[] = { { "5", "\xBC\xEE\xDB\xDB\xD5\xE0", u"Мюллер"_s }, { "6", "\xCC\xFC\xEB\xE5\xF1", u"Μόλερ"_s } };
    for (const auto& e : eigene) {
        const QByteArray roh = "BCD\n002\n" + e.satz + "\nSCT\n\n" + e.name + "\n" + scannerIban.toLatin1() + "\nEUR1";
        const auto d = GiroCodeScanner::finde(png(u"satz"_s + QString::fromLatin1(e.satz) + u".png"_s, roh));
        ASSERT_TRUE(d) << e.satz.constData();
        EXPECT_EQ(d->empfaenger, e.erwartet);
    }
    QByteArray crlf = Rechnungen::giroCode(name, scannerIban, u"EUR12.50"_s, u"R"_s);
    crlf.replace("\n", "\r\n");
    EXPECT_TRUE(GiroCodeScanner::finde(png(u"crlf.png"_s, crlf)));
    EXPECT_FALSE(GiroCodeScanner::finde(png(u"leer.png"_s, "\n" + Rechnungen::giroCode(name, scannerIban, {}, {}))));
    EXPECT_FALSE(GiroCodeScanner::finde(png(u"link.png"_s, "https://example.org/rechnung/4711")));
}

TEST_F(GiroCodeScannerTest, LinkAndGiroCodeInOnePictureGiveTheGiroCode)
{
    const QImage link = Rechnungen::qrBild("https://example.org/rechnung/4711");
    const QImage giro = code(u"Muster GmbH"_s);
    ASSERT_FALSE(link.isNull());
    ASSERT_FALSE(giro.isNull());
    for (bool linkZuerst : { true, false }) {
        QImage bild(link.width() + giro.width() + 40, std::max(link.height(), giro.height()), QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        maler.drawImage(0, 0, linkZuerst ? link : giro);
        maler.drawImage((linkZuerst ? link : giro).width() + 40, 0, linkZuerst ? giro : link);
        maler.end();
        const auto d = GiroCodeScanner::findeInBild(bild);
        ASSERT_TRUE(d) << linkZuerst;
        EXPECT_EQ(d->empfaenger, u"Muster GmbH"_s);
    }
}

TEST_F(GiroCodeScannerTest, PdfPagesTable)
{
    using Seite = Rechnungen::Seite;
    const Seite leer { { u"Malerei Muster GmbH"_s } };
    Seite mitCode2 { { u"Seite 2"_s }, code(u"Zweite Seite GmbH"_s) };
    Seite mitCode3 { { u"Seite 3"_s }, code(u"Dritte Seite GmbH"_s) };
    Seite mitCode6 { { u"Seite 6"_s }, code(u"Sechste Seite GmbH"_s) };
    const auto zwei = GiroCodeScanner::finde(pdf(u"zwei.pdf"_s, { leer, mitCode2, mitCode3 }));
    ASSERT_TRUE(zwei);
    EXPECT_EQ(zwei->empfaenger, u"Zweite Seite GmbH"_s);
    // Page 6 is not looked at; the text of the pages is read instead.
    const QString sechs = pdf(u"sechs.pdf"_s, { leer, leer, leer, leer, leer, mitCode6 });
    EXPECT_FALSE(GiroCodeScanner::finde(sechs));
    const Rechnungsfund text = Rechnungsleser::lies(sechs);
    EXPECT_EQ(text.art, Rechnungsfund::Art::fliesstext);
    EXPECT_EQ(text.erkannt.empfaenger, u"Malerei Muster GmbH"_s);
    // Upper-case extension, and a code on a scanned page (a picture only).
    Seite scan { { u"Muster GmbH"_s }, code(u"Scan GmbH"_s), true };
    const auto gross = GiroCodeScanner::finde(pdf(u"SCAN.PDF"_s, { scan }));
    ASSERT_TRUE(gross);
    EXPECT_EQ(gross->empfaenger, u"Scan GmbH"_s);
    // A PNG named as a PDF is read as a PDF only: nothing.
    const QString falsch = png(u"code.PDF"_s, Rechnungen::giroCode(u"X"_s, scannerIban, {}, {}));
    EXPECT_FALSE(GiroCodeScanner::finde(falsch));
    EXPECT_EQ(Rechnungsleser::lies(falsch), Rechnungsfund());
    // Missing files and folders.
    EXPECT_FALSE(GiroCodeScanner::finde(pfad(u"fehlt.pdf"_s)));
    EXPECT_FALSE(GiroCodeScanner::finde(ordner.path()));
}

TEST_F(GiroCodeScannerTest, RenderSizeIsBounded)
{
    EXPECT_EQ(GiroCodeScanner::renderGroesse({ 595, 842 }), QSize(1190, 1684));
    EXPECT_EQ(GiroCodeScanner::renderGroesse({ 14400, 14400 }), QSize(4000, 4000));
    EXPECT_EQ(GiroCodeScanner::renderGroesse({ 14400, 720 }), QSize(4000, 200));
    EXPECT_EQ(GiroCodeScanner::renderGroesse({ 0, 100 }), QSize());
}

// A page of 14,400 points (200 inches) with the code in its corner, then an A4 page with
// another: no crash, the render stays within its bound (the peak is printed for the notes),
// and the scan goes on to the second page, whose code it finds.
TEST_F(GiroCodeScannerTest, HugePageIsReadWithinItsBound)
{
    Rechnungen::Seite riesig { { u"Riesig"_s }, code(u"Riesen GmbH"_s), false, QSizeF(14400, 14400) };
    Rechnungen::Seite a4 { { u"Seite 2"_s }, code(u"Zweite Seite GmbH"_s) };
    const QString p = pdf(u"riesig.pdf"_s, { riesig, a4 });
    rusage vorher {};
    getrusage(RUSAGE_SELF, &vorher);
    const auto d = GiroCodeScanner::finde(p);
    rusage nachher {};
    getrusage(RUSAGE_SELF, &nachher);
    std::cout << "peak resident set: " << nachher.ru_maxrss / 1024 << " MiB (before " << vorher.ru_maxrss / 1024
              << " MiB)\n";
    // The first code is 160 of 14,400 points wide: at 4,000 pixels it is too small to read,
    // which is the price of the bound; the second page's code is found.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->empfaenger, u"Zweite Seite GmbH"_s);
    // The huge page alone gives nothing.
    EXPECT_FALSE(GiroCodeScanner::finde(pdf(u"nur-riesig.pdf"_s, { riesig })));
    EXPECT_LT(nachher.ru_maxrss / 1024, 1536); // headroom for a sanitizer build
}

TEST_F(GiroCodeScannerTest, InvoiceTextOfFiles)
{
    const QStringList zeilen { u"Muster GmbH · Hauptstraße 1 · 12345 Berlin"_s, u"Rechnungsnummer: RE-7"_s,
        u"Gesamtbetrag 119,00 €"_s, u"IBAN DE89 3704 0044 0532 0130 00"_s };
    const QString zwei = pdf(u"text.pdf"_s, { { zeilen }, { { u"Seite zwei"_s } } });
    const auto text = Rechnungsleser::text(zwei);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains(u'\r'));
    EXPECT_TRUE(text->contains(u"Seite zwei"_s));
    const Rechnungsfund fund = Rechnungsleser::lies(zwei);
    EXPECT_EQ(fund.art, Rechnungsfund::Art::fliesstext);
    EXPECT_EQ(fund.erkannt.iban, scannerIban);
    EXPECT_EQ(fund.erkannt.betrag, Decimal::parse(QByteArrayView("119")));
    EXPECT_EQ(fund.erkannt.verwendungszweck, u"Rechnung RE-7"_s);

    // A scan without a text layer and without a code: nothing to read.
    EXPECT_EQ(Rechnungsleser::lies(pdf(u"scan.pdf"_s, { { zeilen, std::nullopt, true } })), Rechnungsfund());

    // Text files: UTF-8 only, regular files only, at most 2 MB.
    const auto schreibe = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(pfad(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return f.fileName();
    };
    EXPECT_EQ(Rechnungsleser::text(schreibe(u"mail.txt"_s, "Gesamt 5,00\r\n")), u"Gesamt 5,00\r\n"_s);
    EXPECT_FALSE(Rechnungsleser::text(schreibe(u"latin1.txt"_s, "M\xFCller")));
    EXPECT_FALSE(Rechnungsleser::text(schreibe(u"leer.txt"_s, "")));
    EXPECT_FALSE(
        Rechnungsleser::text(schreibe(u"gross.txt"_s, QByteArray(Rechnungsleser::hoechstensTextBytes + 1, 'a'))));
    EXPECT_TRUE(Rechnungsleser::text(schreibe(u"genau.txt"_s, QByteArray(Rechnungsleser::hoechstensTextBytes, 'a'))));
    EXPECT_FALSE(Rechnungsleser::text(ordner.path()));
    EXPECT_FALSE(Rechnungsleser::text(u"/dev/zero"_s));
    // An image has no text.
    EXPECT_FALSE(Rechnungsleser::text(png(u"bild.png"_s, "https://example.org")));
}
