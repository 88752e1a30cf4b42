/*
 * Checks mandate references with two anchored patterns, and checks amounts by sign, a cached
 * maximum and number of fraction digits.
 */
#include "model/Lastschriftregeln.h"

#include <QRegularExpression>

namespace pq::Lastschriftregeln {

bool istMandatsreferenz(const QString& text, bool mitLeerzeichen)
{
    static const QRegularExpression ohneBlank(QStringLiteral("^[A-Za-z0-9+?/\\-:().,']{1,35}$"));
    static const QRegularExpression mitBlank(QStringLiteral("^[A-Za-z0-9+?/\\-:().,' ]{1,35}$"));
    // Because the text is trimmed first, blanks at either end never count toward the 35 characters
    // or fail the match.
    return (mitLeerzeichen ? mitBlank : ohneBlank).match(text.trimmed()).hasMatch();
}

const Decimal& hoechstbetrag()
{
    static const Decimal wert = *Decimal::parse(u"999999999.99");
    return wert;
}

bool istBetrag(const Decimal& betrag)
{
    return betrag.signum() > 0 && betrag <= hoechstbetrag() && betrag.nachkommastellen() <= 2;
}

} // namespace pq::Lastschriftregeln
