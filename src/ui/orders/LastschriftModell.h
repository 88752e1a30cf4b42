#pragma once

#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"
#include "ui/orders/Auftragsmodell.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

class Einstellungen;

// The mandate window's form without widgets: the debtor with IBAN and BIC, amount, purpose,
// mandate reference and date, scheme, rhythm, sequence type and day of collection, credited to
// the chosen account. The creditor identifier and the bank's lead times are read from the
// settings at every use and announced when they change. The order it builds is one the pain.008
// writer accepts. Clock and ids are injected, so tests fix both.
class LastschriftModell : public Auftragsmodell
{
    Q_OBJECT

public:
    using Art = Zahlungsauftrag::Lastschriftart;
    using Sequenz = Zahlungsauftrag::Sequenz;
    using Rhythmus = Zahlungsauftrag::Rhythmus;

    explicit LastschriftModell(Auftragsargumente argumente, Einstellungen& einstellungen, Uhr uhr = {},
        Kennungen kennungen = {}, QObject* parent = nullptr);
    ~LastschriftModell() override;

    // State besides the payment block. The debtor's name is kept in `empfaenger`, as in the order.
    std::optional<QString> ziel;
    QString mandatsreferenz;
    QDateTime mandatsdatum;
    Art art = Art::basis;
    Sequenz sequenz = Sequenz::erste;
    std::optional<Rhythmus> rhythmus;
    QDateTime faelligkeit;

    // Fills the form from the order given or the preselected account, then moves the day of
    // collection to the bank's earliest one when it lies before.
    void beimOeffnen() override;
    // Tells the window that a field changed.
    void geaendert() override;
    // The account picked: the day of collection follows its bank's lead time.
    void waehleZiel(const QString& id);
    void waehleSequenz(Sequenz neu);
    // A rhythm couples to the sequence: none turns a follow-up into a single collection, a
    // rhythm turns a single collection into a first one.
    void waehleRhythmus(std::optional<Rhythmus> neu);
    // The account credited.
    std::optional<QString> kopfkonto() const override { return ziel; }
    void waehleKopfkonto(const QString& id) override { waehleZiel(id); }

    // The k-th date of a rhythm is the start plus k steps (a mandate due on the 31st stays on
    // the last day of shorter months and comes back to the 31st), the first not before `jetzt`,
    // at most 240 steps on. No start: none; no rhythm or a start not in the past: the start.
    static std::optional<QDateTime> naechsterTermin(
        const std::optional<QDateTime>& start, const std::optional<Rhythmus>& rhythmus, const QDateTime& jetzt);

    // The stored creditor identifier, read afresh.
    QString glaeubigerID() const;
    bool glaeubigerGueltig() const;
    // "nicht hinterlegt" or the identifier in groups; the notice beside it ("" when valid).
    QString glaeubigerText() const;
    QString glaeubigerWarnung() const;

    std::optional<BankAccount> gewaehltesKonto() const;
    std::optional<QDateTime> fruehesterTermin() const;
    bool zuFrueh() const;
    // The line beside the day of collection: the warning when too early, else `fristentext`.
    QString fristentext() const;
    QString terminzeile() const;
    QString rhythmusText() const;
    QString sequenzText() const;

    // The amount typed, read with the order option; absent when not usable or beyond what a
    // direct debit may carry.
    std::optional<Decimal> betragWert() const override;
    bool vollstaendig() const override;
    QString fehltext() const;
    QString hinweis() const;
    QString fusszeilenHinweis() const override { return hinweis(); }
    QString speichernHilfe() const override;
    // Saving only; without an account nothing can be built, so saving stays off then too.
    AuftragsFusszeile::Stand fusszeile() const override;
    std::optional<Zahlungsauftrag> alsAuftrag() const override;

private:
    void richteTermin();
    void beobachteFristen();

    Einstellungen& m_einstellungen;
    std::optional<QString> m_beobachtet;
    QMetaObject::Connection m_fristenVerbindung;
    QMetaObject::Connection m_glaeubigerVerbindung;
};

} // namespace pq
