/*
 * Tests building and reading the TAN segments: HKTAN requests for each process, HITAN challenges
 * and date-time groups. It also covers challenge pictures with or without a type header, HKTAB
 * requests and the HITAB medium lists of each version, and pictures embedded in challenge text.
 * Segments are parsed from wire text with FinTSLeser and written back with FinTS::schreibe, so the
 * tests compare plain strings.
 */
#include "fints/message/FinTSTan.h"
#include "fints/message/FinTSLeser.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

// Takes the first parsed segment, so the text must hold at least one.
FinTS::Segment segmentFinTSTan(const QString& text)
{
    return FinTSLeser::lies(text).segmente.front();
}

QString geschriebenFinTSTan(const FinTS::Segment& s)
{
    return FinTS::schreibe(s);
}

} // namespace

TEST(FinTSTan, HktanLayoutsForEveryProcess)
{
    using P = FinTS::TanProzess;
    const QString M = QStringLiteral("SomePhone1");
    const QString R = QStringLiteral("4567-11-30-17.17.09.654321");
    const QString ccs = QStringLiteral("HKCCS");
    struct Fall
    {
        P prozess;
        std::optional<QString> kennung, referenz, medium;
        int version;
        const char* erwartet;
    };
    // Each case gives the process, an optional transaction code, reference and medium, and the
    // segment version. Trailing empty fields are not written, so HKTAN:4:7+4 stops after the
    // process. In version 6 the medium is the eleventh data field and the reference the fifth.
    const Fall faelle[] = {
        // Requests captured from real dialogs.
        { P::freigabeAnfordern, ccs, std::nullopt, M, 6, "HKTAN:4:6+4+HKCCS+++++++++SomePhone1'" },
        { P::freigabeAnfordern, QStringLiteral("HKIDN"), std::nullopt, std::nullopt, 6, "HKTAN:4:6+4+HKIDN'" },
        { P::tanEinreichen, std::nullopt, R, std::nullopt, 6, "HKTAN:4:6+2++++4567-11-30-17.17.09.654321+N'" },
        { P::statusAbfragen, std::nullopt, QStringLiteral("1234567890123456789012345678"), std::nullopt, 7,
            "HKTAN:4:7+S++++1234567890123456789012345678+N'" },
        { P::freigabeAnfordern, std::nullopt, std::nullopt, std::nullopt, 7, "HKTAN:4:7+4'" },
        { P::variante1, std::nullopt, std::nullopt, std::nullopt, 6, "HKTAN:4:6+1+++++N'" },
        { P::neueChallenge, ccs, std::nullopt, std::nullopt, 6, "HKTAN:4:6+3+HKCCS'" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        EXPECT_EQ(geschriebenFinTSTan(FinTS::tanAuftrag(4, f.version, f.prozess, f.kennung, f.referenz, f.medium)),
            QString::fromLatin1(f.erwartet));
    }
    // fromRaw is case-sensitive: S maps to statusAbfragen and s to nothing.
    EXPECT_EQ(fromRaw<FinTS::TanProzess>(QStringLiteral("S")), P::statusAbfragen);
    EXPECT_EQ(fromRaw<FinTS::TanProzess>(QStringLiteral("s")), std::nullopt);
}

TEST(FinTSTan, HitanReadsChallengeReferenceValidityAndPlaceholders)
{
    // After the process come an empty field, the reference, the challenge text, the binary HHDUC
    // challenge, the validity as a date:time group and the medium.
    const FinTS::TanAufforderung a = *FinTS::tanAufforderung(segmentFinTSTan(QStringLiteral(
        "HITAN:5:6:4+4++2472-12-07-21.27.57.456789+Bitte TAN eingeben+@4@\x89PNG+20261117:235959+SomePhone1'")));
    EXPECT_EQ(a.prozess, QStringLiteral("4"));
    EXPECT_EQ(a.auftragsreferenz, QStringLiteral("2472-12-07-21.27.57.456789"));
    EXPECT_EQ(a.challenge, QStringLiteral("Bitte TAN eingeben"));
    EXPECT_EQ(a.challengeHHDUC, QByteArray("\x89PNG"));
    EXPECT_EQ(a.gueltigBis, QDateTime(QDate(2026, 11, 17), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(a.tanMedium, QStringLiteral("SomePhone1"));
    EXPECT_FALSE(a.istPlatzhalter());

    // The reference noref with the challenge nochallenge counts as a placeholder, while a real
    // reference alone does not.
    EXPECT_TRUE(
        FinTS::tanAufforderung(segmentFinTSTan(QStringLiteral("HITAN:5:6:4+4++noref+nochallenge'")))->istPlatzhalter());
    EXPECT_FALSE(FinTS::tanAufforderung(segmentFinTSTan(QStringLiteral("HITAN:5:6:4+4++ref'")))->istPlatzhalter());
    // Without a validity field, gueltigBis stays empty.
    const FinTS::TanAufforderung fuenf
        = *FinTS::tanAufforderung(segmentFinTSTan(QStringLiteral("HITAN:5:6:4+4++ref+text+@2@ab'")));
    EXPECT_EQ(fuenf.challengeHHDUC, QByteArray("ab"));
    EXPECT_FALSE(fuenf.gueltigBis.has_value());
    // A segment other than HITAN gives no request.
    EXPECT_FALSE(FinTS::tanAufforderung(segmentFinTSTan(QStringLiteral("HITAB:5:4:3+0'"))).has_value());
}

TEST(FinTSTan, DateAndTimeGroups)
{
    struct Fall
    {
        QStringList teile;
        std::optional<QDateTime> erwartet;
    };
    const QDate tag(2026, 11, 17);
    // A date alone gives midnight, and a five-digit time also leaves midnight. An empty first part
    // lets the date be found in the second. Seven digits, a non-digit or month 13 give nothing.
    const Fall faelle[] = {
        { { QStringLiteral("20261117"), QStringLiteral("235959") }, QDateTime(tag, QTime(23, 59, 59), Qt::LocalTime) },
        { { QStringLiteral("20261117") }, QDateTime(tag, QTime(0, 0), Qt::LocalTime) },
        { { QStringLiteral("2026111") }, std::nullopt },
        { { QStringLiteral("20261117"), QStringLiteral("23595") }, QDateTime(tag, QTime(0, 0), Qt::LocalTime) },
        { { QString(), QStringLiteral("20261117") }, QDateTime(tag, QTime(0, 0), Qt::LocalTime) },
        { { QStringLiteral("2026111x") }, std::nullopt },
        { { QStringLiteral("20261332") }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.teile.join(u':').toStdString());
        EXPECT_EQ(FinTS::zeitpunkt(FinTS::Element::gruppe(f.teile)), f.erwartet);
    }
}

TEST(FinTSTan, ChallengeImages)
{
    const QByteArray vier("\x01\x02\x03\x04", 4);
    // The header holds a two-byte big-endian length, the type text, a two-byte length and then the
    // image: here 9, image/png, 4 and four bytes.
    const QByteArray mitKopf = QByteArray("\x00\x09", 2) + "image/png" + QByteArray("\x00\x04", 2) + vier;
    EXPECT_EQ(FinTS::matrixCode(mitKopf), (FinTS::MatrixCode { QStringLiteral("image/png"), vier }));
    QByteArray zuLang = mitKopf;
    // Raising the type length to 65 points past the end of the data, so nothing is read.
    zuLang[1] = 65;
    EXPECT_EQ(FinTS::matrixCode(zuLang), std::nullopt);
    // Without a header, a known signature at the start gives the type, and the whole input becomes
    // the image.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n") + vier;
    EXPECT_EQ(FinTS::matrixCode(png), (FinTS::MatrixCode { QStringLiteral("image/png"), png }));
    EXPECT_EQ(FinTS::matrixCode(QByteArray("\xFF\xD8\xFF\xE0")),
        (FinTS::MatrixCode { QStringLiteral("image/jpeg"), QByteArray("\xFF\xD8\xFF\xE0") }));
    EXPECT_EQ(FinTS::matrixCode(QByteArray("GIF89a")), (FinTS::MatrixCode { QStringLiteral("image/gif"), "GIF89a" }));
    // Nine image bytes are declared but none follow.
    EXPECT_EQ(FinTS::matrixCode(QByteArray("\x00\x09image/png\x00\x09", 13)), std::nullopt); // image cut off
    EXPECT_EQ(FinTS::matrixCode(QByteArray()), std::nullopt);

    PQ_TESTDATA_OR_SKIP(pfad, QStringLiteral("fints/hbci4java/secmech/TestMatrixCode-001.txt"));
    // Stored as UTF-8 text of the original bytes.
    const QByteArray daten = QString::fromUtf8(test::dateiLesen(pfad)).toLatin1();
    const std::optional<FinTS::MatrixCode> code = FinTS::matrixCode(daten);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->art, QStringLiteral("image/png"));
    // The header takes 13 bytes: two for the type length, nine for image/png and two for the image
    // length.
    EXPECT_EQ(code->bild.size(), daten.size() - 13);
    EXPECT_TRUE(code->bild.startsWith("\x89PNG"));
}

TEST(FinTSTan, TanMediaRequestAndListsOfEveryVersion)
{
    // Version 4 adds a second field A after the 0, while version 3 sends the 0 alone.
    EXPECT_EQ(geschriebenFinTSTan(FinTS::tanMedienAuftrag(3, 4)), QStringLiteral("HKTAB:3:4+0+A'"));
    EXPECT_EQ(geschriebenFinTSTan(FinTS::tanMedienAuftrag(3, 3)), QStringLiteral("HKTAB:3:3+0'"));

    // The medium groups of versions 2 to 4 (class, status, card number, sequence, card type, a
    // four-part account, valid from, valid until, list number, name, masked mobile number, ...).
    QStringList teile4(14);
    teile4[0] = QStringLiteral("M");
    teile4[1] = QStringLiteral("1");
    teile4[10] = QStringLiteral("20271231");
    teile4[12] = QStringLiteral("Handy");
    teile4[13] = QStringLiteral("0171***123");
    const QString mobil4 = teile4.join(u':');
    // Expected values: class, status, name, masked number, and the validity date as local
    // midnight.
    const FinTS::TanMedium erwartet { QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("Handy"),
        QStringLiteral("0171***123"), QDateTime(QDate(2027, 12, 31), QTime(0, 0), Qt::LocalTime) };
    EXPECT_EQ(FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:4:3+0+") + mobil4 + u'\'')),
        QList<FinTS::TanMedium> { erwartet });
    FinTS::TanMedium ohneNummer = erwartet;
    ohneNummer.handynummer.reset();
    // Version 2 reads the same layout but leaves out the mobile number.
    EXPECT_EQ(FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:2:3+0+") + mobil4 + u'\'')),
        QList<FinTS::TanMedium> { ohneNummer });

    // Version 5 adds the security function after the status: every later field moves by one.
    // Read with the positions of version 4, the name would be taken from the list number's
    // place and every medium would be dropped.
    QStringList teile5 = teile4;
    // Inserting at index 2 moves the name to index 13 and the number to index 14.
    teile5.insert(2, QStringLiteral("942"));
    const QString mobil5 = teile5.join(u':');
    // A card medium in the version-5 layout, with a card number and a name but no mobile number or
    // validity.
    QStringList karte(14, QString());
    karte[0] = QStringLiteral("G");
    karte[1] = QStringLiteral("2");
    karte[2] = QStringLiteral("912");
    karte[3] = QStringLiteral("1234");
    karte[13] = QStringLiteral("Karte");
    EXPECT_EQ(
        FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:5:3+0+") + mobil5 + u'+' + karte.join(u':') + u'\'')),
        (QList<FinTS::TanMedium> { erwartet,
            FinTS::TanMedium {
                QStringLiteral("G"), QStringLiteral("2"), QStringLiteral("Karte"), std::nullopt, std::nullopt } }));

    // Version-1 lists are not read, a medium without a name is dropped, and a segment without
    // medium groups gives an empty list.
    EXPECT_TRUE(FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:1:3+0+") + mobil4 + u'\'')).isEmpty());
    EXPECT_TRUE(FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:4:3+0+M:1:::::::::::'"))).isEmpty());
    EXPECT_TRUE(FinTS::tanMedien(segmentFinTSTan(QStringLiteral("HITAB:5:4:3+0'"))).isEmpty());
}

TEST(FinTSTan, ChallengeCarryingItsPictureInline)
{
    PQ_TESTDATA_OR_SKIP(datei, QStringLiteral("fints/hbci4java/secmech/TestQRCode-001.txt"));
    const QString challenge = QString::fromLatin1(test::dateiLesen(datei));
    // The sample's picture is 456 bytes of PNG. The returned text keeps the readable lines and
    // loses the CHLG markers and the base64 data.
    const auto mitBild = FinTS::challengeMitBild(challenge);
    ASSERT_TRUE(mitBild);
    EXPECT_EQ(mitBild->code.art, QStringLiteral("image/png"));
    EXPECT_EQ(mitBild->code.bild.size(), 456);
    EXPECT_TRUE(mitBild->text.startsWith(QStringLiteral("chipTAN-QR\nTAN-Nummer\n\nSie haben eine \"Einzel")));
    EXPECT_TRUE(mitBild->text.contains(QStringLiteral("\"MUSTER-BANK\"")));
    EXPECT_FALSE(mitBild->text.contains(QStringLiteral("CHLG")));
    EXPECT_FALSE(mitBild->text.contains(QStringLiteral("iVBOR")));

    // Eleven bytes encode to 16 base64 characters, so the exact-length case below reads CHLGUC
    // 0016.
    const QString png = QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\nxyz").toBase64());
    struct Fall
    {
        QString challenge;
        std::optional<QString> text;
    };
    // No marker, non-base64 data, eight characters that decode to bytes but give no picture, and a
    // length past the end of the text each give nothing. An exact picture gives empty text. The
    // last case joins the title and the three characters named by CHLGTEXT0003 with a blank line,
    // leaving out the d.
    const Fall faelle[] = {
        { QStringLiteral("Bitte TAN eingeben"), std::nullopt },
        { QStringLiteral("CHLGUC 0004!!!!"), std::nullopt }, // no base64
        { QStringLiteral("CHLGUC 0008") + QString::fromLatin1(QByteArray("abcdef").toBase64()), std::nullopt },
        { QStringLiteral("CHLGUC 9999") + png, std::nullopt }, // longer than the text
        { QStringLiteral("CHLGUC 00") + QString::number(png.size()) + png, QString() },
        { QStringLiteral("Titel\nCHLGUC 00") + QString::number(png.size()) + png + QStringLiteral("CHLGTEXT0003abcd"),
            QStringLiteral("Titel\n\nabc") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.challenge.toStdString());
        const auto ergebnis = FinTS::challengeMitBild(f.challenge);
        // A mismatch in presence ends the test here, before *f.text could be read from an empty
        // optional.
        ASSERT_EQ(ergebnis.has_value(), f.text.has_value());
        if (ergebnis)
            EXPECT_EQ(ergebnis->text, *f.text);
    }
}
