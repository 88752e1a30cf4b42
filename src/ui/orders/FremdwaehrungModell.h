#pragma once

#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"
#include "ui/orders/Auftragsmodell.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

// The foreign-currency transfer window's form without widgets: payee with address and
// country, the payee's account (IBAN or account number) and bank, amount and currency, who
// bears the charges, purpose and TAN method; the readiness test, the order it builds and the
// footer. Such orders are prepared and kept, never sent. Clock and ids are injected.
class FremdwaehrungModell : public Auftragsmodell
{
    Q_OBJECT

public:
    explicit FremdwaehrungModell(
        Auftragsargumente argumente, Uhr uhr = {}, Kennungen kennungen = {}, QObject* parent = nullptr);

    // State besides the payment block; the payee's account, an IBAN or an account number, is
    // kept in `konto`.
    std::optional<QString> quelle;
    QString strasse;
    QString ort;
    std::optional<QString> land;
    QString konto;
    QString bankName;
    QString bankStrasse;
    QString bankOrt;
    std::optional<QString> waehrung;
    Zahlungsauftrag::Gebuehrenregel gebuehren = Zahlungsauftrag::Gebuehrenregel::geteilt;
    QString tanVerfahren = QStringLiteral("pushTAN");
    bool inAusgangskorb = false;

    void beimOeffnen() override;
    // A suggestion of the payee book taken: the account as IBAN, and the BIC when it has one.
    void uebernimm(const Empfaenger& eintrag) override;
    std::optional<QString> kopfkonto() const override { return quelle; }
    void waehleKopfkonto(const QString& id) override;

    bool vollstaendig() const override;
    std::optional<Zahlungsauftrag> alsAuftrag() const override;

    // Foreign-currency orders are never sent: the footer has no bank action.
    QString fusszeilenHinweis() const override;
    bool nurSpeichern() const override;
    QString speichernHilfe() const override;
};

} // namespace pq
