#include "model/Json.h"

#include <limits>
#include <optional>

namespace pq::json {

// ---------------------------------------------------------------------------------------------
// Codecs

namespace {

// JSON's grammar already guarantees -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?; an integer
// is that without fraction and exponent.
qint64 ganzzahl(const Value& v, qint64 min, qint64 max)
{
    const QByteArrayView text = v.asNumberText();
    if (text.contains('.') || text.contains('e') || text.contains('E'))
        throw JsonFehler(QStringLiteral("Keine ganze Zahl: ") + zitiert(text));
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (!ok || i < min || i > max)
        throw JsonFehler(QStringLiteral("Zahl außerhalb des gültigen Bereichs: ") + zitiert(text));
    return i;
}

[[noreturn]] void keinZeitpunkt(QByteArrayView text)
{
    throw JsonFehler(QStringLiteral("Kein gültiger Zeitpunkt: ") + zitiert(QString::fromUtf8(text)));
}

// Reads `n` decimal digits at `pos`; -1 when one of them is no digit.
int ziffern(QByteArrayView s, qsizetype pos, int n)
{
    int wert = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return -1;
        wert = wert * 10 + (c - '0');
    }
    return wert;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (year >= 1), by the
// usual count of 400-year eras that start on March 1st.
qint64 tageSeit1970(int jahr, int monat, int tag)
{
    const int y = jahr - (monat <= 2 ? 1 : 0);
    const int era = y / 400;
    const int jahrDerEra = y - era * 400;
    const int tagDesJahres = (153 * (monat + (monat > 2 ? -3 : 9)) + 2) / 5 + tag - 1;
    const int tagDerEra = jahrDerEra * 365 + jahrDerEra / 4 - jahrDerEra / 100 + tagDesJahres;
    return qint64(era) * 146'097 + tagDerEra - 719'468;
}

} // namespace

int Codec<int>::read(const Value& v)
{
    return static_cast<int>(ganzzahl(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 Codec<qint64>::read(const Value& v)
{
    return ganzzahl(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

Decimal Codec<Decimal>::read(const Value& v)
{
    const QByteArrayView text = v.asNumberText();
    if (auto d = Decimal::parse(text))
        return *d;
    throw JsonFehler(QStringLiteral("Kein gültiger Betrag: ") + zitiert(text));
}

void Codec<QDateTime>::write(Writer& w, const QDateTime& t)
{
    const QDateTime utc = t.toUTC();
    const QDate d = utc.date();
    if (!utc.isValid() || d.year() < 1 || d.year() > 9999)
        throw JsonFehler(QStringLiteral("Der Zeitpunkt kann nicht gespeichert werden."));
    const QTime z = utc.time();
    // Built by hand, without printf and without a QString: Qt::ISODate writes years outside
    // 0–9999 in other forms, and this runs for every record of a large database.
    const auto zwei = [](char16_t* ziel, int wert) {
        ziel[0] = static_cast<char16_t>(u'0' + wert / 10);
        ziel[1] = static_cast<char16_t>(u'0' + wert % 10);
    };
    char16_t text[20] = { 0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u'T', 0, 0, u':', 0, 0, u':', 0, 0, u'Z' };
    zwei(text, d.year() / 100);
    zwei(text + 2, d.year() % 100);
    zwei(text + 5, d.month());
    zwei(text + 8, d.day());
    zwei(text + 11, z.hour());
    zwei(text + 14, z.minute());
    zwei(text + 17, z.second());
    w.string(QStringView(text, 20));
}

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "±HH:MM" (RFC 3339 without fractional seconds;
// "T" and "Z" in either case as RFC 3339 allows).
QDateTime Codec<QDateTime>::read(const Value& v)
{
    // A valid text is ASCII, so its bytes are its characters; any other byte is no digit
    // or separator and fails below.
    const QByteArrayView s = v.asUtf8();
    const QByteArrayView text = s;
    if (s.size() != 20 && s.size() != 25)
        keinZeitpunkt(text);
    const int jahr = ziffern(s, 0, 4), monat = ziffern(s, 5, 2), tag = ziffern(s, 8, 2);
    const int stunde = ziffern(s, 11, 2), minute = ziffern(s, 14, 2), sekunde = ziffern(s, 17, 2);
    if (jahr < 0 || monat < 0 || tag < 0 || stunde < 0 || minute < 0 || sekunde < 0 || s[4] != '-' || s[7] != '-'
        || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
        keinZeitpunkt(text);

    int versatz = 0; // seconds east of UTC
    if (s.size() == 20) {
        if (s[19] != 'Z' && s[19] != 'z')
            keinZeitpunkt(text);
    } else {
        const char vorzeichen = s[19];
        const int vStunden = ziffern(s, 20, 2), vMinuten = ziffern(s, 23, 2);
        if ((vorzeichen != '+' && vorzeichen != '-') || s[22] != ':' || vStunden < 0 || vStunden > 23 || vMinuten < 0
            || vMinuten > 59)
            keinZeitpunkt(text);
        versatz = (vStunden * 3600 + vMinuten * 60) * (vorzeichen == '-' ? -1 : 1);
    }

    // The checks of QDate and QTime (no year 0, the Gregorian month lengths, no leap second),
    // and the instant counted directly: this runs for every date of a large database.
    const bool schaltjahr = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    constexpr int monatstage[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1
        || tag > monatstage[monat - 1] + (monat == 2 && schaltjahr ? 1 : 0) || stunde > 23 || minute > 59
        || sekunde > 59)
        keinZeitpunkt(text);
    const qint64 sekunden = tageSeit1970(jahr, monat, tag) * 86'400 + stunde * 3600 + minute * 60 + sekunde - versatz;
    return QDateTime::fromMSecsSinceEpoch(sekunden * 1000, Qt::UTC);
}

void Codec<QByteArray>::write(Writer& w, const QByteArray& b)
{
    w.string(QString::fromLatin1(b.toBase64()));
}

std::optional<QByteArray> strengesBase64(QByteArrayView text)
{
    // Qt tolerates missing padding and non-zero spare bits; re-encoding and comparing
    // admits exactly the canonical form.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QByteArray Codec<QByteArray>::read(const Value& v)
{
    // Bytes outside the alphabet fail, and so every non-ASCII character does.
    std::optional<QByteArray> bytes = strengesBase64(v.asUtf8());
    if (!bytes)
        throw JsonFehler(QStringLiteral("Keine gültigen Base64-Daten"));
    return std::move(*bytes);
}

} // namespace pq::json
