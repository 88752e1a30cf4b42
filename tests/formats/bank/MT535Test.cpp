/*
 * Checks the MT535 holdings reader. lies turns a statement of holdings into a Bestand with a depot
 * number, a time stamp, an optional total and one Wertpapier per closed FIN block, while zahl and
 * geldbetrag read the numbers and money amounts those blocks carry. Malformed input ends in a
 * LeseFehler, and a Bestand survives a JSON round trip unchanged.
 */
#include "formats/bank/MT535.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds expected values from point-decimal text, so they do not depend on the comma format the
// reader takes.
std::optional<Decimal> d(const char* text)
{
    return Decimal::parse(QString::fromUtf8(text));
}

} // namespace

TEST(MT535, DepotMitZweiPosten)
{
    // The second STAT line cannot be read and leaves the :98C: time stamp in place. The security
    // name spans two lines. The third FIN block has no :16S:FIN before the final "-" and must not
    // become an item.
    const QString text = u":16R:GENL\r\n:97A::SAFE//10020030/1234567\r\n:98C::STAT//20260301101500\r\n"
                         u":98A::STAT//ABCDEFGH\r\n:16S:GENL\r\n"
                         u":16R:FIN\r\n:35B:ISIN DE0005190003\r\n/DE/519000\r\nBAYERISCHE MOTOREN WERKE\r\n AG ST\r\n"
                         u":93B::AGGR//UNIT/12,5\r\n:90B::MRKT//ACTU/EUR43,17\r\n:98A::PRIC//20260227\r\n"
                         u":94B::PRIC//LMAR/XETR\r\n:16R:SUBBAL\r\n:93B::AGGR//UNIT/1,\r\n:19A::HOLD//EUR1,\r\n"
                         u":98A::PRIC//20260228\r\n:16S:SUBBAL\r\n:19A::HOLD//NEUR12,50\r\n"
                         u":70E::HOLD//1EUR\r\n2123,45+EUR\r\n:16S:FIN\r\n"
                         u":16R:FIN\r\n:35B:ISIN DE0001102580\r\nBUND 24/34\r\n:93B::AGGR//FAMT/5000,\r\n"
                         u":90A::MRKT//PRCT/101,25\r\n:98A::PRIC//XX\r\n:16S:FIN\r\n"
                         u":16R:FIN\r\n:35B:ISIN DE000UNFERTIG\r\n-\r\n"_s;
    const MT535::Bestand b = MT535::lies(text);
    EXPECT_EQ(b.depotnummer, u"10020030/1234567"_s);
    EXPECT_EQ(b.stand, QDateTime(QDate(2026, 3, 1), QTime(10, 15)));
    EXPECT_FALSE(b.gesamtwert);
    ASSERT_EQ(b.posten.size(), 2);

    const Wertpapier& aktie = b.posten[0];
    EXPECT_EQ(aktie.isin, u"DE0005190003"_s);
    EXPECT_EQ(aktie.wkn, u"519000"_s);
    EXPECT_EQ(aktie.name, u"BAYERISCHE MOTOREN WERKE AG ST"_s);
    // The quantity 1 inside SUBBAL does not replace the aggregate 12,5.
    EXPECT_EQ(aktie.anzahl, d("12.5"));
    EXPECT_FALSE(aktie.istNennwert);
    EXPECT_EQ(aktie.kurs, d("43.17"));
    EXPECT_EQ(aktie.kurswaehrung, u"EUR"_s);
    EXPECT_EQ(aktie.kursTag, QDateTime(QDate(2026, 2, 28), QTime(0, 0))); // sub-balance still sets the date
    EXPECT_EQ(aktie.kursort, u"XETR"_s);
    // An N before the currency marks a negative value, so NEUR12,50 becomes -12.5.
    EXPECT_EQ(aktie.wert, d("-12.5"));
    EXPECT_EQ(aktie.waehrung, u"EUR"_s);
    EXPECT_EQ(aktie.einstand, d("123.45"));
    EXPECT_EQ(aktie.einstandswaehrung, u"EUR"_s);

    const Wertpapier& anleihe = b.posten[1];
    EXPECT_TRUE(anleihe.istNennwert);
    // FAMT marks a nominal amount, and the trailing comma of 5000, reads as 5000.
    EXPECT_EQ(anleihe.anzahl, d("5000"));
    EXPECT_EQ(anleihe.kurs, d("101.25"));
    EXPECT_TRUE(anleihe.kursInProzent);
    // PRIC//XX cannot be read, so the bond gets no price date.
    EXPECT_FALSE(anleihe.kursTag);
    // With no total in GENL the items' values are summed, and the bond without a value adds
    // nothing, so the sum is -12.5.
    EXPECT_EQ(b.gesamtwertOderSumme(), d("-12.5"));
}

