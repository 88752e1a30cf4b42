/*
 * Exercises the model behind the CSV column-mapping step: the static helpers that name columns and
 * mark required fields, the guess from the headings, the status that lists missing required
 * fields, the handover of a finished mapping, and the preview of sample rows. SzAufrufe builds
 * each model with callbacks that record each handed-over mapping and count closings, and it calls
 * erscheint before returning the model.
 */
#include "ui/exchange/SpaltenzuordnungModell.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

using Feld = Spaltenzuordnung::Feld;

struct SzAufrufe
{
    // Gets one entry per handover by weiter; geschlossen counts calls to the close callback.
    QList<Spaltenzuordnung::Zuordnung> uebernommen;
    int geschlossen = 0;

    std::unique_ptr<SpaltenzuordnungModell> modell(const QStringList& kopf, const CSV::Zeilen& proben = {})
    {
        auto m = std::make_unique<SpaltenzuordnungModell>(
            kopf, proben, [this](const Spaltenzuordnung::Zuordnung& z) { uebernommen.append(z); },
            [this] { ++geschlossen; });
        m->erscheint();
        return m;
    }
};

} // namespace

TEST(SpaltenzuordnungModell, ColumnsAndTheGuess)
{
    // Headings are trimmed, and a blank one is named by its position counting from one: the third
    // column becomes "Spalte 3".
    EXPECT_EQ(SpaltenzuordnungModell::spalten({ u" Tag "_s, u"Wert"_s, u"  "_s }),
        (QList<SpaltenzuordnungModell::Spalte> { { 0, u"Tag"_s }, { 1, u"Wert"_s }, { 2, u"Spalte 3"_s } }));
    EXPECT_EQ(SpaltenzuordnungModell::feldTitel(Feld::datum), u"Datum *"_s);
    EXPECT_EQ(SpaltenzuordnungModell::feldTitel(Feld::betrag), u"Betrag *"_s);
    EXPECT_FALSE(SpaltenzuordnungModell::feldTitel(Feld::name).endsWith(u'*'));

    SzAufrufe a;
    // The guess maps these headings to date and amount only; a field with no column reports -1.
    auto m = a.modell({ u"Buchungstag"_s, u"Umsatz"_s, u"Text"_s });
    EXPECT_EQ(m->spalteVon(Feld::datum), 0);
    EXPECT_EQ(m->spalteVon(Feld::betrag), 1);
    for (Feld f : { Feld::wertstellung, Feld::zweck, Feld::kategorie, Feld::gegenkonto, Feld::waehrung })
        EXPECT_EQ(m->spalteVon(f), -1);
    EXPECT_TRUE(m->bereit());
    EXPECT_EQ(m->status(), u"Bereit"_s);
}

TEST(SpaltenzuordnungModell, StatusAndMovingAColumn)
{
    SzAufrufe a;
    // Headings A, B and C give no guess, so both required fields are missing, listed in field
    // order.
    auto m = a.modell({ u"A"_s, u"B"_s, u"C"_s });
    EXPECT_FALSE(m->bereit());
    EXPECT_EQ(m->status(), u"Es fehlt noch: Datum, Betrag"_s);
    m->waehle(Feld::datum, 0);
    EXPECT_EQ(m->status(), u"Es fehlt noch: Betrag"_s);
    m->waehle(Feld::betrag, 1);
    EXPECT_TRUE(m->bereit());
    // The date's column taken for the amount: the date falls back to nothing.
    m->waehle(Feld::betrag, 0);
    EXPECT_EQ(m->spalteVon(Feld::datum), -1);
    EXPECT_EQ(m->spalteVon(Feld::betrag), 0);
    EXPECT_EQ(m->status(), u"Es fehlt noch: Datum"_s);
    m->waehle(Feld::datum, 2);
    m->waehle(Feld::name, 1);
    // -1 clears a field's column.
    m->waehle(Feld::name, -1);
    EXPECT_EQ(m->spalteVon(Feld::name), -1);

    // The mapping handed over holds only fields with a column: name was cleared, so it is absent.
    m->weiter();
    ASSERT_EQ(a.uebernommen.size(), 1);
    EXPECT_EQ(a.uebernommen[0], (Spaltenzuordnung::Zuordnung { { Feld::datum, 2 }, { Feld::betrag, 0 } }));
    // abbrechen closes without another handover.
    m->abbrechen();
    EXPECT_EQ(a.uebernommen.size(), 1);
    EXPECT_EQ(a.geschlossen, 1);

    // Not ready: "Weiter" hands over nothing.
    auto n = a.modell({ u"A"_s });
    n->weiter();
    EXPECT_EQ(a.uebernommen.size(), 1);
}

