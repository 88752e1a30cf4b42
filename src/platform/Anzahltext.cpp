/*
 * Builds count texts from a number and two given noun forms, with mit putting the number and a
 * space before wort's choice.
 */
#include "platform/Anzahltext.h"

namespace pq::Anzahltext {

QString wort(qint64 anzahl, QStringView einzahl, QStringView mehrzahl)
{
    // Negative counts such as -1 also take the plural form.
    return (anzahl == 1 ? einzahl : mehrzahl).toString();
}

QString mit(qint64 anzahl, QStringView einzahl, QStringView mehrzahl)
{
    return QString::number(anzahl) + u' ' + wort(anzahl, einzahl, mehrzahl);
}

} // namespace pq::Anzahltext
