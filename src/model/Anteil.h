#pragma once

#include "model/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// One slice of a share chart (an account's balance in its group, a category's spending in
// a period).
struct Anteil
{
    QString id;
    QString name;
    Decimal wert;
    // A colour name; absent or "grau" means the slice has no colour of its own yet.
    std::optional<QString> farbname;
    // The currency of `wert`; absent for values without one. Slices of different currencies
    // cannot be parts of one whole.
    std::optional<QString> waehrung;

    bool operator==(const Anteil&) const = default;

    // The result of a split: what the chart draws. Defined below, once Anteil is complete:
    // its defaulted comparison compares a list of Anteil.
    struct Aufteilung;

    // The default largest number of slices drawn, the rest slice included.
    static constexpr int hoechstens = 8;
    static inline const QString uebrigeID = QStringLiteral("anteil.uebrige");

    // A slice whose id is its name when none is given.
    static Anteil neu(const std::optional<QString>& id, const QString& name, const Decimal& wert,
        const std::optional<QString>& farbname = std::nullopt, const std::optional<QString>& waehrung = std::nullopt);

    // The nine colours handed out to slices without one, in order ("grau" is not among them).
    static const QStringList& palette();

    // Leaves out slices of zero or below, keeps the largest (stable), folds the rest into one
    // grey slice "Übrige (n)" when more than `grenze` remain (a `grenze` below 2 means no
    // limit), colours and makes ids unique. Only slices in one currency are drawn: the given
    // `waehrung`, else the currency of the first slice that has one.
    static Aufteilung aufteilung(
        const QList<Anteil>& roh, int grenze = hoechstens, const std::optional<QString>& waehrung = std::nullopt);

    // Hands free palette colours to slices without a colour of their own, in order; "grau"
    // when none is left.
    static QList<Anteil> eingefaerbt(const QList<Anteil>& stuecke);

    // Makes ids unique by appending "#2", "#3" … to repeated ones.
    static QList<Anteil> eindeutig(const QList<Anteil>& stuecke);
};

struct Anteil::Aufteilung
{
    QList<Anteil> stuecke; // largest first, the rest slice last
    int ausgelassen = 0; // slices left out because their value was zero or below
    // The currency of every slice drawn (absent when the slices carry none).
    std::optional<QString> waehrung;
    // Slices left out because their currency is not `waehrung`.
    int andereWaehrung = 0;

    bool operator==(const Aufteilung&) const = default;

    Decimal summe() const;
    bool istZeigbar() const { return stuecke.size() > 1; }
    // The slice's share of `summe` for its percentage label; 0 when the sum is not positive.
    double anteil(const Anteil& stueck) const;
};

} // namespace pq
