#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pq {

// How a report sheet's output goes, in the order of the sheets' radio buttons.
enum class Berichtsausgabe { drucken, pdf, csv };

namespace Berichtsausgaben {

inline constexpr std::array<Berichtsausgabe, 3> alle { Berichtsausgabe::drucken, Berichtsausgabe::pdf,
    Berichtsausgabe::csv };

inline QString id(Berichtsausgabe a)
{
    switch (a) {
    case Berichtsausgabe::drucken:
        return QStringLiteral("drucken");
    case Berichtsausgabe::pdf:
        return QStringLiteral("pdf");
    case Berichtsausgabe::csv:
        return QStringLiteral("csv");
    }
    return {};
}

// Exactly the three ids; any other text gives nothing.
inline std::optional<Berichtsausgabe> ausId(const QString& text)
{
    for (Berichtsausgabe a : alle)
        if (id(a) == text)
            return a;
    return std::nullopt;
}

// The label of its radio button.
inline QString titel(Berichtsausgabe a)
{
    switch (a) {
    case Berichtsausgabe::drucken:
        return QStringLiteral("Ausdruck");
    case Berichtsausgabe::pdf:
        return QStringLiteral("PDF-Datei");
    case Berichtsausgabe::csv:
        return QStringLiteral("CSV-Datei");
    }
    return {};
}

// The title of the sheet's output button.
inline QString knopf(Berichtsausgabe a)
{
    return a == Berichtsausgabe::drucken ? QStringLiteral("Drucken …") : QStringLiteral("Sichern …");
}

} // namespace Berichtsausgaben
} // namespace pq
