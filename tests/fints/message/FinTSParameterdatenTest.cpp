/*
 * Checks that bank parameters, user parameters and TAN medium lists read from recorded bank
 * replies come out field by field as expected. Replies come either from a transcript of
 * alternating requests and replies or from a text dump. They are turned into wire bytes, split
 * into segments by FinTSLeser and wrapped as FinTS::Antwort before FinTS::bankparameter,
 * FinTS::benutzerparameter or FinTS::tanMedien read them. The fixture holds the test data folder
 * that every relative path is joined onto. Later tests build HIUPD segments by hand to pin the
 * account-kind rules, the joining of name parts and the de-duplication of allowed transactions.
 */
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSBenutzerparameter.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSTan.h"

#include "support/FinTSTestdaten.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

// The bank's reply to step `schritt` of a transcript (each step is a request and its reply).
FinTS::Antwort antwortAusTranskript(const QString& ordner, const QString& relativ, int schritt)
{
    // The reply of step n sits at index 2n−1 because records alternate request and reply: step 1
    // is index 1 and step 3 is index 5. A schritt below 1, or past the end of the transcript, is
    // out of range for at().
    const QList<test::Aufzeichnung> records = test::transkript(ordner + u'/' + relativ, relativ);
    const test::Aufzeichnung& a = records.at(2 * schritt - 1);
    // Guards the index arithmetic: if the record came from the customer side, the alternation did
    // not hold and the test reports it, though the record is still parsed.
    EXPECT_FALSE(a.vomKunden);
    return FinTS::lies(FinTSLeser::lies(a.bytes));
}

// Text dumps go through test::drahtAusText to become wire bytes, then take the same two reading
// stages as transcripts: bytes to segments, then segments to an answer.
FinTS::Antwort antwortAusText(const QString& ordner, const QString& relativ)
{
    return FinTS::lies(FinTSLeser::lies(test::drahtAusText(test::dateiLesen(ordner + u'/' + relativ))));
}

// Keeps the function codes in list order, so a comparison checks both which methods remain and
// their order.
QStringList kennungenFinTSParameterdaten(const QList<FinTS::TanVerfahren>& verfahren)
{
    QStringList liste;
    for (const FinTS::TanVerfahren& v : verfahren)
        liste.append(v.sicherheitsfunktion);
    return liste;
}

// Returns a pointer into the given list, valid only while that list lives, or nullptr when no
// method has the function; the tests check it with ASSERT_TRUE before reading through it.
const FinTS::TanVerfahren* verfahren(const QList<FinTS::TanVerfahren>& liste, const QString& funktion)
{
    for (const FinTS::TanVerfahren& v : liste)
        if (v.sicherheitsfunktion == funktion)
            return &v;
    return nullptr;
}

// Builds the full name the best-version helpers return, e.g. urn("camt.052.001.02") gives
// "urn:iso:std:iso:20022:tech:xsd:camt.052.001.02".
QString urn(const QString& name)
{
    return QStringLiteral("urn:iso:std:iso:20022:tech:xsd:") + name;
}

} // namespace

class FinTSParameterdaten : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The macro supplies `ordner`, which every fixture test below uses as the base of its
        // relative paths.
        PQ_TESTDATA_OR_SKIP(ordner, QStringLiteral("fints"));
        m_ordner = ordner;
    }

    QString m_ordner;
};

