/*
 * Guesses which column of an imported table holds each posting field and reads amount and date
 * cells. `erraten` matches the trimmed, lower-cased headers against the keyword lists of `namen`
 * in two passes, exact first and prefix second, and tracks used columns so none is mapped twice.
 * `fehlende` and `vollstaendig` then check the mandatory fields. `betrag` tries the strict
 * `schlichterBetrag` first and only then works out grouping and decimal separators. `datum` and
 * `tag` choose the date layout by its separator in `tagAus`, and QDate rejects days that do not
 * exist.
 */
#include "model/Spaltenzuordnung.h"

#include <QDate>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <string_view>

namespace pq::Spaltenzuordnung {

using namespace Qt::StringLiterals;

namespace {

bool istAsciiZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A part of a date: ASCII digits only, at most nine of them (no date part has more).
std::optional<int> ganzeZahl(QStringView teil)
{
    // Nine digits at most (999,999,999) always fit in a 32-bit int, so the loop below cannot
    // overflow.
    if (teil.isEmpty() || teil.size() > 9 || !std::all_of(teil.begin(), teil.end(), istAsciiZiffer))
        return std::nullopt;
    int zahl = 0;
    for (const QChar c : teil)
        zahl = zahl * 10 + (c.unicode() - u'0');
    return zahl;
}

// The parts between the separators that are numbers; a date needs exactly three.
struct Zahlen
{
    int anzahl = 0;
    int wert[3] = {};

    int operator[](int i) const { return wert[i]; }
};

Zahlen zahlen(QStringView text, QChar trenner)
{
    Zahlen ergebnis;
    for (QStringView teil : text.tokenize(trenner, Qt::SkipEmptyParts)) {
        if (const std::optional<int> zahl = ganzeZahl(teil)) {
            if (ergebnis.anzahl < 3)
                ergebnis.wert[ergebnis.anzahl] = *zahl;
            ++ergebnis.anzahl;
        }
    }
    return ergebnis;
}

struct Tag
{
    int tag;
    int monat;
    int jahr;
};

std::optional<Tag> tagAus(QStringView text)
{
    // The separators are tried in this order, so a text with both "-" and "." is read as a dash
    // date.
    if (text.contains(u'-')) {
        const Zahlen z = zahlen(text, u'-');
        if (z.anzahl != 3)
            return std::nullopt;
        // A first number below 32 is a day, as in "31-12-2024"; anything larger is a year first,
        // as in "2024-12-31". A two-digit year in front, as in "05-12-31", is therefore read as 5
        // December 2031.
        if (z[0] < 32) {
            if (z[0] < 1 || z[1] < 1 || z[1] > 12)
                return std::nullopt;
            return Tag { z[0], z[1], z[2] };
        }
        if (z[1] < 1 || z[1] > 12 || z[2] < 1 || z[2] > 31)
            return std::nullopt;
        // "2024-12-31" gives z = {2024, 12, 31} and so day 31, month 12, year 2024.
        return Tag { z[2], z[1], z[0] };
    }
    if (text.contains(u'.')) {
        const Zahlen z = zahlen(text, u'.');
        // The dot form is always day.month.year. The year is left unchecked here; `tag` widens it.
        if (z.anzahl != 3 || z[1] < 1 || z[1] > 12 || z[0] < 1 || z[0] > 31)
            return std::nullopt;
        return Tag { z[0], z[1], z[2] };
    }
    if (text.contains(u'/')) {
        const Zahlen z = zahlen(text, u'/');
        if (z.anzahl != 3)
            return std::nullopt;
        const int a = z[0];
        const int b = z[1];
        // When both could be the month, the day comes first: "03/04/2024" is 3 April.
        if (a < 13 && b < 13) {
            if (a < 1 || b < 1)
                return std::nullopt;
            return Tag { a, b, z[2] };
        }
        // Only the second number can be a day, so this is month/day: "12/31/2024" gives day 31,
        // month 12.
        if (a < 13) {
            if (a < 1 || b > 31)
                return std::nullopt;
            return Tag { b, a, z[2] };
        }
        // The first number is 13 or more, so it must be the day and the second must be a valid
        // month.
        if (a > 31 || b < 1 || b > 12)
            return std::nullopt;
        return Tag { a, b, z[2] };
    }
    return std::nullopt;
}

// The usual cell, "-1234,50" or "12.5": digits with at most one separator between them,
// which the reading below would take as the decimal point too. Absent for any other text.
std::optional<Decimal> schlichterBetrag(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.sliced(1);
    char zahl[40];
    // Forty places in `zahl` limit a plain amount to forty characters after the minus. Longer
    // cells fall through to the general reading in `betrag`.
    if (text.isEmpty() || text.size() > qsizetype(sizeof zahl))
        return std::nullopt;
    bool trenner = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (istAsciiZiffer(c)) {
            zahl[i] = char(c.unicode());
        } else if ((c == u',' || c == u'.') && !trenner && i > 0 && i + 1 < text.size()) {
            zahl[i] = '.';
            trenner = true;
        } else {
            return std::nullopt;
        }
    }
    // The minus was cut off above, so the value comes back unsigned. `betrag` applies the sign.
    return Decimal::parse(QByteArrayView(zahl, text.size()));
}

} // namespace

