/*
 * Tests the pq::PayPal helpers for both access kinds: the empty-credentials check and service
 * addresses, error texts, splitting a time span into query windows, reading days, and building and
 * reading the classic form-encoded request and reply with its failure and cut-off rules. It also
 * covers amount and status texts, turning classic rows and REST JSON entries into Posting values,
 * paging, and where a fetch starts. Expected local times are built with lokal in the process's own
 * zone. The expected UTC strings therefore hold where that zone is two hours ahead of UTC in May.
 * Most tests walk a table of cases under SCOPED_TRACE, so a failing row names itself.
 */
#include "paypal/PayPal.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using namespace pq::PayPal;

namespace {

// Builds a date-time in the process's local zone, which is QDateTime's default, with the time
// parts defaulting to midnight; expectations on results of local-time code use it.
QDateTime lokal(int j, int m, int t, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(j, m, t), QTime(h, min, s));
}

// Same fields as lokal but pinned to UTC, for points that must not move with the local zone, such
// as a classic start date rendered with a trailing Z.
QDateTime utc(int j, int m, int t, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(j, m, t), QTime(h, min, s), QTimeZone::utc());
}

// Dereferences the optional without a check, so it is only used with literals known to parse.
Decimal d(const QString& text)
{
    return *Decimal::parse(QStringView(text));
}

} // namespace

// Credentials count as empty when any field the chosen kind needs is blank: the second to fourth
// fields for signatur, the fifth and sixth for restAPI. The other kind's fields are ignored. Tabs,
// no-break and em spaces count as blank, while a line break counts as content.
TEST(PayPalZugang, IstLeerLooksAtTheChosenKindsFieldsTrimmedOfSpacesOnly)
{
    // Every text field is filled, so neither kind's check can find a gap.
    Zugang voll { Zugangsart::signatur, u"u"_s, u"p"_s, u"s"_s, u"c"_s, u"g"_s, false };
    EXPECT_FALSE(voll.istLeer());
    const struct
    {
        QString fall;
        Zugang zugang;
        bool leer;
    } faelle[] = {
        { u"no user"_s, { Zugangsart::signatur, u""_s, u"p"_s, u"s"_s, u""_s, u""_s, false }, true },
        { u"blank password"_s, { Zugangsart::signatur, u"u"_s, u" \t"_s, u"s"_s, u""_s, u""_s, false }, true },
        { u"no-break space signature"_s,
            { Zugangsart::signatur, u"u"_s, u"p"_s, QStringLiteral("\u00a0\u2003"), {}, {}, false }, true },
        { u"a line break is content"_s, { Zugangsart::signatur, u"u"_s, u"p"_s, u"\n"_s, u""_s, u""_s, false }, false },
        { u"REST ignores signature fields"_s, { Zugangsart::restAPI, u""_s, u""_s, u""_s, u"c"_s, u"g"_s, false },
            false },
        { u"REST client id of blanks"_s, { Zugangsart::restAPI, u"u"_s, u"p"_s, u"s"_s, u"   "_s, u"g"_s, false },
            true },
        { u"REST without secret"_s, { Zugangsart::restAPI, u"u"_s, u"p"_s, u"s"_s, u"c"_s, u""_s, false }, true },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall.toStdString());
        EXPECT_EQ(f.zugang.istLeer(), f.leer);
    }
    // The display names of the two kinds.
    EXPECT_EQ(name(Zugangsart::signatur), QStringLiteral("API-Signatur"));
    EXPECT_EQ(name(Zugangsart::restAPI), QStringLiteral("REST-API (Client-ID)"));
}

// A default Zugang gives the live hosts; the sandbox flag switches both the REST base and the
// classic NVP endpoint.
TEST(PayPal, AddressesFollowTheSandboxSwitch)
{
    Zugang z;
    EXPECT_EQ(basis(z), QStringLiteral("https://api-m.paypal.com"));
    EXPECT_EQ(klassischeBasis(z), QStringLiteral("https://api-3t.paypal.com/nvp"));
    z.sandbox = true;
    EXPECT_EQ(basis(z), QStringLiteral("https://api-m.sandbox.paypal.com"));
    EXPECT_EQ(klassischeBasis(z), QStringLiteral("https://api-3t.sandbox.paypal.com/nvp"));
}

