/*
 * Exercises Decimal, an exact decimal number limited to 38 significant digits and to 1000 digits
 * on either side of the point. It checks strict parsing from text and bytes, canonical text,
 * fixed-point output, and equality, ordering and hashing by value. It also checks rounding in two
 * tie modes, division that rounds the exact quotient once, and arithmetic that throws
 * DecimalFehler instead of rounding. A seeded random test sends thousands of operations both
 * through Decimal and through a Python script using decimal and fractions, then compares the two
 * outputs line by line.
 */
#include "model/Decimal.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QSet>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>

using pq::Decimal;
using pq::DecimalFehler;
using pq::test::d;

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

QString wiederholt(char c, int anzahl)
{
    return QString(anzahl, QLatin1Char(c));
}

// Runs an operation and gives its canonical text, or "ERR" when it threw DecimalFehler.
template <class F> QString ergebnisOderFehler(F&& operation)
{
    // Only DecimalFehler is turned into "ERR"; any other exception escapes the helper and fails
    // the test.
    try {
        return operation().toString();
    } catch (const DecimalFehler&) {
        return QStringLiteral("ERR");
    }
}

} // namespace

TEST(Decimal, ParseAcceptsOnlyPlainDecimalText)
{
    // Exactly 38 significant digits, the most that parse accepts.
    const QString achtunddreissig = q("12345678901234567890123456789012345678");
    const struct
    {
        QString text;
        std::optional<QString> kanonisch; // nullopt: refused
    } faelle[] = {
        { q("0"), q("0") }, { q("-0"), q("0") }, { q("0.00"), q("0") }, { q("-0.000"), q("0") },
        { q("12.50"), q("12.5") }, { q("100"), q("100") }, { q("007.10"), q("7.1") }, { q("-0.005"), q("-0.005") },
        { q("10503.76"), q("10503.76") }, { q("-1"), q("-1") },
        // 38 significant digits; leading zeros and zeros after the last digit do not count.
        { achtunddreissig, achtunddreissig }, { q("-") + achtunddreissig, q("-") + achtunddreissig },
        { q("0000") + achtunddreissig, achtunddreissig },
        { q("0.000") + achtunddreissig, q("0.000") + achtunddreissig },
        { q("1234567890123456789.0123456789012345678"), q("1234567890123456789.0123456789012345678") },
        { q("1.") + wiederholt('0', 60), q("1") }, { q("1") + wiederholt('0', 60), q("1") + wiederholt('0', 60) },
        { q("1") + wiederholt('0', 999), q("1") + wiederholt('0', 999) },
        { q("0.") + wiederholt('0', 999) + q("1"), q("0.") + wiederholt('0', 999) + q("1") },
        // More than 38 significant digits is refused, never rounded.
        { achtunddreissig + q("9"), std::nullopt }, { q("1.") + wiederholt('0', 37) + q("1"), std::nullopt },
        { q("-") + wiederholt('9', 39), std::nullopt },
        // Beyond the representable range of 1000 digits before and after the point.
        { q("1") + wiederholt('0', 1000), std::nullopt }, { q("0.") + wiederholt('0', 1000) + q("1"), std::nullopt },
        // Anything but -?\d+(\.\d+)?
        { q(""), std::nullopt }, { q("-"), std::nullopt }, { q("+1"), std::nullopt }, { q(" 1"), std::nullopt },
        { q("1 "), std::nullopt }, { q("1,5"), std::nullopt }, { q("1."), std::nullopt }, { q(".5"), std::nullopt },
        { q("-.5"), std::nullopt }, { q("--1"), std::nullopt }, { q("1.2.3"), std::nullopt }, { q("1-"), std::nullopt },
        { q("NaN"), std::nullopt }, { q("-Infinity"), std::nullopt }, { q("1e3"), std::nullopt },
        { q("1E+2"), std::nullopt }, { q("0x10"), std::nullopt }, { q("1_000"), std::nullopt },
        { q("\u0661\u0662"), std::nullopt }, // Arabic-Indic digits
        { q("\uFF11"), std::nullopt }, // fullwidth one
        { q("1\u00A0000"), std::nullopt },
        { q("\u2212"
            "1"),
            std::nullopt }, // minus sign, not hyphen-minus
    };
    // Each case is parsed once from a QStringView and once from its UTF-8 bytes. Both must agree
    // on acceptance and give the same canonical text.
    for (const auto& fall : faelle) {
        // The 1000-digit cases would flood the trace, so only the first 80 characters are shown.
        SCOPED_TRACE(fall.text.left(80).toStdString());
        const std::optional<Decimal> ausText = Decimal::parse(QStringView(fall.text));
        const QByteArray utf8 = fall.text.toUtf8();
        const std::optional<Decimal> ausBytes = Decimal::parse(QByteArrayView(utf8));
        ASSERT_EQ(ausText.has_value(), fall.kanonisch.has_value());
        ASSERT_EQ(ausBytes.has_value(), fall.kanonisch.has_value());
        if (fall.kanonisch) {
            EXPECT_EQ(ausText->toString(), *fall.kanonisch);
            EXPECT_EQ(ausBytes->toUtf8(), fall.kanonisch->toUtf8());
            // The canonical text reads back as the same value.
            EXPECT_EQ(Decimal::parse(QStringView(*fall.kanonisch)), ausText);
        }
    }
    // Bytes after an embedded NUL are part of the text, not an end marker.
    EXPECT_FALSE(Decimal::parse(QByteArrayView("1\0"
                                               "5",
                                    3))
                     .has_value());
    // A Latin-1 byte that is not a digit is refused even though the rest looks like a number.
    EXPECT_FALSE(Decimal::parse(QByteArrayView("1\xB9")).has_value()); // superscript one
}

