/*
 * Fetches postings, balances and holdings from a scripted bank after a logon. The tests check
 * which request and version go out, which start date and continuation points they carry, how reply
 * pages are joined, and when the result counts as incomplete. Parameter segments built from the
 * constants below decide between camt (HKCAZ) and MT940 (HKKAZ). hikazUmsatzabruf and hicaz build
 * reply pages, optionally led by a 3040 continuation point. umsaetze returns an Umsatzantwort
 * whose vollstaendig, seitenFehlen and folgeseitenfehler flags the tests compare with the scripted
 * pages. Storage periods count back from the fixture's fixed signing time, which the dialog takes
 * as today.
 */
#include "VorfallTesthilfen.h"

#include "fints/message/FinTSLesen.h"
#include "formats/bank/MT940.h"
#include "platform/Abgebrochen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using UmsatzabrufFehlerfall = FinTSFehler::Fall;

namespace {

// HICAZS with a storage period of 450 days and two camt.052 formats. The log line in CamtOrMt940
// shows that camt.052.001.08 is the one used.
const QString camtParameter = u"HICAZS:20:1:3+1+1+0+450:N:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.02:"
                              "urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08'"_s;
// HIKAZS version 7 with a storage period of 360 days.
const QString mt940Parameter = u"HIKAZS:21:7:3+1+1+0+360:J:N'"_s;

QString hikazUmsatzabruf(const QByteArray& gebucht, const QString& punkt = {})
{
    // With a point, a 3040 HIRMS comes first, so the dialog asks for another page. Without one,
    // this page is the last.
    return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'') + u"HIKAZ:4:7:3+"_s
        + binaerText(gebucht) + u'\'';
}

QString hicaz(const QStringList& dokumente, const QString& punkt = {}, const QString& vorgemerkt = {})
{
    QStringList teile;
    for (const QString& d : dokumente)
        teile.append(binaerText(d.toUtf8()));
    // Each document is its own binary element, joined by ':' into one group. Pending postings, if
    // any, follow as a separate element after '+'.
    return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'')
        + u"HICAZ:4:1:3+DE02120300000000202051:BYLADEM1001+urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08+"_s
        + teile.join(u':') + (vorgemerkt.isEmpty() ? QString() : u'+' + binaerText(vorgemerkt.toUtf8())) + u'\'';
}

// Adds nothing to VorfallTest.
class UmsatzabrufTest : public VorfallTest
{
};

// Which request goes out for the postings: camt needs the BPD entry, a camt.052 format, an IBAN
// and a BIC; MT940 needs its BPD entry; the account's UPD list may exclude either.
TEST_F(UmsatzabrufTest, CamtOrMt940)
{
    // `kennung` is the one request expected, empty when the dialog must refuse. `logzeile` is a
    // line the log must hold, empty for no check.
    struct Fall
    {
        const char* name;
        QString parameter;
        std::optional<QString> bic;
        QStringList erlaubt;
        QString kennung; // empty: nothing sent
        QString logzeile;
    };
    // Worked start dates: 450 days before 2026-11-17 gives 20250824 for camt, and 360 days gives
    // 20251122 for MT940. An empty BIC counts like none and falls back to MT940. Without MT940 and
    // without a BIC nothing fits, and the log names the UPD list, or "unbekannt" when it is empty.
    const Fall faelle[] = {
        { "camt with IBAN and BIC", camtParameter + mt940Parameter, u"BYLADEM1001"_s, {}, u"HKCAZ"_s,
            u"Umsätze DE02120300000000202051: HKCAZ Fassung 1, camt.052.001.08, seit 20250824 (das Haus hält 450 Tage vor)"_s },
        { "empty BIC", camtParameter + mt940Parameter, u""_s, {}, u"HKKAZ"_s,
            u"Umsätze DE02120300000000202051: HKKAZ Fassung 7, seit 20251122 (das Haus hält 360 Tage vor)"_s },
        { "UPD without HKCAZ", camtParameter + mt940Parameter, u"BYLADEM1001"_s, { u"HKKAZ"_s, u"HKSAL"_s }, u"HKKAZ"_s,
            {} },
        { "no MT940 offered, no BIC", camtParameter, std::nullopt, {}, {},
            u"Umsätze DE02120300000000202051: kein Umsatzabruf für dieses Konto (erlaubt: unbekannt)"_s },
        { "UPD allows neither", camtParameter + mt940Parameter, u"BYLADEM1001"_s, { u"HKSAL"_s, u"HKCCS"_s }, {},
            u"Umsätze DE02120300000000202051: kein Umsatzabruf für dieses Konto (erlaubt: HKSAL HKCCS)"_s },
        { "no storage period", u"HIKAZS:21:7:3+1+1+0+N:N'"_s, u"BYLADEM1001"_s, {}, u"HKKAZ"_s,
            u"Umsätze DE02120300000000202051: HKKAZ Fassung 7, von Anfang an"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case writes to a new log in a folder named after the case, so the log lines of the
        // cases stay apart.
        buch = std::make_unique<Protokoll>(ordner.path() + u'/' + QString::fromLatin1(fall.name), true);
        // An empty reply page of the kind the case expects to ask for.
        const QString leer = fall.kennung == u"HKCAZ" ? hicaz({}) : hikazUmsatzabruf({});
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, { antwort(leer) }));
        auto s = angemeldet(bank);
        FinTS::Kontobezug konto = girokonto(fall.erlaubt);
        // An empty or absent BIC both rule camt out.
        konto.bic = fall.bic;
        if (fall.kennung.isEmpty()) {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->umsaetze(konto, std::nullopt, std::nullopt, {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), u"Dieses Haus bietet den Umsatzabruf nicht an.");
            EXPECT_TRUE(gesendet(bank).isEmpty());
        } else {
            s->umsaetze(konto, std::nullopt, std::nullopt, {});
            ASSERT_EQ(gesendet(bank).size(), 1);
            EXPECT_EQ(gesendet(bank).front(), QStringList { fall.kennung });
        }
        if (!fall.logzeile.isEmpty()) {
            EXPECT_TRUE(texte().contains(fall.logzeile)) << texte().join(u'\n').toStdString();
        }
    }
}

