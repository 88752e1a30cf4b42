#include "model/Json.h"
#include "model/Textvorrat.h"

#include <gtest/gtest.h>

#include <QString>
#include <string_view>

namespace pq {
namespace {

// The pools of every kind keep a short text once and hand out the kept one again; empty texts
// and texts beyond the longest length are made each time and never kept.
TEST(Textvorrat, EveryKindKeepsShortTextsOnceAndMakesTheRestEachTime)
{
    const struct
    {
        const char* name;
        QString text;
        qsizetype laengste;
        bool behalten;
    } faelle[] = {
        { "currency", QStringLiteral("EUR"), 64, true },
        { "umlauts", QStringLiteral("Bäckerei Müller"), 64, true },
        { "at the longest length", QString(64, u'x'), 64, true },
        { "beyond it", QString(65, u'x'), 64, false },
        { "a purpose line", QString(140, u'z'), 140, true },
        { "beyond a purpose line", QString(141, u'z'), 140, false },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // UTF-16, as the model's records and MT940 have their texts.
        Textvorrat utf16(f.laengste);
        const QString a = utf16.text(QStringView(f.text));
        const QString b = utf16.text(QStringView(f.text));
        EXPECT_EQ(a, f.text);
        EXPECT_EQ(b, f.text);
        EXPECT_EQ(a.constData() == b.constData(), f.behalten);

        // Raw code units with the caller's decoding, as the OFX reader reads a Latin-1 file:
        // the text is made once while it is kept.
        const QByteArray latin1 = f.text.toLatin1();
        TextvorratAus<char, 256> roh(f.laengste);
        int gemacht = 0;
        const auto mache = [&gemacht](std::string_view t) {
            ++gemacht;
            return QString::fromLatin1(t.data(), qsizetype(t.size()));
        };
        const std::string_view einheiten(latin1.constData(), std::size_t(latin1.size()));
        EXPECT_EQ(roh.text(einheiten, mache), f.text);
        EXPECT_EQ(roh.text(einheiten, mache), f.text);
        EXPECT_EQ(gemacht, f.behalten ? 1 : 2);
    }

    // UTF-8 bytes as the JSON parser has them: 64 bytes at the most.
    json::Textvorrat utf8;
    const QByteArray kurz = QStringLiteral("Überweisung").toUtf8();
    EXPECT_EQ(utf8.text(kurz).constData(), utf8.text(kurz).constData());
    EXPECT_EQ(utf8.text(kurz), QStringLiteral("Überweisung"));
    const QByteArray lang(65, 'y');
    EXPECT_NE(utf8.text(lang).constData(), utf8.text(lang).constData());
}

TEST(Textvorrat, EmptyAndNullTextsStayAsTheyAre)
{
    Textvorrat utf16;
    EXPECT_TRUE(utf16.text(QStringView()).isNull());
    const QString leer = utf16.text(QStringView(u""));
    EXPECT_TRUE(leer.isEmpty());
    EXPECT_FALSE(leer.isNull());
    // An empty text is never kept, so it never hides a kept one.
    EXPECT_EQ(utf16.text(QStringView(u"EUR")), QStringLiteral("EUR"));
    EXPECT_TRUE(utf16.text(QStringView()).isNull());

    json::Textvorrat utf8;
    EXPECT_TRUE(utf8.text(QByteArrayView()).isNull());
    EXPECT_TRUE(utf8.text(QByteArrayView("")).isEmpty());
}

// Texts that land in the same place take turns: each comes back as it is, never another's.
TEST(Textvorrat, TextsSharingAPlaceComeBackAsTheyAre)
{
    Textvorrat utf16;
    QList<QString> texte;
    for (int i = 0; i < 3000; ++i)
        texte.append(QStringLiteral("Gegenüber %1").arg(i * 7919));
    for (int runde = 0; runde < 2; ++runde) {
        for (const QString& t : std::as_const(texte))
            ASSERT_EQ(utf16.text(QStringView(t)), t) << runde;
    }
}

} // namespace
} // namespace pq
