/*
 * Checks the IBAN model against a mod 97-10 remainder computed in the test itself and, in one
 * test, against Python's stdnum run as a child process. gueltig builds a valid IBAN from a country
 * code and a BBAN by computing its check digits, so no case needs hand-computed numbers, and
 * mitZiffern swaps ASCII digits for those of another script. The tests cover validation under
 * every single-digit substitution and adjacent swap, normalising and grouping in blocks of four,
 * country code, name and SEPA lookups, and reading the German bank code and account number. Each
 * table-driven test names the failing input in its message.
 */
#include "model/IBAN.h"

#include "support/TestSupport.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace pq {
namespace {

// Remainder of ISO 7064 mod 97-10 over the decimal expansion (A = 10 … Z = 35), written
// independently of the library so that the test does not trust the code it checks.
int restReferenz(const QString& text)
{
    // Letters expand to two decimal digits, so "DE" becomes "1314" (D = 13, E = 14), while digits
    // are copied as they are. Callers pass only ASCII digits and uppercase letters.
    QString ziffern;
    for (QChar c : text)
        ziffern += c.isDigit() ? QString(c) : QString::number(c.unicode() - u'A' + 10);
    // Folding in one digit at a time keeps rest below 97, so the largest intermediate value is 96
    // * 10 + 9 = 969 and a string of any length fits in an int.
    int rest = 0;
    for (QChar c : ziffern)
        rest = (rest * 10 + c.digitValue()) % 97;
    return rest;
}

// Check digits are 98 minus the remainder of BBAN, country and "00", taken in the order the check
// reads them; the finished IBAN, rearranged, then has remainder 1. Remainders 0…96 give check
// digits 98…02.
QString pruefziffern(const QString& land, const QString& bban)
{
    // Width 2 with fill '0' pads results below 10, e.g. remainder 95 gives 98 - 95 = 3 and the
    // text "03".
    return QStringLiteral("%1").arg(98 - restReferenz(bban + land + QStringLiteral("00")), 2, 10, QLatin1Char('0'));
}

QString gueltig(const QString& land, const QString& bban)
{
    return land + pruefziffern(land, bban) + bban;
}

// Replaces the ASCII digits of `text` by the digits of another script (zero at `null`).
QString mitZiffern(const QString& text, char16_t null)
{
    // Only ASCII 0–9 change, so the country code and any BBAN letters keep their place; with null
    // U+0660, '3' becomes U+0663.
    QString ergebnis = text;
    for (QChar& c : ergebnis) {
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(null + (c.unicode() - u'0')));
    }
    return ergebnis;
}

// One valid IBAN per country of the length table, letters where the country allows them.
QStringList tabellenIBANs()
{
    // These ten entries are the count the substitution test expects to stay valid once every
    // changed variant is rejected.
    return {
        gueltig(QStringLiteral("DE"), QStringLiteral("370400440532013000")),
        gueltig(QStringLiteral("AT"), QStringLiteral("1904300234573201")),
        gueltig(QStringLiteral("CH"), QStringLiteral("00762011623852957")),
        gueltig(QStringLiteral("LI"), QStringLiteral("088100002324013AA")),
        gueltig(QStringLiteral("LU"), QStringLiteral("001940064475000X")),
        gueltig(QStringLiteral("NL"), QStringLiteral("ABNA0417164300")),
        gueltig(QStringLiteral("BE"), QStringLiteral("539007547034")),
        gueltig(QStringLiteral("FR"), QStringLiteral("20041010050500013M02606")),
        gueltig(QStringLiteral("IT"), QStringLiteral("X0542811101000000123456")),
        gueltig(QStringLiteral("ES"), QStringLiteral("21000418450200051332")),
    };
}

const QString deIBAN = QStringLiteral("DE89370400440532013000");
const QString atIBAN = QStringLiteral("AT611904300234573201");

// The reference: mod 97-10 and the country's length from stdnum's own IBAN registry,
// and stdnum's full check without national rules (which also checks the BBAN pattern).
constexpr const char* stdnumPruefer = R"(
import re, sys
from stdnum import iban, numdb
from stdnum.iso7064 import mod_97_10
db = numdb.get('iban')
def laenge(n):
    props = db.info(n)[0][1]
    if not props or 'bban' not in props:
        return None
    return 4 + sum(int(z) for z, _ in re.findall(r'([1-9][0-9]*)!([nac])', props['bban']))
for zeile in sys.stdin:
    n = zeile.strip()
    ref = laenge(n) == len(n) and mod_97_10.is_valid(n[4:] + n[:4])
    print('%d %d' % (ref, iban.is_valid(n, check_country=False)))
)";

