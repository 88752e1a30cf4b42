/*
 * Cleans, groups and checks creditor identifiers. normalisiert strips Unicode whitespace and
 * upper-cases the rest with ICU, and formatiert, istGueltig and geschaeftsbereich all work on its
 * result. The check reuses the IBAN modulo-97 arithmetic, feeding the tail from character 8 first
 * and the first four characters after, so the business code in between takes no part.
 */
#include "model/GlaeubigerID.h"

#include "model/IBAN.h"
#include "platform/Einstellungsschluessel.h"

#include <QStringList>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace pq::GlaeubigerID {
namespace {

bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool istBuchstabe(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

QString schluessel()
{
    return Einstellungsschluessel::glaeubigerID();
}

QString normalisiert(const QString& eingabe)
{
    const QList<uint> zeichen = eingabe.toUcs4();
    icu::UnicodeString ohneLeerraum;
    for (const uint c : zeichen) {
        if (!u_isUWhiteSpace(static_cast<UChar32>(c)))
            ohneLeerraum.append(static_cast<UChar32>(c));
    }
    // The root locale keeps the upper-casing independent of the user's language; full mapping can
    // lengthen the text, as "ß" becomes "SS".
    ohneLeerraum.toUpper(icu::Locale::getRoot());
    // ICU's UChar is a 16-bit unit like QChar, so the buffer is copied over as UTF-16 code units.
    return QString(reinterpret_cast<const QChar*>(ohneLeerraum.getBuffer()), ohneLeerraum.length());
}

QString formatiert(const QString& eingabe)
{
    const QList<uint> zeichen = normalisiert(eingabe).toUcs4();
    QStringList gruppen;
    // Groups are cut in code points, not UTF-16 units, so a character outside the BMP is never
    // split; 10 characters give groups of 4, 4 and 2.
    for (qsizetype i = 0; i < zeichen.size(); i += 4) {
        const auto stueck = zeichen.mid(i, 4);
        gruppen.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(stueck.constData()), stueck.size()));
    }
    return gruppen.join(u' ');
}

bool istGueltig(const QString& eingabe)
{
    const QString id = normalisiert(eingabe);
    if (id.size() < 8 || id.size() > 35)
        return false;
    if (!istBuchstabe(id[0]) || !istBuchstabe(id[1]) || !istZiffer(id[2]) || !istZiffer(id[3]))
        return false;
    if (!std::all_of(id.begin(), id.end(), [](QChar c) { return istZiffer(c) || istBuchstabe(c); }))
        return false;
    // The business code (characters 5 to 7) takes no part in the check.
    const int rest = IBAN::modulo97(QStringView(id).mid(7));
    return rest >= 0 && IBAN::modulo97(QStringView(id).first(4), rest) == 1;
}

std::optional<QString> geschaeftsbereich(const QString& eingabe)
{
    const QString id = normalisiert(eingabe);
    if (id.size() < 7)
        return std::nullopt;
    // Taken from the normalised text whether or not the identifier is valid.
    return id.mid(4, 3);
}

} // namespace pq::GlaeubigerID