TEST_F(FinTSParameterdaten, DkbBankParametersReadIntoMethodsTransactionsAndFormats)
{
    const FinTS::Bankparameter bpd
        = FinTS::bankparameter(antwortAusTranskript(m_ordner, QStringLiteral("phpfints/dkb/init-end.transcript"), 1));

    EXPECT_EQ(bpd.bpdVersion, 3);
    EXPECT_EQ(bpd.institut, QStringLiteral("Deutsche Kreditbank Aktiengesellschaft"));
    EXPECT_EQ(bpd.laendercode, QStringLiteral("280"));
    EXPECT_EQ(bpd.hbciVersionen, QStringList { QStringLiteral("300") });
    EXPECT_EQ(bpd.pinLaengeVon, 5);
    EXPECT_EQ(bpd.pinLaengeBis, 38);
    EXPECT_EQ(bpd.tanLaenge, 6);
    EXPECT_EQ(bpd.textBenutzerkennung, QStringLiteral("USERID"));
    EXPECT_EQ(bpd.textKundenID, QStringLiteral("CUSTID"));

    // HITANS versions 1, 3 and 6: the version-6 method of each security function wins.
    const QList<FinTS::TanVerfahren> tan = bpd.verfuegbareTanVerfahren();
    // The expected order is ascending by function code, and each code appears once although up to
    // three HITANS versions may list it.
    EXPECT_EQ(kennungenFinTSParameterdaten(tan),
        (QStringList { QStringLiteral("900"), QStringLiteral("910"), QStringLiteral("911"), QStringLiteral("912"),
            QStringLiteral("913"), QStringLiteral("920"), QStringLiteral("921") }));
    // Streaming the function code names the offending method in a failure message.
    for (const FinTS::TanVerfahren& v : tan)
        EXPECT_EQ(v.hitansVersion, 6) << v.sicherheitsfunktion.toStdString();
    const FinTS::TanVerfahren* tan2go = verfahren(tan, QStringLiteral("921"));
    ASSERT_TRUE(tan2go);
    EXPECT_EQ(tan2go->name, QStringLiteral("TAN2go"));
    EXPECT_EQ(tan2go->technischeID, QStringLiteral("TAN2go"));
    EXPECT_EQ(tan2go->maximaleTanLaenge, 6);
    EXPECT_EQ(tan2go->textEingabe, QStringLiteral("TAN-Nummer"));
    EXPECT_TRUE(tan2go->mediumNoetig);
    EXPECT_EQ(tan2go->anzahlAktiverMedien, 2);
    // This method is not decoupled and has no polling limit; the decoupled methods in later tests
    // do carry one.
    EXPECT_FALSE(tan2go->istEntkoppelt());
    EXPECT_FALSE(tan2go->hoechstensAbfragen.has_value());
    const FinTS::TanVerfahren* optisch = verfahren(tan, QStringLiteral("911"));
    ASSERT_TRUE(optisch);
    EXPECT_EQ(optisch->dkVerfahren, QStringLiteral("HHDOPT1"));
    EXPECT_FALSE(optisch->mediumNoetig);
    // One-step processing is allowed here, and the flag was taken from the version-6 HITANS.
    EXPECT_EQ(bpd.einschrittErlaubt, true);
    EXPECT_EQ(bpd.einschrittAusVersion, 6);

    const std::optional<FinTS::Geschaeftsvorfall> sal = bpd.vorfall(QStringLiteral("HKSAL"));
    ASSERT_TRUE(sal);
    EXPECT_EQ(sal->versionen, (QList<int> { 3, 4, 5 }));
    EXPECT_EQ(sal->hoechstensProNachricht, 1);
    EXPECT_EQ(sal->unterschriften, 1);
    EXPECT_EQ(sal->tanPflichtig, false);
    // The HKTAN versions match the HITANS versions 1, 3 and 6 the bank sent.
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKTAN"))->versionen, (QList<int> { 1, 3, 6 }));
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKCCS"))->tanPflichtig, true);
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKKAZ"))->tanPflichtig, false);
    EXPECT_EQ(bpd.vorfall(QStringLiteral("HKKAZ"))->neuesteVersion(), 5);
    EXPECT_FALSE(bpd.kann(QStringLiteral("HKPIN")));
    // Each code must be strictly greater than the one before, which checks the sort order and
    // rules out duplicates at once.
    for (qsizetype i = 1; i < bpd.geschaeftsvorfaelle.size(); ++i)
        EXPECT_LT(bpd.geschaeftsvorfaelle.at(i - 1).kennung, bpd.geschaeftsvorfaelle.at(i).kennung);

    // The best camt version comes back in urn form. Compare the second bank, whose best pain
    // version comes back in a different form.
    EXPECT_EQ(bpd.besteCamtFassung(), urn(QStringLiteral("camt.052.001.02")));
    EXPECT_EQ(bpd.camtSpeicherzeitraum, 450);
    EXPECT_EQ(bpd.camtAnzahlErlaubt, false);
    EXPECT_EQ(bpd.mt940Speicherzeitraum, 360);
    EXPECT_EQ(bpd.bestePainFassung(), urn(QStringLiteral("pain.001.001.03")));
    EXPECT_EQ(bpd.bestePain008Fassung(), urn(QStringLiteral("pain.008.003.02")));
    EXPECT_EQ(bpd.nationaleKontoverbindung, false);
    EXPECT_EQ(bpd.kontoauszugsformate, QList<int> { 1 });
    EXPECT_TRUE(bpd.kontoauszugsnummerErlaubt);
    EXPECT_TRUE(bpd.kontoauszugQuittung); // HIEKPS comes after HIEKAS and says J
    // The four lead-time values are compared as one struct. The collective direct-debit parameters
    // embed the same four values plus three more fields.
    EXPECT_EQ(bpd.lastschriftfristen, (FinTS::Lastschriftfristen { 2, 28, 2, 28 }));
    EXPECT_EQ(bpd.sammellastschrift, (FinTS::Sammellastschriftparameter { { 2, 28, 2, 28 }, 1000, true, false }));

    ASSERT_TRUE(bpd.dauerauftrag);
    EXPECT_EQ(bpd.dauerauftrag->zweckzeilen, 4);
    EXPECT_EQ(bpd.dauerauftrag->maxVorlauf, 9999);
    EXPECT_EQ(bpd.dauerauftrag->turnusMonate, (QList<int> { 1, 2, 3, 6, 12 }));
    // The list has 31 entries and ends with 99, so it is not simply the days 1 to 31.
    EXPECT_EQ(bpd.dauerauftrag->ausfuehrungstage.size(), 31);
    EXPECT_EQ(bpd.dauerauftrag->ausfuehrungstage.back(), 99);
    // Weekly standing orders are not possible here. The second bank, which lists week intervals
    // and weekdays, is the positive case.
    EXPECT_FALSE(bpd.dauerauftrag->kannWoechentlich());
    EXPECT_EQ(bpd.dauerauftragsloeschung, (FinTS::Dauerauftragsloeschung { 0, 9999, true, true }));
    ASSERT_TRUE(bpd.dauerauftragsaenderung);
    EXPECT_TRUE(bpd.dauerauftragsaenderung->empfaengerkontoAenderbar);
    EXPECT_FALSE(bpd.dauerauftragsaenderung->zeiteinheitAenderbar);
    EXPECT_TRUE(bpd.dauerauftragsaenderung->letzteAusfuehrungAenderbar);
    EXPECT_FALSE(bpd.dauerauftragsaenderung->terminierbar());
    EXPECT_EQ(bpd.dauerauftragsaenderung->turnusMonate, (QList<int> { 1, 2, 3, 6, 12 }));
    // This reply names no transactions for the name check, unlike the data of the next two banks.
    EXPECT_TRUE(bpd.vopVorfaelle.isEmpty());
}