// Every case is a table IBAN or a one-character change of it; all are sent to stdnum in one batch
// and compared answer by answer with IBAN::isValid.
TEST(IBAN, ValidationAgreesWithStdnumOnSubstitutionsAndSwaps)
{
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("stdnum.iban"));

    QStringList faelle;
    for (const QString& iban : tabellenIBANs()) {
        faelle.append(iban);
        // Letter positions are skipped, so only digits are replaced, each by the nine other
        // digits; the 22-character German IBAN with 20 digits yields 20 × 9 = 180 substitutions.
        for (qsizetype i = 0; i < iban.size(); ++i) {
            if (!iban[i].isDigit())
                continue;
            for (char16_t z = u'0'; z <= u'9'; ++z) {
                if (z != iban[i].unicode())
                    faelle.append(iban.left(i) + QChar(z) + iban.mid(i + 1));
            }
        }
        // Swapping two equal neighbours would reproduce the valid original and push the count of
        // valid cases above ten, so such pairs are left out. Swaps may also move letters, e.g.
        // turn "DE" into "ED".
        for (qsizetype i = 0; i + 1 < iban.size(); ++i) {
            if (iban[i] != iban[i + 1])
                faelle.append(iban.left(i) + iban[i + 1] + iban[i] + iban.mid(i + 2));
        }
    }

    // All cases go to one Python process on stdin, one per line, and come back as one "ref full"
    // line each, in the same order.
    const test::Prozessergebnis r = test::ausfuehren(
        test::python, { QStringLiteral("-c"), QString::fromUtf8(stdnumPruefer) }, faelle.join(u'\n').toUtf8());
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    // trimmed() drops the final newline so the split yields exactly one entry per answer; the size
    // check keeps answer i aligned with case i.
    const QList<QByteArray> antworten = r.stdOut.trimmed().split('\n');
    ASSERT_EQ(antworten.size(), faelle.size());

    int gueltige = 0;
    for (qsizetype i = 0; i < faelle.size(); ++i) {
        // The script prints "%d %d": the first character is the length-and-mod-97 reference, the
        // last is stdnum's full check.
        const bool referenz = antworten[i].startsWith('1');
        const bool stdnumVoll = antworten[i].endsWith('1');
        const bool unser = IBAN::isValid(faelle[i]);
        EXPECT_EQ(unser, referenz) << faelle[i].toStdString();
        // stdnum is stricter (BBAN pattern), never more lenient.
        if (stdnumVoll) {
            EXPECT_TRUE(unser) << faelle[i].toStdString();
        }
        // A bool adds 0 or 1.
        gueltige += unser;
    }
    // Only the ten unchanged IBANs survive: mod 97 catches every substitution and swap.
    EXPECT_EQ(gueltige, 10);
}

// normalized drops whitespace (no-break space included) and separators and upper-cases with full
// case mapping, so "ß" grows to "SS"; formatted groups the normalised text in fours from the left,
// leaving a short last group as in "ABCD E".
TEST(IBAN, NormalisesAndGroups)
{
    struct Fall
    {
        QString eingabe;
        QString normalisiert;
        QString gruppiert;
    };
    const QList<Fall> faelle = {
        { QStringLiteral("de89 3704-0044.0532/0130 00"), deIBAN, QStringLiteral("DE89 3704 0044 0532 0130 00") },
        { QStringLiteral("\tDE89\n3704\u00A00044 0532 0130 00 "), deIBAN,
            QStringLiteral("DE89 3704 0044 0532 0130 00") },
        { QStringLiteral(" -./ ,;:"), QString(), QString() },
        { QString(), QString(), QString() },
        { QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("ABC") },
        { QStringLiteral("abcd"), QStringLiteral("ABCD"), QStringLiteral("ABCD") },
        { QStringLiteral("abcde"), QStringLiteral("ABCDE"), QStringLiteral("ABCD E") },
        // Full case mapping; letters and numbers of any script are kept, symbols dropped.
        { QStringLiteral("straße €"), QStringLiteral("STRASSE"), QStringLiteral("STRA SSE") },
        { QStringLiteral("düsseldorf"), QStringLiteral("DÜSSELDORF"), QStringLiteral("DÜSS ELDO RF") },
        { QStringLiteral("de٨٩"), QStringLiteral("DE٨٩"), QStringLiteral("DE٨٩") },
        // A character outside the BMP counts as one character when grouping.
        { QStringLiteral("𝐀𝐁𝐂𝐃𝐄"), QStringLiteral("𝐀𝐁𝐂𝐃𝐄"), QStringLiteral("𝐀𝐁𝐂𝐃 𝐄") },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(IBAN::normalized(f.eingabe), f.normalisiert) << f.eingabe.toStdString();
        EXPECT_EQ(IBAN::formatted(f.eingabe), f.gruppiert) << f.eingabe.toStdString();
    }
}

