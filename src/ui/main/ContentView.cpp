#include "ui/main/ContentView.h"

#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "platform/NachErfolg.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/MeldungBand.h"
#include "ui/common/MeldungBlatt.h"
#include "ui/main/Hauptbereich.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockView.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <utility>

namespace pq {
namespace {

// The progress capsule: a pill of the window's colour with a fine edge and a soft shadow below,
// painted here because the widget's one graphics effect fades it in and out.
class Kapsel final : public QFrame
{
public:
    // Room around the pill for its shadow.
    static constexpr int rand = 6;

    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        const QRectF pille = QRectF(rect()).adjusted(rand + 0.5, rand - 1.5, -rand - 0.5, -rand - 2.5);
        maler.setPen(Qt::NoPen);
        for (int schritt = rand; schritt >= 1; --schritt) {
            const QRectF schatten = pille.adjusted(-schritt, -schritt + 2, schritt, schritt + 2);
            maler.setBrush(QColor(0, 0, 0, 6 + 3 * (rand - schritt)));
            maler.drawRoundedRect(schatten, schatten.height() / 2, schatten.height() / 2);
        }
        maler.setPen(QPen(palette().color(QPalette::Mid), 1));
        maler.setBrush(palette().color(QPalette::Window).lighter(104));
        maler.drawRoundedRect(pille, pille.height() / 2, pille.height() / 2);
    }
};

} // namespace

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

QSize ContentView::minimumSizeHint() const
{
    // At least 820 wide; wider while the split view needs more (a template page holds an order
    // window of fixed width, which must not be cut off).
    QSize s(820, 560);
    if (m_stapel && m_stapel->currentWidget() == m_inhalt)
        s.setWidth(std::max(s.width(), m_inhalt->minimumSizeHint().width()));
    return s;
}

