// The third-party samples: what each one is and what the readers must give for it.

#include "formats/bank/Camt053.h"
#include "formats/bank/MT535.h"
#include "formats/bank/MT940.h"
#include "model/Json.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Chooses which reader lies() calls for a sample.
enum class Format { mt940, camt, mt535 };
// Expected outcome of a sample: statements read, or the reader's error sorted into an empty-input
// kind and a not-the-format kind.
enum class Ergebnisart { auszug, keinFormat, leer };

// One third-party sample with its expected outcome; samples that end in an error leave the counts
// at zero.
struct Probe
{
    const char* pfad; // below PQ_TESTDATA
    Format format;
    const char* was;
    Ergebnisart ergebnis;
    int auszuege = 0;
    // Number of postings over all statements; for MT535 samples it is the number of holdings
    // instead.
    int umsaetze = 0;
    // False where the sample's own balances contradict its postings (made-up test data):
    // then opening balance plus postings cannot equal the closing balance.
    bool saldenStimmig = true;
};

// The list is a function-local static, built on first use and shared by every test below.
const QList<Probe>& proben()
{
    // Entries that end in false turn off the balance check for samples whose own figures do not
    // add up.
    static const QList<Probe> liste = {
        { "mt940/hbci4java/test-mt940-001.sta", Format::mt940, "Kontoauszug", Ergebnisart::auszug, 1, 2 },
        { "mt940/mt940-lib/betterplace/sepa_mt9401.sta", Format::mt940,
            "20 Kontoauszüge, SEPA-:86:", Ergebnisart::auszug, 20, 97 },
        { "mt940/mt940-lib/betterplace/sepa_snippet.sta", Format::mt940, "2 Kontoauszüge", Ergebnisart::auszug, 2, 11,
            false },
        { "mt940/mt940-lib/betterplace/amount_formats.sta", Format::mt940, "Ausschnitt: nur :60F:-Zeilen",
            Ergebnisart::keinFormat },
        { "mt940/mt940-lib/betterplace/empty_86.sta", Format::mt940, "Ausschnitt: ein :86:", Ergebnisart::keinFormat },
        { "mt940/mt940-lib/betterplace/missing_crlf_at_end.sta", Format::mt940,
            "Ausschnitt: ein :62F:", Ergebnisart::keinFormat },
        { "mt940/mt940-lib/cmxl/account_balance_credit.sta", Format::mt940,
            "Ausschnitt: ein :60F:", Ergebnisart::keinFormat },
        { "mt940/mt940-lib/cmxl/available_balance.sta", Format::mt940,
            "Ausschnitt: ein :64:", Ergebnisart::keinFormat },
        { "mt940/mt940-lib/cmxl/account_identification_legacy.sta", Format::mt940,
            "Ausschnitt: nur :25:", Ergebnisart::leer },
        { "mt940/mt940-lib/cmxl/statement_line.sta", Format::mt940, "Ausschnitt: :61: ohne :25:", Ergebnisart::leer },
        { "mt940/mt940-lib/cmxl/statement_details.sta", Format::mt940,
            "Ausschnitt: :61:/:86: ohne :25:", Ergebnisart::leer },
        { "mt940/mt940-lib/cmxl/mt940.sta", Format::mt940, "3 Kontoauszüge", Ergebnisart::auszug, 3, 16 },
        { "mt940/mt940-lib/jejik/generic.sta", Format::mt940, "Kontoauszug", Ergebnisart::auszug, 1, 2 },
        { "mt940/mt940-lib/jejik/knab.sta", Format::mt940, "Kontoauszug (NL)", Ergebnisart::auszug, 1, 3, false },
        { "mt940/mt940-lib/jejik/rabobank-iban.sta", Format::mt940, "Kontoauszug (NL, IBAN)", Ergebnisart::auszug, 1,
            4 },
        { "mt940/mt940-lib/jejik/triodos.sta", Format::mt940, "Kontoauszug (NL)", Ergebnisart::auszug, 1, 2, false },
        { "mt940/mt940-lib/mBank/mt940.sta", Format::mt940, "Kontoauszug (PL, Steuerzeichen)", Ergebnisart::auszug, 1,
            3 },
        { "mt940/mt940-lib/self-provided/details_60-63.sta", Format::mt940, "Kontoauszug", Ergebnisart::auszug, 1, 1,
            false },
        { "mt940/mt940-lib/self-provided/empty_non_swift.sta", Format::mt940,
            "Ausschnitt: leeres :NS:", Ergebnisart::keinFormat },
        { "mt940/mt940-lib/self-provided/february_30.sta", Format::mt940, "Kontoauszug mit 30. Februar",
            Ergebnisart::auszug, 1, 1 },
        { "mt940/mt940-lib/self-provided/gv_codes.sta", Format::mt940, "Kontoauszug ohne Schlusssaldo",
            Ergebnisart::auszug, 1, 2 },
        { "mt940/mt940-lib/self-provided/mt942.sta", Format::mt940, "MT942-Zwischenmeldung: Umsätze ohne Salden",
            Ergebnisart::auszug, 1, 1 },
        { "mt940/mt940-lib/self-provided/raphaelm.sta", Format::mt940, "2 Kontoauszüge mit :NS:, Salden ohne Währung",
            Ergebnisart::auszug, 2, 9 },
        { "mt940/mt940-lib/self-provided/sparkassen.sta", Format::mt940,
            "Ausschnitt ohne :25:, umbrochenes :86:", Ergebnisart::leer },
        { "mt940/mt940-lib/self-provided/whitespace.sta", Format::mt940, "Kontoauszug", Ergebnisart::auszug, 1, 1,
            false },
        { "camt/genkgo/camt052.v2.xml", Format::camt, "camt.052.001.02", Ergebnisart::auszug, 1, 1 },
        { "camt/genkgo/camt052.v8.xml", Format::camt, "camt.052.001.08", Ergebnisart::auszug, 1, 1 },
        { "camt/genkgo/camt053.v2.all-balance-types.xml", Format::camt, "camt.053, zehn Saldenarten",
            Ergebnisart::auszug, 1, 1, false },
        { "camt/genkgo/camt053.v2.five.decimals.xml", Format::camt, "camt.053, fünf Nachkommastellen",
            Ergebnisart::auszug, 1, 1, false },
        { "camt/genkgo/camt053.v2.minimal.xml", Format::camt, "camt.053, minimal", Ergebnisart::auszug, 1, 1, false },
        { "camt/genkgo/camt053.v2.multi.statement.xml", Format::camt, "camt.053, zwei Auszüge", Ergebnisart::auszug, 2,
            2 },
        { "camt/genkgo/camt053.v2.with-account-name.xml", Format::camt, "camt.053 mit Kontoname", Ergebnisart::auszug,
            1, 1 },
        { "camt/genkgo/camt053.v8.xml", Format::camt, "camt.053.001.08", Ergebnisart::auszug, 1, 1, false },
        { "camt/hbci4java/test-camt-parse-05200102.xml", Format::camt, "camt.052.001.02 aus HKCAZ", Ergebnisart::auszug,
            1, 2 },
        { "camt/hbci4java/test-camt-parse-05200108.xml", Format::camt, "camt.052.001.08", Ergebnisart::auszug, 1, 1 },
        { "mt535/lib-fints/dkb.mt535", Format::mt535, "Depotaufstellung DKB", Ergebnisart::auszug, 1, 1 },
        { "mt535/lib-fints/ing.mt535", Format::mt535, "Depotaufstellung ING", Ergebnisart::auszug, 1, 2 },
    };
    return liste;
}