TEST(IBAN, ValidatesLengthCountryAndCharacters)
{
    const QString gb = QStringLiteral("GB82WEST12345698765432");
    // A country outside the table is only held to 15…34 characters.
    const QString xx15 = gueltig(QStringLiteral("XX"), QStringLiteral("12345678901"));
    // Two letters and two check digits plus BBANs of 11, 30, 10 and 31 characters give 15, 34, 14
    // and 35 characters: the two ends of the range and one step beyond each.
    const QString xx34 = gueltig(QStringLiteral("XX"), QString(30, u'7'));
    const QString xx14 = gueltig(QStringLiteral("XX"), QStringLiteral("1234567890"));
    const QString xx35 = gueltig(QStringLiteral("XX"), QString(31, u'7'));
    // Check "digits" that are letters still pass when the remainder is 1.
    QString buchstabenPruefung;
    // Tries letter pairs in place of the check digits until one gives remainder 1; the isEmpty
    // conditions stop both loops at the first hit, and the assertion below fails the test if there
    // is none.
    for (char16_t a = u'A'; a <= u'Z' && buchstabenPruefung.isEmpty(); ++a) {
        for (char16_t b = u'A'; b <= u'Z' && buchstabenPruefung.isEmpty(); ++b) {
            const QString kandidat
                = QStringLiteral("PL") + QChar(a) + QChar(b) + QStringLiteral("10901014000071219812874");
            // Moving the first four characters to the end gives the order in which the remainder
            // is taken.
            if (restReferenz(kandidat.mid(4) + kandidat.left(4)) == 1)
                buchstabenPruefung = kandidat;
        }
    }
    ASSERT_FALSE(buchstabenPruefung.isEmpty());

    struct Fall
    {
        QString iban;
        bool gueltig;
    };
    // Besides valid forms, the cases cover wrong check digits (DE88), a digit or non-ASCII letter
    // in the country code, input that normalises to nothing, and the German IBAN written with
    // digits of other scripts or a digit-like symbol.
    const QList<Fall> faelle = {
        { deIBAN, true },
        { QStringLiteral("de89 3704 0044 0532 0130 00"), true },
        { atIBAN, true },
        { gb, true },
        { buchstabenPruefung, true },
        { xx15, true },
        { xx34, true },
        { xx14, false },
        { xx35, false },
        // DE is in the table: 21 or 23 characters fail even with remainder 1.
        { gueltig(QStringLiteral("DE"), QStringLiteral("37040044053201300")), false },
        { gueltig(QStringLiteral("DE"), QStringLiteral("3704004405320130000")), false },
        { QStringLiteral("DE88370400440532013000"), false },
        { QStringLiteral("1E89370400440532013000"), false },
        { QStringLiteral("ÄE89370400440532013000"), false },
        { QStringLiteral(" -./ "), false },
        // Digits of other scripts are numbers to Unicode but identify no account.
        { mitZiffern(deIBAN, u'\uFF10'), false },
        { mitZiffern(deIBAN, u'\u0660'), false },
        { mitZiffern(deIBAN, u'\u0966'), false },
        { QStringLiteral("DE89370400440532013000").replace(u'3', u'\u00B3'), false },
        { QStringLiteral("ＤＥ89370400440532013000"), false },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(IBAN::isValid(f.iban), f.gueltig) << f.iban.toStdString();
}

// laendercode works on the normalised input, so "de89 3704" gives "DE", and needs only two leading
// ASCII capital letters, not a valid IBAN ("US12345", "TR33"); istSepa answers false for every
// case without a code.
TEST(IBAN, CountryCodeNameAndSepa)
{
    struct Fall
    {
        QString eingabe;
        std::optional<QString> land;
        bool sepa;
    };
    const QList<Fall> faelle = {
        { QStringLiteral("de89 3704"), QStringLiteral("DE"), true },
        { QStringLiteral("GB82WEST12345698765432"), QStringLiteral("GB"), true },
        { QStringLiteral("CH9300762011623852957"), QStringLiteral("CH"), true },
        { QStringLiteral("VA59001123000012345678"), QStringLiteral("VA"), true },
        { QStringLiteral("US12345"), QStringLiteral("US"), false },
        { QStringLiteral("TR33"), QStringLiteral("TR"), false },
        { QStringLiteral("D"), std::nullopt, false },
        { QStringLiteral("1E89"), std::nullopt, false },
        { QStringLiteral("D1"), std::nullopt, false },
        { QStringLiteral("ÄE89"), std::nullopt, false },
        { QStringLiteral("ＤＥ89"), std::nullopt, false },
        { QString(), std::nullopt, false },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(IBAN::laendercode(f.eingabe), f.land) << f.eingabe.toStdString();
        EXPECT_EQ(IBAN::istSepa(f.eingabe), f.sepa) << f.eingabe.toStdString();
    }
    // The SEPA list holds 36 codes and the length table the ten countries of tabellenIBANs.
    EXPECT_EQ(IBAN::sepa().size(), 36);
    EXPECT_EQ(IBAN::laengen().size(), 10);

    const QLocale deutsch(QLocale::German, QLocale::Germany);
    EXPECT_EQ(IBAN::landName(deIBAN, deutsch), QStringLiteral("Deutschland"));
    EXPECT_EQ(IBAN::landName(deIBAN), QStringLiteral("Deutschland")); // the pinned default locale
    EXPECT_EQ(IBAN::landName(atIBAN, deutsch), QStringLiteral("Österreich"));
    EXPECT_EQ(IBAN::landName(atIBAN, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("Austria"));
    // "1234" has no country code; "XK" lies outside the length table yet still gets a name, while
    // "QQ" gets none.
    EXPECT_EQ(IBAN::landName(QStringLiteral("1234"), deutsch), std::nullopt);
    EXPECT_EQ(IBAN::landName(QStringLiteral("XK051212012345678906"), deutsch), QStringLiteral("Kosovo"));
    EXPECT_EQ(IBAN::landName(QStringLiteral("QQ00"), deutsch), std::nullopt);
}

// germanBankCode reads characters 5–12 of a 22-character DE IBAN and germanAccountNumber the last
// ten without leading zeros. Neither checks the remainder, so DE00 still answers, but a wrong
// length or another country gives nullopt.
TEST(IBAN, GermanBankCodeAndAccountNumber)
{
    // The account "0000123456" loses its four leading zeros and reads as "123456".
    const QString mitNullen = gueltig(QStringLiteral("DE"), QStringLiteral("370400440000123456"));
    // An all-zero account keeps its ten digits, as the expected "0000000000" shows, instead of
    // shrinking to nothing.
    const QString nurNullen = gueltig(QStringLiteral("DE"), QStringLiteral("370400440000000000"));
    struct Fall
    {
        QString eingabe;
        std::optional<QString> blz;
        std::optional<QString> konto;
    };
    const QList<Fall> faelle = {
        { deIBAN, QStringLiteral("37040044"), QStringLiteral("532013000") },
        { QStringLiteral("de89 3704 0044 0532 0130 00"), QStringLiteral("37040044"), QStringLiteral("532013000") },
        { mitNullen, QStringLiteral("37040044"), QStringLiteral("123456") },
        { nurNullen, QStringLiteral("37040044"), QStringLiteral("0000000000") },
        // No modulo-97 check here.
        { QStringLiteral("DE00370400440532013000"), QStringLiteral("37040044"), QStringLiteral("532013000") },
        { QStringLiteral("DE8937040044053201300"), std::nullopt, std::nullopt },
        { QStringLiteral("DE893704004405320130000"), std::nullopt, std::nullopt },
        { atIBAN, std::nullopt, std::nullopt },
        // Foreign digits would give a bank code that matches no bank.
        { mitZiffern(deIBAN, u'\uFF10'), std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(IBAN::germanBankCode(f.eingabe), f.blz) << f.eingabe.toStdString();
        EXPECT_EQ(IBAN::germanAccountNumber(f.eingabe), f.konto) << f.eingabe.toStdString();
    }
}

// bankCode takes eight ASCII digits with spaces ignored, or the bank code of a German IBAN. Unlike
// germanBankCode it refuses DE88, whose check digits are wrong, and it also refuses seven or nine
// digits, letters and non-ASCII digits.
TEST(IBAN, BankCodeFromEntry)
{
    struct Fall
    {
        QString eingabe;
        std::optional<QString> blz;
    };
    const QList<Fall> faelle = {
        { QStringLiteral("37040044"), QStringLiteral("37040044") },
        { QStringLiteral("370 400 44"), QStringLiteral("37040044") },
        { QStringLiteral("3 7 0 4 0 0 4 4"), QStringLiteral("37040044") },
        { QStringLiteral("de89 3704 0044 0532 0130 00"), QStringLiteral("37040044") },
        { atIBAN, std::nullopt },
        { QStringLiteral("DE88370400440532013000"), std::nullopt },
        { QStringLiteral("3704004"), std::nullopt },
        { QStringLiteral("370400445"), std::nullopt },
        { QStringLiteral("3704004A"), std::nullopt },
        { mitZiffern(QStringLiteral("37040044"), u'\u0660'), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(IBAN::bankCode(f.eingabe), f.blz) << f.eingabe.toStdString();
}

} // namespace
} // namespace pq
