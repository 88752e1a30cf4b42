#pragma once

#include "fints/message/FinTSKontobezug.h"
#include "fints/message/FinTSLesen.h" // tag
#include "model/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// SEPA order segments carrying a finished pain document, and their small helpers.
namespace pq::FinTS {

// HKCCS, a single SEPA credit transfer (also a transfer between own accounts).
Segment ueberweisung(
    int nummer, int version, const Kontobezug& konto, const QString& descriptor, const QByteArray& pain);
// HKDSE, a single SEPA direct debit.
Segment lastschrift(
    int nummer, int version, const Kontobezug& konto, const QString& descriptor, const QByteArray& pain);
// HKAUP, a foreign transfer.
Segment auslandsueberweisung(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<Decimal>& summe, const QString& waehrung);
// HKDME, a SEPA batch direct debit.
Segment sammellastschrift(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<Decimal>& summe, const QString& waehrung,
    std::optional<bool> einzelbuchung);

// The pain version a SEPA descriptor names ("pain.001.001.03"), nothing when none.
std::optional<QString> painFassung(const QString& descriptor);

// An amount as a FinTS value: magnitude, two decimals, decimal comma.
QString betragText(const Decimal& betrag);

} // namespace pq::FinTS
