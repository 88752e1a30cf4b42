/*
 * Tests how Spaltenzuordnung maps the header row of an imported table to known fields, and how it
 * reads amount and date cells. Each table case runs under SCOPED_TRACE, so a failure names its
 * case. An expected mapping pairs each field with a column index.
 */
#include "model/Spaltenzuordnung.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using Feld = Spaltenzuordnung::Feld;
using Zuordnung = Spaltenzuordnung::Zuordnung;

TEST(Spaltenzuordnung, GuessesColumnsFromTheHeader)
{
    // Headers are trimmed and compared without regard to case, and an exact name beats a prefix.
    // Of two equal headers the first wins, a field's earlier keyword beats an earlier column, and
    // unknown headers such as Bank map to nothing.
    const struct
    {
        const char* wie;
        QStringList kopf;
        Zuordnung erwartet;
    } faelle[] = {
        { "eigener Export",
            { u"Datum"_s, u"Wertstellung"_s, u"Kategorie"_s, u"Name"_s, u"Verwendungszweck"_s, u"Konto"_s, u"Bank"_s,
                u"Betrag"_s, u"Währung"_s },
            { { Feld::datum, 0 }, { Feld::wertstellung, 1 }, { Feld::kategorie, 2 }, { Feld::name, 3 },
                { Feld::zweck, 4 }, { Feld::gegenkonto, 5 }, { Feld::betrag, 7 }, { Feld::waehrung, 8 } } },
        { "getrimmt und klein", { u"  BETRAG \t"_s, u"Datum\n"_s }, { { Feld::betrag, 0 }, { Feld::datum, 1 } } },
        { "früheres Stichwort vor früherer Spalte", { u"Buchungstag"_s, u"Datum"_s }, { { Feld::datum, 1 } } },
        { "Präfix", { u"Datum der Buchung"_s }, { { Feld::datum, 0 } } },
        { "Kontostand als Präfix", { u"Kontostand"_s }, { { Feld::gegenkonto, 0 } } },
        { "exakter Name schlägt Präfix", { u"Kontostand"_s, u"IBAN"_s }, { { Feld::gegenkonto, 1 } } },
        { "gleiche Köpfe", { u"Betrag"_s, u"Betrag"_s }, { { Feld::betrag, 0 } } },
        { "Betrag (EUR)", { u"Betrag (EUR)"_s, u"Buchungsdatum"_s }, { { Feld::betrag, 0 }, { Feld::datum, 1 } } },
        { "nichts Bekanntes", { u"foo"_s, u"bar"_s }, {} },
        { "leer", {}, {} },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        EXPECT_EQ(Spaltenzuordnung::erraten(fall.kopf), fall.erwartet);
    }
    // Datum and Betrag are the required fields: an empty mapping lacks both, in that order.
    EXPECT_FALSE(Spaltenzuordnung::vollstaendig({}));
    EXPECT_EQ(Spaltenzuordnung::fehlende({}), QList<Feld>({ Feld::datum, Feld::betrag }));
    EXPECT_EQ(Spaltenzuordnung::fehlende({ { Feld::datum, 3 } }), QList<Feld>({ Feld::betrag }));
    EXPECT_TRUE(Spaltenzuordnung::vollstaendig({ { Feld::datum, 0 }, { Feld::betrag, 1 } }));
    EXPECT_EQ(Spaltenzuordnung::titel(Feld::name), u"Empfänger"_s);
}

TEST(Spaltenzuordnung, ReadsAmountCells)
{
    // Repeated separators count as grouping, while a single dot or comma before three digits, as
    // in 1.234, stays a decimal mark. A trailing minus, parentheses or the minus sign mark a
    // negative, and a unit after the number is ignored. Letters between digits drop out, so 1e3
    // reads 13. Cells without digits, with conflicting separators or with 42 digits give none.
    const struct
    {
        const char* zelle;
        const char* wert; // nullptr: none
    } faelle[] = {
        { "1.234,56", "1234.56" },
        { "1,234.56", "1234.56" },
        { "12,50", "12.5" },
        { "12.5", "12.5" },
        { "1.234.567", "1234567" },
        { "1,234,567", "1234567" },
        { "1.234", "1.234" },
        { "-12,50", "-12.5" },
        { "12,50-", "-12.5" },
        { "(12,50)", "-12.5" },
        { "\xE2\x88\x92"
          "12,50",
            "-12.5" },
        { "-(12,50)", "-12.5" },
        { "12,50 EUR", "12.5" },
        { "12,50 m\xC2\xB2", "12.5" }, // the superscript two is no digit of the amount
        { "EUR", nullptr },
        { "", nullptr },
        { "  ", nullptr },
        { ",", nullptr },
        { "1e3", "13" },
        { "1.2.3,4,5", nullptr },
        { "123456789012345678901234567890123456789012", nullptr },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zelle);
        const std::optional<Decimal> wert = Spaltenzuordnung::betrag(QString::fromUtf8(fall.zelle));
        if (!fall.wert) {
            EXPECT_FALSE(wert.has_value());
            continue;
        }
        ASSERT_TRUE(wert.has_value());
        // Compares the decimal's string form, so 12,50 must read 12.5 without a trailing zero.
        EXPECT_EQ(wert->toString().toStdString(), fall.wert);
    }
}

TEST(Spaltenzuordnung, ReadsDateCellsAtNoon)
{
    // Day-first dates with a dot, dash or slash are read, and so are ISO dates with the year
    // first. A slash date whose first part is 12 or below and second part above 12 is read
    // month-first, and 13/13 gives none. Two-digit years read as 24 → 2024 and 85 → 1985, and a
    // trailing clock time is ignored. Impossible days, a missing year, an ISO timestamp with T and
    // words give none.
    const struct
    {
        const char* zelle;
        int jahr, monat, tag; // jahr 0: none
    } faelle[] = {
        { "31.12.2024", 2024, 12, 31 },
        { "31-12-2024", 2024, 12, 31 },
        { "2024-12-31", 2024, 12, 31 },
        { "31/12/2024", 2024, 12, 31 },
        { "12/31/2024", 2024, 12, 31 },
        { "05/03/2024", 2024, 3, 5 },
        { "01.02.24", 2024, 2, 1 },
        { "01.02.85", 1985, 2, 1 },
        { "01.02.2024 10:15", 2024, 2, 1 },
        { " 1.2.2024\t", 2024, 2, 1 },
        { "32.01.2024", 0, 0, 0 },
        { "01.13.2024", 0, 0, 0 },
        { "2024-13-01", 0, 0, 0 },
        { "01.02", 0, 0, 0 },
        { "2024-01-15T10:00:00", 0, 0, 0 },
        { "31.04.2024", 0, 0, 0 },
        { "0.1.2024", 0, 0, 0 },
        { "heute", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "13/13/2024", 0, 0, 0 },
        { "13/12/2024", 2024, 12, 13 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zelle);
        const std::optional<QDateTime> datum = Spaltenzuordnung::datum(QString::fromUtf8(fall.zelle), test::berlin);
        if (fall.jahr == 0) {
            EXPECT_FALSE(datum.has_value());
            continue;
        }
        ASSERT_TRUE(datum.has_value());
        // Every accepted date lands at 12:00 local time in the Berlin zone.
        EXPECT_EQ(*datum, test::lokal(fall.jahr, fall.monat, fall.tag, 12));
    }
}
