#pragma once

#include "model/Decimal.h"
#include "model/Json.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pq {

// One position of a depot: a security with quantity, latest price, purchase price and value.
struct Wertpapier
{
    std::optional<QString> isin;
    std::optional<QString> wkn;
    QString name;
    std::optional<Decimal> anzahl; // units, or a nominal amount when istNennwert
    bool istNennwert = false;
    std::optional<Decimal> kurs; // per unit, or percent of the nominal when kursInProzent
    std::optional<QString> kurswaehrung;
    bool kursInProzent = false;
    std::optional<QDateTime> kursTag;
    std::optional<QString> kursort;
    std::optional<Decimal> einstand; // purchase price per unit
    std::optional<QString> einstandswaehrung;
    std::optional<Decimal> wert; // value of the whole position
    std::optional<QString> waehrung;

    bool operator==(const Wertpapier&) const = default;

    // isin when present (even empty), else wkn, else name.
    QString id() const;
    std::optional<Decimal> einstandswert() const;
    std::optional<Decimal> gewinn() const;
    std::optional<Decimal> gewinnAnteil() const;
};

namespace json {
template <> struct Codec<Wertpapier>
{
    static void write(Writer& w, const Wertpapier& p);
    static Wertpapier read(const Value& v);
};
} // namespace json

} // namespace pq
