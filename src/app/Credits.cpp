#include "app/Credits.h"

#include "model/BankDirectory.h"

namespace pq::Credits {

QString copyright()
{
    return QStringLiteral("© 2026 Pennyquill. Alle Rechte vorbehalten.");
}

Credit institutsliste(const Bankenliste::Kopf& kopf)
{
    // The count is printed without digit grouping, so 12345 institutes read as "12345".
    const QString anzahl = QString::number(kopf.anzahl);
    // Any format version below one, zero or negative, picks this wording, which uses only the
    // count and not the header's date.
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
    // From version one on, the text ends with the count and the header's date string as it stands;
    // with a count of 3 and a date text D it ends "3 Institute, Stand D.".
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
    // Reads the header of the shared directory on every call instead of keeping a copy.
    return institutsliste(BankDirectory::shared().kopf);
}

namespace {

// One library the program links (or, for header-only ones, compiles in), as the distribution
// ships it.
Credit creditsBibliothek(QStringView name, QStringView herkunft, QStringView lizenz, QStringView wofuer)
{
    // The fixed sentence follows after one blank, so each purpose text passed in should end with
    // its own full stop.
    return Credit { name.toString(), herkunft.toString(), lizenz.toString(),
        wofuer.toString() + QStringLiteral(" Bezogen aus den Paketen der Distribution.") };
}

} // namespace

// Returned in this order: the bank list's entry first, then the program's own icons, then the
// libraries as written here.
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
        creditsBibliothek(u"Qt 6", u"The Qt Company", u"GNU Lesser General Public License 3",
            u"Oberfläche, Druck, Netz, D-Bus und Bilder in SVG."),
        creditsBibliothek(u"OpenSSL 3", u"OpenSSL Project", u"Apache License 2.0",
            u"Verschlüsselung der Datenbank, Schlüsselableitung und TLS-Verbindungen."),
        creditsBibliothek(u"ICU", u"Unicode, Inc.", u"Unicode License v3",
            u"Geld-, Datums- und Zahlenformate, Ländernamen und Sortierung."),
        creditsBibliothek(u"libsecret", u"GNOME-Projekt", u"GNU Lesser General Public License 2.1",
            u"Zugangsdaten im Schlüsselbund des Rechners."),
        creditsBibliothek(u"decNumber", u"IBM", u"ICU License", u"Dezimalrechnung für alle Beträge."),
        creditsBibliothek(u"libxml2", u"GNOME-Projekt (Daniel Veillard)", u"MIT License",
            u"Lesen der XML-Kontoauszüge (camt) und SEPA-Dokumente."),
        creditsBibliothek(u"libzip", u"Dieter Baron und Thomas Klausner", u"BSD 3-Clause License",
            u"ZIP-Archive der Tabellenformate."),
        creditsBibliothek(u"zlib", u"Jean-loup Gailly und Mark Adler", u"zlib License",
            u"Packen und Entpacken von Daten."),
        creditsBibliothek(u"ZXing-C++", u"Axel Waggershauser und andere", u"Apache License 2.0",
            u"Lesen von QR-Codes auf Rechnungen."),
        creditsBibliothek(u"RapidJSON", u"Tencent", u"MIT License", u"Lesen und Schreiben von JSON."),
    };
}

} // namespace pq::Credits
