/*
 * Tests the search foldings of Suchtext. ausgeschrieben writes umlauts out as two letters and
 * entschaerft drops their dots, while both lower-case the text and strip other accent marks.
 * enthaelt matches a term against a text across the foldings, and a prepared Begriff checked
 * against beide must answer alike. Sucher's vector search is compared with QString::indexOf over
 * many lengths and starts, and the two trimming helpers are checked for which spaces they remove.
 */
#include "model/Suchtext.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace pq {
namespace {

// Cafe followed by a combining acute accent, the decomposed form of Café.
const QString cafeZerlegt = QStringLiteral("Cafe\u0301");

TEST(Suchtext, Foldings)
{
    struct Fall
    {
        QString text;
        QString ausgeschrieben;
        QString entschaerft;
    };
    // Both foldings turn ß and the capital ẞ into ss. Ø, Å's base letter and ł stay letters, İ
    // becomes a plain i, fullwidth letters are kept, and whitespace is left untouched.
    const QList<Fall> faelle = {
        { QStringLiteral("Müller GmbH"), QStringLiteral("mueller gmbh"), QStringLiteral("muller gmbh") },
        { QStringLiteral("ÄÖÜ äöü"), QStringLiteral("aeoeue aeoeue"), QStringLiteral("aou aou") },
        { QStringLiteral("Straße STRAẞE"), QStringLiteral("strasse strasse"), QStringLiteral("strasse strasse") },
        { QStringLiteral("Crème brûlée"), QStringLiteral("creme brulee"), QStringLiteral("creme brulee") },
        { cafeZerlegt, QStringLiteral("cafe"), QStringLiteral("cafe") },
        // Decomposed umlauts are umlauts: a canonically equivalent form folds alike.
        { QStringLiteral("Mu\u0308ller A\u0308RGER"), QStringLiteral("mueller aerger"),
            QStringLiteral("muller arger") },
        { QStringLiteral("Ça Øre Åland Ñandú"), QStringLiteral("ca øre aland nandu"),
            QStringLiteral("ca øre aland nandu") },
        // Beyond Latin-1: marks removed, letters kept, no width folding.
        { QStringLiteral("Łódź Ĳssel Ǘ ＡＢ"), QStringLiteral("łodz ĳssel u ａｂ"),
            QStringLiteral("łodz ĳssel u ａｂ") },
        { QStringLiteral("ΆΘΗΝΑ"), QStringLiteral("αθηνα"), QStringLiteral("αθηνα") },
        { QStringLiteral("İstanbul"), QStringLiteral("istanbul"), QStringLiteral("istanbul") },
        { QStringLiteral("  Tab\tEnde "), QStringLiteral("  tab\tende "), QStringLiteral("  tab\tende ") },
        { QString(), QString(), QString() },
    };
    // Each case checks both foldings, naming the text on failure.
    for (const Fall& f : faelle) {
        EXPECT_EQ(Suchtext::ausgeschrieben(f.text), f.ausgeschrieben) << f.text.toStdString();
        EXPECT_EQ(Suchtext::entschaerft(f.text), f.entschaerft) << f.text.toStdString();
    }
}

// Latin-1 text takes a shortcut; a character beyond Latin-1 forces the full Unicode path.
// Both must fold every Latin-1 character alike.
TEST(Suchtext, Latin1ShortcutMatchesUnicodeFolding)
{
    // The euro sign lies outside Latin-1, so appending it forces the full path. The result must
    // then be the Latin-1 folding with the euro sign appended.
    const QString euro = QStringLiteral("€");
    // Every code point from space up to U+00FF, framed by x and y.
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        const QString zeichen = QStringLiteral("x") + QChar(c) + QStringLiteral("y");
        EXPECT_EQ(Suchtext::ausgeschrieben(zeichen + euro), Suchtext::ausgeschrieben(zeichen) + euro)
            << "U+" << std::hex << int(c);
        EXPECT_EQ(Suchtext::entschaerft(zeichen + euro), Suchtext::entschaerft(zeichen) + euro)
            << "U+" << std::hex << int(c);
    }
}

