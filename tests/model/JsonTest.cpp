/*
 * Tests the JSON layer end to end: parse with its limits and error positions, typed reads and
 * writes through json::Codec, ObjectReader and Feldleser, the Writer, and helpers such as
 * ersterUtf8Fehler and Textvorrat. Probe and Liste are sample records whose Codec specialisations,
 * declared here, exercise each field kind, including the local enum Farbe, which rawValue and
 * fromRaw map to and from text. fehlerText runs a call and returns the JsonFehler message, so most
 * cases compare exact or partial German messages. One test checks the Writer's output against
 * Python's json module run as a child process.
 */
#include "model/Json.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pq {

namespace {

// Two values are enough to test enum fields and an unknown value such as "lila".
enum class Farbe { rot, gruen };

// The Writer writes Farbe through this text, as the expected "farbe":"rot" in the record test
// shows.
QString rawValue(Farbe f)
{
    return f == Farbe::rot ? QStringLiteral("rot") : QStringLiteral("gruen");
}

} // namespace

// An explicit specialisation has to live in namespace pq with the primary template. Returning
// nullopt makes the reader report „Unbekannter Wert“ with the raw text.
template <> std::optional<Farbe> fromRaw<Farbe>(const QString& raw)
{
    if (raw == u"rot")
        return Farbe::rot;
    if (raw == u"gruen")
        return Farbe::gruen;
    return std::nullopt;
}

namespace {

// Covers each kind of field the codec handles; the defaulted == lets round trips be compared as
// whole records.
struct Probe
{
    QString name;
    Decimal betrag;
    std::optional<QString> notiz;
    std::optional<QDateTime> zeit;
    Farbe farbe = Farbe::rot;
    QList<int> zahlen;
    bool operator==(const Probe&) const = default;
};

// Nests records in a list, so errors carry both the element index and the outer field.
struct Liste
{
    QList<Probe> eintraege;
    bool operator==(const Liste&) const = default;
};

} // namespace

template <> struct json::Codec<Probe>
{
    // Empty optionals write no key at all. The order of fields here fixes the exact text expected
    // in RecordsFollowThePersistenceRules.
    static void write(Writer& w, const Probe& e)
    {
        w.startObject();
        w.field(u"name", e.name);
        w.field(u"betrag", e.betrag);
        w.optionalField(u"notiz", e.notiz);
        w.optionalField(u"zeit", e.zeit);
        w.field(u"farbe", e.farbe);
        w.field(u"zahlen", e.zahlen);
        w.endObject();
    }
    static Probe read(const Value& v)
    {
        // "Eintrag" is the name the reader puts into its messages. A braced list evaluates left to
        // right, so when several fields are faulty, the error for name is raised before any error
        // for a later field.
        ObjectReader r(v, u"Eintrag");
        return Probe { r.required<QString>(u"name"), r.required<Decimal>(u"betrag"), r.optional<QString>(u"notiz"),
            r.optional<QDateTime>(u"zeit"), r.required<Farbe>(u"farbe"), r.required<QList<int>>(u"zahlen") };
    }
};

template <> struct json::Codec<Liste>
{
    static void write(Writer& w, const Liste& l)
    {
        w.startObject();
        w.field(u"eintraege", l.eintraege);
        w.endObject();
    }
    static Liste read(const Value& v)
    {
        return Liste { ObjectReader(v, u"Liste").required<QList<Probe>>(u"eintraege") };
    }
};

namespace {

// Every literal passed here parses, so the optional is dereferenced without a check.
Decimal dec(const char* text)
{
    return *Decimal::parse(QByteArrayView(text));
}

// Only JsonFehler is caught, so other exceptions still fail the test; a call that throws nothing
// returns "<kein Fehler>", which matches no expected message.
QString fehlerText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JsonFehler& e) {
        return e.text();
    }
    return QStringLiteral("<kein Fehler>");
}

std::string s(const QString& q)
{
    return q.toStdString();
}

// A JSON string document of `text`, which holds nothing that needs escaping.
QByteArray alsText(const char* text)
{
    return QByteArray("\"") + text + "\"";
}

// E.g. tiefe 2 with '[' and ']' gives "[[]]".
QByteArray verschachtelt(int tiefe, char auf, char zu)
{
    return QByteArray(tiefe, auf) + QByteArray(tiefe, zu);
}

// E.g. tiefe 2 gives {"a":{"a":1}}: each level is an object with one member.
QByteArray objekteVerschachtelt(int tiefe)
{
    QByteArray text;
    for (int i = 0; i < tiefe; ++i)
        text += "{\"a\":";
    text += "1";
    return text + QByteArray(tiefe, '}');
}

} // namespace

