#pragma once

#include "model/Decimal.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Reader of ISO 20022 customer credit transfer initiations (pain.001) of any version, as
// banks report their standing and scheduled orders. Elements are matched by their local
// names and the names of their parents only; namespaces and version numbers do not matter.
namespace pq::Pain001 {

// One credit transfer. Values given once per payment information block (debtor, execution
// date) are copied into each of its transactions.
struct Zahlung
{
    std::optional<QString> empfaenger;
    std::optional<QString> empfaengerIBAN; // normalised
    std::optional<QString> empfaengerBIC;
    std::optional<Decimal> betrag;
    QString waehrung = QStringLiteral("EUR");
    std::optional<QString> zweck; // the unstructured lines joined by one blank
    std::optional<QString> referenz; // end-to-end id; "NOTPROVIDED" gives none
    std::optional<QDateTime> ausfuehrung; // 12:00 local time of the requested day
    std::optional<QString> auftraggeber;
    std::optional<QString> auftraggeberIBAN; // normalised

    bool operator==(const Zahlung&) const = default;
};

class LeseFehler : public UserErrorBase<LeseFehler>
{
public:
    enum class Art { keinPain, zuGross };

    static LeseFehler keinPain();
    static LeseFehler zuGross();

    Art art() const noexcept { return m_art; }

private:
    LeseFehler(Art art, QString text)
        : UserErrorBase(std::move(text))
        , m_art(art)
    {
    }
    Art m_art;
};

// The transactions of one document in document order. Throws LeseFehler when the data hold
// no CstmrCdtTrfInitn or exceed the size limit. A document that breaks off after that
// element yields the transactions completed before the break.
QList<Zahlung> lies(const QByteArray& daten);

// Amount text ("12.50") to an amount; absent when empty, with a comma or unreadable.
std::optional<Decimal> betrag(const QString& text);
// Date or date-time text (its first ten characters, "yyyy-MM-dd") to 12:00 of that day in
// the local time zone; absent for anything else, impossible days included.
std::optional<QDateTime> tag(const QString& text);

} // namespace pq::Pain001
