#include "ui/main/Auftragssteuerung.h"

#include "app/Bankaktionen.h"
#include "model/Uuid.h"
#include "store/AccountStore.h"
#include "ui/account/Kontoseite.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/main/Hauptbereich.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

namespace pq {

Auftragssteuerung::Auftragssteuerung(AccountStore& store, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
{
    bereich.setzeKontoauftraege([this](QWidget& eltern, const BankAccount& konto, Zahlungsauftrag::Art art) {
        return auftragsfenster(eltern, konto, art);
    });
    using F = Felder;
    const Felder* f = &m_felder;
    bereich.setzeAuftragsoeffner(
        [this](const Zahlungsauftrag& z) { aendere([&](F& x) { x.auftragZumBearbeiten = z; }); });
    // A lock clears the field, so the open window closes.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] { aendere([](F& x) { x = {}; }); });
    // The window of a stored order from the outbox or the planned orders: saving replaces the
    // order in place.
    m_bereich
        .baueBlatt(
            QStringLiteral("auftragBearbeiten"), [f] { return f->auftragZumBearbeiten.has_value(); },
            [this] { aendere([](F& x) { x.auftragZumBearbeiten.reset(); }); },
            [this, f](QWidget& eltern) -> QDialog* {
                if (!f->auftragZumBearbeiten)
                    return nullptr;
                QPointer<Auftragssteuerung> selbst(this);
                return auftragsfenster(eltern, *f->auftragZumBearbeiten, false, [selbst] {
                    if (selbst)
                        selbst->aendere([](F& x) { x.auftragZumBearbeiten.reset(); });
                });
            })
        .folgt(this, &Auftragssteuerung::felderGeaendert);
}

void Auftragssteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

void Auftragssteuerung::setzeAuftragsfenster(Zahlungsauftrag::Art art, Auftragsfabrik fabrik)
{
    m_auftragsfenster.insert(int(art), std::move(fabrik));
}

Auftragsargumente Auftragssteuerung::auftragsargumente(const BankAccount& konto)
{
    Auftragsargumente a;
    // Orders go out from accounts a bank keeps.
    for (const BankAccount& k : m_store.accounts()) {
        if (!k.istOffline() && !k.istAufgeloest())
            a.konten.append(k);
    }
    a.vorauswahl = konto.id;
    a.empfaengerbuch = m_store.empfaenger();
    a.vorlagenordner = m_store.vorlagenordner();
    const KontoseiteModell::Aktionen& aktionen = m_bereich.kontoseite()->modell().aktionen();
    a.alsVorlage = aktionen.speichereVorlage;
    a.speichern = aktionen.speichereAuftrag;
    verbindeMitBank(a, std::nullopt, false, nullptr);
    return a;
}

Auftragsargumente Auftragssteuerung::auftragsargumente(
    const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)
{
    Auftragsargumente a;
    a.konten = m_store.accounts();
    a.vorauswahl = auftrag.kontoID;
    a.vorlage = auftrag;
    // Older files kept the bank's id in templates of held standing orders.
    if (ausVorlage)
        a.vorlage->bankauftrag.reset();
    a.empfaengerbuch = m_store.empfaenger();
    a.vorlagenordner = m_store.vorlagenordner();
    a.ausVorlage = ausVorlage;
    a.alsVorlage = [this](const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& z) {
        m_zustand.vorlageAblegen(name, ordnerID, z);
    };
    // From a template every save files a copy under a new id. The send that follows a save
    // hands the bank that copy, so the copy leaves the outbox once the bank has it and the
    // template's own id never reaches the bank.
    auto kopie = std::make_shared<std::optional<Zahlungsauftrag>>();
    if (ausVorlage) {
        a.speichern = [this, kopie](const Zahlungsauftrag& z) {
            Zahlungsauftrag neu = z;
            neu.id = Uuid::neu();
            neu.erstelltAm = QDateTime::currentDateTimeUtc();
            neu.bankauftrag.reset();
            *kopie = neu;
            m_store.legeInAusgangskorb(neu);
        };
    } else {
        a.speichern = [this](const Zahlungsauftrag& z) { m_store.aktualisiere(z); };
    }
    verbindeMitBank(a, auftrag, ausVorlage, kopie);
    a.close = std::move(beimSchliessen);
    return a;
}

void Auftragssteuerung::verbindeMitBank(Auftragsargumente& a, const std::optional<Zahlungsauftrag>& gespeichert,
    bool ausVorlage, std::shared_ptr<std::optional<Zahlungsauftrag>> kopie)
{
    // Without a bank the windows offer neither; the bank is looked up again at the click.
    if (!m_zustand.bank())
        return;
    // A new order from the account page is sent whatever window it was opened in (the windows
    // of orders that are only kept take the send away); a stored order only of the kinds the
    // bank takes.
    const Zahlungsauftrag::Art art
        = gespeichert ? gespeichert->artOderUeberweisung() : Zahlungsauftrag::Art::ueberweisung;
    const bool sendbar = !gespeichert || art == Zahlungsauftrag::Art::ueberweisung
        || art == Zahlungsauftrag::Art::umbuchung || art == Zahlungsauftrag::Art::dauerauftrag;
    if (sendbar) {
        a.absenden = [this, kopie, ausVorlage](const Zahlungsauftrag& z) {
            Bankaktionen* bank = m_zustand.bank();
            if (!bank)
                return;
            if (ausVorlage) {
                // The windows save before they send; without that copy nothing goes out, so
                // the template's own order never reaches the bank.
                if (!kopie || !*kopie)
                    return;
                const Zahlungsauftrag gesendet = **kopie;
                kopie->reset();
                bank->erteile(gesendet);
                return;
            }
            bank->erteile(z);
        };
    }
    // Only a stored standing order can be held at the bank; a template's order never is, so
    // its window never offers the change, and a call from it reaches no bank.
    if (gespeichert && art == Zahlungsauftrag::Art::dauerauftrag)
        a.aendern = [this, ausVorlage](const Zahlungsauftrag& z) {
            Bankaktionen* bank = m_zustand.bank();
            if (!ausVorlage && bank)
                bank->aendereBeiDerBank(z);
        };
}

QDialog* Auftragssteuerung::auftragsfenster(
    QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)
{
    const auto fabrik = m_auftragsfenster.value(int(auftrag.artOderUeberweisung()));
    if (!fabrik)
        return nullptr;
    return fabrik(eltern, auftragsargumente(auftrag, ausVorlage, std::move(beimSchliessen)));
}

QDialog* Auftragssteuerung::auftragsfenster(QWidget& eltern, const BankAccount& konto, Zahlungsauftrag::Art art)
{
    const auto fabrik = m_auftragsfenster.value(int(art));
    if (!fabrik)
        return nullptr;
    return fabrik(eltern, auftragsargumente(konto));
}

} // namespace pq

#include "moc_Auftragssteuerung.cpp"