std::optional<QDate> tag(QStringView zelle)
{
    QStringView text = zelle.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Everything from the first blank on is dropped, so "31.12.2024 10:15" is read as
    // "31.12.2024".
    const qsizetype blank = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) - text.begin();
    text = text.first(blank);
    const std::optional<Tag> t = tagAus(text);
    if (!t)
        return std::nullopt;
    int jahr = t->jahr;
    // Years 0 to 79 gain 2000 and 80 to 99 gain 1900: "31.12.24" is 2024, "01.01.85" is 1985.
    // Years of three or more digits stay as written.
    if (jahr < 80)
        jahr += 2000;
    else if (jahr < 100)
        jahr += 1900;
    const QDate datum(jahr, t->monat, t->tag);
    if (!datum.isValid())
        return std::nullopt; // 31 April is no date
    return datum;
}

const QList<Feld>& alleFelder()
{
    static const QList<Feld> felder = { Feld::datum, Feld::wertstellung, Feld::betrag, Feld::name, Feld::zweck,
        Feld::kategorie, Feld::gegenkonto, Feld::waehrung };
    return felder;
}

QString rawValue(Feld feld)
{
    switch (feld) {
    case Feld::datum:
        return QStringLiteral("datum");
    case Feld::wertstellung:
        return QStringLiteral("wertstellung");
    case Feld::betrag:
        return QStringLiteral("betrag");
    case Feld::name:
        return QStringLiteral("name");
    case Feld::zweck:
        return QStringLiteral("zweck");
    case Feld::kategorie:
        return QStringLiteral("kategorie");
    case Feld::gegenkonto:
        return QStringLiteral("gegenkonto");
    case Feld::waehrung:
        return QStringLiteral("waehrung");
    }
    // Reached only for a value outside the enum, which gets an empty text.
    return {};
}

QString titel(Feld feld)
{
    switch (feld) {
    case Feld::datum:
        return QStringLiteral("Datum");
    case Feld::wertstellung:
        return QStringLiteral("Wertstellung");
    case Feld::betrag:
        return QStringLiteral("Betrag");
    case Feld::name:
        return QStringLiteral("Empfänger");
    case Feld::zweck:
        return QStringLiteral("Verwendungszweck");
    case Feld::kategorie:
        return QStringLiteral("Kategorie");
    case Feld::gegenkonto:
        return QStringLiteral("Konto der Gegenseite");
    case Feld::waehrung:
        return QStringLiteral("Währung");
    }
    return {};
}

bool pflicht(Feld feld)
{
    return feld == Feld::datum || feld == Feld::betrag;
}