// The start date is the later of the caller's and the first day the bank still holds, by the
// storage period of the parameter segment version that is sent.
TEST_F(UmsatzabrufTest, StartDateAgainstStoragePeriod)
{
    // The same day as the fixture's zeitpunkt, so the expected dates below follow from it.
    const QDate heute(2026, 11, 17); // the fixture's clock
    struct Fall
    {
        const char* name;
        QString parameter;
        std::optional<QDate> seit;
        QString erwartet;
    };
    // Case one asks for 400 days back, earlier than the 365 days held, so 20251117 goes out. Case
    // two asks for 10 days back, which is later and wins as 20261107. With no date and no period
    // the date element is left off. Version 7's 90 days give 20260819, even though version 6 would
    // allow 720.
    const Fall faelle[] = {
        { "400 days ago, period 365", u"HIKAZS:21:7:3+1+1+0+365:J:N'"_s, heute.addDays(-400),
            u"HKKAZ:3:7+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+N+20251117'"_s },
        { "10 days ago", u"HIKAZS:21:7:3+1+1+0+365:J:N'"_s, heute.addDays(-10),
            u"HKKAZ:3:7+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+N+20261107'"_s },
        { "no date, no period", u"HIKAZS:21:7:3+1+1+0+N:N'"_s, std::nullopt,
            u"HKKAZ:3:7+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+N'"_s },
        // Version 7 keeps 90 days, the older version 6 720: the version sent decides.
        { "period of the version sent", u"HIKAZS:21:6:3+1+1+0+720:J:N'HIKAZS:22:7:3+1+1+0+90:J:N'"_s, std::nullopt,
            u"HKKAZ:3:7+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+N+20260819'"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, { antwort(hikazUmsatzabruf({})) }));
        auto s = angemeldet(bank);
        s->umsaetze(girokonto(), fall.seit, std::nullopt, {});
        EXPECT_EQ(draht(bank, 1, u"HKKAZ"_s), fall.erwartet);
    }
}

