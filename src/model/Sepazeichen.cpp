#include "model/Sepazeichen.h"

#include <limits>
#include <optional>

namespace pq::Sepazeichen {

namespace {

bool sepaZeichen(char32_t c)
{
    // ASCII first: cut to 16 bits, a character beyond U+FFFF could pass as one of the set.
    if (c >= 0x80)
        return false;
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
        || QStringView(u"/-?:().,'+ ").contains(QChar(char16_t(c)));
}

// Characters German banks committed to carry in addition to the SEPA Latin set.
bool dkZeichen(char32_t c)
{
    return sepaZeichen(c) || (c < 0x10000 && QStringView(u"ÄÖÜäöüß&*$%").contains(QChar(char16_t(c))));
}

// Spellings of characters that have no accent to drop but a customary Latin form.
QStringView ersatz(char32_t c, bool nurSepa)
{
    switch (c) {
    case U'Ä':
        return nurSepa ? u"Ae" : u"Ä";
    case U'Ö':
        return nurSepa ? u"Oe" : u"Ö";
    case U'Ü':
        return nurSepa ? u"Ue" : u"Ü";
    case U'ä':
        return nurSepa ? u"ae" : u"ä";
    case U'ö':
        return nurSepa ? u"oe" : u"ö";
    case U'ü':
        return nurSepa ? u"ue" : u"ü";
    case U'ß':
        return nurSepa ? u"ss" : u"ß";
    case U'ẞ':
        return u"SS";
    case U'&':
        return nurSepa ? u"+" : u"&";
    case U'Æ':
        return u"AE";
    case U'æ':
        return u"ae";
    case U'Œ':
        return u"OE";
    case U'œ':
        return u"oe";
    case U'Ø':
        return u"O";
    case U'ø':
        return u"o";
    case U'Ł':
        return u"L";
    case U'ł':
        return u"l";
    case U'Đ':
        return u"D";
    case U'đ':
        return u"d";
    case U'€':
        return u"EUR";
    case U'‘':
    case U'’':
    case U'‚':
    case U'´':
    case U'`':
    case U'"':
    case U'“':
    case U'”':
    case U'„':
    case U'«':
    case U'»':
        return u"'";
    case U'‐':
    case U'‑':
    case U'–':
    case U'—':
    case U'−':
        return u"-";
    default:
        return {};
    }
}

// The base letter of an accented character ("é" → "e"), if it has one in the set.
std::optional<QChar> grundbuchstabe(char32_t c)
{
    const QString zerlegt = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (zerlegt.size() < 2 || !sepaZeichen(zerlegt.front().unicode()))
        return std::nullopt;
    for (qsizetype i = 1; i < zerlegt.size(); ++i) {
        if (zerlegt[i].category() != QChar::Mark_NonSpacing)
            return std::nullopt;
    }
    return zerlegt.front();
}

} // namespace

QString umschrieben(QStringView text, qsizetype hoechstens, bool nurSepa)
{
    const QString nfc = text.toString().normalized(QString::NormalizationForm_C);
    QString aus;
    aus.reserve(nfc.size());
    for (const char32_t c : nfc.toUcs4()) {
        const bool erlaubt = nurSepa ? sepaZeichen(c) : dkZeichen(c);
        if (erlaubt) {
            aus.append(QChar(char16_t(c)));
        } else if (const QStringView e = ersatz(c, nurSepa); !e.isEmpty()) {
            aus.append(e);
        } else if (const auto g = grundbuchstabe(c)) {
            aus.append(*g);
        } else {
            // Line breaks, tabs and anything the banks would not carry separate words.
            aus.append(u' ');
        }
    }
    aus = aus.simplified();
    if (aus.size() > hoechstens)
        aus = aus.left(hoechstens).trimmed();
    return aus;
}

qsizetype laenge(QStringView text)
{
    return umschrieben(text, std::numeric_limits<qsizetype>::max(), false).size();
}

} // namespace pq::Sepazeichen
