/*
 * Builds invoice test files: GiroCode payloads as bytes, their QR pictures made by running
 * qrencode, and PDFs. A PDF page carries its text either as a text layer or baked into a picture,
 * with an optional code at the top right.
 */
#include "support/Rechnungsdateien.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace pq::test::Rechnungen {

QByteArray giroCode(const QString& name, const QString& iban, const QString& betragszeile, const QString& zweck,
    const QByteArray& zeichensatz, const QString& bic)
{
    // Only character set "1" encodes name and purpose as UTF-8; any other value gives Latin-1.
    const auto kodiert = [&](const QString& text) { return zeichensatz == "1" ? text.toUtf8() : text.toLatin1(); };
    return "BCD\n002\n" + zeichensatz + "\nSCT\n" + bic.toLatin1() + "\n" + kodiert(name) + "\n" + iban.toLatin1()
        + "\n" + betragszeile.toLatin1() + "\n\n\n" + kodiert(zweck);
}

QString qrPng(const QByteArray& nutzlast, const QString& pfad)
{
    if (const QString fehlt = fehlendesProgramm(qrencode); !fehlt.isEmpty())
        return fehlt;
    // -8 takes the bytes as they are, -l M sets error correction level M, and -s 4 draws each
    // module 4 pixels wide.
    const Prozessergebnis e = ausfuehren(qrencode,
        { QStringLiteral("-8"), QStringLiteral("-l"), QStringLiteral("M"), QStringLiteral("-s"), QStringLiteral("4"),
            QStringLiteral("-o"), pfad },
        nutzlast, 30);
    if (e.exitCode != 0)
        return QStringLiteral("qrencode: ") + QString::fromUtf8(e.stdErr);
    return {};
}

QImage qrBild(const QByteArray& nutzlast)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("code.png"));
    if (!qrPng(nutzlast, pfad).isEmpty())
        return {};
    // Loaded before `ordner` is destroyed and takes the file with it.
    return QImage(pfad);
}

namespace {

QImage rechnungAlsBild(const QStringList& zeilen, const QSizeF& punkte)
{
    // One pixel per point, 595 x 842 for A4, with the text where the text layer would put it.
    QImage bild(punkte.toSize(), QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    maler.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (qsizetype i = 0; i < zeilen.size(); ++i)
        maler.drawText(QPointF(50, 60 + 16 * i), zeilen[i]);
    return bild;
}

} // namespace

bool schreibePdf(const QString& pfad, const QList<Seite>& seiten)
{
    QPdfWriter pdf(pfad);
    pdf.setResolution(72); // one unit is one point
    QPainter maler;
    for (qsizetype n = 0; n < seiten.size(); ++n) {
        const Seite& seite = seiten[n];
        const QPageLayout layout(
            QPageSize(seite.punkte, QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        // Each page's layout is set before the painter begins or before newPage, so pages can
        // differ in size; the painter begins only once.
        if (n == 0) {
            pdf.setPageLayout(layout);
            if (!maler.begin(&pdf))
                return false;
        } else {
            pdf.setPageLayout(layout);
            pdf.newPage();
        }
        if (seite.nurBild) {
            maler.drawImage(QRectF(QPointF(0, 0), seite.punkte), rechnungAlsBild(seite.zeilen, seite.punkte));
        } else {
            maler.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
            for (qsizetype i = 0; i < seite.zeilen.size(); ++i)
                maler.drawText(QPointF(50, 60 + 16 * i), seite.zeilen[i]);
        }
        if (seite.code)
            maler.drawImage(QRectF(seite.punkte.width() - 210, 50, 160, 160), *seite.code);
    }
    // With no pages the painter never began, so this gives false.
    return maler.end();
}

} // namespace pq::test::Rechnungen
