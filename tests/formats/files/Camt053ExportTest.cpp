/*
 * Checks the camt.053 XML export in each schema version. The text helpers for times, days,
 * amounts, escaping and purpose splitting are pinned one by one. A full document for two accounts
 * is then checked line by line in order. The files are validated against the ISO schemas with
 * xmllint when the program and schema files are present, and the fixture tree is read back by the
 * Camt053 reader to confirm its fields survive.
 */
#include "formats/files/Camt053Export.h"
#include "Fixtur.h"
#include "formats/bank/Camt053.h"
#include "model/IBAN.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::d;
using test::lokal;
using test::umsatz;
using Fassung = Camt053Export::Fassung;

namespace {

// Fixed creation time, so the header time and the closing-balance day are the same on every run.
const QDateTime erzeugt = lokal(2024, 7, 1, 12);

// Accounts at the edges of the schemas: no names, an account number that is empty, a BIC
// of the wrong form, an own "IBAN" that is none, texts over every length.
QList<BankAccount> randkonten()
{
    // Display name over 34 characters, an emptied account number, an own IBAN and BIC that fail
    // their form, and a blank owner.
    BankAccount ohneAlles
        = BankAccount::neu(u"0"_s, u"ein sehr langer Kontoname ohne IBAN und mit mehr als 34 Zeichen"_s, QString());
    ohneAlles.accountNumber = QString();
    ohneAlles.iban = u"keine IBAN"_s;
    ohneAlles.bic = u"nicht-bic"_s;
    ohneAlles.owner = u"  "_s;
    // Posting with no name or purpose, a malformed counterparty IBAN and a 600-character
    // transaction text.
    Posting leer = umsatz(QDate(2024, 5, 1), "-1", QString(), QString());
    leer.counterpartyIBAN = u"DE00 kaputt"_s;
    leer.transactionText = QString(600, u't');
    // A 200-character name, a purpose of 300 letters, a blank and 50 more, and a 600-character id,
    // all longer than the schemas' text limits.
    Posting lang = umsatz(QDate(2024, 5, 2), "3", QString(200, u'N'), QString(300, u'W') + u' ' + QString(50, u'v'));
    lang.id = QString(600, u'i');
    // Control characters, XML special characters and a CR LF in name and purpose, and a
    // transaction text made only of a control character.
    Posting steuer = umsatz(QDate(2024, 5, 3), "1", u"\r\u0001"_s, u"a\u0002b & <c> \"d\" 'e'\r\n"_s);
    steuer.transactionText = u"\u0003"_s;
    ohneAlles.postings = { leer, lang, steuer };

    // A BIC of eight characters rather than eleven, a set account number, and an over-long display
    // name and owner.
    BankAccount bic8 = BankAccount::neu(u"1"_s, u"2"_s, u"Konto"_s);
    bic8.bic = u"COBADEFF"_s;
    bic8.accountNumber = u"12345"_s;
    bic8.displayName = QString(100, u'K');
    bic8.owner = QString(200, u'O');
    return { ohneAlles, bic8 };
}

} // namespace

