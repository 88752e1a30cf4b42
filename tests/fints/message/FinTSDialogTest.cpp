#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLeser.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace pq;
using FinTS::Nachricht;
using FinTS::Segment;

namespace {

const QDateTime zeitpunkt(QDate(2019, 1, 2), QTime(3, 4, 5)); // local time, as in the captures

QString kennungen(const QList<Segment>& segmente)
{
    QStringList liste;
    for (const Segment& s : segmente)
        liste.append(s.kopf.kennung + u':' + QString::number(s.kopf.nummer));
    return liste.join(u' ');
}

QList<Segment> inneres(const Nachricht& n)
{
    for (const Segment& s : n.segmente) {
        if (s.kopf.kennung == QStringLiteral("HNVSD"))
            return FinTSLeser::lies(s.elemente[0].teile[0].bytes()).segmente;
    }
    return {};
}

QString groessenfeld(const Nachricht& n)
{
    return *n.segmente[0].elemente[0].alsText();
}

} // namespace

TEST(FinTSDialog, AnonymousInitialisationIs127BytesWithTheRightSizeField)
{
    const FinTS::Dialogstand stand = FinTS::Dialogstand::neu(
        QStringLiteral("12030000"), QStringLiteral("123456789ABCDEF0123456789"), QStringLiteral("1.0"));
    const std::optional<QByteArray> bytes = FinTS::daten(FinTS::anonymeDialoginitialisierung(stand));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes,
        QByteArray("HNHBK:1:3+000000000127+300+0+1'HKIDN:2:2+280:12030000+9999999999+0+0'"
                   "HKVVB:3:3+0+0+0+123456789ABCDEF0123456789+1.0'HNHBS:4:1+1'"));
    EXPECT_EQ(bytes->size(), 127);
}

TEST(FinTSDialog, SignedFrameNumbersSegmentsAndCarriesPinAndTan)
{
    FinTS::Dialogstand stand
        = FinTS::Dialogstand::neu(QStringLiteral("12030000"), QStringLiteral("P"), QStringLiteral("1"));
    FinTS::Zugang zugang = FinTS::Zugang::neu(QStringLiteral("nutzer"), std::nullopt);
    const auto geschaeft = [](int nummer) {
        return Segment { { QStringLiteral("HKSAL"), nummer, 7, 9 }, { FinTS::Element::text(QStringLiteral("x")) } };
    };

    const Nachricht ohne
        = FinTS::baueSigniert(stand, zugang, QStringLiteral("1234"), std::nullopt, {}, 123456, zeitpunkt);
    EXPECT_EQ(kennungen(ohne.segmente), QStringLiteral("HNHBK:1 HNVSK:998 HNVSD:999 HNHBS:4"));
    EXPECT_EQ(kennungen(inneres(ohne)), QStringLiteral("HNSHK:2 HNSHA:3"));

    const Nachricht mit = FinTS::baueSigniert(stand, zugang, QStringLiteral("1234"), QStringLiteral("987654"),
        { geschaeft(0), geschaeft(0), geschaeft(7) }, 123456, zeitpunkt);
    const QList<Segment> innen = inneres(mit);
    EXPECT_EQ(kennungen(mit.segmente), QStringLiteral("HNHBK:1 HNVSK:998 HNVSD:999 HNHBS:7"));
    EXPECT_EQ(kennungen(innen), QStringLiteral("HNSHK:2 HKSAL:3 HKSAL:4 HKSAL:5 HNSHA:6"));
    EXPECT_EQ(innen[1].kopf.bezug, 9);
    EXPECT_EQ(innen[4].elemente[2], FinTS::Element::gruppe({ QStringLiteral("1234"), QStringLiteral("987654") }));
    // One-step procedure: profile PIN:1; a TAN method: PIN:2 and its code in HNSHK.
    EXPECT_EQ(innen[0].elemente[0], FinTS::Element::gruppe({ QStringLiteral("PIN"), QStringLiteral("1") }));

    zugang.sicherheitsfunktion = QStringLiteral("912");
    zugang.kundenID = QStringLiteral("kunde");
    stand.nachrichtennummer = 3;
    const Nachricht zwei
        = FinTS::dialoginitialisierung(stand, zugang, QStringLiteral("1234"), QString(), true, zeitpunkt);
    const QList<Segment> innen2 = inneres(zwei);
    EXPECT_EQ(kennungen(innen2), QStringLiteral("HNSHK:2 HKIDN:3 HKVVB:4 HKSYN:5 HNSHA:6"));
    EXPECT_EQ(innen2[0].elemente[0], FinTS::Element::gruppe({ QStringLiteral("PIN"), QStringLiteral("2") }));
    EXPECT_EQ(innen2[0].elemente[1].alsText(), QStringLiteral("912"));
    EXPECT_EQ(innen2[1].elemente[1].alsText(), QStringLiteral("kunde")); // HKIDN carries the customer id
    EXPECT_EQ(innen2[0].elemente[10].teile[2].alsText(), QStringLiteral("nutzer")); // key names the user id
    EXPECT_EQ(innen2[4].elemente[2], FinTS::Element::gruppe({ QStringLiteral("1234") })); // empty TAN left out
    EXPECT_EQ(zwei.segmente.back().elemente[0].alsText(), QStringLiteral("3"));

    // A random reference lies in 100000…999999 and is the same in HNSHK and HNSHA.
    for (int i = 0; i < 20; ++i) {
        const QList<Segment> s = inneres(FinTS::dialogbeendigung(stand, zugang, QStringLiteral("1234"), zeitpunkt));
        const int referenz = s[0].elemente[2].alsText()->toInt();
        EXPECT_GE(referenz, 100000);
        EXPECT_LE(referenz, 999999);
        EXPECT_EQ(s.back().elemente[0].alsText(), QString::number(referenz));
    }

    // The size field always counts the bytes of the very message, header included.
    for (const Nachricht& n : { ohne, mit, zwei }) {
        const QByteArray bytes = *FinTS::daten(n);
        EXPECT_EQ(groessenfeld(n), QStringLiteral("%1").arg(bytes.size(), 12, 10, QChar(u'0')));
    }
}

