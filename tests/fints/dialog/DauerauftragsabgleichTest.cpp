/*
 * Table-driven tests for Dauerauftragsabgleich: when a locally stored payment order matches an
 * order the bank holds, which held order it belongs to, whether an edit is allowed under the
 * bank's change rules, and which execution day is sent. Each test fills an array of Fall cases and
 * checks them in one loop, streaming the case name so a failure names its row. Three helpers build
 * the shared inputs: a pain.001 document with one transfer, a held order wrapping it, and a
 * monthly rent order that matches that document by default.
 */
#include "fints/dialog/Dauerauftragsabgleich.h"

#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <functional>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

using Art = FinTS::Bestandsauftrag::Art;
using Rhythmus = Zahlungsauftrag::Rhythmus;

// Builds a local date-time on the full hour in the system time zone; noon by default, and only the
// local-midnight case passes hour 0.
QDateTime tag(int jahr, int monat, int t, int stunde = 12)
{
    return QDateTime(QDate(jahr, monat, t), QTime(stunde, 0), QTimeZone::systemTimeZone());
}

// A painDauerauftragsabgleich.001 document with one credit transfer; no IBAN element when `iban` is null.
QByteArray painDauerauftragsabgleich(const char* iban, const char* summe)
{
    // A null `iban` drops the account element entirely, while an empty string still writes an IBAN
    // element with no text; the tests tell these apart as "Bank ohne IBAN" and "Bank mit leerer
    // IBAN".
    QByteArray konto = iban ? QByteArray("<CdtrAcct><Id><IBAN>") + iban + "</IBAN></Id></CdtrAcct>" : QByteArray();
    // The amount text goes into InstdAmt unchanged, so "750.01" against a stored 750.00 is a real
    // mismatch.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn>"
                      "<PmtInf><CdtTrfTxInf><Amt><InstdAmt Ccy=\"EUR\">")
        + summe + "</InstdAmt></Amt><Cdtr><Nm>Hausverwaltung</Nm></Cdtr>" + konto
        + "<RmtInf><Ustrd>Miete</Ustrd></RmtInf></CdtTrfTxInf></PmtInf></CstmrCdtTrfInitn></Document>";
}

// Has a valid root but no PmtInf or CdtTrfTxInf, so it parses yet holds no payment to compare.
const QByteArray painOhneZahlung = "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">"
                                   "<CstmrCdtTrfInitn></CstmrCdtTrfInitn></Document>";

// Defaults to a standing order without an order id; the cases that test id lookup or scheduled
// orders override the defaults.
FinTS::Bestandsauftrag bestand(
    const QByteArray& dokument, std::optional<QString> kennung = std::nullopt, Art art = Art::dauerauftrag)
{
    FinTS::Bestandsauftrag b;
    b.art = art;
    b.pain = dokument;
    b.auftragsidentifikation = std::move(kennung);
    return b;
}

// Baseline order that `painDauerauftragsabgleich(ibanMiete, "750.00")` should match: the same
// recipient, amount, purpose and IBAN. It runs monthly on day 1 from 1 January 2026 and has no
// last execution.
Zahlungsauftrag miete(std::optional<QString> bankauftrag = std::nullopt)
{
    Zahlungsauftrag a;
    a.kontoID = u"konto-1"_s;
    a.art = Zahlungsauftrag::Art::dauerauftrag;
    a.empfaenger = u"Hausverwaltung"_s;
    // Stored with spaces while the bank document carries the compact `ibanMiete`, so a match
    // requires normalised IBAN comparison.
    a.iban = u"DE02 1203 0000 0000 2020 51"_s;
    a.betrag = test::d("750.00");
    a.zweck = u"Miete"_s;
    a.rhythmus = Rhythmus::monatlich;
    a.ausfuehrungstag = 1;
    a.ersteAusfuehrung = tag(2026, 1, 1);
    a.bankauftrag = std::move(bankauftrag);
    return a;
}

const char* const ibanMiete = "DE02120300000000202051";

} // namespace

