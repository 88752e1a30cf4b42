/*
 * Tests Meldungen, which reads a JSON file of messages and decides what to show from it. Reading
 * refuses the whole file on any fault, enforces a size bound and cleans every text. The messages
 * are then filtered by a date window and by program version, the next one to show is picked while
 * dismissed ids are skipped, and a link button is built when both parts are usable. A separate
 * check decides whether a new download is due once per calendar day. Times are built with
 * test::lokal, and the download check takes test::berlin as its zone.
 */
#include "app/Meldungen.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using test::lokal;

namespace {

// A file with one message whose members are `felder` (JSON text inside the object) and, where
// `felder` does not name them, an id, a title and a text: of repeated keys the first one counts.
QByteArray eineMeldung(const QByteArray& felder)
{
    // felder must not be empty: the comma after it would leave invalid JSON, which is why callers
    // pass "x":0 for the plain case.
    return R"({"meldungen":[{)" + felder + R"(,"id":"m1","titel":"Wartung","text":"Heute Nacht"}]})";
}

// A minimal valid message titled "Titel " plus its id. wichtig is assigned only when requested, so
// otherwise the field keeps Meldung's default.
Meldung meldung(const QString& id, bool wichtig = false)
{
    Meldung m;
    m.id = id;
    m.titel = u"Titel "_s + id;
    m.text = u"Text"_s;
    if (wichtig)
        m.wichtig = true;
    return m;
}

} // namespace

TEST(MeldungenTest, UnreadableFilesAreRefusedWhole)
{
    // Arrays nested 10,000 deep under an extra key, after an empty message list; the file must
    // still be refused.
    QByteArray tief = R"({"meldungen":[],"x":)";
    tief += QByteArray(10000, '[') + QByteArray(10000, ']') + "}";
    const struct
    {
        const char* name;
        QByteArray datei;
    } faelle[] = {
        { "malformed", R"({"meldungen":[)" },
        { "truncated message", R"({"meldungen":[{"id":"a","titel":"T","te)" },
        { "no meldungen", R"({"andere":[]})" },
        { "meldungen null", R"({"meldungen":null})" },
        { "meldungen an object", R"({"meldungen":{}})" },
        { "root an array", R"([{"meldungen":[]}])" },
        { "element a string", R"({"meldungen":["x"]})" },
        { "one message without titel", R"({"meldungen":[{"id":"a","titel":"T","text":"x"},{"id":"b","text":"x"}]})" },
        { "titel null", R"({"meldungen":[{"id":"a","titel":null,"text":"x"}]})" },
        { "id a number", R"({"meldungen":[{"id":1,"titel":"T","text":"x"}]})" },
        { "text an array", R"({"meldungen":[{"id":"a","titel":"T","text":["x"]}]})" },
        { "wichtig a string", R"({"meldungen":[{"id":"a","titel":"T","text":"x","wichtig":"true"}]})" },
        { "ab a number", R"({"meldungen":[{"id":"a","titel":"T","text":"x","ab":20261210}]})" },
        { "link an object", R"({"meldungen":[{"id":"a","titel":"T","text":"x","link":{}}]})" },
        { "nested 10,000 deep", tief },
        { "invalid UTF-8", "{\"meldungen\":[{\"id\":\"a\",\"titel\":\"\xC3\x28\",\"text\":\"x\"}]}" },
        { "HTML", "<!DOCTYPE html><html><body>Nicht gefunden</body></html>" },
        { "empty", "" },
    };
    // Each case breaks one rule: the input is not JSON or its root is not an object; meldungen is
    // missing or not an array; an element is not an object; a required string is missing or of the
    // wrong type; an optional field has the wrong type; or the nesting is deep, the UTF-8 invalid
    // or the input empty. One bad message in an otherwise good list rejects the file.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        EXPECT_FALSE(Meldungen::lies(fall.datei).has_value());
    }

    // The size bound: exactly 65,536 bytes is read, one more is not.
    const QByteArray kopf = R"({"meldungen":[],"f":")";
    // The filler takes whatever the head and the two closing bytes (quote and brace) leave, so the
    // file is exactly hoechstenBytes long.
    QByteArray genau = kopf + QByteArray(Meldungen::hoechstenBytes - kopf.size() - 2, 'x') + "\"}";
    ASSERT_EQ(genau.size(), Meldungen::hoechstenBytes);
    EXPECT_TRUE(Meldungen::lies(genau).has_value());
    // One more x inside the string body makes the file one byte too large while it stays valid
    // JSON, so only the size can cause the refusal.
    genau.insert(kopf.size(), 'x');
    EXPECT_FALSE(Meldungen::lies(genau).has_value());
}

