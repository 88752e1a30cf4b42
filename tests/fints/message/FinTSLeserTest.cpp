/*
 * Tests FinTSLeser::lies, which turns raw bytes into a FinTS::Nachricht made of segments, each
 * with a header (kopf) and elements built from text or binary parts, and throws FinTSLeser::Fehler
 * on bad input. The first test checks successful parsing. The second test runs a table of
 * malformed inputs and checks both the error's Fall and its German message. The third test checks
 * the size limits. The helper fehlerBeim catches the thrown Fehler so the tests can inspect it.
 */
#include "fints/message/FinTSLeser.h"

#include "support/FinTSTestdaten.h"

#include <gtest/gtest.h>

using namespace pq;
using Fall = FinTSLeser::Fehler::Fall;

namespace {

// Reads and returns the error, failing the test when reading succeeds.
FinTSLeser::Fehler fehlerBeim(const QByteArray& bytes)
{
    try {
        FinTSLeser::lies(bytes);
    } catch (const FinTSLeser::Fehler& fehler) {
        return fehler;
    }
    // ADD_FAILURE marks the test failed without leaving it, so the table test goes on to its later
    // cases; only 80 bytes are shown to keep the log short.
    ADD_FAILURE() << "read without error: " << bytes.left(80).constData();
    return FinTSLeser::Fehler::zuUmfangreich();
}

} // namespace

TEST(FinTSLeser, ReadsSegmentsHeadersAndParts)
{
    // The CR LF after the closing apostrophe is skipped, and a header with three parts leaves
    // bezug empty.
    const FinTS::Nachricht n = FinTSLeser::lies(QByteArray("HNHBS:5:1+2'\r\n"));
    ASSERT_EQ(n.segmente.size(), 1);
    EXPECT_EQ(n.segmente[0].kopf, (FinTS::Kopf { QStringLiteral("HNHBS"), 5, 1, std::nullopt }));
    EXPECT_EQ(n.segmente[0].elemente, QList<FinTS::Element> { FinTS::Element::text(QStringLiteral("2")) });

    // Escaped syntax characters, a reference number, a fourth header part that is no number,
    // empty elements, Latin-1 bytes and a binary block holding syntax characters.
    const FinTS::Nachricht m
        = FinTSLeser::lies(QByteArray("HIRMS:3:2:4+3920::Text?'mit?+Zeichen:912+'HIXYZ:4:1:x+@5@a'b+c+\xe4:@0@+'"));
    ASSERT_EQ(m.segmente.size(), 2);
    EXPECT_EQ(m.segmente[0].kopf.bezug, 4);
    EXPECT_EQ(m.segmente[0].elemente[0],
        FinTS::Element::gruppe(
            { QStringLiteral("3920"), QString(), QStringLiteral("Text'mit+Zeichen"), QStringLiteral("912") }));
    // A '+' directly before the segment end still opens one more, empty element.
    EXPECT_EQ(m.segmente[0].elemente[1], FinTS::Element::leer());
    EXPECT_FALSE(m.segmente[1].kopf.bezug.has_value());
    EXPECT_EQ(m.segmente[1].elemente[0], FinTS::Element::binaer(QByteArrayLiteral("a'b+c")));
    // One element can mix parts of both kinds: \xe4 is read as Latin-1 'ä', and @0@ gives an empty
    // binary part.
    EXPECT_EQ(m.segmente[1].elemente[1],
        (FinTS::Element { { FinTS::Teil::text(QStringLiteral("ä")), FinTS::Teil::binaer({}) } }));
    EXPECT_EQ(m.segmente[1].elemente[2], FinTS::Element::leer());

    // Nothing but white space is a message without segments.
    EXPECT_TRUE(FinTSLeser::lies(QByteArray(" \r\n")).segmente.isEmpty());
}

