#pragma once

#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "model/Zahlungsauftrag.h"

#include <QList>
#include <QString>
#include <optional>

// Keeps stored standing orders and the standing orders held at the bank in step: finds the
// held order a stored one stands for, and decides whether the bank allows a change. Pure
// functions on values; they never throw and may be called from any thread.
namespace pq::Dauerauftragsabgleich {

// The held standing order the stored order stands for. Only held orders of kind
// `dauerauftrag` count. A stored order with a bank order id matches the first of them with
// exactly that id and nothing else; one without matches the only held order for which
// `passt` holds, none when no or several do.
std::optional<FinTS::Bestandsauftrag> passender(const Zahlungsauftrag& zu, const QList<FinTS::Bestandsauftrag>& unter);

// Whether the held order, read as a payment order of the stored order's account, has the
// same payee IBAN (normalised, not empty) and exactly the same amount. The kind of the held
// order is not looked at; an order whose document does not read, holds no payment or has no
// payee IBAN never matches.
bool passt(const Zahlungsauftrag& auftrag, const FinTS::Bestandsauftrag& zu);

// Whether the order runs in weeks: it has no rhythm with a month step.
bool istWoechentlich(const Zahlungsauftrag& auftrag);

// The execution day the bank is sent for the order. Weekly: the ISO weekday (1 Monday … 7
// Sunday) of the first execution in the local calendar, whatever day is stored (a stored day
// is a day of the month, or the bank's weekday of a held order); 1 without a first execution.
// Monthly: the stored day, else the first execution's day of the month, else 1.
int ausfuehrungstag(const Zahlungsauftrag& auftrag);

// The first change from `von` to `zu` the bank's rules forbid, as a German phrase ("den
// Betrag", "den Rhythmus" …) for the message that the order cannot be changed; none when
// every change is allowed. The execution day of a weekly order is compared as it is sent.
std::optional<QString> unzulaessigeAenderung(
    const Zahlungsauftrag& von, const Zahlungsauftrag& zu, const FinTS::Dauerauftragsaenderung& erlaubt);

} // namespace pq::Dauerauftragsabgleich
