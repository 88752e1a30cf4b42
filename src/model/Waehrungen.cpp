/*
 * Names currencies through ICU's currency data for a locale and orders currency codes with the
 * euro first. gaengig hands out one shared list that is built on its first call.
 */
#include "model/Waehrungen.h"

#include "model/Lokalisierung.h"

#include <unicode/ucurr.h>

#include <algorithm>

namespace pq::Waehrungen {

const QStringList& gaengig()
{
    static const QStringList liste { QStringLiteral("CHF"), QStringLiteral("USD"), QStringLiteral("GBP"),
        QStringLiteral("DKK"), QStringLiteral("NOK"), QStringLiteral("SEK"), QStringLiteral("PLN"),
        QStringLiteral("CZK"), QStringLiteral("HUF"), QStringLiteral("CAD"), QStringLiteral("AUD"),
        QStringLiteral("JPY"), QStringLiteral("TRY") };
    return liste;
}

QString name(const QString& code, const QString& gebietsschema)
{
    // ICU reads exactly three letters; anything else has no name.
    if (code.size() != 3
        || !std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; }))
        return code;
    const QString ort = gebietsschema.isEmpty() ? Lokalisierung::gebietsschema() : gebietsschema;
    // ICU locale ids use underscores, so "de-DE" becomes "de_DE".
    const QByteArray ortLatin = QString(ort).replace(u'-', u'_').toLatin1();
    // The lookup uses the upper-case code, so "usd" is looked up as "USD". The result still starts
    // with the code as it was passed.
    const QString gross = code.toUpper();
    UErrorCode status = U_ZERO_ERROR;
    UBool auswahl = false;
    int32_t laenge = 0;
    const UChar* text = ucurr_getName(reinterpret_cast<const UChar*>(gross.utf16()), ortLatin.constData(),
        UCURR_LONG_NAME, &auswahl, &laenge, &status);
    if (U_FAILURE(status) || !text || laenge <= 0)
        return code;
    const QString benannt = QString(reinterpret_cast<const QChar*>(text), laenge);
    // ICU answers with the code itself when it knows no name.
    if (benannt.compare(gross, Qt::CaseInsensitive) == 0)
        return code;
    return code + QStringLiteral(" \u2013 ") + benannt;
}

bool vor(const QString& a, const QString& b)
{
    // Returning false for equal codes keeps this a strict ordering usable with std::sort. Example:
    // vor("EUR", "AUD") is true, and vor("CHF", "USD") falls through to the code comparison and is
    // also true.
    if (a == b)
        return false;
    if (a == u"EUR")
        return true;
    if (b == u"EUR")
        return false;
    return a < b;
}

} // namespace pq::Waehrungen
