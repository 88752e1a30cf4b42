#include "model/Decimal.h"

// decNumber's structure size depends on DECNUMDIGITS, so it is defined here and nowhere else;
// Decimal.h only reserves opaque storage for it.
#define DECNUMDIGITS 38
extern "C" {
#include <decContext.h>
#include <decNumber.h>
}

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace pq {

namespace {

static_assert(Decimal::maxStellen == DECNUMDIGITS);
static_assert(sizeof(decNumber) <= 40, "Decimal's storage is too small for a decNumber of 38 digits");
static_assert(alignof(decNumber) <= 4, "Decimal's storage is not aligned for a decNumber");

// The representable values: at most 38 significant digits, at most this many digits before
// the point and this many after it. The range is far beyond any amount, so in practice only
// the digit count matters; the bound keeps every canonical text (and so every allocation
// made by toString) small, whatever a hostile input multiplies together.
constexpr int kMaxGanzstellen = 1000; // adjusted exponent <= 999
constexpr int kMaxNachkommastellen = 1000; // exponent of the last digit >= -1000
constexpr int kEmax = kMaxGanzstellen - 1;
// decNumber's smallest exponent for a 38-digit context is emin - 37 (Etiny).
constexpr int kEmin = -kMaxNachkommastellen + Decimal::maxStellen - 1;

// Intermediate precision for exact division: the integer quotient of a 38-digit
// dividend scaled to the wanted places and a 38-digit divisor, with room to spare.
constexpr int kWeiteStellen = 80;

// A decNumber with room for kWeiteStellen digits: decNumber's units continue past the end
// of the structure, which is the library's documented way to hold more digits.
struct WeiteZahl
{
    decNumber zahl;
    decNumberUnit mehr[(kWeiteStellen + DECDPUN - 1) / DECDPUN - DECNUMUNITS];
};
static_assert(offsetof(WeiteZahl, mehr) == sizeof(decNumber), "extra units must follow the decNumber");

constexpr std::uint32_t kFehlerStatus = DEC_Errors | DEC_Inexact;

[[noreturn]] void zuGrossOderZuGenau()
{
    throw DecimalFehler(QStringLiteral("Der Betrag ist zu groß oder zu genau für eine exakte Berechnung."));
}

// Each operation has its own context: no shared state, so Decimal is safe across threads.
decContext kontext(int stellen, int emax, int emin, rounding rundung = DEC_ROUND_HALF_EVEN)
{
    decContext ctx;
    decContextDefault(&ctx, DEC_INIT_BASE);
    ctx.digits = stellen;
    ctx.emax = emax;
    ctx.emin = emin;
    ctx.round = rundung;
    ctx.traps = 0; // never raise SIGFPE; the status is checked after each step
    ctx.clamp = 0;
    return ctx;
}

decContext engerKontext()
{
    return kontext(Decimal::maxStellen, kEmax, kEmin);
}
decContext weiterKontext(rounding rundung = DEC_ROUND_HALF_EVEN)
{
    return kontext(kWeiteStellen, DEC_MAX_EMAX, DEC_MIN_EMIN, rundung);
}

rounding alsDecRundung(Decimal::Rundung rundung)
{
    // decNumber's HALF_UP rounds ties away from zero, which is the commercial rule.
    return rundung == Decimal::Rundung::halbWeg ? DEC_ROUND_HALF_UP : DEC_ROUND_HALF_EVEN;
}

int anzahlUnits(const decNumber& zahl)
{
    return (zahl.digits + DECDPUN - 1) / DECDPUN;
}

// Brings a result into the stored form: 38 digits, no trailing zeros, zero as positive 0E0.
// Throws when that would lose any digit or leave the representable range.
void ablegen(decNumber& ziel, const decNumber& wert, std::uint32_t bisherigerStatus)
{
    decContext ctx = engerKontext();
    ctx.status = bisherigerStatus;
    if (decNumberIsSpecial(&wert))
        zuGrossOderZuGenau();
    decNumberReduce(&ziel, &wert, &ctx);
    if ((ctx.status & kFehlerStatus) != 0 || decNumberIsSpecial(&ziel))
        zuGrossOderZuGenau();
    if (decNumberIsZero(&ziel))
        decNumberZero(&ziel);
}

// Addition of two numbers whose coefficients, aligned to the smaller exponent, have at most
// 18 digits (every amount), as whole numbers: several times faster than decNumber's general
// addition with its reduction, and the same stored form (no trailing zeros, zero as 0E0).
// False where it does not apply; the general path then decides, errors included.
bool addiereKlein(const decNumber& a, const decNumber& b, bool bNegativ, decNumber& ziel)
{
    constexpr int grenze = 18;
    if (decNumberIsSpecial(&a) || decNumberIsSpecial(&b) || a.digits > grenze || b.digits > grenze
        || a.exponent < -grenze || a.exponent > grenze || b.exponent < -grenze || b.exponent > grenze)
        return false;
    const int e = std::min(a.exponent, b.exponent);
    if (a.digits + (a.exponent - e) > grenze || b.digits + (b.exponent - e) > grenze)
        return false;
    const auto ganz = [e](const decNumber& z, bool negativ) {
        std::int64_t k = 0;
        std::int64_t stelle = 1;
        for (int i = 0; i < anzahlUnits(z); ++i, stelle *= 1000)
            k += std::int64_t(z.lsu[i]) * stelle;
        for (int i = e; i < z.exponent; ++i)
            k *= 10;
        return negativ ? -k : k;
    };
    // Each below 10^18, so the sum stays below 2 * 10^18 < 2^63.
    const std::int64_t summe = ganz(a, decNumberIsNegative(&a)) + ganz(b, decNumberIsNegative(&b) != bNegativ);
    decNumberZero(&ziel);
    if (summe == 0)
        return true;
    std::uint64_t u = summe < 0 ? std::uint64_t(-summe) : std::uint64_t(summe);
    int exponent = e;
    while (u % 10 == 0) {
        u /= 10;
        ++exponent;
    }
    int stellen = 0;
    for (std::uint64_t rest = u; rest != 0; rest /= 10)
        ++stellen;
    ziel.digits = stellen;
    ziel.exponent = exponent;
    ziel.bits = summe < 0 ? DECNEG : 0;
    for (int i = 0; u != 0; ++i, u /= 1000)
        ziel.lsu[i] = static_cast<decNumberUnit>(u % 1000);
    return true;
}

template <class Char> bool istZiffer(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Strict reader for -?\d+(\.\d+)?. Only the significant digits are stored; leading and
// trailing zeros go into the exponent, so long zero runs cost nothing.
template <class Char> bool lesen(const Char* text, qsizetype laenge, decNumber& ziel)
{
    qsizetype i = 0;
    const bool negativ = laenge > 0 && text[0] == Char('-');
    if (negativ)
        ++i;
    const qsizetype ganzAnfang = i;
    while (i < laenge && istZiffer(text[i]))
        ++i;
    const qsizetype ganzEnde = i;
    if (ganzEnde == ganzAnfang)
        return false;
    qsizetype bruchAnfang = i;
    qsizetype bruchEnde = i;
    if (i < laenge) {
        if (text[i] != Char('.'))
            return false;
        bruchAnfang = ++i;
        while (i < laenge && istZiffer(text[i]))
            ++i;
        bruchEnde = i;
        if (bruchEnde == bruchAnfang || i != laenge)
            return false;
    }

    // Positions of the first and last non-zero digit, skipping the point.
    qsizetype erste = -1;
    qsizetype letzte = -1;
    for (qsizetype k = ganzAnfang; k < bruchEnde; ++k) {
        if (k == ganzEnde)
            continue; // the point
        if (text[k] != Char('0')) {
            if (erste < 0)
                erste = k;
            letzte = k;
        }
    }
    if (erste < 0) {
        decNumberZero(&ziel);
        return true;
    }

    const bool punktDazwischen = erste < ganzEnde && letzte > ganzEnde;
    const qsizetype anzahl = letzte - erste + 1 - (punktDazwischen ? 1 : 0);
    if (anzahl > Decimal::maxStellen)
        return false;
    // Power of ten of the last significant digit.
    const qsizetype exponent = letzte < ganzEnde ? ganzEnde - 1 - letzte : -(letzte - bruchAnfang + 1);
    if (exponent < -kMaxNachkommastellen || exponent + anzahl - 1 > kEmax)
        return false;

    std::uint8_t bcd[Decimal::maxStellen];
    int n = 0;
    for (qsizetype k = erste; k <= letzte; ++k) {
        if (k != ganzEnde)
            bcd[n++] = static_cast<std::uint8_t>(text[k] - Char('0'));
    }
    // decNumberSetBCD sizes the coefficient from the digit count already in the target.
    ziel.digits = n;
    decNumberSetBCD(&ziel, bcd, static_cast<std::uint32_t>(n));
    ziel.exponent = static_cast<std::int32_t>(exponent);
    ziel.bits = negativ ? DECNEG : 0;
    return true;
}

// Plain text with at least `mindestNachkomma` digits after the point; the caller has
// already rounded to that many places when it wants exactly that many.
template <class Ziel> Ziel formatieren(const decNumber& zahl, int mindestNachkomma)
{
    std::uint8_t bcd[Decimal::maxStellen];
    decNumberGetBCD(&zahl, bcd);
    const int d = zahl.digits;
    const int e = zahl.exponent;
    const bool negativ = decNumberIsNegative(&zahl) && !decNumberIsZero(&zahl);
    const int nachkomma = std::max(e < 0 ? -e : 0, mindestNachkomma);
    const int ganz = std::max(d + e, 1);
    const qsizetype laenge = (negativ ? 1 : 0) + ganz + (nachkomma > 0 ? 1 + nachkomma : 0);

    Ziel text(laenge, Qt::Uninitialized);
    auto* out = text.data();
    qsizetype pos = 0;
    const auto schreiben = [&](char c) {
        if constexpr (std::is_same_v<Ziel, QString>)
            out[pos++] = QLatin1Char(c);
        else
            out[pos++] = c;
    };
    if (negativ)
        schreiben('-');
    // Digit at power of ten p, counted from the coefficient's last digit.
    const auto ziffer = [&](int p) {
        const int index = p - e;
        const int wert = index >= 0 && index < d ? bcd[d - 1 - index] : 0;
        return static_cast<char>('0' + wert);
    };
    for (int p = ganz - 1; p >= 0; --p)
        schreiben(ziffer(p));
    if (nachkomma > 0) {
        schreiben('.');
        for (int p = -1; p >= -nachkomma; --p)
            schreiben(ziffer(p));
    }
    return text;
}

// `lesen` with the digits on one side of the point left out, as xs:decimal and the amounts of
// statement files allow: a "0" goes before a leading point, a trailing point is dropped. A
// point at both ends, or alone, stands for no digit and is refused, and so is a trailing point
// after another one.
template <class Char> bool ergaenztLesen(const Char* text, qsizetype laenge, decNumber& ziel)
{
    const qsizetype vorzeichen = laenge > 0 && text[0] == Char('-') ? 1 : 0;
    const bool vorn = laenge > vorzeichen && text[vorzeichen] == Char('.');
    const bool hinten = laenge > vorzeichen && text[laenge - 1] == Char('.');
    if (!vorn && !hinten)
        return lesen(text, laenge, ziel);
    if (vorn && hinten)
        return false;
    // "1.2." has digits on both sides of its first point: nothing to complete.
    if (hinten && std::find(text, text + laenge - 1, Char('.')) != text + laenge - 1)
        return false;
    QVarLengthArray<Char, 64> klar;
    klar.append(text, vorzeichen);
    if (vorn)
        klar.append(Char('0'));
    klar.append(text + vorzeichen, laenge - vorzeichen - (hinten ? 1 : 0));
    return lesen(klar.constData(), klar.size(), ziel);
}

decNumber& zahlVon(unsigned char* speicher)
{
    return *std::launder(reinterpret_cast<decNumber*>(speicher));
}

const decNumber& zahlVon(const unsigned char* speicher)
{
    return *std::launder(reinterpret_cast<const decNumber*>(speicher));
}

} // namespace

Decimal::Decimal() noexcept
{
    decNumberZero(new (m_storage) decNumber);
}

Decimal::Decimal(int value) noexcept
{
    decNumber* zahl = new (m_storage) decNumber;
    decNumberFromInt32(zahl, value);
    decContext ctx = engerKontext();
    decNumberReduce(zahl, zahl, &ctx); // ten digits always fit
    if (decNumberIsZero(zahl))
        decNumberZero(zahl);
}

Decimal Decimal::fromInt64(std::int64_t value) noexcept
{
    char puffer[24] = {};
    std::to_chars(puffer, puffer + sizeof(puffer) - 1, value);
    Decimal ergebnis;
    lesen(puffer, static_cast<qsizetype>(std::strlen(puffer)), zahlVon(ergebnis.m_storage)); // 19 digits always fit
    return ergebnis;
}

template <class Char> std::optional<Decimal> Decimal::gelesen(const Char* text, qsizetype laenge, bool ergaenzt)
{
    Decimal ergebnis;
    decNumber& ziel = zahlVon(ergebnis.m_storage);
    if (!(ergaenzt ? ergaenztLesen(text, laenge, ziel) : lesen(text, laenge, ziel)))
        return std::nullopt;
    return ergebnis;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    return gelesen(text.utf16(), text.size(), false);
}

std::optional<Decimal> Decimal::parse(QByteArrayView text)
{
    return gelesen(text.data(), text.size(), false);
}

std::optional<Decimal> Decimal::parseErgaenzt(QStringView text)
{
    return gelesen(text.utf16(), text.size(), true);
}

std::optional<Decimal> Decimal::parseErgaenzt(QByteArrayView text)
{
    return gelesen(text.data(), text.size(), true);
}

QString Decimal::toString() const
{
    return formatieren<QString>(zahlVon(m_storage), 0);
}

QByteArray Decimal::toUtf8() const
{
    return formatieren<QByteArray>(zahlVon(m_storage), 0);
}

QString Decimal::toFixed(int places) const
{
    places = std::max(places, 0);
    const Decimal gerundeterWert = gerundet(places, Rundung::halbWeg);
    return formatieren<QString>(zahlVon(gerundeterWert.m_storage), places);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    Decimal ergebnis;
    if (addiereKlein(zahlVon(m_storage), zahlVon(other.m_storage), false, zahlVon(ergebnis.m_storage)))
        return ergebnis;
    decContext ctx = engerKontext();
    decNumber summe;
    decNumberAdd(&summe, &zahlVon(m_storage), &zahlVon(other.m_storage), &ctx);
    ablegen(zahlVon(ergebnis.m_storage), summe, ctx.status);
    return ergebnis;
}

Decimal Decimal::operator-(const Decimal& other) const
{
    Decimal ergebnis;
    if (addiereKlein(zahlVon(m_storage), zahlVon(other.m_storage), true, zahlVon(ergebnis.m_storage)))
        return ergebnis;
    decContext ctx = engerKontext();
    decNumber differenz;
    decNumberSubtract(&differenz, &zahlVon(m_storage), &zahlVon(other.m_storage), &ctx);
    ablegen(zahlVon(ergebnis.m_storage), differenz, ctx.status);
    return ergebnis;
}

Decimal Decimal::operator*(const Decimal& other) const
{
    decContext ctx = engerKontext();
    decNumber produkt;
    decNumberMultiply(&produkt, &zahlVon(m_storage), &zahlVon(other.m_storage), &ctx);
    Decimal ergebnis;
    ablegen(zahlVon(ergebnis.m_storage), produkt, ctx.status);
    return ergebnis;
}

Decimal Decimal::operator-() const noexcept
{
    Decimal ergebnis = *this;
    if (!isZero())
        decNumberCopyNegate(&zahlVon(ergebnis.m_storage), &zahlVon(m_storage));
    return ergebnis;
}

Decimal Decimal::geteilt(const Decimal& divisor, int places, Rundung rundung) const
{
    const decNumber& a = zahlVon(m_storage);
    const decNumber& b = zahlVon(divisor.m_storage);
    if (decNumberIsZero(&b))
        throw DecimalFehler(QStringLiteral("Division durch null."));
    if (places < -kMaxGanzstellen || places > kMaxNachkommastellen)
        zuGrossOderZuGenau();
    if (decNumberIsZero(&a))
        return Decimal();

    // Exact rounding without double rounding: with A = a·10^places, the wanted result is
    // round(A / b)·10^-places. Take the integer quotient Q and remainder R of A / b and decide
    // the last step by comparing 2·|R| with |b|.
    decContext ctx = weiterKontext();
    WeiteZahl skaliert;
    decNumberCopy(&skaliert.zahl, &a);
    skaliert.zahl.exponent += places; // both within ±1000, no overflow

    WeiteZahl quotient;
    decNumberDivideInteger(&quotient.zahl, &skaliert.zahl, &b, &ctx);
    if ((ctx.status & DEC_Division_impossible) != 0) {
        // The integer quotient has more than 80 digits. Then A / b rounds to a number with
        // 38 or fewer significant digits only if the division is exact (a remainder below |b|
        // cannot leave 42 trailing zeros or nines), so an exact 38-digit quotient is the answer
        // and any other case cannot be represented.
        decContext engerCtx = engerKontext();
        decNumber q;
        decNumberDivide(&q, &a, &b, &engerCtx);
        Decimal ergebnis;
        ablegen(zahlVon(ergebnis.m_storage), q, engerCtx.status);
        return ergebnis;
    }
    WeiteZahl rest;
    decNumberRemainder(&rest.zahl, &skaliert.zahl, &b, &ctx);

    bool wegVonNull = false;
    if (!decNumberIsZero(&rest.zahl)) {
        WeiteZahl doppelt;
        decNumberCopyAbs(&rest.zahl, &rest.zahl);
        decNumberAdd(&doppelt.zahl, &rest.zahl, &rest.zahl, &ctx);
        decNumber betragB;
        decNumberCopyAbs(&betragB, &b);
        decNumber vergleich;
        decNumberCompare(&vergleich, &doppelt.zahl, &betragB, &ctx);
        if (decNumberIsZero(&vergleich)) {
            if (rundung == Rundung::halbWeg) {
                wegVonNull = true;
            } else {
                decNumber zwei;
                decNumberFromInt32(&zwei, 2);
                WeiteZahl paritaet;
                decNumberRemainder(&paritaet.zahl, &quotient.zahl, &zwei, &ctx);
                wegVonNull = !decNumberIsZero(&paritaet.zahl);
            }
        } else {
            wegVonNull = !decNumberIsNegative(&vergleich);
        }
    }

    WeiteZahl gerundeterQuotient;
    if (wegVonNull) {
        decNumber eins;
        decNumberFromInt32(&eins, decNumberIsNegative(&a) != decNumberIsNegative(&b) ? -1 : 1);
        decNumberAdd(&gerundeterQuotient.zahl, &quotient.zahl, &eins, &ctx);
    } else {
        decNumberCopy(&gerundeterQuotient.zahl, &quotient.zahl);
    }
    if ((ctx.status & kFehlerStatus) != 0)
        zuGrossOderZuGenau();
    gerundeterQuotient.zahl.exponent -= places;

    Decimal ergebnis;
    ablegen(zahlVon(ergebnis.m_storage), gerundeterQuotient.zahl, 0);
    return ergebnis;
}

Decimal Decimal::gerundet(int places, Rundung rundung) const
{
    const decNumber& x = zahlVon(m_storage);
    const std::int64_t zielExponent = -static_cast<std::int64_t>(places);
    if (decNumberIsZero(&x) || x.exponent >= zielExponent)
        return *this; // nothing after that place
    // Every value is below 10^1000, so rounding to 10^1001 or coarser always gives zero.
    if (zielExponent > kMaxGanzstellen)
        return Decimal();

    decContext ctx = weiterKontext(alsDecRundung(rundung));
    decNumber muster;
    decNumberZero(&muster);
    muster.exponent = static_cast<std::int32_t>(zielExponent);
    WeiteZahl gerundeterWert;
    decNumberQuantize(&gerundeterWert.zahl, &x, &muster, &ctx);
    // Quantize reports Inexact and Rounded by design here; only real errors count.
    if ((ctx.status & DEC_Errors) != 0)
        zuGrossOderZuGenau();
    Decimal ergebnis;
    ablegen(zahlVon(ergebnis.m_storage), gerundeterWert.zahl, 0);
    return ergebnis;
}

Decimal Decimal::abs() const noexcept
{
    Decimal ergebnis = *this;
    decNumberCopyAbs(&zahlVon(ergebnis.m_storage), &zahlVon(m_storage));
    return ergebnis;
}

bool Decimal::isZero() const noexcept
{
    return decNumberIsZero(&zahlVon(m_storage));
}

bool Decimal::isNegative() const noexcept
{
    const decNumber& zahl = zahlVon(m_storage);
    return decNumberIsNegative(&zahl) && !decNumberIsZero(&zahl);
}

int Decimal::signum() const noexcept
{
    if (isZero())
        return 0;
    return isNegative() ? -1 : 1;
}

int Decimal::nachkommastellen() const noexcept
{
    const int exponent = zahlVon(m_storage).exponent;
    return exponent < 0 ? -exponent : 0;
}

bool Decimal::operator==(const Decimal& other) const noexcept
{
    // Every stored value is reduced, so equal values have identical fields.
    const decNumber& a = zahlVon(m_storage);
    const decNumber& b = zahlVon(other.m_storage);
    return a.digits == b.digits && a.exponent == b.exponent && a.bits == b.bits
        && std::equal(a.lsu, a.lsu + anzahlUnits(a), b.lsu);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const noexcept
{
    decContext ctx = engerKontext();
    decNumber vergleich;
    decNumberCompare(&vergleich, &zahlVon(m_storage), &zahlVon(other.m_storage), &ctx);
    if (decNumberIsZero(&vergleich))
        return std::strong_ordering::equal;
    return decNumberIsNegative(&vergleich) ? std::strong_ordering::less : std::strong_ordering::greater;
}

std::size_t Decimal::hash() const noexcept
{
    const decNumber& zahl = zahlVon(m_storage);
    const std::size_t kopf = qHashMulti(0, zahl.digits, zahl.exponent, zahl.bits);
    return qHashBits(zahl.lsu, sizeof(decNumberUnit) * static_cast<std::size_t>(anzahlUnits(zahl)), kopf);
}

} // namespace pq
