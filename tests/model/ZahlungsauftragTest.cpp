/*
 * Tests the payment order model: its JSON encoding and decoding, equality, derived texts and the
 * raw values of its enumerations. One builder sets only the eight required fields and another sets
 * every optional field; both feed the round trips. A regex helper strips one key from compact
 * JSON, so missing-key and legacy cases are built from valid output. Decoding must throw
 * JsonFehler on a wrong type, an unknown raw value or a malformed UUID. The due-date text is
 * checked case by case, with times shown in Berlin local time.
 */
#include "model/Zahlungsauftrag.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using namespace pq;
using namespace pq::test;
using ZahlungsauftragZ = Zahlungsauftrag;

namespace {

// Builds a UTC instant at noon by default, so a date-only value stays on the same calendar day
// once shown in German local time.
QDateTime utc(int jahr, int monat, int tag, int stunde = 12, int minute = 0)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute), QTimeZone::utc());
}

Zahlungsauftrag einfach()
{
    // Only the eight keys that decoding requires are set; every optional member stays absent.
    Zahlungsauftrag a;
    a.id = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    a.kontoID = QStringLiteral("12030000:1234567890");
    a.empfaenger = QStringLiteral("Müller & Söhne");
    a.iban = QStringLiteral("DE02120300000000202051");
    a.betrag = d("12.5");
    a.zweck = QStringLiteral("Rechnung 4711");
    a.tanVerfahren = QStringLiteral("pushTAN");
    a.erstelltAm = utc(2026, 3, 5, 9, 30);
    return a;
}

// Every optional field set, so that a round trip covers all 31 keys and every enumeration.
Zahlungsauftrag voll()
{
    Zahlungsauftrag a = einfach();
    a.bic = QStringLiteral("BYLADEM1001");
    a.termin = utc(2026, 4, 1);
    a.art = ZahlungsauftragZ::Art::lastschrift;
    a.waehrung = QStringLiteral("USD");
    a.empfaengerStrasse = QStringLiteral("Hauptstraße 1");
    a.empfaengerOrt = QStringLiteral("Köln");
    a.empfaengerLand = QStringLiteral("DE");
    a.bankName = QStringLiteral("Bank");
    // An empty but present street lets the round trip tell an empty value apart from an absent
    // one.
    a.bankStrasse = QString();
    a.bankOrt = QStringLiteral("Berlin");
    a.gebuehren = ZahlungsauftragZ::Gebuehrenregel::empfaenger;
    a.zielkontoID = QStringLiteral("12030000:99");
    a.mandatsreferenz = QStringLiteral("M-1");
    a.mandatsdatum = utc(2025, 1, 2);
    a.lastschriftart = ZahlungsauftragZ::Lastschriftart::firmen;
    a.sequenz = ZahlungsauftragZ::Sequenz::letzte;
    a.faelligkeit = utc(2026, 1, 2);
    a.sammelkennung = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    a.rhythmus = ZahlungsauftragZ::Rhythmus::halbjaehrlich;
    // 99 is the day value that the due-date text shows as "Monatsletzten".
    a.ausfuehrungstag = 99;
    a.ersteAusfuehrung = utc(2026, 1, 1);
    a.letzteAusfuehrung = utc(2027, 12, 31);
    a.bankauftrag = QStringLiteral("4711");
    return a;
}

// The compact document without one member (string, number or null value).
QByteArray ohneSchluessel(const QByteArray& json, const char* schluessel)
{
    QString text = QString::fromUtf8(json);
    // The pattern matches the quoted key, a colon, then either a quoted string with no inner quote
    // or anything up to the next comma or brace, plus one trailing comma. It relies on the compact
    // output having no spaces.
    const QRegularExpression muster(u"\""_s + QString::fromLatin1(schluessel) + u"\":(\"[^\"]*\"|[^,}]*),?"_s);
    text.remove(muster);
    // When the removed key was the last member, the comma before it is left in front of the brace,
    // and this step drops it. For example, {"a":1,"b":2} without b first becomes {"a":1,} and then
    // {"a":1}.
    text.replace(u",}"_s, u"}"_s);
    return text.toUtf8();
}

} // namespace