TEST(PayPal, ErrorTexts)
{
    EXPECT_EQ(PayPalFehler::anmeldungAbgelehnt(401).text(),
        QStringLiteral("PayPal hat die Anmeldung abgelehnt (401). Stimmen die Zugangsdaten – und passen sie zur "
                       "gewählten Umgebung?"));
    // A 403 gets a fixed hint on enabling Transaction search and drops the passed text ("egal").
    // Other codes such as 1500 print the code and append the passed text after a space, which
    // leaves a trailing space when that text is empty.
    EXPECT_EQ(PayPalFehler::abrufAbgelehnt(403, u"egal"_s).text(),
        QStringLiteral("PayPal verweigert den Zugriff auf die Umsätze. In der App muss unter „Features ▸ Add-on "
                       "services“ der Haken bei „Transaction search“ gesetzt sein; danach die Zugangsdaten neu "
                       "erzeugen."));
    EXPECT_EQ(
        PayPalFehler::abrufAbgelehnt(1500, u""_s).text(), QStringLiteral("PayPal hat den Abruf abgelehnt (1500). "));
    // Classic code 10002 gets the credentials hint; any other code, such as 10001, is followed by
    // PayPal's own message.
    EXPECT_EQ(PayPalFehler::klassischAbgelehnt(u"10002"_s, u"x"_s).text(),
        QStringLiteral("PayPal erkennt die Zugangsdaten nicht (10002). Gehören Benutzername, Passwort und Signatur "
                       "zusammen – und zur gewählten Umgebung?"));
    EXPECT_EQ(PayPalFehler::klassischAbgelehnt(u"10001"_s, u"Internal Error"_s).text(),
        QStringLiteral("PayPal hat die Abfrage abgelehnt (10001). Internal Error"));
    EXPECT_EQ(PayPalFehler::keineZugangsdaten().text(),
        QStringLiteral("Für PayPal sind keine Zugangsdaten hinterlegt. Einstellungen ▸ PayPal."));
    EXPECT_EQ(PayPalFehler::zeitraumZuAlt().text(), QStringLiteral("PayPal gibt nur die letzten drei Jahre heraus."));
}

// Windows are closed ranges. Each ends 31 calendar days after its start, the next begins one
// second later, and the last ends exactly at bis. An empty or reversed range gives no window.
TEST(PayPal, WindowsAreAtMost31DaysOneSecondApartAndEndAtBis)
{
    const QDateTime a = lokal(2024, 1, 1);
    EXPECT_TRUE(fenster(a, a).isEmpty());
    EXPECT_TRUE(fenster(a, a.addSecs(-5)).isEmpty());
    // A single second is enough for a window.
    EXPECT_EQ(fenster(a, a.addSecs(1)), QList<Fenster>({ { a, a.addSecs(1) } }));
    EXPECT_EQ(fenster(a, a.addDays(31)), QList<Fenster>({ { a, a.addDays(31) } }));
    // For 62 days the first window ends at a+31d, and the second runs from a+31d+1s to a+62d.
    EXPECT_EQ(fenster(a, a.addDays(62)),
        QList<Fenster>({ { a, a.addDays(31) }, { a.addDays(31).addSecs(1), a.addDays(62) } }));
    // At most one second left after a window: not queried.
    EXPECT_EQ(fenster(a, a.addDays(31).addSecs(1)), QList<Fenster>({ { a, a.addDays(31) } }));
    // With two seconds left after the first window, a second one is made.
    EXPECT_EQ(fenster(a, a.addDays(31).addSecs(2)).size(), 2);
    // Calendar days across the change to summer time (31 March 2024 in Berlin).
    const QList<Fenster> sommer = fenster(lokal(2024, 3, 15), lokal(2024, 5, 1));
    // 15 March plus 31 calendar days is 15 April at local midnight, not 31 × 24 hours, which would
    // be an hour off after the clock change.
    ASSERT_EQ(sommer.size(), 2);
    EXPECT_EQ(sommer[0].bis, lokal(2024, 4, 15));
    // Three years back from now: 36 or 37 windows.
    const QDateTime jetzt = lokal(2026, 12, 12, 11, 0);
    // fruehesterTag keeps the same local time of day, three calendar years earlier.
    EXPECT_EQ(fruehesterTag(jetzt), lokal(2023, 12, 12, 11, 0));
    // Here 1096 days split into windows of 31 days: 35 windows cover 1085 days, so 36 are needed.
    EXPECT_EQ(fenster(fruehesterTag(jetzt), jetzt).size(), 36);
}

