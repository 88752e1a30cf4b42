/*
 * Reads the older Numbers format: `lies` finds "index.xml" in the ZIP archive, and `tabelle`
 * streams that XML once. It takes the column count from the first usable grid element, collects
 * the direct children of the first datasource element as one flat list of cell texts, and cuts
 * that list into rows of that many cells. Dates are converted through the day count shared with
 * the XLSX reader.
 */
#include "formats/files/NumbersTabelle.h"

#include "formats/files/XmlLeser.h"
#include "formats/files/Zip.h"
#include "platform/Dateien.h"

#include <cmath>

namespace pq::NumbersTabelle {

LeseFehler LeseFehler::keinNumbers()
{
    return LeseFehler(Art::keinNumbers, QStringLiteral("Die Datei ist keine Numbers-Tabelle."));
}

LeseFehler LeseFehler::neueresFormat()
{
    return LeseFehler(Art::neueresFormat,
        QStringLiteral("Diese Numbers-Datei liegt im neueren Format vor, das sich nicht lesen lässt. Öffne sie in "
                       "Numbers und sichere sie über „Ablage ▸ Exportieren zu ▸ CSV“ – diese Datei lässt sich hier "
                       "einlesen."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Tabelle stehen keine Zeilen."));
}

// Example: 129600 seconds is 1.5 days, floored to day 1, which gives 2 January 2001; negative
// seconds floor to days before 2001.
QString datumText(double sekunden, const QString& text)
{
    // 1 January 2001 is serial day 36892 of the workbook count.
    static const double tag2001 = double(XLSX::bezugstag.daysTo(QDate(2001, 1, 1)));
    // NaN or infinity gives no day number, so the given text is kept.
    if (!std::isfinite(sekunden))
        return text;
    return XLSX::datumText(std::floor(sekunden / 86400.0) + tag2001, text);
}

namespace {

// Drops any namespace prefix, so "sf:grid" and "grid" match alike.
QStringView lokal(QStringView name)
{
    const qsizetype doppelpunkt = name.lastIndexOf(u':');
    return doppelpunkt < 0 ? name : name.mid(doppelpunkt + 1);
}

// The prefixed name wins when both are present; with neither the result is empty.
QString attribut(const QXmlStreamAttributes& a, const QString& mitPraefix, const QString& ohne)
{
    if (a.hasAttribute(mitPraefix))
        return a.value(mitPraefix).toString();
    return a.value(ohne).toString();
}

} // namespace

XLSX::Zeilen tabelle(const QByteArray& indexXML)
{
    XmlLeser xmlLeser(indexXML);
    QXmlStreamReader& leser = xmlLeser.leser;
    QStringList zellen;
    qint64 spalten = 0;
    // Count of open elements; `datenTiefe` stores it at the first datasource, so that source's
    // direct children sit at `datenTiefe + 1`.
    int tiefe = 0;
    int datenTiefe = -1; // depth of the first data source while inside it
    bool fertig = false;
    while (!fertig && !leser.atEnd()) {
        const auto token = leser.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++tiefe;
            const QStringView name = lokal(leser.qualifiedName());
            const auto a = leser.attributes();
            if (name == u"grid" && spalten == 0) {
                bool ok = false;
                const qint64 n = attribut(a, QStringLiteral("sf:numcols"), QStringLiteral("numcols")).toLongLong(&ok);
                // A missing, non-numeric or out-of-range count leaves 0, so a later grid element
                // is tried instead.
                spalten = ok && n > 0 && n <= XLSX::letzteSpalte ? n : 0;
            } else if (name == u"datasource" && datenTiefe < 0) {
                datenTiefe = tiefe;
            } else if (datenTiefe >= 0 && name == u"ct") {
                // A ct element anywhere inside the data source replaces the last cell's text with
                // its s attribute; because it is tested first, it never takes a column of its own.
                if (!zellen.isEmpty()
                    && (a.hasAttribute(QStringLiteral("sfa:s")) || a.hasAttribute(QStringLiteral("s"))))
                    zellen.last() = attribut(a, QStringLiteral("sfa:s"), QStringLiteral("s"));
            } else if (datenTiefe >= 0 && tiefe == datenTiefe + 1) {
                // Every cell takes its column, also of a kind not read here, so that the cells
                // after it stay in their columns.
                if (zellen.size() >= XLSX::meisteZellen)
                    throw XLSX::LeseFehler::zuGross();
                if (name == u"n") {
                    const QString v = attribut(a, QStringLiteral("sf:v"), QStringLiteral("v"));
                    zellen.append(XLSX::zahlText(v));
                } else if (name == u"d") {
                    const QString v = attribut(a, QStringLiteral("sf:cell-date"), QStringLiteral("cell-date"));
                    bool ok = false;
                    const double s = v.trimmed().toDouble(&ok);
                    // A date that does not read as a number becomes an empty cell.
                    zellen.append(ok ? datumText(s, v) : QString());
                } else {
                    zellen.append(QString());
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Leaving the first datasource ends the reading, so later tables are never visited.
            if (datenTiefe >= 0 && tiefe == datenTiefe)
                fertig = true;
            --tiefe;
        }
    }
    // Broken XML is refused also after some cells: a table cut short is not read as whole.
    if (!fertig && leser.hasError())
        throw LeseFehler::keinNumbers();
    // A datasource with no cells is not taken as a Numbers table; a missing datasource, or no
    // usable column count, gives `leer`.
    if (fertig && zellen.isEmpty())
        throw LeseFehler::keinNumbers();
    if (zellen.isEmpty() || spalten <= 0)
        throw LeseFehler::leer();
    XLSX::Zeilen zeilen;
    // Example: 7 cells in 3 columns give rows of 3, 3 and 1 cells, so the last row can be short.
    for (qsizetype i = 0; i < zellen.size(); i += spalten)
        zeilen.append(zellen.mid(i, spalten));
    return zeilen;
}

XLSX::Zeilen lies(const QByteArray& archiv)
{
    QList<Zip::Eintrag> liste;
    try {
        // Only a ZIP failure while listing the entries becomes `keinNumbers`; reading the entry's
        // content can still throw Zip::ZipFehler.
        liste = Zip::eintraege(archiv);
    } catch (const Zip::ZipFehler&) {
        throw LeseFehler::keinNumbers();
    }
    for (const Zip::Eintrag& e : liste) {
        if (e.name == u"index.xml")
            return tabelle(Zip::inhalt(archiv, e));
    }
    // .iwa entries mark the newer format only when no "index.xml" was found.
    for (const Zip::Eintrag& e : liste) {
        if (e.name.endsWith(u".iwa"))
            throw LeseFehler::neueresFormat();
    }
    throw LeseFehler::keinNumbers();
}

XLSX::Zeilen lies(const QString& datei)
{
    // The file is read within the XLSX size bound before the archive is opened.
    return lies(Dateien::lies(datei, XLSX::groessteDatei));
}

} // namespace pq::NumbersTabelle
