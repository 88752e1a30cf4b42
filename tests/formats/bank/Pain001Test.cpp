/*
 * Tests for the pain.001 reader: Pain001::lies takes the raw bytes of a credit-transfer document
 * and returns one Zahlung per transaction, or throws LeseFehler when it finds no CstmrCdtTrfInitn
 * section. Helpers either cut the embedded XML out of recorded bank transcripts or wrap a
 * hand-written body in a minimal document. Expected days are built the way the reader reports
 * them, as local noon converted to UTC. The cases cover recorded files, block versus transaction
 * values, prefixes, truncated input, rejected input, the amount and day parsers, and a document
 * filled up to the size limit.
 */
#include "formats/bank/Pain001.h"

#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// The reader's day values compare equal to this: the day at 12:00 in the system time zone,
// expressed in UTC, so both sides shift alike on any test machine.
QDateTime mittagPain001(int jahr, int monat, int tag)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(12, 0), QTimeZone::systemTimeZone()).toUTC();
}

// The XML document inside a FinTS message or transcript, found by a plain search.
QByteArray eingebettet(const QByteArray& datei)
{
    // The closing tag is searched only from the start of the declaration onward, so an earlier
    // stray "</Document>" cannot end the cut.
    const qsizetype anfang = datei.indexOf("<?xml");
    const qsizetype ende = datei.indexOf("</Document>", anfang);
    // Either marker missing gives an empty array, which lies then rejects like any other non-pain
    // input.
    if (anfang < 0 || ende < 0)
        return {};
    // The length adds the closing tag's 11 characters, so it is kept: with the start at 10 and
    // "</Document>" at 90, mid(10, 91) covers bytes 10 to 100.
    return datei.mid(anfang, ende + qsizetype(strlen("</Document>")) - anfang);
}

// Only PmtInf blocks need to be written by a test; with an empty body the section exists but holds
// no transaction.
QByteArray dokumentPain001(const QByteArray& innen)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn>")
        + innen + "</CstmrCdtTrfInitn></Document>";
}

} // namespace

namespace pq::Pain001 {
// Readable failure messages.
void PrintTo(const Zahlung& z, std::ostream* os)
{
    // if constexpr picks the formatting per field type at compile time: an empty optional prints
    // "-", dates print as ISO text, Decimal uses its own toString, every other field goes through
    // toStdString.
    auto text = [](const auto& o) {
        if (!o)
            return std::string("-");
        if constexpr (std::is_same_v<std::decay_t<decltype(*o)>, QDateTime>)
            return o->toString(Qt::ISODate).toStdString();
        else if constexpr (std::is_same_v<std::decay_t<decltype(*o)>, Decimal>)
            return o->toString().toStdString();
        else
            return o->toStdString();
    };
    *os << "{empfaenger " << text(z.empfaenger) << ", IBAN " << text(z.empfaengerIBAN) << ", BIC "
        << text(z.empfaengerBIC) << ", betrag " << text(z.betrag) << " " << z.waehrung.toStdString() << ", zweck "
        << text(z.zweck) << ", referenz " << text(z.referenz) << ", ausfuehrung " << text(z.ausfuehrung)
        << ", auftraggeber " << text(z.auftraggeber) << ", IBAN " << text(z.auftraggeberIBAN) << "}";
}
} // namespace pq::Pain001

TEST(Pain001, BankDauerauftragDeutscheBank)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/hbci4java/msg/TestDauerSEPAList.txt"_s);
    // The bank writes <InstdAmtCcy="EUR">; the amount must still be read.
    const QByteArray xml = eingebettet(test::dateiLesen(pfad));
    // Checks the premise: the file really holds the tag with no blank before Ccy, so passing
    // proves the reader mends it rather than reading a well-formed file.
    ASSERT_TRUE(xml.contains("<InstdAmtCcy=\"EUR\">"));

    const QList<Pain001::Zahlung> zahlungen = Pain001::lies(xml);
    ASSERT_EQ(zahlungen.size(), 1);
    // referenz is left unset here, so the equality below requires the reader to give no reference
    // for this transfer.
    Pain001::Zahlung erwartet;
    erwartet.empfaenger = u"Mustermann, Max Karl"_s;
    erwartet.empfaengerIBAN = u"DE12345678901234567890"_s;
    erwartet.empfaengerBIC = u"DEUTDEDB277"_s;
    erwartet.betrag = test::d("1.00");
    erwartet.waehrung = u"EUR"_s;
    erwartet.zweck = u"Uebertrag"_s;
    erwartet.ausfuehrung = mittagPain001(1999, 1, 1);
    erwartet.auftraggeber = u"Maxine Mustermann"_s;
    erwartet.auftraggeberIBAN = u"DE12345678901234567890"_s;
    EXPECT_EQ(zahlungen.front(), erwartet);
}

