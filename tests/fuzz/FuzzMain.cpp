// The shared main of every fuzz target.
//
//   pq_fuzz_<name> --wiederhole [pfad…]  runs every seed, every saved input of the target and
//                                        the given files (folders searched) once; the test
//   pq_fuzz_<name> --saat-nach ORDNER    writes the seeds into ORDNER, one file each, as the
//                                        first corpus of a fuzzing run
//   pq_fuzz_<name> [libFuzzer options]   fuzzes (PQ_FUZZ builds); in other builds it runs the
//                                        given files once

#include "fuzz/Fuzzziel.h"

#include "platform/UserError.h"
#include "support/FinTSAufzeichnungen.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <unicode/uloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef PQ_FUZZ_LIBFUZZER
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*einzeln)(const uint8_t*, size_t));
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge)
{
    try {
        pq::fuzz::ziel.pruefe(QByteArrayView(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge)));
    } catch (const pq::UserError&) {
        // The reader refused the input with its own error: the expected end for bad bytes.
    }
    return 0;
}

namespace pq::fuzz {

void befund(const char* was)
{
    std::fprintf(stderr, "Befund: %s\n", was);
    std::fflush(stderr);
    std::abort();
}

QList<QByteArray> fintsAntworten(const QString& pfad, const QByteArray& inhalt)
{
    if (pfad.endsWith(u".transcript")) {
        QList<QByteArray> antworten;
        for (const test::Aufzeichnung& aufzeichnung : test::transkript(pfad, pfad)) {
            if (!aufzeichnung.vomKunden)
                antworten.append(aufzeichnung.bytes);
        }
        return antworten;
    }
    if (pfad.endsWith(u".txt"))
        return { test::drahtAusText(inhalt) };
    return { inhalt };
}

QList<Saatordner> fintsSaat()
{
    return { { QStringLiteral("fints"), { QStringLiteral("*.bin"), QStringLiteral("*.transcript") }, fintsAntworten },
        { QStringLiteral("fints/hbci4java/bpd"), { QStringLiteral("*.txt") }, fintsAntworten },
        { QStringLiteral("fints/hbci4java/msg"), { QStringLiteral("*.txt") }, fintsAntworten } };
}

QList<QByteArray> eingebetteteXml(const QString&, const QByteArray& inhalt)
{
    // Latin-1 keeps one character per byte, so positions in the text are positions in the bytes.
    const QString text = QString::fromLatin1(inhalt);
    static const QRegularExpression anfang(QStringLiteral("<\\?xml"));
    static const QRegularExpression ende(QStringLiteral("</([A-Za-z0-9_.-]+:)?Document>"));
    QList<QByteArray> dokumente;
    qsizetype pos = 0;
    for (;;) {
        const QRegularExpressionMatch a = anfang.match(text, pos);
        if (!a.hasMatch())
            break;
        const QRegularExpressionMatch e = ende.match(text, a.capturedStart());
        if (!e.hasMatch())
            break;
        dokumente.append(inhalt.sliced(a.capturedStart(), e.capturedEnd() - a.capturedStart()));
        pos = e.capturedEnd();
    }
    return dokumente;
}

} // namespace pq::fuzz

