// Shows the main window's faces (setup, unlock, split view) and the about window in a
// throwaway profile and saves each as a PNG into the folder given as the first argument.
// Run by tests/screenshots.sh under a virtual X server; not a test.

#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "store/Sicherungen.h"
#include "ui/common/AboutView.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/HelpButton.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptfenster.h"
#include "ui/setup/Arbeitsplatz.h"
#include "ui/setup/DatenbankTab.h"
#include "ui/setup/DatenbankZuruecksetzenView.h"
#include "ui/setup/SettingsView.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/SicherheitTab.h"

#include <QLabel>
#include <QTabWidget>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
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

// Every tab of the settings window at its smallest and at a large size, and the password and
// reset sheets; the reset runs for real in the throwaway profile.
bool einstellungen(Fensterregister& fenster, AccountStore& store, const QDir& ziel)
{
    // A day's backup as the next unlock would make it, so the backup list shows a row.
    const QString sicherungen = Sicherungen::ordner(store.datenbankDatei());
    QDir().mkpath(sicherungen);
    QFile::copy(store.datenbankDatei(), sicherungen + u'/' + Sicherungen::name(QDateTime::currentDateTime()));
    auto* ansicht = qobject_cast<SettingsView*>(fenster.oeffne(Fensterregister::einstellungen()));
    if (!ansicht)
        return false;
    bool ok = true;
    QTabWidget* reiter = ansicht->reiter();
    const QStringList namen { QStringLiteral("allgemein"), QStringLiteral("sicherheit"), QStringLiteral("datenbank"),
        QStringLiteral("protokoll"), QStringLiteral("farben") };
    for (const auto& [groesse, name] : { std::pair { QSize(720, 440), QStringLiteral("klein") },
             std::pair { QSize(1100, 820), QStringLiteral("gross") } }) {
        ansicht->resize(groesse);
        for (int i = 0; i < reiter->count(); ++i) {
            reiter->setCurrentIndex(i);
            ok &= speichere(ansicht, ziel, QStringLiteral("einstellungen-") + namen[i] + u'-' + name);
        }
    }
    ansicht->resize(720, 560);

    reiter->setCurrentIndex(1);
    auto* sicherheit = qobject_cast<SicherheitTab*>(reiter->currentWidget());
    sicherheit->findChild<QPushButton*>(QStringLiteral("passwortAendern"))->click();
    QDialog* blatt = sicherheit->blatt()->dialog();
    if (!blatt)
        return false;
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("altes")), QStringLiteral("falsch"));
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("neues")), QStringLiteral("neues Passwort"));
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("wiederholt")), QStringLiteral("neues Passwort"));
    ok &= speichere(blatt, ziel, QStringLiteral("einstellungen-passwort"));
    blatt->findChild<QPushButton*>(QStringLiteral("aendern"))->click();
    QTest::qWaitFor([&] { return !blatt->findChild<QLabel*>(QStringLiteral("fehler"))->isHidden(); }, 60'000);
    ok &= speichere(blatt, ziel, QStringLiteral("einstellungen-passwort-fehler"));
    blatt->reject();

    reiter->setCurrentIndex(2);
    auto* datenbank = qobject_cast<DatenbankTab*>(reiter->currentWidget());
    datenbank->findChild<QPushButton*>(QStringLiteral("zuruecksetzen"))->click();
    auto* zurueck = qobject_cast<DatenbankZuruecksetzenView*>(datenbank->zuruecksetzenBlatt()->dialog());
    if (!zurueck)
        return false;
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-warnung"));
    zurueck->findChild<QPushButton*>(QStringLiteral("weiter"))->click();
    QTest::keyClicks(zurueck->findChild<QLineEdit*>(QStringLiteral("passwort")), QStringLiteral("falsch"));
    zurueck->findChild<QPushButton*>(QStringLiteral("zuruecksetzenKnopf"))->click();
    QTest::qWaitFor([&] { return !zurueck->modell()->laeuft(); }, 60'000);
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-passwort"));
    auto* feld = zurueck->findChild<QLineEdit*>(QStringLiteral("passwort"));
    feld->clear();
    QTest::keyClicks(feld, QStringLiteral("drei gute worte"));
    zurueck->findChild<QPushButton*>(QStringLiteral("zuruecksetzenKnopf"))->click();
    QTest::qWaitFor(
        [&] { return zurueck->modell()->schritt() == DatenbankZuruecksetzenModell::Schritt::fertig; }, 60'000);
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-fertig"));
    zurueck->accept();
    ok &= speichere(ansicht, ziel, QStringLiteral("einstellungen-datenbank-danach"));
    ansicht->close();
    return ok;
}

bool warteAuf(ContentView* inhalt, ContentView::Gesicht gesicht)
{
    return QTest::qWaitFor([&] { return inhalt->gesicht() == gesicht; }, 60'000);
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
    fenster.registriere(Fensterregister::einstellungen(), [&](const std::optional<QString>&) {
        return new SettingsView({ Einstellungen::shared(), store, Protokoll::geteilt(), Arbeitsplatz::system() });
    });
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
    ok &= einstellungen(fenster, store, ziel);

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
