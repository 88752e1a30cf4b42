/*
 * Prints an account statement. satz orders the postings (reversing them unless newest-first is
 * set), may group them under account headings in the order the accounts first appear, turns each
 * posting into a Block with a planned height and a drawing closure, adds a totals block, and has
 * Druckplan split the heights into pages. The room on a page is the space between the header and
 * the bottom margin. zeichneSeite draws the header, then each of the page's blocks from the top
 * down with a faint rule after each, then the footer. Absatzlager lays out each distinct text in
 * each style once, so a block's height is known before drawing and drawing reuses the same lines.
 */
#include "reports/KontoDruck.h"

#include "model/CSV.h"
#include "model/Geldformat.h"

#include <QHash>
#include <QMap>
#include <QPainter>
#include <algorithm>

namespace pq::KontoDruck {
namespace {

using Berichtsseite::Absatz;
using Berichtsseite::Farbe;
using Berichtsseite::Maler;
using Berichtsseite::schrift;

constexpr double links = 36;
constexpr double rechts = 559;
constexpr double spalteValuta = 82;
constexpr double spalteText = 128;
constexpr double spalteSoll = 413;
constexpr double spalteHaben = 486;
constexpr double spalteSaldo = 559;
// The account heading block: the name 13 points down, its rule 18 points down, 24 points in all.
constexpr double kontokopfHoehe = 24;
// The totals block for one currency; each further currency adds 36 points, three lines of 12.
constexpr double summenHoehe = 58;
constexpr double summenJeWeitereWaehrung = 36;

bool vorhanden(const std::optional<QString>& text)
{
    // An absent text and an empty one both count as missing.
    return text && !text->isEmpty();
}

QString waehrungDer(const Zeile& z, const Auszug& a)
{
    // The posting's own currency when it has a non-empty one, else the statement's currency.
    return vorhanden(z.waehrung) ? *z.waehrung : a.waehrung;
}

// "31.12.25": the four-digit year of the file form shortened to two.
QString kurzdatum(const QDateTime& zeitpunkt)
{
    const QString lang = CSV::dateString(zeitpunkt);
    // Keeps all but the last four characters and appends the last two, so a ten-character
    // DD.MM.YYYY text becomes DD.MM. followed by the final YY.
    return lang.left(lang.size() - 4) + lang.right(2);
}

QString seitenText(int seite, int seitenzahl)
{
    return QStringLiteral("Seite %1 von %2").arg(seite).arg(seitenzahl);
}

struct Textzeile
{
    QString text;
    bool hauptzeile = true; // name and purpose; the detail lines are smaller and grey
    bool fett = false;
};

QList<Textzeile> textzeilenMitArt(const Zeile& z, const Optionen& o)
{
    // Lines in order: the payee in bold, each non-empty line of the purpose, then category,
    // booking type, counter account and the pending mark, small and grey.
    QList<Textzeile> zeilen;
    if (!z.empfaenger.isEmpty())
        zeilen.append(Textzeile { z.empfaenger, true, true });
    QStringList zweck = z.zweck.split(u'\n', Qt::SkipEmptyParts);
    // A short purpose keeps only its first non-empty line.
    if (o.zweckKurz && zweck.size() >= 2)
        zweck = zweck.mid(0, 1);
    for (const QString& stueck : std::as_const(zweck))
        zeilen.append(Textzeile { stueck, true, false });
    if (o.kategorien && vorhanden(z.kategorie))
        zeilen.append(Textzeile { QStringLiteral("Kategorie: ") + *z.kategorie, false, false });
    if (vorhanden(z.art))
        zeilen.append(Textzeile { QStringLiteral("Umsatzart: ") + *z.art, false, false });
    // Under its account heading a posting need not name that account once more.
    if (vorhanden(z.gegenkonto) && !(o.nachKontoGruppieren && z.konto && *z.konto == *z.gegenkonto))
        zeilen.append(Textzeile { QStringLiteral("Konto: ") + *z.gegenkonto, false, false });
    if (z.vorgemerkt)
        zeilen.append(Textzeile { QStringLiteral("vorgemerkt"), false, false });
    // A posting with none of these lines gets one dash, so its block always has a first paragraph
    // whose base line umsatzblock needs.
    if (zeilen.isEmpty())
        zeilen.append(Textzeile { QStringLiteral("\u2014"), true, false });
    return zeilen;
}

// The paragraphs of the text column, each laid out once per statement: names, categories,
// booking texts and counter accounts come back on many postings.
class Absatzlager
{
public:
    Absatz absatz(const Textzeile& t)
    {
        // The key puts one letter for the style (bold main, normal main or small detail) before
        // the text, so the same text in two styles gets two layouts.
        const QString schluessel = QChar(t.hauptzeile ? (t.fett ? u'f' : u'n') : u'k') + t.text;
        auto it = m_absaetze.constFind(schluessel);
        if (it != m_absaetze.cend())
            return *it;
        Absatz a = t.hauptzeile ? Berichtsseite::absatz(t.text, schrift(8.5, t.fett), textbreite, Farbe::text)
                                : Berichtsseite::absatz(t.text, schrift(7.5), textbreite, Farbe::textZweitrangig);
        m_absaetze.insert(schluessel, a);
        return a;
    }

private:
    // Keyed by style letter plus text; it grows for as long as one satz call runs.
    QHash<QString, Absatz> m_absaetze;
};

Block umsatzblock(
    const Zeile& z, const QString& waehrung, const QString& saldowaehrung, const Optionen& o, Absatzlager& lager)
{
    QList<Absatz> absaetze;
    // 7 points of space under the text column, plus each paragraph's height rounded up to whole
    // points.
    double hoehe = 7;
    for (const Textzeile& t : textzeilenMitArt(z, o)) {
        Absatz a = lager.absatz(t);
        hoehe += a.hoehe;
        absaetze.append(std::move(a));
    }
    const QString datum = kurzdatum(z.datum);
    const std::optional<QString> valuta = z.valuta ? std::optional(kurzdatum(*z.valuta)) : std::nullopt;
    const QString betrag = formattedMoney(z.betrag, waehrung);
    const std::optional<QString> saldo
        = z.saldo && o.tagessaldo ? std::optional(formattedMoney(*z.saldo, saldowaehrung)) : std::nullopt;
    // A negative amount goes into the Soll column; any other amount, zero included, goes into
    // Haben.
    const bool soll = z.betrag.isNegative();
    // Dates and amounts stand on the base line of the first line of the text column.
    const double grundlinie = absaetze.first().grundlinie;
    // The closure copies everything it draws, so the Block depends on neither the Zeile nor the
    // lager.
    return Block { hoehe, [=](Maler& m, double y) {
                      const QFont ziffern = schrift(8.5);
                      // The first base line of the text column lies the paragraph's ascent below
                      // the block's top y.
                      const double linie = y - grundlinie;
                      m.textAufLinie(links, linie, datum, ziffern, Farbe::text);
                      if (valuta)
                          m.textAufLinie(spalteValuta, linie, *valuta, ziffern, Farbe::textZweitrangig);
                      m.rechtsAufLinie(soll ? spalteSoll : spalteHaben, linie, betrag, ziffern, Farbe::text);
                      if (saldo)
                          m.rechtsAufLinie(spalteSaldo, linie, *saldo, ziffern, Farbe::textZweitrangig);
                      // Paragraphs are stacked by the same rounded heights that made up hoehe, so
                      // drawing matches the plan.
                      for (const Absatz& a : absaetze) {
                          m.absatz(spalteText, y, a);
                          y -= a.hoehe;
                      }
                  } };
}

Block kontokopf(const QString& name)
{
    return Block { kontokopfHoehe, [name](Maler& m, double y) {
                      // The name's line box starts 13 points below the top, and the rule runs 18
                      // points below it.
                      m.text(links, y - 13, name, schrift(8.5, true), Farbe::text);
                      m.linie(links, rechts, y - 18, Farbe::trennlinie);
                  } };
}

struct Summe
{
    QString waehrung;
    Decimal eingaenge;
    Decimal ausgaenge;
};

Block summenblock(const Auszug& a)
{
    // Negative amounts are added to ausgaenge and positive ones to eingaenge; a zero amount counts
    // only in the number of postings.
    QMap<QString, Summe> jeWaehrung;
    for (const Zeile& z : a.zeilen) {
        const QString w = waehrungDer(z, a);
        Summe& s = jeWaehrung[w];
        s.waehrung = w;
        if (z.betrag.isNegative())
            s.ausgaenge += z.betrag;
        else if (!z.betrag.isZero())
            s.eingaenge += z.betrag;
    }
    QList<Summe> summen;
    // Currencies follow waehrungen(), the statement's own first; one with no postings still gets
    // its three lines with zeros.
    for (const QString& w : waehrungen(a))
        summen.append(jeWaehrung.value(w, Summe { w, {}, {} }));
    const qsizetype anzahl = a.zeilen.size();
    // Example with two currencies: 58 + 36 = 94 points.
    const double hoehe = summenHoehe + summenJeWeitereWaehrung * double(summen.size() - 1);
    return Block { hoehe,
        [summen, anzahl](Maler& m, double y) {
            // The rule lies 6 points under the top; the posting count and the first currency's
            // Eingänge line share the line at y − 26.
            m.linie(links, rechts, y - 6, Farbe::trennlinie);
            m.text(spalteText, y - 26,
                QString::number(anzahl) + (anzahl == 1 ? QStringLiteral(" Umsatz") : QStringLiteral(" Umsätze")),
                schrift(8.5, true), Farbe::text);
            const QFont label = schrift(8, true);
            const bool mehrere = summen.size() > 1;
            auto beschriftung = [&](const char* text, const QString& waehrung) -> QString {
                const QString t = QString::fromUtf8(text);
                // Labels name the currency only when there are several currencies.
                return mehrere ? QString(t + u' ' + waehrung) : t;
            };
            double t = y - 26;
            for (const Summe& s : summen) {
                m.rechts(spalteSoll, t, beschriftung("Eingänge", s.waehrung), label, Farbe::textZweitrangig);
                m.rechts(spalteHaben, t, formattedMoney(s.eingaenge, s.waehrung), schrift(8.5), Farbe::text);
                m.rechts(spalteSoll, t - 12, beschriftung("Ausgänge", s.waehrung), label, Farbe::textZweitrangig);
                m.rechts(spalteHaben, t - 12, formattedMoney(s.ausgaenge, s.waehrung), schrift(8.5), Farbe::text);
                m.rechts(spalteSoll, t - 24, beschriftung("Saldo", s.waehrung), label, Farbe::textZweitrangig);
                // Saldo is Eingänge plus Ausgänge, since Ausgänge are already negative: 500 and
                // −120 give 380.
                m.rechts(spalteHaben, t - 24, formattedMoney(s.eingaenge + s.ausgaenge, s.waehrung), schrift(8.5, true),
                    Farbe::text);
                t -= summenJeWeitereWaehrung;
            }
        } };
}

// Draws the header and returns the y at which the body starts.
double zeichneKopf(Maler& m, const Auszug& a, int seite, int seitenzahl)
{
    // Each of the IBAN/BIC line and the holder line, when present, moves the rest of the header 12
    // points lower. koerperOben repeats this arithmetic and must change along with it.
    const QFont klein = schrift(9);
    m.text(links, 789, a.kontoname, schrift(13, true), Farbe::text);
    m.rechts(rechts, 791, seitenText(seite, seitenzahl), klein, Farbe::textZweitrangig);
    // c tracks the top of the next header line; with a bank the lines start 12 points lower, at
    // 773.
    double c = 785;
    if (a.bank) {
        m.text(links, 775, *a.bank, klein, Farbe::textZweitrangig);
        c = 773;
    }
    if (a.iban || a.bic) {
        QStringList teile;
        if (a.iban)
            teile << QStringLiteral("IBAN: ") + *a.iban;
        if (a.bic)
            teile << QStringLiteral("BIC: ") + *a.bic;
        m.text(links, c - 10, teile.join(QStringLiteral(", ")), klein, Farbe::textZweitrangig);
        c -= 12;
    }
    if (a.inhaber) {
        m.text(links, c - 10, QStringLiteral("Kontoinhaber: ") + *a.inhaber, klein, Farbe::textZweitrangig);
        c -= 12;
    }
    m.text(links, c - 10, QStringLiteral("Zeitraum: ") + a.zeitraum, klein, Farbe::text);
    // The balance stands right-aligned on the same line as the period.
    if (a.optionen.kontostand)
        m.rechts(rechts, c - 10,
            QStringLiteral("Kontostand am ") + CSV::dateString(a.gedrucktAm) + QStringLiteral(": ")
                + formattedMoney(a.kontostand, a.waehrung),
            schrift(8.5, true), Farbe::text);
    c -= 18;
    const QFont kopf = schrift(8, true);
    m.text(links, c - 8, QStringLiteral("Datum"), kopf, Farbe::text);
    m.text(spalteValuta, c - 8, QStringLiteral("Valuta"), kopf, Farbe::text);
    m.text(spalteText, c - 8, QStringLiteral("Buchungsinformation"), kopf, Farbe::text);
    m.rechts(spalteSoll, c - 8, QStringLiteral("Soll"), kopf, Farbe::text);
    m.rechts(spalteHaben, c - 8, QStringLiteral("Haben"), kopf, Farbe::text);
    if (a.optionen.tagessaldo)
        m.rechts(spalteSaldo, c - 8, QStringLiteral("Saldo"), kopf, Farbe::text);
    c -= 12;
    m.linie(links, rechts, c, Farbe::trennlinie);
    // The body starts 6 points under the rule, which gives exactly the value of koerperOben(a).
    return c - 6;
}

void zeichneFuss(Maler& m, const Auszug& a, int seite, int seitenzahl)
{
    // The footer's rule at 42 and its text at 32 lie inside the 48-point bottom margin that platz
    // keeps free.
    m.linie(links, rechts, 42, Farbe::trennlinie);
    const QFont klein = schrift(7.5);
    m.text(links, 32, QStringLiteral("Pennyquill \u2013 erstellt am ") + CSV::dateString(a.gedrucktAm), klein,
        Farbe::textZweitrangig);
    m.rechts(rechts, 32, seitenText(seite, seitenzahl), klein, Farbe::textZweitrangig);
}

} // namespace

QStringList optionsschluessel()
{
    // The keys of the seven print options, in a fixed order.
    return { QStringLiteral("druckKategorien"), QStringLiteral("druckSummen"), QStringLiteral("druckZweckKurz"),
        QStringLiteral("druckNeuesteZuerst"), QStringLiteral("druckKontostand"), QStringLiteral("druckTagessaldo"),
        QStringLiteral("druckNachKonto") };
}

double koerperOben(const Auszug& a)
{
    // Example with a bank, an IBAN and a holder: 773 − 12 − 12 − 36 = 713.
    double c = a.bank ? 773 : 785;
    if (a.iban || a.bic)
        c -= 12;
    if (a.inhaber)
        c -= 12;
    return c - 18 - 12 - 6;
}

double platz(const Auszug& a)
{
    // Example: a body top of 713 gives 713 − 48 = 665 points, unless hoechstensPlatz is smaller.
    return std::min(hoechstensPlatz, koerperOben(a) - randUnten);
}

QStringList waehrungen(const Auszug& a)
{
    // Each currency other than the statement's is taken once, in order of appearance, then sorted
    // by code and put after the statement's currency.
    QStringList weitere;
    for (const Zeile& z : a.zeilen) {
        const QString w = waehrungDer(z, a);
        if (w != a.waehrung && !weitere.contains(w))
            weitere.append(w);
    }
    std::sort(weitere.begin(), weitere.end());
    return QStringList { a.waehrung } + weitere;
}

QStringList textzeilen(const Zeile& zeile, const Optionen& optionen)
{
    QStringList texte;
    // Only the texts of the lines, without their styles.
    for (const Textzeile& t : textzeilenMitArt(zeile, optionen))
        texte.append(t.text);
    return texte;
}

Satz satz(const Auszug& auszug)
{
    Satz s;
    s.auszug = auszug;
    const Optionen& o = auszug.optionen;
    // Pointers into the argument's rows, used only during this call; the blocks copy whatever they
    // draw.
    QList<const Zeile*> reihe;
    reihe.reserve(auszug.zeilen.size());
    for (const Zeile& z : auszug.zeilen)
        reihe.append(&z);
    // Without neuesteZuerst the given order is reversed.
    if (!o.neuesteZuerst)
        std::reverse(reihe.begin(), reihe.end());

    Absatzlager absaetze;
    auto umsatz = [&](const Zeile& z) { return umsatzblock(z, waehrungDer(z, auszug), auszug.waehrung, o, absaetze); };
    // Grouping needs at least one posting with an account; postings without one are grouped under
    // "Ohne Konto".
    const bool gruppieren = o.nachKontoGruppieren
        && std::any_of(reihe.cbegin(), reihe.cend(), [](const Zeile* z) { return vorhanden(z->konto); });
    if (gruppieren) {
        // Groups in the order their accounts first occur; postings keep their order within.
        QStringList schluessel;
        QHash<QString, QList<const Zeile*>> gruppen;
        for (const Zeile* z : std::as_const(reihe)) {
            const QString k = vorhanden(z->konto) ? *z->konto : QStringLiteral("Ohne Konto");
            if (!gruppen.contains(k))
                schluessel.append(k);
            gruppen[k].append(z);
        }
        for (const QString& k : std::as_const(schluessel)) {
            s.bloecke.append(kontokopf(k));
            for (const Zeile* z : gruppen.value(k))
                s.bloecke.append(umsatz(*z));
        }
    } else {
        for (const Zeile* z : std::as_const(reihe))
            s.bloecke.append(umsatz(*z));
    }
    // An empty statement gets no totals block.
    if (o.summen && !auszug.zeilen.isEmpty())
        s.bloecke.append(summenblock(auszug));

    QList<Druckplan::Zeile> plan;
    plan.reserve(s.bloecke.size());
    // Every block, account headings and totals included, is one planned row of its own height.
    for (const Block& b : std::as_const(s.bloecke))
        plan.append(Druckplan::Zeile { b.hoehe });
    s.seiten = Druckplan::seiten(plan, platz(auszug));
    return s;
}

void zeichneSeite(QPainter& painter, const Satz& s, int seite)
{
    Maler m(painter);
    const int n = s.seitenzahl();
    double y = zeichneKopf(m, s.auszug, seite, n);
    // No blocks means no pages; seitenzahl stays 1, and that page shows the note between header
    // and footer.
    if (s.seiten.isEmpty()) {
        m.text(links, y - 14, QStringLiteral("Zu diesem Filter liegen keine Umsätze vor."), schrift(8.5),
            Farbe::textZweitrangig);
    } else {
        // value() gives an empty list for a page number outside the plan, leaving only header and
        // footer.
        for (int position : s.seiten.value(seite - 1)) {
            const Block& b = s.bloecke[position];
            // Each block draws from its top at y; the next one starts its planned height lower,
            // with the faint rule 3 points above that start.
            b.zeichnen(m, y);
            y -= b.hoehe;
            m.linie(links, rechts, y + 3, Farbe::trennlinie, 0.4);
        }
    }
    zeichneFuss(m, s.auszug, seite, n);
}

std::optional<QByteArray> pdf(const Auszug& auszug)
{
    const Satz s = satz(auszug);
    // The size is passed explicitly, but it is the same A4 size that the shorter pdf overload
    // uses.
    return Berichtsseite::pdf(
        QSizeF(seitenbreite, seitenhoehe), s.seitenzahl(), [&](QPainter& p, int seite) { zeichneSeite(p, s, seite); });
}

} // namespace pq::KontoDruck
