/*
 * Checks the MT940 reader. umsatzkopf reads a :61: line into dates, amount, type and references.
 * verwendung splits a :86: text into booking text, purpose, name and references, and betrag reads
 * comma amounts. lies joins these into an Ergebnis that holds statements per account with their
 * postings. The tests also cover SWIFT block wrappers, "@@" line ends, Latin-1 input, continuation
 * lines, large files read in chunks, the time zone that days are placed in, and the error kinds
 * that lies throws as LeseFehler.
 */
#include "formats/bank/MT940.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTimeZone>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Posting days are dated at noon, so expected dates are built the same way.
QDateTime mittag(int j, int m, int t)
{
    return QDateTime(QDate(j, m, t), QTime(12, 0));
}

// Runs lies and returns the kind of LeseFehler it throws. If it throws none, the case fails here
// and the returned kind means nothing.
MT940::LeseFehler::Art fehlerArtMT940(const QByteArray& daten)
{
    try {
        MT940::lies(daten);
    } catch (const MT940::LeseFehler& e) {
        return e.art();
    }
    ADD_FAILURE() << "kein Fehler für " << daten.left(80).toStdString();
    return MT940::LeseFehler::Art::zuGross;
}

// A statement header shared by several tests: a reference, an account given as two numbers rather
// than an IBAN, a statement number and an opening credit balance of 100,00 EUR.
const char* const kopf = ":20:STARTUMS\n:25:12345678/0001234567\n:28C:00001/001\n:60F:C260301EUR100,00\n";

} // namespace

TEST(MT940, Umsatzzeilen)
{
    struct Fall
    {
        const char* inhalt;
        std::optional<QDateTime> valuta;
        QDateTime buchung;
        const char* betrag;
        std::optional<QString> art;
        std::optional<QString> kundenreferenz;
        std::optional<QString> bankreferenz;
        bool storno;
    };
    // Each line holds a value date YYMMDD, an optional booking date MMDD, the mark D, C, RD or RC,
    // the amount, a four-character type and references split at //. D and RC give negative
    // amounts, C and RD positive ones, and only RD and RC are reversals; DR12,34 is a plain debit
    // of 12.34. A booking month far before the value month falls in the next year, so 231229 with
    // 0102 books on 2 January 2024.
    const QList<Fall> faelle = {
        { "2301020102DR12,34NTRFNONREF//BANKREF", mittag(2023, 1, 2), mittag(2023, 1, 2), "-12.34", u"NTRF"_s,
            std::nullopt, u"BANKREF"_s, false },
        { "2301020102RD12,34NTRFNONREF//BANKREF", mittag(2023, 1, 2), mittag(2023, 1, 2), "12.34", u"NTRF"_s,
            std::nullopt, u"BANKREF"_s, true },
        { "2301020102RC12,34NTRFNONREF//BANKREF", mittag(2023, 1, 2), mittag(2023, 1, 2), "-12.34", u"NTRF"_s,
            std::nullopt, u"BANKREF"_s, true },
        { "2312290102C1,NMSC", mittag(2023, 12, 29), mittag(2024, 1, 2), "1", u"NMSC"_s, std::nullopt, std::nullopt,
            false },
        { "2401021229C1,NMSC", mittag(2024, 1, 2), mittag(2023, 12, 29), "1", u"NMSC"_s, std::nullopt, std::nullopt,
            false },
        { "800101C1,NMSC", mittag(1980, 1, 1), mittag(1980, 1, 1), "1", u"NMSC"_s, std::nullopt, std::nullopt, false },
        { "790101C1,NMSC", mittag(2079, 1, 1), mittag(2079, 1, 1), "1", u"NMSC"_s, std::nullopt, std::nullopt, false },
        { "230102C100,00NMSCNONREF", mittag(2023, 1, 2), mittag(2023, 1, 2), "100", u"NMSC"_s, std::nullopt,
            std::nullopt, false },
        { "230102C1,00S202ABC", mittag(2023, 1, 2), mittag(2023, 1, 2), "1", std::nullopt, u"S202ABC"_s, std::nullopt,
            false },
        { "230102C1,00NTRFnonref", mittag(2023, 1, 2), mittag(2023, 1, 2), "1", u"NTRF"_s, std::nullopt, std::nullopt,
            false },
        // 30 February stays in February instead of losing the posting.
        { "1602300301DR6,00N024NONREF", mittag(2016, 2, 29), mittag(2016, 3, 1), "-6", u"N024"_s, std::nullopt,
            std::nullopt, false },
        { "230102X1,00NTRF", std::nullopt, {}, "", std::nullopt, std::nullopt, std::nullopt, false },
        { "230102C", std::nullopt, {}, "", std::nullopt, std::nullopt, std::nullopt, false },
        { "231302C1,00", std::nullopt, {}, "", std::nullopt, std::nullopt, std::nullopt, false },
        { "2301", std::nullopt, {}, "", std::nullopt, std::nullopt, std::nullopt, false },
    };
    // Two-digit years 80 and above fall in the 1900s and 79 and below in the 2000s, as the 800101
    // and 790101 cases show. Without a booking date, the booking equals the value date.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.inhalt);
        const std::optional<MT940::Umsatzkopf> k = MT940::umsatzkopf(QString::fromUtf8(f.inhalt));
        // A line that cannot be read gives no header at all; the table marks such cases with an
        // empty value date.
        ASSERT_EQ(k.has_value(), f.valuta.has_value());
        if (!k)
            continue;
        EXPECT_EQ(k->valuta, *f.valuta);
        EXPECT_EQ(k->buchung, f.buchung);
        // Only readable cases reach this point, so their betrag text always parses.
        EXPECT_EQ(k->betrag, Decimal::parse(QString::fromUtf8(f.betrag)).value());
        EXPECT_EQ(k->art, f.art);
        EXPECT_EQ(k->kundenreferenz, f.kundenreferenz);
        EXPECT_EQ(k->bankreferenz, f.bankreferenz);
        EXPECT_EQ(k->storno, f.storno);
    }
}

