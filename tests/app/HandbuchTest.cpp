/*
 * Tests the built-in user manual Handbuch: its fixed chapters with their sections and paragraph
 * kinds, rules on its wording, and its search. The form helper condenses a section into a short
 * code, so the expected structure of the whole manual fits in one table. ids and ueberschriften
 * reduce search results to string lists that keep their order. The search cases run on a small
 * two-chapter manual built in the test, followed by a few checks against the real one.
 */
#include "app/Handbuch.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using Art = Handbuch::Absatz::Art;

namespace {

// Paragraph kinds as written in the structure table: "t" text, "h" note, "l3" list of 3, "s5" steps.
QString form(const Handbuch::Abschnitt& abschnitt)
{
    QStringList teile;
    for (const Handbuch::Absatz& a : abschnitt.absaetze) {
        switch (a.art) {
        case Art::text:
            teile.append(u"t"_s);
            break;
        case Art::hinweis:
            teile.append(u"h"_s);
            break;
        case Art::liste:
            teile.append(u"l"_s + QString::number(a.eintraege.size()));
            break;
        case Art::schritte:
            teile.append(u"s"_s + QString::number(a.eintraege.size()));
            break;
        }
    }
    // Tokens are joined by single spaces; a section without paragraphs gives an empty string.
    return teile.join(u' ');
}

// Chapter ids in result order, so a comparison checks both which chapters were found and their
// order.
QStringList ids(const QList<Handbuch::Kapitel>& kapitel)
{
    QStringList r;
    for (const auto& k : kapitel)
        r.append(k.id);
    return r;
}

// Section headings in order, used to check which sections a search shows.
QStringList ueberschriften(const QList<Handbuch::Abschnitt>& abschnitte)
{
    QStringList r;
    for (const auto& a : abschnitte)
        r.append(a.ueberschrift);
    return r;
}

} // namespace