// datum keeps only the calendar day of the timestamp, at local noon, and ignores the time and the
// offset, so 23:59:59-0700 is still 1 May. Surrounding blanks are allowed. Month and day must be
// two digits after dashes. A day past the month's end carries into the next month, while month 0
// or 13, day 0 or 32 and year 0 are refused.
TEST(PayPal, DatumReadsTheDayAt12AndRefusesWhatCannotBeStored)
{
    const struct
    {
        QString text;
        std::optional<QDate> tag;
    } faelle[] = {
        { u"2024-05-01T10:22:33Z"_s, QDate(2024, 5, 1) },
        { u"  2024-05-01T23:59:59-0700 "_s, QDate(2024, 5, 1) },
        { u"2024-5-1"_s, std::nullopt },
        { u"2024/05/01"_s, std::nullopt },
        { u"2024-13-01T00:00:00Z"_s, std::nullopt },
        { u"2024-00-01T00:00:00Z"_s, std::nullopt },
        { u"2024-01-32T00:00:00Z"_s, std::nullopt },
        { u"2024-04-31T00:00:00Z"_s, QDate(2024, 5, 1) }, // carried into the next month
        { u"2023-02-30T00:00:00Z"_s, QDate(2023, 3, 2) },
        { u"9999-12-31T00:00:00Z"_s, QDate(9999, 12, 31) },
        { u"0000-05-01T00:00:00Z"_s, std::nullopt }, // a year the database cannot store
        { u"+024-05-01T00:00:00Z"_s, QDate(24, 5, 1) },
        { u"2024--05-01"_s, std::nullopt }, // u"2024"_s, u"05"_s, u"0"_s of the first ten: day 0
        { u"20x4-05-01T00"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        // Every readable case is expected at 12:00 local time of its day.
        const auto tag = datum(f.text);
        if (!f.tag) {
            EXPECT_FALSE(tag.has_value());
            continue;
        }
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(*tag, QDateTime(*f.tag, QTime(12, 0)));
    }
}

// The body starts with VERSION=204.0, then USER, PWD and SIGNATURE, then the given pairs in their
// order. The user is trimmed (" max " becomes max). Values are percent-encoded except letters of
// any script, digits and ~._-, so ä stays while +, &, : and the space are escaped.
TEST(PayPalKlassisch, FormBodyKeepsLettersOfAnyScriptAndEncodesTheRest)
{
    const Zugang z { Zugangsart::signatur, u" max "_s, u"a+b&c:ä d"_s, u"SIG~._-"_s, u""_s, u""_s, false };
    // klassischerZeitpunkt converts to UTC: local midnight on 31 May becomes 2024-05-30T22:00:00Z,
    // and its colons are then escaped in the body.
    const QString rumpf = klassischerRumpf(z,
        { { u"METHOD"_s, u"TransactionSearch"_s }, { u"STARTDATE"_s, klassischerZeitpunkt(utc(2024, 5, 1, 8, 9, 10)) },
            { u"ENDDATE"_s, klassischerZeitpunkt(lokal(2024, 5, 31, 0, 0, 0)) } });
    EXPECT_EQ(rumpf,
        QStringLiteral("VERSION=204.0&USER=max&PWD=a%2Bb%26c%3Aä%20d&SIGNATURE=SIG~._-&METHOD=TransactionSearch"
                       "&STARTDATE=2024-05-01T08%3A09%3A10Z&ENDDATE=2024-05-30T22%3A00%3A00Z"));
    // € goes out as its three UTF-8 bytes, / and = are escaped, and the CJK letters and the
    // Arabic-Indic digit stay as they are.
    EXPECT_EQ(formKodiert(QStringLiteral("日本٣€/=")), QStringLiteral("日本٣%E2%82%AC%2F%3D"));
    // A character outside the basic plane is encoded as its four UTF-8 bytes, not as two
    // surrogates.
    EXPECT_EQ(formKodiert(QStringLiteral("😀")), QStringLiteral("%F0%9F%98%80"));
}

TEST(PayPalKlassisch, ReplyFieldsAndFailureRule)
{
    // The reader drops empty pairs and pairs without a key, and gives a key without = an empty
    // value. A later duplicate key wins, + becomes a space, and an escape that is not hex or not
    // valid UTF-8 is kept as text.
    const Felder f = klassischFelder(QStringLiteral("A=1&&B=x%3Dy+z&C&=weg&A=2&D=%ZZ+1&E=%C3%A4&F=%FF"));
    EXPECT_EQ(f.value(u"A"_s), u"2"_s);
    EXPECT_EQ(f.value(u"B"_s), u"x=y z"_s);
    EXPECT_TRUE(f.contains(u"C"_s));
    EXPECT_EQ(f.value(u"C"_s), u""_s);
    EXPECT_EQ(f.value(u"D"_s), u"%ZZ 1"_s);
    EXPECT_EQ(f.value(u"E"_s), QStringLiteral("ä"));
    EXPECT_EQ(f.value(u"F"_s), u"%FF"_s);
    EXPECT_FALSE(f.contains(u""_s));

    // ACK of Success or SuccessWithWarning is no failure, whatever code follows; a missing ACK is
    // one. The code is L_ERRORCODE0: "ohne Nummer" when it is absent, empty when it is sent empty.
    // The text joins the short and long message with ": ", uses whichever is present, or a fixed
    // sentence when neither is.
    const struct
    {
        QString antwort;
        std::optional<KlassischerFehler> fehler;
    } faelle[] = {
        { u"ACK=Success"_s, std::nullopt },
        { u"ACK=SuccessWithWarning&L_ERRORCODE0=11002"_s, std::nullopt },
        { u""_s, KlassischerFehler { u"ohne Nummer"_s, u"PayPal nennt keinen Grund."_s } },
        { u"ACK=Failure&L_ERRORCODE0=10002&L_SHORTMESSAGE0=Security+error"_s,
            KlassischerFehler { u"10002"_s, u"Security error"_s } },
        { u"ACK=FailureWithWarning&L_SHORTMESSAGE0=kurz&L_LONGMESSAGE0=lang"_s,
            KlassischerFehler { u"ohne Nummer"_s, u"kurz: lang"_s } },
        { u"ACK=Failure&L_ERRORCODE0=&L_LONGMESSAGE0=nur+lang"_s, KlassischerFehler { u""_s, u"nur lang"_s } },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.antwort.toStdString());
        EXPECT_EQ(klassischFehler(klassischFelder(fall.antwort)), fall.fehler);
    }
}

