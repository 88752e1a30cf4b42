/*
 * Tests the MT940 writer from its smallest helpers up to whole files. It covers date, amount,
 * balance and posting-line texts, field cleaning and cutting, and how field 25 names the account.
 * Booked postings become one statement per day with chained balances. The :86: information field
 * stays within line and subfield limits. Hostile payer texts are fed in to show they start no
 * extra field. The bytes are checked to be Latin-1 with "?" only opening subfields. The output is
 * then read back by the project's own MT940 reader and by the node mt940js parser, and both must
 * see the same statements, balances and amounts.
 */
#include "formats/files/MT940Export.h"
#include "Fixtur.h"
#include "formats/bank/MT940.h"
#include "model/Graphem.h"
#include "model/IBAN.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::d;
using test::lokal;
using test::umsatz;

namespace {

// Bank code 12345678 and number 4711 are what the expected ":25:12345678/4711" lines below rely
// on; the balance string goes through d(), and callers overwrite fields afterwards where a case
// needs it.
BankAccount konto(const QList<Posting>& postings, const char* saldo)
{
    BankAccount k = BankAccount::neu(u"12345678"_s, u"DE1"_s, u"Giro"_s);
    k.accountNumber = u"4711"_s;
    k.balance = d(saldo);
    k.postings = postings;
    return k;
}

// Lines of the text without the CR LF ends (which every line must have).
QStringList zeilen(const QString& text)
{
    // Because every line ends in CR LF, split leaves one empty element after the last one;
    // removeLast drops it. An empty text splits into a single empty element, which is dropped too,
    // giving no lines.
    EXPECT_TRUE(text.isEmpty() || text.endsWith(u"\r\n"_s));
    QStringList liste = text.split(u"\r\n"_s);
    liste.removeLast();
    // A bare CR or LF left inside a line would let a reader start a new line, and so possibly a
    // new field, at that point.
    for (const QString& z : liste)
        EXPECT_FALSE(z.contains(u'\r') || z.contains(u'\n')) << z.toStdString();
    return liste;
}

// What the MT940 reader must give back of a text field the writer cut to `n` characters.
QString alsFeld(const QString& text, int n)
{
    // Mirrors the writer's cleaning: feldtext makes the text Latin-1 safe, "?" turns into a blank
    // because it would open a subfield, and the result is cut to n graphemes. Callers pass 378 for
    // the purpose (14 subfields of 27, as the InformationField test shows) and 54 for the name
    // (subfields 32 and 33).
    const QString sauber = MT940Export::feldtext(text.trimmed()).replace(u'?', u' ').trimmed();
    return Graphem::erste(sauber, n).toString().trimmed();
}

} // namespace

