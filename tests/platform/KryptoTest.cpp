/*
 * Checks the project's PBKDF2-HMAC-SHA-256 against fixed vectors and against OpenSSL. It also
 * checks sealing and opening byte boxes, where opening fails for a wrong key, a short key, a
 * truncated box or any flipped bit. Last come the password key functions built on top: a minimum
 * length counted in visible characters, refusal of NUL, salt generation and error texts.
 */
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace pq;

TEST(Krypto, Pbkdf2MatchesRfc7914Vectors)
{
    struct Fall
    {
        QByteArray passwort, salz;
        quint32 iterationen;
        QByteArray erwartet;
    };
    const Fall faelle[] = {
        { "passwd", "salt", 1,
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1"
            "e30bd509112041d3a19783" },
        { "Password", "NaCl", 80000,
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebb"
            "a1d078478f62b397f33c8d" },
    };
    for (const Fall& f : faelle) {
        // 64 bytes need two SHA-256 output blocks, so the fixed vectors also exercise the block
        // counter.
        QByteArray raus(64, '\0');
        ASSERT_EQ(Krypto::pbkdf2Sha256(f.passwort, f.salz, f.iterationen, raus), 0);
        EXPECT_EQ(raus.toHex(), f.erwartet) << f.passwort.constData();
        // The 32-byte key is the first half of the 64-byte output.
        QByteArray kurz(32, '\0');
        ASSERT_EQ(Krypto::pbkdf2Sha256(f.passwort, f.salz, f.iterationen, kurz), 0);
        EXPECT_EQ(kurz, raus.left(32));
    }
}

// The derivation is our own loop over SHA-256; OpenSSL's PBKDF2 is the reference for every
// edge of HMAC's key handling (empty, one block, longer than a block) and of the block count.
TEST(Krypto, Pbkdf2GivesTheSameBytesAsOpenSsl)
{
    struct Fall
    {
        QByteArray passwort, salz;
        quint32 iterationen;
        qsizetype laenge;
    };
    // Passwords of 64 and 65 bytes sit on either side of SHA-256's 64-byte block size. The output
    // lengths 1, 31, 33 and 100 cover partial, just-over-one and several output blocks.
    const Fall faelle[] = {
        { "", "salt", 3, 32 },
        { "Sehr geheim 123", "", 2, 32 },
        { QByteArray(64, 'p'), "salz", 5, 32 },
        { QByteArray(65, 'p'), "salz", 5, 32 },
        { QByteArray(200, 'q'), QByteArray(100, 's'), 7, 32 },
        { "Grüße", "salz", 1, 1 },
        { "Grüße", "salz", 10, 31 },
        { "Grüße", "salz", 10, 33 },
        { "Grüße", "salz", 1000, 100 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(
            testing::Message() << f.passwort.size() << '/' << f.salz.size() << '/' << f.iterationen << '/' << f.laenge);
        QByteArray erwartet(f.laenge, '\0');
        // For an empty password or salt, OpenSSL still gets a non-null pointer with length zero.
        static const unsigned char leer = 0;
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(f.passwort.isEmpty() ? "" : f.passwort.constData(), int(f.passwort.size()),
                      f.salz.isEmpty() ? &leer : reinterpret_cast<const unsigned char*>(f.salz.constData()),
                      int(f.salz.size()), int(f.iterationen), EVP_sha256(), int(f.laenge),
                      reinterpret_cast<unsigned char*>(erwartet.data())),
            1);
        // Prefilled with 'x', so any byte the derivation leaves unwritten would differ from
        // OpenSSL's output.
        QByteArray raus(f.laenge, 'x');
        ASSERT_EQ(Krypto::pbkdf2Sha256(f.passwort, f.salz, f.iterationen, raus), 0);
        EXPECT_EQ(raus.toHex(), erwartet.toHex());
    }
    // No rounds is no derivation: an error, and nothing of the old contents left.
    QByteArray raus(32, 'x');
    EXPECT_NE(Krypto::pbkdf2Sha256("passwort", "salz", 0, raus), 0);
    EXPECT_EQ(raus, QByteArray(32, '\0'));
}

