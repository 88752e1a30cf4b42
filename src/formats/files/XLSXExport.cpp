/*
 * Turns postings and categories into a table of cells, then writes that table as a minimal
 * workbook. The workbook has six parts, of which four are fixed texts; Zip::archiv packs them.
 * zeilen builds the table with a header row first. blattDaten walks the table row by row and hands
 * each cell to zelleIn, which picks the style digit and the cell type from the variant's
 * alternative. Texts are written as inline strings, so no shared-strings part is needed, and every
 * text passes through maskiertIn. The numbers of Stil must stay equal to the positions of the cell
 * formats in `stile`.
 */
#include "formats/files/XLSXExport.h"

#include "formats/files/Schreibhilfen.h"
#include "formats/files/XLSX.h"
#include "formats/files/Zip.h"
#include "model/IBAN.h"

#include <algorithm>

namespace pq::XLSXExport {

namespace {

const QString deklaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
const QString hauptNamensraum = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString beziehungsNamensraum
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Only one digit is written, so this works for style positions 0 to 9. For example, Stil::datum
// gives '2', the third entry of cellXfs in `stile`, with format 164.
char stilZiffer(Stil s)
{
    return char('0' + int(s));
}

} // namespace

// The header row. zeilen appends each posting's cells in this order, and the column widths in
// blattDaten are set for these nine columns.
const QStringList spalten = {
    QStringLiteral("Datum"),
    QStringLiteral("Wertstellung"),
    QStringLiteral("Kategorie"),
    QStringLiteral("Name"),
    QStringLiteral("Verwendungszweck"),
    QStringLiteral("Konto"),
    QStringLiteral("Bank"),
    QStringLiteral("Betrag"),
    QStringLiteral("Währung"),
};

// Each part that archiv packs is covered here: the .rels parts by their extension, and the three
// spreadsheet parts by their names.
const QString inhaltstypen = deklaration
    + QStringLiteral(
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(</Types>)");

const QString wurzelbeziehungen = deklaration
    + QStringLiteral(
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(</Relationships>)");

// rId1 is the id that the sheet entry in arbeitsmappe points to, so both must change together.
const QString mappenbeziehungen = deklaration
    + QStringLiteral(
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)");

// The four cell formats are addressed by position: 0 plain, 1 bold font, 2 the day format 164, 3
// the amount format 166, matching Stil. Each count attribute must match the number of entries it
// covers.
const QString stile = deklaration
    + QStringLiteral(
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/><numFmt numFmtId="166" formatCode="#,##0.00"/></numFmts>)"
        R"(<fonts count="2"><font><sz val="10"/><name val="Verdana"/></font><font><b/><sz val="10"/><name val="Verdana"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="4">)"
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
        R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
        R"(<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
        R"(</cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
        R"(</styleSheet>)");

// Uses the same rounding as amount cells in zelleIn, so the text agrees with the value the sheet
// holds.
QString zahlText(const Decimal& wert)
{
    return wert.gerundet(2, Decimal::Rundung::halbWeg).toString();
}

namespace {

using schreibhilfen::Ausgabe;

// `maskiert` straight into the part's bytes.
void maskiertIn(Ausgabe& aus, QStringView text)
{
    // A line break becomes a character reference so it survives inside an attribute value such as
    // the sheet name, where a literal one would be read as a space; the quote is escaped for the
    // same reason. Other characters below 0x20 (tab and carriage return included) and DEL are
    // dropped. When grundentitaet has written a replacement, nothing else is written.
    schreibhilfen::zeichenweise(
        aus, text,
        [&aus](char16_t c) {
            if (c == u'\n')
                aus.ascii("&#10;");
            else if (c == u'"')
                aus.ascii("&quot;");
            else if (!schreibhilfen::grundentitaet(aus, c) && c >= 0x20 && c != 0x7F)
                aus.zeichen(char(c));
        },
        // A lone surrogate stays as U+FFFD, as QString::toUcs4 reads it.
        [&aus](char32_t punkt, bool) {
            // For code points handed to this callback, control and format characters are dropped:
            // a zero-width space (U+200B, category Cf) vanishes, while a letter such as ä is
            // written.
            const auto kategorie = QChar::category(punkt);
            if (kategorie != QChar::Other_Control && kategorie != QChar::Other_Format)
                aus.punkt(punkt);
        });
}

void zahlIn(Ausgabe& aus, qint64 zahl)
{
    // Values in int range take the short path through ziffern. int's lowest value itself, and
    // anything beyond the int range, go through QByteArray::number.
    if (zahl > std::numeric_limits<int>::min() && zahl <= std::numeric_limits<int>::max()) {
        aus.ziffern(int(zahl), 1);
        return;
    }
    const QByteArray text = QByteArray::number(zahl);
    aus.ascii(std::string_view(text.constData(), size_t(text.size())));
}

// "AB12": the column's letters and the row's number.
void bezugIn(Ausgabe& aus, qint64 spalte, qint64 zeile)
{
    // Column letters are in bijective base 26, built from the last letter backward. For 28: (27 %
    // 26) = 1 gives 'B', then 27 / 26 = 1 gives 'A', so "AB". No qint64 needs more than 14
    // letters, so the bound of 16 never cuts one off. A column of 0 or below writes no letters.
    char buchstaben[16];
    int k = 0;
    while (spalte > 0 && k < 16) {
        buchstaben[k++] = char((spalte - 1) % 26 + 'A');
        spalte = (spalte - 1) / 26;
    }
    while (k > 0)
        aus.zeichen(buchstaben[--k]);
    zahlIn(aus, zeile);
}

// One cell; `bezug(aus)` writes its reference. An empty cell is not written at all.
template <class Bezug> void zelleIn(Ausgabe& aus, const Zelle& zelle, bool kopfzeile, Bezug&& bezug)
{
    // Gaps stay gaps because the following cells still carry their own references.
    if (std::holds_alternative<Leer>(zelle))
        return;
    aus.ascii("<c r=\"");
    bezug(aus);
    aus.ascii("\" s=\"");
    if (const auto* text = std::get_if<QString>(&zelle)) {
        aus.zeichen(stilZiffer(kopfzeile ? Stil::fett : Stil::standard));
        // xml:space="preserve" keeps leading and trailing spaces of the text.
        aus.ascii("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
        maskiertIn(aus, *text);
        aus.ascii("</t></is></c>");
    } else if (const auto* zahl = std::get_if<Decimal>(&zelle)) {
        aus.zeichen(stilZiffer(Stil::betrag));
        aus.ascii("\"><v>");
        // Rounded half away from zero to two places, so 12.345 is written as 12.35; style 3 then
        // shows it with thousands separators.
        const QByteArray t = zahl->gerundet(2, Decimal::Rundung::halbWeg).toUtf8();
        aus.ascii(std::string_view(t.constData(), size_t(t.size())));
        aus.ascii("</v></c>");
    } else if (const auto* datum = std::get_if<QDateTime>(&zelle)) {
        aus.zeichen(stilZiffer(Stil::datum));
        aus.ascii("\"><v>");
        // The serial is cut to a whole day, so the cell holds a day without time of day for format
        // 164.
        zahlIn(aus, qint64(XLSX::seriennummer(*datum)));
        aus.ascii("</v></c>");
    }
}

QByteArray blattDaten(const Tabelle& zeilen)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    Ausgabe aus(zeilen.size() * 700 + 1024);
    aus.utf8(deklaration);
    aus.ascii("<worksheet xmlns=\"");
    aus.utf8(hauptNamensraum);
    // Widths for the nine columns of `spalten`: the two dates, category, name, purpose, account
    // and bank, amount and currency.
    aus.ascii("\"><cols>"
              "<col min=\"1\" max=\"2\" width=\"12\" customWidth=\"1\"/>"
              "<col min=\"3\" max=\"3\" width=\"20\" customWidth=\"1\"/>"
              "<col min=\"4\" max=\"4\" width=\"24\" customWidth=\"1\"/>"
              "<col min=\"5\" max=\"5\" width=\"40\" customWidth=\"1\"/>"
              "<col min=\"6\" max=\"7\" width=\"22\" customWidth=\"1\"/>"
              "<col min=\"8\" max=\"9\" width=\"12\" customWidth=\"1\"/>"
              "</cols><sheetData>");
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        aus.ascii("<row r=\"");
        // Rows are numbered from 1. Entry 0 of the table, the header, becomes row 1 and is written
        // bold.
        zahlIn(aus, i + 1);
        aus.ascii("\">");
        for (qsizetype k = 0; k < zeilen[i].size(); ++k)
            zelleIn(aus, zeilen[i][k], i == 0, [&](Ausgabe& a) { bezugIn(a, k + 1, i + 1); });
        aus.ascii("</row>");
    }
    aus.ascii("</sheetData></worksheet>");
    return std::move(aus).fertig();
}

} // namespace

// The string form of maskiertIn. The escaped bytes are UTF-8, so they are decoded back.
QString maskiert(const QString& text)
{
    Ausgabe aus(text.size() + 16);
    maskiertIn(aus, text);
    return QString::fromUtf8(std::move(aus).fertig());
}

// An empty cell gives an empty string, since zelleIn writes nothing for it.
QString zellenXML(const Zelle& zelle, const QString& bezug, bool kopfzeile)
{
    Ausgabe aus(256);
    zelleIn(aus, zelle, kopfzeile, [&](Ausgabe& a) { a.utf8(bezug); });
    return QString::fromUtf8(std::move(aus).fertig());
}

QString blatt(const Tabelle& zeilen)
{
    return QString::fromUtf8(blattDaten(zeilen));
}

QString arbeitsmappe(const QString& blattname)
{
    // The sheet name goes into an attribute, hence maskiert. r:id="rId1" must match
    // mappenbeziehungen.
    return deklaration + QStringLiteral("<workbook xmlns=\"") + hauptNamensraum + QStringLiteral("\" xmlns:r=\"")
        + beziehungsNamensraum + QStringLiteral("\"><sheets><sheet name=\"") + maskiert(blattname)
        + QStringLiteral(R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
}

Tabelle zeilen(const QList<BankAccount>& konten, const QList<Category>& kategorien)
{
    // One header row first. Then, for each account in the given order, its postings come newest
    // first, nine cells each in the order of `spalten`.
    Tabelle tabelle;
    QList<Zelle> kopf;
    for (const QString& s : spalten)
        kopf.append(s);
    tabelle.append(kopf);
    for (const BankAccount& konto : konten) {
        for (const Posting* zeiger : schreibhilfen::neuesteZuerst(konto.postings)) {
            const Posting& p = *zeiger;
            QList<Zelle> zeile;
            zeile.reserve(9);
            zeile.append(p.bookingDate);
            zeile.append(p.valueDate ? Zelle(*p.valueDate) : Zelle(Leer {}));
            Zelle kategorie = Leer {};
            // The category is found by id in a linear search. An unknown id, a category with an
            // empty name, or a posting without a category all leave the cell empty.
            if (p.categoryID) {
                const auto it = std::find_if(
                    kategorien.begin(), kategorien.end(), [&](const Category& c) { return c.id == *p.categoryID; });
                if (it != kategorien.end() && !it->name.isEmpty())
                    kategorie = it->name;
            }
            zeile.append(kategorie);
            zeile.append(p.counterpartyName);
            // An empty purpose gives an empty cell, not an empty text cell.
            zeile.append(p.purpose.isEmpty() ? Zelle(Leer {}) : Zelle(p.purpose));
            zeile.append(p.counterpartyIBAN ? Zelle(IBAN::normalized(*p.counterpartyIBAN)) : Zelle(Leer {}));
            // The bank column is filled only when the counterparty IBAN yields a German bank code.
            std::optional<QString> blz;
            if (p.counterpartyIBAN)
                blz = IBAN::germanBankCode(*p.counterpartyIBAN);
            zeile.append(blz ? Zelle(*blz) : Zelle(Leer {}));
            zeile.append(p.amount);
            zeile.append(p.currencyCode);
            tabelle.append(zeile);
        }
    }
    return tabelle;
}

QByteArray archiv(const Tabelle& tabelle, const QString& blattname, const QDateTime& zeitpunkt)
{
    // Six parts. Only the workbook and the worksheet depend on the arguments, and every member
    // gets the same time stamp.
    return Zip::archiv(
        {
            Zip::Datei(QStringLiteral("[Content_Types].xml"), inhaltstypen),
            Zip::Datei(QStringLiteral("_rels/.rels"), wurzelbeziehungen),
            Zip::Datei(QStringLiteral("xl/workbook.xml"), arbeitsmappe(blattname)),
            Zip::Datei(QStringLiteral("xl/_rels/workbook.xml.rels"), mappenbeziehungen),
            Zip::Datei(QStringLiteral("xl/styles.xml"), stile),
            Zip::Datei(QStringLiteral("xl/worksheets/sheet1.xml"), blattDaten(tabelle)),
        },
        zeitpunkt);
}

QByteArray daten(const QList<BankAccount>& konten, const QList<Category>& kategorien, const QDateTime& zeitpunkt)
{
    // The sheet name is fixed here as "Umsätze".
    return archiv(zeilen(konten, kategorien), QStringLiteral("Umsätze"), zeitpunkt);
}

} // namespace pq::XLSXExport