TEST(MT940, Informationsfeld)
{
    // ?00 holds the booking text, ?20 onward the purpose with its SEPA keys, and ?32 the name.
    // EREF+ yields the end-to-end reference and SVWZ+ the purpose itself.
    const MT940::Verwendung v
        = MT940::verwendung(u"166?00GUTSCHRIFT?20EREF+ABC123?21SVWZ+Rechnung 4711?32Max Muster"_s);
    EXPECT_EQ(v.buchungstext, u"GUTSCHRIFT"_s);
    EXPECT_EQ(v.zweck, u"Rechnung 4711"_s);
    EXPECT_EQ(v.name, u"Max Muster"_s);
    EXPECT_EQ(v.endeZuEnde, u"ABC123"_s);

    // Purpose subfields are joined without a space, so a word split across ?20 and ?21 comes back
    // whole.
    EXPECT_EQ(MT940::verwendung(u"166?20Rech?21nung 1"_s).zweck, u"Rechnung 1"_s);
    // ABWA+ in the purpose wins over the ?32 name, and IBAN+ wins over ?31.
    const MT940::Verwendung abweichend
        = MT940::verwendung(u"166?20SVWZ+Miete?21ABWA+Vermieter GmbH?22IBAN+XX00?31DE89370400440532013000?32Max"_s);
    EXPECT_EQ(abweichend.name, u"Vermieter GmbH"_s);
    EXPECT_EQ(abweichend.iban, u"XX00"_s);
    EXPECT_EQ(abweichend.zweck, u"Miete"_s);

    // Without a three-digit code the whole text, trimmed, is the purpose, and no keys are taken
    // out of it.
    const MT940::Verwendung frei = MT940::verwendung(u" Miete Januar EREF+42 "_s);
    EXPECT_EQ(frei.zweck, u"Miete Januar EREF+42"_s);
    EXPECT_FALSE(frei.endeZuEnde);
    EXPECT_FALSE(frei.name);
}

