/*
 * Tests FinTSTanBlatt, which turns FinTS TAN challenges, name-check results and bank markup into
 * the texts of TanRequest questions, and which passes PIN, TAN and confirmation questions from a
 * job thread to a TanCoordinator. The static helpers anzeige, erklaerung, klartext and anlass are
 * checked with case tables. The blocking calls run in test::Hintergrundauftrag workers that hold a
 * stop_token. Meanwhile the test thread polls the coordinator with QTest::qWaitFor, answers it
 * with submit, bejahe or cancel, and then waits for the worker's result.
 */
#include "app/FinTSTanBlatt.h"

#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Builds a TAN procedure with a fixed security function. Only the name varies, because the generic
// request texts below quote it.
FinTS::TanVerfahren verfahren(const QString& name)
{
    FinTS::TanVerfahren v;
    v.sicherheitsfunktion = u"942"_s;
    v.name = name;
    return v;
}

// Builds a TAN challenge with a fixed process value and the given challenge text, which may be
// absent.
FinTS::TanAufforderung aufforderung(std::optional<QString> challenge)
{
    FinTS::TanAufforderung a;
    a.prozess = u"4"_s;
    a.challenge = std::move(challenge);
    return a;
}

} // namespace

TEST(FinTSTanBlatt, RequestTexts)
{
    struct Fall
    {
        std::optional<QString> challenge;
        std::optional<FinTS::TanVerfahren> verfahren;
        QString text;
    };
    // A real challenge is shown as given. "nochallenge", an empty challenge or no challenge fall
    // back to a generic sentence, which names the procedure only when one is known. No case here
    // yields a picture.
    const Fall faelle[] = {
        { u"Bitte bestätigen Sie den Auftrag in Ihrer App."_s, verfahren(u"SecureGo plus"_s),
            u"Bitte bestätigen Sie den Auftrag in Ihrer App."_s },
        { u"nochallenge"_s, verfahren(u"SecureGo plus"_s), u"Die Bank verlangt eine Freigabe über SecureGo plus."_s },
        { u""_s, verfahren(u"pushTAN 2.0"_s), u"Die Bank verlangt eine Freigabe über pushTAN 2.0."_s },
        { std::nullopt, std::nullopt, u"Die Bank verlangt eine Freigabe."_s },
        { u"nochallenge"_s, std::nullopt, u"Die Bank verlangt eine Freigabe."_s },
    };
    for (const Fall& f : faelle) {
        // Labels each iteration by its expected text, so a failing case can be told apart from the
        // others.
        SCOPED_TRACE(f.text.toStdString());
        const TanRequest::EnterTAN a = FinTSTanBlatt::anzeige(aufforderung(f.challenge), f.verfahren);
        EXPECT_EQ(a.text, f.text);
        EXPECT_FALSE(a.bild);
    }
}

TEST(FinTSTanBlatt, ChallengeWithInlinePictureShowsThePicture)
{
    // The challenge comes from a sample data file and is read as Latin-1, so each byte becomes one
    // character.
    PQ_TESTDATA_OR_SKIP(datei, u"fints/hbci4java/secmech/TestQRCode-001.txt"_s);
    const TanRequest::EnterTAN a
        = FinTSTanBlatt::anzeige(aufforderung(QString::fromLatin1(test::dateiLesen(datei))), verfahren(u"QR"_s));
    // The picture embedded in the challenge comes out as PNG bytes. The text keeps the readable
    // part, starting with the procedure title, and loses the CHLGUC marker.
    ASSERT_TRUE(a.bild);
    EXPECT_TRUE(a.bild->startsWith("\x89PNG"));
    EXPECT_TRUE(a.text.startsWith(u"chipTAN-QR\nTAN-Nummer"_s)) << a.text.toStdString();
    EXPECT_FALSE(a.text.contains(u"CHLGUC"_s));
}

