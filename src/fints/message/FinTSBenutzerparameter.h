#pragma once

#include "fints/message/FinTSAntwort.h"
#include "model/RawValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user parameter data (HIUPA, HIUPD) and the customer system id (HISYN). The HKSYN
// builder lives with the dialog messages (FinTS::synchronisierung).
namespace pq::FinTS {

enum class Kontoart { giro, spar, festgeld, depot, kredit, kreditkarte, fonds, bauspar, versicherung, sonstige };

QString rawValue(Kontoart art);
// Every case in table order.
QList<Kontoart> alleKontoarten();
// The kind of the UPD's account-kind number; sonstige when absent or out of the known ranges.
Kontoart kontoart(std::optional<int> nummer);
QString bezeichnung(Kontoart art);
QString symbol(Kontoart art);

// One account reported in HIUPD.
struct GemeldetesKonto
{
    QString kontonummer;
    std::optional<QString> unterkonto;
    QString laendercode = QStringLiteral("280");
    QString bankleitzahl;
    std::optional<QString> iban;
    std::optional<QString> kundenID;
    std::optional<int> kontoart;
    std::optional<QString> waehrung;
    std::optional<QString> inhaber;
    std::optional<QString> produkt;
    QStringList erlaubteVorfaelle;

    QString id() const;
    // Some banks list an anonymous stand-in ("9999999999" without IBAN, holder "anonym")
    // among the accounts; it is no account of the user.
    bool istPlatzhalter() const { return kontonummer == QStringLiteral("9999999999") && (!iban || iban->isEmpty()); }
    bool istKonto() const { return !kontonummer.isEmpty() && !istPlatzhalter(); }
    bool kann(const QString& kennung) const { return erlaubteVorfaelle.contains(kennung); }
    // The kind of the account-kind number. Without a kind the bank names, an account that
    // allows the holdings (HKWPD) and no postings is a securities account: some banks
    // report their depots so.
    Kontoart art() const;
    QString bezeichnung() const;
    QString namensvorschlag() const;

    bool operator==(const GemeldetesKonto&) const = default;
};

struct Benutzerparameter
{
    std::optional<QString> benutzerkennung;
    std::optional<int> updVersion;
    std::optional<QString> benutzername;
    QList<GemeldetesKonto> konten;
    std::optional<QString> kundensystemID;

    bool operator==(const Benutzerparameter&) const = default;
};

// The width of one holder-name field of HIUPD.
inline constexpr int namenszeile = 27;

Benutzerparameter benutzerparameter(const Antwort& antwort);
std::optional<GemeldetesKonto> konto(const Segment& hiupd);
QString zusammengesetzterName(const QString& a, const QString& b);
std::optional<QString> inhaber(const QString& iban, const QList<GemeldetesKonto>& konten);

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::Kontoart> fromRaw<FinTS::Kontoart>(const QString& raw);
}
