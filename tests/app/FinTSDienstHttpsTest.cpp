// The banking service end to end: a job thread, the real TAN coordinator with the prompt
// bridge answered by the test, and the scripted bank behind a loopback HTTPS server.

#include "app/FinTSTanBlatt.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSFehler.h"
#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNachricht.h"
#include "fints/message/FinTSSepaAuftraege.h"
#include "fints/message/FinTSSyntax.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "store/Kontoauszugsablage.h"
#include "support/Abmeldungen.h"
#include "support/FinTSAufzeichnungen.h"
#include "support/SkriptBank.h"
#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"
#include "support/TestUhr.h"

#include <QRegularExpression>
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

// Wire text of a binary element holding `inhalt` (Latin-1 text or bytes).
QString binaer(const QByteArray& inhalt)
{
    return u'@' + QString::number(inhalt.size()) + u'@' + QString::fromLatin1(inhalt);
}

// The first business segment of each request after the logon ("" for a bare TAN poll).
QStringList vorfaelle(const test::SkriptBank& bank)
{
    QStringList liste;
    const QList<test::BankAnfrage> anfragen = bank.anfragen();
    for (qsizetype i = 1; i < anfragen.size(); ++i) {
        QStringList k = anfragen.at(i).kennungen();
        k.removeAll(u"HKTAN"_s);
        liste.append(k.value(0));
    }
    return liste;
}

// A standing order held at the bank (HICDB) to Max Mustermann, monthly from 2026-01-01.
QString gehaltenerAuftrag(const QString& kennung, const QString& betrag)
{
    const QString pain = u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn>"
                         u"<PmtInf><CdtTrfTxInf><Amt><InstdAmt Ccy=\"EUR\">"_s
        + betrag
        + u"</InstdAmt></Amt><Cdtr><Nm>Max Mustermann</Nm></Cdtr><CdtrAcct><Id><IBAN>DE89370400440532013000</IBAN>"
          u"</Id></CdtrAcct></CdtTrfTxInf></PmtInf></CstmrCdtTrfInitn></Document>"_s;
    return u"HICDB:4:1:3+DE02120300000000202051:BYLADEM1001+sepade?:xsd?:pain.001.001.03.xsd+"_s
        + binaer(pain.toUtf8()) + u'+' + kennung + u"+20260101:M:1:1+J+J+J'"_s;
}

