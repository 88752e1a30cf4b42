#include "ui/common/GlaeubigerFeld.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;

// Each case runs through the static classifier and a fresh widget: typed text gives a status, and
// Return rewrites it to nachReturn.
TEST(GlaeubigerFeld, StatusWhileTypingAndTheFormOnReturn)
{
    using Stand = GlaeubigerFeld::Stand;
    // This is the grouped form that valid German identifiers take after Return: uppercase, in
    // blocks of four.
    const QString schoen = QStringLiteral("DE98 ZZZ0 9999 9999 99");
    struct Fall
    {
        const char* name;
        QString getippt;
        Stand stand;
        QString nachReturn;
    };
    // Only checked identifiers are regrouped on Return. Empty, blank-only and failing input stay
    // exactly as typed. The Dutch case shows blanks dropped and letters uppercased before
    // grouping, with a short last block of three ("789").
    const QList<Fall> faelle {
        { "leer", {}, Stand::keiner, {} },
        { "nur Leerzeichen", QStringLiteral("   "), Stand::keiner, QStringLiteral("   ") },
        { "klein und ohne Blanks", QStringLiteral("de98zzz09999999999"), Stand::geprueft, schoen },
        { "schon in Gruppen", schoen, Stand::geprueft, schoen },
        // Two neighbouring digits of the national part swapped.
        { "Ziffern vertauscht", QStringLiteral("DE98ZZZ90999999999"), Stand::stimmtNicht,
            QStringLiteral("DE98ZZZ90999999999") },
        { "Österreich", QStringLiteral("AT61ZZZ01234567890"), Stand::geprueft,
            QStringLiteral("AT61 ZZZ0 1234 5678 90") },
        { "Niederlande mit Buchstaben", QStringLiteral("nl72 zzz abc1 2345 6789"), Stand::geprueft,
            QStringLiteral("NL72 ZZZA BC12 3456 789") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(GlaeubigerFeld::stand(f.getippt), f.stand);

        // A new field per case keeps signal counts and label state from leaking between cases. The
        // empty argument starts it with no identifier.
        GlaeubigerFeld feld({});
        feld.show();
        QSignalSpy gemeldet(&feld, &GlaeubigerFeld::kennungGeaendert);
        auto* stand = feld.findChild<QLabel*>(QStringLiteral("glaeubigerStand"));
        ASSERT_TRUE(stand);
        QTest::keyClicks(feld.feld(), f.getippt);
        // Every keystroke reaches the owner unchanged.
        EXPECT_EQ(gemeldet.size(), f.getippt.size());
        if (!gemeldet.isEmpty())
            EXPECT_EQ(gemeldet.last().at(0).toString(), f.getippt);
        // The status label is shown only for a non-empty status, and its text comes from
        // standText.
        EXPECT_EQ(stand->isVisible(), f.stand != Stand::keiner);
        EXPECT_EQ(stand->text(), GlaeubigerFeld::standText(f.stand));
        QTest::keyClick(feld.feld(), Qt::Key_Return);
        EXPECT_EQ(feld.kennung(), f.nachReturn);
        // If Return changed the text, the last emission carries the regrouped form.
        if (f.nachReturn != f.getippt)
            EXPECT_EQ(gemeldet.last().at(0).toString(), f.nachReturn);
    }
    // Tabs and spaces are trimmed, so the status is empty. A newline counts as content, so the
    // status is "stimmt nicht", and Return leaves the text untouched.
    EXPECT_EQ(GlaeubigerFeld::stand(QStringLiteral(" \t ")), Stand::keiner);
    // A line break is content, not a blank to trim (a line edit cannot take one).
    EXPECT_EQ(GlaeubigerFeld::stand(QStringLiteral(" \n ")), Stand::stimmtNicht);
    EXPECT_EQ(GlaeubigerFeld::nachReturn(QStringLiteral(" \n ")), QStringLiteral(" \n "));
    EXPECT_EQ(GlaeubigerFeld::standText(Stand::geprueft), QStringLiteral("geprüft"));
    EXPECT_EQ(GlaeubigerFeld::standHilfe(Stand::geprueft), QStringLiteral("Die Prüfziffer stimmt."));
    EXPECT_EQ(GlaeubigerFeld::standText(Stand::stimmtNicht), QStringLiteral("stimmt nicht"));
    EXPECT_EQ(GlaeubigerFeld::standHilfe(Stand::stimmtNicht),
        QStringLiteral("Die Prüfziffer passt nicht zur Nummer. Meist ist eine Ziffer vertauscht."));
}

TEST(GlaeubigerFeld, ExplanationOnlyWhenAskedForAndOutsideTextsTakenSilently)
{
    // The explanation label exists by default and is left out when false is passed. A valid
    // starting value is classified at once, so the status reads "geprüft" without any typing.
    GlaeubigerFeld mit(QStringLiteral("DE98ZZZ09999999999"));
    GlaeubigerFeld ohne({}, false);
    EXPECT_TRUE(mit.findChild<QLabel*>(QStringLiteral("glaeubigerErklaerung")));
    EXPECT_FALSE(ohne.findChild<QLabel*>(QStringLiteral("glaeubigerErklaerung")));
    EXPECT_EQ(mit.feld()->placeholderText(), QStringLiteral("DE98 ZZZ0 9999 9999 99"));
    EXPECT_EQ(mit.findChild<QLabel*>(QStringLiteral("glaeubigerStand"))->text(), QStringLiteral("geprüft"));

    QSignalSpy gemeldet(&mit, &GlaeubigerFeld::kennungGeaendert);
    // setzeKennung updates the status label but emits nothing, so the owner is not told about
    // values it set itself.
    mit.setzeKennung(QStringLiteral("DE98ZZZ90999999999"));
    EXPECT_TRUE(gemeldet.isEmpty());
    EXPECT_EQ(mit.findChild<QLabel*>(QStringLiteral("glaeubigerStand"))->text(), QStringLiteral("stimmt nicht"));
}
