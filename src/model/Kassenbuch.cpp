/*
 * Implements the cash book's amount parser and the three edits of a hand-kept account. betrag
 * strips the blanks and takes an optional minus sign. It then decides whether a lone point is a
 * decimal point or a grouping mark, builds a plain "-1234.5" string for Decimal::parse, rounds it
 * to cents and applies the options. erfassen, aendern and entfernen each work on a copy of the
 * account, find postings by id through finde and move the balance by wirkung, which counts only
 * amounts in the account's own currency.
 */
#include "model/Kassenbuch.h"

#include "model/Suchtext.h"
#include "model/Uuid.h"

#include <algorithm>

namespace pq::Kassenbuch {
namespace {

// What the posting adds to the account's balance: nothing in a foreign currency.
Decimal wirkung(const Posting& posting, const BankAccount& konto)
{
    return posting.currencyCode == konto.currencyCode ? posting.amount : Decimal();
}

// Linear scan that returns the index of the first posting with the id, or -1 when there is none,
// so a later duplicate id is never reached.
qsizetype finde(const Umsatzkennung& id, const BankAccount& konto)
{
    const auto it
        = std::find_if(konto.postings.begin(), konto.postings.end(), [&](const Posting& p) { return p.id == id; });
    return it == konto.postings.end() ? -1 : it - konto.postings.begin();
}

constexpr qsizetype hoechsteStellen = 15;

bool nurZiffern(QStringView text)
{
    // Empty text counts as no digits, which refuses empty groups such as those in "12." or ",50".
    // Only ASCII 0 to 9 pass.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The whole units with optional grouping points: "1234" or "1.234.567", never "12.34".
std::optional<QString> ganzeEinheiten(QStringView text)
{
    // "1.234.567" splits into "1", "234" and "567" and gives "1234567". "12.34" fails because its
    // second group has two digits, and "1234.567" fails because the first group is longer than
    // three digits.
    const QList<QStringView> gruppen = text.split(u'.');
    if (gruppen.size() == 1)
        return nurZiffern(text) ? std::optional<QString>(text.toString()) : std::nullopt;
    if (!nurZiffern(gruppen.first()) || gruppen.first().size() > 3)
        return std::nullopt;
    QString ziffern = gruppen.first().toString();
    for (qsizetype i = 1; i < gruppen.size(); ++i) {
        if (gruppen[i].size() != 3 || !nurZiffern(gruppen[i]))
            return std::nullopt;
        ziffern += gruppen[i];
    }
    return ziffern;
}

} // namespace

BetragOptionen BetragOptionen::auftrag()
{
    return { .nurPositiv = true, .hoechstens = Decimal::parse(QStringLiteral("999999999.99")) };
}

BetragOptionen BetragOptionen::prozent()
{
    return { .nurPositiv = true, .hoechstens = Decimal(100) };
}

std::optional<Decimal> betrag(QStringView text, const BetragOptionen& optionen)
{
    QStringView rest = Suchtext::ohneBlanks(text);
    bool negativ = false;
    // Both the ASCII hyphen and the typographic minus sign count as a sign. Only one sign is
    // taken, so "--5" later fails the digit check.
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == QChar(0x2212))) {
        negativ = true;
        rest = rest.mid(1);
    }