// Reader output in one shape for all three formats, so that the tests can compare them the same
// way.
struct Gelesen
{
    // Set only when the reader threw one of its own errors; then auszuege stays as it was when the
    // throw happened.
    std::optional<Ergebnisart> fehler;
    // Per statement: opening balance, closing balance and postings.
    struct Auszug
    {
        std::optional<Decimal> anfang;
        std::optional<Decimal> schluss;
        QList<Posting> umsaetze;
    };
    QList<Auszug> auszuege;
    // Filled only for MT535, where it holds the number of holdings.
    int posten = 0; // securities
};

// Reads with the sample's reader; throws only what that reader may throw.
Gelesen lies(Format format, const QByteArray& daten)
{
    Gelesen g;
    try {
        // Exceptions other than the three reader errors are not caught, so they reach the test and
        // make it fail.
        switch (format) {
        case Format::mt940:
            for (const MT940::Auszug& a : MT940::lies(daten).auszuege)
                g.auszuege.append({ a.anfangssaldo, a.schlusssaldo, a.umsaetze });
            break;
        case Format::camt:
            for (const Camt053::Auszug& a : Camt053::lies(daten).auszuege)
                g.auszuege.append({ a.anfangssaldo, a.schlusssaldo, a.umsaetze });
            break;
        case Format::mt535:
            // The MT535 reader takes text, so the bytes are decoded as Latin-1 first.
            g.posten = int(MT535::lies(QString::fromLatin1(daten)).posten.size());
            // One empty placeholder statement; the count checks skip MT535 before they would look
            // at it.
            g.auszuege.append(Gelesen::Auszug {});
            break;
        }
    } catch (const MT940::LeseFehler& e) {
        // Only the reader's leer kind maps to leer; every other kind, including an input that is
        // too large, counts as keinFormat.
        g.fehler = e.art() == MT940::LeseFehler::Art::leer ? Ergebnisart::leer : Ergebnisart::keinFormat;
    } catch (const Camt053::LeseFehler& e) {
        g.fehler = e.art() == Camt053::LeseFehler::Art::leer ? Ergebnisart::leer : Ergebnisart::keinFormat;
    } catch (const MT535::LeseFehler&) {
        // MT535 errors have no kind sorted out here, so each of them counts as keinFormat.
        g.fehler = Ergebnisart::keinFormat;
    }
    return g;
}