TEST(MeldungenTest, ReadingCleansEveryText)
{
    // An empty message list is a valid result, and unknown keys, even nested ones, are ignored.
    const auto leer = Meldungen::lies(R"({"meldungen":[],"neu":{"x":[1,2]}})");
    ASSERT_TRUE(leer.has_value());
    EXPECT_TRUE(leer->isEmpty());

    const QString lang(200, u'a');
    const QString genau(120, u'b');
    // One base letter with 10,000 combining accents: a single user-perceived character despite
    // 10,001 code units.
    const QString marken = u"a"_s + QString(10000, QChar(0x0301));
    const struct
    {
        const char* name;
        QByteArray felder;
        QString titel;
        QString text;
    } faelle[] = {
        { "as it is", "", u"Wartung"_s, u"Heute Nacht"_s },
        { "200 characters cut to 120 and an ellipsis", R"("titel":")" + lang.toUtf8() + "\"", lang.left(120) + u"…"_s,
            u"Heute Nacht"_s },
        { "exactly 120 characters stay", R"("titel":")" + genau.toUtf8() + "\"", genau, u"Heute Nacht"_s },
        { "CR and tab go, LF stays", R"("text":"eins\r\nzwei\tdrei")", u"Wartung"_s, u"eins\nzweidrei"_s },
        { "NUL and bidi controls go", R"("titel":"A\u0000B\u202Ec\u200B")", u"ABc"_s, u"Heute Nacht"_s },
        { "trimmed at both ends", R"("text":" \n\t Mitte \u00a0\n")", u"Wartung"_s, u"Mitte"_s },
        { "user-perceived characters count, not code units",
            R"("titel":")" + QString(121, QChar(0x00E4)).normalized(QString::NormalizationForm_D).toUtf8() + "\"",
            QString(120, QChar(0x00E4)).normalized(QString::NormalizationForm_D) + u"…"_s, u"Heute Nacht"_s },
        { "10,000 combining marks are one character", R"("titel":")" + marken.toUtf8() + "\"", marken,
            u"Heute Nacht"_s },
    };
    // Titles over 120 characters are cut to 120 plus an ellipsis. CR, tab, NUL, bidi and
    // zero-width controls are removed, while LF stays, and the ends are trimmed, including a
    // no-break space. Length counts user-perceived characters, so 121 decomposed ä (242 code
    // units) are cut to 120, and the mark string stays whole.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // An empty felder is replaced by a dummy member so the generated JSON stays valid.
        const auto gelesen = Meldungen::lies(eineMeldung(fall.felder.isEmpty() ? R"("x":0)" : fall.felder));
        ASSERT_TRUE(gelesen.has_value());
        ASSERT_EQ(gelesen->size(), 1);
        EXPECT_EQ(gelesen->first().titel, fall.titel);
        EXPECT_EQ(gelesen->first().text, fall.text);
    }
}

