/*
 * Checks Posting's content-derived ids and the Umsatzkennung type that holds them. The main test
 * writes each case twice: once as a line of stdin for an inline Python script that computes the
 * SHA-256 hex by itself, and once through a Kennungsvergabe kept per group. It then compares the
 * two lists line by line. The other tests fix which Posting fields feed the id, which strings
 * eigeneKennung accepts, how Umsatzkennung keeps, compares, hashes and serialises its text, and
 * which JSON keys a Posting must carry.
 */
#include "model/Posting.h"

#include "support/ModelTestHilfen.h"

#include "support/TestSupport.h"

#include <QSet>
#include <QTimeZone>

using namespace pq;
using namespace pq::test;

namespace {

// Lets Python build the joined text from the raw ingredients: the day in Berlin from the
// epoch seconds, the shortest decimal text, the trimmed texts, and the repetition rule
// per group, counted in input order.
const char* const pythonPruefer = R"PY(
import base64, hashlib, sys
from datetime import datetime, timezone
from decimal import Decimal
from zoneinfo import ZoneInfo

berlin = ZoneInfo("Europe/Berlin")
gesehen = {}
for zeile in sys.stdin.read().splitlines():
    gruppe, sekunden, betrag, name, zweck, referenz = zeile.split(" ")
    text = lambda feld: base64.b64decode(feld).decode("utf-8")
    tag = datetime.fromtimestamp(int(sekunden), timezone.utc).astimezone(berlin)
    d = Decimal(betrag)
    d = Decimal(0) if d == 0 else d.normalize()
    ref = "" if referenz == "-" else text(referenz[1:])
    verbunden = "|".join([tag.strftime("%Y-%m-%d"), format(d, "f"), text(name).strip(), text(zweck).strip(), ref])
    n = gesehen.get((gruppe, verbunden), 0) + 1
    gesehen[(gruppe, verbunden)] = n
    eingabe = verbunden if n == 1 else verbunden + "|" + str(n)
    print(hashlib.sha256(eingabe.encode("utf-8")).hexdigest())
)PY";

// One case of the cross-check. gruppe picks the Kennungsvergabe that counts repeats. zeitpunkt is
// a UTC timestamp. betrag stays as text so that both sides parse the same digits, for example
// "12.50" and "12.5".
struct PostingFall
{
    int gruppe;
    const char* zeitpunkt;
    const char* betrag;
    QString name;
    QString zweck;
    // Absent is sent as "-" and a present value, even an empty one, as "=" plus base64. The script
    // reads both absent and empty as an empty last field, so they join to the same text.
    std::optional<QString> referenz;
};

// Base64 of the UTF-8 bytes keeps spaces, tabs, newlines and "|" inside names out of the
// space-split line the script parses.
QByteArray b64(const QString& s)
{
    return s.toUtf8().toBase64();
}

} // namespace