// What the job threw, when it threw an E.
template <class E, class T> std::optional<E> wurf(const test::Hintergrundauftrag<T>& job)
{
    try {
        job.wert();
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

Zahlungsauftrag ueberweisungFinTSDienstHttps()
{
    Zahlungsauftrag auftrag;
    auftrag.empfaenger = u"Max Mustermann"_s;
    auftrag.iban = u"DE89370400440532013000"_s;
    auftrag.betrag = *Decimal::parse(u"12.50");
    return auftrag;
}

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
        Bankzugang z = zugangBeimServer(blz, u"test@user"_s, u"921"_s);
        z.tanMedium = u"Handy"_s;
        z.institut = u"Testbank"_s;
        BankZugangSpeicher::sichere(z, bund);
    }

    // An access to the loopback bank.
    Bankzugang zugangBeimServer(const QString& bankleitzahl, const QString& benutzer, const QString& verfahren) const
    {
        Bankzugang z;
        z.bankleitzahl = bankleitzahl;
        z.adresse = server->url(u"/fints"_s).toString();
        z.benutzerkennung = benutzer;
        z.tanVerfahren = verfahren;
        return z;
    }

    void TearDown() override
    {
        EXPECT_TRUE(test::warteAufAbmeldungen());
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
        EXPECT_EQ(!alles.isEmpty(), mitProtokoll);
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
            const QByteArray bytes = QByteArray::fromBase64(a.koerper);
            if (beimEingang)
                beimEingang(bytes);
            const FinTS::Nachricht nachricht = FinTSLeser::lies(bytes);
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
        // The service names the bank of the access before it asks.
        EXPECT_EQ(vermittler.request(), TanRequest::pinEingeben(u"Testbank"_s).mitAnlass(u"Testbank"_s));
        vermittler.submit(pin);
    }

    BankAccount giro(bool auszuege = false) const
    {
        BankAccount k = BankAccount::neu(blz, iban, u"Giro"_s);
        k.iban = iban;
        k.accountNumber = u"1234567890"_s;
        k.bic = u"BYLADEM1001"_s;
        k.holeKontoauszuege = auszuege;
        return k;
    }

    // Every request the prompt was given, in order (on the GUI thread).
    void zeichneAnfragenAuf()
    {
        QObject::connect(&vermittler, &TanCoordinator::requestChanged, &vermittler, [this] {
            if (vermittler.request())
                gezeigt.append(*vermittler.request());
        });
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
    // Sees the bytes of each request as the server received them, before it answers.
    std::function<void(const QByteArray& nachricht)> beimEingang;
    QList<TanRequest> gezeigt;
    // Whether the job wrote to the day log (the check for secrets would pass vacuously).
    bool mitProtokoll = true;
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
    FinTSDienst::Umgebung u = umgebung();
    u.frist = std::chrono::milliseconds(1500);
    test::Hintergrundauftrag<FinTSDienst::Erteilt> job([&](std::stop_token stopp) {
        return FinTSDienst::erteile(ueberweisungFinTSDienstHttps(), giro(), produkt, blatt, {}, stopp, u);
    });
    gibPin();
    ASSERT_TRUE(job.warte());
    const auto f = wurf<FinTSDienst::Fehler>(job);
    ASSERT_TRUE(f) << "the transfer counted as answered";
    EXPECT_EQ(f->fall(), FinTSDienst::Fehler::Fall::ausgangUnklar);
    // The logoff still goes out, in a job of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->anfragen.size() == 3; }, 20000));
    EXPECT_TRUE(QByteArray::fromBase64(server->anfragen.at(2).koerper).contains("HKEND"));
}

// Two accounts in one dialog: the logon approved in the bank's app after two polls, postings
// of the camt account in two pages joined by a continuation point, a PDF statement filed and
// only then acknowledged, a standing order held at the bank, and a depot.
TEST_F(DienstHttpsTest, TwoAccountsApprovedInTheApp)
{
    PQ_TESTDATA_OR_SKIP(seite1, u"camt/hbci4java/test-camt-parse-05200102.xml"_s);
    PQ_TESTDATA_OR_SKIP(seite2, u"camt/hbci4java/test-camt-parse-05200108.xml"_s);
    PQ_TESTDATA_OR_SKIP(depot, u"mt535/lib-fints/dkb.mt535"_s);
    Bankzugang app = *BankZugangSpeicher::lies(blz + u":test@user"_s, bund);
    app.tanVerfahren = u"942"_s;
    app.tanMedium.reset();
    BankZugangSpeicher::sichere(app, bund);

    const QString depotIBAN = u"DE44120300000000777777"_s;
    const QString camt = u"urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08"_s;
    const auto hicaz = [&](const QString& datei, const QString& punkt) -> QString {
        return (punkt.isEmpty() ? QString() : u"HIRMS:3:2:3+3040::Weitere Umsätze.:"_s + punkt + u'\'')
            + u"HICAZ:4:1:3+"_s + iban + u":BYLADEM1001+"_s + camt + u'+' + binaer(test::dateiLesen(datei)) + u'\'';
    };
    const QString anmeldungInDerApp = u"HIRMS:3:2:4+3955::Bitte bestätigen Sie die Anmeldung in Ihrer App.'"
                                      u"HITAN:4:7:4+4++REF-APP+Anmeldung in der App freigeben'"
                                      u"HIBPA:10:3:3+78+280:12345678+Testbank eG+3+1+300'"
                                      u"HITANS:11:7:3+1+1+1+J:N:0:"
                                      u"921:2:PUSHTAN2.0:HHD:1:pushTAN 2.0:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:2:N:1::::N:N:"
                                      u"942:2:APPFREIGABE:Decoupled:1:App-Freigabe:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:0:N:1:"
                                      u":::N:N'"
                                      u"HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung:'HITABS:13:4:3+1+1+0'"
                                      u"HICAZS:20:1:3+1+1+0+450:N:N:"_s
        + camt
        + u"'HIWPDS:23:6:3+1+1+0+N:N:N'HICDBS:24:1:3+1+1+0+N'HIEKPS:25:1:3+1+1+0+N:J:N'HIQTGS:26:1:3+1+1+0'"
          u"HIUPD:50:6:3+1234567890::280:12345678+"_s
        + iban + u"+test?@user+1+EUR+Erika Muster++Girokonto++HKCAZ:1+HKCDB:1+HKEKP:1'HIUPD:51:6:3+777777::280:12345678+"_s
        + depotIBAN + u"+test?@user+1+EUR+Erika Muster++Depot++HKWPD:1'"_s;
    const QString nochNicht = u"HIRMS:3:2:3+3956::Noch nicht freigegeben.'"_s;
    test::SkriptBank bank(pin,
        { schritt(anmeldungInDerApp), schritt(nochNicht), schritt(nochNicht),
            schritt(u"HIRMS:3:2:3+0020::Freigegeben.'"_s), schritt(hicaz(seite1, u"P1"_s)), schritt(hicaz(seite2, {})),
            schritt(u"HIEKP:4:1:3+@8@%PDF-1.4+@2@Q1'"_s), schritt(u"HIRMS:3:2:3+0020::Quittung erhalten.'"_s),
            schritt(gehaltenerAuftrag(u"A1"_s, u"12.50"_s)),
            schritt(u"HIWPD:4:6:3+"_s + binaer(test::dateiLesen(depot)) + u'\''), schritt(dialogEnde) });
    bedienMit(bank);
    // What lies in the statement folder when the acknowledgement arrives.
    BankAccount wertpapiere = BankAccount::neu(blz, depotIBAN, u"Depot"_s);
    wertpapiere.iban = depotIBAN;
    std::optional<qsizetype> abgelegtBeiQuittung;
    beimEingang = [&](const QByteArray& nachricht) {
        if (nachricht.contains("HKQTG"))
            abgelegtBeiQuittung = Kontoauszugsablage::vorhandene(giro(true), ordner.path()).size();
    };
    zeichneAnfragenAuf();

    QList<std::optional<QString>> reihe;
    test::Hintergrundauftrag<FinTSDienst::Abruf> job([&](std::stop_token stopp) {
        return FinTSDienst::abrufen({ giro(true), wertpapiere }, 90, produkt, blatt, {},
            [&](const std::optional<QString>& id) { reihe.append(id); }, stopp, umgebung());
    });
    gibPin();
    ASSERT_TRUE(job.warte());
    const FinTSDienst::Abruf abruf = job.wert();

    EXPECT_TRUE(bank.fertig());
    EXPECT_EQ(server->anfragen.size(), 11);
    EXPECT_EQ(vorfaelle(bank),
        (QStringList {
            u""_s, u""_s, u""_s, u"HKCAZ"_s, u"HKCAZ"_s, u"HKEKP"_s, u"HKQTG"_s, u"HKCDB"_s, u"HKWPD"_s, u"HKEND"_s }));
    EXPECT_TRUE(std::any_of(gezeigt.cbegin(), gezeigt.cend(), [](const TanRequest& r) {
        return r == TanRequest::approveInApp(u"Anmeldung in der App freigeben"_s).mitAnlass(u"Testbank"_s);
    }));
    EXPECT_EQ(reihe, (QList<std::optional<QString>> { giro().id, wertpapiere.id, std::nullopt }));

    ASSERT_EQ(abruf.konten.size(), 2);
    const BankAccount& g = abruf.konten.at(0);
    EXPECT_EQ(g.id, giro().id);
    QList<Decimal> betraege;
    for (const Posting& p : g.postings)
        betraege.append(p.amount);
    EXPECT_EQ(betraege, (QList<Decimal> { *Decimal::parse(u"10"), *Decimal::parse(u"0.50"), *Decimal::parse(u"-34") }));
    // The later page's closing balance.
    EXPECT_EQ(g.balance, *Decimal::parse(u"66"));
    EXPECT_EQ(g.bankVorfaelle, std::optional<QStringList>(QStringList { u"HKCAZ"_s, u"HKCDB"_s, u"HKEKP"_s }));
    const BankAccount& d = abruf.konten.at(1);
    EXPECT_EQ(d.id, wertpapiere.id);
    ASSERT_TRUE(d.wertpapiere);
    ASSERT_EQ(d.wertpapiere->size(), 1);
    EXPECT_EQ(d.wertpapiere->front().isin, std::optional<QString>(u"LU0950674332"_s));
    EXPECT_EQ(d.balance, *Decimal::parse(u"18669.64"));
    EXPECT_EQ(d.bankVorfaelle, std::optional<QStringList>(QStringList { u"HKWPD"_s }));

    ASSERT_EQ(abruf.auftraege.size(), 1);
    const Zahlungsauftrag& a = abruf.auftraege.front();
    EXPECT_EQ(a.kontoID, giro().id);
    EXPECT_EQ(a.empfaenger, u"Max Mustermann"_s);
    EXPECT_EQ(a.betrag, *Decimal::parse(u"12.50"));
    EXPECT_EQ(a.bankauftrag, std::optional<QString>(u"A1"_s));
    EXPECT_EQ(a.rhythmus, std::optional(Zahlungsauftrag::Rhythmus::monatlich));
    EXPECT_EQ(abruf.auftraegeFuer, QSet<QString> { giro().id });
    EXPECT_EQ(abruf.neueAuszuege, 1);
    EXPECT_EQ(abruf.auszuegeGefragt, 1);

    // Filed in the program folder before the bank heard it was taken.
    EXPECT_EQ(Kontoauszugsablage::vorhandene(giro(true), ordner.path()).size(), 1);
    EXPECT_EQ(abgelegtBeiQuittung, std::optional<qsizetype>(1));
    EXPECT_FALSE(BankZugangSpeicher::lies(app.kennung(), bund)->pin);
}

// A wrong PIN typed at the prompt, answered as a bank did (the dialog aborted): one logon
// request, the bank's text in the error, nothing stored.
TEST_F(DienstHttpsTest, WrongPin)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/ingdiba/blocked-pin.transcript"_s);
    QList<test::BankSchritt> schritte = test::schritteAus(test::transkript(pfad, u"ingdiba/blocked-pin"_s));
    ASSERT_EQ(schritte.size(), 1);
    // The recording's request is another client's synchronisation; only its answer is used.
    schritte[0].erwartet.reset();
    schritte[0].tan.reset();
    schritte[0].sicherheitsfunktion.reset();
    test::SkriptBank bank(pin, schritte);
    bedienMit(bank);
    const Bankzugang vorher = *BankZugangSpeicher::lies(blz + u":test@user"_s, bund);
    test::Hintergrundauftrag<FinTSDienst::Abruf> job([&](std::stop_token stopp) {
        return FinTSDienst::abrufen({ giro() }, 90, produkt, blatt, {}, {}, stopp, umgebung());
    });
    gibPin();
    ASSERT_TRUE(job.warte());
    const auto f = wurf<FinTSFehler>(job);
    ASSERT_TRUE(f) << "the logon with a wrong PIN went through";
    EXPECT_TRUE(f->text().contains(u"Log-in fehlgeschlagen."_s)) << f->text().toStdString();
    EXPECT_FALSE(f->text().contains(pin));
    EXPECT_EQ(server->anfragen.size(), 1);
    EXPECT_EQ(BankZugangSpeicher::lies(vorher.kennung(), bund), vorher);
    EXPECT_FALSE(einstellungen->hatWert(FinTSDienst::zugangsschluessel(giro().id)));
    EXPECT_FALSE(einstellungen->hatWert(u"dauerauftrag.12345678"_s));
}

