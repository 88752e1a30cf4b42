#pragma once

#include "fints/message/FinTSAntwort.h"
#include "model/RawValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The payee name check: the request HKVPP, the execution HKVPA, the waiver HKVOO and the
// reader of the bank's answer HIVPP.
namespace pq::FinTS {

enum class Pruefergebnis { uebereinstimmung, naheDran, keineUebereinstimmung, nichtMoeglich, ausstehend };
QString rawValue(Pruefergebnis ergebnis);
QList<Pruefergebnis> allePruefergebnisse();
QString titel(Pruefergebnis ergebnis);
bool istUnbedenklich(Pruefergebnis ergebnis);

// One HIVPP answer.
struct Namensabgleich
{
    std::optional<QByteArray> vopID;
    std::optional<QDateTime> gueltigBis;
    std::optional<QByteArray> pollingID;
    std::optional<QString> descriptor;
    std::optional<QByteArray> statusReport;
    std::optional<Pruefergebnis> ergebnis;
    std::optional<QString> empfaengerIBAN;
    std::optional<QString> abweichenderName;
    std::optional<QString> grund;
    std::optional<QString> aufklaerungstext;
    std::optional<int> wartezeit;

    // The bank has not finished the check yet.
    bool laeuftNoch() const;

    bool operator==(const Namensabgleich&) const = default;
};

// What a pain.002 payment status report says about the check.
struct Pruefbericht
{
    std::optional<Pruefergebnis> ergebnis;
    std::optional<QString> abweichenderName;
    std::optional<QString> empfaengerIBAN;
};
// Reads the report: the transaction status (the least favourable of several), else the group
// status when it is a result code. Nothing for an unreadable or oversized report.
Pruefbericht pruefbericht(const QByteArray& bericht);

Segment namensabgleichAuftrag(int nummer, int version, const QStringList& formate,
    const std::optional<QByteArray>& pollingID, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt);
Segment namensabgleichAusfuehren(int nummer, int version, const QByteArray& vopID);
Segment namensabgleichVerzicht(int nummer, int version);
std::optional<Namensabgleich> namensabgleich(const Antwort& antwort);

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::Pruefergebnis> fromRaw<FinTS::Pruefergebnis>(const QString& raw);
}