TEST(Camt053Export, TextFunctions)
{
    // Times carry the local offset, +02:00 in summer and +01:00 in winter.
    EXPECT_EQ(Camt053Export::zeitpunkt(lokal(2024, 7, 1, 12)), u"2024-07-01T12:00:00+02:00"_s);
    EXPECT_EQ(Camt053Export::zeitpunkt(lokal(2024, 1, 5, 8, 3)), u"2024-01-05T08:03:00+01:00"_s);
    // The day is taken in local time, where 23:30 UTC is already the next day; years below 1000
    // are zero-padded to four digits.
    EXPECT_EQ(Camt053Export::tagText(QDateTime(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc())), u"2024-03-06"_s);
    EXPECT_EQ(Camt053Export::tagText(lokal(987, 3, 5, 12)), u"0987-03-05"_s);
    // Amounts are written without sign and with two places; -0.005 gives 0.01.
    EXPECT_EQ(Camt053Export::betragText(d("5")), u"5.00"_s);
    EXPECT_EQ(Camt053Export::betragText(d("-0.5")), u"0.50"_s);
    EXPECT_EQ(Camt053Export::betragText(d("-0.005")), u"0.01"_s);
    // The five XML special characters become entities, tab and newline stay, and CR and other C0
    // controls are dropped.
    EXPECT_EQ(Camt053Export::escape(u"a&b<c>\"d\"'e'\tf\ng\rh\u0001"_s),
        u"a&amp;b&lt;c&gt;&quot;d&quot;&apos;e&apos;\tf\ngh"_s);
    // Beyond ASCII: C1 controls, non-characters and a lone surrogate are dropped, a character
    // outside the BMP stays whole.
    EXPECT_EQ(Camt053Export::escape(QString(u"ä€😀\u0085\uFFFE\u00AD"_s + QChar(0xD800) + u"x"_s)), u"ä€😀\u00ADx"_s);
    // fromRaw knows a version by its schema name and returns empty for one that is not exported.
    EXPECT_EQ(fromRaw<Fassung>(u"camt.053.001.08"_s), Fassung::acht);
    EXPECT_FALSE(fromRaw<Fassung>(u"camt.053.001.04"_s).has_value());
    EXPECT_EQ(Camt053Export::anzeige(Fassung::zwei), u"Version 2"_s);

    // Each purpose with the pieces of at most 140 characters expected from zweckstuecke. Blanks
    // are collapsed and trimmed, and a run with no blank is cut hard at 140. Otherwise the cut
    // goes at a blank: 139 a, a blank and b make 141 and split in two, while 138 a and " b" make
    // exactly 140 and stay whole.
    const struct
    {
        QString zweck;
        QStringList stuecke;
    } faelle[] = {
        { QString(), {} },
        { u"  Miete  März  "_s, { u"Miete März"_s } },
        { QString(140, u'a'), { QString(140, u'a') } },
        { QString(141, u'a'), { QString(140, u'a'), u"a"_s } },
        { QString(100, u'a') + u' ' + QString(100, u'b'), { QString(100, u'a'), QString(100, u'b') } },
        { QString(139, u'a') + u' ' + u"b"_s, { QString(139, u'a'), u"b"_s } },
        { QString(138, u'a') + u" b"_s, { QString(138, u'a') + u" b"_s } },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zweck.size());
        EXPECT_EQ(Camt053Export::zweckstuecke(fall.zweck), fall.stuecke);
    }
}

