#include "model/Spaltenzuordnung.h"

#include <QDate>
#include <QSet>
#include <algorithm>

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
    if (teil.isEmpty() || teil.size() > 9 || !std::all_of(teil.begin(), teil.end(), istAsciiZiffer))
        return std::nullopt;
    return teil.toInt();
}

QList<int> zahlen(QStringView text, QChar trenner)
{
    QList<int> ergebnis;
    for (QStringView teil : text.split(trenner, Qt::SkipEmptyParts)) {
        if (const std::optional<int> zahl = ganzeZahl(teil))
            ergebnis.append(*zahl);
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
    if (text.contains(u'-')) {
        const QList<int> z = zahlen(text, u'-');
        if (z.size() != 3)
            return std::nullopt;
        if (z[0] < 32) {
            if (z[0] < 1 || z[1] < 1 || z[1] > 12)
                return std::nullopt;
            return Tag { z[0], z[1], z[2] };
        }
        if (z[1] < 1 || z[1] > 12 || z[2] < 1 || z[2] > 31)
            return std::nullopt;
        return Tag { z[2], z[1], z[0] };
    }
    if (text.contains(u'.')) {
        const QList<int> z = zahlen(text, u'.');
        if (z.size() != 3 || z[1] < 1 || z[1] > 12 || z[0] < 1 || z[0] > 31)
            return std::nullopt;
        return Tag { z[0], z[1], z[2] };
    }
    if (text.contains(u'/')) {
        const QList<int> z = zahlen(text, u'/');
        if (z.size() != 3)
            return std::nullopt;
        const int a = z[0];
        const int b = z[1];
        if (a < 13 && b < 13) {
            if (a < 1 || b < 1)
                return std::nullopt;
            return Tag { a, b, z[2] };
        }
        if (a < 13) {
            if (a < 1 || b > 31)
                return std::nullopt;
            return Tag { b, a, z[2] };
        }
        if (a > 31 || b < 1 || b > 12)
            return std::nullopt;
        return Tag { a, b, z[2] };
    }
    return std::nullopt;
}

std::optional<QDate> kalendertag(QStringView zelle)
{
    QStringView text = zelle.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype blank = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) - text.begin();
    text = text.first(blank);
    const std::optional<Tag> t = tagAus(text);
    if (!t)
        return std::nullopt;
    int jahr = t->jahr;
    if (jahr < 80)
        jahr += 2000;
    else if (jahr < 100)
        jahr += 1900;
    const QDate datum(jahr, t->monat, t->tag);
    if (!datum.isValid())
        return std::nullopt; // 31 April is no date
    return datum;
}

} // namespace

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
    return datum;
}

Zuordnung erraten(const QStringList& kopfzeile)
{
    QStringList koepfe;
    for (const QString& kopf : kopfzeile)
        koepfe.append(kopf.trimmed().toLower());
    Zuordnung zuordnung;
    QSet<int> benutzt;
    const auto durchgang = [&](bool exakt) {
        for (Feld feld : alleFelder()) {
            if (zuordnung.contains(feld))
                continue;
            for (const QString& name : namen(feld)) {
                for (int spalte = 0; spalte < koepfe.size() && !zuordnung.contains(feld); ++spalte) {
                    if (benutzt.contains(spalte))
                        continue;
                    if (exakt ? koepfe[spalte] == name : koepfe[spalte].startsWith(name)) {
                        zuordnung.insert(feld, spalte);
                        benutzt.insert(spalte);
                    }
                }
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
    bool negativ = text.startsWith(u'-') || text.startsWith(QChar(0x2212));
    if (text.endsWith(u'-')) {
        text.chop(1);
        negativ = true;
    }
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        text = text.sliced(1, text.size() - 2);
        negativ = true;
    }
    QString zahl;
    zahl.reserve(text.size());
    for (QChar c : text) {
        if (istAsciiZiffer(c) || c == u',' || c == u'.')
            zahl += c;
    }
    if (!std::any_of(zahl.begin(), zahl.end(), istAsciiZiffer))
        return std::nullopt; // separators alone are no number

    const qsizetype letztesKomma = zahl.lastIndexOf(u',');
    const qsizetype letzterPunkt = zahl.lastIndexOf(u'.');
    if (letztesKomma >= 0 && letzterPunkt >= 0) {
        if (letzterPunkt < letztesKomma) {
            zahl.remove(u'.');
            zahl.replace(u',', u'.');
        } else {
            zahl.remove(u',');
        }
    } else if (letzterPunkt >= 0) {
        if (zahl.count(u'.') > 1)
            zahl.remove(u'.');
    } else if (letztesKomma >= 0) {
        if (zahl.count(u',') > 1)
            zahl.remove(u',');
        else
            zahl.replace(u',', u'.');
    }
    // The plain reading of "12." and ".5", as a POSIX number reader takes them.
    if (zahl.startsWith(u'.'))
        zahl.prepend(u'0');
    if (zahl.endsWith(u'.'))
        zahl.chop(1);
    const std::optional<Decimal> wert = Decimal::parse(zahl);
    if (!wert)
        return std::nullopt;
    return negativ ? -wert->abs() : *wert;
}

std::optional<QDateTime> datum(QStringView zelle)
{
    const std::optional<QDate> tag = kalendertag(zelle);
    if (!tag)
        return std::nullopt;
    return QDateTime(*tag, QTime(12, 0));
}

std::optional<QDateTime> datum(QStringView zelle, const QTimeZone& zone)
{
    const std::optional<QDate> tag = kalendertag(zelle);
    if (!tag)
        return std::nullopt;
    return QDateTime(*tag, QTime(12, 0), zone);
}

} // namespace pq::Spaltenzuordnung
