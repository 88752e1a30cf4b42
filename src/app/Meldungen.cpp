/*
 * Parses a size-limited JSON notice file into Meldung records, with cleaned, length-capped texts
 * and only absolute https links. faellige filters such a list by id, seen set, local-day window
 * and inclusive version range. naechste then picks an important notice before plain file order.
 * istFaellig tells from the last time and the calendar day whether another check is due.
 */
#include "app/Meldungen.h"

#include "model/Json.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace pq::Meldungen {

namespace {

// Title, text and link text pass through sauber with their caps. A link that sichererLink rejects
// is dropped without failing the entry.
Meldung liesMeldung(const json::Value& wert)
{
    const json::ObjectReader r(wert, u"Meldung");
    Meldung m;
    m.id = r.required<QString>(u"id");
    m.ab = r.optional<QString>(u"ab");
    m.bis = r.optional<QString>(u"bis");
    m.abVersion = r.optional<QString>(u"abVersion");
    m.bisVersion = r.optional<QString>(u"bisVersion");
    m.wichtig = r.optional<bool>(u"wichtig");
    m.titel = sauber(r.required<QString>(u"titel"), titelLaenge);
    m.text = sauber(r.required<QString>(u"text"), textLaenge);
    if (const auto linkText = r.optional<QString>(u"linkText"))
        m.linkText = sauber(*linkText, linkTextLaenge);
    // Storing the fully encoded form keeps exactly the URL that was validated.
    if (const auto link = sichererLink(r.optional<QString>(u"link")))
        m.link = link->toString(QUrl::FullyEncoded);
    return m;
}

// The code point at `i` and the number of UTF-16 units it takes (a lone surrogate counts as one).
std::pair<char32_t, qsizetype> zeichenBei(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return { QChar::surrogateToUcs4(c, text.at(i + 1)), 2 };
    return { c.unicode(), 1 };
}

// Newline is kept so paragraphs survive. Tabs, carriage returns and invisible format characters
// such as direction overrides are dropped.
bool istSteuerzeichen(char32_t zeichen)
{
    if (zeichen == U'\n')
        return false;
    const QChar::Category art = QChar::category(zeichen);
    return art == QChar::Other_Control || art == QChar::Other_Format;
}

} // namespace

// The size check runs before parsing, and the same limit goes to the parser. A missing or null
// list gives nullopt, an empty array gives an empty list. Any JsonFehler fails the whole file,
// never a partial list.
std::optional<QList<Meldung>> lies(QByteArrayView daten)
{
    if (daten.size() > hoechstenBytes)
        return std::nullopt;
    try {
        json::Limits grenzen;
        grenzen.maxBytes = hoechstenBytes;
        const json::Dokument wurzel = json::parse(daten, grenzen);
        const json::ObjectReader datei(wurzel, u"Meldungsdatei");
        const json::Value* liste = wurzel.find(u"meldungen");
        if (!liste || liste->isNull())
            return std::nullopt;
        QList<Meldung> meldungen;
        for (const json::Value& eintrag : liste->asArray())
            meldungen.append(liesMeldung(eintrag));
        return meldungen;
    } catch (const JsonFehler&) {
        return std::nullopt;
    }
}

// Truncation counts graphemes, so an accented letter or a combined emoji is never split. With a
// limit of 3, "abcdef" becomes "abc…" and "abc" is returned whole. A limit of zero or below never
// truncates.
QString sauber(const QString& text, int hoechstens)
{
    QString ohne;
    ohne.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const auto [zeichen, laenge] = zeichenBei(text, i);
        if (!istSteuerzeichen(zeichen))
            ohne.append(QStringView(text).sliced(i, laenge));
        i += laenge;
    }
    // Trimming after removal also catches whitespace that removed format characters had enclosed.
    ohne = ohne.trimmed();

    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, ohne);
    int zeichen = 0;
    while (grenzen.toNextBoundary() != -1) {
        if (++zeichen == hoechstens && grenzen.position() < ohne.size())
            return ohne.left(grenzen.position()) + u'…';
    }
    return ohne;
}

// Input order is preserved, and naechste relies on this.
QList<Meldung> faellige(
    const QList<Meldung>& aus, const QString& version, const QDateTime& jetzt, const QSet<QString>& gesehen)
{
    QList<Meldung> ergebnis;
    for (const Meldung& m : aus) {
        if (m.id.isEmpty() || gesehen.contains(m.id) || m.titel.trimmed().isEmpty())
            continue;
        if (imZeitraum(m, jetzt) && inFassung(m, version))
            ergebnis.append(m);
    }
    return ergebnis;
}