ContentView::ContentView(AccountStore& store, AbrufSteuerung& steuerung, UIState& ui, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_steuerung(steuerung)
    , m_ui(ui)
{
    // The width floor comes from minimumSizeHint(), which also follows the split view.
    setMinimumHeight(560);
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
    m_inhalt->zustand().setzeHinweis(
        [this](const QString& titel, const QString& text) { setzeBankHinweis(titel, text); });
    m_stapel->addWidget(m_inhalt);

    bauePlatzDerKapsel();
    verbindeSteuerung();

    connect(&store, &AccountStore::phaseChanged, this, &ContentView::waehleGesicht);
    connect(&store, &AccountStore::phaseChanged, this, &ContentView::pruefeMeldungen);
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
    // The message sheet belongs to the split view: it goes with it, and the split view chooses
    // anew each time it comes.
    if (wechsel)
        waehleMeldung();
    // A notice on show leaves with the split view unanswered and comes back with it, and so does
    // the fetch its "OK" starts (an accepted transfer's accounts). A new database drops it.
    if (wechsel && neu != Gesicht::inhalt) {
        if (neu == Gesicht::einrichten) {
            m_nachAbruf.clear();
            for (BankHinweisText& h : m_weitereHinweise)
                h.nachAbruf.clear();
        }
        if (m_alert) {
            m_alert->disconnect(this);
            m_alert->hide();
            std::exchange(m_alert, nullptr)->deleteLater();
        }
    }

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
                nachErfolg(store->fangeNeuAn(), selbst.data(), [selbst](const AccountStore::Neuanfang& ergebnis) {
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

void ContentView::setzeBankHinweis(const QString& titel, const QString& text, bool warnung, bool hinten)
{
    // Written while the database is closed (what a lock cut short), or the outcome of an order
    // recorded after unlocking: each waits its turn behind the one already waiting, and those
    // of one title become one notice.
    const bool offen = gesichtFuer(m_store.phase()) == Gesicht::inhalt;
    if ((!offen || hinten) && m_bankHinweis) {
        // Never into the notice on show: its alert would not show the added text.
        BankHinweisText* letzter = nullptr;
        if (!m_weitereHinweise.isEmpty())
            letzter = &m_weitereHinweise.last();
        else if (!offen)
            letzter = &*m_bankHinweis;
        if (letzter && letzter->titel == titel) {
            if (!letzter->text.split(QStringLiteral("\n\n")).contains(text))
                letzter->text += QStringLiteral("\n\n") + text;
            letzter->warnung = letzter->warnung || warnung;
        } else {
            m_weitereHinweise.append(BankHinweisText { QUuid::createUuid(), titel, text, warnung });
        }
        m_letzterWartet = !m_weitereHinweise.isEmpty();
        return;
    }
    m_bankHinweis = BankHinweisText { QUuid::createUuid(), titel, text, warnung };
    m_letzterWartet = false;
    zeigeHinweis();
}

void ContentView::setzeNachAbruf(QList<BankAccount> konten)
{
    // The accounts belong to the notice written last, which may wait behind others; two
    // outcomes joined in one notice fetch the accounts of both.
    QList<BankAccount>& liste
        = m_letzterWartet && !m_weitereHinweise.isEmpty() ? m_weitereHinweise.last().nachAbruf : m_nachAbruf;
    for (BankAccount& k : konten) {
        const bool schonDa
            = std::any_of(liste.cbegin(), liste.cend(), [&](const BankAccount& da) { return da.id == k.id; });
        if (!schonDa)
            liste.append(std::move(k));
    }
}

void ContentView::zeigeHinweis()
{
    if (!m_bankHinweis || gesichtFuer(m_store.phase()) != Gesicht::inhalt)
        return;
    // A newer notice replaces the one on show, which goes unanswered.
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->deleteLater();
    }
    // The title heads the text as well: a window-modal alert often has no title bar to show it in.
    auto* alert = new QMessageBox(m_bankHinweis->warnung ? QMessageBox::Warning : QMessageBox::Information,
        m_bankHinweis->titel, m_bankHinweis->titel, QMessageBox::NoButton, this);
    alert->setInformativeText(m_bankHinweis->text);
    Klartext::setze(*alert);
    alert->setObjectName(QStringLiteral("bankHinweis"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton* ok = alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    // A message box would turn Escape into a click on its only button; here Escape is a plain
    // dismissal that must not start the waiting fetch.
    alert->installEventFilter(this);
    const QUuid id = m_bankHinweis->id;
    QPointer<QMessageBox> box(alert);
    connect(alert, &QMessageBox::finished, this, [this, id, box, ok] {
        const bool bestaetigt = box && box->clickedButton() == ok;
        hinweisGeschlossen(id, bestaetigt);
    });
    m_alert = alert;
    alert->open();
}

void ContentView::hinweisGeschlossen(const QUuid& id, bool bestaetigt)
{
    if (m_bankHinweis && m_bankHinweis->id == id)
        m_bankHinweis.reset();
    // Every way of closing empties the waiting list: a dismissed notice must not leave a fetch
    // (and its TAN prompt) for some later, unrelated "OK".
    const QList<BankAccount> konten = std::exchange(m_nachAbruf, {});
    // The next of those written while the database was closed, with the fetch that waits on it.
    if (!m_bankHinweis && !m_weitereHinweise.isEmpty()) {
        m_bankHinweis = m_weitereHinweise.takeFirst();
        m_nachAbruf = std::exchange(m_bankHinweis->nachAbruf, {});
        QTimer::singleShot(0, this, &ContentView::zeigeHinweis);
    }
    if (bestaetigt && !konten.isEmpty())
        m_inhalt->zustand().aktualisiere(konten);
}

bool ContentView::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // The event type first: the alert also sends events while it is being destroyed, when the
    // guarded pointer must not be read as a message box any more.
    if (ereignis->type() == QEvent::KeyPress && objekt == m_alert
        && static_cast<QKeyEvent*>(ereignis)->matches(QKeySequence::Cancel)) {
        m_alert->reject();
        return true;
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void ContentView::verwendeMeldungen(Meldungsquelle& quelle)
{
    if (m_meldungen)
        m_meldungen->disconnect(this);
    m_meldungen = &quelle;
    connect(&quelle, &Meldungsquelle::offenGeaendert, this, [this] {
        waehleMeldung();
        zeigeMeldungsband();
    });
    waehleMeldung();
    zeigeMeldungsband();
    pruefeMeldungen();
}

void ContentView::pruefeMeldungen()
{
    // A newer phase makes every earlier look-up's answer stale, even one still under way.
    const int nummer = ++m_meldungspruefung;
    if (!m_meldungen || m_store.phase() != AccountStore::Phase::unlocked)
        return;
    auto* beobachter = new QFutureWatcher<Meldungsquelle::Ergebnis>(this);
    connect(beobachter, &QFutureWatcherBase::finished, this, [this, beobachter, nummer] {
        beobachter->deleteLater();
        if (nummer == m_meldungspruefung)
            waehleMeldung();
    });
    beobachter->setFuture(m_meldungen->pruefe(QDateTime::currentDateTimeUtc(), false));
}

void ContentView::waehleMeldung()
{
    std::optional<Meldung> neu;
    if (m_meldungen && m_gesicht == Gesicht::inhalt) {
        const std::optional<Meldung> offen = m_meldungen->offen();
        if (offen && offen->istWichtig())
            neu = offen;
    }
    m_wichtigeMeldung = neu;
    zeigeMeldungsblatt();
}

void ContentView::zeigeMeldungsblatt()
{
    // A sheet of another message (or of none) goes; its close action then finds the field
    // changed and records no dismissal, which only the user's own close may do.
    if (m_meldungsblatt && (!m_wichtigeMeldung || !(m_meldungsblatt->meldung() == *m_wichtigeMeldung))) {
        MeldungBlatt* alt = std::exchange(m_meldungsblatt, nullptr);
        alt->close();
        alt->deleteLater();
    }
    if (!m_wichtigeMeldung || m_meldungsblatt)
        return;
    const Meldung meldung = *m_wichtigeMeldung;
    auto* blatt = new MeldungBlatt(
        meldung,
        [this, meldung] {
            if (!m_wichtigeMeldung || !(*m_wichtigeMeldung == meldung))
                return;
            m_wichtigeMeldung.reset();
            if (m_meldungen)
                m_meldungen->wegklicken(meldung);
        },
        this);
    blatt->setObjectName(QStringLiteral("meldungsblatt"));
    blatt->setAttribute(Qt::WA_DeleteOnClose);
    m_meldungsblatt = blatt;
    blatt->open();
}

void ContentView::zeigeMeldungsband()
{
    std::optional<Meldung> offen;
    if (m_meldungen)
        offen = m_meldungen->offen();
    if (offen && offen->istWichtig())
        offen.reset();
    QWidget* platz = m_inhalt->meldungsplatz();
    if (m_meldungsband && (!offen || !(m_meldungsband->meldung() == *offen))) {
        MeldungBand* alt = std::exchange(m_meldungsband, nullptr);
        alt->hide();
        alt->deleteLater();
    }
    if (!offen) {
        platz->hide();
        return;
    }
    if (m_meldungsband)
        return;
    const Meldung meldung = *offen;
    auto* band = new MeldungBand(
        meldung,
        [this, meldung] {
            if (m_meldungen)
                m_meldungen->wegklicken(meldung);
        },
        platz);
    band->setObjectName(QStringLiteral("meldungBand"));
    platz->layout()->addWidget(band);
    platz->show();
    m_meldungsband = band;
}

void ContentView::aktualisiereLeisten()
{
    const auto& fehler = m_store.speicherfehler();
    m_speicherwarnung->setVisible(fehler.has_value());
    if (fehler)
        m_speicherwarnung->setText(QStringLiteral("Die letzten Änderungen ließen sich nicht speichern: ") + *fehler);
    // The capsule shows the running bank action, else the job started from the menu.
    const std::optional<QString>& abruf = m_steuerung.abrufHinweis();
    const bool sichtbar = abruf.has_value() || m_ui.hatMenuvorgang();
    // While it leaves, it keeps the last text it showed.
    if (sichtbar)
        m_vorgang->setText(abruf ? *abruf : m_ui.menuvorgang());
    blendeKapsel(sichtbar);
    platziereKapsel();
}

void ContentView::blendeKapsel(bool zeigen)
{
    if (zeigen == m_kapselGezeigt)
        return;
    m_kapselGezeigt = zeigen;
    // It comes down from the top edge while it fades in and goes back up while it fades out;
    // a turn halfway starts from where it is.
    m_kapselBlende->stop();
    const double von = m_kapselAnteil;
    const double ziel = zeigen ? 1.0 : 0.0;
    {
        // A stopped animation reports the value at its old end for every new setting.
        const QSignalBlocker still(m_kapselBlende);
        m_kapselBlende->setStartValue(von);
        m_kapselBlende->setEndValue(ziel);
        m_kapselBlende->setEasingCurve(zeigen ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
        m_kapselBlende->setDuration(int(220 * std::abs(ziel - von)));
    }
    if (zeigen) {
        m_kapsel->show();
        m_kapsel->raise();
    }
    m_kapselBlende->start();
}

void ContentView::platziereKapsel()
{
    m_kapsel->adjustSize();
    const int hoehe = m_kapsel->height();
    const int oben = 12 - Kapsel::rand; // the pill itself 10 pixels below the top edge
    const int y = int(std::lround(-hoehe + m_kapselAnteil * (oben + hoehe)));
    m_kapsel->move((width() - m_kapsel->width()) / 2, y);
    m_kapselDeckkraft->setOpacity(m_kapselAnteil);
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    aktualisiereLeisten();
}

void ContentView::bauePlatzDerKapsel()
{
    // Laid over the content at the top centre, outside every layout, so it covers nothing for long
    // and moves no page.
    auto* kapsel = new Kapsel(this);
    kapsel->setObjectName(QStringLiteral("fortschrittskapsel"));
    m_kapselDeckkraft = new QGraphicsOpacityEffect(kapsel);
    m_kapselDeckkraft->setOpacity(0.0);
    kapsel->setGraphicsEffect(m_kapselDeckkraft);
    auto* zeile = new QHBoxLayout(kapsel);
    zeile->setContentsMargins(14 + Kapsel::rand, 4 + Kapsel::rand, 16 + Kapsel::rand, 8 + Kapsel::rand);
    zeile->setSpacing(8);
    auto* drehen = new QProgressBar(kapsel);
    drehen->setObjectName(QStringLiteral("kapselfortschritt"));
    drehen->setRange(0, 0);
    drehen->setTextVisible(false);
    drehen->setFixedSize(36, 6);
    zeile->addWidget(drehen);
    m_vorgang = new QLabel(kapsel);
    m_vorgang->setObjectName(QStringLiteral("menuvorgang"));
    m_vorgang->setTextFormat(Qt::PlainText);
    zeile->addWidget(m_vorgang);
    m_kapsel = kapsel;
    m_kapsel->hide();

    m_kapselBlende = new QVariantAnimation(this);
    connect(m_kapselBlende, &QVariantAnimation::valueChanged, this, [this](const QVariant& wert) {
        m_kapselAnteil = wert.toDouble();
        platziereKapsel();
    });
    connect(m_kapselBlende, &QVariantAnimation::finished, this, [this] {
        // Exactly in place and opaque, or gone: a turn halfway may end a rounding short.
        m_kapselAnteil = m_kapselGezeigt ? 1.0 : 0.0;
        platziereKapsel();
        if (!m_kapselGezeigt)
            m_kapsel->hide();
    });
}

void ContentView::verbindeSteuerung()
{
    AbrufSteuerung* s = &m_steuerung;
    connect(s, &AbrufSteuerung::abrufHinweisChanged, this, &ContentView::aktualisiereLeisten);
    connect(s, &AbrufSteuerung::hinweis, this, &ContentView::setzeBankHinweis);
    connect(s, &AbrufSteuerung::nachAbrufGesetzt, this, &ContentView::setzeNachAbruf);
    connect(s, &AbrufSteuerung::nochmalSendenChanged, this, &ContentView::zeigeNochmalSenden);
}

void ContentView::zeigeNochmalSenden()
{
    const auto& auftrag = m_steuerung.nochmalSenden();
    if (!auftrag) {
        if (m_nochmal) {
            m_nochmal->disconnect(this);
            std::exchange(m_nochmal, nullptr)->close();
        }
        return;
    }
    if (m_nochmal)
        return;
    const QString titel = QStringLiteral("Noch einmal senden?");
    auto* frage = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, this);
    frage->setObjectName(QStringLiteral("nochmalSenden"));
    frage->setTextFormat(Qt::PlainText);
    frage->setInformativeText(QStringLiteral(
        "Beim letzten Senden blieb unklar, ob die Bank diesen Auftrag angenommen hat. Bitte erst im Onlinebanking "
        "nachsehen – sonst wird er vielleicht doppelt ausgeführt."));
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    QPushButton* senden = frage->addButton(QStringLiteral("Trotzdem senden"), QMessageBox::DestructiveRole);
    senden->setObjectName(QStringLiteral("trotzdemSenden"));
    QPushButton* abbrechen = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    frage->setDefaultButton(abbrechen);
    QPointer<QMessageBox> box(frage);
    connect(frage, &QMessageBox::finished, this, [this, box, senden] {
        m_nochmal = nullptr;
        if (box && box->clickedButton() == senden)
            m_steuerung.sendeTrotzdem();
        else
            m_steuerung.sendeNicht();
    });
    m_nochmal = frage;
    frage->open();
}

} // namespace pq

#include "moc_ContentView.cpp"
