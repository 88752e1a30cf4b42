/*
 * Turns one invoice file, or pasted text, into a `Rechnungsfund`. `lies` runs the GiroCode search
 * first: a readable code wins, and a refused one is reported with its reason without reading any
 * text. Only after that does it read the text (the PDF text layer or a UTF-8 file) and pass it
 * through `liesText` to `InvoiceScan::erkenne`. The stop token is checked between these steps; a
 * stop gives the default `nichtsZuLesen`.
 */
#include "ui/orders/invoice/Rechnungsleser.h"

#include "ui/orders/invoice/GiroCodeScanner.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QStringDecoder>

namespace pq::Rechnungsleser {
namespace {

std::optional<QString> leserPdfText(const QString& pfad, const std::stop_token& stopp)
{
    QPdfDocument dokument;
    if (dokument.load(pfad) != QPdfDocument::Error::None)
        return std::nullopt;
    QString text;
    for (int seite = 0; seite < dokument.pageCount(); ++seite) {
        if (stopp.stop_requested())
            return std::nullopt;
        if (seite > 0)
            text += u'\n';
        text += dokument.getAllText(seite).text();
        // The check compares the string's length in UTF-16 units with the byte bound; it runs
        // after a page is added, so the last page is kept whole.
        if (text.size() > hoechstensTextBytes)
            break; // enough for any invoice; the rest of a huge document is not read
    }
    // Done once, after all pages are joined.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::optional<QString> leserDateiText(const QString& pfad)
{
    const QFileInfo info(pfad);
    // The size check happens before opening, so a large file is never read.
    if (!info.isFile() || info.size() > hoechstensTextBytes)
        return std::nullopt;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed is requested, so a file that grew after the size check is still
    // refused.
    const QByteArray inhalt = datei.read(hoechstensTextBytes + 1);
    if (inhalt.size() > hoechstensTextBytes)
        return std::nullopt;
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dekoder.decode(inhalt);
    // Invalid UTF-8 makes the whole file unreadable; no partial text is returned.
    if (dekoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> text(const QString& pfad, std::stop_token stopp)
{
    std::optional<QString> t;
    if (QFileInfo(pfad).suffix().toLower() == u"pdf")
        t = QFileInfo(pfad).isFile() ? leserPdfText(pfad, stopp) : std::nullopt;
    else
        t = leserDateiText(pfad);
    // Empty text counts the same as unreadable.
    if (!t || t->isEmpty())
        return std::nullopt;
    return t;
}

Rechnungsfund liesText(const QString& text)
{
    Rechnungsfund fund;
    fund.art = Rechnungsfund::Art::fliesstext;
    fund.erkannt = InvoiceScan::erkenne(text);
    return fund;
}

Rechnungsfund lies(const QString& pfad, std::stop_token stopp)
{
    GiroCodeScanner::Treffer treffer = GiroCodeScanner::suche(pfad, stopp);
    if (treffer.daten) {
        Rechnungsfund fund;
        fund.art = Rechnungsfund::Art::giroCode;
        fund.giroCode = std::move(treffer.daten);
        return fund;
    }
    // A stop during the scan ends here, even when a refusal was found.
    if (stopp.stop_requested())
        return {};
    if (treffer.abgelehnt) {
        Rechnungsfund fund;
        fund.art = Rechnungsfund::Art::giroCodeAbgelehnt;
        fund.grund = *treffer.abgelehnt;
        return fund;
    }
    if (auto t = text(pfad, stopp))
        return liesText(*t);
    // Neither a code nor any text: `nichtsZuLesen`.
    return {};
}

} // namespace pq::Rechnungsleser
