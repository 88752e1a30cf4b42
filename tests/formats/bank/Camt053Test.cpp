/*
 * These tests cover Camt053::lies, which reads camt statement or report XML into statements
 * (Auszug) with account data, balances, a currency and Posting lists, counts the entries it skips,
 * and throws LeseFehler with a category and a German message. The helpers dokument and eintrag
 * wrap small XML snippets in a one-account document, so each test only writes the part it checks.
 * Ids come from Kennungsvergaben objects; a test that passes the same object to several reads, or
 * keeps it after one read, checks how numbering goes on. Error tests check both the Art and the
 * full message text.
 */
#include "formats/bank/Camt053.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// A camt.053.001.02 document for one account around the given entries.
QByteArray dokument(const QString& eintraege, const QString& salden = {})
{
    // The balances go before the entries, so both sit inside Stmt after Acct. Other tests
    // textually replace the exact "<Ccy>EUR</Ccy>" and XML declaration strings produced here, so
    // changing either literal silently turns those replacements into no-ops.
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
            u"<Acct><Id><IBAN>DE02 1203 0000 0000 2020 51</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s
        + salden + eintraege + u"</Stmt></BkToCstmrStmt></Document>"_s)
        .toUtf8();
}

// Builds a booked entry dated 2026-03-02 and puts innen after BookgDt. The amount text is inserted
// as given, so callers can feed malformed amounts such as "-12.50" or "12,50" to test skipping.
QString eintrag(const QString& betrag, const QString& richtung, const QString& innen = {})
{
    return u"<Ntry><Amt Ccy=\"EUR\">"_s + betrag + u"</Amt><CdtDbtInd>"_s + richtung
        + u"</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-03-02</Dt></BookgDt>"_s + innen + u"</Ntry>"_s;
}

// Returns the category of the LeseFehler that lies throws for daten. If nothing is thrown,
// ADD_FAILURE marks the test failed whatever value is then returned and compared.
Camt053::LeseFehler::Art fehlerArt(const QByteArray& daten)
{
    try {
        Camt053::lies(daten);
    } catch (const Camt053::LeseFehler& e) {
        return e.art();
    }
    // Only the first 80 bytes are printed, because inputs such as 600 nested tags would flood the
    // output.
    ADD_FAILURE() << "kein Fehler für " << daten.left(80).toStdString();
    return Camt053::LeseFehler::Art::zuGross;
}

} // namespace

// A card payment in USD booked in EUR: the posting carries the booked EUR amount, so it
// must be labelled EUR, not with the currency of the instructed amount inside the details.
TEST(Camt053, WaehrungKommtVomGebuchtenBetrag)
{
    // USD appears only in the nested InstdAmt and TxAmt; the entry's own Amt is EUR 100.00. The
    // expected currency code of EUR therefore shows where the reader takes the currency from.
    const QString details = u"<NtryDtls><TxDtls><AmtDtls><InstdAmt><Amt Ccy=\"USD\">108.40</Amt></InstdAmt>"
                            u"<TxAmt><Amt Ccy=\"USD\">108.40</Amt></TxAmt></AmtDtls>"
                            u"<RltdPties><Cdtr><Nm>Shop Inc</Nm></Cdtr></RltdPties></TxDtls></NtryDtls>"_s;
    const Camt053::Ergebnis e = Camt053::lies(dokument(eintrag(u"100.00"_s, u"DBIT"_s, details)));
    ASSERT_EQ(e.umsaetze().size(), 1);
    const Posting p = e.umsaetze().first();
    // DBIT turns the booked 100.00 into -100, so the sign comes from CdtDbtInd and not from the
    // amount text.
    EXPECT_EQ(p.amount, Decimal::parse(u"-100").value());
    EXPECT_EQ(p.currencyCode, u"EUR"_s);
    EXPECT_EQ(p.counterpartyName, u"Shop Inc"_s);
    EXPECT_EQ(e.auszuege.first().waehrung, u"EUR"_s);
}

// The two documents differ only in version-02 versus version-08 markup: status as plain text
// versus <Cd>, BookgDt as Dt versus DtTm with an offset, and party names directly in Dbtr/Cdtr
// versus wrapped in Pty. Every Posting field must come out equal.
TEST(Camt053, Version02Und08GebenDieselbenUmsaetze)
{
    const QByteArray v02 = uR"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"><BkToCstmrStmt><Stmt>
<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>
<Ntry><Amt Ccy="EUR">42.10</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
<BookgDt><Dt>2026-03-02</Dt></BookgDt><ValDt><Dt>2026-03-03</Dt></ValDt>
<NtryDtls><TxDtls><Refs><EndToEndId>E2E-1</EndToEndId></Refs>
<RltdPties><Dbtr><Nm>Erika Muster</Nm></Dbtr><DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>
<Cdtr><Nm>Ich</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Miete März</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="EUR">5</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>PDNG</Sts><BookgDt><Dt>2026-03-04</Dt></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)"_s.toUtf8();
    const QByteArray v08 = uR"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt><Stmt>
<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>
<Ntry><Amt Ccy="EUR">42.10</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>
<BookgDt><DtTm>2026-03-02T23:30:00+01:00</DtTm></BookgDt><ValDt><Dt>2026-03-03</Dt></ValDt>
<NtryDtls><TxDtls><Refs><EndToEndId>E2E-1</EndToEndId></Refs>
<RltdPties><Dbtr><Pty><Nm>Erika Muster</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>
<Cdtr><Pty><Nm>Ich</Nm></Pty></Cdtr></RltdPties><RmtInf><Ustrd>Miete März</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="EUR">5</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>PDNG</Cd></Sts><BookgDt><Dt>2026-03-04</Dt></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)"_s.toUtf8();
    // The second entry has status PDNG. It is still a posting, and lies reports it through
    // isPending.
    const QList<Posting> alt = Camt053::lies(v02).umsaetze();
    ASSERT_EQ(alt.size(), 2);
    EXPECT_EQ(alt, Camt053::lies(v08).umsaetze());
    EXPECT_EQ(alt[0].counterpartyName, u"Erika Muster"_s);
    EXPECT_EQ(alt[0].counterpartyIBAN, u"DE89370400440532013000"_s);
    // The booking date is expected at 12:00 on 2026-03-02 even for the version-08 DtTm of
    // 23:30+01:00.
    EXPECT_EQ(alt[0].bookingDate, QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    EXPECT_EQ(alt[0].bankReference, u"E2E-1"_s);
    EXPECT_FALSE(alt[0].isPending);
    EXPECT_TRUE(alt[1].isPending);
}

