/*
 * Reads the user parameter data of a bank answer: HIUPA gives user id, UPD version and user name,
 * each HIUPD becomes one GemeldetesKonto through konto, and HISYN gives the customer system id;
 * later segments of the first and last kind overwrite earlier ones. A table indexed by the
 * Kontoart value supplies each kind's raw text, display name and symbol, and fromRaw searches it
 * back. Helpers join holder names split over two fields and find an account's holder by IBAN.
 */
#include "fints/message/FinTSBenutzerparameter.h"

#include "fints/message/FinTSLesen.h"
#include "model/IBAN.h"

#include <QSet>

namespace pq::FinTS {

namespace {

// One table row: the kind, its raw text, its display name and its symbol name.
struct Kontoartzeile
{
    Kontoart art;
    const char16_t* roh;
    const char16_t* bezeichnung;
    const char16_t* symbol;
};

// Rows must stay in enum order with one row per value, since zeile indexes the table by the enum's
// integer value.
const Kontoartzeile kontoarten[] = {
    { Kontoart::giro, u"giro", u"Girokonto", u"building.columns" },
    { Kontoart::spar, u"spar", u"Sparkonto", u"banknote" },
    { Kontoart::festgeld, u"festgeld", u"Festgeldkonto", u"lock" },
    { Kontoart::depot, u"depot", u"Wertpapierdepot", u"chart.line.uptrend.xyaxis" },
    { Kontoart::kredit, u"kredit", u"Darlehenskonto", u"briefcase" },
    { Kontoart::kreditkarte, u"kreditkarte", u"Kreditkartenkonto", u"creditcard" },
    { Kontoart::fonds, u"fonds", u"Fondsdepot", u"chart.pie" },
    { Kontoart::bauspar, u"bauspar", u"Bausparvertrag", u"house" },
    { Kontoart::versicherung, u"versicherung", u"Versicherungsvertrag", u"umbrella" },
    { Kontoart::sonstige, u"sonstige", u"Konto", u"banknote" },
};

const Kontoartzeile& zeile(Kontoart art)
{
    return kontoarten[static_cast<int>(art)];
}

QString leerWennFehlt(const Segment& s, qsizetype n)
{
    return Lesen::text(s, n).value_or(QString());
}

} // namespace

QString rawValue(Kontoart art)
{
    return QString::fromUtf16(zeile(art).roh);
}

QList<Kontoart> alleKontoarten()
{
    QList<Kontoart> arten;
    for (const Kontoartzeile& z : kontoarten)
        arten.append(z.art);
    return arten;
}

// The tens digit picks the kind: 1 to 9 give giro, 35 gives 3 and so depot, 85 gives versicherung.
// 0, negatives and 90 or more give sonstige.
Kontoart kontoart(std::optional<int> nummer)
{
    if (!nummer || *nummer < 1 || *nummer >= 90)
        return Kontoart::sonstige;
    return static_cast<Kontoart>(*nummer / 10);
}

QString bezeichnung(Kontoart art)
{
    return QString::fromUtf16(zeile(art).bezeichnung);
}

QString symbol(Kontoart art)
{
    return QString::fromUtf16(zeile(art).symbol);
}

// The subaccount is empty when absent, so the last hyphen is always there: "12345678-0012-".
QString GemeldetesKonto::id() const
{
    return bankleitzahl + u'-' + kontonummer + u'-' + unterkonto.value_or(QString());
}

Kontoart GemeldetesKonto::art() const
{
    const Kontoart art = FinTS::kontoart(kontoart);
    if (art == Kontoart::sonstige && kann(QStringLiteral("HKWPD")) && !kann(QStringLiteral("HKCAZ"))
        && !kann(QStringLiteral("HKKAZ")))
        return Kontoart::depot;
    return art;
}

QString GemeldetesKonto::bezeichnung() const
{
    return iban && !iban->isEmpty() ? *iban : kontonummer;
}

QString GemeldetesKonto::namensvorschlag() const
{
    return produkt && !produkt->isEmpty() ? *produkt : FinTS::bezeichnung(art());
}

// Accounts are appended in segment order; konto drops an HIUPD with neither account number nor
// allowed transactions.
Benutzerparameter benutzerparameter(const Antwort& antwort)
{
    Benutzerparameter upd;
    for (const Segment& s : antwort.nachricht.segmente) {
        const QString& kennung = s.kopf.kennung;
        if (kennung == u"HIUPA") {
            upd.benutzerkennung = Lesen::elementText(s, 0);
            if (s.elemente.size() >= 2)
                upd.updVersion = Lesen::zahl(Lesen::text(s, 1));
            if (s.elemente.size() >= 4)
                upd.benutzername = Lesen::text(s, 3);
        } else if (kennung == u"HIUPD") {
            if (std::optional<GemeldetesKonto> k = konto(s))
                upd.konten.append(*k);
        } else if (kennung == u"HISYN") {
            upd.kundensystemID = Lesen::text(s, 0);
        }
    }
    return upd;
}

// From version 6 the IBAN occupies element 2, pushing every later field one index on; g marks
// where the customer id starts.
std::optional<GemeldetesKonto> konto(const Segment& hiupd)
{
    const int v = hiupd.kopf.version;
    GemeldetesKonto k;
    const QStringList gruppe = Lesen::teile(hiupd, 0);
    k.kontonummer = gruppe.value(0);
    if (!gruppe.value(1).isEmpty())
        k.unterkonto = gruppe.value(1);
    // Three-part group missing: the country code falls back to "280", as the struct's default
    // does.
    k.laendercode = gruppe.size() >= 3 ? gruppe.at(2) : QStringLiteral("280");
    k.bankleitzahl = gruppe.size() >= 4 ? gruppe.at(3) : QString();

    qsizetype g = 1;
    if (v >= 6) {
        k.iban = Lesen::text(hiupd, 1);
        g = 2;
    }
    k.kundenID = Lesen::text(hiupd, g);
    k.kontoart = Lesen::zahl(Lesen::text(hiupd, g + 1));
    k.waehrung = Lesen::text(hiupd, g + 2);
    const QString name = zusammengesetzterName(leerWennFehlt(hiupd, g + 3), leerWennFehlt(hiupd, g + 4));
    if (!name.isEmpty())
        k.inhaber = name;
    // The product sits at index 7 from version 6, else 6; the one element after it is not read,
    // and allowed transactions follow.
    k.produkt = Lesen::text(hiupd, v >= 6 ? 7 : 6);

    // A set beside the list: a hostile HIUPD may carry up to a million parts, and searching
    // the list for each would take quadratic time.
    QSet<QString> gesehen;
    for (qsizetype n = v >= 6 ? 9 : 8; n < hiupd.elemente.size(); ++n) {
        const Element& e = hiupd.elemente.at(n);
        if (e.teile.isEmpty())
            continue;
        const std::optional<QString> erster = e.teile.front().alsText();
        // Only parts whose first text has five characters count as transaction ids.
        if (!erster || erster->size() != 5)
            continue;
        // A growing set size tells a first sighting, so each id is listed once, in the order first
        // seen.
        const qsizetype vorher = gesehen.size();
        gesehen.insert(*erster);
        if (gesehen.size() > vorher)
            k.erlaubteVorfaelle.append(*erster);
    }
    // An HIUPD with neither number nor allowed transactions yields no account.
    if (k.kontonummer.isEmpty() && k.erlaubteVorfaelle.isEmpty())
        return std::nullopt;
    return k;
}

// Joins the two holder fields. A first field shorter than the field width gets a space before the
// second: "A" and "B" give "A B". A first field of 27 characters or more is joined without one.
QString zusammengesetzterName(const QString& a, const QString& b)
{
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    if (a.size() < namenszeile)
        return a + u' ' + b;
    return a + b;
}

// The first account whose normalized IBAN matches decides: without a holder it gives nothing, even
// if a later account also matches. An IBAN that normalizes to empty gives nothing.
std::optional<QString> inhaber(const QString& iban, const QList<GemeldetesKonto>& konten)
{
    const QString gesucht = IBAN::normalized(iban);
    if (gesucht.isEmpty())
        return std::nullopt;
    for (const GemeldetesKonto& k : konten) {
        if (!k.iban || IBAN::normalized(*k.iban) != gesucht)
            continue;
        if (!k.inhaber)
            return std::nullopt;
        return Lesen::nichtLeer(Lesen::ohneBlanks(*k.inhaber));
    }
    return std::nullopt;
}

} // namespace pq::FinTS

namespace pq {
// Searches every kind for the exact raw text; unknown or differently cased text gives nothing.
template <> std::optional<FinTS::Kontoart> fromRaw<FinTS::Kontoart>(const QString& raw)
{
    for (FinTS::Kontoart art : FinTS::alleKontoarten())
        if (rawValue(art) == raw)
            return art;
    return std::nullopt;
}
} // namespace pq
