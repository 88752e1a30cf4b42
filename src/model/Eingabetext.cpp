#include "model/Eingabetext.h"

#include <algorithm>

namespace pq::Eingabetext {

bool istRichtungszeichen(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString bereinigt(QStringView text, bool mitZeilen)
{
    QString aus;
    aus.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const bool umbruch
            = c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029 || c == u'\v' || c == u'\f';
        if (umbruch) {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            aus.append(mitZeilen ? QChar(u'\n') : QChar(u' '));
        } else if (c == u'\t') {
            aus.append(QChar(u' '));
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF || istRichtungszeichen(c)) {
            continue;
        } else {
            aus.append(QChar(c));
        }
    }
    return aus;
}

QString gekappt(QStringView text, qsizetype hoechstens)
{
    if (text.size() <= hoechstens)
        return text.toString();
    qsizetype ende = std::max<qsizetype>(hoechstens, 0);
    if (ende > 0 && text[ende - 1].isHighSurrogate())
        --ende;
    return text.first(ende).toString();
}

} // namespace pq::Eingabetext
