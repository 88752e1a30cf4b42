#include "formats/bank/Lesehilfen.h"

#include "platform/Abgebrochen.h"

#include <QDate>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace pq::lesehilfen {

bool nurZiffern(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int zahlAus(QStringView ziffern)
{
    if (ziffern.size() > 9)
        return -1; // no date part is that long; an int would overflow
    int n = 0;
    for (QChar c : ziffern)
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

Mittage::Mittage()
    : m_zone(QTimeZone::systemTimeZone())
{
}

bool Mittage::hatMittag(int jahr, int monat, int tag)
{
    return jahr >= 1 && monat >= 1 && monat <= 12 && tag >= 1 && QDate(jahr, monat, 1).isValid();
}

std::optional<QDateTime> Mittage::um12(int jahr, int monat, int tag)
{
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1)
        return std::nullopt;
    // Keyed by the day as written (31 and 30 November both give 30 November), so a day
    // seen before costs no calendar arithmetic.
    const qint64 schluessel = (qint64(jahr) * 16 + monat) * 64 + tag;
    if (schluessel == m_letzterTag && m_letzter.isValid())
        return m_letzter;
    auto it = m_tage.constFind(schluessel);
    if (it == m_tage.cend()) {
        const QDate erster(jahr, monat, 1);
        if (!erster.isValid())
            return std::nullopt;
        const QDate datum(jahr, monat, std::min(tag, erster.daysInMonth()));
        // Without a zone Qt knows, the C library's local time decides, as it always did.
        const QDateTime mittag
            = m_zone.isValid() ? QDateTime(datum, QTime(12, 0), m_zone) : QDateTime(datum, QTime(12, 0));
        it = m_tage.insert(schluessel, mittag);
    }
    m_letzterTag = schluessel;
    m_letzter = *it;
    return m_letzter;
}

qsizetype vorkommenGeschaetzt(QByteArrayView daten, QByteArrayView muster)
{
    constexpr qsizetype probe = 1024 * 1024;
    if (daten.isEmpty())
        return 0;
    const QByteArrayView gezaehlt = daten.first(std::min(daten.size(), probe));
    qsizetype anzahl = 0;
    const char* z = gezaehlt.data();
    const char* ende = z + gezaehlt.size();
    while (const void* fund = memmem(z, std::size_t(ende - z), muster.data(), std::size_t(muster.size()))) {
        ++anzahl;
        z = static_cast<const char*>(fund) + muster.size();
    }
    if (gezaehlt.size() == daten.size())
        return std::min(anzahl, maxEintraege);
    // An eighth more than the sample promises: reserved and untouched memory costs nothing.
    return std::min(qsizetype(double(anzahl) * double(daten.size()) / double(probe) * 1.125), maxEintraege);
}

namespace {

struct Quelle
{
    const char* daten;
    qsizetype rest;
};

int lesen(void* kontext, char* ziel, int laenge)
{
    // A stopped job (Stoppbereich) reads no further: libxml2 ends the parse with an input error.
    if (Stoppbereich::aktuell().stop_requested())
        return -1;
    auto* q = static_cast<Quelle*>(kontext);
    const int n = int(std::min<qsizetype>(laenge, q->rest));
    std::memcpy(ziel, q->daten, std::size_t(n));
    q->daten += n;
    q->rest -= n;
    return n;
}

int schliessen(void* kontext)
{
    delete static_cast<Quelle*>(kontext);
    return 0;
}

} // namespace

xmlParserCtxtPtr xmlParser(const QByteArray& daten, const xmlSAXHandler& sax)
{
    auto* quelle = new Quelle { daten.constData(), daten.size() };
    // The handler is copied into the context; the source is freed with the context's input.
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(
        const_cast<xmlSAXHandler*>(&sax), nullptr, lesen, schliessen, quelle, XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        throw std::bad_alloc();
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    return ctxt;
}

void xmlSchliessen(xmlParserCtxtPtr ctxt)
{
    if (ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
}

void textAnhaengen(QString& text, QStringView dazu)
{
    if (text.size() < hoechstText)
        text.append(dazu.left(hoechstText - text.size()));
}

QStringView lokalerName(QStringView qualifiziert)
{
    const qsizetype doppelpunkt = qualifiziert.lastIndexOf(u':');
    return qualifiziert.sliced(doppelpunkt + 1);
}

bool endetMit(const QList<QString>& pfad, std::initializer_list<QStringView> namen)
{
    if (pfad.size() < qsizetype(namen.size()))
        return false;
    auto it = pfad.cend() - qsizetype(namen.size());
    for (const QStringView n : namen) {
        if (*it != n)
            return false;
        ++it;
    }
    return true;
}

namespace {

// The first ten characters split at "-", empty parts dropped, without building the parts.
template <class Zeichen> std::optional<Tagesteile> isoTagAus(const Zeichen* z, qsizetype n)
{
    if (n < 10)
        return std::nullopt;
    int teile[3];
    int anzahl = 0;
    for (qsizetype i = 0; i < 10;) {
        if (z[i] == Zeichen('-')) {
            ++i;
            continue;
        }
        if (anzahl == 3)
            return std::nullopt;
        qsizetype j = i;
        qint64 wert = 0; // ten digits at most
        for (; j < 10 && z[j] != Zeichen('-'); ++j) {
            if (z[j] < Zeichen('0') || z[j] > Zeichen('9'))
                return std::nullopt;
            wert = wert * 10 + qint64(z[j] - Zeichen('0'));
        }
        // More than nine digits read as -1, as zahlAus gives, which no range check passes.
        teile[anzahl++] = j - i > 9 ? -1 : int(wert);
        i = j;
    }
    if (anzahl != 3)
        return std::nullopt;
    return Tagesteile { teile[0], teile[1], teile[2] };
}

} // namespace

std::optional<Tagesteile> isoTag(QStringView text)
{
    return isoTagAus(text.utf16(), text.size());
}

std::optional<Tagesteile> isoTag(std::string_view ascii)
{
    return isoTagAus(ascii.data(), qsizetype(ascii.size()));
}

namespace {

// A "." is a thousands separator only in front of the decimal comma and before a group of
// three digits. "12.50" is somebody's decimal point; removing it would read 1250.
bool punkteSindTausender(QStringView text)
{
    const qsizetype komma = text.indexOf(u',');
    for (qsizetype punkt = text.indexOf(u'.'); punkt >= 0; punkt = text.indexOf(u'.', punkt + 1)) {
        if (komma < punkt || punkt == 0)
            return false;
        // Three digits, then the next "." or the ",".
        const QStringView gruppe = text.sliced(punkt + 1);
        if (gruppe.size() < 4 || !nurZiffern(gruppe.first(3)) || (gruppe[3] != u'.' && gruppe[3] != u','))
            return false;
    }
    return true;
}

} // namespace

std::optional<Decimal> kommabetrag(QStringView text)
{
    if (!punkteSindTausender(text))
        return std::nullopt;
    // The separators dropped, the comma as the decimal point, in bytes on the stack: every
    // amount of a statement passes here.
    QVarLengthArray<char, 64> zahl;
    zahl.append('0'); // ",50" is how banks write 0.50; dropped again below when not needed
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            zahl.append(char(u));
        else if (u == u',')
            zahl.append('.');
        else if (u != u'.')
            return std::nullopt;
    }
    // "500," is how banks write 500.
    if (zahl.size() > 1 && zahl.last() == '.')
        zahl.removeLast();
    if (zahl.size() == 1)
        return std::nullopt;
    const bool fuehrendeNull = zahl[1] == '.';
    const QByteArrayView ziffern(zahl.constData() + (fuehrendeNull ? 0 : 1), zahl.size() - (fuehrendeNull ? 0 : 1));
    return Decimal::parse(ziffern);
}

} // namespace pq::lesehilfen