TEST(Decimal, ConstructionAndCanonicalText)
{
    const struct
    {
        Decimal wert;
        QString text;
        // Decimal places of the canonical form. A whole number gives 0 even with trailing zeros,
        // as 1250 does, and 0.5 times 0.2 gives 0.1 with 1 place.
        int nachkommastellen;
    } faelle[] = {
        { Decimal(), q("0"), 0 },
        { Decimal(0), q("0"), 0 },
        { Decimal(100), q("100"), 0 },
        { Decimal(-42), q("-42"), 0 },
        { Decimal(INT_MIN), q("-2147483648"), 0 },
        { Decimal::fromInt64(INT64_MIN), q("-9223372036854775808"), 0 },
        { Decimal::fromInt64(INT64_MAX), q("9223372036854775807"), 0 },
        { Decimal::fromInt64(-1000), q("-1000"), 0 },
        { d("1250"), q("1250"), 0 },
        { d("0.5") * d("0.2"), q("0.1"), 1 },
        { d("12.50") + d("0.50"), q("13"), 0 },
        { d("-0.5") * Decimal(0), q("0"), 0 },
        { d("0.1") - d("0.1"), q("0"), 0 },
        { -Decimal(0), q("0"), 0 },
        { -d("-0.00"), q("0"), 0 },
        { -d("0.01"), q("-0.01"), 2 },
        { d("-7.125").abs(), q("7.125"), 3 },
        { d("0.000001") * d("0.000001"), q("0.000000000001"), 12 },
        { d("1000000") * d("1000000"), q("1000000000000"), 0 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        EXPECT_EQ(fall.wert.toString(), fall.text);
        EXPECT_EQ(fall.wert.toUtf8(), fall.text.toUtf8());
        EXPECT_EQ(fall.wert.nachkommastellen(), fall.nachkommastellen);
    }
}

// toFixed pads with zeros and rounds ties away from zero. A negative value that rounds to zero
// loses its sign: -0.004999 gives 0.00, while -0.005 gives -0.01. A negative place count prints 7
// unchanged.
TEST(Decimal, ToFixedRoundsHalfAwayAndNeverPrintsMinusZero)
{
    const struct
    {
        const char* wert;
        int stellen;
        const char* text;
    } faelle[] = {
        { "12.5", 2, "12.50" },
        { "100", 2, "100.00" },
        { "0", 2, "0.00" },
        { "0", 0, "0" },
        { "-0.001", 2, "0.00" },
        { "-0.004999", 2, "0.00" },
        { "-0.005", 2, "-0.01" },
        { "0.005", 2, "0.01" },
        { "0.125", 2, "0.13" },
        { "2.345", 2, "2.35" },
        { "-2.5", 0, "-3" },
        { "1234.5", 0, "1235" },
        { "999.995", 2, "1000.00" },
        { "10503.76", 2, "10503.76" },
        { "0.1", 4, "0.1000" },
        { "7", -1, "7" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.wert) + " / " + std::to_string(fall.stellen));
        EXPECT_EQ(d(fall.wert).toFixed(fall.stellen), q(fall.text));
    }
}