TEST(MT940, AuszugMitUmsaetzen)
{
    // The second :86: after a posting is dropped. The :61: with mark X cannot be read and is
    // counted in uebersprungen, and the :86: after it belongs to no posting.
    const QByteArray text = QByteArray(kopf)
        + ":61:2603020302DR12,34NTRFNONREF//BANKREF\n"
          ":86:166?00GUTSCHRIFT?20EREF+ABC123?21SVWZ+Rechnung 4711?31DE89370400440532013000?32Max Muster\n"
          ":86:166?20wird ignoriert\n"
          ":61:260303C2,34NMSCNONREF\n"
          ":86:166?00?20ohne Namen\n"
          ":61:260303X2,34NMSC\n"
          ":86:166?20gehört zu keinem Umsatz\n"
          ":62F:C260303EUR90,00\n-\n";
    const MT940::Ergebnis e = MT940::lies(text);
    ASSERT_EQ(e.auszuege.size(), 1);
    EXPECT_EQ(e.uebersprungen, 1);
    const MT940::Auszug& a = e.auszuege.first();
    EXPECT_EQ(a.kontokennung, u"12345678/0001234567"_s);
    // The account is given as two numbers, so no IBAN is set.
    EXPECT_FALSE(a.iban);
    EXPECT_EQ(a.auszugsnummer, u"00001/001"_s);
    EXPECT_EQ(a.anfangssaldo, Decimal(100));
    EXPECT_EQ(a.schlusssaldo, Decimal(90));
    // The closing balance date 260303 is taken at noon, like posting days.
    EXPECT_EQ(a.schlusssaldoAm, mittag(2026, 3, 3));
    ASSERT_EQ(a.umsaetze.size(), 2);
    const Posting& p = a.umsaetze[0];
    EXPECT_EQ(p.amount, Decimal::parse(u"-12.34"));
    EXPECT_EQ(p.counterpartyName, u"Max Muster"_s);
    EXPECT_EQ(p.counterpartyIBAN, u"DE89370400440532013000"_s);
    EXPECT_EQ(p.purpose, u"Rechnung 4711"_s);
    EXPECT_EQ(p.transactionText, u"GUTSCHRIFT"_s);
    EXPECT_EQ(p.bankReference, u"BANKREF"_s);
    // The currency comes from the opening balance, since the :61: line carries none.
    EXPECT_EQ(p.currencyCode, u"EUR"_s);
    // An empty booking text is no name.
    EXPECT_EQ(a.umsaetze[1].counterpartyName, u"Unbekannt"_s);
    EXPECT_EQ(a.umsaetze[1].purpose, u"ohne Namen"_s);
}

// Statements wrapped in SWIFT blocks, as many banks' downloads are: the trailer "-}" must
// not spoil the closing balance, while a purpose continuation line starting with "-" stays.
TEST(MT940, SwiftBloeckeBeendenDasFeld)
{
    // The first statement ends in "-}" followed by a trailer block. The second has an IBAN in :25:
    // and a debit closing balance, so it closes at -2.
    const QByteArray text = "{1:F01BANKDEFFAXXX0000000000}{2:O9401200260303BANKDEFFAXXX00000000002603031200N}{4:\n"
        + QByteArray(kopf)
        + ":61:260302C5,00NTRFNONREF\n:86:166?20Rechnung 1\n- Teil 2\n:62F:C260303EUR105,00\n-}{5:{CHK:123}}\n"
        + "{1:F01BANKDEFFAXXX0000000000}{2:O940}{4:\n:20:X\n:25:DE89370400440532013000\n:60F:C260303USD1,00\n"
          ":62F:D260303USD2,00\n-}\n";
    const MT940::Ergebnis e = MT940::lies(text);
    ASSERT_EQ(e.auszuege.size(), 2);
    EXPECT_EQ(e.auszuege[0].schlusssaldo, Decimal(105));
    // The continuation line "- Teil 2" is appended to the purpose directly; it does not end the
    // statement.
    EXPECT_EQ(e.auszuege[0].umsaetze.first().purpose, u"Rechnung 1- Teil 2"_s);
    EXPECT_EQ(e.auszuege[1].schlusssaldo, Decimal(-2));
    EXPECT_EQ(e.auszuege[1].waehrung, u"USD"_s);
    EXPECT_EQ(e.auszuege[1].iban, u"DE89370400440532013000"_s);
    // The display name groups the IBAN in blocks of four.
    EXPECT_EQ(e.auszuege[1].anzeigename(), u"DE89 3704 0044 0532 0130 00"_s);
}

TEST(MT940, GleicheUmsaetzeBleibenBeideErhalten)
{
    const QByteArray umsatz = ":61:260302D4,20NTRFNONREF\n:86:166?20Kaffee?32Bäckerei\n";
    const QByteArray text = QByteArray(kopf) + umsatz + umsatz + ":62F:C260302EUR91,60\n";
    const MT940::Ergebnis e = MT940::lies(text);
    ASSERT_EQ(e.umsaetze().size(), 2);
    // Two identical lines stay two postings with different ids, and a second read gives an equal
    // Ergebnis, ids included.
    EXPECT_NE(e.umsaetze()[0].id, e.umsaetze()[1].id);
    EXPECT_EQ(e, MT940::lies(text));
}