// A reply counts as cut off when the second argument is 100 or more, or when an error field holds
// exactly 11002. L_ERRORCODE9 counts but L_ERRORCODE10 does not, and a value with a leading blank
// does not match.
TEST(PayPalKlassisch, CutOffAndHalves)
{
    EXPECT_TRUE(klassischAbgeschnitten({}, 100));
    EXPECT_FALSE(klassischAbgeschnitten({}, 99));
    EXPECT_TRUE(klassischAbgeschnitten({ { u"L_ERRORCODE9"_s, u"11002"_s } }, 0));
    EXPECT_FALSE(klassischAbgeschnitten({ { u"L_ERRORCODE10"_s, u"11002"_s } }, 0));
    EXPECT_FALSE(klassischAbgeschnitten({ { u"L_ERRORCODE0"_s, u" 11002"_s } }, 0));

    const QDateTime a = utc(2024, 1, 1);
    // A 60-second window is not split further. At 61 seconds the split falls at the midpoint,
    // a+30.5s, and the second half starts one second later, at a+31.5s.
    EXPECT_FALSE(klassischHaelften({ a, a.addSecs(60) }).has_value());
    const auto h = klassischHaelften({ a, a.addSecs(61) });
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->first, (Fenster { a, a.addMSecs(30500) }));
    EXPECT_EQ(h->second, (Fenster { a.addMSecs(31500), a.addSecs(61) }));
    // The time text drops the fraction.
    EXPECT_EQ(klassischerZeitpunkt(a.addMSecs(30500)), QStringLiteral("2024-01-01T00:00:30Z"));
}

// Either mark may separate decimals. When both appear, the last one separates the fraction, and a
// lone mark before exactly three digits, or a repeated mark, groups thousands. Signs and a bare
// leading fraction are read, and 22 significant digits are kept exactly. Letters, an empty or
// sign-only text, non-ASCII digits and a 39-digit number give no value.
TEST(PayPalKlassisch, AmountTexts)
{
    const struct
    {
        QString text;
        QString wert;
    } faelle[] = {
        { u"1.234,56"_s, u"1234.56"_s },
        { u"1,234.56"_s, u"1234.56"_s },
        { u"1.234"_s, u"1234"_s },
        { u"12,5"_s, u"12.5"_s },
        { u".5"_s, u"0.5"_s },
        { u"-0.35"_s, u"-0.35"_s },
        { u"+7"_s, u"7"_s },
        { u"1.234.567"_s, u"1234567"_s },
        { u"12345678901234567890.12"_s, u"12345678901234567890.12"_s },
        { u"abc"_s, QString() },
        { u""_s, QString() },
        { u"-"_s, QString() },
        { u"١٢"_s, QString() },
        { u"999999999999999999999999999999999999999"_s, QString() },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        const auto wert = klassischBetrag(f.text);
        // Only the rows whose expectation is a null QString must fail.
        if (f.wert.isNull())
            EXPECT_FALSE(wert.has_value());
        else
            EXPECT_EQ(wert, d(f.wert));
    }
}