// Only the IBAN and the amount vary between rows. A blank IBAN on either side, an unparsable
// document, or one with no transfer never matches; a scheduled (termin) order can still match by
// content.
TEST(Dauerauftragsabgleich, PasstNachEmpfaengerUndBetrag)
{
    Zahlungsauftrag ohneIBAN = miete();
    // A single space counts as no IBAN, so the comparison fails even though the bank side has one.
    ohneIBAN.iban = u" "_s;
    Zahlungsauftrag kleingeschrieben = miete();
    // Lowercase letters and hyphens still match the compact uppercase IBAN.
    kleingeschrieben.iban = u"de02-1203-0000-0000-2020-51"_s;
    struct Fall
    {
        const char* name;
        Zahlungsauftrag auftrag;
        FinTS::Bestandsauftrag bestand;
        bool erwartet;
    };
    const Fall faelle[] = {
        { "gleich", miete(), bestand(painDauerauftragsabgleich(ibanMiete, "750.00")), true },
        { "IBAN anders geschrieben", kleingeschrieben, bestand(painDauerauftragsabgleich(ibanMiete, "750.00")), true },
        { "Terminauftrag zaehlt auch", miete(),
            bestand(painDauerauftragsabgleich(ibanMiete, "750.00"), std::nullopt, Art::termin), true },
        { "anderer Betrag", miete(), bestand(painDauerauftragsabgleich(ibanMiete, "750.01")), false },
        { "andere IBAN", miete(), bestand(painDauerauftragsabgleich("DE89370400440532013000", "750.00")), false },
        { "gespeicherte IBAN leer", ohneIBAN, bestand(painDauerauftragsabgleich(ibanMiete, "750.00")), false },
        { "Bank ohne IBAN", miete(), bestand(painDauerauftragsabgleich(nullptr, "750.00")), false },
        { "Bank mit leerer IBAN", miete(), bestand(painDauerauftragsabgleich("", "750.00")), false },
        { "kein pain", miete(), bestand("kein XML"), false },
        { "keine Zahlung", miete(), bestand(painOhneZahlung), false },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Dauerauftragsabgleich::passt(f.auftrag, f.bestand), f.erwartet) << f.name;
}

// passender first looks up a non-blank bank order id. The id is trimmed, compared
// case-sensitively, and the first standing order with it wins; if nothing has that id, the content
// match is not tried. Without a usable id, the content must match exactly one standing order, and
// scheduled orders are ignored here although passt accepts them.
TEST(Dauerauftragsabgleich, PassenderNachKennungOderInhalt)
{
    // `gleich` and `gleichOhneKennung` have identical content and differ only in whether they
    // carry an id, which makes the content lookup ambiguous when both are present.
    const FinTS::Bestandsauftrag gleich = bestand(painDauerauftragsabgleich(ibanMiete, "750.00"), u"A1"_s);
    const FinTS::Bestandsauftrag gleichOhneKennung = bestand(painDauerauftragsabgleich(ibanMiete, "750.00"));
    // `fremd` and `fremdZweiter` share id B2 but differ in amount, so the expected `fremd` shows
    // that list order decides between them.
    const FinTS::Bestandsauftrag fremd = bestand(painDauerauftragsabgleich("DE89370400440532013000", "20.00"), u"B2"_s);
    const FinTS::Bestandsauftrag fremdZweiter
        = bestand(painDauerauftragsabgleich("DE89370400440532013000", "30.00"), u"B2"_s);
    // Matches the rent by content and carries id T3, but because it is a scheduled order, neither
    // lookup path returns it.
    const FinTS::Bestandsauftrag termin = bestand(painDauerauftragsabgleich(ibanMiete, "750.00"), u"T3"_s, Art::termin);
    struct Fall
    {
        const char* name;
        Zahlungsauftrag auftrag;
        QList<FinTS::Bestandsauftrag> unter;
        std::optional<FinTS::Bestandsauftrag> erwartet;
    };
    const Fall faelle[] = {
        // A bank order id decides alone, trimmed, and the first held order with it wins.
        { "Kennung trotz anderem Inhalt", miete(u" B2 "_s), { gleich, fremd, fremdZweiter }, fremd },
        { "Kennung ohne Treffer, kein Rueckfall auf Inhalt", miete(u"X9"_s), { gleich }, std::nullopt },
        { "Kennung nur bei Terminauftrag", miete(u"T3"_s), { termin }, std::nullopt },
        { "Kennung ist gross- und kleinschreibungsgenau", miete(u"a1"_s), { gleich }, std::nullopt },
        // Without a usable id the content decides.
        { "ohne Kennung eindeutig", miete(), { fremd, gleich }, gleich },
        { "Marker eingerichtet", miete(Zahlungsauftrag::ohneKennung), { fremd, gleichOhneKennung }, gleichOhneKennung },
        { "Leerzeichen als Kennung", miete(u"  "_s), { gleich }, gleich },
        { "mehrdeutig", miete(), { gleich, gleichOhneKennung }, std::nullopt },
        { "Terminauftrag zaehlt nicht mit", miete(), { termin, gleichOhneKennung }, gleichOhneKennung },
        { "nur Terminauftrag", miete(), { termin }, std::nullopt },
        { "keiner passt", miete(), { fremd }, std::nullopt },
        { "leere Liste", miete(), {}, std::nullopt },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Dauerauftragsabgleich::passender(f.auftrag, f.unter), f.erwartet) << f.name;
}

