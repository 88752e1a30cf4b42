#pragma once

#include "model/Decimal.h"
#include "model/Json.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

namespace pq {

// One day's closing balance in an account's balance history.
struct Saldostand
{
    QDateTime tag; // the first moment of the day the balance belongs to
    Decimal betrag;

    bool operator==(const Saldostand&) const = default;

    // The number of entries a history keeps.
    static constexpr int hoechstens = 2000;

    // An entry for the day that contains `zeitpunkt` in `zone`: its tag is the start of that day there.
    static Saldostand amTag(
        const QDateTime& zeitpunkt, const Decimal& betrag, const QTimeZone& zone = QTimeZone::systemTimeZone());

    // The history with `neu` merged in: entries of the same tag replaced, sorted oldest first
    // (stable), and cut from the oldest end to at most `grenze` entries.
    static QList<Saldostand> ergaenzt(const QList<Saldostand>& verlauf, const Saldostand& neu, int grenze = hoechstens);

    const QDateTime& id() const { return tag; }
};

namespace json {
template <> struct Codec<Saldostand>
{
    static void write(Writer& w, const Saldostand& s);
    static Saldostand read(const Value& v);
};
} // namespace json

} // namespace pq