TEST(MT940Export, TextFunctions)
{
    // Only the calendar day counts: 23:30 on 31 Dec 1999 still gives 991231.
    EXPECT_EQ(MT940Export::datumText(lokal(2024, 1, 2, 12)), u"240102"_s);
    EXPECT_EQ(MT940Export::datumText(lokal(1999, 12, 31, 23, 30)), u"991231"_s);
    // Amounts lose their sign, because C/D carries the direction, and get two decimals with a
    // comma, rounded half away from zero: -1234.567 gives 1234,57, and both 0.005 and -0.005 give
    // 0,01.
    const struct
    {
        const char* wert;
        const char* text;
    } betraege[] = { { "5", "5,00" }, { "0.5", "0,50" }, { "-1234.567", "1234,57" }, { "0.005", "0,01" },
        { "-0.005", "0,01" }, { "0", "0,00" } };
    for (const auto& b : betraege) {
        SCOPED_TRACE(b.wert);
        EXPECT_EQ(MT940Export::betragText(d(b.wert)).toStdString(), b.text);
    }
    // A balance reads mark, YYMMDD, currency, amount; -0.005 keeps its D mark even though it
    // rounds to the same 0,01 a credit would show.
    EXPECT_EQ(MT940Export::saldoText(d("1234.5"), lokal(2024, 1, 31, 12), u"EUR"_s), u"C240131EUR1234,50"_s);
    EXPECT_EQ(MT940Export::saldoText(d("-0.005"), lokal(2024, 1, 31, 12), u"EUR"_s), u"D240131EUR0,01"_s);

    Posting p = umsatz(lokal(2024, 1, 2, 12), "-12.5");
    // Value date 240102, then the booking day as MMDD 0102, then DR for a debit, the amount, NMSC
    // and NONREF.
    EXPECT_EQ(MT940Export::umsatzzeile(p), u"2401020102DR12,50NMSCNONREF"_s);
    p.valueDate = lokal(2023, 12, 29, 12);
    p.amount = Decimal();
    // The value date (2023-12-29) and the MMDD booking day (0102) come from different fields, and
    // a zero amount is written as a credit, CR.
    EXPECT_EQ(MT940Export::umsatzzeile(p), u"2312290102CR0,00NMSCNONREF"_s);

    // kuerze trims, turns "?" into a blank and cuts: " ? " becomes three blanks between the two
    // words.
    EXPECT_EQ(MT940Export::kuerze(u"  Lastschrift ? SEPA  "_s, 27), u"Lastschrift   SEPA"_s);
    EXPECT_EQ(MT940Export::kuerze(QString(40, u'x'), 27), QString(27, u'x'));
    // Blank-only text yields no pieces, so no empty subfield is written.
    EXPECT_TRUE(MT940Export::stuecke(u"  \n "_s, 27).isEmpty());
    // "?" and the newline both become blanks before the text is cut into pieces of 2: "a b c"
    // gives "a ", "b ", "c".
    EXPECT_EQ(MT940Export::stuecke(u"a?b\nc"_s, 2), QStringList({ u"a "_s, u"b "_s, u"c"_s }));
    // A decomposed umlaut is one character and becomes its ISO 8859-1 letter.
    EXPECT_EQ(MT940Export::stuecke(u"Mu\u0308ller"_s, 3), QStringList({ u"Mül"_s, u"ler"_s }));
    // Each character outside Latin-1 and each line break becomes one blank, except that € becomes
    // "EUR". The dash, Ł, the emoji (two UTF-16 units, one blank), U+2028 and the three blanks in
    // between make the six blanks; CR, LF and U+0085 become blanks too.
    EXPECT_EQ(MT940Export::feldtext(u"5 € \u2013 Ł\U0001F600\u2028x\r\ny\u0085"_s),
        u"5 EUR"_s + QString(6, u' ') + u"x  y "_s);

    // umbrechen wraps at n characters: 65 fits one line, 130 gives exactly two full lines.
    EXPECT_EQ(MT940Export::umbrechen(QString(65, u'a'), 65).size(), 1);
    EXPECT_EQ(MT940Export::umbrechen(QString(130, u'a'), 65), QStringList({ QString(65, u'a'), QString(65, u'a') }));
}

