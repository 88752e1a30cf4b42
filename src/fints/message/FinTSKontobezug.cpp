/*
 * Builds the account reference sent in order segments, copied from an account in the user
 * parameter data or filled by hand, and writes it as a national or international group.
 */
#include "fints/message/FinTSKontobezug.h"

#include "fints/message/FinTSBenutzerparameter.h"

namespace pq::FinTS {

Kontobezug Kontobezug::aus(const GemeldetesKonto& konto)
{
    Kontobezug bezug;
    bezug.kontonummer = konto.kontonummer;
    bezug.unterkonto = konto.unterkonto;
    bezug.laendercode = konto.laendercode;
    bezug.bankleitzahl = konto.bankleitzahl;
    bezug.iban = konto.iban;
    // BIC is not copied, and nationaleKontoverbindung keeps its default of true.
    bezug.erlaubteVorfaelle = konto.erlaubteVorfaelle;
    return bezug;
}

QString Kontobezug::bezeichnung() const
{
    // An IBAN that is present but empty counts as none.
    return iban && !iban->isEmpty() ? *iban : kontonummer;
}

bool Kontobezug::darf(const QString& kennung) const
{
    // An empty list allows every segment id, so an account without known parameter data is never
    // blocked here.
    return erlaubteVorfaelle.isEmpty() || erlaubteVorfaelle.contains(kennung);
}

Element Kontobezug::national() const
{
    return Element::gruppe({ kontonummer, unterkonto.value_or(QString()), laendercode, bankleitzahl });
}

Element Kontobezug::international() const
{
    // Missing optional parts are written as empty strings, so each part keeps its position in the
    // group.
    if (!nationaleKontoverbindung)
        return Element::gruppe({ iban.value_or(QString()), bic.value_or(QString()) });
    return Element::gruppe({ iban.value_or(QString()), bic.value_or(QString()), kontonummer,
        unterkonto.value_or(QString()), laendercode, bankleitzahl });
}

} // namespace pq::FinTS