// MT940 pages are joined so that a page ending without a line break keeps its last line apart
// from the next page's first tag; the reader then finds every posting and balance.
TEST_F(UmsatzabrufTest, Mt940PagesAreJoinedAtLineBoundaries)
{
    // Page 1 ends at its :62F: line with no line break after it. Page 2 ends with '-'.
    const QByteArray seite1 = ":20:STARTUMSE\r\n:25:12030000/1234567890\r\n:28C:00000/001\r\n:60F:C190821EUR1234,56\r\n"
                              ":61:1909030904DR12,00N033NONREF\r\n:86:177?00ONLINE-UEBERWEISUNG?20Miete\r\n"
                              ":62F:C190903EUR1222,56";
    const QByteArray seite2 = ":20:STARTUMSE\r\n:25:12030000/1234567890\r\n:28C:00000/002\r\n:60F:C190903EUR1222,56\r\n"
                              ":61:1909130914CR123,45N060NONREF\r\n:86:152?00GUTSCHRIFT?20Käse\r\n"
                              ":62F:C190913EUR1346,01\r\n-";
    // Page 2 is turned into Latin-1 bytes before it is wrapped, so 'Käse' is one byte per letter.
    SkriptBank bank(pin,
        mitAnmeldung(mt940Parameter,
            { antwort(hikazUmsatzabruf(seite1, u"P1"_s)),
                antwort(hikazUmsatzabruf(QString::fromUtf8(seite2).toLatin1())) }));
    auto s = angemeldet(bank);
    const FinTS::Umsatzantwort a = s->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
    EXPECT_TRUE(a.vollstaendig);
    EXPECT_FALSE(a.aufsetzpunkt);
    ASSERT_TRUE(a.gebucht);
    // Both pages' postings and the last page's closing balance survive the join.
    const MT940::Ergebnis e = MT940::lies(*a.gebuchterText());
    const QList<Posting> umsaetze = e.umsaetze();
    ASSERT_EQ(umsaetze.size(), 2);
    // The 12,00 debit from page 1 reads as negative.
    EXPECT_EQ(umsaetze.at(0).amount, Decimal::parse(u"-12.00"));
    EXPECT_TRUE(umsaetze.at(1).purpose.contains(u"Käse"));
    EXPECT_EQ(e.auszuege.back().schlusssaldo, Decimal::parse(u"1346.01"));
    // No line was skipped, so page 1's last line did not run into page 2's first tag.
    EXPECT_EQ(e.uebersprungen, 0);
    // The second HKKAZ repeats the start date, 360 days back, and adds P1 as the continuation
    // point.
    EXPECT_EQ(draht(bank, 2, u"HKKAZ"_s),
        u"HKKAZ:3:7+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+N+20251122+++P1'"_s);
}

// A list ends at a page without continuation point; a repeated point or the 20th request end
// it too, and then the result says it is incomplete.
TEST_F(UmsatzabrufTest, ContinuationEndsAndSaysWhetherTheListIsComplete)
{
    struct Fall
    {
        const char* name;
        QStringList punkte; // per page; empty: the last page
        qsizetype anfragen;
        bool vollstaendig;
    };
    // 25 different points, more than the 20 requests the dialog sends.
    QStringList immerNeu;
    for (int i = 1; i <= 25; ++i)
        immerNeu.append(u"P"_s + QString::number(i));
    // Three pages end normally. A point seen before ends the list after 2 requests, even though B
    // would follow. Ever new points stop at 20 requests.
    const Fall faelle[] = {
        { "three pages", { u"A"_s, u"B"_s, u""_s }, 3, true },
        { "repeated point", { u"A"_s, u"A"_s, u"B"_s }, 2, false },
        { "new point every time", immerNeu, 20, false },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QList<BankSchritt> seiten;
        for (qsizetype i = 0; i < fall.punkte.size(); ++i)
            seiten.append(antwort(hikazUmsatzabruf(":61:" + QByteArray::number(i) + "\r\n", fall.punkte.at(i))));
        SkriptBank bank(pin, mitAnmeldung(mt940Parameter, seiten));
        auto s = angemeldet(bank);
        const FinTS::Umsatzantwort a = s->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
        EXPECT_EQ(gesendet(bank).size(), fall.anfragen);
        EXPECT_EQ(a.vollstaendig, fall.vollstaendig);
        EXPECT_EQ(a.seitenFehlen, !fall.vollstaendig);
        // The first two pages always arrive, in page order.
        EXPECT_TRUE(a.gebucht && a.gebucht->startsWith(":61:0\r\n:61:1\r\n"));
    }
}