TEST_F(FinTSParameterdaten, AtruviaAndSparkasseBankParametersWithDecoupledMethodsAndNameCheck)
{
    {
        SCOPED_TRACE("Atruvia");
        const FinTS::Bankparameter bpd = FinTS::bankparameter(antwortAusTranskript(
            m_ordner, QStringLiteral("phpfints/atruvia/vop-match-confirmation-required.transcript"), 1));
        EXPECT_EQ(bpd.bpdVersion, 936);
        EXPECT_EQ(bpd.maximaleNachrichtenKB, 1000);
        const QList<FinTS::TanVerfahren> tan = bpd.verfuegbareTanVerfahren();
        const FinTS::TanVerfahren* secureGo = verfahren(tan, QStringLiteral("946"));
        ASSERT_TRUE(secureGo);
        EXPECT_EQ(secureGo->hitansVersion, 7);
        // A decoupled method from HITANS version 7 with polling limits: at most 150 queries, with
        // waits of 2 before the first query and 2 between later ones.
        EXPECT_TRUE(secureGo->istEntkoppelt());
        EXPECT_EQ(secureGo->name, QStringLiteral("SecureGo plus (Direktfreigabe)"));
        EXPECT_EQ(secureGo->hoechstensAbfragen, 150);
        EXPECT_EQ(secureGo->wartezeitErsteAbfrage, 2);
        EXPECT_EQ(secureGo->wartezeitWeitereAbfragen, 2);
        // Unlike the first bank, one-step processing is not allowed.
        EXPECT_EQ(bpd.einschrittErlaubt, false);
        EXPECT_EQ(bpd.vopFormate, QStringList { urn(QStringLiteral("pain.002.001.10")) });
        EXPECT_EQ(bpd.besteVopFassung(), urn(QStringLiteral("pain.002.001.10")));
        EXPECT_TRUE(bpd.braucheNamensabgleich(QStringLiteral("HKCCS")));
        EXPECT_TRUE(bpd.braucheNamensabgleich(QStringLiteral("HKCDE")));
        EXPECT_FALSE(bpd.braucheNamensabgleich(QStringLiteral("HKSAL")));
        EXPECT_EQ(bpd.besteCamtFassung(), urn(QStringLiteral("camt.052.001.08")));
        // This pain version is returned as sent in its sepade form and is not turned into the urn
        // form.
        EXPECT_EQ(bpd.bestePainFassung(), QStringLiteral("sepade:xsd:pain.001.001.03.xsd"));
        EXPECT_EQ(bpd.kontoauszugsformate, QList<int> { 3 });
        EXPECT_EQ(bpd.mt940Speicherzeitraum, 390);
        EXPECT_EQ(bpd.vorfall(QStringLiteral("HKSAL"))->versionen, (QList<int> { 4, 7 }));
        // HIDSES version 2 writes its lead times in a form without plain numbers; version 1 stands.
        EXPECT_EQ(bpd.lastschriftfristen, (FinTS::Lastschriftfristen { 2, 360, 2, 360 }));
        // The collective direct-debit parameters repeat the version-1 lead times, so they come
        // from the same fallback.
        EXPECT_EQ(bpd.sammellastschrift, (FinTS::Sammellastschriftparameter { { 2, 360, 2, 360 }, 999, false, true }));
        ASSERT_TRUE(bpd.dauerauftrag);
        EXPECT_EQ(bpd.dauerauftrag->turnusWochen, QList<int> { 1 });
        EXPECT_EQ(bpd.dauerauftrag->wochentage, (QList<int> { 1, 2, 3, 4, 5 }));
        EXPECT_TRUE(bpd.dauerauftrag->kannWoechentlich());
        EXPECT_EQ(bpd.dauerauftragsloeschung, (FinTS::Dauerauftragsloeschung { 0, 0, false, true }));
    }
    {
        SCOPED_TRACE("Sparkasse (hbci4java)");
        const FinTS::Bankparameter bpd
            = FinTS::bankparameter(antwortAusText(m_ordner, QStringLiteral("hbci4java/bpd/bpd-vop.txt")));
        EXPECT_EQ(bpd.institut, QStringLiteral("Sparkasse Muldental"));
        EXPECT_EQ(bpd.bankleitzahl, QStringLiteral("86050200"));
        // Seventeen transactions are marked for the name check, including a code that does not
        // start with HK.
        EXPECT_EQ(bpd.vopVorfaelle.size(), 17);
        EXPECT_TRUE(bpd.vopVorfaelle.contains(QStringLiteral("HKIPZ")));
        EXPECT_TRUE(bpd.vopVorfaelle.contains(QStringLiteral("DKZDF")));
        const QList<FinTS::TanVerfahren> tan = bpd.verfuegbareTanVerfahren();
        const FinTS::TanVerfahren* push = verfahren(tan, QStringLiteral("923"));
        ASSERT_TRUE(push);
        EXPECT_EQ(push->hitansVersion, 7);
        EXPECT_TRUE(push->istEntkoppelt());
        EXPECT_EQ(push->hoechstensAbfragen, 180);
        EXPECT_EQ(push->wartezeitErsteAbfrage, 1);
        EXPECT_EQ(push->wartezeitWeitereAbfragen, 1);
        EXPECT_EQ(push->anzahlAktiverMedien, 5);
        EXPECT_TRUE(push->mediumNoetig);
        EXPECT_EQ(bpd.vorfall(QStringLiteral("HKCDB"))->versionen, (QList<int> { 1, 2 }));
        EXPECT_EQ(bpd.vorfall(QStringLiteral("HKSAL"))->neuesteVersion(), 8);
        // besteAzvFassung returns its own pain version, separate from bestePainFassung.
        EXPECT_EQ(bpd.besteAzvFassung(), urn(QStringLiteral("pain.001.001.09")));
    }
}