TEST(Json, RefusesMalformedAndOversizedInput)
{
    // Small limits let the size and count checks be reached with short inputs.
    json::Limits klein;
    klein.maxBytes = 64;
    klein.maxStringBytes = 8;
    klein.maxValues = 5;

    struct Fall
    {
        const char* name;
        QByteArray text;
        json::Limits limits;
        const char* erwartet;
    };
    const QString ungueltig = QStringLiteral("kein gültiges JSON");
    // Positions are byte offsets: in {"a":1} x the x stands at index 8, and in {}\0junk the NUL
    // stands at index 2. The 1000000 brackets fail on depth before the parser reaches the end.
    // Against the small limits: 72 bytes exceed 64, a 9-byte string or key exceeds 8, and five
    // numbers or five empty arrays plus the outer array make 6 values, above 5.
    const Fall faelle[] = {
        { "empty", QByteArray(), {}, "kein gültiges JSON (Position 0)" },
        { "whitespace only", QByteArray(" \n"), {}, "kein gültiges JSON" },
        { "truncated object", QByteArray("{\"a\":1"), {}, "kein gültiges JSON" },
        { "truncated string", QByteArray("[\"abc"), {}, "kein gültiges JSON" },
        { "truncated number", QByteArray("[1."), {}, "kein gültiges JSON" },
        { "trailing garbage", QByteArray("{\"a\":1} x"), {}, "kein gültiges JSON (Position 8)" },
        { "second document", QByteArray("{}{}"), {}, "kein gültiges JSON" },
        { "NUL then garbage", QByteArray("{}\0junk", 7), {}, "kein gültiges JSON (Position 2)" },
        { "NUL inside string", QByteArray("[\"a\0b\"]", 7), {}, "kein gültiges JSON" },
        { "raw control character", QByteArray("[\"a\nb\"]"), {}, "kein gültiges JSON" },
        { "invalid UTF-8 byte", QByteArray("[\"\xff\"]"), {}, "kein gültiges JSON" },
        { "truncated UTF-8 sequence", QByteArray("[\"\xc3\"]"), {}, "kein gültiges JSON" },
        { "overlong UTF-8", QByteArray("[\"\xc0\xaf\"]"), {}, "kein gültiges JSON" },
        { "raw encoded surrogate", QByteArray("[\"\xed\xa0\x80\"]"), {}, "kein gültiges JSON" },
        { "lone high surrogate escape", QByteArray("[\"\\ud800\"]"), {}, "kein gültiges JSON" },
        { "high surrogate then letter", QByteArray("[\"\\ud800\\u0041\"]"), {}, "kein gültiges JSON" },
        { "lone low surrogate escape", QByteArray("[\"\\udc00\"]"), {}, "kein gültiges JSON" },
        { "lone low surrogate in key", QByteArray("{\"\\udc00\":1}"), {}, "kein gültiges JSON" },
        { "bad escape", QByteArray("[\"\\x41\"]"), {}, "kein gültiges JSON" },
        { "leading zero", QByteArray("[01]"), {}, "kein gültiges JSON" },
        { "plus sign", QByteArray("[+1]"), {}, "kein gültiges JSON" },
        { "NaN", QByteArray("[NaN]"), {}, "kein gültiges JSON" },
        { "single quotes", QByteArray("{'a':1}"), {}, "kein gültiges JSON" },
        { "trailing comma", QByteArray("[1,]"), {}, "kein gültiges JSON" },
        { "comment", QByteArray("// x\n{}"), {}, "kein gültiges JSON" },
        { "depth 65 arrays", verschachtelt(65, '[', ']'), {}, "zu tief verschachtelt" },
        { "depth 65 objects", objekteVerschachtelt(65), {}, "zu tief verschachtelt" },
        { "very deep unclosed", QByteArray(1000000, '['), {}, "zu tief verschachtelt" },
        { "over byte limit", QByteArray("[") + QByteArray(70, ' ') + "]", klein, "zu groß" },
        { "string over limit", QByteArray("[\"123456789\"]"), klein, "zu groß" },
        { "key over limit", QByteArray("{\"123456789\":1}"), klein, "zu groß" },
        { "too many values", QByteArray("[1,2,3,4,5]"), klein, "zu viele Werte" },
        { "too many empty containers", QByteArray("[[],[],[],[],[]]"), klein, "zu viele Werte" },
    };
    // Only containment is checked, so a message may carry more text around the expected part.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString text = fehlerText([&] { json::parse(f.text, f.limits); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.erwartet))) << s(text);
    }
}

TEST(Json, AcceptsInputAtTheLimits)
{
    // Depth 64 parses, where depth 65 failed above.
    EXPECT_NO_THROW(json::parse(verschachtelt(64, '[', ']')));
    EXPECT_NO_THROW(json::parse(objekteVerschachtelt(64)));

    json::Limits limits;
    // " [\"12345678\"]" is 13 bytes, its string is 8 bytes and it holds 2 values (array and
    // string), so each limit is met exactly.
    limits.maxBytes = 13;
    limits.maxStringBytes = 8;
    limits.maxValues = 2;
    const json::Dokument v = json::parse(" [\"12345678\"]", limits);
    EXPECT_EQ(v.asArray().at(0).asString(), u"12345678");

    // Scalars are documents too, and whitespace around the value is fine.
    EXPECT_EQ(json::parse("\t\r\n 42 \n").asNumberText(), "42");
    EXPECT_TRUE(json::parse("null").isNull());
}

// The parser keeps each number's source text, so "-0", "2.50", "1.0E2" and a 38-digit integer come
// back character for character.
TEST(Json, NumbersKeepTheirExactText)
{
    const json::Dokument v = json::parse("[10503.76, 0.1, -0.005, 1e3, 1.0E2, -0, 2.50, "
                                         "12345678901234567890123456789012345678]");
    const QByteArray erwartet[]
        = { "10503.76", "0.1", "-0.005", "1e3", "1.0E2", "-0", "2.50", "12345678901234567890123456789012345678" };
    const json::Value::Array& a = v.asArray();
    ASSERT_EQ(a.size(), std::size(erwartet));
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].typ(), json::Value::Typ::number);
        EXPECT_EQ(a[i].asNumberText(), erwartet[i]);
    }

    // Plain decimals become exactly that amount; exponent forms are refused, not converted.
    EXPECT_EQ(json::read<Decimal>(a[0]), dec("10503.76"));
    EXPECT_EQ(json::read<Decimal>(a[2]), dec("-0.005"));
    // "2.50" reads as the amount 2.5; Decimal's text does not keep the trailing zero.
    EXPECT_EQ(json::read<Decimal>(a[6]).toString(), u"2.5");
    EXPECT_EQ(json::read<Decimal>(a[7]), dec("12345678901234567890123456789012345678"));
    // Indices 3 and 4 are "1e3" and "1.0E2".
    for (int i : { 3, 4 }) {
        const QString text = fehlerText([&] { json::read<Decimal>(a[i]); });
        EXPECT_TRUE(text.contains(u"Kein gültiger Betrag")) << s(text);
    }
    // 39 significant digits cannot be held exactly.
    EXPECT_THROW(json::decode<Decimal>("123456789012345678901234567890123456789"), JsonFehler);

    // Writing uses the decimal's own text, never a binary float.
    EXPECT_EQ(json::encode(QList<Decimal> { dec("10503.76"), dec("0.1"), dec("-0.005"), Decimal() }),
        "[10503.76,0.1,-0.005,0]");
}

