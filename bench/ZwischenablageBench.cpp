// The paste button's look at text that another program copied: 10 MB of e-mail text served by
// xclip on a real X server. X11 hands the whole text over, however long, so this is the time
// the window spends once per change of the clipboard; the paste that follows takes the kept
// text. Run under xvfb-run with QT_QPA_PLATFORM=xcb; skipped on other platforms.

#include "QtBenchmarkMain.h"
#include "ui/orders/invoice/Zwischenablage.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

const QString xclip = QStringLiteral("/usr/bin/xclip");

// 10 MB of mail text with the payment data at its start.
QByteArray zehnMegabyte()
{
    QByteArray text = "Sehr geehrte Kundin,\nRechnungsnummer: RE-2026-0815\nGesamtbetrag 96,10 €\n"
                      "Bitte überweisen Sie an DE89 3704 0044 0532 0130 00.\n";
    while (text.size() < 10 * 1000 * 1000)
        text += "> Zitat einer älteren Nachricht: Grüße aus der Buchhaltung, ohne Bankdaten.\n";
    return text;
}

// Why the benchmark cannot run here, or nothing.
const char* hindernis()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    if (!QFileInfo::exists(xclip))
        return "needs xclip (scripts/install-deps)";
    return nullptr;
}

// xclip copies the text and serves it in the background; true once this process saw the change.
bool kopiere(const QByteArray& text)
{
    const int vorher = pq::Zwischenablage::stand();
    QProcess p;
    p.start(xclip, { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("UTF8_STRING") });
    if (!p.waitForStarted())
        return false;
    p.write(text);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    QElapsedTimer uhr;
    uhr.start();
    while (pq::Zwischenablage::stand() == vorher && uhr.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(1);
    }
    return pq::Zwischenablage::stand() != vorher;
}

// Takes the clipboard back, which ends xclip.
void zurueck()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("ende"));
    QCoreApplication::processEvents();
}

// The window's look after the change: the text fetched, searched for an IBAN and kept.
void BM_VorschauZehnMegabyteVonXclip(benchmark::State& state)
{
    if (const char* grund = hindernis()) {
        state.SkipWithError(grund);
        return;
    }
    const QByteArray text = zehnMegabyte();
    // The whole text crosses over (once, outside the timing).
    if (!kopiere(text) || QGuiApplication::clipboard()->text().toUtf8() != text) {
        state.SkipWithError("xclip's text did not arrive whole");
        return;
    }
    zurueck();
    for (auto _ : state) {
        state.PauseTiming();
        if (!kopiere(text)) {
            state.SkipWithError("xclip did not take the clipboard");
            break;
        }
        state.ResumeTiming();
        const std::optional<pq::Zwischenablage::Vorschau> v = pq::Zwischenablage::vorschau();
        state.PauseTiming();
        if (!v || !v->bankdaten) {
            state.SkipWithError("the IBAN was not found");
            break;
        }
        zurueck();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_VorschauZehnMegabyteVonXclip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The paste after that look: the kept text, nothing fetched again.
void BM_EinfuegenNachDerVorschau(benchmark::State& state)
{
    if (const char* grund = hindernis()) {
        state.SkipWithError(grund);
        return;
    }
    const QByteArray text = zehnMegabyte();
    for (auto _ : state) {
        state.PauseTiming();
        if (!kopiere(text) || !pq::Zwischenablage::vorschau()) {
            state.SkipWithError("xclip did not take the clipboard");
            break;
        }
        const qsizetype abrufe = pq::Zwischenablage::textAbrufe();
        state.ResumeTiming();
        const std::optional<pq::Zwischenablage::Fund> fund = pq::Zwischenablage::lies();
        state.PauseTiming();
        if (!fund || fund->text.size() != pq::Zwischenablage::hoechstensText
            || pq::Zwischenablage::textAbrufe() != abrufe) {
            state.SkipWithError("the paste did not take the kept text");
            break;
        }
        zurueck();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EinfuegenNachDerVorschau)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

PQ_QT_BENCHMARK_MAIN();
