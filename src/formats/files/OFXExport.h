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

// The booked postings of accounts as an Open Financial Exchange bank statement response,
// version 1.6 (SGML) or 2.1.1 (XML), one statement per account, each a checking account.
namespace pq::OFXExport {

enum class Fassung { eins, zwei };

const QList<Fassung>& alleFassungen();
QString rawValue(Fassung fassung); // "1.6", "2.1.1"
QString anzeige(Fassung fassung); // "OFX 1 (SGML)", "OFX 2 (XML)"
bool istXML(Fassung fassung);

// Lengths the format allows for a payee name and a memo, in characters.
inline constexpr int nameLaenge = 32;
inline constexpr int memoLaenge = 255;

// The UTF-8 bytes of `text`.
QByteArray daten(const QList<BankAccount>& konten, Fassung fassung = Fassung::eins,
    const std::optional<QDateTime>& erzeugtAm = std::nullopt);
// The whole document, lines ending in CR LF.
QString text(const QList<BankAccount>& konten, Fassung fassung = Fassung::eins,
    const std::optional<QDateTime>& erzeugtAm = std::nullopt);

QStringList kopf(Fassung fassung);
// "<NAME>value" in version 1, "<NAME>value</NAME>" in version 2, the value escaped.
QString blatt(const QString& name, const QString& wert, Fassung fassung);
// Tab, LF and CR become blanks; &, < and > entities; other control characters dropped.
QString maskiert(QStringView text);
QString zeitText(const QDateTime& zeitpunkt); // yyyyMMddHHmmss, local time
QString tagText(const QDateTime& datum); // yyyyMMdd, local time
QString betragText(const Decimal& betrag); // signed, two decimals, point
// ACCTID of the account: its account number, the account number of a German IBAN, the
// IBAN, or the account's id.
QString kontonummer(const BankAccount& konto);
// Trimmed of white space and line breaks, the first n characters.
QString kuerze(QStringView text, int n);

} // namespace pq::OFXExport

namespace pq {
template <> std::optional<OFXExport::Fassung> fromRaw<OFXExport::Fassung>(const QString& raw);
} // namespace pq