TEST(Json, NumberAndStringStayApart)
{
    // A numeric string is refused as a Decimal: nothing is coerced between number and text, and
    // null is not a number either.
    const QString betrag = fehlerText([] { json::decode<Decimal>("\"10.5\""); });
    EXPECT_TRUE(betrag.contains(u"Falscher Typ: Zahl erwartet, Text gefunden")) << s(betrag);
    EXPECT_THROW(json::decode<int>("\"1\""), JsonFehler);
    EXPECT_THROW(json::decode<QString>("1"), JsonFehler);
    EXPECT_THROW(json::decode<bool>("0"), JsonFehler);
    EXPECT_THROW(json::decode<Decimal>("null"), JsonFehler);
    EXPECT_EQ(json::decode<QString>("\"10.5\""), u"10.5");
}

// decode<int> and decode<qint64> accept only plain integer text in range: "-0" is 0, 2147483648
// overflows int, 9223372036854775808 overflows qint64, and "1.0" or an exponent is refused even
// when the value is whole.
TEST(Json, IntegersAreStrictAndRangeChecked)
{
    struct Fall
    {
        const char* text;
        std::optional<int> alsInt;
        std::optional<qint64> alsInt64;
    };
    const Fall faelle[] = {
        { "0", 0, 0 },
        { "-0", 0, 0 },
        { "42", 42, 42 },
        { "-2147483648", std::numeric_limits<int>::min(), -2147483648LL },
        { "2147483647", std::numeric_limits<int>::max(), 2147483647LL },
        { "2147483648", std::nullopt, 2147483648LL },
        { "9223372036854775807", std::nullopt, std::numeric_limits<qint64>::max() },
        { "-9223372036854775808", std::nullopt, std::numeric_limits<qint64>::min() },
        { "9223372036854775808", std::nullopt, std::nullopt },
        { "1.0", std::nullopt, std::nullopt },
        { "1e2", std::nullopt, std::nullopt },
        { "1E2", std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        if (f.alsInt)
            EXPECT_EQ(json::decode<int>(f.text), *f.alsInt);
        else
            EXPECT_THROW(json::decode<int>(f.text), JsonFehler);
        if (f.alsInt64)
            EXPECT_EQ(json::decode<qint64>(f.text), *f.alsInt64);
        else
            EXPECT_THROW(json::decode<qint64>(f.text), JsonFehler);
    }
    // The most negative qint64 has no positive counterpart in qint64; the writer still gives its
    // full text.
    EXPECT_EQ(json::encode(std::numeric_limits<qint64>::min()), "-9223372036854775808");
}

TEST(Json, RecordsFollowThePersistenceRules)
{
    Probe voll { QStringLiteral("Miete"), dec("-850.00"), QStringLiteral("März"),
        QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC), Farbe::gruen, { 1, 2 } };
    // knapp has both optionals absent and an empty list, the minimal record.
    Probe knapp { QStringLiteral("Bar"), dec("5"), std::nullopt, std::nullopt, Farbe::rot, {} };

    // Absent optionals are left out entirely: no key, no null.
    const QByteArray text = json::encode(knapp);
    // The amount 5 is written as 5 and the empty list as [].
    EXPECT_EQ(text, R"({"name":"Bar","betrag":5,"farbe":"rot","zahlen":[]})");
    EXPECT_EQ(json::decode<Probe>(text), knapp);
    EXPECT_EQ(json::decode<Probe>(json::encode(voll)), voll);
    EXPECT_EQ(json::decode<Liste>(json::encode(Liste { { voll, knapp } })), (Liste { { voll, knapp } }));

    // Null reads as absent; unknown keys and the order of keys do not matter.
    EXPECT_EQ(json::decode<Probe>(R"({"zahlen":[],"notiz":null,"zeit":null,"neu":{"x":[1]},)"
                                    R"("farbe":"rot","betrag":5,"name":"Bar"})"),
        knapp);

    struct Fall
    {
        const char* name;
        const char* text;
        const char* erwartet;
    };
    // Context builds from the inside out: the element's own message, then "(Eintrag 2)" with a
    // 1-based index, then "(Feld … in …)" for each enclosing field.
    const Fall faelle[] = {
        { "missing required key", R"({"betrag":5,"farbe":"rot","zahlen":[]})",
            "Pflichtfeld „name“ fehlt in „Eintrag“" },
        { "null required key", R"({"name":null,"betrag":5,"farbe":"rot","zahlen":[]})",
            "Pflichtfeld „name“ fehlt in „Eintrag“" },
        { "wrong type", R"({"name":"Bar","betrag":"5","farbe":"rot","zahlen":[]})",
            "Falscher Typ: Zahl erwartet, Text gefunden (Feld „betrag“ in „Eintrag“)" },
        { "wrong optional type", R"({"name":"Bar","betrag":5,"notiz":3,"farbe":"rot","zahlen":[]})",
            "Falscher Typ: Text erwartet, Zahl gefunden (Feld „notiz“ in „Eintrag“)" },
        { "unknown enum value", R"({"name":"Bar","betrag":5,"farbe":"lila","zahlen":[]})",
            "Unbekannter Wert „lila“ (Feld „farbe“ in „Eintrag“)" },
        { "bad list element", R"({"name":"Bar","betrag":5,"farbe":"rot","zahlen":[1,1.5]})",
            "Keine ganze Zahl: „1.5“ (Eintrag 2) (Feld „zahlen“ in „Eintrag“)" },
        { "not an object", R"([])", "Falscher Typ: Objekt erwartet, Liste gefunden bei „Eintrag“" },
        { "nested record", R"({"eintraege":[{"name":"A","betrag":1,"farbe":"rot","zahlen":[]},{"name":"B"}]})",
            "Pflichtfeld „betrag“ fehlt in „Eintrag“ (Eintrag 2) (Feld „eintraege“ in „Liste“)" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString fehler = fehlerText([&] { json::decode<Liste>(f.text); });
        const QString einzeln = fehlerText([&] { json::decode<Probe>(f.text); });
        const QString erwartet = QString::fromUtf8(f.erwartet);
        // Each case is read both as Liste and as Probe; the expected message has to match one of
        // the two exactly, since the nested case targets Liste and the rest target Probe.
        EXPECT_TRUE(fehler == erwartet || einzeln == erwartet) << s(fehler) << " / " << s(einzeln);
    }
}

// A 100000-character unknown enum value yields a message under 100 characters that still begins
// with that value.
TEST(Json, EnormousValuesAreShortenedInMessages)
{
    const QByteArray lang = "\"" + QByteArray(100000, 'x') + "\"";
    const QString text = fehlerText([&] { json::decode<Farbe>(lang); });
    EXPECT_TRUE(text.startsWith(u"Unbekannter Wert „xxx")) << s(text);
    EXPECT_LT(text.size(), 100);
}

TEST(Json, PointsInTimeAreUtcWholeSeconds)
{
    // 999 ms are dropped, not rounded up: the expected text keeps 09:30:00.
    const QDateTime mitMillis(QDate(2026, 3, 7), QTime(9, 30, 0, 999), Qt::UTC);
    EXPECT_EQ(json::encode(mitMillis), "\"2026-03-07T09:30:00Z\"");
    // Local time is written as the same instant in UTC (Berlin is UTC+1 in March).
    EXPECT_EQ(json::encode(QDateTime(QDate(2026, 3, 7), QTime(10, 30), Qt::LocalTime)), "\"2026-03-07T09:30:00Z\"");
    // Year 1 is padded to four digits; an invalid QDateTime and year 10000 cannot be written in
    // this form and throw.
    EXPECT_EQ(json::encode(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)), "\"0001-01-01T00:00:00Z\"");
    EXPECT_THROW(json::encode(QDateTime()), JsonFehler);
    EXPECT_THROW(json::encode(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)), JsonFehler);

    struct Gut
    {
        const char* text;
        QDateTime utc;
    };
    // Lowercase t and z are accepted and offsets are subtracted, so 00:15+05:30 becomes 18:45 the
    // day before and 23:00-02:00 on 31 December becomes 01:00 on 1 January; -00:00 counts as UTC.
    const Gut gute[] = {
        { "2026-03-07T09:30:00Z", QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC) },
        { "2026-03-07t09:30:00z", QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC) },
        { "2026-03-07T10:30:00+01:00", QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC) },
        { "2026-03-07T00:15:00+05:30", QDateTime(QDate(2026, 3, 6), QTime(18, 45), Qt::UTC) },
        { "2025-12-31T23:00:00-02:00", QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::UTC) },
        { "2024-02-29T23:59:59-00:00", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC) },
    };
    for (const Gut& g : gute) {
        SCOPED_TRACE(g.text);
        const QDateTime t = json::decode<QDateTime>(alsText(g.text));
        EXPECT_EQ(t, g.utc);
        EXPECT_EQ(t.timeSpec(), Qt::UTC);
    }

    // Refused: impossible dates and times, fractions of seconds, a missing or colon-less offset,
    // offsets of 24 hours or 60 minutes, a space for T, a one-digit month, year 0000, a sign
    // before the year, a date alone, trailing space, an empty string and a non-ASCII digit.
    const char* schlechte[] = {
        "2026-02-29T09:30:00Z", // no leap year
        "2026-13-01T09:30:00Z", "2026-03-00T09:30:00Z", "2026-03-07T24:00:00Z", "2026-03-07T09:60:00Z",
        "2026-03-07T09:30:60Z", "2026-03-07T09:30:00.500Z", "2026-03-07T09:30:00", "2026-03-07 09:30:00Z",
        "2026-3-07T09:30:00Z", "2026-03-07T09:30:00+0100", "2026-03-07T09:30:00+24:00", "2026-03-07T09:30:00+01:60",
        "2026-03-07T09:30:00 01:00", "0000-01-01T00:00:00Z", "+2026-03-07T09:30:00Z", "2026-03-07", "",
        "2026-03-07T09:30:00Z ",
        "２026-03-07T09:30:00Z", // full-width digit
    };
    for (const char* text : schlechte) {
        SCOPED_TRACE(text);
        const QString fehler = fehlerText([&] { json::decode<QDateTime>(alsText(text)); });
        EXPECT_TRUE(fehler.startsWith(u"Kein gültiger Zeitpunkt")) << s(fehler);
    }
    // A bare number is not a point in time, even if it could count seconds.
    EXPECT_THROW(json::decode<QDateTime>("1772875800"), JsonFehler);
}

