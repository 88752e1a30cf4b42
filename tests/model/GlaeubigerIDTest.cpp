/*
 * Checks the creditor identifier against the at_02 validator of Python's stdnum module, over valid
 * identifiers and variants made from them. Also tests the rules of form: which blanks are dropped,
 * which characters make an identifier invalid, normalising and formatting, and reading the
 * business code. It tests IBAN::modulo97 as well, including checking a text in two parts with the
 * remainder carried over.
 */
#include "model/GlaeubigerID.h"
#include "model/IBAN.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

// Valid identifiers from several countries, of different lengths, with business codes that are
// ZZZ, other letters or absent.
const QStringList gueltige = {
    QStringLiteral("DE98ZZZ09999999999"),
    QStringLiteral("DE13ZZZ00000012345"),
    QStringLiteral("AT61ZZZ01234567890"),
    QStringLiteral("FR72ZZZ123456"),
    QStringLiteral("IT58ABC1234567890123456789012"),
    QStringLiteral("NL69ZZZ123456780000"),
    QStringLiteral("BE680010123456789"),
    QStringLiteral("ES23ZZZ47690558N"),
};

// Every valid identifier with each digit outside the business code replaced by the next
// digit, each business-code character replaced, and written in lower case with blanks.
QStringList varianten()
{
    QStringList r;
    for (const QString& id : gueltige) {
        r.append(id);
        for (qsizetype i = 0; i < id.size(); ++i) {
            QString v = id;
            // Places 4 to 6 hold the business code; Q becomes X and anything else becomes Q, so
            // the character always changes.
            if (i >= 4 && i < 7)
                v[i] = id[i] == u'Q' ? u'X' : u'Q';
            else if (id[i].isDigit())
                v[i] = QChar(u'0' + (id[i].unicode() - u'0' + 1) % 10);
            else
                continue;
            r.append(v);
        }
        QString gruppiert;
        for (qsizetype i = 0; i < id.size(); i += 4)
            gruppiert += id.mid(i, 4).toLower() + u' ';
        r.append(u' ' + gruppiert);
    }
    return r;
}

TEST(GlaeubigerID, AgreesWithIndependentChecker)
{
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("stdnum"));
    const QStringList faelle = varianten();
    // All cases go to one Python run, one per line; the script drops the empty piece after the
    // last newline and prints 1 or 0 per line.
    QByteArray eingabe;
    for (const QString& f : faelle)
        eingabe += f.toUtf8() + '\n';
    const auto ergebnis = test::ausfuehren(test::python,
        { QStringLiteral("-c"),
            QStringLiteral("import sys\nfrom stdnum.eu import at_02\n"
                           "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                           "    print('1' if at_02.is_valid(line) else '0')\n") },
        eingabe);
    ASSERT_EQ(ergebnis.exitCode, 0) << ergebnis.stdErr.toStdString();
    const QList<QByteArray> urteile = ergebnis.stdOut.trimmed().split('\n');
    // One verdict per case, so the index links each verdict to its case.
    ASSERT_EQ(urteile.size(), faelle.size());
    int gueltig = 0;
    for (qsizetype i = 0; i < faelle.size(); ++i) {
        EXPECT_EQ(GlaeubigerID::istGueltig(faelle[i]), urteile[i] == "1") << faelle[i].toStdString();
        gueltig += urteile[i] == "1";
    }
    // The table holds both kinds, or it would prove nothing.
    EXPECT_GT(gueltig, gueltige.size());
    EXPECT_LT(gueltig, faelle.size());
}

TEST(GlaeubigerID, FormAndCleaning)
{
    struct Fall
    {
        QString eingabe;
        bool gueltig;
    };
    // Any whitespace, even a tab, a newline or an em space, is dropped, but hyphens and slashes
    // make the identifier invalid; so do letters as check digits, a leading digit, too short a
    // text and 36 characters.
    const QList<Fall> faelle = {
        { QStringLiteral("de98 zzz0 9999 9999 99"), true },
        { QStringLiteral("DE98\tZZZ\n09999999999\u2003"), true },
        { QStringLiteral("DE98-ZZZ-09999999999"), false },
        { QStringLiteral("DE98/ZZZ09999999999"), false },
        { QStringLiteral("DEAAZZZ09999999999"), false },
        { QStringLiteral("1E98ZZZ09999999999"), false },
        { QStringLiteral("DE98ZZZ"), false },
        { QStringLiteral("DE98ZZZ0") + QString(28, u'9'), false }, // 36 characters
        // Digits of other scripts are numbers too, but identify no creditor.
        { QStringLiteral("DE98ZZZ０9999999999"), false },
        { QStringLiteral("DE98ZZZ٠9999999999"), false },
        { QString(), false },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(GlaeubigerID::istGueltig(f.eingabe), f.gueltig) << f.eingabe.toStdString();

    // The no-break space goes, and ß becomes SS on the way to upper case.
    EXPECT_EQ(GlaeubigerID::normalisiert(QStringLiteral(" de98\u00A0zzz\tstraße ")), QStringLiteral("DE98ZZZSTRASSE"));
    EXPECT_EQ(GlaeubigerID::formatiert(QStringLiteral("de98zzz09999999999")), QStringLiteral("DE98 ZZZ0 9999 9999 99"));
    EXPECT_EQ(GlaeubigerID::formatiert(QString()), QString());
    EXPECT_EQ(GlaeubigerID::geschaeftsbereich(QStringLiteral("de98 abc0")), QStringLiteral("ABC"));
    // Too short to hold all three business-code characters.
    EXPECT_EQ(GlaeubigerID::geschaeftsbereich(QStringLiteral("DE98AB")), std::nullopt);
    // The digits after ZZZ followed by DE98 leave 1, as a valid identifier does. A letter counts
    // as a number from 10 up (a gives 10), and a character that is neither gives -1.
    EXPECT_EQ(IBAN::modulo97(QStringLiteral("09999999999DE98")), 1);
    EXPECT_EQ(IBAN::modulo97(QStringLiteral("a")), 10);
    EXPECT_EQ(IBAN::modulo97(QStringLiteral("1-2")), -1);
    // A text checked in chunks gives the remainder of the whole, at every cut.
    const QString ganz = QStringLiteral("370400440532013000DE89");
    for (qsizetype schnitt = 0; schnitt <= ganz.size(); ++schnitt)
        EXPECT_EQ(IBAN::modulo97(QStringView(ganz).mid(schnitt), IBAN::modulo97(QStringView(ganz).first(schnitt))),
            IBAN::modulo97(ganz))
            << schnitt;
    EXPECT_EQ(GlaeubigerID::schluessel(), QStringLiteral("glaeubigerID"));
}

} // namespace
} // namespace pq
