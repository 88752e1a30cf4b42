#include "formats/files/XLSXExport.h"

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

QString stilText(Stil s)
{
    return QString::number(int(s));
}

} // namespace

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

const QString mappenbeziehungen = deklaration
    + QStringLiteral(
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)");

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

QString zahlText(const Decimal& wert)
{
    return wert.gerundet(2, Decimal::Rundung::halbWeg).toString();
}

QString maskiert(const QString& text)
{
    QString aus;
    aus.reserve(text.size());
    const QList<uint> zeichen = text.toUcs4(); // a lone surrogate becomes U+FFFD
    for (const uint z : zeichen) {
        const auto c = char32_t(z);
        switch (c) {
        case U'\n':
            aus += QStringLiteral("&#10;");
            continue;
        case U'"':
            aus += QStringLiteral("&quot;");
            continue;
        case U'&':
            aus += QStringLiteral("&amp;");
            continue;
        case U'<':
            aus += QStringLiteral("&lt;");
            continue;
        case U'>':
            aus += QStringLiteral("&gt;");
            continue;
        default:
            break;
        }
        const auto kategorie = QChar::category(c);
        if (kategorie == QChar::Other_Control || kategorie == QChar::Other_Format)
            continue;
        aus += QString::fromUcs4(&c, 1);
    }
    return aus;
}

QString zellenXML(const Zelle& zelle, const QString& bezug, bool kopfzeile)
{
    const QString anfang = QStringLiteral("<c r=\"") + bezug + QStringLiteral("\" s=\"");
    if (const auto* text = std::get_if<QString>(&zelle)) {
        return anfang + stilText(kopfzeile ? Stil::fett : Stil::standard)
            + QStringLiteral(R"(" t="inlineStr"><is><t xml:space="preserve">)") + maskiert(*text)
            + QStringLiteral("</t></is></c>");
    }
    if (const auto* zahl = std::get_if<Decimal>(&zelle))
        return anfang + stilText(Stil::betrag) + QStringLiteral("\"><v>") + zahlText(*zahl)
            + QStringLiteral("</v></c>");
    if (const auto* datum = std::get_if<QDateTime>(&zelle)) {
        return anfang + stilText(Stil::datum) + QStringLiteral("\"><v>")
            + QString::number(qint64(XLSX::seriennummer(*datum))) + QStringLiteral("</v></c>");
    }
    return {};
}

QString blatt(const Tabelle& zeilen)
{
    QString aus = deklaration + QStringLiteral("<worksheet xmlns=\"") + hauptNamensraum
        + QStringLiteral(R"("><cols>)"
                         R"(<col min="1" max="2" width="12" customWidth="1"/>)"
                         R"(<col min="3" max="3" width="20" customWidth="1"/>)"
                         R"(<col min="4" max="4" width="24" customWidth="1"/>)"
                         R"(<col min="5" max="5" width="40" customWidth="1"/>)"
                         R"(<col min="6" max="7" width="22" customWidth="1"/>)"
                         R"(<col min="8" max="9" width="12" customWidth="1"/>)"
                         R"(</cols><sheetData>)");
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString nummer = QString::number(i + 1);
        aus += QStringLiteral("<row r=\"") + nummer + QStringLiteral("\">");
        for (qsizetype k = 0; k < zeilen[i].size(); ++k)
            aus += zellenXML(zeilen[i][k], XLSX::bezug(k + 1, i + 1), i == 0);
        aus += QStringLiteral("</row>");
    }
    aus += QStringLiteral("</sheetData></worksheet>");
    return aus;
}

QString arbeitsmappe(const QString& blattname)
{
    return deklaration + QStringLiteral("<workbook xmlns=\"") + hauptNamensraum + QStringLiteral("\" xmlns:r=\"")
        + beziehungsNamensraum + QStringLiteral("\"><sheets><sheet name=\"") + maskiert(blattname)
        + QStringLiteral(R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
}

Tabelle zeilen(const QList<BankAccount>& konten, const QList<Category>& kategorien)
{
    Tabelle tabelle;
    QList<Zelle> kopf;
    for (const QString& s : spalten)
        kopf.append(s);
    tabelle.append(kopf);
    for (const BankAccount& konto : konten) {
        QList<Posting> umsaetze = konto.postings;
        std::stable_sort(umsaetze.begin(), umsaetze.end(),
            [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; });
        for (const Posting& p : umsaetze) {
            QList<Zelle> zeile;
            zeile.reserve(9);
            zeile.append(p.bookingDate);
            zeile.append(p.valueDate ? Zelle(*p.valueDate) : Zelle(Leer {}));
            Zelle kategorie = Leer {};
            if (p.categoryID) {
                const auto it = std::find_if(
                    kategorien.begin(), kategorien.end(), [&](const Category& c) { return c.id == *p.categoryID; });
                if (it != kategorien.end() && !it->name.isEmpty())
                    kategorie = it->name;
            }
            zeile.append(kategorie);
            zeile.append(p.counterpartyName);
            zeile.append(p.purpose.isEmpty() ? Zelle(Leer {}) : Zelle(p.purpose));
            zeile.append(p.counterpartyIBAN ? Zelle(IBAN::normalized(*p.counterpartyIBAN)) : Zelle(Leer {}));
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
    return Zip::archiv(
        {
            Zip::Datei(QStringLiteral("[Content_Types].xml"), inhaltstypen),
            Zip::Datei(QStringLiteral("_rels/.rels"), wurzelbeziehungen),
            Zip::Datei(QStringLiteral("xl/workbook.xml"), arbeitsmappe(blattname)),
            Zip::Datei(QStringLiteral("xl/_rels/workbook.xml.rels"), mappenbeziehungen),
            Zip::Datei(QStringLiteral("xl/styles.xml"), stile),
            Zip::Datei(QStringLiteral("xl/worksheets/sheet1.xml"), blatt(tabelle)),
        },
        zeitpunkt);
}

QByteArray daten(const QList<BankAccount>& konten, const QList<Category>& kategorien, const QDateTime& zeitpunkt)
{
    return archiv(zeilen(konten, kategorien), QStringLiteral("Umsätze"), zeitpunkt);
}

} // namespace pq::XLSXExport
