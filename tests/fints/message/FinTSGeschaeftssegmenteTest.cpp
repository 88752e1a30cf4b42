/*
 * Checks how order segments are written and how bank replies to them are read. The areas covered
 * are account references, per-version layouts, MT940 and camt turnovers, balances, statements,
 * SEPA and standing orders, name checks and bank parameters. Orders from the FinTS builder
 * functions are compared either as written wire text through schreibe or as Segment values against
 * requests found in captured transcripts. Replies are segment strings read through FinTSLeser and
 * FinTS::lies before the reading function runs. Tests that need capture files call
 * PQ_TESTDATA_OR_SKIP and are skipped without them.
 */
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSKontoauszuege.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNamensabgleich.h"
#include "fints/message/FinTSSaldo.h"
#include "fints/message/FinTSSepaAuftraege.h"
#include "fints/message/FinTSTan.h"
#include "fints/message/FinTSUmsaetze.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

// Reads the text and keeps only its first segment. Callers pass one complete segment ending in an
// apostrophe.
FinTS::Segment segment(const QString& text)
{
    return FinTSLeser::lies(text).segmente.front();
}

// Reads in two stages: the segment text becomes a Nachricht, which becomes an Antwort with its
// return codes.
FinTS::Antwort antwortFinTSGeschaeftssegmente(const QString& segmente)
{
    return FinTS::lies(FinTSLeser::lies(segmente));
}

// Writes one segment back to wire text, with ?-escapes and the closing apostrophe, the form the
// layout tables compare against.
QString geschrieben(const FinTS::Segment& s)
{
    return FinTS::schreibe(s);
}

// The account has number, bank code, IBAN and BIC set and no sub-account, so a builder can write
// either the national or the international form. Tests change fields on copies of it.
FinTS::Kontobezug dkbKonto()
{
    FinTS::Kontobezug k;
    k.kontonummer = QStringLiteral("1234567890");
    k.bankleitzahl = QStringLiteral("12030000");
    k.iban = QStringLiteral("DE02120300001234567890");
    k.bic = QStringLiteral("BYLADEM1001");
    return k;
}

// relativ is used both to build the path under ordner and as the second argument of transkript.
const QList<test::Aufzeichnung> aufzeichnungen(const QString& ordner, const QString& relativ)
{
    return test::transkript(ordner + u'/' + relativ, relativ);
}

// The first segment with the given id in a captured request.
FinTS::Segment angefragt(const test::Aufzeichnung& a, const QString& kennung)
{
    // The request goes through entpacke before the search, and the first segment whose id matches
    // is returned.
    for (const FinTS::Segment& s : FinTS::entpacke(FinTSLeser::lies(a.bytes)).segmente)
        if (s.kopf.kennung == kennung)
            return s;
    // A miss records a non-fatal failure naming the id and the step. It then returns an empty
    // segment, so the caller's comparison fails as well instead of the test stopping.
    ADD_FAILURE() << "no " << kennung.toStdString() << " in step " << a.schritt;
    return {};
}

// An impossible triple such as month 13 gives an invalid QDate, not an error.
QDate d(int j, int m, int t)
{
    return QDate(j, m, t);
}

} // namespace

TEST(FinTSGeschaeftssegmente, AccountReferenceForms)
{
    FinTS::Kontobezug k = dkbKonto();
    k.unterkonto = QStringLiteral("01");
    // The national form is account number, sub-account 01, country code 280 and bank code, joined
    // by colons.
    EXPECT_EQ(FinTS::schreibe(k.national()), QStringLiteral("1234567890:01:280:12030000"));
    // While nationaleKontoverbindung is true, as it is on dkbKonto, the international form puts
    // IBAN and BIC in front of the national parts.
    EXPECT_EQ(FinTS::schreibe(k.international()),
        QStringLiteral("DE02120300001234567890:BYLADEM1001:1234567890:01:280:12030000"));
    // With the national data switched off, only IBAN and BIC remain.
    k.nationaleKontoverbindung = false;
    EXPECT_EQ(FinTS::schreibe(k.international()), QStringLiteral("DE02120300001234567890:BYLADEM1001"));
    // bezeichnung prefers the IBAN and falls back to the account number once the IBAN is empty.
    EXPECT_EQ(k.bezeichnung(), QStringLiteral("DE02120300001234567890"));
    k.iban = QString();
    EXPECT_EQ(k.bezeichnung(), QStringLiteral("1234567890"));
    // An empty erlaubteVorfaelle allows every order; once the list is filled, only the listed ids
    // pass.
    EXPECT_TRUE(k.darf(QStringLiteral("HKWPD")));
    k.erlaubteVorfaelle = { QStringLiteral("HKSAL") };
    EXPECT_FALSE(k.darf(QStringLiteral("HKWPD")));
    EXPECT_TRUE(k.darf(QStringLiteral("HKSAL")));
}