TEST(Camt053, EintraegeWerdenZuUmsaetzen)
{
    // A 64-character lowercase hex string. As NtryRef it is expected to become the posting's id as
    // well as its reference, while the uppercase form stays only a reference.
    const QString hex = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;
    // wirdUmsatz decides whether one posting or one skipped entry is expected. referenz is the
    // expected bankReference. id is an expected id; when it is nullopt, the id must equal
    // Posting::stableID of the posting's own fields.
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
    // The four skipped cases are a negative amount, a missing amount, a comma decimal and a date
    // without zero padding. Among the others, a party name beats AddtlNtryInf, the trimmed
    // AddtlNtryInf serves as name when there is no party, NOTPROVIDED yields to NtryRef,
    // AcctSvcrRef beats EndToEndId, and CDATA text is dropped, leaving the name "Unbekannt".
    const QList<Fall> faelle = {
        { "Lastschrift 12.50", eintrag(u"12.50"_s, u"DBIT"_s), true, "-12.5", "Unbekannt", std::nullopt, std::nullopt },
        { "negativer Betrag", eintrag(u"-12.50"_s, u"DBIT"_s), false, "", "", std::nullopt, std::nullopt },
        { "ohne Betrag", u"<Ntry><BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s, false, "", "", std::nullopt,
            std::nullopt },
        { "Betrag mit Komma", eintrag(u"12,50"_s, u"CRDT"_s), false, "", "", std::nullopt, std::nullopt },
        { "kurzes Buchungsdatum",
            u"<Ntry><Amt Ccy=\"EUR\">1</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2026-3-1</Dt></BookgDt></Ntry>"_s,
            false, "", "", std::nullopt, std::nullopt },
        { "Zusatztext als Name bei Lastschrift",
            eintrag(u"3"_s, u"DBIT"_s,
                u"<AddtlNtryInf>Kartenzahlung</AddtlNtryInf><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>Max</Nm></Dbtr>"
                u"</RltdPties></TxDtls></NtryDtls>"_s),
            true, "-3", "Max", std::nullopt, std::nullopt },
        { "nur Zusatztext", eintrag(u"3"_s, u"DBIT"_s, u"<AddtlNtryInf> Kartenzahlung </AddtlNtryInf>"_s), true, "-3",
            "Kartenzahlung", std::nullopt, std::nullopt },
        { "NOTPROVIDED ist keine Referenz",
            eintrag(u"1"_s, u"CRDT"_s,
                u"<NtryRef>R-7</NtryRef><NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs></TxDtls>"
                u"</NtryDtls>"_s),
            true, "1", "Unbekannt", u"R-7"_s, std::nullopt },
        { "Bankreferenz vor Ende-zu-Ende",
            eintrag(u"1"_s, u"CRDT"_s,
                u"<AcctSvcrRef>B-1</AcctSvcrRef><NtryDtls><TxDtls><Refs><EndToEndId>E-1</EndToEndId></Refs></TxDtls>"
                u"</NtryDtls>"_s),
            true, "1", "Unbekannt", u"B-1"_s, std::nullopt },
        { "eigene Kennung", eintrag(u"1"_s, u"CRDT"_s, u"<NtryRef>"_s + hex + u"</NtryRef>"_s), true, "1", "Unbekannt",
            hex, hex },
        { "Kennung in Großbuchstaben ist keine",
            eintrag(u"1"_s, u"CRDT"_s, u"<NtryRef>"_s + hex.toUpper() + u"</NtryRef>"_s), true, "1", "Unbekannt",
            hex.toUpper(), std::nullopt },
        { "CDATA wird nicht gelesen", eintrag(u"1"_s, u"CRDT"_s, u"<AddtlNtryInf><![CDATA[Geheim]]></AddtlNtryInf>"_s),
            true, "1", "Unbekannt", std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const Camt053::Ergebnis e = Camt053::lies(dokument(f.eintrag));
        // Each case produces exactly one posting or exactly one skip, never both. A skipped entry
        // shows up only in uebersprungen.
        ASSERT_EQ(e.umsaetze().size(), f.wirdUmsatz ? 1 : 0);
        EXPECT_EQ(e.uebersprungen, f.wirdUmsatz ? 0 : 1);
        if (!f.wirdUmsatz)
            continue;
        const Posting p = e.umsaetze().first();
        EXPECT_EQ(p.amount, Decimal::parse(QString::fromUtf8(f.betrag)).value());
        EXPECT_EQ(p.counterpartyName, QString::fromUtf8(f.name));
        EXPECT_EQ(p.bankReference, f.referenz);
        // When a case expects no own id, the posting's id must equal stableID computed from its
        // date, amount, name, purpose and reference.
        EXPECT_EQ(p.id,
            f.id.value_or(Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference)));
    }
}

TEST(Camt053, ZweckUndParteienUeberAlleDetails)
{
    // Two TxDtls blocks in one entry. The purpose lines of both are joined with a space in
    // document order, while the name and IBAN come from the last block that has them, B. Its
    // lowercase, spaced IBAN must come back uppercase without spaces.
    const QString details
        = u"<NtryDtls><TxDtls><RltdPties><Cdtr><Nm>A</Nm></Cdtr></RltdPties>"
          u"<RmtInf><Ustrd>Zeile 1</Ustrd></RmtInf></TxDtls>"
          u"<TxDtls><RltdPties><Cdtr><Nm>B</Nm></Cdtr><CdtrAcct><Id><IBAN>de89 3704 0044 0532 0130 00"
          u"</IBAN></Id></CdtrAcct></RltdPties><RmtInf><Ustrd>Zeile 2</Ustrd></RmtInf></TxDtls></NtryDtls>"_s;
    const Posting p = Camt053::lies(dokument(eintrag(u"7"_s, u"DBIT"_s, details))).umsaetze().first();
    EXPECT_EQ(p.purpose, u"Zeile 1 Zeile 2"_s);
    EXPECT_EQ(p.counterpartyName, u"B"_s);
    EXPECT_EQ(p.counterpartyIBAN, u"DE89370400440532013000"_s);
}

