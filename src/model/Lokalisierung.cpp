/*
 * Wraps ICU number, date and collation services behind Qt strings. Each public function turns an
 * empty locale id into ICU's current default through kennung. It then takes a formatter, date
 * format or collator from a per-thread cache keyed by locale and options, creating it on first
 * use. A failed creation is not cached and yields null, and callers fall back to plain text or Qt
 * comparison. Cached date formats are fixed to GMT and fed either noon UTC or the local wall-clock
 * time relabelled as UTC. zeitpunkt alone builds a fresh formatter in the system time zone.
 */
#include "model/Lokalisierung.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <memory>
#include <unicode/coll.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/nounit.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace pq::Lokalisierung {
namespace {

// Both string types hold UTF-16, so the code units pass over unchanged; the length is the
// QString's unit count, which keeps surrogate pairs intact.
icu::UnicodeString alsIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString alsQt(const icu::UnicodeString& text)
{
    // getBuffer exposes the UTF-16 units and length() counts units, so the QString gets exactly
    // the same text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString kennung(const QString& gebietsschema)
{
    return gebietsschema.isEmpty() ? QString::fromLatin1(uloc_getDefault()) : gebietsschema;
}

icu::Locale icuLocale(const QString& kennung)
{
    return icu::Locale(kennung.toLatin1().constData());
}

bool istWaehrungscode(const QString& code)
{
    // Only the shape is checked here: three ASCII letters in either case. Whether ICU knows the
    // currency shows only when zahlenformat builds the unit.
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

// Building a number formatter parses locale data; a list of postings formats the same
// few currencies over and over, so each thread keeps the formatters it made.
// `stellen` below zero keeps the currency's usual number of fraction digits.
const icu::number::LocalizedNumberFormatter* zahlenformat(const QString& ort, const QString& waehrung, int stellen = -1)
{
    // Entries are never removed, so each returned raw pointer stays valid for the thread's
    // lifetime; the key joins locale, currency and digits, for example "de_DE|EUR|2" or
    // "de_DE||-1".
    thread_local QHash<QString, std::shared_ptr<icu::number::LocalizedNumberFormatter>> vorrat;
    const QString schluessel = ort + u'|' + waehrung + u'|' + QString::number(stellen);
    if (const auto it = vorrat.constFind(schluessel); it != vorrat.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    icu::number::UnlocalizedNumberFormatter basis = icu::number::NumberFormatter::with();
    if (!waehrung.isEmpty()) {
        // The cache key keeps the caller's case, so "eur" and "EUR" select the same currency but
        // get separate cached formatters.
        const QString gross = waehrung.toUpper();
        basis = basis.unit(icu::CurrencyUnit(reinterpret_cast<const char16_t*>(gross.utf16()), status));
        // An unknown code fails here without caching anything, so geldMitStellen falls back to the
        // plain number and a later call tries again.
        if (U_FAILURE(status))
            return nullptr;
    }
    // Without a digit count no precision is set, so ICU applies the currency's own fraction
    // digits, or its default for a plain number.
    if (stellen >= 0)
        basis = basis.precision(icu::number::Precision::fixedFraction(stellen)).roundingMode(UNUM_ROUND_HALFEVEN);
    auto formatierer = std::make_shared<icu::number::LocalizedNumberFormatter>(basis.locale(icuLocale(ort)));
    vorrat.insert(schluessel, formatierer);
    return formatierer.get();
}

QString formatiere(const icu::number::LocalizedNumberFormatter& f, const Decimal& betrag)
{
    // On any ICU error the result is empty, which zahl and prozentMitVorzeichen take as the signal
    // to fall back to the decimal's own text.
    const QByteArray text = betrag.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber ergebnis
        = f.formatDecimal(icu::StringPiece(text.constData(), static_cast<int32_t>(text.size())), status);
    const icu::UnicodeString s = ergebnis.toString(status);
    return U_SUCCESS(status) ? alsQt(s) : QString();
}

icu::SimpleDateFormat* datumsformat(const QString& ort, const QString& skelett)
{
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> vorrat;
    // Keyed by locale and skeleton, for example "de_DE|dMMM", so each skeleton gets its own
    // ready-made format.
    const QString schluessel = ort + u'|' + skelett;
    if (const auto it = vorrat.constFind(schluessel); it != vorrat.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icuLocale(ort);
    // One pattern generator per locale: making one is the costly part, finding a pattern is not.
    thread_local QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> generatoren;
    // operator[] inserts an empty pointer for a new locale; on failure it is removed again, so a
    // later call retries instead of finding a null generator.
    std::shared_ptr<icu::DateTimePatternGenerator>& generator = generatoren[ort];
    if (!generator) {
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            generatoren.remove(ort);
            return nullptr;
        }
    }
    // The generator turns the skeleton into a full pattern with the locale's field order and
    // separators.
    const icu::UnicodeString muster = generator->getBestPattern(alsIcu(skelett), status);
    auto format = std::make_shared<icu::SimpleDateFormat>(muster, locale, status);
    // Status also carries any failure from getBestPattern; a failed format is not cached, so the
    // next call tries again.
    if (U_FAILURE(status))
        return nullptr;
    // Days are formatted at noon UTC, so no time zone can shift them to a neighbour.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    vorrat.insert(schluessel, format);
    return format.get();
}

icu::Collator* kollator(const QString& ort)
{
    thread_local QHash<QString, std::shared_ptr<icu::Collator>> vorrat;
    if (const auto it = vorrat.constFind(ort); it != vorrat.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::Collator> c(icu::Collator::createInstance(icuLocale(ort), status));
    // A null collator makes vergleiche fall back to Qt's case-insensitive comparison.
    if (U_FAILURE(status) || !c)
        return nullptr;
    // Secondary strength: "müller" and "Müller" are equal, "muller" is not.
    c->setStrength(icu::Collator::SECONDARY);
    vorrat.insert(ort, c);
    return c.get();
}

} // namespace

QString gebietsschema()
{
    return QString::fromLatin1(uloc_getDefault());
}

void setzeGebietsschema(const QString& id)
{
    // An empty id, "C" and "POSIX" all become de_DE before either library sees them, so Qt and ICU
    // get the same choice.
    const QString wahl = (id.isEmpty() || id == u"C" || id == u"POSIX") ? QStringLiteral("de_DE") : id;
    QLocale::setDefault(QLocale(wahl));
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(wahl.toLatin1().constData(), &status);
}

QString geld(const Decimal& betrag, const QString& waehrung, const QString& gebietsschema)
{
    return geldMitStellen(betrag, waehrung, -1, gebietsschema);
}

QString geldMitStellen(const Decimal& betrag, const QString& waehrung, int stellen, const QString& gebietsschema)
{
    const QString ort = kennung(gebietsschema);
    // A well-formed code whose formatter ICU cannot build falls through to the plain-number path
    // below.
    if (istWaehrungscode(waehrung)) {
        if (const auto* f = zahlenformat(ort, waehrung, stellen))
            return formatiere(*f, betrag);
    }
    // The fallback uses the locale's decimal style with the same digit rule, or the decimal's own
    // text if even that formatter fails. For "EURO" it gives the number, a no-break space, then
    // "EURO"; an empty code gives only the number.
    const auto* zahl = zahlenformat(ort, QString(), stellen);
    const QString text = zahl ? formatiere(*zahl, betrag) : betrag.toString();
    return waehrung.isEmpty() ? text : text + QChar(0x00A0) + waehrung;
}

QString prozent(double anteil, const QString& gebietsschema)
{
    const QString ort = kennung(gebietsschema);
    // Keyed by locale alone, because every other option of this formatter is fixed.
    thread_local QHash<QString, std::shared_ptr<icu::number::LocalizedNumberFormatter>> vorrat;
    auto it = vorrat.constFind(ort);
    if (it == vorrat.constEnd()) {
        auto f = std::make_shared<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::with()
                .unit(icu::NoUnit::percent())
                .scale(icu::number::Scale::powerOfTen(2))
                .precision(icu::number::Precision::integer())
                // Half up, so that a share of 0.5 % reads 1 %, never 0 % for a slice that is there.
                .roundingMode(UNUM_ROUND_HALFUP)
                .locale(icuLocale(ort)));
        it = vorrat.insert(ort, f);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The percent unit and the scale by 10^2 turn 0.237 into 23.7, and integer precision rounds it
    // to 24; on error the result is empty.
    const icu::UnicodeString s = (*it)->formatDouble(anteil, status).toString(status);
    return U_SUCCESS(status) ? alsQt(s) : QString();
}

QString zahl(const Decimal& wert, int mindestens, int hoechstens, const QString& gebietsschema)
{
    const QString ort = kennung(gebietsschema);
    thread_local QHash<QString, std::shared_ptr<icu::number::LocalizedNumberFormatter>> vorrat;
    // The key holds both digit bounds, for example "de_DE|0|2", since each pair needs its own
    // precision.
    const QString schluessel = ort + u'|' + QString::number(mindestens) + u'|' + QString::number(hoechstens);
    auto it = vorrat.constFind(schluessel);
    if (it == vorrat.constEnd()) {
        auto f = std::make_shared<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::with()
                .precision(icu::number::Precision::minMaxFraction(mindestens, hoechstens))
                .roundingMode(UNUM_ROUND_HALFEVEN)
                .locale(icuLocale(ort)));
        it = vorrat.insert(schluessel, f);
    }
    const QString text = formatiere(**it, wert);
    return text.isEmpty() ? wert.toString() : text;
}

QString prozentMitVorzeichen(const Decimal& anteil, int stellen, const QString& gebietsschema)
{
    const QString ort = kennung(gebietsschema);
    thread_local QHash<QString, std::shared_ptr<icu::number::LocalizedNumberFormatter>> vorrat;
    // The key holds the digit count; the scale by 10^2 is applied by ICU to the decimal text, so
    // 0.1 becomes 10 without a binary fraction.
    const QString schluessel = ort + u'|' + QString::number(stellen);
    auto it = vorrat.constFind(schluessel);
    if (it == vorrat.constEnd()) {
        auto f = std::make_shared<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::with()
                .unit(icu::NoUnit::percent())
                .scale(icu::number::Scale::powerOfTen(2))
                .precision(icu::number::Precision::fixedFraction(stellen))
                .roundingMode(UNUM_ROUND_HALFEVEN)
                .sign(UNUM_SIGN_ALWAYS)
                .locale(icuLocale(ort)));
        it = vorrat.insert(schluessel, f);
    }
    const QString text = formatiere(**it, anteil);
    return text.isEmpty() ? anteil.toString() : text;
}

QString datum(const QDate& tag, const QString& skelett, const QString& gebietsschema)
{
    // An invalid day or a format that cannot be built gives an empty string.
    if (!tag.isValid())
        return {};
    icu::SimpleDateFormat* format = datumsformat(kennung(gebietsschema), skelett);
    if (!format)
        return {};
    // Noon UTC formatted in GMT keeps the calendar day: 1 March becomes 12:00 UTC that day and
    // prints as 1 March.
    const QDateTime mittag(tag, QTime(12, 0), Qt::UTC);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(mittag.toMSecsSinceEpoch()), text);
    return alsQt(text);
}

void bereiteDatumVor(const QString& gebietsschema)
{
    // The result is discarded; the call only fills this thread's generator and "dMMM" caches for
    // the locale, so only this thread benefits.
    datumsformat(kennung(gebietsschema), QStringLiteral("dMMM"));
}

QString zeitpunktNachSkelett(const QDateTime& wann, const QString& skelett, const QString& gebietsschema)
{
    if (!wann.isValid())
        return {};
    icu::SimpleDateFormat* format = datumsformat(kennung(gebietsschema), skelett);
    if (!format)
        return {};
    // The formatter writes GMT; handing it the local wall-clock time as GMT keeps the
    // process's time zone (the one Qt uses) the only one that counts.
    const QDateTime lokal = wann.toLocalTime();
    // For example, 14:05 local time in a zone one hour ahead of UTC is relabelled as 14:05 UTC,
    // which the GMT formatter prints as 14:05.
    const QDateTime wanduhr(lokal.date(), lokal.time(), Qt::UTC);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(wanduhr.toMSecsSinceEpoch()), text);
    return alsQt(text);
}

