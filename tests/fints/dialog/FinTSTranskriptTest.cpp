/*
 * Replays recorded FinTS transcripts against a scripted bank to check logon and logoff, TAN-method
 * and medium discovery, refused logons and a statement fetch that needs a TAN. Each test loads the
 * recorded steps, skipping when the test data is missing. It builds a SkriptBank from the PIN and
 * those steps, drives a dialog for one bank code, and ends by asking the bank whether its script
 * is done. Some tests edit the recorded steps first so that the requests the bank expects, and its
 * replies, match what this client sends.
 */
#include "TranskriptTesthilfen.h"

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSLeser.h"
#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(TranskriptTest, DkbSynchronisationLogonAndLogoff)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/init-end.transcript"_s);
    const QList<BankSchritt> s = dkb(pfad, QStringLiteral("init-end.transcript"));
    // Checking the count first keeps a transcript with a different shape from failing later with a
    // confusing mismatch.
    ASSERT_EQ(s.size(), 4);
    SkriptBank bank(pin, s);
    auto d = dialog(bank, QStringLiteral("12030000"));

    // The customer system id comes from the recorded synchronisation reply.
    EXPECT_EQ(d->synchronisiere({}), u"FAKEKUNDENSYSTEMIDabcdefghij");
    d->waehleRoh(QStringLiteral("921"), QStringLiteral("SomePhone1"), std::nullopt);
    d->anmelden(false, {});
    EXPECT_TRUE(d->angemeldet());
    EXPECT_EQ(d->anmeldungTanFassung(), 6);
    EXPECT_FALSE(d->benutzer().konten.isEmpty());
    // Logon with method 921 and the named medium raises no TAN question here.
    EXPECT_TRUE(freigabe->tanFragen.isEmpty());
    d->abmelden();
    EXPECT_FALSE(d->angemeldet());
    EXPECT_TRUE(bank.fertig());
}

TEST_F(TranskriptTest, DkbTanMethodsAndMedia)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/tan-methods-and-media.transcript"_s);
    QList<BankSchritt> alle = schritte(pfad, QStringLiteral("dkb/tan-methods-and-media.transcript"), 1);
    ASSERT_EQ(alle.size(), 7);
    // The first two recorded steps belong to the other client's anonymous dialog; replay starts at
    // the third, and alle[0] is kept only as the source of its parameter data.
    QList<BankSchritt> s = alle.mid(2);
    // Our discovery is a plain dialog initialisation without HKSYN …
    bpdFassungNull(s[0]);
    ohne(s[0], QStringLiteral("HKSYN"));
    // … and, asking for BPD version 0, gets the parameter data the other client had from its
    // anonymous dialog.
    FinTS::Nachricht mitBpd = FinTS::entpacke(FinTSLeser::lies(*s[0].vollstaendig));
    // Segments of the first recorded reply are copied into the new reply, except the message
    // header and trailer and the return-code segments.
    for (const FinTS::Segment& seg : FinTSLeser::lies(*alle[0].vollstaendig).segmente) {
        static const QStringList ohneBpd { u"HNHBK"_s, u"HNHBS"_s, u"HIRMG"_s, u"HIRMS"_s };
        if (!ohneBpd.contains(seg.kopf.kennung))
            mitBpd.segmente.append(seg);
    }
    // Envelope segments starting with HN are dropped, because the step now answers with a bare
    // segment list instead of a full message.
    mitBpd.segmente.removeIf([](const FinTS::Segment& seg) { return seg.kopf.kennung.startsWith(u"HN"); });
    // Without this reset the recorded full message would still be used, not the rebuilt segments.
    s[0].vollstaendig.reset();
    s[0].antwort = mitBpd.segmente;
    bpdFassungNull(s[2]);
    // We name the medium "noref" when the medium list itself is asked for.
    for (FinTS::Segment& seg : *s[2].erwartet) {
        if (seg.kopf.kennung == u"HKTAN")
            seg = segmente(QStringLiteral("HKTAN:5:6+4+HKTAB+++++++++noref'")).front();
    }
    SkriptBank bank(pin, s);
    auto d = dialog(bank, QStringLiteral("12030000"));

    const FinTSSitzung::TanVerfahrenErgebnis ergebnis = d->ermittleTanVerfahren({});
    ASSERT_EQ(ergebnis.verfahren.size(), 1);
    EXPECT_EQ(ergebnis.verfahren.front().sicherheitsfunktion, u"921");
    // Return code 3920 lists the allowed methods, and its parameters must include 921.
    EXPECT_TRUE(std::any_of(ergebnis.meldungen.cbegin(), ergebnis.meldungen.cend(),
        [](const FinTS::Rueckmeldung& r) { return r.code == u"3920" && r.parameter.contains(u"921"); }));

    // The wizard keeps the customer system id it obtained; this client had it from its HKSYN.
    d->setzeKundensystemID(QStringLiteral("FAKEKUNDENSYSTEMIDabcdefghij"));
    d->waehle(ergebnis.verfahren.front());
    const QList<FinTS::TanMedium> medien = d->ermittleTanMedien({});
    QStringList namen;
    for (const FinTS::TanMedium& m : medien)
        namen.append(m.bezeichnung);
    EXPECT_EQ(namen, (QStringList { u"pushtan"_s, u"SomePhone1"_s }));
    EXPECT_TRUE(bank.fertig());
}