QByteArray probeLesen(const char* relativ)
{
    const QString pfad = test::testdataPfad(QString::fromUtf8(relativ));
    // A path that testdataPfad cannot resolve gives empty bytes; one caller treats that as a
    // failure and another as a missing companion file.
    return pfad.isEmpty() ? QByteArray() : test::dateiLesen(pfad);
}

QString ohneEndung(QString pfad)
{
    // Cuts at the last dot, e.g. "camt/genkgo/camt053.v8.xml" to "camt/genkgo/camt053.v8"; without
    // a dot, left(-1) returns the whole string.
    return pfad.left(pfad.lastIndexOf(u'.'));
}

} // namespace

TEST(Bankproben, JedeProbeGibtWasSieSoll)
{
    PQ_TESTDATA_OR_SKIP(ordner, u"mt940"_s);
    for (const Probe& p : proben()) {
        SCOPED_TRACE(std::string(p.pfad) + " (" + p.was + ")");
        const QByteArray daten = probeLesen(p.pfad);
        ASSERT_FALSE(daten.isEmpty());
        const Gelesen g = lies(p.format, daten);
        // Samples that must fail only have their error kind compared, with no counts.
        if (p.ergebnis != Ergebnisart::auszug) {
            EXPECT_EQ(g.fehler, p.ergebnis);
            continue;
        }
        ASSERT_FALSE(g.fehler);
        // For MT535 the umsaetze field of the sample holds the expected number of holdings.
        if (p.format == Format::mt535) {
            EXPECT_EQ(g.posten, p.umsaetze);
            continue;
        }
        ASSERT_EQ(g.auszuege.size(), p.auszuege);
        int anzahl = 0;
        QSet<QString> kennungen;
        for (const Gelesen::Auszug& a : g.auszuege) {
            anzahl += int(a.umsaetze.size());
            // Sums the booked postings of one statement; pending ones are left out because they
            // are not in the closing balance.
            Decimal summe;
            for (const Posting& u : a.umsaetze) {
                kennungen.insert(u.id);
                if (!u.isPending)
                    summe += u.amount;
            }
            // Needs both balances. For example, an opening 100 with postings +20 and -5 plus a
            // pending +7 gives a sum of 15, so the closing balance must be 115.
            if (p.saldenStimmig && a.anfang && a.schluss) {
                EXPECT_EQ(*a.anfang + summe, *a.schluss)
                    << "Saldo geht nicht auf: " << a.anfang->toString().toStdString() << " + "
                    << summe.toString().toStdString() << " != " << a.schluss->toString().toStdString();
            }
        }
        EXPECT_EQ(anzahl, p.umsaetze);
        // The set spans all statements of the sample, so IDs must be distinct across statements as
        // well as within one.
        EXPECT_EQ(kennungen.size(), anzahl) << "jeder Umsatz hat eine eigene Kennung";
    }
}