namespace {

using pq::fuzz::ziel;

struct Eingabe
{
    QString herkunft; // named in the output, so a finding in a replay shows its input
    QByteArray daten;
};

QString testdaten()
{
    const QString gesetzt = qEnvironmentVariable("PQ_TESTDATA");
    return gesetzt.isEmpty() ? QStringLiteral(PQ_TESTDATA_DEFAULT) : gesetzt;
}

QString gespeicherteEingaben()
{
    return QStringLiteral(PQ_FUZZ_GESPEICHERT) + u'/' + ziel.name;
}

std::optional<QByteArray> dateiInhalt(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    return datei.readAll();
}

// Every file below `ordner` (or `ordner` itself when it is a file), sorted, so that runs
// replay in the same order.
QStringList dateienUnter(const QString& ordner, const QStringList& muster = {})
{
    if (QFileInfo(ordner).isFile())
        return { ordner };
    QStringList dateien;
    QDirIterator it(ordner, muster, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien.append(it.next());
    dateien.sort();
    return dateien;
}

// The seeds; the test data folders that are missing are added to `fehlend`.
QList<Eingabe> saat(QStringList& fehlend)
{
    QList<Eingabe> eingaben;
    for (const pq::fuzz::Saatordner& quelle : ziel.saat) {
        const QString ordner = testdaten() + u'/' + quelle.ordner;
        if (!QFileInfo(ordner).isDir()) {
            fehlend.append(ordner);
            continue;
        }
        for (const QString& pfad : dateienUnter(ordner, quelle.muster)) {
            const std::optional<QByteArray> inhalt = dateiInhalt(pfad);
            if (!inhalt) {
                fehlend.append(pfad);
                continue;
            }
            const QList<QByteArray> teile = quelle.umwandlung ? quelle.umwandlung(pfad, *inhalt) : QList { *inhalt };
            for (qsizetype i = 0; i < teile.size(); ++i)
                eingaben.append({ teile.size() == 1 ? pfad : pfad + u'#' + QString::number(i + 1), teile[i] });
        }
    }
    if (ziel.erzeugt) {
        const QList<QByteArray> erzeugt = ziel.erzeugt();
        for (qsizetype i = 0; i < erzeugt.size(); ++i)
            eingaben.append({ QStringLiteral("erzeugte Saat %1").arg(i + 1), erzeugt[i] });
    }
    return eingaben;
}

// The files below `pfade`. Among saved inputs the one-line notes (*.txt) are no inputs, and
// the folder "offen" keeps the inputs of findings not mended yet out of the replay.
QList<Eingabe> eingabenUnter(const QStringList& pfade, bool gespeicherte)
{
    QList<Eingabe> eingaben;
    for (const QString& wurzel : pfade) {
        for (const QString& pfad : dateienUnter(wurzel)) {
            if (gespeicherte && (pfad.endsWith(u".txt") || pfad.contains(u"/offen/")))
                continue;
            const std::optional<QByteArray> inhalt = dateiInhalt(pfad);
            if (!inhalt) {
                std::fprintf(stderr, "Nicht lesbar: %s\n", qPrintable(pfad));
                std::exit(1);
            }
            eingaben.append({ pfad, *inhalt });
        }
    }
    return eingaben;
}

int laufe(const QList<Eingabe>& eingaben)
{
    for (const Eingabe& e : eingaben) {
        std::fprintf(
            stderr, "Eingabe: %s (%lld Bytes)\n", qPrintable(e.herkunft), static_cast<long long>(e.daten.size()));
        LLVMFuzzerTestOneInput(
            reinterpret_cast<const uint8_t*>(e.daten.constData()), static_cast<size_t>(e.daten.size()));
    }
    std::printf("%s: %lld Eingaben ohne Befund\n", qPrintable(ziel.name), static_cast<long long>(eingaben.size()));
    return 0;
}

int wiederhole(const QStringList& pfade)
{
    QStringList fehlend;
    QList<Eingabe> eingaben = saat(fehlend);
    if (!fehlend.isEmpty()) {
        for (const QString& pfad : fehlend)
            std::fprintf(stderr, "Testdaten fehlen: %s\n", qPrintable(pfad));
        // Without them the replay would pass while proving little: CI insists on them.
        if (qEnvironmentVariable("CI") == u"true")
            return 1;
        std::printf("Übersprungen: die Testdaten fehlen (PQ_TESTDATA=%s)\n", qPrintable(testdaten()));
        return 77;
    }
    eingaben += eingabenUnter({ gespeicherteEingaben() }, true);
    eingaben += eingabenUnter(pfade, false);
    return laufe(eingaben);
}

int saatNach(const QString& ordner)
{
    QStringList fehlend;
    const QList<Eingabe> eingaben = saat(fehlend);
    for (const QString& pfad : fehlend)
        std::fprintf(stderr, "Testdaten fehlen: %s\n", qPrintable(pfad));
    if (!QDir().mkpath(ordner))
        return 1;
    for (const Eingabe& e : eingaben) {
        QFile datei(
            ordner + u'/' + QString::fromLatin1(QCryptographicHash::hash(e.daten, QCryptographicHash::Sha1).toHex()));
        if (!datei.open(QIODevice::WriteOnly) || datei.write(e.daten) != e.daten.size())
            return 1;
    }
    std::printf("%s: %lld Saateingaben in %s\n", qPrintable(ziel.name), static_cast<long long>(eingaben.size()),
        qPrintable(ordner));
    return fehlend.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The same fixed surroundings as the tests: readers that make local times must not
    // depend on the machine.
    qputenv("TZ", "Europe/Berlin");
    qputenv("LC_ALL", "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de_DE", &status);
    int qtArgc = 1; // the options are libFuzzer's, not Qt's
    QCoreApplication app(qtArgc, argv);

    const QString modus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList rest;
    for (int i = 2; i < argc; ++i)
        rest.append(QString::fromLocal8Bit(argv[i]));
    if (modus == u"--wiederhole")
        return wiederhole(rest);
    if (modus == u"--saat-nach" && rest.size() == 1)
        return saatNach(rest.first());
#ifdef PQ_FUZZ_LIBFUZZER
    return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput);
#else
    QStringList pfade;
    for (int i = 1; i < argc; ++i)
        pfade.append(QString::fromLocal8Bit(argv[i]));
    if (pfade.isEmpty()) {
        std::fprintf(stderr, "Aufruf: %s --wiederhole [Pfad…] | --saat-nach Ordner | Datei…\n", argv[0]);
        return 2;
    }
    return laufe(eingabenUnter(pfade, false));
#endif
}
