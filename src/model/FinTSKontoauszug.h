#pragma once

#include <QByteArray>
#include <optional>

namespace pq::FinTS {

// One electronic account statement as fetched from the bank.
struct Kontoauszug
{
    QByteArray pdf;
    std::optional<QByteArray> quittung; // receipt code for the acknowledgement
    std::optional<int> nummer; // statement number
    std::optional<int> jahr; // statement year

    bool operator==(const Kontoauszug&) const = default;

    // The document starts with "%PDF".
    bool istPDF() const;
};

} // namespace pq::FinTS
