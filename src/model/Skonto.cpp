/*
 * Cash discount and the money texts around it. `abzug` rounds the discount to cents, so
 * `zahlbetrag` is exact to the cent: 175,00 at 2 percent is 350/100 = 3,50 off and 171,50 to pay.
 * `hinweis` builds its text from `prozentText` and `geldText`.
 */
#include "model/Skonto.h"

#include "model/CSV.h"

namespace pq::Skonto {

Decimal abzug(const Decimal& von, const Decimal& prozent)
{
    if (von.signum() <= 0 || prozent.signum() <= 0)
        return Decimal();
    return (von * prozent).geteilt(Decimal(100), 2, Decimal::Rundung::halbWeg);
}

Decimal zahlbetrag(const Decimal& von, const Decimal& prozent)
{
    return von - abzug(von, prozent);
}

QString prozentText(const Decimal& prozent)
{
    return CSV::decimalString(prozent);
}

QString geldText(const Decimal& betrag)
{
    const Decimal cent = betrag.gerundet(2, Decimal::Rundung::halbWeg);
    // toFixed keeps the sign of a negative amount that rounds to zero ("-0.00"); no cents, no minus.
    QString text = cent.abs().toFixed(2);
    // Only the decimal point is replaced, so 1234.5 becomes "1234,50" with no grouping.
    text.replace(u'.', u',');
    return cent.isNegative() ? u'-' + text : text;
}

QString hinweis(const Decimal& prozent, const Decimal& abzug)
{
    return QStringLiteral("Skonto ") + prozentText(prozent) + QStringLiteral(" Prozent ") + geldText(abzug)
        + QStringLiteral(" Euro");
}

} // namespace pq::Skonto
