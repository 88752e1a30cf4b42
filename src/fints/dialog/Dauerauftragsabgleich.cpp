/*
 * Matches stored standing orders with the ones a bank holds and checks a planned change against
 * the bank's change rules. A stored order with a bank order id is matched by that id alone; one
 * without is matched through `gelesen`, which reads the first payment of a held order's pain
 * document for payee IBAN and amount. Whether the rhythm has a month step decides weekly or
 * monthly, and that decides how the execution day is derived and compared.
 */
#include "fints/dialog/Dauerauftragsabgleich.h"

#include "formats/bank/Pain001.h"
#include "model/IBAN.h"

namespace pq::Dauerauftragsabgleich {

namespace {

// What the matching by payee and amount needs of a held order read as a payment order:
// the first payment of its document, none when the document does not read, holds no
// payment, or that payment has no payee IBAN.
struct GelesenerAuftrag
{
    QString iban;
    Decimal betrag;
};

// A missing amount reads as a default Decimal, so such an order matches only a stored order with
// that amount.
std::optional<GelesenerAuftrag> gelesen(const FinTS::Bestandsauftrag& bestand)
{
    QList<Pain001::Zahlung> zahlungen;
    try {
        zahlungen = Pain001::lies(bestand.pain);
    } catch (const Pain001::LeseFehler&) {
        return std::nullopt;
    }
    if (zahlungen.isEmpty())
        return std::nullopt;
    const Pain001::Zahlung& erste = zahlungen.front();
    if (!erste.empfaengerIBAN || erste.empfaengerIBAN->isEmpty())
        return std::nullopt;
    return GelesenerAuftrag { *erste.empfaengerIBAN, erste.betrag.value_or(Decimal()) };
}

// Calendar days in the local time zone; both absent counts as equal.
bool tageVerschieden(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    // Example: 08:00 and 23:00 of the same local day count as equal; one absent and one present
    // always differ.
    if (a.has_value() != b.has_value())
        return true;
    return a && a->toLocalTime().date() != b->toLocalTime().date();
}

// nullopt both without a rhythm and for one that `monate` gives no step for.
std::optional<int> monatszahl(const Zahlungsauftrag& auftrag)
{
    if (!auftrag.rhythmus)
        return std::nullopt;
    return monate(*auftrag.rhythmus);
}

} // namespace

bool istWoechentlich(const Zahlungsauftrag& auftrag)
{
    // An order with no rhythm at all counts as weekly.
    return !monatszahl(auftrag).has_value();
}

int ausfuehrungstag(const Zahlungsauftrag& auftrag)
{
    // Example: a first execution on a Wednesday gives 3, whatever `ausfuehrungstag` holds.
    if (istWoechentlich(auftrag))
        return auftrag.ersteAusfuehrung ? auftrag.ersteAusfuehrung->toLocalTime().date().dayOfWeek() : 1;
    if (auftrag.ausfuehrungstag)
        return *auftrag.ausfuehrungstag;
    return auftrag.ersteAusfuehrung ? auftrag.ersteAusfuehrung->toLocalTime().date().day() : 1;
}

bool passt(const Zahlungsauftrag& auftrag, const FinTS::Bestandsauftrag& zu)
{
    const std::optional<GelesenerAuftrag> bestand = gelesen(zu);
    if (!bestand)
        return false;
    const QString iban = IBAN::normalized(auftrag.iban);
    // An empty stored IBAN never matches.
    return !iban.isEmpty() && iban == IBAN::normalized(bestand->iban) && auftrag.betrag == bestand->betrag;
}

std::optional<FinTS::Bestandsauftrag> passender(const Zahlungsauftrag& zu, const QList<FinTS::Bestandsauftrag>& unter)
{
    const auto istDauerauftrag
        = [](const FinTS::Bestandsauftrag& b) { return b.art == FinTS::Bestandsauftrag::Art::dauerauftrag; };

    // With a bank id there is no fallback to payee and amount: an id the bank no longer lists
    // gives nullopt.
    if (const std::optional<QString> kennung = zu.bankkennung()) {
        for (const FinTS::Bestandsauftrag& b : unter)
            if (istDauerauftrag(b) && b.auftragsidentifikation == *kennung)
                return b;
        return std::nullopt;
    }

    std::optional<FinTS::Bestandsauftrag> gefunden;
    for (const FinTS::Bestandsauftrag& b : unter) {
        if (!istDauerauftrag(b) || !passt(zu, b))
            continue;
        // A second candidate makes the match ambiguous, and none is returned.
        if (gefunden)
            return std::nullopt;
        gefunden = b;
    }
    return gefunden;
}

std::optional<QString> unzulaessigeAenderung(
    const Zahlungsauftrag& von, const Zahlungsauftrag& zu, const FinTS::Dauerauftragsaenderung& erlaubt)
{
    const std::optional<int> monateVorher = monatszahl(von);
    const std::optional<int> monateNeu = monatszahl(zu);
    // A held weekly order carries the bank's weekday, a rebuilt one none: what counts is the
    // weekday that goes out.
    const bool tagGeaendert = istWoechentlich(von) || istWoechentlich(zu)
        ? ausfuehrungstag(von) != ausfuehrungstag(zu)
        : von.ausfuehrungstag != zu.ausfuehrungstag;

    struct Regel
    {
        bool geaendert;
        bool aenderbar;
        const char16_t* text;
    };
    // Checked in this order and only the first forbidden change is reported; a switch between
    // weekly and monthly also changes the month step, so it names the unit switch when that is
    // forbidden.
    const Regel regeln[] = {
        { IBAN::normalized(von.iban) != IBAN::normalized(zu.iban), erlaubt.empfaengerkontoAenderbar,
            u"das Empfängerkonto" },
        { von.empfaenger != zu.empfaenger, erlaubt.empfaengernameAenderbar, u"den Namen des Empfängers" },
        { von.betrag != zu.betrag, erlaubt.betragAenderbar, u"den Betrag" },
        { von.zweck != zu.zweck, erlaubt.zweckAenderbar, u"den Verwendungszweck" },
        { tageVerschieden(von.ersteAusfuehrung, zu.ersteAusfuehrung), erlaubt.ersteAusfuehrungAenderbar,
            u"die erste Ausführung" },
        { tageVerschieden(von.letzteAusfuehrung, zu.letzteAusfuehrung), erlaubt.letzteAusfuehrungAenderbar,
            u"die letzte Ausführung" },
        { monateVorher.has_value() != monateNeu.has_value(), erlaubt.zeiteinheitAenderbar,
            u"den Wechsel zwischen monatlich und wöchentlich" },
        { monateVorher != monateNeu, erlaubt.turnusAenderbar, u"den Rhythmus" },
        { tagGeaendert, erlaubt.ausfuehrungstagAenderbar, u"den Ausführungstag" },
    };
    for (const Regel& r : regeln)
        if (r.geaendert && !r.aenderbar)
            return QString::fromUtf16(r.text);

    // Monthly orders must also use a step and day the bank lists, an empty list meaning no limit;
    // example: allowed steps {1, 3} and a new step of 6 give the rhythm phrase. The day is checked
    // only when one is stored.
    if (monateNeu) {
        if (!erlaubt.turnusMonate.isEmpty() && !erlaubt.turnusMonate.contains(*monateNeu))
            return QStringLiteral("diesen Rhythmus - das Haus kennt ihn nicht");
        if (zu.ausfuehrungstag && !erlaubt.ausfuehrungstage.isEmpty()
            && !erlaubt.ausfuehrungstage.contains(*zu.ausfuehrungstag))
            return QStringLiteral("diesen Ausführungstag - das Haus kennt ihn nicht");
    }
    return std::nullopt;
}

} // namespace pq::Dauerauftragsabgleich
