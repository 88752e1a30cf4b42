/*
 * Builds the balance request HKSAL and the holdings request HKWPD, and reads their answers.
 * saldofassung picks the HKSAL version first. saldoauftrag then uses the same threshold,
 * saldoAbInternational, to choose between the national and the international account reference.
 * saldenstaende runs kontosaldo over every segment of an answer and keeps the ones that parse.
 * Each booked or pending balance goes through saldostand, and each amount through betrag.
 * depotbestand joins the binary blocks of the HIWPD segments as Latin-1 text.
 */
#include "fints/message/FinTSSaldo.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSSepaAuftraege.h"

#include <QStringDecoder>
#include <algorithm>

namespace pq::FinTS {

namespace {

// True only for exactly three characters from A to Z: "EUR" passes, while "eur" and "EURO" fail.
// saldostand uses it to tell the currency apart from the other trailing parts of a balance group.
bool istWaehrung(const QString& text)
{
    if (text.size() != 3)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// The amount in the first part of element n. Gives nothing when the element yields no parts or its
// first part is no readable amount.
std::optional<Decimal> ersterBetrag(const Segment& s, qsizetype n)
{
    const QStringList teile = Lesen::teile(s, n);
    return teile.isEmpty() ? std::nullopt : betrag(teile.front());
}

} // namespace

Segment saldoauftrag(int nummer, int version, const Kontobezug& konto, bool alleKonten)
{
    // Versions below 7 carry the national account reference and later ones the international form.
    // The second element is J to ask for all accounts and N otherwise.
    return Lesen::segment(QStringLiteral("HKSAL"), nummer, version,
        { version < saldoAbInternational ? konto.national() : konto.international(),
            Element::text(alleKonten ? QStringLiteral("J") : QStringLiteral("N")) });
}

// Example: versions {5, 6, 7} give 7 with an IBAN and 6 without one. With {7, 8} and no IBAN there
// is no national version, so the result falls back to 8. An empty list gives nothing.
std::optional<int> saldofassung(const QList<int>& versionen, bool hatIBAN)
{
    if (versionen.isEmpty())
        return std::nullopt;
    const int hoechste = *std::max_element(versionen.begin(), versionen.end());
    if (hatIBAN)
        return hoechste;
    std::optional<int> national;
    for (int v : versionen)
        if (v < saldoAbInternational && (!national || v > *national))
            national = v;
    return national.value_or(hoechste);
}

QList<Kontosaldo> saldenstaende(const Antwort& antwort)
{
    QList<Kontosaldo> salden;
    for (const Segment& s : antwort.nachricht.segmente)
        if (std::optional<Kontosaldo> k = kontosaldo(s))
            salden.append(*k);
    return salden;
}

std::optional<Kontosaldo> kontosaldo(const Segment& segment)
{
    // The booked balance sits at index 3, so a HISAL with fewer than four elements, or without a
    // readable booked balance, is dropped rather than reported as zero.
    if (segment.kopf.kennung != u"HISAL" || segment.elemente.size() < 4)
        return std::nullopt;
    const std::optional<Saldostand> gebucht = saldostand(Lesen::teile(segment, 3));
    if (!gebucht)
        return std::nullopt;
    Kontosaldo k;
    const QStringList konto = Lesen::teile(segment, 0);
    // From version 7 the account group starts with the IBAN and carries the account number as its
    // third part. Older versions put the account number first.
    if (segment.kopf.version >= saldoAbInternational) {
        k.iban = Lesen::nichtLeer(konto.value(0));
        if (konto.size() >= 3)
            k.kontonummer = Lesen::nichtLeer(konto.at(2));
    } else {
        k.kontonummer = Lesen::nichtLeer(konto.value(0));
    }
    k.saldo = gebucht->betrag;
    k.gebuchtAm = gebucht->tag;
    k.bezeichnung = Lesen::text(segment, 1);
    // The currency inside the booked balance group wins; element 2 is only the fallback.
    k.waehrung = gebucht->waehrung ? gebucht->waehrung : Lesen::text(segment, 2);
    // The pending balance in element 4 is optional, and an unreadable one is left out without
    // rejecting the segment.
    if (const std::optional<Saldostand> vorgemerkt = saldostand(Lesen::teile(segment, 4)))
        k.vorgemerkt = vorgemerkt->betrag;
    k.kreditlinie = ersterBetrag(segment, 5);
    k.verfuegbar = ersterBetrag(segment, 6);
    return k;
}

std::optional<Saldostand> saldostand(const QStringList& teile)
{
    // The first part must be the credit/debit mark C or D; anything else, or fewer than two parts,
    // is no balance.
    if (teile.size() < 2 || (teile.at(0) != u"C" && teile.at(0) != u"D"))
        return std::nullopt;
    const std::optional<Decimal> wert = betrag(teile.at(1));
    if (!wert)
        return std::nullopt;
    Saldostand stand { *wert, std::nullopt, std::nullopt };
    // Later parts are scanned in any order. The first part istWaehrung accepts becomes the
    // currency, and the first part tag() accepts becomes the day.
    for (qsizetype i = 2; i < teile.size(); ++i) {
        if (!stand.waehrung && istWaehrung(teile.at(i)))
            stand.waehrung = teile.at(i);
        if (!stand.tag)
            stand.tag = tag(teile.at(i));
    }
    // The sign is applied after parsing, so the parts D, "5,00" and EUR give -5.00 EUR.
    if (teile.at(0) == u"D")
        stand.betrag = -stand.betrag;
    return stand;
}

std::optional<Decimal> betrag(const QString& text)
{
    QString zahl = Lesen::ohneBlanks(text);
    zahl.replace(u',', u'.');
    // FinTS writes whole amounts with a bare trailing separator ("100,") and allows a plus
    // sign; the strict decimal reader wants neither.
    if (zahl.startsWith(u'+'))
        zahl.remove(0, 1);
    // Example: "100," becomes "100." after the comma swap and then "100".
    if (zahl.endsWith(u'.'))
        zahl.chop(1);
    // A leading separator gets a zero: ",5" becomes "0.5" and "-,5" becomes "-0.5".
    if (zahl.startsWith(u'.'))
        zahl.prepend(u'0');
    else if (zahl.startsWith(u"-."))
        zahl.insert(1, u'0');
    return Decimal::parse(zahl);
}

Segment depotauftrag(int nummer, int version, const Kontobezug& konto)
{
    // Only the national account reference is sent, whatever the version.
    return Lesen::segment(QStringLiteral("HKWPD"), nummer, version, { konto.national() });
}

// Only binary parts of the first element of each HIWPD count; text parts and empty blocks are
// skipped. Several blocks are joined by line breaks, and nothing is returned when no block carried
// bytes.
std::optional<QString> depotbestand(const Antwort& antwort)
{
    QStringList texte;
    for (const Segment& s : antwort.segmente(QStringLiteral("HIWPD"))) {
        if (s.elemente.isEmpty())
            continue;
        for (const Teil& teil : s.elemente.front().teile) {
            if (!teil.istBinaer() || teil.bytes().isEmpty())
                continue;
            // ISO 8859-1 decodes every byte sequence, so it always succeeds.
            texte.append(QString::fromLatin1(teil.bytes()));
        }
    }
    if (texte.isEmpty())
        return std::nullopt;
    return texte.join(u'\n');
}

} // namespace pq::FinTS