TEST_F(FinTSParameterdaten, OlderHitansVersionsAndOneStepBanksRead)
{
    {
        SCOPED_TRACE("DKB 2025: the last method block of HITANS 6 ends early at the segment end");
        const FinTS::Bankparameter bpd
            = FinTS::bankparameter(antwortAusText(m_ordner, QStringLiteral("hbci4java/bpd/bpd-ptsecmech-dkb.txt")));
        // Reads the unfiltered tanVerfahren list, so every version-6 block is counted even where
        // another version lists the same function.
        QStringList version6;
        for (const FinTS::TanVerfahren& v : bpd.tanVerfahren)
            if (v.hitansVersion == 6)
                version6.append(v.sicherheitsfunktion);
        // Both version-6 methods are read, despite the early end of the last block.
        EXPECT_EQ(version6, (QStringList { QStringLiteral("910"), QStringLiteral("913") }));
        const QList<FinTS::TanVerfahren> tan = bpd.verfuegbareTanVerfahren();
        // Function 940 is among the available methods but not in the version-6 list above, so
        // another HITANS version lists it.
        const FinTS::TanVerfahren* app = verfahren(tan, QStringLiteral("940"));
        ASSERT_TRUE(app);
        EXPECT_TRUE(app->istEntkoppelt());
        EXPECT_EQ(app->name, QStringLiteral("DKB App"));
        EXPECT_EQ(app->hoechstensAbfragen, 999);
        EXPECT_EQ(app->wartezeitErsteAbfrage, 1);
        EXPECT_EQ(bpd.einschrittErlaubt, false);
    }
    {
        SCOPED_TRACE("Volksbank 2011, HITANS 2, 4 and 5");
        const FinTS::Bankparameter bpd
            = FinTS::bankparameter(antwortAusText(m_ordner, QStringLiteral("hbci4java/bpd/bpd2-raw.txt")));
        // The three HITANS segments contribute 3, 4 and 3 methods, and all ten stay in the
        // unfiltered list.
        const QList<FinTS::TanVerfahren> alle = bpd.tanVerfahren;
        EXPECT_EQ(alle.size(), 3 + 4 + 3);
        const QList<FinTS::TanVerfahren> tan = bpd.verfuegbareTanVerfahren();
        // Filtering drops three of the ten entries as repeats of a function code, leaving seven in
        // ascending order.
        EXPECT_EQ(kennungenFinTSParameterdaten(tan),
            (QStringList { QStringLiteral("904"), QStringLiteral("912"), QStringLiteral("932"), QStringLiteral("942"),
                QStringLiteral("952"), QStringLiteral("962"), QStringLiteral("972") }));
        const FinTS::TanVerfahren* mobil = verfahren(tan, QStringLiteral("942"));
        ASSERT_TRUE(mobil);
        // 942 comes from version 5 and 932 from version 4. This agrees with the first test's rule
        // that the newest version listing a function wins.
        EXPECT_EQ(mobil->hitansVersion, 5);
        EXPECT_EQ(mobil->name, QStringLiteral("mobile TAN"));
        EXPECT_EQ(mobil->textEingabe, QStringLiteral("SMS"));
        EXPECT_EQ(mobil->anzahlAktiverMedien, 1);
        const FinTS::TanVerfahren* smart = verfahren(tan, QStringLiteral("932"));
        ASSERT_TRUE(smart);
        EXPECT_EQ(smart->hitansVersion, 4);
        EXPECT_EQ(smart->dkVerfahren, QStringLiteral("HHD"));
        EXPECT_EQ(verfahren(tan, QStringLiteral("904"))->name, QStringLiteral("SmartTAN"));
    }
    {
        SCOPED_TRACE("ING, HITANS 1 only");
        const FinTS::Bankparameter bpd = FinTS::bankparameter(
            antwortAusTranskript(m_ordner, QStringLiteral("phpfints/ingdiba/init-end.transcript"), 1));
        EXPECT_EQ(bpd.institut, QStringLiteral("ING-DiBa"));
        EXPECT_EQ(bpd.gvArtenProNachricht, 0);
        EXPECT_EQ(bpd.hbciVersionen, (QStringList { QStringLiteral("220"), QStringLiteral("300") }));
        EXPECT_EQ(bpd.maximaleNachrichtenKB, 200);
        EXPECT_EQ(bpd.textBenutzerkennung, QStringLiteral("Kontonummer"));
        // The bank sends no label for the customer ID, so the optional stays empty.
        EXPECT_FALSE(bpd.textKundenID.has_value());
        // HITANS version 1 has a fourth field before its method blocks.
        ASSERT_EQ(bpd.tanVerfahren.size(), 1);
        const FinTS::TanVerfahren& itan = bpd.tanVerfahren.front();
        EXPECT_EQ(itan.sicherheitsfunktion, QStringLiteral("900"));
        EXPECT_EQ(itan.technischeID, QStringLiteral("iTAN"));
        EXPECT_EQ(itan.name, QStringLiteral("iTAN"));
        EXPECT_EQ(itan.maximaleTanLaenge, 6);
        EXPECT_EQ(itan.textEingabe, QStringLiteral("Index"));
        EXPECT_EQ(itan.hitansVersion, 1);
        EXPECT_EQ(bpd.einschrittErlaubt, true);
        EXPECT_EQ(bpd.nationaleKontoverbindung, true);
        EXPECT_EQ(bpd.bestePainFassung(), std::nullopt); // only pain.001.003.03
        ASSERT_TRUE(bpd.dauerauftrag);
        // The monthly interval {0} and weekday {0} are kept as sent, and no week intervals are
        // listed.
        EXPECT_EQ(bpd.dauerauftrag->turnusMonate, QList<int> { 0 });
        EXPECT_TRUE(bpd.dauerauftrag->turnusWochen.isEmpty());
        EXPECT_EQ(bpd.dauerauftrag->wochentage, QList<int> { 0 });
    }
}

