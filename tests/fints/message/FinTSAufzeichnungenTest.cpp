#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSLeser.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace pq;

namespace {

std::string name(const test::Aufzeichnung& a)
{
    return a.datei.toStdString() + " step " + std::to_string(a.schritt);
}

// Captures spelt in a way the model does not keep, so that writing gives other bytes for the
// same segments: an escape before an ordinary letter where the source lost an umlaut ("PIN
// g?ltig", the escape is dropped) and ING's header with an empty fourth part ("HIRMG:2:2:").
bool istNichtKanonisch(const test::Aufzeichnung& a)
{
    return a.bytes.contains("g?ltig") || a.bytes.contains("?ber") || a.bytes.contains("HIRMG:2:2:+");
}

} // namespace

class FinTSAufzeichnungen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PQ_TESTDATA_OR_SKIP(ordner, QStringLiteral("fints"));
        m_antworten = test::alleBankantworten(ordner);
        ASSERT_GE(m_antworten.size(), 40);
    }

    QList<test::Aufzeichnung> m_antworten;
};

TEST_F(FinTSAufzeichnungen, EveryBankReplyReadsIntoSegmentsAndReturnCodes)
{
    for (const test::Aufzeichnung& a : m_antworten) {
        SCOPED_TRACE(name(a));
        FinTS::Antwort antwort;
        ASSERT_NO_THROW(antwort = FinTS::lies(FinTSLeser::lies(a.bytes)));
        EXPECT_FALSE(antwort.nachricht.segmente.isEmpty());
        EXPECT_FALSE(antwort.alleRueckmeldungen().isEmpty());
        for (const FinTS::Segment& s : antwort.nachricht.segmente)
            EXPECT_NE(s.kopf.kennung, QStringLiteral("HNVSD")); // every envelope opened
        if (a.vollstaendig) {
            EXPECT_EQ(antwort.nachricht.segmente.front().kopf.kennung, QStringLiteral("HNHBK"));
            EXPECT_TRUE(antwort.dialogID.has_value());
        }
    }
}

TEST_F(FinTSAufzeichnungen, ReadingThenWritingGivesBackTheSameMessage)
{
    for (const test::Aufzeichnung& a : m_antworten) {
        SCOPED_TRACE(name(a));
        const FinTS::Nachricht gelesen = FinTSLeser::lies(a.bytes);
        const std::optional<QByteArray> geschrieben = FinTS::daten(gelesen);
        ASSERT_TRUE(geschrieben.has_value());
        EXPECT_EQ(FinTSLeser::lies(*geschrieben), gelesen);
        if (!istNichtKanonisch(a)) {
            EXPECT_EQ(*geschrieben, a.bytes);
        }
    }
}

// The reader never trusts the size in HNHBK: it reads by the syntax, and every binary length
// is checked against the bytes really there. So DKB's reply that announces 435 bytes and holds
// 434 reads normally (the bank's dialog must not fail over a miscounted header), while a
// binary block that claims more than is there is refused.
TEST_F(FinTSAufzeichnungen, ASizeFieldThatDisagreesWithTheMessageIsNotTrusted)
{
    PQ_TESTDATA_OR_SKIP(pfad, QStringLiteral("fints/phpfints/dkb/tan-methods-and-media.transcript"));
    const test::Aufzeichnung dkb = test::transkript(pfad, QString()).at(7);
    ASSERT_EQ(dkb.bytes.size(), 434);
    ASSERT_TRUE(dkb.bytes.startsWith("HNHBK:1:3+000000000435+"));
    const FinTS::Antwort antwort = FinTS::lies(FinTSLeser::lies(dkb.bytes));
    EXPECT_EQ(antwort.dialogID, QStringLiteral("FAKEDIALOGIDabcdefghijklmnopqr"));
    ASSERT_EQ(antwort.zurNachricht.size(), 2);
    EXPECT_EQ(antwort.zurNachricht[0].code, QStringLiteral("0010"));
    EXPECT_EQ(antwort.zurNachricht[1].code, QStringLiteral("0100"));
}

TEST_F(FinTSAufzeichnungen, ARealEnvelopeOpensWithItsCodesAndDialogId)
{
    PQ_TESTDATA_OR_SKIP(pfad, QStringLiteral("fints/python-fints/basic_complicated.bin"));
    const FinTS::Antwort antwort = FinTS::lies(FinTSLeser::lies(test::dateiLesen(pfad)));
    EXPECT_TRUE(antwort.segmente(QStringLiteral("HNSHK")).isEmpty());
    EXPECT_FALSE(antwort.segmente(QStringLiteral("HITANS")).isEmpty());
    EXPECT_TRUE(antwort.meldung(QStringLiteral("3050")).has_value());
    EXPECT_FALSE(antwort.erlaubteTanVerfahren().isEmpty());
    EXPECT_TRUE(antwort.istFehlerfrei());
    const QList<FinTS::Segment>& s = antwort.nachricht.segmente;
    EXPECT_EQ(s.front().kopf.kennung, QStringLiteral("HNHBK"));
    EXPECT_EQ(s[1].kopf.kennung, QStringLiteral("HNVSK"));
    EXPECT_EQ(s.back().kopf.kennung, QStringLiteral("HNHBS"));
}

// Random damage to real replies: every outcome is a message or the reader's error, never a
// crash, hang or other exception (the sanitizers watch memory and undefined behaviour).
TEST_F(FinTSAufzeichnungen, DamagedRepliesGiveReaderErrorsNeverACrash)
{
    QRandomGenerator zufall(20240611);
    const QByteArray einschuebe[]
        = { "@", "@999@", "@0@", "?", "'", "+", ":", "@-1@", "@12", "\xff", QByteArray(1, '\0') };
    int gelesen = 0;
    int abgewiesen = 0;
    for (const test::Aufzeichnung& a : m_antworten) {
        for (int runde = 0; runde < 30; ++runde) {
            QByteArray b = a.bytes;
            const int eingriffe = 1 + int(zufall.bounded(3));
            for (int e = 0; e < eingriffe && !b.isEmpty(); ++e) {
                const qsizetype pos = qsizetype(zufall.bounded(quint32(b.size())));
                switch (zufall.bounded(4)) {
                case 0:
                    b.truncate(pos);
                    break;
                case 1:
                    b[pos] = char(zufall.bounded(256));
                    break;
                case 2:
                    b.insert(pos, einschuebe[zufall.bounded(quint32(std::size(einschuebe)))]);
                    break;
                default:
                    b.remove(pos, 1 + qsizetype(zufall.bounded(20)));
                    break;
                }
            }
            try {
                const FinTS::Antwort antwort = FinTS::lies(FinTSLeser::lies(b));
                (void)antwort.alleRueckmeldungen();
                (void)FinTS::daten(antwort.nachricht);
                ++gelesen;
            } catch (const FinTSLeser::Fehler&) {
                ++abgewiesen;
            }
        }
    }
    EXPECT_GT(gelesen, 0);
    EXPECT_GT(abgewiesen, 0);
}