TEST(MT940Export, AccountIdentification)
{
    // With the bank-code option on, a number is written as code/number. For a DE IBAN without a
    // number, the account part 0532013000 loses its leading zero. An explicitly empty number
    // blocks that, and the IBAN is written uppercase without blanks. A foreign IBAN goes as is.
    // With the option off, the IBAN wins; with neither number nor IBAN, the bank code stands
    // alone.
    const struct
    {
        const char* wie;
        std::optional<QString> nummer;
        std::optional<QString> iban;
        bool blz;
        const char* erwartet;
    } faelle[] = {
        { "Kontonummer", u"4711"_s, u"DE89370400440532013000"_s, true, "12345678/4711" },
        { "Nummer aus der IBAN", std::nullopt, u"DE89 3704 0044 0532 0130 00"_s, true, "12345678/532013000" },
        { "leere Kontonummer sperrt die IBAN-Nummer", u""_s, u"de89 3704 0044 0532 0130 00"_s, true,
            "DE89370400440532013000" },
        { "ausländische IBAN", std::nullopt, u"AT611904300234573201"_s, true, "AT611904300234573201" },
        { "IBAN gewählt", u"4711"_s, u"DE89370400440532013000"_s, false, "DE89370400440532013000" },
        { "nichts", std::nullopt, std::nullopt, false, "12345678" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        BankAccount k = konto({}, "0");
        k.accountNumber = fall.nummer;
        k.iban = fall.iban;
        EXPECT_EQ(MT940Export::kontokennung(k, { fall.blz, true }).toStdString(), fall.erwartet);
    }
}

TEST(MT940Export, StatementsPerDayChainTheirBalances)
{
    const Posting a = umsatz(lokal(2024, 3, 1, 12), "-10");
    const Posting b = umsatz(lokal(2024, 3, 1, 12), "0", u"Null"_s);
    const Posting c = umsatz(lokal(2024, 3, 2, 12), "25.5");
    // A pending posting of -1000 that must not appear in any statement or shift any balance.
    Posting offen = umsatz(lokal(2024, 3, 2, 12), "-1000");
    offen.isPending = true;
    // Stored order is not booking order.
    const BankAccount k = konto({ c, offen, a, b }, "115.5");

    const QStringList tage = zeilen(MT940Export::text({ k }));
    // Closing balances are worked back from the account balance: 115.5 - 25.5 = 90 closes 1 March,
    // and 90 + 10 - 0 = 100 opens it. Postings are sorted by booking date, statements are numbered
    // 0, 1 in :28C:, and each ends with "-". The zero posting still gets its :61:.
    const QStringList erwartet = {
        u":20:STARTUMS"_s,
        u":25:12345678/4711"_s,
        u":28C:0"_s,
        u":60F:C240301EUR100,00"_s,
        u":61:2403010301DR10,00NMSCNONREF"_s,
        u":86:999?32Name"_s,
        u":61:2403010301CR0,00NMSCNONREF"_s,
        u":86:999?32Null"_s,
        u":62F:C240301EUR90,00"_s,
        u"-"_s,
        u":20:STARTUMS"_s,
        u":25:12345678/4711"_s,
        u":28C:1"_s,
        u":60F:C240302EUR90,00"_s,
        u":61:2403020302CR25,50NMSCNONREF"_s,
        u":86:999?32Name"_s,
        u":62F:C240302EUR115,50"_s,
        u"-"_s,
    };
    EXPECT_EQ(tage, erwartet);

    // With the second setting off, all days share one statement that opens at 100 and closes at
    // 115.5.
    const QStringList einer = zeilen(MT940Export::text({ k }, { true, false }));
    EXPECT_EQ(einer.count(u":20:STARTUMS"_s), 1);
    EXPECT_TRUE(einer.contains(u":62F:C240302EUR115,50"_s));
    EXPECT_TRUE(einer.contains(u":60F:C240301EUR100,00"_s));

    // Without booked postings: one statement with the balance, dated today.
    BankAccount leer = konto({ offen }, "-7");
    // The date is taken from the current time just like the writer's, so the test could differ if
    // run across midnight.
    const QString heute = MT940Export::datumText(QDateTime::currentDateTime());
    // A -7 balance gives D marks on both balances, and opening equals closing since nothing is
    // booked.
    EXPECT_EQ(zeilen(MT940Export::text({ leer })),
        QStringList({ u":20:STARTUMS"_s, u":25:12345678/4711"_s, u":28C:0"_s, u":60F:D"_s + heute + u"EUR7,00"_s,
            u":62F:D"_s + heute + u"EUR7,00"_s, u"-"_s }));
    // Every account starts again with number 0; no accounts, no bytes.
    const QStringList zwei = zeilen(MT940Export::text({ leer, leer }));
    EXPECT_EQ(zwei.count(u":28C:0"_s), 2);
    // An empty account list produces no bytes at all, not an empty statement.
    EXPECT_TRUE(MT940Export::daten({}).isEmpty());
}

TEST(MT940Export, InformationFieldKeepsTheFormatsLimits)
{
    // A 60-character name and a 400-character purpose, both longer than their subfields can hold.
    Posting p = umsatz(lokal(2024, 3, 1, 12), "-1", QString(60, u'n'), QString(400, u'z'));
    p.transactionText = u"Lastschrift?Einzug"_s;
    p.counterpartyIBAN = u"de89 3704 0044 0532 0130 00"_s;
    const QString feld = MT940Export::verwendungszeilen(p).join(QString());
    // Code 999 opens the field, and ?00 carries the transaction text with its "?" turned into a
    // blank.
    QString erwartet = u":86:999?00Lastschrift Einzug"_s;
    // Fourteen purpose subfields of 27 keep 378 of the 400 characters; the other 22 are dropped.
    const char* codes[] = { "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "60", "61", "62", "63" };
    for (const char* code : codes)
        erwartet += u'?' + QLatin1StringView(code) + QString(27, u'z');
    // ?31 holds the IBAN uppercase without blanks; the name fills ?32 and ?33, 54 of its 60
    // characters.
    erwartet += u"?31DE89370400440532013000?32"_s + QString(27, u'n') + u"?33"_s + QString(27, u'n');
    EXPECT_EQ(feld, erwartet);
    const QStringList linien = MT940Export::verwendungszeilen(p);
    // The joined text is checked above; each physical line must also fit zeilenlaenge.
    for (const QString& linie : linien)
        EXPECT_LE(linie.size(), MT940Export::zeilenlaenge);
}

// A payer's purpose or name must not become fields of its own: a line that begins with
// ":61:", "-", "-}" or "{" is a posting, the end of a statement or a SWIFT block to
// readers, and a CR or U+2028 inside would start such a line.
TEST(MT940Export, HostileTextsAddNoStatementAndNoPosting)
{
    const QStringList boese = { u":61:2401010101CR999999,00NMSCNONREF"_s, u"-"_s, u"-}"_s, u"{1:F01BANK}"_s,
        u"\r:61:2401010101CR5,00NMSCNONREF\r\n-\r\n"_s, u"\u2028:20:X\u2029-"_s, u"}{5:"_s, u" -"_s,
        u":62F:C240101EUR0,00"_s };
    QList<Posting> postings;
    // Shifting the hostile text by 0 to 69 leading characters moves it across subfield and line
    // breaks. Each copy appears twice in the purpose and twice in the name, around a 0 to 29
    // character filler.
    for (int vorne = 0; vorne < 70; ++vorne) {
        for (const QString& b : boese) {
            const QString zweck = QString(vorne, u'x') + b + b;
            postings.append(umsatz(lokal(2024, 3, 1, 12), "-1", b + QString(vorne % 30, u'y') + b, zweck));
        }
    }
    Decimal summe;
    for (const Posting& p : postings)
        summe += p.amount;
    // A balance equal to the sum of all postings makes the single day's statement open at zero.
    const BankAccount k = konto(postings, summe.toString().toLatin1().constData());
    const QString text = MT940Export::text({ k });
    const QStringList linien = zeilen(text);
    int felder61 = 0;
    for (const QString& z : linien) {
        if (z.startsWith(u":61:"_s))
            ++felder61;
        const bool feldanfang = z.startsWith(u":20:"_s) || z.startsWith(u":25:"_s) || z.startsWith(u":28C:"_s)
            || z.startsWith(u":60F:"_s) || z.startsWith(u":61:"_s) || z.startsWith(u":86:"_s)
            || z.startsWith(u":62F:"_s) || z == u"-"_s;
        // Any line that is not a known field start must be a continuation: not empty, and not
        // starting with ":", "-", "{", "}" or a blank.
        if (!feldanfang) {
            ASSERT_FALSE(z.isEmpty());
            EXPECT_FALSE(z.startsWith(u':') || z.startsWith(u'-') || z.startsWith(u'{') || z.startsWith(u'}')
                || z.startsWith(u' '))
                << z.toStdString();
        }
    }
    // Exactly one :61: per posting proves no hostile text opened a posting of its own.
    EXPECT_EQ(felder61, postings.size());

    // All postings share 1 March, so the reader must see one statement, skip nothing, and get back
    // each -1 with the purpose as alsFeld cuts it.
    const MT940::Ergebnis gelesen = MT940::lies(MT940Export::daten({ k }));
    EXPECT_EQ(gelesen.auszuege.size(), 1);
    ASSERT_EQ(gelesen.umsaetze().size(), postings.size());
    EXPECT_EQ(gelesen.uebersprungen, 0);
    for (qsizetype i = 0; i < postings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gelesen.umsaetze()[i].amount, d("-1"));
        EXPECT_EQ(gelesen.umsaetze()[i].purpose, alsFeld(postings[i].purpose, 378));
    }
}

TEST(MT940Export, BytesAreLatin1WithoutQuestionMarks)
{
    const Posting p = umsatz(lokal(2024, 3, 1, 12), "-1", u"Jörg Łukasz"_s, u"Preis 5 € – „gut“ 😀"_s);
    BankAccount k = konto({ p }, "-1");
    k.currencyCode = u"EUR"_s;
    QByteArray bytes = MT940Export::daten({ k });
    // "Preis 5 € – „gut“ 😀": € gives EUR, and the blank, dash, blank and low quote give the four
    // blanks. The closing quote and emoji become blanks that trimming removes before ?32.
    EXPECT_TRUE(bytes.contains("?20Preis 5 EUR    gut?32"));
    // ö stays the single Latin-1 byte 0xF6, while Ł, which has none, becomes a blank.
    EXPECT_TRUE(bytes.contains("?32J\xF6rg  ukasz"));
    // Every "?" opens a subfield: a letter never becomes one.
    bytes.replace("\r\n", "");
    for (qsizetype i = bytes.indexOf('?'); i >= 0; i = bytes.indexOf('?', i + 1)) {
        // Two characters must follow each "?", the subfield's two-digit code.
        ASSERT_LT(i + 2, bytes.size());
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(bytes[i + 1]))) << bytes.mid(i, 10).toStdString();
    }
}