// Texts are taken from the entry that holds them, whatever the entries before held: the
// counterparty account by direction, references that are empty or placeholders left out,
// purpose lines with and without umlauts joined, across statements of one document.
TEST(Camt053, TexteJeEintragUndAuszug)
{
    // Builds a CdtrAcct or DbtrAcct element for the role given.
    const auto konto = [](const QString& rolle, const QString& iban) -> QString {
        return u"<"_s + rolle + u"Acct><Id><IBAN>"_s + iban + u"</IBAN></Id></"_s + rolle + u"Acct>"_s;
    };
    // A debit, so the creditor is the counterparty. The name and EndToEndId are trimmed, the Dbtr
    // account is the own account and is ignored, and a purpose line of only a space and a no-break
    // space is dropped. The blank EndToEndId in the second TxDtls must not replace "E2E-ü".
    const QString erster = eintrag(u"1"_s, u"DBIT"_s,
        u"<NtryDtls><TxDtls><Refs><EndToEndId> E2E-ü </EndToEndId></Refs><RltdPties><Cdtr><Nm> Bäcker Müller </Nm>"
        u"</Cdtr>"_s
            + konto(u"Cdtr"_s, u"de89 3704 0044 0532 0130 00"_s) + konto(u"Dbtr"_s, u"DE02120300000000202051"_s)
            + u"</RltdPties><RmtInf><Ustrd>Brötchen</Ustrd><Ustrd> \u00A0</Ustrd><Ustrd> Zeile 2 </Ustrd></RmtInf>"
              u"</TxDtls><TxDtls><Refs><EndToEndId> </EndToEndId></Refs></TxDtls></NtryDtls>"_s);
    // A credit, so the debtor and its spaced IBAN are taken. " Nonref " after trimming and
    // NOTPROVIDED are both placeholders, so the posting gets no reference at all.
    const QString zweiter = eintrag(u"2"_s, u"CRDT"_s,
        u"<AcctSvcrRef> Nonref </AcctSvcrRef><NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>"
        u"<RltdPties><Dbtr><Nm>Erika</Nm></Dbtr>"_s
            + konto(u"Dbtr"_s, u"DE02 1203 0000 0000 2020 51"_s) + konto(u"Cdtr"_s, u"DE89370400440532013000"_s)
            + u"</RltdPties></TxDtls></NtryDtls>"_s);
    // "NÖNREF" differs from the placeholder by the umlaut and must be kept as a real reference.
    // The same name as the first entry must not be merged with it across statements.
    const QString dritter = eintrag(u"3"_s, u"DBIT"_s,
        u"<AcctSvcrRef>NÖNREF</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Bäcker Müller</Nm></Cdtr>"_s
            + konto(u"Cdtr"_s, u"DE89370400440532013000"_s) + u"</RltdPties></TxDtls></NtryDtls>"_s);
    // Inserting "</Stmt><Stmt>" starts a second statement inside the document built by dokument.
    // The third entry therefore belongs to a statement without an Acct element.
    QByteArray daten = dokument(erster + zweiter + u"</Stmt><Stmt>"_s + dritter);
    const Camt053::Ergebnis e = Camt053::lies(daten);
    ASSERT_EQ(e.auszuege.size(), 2);
    ASSERT_EQ(e.auszuege[0].umsaetze.size(), 2);
    ASSERT_EQ(e.auszuege[1].umsaetze.size(), 1);
    const Posting& a = e.auszuege[0].umsaetze[0];
    EXPECT_EQ(a.counterpartyName, u"Bäcker Müller"_s);
    EXPECT_EQ(a.counterpartyIBAN, u"DE89370400440532013000"_s);
    EXPECT_EQ(a.purpose, u"Brötchen Zeile 2"_s);
    EXPECT_EQ(a.bankReference, u"E2E-ü"_s);
    const Posting& b = e.auszuege[0].umsaetze[1];
    EXPECT_EQ(b.counterpartyName, u"Erika"_s);
    EXPECT_EQ(b.counterpartyIBAN, u"DE02120300000000202051"_s);
    EXPECT_EQ(b.purpose, QString());
    EXPECT_EQ(b.bankReference, std::nullopt);
    const Posting& c = e.auszuege[1].umsaetze[0];
    EXPECT_EQ(c.counterpartyName, a.counterpartyName);
    EXPECT_EQ(c.counterpartyIBAN, u"DE89370400440532013000"_s);
    EXPECT_EQ(c.bankReference, u"NÖNREF"_s);
    // None of these entries has an own id, so each id must equal stableID of its fields. Fields
    // taken from earlier entries would show up here as a mismatch.
    for (const Posting& p : { a, b, c })
        EXPECT_EQ(p.id, Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference));
}

// Two card payments of the same amount at the same shop on one day are two postings.
TEST(Camt053, GleicheEintraegeBleibenBeideErhalten)
{
    // Two identical debits. Without a shared assigner each read starts numbering anew, so the two
    // ids differ within one read but repeat exactly on a second read.
    const QString zweimal = eintrag(u"4.20"_s, u"DBIT"_s) + eintrag(u"4.20"_s, u"DBIT"_s);
    const QList<Posting> erste = Camt053::lies(dokument(zweimal)).umsaetze();
    ASSERT_EQ(erste.size(), 2);
    EXPECT_NE(erste[0].id, erste[1].id);
    EXPECT_EQ(erste, Camt053::lies(dokument(zweimal)).umsaetze()); // ids are stable across reads

    // Pages of one fetch share the assigners, so the same posting on page 2 is a second one.
    Kennungsvergaben kennungen;
    // The same Kennungsvergaben is passed to two one-entry reads. The second read continues the
    // count, so its posting gets the id that the second duplicate got in the two-entry document.
    const Posting seite1 = Camt053::lies(dokument(eintrag(u"4.20"_s, u"DBIT"_s)), kennungen).umsaetze().first();
    const Posting seite2 = Camt053::lies(dokument(eintrag(u"4.20"_s, u"DBIT"_s)), kennungen).umsaetze().first();
    EXPECT_EQ(seite1.id, erste[0].id);
    EXPECT_EQ(seite2.id, erste[1].id);
}