QString zeitpunkt(const QDateTime& wann, const QString& gebietsschema)
{
    if (!wann.isValid())
        return {};
    // Made anew each time: it is needed rarely, and the time zone must be the current one.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale(kennung(gebietsschema))));
    // A formatter ICU cannot create gives an empty string.
    if (!format)
        return {};
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // adoptTimeZone takes ownership of the created zone, and the unique_ptr frees the formatter
    // when the call returns.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    icu::UnicodeString text;
    format->format(static_cast<UDate>(wann.toMSecsSinceEpoch()), text);
    return alsQt(text);
}

std::optional<QString> monatsname(int monat, const QString& gebietsschema)
{
    if (monat < 1 || monat > 12)
        return std::nullopt;
    // Any valid date in the month would do; "LLLL" asks for the stand-alone full month name, which
    // some languages write differently from the month inside a full date.
    return datum(QDate(2000, monat, 1), QStringLiteral("LLLL"), gebietsschema);
}

QString wochentag(const QDate& tag, const QString& gebietsschema)
{
    // "EEEE" is the full weekday name; an invalid day gives an empty string through datum.
    return datum(tag, QStringLiteral("EEEE"), gebietsschema);
}

std::optional<QString> landName(const QString& laendercode, const QString& gebietsschema)
{
    // Only upper-case ASCII letters pass, so "at" gives nullopt while "AT" is looked up.
    if (laendercode.size() != 2
        || !std::all_of(laendercode.begin(), laendercode.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return std::nullopt;
    // An empty language with the code as country makes getDisplayCountry name just the region.
    const icu::Locale land("", laendercode.toLatin1().constData());
    icu::UnicodeString name;
    land.getDisplayCountry(icuLocale(kennung(gebietsschema)), name);
    const QString ergebnis = alsQt(name);
    // ICU answers with the code itself when it knows no name.
    if (ergebnis.isEmpty() || ergebnis == laendercode)
        return std::nullopt;
    return ergebnis;
}

int vergleiche(const QString& a, const QString& b, const QString& gebietsschema)
{
    icu::Collator* c = kollator(kennung(gebietsschema));
    // The fallback returns Qt's comparison result, whose sign alone carries meaning.
    if (!c)
        return a.compare(b, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c->compare(reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
        reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()), status);
    // UCollationResult is -1, 0 or 1, so on this path the result is exactly one of those.
    return static_cast<int>(r);
}

QString sortierform(const QString& text, const QString& gebietsschema)
{
    icu::UnicodeString klein = alsIcu(text);
    // Lower-casing uses the locale's rules, such as Turkish dotted and dotless i, before any marks
    // are removed.
    klein.toLower(icuLocale(kennung(gebietsschema)));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If either normalizer is unavailable, only the lower-cased text is returned.
    if (U_FAILURE(status))
        return alsQt(klein);
    // NFD splits "ü" into "u" plus a combining diaeresis; dropping non-spacing marks leaves "u",
    // and NFC recomposes the rest, so "Müller" becomes "muller".
    const icu::UnicodeString zerlegt = nfd->normalize(klein, status);
    icu::UnicodeString ohneMarken;
    for (int32_t i = 0; i < zerlegt.length();) {
        const UChar32 c = zerlegt.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            ohneMarken.append(c);
        // U16_LENGTH advances by one or two units, so a supplementary character is stepped over
        // whole.
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString ergebnis = nfc->normalize(ohneMarken, status);
    // If the final NFC step fails, the mark-free text is returned as it came out of the loop.
    return U_SUCCESS(status) ? alsQt(ergebnis) : alsQt(ohneMarken);
}

} // namespace pq::Lokalisierung
