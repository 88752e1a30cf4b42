// Shows the main window's faces (setup, unlock, split view) and the about window in a
// throwaway profile and saves each as a PNG into the folder given as the first argument.
// Run by tests/screenshots.sh under a virtual X server; not a test.

#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "store/AccountStore.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/AboutView.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/HelpButton.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/setup/SetupView.h"
#include "ui/sidebar/KontenUebersichtView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <cstdio>

using namespace pq;

namespace {

bool speichere(QWidget* widget, const QDir& ziel, const QString& name)
{
    QTest::qWait(200); // let layouts settle and paint
    const QString pfad = ziel.filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(pfad);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(pfad));
    return ok;
}

bool warteAuf(ContentView* inhalt, ContentView::Gesicht gesicht)
{
    return QTest::qWaitFor([&] { return inhalt->gesicht() == gesicht; }, 60'000);
}

BankAccount beispielkonto(
    const char* name, const char* saldo, const char* symbol, const char* farbe, const char* waehrung = "EUR")
{
    BankAccount k = BankAccount::neu(QStringLiteral("12030000"), QString::fromUtf8(name), QString::fromUtf8(name));
    k.balance = *Decimal::parse(QByteArrayView(saldo));
    k.symbolName = QString::fromUtf8(symbol);
    k.colorName = QString::fromUtf8(farbe);
    k.currencyCode = QString::fromLatin1(waehrung);
    k.iban = QStringLiteral("DE02120300000000202051");
    return k;
}

// The split view with a sample tree: sidebar and the overview of all accounts, small and large,
// the chart as a ring and as bars.
bool nimmUebersichtAuf(AccountStore& store, Hauptfenster& haupt, const QDir& ziel)
{
    BankAccount giro = beispielkonto("Girokonto", "2345.67", "banknote", "blau");
    Posting neu;
    neu.id = QStringLiteral("neu");
    neu.bookingDate = QDateTime::currentDateTimeUtc();
    neu.addedAt = neu.bookingDate;
    neu.amount = Decimal(25);
    neu.counterpartyName = QStringLiteral("Stadtwerke");
    giro.postings = { neu };
    BankAccount kredit = beispielkonto("Kreditkarte", "-312.40", "creditcard", "rot");
    kredit.abrufFehler = QStringLiteral("Die Bank hat nicht geantwortet.");
    BankAccount alt = beispielkonto("Altes Sparbuch", "50", "lock", "braun");
    alt.aufgeloest = true;
    BankAccount kasse = beispielkonto("Haushaltskasse", "180.20", "cart", "gruen");
    kasse.offline = true;
    QList<QFuture<int>> jobs {
        store.lege(
            QList<BankAccount> { giro, kredit, beispielkonto("Tagesgeld", "8200", "building.columns", "tuerkis"), alt },
            QStringLiteral("Sparkasse")),
        store.lege(QList<BankAccount> { beispielkonto("Depot", "15300.10", "chart.line.uptrend.xyaxis", "lila"),
                       beispielkonto("Dollarkonto", "950", "globe.europe.africa", "orange", "USD") },
            QStringLiteral("Direktbank")),
        store.lege(QList<BankAccount> { kasse }, QStringLiteral("Bargeld")),
    };
    for (const auto& job : jobs) {
        if (!QTest::qWaitFor([&] { return job.isFinished(); }, 60'000))
            return false;
    }
    Hauptbereich* bereich = haupt.inhalt()->inhalt();
    bereich->zustand().setzeSelection(SidebarItem::gruppe(QStringLiteral("alle")));
    bool ok = true;
    struct Groesse
    {
        const char* name;
        QSize groesse;
    };
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1400, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("uebersicht-torte-") + QString::fromLatin1(g.name));
    }
    if (!bereich->uebersicht()->grafik())
        return false;
    bereich->uebersicht()->grafik()->knopf(AnteilsGrafik::Art::balken)->click();
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1400, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("uebersicht-balken-") + QString::fromLatin1(g.name));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // A fresh profile: the pictures must never show, or touch, the user's own database.
    QTemporaryDir profil;
    if (!profil.isValid())
        return 1;
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" }) {
        const QString pfad = profil.path() + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(pfad);
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, pfad.toLocal8Bit());
    }
    qputenv("TZ", "Europe/Berlin");
    // As the program does at start: ICU formats the amounts and dates, so it must be German too.
    Lokalisierung::setzeGebietsschema(QStringLiteral("de_DE"));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyquill"));
    QApplication::setOrganizationName(QStringLiteral("Pennyquill"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pennyquill.svg")));

    QDir ziel(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(ziel.absolutePath()))
        return 1;

    AccountStore store(Einstellungen::shared());
    UIState ui;
    Fensterregister fenster;
    fenster.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    TanCoordinator tan;
    Hauptfenster haupt(store, tan, ui, fenster);
    haupt.show();
    ContentView* inhalt = haupt.inhalt();
    bool ok = true;

    if (!warteAuf(inhalt, ContentView::Gesicht::einrichten))
        return 1;
    ok &= speichere(&haupt, ziel, QStringLiteral("einrichten"));

    SetupView* setup = inhalt->setupView();
    auto* hilfe = setup->findChild<HelpButton*>(QStringLiteral("hilfe_datenbankpasswort"));
    if (!hilfe)
        return 1;
    hilfe->click();
    if (!hilfe->popover())
        return 1;
    ok &= speichere(hilfe->popover(), ziel, QStringLiteral("einrichten-hilfe"));
    hilfe->click();
    QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("passwort")), QStringLiteral("drei gute worte"));
    auto* wiederholung = setup->findChild<QLineEdit*>(QStringLiteral("wiederholung"));
    QTest::keyClicks(wiederholung, QStringLiteral("drei gute worte"));
    QTest::keyClick(wiederholung, Qt::Key_Return);
    if (!warteAuf(inhalt, ContentView::Gesicht::inhalt))
        return 1;
    ok &= speichere(&haupt, ziel, QStringLiteral("inhalt"));
    ok &= nimmUebersichtAuf(store, haupt, ziel);

    store.lock();
    if (!warteAuf(inhalt, ContentView::Gesicht::entsperren))
        return 1;
    ok &= speichere(&haupt, ziel, QStringLiteral("entsperren"));

    auto* ueber = qobject_cast<AboutView*>(fenster.oeffne(Fensterregister::ueber()));
    if (!ueber)
        return 1;
    ok &= speichere(ueber, ziel, QStringLiteral("ueber"));
    ueber->lizenzKnopf()->click();
    ok &= QTest::qWaitFor([&] { return ueber->width() == 620; }, 5000);
    ok &= speichere(ueber, ziel, QStringLiteral("ueber-lizenzen"));
    return ok ? 0 : 1;
}
