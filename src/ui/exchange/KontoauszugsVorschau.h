#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <optional>

class QThreadPool;

namespace pq {

// The thumbnails of the statement archive: page 1 of each PDF, rendered on worker threads at
// 220 × 300 points (× the screen's pixel ratio, 2 without a screen) and kept by path in a cache
// bounded by bytes; the least recently used thumbnails go first. Used on the GUI thread only.
class Vorschauspeicher : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype standardgrenze = qsizetype(64) * 1024 * 1024;
    // The largest file rendered.
    static constexpr qsizetype hoechsteDatei = qsizetype(64) * 1024 * 1024;

    explicit Vorschauspeicher(qsizetype grenzeBytes = standardgrenze, QObject* parent = nullptr);
    ~Vorschauspeicher() override;

    // The one cache of the program, made on first use and kept until the process ends.
    static Vorschauspeicher& geteilt();

    // The cached thumbnail, or none.
    std::optional<QImage> bild(const QString& pfad);
    // Starts rendering unless the thumbnail is cached or already on its way; `fertig` or
    // `fehlt` follows on the GUI thread.
    void fordereAn(const QString& pfad);
    bool inArbeit(const QString& pfad) const { return m_inArbeit.contains(pfad); }
    qsizetype belegt() const { return m_bilder.totalCost(); }
    qsizetype grenze() const { return m_bilder.maxCost(); }
    bool enthaelt(const QString& pfad) const { return m_bilder.contains(pfad); }
    // Waits for every render started (tests, the end of a bench).
    void warte();

    // The pixel ratio thumbnails are made for.
    static qreal skala();
    // Page 1 of the PDF at `pfad` within 220 × 300 points × `skala`; a null image when it cannot
    // be read (no regular file, too large, damaged, no page). Any thread.
    static QImage rendere(const QString& pfad, qreal skala);

Q_SIGNALS:
    void fertig(const QString& pfad);
    void fehlt(const QString& pfad);

private:
    QCache<QString, QImage> m_bilder;
    QSet<QString> m_inArbeit;
    QThreadPool* m_arbeiter;
};

} // namespace pq
