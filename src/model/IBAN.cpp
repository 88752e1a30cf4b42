/*
 * Cleans, formats and checks IBANs and takes German bank codes and account numbers out of them.
 * normalized is the first step of every public function: input that is already upper-case ASCII
 * alphanumeric is returned as it is, other ASCII is filtered and upper-cased by hand, and anything
 * else goes through ICU upper-casing with a letter-and-number filter. isValid combines the length
 * table, an ASCII-only check and the chunked modulo-97 arithmetic.
 */
#include "model/IBAN.h"

#include "model/Lokalisierung.h"

#include <algorithm>
#include <array>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace pq::IBAN {
namespace {

bool istAsciiBuchstabe(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool istAsciiZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Chooses the normalisation path: pure ASCII needs no ICU.
bool nurAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Letters A–Z and digits 0–9 only: the alphabet of every IBAN and bank code that
// identifies a real account.
bool nurAsciiAlphanumerisch(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return istAsciiBuchstabe(c) || istAsciiZiffer(c); });
}

// Maps a–z to A–Z and drops every other character, so "de89 3704-00" becomes "DE89370400".
QString normalisiertAscii(const QString& eingabe)
{
    QString ergebnis;
    ergebnis.reserve(eingabe.size());
    for (QChar c : eingabe) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            ergebnis.append(QChar(u - u'a' + u'A'));
        else if (istAsciiBuchstabe(c) || istAsciiZiffer(c))
            ergebnis.append(c);
    }
    return ergebnis;
}

QString normalisiertUnicode(const QString& eingabe)
{
    icu::UnicodeString text(reinterpret_cast<const UChar*>(eingabe.utf16()), static_cast<int32_t>(eingabe.size()));
    text.toUpper(icu::Locale::getRoot());
    QString ergebnis;
    ergebnis.reserve(text.length());
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // Keeps any character whose general category is a letter or number, so full-width digits
        // survive here and are only rejected later by the ASCII checks.
        if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) {
            if (QChar::requiresSurrogates(static_cast<char32_t>(c))) {
                ergebnis.append(QChar::highSurrogate(static_cast<char32_t>(c)));
                ergebnis.append(QChar::lowSurrogate(static_cast<char32_t>(c)));
            } else {
                ergebnis.append(QChar(static_cast<char16_t>(c)));
            }
        }
        // Advances by one or two code units, depending on whether c lies outside the BMP.
        i += U16_LENGTH(c);
    }
    return ergebnis;
}

// A normalised text that has the shape of a German IBAN: "DE" and 22 characters.
// Restricted to A–Z and 0–9 so that no bank code made of foreign digits leaves here.
std::optional<QString> deutscheIBAN(const QString& eingabe)
{
    // Checks shape only, not the checksum; callers that need a valid IBAN check it themselves.
    QString iban = normalized(eingabe);
    if (iban.size() != 22 || !iban.startsWith(u"DE") || !nurAsciiAlphanumerisch(iban))
        return std::nullopt;
    return iban;
}

} // namespace

// Built once on first call; the initialisation of a function-local static is thread-safe in C++.
const QHash<QString, int>& laengen()
{
    static const QHash<QString, int> tabelle {
        { QStringLiteral("DE"), 22 },
        { QStringLiteral("AT"), 20 },
        { QStringLiteral("CH"), 21 },
        { QStringLiteral("LI"), 21 },
        { QStringLiteral("LU"), 20 },
        { QStringLiteral("NL"), 18 },
        { QStringLiteral("BE"), 16 },
        { QStringLiteral("FR"), 27 },
        { QStringLiteral("IT"), 27 },
        { QStringLiteral("ES"), 24 },
    };
    return tabelle;
}

namespace {

// The expected length for two upper-case ASCII letters, 0 for a country without one;
// read from `laengen()` once, so a check needs no key string.
int laengeJeLand(QChar a, QChar b)
{
    // Indexed by (first letter − 'A') · 26 + (second − 'A'): "DE" is 3 · 26 + 4 = 82. The array
    // starts zeroed, so unlisted countries give 0.
    static const std::array<quint8, 26 * 26> tabelle = [] {
        std::array<quint8, 26 * 26> t {};
        for (auto it = laengen().cbegin(); it != laengen().cend(); ++it)
            t[(it.key()[0].unicode() - u'A') * 26 + (it.key()[1].unicode() - u'A')] = quint8(it.value());
        return t;
    }();
    // Precondition: both characters are A–Z, which isValid checks before calling.
    return tabelle[(a.unicode() - u'A') * 26 + (b.unicode() - u'A')];
}

} // namespace

const QSet<QString>& sepa()
{
    static const QSet<QString> menge = [] {
        QSet<QString> m;
        for (const char* code : { "AD", "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB",
                 "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU", "LV", "MC", "MT", "NL", "NO", "PL", "PT", "RO",
                 "SE", "SI", "SK", "SM", "VA" })
            m.insert(QString::fromLatin1(code));
        return m;
    }();
    return menge;
}