TEST(PayPalKlassisch, TextsOfStatusAndType)
{
    // No status, Completed and Completed Funds Held give no text. Refund and cancel variants
    // collapse to one German word each. Unknown values, including lower-case pending, pass through
    // unchanged.
    const std::pair<std::optional<QString>, std::optional<QString>> status[] = {
        { std::nullopt, std::nullopt },
        { u"Completed"_s, std::nullopt },
        { u"Completed Funds Held"_s, std::nullopt },
        { u"Pending"_s, u"Vorgemerkt"_s },
        { u"Reversed"_s, u"Storniert"_s },
        { u"Denied"_s, u"Abgelehnt"_s },
        { u"Refunded"_s, u"Erstattet"_s },
        { u"Partially Refunded"_s, u"Erstattet"_s },
        { u"Canceled"_s, u"Abgebrochen"_s },
        { u"Canceled Reversal"_s, u"Abgebrochen"_s },
        { u"Unclaimed"_s, u"Unclaimed"_s },
        { u"pending"_s, u"pending"_s },
    };
    for (const auto& [ein, aus] : status) {
        SCOPED_TRACE(ein.value_or(u"absent"_s).toStdString());
        EXPECT_EQ(klassischBuchungstext(ein), aus);
    }
    // Types are translated only on an exact match, so lower-case payment stays.
    EXPECT_EQ(uebersetze(u"Express Checkout Payment"_s), QStringLiteral("Zahlung über Express-Kasse"));
    EXPECT_EQ(uebersetze(u"Dividend"_s), QStringLiteral("Dividende"));
    EXPECT_EQ(uebersetze(u"payment"_s), QStringLiteral("payment"));
    // The purpose joins the translated type with the fee in German number format. A fee of 0.345
    // is shown as 0,34, and no type with a zero Decimal gives an empty text.
    EXPECT_EQ(klassischZweck(u"Payment"_s, d(u"-0.59"_s)), QStringLiteral("Zahlung, PayPal-Gebühr -0,59"));
    EXPECT_EQ(klassischZweck(std::nullopt, d(u"0.345"_s)), QStringLiteral("PayPal-Gebühr 0,34"));
    EXPECT_EQ(klassischZweck(QString(), Decimal()), QString());
}