const QStringList& namen(Feld feld)
{
    static const QStringList datum = { u"datum"_s, u"buchungstag"_s, u"buchungsdatum"_s, u"belegdatum"_s, u"date"_s,
        u"transaction date"_s, u"posted date"_s };
    static const QStringList wertstellung
        = { u"wertstellung"_s, u"valuta"_s, u"wert"_s, u"value date"_s, u"process date"_s };
    static const QStringList betrag = { u"betrag"_s, u"umsatz"_s, u"brutto"_s, u"amount"_s, u"betrag in eur"_s,
        u"betrag (eur)"_s, u"value"_s, u"gross"_s };
    static const QStringList name
        = { u"name"_s, u"empfänger"_s, u"empfaenger"_s, u"auftraggeber"_s, u"beguenstigter/zahlungspflichtiger"_s,
              u"beschreibung"_s, u"description"_s, u"payee"_s, u"merchant"_s, u"händler"_s, u"haendler"_s };
    static const QStringList zweck = { u"verwendungszweck"_s, u"zweck"_s, u"buchungstext"_s, u"vorgang"_s,
        u"referenz"_s, u"reference"_s, u"memo"_s, u"details"_s, u"note"_s };
    static const QStringList kategorie = { u"kategorie"_s, u"category"_s };
    static const QStringList gegenkonto = { u"konto"_s, u"kontonummer"_s, u"iban"_s, u"account"_s };
    static const QStringList waehrung = { u"währung"_s, u"waehrung"_s, u"currency"_s };
    switch (feld) {
    case Feld::datum:
        return datum;
    case Feld::wertstellung:
        return wertstellung;
    case Feld::betrag:
        return betrag;
    case Feld::name:
        return name;
    case Feld::zweck:
        return zweck;
    case Feld::kategorie:
        return kategorie;
    case Feld::gegenkonto:
        return gegenkonto;
    case Feld::waehrung:
        return waehrung;
    }
    // Reached only for a value outside the enum, which gets the date keywords.
    return datum;
}

Zuordnung erraten(const QStringList& kopfzeile)
{
    QStringList koepfe;
    for (const QString& kopf : kopfzeile)
        koepfe.append(kopf.trimmed().toLower());
    Zuordnung zuordnung;
    QSet<int> benutzt;
    // A pass skips fields that are already mapped. Because the exact pass runs for all fields
    // first, a prefix cannot take a column that another field names exactly. With headers
    // "Kontoinhaber" and "Konto", gegenkonto gets "Konto" and not the leftmost prefix match.
    const auto durchgang = [&](bool exakt) {
        for (Feld feld : alleFelder()) {
            if (zuordnung.contains(feld))
                continue;
            for (const QString& name : namen(feld)) {
                // The column loop stops as soon as the field is mapped, so the leftmost free
                // column that matches wins.
                for (int spalte = 0; spalte < koepfe.size() && !zuordnung.contains(feld); ++spalte) {
                    if (benutzt.contains(spalte))
                        continue;
                    // A prefix catches headers with extras: "Valutadatum" begins with "valuta" and
                    // is mapped to wertstellung in the second pass.
                    if (exakt ? koepfe[spalte] == name : koepfe[spalte].startsWith(name)) {
                        zuordnung.insert(feld, spalte);
                        benutzt.insert(spalte);
                    }
                }
                // Once a keyword has matched, later keywords of the same field are not tried.
                if (zuordnung.contains(feld))
                    break;
            }
        }
    };
    durchgang(true);
    durchgang(false);
    return zuordnung;
}

bool vollstaendig(const Zuordnung& zuordnung)
{
    return fehlende(zuordnung).isEmpty();
}

QList<Feld> fehlende(const Zuordnung& zuordnung)
{
    QList<Feld> ergebnis;
    // Fields are checked in `alleFelder` order, so datum is listed before betrag.
    for (Feld feld : alleFelder()) {
        if (pflicht(feld) && !zuordnung.contains(feld))
            ergebnis.append(feld);
    }
    return ergebnis;
}

