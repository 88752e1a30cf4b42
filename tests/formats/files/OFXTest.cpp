/*
 * Tests the OFX reader from its parts up. It covers the tokenizer, header parsing, entity
 * decoding, dates, amounts and the mapping between TRNTYPE and booking texts. It then covers whole
 * files: how transactions become postings, how ids are assigned, how balances, currencies, display
 * names and the encoding are chosen, and which LeseFehler each refused input raises. It also runs
 * third-party samples and mutated input, and checks that reading bytes, reading text and reading
 * in parallel chunks give equal results. Helpers place given transactions in a fixed OFX 1
 * statement behind an SGML header.
 */
#include "formats/files/OFX.h"
#include "platform/Dateien.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::d;
using test::lokal;

namespace {

// The header declares code page 1252. Tests swap CHARSET or pass another header to change how the
// bytes are decoded.
const QByteArray sgmlKopf = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                            "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";

// An OFX 1 statement around the given transactions.
QByteArray auszug(const QByteArray& transaktionen, const QByteArray& kopf = sgmlKopf)
{
    // The statement is always for BANKID 12345678 / ACCTID 1234567 in EUR. An empty kopf or an XML
    // declaration tests files without this header.
    return kopf
        + "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>12345678<ACCTID>1234567"
          "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>"
        + transaktionen + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
}

// `value(0)` returns a default `Posting` instead of indexing out of range when nothing was read;
// the `EXPECT` reports the miscount.
Posting einziger(const QByteArray& transaktion)
{
    const OFX::Ergebnis e = OFX::lies(auszug("<STMTTRN>" + transaktion + "</STMTTRN>"));
    EXPECT_EQ(e.umsaetze().size(), 1);
    return e.umsaetze().value(0);
}

} // namespace

TEST(OFX, Tokens)
{
    using A = OFX::Marke::Art;
    // Processing instructions and comments are dropped. A tag followed by text is a field whose
    // value is entity-decoded and trimmed. A tag followed directly by another tag or by only a
    // line break is a beginn. Attributes stay in a field's name, while the end tag carries the
    // bare name. The unterminated <BROKEN yields no token.
    EXPECT_EQ(OFX::marken(u"<?xml x?><!-- c --><OFX>\n <NAME>AT&amp;T\n<MEMO></MEMO><X a=\"1\">v</X><NAME>\n<BROKEN"_s),
        QList<OFX::Marke>({ { A::beginn, u"OFX"_s, {} }, { A::feld, u"NAME"_s, u"AT&T"_s },
            { A::beginn, u"MEMO"_s, {} }, { A::ende, u"MEMO"_s, {} }, { A::feld, u"X a=\"1\""_s, u"v"_s },
            { A::ende, u"X"_s, {} }, { A::beginn, u"NAME"_s, {} } }));
    // Decoding is a single pass: &amp;lt; becomes the literal &lt; and is not decoded again.
    // Numeric references such as &#228; are left as written.
    EXPECT_EQ(OFX::entschluesselt(u"&lt;a&gt; &quot;b&quot; &apos;c&apos; &amp;lt; &#228;"_s),
        u"<a> \"b\" 'c' &lt; &#228;"_s);
    // Keys are upper-cased and values trimmed. Only the first colon splits, so A maps to "1:2". B
    // follows <OFX> and is not taken as a header line.
    const QHash<QString, QString> kopf
        = OFX::kopf(u"\r\nofxheader:100\r\nENCODING: USASCII \r\nohne\r\nA:1:2\r\n<OFX>\r\nB:2"_s);
    EXPECT_EQ(kopf.value(u"OFXHEADER"_s), u"100"_s);
    EXPECT_EQ(kopf.value(u"ENCODING"_s), u"USASCII"_s);
    EXPECT_EQ(kopf.value(u"A"_s), u"1:2"_s);
    EXPECT_FALSE(kopf.contains(u"B"_s));
}

