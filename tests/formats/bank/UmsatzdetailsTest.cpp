#include "formats/bank/Umsatzdetails.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(Umsatzdetails, ZerlegtDenZweck)
{
    using A = Umsatzdetails::Angabe;
    struct Fall
    {
        const char* text;
        const char* zweck;
        QList<A> angaben;
    };
    const QList<Fall> faelle = {
        { "Miete Januar, Kundenreferenz: 4711, Mandatsreferenz: M-1", "Miete Januar",
            { { s("Kundenreferenz"), s("4711") }, { s("Mandatsreferenz"), s("M-1") } } },
        { "Beitrag Kundenreferenz: 4711", "Beitrag Kundenreferenz: 4711", {} },
        { "Kundenreferenz: 4711", "", { { s("Kundenreferenz"), s("4711") } } },
        { "Mandatsreferenz: | Gläubiger-ID: G1", "", { { s("Gläubiger-ID"), s("G1") } } },
        { "kundenreferenz: 4711", "kundenreferenz: 4711", {} },
        { "Referenz: A; Referenz: B", "", { { s("Referenz"), s("A") }, { s("Referenz"), s("B") } } },
        { "End-to-End-Referenz: E1", "", { { s("End-to-End-Referenz"), s("E1") } } },
        { " \n\t ", "", {} },
        { " , Miete Januar ;| ", "Miete Januar", {} },
        { "Abbuchung\nEREF: 1", "Abbuchung\nEREF: 1", {} },
        { "Abbuchung;\n  EREF: 1", "Abbuchung", { { s("EREF"), s("1") } } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const Umsatzdetails d = Umsatzdetails::zerlege(s(f.text));
        EXPECT_EQ(d.zweck, s(f.zweck));
        EXPECT_EQ(d.angaben, f.angaben);
        EXPECT_FALSE(d.konto);
        EXPECT_EQ(d.hatAngaben(), !f.angaben.isEmpty());
    }
}

TEST(Umsatzdetails, KontoUndBank)
{
    const Umsatzdetails::Banksuche verzeichnis = [](const QString& eingabe) -> std::optional<Umsatzdetails::Bank> {
        if (eingabe == s("DE89370400440532013000") || eingabe == s("37040044"))
            return Umsatzdetails::Bank { s("COBADEFFXXX"), s("Commerzbank") };
        return std::nullopt;
    };
    Posting p;
    p.purpose = s("Miete");
    p.counterpartyIBAN = s("DE89370400440532013000");
    const Umsatzdetails mitIban = Umsatzdetails::lies(p, verzeichnis);
    EXPECT_EQ(mitIban.konto, s("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(mitIban.bank, s("COBADEFFXXX / Commerzbank"));
    EXPECT_TRUE(mitIban.hatAngaben());

    p.counterpartyIBAN = s("37040044");
    const Umsatzdetails mitBlz = Umsatzdetails::lies(p, verzeichnis);
    EXPECT_EQ(mitBlz.konto, s("37040044"));
    EXPECT_EQ(mitBlz.bank, s("COBADEFFXXX / Commerzbank"));

    p.counterpartyIBAN = s("   ");
    const Umsatzdetails ohne = Umsatzdetails::lies(p, verzeichnis);
    EXPECT_FALSE(ohne.konto);
    EXPECT_FALSE(ohne.bank);
    EXPECT_FALSE(ohne.hatAngaben());
}