TEST(Pain001, UeberweisungenAusMitschnitten)
{
    // Each case pairs one transcript with the single payment it must yield; the comments on the
    // entries name the schema version and layout each one exercises.
    struct Fall
    {
        QString datei;
        Pain001::Zahlung erwartet;
    };
    // No BIC and no currency are set, so the reader must report none and the default currency of
    // Zahlung for this transcript.
    Pain001::Zahlung atruvia;
    atruvia.empfaenger = u"Empfänger"_s;
    atruvia.empfaengerIBAN = u"DE00ABCDEFGH1234567890"_s;
    atruvia.betrag = test::d("10");
    atruvia.zweck = u"Testüberweisung"_s;
    atruvia.ausfuehrung = mittagPain001(1999, 1, 1);
    atruvia.auftraggeber = u"PRIVATE__________________"_s;
    atruvia.auftraggeberIBAN = u"DE00ABCDEFGH1234567890"_s;
    Pain001::Zahlung dkb;
    dkb.empfaenger = u"Donald Duck"_s;
    dkb.empfaengerIBAN = u"DE43987654321000000000"_s;
    dkb.empfaengerBIC = u"CSDBDE71XXX"_s;
    dkb.betrag = test::d("42.42");
    dkb.zweck = u"FinTS-Test-Transfer"_s;
    dkb.ausfuehrung = mittagPain001(1999, 1, 1);
    dkb.auftraggeber = u"Philipp Keck"_s;
    dkb.auftraggeberIBAN = u"DE42000000001234567890"_s;
    const Fall faelle[] = {
        { u"fints/phpfints/atruvia/vop-immediate-success.transcript"_s, atruvia }, // pain.001.001.09
        { u"fints/phpfints/dkb/transfer-pushtan.transcript"_s, dkb }, // pain.001.003.03, indented
    };
    for (const Fall& f : faelle) {
        PQ_TESTDATA_OR_SKIP(pfad, f.datei);
        const QList<Pain001::Zahlung> zahlungen = Pain001::lies(eingebettet(test::dateiLesen(pfad)));
        // Streaming the file name tells which case failed.
        ASSERT_EQ(zahlungen.size(), 1) << f.datei.toStdString();
        EXPECT_EQ(zahlungen.front(), f.erwartet) << f.datei.toStdString();
    }
}

