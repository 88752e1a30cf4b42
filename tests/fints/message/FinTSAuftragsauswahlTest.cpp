/*
 * Checks four readers of bank data: the payee name check result in a pain.002 status report, the
 * choice of direct-debit format version, storage periods per parameter segment version, and the
 * character set of MT940 text. Three helpers build inputs. antwort reads segment text into an
 * Antwort, bericht wraps a group status and transaction entries in a pain.002 report, and posten
 * builds one transaction entry. Most tests are tables walked under SCOPED_TRACE, so a failing row
 * is named in the output. The transcript test is skipped when its test data folder is absent.
 */
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNamensabgleich.h"
#include "fints/message/FinTSUmsaetze.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Reads in two stages: FinTSLeser::lies splits the text into a Nachricht of segments, then
// FinTS::lies turns that into an Antwort. The HIVPP and HIKAZS strings below go through this path.
FinTS::Antwort antwort(const QString& segmente)
{
    return FinTS::lies(FinTSLeser::lies(segmente));
}

// Builds a pain.002.001.10 report around fixed message ids. gruppe goes inside OrgnlGrpInfAndSts
// and posten inside OrgnlPmtInfAndSts, so either can be left empty to test the other alone.
QByteArray bericht(const QByteArray& gruppe, const QByteArray& posten)
{
    return "<?xml version='1.0' encoding='UTF-8'?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.002.001.10\">"
           "<CstmrPmtStsRpt><GrpHdr><MsgId>M1</MsgId></GrpHdr><OrgnlGrpInfAndSts><OrgnlMsgId>M0</OrgnlMsgId>"
        + gruppe + "</OrgnlGrpInfAndSts><OrgnlPmtInfAndSts>" + posten
        + "</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>";
}

// Builds one TxInfAndSts entry. status goes into TxSts and name into the creditor's Nm, which the
// close-match row expects back as abweichenderName. Entries can be concatenated for the
// several-transactions row.
QByteArray posten(const QByteArray& status, const QByteArray& name = "Erika Mustermann")
{
    return "<TxInfAndSts><OrgnlEndToEndId>E1</OrgnlEndToEndId><TxSts>" + status + "</TxSts><OrgnlTxRef><Cdtr><Pty><Nm>"
        + name
        + "</Nm></Pty></Cdtr><CdtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></CdtrAcct></OrgnlTxRef>"
          "</TxInfAndSts>";
}

} // namespace