// Names and booking texts repeat over the postings of a statement and are kept once; every
// posting still carries its own, in each statement of the file.
TEST(MT940, WiederholteTexteJeUmsatz)
{
    QByteArray daten;
    struct Erwartet
    {
        QString name;
        QString text;
        QString zweck;
    };
    QList<Erwartet> erwartet;
    for (int konto = 1; konto <= 2; ++konto) {
        // The two accounts differ only in the last digit of :25:, and that makes two statements.
        daten += ":20:S\n:25:12345678/000000000" + QByteArray::number(konto) + "\n:28C:1/1\n:60F:C260301EUR0,00\n";
        for (int i = 0; i < 200; ++i) {
            // Every fifth posting has an empty ?32 name, every third a different booking text, and
            // i % 37 makes names recur across postings.
            const QByteArray name
                = i % 5 == 0 ? QByteArray() : QByteArray("K\xC3\xA4ufer " + QByteArray::number(i % 37));
            const QByteArray text = i % 3 == 0 ? "GUTSCHRIFT" : "LASTSCHRIFT";
            const QByteArray zweck = "Nr " + QByteArray::number(konto * 1000 + i);
            daten += ":61:260302D1,00NTRFNONREF\n:86:105?00" + text + "?20" + zweck + "?32" + name + "\n";
            // A missing name falls back to the booking text, so posting 0 expects GUTSCHRIFT as
            // its name and posting 5 expects LASTSCHRIFT.
            erwartet.append(
                { QString::fromUtf8(name.isEmpty() ? text : name), QString::fromUtf8(text), QString::fromUtf8(zweck) });
        }
    }
    const MT940::Ergebnis e = MT940::lies(daten);
    ASSERT_EQ(e.auszuege.size(), 2);
    const QList<Posting> umsaetze = e.umsaetze();
    ASSERT_EQ(umsaetze.size(), erwartet.size());
    for (qsizetype i = 0; i < umsaetze.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(umsaetze[i].counterpartyName, erwartet[i].name);
        EXPECT_EQ(umsaetze[i].transactionText, erwartet[i].text);
        EXPECT_EQ(umsaetze[i].purpose, erwartet[i].zweck);
        // Stops at the first mismatching posting to keep the output short.
        if (HasFailure())
            break;
    }
}

TEST(MT940, AuszuegeNachKonto)
{
    // The /USD suffix in :25: sets the currency over the EUR of the opening balance, and it is not
    // part of kontokennung.
    const QByteArray teil1 = ":20:A\n:25:12345678/0001234567/USD\n:28C:1/1\n:60F:C260301EUR10,00\n"
                             ":61:260302C1,NMSC\n:62F:C260302USD11,00\n";
    const QByteArray teil2 = ":20:B\n:25:12345678/0001234567/USD\n:28C:1/2\n:60F:C260302USD11,00\n"
                             ":61:260303C1,NMSC\n:62F:C260303USD12,00\n";
    // Two parts for the same account merge into one statement. It keeps the first part's number
    // and opening balance, takes the last closing balance, and holds both postings.
    const MT940::Ergebnis gleich = MT940::lies(teil1 + teil2);
    ASSERT_EQ(gleich.auszuege.size(), 1);
    const MT940::Auszug& a = gleich.auszuege.first();
    EXPECT_EQ(a.kontokennung, u"12345678/0001234567"_s);
    EXPECT_EQ(a.waehrung, u"USD"_s);
    EXPECT_EQ(a.auszugsnummer, u"1/1"_s);
    EXPECT_EQ(a.anfangssaldo, Decimal(10));
    EXPECT_EQ(a.schlusssaldo, Decimal(12));
    EXPECT_EQ(a.umsaetze.size(), 2);

    // With a different account number and currency, the second part becomes a statement of its own
    // whose postings carry CHF.
    QByteArray anderesKonto = teil2;
    anderesKonto.replace("0001234567/USD", "0007654321");
    anderesKonto.replace("USD", "CHF");
    const MT940::Ergebnis zwei = MT940::lies(teil1 + anderesKonto);
    ASSERT_EQ(zwei.auszuege.size(), 2);
    EXPECT_EQ(zwei.auszuege[1].waehrung, u"CHF"_s);
    EXPECT_EQ(zwei.auszuege[1].umsaetze.first().currencyCode, u"CHF"_s);
}