TEST(MeldungenTest, OptionalFieldsAndLinks)
{
    const struct
    {
        const char* name;
        QByteArray felder;
        bool wichtig;
        std::optional<QString> link;
        std::optional<QString> linkText;
    } faelle[] = {
        { "wichtig missing", R"("x":1)", false, {}, {} },
        { "wichtig null", R"("wichtig":null)", false, {}, {} },
        { "wichtig false", R"("wichtig":false)", false, {}, {} },
        { "wichtig true", R"("wichtig":true)", true, {}, {} },
        { "http link dropped", R"("link":"http://pennyquill.de/x")", false, {}, {} },
        { "HTTPS in capitals survives", R"("link":"HTTPS://pennyquill.de/neu")", false, u"https://pennyquill.de/neu"_s,
            {} },
        { "https without host dropped", R"("link":"https:///pfad")", false, {}, {} },
        { "not a URL dropped", R"("link":"https://exa mple.de/")", false, {}, {} },
        { "javascript dropped", R"x("link":"javascript:alert(1)")x", false, {}, {} },
        { "blanks around a link trimmed", R"("link":"  https://pennyquill.de/a \n")", false,
            u"https://pennyquill.de/a"_s, {} },
        { "link text cut at 60", R"("linkText":")" + QByteArray(70, 'L') + "\"", false, {},
            QString(60, u'L') + u"…"_s },
    };
    // wichtig is true only for JSON true; null or a missing key reads as false. A link survives
    // only as https with a host and a parseable URL, capital HTTPS included, after surrounding
    // blanks are trimmed. linkText is cut to 60 characters plus an ellipsis.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const auto gelesen = Meldungen::lies(eineMeldung(fall.felder));
        ASSERT_TRUE(gelesen.has_value());
        const Meldung& m = gelesen->first();
        EXPECT_EQ(m.istWichtig(), fall.wichtig);
        // Links are compared as QUrl values, so the comparison follows QUrl's parsing rather than
        // the exact characters.
        if (fall.link)
            EXPECT_EQ(QUrl(*m.link), QUrl(*fall.link));
        else
            EXPECT_FALSE(m.link.has_value());
        EXPECT_EQ(m.linkText, fall.linkText);
    }
}

TEST(MeldungenTest, TheLinkButtonNeedsALinkAndALabel)
{
    const QUrl ziel(u"https://pennyquill.de/neu"_s);
    const struct
    {
        const char* name;
        std::optional<QString> link;
        std::optional<QString> linkText;
        std::optional<Meldungen::Schaltflaeche> knopf;
    } faelle[] = {
        { "both", u"https://pennyquill.de/neu"_s, u"  Mehr erfahren "_s,
            Meldungen::Schaltflaeche { u"Mehr erfahren"_s, ziel } },
        { "no label", u"https://pennyquill.de/neu"_s, {}, {} },
        { "blank label", u"https://pennyquill.de/neu"_s, u" \n "_s, {} },
        { "label without link", {}, u"Mehr"_s, {} },
        { "label with an http link", u"http://pennyquill.de/neu"_s, u"Mehr"_s, {} },
    };
    // A button needs both an https link and a non-blank label, and its label is trimmed.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Meldung m = meldung(u"a"_s);
        m.link = fall.link;
        m.linkText = fall.linkText;
        EXPECT_EQ(Meldungen::schaltflaeche(m), fall.knopf);
    }
}

