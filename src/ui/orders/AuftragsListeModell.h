#pragma once

#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The page that lists the outbox or the planned orders, without widgets: what it shows, the
// selection, and the notice and confirmations it asks. It never changes the store itself;
// every change goes to one of the caller's actions.
class AuftragsListeModell : public QObject
{
    Q_OBJECT

public:
    struct Aktionen
    {
        std::function<void(const QSet<QString>&)> loeschen;
        std::function<void(const Zahlungsauftrag&)> bearbeiten;
        // None: the page sends nothing (planned orders).
        std::function<void(const Zahlungsauftrag&)> absenden;
        // None: the page deletes nothing at the bank (outbox).
        std::function<void(const Zahlungsauftrag&)> beiDerBankLoeschen;
    };
    struct Hinweis
    {
        QString titel;
        QString text;
        bool operator==(const Hinweis&) const = default;
    };
    struct LoeschAbfrage
    {
        QSet<QString> kennungen;
        QString text;
        bool operator==(const LoeschAbfrage&) const = default;
    };

    AuftragsListeModell(QString titel, QString symbolName, QString erklaerungLeer, Aktionen aktionen,
        QObject* parent = nullptr);

    const QString& titel() const { return m_titel; }
    const QString& symbolName() const { return m_symbolName; }
    const QString& erklaerungLeer() const { return m_erklaerungLeer; }
    const Aktionen& aktionen() const { return m_aktionen; }

    // The orders in the order shown and the accounts for the account names. The selection and
    // the open questions stay as they are.
    void setzeAuftraege(const QList<Zahlungsauftrag>& auftraege, const QList<BankAccount>& konten);
    const QList<Zahlungsauftrag>& auftraege() const { return m_auftraege; }
    std::optional<Zahlungsauftrag> auftrag(const QString& id) const;

    QString kontoName(const Zahlungsauftrag& auftrag) const;
    // The total per currency of the orders other than direct debits, which are never sent
    // from here; empty when none is left.
    QString summe() const;
    QString zaehlzeile() const;
    // Whether the row offers "Abschicken" and the paper-plane: never at the bank, never for a
    // direct debit.
    static bool bietetAbschicken(const Zahlungsauftrag& auftrag);
    static bool wirdNichtAbgeschickt(const Zahlungsauftrag& auftrag) { return auftrag.istLastschrift(); }

    // Today in the local calendar; tests fix it.
    void setzeHeute(std::function<QDate()> heute);
    // When the day has changed since the rows were last given out, gives them out anew
    // (`auftraegeGeaendert`): a dated order whose day has come then offers its send.
    void pruefeTag();
    // A dated order before its day: it rests and offers no send.
    bool wartetAufTermin(const Zahlungsauftrag& auftrag) const;
    // A dated order whose day has passed: sending it asks first.
    bool terminVorbei(const Zahlungsauftrag& auftrag) const;
    // Whether the row offers the send now: bietetAbschicken, and not waiting for its day.
    bool bietetAbschickenJetzt(const Zahlungsauftrag& auftrag) const;
    // "Sendebereit ab 05.03.2026" for an order waiting for its day; empty otherwise.
    QString terminZeile(const Zahlungsauftrag& auftrag) const;

    const QSet<QString>& auswahl() const { return m_auswahl; }
    void setzeAuswahl(const QSet<QString>& auswahl);
    const std::optional<Hinweis>& hinweis() const { return m_hinweis; }
    const std::optional<LoeschAbfrage>& loeschAbfrage() const { return m_loeschAbfrage; }
    const std::optional<Zahlungsauftrag>& bankAbfrage() const { return m_bankAbfrage; }
    // A dated order whose day has passed, waiting for "Sofort ausführen".
    const std::optional<Zahlungsauftrag>& terminAbfrage() const { return m_terminAbfrage; }
    static inline const QString terminAbfrageTitel = QStringLiteral("Der Termin ist vorbei. Sofort ausführen?");
    QString terminAbfrageText() const;
    QString bankAbfrageText() const;

    void bearbeiten(const Zahlungsauftrag& auftrag);
    void abschicken(const Zahlungsauftrag& auftrag);
    void fragenZumLoeschen(const Zahlungsauftrag& auftrag);
    void fragenZumLoeschen(const QSet<QString>& kennungen);
    // The list's delete command.
    void loeschbefehl();

    void loeschenBestaetigt();
    void loeschenAbgebrochen();
    void bankLoeschenBestaetigt();
    void bankLoeschenAbgebrochen();
    void terminBestaetigt();
    void terminAbgebrochen();
    void hinweisGeschlossen();

Q_SIGNALS:
    void auftraegeGeaendert();
    void auswahlGeaendert();
    void abfrageGeaendert();

private:
    void setzeHinweis(const QString& titel, const QString& text);

    QString m_titel;
    QString m_symbolName;
    QString m_erklaerungLeer;
    Aktionen m_aktionen;
    QList<Zahlungsauftrag> m_auftraege;
    QList<BankAccount> m_konten;
    QSet<QString> m_auswahl;
    std::optional<Hinweis> m_hinweis;
    std::optional<LoeschAbfrage> m_loeschAbfrage;
    std::optional<Zahlungsauftrag> m_bankAbfrage;
    std::optional<Zahlungsauftrag> m_terminAbfrage;
    QDate heute() const;

    std::function<QDate()> m_heute;
    QDate m_tag; // the day the rows were last given out for
};

} // namespace pq
