#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>

// Small parts the file writers share. Not part of any writer's interface.
namespace pq::schreibhilfen {

// Appends `wert` with at least `stellen` digits and leading zeros (negative values with "-").
// Every written posting passes here several times; QString::asprintf costs far more.
inline void ziffern(QString& ziel, int wert, int stellen)
{
    if (wert < 0) {
        ziel += u'-';
        wert = -wert;
    }
    char16_t puffer[12];
    int n = 0;
    do {
        puffer[n++] = static_cast<char16_t>(u'0' + wert % 10);
        wert /= 10;
    } while (wert > 0 && n < 12);
    for (int i = n; i < stellen; ++i)
        ziel += u'0';
    while (n > 0)
        ziel += QChar(puffer[--n]);
}

// The bytes of a file being written, grown in large steps. The writers emit a hundred
// thousand postings in a few dozen milliseconds; QString building and the conversion of
// the whole text afterwards cost several times that.
class Ausgabe
{
public:
    explicit Ausgabe(qsizetype erwartet)
        : m_daten(std::max<qsizetype>(erwartet, 256), Qt::Uninitialized)
        , m_p(m_daten.data())
    {
        grosseSeiten(m_daten);
    }

    void platz(qsizetype n)
    {
        if (m_n + n > m_daten.size()) [[unlikely]]
            wachse(n);
    }
    void ascii(std::string_view text)
    {
        platz(qsizetype(text.size()));
        std::memcpy(m_p + m_n, text.data(), text.size());
        m_n += qsizetype(text.size());
    }
    void zeichen(char c)
    {
        platz(1);
        m_p[m_n++] = c;
    }
    // The text as UTF-8, exactly as QString::toUtf8 would encode it.
    void utf8(QStringView text)
    {
        platz(text.size());
        const char16_t* z = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            if (z[i] < 0x80) {
                m_p[m_n++] = char(z[i++]);
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && z[j] >= 0x80)
                ++j;
            const QByteArray teil = text.sliced(i, j - i).toUtf8();
            platz(teil.size() + (n - j));
            std::memcpy(m_p + m_n, teil.constData(), size_t(teil.size()));
            m_n += teil.size();
            i = j;
        }
    }
    // One code point as UTF-8.
    void punkt(char32_t c)
    {
        platz(4);
        if (c < 0x80) {
            m_p[m_n++] = char(c);
        } else if (c < 0x800) {
            m_p[m_n++] = char(0xC0 | (c >> 6));
            m_p[m_n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            m_p[m_n++] = char(0xE0 | (c >> 12));
            m_p[m_n++] = char(0x80 | ((c >> 6) & 0x3F));
            m_p[m_n++] = char(0x80 | (c & 0x3F));
        } else {
            m_p[m_n++] = char(0xF0 | (c >> 18));
            m_p[m_n++] = char(0x80 | ((c >> 12) & 0x3F));
            m_p[m_n++] = char(0x80 | ((c >> 6) & 0x3F));
            m_p[m_n++] = char(0x80 | (c & 0x3F));
        }
    }
    // yyyy-MM-dd for the years 1 to 9999.
    void isoTag(const QDate& tag)
    {
        ziffern(tag.year(), 4);
        zeichen('-');
        ziffern(tag.month(), 2);
        zeichen('-');
        ziffern(tag.day(), 2);
    }
    // `wert` with at least `stellen` digits and leading zeros (negative values with "-").
    void ziffern(int wert, int stellen)
    {
        platz(24);
        if (wert < 0) {
            m_p[m_n++] = '-';
            wert = -wert;
        }
        char puffer[12];
        int k = 0;
        do {
            puffer[k++] = char('0' + wert % 10);
            wert /= 10;
        } while (wert > 0 && k < 12);
        for (int i = k; i < stellen; ++i)
            m_p[m_n++] = '0';
        while (k > 0)
            m_p[m_n++] = puffer[--k];
    }

    // Latin-1 bytes; the writers pass only texts that fit, the rest is a safety net with the
    // MT940 writer's substitutes ("€" as "EUR", other characters a blank, never "?").
    void latin1(QStringView text)
    {
        platz(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u <= 0xFF) [[likely]] {
                m_p[m_n++] = char(u);
            } else if (u == 0x20AC) {
                platz(3 + text.size());
                m_p[m_n++] = 'E';
                m_p[m_n++] = 'U';
                m_p[m_n++] = 'R';
            } else if (!c.isLowSurrogate()) {
                m_p[m_n++] = ' ';
            }
        }
    }
    // An amount with at least two decimal places and `trenner` before them; the caller
    // rounds it to cents first.
    void cents(const Decimal& gerundet, char trenner)
    {
        const QByteArray text = gerundet.toUtf8();
        const qsizetype punkt = text.indexOf('.');
        platz(text.size() + 3);
        std::memcpy(m_p + m_n, text.constData(), size_t(text.size()));
        if (punkt < 0) {
            m_n += text.size();
            m_p[m_n++] = trenner;
            m_p[m_n++] = '0';
            m_p[m_n++] = '0';
            return;
        }
        m_p[m_n + punkt] = trenner;
        m_n += text.size();
        if (text.size() - punkt == 2)
            m_p[m_n++] = '0';
    }

    qsizetype groesse() const { return m_n; }
    QByteArray fertig() &&
    {
        m_daten.truncate(m_n);
        return std::move(m_daten);
    }

private:
    void wachse(qsizetype n)
    {
        m_daten.resize(std::max(m_daten.size() * 2, m_n + n));
        m_p = m_daten.data();
        grosseSeiten(m_daten);
    }
    // A buffer of many megabytes is touched page by page while it fills; with huge pages
    // the kernel faults it in 2 MiB at a time instead of 4 KiB.
    static void grosseSeiten(QByteArray& daten);

