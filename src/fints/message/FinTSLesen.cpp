/*
 * Reads typed values out of parsed segments and supplies small helpers the segment builders share.
 * Every access goes through element, which turns an out-of-range index into null, so each reader
 * gives none or an empty list for a missing element instead of failing. zahl parses a signed
 * decimal strictly within int range. The free functions after the namespace convert dates between
 * QDate and the eight-digit year-month-day form.
 */
#include "fints/message/FinTSLesen.h"

#include "model/Suchtext.h"

#include <limits>

namespace pq::FinTS::Lesen {

const Element* element(const Segment& segment, qsizetype n)
{
    if (n < 0 || n >= segment.elemente.size())
        return nullptr;
    return &segment.elemente.at(n);
}

std::optional<QString> text(const Segment& segment, qsizetype n)
{
    const Element* e = element(segment, n);
    if (!e)
        return std::nullopt;
    std::optional<QString> wert = e->alsText();
    // An empty value counts as absent, so a field sent empty and a missing field look the same;
    // elementText keeps that difference.
    if (!wert || wert->isEmpty())
        return std::nullopt;
    return wert;
}

QStringList teile(const Element& element)
{
    QStringList texte;
    texte.reserve(element.teile.size());
    for (const Teil& teil : element.teile)
        texte.append(teil.alsText().value_or(QString()));
    return texte;
}

QStringList teile(const Segment& segment, qsizetype n)
{
    const Element* e = element(segment, n);
    return e ? teile(*e) : QStringList();
}

std::optional<QByteArray> binaer(const Segment& segment, qsizetype n)
{
    const Element* e = element(segment, n);
    // Only the first part is examined, and only when it is binary. A text part there, or empty
    // bytes, yields none.
    if (!e || e->teile.isEmpty() || !e->teile.front().istBinaer())
        return std::nullopt;
    QByteArray bytes = e->teile.front().bytes();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QString> elementText(const Segment& segment, qsizetype n)
{
    const Element* e = element(segment, n);
    return e ? e->alsText() : std::nullopt;
}

std::optional<int> zahl(QStringView text)
{
    qsizetype i = 0;
    bool negativ = false;
    // One leading sign is accepted. An empty text or a lone sign gives none at the check below.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negativ = text.front() == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 wert = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Anything but an ASCII digit, including a space or a second sign, rejects the whole text.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        wert = wert * 10 + (c.unicode() - u'0');
        // Checked after every digit so long input cannot overflow the 64-bit value. The bound is
        // one above int max so that "-2147483648" still parses.
        if (wert > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negativ)
        wert = -wert;
    // Catches the positive side of that bound: "+2147483648" passes the loop but is refused here.
    if (wert > std::numeric_limits<int>::max() || wert < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(wert);
}

std::optional<int> zahl(const std::optional<QString>& text)
{
    return text ? zahl(*text) : std::nullopt;
}

bool flag(const QString& text)
{
    // Only exactly "J" is true; anything else, the empty string included, is false.
    return text == u"J";
}

std::optional<bool> jaNein(const std::optional<QString>& text)
{
    // An optional compared with a string is false when it holds none, so a missing value falls
    // through to none.
    if (text == QStringLiteral("J"))
        return true;
    if (text == QStringLiteral("N"))
        return false;
    return std::nullopt;
}

std::optional<QString> nichtLeer(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString ohneBlanks(const QString& text)
{
    return Suchtext::ohneBlanks(text).toString();
}

Segment segment(const QString& kennung, int nummer, int version, QList<Element> elemente)
{
    // The fourth header field is always left empty for segments built here.
    return Segment { Kopf { kennung, nummer, version, std::nullopt }, std::move(elemente) };
}

void kuerzen(QList<Element>& elemente, qsizetype mindestens)
{
    // Removes trailing elements whose text reading equals an empty string, never going below
    // `mindestens`. An element with text, or with no text reading at all, stops the trimming.
    while (elemente.size() > mindestens && elemente.back().alsText() == QString())
        elemente.removeLast();
}

QString zahlText(std::optional<int> zahl)
{
    // None becomes an empty string, which kuerzen can then trim.
    return zahl ? QString::number(*zahl) : QString();
}

} // namespace pq::FinTS::Lesen

namespace pq::FinTS {

std::optional<QDate> tag(const QString& text)
{
    // Exactly eight characters are required. The number is then split by division: n / 10000 is
    // the year, n / 100 % 100 the month and n % 100 the day.
    if (text.size() != 8)
        return std::nullopt;
    const std::optional<int> n = Lesen::zahl(text);
    if (!n)
        return std::nullopt;
    const int monat = *n / 100 % 100;
    const int tagImMonat = *n % 100;
    if (monat < 1 || monat > 12 || tagImMonat < 1 || tagImMonat > 31)
        return std::nullopt;
    // A day the month does not have (31 April) forms no date and is treated as not sent.
    const QDate ergebnis(*n / 10000, monat, tagImMonat);
    if (!ergebnis.isValid())
        return std::nullopt;
    return ergebnis;
}

QString tagText(const QDate& tag)
{
    // Each part is zero-padded to a fixed width, so the result always has the eight-digit form
    // that tag reads back.
    return QStringLiteral("%1%2%3")
        .arg(tag.year(), 4, 10, QChar(u'0'))
        .arg(tag.month(), 2, 10, QChar(u'0'))
        .arg(tag.day(), 2, 10, QChar(u'0'));
}

} // namespace pq::FinTS
