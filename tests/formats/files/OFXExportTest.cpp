/*
 * Tests the OFX export. It covers the small text helpers for dates, amounts, escaping, leaf tags,
 * truncation and account numbers. It checks the full SGML output of version 1 line by line and the
 * opening of version 2. The output is then read back by the project's OFX reader and checked by
 * the external programs ofxdump and xmllint. Every export uses the fixed creation time
 * erzeugtOFXExport, so DTSERVER and the creation-day fallbacks are predictable.
 */
#include "formats/files/OFXExport.h"
#include "Fixtur.h"
#include "formats/files/OFX.h"
#include "model/Graphem.h"
#include "model/IBAN.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::d;
using test::lokal;
using test::umsatz;
using OFXExportFassung = OFXExport::Fassung;

namespace {

// Shows up as DTSERVER 20240701090500, as the DTASOF of balances, and as the date range of an
// account without postings.
const QDateTime erzeugtOFXExport = lokal(2024, 7, 1, 9, 5);

// The export must end in CR LF, so splitting on it leaves an empty last element, which is dropped.
QStringList zeilenOFXExport(const QString& text)
{
    EXPECT_TRUE(text.endsWith(u"\r\n"_s));
    QStringList liste = text.split(u"\r\n"_s);
    liste.removeLast();
    return liste;
}

// What the OFX reader gives back of a name or memo cut to n characters.
QString gekuerzt(const QString& text, int n)
{
    // Trims, cuts to n with `Graphem::erste`, then turns CR, LF and tab each into a space and
    // trims again. Spaces at the cut edge or from a trailing line break therefore vanish, just as
    // the reader trims its values.
    QString t = Graphem::erste(text.trimmed(), n).toString();
    t.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    return t.trimmed();
}

} // namespace

TEST(OFXExport, TextFunctions)
{
    EXPECT_EQ(OFXExport::tagText(lokal(2024, 3, 5, 12)), u"20240305"_s);
    EXPECT_EQ(OFXExport::zeitText(lokal(2024, 3, 5, 14, 7)), u"20240305140700"_s);
    // Amounts are rounded to two places half away from zero: -0.005 becomes -0.01, while -0.004
    // becomes 0.00 without a minus sign.
    const struct
    {
        const char* wert;
        const char* text;
    } betraege[] = { { "5", "5.00" }, { "-12.5", "-12.50" }, { "-0.004", "0.00" }, { "-0.005", "-0.01" },
        { "1234567.891", "1234567.89" } };
    for (const auto& b : betraege) {
        SCOPED_TRACE(b.wert);
        EXPECT_EQ(OFXExport::betragText(d(b.wert)).toStdString(), b.text);
    }
    // Tab, LF and CR become spaces; &, < and > are escaped; quotes stay as they are; the control
    // character U+0001 is dropped.
    EXPECT_EQ(OFXExport::maskiert(u"a\tb\nc\rd & <e> \"f\" 'g'\u0001"_s), u"a b c d &amp; &lt;e&gt; \"f\" 'g'"_s);
    // Umlauts, the euro sign, an emoji and the soft hyphen survive. U+0085, U+FFFE and a lone low
    // surrogate are removed.
    EXPECT_EQ(OFXExport::maskiert(QString(u"ä€😀\u0085\uFFFE\u00AD"_s + QChar(0xDC00) + u"x"_s)), u"ä€😀\u00ADx"_s);
    // Version 1 leaves leaf elements unclosed, as SGML allows; version 2 adds the end tag.
    EXPECT_EQ(OFXExport::blatt(u"TRNAMT"_s, u"-12.50"_s, OFXExportFassung::eins), u"<TRNAMT>-12.50"_s);
    EXPECT_EQ(OFXExport::blatt(u"TRNAMT"_s, u"-12.50"_s, OFXExportFassung::zwei), u"<TRNAMT>-12.50</TRNAMT>"_s);
    // `kuerze` trims first and counts a base letter with its combining diaeresis as one character.
    // Three characters of "Müller" therefore keep four code units.
    EXPECT_EQ(OFXExport::kuerze(u"  Mu\u0308ller  "_s, 3), u"Mu\u0308l"_s);
    // The raw value "2.1.1" names version 2; "2.2" matches no version.
    EXPECT_EQ(fromRaw<OFXExportFassung>(u"2.1.1"_s), OFXExportFassung::zwei);
    EXPECT_FALSE(fromRaw<OFXExportFassung>(u"2.2"_s).has_value());

    // A non-empty accountNumber wins. An empty one falls back to the account part of this German
    // IBAN with its leading zeros dropped (…0532013000 → 532013000). The Austrian IBAN is used
    // whole, upper-cased and without blanks. With neither, the two identifiers given to `neu` are
    // joined with a colon.
    const struct
    {
        std::optional<QString> nummer;
        std::optional<QString> iban;
        const char* erwartet;
    } nummern[] = {
        { u"4711"_s, u"DE89370400440532013000"_s, "4711" },
        { u""_s, u"DE89 3704 0044 0532 0130 00"_s, "532013000" },
        { std::nullopt, u"at61 1904 3002 3457 3201"_s, "AT611904300234573201" },
        { std::nullopt, std::nullopt, "1:2" },
    };
    for (const auto& fall : nummern) {
        SCOPED_TRACE(fall.erwartet);
        BankAccount k = BankAccount::neu(u"1"_s, u"2"_s, u"K"_s);
        k.accountNumber = fall.nummer;
        k.iban = fall.iban;
        EXPECT_EQ(OFXExport::kontonummer(k).toStdString(), fall.erwartet);
    }
}