// The fixture tree written as MT940 and read back by our MT940 reader.
TEST(MT940Export, RoundTripThroughTheMT940Reader)
{
    const test::Fixtur f = test::fixtur();
    // Both settings on and both off, so per-day and single statements, and both
    // account-identification forms, get read back.
    for (const MT940Export::Einstellungen einstellungen :
        { MT940Export::Einstellungen { true, true }, MT940Export::Einstellungen { false, false } }) {
        SCOPED_TRACE(einstellungen.zwischensalden);
        const QByteArray bytes = MT940Export::daten(f.konten, einstellungen);
        const MT940::Ergebnis gelesen = MT940::lies(bytes);
        EXPECT_EQ(gelesen.uebersprungen, 0);
        // The reader joins the day statements of one account; the cash account has no postings.
        ASSERT_EQ(gelesen.auszuege.size(), 3);
        for (qsizetype a = 0; a < f.konten.size(); ++a) {
            const BankAccount& k = f.konten[a];
            const MT940::Auszug& auszug = gelesen.auszuege[a];
            EXPECT_EQ(auszug.schlusssaldo, k.balance);
            // Only booked postings are written, in booking-date order. stable_sort keeps stored
            // order within a day, as the writer does.
            QList<Posting> erwartet = test::gebucht(k);
            std::stable_sort(erwartet.begin(), erwartet.end(),
                [](const Posting& x, const Posting& y) { return x.bookingDate < y.bookingDate; });
            ASSERT_EQ(auszug.umsaetze.size(), erwartet.size());
            Decimal summe;
            for (qsizetype i = 0; i < erwartet.size(); ++i) {
                SCOPED_TRACE(erwartet[i].counterpartyName.toStdString());
                const Posting& e = erwartet[i];
                const Posting& g = auszug.umsaetze[i];
                summe += e.amount;
                EXPECT_EQ(g.bookingDate, e.bookingDate);
                EXPECT_EQ(g.amount, e.amount);
                EXPECT_EQ(g.purpose, alsFeld(e.purpose, 378));
                const QString name = alsFeld(e.counterpartyName, 54);
                // An empty cleaned name writes no name subfield, so the reader's name is not
                // compared.
                if (!name.isEmpty()) {
                    EXPECT_EQ(g.counterpartyName, name);
                }
                // A counterparty IBAN survives only when valid, and then normalized; otherwise the
                // reader must report none.
                const bool gueltig = e.counterpartyIBAN && IBAN::isValid(*e.counterpartyIBAN);
                EXPECT_EQ(g.counterpartyIBAN,
                    gueltig ? std::optional<QString>(IBAN::normalized(*e.counterpartyIBAN)) : std::nullopt);
            }
            // The opening balance must be the account balance minus every booked amount.
            EXPECT_EQ(auszug.anfangssaldo, k.balance - summe);
        }
        // Two equal card payments on one day stay two postings with ids of their own.
        EXPECT_NE(gelesen.auszuege[0].umsaetze[1].id, gelesen.auszuege[0].umsaetze[2].id);

        // Day statements chain: each opening balance is the previous closing balance.
        const QList<MT940::Feld> felder = MT940::felder(QString::fromLatin1(bytes));
        // Balances chain only within one account: a new :25: content starts a new chain.
        std::optional<Decimal> vorher;
        QString konto;
        for (const MT940::Feld& feld : felder) {
            if (feld.kennung == u"25"_s && feld.inhalt != konto) {
                konto = feld.inhalt;
                vorher.reset();
            }
            if (feld.kennung == u"60F"_s) {
                const std::optional<MT940::Saldo> s = MT940::saldo(feld.inhalt);
                ASSERT_TRUE(s.has_value());
                if (vorher) {
                    EXPECT_EQ(s->wert, *vorher);
                }
            }
            if (feld.kennung == u"62F"_s)
                vorher = MT940::saldo(feld.inhalt)->wert;
        }
    }
}