TEST(OFX, DatesAndAmounts)
{
    // A readable date becomes local noon of that day, whatever time and zone follow. Traced:
    // 20240231 in leap year 2024 is two days past 29 February, so 2 March. Seven digits, month 13,
    // day 0, a letter or non-ASCII digits give no date.
    const struct
    {
        const char* text;
        int jahr, monat, tag; // jahr 0: none
    } daten[] = {
        { "20240115120000.000[-5:EST]", 2024, 1, 15 },
        { "20240115", 2024, 1, 15 },
        { " 20240115 ", 2024, 1, 15 },
        { "20240231", 2024, 3, 2 }, // rolls over as the calendar computes it
        { "2024011", 0, 0, 0 },
        { "20241301", 0, 0, 0 },
        { "20240100", 0, 0, 0 },
        { "2024o115", 0, 0, 0 },
        { "\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA4\xD9\xA0\xD9\xA1\xD9\xA1\xD9\xA5", 0, 0, 0 }, // Arabic-Indic digits
        { "", 0, 0, 0 },
    };
    for (const auto& fall : daten) {
        SCOPED_TRACE(fall.text);
        const std::optional<QDateTime> datum = OFX::datum(QString::fromUtf8(fall.text));
        if (fall.jahr == 0) {
            EXPECT_FALSE(datum.has_value());
            continue;
        }
        ASSERT_TRUE(datum.has_value());
        EXPECT_EQ(*datum, lokal(fall.jahr, fall.monat, fall.tag, 12));
    }
    // A comma or a point can be the decimal separator. A point before a later comma is a thousands
    // separator ("1.234,56" → 1234.56). One leading sign and surrounding blanks are allowed. A
    // unit, an empty value, an inner or doubled sign, and an exponent give nothing.
    const struct
    {
        const char* text;
        const char* wert; // nullptr: none
    } betraege[] = {
        { "-12,50", "-12.5" },
        { "1.234,56", "1234.56" },
        { "-6.60", "-6.6" },
        { "+5", "5" },
        { " 7 ", "7" },
        { "12 EUR", nullptr },
        { "", nullptr },
        { "1-2", nullptr },
        { "--1", nullptr },
        { "1e3", nullptr },
    };
    for (const auto& fall : betraege) {
        SCOPED_TRACE(fall.text);
        const std::optional<Decimal> wert = OFX::betrag(QString::fromUtf8(fall.text));
        if (!fall.wert) {
            EXPECT_FALSE(wert.has_value());
            continue;
        }
        ASSERT_TRUE(wert.has_value());
        EXPECT_EQ(wert->toString().toStdString(), fall.wert);
    }
    // TRNTYPE codes are matched regardless of case; DEBIT has no booking text of its own. In the
    // other direction, `trnType` recognizes only the exact text "Entgelt". Otherwise the sign
    // decides, with 0 counting as CREDIT.
    EXPECT_EQ(OFX::buchungstext(u"pos"_s), u"Kartenzahlung"_s);
    EXPECT_EQ(OFX::buchungstext(u"SRVCHG"_s), u"Entgelt"_s);
    EXPECT_FALSE(OFX::buchungstext(u"DEBIT"_s).has_value());
    EXPECT_EQ(OFX::trnType(u"Entgelt"_s, d("-1")), u"FEE"_s);
    EXPECT_EQ(OFX::trnType(u"entgelt"_s, d("-1")), u"DEBIT"_s);
    EXPECT_EQ(OFX::trnType(std::nullopt, d("0")), u"CREDIT"_s);
}