TEST(PayPalKlassisch, RowsBecomePostings)
{
    // Rows are read by index from 0. Row 1 has no time stamp and is skipped. Row 4 comes after the
    // missing index 3 and is never reached, so only rows 0 and 2 give postings.
    const Felder f = klassischFelder(QStringLiteral(
        "ACK=Success"
        "&L_TRANSACTIONID0=T0&L_TIMESTAMP0=2024-05-01T10:22:33Z&L_AMT0=10%2C00&L_FEEAMT0=-0%2C59&L_TYPE0=Payment"
        "&L_STATUS0=Pending&L_NAME0=&L_EMAIL0=a%40b.de"
        "&L_TRANSACTIONID1=T1&L_AMT1=5" // no time stamp: skipped
        "&L_TRANSACTIONID2=T2&L_TIMESTAMP2=2024-05-02T00:00:00Z&L_AMT2=0.10&L_FEEAMT2=0.20&L_NETAMT2=x"
        "&L_CURRENCYCODE2=USD&L_NAME2=+Shop+&L_STATUS2=Completed"
        "&L_TRANSACTIONID4=T4&L_TIMESTAMP4=2024-05-04T00:00:00Z&L_AMT4=1"));
    const QList<Posting> p = klassischUmsaetze(f);
    ASSERT_EQ(p.size(), 2);
    // The amount is L_AMT plus L_FEEAMT: 10,00 + (-0,59) = 9.41. Row 2's unreadable L_NETAMT does
    // not matter.
    EXPECT_EQ(p[0].amount, d(u"9.41"_s));
    EXPECT_EQ(p[0].purpose, QStringLiteral("Zahlung, PayPal-Gebühr -0,59"));
    // An empty name falls back to the e-mail address, which was sent as %40.
    EXPECT_EQ(p[0].counterpartyName, QStringLiteral("a@b.de"));
    // The booking is at local noon of the time stamp's day, the value date copies it, EUR is the
    // default currency, and Pending sets isPending.
    EXPECT_EQ(p[0].bookingDate, lokal(2024, 5, 1, 12));
    EXPECT_EQ(p[0].valueDate, p[0].bookingDate);
    EXPECT_EQ(p[0].currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(p[0].transactionText, QStringLiteral("Vorgemerkt"));
    EXPECT_TRUE(p[0].isPending);
    EXPECT_EQ(p[0].bankReference, QStringLiteral("T0"));
    EXPECT_EQ(p[0].id,
        Posting::stableID(p[0].bookingDate, p[0].amount, p[0].counterpartyName, p[0].purpose, p[0].bankReference));
    // Exact where binary floating point is not: 0.10 + 0.20.
    EXPECT_EQ(p[1].amount, d(u"0.3"_s));
    EXPECT_EQ(p[1].currencyCode, QStringLiteral("USD"));
    // The name " Shop " (+ decoded to spaces) is trimmed.
    EXPECT_EQ(p[1].counterpartyName, QStringLiteral("Shop"));
    EXPECT_FALSE(p[1].transactionText.has_value());
    EXPECT_FALSE(p[1].isPending);

    // A blank transaction id or an unreadable amount skips the row, the next one is read.
    const QList<Posting> q = klassischUmsaetze(klassischFelder(QStringLiteral(
        "L_TRANSACTIONID0=+&L_TIMESTAMP0=2024-05-01&L_AMT0=1&L_TRANSACTIONID1=X&L_TIMESTAMP1=2024-05-01&L_AMT1=abc"
        "&L_TRANSACTIONID2=Y&L_TIMESTAMP2=2024-05-01&L_AMT2=12345678901234567890&L_FEEAMT2=0.01")));
    // Row 0's id is a single space and row 1's amount is abc; both are skipped and reading goes
    // on. Row 2 adds 0.01 exactly to a 20-digit amount.
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q[0].amount, d(u"12345678901234567890.01"_s));
    // With neither a name nor an e-mail, PayPal is the counterparty.
    EXPECT_EQ(q[0].counterpartyName, QStringLiteral("PayPal"));
}

TEST(PayPalRest, RepliesAreReadStrictly)
{
    // Unknown fields such as extra and links are ignored, and a null payer_info counts as absent.
    const Antwort a = antwort(R"({"transaction_details":[{"transaction_info":{"transaction_id":"A",
        "transaction_initiation_date":"2024-05-01T10:00:00+0000","transaction_amount":{"value":"10.00"},
        "fee_amount":{"currency_code":"EUR","value":"-0.59"}},"payer_info":null,"extra":[1]}],
        "page":2,"total_pages":3,"total_items":7,"links":[]})");
    ASSERT_TRUE(a.transaction_details.has_value());
    ASSERT_EQ(a.transaction_details->size(), 1);
    EXPECT_EQ(a.page, 2);
    EXPECT_EQ(naechsteSeite(a, 2), 3);
    // An integral float such as 3.0 is accepted as a page number, and a negative total_pages is
    // kept as read.
    EXPECT_EQ(antwort(R"({"page":3.0,"total_pages":-4})").page, 3);
    EXPECT_EQ(antwort(R"({"page":3.0,"total_pages":-4})").total_pages, -4);
    // The amount is 10.00 plus the fee -0.59. Without a subject the purpose is the fee alone. No
    // updated date leaves no value date, and no payer info makes PayPal the counterparty.
    const QList<Posting> p = umsaetze(a);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].amount, d(u"9.41"_s));
    EXPECT_EQ(p[0].purpose, QStringLiteral("PayPal-Gebühr -0,59"));
    EXPECT_EQ(p[0].currencyCode, QStringLiteral("EUR"));
    EXPECT_FALSE(p[0].valueDate.has_value());
    EXPECT_EQ(p[0].counterpartyName, QStringLiteral("PayPal"));

    // Each text must throw antwortUnlesbar: no JSON or a non-object, wrong value types, a
    // fractional or oversized page, an amount given as a number, payer_name as a plain string,
    // truncated JSON and trailing text.
    const char* unlesbar[] = {
        "",
        "[]",
        "{\"page\":\"1\"}",
        "{\"page\":1.5}",
        "{\"page\":99999999999999999999}",
        "{\"total_pages\":true}",
        "{\"transaction_details\":{}}",
        "{\"transaction_details\":[1]}",
        "{\"transaction_details\":[{\"transaction_info\":{\"transaction_amount\":{\"value\":10}}}]}",
        "{\"transaction_details\":[{\"payer_info\":{\"payer_name\":\"x\"}}]}",
        "{\"page\":1",
        "{\"a\":1}x",
    };
    for (const char* text : unlesbar) {
        SCOPED_TRACE(text);
        try {
            antwort(QByteArrayView(text));
            // Reaching this line means the text was accepted.
            ADD_FAILURE() << "read";
        } catch (const PayPalFehler& f) {
            EXPECT_EQ(f.fall(), PayPalFehler::Fall::antwortUnlesbar);
        }
    }
}

