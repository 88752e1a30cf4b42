/*
 * Generates an MT940 text and a camt.053 XML document for a given number of postings, both from
 * the same index-driven pattern. Each posting with i % 3 == 0 is a credit and the others are
 * debits, the amount comes from cent(i), and 300 postings share each day from 1 January 2025. The
 * MT940 generator keeps a running balance for its closing line, while the camt document carries
 * only the opening balance. betrag formats amounts with a comma for MT940 and a point for camt.
 */
#include "StatementGenerator.h"

#include <QDate>
#include <QString>

namespace pq::bench {

namespace {

// Cent amounts that vary but stay reproducible between runs.
qint64 cent(int i)
{
    // Multiplying by 7919 modulo 250000 spreads the amounts between 100 and 250,099 cents; for
    // example, i = 1 gives 8019 cents (80.19). The qint64 cast keeps i * 7919 from overflowing
    // int.
    return 100 + (qint64(i) * 7919) % 250000;
}

QByteArray betrag(qint64 c, char trenner)
{
    // Whole units, separator, then cents padded to two digits: 8019 with ',' gives "80,19", and
    // 105 gives "1,05". Callers pass non-negative values only.
    return QByteArray::number(c / 100) + trenner + QByteArray::number(c % 100).rightJustified(2, '0');
}

} // namespace

QByteArray mt940Auszug(int umsaetze)
{
    const QDate start(2025, 1, 1);
    // Header fields for reference, account, statement number and an opening credit balance of
    // 1000,00.
    QByteArray text = ":20:STARTUMS\r\n:25:DE89370400440532013000\r\n:28C:00001/001\r\n:60F:C241231EUR1000,00\r\n";
    // About 260 bytes per posting are reserved so the appends rarely reallocate.
    text.reserve(qsizetype(umsaetze) * 260);
    // 100000 cents matches the 1000,00 opening balance in the header.
    qint64 saldo = 100000;
    for (int i = 0; i < umsaetze; ++i) {
        // Postings 0–299 fall on 2025-01-01, postings 300–599 on the next day, and so on.
        const QDate tag = start.addDays(i / 300);
        const bool soll = i % 3 != 0;
        const qint64 c = cent(i);
        saldo += soll ? -c : c;
        const QByteArray datum = tag.toString(QStringLiteral("yyMMdd")).toLatin1();
        // Value date as yyMMdd, then entry date as its last four digits (MMDD), the D/C mark, the
        // amount, and the posting index as the reference after //.
        text += ":61:" + datum + datum.right(4) + (soll ? "D" : "C") + betrag(c, ',') + "NTRFNONREF//"
            + QByteArray::number(i) + "\r\n";
        // Transaction code 105 for debits or 166 for credits, followed by ?-numbered subfields
        // with posting text, references, purpose, BIC, IBAN, name and a branch number cycling
        // through 50 values.
        text += ":86:" + QByteArray(soll ? "105" : "166") + "?00" + (soll ? "SEPA-LASTSCHRIFT" : "GUTSCHRIFT")
            + "?20EREF+E2E-" + QByteArray::number(i) + "?21MREF+M-42?22SVWZ+Rechnung " + QByteArray::number(i)
            + " vom?23" + datum + "?30COBADEFFXXX?31DE89370400440532013000?32Muster GmbH?33Filiale "
            + QByteArray::number(i % 50) + "\r\n";
    }
    // The sign goes into the D/C mark and the amount is written as its absolute value. The date is
    // umsaetze / 300 days after the start, which is 333 days for 100,000 postings. The trailing
    // "-" line closes the message.
    text += ":62F:" + QByteArray(saldo < 0 ? "D" : "C")
        + start.addDays(umsaetze / 300).toString(QStringLiteral("yyMMdd")).toLatin1() + "EUR"
        + betrag(saldo < 0 ? -saldo : saldo, ',') + "\r\n-\r\n";
    return text;
}

QByteArray camt053Auszug(int umsaetze)
{
    const QDate start(2025, 1, 1);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt>"
                     "<GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2025-12-31T23:00:00</CreDtTm></GrpHdr><Stmt>"
                     "<Id>1</Id><Acct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy></Acct>"
                     "<Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt>"
                     "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2024-12-31</Dt></Dt></Bal>\n";
    // About 900 bytes per entry are reserved for the much longer XML.
    xml.reserve(qsizetype(umsaetze) * 900);
    for (int i = 0; i < umsaetze; ++i) {
        // ISO dates (yyyy-MM-dd) serve as both booking and value date.
        const QByteArray tag = start.addDays(i / 300).toString(Qt::ISODate).toLatin1();
        const bool soll = i % 3 != 0;
        const QByteArray nummer = QByteArray::number(i);
        // Only the amount, the CdtDbtInd and the index-based references vary. The bank transaction
        // code, parties and AddtlNtryInf are the same for credits and debits.
        xml += "<Ntry><Amt Ccy=\"EUR\">" + betrag(cent(i), '.') + "</Amt><CdtDbtInd>" + (soll ? "DBIT" : "CRDT")
            + "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" + tag + "</Dt></BookgDt><ValDt><Dt>" + tag
            + "</Dt></ValDt><AcctSvcrRef>REF-" + nummer
            + "</AcctSvcrRef><BkTxCd><Prtry><Cd>NTRF+105</Cd></Prtry></BkTxCd><NtryDtls><TxDtls><Refs>"
              "<EndToEndId>E2E-"
            + nummer
            + "</EndToEndId></Refs><RltdPties><Dbtr><Pty><Nm>Muster GmbH</Nm></Pty></Dbtr>"
              "<DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct><Cdtr><Pty><Nm>Erika Mustermann</Nm>"
              "</Pty></Cdtr><CdtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></CdtrAcct></RltdPties>"
              "<RmtInf><Ustrd>Rechnung "
            + nummer + " vom " + tag
            + "</Ustrd></RmtInf></TxDtls></NtryDtls>"
              "<AddtlNtryInf>SEPA-LASTSCHRIFT</AddtlNtryInf></Ntry>\n";
    }
    // Closes the statement without a closing balance element.
    xml += "</Stmt></BkToCstmrStmt></Document>\n";
    return xml;
}

} // namespace pq::bench
