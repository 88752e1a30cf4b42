// The unlock as the user sees it, on the program composed as main() composes it (offscreen):
// the password typed, Return sent, and the clock stopped when the account page's posting list
// has painted its first rows. Each measurement is a fresh process; the key derivation is timed
// alone in the same process and subtracted. Reported per database shape, as medians:
// - unlock → first rows painted, beyond the key derivation;
// - the longest single event of the GUI thread from Return until shortly after the paint;
// - resident memory after the open, and its ratio to the file;
// - a second unlock after a lock in the same process.
// Shapes: one account of 10,000, 100,000 and 1,000,000 postings, and 20 accounts of 5,000.
// The first unlock of a day (which writes the day's backup) is measured apart.
//
//   pq_bench_entsperren [--laeufe 5] [--formen 10k,100k,20x5k,1m] [--daten DIR] [--erster-des-tages]
//   pq_bench_entsperren --kind DIR [--uebersicht]      one measurement, a line of JSON on stdout
//
// The databases are generated once into DIR (by default bench-daten beside the program).

#include "DatenbankGenerator.h"

#include "model/Lokalisierung.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/PasswordKey.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "store/Datenbankort.h"
#include "store/EncryptedStore.h"
#include "store/Sicherungen.h"
#include "ui/account/Umsatzliste.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Programm.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "app/UIState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace pq;