TEST(Decimal, EqualityOrderingAndHashFollowTheValue)
{
    // Equality ignores trailing zeros and the sign of zero, and the hash follows the same rule.
    EXPECT_EQ(d("2.5"), d("2.50"));
    EXPECT_EQ(d("-0"), Decimal(0));
    EXPECT_EQ(d("0.000"), Decimal());
    EXPECT_EQ(d("100"), Decimal(100));
    EXPECT_EQ(d("1") + d("1"), Decimal(2));
    EXPECT_EQ(d("-0").hash(), Decimal().hash());
    EXPECT_EQ(d("2.50").hash(), d("2.5").hash());
    EXPECT_EQ(qHash(d("100.0")), qHash(Decimal(100)));
    EXPECT_NE(d("2.5"), d("-2.5"));
    EXPECT_NE(d("0.1"), d("1"));

    // The seven texts hold only four values (1, 0, 10 and 0.1), so the set shrinks to four
    // entries.
    const QSet<Decimal> menge { d("1.0"), d("1"), d("1.00"), d("-0"), d("0"), d("10"), d("0.1") };
    EXPECT_EQ(menge.size(), 4);

    // The list is strictly ascending up to 38 nines. Each adjacent pair is checked with both < and
    // >, and each value must compare equal to itself.
    const char* aufsteigend[] = { "-100", "-2.5", "-2.49999", "-0.001", "0", "0.000001", "1", "1.5", "2", "10",
        "99999999999999999999999999999999999999" };
    for (std::size_t i = 0; i + 1 < std::size(aufsteigend); ++i) {
        SCOPED_TRACE(aufsteigend[i]);
        EXPECT_TRUE(d(aufsteigend[i]) < d(aufsteigend[i + 1]));
        EXPECT_TRUE(d(aufsteigend[i + 1]) > d(aufsteigend[i]));
        EXPECT_EQ(d(aufsteigend[i]) <=> d(aufsteigend[i]), std::strong_ordering::equal);
    }
    EXPECT_EQ(d("2.50") <=> d("2.5"), std::strong_ordering::equal);
    EXPECT_EQ(d("-0") <=> Decimal(0), std::strong_ordering::equal);

    const struct
    {
        const char* wert;
        int signum;
    } vorzeichen[] = { { "-0.01", -1 }, { "-0", 0 }, { "0.00", 0 }, { "0.01", 1 }, { "-5", -1 } };
    // -0 and 0.00 have signum 0, and negating any value flips its signum.
    for (const auto& fall : vorzeichen) {
        SCOPED_TRACE(fall.wert);
        EXPECT_EQ(d(fall.wert).signum(), fall.signum);
        EXPECT_EQ(d(fall.wert).isNegative(), fall.signum < 0);
        EXPECT_EQ(d(fall.wert).isZero(), fall.signum == 0);
        EXPECT_EQ((-d(fall.wert)).signum(), -fall.signum);
    }
}

// halbGerade sends a tie to the even neighbour, while halbWeg sends it away from zero. Negative
// places round to tens or hundreds: 1250 at -2 is 12.5 hundreds, giving 1200 under halbGerade and
// 1300 under halbWeg. 9999…9.5 at 0 places carries into 10^37. The 36-place case needs 37
// significant digits and still fits.
TEST(Decimal, GerundetInBothModes)
{
    const struct
    {
        const char* wert;
        int stellen;
        const char* halbGerade;
        const char* halbWeg;
    } faelle[] = {
        { "2.5", 0, "2", "3" },
        { "-2.5", 0, "-2", "-3" },
        { "3.5", 0, "4", "4" },
        { "-3.5", 0, "-4", "-4" },
        { "0.125", 2, "0.12", "0.13" },
        { "-0.125", 2, "-0.12", "-0.13" },
        { "0.135", 2, "0.14", "0.14" },
        { "1.2351", 2, "1.24", "1.24" },
        { "1.2349", 2, "1.23", "1.23" },
        { "-0.4", 0, "0", "0" },
        { "0.5", 0, "0", "1" },
        { "-0.5", 0, "0", "-1" },
        { "999.5", 0, "1000", "1000" },
        { "12.3", 5, "12.3", "12.3" },
        { "0", 2, "0", "0" },
        { "1250", -2, "1200", "1300" },
        { "1350", -2, "1400", "1400" },
        { "-1250", -2, "-1200", "-1300" },
        { "49", -2, "0", "0" },
        { "50", -2, "0", "100" },
        { "5", -1, "0", "10" },
        { "123456", -1000000, "0", "0" },
        { "0.0000000000000000000000000000000000000000000000000000005", 2, "0", "0" },
        { "9999999999999999999999999999999999999.5", 0, "10000000000000000000000000000000000000",
            "10000000000000000000000000000000000000" },
        { "1.0000000000000000000000000000000000005", 36, "1", "1.000000000000000000000000000000000001" },
        { "1.0000000000000000000000000000000000005", 37, "1.0000000000000000000000000000000000005",
            "1.0000000000000000000000000000000000005" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.wert) + " / " + std::to_string(fall.stellen));
        EXPECT_EQ(d(fall.wert).gerundet(fall.stellen, Decimal::Rundung::halbGerade).toString(), q(fall.halbGerade));
        EXPECT_EQ(d(fall.wert).gerundet(fall.stellen, Decimal::Rundung::halbWeg).toString(), q(fall.halbWeg));
    }
    // Without a mode argument, gerundet rounds half to even.
    EXPECT_EQ(d("2.5").gerundet(0).toString(), q("2")) << "half to even is the default";
}