TEST(Camt053Export, WritesStatementsWithBalancesAndEntries)
{
    // With no accounts the document holds only the group header: the message id as given, the
    // creation time, and a single page marked last.
    EXPECT_EQ(Camt053Export::xml({}, Fassung::zwei, erzeugt, u"M"_s),
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "\t<BkToCstmrStmt>\n\t\t<GrpHdr>\n\t\t\t<MsgId>M</MsgId>\n\t\t\t<CreDtTm>2024-07-01T12:00:00+02:00</CreDtTm>\n"
        "\t\t\t<MsgPgntn><PgNb>1</PgNb><LastPgInd>true</LastPgInd></MsgPgntn>\n\t\t</GrpHdr>\n"
        "\t</BkToCstmrStmt>\n</Document>\n"_s);

    // A lowercase spaced IBAN, a negative balance, a booked debit with value date, and a pending
    // debit a day earlier.
    BankAccount k = BankAccount::neu(u"37040044"_s, u"x"_s, u"Giro"_s);
    k.iban = u"de89 3704 0044 0532 0130 00"_s;
    k.bic = u"COBADEFFXXX"_s;
    k.balance = d("-20");
    Posting soll = umsatz(QDate(2024, 3, 2), "-50", u"Laden"_s, u"Kauf"_s);
    soll.valueDate = lokal(2024, 3, 3, 12);
    soll.counterpartyIBAN = u"AT61 1904 3002 3457 3201"_s;
    soll.transactionText = u"Kartenzahlung"_s;
    Posting offen = umsatz(QDate(2024, 3, 1), "-100", u"Vorgemerkt"_s, QString());
    offen.isPending = true;
    k.postings = { soll, offen };
    // No IBAN and no postings: the account is identified under Othr, and its opening balance,
    // equal to its balance, falls on the creation day.
    BankAccount leer = BankAccount::neu(u"1"_s, u"2"_s, u"Leer"_s);
    leer.balance = d("7");

    const QString xml = Camt053Export::xml({ k, leer }, Fassung::zwei, erzeugt, u"M"_s);
    // Expected lines, searched in order; statement ids are the message id with the account's
    // position from 1. For Giro the opening balance is -20 less the booked -50, giving 30 credit,
    // dated by the pending posting's earlier day. The closing balance of -20 shows as 20 debit on
    // the creation day. The earlier pending entry is listed first, and as payer the own account is
    // debtor and the counterparty creditor.
    const QStringList erwarteteZeilen = {
        u"\t\t\t<Id>M-1</Id>"_s,
        u"\t\t\t\t<Id><IBAN>DE89370400440532013000</IBAN></Id>"_s,
        u"\t\t\t\t<Svcr><FinInstnId><BIC>COBADEFFXXX</BIC></FinInstnId></Svcr>"_s,
        // Opening = balance less the booked postings; dated by the earliest posting, the pending one too.
        u"\t\t\t<Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt "
        u"Ccy=\"EUR\">30.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
        "<Dt><Dt>2024-03-01</Dt></Dt></Bal>"_s,
        u"\t\t\t<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt "
        u"Ccy=\"EUR\">20.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
        "<Dt><Dt>2024-07-01</Dt></Dt></Bal>"_s,
        u"\t\t\t\t<Sts>PDNG</Sts>"_s,
        u"\t\t\t\t<Sts>BOOK</Sts>"_s,
        u"\t\t\t\t<ValDt><Dt>2024-03-03</Dt></ValDt>"_s,
        u"\t\t\t\t<BkTxCd/>"_s,
        u"\t\t\t\t\t<RltdPties><Dbtr><Nm>Giro</Nm></Dbtr><DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id>"
        "</DbtrAcct><Cdtr><Nm>Laden</Nm></Cdtr><CdtrAcct><Id><IBAN>AT611904300234573201</IBAN></Id></CdtrAcct>"
        "</RltdPties>"_s,
        u"\t\t\t\t\t<RmtInf><Ustrd>Kauf</Ustrd></RmtInf>"_s,
        u"\t\t\t\t\t<AddtlTxInf>"_s + soll.id.text() + u"</AddtlTxInf>"_s,
        u"\t\t\t\t<AddtlNtryInf>Kartenzahlung</AddtlNtryInf>"_s,
        u"\t\t\t<Id>M-2</Id>"_s,
        u"\t\t\t\t<Id><Othr><Id>1:2</Id></Othr></Id>"_s,
        u"\t\t\t<Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt "
        u"Ccy=\"EUR\">7.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
        "<Dt><Dt>2024-07-01</Dt></Dt></Bal>"_s,
    };
    const QStringList zeilen = xml.split(u'\n');
    qsizetype ab = 0;
    for (const QString& z : erwarteteZeilen) {
        // Searching from just past the last match checks the order; a missed line leaves the start
        // in place, so the rest are still checked.
        const qsizetype i = zeilen.indexOf(z, ab);
        EXPECT_GE(i, 0) << "fehlt (in dieser Reihenfolge): " << z.toStdString();
        ab = i < 0 ? ab : i + 1;
    }
    // No entry reference is written.
    EXPECT_FALSE(xml.contains(u"NtryRef"_s));

    // Version 8 differs only in the namespace, the status codes, the party wrappers and BICFI.
    QString acht = Camt053Export::xml({ k, leer }, Fassung::acht, erzeugt, u"M"_s);
    // Undoing the version-8 differences must give the version-2 text exactly.
    acht.replace(u"camt.053.001.08"_s, u"camt.053.001.02"_s)
        .replace(u"<Sts><Cd>"_s, u"<Sts>"_s)
        .replace(u"</Cd></Sts>"_s, u"</Sts>"_s)
        .replace(u"<Pty>"_s, QString())
        .replace(u"</Pty>"_s, QString())
        .replace(u"BICFI>"_s, u"BIC>"_s);
    EXPECT_EQ(acht, xml);
}

