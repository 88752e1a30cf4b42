// The banking service end to end: a job thread, the real TAN coordinator with the prompt
// bridge answered by the test, and the scripted bank behind a loopback HTTPS server.

#include "app/FinTSTanBlatt.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSSyntax.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "support/SkriptBank.h"
#include "support/TestHttpsServer.h"
#include "support/TestUhr.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

const QString blz = u"12345678"_s;
const QString iban = u"DE02120300000000202051"_s;

// The logon reply: accepted without SCA, parameter data with pushTAN, what the test adds, and
// the account's user parameter data allowing everything.
QString anmeldung(const QString& parameter, const QString& erlaubt = {})
{
    return u"HIRMG:2:2+0010::Nachricht entgegengenommen.'"
           u"HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'HITAN:4:7:5+4++noref+nochallenge'"
           u"HIBPA:10:3:3+78+280:12345678+Testbank eG+3+1+300'"
           u"HITANS:11:7:3+1+1+1+J:N:0:921:2:PUSHTAN2.0:HHD:1:pushTAN 2.0:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:2:N:1:::"
           u":N:N'"
           u"HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung:'HITABS:13:4:3+1+1+0'"_s
        + parameter + u"HIUPD:50:6:3+1234567890::280:12345678+"_s + iban
        + u"+test?@user+1+EUR+Erika Muster++Girokonto"_s + erlaubt + u'\'';
}

test::BankSchritt schritt(const QString& antwort)
{
    test::BankSchritt s;
    s.antwort = test::segmente(u"HIRMG:2:2+0010::Nachricht entgegengenommen.'"_s + antwort);
    return s;
}

const QString dialogEnde = u"HIRMS:3:2:3+0100::Dialog beendet.'"_s;

class DienstHttpsTest : public test::HttpsServerTest
{
protected:
    void SetUp() override
    {
        HttpsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ordner.isValid());
        buch = std::make_unique<Protokoll>(ordner.filePath(u"log"_s), true);
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.ini"_s));
        Bankzugang z;
        z.bankleitzahl = blz;
        z.adresse = server->url(u"/fints"_s).toString();
        z.benutzerkennung = u"test@user"_s;
        z.tanVerfahren = u"921"_s;
        z.tanMedium = u"Handy"_s;
        z.institut = u"Testbank"_s;
        BankZugangSpeicher::sichere(z, bund);
    }

    void TearDown() override
    {
        FinTSDienst::warteAufAbmeldungen();
        vermittler.reset();
        if (!buch)
            return;
        // No fragment of the PIN or a TAN in the day log, plainly or escaped.
        QString alles;
        for (const QString& datei : buch->dateien()) {
            QFile f(datei);
            if (f.open(QIODevice::ReadOnly))
                alles += QString::fromUtf8(f.readAll());
        }
        EXPECT_FALSE(alles.isEmpty());
        for (const QString& form : { pin, FinTSSyntax::entwerte(pin) })
            EXPECT_FALSE(alles.contains(form)) << "the log holds " << form.toStdString();
    }

    // Puts the scripted bank behind the HTTPS server; requests numbered in `stumm` (from 0) get
    // no reply.
    void bedienMit(test::SkriptBank& bank, QSet<int> stumm = {})
    {
        server->antworte = [this, versand = bank.versand(), stumm](const test::TestAnfrage& a) {
            const int n = anfragen++;
            // After a lost reply the bank's side of the dialog is gone: later requests fail.
            if (!stumm.isEmpty() && n > *std::min_element(stumm.begin(), stumm.end()) && !stumm.contains(n))
                return test::TestAntwort { 500, "Dialog unbekannt", false, {} };
            // The script sees every request, also those whose reply then gets lost.
            const FinTS::Nachricht nachricht = FinTSLeser::lies(QByteArray::fromBase64(a.koerper));
            const FinTSTransport::Sendeergebnis e = versand(nachricht, u"https://bank"_s, {});
            if (stumm.contains(n))
                return test::TestAntwort { 200, {}, true, {} };
            return test::TestAntwort { 200, FinTS::daten(e.antwort).value_or(QByteArray()).toBase64(), false, {} };
        };
    }

    FinTSDienst::Umgebung umgebung()
    {
        FinTSDienst::Umgebung u;
        u.zusaetzlicheStammzertifikate = { zertifikate->ca };
        u.frist = std::chrono::seconds(10);
        u.uhr = &uhr;
        u.buch = buch.get();
        u.schluesselbund = &bund;
        u.einstellungen = einstellungen.get();
        u.ordner = ordner.path();
        u.jetzt = [] { return QDateTime(QDate(2026, 11, 17), QTime(10, 0)); };
        return u;
    }

    // Answers the PIN question on the GUI thread while the job waits.
    void gibPin()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufText(); }, 20000));
        EXPECT_EQ(vermittler.request(), TanRequest::pinEingeben(u"Testbank"_s));
        vermittler.submit(pin);
    }

    BankAccount giro() const
    {
        BankAccount k = BankAccount::neu(blz, iban, u"Giro"_s);
        k.iban = iban;
        k.accountNumber = u"1234567890"_s;
        k.bic = u"BYLADEM1001"_s;
        return k;
    }

    QTemporaryDir ordner;
    std::unique_ptr<Protokoll> buch;
    std::unique_ptr<Einstellungen> einstellungen;
    SpeicherSchluesselbund bund;
    test::TestUhr uhr;
    TanCoordinator vermittler;
    std::shared_ptr<FinTSTanBlatt> blatt = std::make_shared<FinTSTanBlatt>(&vermittler);
    const QString pin = u"12'?+:@3"_s;
    const FinTSDienst::Produkt produkt { u"PQTESTPRODUKT"_s, u"1.0"_s };
    int anfragen = 0;
};

