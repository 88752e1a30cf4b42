/*
 * Tests money formatting and the locale helpers. Money texts are compared with Babel, a separate
 * CLDR formatter run through Python, over two locales, four currencies and seven amounts. Fixed
 * expected texts cover over-long decimals and codes that are not currencies. Dates, weekday and
 * month names, country names, collation and the sort form are checked against German results,
 * because the tests pin de_DE as the current locale.
 */
#include "model/Lokalisierung.h"
#include "model/Geldformat.h"

#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace pq {
namespace {

using test::d;

TEST(Geldformat, MatchesIndependentCldrFormatter)
{
    // The comparison needs Python with the babel module.
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("babel"));
    const QStringList orte = { QStringLiteral("de_DE"), QStringLiteral("en_US") };
    const QStringList waehrungen
        = { QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("JPY"), QStringLiteral("CHF") };
    // The amounts cover both signs, zero, a sub-unit value and a third decimal place, so rounding
    // and grouping are compared as well as where the symbol goes.
    const QList<const char*> betraege = { "-1234.5", "1234.5", "0", "-0.01", "1234567.891", "0.5", "-999999.99" };

    // Each line of input: locale, currency, amount; Babel answers one formatted text per line.
    QByteArray eingabe;
    QStringList unsere;
    for (const QString& ort : orte) {
        for (const QString& w : waehrungen) {
            for (const char* b : betraege) {
                // Both lists are built in the same nested order, so input line i and entry i of
                // our texts describe the same case: 2 locales × 4 currencies × 7 amounts give 56
                // lines.
                eingabe += (ort + u' ' + w + u' ' + QLatin1StringView(b) + u'\n').toUtf8();
                unsere.append(formattedMoney(d(b), w, ort));
            }
        }
    }
    // The script splits each stdin line at its spaces and formats the amount from a decimal, so no
    // float rounding enters. It prints all results as one JSON array in line order, which lets
    // index i match our entry i.
    const auto ergebnis = test::ausfuehren(test::python,
        { QStringLiteral("-c"),
            QStringLiteral("import sys, json, decimal\n"
                           "from babel.numbers import format_currency\n"
                           "out = []\n"
                           "for line in sys.stdin.read().splitlines():\n"
                           "    loc, cur, amount = line.split(' ')\n"
                           "    out.append(format_currency(decimal.Decimal(amount), cur, locale=loc))\n"
                           "print(json.dumps(out))\n") },
        eingabe);
    ASSERT_EQ(ergebnis.exitCode, 0) << ergebnis.stdErr.toStdString();
    const QJsonArray babel = QJsonDocument::fromJson(ergebnis.stdOut).array();
    ASSERT_EQ(babel.size(), unsere.size());
    // Splitting the input again recovers the case text for each index, used for the CHF adjustment
    // and as the failure message.
    const QStringList zeilen = QString::fromUtf8(eingabe).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < unsere.size(); ++i) {
        QString erwartet = babel[i].toString();
        // Babel 2.10 writes "CHF1,234.50" in en_US; ICU 72, which the platform shows, puts a
        // no-break space after a letter symbol.
        if (zeilen[i].startsWith(QStringLiteral("en_US CHF")))
            erwartet.replace(QStringLiteral("CHF"), QStringLiteral("CHF\u00A0"));
        EXPECT_EQ(unsere[i], erwartet) << zeilen[i].toStdString();
    }
}

TEST(Geldformat, KnownTextsAndUnusableCodes)
{
    EXPECT_EQ(formattedMoney(d("-1234.5"), QStringLiteral("EUR"), QStringLiteral("de_DE")),
        QStringLiteral("-1.234,50\u00A0€"));
    EXPECT_EQ(formattedMoney(d("-1234.5"), QStringLiteral("CHF"), QStringLiteral("en_US")),
        QStringLiteral("-CHF\u00A01,234.50"));
    // The current locale is the pinned de_DE; the formatter follows a change of it.
    EXPECT_EQ(formattedMoney(d("12.5"), QStringLiteral("EUR")), QStringLiteral("12,50\u00A0€"));
    // More digits than ever fit a double: the text comes from the decimal itself.
    EXPECT_EQ(formattedMoney(d("12345678901234567890.12"), QStringLiteral("EUR"), QStringLiteral("de_DE")),
        QStringLiteral("12.345.678.901.234.567.890,12\u00A0€"));
    // A code that is no currency code still shows the amount.
    EXPECT_EQ(
        formattedMoney(d("-3.5"), QStringLiteral("Euro"), QStringLiteral("de_DE")), QStringLiteral("-3,5\u00A0Euro"));
    // Without any code only the bare number remains, and, as with the non-currency code above, it
    // is not padded to two decimals.
    EXPECT_EQ(formattedMoney(d("7"), QString(), QStringLiteral("de_DE")), QStringLiteral("7"));
}

TEST(Lokalisierung, DatesNamesAndCollation)
{
    const QDate tag(2026, 3, 7);
    // ddMMyyyy pads the day to two digits and dMMyyyy does not; the same key in en_US puts the
    // month first and uses slashes.
    EXPECT_EQ(Lokalisierung::datum(tag, QStringLiteral("ddMMyyyy")), QStringLiteral("07.03.2026"));
    EXPECT_EQ(Lokalisierung::datum(tag, QStringLiteral("dMMyyyy")), QStringLiteral("7.03.2026"));
    EXPECT_EQ(
        Lokalisierung::datum(tag, QStringLiteral("ddMMyyyy"), QStringLiteral("en_US")), QStringLiteral("03/07/2026"));
    EXPECT_EQ(Lokalisierung::wochentag(tag), QStringLiteral("Samstag"));
    EXPECT_EQ(Lokalisierung::monatsname(3), QStringLiteral("März"));
    // Month 13 gives nullopt, as the unknown country code QQ does below.
    EXPECT_EQ(Lokalisierung::monatsname(13), std::nullopt);
    EXPECT_EQ(Lokalisierung::landName(QStringLiteral("AT")), QStringLiteral("Österreich"));
    EXPECT_EQ(Lokalisierung::landName(QStringLiteral("QQ")), std::nullopt);

    // Comparison ignores case (müller equals Müller) but not spelling: Mueller sorts before
    // Müller, so ü is not read as ue. Ä sorts with A, and a lower-case initial does not push anton
    // after Berta.
    EXPECT_EQ(Lokalisierung::vergleiche(QStringLiteral("müller"), QStringLiteral("Müller")), 0);
    EXPECT_LT(Lokalisierung::vergleiche(QStringLiteral("Mueller"), QStringLiteral("Müller")), 0);
    EXPECT_LT(Lokalisierung::vergleiche(QStringLiteral("Äpfel"), QStringLiteral("Birnen")), 0);
    EXPECT_LT(Lokalisierung::vergleiche(QStringLiteral("anton"), QStringLiteral("Berta")), 0);
    // The sort form lowers the case and reduces accented letters and umlauts to their base
    // letters, keeping the spaces.
    EXPECT_EQ(Lokalisierung::sortierform(QStringLiteral("Éclair Ärger")), QStringLiteral("eclair arger"));
}

} // namespace
} // namespace pq