// A refused first page fails the request, and each class-9 code keeps where the bank put it:
// the message's list, or the segment it refers to by number. A refused or lost later page keeps
// the pages before it as an incomplete list, with the error that ended it; a stop keeps nothing.
TEST_F(UmsatzabrufTest, ARefusedPageSaysWhereAndLaterPagesKeepTheEarlierOnes)
{
    // The 9050 in HIRMG refers to no segment. The two HIRMS segments refer to segments 3 and 4 of
    // the request.
    const QString verweigert = u"HIRMG:2:2+9050::Teilweise fehlerhaft.'HIRMS:3:2:3+9210::Abgelehnt.'"
                               u"HIRMS:4:2:4+9941::TAN falsch.'"_s;
    {
        BankSchritt s;
        s.antwort = segmente(verweigert);
        SkriptBank bank(pin, mitAnmeldung(mt940Parameter, { s }));
        auto sitzung = angemeldet(bank);
        const auto f = fehlerVon<FinTSFehler>([&] { sitzung->umsaetze(girokonto(), std::nullopt, std::nullopt, {}); });
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fall(), UmsatzabrufFehlerfall::abgewiesen);
        const auto fund = [](const char* code, const char* text, std::optional<QString> segment) {
            FinTS::Rueckmeldung r;
            r.code = QString::fromUtf8(code);
            r.text = QString::fromUtf8(text);
            return FinTSFehler::Fundstelle { r, std::move(segment) };
        };
        // Segment 3 is the request; 4 is past the request's last segment here (its closing).
        EXPECT_EQ(f->fundstellen(),
            (QList<FinTSFehler::Fundstelle> { fund("9050", "Teilweise fehlerhaft.", std::nullopt),
                fund("9210", "Abgelehnt.", u"HKKAZ"_s), fund("9941", "TAN falsch.", u"HNSHA"_s) }));
        EXPECT_EQ(f->rueckmeldungen().size(), 3);
    }

    BankSchritt verloren;
    // A transport timeout instead of a reply.
    verloren.fehler = FinTSTransport::Fehler::zeitUeberschritten(std::chrono::seconds(30));
    BankSchritt abgelehnt;
    abgelehnt.antwort = segmente(verweigert);
    // After two good pages the third is either lost or refused. Both keep the first two pages.
    for (const BankSchritt& dritte : { verloren, abgelehnt }) {
        SCOPED_TRACE(dritte.fehler ? "lost" : "refused");
        SkriptBank bank(pin,
            mitAnmeldung(mt940Parameter,
                { antwort(hikazUmsatzabruf(":61:0\r\n", u"A"_s)), antwort(hikazUmsatzabruf(":61:1\r\n", u"B"_s)),
                    dritte }));
        auto sitzung = angemeldet(bank);
        const FinTS::Umsatzantwort a = sitzung->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
        EXPECT_TRUE(bank.fertig());
        EXPECT_FALSE(a.vollstaendig);
        EXPECT_TRUE(a.seitenFehlen);
        EXPECT_EQ(a.gebucht, QByteArray(":61:0\r\n:61:1\r\n"));
        EXPECT_TRUE(a.folgeseitenfehler);
    }

    std::stop_source quelle;
    BankSchritt zweite = antwort(hikazUmsatzabruf(":61:1\r\n", u"B"_s));
    // The stop is requested once the second page is answered, so the dialog sees it before a third
    // request.
    zweite.danach = [&] { quelle.request_stop(); };
    SkriptBank bank(pin, mitAnmeldung(mt940Parameter, { antwort(hikazUmsatzabruf(":61:0\r\n", u"A"_s)), zweite }));
    auto sitzung = angemeldet(bank);
    // A stop throws even though pages came, so nothing of the list is returned.
    EXPECT_TRUE(fehlerVon<Abgebrochen>(
        [&] { sitzung->umsaetze(girokonto(), std::nullopt, std::nullopt, quelle.get_token()); }));
}

// A bank that answers the continuation point with the page before it, word for word, and the
// same point again: that page counts once, in either format.
TEST_F(UmsatzabrufTest, ThePageSentAgainCountsOnce)
{
    for (const bool camt : { false, true }) {
        SCOPED_TRACE(camt ? "camt" : "MT940");
        // The same page with the same point P1 comes twice.
        const QString seite = camt ? hicaz({ u"<d1/>"_s }, u"P1"_s) : hikazUmsatzabruf(":61:0\r\n", u"P1"_s);
        SkriptBank bank(pin, mitAnmeldung(camt ? camtParameter : mt940Parameter, { antwort(seite), antwort(seite) }));
        auto s = angemeldet(bank);
        const FinTS::Umsatzantwort a = s->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
        // The repeated point ends the list after the second request, and the duplicate page is not
        // added again.
        EXPECT_EQ(gesendet(bank).size(), 2);
        EXPECT_FALSE(a.vollstaendig);
        EXPECT_TRUE(a.seitenFehlen);
        if (camt)
            EXPECT_EQ(a.camtDokumente, QList<QByteArray> { "<d1/>" });
        else
            EXPECT_EQ(a.gebucht, QByteArray(":61:0\r\n"));
    }
}

