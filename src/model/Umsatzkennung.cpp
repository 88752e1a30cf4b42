/*
 * Stores a posting id in one of two forms: text of exactly 64 lower-case hex digits becomes the 32
 * digest bytes through alsDigest, and any other text stays a QString. Both constructors here and
 * ausUtf8 apply the same test, so one text always gets one form. That lets equality and qHash work
 * on the stored form alone, while text, hexNach and gleich rebuild or compare a digest's hex text.
 */
#include "model/Umsatzkennung.h"

#include <array>
#include <type_traits>

namespace pq {

namespace {

// The value of each lower-case hex digit, -1 for every other byte (upper case too: such an
// id keeps its text).
constexpr std::array<signed char, 256> hexWerte = [] {
    // Every entry starts at -1, and only '0'–'9' and 'a'–'f' get 0 to 15, so upper-case digits and
    // every byte of a multi-byte UTF-8 character read as invalid.
    std::array<signed char, 256> werte {};
    for (auto& w : werte)
        w = -1;
    for (int i = 0; i < 10; ++i)
        werte[std::size_t('0' + i)] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i)
        werte[std::size_t('a' + i)] = static_cast<signed char>(10 + i);
    return werte;
}();

template <class Zeichen> int hexWert(Zeichen c) noexcept
{
    // Going through the unsigned type keeps bytes above 127 from indexing with a negative value;
    // UTF-16 units beyond the 256 entries count as invalid.
    const auto wert = static_cast<std::make_unsigned_t<Zeichen>>(c);
    if constexpr (sizeof(Zeichen) == 1)
        return hexWerte[wert];
    else
        return wert < hexWerte.size() ? hexWerte[wert] : -1;
}

// The digest of 64 lower-case hex digits; false for any other text.
template <class Zeichen> bool alsDigest(const Zeichen* text, qsizetype laenge, Sha256::Roh& roh) noexcept
{
    if (laenge != 64)
        return false;
    int fehler = 0;
    for (std::size_t i = 0; i < roh.size(); ++i) {
        const int hoch = hexWert(text[2 * i]);
        const int tief = hexWert(text[2 * i + 1]);
        // An invalid digit is -1 with all bits set, so one bad character leaves fehler negative
        // whatever follows. Example: "af" gives 10 and 15, so the byte is 0xaf.
        fehler |= hoch | tief;
        roh[i] = static_cast<unsigned char>((hoch & 0xf) << 4 | (tief & 0xf));
    }
    return fehler >= 0;
}

} // namespace

Umsatzkennung::Umsatzkennung(const QString& text)
{
    Sha256::Roh roh;
    if (alsDigest(text.utf16(), text.size(), roh))
        m_form = roh;
    else
        m_form = text;
}

Umsatzkennung::Umsatzkennung(QStringView text)
{
    Sha256::Roh roh;
    if (alsDigest(text.utf16(), text.size(), roh))
        m_form = roh;
    else
        m_form = text.toString();
}

Umsatzkennung Umsatzkennung::ausUtf8(QByteArrayView utf8)
{
    Umsatzkennung k;
    Sha256::Roh roh;
    if (alsDigest(utf8.data(), utf8.size(), roh))
        k.m_form = roh;
    else
        k.m_form = QString::fromUtf8(utf8);
    return k;
}

QString Umsatzkennung::text() const
{
    if (const auto* roh = digest())
        return Sha256::hex(*roh);
    return std::get<QString>(m_form);
}

bool Umsatzkennung::isEmpty() const noexcept
{
    const auto* text = std::get_if<QString>(&m_form);
    return text && text->isEmpty();
}

void Umsatzkennung::hexNach(const Sha256::Roh& roh, char16_t* ziel) noexcept
{
    static constexpr char16_t ziffern[] = u"0123456789abcdef";
    for (const unsigned char b : roh) {
        *ziel++ = ziffern[b >> 4];
        *ziel++ = ziffern[b & 0xf];
    }
}

bool Umsatzkennung::gleich(QStringView text) const noexcept
{
    // Text kept as a QString is never 64 lower-case hex digits, so a digest equals only text that
    // parses to the same bytes.
    if (const auto* roh = digest()) {
        Sha256::Roh anderer;
        return alsDigest(text.utf16(), text.size(), anderer) && anderer == *roh;
    }
    return std::get<QString>(m_form) == text;
}

size_t qHash(const Umsatzkennung& k, size_t seed) noexcept
{
    // Hashes the digest bytes or the text, whichever form is stored, so ids equal under operator==
    // hash alike.
    if (const auto* roh = k.digest())
        return qHashBits(roh->data(), roh->size(), seed);
    return qHash(std::get<QString>(k.m_form), seed);
}

} // namespace pq
