#pragma once

#include "app/AbrufSteuerung.h"
#include "app/Meldungsquelle.h"
#include "model/BankAccount.h"
#include "store/AccountStore.h"
#include "ui/common/MeldungBand.h"
#include "ui/common/MeldungBlatt.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

#include <QMessageBox>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class QStackedLayout;
class QEvent;

namespace pq {

class Hauptbereich;
class UIState;

// The main window's content: one of three faces chosen by the store's phase (setup while no
// database exists, unlock while it is closed or being opened, the split view while it is
// open), the warning of a failed last write, the progress note of a menu job and the notice
// alert. It starts the store when it is first shown.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    enum class Gesicht { einrichten, entsperren, inhalt };

    // The notice of the main window; every notice is a new one, even with the same words.
    struct BankHinweisText
    {
        QUuid id = QUuid::createUuid();
        QString titel;
        QString text;
        // Shown with the warning symbol: something went wrong that the user should see to.
        bool warnung = false;
        // While it waits behind another notice: the accounts its "OK" will fetch.
        QList<BankAccount> nachAbruf;
    };

    static Gesicht gesichtFuer(AccountStore::Phase phase);

    // `steuerung`: the program's bank actions, whose progress, notices and questions this
    // shows; it must outlive this.
    ContentView(AccountStore& store, AbrufSteuerung& steuerung, UIState& ui, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

    Gesicht gesicht() const { return m_gesicht; }
    SetupView* setupView() const { return m_setup; }
    UnlockView* unlockView() const { return m_unlock; }
    // The split view with the sidebar and the detail area.
    Hauptbereich* inhalt() const { return m_inhalt; }
    QLabel* speicherwarnung() const { return m_speicherwarnung; }

    // The notice on show, or waiting for the split view.
    const std::optional<BankHinweisText>& bankHinweis() const { return m_bankHinweis; }
    // A new notice replaces the one on show. One written while the database is closed waits
    // for the split view behind the one already waiting; notices of the same title written
    // then are joined into one (what one lock cut short). So does one written `hinten` (an
    // order's outcome recorded after unlocking) while another is on show or waiting.
    void setzeBankHinweis(const QString& titel, const QString& text, bool warnung = false, bool hinten = false);
    QMessageBox* hinweisAlert() const { return m_alert; }

    // Accounts to fetch once the user closes the next notice with "OK" (left by an accepted
    // transfer between own accounts, whose balances the bank has changed); the split view's
    // bank fetches them. Set while notices wait behind the one on show, they wait with the last
    // of them. Kept over a lock.
    const QList<BankAccount>& nachAbruf() const { return m_nachAbruf; }
    void setzeNachAbruf(QList<BankAccount> konten);

    // The capsule that shows the progress of the bank actions.
    QWidget* fortschrittskapsel() const { return m_kapsel; }
    // True from the moment the capsule is asked to show until it is asked to leave; it moves
    // in from the top edge and fades, so it is on screen a moment longer than this says.
    bool kapselGezeigt() const { return m_kapselGezeigt; }
    QLabel* kapseltext() const { return m_vorgang; }
    QMessageBox* nochmalSendenFrage() const { return m_nochmal; }

    // The maker's messages: an important one as a sheet over the split view, any other as the
    // banner above the detail area; looked up each time the database has been opened.
    void verwendeMeldungen(Meldungsquelle& quelle);
    const std::optional<Meldung>& wichtigeMeldung() const { return m_wichtigeMeldung; }
    MeldungBlatt* meldungsblatt() const { return m_meldungsblatt; }
    MeldungBand* meldungsband() const { return m_meldungsband; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pruefeMeldungen();
    void waehleMeldung();
    void zeigeMeldungsblatt();
    void zeigeMeldungsband();
    void waehleGesicht();
    void zeigeHinweis();
    void hinweisGeschlossen(const QUuid& id, bool bestaetigt);
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void aktualisiereLeisten();
    void bauePlatzDerKapsel();
    void blendeKapsel(bool zeigen);
    void platziereKapsel();
    void verbindeSteuerung();
    void zeigeNochmalSenden();

    AccountStore& m_store;
    AbrufSteuerung& m_steuerung;
    UIState& m_ui;
    bool m_gestartet = false;
    Gesicht m_gesicht = Gesicht::entsperren;
    QStackedLayout* m_stapel = nullptr;
    QPointer<SetupView> m_setup;
    QPointer<UnlockView> m_unlock;
    Hauptbereich* m_inhalt = nullptr;
    QLabel* m_speicherwarnung;
    QWidget* m_kapsel;
    QLabel* m_vorgang;
    QGraphicsOpacityEffect* m_kapselDeckkraft;
    QVariantAnimation* m_kapselBlende;
    bool m_kapselGezeigt = false;
    double m_kapselAnteil = 0.0; // 0: above the top edge and clear, 1: in place and opaque
    std::optional<BankHinweisText> m_bankHinweis;
    // Notices written while the database was closed, behind `m_bankHinweis`.
    QList<BankHinweisText> m_weitereHinweise;
    QPointer<QMessageBox> m_alert;
    QList<BankAccount> m_nachAbruf;
    // Whether the notice written last waits in `m_weitereHinweise` (its last one): the accounts
    // to fetch that follow it belong to it, not to the notice on show.
    bool m_letzterWartet = false;
    QPointer<QMessageBox> m_nochmal;
    QPointer<Meldungsquelle> m_meldungen;
    std::optional<Meldung> m_wichtigeMeldung;
    QPointer<MeldungBlatt> m_meldungsblatt;
    QPointer<MeldungBand> m_meldungsband;
    // Counts the look-ups: only the answer to the newest one chooses the message.
    int m_meldungspruefung = 0;
};

} // namespace pq