TEST(HandbuchTest, ChaptersAndSectionsHaveTheirFixedShape)
{
    // The expected manual in display order: each chapter's id, title and symbol name, and for each
    // section its heading and its form code.
    const struct
    {
        QString id, titel, symbol;
        QList<std::pair<QString, QString>> abschnitte; // heading, paragraph kinds
    } erwartet[] = {
        { u"erste"_s, u"Erste Schritte"_s, u"sparkles"_s,
            { { u"Die Datenbank anlegen"_s, u"t h t"_s }, { u"Woher die Umsätze kommen"_s, u"t l3 t"_s } } },
        { u"konten"_s, u"Konten"_s, u"building.columns"_s,
            { { u"Ein Konto anlegen"_s, u"s5"_s }, { u"Die Kontenübersicht"_s, u"t t h"_s },
                { u"Die Reihenfolge der Banken"_s, u"t t"_s }, { u"Offline-Konten und Kassenbuch"_s, u"t t h"_s },
                { u"Aufgelöste Konten"_s, u"t t h"_s }, { u"PayPal"_s, u"t s5 t h t t t"_s },
                { u"Gruppen"_s, u"t t"_s } } },
        { u"umsaetze"_s, u"Umsätze"_s, u"list.bullet"_s,
            { { u"Der Saldoverlauf im Kontokopf"_s, u"t t h"_s }, { u"Einen Umsatz aufklappen"_s, u"t t h"_s },
                { u"Filtern und suchen"_s, u"t t t"_s }, { u"Vorgemerkte Umsätze"_s, u"t"_s },
                { u"Der Saldoverlauf"_s, u"t h"_s } } },
        { u"kategorien"_s, u"Kategorien"_s, u"bookmark"_s,
            { { u"Anlegen und zuweisen"_s, u"t"_s }, { u"Regeln"_s, u"t t"_s },
                { u"Übersicht und Unkategorisiert"_s, u"t t t"_s } } },
        { u"auftraege"_s, u"Aufträge"_s, u"arrow.left.arrow.right"_s,
            { { u"Die vier Arten"_s, u"l4"_s }, { u"Daueraufträge"_s, u"t t t h"_s }, { u"Skonto"_s, u"t"_s },
                { u"Ausgangskorb und Vorlagen"_s, u"t t h"_s }, { u"Empfängerbuch"_s, u"t t"_s },
                { u"Noch nicht möglich"_s, u"h"_s } } },
        { u"rechnungen"_s, u"Rechnungen"_s, u"doc.text.viewfinder"_s,
            { { u"Hineinziehen oder einfügen"_s, u"t t"_s }, { u"Was gelesen wird"_s, u"t t h"_s } } },
        { u"austausch"_s, u"Import und Export"_s, u"square.and.arrow.up"_s,
            { { u"Welches Format wofür"_s, u"l6"_s }, { u"Importieren"_s, u"t t t"_s },
                { u"Dateien anderer Anbieter"_s, u"t t h t"_s }, { u"Exportieren"_s, u"t h"_s } } },
        { u"berichte"_s, u"Drucken und Berichte"_s, u"printer"_s,
            { { u"Kontoauszug"_s, u"t t t"_s }, { u"Kontostandsbericht"_s, u"t h"_s },
                { u"Kategorienbericht"_s, u"t h"_s } } },
        { u"datenbank"_s, u"Datenbank und Sicherungen"_s, u"externaldrive"_s,
            { { u"Sicherungen"_s, u"t t h"_s }, { u"Den Ort wechseln"_s, u"t h"_s }, { u"Protokoll"_s, u"t t h"_s },
                { u"Kontoauszüge"_s, u"t h t"_s }, { u"Der erste Abruf"_s, u"t h"_s },
                { u"Bankdaten aktualisieren"_s, u"t t h"_s } } },
        { u"sonstiges"_s, u"Einstellungen"_s, u"gearshape"_s,
            { { u"Einstellungen"_s, u"l5"_s }, { u"Mitteilungen"_s, u"t t"_s } } },
    };
    const QList<Handbuch::Kapitel>& kapitel = Handbuch::kapitel();
    // Checked with ASSERT first, so the indexed loop below cannot run past the end of erwartet.
    ASSERT_EQ(kapitel.size(), std::size(erwartet));
    qsizetype abschnitte = 0;
    for (qsizetype i = 0; i < kapitel.size(); ++i) {
        const Handbuch::Kapitel& k = kapitel.at(i);
        SCOPED_TRACE(k.id.toStdString());
        EXPECT_EQ(k.id, erwartet[i].id);
        EXPECT_EQ(k.titel, erwartet[i].titel);
        EXPECT_EQ(k.symbol, erwartet[i].symbol);
        // Every chapter needs a non-blank introduction, which the table does not record.
        EXPECT_FALSE(k.einleitung.trimmed().isEmpty());
        ASSERT_EQ(k.abschnitte.size(), erwartet[i].abschnitte.size());
        for (qsizetype j = 0; j < k.abschnitte.size(); ++j) {
            EXPECT_EQ(k.abschnitte.at(j).ueberschrift, erwartet[i].abschnitte.at(j).first);
            EXPECT_EQ(form(k.abschnitte.at(j)), erwartet[i].abschnitte.at(j).second);
            // Besides the shape, every entry of every paragraph must be non-blank after trimming.
            for (const Handbuch::Absatz& a : k.abschnitte.at(j).absaetze)
                for (const QString& e : a.eintraege)
                    EXPECT_FALSE(e.trimmed().isEmpty());
        }
        abschnitte += k.abschnitte.size();
    }
    // The ten chapters hold 40 sections in total: 2+7+5+3+6+2+4+3+6+2.
    EXPECT_EQ(abschnitte, 40);
    // The named accessors must return the chapter with the matching id or title.
    EXPECT_EQ(Handbuch::erste().id, u"erste"_s);
    EXPECT_EQ(Handbuch::sonstiges().id, u"sonstiges"_s);
    EXPECT_EQ(Handbuch::datenbank().titel, u"Datenbank und Sicherungen"_s);
}

TEST(HandbuchTest, TheTextSpeaksOfThisProgramOnLinuxAndAddressesTheReaderFormally)
{
    // Whole words, in any case: "Mac" would also be wrong as "mac", "du" is never right.
    const QRegularExpression verboten(
        uR"((?<![\p{L}\p{N}])(Mac|Finder|Touch ID|iCloud|Command|du|dein\w*|dich|dir)(?![\p{L}\p{N}])|⌘)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const Handbuch::Kapitel& k : Handbuch::kapitel()) {
        SCOPED_TRACE(k.id.toStdString());
        // wortlaut gives the chapter's whole text as one string, so one match scans all of it;
        // only the first hit is reported.
        const QString text = k.wortlaut();
        const QRegularExpressionMatch treffer = verboten.match(text);
        // On failure the message shows the hit and up to 100 characters of context starting 40
        // before it; qMax keeps the start at 0 for a hit near the beginning.
        EXPECT_FALSE(treffer.hasMatch()) << treffer.captured().toStdString() << " in: "
                                         << text.mid(qMax(0, treffer.capturedStart() - 40), 100).toStdString();
        // No "<" may appear anywhere, so no tag can slip into the text.
        EXPECT_FALSE(text.contains(u"<"_s)) << "no markup";
    }
    // What the program does less than one might expect is said.
    EXPECT_TRUE(Handbuch::auftraege().wortlaut().contains(u"terminierte Überweisungen"_s));
    // Shortcuts must be written with the German key names Strg and Umschalt.
    EXPECT_TRUE(Handbuch::berichte().wortlaut().contains(u"Strg+P"_s));
    EXPECT_TRUE(Handbuch::rechnungen().wortlaut().contains(u"Strg+Umschalt+V"_s));
}

