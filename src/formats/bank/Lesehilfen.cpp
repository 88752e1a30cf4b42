#include "formats/bank/Lesehilfen.h"

#include <QDate>
#include <QTime>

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

std::optional<QDateTime> Mittage::um12(int jahr, int monat, int tag)
{
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1)
        return std::nullopt;
    const QDate erster(jahr, monat, 1);
    if (!erster.isValid())
        return std::nullopt;
    const QDate datum(jahr, monat, std::min(tag, erster.daysInMonth()));
    const qint64 schluessel = datum.toJulianDay();
    if (schluessel == m_letzterTag && m_letzter.isValid())
        return m_letzter;
    auto it = m_tage.constFind(schluessel);
    if (it == m_tage.cend()) {
        // Without a zone Qt knows, the C library's local time decides, as it always did.
        const QDateTime mittag
            = m_zone.isValid() ? QDateTime(datum, QTime(12, 0), m_zone) : QDateTime(datum, QTime(12, 0));
        it = m_tage.insert(schluessel, mittag);
    }
    m_letzterTag = schluessel;
    m_letzter = *it;
    return m_letzter;
}

namespace {

struct Quelle
{
    const char* daten;
    qsizetype rest;
};

int lesen(void* kontext, char* ziel, int laenge)
{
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

std::optional<Tagesteile> isoTag(QStringView text)
{
    if (text.size() < 10)
        return std::nullopt;
    QStringView teile[3];
    qsizetype anzahl = 0;
    for (const QStringView teil : text.first(10).split(u'-', Qt::SkipEmptyParts)) {
        if (anzahl == 3 || !nurZiffern(teil))
            return std::nullopt;
        teile[anzahl++] = teil;
    }
    if (anzahl != 3)
        return std::nullopt;
    return Tagesteile { zahlAus(teile[0]), zahlAus(teile[1]), zahlAus(teile[2]) };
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
    QString zahl = text.toString();
    zahl.remove(u'.');
    zahl.replace(u',', u'.');
    for (const QChar c : zahl) {
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return std::nullopt;
    }
    // "500," and ",50" are how banks write 500 and 0.50.
    if (zahl.endsWith(u'.'))
        zahl.chop(1);
    if (zahl.isEmpty())
        return std::nullopt;
    if (zahl.startsWith(u'.'))
        zahl.prepend(u'0');
    return Decimal::parse(zahl);
}

bool istZeilenende(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace pq::lesehilfen