// A reply "carried out only in part" (3997) leaves the list incomplete, in either format.
TEST_F(UmsatzabrufTest, APartlyCarriedOutReplyMarksTheListIncomplete)
{
    const QString teilweise = u"HIRMS:3:2:3+3997::Auftrag nur teilweise ausgeführt.'"_s;
    for (const bool camt : { false, true }) {
        SCOPED_TRACE(camt ? "camt" : "MT940");
        SkriptBank bank(pin,
            mitAnmeldung(camt ? camtParameter : mt940Parameter,
                { antwort(teilweise + (camt ? hicaz({ u"<d1/>"_s }) : hikazUmsatzabruf(":61:0\r\n"))) }));
        auto s = angemeldet(bank);
        const FinTS::Umsatzantwort a = s->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
        EXPECT_FALSE(a.vollstaendig);
        EXPECT_FALSE(a.seitenFehlen); // the statements that came end with the newest
        EXPECT_TRUE(a.gebucht);
    }
}

// camt pages: every booked document in page order, the first one as `gebucht`, pending dropped.
TEST_F(UmsatzabrufTest, CamtPagesKeepEveryDocumentInOrder)
{
    // Page 1 has two booked documents and a pending one, and page 2 has one more booked document.
    SkriptBank bank(pin,
        mitAnmeldung(camtParameter,
            { antwort(hicaz({ u"<d1/>"_s, u"<d2/>"_s }, u"P1"_s, u"<vorgemerkt/>"_s)),
                antwort(hicaz({ u"<d3/>"_s })) }));
    auto s = angemeldet(bank);
    const FinTS::Umsatzantwort a = s->umsaetze(girokonto(), std::nullopt, std::nullopt, {});
    EXPECT_EQ(a.format, FinTS::Umsatzformat::camt);
    EXPECT_EQ(a.camtDokumente, (QList<QByteArray> { "<d1/>", "<d2/>", "<d3/>" }));
    EXPECT_EQ(a.gebucht, QByteArray("<d1/>"));
    // The pending document is dropped.
    EXPECT_FALSE(a.vorgemerkt);
    EXPECT_EQ(a.descriptor, u"urn:iso:std:iso:20022:tech:xsd:camt.052.001.08"_s);
    EXPECT_TRUE(a.vollstaendig);
    EXPECT_EQ(gesendet(bank).size(), 2);
}

// HKSAL version by the IBAN rule; the account's UPD list can exclude it.
TEST_F(UmsatzabrufTest, BalanceVersion)
{
    // HISAL with a credit balance of 123,45; the test checks only the amount and the version sent.
    const QString hisal = u"HISAL:4:5:3+1234567890::280:12345678+Giro+EUR+C:123,45:EUR:20261116'"_s;
    struct Fall
    {
        const char* name;
        QString parameter;
        bool mitIban;
        QStringList erlaubt;
        std::optional<int> version; // none: refused before sending
    };
    const QString alle = u"HISALS:20:5:3+1+1'HISALS:21:6:3+1+1'HISALS:22:7:3+1+1'"_s;
    // With an IBAN the highest version goes out. Without an IBAN version 6 is taken over 7 when
    // both are offered, but 7 is still used when it is the only one. Version 5 alone is used even
    // with an IBAN.
    const Fall faelle[] = {
        { "5, 6, 7 with IBAN", alle, true, {}, 7 },
        { "5, 6, 7 without IBAN", alle, false, {}, 6 },
        { "only 7 without IBAN", u"HISALS:22:7:3+1+1'"_s, false, {}, 7 },
        { "only 5 with IBAN", u"HISALS:20:5:3+1+1'"_s, true, {}, 5 },
        { "UPD without HKSAL", alle, true, { u"HKKAZ"_s }, std::nullopt },
        { "not offered", QString(), true, {}, std::nullopt },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, { antwort(hisal) }));
        auto s = angemeldet(bank);
        FinTS::Kontobezug konto = girokonto(fall.erlaubt);
        if (!fall.mitIban)
            konto.iban.reset();
        if (!fall.version) {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->saldo(konto, {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), u"Dieses Haus bietet die Saldenabfrage nicht an.");
            EXPECT_TRUE(gesendet(bank).isEmpty());
            continue;
        }
        const FinTS::Kontosaldo saldo = s->saldo(konto, {});
        EXPECT_EQ(saldo.saldo, Decimal::parse(u"123.45"));
        ASSERT_EQ(gesendet(bank).size(), 1);
        EXPECT_EQ(bank.anfragen().at(1).segment(u"HKSAL"_s)->kopf.version, *fall.version);
    }
}

