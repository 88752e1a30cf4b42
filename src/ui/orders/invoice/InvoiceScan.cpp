/*
 * Pulls the payment fields out of plain invoice text with regular expressions and word lists.
 * `erkenne` splits the text into lines once and searches for the IBAN and BIC in the whole text;
 * amount, purpose and payee are searched line by line. Matching runs on lower-cased copies from
 * `scanKlein`, whose positions equal those of the original, so an offset found in the copy slices
 * the original line. A payee candidate is cut down by `ersterTeil` (separator, glued column
 * titles, address) and then checked by `keinName` against labels, legal phrases and bank details.
 * Lists and patterns are built once, on first use.
 */
#include "ui/orders/invoice/InvoiceScan.h"

#include "model/CSV.h"
#include "model/IBAN.h"
#include "model/Suchtext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pq::InvoiceScan {
namespace {

const QStringList& scanBetragsworte()
{
    // The order matters: `findeBetrag` tries these words in turn, so a "Gesamtbetrag" line beats a
    // "Summe" line anywhere in the text.
    static const QStringList worte { u"gesamtbetrag"_s, u"rechnungsbetrag"_s, u"zahlbetrag"_s, u"gesamtsumme"_s,
        u"zu zahlen"_s, u"endbetrag"_s, u"brutto"_s, u"gesamt"_s, u"summe"_s, u"total"_s };
    return worte;
}

const QStringList& scanZweckworte()
{
    // Also used by `keinName`; in `findeVerwendungszweck` the first word of this list found in a
    // line decides.
    static const QStringList worte { u"rechnungsnummer"_s, u"rechnungs-nr"_s, u"rechnung nr"_s, u"rechnung-nr"_s,
        u"re-nr"_s, u"rechnungsnr"_s, u"belegnummer"_s, u"kundennummer"_s };
    return worte;
}

const QStringList& scanTrenner()
{
    // `bisTrenner` tries these in list order, not by their position in the text.
    static const QStringList trenner { u"\u00B7"_s, u"\u2022"_s, u"|"_s, u" - "_s, u" \u2013 "_s };
    return trenner;
}

const QStringList& scanSpaltentitel()
{
    static const QStringList titel { u"datum"_s, u"seite"_s, u"rechnung"_s, u"rechnungsnummer"_s, u"rechnungsdatum"_s,
        u"kundennummer"_s, u"kundennr."_s, u"belegnummer"_s, u"telefon"_s, u"betrag"_s };
    return titel;
}

// ICU-like: \b, \d and \s over Unicode.
QRegularExpression scanMuster(const QString& muster)
{
    return QRegularExpression(muster, QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& scanIbanMuster()
{
    static const QRegularExpression muster
        = scanMuster(u"[A-Z]{2}[ \u00A0]?[0-9][ \u00A0]?[0-9](?:[ \u00A0]?[A-Z0-9]){10,32}"_s);
    return muster;
}

const QRegularExpression& scanBicMuster()
{
    // Eight or eleven characters after "BIC" and a colon or blanks; group 1 is the code itself.
    static const QRegularExpression muster = scanMuster(u"\\bBIC[:\\s]+([A-Z]{6}[A-Z0-9]{2}(?:[A-Z0-9]{3})?)\\b"_s);
    return muster;
}

const QRegularExpression& scanBetragMuster()
{
    // German notation with exactly two decimals: "1.234,56" and "1234,56" match, "12.50" does not.
    static const QRegularExpression muster = scanMuster(u"\\d{1,3}(?:\\.\\d{3})*,\\d{2}|\\d+,\\d{2}"_s);
    return muster;
}

const QRegularExpression& scanPlzMuster()
{
    // Any five-digit number is taken as a postal code.
    static const QRegularExpression muster = scanMuster(u"\\b\\d{5}\\b"_s);
    return muster;
}

// Lower case by the simple Unicode mapping, code point by code point, so that positions in
// the result are positions in the text.
QString scanKlein(QStringView text)
{
    QString klein = text.toString();
    for (qsizetype i = 0; i < klein.size(); ++i) {
        const QChar c = klein[i];
        if (c.isHighSurrogate() && i + 1 < klein.size() && klein[i + 1].isLowSurrogate()) {
            const char32_t gross = QChar::surrogateToUcs4(c, klein[i + 1]);
            // Simple one-to-one mapping, so a code point never turns into several.
            const char32_t k = QChar::toLower(gross);
            // A pair whose lower case falls outside the surrogate range is left unchanged, so the
            // length never changes.
            if (QChar::requiresSurrogates(k)) {
                klein[i] = QChar::highSurrogate(k);
                klein[i + 1] = QChar::lowSurrogate(k);
            }
            // Skips the low surrogate just handled.
            ++i;
        } else {
            klein[i] = c.toLower();
        }
    }
    return klein;
}

QString scanOhneBlanks(QStringView text)
{
    return Suchtext::ohneBlanks(text).toString();
}

QString scanTrimme(QStringView text, QStringView menge)
{
    qsizetype a = 0;
    qsizetype e = text.size();
    // Strips characters of `menge` from both ends; if every character is in `menge` the result is
    // empty.
    while (a < e && menge.contains(text[a]))
        ++a;
    while (e > a && menge.contains(text[e - 1]))
        --e;
    return text.sliced(a, e - a).toString();
}

// Characters for `scanTrimme`, not a regex class, so '-' here is just a hyphen.
constexpr QStringView scanNamensTrim = u" \t,;:\u00B7\u2022|-\u2013";
constexpr QStringView scanZweckTrim = u": .-\t";

QStringList scanZeilen(const QString& text)
{
    // "\r\n" splits into two breaks with an empty line between; the finders skip empty lines
    // because they hold no keyword and are too short for a name.
    static const QRegularExpression umbruch(u"[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"_s);
    return text.split(umbruch);
}

// A negative amount: a minus (ASCII or U+2212) right before it, blanks and the euro sign
// between allowed, or parentheses around it.
bool scanNegativ(QStringView zeile, qsizetype anfang, qsizetype ende)
{
    qsizetype i = anfang;
    // Walks left over blanks and euro signs: in "-€ 12,00" it stops right after the minus.
    while (i > 0 && (zeile[i - 1] == u' ' || zeile[i - 1] == u'\u00A0' || zeile[i - 1] == u'\u20AC'))
        --i;
    if (i > 0 && (zeile[i - 1] == u'-' || zeile[i - 1] == u'\u2212'))
        return true;
    if (i == 0 || zeile[i - 1] != u'(')
        return false;
    // Walks right past blanks, euro signs and an optional "EUR", so "(12,00 EUR)" counts as
    // negative.
    qsizetype j = ende;
    const auto ueberspringe = [&] {
        while (j < zeile.size() && (zeile[j] == u' ' || zeile[j] == u'\u00A0' || zeile[j] == u'\u20AC'))
            ++j;
    };
    ueberspringe();
    if (zeile.sliced(j).startsWith(u"EUR"))
        j += 3;
    ueberspringe();
    return j < zeile.size() && zeile[j] == u')';
}

// When `negativ` is set, `wert` stays empty.
struct ScanZeilenbetrag
{
    bool gefunden = false;
    bool negativ = false;
    std::optional<Decimal> wert;
};

ScanZeilenbetrag scanLetzterBetrag(const QString& zeile)
{
    ScanZeilenbetrag ergebnis;
    QRegularExpressionMatch letzter;
    auto treffer = scanBetragMuster().globalMatch(zeile);
    // Only the last amount of the line counts: "3 Stück 4,00 12,00" gives 12,00.
    while (treffer.hasNext())
        letzter = treffer.next();
    if (!letzter.hasMatch())
        return ergebnis;
    ergebnis.gefunden = true;
    ergebnis.negativ = scanNegativ(zeile, letzter.capturedStart(), letzter.capturedEnd());
    // A negative amount is never parsed, so `letzterBetrag` gives none for it.
    if (!ergebnis.negativ)
        ergebnis.wert = CSV::decimal(letzter.capturedView());
    return ergebnis;
}

QString bisTrenner(const QString& text)
{
    for (const QString& trenner : scanTrenner()) {
        // The text before the separator's first occurrence is used when it keeps at least three
        // characters after `scanOhneBlanks`: "Muster GmbH · Hauptstr. 1" gives "Muster GmbH".
        const qsizetype stelle = text.indexOf(trenner);
        if (stelle < 0)
            continue;
        const QString vorne = scanOhneBlanks(QStringView(text).first(stelle));
        if (vorne.size() >= 3)
            return vorne;
    }
    return text;
}

QString ohneSpaltentitel(QString text)
{
    bool geschnitten = true;
    // Repeats because titles can be glued one after another: "Muster GmbH Rechnung Datum" loses
    // "Datum", then "Rechnung", leaving "Muster GmbH".
    while (geschnitten) {
        geschnitten = false;
        const QString klein = scanKlein(text);
        for (const QString& titel : scanSpaltentitel()) {
            if (!klein.endsWith(u' ' + titel))
                continue;
            // The slice length is taken from `klein` but applied to `text`; this relies on
            // `scanKlein` keeping the length. A cut that would leave fewer than three characters
            // is not made.
            const QString rest = scanTrimme(QStringView(text).first(text.size() - titel.size() - 1), scanNamensTrim);
            if (rest.size() >= 3) {
                text = rest;
                geschnitten = true;
                break;
            }
        }
    }
    return text;
}

QString ohneAnschrift(QString text)
{
    // Cuts before the first postal code: "Muster GmbH, Hauptstr. 5, 12345 Stadt" becomes "Muster
    // GmbH, Hauptstr. 5" once the trailing ", " is trimmed.
    const QRegularExpressionMatch plz = scanPlzMuster().match(text);
    if (plz.hasMatch()) {
        const QString vorne = scanTrimme(QStringView(text).first(plz.capturedStart()), scanNamensTrim);
        if (vorne.size() >= 3)
            text = vorne;
    }
    const qsizetype komma = text.lastIndexOf(u',');
    if (komma >= 0) {
        const QString vorne = scanTrimme(QStringView(text).first(komma), scanNamensTrim);
        const QStringView hinten = QStringView(text).sliced(komma + 1);
        // The part after the last comma is dropped only if it holds a digit. "Muster GmbH,
        // Hauptstr. 5" gives "Muster GmbH", while "Muster, Kunz & Partner" is kept.
        const bool hausnummer = std::any_of(hinten.begin(), hinten.end(), [](QChar c) { return c.isDigit(); });
        if (vorne.size() >= 3 && hausnummer)
            text = vorne;
    }
    return text;
}

// First words of lines that head a document or label a field: the line names no payee.
const QStringList& scanKopfworte()
{
    static const QStringList worte { u"rechnung"_s, u"rechnungen"_s, u"invoice"_s, u"gutschrift"_s, u"quittung"_s,
        u"beleg"_s, u"zahlungserinnerung"_s, u"erinnerung"_s, u"mahnung"_s, u"angebot"_s, u"kostenvoranschlag"_s,
        u"auftragsbestätigung"_s, u"lieferschein"_s, u"abrechnung"_s, u"jahresabrechnung"_s, u"beitragsrechnung"_s,
        u"schlussrechnung"_s, u"abschlagsrechnung"_s, u"teilrechnung"_s, u"proforma"_s, u"rechnungskopie"_s,
        u"duplikat"_s, u"kopie"_s, u"betreff"_s, u"kunde"_s, u"kundin"_s, u"empfänger"_s, u"lieferadresse"_s,
        u"rechnungsadresse"_s, u"rechnungsnummer"_s, u"rechnungsdatum"_s, u"rechnungs"_s, u"kundennummer"_s,
        u"kundennr"_s, u"belegnummer"_s, u"datum"_s, u"seite"_s, u"betrag"_s, u"telefon"_s, u"tel"_s, u"fax"_s,
        u"email"_s, u"www"_s, u"http"_s, u"https"_s };
    return worte;
}

// Phrases of the legal and closing parts of an invoice, and of its bank details.
const QStringList& scanKeinNameTeile()
{
    static const QStringList teile { u"allgemeine geschäftsbedingungen"_s, u"geschäftsbedingungen"_s,
        u"lieferbedingungen"_s, u"zahlungsbedingungen"_s, u"widerruf"_s, u"datenschutz"_s, u"impressum"_s,
        u"gerichtsstand"_s, u"erfüllungsort"_s, u"handelsregister"_s, u"registergericht"_s, u"amtsgericht"_s,
        u"geschäftsführ"_s, u"vorstand"_s, u"aufsichtsrat"_s, u"steuernummer"_s, u"steuer-nr"_s, u"ust-id"_s,
        u"ust.-id"_s, u"umsatzsteuer"_s, u"mehrwertsteuer"_s, u"zahlbar"_s, u"bitte überweisen"_s,
        u"es gelten"_s, u"sehr geehrte"_s, u"vielen dank"_s, u"mit freundlichen grüßen"_s, u"bankverbindung"_s,
        u"kontoinhaber"_s, u"kontonummer"_s, u"kreditinstitut"_s, u"gläubiger-id"_s, u"mandatsreferenz"_s,
        u"e-mail"_s };
    return teile;
}

// Words that mark a line of bank details.
const QRegularExpression& scanBankwortMuster()
{
    static const QRegularExpression muster = scanMuster(u"\\b(?:iban|bic|swift|blz)\\b"_s);
    return muster;
}

} // namespace

bool keinName(const QString& zeile)
{
    const QString klein = scanKlein(scanOhneBlanks(zeile));
    // The first word, after any numbering ("1. Mahnung").
    qsizetype anfang = 0;
    while (anfang < klein.size() && (klein[anfang].isDigit() || klein[anfang].isPunct() || klein[anfang].isSpace()))
        ++anfang;
    qsizetype ende = anfang;
    while (ende < klein.size() && (klein[ende].isLetter() || klein[ende].isMark()))
        ++ende;
    // Exact word match: "Rechnung:" and "Tel." are ruled out by their first word, but
    // "Rechnungsstelle" is not.
    if (scanKopfworte().contains(QStringView(klein).sliced(anfang, ende - anfang)))
        return true;
    // These phrases rule a line out wherever they occur in it.
    for (const QStringList* liste : { &scanKeinNameTeile(), &scanZweckworte() }) {
        for (const QString& teil : *liste) {
            if (klein.contains(teil))
                return true;
        }
    }
    // "agb" only as the whole line, as the first word or after a space, so words merely containing
    // those letters pass.
    if (klein == u"agb"_s || klein.startsWith(u"agb "_s) || klein.contains(u" agb"_s))
        return true;
    // The IBAN check runs on the original line, not on the lower-cased copy, because the IBAN
    // pattern wants capitals.
    return scanBankwortMuster().match(klein).hasMatch() || findeIBAN(zeile).has_value();
}

ErkannteRechnung erkenne(const QString& text)
{
    const QStringList zeilen = scanZeilen(text);
    ErkannteRechnung r;
    // IBAN and BIC are searched across the whole text; the other fields are searched line by line.
    r.iban = findeIBAN(text);
    r.bic = findeBIC(text);
    r.betrag = findeBetrag(zeilen);
    r.verwendungszweck = findeVerwendungszweck(zeilen);
    r.empfaenger = findeEmpfaenger(zeilen);
    return r;
}

std::optional<QString> findeIBAN(const QString& text)
{
    auto treffer = scanIbanMuster().globalMatch(text);
    while (treffer.hasNext()) {
        // Invalid candidates are skipped; the first one that normalises to a valid IBAN wins.
        const QString kandidat = IBAN::normalized(treffer.next().captured());
        if (IBAN::isValid(kandidat))
            return kandidat;
    }
    return std::nullopt;
}

std::optional<QString> findeBIC(const QString& text)
{
    const QRegularExpressionMatch treffer = scanBicMuster().match(text);
    if (!treffer.hasMatch())
        return std::nullopt;
    // Only the first "BIC" of the text is looked at, and the code is checked against nothing but
    // the pattern.
    return treffer.captured(1);
}

std::optional<Decimal> letzterBetrag(const QString& zeile)
{
    return scanLetzterBetrag(zeile).wert;
}

std::optional<Decimal> findeBetrag(const QStringList& zeilen)
{
    QStringList klein;
    // Lower-cased once, not once for each keyword.
    klein.reserve(zeilen.size());
    for (const QString& zeile : zeilen)
        klein.append(scanKlein(zeile));
    // Keywords in the outer loop, lines in the inner one. With "Summe 80,00" early in the text and
    // "Gesamtbetrag 95,20" later, the result is 95,20.
    for (const QString& wort : scanBetragsworte()) {
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            if (!klein[i].contains(wort))
                continue;
            const ScanZeilenbetrag b = scanLetzterBetrag(zeilen[i]);
            // A credit note shows its total with a sign; a smaller positive sum further
            // down must not turn it into a bill.
            if (b.negativ)
                return std::nullopt;
            // A keyword line with no amount, a zero amount or an unparsable one does not end the
            // search; the next line or keyword is tried.
            if (b.wert && *b.wert > Decimal(0))
                return b.wert;
        }
    }
    return std::nullopt;
}

std::optional<QString> findeVerwendungszweck(const QStringList& zeilen)
{
    for (const QString& zeile : zeilen) {
        const QString klein = scanKlein(zeile);
        for (const QString& wort : scanZweckworte()) {
            const qsizetype stelle = klein.indexOf(wort);
            if (stelle < 0)
                continue;
            // The position from `klein` slices the original line, so the number keeps its case:
            // "Rechnungsnummer: 4711" gives "Rechnung 4711".
            const QString nummer = scanTrimme(QStringView(zeile).sliced(stelle + wort.size()), scanZweckTrim);
            if (!nummer.isEmpty())
                return u"Rechnung "_s + nummer;
            // A keyword with nothing after it ends the search in this line; later keywords of the
            // list are not tried there.
            break;
        }
    }
    return std::nullopt;
}

std::optional<QString> findeEmpfaenger(const QStringList& zeilen)
{
    for (const QString& zeile : zeilen) {
        const QString t = scanOhneBlanks(zeile);
        // Bounds apply after `scanOhneBlanks`; lines that are too short or too long are skipped,
        // not cut down.
        if (t.size() < 3 || t.size() > 120)
            continue;
        const bool buchstabe = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter() || c.isMark(); });
        if (!buchstabe)
            continue;
        // The trimmed part is both what `keinName` judges and what is returned.
        const QString name = ersterTeil(t);
        if (keinName(name))
            continue;
        return name;
    }
    return std::nullopt;
}

QString ersterTeil(const QString& zeile)
{
    // The order matters: cutting at the separator first keeps a postal code further right from
    // deciding the cut.
    return ohneAnschrift(ohneSpaltentitel(bisTrenner(scanOhneBlanks(zeile))));
}

} // namespace pq::InvoiceScan
