#pragma once

#include "model/BankAccount.h"
#include "ui/bank/Blattmodell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

// The state of the sheet "Konto hinzufügen", in which the user adds one account by hand: an
// offline account kept like a cash book, a PayPal account or a bank account known by its IBAN.
// It builds the new account and hands it with the name of its group to `anlegen`; it stores
// nothing itself. An account the tree holds already (the same id or IBAN) cannot be made.
class KontoAnlegenModell : public Blattmodell
{
    Q_OBJECT

public:
    // Eight characters for the id of an account without IBAN; by default the start of a new
    // random UUID in lower case.
    using Zufall = std::function<QString()>;
    using Anlegen = std::function<void(const BankAccount& konto, const QString& gruppe)>;

    // The line below the IBAN field.
    struct IbanZeile
    {
        enum class Art { keine, info, warnung, bank };
        Art art = Art::keine;
        QString text;
        bool operator==(const IbanZeile&) const = default;
    };

    // `gruppen`: the names offered, in order; `vorhandene`: every account the store holds.
    KontoAnlegenModell(QStringList gruppen, const QString& vorgabeKontoart, QList<BankAccount> vorhandene,
        Anlegen anlegen, std::function<void()> close, Zufall zufall = {}, QObject* parent = nullptr);

    const QStringList& gruppen() const { return m_gruppen; }
    const QString& name() const { return m_name; }
    const QString& iban() const { return m_iban; }
    const QString& kontoart() const { return m_kontoart; }
    const QString& inhaber() const { return m_inhaber; }
    const QString& kontostand() const { return m_kontostand; }
    bool offline() const { return m_offline; }
    // A group name, or empty for a new group.
    const QString& gruppe() const { return m_gruppe; }
    const QString& neueGruppe() const { return m_neueGruppe; }

    void setzeName(const QString& text);
    void setzeIban(const QString& text);
    void setzeKontoart(const QString& art);
    void setzeInhaber(const QString& text);
    void setzeKontostand(const QString& text);
    void setzeOffline(bool an);
    void setzeGruppe(const QString& name);
    void setzeNeueGruppe(const QString& text);

    bool istPayPal() const { return m_kontoart == QStringLiteral("PayPal"); }
    QString titel() const;
    QString ibanPlatzhalter() const;
    IbanZeile ibanZeile() const;
    // Whether the IBAN field is acceptable: valid when filled in, optional for an offline or
    // PayPal account.
    bool ibanBrauchbar() const;
    // Whether the tree holds the account the IBAN names already (by id or by IBAN).
    bool gibtEsSchon() const;
    // The opening balance: zero for an empty field, absent when the text is no amount.
    std::optional<Decimal> startsaldo() const;
    // Whether "Anlegen" is enabled.
    bool bereit() const;
    bool zeigtNeueGruppe() const { return m_gruppe.isEmpty(); }
    // The group name handed on.
    QString zielgruppe() const;
    // The note of the second section: PayPal's, or the one under the offline switch.
    QString abschnittHinweis() const;

    // The account "Anlegen" would make; absent while it is not ready. Without an IBAN the id's
    // random part is drawn again until no stored account has it.
    std::optional<BankAccount> neuesKonto() const;

    // Hands the new account and its group to `anlegen`, then closes; nothing while not ready.
    void uebernehmen();

    static QString gibtEsSchonText() { return QStringLiteral("Dieses Konto gibt es schon."); }

private:
    QStringList m_gruppen;
    QList<BankAccount> m_vorhandene;
    Anlegen m_anlegen;
    Zufall m_zufall;
    QString m_name;
    QString m_iban;
    QString m_kontoart;
    QString m_inhaber;
    QString m_kontostand;
    bool m_offline = true;
    QString m_gruppe;
    QString m_neueGruppe;
};

} // namespace pq
