// Opening the log window on a day file of 10 MB, until its text shows scrolled to the end.
// Offscreen, the window painted once; run the Release build.

#include "QtBenchmarkMain.h"
#include "platform/Protokoll.h"
#include "ui/common/ProtokollView.h"
#include "ui/common/Textfenster.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A day file of about `bytes` bytes in the log's own line form.
QByteArray tagesdatei(qsizetype bytes)
{
    QByteArray text = pq::Protokoll::kopf(QDateTime::currentDateTime()).toUtf8() + '\n';
    const QDateTime beginn = QDateTime::currentDateTime();
    for (int i = 0; text.size() < bytes; ++i) {
        text += pq::Protokoll::zeile(beginn.addMSecs(i * 37), QStringLiteral("Bank"),
                    QStringLiteral(
                        "Empfangen: HIRMG:2:2+0010::Nachricht entgegengenommen.'HISAL:5:7:3+DE02120300000000202051:"
                        "BYLADEM1001+Girokonto+EUR+C:1234,56:EUR:20261210' (Zeile %1)")
                        .arg(i))
                    .toUtf8()
            + '\n';
    }
    return text;
}

void BM_ProtokollfensterOeffnen(benchmark::State& state)
{
    QTemporaryDir ordner;
    QFile datei(ordner.filePath(pq::Protokoll::dateiname(QDateTime::currentDateTime())));
    if (!datei.open(QIODevice::WriteOnly)) {
        state.SkipWithError("could not write the day file");
        return;
    }
    datei.write(tagesdatei(10 * 1024 * 1024));
    datei.close();
    pq::Protokoll protokoll(ordner.path(), true);

    for (auto _ : state) {
        auto view = std::make_unique<pq::ProtokollView>(protokoll);
        view->resize(900, 600);
        view->show();
        QScrollBar* senkrecht = view->textfenster()->verticalScrollBar();
        while (senkrecht->maximum() == 0 || senkrecht->value() != senkrecht->maximum())
            QCoreApplication::processEvents();
        // The last lines painted once.
        view->repaint();
        benchmark::DoNotOptimize(view->textfenster()->zeilenzahl());
        // Closing the window is not part of opening it.
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 MB").arg(QFileInfo(datei).size() / 1e6, 0, 'f', 1).toStdString());
}
BENCHMARK(BM_ProtokollfensterOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

PQ_QT_BENCHMARK_MAIN()
