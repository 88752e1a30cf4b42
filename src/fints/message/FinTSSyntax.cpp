/*
 * Escapes outgoing FinTS text by putting the escape character before every syntax character, and
 * removes those escapes from received text one pair at a time.
 */
#include "fints/message/FinTSSyntax.h"

namespace pq::FinTSSyntax {

bool istSyntaxzeichen(QChar zeichen) noexcept
{
    for (const char16_t z : alleZeichen) {
        if (zeichen.unicode() == z)
            return true;
    }
    return false;
}

QString entwerte(QStringView text)
{
    QString ergebnis;
    // Leaves room for one escape per eight characters; more escapes simply grow the string.
    ergebnis.reserve(text.size() + text.size() / 8);
    for (const QChar zeichen : text) {
        if (istSyntaxzeichen(zeichen))
            ergebnis.append(QChar(freigabe));
        ergebnis.append(zeichen);
    }
    return ergebnis;
}

QString gibFrei(QStringView text)
{
    QString ergebnis;
    ergebnis.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar(freigabe) && i + 1 < text.size())
            ++i;
        ergebnis.append(text[i]);
    }
    return ergebnis;
}

} // namespace pq::FinTSSyntax
