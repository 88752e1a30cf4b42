// The wording of the built-in manual. It describes what this program does on Linux, and says so
// where it does less than one might expect.

#include "app/Handbuch.h"

namespace pq::Handbuch {

using namespace Qt::StringLiterals;

namespace {

// Running text. The four one-letter builders here only forward to the Absatz factories, so the
// long literals below stay compact.
Absatz T(const QString& s)
{
    return Absatz::text(s);
}
// A highlighted note: a single string, like running text, but of kind hinweis.
Absatz H(const QString& s)
{
    return Absatz::hinweis(s);
}
// A bulleted list: each string is one item, and the search sees the items joined by single blanks.
Absatz L(const QStringList& s)
{
    return Absatz::liste(s);
}
// Numbered steps: each string is one step, in the order written.
Absatz S(const QStringList& s)
{
    return Absatz::schritte(s);
}

// Position 0 in alleKapitel, so the chapter erste() returns; its id is "erste".
Kapitel ersteSchritte()
{
    // The aggregate order is id, title, symbol name, introduction, then sections, each a heading
    // and its paragraphs. A sentence split over lines is one literal: adjacent literals join
    // first, and the closing _s makes the whole of it a QString. Headings must stay unique within
    // the chapter, and every word here, headings included, is what the chapter and section
    // searches match.
    return { u"erste"_s, u"Erste Schritte"_s, u"sparkles"_s,
        u"Pennyquill bewahrt Ihre Kontodaten in einer einzigen verschlüsselten Datei auf Ihrem Rechner auf. "
        "Es gibt kein Benutzerkonto und keinen Server dazwischen."_s,
        {
            { u"Die Datenbank anlegen"_s,
                {
                    T(u"Beim ersten Start fragt Pennyquill nach einem Passwort. Mit ihm wird die Datenbank "
                      "verschlüsselt; ohne es lässt sie sich nicht öffnen."_s),
                    H(u"Das Passwort lässt sich nicht zurücksetzen. Wer es vergisst, verliert den Zugang zu allen "
                      "Daten. Bewahren Sie es deshalb bei Ihren wichtigen Unterlagen auf."_s),
                    T(u"Pennyquill fragt bei jedem Entsperren nach dem Passwort; eine Anmeldung per Fingerabdruck "
                      "gibt es unter Linux nicht. Öffnen Sie die Datenbank auf einem zweiten Rechner, fragt auch "
                      "dieser nach dem Passwort."_s),
                } },
            { u"Woher die Umsätze kommen"_s,
                {
                    T(u"Umsätze gelangen auf drei Wegen in Pennyquill, und die Wege lassen sich beliebig "
                      "kombinieren:"_s),
                    L({ u"aus einer Datei: MoneyMoney-CSV, camt.053, MT940, OFX, Numbers oder Excel,"_s,
                        u"von Hand, für Konten ohne Verbindung zur Bank,"_s, u"von der Bank, durch einen Abruf."_s }),
                    T(u"Wer von MoneyMoney kommt, nimmt am besten eine Excel- oder Numbers-Datei: Nur sie bringt "
                      "die Kategorien mit."_s),
                } },
        } };
}

// Position 1, returned by konten(); id "konten".
Kapitel kontenKapitel()
{
    // Seven sections. The PayPal one mixes steps, running text and notes, and its error codes 403
    // and 10002 are part of the searchable text like any other words.
    return { u"konten"_s, u"Konten"_s, u"building.columns"_s,
        u"Ihre Konten stehen links im Baum, in Gruppen, die Sie selbst benennen. Jede Gruppe zeigt ihre Summe."_s,
        {
            { u"Ein Konto anlegen"_s,
                {
                    S({ u"Klicken Sie auf das Pluszeichen oben rechts oder wählen Sie den Menüpunkt zum Hinzufügen "
                        "eines Kontos."_s,
                        u"Geben Sie dem Konto einen Namen."_s,
                        u"Tragen Sie die IBAN ein, wenn es eine gibt. Ein späterer Abruf bei der Bank trifft dann "
                        "auf dasselbe Konto, statt ein zweites anzulegen."_s,
                        u"Wählen Sie eine Gruppe oder legen Sie eine neue an."_s,
                        u"Tragen Sie den Kontostand ein, wenn Sie ihn kennen."_s }),
                } },
            { u"Die Kontenübersicht"_s,
                {
                    T(u"Ein Klick auf eine Bank im Baum listet ihre Konten mit ihren Salden; eine Zeile führt "
                      "weiter zu den Umsätzen. „Alle Konten“ tut dasselbe für alle Banken zusammen."_s),
                    T(u"Über der Liste steht das Verteilungsdiagramm. Es lässt sich zwischen Torte und Balken "
                      "umschalten, und Pennyquill merkt sich die Wahl."_s),
                    H(u"Die Torte enthält nur Konten im Guthaben; eine Zeile unter dem Diagramm zählt die Konten im "
                      "Soll. Aufgelöste Konten bleiben außen vor, wie in jeder Summe."_s),
                } },
            { u"Die Reihenfolge der Banken"_s,
                {
                    T(u"Das Kontextmenü einer Bank schiebt sie nach oben, nach unten oder ganz an den Anfang des "
                      "Baums. Verschoben wird immer innerhalb einer Ebene."_s),
                    T(u"Ein Konto kommt mit „Verschieben nach“ in seinem eigenen Kontextmenü in eine andere "
                      "Gruppe."_s),
                } },
            { u"Offline-Konten und Kassenbuch"_s,
                {
                    T(u"Ein Offline-Konto wird nie bei einer Bank abgerufen. Es zeigt „Umsatz erfassen“, und Sie "
                      "können Umsätze hinzufügen, ändern und löschen."_s),
                    T(u"Der Saldo folgt den Umsätzen, die Sie eintragen, wie in einem Kassenbuch."_s),
                    H(u"Bei Konten mit Bankverbindung geht das nicht: Deren Saldo gehört der Bank."_s),
                } },
            { u"Aufgelöste Konten"_s,
                {
                    T(u"Die Kontoeinstellung „Das Konto wurde aufgelöst“ behält das Konto mit allen Umsätzen, ruft es "
                      "aber nicht mehr ab."_s),
                    T(u"Ein aufgelöstes Konto fällt aus jeder Summe heraus, aus der seiner Gruppe wie aus „Alle "
                      "Konten“, und aus dem Ausdruck der Konten. In der Seitenleiste erscheint es blasser."_s),
                    H(u"Das ist etwas anderes als das Entfernen eines Kontos: Dabei werden auch seine Umsätze "
                      "gelöscht."_s),
                } },
            { u"PayPal"_s,
                {
                    T(u"PayPal läuft über eine eigene Schnittstelle mit Ihren eigenen Zugangsdaten. Sie liegen im "
                      "Schlüsselbund Ihrer Arbeitsumgebung."_s),
                    S({ u"Legen Sie über das Pluszeichen ein PayPal-Konto an."_s,
                        u"Geben Sie die Zugangsdaten ein; später geht das wieder über das Kontextmenü des "
                        "Kontos."_s,
                        u"Holen Sie sich bei PayPal eine API-Signatur."_s,
                        u"Tragen Sie Benutzername, Passwort und Signatur ein und lassen Sie Pennyquill sie bei "
                        "PayPal prüfen."_s,
                        u"Rufen Sie das Konto über sein Kontextmenü ab."_s }),
                    T(u"Der erste Abruf umfasst drei Jahre. Jeder weitere beginnt vierzehn Tage vor dem neuesten "
                      "bekannten Umsatz. Den Saldo meldet PayPal selbst."_s),
                    H(u"Die Zugangsdaten stehen nicht in der Datenbank, und der Zugriff ist nur lesend: Pennyquill "
                      "kann bei PayPal nichts bezahlen."_s),
                    T(u"Für Versuche gibt es die Sandbox von PayPal, die Sie beim Anlegen wählen können."_s),
                    T(u"Der zweite Weg ist eine REST-Client-ID. Sie braucht die Berechtigung „Transaction search“, "
                      "sonst antwortet PayPal mit 403."_s),
                    T(u"Scheitert ein Abruf, liegt es meist an einem von drei Dingen: Die Berechtigung fehlt, die "
                      "beiden Wege wurden verwechselt (PayPal meldet dann den Fehler 10002), oder es wurden "
                      "Zugangsdaten der Sandbox eingetragen."_s),
                } },
            { u"Gruppen"_s,
                {
                    T(u"Das Kontextmenü einer Gruppe benennt sie um und ändert ihre Farbe und ihr Symbol."_s),
                    T(u"Ein Konto wechselt mit „Verschieben nach“ die Gruppe und nimmt seine Umsätze, Kategorien "
                      "und seinen Saldo mit."_s),
                } },
        } };
}

// Position 2, returned by umsaetze(); the id spells the umlaut as "ae" because ids are lower-case
// ASCII.
Kapitel umsaetzeKapitel()
{
    // Two headings both begin with "Der Saldoverlauf" but differ in full, which keeps them unique
    // within the chapter as the section search needs.
    return { u"umsaetze"_s, u"Umsätze"_s, u"list.bullet"_s,
        u"Die Umsatzliste zeigt, was auf dem Konto geschehen ist, nach Tagen gruppiert, mit dem Tagessaldo am "
        "rechten Rand."_s,
        {
            { u"Der Saldoverlauf im Kontokopf"_s,
                {
                    T(u"Das Kurvensymbol im Kontokopf blendet den Saldoverlauf ein und aus. Die Wahl gilt für alle "
                      "Konten und bleibt über einen Neustart erhalten."_s),
                    T(u"Am rechten Rand der Kurve schalten Sie zwischen Tagen und Monaten um; ein Pfeil öffnet den "
                      "Verlauf in einem eigenen, großen Fenster."_s),
                    H(u"Die Kurve beginnt mit dem ältesten bekannten Umsatz. Was davor lag, kennt Pennyquill "
                      "nicht."_s),
                } },
            { u"Einen Umsatz aufklappen"_s,
                {
                    T(u"Ein Klick klappt eine Umsatzzeile auf und zeigt, was die Bank gesendet hat: die Art des "
                      "Umsatzes, die Referenz, das Mandat, die Gläubiger-ID sowie Konto und Bank der Gegenseite. Ein "
                      "zweiter Klick schließt sie wieder."_s),
                    T(u"Zugeklappte Zeilen zeigen nur den Verwendungszweck."_s),
                    H(u"Die Angaben lassen sich markieren und kopieren."_s),
                } },
            { u"Filtern und suchen"_s,
                {
                    T(u"Über der Liste filtern Sie nach Zeitraum, Status, Betrag und Kategorie. Die Filter gelten "
                      "auch für den Ausdruck."_s),
                    T(u"Die Suche durchsucht Empfänger und Verwendungszweck; ob Umlaute ausgeschrieben sind, spielt "
                      "keine Rolle."_s),
                    T(u"Die Fußzeile zählt die sichtbaren Umsätze und, sobald ein Filter gesetzt ist, auch alle "
                      "zusammen, etwa „14 von 2.209“."_s),
                } },
            { u"Vorgemerkte Umsätze"_s,
                {
                    T(u"Vorgemerkte Umsätze stehen ganz oben. Sie zählen nicht zum Saldo und bleiben bei der Ausgabe "
                      "als MT940 und OFX außen vor."_s),
                } },
            { u"Der Saldoverlauf"_s,
                {
                    T(u"Die Linie im Kontokopf folgt dem gewählten Zeitraum. Sie lässt sich zwischen Tagen und "
                      "Monaten umschalten und in einem eigenen Fenster öffnen."_s),
                    H(u"Vor dem ältesten bekannten Umsatz verläuft die Linie waagerecht: Dort ist kein Saldo "
                      "bekannt."_s),
                } },
        } };
}

// Position 3, returned by kategorien(); id "kategorien".
Kapitel kategorienKapitel()
{
    // Three sections of running text only, with no notes or lists.
    return { u"kategorien"_s, u"Kategorien"_s, u"bookmark"_s,
        u"Kategorien ordnen Umsätze nach ihrem Zweck, etwa Wohnen, Versicherungen oder Lebensmittel, und gelten "
        "über alle Konten hinweg."_s,
        {
            { u"Anlegen und zuweisen"_s,
                {
                    T(u"Das Lesezeichen-Symbol oben rechts öffnet die Kategorienverwaltung: Dort legen Sie "
                      "Kategorien an, benennen sie um und geben ihnen eine Farbe. Ein Umsatz bekommt seine Kategorie "
                      "über sein Kontextmenü."_s),
                } },
            { u"Regeln"_s,
                {
                    T(u"Eine Regel ist ein Stück Text. Kommt es im Empfänger oder im Verwendungszweck vor, bekommt "
                      "der Umsatz die Kategorie, neue Umsätze ganz von selbst."_s),
                    T(u"Reguläre Ausdrücke und Platzhalter gibt es nicht: Der Text muss so im Umsatz stehen."_s),
                } },
            { u"Übersicht und Unkategorisiert"_s,
                {
                    T(u"„Alle Kategorien“ öffnet eine Übersicht mit den Summen; eine Zeile zeigt die Umsätze der "
                      "Kategorie."_s),
                    T(u"Das Verteilungsdiagramm zeigt entweder die Ausgaben oder die Einnahmen, nie beide, und lässt "
                      "sich einklappen."_s),
                    T(u"„Unkategorisiert“ sammelt die Umsätze ohne Kategorie."_s),
                } },
        } };
}

// Position 4, returned by auftraege(); the id is "auftraege" with "ae", as ids are lower-case
// ASCII.
Kapitel auftraegeKapitel()
{
    // Six sections. The first is a single bulleted list of four items, one per order kind,
    // matching the count in the introduction, and the last holds only a note.
    return { u"auftraege"_s, u"Aufträge"_s, u"arrow.left.arrow.right"_s,
        u"Vier Fenster für vier Arten von Aufträgen. Jeder lässt sich ausfüllen, zurücklegen und als Vorlage "
        "sichern."_s,
        {
            { u"Die vier Arten"_s,
                {
                    L({ u"Überweisung: innerhalb des SEPA-Raums."_s,
                        u"Umbuchung: zwischen zwei eigenen Konten derselben Bank; das Zielkonto kommt aus einer Liste, "
                        "eine IBAN ist nicht nötig."_s,
                        u"Überweisung in Fremdwährung: mit der Angabe, wer die Gebühren trägt."_s,
                        u"Dauerauftrag: mit Rhythmus, erster und letzter Ausführung."_s }),
                } },
            { u"Daueraufträge"_s,
                {
                    T(u"Ein Dauerauftrag wird bei der Bank eingerichtet. „Geplant“ listet beide Arten; die der Bank "
                      "sind mit „bei der Bank“ gekennzeichnet."_s),
                    T(u"Das Löschen geht an die Bank, braucht eine Freigabe und verschwindet hier erst, wenn die Bank "
                      "es bestätigt hat."_s),
                    T(u"Ändern geht ebenso. Was eine Bank nicht ändern lässt, sagt Pennyquill vorher."_s),
                    H(u"Jede Änderung schickt den ganzen Auftrag noch einmal an die Bank."_s),
                } },
            { u"Skonto"_s,
                {
                    T(u"Die Skonto-Taste neben dem Betrag nimmt einen Prozentsatz, verringert den Betrag und ergänzt "
                      "den Verwendungszweck um einen Hinweis."_s),
                } },
            { u"Ausgangskorb und Vorlagen"_s,
                {
                    T(u"Das Zahnrad unten legt einen Auftrag in den Ausgangskorb oder sichert ihn als Vorlage."_s),
                    T(u"Vorlagen stehen im Baum, in Ordnern mit Farbe und Symbol; ein Klick öffnet eine Vorlage."_s),
                    H(u"Ungesicherte Eingaben gehen verloren, wenn Sie anderswohin klicken. „Abbrechen“ schließt, ohne "
                      "zu sichern."_s),
                } },
            { u"Empfängerbuch"_s,
                {
                    T(u"Beim Tippen eines Empfängers schlägt Pennyquill bekannte vor. Das Buch füllt sich selbst aus "
                      "gesicherten Aufträgen und den Gegenseiten importierter Umsätze."_s),
                    T(u"Die vollständige Liste (Symbol oben rechts) sortiert nach jeder Spalte; dort bearbeiten und "
                      "löschen Sie Einträge."_s),
                } },
            { u"Noch nicht möglich"_s,
                {
                    H(u"Überweisungen, Umbuchungen und Daueraufträge gehen mit „Weiter“ an die Bank. Lastschriften "
                      "und Überweisungen in Fremdwährung lassen sich noch nicht senden: Ihre Taste bleibt grau, und "
                      "der Weg führt über den Ausgangskorb. Auch terminierte Überweisungen werden noch nicht an die "
                      "Bank geschickt."_s),
                } },
        } };
}

// Position 5, returned by rechnungen(); id "rechnungen".
Kapitel rechnungenKapitel()
{
    // Two sections, the second closing with a note.
    return { u"rechnungen"_s, u"Rechnungen"_s, u"doc.text.viewfinder"_s,
        u"Eine Rechnung müssen Sie nicht abtippen: Pennyquill liest sie und füllt aus, was es belegen kann."_s,
        {
            { u"Hineinziehen oder einfügen"_s,
                {
                    T(u"Ziehen Sie eine PDF-Rechnung auf das Ablagefeld des Überweisungsfensters, oder kopieren Sie "
                      "sie und fügen Sie sie mit Strg+Umschalt+V ein: eine Datei, ein PDF, ein Bildschirmfoto oder "
                      "den Text einer E-Mail."_s),
                    T(u"Das Feld sagt, was es gefunden hat, und weist auf eine IBAN hin, deren Prüfziffern "
                      "stimmen."_s),
                } },
            { u"Was gelesen wird"_s,
                {
                    T(u"Zuerst der GiroCode. Fehlt er, liest Pennyquill IBAN, Betrag und Rechnungsnummer aus dem "
                      "laufenden Text."_s),
                    T(u"Alles wird geprüft, nichts geraten, und was aus dem Text stammt, ist als solches "
                      "gekennzeichnet."_s),
                    H(u"Eine Texterkennung gibt es nicht: Ein Bildschirmfoto ohne QR-Code ergibt nichts."_s),
                } },
        } };
}

// Position 6, returned by austausch(); the id "austausch" differs from the title "Import und
// Export".
Kapitel austauschKapitel()
{
    // The introduction counts six formats, and the list in the first section has six items, one
    // per format, so the two change together.
    return { u"austausch"_s, u"Import und Export"_s, u"square.and.arrow.up"_s,
        u"Sechs Formate, fünf davon in beide Richtungen, erreichbar über das Teilen-Symbol oben rechts oder das "
        "Menü „Datei“."_s,
        {
            { u"Welches Format wofür"_s,
                {
                    L({ u"Excel (.xlsx): das vollständigste, mit Kategorien und Umsatzkennung."_s,
                        u"MoneyMoney-CSV: eine Zeile je Umsatz, mit Kategorie."_s,
                        u"camt.053 (.xml): nach ISO 20022, in den Fassungen 2 und 8."_s, u"MT940 (.sta)."_s,
                        u"OFX (.ofx): in den Fassungen 1 und 2."_s,
                        u"Numbers (.numbers): nur zum Lesen, und nur das ältere Format, das MoneyMoney schreibt."_s }),
                } },
            { u"Importieren"_s,
                {
                    T(u"Das Format erkennt Pennyquill an der Endung des Dateinamens."_s),
                    T(u"Nennt eine Datei ein Konto (camt, MT940, OFX), sind IBAN, Name und Saldo vorbelegt und das "
                      "passende Konto ist vorgewählt."_s),
                    T(u"Umsätze, die schon da sind, werden übersprungen. Eine Datei zweimal zu importieren, schadet "
                      "also nicht."_s),
                } },
            { u"Dateien anderer Anbieter"_s,
                {
                    T(u"Bei CSV-Exporten anderer Anbieter fragt Pennyquill, welche Spalte was bedeutet, und schlägt "
                      "selbst eine Zuordnung vor."_s),
                    T(u"Eine Vorschau zeigt die ersten Zeilen so, wie sie gelesen würden."_s),
                    H(u"Ein Datum wie 05/11/2026 ist mehrdeutig, bis eine Zahl größer als zwölf vorkommt."_s),
                    T(u"Solche Konten führen Sie als Offline-Konten."_s),
                } },
            { u"Exportieren"_s,
                {
                    T(u"Das Konto, das Sie gerade sehen, ist vorgewählt; ganze Institute lassen sich ankreuzen."_s),
                    H(u"camt, MT940 und OFX bekommen je Konto einen Auszug, dessen Anfangssaldo aus dem Saldo "
                      "zurückgerechnet wird."_s),
                } },
        } };
}

// Position 7, returned by berichte(); id "berichte".
Kapitel berichteKapitel()
{
    // Three printouts are named in the introduction, but the sections are headed Kontoauszug,
    // Kontostandsbericht and Kategorienbericht.
    return { u"berichte"_s, u"Drucken und Berichte"_s, u"printer"_s,
        u"Drei Ausdrucke: Kontoauszug, Kontenübersicht und Kategorienbericht, jeder auch als PDF oder CSV."_s,
        {
            { u"Kontoauszug"_s,
                {
                    T(u"Ein Strg-Klick markiert Zeilen. Das Kontextmenü druckt dann die markierten Umsätze, und "
                      "Strg+P druckt nur sie; „Markierung aufheben“ löst die Markierung."_s),
                    T(u"„Was gedruckt wird“ legt fest, ob Kategorienamen und Summen erscheinen, ob nur die erste "
                      "Zeile des Verwendungszwecks gedruckt wird und in welcher Reihenfolge."_s),
                    T(u"Der Ausdruck zeigt, was die Liste zeigt."_s),
                } },
            { u"Kontostandsbericht"_s,
                {
                    T(u"Wählen Sie Konten, einen Stichtag und auf Wunsch einen Vergleichstag; der Bericht zeigt die "
                      "Veränderung in Euro und Prozent."_s),
                    H(u"„n.v.“ steht dort, wo der Verlauf eines Kontos nicht bis zum Vergleichstag reicht."_s),
                } },
            { u"Kategorienbericht"_s,
                {
                    T(u"Wählen Sie einen Zeitraum, auf Wunsch einen Vergleichszeitraum und auf Wunsch ein einzelnes "
                      "Konto."_s),
                    H(u"„Kategorien mit Null-Summe ausblenden“ blendet nur Kategorien aus, die in beiden Zeiträumen "
                      "leer sind."_s),
                } },
        } };
}

// Position 8, returned by datenbank(); id "datenbank".
Kapitel datenbankKapitel()
{
    // Six sections. In the last note, u"Schlüssel " sits between unprefixed pieces; adjacent
    // literals with and without the u prefix join into one UTF-16 literal, so the sentence stays
    // whole.
    return { u"datenbank"_s, u"Datenbank und Sicherungen"_s, u"externaldrive"_s,
        u"Alle Daten liegen in einer verschlüsselten Datei, deren Ort Sie selbst wählen."_s,
        {
            { u"Sicherungen"_s,
                {
                    T(u"Beim ersten Entsperren eines Tages legt Pennyquill eine Kopie in den Ordner „Sicherungen“ "
                      "neben der Datenbank; die letzten sieben bleiben."_s),
                    T(u"Die Einstellungen listen die Sicherungen und stellen eine wieder her. Den ersetzten Stand "
                      "legt Pennyquill vorher beiseite."_s),
                    H(u"Sicherungen sind verschlüsselt wie die Datenbank selbst."_s),
                } },
            { u"Den Ort wechseln"_s,
                {
                    T(u"Den Ordner wechseln Sie in den Einstellungen. Auch Ordner, die ein Cloud-Dienst abgleicht, "
                      "funktionieren, denn die Datei wird ganz oder gar nicht geschrieben."_s),
                    H(u"Öffnen Sie eine Datenbank nie auf zwei Rechnern zugleich. Eine Sperrdatei warnt, wenn ein "
                      "anderer Rechner sie geöffnet hat."_s),
                } },
            { u"Protokoll"_s,
                {
                    T(u"Das Protokollfenster (Menü „Hilfe“) zeichnet die Schritte des Dialogs mit der Bank und deren "
                      "Antworten auf. Es ist von Anfang an eingeschaltet und lässt sich im selben Fenster "
                      "ausschalten."_s),
                    T(u"Je Tag entsteht eine Datei; die letzten sieben Tage bleiben. Im Fenster wählen Sie den Tag, "
                      "kopieren den Text oder sichern ihn."_s),
                    H(u"PIN und TAN kommen nie hinein, Kontonummern, Namen und Beträge schon. Das Protokoll bleibt auf "
                      "diesem Rechner."_s),
                } },
            { u"Kontoauszüge"_s,
                {
                    T(u"Die PDF-Kontoauszüge der Bank können bei einem Abruf eingesammelt und je Konto abgelegt "
                      "werden; die Seitenleiste listet sie."_s),
                    H(u"Das schalten Sie je Konto ein, denn die Bank gibt jeden Auszug nur einmal heraus."_s),
                    T(u"Die Dateien liegen unter „Kontoauszüge“ im Programmordner, ein Unterordner je Konto."_s),
                } },
            { u"Der erste Abruf"_s,
                {
                    T(u"Hat der Assistent die Konten übernommen, ruft Pennyquill sie ab. Ein Konto ohne Umsätze wird "
                      "so weit zurück abgefragt, wie die Bank sie vorhält; spätere Abrufe fragen nur nach den "
                      "letzten neunzig Tagen."_s),
                    H(u"Mehr Verlauf bekommen Sie über den Export Ihrer Bank und einen Import. Der Abgleich behält "
                      "importierte Jahre."_s),
                } },
            { u"Bankdaten aktualisieren"_s,
                {
                    T(u"Pennyquill bringt eine Liste deutscher Institute mit Name, BIC und FinTS-Adresse mit. Aus ihr "
                      "erkennt der Assistent die Bank allein an der IBAN."_s),
                    T(u"Eine neuere Liste holt Pennyquill nur, wenn Sie darum bitten, und meldet, wie es "
                      "ausgegangen ist."_s),
                    H(u"Jede Liste ist signiert. Die Signatur wird beim Holen und bei jedem Start gegen einen "
                      u"Schlüssel "
                      "im Programm geprüft; eine Liste, die das nicht besteht, wird verworfen, und die bisherige "
                      "bleibt."_s),
                } },
        } };
}

// Position 9, the last, returned by sonstiges(); the id "sonstiges" differs from the title
// "Einstellungen".
Kapitel sonstigesKapitel()
{
    // The first section's heading repeats the chapter title; headings need only be unique within
    // one chapter, so this is allowed.
    return { u"sonstiges"_s, u"Einstellungen"_s, u"gearshape"_s, u"Was sich sonst noch einstellen lässt."_s,
        {
            { u"Einstellungen"_s,
                {
                    L({ u"Allgemein: Tagessaldo, Standardzeitraum, Mitteilungen, Beispieldaten."_s,
                        u"Sicherheit: das Passwort der Datenbank."_s, u"Datenbank: Ort, Größe, Sicherungen."_s,
                        u"Protokoll: ein- und ausschalten, ansehen, löschen."_s, u"Farben: die Akzentfarbe."_s }),
                } },
            { u"Mitteilungen"_s,
                {
                    T(u"Höchstens einmal am Tag sieht Pennyquill nach, ob sein Hersteller eine Mitteilung hat. Dazu "
                      "holt es eine Datei, die für alle gleich ist; der Server erfährt nur die IP-Adresse und dass "
                      "das Programm lief."_s),
                    T(u"Ist das Nachsehen ausgeschaltet, geschieht nichts."_s),
                } },
        } };
}

} // namespace

// Outside the unnamed namespace, so it links to the declaration in Handbuch.cpp; kapitel() calls
// it once to fill its static.
QList<Kapitel> alleKapitel()
{
    // Ten entries at positions 0 to 9; the named accessors in Handbuch.cpp take chapters by these
    // positions, so moving an entry here changes what they return.
    return { ersteSchritte(), kontenKapitel(), umsaetzeKapitel(), kategorienKapitel(), auftraegeKapitel(),
        rechnungenKapitel(), austauschKapitel(), berichteKapitel(), datenbankKapitel(), sonstigesKapitel() };
}

} // namespace pq::Handbuch
