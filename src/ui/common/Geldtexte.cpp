/*
 * Formats totals per currency into one line, each amount formatted with its own currency code.
 */
#include "ui/common/Geldtexte.h"

#include "model/Geldformat.h"

#include <QStringList>

namespace pq::Geldtexte {

QString summen(const QMap<QString, Decimal>& summen)
{
    QStringList teile;
    const QString eur = QStringLiteral("EUR");
    if (summen.contains(eur))
        teile.append(formattedMoney(summen.value(eur), eur));
    // QMap iterates in key order; EUR, already added first, is skipped here.
    for (auto it = summen.cbegin(); it != summen.cend(); ++it) {
        if (it.key() != eur)
            teile.append(formattedMoney(it.value(), it.key()));
    }
    return teile.join(QStringLiteral(" · "));
}

} // namespace pq::Geldtexte