    QString ganz;
    QString bruch;
    const qsizetype komma = rest.indexOf(u',');
    const qsizetype punkt = rest.indexOf(u'.');
    // "12.5" has no comma, one point and one digit after it, so it takes this branch with ganz
    // "12" and bruch "5". "1.234" has three digits after the point and goes to the grouping branch
    // as 1234. ".50" fails here because nothing stands before the point.
    if (komma < 0 && punkt >= 0 && rest.lastIndexOf(u'.') == punkt && rest.size() - punkt - 1 <= 2
        && rest.size() - punkt - 1 >= 1) {
        // "12.50": with one or two digits after it a lone point can only be a decimal point.
        if (!nurZiffern(rest.first(punkt)) || !nurZiffern(rest.mid(punkt + 1)))
            return std::nullopt;
        ganz = rest.first(punkt).toString();
        bruch = rest.mid(punkt + 1).toString();
    } else {
        // "1.234,5" gives the units "1.234" (read as "1234") and the decimals "5". A second comma
        // stays in the decimals and fails the digit check, and so does a trailing comma with
        // nothing after it.
        const QStringView einheiten = komma < 0 ? rest : rest.first(komma);
        const std::optional<QString> ziffern = ganzeEinheiten(einheiten);
        if (!ziffern)
            return std::nullopt;
        ganz = *ziffern;
        if (komma >= 0) {
            const QStringView nachkomma = rest.mid(komma + 1);
            if (!nurZiffern(nachkomma))
                return std::nullopt;
            bruch = nachkomma.toString();
        }
    }
    // Fifteen digits of whole units are more than any account holds; the cap keeps every
    // balance the amount flows into far inside what a decimal can add exactly.
    if (ganz.size() > hoechsteStellen)
        return std::nullopt;
    // The sign and the point are rebuilt so that Decimal::parse only ever sees the form
    // "-digits.digits", whatever grouping the user typed.
    const QString zahl = (negativ ? QStringLiteral("-") : QString()) + ganz
        + (bruch.isEmpty() ? QString() : QStringLiteral(".") + bruch);
    const std::optional<Decimal> gelesen = Decimal::parse(zahl);
    if (!gelesen)
        return std::nullopt;
    try {
        // Rounding happens before the checks, so "0,004" becomes zero and is refused by default,
        // while "0,005" becomes 0.01 and passes.
        const Decimal cents = gelesen->gerundet(2, Decimal::Rundung::halbWeg);
        // Zero, including "-0", passes only when nullErlaubt is set and nurPositiv is not.
        if (cents.isZero() && (!optionen.nullErlaubt || optionen.nurPositiv))
            return std::nullopt;
        if (optionen.nurPositiv && cents.isNegative())
            return std::nullopt;
        // The bound is inclusive: with auftrag(), 999999999.99 passes and 1000000000.00 is
        // refused.
        if (optionen.hoechstens && *optionen.hoechstens < cents)
            return std::nullopt;
        return cents;
    } catch (const DecimalFehler&) {
        // More digits than a decimal holds once the cents are written out: no amount.
        return std::nullopt;
    }
}

Posting neuerUmsatz(const QDateTime& datum, const Decimal& betrag, const QString& empfaenger, const QString& zweck,
    const std::optional<QString>& kategorie, const QString& waehrung, const QDateTime& jetzt)
{
    Posting p;
    // A fresh random id means two entries with identical content still get different ids.
    p.id = Uuid::neu();
    p.bookingDate = datum;
    p.amount = betrag;
    p.currencyCode = waehrung;
    p.counterpartyName = empfaenger.trimmed();
    p.purpose = zweck.trimmed();
    p.isPending = false;
    p.categoryID = kategorie;
    p.addedAt = jetzt;
    return p;
}

BankAccount erfassen(const Posting& posting, const BankAccount& konto)
{
    BankAccount ergebnis = konto;
    ergebnis.postings.append(posting);
    sortiereNachBuchungsdatum(ergebnis.postings);
    // Uses the account's currency before the change. A posting in a foreign currency is stored but
    // leaves the balance as it was.
    ergebnis.balance += wirkung(posting, konto);
    return ergebnis;
}

BankAccount aendern(const Posting& posting, const BankAccount& konto)
{
    const qsizetype stelle = finde(posting.id, konto);
    if (stelle < 0)
        return konto;
    BankAccount ergebnis = konto;
    // The old posting's effect is read before it is overwritten. Changing 10 to 25 adds 15, and
    // switching a posting to a foreign currency subtracts its old amount.
    const Decimal alt = wirkung(ergebnis.postings[stelle], konto);
    ergebnis.postings[stelle] = posting;
    sortiereNachBuchungsdatum(ergebnis.postings);
    ergebnis.balance += wirkung(posting, konto) - alt;
    return ergebnis;
}

BankAccount entfernen(const QString& id, const BankAccount& konto)
{
    const qsizetype stelle = finde(id, konto);
    if (stelle < 0)
        return konto;
    BankAccount ergebnis = konto;
    // Removing an element keeps the order of the rest, so no re-sort is needed here, unlike in
    // erfassen and aendern.
    ergebnis.balance -= wirkung(ergebnis.postings[stelle], konto);
    ergebnis.postings.removeAt(stelle);
    return ergebnis;
}

} // namespace pq::Kassenbuch
