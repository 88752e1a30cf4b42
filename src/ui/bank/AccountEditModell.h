#pragma once

#include "model/BankAccount.h"
#include "model/Kontoeinstellungen.h"
#include "ui/bank/Blattmodell.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state of the sheet "Kontoeinstellungen" of one stored account: name, description, owner,
// kind, balance, the offline and closed switches, colour and symbol, and the account's bank
// data read-only. "Sichern" hands over only the fields edited here (the balance only when its
// text was changed); the store applies them to the account as it is then, so a fetch merged
// while the sheet was open keeps its balance, times, history, holdings and error.
class AccountEditModell : public Blattmodell
{
    Q_OBJECT

public:
    using Speichern = std::function<QFuture<void>(const Kontoeinstellungen&)>;

    struct Bankzeile
    {
        QString titel;
        QString wert;
        bool operator==(const Bankzeile&) const = default;
    };

    // The fields are filled from `konto` at once.
    AccountEditModell(BankAccount konto, Speichern speichern, std::function<void()> close, QObject* parent = nullptr);

    // The account as it was when the sheet opened.
    const BankAccount& konto() const { return m_konto; }
    const QString& name() const { return m_name; }
    const QString& beschreibung() const { return m_beschreibung; }
    const QString& symbol() const { return m_symbol; }
    const QString& farbe() const { return m_farbe; }
    const QString& kontostand() const { return m_kontostand; }
    bool offline() const { return m_offline; }
    bool aufgeloest() const { return m_aufgeloest; }
    const QString& inhaber() const { return m_inhaber; }
    const QString& kontoart() const { return m_kontoart; }

    void setzeName(const QString& text);
    void setzeBeschreibung(const QString& text);
    void setzeSymbol(const QString& name);
    void setzeFarbe(const QString& name);
    void setzeKontostand(const QString& text);
    void setzeOffline(bool an);
    void setzeAufgeloest(bool an);
    void setzeInhaber(const QString& text);
    void setzeKontoart(const QString& art);

    // Whether the balance text is empty or an amount.
    bool standLesbar() const;
    bool sichernAktiv() const;
    // The preview: the typed name (the stored one while the field is empty), the description
    // and the stored balance in the account's currency.
    QString vorschauName() const;
    QString vorschauSaldo() const;
    QString kontostandHinweis() const;
    QString bestandHinweis() const;
    // The read-only rows of the "Bank" section.
    QList<Bankzeile> bankzeilen() const;
    // The note under the bank rows: the offline note for a stored offline account, else the
    // note under the FinTS address.
    QString bankHinweis() const;

    // What "Sichern" hands over.
    Kontoeinstellungen einstellungen() const;
    // Hands the fields to `speichern` and closes once it has finished; nothing while "Sichern"
    // is disabled or a save is under way.
    void sichern();

    static QString keineZahlText() { return QStringLiteral("Das ist keine Zahl."); }

private:
    BankAccount m_konto;
    Speichern m_speichern;
    QString m_name;
    QString m_beschreibung;
    QString m_symbol;
    QString m_farbe;
    QString m_kontostand;
    // The balance text the sheet opened with: saving leaves the balance alone while it stands.
    QString m_kontostandAnfang;
    bool m_offline = false;
    bool m_aufgeloest = false;
    QString m_inhaber;
    QString m_kontoart;
};

} // namespace pq
