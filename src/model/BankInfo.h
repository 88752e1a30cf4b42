#pragma once

#include <QHashFunctions>
#include <QString>

namespace pq {

// One bank of the bank directory.
struct BankInfo
{
    QString bankCode; // eight digits, exactly as the list writes the key
    QString name;
    QString city;
    QString bic; // empty when the list has none
    QString fintsURL; // FinTS PIN/TAN address; empty when the list has none

    bool operator==(const BankInfo&) const = default;
};

inline size_t qHash(const BankInfo& b, size_t seed = 0)
{
    return qHashMulti(seed, b.bankCode, b.name, b.city, b.bic, b.fintsURL);
}

} // namespace pq