TEST(Zahlungsauftrag, JsonHinUndZurueck)
{
    // Both the minimal and the full order must decode back to an equal value.
    for (const Zahlungsauftrag& a : { einfach(), voll() }) {
        const QByteArray text = json::encode(a);
        EXPECT_EQ(json::decode<Zahlungsauftrag>(text), a) << text.toStdString();
    }

    // Without optional fields exactly the eight required keys are written.
    const json::Dokument wert = json::parse(json::encode(einfach()));
    QStringList schluessel;
    for (const auto& [k, v] : wert.asObject())
        schluessel.append(k);
    EXPECT_EQ(schluessel,
        QStringList({ u"id"_s, u"kontoID"_s, u"empfaenger"_s, u"iban"_s, u"betrag"_s, u"zweck"_s, u"tanVerfahren"_s,
            u"erstelltAm"_s }));
    // The amount is a JSON number, the enumerations their raw values.
    EXPECT_TRUE(json::encode(einfach()).contains("\"betrag\":12.5"));
    const QByteArray vollText = json::encode(voll());
    // Enumerations appear as raw codes (empfaenger as BEN, firmen as B2B, letzte as FNAL), and the
    // day stays an integer.
    for (const char* teil : { "\"art\":\"lastschrift\"", "\"gebuehren\":\"BEN\"", "\"lastschriftart\":\"B2B\"",
             "\"sequenz\":\"FNAL\"", "\"rhythmus\":\"halbjaehrlich\"", "\"ausfuehrungstag\":99" })
        EXPECT_TRUE(vollText.contains(teil)) << teil;
}

