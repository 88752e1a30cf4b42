#pragma once

#include <QString>

// The fixed texts that tell the user whether an order window can hand its order to the bank.
namespace pq::Auftragsstand {

inline const QString absendbar = QStringLiteral(
    "\u201EWeiter\u201C übergibt den Auftrag an die Bank. Vor der Freigabe prüft sie, ob der Empfängername zum "
    "Konto passt.");
inline const QString nochNichtAbsendbar
    = QStringLiteral("Noch nicht absendbar: Pennyquill stellt den Auftrag vollständig zusammen, übergibt ihn aber "
                     "noch nicht an die Bank. Legen Sie ihn so lange in den Ausgangskorb.");
inline const QString knopfHilfe = QStringLiteral("Das Absenden an die Bank ist noch nicht eingebaut");
// An order with an execution day after today is kept, not sent: the banking service would
// carry it out at once.
inline const QString termin
    = QStringLiteral("Terminüberweisungen schickt Pennyquill nicht an die Bank. Der Auftrag wird im Ausgangskorb "
                     "abgelegt und lässt sich am Ausführungstag von dort senden.");

} // namespace pq::Auftragsstand
