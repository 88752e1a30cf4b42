#pragma once

#include "model/Decimal.h"
#include "model/Suchtext.h"
#include "platform/Arbeitsspeicher.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

struct _xmlParserCtxt;
struct _xmlSAXHandler;

// Small parts shared by the statement readers. Not part of any reader's interface.
namespace pq::lesehilfen {

// Upper bounds for one read of untrusted statement data. A real statement file is a few
// megabytes; the bounds keep a hostile or corrupted input from taking the memory of the
// machine (a minimal posting line of 20 bytes becomes a record of several hundred bytes).
inline constexpr qsizetype maxBytes = 64 * 1024 * 1024;
inline constexpr qsizetype maxEintraege = 1'000'000; // statements and postings together
// Bounds for the XML readers: the text kept of one element (longer text is cut) and the
// unstructured purpose lines kept of one transaction (further lines are left out).
inline constexpr qsizetype hoechstText = 64 * 1024;
inline constexpr qsizetype hoechstZwecke = 100;

// Appends `dazu` to an element's text, but never beyond hoechstText characters.
void textAnhaengen(QString& text, QStringView dazu);

// The local part of an XML name ("Amt" of "ns:Amt"); the whole name when it has no prefix.
QStringView lokalerName(QStringView qualifiziert);

// Whether the path of open elements ends with `namen`, the last name last.
bool endetMit(const QList<QString>& pfad, std::initializer_list<QStringView> namen);

// Year, month and day of an ISO date at the start of a text ("2025-11-01T00:00:00" gives
// 2025, 11, 1): its first ten characters, split at "-" with empty parts dropped, must be
// three parts of ASCII digits. The ranges of month and day are the caller's checks.
struct Tagesteile
{
    int jahr;
    int monat;
    int tag;
};
std::optional<Tagesteile> isoTag(QStringView text);
// The same over ASCII bytes.
std::optional<Tagesteile> isoTag(std::string_view ascii);

// An amount written with a decimal comma and optional "." thousands separators
// ("1.234,56", "500,", ",50"): nothing but ASCII digits, "." and "," may occur, so no
// sign and no blank; a "." must stand before the comma and in front of three digits
// ("12.50" is absent); absent for anything else and for text without a digit.
std::optional<Decimal> kommabetrag(QStringView text);

// True when the text is not empty and holds only the ASCII digits 0-9.
bool nurZiffern(QStringView text);

// The ASCII digits (checked by the caller with nurZiffern) as a number; -1 for more than
// nine digits, which no date part has.
int zahlAus(QStringView ziffern);

// Noon of a calendar day in the local time zone. A day beyond the end of its month (30
// February) becomes the last day of that month, so that a posting with such a date stays in
// its month instead of being lost; month 1-12 and day 1-31 are the caller's checks.
// Made for the many dates of one read: the system's time zone is taken once,
// when the read begins, so a change of zone while the program runs applies from the next
// read on; each calendar day is computed once (a statement has few distinct days, and a
// local time costs a time-zone lookup). The results carry that zone, so converting them
// back to local time needs no call into the C library.
class Mittage
{
public:
    Mittage();

    std::optional<QDateTime> um12(int jahr, int monat, int tag);
    // Whether um12 gives a noon for the day, decided without making it.
    static bool hatMittag(int jahr, int monat, int tag);

private:
    QTimeZone m_zone;
    qint64 m_letzterTag = 0;
    QDateTime m_letzter;
    QHash<qint64, QDateTime> m_tage;
};

// A cheap estimate of the postings to come, so that their list is allocated once: the
// places where `muster` occurs, counted in the first mebibyte and scaled to the whole of a
// larger document (counting all of it would cost a noticeable part of reading it). Never
// more than maxEintraege, whatever a hostile document promises.
qsizetype vorkommenGeschaetzt(QByteArrayView daten, QByteArrayView muster);

// Makes room for `anzahl` more elements at once (see Arbeitsspeicher::reserviere).
using Arbeitsspeicher::reserviere;

// Gives back what a list reserved beyond its elements when that is much (a file of many
// statements reserves the postings of all of them for the first).
template <class T> void gibUeberschussZurueck(QList<T>& liste)
{
    if (liste.capacity() > 2 * liste.size() + 1024)
        liste.squeeze();
}

// libxml2's SAX parser over the bytes as they are, pulled in chunks (no copy of the whole
// document), with the options every XML reader here uses: no network, no DTD loading, no
// entity substitution, libxml2's own bounds on entity expansion and depth (never
// XML_PARSE_HUGE). The caller runs xmlParseDocument and frees with xmlSchliessen, which
// also frees what libxml2's default handlers built.
_xmlParserCtxt* xmlParser(const QByteArray& daten, const _xmlSAXHandler& sax);
void xmlSchliessen(_xmlParserCtxt* ctxt);

// Whether the character ends a line: LF, VT, FF, CR, NEL and the Unicode line and paragraph
// separators. A CR LF pair thus yields an empty line, which the readers skip anyway.
inline bool istZeilenende(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Calls `weiter` with each line of `text` in order, without its end; the text after the last
// line end counts as a line too, even when empty.
template <class Fn> void jedeZeile(QStringView text, Fn&& weiter)
{
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    while (anfang <= n) {
        qsizetype ende = anfang;
        while (ende < n && !istZeilenende(text[ende]))
            ++ende;
        weiter(text.sliced(anfang, ende - anfang));
        anfang = ende + 1;
    }
}

// QString::trimmed for blanks and tabs only.
using Suchtext::ohneBlanks;

} // namespace pq::lesehilfen
