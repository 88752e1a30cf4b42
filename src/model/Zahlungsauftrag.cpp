/*
 * Maps the enumerations of a payment order to their stored text and back, gives German labels,
 * icon names and business codes for each kind, builds the due-date line shown in lists, and reads
 * and writes orders as JSON. Each enumeration has one constexpr table of value and text, and both
 * rawValue and fromRaw search that table. The label helpers switch over every enumerator, so their
 * trailing empty result is reached only for a value outside them.
 */
#include "model/Zahlungsauftrag.h"

#include "model/CSV.h"
#include "model/Dauerauftragsplan.h"

#include <array>
#include <utility>

namespace pq {

namespace {

using Z = Zahlungsauftrag;

// Rows pairing an enumerator with its stored text; N is the row count, fixed at compile time.
template <class E, std::size_t N> using RawTabelle = std::array<std::pair<E, const char16_t*>, N>;

// Kinds and rhythms are stored as German words; the debit, sequence and fee tables use short
// upper-case codes such as OOFF or SHA.
constexpr RawTabelle<Z::Art, 5> artRaw { {
    { Z::Art::ueberweisung, u"ueberweisung" },
    { Z::Art::umbuchung, u"umbuchung" },
    { Z::Art::fremdwaehrung, u"fremdwaehrung" },
    { Z::Art::dauerauftrag, u"dauerauftrag" },
    { Z::Art::lastschrift, u"lastschrift" },
} };
constexpr RawTabelle<Z::Lastschriftart, 2> lastschriftartRaw { {
    { Z::Lastschriftart::basis, u"CORE" },
    { Z::Lastschriftart::firmen, u"B2B" },
} };
constexpr RawTabelle<Z::Sequenz, 4> sequenzRaw { {
    { Z::Sequenz::einmalig, u"OOFF" },
    { Z::Sequenz::erste, u"FRST" },
    { Z::Sequenz::wiederkehrend, u"RCUR" },
    { Z::Sequenz::letzte, u"FNAL" },
} };
constexpr RawTabelle<Z::Gebuehrenregel, 3> gebuehrenRaw { {
    { Z::Gebuehrenregel::geteilt, u"SHA" },
    { Z::Gebuehrenregel::auftraggeber, u"OUR" },
    { Z::Gebuehrenregel::empfaenger, u"BEN" },
} };
constexpr RawTabelle<Z::Rhythmus, 6> rhythmusRaw { {
    { Z::Rhythmus::woechentlich, u"woechentlich" },
    { Z::Rhythmus::monatlich, u"monatlich" },
    { Z::Rhythmus::zweimonatlich, u"zweimonatlich" },
    { Z::Rhythmus::vierteljaehrlich, u"vierteljaehrlich" },
    { Z::Rhythmus::halbjaehrlich, u"halbjaehrlich" },
    { Z::Rhythmus::jaehrlich, u"jaehrlich" },
} };

template <class E, std::size_t N> QString rawAus(const RawTabelle<E, N>& tabelle, E e)
{
    // A linear search suits tables of at most six rows; a value without a row gives an empty
    // string.
    for (const auto& [wert, raw] : tabelle) {
        if (wert == e)
            return QString::fromUtf16(raw);
    }
    return {};
}

template <class E, std::size_t N> std::optional<E> ausRaw(const RawTabelle<E, N>& tabelle, const QString& text)
{
    // The match is exact and case-sensitive: "SHA" gives Gebuehrenregel::geteilt, while "sha" or
    // an unknown code gives nullopt.
    for (const auto& [wert, raw] : tabelle) {
        if (text == QStringView(raw))
            return wert;
    }
    return std::nullopt;
}

QString tagText(const QDateTime& zeitpunkt)
{
    return CSV::dateString(zeitpunkt);
}

// Number of the execution day as the lists show it behind the rhythm's title.
QString ausfuehrungstagText(int tag)
{
    // The month-end marker is shown as a word; any other day becomes its number with a period, so
    // 15 gives "15.".
    if (tag == Dauerauftragsplan::monatsletzter)
        return QStringLiteral("Monatsletzten");
    return QString::number(tag) + QLatin1Char('.');
}

QString dauerauftragText(const Zahlungsauftrag& a)
{
    // Without a rhythm, only the kind's name is shown.
    if (!a.rhythmus)
        return QStringLiteral("Dauerauftrag");
    QString tag;
    // Weekly orders get no day number. Example: monthly on day 1 with no last execution gives
    // "monatlich am 1., unbegrenzt".
    if (*a.rhythmus != Z::Rhythmus::woechentlich && a.ausfuehrungstag)
        tag = ausfuehrungstagText(*a.ausfuehrungstag);
    const QString ende
        = a.letzteAusfuehrung ? QStringLiteral("bis ") + tagText(*a.letzteAusfuehrung) : QStringLiteral("unbegrenzt");
    return titel(*a.rhythmus) + QLatin1Char(' ') + tag + QStringLiteral(", ") + ende;
}

} // namespace

std::optional<QString> Zahlungsauftrag::bankkennung() const
{
    // The text is trimmed first, so a reference of only blanks counts as none, as does the
    // ohneKennung marker; otherwise the trimmed text is returned.
    const QString kennung = bankauftrag.value_or(QString()).trimmed();
    if (kennung.isEmpty() || kennung == ohneKennung)
        return std::nullopt;
    return kennung;
}

QString Zahlungsauftrag::faelligkeitText() const
{
    // Switching on artOderUeberweisung treats an order without a kind as a transfer. Example: a
    // transfer with termin set gives "Termin " followed by the CSV date text, and without termin
    // it gives "Sofort".
    switch (artOderUeberweisung()) {
    case Art::dauerauftrag:
        return dauerauftragText(*this);
    case Art::lastschrift:
        // A direct debit shows its collection date when faelligkeit is set, and the bare word
        // otherwise.
        return faelligkeit ? QStringLiteral("Einzug am ") + tagText(*faelligkeit) : QStringLiteral("Lastschrift");
    case Art::ueberweisung:
    case Art::umbuchung:
    case Art::fremdwaehrung:
        break;
    }
    return termin ? QStringLiteral("Termin ") + tagText(*termin) : QStringLiteral("Sofort");
}

QString rawValue(Zahlungsauftrag::Art e)
{
    // These overloads and the fromRaw specialisations below read the same tables, so rawValue
    // followed by fromRaw gives back the original value.
    return rawAus(artRaw, e);
}
QString rawValue(Zahlungsauftrag::Lastschriftart e)
{
    return rawAus(lastschriftartRaw, e);
}
QString rawValue(Zahlungsauftrag::Sequenz e)
{
    return rawAus(sequenzRaw, e);
}
QString rawValue(Zahlungsauftrag::Gebuehrenregel e)
{
    return rawAus(gebuehrenRaw, e);
}
QString rawValue(Zahlungsauftrag::Rhythmus e)
{
    return rawAus(rhythmusRaw, e);
}

template <> std::optional<Zahlungsauftrag::Art> fromRaw<Zahlungsauftrag::Art>(const QString& raw)
{
    return ausRaw(artRaw, raw);
}
template <> std::optional<Zahlungsauftrag::Lastschriftart> fromRaw<Zahlungsauftrag::Lastschriftart>(const QString& raw)
{
    return ausRaw(lastschriftartRaw, raw);
}
template <> std::optional<Zahlungsauftrag::Sequenz> fromRaw<Zahlungsauftrag::Sequenz>(const QString& raw)
{
    return ausRaw(sequenzRaw, raw);
}
template <> std::optional<Zahlungsauftrag::Gebuehrenregel> fromRaw<Zahlungsauftrag::Gebuehrenregel>(const QString& raw)
{
    return ausRaw(gebuehrenRaw, raw);
}
template <> std::optional<Zahlungsauftrag::Rhythmus> fromRaw<Zahlungsauftrag::Rhythmus>(const QString& raw)
{
    return ausRaw(rhythmusRaw, raw);
}

QString titel(Zahlungsauftrag::Art art)
{
    // Headings for a new order of each kind.
    switch (art) {
    case Z::Art::ueberweisung:
        return QStringLiteral("Neue Überweisung");
    case Z::Art::umbuchung:
        return QStringLiteral("Neue Umbuchung");
    case Z::Art::fremdwaehrung:
        return QStringLiteral("Neue Überweisung in Fremdwährung");
    case Z::Art::dauerauftrag:
        return QStringLiteral("Neuer Dauerauftrag");
    case Z::Art::lastschrift:
        return QStringLiteral("Neues Lastschriftmandat");
    }
    return {};
}

QString fensterTitel(Zahlungsauftrag::Art art)
{
    switch (art) {
    case Z::Art::ueberweisung:
        return QStringLiteral("Überweisung");
    case Z::Art::umbuchung:
        return QStringLiteral("Umbuchung");
    case Z::Art::fremdwaehrung:
        return QStringLiteral("Überweisung in Fremdwährung");
    case Z::Art::dauerauftrag:
        return QStringLiteral("Dauerauftrag");
    case Z::Art::lastschrift:
        return QStringLiteral("Lastschrift");
    }
    return {};
}

QString symbolName(Zahlungsauftrag::Art art)
{
    switch (art) {
    case Z::Art::ueberweisung:
        return QStringLiteral("arrow.left.arrow.right");
    case Z::Art::umbuchung:
        return QStringLiteral("arrow.left.arrow.right.circle");
    case Z::Art::fremdwaehrung:
        return QStringLiteral("globe");
    case Z::Art::dauerauftrag:
        return QStringLiteral("clock.arrow.circlepath");
    case Z::Art::lastschrift:
        return QStringLiteral("arrow.down.circle");
    }
    return {};
}

QString geschaeftsvorfall(Zahlungsauftrag::Art art)
{
    switch (art) {
    case Z::Art::ueberweisung:
        return QStringLiteral("HKCCS");
    case Z::Art::umbuchung:
        return QStringLiteral("HKCUM");
    case Z::Art::fremdwaehrung:
        return QStringLiteral("HKAUP");
    case Z::Art::dauerauftrag:
        return QStringLiteral("HKCDE");
    case Z::Art::lastschrift:
        return QStringLiteral("HKDSE");
    }
    return {};
}

bool imAusgangskorb(Zahlungsauftrag::Art art)
{
    // Standing orders are the only kind kept out of the outbox.
    return art != Z::Art::dauerauftrag;
}

QString titel(Zahlungsauftrag::Lastschriftart art)
{
    switch (art) {
    case Z::Lastschriftart::basis:
        return QStringLiteral("Basislastschrift (Privatkunden, Vereine)");
    case Z::Lastschriftart::firmen:
        return QStringLiteral("Firmenlastschrift (B2B)");
    }
    return {};
}

QString titel(Zahlungsauftrag::Sequenz sequenz)
{
    switch (sequenz) {
    case Z::Sequenz::einmalig:
        return QStringLiteral("einmalig");
    case Z::Sequenz::erste:
        return QStringLiteral("erstmalig");
    case Z::Sequenz::wiederkehrend:
        return QStringLiteral("wiederkehrend");
    case Z::Sequenz::letzte:
        return QStringLiteral("letztmalig");
    }
    return {};
}

bool istErstlastschrift(Zahlungsauftrag::Sequenz sequenz)
{
    // OOFF and FRST both count as a first debit; RCUR and FNAL do not.
    return sequenz == Z::Sequenz::einmalig || sequenz == Z::Sequenz::erste;
}

QString titel(Zahlungsauftrag::Gebuehrenregel regel)
{
    switch (regel) {
    case Z::Gebuehrenregel::geteilt:
        return QStringLiteral("Jeder Beteiligte trägt seine eigenen Kosten.");
    case Z::Gebuehrenregel::auftraggeber:
        return QStringLiteral("Ich trage alle Kosten.");
    case Z::Gebuehrenregel::empfaenger:
        return QStringLiteral("Der Empfänger trägt alle Kosten.");
    }
    return {};
}

QString titel(Zahlungsauftrag::Rhythmus rhythmus)
{
    switch (rhythmus) {
    case Z::Rhythmus::woechentlich:
        return QStringLiteral("wöchentlich");
    case Z::Rhythmus::monatlich:
        // The titles of monthly-based rhythms end in "am" because dauerauftragText appends the
        // day; the weekly title has no "am", matching the day that is left out there.
        return QStringLiteral("monatlich am");
    case Z::Rhythmus::zweimonatlich:
        return QStringLiteral("zweimonatlich am");
    case Z::Rhythmus::vierteljaehrlich:
        return QStringLiteral("vierteljährlich am");
    case Z::Rhythmus::halbjaehrlich:
        return QStringLiteral("halbjährlich am");
    case Z::Rhythmus::jaehrlich:
        return QStringLiteral("jährlich am");
    }
    return {};
}

std::optional<int> monate(Zahlungsauftrag::Rhythmus rhythmus)
{
    // The step between executions in months, for example 3 for vierteljaehrlich; weekly orders
    // have no month step and give nullopt.
    switch (rhythmus) {
    case Z::Rhythmus::woechentlich:
        return std::nullopt;
    case Z::Rhythmus::monatlich:
        return 1;
    case Z::Rhythmus::zweimonatlich:
        return 2;
    case Z::Rhythmus::vierteljaehrlich:
        return 3;
    case Z::Rhythmus::halbjaehrlich:
        return 6;
    case Z::Rhythmus::jaehrlich:
        return 12;
    }
    return std::nullopt;
}

namespace json {

void Codec<Zahlungsauftrag>::write(Writer& w, const Zahlungsauftrag& a)
{
    w.startObject();
    w.field(u"id", a.id);
    w.field(u"kontoID", a.kontoID);
    w.field(u"empfaenger", a.empfaenger);
    w.field(u"iban", a.iban);
    w.optionalField(u"bic", a.bic);
    w.field(u"betrag", a.betrag);
    w.field(u"zweck", a.zweck);
    w.optionalField(u"termin", a.termin);
    w.field(u"tanVerfahren", a.tanVerfahren);
    w.field(u"erstelltAm", a.erstelltAm);
    // The fields from art onward are optional. An order written without art reads back with art
    // absent, and artOderUeberweisung then counts it as a transfer.
    w.optionalField(u"art", a.art);
    w.optionalField(u"waehrung", a.waehrung);
    w.optionalField(u"empfaengerStrasse", a.empfaengerStrasse);
    w.optionalField(u"empfaengerOrt", a.empfaengerOrt);
    w.optionalField(u"empfaengerLand", a.empfaengerLand);
    w.optionalField(u"bankName", a.bankName);
    w.optionalField(u"bankStrasse", a.bankStrasse);
    w.optionalField(u"bankOrt", a.bankOrt);
    w.optionalField(u"gebuehren", a.gebuehren);
    w.optionalField(u"zielkontoID", a.zielkontoID);
    w.optionalField(u"mandatsreferenz", a.mandatsreferenz);
    w.optionalField(u"mandatsdatum", a.mandatsdatum);
    w.optionalField(u"lastschriftart", a.lastschriftart);
    w.optionalField(u"sequenz", a.sequenz);
    w.optionalField(u"faelligkeit", a.faelligkeit);
    w.optionalField(u"sammelkennung", a.sammelkennung);
    w.optionalField(u"rhythmus", a.rhythmus);
    w.optionalField(u"ausfuehrungstag", a.ausfuehrungstag);
    w.optionalField(u"ersteAusfuehrung", a.ersteAusfuehrung);
    w.optionalField(u"letzteAusfuehrung", a.letzteAusfuehrung);
    w.optionalField(u"bankauftrag", a.bankauftrag);
    w.endObject();
}

Zahlungsauftrag Codec<Zahlungsauftrag>::read(const Value& v)
{
    const ObjectReader r(v, u"Zahlungsauftrag");
    Zahlungsauftrag a;
    // id must pass the reader's UUID check, and sammelkennung passes the optional one. kontoID and
    // zielkontoID are taken as plain text.
    a.id = r.requiredUuid(u"id");
    a.kontoID = r.required<QString>(u"kontoID");
    a.empfaenger = r.required<QString>(u"empfaenger");
    a.iban = r.required<QString>(u"iban");
    a.bic = r.optional<QString>(u"bic");
    a.betrag = r.required<Decimal>(u"betrag");
    a.zweck = r.required<QString>(u"zweck");
    a.termin = r.optional<QDateTime>(u"termin");
    a.tanVerfahren = r.required<QString>(u"tanVerfahren");
    a.erstelltAm = r.required<QDateTime>(u"erstelltAm");
    // Enum fields are read through the Codec of their type; an order stored without them reads
    // back with those fields empty.
    a.art = r.optional<Zahlungsauftrag::Art>(u"art");
    a.waehrung = r.optional<QString>(u"waehrung");
    a.empfaengerStrasse = r.optional<QString>(u"empfaengerStrasse");
    a.empfaengerOrt = r.optional<QString>(u"empfaengerOrt");
    a.empfaengerLand = r.optional<QString>(u"empfaengerLand");
    a.bankName = r.optional<QString>(u"bankName");
    a.bankStrasse = r.optional<QString>(u"bankStrasse");
    a.bankOrt = r.optional<QString>(u"bankOrt");
    a.gebuehren = r.optional<Zahlungsauftrag::Gebuehrenregel>(u"gebuehren");
    a.zielkontoID = r.optional<QString>(u"zielkontoID");
    a.mandatsreferenz = r.optional<QString>(u"mandatsreferenz");
    a.mandatsdatum = r.optional<QDateTime>(u"mandatsdatum");
    a.lastschriftart = r.optional<Zahlungsauftrag::Lastschriftart>(u"lastschriftart");
    a.sequenz = r.optional<Zahlungsauftrag::Sequenz>(u"sequenz");
    a.faelligkeit = r.optional<QDateTime>(u"faelligkeit");
    a.sammelkennung = r.optionalUuid(u"sammelkennung");
    a.rhythmus = r.optional<Zahlungsauftrag::Rhythmus>(u"rhythmus");
    a.ausfuehrungstag = r.optional<int>(u"ausfuehrungstag");
    a.ersteAusfuehrung = r.optional<QDateTime>(u"ersteAusfuehrung");
    a.letzteAusfuehrung = r.optional<QDateTime>(u"letzteAusfuehrung");
    a.bankauftrag = r.optional<QString>(u"bankauftrag");
    return a;
}

} // namespace json

} // namespace pq
