#include "model/json/Verteilung.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pq::json {

char* nachLeerraum(char* p, const char* ende)
{
    while (p < ende && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
    return p;
}

namespace {

// Where the container that opens at a given byte ends: brackets counted outside strings,
// with the state carried from one block of the text to the next.
struct Klammerzaehler
{
    qsizetype tiefe = 0;
    bool imText = false;
    bool maskiert = false; // the next byte follows a backslash in a string

    // Byte by byte, for the tail and for blocks with a backslash.
    char* byteweise(char* von, const char* bis)
    {
        for (char* q = von; q < bis; ++q) {
            const char c = *q;
            if (maskiert)
                maskiert = false;
            else if (imText) {
                if (c == '\\')
                    maskiert = true;
                else if (c == '"')
                    imText = false;
            } else if (c == '"')
                imText = true;
            else if (c == '{' || c == '[')
                ++tiefe;
            else if ((c == '}' || c == ']') && --tiefe == 0)
                return q + 1;
        }
        return nullptr;
    }

    // Sixty-four bytes given as bit masks of their quotes, backslashes and brackets. Without
    // a backslash, a byte lies in a string when an odd number of quotes stands before it (its
    // opening quote included), which a running XOR of the quote mask gives at once; the few
    // brackets outside strings are then counted one by one. `fertig` tells whether the
    // container ends in the block, and where.
    bool block(
        char* p, quint64 anfuehrungen, quint64 rueckstriche, quint64 oeffnende, quint64 schliessende, char*& ende)
    {
        if (rueckstriche != 0 || maskiert) {
            ende = byteweise(p, p + 64);
            return ende != nullptr;
        }
        quint64 imTextMaske = anfuehrungen;
        for (int schritt = 1; schritt < 64; schritt *= 2)
            imTextMaske ^= imTextMaske << schritt;
        if (imText)
            imTextMaske = ~imTextMaske;
        for (quint64 klammern = (oeffnende | schliessende) & ~imTextMaske; klammern != 0; klammern &= klammern - 1) {
            const int k = std::countr_zero(klammern);
            if ((oeffnende >> k) & 1)
                ++tiefe;
            else if (--tiefe == 0) {
                ende = p + k + 1;
                return true;
            }
        }
        imText = (imTextMaske >> 63) != 0;
        return false;
    }
};

#if defined(__x86_64__)
__attribute__((target("avx2"))) quint64 maske32(__m256i gleich, int teil)
{
    return static_cast<quint64>(static_cast<quint32>(_mm256_movemask_epi8(gleich))) << (32 * teil);
}

__attribute__((target("avx2"))) char* containerEndeAvx2(char* p, const char* ende, Klammerzaehler& z)
{
    const __m256i anfuehrung = _mm256_set1_epi8('"');
    const __m256i rueckstrich = _mm256_set1_epi8('\\');
    const __m256i auf = _mm256_set1_epi8('{');
    const __m256i zu = _mm256_set1_epi8('}');
    const __m256i bit5 = _mm256_set1_epi8(0x20);
    for (; ende - p >= 64; p += 64) {
        quint64 a = 0, r = 0, o = 0, s = 0;
        for (int i = 0; i < 2; ++i) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
            const __m256i b5 = _mm256_or_si256(b, bit5);
            a |= maske32(_mm256_cmpeq_epi8(b, anfuehrung), i);
            r |= maske32(_mm256_cmpeq_epi8(b, rueckstrich), i);
            o |= maske32(_mm256_cmpeq_epi8(b5, auf), i);
            s |= maske32(_mm256_cmpeq_epi8(b5, zu), i);
        }
        char* e;
        if (z.block(p, a, r, o, s, e))
            return e;
    }
    return z.byteweise(p, ende);
}
#endif

} // namespace

char* containerEnde(char* p, const char* ende)
{
    Klammerzaehler z;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return containerEndeAvx2(p, ende, z);
#endif
    return z.byteweise(p, ende);
}

// Parses each element of the run on its own and reads it into its place. The elements were
// found by counting brackets, and parsed alone each ends where it ends within the whole text,
// with the same errors at the same bytes.
void Verteilung::lies(Lauf& lauf, Platz& platz) const
{
    const auto noetig = static_cast<std::size_t>((lauf.ende - lauf.anfang) / 2 + 2);
    if (platz.kapazitaet < noetig) {
        platz.band.reset(static_cast<Value*>(std::malloc(noetig * sizeof(Value))));
        platz.kapazitaet = platz.band ? noetig : 0;
        if (!platz.band)
            throw std::bad_alloc();
    }
    // The depth counts from the list's elements; the values are counted for the whole text
    // afterwards.
    Limits limits = m_limits;
    limits.maxDepth = std::max(m_limits.maxDepth - lauf.tiefe, 0);
    limits.maxValues = std::numeric_limits<qsizetype>::max();
    Knotenbau bau(limits, platz.band.get(), platz.kapazitaet, nullptr, platz.keine);
    bau.m_surrogatMoeglich = m_surrogatMoeglich;
    char* p = lauf.anfang;
    for (qsizetype i = 0; i < lauf.anzahl; ++i) {
        rapidjson::InsituStringStream strom(p);
        const rapidjson::ParseResult ergebnis
            = platz.leser.Parse<leseFlags | rapidjson::kParseStopWhenDoneFlag>(strom, bau);
        if (ergebnis.IsError()) {
            lauf.halt = Halt { bau.m_abbruch, static_cast<std::size_t>(p - m_text) + ergebnis.Offset(),
                lauf.werte + bau.m_anzahl };
            return;
        }
        lauf.werte += bau.m_anzahl;
        bau.m_anzahl = 0;
        bau.m_groesse = 0;
        // After a record's error only the syntax and the count matter.
        if (lauf.fehlerIndex < 0) {
            try {
                m_vorleser.liesAn(*lauf.liste, lauf.erster + i, platz.band.get()[0], platz.vorrat);
            } catch (const JsonFehler& e) {
                lauf.fehlerIndex = lauf.erster + i;
                lauf.fehler = e.text() + eintragsKontext(lauf.fehlerIndex);
            }
        }
        p = nachLeerraum(p + strom.Tell(), lauf.ende);
        if (i + 1 < lauf.anzahl) {
            Q_ASSERT(*p == ',');
            p = nachLeerraum(p + 1, lauf.ende);
        }
    }
}

void Knotenbau::gibAb(std::vector<Lauf>&& laeufe)
{
    m_verteilung->gib(m_anzahl - m_abschnittBeginn, std::move(laeufe));
    m_abschnittBeginn = m_anzahl;
}

} // namespace pq::json
