/*
 * Checks the UUID helpers and the SHA-256 wrapper against fixed expectations. New UUIDs must be
 * upper-case, hyphenated version-4 values, and a hundred draws must all differ. Text and parse
 * must agree on one form, accept lower case when parsing and reject every other spelling. The hash
 * must give both a hex text and a raw digest that match reference values.
 */
#include "model/Uuid.h"
#include "model/Sha256.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace pq {

TEST(Uuid, NewUuidsAreRandomUpperCaseVersion4)
{
    // The version nibble must be 4 and the variant nibble 8, 9, A or B, in upper-case hex only, so
    // a lower-case or braced result fails.
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> gesehen;
    for (int i = 0; i < 100; ++i) {
        const QString u = Uuid::neu();
        EXPECT_TRUE(form.match(u).hasMatch()) << u.toStdString();
        gesehen.insert(u);
    }
    // A set holding 100 entries means the run drew no id twice.
    EXPECT_EQ(gesehen.size(), 100);
}

TEST(Uuid, TextAndParseUseTheOneForm)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    EXPECT_EQ(Uuid::text(uuid), u"3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(Uuid::parse(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"), uuid);
    EXPECT_EQ(Uuid::parse(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"), uuid);
    // The all-zero text parses to a null QUuid, not to an empty optional.
    EXPECT_EQ(Uuid::parse(u"00000000-0000-0000-0000-000000000000"), QUuid());

    // Each entry breaks the form in one way: braces, one digit short, one digit over, no hyphens,
    // a non-hex letter, a wrong separator, a shifted hyphen, a leading space, a non-ASCII digit,
    // or nothing at all.
    const char16_t* schlechte[] = {
        u"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
        u"3F2504E0-4F89-11D3-9A0C-0305E82C330",
        u"3F2504E0-4F89-11D3-9A0C-0305E82C33011",
        u"3F2504E04F8911D39A0C0305E82C3301",
        u"3F2504E0-4F89-11D3-9A0C-0305E82C330G",
        u"3F2504E0+4F89-11D3-9A0C-0305E82C3301",
        u"3F2504E0-4F8-911D3-9A0C-0305E82C3301",
        u" 3F2504E0-4F89-11D3-9A0C-0305E82C330",
        u"３F2504E0-4F89-11D3-9A0C-0305E82C3301", // full-width digit
        u"",
    };
    for (const char16_t* text : schlechte) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(Uuid::parse(text).has_value());
    }
}

TEST(Sha256, MatchesKnownVectors)
{
    struct Fall
    {
        QByteArray eingabe;
        const char* hex;
    };
    const Fall faelle[] = {
        { QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.hex);
        // Each vector is checked twice, as lower-case hex text and as raw bytes. The inputs cover
        // an empty input, a single block, several blocks and a million bytes.
        EXPECT_EQ(Sha256::hex(f.eingabe), QLatin1StringView(f.hex));
        EXPECT_EQ(Sha256::digest(f.eingabe), QByteArray::fromHex(f.hex));
    }
}

} // namespace pq