TEST(Camt053, SaldenUndKontoangaben)
{
    // datum is placed inside the outer <Dt>, so callers pass either an inner <Dt> or a <DtTm>.
    const auto saldo = [](const char* art, const char* betrag, const char* richtung, const QString& datum) -> QString {
        return u"<Bal><Tp><CdOrPrtry><Cd>"_s + QString::fromUtf8(art) + u"</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">"_s
            + QString::fromUtf8(betrag) + u"</Amt><CdtDbtInd>"_s + QString::fromUtf8(richtung) + u"</CdtDbtInd><Dt>"_s
            + datum + u"</Dt></Bal>"_s;
    };
    // PRCD 10 with DBIT gives an opening balance of -10. Of the two CLBD balances the later-dated
    // one, which is also listed last, supplies 20.5. CLAV 999 is neither opening nor closing.
    const QString salden = saldo("PRCD", "10", "DBIT", u"<Dt>2026-02-28</Dt>"_s)
        + saldo("CLBD", "1", "CRDT", u"<Dt>2026-03-01</Dt>"_s) + saldo("CLAV", "999", "CRDT", u"<Dt>2026-03-02</Dt>"_s)
        + saldo("CLBD", "20.5", "CRDT", u"<Dt>2026-03-02</Dt>"_s);
    QByteArray daten = dokument(QString(), salden);
    // Adds an account name and a servicer BIC to the Acct element so that bic and anzeigename can
    // be checked.
    daten.replace(
        "<Ccy>EUR</Ccy>", "<Ccy>EUR</Ccy><Nm>Giro</Nm><Svcr><FinInstnId><BIC>BYLADEM1001</BIC></FinInstnId></Svcr>");
    const Camt053::Auszug a = Camt053::lies(daten).auszuege.first();
    // The spaced IBAN written by dokument comes back without spaces.
    EXPECT_EQ(a.iban, u"DE02120300000000202051"_s);
    EXPECT_EQ(a.anfangssaldo, Decimal(-10));
    EXPECT_EQ(a.schlusssaldo, Decimal::parse(u"20.5"));
    EXPECT_EQ(a.schlusssaldoAm, QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    EXPECT_EQ(a.waehrung, u"EUR"_s);
    EXPECT_TRUE(a.fremdeSaldowaehrungen.isEmpty());
    EXPECT_EQ(a.bic, u"BYLADEM1001"_s);
    EXPECT_EQ(a.anzeigename(), u"Giro"_s);

    // A closing balance dated only by DtTm still gives its amount, but schlusssaldoAm stays empty.
    // With no Nm, anzeigename shows the IBAN in groups of four.
    const Camt053::Auszug ohneTag
        = Camt053::lies(dokument(QString(), saldo("CLBD", "1", "CRDT", u"<DtTm>2026-03-01T10:00:00</DtTm>"_s)))
              .auszuege.first();
    EXPECT_EQ(ohneTag.schlusssaldo, Decimal(1));
    EXPECT_FALSE(ohneTag.schlusssaldoAm);
    EXPECT_EQ(ohneTag.anzeigename(), u"DE02 1203 0000 0000 2020 51"_s);
}

// The account's currency (Acct/Ccy) is the statement's: a balance in another currency is left
// out and named, and labels no posting. Without Acct/Ccy the first balance names the currency.
TEST(Camt053, KontowaehrungVorSaldowaehrung)
{
    // zusatz goes between Tp and Amt, so callers can nest other Amt elements before the balance's
    // own amount.
    const auto saldo = [](const char* art, const char* ccy, const char* betrag, const QString& zusatz = {}) -> QString {
        return u"<Bal><Tp><CdOrPrtry><Cd>"_s + QString::fromLatin1(art) + u"</Cd></CdOrPrtry></Tp>"_s + zusatz
            + u"<Amt Ccy=\""_s + QString::fromLatin1(ccy) + u"\">"_s + QString::fromLatin1(betrag)
            + u"</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-03-02</Dt></Dt></Bal>"_s;
    };
    // This entry's Amt has no Ccy attribute, so its posting must take the statement's currency.
    const QString ohneWaehrung = u"<Ntry><Amt>8.85</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
                                 u"<BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s;
    struct Fall
    {
        const char* name;
        // An empty kontowaehrung removes the Ccy element from the account.
        const char* kontowaehrung; // empty: no Acct/Ccy
        QString salden;
        QString eintraege;
        QString waehrung;
        std::optional<Decimal> anfang;
        std::optional<Decimal> schluss;
        QStringList fremde;
        // fremde lists each balance left out for its currency, once per balance, so two JPY
        // balances give two entries. umsatzwaehrungen is the currency of each posting in order.
        QStringList umsatzwaehrungen;
    };
    // An availability block with its own EUR amount, nested inside a balance.
    const QString avlbty = u"<Avlbty><Dt><NbOfDays>1</NbOfDays></Dt><Amt Ccy=\"EUR\">3.00</Amt>"
                           u"<CdtDbtInd>DBIT</CdtDbtInd></Avlbty>"_s;
    // The currency rule in order: Acct/Ccy first, then the first balance, then EUR by default. A
    // balance in another currency gives neither an opening nor a closing value. In the last case a
    // USD credit line and an EUR Avlbty inside a CLBD balance must not replace its own 20.
    const Fall faelle[] = {
        { "balances in yen, the account in euro", "EUR", saldo("PRCD", "JPY", "1000") + saldo("CLBD", "JPY", "9"),
            eintrag(u"8.85"_s, u"DBIT"_s), u"EUR"_s, std::nullopt, std::nullopt, { u"JPY"_s, u"JPY"_s },
            { u"EUR"_s } },
        { "an entry without currency takes the account's, not the balance's", "EUR", saldo("CLBD", "JPY", "9"),
            ohneWaehrung, u"EUR"_s, std::nullopt, std::nullopt, { u"JPY"_s }, { u"EUR"_s } },
        { "one balance in the account's currency, one not", "EUR",
            saldo("PRCD", "EUR", "10") + saldo("CLBD", "USD", "20"), {}, u"EUR"_s, Decimal(10), std::nullopt,
            { u"USD"_s }, {} },
        { "no account currency: the first balance names it", "", saldo("PRCD", "CHF", "10") + saldo("CLBD", "USD", "20"),
            ohneWaehrung, u"CHF"_s, Decimal(10), std::nullopt, { u"USD"_s }, { u"CHF"_s } },
        { "no currency anywhere", "", {}, ohneWaehrung, u"EUR"_s, std::nullopt, std::nullopt, {}, { u"EUR"_s } },
        { "credit line and availability are not the balance", "EUR",
            saldo("CLBD", "EUR", "20", u"<CdtLine><Incl>true</Incl><Amt Ccy=\"USD\">500</Amt></CdtLine>"_s)
                .replace(u"</Dt></Dt></Bal>"_s, u"</Dt></Dt>"_s + avlbty + u"</Bal>"_s),
            {}, u"EUR"_s, std::nullopt, Decimal(20), {}, {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QByteArray daten = dokument(f.eintraege, f.salden);
        // Swaps the EUR account currency for the case's currency, or deletes the element when the
        // case has none.
        daten.replace("<Ccy>EUR</Ccy>", QByteArray(f.kontowaehrung).isEmpty()
                ? QByteArray()
                : "<Ccy>" + QByteArray(f.kontowaehrung) + "</Ccy>");
        const Camt053::Ergebnis e = Camt053::lies(daten);
        const Camt053::Auszug& a = e.auszuege.first();
        EXPECT_EQ(a.waehrung, f.waehrung);
        EXPECT_EQ(a.anfangssaldo, f.anfang);
        EXPECT_EQ(a.schlusssaldo, f.schluss);
        EXPECT_EQ(a.fremdeSaldowaehrungen, f.fremde);
        QStringList umsatzwaehrungen;
        for (const Posting& p : a.umsaetze)
            umsatzwaehrungen.append(p.currencyCode);
        EXPECT_EQ(umsatzwaehrungen, f.umsatzwaehrungen);
    }
}

// Without Acct/Ccy a statement's currency comes from any of its balances, interim ones too,
// else from an entry's own amount, never from a nested one; the reader says whether the
// document named one at all.
TEST(Camt053, WaehrungOhneKontoangabe)
{
    // These balances are dated by DtTm inside Dt, unlike the other tests.
    const auto saldo = [](const char* art, const char* ccy, const char* betrag) -> QString {
        return u"<Bal><Tp><CdOrPrtry><Cd>"_s + QString::fromLatin1(art) + u"</Cd></CdOrPrtry></Tp><Amt Ccy=\""_s
            + QString::fromLatin1(ccy) + u"\">"_s + QString::fromLatin1(betrag)
            + u"</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><DtTm>2026-03-02T10:00:00</DtTm></Dt></Bal>"_s;
    };
    // An empty ccy string gives an Amt without a Ccy attribute; *ccy tests its first character.
    const auto eintragIn = [](const char* ccy, const QString& innen = {}) -> QString {
        const QString attribut = *ccy ? u" Ccy=\""_s + QString::fromLatin1(ccy) + u"\""_s : QString();
        return u"<Ntry><Amt"_s + attribut + u">8.85</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"_s
            + u"<BookgDt><Dt>2026-03-02</Dt></BookgDt>"_s + innen + u"</Ntry>"_s;
    };
    // GBP appears only in nested details, never in an entry's own Amt.
    const QString nurInnen = u"<NtryDtls><TxDtls><AmtDtls><InstdAmt><Amt Ccy=\"GBP\">7.50</Amt></InstdAmt>"
                             u"</AmtDtls></TxDtls></NtryDtls>"_s;
    struct Fall
    {
        const char* name;
        // konto replaces the whole Acct element, so a case can give it a CHF currency or none.
        QString konto; // the Acct element
        QString salden;
        QString eintraege;
        QString waehrung;
        bool angegeben;
        std::optional<Decimal> schluss;
        QStringList umsatzwaehrungen;
    };
    const QString ohneCcy = u"<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>"_s;
    const QString mitCcy = u"<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>CHF</Ccy></Acct>"_s;
    // Interim balances ITBD and ITAV can name the currency, but only CLBD counts as closing. The
    // account's CHF beats a USD balance. The first entry's own Ccy applies to later entries
    // without one. A nested GBP, no currency at all, or a balance without Ccy leaves EUR with
    // waehrungAngegeben false.
    const Fall faelle[] = {
        { "camt.052 with interim balances in USD only", ohneCcy,
            saldo("ITBD", "USD", "120") + saldo("ITAV", "USD", "99"), eintragIn(""), u"USD"_s, true, std::nullopt,
            { u"USD"_s } },
        { "an interim balance names it, the closing one in it is taken", ohneCcy,
            saldo("ITAV", "USD", "99") + saldo("CLBD", "USD", "120"), {}, u"USD"_s, true, Decimal(120), {} },
        { "the account's currency before an interim balance's", mitCcy, saldo("ITBD", "USD", "120"), eintragIn(""),
            u"CHF"_s, true, std::nullopt, { u"CHF"_s } },
        { "no balance: the first entry's own amount", ohneCcy, {}, eintragIn("USD") + eintragIn(""), u"USD"_s, true,
            std::nullopt, { u"USD"_s, u"USD"_s } },
        { "a nested amount names nothing", ohneCcy, {}, eintragIn("", nurInnen), u"EUR"_s, false, std::nullopt,
            { u"EUR"_s } },
        { "no currency anywhere", ohneCcy, {}, eintragIn(""), u"EUR"_s, false, std::nullopt, { u"EUR"_s } },
        { "balance without a currency", ohneCcy,
            u"<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt>5</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>"_s, {},
            u"EUR"_s, false, Decimal(5), {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The document is a BkToCstmrAcctRpt with Rpt and no namespace, so report elements must be
        // read like statement elements.
        const QByteArray daten = (u"<Document><BkToCstmrAcctRpt><Rpt>"_s + f.konto + f.salden + f.eintraege
            + u"</Rpt></BkToCstmrAcctRpt></Document>"_s)
                                     .toUtf8();
        // value(0) yields a default Auszug if no statement was read, so the field checks still
        // run.
        const Camt053::Auszug a = Camt053::lies(daten).auszuege.value(0);
        EXPECT_EQ(a.waehrung, f.waehrung);
        EXPECT_EQ(a.waehrungAngegeben, f.angegeben);
        EXPECT_EQ(a.schlusssaldo, f.schluss);
        // In every case all balances share the chosen currency or have none, so no balance is ever
        // listed as foreign.
        EXPECT_TRUE(a.fremdeSaldowaehrungen.isEmpty());
        QStringList umsatzwaehrungen;
        for (const Posting& p : a.umsaetze)
            umsatzwaehrungen.append(p.currencyCode);
        EXPECT_EQ(umsatzwaehrungen, f.umsatzwaehrungen);
    }
}

TEST(Camt053, PraefixeUndNamensraeumeZaehlenNicht)
{
    // The prefix doc and the namespace urn:falsch must not matter; only the local element names
    // are matched.
    const QByteArray daten = uR"(<doc:Document xmlns:doc="urn:falsch"><doc:BkToCstmrAcctRpt><doc:Rpt>
<doc:Ntry><doc:Amt Ccy="EUR">1.5</doc:Amt><doc:CdtDbtInd>CRDT</doc:CdtDbtInd>
<doc:BookgDt><doc:Dt>2026-01-31</doc:Dt></doc:BookgDt></doc:Ntry></doc:Rpt></doc:BkToCstmrAcctRpt></doc:Document>)"_s
                                 .toUtf8();
    const Camt053::Ergebnis e = Camt053::lies(daten);
    ASSERT_EQ(e.umsaetze().size(), 1);
    EXPECT_EQ(e.umsaetze().first().amount, Decimal::parse(u"1.5"));
    // The document has no Acct element, so the display name is the fixed fallback text.
    EXPECT_EQ(e.auszuege.first().anzeigename(), u"Importiertes Konto"_s);
}

TEST(Camt053, FehlerfaelleUndGrenzen)
{
    using Art = Camt053::LeseFehler::Art;
    // A valid one-entry document. Cutting its last 20 bytes leaves unclosed elements.
    const QByteArray gut = dokument(eintrag(u"1"_s, u"CRDT"_s));
    struct Fall
    {
        const char* was;
        QByteArray daten;
        Art art;
    };
    // An empty input, a truncated one and binary bytes all fail as kaputt. A camt.054 root gives
    // keinCamt, a statement document without any Stmt gives leer, and 600 nested <a> elements
    // exceed the nesting limit and fail as kaputt.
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
        + dokument(eintrag(u"1"_s, u"DBIT"_s, u"<AddtlNtryInf>&x;</AddtlNtryInf>"_s));
    // The XML declaration must come first, so it is removed rather than left behind the DOCTYPE
    // placed before it.
    mitEntitaet.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
    // The entity's text stays empty, so AddtlNtryInf supplies no name and the fallback "Unbekannt"
    // is used.
    EXPECT_EQ(Camt053::lies(mitEntitaet).umsaetze().first().counterpartyName, u"Unbekannt"_s);
}

// A hostile entry cannot make the reader keep more than a bounded amount of text: each
// element's text is cut and only so many purpose lines are kept.
TEST(Camt053, LangeTexteUndVieleZweckzeilenWerdenBegrenzt)
{
    // The first purpose line has 100000 characters and is followed by 149 more, 150 lines in all.
    // AddtlNtryInf also has 100000 characters.
    const QString langeZeile(100'000, u'a');
    QString details = u"<NtryDtls><TxDtls><RmtInf><Ustrd>"_s + langeZeile + u"</Ustrd>"_s;
    for (int i = 0; i < 149; ++i)
        details += u"<Ustrd>z</Ustrd>"_s;
    details += u"</RmtInf></TxDtls></NtryDtls><AddtlNtryInf>"_s + QString(100'000, u'b') + u"</AddtlNtryInf>"_s;
    const Posting p = Camt053::lies(dokument(eintrag(u"7"_s, u"DBIT"_s, details))).umsaetze().first();

    // The expected purpose is the first line cut to 64 * 1024 characters plus 99 "z" lines, so
    // only 100 lines are kept. The name is AddtlNtryInf cut to the same length.
    QString erwartet(64 * 1024, u'a');
    for (int i = 0; i < 99; ++i)
        erwartet += u" z"_s;
    EXPECT_EQ(p.purpose, erwartet);
    EXPECT_EQ(p.counterpartyName, QString(64 * 1024, u'b'));
}

// A returned payment names the parties of the original payment: the counterparty is the
// party that is not the account owner, and a bank reference "NONREF" is no reference.
TEST(Camt053, RueckgabenUndLeereReferenzen)
{
    // Debtor Erika with her IBAN, and the creditor with the IBAN that dokument uses as the own
    // account.
    const QString parteien = u"<RltdPties><Dbtr><Nm>Erika Zahler</Nm></Dbtr>"
                             u"<DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>"
                             u"<Cdtr><Nm>Kontoinhaber GmbH</Nm></Cdtr>"
                             u"<CdtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></CdtrAcct></RltdPties>"_s;
    // A return-information block. Its presence makes the reader take the party on the other side
    // than the direction alone would.
    const QString rueckgabe = u"<RtrInf><Rsn><Cd>AC04</Cd></Rsn></RtrInf>"_s;
    struct Fall
    {
        const char* was;
        QString richtung;
        QString details;
        QString name;
        QString iban;
        std::optional<QString> referenz;
    };
    // Plain DBIT gives the creditor and plain CRDT gives the debtor. With RtrInf the choice flips,
    // so a returned debit names the debtor and a returned credit names the creditor.
    const QList<Fall> faelle = {
        { "zurückgegebene Lastschrift", u"DBIT"_s, parteien + rueckgabe, u"Erika Zahler"_s, u"DE89370400440532013000"_s,
            u"E2E-1"_s },
        { "zurückgekommene Überweisung", u"CRDT"_s, parteien + rueckgabe, u"Kontoinhaber GmbH"_s,
            u"DE02120300000000202051"_s, u"E2E-1"_s },
        { "Überweisung", u"DBIT"_s, parteien, u"Kontoinhaber GmbH"_s, u"DE02120300000000202051"_s, u"E2E-1"_s },
        { "Gutschrift", u"CRDT"_s, parteien, u"Erika Zahler"_s, u"DE89370400440532013000"_s, u"E2E-1"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Both AcctSvcrRef values are NONREF in different case and are ignored as placeholders, so
        // the reference falls through to EndToEndId E2E-1.
        const QString innen = u"<AcctSvcrRef>NONREF</AcctSvcrRef><NtryDtls><TxDtls><Refs>"
                              u"<AcctSvcrRef>nonref</AcctSvcrRef><EndToEndId>E2E-1</EndToEndId></Refs>"_s
            + f.details + u"</TxDtls></NtryDtls>"_s;
        const Camt053::Ergebnis e = Camt053::lies(dokument(eintrag(u"12.00"_s, f.richtung, innen)));
        ASSERT_EQ(e.umsaetze().size(), 1);
        const Posting p = e.umsaetze().first();
        EXPECT_EQ(p.counterpartyName, f.name);
        EXPECT_EQ(p.counterpartyIBAN, f.iban);
        EXPECT_EQ(p.bankReference, f.referenz);
    }
}

// What the XML parser makes of entities, character sets and odd markup: internal entities
// and character references are text, external ones stay empty and are never fetched,
// CDATA is not taken, an entity that expands without bound is refused.
TEST(Camt053, EntitaetenZeichensaetzeUndMarkup)
{
    // Replaces the XML declaration with doctype, or removes it when doctype is empty, and puts
    // zusatz in place of the single "@" in AddtlNtryInf.
    const auto mitZusatz = [](const QByteArray& doctype, const QByteArray& zusatz) {
        QByteArray d = dokument(eintrag(u"1"_s, u"DBIT"_s, u"<AddtlNtryInf>@</AddtlNtryInf>"_s));
        d.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", doctype);
        d.replace("@", zusatz);
        return d;
    };
    // Entity a is 10 characters and each of b to j holds ten references to the one before. j
    // therefore expands to 10^10 characters, and the reader must refuse it rather than build it.
    QByteArray lachen = "<!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        lachen += "<!ENTITY " + QByteArray(1, c) + " \""
            + QByteArray("&" + QByteArray(1, char(c - 1)) + ";").repeated(10) + "\">";
    lachen += "]>";
    struct Fall
    {
        const char* was;
        QByteArray daten;
        QString name; // empty: the read fails as broken XML
    };
    // An internal entity and character references turn into text. An external general entity stays
    // empty. An external parameter entity and an external DTD are not loaded and do not stop the
    // read. CDATA is dropped while the text after it is kept, and a comment splits no text.
    // Latin-1 works when declared, while an undeclared Latin-1 byte and an unknown entity fail.
    const QList<Fall> faelle = {
        { "interne Entität",
            mitZusatz("<!DOCTYPE Document [<!ENTITY n \"Muster &amp; Co\">]>", "&n; &lt;&#228;&#x20AC;"),
            u"Muster & Co <ä€"_s },
        { "externe Entität", mitZusatz("<!DOCTYPE Document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>", "&x;&x;"),
            u"Unbekannt"_s },
        { "externe Parameterentität",
            mitZusatz("<!DOCTYPE Document [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]>", "Name"), u"Name"_s },
        { "externe DTD", mitZusatz("<!DOCTYPE Document SYSTEM \"file:///etc/passwd\">", "Name"), u"Name"_s },
        { "CDATA", mitZusatz(QByteArray(), "<![CDATA[versteckt]]>sichtbar"), u"sichtbar"_s },
        { "Kommentar im Text", mitZusatz(QByteArray(), "Mus<!-- x -->ter"), u"Muster"_s },
        { "ISO 8859-1", mitZusatz("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "M\xFCller"), u"Müller"_s },
        { "Milliarde Lacher", mitZusatz(lachen, "&j;"), QString() },
        { "unbekannte Entität", mitZusatz(QByteArray(), "&fehlt;"), QString() },
        { "kein UTF-8", mitZusatz(QByteArray(), "M\xFCller"), QString() },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // An empty expected name marks a case that must fail as broken XML.
        if (f.name.isEmpty()) {
            EXPECT_EQ(fehlerArt(f.daten), Camt053::LeseFehler::Art::kaputt);
            continue;
        }
        const Camt053::Ergebnis e = Camt053::lies(f.daten);
        ASSERT_EQ(e.umsaetze().size(), 1);
        EXPECT_EQ(e.umsaetze().first().counterpartyName, f.name);
    }

    // UTF-16 with its byte-order mark reads as the same document.
    const QByteArray utf8 = mitZusatz(QByteArray(), "Bäcker");
    // The byte-order mark FF FE marks little-endian UTF-16, and the code units are appended in the
    // machine's own byte order. The source document has no XML declaration, so none contradicts
    // the encoding.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString text = QString::fromUtf8(utf8);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The whole Ergebnis is compared, not just one field.
    EXPECT_EQ(Camt053::lies(utf16), Camt053::lies(utf8));
}

// Nesting beyond what a statement needs is refused with its own message, not the parser's.
TEST(Camt053, ZuTiefeVerschachtelungNenntDenGrund)
{
    try {
        // Nesting 600 levels deep must give this fixed German reason rather than the parser's own
        // text.
        Camt053::lies(QByteArray("<a>").repeated(600));
        ADD_FAILURE() << "kein Fehler";
    } catch (const Camt053::LeseFehler& e) {
        EXPECT_EQ(e.text(), u"Die XML-Datei ließ sich nicht lesen: Die Elemente sind zu tief verschachtelt."_s);
    }
}

// The parser's own messages are English: the user reads a German reason instead.
TEST(Camt053, XmlFehlerSindDeutsch)
{
    // The reader prefixes every reason with the same German sentence and adds a line number where
    // the parser reports one. The documents from dokument are a single line, so truncation reports
    // Zeile 1, and the newline in the mis-closed case makes it Zeile 2.
    const QByteArray gut = dokument(eintrag(u"1"_s, u"CRDT"_s));
    const struct
    {
        const char* was;
        QByteArray daten;
        QString grund;
    } faelle[] = {
        { "abgeschnitten", gut.left(gut.size() - 20),
            u"Die Datei endet, bevor alle Elemente geschlossen sind. (Zeile 1)"_s },
        { "falsch geschlossen", QByteArray("<Document>\n<a></b></Document>"),
            u"Ein Element wird unter einem anderen Namen geschlossen, als es geöffnet wurde. (Zeile 2)"_s },
        { "binär", QByteArray("\x00\x01\xff binär", 10), u"Die Datei enthält kein XML-Dokument."_s },
        // libxml2 calls all of these an empty document; only the first three are.
        { "leer", QByteArray(), u"Die Datei ist leer."_s },
        { "nur Leerzeilen", QByteArray(" \r\n\t\n\n"), u"Die Datei ist leer."_s },
        { "nur Byte-Order-Mark", QByteArray("\xEF\xBB\xBF\n"), u"Die Datei ist leer."_s },
        { "CSV", QByteArray("Buchungstag;Betrag\n02.03.2026;-12,50\n"), u"Die Datei enthält kein XML-Dokument."_s },
        { "MT940", QByteArray(":20:STARTUMS\r\n:25:12030000/202051\r\n"), u"Die Datei enthält kein XML-Dokument."_s },
        { "PDF", QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\n"), u"Die Datei enthält kein XML-Dokument."_s },
        { "nur XML-Deklaration", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"),
            u"Die Datei enthält kein XML-Dokument."_s },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        try {
            Camt053::lies(f.daten);
            ADD_FAILURE() << "kein Fehler";
        } catch (const Camt053::LeseFehler& e) {
            EXPECT_EQ(e.art(), Camt053::LeseFehler::Art::kaputt);
            // Comparing std::string values makes gtest print both texts readably on a mismatch.
            EXPECT_EQ(
                e.text().toStdString(), QString(u"Die XML-Datei ließ sich nicht lesen: "_s + f.grund).toStdString());
        }
    }
}

// Postings are made on a second thread in batches: over many batches, several statements
// and entries outside any statement, every posting keeps its place, its texts and the id
// that numbering the repeated contents in document order gives.
TEST(Camt053, VieleEintraegeBehaltenReihenfolgeUndKennungen)
{
    // Each statement gets its own IBAN, so the two statements draw ids from different assigners.
    const auto konto = [](const char* iban) -> QString {
        return u"<Acct><Id><IBAN>"_s + QString::fromUtf8(iban) + u"</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s;
    };
    // Seven contents repeat over the entries, so most ids carry a number; every fifth entry
    // has no booking date and is skipped.
    const auto eintraege = [](int von, int bis) -> QString {
        // Entry i has amount 1 + i % 7 and counterparty "Händler" plus i % 7, so only seven
        // contents repeat. AddtlNtryInf "Nr. i" becomes transactionText, since a party name
        // exists. Entries with i % 5 == 4 lack BookgDt and are skipped.
        QString text;
        for (int i = von; i < bis; ++i) {
            const QString tag = i % 5 == 4 ? QString() : u"<BookgDt><Dt>2026-03-02</Dt></BookgDt>"_s;
            text += u"<Ntry><Amt Ccy=\"EUR\">"_s + QString::number(1 + i % 7) + u"</Amt><CdtDbtInd>DBIT</CdtDbtInd>"_s
                + tag + u"<NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Händler "_s + QString::number(i % 7)
                + u"</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Kauf</Ustrd></RmtInf></TxDtls></NtryDtls>"_s
                + u"<AddtlNtryInf>Nr. "_s + QString::number(i) + u"</AddtlNtryInf></Ntry>"_s;
        }
        return text;
    };
    // Entries 0 to 2599 belong to the first statement, 2600 to 2602 lie between the statements,
    // and 2603 to 2639 belong to the second.
    constexpr int erste = 2600; // more than the ring of batches holds at once
    const QByteArray daten = (u"<Document><BkToCstmrStmt><Stmt>"_s + konto("DE02120300000000202051")
        + eintraege(0, erste) + u"</Stmt>"_s + eintraege(erste, erste + 3) + u"<Stmt>"_s
        + konto("DE89370400440532013000") + eintraege(erste + 3, erste + 40) + u"</Stmt></BkToCstmrStmt></Document>"_s)
                                 .toUtf8();
    Kennungsvergaben kennungen;
    const Camt053::Ergebnis e = Camt053::lies(daten, kennungen);
    ASSERT_EQ(e.auszuege.size(), 2);
    // Of 2640 entries every fifth has no date, so 528 are skipped.
    EXPECT_EQ(e.uebersprungen, (erste + 40) / 5);

    // The reference: the same postings numbered one by one, the entries outside a
    // statement (on no account) included, although they are dropped.
    Kennungsvergaben erwartet;
    // i is shared by the three pruefe calls, so each call continues at the entry where the
    // previous one stopped.
    int i = 0;
    // Rebuilds the expected posting for each dated entry and draws its id from the reference
    // assigner keyed by the statement's IBAN. It then checks the next actual posting in order and
    // at the end that every posting was consumed.
    const auto pruefe = [&](const QList<Posting>& umsaetze, const QString& iban, int bis) {
        qsizetype n = 0;
        for (; i < bis; ++i) {
            if (i % 5 == 4)
                continue;
            SCOPED_TRACE(i);
            Posting soll;
            soll.bookingDate = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
            soll.amount = Decimal(-(1 + i % 7));
            soll.counterpartyName = u"Händler "_s + QString::number(i % 7);
            soll.purpose = u"Kauf"_s;
            // The id is drawn before the outside-statement check, so dropped postings still
            // advance the count under the empty key.
            const QString id = erwartet.fuer(iban).kennung(soll);
            if (umsaetze.isEmpty())
                continue; // outside a statement
            ASSERT_LT(n, umsaetze.size());
            const Posting& p = umsaetze[n++];
            EXPECT_EQ(p.amount, soll.amount);
            EXPECT_EQ(p.counterpartyName, soll.counterpartyName);
            EXPECT_EQ(p.transactionText, u"Nr. "_s + QString::number(i));
            EXPECT_EQ(p.id, id);
        }
        EXPECT_EQ(n, umsaetze.size());
    };
    pruefe(e.auszuege[0].umsaetze, u"DE02120300000000202051"_s, erste);
    // The three entries between the statements are all dated, so each uses one number from the
    // empty-key assigner.
    pruefe({}, QString(), erste + 3);
    pruefe(e.auszuege[1].umsaetze, u"DE89370400440532013000"_s, erste + 40);

    // The assigners go on counting where the document ended.
    Posting weiter;
    // An eighth Händler 0 posting. The ids it gets from the read's assigner and from the reference
    // one must match under both keys, so the numbering continues after the read.
    weiter.bookingDate = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    weiter.amount = Decimal(-1);
    weiter.counterpartyName = u"Händler 0"_s;
    weiter.purpose = u"Kauf"_s;
    EXPECT_EQ(kennungen.fuer(QString()).kennung(weiter), erwartet.fuer(QString()).kennung(weiter));
    EXPECT_EQ(kennungen.fuer(u"DE02120300000000202051"_s).kennung(weiter),
        erwartet.fuer(u"DE02120300000000202051"_s).kennung(weiter));
}

// An entry keeps its texts in one buffer: texts read again and again, interleaved with
// each other and with purpose lines, still give the last text of each element and every
// purpose line in order, also once the buffer has been compacted.
TEST(Camt053, WechselndeTexteEinesEintrags)
{
    // Twenty TxDtls blocks in one entry, each with a 5000-character name of letter a+k and a
    // purpose line Zk, interleaved with a 5000-character AddtlNtryInf of letter A+k.
    QString innen;
    for (int k = 0; k < 20; ++k) {
        innen += u"<NtryDtls><TxDtls><RltdPties><Cdtr><Nm>"_s + QString(5000, QChar(u'a' + k))
            + u"</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Z"_s + QString::number(k)
            + u"</Ustrd></RmtInf></TxDtls></NtryDtls><AddtlNtryInf>"_s + QString(5000, QChar(u'A' + k))
            + u"</AddtlNtryInf>"_s;
    }
    const QList<Posting> umsaetze = Camt053::lies(dokument(eintrag(u"1"_s, u"DBIT"_s, innen))).umsaetze();
    ASSERT_EQ(umsaetze.size(), 1);
    const Posting& p = umsaetze.first();
    // The last block has k = 19, so the name is 't' repeated and the transaction text is 'T'
    // repeated, while the purpose keeps all twenty lines Z0 to Z19 in order.
    EXPECT_EQ(p.counterpartyName, QString(5000, u't'));
    EXPECT_EQ(p.transactionText, QString(5000, u'T'));
    QStringList zeilen;
    for (int k = 0; k < 20; ++k)
        zeilen += u"Z"_s + QString::number(k);
    EXPECT_EQ(p.purpose, zeilen.join(u' '));
}

// A statement opened inside an entry (a broken document) ends the outer statement's
// postings as ever; the entry around it keeps what it read before and after, and its
// posting, dropped outside any statement, still counts for the ids of the fetch.
TEST(Camt053, AuszugInnerhalbEinesEintrags)
{
    // The second entry holds an empty Stmt between its direction and its booking date, so the
    // entry's amount is read before the inner statement and its date after it.
    const QByteArray daten = dokument(eintrag(u"2"_s, u"CRDT"_s)
        + u"<Ntry><Amt Ccy=\"EUR\">1</Amt><CdtDbtInd>CRDT</CdtDbtInd><Stmt></Stmt>"
          u"<BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s);
    Kennungsvergaben kennungen;
    const Camt053::Ergebnis e = Camt053::lies(daten, kennungen);
    // Only the inner statement is reported, with no postings, and the outer statement with the
    // first entry is not in the result.
    ASSERT_EQ(e.auszuege.size(), 1); // the inner one
    EXPECT_TRUE(e.auszuege.first().umsaetze.isEmpty());
    // The entry around the inner statement still has both amount and date, so it is not skipped.
    EXPECT_EQ(e.uebersprungen, 0);

    Posting gleich;
    // Matches the contents of the entry around the inner statement: 1 EUR credit, no party, no
    // purpose.
    gleich.bookingDate = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    gleich.amount = Decimal(1);
    gleich.counterpartyName = u"Unbekannt"_s;
    Kennungsvergaben erwartet;
    // One id drawn beforehand stands for the dropped posting, so the shared assigner must already
    // have counted it under the empty key.
    erwartet.fuer(QString()).kennung(gleich);
    EXPECT_EQ(kennungen.fuer(QString()).kennung(gleich), erwartet.fuer(QString()).kennung(gleich));
}