TEST_F(FinTSParameterdaten, EveryCapturedReplyReadsWithoutFailing)
{
    for (const test::Aufzeichnung& a : test::alleBankantworten(m_ordner)) {
        SCOPED_TRACE(a.datei.toStdString() + " step " + std::to_string(a.schritt));
        const FinTS::Antwort antwort = FinTS::lies(FinTSLeser::lies(a.bytes));
        const FinTS::Bankparameter bpd = FinTS::bankparameter(antwort);
        // Transactions must be read exactly when the reply has an HIBPA segment: some with HIBPA,
        // none without it.
        const bool hatBpd = !antwort.segmente(QStringLiteral("HIBPA")).isEmpty();
        EXPECT_EQ(!bpd.geschaeftsvorfaelle.isEmpty(), hatBpd);
        // Each HITANS segment on its own must yield at least one method. On failure, the first 60
        // characters of the segment written back identify it.
        for (const FinTS::Segment& s : antwort.segmente(QStringLiteral("HITANS")))
            EXPECT_FALSE(FinTS::tanVerfahren(s).verfahren.isEmpty()) << FinTS::schreibe(s).left(60).toStdString();
        const FinTS::Benutzerparameter upd = FinTS::benutzerparameter(antwort);
        // Every HIUPD segment must yield one account, so the reader may drop none.
        EXPECT_EQ(upd.konten.size(), antwort.segmente(QStringLiteral("HIUPD")).size());
    }
}

