#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/MoneyMoneyBrueckeDaten.h"
#include "model/MoneyMoneyUebernahme.h"
#include "platform/Hintergrundauftrag.h"
#include "store/AccountStore.h"

#include <QDate>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace pq {

class MoneyMoneyHost;

// One take-over run: reads the chosen accounts one after another on a worker thread, reports
// its progress queued on the GUI thread, then hands the records to `uebernehmen` there and
// reports the result text. It belongs to a long-lived owner (the main window), not to the
// sheet, so closing the sheet does not stop it; it deletes itself at the end.
class MoneyMoneyUebernahmeLauf : public QObject
{
    Q_OBJECT

public:
    using Uebernehmen = std::function<QFuture<AccountStore::Uebernommen>(
        const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien)>;

    struct Auftrag
    {
        QList<MoneyMoneyBruecke::Eintrag> eintraege; // MoneyMoney's whole list
        QList<qsizetype> gewaehlt; // indexes of the chosen entries, in list order
        QList<BankAccount> konten;
        QList<Category> kategorien;
        std::optional<QDateTime> ab; // none: all postings
    };

    // What the reads brought.
    struct Gelesen
    {
        QList<MoneyMoneyUebernahme> eintraege;
        QList<Category> neueKategorien;
        QStringList gescheitert;
    };

    MoneyMoneyUebernahmeLauf(Auftrag auftrag, MoneyMoneyHost& host, Uebernehmen uebernehmen, QObject* eigner);
    ~MoneyMoneyUebernahmeLauf() override;

    // The reads of the chosen accounts, as the worker runs them; `fortschritt` gets each text.
    static Gelesen lies(const Auftrag& auftrag, MoneyMoneyHost& host,
        const std::function<void(const QString&)>& fortschritt, std::stop_token stopp = {});
    // The one-line result.
    static QString ergebnistext(const AccountStore::Uebernommen& ergebnis, const Gelesen& gelesen);

Q_SIGNALS:
    void fortschritt(const QString& text);
    void fertig(const QString& meldung);

private:
    void gelesen(Gelesen g);

    Uebernehmen m_uebernehmen;
    std::unique_ptr<Hintergrundauftrag<Gelesen>> m_auftrag;
};

// The take-over sheet's state: MoneyMoney's account list (read on a worker thread), the
// choice, the options, progress and result, and the texts of the rows and the status line.
class MoneyMoneyUebernahmeModell : public QObject
{
    Q_OBJECT

public:
    using Uebernehmen = MoneyMoneyUebernahmeLauf::Uebernehmen;

    struct Eingaben
    {
        QList<BankAccount> konten;
        QList<Category> kategorien;
        Uebernehmen uebernehmen;
        std::function<void()> close;
        MoneyMoneyHost* host = nullptr; // null: MoneyMoneyHost::system()
        // Owns the runs; null: the model (then a run ends with it).
        QObject* eigner = nullptr;
        QDateTime jetzt = QDateTime::currentDateTime();
    };

    explicit MoneyMoneyUebernahmeModell(Eingaben eingaben, QObject* parent = nullptr);
    ~MoneyMoneyUebernahmeModell() override;

    // Reads MoneyMoney's account list; `geaendert` follows when it is in.
    void lade();
    bool laedt() const { return m_laden != nullptr; }

    const QList<MoneyMoneyBruecke::Eintrag>& eintraege() const { return m_eintraege; }
    const QSet<QString>& gewaehlt() const { return m_gewaehlt; }
    bool alles() const { return m_alles; }
    QDate ab() const { return m_ab; }
    bool laeuft() const { return m_laeuft; }
    const std::optional<QString>& fortschritt() const { return m_fortschritt; }
    const std::optional<QString>& meldung() const { return m_meldung; }
    const std::optional<QString>& fehler() const { return m_fehler; }

    // The accounts of the list (no groups), in order.
    QList<MoneyMoneyBruecke::Eintrag> waehlbar() const;
    // The existing account with the entry's IBAN, the first in order.
    std::optional<BankAccount> ziel(const MoneyMoneyBruecke::Eintrag& eintrag) const;
    QString hinweis() const;
    QString status() const;
    // The second line of a row.
    QString detail(qsizetype index) const;
    bool uebernehmenAktiv() const { return !m_laeuft && !m_gewaehlt.isEmpty(); }

    void setzeAngehakt(const QString& kennung, bool wert);
    void setzeAlles(bool wert);
    void setzeAb(const QDate& tag);
    // "Übernehmen".
    void starten();
    void schliessen();

Q_SIGNALS:
    void geaendert();

private:
    Eingaben m_e;
    MoneyMoneyHost& m_host;
    std::unique_ptr<Hintergrundauftrag<QList<MoneyMoneyBruecke::Eintrag>>> m_laden;
    QList<MoneyMoneyBruecke::Eintrag> m_eintraege;
    QSet<QString> m_gewaehlt;
    bool m_alles = true;
    QDate m_ab;
    bool m_laeuft = false;
    std::optional<QString> m_fortschritt;
    std::optional<QString> m_meldung;
    std::optional<QString> m_fehler;
};

} // namespace pq
