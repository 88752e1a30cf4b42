/*
 * Tests for the SEPA writers: Pain001Export builds credit-transfer XML and Pain008Export
 * direct-debit XML from plain structs, and throws Fehler for anything the schema cannot carry.
 * Small factories supply valid defaults that each test changes. xml takes an explicit identifier
 * and creation time, so its output can be checked line by line, while daten returns bytes with a
 * fresh identifier. The tests check schema validity through xmllint, exact content, text cleaning,
 * refusals and their messages, the shared rules other callers use, and that the pain.001 reader
 * reads back what the writer produced.
 */
#include "formats/bank/Pain001.h"
#include "formats/bank/Pain001Export.h"
#include "formats/bank/Pain008Export.h"

#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>

using namespace pq;
using namespace Qt::StringLiterals;
using Z = Zahlungsauftrag;

namespace {

// Writer input times are local; the default hour of 12 keeps the day the same whatever zone
// conversion a writer applies.
QDateTime lokal(int jahr, int monat, int tag, int stunde = 12)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, 0), QTimeZone::systemTimeZone());
}

// 140 characters with umlauts and "&", which count as one character each.
const QString zweck140
    = u"Rechnung 2026-0042 für Müller & Söhne: Wartung März, Prüfung Übergabe, "_s
      u"Ölwechsel und Straßenreinigung am Hof, Kunde 4711, Vertrag 0815/A"_s.leftJustified(140, u'x', true);

// The IBAN is given in lower case with blanks, so every test also exercises the writer's cleaning;
// callers pass std::nullopt or an empty QString to test an absent or an empty BIC.
Pain001Export::Auftraggeber auftraggeber(std::optional<QString> bic = u"BYLADEM1001"_s)
{
    return { u"Erika Mustermann"_s, u"de02 1203 0000 0000 2020 51"_s, bic };
}

// The name holds "&" and angle brackets, so every payment exercises escaping and removal of
// characters outside the SEPA set; no BIC unless one is passed.
Pain001Export::Posten posten(const char* summe, std::optional<QString> bic = std::nullopt)
{
    Pain001Export::Posten p;
    p.empfaenger = u"Müller & Söhne <GmbH>"_s;
    p.empfaengerIBAN = u"DE89370400440532013000"_s;
    p.empfaengerBIC = bic;
    p.betrag = test::d(summe);
    p.zweck = u"Rechnung 4711"_s;
    return p;
}

Pain008Export::Glaeubiger glaeubiger(std::optional<QString> bic = u"COBADEFFXXX"_s)
{
    // The fourth value is the creditor identifier, given in lower case with blanks; the
    // direct-debit test expects it cleaned.
    return { u"Sportverein Grün-Weiß & Co."_s, u"DE02120300000000202051"_s, bic, u"de98 zzz 09999999999"_s };
}

Pain008Export::Posten lastschrift(const char* summe, std::optional<QString> bic = std::nullopt)
{
    // Each direct debit carries a mandate reference and a mandate date, which the pain.008 writer
    // puts into its mandate data.
    Pain008Export::Posten p;
    p.zahlungspflichtiger = u"Jürgen Weiß"_s;
    p.iban = u"DE89370400440532013000"_s;
    p.bic = bic;
    p.betrag = test::d(summe);
    p.zweck = u"Mitgliedsbeitrag 2026"_s;
    p.mandatsreferenz = u"MITGLIED-0815"_s;
    p.mandatsdatum = lokal(2024, 5, 17);
    return p;
}

// Validates every file against the schema in one xmllint call; returns xmllint's complaints.
QString schemafehler(const QString& schema, const QStringList& dateien)
{
    // A single xmllint process checks all files; --noout suppresses echoing the documents, and
    // exit code 0 means every file is valid.
    QStringList argumente { u"--noout"_s, u"--schema"_s, schema };
    argumente += dateien;
    const test::Prozessergebnis r = test::ausfuehren(u"xmllint"_s, argumente);
    // An empty result means valid, so callers compare against an empty QString and the complaints
    // appear in the failure message.
    if (r.exitCode == 0)
        return {};
    // The complaints are cut to 4000 characters to keep a failure message readable.
    return QString::fromUtf8(r.stdErr).left(4000);
}