TEST(FinTSDialog, RefusesAPinOrTanOutsideLatin1InsteadOfHidingItInTheBinaryBlock)
{
    const FinTS::Dialogstand stand
        = FinTS::Dialogstand::neu(QStringLiteral("12030000"), QStringLiteral("P"), QStringLiteral("1"));
    const FinTS::Zugang zugang = FinTS::Zugang::neu(QStringLiteral("nutzer"), std::nullopt);
    EXPECT_THROW(FinTS::dialogbeendigung(stand, zugang, QStringLiteral("12€4"), zeitpunkt), FinTS::Zeichensatzfehler);
    EXPECT_THROW(
        FinTS::baueSigniert(stand, zugang, QStringLiteral("1234"), QStringLiteral("Ω"), {}), FinTS::Zeichensatzfehler);
    // The unsigned frame is built; it cannot be encoded, so the transport refuses it.
    FinTS::Dialogstand fremd = stand;
    fremd.produktversion = QStringLiteral("1.0 ☃");
    EXPECT_FALSE(FinTS::daten(FinTS::anonymeDialoginitialisierung(fremd)).has_value());
}

// phpFinTS's DKB capture: the same inputs must give the same requests. Two fields differ by
// design and are patched in the expectation: phpFinTS writes HNVSK's eight key bytes as the
// character "0" and names signature mode 19; we send zero bytes and mode 16, as other clients
// do. Banks ignore both in PIN/TAN, and the lengths are equal, so the size field must match.
TEST(FinTSDialog, BuildsTheSameRequestsAsACapturedClient)
{
    PQ_TESTDATA_OR_SKIP(pfad, QStringLiteral("fints/phpfints/dkb/tan-methods-and-media.transcript"));
    const QList<test::Aufzeichnung> aufzeichnungen = test::transkript(pfad, QString());
    ASSERT_GE(aufzeichnungen.size(), 8);
    const auto angepasst = [](QByteArray bytes) {
        bytes.replace(QByteArray("@8@00000000"), QByteArray(QByteArray("@8@") + QByteArray(8, 0)));
        bytes.replace(QByteArray("+6:10:19+"), QByteArray("+6:10:16+"));
        return bytes;
    };

    FinTS::Dialogstand stand = FinTS::Dialogstand::neu(
        QStringLiteral("12030000"), QStringLiteral("123456789ABCDEF0123456789"), QStringLiteral("1.0"));

    // Step 1: the anonymous initialisation (phpFinTS adds an HKTAN we do not send).
    const Nachricht anonym = FinTSLeser::lies(aufzeichnungen[0].bytes);
    const Nachricht unsere = FinTS::anonymeDialoginitialisierung(stand);
    EXPECT_EQ(unsere.segmente[1], anonym.segmente[1]);
    EXPECT_EQ(unsere.segmente[2], anonym.segmente[2]);

    // Step 2: the anonymous end, byte for byte.
    const QString dialogID = QStringLiteral("FAKEDIALOGIDabcdefghijklmnopqr");
    stand.dialogID = dialogID;
    stand.nachrichtennummer = 2;
    EXPECT_EQ(FinTS::daten(FinTS::anonymeDialogbeendigung(stand)), aufzeichnungen[2].bytes);

    // Step 3: the signed synchronisation (phpFinTS knew BPD version 3).
    FinTS::Dialogstand sync
        = FinTS::Dialogstand::neu(stand.bankleitzahl, stand.produktbezeichnung, stand.produktversion);
    sync.bpdVersion = QStringLiteral("3");
    FinTS::Zugang zugang = FinTS::Zugang::neu(QStringLiteral("test@user"), std::nullopt);
    const QList<Segment> syncSegmente { FinTS::identifikation(
                                            sync, 0, zugang.kunde(), zugang.kundensystemID, QStringLiteral("1")),
        FinTS::verarbeitungsvorbereitung(sync, 0), FinTS::synchronisierung(0) };
    EXPECT_EQ(FinTS::daten(FinTS::baueSigniert(
                  sync, zugang, QStringLiteral("12345"), std::nullopt, syncSegmente, 9999999, zeitpunkt)),
        angepasst(aufzeichnungen[4].bytes));

    // Step 4: the signed end with the customer system id the bank assigned.
    zugang.kundensystemID = QStringLiteral("FAKEKUNDENSYSTEMIDabcdefghij");
    EXPECT_EQ(FinTS::daten(FinTS::baueSigniert(stand, zugang, QStringLiteral("12345"), std::nullopt,
                  { FinTS::dialogende(stand, 0) }, 9999999, zeitpunkt)),
        angepasst(aufzeichnungen[6].bytes));
}
