#pragma once

#include "model/Decimal.h"
#include "model/Json.h"
#include "model/Wertpapier.h"
#include "platform/UserError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Reader of MT535 statements of holdings as German banks deliver them over FinTS for a
// depot account. Only the fields below are read; everything else is skipped.
namespace pq::MT535 {

struct Feld
{
    QString kennung; // "35B", "16R" …
    QString wert; // after the second colon, continuation lines appended after an LF

    bool operator==(const Feld&) const = default;
};

struct Bestand
{
    std::optional<QString> depotnummer;
    std::optional<QDateTime> stand;
    std::optional<Decimal> gesamtwert;
    std::optional<QString> waehrung;
    QList<Wertpapier> posten;

    bool operator==(const Bestand&) const = default;

    // gesamtwert, else the sum of the positions' values; absent when neither exists
    // (or the sum cannot be formed exactly).
    std::optional<Decimal> gesamtwertOderSumme() const;
};

class LeseFehler : public UserErrorBase<LeseFehler>
{
public:
    enum class Art { keinMT535, zuGross };

    static LeseFehler keinMT535();
    static LeseFehler zuGross();

    Art art() const noexcept { return m_art; }

private:
    LeseFehler(Art art, QString text)
        : UserErrorBase(std::move(text))
        , m_art(art)
    {
    }
    Art m_art;
};

struct Geldbetrag
{
    QString waehrung;
    Decimal betrag;
};

// A holdings statement can be far smaller than a year of postings.
inline constexpr qsizetype maxZeichen = 16 * 1024 * 1024;

Bestand lies(const QString& text);
QList<Feld> zerlege(const QString& text);
// Qualifier (before the first "//", one leading ":" dropped) and rest.
std::pair<QString, QString> geteilt(const QString& wert);
std::optional<Decimal> zahl(QStringView text);
std::optional<Geldbetrag> geldbetrag(QStringView text);
std::optional<QDateTime> tag(QStringView text); // "yyyyMMdd", midnight local time
std::optional<QDateTime> zeitpunkt(QStringView text); // "yyyyMMddHHmmss", else tag

} // namespace pq::MT535

namespace pq::json {
template <> struct Codec<MT535::Bestand>
{
    static void write(Writer& w, const MT535::Bestand& b);
    static MT535::Bestand read(const Value& v);
};
} // namespace pq::json