QString normalized(const QString& eingabe)
{
    // Stored IBANs are mostly normalised already; those are shared instead of copied.
    if (std::all_of(eingabe.begin(), eingabe.end(),
            [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }))
        return eingabe;
    // A non-ASCII character anywhere sends the whole text through the Unicode path.
    return nurAscii(eingabe) ? normalisiertAscii(eingabe) : normalisiertUnicode(eingabe);
}

QString formatted(const QString& eingabe)
{
    const QString iban = normalized(eingabe);
    QString ergebnis;
    // Room for one blank per four characters.
    ergebnis.reserve(iban.size() + iban.size() / 4);
    // Counted in code points, so a character outside the BMP is never split in two.
    int zeichen = 0;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        // A low surrogate follows its high surrogate and joins the same group without being
        // counted.
        if (iban[i].isLowSurrogate()) {
            ergebnis.append(iban[i]);
            continue;
        }
        // A blank goes before characters 5, 9, 13 …: "ABCDEFGH" becomes "ABCD EFGH".
        if (zeichen > 0 && zeichen % 4 == 0)
            ergebnis.append(u' ');
        ergebnis.append(iban[i]);
        ++zeichen;
    }
    return ergebnis;
}

int modulo97(QStringView text, int rest)
{
    for (const QChar c : text) {
        if (istAsciiZiffer(c)) {
            // A digit extends the number by one decimal place.
            rest = (rest * 10 + (c.unicode() - u'0')) % 97;
        } else if (istAsciiBuchstabe(c) || (c >= u'a' && c <= u'z')) {
            // A letter stands for the two-digit number 10 to 35, hence times 100; "D" is 13.
            // Lower-case letters count like upper-case ones.
            const int wert = c.toUpper().unicode() - u'A' + 10;
            rest = (rest * 100 + wert) % 97;
        } else {
            // Any other character stops the computation.
            return -1;
        }
    }
    return rest;
}

bool isValid(const QString& eingabe)
{
    const QString iban = normalized(eingabe);
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    if (!nurAsciiAlphanumerisch(iban))
        return false;
    if (!istAsciiBuchstabe(iban[0]) || !istAsciiBuchstabe(iban[1]))
        return false;
    const int laenge = laengeJeLand(iban[0], iban[1]);
    // Countries absent from the table pass with any length from 15 to 34; a "DE" IBAN of 21
    // characters fails here.
    if (laenge != 0 && iban.size() != laenge)
        return false;
    // The check runs over the IBAN with its first four characters moved to the end:
    // the remainder of the tail carries on into the head, so nothing is joined.
    const QStringView text(iban);
    // For "DE89…" the tail from index 4 is reduced first and "DE89" continues its remainder; a
    // correct IBAN leaves exactly 1.
    const int rest = modulo97(text.mid(4));
    return rest >= 0 && modulo97(text.first(4), rest) == 1;
}

std::optional<QString> laendercode(const QString& eingabe)
{
    const QString iban = normalized(eingabe);
    // Works on the normalised text, so " de 89" gives "DE".
    if (iban.size() < 2 || !istAsciiBuchstabe(iban[0]) || !istAsciiBuchstabe(iban[1]))
        return std::nullopt;
    return iban.left(2);
}

std::optional<QString> landName(const QString& eingabe, const QLocale& locale)
{
    const std::optional<QString> code = laendercode(eingabe);
    if (!code)
        return std::nullopt;
    return Lokalisierung::landName(*code, locale.name());
}

bool istSepa(const QString& eingabe)
{
    const std::optional<QString> code = laendercode(eingabe);
    return code && sepa().contains(*code);
}

std::optional<QString> germanBankCode(const QString& eingabe)
{
    const std::optional<QString> iban = deutscheIBAN(eingabe);
    if (!iban)
        return std::nullopt;
    // Index 4, eight characters: "DE00" followed by "12345678" and ten more digits gives
    // "12345678".
    return iban->mid(4, 8);
}

std::optional<QString> germanAccountNumber(const QString& eingabe)
{
    const std::optional<QString> iban = deutscheIBAN(eingabe);
    if (!iban)
        return std::nullopt;
    // The last ten characters; leading zeros are stripped, but an all-zero number is returned as
    // it is.
    const QString konto = iban->mid(12);
    qsizetype erste = 0;
    while (erste < konto.size() && konto[erste] == u'0')
        ++erste;
    return erste == konto.size() ? konto : konto.mid(erste);
}

std::optional<QString> bankCode(const QString& eingabe)
{
    const QString text = normalized(eingabe);
    // Eight ASCII digits count as a bank code directly, without any further check.
    if (text.size() == 8 && std::all_of(text.begin(), text.end(), istAsciiZiffer))
        return text;
    // Otherwise only a valid IBAN yields a code, and germanBankCode gives nothing for one that is
    // not German.
    if (isValid(text))
        return germanBankCode(text);
    return std::nullopt;
}

} // namespace pq::IBAN
