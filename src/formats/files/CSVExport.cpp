/*
 * Writes postings as semicolon-separated UTF-8 bytes into a schreibhilfen::Ausgabe. `daten` sizes
 * the buffer, writes the header from `kopf`, then walks each account's postings newest first and
 * writes one line per posting through the helpers for cells, dates, amounts and the counterparty's
 * account and bank. The helpers write straight into the buffer instead of building QStrings, yet
 * follow CSV::line's quoting and CSV::geldString's amount form. `text` only decodes what `daten`
 * produced.
 */
#include "formats/files/CSVExport.h"

#include "formats/files/Schreibhilfen.h"
#include "model/CSV.h"
#include "model/IBAN.h"

#include <QHash>

namespace pq::CSVExport {

using namespace Qt::StringLiterals;

namespace {

constexpr char trenner = ';';

// True for any character that would break a CSV cell: the delimiter, a quote, CR or LF. An empty
// text needs no quotes.
bool mussQuoten(QStringView feld)
{
    for (const QChar c : feld) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

// One cell as CSV::line writes it: quoted when it holds the delimiter, a quote or a line
// break, quotes doubled; `apostroph` puts the spreadsheet's text marker in front.
void feld(schreibhilfen::Ausgabe& aus, QStringView text, bool apostroph = false)
{
    // Unquoted case: the marker comes first, then the text unchanged.
    if (!mussQuoten(text)) {
        if (apostroph)
            aus.zeichen('\'');
        aus.utf8(text);
        return;
    }
    aus.zeichen('"');
    // Inside quotes the apostrophe follows the opening quote, so it stays part of the cell's
    // value.
    if (apostroph)
        aus.zeichen('\'');
    // Copies each run that ends in a quote and writes that quote once more, so a"b becomes "a""b";
    // whatever follows the last quote is written after the loop.
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            aus.utf8(text.sliced(anfang, i + 1 - anfang));
            aus.zeichen('"');
            anfang = i + 1;
        }
    }
    aus.utf8(text.sliced(anfang));
    aus.zeichen('"');
}

// A name or purpose that a spreadsheet program would take as a formula gets an apostrophe.
void textfeld(schreibhilfen::Ausgabe& aus, const QString& text)
{
    const QString geschuetzt = CSV::formelGeschuetzt(text);
    // Only whether CSV::formelGeschuetzt changed the length is used; the apostrophe itself is
    // written by `feld`, which quotes the original text.
    feld(aus, text, geschuetzt.size() != text.size());
}

// Zero-padded to two, two and four digits, separated by dots, the order day, month, year.
void tag(schreibhilfen::Ausgabe& aus, const QDate& t)
{
    aus.ziffern(t.day(), 2);
    aus.zeichen('.');
    aus.ziffern(t.month(), 2);
    aus.zeichen('.');
    aus.ziffern(t.year(), 4);
}

// CSV::geldString without the detour through a QString.
void geld(schreibhilfen::Ausgabe& aus, const Decimal& wert)
{
    // More than two decimals are rounded half-even to two, so 1.005 becomes 1,00 and 1.015 becomes
    // 1,02; the decimal separator is a comma.
    aus.cents(wert.nachkommastellen() > 2 ? wert.gerundet(2, Decimal::Rundung::halbGerade) : wert, ',');
}

// The counterparty's account without blanks, and the bank code of a German IBAN.
void kontoUndBank(schreibhilfen::Ausgabe& aus, const std::optional<QString>& iban)
{
    // Without an IBAN only the separator between the two cells is written, leaving Konto and Bank
    // empty; the caller writes the separator after Bank.
    if (!iban) {
        aus.zeichen(trenner);
        return;
    }
    const QStringView text(*iban);
    // Most IBANs are plain ASCII: normalised here without allocating; others go the long way.
    char16_t normal[23];
    int n = 0;
    bool einfach = true;
    // Collects up to 23 letters and digits, upper-cased, skipping blanks and punctuation; a
    // non-ASCII code unit ends the scan and sends the bank code to IBAN::germanBankCode.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            einfach = false;
            break;
        }
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
            if (n == 23)
                continue; // too long for a German IBAN anyway
            normal[n++] = u >= u'a' ? char16_t(u - 32) : u;
        }
    }
    // The account cell keeps the IBAN's case and punctuation and only loses its blanks.
    if (text.contains(u' ')) {
        QString ohneBlanks = *iban;
        ohneBlanks.remove(u' ');
        feld(aus, ohneBlanks);
    } else {
        feld(aus, text);
    }
    aus.zeichen(trenner);
    if (!einfach) {
        feld(aus, IBAN::germanBankCode(*iban).value_or(QString()));
    } else if (n == 22 && normal[0] == u'D' && normal[1] == u'E') {
        feld(aus, QStringView(normal + 4, 8));
    }
}

} // namespace

// Built once and shared; its column order matches the cells `daten` writes per line.
const QStringList& kopf()
{
    static const QStringList felder = { u"Datum"_s, u"Wertstellung"_s, u"Kategorie"_s, u"Name"_s, u"Verwendungszweck"_s,
        u"Konto"_s, u"Bank"_s, u"Betrag"_s, u"Währung"_s };
    return felder;
}

QByteArray daten(const QList<BankAccount>& konten, const QList<Category>& kategorien)
{
    // With duplicate ids the first category's name wins; a posting whose category id is not found
    // here gets an empty Kategorie cell.
    QHash<QString, QString> kategorieNamen;
    for (const Category& k : kategorien) {
        if (!kategorieNamen.contains(k.id))
            kategorieNamen.insert(k.id, k.name);
    }
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();

    // Capacity guess: 160 bytes per posting plus 256 for the header line.
    schreibhilfen::Ausgabe aus(anzahl * 160 + 256);
    aus.utf8(CSV::line(kopf()));
    aus.zeichen('\n');
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    for (const BankAccount& konto : konten) {
        for (const Posting* p : schreibhilfen::neuesteZuerst(konto.postings)) {
            tag(aus, schreibhilfen::lokalerTag(p->bookingDate));
            aus.zeichen(trenner);
            // An absent value date leaves its cell empty but keeps the separator, so the columns
            // stay aligned.
            if (p->valueDate)
                tag(aus, schreibhilfen::lokalerTag(*p->valueDate));
            aus.zeichen(trenner);
            if (p->categoryID) {
                if (const auto it = kategorieNamen.constFind(*p->categoryID); it != kategorieNamen.cend())
                    feld(aus, *it);
            }
            aus.zeichen(trenner);
            textfeld(aus, p->counterpartyName);
            aus.zeichen(trenner);
            textfeld(aus, p->purpose);
            aus.zeichen(trenner);
            kontoUndBank(aus, p->counterpartyIBAN);
            aus.zeichen(trenner);
            geld(aus, p->amount);
            aus.zeichen(trenner);
            feld(aus, p->currencyCode);
            aus.zeichen('\n');
        }
    }
    return std::move(aus).fertig();
}

QString text(const QList<BankAccount>& konten, const QList<Category>& kategorien)
{
    // Decodes the bytes `daten` wrote, so both carry the same content.
    return QString::fromUtf8(daten(konten, kategorien));
}

} // namespace pq::CSVExport
