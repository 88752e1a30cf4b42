/*
 * Renders the first page of each PDF into a thumbnail, caching the images by path within a byte
 * limit in `m_bilder`. `fordereAn` skips paths that are already cached or in `m_inArbeit`. It
 * starts a render on a pool of at most two threads and posts the result back to the GUI thread
 * through the application object. There the path leaves `m_inArbeit`, and the image is either
 * cached with `fertig` emitted or `fehlt` is emitted. `geteilt` gives one instance for the whole
 * process.
 */
#include "ui/exchange/KontoauszugsVorschau.h"

#include "platform/Dateien.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <cmath>

namespace pq {

Vorschauspeicher::Vorschauspeicher(qsizetype grenzeBytes, QObject* parent)
    : QObject(parent)
    , m_bilder(grenzeBytes)
    , m_arbeiter(new QThreadPool(this))
{
    m_arbeiter->setMaxThreadCount(2);
}

Vorschauspeicher::~Vorschauspeicher()
{
    // Waits for running renders before the members go; pending results are then dropped by the
    // QPointer check.
    m_arbeiter->waitForDone();
}

Vorschauspeicher& Vorschauspeicher::geteilt()
{
    // Deliberately never destroyed: thumbnails are asked for until the last window goes.
    static Vorschauspeicher* speicher = [] {
        auto* s = new Vorschauspeicher;
        // Renders still queued are dropped and the running ones finished before the program
        // takes its libraries down.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, s, [s] {
                // Queued renders are dropped, then the running ones are waited for.
                s->m_arbeiter->clear();
                s->m_arbeiter->waitForDone();
            });
        }
        return s;
    }();
    return *speicher;
}

std::optional<QImage> Vorschauspeicher::bild(const QString& pfad)
{
    // A copy of the cached image is handed out.
    if (const QImage* b = m_bilder.object(pfad))
        return *b;
    return std::nullopt;
}

qreal Vorschauspeicher::skala()
{
    // Without a GUI application there is no screen, and the ratio falls back to 2.0.
    const QScreen* schirm = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    return schirm ? schirm->devicePixelRatio() : 2.0;
}

void Vorschauspeicher::fordereAn(const QString& pfad)
{
    if (m_bilder.contains(pfad) || m_inArbeit.contains(pfad))
        return;
    m_inArbeit.insert(pfad);
    // The ratio is read here on the GUI thread, before the work goes to the pool.
    const qreal s = skala();
    // The QPointer lets the posted result see whether the cache was destroyed meanwhile.
    QPointer<Vorschauspeicher> selbst(this);
    m_arbeiter->start([selbst, pfad, s] {
        QImage b = rendere(pfad, s);
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object the rendered image is dropped, and the path stays in
        // `m_inArbeit`.
        if (!app)
            return;
        // Posted to the application object: the QPointer is read on the GUI thread only.
        QMetaObject::invokeMethod(
            app,
            [selbst, pfad, b = std::move(b)]() mutable {
                if (!selbst)
                    return;
                selbst->m_inArbeit.remove(pfad);
                if (b.isNull()) {
                    Q_EMIT selbst->fehlt(pfad);
                    return;
                }
                // The cost is the image's byte size, at least 1, and is counted against the
                // cache's byte limit.
                const qsizetype kosten = std::max<qsizetype>(1, b.sizeInBytes());
                selbst->m_bilder.insert(pfad, new QImage(std::move(b)), kosten);
                Q_EMIT selbst->fertig(pfad);
            },
            Qt::QueuedConnection);
    });
}

void Vorschauspeicher::warte()
{
    m_arbeiter->waitForDone();
}

QImage Vorschauspeicher::rendere(const QString& pfad, qreal skala)
{
    QByteArray daten;
    try {
        daten = Dateien::lies(pfad, hoechsteDatei);
    } catch (const std::exception&) {
        // A read that throws or returns nothing gives a null image, which the GUI thread reports
        // as `fehlt`.
        return {};
    }
    if (daten.isEmpty())
        return {};
    QBuffer puffer(&daten);
    puffer.open(QIODevice::ReadOnly);
    QPdfDocument dokument;
    dokument.load(&puffer);
    // A document that did not load or has no pages gives no thumbnail.
    if (dokument.status() != QPdfDocument::Status::Ready || dokument.pageCount() < 1)
        return {};
    const QSizeF seite = dokument.pagePointSize(0);
    // The negated comparison also rejects NaN sizes.
    if (!(seite.width() > 0) || !(seite.height() > 0))
        return {};
    // Within 220 × 300 points, the page's proportions kept, at the screen's pixel ratio.
    const qreal faktor = std::min(220.0 / seite.width(), 300.0 / seite.height()) * skala;
    const QSize groesse(std::max(1, int(std::lround(seite.width() * faktor))),
        std::max(1, int(std::lround(seite.height() * faktor))));
    QImage bild = dokument.render(0, groesse);
    if (bild.isNull())
        return {};
    // With the ratio set, `deviceIndependentSize` gives logical size, for example 212 × 300, which
    // the card scales into its box.
    bild.setDevicePixelRatio(skala);
    return bild;
}

} // namespace pq

#include "moc_KontoauszugsVorschau.cpp"