// unzulaessigeAenderung returns nullopt when the edit is allowed; otherwise it returns the German
// phrase for the first forbidden change. In these cases a default-constructed rule set allows no
// change, and only actual differences are checked against the flags. The bank's month and day
// lists, however, check the new order even when it is unchanged.
TEST(Dauerauftragsabgleich, UnzulaessigeAenderung)
{
    using Regeln = FinTS::Dauerauftragsaenderung;
    const Regeln nichts;
    Regeln alles;
    // The chained assignment sets all nine change flags to true.
    alles.empfaengerkontoAenderbar = alles.empfaengernameAenderbar = alles.betragAenderbar = alles.zweckAenderbar
        = alles.ersteAusfuehrungAenderbar = alles.zeiteinheitAenderbar = alles.turnusAenderbar
        = alles.ausfuehrungstagAenderbar = alles.letzteAusfuehrungAenderbar = true;
    // Takes the rules by value, so `alles` itself is not modified; the copy gets one flag flipped
    // through the pointer to member.
    auto mit = [](Regeln r, bool Regeln::*flag, bool wert) {
        r.*flag = wert;
        return r;
    };
    // A generic lambda that starts from a fresh `miete()` and applies one edit, so each row
    // differs from the baseline only where it says.
    auto geaendert = [](auto aenderung) {
        Zahlungsauftrag a = miete();
        aenderung(a);
        return a;
    };

    struct Fall
    {
        const char* name;
        Zahlungsauftrag bisher;
        Zahlungsauftrag neu;
        Regeln erlaubt;
        std::optional<QString> erwartet;
    };
    // An expected empty result means the change is accepted.
    const std::optional<QString> keine;
    const Fall faelle[] = {
        { "unveraendert, nichts erlaubt", miete(), miete(), nichts, keine },
        { "alles geaendert, alles erlaubt", miete(), geaendert([](Zahlungsauftrag& a) {
             a.iban = u"DE89370400440532013000"_s;
             a.empfaenger = u"Neu"_s;
             a.betrag = test::d("1");
             a.zweck = u"Neu"_s;
             a.ersteAusfuehrung = tag(2026, 2, 1);
             a.letzteAusfuehrung = tag(2027, 1, 1);
             a.rhythmus = Rhythmus::woechentlich;
             a.ausfuehrungstag = 5;
         }),
            alles, keine },
        // Each forbidden change with its phrase, everything else allowed.
        { "Empfaengerkonto", miete(), geaendert([](Zahlungsauftrag& a) { a.iban = u"DE89370400440532013000"_s; }),
            mit(alles, &Regeln::empfaengerkontoAenderbar, false), u"das Empfängerkonto"_s },
        { "IBAN nur anders geschrieben", miete(),
            geaendert([](Zahlungsauftrag& a) { a.iban = u"de02120300000000202051"_s; }), nichts, keine },
        { "Name", miete(), geaendert([](Zahlungsauftrag& a) { a.empfaenger = u"Hausverwaltung "_s; }),
            mit(alles, &Regeln::empfaengernameAenderbar, false), u"den Namen des Empfängers"_s },
        { "Betrag", miete(), geaendert([](Zahlungsauftrag& a) { a.betrag = test::d("760.00"); }),
            mit(alles, &Regeln::betragAenderbar, false), u"den Betrag"_s },
        { "Zweck", miete(), geaendert([](Zahlungsauftrag& a) { a.zweck = u"miete"_s; }),
            mit(alles, &Regeln::zweckAenderbar, false), u"den Verwendungszweck"_s },
        { "erste Ausfuehrung anderer Tag", miete(),
            geaendert([](Zahlungsauftrag& a) { a.ersteAusfuehrung = tag(2026, 1, 2); }),
            mit(alles, &Regeln::ersteAusfuehrungAenderbar, false), u"die erste Ausführung"_s },
        { "erste Ausfuehrung entfernt", miete(), geaendert([](Zahlungsauftrag& a) { a.ersteAusfuehrung.reset(); }),
            mit(alles, &Regeln::ersteAusfuehrungAenderbar, false), u"die erste Ausführung"_s },
        { "erste Ausfuehrung gleicher Tag, andere Uhrzeit", miete(),
            geaendert([](Zahlungsauftrag& a) { a.ersteAusfuehrung = tag(2026, 1, 1, 9); }), nichts, keine },
        { "letzte Ausfuehrung gesetzt", miete(),
            geaendert([](Zahlungsauftrag& a) { a.letzteAusfuehrung = tag(2027, 1, 1); }),
            mit(alles, &Regeln::letzteAusfuehrungAenderbar, false), u"die letzte Ausführung"_s },
        { "monatlich zu woechentlich", miete(),
            geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::woechentlich; }),
            mit(alles, &Regeln::zeiteinheitAenderbar, false), u"den Wechsel zwischen monatlich und wöchentlich"_s },
        { "monatlich zu keinem Rhythmus", miete(), geaendert([](Zahlungsauftrag& a) { a.rhythmus.reset(); }),
            mit(alles, &Regeln::zeiteinheitAenderbar, false), u"den Wechsel zwischen monatlich und wöchentlich"_s },
        { "Wechsel erlaubt, Rhythmus nicht", miete(),
            geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::woechentlich; }),
            mit(alles, &Regeln::turnusAenderbar, false), u"den Rhythmus"_s },
        { "monatlich zu vierteljaehrlich", miete(),
            geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::vierteljaehrlich; }),
            mit(alles, &Regeln::turnusAenderbar, false), u"den Rhythmus"_s },
        { "woechentlich zu keinem Rhythmus", geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::woechentlich; }),
            geaendert([](Zahlungsauftrag& a) { a.rhythmus.reset(); }), nichts, keine },
        { "Ausfuehrungstag", miete(), geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag = 99; }),
            mit(alles, &Regeln::ausfuehrungstagAenderbar, false), u"den Ausführungstag"_s },
        { "Ausfuehrungstag entfernt", miete(), geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag.reset(); }),
            mit(alles, &Regeln::ausfuehrungstagAenderbar, false), u"den Ausführungstag"_s },
        // The first forbidden change in table order wins.
        { "Reihenfolge: Konto vor Betrag", miete(), geaendert([](Zahlungsauftrag& a) {
             a.betrag = test::d("1");
             a.iban = u"DE89370400440532013000"_s;
         }),
            nichts, u"das Empfängerkonto"_s },
        { "Reihenfolge: letzte Ausfuehrung vor Rhythmus", miete(), geaendert([](Zahlungsauftrag& a) {
             a.rhythmus = Rhythmus::woechentlich;
             a.letzteAusfuehrung = tag(2027, 1, 1);
         }),
            nichts, u"die letzte Ausführung"_s },
        // The bank's lists check the changed order even when the value did not change.
        { "Rhythmus unbekannt, unveraendert", miete(), miete(),
            [] {
                // A monthly order is a 1-month interval, which is not in {3, 6}, so it is refused
                // even though nothing changed.
                Regeln r;
                r.turnusMonate = { 3, 6 };
                return r;
            }(),
            u"diesen Rhythmus - das Haus kennt ihn nicht"_s },
        { "Rhythmus bekannt", miete(), miete(),
            [] {
                Regeln r;
                r.turnusMonate = { 1, 3 };
                r.ausfuehrungstage = { 1, 15 };
                return r;
            }(),
            keine },
        { "Ausfuehrungstag unbekannt", miete(), geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag = 99; }),
            [&] {
                // Starting from `alles` leaves only the day list to refuse: the 1-month interval
                // is allowed, but day 99 is not in {1, 15}.
                Regeln r = alles;
                r.turnusMonate = { 1 };
                r.ausfuehrungstage = { 1, 15 };
                return r;
            }(),
            u"diesen Ausführungstag - das Haus kennt ihn nicht"_s },
        { "Rhythmus vor Ausfuehrungstag", miete(), geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag = 2; }),
            [&] {
                // Both lists fail here (1 is not in {2}, and 2 is not in {1}), and the interval
                // phrase is the one reported, so the interval is checked before the day.
                Regeln r = alles;
                r.turnusMonate = { 2 };
                r.ausfuehrungstage = { 1 };
                return r;
            }(),
            u"diesen Rhythmus - das Haus kennt ihn nicht"_s },
        { "ohne Ausfuehrungstag keine Tagespruefung", geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag.reset(); }),
            geaendert([](Zahlungsauftrag& a) { a.ausfuehrungstag.reset(); }),
            [] {
                // The order has no stored day, so the {15} list is never consulted and the edit
                // passes.
                Regeln r;
                r.ausfuehrungstage = { 15 };
                return r;
            }(),
            keine },
        { "woechentlich keine Listenpruefung",
            geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::woechentlich; }),
            geaendert([](Zahlungsauftrag& a) { a.rhythmus = Rhythmus::woechentlich; }),
            [] {
                // A weekly order skips both list checks, even though 3 and 15 would not fit it.
                Regeln r;
                r.turnusMonate = { 3 };
                r.ausfuehrungstage = { 15 };
                return r;
            }(),
            keine },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Dauerauftragsabgleich::unzulaessigeAenderung(f.bisher, f.neu, f.erlaubt), f.erwartet) << f.name;
}

