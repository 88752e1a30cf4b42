/*
 * Tests the helpers that turn bank replies into stored account data. They match reported accounts
 * to stored BankAccount records and build the account reference a dialog needs. They carry camt
 * and MT940 statements into a copy of an account and apply balances and securities holdings to it.
 * They also turn orders held at the bank into Zahlungsauftrag values. Small builders assemble camt
 * XML from fragments, so each case spells out only the element it varies. All times use one fixed
 * moment in Europe/Berlin, so history entries are compared as Berlin calendar days.
 */
#include "fints/dialog/Bankergebnisse.h"
#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

const QTimeZone berlin("Europe/Berlin");
// The fixed "now": results are checked against it for lastUpdate and for undated balances.
const QDateTime jetzt(QDate(2026, 3, 10), QTime(9, 30), berlin);

// A reported account at bank 12030000. The tests pass an empty IBAN and an absent IBAN as separate
// cases.
FinTS::GemeldetesKonto gemeldet(const QString& nummer, std::optional<QString> iban)
{
    FinTS::GemeldetesKonto k;
    k.kontonummer = nummer;
    k.bankleitzahl = u"12030000"_s;
    k.iban = std::move(iban);
    return k;
}

BankAccount gespeichert(const QString& id)
{
    BankAccount a;
    a.id = id;
    return a;
}

// A closing balance (type CLBD) as a credit in EUR on the given date.
QString bal(const char* betrag, const char* datum)
{
    return u"<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">"_s + QString::fromUtf8(betrag)
        + u"</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>"_s + QString::fromUtf8(datum) + u"</Dt></Dt></Bal>"_s;
}

QString stmt(const QString& inhalt)
{
    // Every statement is for the same IBAN in EUR.
    return u"<Stmt><Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s + inhalt + u"</Stmt>"_s;
}

QString ntry(const char* betrag)
{
    // A booked credit entry dated 2 March 2026.
    return u"<Ntry><Amt Ccy=\"EUR\">"_s + QString::fromUtf8(betrag)
        + u"</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s;
}

QByteArray camt(const QString& auszuege)
{
    return (u"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
            u"<BkToCstmrStmt>"_s
        + auszuege + u"</BkToCstmrStmt></Document>"_s)
        .toUtf8();
}

// Turns the balance history into Berlin dates and amounts. An absent history gives an empty list.
QList<std::pair<QDate, Decimal>> verlauf(const BankAccount& a)
{
    QList<std::pair<QDate, Decimal>> v;
    for (const Saldostand& s : a.saldostaende.value_or(QList<Saldostand>()))
        v.append({ s.tag.toTimeZone(berlin).date(), s.betrag });
    return v;
}

} // namespace