namespace {

const QString passwort = QStringLiteral("Benchmark-Passwort");

struct Form
{
    QString name;
    int konten;
    int umsaetze;
};

const QList<Form> alleFormen {
    { QStringLiteral("10k"), 1, 10'000 },
    { QStringLiteral("100k"), 1, 100'000 },
    { QStringLiteral("20x5k"), 20, 5'000 },
    { QStringLiteral("1m"), 1, 1'000'000 },
};

qint64 jetztNs()
{
    static QElapsedTimer uhr = [] {
        QElapsedTimer u;
        u.start();
        return u;
    }();
    return uhr.nsecsElapsed();
}

long statusKilobyte(const char* feld)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : status.readAll().split('\n')) {
        if (zeile.startsWith(feld))
            return zeile.mid(qsizetype(std::strlen(feld))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Times every event the GUI thread dispatches from the event loop (the outermost ones), and
// notes when the posting list (or, for the overview, an account card) has painted.
class Messapp : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* empfaenger, QEvent* ereignis) override
    {
        const bool aussen = m_tiefe == 0;
        const qint64 beginn = aussen ? jetztNs() : 0;
        ++m_tiefe;
        const bool ok = QApplication::notify(empfaenger, ereignis);
        --m_tiefe;
        if (ereignis->type() == QEvent::Paint && m_messen && m_gemalt < 0 && empfaenger->isWidgetType()) {
            if (uebersicht) {
                if (qobject_cast<Kontokarte*>(empfaenger))
                    m_gemalt = jetztNs();
            } else if (auto* liste = qobject_cast<Umsatzliste*>(empfaenger->parent())) {
                if (liste->viewport() == empfaenger && liste->delegat().gemalt() > 0)
                    m_gemalt = jetztNs();
            }
        }
        if (aussen && m_messen)
            m_laengstes = std::max(m_laengstes, jetztNs() - beginn);
        return ok;
    }

    void beginne()
    {
        m_messen = true;
        m_gemalt = -1;
        m_laengstes = 0;
    }
    void ende() { m_messen = false; }
    qint64 gemalt() const { return m_gemalt; }
    qint64 laengstes() const { return m_laengstes; }

    bool uebersicht = false;

private:
    int m_tiefe = 0;
    bool m_messen = false;
    qint64 m_gemalt = -1;
    qint64 m_laengstes = 0;
};

void laufe(qint64 ms)
{
    const qint64 bis = jetztNs() + ms * 1'000'000;
    while (jetztNs() < bis) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

// One unlock until painted: the milliseconds beyond `kdfMs`, and the longest event.
struct Messung
{
    double ms = -1;
    double laengstesMs = 0;
};

Messung entsperre(Messapp& app, QWidget& fenster, double kdfMs)
{
    QLineEdit* feld = nullptr;
    for (QLineEdit* f : fenster.findChildren<QLineEdit*>(QStringLiteral("passwort"))) {
        if (f->isVisible())
            feld = f;
    }
    if (!feld)
        return {};
    feld->setText(passwort);
    for (const auto& liste : fenster.findChildren<Umsatzliste*>())
        liste->delegat().zaehlerZuruecksetzen();
    app.beginne();
    const qint64 beginn = jetztNs();
    QTest::keyClick(feld, Qt::Key_Return);
    while (app.gemalt() < 0 && jetztNs() - beginn < 120'000'000'000LL) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(100);
    }
    // Whatever the open leaves for later still counts for the longest event.
    laufe(300);
    app.ende();
    if (app.gemalt() < 0)
        return {};
    return { double(app.gemalt() - beginn) / 1e6 - kdfMs, double(app.laengstes()) / 1e6 };
}

int kind(int argc, char** argv, const QString& ordner, bool uebersicht)
{
    // The allocator set up as main() sets it up, before any thread starts.
    Arbeitsspeicher::richteEin();
    Messapp app(argc, argv);
    app.uebersicht = uebersicht;
    Lokalisierung::setzeGebietsschema(QStringLiteral("de_DE"));
    const long qtKb = statusKilobyte("VmRSS:");

    QTemporaryDir tmp;
    Einstellungen einstellungen(tmp.filePath(QStringLiteral("e.conf")));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    einstellungen.setzen(Datenbankort::lesezeichenSchluessel(), ordner);
    einstellungen.setzen(AccountStore::beispieldatenSchluessel(), false);
    SpeicherSchluesselbund schluesselbund;
    AccountStore store(einstellungen);
    UIState ui;
    Programm programm(
        { .store = store, .einstellungen = einstellungen, .schluesselbund = schluesselbund, .ui = &ui });
    programm.hauptfenster().resize(1200, 800);
    programm.zeige();
    const QFuture<void> start = store.start();
    while (!start.isFinished())
        laufe(10);
    if (!uebersicht) {
        // A user who opens to his account: the selection is there before the tree arrives.
        QFile f(QDir(ordner).filePath(QStringLiteral("konto.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        programm.hauptfenster().inhalt()->inhalt()->zustand().setzeSelection(
            SidebarItem::account(QString::fromUtf8(f.readAll()).trimmed()));
    }
    laufe(300);
    const long programmKb = statusKilobyte("VmRSS:");

    // The key derivation alone, as the unlock runs it.
    const QString datei = QDir(ordner).filePath(Datenbankort::dateiname());
    // Only the header: a copy of the payload kept alive here would count in the memory figures.
    const auto kopf = EncryptedStore::parse(Dateien::lies(datei)).kopf;
    std::vector<double> kdf;
    for (int i = 0; i < 3; ++i) {
        const qint64 t = jetztNs();
        PasswordKey::derive(passwort, kopf.salt, kopf.iterations);
        kdf.push_back(double(jetztNs() - t) / 1e6);
    }
    std::sort(kdf.begin(), kdf.end());
    const double kdfMs = kdf[1];

    const Messung erste = entsperre(app, programm.hauptfenster(), kdfMs);
    const long nachherKb = statusKilobyte("VmRSS:");
    const long spitzeKb = statusKilobyte("VmHWM:");

    Messung zweite;
    if (!uebersicht && erste.ms >= 0) {
        store.lock();
        laufe(800);
        zweite = entsperre(app, programm.hauptfenster(), kdfMs);
    }
    // What the allocator keeps beyond the live data: the resident memory once it has given
    // back every free page (a diagnosis; the program itself does not do this).
    const long vorTrimKb = statusKilobyte("VmRSS:");
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const long nachTrimKb = statusKilobyte("VmRSS:");
    QJsonObject o {
        { QStringLiteral("ms"), erste.ms },
        { QStringLiteral("laengstesMs"), erste.laengstesMs },
        { QStringLiteral("kdfMs"), kdfMs },
        { QStringLiteral("rssMiB"), double(nachherKb) / 1024 },
        { QStringLiteral("spitzeMiB"), double(spitzeKb) / 1024 },
        { QStringLiteral("qtMiB"), double(qtKb) / 1024 },
        { QStringLiteral("programmMiB"), double(programmKb) / 1024 },
        { QStringLiteral("dateiMiB"), double(QFileInfo(datei).size()) / 1024 / 1024 },
        { QStringLiteral("wiederMs"), zweite.ms },
        { QStringLiteral("wiederLaengstesMs"), zweite.laengstesMs },
        { QStringLiteral("endeMiB"), double(vorTrimKb) / 1024 },
        { QStringLiteral("getrimmtMiB"), double(nachTrimKb) / 1024 },
    };
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    store.lock();
    laufe(200);
    return erste.ms >= 0 ? 0 : 1;
}

void legeAn(const QString& ordner, const Form& form)
{
    const QString datei = QDir(ordner).filePath(Datenbankort::dateiname());
    if (QFileInfo::exists(datei) && QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("konto.txt"))))
        return;
    std::fprintf(stderr, "Erzeuge %s …\n", qPrintable(form.name));
    QDir().mkpath(ordner);
    bench::DatenbankGenerator generator;
    bench::DatenbankGenerator::Optionen optionen;
    optionen.konten = form.konten;
    optionen.umsaetzeJeKonto = form.umsaetze;
    // Five years up to the end of this one, so the page opens on this year's postings.
    const int jahr = QDate::currentDate().year();
    optionen.von = QDate(jahr - 4, 1, 1);
    optionen.bis = QDate::currentDate();
    const Database db = generator.datenbank(optionen);
    EncryptedStore(datei).create(passwort, db);
    QFile konto(QDir(ordner).filePath(QStringLiteral("konto.txt")));
    konto.open(QIODevice::WriteOnly);
    konto.write(db.root.allAccounts().first().id.toUtf8());
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QJsonObject miss(const QString& ordner, bool uebersicht)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args { QStringLiteral("--kind"), ordner };
    if (uebersicht)
        args << QStringLiteral("--uebersicht");
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    const QList<QByteArray> zeilen = p.readAllStandardOutput().trimmed().split('\n');
    return QJsonDocument::fromJson(zeilen.last()).object();
}

int eltern(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    auto wert = [&](const QString& name, const QString& vorgabe) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : vorgabe;
    };
    const int laeufe = wert(QStringLiteral("--laeufe"), QStringLiteral("5")).toInt();
    const QStringList formen = wert(QStringLiteral("--formen"), QStringLiteral("10k,100k,20x5k")).split(u',');
    const QString daten
        = wert(QStringLiteral("--daten"), QCoreApplication::applicationDirPath() + QStringLiteral("/bench-daten"));
    const bool ersterDesTages = args.contains(QStringLiteral("--erster-des-tages"));

    std::printf("%-8s %9s %10s %11s %9s %8s %7s %9s %11s\n", "Form", "Datei MiB", "Entsp. ms", "längst. ms",
        "RSS MiB", "RSS/Dat", "KDF ms", "wieder ms", "Übersicht");
    for (const Form& form : alleFormen) {
        if (!formen.contains(form.name))
            continue;
        const QString ordner = daten + u'/' + form.name;
        legeAn(ordner, form);
        const QString sicherungen = Sicherungen::ordner(QDir(ordner).filePath(Datenbankort::dateiname()));
        // The day's backup exists for the ordinary runs; this first one also warms the page cache.
        if (!ersterDesTages)
            miss(ordner, false);
        std::vector<double> ms, laengstes, rss, kdf, wieder, uebersicht;
        double dateiMiB = 0;
        for (int i = 0; i < laeufe; ++i) {
            if (ersterDesTages)
                QDir(sicherungen).removeRecursively();
            const QJsonObject o = miss(ordner, false);
            if (o.isEmpty() || o.value(QStringLiteral("ms")).toDouble() < 0) {
                std::fprintf(stderr, "Lauf %d von %s misslang\n", i, qPrintable(form.name));
                continue;
            }
            ms.push_back(o.value(QStringLiteral("ms")).toDouble());
            laengstes.push_back(o.value(QStringLiteral("laengstesMs")).toDouble());
            rss.push_back(o.value(QStringLiteral("rssMiB")).toDouble());
            kdf.push_back(o.value(QStringLiteral("kdfMs")).toDouble());
            wieder.push_back(o.value(QStringLiteral("wiederMs")).toDouble());
            dateiMiB = o.value(QStringLiteral("dateiMiB")).toDouble();
            std::fprintf(stderr, "  %s Lauf %d: %s\n", qPrintable(form.name), i,
                QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
            if (!ersterDesTages) {
                const QJsonObject u = miss(ordner, true);
                uebersicht.push_back(u.value(QStringLiteral("ms")).toDouble());
            }
        }
        std::printf("%-8s %9.1f %10.0f %11.0f %9.0f %8.2f %7.0f %9.0f %11.0f\n", qPrintable(form.name), dateiMiB,
            median(ms), median(laengstes), median(rss), median(rss) / dateiMiB, median(kdf), median(wieder),
            median(uebersicht));
        std::fflush(stdout);
    }
    std::printf("Entsp. ms: Return bis zu den ersten gemalten Zeilen der Kontoseite, ohne Schlüsselableitung.\n"
                "Übersicht: dasselbe bis zur gemalten Kontenübersicht eines frischen Starts ohne Auswahl.\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    pq::Arbeitsspeicher::richteEin();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            bool uebersicht = false;
            for (int j = 1; j < argc; ++j)
                uebersicht = uebersicht || std::strcmp(argv[j], "--uebersicht") == 0;
            return kind(argc, argv, QString::fromLocal8Bit(argv[i + 1]), uebersicht);
        }
    }
    return eltern(argc, argv);
}