QString zeileMit(const QString& dokument, const QString& anfang)
{
    // The first line whose trimmed text starts with the prefix is returned trimmed, so indentation
    // never matters; no match gives an empty string, which then fails any comparison with a
    // non-empty expectation.
    for (const QString& zeile : dokument.split(u'\n')) {
        if (zeile.trimmed().startsWith(anfang))
            return zeile.trimmed();
    }
    return {};
}

} // namespace

TEST(PainExport, DokumenteSindSchemagueltig)
{
    PQ_REQUIRE_PROGRAM(u"xmllint"_s);
    PQ_TESTDATA_OR_SKIP(xsd, u"xsd"_s);
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QDateTime erstellt = lokal(2026, 3, 5, 9);
    // Returns the full path for the xmllint call; the file is flushed and closed when f leaves
    // scope at the end of the lambda.
    auto schreiben = [&](const QString& name, const QString& text) {
        QFile f(ordner.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };

    using namespace Pain001Export;
    // A lower-case BIC, a purpose of exactly 140 characters and a reference with an umlaut.
    Posten lang = posten("1234.5", u"cobadeffxxx"_s);
    lang.zweck = zweck140;
    lang.referenz = u"Ref. Zählung 1/2026"_s;
    Posten mitUmbruch = posten("0.01");
    // Line breaks and a tab in the purpose, and a name with characters outside the SEPA set,
    // including one beyond the BMP.
    mitUmbruch.zweck = u"Zeile eins\r\nZeile zwei\tund drei"_s;
    mitUmbruch.empfaenger = u"Ærøskøbing Ltd. – „Quotes“ 😀"_s;
    // An 8-character BIC, a foreign postal address with a lower-case country code and the charge
    // code SLEV.
    Posten ausland = posten("99.99", u"DEUTDEFF"_s);
    ausland.empfaengerStrasse = u"Rue de l’Église 5"_s;
    ausland.empfaengerOrt = u"75001 Paris"_s;
    ausland.empfaengerLand = u"fr"_s;
    ausland.gebuehren = u"SLEV"_s;
    // Address fields set but empty; the file must still validate.
    Posten adresseLeer = posten("5");
    adresseLeer.empfaengerStrasse = QString();
    adresseLeer.empfaengerOrt = QString();
    adresseLeer.empfaengerLand = QString();

    struct Fall001
    {
        Art art;
        Auftraggeber von;
        QList<Posten> posten;
        std::optional<QDateTime> ausfuehrung;
    };
    // The cases vary the debtor BIC (given, absent, empty), the execution date (none, given, late
    // evening) and the amounts, down to 0.10 and up to 999999999.99.
    const Fall001 faelle001[] = {
        { Art::sepa, auftraggeber(), { posten("12.5", u"BYLADEM1001"_s) }, std::nullopt },
        { Art::sepa, auftraggeber(std::nullopt), { posten("100") }, lokal(2026, 4, 1) },
        { Art::sepa, auftraggeber(QString()), { lang, mitUmbruch, posten("999999999.99"), posten("0.10") }, {} },
        { Art::ausland, auftraggeber(), { ausland, adresseLeer }, lokal(2026, 12, 31, 23) },
    };
    QStringList dateien001;
    for (const Fall001& f : faelle001) {
        // The number in the file name is the list's current size, so the files are numbered 0 to
        // 3.
        dateien001.append(schreiben(u"pain001-%1.xml"_s.arg(dateien001.size()),
            xml(f.art, f.von, f.posten, f.ausfuehrung, kennung(), erstellt)));
    }
    // The bytes of `daten` are the same document with a fresh identifier and time.
    dateien001.append(schreiben(
        u"pain001-daten.xml"_s, QString::fromUtf8(daten(Art::sepa, auftraggeber(), { posten("7.5") }, std::nullopt))));
    // All five credit-transfer files are checked against the 001.001.03 schema in one call.
    EXPECT_EQ(schemafehler(xsd + u"/pain.001.001.03.xsd"_s, dateien001), QString());

    // For every writable version, every pair of Lastschriftart and Sequenz becomes one file;
    // nummer runs across all pairs, so odd numbers request batch booking and multiples of 3 give
    // the creditor an empty BIC, e.g. nummer 3 has both.
    for (const QString& fassung : Pain008Export::schreibbareFassungen()) {
        QStringList dateien;
        int nummer = 0;
        for (const Z::Lastschriftart art : Z::allCases<Z::Lastschriftart>()) {
            for (const Z::Sequenz sequenz : Z::allCases<Z::Sequenz>()) {
                Pain008Export::Posten mitAdresse = lastschrift("0.5", u"BYLADEM1001"_s);
                mitAdresse.land = u"DE"_s;
                mitAdresse.strasse = u"Hauptstraße 1"_s;
                mitAdresse.ort = u"10115 Berlin"_s;
                mitAdresse.referenz = u"E2E-4711"_s;
                mitAdresse.zweck = zweck140;
                Pain008Export::Posten nurLand = lastschrift("1234.56");
                nurLand.land = u"AT"_s;
                // A debit that has only a country as address and no purpose.
                nurLand.zweck.reset();
                const bool sammel = (nummer % 2) == 1;
                const QString text = Pain008Export::xml(glaeubiger(nummer % 3 ? u"COBADEFFXXX"_s : QString()),
                    { lastschrift("10"), mitAdresse, nurLand }, art, sequenz, lokal(2026, 6, 1), sammel,
                    Pain001Export::kennung(), erstellt, fassung);
                dateien.append(schreiben(u"%1-%2.xml"_s.arg(fassung).arg(nummer++), text));
            }
        }
        // The version string names both the written files and the schema file they are checked
        // against.
        EXPECT_EQ(schemafehler(xsd + u"/"_s + fassung + u".xsd"_s, dateien), QString()) << fassung.toStdString();
    }
}

TEST(PainExport, Pain001Inhalt)
{
    using namespace Pain001Export;
    // The BIC with blanks and lower case must come out as BYLADEM1001, the empty reference as
    // NOTPROVIDED and the line break in the purpose as a blank.
    Posten eins = posten("1234.5", u" byla dem1 001 "_s);
    eins.zweck = u"Rechnung\n4711"_s;
    eins.referenz = QString();
    Posten zwei = posten("0.25");
    // 143 characters, so the purpose must be cut back to the first 140.
    zwei.zweck = zweck140 + u"abc"_s;
    // In an identifier the umlaut is transliterated: "Zählung/1" becomes "Zaehlung/1".
    zwei.referenz = u"Zählung/1"_s;
    const QString text
        = xml(Art::sepa, auftraggeber(std::nullopt), { eins, zwei }, std::nullopt, u"PQ1"_s, lokal(2026, 3, 5, 9));

    EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
                                u"xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\" "
                                u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <CstmrCdtTrfInitn>\n"_s));
    EXPECT_TRUE(text.endsWith(u"  </CstmrCdtTrfInitn>\n</Document>\n"_s));
    // The local creation time is written without a zone suffix.
    EXPECT_EQ(zeileMit(text, u"<CreDtTm>"_s), u"<CreDtTm>2026-03-05T09:00:00</CreDtTm>"_s);
    // 1234.5 + 0.25 = 1234.75 and the count 2 each appear twice, in the group header and in the
    // payment block.
    EXPECT_EQ(text.count(u"<CtrlSum>1234.75</CtrlSum>"_s), 2);
    EXPECT_EQ(text.count(u"<NbOfTxs>2</NbOfTxs>"_s), 2);
    // Without an execution date the writer puts the same fixed day that the reader tests expect
    // for recorded transcripts.
    EXPECT_EQ(zeileMit(text, u"<ReqdExctnDt>"_s), u"<ReqdExctnDt>1999-01-01</ReqdExctnDt>"_s);
    // A debtor without BIC gets the NOTPROVIDED agent id, and the debtor IBAN is cleaned.
    EXPECT_EQ(zeileMit(text, u"<DbtrAgt>"_s),
        u"<DbtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></DbtrAgt>"_s);
    EXPECT_EQ(zeileMit(text, u"<DbtrAcct>"_s), u"<DbtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></DbtrAcct>"_s);
    // The creditor's BIC is cleaned; a creditor without BIC gets no agent at all.
    EXPECT_EQ(text.count(u"<CdtrAgt><FinInstnId><BIC>BYLADEM1001</BIC></FinInstnId></CdtrAgt>"_s), 1);
    // Only the first payment has a BIC, so exactly one creditor agent is written.
    EXPECT_EQ(text.count(u"<CdtrAgt>"_s), 1);
    EXPECT_TRUE(text.contains(u"<InstdAmt Ccy=\"EUR\">1234.50</InstdAmt>"_s));
    EXPECT_TRUE(text.contains(u"<InstdAmt Ccy=\"EUR\">0.25</InstdAmt>"_s));
    EXPECT_TRUE(text.contains(u"<EndToEndId>NOTPROVIDED</EndToEndId>"_s));
    EXPECT_TRUE(text.contains(u"<EndToEndId>Zaehlung/1</EndToEndId>"_s));
    // Umlauts and "&" stay in names; characters outside the banks' set become blanks.
    EXPECT_TRUE(text.contains(u"<Nm>Müller &amp; Söhne GmbH</Nm>"_s));
    // A line break separates words; an overlong purpose is cut to 140 characters.
    EXPECT_TRUE(text.contains(u"<Ustrd>Rechnung 4711</Ustrd>"_s));
    // The expected purpose is escaped because zweck140 contains "&".
    EXPECT_TRUE(text.contains(u"<Ustrd>"_s + escape(zweck140) + u"</Ustrd>"_s));
    // A domestic payment without address fields gets no postal address element.
    EXPECT_EQ(text.count(u"<PstlAdr>"_s), 0);

    // With an execution date, the day is that of the local time zone.
    const QString termin = xml(Art::sepa, auftraggeber(), { posten("1") },
        QDateTime(QDate(2026, 3, 31), QTime(22, 30), QTimeZone::utc()), u"PQ2"_s, lokal(2026, 3, 5));
    // The UTC time is converted to the local zone before the day is taken, and the expected day is
    // the one after the UTC date.
    EXPECT_EQ(zeileMit(termin, u"<ReqdExctnDt>"_s), u"<ReqdExctnDt>2026-04-01</ReqdExctnDt>"_s);

    // Foreign transfer: service level, country and address lines.
    Posten ausland = posten("1");
    // The lower-case country code is written upper-cased.
    ausland.empfaengerLand = u"us"_s;
    const QString fremd = xml(Art::ausland, auftraggeber(), { ausland }, std::nullopt, u"PQ3"_s, lokal(2026, 3, 5));
    // A foreign transfer gets the NURG service level and an address holding only the country.
    EXPECT_TRUE(fremd.contains(u"<SvcLvl><Cd>NURG</Cd></SvcLvl>"_s));
    EXPECT_TRUE(fremd.contains(u"<PstlAdr>\n            <Ctry>US</Ctry>\n          </PstlAdr>"_s));

    const QString id = kennung();
    // The identifier is "PQ" followed by 28 upper-case hex digits, 30 characters in all, and two
    // calls give different values.
    EXPECT_TRUE(QRegularExpression(u"^PQ[0-9A-F]{28}$"_s).match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(id, kennung());
}

TEST(PainExport, Textfunktionen)
{
    using namespace Pain001Export;
    // escape turns the five XML special characters into entities and drops the tab and the
    // newline; blank removes whitespace and upper-cases.
    EXPECT_EQ(escape(u"a&b<c>\"d'e\tf\ng"_s), u"a&amp;b&lt;c&gt;&quot;d&apos;efg"_s);
    EXPECT_EQ(blank(u" de12 3456\t7890 "_s), u"DE1234567890"_s);
    // Amounts are written with two decimals: 1234.5 gives "1234.50", 0.005 gives "0.01" and -10
    // loses its sign.
    EXPECT_EQ(betragText(test::d("1234.5")), u"1234.50"_s);
    EXPECT_EQ(betragText(test::d("0.005")), u"0.01"_s);
    EXPECT_EQ(betragText(test::d("-10")), u"10.00"_s);

    // Each case gives input, length limit and the expected results of sepaText and sepaKennung:
    // sepaText keeps umlauts, ß and "&" but strips other accents, while sepaKennung spells them
    // out in ASCII ("&" as "+") and drops characters such as %, * and $.
    struct Fall
    {
        QString eingabe;
        int hoechstens;
        QString text;
        QString kennung;
    };
    const Fall faelle[] = {
        { u"Zeile1\nZeile2"_s, 140, u"Zeile1 Zeile2"_s, u"Zeile1 Zeile2"_s },
        { u"a\r\n\r\nb  c "_s, 140, u"a b c"_s, u"a b c"_s },
        { u"Müller & Söhne"_s, 70, u"Müller & Söhne"_s, u"Mueller + Soehne"_s },
        { u"Straße ÄÖÜ"_s, 70, u"Straße ÄÖÜ"_s, u"Strasse AeOeUe"_s },
        { u"Crème brûlée, Señor"_s, 70, u"Creme brulee, Senor"_s, u"Creme brulee, Senor"_s },
        { u"Mu\u0308ller"_s, 70, u"Müller"_s, u"Mueller"_s }, // decomposed umlaut
        { u"100 € für a@b_c"_s, 70, u"100 EUR für a b c"_s, u"100 EUR fuer a b c"_s },
        { u"50% *Rabatt* $"_s, 70, u"50% *Rabatt* $"_s, u"50 Rabatt"_s },
        { u"日本"_s, 70, QString(), QString() },
        { QString(80, u'x'), 70, QString(70, u'x'), QString(70, u'x') },
        { u"abc def"_s, 4, u"abc"_s, u"abc"_s }, // no trailing blank after cutting
        // U+1002F cut to 16 bits would be "/": a character beyond the BMP is no SEPA character.
        { u"a\U0001002Fb"_s, 70, u"a b"_s, u"a b"_s },
    };
    for (const Fall& f : faelle) {
        // Both functions get the same input, so each case shows where the two character sets
        // differ.
        EXPECT_EQ(sepaText(f.eingabe, f.hoechstens), f.text) << f.eingabe.toStdString();
        EXPECT_EQ(sepaKennung(f.eingabe, f.hoechstens), f.kennung) << f.eingabe.toStdString();
    }
}

TEST(PainExport, Pain008Inhalt)
{
    // A debtor with a country, so one postal address is expected.
    Pain008Export::Posten p = lastschrift("10");
    p.land = u"DE"_s;
    // Creditor without BIC, basic scheme, one-off, collection at local midnight, no batch booking,
    // version 003.02.
    const QString text = Pain008Export::xml(glaeubiger(std::nullopt), { p }, Z::Lastschriftart::basis,
        Z::Sequenz::einmalig, lokal(2026, 6, 1, 0), false, u"PQABC"_s, lokal(2026, 3, 5), u"pain.008.003.02"_s);
    EXPECT_TRUE(text.contains(u"xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.003.02\""_s));
    // basis maps to CORE, einmalig to OOFF and false to BtchBookg false; local midnight still
    // gives the same collection day.
    EXPECT_EQ(zeileMit(text, u"<LclInstrm>"_s), u"<LclInstrm><Cd>CORE</Cd></LclInstrm>"_s);
    EXPECT_EQ(zeileMit(text, u"<SeqTp>"_s), u"<SeqTp>OOFF</SeqTp>"_s);
    EXPECT_EQ(zeileMit(text, u"<BtchBookg>"_s), u"<BtchBookg>false</BtchBookg>"_s);
    EXPECT_EQ(zeileMit(text, u"<ReqdColltnDt>"_s), u"<ReqdColltnDt>2026-06-01</ReqdColltnDt>"_s);
    EXPECT_EQ(zeileMit(text, u"<DtOfSgntr>"_s), u"<DtOfSgntr>2024-05-17</DtOfSgntr>"_s);
    // The creditor identifier comes out upper-cased without blanks, and the given id serves as
    // both message and payment-block id.
    EXPECT_EQ(zeileMit(text, u"<Id>DE98"_s), u"<Id>DE98ZZZ09999999999</Id>"_s);
    EXPECT_EQ(zeileMit(text, u"<MsgId>"_s), u"<MsgId>PQABC</MsgId>"_s);
    EXPECT_EQ(zeileMit(text, u"<PmtInfId>"_s), u"<PmtInfId>PQABC</PmtInfId>"_s);
    // Neither the creditor nor the debtor has a BIC, so NOTPROVIDED appears twice.
    EXPECT_EQ(text.count(u"<Othr><Id>NOTPROVIDED</Id></Othr>"_s), 2); // creditor and debtor agent
    EXPECT_TRUE(text.contains(u"<PstlAdr>\n            <Ctry>DE</Ctry>\n          </PstlAdr>"_s));
    EXPECT_TRUE(text.contains(u"<Nm>Sportverein Grün-Weiß &amp; Co.</Nm>"_s));

    // No version argument, so the default pain.008.001.02 is written; firmen maps to B2B, erste to
    // FRST and true to batch booking.
    const QString b2b = Pain008Export::xml(glaeubiger(), { lastschrift("1") }, Z::Lastschriftart::firmen,
        Z::Sequenz::erste, lokal(2026, 6, 1), true, u"PQ1"_s, lokal(2026, 3, 5));
    EXPECT_TRUE(b2b.contains(u"<LclInstrm><Cd>B2B</Cd></LclInstrm>"_s));
    EXPECT_TRUE(b2b.contains(u"<SeqTp>FRST</SeqTp>"_s));
    EXPECT_TRUE(b2b.contains(u"<BtchBookg>true</BtchBookg>"_s));
    EXPECT_TRUE(b2b.contains(u"pain.008.001.02"_s));
}

TEST(PainExport, VerweigertWasDasSchemaNichtTraegt)
{
    using namespace Pain001Export;
    const QDateTime jetzt = lokal(2026, 3, 5);
    // Builds a one-payment list from the default Posten after the callback has changed it.
    auto mit = [](std::function<void(Posten&)> aendern) {
        Posten p = posten("10");
        aendern(p);
        return QList<Posten> { p };
    };
    struct Fall
    {
        const char* was;
        std::function<void()> schreiben;
    };
    // Each case is one input the writers must refuse: unwritable versions, empty lists, zero,
    // negative, sub-cent or too large amounts, a foreign currency, SHA charges, a three-letter
    // country, blank-only names, empty or hyphenated IBANs, a malformed BIC and faulty mandate or
    // creditor data.
    const Fall faelle[] = {
        { "pain.001.001.09",
            [&] { xml(Art::sepa, auftraggeber(), { posten("1") }, {}, u"PQ"_s, jetzt, u"pain.001.001.09"_s); } },
        { "pain.001.003.03", [&] { daten(Art::sepa, auftraggeber(), { posten("1") }, {}, u"pain.001.003.03"_s); } },
        { "keine Zahlung", [&] { xml(Art::sepa, auftraggeber(), {}, {}, u"PQ"_s, jetzt); } },
        { "Betrag 0", [&] { xml(Art::sepa, auftraggeber(), { posten("0") }, {}, u"PQ"_s, jetzt); } },
        { "Betrag negativ", [&] { xml(Art::sepa, auftraggeber(), { posten("-10") }, {}, u"PQ"_s, jetzt); } },
        { "Bruchteil eines Cents", [&] { xml(Art::sepa, auftraggeber(), { posten("0.005") }, {}, u"PQ"_s, jetzt); } },
        { "zu groß", [&] { xml(Art::sepa, auftraggeber(), { posten("1000000000") }, {}, u"PQ"_s, jetzt); } },
        { "USD",
            [&] {
                xml(Art::ausland, auftraggeber(), mit([](Posten& p) { p.waehrung = u"USD"_s; }), {}, u"PQ"_s, jetzt);
            } },
        { "Kosten SHA",
            [&] {
                xml(Art::ausland, auftraggeber(), mit([](Posten& p) { p.gebuehren = u"SHA"_s; }), {}, u"PQ"_s, jetzt);
            } },
        { "Land",
            [&] {
                xml(Art::ausland, auftraggeber(), mit([](Posten& p) { p.empfaengerLand = u"USA"_s; }), {}, u"PQ"_s,
                    jetzt);
            } },
        { "leerer Empfänger",
            [&] {
                xml(Art::sepa, auftraggeber(), mit([](Posten& p) { p.empfaenger = u" \n "_s; }), {}, u"PQ"_s, jetzt);
            } },
        { "leerer Auftraggeber",
            [&] {
                xml(Art::sepa, { QString(), u"DE02120300000000202051"_s, {} }, { posten("1") }, {}, u"PQ"_s, jetzt);
            } },
        { "IBAN mit Bindestrich",
            [&] {
                xml(Art::sepa, auftraggeber(), mit([](Posten& p) { p.empfaengerIBAN = u"DE89-3704"_s; }), {}, u"PQ"_s,
                    jetzt);
            } },
        { "leere IBAN",
            [&] {
                xml(Art::sepa, { u"A"_s, QString(), {} }, { posten("1") }, {}, u"PQ"_s, jetzt);
            } },
        { "BIC",
            [&] {
                xml(Art::sepa, auftraggeber(), mit([](Posten& p) { p.empfaengerBIC = u"BYLA-DEM1"_s; }), {}, u"PQ"_s,
                    jetzt);
            } },
        { "pain.008.001.08",
            [&] {
                Pain008Export::daten(glaeubiger(), { lastschrift("1") }, Z::Lastschriftart::basis, Z::Sequenz::erste,
                    jetzt, false, u"pain.008.001.08"_s);
            } },
        { "Mandatsreferenz mit Umlaut",
            [&] {
                Pain008Export::Posten p = lastschrift("1");
                p.mandatsreferenz = u"MÜLLER-1"_s;
                Pain008Export::daten(glaeubiger(), { p }, Z::Lastschriftart::basis, Z::Sequenz::erste, jetzt);
            } },
        { "Mandatsreferenz mit Leerzeichen in 003.02",
            [&] {
                Pain008Export::Posten p = lastschrift("1");
                p.mandatsreferenz = u"M 1"_s;
                Pain008Export::daten(glaeubiger(), { p }, Z::Lastschriftart::basis, Z::Sequenz::erste, jetzt, false,
                    u"pain.008.003.02"_s);
            } },
        { "Gläubiger-ID",
            [&] {
                Pain008Export::Glaeubiger g = glaeubiger();
                g.kennung = u"DE98"_s;
                Pain008Export::daten(g, { lastschrift("1") }, Z::Lastschriftart::basis, Z::Sequenz::erste, jetzt);
            } },
        { "keine Lastschrift",
            [&] { Pain008Export::daten(glaeubiger(), {}, Z::Lastschriftart::basis, Z::Sequenz::erste, jetzt); } },
    };
    for (const Fall& f : faelle) {
        try {
            // A normal return is recorded as a failure; an exception other than Fehler escapes and
            // fails the test.
            f.schreiben();
            ADD_FAILURE() << "nicht verweigert: " << f.was;
        } catch (const Fehler& e) {
            EXPECT_FALSE(e.text().isEmpty()) << f.was;
        }
    }

    // The refusal of a version names the versions that can be written.
    try {
        // The refusal names the requested version and the one that can be written.
        daten(Art::sepa, auftraggeber(), { posten("1") }, {}, u"pain.001.001.09"_s);
    } catch (const Fehler& e) {
        EXPECT_EQ(e.text(),
            u"Das SEPA-Format „pain.001.001.09“ kann nicht geschrieben werden. Möglich ist „pain.001.001.03“."_s);
    }
    // Amounts whose sum would overflow are refused by name like any other amount out of range,
    // by both writers, before anything is added up.
    const char* riesig = "99999999999999999999999999999999999999";
    // The 38-digit amount is refused by name with the allowed range, before any sum could
    // overflow.
    const QString erwartet = u"Der Betrag 99999999999999999999999999999999999999 ist für eine SEPA-Zahlung "
                             u"ungültig: erlaubt sind 0,01 bis 999.999.999,99 Euro in ganzen Cent."_s;
    // Both writers get two such amounts, so the check must run per payment and not on the total.
    const std::function<void()> riesigeAuftraege[] = {
        [&] {
            xml(Art::sepa, auftraggeber(), { posten(riesig), posten(riesig) }, {}, u"PQ"_s, jetzt);
        },
        [&] {
            Pain008Export::xml(glaeubiger(), { lastschrift(riesig), lastschrift(riesig) }, Z::Lastschriftart::basis,
                Z::Sequenz::erste, jetzt, false, u"PQ"_s, jetzt);
        },
    };
    for (const std::function<void()>& schreiben : riesigeAuftraege) {
        try {
            schreiben();
            ADD_FAILURE() << "nicht verweigert";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.text(), erwartet);
        }
    }

    // A blank inside a mandate reference is fine in the newer version.
    Pain008Export::Posten mitLeerzeichen = lastschrift("1");
    // The same blank refused under 003.02 is accepted by the default version.
    mitLeerzeichen.mandatsreferenz = u"M 1"_s;
    EXPECT_NO_THROW(
        Pain008Export::daten(glaeubiger(), { mitLeerzeichen }, Z::Lastschriftart::basis, Z::Sequenz::erste, jetzt));
}

TEST(PainExport, LeserLiestGeschriebeneUeberweisungen)
{
    using namespace Pain001Export;
    // Round trip: the written bytes are read back, and the second payment has neither BIC nor
    // purpose.
    Posten eins = posten("1234.5", u"BYLADEM1001"_s);
    eins.zweck = zweck140;
    eins.referenz = u"E2E-1"_s;
    Posten zwei = posten("0.1");
    zwei.zweck.reset();
    const QDateTime termin = lokal(2026, 4, 1);
    const QByteArray bytes = daten(Art::sepa, auftraggeber(), { eins, zwei }, termin);

    const QList<Pain001::Zahlung> gelesen = Pain001::lies(bytes);
    ASSERT_EQ(gelesen.size(), 2);
    Pain001::Zahlung erwartet;
    // The angle brackets were dropped while writing, so the read name differs from the input.
    erwartet.empfaenger = u"Müller & Söhne GmbH"_s;
    erwartet.empfaengerIBAN = u"DE89370400440532013000"_s;
    erwartet.empfaengerBIC = u"BYLADEM1001"_s;
    erwartet.betrag = test::d("1234.5");
    erwartet.zweck = zweck140;
    erwartet.referenz = u"E2E-1"_s;
    // The writer takes a local time and the reader gives it back in UTC.
    erwartet.ausfuehrung = termin.toUTC();
    erwartet.auftraggeber = u"Erika Mustermann"_s;
    erwartet.auftraggeberIBAN = u"DE02120300000000202051"_s;
    EXPECT_EQ(gelesen[0], erwartet);
    // The second payment differs only in BIC, amount, purpose and reference, which is absent
    // because the writer wrote NOTPROVIDED.
    erwartet.empfaengerBIC.reset();
    erwartet.betrag = test::d("0.1");
    erwartet.zweck.reset();
    erwartet.referenz.reset();
    EXPECT_EQ(gelesen[1], erwartet);
}

// The rules the order windows and the banking service share with the writer: the count is the
// length sepaText writes before its cut, the BIC form is the one the writer refuses, and a
// name must keep a character.
TEST(PainRegeln, CountBicAndNameAgreeWithTheWriter)
{
    // Each pair gives a text and its SEPA length: "€" counts as the three characters of "EUR",
    // runs of blanks and line breaks count once, outer blanks not at all and CJK characters
    // vanish.
    const std::pair<QString, int> laengen[] = {
        { u"Miete"_s, 5 },
        { u"100 €"_s, 7 },
        { u"Müller & Söhne"_s, 14 },
        { u"a\n\nb  c"_s, 5 },
        { u"  Café  "_s, 4 },
        { u"李明"_s, 0 },
    };
    for (const auto& [text, laenge] : laengen) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Pain001Export::sepaLaenge(text), laenge);
        // A limit of 1000 never cuts, so the written length must match sepaLaenge.
        EXPECT_EQ(Pain001Export::sepaText(text, 1000).size(), laenge);
    }
    // 8 or 11 characters are accepted with blanks and case ignored; the other lengths and the two
    // forms with a 1 or O in the last places are refused.
    const std::pair<QString, bool> bics[] = {
        { u"COBADEFF"_s, true },
        { u"COBADEFFXXX"_s, true },
        { u"coba deff xxx"_s, true },
        { u"COBADEF"_s, false },
        { u"COBADEFFXX"_s, false },
        { u"COBADE1F"_s, false },
        { u"COBADEFO"_s, false },
    };
    for (const auto& [bic, gut] : bics) {
        SCOPED_TRACE(bic.toStdString());
        EXPECT_EQ(Pain001Export::istBIC(bic), gut);
        bool geschrieben = true;
        try {
            // The writer's own check must refuse exactly the BICs istBIC rejects.
            Pain001Export::pruefung::bic(bic, u"des Empfängers"_s);
        } catch (const Pain001Export::Fehler&) {
            geschrieben = false;
        }
        EXPECT_EQ(geschrieben, gut) << "the writer takes exactly what the check lets go";
    }
    // true only when at least one character survives cleaning: a Latin name keeps its letters,
    // while CJK text or blanks leave nothing.
    EXPECT_TRUE(Pain001Export::behaeltZeichen(u"Ølaf"_s));
    EXPECT_FALSE(Pain001Export::behaeltZeichen(u"李明"_s));
    EXPECT_FALSE(Pain001Export::behaeltZeichen(u"  "_s));
}