// Returns the first due entry whose istWichtig is true, otherwise the first due entry, or nullopt
// if none is due.
std::optional<Meldung> naechste(
    const QList<Meldung>& aus, const QString& version, const QDateTime& jetzt, const QSet<QString>& gesehen)
{
    const QList<Meldung> kandidaten = faellige(aus, version, jetzt, gesehen);
    for (const Meldung& m : kandidaten)
        if (m.istWichtig())
            return m;
    if (kandidaten.isEmpty())
        return std::nullopt;
    return kandidaten.first();
}

// Both bounds are inclusive whole local days. A missing, malformed or impossible date such as
// month 13 imposes no bound.
bool imZeitraum(const Meldung& meldung, const QDateTime& jetzt)
{
    if (const auto ab = tag(meldung.ab); ab && jetzt < *ab)
        return false;
    // The day after the last one starts at its own midnight, which on the days the clocks
    // change is not 24 hours after the last day's.
    if (const auto bis = tag(meldung.bis); bis && jetzt >= bis->date().addDays(1).startOfDay())
        return false;
    return true;
}

// Bounds are inclusive and missing parts count as zero, so version "1.2" lies in a range starting
// at "1.2.0".
bool inFassung(const Meldung& meldung, const QString& version)
{
    if (meldung.abVersion && vergleiche(version, *meldung.abVersion) < 0)
        return false;
    if (meldung.bisVersion && vergleiche(version, *meldung.bisVersion) > 0)
        return false;
    return true;
}

// The anchored pattern rejects surrounding spaces and other formats. fromString then rejects
// impossible days, and startOfDay uses local time.
std::optional<QDateTime> tag(const std::optional<QString>& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!text || !form.match(*text).hasMatch())
        return std::nullopt;
    const QDate datum = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!datum.isValid())
        return std::nullopt;
    return datum.startOfDay();
}

// Each dot-separated part becomes its leading run of digits, and empty parts are skipped. A part
// with no digits, a non-ASCII digit, or an overflowing value becomes 0, so "1..10beta.x" gives 1,
// 10, 0.
QList<qint64> teile(const QString& version)
{
    QList<qint64> ergebnis;
    for (const QString& stueck : version.split(u'.', Qt::SkipEmptyParts)) {
        QString ziffern;
        for (qsizetype i = 0; i < stueck.size();) {
            const auto [zeichen, laenge] = zeichenBei(stueck, i);
            if (!QChar::isNumber(zeichen))
                break;
            ziffern.append(QStringView(stueck).sliced(i, laenge));
            i += laenge;
        }
        bool ok = !ziffern.isEmpty();
        for (const QChar z : std::as_const(ziffern))
            ok = ok && z >= u'0' && z <= u'9';
        const qint64 zahl = ok ? ziffern.toLongLong(&ok, 10) : 0;
        ergebnis.append(ok ? zahl : 0);
    }
    return ergebnis;
}

// The shorter list is padded with zeros, so "1.10" is above "1.9" and "2" equals "2.0.0".
std::strong_ordering vergleiche(const QString& a, const QString& b)
{
    const QList<qint64> links = teile(a);
    const QList<qint64> rechts = teile(b);
    for (qsizetype i = 0; i < qMax(links.size(), rechts.size()); ++i) {
        const qint64 l = links.value(i, 0);
        const qint64 r = rechts.value(i, 0);
        if (l != r)
            return l <=> r;
    }
    return std::strong_ordering::equal;
}

// Only a stock plus a last time on the same date in kalender, and not in the future, makes this
// false. A last time ahead of jetzt, as after a clock change backwards, counts as due.
bool istFaellig(
    const std::optional<QDateTime>& zuletzt, const QDateTime& jetzt, bool hatVorrat, const QTimeZone& kalender)
{
    const bool heuteSchon = hatVorrat && zuletzt && *zuletzt <= jetzt
        && zuletzt->toTimeZone(kalender).date() == jetzt.toTimeZone(kalender).date();
    return !heuteSchon;
}

// The string must parse strictly, be absolute, have a non-empty host and use https in any letter
// case. http and relative addresses yield nullopt.
std::optional<QUrl> sichererLink(const std::optional<QString>& adresse)
{
    if (!adresse)
        return std::nullopt;
    const QUrl url(adresse->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The link is validated again here, and a blank label also suppresses the button.
std::optional<Schaltflaeche> schaltflaeche(const Meldung& meldung)
{
    const auto ziel = sichererLink(meldung.link);
    const QString text = meldung.linkText.value_or(QString()).trimmed();
    if (!ziel || text.isEmpty())
        return std::nullopt;
    return Schaltflaeche { text, *ziel };
}

} // namespace pq::Meldungen
