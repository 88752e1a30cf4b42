// The statement archive with 1,000 PDF statements over ten accounts: listing the folders and
// the grid's first layout on the GUI thread (target 50 ms), the thumbnails of the first screen,
// and the thumbnail cache's peak memory when every statement has been rendered. Offscreen; run
// the Release build.

#include "DatenbankGenerator.h"
#include "QtBenchmarkMain.h"
#include "store/Kontoauszugsablage.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsVorschau.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Ten accounts with 100 one-page statements each, written once per process.
struct KbAblage
{
    // QTemporaryDir deletes its folder when destroyed; because the only instance is the
    // function-local static below, the 1,000 files stay on disk until the process exits and every
    // benchmark reads the same ones.
    QTemporaryDir ordner;
    QList<pq::BankAccount> konten;

    KbAblage()
    {
        for (int k = 0; k < 10; ++k) {
            const QString name = QStringLiteral("Konto %1").arg(k + 1);
            konten.append(pq::BankAccount::neu(QStringLiteral("12030000"), name, name));
            // Each account's folder comes from Kontoauszugsablage::ordner under the temporary
            // root, so the view, given the same root, looks where the files are; mkpath also
            // creates missing parents.
            const QString dir = pq::Kontoauszugsablage::ordner(konten.last(), ordner.path());
            QDir().mkpath(dir);
            for (int n = 0; n < 100; ++n) {
                // The number is zero-padded to three digits: n = 0 gives "Kontoauszug
                // 2026-001.pdf", n = 99 gives "Kontoauszug 2026-100.pdf".
                const QString pfad = QDir(dir).filePath(QStringLiteral("Kontoauszug 2026-%1.pdf").arg(n + 1, 3, 10, QChar(u'0')));
                {
                    // Writer and painter live in their own block so the painter ends and the PDF
                    // is finished before the file is reopened to set its time.
                    QPdfWriter pdf(pfad);
                    pdf.setPageSize(QPageSize(QPageSize::A4));
                    // At 72 dpi one unit is one point, so the A4 page is about 595 by 842 units;
                    // the band spans the full width and the last of the 30 lines sits at 180 + 29
                    // × 20 = 760.
                    pdf.setResolution(72);
                    QPainter p(&pdf);
                    p.fillRect(QRectF(0, 0, 595, 90), QColor(0, 65, 112));
                    p.drawText(QPointF(40, 140), QStringLiteral("Kontoauszug %1 von %2").arg(n + 1).arg(name));
                    for (int z = 0; z < 30; ++z)
                        p.drawText(QPointF(40, 180 + z * 20), QStringLiteral("Umsatz %1  Lastschrift  -12,34 EUR").arg(z));
                }
                QFile f(pfad);
                // Modification times are one hour apart: account k, statement n gets k × 100 + n
                // hours after 1 January 2026 08:00, so k = 1, n = 5 is 105 hours later and no two
                // files share a time; if the file cannot be opened, it keeps the time of writing.
                if (f.open(QIODevice::ReadWrite))
                    f.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(k * 100 + n) * 3600),
                        QFileDevice::FileModificationTime);
            }
        }
    }

    static KbAblage& geteilt()
    {
        // Built on the first call, which in each benchmark happens before its timed loop, so
        // writing the files is never measured.
        static KbAblage ablage;
        return ablage;
    }
};

void BM_AuszuegeListeUndLayout(benchmark::State& state)
{
    KbAblage& a = KbAblage::geteilt();
    pq::Vorschauspeicher vorschau;
    pq::KontoauszuegeView seite({ a.ordner.path(), {}, nullptr, &vorschau });
    seite.resize(1180, 820);
    for (auto _ : state) {
        // The same view is refilled each round and laid out by hand; it is never shown, so the
        // time covers listing and layout, not painting.
        seite.setze(a.konten, std::nullopt);
        seite.raster()->doItemsLayout();
        // Row 999 is the last of the 1,000 statements; its rectangle is passed on so the layout
        // result is used.
        benchmark::DoNotOptimize(seite.raster()->visualRect(seite.liste().index(999)));
    }
    state.counters["Auszuege"] = double(seite.liste().rowCount());
    vorschau.warte();
}
BENCHMARK(BM_AuszuegeListeUndLayout)->Unit(benchmark::kMillisecond);

void BM_AuszuegeErsterSchirm(benchmark::State& state)
{
    KbAblage& a = KbAblage::geteilt();
    int karten = 0;
    for (auto _ : state) {
        // A new store and view each round, so no thumbnail from an earlier round counts.
        pq::Vorschauspeicher vorschau;
        pq::KontoauszuegeView seite({ a.ordner.path(), {}, nullptr, &vorschau });
        seite.resize(1180, 820);
        seite.setze(a.konten, std::nullopt);
        seite.show();
        QCoreApplication::processEvents();
        // Every card of the first screen has its thumbnail.
        const QRect sichtbar = seite.raster()->viewport()->rect();
        QList<QString> pfade;
        for (int i = 0; i < seite.liste().rowCount(); ++i) {
            // A card counts as on screen when its rectangle overlaps the viewport even partly.
            if (sichtbar.intersects(seite.raster()->visualRect(seite.liste().index(i))))
                pfade.append(seite.liste().alle()[i].datei.id());
        }
        karten = int(pfade.size());
        const auto fertig = [&] {
            for (const QString& p : pfade)
                if (!vorschau.enthaelt(p))
                    return false;
            return true;
        };
        while (!fertig()) {
            seite.raster()->viewport()->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.PauseTiming();
        vorschau.warte();
        state.ResumeTiming();
    }
    state.counters["Karten"] = karten;
}
BENCHMARK(BM_AuszuegeErsterSchirm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AuszuegeCacheSpitze(benchmark::State& state)
{
    KbAblage& a = KbAblage::geteilt();
    qsizetype spitze = 0;
    // Taken before any rendering, so the reported growth leaves out what setup used.
    const long vorher = pq::bench::spitzeKilobyte();
    for (auto _ : state) {
        pq::Vorschauspeicher vorschau;
        const QList<pq::Kontoauszugseintrag> alle = pq::KontoauszugsListe::eintraege(a.konten, std::nullopt, a.ordner.path());
        int fertig = 0;
        // Occupancy is sampled at each finished thumbnail, so the peak is the highest value seen
        // at a completion.
        QObject::connect(&vorschau, &pq::Vorschauspeicher::fertig, [&] {
            ++fertig;
            spitze = std::max(spitze, vorschau.belegt());
        });
        for (const pq::Kontoauszugseintrag& e : alle)
            vorschau.fordereAn(e.datei.id());
        // Ends when one finish signal has arrived for each requested statement.
        while (fertig < alle.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["CacheSpitzeMiB"] = double(spitze) / (1024.0 * 1024.0);
    state.counters["CacheGrenzeMiB"] = double(pq::Vorschauspeicher::standardgrenze) / (1024.0 * 1024.0);
    state.counters["ProzessSpitzeZuwachsMiB"] = double(pq::bench::spitzeKilobyte() - vorher) / 1024.0;
}
BENCHMARK(BM_AuszuegeCacheSpitze)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

PQ_QT_BENCHMARK_MAIN()
