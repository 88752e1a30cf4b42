#include "app/AutoLock.h"
#include "app/Meldungsdienst.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "fints/dialog/FinTSDienst.h"
#include "model/Lokalisierung.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "platform/Einzelinstanz.h"
#include "platform/Programmende.h"
#include "platform/Programmordner.h"
#include "platform/Programmversion.h"
#include "platform/Protokoll.h"
#include "platform/Ruhesignale.h"
#include "store/AccountStore.h"
#include "ui/common/AboutView.h"
#include "ui/common/Design.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/HandbuchView.h"
#include "ui/common/ProtokollView.h"
#include "ui/common/Uebersetzung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/reports/Auszugsdrucker.h"
#include "ui/setup/Arbeitsplatz.h"
#include "ui/setup/SettingsView.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>

int main(int argc, char** argv)
{
    // Before any thread starts: the allocator keeps freed memory for the next open and save.
    pq::Arbeitsspeicher::richteEin();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyquill"));
    QApplication::setOrganizationName(QStringLiteral("Pennyquill"));
    QApplication::setApplicationVersion(QStringLiteral(PQ_VERSION));
    // Read by the about window and the log's header line; absent when the build had none.
    pq::Programmversion::setzeBuildnummer(QStringLiteral(PQ_BUILDNUMMER));
    QApplication::setDesktopFileName(QStringLiteral("de.pennyquill.Pennyquill"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pennyquill.svg")));
    // The program speaks German whatever the system's locale: Qt's own texts too.
    pq::Uebersetzung::ladeQtTexte();
    // Money and dates follow the user's locale; ICU must agree with Qt on it.
    pq::Lokalisierung::setzeGebietsschema(QLocale::system().name());

    // A second running copy would overwrite the first one's saves: refuse before anything opens.
    // basis() creates the folder owner-only when it is missing.
    const QString programmordner = pq::Programmordner::basis();
    pq::Einzelinstanz instanz(programmordner);
    try {
        instanz.erwirb();
    } catch (const pq::UserError& fehler) {
        QMessageBox::critical(nullptr, QStringLiteral("Pennyquill"), fehler.text());
        return 1;
    }

    pq::Einstellungen& einstellungen = pq::Einstellungen::shared();
    pq::AccountStore store(einstellungen);
    pq::TanCoordinator tan;
    pq::UIState& ui = pq::UIState::geteilt();
    pq::Fensterregister fenster;
    fenster.registriere(pq::Fensterregister::ueber(), [](const std::optional<QString>&) { return new pq::AboutView; });
    fenster.registriere(
        pq::Fensterregister::handbuch(), [](const std::optional<QString>&) { return new pq::HandbuchView; });
    fenster.registriere(pq::Fensterregister::protokoll(),
        [](const std::optional<QString>&) { return new pq::ProtokollView(pq::Protokoll::geteilt()); });
    fenster.registriere(pq::Fensterregister::einstellungen(), [&](const std::optional<QString>&) {
        return new pq::SettingsView({ einstellungen, store, pq::Protokoll::geteilt(), pq::Arbeitsplatz::system(),
            &pq::Meldungsdienst::geteilt() });
    });
    pq::DBusRuhesignale ruhe;
    pq::AutoLock autoLock(einstellungen, {}, &ruhe);
    pq::Programmende ende;

    // Statements of the account page go to the print dialog; it outlives the window.
    pq::Auszugsdrucker auszugsdrucker(einstellungen);
    pq::Hauptfenster hauptfenster(store, tan, ui, fenster);
    hauptfenster.inhalt()->inhalt()->setzeKontodrucker(&auszugsdrucker);
    hauptfenster.inhalt()->verwendeMeldungen(pq::Meldungsdienst::geteilt());
    auto toenen = [&] {
        pq::Design::toeneAnwendung(
            pq::Design::accent(einstellungen.text(pq::Einstellungsschluessel::akzentfarbe()), QApplication::palette()));
    };
    toenen();
    einstellungen.beiAenderung(pq::Einstellungsschluessel::akzentfarbe(), &hauptfenster, toenen);

    autoLock.folgt(store);
    store.gibSperreFreiBeimBeenden();

    hauptfenster.show();
    autoLock.start();
    const int ergebnis = app.exec();
    // Order logoffs run detached; stop them and wait briefly so none is cut off mid-request.
    pq::FinTSDienst::beendeAbmeldungen();
    return ergebnis;
}