// The result of a payee name check read from a pain.002 status report.
TEST(FinTSAuftragsauswahl, CheckResultFromTheStatusReport)
{
    // One table row. Both expectations are optional: a nullopt ergebnis means the report must
    // yield no result at all.
    struct Fall
    {
        const char* name;
        QByteArray bericht;
        std::optional<FinTS::Pruefergebnis> ergebnis;
        std::optional<QString> name_;
    };
    using E = FinTS::Pruefergebnis;
    // The rows run from ordinary codes to input that must be refused. The truncated document, text
    // that is not XML, empty bytes, a report padded with 2 MiB of spaces and one with 1000 nested
    // elements all expect no result rather than a partial one. In the several row, RCVC, RVNM and
    // RVMC together give keineUebereinstimmung.
    const Fall faelle[] = {
        // "RVCM" only says the batch is mixed; the transaction says what happened.
        { "mixed batch, no match", bericht("<GrpSts>RVCM</GrpSts>", posten("RVNM")), E::keineUebereinstimmung, {} },
        { "match", bericht("<GrpSts>RCVC</GrpSts>", posten("RCVC")), E::uebereinstimmung, {} },
        { "close match names the holder", bericht("", posten("RVMC", "Erika Mustermann")), E::naheDran,
            u"Erika Mustermann"_s },
        { "pending", bericht("", posten("PDNG")), E::ausstehend, {} },
        { "group status alone", bericht("<GrpSts>RVNA</GrpSts>", ""), E::nichtMoeglich, {} },
        { "mixed group alone", bericht("<GrpSts>RVCM</GrpSts>", ""), std::nullopt, {} },
        { "several: the least favourable", bericht("", posten("RCVC") + posten("RVNM") + posten("RVMC")),
            E::keineUebereinstimmung, {} },
        { "unknown code", bericht("", posten("XXXX")), std::nullopt, {} },
        { "malformed", bericht("<GrpSts>RCVC</GrpSts>", posten("RCVC")).replace("</CstmrPmtStsRpt>", ""), std::nullopt,
            {} },
        { "not XML", "RCVC", std::nullopt, {} },
        { "empty", QByteArray(), std::nullopt, {} },
        { "oversized", bericht("", posten("RCVC") + QByteArray(2 * 1024 * 1024, ' ')), std::nullopt, {} },
        { "nested too deep", bericht("", QByteArray("<a>").repeated(1000) + posten("RCVC")), std::nullopt, {} },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // pruefbericht takes raw bytes, so the empty and non-XML rows go through the same call as
        // the well-formed reports.
        const FinTS::Pruefbericht b = FinTS::pruefbericht(fall.bericht);
        EXPECT_EQ(b.ergebnis, fall.ergebnis);
        EXPECT_EQ(b.abweichenderName, fall.name_);
    }

    // In HIVPP: the report fills a missing single result, never overrides one.
    const QString report = QString::fromLatin1(bericht("<GrpSts>RVCM</GrpSts>", posten("RVNM")));
    // Frames the report as a binary element: '@', its length, '@', then the text. The report is
    // plain ASCII, so its character count equals its byte count.
    const QString bin = u'@' + QString::number(report.size()) + u'@' + report;
    // There is no result group after the report element, so the result comes from the report's
    // RVNM transaction.
    EXPECT_EQ(
        FinTS::namensabgleich(antwort(u"HIVPP:5:1:3+@2@ID++++"_s + bin + u"'"_s))->ergebnis, E::keineUebereinstimmung);
    // A trailing result group now carries RCVC, and that result is kept even though the embedded
    // report still says RVNM.
    EXPECT_EQ(FinTS::namensabgleich(antwort(u"HIVPP:5:1:3+@2@ID++++"_s + bin + u"+DE02::::RCVC'"_s))->ergebnis,
        E::uebereinstimmung);
}

TEST(FinTSAuftragsauswahl, AtruviaReportsGiveTheirResult)
{
    // Skips the test when the captured data is missing; otherwise ordner names that folder. fints
    // climbs two levels up from it, so the relative path below resolves from the common test data
    // root.
    PQ_TESTDATA_OR_SKIP(ordner, u"fints/phpfints/atruvia"_s);
    const QString fints = ordner + u"/../.."_s;
    struct Fall
    {
        const char* datei;
        FinTS::Pruefergebnis ergebnis;
    };
    const Fall faelle[] = {
        { "vop-no-match-confirmation-required.transcript", FinTS::Pruefergebnis::keineUebereinstimmung },
        { "vop-match-confirmation-required.transcript", FinTS::Pruefergebnis::uebereinstimmung },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.datei);
        const QString relativ = u"phpfints/atruvia/"_s + QString::fromLatin1(fall.datei);
        const QList<test::Aufzeichnung> r = test::transkript(fints + u'/' + relativ, relativ);
        // The answer to the first poll.
        const auto poll = std::find_if(r.cbegin(), r.cend(), [](const test::Aufzeichnung& a) {
            // The poll answer is the first message from the bank (not vomKunden) that holds both
            // an HIVPP segment and inline XML.
            return !a.vomKunden && a.bytes.contains("HIVPP") && a.bytes.contains("<?xml");
        });
        ASSERT_NE(poll, r.cend());
        // The captured bytes go through the same two-stage read as antwort above before
        // namensabgleich extracts the result.
        const std::optional<FinTS::Namensabgleich> n
            = FinTS::namensabgleich(FinTS::lies(FinTSLeser::lies(poll->bytes)));
        ASSERT_TRUE(n);
        EXPECT_EQ(n->ergebnis, fall.ergebnis);
        // Once a final result is present, laeuftNoch must report that the check is over.
        EXPECT_FALSE(n->laeuftNoch());
    }
}