TEST(OFXExport, WritesOneStatementPerAccount)
{
    BankAccount k = BankAccount::neu(u"37040044"_s, u"x"_s, u"Giro"_s);
    k.accountNumber = u"532013000"_s;
    k.balance = d("-20");
    // The 40-character name is cut to 32. The memo is cut to 255 characters before escaping. After
    // trimming, "Zeile 1" (7), CR LF (1) and "Zeile 2 & mehr " (15) make 23, leaving 232 z. CR and
    // LF then each become a space, and & becomes &amp; without counting toward the limit.
    Posting p
        = umsatz(QDate(2024, 3, 2), "-12.5", QString(40, u'N'), u"  Zeile 1\r\nZeile 2 & mehr "_s + QString(300, u'z'));
    // The blanks in this IBAN are removed in BANKACCTTO, and its bank code 12030000 is written as
    // BANKID.
    p.counterpartyIBAN = u"DE02 1203 0000 0000 2020 51"_s;
    // The booking text "Lastschrift" gives TRNTYPE DIRECTDEBIT. The posting `ausland`, with no
    // text and a positive amount, becomes CREDIT.
    p.transactionText = u"Lastschrift"_s;
    // The value date is written as DTAVAIL.
    p.valueDate = lokal(2024, 3, 3, 12);
    Posting ausland = umsatz(QDate(2024, 3, 1), "7", QString(), QString());
    ausland.counterpartyIBAN = u"AT611904300234573201"_s;
    Posting offen = umsatz(QDate(2024, 3, 4), "-99", u"Vorgemerkt"_s, QString());
    // The pending posting is not exported, so its date 20240304 does not widen DTEND beyond
    // 20240302.
    offen.isPending = true;
    k.postings = { p, offen, ausland };
    const BankAccount leer = BankAccount::neu(u"1"_s, u"2"_s, u"Leer"_s);

    // The second account has no postings. Only the output up to its TRNUID 2 is compared line by
    // line; the rest is checked by the two lines that follow.
    const QStringList eins = zeilenOFXExport(OFXExport::text({ k, leer }, OFXExportFassung::eins, erzeugtOFXExport));
    const QStringList erwartet = {
        u"OFXHEADER:100"_s,
        u"DATA:OFXSGML"_s,
        u"VERSION:160"_s,
        u"SECURITY:NONE"_s,
        u"ENCODING:UTF-8"_s,
        u"CHARSET:NONE"_s,
        u"COMPRESSION:NONE"_s,
        u"OLDFILEUID:NONE"_s,
        u"NEWFILEUID:NONE"_s,
        QString(),
        u"<OFX>"_s,
        u"  <SIGNONMSGSRSV1>"_s,
        u"    <SONRS>"_s,
        u"      <STATUS>"_s,
        u"        <CODE>0"_s,
        u"        <SEVERITY>INFO"_s,
        u"      </STATUS>"_s,
        u"      <DTSERVER>20240701090500"_s,
        u"      <LANGUAGE>GER"_s,
        u"    </SONRS>"_s,
        u"  </SIGNONMSGSRSV1>"_s,
        u"  <BANKMSGSRSV1>"_s,
        u"    <STMTTRNRS>"_s,
        u"      <TRNUID>1"_s,
        u"      <STATUS>"_s,
        u"        <CODE>0"_s,
        u"        <SEVERITY>INFO"_s,
        u"      </STATUS>"_s,
        u"      <STMTRS>"_s,
        u"        <CURDEF>EUR"_s,
        u"        <BANKACCTFROM>"_s,
        u"          <BANKID>37040044"_s,
        u"          <ACCTID>532013000"_s,
        u"          <ACCTTYPE>CHECKING"_s,
        u"        </BANKACCTFROM>"_s,
        u"        <BANKTRANLIST>"_s,
        u"          <DTSTART>20240301"_s,
        u"          <DTEND>20240302"_s,
        // Sorted by booking date; the foreign IBAN gets no BANKACCTTO, the empty name a NAME all the same.
        u"          <STMTTRN>"_s,
        u"            <TRNTYPE>CREDIT"_s,
        u"            <DTPOSTED>20240301"_s,
        u"            <TRNAMT>7.00"_s,
        u"            <FITID>"_s + ausland.id.text(),
        u"            <NAME>"_s,
        u"          </STMTTRN>"_s,
        u"          <STMTTRN>"_s,
        u"            <TRNTYPE>DIRECTDEBIT"_s,
        u"            <DTPOSTED>20240302"_s,
        u"            <DTAVAIL>20240303"_s,
        u"            <TRNAMT>-12.50"_s,
        u"            <FITID>"_s + p.id.text(),
        u"            <NAME>"_s + QString(32, u'N'),
        u"            <BANKACCTTO>"_s,
        u"              <BANKID>12030000"_s,
        u"              <ACCTID>DE02120300000000202051"_s,
        u"              <ACCTTYPE>CHECKING"_s,
        u"            </BANKACCTTO>"_s,
        // CR LF is one character.
        u"            <MEMO>Zeile 1  Zeile 2 &amp; mehr "_s + QString(255 - 23, u'z'),
        u"          </STMTTRN>"_s,
        u"        </BANKTRANLIST>"_s,
        u"        <LEDGERBAL>"_s,
        u"          <BALAMT>-20.00"_s,
        u"          <DTASOF>20240701"_s,
        u"        </LEDGERBAL>"_s,
        u"      </STMTRS>"_s,
        u"    </STMTTRNRS>"_s,
        u"    <STMTTRNRS>"_s,
        u"      <TRNUID>2"_s,
    };
    // The prefix is compared as one joined string each, so a mismatch prints both blocks.
    // `ASSERT_GE` keeps `first(n)` from being asked for more lines than exist.
    ASSERT_GE(eins.size(), erwartet.size());
    EXPECT_EQ(eins.first(erwartet.size()).join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
    EXPECT_TRUE(eins.contains(u"          <DTSTART>20240701"_s)); // the empty account: creation day
    EXPECT_EQ(eins.last(), u"</OFX>"_s);

    const QStringList zwei = zeilenOFXExport(OFXExport::text({ k }, OFXExportFassung::zwei, erzeugtOFXExport));
    EXPECT_EQ(zwei[0], u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"_s);
    EXPECT_EQ(zwei[2], u"<OFX>"_s);
    EXPECT_TRUE(zwei.contains(u"            <TRNAMT>-12.50</TRNAMT>"_s));
    EXPECT_TRUE(zwei.contains(u"            <NAME></NAME>"_s));
    // `daten` must be the UTF-8 encoding of `text` for the same arguments.
    EXPECT_EQ(OFXExport::daten({ k }, OFXExportFassung::zwei, erzeugtOFXExport),
        OFXExport::text({ k }, OFXExportFassung::zwei, erzeugtOFXExport).toUtf8());
}

// The fixture tree in both versions read back by our OFX reader.
TEST(OFXExport, RoundTripThroughTheOFXReader)
{
    const test::Fixtur f = test::fixtur();
    // Each version is read back by `OFX::lies`. No transaction may be skipped, and the statements
    // must come back in account order.
    for (OFXExportFassung fassung : OFXExport::alleFassungen()) {
        SCOPED_TRACE(OFXExport::rawValue(fassung).toStdString());
        const OFX::Ergebnis gelesen = OFX::lies(OFXExport::daten(f.konten, fassung, erzeugtOFXExport));
        EXPECT_EQ(gelesen.uebersprungen, 0);
        ASSERT_EQ(gelesen.auszuege.size(), f.konten.size());
        for (qsizetype a = 0; a < f.konten.size(); ++a) {
            const BankAccount& k = f.konten[a];
            const OFX::Auszug& auszug = gelesen.auszuege[a];
            EXPECT_EQ(auszug.saldo, k.balance);
            EXPECT_EQ(auszug.bankleitzahl, k.bankCode());
            EXPECT_EQ(auszug.kontonummer, OFXExport::kontonummer(k));
            QList<Posting> erwartet = test::gebucht(k);
            // Stable sort by booking date, as the export orders postings. Equal dates keep their
            // stored order, which the index-wise comparison relies on.
            std::stable_sort(erwartet.begin(), erwartet.end(),
                [](const Posting& x, const Posting& y) { return x.bookingDate < y.bookingDate; });
            ASSERT_EQ(auszug.umsaetze.size(), erwartet.size());
            for (qsizetype i = 0; i < erwartet.size(); ++i) {
                const Posting& e = erwartet[i];
                const Posting& g = auszug.umsaetze[i];
                SCOPED_TRACE(e.counterpartyName.toStdString());
                EXPECT_EQ(g.id, e.id);
                EXPECT_EQ(g.amount, e.amount);
                EXPECT_EQ(g.bookingDate, e.bookingDate);
                EXPECT_EQ(g.purpose, gekuerzt(e.purpose, OFXExport::memoLaenge));
                const QString name = gekuerzt(e.counterpartyName, OFXExport::nameLaenge);
                // When the cut name is empty, whatever name the reader substitutes is accepted.
                EXPECT_EQ(g.counterpartyName, name.isEmpty() ? g.counterpartyName : name);
                // Only an IBAN with a German bank code that passes validation is written as
                // BANKACCTTO. Any other comes back empty; a German one comes back normalized.
                const bool deutsch = e.counterpartyIBAN && IBAN::germanBankCode(*e.counterpartyIBAN)
                    && IBAN::isValid(*e.counterpartyIBAN);
                EXPECT_EQ(g.counterpartyIBAN,
                    deutsch ? std::optional<QString>(IBAN::normalized(*e.counterpartyIBAN)) : std::nullopt);
                EXPECT_EQ(g.transactionText, e.transactionText);
            }
        }
    }
}

// Independent readers: libofx's ofxdump reads both versions without an ERROR line and shows
// the same amounts, FITIDs, names and memos; xmllint finds version 2 well-formed.
TEST(OFXExport, IndependentReadersAcceptTheFiles)
{
    // Both programs are required at these paths.
    PQ_REQUIRE_PROGRAM(u"/usr/bin/ofxdump"_s);
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xmllint"_s);
    const test::Fixtur f = test::fixtur();
    // Expected lines in export order, one per posting: amount, FITID, cut name and cut memo joined
    // by "|". This matches the format of the lines parsed from ofxdump below.
    QStringList erwartet;
    for (const BankAccount& k : f.konten) {
        QList<Posting> gebucht = test::gebucht(k);
        std::stable_sort(gebucht.begin(), gebucht.end(),
            [](const Posting& x, const Posting& y) { return x.bookingDate < y.bookingDate; });
        for (const Posting& p : gebucht) {
            erwartet.append(QStringList { OFXExport::betragText(p.amount), p.id,
                gekuerzt(p.counterpartyName, OFXExport::nameLaenge), gekuerzt(p.purpose, OFXExport::memoLaenge) }
                                .join(u'|'));
        }
    }
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (OFXExportFassung fassung : OFXExport::alleFassungen()) {
        SCOPED_TRACE(OFXExport::rawValue(fassung).toStdString());
        const QString datei = ordner.filePath(u"export-"_s + OFXExport::rawValue(fassung) + u".ofx"_s);
        QFile out(datei);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(OFXExport::daten(f.konten, fassung, erzeugtOFXExport));
        out.close();

        const test::Prozessergebnis r = test::ausfuehren(u"/usr/bin/ofxdump"_s, { datei });
        ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
        const QString ausgabe = QString::fromUtf8(r.stdOut + r.stdErr);
        // Any line containing ERROR in stdout or stderr fails the test.
        for (const QString& zeile : ausgabe.split(u'\n')) {
            EXPECT_FALSE(zeile.contains(u"ERROR"_s)) << zeile.toStdString();
        }
        // One line per transaction: amount, FITID, name, memo.
        QStringList gelesen;
        QString betrag, kennung, name, memo;
        bool inTransaktion = false;
        // Flushes the fields of the current transaction and clears them. A field missing from one
        // transaction is then empty instead of inherited from the previous one.
        const auto abschliessen = [&] {
            if (inTransaktion)
                gelesen.append(QStringList { betrag, kennung, name, memo }.join(u'|'));
            betrag = kennung = name = memo = QString();
        };
        // Takes everything after the first colon, trimmed. Colons inside the value stay, and a
        // line without any colon is returned whole.
        const auto wert = [](const QString& zeile) { return zeile.mid(zeile.indexOf(u':') + 1).trimmed(); };
        for (const QString& zeile : QString::fromUtf8(r.stdOut).split(u'\n')) {
            if (zeile.startsWith(u"ofx_proc_"_s)) {
                abschliessen();
                // Every ofx_proc_ line starts a new block. Only transaction blocks are collected;
                // account and statement blocks just reset the fields.
                inTransaktion = zeile.startsWith(u"ofx_proc_transaction"_s);
            } else if (zeile.trimmed().startsWith(u"Total money amount:"_s)) {
                betrag = wert(zeile);
            } else if (zeile.trimmed().startsWith(u"Financial institution's ID for this transaction:"_s)) {
                kennung = wert(zeile);
            } else if (zeile.trimmed().startsWith(u"Name of payee or transaction description:"_s)) {
                name = wert(zeile);
            } else if (zeile.trimmed().startsWith(u"Extra transaction information (memo):"_s)) {
                memo = wert(zeile);
            }
        }
        // The last transaction has no following ofx_proc_ line to close it.
        abschliessen();
        EXPECT_EQ(gelesen.join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());

        // Only XML versions are checked by xmllint. --noout suppresses the document echo, and
        // --nonet forbids network access.
        if (OFXExport::istXML(fassung)) {
            const test::Prozessergebnis x
                = test::ausfuehren(u"/usr/bin/xmllint"_s, { u"--noout"_s, u"--nonet"_s, datei });
            EXPECT_EQ(x.exitCode, 0) << x.stdErr.toStdString();
        }
    }
}