TEST(FinTSLeser, MalformedInputGivesTheMatchingError)
{
    const struct
    {
        QByteArray eingabe;
        Fall fall;
        // UTF-16 literals keep the umlauts and quotation marks exact for the QString::fromUtf16
        // comparison.
        const char16_t* text;
    } faelle[] = {
        { "HNHBS:5:1+2", Fall::segmentOhneEnde,
            u"Das letzte Segment hört ohne Segmentende-Zeichen auf: „HNHBS:5:1+2…“" },
        { "HNHBS:5:1+2'HIRMG:2:2+0010::Nachricht entgegengenommen und weiter so\n", Fall::segmentOhneEnde,
            u"Das letzte Segment hört ohne Segmentende-Zeichen auf: „HIRMG:2:2+0010::Nachricht entgegengenomm…“" },
        { "HNHBS:5:1+2''", Fall::kopfUnlesbar, u"Der Segmentkopf ist nicht zu lesen: „“" },
        { "HNHBS:5+2'", Fall::kopfUnlesbar, u"Der Segmentkopf ist nicht zu lesen: „HNHBS:5“" },
        { "HNHBS:5:x+2'", Fall::kopfUnlesbar, u"Der Segmentkopf ist nicht zu lesen: „HNHBS:5:x“" },
        { "HNHBS:5:+2'", Fall::kopfUnlesbar, u"Der Segmentkopf ist nicht zu lesen: „HNHBS:5:“" },
        { "HNHBS:99999999999:1+2'", Fall::kopfUnlesbar, u"Der Segmentkopf ist nicht zu lesen: „HNHBS:99999999999:1“" },
        { "HIXYZ:1:1+@abcdefghijklmnopqrstuvwxyz'", Fall::binaerlaengeUnlesbar,
            u"Nach dem Binärdatenkennzeichen steht keine Länge: „@abcdefghijklmnopqrs“" },
        { "HIXYZ:1:1+@12'", Fall::binaerlaengeUnlesbar, u"Nach dem Binärdatenkennzeichen steht keine Länge: „@12'“" },
        { "HIXYZ:1:1+@99999999999999999999999@x'", Fall::binaerlaengeUnlesbar,
            u"Nach dem Binärdatenkennzeichen steht keine Länge: „@9999999999999999999“" },
        { "HIXYZ:1:1+@10@abc'", Fall::binaerUnvollstaendig,
            u"Binärdaten abgeschnitten: 10 Byte angekündigt, 4 vorhanden." },
        { "HIXYZ:1:1+@999@'", Fall::binaerUnvollstaendig,
            u"Binärdaten abgeschnitten: 999 Byte angekündigt, 1 vorhanden." },
    };
    for (const auto& fall : faelle) {
        const FinTSLeser::Fehler fehler = fehlerBeim(fall.eingabe);
        // Streaming the input names the failing case, because the loop runs every case in one
        // test.
        EXPECT_EQ(fehler.fall(), fall.fall) << fall.eingabe.constData();
        EXPECT_EQ(fehler.text(), QString::fromUtf16(fall.text)) << fall.eingabe.constData();
    }
}

TEST(FinTSLeser, RefusesInputBeyondItsLimitsWithoutExhaustingMemory)
{
    // Millions of tiny parts would cost far more memory than their bytes.
    QByteArray vieleTeile("HIXYZ:1:1+");
    // 2 * maxTeile colons make 2 * maxTeile + 1 empty parts in one element.
    vieleTeile.append(QByteArray(2 * FinTSLeser::maxTeile, ':'));
    vieleTeile.append('\'');
    EXPECT_EQ(fehlerBeim(vieleTeile).fall(), Fall::zuUmfangreich);

    // Each apostrophe alone is an empty segment, which by itself gives kopfUnlesbar, so this
    // expectation needs the segment count to be refused before any header is read.
    EXPECT_EQ(fehlerBeim(QByteArray(FinTSLeser::maxSegmente + 1, '\'')).fall(), Fall::zuUmfangreich);
    // Blank input is otherwise a valid empty message, so only the character limit can reject it.
    EXPECT_EQ(fehlerBeim(QByteArray(FinTSLeser::maxZeichen + 1, ' ')).fall(), Fall::zuUmfangreich);
}