// Where the source library states the values it reads, ours agree on count, amounts,
// dates and counterparties.
TEST(Bankproben, Mt940WieVonDerQuelleErwartet)
{
    PQ_TESTDATA_OR_SKIP(ordner, u"mt940"_s);
    for (const Probe& p : proben()) {
        if (p.format != Format::mt940 || p.ergebnis != Ergebnisart::auszug)
            continue;
        // For ".../cmxl/mt940.sta" this looks for ".../cmxl/mt940.expected.json"; samples without
        // such a file are skipped.
        const QByteArray erwartet = probeLesen(qPrintable(ohneEndung(QString::fromUtf8(p.pfad)) + u".expected.json"_s));
        if (erwartet.isEmpty())
            continue;
        SCOPED_TRACE(p.pfad);
        const json::Dokument wurzel = json::parse(erwartet);
        const json::Value::Array& buchungen = wurzel.find(u"transactions")->asArray();
        // Postings are matched with the JSON entries by position, so the reader must keep the
        // order in which the file lists them.
        const QList<Posting> umsaetze = MT940::lies(probeLesen(p.pfad)).umsaetze();
        ASSERT_EQ(umsaetze.size(), buchungen.size());
        for (qsizetype i = 0; i < umsaetze.size(); ++i) {
            SCOPED_TRACE(i);
            const json::Value& b = buchungen[i];
            // A reversed credit (RC) is money out and a reversed debit (RD) money in; the source
            // library keeps the sign of the original entry there.
            Decimal betrag = Decimal::parse(b.find(u"amount")->find(u"amount")->asString()).value();
            const json::Value* status = b.find(u"status");
            // For example, a RC entry listed as 12.50 is expected as -12.50, and a RD entry listed
            // as -3 as 3.
            if (status && status->asString() == u"RC")
                betrag = -betrag.abs();
            else if (status && status->asString() == u"RD")
                betrag = betrag.abs();
            EXPECT_EQ(umsaetze[i].amount, betrag) << umsaetze[i].amount.toString().toStdString();
            EXPECT_EQ(umsaetze[i].valueDate->date(), QDate::fromString(b.find(u"date")->asString(), Qt::ISODate));
            // ?32 and ?33 are glued without a separator, where the source library puts a blank
            // between them; the names are the same apart from that.
            const auto ohneLeerraum = [](QString t) { return t.remove(u' ').toStdString(); };
            // A missing or null name in the JSON skips the name check for that posting.
            if (const json::Value* name = b.find(u"applicant_name"); name && !name->isNull()) {
                EXPECT_EQ(ohneLeerraum(umsaetze[i].counterpartyName), ohneLeerraum(name->asString()));
            }
        }
    }
}