TEST(Krypto, SealedBoxOpensOnlyUnderItsKeyAndUnaltered)
{
    const QByteArray schluessel = Krypto::zufall(32);
    const QByteArray text = "Kontostand 1.234,56 EUR";
    const QByteArray box = Krypto::versiegele(schluessel, text);
    // A box is the 12-byte nonce, one byte per plaintext byte and 16 more; the 23-byte text here
    // gives 51.
    ASSERT_EQ(box.size(), 12 + text.size() + 16);
    EXPECT_EQ(Krypto::oeffne(schluessel, box), text);
    EXPECT_TRUE(Krypto::oeffnetSich(schluessel, box));
    // A fresh nonce per seal.
    EXPECT_NE(Krypto::versiegele(schluessel, text).left(12), box.left(12));

    // Flip one bit in the nonce's first byte, in the first byte after the nonce and in the last
    // byte; each change must make both opening functions fail.
    for (qsizetype i : { qsizetype(0), qsizetype(12), box.size() - 1 }) {
        QByteArray kaputt = box;
        kaputt[i] = char(kaputt[i] ^ 0x01);
        EXPECT_FALSE(Krypto::oeffne(schluessel, kaputt)) << i;
        EXPECT_FALSE(Krypto::oeffnetSich(schluessel, kaputt)) << i;
    }
    EXPECT_FALSE(Krypto::oeffne(Krypto::zufall(32), box));
    // A 16-byte key is refused like a wrong one. A box cut to 27 bytes is shorter than the 28 of
    // nonce plus tag. An empty text seals and opens back to an empty array.
    EXPECT_FALSE(Krypto::oeffne(schluessel.left(16), box));
    EXPECT_FALSE(Krypto::oeffne(schluessel, box.left(27)));
    EXPECT_EQ(Krypto::oeffne(schluessel, Krypto::versiegele(schluessel, {})), QByteArray());
}

TEST(PasswordKey, LengthCountsCharactersAsSeenAndRefusesNul)
{
    const QByteArray salz(16, 'x');
    struct Fall
    {
        QString passwort;
        bool angenommen;
    };
    // The minimum is 8 characters as seen: seven decomposed ä are 14 code units but 7 characters
    // and fail, while eight precomposed umlauts pass. A NUL anywhere is refused even when there
    // are enough characters around it.
    const Fall faelle[] = {
        { QStringLiteral("1234567"), false },
        { QStringLiteral("12345678"), true },
        { QStringLiteral("äöüßÄÖÜé"), true }, // 16 bytes of UTF-8, 8 characters
        { QStringLiteral("a\u0308a\u0308a\u0308a\u0308a\u0308a\u0308a\u0308"), false }, // 7 decomposed ä
        { QString::fromUtf8("🇩🇪🇩🇪🇩🇪🇩🇪👍🏽👍🏽👍🏽"),
            false }, // 7 graphemes, 26 code units
        { QStringLiteral("geheim12") + QChar(u'\0') + QStringLiteral("rest"), false },
        { QChar(u'\0') + QStringLiteral("12345678"), false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.passwort.toStdString());
        if (f.angenommen) {
            EXPECT_EQ(PasswordKey::derive(f.passwort, salz, 1).size(), 32);
            continue;
        }
        try {
            PasswordKey::derive(f.passwort, salz, 1);
            ADD_FAILURE() << "accepted";
        } catch (const PasswordKey::PasswordError& e) {
            // A refused NUL reports the same case and text as a password that is too short.
            EXPECT_EQ(e.fall(), PasswordKey::PasswordError::Fall::tooShort);
            EXPECT_EQ(e.text(), QStringLiteral("Das Passwort muss mindestens 8 Zeichen haben."));
        }
    }
}

TEST(PasswordKey, DeriveIsPbkdf2OverUtf8AndDependsOnSaltAndCount)
{
    // newSalt gives 16 bytes that differ from call to call.
    const QByteArray salz = PasswordKey::newSalt();
    ASSERT_EQ(salz.size(), 16);
    EXPECT_NE(PasswordKey::newSalt(), salz);
    const QString passwort = QStringLiteral("Grüße aus Köln");
    const QByteArray key = PasswordKey::derive(passwort, salz, 1000);
    QByteArray erwartet(32, '\0');
    // derive equals PBKDF2 over the password's UTF-8 bytes, so ü and ö enter as two bytes each.
    ASSERT_EQ(Krypto::pbkdf2Sha256(passwort.toUtf8(), salz, 1000, erwartet), 0);
    EXPECT_EQ(key, erwartet);
    EXPECT_EQ(PasswordKey::derive(passwort, salz, 1000), key);
    EXPECT_NE(PasswordKey::derive(passwort, salz, 1001), key);
    EXPECT_NE(PasswordKey::derive(passwort, PasswordKey::newSalt(), 1000), key);
}

TEST(PasswordKey, ErrorTexts)
{
    // The library's error number is put into the message text as given.
    EXPECT_EQ(PasswordKey::PasswordError::derivationFailed(-4300).text(),
        QStringLiteral("Der Schlüssel ließ sich nicht aus dem Passwort ableiten (Fehler -4300)."));
    // An iteration count of zero is refused by the library and reported, not crashed on.
    try {
        // Eight characters pass the length check, so the zero count reaches the derivation, which
        // fails and is turned into a PasswordError.
        PasswordKey::derive(QStringLiteral("12345678"), "salz", 0);
        ADD_FAILURE() << "zero iterations accepted";
    } catch (const PasswordKey::PasswordError& e) {
        EXPECT_EQ(e.fall(), PasswordKey::PasswordError::Fall::derivationFailed);
    }
}
