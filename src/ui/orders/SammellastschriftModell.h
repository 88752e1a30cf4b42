#pragma once

#include "model/BankAccount.h"
#include "model/Sammellastschrift.h"
#include "model/Vorlagenordner.h"
#include "ui/orders/Auftragsmodell.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

class Einstellungen;

// The batch direct-debit window without widgets: the check of one template folder's mandates
// (with the stored creditor identifier and the bank's item limit, read afresh at every use and
// announced when they change), the common sequence type and due date with the bank's lead time,
// and the orders it hands over. Clock and ids are injected, so tests fix both.
class SammellastschriftModell : public Formularmodell
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;
    using Kennungen = std::function<QString()>;
    using Sequenz = Zahlungsauftrag::Sequenz;

    struct Eingaben
    {
        Vorlagenordner ordner;
        QList<Vorlage> vorlagen; // those directly in the folder, in the caller's order
        QList<BankAccount> konten;
        std::optional<int> hoechstens; // none: the bank's stored limit, if any
        std::function<void(const QList<Zahlungsauftrag>&)> speichern;
        std::function<void()> close;
    };

    explicit SammellastschriftModell(Eingaben eingaben, Einstellungen& einstellungen, Uhr uhr = {},
        Kennungen kennungen = {}, QObject* parent = nullptr);
    ~SammellastschriftModell() override;

    const Eingaben& eingaben() const { return m_e; }

    // State.
    QDateTime faelligkeit;
    Sequenz sequenz = Sequenz::wiederkehrend;

    // Moves the due date to the bank's earliest one when it lies before.
    void beimOeffnen() override;
    void waehleSequenz(Sequenz neu);
    void setzeFaelligkeit(const QDateTime& tag);

    // The bank code of the first mandate's account; none without one.
    std::optional<QString> bankleitzahl() const;
    Sammellastschrift::Befund befund() const;
    QString kontoname() const;
    QString kopfzeile() const;
    std::optional<QDateTime> fruehesterTermin() const;
    bool zuFrueh() const;
    QString terminzeile() const;
    QString fusstext() const;
    bool einreichbar() const { return befund().istEinreichbar(); }
    // "Ein Mandat" or "n Mandate"; "Summe 1.234,50 EUR"; the line under a mandate's name.
    QString anzahlText() const;
    QString summeText() const;
    static QString details(const Zahlungsauftrag& mandat);
    static QString betragText(const Zahlungsauftrag& mandat);
    QString uebersprungenText() const;

    // "Übernehmen": the orders of the batch to `speichern`, then closes.
    void uebernimm();

private:
    void richteTermin();

    Eingaben m_e;
    Einstellungen& m_einstellungen;
    Uhr m_uhr;
    Kennungen m_kennungen;
    QList<QMetaObject::Connection> m_verbindungen;
};

} // namespace pq