TEST_F(UmsatzabrufTest, BalanceReplyWithoutBalanceAndNotLoggedOn)
{
    // The reply to HKSAL holds no HISAL.
    SkriptBank bank(pin, mitAnmeldung(u"HISALS:22:7:3+1+1'"_s, { antwort({}) }));
    auto s = sitzung(bank);
    // Before anmelden the call fails and no request leaves, not even the logon.
    const auto vorher = fehlerVon<FinTSFehler>([&] { s->saldo(girokonto(), {}); });
    ASSERT_TRUE(vorher);
    EXPECT_EQ(vorher->fall(), UmsatzabrufFehlerfall::nichtAngemeldet);
    EXPECT_TRUE(bank.anfragen().isEmpty());

    // The logon is done by hand, because this dialog comes from sitzung and not from angemeldet.
    s->waehle(verfahrenAus(7, pushTan), u"Handy"_s);
    s->anmelden(false, {});
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->saldo(girokonto(), {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->text(), u"Die Bank hat zu diesem Konto keinen Kontostand geliefert.");
}

TEST_F(UmsatzabrufTest, Holdings)
{
    const QString parameter = u"HIWPDS:20:6:3+1+1+0+N:N:N'"_s;
    struct Fall
    {
        const char* name;
        QString parameter;
        QStringList erlaubt;
        QString antwort;
        std::optional<QString> mt535; // none: refused
        int anfragen;
    };
    // @10@ is the length of ':16R:GENL:', which depot returns unchanged. A reply without HIWPD
    // fails after its request. A job that is not offered, or that the UPD list excludes, is
    // refused before sending.
    const Fall faelle[] = {
        { "holdings", parameter, {}, u"HIWPD:4:6:3+@10@:16R:GENL:'"_s, u":16R:GENL:"_s, 1 },
        { "reply without MT535", parameter, {}, u"HIRMS:3:2:3+0020::Nichts.'"_s, std::nullopt, 1 },
        { "not offered", QString(), {}, {}, std::nullopt, 0 },
        { "UPD excludes it", parameter, { u"HKSAL"_s }, {}, std::nullopt, 0 },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, { antwort(fall.antwort) }));
        auto s = angemeldet(bank);
        if (fall.mt535) {
            EXPECT_EQ(s->depot(girokonto(fall.erlaubt), {}), *fall.mt535);
        } else {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->depot(girokonto(fall.erlaubt), {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), u"Dieses Haus bietet die Depotaufstellung nicht an.");
        }
        EXPECT_EQ(gesendet(bank).size(), fall.anfragen);
    }
}

TEST_F(UmsatzabrufTest, StoragePeriodIsTheLargerOfBoth)
{
    // camt keeps 90 days and MT940 360. speicherzeitraum reports the larger of the two, whatever
    // format would be used.
    SkriptBank bank(pin,
        mitAnmeldung(u"HICAZS:20:1:3+1+1+0+90:N:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.02'"
                     "HIKAZS:21:7:3+1+1+0+360:J:N'"_s,
            {}));
    auto s = angemeldet(bank);
    EXPECT_EQ(s->speicherzeitraum(), 360);
}

TEST_F(UmsatzabrufTest, StopBeforeTheRequestSendsNothing)
{
    SkriptBank bank(pin, mitAnmeldung(mt940Parameter, { antwort(hikazUmsatzabruf({})) }));
    auto s = angemeldet(bank);
    std::stop_source quelle;
    // The stop is requested before the call, so the dialog throws before building a request.
    quelle.request_stop();
    EXPECT_THROW(s->umsaetze(girokonto(), std::nullopt, std::nullopt, quelle.get_token()), Abgebrochen);
    EXPECT_TRUE(gesendet(bank).isEmpty());
}

} // namespace
