#include "app/Meldungsdienst.h"
#include "fints/dialog/FinTSDienst.h"
#include "model/Lokalisierung.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Einstellungen.h"
#include "platform/Einzelinstanz.h"
#include "platform/Programmende.h"
#include "platform/Programmordner.h"
#include "platform/Programmversion.h"
#include "platform/Ruhesignale.h"
#include "platform/Schluesselbund.h"
#include "platform/Stammzertifikate.h"
#include "store/AccountStore.h"
#include "ui/common/Uebersetzung.h"
#include "ui/main/Programm.h"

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
    // Before any request: a company proxy's or a test bank's CA named the way OpenSSL
    // programs take it.
    pq::Stammzertifikate::ausDerUmgebung();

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
    pq::DBusRuhesignale ruhe;
    pq::Programmende ende;
    {
        pq::Programm programm({ .store = store,
            .einstellungen = einstellungen,
            .schluesselbund = pq::Schluesselbund::system(),
            .meldungen = &pq::Meldungsdienst::geteilt(),
            .ruhe = &ruhe });
        store.gibSperreFreiBeimBeenden();
        programm.zeige();
        const int ergebnis = app.exec();
        // Order logoffs run detached; stop them and wait briefly so none is cut off mid-request.
        pq::FinTSDienst::beendeAbmeldungen();
        return ergebnis;
    }
}