TEST(Json, BytesAreCanonicalBase64)
{
    QByteArray alle;
    for (int i = 0; i < 256; ++i)
        alle.append(static_cast<char>(i));
    // Lengths 0, 1, 2 and 3 give zero, two, one and zero padding characters; 256 covers every byte
    // value.
    for (qsizetype n : { 0, 1, 2, 3, 256 }) {
        const QByteArray daten = alle.left(n);
        EXPECT_EQ(json::decode<QByteArray>(json::encode(daten)), daten);
    }
    EXPECT_EQ(json::encode(QByteArray("\xfb\xff")), "\"+/8=\""); // standard alphabet, padded

    // Only the single canonical padded text in the standard alphabet is read; each of these lacks
    // or misplaces padding, holds whitespace, characters outside the alphabet or text after the
    // padding, or is otherwise not that canonical form.
    const char* schlechte[] = { "QQ", "QQ=", "QR==", "Q Q==", "QQ==\n", "@@@@", "QQ=A", "-_8=", "QQ==QQ==", "Ä===" };
    for (const char* text : schlechte) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<QByteArray>(alsText(text)), JsonFehler);
    }
}

TEST(Json, UnicodeEscapesAndRawUtf8AreDecoded)
{
    const json::Dokument v = json::parse("[\"\\u00fc\", \"\\ud83d\\ude00\", \"\xc3\xbc\xf0\x9f\x98\x80\", "
                                         "\"a\\u0000b\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u00FC\"]");
    const json::Value::Array& a = v.asArray();
    EXPECT_EQ(a[0].asString(), u"ü");
    EXPECT_EQ(a[1].asString(), u"😀");
    EXPECT_EQ(a[2].asString(), u"ü😀");
    EXPECT_EQ(a[3].asString(), QString::fromUtf16(u"a\0b", 3));
    EXPECT_EQ(a[4].asString(), u"\"\\/\b\f\n\r\t");
    EXPECT_EQ(a[5].asString(), u"ü");

    // Both keys decode to the same text; the object keeps both and find returns the first.
    const json::Dokument o = json::parse("{\"gr\\u00fc\\u00DFe\":1,\"gr\\u00fc\\u00DFe\":2}");
    ASSERT_NE(o.find(u"grüße"), nullptr);
    EXPECT_EQ(o.find(u"grüße")->asNumberText(), "1"); // the first of duplicates wins
    EXPECT_EQ(o.find(u"fehlt"), nullptr);
}