TEST(FinTSTanBlatt, NameCheckExplanation)
{
    using E = FinTS::Pruefergebnis;
    const QString schluss
        = u"Wenn Sie fortfahren, wird die Überweisung ausgeführt. Zurückholen lässt sie sich dann nicht."_s;
    struct Fall
    {
        std::optional<E> ergebnis;
        std::optional<QString> name;
        std::optional<QString> grund;
        QString text;
    };
    // With no result, or with a match that carries only an empty name and reason, the text says
    // there is no clear result. naheDran quotes the name the payee's bank holds, and
    // keineUebereinstimmung appends the bank's reason. Every text ends with the same closing
    // warning.
    const Fall faelle[] = {
        { std::nullopt, std::nullopt, std::nullopt,
            u"Zum Empfänger liegt kein eindeutiges Prüfergebnis vor. "_s + schluss },
        { E::uebereinstimmung, u""_s, u""_s, u"Zum Empfänger liegt kein eindeutiges Prüfergebnis vor. "_s + schluss },
        { E::naheDran, u"Max Mustermann"_s, std::nullopt,
            u"Die Bank des Empfängers führt dieses Konto auf „Max Mustermann“. Der von Ihnen eingetippte Name weicht "
            u"leicht ab. "_s
                + schluss },
        { E::keineUebereinstimmung, std::nullopt, u"Konto erloschen."_s,
            u"Der von Ihnen eingetippte Name passt nicht zu diesem Konto. Konto erloschen. "_s + schluss },
        { E::nichtMoeglich, std::nullopt, std::nullopt,
            u"Der Name ließ sich nicht prüfen – etwa weil die Bank des Empfängers außerhalb des SEPA-Raums liegt. "_s
                + schluss },
        { E::ausstehend, std::nullopt, std::nullopt,
            u"Die Bank des Empfängers hat nicht rechtzeitig geantwortet. "_s + schluss },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        // Only the fields that feed the explanation are set; the rest keep their defaults.
        FinTS::Namensabgleich a;
        a.ergebnis = f.ergebnis;
        a.abweichenderName = f.name;
        a.grund = f.grund;
        EXPECT_EQ(FinTSTanBlatt::erklaerung(a), f.text);
    }
}

TEST(FinTSTanBlatt, BankMarkupBecomesPlainText)
{
    // Tags are dropped, br becomes one line break and a paragraph boundary a blank line. Named,
    // decimal and hex entities are decoded, tag case does not matter, and a link keeps only its
    // visible text.
    const std::pair<QString, QString> faelle[] = {
        { u"Der Name <b>passt nicht</b>.<br>Bitte prüfen."_s, u"Der Name passt nicht.\nBitte prüfen."_s },
        { u"<p>Erster Absatz</p><p>Zweiter &amp; letzter</p>"_s, u"Erster Absatz\n\nZweiter & letzter"_s },
        { u"<P>Groß<BR/>geschrieben</P>"_s, u"Groß\ngeschrieben"_s },
        { u"&lt;script&gt; bleibt Text &#228;&#x20AC;"_s, u"<script> bleibt Text ä€"_s },
        { u"<a href=\"https://phish.example\">Hier klicken</a>"_s, u"Hier klicken"_s },
        { u"ohne Auszeichnung"_s, u"ohne Auszeichnung"_s },
    };
    for (const auto& [roh, klar] : faelle)
        EXPECT_EQ(FinTSTanBlatt::klartext(roh), klar) << roh.toStdString();
}

// Every question names the bank and what it is for: the bank given when the bridge is made,
// replaced by the one the dialog names before its logon; either part alone stands by itself.
TEST(FinTSTanBlatt, QuestionsNameTheBankAndTheOperation)
{
    EXPECT_EQ(FinTSTanBlatt::anlass(u"Testbank"_s, u"Umsätze abrufen"_s), u"Testbank – Umsätze abrufen"_s);
    EXPECT_EQ(FinTSTanBlatt::anlass(QString(), u"Anmeldung"_s), u"Anmeldung"_s);
    EXPECT_EQ(FinTSTanBlatt::anlass(u"Testbank"_s, QString()), u"Testbank"_s);
    EXPECT_EQ(FinTSTanBlatt::anlass(QString(), QString()), QString());

    TanCoordinator vermittler;
    FinTSTanBlatt blatt(&vermittler, u"Überweisung senden"_s, u"Vorgabe"_s);
    EXPECT_EQ(blatt.anlass(), u"Vorgabe – Überweisung senden"_s);
    blatt.fuerBank(u"Sparkasse KölnBonn"_s);
    blatt.fuerBank(QString()); // an empty name changes nothing
    const FinTS::TanAufforderung frage = aufforderung(u"Bitte TAN eingeben"_s);
    // tanEingeben blocks until the coordinator is answered. It therefore runs on a worker, while
    // this thread waits until the coordinator says it expects text.
    test::Hintergrundauftrag<std::optional<QString>> tan(
        [&](std::stop_token stopp) { return blatt.tanEingeben(frage, std::nullopt, stopp); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufText(); }, 5000));
    // The question carries the challenge text and the bank set by fuerBank, not the default passed
    // to the constructor.
    EXPECT_EQ(vermittler.request(),
        TanRequest::enterTAN(u"Bitte TAN eingeben"_s).mitAnlass(u"Sparkasse KölnBonn – Überweisung senden"_s));
    vermittler.submit(u"123456"_s);
    ASSERT_TRUE(tan.warte());
    // Called on the test thread with a default stop token. It returns before the check below, and
    // the request it posts carries the same bank and operation.
    blatt.freigabeAbwarten(frage, std::nullopt, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.request().has_value(); }, 5000));
    EXPECT_EQ(vermittler.request()->anlass, u"Sparkasse KölnBonn – Überweisung senden"_s);
}

