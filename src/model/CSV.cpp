#include "model/CSV.h"

#include "model/Suchtext.h"

#include <QDate>
#include <algorithm>

namespace pq::CSV {

namespace {

constexpr QChar bom = QChar(0xFEFF);

QStringView ohneBom(QStringView text)
{
    return text.startsWith(bom) ? text.sliced(1) : text;
}

bool istZeilenumbruch(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool istAsciiZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A whole number in decimal notation: an optional sign, then ASCII digits only.
std::optional<int> ganzeZahl(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int wert = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    const QStringView ziffern = text[0] == u'-' || text[0] == u'+' ? text.sliced(1) : text;
    if (ziffern.isEmpty() || !std::all_of(ziffern.begin(), ziffern.end(), istAsciiZiffer))
        return std::nullopt;
    return wert;
}

std::optional<QDate> tagAus(QStringView text)
{
    const QStringView t = Suchtext::ohneLeerzeichen(text);
    QList<QStringView> teile;
    for (QStringView teil : t.split(u'.')) {
        if (!teil.isEmpty())
            teile.append(teil);
    }
    if (teile.size() != 3)
        return std::nullopt;
    const std::optional<int> tag = ganzeZahl(teile[0]);
    const std::optional<int> monat = ganzeZahl(teile[1]);
    const std::optional<int> jahr = ganzeZahl(teile[2]);
    if (!tag || !monat || !jahr)
        return std::nullopt;
    const QDate datum(*jahr, *monat, *tag);
    if (!datum.isValid())
        return std::nullopt;
    return datum;
}

} // namespace

Zeilen parse(QStringView text, QChar trennzeichen)
{
    text = ohneBom(text);
    Zeilen zeilen;
    QStringList zeile;
    QString feld;
    bool inAnfuehrung = false;
    bool zeileHatInhalt = false;

    const auto feldEnde = [&] {
        zeileHatInhalt = zeileHatInhalt || !feld.isEmpty();
        zeile.append(std::move(feld));
        feld = QString();
    };
    const auto zeilenEnde = [&] {
        feldEnde();
        // Rows of one file mostly have one width: the next row gets room for as many fields.
        const qsizetype breite = zeile.size();
        if (zeileHatInhalt)
            zeilen.append(std::move(zeile));
        zeile = QStringList();
        zeile.reserve(breite);
        zeileHatInhalt = false;
    };

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (inAnfuehrung) {
            const qsizetype quote = text.indexOf(u'"', i);
            if (quote < 0) {
                feld += text.sliced(i);
                i = n;
            } else if (quote + 1 < n && text[quote + 1] == u'"') {
                feld += text.sliced(i, quote + 1 - i);
                i = quote + 2;
            } else {
                feld += text.sliced(i, quote - i);
                inAnfuehrung = false;
                i = quote + 1;
            }
            continue;
        }
        // Copy the run of ordinary characters at once.
        qsizetype j = i;
        while (j < n && text[j] != u'"' && text[j] != trennzeichen && !istZeilenumbruch(text[j]))
            ++j;
        if (j > i)
            feld += text.sliced(i, j - i);
        if (j == n)
            break;
        const QChar c = text[j];
        if (c == u'"') {
            inAnfuehrung = true;
            i = j + 1;
        } else if (c == trennzeichen) {
            feldEnde();
            i = j + 1;
        } else {
            zeilenEnde();
            i = (c == u'\r' && j + 1 < n && text[j + 1] == u'\n') ? j + 2 : j + 1;
        }
    }
    zeilenEnde();
    return zeilen;
}

QChar trennzeichen(QStringView text)
{
    text = ohneBom(text);
    int semikolon = 0;
    int komma = 0;
    int tab = 0;
    bool inAnfuehrung = false;
    for (QChar c : text) {
        if (istZeilenumbruch(c))
            break;
        if (c == u'"')
            inAnfuehrung = !inAnfuehrung;
        else if (inAnfuehrung)
            continue;
        else if (c == u';')
            ++semikolon;
        else if (c == u',')
            ++komma;
        else if (c == u'\t')
            ++tab;
    }
    if (semikolon >= komma && semikolon >= tab)
        return u';';
    return komma >= tab ? u',' : u'\t';
}

Zeilen parseErraten(QStringView text)
{
    return parse(text, trennzeichen(text));
}

QString line(const QStringList& felder, QChar trennzeichen)
{
    QString ergebnis;
    for (qsizetype i = 0; i < felder.size(); ++i) {
        if (i > 0)
            ergebnis += trennzeichen;
        const QString& feld = felder[i];
        const bool quoten = std::any_of(feld.begin(), feld.end(),
            [trennzeichen](QChar c) { return c == trennzeichen || c == u'"' || istZeilenumbruch(c); });
        if (!quoten) {
            ergebnis += feld;
            continue;
        }
        ergebnis += u'"';
        for (QChar c : feld) {
            if (c == u'"')
                ergebnis += u'"';
            ergebnis += c;
        }
        ergebnis += u'"';
    }
    return ergebnis;
}

namespace {

bool istFormelanfang(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether the text, after any apostrophes, begins like a formula.
bool wieFormel(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && istFormelanfang(text[i]);
}

} // namespace

QString formelGeschuetzt(const QString& text)
{
    return wieFormel(text) ? u'\'' + text : text;
}

QString ohneFormelschutz(const QString& text)
{
    return text.startsWith(u'\'') && wieFormel(text) ? text.sliced(1) : text;
}

std::optional<Decimal> decimal(QStringView text)
{
    QString t = Suchtext::ohneLeerzeichen(text).toString();
    t.remove(u'.');
    t.replace(u',', u'.');
    t.remove(QChar(0x00A0));
    if (t.isEmpty())
        return std::nullopt;

    // The longest leading number: whitespace, an optional sign, digits, an optional fraction.
    const QStringView v(t);
    qsizetype i = 0;
    while (i < v.size() && v[i].isSpace())
        ++i;
    QString zahl;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) {
        if (v[i] == u'-')
            zahl += u'-';
        ++i;
    }
    const qsizetype ganzAnfang = i;
    while (i < v.size() && istAsciiZiffer(v[i]))
        ++i;
    QStringView ganz = v.sliced(ganzAnfang, i - ganzAnfang);
    QStringView bruch;
    if (i + 1 < v.size() && v[i] == u'.' && istAsciiZiffer(v[i + 1])) {
        const qsizetype bruchAnfang = ++i;
        while (i < v.size() && istAsciiZiffer(v[i]))
            ++i;
        bruch = v.sliced(bruchAnfang, i - bruchAnfang);
    }
    if (ganz.isEmpty() && bruch.isEmpty())
        return std::nullopt;
    zahl += ganz.isEmpty() ? QStringView(u"0") : ganz;
    if (!bruch.isEmpty())
        zahl += u'.' + bruch.toString();
    return Decimal::parse(zahl);
}

QString decimalString(const Decimal& wert)
{
    return wert.toString().replace(u'.', u',');
}

QString geldString(const Decimal& wert)
{
    // Rounded to cents first with ties to even; most amounts have cents already and need
    // only their fraction padded.
    const Decimal cent = wert.nachkommastellen() > 2 ? wert.gerundet(2, Decimal::Rundung::halbGerade) : wert;
    QString text = cent.toString();
    const qsizetype punkt = text.indexOf(u'.');
    if (punkt < 0)
        return text + u",00";
    text[punkt] = u',';
    if (text.size() - punkt == 2)
        text += u'0';
    return text;
}

QString dateString(const QDateTime& zeitpunkt)
{
    // toLocalTime is much cheaper than a conversion into a QTimeZone object, and every
    // exported posting passes here.
    return dateString(zeitpunkt.toLocalTime().date());
}

QString dateString(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    // QDate is proleptic Gregorian, so the fields are the Gregorian calendar's.
    return dateString(zeitpunkt.toTimeZone(zone).date());
}

QString dateString(const QDate& tag)
{
    return QString::asprintf("%02d.%02d.%04d", tag.day(), tag.month(), tag.year());
}

std::optional<QDateTime> date(QStringView text)
{
    const std::optional<QDate> tag = tagAus(text);
    if (!tag)
        return std::nullopt;
    return tag->startOfDay();
}

std::optional<QDateTime> date(QStringView text, const QTimeZone& zone)
{
    const std::optional<QDate> tag = tagAus(text);
    if (!tag)
        return std::nullopt;
    return tag->startOfDay(zone);
}

} // namespace pq::CSV