TEST(Bankproben, CamtWieVonDerQuelleErwartet)
{
    PQ_TESTDATA_OR_SKIP(ordner, u"camt"_s);
    // hbci4java: signed amounts, days, names and IBANs of the counterparties.
    for (const char* name : { "camt/hbci4java/test-camt-parse-05200102", "camt/hbci4java/test-camt-parse-05200108" }) {
        SCOPED_TRACE(name);
        const json::Dokument wurzel
            = json::parse(probeLesen(qPrintable(QString::fromUtf8(name) + u".expected.json"_s)));
        const Camt053::Ergebnis e = Camt053::lies(probeLesen(qPrintable(QString::fromUtf8(name) + u".xml"_s)));
        const json::Value::Array& eintraege = wurzel.find(u"entries")->asArray();
        // Counts postings over all statements of the file against the flat list of entries.
        ASSERT_EQ(e.umsaetze().size(), eintraege.size());
        EXPECT_EQ(e.auszuege.first().iban, wurzel.find(u"account")->find(u"iban")->asString());
        EXPECT_EQ(e.auszuege.first().schlusssaldo,
            Decimal::parse(wurzel.find(u"closing_balance")->find(u"amount")->asString()));
        for (qsizetype i = 0; i < eintraege.size(); ++i) {
            const Posting u = e.umsaetze()[i];
            const json::Value& x = eintraege[i];
            EXPECT_EQ(u.amount, Decimal::parse(x.find(u"amount")->asString()).value());
            EXPECT_EQ(u.currencyCode, x.find(u"currency")->asString());
            EXPECT_EQ(u.bookingDate.date(), QDate::fromString(x.find(u"booking_date")->asString(), Qt::ISODate));
            EXPECT_EQ(u.valueDate->date(), QDate::fromString(x.find(u"value_date")->asString(), Qt::ISODate));
            EXPECT_EQ(u.counterpartyName, x.find(u"counterparty_name")->asString());
            EXPECT_EQ(u.counterpartyIBAN, x.find(u"counterparty_iban")->asString());
        }
    }
    // genkgo: signed amounts in cents with their currency, and the booking day, of the
    // entries of the last statement (the dump keeps only those).
    for (const Probe& p : proben()) {
        if (!QByteArray(p.pfad).startsWith("camt/genkgo/"))
            continue;
        SCOPED_TRACE(p.pfad);
        const json::Dokument wurzel
            = json::parse(probeLesen(qPrintable(ohneEndung(QString::fromUtf8(p.pfad)) + u".json"_s)));
        const json::Value::Array& eintraege = wurzel.find(u"getEntries")->asArray();
        // Only the last statement is compared, matching the entries kept in the JSON file.
        const QList<Posting> umsaetze = Camt053::lies(probeLesen(p.pfad)).auszuege.last().umsaetze;
        ASSERT_EQ(umsaetze.size(), eintraege.size());
        for (qsizetype i = 0; i < eintraege.size(); ++i) {
            const json::Value& betrag = *eintraege[i].find(u"getAmount");
            const Decimal cent = Decimal::parse(betrag.find(u"getAmount")->asString()).value();
            // Cents against the amount scaled by 100, e.g. 12.34 against 1234.
            EXPECT_EQ(umsaetze[i].amount * Decimal(100), cent);
            EXPECT_EQ(umsaetze[i].currencyCode, betrag.find(u"getCurrency")->find(u"getCode")->asString());
            // The first ten characters of the JSON date-time are its YYYY-MM-DD day, which is
            // compared with the ISO form of the booking day.
            EXPECT_EQ(umsaetze[i].bookingDate.date().toString(Qt::ISODate),
                eintraege[i].find(u"getBookingDate")->find(u"0")->asString().left(10));
        }
    }
}

TEST(Bankproben, Mt535WieVonDerQuelleErwartet)
{
    PQ_TESTDATA_OR_SKIP(ordner, u"mt535"_s);
    for (const char* name : { "mt535/lib-fints/dkb", "mt535/lib-fints/ing" }) {
        SCOPED_TRACE(name);
        const json::Dokument wurzel
            = json::parse(probeLesen(qPrintable(QString::fromUtf8(name) + u".expected.json"_s)));
        const MT535::Bestand b
            = MT535::lies(QString::fromLatin1(probeLesen(qPrintable(QString::fromUtf8(name) + u".mt535"_s))));
        // Compared with total_value from the JSON file.
        EXPECT_EQ(b.gesamtwertOderSumme(), Decimal::parse(wurzel.find(u"total_value")->asString()));
        EXPECT_EQ(b.waehrung, wurzel.find(u"currency")->asString());
        const json::Value::Array& posten = wurzel.find(u"holdings")->asArray();
        ASSERT_EQ(b.posten.size(), posten.size());
        for (qsizetype i = 0; i < posten.size(); ++i) {
            const Wertpapier& w = b.posten[i];
            const json::Value& x = posten[i];
            EXPECT_EQ(w.isin, x.find(u"isin")->asString());
            EXPECT_EQ(w.wkn, x.find(u"wkn")->asString());
            QStringList zeilen;
            for (const json::Value& z : x.find(u"name_lines")->asArray())
                zeilen.append(z.asString());
            // The JSON lists the security name in lines; the reader must give them joined by
            // single blanks.
            EXPECT_EQ(w.name, zeilen.join(u' '));
            EXPECT_EQ(w.anzahl, Decimal::parse(x.find(u"quantity")->asString()));
            EXPECT_EQ(w.kurs, Decimal::parse(x.find(u"price")->asString()));
            EXPECT_EQ(w.kurswaehrung, x.find(u"price_currency")->asString());
            // Every holding must have a price timestamp; its day and its full time are compared
            // only where the JSON gives them.
            ASSERT_TRUE(w.kursTag);
            if (const json::Value* tag = x.find(u"price_date")) {
                EXPECT_EQ(w.kursTag->date(), QDate::fromString(tag->asString(), Qt::ISODate));
            }
            if (const json::Value* zeit = x.find(u"price_time")) {
                EXPECT_EQ(*w.kursTag, QDateTime::fromString(zeit->asString(), Qt::ISODate));
            }
            EXPECT_EQ(w.wert, Decimal::parse(x.find(u"value")->asString()));
            // Falls back to the inferred purchase price when the JSON has no stated one.
            const json::Value* einstand = x.find(u"purchase_price");
            if (!einstand)
                einstand = x.find(u"purchase_price_inferred");
            EXPECT_EQ(w.einstand, Decimal::parse(einstand->asString()));
        }
    }
}