TEST(Suchtext, Enthaelt)
{
    struct Fall
    {
        QString text;
        QString begriff;
        bool gefunden;
    };
    const QString mueller = QStringLiteral("Müller GmbH");
    // An empty term matches any text, even an empty one. Müller finds Mueller and Muller, but
    // Muller does not find Mueller. The fullwidth AB does not match ab, and composed and
    // decomposed accents match each other.
    const QList<Fall> faelle = {
        { QStringLiteral("Miete"), QString(), true },
        { QString(), QString(), true },
        { QString(), QStringLiteral("a"), false },
        { mueller, QStringLiteral("MÜLLER"), true },
        { mueller, QStringLiteral("mueller"), true },
        { mueller, QStringLiteral("muller"), true },
        { mueller, QStringLiteral("Mül"), true },
        { mueller, QStringLiteral("gmbh"), true },
        { mueller, QStringLiteral("mueler"), false },
        { QStringLiteral("Mueller"), QStringLiteral("Müller"), true },
        { QStringLiteral("Mueller"), QStringLiteral("Muller"), false },
        { QStringLiteral("Muller"), QStringLiteral("Müller"), true },
        { QStringLiteral("Straße"), QStringLiteral("strasse"), true },
        { QStringLiteral("Straße"), QStringLiteral("STRASSE"), true },
        { QStringLiteral("Straße"), QStringLiteral("Straße"), true },
        { QStringLiteral("Straße"), QStringLiteral("strase"), false },
        { QStringLiteral("Crème brûlée"), QStringLiteral("creme brulee"), true },
        { cafeZerlegt, QStringLiteral("cafe"), true },
        { cafeZerlegt, QStringLiteral("café"), true },
        { QStringLiteral("Café"), cafeZerlegt, true },
        { QStringLiteral("Ärger"), QStringLiteral("A\u0308rger"), true },
        // A blank is a character like any other: only where the text has one.
        { QStringLiteral("Miete Berlin"), QStringLiteral(" berlin"), true },
        { QStringLiteral("Berlin"), QStringLiteral(" berlin"), false },
        { QStringLiteral("Berlin"), QStringLiteral("berlin "), false },
        { QStringLiteral("Miete  Berlin"), QStringLiteral("  "), true },
        { QStringLiteral("Miete"), QStringLiteral(" "), false },
        { QStringLiteral("ＡＢ"), QStringLiteral("ab"), false },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Suchtext::enthaelt(f.text, f.begriff), f.gefunden)
            << f.text.toStdString() << " / " << f.begriff.toStdString();
        // The term prepared once answers alike.
        EXPECT_EQ(Suchtext::Begriff(f.begriff).in(Suchtext::beide(f.text)), f.gefunden)
            << f.text.toStdString() << " / " << f.begriff.toStdString();
    }
}

// The vector loops test 8 or 16 places per step: every length of text and word, every place of
// the word (first and last step, the rest after the loops, a near miss that has only the first
// and last unit right) and every start must give what a plain search gives.
TEST(Suchtext, SucherFindetWieEinfacheSuche)
{
    // Word lengths below, at and just past one or two 8- or 16-unit steps.
    for (const qsizetype m : { 1, 2, 3, 5, 16, 17, 33 }) {
        QString muster;
        for (qsizetype j = 0; j < m; ++j)
            muster.append(QChar(u'a' + char16_t(j % 26)));
        // For words longer than two units, the near miss keeps the first and last unit and breaks
        // the middle.
        QString beinahe = muster;
        if (m > 2)
            beinahe[m / 2] = u'#';
        const Suchtext::Sucher sucher(muster);
        for (qsizetype n = 0; n <= 70; ++n) {
            // A stelle of −1 means the text has no hit. Otherwise the word is placed at every
            // position where it fits.
            for (qsizetype stelle = -1; stelle + m <= n; ++stelle) {
                SCOPED_TRACE(testing::Message() << "m " << m << ", n " << n << ", stelle " << stelle);
                QString text(n, u'x');
                if (stelle >= 0)
                    text.replace(stelle, m, muster);
                // A near miss before the hit, where it fits.
                if (stelle >= m + 1 && m > 2)
                    text.replace(0, m, beinahe);
                // finde works on raw UTF-16 units: it takes the text pointer, the length and the
                // start.
                const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
                // Starts at 0, at 1, at the hit and just past it. Those below zero or past the end
                // are skipped.
                for (const qsizetype ab : { qsizetype(0), qsizetype(1), stelle, stelle + 1 }) {
                    if (ab < 0 || ab > n)
                        continue;
                    // indexOf gives −1 when the word is missing, so finde must answer with the
                    // same value.
                    EXPECT_EQ(sucher.finde(t, n, ab), text.indexOf(muster, ab)) << "ab " << ab;
                }
            }
        }
    }
}

TEST(Suchtext, TrimsBlanksOrAllSpacesAtBothEnds)
{
    struct Fall
    {
        QString text;
        QString ohneBlanks;
        QString ohneLeerzeichen;
    };
    // ohneBlanks strips only spaces and tabs at both ends, while ohneLeerzeichen also strips the
    // no-break and em spaces. Newlines stay for both.
    const QList<Fall> faelle = {
        { QString(), QString(), QString() },
        { QStringLiteral(" \t a b\t "), QStringLiteral("a b"), QStringLiteral("a b") },
        { QStringLiteral(" \t "), QString(), QString() },
        { QStringLiteral("\u00A0a\u2003"), QStringLiteral("\u00A0a\u2003"), QStringLiteral("a") },
        { QStringLiteral("\na\n"), QStringLiteral("\na\n"), QStringLiteral("\na\n") },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Suchtext::ohneBlanks(f.text), f.ohneBlanks) << f.text.toStdString();
        EXPECT_EQ(Suchtext::ohneLeerzeichen(f.text), f.ohneLeerzeichen) << f.text.toStdString();
    }
}

} // namespace
} // namespace pq
