#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

// Names and purposes read from a bank statement are shown and kept without control and
// invisible characters, but a posting's id stays the digest of the texts as read: stored
// databases hold those ids, and a file imported again or a fetch must not double every
// posting whose text held such a character.

namespace {

// The id a read gives the postings of one account in order, from the texts as read.
class Rohkennungen
{
public:
    Umsatzkennung naechste(const Posting& gelesen, const QString& name, const QString& zweck)
    {
        Posting roh = gelesen;
        roh.counterpartyName = name;
        roh.purpose = zweck;
        return m_vergabe.kennung(roh);
    }

private:
    Kennungsvergabe m_vergabe;
};

QByteArray camt(const QString& eintraege)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
            u"<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s
        + eintraege + u"</Stmt></BkToCstmrStmt></Document>"_s)
        .toUtf8();
}

QString camtEintrag(const QString& name, const QString& zweck)
{
    return u"<Ntry><Amt Ccy=\"EUR\">12.50</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
           u"<BookgDt><Dt>2026-03-02</Dt></BookgDt><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>"_s
        + name + u"</Nm></Cdtr></RltdPties><RmtInf><Ustrd>"_s + zweck
        + u"</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>"_s;
}

} // namespace

TEST(Lesetexte, CamtZeigtTexteBereinigtUndBehaeltDieKennung)
{
    const QString name = u"B\u00E4cker\u200B M\u00FCller"_s;
    const QString zweck = u"Miete\u2060 M\u00E4rz\nWohnung\u00AD 3"_s;
    const QString sichtbar = camtEintrag(u"B\u00E4cker M\u00FCller"_s, u"Miete M\u00E4rz\nWohnung 3"_s);
    const QByteArray daten = camt(camtEintrag(name, zweck) + camtEintrag(name, zweck) + sichtbar);
    const QList<Posting> umsaetze = Camt053::lies(daten).umsaetze();
    ASSERT_EQ(umsaetze.size(), 3);
    Rohkennungen roh;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Posting& p = umsaetze[i];
        EXPECT_EQ(p.counterpartyName, u"B\u00E4cker M\u00FCller"_s);
        EXPECT_EQ(p.purpose, u"Miete M\u00E4rz\nWohnung 3"_s);
        EXPECT_EQ(p.id, roh.naechste(p, name, zweck));
    }
    EXPECT_NE(umsaetze[0].id, umsaetze[1].id) << "two equal payments stay two";
    // The entry written without the invisible characters is a posting of its own, as it was.
    EXPECT_EQ(umsaetze[2].counterpartyName, umsaetze[0].counterpartyName);
    EXPECT_EQ(umsaetze[2].id, umsaetze[2].inhaltsKennung());
    EXPECT_NE(umsaetze[2].id, umsaetze[0].id);
    EXPECT_EQ(Camt053::lies(daten).umsaetze(), umsaetze) << "read again, the same postings";
}

TEST(Lesetexte, CamtNameAusNurUnsichtbarenZeichenIstUnbekannt)
{
    const Posting p = Camt053::lies(camt(camtEintrag(u"\u200B\u2060"_s, u"x"_s))).umsaetze().value(0);
    EXPECT_EQ(p.counterpartyName, u"Unbekannt"_s);
    EXPECT_EQ(p.id, Posting::stableID(p.bookingDate, p.amount, u"\u200B\u2060"_s, p.purpose, p.bankReference));
}

TEST(Lesetexte, MT940ZeigtTexteBereinigtUndBehaeltDieKennung)
{
    const QByteArray umsatz = ":61:2603020302DR12,34NTRFNONREF//BANKREF\n"
                              ":86:166?00GUTSCHRIFT?20SVWZ+Miete\x07 M\xC3\xA4rz\xC2\xAD?32Max\x1B Muster\n";
    const QByteArray text = ":20:STARTUMS\n:25:12345678/0001234567\n:28C:00001/001\n:60F:C260301EUR100,00\n" + umsatz
        + umsatz + ":62F:C260303EUR75,32\n-\n";
    const MT940::Ergebnis e = MT940::lies(text);
    const QList<Posting> umsaetze = e.umsaetze();
    ASSERT_EQ(umsaetze.size(), 2);
    Rohkennungen roh;
    for (const Posting& p : umsaetze) {
        EXPECT_EQ(p.counterpartyName, u"Max Muster"_s);
        EXPECT_EQ(p.purpose, u"Miete M\u00E4rz"_s);
        EXPECT_EQ(p.id, roh.naechste(p, u"Max\u001B Muster"_s, u"Miete\u0007 M\u00E4rz\u00AD"_s));
    }
    EXPECT_NE(umsaetze[0].id, umsaetze[1].id);
    EXPECT_EQ(MT940::lies(text).umsaetze(), umsaetze);
}