// What the writer nests as deep as the reader allows reads back; one level more is never written.
// The reader checks UTF-8 for the whole text before parsing: every sequence Unicode calls
// ill-formed is refused at its first byte, also behind a long ASCII run (read sixteen bytes
// at a time) and at the very end of the text.
TEST(Json, Utf8IsCheckedStrictlyInBulk)
{
    struct Fall
    {
        const char* name;
        QByteArray folge;
        qsizetype fehlerBei; // within `folge`; -1 for well-formed
    };
    const Fall faelle[] = {
        { "ASCII", "abc", -1 },
        { "U+0080", "\xc2\x80", -1 },
        { "U+07FF", "\xdf\xbf", -1 },
        { "overlong two bytes C0", "\xc0\xaf", 0 },
        { "overlong two bytes C1", "\xc1\xbf", 0 },
        { "U+0800", "\xe0\xa0\x80", -1 },
        { "overlong three bytes", "\xe0\x9f\xbf", 0 },
        { "U+D7FF", "\xed\x9f\xbf", -1 },
        { "high surrogate", "\xed\xa0\x80", 0 },
        { "low surrogate", "\xed\xbf\xbf", 0 },
        { "U+E000", "\xee\x80\x80", -1 },
        { "U+FFFF", "\xef\xbf\xbf", -1 },
        { "U+10000", "\xf0\x90\x80\x80", -1 },
        { "overlong four bytes", "\xf0\x8f\xbf\xbf", 0 },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", -1 },
        { "above U+10FFFF", "\xf4\x90\x80\x80", 0 },
        { "lead byte F5", "\xf5\x80\x80\x80", 0 },
        { "lone continuation byte", "a\x80", 1 },
        { "FF", "\xff", 0 },
        { "second byte no continuation", "\xe2\x28\xa1", 0 },
        { "third byte no continuation", "\xe2\x82\x28", 0 },
        { "truncated at the end", "ok\xe2\x82", 2 },
        { "valid then invalid", "\xc3\xbc\xc3", 2 },
    };
    for (const Fall& f : faelle) {
        // 37 ASCII bytes are two whole 16-byte blocks plus 5, so the tested sequence starts off a
        // block boundary, right after the bulk reads.
        for (const qsizetype vorlauf : { 0, 37 }) {
            SCOPED_TRACE(std::string(f.name) + " after " + std::to_string(vorlauf) + " ASCII bytes");
            const QByteArray text = QByteArray(vorlauf, 'x') + f.folge;
            // ersterUtf8Fehler returns the byte offset of the first bad byte in the whole text, or
            // -1.
            EXPECT_EQ(json::ersterUtf8Fehler(text), f.fehlerBei < 0 ? -1 : vorlauf + f.fehlerBei);
            // Inside a string of a document the same holds, reported at that byte.
            const QByteArray dokument = "[\"" + text + "\"]";
            if (f.fehlerBei < 0) {
                EXPECT_EQ(json::parse(dokument).asArray().at(0).asString(), QString::fromUtf8(text));
            } else {
                // The position adds 2 for the leading [" of the document; e.g. the lone
                // continuation byte after 37 ASCII bytes is reported at 2 + 37 + 1 = 40.
                EXPECT_EQ(fehlerText([&] { json::parse(dokument); }),
                    QStringLiteral("Die Daten sind kein gültiges JSON (Position %1).").arg(2 + vorlauf + f.fehlerBei));
            }
        }
    }
}