// Truncated, emptied, binary and randomly changed samples give the reader's error or a
// result, never a crash, a hang or another exception (the test build runs under ASan/UBSan).
TEST(Bankproben, KaputteEingabenBringenDieLeserNichtZuFall)
{
    PQ_TESTDATA_OR_SKIP(ordner, u"mt940"_s);
    // A fixed seed, so that every run makes the same changes and any failure can be repeated.
    QRandomGenerator zufall(20260301);
    for (const Probe& p : proben()) {
        SCOPED_TRACE(p.pfad);
        const QByteArray daten = probeLesen(p.pfad);
        // About 40 prefixes per sample: for 1000 bytes the step is 25, giving lengths 0, 25, …,
        // 975. The max with 1 keeps the step positive for samples under 40 bytes.
        for (int laenge = 0; laenge < daten.size(); laenge += std::max<qsizetype>(1, daten.size() / 40))
            lies(p.format, daten.left(laenge));
        for (int runde = 0; runde < 300; ++runde) {
            QByteArray kaputt = daten;
            // Between one and eight changes per round, since bounded(8) yields 0 to 7.
            const int aenderungen = 1 + int(zufall.bounded(8));
            // Stops once the buffer is empty, because no position can be drawn from it.
            for (int k = 0; k < aenderungen && !kaputt.isEmpty(); ++k) {
                const qsizetype stelle = zufall.bounded(int(kaputt.size()));
                // Each change either overwrites one byte, removes up to 16 bytes, or inserts a
                // copy of up to 32 bytes taken from elsewhere in the buffer. Both the removal and
                // the copy end at the buffer's end.
                switch (zufall.bounded(3)) {
                case 0:
                    kaputt[stelle] = char(zufall.bounded(256));
                    break;
                case 1:
                    kaputt.remove(stelle, 1 + zufall.bounded(16));
                    break;
                default:
                    kaputt.insert(stelle, kaputt.mid(zufall.bounded(int(kaputt.size())), 1 + zufall.bounded(32)));
                    break;
                }
            }
            lies(p.format, kaputt);
        }
    }
    // 4096 random bytes, drawn from the same generator after the changed samples.
    QByteArray binaer(4096, '\0');
    for (char& c : binaer)
        c = char(zufall.bounded(256));
    for (Format f : { Format::mt940, Format::camt, Format::mt535 }) {
        // An empty input and random bytes must both give a reader error, never a result.
        EXPECT_TRUE(lies(f, QByteArray()).fehler);
        EXPECT_TRUE(lies(f, binaer).fehler);
    }
}

TEST(Bankproben, UebergrosseEingabenWerdenAbgewiesen)
{
    // One byte over each reader's size limit, 64 MiB for MT940 and 256 MiB for camt; the test
    // expects the reader's error.
    EXPECT_THROW(MT940::lies(QByteArray(64 * 1024 * 1024 + 1, ':')), MT940::LeseFehler);
    EXPECT_THROW(Camt053::lies(QByteArray(256 * 1024 * 1024 + 1, '<')), Camt053::LeseFehler);

    // Millions of tiny postings within the byte limit stop at the posting limit.
    QByteArray viele = ":25:1/2\n";
    // Each copy is 22 bytes, so about 22 MB in all stays below the 64 MiB byte limit; only the
    // posting count can stop the reader.
    viele += QByteArray(":61:2603020302C1,NMSC\n").repeated(1'000'001);
    try {
        MT940::lies(viele);
        FAIL() << "keine Grenze";
    } catch (const MT940::LeseFehler& e) {
        // The error must name the size kind, which shows that a limit on postings stopped the
        // reading.
        EXPECT_EQ(e.art(), MT940::LeseFehler::Art::zuGross);
    }
}