// A transfer dated after today never reaches the bank: no PIN is asked, nothing is sent.
TEST_F(DienstHttpsTest, DatedTransferRefused)
{
    test::SkriptBank bank(pin, {});
    bedienMit(bank);
    Zahlungsauftrag auftrag = ueberweisungFinTSDienstHttps();
    auftrag.termin = QDateTime(QDate(2026, 11, 18), QTime(0, 30));
    test::Hintergrundauftrag<FinTSDienst::Erteilt> job([&](std::stop_token stopp) {
        return FinTSDienst::erteile(auftrag, giro(), produkt, blatt, {}, stopp, umgebung());
    });
    ASSERT_TRUE(job.warte());
    const auto f = wurf<FinTSDienst::Fehler>(job);
    ASSERT_TRUE(f) << "the dated transfer went out";
    EXPECT_EQ(f->fall(), FinTSDienst::Fehler::Fall::nichtErteilbar);
    EXPECT_EQ(f->angabe(), u"Terminüberweisung"_s);
    EXPECT_FALSE(vermittler.request());
    EXPECT_TRUE(server->anfragen.isEmpty());
    mitProtokoll = false;
}

// Transfers at an Atruvia bank replayed from recorded dialogs with the payee name check: the
// service logs on with the stored customer system id, writes its own pain.001 (compared by
// segment id only), answers the name-check question through the prompt, and approves in the
// app. The logoff follows in a job of its own.
TEST_F(DienstHttpsTest, AtruviaNameCheckTransfers)
{
    struct Fall
    {
        const char* datei;
        // Recorded requests replayed from the main dialog's logon on; the rest is dropped.
        qsizetype schritte;
        bool abbrechen; // the user cancels the name-check question
        int fragen;
    };
    const Fall faelle[] = {
        { "vop-immediate-success.transcript", 2, false, 0 },
        { "vop-match-confirmation-required.transcript", 5, false, 0 },
        { "vop-no-match-confirmation-required.transcript", 5, false, 1 },
        // Cancelled at the question: nothing goes out after the poll but the logoff.
        { "vop-no-match-confirmation-required.transcript", 3, true, 1 },
    };
    const QString atruviaBlz = u"11223344"_s;
    Bankzugang zugang = zugangBeimServer(atruviaBlz, u"PRIVATE_______"_s, u"946"_s);
    zugang.kundensystemID = u"FAKEKUNDENSYSTEMIDabcdefghij"_s;
    zugang.tanFassung = 7;
    zugang.pin = pin;
    zugang.institut = u"Volksbank"_s;
    BankZugangSpeicher::sichere(zugang, bund);
    BankAccount konto = BankAccount::neu(atruviaBlz, u"DE00ABCDEFGH1234567890"_s, u"Giro"_s);
    konto.iban = u"DE00ABCDEFGH1234567890"_s;
    konto.accountNumber = u"1234567890"_s;
    konto.bic = u"ABCDEFGHIJK"_s;
    Zahlungsauftrag auftrag = ueberweisungFinTSDienstHttps();
    auftrag.betrag = *Decimal::parse(u"10.00");
    auftrag.zweck = u"Testüberweisung"_s;
    zeichneAnfragenAuf();

    for (const Fall& fall : faelle) {
        const QString datei = QString::fromLatin1(fall.datei);
        SCOPED_TRACE(datei.toStdString() + (fall.abbrechen ? " cancelled" : ""));
        PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/atruvia/"_s + datei);
        const QList<test::BankSchritt> alle = test::schritteAus(test::transkript(pfad, u"atruvia/"_s + datei));
        ASSERT_GE(alle.size(), 4 + fall.schritte);
        QList<test::BankSchritt> schritte = alle.mid(4, fall.schritte);
        // We keep no parameter data between dialogs: the logon announces version 0 and gets
        // those the recording's anonymous dialog handed out.
        for (FinTS::Segment& seg : *schritte[0].erwartet) {
            if (seg.kopf.kennung == u"HKVVB")
                seg.elemente[0] = FinTS::Element::text(u"0"_s);
        }
        for (const FinTS::Segment& seg : FinTSLeser::lies(*alle.front().vollstaendig).segmente) {
            static const QStringList ohne { u"HNHBK"_s, u"HNHBS"_s, u"HIRMG"_s, u"HIRMS"_s };
            if (!ohne.contains(seg.kopf.kennung))
                schritte[0].antwort.append(seg);
        }
        for (test::BankSchritt& s : schritte)
            s.nurKennung = QStringList { u"HKCCS"_s };
        schritte.append(schritt(dialogEnde));
        test::SkriptBank bank(pin, schritte);
        bank.platzhalterDialogID = u"FAKEDIALOGIDabc"_s;
        anfragen = 0;
        server->anfragen.clear();
        gezeigt.clear();
        bedienMit(bank);

        test::Hintergrundauftrag<FinTSDienst::Erteilt> job([&](std::stop_token stopp) {
            return FinTSDienst::erteile(auftrag, konto, produkt, blatt, {}, stopp, umgebung());
        });
        vermittler.setzeAbbruch([&] { job.stoppe(); });
        for (int i = 0; i < fall.fragen; ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return vermittler.wartetAufEntscheidung() || job.fertig(); }, 20000));
            ASSERT_TRUE(vermittler.wartetAufEntscheidung());
            ASSERT_TRUE(vermittler.request());
            const auto* frage = std::get_if<TanRequest::EmpfaengerPruefen>(&vermittler.request()->fall);
            ASSERT_TRUE(frage);
            // The bank's marked-up hint arrives as plain text.
            ASSERT_TRUE(frage->hinweis);
            EXPECT_FALSE(frage->hinweis->isEmpty());
            EXPECT_FALSE(frage->hinweis->contains(u'<')) << frage->hinweis->toStdString();
            if (fall.abbrechen)
                vermittler.cancel();
            else
                vermittler.bejahe();
        }
        ASSERT_TRUE(job.warte());
        // The logoff reaches the bank on its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bank.fertig(); }, 20000));
        EXPECT_TRUE(test::warteAufAbmeldungen());
        EXPECT_EQ(server->anfragen.size(), fall.schritte + 1);
        EXPECT_TRUE(QByteArray::fromBase64(server->anfragen.last().koerper).contains("HKEND"));

        if (fall.abbrechen) {
            EXPECT_TRUE(job.ausgang().abgebrochen());
        } else {
            const FinTSDienst::Erteilt erteilt = job.wert();
            EXPECT_TRUE(erteilt.istAngenommen());
            EXPECT_FALSE(erteilt.bankauftrag);
        }
        // Our own document, in the version its descriptor names.
        const test::BankAnfrage auftragsanfrage = bank.anfragen().at(1);
        const FinTS::Segment* hkccs = auftragsanfrage.segment(u"HKCCS"_s);
        ASSERT_TRUE(hkccs);
        const QString descriptor = FinTS::Lesen::text(*hkccs, 1).value_or(QString());
        const QString painText = QString::fromUtf8(FinTS::Lesen::binaer(*hkccs, 2).value_or(QByteArray()));
        const std::optional<QString> fassung = FinTS::painFassung(descriptor);
        ASSERT_TRUE(fassung) << descriptor.toStdString();
        EXPECT_TRUE(painText.contains(u"xmlns=\"urn:iso:std:iso:20022:tech:xsd:"_s + *fassung + u'"'))
            << painText.toStdString();
        EXPECT_TRUE(painText.contains(u"DE89370400440532013000"_s));
        EXPECT_TRUE(painText.contains(u">10.00<"_s));
        vermittler.reset();
    }
}

} // namespace