// Values are nodes of their document: references stay valid when the document is moved,
// siblings are found past nested containers, and decoding in the caller's buffer gives
// what decoding a copy gives, escapes included.
TEST(Json, DocumentsKeepTheirValuesAndDecodeInPlace)
{
    // Mixes nested arrays, an object with an empty key and null, and an escaped string, so
    // siblings follow containers of different shapes.
    json::Dokument erstes = json::parse(R"([{"a":[1,[2,{}]],"b":"x"},3,[[]],"\u00fc\n",{"":null}])");
    // b points into the first document and is read after the move, which requires the move to
    // leave the nodes where they were.
    const json::Value* b = erstes.asArray().at(0).find(u"b");
    ASSERT_NE(b, nullptr);
    json::Dokument zweites = std::move(erstes);
    EXPECT_EQ(b->asString(), u"x");
    const json::Value::Array liste = zweites.asArray();
    ASSERT_EQ(liste.size(), 5);
    QList<json::Value::Typ> typen;
    for (const json::Value& v : liste)
        typen.append(v.typ());
    EXPECT_EQ(typen,
        (QList<json::Value::Typ> { json::Value::Typ::object, json::Value::Typ::number, json::Value::Typ::array,
            json::Value::Typ::string, json::Value::Typ::object }));
    EXPECT_EQ(liste[1].asNumberText(), "3");
    EXPECT_EQ(liste[2].asArray().at(0).asArray().size(), 0);
    EXPECT_EQ(liste[3].asString(), u"ü\n");
    // asObject() gives (key, value) pairs in source order; an empty key is allowed.
    EXPECT_EQ(liste[4].asObject()[0].first, u"");
    EXPECT_TRUE(liste[4].asObject()[0].second.isNull());
    EXPECT_EQ(liste[0].find(u"a")->asArray().at(1).asArray().at(1).typ(), json::Value::Typ::object);

    Probe e;
    e.name = QStringLiteral("Grüße \"zitiert\"\\\t😀");
    e.betrag = *Decimal::parse(QStringLiteral("-12.30"));
    e.notiz = QStringLiteral("zwei\nZeilen");
    e.zeit = QDateTime(QDate(2026, 3, 7), QTime(9, 30), Qt::UTC);
    e.farbe = Farbe::gruen;
    e.zahlen = { 1, -2, 3 };
    // Probe {} adds an element with empty name, default Decimal and both optionals absent.
    const QList<Probe> eintraege { e, e, Probe {} };
    QByteArray puffer = json::encode(eintraege);
    // text is an implicitly shared copy; once decodeImPuffer writes to puffer, Qt detaches it, so
    // text keeps the encoded bytes for the other decode and the final comparison.
    const QByteArray text = puffer;
    EXPECT_EQ(json::decodeImPuffer<QList<Probe>>(puffer), json::decode<QList<Probe>>(text));
    EXPECT_EQ(json::decode<QList<Probe>>(text), eintraege);
    EXPECT_NE(puffer, text); // the buffer was used, not copied
}

// Fields are found through a sorted table of the keys: the first of duplicate keys wins
// wherever the duplicates stand, in small records and in objects with many members.
TEST(Json, FieldLookupFindsTheFirstOfDuplicateKeys)
{
    // Sizes from two members to 200 cover small and large objects, and the first x sits at the
    // start, the middle or the end of the leading members.
    for (const int anzahl : { 2, 13, 24, 25, 200 }) {
        for (const int erstes : { 0, anzahl / 2, anzahl - 1 }) {
            SCOPED_TRACE(std::to_string(anzahl) + " members, first x at " + std::to_string(erstes));
            QByteArray text = "{";
            for (int i = 0; i < anzahl; ++i) {
                if (i > 0)
                    text += ',';
                // Keys of one length but other bytes around the duplicates, which come last.
                if (i == erstes)
                    text += "\"x\":" + QByteArray::number(i);
                else
                    text += "\"k" + QByteArray::number(i % 10) + "\":" + QByteArray::number(i);
            }
            // After the leading members come a second x with -1, an escaped key that decodes to
            // „grüße“, and y with null. The k keys repeat every ten members, so k0 has duplicates
            // too.
            text += ",\"x\":-1,\"gr\\u00fc\\u00dfe\":7,\"y\":null}";
            const json::Dokument d = json::parse(text);
            const json::ObjectReader r(d, u"Probe");
            EXPECT_EQ(r.required<int>(u"x"), erstes);
            EXPECT_EQ(r.required<int>(u"grüße"), 7);
            // A null member reads as absent; "xx" only shares a prefix with x, and "z" is missing.
            EXPECT_FALSE(r.has(u"y"));
            EXPECT_FALSE(r.has(u"z"));
            EXPECT_FALSE(r.has(u"xx"));
            EXPECT_EQ(fehlerText([&] { r.required<int>(u"z"); }), u"Pflichtfeld „z“ fehlt in „Probe“");
            // Member 0 is "k0":0 unless x took its place; later k0 members hold 10, 20, …, so 0
            // shows that the first one won.
            if (erstes != 0) {
                EXPECT_EQ(r.required<int>(u"k0"), 0);
            }
        }
    }
}