// The direct-debit version: the newest one the bank offers that the writer can write.
TEST(FinTSAuftragsauswahl, DirectDebitVersion)
{
    struct Fall
    {
        const char* name;
        QStringList formate;
        std::optional<QString> erwartet;
    };
    // Each row lists the formats the bank offers and the pick it expects. A 001.08 version is
    // never chosen, so a bank offering only 001.08, or no pain.008 at all, gives nullopt. Between
    // 003.02 and 001.02 the 003.02 one wins. The bank's exact spelling, including a GBIC suffix,
    // is returned.
    const Fall faelle[] = {
        { "001.08 and 001.02", { u"sepade:xsd:pain.008.001.08.xsd"_s, u"sepade:xsd:pain.008.001.02.xsd"_s },
            u"sepade:xsd:pain.008.001.02.xsd"_s },
        { "GBIC spellings", { u"sepade:xsd:pain.008.001.02_GBIC_3.xsd"_s, u"sepade:xsd:pain.008.001.08_GBIC_4.xsd"_s },
            u"sepade:xsd:pain.008.001.02_GBIC_3.xsd"_s },
        { "003.02 and 001.02",
            { u"urn:iso:std:iso:20022:tech:xsd:pain.008.003.02"_s,
                u"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02"_s },
            u"urn:iso:std:iso:20022:tech:xsd:pain.008.003.02"_s },
        { "only 001.08", { u"sepade:xsd:pain.008.001.08.xsd"_s }, std::nullopt },
        { "no pain.008", { u"sepade:xsd:pain.001.001.03.xsd"_s }, std::nullopt },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Only sepaFormate is set; every other field keeps its default.
        FinTS::Bankparameter bpd;
        bpd.sepaFormate = fall.formate;
        EXPECT_EQ(bpd.bestePain008Fassung(), fall.erwartet);
    }
}

// Each parameter segment version keeps its own storage period.
TEST(FinTSAuftragsauswahl, StoragePeriodPerVersion)
{
    // Three parameter segments. HIKAZS versions 6 and 7 carry 720 and 90, and HICAZS version 1
    // carries 450. The version is the third part of each segment header, and ?: escapes the colon
    // inside the camt descriptor.
    const FinTS::Bankparameter bpd
        = FinTS::bankparameter(antwort(u"HIKAZS:5:6:3+1+1+0+720:J:N'"
                                       "HIKAZS:6:7:3+1+1+0+90:J:N'"
                                       "HICAZS:7:1:3+1+1+0+450:N:N:urn?:camt.052.001.08'"_s));
    // Lookups use the order id (HKKAZ, HKCAZ) rather than the parameter segment id, together with
    // the version number.
    EXPECT_EQ(bpd.speicherzeitraum(u"HKKAZ"_s, 6), 720);
    EXPECT_EQ(bpd.speicherzeitraum(u"HKKAZ"_s, 7), 90);
    EXPECT_EQ(bpd.speicherzeitraum(u"HKCAZ"_s, 1), 450);
    // A version without its own figure falls back to the overall one.
    EXPECT_EQ(bpd.speicherzeitraum(u"HKKAZ"_s, 5), 720);
    // The overall figure is 720, the figure of the first HIKAZS (version 6), not the 90 of version
    // 7.
    EXPECT_EQ(bpd.mt940Speicherzeitraum, 720);
}

// MT940 text is ISO 8859-1 unless its bytes are valid UTF-8 beyond ASCII.
TEST(FinTSAuftragsauswahl, Mt940TextEncoding)
{
    struct Fall
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // \xE4 alone is no valid UTF-8, so it reads as Latin-1 ä, while \xC3\xA4 is a valid two-byte
    // UTF-8 ä. In \xC4\xD6 the second byte is no UTF-8 continuation byte, so the pair is read as
    // Latin-1.
    const Fall faelle[] = {
        { "Latin-1", QByteArray(":86:K\xE4se"), u":86:Käse"_s },
        { "UTF-8", QByteArray(":86:K\xC3\xA4se"), u":86:Käse"_s },
        { "ASCII", QByteArray(":86:Kaese"), u":86:Kaese"_s },
        // Latin-1 that happens to be no valid UTF-8 stays Latin-1.
        { "Latin-1 pair", QByteArray(":86:\xC4\xD6"), u":86:ÄÖ"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // gebucht and vorgemerkt get the same bytes, so both text accessors are checked against
        // one expectation.
        FinTS::Umsatzantwort a;
        a.gebucht = fall.bytes;
        a.vorgemerkt = fall.bytes;
        EXPECT_EQ(a.gebuchterText(), fall.text);
        EXPECT_EQ(a.vorgemerkterText(), fall.text);
    }
}
