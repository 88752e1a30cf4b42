#include "model/CSV.h"

#include "model/Suchtext.h"
#include "platform/Abgebrochen.h"

#include <QDate>
#include <algorithm>

namespace pq::CSV {

namespace {

constexpr QChar bom = QChar(0xFEFF);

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

QStringView ohneBom(QStringView text)
{
    return text.startsWith(bom) ? text.sliced(1) : text;
}

void jedeZeile(QStringView text, QChar trennzeichen, const std::function<void(const QList<QStringView>&)>& zeile)
{
    // A field is one chunk of the text (also "a;b" in quotes), or chunks joined in the
    // buffer once a quote splits it: where it lies is known when its row ends.
    struct Feld
    {
        bool imPuffer = false;
        qsizetype anfang = 0;
        qsizetype laenge = 0;
    };
    QList<Feld> felder;
    QList<QStringView> ansichten;
    QString puffer;
    Feld feld;
    bool hatStueck = false;
    bool inAnfuehrung = false;

    const auto stueck = [&](qsizetype von, qsizetype bis) {
        if (bis == von)
            return;
        if (!hatStueck) {
            feld = Feld { false, von, bis - von };
            hatStueck = true;
            return;
        }
        if (!feld.imPuffer) {
            const qsizetype anfang = puffer.size();
            puffer += text.sliced(feld.anfang, feld.laenge);
            feld = Feld { true, anfang, feld.laenge };
        }
        puffer += text.sliced(von, bis - von);
        feld.laenge += bis - von;
    };
    const auto feldEnde = [&] {
        felder.append(feld);
        feld = Feld {};
        hatStueck = false;
    };
    // A long file's rows end early once the job reading them is stopped (Stoppbereich).
    qsizetype zeilen = 0;
    const auto zeilenEnde = [&] {
        if (zeilen++ % 1024 == 0)
            pruefeStopp();
        feldEnde();
        ansichten.resize(0);
        bool hatInhalt = false;
        for (const Feld& f : std::as_const(felder)) {
            ansichten.append(
                f.imPuffer ? QStringView(puffer).sliced(f.anfang, f.laenge) : text.sliced(f.anfang, f.laenge));
            hatInhalt = hatInhalt || f.laenge > 0;
        }
        if (hatInhalt)
            zeile(ansichten);
        felder.resize(0);
        puffer.resize(0);
    };

    // Quote, delimiter and line ends, looked up in a table for ASCII: the loop below runs
    // over every character of the file.
    bool ascii[128] = {};
    ascii[u'"'] = ascii[u'\n'] = ascii[u'\r'] = true;
    if (trennzeichen.unicode() < 128)
        ascii[trennzeichen.unicode()] = true;
    const auto besonders
        = [&ascii, trennzeichen](QChar c) { return c.unicode() < 128 ? ascii[c.unicode()] : c == trennzeichen; };

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (inAnfuehrung) {
            const qsizetype quote = text.indexOf(u'"', i);
            if (quote < 0) {
                stueck(i, n);
                i = n;
            } else if (quote + 1 < n && text[quote + 1] == u'"') {
                stueck(i, quote + 1);
                i = quote + 2;
            } else {
                stueck(i, quote);
                inAnfuehrung = false;
                i = quote + 1;
            }
            continue;
        }
        // The run of ordinary characters at once.
        qsizetype j = i;
        while (j < n && !besonders(text[j]))
            ++j;
        stueck(i, j);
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
}

qsizetype zeilenende(QStringView text, qsizetype anfang)
{
    // A quote switches quoting on and off wherever it stands (a doubled one inside quotes
    // twice), so a line end ends the row where the quotes before it are even.
    bool inAnfuehrung = false;
    for (qsizetype i = anfang; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            inAnfuehrung = !inAnfuehrung;
        } else if (!inAnfuehrung && istZeilenumbruch(c)) {
            return c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
        }
    }
    return text.size();
}

QList<QStringView> stuecke(QStringView text, qsizetype anzahl)
{
    QList<QStringView> ergebnis;
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    qsizetype i = 0; // the quotes before i are counted
    bool inAnfuehrung = false;
    qsizetype quote = text.indexOf(u'"');
    // Quotes are few in the usual file: hopping from one to the next is much cheaper than
    // looking at every character.
    const auto zaehleBis = [&](qsizetype ziel) {
        while (quote >= 0 && quote < ziel) {
            inAnfuehrung = !inAnfuehrung;
            quote = text.indexOf(u'"', quote + 1);
        }
        i = ziel;
    };
    for (qsizetype k = 1; k < anzahl; ++k) {
        zaehleBis(std::max(i, n / anzahl * k));
        qsizetype schnitt = -1;
        while (schnitt < 0) {
            const qsizetype lf = text.indexOf(u'\n', i);
            if (lf < 0 || lf + 1 >= n)
                break;
            zaehleBis(lf + 1);
            if (!inAnfuehrung && text[lf + 1] != bom)
                schnitt = lf + 1;
        }
        if (schnitt < 0)
            break;
        ergebnis.append(text.sliced(anfang, schnitt - anfang));
        anfang = schnitt;
    }
    ergebnis.append(text.sliced(anfang));
    return ergebnis;
}

Zeilen parse(QStringView text, QChar trennzeichen)
{
    text = ohneBom(text);
    Zeilen zeilen;
    jedeZeile(text, trennzeichen, [&zeilen](const QList<QStringView>& felder) {
        QStringList zeile;
        zeile.reserve(felder.size());
        for (const QStringView f : felder)
            zeile.append(f.toString());
        zeilen.append(std::move(zeile));
    });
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

QStringView ohneFormelschutz(QStringView text)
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
