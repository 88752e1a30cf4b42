#include "app/Credits.h"

#include "model/BankDirectory.h"

namespace pq::Credits {

QString copyright()
{
    return QStringLiteral("© 2026 Pennyquill. Alle Rechte vorbehalten.");
}

Credit institutsliste(const Bankenliste::Kopf& kopf)
{
    const QString anzahl = QString::number(kopf.anzahl);
    if (kopf.fassung < 1) {
        // A list without format version is the one built from Debian's hbci4j package.
        return Credit {
            QStringLiteral("FinTS-Institutsliste"),
            QStringLiteral("Datenbestand von HBCI4Java · https://github.com/hbci4j/hbci4java"),
            QStringLiteral("GNU Lesser General Public License 2.1"),
            QStringLiteral("Bankleitzahlen, Namen, BIC und FinTS-Adressen von ") + anzahl
                + QStringLiteral(" Instituten. Daran erkennt das Programm die Bank schon an der IBAN allein. "
                                 "Die Daten stammen aus dem Debian-Paket libhbci4j-core-java und liegen als "
                                 "eigene, austauschbare Datei neben dem Programm."),
        };
    }
    return Credit {
        QStringLiteral("FinTS-Institutsliste"),
        QStringLiteral("Bankleitzahlendatei der Deutschen Bundesbank, dazu eigene Messungen"),
        QStringLiteral("amtliche Daten, dazu eigene Erhebung"),
        QStringLiteral("Bankleitzahlen, Namen, Orte und BIC stammen aus der Bankleitzahlendatei der Deutschen "
                       "Bundesbank. Die FinTS-Adresse steht in keiner amtlichen Datei, sie wird gemessen; als "
                       "bestätigt gilt eine Adresse erst, wenn das Institut in einem anonymen Dialog seine eigene "
                       "Bankleitzahl genannt hat. ")
            + anzahl + QStringLiteral(" Institute, Stand ") + kopf.stand + QStringLiteral("."),
    };
}

Credit institutsliste()
{
    return institutsliste(BankDirectory::shared().kopf);
}

QList<Credit> bestandteile()
{
    // The program runs on Linux: it credits what it really ships and links, not a vendor's
    // platform frameworks it never uses.
    return {
        institutsliste(),
        Credit {
            QStringLiteral("Symbole"),
            QStringLiteral("eigene Zeichnungen"),
            QStringLiteral("Bestandteil des Programms, unter dessen Bedingungen"),
            QStringLiteral("Die Symbole in Seitenleiste, Werkzeugleiste und Listen sind eigene Strichzeichnungen, die "
                           "das Programm mitbringt; sie erscheinen gleich, welches Symbolthema der Rechner "
                           "eingestellt hat. Das Programmsymbol ist von Hand gezeichnet."),
        },
        Credit {
            QStringLiteral("Qt 6, OpenSSL 3, ICU, libsecret, libdfp (decNumber), RapidJSON"),
            QStringLiteral("The Qt Company, OpenSSL Project, Unicode Inc., GNOME-Projekt, IBM, Tencent"),
            QStringLiteral("LGPL 3, Apache License 2.0, Unicode License, LGPL 2.1, ICU License, MIT License"),
            QStringLiteral("Oberfläche, Diagramm, Verschlüsselung und Schlüsselableitung, Schlüsselbund, "
                           "Dezimalrechnung und JSON. Bezogen aus den Paketen der Distribution."),
        },
    };
}

} // namespace pq::Credits