TEST_F(FinTSParameterdaten, UserParameterDataReadIntoAccounts)
{
    {
        SCOPED_TRACE("Sparkasse");
        // This reply is a binary file fed straight to FinTSLeser, with no transcript or text
        // conversion.
        const FinTS::Benutzerparameter upd = FinTS::benutzerparameter(FinTS::lies(
            FinTSLeser::lies(test::dateiLesen(m_ordner + QStringLiteral("/python-fints/basic_complicated.bin")))));
        EXPECT_EQ(upd.benutzerkennung, QStringLiteral("2233445566"));
        EXPECT_EQ(upd.updVersion, 0);
        EXPECT_FALSE(upd.benutzername.has_value());
        EXPECT_EQ(upd.kundensystemID, QStringLiteral("oIm3BlHv6mQBAADYgbPpp+kWrAQA"));
        ASSERT_EQ(upd.konten.size(), 2);
        const FinTS::GemeldetesKonto& spar = upd.konten.at(0);
        EXPECT_EQ(spar.kontonummer, QStringLiteral("0987654321"));
        EXPECT_FALSE(spar.unterkonto.has_value());
        EXPECT_EQ(spar.bankleitzahl, QStringLiteral("15050500"));
        EXPECT_EQ(spar.iban, QStringLiteral("DE78150505000987654321"));
        EXPECT_EQ(spar.kundenID, QStringLiteral("3344556677"));
        // art() gives spar here, and namensvorschlag gives the name shown for that account.
        EXPECT_EQ(spar.art(), FinTS::Kontoart::spar);
        EXPECT_EQ(spar.inhaber, QStringLiteral("McZeus Hermes"));
        EXPECT_EQ(spar.namensvorschlag(), QStringLiteral("Sparkassenbuch"));
        // The id joins bank code, account number and the empty sub-account with hyphens, hence the
        // trailing hyphen.
        EXPECT_EQ(spar.id(), QStringLiteral("15050500-0987654321-"));
        EXPECT_TRUE(spar.kann(QStringLiteral("HKSAL")));
        EXPECT_TRUE(spar.kann(QStringLiteral("HKCAZ")));
        // The savings account may not do HKCCS while the giro account below may, so kann answers
        // per account.
        EXPECT_FALSE(spar.kann(QStringLiteral("HKCCS")));
        const FinTS::GemeldetesKonto& giro = upd.konten.at(1);
        EXPECT_EQ(giro.art(), FinTS::Kontoart::giro);
        EXPECT_TRUE(giro.kann(QStringLiteral("HKCCS")));
        EXPECT_TRUE(giro.kann(QStringLiteral("HKEKP")));
        // The holder is found even though the IBAN is given in lower case and split by spaces.
        EXPECT_EQ(
            FinTS::inhaber(QStringLiteral("de58 1505 0500 1234 5678 90"), upd.konten), QStringLiteral("McZeus Hermes"));
        const FinTS::Kontobezug bezug = FinTS::Kontobezug::aus(giro);
        EXPECT_EQ(bezug.iban, giro.iban);
        EXPECT_FALSE(bezug.bic.has_value());
        EXPECT_TRUE(bezug.darf(QStringLiteral("HKCDE")));
        EXPECT_FALSE(bezug.darf(QStringLiteral("HKWPD")));
    }
    {
        SCOPED_TRACE("ING");
        const FinTS::Benutzerparameter upd = FinTS::benutzerparameter(
            antwortAusTranskript(m_ordner, QStringLiteral("phpfints/ingdiba/sepa-accounts.transcript"), 3));
        ASSERT_FALSE(upd.konten.isEmpty());
        const FinTS::GemeldetesKonto& konto = upd.konten.front();
        EXPECT_EQ(konto.iban, QStringLiteral("DE63500105171234567890"));
        EXPECT_EQ(konto.kontoart, std::nullopt);
        // namensvorschlag still gives Girokonto although no account kind was sent.
        EXPECT_EQ(konto.namensvorschlag(), QStringLiteral("Girokonto"));
        EXPECT_EQ(konto.inhaber, QStringLiteral("NUTZER, NAME"));
        EXPECT_TRUE(konto.kann(QStringLiteral("HKKAZ")));
    }
}

