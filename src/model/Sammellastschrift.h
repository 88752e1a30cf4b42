#pragma once

#include "model/Decimal.h"
#include "model/Uuid.h"
#include "model/Vorlage.h"
#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The check of a template folder for a batch direct debit, and the orders of the batch.
namespace pq::Sammellastschrift {

// What the check found.
struct Befund
{
    QList<Zahlungsauftrag> mandate; // the folder's direct debits, in template order
    QStringList uebersprungen; // names of the templates that are not direct debits
    // The sum of the mandates in `waehrung`; mandates in another currency cannot be added to
    // it (and draw their own complaint).
    Decimal summe;
    QString waehrung = QStringLiteral("EUR"); // of the first mandate
    QStringList beanstandungen; // German sentences, in a fixed order

    bool operator==(const Befund&) const = default;

    qsizetype anzahl() const { return mandate.size(); }
    // No complaint and more than one mandate.
    bool istEinreichbar() const { return beanstandungen.isEmpty() && mandate.size() > 1; }
    // The one direct-debit kind of the mandates that have one; absent when none has or they differ.
    std::optional<Zahlungsauftrag::Lastschriftart> art() const;
};

// Checks the templates of one folder; `hoechstens` is the bank's item limit when known.
Befund pruefe(
    const QList<Vorlage>& vorlagen, const QString& glaeubigerID, std::optional<int> hoechstens = std::nullopt);

// Names mandates in a complaint: "einem Mandat", "A", "A und B", "A und 2 weiteren".
QString aufzaehlung(const QList<Zahlungsauftrag>& auftraege);

// Copies of the mandates with new ids, the due date, the sequence type, one batch id and
// the creation time `jetzt`. No check: callers offer this only for an `istEinreichbar` result.
QList<Zahlungsauftrag> auftraege(const Befund& aus, const QDateTime& faelligkeit, Zahlungsauftrag::Sequenz sequenz,
    const QString& kennung = Uuid::neu(), const QDateTime& jetzt = QDateTime::currentDateTimeUtc());

} // namespace pq::Sammellastschrift
