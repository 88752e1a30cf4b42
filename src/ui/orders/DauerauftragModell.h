#pragma once

#include "fints/message/FinTSDauerauftraege.h"
#include "formats/bank/Auftragspruefung.h"
#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"
#include "ui/orders/Auftragsmodell.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

class Einstellungen;

// The standing-order window's form without widgets: payee, amount, purpose, rhythm, day,
// first and last execution and TAN method; the bank's rhythms and days as stored at its last
// logon (read afresh at every use, and announced when the stored text changes); the order it
// builds and the five footer cases. Clock and ids are injected, so tests fix both.
class DauerauftragModell : public Auftragsmodell
{
    Q_OBJECT

public:
    using Rhythmus = Zahlungsauftrag::Rhythmus;

    // Which footer the window shows, tested in this order.
    enum class Fall {
        aendernBeiBank, // a held order and a change action: "Weiter" changes it at the bank
        gehalten, // a held order without a change action: keep only
        geplant, // under "Geplant": a stored order, or the switch on
        einrichten, // a new order with a send action: "Weiter" sets it up
        nichtAbsendbar, // a new order without a send action
    };

    explicit DauerauftragModell(Auftragsargumente argumente, Einstellungen& einstellungen, Uhr uhr = {},
        Kennungen kennungen = {}, QObject* parent = nullptr);
    ~DauerauftragModell() override;

    // State besides the payment block.
    std::optional<QString> quelle;
    Rhythmus rhythmus = Rhythmus::monatlich;
    int ausfuehrungstag = 1;
    QDateTime ersteAusfuehrung;
    bool unbegrenzt = true;
    QDateTime letzteAusfuehrung;
    QString tanVerfahren = QStringLiteral("pushTAN");
    bool inGeplant = false;

    void beimOeffnen() override;
    // Tells the window that a field changed; a new account to debit watches its bank's
    // parameters instead.
    void geaendert() override;

    // The stored parameters of the debit account's bank; none without such an account or
    // without stored parameters.
    std::optional<FinTS::Dauerauftragsparameter> bankparameter() const;
    QList<Rhythmus> rhythmen() const;
    QString rhythmusHilfe() const;
    // The day picker is shown: the rhythm counts in months.
    bool mitTag() const;
    QList<int> tage() const;
    QString tagHilfe() const;
    // A rhythm picked: only the rhythm changes.
    void waehleRhythmus(Rhythmus neu);
    // A day picked: a new day moves the first execution to its next date.
    void waehleTag(int tag);
    std::optional<QString> kopfkonto() const override { return quelle; }
    void waehleKopfkonto(const QString& id) override;

    // Stored business transactions of the debit account that do not allow standing orders.
    std::optional<QString> sendeFehler() const override;
    bool vollstaendig() const override;
    std::optional<Zahlungsauftrag> alsAuftrag() const override;

    Fall fall() const;
    QString fusszeilenHinweis() const override;
    bool nurSpeichern() const override;
    // Whether a bank action ("Weiter") exists.
    bool bankknopf() const override;
    QString speichernHilfe() const override;

    // The bank action: set up (store, send, close) or change (change, close).
    void sende() override;

private:
    std::optional<QString> bankleitzahl() const;
    void beobachteParameter();

    Einstellungen& m_einstellungen;
    std::optional<QString> m_beobachtet;
    QMetaObject::Connection m_parameterVerbindung;
};

} // namespace pq