TEST_F(FinTSParameterdaten, CapturedTanMediaListsRead)
{
    {
        SCOPED_TRACE("DKB, HITAB 4");
        const FinTS::Antwort antwort
            = antwortAusTranskript(m_ordner, QStringLiteral("phpfints/dkb/tan-methods-and-media.transcript"), 6);
        const QList<FinTS::Segment> hitab = antwort.segmente(QStringLiteral("HITAB"));
        // There is exactly one HITAB segment, and its two media keep the order in which they were
        // sent.
        ASSERT_EQ(hitab.size(), 1);
        const QList<FinTS::TanMedium> medien = FinTS::tanMedien(hitab.front());
        ASSERT_EQ(medien.size(), 2);
        EXPECT_EQ(medien.at(0).bezeichnung, QStringLiteral("pushtan"));
        EXPECT_EQ(medien.at(1).bezeichnung, QStringLiteral("SomePhone1"));
        EXPECT_EQ(medien.at(1).kategorie, QStringLiteral("A"));
        EXPECT_TRUE(medien.at(1).istAktiv());
        EXPECT_FALSE(medien.at(1).handynummer.has_value());
    }
    {
        SCOPED_TRACE("Volksbank, HITAB 3");
        const FinTS::Antwort antwort = antwortAusText(m_ordner, QStringLiteral("hbci4java/bpd/bpd-tanmedialist.txt"));
        const QList<FinTS::TanMedium> medien = FinTS::tanMedien(antwort.segmente(QStringLiteral("HITAB")).front());
        ASSERT_EQ(medien.size(), 2);
        EXPECT_EQ(medien.at(0).kategorie, QStringLiteral("G"));
        EXPECT_EQ(medien.at(0).bezeichnung, QStringLiteral("VR-NetworldCard"));
        EXPECT_EQ(medien.at(1).kategorie, QStringLiteral("M"));
        EXPECT_EQ(medien.at(1).bezeichnung, QStringLiteral("mobileTAN"));
        EXPECT_FALSE(medien.at(1).gueltigBis.has_value());
    }
}

TEST(FinTSBenutzerparameter, AccountRulesOfHiupd)
{
    // 27 and 26 characters sit on either side of the rule of zusammengesetzterName. A first part
    // of 27 is joined directly, a shorter one is joined with a blank, and an empty first part
    // gives the second part alone.
    const QString a27(27, u'A');
    const QString a26(26, u'A');
    EXPECT_EQ(FinTS::zusammengesetzterName(a27, QStringLiteral("B")), a27 + QStringLiteral("B"));
    EXPECT_EQ(FinTS::zusammengesetzterName(a26, QStringLiteral("B")), a26 + QStringLiteral(" B"));
    EXPECT_EQ(FinTS::zusammengesetzterName(QString(), QStringLiteral("B")), QStringLiteral("B"));

    struct Art
    {
        std::optional<int> nummer;
        FinTS::Kontoart art;
    };
    // Numbers 1, 10, 58 and 89 map to their kinds. Zero, 90, a negative number and no number at
    // all fall to sonstige.
    const Art arten[] = { { 1, FinTS::Kontoart::giro }, { 10, FinTS::Kontoart::spar },
        { 58, FinTS::Kontoart::kreditkarte }, { 89, FinTS::Kontoart::versicherung }, { 0, FinTS::Kontoart::sonstige },
        { 90, FinTS::Kontoart::sonstige }, { -3, FinTS::Kontoart::sonstige },
        { std::nullopt, FinTS::Kontoart::sonstige } };
    for (const Art& a : arten)
        EXPECT_EQ(FinTS::kontoart(a.nummer), a.art) << a.nummer.value_or(-999);
    EXPECT_EQ(FinTS::symbol(FinTS::Kontoart::kreditkarte), QStringLiteral("creditcard"));
    EXPECT_EQ(FinTS::bezeichnung(FinTS::Kontoart::sonstige), QStringLiteral("Konto"));
    // fromRaw maps the text form back to the enum value.
    EXPECT_EQ(fromRaw<FinTS::Kontoart>(QStringLiteral("bauspar")), FinTS::Kontoart::bauspar);

    // Parses one segment from wire text and reads it as an account. The optional is empty when the
    // segment is not accepted.
    const auto konto = [](const QString& text) { return FinTS::konto(FinTSLeser::lies(text).segmente.front()); };
    // In version 6 the repeated HKSAL is kept once, and neither HKABCD nor the trailing 1000:EUR
    // group appears, so only HKSAL and HKCCS remain.
    const FinTS::GemeldetesKonto v6 = *konto(QStringLiteral(
        "HIUPD:5:6:4+123::280:10020030+DE02+K1+1+EUR+Max+Muster+P++HKSAL:1+HKCCS:1+HKSAL:1+HKABCD:1+1000:EUR'"));
    EXPECT_EQ(v6.erlaubteVorfaelle, (QStringList { QStringLiteral("HKSAL"), QStringLiteral("HKCCS") }));
    // Kind 1 gives giro, and namensvorschlag returns the product text P.
    EXPECT_EQ(v6.art(), FinTS::Kontoart::giro);
    EXPECT_EQ(v6.namensvorschlag(), QStringLiteral("P"));
    // Version 5 has no IBAN field, so K1 lands in kundenID and P in produkt, each one field
    // earlier than in version 6.
    const FinTS::GemeldetesKonto v5
        = *konto(QStringLiteral("HIUPD:5:5:4+123::280:10020030+K1+1+EUR+Max+Muster+P++HKSAL:1'"));
    EXPECT_EQ(v5.kundenID, QStringLiteral("K1"));
    EXPECT_EQ(v5.produkt, QStringLiteral("P"));
    EXPECT_FALSE(v5.iban.has_value());
    // Without a kind: a depot when only the holdings may be fetched, otherwise "Konto".
    const struct
    {
        const char* upd;
        FinTS::Kontoart art;
    } ohneArt[] = {
        { "HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++Depot++HKWPD:1'", FinTS::Kontoart::depot },
        { "HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++++HKWPD:1+HKSAL:1'", FinTS::Kontoart::depot },
        { "HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++++HKWPD:1+HKKAZ:1'", FinTS::Kontoart::sonstige },
        { "HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++++HKWPD:1+HKCAZ:1'", FinTS::Kontoart::sonstige },
        { "HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++++HKSAL:1'", FinTS::Kontoart::sonstige },
        // A kind the bank names wins.
        { "HIUPD:5:6:4+4711::280:10020030++K1+10+EUR+Max++++HKWPD:1'", FinTS::Kontoart::spar },
    };
    for (const auto& fall : ohneArt) {
        const std::optional<FinTS::GemeldetesKonto> k = konto(QString::fromLatin1(fall.upd));
        ASSERT_TRUE(k) << fall.upd;
        EXPECT_EQ(k->art(), fall.art) << fall.upd;
    }
    // Without a kind, a depot gets the name suggestion Wertpapierdepot.
    EXPECT_EQ(konto(QStringLiteral("HIUPD:5:6:4+4711::280:10020030++K1++EUR+Max++++HKWPD:1'"))->namensvorschlag(),
        QStringLiteral("Wertpapierdepot"));

    // A segment carrying only the account number still yields an account: the country code takes
    // the value shown and the bank code stays empty.
    const FinTS::GemeldetesKonto kurz = *konto(QStringLiteral("HIUPD:5:6:4+123'"));
    EXPECT_EQ(kurz.laendercode, QStringLiteral("280"));
    EXPECT_TRUE(kurz.bankleitzahl.isEmpty());
    // An empty account number makes the segment unusable, so no account is returned.
    EXPECT_FALSE(konto(QStringLiteral("HIUPD:5:6:4+::280:1+DE02'")).has_value());

    // In this full reply HIUPA supplies user ID, version and name. Of the two HISYN segments the
    // second is empty, and the result carries no system ID.
    const FinTS::Benutzerparameter upd = FinTS::benutzerparameter(FinTS::lies(FinTSLeser::lies(
        QStringLiteral("HIRMG:2:2+0010::ok'HIUPA:3:4:4+user+3+0+Name'HISYN:4:4:5+ID1'HISYN:5:4:5+'"))));
    EXPECT_EQ(upd.benutzerkennung, QStringLiteral("user"));
    EXPECT_EQ(upd.updVersion, 3);
    EXPECT_EQ(upd.benutzername, QStringLiteral("Name"));
    EXPECT_FALSE(upd.kundensystemID.has_value());
}