// naechsteSeite gives page+1 only while the page is below the total, and never past page 1000:
// page 999 of 5000 gives 1000, and page 1000 gives none. A missing page or total, or a total of 0,
// gives none. A page that differs from the one asked for throws.
TEST(PayPalRest, NextPage)
{
    const struct
    {
        std::optional<qint64> page, total;
        int angefragt;
        std::optional<int> naechste;
        bool unlesbar;
    } faelle[] = {
        { 2, 3, 2, 3, false },
        { 3, 3, 3, std::nullopt, false },
        { 1, std::nullopt, 1, std::nullopt, false },
        { std::nullopt, 5, 1, std::nullopt, false },
        { 999, 5000, 999, 1000, false },
        { 1000, 5000, 1000, std::nullopt, false },
        { 1, 3, 2, std::nullopt, true },
        { 1, 0, 1, std::nullopt, false },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(
            testing::Message() << f.page.value_or(-1) << "/" << f.total.value_or(-1) << " asked " << f.angefragt);
        Antwort a;
        a.page = f.page;
        a.total_pages = f.total;
        if (f.unlesbar) {
            EXPECT_THROW(naechsteSeite(a, f.angefragt), PayPalFehler);
            continue;
        }
        EXPECT_EQ(naechsteSeite(a, f.angefragt), f.naechste);
    }
    // zeitpunkt writes UTC with a -0000 suffix, so local midnight on 31 May becomes 22:00 on 30
    // May.
    EXPECT_EQ(zeitpunkt(utc(2024, 5, 1)), QStringLiteral("2024-05-01T00:00:00-0000"));
    EXPECT_EQ(zeitpunkt(lokal(2024, 5, 31)), QStringLiteral("2024-05-30T22:00:00-0000"));
}