// The day sent to the bank: a weekly order goes out with the weekday of its first execution
// (1 Monday … 7 Sunday) whatever day it stores; a monthly one with its day, else the day of
// the month of its first execution.
TEST(Dauerauftragsabgleich, GesendeterAusfuehrungstag)
{
    // Each row overrides the rhythm, stored day and first execution of the rent order. Row checks:
    // 8 March 2026 is a Sunday, so 7; a quarterly order counts as monthly and falls back to
    // day-of-month 4; 99 passes through unchanged; 6 March without a rhythm is treated as weekly
    // and gives Friday, 5; a weekly order with no first execution expects 1.
    struct Fall
    {
        const char* name;
        std::optional<Rhythmus> rhythmus;
        std::optional<int> gespeichert;
        std::optional<QDateTime> erste;
        int erwartet;
    };
    const Fall faelle[] = {
        // 4 March 2026 is a Wednesday.
        { "weekly, stored day of the month 20", Rhythmus::woechentlich, 20, tag(2026, 3, 4), 3 },
        { "weekly, held weekday 5", Rhythmus::woechentlich, 5, tag(2026, 3, 4), 3 },
        { "weekly without a day", Rhythmus::woechentlich, std::nullopt, tag(2026, 3, 8), 7 },
        // Just after midnight local time: the local calendar's day counts.
        { "weekly, local midnight", Rhythmus::woechentlich, std::nullopt, tag(2026, 3, 9, 0), 1 },
        { "monthly with a day", Rhythmus::monatlich, 15, tag(2026, 3, 4), 15 },
        { "monthly without a day", Rhythmus::vierteljaehrlich, std::nullopt, tag(2026, 3, 4), 4 },
        { "monthly, last day", Rhythmus::monatlich, 99, tag(2026, 3, 4), 99 },
        { "no rhythm counts as weekly", std::nullopt, 20, tag(2026, 3, 6), 5 },
        { "weekly without first execution", Rhythmus::woechentlich, 20, std::nullopt, 1 },
    };
    // The order is rebuilt each iteration so earlier rows cannot leak into later ones.
    for (const Fall& f : faelle) {
        Zahlungsauftrag a = miete();
        a.rhythmus = f.rhythmus;
        a.ausfuehrungstag = f.gespeichert;
        a.ersteAusfuehrung = f.erste;
        EXPECT_EQ(Dauerauftragsabgleich::ausfuehrungstag(a), f.erwartet) << f.name;
    }
}