TEST(OFX, TransactionsBecomePostings)
{
    const QString hex = QString(64, u'a');
    // Without NAME, the name comes from MEMO, or else from the TRNTYPE (ATM → Geldautomat,
    // otherwise Unbekannt). A NAME of only a line break counts as missing. Entities in names are
    // decoded.
    const struct
    {
        const char* wie;
        QByteArray transaktion;
        const char* name;
        const char* zweck;
    } faelle[] = {
        { "Name aus MEMO", "<TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<MEMO>Miete", "Miete", "Miete" },
        { "Geldautomat", "<TRNTYPE>ATM<DTPOSTED>20240101<TRNAMT>-1", "Geldautomat", "" },
        { "Unbekannt", "<TRNTYPE>OTHER<DTPOSTED>20240101<TRNAMT>-1", "Unbekannt", "" },
        { "leerer NAME", "<TRNTYPE>OTHER<DTPOSTED>20240101<TRNAMT>-1<NAME>\r\n<MEMO>x", "x", "x" },
        { "Entität", "<DTPOSTED>20240101<TRNAMT>-1<NAME>AT&amp;T", "AT&T", "" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        const Posting p = einziger(fall.transaktion);
        EXPECT_EQ(p.counterpartyName, QString::fromUtf8(fall.name));
        EXPECT_EQ(p.purpose, QString::fromUtf8(fall.zweck));
    }

    // The lowercase 64-character FITID becomes the id and the bankReference. DTUSER becomes the
    // value date. The decimal comma is read. A lower-case ACCTID with blanks in BANKACCTTO is
    // normalized into the counterparty IBAN. The currency comes from CURDEF.
    Posting p = einziger("<TRNTYPE>POS<DTPOSTED>20240115<DTUSER>20240114<TRNAMT>-12,50<FITID>" + hex.toLatin1()
        + "<NAME>Laden<BANKACCTTO><BANKID>1<ACCTID>de89 3704 0044 0532 0130 00</BANKACCTTO>");
    EXPECT_EQ(p.id, hex);
    EXPECT_EQ(p.bankReference, hex);
    EXPECT_EQ(p.amount, d("-12.5"));
    EXPECT_EQ(p.bookingDate, lokal(2024, 1, 15, 12));
    EXPECT_EQ(p.valueDate, lokal(2024, 1, 14, 12));
    EXPECT_EQ(p.transactionText, u"Kartenzahlung"_s);
    EXPECT_EQ(p.counterpartyIBAN, u"DE89370400440532013000"_s);
    EXPECT_EQ(p.currencyCode, u"EUR"_s);
    EXPECT_FALSE(p.isPending);

    // The same FITID in capitals is kept only as bankReference; the id is then derived by
    // `Posting::stableID` from the read fields. CHECKNUM does not replace the FITID. An ACCTID
    // that is no valid IBAN gives no counterparty IBAN.
    p = einziger("<DTPOSTED>20240115<TRNAMT>1<FITID>" + hex.toUpper().toLatin1()
        + "<CHECKNUM>77<BANKACCTTO><ACCTID>DE00123</BANKACCTTO>");
    EXPECT_EQ(p.bankReference, hex.toUpper());
    EXPECT_EQ(p.id, Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference));
    EXPECT_FALSE(p.counterpartyIBAN.has_value());
    // Without a FITID, REFNUM supplies the bank reference.
    EXPECT_EQ(einziger("<DTPOSTED>20240115<TRNAMT>1<REFNUM>R9").bankReference, u"R9"_s);
}

// Two card payments of the same amount at one shop on one day: two postings, two ids.
TEST(OFX, EqualTransactionsKeepIdsOfTheirOwn)
{
    const QByteArray t = "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240301<TRNAMT>-2.40<NAME>Bäcker</STMTTRN>";
    const OFX::Ergebnis e = OFX::lies(auszug(t + t + t));
    ASSERT_EQ(e.umsaetze().size(), 3);
    QSet<QString> ids;
    for (const Posting& p : e.umsaetze())
        ids.insert(p.id);
    EXPECT_EQ(ids.size(), 3);
    // Reading the same bytes again gives an equal result, so the numbering of repeats is
    // deterministic.
    EXPECT_EQ(OFX::lies(auszug(t + t + t)), e);
}

