/*
 * Checks payment orders before sending, using the length limits and character rules of
 * Pain001Export and the segments the account stores as allowed. fehler runs the checks in a fixed
 * order and returns only the first message: missing IBAN, then missing payee name, then the texts
 * and BIC through textFehler, then the segment through vorfallFehler. textFehler in turn checks
 * the name before the purpose and the purpose before the BIC.
 */
#include "formats/bank/Auftragspruefung.h"

#include "formats/bank/Pain001Export.h"

using namespace Qt::StringLiterals;

namespace pq::Auftragspruefung {

Laenge zweck(QStringView text)
{
    // The count comes from Pain001Export::sepaLaenge, so characters are counted the way the bank's
    // character set writes them, not as UTF-16 units.
    return { Pain001Export::sepaLaenge(text), Pain001Export::zweckHoechstens };
}

Laenge name(QStringView text)
{
    return { Pain001Export::sepaLaenge(text), Pain001Export::nameHoechstens };
}

QString zaehlerText(const QString& feld, const Laenge& laenge)
{
    return feld + u": "_s + QString::number(laenge.zeichen) + u" von "_s + QString::number(laenge.hoechstens)
        + u" Zeichen"_s;
}

QString gesendeterVorfall(Zahlungsauftrag::Art art)
{
    switch (art) {
    case Zahlungsauftrag::Art::ueberweisung:
    case Zahlungsauftrag::Art::umbuchung:
        return u"HKCCS"_s;
    case Zahlungsauftrag::Art::dauerauftrag:
        return u"HKCDE"_s;
    case Zahlungsauftrag::Art::fremdwaehrung:
    case Zahlungsauftrag::Art::lastschrift:
        break;
    }
    return {};
}

QString angebotenerVorfall(Zahlungsauftrag::Art art)
{
    const QString gesendet = gesendeterVorfall(art);
    // Kinds that are never sent from here fall back to the kind's own segment from
    // geschaeftsvorfall.
    return gesendet.isEmpty() ? geschaeftsvorfall(art) : gesendet;
}

std::optional<QString> textFehler(
    QStringView empfaenger, QStringView zweckText, const std::optional<QString>& bic, bool mitName)
{
    if (mitName) {
        // The length check comes first. Then a non-blank name must keep at least one character the
        // bank accepts. A blank name passes here; fehler reports a missing name on its own.
        const Laenge n = name(empfaenger);
        if (!n.passt())
            return u"Der Empfängername ist für die Bank %1 Zeichen zu lang: Sie nimmt höchstens %2."_s
                .arg(n.zeichen - n.hoechstens)
                .arg(n.hoechstens);
        if (!empfaenger.trimmed().isEmpty() && !Pain001Export::behaeltZeichen(empfaenger))
            return u"Der Empfängername enthält kein Zeichen, das die Bank annimmt. Bitte in lateinischer Schrift "
                   u"eingeben."_s;
    }
    const Laenge z = zweck(zweckText);
    if (!z.passt())
        return u"Der Verwendungszweck ist für die Bank %1 Zeichen zu lang: Sie nimmt höchstens %2 (€ zählt als "
               u"„EUR“)."_s.arg(z.zeichen - z.hoechstens)
                   .arg(z.hoechstens);
    // A BIC that is blank after Pain001Export::blank is not checked at all. The message quotes at
    // most the first 40 characters.
    if (bic && !Pain001Export::blank(*bic).isEmpty() && !Pain001Export::istBIC(*bic))
        return u"Die BIC „%1“ hat nicht die Form einer BIC: 8 oder 11 Buchstaben und Ziffern."_s.arg(bic->left(40));
    return std::nullopt;
}

std::optional<QString> vorfallFehler(Zahlungsauftrag::Art art, const BankAccount& von)
{
    const QString vorfall = gesendeterVorfall(art);
    // Kinds without a sent segment always pass, and so does an account that stores nothing about
    // the segment (value_or(true)).
    if (vorfall.isEmpty() || von.darfBeiDerBank(vorfall).value_or(true))
        return std::nullopt;
    const QString was = vorfall == u"HKCDE" ? u"Daueraufträge"_s : u"SEPA-Überweisungen"_s;
    return u"Für das Konto „%1“ erlaubt die Bank laut ihren Kontodaten keine %2 (%3). Ein Abruf holt die "
           u"aktuellen Kontodaten."_s.arg(von.displayName, was, vorfall);
}

std::optional<QString> fehler(const Zahlungsauftrag& auftrag, const BankAccount& von)
{
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    const bool umbuchung = art == Zahlungsauftrag::Art::umbuchung;
    if (Pain001Export::blank(auftrag.iban).isEmpty())
        return umbuchung ? u"Für das Zielkonto ist keine IBAN bekannt. Ein Abruf des Kontos holt sie."_s
                         : u"Die IBAN des Empfängers fehlt."_s;
    // The name check is skipped for an own-account transfer, which carries the holder's name
    // instead.
    if (!umbuchung && auftrag.empfaenger.trimmed().isEmpty())
        return u"Der Name des Empfängers fehlt."_s;
    if (auto f = textFehler(auftrag.empfaenger, auftrag.zweck, auftrag.bic, !umbuchung))
        return f;
    return vorfallFehler(art, von);
}

} // namespace pq::Auftragspruefung
