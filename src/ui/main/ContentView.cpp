#include "ui/main/ContentView.h"

#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "ui/common/Design.h"
#include "ui/main/Hauptbereich.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <utility>

namespace pq {

ContentView::Gesicht ContentView::gesichtFuer(AccountStore::Phase phase)
{
    switch (phase) {
    case AccountStore::Phase::needsSetup:
        return Gesicht::einrichten;
    case AccountStore::Phase::unlocked:
        return Gesicht::inhalt;
    case AccountStore::Phase::starting:
    case AccountStore::Phase::locked:
    case AccountStore::Phase::unlocking:
        break;
    }
    return Gesicht::entsperren;
}

ContentView::ContentView(AccountStore& store, TanCoordinator& tan, UIState& ui, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_tan(tan)
    , m_ui(ui)
{
    setMinimumSize(820, 560);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    // A failed last write stays visible until a later write succeeds, in every face.
    m_speicherwarnung = new QLabel(this);
    m_speicherwarnung->setObjectName(QStringLiteral("speicherwarnung"));
    m_speicherwarnung->setWordWrap(true);
    m_speicherwarnung->setContentsMargins(12, 8, 12, 8);
    Design::alsWarntext(*m_speicherwarnung);
    spalte->addWidget(m_speicherwarnung);

    m_stapel = new QStackedLayout;
    spalte->addLayout(m_stapel, 1);

    // The split view: the sidebar and the detail area of the open database.
    m_inhalt = new Hauptbereich(store, ui, Einstellungen::shared(), this);
    m_inhalt->zustand().setzeAbruf([this](const QList<BankAccount>& konten) {
        if (m_abruf)
            m_abruf(konten);
    });
    m_inhalt->zustand().setzeHinweis(
        [this](const QString& titel, const QString& text) { setzeBankHinweis(titel, text); });
    m_stapel->addWidget(m_inhalt);

    m_vorgang = new QLabel(this);
    m_vorgang->setObjectName(QStringLiteral("menuvorgang"));
    m_vorgang->setContentsMargins(12, 4, 12, 6);
    Design::alsSekundaertext(*m_vorgang);
    spalte->addWidget(m_vorgang);

    connect(&store, &AccountStore::phaseChanged, this, &ContentView::waehleGesicht);
    connect(&store, &AccountStore::errorMessageChanged, this, &ContentView::waehleGesicht);
    connect(&store, &AccountStore::storeChanged, this, &ContentView::waehleGesicht);
    connect(&store, &AccountStore::speicherfehlerChanged, this, &ContentView::aktualisiereLeisten);
    connect(&ui, &UIState::menuvorgangChanged, this, &ContentView::aktualisiereLeisten);
    m_gesicht = gesichtFuer(store.phase());
    waehleGesicht();
    aktualisiereLeisten();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The store acts only in its phase `starting`; a later showing finds another phase.
    if (!m_gestartet) {
        m_gestartet = true;
        m_store.start();
    }
}

void ContentView::waehleGesicht()
{
    const AccountStore::Phase phase = m_store.phase();
    const Gesicht neu = gesichtFuer(phase);
    const bool wechsel = neu != m_gesicht;
    m_gesicht = neu;

    // The pointers are cleared at once: a deleted-later face lives until the event loop runs, and
    // a phase that leaves and comes back within one turn must build a fresh one, not reuse it.
    if (neu != Gesicht::einrichten && m_setup)
        std::exchange(m_setup, nullptr)->deleteLater();
    if (neu != Gesicht::entsperren && m_unlock)
        std::exchange(m_unlock, nullptr)->deleteLater();

    switch (neu) {
    case Gesicht::einrichten:
        // A new setup face on every entry: the fields start empty, the store's message shows.
        if (!m_setup) {
            QPointer<AccountStore> store(&m_store);
            auto* modell = new SetupModell(
                false, m_store.errorMessage(), [store](const QString& passwort, bool touchID, bool mitKategorien) {
                    if (store)
                        store->createDatabase(passwort, touchID, mitKategorien);
                });
            m_setup = new SetupView(modell, this);
            m_stapel->addWidget(m_setup);
        }
        m_setup->modell().setzeErrorMessage(m_store.errorMessage());
        m_stapel->setCurrentWidget(m_setup);
        break;
    case Gesicht::entsperren: {
        // The same face through starting, locked and unlocking keeps what was typed.
        if (!m_unlock) {
            UnlockModell::Aktionen aktionen;
            QPointer<AccountStore> store(&m_store);
            QPointer<ContentView> selbst(this);
            aktionen.unlockWithTouchID = [store] {
                if (store)
                    store->unlockWithTouchID(false);
            };
            aktionen.unlockWithPassword = [store](const QString& passwort) {
                if (store)
                    store->unlockWithPassword(passwort);
            };
            aktionen.neuAnfangen = [store, selbst] {
                if (!store)
                    return;
                store->fangeNeuAn().then(selbst.data(), [selbst](const AccountStore::Neuanfang& ergebnis) {
                    if (!selbst)
                        return;
                    if (ergebnis.art == AccountStore::Neuanfang::Art::fehler)
                        selbst->setzeBankHinweis(QStringLiteral("Nicht möglich"), ergebnis.text);
                    else if (ergebnis.ordner)
                        selbst->setzeBankHinweis(QStringLiteral("Von vorn angefangen"),
                            QStringLiteral("Die bisherige Datenbank liegt mit ihren Sicherungen in:\n\n")
                                + *ergebnis.ordner
                                + QStringLiteral("\n\nFällt dir das Passwort wieder ein, schieb die Datei zurück an "
                                                 "ihren alten Platz."));
                    else
                        selbst->setzeBankHinweis(
                            QStringLiteral("Von vorn angefangen"), QStringLiteral("Es war noch keine Datenbank da."));
                });
            };
            m_unlock = new UnlockView(new UnlockModell(m_store.datenbankDatei(), std::move(aktionen)), this);
            m_stapel->addWidget(m_unlock);
        }
        UnlockModell& modell = m_unlock->modell();
        modell.setzeBusy(phase == AccountStore::Phase::unlocking);
        modell.setzeErrorMessage(m_store.errorMessage());
        modell.setzeDatenbank(m_store.datenbankDatei());
        m_stapel->setCurrentWidget(m_unlock);
        break;
    }
    case Gesicht::inhalt:
        m_stapel->setCurrentWidget(m_inhalt);
        // A notice written while another face was shown comes up with the split view. Only on
        // entry: the store's other signals (a save failing, a move) must not reopen an alert on show.
        if (wechsel)
            zeigeHinweis();
        break;
    }
}

void ContentView::setzeBankHinweis(const QString& titel, const QString& text)
{
    m_bankHinweis = BankHinweisText { QUuid::createUuid(), titel, text };
    zeigeHinweis();
}

void ContentView::zeigeHinweis()
{
    if (!m_bankHinweis || m_gesicht != Gesicht::inhalt)
        return;
    // A newer notice replaces the one on show, which goes unanswered.
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->deleteLater();
    }
    auto* alert = new QMessageBox(
        QMessageBox::Information, m_bankHinweis->titel, m_bankHinweis->text, QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("bankHinweis"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton* ok = alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    // A message box would turn Escape into a click on its only button; here Escape is a plain
    // dismissal that must not start the waiting fetch.
    alert->installEventFilter(this);
    const QUuid id = m_bankHinweis->id;
    connect(ok, &QPushButton::clicked, this, [this, id] { hinweisBestaetigt(id); });
    connect(alert, &QMessageBox::finished, this, [this, id] {
        if (m_bankHinweis && m_bankHinweis->id == id)
            m_bankHinweis.reset();
    });
    m_alert = alert;
    alert->open();
}

void ContentView::hinweisBestaetigt(const QUuid& id)
{
    if (m_bankHinweis && m_bankHinweis->id == id)
        m_bankHinweis.reset();
    const QList<BankAccount> konten = std::exchange(m_nachAbruf, {});
    if (!konten.isEmpty() && m_abruf)
        m_abruf(konten);
}

bool ContentView::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == m_alert && ereignis->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(ereignis)->matches(QKeySequence::Cancel)) {
        m_alert->reject();
        return true;
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void ContentView::aktualisiereLeisten()
{
    const auto& fehler = m_store.speicherfehler();
    m_speicherwarnung->setVisible(fehler.has_value());
    if (fehler)
        m_speicherwarnung->setText(QStringLiteral("Die letzten Änderungen ließen sich nicht speichern: ") + *fehler);
    m_vorgang->setVisible(m_ui.hatMenuvorgang());
    m_vorgang->setText(m_ui.menuvorgang());
}

} // namespace pq