// Repeated texts come back from the vorrat as they are, whatever else lands in the same slot:
// more texts than slots, ASCII or not, empty, at and beyond the longest length it keeps.
TEST(Json, TextvorratGivesEveryTextBackAsItIs)
{
    // Lengths 64 and 65, two 64-byte texts that differ in every byte, a 65-byte text ending in a
    // two-byte character, and empty and non-ASCII texts.
    QList<QByteArray> texte = { "", "EUR", "Ä", "ÄÖÜß", QByteArray(63, 'x') + "\xc3\xa9", QByteArray(64, 'x'),
        QByteArray(65, 'x'), QByteArray(64, 'y') };
    // Multiplying distinct i by 7919 keeps all 3000 texts distinct, so later texts land in slots
    // already in use.
    for (int i = 0; i < 3000; ++i)
        texte.append("Gegenüber " + QByteArray::number(i * 7919));
    json::Textvorrat vorrat;
    // The first round fills the vorrat and the second asks for every text again, so each answer,
    // new or repeated, must equal fromUtf8 of its bytes.
    for (int runde = 0; runde < 2; ++runde) {
        for (const QByteArray& text : std::as_const(texte))
            ASSERT_EQ(vorrat.text(text), QString::fromUtf8(text)) << runde << " " << text.constData();
    }
}

// The one-pass reader of a record's known keys answers every field as ObjectReader does:
// whatever the order, the first of duplicate keys (also when it is null), null as absent,
// unknown and similar keys read past, and the same errors with the same places.
TEST(Json, FeldleserAnswersAsObjectReaderDoes)
{
    // Feldleser gets the keys with their count, and anzahl has to match the five names.
    static constexpr QByteArrayView namen[] = { "a", "bb", "c", "zeit", "text" };
    constexpr int anzahl = 5;
    // Cases: both orders, duplicates whose first is a value or null, near keys (bbb, b, Zeit) and
    // null values, wrong types for every accessor, a number too large for int, an empty object and
    // a non-object.
    const char* faelle[] = {
        R"({"a":1,"bb":"x","c":true,"zeit":"2026-03-07T09:30:00Z","text":"EUR"})",
        R"({"text":"Ä","zeit":"2026-03-07T10:30:00+01:00","c":false,"bb":"y","a":2})",
        R"({"a":1,"a":2,"bb":null,"bb":"z","c":true,"c":"nein"})",
        R"({"x":1,"bbb":2,"b":3,"a":null,"Zeit":"2026-03-07T09:30:00Z","text":null})",
        R"({"a":"1","bb":7,"c":"true","zeit":"gestern","text":[]})",
        R"({"a":9999999999999,"bb":{"a":1},"c":null,"zeit":20260307,"text":false})",
        R"({})",
        R"([1])",
    };
    // Every accessor's answer: its value as text or its error. `wo` is the key for an
    // ObjectReader and the field's index for a Feldleser.
    const auto antworten = [](const auto& r, auto wo) {
        QStringList a;
        // Each call makes its own vorrat, so both readers start from an empty one.
        json::Textvorrat vorrat;
        const QString fehlt = QStringLiteral("<fehlt>");
        // Each accessor is caught on its own, so an error in one still leaves the answers of the
        // rest in the list.
        const auto wert = [&](const std::function<QString()>& f) {
            try {
                a.append(f());
            } catch (const JsonFehler& e) {
                a.append(QStringLiteral("Fehler: ") + e.text());
            }
        };
        // r comes from an auto parameter, so calling its member templates needs the template
        // keyword.
        wert([&] { return QString::number(r.template required<int>(wo)); });
        // -1 stands for absent in the list of answers.
        wert([&] { return QString::number(r.template optional<int>(wo).value_or(-1)); });
        wert([&] { return r.template required<QString>(wo); });
        wert([&] { return r.template optional<QString>(wo).value_or(fehlt); });
        wert([&] { return QString::number(r.template required<bool>(wo)); });
        wert([&] { return r.template required<QDateTime>(wo).toString(Qt::ISODate); });
        wert([&] { return r.requiredText(wo, vorrat); });
        wert([&] { return r.optionalText(wo, vorrat).value_or(fehlt); });
        return a;
    };
    for (const char* text : faelle) {
        SCOPED_TRACE(text);
        const json::Dokument d = json::parse(text);
        // For a non-object, both constructors must throw, and with the same message.
        if (d.typ() != json::Value::Typ::object) {
            const QString erwartet = fehlerText([&] { json::ObjectReader r(d, u"Probe"); });
            EXPECT_EQ(fehlerText([&] { json::Feldleser r(d, u"Probe", namen, anzahl); }), erwartet);
            EXPECT_TRUE(erwartet.startsWith(u"Falscher Typ: Objekt erwartet")) << s(erwartet);
            continue;
        }
        const json::ObjectReader alt(d, u"Probe");
        const json::Feldleser neu(d, u"Probe", namen, anzahl);
        for (int feld = 0; feld < anzahl; ++feld) {
            const QString key = QString::fromLatin1(namen[feld]);
            SCOPED_TRACE(s(key));
            // ObjectReader is asked by key and Feldleser by the key's index in namen; all eight
            // answers for each field must match.
            EXPECT_EQ(antworten(neu, feld), antworten(alt, QStringView(key)));
        }
    }
}