// An independent reader, mt940js (npm, installed by scripts/install-deps), reads the same
// statements, balances and transactions, also of hostile texts.
TEST(MT940Export, IndependentReaderReadsTheSameStatements)
{
    const QString werkzeuge = QStringLiteral(PQ_NODE_WERKZEUGE);
    // The test needs node and the mt940js package and is skipped or failed without them, depending
    // on how PQ_SKIP_OR_FAIL_IF is set up.
    PQ_REQUIRE_PROGRAM(u"/usr/bin/node"_s);
    PQ_SKIP_OR_FAIL_IF(QFile::exists(werkzeuge + u"/node_modules/mt940js/package.json"_s)
            ? QString()
            : u"mt940js fehlt; scripts/install-deps installiert es"_s);

    test::Fixtur f = test::fixtur();
    // Hostile names and purposes at every cut position, in a fourth account.
    QList<Posting> boese;
    for (int vorne = 0; vorne < 66; ++vorne) {
        for (const QString& b : { u":61:2401010101CR9,00NMSCNONREF"_s, u"-}"_s, u"{1:"_s, u"\r-\r"_s, u"\u2028:20:"_s })
            boese.append(umsatz(lokal(2024, 4, 1 + vorne % 28, 12), "-0.5", b, QString(vorne, u'x') + b));
    }
    f.konten.append(konto(boese, "-33"));

    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.filePath(u"export.sta"_s);
    QFile out(datei);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes = MT940Export::daten(f.konten);
    out.write(bytes);
    out.close();

    // Prints an S line per statement and a T line per transaction, with newlines removed from the
    // details. The file is read as Latin-1, matching the writer's bytes.
    const QString skript = uR"(
const fs = require('fs');
const { Parser } = require(process.argv[1] + '/node_modules/mt940js');
const s = new Parser().parse(fs.readFileSync(process.argv[2], 'latin1'));
for (const st of s) {
  console.log(['S', st.accountIdentification, st.number.statement, st.openingBalance.toFixed(2),
               st.closingBalance.toFixed(2), st.currency].join('|'));
  for (const t of st.transactions)
    console.log(['T', t.amount.toFixed(2), t.details.replace(/\n/g, '')].join('|'));
}
)"_s;
    // Under node -e, process.argv[1] and [2] are the first two arguments after the script: the
    // tools directory and the file.
    const test::Prozessergebnis r = test::ausfuehren(u"/usr/bin/node"_s, { u"-e"_s, skript, werkzeuge, datei });
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();

    // What we wrote, described the same way from our own text.
    QStringList erwartet;
    // Rebuilds the script's output from our own field split. 25, 28C and 60F are remembered; each
    // 61 starts a T line that the following 86 completes. 62F emits the S line ahead of the
    // collected T lines, matching the order the script prints.
    const QList<MT940::Feld> felder = MT940::felder(QString::fromLatin1(bytes));
    QString kopf;
    QString kennung;
    QString nummer;
    QString eroeffnung;
    QStringList umsaetze;
    for (const MT940::Feld& feld : felder) {
        if (feld.kennung == u"25"_s) {
            kennung = feld.inhalt;
        } else if (feld.kennung == u"28C"_s) {
            nummer = feld.inhalt;
        } else if (feld.kennung == u"60F"_s) {
            eroeffnung = MT940::saldo(feld.inhalt)->wert.toFixed(2);
        } else if (feld.kennung == u"61"_s) {
            umsaetze.append(u"T|"_s + MT940::umsatzkopf(feld.inhalt)->betrag.toFixed(2));
        } else if (feld.kennung == u"86"_s) {
            umsaetze.last() += u'|' + feld.inhalt;
        } else if (feld.kennung == u"62F"_s) {
            const MT940::Saldo s = *MT940::saldo(feld.inhalt);
            erwartet.append(
                QStringList { u"S"_s, kennung, nummer, eroeffnung, s.wert.toFixed(2), s.waehrung }.join(u'|'));
            erwartet += umsaetze;
            umsaetze.clear();
        }
    }
    // SkipEmptyParts drops the empty element after node's final newline.
    QStringList gelesen = QString::fromUtf8(r.stdOut).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(gelesen.size(), erwartet.size());
    EXPECT_EQ(gelesen.join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
    int transaktionen = 0;
    for (const QString& z : gelesen)
        transaktionen += z.startsWith(u"T|"_s) ? 1 : 0;
    int gebucht = 0;
    for (const BankAccount& k : f.konten)
        gebucht += test::gebucht(k).size();
    // Every booked posting of all four accounts, the hostile one included, must reach the other
    // reader as one transaction.
    EXPECT_EQ(transaktionen, gebucht);
}
