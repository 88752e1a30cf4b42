/*
 * Parses MT535 statements of holdings into a `Bestand`. `jedesFeld` turns raw lines into fields,
 * each a tag plus its value with continuation lines joined by LF. `lies` walks those fields in
 * order: a `:16R:FIN` field opens a `Wertpapier`, and the matching `:16S:FIN` appends it. Fields
 * inside an open position go to `uebernimmInPosten`, and all other fields go to
 * `uebernimmInBestand`. `geteilt`, `zahl`, `geldbetrag`, `tag` and `zeitpunkt` split qualifiers
 * and parse amounts and dates for both. The json `Codec` writes a `Bestand` and reads one back.
 */
#include "formats/bank/MT535.h"

#include "formats/bank/Lesehilfen.h"

#include <QTime>
#include <algorithm>

namespace pq::MT535 {

namespace {

using L = QLatin1StringView;

bool istAsciiBuchstabe(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Does the line open a field (":16R:", ":35B:" …)?
bool kopf(QStringView zeile, QStringView& kennung, QStringView& wert)
{
    if (!zeile.startsWith(u':'))
        return false;
    // The closing colon must stand at index 3 or 4, so a tag is two or three characters long:
    // ":16R:FIN" gives tag "16R" and value "FIN", while ":A:x" or ":1234:x" are not field lines.
    const qsizetype ende = zeile.indexOf(u':', 1);
    if (ende < 3 || ende > 4)
        return false;
    const QStringView tag = zeile.sliced(1, ende - 1);
    // A tag holds only digits and uppercase letters, so a continuation line such as ":ab:" stays
    // text of the previous field.
    for (QChar c : tag) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    kennung = tag;
    wert = zeile.sliced(ende + 1);
    return true;
}

// The rest split at the first "/" with empty parts left out.
QList<QStringView> ersterSchraegstrich(QStringView rest)
{
    QList<QStringView> teile;
    // "UNIT/100," gives the two parts "UNIT" and "100,", but "/UNIT" or "UNIT/" give one part, so
    // callers that need two parts leave the position unchanged.
    const qsizetype strich = rest.indexOf(u'/');
    if (strich < 0) {
        if (!rest.isEmpty())
            teile.append(rest);
        return teile;
    }
    if (strich > 0)
        teile.append(rest.first(strich));
    if (strich + 1 < rest.size())
        teile.append(rest.sliced(strich + 1));
    return teile;
}

std::optional<QString> letzterTeil(QStringView text)
{
    // "/DE/123456" gives "123456"; a text of only slashes gives nullopt.
    const QList<QStringView> teile = text.split(u'/', Qt::SkipEmptyParts);
    if (teile.isEmpty())
        return std::nullopt;
    return teile.last().toString();
}

void liesPapier(const QString& wert, Wertpapier& papier)
{
    QStringList namen;
    // A line beginning "ISIN " gives the ISIN, a line beginning with "/" and longer than four
    // characters gives the WKN from its last slash part, and every other non-empty line is part of
    // the name, joined with single spaces.
    for (QStringView roh : QStringView(wert).split(u'\n')) {
        const QStringView zeile = lesehilfen::ohneBlanks(roh);
        if (zeile.startsWith(u"ISIN ")) {
            papier.isin = lesehilfen::ohneBlanks(zeile.sliced(5)).toString();
        } else if (zeile.startsWith(u'/') && zeile.size() > 4) {
            papier.wkn = letzterTeil(zeile);
        } else if (!zeile.isEmpty()) {
            namen.append(zeile.toString());
        }
    }
    papier.name = namen.join(u' ');
}

// The first line of the additional data names the position's currency for a nominal
// position, but the unit for one counted in pieces ("1STK": Stück).
bool istWaehrung(QStringView text)
{
    // An empty text also passes `all_of`, but the caller always hands over three characters.
    return text != u"STK" && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

void liesZusatz(QStringView rest, Wertpapier& papier)
{
    for (QStringView roh : rest.split(u'\n')) {
        const QStringView zeile = lesehilfen::ohneBlanks(roh);
        if (zeile.isEmpty())
            continue;
        if (zeile[0] == u'1') {
            // Only the first line "1" with a currency counts; "1STK…" leaves `waehrung` unset, and
            // a later currency line is ignored.
            if (zeile.size() >= 4 && !papier.waehrung && istWaehrung(zeile.sliced(1, 3)))
                papier.waehrung = zeile.sliced(1, 3).toString();
        } else if (zeile[0] == u'2') {
            // "212,5+EUR" splits into "12,5" and "EUR"; `split` always returns at least one part,
            // so `teile[0]` exists. A later "2" line with a valid price overwrites the earlier
            // one.
            const QList<QStringView> teile = zeile.sliced(1).split(u'+');
            if (const std::optional<Decimal> preis = zahl(teile[0])) {
                papier.einstand = preis;
                if (teile.size() >= 2 && teile[1].size() == 3)
                    papier.einstandswaehrung = teile[1].toString();
            }
        }
    }
}

void uebernimmInBestand(const Feld& feld, Bestand& bestand)
{
    // ":SAFE//12345" gives qualifier "SAFE" and rest "12345".
    const auto [qualifier, rest] = geteilt(feld.wert);
    const QString& k = feld.kennung;
    if (k == L("97A") && qualifier == L("SAFE")) {
        bestand.depotnummer = rest;
    } else if (k == L("98A") && (qualifier == L("STAT") || qualifier == L("PREP"))) {
        // STAT and PREP both set `stand`, so whichever of them comes last wins.
        if (const std::optional<QDateTime> t = tag(rest))
            bestand.stand = t;
    } else if (k == L("98C") && (qualifier == L("STAT") || qualifier == L("PREP"))) {
        if (const std::optional<QDateTime> t = zeitpunkt(rest))
            bestand.stand = t;
    } else if (k == L("19A") && qualifier == L("HOLP")) {
        if (const std::optional<Geldbetrag> g = geldbetrag(rest)) {
            bestand.gesamtwert = g->betrag;
            bestand.waehrung = g->waehrung;
        }
    }
}

void uebernimmInPosten(const Feld& feld, Wertpapier& papier, bool imUnterblock)
{
    const QString& k = feld.kennung;
    if (k == L("35B")) {
        liesPapier(feld.wert, papier);
        return;
    }
    const auto [qualifier, rest] = geteilt(feld.wert);
    // Quantity and holding value are taken only outside SUBBAL blocks, so a sub-balance cannot
    // overwrite the position's aggregate. "FAMT/1000," marks a nominal amount; any other unit code
    // counts as pieces.
    if ((k == L("93B") || k == L("93C")) && qualifier == L("AGGR")) {
        if (imUnterblock)
            return;
        const QList<QStringView> teile = ersterSchraegstrich(rest);
        if (teile.size() == 2) {
            papier.istNennwert = teile[0] == u"FAMT";
            papier.anzahl = zahl(teile[1]);
        }
    } else if (k == L("90A") && qualifier == L("MRKT")) {
        const QList<QStringView> teile = ersterSchraegstrich(rest);
        if (teile.size() == 2) {
            papier.kurs = zahl(teile[1]);
            // A 90A price is a percentage of nominal; a 90B price such as "ACTU/EUR12,5" carries
            // its own currency.
            papier.kursInProzent = true;
        }
    } else if (k == L("90B") && qualifier == L("MRKT")) {
        const QList<QStringView> teile = ersterSchraegstrich(rest);
        if (teile.size() == 2) {
            if (const std::optional<Geldbetrag> g = geldbetrag(teile[1])) {
                papier.kurs = g->betrag;
                papier.kurswaehrung = g->waehrung;
            }
        }
    } else if (k == L("98A") && qualifier == L("PRIC")) {
        papier.kursTag = tag(rest);
    } else if (k == L("98C") && qualifier == L("PRIC")) {
        papier.kursTag = zeitpunkt(rest);
    } else if (k == L("94B") && qualifier == L("PRIC")) {
        papier.kursort = letzterTeil(rest);
    } else if (k == L("19A") && qualifier == L("HOLD")) {
        if (imUnterblock)
            return;
        if (const std::optional<Geldbetrag> g = geldbetrag(rest)) {
            papier.wert = g->betrag;
            papier.waehrung = g->waehrung;
        }
    } else if (k == L("70E") && qualifier == L("HOLD")) {
        liesZusatz(rest, papier);
    }
}

// Calls `weiter` with each field of the text in order, without holding them all at once.
template <class Fn> void jedesFeld(const QString& text, Fn&& weiter)
{
    // Only the last field is held; it is handed on when the next field line appears or at the end.
    // Lines before the first field line are dropped. Blank continuation lines and a lone "-" are
    // skipped, and other continuation lines are trimmed before being appended.
    std::optional<Feld> letztes;
    lesehilfen::jedeZeile(text, [&](QStringView zeile) {
        QStringView kennung;
        QStringView wert;
        if (kopf(zeile, kennung, wert)) {
            if (letztes)
                weiter(std::move(*letztes));
            letztes = Feld { kennung.toString(), wert.toString() };
        } else if (letztes) {
            const QStringView fortsetzung = lesehilfen::ohneBlanks(zeile);
            if (!fortsetzung.isEmpty() && fortsetzung != u"-")
                letztes->wert += u'\n' + fortsetzung;
        }
    });
    if (letztes)
        weiter(std::move(*letztes));
}

std::optional<QDateTime> datum(QStringView text, bool mitUhrzeit)
{
    // Eight digits for a date, fourteen for date and time; any extra characters after them are
    // ignored. A non-digit, or an impossible date or time such as month 13, gives nullopt.
    const qsizetype laenge = mitUhrzeit ? 14 : 8;
    if (text.size() < laenge || !lesehilfen::nurZiffern(text.first(laenge)))
        return std::nullopt;
    const QDate d(lesehilfen::zahlAus(text.first(4)), lesehilfen::zahlAus(text.sliced(4, 2)),
        lesehilfen::zahlAus(text.sliced(6, 2)));
    if (!d.isValid())
        return std::nullopt;
    if (!mitUhrzeit)
        return QDateTime(d, QTime(0, 0));
    const QTime t(lesehilfen::zahlAus(text.sliced(8, 2)), lesehilfen::zahlAus(text.sliced(10, 2)),
        lesehilfen::zahlAus(text.sliced(12, 2)));
    if (!t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

} // namespace

std::optional<Decimal> Bestand::gesamtwertOderSumme() const
{
    // A delivered total wins even when positions with values exist. Otherwise only positions with
    // a value are summed, and with none the result is nullopt.
    if (gesamtwert)
        return gesamtwert;
    std::optional<Decimal> summe;
    try {
        for (const Wertpapier& p : posten) {
            if (p.wert)
                summe = summe.value_or(Decimal()) + *p.wert;
        }
    } catch (const DecimalFehler&) {
        return std::nullopt; // values of absurd size: no total rather than a wrong one
    }
    return summe;
}

LeseFehler LeseFehler::keinMT535()
{
    return LeseFehler(Art::keinMT535,
        QStringLiteral("Die Antwort ist keine Depotaufstellung im Format MT535. Erwartet werden Zeilen mit "
                       "Feldkennungen wie :16R:, :35B: und :93B:."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(
        Art::zuGross, QStringLiteral("Die Depotaufstellung ist zu groß, um sie zu lesen (höchstens 16 MB)."));
}

QList<Feld> zerlege(const QString& text)
{
    QList<Feld> felder;
    jedesFeld(text, [&felder](Feld&& feld) { felder.append(std::move(feld)); });
    return felder;
}

Bestand lies(const QString& text)
{
    // The size is checked before any parsing, so an oversized text fails without being split into
    // fields.
    if (text.size() > maxZeichen)
        throw LeseFehler::zuGross();
    Bestand bestand;
    bool sahBlock = false;
    std::optional<Wertpapier> offen;
    int unterblockTiefe = 0;
    jedesFeld(text, [&](Feld&& feld) {
        // Any `16R` field marks the text as MT535; without one, `keinMT535` is thrown only after
        // the whole text has been read.
        sahBlock = sahBlock || feld.kennung == L("16R");
        if (feld.kennung == L("16R") && feld.wert == L("FIN")) {
            // A second FIN opened before the first one closes discards the first.
            offen = Wertpapier {};
        } else if (feld.kennung == L("16R") && feld.wert == L("SUBBAL")) {
            ++unterblockTiefe;
        } else if (feld.kennung == L("16S") && feld.wert == L("FIN")) {
            // A position with neither a name, an ISIN nor a WKN is dropped. The count limit is
            // checked before appending, so the throw happens when one more position would exceed
            // `maxEintraege`.
            if (offen && (!offen->name.isEmpty() || offen->isin || offen->wkn)) {
                if (bestand.posten.size() >= lesehilfen::maxEintraege)
                    throw LeseFehler::zuGross();
                bestand.posten.append(std::move(*offen));
            }
            offen.reset();
        } else if (feld.kennung == L("16S") && feld.wert == L("SUBBAL")) {
            // The depth is clamped at 0, so a stray SUBBAL end does not keep later sub-blocks
            // treated as top level.
            unterblockTiefe = std::max(0, unterblockTiefe - 1);
        } else if (feld.kennung == L("16R") || feld.kennung == L("16S")) {
            // other blocks open and close without effect
        } else if (offen) {
            // After a position closes, `offen` is empty again, so later fields go back to the
            // statement's own data.
            uebernimmInPosten(feld, *offen, unterblockTiefe > 0);
        } else {
            uebernimmInBestand(feld, bestand);
        }
    });
    if (!sahBlock)
        throw LeseFehler::keinMT535();
    return bestand;
}

std::pair<QString, QString> geteilt(const QString& wert)
{
    QStringView w(wert);
    // Only one leading colon is dropped. Without "//" the qualifier is empty and the whole text is
    // the rest, which matches none of the qualifiers checked above.
    if (w.startsWith(u':'))
        w = w.sliced(1);
    const qsizetype trenner = w.indexOf(u"//");
    if (trenner < 0)
        return { QString(), w.toString() };
    return { w.first(trenner).toString(), w.sliced(trenner + 2).toString() };
}

std::optional<Decimal> zahl(QStringView text)
{
    QStringView t = lesehilfen::ohneBlanks(text);
    // "N" is the only sign: a "-" after it must not turn a negative number positive.
    const bool negativ = t.startsWith(u'N');
    if (negativ)
        t = t.sliced(1);
    // What follows the optional "N" must be a comma amount, e.g. "N12,5" gives -12.5.
    const std::optional<Decimal> wert = lesehilfen::kommabetrag(t);
    if (!wert)
        return std::nullopt;
    return negativ ? -*wert : *wert;
}

std::optional<Geldbetrag> geldbetrag(QStringView text)
{
    QStringView t = lesehilfen::ohneBlanks(text);
    const bool negativ = t.startsWith(u'N');
    if (negativ)
        t = t.sliced(1);
    // The amount must follow three ASCII letters, e.g. "NEUR12," gives currency "EUR" and -12.
    if (t.size() < 3 || !istAsciiBuchstabe(t[0]) || !istAsciiBuchstabe(t[1]) || !istAsciiBuchstabe(t[2]))
        return std::nullopt;
    const std::optional<Decimal> wert = zahl(t.sliced(3));
    if (!wert)
        return std::nullopt;
    // The currency is uppercased, so "eur5," and "EUR5," give the same currency.
    return Geldbetrag { t.first(3).toString().toUpper(), negativ ? -*wert : *wert };
}

std::optional<QDateTime> tag(QStringView text)
{
    return datum(text, false);
}

std::optional<QDateTime> zeitpunkt(QStringView text)
{
    // A date without time, or one whose time part is invalid, falls back to `tag`, which gives
    // midnight of that day.
    if (std::optional<QDateTime> t = datum(text, true))
        return t;
    return tag(text);
}

} // namespace pq::MT535

namespace pq::json {

void Codec<MT535::Bestand>::write(Writer& w, const MT535::Bestand& b)
{
    // The optional members are handed to `optionalField`, while `posten` is always written, even
    // when empty.
    w.startObject();
    w.optionalField(u"depotnummer", b.depotnummer);
    w.optionalField(u"stand", b.stand);
    w.optionalField(u"gesamtwert", b.gesamtwert);
    w.optionalField(u"waehrung", b.waehrung);
    w.field(u"posten", b.posten);
    w.endObject();
}

MT535::Bestand Codec<MT535::Bestand>::read(const Value& v)
{
    const ObjectReader r(v, u"Depotbestand");
    MT535::Bestand b;
    // Only `posten` is read as required; the other members are read as optional.
    b.depotnummer = r.optional<QString>(u"depotnummer");
    b.stand = r.optional<QDateTime>(u"stand");
    b.gesamtwert = r.optional<Decimal>(u"gesamtwert");
    b.waehrung = r.optional<QString>(u"waehrung");
    b.posten = r.required<QList<Wertpapier>>(u"posten");
    return b;
}

} // namespace pq::json