// Both ISO schemas accept every file of the fixtures, the accounts at the schemas' edges included.
TEST(Camt053Export, IsoSchemasAcceptTheFiles)
{
    // The test skips unless xmllint is installed.
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xmllint"_s);
    QList<BankAccount> konten = test::fixtur().konten;
    konten += randkonten();
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (Fassung fassung : Camt053Export::alleFassungen()) {
        SCOPED_TRACE(Camt053Export::rawValue(fassung).toStdString());
        // The schema file is looked up in test data; without it the test skips.
        PQ_TESTDATA_OR_SKIP(xsd, u"xsd/"_s + Camt053Export::rawValue(fassung) + u".xsd"_s);
        const QString datei = ordner.filePath(Camt053Export::rawValue(fassung) + u".xml"_s);
        QFile out(datei);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Camt053Export::xml(konten, fassung).toUtf8());
        out.close();
        // --nonet keeps validation from fetching anything over the network; exit code 0 means the
        // file is valid, and stderr is shown otherwise.
        const test::Prozessergebnis r
            = test::ausfuehren(u"/usr/bin/xmllint"_s, { u"--noout"_s, u"--nonet"_s, u"--schema"_s, xsd, datei });
        EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    }
}

// The fixture tree written in both versions and read back by our camt reader.
TEST(Camt053Export, RoundTripThroughTheCamtReader)
{
    const test::Fixtur f = test::fixtur();
    for (Fassung fassung : Camt053Export::alleFassungen()) {
        SCOPED_TRACE(Camt053Export::rawValue(fassung).toStdString());
        // Each account becomes one statement in the same order, so statements and accounts are
        // compared by position.
        const Camt053::Ergebnis gelesen = Camt053::lies(Camt053Export::xml(f.konten, fassung, erzeugt).toUtf8());
        EXPECT_EQ(gelesen.uebersprungen, 0);
        ASSERT_EQ(gelesen.auszuege.size(), f.konten.size());
        for (qsizetype a = 0; a < f.konten.size(); ++a) {
            const BankAccount& k = f.konten[a];
            const Camt053::Auszug& auszug = gelesen.auszuege[a];
            EXPECT_EQ(auszug.schlusssaldo, k.balance);
            EXPECT_EQ(auszug.waehrung, k.currencyCode);
            QList<Posting> erwartet = k.postings;
            // Entries are expected by booking date with ties in list order, hence a stable sort.
            std::stable_sort(erwartet.begin(), erwartet.end(),
                [](const Posting& x, const Posting& y) { return x.bookingDate < y.bookingDate; });
            ASSERT_EQ(auszug.umsaetze.size(), erwartet.size());
            for (qsizetype i = 0; i < erwartet.size(); ++i) {
                const Posting& e = erwartet[i];
                const Posting& g = auszug.umsaetze[i];
                SCOPED_TRACE(e.counterpartyName.toStdString());
                EXPECT_EQ(g.id, e.id);
                EXPECT_EQ(g.isPending, e.isPending);
                EXPECT_EQ(g.amount, e.amount);
                EXPECT_EQ(g.bookingDate, e.bookingDate);
                EXPECT_EQ(g.currencyCode, e.currencyCode);
                // The reader joins the written pieces with one blank, so blanks collapsed on
                // export stay collapsed.
                EXPECT_EQ(g.purpose, Camt053Export::zweckstuecke(e.purpose).join(u' '));
                // Names are checked only when present, cut to 140 characters.
                if (!e.counterpartyName.isEmpty()) {
                    EXPECT_EQ(g.counterpartyName, e.counterpartyName.left(140));
                }
                // Only a valid counterparty IBAN comes back, in normalized form; any other reads
                // back as none.
                const bool gueltig = e.counterpartyIBAN && IBAN::isValid(*e.counterpartyIBAN);
                EXPECT_EQ(g.counterpartyIBAN,
                    gueltig ? std::optional<QString>(IBAN::normalized(*e.counterpartyIBAN)) : std::nullopt);
                EXPECT_EQ(g.transactionText, e.transactionText);
            }
        }
    }
}
