#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pq {

// Raised when decimal arithmetic cannot be exact (more than 38 significant digits,
// exponent overflow) or divides by zero.
class DecimalFehler : public UserErrorBase<DecimalFehler> {
public:
    using UserErrorBase::UserErrorBase;
};

// Exact decimal number with up to 38 significant digits (IBM decNumber).
// Money is never held in binary floating point; every amount of the program is a Decimal.
//
// - Text in: only -?\d+(\.\d+)? (no blanks, exponents, commas, "+", NaN or infinities).
// - Text out: plain digits, "." as separator, no exponent, no trailing zeros, any zero as "0".
// - Equality, ordering and hashing are by value: 2.5 == 2.50.
// - +, -, * throw DecimalFehler when the exact result would need rounding;
//   division and rounding take an explicit number of places and a rounding mode.
class Decimal {
public:
    enum class Rundung {
        halbGerade, // half to even (banker's rounding)
        halbWeg, // half away from zero (commercial rounding)
    };

    static constexpr int maxStellen = 38;

    Decimal() noexcept; // zero
    Decimal(int value) noexcept; // NOLINT: implicit so that `amount == 0` reads naturally
    static Decimal fromInt64(std::int64_t value) noexcept;

    // Strict parsing of -?\d+(\.\d+)?; nullopt for anything else or more than 38 significant digits.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(QByteArrayView text);
    // The same, but digits on one side of the point suffice, as in the amounts of statement
    // files (xs:decimal, OFX): ".5" reads as 0.5, "5." as 5, "-.5" as -0.5. A point with no
    // digit at all (".", "-.", ".5.") is refused, and so is everything parse refuses otherwise.
    static std::optional<Decimal> parseErgaenzt(QStringView text);
    static std::optional<Decimal> parseErgaenzt(QByteArrayView text);

    // Canonical text (see above), e.g. "-12.5", "100", "0.01", "0".
    QString toString() const;
    QByteArray toUtf8() const;

    // Text with exactly `places` digits after the point (rounding half away from zero),
    // e.g. toFixed(2) of 12.5 is "12.50". places >= 0.
    QString toFixed(int places) const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const noexcept;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Quotient rounded to `places` digits after the point; throws on division by zero.
    Decimal geteilt(const Decimal& divisor, int places, Rundung rundung = Rundung::halbGerade) const;
    // Value rounded to `places` digits after the point (places may be negative: -2 rounds to hundreds).
    Decimal gerundet(int places, Rundung rundung = Rundung::halbGerade) const;

    Decimal abs() const noexcept;
    bool isZero() const noexcept;
    bool isNegative() const noexcept; // strictly below zero
    int signum() const noexcept; // -1, 0, 1
    // Digits after the point in the canonical text (0 for whole numbers).
    int nachkommastellen() const noexcept;

    bool operator==(const Decimal& other) const noexcept;
    std::strong_ordering operator<=>(const Decimal& other) const noexcept;

    std::size_t hash() const noexcept;

private:
    // parse and parseErgaenzt of UTF-16 or bytes.
    template <class Char> static std::optional<Decimal> gelesen(const Char* text, qsizetype laenge, bool ergaenzt);

    // Opaque storage for a decNumber of 38 digits; its layout is known only in Decimal.cpp.
    alignas(4) unsigned char m_storage[40];
};

inline std::size_t qHash(const Decimal& d, std::size_t seed = 0) noexcept
{
    return d.hash() ^ seed;
}

} // namespace pq

template <>
struct std::hash<pq::Decimal> {
    std::size_t operator()(const pq::Decimal& d) const noexcept { return d.hash(); }
};