TEST(Pain001, BlockwerteUndTransaktionen)
{
    // The first block carries date, debtor and debtor IBAN at block level for two transactions;
    // the second block has a day given directly in ReqdExctnDt that no calendar has, and one bare
    // transaction.
    const QList<Pain001::Zahlung> zahlungen = Pain001::lies(dokumentPain001(
        "<PmtInf><ReqdExctnDt><Dt>2026-03-02</Dt></ReqdExctnDt><Dbtr><Nm> Erika </Nm></Dbtr>"
        "<DbtrAcct><Id><IBAN>de02 1203 0000 0000 2020 51</IBAN></Id></DbtrAcct>"
        "<CdtTrfTxInf><PmtId><EndToEndId>NOTPROVIDED</EndToEndId></PmtId>"
        "<Amt><InstdAmt Ccy=\"CHF\">12.50</InstdAmt></Amt><CdtrAgt><FinInstnId><BIC></BIC></FinInstnId></CdtrAgt>"
        "<Cdtr><Nm>A</Nm></Cdtr><RmtInf><Ustrd>Wort</Ustrd><Ustrd> </Ustrd><Ustrd>42</Ustrd></RmtInf></CdtTrfTxInf>"
        "<CdtTrfTxInf><PmtId><EndToEndId>E2E</EndToEndId></PmtId><Amt><InstdAmt>12,50</InstdAmt></Amt>"
        "<UltmtDbtr><Nm>Nicht ich</Nm></UltmtDbtr><Cdtr><Nm></Nm></Cdtr></CdtTrfTxInf></PmtInf>"
        "<PmtInf><ReqdExctnDt>2026-02-31</ReqdExctnDt><CdtTrfTxInf><Amt><InstdAmt>1</InstdAmt></Amt></CdtTrfTxInf>"
        "</PmtInf>"));
    ASSERT_EQ(zahlungen.size(), 3);
    const Pain001::Zahlung& a = zahlungen[0];
    // The name " Erika " comes back trimmed, and the IBAN with lower case and blanks comes back
    // upper-cased with blanks removed.
    EXPECT_EQ(a.auftraggeber, u"Erika"_s);
    EXPECT_EQ(a.auftraggeberIBAN, u"DE02120300000000202051"_s);
    EXPECT_EQ(a.ausfuehrung, mittagPain001(2026, 3, 2));
    EXPECT_EQ(a.betrag, test::d("12.5"));
    EXPECT_EQ(a.waehrung, u"CHF"_s);
    // Unstructured lines are joined by single blanks and a blank-only line is dropped: "Wort", "
    // ", "42" give "Wort 42".
    EXPECT_EQ(a.zweck, u"Wort 42"_s);
    // The end-to-end id NOTPROVIDED means no reference, and an empty BIC element means no BIC.
    EXPECT_EQ(a.referenz, std::nullopt);
    EXPECT_EQ(a.empfaengerBIC, std::nullopt);
    // Block values reach every transaction; transaction values stay with theirs.
    const Pain001::Zahlung& b = zahlungen[1];
    // The name under UltmtDbtr does not replace the block's debtor.
    EXPECT_EQ(b.auftraggeber, u"Erika"_s);
    EXPECT_EQ(b.ausfuehrung, mittagPain001(2026, 3, 2));
    // "12,50" with a decimal comma gives no amount rather than 12.5, and an amount without Ccy
    // counts as EUR.
    EXPECT_EQ(b.betrag, std::nullopt);
    EXPECT_EQ(b.waehrung, u"EUR"_s);
    EXPECT_EQ(b.referenz, u"E2E"_s);
    // An empty Nm element gives an empty string, not a missing value.
    EXPECT_EQ(b.empfaenger, QString());
    EXPECT_EQ(b.zweck, std::nullopt);
    // A second block starts afresh; an impossible day gives no date.
    const Pain001::Zahlung& c = zahlungen[2];
    // Nothing from the first block leaks into the second, and the impossible day becomes no date.
    EXPECT_EQ(c.auftraggeber, std::nullopt);
    EXPECT_EQ(c.ausfuehrung, std::nullopt);
    EXPECT_EQ(c.betrag, test::d("1"));
}

TEST(Pain001, PraefixeUndAbbruch)
{
    // Prefixed names read like plain ones; the transaction that never closes is dropped.
    const QByteArray text
        = "<p:Document xmlns:p=\"urn:x\"><p:CstmrCdtTrfInitn><p:PmtInf><p:CdtTrfTxInf><p:Amt>"
          "<p:InstdAmt p:Ccy=\"USD\">5.00</p:InstdAmt></p:Amt><p:Cdtr><p:Nm>B</p:Nm></p:Cdtr></p:CdtTrfTxInf>"
          "<p:CdtTrfTxInf><p:Cdtr><p:Nm>C</p:Nm></p:Cdtr><kaputt";
    // The text ends inside a broken tag before the second transaction closes; the reader keeps the
    // finished one and does not throw. Both the p: element names and the p:Ccy attribute are read
    // as unprefixed.
    const QList<Pain001::Zahlung> zahlungen = Pain001::lies(text);
    ASSERT_EQ(zahlungen.size(), 1);
    EXPECT_EQ(zahlungen[0].empfaenger, u"B"_s);
    EXPECT_EQ(zahlungen[0].betrag, test::d("5"));
    EXPECT_EQ(zahlungen[0].waehrung, u"USD"_s);

    // A section without any PmtInf gives an empty list, whereas a missing section throws.
    EXPECT_TRUE(Pain001::lies(dokumentPain001("")).isEmpty());
}