TEST(MeldungenTest, DaysOfThePeriod)
{
    const struct
    {
        const char* name;
        std::optional<QString> ab;
        std::optional<QString> bis;
        QDateTime jetzt;
        bool drin;
    } faelle[] = {
        { "last day, a second before midnight", {}, u"2026-12-10"_s, lokal(2026, 12, 10, 23, 59).addSecs(59), true },
        { "the day after the last", {}, u"2026-12-10"_s, lokal(2026, 12, 11), false },
        { "the evening before the first", u"2026-12-10"_s, {}, lokal(2026, 12, 9, 23, 59), false },
        { "the first day at midnight", u"2026-12-10"_s, {}, lokal(2026, 12, 10), true },
        { "day first with points sets no bound", u"10.12.2026"_s, {}, lokal(2020, 1, 1), true },
        { "single-digit month sets no bound", u"2026-1-05"_s, {}, lokal(2020, 1, 1), true },
        { "impossible day sets no bound", {}, u"2026-02-30"_s, lokal(2027, 1, 1), true },
        { "empty sets no bound", u""_s, u""_s, lokal(2027, 1, 1), true },
        // The day the clocks go back has 25 hours; its last hour still belongs to it.
        { "last hour of a 25-hour day", {}, u"2026-10-25"_s, lokal(2026, 10, 25, 23, 30), true },
        { "after a 23-hour day", {}, u"2026-03-29"_s, lokal(2026, 3, 30), false },
    };
    // ab and bis mark whole local days: bis includes its last second, and ab starts at its
    // midnight. A date not written exactly as year-month-day with two-digit month and day, an
    // impossible date or an empty string sets no bound. The two clock-change cases show that a day
    // ends at the next local midnight, not 24 hours after it starts.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Meldung m = meldung(u"a"_s);
        m.ab = fall.ab;
        m.bis = fall.bis;
        EXPECT_EQ(Meldungen::imZeitraum(m, fall.jetzt), fall.drin);
    }
    // tag accepts only the exact date form with ASCII digits; a leading blank, a time part or
    // Arabic-Indic digits give no day.
    EXPECT_EQ(Meldungen::tag(u"2026-12-10"_s), lokal(2026, 12, 10));
    EXPECT_FALSE(Meldungen::tag(std::nullopt).has_value());
    EXPECT_FALSE(Meldungen::tag(u" 2026-12-10"_s).has_value());
    EXPECT_FALSE(Meldungen::tag(u"2026-12-10T00:00"_s).has_value());
    EXPECT_FALSE(Meldungen::tag(u"٢٠٢٦-١٢-١٠"_s).has_value());
}

TEST(MeldungenTest, Versions)
{
    const struct
    {
        QString a;
        QString b;
        std::strong_ordering ordnung;
    } faelle[] = {
        { u"1.10"_s, u"1.9"_s, std::strong_ordering::greater },
        { u"1.2"_s, u"1.2.0"_s, std::strong_ordering::equal },
        { u"2.0b3"_s, u"2.0"_s, std::strong_ordering::equal },
        { u"2.0.1"_s, u"2.0b3"_s, std::strong_ordering::greater },
        { u"1..2"_s, u"1.2"_s, std::strong_ordering::equal },
        { u"beta.1"_s, u"0.1"_s, std::strong_ordering::equal },
        { u""_s, u"0.0"_s, std::strong_ordering::equal },
        { u"99999999999999999999"_s, u"0"_s, std::strong_ordering::equal },
        { u"١.٢"_s, u"0"_s, std::strong_ordering::equal },
        { u"1.2"_s, u"1.10"_s, std::strong_ordering::less },
    };
    // Numeric parts are compared left to right, and the shorter list is padded with zeros, so 1.2
    // equals 1.2.0 and 1.10 is above 1.9. A part keeps only its leading digits, so 2.0b3 is 2.0.
    // Empty parts are skipped, so 1..2 equals 1.2. A part with no leading ASCII digit, or a number
    // too large for qint64, counts as 0.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.a.toStdString() + " vs " + fall.b.toStdString());
        EXPECT_EQ(Meldungen::vergleiche(fall.a, fall.b), fall.ordnung);
    }
    // teile returns those parts: 3.x7.12rc gives 3, then 0 for x7, then 12 with rc dropped.
    EXPECT_EQ(Meldungen::teile(u"2.0b3"_s), (QList<qint64> { 2, 0 }));
    EXPECT_EQ(Meldungen::teile(u"3.x7.12rc"_s), (QList<qint64> { 3, 0, 12 }));

    const struct
    {
        const char* name;
        std::optional<QString> abVersion;
        std::optional<QString> bisVersion;
        QString version;
        bool drin;
    } bereiche[] = {
        { "1.10 from 1.9", u"1.9"_s, {}, u"1.10"_s, true },
        { "1.8 from 1.9", u"1.9"_s, {}, u"1.8"_s, false },
        { "1.2 up to 1.2.0", {}, u"1.2.0"_s, u"1.2"_s, true },
        { "1.2.1 up to 1.2", {}, u"1.2"_s, u"1.2.1"_s, false },
        { "empty upper bound, version 0", {}, u""_s, u"0.0"_s, true },
        { "empty upper bound, version 0.1", {}, u""_s, u"0.1"_s, false },
    };
    // abVersion and bisVersion are inclusive bounds under the same comparison. An empty upper
    // bound equals version 0, so 0.0 passes and 0.1 does not.
    for (const auto& fall : bereiche) {
        SCOPED_TRACE(fall.name);
        Meldung m = meldung(u"a"_s);
        m.abVersion = fall.abVersion;
        m.bisVersion = fall.bisVersion;
        EXPECT_EQ(Meldungen::inFassung(m, fall.version), fall.drin);
    }
}