TEST(Decimal, GeteiltRoundsTheExactQuotientOnce)
{
    const QString achtunddreissigNeunen = wiederholt('9', 38);
    const struct
    {
        QString dividend;
        QString divisor;
        int stellen;
        QString halbGerade;
        QString halbWeg;
    } faelle[] = {
        { q("1"), q("3"), 2, q("0.33"), q("0.33") },
        { q("2"), q("3"), 2, q("0.67"), q("0.67") },
        { q("-2"), q("3"), 2, q("-0.67"), q("-0.67") },
        { q("1"), q("-3"), 2, q("-0.33"), q("-0.33") },
        { q("-1"), q("8"), 2, q("-0.12"), q("-0.13") },
        { q("1"), q("8"), 2, q("0.12"), q("0.13") },
        { q("-1"), q("-8"), 2, q("0.12"), q("0.13") },
        { q("10"), q("4"), 0, q("2"), q("3") },
        { q("-10"), q("4"), 0, q("-2"), q("-3") },
        { q("7"), q("2"), 0, q("4"), q("4") },
        { q("1.445"), q("1"), 2, q("1.44"), q("1.45") },
        { q("1"), q("7"), 10, q("0.1428571429"), q("0.1428571429") },
        { q("100"), q("3"), -1, q("30"), q("30") },
        { q("250"), q("1"), -2, q("200"), q("300") },
        { q("0"), q("5"), 2, q("0"), q("0") },
        { q("-0.001"), q("1"), 2, q("0"), q("0") },
        { q("100"), q("0.25"), 0, q("400"), q("400") },
        // Rounding twice (first to 10 places, then to 0) would give 3 here.
        { q("2.49999999999"), q("1"), 0, q("2"), q("2") },
        // Remainders just off the tie.
        { q("0.12500000000000000000000000000000000001"), q("1"), 2, q("0.13"), q("0.13") },
        { q("-0.12499999999999999999999999999999999999"), q("1"), 2, q("-0.12"), q("-0.12") },
        // The scaled dividend has more than 38 digits; the result does not.
        { q("12345678901234567890123456789012345678"), q("1"), 2, q("12345678901234567890123456789012345678"),
            q("12345678901234567890123456789012345678") },
        { achtunddreissigNeunen, q("3"), 2, q("33333333333333333333333333333333333333"),
            q("33333333333333333333333333333333333333") },
        { q("1"), q("3"), 38, q("0.") + wiederholt('3', 38), q("0.") + wiederholt('3', 38) },
        // The integer quotient has hundreds of digits but is exact.
        { q("1") + wiederholt('0', 500), q("0.") + wiederholt('0', 399) + q("5"), 2, q("2") + wiederholt('0', 899),
            q("2") + wiederholt('0', 899) },
        // Too many digits for an exact result.
        { q("1"), q("3"), 39, q("ERR"), q("ERR") },
        { achtunddreissigNeunen, q("0.7"), 0, q("ERR"), q("ERR") },
        { q("1") + wiederholt('0', 500), q("3"), 0, q("ERR"), q("ERR") },
        { q("1") + wiederholt('0', 999), q("0.1"), 0, q("ERR"), q("ERR") },
        // Places outside the representable range.
        { q("1"), q("1"), 1001, q("ERR"), q("ERR") },
        { q("1"), q("1"), INT_MIN, q("ERR"), q("ERR") },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(QString(
            fall.dividend.left(40) + u" / " + fall.divisor.left(40) + u" places " + QString::number(fall.stellen))
                         .toStdString());
        // The dereference relies on every table text being a valid plain decimal.
        const Decimal a = *Decimal::parse(QStringView(fall.dividend));
        const Decimal b = *Decimal::parse(QStringView(fall.divisor));
        EXPECT_EQ(ergebnisOderFehler([&] { return a.geteilt(b, fall.stellen, Decimal::Rundung::halbGerade); }),
            fall.halbGerade);
        EXPECT_EQ(
            ergebnisOderFehler([&] { return a.geteilt(b, fall.stellen, Decimal::Rundung::halbWeg); }), fall.halbWeg);
    }
}