TEST_F(TranskriptTest, IngdibaSynchronisesButRefusesAOneStepLogon)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/ingdiba/init-end.transcript"_s);
    QList<BankSchritt> s = schritte(pfad, QStringLiteral("ingdiba/init-end.transcript"), 1);
    ASSERT_EQ(s.size(), 4);
    // Only the first two steps are scripted; a third request would not match, and the request
    // count below shows that none is made.
    SkriptBank bank(pin, s.mid(0, 2));
    auto d = dialog(bank, QStringLiteral("50010517"));

    EXPECT_EQ(d->synchronisiere({}), u"FAKEKUNDENSYSTEMIDabcdefghijkl");
    EXPECT_EQ(d->bankparameter().institut, u"ING-DiBa");
    // fehlerVon yields the FinTSFehler thrown by the call, or nothing when none is thrown.
    const auto fehler = fehlerVon<FinTSFehler>([&] { d->anmelden(false, {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), FinTSFehler::Fall::keinTanVerfahren);
    EXPECT_EQ(bank.anfragen().size(), 2);
    EXPECT_TRUE(bank.fertig());
}

TEST_F(TranskriptTest, IngdibaBlockedPinIsRefusedWithBothLines)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/ingdiba/blocked-pin.transcript"_s);
    SkriptBank bank(pin, schritte(pfad, QStringLiteral("ingdiba/blocked-pin.transcript"), 1));
    auto d = dialog(bank, QStringLiteral("50010517"));

    const auto fehler = fehlerVon<FinTSFehler>([&] { d->synchronisiere({}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), FinTSFehler::Fall::abgewiesen);
    // The error text joins both refusal return lines, code first, with a newline between them.
    EXPECT_EQ(fehler->text(),
        u"9800 Der Dialog wurde abgebrochen.\n"
        u"9942 Log-in fehlgeschlagen. 3 Fehlversuche fuhren zur Sperrung. Entsperren auf ING.de");
    EXPECT_EQ(bank.anfragen().size(), 1);
    EXPECT_TRUE(bank.fertig());
}

TEST_F(TranskriptTest, DkbStatementWithTan)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/statement-mt940-with-tan.transcript"_s);
    const QList<BankSchritt> s = dkb(pfad, QStringLiteral("statement-mt940-with-tan.transcript"));
    ASSERT_EQ(s.size(), 5);
    // Step 3 holds the recorded HKKAZ request, which is sent again unchanged so that it matches
    // the script.
    const FinTS::Segment abruf = s[3].erwartet->front();
    SkriptBank bank(pin, s);
    auto d = dialog(bank, QStringLiteral("12030000"));

    d->synchronisiere({});
    d->waehleRoh(QStringLiteral("921"), QStringLiteral("SomePhone1"), std::nullopt);
    d->anmelden(false, {});
    const FinTS::Antwort antwort = d->sende({ abruf }, { .segmentkennung = QStringLiteral("HKKAZ") }, {});

    ASSERT_EQ(freigabe->tanFragen.size(), 1);
    // The TAN question carries the order reference and the challenge text from the recorded reply.
    EXPECT_EQ(freigabe->tanFragen.front().auftragsreferenz, u"4567-11-30-17.17.09.654321");
    EXPECT_EQ(freigabe->tanFragen.front().challenge, u"Bitte geben Sie die pushTAN ein.");
    const FinTS::Segment* hikaz = antwort.erstes(QStringLiteral("HIKAZ"));
    ASSERT_TRUE(hikaz);
    EXPECT_TRUE(hikaz->elemente.front().teile.front().bytes().contains(":20:STARTUMSE"));
    // The codes gathered from the final reply must appear in this order, with 0020 twice.
    EXPECT_EQ(kennungen(antwort), (QStringList { u"0010"_s, u"0020"_s, u"0020"_s }));
    EXPECT_TRUE(bank.fertig());
}

} // namespace