TEST_F(DienstHttpsTest, FetchWithAskedPin)
{
    test::SkriptBank bank(pin,
        { schritt(anmeldung(u"HISALS:22:5:3+1+1'"_s, u"++HKSAL:1"_s)),
            schritt(u"HISAL:4:5:3+1234567890::280:12345678+Giro+EUR+C:123,45:EUR:20261116'"_s), schritt(dialogEnde) });
    bedienMit(bank);
    test::Hintergrundauftrag<FinTSDienst::Abruf> job([&](std::stop_token stopp) {
        return FinTSDienst::abrufen({ giro() }, 90, produkt, blatt, {}, {}, stopp, umgebung());
    });
    gibPin();
    ASSERT_TRUE(job.warte());
    const FinTSDienst::Abruf abruf = job.wert();
    ASSERT_EQ(abruf.konten.size(), 1);
    EXPECT_EQ(abruf.konten.front().balance, *Decimal::parse(u"123.45"));
    EXPECT_EQ(server->anfragen.size(), 3);
    EXPECT_TRUE(bank.fertig());
    // The asked PIN is not stored.
    EXPECT_FALSE(BankZugangSpeicher::lies(blz + u":test@user"_s, bund)->pin);
}

// The user cancels at the prompt while the second page is on its way: the job ends as
// stopped, and nothing more reaches the bank, not even the logoff.
TEST_F(DienstHttpsTest, CancelDuringTheSecondPage)
{
    const QString seite = u"HIRMS:3:2:3+3040::Weitere Umsätze.:P1'HIKAZ:4:7:3+@0@'"_s;
    test::SkriptBank bank(
        pin, { schritt(anmeldung(u"HIKAZS:21:7:3+1+1+0+360:J:N'"_s)), schritt(seite), schritt(seite) });
    bedienMit(bank, { 2 });
    test::Hintergrundauftrag<FinTSDienst::Abruf> job([&](std::stop_token stopp) {
        return FinTSDienst::abrufen({ giro() }, 90, produkt, blatt, {}, {}, stopp, umgebung());
    });
    vermittler.setzeAbbruch([&] { job.stoppe(); });
    gibPin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->anfragen.size() == 3; }, 20000));
    vermittler.cancel();
    ASSERT_TRUE(job.warte());
    EXPECT_TRUE(job.ausgang().abgebrochen());
    QTest::qWait(300);
    EXPECT_EQ(server->anfragen.size(), 3);
}

// The bank keeps silent after the transfer went out: the outcome is unknown; the logoff runs
// on its own afterwards.
TEST_F(DienstHttpsTest, SilentAfterTheTransfer)
{
    const QString sepa = u"HISPAS:27:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'HICCSS:28:1:3+1+1+0'"_s;
    test::SkriptBank bank(pin, { schritt(anmeldung(sepa)), schritt(u"HIRMS:3:2:3+0020::Auftrag ausgeführt.'"_s) });
    bedienMit(bank, { 1 });
    Zahlungsauftrag auftrag;
    auftrag.empfaenger = u"Max Mustermann"_s;
    auftrag.iban = u"DE89370400440532013000"_s;
    auftrag.betrag = *Decimal::parse(u"12.50");
    FinTSDienst::Umgebung u = umgebung();
    u.frist = std::chrono::milliseconds(1500);
    test::Hintergrundauftrag<FinTSDienst::Erteilt> job(
        [&](std::stop_token stopp) { return FinTSDienst::erteile(auftrag, giro(), produkt, blatt, {}, stopp, u); });
    gibPin();
    ASSERT_TRUE(job.warte());
    try {
        job.wert();
        ADD_FAILURE() << "the transfer counted as answered";
    } catch (const FinTSDienst::Fehler& f) {
        EXPECT_EQ(f.fall(), FinTSDienst::Fehler::Fall::ausgangUnklar);
    }
    // The logoff still goes out, in a job of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->anfragen.size() == 3; }, 20000));
    EXPECT_TRUE(QByteArray::fromBase64(server->anfragen.at(2).koerper).contains("HKEND"));
}

} // namespace