// A zero divisor throws with the German message, whether the dividend is nonzero or zero.
TEST(Decimal, DivisionByZeroIsAnError)
{
    for (const char* dividend : { "1", "0", "-0.5" }) {
        SCOPED_TRACE(dividend);
        try {
            (void)d(dividend).geteilt(d("0.00"), 2);
            FAIL() << "no error";
        } catch (const DecimalFehler& fehler) {
            EXPECT_EQ(fehler.text(), q("Division durch null."));
        }
    }
}

// Sums, differences and products are exact or throw DecimalFehler. Trailing zeros do not count
// toward the 38 digits: 12345678901234567890 squared is 39 characters long but has only 37
// significant digits. 10^37 - 0.5 fits in 38 digits, while 10^37 - 0.05 would need 39. Multiplying
// 10^999 by 10, or 10^-1000 by 0.1, leaves the 1000-digit range.
TEST(Decimal, ArithmeticNeverRoundsSilently)
{
    const QString neunen = wiederholt('9', 38);
    const QString zehnHoch37 = q("1") + wiederholt('0', 37);
    const struct
    {
        QString a;
        char op;
        QString b;
        QString ergebnis;
    } faelle[] = {
        // 10^38 keeps one significant digit, so it is exact.
        { neunen, '+', q("1"), q("1") + wiederholt('0', 38) },
        { neunen, '+', q("0.1"), q("ERR") },
        { zehnHoch37, '+', q("0.1"), q("ERR") },
        { zehnHoch37, '-', q("0.5"), wiederholt('9', 37) + q(".5") },
        { zehnHoch37, '-', q("0.05"), q("ERR") },
        { zehnHoch37, '+', q("1"), q("1") + wiederholt('0', 36) + q("1") },
        { q("1"), '+', q("0.") + wiederholt('0', 36) + q("1"), q("1.") + wiederholt('0', 36) + q("1") },
        { q("1"), '+', q("0.") + wiederholt('0', 37) + q("1"), q("ERR") },
        { q("-") + neunen, '-', q("1"), q("-1") + wiederholt('0', 38) },
        { q("-") + neunen, '-', q("2"), q("ERR") },
        { q("12345678901234567890"), '*', q("12345678901234567890"), q("152415787532388367501905199875019052100") },
        { q("12345678901234567891"), '*', q("12345678901234567891"), q("ERR") },
        { q("0.12345678901234567891"), '*', q("1234567890123456789.1"), q("ERR") },
        { q("1") + wiederholt('0', 999), '*', q("10"), q("ERR") },
        { q("1") + wiederholt('0', 500), '*', q("1") + wiederholt('0', 499), q("1") + wiederholt('0', 999) },
        { q("0.") + wiederholt('0', 999) + q("1"), '*', q("0.1"), q("ERR") },
        { q("0.") + wiederholt('0', 999) + q("5"), '*', q("2"), q("0.") + wiederholt('0', 998) + q("1") },
        { q("0.") + wiederholt('0', 999) + q("1"), '-', q("0.") + wiederholt('0', 999) + q("1"), q("0") },
        // Around 18 digits, where sums of amounts leave whole-number arithmetic.
        { q("999999999999999999"), '+', q("1"), q("1000000000000000000") },
        { q("-999999999999999999"), '-', q("999999999999999999"), q("-1999999999999999998") },
        { q("123456789012345678"), '+', q("0.1"), q("123456789012345678.1") },
        { q("0.000000000000000001"), '-', q("1"), q("-0.999999999999999999") },
        { q("0.5"), '+', q("0.5"), q("1") },
        { q("100"), '-', q("100.00"), q("0") },
        { q("-0.01"), '+', q("1000000"), q("999999.99") },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(QString(fall.a.left(40) + u' ' + QLatin1Char(fall.op) + u' ' + fall.b.left(40)).toStdString());
        const Decimal a = *Decimal::parse(QStringView(fall.a));
        const Decimal b = *Decimal::parse(QStringView(fall.b));
        const QString ergebnis = ergebnisOderFehler([&] {
            // '+' and '-' are matched explicitly; every other operator character multiplies.
            switch (fall.op) {
            case '+':
                return a + b;
            case '-':
                return a - b;
            default:
                return a * b;
            }
        });
        EXPECT_EQ(ergebnis, fall.ergebnis);
    }

    // The error carries a German message, and the compound forms leave the target unchanged.
    Decimal summe = *Decimal::parse(QStringView(neunen));
    try {
        summe += d("0.1");
        FAIL() << "no error";
    } catch (const DecimalFehler& fehler) {
        EXPECT_EQ(fehler.text(), q("Der Betrag ist zu groß oder zu genau für eine exakte Berechnung."));
    }
    EXPECT_EQ(summe.toString(), neunen);
}

