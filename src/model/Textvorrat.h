#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pq {

// The short texts that repeat over the records of one read (names, purposes, booking texts,
// currencies), each kept once: a record shares the kept text instead of allocating its own. A
// read of 100,000 records otherwise frees as many small blocks again when its result goes,
// and that costs more than making them.
//
// A text is found by the code units it is made from, `Z`: UTF-16, or bytes (UTF-8 or another
// encoding the caller decodes). One place per hash value: a text that shares its place with
// another is made anew when they alternate, which is no harm. The empty text and texts longer
// than `hoechstLaenge` units rarely repeat; they are made as they are, never kept.
template <class Z, std::size_t Plaetze> class TextvorratAus
{
    static_assert(Plaetze >= 2 && (Plaetze & (Plaetze - 1)) == 0, "a power of two");

public:
    using Einheiten = std::basic_string_view<Z>;

    explicit TextvorratAus(qsizetype hoechstLaenge = 64)
        : m_hoechstLaenge(hoechstLaenge)
    {
    }

    // The text `mache(roh)` makes, kept from an earlier call with the same code units if the
    // place still holds it.
    template <class Mache> QString text(Einheiten roh, Mache&& mache)
    {
        if (roh.empty() || qsizetype(roh.size()) > m_hoechstLaenge)
            return mache(roh);
        if (!m_plaetze)
            m_plaetze = std::make_unique<Platz[]>(Plaetze);
        Platz& platz = m_plaetze[streuwert(roh)];
        if (Einheiten(platz.roh) != roh) {
            platz.text = mache(roh);
            platz.roh.assign(roh);
        }
        return platz.text;
    }

    // A string equal to `text` (also null for a null view, empty for an empty one).
    QString text(QStringView text)
        requires std::is_same_v<Z, char16_t>
    {
        return this->text(Einheiten(text.utf16(), std::size_t(text.size())),
            [](Einheiten t) { return QStringView(t.data(), qsizetype(t.size())).toString(); });
    }

    // The text of UTF-8 bytes.
    QString text(QByteArrayView utf8)
        requires std::is_same_v<Z, char>
    {
        return this->text(Einheiten(utf8.data(), std::size_t(utf8.size())),
            [](Einheiten t) { return QString::fromUtf8(QByteArrayView(t.data(), qsizetype(t.size()))); });
    }

private:
    struct Platz
    {
        std::basic_string<Z> roh; // empty while the place is free: an empty text is never kept
        QString text;
    };

    // A cheap hash of every byte for the place: eight at a time, multiplied and folded, the
    // top bits taken. A clash only costs making the text anew, so it needs no strength, only
    // speed; but texts that differ only in the middle (numbers in names and purposes) must
    // not share a place, so no byte is left out.
    static std::size_t streuwert(Einheiten roh)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(roh.data());
        std::size_t n = roh.size() * sizeof(Z);
        std::uint64_t h = std::uint64_t(n) * 0x9E3779B97F4A7C15u;
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0x100000001B3u;
            h ^= h >> 29;
        }
        std::uint64_t rest = 0;
        if (n > 0)
            std::memcpy(&rest, p, n);
        h = (h ^ rest) * 0x9E3779B97F4A7C15u;
        return std::size_t(h >> (64 - std::countr_zero(Plaetze)));
    }

    qsizetype m_hoechstLaenge;
    std::unique_ptr<Platz[]> m_plaetze;
};

// The model's pool of UTF-16 texts.
using Textvorrat = TextvorratAus<char16_t, 256>;

} // namespace pq