TEST(MT940, ZeichensatzUndFehler)
{
    // The bytes after Gr are not valid UTF-8, so the whole text is decoded as Latin-1 and reads
    // Grüße.
    QByteArray latin1 = QByteArray(kopf)
        + ":61:260302C1,NMSC\n:86:166?20Gr\xFC\xDF"
          "e\n";
    EXPECT_EQ(MT940::lies(latin1).umsaetze().first().purpose, u"Grüße"_s);

    using Art = MT940::LeseFehler::Art;
    struct Fall
    {
        const char* was;
        QByteArray daten;
        Art art;
    };
    // keinMT940 marks input that is not taken as MT940 at all. leer marks MT940 text that lacks a
    // :25: account or has only an opening balance.
    const QList<Fall> faelle = {
        { "leer", QByteArray(), Art::keinMT940 },
        { "anderes Format", QByteArray("<xml/>"), Art::keinMT940 },
        { "nur :20: und :86:", QByteArray(":20:X\n:86:Text\n"), Art::keinMT940 },
        { "ohne :25:", QByteArray(":61:260302C1,NMSC\n"), Art::leer },
        { "nur Anfangssaldo", QByteArray(":25:1/2\n:60F:C260301EUR1,00\n"), Art::leer },
        { "Binärdaten", QByteArray("\x00\xff:\x01:25", 7), Art::keinMT940 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(fehlerArtMT940(f.daten), f.art);
    }
}

// Only the tags of MT940 and MT942 open a field: a purpose wrapped inside a time stamp or
// in front of some other colon-framed number is a continuation line.
TEST(MT940, NurBekannteKennungenBeginnenEinFeld)
{
    struct Fall
    {
        const char* umsatz;
        const char* zweck;
        const char* name;
    };
    // In the first case ":26:" inside a time stamp is text, and the purpose joins across the line
    // with no break. The second case does the same with ":70:". In the third, ":21:" is a known
    // tag, so it ends the :86: and leaves the purpose at Miete.
    const QList<Fall> faelle = {
        { ":86:166?00GUTSCHRIFT?20SVWZ+Zahlung 2026-03-02T16\n:26:37 Folgenr. 007?32Max Muster\n",
            "Zahlung 2026-03-02T16:26:37 Folgenr. 007", "Max Muster" },
        { ":86:166?20Bestellung\n:70:Lieferung?32Versand AG\n", "Bestellung:70:Lieferung", "Versand AG" },
        { ":86:166?20Miete?32Vermieter\n:21:NONREF\n", "Miete", "Vermieter" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.umsatz);
        const QByteArray text = QByteArray(kopf) + ":61:260302C5,00NTRFNONREF\n" + f.umsatz + ":62F:C260302EUR105,00\n";
        const MT940::Ergebnis e = MT940::lies(text);
        ASSERT_EQ(e.umsaetze().size(), 1);
        EXPECT_EQ(e.umsaetze().first().purpose, QString::fromUtf8(f.zweck));
        EXPECT_EQ(e.umsaetze().first().counterpartyName, QString::fromUtf8(f.name));
        // The closing balance after each continuation line is still read.
        EXPECT_EQ(e.auszuege.first().schlusssaldo, Decimal(105));
    }
}

// Some banks deliver MT940 over FinTS with "@@" in place of every line end.
TEST(MT940, DoppeltesAtBeendetDieZeile)
{
    // The first case ends lines only with "@@", the second with "@@" followed by CRLF. In the
    // second, "Rechnung@@ 1" breaks the purpose, and its continuation " 1" still joins to Rechnung
    // 1.
    const QList<QByteArray> faelle = {
        ":20:STARTUMS@@:25:12345678/0001234567@@:28C:00001/001@@:60F:C260301EUR100,00@@"
        ":61:260302C5,00NTRFNONREF//BANKREF@@:86:166?20Rechnung 1@@:62F:C260302EUR105,00@@-@@",
        ":20:STARTUMS@@\r\n:25:12345678/0001234567@@\r\n:60F:C260301EUR100,00@@\r\n"
        ":61:260302C5,00NTRFNONREF//BANKREF@@\r\n:86:166?20Rechnung@@ 1@@\r\n:62F:C260302EUR105,00@@\r\n-",
    };
    for (const QByteArray& text : faelle) {
        SCOPED_TRACE(text.toStdString());
        const MT940::Ergebnis e = MT940::lies(text);
        ASSERT_EQ(e.auszuege.size(), 1);
        const MT940::Auszug& a = e.auszuege.first();
        EXPECT_EQ(a.anfangssaldo, Decimal(100));
        EXPECT_EQ(a.schlusssaldo, Decimal(105));
        ASSERT_EQ(a.umsaetze.size(), 1);
        EXPECT_EQ(a.umsaetze.first().bankReference, u"BANKREF"_s);
        EXPECT_EQ(a.umsaetze.first().purpose, u"Rechnung 1"_s);
    }
    // "@@@" ends the line at its first two characters; a single "@" is text, also before a line end.
    const MT940::Ergebnis e = MT940::lies(QByteArray(":20:STARTUMS@@:25:12345678/0001234567@@:60F:C260301EUR100,00@@"
                                                     ":61:260302C5,00NTRFNONREF//BANKREF@@:86:166?20Rechnung@@@ 1 "
                                                     "Geb\xc3\xbchr an max@example.org@\r\n:62F:C260302EUR105,00@@-"));
    ASSERT_EQ(e.umsaetze().size(), 1);
    // The third @ starts the continuation line, and the @ just before CRLF stays in the text.
    EXPECT_EQ(e.umsaetze().first().purpose, u"Rechnung@ 1 Gebühr an max@example.org@"_s);
    EXPECT_EQ(e.auszuege.first().schlusssaldo, Decimal(105));
}

// Subfields exist only behind the three-digit transaction code; elsewhere a "?" is text.
TEST(MT940, FragezeichenImFreienText)
{
    struct Fall
    {
        const char* inhalt;
        const char* zweck;
        std::optional<QString> buchungstext;
    };
    // A space before the code is allowed, a two-digit code is not taken as a code, and a "?" that
    // closes the text without a subfield number is dropped.
    const QList<Fall> faelle = {
        { "Miete Januar? Danke", "Miete Januar? Danke", std::nullopt },
        { "Was kostet das?", "Was kostet das?", std::nullopt },
        { "?20Ohne Geschäftsvorfallcode", "?20Ohne Geschäftsvorfallcode", std::nullopt },
        { "12?20Zu kurzer Code", "12?20Zu kurzer Code", std::nullopt },
        { "166?00GUTSCHRIFT?20Danke?", "Danke", u"GUTSCHRIFT"_s },
        { " 020?00ABSCHLUSS?20Zinsen", "Zinsen", u"ABSCHLUSS"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.inhalt);
        const MT940::Verwendung v = MT940::verwendung(QString::fromUtf8(f.inhalt));
        EXPECT_EQ(v.zweck, QString::fromUtf8(f.zweck));
        EXPECT_EQ(v.buchungstext, f.buchungstext);
    }
}

// MT940 writes amounts with a decimal comma; a point is a thousands separator at most. An
// amount with a decimal point is unreadable, never a hundred times larger.
TEST(MT940, BetragMitPunkt)
{
    struct Fall
    {
        const char* text;
        std::optional<Decimal> wert;
    };
    // Points must group exactly three digits before the comma: 1.234,56 reads, while 1.2345,00,
    // .500,00 and 12.50 do not. A lone comma, empty text, two commas or a trailing letter are
    // refused too.
    const QList<Fall> faelle = {
        { "12.50", std::nullopt },
        { "1.234", std::nullopt },
        { "12.50,00", std::nullopt },
        { ".500,00", std::nullopt },
        { "1.2345,00", std::nullopt },
        { "1.234,56", *Decimal::parse(u"1234.56") },
        { "1.234.567,", Decimal(1234567) },
        { "12,50", *Decimal::parse(u"12.5") },
        { ",50", *Decimal::parse(u"0.5") },
        { "500,", Decimal(500) },
        { ",", std::nullopt },
        { "", std::nullopt },
        { "1,2,3", std::nullopt },
        { "12,5a", std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(MT940::betrag(QString::fromUtf8(f.text)), f.wert);
    }

    // The point amount makes the first posting unreadable, so it is skipped. The closing balance
    // 112.50 stays empty rather than being read as 11250.
    const QByteArray text = QByteArray(kopf)
        + ":61:260302C12.50NTRFNONREF\n:86:166?20Punkt\n:61:260302C12,50NTRFNONREF\n:86:166?20Komma\n"
          ":62F:C260302EUR112.50\n";
    const MT940::Ergebnis e = MT940::lies(text);
    EXPECT_EQ(e.uebersprungen, 1);
    ASSERT_EQ(e.umsaetze().size(), 1);
    EXPECT_EQ(e.umsaetze().first().amount, *Decimal::parse(u"12.5"));
    EXPECT_EQ(e.umsaetze().first().purpose, u"Komma"_s);
    EXPECT_FALSE(e.auszuege.first().schlusssaldo);
}

// A file of several hundred kilobytes is decoded and read in chunks. Fields continued on
// the next line must stay whole wherever a chunk ends, and a byte that is no UTF-8 far
// behind the first chunk still makes the whole file Latin-1.
TEST(MT940, GrosseDateiWirdGanzGelesen)
{
    QByteArray rumpf;
    constexpr int anzahl = 6000;
    // Each :86: continues on a second line, so a chunk boundary can fall inside any field.
    for (int i = 0; i < anzahl; ++i) {
        const QByteArray n = QByteArray::number(i);
        rumpf += ":61:260302D1,00NTRFNONREF//" + n + "\r\n:86:105?00LASTSCHRIFT?20SVWZ+Rechnung " + n
            + "\r\n?21 Teil 2?32Muster GmbH\r\n";
    }
    // The last posting holds Latin-1 bytes after more than 512 KiB of ASCII, so only the end of
    // the file decides its encoding.
    const QByteArray schluss = ":61:260303C2,00NTRFNONREF\r\n:86:166?20Gr\xFC\xDF"
                               "e?32B\xE4"
                               "cker\r\n:62F:C260303EUR1,00\r\n";
    const QByteArray daten = QByteArray(kopf) + rumpf + schluss;
    ASSERT_GT(daten.size(), 512 * 1024);

    const QList<Posting> umsaetze = MT940::lies(daten).umsaetze();
    ASSERT_EQ(umsaetze.size(), anzahl + 1);
    for (int i = 0; i < anzahl; ++i) {
        // " Teil 2" is appended to each purpose, so posting 7 reads "Rechnung 7 Teil 2".
        if (umsaetze[i].purpose != u"Rechnung %1 Teil 2"_s.arg(i)) {
            ADD_FAILURE() << "Zweck " << i << ": " << umsaetze[i].purpose.toStdString();
            break;
        }
    }
    EXPECT_EQ(umsaetze.last().purpose, u"Grüße"_s);
    EXPECT_EQ(umsaetze.last().counterpartyName, u"Bäcker"_s);
    // The same content as one text gives the same postings, ids included.
    EXPECT_EQ(umsaetze, MT940::lies(QString::fromLatin1(daten)).umsaetze());
}

// Days are noon in the system's time zone as it is when the read begins: a zone changed
// while the program runs applies to the next read, and the day and the id stay the same.
TEST(MT940, ZeitzoneGiltJeLesevorgang)
{
    const QByteArray daten = QByteArray(kopf) + ":61:2603290329D1,00NTRFNONREF\n:86:166?20Sommerzeit\n";
    // TZ is saved and restored before any check, so later tests read in the original zone.
    const QByteArray vorher = qgetenv("TZ");
    const Posting berlin = MT940::lies(daten).umsaetze().first();
    // Only the read that starts after this change uses the New York zone.
    qputenv("TZ", "America/New_York");
    const Posting newYork = MT940::lies(daten).umsaetze().first();
    if (vorher.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", vorher);

    EXPECT_EQ(berlin.bookingDate, QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(newYork.bookingDate, QDateTime(QDate(2026, 3, 29), QTime(12, 0), QTimeZone("America/New_York")));
    // The id is the same in both zones, and it matches stableID over the posting's own fields.
    EXPECT_EQ(berlin.id, newYork.id);
    EXPECT_EQ(berlin.id,
        Posting::stableID(
            berlin.bookingDate, berlin.amount, berlin.counterpartyName, berlin.purpose, berlin.bankReference));
}