    QByteArray m_daten;
    char* m_p;
    qsizetype m_n = 0;
};

// Local calendar days of many points in time, for one writer call. QDateTime::toLocalTime
// asks the C library, which looks at the zone file again on every call; the offset from UTC
// changes only at the zone's transitions, so it is looked up once per interval between them.
class Ortstage
{
public:
    QDate tag(const QDateTime& zeitpunkt);

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_von = 1; // the interval [m_von, m_bis) in ms since 1970 where m_versatz holds
    qint64 m_bis = 0;
    int m_versatz = 0; // seconds east of UTC
};

// While one lives, lokalerTag on this thread uses its Ortstage; writers make one per call.
class OrtstageFuerAufruf
{
public:
    OrtstageFuerAufruf();
    ~OrtstageFuerAufruf();
    OrtstageFuerAufruf(const OrtstageFuerAufruf&) = delete;
    OrtstageFuerAufruf& operator=(const OrtstageFuerAufruf&) = delete;

private:
    Ortstage m_tage;
    Ortstage* m_vorher;
};

// The calendar day in the system's time zone; an invalid point in time gives an invalid day,
// whose year, month and day all read 0.
QDate lokalerTag(const QDateTime& zeitpunkt);

// The amount rounded half away from zero to cents, "." as separator, with its sign
// ("-12.50"); most amounts have two places or fewer and need no rounding.
QString zweiStellen(const Decimal& wert);

// Sorts stably by booking date, earliest first, or latest first. The instants are taken
// once per posting: comparing two QDateTimes converts both every time. Valid points in time
// compare as their milliseconds since 1970 do; with an invalid one among them QDateTime's
// own order decides.
void sortiereNachBuchungsdatum(QList<const Posting*>& liste, bool neuesteZuerst);

// The postings in a stable order by booking date, earliest first, without copying them.
template <class Filter> QList<const Posting*> nachBuchungstag(const QList<Posting>& postings, Filter&& nehmen)
{
    QList<const Posting*> liste;
    liste.reserve(postings.size());
    for (const Posting& p : postings) {
        if (nehmen(p))
            liste.append(&p);
    }
    sortiereNachBuchungsdatum(liste, false);
    return liste;
}

// The postings newest first, those of one moment in their stored order, without copying them.
inline QList<const Posting*> neuesteZuerst(const QList<Posting>& postings)
{
    QList<const Posting*> liste;
    liste.reserve(postings.size());
    for (const Posting& p : postings)
        liste.append(&p);
    sortiereNachBuchungsdatum(liste, true);
    return liste;
}

// Writes &, < and > as entities; false for any other character.
inline bool grundentitaet(Ausgabe& aus, char16_t c)
{
    switch (c) {
    case u'&':
        aus.ascii("&amp;");
        return true;
    case u'<':
        aus.ascii("&lt;");
        return true;
    case u'>':
        aus.ascii("&gt;");
        return true;
    default:
        return false;
    }
}

// Walks a text for the XML writers: each ASCII character goes to `ascii(c)`, every other
// code point to `anderes(punkt, einzeln)`, a lone surrogate as U+FFFD with `einzeln` set.
template <class Ascii, class Anderes>
void zeichenweise(Ausgabe& aus, QStringView text, Ascii&& ascii, Anderes&& anderes)
{
    aus.platz(text.size());
    const char16_t* z = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = z[i];
        if (u < 0x80)
            ascii(u);
        else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(z[i + 1]))
            anderes(QChar::surrogateToUcs4(u, z[++i]), false);
        else if (QChar::isSurrogate(u))
            anderes(char32_t(QChar::ReplacementCharacter), true);
        else
            anderes(char32_t(u), false);
    }
}

// Calls `weiter(zeichen, codepunkt)` with each code point of the text: one code unit, or a
// surrogate pair. A lone surrogate is no character and is left out.
template <class Fn> void jedesZeichen(QStringView text, Fn&& weiter)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            weiter(text.sliced(i, 2), QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (!c.isSurrogate()) {
            weiter(text.sliced(i, 1), char32_t(c.unicode()));
        }
    }
}

// The absolute amount rounded half away from zero to cents, "." as separator.
inline QString betragMitPunkt(const Decimal& wert)
{
    return zweiStellen(wert.abs());
}

// The versions a writer offers, with the raw text a setting stores and the name the
// export window shows; one table serves alleFassungen, rawValue, anzeige and fromRaw.
template <class Fassung> class Fassungstabelle
{
public:
    struct Zeile
    {
        Fassung fassung;
        const char16_t* roh;
        const char16_t* anzeige;
    };

    Fassungstabelle(std::initializer_list<Zeile> zeilen)
        : m_zeilen(zeilen)
    {
        for (const Zeile& z : m_zeilen)
            m_alle.append(z.fassung);
    }

    const QList<Fassung>& alle() const { return m_alle; }
    QString roh(Fassung fassung) const { return QString::fromUtf16(zeile(fassung).roh); }
    QString anzeige(Fassung fassung) const { return QString::fromUtf16(zeile(fassung).anzeige); }
    std::optional<Fassung> ausRoh(const QString& roh) const
    {
        for (const Zeile& z : m_zeilen) {
            if (roh == QStringView(z.roh))
                return z.fassung;
        }
        return std::nullopt;
    }

private:
    const Zeile& zeile(Fassung fassung) const
    {
        for (const Zeile& z : m_zeilen) {
            if (z.fassung == fassung)
                return z;
        }
        return m_zeilen.front();
    }

    QList<Zeile> m_zeilen;
    QList<Fassung> m_alle;
};

} // namespace pq::schreibhilfen