TEST(MT535, ZahlenUndBetraege)
{
    // Points separate thousands and the comma is the decimal mark, so 1.234,56 gives 1234.56.
    EXPECT_EQ(MT535::zahl(u"1.234,56"), d("1234.56"));
    EXPECT_EQ(MT535::zahl(u"N0,5"), d("-0.5"));
    EXPECT_EQ(MT535::zahl(u"100,"), d("100"));
    EXPECT_FALSE(MT535::zahl(u","));
    EXPECT_FALSE(MT535::zahl(u"1,2,3"));
    // "N" is the only sign: any other sign makes the number unreadable, never positive.
    for (const char16_t* mitVorzeichen : { u"N-5", u"-5", u"+5", u"N+5", u"N 5" })
        EXPECT_FALSE(MT535::zahl(mitVorzeichen)) << QString::fromUtf16(mitVorzeichen).toStdString();
    EXPECT_FALSE(MT535::geldbetrag(u"NEUR-5"));
    // The currency is upper-cased from eur to EUR, and the leading N negates 12,50.
    const std::optional<MT535::Geldbetrag> g = MT535::geldbetrag(u"Neur12,50");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->waehrung, u"EUR"_s);
    EXPECT_EQ(g->betrag, d("-12.5"));
    // A digit inside the three-letter currency makes the amount unreadable.
    EXPECT_FALSE(MT535::geldbetrag(u"E1R12"));
}

TEST(MT535, FehlerUndLeereBestaende)
{
    // Empty text, tags without any :16R: block, and text that starts with a space are each
    // refused.
    for (const QString& text : { QString(), u":20:X\n:35B:ISIN X\n"_s, u" :16R:FIN\n"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(MT535::lies(text), MT535::LeseFehler);
    }
    // A GENL opener with nothing after it is an empty Bestand, not an error.
    EXPECT_EQ(MT535::lies(u":16R:GENL"_s), MT535::Bestand {});
    // One character above maxZeichen is already refused.
    EXPECT_THROW(MT535::lies(QString(MT535::maxZeichen + 1, u'x')), MT535::LeseFehler);

    MT535::Bestand summe;
    summe.posten = { Wertpapier {}, Wertpapier {}, Wertpapier {} };
    // Items without a value are left out of the sum, so 100 + 50.5 = 150.5. When no item has a
    // value there is no sum at all.
    EXPECT_FALSE(summe.gesamtwertOderSumme());
    summe.posten[0].wert = d("100");
    summe.posten[2].wert = d("50.5");
    EXPECT_EQ(summe.gesamtwertOderSumme(), d("150.5"));
}

TEST(MT535, JsonHinUndZurueck)
{
    // Decoding the encoded Bestand must give back every field that lies read.
    const MT535::Bestand b = MT535::lies(u":16R:GENL\n:97A::SAFE//1/2\n:19A::HOLP//EUR10,\n:16S:GENL\n"
                                         u":16R:FIN\n:35B:ISIN DE0005190003\n:16S:FIN\n"_s);
    EXPECT_EQ(json::decode<MT535::Bestand>(json::encode(b)), b);
}

// The first line of a holding's additional data is a currency only for a nominal position;
// "1STK" is the unit "Stück".
TEST(MT535, StueckIstKeineWaehrung)
{
    struct Fall
    {
        const char* zusatz;
        std::optional<QString> waehrung;
    };
    const QList<Fall> faelle = {
        { "1STK++++20210601+", std::nullopt },
        { "1STK", std::nullopt },
        { "1EUR", u"EUR"_s },
        { "1E1R", std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zusatz);
        // Each case supplies the first :70E: line. The second line, 2118,2+EUR, gives a cost price
        // of 118.2 EUR whatever the first line holds.
        const MT535::Bestand b = MT535::lies(u":16R:GENL\n:16S:GENL\n:16R:FIN\n:35B:ISIN DE0005190003\n"
                                             u":93B::AGGR//UNIT/2,\n:70E::HOLD//"_s
            + QString::fromUtf8(f.zusatz) + u"\n2118,2+EUR\n:16S:FIN\n"_s);
        ASSERT_EQ(b.posten.size(), 1);
        EXPECT_EQ(b.posten.first().waehrung, f.waehrung);
        EXPECT_EQ(b.posten.first().einstand, d("118.2"));
        EXPECT_EQ(b.posten.first().einstandswaehrung, u"EUR"_s);
    }
}
