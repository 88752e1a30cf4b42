// The QR codes a bank sends must still read after the prompt has scaled them: read by an
// independent decoder (ZXing) from what the prompt shows.

#define ZX_USE_UTF8 1

#include "support/TestSupport.h"
#include "ui/bank/TanPromptView.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// What ZXing reads in a picture: the QR code's bytes, or none.
std::optional<QByteArray> gelesen(const QImage& bild)
{
    const QImage grau = bild.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView ansicht(
        grau.constBits(), grau.width(), grau.height(), ZXing::ImageFormat::Lum, int(grau.bytesPerLine()));
    ZXing::DecodeHints hinweise;
    hinweise.setFormats(ZXing::BarcodeFormat::QRCode);
    hinweise.setTryHarder(true);
    const ZXing::Result ergebnis = ZXing::ReadBarcode(ansicht, hinweise);
    if (!ergebnis.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = ergebnis.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A QR code of `inhalt` as a PNG, one pixel per module and a quiet zone of four.
QByteArray qrPng(const QByteArray& inhalt)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setEncoding(ZXing::CharacterSet::ISO8859_1)
                                        .setMargin(4)
                                        .encode(inhalt.toStdString(), 0, 0);
    QImage bild(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            bild.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return png;
}

// The picture inside a bank's challenge text ("CHLGUC", four digits of length, base64).
QByteArray bildAusChallenge(const QByteArray& text)
{
    const QRegularExpression muster(u"CHLGUC\\s*(\\d{4})"_s);
    const QString challenge = QString::fromLatin1(text);
    const QRegularExpressionMatch treffer = muster.match(challenge);
    if (!treffer.hasMatch())
        return {};
    const int laenge = treffer.captured(1).toInt();
    return QByteArray::fromBase64(challenge.mid(treffer.capturedEnd(), laenge).toLatin1());
}

// What the prompt shows of the picture of an enterTAN request.
QImage gezeigt(const QByteArray& png)
{
    TanPromptView view(TanRequest::enterTAN(u"QR"_s, png), {}, {});
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    if (!view.bild())
        return {};
    return view.bild()->grab(view.bild()->bildRechteck()).toImage();
}

} // namespace

TEST(TanPromptQrCode, TheShownCodeReadsAsTheSourceBytes)
{
    // A chipTAN-QR-like challenge: few modules, so each is drawn many pixels wide.
    const QByteArray inhalt = "HHDUC 1784011049 DE02120300000000202051 12,34 EUR Muster-Bank";
    const QByteArray png = qrPng(inhalt);
    ASSERT_EQ(gelesen(QImage::fromData(png)), std::optional<QByteArray>(inhalt)) << "the encoder's own code";
    const QImage bild = gezeigt(png);
    ASSERT_FALSE(bild.isNull());
    EXPECT_EQ(bild.size(), QSize(240, 240));
    EXPECT_EQ(gelesen(bild), std::optional<QByteArray>(inhalt));
}

TEST(TanPromptQrCode, TheBanksSampleReadsAsItsSourceDoes)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/hbci4java/secmech/TestQRCode-001.txt"_s);
    const QByteArray png = bildAusChallenge(test::dateiLesen(pfad));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // The sample holds only the three finder patterns of a code, no data modules: ZXing reads
    // nothing in it, and the prompt's picture must read exactly as the source does.
    const QImage quelle = QImage::fromData(png);
    ASSERT_FALSE(quelle.isNull());
    QImage aufWeiss(quelle.size(), QImage::Format_RGB32);
    aufWeiss.fill(Qt::white);
    {
        QPainter maler(&aufWeiss);
        maler.drawImage(0, 0, quelle);
    }
    const QImage bild = gezeigt(png);
    ASSERT_FALSE(bild.isNull());
    EXPECT_EQ(bild.size(), QSize(240, 240));
    EXPECT_EQ(gelesen(bild), gelesen(aufWeiss));
    // Drawn pixel for pixel: no colour the sample (on white) does not have.
    QSet<QRgb> erlaubt;
    for (int y = 0; y < aufWeiss.height(); ++y)
        for (int x = 0; x < aufWeiss.width(); ++x)
            erlaubt.insert(aufWeiss.pixel(x, y) | 0xff000000u);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            ASSERT_TRUE(erlaubt.contains(bild.pixel(x, y) | 0xff000000u)) << x << "," << y;
}
