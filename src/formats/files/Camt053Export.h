#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"
#include "model/RawValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The postings of accounts, pending ones included, as an ISO 20022 bank-to-customer
// statement (camt.053) in version 001.02 or 001.08 that passes the ISO schemas.
namespace pq::Camt053Export {

enum class Fassung { zwei, acht };

const QList<Fassung>& alleFassungen();
QString rawValue(Fassung fassung); // "camt.053.001.02", "camt.053.001.08"
QString anzeige(Fassung fassung); // "Version 2", "Version 8"
QString namensraum(Fassung fassung);

// "<Sts>code</Sts>" in version 2, "<Sts><Cd>code</Cd></Sts>" in version 8.
QString status(Fassung fassung, const QString& code);
// The party ("Dbtr" or "Cdtr") with its name (left out when empty, cut to 140 characters)
// and, for a valid IBAN, its account.
QString partei(Fassung fassung, const QString& rolle, const QString& name, const std::optional<QString>& iban);

// The whole document. `erzeugtAm` defaults to now, `nachrichtID` to "PQSF" and the Unix
// time in seconds; statement i (from 0) has the id nachrichtID + "-" + (i + 1).
QString xml(const QList<BankAccount>& konten, Fassung fassung = Fassung::zwei,
    const std::optional<QDateTime>& erzeugtAm = std::nullopt, const std::optional<QString>& nachrichtID = std::nullopt);
// The UTF-8 bytes of `xml`, as the file holds them.
QByteArray daten(const QList<BankAccount>& konten, Fassung fassung = Fassung::zwei,
    const std::optional<QDateTime>& erzeugtAm = std::nullopt, const std::optional<QString>& nachrichtID = std::nullopt);

// XML escaping of &, <, >, " and '; tab and LF stay, other control characters and
// characters XML cannot hold are dropped.
QString escape(QStringView text);
QString zeitpunkt(const QDateTime& zeitpunkt); // 2024-07-01T12:00:00+02:00, local time
QString betragText(const Decimal& betrag); // absolute, two decimals, point
QString tagText(const QDateTime& datum); // yyyy-MM-dd, local time

// The purpose in chunks of at most 140 characters (the length of one Ustrd), cut at
// blanks where possible, so that joining them with one blank gives it back.
QStringList zweckstuecke(const QString& zweck);

} // namespace pq::Camt053Export

namespace pq {
template <> std::optional<Camt053Export::Fassung> fromRaw<Camt053Export::Fassung>(const QString& raw);
} // namespace pq
