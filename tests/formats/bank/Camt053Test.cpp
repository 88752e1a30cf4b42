#include "formats/bank/Camt053.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace pq;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A camt.053.001.02 document for one account around the given entries.
QByteArray dokument(const QString& eintraege, const QString& salden = {})
{
    return (s("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
              "<Acct><Id><IBAN>DE02 1203 0000 0000 2020 51</IBAN></Id><Ccy>EUR</Ccy></Acct>")
        + salden + eintraege + s("</Stmt></BkToCstmrStmt></Document>"))
        .toUtf8();
}

QString eintrag(const QString& betrag, const QString& richtung, const QString& innen = {})
{
    return s("<Ntry><Amt Ccy=\"EUR\">") + betrag + s("</Amt><CdtDbtInd>") + richtung
        + s("</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-03-02</Dt></BookgDt>") + innen + s("</Ntry>");
}

Camt053::LeseFehler::Art fehlerArt(const QByteArray& daten)
{
    try {
        Camt053::lies(daten);
    } catch (const Camt053::LeseFehler& e) {
        return e.art();
    }
    ADD_FAILURE() << "kein Fehler für " << daten.left(80).toStdString();
    return Camt053::LeseFehler::Art::zuGross;
}

} // namespace

// A card payment in USD booked in EUR: the posting carries the booked EUR amount, so it
// must be labelled EUR, not with the currency of the instructed amount inside the details.
TEST(Camt053, WaehrungKommtVomGebuchtenBetrag)
{
    const QString details = s("<NtryDtls><TxDtls><AmtDtls><InstdAmt><Amt Ccy=\"USD\">108.40</Amt></InstdAmt>"
                              "<TxAmt><Amt Ccy=\"USD\">108.40</Amt></TxAmt></AmtDtls>"
                              "<RltdPties><Cdtr><Nm>Shop Inc</Nm></Cdtr></RltdPties></TxDtls></NtryDtls>");
    const Camt053::Ergebnis e = Camt053::lies(dokument(eintrag(s("100.00"), s("DBIT"), details)));
    ASSERT_EQ(e.umsaetze().size(), 1);
    const Posting p = e.umsaetze().first();
    EXPECT_EQ(p.amount, Decimal::parse(u"-100").value());
    EXPECT_EQ(p.currencyCode, s("EUR"));
    EXPECT_EQ(p.counterpartyName, s("Shop Inc"));
    EXPECT_EQ(e.auszuege.first().waehrung, s("EUR"));
}

