#pragma once

#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

// The foreign-currency transfer window's form without widgets: payee with address and
// country, the payee's account (IBAN or account number) and bank, amount and currency, who
// bears the charges, purpose and TAN method; the readiness test, the order it builds and the
// footer. Such orders are prepared and kept, never sent. Clock and ids are injected.
class FremdwaehrungModell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;
    using Kennungen = std::function<QString()>;

    explicit FremdwaehrungModell(
        Auftragsargumente argumente, Uhr uhr = {}, Kennungen kennungen = {}, QObject* parent = nullptr);

    const Auftragsargumente& argumente() const { return m_arg; }

    // State.
    std::optional<QString> quelle;
    QString empfaenger;
    QString strasse;
    QString ort;
    std::optional<QString> land;
    QString konto;
    QString bic;
    QString bankName;
    QString bankStrasse;
    QString bankOrt;
    QString betrag;
    std::optional<QString> waehrung;
    Zahlungsauftrag::Gebuehrenregel gebuehren = Zahlungsauftrag::Gebuehrenregel::geteilt;
    QString zweck;
    QString tanVerfahren = QStringLiteral("pushTAN");
    bool inAusgangskorb = false;
    bool zeigtVorlage = false;
    bool vorschlaegeOffen = false;

    void beimOeffnen();
    void geaendert() { Q_EMIT stateChanged(); }
    // A suggestion of the payee book taken: the account as IBAN, and the BIC when it has one.
    void uebernimm(const Empfaenger& eintrag);

    std::optional<Decimal> betragWert() const;
    bool vollstaendig() const;
    std::optional<Zahlungsauftrag> alsAuftrag() const;

    QString fusszeilenHinweis() const;
    bool nurSpeichern() const;
    QString speichernHilfe() const;
    AuftragsFusszeile::Stand fusszeile() const;
    QString vorlagenVorschlag() const;
    bool mitVorlagen() const { return bool(m_arg.alsVorlage); }
    bool hatVorlage() const { return m_arg.vorlage.has_value(); }

    void speichere();
    void alsVorlageSichern(const QString& name, const std::optional<QString>& ordnerID);
    void schliesse();
    bool geschlossen() const { return m_geschlossen; }

Q_SIGNALS:
    void stateChanged();
    void schliessenGewuenscht();

private:
    Auftragsargumente m_arg;
    Uhr m_uhr;
    Kennungen m_kennungen;
    bool m_geschlossen = false;
};

} // namespace pq
