// Shows every page of the bank setup wizard over a small window and on a full 1440×900 screen,
// driven against a scripted bank, and saves each as a PNG into the folder given as the first
// argument. Run under a virtual X server (xvfb-run); not a test.

#include "app/TanCoordinator.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "support/Aufnahmehilfe.h"
#include "support/BankWizardSkript.h"
#include "ui/bank/BankWizardView.h"
#include "ui/bank/GemeldeteKontenView.h"
#include "ui/bank/WizardFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <cstdio>

using namespace pq;
using namespace pq::test;
using namespace pq::test::wizard;
using Step = BankWizardModell::Step;

namespace {

// Holds what one wizard needs around it: a temporary folder, the log and settings files inside it,
// an in-memory keyring and a TAN coordinator. The folder is declared first because members are
// built in declaration order, and the log and settings take their paths from it. Each case below
// builds its own Umfeld, so files and keys written in one case are not seen by the next.
struct Umfeld
{
    QTemporaryDir ordner;
    Protokoll buch { ordner.filePath(QStringLiteral("log")), false };
    Einstellungen einstellungen { ordner.filePath(QStringLiteral("e.json")) };
    SpeicherSchluesselbund bund;
    TanCoordinator tan;

    // Points the service environment's sending at the scripted bank, and its log, keyring and
    // settings at this Umfeld, so the wizard talks only to the script. The wizard is opened over
    // the given parent and returned once it is on screen.
    BankWizardView* wizard(SkriptBank& bank, QWidget* eltern, QList<BankAccount> vorhandene = {})
    {
        FinTSDienst::Umgebung u;
        u.versand = bank.versand();
        u.buch = &buch;
        u.schluesselbund = &bund;
        u.einstellungen = &einstellungen;
        auto* w = new BankWizardView({ .tan = tan,
                                         .vorhandene = std::move(vorhandene),
                                         .onFinish = {},
                                         .onCancel = {},
                                         .produkt = { QStringLiteral("PQTESTPRODUKT"), QStringLiteral("1.0") },
                                         .umgebung = u,
                                         .bisher = std::nullopt },
            eltern);
        // Closing deletes the wizard, which is why each case ends with close() and does not use
        // the pointer afterwards.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->open();
        QTest::qWaitForWindowExposed(w);
        return w;
    }
};

// Polls until the model is idle or 30 seconds pass, processing events meanwhile so the scripted
// answers arrive; the result is not checked, so after a timeout the picture is saved anyway.
void warte(BankWizardView* w)
{
    QTest::qWaitFor([&] { return !w->modell().busy(); }, 30'000);
}

// Fills the login page as a user would: the script's bank code committed with Return, then a login
// name and the script's PIN. The PIN is only typed; callers press Return in the PIN field when the
// bank should be asked.
void tippeAnmeldung(BankWizardView* w)
{
    QTest::keyClicks(w->bankfeld(), blz);
    QTest::keyClick(w->bankfeld(), Qt::Key_Return);
    QTest::keyClicks(w->anmeldefeld(), QStringLiteral("erika.muster"));
    QTest::keyClicks(w->pinfeld(), pin);
}

// Turns a scripted account into one the wizard is told it already keeps.
BankAccount imBestand(const Konto& k)
{
    BankAccount a = BankAccount::neu(blz, k.iban, k.name);
    a.iban = k.iban;
    a.accountNumber = k.nummer;
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    const auto aufnahme = Aufnahmehilfe::beginne(argc, argv);
    if (!aufnahme)
        return 2;
    QApplication app(argc, argv);
    const QDir& ziel = aufnahme->ziel();
    bool ok = true;
    Bankliste liste(QStringLiteral("https://fints.testbank.example/pintan"));

    for (const QSize groesse : { QSize(820, 560), QSize(1440, 900) }) {
        // The dash is part of the size, so names join directly, e.g. wizard-bank-leer-820x560.
        const QString masz = QStringLiteral("-%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow fenster;
        fenster.resize(groesse);
        fenster.show();
        QTest::qWaitForWindowExposed(&fenster);

        // The bank page: empty, an unknown bank code, a known one with its address open and a
        // typed address that is no https address.
        {
            Umfeld u;
            SkriptBank bank(pin, {});
            BankWizardView* w = u.wizard(bank, &fenster);
            ok &= speichere(w, ziel, QStringLiteral("wizard-bank-leer") + masz);
            QTest::keyClicks(w->bankfeld(), QStringLiteral("99999999"));
            ok &= speichere(w, ziel, QStringLiteral("wizard-bank-unbekannt") + masz);
            // Both the field and the model's input are emptied, so the next typing starts from
            // nothing in each.
            w->bankfeld()->clear();
            w->modell().setzeBankInput(QString());
            QTest::keyClicks(w->bankfeld(), QStringLiteral("de02120300000000202051"));
            ok &= speichere(w, ziel, QStringLiteral("wizard-bank-erkannt") + masz);
            // Opens the address field and types an http address, so the shot holds the page's
            // reaction to an address that is not https.
            QTest::mouseClick(w->adressknopf(), Qt::LeftButton);
            QTest::keyClicks(w->adressfeld(), QStringLiteral("http://fints.example"));
            ok &= speichere(w, ziel, QStringLiteral("wizard-bank-adresse") + masz);
            w->close();
        }
        // The login page, then its error after a wrong PIN.
        {
            Umfeld u;
            // The first scripted answer reports the PIN as wrong; the second ends the dialog.
            SkriptBank bank(pin,
                { schritt(QStringLiteral("HIRMG:2:2+9800::Dialog abgebrochen.'HIRMS:3:2:1+9942::PIN falsch.'")),
                    schritt(dialogEnde) });
            BankWizardView* w = u.wizard(bank, &fenster);
            tippeAnmeldung(w);
            ok &= speichere(w, ziel, QStringLiteral("wizard-anmeldung") + masz);
            QTest::keyClick(w->pinfeld(), Qt::Key_Return);
            warte(w);
            ok &= speichere(w, ziel, QStringLiteral("wizard-anmeldung-fehler") + masz);
            w->close();
        }
        // The login page while the bank is asked.
        {
            Umfeld u;
            // A step that never answers keeps the wizard busy; there is no warte() here, as it
            // would only return after its 30-second timeout.
            BankSchritt still;
            still.schweigen = true;
            SkriptBank bank(pin, { still });
            BankWizardView* w = u.wizard(bank, &fenster);
            tippeAnmeldung(w);
            QTest::keyClick(w->pinfeld(), Qt::Key_Return);
            ok &= speichere(w, ziel, QStringLiteral("wizard-anmeldung-laeuft") + masz);
            w->close();
        }
        // The method page with the note and the app line, the medium page, the accounts page.
        {
            Umfeld u;
            // The scripted answers, in order: the method query with two methods, synchronisation,
            // the media query with two media, then the account data with four scripted accounts
            // and a depot line, and the end of the dialog.
            SkriptBank bank(pin,
                verfahrensabfrage({ pushTan, appFreigabe }) + synchronisierung()
                    + medienabfrage({ medium(QStringLiteral("Handy"), QStringLiteral("1"), QStringLiteral("0171***123")),
                        medium(QStringLiteral("Tablet"), QStringLiteral("1")) })
                    // A depot as some banks report it: without a kind, only its holdings.
                    + QList<BankSchritt> { schritt(angenommen + ohneSca + upd({ giro, tagesgeld, spar, platzhalter })
                                               + QStringLiteral("HIUPD:60:6:3+7777777::280:") + blz
                                               + QStringLiteral("++test?@user++EUR+Erika Muster++Depot++HKWPD:1'")),
                        schritt(dialogEnde) });
            // The giro account is passed as already kept, so the accounts page has one reported
            // account that is there already.
            BankWizardView* w = u.wizard(bank, &fenster, { imBestand(giro) });
            tippeAnmeldung(w);
            QTest::keyClick(w->pinfeld(), Qt::Key_Return);
            warte(w);
            ok &= speichere(w, ziel, QStringLiteral("wizard-verfahren") + masz);
            // setCurrentIndex() does not emit activated(), which QComboBox sends only when the
            // user picks an item, so it is emitted by hand to reach the view's handler.
            w->verfahrensliste()->setCurrentIndex(1);
            Q_EMIT w->verfahrensliste()->activated(1);
            ok &= speichere(w, ziel, QStringLiteral("wizard-verfahren-app") + masz);
            // Back to the first method before moving on, so the next shots show its medium and
            // accounts pages.
            w->verfahrensliste()->setCurrentIndex(0);
            Q_EMIT w->verfahrensliste()->activated(0);
            w->modell().weiter();
            warte(w);
            ok &= speichere(w, ziel, QStringLiteral("wizard-medium") + masz);
            w->modell().weiter();
            warte(w);
            ok &= speichere(w, ziel, QStringLiteral("wizard-konten") + masz);
            w->close();
        }
        // The accounts page for an empty report, and when every account is there already.
        {
            Umfeld u;
            // The accounts page is shown on its own, without a wizard, as a dialog window over the
            // main window; here with an empty report.
            GemeldeteKontenView alle(bankname, {}, {}, std::nullopt, {}, {});
            alle.setParent(&fenster, Qt::Dialog);
            alle.show();
            QTest::qWaitForWindowExposed(&alle);
            ok &= speichere(&alle, ziel, QStringLiteral("wizard-konten-leer") + masz);
            // One reported account matching the scripted giro account, while the same account is
            // passed as already kept, so every reported account is already there.
            FinTS::GemeldetesKonto g;
            g.kontonummer = giro.nummer;
            g.bankleitzahl = blz;
            g.iban = giro.iban;
            g.kontoart = 1;
            g.produkt = giro.name;
            g.inhaber = giro.inhaber;
            GemeldeteKontenView da(bankname, { g }, { imBestand(giro) }, std::nullopt, {}, {});
            da.setParent(&fenster, Qt::Dialog);
            da.show();
            QTest::qWaitForWindowExposed(&da);
            ok &= speichere(&da, ziel, QStringLiteral("wizard-konten-alle-da") + masz);
        }
    }
    return ok ? 0 : 1;
}