std::optional<Decimal> betrag(QStringView zelle)
{
    QStringView text = zelle.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A leading minus or the Unicode minus sign U+2212 marks a negative amount. The U+2212 case is
    // read only by the general path below, because `schlichterBetrag` takes only "-".
    bool negativ = text.startsWith(u'-') || text.startsWith(QChar(0x2212));
    // A trailing minus, as in "12,50-", is removed before the plain reading is tried.
    if (text.endsWith(u'-')) {
        text.chop(1);
        negativ = true;
    }
    // Accounting brackets: "(12,50)" is read as -12,50.
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        text = text.sliced(1, text.size() - 2);
        negativ = true;
    }
    // The value is made negative from its magnitude and never flipped. So "-12,50-" and "(-12,50)"
    // both come out as -12,50, not positive.
    if (const std::optional<Decimal> wert = schlichterBetrag(text))
        return negativ ? -wert->abs() : *wert;
    // The digits and separators as bytes, on the stack for any real amount.
    QVarLengthArray<char, 64> roh;
    // Letters, blanks and signs are dropped, so "12,50 EUR" keeps "12,50". The sign therefore
    // comes only from `negativ`.
    for (QChar c : text) {
        if (istAsciiZiffer(c) || c == u',' || c == u'.')
            roh.append(char(c.unicode()));
    }
    if (!std::any_of(roh.begin(), roh.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt; // separators alone are no number

    // Which separator groups and which one (if any) stands before the fraction.
    const std::string_view ziffern(roh.constData(), size_t(roh.size()));
    const size_t letztesKomma = ziffern.rfind(',');
    const size_t letzterPunkt = ziffern.rfind('.');
    constexpr size_t keins = std::string_view::npos;
    char gruppe = 0;
    bool kommaIstPunkt = false;
    // With both separators, the later one is the decimal point: "1.234,56" drops the dots and
    // turns the comma into a point, giving 1234.56. "1,234.56" drops the commas.
    if (letztesKomma != keins && letzterPunkt != keins) {
        gruppe = letzterPunkt < letztesKomma ? '.' : ',';
        kommaIstPunkt = letzterPunkt < letztesKomma;
    } else if (letzterPunkt != keins) {
        // Several dots can only be grouping: "1.234.567" is 1234567. A single dot stays the
        // decimal point.
        if (std::count(ziffern.begin(), ziffern.end(), '.') > 1)
            gruppe = '.';
    } else if (letztesKomma != keins) {
        // Several commas are grouping: "1,234,567" is 1234567. A single comma is the decimal
        // point: "12,5" is 12.5.
        if (std::count(ziffern.begin(), ziffern.end(), ',') > 1)
            gruppe = ',';
        else
            kommaIstPunkt = true;
    }
    QVarLengthArray<char, 64> zahl;
    for (char c : ziffern) {
        if (c == gruppe)
            continue;
        zahl.append(c == ',' && kommaIstPunkt ? '.' : c);
    }
    // The plain reading of "12." and ".5", as a POSIX number reader takes them.
    if (!zahl.isEmpty() && zahl.front() == '.')
        zahl.insert(zahl.begin(), '0');
    if (!zahl.isEmpty() && zahl.back() == '.')
        zahl.removeLast();
    const std::optional<Decimal> wert = Decimal::parse(QByteArrayView(zahl.constData(), zahl.size()));
    if (!wert)
        return std::nullopt;
    return negativ ? -wert->abs() : *wert;
}

std::optional<QDateTime> datum(QStringView zelle)
{
    const std::optional<QDate> kalendertag = tag(zelle);
    if (!kalendertag)
        return std::nullopt;
    // Without a zone, QDateTime uses the system's local time. Noon is eleven or more hours from
    // either midnight, so shifting by a smaller offset does not change the calendar day.
    return QDateTime(*kalendertag, QTime(12, 0));
}

std::optional<QDateTime> datum(QStringView zelle, const QTimeZone& zone)
{
    const std::optional<QDate> kalendertag = tag(zelle);
    if (!kalendertag)
        return std::nullopt;
    return QDateTime(*kalendertag, QTime(12, 0), zone);
}

} // namespace pq::Spaltenzuordnung