TEST(HandbuchTest, Search)
{
    // A small manual of its own, so the cases do not depend on the wording of the real one.
    const Handbuch::Kapitel a { u"alpha"_s, u"Gebühren"_s, u"symbolname"_s, u"Eine Einführung."_s,
        { { u"Übersicht"_s, { Handbuch::Absatz::text(u"Rot und Blau"_s) } },
            { u"Zweiter Teil"_s, { Handbuch::Absatz::liste({ u"eins Ende"_s, u"Anfang zwei"_s }) } } } };
    const Handbuch::Kapitel b { u"beta"_s, u"Konten"_s, u"gearshape"_s, u"Alles über Konten."_s,
        { { u"Anlegen"_s, { Handbuch::Absatz::schritte({ u"Klicken"_s, u"Tippen"_s }) } },
            { u"Löschen"_s, { Handbuch::Absatz::hinweis(u"Vorsicht Blau"_s) } } } };
    const QList<Handbuch::Kapitel> alle { a, b };
    // Each case lists the chapters found, in order, and, when alpha is among them, the sections of
    // alpha that abschnitte returns.
    const struct
    {
        const char* name;
        QString begriff;
        QStringList kapitel;
        QStringList abschnitteVonA; // sections shown of chapter a when it is a hit
    } faelle[] = {
        { "blanks only", u" \n\t "_s, { u"alpha"_s, u"beta"_s }, { u"Übersicht"_s, u"Zweiter Teil"_s } },
        { "umlaut written out", u"Gebuehren"_s, { u"alpha"_s }, { u"Übersicht"_s, u"Zweiter Teil"_s } },
        { "plain u for ü", u"ubersicht"_s, { u"alpha"_s }, { u"Übersicht"_s } },
        { "case", u"ROT UND"_s, { u"alpha"_s }, { u"Übersicht"_s } },
        { "blanks around are ignored", u"  rot  "_s, { u"alpha"_s }, { u"Übersicht"_s } },
        { "a blank inside must stand in the text", u"rot  und"_s, {}, {} },
        { "found in two chapters", u"blau"_s, { u"alpha"_s, u"beta"_s }, { u"Übersicht"_s } },
        { "only in the introduction: all sections", u"Einführung"_s, { u"alpha"_s },
            { u"Übersicht"_s, u"Zweiter Teil"_s } },
        { "across heading and first paragraph", u"Übersicht Rot"_s, { u"alpha"_s }, { u"Übersicht"_s } },
        { "across two list items", u"Ende Anfang"_s, { u"alpha"_s }, { u"Zweiter Teil"_s } },
        { "across two steps", u"Klicken Tippen"_s, { u"beta"_s }, {} },
        { "the id is not searched", u"alpha"_s, {}, {} },
        { "the symbol is not searched", u"symbolname"_s, {}, {} },
        { "nowhere", u"Xylophon"_s, {}, {} },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A blank term matches everything. Umlauts match both their spelled-out and their
        // plain-vowel forms, and case and surrounding blanks are ignored, but inner blanks must
        // match exactly. A term may span a heading and its first paragraph, or two adjacent list
        // or step entries. Ids and symbol names are not searched, and a hit only in the
        // introduction shows all sections.
        const QList<Handbuch::Kapitel> treffer = Handbuch::treffer(fall.begriff, alle);
        EXPECT_EQ(ids(treffer), fall.kapitel);
        // Sections are compared only for chapter a, the one whose expected sections the table
        // records.
        if (fall.kapitel.contains(u"alpha"_s))
            EXPECT_EQ(ueberschriften(Handbuch::abschnitte(fall.begriff, a)), fall.abschnitteVonA);
    }
    // With the real manual, an empty term returns all ten chapters.
    EXPECT_EQ(Handbuch::treffer(u""_s).size(), 10);
    // A blank term shows all seven sections of the konten chapter.
    EXPECT_EQ(Handbuch::abschnitte(u"  "_s, Handbuch::konten()).size(), 7);
    // PayPal is found first in konten, and Sandbox appears in konten only in its PayPal section.
    EXPECT_EQ(ids(Handbuch::treffer(u"PayPal"_s)).value(0), u"konten"_s);
    EXPECT_EQ(ueberschriften(Handbuch::abschnitte(u"Sandbox"_s, Handbuch::konten())), QStringList { u"PayPal"_s });
}
