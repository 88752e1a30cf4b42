/*
 * Provides the switch's settings key from the shared key list and turns each check outcome into
 * the German sentence the settings window shows.
 */
#include "app/Meldungsquelle.h"

#include "platform/Einstellungsschluessel.h"

namespace pq {

QString Meldungsquelle::schalterSchluessel()
{
    return Einstellungsschluessel::meldungenPruefen();
}

QString Meldungsquelle::Ergebnis::klartext() const
{
    switch (art) {
    case Art::zeigt:
        // A `zeigt` result without a message still gives the sentence, with an empty title.
        return QStringLiteral("Eine Meldung liegt an: ") + (meldung ? meldung->titel : QString());
    case Art::abgeschaltet:
        return QStringLiteral("Das Nachsehen ist abgeschaltet.");
    case Art::keineAdresse:
        return QStringLiteral("Es ist keine Adresse hinterlegt.");
    case Art::nichtErreichbar:
        return QStringLiteral("Der Server war nicht erreichbar.");
    case Art::unlesbar:
        return QStringLiteral("Die Datei auf dem Server ließ sich nicht lesen.");
    case Art::nichtsFaellig:
        return QStringLiteral("Nachgesehen – es liegt nichts an.");
    }
    // Reached only for a value outside the enum's listed members.
    return {};
}

} // namespace pq

#include "moc_Meldungsquelle.cpp"