TEST(Bankergebnisse, ReportedAccountsAndStoredOnes)
{
    // An empty IBAN is treated like none, so the id is made from the bank code and the account
    // number.
    const auto ohneIBAN = gemeldet(u"1234"_s, u""_s);
    EXPECT_EQ(FinTS::kontokennung(ohneIBAN), u"12030000:1234"_s);
    EXPECT_EQ(FinTS::neuesKonto(ohneIBAN, u"Giro"_s, u"banknote"_s, std::nullopt).id, u"12030000:1234"_s);

    auto mitIBAN = gemeldet(u"1234"_s, u"DE02120300000000202051"_s);
    mitIBAN.waehrung = u"CHF"_s;
    mitIBAN.inhaber = u"Erika Muster"_s;
    mitIBAN.kontoart = 1;
    // With an IBAN, the id uses it instead of the number. Currency and owner come from the report,
    // kontoart 1 maps to the giro label, and the display name and icon come from the arguments.
    const BankAccount neu = FinTS::neuesKonto(mitIBAN, u"Mein Giro"_s, u"creditcard"_s, u"blau"_s);
    EXPECT_EQ(neu.id, u"12030000:DE02120300000000202051"_s);
    EXPECT_EQ(neu.currencyCode, u"CHF"_s);
    EXPECT_EQ(neu.owner, u"Erika Muster"_s);
    EXPECT_EQ(neu.kontoart, FinTS::bezeichnung(FinTS::Kontoart::giro));
    EXPECT_EQ(neu.displayName, u"Mein Giro"_s);
    EXPECT_EQ(neu.accountNumber, u"1234"_s);

    BankAccount gruppiert = gespeichert(u"x"_s);
    // The stored IBAN is lowercase and grouped by four. The "IBAN in groups" case shows it still
    // matches the reported one.
    gruppiert.iban = u"de02 1203 0000 0000 2020 51"_s;
    BankAccount andereBank = gespeichert(u"50010517:1234"_s);
    andereBank.accountNumber = u"1234"_s;
    BankAccount gleicheNummer = gespeichert(u"12030000:ALT"_s);
    gleicheNummer.accountNumber = u"1234"_s;
    struct Fall
    {
        const char* name;
        FinTS::GemeldetesKonto konto;
        QList<BankAccount> gespeicherte;
        bool da;
    };
    // A match is the same id, the same IBAN, or the same account number. The two number cases show
    // that the number only counts when the stored id carries the reporting bank's code.
    const Fall faelle[] = {
        { "same id", ohneIBAN, { gespeichert(u"12030000:1234"_s) }, true },
        { "IBAN in groups", mitIBAN, { gruppiert }, true },
        { "number at another bank", ohneIBAN, { andereBank }, false },
        { "number at the same bank", ohneIBAN, { gleicheNummer }, true },
        { "nothing", mitIBAN, {}, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(FinTS::stehtSchonDa(f.konto, f.gespeicherte), f.da);
    }

    // The anonymous stand-in some banks list is no account; the same number with an IBAN is.
    auto anonym = gemeldet(u"9999999999"_s, std::nullopt);
    anonym.inhaber = u"anonym"_s;
    EXPECT_FALSE(anonym.istKonto());
    // An empty IBAN is no better than an absent one for this number.
    EXPECT_FALSE(gemeldet(u"9999999999"_s, u""_s).istKonto());
    EXPECT_TRUE(gemeldet(u"9999999999"_s, u"DE02120300000000202051"_s).istKonto());
    EXPECT_TRUE(ohneIBAN.istKonto());
}

TEST(Bankergebnisse, AccountReference)
{
    auto g = gemeldet(u"1234"_s, u"DE02120300000000202051"_s);
    g.erlaubteVorfaelle = { u"HKCCS"_s };
    BankAccount konto = gespeichert(u"12030000:DE02120300000000202051"_s);
    konto.bic = u"BYLADEM1001"_s;
    // The first reported account has neither a matching number nor an IBAN. The second matches the
    // stored id's IBAN and supplies the account number and allowed transactions, while the BIC
    // comes from the stored account.
    const FinTS::Kontobezug bezug = FinTS::kontobezug(konto, { gemeldet(u"9"_s, {}), g }, u"12030000"_s);
    EXPECT_EQ(bezug.kontonummer, u"1234"_s);
    EXPECT_EQ(bezug.erlaubteVorfaelle, QStringList { u"HKCCS"_s });
    EXPECT_EQ(bezug.bic, u"BYLADEM1001"_s);

    BankAccount ohneNummer = gespeichert(u"12030000:ABC"_s);
    ohneNummer.bic = u"XYZ"_s;
    // With nothing reported, the account number falls back to the whole stored id, the bank code
    // comes from the argument, and the country code is fixed at 280.
    const FinTS::Kontobezug eigen = FinTS::kontobezug(ohneNummer, {}, u"12030000"_s);
    EXPECT_EQ(eigen.kontonummer, u"12030000:ABC"_s);
    EXPECT_EQ(eigen.bankleitzahl, u"12030000"_s);
    EXPECT_EQ(eigen.laendercode, u"280"_s);
    EXPECT_TRUE(eigen.erlaubteVorfaelle.isEmpty());
    EXPECT_EQ(eigen.bic, u"XYZ"_s);
}

TEST(Bankergebnisse, CamtAndMT940Statements)
{
    BankAccount konto = gespeichert(u"12030000:DE02120300000000202051"_s);
    konto.balance = Decimal(7);
    // Balance 7 and pending 3 are set so the tests can see what fortgeschrieben keeps, replaces or
    // clears.
    konto.pendingTotal = Decimal(3);

    // The latest statement with a closing balance decides; an unreadable page is skipped;
    // two balances of one day keep the later one.
    const QList<QByteArray> seiten { camt(stmt(bal("10", "2026-03-01") + ntry("1")) + stmt(bal("20", "2026-03-01"))),
        "kaputt", camt(stmt(ntry("2"))) };
    // Works on a copy: the original account still has balance 7 afterwards.
    const auto f = FinTS::fortgeschrieben(konto, seiten, jetzt, berlin);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->schlusssaldo);
    // Both statements on the first page close on 1 March, and the later one (20) wins for both the
    // balance and the history.
    EXPECT_EQ(f->konto.balance, Decimal(20));
    // One posting comes from the first page and one from the third; the unreadable page adds none.
    EXPECT_EQ(f->konto.postings.size(), 2);
    // The pending total is cleared once statements are applied.
    EXPECT_EQ(f->konto.pendingTotal, Decimal());
    EXPECT_EQ(f->konto.lastUpdate, jetzt);
    EXPECT_EQ(verlauf(f->konto), (QList<std::pair<QDate, Decimal>> { { QDate(2026, 3, 1), Decimal(20) } }));
    EXPECT_EQ(konto.balance, Decimal(7));
    // The list lacks what the unreadable page held.
    EXPECT_EQ(f->unlesbareDokumente, 1);
    // uebersprungen counts unusable entries, not unreadable pages.
    EXPECT_EQ(f->uebersprungen, 0);

    // An unreadable page beside readable ones that bring nothing may have held everything: the
    // reply cannot be read, it did not come empty. Nothing readable at all, likewise.
    EXPECT_THROW(FinTS::fortgeschrieben(konto, { "kaputt", camt(stmt({})) }, jetzt, berlin), Camt053::LeseFehler);
    EXPECT_THROW(FinTS::fortgeschrieben(konto, { "kaputt", "auch kaputt" }, jetzt, berlin), Camt053::LeseFehler);
    // Without a closing balance, schlusssaldo is false and the balance stays at 7.
    const auto ohneSaldo = FinTS::fortgeschrieben(konto, { camt(stmt(ntry("1"))) }, jetzt, berlin);
    ASSERT_TRUE(ohneSaldo);
    EXPECT_FALSE(ohneSaldo->schlusssaldo);
    EXPECT_EQ(ohneSaldo->konto.balance, Decimal(7));
    // An entry the reader cannot make a posting of is counted: the list lacks it.
    const auto ohneBetrag = FinTS::fortgeschrieben(konto,
        { camt(stmt(ntry("1")
            + u"<Ntry><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s)) },
        jetzt, berlin);
    ASSERT_TRUE(ohneBetrag);
    EXPECT_EQ(ohneBetrag->konto.postings.size(), 1);
    // The entry without an amount is counted as skipped, and the page itself still counts as
    // readable.
    EXPECT_EQ(ohneBetrag->uebersprungen, 1);
    EXPECT_EQ(ohneBetrag->unlesbareDokumente, 0);

    // MT940: only the last statement sets the balance; dated earlier ones enter the history.
    // (The reader joins statements of one account, so the second names another.)
    const QString mt940 = u":20:STARTUMS\n:25:12030000/1234\n:28C:1\n:60F:C260301EUR100,00\n"
                          u":61:260302C5,00NTRFNONREF\n:86:166?20Eins\n:62F:C260302EUR105,00\n-\n"
                          u":20:STARTUMS\n:25:12030000/5678\n:28C:2\n:60F:C260302EUR105,00\n"
                          u":61:260303C1,00NTRFNONREF\n:86:166?20Zwei\n-\n"_s;
    const auto m = FinTS::fortgeschriebenAusMT940(konto, mt940, jetzt, berlin);
    ASSERT_TRUE(m);
    // The last statement has no :62F: closing line, so there is no closing balance and the balance
    // stays at 7.
    EXPECT_FALSE(m->schlusssaldo);
    EXPECT_EQ(m->konto.balance, Decimal(7));
    EXPECT_EQ(m->konto.postings.size(), 2);
    // The first statement's closing 105 on 2 March enters the history.
    EXPECT_EQ(verlauf(m->konto), (QList<std::pair<QDate, Decimal>> { { QDate(2026, 3, 2), Decimal(105) } }));
    // Text without any statement throws instead of returning an empty result.
    EXPECT_THROW(FinTS::fortgeschriebenAusMT940(konto, u"kein MT940"_s, jetzt, berlin), MT940::LeseFehler);
}

// A fetched camt report that names no currency leaves the account's; one that names it in
// an interim balance only sets it.
TEST(Bankergebnisse, CamtWithoutCurrencyKeepsTheAccounts)
{
    // The account element names no currency.
    const QString ohneCcy = u"<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>"_s;
    // An undated balance of the given type, with a fixed amount of 50 in the given currency.
    const auto zwischen = [](const char* art, const char* ccy) -> QString {
        return u"<Bal><Tp><CdOrPrtry><Cd>"_s + QString::fromLatin1(art) + u"</Cd></CdOrPrtry></Tp><Amt Ccy=\""_s
            + QString::fromLatin1(ccy) + u"\">50</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>"_s;
    };
    // A debit entry whose amount carries no currency attribute.
    const QString ohneWaehrung = u"<Ntry><Amt>4.20</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
                                 u"<BookgDt><Dt>2026-03-02</Dt></BookgDt></Ntry>"_s;
    const auto bericht = [](const QString& inhalt) -> QByteArray {
        return (u"<?xml version=\"1.0\"?><Document><BkToCstmrAcctRpt><Rpt>"_s + inhalt
            + u"</Rpt></BkToCstmrAcctRpt></Document>"_s)
            .toUtf8();
    };
    struct Fall
    {
        const char* name;
        const char* konto;
        QByteArray dokument;
        QString waehrung;
    };
    // Neither the entry nor the account element names a currency. When nothing names one, the
    // account's own currency stays; a USD interim balance sets USD; the account element's Ccy
    // overrides the stored currency.
    const Fall faelle[] = {
        { "camt.052 with interim balances in USD only", "EUR",
            bericht(ohneCcy + zwischen("ITBD", "USD") + zwischen("ITAV", "USD") + ohneWaehrung), u"USD"_s },
        { "no currency at all, a USD account", "USD", bericht(ohneCcy + ohneWaehrung), u"USD"_s },
        { "no currency at all, a CHF account", "CHF", bericht(ohneCcy + ohneWaehrung), u"CHF"_s },
        { "the account element names it", "USD",
            bericht(u"<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id><Ccy>EUR</Ccy></Acct>"_s + ohneWaehrung),
            u"EUR"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        BankAccount konto = gespeichert(u"12030000:DE02120300000000202051"_s);
        konto.currencyCode = QString::fromLatin1(f.konto);
        const auto fort = FinTS::fortgeschrieben(konto, { f.dokument }, jetzt, berlin);
        ASSERT_TRUE(fort);
        EXPECT_EQ(fort->konto.currencyCode, f.waehrung);
        ASSERT_EQ(fort->konto.postings.size(), 1);
        EXPECT_EQ(fort->konto.postings.first().currencyCode, f.waehrung);
        // A debit becomes a negative posting amount.
        EXPECT_EQ(fort->konto.postings.first().amount, Decimal::parse(u"-4.20").value());
    }
}

TEST(Bankergebnisse, BalanceHoldingsAndHistoryLimit)
{
    BankAccount konto = gespeichert(u"k"_s);
    konto.saldostaende = QList<Saldostand>();
    // Fills the history to its limit with days before now, with amounts 0, 1, 2 and so on, so one
    // more entry must push out the oldest.
    for (int i = 0; i < Saldostand::hoechstens; ++i)
        konto.saldostaende->append(
            Saldostand::amTag(jetzt.addDays(-Saldostand::hoechstens - 1 + i), Decimal(i), berlin));

    FinTS::Kontosaldo saldo;
    saldo.saldo = Decimal(42);
    saldo.waehrung = u"USD"_s;
    saldo.vorgemerkt = Decimal(5);
    // Balance and currency are taken from the result, and the pending total comes out empty.
    const BankAccount mit = FinTS::mitSaldo(konto, saldo, jetzt, berlin);
    EXPECT_EQ(mit.balance, Decimal(42));
    EXPECT_EQ(mit.currencyCode, u"USD"_s);
    EXPECT_EQ(mit.pendingTotal, Decimal());
    ASSERT_EQ(mit.saldostaende->size(), Saldostand::hoechstens);
    // Undated: today; the oldest day fell out.
    EXPECT_EQ(mit.saldostaende->last().tag.toTimeZone(berlin).date(), QDate(2026, 3, 10));
    // The entry with amount 0 was dropped, so the first remaining one holds 1.
    EXPECT_EQ(mit.saldostaende->first().betrag, Decimal(1));

    MT535::Bestand leer;
    // An empty holding changes nothing and yields nullopt.
    EXPECT_FALSE(FinTS::mitBestand(konto, leer, jetzt, berlin));
    MT535::Bestand ohneWerte;
    ohneWerte.posten.append(Wertpapier {});
    // A single empty security is enough for a result. The balance set earlier is kept.
    const auto b = FinTS::mitBestand(mit, ohneWerte, jetzt, berlin);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->balance, Decimal(42));
    EXPECT_EQ(b->wertpapiere->size(), 1);
}

TEST(Bankergebnisse, OrdersHeldAtTheBank)
{
    struct Fall
    {
        std::optional<QString> einheit;
        std::optional<int> turnus;
        std::optional<Zahlungsauftrag::Rhythmus> rhythmus;
    };
    using R = Zahlungsauftrag::Rhythmus;
    // Only these pairs map to a rhythm: lowercase m with 12, M with 1, 2, 3 or 6, and W with 1.
    // Any other turnus, unit or missing value gives nullopt.
    const Fall faelle[] = {
        { u"m"_s, 12, R::jaehrlich },
        { u"M"_s, 1, R::monatlich },
        { u"M"_s, 2, R::zweimonatlich },
        { u"M"_s, 3, R::vierteljaehrlich },
        { u"M"_s, 6, R::halbjaehrlich },
        { u"W"_s, 1, R::woechentlich },
        { u"W"_s, 2, std::nullopt },
        { u"M"_s, 0, std::nullopt },
        { u"M"_s, 4, std::nullopt },
        { u"T"_s, 1, std::nullopt },
        { std::nullopt, 1, std::nullopt },
        { u"M"_s, std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        // Absent values show as "-" and -1 in the trace.
        SCOPED_TRACE(f.einheit.value_or(u"-"_s).toStdString() + "/" + std::to_string(f.turnus.value_or(-1)));
        EXPECT_EQ(FinTS::rhythmus(f.einheit, f.turnus), f.rhythmus);
    }

    const QByteArray pain = R"(<?xml version="1.0"?><Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.001.001.03">
<CstmrCdtTrfInitn><GrpHdr><MsgId>1</MsgId></GrpHdr><PmtInf><PmtInfId>1</PmtInfId><ReqdExctnDt>2026-04-01</ReqdExctnDt>
<CdtTrfTxInf><PmtId><EndToEndId>E2E</EndToEndId></PmtId><Amt><InstdAmt Ccy="EUR">12.50</InstdAmt></Amt>
<Cdtr><Nm>Vermieter</Nm></Cdtr><CdtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></CdtrAcct>
<RmtInf><Ustrd>Miete</Ustrd></RmtInf></CdtTrfTxInf></PmtInf></CstmrCdtTrfInitn></Document>)";
    FinTS::Bestandsauftrag termin;
    termin.art = FinTS::Bestandsauftrag::Art::termin;
    termin.pain = pain;
    termin.auftragsidentifikation = u"A1"_s;
    // A scheduled order becomes a transfer. The date comes from ReqdExctnDt, the IBAN is grouped
    // by four, and bankauftrag comes from the order's id.
    const auto t = FinTS::zahlungsauftrag(termin, u"k"_s, jetzt);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->art, Zahlungsauftrag::Art::ueberweisung);
    EXPECT_EQ(t->termin->date(), QDate(2026, 4, 1));
    EXPECT_EQ(t->iban, u"DE02 1203 0000 0000 2020 51"_s);
    EXPECT_EQ(t->betrag, Decimal::parse(u"12.50"));
    EXPECT_EQ(t->empfaenger, u"Vermieter"_s);
    EXPECT_EQ(t->zweck, u"Miete"_s);
    EXPECT_EQ(t->bankauftrag, u"A1"_s);
    // With this EUR amount, waehrung stays unset.
    EXPECT_FALSE(t->waehrung);

    FinTS::Bestandsauftrag dauer = termin;
    dauer.art = FinTS::Bestandsauftrag::Art::dauerauftrag;
    dauer.zeiteinheit = u"M"_s;
    dauer.turnus = 1;
    dauer.ausfuehrungstag = 1;
    dauer.ersteAusfuehrung = QDate(2026, 4, 1);
    // A standing order gets no termin. Its rhythm comes from unit M and turnus 1, and its first
    // execution from ersteAusfuehrung.
    const auto d = FinTS::zahlungsauftrag(dauer, u"k"_s, jetzt);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->art, Zahlungsauftrag::Art::dauerauftrag);
    EXPECT_FALSE(d->termin);
    EXPECT_EQ(d->rhythmus, R::monatlich);
    EXPECT_EQ(d->ersteAusfuehrung->date(), QDate(2026, 4, 1));

    FinTS::Bestandsauftrag ohneIBAN = termin;
    ohneIBAN.pain.replace("<IBAN>DE02120300000000202051</IBAN>", "<IBAN></IBAN>");
    // An empty IBAN or pain that cannot be parsed both yield nullopt instead of throwing.
    EXPECT_FALSE(FinTS::zahlungsauftrag(ohneIBAN, u"k"_s, jetzt));
    ohneIBAN.pain = "kaputt";
    EXPECT_FALSE(FinTS::zahlungsauftrag(ohneIBAN, u"k"_s, jetzt));
}