TEST(PayPalRest, EntryFields)
{
    // Counterparty preference: the third Name field, then the first two joined, then the e-mail,
    // each trimmed; if all are blank, PayPal.
    const auto mitZahler = [](std::optional<Zahler> z) {
        Eintrag e;
        e.payer_info = std::move(z);
        return gegenpartei(e);
    };
    EXPECT_EQ(mitZahler(std::nullopt), QStringLiteral("PayPal"));
    EXPECT_EQ(mitZahler(Zahler { u" a@b.de "_s, std::nullopt }), QStringLiteral("a@b.de"));
    EXPECT_EQ(
        mitZahler(Zahler { u"a@b.de"_s, Name { u" Max "_s, u"Muster"_s, u"  "_s } }), QStringLiteral("Max Muster"));
    EXPECT_EQ(
        mitZahler(Zahler { u"a@b.de"_s, Name { std::nullopt, u" Muster"_s, std::nullopt } }), QStringLiteral("Muster"));
    EXPECT_EQ(mitZahler(Zahler { u"a@b.de"_s, Name { u"Max"_s, u"Muster"_s, u" Firma GmbH "_s } }),
        QStringLiteral("Firma GmbH"));
    EXPECT_EQ(mitZahler(Zahler { u""_s, Name { u""_s, u" "_s, std::nullopt } }), QStringLiteral("PayPal"));

    // zweck joins the subject, the note, "Rechnung" with the invoice id and the fee, each trimmed.
    // An equal subject and note both stay, and empty info with a zero fee gives an empty text.
    Info i;
    i.transaction_subject = u"\n Abo \n"_s;
    i.transaction_note = u"Abo"_s;
    i.invoice_id = u" R-17 "_s;
    EXPECT_EQ(zweck(i, d(u"-1"_s)), QStringLiteral("Abo, Abo, Rechnung R-17, PayPal-Gebühr -1,00"));
    EXPECT_EQ(zweck(Info {}, Decimal()), QString());

    // Only P, V and D map to texts; S, any unknown code and a missing status give none.
    EXPECT_EQ(buchungstext(QStringLiteral("P")), QStringLiteral("Vorgemerkt"));
    EXPECT_EQ(buchungstext(QStringLiteral("V")), QStringLiteral("Storniert"));
    EXPECT_EQ(buchungstext(QStringLiteral("D")), QStringLiteral("Abgelehnt"));
    EXPECT_EQ(buchungstext(QStringLiteral("S")), std::nullopt);
    EXPECT_EQ(buchungstext(QStringLiteral("X")), std::nullopt);
    EXPECT_EQ(buchungstext(std::nullopt), std::nullopt);

    // umsatz needs a readable transaction amount, and an unreadable fee counts as none. The value
    // date is the updated date's day at local noon, and status P marks the posting pending.
    Eintrag e;
    e.transaction_info = Info {};
    e.transaction_info->transaction_initiation_date = u"2024-05-01T00:00:00Z"_s;
    e.transaction_info->transaction_updated_date = u"2024-05-03T00:00:00Z"_s;
    e.transaction_info->transaction_status = u"P"_s;
    EXPECT_FALSE(umsatz(e).has_value()); // no amount
    e.transaction_info->transaction_amount = Betrag { u"USD"_s, u"x"_s };
    EXPECT_FALSE(umsatz(e).has_value());
    e.transaction_info->transaction_amount = Betrag { u"USD"_s, u"-12.5"_s };
    e.transaction_info->fee_amount = Betrag { u"USD"_s, u"?"_s }; // unreadable fee counts as none
    const auto p = umsatz(e);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->amount, d(u"-12.5"_s));
    EXPECT_EQ(p->currencyCode, QStringLiteral("USD"));
    EXPECT_EQ(p->valueDate, lokal(2024, 5, 3, 12));
    EXPECT_TRUE(p->isPending);
    EXPECT_EQ(p->purpose, QString());
    // A start date with a negative year cannot be read, so no posting is made.
    e.transaction_info->transaction_initiation_date = u"-0001-01-01"_s;
    EXPECT_FALSE(umsatz(e).has_value());
}

// Without postings the start is fruehesterTag(jetzt). Otherwise it is 14 days before the newest
// booking date, whatever the list order: 1 June 2025 12:00 gives 18 May 2025 12:00.
TEST(PayPalAbruf, BeginnLooksAtTheNewestStoredPosting)
{
    const QDateTime jetzt = lokal(2026, 6, 1, 9);
    BankAccount konto;
    EXPECT_EQ(PayPalAbruf::beginn(konto, jetzt), lokal(2023, 6, 1, 9));
    Posting alt;
    alt.bookingDate = lokal(2025, 6, 1, 12);
    Posting aelter;
    aelter.bookingDate = lokal(2024, 1, 1, 12);
    konto.postings = { aelter, alt };
    EXPECT_EQ(PayPalAbruf::beginn(konto, jetzt), lokal(2025, 5, 18, 12));
    konto.postings = { aelter };
    aelter.bookingDate = lokal(2022, 1, 1, 12);
    // The newest booking, in 2022, is older than three years, so the start is held at the
    // three-year limit.
    konto.postings = { aelter };
    EXPECT_EQ(PayPalAbruf::beginn(konto, jetzt), lokal(2023, 6, 1, 9));
}

// A name with characters that show nothing is kept without them; the id stays the digest of
// the name as PayPal sent it.
TEST(PayPalKlassisch, NamenOhneUnsichtbareZeichenKennungVomGesendeten)
{
    // The escapes in L_NAME0 decode to the raw name passed to stableID below: invisible and
    // control characters are stripped, and the + becomes a space.
    const QList<Posting> p = klassischUmsaetze(klassischFelder(
        QStringLiteral("ACK=Success&L_TRANSACTIONID0=T0&L_TIMESTAMP0=2024-05-01T10:22:33Z&L_AMT0=10&L_TYPE0=Payment"
                       "&L_STATUS0=Completed&L_NAME0=Sh%E2%80%8Bop%C2%AD+%07GmbH")));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].counterpartyName, u"Shop GmbH"_s);
    EXPECT_EQ(p[0].id,
        Posting::stableID(
            p[0].bookingDate, p[0].amount, u"Sh\u200Bop\u00AD \u0007GmbH"_s, p[0].purpose, p[0].bankReference));
}