TEST(FinTSBenutzerparameter, AHugeHiupdKeepsEachTransactionOnceInOrder)
{
    // A hostile reply may list hundreds of thousands of transactions for one account; checking
    // each against the list so far would take hours.
    const int anzahl = 400'000;
    // Builds a five-letter base-26 code from n, with the last letter least significant: 0 gives
    // AAAAA and 27 gives AAABB. 400 000 is below 26^5 = 11 881 376, so every code is distinct.
    const auto kennung = [](int n) {
        QString k(5, u'A');
        for (qsizetype i = 4; i >= 0; --i, n /= 26)
            k[i] = QChar(u'A' + n % 26);
        return k;
    };
    // The account group follows the wire form: number, empty sub-account, country, bank code.
    QList<FinTS::Element> elemente { FinTS::Element::gruppe(
        { QStringLiteral("123"), QString(), QStringLiteral("280"), QStringLiteral("10020030") }) };
    // These eight empty elements fill the fields that lie between the account group and the
    // transaction list in version 6, as in the v6 string above.
    for (int i = 0; i < 8; ++i)
        elemente.append(FinTS::Element::leer());
    for (int n = 0; n < anzahl; ++n)
        elemente.append(FinTS::Element::gruppe({ kennung(n), QStringLiteral("1") }));
    // Repeats the first 1000 codes, which the reader must drop.
    for (int n = 0; n < 1000; ++n)
        elemente.append(FinTS::Element::gruppe({ kennung(n), QStringLiteral("1") }));

    // The header is HIUPD with number 5, version 6 and reference 4.
    const std::optional<FinTS::GemeldetesKonto> k
        = FinTS::konto(FinTS::Segment { FinTS::Kopf { QStringLiteral("HIUPD"), 5, 6, 4 }, elemente });
    ASSERT_TRUE(k.has_value());
    // The count shows that all 1000 repeats were removed, and the three spot checks show that the
    // order is kept.
    ASSERT_EQ(k->erlaubteVorfaelle.size(), anzahl);
    EXPECT_EQ(k->erlaubteVorfaelle.front(), kennung(0));
    EXPECT_EQ(k->erlaubteVorfaelle.at(12345), kennung(12345));
    EXPECT_EQ(k->erlaubteVorfaelle.back(), kennung(anzahl - 1));
}
