#include "model/Suchtext.h"

#include <algorithm>
#include <bit>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pq::Suchtext {
namespace {

enum class Umlaute { ausschreiben, entschaerfen };

struct Gefaltet
{
    QString text;
    bool hatteUmlaut = false; // an "ä", "ö" or "ü" was folded: the two foldings differ
};

// Search filters fold every posting, so the common Latin-1 text (German names and
// purposes) takes a table instead of ICU. Within Latin-1 the only canonical
// decompositions are the accented letters below, so the table is exact there.
bool nurLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Base letter of a lower-case Latin-1 letter with a diacritic, or 0 when it has none.
char16_t latin1Grundbuchstabe(char16_t c)
{
    if (c < 0xE0)
        return 0;
    static constexpr char16_t tabelle[32] = {
        u'a', u'a', u'a', u'a', u'a', u'a', 0, u'c', // à á â ã ä å æ ç
        u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i', // è é ê ë ì í î ï
        0, u'n', u'o', u'o', u'o', u'o', u'o', 0, // ð ñ ò ó ô õ ö ÷
        0, u'u', u'u', u'u', u'u', u'y', 0, u'y', // ø ù ú û ü ý þ ÿ
    };
    return tabelle[c - 0xE0];
}

Gefaltet falteLatin1(const QString& text, Umlaute umlaute)
{
    Gefaltet ergebnis;
    ergebnis.text.reserve(text.size() + 4);
    for (QChar zeichen : text) {
        char16_t c = zeichen.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c += 0x20;
        if (c == 0xDF) {
            ergebnis.text.append(u"ss");
        } else if (c == 0xE4 || c == 0xF6 || c == 0xFC) {
            ergebnis.hatteUmlaut = true;
            ergebnis.text.append(QChar(latin1Grundbuchstabe(c)));
            if (umlaute == Umlaute::ausschreiben)
                ergebnis.text.append(u'e');
        } else if (const char16_t basis = latin1Grundbuchstabe(c)) {
            ergebnis.text.append(QChar(basis));
        } else {
            ergebnis.text.append(QChar(c));
        }
    }
    return ergebnis;
}

const icu::Normalizer2* normalisierer(bool zerlegen)
{
    // ICU keeps these instances for the life of the process; looking them up once
    // spares the per-call lookup.
    static const icu::Normalizer2* const nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    static const icu::Normalizer2* const nfc = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return zerlegen ? nfd : nfc;
}

bool istMarke(UChar32 c)
{
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

icu::UnicodeString normalisiert(const icu::UnicodeString& text, bool zerlegen)
{
    const icu::Normalizer2* n = normalisierer(zerlegen);
    if (n == nullptr)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString ergebnis = n->normalize(text, status);
    return U_SUCCESS(status) ? ergebnis : text;
}

Gefaltet falteUnicode(const QString& text, Umlaute umlaute)
{
    icu::UnicodeString klein(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    klein.toLower(icu::Locale::getRoot());
    // Decomposed, "ä" and "a" + U+0308 are the same sequence, and every diacritic is a
    // separate nonspacing mark that can simply be left out.
    const icu::UnicodeString zerlegt = normalisiert(klein, true);

    Gefaltet ergebnis;
    icu::UnicodeString gefaltet;
    const int32_t laenge = zerlegt.length();
    for (int32_t i = 0; i < laenge;) {
        const UChar32 c = zerlegt.char32At(i);
        const int32_t naechstes = i + U16_LENGTH(c);
        if (c == 0x00DF) {
            gefaltet.append(u's').append(u's');
            i = naechstes;
            continue;
        }
        // An umlaut is the base letter with a diaeresis and no further mark: "ǘ" is not "ü".
        const bool umlaut = (c == u'a' || c == u'o' || c == u'u') && naechstes < laenge
            && zerlegt.charAt(naechstes) == 0x0308
            && (naechstes + 1 >= laenge || !istMarke(zerlegt.char32At(naechstes + 1)));
        if (umlaut) {
            ergebnis.hatteUmlaut = true;
            gefaltet.append(c);
            if (umlaute == Umlaute::ausschreiben)
                gefaltet.append(u'e');
            i = naechstes + 1;
            continue;
        }
        if (u_charType(c) != U_NON_SPACING_MARK)
            gefaltet.append(c);
        i = naechstes;
    }
    const icu::UnicodeString zusammengesetzt = normalisiert(gefaltet, false);
    ergebnis.text = QString(reinterpret_cast<const QChar*>(zusammengesetzt.getBuffer()), zusammengesetzt.length());
    return ergebnis;
}

#if defined(__x86_64__)
// Sixteen places per step on processors with AVX2, as the SSE2 loop in Sucher::finde does
// eight: a search runs through the folded texts of a whole account per keystroke. Starts at
// `i` and leaves it where the next loop takes over when nothing is found.
__attribute__((target("avx2"))) qsizetype findeBreit(
    const char16_t* t, qsizetype n, qsizetype& i, const char16_t* p, qsizetype m)
{
    const __m256i erste = _mm256_set1_epi16(static_cast<short>(p[0]));
    const __m256i letzte = _mm256_set1_epi16(static_cast<short>(p[m - 1]));
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m256i vorn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const __m256i hinten = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + m - 1));
        auto maske = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi16(vorn, erste), _mm256_cmpeq_epi16(hinten, letzte))));
        while (maske != 0) {
            const int bit = std::countr_zero(maske); // two mask bits per unit
            const qsizetype stelle = i + bit / 2;
            if (m <= 2 || std::equal(p + 1, p + m - 1, t + stelle + 1))
                return stelle;
            maske &= ~(3U << bit);
        }
    }
    return -1;
}