TEST(Zahlungsauftrag, JsonAltesAuftragsformatOhneArt)
{
    // Orders written before the kind existed load as outbox transfers.
    const Zahlungsauftrag a = json::decode<Zahlungsauftrag>(ohneSchluessel(json::encode(voll()), "art"));
    EXPECT_FALSE(a.art.has_value());
    EXPECT_EQ(a.artOderUeberweisung(), ZahlungsauftragZ::Art::ueberweisung);
    EXPECT_FALSE(a.istLastschrift());
    // With no kind, termin (1 April 2026) drives the text even though direct-debit fields such as
    // faelligkeit are present.
    EXPECT_EQ(a.faelligkeitText(), u"Termin 01.04.2026"_s);

    // Lower-case UUIDs from other writers are accepted and kept in the one upper-case form.
    QByteArray text = json::encode(einfach());
    // Only the case of the id changes; decoding restores the upper-case form, so it equals the
    // original id.
    text.replace("0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(json::decode<Zahlungsauftrag>(text).id, einfach().id);
}

TEST(Zahlungsauftrag, JsonVerweigert)
{
    const QByteArray gut = json::encode(voll());
    // Removing any one of the eight required keys must make decoding throw.
    for (const char* pflicht :
        { "id", "kontoID", "empfaenger", "iban", "betrag", "zweck", "tanVerfahren", "erstelltAm" })
        EXPECT_THROW(json::decode<Zahlungsauftrag>(ohneSchluessel(gut, pflicht)), JsonFehler) << pflicht;

    struct Fall
    {
        const char* vorher;
        const char* nachher;
    };
    // Each pair swaps a valid fragment for a wrong one. Raw values must match in exact case, COR1
    // and an empty text are not known codes, the amount must be a number, the day must be an
    // integer, and both UUID fields must be bare hyphenated UUIDs.
    const Fall faelle[] = {
        { "\"art\":\"lastschrift\"", "\"art\":\"Lastschrift\"" }, // case-sensitive raw values
        { "\"gebuehren\":\"BEN\"", "\"gebuehren\":\"ben\"" },
        { "\"lastschriftart\":\"B2B\"", "\"lastschriftart\":\"COR1\"" },
        { "\"sequenz\":\"FNAL\"", "\"sequenz\":\"\"" },
        { "\"rhythmus\":\"halbjaehrlich\"", "\"rhythmus\":\"Monatlich\"" },
        { "\"betrag\":12.5", "\"betrag\":\"12.5\"" }, // an amount is a number, not a text
        { "\"ausfuehrungstag\":99", "\"ausfuehrungstag\":9.5" },
        { "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"", "\"kein-uuid\"" },
        { "\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\"", "\"{7C9E6679-7425-40DE-944B-E07FC1F90AE7}\"" },
    };
    for (const Fall& f : faelle) {
        QByteArray text = gut;
        // If the fragment were missing, replace would change nothing and the throw check would run
        // on the valid document, so the test stops here instead.
        ASSERT_TRUE(text.contains(f.vorher)) << f.vorher;
        text.replace(f.vorher, f.nachher);
        EXPECT_THROW(json::decode<Zahlungsauftrag>(text), JsonFehler) << f.nachher;
    }
    // A null counts as absent for optional keys.
    QByteArray mitNull = gut;
    mitNull.replace("\"bic\":\"BYLADEM1001\"", "\"bic\":null");
    // A null value decodes to an absent bic; it neither throws nor becomes an empty string.
    EXPECT_FALSE(json::decode<Zahlungsauftrag>(mitNull).bic.has_value());
}

TEST(Zahlungsauftrag, Gleichheit)
{
    Zahlungsauftrag a = einfach();
    Zahlungsauftrag b = a;
    // Amounts compare by value, so 12.50 equals 12.5.
    b.betrag = d("12.50");
    EXPECT_EQ(a, b);
    b.id = Uuid::neu();
    EXPECT_NE(a, b);
    Zahlungsauftrag c = a;
    // An empty but present bic differs from an absent one.
    c.bic = QString();
    EXPECT_NE(a, c);
    // A new order gets its own upper-case UUID.
    const Zahlungsauftrag neu1, neu2;
    EXPECT_NE(neu1.id, neu2.id);
    EXPECT_TRUE(Uuid::parse(neu1.id).has_value());
    EXPECT_EQ(neu1.id, neu1.id.toUpper());
}

TEST(Zahlungsauftrag, BankkennungUndWaehrung)
{
    struct Fall
    {
        std::optional<QString> bankauftrag;
        bool istBeiDerBank;
        std::optional<QString> bankkennung;
    };
    // An absent or empty bankauftrag means the order is not yet at the bank; anything else, even
    // blanks, means it is. The bank identifier is the trimmed text. Blank text and the exact
    // lower-case word "eingerichtet" give no identifier, but "Eingerichtet" with a capital is kept
    // as one.
    const Fall faelle[] = {
        { std::nullopt, false, std::nullopt },
        { QString(), false, std::nullopt },
        { u"   "_s, true, std::nullopt },
        { u"eingerichtet"_s, true, std::nullopt },
        { u" 4711\n"_s, true, u"4711"_s },
        { u"Eingerichtet"_s, true, u"Eingerichtet"_s },
    };
    for (const Fall& f : faelle) {
        Zahlungsauftrag a = einfach();
        a.bankauftrag = f.bankauftrag;
        EXPECT_EQ(a.istBeiDerBank(), f.istBeiDerBank) << f.bankauftrag.value_or(u"(absent)"_s).toStdString();
        EXPECT_EQ(a.bankkennung(), f.bankkennung) << f.bankauftrag.value_or(u"(absent)"_s).toStdString();
    }

    Zahlungsauftrag a = einfach();
    // An absent currency reads as EUR, but an empty present one is returned as it is.
    EXPECT_EQ(a.waehrungOderEuro(), u"EUR"_s);
    a.waehrung = u"USD"_s;
    EXPECT_EQ(a.waehrungOderEuro(), u"USD"_s);
    a.waehrung = QString();
    EXPECT_EQ(a.waehrungOderEuro(), QString());
}

TEST(Zahlungsauftrag, Faelligkeitstext)
{
    struct Fall
    {
        Zahlungsauftrag auftrag;
        QString text;
    };
    // Copies the minimal order and applies one change, so each case differs from the plain order
    // only in what its lambda sets.
    auto mit = [](auto aendern) {
        Zahlungsauftrag a = einfach();
        aendern(a);
        return a;
    };
    // The cases cover an immediate transfer, a dated one that rolls into the next local day, a
    // rebooking without a date, and a debit with and without a due date. They also cover standing
    // orders: without a rhythm, then monthly, quarterly, weekly, without a day, and with day 99.
    const Fall faelle[] = {
        { einfach(), u"Sofort"_s },
        // 23:30 UTC on 31 December is already New Year's Day in Berlin.
        { mit([](ZahlungsauftragZ& a) { a.termin = utc(2026, 12, 31, 23, 30); }), u"Termin 01.01.2027"_s },
        { mit([](ZahlungsauftragZ& a) { a.art = ZahlungsauftragZ::Art::umbuchung; }), u"Sofort"_s },
        { mit([](ZahlungsauftragZ& a) {
             a.art = ZahlungsauftragZ::Art::lastschrift;
             a.faelligkeit = utc(2026, 1, 2);
         }),
            u"Einzug am 02.01.2026"_s },
        { mit([](ZahlungsauftragZ& a) { a.art = ZahlungsauftragZ::Art::lastschrift; }), u"Lastschrift"_s },
        { mit([](ZahlungsauftragZ& a) {
             // Without a rhythm, a standing order reads just "Dauerauftrag", even with a day and
             // an end date set.
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.ausfuehrungstag = 15;
             a.letzteAusfuehrung = utc(2027, 1, 1);
         }),
            u"Dauerauftrag"_s },
        { mit([](ZahlungsauftragZ& a) {
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.rhythmus = ZahlungsauftragZ::Rhythmus::monatlich;
             a.ausfuehrungstag = 15;
         }),
            u"monatlich am 15., unbegrenzt"_s },
        { mit([](ZahlungsauftragZ& a) {
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.rhythmus = ZahlungsauftragZ::Rhythmus::vierteljaehrlich;
             a.ausfuehrungstag = 1;
             a.letzteAusfuehrung = utc(2027, 12, 31);
         }),
            u"vierteljährlich am 1., bis 31.12.2027"_s },
        { mit([](ZahlungsauftragZ& a) {
             // A weekly order shows no day number, which leaves a space before the comma; with no
             // end date the text ends in "unbegrenzt".
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.rhythmus = ZahlungsauftragZ::Rhythmus::woechentlich;
             a.ausfuehrungstag = 3;
         }),
            u"wöchentlich , unbegrenzt"_s },
        { mit([](ZahlungsauftragZ& a) {
             // With no day set, "am" is followed directly by the comma.
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.rhythmus = ZahlungsauftragZ::Rhythmus::monatlich;
             a.letzteAusfuehrung = utc(2026, 6, 1);
         }),
            u"monatlich am , bis 01.06.2026"_s },
        { mit([](ZahlungsauftragZ& a) {
             // Day 99 is shown as "am Monatsletzten".
             a.art = ZahlungsauftragZ::Art::dauerauftrag;
             a.rhythmus = ZahlungsauftragZ::Rhythmus::jaehrlich;
             a.ausfuehrungstag = 99;
         }),
            u"jährlich am Monatsletzten, unbegrenzt"_s },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.auftrag.faelligkeitText(), f.text);
}

TEST(Zahlungsauftrag, Aufzaehlungen)
{
    // Raw values are the SEPA codes the pain writers and the bank rely on.
    EXPECT_EQ(rawValue(ZahlungsauftragZ::Lastschriftart::basis), u"CORE"_s);
    EXPECT_EQ(rawValue(ZahlungsauftragZ::Sequenz::erste), u"FRST"_s);
    EXPECT_EQ(rawValue(ZahlungsauftragZ::Gebuehrenregel::geteilt), u"SHA"_s);
    EXPECT_EQ(fromRaw<ZahlungsauftragZ::Rhythmus>(u"monatlich"_s), ZahlungsauftragZ::Rhythmus::monatlich);
    EXPECT_EQ(fromRaw<ZahlungsauftragZ::Rhythmus>(u"Monatlich"_s), std::nullopt);
    // monate gives the number of months per rhythm: 3 for quarterly and no value for weekly.
    EXPECT_EQ(monate(ZahlungsauftragZ::Rhythmus::woechentlich), std::nullopt);
    EXPECT_EQ(monate(ZahlungsauftragZ::Rhythmus::vierteljaehrlich), 3);

    // Every case survives its raw value; the lists keep the order of menus and pickers.
    auto rundreise = [](auto alle) {
        using E = typename decltype(alle)::value_type;
        QStringList raws;
        for (E e : alle) {
            EXPECT_EQ(fromRaw<E>(rawValue(e)), e);
            raws.append(rawValue(e));
        }
        return raws.join(u',');
    };
    EXPECT_EQ(rundreise(ZahlungsauftragZ::allCases<ZahlungsauftragZ::Art>()),
        u"ueberweisung,umbuchung,fremdwaehrung,dauerauftrag,lastschrift"_s);
    EXPECT_EQ(rundreise(ZahlungsauftragZ::allCases<ZahlungsauftragZ::Sequenz>()), u"OOFF,FRST,RCUR,FNAL"_s);
    EXPECT_EQ(rundreise(ZahlungsauftragZ::allCases<ZahlungsauftragZ::Lastschriftart>()), u"CORE,B2B"_s);
    EXPECT_EQ(rundreise(ZahlungsauftragZ::allCases<ZahlungsauftragZ::Gebuehrenregel>()), u"SHA,OUR,BEN"_s);
    EXPECT_EQ(rundreise(ZahlungsauftragZ::allCases<ZahlungsauftragZ::Rhythmus>()),
        u"woechentlich,monatlich,zweimonatlich,vierteljaehrlich,halbjaehrlich,jaehrlich"_s);

    // imAusgangskorb holds for four of the five kinds; only dauerauftrag is left out, and its
    // business transaction code is HKCDE.
    int imKorb = 0;
    for (ZahlungsauftragZ::Art art : ZahlungsauftragZ::allCases<ZahlungsauftragZ::Art>())
        imKorb += imAusgangskorb(art) ? 1 : 0;
    EXPECT_EQ(imKorb, 4);
    EXPECT_FALSE(imAusgangskorb(ZahlungsauftragZ::Art::dauerauftrag));
    EXPECT_EQ(geschaeftsvorfall(ZahlungsauftragZ::Art::dauerauftrag), u"HKCDE"_s);
    // A one-off debit counts as a first debit; a recurring one does not.
    EXPECT_TRUE(istErstlastschrift(ZahlungsauftragZ::Sequenz::einmalig));
    EXPECT_FALSE(istErstlastschrift(ZahlungsauftragZ::Sequenz::wiederkehrend));
}
