/*
 * Checks how Umsatzdetails splits a posting's purpose into a free-text purpose and labelled
 * details, and how it adds the counterparty account and its bank. The first test drives zerlege
 * alone through a table of texts. The other two go through lies, which takes a Posting and a bank
 * lookup: once a hand-written Banksuche, once a BankDirectory read from JSON.
 */
#include "formats/bank/Umsatzdetails.h"
#include "model/BankDirectory.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

} // namespace

TEST(Umsatzdetails, ZerlegtDenZweck)
{
    using A = Umsatzdetails::Angabe;
    // One table row: the raw text, the purpose expected to remain, and the labelled details
    // expected, in order.
    struct Fall
    {
        const char* text;
        const char* zweck;
        QList<A> angaben;
    };
    // The rows pin the splitting rules. A label with a colon starts a detail only after a comma,
    // semicolon, pipe, blank or tab, and a bare newline is no boundary. An unknown or lowercase
    // label stays in the purpose, and a label with no value is dropped. A repeated label gives two
    // details in order, and separators at the ends of the purpose are trimmed.
    const QList<Fall> faelle = {
        { "Miete Januar, Kundenreferenz: 4711, Mandatsreferenz: M-1", "Miete Januar",
            { { u"Kundenreferenz"_s, u"4711"_s }, { u"Mandatsreferenz"_s, u"M-1"_s } } },
        // A blank before a label is a boundary, as cooperative banks write their details.
        { "Beitrag Kundenreferenz: 4711", "Beitrag", { { u"Kundenreferenz"_s, u"4711"_s } } },
        { "Lastschrift EREF: 123 MREF: M-1 CRED: DE98ZZZ09999999999", "Lastschrift",
            { { u"EREF"_s, u"123"_s }, { u"MREF"_s, u"M-1"_s }, { u"CRED"_s, u"DE98ZZZ09999999999"_s } } },
        { "Beitrag\tEntgelt: 1,50", "Beitrag", { { u"Entgelt"_s, u"1,50"_s } } },
        { "Sonderreferenz: 1", "Sonderreferenz: 1", {} },
        { "Kundenreferenz: 4711", "", { { u"Kundenreferenz"_s, u"4711"_s } } },
        { "Mandatsreferenz: | Gläubiger-ID: G1", "", { { u"Gläubiger-ID"_s, u"G1"_s } } },
        { "kundenreferenz: 4711", "kundenreferenz: 4711", {} },
        { "Referenz: A; Referenz: B", "", { { u"Referenz"_s, u"A"_s }, { u"Referenz"_s, u"B"_s } } },
        { "End-to-End-Referenz: E1", "", { { u"End-to-End-Referenz"_s, u"E1"_s } } },
        { " \n\t ", "", {} },
        { " , Miete Januar ;| ", "Miete Januar", {} },
        { "Abbuchung\nEREF: 1", "Abbuchung\nEREF: 1", {} },
        { "Abbuchung;\n  EREF: 1", "Abbuchung", { { u"EREF"_s, u"1"_s } } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const Umsatzdetails d = Umsatzdetails::zerlege(QString::fromUtf8(f.text));
        EXPECT_EQ(d.zweck, QString::fromUtf8(f.zweck));
        EXPECT_EQ(d.angaben, f.angaben);
        // zerlege sees only text, so in every row here no account is set.
        EXPECT_FALSE(d.konto);
        // With no account, hatAngaben is true exactly when some detail was found.
        EXPECT_EQ(d.hatAngaben(), !f.angaben.isEmpty());
    }
}

TEST(Umsatzdetails, KontoUndBank)
{
    // Stub lookup that knows one bank under both the full IBAN and its bank code, so the bank is
    // found whether the posting holds an IBAN or only the code.
    const Umsatzdetails::Banksuche verzeichnis = [](const QString& eingabe) -> std::optional<Umsatzdetails::Bank> {
        if (eingabe == u"DE89370400440532013000"_s || eingabe == u"37040044"_s)
            return Umsatzdetails::Bank { u"COBADEFFXXX"_s, u"Commerzbank"_s };
        return std::nullopt;
    };
    Posting p;
    p.purpose = u"Miete"_s;
    p.counterpartyIBAN = u"DE89370400440532013000"_s;
    const Umsatzdetails mitIban = Umsatzdetails::lies(p, verzeichnis);
    // A full IBAN is shown in groups of four characters, and the bank reads as BIC, slash, name.
    EXPECT_EQ(mitIban.konto, u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(mitIban.bank, u"COBADEFFXXX / Commerzbank"_s);
    // The purpose has no labels, so account and bank alone make hatAngaben true.
    EXPECT_TRUE(mitIban.hatAngaben());

    p.counterpartyIBAN = u"37040044"_s;
    const Umsatzdetails mitBlz = Umsatzdetails::lies(p, verzeichnis);
    // A text that is no IBAN is kept as given.
    EXPECT_EQ(mitBlz.konto, u"37040044"_s);
    EXPECT_EQ(mitBlz.bank, u"COBADEFFXXX / Commerzbank"_s);

    // Blanks only count as no account: neither konto nor bank is set, and with a plain purpose
    // there is nothing to show.
    p.counterpartyIBAN = u"   "_s;
    const Umsatzdetails ohne = Umsatzdetails::lies(p, verzeichnis);
    EXPECT_FALSE(ohne.konto);
    EXPECT_FALSE(ohne.bank);
    EXPECT_FALSE(ohne.hatAngaben());
}

TEST(Umsatzdetails, BankAusDemVerzeichnis)
{
    // A directory of two banks keyed by bank code; the second has a null BIC.
    const BankDirectory verzeichnis = BankDirectory::aus(R"({"fassung":7,"stand":"2026-11-17","banken":{
        "37040044":{"n":"Commerzbank","o":"Köln","b":"COBADEFFXXX"},
        "12030000":{"n":"DKB","o":"Berlin","b":null}}})");
    struct Fall
    {
        QString konto;
        std::optional<QString> bank;
    };
    // Each account text maps to the bank text expected, or nullopt when none is found. The last
    // row shows that an IBAN failing its check yields no bank, even though its bank code is
    // listed.
    const Fall faelle[] = {
        { u"DE89370400440532013000"_s, u"COBADEFFXXX / Commerzbank"_s },
        { u"37040044"_s, u"COBADEFFXXX / Commerzbank"_s },
        // A bank the list gives no BIC still names itself.
        { u"DE02120300000000202051"_s, u" / DKB"_s },
        // A valid IBAN of a bank the list does not know, and an invalid one of a known bank.
        { u"DE02500105170137075030"_s, std::nullopt },
        { u"DE00370400440532013000"_s, std::nullopt },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.konto.toStdString());
        Posting p;
        p.purpose = u"Miete"_s;
        p.counterpartyIBAN = fall.konto;
        EXPECT_EQ(Umsatzdetails::lies(p, verzeichnis).bank, fall.bank);
    }
}