// Points in time are counted without QDate: the count agrees with Qt's calendar on every
// day of leap and century years, on the first and last days, and with offsets that cross
// into the previous or next day, month and year.
TEST(Json, PointsInTimeAgreeWithQtsCalendar)
{
    // Collects every day of each listed year, stepping until the year changes.
    QList<QDate> tage;
    for (const int jahr : { 1, 4, 100, 400, 1582, 1600, 1900, 1970, 1999, 2000, 2024, 2100, 9999 }) {
        for (QDate t(jahr, 1, 1); t.isValid() && t.year() == jahr; t = t.addDays(1))
            tage.append(t);
    }
    const QTime zeiten[] = { QTime(0, 0, 0), QTime(23, 59, 59) };
    const char* versaetze[] = { "Z", "+23:59", "-05:30" };
    for (const QDate& tag : std::as_const(tage)) {
        for (const QTime& zeit : zeiten) {
            for (const char* versatz : versaetze) {
                const QByteArray text
                    = QDateTime(tag, zeit, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                    + versatz;
                // Offset in seconds: "+23:59" is 23 × 3600 + 59 × 60 = 86340 and "-05:30" is
                // -19800.
                const int sekunden = versatz[0] == 'Z'
                    ? 0
                    : (QByteArray(versatz + 1, 2).toInt() * 3600 + QByteArray(versatz + 4, 2).toInt() * 60)
                        * (versatz[0] == '-' ? -1 : 1);
                // The instant is the written time minus the offset: 00:00:00+23:59 on a day is
                // 00:01:00 UTC on the day before.
                const QDateTime erwartet = QDateTime(tag, zeit, Qt::UTC).addSecs(-sekunden);
                const QDateTime gelesen = json::decode<QDateTime>(alsText(text.constData()));
                ASSERT_EQ(gelesen, erwartet) << text.constData();
                ASSERT_EQ(gelesen.timeSpec(), Qt::UTC);
            }
        }
    }
}

TEST(Json, WriterRefusesNestingTheReaderWouldRefuse)
{
    const json::Limits limits;
    // Both nested arrays and nested objects are written; inside an object each inner object needs
    // a key, which is why the outermost one has none.
    for (const bool objekte : { false, true }) {
        SCOPED_TRACE(objekte ? "objects" : "arrays");
        const auto schreibe = [&](int tiefe) {
            json::Writer w;
            for (int i = 0; i < tiefe; ++i) {
                if (i > 0 && objekte)
                    w.key(u"k");
                objekte ? w.startObject() : w.startArray();
            }
            for (int i = 0; i < tiefe; ++i)
                objekte ? w.endObject() : w.endArray();
            return w.result();
        };
        // maxDepth levels parse, while one level more throws inside the Writer already and is
        // caught by fehlerText.
        EXPECT_NO_THROW(json::parse(schreibe(limits.maxDepth)));
        const QString text = fehlerText([&] { schreibe(limits.maxDepth + 1); });
        EXPECT_TRUE(text.contains(QStringLiteral("zu tief verschachtelt"))) << s(text);
    }

    // The depth is counted back down: siblings at the deepest level are fine.
    json::Writer w;
    // The outer array is level 1 and each inner chain adds maxDepth − 1, so each of the three
    // siblings reaches exactly maxDepth; this holds only if each end lowers the count again.
    w.startArray();
    for (int i = 0; i < 3; ++i) {
        for (int k = 1; k < limits.maxDepth; ++k)
            w.startArray();
        for (int k = 1; k < limits.maxDepth; ++k)
            w.endArray();
    }
    w.endArray();
    EXPECT_NO_THROW(json::parse(w.result()));
}

TEST(Json, WriterEscapesWhatJsonRequires)
{
    // Every control character from 0x00 to 0x1F, then quote, backslash, slash, DEL and non-ASCII
    // characters up to one outside the BMP.
    QString heikel;
    for (char16_t c = 0; c < 0x20; ++c)
        heikel.append(QChar(c));
    heikel += QStringLiteral("\"\\/\x7f") + QStringLiteral("ü€😀\u2028");

    json::Writer w;
    w.startObject();
    w.key(heikel);
    w.startArray();
    w.string(heikel);
    w.null();
    w.boolean(true);
    w.boolean(false);
    w.integer(-12);
    w.number(dec("-0.50"));
    w.endArray();
    w.endObject();
    const QByteArray text = w.result();

    EXPECT_TRUE(text.contains(R"(\"\\)")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(\u0000\u0001)")) << text.toStdString();
    // dec("-0.50") is written as -0.5.
    EXPECT_TRUE(text.endsWith(R"(,null,true,false,-12,-0.5]})")) << text.toStdString();
    // The cast is needed because UTF-8 bytes above 0x7F may be negative as char; only bytes below
    // 0x20 fail.
    for (char c : text)
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control character written";

    const json::Dokument v = json::parse(text);
    const json::Value::Object& o = v.asObject();
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o[0].first, heikel);
    EXPECT_EQ(o[0].second.asArray().at(0).asString(), heikel);

    // An independent reader must see the same text.
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("json"));
    const auto r = test::ausfuehren(test::python,
        { QStringLiteral("-c"),
            QStringLiteral("import json,sys; d=json.load(sys.stdin); k=list(d)[0]; "
                           "sys.stdout.write(json.dumps([k, d[k][0]], ensure_ascii=True))") },
        text);
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const json::Dokument zurueck = json::parse(r.stdOut);
    EXPECT_EQ(zurueck.asArray().at(0).asString(), heikel);
    EXPECT_EQ(zurueck.asArray().at(1).asString(), heikel);
}

} // namespace pq