// The questions of a job thread reach the coordinator and come back with the user's answer;
// a stop of the job ends a waiting question at once.
TEST(FinTSTanBlatt, QuestionsThroughTheCoordinator)
{
    TanCoordinator vermittler;
    FinTSTanBlatt blatt(&vermittler);

    test::Hintergrundauftrag<std::optional<QString>> pin(
        [&](std::stop_token stopp) { return blatt.pinEingeben(u"Testbank"_s, stopp); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufText(); }, 5000));
    EXPECT_EQ(vermittler.request(), TanRequest::pinEingeben(u"Testbank"_s));
    // A PIN full of punctuation must arrive at the caller unchanged.
    vermittler.submit(u"12'?+:@3"_s);
    ASSERT_TRUE(pin.warte());
    EXPECT_EQ(pin.wert(), std::optional<QString>(u"12'?+:@3"_s));

    test::Hintergrundauftrag<std::optional<QString>> gestoppt(
        [&](std::stop_token stopp) { return blatt.pinEingeben(u"Testbank"_s, stopp); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufText(); }, 5000));
    // Stopping the worker's token ends the waiting pinEingeben with no value, although the
    // coordinator was never answered.
    gestoppt.stoppe();
    ASSERT_TRUE(gestoppt.warte(5000));
    EXPECT_EQ(gestoppt.wert(), std::nullopt);

    FinTS::Namensabgleich abgleich;
    abgleich.ergebnis = FinTS::Pruefergebnis::keineUebereinstimmung;
    // The bank's HTML explanation appears in the hint as plain text, with br turned into a line
    // break and the tags removed.
    abgleich.aufklaerungstext = u"<p>Achtung:<br>Der Name <b>weicht ab</b>.</p>"_s;
    test::Hintergrundauftrag<bool> ja(
        [&](std::stop_token stopp) { return blatt.namensabgleichBestaetigen(abgleich, stopp); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufEntscheidung(); }, 5000));
    ASSERT_TRUE(vermittler.request());
    // A name check is a yes/no decision, so the request holds an EmpfaengerPruefen case, and the
    // coordinator waits for a decision rather than for text.
    const auto* frage = std::get_if<TanRequest::EmpfaengerPruefen>(&vermittler.request()->fall);
    ASSERT_TRUE(frage);
    EXPECT_EQ(frage->titel, u"Name stimmt nicht"_s);
    EXPECT_EQ(frage->hinweis, std::optional<QString>(u"Achtung:\nDer Name weicht ab."_s));
    vermittler.bejahe();
    ASSERT_TRUE(ja.warte());
    EXPECT_TRUE(ja.wert());

    // A cancel stops the job first (abbruch), so the asker sees a stop, not a plain "no".
    test::Hintergrundauftrag<bool> nein([&](std::stop_token stopp) {
        // Yields true if the user agreed or a stop was requested. A true result after cancel
        // therefore shows that the stop reached the worker.
        return blatt.namensabgleichBestaetigen(abgleich, stopp) || stopp.stop_requested();
    });
    // The callback given here is what cancel triggers; it stops this worker's token.
    vermittler.setzeAbbruch([&] { nein.stoppe(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufEntscheidung(); }, 5000));
    vermittler.cancel();
    ASSERT_TRUE(nein.warte());
    EXPECT_TRUE(nein.wert());
    vermittler.reset();
}