TEST(SpaltenzuordnungModell, PreviewRows)
{
    // The currency is guessed from the "Währung" heading, so the preview reads column 4.
    const QStringList kopf { u"Datum"_s, u"Betrag"_s, u"Name"_s, u"Verwendungszweck"_s, u"Währung"_s };
    struct Fall
    {
        QStringList zeile;
        SpaltenzuordnungModell::Vorschau erwartet;
    };
    const QList<Fall> faelle {
        { { u" 02.03.2026\t"_s, u"1.234,56"_s, u" Markt "_s, u"Obst"_s, u""_s },
            { u"02.03.2026"_s, false, u"1234,56 EUR"_s, false, u"Markt"_s, u"Obst"_s } },
        { { u"2024-13-01"_s, u"abc"_s, u"X"_s, u""_s, u"USD"_s },
            { u"„2024-13-01“ ist kein Datum"_s, true, u"„abc“ ist keine Zahl"_s, true, u"X"_s, u""_s } },
        { { u""_s, u"-2,5"_s, u""_s, u""_s, u"USD"_s }, { u"kein Datum"_s, true, u"-2,5 USD"_s, false, u""_s, u""_s } },
        { { u"2026-03-02"_s }, { u"02.03.2026"_s, false, u"kein Betrag"_s, true, u""_s, u""_s } },
    };
    SzAufrufe a;
    CSV::Zeilen proben;
    for (const Fall& f : faelle)
        proben.append(f.zeile);
    auto m = a.modell(kopf, proben);
    ASSERT_EQ(m->spalteVon(Feld::waehrung), 4);
    // Each preview holds the date text, a date error flag, the amount with currency, an amount
    // error flag, the name and the purpose. Cells are trimmed, "1.234,56" becomes "1234,56", an
    // empty currency shows EUR, an ISO date shows as dd.MM.yyyy, and a row shorter than the
    // headings reads as empty cells.
    for (const Fall& f : faelle)
        EXPECT_EQ(m->vorschau(f.zeile), f.erwartet) << f.zeile.join(u'|').toStdString();
    // At most three rows.
    const QList<SpaltenzuordnungModell::Probe> drei = m->proben();
    // Only the first three sample rows come back, each with its row index as id.
    ASSERT_EQ(drei.size(), 3);
    EXPECT_EQ(drei[2].id, 2);
    EXPECT_EQ(drei[2].zeile, faelle[2].zeile);
    EXPECT_TRUE(a.modell(kopf)->proben().isEmpty());
}

// A long heading is cut where a character ends: an emoji at the edge goes whole, an accent
// stays with its letter.
TEST(SpaltenzuordnungModell, LongHeadingsAreCutAtCharacterBoundaries)
{
    // kurz leaves room for two characters. The first heading is one over the limit, so it keeps
    // n-1 characters with the emoji whole, plus the ellipsis. The second keeps a with its
    // combining diaeresis as one character. The third is exactly n characters and stays whole.
    const int n = SpaltenzuordnungModell::hoechsteTitellaenge;
    const QString kurz(n - 2, u'k');
    const QList<SpaltenzuordnungModell::Spalte> spalten = SpaltenzuordnungModell::spalten(
        { kurz + u"\U0001F600\U0001F600x"_s, kurz + u"a\u0308bc"_s, kurz + u"\U0001F600\U0001F600"_s });
    ASSERT_EQ(spalten.size(), 3);
    EXPECT_EQ(spalten[0].titel, kurz + u"\U0001F600…"_s);
    EXPECT_EQ(spalten[1].titel, kurz + u"a\u0308…"_s);
    EXPECT_EQ(spalten[2].titel, kurz + u"\U0001F600\U0001F600"_s) << "as many characters as allowed: not cut";
}