TEST(MeldungenTest, WhichMessageIsNext)
{
    const QDateTime jetzt = lokal(2026, 12, 10, 12);
    Meldung leer = meldung(u""_s, true);
    Meldung blank = meldung(u"blank"_s, true);
    blank.titel = u"  "_s;
    Meldung vorbei = meldung(u"vorbei"_s, true);
    vorbei.bis = u"2026-12-01"_s;
    Meldung alt = meldung(u"alt"_s, true);
    alt.bisVersion = u"1.0"_s;
    const Meldung a = meldung(u"a"_s);
    const Meldung b = meldung(u"b"_s, true);
    const Meldung c = meldung(u"c"_s, true);
    Meldung gleichenTitels = meldung(u"d"_s);
    gleichenTitels.titel = a.titel;

    const QList<Meldung> alle { leer, blank, vorbei, alt, a, b, c, gleichenTitels };
    // faellige drops the message with an empty id, the one with a blank title, the one past its
    // bis day and the one whose bisVersion lies below 2.0; the rest keep file order.
    EXPECT_EQ(Meldungen::faellige(alle, u"2.0"_s, jetzt, {}), (QList<Meldung> { a, b, c, gleichenTitels }));
    // Important ones first, file order among them.
    EXPECT_EQ(Meldungen::naechste(alle, u"2.0"_s, jetzt, {}), b);
    // Dismissed ids are skipped: with b dismissed, c is the next important one.
    EXPECT_EQ(Meldungen::naechste(alle, u"2.0"_s, jetzt, { u"b"_s }), c);
    // A dismissed id hides only that message, not another of the same title.
    EXPECT_EQ(Meldungen::naechste(alle, u"2.0"_s, jetzt, { u"b"_s, u"c"_s, u"a"_s }), gleichenTitels);
    // Once every important message is dismissed, a plain one is next.
    EXPECT_EQ(Meldungen::naechste({ a, b }, u"2.0"_s, jetzt, { u"b"_s }), a);
    // With all four due ids dismissed nothing is left; an empty list also yields nothing.
    EXPECT_FALSE(Meldungen::naechste(alle, u"2.0"_s, jetzt, { u"a"_s, u"b"_s, u"c"_s, u"d"_s }).has_value());
    EXPECT_FALSE(Meldungen::naechste({}, u"2.0"_s, jetzt, {}).has_value());
}

TEST(MeldungenTest, ADownloadIsDueOncePerCalendarDay)
{
    // One minute past midnight, so a download one or two minutes earlier lies on the previous
    // calendar day.
    const QDateTime jetzt = lokal(2026, 12, 10, 0, 1);
    const struct
    {
        const char* name;
        std::optional<QDateTime> zuletzt;
        bool hatVorrat;
        bool faellig;
    } faelle[] = {
        { "yesterday 23:59", lokal(2026, 12, 9, 23, 59), true, true },
        { "today 00:00", lokal(2026, 12, 10), true, false },
        { "never", std::nullopt, true, true },
        { "today without a cache", lokal(2026, 12, 10), false, true },
        { "later today: the clock was set back", lokal(2026, 12, 10, 8), true, true },
        { "today, given in UTC", lokal(2026, 12, 10).toUTC(), true, false },
    };
    // A download is due when none has happened, when there is no cache, when the last one fell on
    // an earlier calendar day, or when it lies later than now. The day is judged in the given
    // zone, so a UTC timestamp of local midnight counts as today.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        EXPECT_EQ(Meldungen::istFaellig(fall.zuletzt, jetzt, fall.hatVorrat, test::berlin), fall.faellig);
    }
}
