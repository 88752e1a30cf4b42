#pragma once

#include "formats/bank/Auftragspruefung.h"
#include "model/BankInfo.h"
#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"
#include "ui/orders/Auftragsmodell.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

// The own-account transfer window's form without widgets: source and target among the
// accounts of one bank, amount, purpose and TAN method; the source change rule, the order it
// builds, the footer values and the panel text when no target is possible. Clock, ids and the
// bank directory are injected, so tests fix them.
class UmbuchungModell : public Auftragsmodell
{
    Q_OBJECT

public:
    using Banken = std::function<std::optional<BankInfo>(const QString& bankleitzahl)>;

    explicit UmbuchungModell(Auftragsargumente argumente, Uhr uhr = {}, Kennungen kennungen = {}, Banken banken = {},
        QObject* parent = nullptr);

    // State besides amount and purpose; payee, IBAN and BIC come from the target account.
    std::optional<QString> quelle;
    std::optional<QString> ziel;
    QString tanVerfahren = QStringLiteral("pushTAN");
    bool inAusgangskorb = false;

    void beimOeffnen() override;
    // A new account to debit: the target stays when it is one of the new source's, else the
    // first possible target (none when there is none).
    void setzeQuelle(const std::optional<QString>& id);
    std::optional<QString> kopfkonto() const override { return quelle; }
    void waehleKopfkonto(const QString& id) override { setzeQuelle(id); }

    std::optional<BankAccount> quellkonto() const;
    QList<BankAccount> moeglicheZiele() const;
    bool hatZiel() const { return !moeglicheZiele().isEmpty(); }
    // "Tagesgeld · …0130": the name, and the last four characters of the IBAN when its text
    // has more than four.
    static QString zielTitel(const BankAccount& konto);
    // The explanation of the panel shown when no target is possible.
    QString keinZielText() const;

    // The first thing wrong with the purpose (too long for the bank) or the target's BIC;
    // none when they can go.
    std::optional<QString> textFehler() const override;
    // What stops sending: a target account without IBAN, or stored business transactions of
    // the source that do not allow the segment an own-account transfer is sent with.
    std::optional<QString> sendeFehler() const override;
    // A target is chosen, the amount is usable and the purpose fits.
    bool vollstaendig() const override;
    std::optional<Zahlungsauftrag> alsAuftrag() const override;

    QString fusszeilenHinweis() const override;
    bool nurSpeichern() const override;
    bool bankknopf() const override;
    QString speichernHilfe() const override;
    QString vorlagenVorschlag() const override;

private:
    Banken m_banken;
};

} // namespace pq
