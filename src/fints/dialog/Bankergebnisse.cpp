/*
 * Turns what a bank reports over FinTS into model values: ids and matching for reported accounts,
 * the reference a request is sent with, and account copies brought up to date from camt pages,
 * MT940 text, MT535 holdings or a balance reply. Each updater copies the given account, sets
 * lastUpdate to `jetzt`, and records the balances it takes through merkeSaldo, so the balance
 * history gains a point per balance while `balance` takes the deciding one. The camt and MT940
 * updaters replace the postings, mitBestand the holdings. Held orders are read from their pain
 * document into payment orders, with rhythmus mapping unit and step.
 */
#include "fints/dialog/Bankergebnisse.h"

#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"
#include "formats/bank/Pain001.h"
#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "model/Saldostand.h"

using namespace Qt::StringLiterals;

namespace pq::FinTS {
namespace {

bool gefuellt(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// Adds a balance point for the day of `am`, or of `jetzt` when the bank gave no date, to the
// account's history; an account without one starts from an empty list.
void merkeSaldo(BankAccount& konto, const Decimal& betrag, const std::optional<QDateTime>& am, const QDateTime& jetzt,
    const QTimeZone& zone)
{
    konto.saldostaende = pq::Saldostand::ergaenzt(
        konto.saldostaende.value_or(QList<pq::Saldostand>()), pq::Saldostand::amTag(am.value_or(jetzt), betrag, zone));
}

// Held order dates become noon of their day, which keeps the calendar day under any local offset
// of up to twelve hours; an absent or invalid date gives nullopt.
std::optional<QDateTime> mittags(const std::optional<QDate>& tag)
{
    if (!tag || !tag->isValid())
        return std::nullopt;
    return QDateTime(*tag, QTime(12, 0));
}

} // namespace

QString kontokennung(const GemeldetesKonto& konto)
{
    // Example: bank code 12345678 with no IBAN and account number 4711 gives "12345678:4711"; an
    // empty IBAN counts as none.
    return konto.bankleitzahl + u':' + (gefuellt(konto.iban) ? *konto.iban : konto.kontonummer);
}

bool stehtSchonDa(const GemeldetesKonto& konto, const QList<BankAccount>& gespeicherte)
{
    // Checks run from the id to the IBAN to the account number; the last also needs the same bank
    // code, and an empty reported number skips it, so such a report matches only by id or IBAN.
    const QString kennung = kontokennung(konto);
    if (std::any_of(gespeicherte.begin(), gespeicherte.end(), [&](const BankAccount& a) { return a.id == kennung; }))
        return true;
    if (gefuellt(konto.iban)) {
        const QString iban = IBAN::normalized(*konto.iban);
        if (std::any_of(gespeicherte.begin(), gespeicherte.end(),
                [&](const BankAccount& a) { return gefuellt(a.iban) && IBAN::normalized(*a.iban) == iban; }))
            return true;
    }
    if (!konto.kontonummer.isEmpty()) {
        return std::any_of(gespeicherte.begin(), gespeicherte.end(), [&](const BankAccount& a) {
            return gefuellt(a.accountNumber) && *a.accountNumber == konto.kontonummer
                && a.bankCode() == konto.bankleitzahl;
        });
    }
    return false;
}

BankAccount neuesKonto(
    const GemeldetesKonto& gemeldet, const QString& name, const QString& symbol, const std::optional<QString>& farbe)
{
    BankAccount konto = BankAccount::neu(
        gemeldet.bankleitzahl, gefuellt(gemeldet.iban) ? *gemeldet.iban : gemeldet.kontonummer, name);
    konto.productName = gemeldet.produkt;
    konto.iban = gemeldet.iban;
    konto.accountNumber = gemeldet.kontonummer;
    // A report without a currency gives an account in EUR.
    konto.currencyCode = gemeldet.waehrung.value_or(QStringLiteral("EUR"));
    konto.symbolName = symbol;
    konto.colorName = farbe;
    konto.owner = gemeldet.inhaber;
    konto.kontoart = bezeichnung(gemeldet.art());
    return konto;
}

Kontobezug kontobezug(const BankAccount& konto, const QList<GemeldetesKonto>& gemeldete, const QString& bankleitzahl)
{
    // The reported account is found by comparing its kontokennung with the stored id; without a
    // match the reference is built from the stored fields, the account number falling back to the
    // id itself.
    const auto gefunden = std::find_if(
        gemeldete.begin(), gemeldete.end(), [&](const GemeldetesKonto& g) { return kontokennung(g) == konto.id; });
    Kontobezug bezug;
    if (gefunden != gemeldete.end()) {
        bezug = Kontobezug::aus(*gefunden);
    } else {
        bezug.kontonummer = konto.accountNumber.value_or(konto.id);
        bezug.bankleitzahl = bankleitzahl;
        bezug.iban = konto.iban;
        bezug.bic = konto.bic;
    }
    // BIC order: reported, then stored, then the bank directory's for the reference's bank code;
    // an empty directory BIC leaves none.
    if (!gefuellt(bezug.bic)) {
        if (gefuellt(konto.bic)) {
            bezug.bic = konto.bic;
        } else if (const auto bank = BankDirectory::shared().bank(bezug.bankleitzahl); bank && !bank->bic.isEmpty()) {
            bezug.bic = bank->bic;
        }
    }
    return bezug;
}

std::optional<Fortschreibung> fortgeschrieben(
    const BankAccount& konto, const QList<QByteArray>& camt, const QDateTime& jetzt, const QTimeZone& zone)
{
    // One id assigner for all pages, so that equal postings on two pages stay two postings.
    Kennungsvergaben kennungen;
    QList<Posting> umsaetze;
    std::optional<std::pair<Decimal, std::optional<QDateTime>>> schluss;
    std::optional<QString> waehrung;
    QList<std::pair<Decimal, QDateTime>> verlauf;
    QStringList hinweise;
    int unlesbar = 0;
    int uebersprungen = 0;
    std::exception_ptr ersterFehler;
    for (const QByteArray& dokument : camt) {
        Camt053::Ergebnis ergebnis;
        try {
            ergebnis = Camt053::lies(dokument, kennungen);
        } catch (const Camt053::LeseFehler&) {
            // Only the first failure is kept for rethrowing, while `unlesbar` counts every one.
            if (unlesbar++ == 0)
                ersterFehler = std::current_exception();
            continue;
        }
        uebersprungen += ergebnis.uebersprungen;
        for (const Camt053::Auszug& auszug : ergebnis.auszuege) {
            // `erster` marks where this statement's postings begin, so only they get the account's
            // currency.
            const qsizetype erster = umsaetze.size();
            umsaetze.append(auszug.umsaetze);
            // A statement that names no currency is in the account's: its "EUR" is the reader's
            // default, and no posting of it names one of its own.
            if (!auszug.waehrungAngegeben) {
                for (qsizetype i = erster; i < umsaetze.size(); ++i)
                    umsaetze[i].currencyCode = konto.currencyCode;
            }
            if (auszug.schlusssaldo) {
                // Overwritten for each statement, so the last closing balance in page order wins;
                // only dated ones also enter the history.
                schluss = std::pair(*auszug.schlusssaldo, auszug.schlusssaldoAm);
                if (auszug.schlusssaldoAm)
                    verlauf.append({ *auszug.schlusssaldo, *auszug.schlusssaldoAm });
            }
            if (auszug.waehrungAngegeben && !auszug.waehrung.isEmpty())
                waehrung = auszug.waehrung;
            // A note is added once: two pages each passing over the same foreign balance give one
            // line.
            for (const QString& fremd : auszug.fremdeSaldowaehrungen) {
                const QString hinweis = u"Saldo in "_s + fremd + u" übergangen, das Konto führt "_s + auszug.waehrung;
                if (!hinweise.contains(hinweis))
                    hinweise.append(hinweis);
            }
        }
    }
    if (!schluss && umsaetze.isEmpty()) {
        // What could not be read may have held everything: the request failed, it did not
        // come empty.
        if (unlesbar > 0)
            std::rethrow_exception(ersterFehler);
        return std::nullopt;
    }

    // Aggregate order: account, whether a closing balance came, notes, unreadable documents,
    // skipped entries.
    Fortschreibung f { konto, schluss.has_value(), hinweise, unlesbar, uebersprungen };
    f.konto.postings = std::move(umsaetze);
    f.konto.lastUpdate = jetzt;
    // History points go in first; the deciding closing balance is then recorded again, on today's
    // date when it had none.
    for (const auto& [betrag, am] : verlauf)
        merkeSaldo(f.konto, betrag, am, jetzt, zone);
    if (schluss) {
        f.konto.balance = schluss->first;
        merkeSaldo(f.konto, schluss->first, schluss->second, jetzt, zone);
    }
    if (waehrung)
        f.konto.currencyCode = *waehrung;
    f.konto.pendingTotal = Decimal();
    return f;
}

std::optional<Fortschreibung> fortgeschriebenAusMT940(
    const BankAccount& konto, const QString& text, const QDateTime& jetzt, const QTimeZone& zone)
{
    // A failed read throws out of here; otherwise a Fortschreibung is always returned, even
    // without postings.
    const MT940::Ergebnis ergebnis = MT940::lies(text);
    Fortschreibung f { konto, false, {}, 0, ergebnis.uebersprungen };
    f.konto.postings = ergebnis.umsaetze();
    f.konto.lastUpdate = jetzt;
    for (const MT940::Auszug& auszug : ergebnis.auszuege) {
        if (auszug.schlusssaldo && auszug.schlusssaldoAm)
            merkeSaldo(f.konto, *auszug.schlusssaldo, auszug.schlusssaldoAm, jetzt, zone);
    }
    // When the last statement has no closing balance, balance and currency stay as stored and
    // `schlusssaldo` stays false, even if an earlier statement had one.
    if (!ergebnis.auszuege.isEmpty()) {
        const MT940::Auszug& letzter = ergebnis.auszuege.last();
        if (letzter.schlusssaldo) {
            f.konto.balance = *letzter.schlusssaldo;
            merkeSaldo(f.konto, *letzter.schlusssaldo, letzter.schlusssaldoAm, jetzt, zone);
            f.schlusssaldo = true;
            if (!letzter.waehrung.isEmpty())
                f.konto.currencyCode = letzter.waehrung;
        }
    }
    f.konto.pendingTotal = Decimal();
    return f;
}

std::optional<BankAccount> mitBestand(
    const BankAccount& konto, const MT535::Bestand& bestand, const QDateTime& jetzt, const QTimeZone& zone)
{
    // A statement with a total but no positions still updates the account.
    if (bestand.posten.isEmpty() && !bestand.gesamtwert)
        return std::nullopt;
    BankAccount kopie = konto;
    kopie.wertpapiere = bestand.posten;
    kopie.lastUpdate = jetzt;
    // Balance and history change only when gesamtwertOderSumme yields a value.
    if (const auto wert = bestand.gesamtwertOderSumme()) {
        kopie.balance = *wert;
        merkeSaldo(kopie, *wert, bestand.stand, jetzt, zone);
    }
    if (gefuellt(bestand.waehrung))
        kopie.currencyCode = *bestand.waehrung;
    return kopie;
}

BankAccount mitSaldo(const BankAccount& konto, const Kontosaldo& saldo, const QDateTime& jetzt, const QTimeZone& zone)
{
    BankAccount kopie = konto;
    kopie.balance = saldo.saldo;
    kopie.lastUpdate = jetzt;
    std::optional<QDateTime> am;
    // The booking day counts from its start in `zone`; absent or invalid, the point lands on
    // `jetzt`.
    if (saldo.gebuchtAm && saldo.gebuchtAm->isValid())
        am = saldo.gebuchtAm->startOfDay(zone);
    merkeSaldo(kopie, saldo.saldo, am, jetzt, zone);
    if (gefuellt(saldo.waehrung))
        kopie.currencyCode = *saldo.waehrung;
    return kopie;
}

std::optional<Zahlungsauftrag> zahlungsauftrag(
    const Bestandsauftrag& bestand, const QString& kontoID, const QDateTime& jetzt)
{
    QList<Pain001::Zahlung> zahlungen;
    try {
        zahlungen = Pain001::lies(bestand.pain);
    } catch (const Pain001::LeseFehler&) {
        return std::nullopt;
    }
    // Only the first payment of the document is used; further payments are ignored.
    if (zahlungen.isEmpty() || !gefuellt(zahlungen.first().empfaengerIBAN))
        return std::nullopt;
    const Pain001::Zahlung& z = zahlungen.first();
    // A held order of kind `termin` becomes a dated transfer; every other kind becomes a standing
    // order.
    const bool termin = bestand.art == Bestandsauftrag::Art::termin;

    Zahlungsauftrag a;
    a.kontoID = kontoID;
    a.empfaenger = z.empfaenger.value_or(QString());
    a.iban = IBAN::formatted(*z.empfaengerIBAN);
    a.bic = z.empfaengerBIC;
    a.betrag = z.betrag.value_or(Decimal());
    a.zweck = z.zweck.value_or(QString());
    if (termin)
        a.termin = z.ausfuehrung;
    a.erstelltAm = jetzt;
    a.art = termin ? Zahlungsauftrag::Art::ueberweisung : Zahlungsauftrag::Art::dauerauftrag;
    a.rhythmus = rhythmus(bestand.zeiteinheit, bestand.turnus);
    a.ausfuehrungstag = bestand.ausfuehrungstag;
    a.ersteAusfuehrung = mittags(bestand.ersteAusfuehrung);
    a.letzteAusfuehrung = mittags(bestand.letzteAusfuehrung);
    a.bankauftrag = bestand.auftragsidentifikation;
    return a;
}

std::optional<Zahlungsauftrag::Rhythmus> rhythmus(
    const std::optional<QString>& zeiteinheit, const std::optional<int>& turnus)
{
    using R = Zahlungsauftrag::Rhythmus;
    // Examples: "m"/3 gives quarterly, "W"/2 nullopt, any unit with step 0 or below nullopt.
    if (!zeiteinheit || !turnus || *turnus <= 0)
        return std::nullopt;
    const QString einheit = zeiteinheit->toUpper();
    if (einheit == QStringLiteral("W"))
        return *turnus == 1 ? std::optional(R::woechentlich) : std::nullopt;
    if (einheit != QStringLiteral("M"))
        return std::nullopt;
    switch (*turnus) {
    case 1:
        return R::monatlich;
    case 2:
        return R::zweimonatlich;
    case 3:
        return R::vierteljaehrlich;
    case 6:
        return R::halbjaehrlich;
    case 12:
        return R::jaehrlich;
    default:
        return std::nullopt;
    }
}

} // namespace pq::FinTS