// Standing orders over HTTPS: a weekly order goes out with the weekday of its first execution
// (FinTS: 1 Monday … 7 Sunday), a monthly one with its day of the month, and a change of a held
// weekly order with the weekday of the rebuilt order's first execution, also where the bank
// does not let the day change.
TEST_F(DienstHttpsTest, StandingOrderDaysAsSent)
{
    const QString sepa = u"HISPAS:27:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'"_s;
    const QString einrichten = u"HICDES:60:1:3+1+1+0+4:0:9999:0102030612:0102030405'"_s;
    // Everything may change but the execution day.
    const QString aendern = u"HICDBS:40:1:3+1+1+0+N'HICDNS:61:1:3+1+1+0+0:0:0:J:J:J:J:J:J:J:N:J'"_s;
    const QString painWoche = u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn>"
                              u"<PmtInf><CdtTrfTxInf><Amt><InstdAmt Ccy=\"EUR\">12.50</InstdAmt></Amt><Cdtr><Nm>"
                              u"Max Mustermann</Nm></Cdtr><CdtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id>"
                              u"</CdtrAcct></CdtTrfTxInf></PmtInf></CstmrCdtTrfInitn></Document>"_s;
    // Held weekly from Friday 6 March 2026 on the bank's weekday 5.
    const QString gehalten = u"HICDB:4:1:3+DE02120300000000202051:BYLADEM1001+sepade?:xsd?:pain.001.001.03.xsd+"_s
        + binaer(painWoche.toUtf8()) + u"+DA-W+20260306:W:1:5+J+J+J'"_s;

    Zahlungsauftrag woche = ueberweisungFinTSDienstHttps();
    woche.art = Zahlungsauftrag::Art::dauerauftrag;
    woche.rhythmus = Zahlungsauftrag::Rhythmus::woechentlich;
    woche.ausfuehrungstag = 20; // a stale day of the month, never sent for a weekly order
    woche.ersteAusfuehrung = QDateTime(QDate(2026, 3, 4), QTime(0, 0)); // a Wednesday
    Zahlungsauftrag monat = woche;
    monat.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
    monat.ausfuehrungstag = 15;
    monat.ersteAusfuehrung = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
    Zahlungsauftrag bisher = woche;
    bisher.ausfuehrungstag = 5;
    bisher.ersteAusfuehrung = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
    bisher.bankauftrag = u"DA-W"_s;
    // As the standing-order window rebuilds it: no day, a new amount.
    Zahlungsauftrag neu = bisher;
    neu.ausfuehrungstag.reset();
    neu.betrag = *Decimal::parse(u"20.00");

    struct Fall
    {
        const char* name;
        const Zahlungsauftrag* auftrag;
        const Zahlungsauftrag* vorher; // a change of this held order
        QString segment;
        QString details;
    };
    const Fall faelle[] = {
        { "weekly from a Wednesday", &woche, nullptr, u"HKCDE"_s, u"20260304:W:1:3"_s },
        { "monthly on the 15th", &monat, nullptr, u"HKCDE"_s, u"20260315:M:1:15"_s },
        { "held weekly order changed", &neu, &bisher, u"HKCDN"_s, u"20260306:W:1:5"_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        anfragen = 0;
        server->anfragen.clear();
        QList<test::BankSchritt> schritte { schritt(anmeldung(sepa + einrichten + aendern)) };
        if (fall.vorher)
            schritte.append(schritt(gehalten));
        schritte.append(schritt(fall.vorher ? u"HIRMS:3:2:3+0020::Geändert.'"_s
                                            : u"HIRMS:3:2:3+0020::Eingerichtet.'HICDE:4:1:3+DA-9'"_s));
        schritte.append(schritt(dialogEnde));
        test::SkriptBank bank(pin, schritte);
        bedienMit(bank);
        test::Hintergrundauftrag<FinTSDienst::Erteilt> job([&](std::stop_token stopp) {
            return fall.vorher
                ? FinTSDienst::aendere(*fall.auftrag, *fall.vorher, giro(), std::nullopt, produkt, blatt, {}, stopp,
                      umgebung())
                : FinTSDienst::erteile(*fall.auftrag, giro(), produkt, blatt, {}, stopp, umgebung());
        });
        gibPin();
        ASSERT_TRUE(job.warte());
        EXPECT_TRUE(test::warteAufAbmeldungen());
        const auto f = wurf<FinTSDienst::Fehler>(job);
        ASSERT_FALSE(f) << f->text().toStdString();
        EXPECT_TRUE(job.wert().istAngenommen());
        const QList<test::BankAnfrage> gesendet = bank.anfragen();
        const test::BankAnfrage* mitAuftrag = nullptr;
        for (const test::BankAnfrage& a : gesendet)
            if (a.segment(fall.segment))
                mitAuftrag = &a;
        ASSERT_TRUE(mitAuftrag) << "no " << fall.segment.toStdString();
        const QString draht = FinTS::schreibe(*mitAuftrag->segment(fall.segment));
        EXPECT_TRUE(QRegularExpression(u"\\+"_s + fall.details + u"(?![0-9])"_s).match(draht).hasMatch())
            << draht.toStdString();
    }
    // The log names the weekday sent.
    QString alles;
    for (const QString& datei : buch->dateien()) {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            alles += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(alles.contains(u"W1 am Mittwoch (3)"_s)) << alles.toStdString();
    EXPECT_TRUE(alles.contains(u"M1 am 15."_s));
    EXPECT_TRUE(alles.contains(u"W1 am Freitag (5)"_s));
}
