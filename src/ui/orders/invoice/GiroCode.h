#pragma once

#include "model/Decimal.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace pq {

// The payment data of a GiroCode (EPC QR code for a SEPA credit transfer).
struct GiroCodeDaten
{
    QString empfaenger; // never empty
    QString iban; // normalised and valid
    std::optional<QString> bic;
    std::optional<Decimal> betrag; // always above zero
    std::optional<QString> waehrung; // upper case, "EUR" in a conforming code
    std::optional<QString> verwendungszweck; // the remittance text, else the reference
    std::optional<QString> referenz;
    // The name, the remittance text or the reference was longer than the order's field and is
    // cut to it.
    bool gekuerzt = false;

    bool operator==(const GiroCodeDaten&) const = default;
};

// Reads the text of a GiroCode; pure, any thread.
namespace GiroCode {

// The lengths of the texts a code hands to an order: the name and the remittance text as
// the transfer's fields take them, the reference as the EPC layout allows.
inline constexpr qsizetype nameHoechstens = 70;
inline constexpr qsizetype textHoechstens = 140;
inline constexpr qsizetype referenzHoechstens = 35;

// The payment data of a credit-transfer payload, or none when it is not one (service tag
// "BCD", version 001 or 002, identification "SCT", a payee name and a valid IBAN are
// required). Name, BIC, reference and text lose control characters and direction marks
// (Eingabetext::bereinigt) and are cut to the lengths above.
std::optional<GiroCodeDaten> parse(const QString& payload);

// Why a payload that names itself a credit-transfer GiroCode is not read: a version other
// than 001 and 002. None for every other payload.
std::optional<QString> abgelehnt(const QString& payload);

// The raw bytes of a QR code as text, decoded in the character set that line 3 names
// (1 UTF-8, 2–8 ISO 8859-1, -2, -4, -5, -7, -10, -15); bytes that set cannot decode, or an
// unknown set, fall back to UTF-8 and then to ISO 8859-1.
QString dekodiere(const QByteArray& roh);

// Both steps: the payment data of a code's raw bytes.
std::optional<GiroCodeDaten> parse(const QByteArray& roh);
std::optional<QString> abgelehnt(const QByteArray& roh);

// The amount line ("EUR12.50") as amount and currency. The currency is the first three
// characters when they are letters; the amount what follows, when that is only digits with
// at most two decimals after a "." and above zero.
std::pair<std::optional<Decimal>, std::optional<QString>> zerlegeBetrag(const QString& zeile);

} // namespace GiroCode

} // namespace pq