TEST(Camt053, Version02Und08GebenDieselbenUmsaetze)
{
    const QByteArray v02 = s(R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"><BkToCstmrStmt><Stmt>
<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>
<Ntry><Amt Ccy="EUR">42.10</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
<BookgDt><Dt>2026-03-02</Dt></BookgDt><ValDt><Dt>2026-03-03</Dt></ValDt>
<NtryDtls><TxDtls><Refs><EndToEndId>E2E-1</EndToEndId></Refs>
<RltdPties><Dbtr><Nm>Erika Muster</Nm></Dbtr><DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>
<Cdtr><Nm>Ich</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Miete März</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="EUR">5</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>PDNG</Sts><BookgDt><Dt>2026-03-04</Dt></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)")
                               .toUtf8();
    const QByteArray v08 = s(R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt><Stmt>
<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>
<Ntry><Amt Ccy="EUR">42.10</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>
<BookgDt><DtTm>2026-03-02T23:30:00+01:00</DtTm></BookgDt><ValDt><Dt>2026-03-03</Dt></ValDt>
<NtryDtls><TxDtls><Refs><EndToEndId>E2E-1</EndToEndId></Refs>
<RltdPties><Dbtr><Pty><Nm>Erika Muster</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>
<Cdtr><Pty><Nm>Ich</Nm></Pty></Cdtr></RltdPties><RmtInf><Ustrd>Miete März</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="EUR">5</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>PDNG</Cd></Sts><BookgDt><Dt>2026-03-04</Dt></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)")
                               .toUtf8();
    const QList<Posting> alt = Camt053::lies(v02).umsaetze();
    ASSERT_EQ(alt.size(), 2);
    EXPECT_EQ(alt, Camt053::lies(v08).umsaetze());
    EXPECT_EQ(alt[0].counterpartyName, s("Erika Muster"));
    EXPECT_EQ(alt[0].counterpartyIBAN, s("DE89370400440532013000"));
    EXPECT_EQ(alt[0].bookingDate, QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    EXPECT_EQ(alt[0].bankReference, s("E2E-1"));
    EXPECT_FALSE(alt[0].isPending);
    EXPECT_TRUE(alt[1].isPending);
}

TEST(Camt053, EintraegeWerdenZuUmsaetzen)
{
    const QString hex = s("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    struct Fall
    {
        const char* was;
        QString eintrag;
        bool wirdUmsatz;
        const char* betrag;
        const char* name;
        std::optional<QString> referenz;
        std::optional<QString> id;
    };
    const QList<Fall> faelle = {
        { "Lastschrift 12.50", eintrag(s("12.50"), s("DBIT")), true, "-12.5", "Unbekannt", std::nullopt, std::nullopt },
        { "negativer Betrag", eintrag(s("-12.50"), s("DBIT")), false, "", "", std::nullopt, std::nullopt },
        { "ohne Betrag", s("<Ntry><BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"), false, "", "", std::nullopt,
            std::nullopt },
        { "Betrag mit Komma", eintrag(s("12,50"), s("CRDT")), false, "", "", std::nullopt, std::nullopt },
        { "kurzes Buchungsdatum",
            s("<Ntry><Amt Ccy=\"EUR\">1</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2026-3-1</Dt></BookgDt></Ntry>"),
            false, "", "", std::nullopt, std::nullopt },
        { "Zusatztext als Name bei Lastschrift",
            eintrag(s("3"), s("DBIT"),
                s("<AddtlNtryInf>Kartenzahlung</AddtlNtryInf><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>Max</Nm></Dbtr>"
                  "</RltdPties></TxDtls></NtryDtls>")),
            true, "-3", "Max", std::nullopt, std::nullopt },
        { "nur Zusatztext", eintrag(s("3"), s("DBIT"), s("<AddtlNtryInf> Kartenzahlung </AddtlNtryInf>")), true, "-3",
            "Kartenzahlung", std::nullopt, std::nullopt },
        { "NOTPROVIDED ist keine Referenz",
            eintrag(s("1"), s("CRDT"),
                s("<NtryRef>R-7</NtryRef><NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs></TxDtls>"
                  "</NtryDtls>")),
            true, "1", "Unbekannt", s("R-7"), std::nullopt },
        { "Bankreferenz vor Ende-zu-Ende",
            eintrag(s("1"), s("CRDT"),
                s("<AcctSvcrRef>B-1</AcctSvcrRef><NtryDtls><TxDtls><Refs><EndToEndId>E-1</EndToEndId></Refs></TxDtls>"
                  "</NtryDtls>")),
            true, "1", "Unbekannt", s("B-1"), std::nullopt },
        { "eigene Kennung", eintrag(s("1"), s("CRDT"), s("<NtryRef>") + hex + s("</NtryRef>")), true, "1", "Unbekannt",
            hex, hex },
        { "Kennung in Großbuchstaben ist keine",
            eintrag(s("1"), s("CRDT"), s("<NtryRef>") + hex.toUpper() + s("</NtryRef>")), true, "1", "Unbekannt",
            hex.toUpper(), std::nullopt },
        { "CDATA wird nicht gelesen", eintrag(s("1"), s("CRDT"), s("<AddtlNtryInf><![CDATA[Geheim]]></AddtlNtryInf>")),
            true, "1", "Unbekannt", std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const Camt053::Ergebnis e = Camt053::lies(dokument(f.eintrag));
        ASSERT_EQ(e.umsaetze().size(), f.wirdUmsatz ? 1 : 0);
        EXPECT_EQ(e.uebersprungen, f.wirdUmsatz ? 0 : 1);
        if (!f.wirdUmsatz)
            continue;
        const Posting p = e.umsaetze().first();
        EXPECT_EQ(p.amount, Decimal::parse(s(f.betrag)).value());
        EXPECT_EQ(p.counterpartyName, s(f.name));
        EXPECT_EQ(p.bankReference, f.referenz);
        EXPECT_EQ(p.id,
            f.id.value_or(Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference)));
    }
}

TEST(Camt053, ZweckUndParteienUeberAlleDetails)
{
    const QString details
        = s("<NtryDtls><TxDtls><RltdPties><Cdtr><Nm>A</Nm></Cdtr></RltdPties>"
            "<RmtInf><Ustrd>Zeile 1</Ustrd></RmtInf></TxDtls>"
            "<TxDtls><RltdPties><Cdtr><Nm>B</Nm></Cdtr><CdtrAcct><Id><IBAN>de89 3704 0044 0532 0130 00"
            "</IBAN></Id></CdtrAcct></RltdPties><RmtInf><Ustrd>Zeile 2</Ustrd></RmtInf></TxDtls></NtryDtls>");
    const Posting p = Camt053::lies(dokument(eintrag(s("7"), s("DBIT"), details))).umsaetze().first();
    EXPECT_EQ(p.purpose, s("Zeile 1 Zeile 2"));
    EXPECT_EQ(p.counterpartyName, s("B"));
    EXPECT_EQ(p.counterpartyIBAN, s("DE89370400440532013000"));
}

// Two card payments of the same amount at the same shop on one day are two postings.
TEST(Camt053, GleicheEintraegeBleibenBeideErhalten)
{
    const QString zweimal = eintrag(s("4.20"), s("DBIT")) + eintrag(s("4.20"), s("DBIT"));
    const QList<Posting> erste = Camt053::lies(dokument(zweimal)).umsaetze();
    ASSERT_EQ(erste.size(), 2);
    EXPECT_NE(erste[0].id, erste[1].id);
    EXPECT_EQ(erste, Camt053::lies(dokument(zweimal)).umsaetze()); // ids are stable across reads

    // Pages of one fetch share the assigners, so the same posting on page 2 is a second one.
    Kennungsvergaben kennungen;
    const Posting seite1 = Camt053::lies(dokument(eintrag(s("4.20"), s("DBIT"))), kennungen).umsaetze().first();
    const Posting seite2 = Camt053::lies(dokument(eintrag(s("4.20"), s("DBIT"))), kennungen).umsaetze().first();
    EXPECT_EQ(seite1.id, erste[0].id);
    EXPECT_EQ(seite2.id, erste[1].id);
}

TEST(Camt053, SaldenUndKontoangaben)
{
    const auto saldo = [](const char* art, const char* betrag, const char* richtung, const QString& datum) -> QString {
        return s("<Bal><Tp><CdOrPrtry><Cd>") + s(art) + s("</Cd></CdOrPrtry></Tp><Amt Ccy=\"CHF\">") + s(betrag)
            + s("</Amt><CdtDbtInd>") + s(richtung) + s("</CdtDbtInd><Dt>") + datum + s("</Dt></Bal>");
    };
    const QString salden = saldo("PRCD", "10", "DBIT", s("<Dt>2026-02-28</Dt>"))
        + saldo("CLBD", "1", "CRDT", s("<Dt>2026-03-01</Dt>")) + saldo("CLAV", "999", "CRDT", s("<Dt>2026-03-02</Dt>"))
        + saldo("CLBD", "20.5", "CRDT", s("<Dt>2026-03-02</Dt>"));
    QByteArray daten = dokument(QString(), salden);
    daten.replace(
        "<Ccy>EUR</Ccy>", "<Ccy>EUR</Ccy><Nm>Giro</Nm><Svcr><FinInstnId><BIC>BYLADEM1001</BIC></FinInstnId></Svcr>");
    const Camt053::Auszug a = Camt053::lies(daten).auszuege.first();
    EXPECT_EQ(a.iban, s("DE02120300000000202051"));
    EXPECT_EQ(a.anfangssaldo, Decimal(-10));
    EXPECT_EQ(a.schlusssaldo, Decimal::parse(u"20.5"));
    EXPECT_EQ(a.schlusssaldoAm, QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    EXPECT_EQ(a.waehrung, s("CHF")); // the balances' amounts name the statement currency
    EXPECT_EQ(a.bic, s("BYLADEM1001"));
    EXPECT_EQ(a.anzeigename(), s("Giro"));

    const Camt053::Auszug ohneTag
        = Camt053::lies(dokument(QString(), saldo("CLBD", "1", "CRDT", s("<DtTm>2026-03-01T10:00:00</DtTm>"))))
              .auszuege.first();
    EXPECT_EQ(ohneTag.schlusssaldo, Decimal(1));
    EXPECT_FALSE(ohneTag.schlusssaldoAm);
    EXPECT_EQ(ohneTag.anzeigename(), s("DE02 1203 0000 0000 2020 51"));
}

TEST(Camt053, PraefixeUndNamensraeumeZaehlenNicht)
{
    const QByteArray daten = s(R"(<doc:Document xmlns:doc="urn:falsch"><doc:BkToCstmrAcctRpt><doc:Rpt>
<doc:Ntry><doc:Amt Ccy="EUR">1.5</doc:Amt><doc:CdtDbtInd>CRDT</doc:CdtDbtInd>
<doc:BookgDt><doc:Dt>2026-01-31</doc:Dt></doc:BookgDt></doc:Ntry></doc:Rpt></doc:BkToCstmrAcctRpt></doc:Document>)")
                                 .toUtf8();
    const Camt053::Ergebnis e = Camt053::lies(daten);
    ASSERT_EQ(e.umsaetze().size(), 1);
    EXPECT_EQ(e.umsaetze().first().amount, Decimal::parse(u"1.5"));
    EXPECT_EQ(e.auszuege.first().anzeigename(), s("Importiertes Konto"));
}

TEST(Camt053, FehlerfaelleUndGrenzen)
{
    using Art = Camt053::LeseFehler::Art;
    const QByteArray gut = dokument(eintrag(s("1"), s("CRDT")));
    struct Fall
    {
        const char* was;
        QByteArray daten;
        Art art;
    };
    const QList<Fall> faelle = {
        { "leer", QByteArray(), Art::kaputt },
        { "abgeschnitten", gut.left(gut.size() - 20), Art::kaputt },
        { "kein XML", QByteArray("\x00\x01\xff binär", 10), Art::kaputt },
        { "camt.054", QByteArray("<Document><BkToCstmrDbtCdtNtfctn><Ntfctn/></BkToCstmrDbtCdtNtfctn></Document>"),
            Art::keinCamt },
        { "ohne Stmt", QByteArray("<Document><BkToCstmrStmt><GrpHdr/></BkToCstmrStmt></Document>"), Art::leer },
        { "zu tief", QByteArray("<a>").repeated(600), Art::kaputt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(fehlerArt(f.daten), f.art);
    }

    // An external entity is never fetched: the value stays empty.
    QByteArray mitEntitaet = "<!DOCTYPE Document [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
        + dokument(eintrag(s("1"), s("DBIT"), s("<AddtlNtryInf>&x;</AddtlNtryInf>")));
    mitEntitaet.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
    EXPECT_EQ(Camt053::lies(mitEntitaet).umsaetze().first().counterpartyName, s("Unbekannt"));
}

// A hostile entry cannot make the reader keep more than a bounded amount of text: each
// element's text is cut and only so many purpose lines are kept.
TEST(Camt053, LangeTexteUndVieleZweckzeilenWerdenBegrenzt)
{
    const QString langeZeile(100'000, u'a');
    QString details = s("<NtryDtls><TxDtls><RmtInf><Ustrd>") + langeZeile + s("</Ustrd>");
    for (int i = 0; i < 149; ++i)
        details += s("<Ustrd>z</Ustrd>");
    details += s("</RmtInf></TxDtls></NtryDtls><AddtlNtryInf>") + QString(100'000, u'b') + s("</AddtlNtryInf>");
    const Posting p = Camt053::lies(dokument(eintrag(s("7"), s("DBIT"), details))).umsaetze().first();

    QString erwartet(64 * 1024, u'a');
    for (int i = 0; i < 99; ++i)
        erwartet += s(" z");
    EXPECT_EQ(p.purpose, erwartet);
    EXPECT_EQ(p.counterpartyName, QString(64 * 1024, u'b'));
}