TEST(PostingKennung, StimmtMitUnabhaengigerBerechnungUeberein)
{
    // The script imports hashlib and zoneinfo, so both modules must be present before the
    // comparison means anything.
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("hashlib"), QStringLiteral("zoneinfo"));

    const QString miete = QStringLiteral("Miete");
    // Cases 1 and 2 join to the same text after trimming, "12.50"→"12.5" and absent→empty
    // reference, so the second gets "|2". 22:59:59Z is 23:59:59 on 7 March in Berlin and 23:00:00Z
    // is already 8 March, so cases 3 and 4 are both first occurrences. "0.00" becomes "0", and
    // "Ä|Ö|Ü" puts the separator inside a field. The last case falls on the day Berlin leaves
    // summer time.
    const QList<PostingFall> faelle {
        { 1, "2026-03-07T09:30:00Z", "12.50", QStringLiteral("  Miete  "), QStringLiteral("März\n"), std::nullopt },
        { 1, "2026-03-07T09:30:00Z", "12.5", miete, QStringLiteral("März"), QString() },
        { 1, "2026-03-07T22:59:59Z", "-0.01", QStringLiteral("Bäckerei Müller"), QStringLiteral("Brötchen"),
            QStringLiteral("REF|1") },
        { 1, "2026-03-07T23:00:00Z", "-0.01", QStringLiteral("Bäckerei Müller"), QStringLiteral("Brötchen"),
            QStringLiteral("REF|1") },
        { 1, "2026-07-31T22:30:00Z", "100", QStringLiteral("Straße"), QStringLiteral("Zeile 1\nZeile 2"),
            std::nullopt },
        { 1, "2026-01-01T12:00:00Z", "0.00", QString(), QString(), std::nullopt },
        { 1, "2026-01-01T12:00:00Z", "10503.76", QStringLiteral("\tÖl & Gas GmbH"), QStringLiteral("Ä|Ö|Ü"),
            QStringLiteral(" x ") },
        // Three identical card payments on one day, then one in another account's read.
        { 2, "2026-05-02T10:00:00Z", "-4.20", QStringLiteral("Kiosk"), QStringLiteral("Karte"), std::nullopt },
        { 2, "2026-05-02T10:00:00Z", "-4.2", QStringLiteral("Kiosk "), QStringLiteral("Karte"), std::nullopt },
        { 2, "2026-05-02T11:00:00Z", "-4.20", QStringLiteral("Kiosk"), QStringLiteral("Karte"), QString() },
        { 3, "2026-05-02T10:00:00Z", "-4.20", QStringLiteral("Kiosk"), QStringLiteral("Karte"), std::nullopt },
        // Characters of one, two, three and four UTF-8 bytes, the last a surrogate pair in UTF-16.
        { 1, "2026-10-25T00:30:00Z", "-7.5", QStringLiteral("Café € 🙂"), QStringLiteral("ß\u00A0"),
            QStringLiteral("🙂") },
    };

    // eingabe collects the stdin lines and erwartet collects the C++ digests in the same order.
    // operator[] creates a fresh Kennungsvergabe the first time a group is used, so repeat counts
    // never cross groups.
    QByteArray eingabe;
    QStringList erwartet;
    QHash<int, Kennungsvergabe> vergaben;
    for (const PostingFall& f : faelle) {
        const QDateTime zeit = utc(f.zeitpunkt);
        eingabe += QByteArray::number(f.gruppe) + ' ' + QByteArray::number(zeit.toSecsSinceEpoch()) + ' ' + f.betrag
            + ' ' + b64(f.name) + ' ' + b64(f.zweck) + ' '
            + (f.referenz ? QByteArray("=") + b64(*f.referenz) : QByteArray("-")) + '\n';
        // Called in input order, the same order in which the script counts its repeats. Reordering
        // faelle changes which case gets the "|n" suffix on both sides alike.
        erwartet.append(vergaben[f.gruppe].kennung(zeit, d(f.betrag), f.name, f.zweck, f.referenz));
    }

    const auto ergebnis
        = test::ausfuehren(test::python, { QStringLiteral("-c"), QString::fromUtf8(pythonPruefer) }, eingabe);
    ASSERT_EQ(ergebnis.exitCode, 0) << ergebnis.stdErr.toStdString();
    // The script ends every digest with a newline, and SkipEmptyParts drops the empty piece after
    // the last one.
    const QStringList python = QString::fromUtf8(ergebnis.stdOut).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(python.size(), erwartet.size());
    // The message gives the 1-based case number.
    for (qsizetype i = 0; i < erwartet.size(); ++i)
        EXPECT_EQ(erwartet[i], python[i]) << "Fall " << i + 1;

    // The first occurrence keeps the plain content id; repeats differ from it and from each other.
    EXPECT_EQ(erwartet[0],
        Posting::stableID(utc(faelle[0].zeitpunkt), d("12.5"), miete, QStringLiteral("März"), std::nullopt));
    // Indices 7, 8 and 9 are the three Kiosk payments of group 2, which count 1, 2 and 3 once
    // "-4.2" and the trailing blank are normalised.
    EXPECT_NE(erwartet[7], erwartet[8]);
    EXPECT_NE(erwartet[8], erwartet[9]);
    // Group 3 counts on its own, so its single Kiosk payment matches the first one of group 2.
    EXPECT_EQ(erwartet[7], erwartet[10]);
}

// All of b's changes leave the id unchanged. Its booking time 21:00Z is still 7 March in Berlin,
// like 09:30Z, and a reference that is set but empty counts as unset. The 64 characters are the
// hex form of a SHA-256 digest.
TEST(PostingKennung, HaengtNurAnTagBetragNameZweckUndReferenz)
{
    Posting a;
    a.id = QStringLiteral("x");
    a.bookingDate = utc("2026-03-07T09:30:00Z");
    a.amount = d("-12.5");
    a.currencyCode = QStringLiteral("EUR");
    a.counterpartyName = QStringLiteral("Miete");
    a.purpose = QStringLiteral("März");

    Posting b = a;
    b.id = QStringLiteral("y");
    b.bookingDate = utc("2026-03-07T21:00:00Z");
    b.valueDate = utc("2026-03-09T00:00:00Z");
    b.currencyCode = QStringLiteral("USD");
    b.transactionText = QStringLiteral("Lastschrift");
    b.isPending = true;
    b.categoryID = QStringLiteral("wohnen");
    b.bankReference = QString();
    b.addedAt = utc("2026-03-08T00:00:00Z");
    EXPECT_EQ(a.inhaltsKennung(), b.inhaltsKennung());
    EXPECT_EQ(a.inhaltsKennung().size(), 64);

    Posting c = a;
    c.bookingDate = utc("2026-03-07T23:00:00Z"); // already 8 March in Berlin
    EXPECT_NE(a.inhaltsKennung(), c.inhaltsKennung());
}

