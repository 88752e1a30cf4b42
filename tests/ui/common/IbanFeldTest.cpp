/*
 * Tests IBAN entry and the hint line under it. gruppiert uppercases the text, drops separators and
 * groups letters and digits in fours, keeping the cursor after the same letter or digit. The
 * widget applies this on typing and on setText. BankHinweis::zeile matches an IBAN or bank code
 * against a BankDirectory and gives a kind, icon name and text, or nothing for empty input.
 */
#include "ui/common/IbanFeld.h"
#include "ui/common/BankHinweis.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

// The grouped text after every change, the cursor after the same letter or digit.
TEST(IbanFeld, RegroupsAndKeepsTheCursorAfterTheSameCharacter)
{
    struct Fall
    {
        QString text;
        int cursor;
        QString erwartet;
        int neuerCursor;
    };
    // Cursor trace: in "DE0212 03" the cursor 6 follows the sixth character '2'. In "DE02 1203"
    // that '2' sits at index 5, so the cursor becomes 7. A lone blank text gives an empty result
    // with cursor 0.
    const Fall faelle[] = {
        { u"de02"_s, 4, u"DE02"_s, 4 },
        { u"DE021"_s, 5, u"DE02 1"_s, 6 },
        { u"de02-1203 0000"_s, 14, u"DE02 1203 0000"_s, 14 },
        // A digit typed in the middle: the cursor follows it, not the end.
        { u"DE02 12X03 0000"_s, 8, u"DE02 12X0 3000 0"_s, 8 },
        // A blank removed before a group boundary.
        { u"DE0212 03"_s, 6, u"DE02 1203"_s, 7 },
        { u"  "_s, 2, u""_s, 0 },
        { u"DE02 1203"_s, 0, u"DE02 1203"_s, 0 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        EXPECT_EQ(IbanFeld::gruppiert(f.text, f.cursor), (IbanFeld::Stand { f.erwartet, f.neuerCursor }));
    }

    IbanFeld feld;
    feld.show();
    QTest::keyClicks(&feld, u"de02-1203-0000-0020-2051"_s);
    EXPECT_EQ(feld.text(), u"DE02 1203 0000 0020 2051"_s);
    // With the cursor at 4, typing 9 makes "DE029…" with the cursor after the fifth character.
    // Grouping inserts a blank before the 9, so the cursor ends at 6.
    feld.setCursorPosition(4);
    QTest::keyClicks(&feld, u"9"_s);
    EXPECT_EQ(feld.text(), u"DE02 9120 3000 0002 0205 1"_s);
    EXPECT_EQ(feld.cursorPosition(), 6) << "after the 9, past the blank";
    feld.setText(u"at611904300234573201"_s);
    EXPECT_EQ(feld.text(), u"AT61 1904 3002 3457 3201"_s);
}

// The five lines under an IBAN field, over a bank list of the test's own.
TEST(BankHinweis, NamesTheBankTheCountryOrWhatIsMissing)
{
    BankDirectory liste;
    // The directory holds one bank, keyed by its eight-digit code "12030000".
    liste.banken.insert(u"12030000"_s, BankInfo { u"12030000"_s, u"Testbank"_s, u"Berlin"_s, {}, {} });
    using A = BankHinweis::Art;
    struct Fall
    {
        QString iban;
        std::optional<BankHinweis::Zeile> erwartet;
    };
    // Only the empty string gives no line; three blanks count as an invalid IBAN. A bare bank code
    // is looked up like an IBAN's. Valid foreign IBANs name the country, with a SEPA note for
    // Austria only. A valid German IBAN with an unknown code gives "unbekannt".
    const Fall faelle[] = {
        { u""_s, std::nullopt },
        { u"de02 1203 0000 0000 2020 51"_s,
            BankHinweis::Zeile { A::bank, u"checkmark.circle.fill"_s, u"Testbank, Berlin"_s } },
        { u"12030000"_s, BankHinweis::Zeile { A::bank, u"checkmark.circle.fill"_s, u"Testbank, Berlin"_s } },
        { u"AT611904300234573201"_s, BankHinweis::Zeile { A::land, u"globe"_s, u"Österreich \u2013 SEPA-Raum"_s } },
        { u"BR1800360305000010009795493C1"_s, BankHinweis::Zeile { A::land, u"globe"_s, u"Brasilien"_s } },
        { u"DE89370400440532013000"_s,
            BankHinweis::Zeile { A::unbekannt, u"info.circle"_s, u"Gültige IBAN, Bank nicht in der Liste"_s } },
        { u"DE89 3704"_s,
            BankHinweis::Zeile { A::ungueltig, u"exclamationmark.triangle"_s, u"Noch keine gültige IBAN"_s } },
        { u"   "_s, BankHinweis::Zeile { A::ungueltig, u"exclamationmark.triangle"_s, u"Noch keine gültige IBAN"_s } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.iban.toStdString());
        // The locale is passed so country names come out in German.
        EXPECT_EQ(BankHinweis::zeile(f.iban, liste, u"de_DE"_s), f.erwartet);
    }

    BankHinweis hinweis;
    // The directory is supplied through a callable. Here a lambda returns a captured copy of the
    // test's list.
    hinweis.setzeVerzeichnis([liste] { return liste; });
    hinweis.show();
    // Before any IBAN is set, the text label is hidden.
    EXPECT_FALSE(hinweis.textfeld()->isVisible());
    hinweis.setzeIban(u"DE02120300000000202051"_s);
    EXPECT_TRUE(hinweis.textfeld()->isVisible());
    EXPECT_EQ(hinweis.textfeld()->text(), u"Testbank, Berlin"_s);
}
