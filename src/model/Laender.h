#pragma once

#include <QList>
#include <QString>

// The countries an order's payee may live in: every two-letter ISO 3166 region the locale data
// knows, with its name in the current locale, sorted by that name.
namespace pq::Laender {

struct Land
{
    QString code; // "AT"
    QString name; // "Österreich"
    bool operator==(const Land&) const = default;
};

// Built once per process on first use (any thread; callers arriving meanwhile wait), in the
// locale current at that moment; codes without a name are left out.
const QList<Land>& liste();

} // namespace pq::Laender
