#include "model/Json.h"
#include "model/json/Intern.h"

#include <cstring>

namespace pq::json {

// ---------------------------------------------------------------------------------------------
// UTF-8

qsizetype ersterUtf8Fehler(QByteArrayView text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    constexpr quint64 hoheBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    while (i < n) {
        // Most of a document is ASCII: sixteen bytes at a time while no high bit is set.
        while (n - i >= 16) {
            quint64 a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if ((a | b) & hoheBits)
                break;
            i += 16;
        }
        if (i >= n)
            break;
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences of Unicode's table 3-7: the second byte's range is what
        // excludes overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        int folge = 0;
        unsigned min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            folge = 1;
        else if (c == 0xE0) {
            folge = 2;
            min2 = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            folge = 2;
        else if (c == 0xED) {
            folge = 2;
            max2 = 0x9F;
        } else if (c == 0xF0) {
            folge = 3;
            min2 = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3)
            folge = 3;
        else if (c == 0xF4) {
            folge = 3;
            max2 = 0x8F;
        } else
            return i;
        // n - i <= folge means fewer than folge bytes follow the lead; e.g. an E1 lead at i = n -
        // 2 has only one of its two bytes, so i is returned.
        if (n - i <= folge || p[i + 1] < min2 || p[i + 1] > max2)
            return i;
        // Bytes after the second only need the 10xxxxxx continuation pattern.
        for (int k = 2; k <= folge; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += folge + 1;
    }
    return -1;
}

// Finds ED with a second byte of A0 or above, which is the UTF-8 form of U+D800–U+DFFF; the
// following bytes are not checked.
bool enthaeltSurrogat(const char* s, std::size_t len)
{
    const char* end = s + len;
    const char* p = s;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
            return true;
        ++p;
    }
    return false;
}

bool kannSurrogatEnthalten(const char* s, std::size_t len)
{
    const char* end = s + len;
    const char* p = s;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (end - p >= 3 && p[1] == 'u' && (p[2] == 'd' || p[2] == 'D'))
            return true;
        ++p;
    }
    return false;
}

} // namespace pq::json