// Which account form each version carries, and which trailing empty elements each segment drops.
TEST(FinTSGeschaeftssegmente, VersionRulesAndTrailingEmptyElements)
{
    const FinTS::Kontobezug k = dkbKonto();
    // nat keeps an empty sub-account between two colons, and intl puts IBAN and BIC in front of
    // the same parts.
    const QString nat = QStringLiteral("1234567890::280:12030000");
    const QString intl = QStringLiteral("DE02120300001234567890:BYLADEM1001:1234567890::280:12030000");
    // The written descriptor has each colon escaped as ?:, because a bare colon would split the
    // element into group parts.
    const QString camt = QStringLiteral("urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08");
    const QStringList formate { QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.052.001.08") };
    const QStringList pain { QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03") };
    const QString painText = QStringLiteral("urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.001.001.03");
    const QString punkt = QStringLiteral("A?:1");
    const std::optional<QString> ap = QStringLiteral("A:1");
    const std::nullopt_t nix = std::nullopt;
    struct Fall
    {
        FinTS::Segment segment;
        QString erwartet;
    };
    // Every builder gets segment number 3 and a version, then the account and the order's own
    // optionals. Trailing empty elements are dropped, but empty elements before a set one stay.
    // For example, a continuation point alone on HKKAZ version 5 gives +N++++A?:1: three empty
    // elements, so four separators. HKKAZ and HKSAL use the national form up to version 6 and the
    // international form from 7 on, and HKEKA switches between versions 3 and 4. The pdf format is
    // written as 3 and mt940 as 1.
    const Fall faelle[] = {
        { FinTS::umsatzauftrag(3, 6, k, d(2026, 11, 1), nix, nix, nix),
            QStringLiteral("HKKAZ:3:6+") + nat + QStringLiteral("+N+20261101'") },
        { FinTS::umsatzauftrag(3, 7, k, d(2026, 11, 1), nix, nix, nix),
            QStringLiteral("HKKAZ:3:7+") + intl + QStringLiteral("+N+20261101'") },
        { FinTS::umsatzauftrag(3, 5, k, nix, nix, nix, nix),
            QStringLiteral("HKKAZ:3:5+") + nat + QStringLiteral("+N'") },
        { FinTS::umsatzauftrag(3, 5, k, nix, nix, nix, ap),
            QStringLiteral("HKKAZ:3:5+") + nat + QStringLiteral("+N++++") + punkt + QStringLiteral("'") },
        { FinTS::umsatzauftrag(3, 5, k, nix, nix, 20, nix),
            QStringLiteral("HKKAZ:3:5+") + nat + QStringLiteral("+N+++20'") },
        { FinTS::camtAuftrag(3, 1, k, formate, nix, nix, nix, nix),
            QStringLiteral("HKCAZ:3:1+") + intl + QStringLiteral("+") + camt + QStringLiteral("+N'") },
        { FinTS::camtAuftrag(3, 1, k, formate, d(2026, 1, 2), d(2026, 2, 3), nix, ap),
            QStringLiteral("HKCAZ:3:1+") + intl + QStringLiteral("+") + camt + QStringLiteral("+N+20260102+20260203++")
                + punkt + QStringLiteral("'") },
        { FinTS::saldoauftrag(3, 6, k, false), QStringLiteral("HKSAL:3:6+") + nat + QStringLiteral("+N'") },
        { FinTS::saldoauftrag(3, 7, k, false), QStringLiteral("HKSAL:3:7+") + intl + QStringLiteral("+N'") },
        { FinTS::depotauftrag(3, 6, k), QStringLiteral("HKWPD:3:6+") + nat + QStringLiteral("'") },
        { FinTS::kontoauszugAuftrag(3, 1, k, 12, nix), QStringLiteral("HKEKP:3:1+") + intl + QStringLiteral("+12'") },
        { FinTS::kontoauszugAuftrag(3, 1, k, nix, 2025),
            QStringLiteral("HKEKP:3:1+") + intl + QStringLiteral("++2025'") },
        { FinTS::kontoauszugAuftrag(3, 1, k, nix, nix), QStringLiteral("HKEKP:3:1+") + intl + QStringLiteral("'") },
        { FinTS::auszugsauftrag(3, 3, k, FinTS::Auszugsformat::pdf, nix, nix, nix, nix),
            QStringLiteral("HKEKA:3:3+") + nat + QStringLiteral("+3'") },
        { FinTS::auszugsauftrag(3, 4, k, FinTS::Auszugsformat::pdf, nix, nix, nix, nix),
            QStringLiteral("HKEKA:3:4+") + intl + QStringLiteral("+3'") },
        { FinTS::auszugsauftrag(3, 5, k, FinTS::Auszugsformat::mt940, nix, nix, nix, ap),
            QStringLiteral("HKEKA:3:5+") + intl + QStringLiteral("+1++++") + punkt + QStringLiteral("'") },
        { FinTS::dauerauftragsbestand(3, 1, k, pain, nix, nix, nix),
            QStringLiteral("HKCDB:3:1+") + intl + QStringLiteral("+") + painText + QStringLiteral("'") },
        { FinTS::dauerauftragsbestand(3, 1, k, {}, nix, nix, ap),
            QStringLiteral("HKCDB:3:1+") + intl + QStringLiteral("++++") + punkt + QStringLiteral("'") },
        { FinTS::terminbestand(3, 1, k, pain, d(2026, 1, 1), nix, nix, nix),
            QStringLiteral("HKCSB:3:1+") + intl + QStringLiteral("+") + painText + QStringLiteral("+20260101'") },
        { FinTS::namensabgleichAuftrag(3, 1, pain, nix, nix, nix),
            QStringLiteral("HKVPP:3:1+") + painText + QStringLiteral("'") },
        { FinTS::namensabgleichAuftrag(3, 1, pain, QByteArray("id"), nix, nix),
            QStringLiteral("HKVPP:3:1+") + painText + QStringLiteral("+@2@id'") },
        { FinTS::namensabgleichAuftrag(3, 1, pain, nix, nix, ap),
            QStringLiteral("HKVPP:3:1+") + painText + QStringLiteral("+++") + punkt + QStringLiteral("'") },
        { FinTS::namensabgleichAusfuehren(3, 1, QByteArray("vop")), QStringLiteral("HKVPA:3:1+@3@vop'") },
        { FinTS::namensabgleichVerzicht(3, 1), QStringLiteral("HKVOO:3:1'") },
        { FinTS::empfangsquittung(3, 1, QByteArray("12345")), QStringLiteral("HKQTG:3:1+@5@12345'") },
    };
    // The expected text also serves as the trace label, so a failing row shows its wire form.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet.toStdString());
        EXPECT_EQ(geschrieben(f.segment), f.erwartet);
    }
}

TEST(FinTSGeschaeftssegmente, VersionChoices)
{
    struct Fall
    {
        QList<int> angeboten;
        bool iban;
        std::optional<int> erwartet;
    };
    // Rows for saldofassung. With an IBAN, the highest version offered is picked. Without one, 6
    // is preferred over 7, but when only 7 and 8 are offered the result is 8. List order does not
    // matter, and an empty list gives nullopt.
    const Fall faelle[] = {
        { { 5, 6, 7 }, true, 7 },
        { { 5, 6, 7 }, false, 6 },
        { { 7, 8 }, false, 8 },
        { { 8, 7 }, true, 8 },
        { {}, true, std::nullopt },
    };
    // The min check that follows gives 1 for each offered version from 1 to 3, which pins
    // hoechsteLoeschfassung to 1.
    for (const Fall& f : faelle)
        EXPECT_EQ(FinTS::saldofassung(f.angeboten, f.iban), f.erwartet);
    // HKCDL is written in the layout of version 1; newer versions offered are capped.
    for (const int angeboten : { 1, 2, 3 })
        EXPECT_EQ(std::min(FinTS::hoechsteLoeschfassung, angeboten), 1);
}

TEST(FinTSGeschaeftssegmente, ContinuationPointOfReturnCode3040)
{
    struct Fall
    {
        QString segmente;
        std::optional<QString> erwartet;
    };
    // The parameter after the 3040 text is the continuation point, returned with its ?: unescaped.
    // In the second row the parameterless 3040 in HIRMG comes before the HIRMS that carries P1, so
    // the result is nullopt. An empty parameter also gives none.
    const Fall faelle[] = {
        { QStringLiteral("HIRMG:2:2+0010::ok'HIRMS:3:2:3+3040::Weitere Daten:9978-12-08-12.12.22.?:9789'"),
            QStringLiteral("9978-12-08-12.12.22.:9789") },
        // The first 3040 decides, even without a parameter.
        { QStringLiteral("HIRMG:2:2+3040::mehr'HIRMS:3:2:3+3040::mehr:P1'"), std::nullopt },
        { QStringLiteral("HIRMG:2:2+0010::ok'HIRMS:3:2:3+3040::mehr:'"), std::nullopt },
        { QStringLiteral("HIRMG:2:2+0010::ok'HIRMS:3:2:3+0020::fertig'"), std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.segmente.toStdString());
        // Both the MT940 reader and the camt reader must extract the same continuation point from
        // one reply.
        EXPECT_EQ(FinTS::umsaetze(antwortFinTSGeschaeftssegmente(f.segmente)).aufsetzpunkt, f.erwartet);
        EXPECT_EQ(FinTS::camtUmsaetze(antwortFinTSGeschaeftssegmente(f.segmente)).aufsetzpunkt, f.erwartet);
    }
}

TEST(FinTSGeschaeftssegmente, Mt940ChunksJoinWithoutMergingFields)
{
    // A chunk that ends without a line break is followed by a new field: the two must not merge.
    const FinTS::Umsatzantwort a = FinTS::umsaetze(antwortFinTSGeschaeftssegmente(QStringLiteral(
        "HIRMG:2:2+0010::ok'HIKAZ:3:5:3+@18@:62F:C261117EUR1,-+@6@:20:V1'HIKAZ:4:5:3+@10@:20:STARTU+@4@:61:'")));
    // Booked text gathers the first binary element of each HIKAZ in segment order, and pending
    // text the second. CRLF is put between chunks that do not already break the line.
    EXPECT_EQ(a.gebucht, QByteArray(":62F:C261117EUR1,-\r\n:20:STARTU"));
    EXPECT_EQ(a.vorgemerkt, QByteArray(":20:V1\r\n:61:"));
    EXPECT_EQ(a.format, FinTS::Umsatzformat::mt940);
    // An MT940 reply leaves the descriptor unset; the camt test below shows a descriptor being
    // read.
    EXPECT_FALSE(a.descriptor.has_value());
    // Chunks that already carry a line break are joined as they are.
    QByteArray text(":60F:C1\r\n");
    // mt940Anfuegen appends in place. Here the text already ends in CRLF, and the next chunk
    // starts with CRLF, so in neither step is anything inserted.
    FinTS::mt940Anfuegen(text, ":61:X");
    FinTS::mt940Anfuegen(text, "\r\n-");
    EXPECT_EQ(text, QByteArray(":60F:C1\r\n:61:X\r\n-"));
    // A reply with no HIKAZ, and one whose only chunk is @0@, both count as empty.
    EXPECT_TRUE(FinTS::umsaetze(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'"))).istLeer());
    EXPECT_TRUE(FinTS::umsaetze(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'HIKAZ:3:5:3+@0@'")))
                    .istLeer());
}

TEST(FinTSGeschaeftssegmente, CamtRepliesCollectEveryDocument)
{
    // The third element of an HICAZ holds booked documents as binary group parts, and the empty
    // @0@ part is skipped. The fourth element holds pending documents. camtDokumente collects the
    // documents of every segment (d1 to d4). gebucht and vorgemerkt keep only the first segment's
    // first documents, and the descriptor also comes from the first segment, not from the second
    // segment's "anders".
    const FinTS::Umsatzantwort a = FinTS::camtUmsaetze(antwortFinTSGeschaeftssegmente(
        QStringLiteral("HIRMG:2:2+0010::ok'HICAZ:3:1:3+DE1:BIC+urn?:camt.052.001.08+@2@d1:@2@d2:@0@:@2@d3+@2@p1'"
                       "HICAZ:4:1:3+DE1:BIC+anders+@2@d4+@2@p2'")));
    EXPECT_EQ(a.format, FinTS::Umsatzformat::camt);
    EXPECT_EQ(a.descriptor, QStringLiteral("urn:camt.052.001.08"));
    EXPECT_EQ(a.camtDokumente, (QList<QByteArray> { "d1", "d2", "d3", "d4" }));
    EXPECT_EQ(a.gebucht, QByteArray("d1"));
    EXPECT_EQ(a.vorgemerkt, QByteArray("p1"));
    // A default reply holds no booked bytes, so the text is nullopt rather than an empty string.
    EXPECT_EQ(FinTS::Umsatzantwort {}.gebuchterText(), std::nullopt);
    FinTS::Umsatzantwort latin;
    latin.format = FinTS::Umsatzformat::camt;
    // The camt bytes here are no valid UTF-8, so they are read as Latin-1, the same fallback as
    // for MT940.
    latin.gebucht = QByteArray("Gr\xFC\xDF");
    EXPECT_EQ(latin.gebuchterText(), QStringLiteral("Grüß"));
    // kurzform strips the URN prefix and gives a fixed German label when there is no descriptor.
    EXPECT_EQ(FinTS::kurzform(std::nullopt), QStringLiteral("ohne Format"));
    EXPECT_EQ(FinTS::kurzform(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.052.001.08")),
        QStringLiteral("camt.052.001.08"));
}

TEST(FinTSGeschaeftssegmente, CapturedRequestsAreBuiltAlike)
{
    PQ_TESTDATA_OR_SKIP(ordner, QStringLiteral("fints"));
    FinTS::Kontobezug dkb = dkbKonto();
    {
        SCOPED_TRACE("DKB HKKAZ pages");
        const QList<test::Aufzeichnung> r
            = aufzeichnungen(ordner, QStringLiteral("phpfints/dkb/statement-mt940-paginated.transcript"));
        // Page one compares the builder's HKKAZ with dates and no continuation point against the
        // captured request. The comparison is between Segment values, so escaping does not matter.
        EXPECT_EQ(FinTS::umsatzauftrag(3, 5, dkb, d(2019, 9, 1), d(2019, 9, 22), std::nullopt, std::nullopt),
            angefragt(r.at(10), QStringLiteral("HKKAZ")));
        const FinTS::Umsatzantwort seite1 = FinTS::umsaetze(FinTS::lies(FinTSLeser::lies(r.at(11).bytes)));
        // The first reply carries a continuation point that the second request passes back
        // unchanged. The second reply has none, which ends the paging.
        ASSERT_TRUE(seite1.aufsetzpunkt);
        EXPECT_EQ(FinTS::umsatzauftrag(3, 5, dkb, d(2019, 9, 1), d(2019, 9, 22), std::nullopt, seite1.aufsetzpunkt),
            angefragt(r.at(12), QStringLiteral("HKKAZ")));
        const FinTS::Umsatzantwort seite2 = FinTS::umsaetze(FinTS::lies(FinTSLeser::lies(r.at(13).bytes)));
        EXPECT_FALSE(seite2.aufsetzpunkt.has_value());
        // Joining both pages with mt940Anfuegen must keep fields on separate lines across the page
        // boundary and end with the closing balance line and the final dash.
        QByteArray alles = *seite1.gebucht;
        FinTS::mt940Anfuegen(alles, *seite2.gebucht);
        EXPECT_TRUE(alles.contains(":60F:C190903EUR1222,56\r\n:61:1909130914CR123,45")) << alles.toStdString();
        EXPECT_TRUE(alles.endsWith(":62F:C190913EUR1345,01\r\n-"));
    }
    {
        SCOPED_TRACE("DKB HKSAL and HISAL");
        const QList<test::Aufzeichnung> r = aufzeichnungen(ordner, QStringLiteral("phpfints/dkb/balance.transcript"));
        // Version 5 with the last argument true must equal the captured HKSAL.
        EXPECT_EQ(FinTS::saldoauftrag(3, 5, dkb, true), angefragt(r.at(10), QStringLiteral("HKSAL")));
        // One balance is read: a credit amount with decimal comma, a booking date, zero pending
        // and zero credit line, and an available amount equal to the balance.
        const QList<FinTS::Kontosaldo> salden = FinTS::saldenstaende(FinTS::lies(FinTSLeser::lies(r.at(11).bytes)));
        ASSERT_EQ(salden.size(), 1);
        const FinTS::Kontosaldo& s = salden.front();
        EXPECT_EQ(s.kontonummer, QStringLiteral("1234567890"));
        EXPECT_EQ(s.bezeichnung, QStringLiteral("Sichteinlagen"));
        EXPECT_EQ(s.waehrung, QStringLiteral("EUR"));
        EXPECT_EQ(s.saldo, *Decimal::parse(QStringView(u"123.45")));
        EXPECT_EQ(s.gebuchtAm, d(2020, 4, 9));
        EXPECT_EQ(s.vorgemerkt, Decimal(0));
        EXPECT_EQ(s.kreditlinie, Decimal(0));
        EXPECT_EQ(s.verfuegbar, *Decimal::parse(QStringView(u"123.45")));
    }
    {
        SCOPED_TRACE("DKB HKTAB");
        const QList<test::Aufzeichnung> r
            = aufzeichnungen(ordner, QStringLiteral("phpfints/dkb/tan-methods-and-media.transcript"));
        // A TAN media request built with number 3 and version 4 matches the captured one exactly.
        EXPECT_EQ(FinTS::tanMedienAuftrag(3, 4), angefragt(r.at(10), QStringLiteral("HKTAB")));
    }
    {
        SCOPED_TRACE("DKB HKCCS with the account's IBAN and BIC only");
        const QList<test::Aufzeichnung> r
            = aufzeichnungen(ordner, QStringLiteral("phpfints/dkb/transfer-pushtan.transcript"));
        // The builder gets its descriptor and pain bytes from the captured segment itself, so what
        // is really checked is the account element and the framing. The account is switched to
        // IBAN and BIC only to match that capture.
        const FinTS::Segment erfasst = angefragt(r.at(10), QStringLiteral("HKCCS"));
        FinTS::Kontobezug k = dkb;
        k.iban = QStringLiteral("DExxABCDEFGH1234567890");
        k.nationaleKontoverbindung = false;
        EXPECT_EQ(FinTS::ueberweisung(
                      3, 1, k, *erfasst.elemente.value(1).alsText(), erfasst.elemente.value(2).teile.value(0).bytes()),
            erfasst);
    }
    {
        SCOPED_TRACE("Atruvia HKCCS, HKVPP and HKVPA; HIVPP answers");
        const QList<test::Aufzeichnung> r
            = aufzeichnungen(ordner, QStringLiteral("phpfints/atruvia/vop-match-confirmation-required.transcript"));
        const FinTS::Segment erfasst = angefragt(r.at(10), QStringLiteral("HKCCS"));
        FinTS::Kontobezug k;
        k.kontonummer = QStringLiteral("1234567890");
        k.bankleitzahl = QStringLiteral("11223344");
        k.iban = QStringLiteral("DE00ABCDEFGH1234567890");
        k.bic = QStringLiteral("ABCDEFGHIJK");
        const QString descriptor = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09");
        EXPECT_EQ(FinTS::ueberweisung(3, 1, k, descriptor, erfasst.elemente.value(2).teile.value(0).bytes()), erfasst);
        const QStringList vop { QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.002.001.10") };
        // The first HKVPP, numbered 5, carries only the pain.002 format, with no polling id, no
        // vopID and no continuation point.
        EXPECT_EQ(FinTS::namensabgleichAuftrag(5, 1, vop, std::nullopt, std::nullopt, std::nullopt),
            angefragt(r.at(10), QStringLiteral("HKVPP")));

        // The first answer is still running, with a polling id and a wait time of 2 that the next
        // request depends on.
        const FinTS::Namensabgleich erste = *FinTS::namensabgleich(FinTS::lies(FinTSLeser::lies(r.at(11).bytes)));
        EXPECT_TRUE(erste.laeuftNoch());
        EXPECT_EQ(erste.pollingID, QByteArray("c0f5c2a4-ebb7-4e72-be44-c68742177a2b"));
        EXPECT_EQ(erste.wartezeit, 2);
        // The second poll, numbered 3, repeats HKVPP with that polling id and the continuation
        // text from the capture.
        EXPECT_EQ(
            FinTS::namensabgleichAuftrag(3, 1, vop, erste.pollingID, std::nullopt, QStringLiteral("staticscrollref")),
            angefragt(r.at(12), QStringLiteral("HKVPP")));

        // The second answer is final. It names the pain.002 descriptor, embeds an XML report and
        // hands over a vopID that HKVPA, numbered 4, must carry back unchanged.
        const FinTS::Namensabgleich zweite = *FinTS::namensabgleich(FinTS::lies(FinTSLeser::lies(r.at(13).bytes)));
        EXPECT_FALSE(zweite.laeuftNoch());
        EXPECT_EQ(zweite.descriptor, vop.front());
        ASSERT_TRUE(zweite.statusReport);
        EXPECT_TRUE(zweite.statusReport->startsWith("<?xml"));
        ASSERT_TRUE(zweite.vopID);
        EXPECT_EQ(FinTS::namensabgleichAusfuehren(4, 1, *zweite.vopID), angefragt(r.at(14), QStringLiteral("HKVPA")));
    }
    {
        SCOPED_TRACE("DKB HIVPP with its result group");
        // This capture is stored as text, so it goes through drahtAusText before the usual
        // two-stage read.
        const FinTS::Antwort a = FinTS::lies(FinTSLeser::lies(
            test::drahtAusText(test::dateiLesen(ordner + QStringLiteral("/hbci4java/msg/testvop.txt")))));
        const FinTS::Namensabgleich n = *FinTS::namensabgleich(a);
        // The result comes from the segment's result group, with a masked IBAN and a 364-byte
        // vopID.
        EXPECT_EQ(n.vopID->size(), 364);
        EXPECT_EQ(n.ergebnis, FinTS::Pruefergebnis::uebereinstimmung);
        EXPECT_EQ(n.empfaengerIBAN, QStringLiteral("XXXXXXXXXXXXXXXXXXXXXX"));
        EXPECT_FALSE(n.abweichenderName.has_value());
        EXPECT_FALSE(n.laeuftNoch());
    }
}

TEST(FinTSGeschaeftssegmente, BalanceReplies)
{
    struct Fall
    {
        QString segment;
        std::optional<QString> betrag;
        std::optional<QString> waehrung;
    };
    // C gives a positive amount and D a negative one. The decimal comma becomes a point, and a
    // trailing comma means no fraction, so 5, reads as 5. The currency is taken from the third
    // element (USD), not from the lower-case eur in the amount group. An unknown sign X, a missing
    // amount group or a non-numeric amount give no balance.
    const Fall faelle[] = {
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+EUR+C:1234,56:EUR:20261117"), QStringLiteral("1234.56"),
            QStringLiteral("EUR") },
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+EUR+D:1234,56:EUR:20261117"), QStringLiteral("-1234.56"),
            QStringLiteral("EUR") },
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+USD+C:5,:eur:20261117"), QStringLiteral("5"),
            QStringLiteral("USD") },
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+EUR+X:5,:EUR:20261117"), std::nullopt, std::nullopt },
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+EUR"), std::nullopt, std::nullopt },
        { QStringLiteral("HISAL:3:5:3+1::280:1+Giro+EUR+C:abc:EUR:20261117"), std::nullopt, std::nullopt },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.segment.toStdString());
        // segment expects a closing apostrophe, so one is appended to each row.
        const std::optional<FinTS::Kontosaldo> s = FinTS::kontosaldo(segment(f.segment + u'\''));
        ASSERT_EQ(s.has_value(), f.betrag.has_value());
        if (!s)
            continue;
        EXPECT_EQ(s->saldo, *Decimal::parse(QStringView(*f.betrag)));
        EXPECT_EQ(s->waehrung, f.waehrung);
        EXPECT_EQ(s->gebuchtAm, d(2026, 11, 17));
    }
    // In version 7 the account is only an IBAN, so iban is filled and kontonummer stays empty.
    const FinTS::Kontosaldo nurIBAN
        = *FinTS::kontosaldo(segment(QStringLiteral("HISAL:3:7:3+DE02120300001234567890+Giro+EUR+C:1,:EUR:20261117'")));
    EXPECT_EQ(nurIBAN.iban, QStringLiteral("DE02120300001234567890"));
    EXPECT_FALSE(nurIBAN.kontonummer.has_value());

    // Depot chunks are joined with a single LF, unlike the CRLF used for MT940, and the empty
    // chunk adds nothing. A reply without HIWPD gives nullopt.
    EXPECT_EQ(FinTS::depotbestand(antwortFinTSGeschaeftssegmente(
                  QStringLiteral("HIRMG:2:2+0010::ok'HIWPD:3:6:3+@4@:16R'HIWPD:4:6:3+@0@'HIWPD:5:6:3+@4@:16S'"))),
        QStringLiteral(":16R\n:16S"));
    EXPECT_EQ(FinTS::depotbestand(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'"))), std::nullopt);
}

TEST(FinTSGeschaeftssegmente, AccountStatementReplies)
{
    // The HIEKA document is sent as base64 with a CRLF after eight characters, and its length
    // prefix is raised by 2 to cover those two bytes, so reading must drop the break before
    // decoding. The HIEKP document is raw PDF with its true length.
    const QByteArray pdf("%PDF-1.4 x");
    const QByteArray base64 = pdf.toBase64();
    const QString text
        = QStringLiteral(
            "HIRMG:2:2+0010::ok'HIEKP:3:1:3+@10@%PDF-1.4 x+@3@q12'HIEKP:4:1:3+kein'HIEKP:5:1:3+@0@'"
            "HIEKA:6:5:3+3+20260101:20260131+20260201+2026+7+@%1@%2+++++++++@2@q2'HIEKA:7:5:3+1++++++@3@abc'"
            "HIEKA:8:5:3++++++@3@xyz'")
              .arg(base64.size())
              .arg(QString::fromLatin1(base64.left(8) + "\r\n" + base64.mid(8)))
              .replace(QStringLiteral("@%1@").arg(base64.size()), QStringLiteral("@%1@").arg(base64.size() + 2));
    const FinTS::Antwort a = antwortFinTSGeschaeftssegmente(text);
    // Only the first HIEKP yields a statement: "kein" is not binary and @0@ is empty. Its second
    // element becomes the receipt code, and number and year stay unset.
    EXPECT_EQ(FinTS::kontoauszuege(a),
        (QList<FinTS::Kontoauszug> { { pdf, QByteArray("q12"), std::nullopt, std::nullopt } }));
    // Segment 7 puts its bytes in the seventh element and leaves empty the sixth, where the
    // document is read, so it is dropped. Segment 8 names no format, but its bytes sit in the
    // sixth element, so it is kept.
    const QList<FinTS::Kontoauszug> auszuege = FinTS::auszuege(a);
    ASSERT_EQ(auszuege.size(), 2);
    EXPECT_EQ(auszuege.at(0), (FinTS::Kontoauszug { pdf, QByteArray("q2"), 7, 2026 }));
    EXPECT_TRUE(auszuege.at(0).istPDF());
    EXPECT_EQ(auszuege.at(1).pdf, QByteArray("xyz")); // no format named: still read
    EXPECT_FALSE(auszuege.at(1).istPDF());

    // Input that is not base64, including whitespace only, comes back unchanged rather than
    // decoded to nothing.
    EXPECT_EQ(FinTS::entpackt(QByteArray("kein base64!")), QByteArray("kein base64!"));
    EXPECT_EQ(FinTS::entpackt(QByteArray(" \r\n ")), QByteArray(" \r\n "));
    // Code 3 maps to pdf; 4 and 0 give no format.
    EXPECT_EQ(FinTS::auszugsformat(3), FinTS::Auszugsformat::pdf);
    EXPECT_EQ(FinTS::auszugsformat(4), std::nullopt);
    EXPECT_EQ(FinTS::auszugsformat(0), std::nullopt);
}

TEST(FinTSGeschaeftssegmente, SepaOrderSegmentsAndHelpers)
{
    const FinTS::Kontobezug k = dkbKonto();
    const QString intl = QStringLiteral("DE02120300001234567890:BYLADEM1001:1234567890::280:12030000");
    // With no amount given, two empty elements sit between the account and the descriptor, and the
    // pain follows as a one-byte binary.
    EXPECT_EQ(geschrieben(FinTS::sammellastschrift(
                  3, 1, k, QStringLiteral("d"), "x", std::nullopt, QStringLiteral("EUR"), std::nullopt)),
        QStringLiteral("HKDME:3:1+") + intl + QStringLiteral("+++d+@1@x'"));
    // A negative amount is written without sign, with a decimal comma and two places, so -1234.5
    // becomes 1234,50 followed by the currency.
    EXPECT_EQ(geschrieben(FinTS::auslandsueberweisung(
                  3, 1, k, QStringLiteral("d"), "x", *Decimal::parse(QStringView(u"-1234.5")), QStringLiteral("EUR"))),
        QStringLiteral("HKAUP:3:1+") + intl + QStringLiteral("+1234,50:EUR+d+@1@x'"));
    EXPECT_EQ(geschrieben(FinTS::lastschrift(3, 1, k, QStringLiteral("d"), "x")),
        QStringLiteral("HKDSE:3:1+") + intl + QStringLiteral("+d+@1@x'"));
    // Three decimals are rounded to two, and 0.005 becomes 0,01.
    EXPECT_EQ(FinTS::betragText(*Decimal::parse(QStringView(u"0.005"))), QStringLiteral("0,01"));

    // painFassung returns the first pain version found anywhere in the text, even inside a dotted
    // file name followed by a second version. A camt descriptor gives none.
    EXPECT_EQ(FinTS::painFassung(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03")),
        QStringLiteral("pain.001.001.03"));
    EXPECT_EQ(FinTS::painFassung(QStringLiteral("sepade.pain.001.003.03.xsd pain.008.001.02")),
        QStringLiteral("pain.001.003.03"));
    EXPECT_EQ(FinTS::painFassung(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.052.001.08")), std::nullopt);

    struct Tag
    {
        const char16_t* text;
        std::optional<QDate> erwartet;
    };
    // tag accepts only eight digits that form a real date. A leap day passes, while seven digits,
    // month 13, day 0, the letter o and 31 April are refused.
    const Tag tage[] = { { u"20240229", d(2024, 2, 29) }, { u"2024022", std::nullopt }, { u"20241301", std::nullopt },
        { u"20240100", std::nullopt }, { u"2024o101", std::nullopt }, { u"20240431", std::nullopt } };
    for (const Tag& t : tage)
        EXPECT_EQ(FinTS::tag(QString::fromUtf16(t.text)), t.erwartet) << QString::fromUtf16(t.text).toStdString();
}

TEST(FinTSGeschaeftssegmente, StandingOrderSegments)
{
    const FinTS::Kontobezug k = dkbKonto();
    const QString intl = QStringLiteral("DE02120300001234567890:BYLADEM1001:1234567890::280:12030000");
    const QString d1 = QStringLiteral("urn?:d");
    // The schedule is one group: first date, unit letter (M for monthly, W for weekly), interval,
    // day, and the last date only when one is given.
    EXPECT_EQ(geschrieben(FinTS::dauerauftragEinrichten(3, 1, k, QStringLiteral("urn:d"), "x", d(2026, 12, 1),
                  FinTS::Zeiteinheit::monatlich, 1, 1, std::nullopt)),
        QStringLiteral("HKCDE:3:1+") + intl + QStringLiteral("+") + d1 + QStringLiteral("+@1@x+20261201:M:1:1'"));
    EXPECT_EQ(geschrieben(FinTS::dauerauftragEinrichten(3, 1, k, QStringLiteral("urn:d"), "x", d(2026, 12, 1),
                  FinTS::Zeiteinheit::woechentlich, 2, 5, d(2027, 12, 31))),
        QStringLiteral("HKCDE:3:1+") + intl + QStringLiteral("+") + d1
            + QStringLiteral("+@1@x+20261201:W:2:5:20271231'"));
    // In the change order, the empty element after the pain is the unset optional argument,
    // followed by order id ID1 and then the schedule.
    EXPECT_EQ(geschrieben(FinTS::dauerauftragAendern(3, 1, k, QStringLiteral("urn:d"), "x", std::nullopt,
                  QStringLiteral("ID1"), d(2026, 12, 1), FinTS::Zeiteinheit::monatlich, 1, 15, std::nullopt)),
        QStringLiteral("HKCDN:3:1+") + intl + QStringLiteral("+") + d1 + QStringLiteral("+@1@x++ID1+20261201:M:1:15'"));

    FinTS::Bestandsauftrag bestand;
    bestand.pain = "p";
    bestand.descriptor = QStringLiteral("urn:d");
    bestand.auftragsidentifikation = QStringLiteral("ID1");
    bestand.ersteAusfuehrung = d(2026, 12, 1);
    bestand.zeiteinheit = QStringLiteral("w");
    bestand.turnus = 1;
    bestand.ausfuehrungstag = 3;
    // The bank's lower-case w is written as W. With the last argument true, the pain is sent. With
    // false and a date, descriptor and pain are left empty and the date comes before the order id.
    EXPECT_EQ(geschrieben(*FinTS::loeschauftrag(3, 1, k, bestand, std::nullopt, true)),
        QStringLiteral("HKCDL:3:1+") + intl + QStringLiteral("+") + d1 + QStringLiteral("+@1@p++ID1+20261201:W:1:3'"));
    EXPECT_EQ(geschrieben(*FinTS::loeschauftrag(3, 1, k, bestand, d(2027, 1, 1), false)),
        QStringLiteral("HKCDL:3:1+") + intl + QStringLiteral("+++20270101+ID1+20261201:W:1:3'"));
    FinTS::Bestandsauftrag ohneEinheit = bestand;
    ohneEinheit.zeiteinheit.reset();
    // With no unit stored, M is written.
    EXPECT_TRUE(FinTS::loeschauftrag(3, 1, k, ohneEinheit, std::nullopt, false)->elemente.back().teile.at(1)
        == FinTS::Teil::text(QStringLiteral("M")));

    struct Unbrauchbar
    {
        const char* grund;
        FinTS::Bestandsauftrag auftrag;
    };
    // Each row breaks one rule and must make loeschauftrag return nullopt: a scheduled transfer
    // instead of a standing order, no first date, interval 0, no execution day, or unit Q.
    QList<Unbrauchbar> unbrauchbar;
    unbrauchbar.append({ "scheduled transfer", bestand });
    unbrauchbar.back().auftrag.art = FinTS::Bestandsauftrag::Art::termin;
    unbrauchbar.append({ "no first execution", bestand });
    unbrauchbar.back().auftrag.ersteAusfuehrung.reset();
    unbrauchbar.append({ "interval 0", bestand });
    unbrauchbar.back().auftrag.turnus = 0;
    unbrauchbar.append({ "no execution day", bestand });
    unbrauchbar.back().auftrag.ausfuehrungstag.reset();
    unbrauchbar.append({ "unit Q", bestand });
    unbrauchbar.back().auftrag.zeiteinheit = QStringLiteral("Q");
    for (const Unbrauchbar& u : unbrauchbar)
        EXPECT_FALSE(FinTS::loeschauftrag(3, 1, k, u.auftrag, std::nullopt, true).has_value()) << u.grund;

    struct Angenommen
    {
        QStringList codes;
        bool angenommen;
    };
    // The rows show that a lone 3010 or an empty list is not accepted, and that 0010 or 0020 makes
    // an order accepted. A 9210 or 9050 refuses it even next to a success code.
    const QList<Angenommen> codefaelle = {
        { { QStringLiteral("3010") }, false },
        { { QStringLiteral("3010"), QStringLiteral("0020") }, true },
        { { QStringLiteral("0010") }, true },
        { { QStringLiteral("0010"), QStringLiteral("9210") }, false },
        { { QStringLiteral("9050"), QStringLiteral("0020") }, false },
        { {}, false },
    };
    for (const Angenommen& f : codefaelle) {
        SCOPED_TRACE(f.codes.join(QLatin1Char(' ')).toStdString());
        QList<FinTS::Rueckmeldung> rueckmeldungen;
        for (const QString& code : f.codes)
            rueckmeldungen.append(FinTS::Rueckmeldung { code, std::nullopt, {}, {} });
        EXPECT_EQ(FinTS::istAngenommen(rueckmeldungen), f.angenommen);
    }
    // The text is split on comma and semicolon into two-digit numbers. A three-digit run or blanks
    // give an empty list.
    EXPECT_EQ(FinTS::zahlenpaare(QStringLiteral("01,02;03")), (QList<int> { 1, 2, 3 }));
    EXPECT_TRUE(FinTS::zahlenpaare(QStringLiteral("123")).isEmpty());
    EXPECT_TRUE(FinTS::zahlenpaare(QStringLiteral("    ")).isEmpty());

    // An empty HICDE still gives a default answer, not nullopt. HICDN yields the new id and then
    // the old one. Without an HICDE the result is nullopt.
    const FinTS::Antwort a
        = antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'HICDE:3:1:3+'HICDN:4:1:3+NEU+ALT'"));
    EXPECT_EQ(FinTS::dauerauftragsantwort(a), FinTS::Dauerauftragsantwort {});
    EXPECT_EQ(FinTS::aenderungsantwort(a), (FinTS::Aenderungsantwort { QStringLiteral("NEU"), QStringLiteral("ALT") }));
    EXPECT_EQ(FinTS::dauerauftragsantwort(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'"))),
        std::nullopt);
}

TEST(FinTSGeschaeftssegmente, BankOrderLists)
{
    // HICDB segments become standing orders and HICSB segments scheduled ones. Segment 5 has no
    // binary pain and is dropped, leaving four of five. J reads as true, N as false, and a
    // lower-case j as unknown. In HICDB the flags follow one empty element after the schedule; in
    // HICSB they follow the order id directly.
    const FinTS::Antwort a = antwortFinTSGeschaeftssegmente(
        QStringLiteral("HIRMG:2:2+0010::ok'"
                       "HICDB:3:1:3+DE1:BIC+urn?:d+@1@p+ID1+20261201:M:1:15:20271231++J+j+N'"
                       "HICSB:4:1:3+DE1:BIC+urn?:d+@1@q+ID2+J+N'"
                       "HICDB:5:1:3+DE1:BIC+urn?:d+kein+ID3'"
                       "HICDB:6:1:3+DE1:BIC+urn?:d+@1@r+ID4+20261201:M:x:15'"
                       "HICDB:7:1:3+DE1:BIC+urn?:d+@1@s+ID5+20261201:M:1'"));
    const QList<FinTS::Bestandsauftrag> liste = FinTS::bestaende(a);
    ASSERT_EQ(liste.size(), 4);
    const FinTS::Bestandsauftrag& dauer = liste.at(0);
    EXPECT_EQ(dauer.art, FinTS::Bestandsauftrag::Art::dauerauftrag);
    EXPECT_EQ(dauer.descriptor, QStringLiteral("urn:d"));
    EXPECT_EQ(dauer.auftragsidentifikation, QStringLiteral("ID1"));
    EXPECT_EQ(dauer.ersteAusfuehrung, d(2026, 12, 1));
    EXPECT_EQ(dauer.zeiteinheit, QStringLiteral("M"));
    EXPECT_EQ(dauer.turnus, 1);
    EXPECT_EQ(dauer.ausfuehrungstag, 15);
    EXPECT_EQ(dauer.letzteAusfuehrung, d(2027, 12, 31));
    EXPECT_EQ(dauer.aenderbar, true);
    EXPECT_EQ(dauer.aussetzbar, std::nullopt); // lower-case j
    EXPECT_EQ(dauer.loeschbar, false);
    const FinTS::Bestandsauftrag& termin = liste.at(1);
    EXPECT_EQ(termin.art, FinTS::Bestandsauftrag::Art::termin);
    EXPECT_EQ(termin.loeschbar, true);
    EXPECT_EQ(termin.aenderbar, false);
    // A non-numeric interval leaves turnus unset but keeps the day, while a schedule group of only
    // three parts gives no first date at all.
    EXPECT_EQ(liste.at(2).turnus, std::nullopt);
    EXPECT_EQ(liste.at(2).ausfuehrungstag, 15);
    EXPECT_EQ(liste.at(3).ersteAusfuehrung, std::nullopt); // details of three parts

    // A real list read from a text capture: one order with a 1152-byte pain and its flags.
    PQ_TESTDATA_OR_SKIP(pfad, QStringLiteral("fints/hbci4java/msg/TestDauerSEPAList.txt"));
    const QList<FinTS::Bestandsauftrag> db
        = FinTS::bestaende(FinTS::lies(FinTSLeser::lies(test::drahtAusText(test::dateiLesen(pfad)))));
    ASSERT_EQ(db.size(), 1);
    EXPECT_EQ(db.front().ersteAusfuehrung, d(2025, 11, 1));
    EXPECT_EQ(db.front().descriptor, QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"));
    EXPECT_EQ(db.front().auftragsidentifikation, QStringLiteral("000001-4C96E1B3B1690C8049018E91"));
    EXPECT_EQ(db.front().pain.size(), 1152);
    EXPECT_EQ(db.front().aenderbar, true);
    EXPECT_EQ(db.front().loeschbar, true);
    EXPECT_EQ(db.front().aussetzbar, std::nullopt);
}

TEST(FinTSGeschaeftssegmente, NameCheckAnswers)
{
    const auto lies = [](const QString& hivpp) {
        return FinTS::namensabgleich(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'") + hivpp));
    };
    // The elements are vopID, validity date and time, two empties, the report, the result group
    // (IBAN, name, code, reason at their positions), an explanation, and the wait time written as
    // ?+5, which reads as 5.
    const FinTS::Namensabgleich n = *lies(
        QStringLiteral("HIVPP:3:1:3+@2@v1+20261117:120000+++@1@r+DE02:x:Max Muster:y:RVMC:Grund+Bitte pruefen+?+5'"));
    EXPECT_EQ(n.vopID, QByteArray("v1"));
    // The validity moment is read as local time.
    EXPECT_EQ(n.gueltigBis, QDateTime(d(2026, 11, 17), QTime(12, 0), Qt::LocalTime));
    EXPECT_EQ(n.statusReport, QByteArray("r"));
    EXPECT_EQ(n.ergebnis, FinTS::Pruefergebnis::naheDran);
    EXPECT_EQ(n.empfaengerIBAN, QStringLiteral("DE02"));
    EXPECT_EQ(n.abweichenderName, QStringLiteral("Max Muster"));
    EXPECT_EQ(n.grund, QStringLiteral("Grund"));
    EXPECT_EQ(n.aufklaerungstext, QStringLiteral("Bitte pruefen"));
    EXPECT_EQ(n.wartezeit, 5);
    EXPECT_FALSE(n.laeuftNoch());
    EXPECT_EQ(FinTS::titel(*n.ergebnis), QStringLiteral("Name weicht leicht ab"));

    // A result group without a code, or with a lower-case code, gives no result, so codes are
    // matched case-sensitively.
    EXPECT_FALSE(lies(QStringLiteral("HIVPP:3:1:3+@2@v1+++++DE02:x:Name:y'"))->ergebnis.has_value());
    EXPECT_FALSE(lies(QStringLiteral("HIVPP:3:1:3+@2@v1+++++DE02:x:Name:y:rcvc'"))->ergebnis.has_value());
    // PDNG marks the check as still running.
    EXPECT_TRUE(lies(QStringLiteral("HIVPP:3:1:3+@2@v1+++++DE02:x:Name:y:PDNG'"))->laeuftNoch());
    // "5x" is no number, so wartezeit stays unset and the check does not count as running.
    EXPECT_FALSE(lies(QStringLiteral("HIVPP:3:1:3++++++++5x'"))->laeuftNoch());
    EXPECT_EQ(lies(QStringLiteral("HIVPP:3:1:3++++++++5x'"))->wartezeit, std::nullopt);
    // A reply without HIVPP gives nullopt.
    EXPECT_EQ(
        FinTS::namensabgleich(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'"))), std::nullopt);
    EXPECT_TRUE(FinTS::istUnbedenklich(FinTS::Pruefergebnis::uebereinstimmung));
    EXPECT_EQ(FinTS::titel(FinTS::Pruefergebnis::ausstehend), QStringLiteral("Prüfung läuft noch"));
}

TEST(FinTSGeschaeftssegmente, ManyMt940ChunksAreGatheredWhole)
{
    // Far more segments than any real reply: gathering them must not copy the text so far for
    // each one, or this would take hours.
    const qsizetype anzahl = 100'000;
    // Each chunk is 500 bytes (4 + 494 + 2) and ends in CRLF, so joining adds nothing and the
    // total is exactly 100000 × 500 bytes.
    const QByteArray gebucht = ":61:" + QByteArray(494, 'x') + "\r\n";
    const QByteArray vorgemerkt = ":86:V\r\n";
    FinTS::Antwort a;
    a.nachricht.segmente.reserve(anzahl);
    // Segments are numbered from 3 upward, and each carries one booked and one pending chunk.
    for (qsizetype i = 0; i < anzahl; ++i)
        a.nachricht.segmente.append(FinTS::Segment { FinTS::Kopf { QStringLiteral("HIKAZ"), int(i) + 3, 5, 3 },
            { FinTS::Element::binaer(gebucht), FinTS::Element::binaer(vorgemerkt) } });
    const FinTS::Umsatzantwort u = FinTS::umsaetze(a);
    ASSERT_TRUE(u.gebucht.has_value());
    ASSERT_TRUE(u.vorgemerkt.has_value());
    EXPECT_EQ(u.gebucht->size(), anzahl * gebucht.size());
    EXPECT_EQ(u.vorgemerkt->size(), anzahl * vorgemerkt.size());
    EXPECT_TRUE(u.gebucht->endsWith(gebucht));
}

TEST(FinTSGeschaeftssegmente, ImplausibleDirectDebitLeadTimesAreNotTaken)
{
    // Lead times are stepped through day by day later on: a huge one would hang that.
    const struct
    {
        const char* hidses;
        const char* hidmes;
        std::optional<FinTS::Lastschriftfristen> fristen;
    } faelle[] = {
        { "2:28:2:28", "2:28:2:28:1000:J:N", FinTS::Lastschriftfristen { 2, 28, 2, 28 } },
        { "0:365:0:365", "0:365:0:365:1000:J:N", FinTS::Lastschriftfristen { 0, 365, 0, 365 } },
        { "2:366:2:28", "2:366:2:28:1000:J:N", std::nullopt },
        { "2:28:2:2147483647", "2:28:2:2147483647:1000:J:N", std::nullopt },
        { "-1:28:2:28", "-1:28:2:28:1000:J:N", std::nullopt },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.hidses);
        // HIDSES carries four lead-time figures. HIDMES carries the same four plus a maximum item
        // count and two flags. The rows show that 0 and 365 are accepted while 366, INT_MAX and -1
        // are refused. A refused set also leaves sammellastschrift unset.
        const FinTS::Bankparameter bpd
            = FinTS::bankparameter(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'")
                + QStringLiteral("HIDSES:3:1:3+1+1+1+") + QLatin1String(fall.hidses) + QStringLiteral("'")
                + QStringLiteral("HIDMES:4:1:3+1+1+1+") + QLatin1String(fall.hidmes) + QStringLiteral("'")));
        EXPECT_EQ(bpd.lastschriftfristen, fall.fristen);
        EXPECT_EQ(bpd.sammellastschrift.has_value(), fall.fristen.has_value());
        if (bpd.sammellastschrift && fall.fristen) {
            EXPECT_EQ(bpd.sammellastschrift->fristen, *fall.fristen);
            // The maximum item count is the fifth figure of HIDMES, 1000 in every row.
            EXPECT_EQ(bpd.sammellastschrift->hoechstensPosten, 1000);
        }
    }
}

TEST(FinTSGeschaeftssegmente, BankParameterChoicesAndReaderRules)
{
    // A default parameter set offers nothing: no formats, no TAN methods, no orders and no name
    // check.
    const FinTS::Bankparameter leer;
    EXPECT_EQ(leer.besteCamtFassung(), std::nullopt);
    EXPECT_EQ(leer.bestePainFassung(), std::nullopt);
    EXPECT_TRUE(leer.verfuegbareTanVerfahren().isEmpty());
    EXPECT_FALSE(leer.kann(QStringLiteral("HKSAL")));
    EXPECT_FALSE(leer.braucheNamensabgleich(QStringLiteral("HKCCS")));

    FinTS::Bankparameter b;
    const QString u = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:");
    b.camtFormate = { QStringLiteral("camt.052.001.08"), u + QStringLiteral("camt.052.001.02") };
    EXPECT_EQ(b.besteCamtFassung(), u + QStringLiteral("camt.052.001.02")); // the whole text decides
    // A pain.001.001.09 descriptor gives no pick, while a sepade 001.001.03 file name is returned
    // as written.
    b.sepaFormate = { u + QStringLiteral("pain.001.001.09") };
    EXPECT_EQ(b.bestePainFassung(), std::nullopt);
    b.sepaFormate = { QStringLiteral("sepade.pain.001.001.03.xsd") };
    EXPECT_EQ(b.bestePainFassung(), QStringLiteral("sepade.pain.001.001.03.xsd"));

    // There are four HISALS: versions 5, 7, 6 (without elements) and 7 again. HIPINS lists order
    // ids, each followed by J or N, and ends with a lone HKCCS. HIKAZS versions 5, 6 and 7 carry
    // 360, 4000 and 90. The HICAZS group has only three parts, and HIEKAS lists formats 1, 3, 4
    // and x.
    const FinTS::Bankparameter bpd = FinTS::bankparameter(antwortFinTSGeschaeftssegmente(
        QStringLiteral("HIRMG:2:2+0010::ok'"
                       "HIBPA:3:3:3+12+280:10020030'"
                       "HISALS:4:5:3+1+1'HISALS:5:7:3+2+1'HISALS:6:6:3'HISALS:7:7:3+3+1'"
                       "HIPINS:8:1:3+1+1+0+5:20:6:::HKSAL:J:HKTAN:N:HKCCSX:J:HKCCS'"
                       "HIKAZS:9:5:3+1+1+360:J'HIKAZS:10:6:3+1+1+4000:J'HIKAZS:11:7:3+1+1+90:J'"
                       "HICAZS:12:1:3+1+1+1+450:J:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.02'"
                       "HIEKAS:13:5:3+1+1+1+J:N:J:1:3:4:x'"
                       "HITANS:14:7:3+1+1+1+N:N:0'HITANS:15:6:3+1+1+1+J:N:0'"
                       "HISPAS:16:1:3+1+1+1+J::N'")));
    EXPECT_EQ(bpd.bpdVersion, 12);
    EXPECT_EQ(bpd.bankleitzahl, QStringLiteral("10020030"));
    EXPECT_FALSE(bpd.institut.has_value());
    EXPECT_TRUE(bpd.sprachen.isEmpty());
    // The versions come back sorted without duplicates, and the per-message limit is 3, the figure
    // of the last HISALS.
    const FinTS::Geschaeftsvorfall sal = *bpd.vorfall(QStringLiteral("HKSAL"));
    EXPECT_EQ(sal.versionen, (QList<int> { 5, 6, 7 }));
    EXPECT_EQ(sal.hoechstensProNachricht, 3);
    EXPECT_EQ(sal.tanPflichtig, true);
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKTAN"))->tanPflichtig, false);
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKTAN"))->versionen, (QList<int> { 6, 7 }));
    // HIPINS lists HKCCSX with J, yet kann is false for it, so being listed is not enough.
    EXPECT_FALSE(bpd.kann(QStringLiteral("HKCCSX")));
    EXPECT_FALSE(bpd.kann(QStringLiteral("HKCCS"))); // an odd part at the end
    EXPECT_FALSE(bpd.kann(QStringLiteral("HKPIN")));
    EXPECT_FALSE(bpd.textBenutzerkennung.has_value());
    // 360 comes from the first HIKAZS here, version 5, not from 4000 or 90.
    EXPECT_EQ(bpd.mt940Speicherzeitraum, 360);
    EXPECT_FALSE(bpd.camtSpeicherzeitraum.has_value()); // three parts only
    EXPECT_TRUE(bpd.kann(QStringLiteral("HKCAZ")));
    EXPECT_TRUE(bpd.kontoauszugsnummerErlaubt);
    EXPECT_FALSE(bpd.kontoauszugQuittung);
    // 4 is no known statement format and x is no number, so only 1 and 3 remain.
    EXPECT_EQ(bpd.kontoauszugsformate, (QList<int> { 1, 3 }));
    EXPECT_EQ(bpd.einschrittErlaubt, false); // version 7 says no, version 6 does not override it
    EXPECT_FALSE(bpd.nationaleKontoverbindung.has_value());
    // DIKKUS maps to DKKKU: the second letter becomes K and the trailing S is dropped. HIRMS gives
    // none.
    EXPECT_EQ(FinTS::kundenkennung(QStringLiteral("DIKKUS")), QStringLiteral("DKKKU"));
    EXPECT_EQ(FinTS::kundenkennung(QStringLiteral("HIRMS")), std::nullopt);
    // A reply with no parameter segments gives no orders.
    EXPECT_TRUE(FinTS::bankparameter(antwortFinTSGeschaeftssegmente(QStringLiteral("HIRMG:2:2+0010::ok'")))
                    .geschaeftsvorfaelle.isEmpty());
}
