#pragma once

#include "formats/bank/Pain001Export.h"
#include "model/Decimal.h"
#include "model/Zahlungsauftrag.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Writer of ISO 20022 customer direct debit initiations (pain.008.001.02 and
// pain.008.003.02, German DK customer schemas, whose elements we use are the same): one
// group header and one payment information block of one creditor with any number of direct
// debits and their mandates. Built like the pain.001 writer and with its text functions;
// it throws Pain001Export::Fehler for what the schema cannot carry.
namespace pq::Pain008Export {

struct Glaeubiger
{
    QString name;
    QString iban;
    std::optional<QString> bic;
    QString kennung; // SEPA creditor identifier

    bool operator==(const Glaeubiger&) const = default;
};

struct Posten
{
    QString zahlungspflichtiger;
    QString iban;
    std::optional<QString> bic;
    Decimal betrag;
    QString waehrung = QStringLiteral("EUR");
    std::optional<QString> zweck;
    std::optional<QString> referenz; // end-to-end reference
    QString mandatsreferenz;
    QDateTime mandatsdatum;
    std::optional<QString> strasse;
    std::optional<QString> ort;
    std::optional<QString> land; // ISO country code of the debtor

    bool operator==(const Posten&) const = default;
};

inline const QString standardFassung = QStringLiteral("pain.008.001.02");

// The versions this writer produces.
QStringList schreibbareFassungen();

// The document as UTF-8 bytes, with a new message identifier and the current time.
QByteArray daten(const Glaeubiger& glaeubiger, const QList<Posten>& posten, Zahlungsauftrag::Lastschriftart art,
    Zahlungsauftrag::Sequenz sequenz, const QDateTime& faelligkeit, bool sammelbuchung = false,
    const QString& fassung = standardFassung);

// The document text. Besides the refusals of the pain.001 writer, a mandate reference or
// creditor identifier outside its SEPA form is refused rather than changed: the bank
// matches them against the signed mandate.
QString xml(const Glaeubiger& glaeubiger, const QList<Posten>& posten, Zahlungsauftrag::Lastschriftart art,
    Zahlungsauftrag::Sequenz sequenz, const QDateTime& faelligkeit, bool sammelbuchung, const QString& nachrichtID,
    const QDateTime& erstellt, const QString& fassung = standardFassung);

} // namespace pq::Pain008Export