TEST(Pain001, KeinPain)
{
    // A statement document, empty input, non-XML, a run of '<' and 200 nested elements: each must
    // be refused as keinPain with the same message.
    const QByteArray faelle[] = {
        "<?xml version=\"1.0\"?><Document><BkToCstmrStmt><Stmt/></BkToCstmrStmt></Document>",
        "",
        "kein XML",
        QByteArray(100, '<'),
        // Nesting deeper than any pain.001 stops reading before the document starts.
        QByteArray("<a>").repeated(200) + "<CstmrCdtTrfInitn/>",
    };
    // A normal return is recorded as a failure; an exception other than LeseFehler escapes and
    // fails the test too.
    for (const QByteArray& daten : faelle) {
        try {
            Pain001::lies(daten);
            ADD_FAILURE() << "kein Fehler für " << daten.left(60).toStdString();
        } catch (const Pain001::LeseFehler& e) {
            EXPECT_EQ(e.art(), Pain001::LeseFehler::Art::keinPain);
            EXPECT_EQ(e.text(),
                u"Die Daten sind keine SEPA-Überweisung im Format pain.001. Erwartet wird ein Abschnitt "
                u"<CstmrCdtTrfInitn>."_s);
        }
    }
}

TEST(Pain001, BetragUndTag)
{
    // Surrounding blanks are trimmed; a decimal comma, an empty string and exponent notation all
    // give no amount.
    EXPECT_EQ(Pain001::betrag(u" 12.50\n"_s), test::d("12.5"));
    EXPECT_EQ(Pain001::betrag(u"12,50"_s), std::nullopt);
    EXPECT_EQ(Pain001::betrag(u""_s), std::nullopt);
    EXPECT_EQ(Pain001::betrag(u"1e3"_s), std::nullopt);
    // Only the leading date part counts, so time and offset are ignored and the result is noon
    // local time. Single-digit fields, month 13, the 31st of a 30-day month, non-digits, a sign or
    // a blank give no date.
    EXPECT_EQ(Pain001::tag(u"2025-11-01T00:00:00.000+01:00"_s), mittagPain001(2025, 11, 1));
    EXPECT_EQ(Pain001::tag(u"2025-11-1"_s), std::nullopt);
    EXPECT_EQ(Pain001::tag(u"2025-13-01"_s), std::nullopt);
    EXPECT_EQ(Pain001::tag(u"2025-04-31"_s), std::nullopt);
    EXPECT_EQ(Pain001::tag(u"20251101xx"_s), std::nullopt);
    EXPECT_EQ(Pain001::tag(u"2025-11-+1"_s), std::nullopt);
    EXPECT_EQ(Pain001::tag(u"2025- 1-01"_s), std::nullopt);
}

TEST(Pain001, GrosseMengeFehlgeformterBetraege)
{
    // A document that is nearly all broken amount tags, up to the size limit. Each tag is
    // mended; the comment keeps the mended document well-formed, so both real transactions
    // around it must come out.
    const QByteArray vorher = "<PmtInf><CdtTrfTxInf><Amt><InstdAmtCcy=\"EUR\">1.50</InstdAmt></Amt></CdtTrfTxInf><!--";
    // The second transaction uses a prefixed, equally broken EqvtAmt tag, which must still give
    // amount and currency.
    const QByteArray nachher = "--><CdtTrfTxInf><Amt><p:EqvtAmtCcy=\"CHF\">2</p:EqvtAmt></Amt></CdtTrfTxInf></PmtInf>";
    const QByteArray fuellung = "<InstdAmtCcy=";
    // The room left under 16 MiB after the wrapper and both ends is filled with whole copies of
    // the 13-byte filler, so the total falls at most 12 bytes short of the limit.
    const qsizetype platz = 16 * 1024 * 1024 - dokumentPain001("").size() - vorher.size() - nachher.size();
    const QByteArray text = dokumentPain001(QByteArray(vorher + fuellung.repeated(platz / fuellung.size()) + nachher));
    // Confirms the document really reaches within one filler of the limit, so the size boundary is
    // exercised.
    ASSERT_GT(text.size(), 16 * 1024 * 1024 - fuellung.size());

    const QList<Pain001::Zahlung> zahlungen = Pain001::lies(text);
    ASSERT_EQ(zahlungen.size(), 2);
    EXPECT_EQ(zahlungen[0].betrag, test::d("1.5"));
    EXPECT_EQ(zahlungen[0].waehrung, u"EUR"_s);
    EXPECT_EQ(zahlungen[1].betrag, test::d("2"));
    EXPECT_EQ(zahlungen[1].waehrung, u"CHF"_s);
}
