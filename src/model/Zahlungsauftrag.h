#pragma once

#include "model/Decimal.h"
#include "model/Json.h"
#include "model/RawValue.h"
#include "model/Uuid.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>

namespace pq {

// One payment order of any kind: SEPA transfer, transfer between own accounts,
// foreign-currency transfer, standing order or direct-debit mandate. One record type with a
// kind field serves all of them; fields a kind does not use stay absent. The record enforces
// no combination of fields: every combination can be stored.
struct Zahlungsauftrag
{
    // The kind of an order, in the order of menus and pickers.
    enum class Art { ueberweisung, umbuchung, fremdwaehrung, dauerauftrag, lastschrift };
    // The direct-debit scheme; raw values are the SEPA local instrument codes.
    enum class Lastschriftart { basis, firmen };
    // The SEPA sequence type of a direct debit; raw values are the SEPA codes.
    enum class Sequenz { einmalig, erste, wiederkehrend, letzte };
    // Who bears the charges of a foreign transfer; raw values are the charge codes.
    enum class Gebuehrenregel { geteilt, auftraggeber, empfaenger };
    // The interval of a standing order.
    enum class Rhythmus { woechentlich, monatlich, zweimonatlich, vierteljaehrlich, halbjaehrlich, jaehrlich };

    QString id = Uuid::neu(); // UUID text, upper case
    QString kontoID;
    QString empfaenger;
    QString iban;
    std::optional<QString> bic;
    Decimal betrag;
    QString zweck;
    std::optional<QDateTime> termin;
    QString tanVerfahren;
    QDateTime erstelltAm = QDateTime::currentDateTimeUtc();
    std::optional<Art> art;
    std::optional<QString> waehrung;
    std::optional<QString> empfaengerStrasse;
    std::optional<QString> empfaengerOrt;
    std::optional<QString> empfaengerLand;
    std::optional<QString> bankName;
    std::optional<QString> bankStrasse;
    std::optional<QString> bankOrt;
    std::optional<Gebuehrenregel> gebuehren;
    std::optional<QString> zielkontoID;
    std::optional<QString> mandatsreferenz;
    std::optional<QDateTime> mandatsdatum;
    std::optional<Lastschriftart> lastschriftart;
    std::optional<Sequenz> sequenz;
    std::optional<QDateTime> faelligkeit;
    std::optional<QString> sammelkennung; // UUID text shared by the orders of one batch direct debit
    std::optional<Rhythmus> rhythmus;
    std::optional<int> ausfuehrungstag; // day of the month; 99 = last day of the month
    std::optional<QDateTime> ersteAusfuehrung;
    std::optional<QDateTime> letzteAusfuehrung; // absent: without end
    std::optional<QString> bankauftrag; // the bank's order id, or `ohneKennung`

    bool operator==(const Zahlungsauftrag&) const = default;

    // Stored in `bankauftrag` when the bank accepted a new standing order without
    // returning an order identification.
    static inline const QString ohneKennung = QStringLiteral("eingerichtet");

    // Orders of old files carry no kind; they are transfers.
    Art artOderUeberweisung() const { return art.value_or(Art::ueberweisung); }
    bool istLastschrift() const { return art == Art::lastschrift; }
    // A present but empty currency stays empty.
    QString waehrungOderEuro() const { return waehrung.value_or(QStringLiteral("EUR")); }
    // Present and not empty; blanks count as present.
    bool istBeiDerBank() const { return bankauftrag && !bankauftrag->isEmpty(); }
    // The bank's order identification usable to change or delete the order at the bank:
    // the trimmed `bankauftrag`, absent when empty or the marker `ohneKennung`.
    std::optional<QString> bankkennung() const;
    // The debtor of a direct debit is kept in `empfaenger`.
    const QString& zahlungspflichtiger() const { return empfaenger; }
    // The due-date text of the lists ("Sofort", "Termin 05.03.2026", "Einzug am …",
    // "monatlich am 15., unbegrenzt" …), dates in the local time zone.
    QString faelligkeitText() const;

    // Every case of one of the five enumerations, in the order of menus and pickers.
    template <class E> static QList<E> allCases();
};

template <class E> QList<E> Zahlungsauftrag::allCases()
{
    using Z = Zahlungsauftrag;
    if constexpr (std::is_same_v<E, Z::Art>)
        return { E::ueberweisung, E::umbuchung, E::fremdwaehrung, E::dauerauftrag, E::lastschrift };
    else if constexpr (std::is_same_v<E, Z::Lastschriftart>)
        return { E::basis, E::firmen };
    else if constexpr (std::is_same_v<E, Z::Sequenz>)
        return { E::einmalig, E::erste, E::wiederkehrend, E::letzte };
    else if constexpr (std::is_same_v<E, Z::Gebuehrenregel>)
        return { E::geteilt, E::auftraggeber, E::empfaenger };
    else {
        static_assert(std::is_same_v<E, Z::Rhythmus>, "not an enumeration of Zahlungsauftrag");
        return { E::woechentlich, E::monatlich, E::zweimonatlich, E::vierteljaehrlich, E::halbjaehrlich, E::jaehrlich };
    }
}

// Raw values (also the `id` of each case in lists and pickers). fromRaw matches exactly,
// case-sensitively.
QString rawValue(Zahlungsauftrag::Art e);
QString rawValue(Zahlungsauftrag::Lastschriftart e);
QString rawValue(Zahlungsauftrag::Sequenz e);
QString rawValue(Zahlungsauftrag::Gebuehrenregel e);
QString rawValue(Zahlungsauftrag::Rhythmus e);
template <> std::optional<Zahlungsauftrag::Art> fromRaw<Zahlungsauftrag::Art>(const QString& raw);
template <> std::optional<Zahlungsauftrag::Lastschriftart> fromRaw<Zahlungsauftrag::Lastschriftart>(const QString& raw);
template <> std::optional<Zahlungsauftrag::Sequenz> fromRaw<Zahlungsauftrag::Sequenz>(const QString& raw);
template <> std::optional<Zahlungsauftrag::Gebuehrenregel> fromRaw<Zahlungsauftrag::Gebuehrenregel>(const QString& raw);
template <> std::optional<Zahlungsauftrag::Rhythmus> fromRaw<Zahlungsauftrag::Rhythmus>(const QString& raw);

// Texts and properties of the kinds.
QString titel(Zahlungsauftrag::Art art); // "Neue Überweisung" (menu entry for a new order)
QString fensterTitel(Zahlungsauftrag::Art art); // "Überweisung" (window, list row)
QString symbolName(Zahlungsauftrag::Art art);
QString geschaeftsvorfall(Zahlungsauftrag::Art art); // the FinTS segment that permits the kind
bool imAusgangskorb(Zahlungsauftrag::Art art); // orders of the kind wait in the outbox

QString titel(Zahlungsauftrag::Lastschriftart art);
QString titel(Zahlungsauftrag::Sequenz sequenz);
// The sequence types to which the lead times of first debits apply.
bool istErstlastschrift(Zahlungsauftrag::Sequenz sequenz);
QString titel(Zahlungsauftrag::Gebuehrenregel regel);
QString titel(Zahlungsauftrag::Rhythmus rhythmus);
// Months between two executions; none for the weekly rhythm.
std::optional<int> monate(Zahlungsauftrag::Rhythmus rhythmus);

namespace json {
template <> struct Codec<Zahlungsauftrag>
{
    static void write(Writer& w, const Zahlungsauftrag& a);
    static Zahlungsauftrag read(const Value& v);
};
} // namespace json

} // namespace pq