namespace {

// Operands of varied size: small amounts, many decimals, whole numbers with trailing zeros,
// zeros and values close to 38 digits, so that sums and products cross the exactness limit.
QString zufallsOperand(std::mt19937_64& zufall)
{
    // Draws an integer from von to bis, both ends included.
    const auto wuerfel = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); };
    // One operand in twenty is zero, written either as "0" or as "-0.00".
    if (wuerfel(0, 19) == 0)
        return wuerfel(0, 1) ? q("0") : q("-0.00");
    int stellen = 0;
    // The digit count comes from one of four bands. The last band, 34 to 38, lies near the
    // exactness limit, so sums and products cross it.
    switch (wuerfel(0, 3)) {
    case 0:
        stellen = wuerfel(1, 4);
        break;
    case 1:
        stellen = wuerfel(1, 12);
        break;
    case 2:
        stellen = wuerfel(13, 30);
        break;
    default:
        stellen = wuerfel(34, 38);
        break;
    }
    QString ziffern;
    // The first digit is 1 to 9, so the digit string has no leading zeros.
    ziffern += QLatin1Char(char('1' + wuerfel(0, 8)));
    const int art = wuerfel(0, 4); // runs of nines and zeros make carries and ties
    for (int i = 1; i < stellen; ++i) {
        // Kind 0 fills with nines, and kind 1 uses a zero in about half the places. The other
        // kinds use uniform random digits.
        const char c = art == 0 ? '9' : art == 1 && wuerfel(0, 1) ? '0' : char('0' + wuerfel(0, 9));
        ziffern += QLatin1Char(c);
    }
    // About one operand in seven ends in 5, which makes ties when rounding at the last place.
    if (wuerfel(0, 6) == 0 && stellen > 1)
        ziffern[ziffern.size() - 1] = QLatin1Char('5');

    // About one in six operands gets negative places, which appends zeros to make a whole number.
    // Of the rest, about one in four gets 10 to 40 places and the others get 0 to 6. For digits
    // "123": -2 gives 12300, 1 gives 12.3, and 5 gives 0.00123.
    const int nachkomma = wuerfel(0, 5) == 0 ? wuerfel(-4, -1) : wuerfel(0, 3) == 0 ? wuerfel(10, 40) : wuerfel(0, 6);
    QString text;
    if (nachkomma <= 0) {
        text = ziffern + wiederholt('0', -nachkomma);
    } else if (nachkomma >= ziffern.size()) {
        text = q("0.") + wiederholt('0', nachkomma - int(ziffern.size())) + ziffern;
    } else {
        text = ziffern.left(ziffern.size() - nachkomma) + u'.' + ziffern.right(nachkomma);
    }
    if (wuerfel(0, 3) == 0) { // superfluous trailing zeros
        // A point is added first so that "12" becomes "12.00" instead of "1200", which keeps the
        // value unchanged.
        if (!text.contains(u'.'))
            text += u'.';
        text += wiederholt('0', wuerfel(1, 3));
    }
    // About a third of operands are negative.
    if (wuerfel(0, 2) == 0)
        text.prepend(u'-');
    return text;
}

// The reference: Python's decimal for + - * (38 digits, any inexact result is "ERR") and exact
// fractions for division and rounding. Values outside 1000 digits before or after the point are
// "ERR" as well, matching the representable range.
const char* const pythonReferenz = R"PY(
import sys
from decimal import Decimal, Context, Inexact
from fractions import Fraction

ctx = Context(prec=38, Emax=999999, Emin=-999999, traps=[Inexact])

def canon(n, e):
    if n == 0:
        return "0"
    neg = n < 0
    n = abs(n)
    while n % 10 == 0:
        n //= 10
        e += 1
    s = str(n)
    if len(s) > 38 or e < -1000 or e + len(s) - 1 > 999:
        return "ERR"
    if e >= 0:
        s = s + "0" * e
    elif len(s) <= -e:
        s = "0." + "0" * (-e - len(s)) + s
    else:
        s = s[:e] + "." + s[e:]
    return ("-" if neg else "") + s

