#pragma once

#include <QByteArray>

// Synthetic statements of realistic shape for the reader benchmarks: one account, a mix of
// credits and debits with SEPA purposes, names and references.
namespace pq::bench {

QByteArray mt940Auszug(int umsaetze);
QByteArray camt053Auszug(int umsaetze);

} // namespace pq::bench