TEST(OFX, StatementsBalancesAndDisplayNames)
{
    // Traced: the first statement's USD applies to its posting. DTEND "kaputt" leaves `bis` empty.
    // DTPOSTED "2024" makes its transaction skipped (uebersprungen 1). LEDGERBAL's amount "nix" is
    // unreadable, so AVAILBAL's 99,5 gives the balance, while its date stays LEDGERBAL's 20240131.
    // The second statement has no CURDEF and defaults to EUR. Its postings are read without a
    // BANKTRANLIST, and its ACCTID is taken as IBAN.
    const QByteArray text = sgmlKopf
        + "<OFX><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>12345678<ACCTID>1234567</BANKACCTFROM>"
          "<BANKTRANLIST><DTSTART>20240101<DTEND>kaputt"
          "<STMTTRN><DTPOSTED>20240102<TRNAMT>5</STMTTRN><STMTTRN><DTPOSTED>2024<TRNAMT>5</STMTTRN>"
          "</BANKTRANLIST><LEDGERBAL><BALAMT>nix<DTASOF>20240131</LEDGERBAL>"
          "<AVAILBAL><BALAMT>99,5<DTASOF>20240201</AVAILBAL></STMTRS>"
          "<STMTRS><BANKACCTFROM><ACCTID>DE89 3704 0044 0532 0130 00</BANKACCTFROM>"
          "<STMTTRN><DTPOSTED>20240103<TRNAMT>-1</STMTTRN></STMTRS></OFX>";
    const OFX::Ergebnis e = OFX::lies(text);
    ASSERT_EQ(e.auszuege.size(), 2);
    EXPECT_EQ(e.uebersprungen, 1);
    const OFX::Auszug& a = e.auszuege[0];
    EXPECT_EQ(a.waehrung, u"USD"_s);
    EXPECT_EQ(a.umsaetze.value(0).currencyCode, u"USD"_s);
    EXPECT_EQ(a.von, lokal(2024, 1, 1, 12));
    EXPECT_FALSE(a.bis.has_value());
    EXPECT_EQ(a.saldo, d("99.5"));
    EXPECT_EQ(a.saldoAm, lokal(2024, 1, 31, 12));
    EXPECT_EQ(a.anzeigename(), u"12345678/1234567"_s);
    EXPECT_FALSE(a.iban.has_value());
    const OFX::Auszug& b = e.auszuege[1];
    EXPECT_EQ(b.iban, u"DE89370400440532013000"_s);
    EXPECT_EQ(b.anzeigename(), u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(b.waehrung, u"EUR"_s);
    EXPECT_EQ(OFX::Auszug().anzeigename(), u"Importiertes Konto"_s);
    EXPECT_EQ(e.umsaetze().size(), 2);
    EXPECT_EQ(e.umsaetze()[1].amount, d("-1"));
}

TEST(OFX, ChoosesTheEncodingByTheHeader)
{
    const QByteArray t = "<STMTTRN><DTPOSTED>20240101<TRNAMT>1<NAME>M\xE4rz \x80 5</STMTTRN>";
    // Declared code page 1252: 0x80 is "€", not a control character.
    EXPECT_EQ(OFX::lies(auszug(t)).umsaetze()[0].counterpartyName, u"März € 5"_s);
    QByteArray latin1Kopf = sgmlKopf;
    latin1Kopf.replace("CHARSET:1252", "CHARSET:NONE");
    // Read as ISO 8859-1, 0x80 is a control character, which a name does not show.
    EXPECT_EQ(OFX::lies(auszug(t, latin1Kopf)).umsaetze()[0].counterpartyName, u"M\u00E4rz  5"_s);
    // Without such a header: UTF-8, and ISO 8859-1 when the bytes are no UTF-8.
    EXPECT_EQ(OFX::lies(auszug("<STMTTRN><DTPOSTED>20240101<TRNAMT>1<NAME>M\xC3\xA4rz</STMTTRN>",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))
                  .umsaetze()[0]
                  .counterpartyName,
        u"März"_s);
    // These bytes are not valid UTF-8, so with no header at all they are read as ISO 8859-1.
    EXPECT_EQ(OFX::lies(auszug("<STMTTRN><DTPOSTED>20240101<TRNAMT>1<NAME>M\xE4rz</STMTTRN>", QByteArray()))
                  .umsaetze()[0]
                  .counterpartyName,
        u"März"_s);
}

TEST(OFX, ErrorsForFilesWithoutBankStatement)
{
    // Tags are case-sensitive, so a lower-case file counts as no OFX at all. A file with only
    // credit card statements is OFX but has no bank statement, hence leer. An empty text means the
    // message is not compared.
    const struct
    {
        const char* wie;
        QByteArray daten;
        OFX::LeseFehler::Art art;
        const char* text;
    } faelle[] = {
        { "kein OFX", "Datum;Betrag\n1.1.2024;5", OFX::LeseFehler::Art::keinOFX,
            "Die Datei ist kein Kontoauszug im Format OFX. Erwartet wird ein Abschnitt <OFX> mit <STMTRS>." },
        { "leer", QByteArray(), OFX::LeseFehler::Art::keinOFX, nullptr },
        { "Kleinbuchstaben", "<ofx><stmtrs><stmttrn><dtposted>20240101<trnamt>1</stmtrs></ofx>",
            OFX::LeseFehler::Art::keinOFX, nullptr },
        { "nur Kreditkarte", "<OFX><CCSTMTRS><STMTTRN><DTPOSTED>20240101<TRNAMT>1</CCSTMTRS></OFX>",
            OFX::LeseFehler::Art::leer, "In der Datei steht kein Kontoauszug." },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        try {
            OFX::lies(fall.daten);
            ADD_FAILURE() << "no error";
        } catch (const OFX::LeseFehler& f) {
            EXPECT_EQ(f.art(), fall.art);
            if (fall.text) {
                EXPECT_EQ(f.text(), QString::fromUtf8(fall.text));
            }
        }
    }
}

// The third-party samples and what each one gives.
TEST(OFX, ThirdPartySamples)
{
    const struct
    {
        const char* datei;
        int auszuege; // -1: fails with leer
        int umsaetze;
        int uebersprungen;
    } proben[] = {
        { "anzcc.ofx", -1, 0, 0 }, // credit card only
        { "bank_medium.ofx", 1, 3, 0 },
        { "bank_small.ofx", -1, 0, 0 },
        { "checking.ofx", 1, 3, 0 },
        { "error_message.ofx", -1, 0, 0 },
        { "fidelity-savings.ofx", -1, 0, 0 }, // investment
        { "investment_medium.ofx", -1, 0, 0 },
        { "multiple_accounts.ofx", 2, 0, 0 },
        { "ofx-v102-empty-tags.ofx", 1, 1, 0 },
        { "signon_success.ofx", -1, 0, 0 },
        { "fail_nice/date_missing.ofx", 1, 1, 2 },
    };
    // The samples are looked up under ofx/ofxparse in the test data.
    PQ_TESTDATA_OR_SKIP(ordner, u"ofx/ofxparse"_s);
    for (const auto& probe : proben) {
        SCOPED_TRACE(probe.datei);
        const QString pfad = ordner + u'/' + QString::fromUtf8(probe.datei);
        if (probe.auszuege < 0) {
            try {
                OFX::liesDatei(pfad);
                ADD_FAILURE() << "no error";
            } catch (const OFX::LeseFehler& f) {
                EXPECT_EQ(f.art(), OFX::LeseFehler::Art::leer);
            }
            continue;
        }
        const OFX::Ergebnis e = OFX::liesDatei(pfad);
        EXPECT_EQ(e.auszuege.size(), probe.auszuege);
        EXPECT_EQ(e.umsaetze().size(), probe.umsaetze);
        EXPECT_EQ(e.uebersprungen, probe.uebersprungen);
    }
}

// Truncated, binary, oversized and mutated inputs give the reader's errors or skipped
// transactions, never a crash or a hang (the tests run under the sanitizers).
TEST(OFX, HostileInputsGiveErrorsNotCrashes)
{
    QByteArray gut = auszug("<STMTTRN><TRNTYPE>POS<DTPOSTED>20240101<TRNAMT>-1,50<NAME>A&amp;B<MEMO>x</STMTTRN>"
                            "<STMTTRN><DTPOSTED>20240102<TRNAMT>2<BANKACCTTO><ACCTID>DE89370400440532013000"
                            "</BANKACCTTO></STMTTRN>");
    PQ_TESTDATA_OR_SKIP(ordner, u"ofx/ofxparse"_s);
    QList<QByteArray> saaten
        = { gut, test::dateiLesen(ordner + u"/checking.ofx"_s), test::dateiLesen(ordner + u"/bank_medium.ofx"_s) };
    // A fixed seed keeps the mutations the same on every run.
    QRandomGenerator zufall(4711);
    int gelesen = 0;
    int fehler = 0;
    const auto versuche = [&](const QByteArray& daten) {
        try {
            const OFX::Ergebnis e = OFX::lies(daten);
            // A read that does not throw must have at least one statement, because a file without
            // one is refused with leer.
            EXPECT_FALSE(e.auszuege.isEmpty());
            ++gelesen;
        } catch (const OFX::LeseFehler&) {
            ++fehler;
        }
    };
    for (const QByteArray& saat : saaten) {
        // Prefixes in steps of seven bytes, starting with the empty one.
        for (qsizetype n = 0; n <= saat.size(); n += 7)
            versuche(saat.first(n));
        for (int runde = 0; runde < 300; ++runde) {
            QByteArray m = saat;
            // One to eight edits per round: overwrite a byte with a random value, remove up to 20
            // bytes, or insert a tail of the fragment of tags. The `isEmpty` check matters because
            // `bounded(0)` on an emptied buffer would be invalid.
            const int aenderungen = 1 + zufall.bounded(8);
            for (int i = 0; i < aenderungen && !m.isEmpty(); ++i) {
                const qsizetype pos = zufall.bounded(m.size());
                switch (zufall.bounded(3)) {
                case 0:
                    m[pos] = static_cast<char>(zufall.bounded(256));
                    break;
                case 1:
                    m.remove(pos, 1 + zufall.bounded(20));
                    break;
                default:
                    m.insert(pos, "<>&</</STMTTRN><STMTRS>\xFF"_ba.mid(zufall.bounded(10)));
                }
            }
            versuche(m);
        }
    }
    QByteArray binaer(4096, Qt::Uninitialized);
    for (char& c : binaer)
        c = static_cast<char>(zufall.bounded(256));
    versuche(binaer);
    // Both outcomes must occur, so the inputs are neither all harmless nor all fatal.
    EXPECT_GT(gelesen, 0);
    EXPECT_GT(fehler, 0);

    // More than 64 MiB is refused before anything is decoded, also as a file.
    try {
        OFX::lies(QByteArray(64 * 1024 * 1024 + 1, ' '));
        ADD_FAILURE() << "no error";
    } catch (const OFX::LeseFehler& f) {
        EXPECT_EQ(f.art(), OFX::LeseFehler::Art::zuGross);
    }
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString gross = tmp.filePath(u"gross.ofx"_s);
    {
        QFile f(gross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // As a file of the same size, the input is refused by `liesDatei` with a `DateiFehler`
        // rather than a `LeseFehler`.
        ASSERT_TRUE(f.resize(64 * 1024 * 1024 + 1));
    }
    EXPECT_THROW(OFX::liesDatei(gross), DateiFehler);
}

// The reader works on the file's bytes; every value must read as it does once the whole
// file is decoded: blanks beyond ASCII at a value's ends, a byte order mark inside one,
// entities in dates and amounts.
TEST(OFX, BytesReadAsTheDecodedText)
{
    const QByteArray xmlKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QByteArray latin1Kopf = sgmlKopf;
    latin1Kopf.replace("CHARSET:1252", "CHARSET:NONE");
    const struct
    {
        const char* wie;
        QByteArray transaktionen;
        // Bound by reference, so the address comparison below can tell which header a case uses.
        const QByteArray& kopf;
        int umsaetze;
    } faelle[] = {
        { "UTF-8 blanks",
            "<STMTTRN><DTPOSTED>\xC2\xA0"
            "20240105\xE3\x80\x80<TRNAMT>\xC2\x85-1,5\xC2\xA0<NAME>\xC2\xA0"
            "</STMTTRN><STMTTRN><DTPOSTED>20240106<TRNAMT>2<NAME>\xEF\xBB\xBF"
            "B\xC3\xA4"
            "cker\xE2\x80\xA8"
            "<MEMO> \xC2\xA0x\xC2\xA0 </STMTTRN>",
            xmlKopf, 2 },
        { "UTF-8 entities",
            "<STMTTRN><TRNTYPE>P&amp;S<DTPOSTED>2024&amp;0105<TRNAMT>1&lt;<NAME>a</STMTTRN>"
            "<STMTTRN><TRNTYPE>p&#79;s<DTUSER>20240107<DTPOSTED>20240107<TRNAMT>-0.50<MEMO>&lt;x&gt;</STMTTRN>",
            xmlKopf, 1 },
        { "ISO 8859-1 blanks",
            "<STMTTRN><DTPOSTED>\xA0"
            "20240105\x85<TRNAMT>\x85-1.5\xA0<NAME>\xE4\xA0</STMTTRN>",
            latin1Kopf, 1 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        const QByteArray bytes = auszug(fall.transaktionen, fall.kopf);
        // Decodes the bytes as the header declares, so the byte path can be compared with the text
        // path of the same reader.
        const QString text = &fall.kopf == &latin1Kopf ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        const OFX::Ergebnis e = OFX::lies(bytes);
        EXPECT_EQ(e, OFX::lies(text));
        EXPECT_EQ(e.umsaetze().size(), fall.umsaetze);
    }
}

// A long statement's list is sized from its first postings; a short one after it must
// still get exactly its own.
TEST(OFX, LongStatementBesideAShortOne)
{
    // Amounts 0 to -1099 in order; the last one checks that no posting of the long statement is
    // lost or reordered.
    QByteArray lang;
    for (int i = 0; i < 1100; ++i)
        lang += "<STMTTRN><DTPOSTED>20240301<TRNAMT>-" + QByteArray::number(i) + "<NAME>x</STMTTRN>";
    const QByteArray kurz
        = "<STMTTRN><DTPOSTED>20240302<TRNAMT>7</STMTTRN><STMTTRN><DTPOSTED>20240303<TRNAMT>8</STMTTRN>";
    const OFX::Ergebnis e = OFX::lies(sgmlKopf + "<OFX><STMTRS><BANKACCTFROM><ACCTID>1</BANKACCTFROM>" + lang
        + "</STMTRS>" + "<STMTRS><BANKACCTFROM><ACCTID>2</BANKACCTFROM>" + kurz + "</STMTRS></OFX>");
    ASSERT_EQ(e.auszuege.size(), 2);
    ASSERT_EQ(e.auszuege[0].umsaetze.size(), 1100);
    EXPECT_EQ(e.auszuege[0].umsaetze[1099].amount, d("-1099"));
    ASSERT_EQ(e.auszuege[1].umsaetze.size(), 2);
    EXPECT_EQ(e.auszuege[1].umsaetze[1].amount, d("8"));
}

// A large text is read in chunks on several threads. Padding after the end leaves no
// "<STMTTRN>" at the places the text would be cut, so the same text padded to four times
// its size is read on one thread, and both must give the same statements, postings and ids:
// across the cuts for repeated contents (numbered per account, also when an account's
// statement comes again), with the currency of the statement, and where a chunk cannot be
// read on its own (a counterparty aggregate left open, transactions outside a statement).
TEST(OFX, TextReadInChunksReadsAsOnOneThread)
{
    // Amounts cycle over seven values and names over five, so many transactions repeat and need
    // numbered ids. Dates move on every 400 transactions, covering days 10 to 16. Traced for i %
    // 19: the 9 replaced characters are the tag and the minus sign, giving "<TRNAMT>x3.25", which
    // cannot be read, so the transaction is skipped.
    const auto transaktionen = [](int von, int bis, const QByteArray& vorher) -> QByteArray {
        QByteArray t;
        for (int i = von; i < bis; ++i) {
            // A fake tag in a comment before every transaction, where the text may be cut.
            t += "<!-- <STMTTRN> -->" + vorher + "<STMTTRN><TRNTYPE>POS<DTPOSTED>202403"
                + QByteArray::number(10 + i / 400) + "<TRNAMT>-" + QByteArray::number(i % 7) + ".25<NAME>Laden "
                + QByteArray::number(i % 5);
            if (i % 11 == 0)
                t += "<BANKACCTTO><BANKID>x<ACCTID>DE89370400440532013000</BANKACCTTO>";
            // Right-justified with 'a' to 64 characters, the FITID is long enough to be taken as
            // the id itself.
            if (i % 13 == 0)
                t += "<FITID>" + QByteArray::number(i).rightJustified(64, 'a');
            if (i % 17 == 0)
                t += "<MEMO>Zweck &amp; mehr";
            if (i % 19 == 0)
                t.replace(t.lastIndexOf("<TRNAMT>"), 9, "<TRNAMT>x"); // skipped
            if (i % 3 != 0)
                t += "</STMTTRN>"; // left open otherwise, as SGML allows
        }
        return t;
    };
    const auto anfang = [](const char* konto, const char* waehrung) -> QByteArray {
        return QByteArray("<STMTRS><CURDEF>") + waehrung + "<BANKACCTFROM><BANKID>12345678<ACCTID>" + konto
            + "</BANKACCTFROM><BANKTRANLIST>";
    };
    const QByteArray ende = "</BANKTRANLIST><LEDGERBAL><BALAMT>1.00<DTASOF>20240331</LEDGERBAL></STMTRS>";
    const struct
    {
        const char* wie;
        QByteArray ofx;
    } faelle[] = {
        { "statements of two accounts",
            anfang("1", "EUR") + transaktionen(0, 1000, {}) + ende + anfang("2", "USD") + transaktionen(1000, 1500, {})
                + ende + anfang("1", "EUR") + transaktionen(1500, 2600, {}) + ende },
        { "counterparty left open", anfang("1", "EUR") + transaktionen(0, 2600, "<BANKACCTTO>") + ende },
        { "transactions outside a statement",
            transaktionen(0, 1300, {}) + anfang("1", "EUR") + transaktionen(1300, 2600, {}) + ende },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        const QByteArray ofx = sgmlKopf + "<OFX>" + fall.ofx + "</OFX>";
        ASSERT_GT(ofx.size(), 4 * 64 * 1024);
        const QByteArray aufgefuellt = ofx + QByteArray(3 * ofx.size(), ' ');
        const OFX::Ergebnis e = OFX::lies(ofx);
        EXPECT_EQ(e, OFX::lies(aufgefuellt));
        // Only the first case also checks the `QString` entry point the same way.
        if (&fall == faelle) {
            const QString text = QString::fromLatin1(ofx);
            EXPECT_EQ(OFX::lies(text), OFX::lies(text + QString(3 * text.size(), u' ')));
        }
        // The numbering is the one of a Kennungsvergabe per account over the postings in order.
        QHash<QString, Kennungsvergabe> vergaben;
        QSet<QString> ids;
        for (const OFX::Auszug& a : e.auszuege) {
            for (const Posting& p : a.umsaetze) {
                // A 64-character reference already is the id and takes no part in the numbering.
                if (!p.bankReference || p.bankReference->size() != 64) {
                    EXPECT_EQ(p.id, vergaben[*a.kontonummer].kennung(p));
                }
                // Ids are prefixed with the account number, so uniqueness is checked per account.
                ids.insert(*a.kontonummer + u'/' + p.id.text());
            }
        }
        EXPECT_EQ(ids.size(), e.umsaetze().size()); // ids of their own within each account
        // Every case contains the transactions whose amount was replaced with x, so skips must be
        // counted.
        EXPECT_GT(e.uebersprungen, 0);
    }
}

// Names and purposes are shown and kept without control and invisible characters; the ids
// stay the digests of the texts as read, which stored databases hold, also for the repeats
// numbered after a chunk of a long file was read on its own thread.
TEST(OFX, TexteBereinigtKennungenVomGelesenenText)
{
    const auto transaktionen = [](int anzahl) {
        QByteArray t;
        for (int i = 0; i < anzahl; ++i) {
            // 0xAD is the soft hyphen in Windows-1252.
            t += "<STMTTRN><TRNTYPE>POS<DTPOSTED>20240310<TRNAMT>-" + QByteArray::number(i % 3)
                + ".25<NAME>Laden\xAD\x07 " + QByteArray::number(i % 2) + "<MEMO>Zweck\x1B</STMTTRN>";
        }
        return t;
    };
    // With 6 transactions, the three amounts and two names give six distinct combinations. With
    // 6000, each combination repeats 1000 times and must still get an id of its own.
    for (const int anzahl : { 6, 6000 }) {
        SCOPED_TRACE(anzahl);
        const QByteArray ofx = auszug(transaktionen(anzahl));
        const OFX::Ergebnis e = OFX::lies(ofx);
        ASSERT_EQ(e.umsaetze().size(), anzahl);
        Kennungsvergabe vergabe;
        QSet<QString> ids;
        for (const Posting& p : e.auszuege.first().umsaetze) {
            ASSERT_TRUE(p.counterpartyName == u"Laden 0"_s || p.counterpartyName == u"Laden 1"_s)
                << p.counterpartyName.toStdString();
            EXPECT_EQ(p.purpose, u"Zweck"_s);
            // Rebuilds the texts as they stood in the file, soft hyphen and control characters
            // included. The id must equal what a `Kennungsvergabe` assigns for those raw texts,
            // not for the cleaned ones.
            Posting roh = p;
            roh.counterpartyName = u"Laden\u00AD\u0007 "_s + p.counterpartyName.back();
            roh.purpose = u"Zweck\u001B"_s;
            ASSERT_EQ(p.id, vergabe.kennung(roh));
            ids.insert(p.id.text());
        }
        EXPECT_EQ(ids.size(), anzahl);
        // A second read gives the same postings and ids.
        EXPECT_EQ(OFX::lies(ofx), e);
    }
}
