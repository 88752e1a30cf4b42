/*
 * Refreshes a PayPal account: beginn picks where fetching starts, based on the newest posting
 * already held. hole fetches from there up to jetzt and replaces the postings with the sorted
 * result. It then recomputes the pending total and, for signature access, the balance, and returns
 * all of this with the count of windows that stayed cut off.
 */
#include "paypal/PayPal.h"

#include "platform/Abgebrochen.h"

namespace pq::PayPalAbruf {

QDateTime beginn(const BankAccount& konto, const QDateTime& jetzt)
{
    const QDateTime fruehester = PayPal::fruehesterTag(jetzt);
    if (konto.postings.isEmpty())
        return fruehester;
    QDateTime neuester = konto.postings.first().bookingDate;
    for (const Posting& p : konto.postings)
        neuester = std::max(neuester, p.bookingDate);
    // Steps back ueberlappungTage days from the newest booking so those days are fetched again;
    // the clamp below keeps the start from going before fruehesterTag.
    const QDateTime mitUeberlappung = neuester.addDays(-ueberlappungTage);
    if (!mitUeberlappung.isValid())
        return fruehester;
    return std::max(mitUeberlappung, fruehester);
}

Abruf hole(const BankAccount& konto, const PayPal::Zugang& zugang, const QDateTime& jetzt,
    const PayPal::Fortschritt& fortschritt, std::stop_token stopp, const PayPal::Umgebung& umgebung)
{
    PayPal::Umsaetze geholt = PayPal::umsaetze(zugang, beginn(konto, jetzt), jetzt, fortschritt, stopp, umgebung);
    Abruf abruf { konto, geholt.abgeschnitteneFenster };
    sortiereNachBuchungsdatum(geholt.umsaetze);
    // The old postings are replaced, not merged.
    abruf.konto.postings = std::move(geholt.umsaetze);
    abruf.konto.lastUpdate = jetzt;
    Decimal vorgemerkt;
    for (const Posting& p : abruf.konto.postings) {
        if (p.isPending)
            vorgemerkt += p.amount;
    }
    abruf.konto.pendingTotal = vorgemerkt;
    // Only the signature interface tells the balance; otherwise the account keeps its own.
    if (zugang.art == PayPal::Zugangsart::signatur) {
        if (const auto stand = PayPal::klassischerKontostand(zugang, stopp, umgebung)) {
            abruf.konto.balance = stand->betrag;
            abruf.konto.currencyCode = stand->waehrung;
        }
    }
    return abruf;
}

} // namespace pq::PayPalAbruf
