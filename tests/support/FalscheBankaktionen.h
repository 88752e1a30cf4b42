#pragma once

#include "app/Bankaktionen.h"
#include "app/TanCoordinator.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace pq::test {

// Records what the windows ask of the bank and reaches no bank; it never refuses, and the bank
// wizard's take-over goes nowhere. `beimAbruf` and `beimErteilen` run on each fetch and each order
// sent, after it was recorded.
class FalscheBankaktionen : public Bankaktionen
{
public:
    QList<QList<BankAccount>> abgerufen;
    QList<Zahlungsauftrag> erteilt;
    QList<Zahlungsauftrag> geloescht;
    QList<Zahlungsauftrag> geaendert;
    std::function<void(const QList<BankAccount>&)> beimAbruf;
    std::function<void(const Zahlungsauftrag&)> beimErteilen;

    TanCoordinator& tan() const override { return m_tan; }
    bool weigere() override { return false; }
    void aktualisiere(const QList<BankAccount>& konten) override
    {
        abgerufen.append(konten);
        if (beimAbruf)
            beimAbruf(konten);
    }
    void erteile(const Zahlungsauftrag& auftrag) override
    {
        erteilt.append(auftrag);
        if (beimErteilen)
            beimErteilen(auftrag);
    }
    void loescheBeiDerBank(const Zahlungsauftrag& auftrag) override { geloescht.append(auftrag); }
    void aendereBeiDerBank(const Zahlungsauftrag& auftrag) override { geaendert.append(auftrag); }
    void uebernehme(const BankEinrichtung&) override { }

    // The ids of the orders in one of the lists above, in their order.
    static QStringList ids(const QList<Zahlungsauftrag>& auftraege)
    {
        QStringList liste;
        for (const Zahlungsauftrag& a : auftraege)
            liste.append(a.id);
        return liste;
    }

private:
    mutable TanCoordinator m_tan;
};

} // namespace pq::test