// Only exactly 64 lowercase hex digits pass, after the surrounding whitespace is trimmed. Short,
// long, uppercase, non-hex, split by an inner blank, empty and absent inputs all give nullopt.
TEST(PostingKennung, EigeneKennungNimmtNurDigestForm)
{
    const QString hex64 = QStringLiteral("0123456789abcdef").repeated(4);
    struct
    {
        std::optional<QString> eingabe;
        std::optional<QString> erwartet;
    } const faelle[] = {
        { std::nullopt, std::nullopt },
        { hex64, hex64 },
        { QStringLiteral(" \n") + hex64 + QStringLiteral("\t "), hex64 },
        { hex64.left(63), std::nullopt },
        { hex64 + u'a', std::nullopt },
        { hex64.left(63) + u'A', std::nullopt },
        { hex64.left(63) + u'g', std::nullopt },
        { hex64.left(32) + u' ' + hex64.left(31), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Posting::eigeneKennung(f.eingabe), f.erwartet)
            << f.eingabe.value_or(QStringLiteral("<absent>")).toStdString();
}

// digest() is non-null only for 64 lowercase hex digits. Every text, digest or not, is kept as
// written, compares equal to its QString from either side and survives UTF-8 reading, hashing with
// a seed and the Posting JSON round trip.
TEST(Umsatzkennung, KeepsEveryTextAndComparesAsIt)
{
    const QString hex64 = QStringLiteral("0123456789abcdef").repeated(4);
    struct
    {
        QString text;
        bool digest;
    } const faelle[] = {
        { hex64, true },
        { QStringLiteral("f").repeated(64), true },
        { hex64.toUpper(), false }, // kept as written, not folded to the digest's form
        { hex64.left(63), false },
        { hex64 + u'0', false },
        { hex64.left(63) + u'g', false },
        { hex64.left(63) + QChar(0x00e4), false },
        { QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), false },
        { QStringLiteral("PAYID-ABC"), false },
        { QString(), false },
    };
    // All texts in faelle differ, including a hex string and its uppercase form, so the set must
    // end up with one entry per case.
    QSet<Umsatzkennung> alle;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        const Umsatzkennung k(f.text);
        EXPECT_EQ(k.digest() != nullptr, f.digest);
        EXPECT_EQ(k.text(), f.text);
        EXPECT_EQ(k.isEmpty(), f.text.isEmpty());
        EXPECT_TRUE(k == f.text);
        EXPECT_TRUE(f.text == k);
        const QByteArray utf8 = f.text.toUtf8();
        const Umsatzkennung gelesen = Umsatzkennung::ausUtf8(utf8);
        EXPECT_EQ(gelesen, k);
        EXPECT_EQ(qHash(gelesen, 7), qHash(k, 7));
        k.mitText([&](QStringView text) { EXPECT_EQ(text, f.text); });

        // Through a document and back, with the same text in it.
        Posting p;
        p.id = k;
        p.bookingDate = utc("2026-03-07T09:30:00Z");
        p.currencyCode = QStringLiteral("EUR");
        const QByteArray dokument = json::encode(p);
        EXPECT_TRUE(dokument.contains(QByteArray("\"id\":\"" + utf8 + '"')));
        EXPECT_EQ(json::decode<Posting>(dokument).id, k);
        alle.insert(k);
    }
    EXPECT_EQ(alle.size(), qsizetype(std::size(faelle)));
    // Equality follows the text exactly. A digest and its uppercase spelling are never equal.
    for (const auto& f : faelle) {
        for (const auto& g : faelle)
            EXPECT_EQ(Umsatzkennung(f.text) == Umsatzkennung(g.text), f.text == g.text);
    }
    // A digest made without its text equals the same digest read as text.
    const Sha256::Roh roh = Sha256::roh("Miete");
    EXPECT_EQ(Umsatzkennung::ausDigest(roh), Umsatzkennung(Sha256::hex(roh)));
    EXPECT_EQ(Umsatzkennung::ausDigest(roh).text(), Sha256::hex(roh));
}

TEST(PostingJson, OptionaleFelderFehlenDuerfenPflichtfelderNicht)
{
    const QByteArray vollstaendig = R"({"id":"a","bookingDate":"2026-03-07T09:30:00Z","amount":-12.50,
        "currencyCode":"EUR","counterpartyName":"Miete","purpose":"März","isPending":false})";
    const Posting p = json::decode<Posting>(vollstaendig);
    EXPECT_EQ(p.amount, d("-12.5"));
    EXPECT_FALSE(
        p.valueDate || p.counterpartyIBAN || p.transactionText || p.categoryID || p.bankReference || p.addedAt);
    // An amount keeps its exact number text through a round trip.
    EXPECT_TRUE(json::encode(p).contains("\"amount\":-12.5"));
    EXPECT_EQ(json::decode<Posting>(json::encode(p)), p);

    for (const char* schluessel :
        { "id", "bookingDate", "amount", "currencyCode", "counterpartyName", "purpose", "isPending" }) {
        QByteArray ohne = vollstaendig;
        const QByteArray name = QByteArray(schluessel);
        // Prefixing the key with "x" removes it while the document stays valid JSON, so the throw
        // can only come from the missing required field.
        ohne.replace(QByteArray('"' + name + "\":"), QByteArray("\"x" + name + "\":"));
        EXPECT_THROW(json::decode<Posting>(ohne), JsonFehler) << schluessel;
    }
}