def dec_canon(d):
    sign, digits, exp = d.as_tuple()
    n = int("".join(map(str, digits)))
    return canon(-n if sign else n, exp)

def round_frac(x, places, mode):
    x = x * Fraction(10) ** places
    floor = x.numerator // x.denominator
    rest = x - floor
    if rest > Fraction(1, 2):
        n = floor + 1
    elif rest < Fraction(1, 2):
        n = floor
    elif mode == "gerade":
        n = floor if floor % 2 == 0 else floor + 1
    else:
        n = floor + 1 if x > 0 else floor
    return canon(n, -places)

for line in sys.stdin:
    f = line.split()
    op = f[0]
    try:
        if op == "P":
            out = dec_canon(Decimal(f[1]))
        elif op in "+-*":
            a, b = Decimal(f[1]), Decimal(f[2])
            r = ctx.add(a, b) if op == "+" else ctx.subtract(a, b) if op == "-" else ctx.multiply(a, b)
            out = dec_canon(r)
        elif op == "D":
            a, b = Fraction(f[1]), Fraction(f[2])
            out = "ERR" if b == 0 else round_frac(a / b, int(f[3]), f[4])
        elif op == "R":
            out = round_frac(Fraction(f[1]), int(f[2]), f[3])
        else:
            out = "?"
    except Inexact:
        out = "ERR"
    print(out)
)PY";

} // namespace

TEST(Decimal, AgreesWithPythonsDecimalModule)
{
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("decimal"), QStringLiteral("fractions"));

    // The fixed seed makes the operand sequence the same on every run, so any mismatch can be
    // reproduced.
    std::mt19937_64 zufall(20240611);
    const auto wuerfel = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); };
    QStringList zeilen;
    QStringList unsere;
    // The script's round_frac treats "gerade" as ties to even and any other word as ties away from
    // zero.
    const auto modus = [](Decimal::Rundung r) {
        return r == Decimal::Rundung::halbGerade ? QStringLiteral("gerade") : QStringLiteral("weg");
    };

    // i % 6 cycles through parse, +, -, *, division and rounding, giving each kind about 667
    // lines. Each request line in zeilen pairs with Decimal's answer in unsere at the same index.
    for (int i = 0; i < 4000; ++i) {
        const QString textA = zufallsOperand(zufall);
        const QString textB = zufallsOperand(zufall);
        const std::optional<Decimal> a = Decimal::parse(QStringView(textA));
        const std::optional<Decimal> b = Decimal::parse(QStringView(textB));
        ASSERT_TRUE(a && b) << textA.toStdString() << " " << textB.toStdString();
        const Decimal::Rundung rundung = wuerfel(0, 1) ? Decimal::Rundung::halbGerade : Decimal::Rundung::halbWeg;
        const int stellen = wuerfel(-3, 12);
        switch (i % 6) {
        case 0:
            // The first token tells the script what to do: P parses, + - * compute, D divides with
            // places and mode, and R rounds with places and mode.
            zeilen << u"P "_qs + textA;
            unsere << a->toString();
            break;
        case 1:
            zeilen << u"+ "_qs + textA + u' ' + textB;
            unsere << ergebnisOderFehler([&] { return *a + *b; });
            break;
        case 2:
            zeilen << u"- "_qs + textA + u' ' + textB;
            unsere << ergebnisOderFehler([&] { return *a - *b; });
            break;
        case 3:
            zeilen << u"* "_qs + textA + u' ' + textB;
            unsere << ergebnisOderFehler([&] { return *a * *b; });
            break;
        case 4: {
            // Divisors with few prime factors at the dividend's own places make exact ties.
            static const char* const tieDivisoren[] = { "2", "-2", "8", "0.4", "-16", "1.25", "0.02", "20" };
            // About one division in three uses a divisor from the tie list instead of the second
            // operand.
            const bool tie = wuerfel(0, 2) == 0;
            const QString textDivisor = tie ? q(tieDivisoren[wuerfel(0, 7)]) : textB;
            const Decimal divisor = *Decimal::parse(QStringView(textDivisor));
            // The places stay within one of the dividend's own count. For example, 0.5 / 2 = 0.25
            // at 1 place is an exact tie between 0.2 and 0.3.
            const int divisionsStellen = tie ? a->nachkommastellen() + wuerfel(-1, 1) : stellen;
            zeilen << u"D "_qs + textA + u' ' + textDivisor + u' ' + QString::number(divisionsStellen) + u' '
                    + modus(rundung);
            unsere << ergebnisOderFehler([&] { return a->geteilt(divisor, divisionsStellen, rundung); });
            break;
        }
        default: {
            // Often at the last place, where the operand's trailing 5 makes a tie.
            const int rundStellen = wuerfel(0, 1) ? a->nachkommastellen() - 1 : stellen;
            zeilen << u"R "_qs + textA + u' ' + QString::number(rundStellen) + u' ' + modus(rundung);
            unsere << ergebnisOderFehler([&] { return a->gerundet(rundStellen, rundung); });
            break;
        }
        }
    }

    // All lines go to a single Python run on stdin, ending with a newline. The script prints
    // exactly one output line per input line.
    const auto antwort = pq::test::ausfuehren(
        pq::test::python, { u"-c"_qs, QString::fromUtf8(pythonReferenz) }, (zeilen.join(u'\n') + u'\n').toUtf8());
    ASSERT_EQ(antwort.exitCode, 0) << antwort.stdErr.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline. The size check then protects
    // the index pairing below.
    const QStringList erwartet = QString::fromUtf8(antwort.stdOut).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(erwartet.size(), zeilen.size());

    int abweichungen = 0;
    int fehlerfaelle = 0;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (erwartet[i] == u"ERR")
            ++fehlerfaelle;
        // Mismatches are counted in full, but only the first ten are reported with their request
        // and both answers.
        if (erwartet[i] != unsere[i] && ++abweichungen <= 10) {
            ADD_FAILURE() << zeilen[i].toStdString() << "\n  Python: " << erwartet[i].toStdString()
                          << "\n  Decimal: " << unsere[i].toStdString();
        }
    }
    EXPECT_EQ(abweichungen, 0);
    // The operands must reach the exactness limit, or the comparison proves little.
    EXPECT_GT(fehlerfaelle, 50);
    // Errors must also stay below half of all lines, or most comparisons would check only error
    // paths.
    EXPECT_LT(fehlerfaelle, zeilen.size() / 2);
}