// A held weekly order keeps the bank's weekday; the standing-order window rebuilds it without
// one. Where the day may not change, that alone must not refuse the change; a new first
// execution on another weekday must.
TEST(Dauerauftragsabgleich, WoechentlicherTagWieGesendet)
{
    // Every flag is allowed except the execution day, so only a change in the day that is sent can
    // cause a refusal.
    FinTS::Dauerauftragsaenderung tagFest;
    tagFest.empfaengerkontoAenderbar = tagFest.empfaengernameAenderbar = tagFest.betragAenderbar
        = tagFest.zweckAenderbar = tagFest.ersteAusfuehrungAenderbar = tagFest.zeiteinheitAenderbar
        = tagFest.turnusAenderbar = tagFest.letzteAusfuehrungAenderbar = true;
    tagFest.ausfuehrungstagAenderbar = false;

    // A weekly order whose stored day 5 agrees with its Friday first execution.
    Zahlungsauftrag gehalten = miete(u"DA-7"_s);
    gehalten.rhythmus = Rhythmus::woechentlich;
    gehalten.ausfuehrungstag = 5;
    gehalten.ersteAusfuehrung = tag(2026, 3, 6); // a Friday

    struct Fall
    {
        const char* name;
        std::function<void(Zahlungsauftrag&)> aendere;
        std::optional<QString> erwartet;
    };
    const Fall faelle[] = {
        { "only the amount, no day stored", [](Zahlungsauftrag& a) {
             // Dropping the stored day leaves the sent weekday derived from Friday 6 March, still
             // 5, so only the amount differs.
             a.ausfuehrungstag.reset();
             a.betrag = test::d("800.00");
         },
            std::nullopt },
        { "untouched", [](Zahlungsauftrag&) {}, std::nullopt },
        { "first execution on a Monday", [](Zahlungsauftrag& a) {
             // Monday 9 March makes the sent day 1 instead of 5, which is refused.
             a.ausfuehrungstag.reset();
             a.ersteAusfuehrung = tag(2026, 3, 9);
         },
            u"den Ausführungstag"_s },
        { "to monthly on the 6th", [](Zahlungsauftrag& a) {
             // Monthly on the 6th sends 6 rather than 5; the rhythm change itself is allowed, so
             // the day is what gets reported.
             a.rhythmus = Rhythmus::monatlich;
             a.ausfuehrungstag = 6;
         },
            u"den Ausführungstag"_s },
    };
    for (const Fall& f : faelle) {
        // A fresh copy for each row keeps edits from accumulating on `gehalten`.
        Zahlungsauftrag neu = gehalten;
        f.aendere(neu);
        EXPECT_EQ(Dauerauftragsabgleich::unzulaessigeAenderung(gehalten, neu, tagFest), f.erwartet) << f.name;
    }
    // Monthly orders keep comparing the stored day: with and without one differ.
    Zahlungsauftrag ohneTag = miete();
    // The derived day of month would also be 1 (from 1 January), yet removing the stored 1 is
    // refused, so monthly orders compare the stored value, not the day that is sent.
    ohneTag.ausfuehrungstag.reset();
    EXPECT_EQ(Dauerauftragsabgleich::unzulaessigeAenderung(miete(), ohneTag, tagFest), u"den Ausführungstag"_s);
    EXPECT_EQ(Dauerauftragsabgleich::unzulaessigeAenderung(miete(), miete(), tagFest), std::nullopt);
}
