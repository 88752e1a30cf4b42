#include "ui/common/Symbolbild.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace pq {

namespace Symbolbild {

QString fallback()
{
    return QStringLiteral(":/symbole/fallback.svg");
}

QString eigenesBild(const QString& name)
{
    // "fallback" is the neutral image, not a symbol name of its own.
    if (name.isEmpty() || name == QLatin1String("fallback") || name.contains(u'/'))
        return {};
    const QString pfad = QStringLiteral(":/symbole/") + name + QStringLiteral(".svg");
    return QFile::exists(pfad) ? pfad : QString();
}

namespace {

// The image file for `name`: its own, or the neutral one.
QString datei(const QString& name)
{
    const QString pfad = eigenesBild(name);
    return pfad.isEmpty() ? fallback() : pfad;
}

// The bare image of a file at `kante` pixels, black on transparent.
QImage male(const QString& pfad, int kante)
{
    QImage bild(kante, kante, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QSvgRenderer leser(pfad);
    QPainter maler(&bild);
    leser.render(&maler, QRectF(0, 0, kante, kante));
    return bild;
}

// The bare image at `kante` pixels; the neutral image when nothing fits.
QImage zeichne(const QString& name, int kante)
{
    return male(datei(name), kante);
}

// The same, each file drawn once per size: the same symbol in many colours (the accounts of a
// sidebar) is only tinted anew. Kept by file, so that names from the data add no entries.
QImage gezeichnet(const QString& name, int kante)
{
    const QString pfad = datei(name);
    static QMutex sperre;
    static QHash<std::pair<QString, int>, QImage> bilder;
    QMutexLocker halter(&sperre);
    const auto da = bilder.constFind({ pfad, kante });
    if (da != bilder.constEnd())
        return *da;
    const QImage bild = male(pfad, kante);
    bilder.insert({ pfad, kante }, bild);
    return bild;
}

} // namespace

QPixmap pixmap(const QString& name, qreal groesse, const QColor& farbe)
{
    const int kante = std::max(1, int(std::lround(groesse * Symbolmass::ausgleich(name))));
    // Lists draw the same few symbols on every paint: each is drawn from its image once.
    const QString schluessel = QStringLiteral("pq-symbol:%1:%2:%3")
                                   .arg(name)
                                   .arg(kante)
                                   .arg(quint64(farbe.rgba64()), 16, 16, QLatin1Char('0'));
    QPixmap fertig;
    if (QPixmapCache::find(schluessel, &fertig))
        return fertig;
    QImage bild = gezeichnet(name, kante);
    QPainter maler(&bild);
    maler.setCompositionMode(QPainter::CompositionMode_SourceIn);
    maler.fillRect(bild.rect(), farbe);
    maler.end();
    fertig = QPixmap::fromImage(bild);
    QPixmapCache::insert(schluessel, fertig);
    return fertig;
}

} // namespace Symbolbild

namespace Symbolmass {

qreal faktor(std::optional<QSize> tinte)
{
    if (!tinte || tinte->width() <= 0 || tinte->height() <= 0)
        return 1;
    const qreal w = tinte->width();
    const qreal h = tinte->height();
    const qreal rahmen = (messgroesse * zielRahmen) / std::max(w, h);
    const qreal kante = (messgroesse * zielKante) / std::sqrt(w * h);
    return std::sqrt(rahmen * kante);
}

std::optional<QSize> tinte(const QImage& bild)
{
    const QImage argb = bild.convertToFormat(QImage::Format_ARGB32);
    int minX = argb.width(), minY = argb.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(zeile[x]) < 14)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return std::nullopt;
    return QSize(maxX - minX + 1, maxY - minY + 1);
}

qreal ausgleich(const QString& name)
{
    static QMutex sperre;
    static QHash<QString, qreal> werte;
    // Held through the measurement, so one name is measured once.
    QMutexLocker halter(&sperre);
    const auto da = werte.constFind(name);
    if (da != werte.constEnd())
        return *da;
    const qreal f = faktor(tinte(Symbolbild::zeichne(name, int(messgroesse))));
    werte.insert(name, f);
    return f;
}

} // namespace Symbolmass
} // namespace pq