// Amounts in statement files (xs:decimal in camt, OFX) may leave out the digits on one side of
// the point; the text is completed as a plain decimal before it is read.
TEST(Decimal, ParseErgaenztTakesAPointWithDigitsOnOneSide)
{
    const struct
    {
        const char* text;
        std::optional<const char*> kanonisch; // nullopt: refused
    } faelle[] = {
        { ".5", "0.5" }, { "5.", "5" }, { "-.5", "-0.5" }, { "-5.", "-5" }, { ".05", "0.05" }, { "100.", "100" },
        { "-0.", "0" }, { ".0", "0" },
        // Plain decimals read as parse reads them.
        { "12.50", "12.5" }, { "-3", "-3" }, { "0", "0" },
        // A point alone, or at both ends, has no number to complete.
        { ".", std::nullopt }, { "-.", std::nullopt }, { ".5.", std::nullopt }, { "..5", std::nullopt },
        { "5..", std::nullopt }, { "", std::nullopt }, { "-", std::nullopt },
        // Nothing else is completed: signs, blanks and commas are the caller's.
        { "+.5", std::nullopt }, { "+5", std::nullopt }, { " .5", std::nullopt }, { "5. ", std::nullopt },
        { ",5", std::nullopt }, { "1.2.", std::nullopt }, { ".1e3", std::nullopt },
        // The digit bound counts the digits given.
        { ".12345678901234567890123456789012345678", "0.12345678901234567890123456789012345678" },
        { ".123456789012345678901234567890123456789", std::nullopt },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        // Every text in the table is ASCII, so reading it as Latin-1 gives the same characters as
        // the byte form.
        const QString text = QString::fromLatin1(fall.text);
        const std::optional<Decimal> ausText = Decimal::parseErgaenzt(QStringView(text));
        const std::optional<Decimal> ausBytes = Decimal::parseErgaenzt(QByteArrayView(fall.text));
        ASSERT_EQ(ausText.has_value(), fall.kanonisch.has_value());
        ASSERT_EQ(ausBytes.has_value(), fall.kanonisch.has_value());
        if (fall.kanonisch) {
            EXPECT_EQ(ausText->toString(), QString::fromLatin1(*fall.kanonisch));
            // The byte-based and text-based parses must yield equal values, not just equal
            // acceptance.
            EXPECT_EQ(ausBytes, ausText);
        }
    }
}
