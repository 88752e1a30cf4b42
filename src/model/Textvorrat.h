#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace pq {

// The short texts that repeat over the records of one read (names, purposes, booking
// texts), each kept once: a record shares the kept text instead of allocating its own. A
// read of 100,000 records otherwise frees as many small blocks again when its result goes,
// and that costs more than making them. One place per hash value: a text that shares its
// place with another is made anew when they alternate, which is no harm.
class Textvorrat
{
public:
    // Texts longer than `hoechstLaenge` rarely repeat; they are made as they are.
    explicit Textvorrat(qsizetype hoechstLaenge = 64)
        : m_hoechstLaenge(hoechstLaenge)
    {
    }

    // A string equal to `text` (also null for a null view, empty for an empty one).
    QString text(QStringView text)
    {
        if (text.size() > m_hoechstLaenge || text.isEmpty())
            return text.toString();
        if (!m_texte)
            m_texte = std::make_unique<QString[]>(groesse);
        QString& platz = m_texte[platzFuer(text)];
        if (platz.size() != text.size()
            || std::memcmp(platz.constData(), text.data(), std::size_t(text.size()) * sizeof(QChar)) != 0)
            platz = text.toString();
        return platz;
    }

private:
    // The length and the first and last four characters: a full string hash costs as much
    // as making a short text anew, and a text that lands on another's place is only made.
    static std::size_t platzFuer(QStringView text)
    {
        const std::size_t vier = std::min<std::size_t>(std::size_t(text.size()), 4);
        std::uint64_t anfang = 0;
        std::uint64_t ende = 0;
        std::memcpy(&anfang, text.data(), vier * sizeof(QChar));
        std::memcpy(&ende, text.data() + text.size() - vier, vier * sizeof(QChar));
        const std::uint64_t h
            = (anfang * 0x9E3779B97F4A7C15u) ^ ((ende + std::uint64_t(text.size())) * 0xC2B2AE3D27D4EB4Fu);
        return std::size_t(h >> 56) & (groesse - 1);
    }

    static constexpr qsizetype groesse = 256;
    qsizetype m_hoechstLaenge;
    std::unique_ptr<QString[]> m_texte;
};

} // namespace pq
