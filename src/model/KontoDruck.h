#pragma once

#include "model/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pq {

// The account statement a posting list hands to the printer: the account's head data, the
// rows to print (pending first, then booked, each newest first) and the seven print options
// the user last chose. Plain values; the printer lays them out.
namespace KontoDruck {

struct Zeile
{
    QDateTime datum;
    std::optional<QDateTime> valuta;
    QString empfaenger;
    QString zweck;
    std::optional<QString> art;
    std::optional<QString> gegenkonto;
    Decimal betrag;
    std::optional<Decimal> saldo; // the balance after this posting; none for pending rows
    bool vorgemerkt = false;
    std::optional<QString> kategorie;
    std::optional<QString> konto; // the account name, used when grouping by account
    // The row's currency when it differs from the statement's; absent: the statement's. Sums
    // are kept per currency, never added across.
    std::optional<QString> waehrung;

    bool operator==(const Zeile&) const = default;
};

struct Optionen
{
    bool kategorien = true;
    bool zweckKurz = false;
    bool summen = true;
    bool neuesteZuerst = true;
    bool kontostand = true;
    bool tagessaldo = true;
    bool nachKontoGruppieren = false;

    bool operator==(const Optionen&) const = default;
};

struct Auszug
{
    QString kontoname;
    std::optional<QString> bank;
    std::optional<QString> iban;
    std::optional<QString> bic;
    std::optional<QString> inhaber;
    Decimal kontostand;
    QString waehrung;
    QString zeitraum; // the period as shown on the statement
    QDateTime gedrucktAm;
    QList<Zeile> zeilen;
    Optionen optionen;

    bool operator==(const Auszug&) const = default;
};

} // namespace KontoDruck

// Prints an account statement. The account page builds the statement and hands it over; the
// printing side (print panel, preview, page layout) implements this, so the page never opens
// the print panel itself. Tests capture the statements instead.
class Kontodrucker
{
public:
    virtual ~Kontodrucker() = default;
    virtual void drucken(const KontoDruck::Auszug& auszug) = 0;
};

} // namespace pq