bool mitAvx2()
{
    static const bool da = __builtin_cpu_supports("avx2");
    return da;
}
#endif

template <class Leer> QStringView ohneAussen(QStringView text, Leer leer)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && leer(text[anfang]))
        ++anfang;
    while (ende > anfang && leer(text[ende - 1]))
        --ende;
    return text.sliced(anfang, ende - anfang);
}

Gefaltet falte(const QString& text, Umlaute umlaute)
{
    return nurLatin1(text) ? falteLatin1(text, umlaute) : falteUnicode(text, umlaute);
}

} // namespace

QString ausgeschrieben(const QString& text)
{
    return falte(text, Umlaute::ausschreiben).text;
}

QString entschaerft(const QString& text)
{
    return falte(text, Umlaute::entschaerfen).text;
}

Faltungen beide(const QString& text)
{
    Gefaltet aus = falte(text, Umlaute::ausschreiben);
    Faltungen ergebnis { std::move(aus.text), QString(), !aus.hatteUmlaut };
    ergebnis.entschaerft = ergebnis.gleich ? ergebnis.ausgeschrieben : entschaerft(text);
    return ergebnis;
}

bool enthaelt(const QString& text, const QString& begriff)
{
    if (begriff.isEmpty())
        return true;
    const Faltungen t = beide(text);
    const Faltungen b = beide(begriff);
    if (t.ausgeschrieben.contains(b.ausgeschrieben))
        return true;
    // Without any umlaut on either side the second folding gives the same texts again.
    if (t.gleich && b.gleich)
        return false;
    return t.entschaerft.contains(b.entschaerft);
}

Sucher::Sucher(QString muster)
    : m_muster(std::move(muster))
{
}

bool Sucher::in(QStringView text) const
{
    return finde(text.utf16(), text.size(), 0) >= 0;
}

qsizetype Sucher::finde(const char16_t* t, qsizetype n, qsizetype ab) const
{
    const qsizetype m = m_muster.size();
    if (m == 0)
        return ab <= n ? ab : -1;
    const char16_t* p = reinterpret_cast<const char16_t*>(m_muster.utf16());
    const char16_t erstes = p[0];
    const char16_t letztes = p[m - 1];
    // Only where the first and the last unit both fit is the middle compared.
    const auto passtHier = [&](qsizetype i) { return m <= 2 || std::equal(p + 1, p + m - 1, t + i + 1); };
    qsizetype i = ab;
#if defined(__x86_64__)
    if (mitAvx2()) {
        if (const qsizetype stelle = findeBreit(t, n, i, p, m); stelle >= 0)
            return stelle;
    }
#endif
#if defined(__SSE2__)
    // Eight places per step and no chain of dependent loads: with a skip table each step
    // waited for the previous one, and that latency bounded a search over all texts of an
    // account.
    const __m128i erste = _mm_set1_epi16(static_cast<short>(erstes));
    const __m128i letzte = _mm_set1_epi16(static_cast<short>(letztes));
    for (; i + m - 1 + 8 <= n; i += 8) {
        const __m128i vorn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i hinten = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
        auto maske = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(vorn, erste), _mm_cmpeq_epi16(hinten, letzte))));
        while (maske != 0) {
            const int bit = std::countr_zero(maske); // two mask bits per unit
            if (passtHier(i + bit / 2))
                return i + bit / 2;
            maske &= ~(3U << bit);
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (t[i] == erstes && t[i + m - 1] == letztes && passtHier(i))
            return i;
    }
    return -1;
}

Begriff::Begriff(const QString& begriff)
    : ausgeschrieben(Suchtext::ausgeschrieben(begriff))
    , entschaerft(Suchtext::entschaerft(begriff))
{
}

// As `enthaelt`, with the term folded once. Where neither text nor term has an umlaut, the
// second foldings are the first ones again and cannot find anything new.
bool Begriff::in(QStringView textAus, QStringView textEnt, bool textGleich) const
{
    if (ausgeschrieben.in(textAus))
        return true;
    if (textGleich && gleich())
        return false;
    return entschaerft.in(textEnt);
}

QStringView ohneBlanks(QStringView text)
{
    return ohneAussen(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QStringView ohneLeerzeichen(QStringView text)
{
    return ohneAussen(text, [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

} // namespace pq::Suchtext
