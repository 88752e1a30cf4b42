/*
 * Defines the compiled-in help entries declared in the header. Each is aggregate-initialised in
 * member order as key, title and body. Each body is German paragraphs joined by a blank line,
 * built from adjacent literals that the compiler concatenates inside one QStringLiteral. The
 * header include matters: a const object at namespace scope otherwise has internal linkage, and
 * the extern declarations are what let other files reach these definitions.
 */
#include "app/HelpText.h"

namespace pq::HelpTexts {

// The body promises that the password is the only key, that no database key is stored on this
// machine, and that the minimum length is eight characters. A change to key storage or to the
// length check must be mirrored here.
const HelpText databasePassword {
    QStringLiteral("datenbankpasswort"),
    QStringLiteral("Datenbank-Passwort"),
    QStringLiteral(
        "Pennyquill speichert alle Kontodaten verschlüsselt auf der Festplatte. Dieses Passwort ist der einzige "
        "Schlüssel dazu: Pennyquill legt keinen Schlüssel der Datenbank auf diesem Rechner ab, auch nicht im "
        "Schlüsselbund. Du brauchst es bei jedem Entsperren und ebenso auf einem anderen Rechner.\n\n"
        "Niemand kann es zurücksetzen oder wiederherstellen, auch wir als Hersteller nicht. Bewahre es deshalb an "
        "einem sicheren Ort auf, etwa in einem Passwortmanager.\n\n"
        "Es muss mindestens acht Zeichen lang sein. Länge zählt mehr als Komplexität: Drei zufällige Wörter "
        "ergeben ein gutes Passwort."),
};

// Describes the optional keychain copy of the key. The last paragraph covers a machine without the
// sensor, where the option stays off.
const HelpText touchID {
    QStringLiteral("touchid"),
    QStringLiteral("Mit Touch ID öffnen"),
    QStringLiteral(
        "Ist die Option eingeschaltet, legt Pennyquill den Schlüssel zusätzlich im Schlüsselbund dieses Rechners "
        "ab, geschützt durch Touch ID. Dann genügt ein Finger statt des Passworts.\n\n"
        "Touch ID ergänzt das Passwort und ersetzt es nicht: Beide öffnen dieselbe Datenbank.\n\n"
        "Der Eintrag im Schlüsselbund bleibt auf dem Rechner; er gelangt weder in eine Cloud noch in "
        "Sicherungen.\n\n"
        "Dieser Rechner bietet kein Touch ID an. Die Option bleibt darum ausgeschaltet, und die Datenbank öffnet "
        "sich mit dem Datenbank-Passwort."),
};

// Explains the reset path: backups carry the same password, and starting over moves the old file
// and its backups into a neighbouring folder rather than deleting them.
const HelpText unlock {
    QStringLiteral("entsperren"),
    QStringLiteral("Entsperren"),
    QStringLiteral(
        "Zum Öffnen braucht Pennyquill das Datenbank-Passwort. Einen Schlüssel der Datenbank legt Pennyquill auf "
        "diesem Rechner nicht ab, auch nicht im Schlüsselbund: Die Datenbank öffnet allein das Passwort.\n\n"
        "Beim ersten Start nach dem Einrichten erscheint keine Abfrage; „Datenbank sperren“ im Menü holt sie "
        "jederzeit hervor.\n\n"
        "Ein vergessenes Passwort kann niemand wiederherstellen, und die täglichen Sicherungen tragen dasselbe "
        "Passwort. „Passwort vergessen?“ zeigt, wo die Datei liegt, und erlaubt einen Neuanfang mit leerer "
        "Datenbank; die alte Datei wandert dabei mit ihren Sicherungen in einen Ordner daneben.\n\n"
        "Das Programm neu zu installieren hilft nicht, denn die Datenbank liegt in deinem Benutzerordner."),
};

// Spells out the matching rules that categorisation must keep. Matching is a case-insensitive
// search with umlauts written out, and it applies only to uncategorised entries. The category
// higher in the list wins.
const HelpText categories {
    QStringLiteral("kategorien"),
    QStringLiteral("Kategorien"),
    QStringLiteral(
        "Eine Kategorie hat einen Namen, eine Farbe und beliebig viele Regeln. Eine Regel ist ein Stück Text, "
        "das im Namen des Zahlungspartners oder im Verwendungszweck gesucht wird – ohne Rücksicht auf Groß- und "
        "Kleinschreibung und mit ausgeschriebenen Umlauten.\n\n"
        "Regeln gelten nur für Umsätze ohne Kategorie und überschreiben nie eine Zuordnung von Hand. Passen "
        "mehrere Kategorien, gewinnt die, die weiter oben in der Liste steht.\n\n"
        "Löschst du eine Kategorie, verschwindet nur die Zuordnung; die Umsätze bleiben."),
};

// The user picks the target account because the CSV's account and bank columns describe the
// counterparty. Date, amount, name and purpose identify duplicates, which is why importing the
// same file twice adds nothing.
const HelpText importieren {
    QStringLiteral("import"),
    QStringLiteral("Umsätze importieren"),
    QStringLiteral(
        "Pennyquill liest den CSV-Export von MoneyMoney. Dessen Spalten Konto und Bank beschreiben den "
        "Zahlungspartner, nicht dein eigenes Konto; deshalb wählst du das Zielkonto selbst.\n\n"
        "Kategorien werden übernommen: Bekannte Namen werden zugeordnet, neue als Kategorien angelegt.\n\n"
        "Schon vorhandene Umsätze werden übersprungen. Maßgeblich sind Datum, Betrag, Name und Verwendungszweck, "
        "so dass zweimaliges Einlesen einer Datei nichts verdoppelt. Der Export von Pennyquill schreibt dasselbe "
        "Format und lässt sich wieder einlesen."),
};

// IBAN and balance are excluded from editing because the next fetch would overwrite them.
const HelpText kontoBearbeiten {
    QStringLiteral("kontobearbeiten"),
    QStringLiteral("Konto bearbeiten"),
    QStringLiteral(
        "IBAN, Produktname und Saldo liefert die Bank. Name und Aussehen in der Seitenleiste bestimmst du.\n\n"
        "Der Name steht in der Seitenleiste und über der Umsatzliste, die Beschreibung kleiner darunter – "
        "gedacht für den Produktnamen der Bank oder eine Notiz. Farbe und Symbol ändern nur die Anzeige.\n\n"
        "IBAN und Saldo lassen sich hier nicht bearbeiten, weil der nächste Abruf sie wieder überschreiben "
        "würde."),
};

// For a German IBAN the bank code is characters five to twelve. An eight-digit bank code alone is
// also accepted.
const HelpText bankIdentifier {
    QStringLiteral("bankkennung"),
    QStringLiteral("IBAN oder Bankleitzahl"),
    QStringLiteral(
        "Gib die IBAN eines Kontos bei der Bank ein, die du einrichten möchtest. Pennyquill liest daraus die "
        "Bankleitzahl (bei einer deutschen IBAN die Stellen fünf bis zwölf) und findet die Bank mit ihrer "
        "FinTS-Adresse – eine Serveradresse musst du nie eintippen.\n\n"
        "Die achtstellige Bankleitzahl allein genügt auch.\n\n"
        "Dieser Schritt bestimmt nur die Bank; welche Konten abgerufen werden, wählst du im letzten Schritt."),
};

// States that the PIN lives only in the keychain and that nothing retries after an error, since
// repeated wrong attempts lock online banking.
const HelpText credentials {
    QStringLiteral("zugangsdaten"),
    QStringLiteral("Zugangsdaten"),
    QStringLiteral(
        "Anmeldename und PIN sind dieselben wie beim Online-Banking auf der Website deiner Bank. Der "
        "Anmeldename ist nicht die Kontonummer; bei Sparkassen ist es oft die zehnstellige "
        "Legitimations-ID.\n\n"
        "Manche Banken hängen eine laufende Nummer an, wenn ein Zugang von mehreren Programmen genutzt wird. "
        "Lehnt die Bank einen Namen ab, der auf der Website funktioniert, ist das der erste Verdacht.\n\n"
        "Die PIN liegt im Schlüsselbund, nicht in der Datenbank und nicht in einer Einstellungsdatei. Mehrere "
        "falsche Versuche sperren das Online-Banking; Pennyquill versucht es nach einem Fehler nie von selbst "
        "erneut."),
};

// Image-based methods show their picture in the approval window. The flicker-code variant is not
// displayed, so a bank offering only that cannot be set up.
const HelpText tanMethod {
    QStringLiteral("tanverfahren"),
    QStringLiteral("TAN-Verfahren"),
    QStringLiteral(
        "Die angebotenen Verfahren stammen aus der Antwort deiner Bank. Bei pushTAN und ähnlichen Verfahren "
        "gibst du den Auftrag in der App der Bank frei, während Pennyquill wartet und von selbst erneut "
        "nachfragt.\n\n"
        "photoTAN und chipTAN QR funktionieren; ihr Bild erscheint im Freigabefenster. chipTAN mit Flickercode "
        "wird nicht angezeigt – eine Bank, die nur dieses Verfahren anbietet, lässt sich daher nicht "
        "einrichten."),
};

} // namespace pq::HelpTexts
