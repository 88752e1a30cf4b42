/*
 * Exercises AbrufSteuerung, which fetches accounts and sends payment orders, against a scripted
 * bank (SkriptBankdienst) and a scripted PayPal (SkriptPayPal). Both run inside the Umfeld
 * fixture, which also holds an open store, a TanCoordinator and records of the controller's
 * signals. Each test scripts a Szene per bank code or per order key, starts a fetch or an order,
 * and waits with fertig until the controller is idle and enough notices have arrived. It then
 * checks the notice texts, what the store kept and the recorded bank calls. The scripted services
 * are called on the controller's worker threads, so their records are read under a mutex or
 * through atomics.
 */
#include "app/AbrufSteuerung.h"

#include "app/TanCoordinator.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "platform/Abgebrochen.h"
#include "platform/UserError.h"
#include "store/OffenerStore.h"
#include "app/Sperrhinweis.h"
#include "store/PayPalZugang.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// What the scripted bank does for one bank code or one order.
struct Szene
{
    // How spiele ends a call. ergebnis returns the scripted result, fehler throws UserError with
    // fehlertext, abgebrochen throws Abgebrochen, and unklar throws the outcome-unclear error.
    // wartetAufStopp blocks until the call's stop token fires and then throws Abgebrochen.
    enum class Art { ergebnis, fehler, abgebrochen, unklar, wartetAufStopp };
    Art art = Art::ergebnis;
    FinTSDienst::Abruf abruf;
    FinTSDienst::Erteilt erteilt;
    QString fehlertext = u"Die Bank antwortet nicht."_s;
    // Handed one by one to the call's progress callback before the scene ends the call.
    QStringList fortschritte;
};

// A bank that answers each bank code (fetch) or each order (send, delete, change) as scripted
// and records every call. Called on the jobs' worker threads.
class SkriptBankdienst final : public Bankdienst
{
public:
    // spiele looks scenes up by these keys; a key without a scene plays a default Szene, a result
    // with nothing in it. Tests fill the map before starting the run that uses it.
    std::map<QString, Szene> szenen; // by bank code, or "erteile", "loesche", "aendere"
    // Runs in an order's call before its scene: the request on its way, with the call's stop
    // and the stop that breaks off a request already out.
    std::function<void(std::stop_token stopp, std::stop_token ende)> unterwegs;

    // Returns a copy taken under the mutex, so the test thread can read the list while workers
    // append to it.
    QStringList aufrufe() const
    {
        std::lock_guard sperre(m_mutex);
        return m_aufrufe;
    }
    // True only while a wartetAufStopp scene is blocked; tests poll it to know a call is in flight
    // before they cancel or lock.
    bool wartet() const { return m_wartet; }
    // The progress callback of the last call, to report after the run has ended.
    Fortschritt letzterFortschritt() const
    {
        std::lock_guard sperre(m_mutex);
        return m_fortschritt;
    }
    // The per-account callback of the last call; order calls record an empty one.
    BeimKonto letztesBeimKonto() const
    {
        std::lock_guard sperre(m_mutex);
        return m_beimKonto;
    }

    // Records one entry per call: the first account's bank code, a space, then all account names
    // joined by commas, e.g. "10020030 Giro,Tagesgeld,Spar". That bank code is also the scene key.
    // It then reports the first account through beimKonto before playing the scene.
    FinTSDienst::Abruf abrufen(const QList<BankAccount>& konten, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt& fortschritt, const BeimKonto& beimKonto, std::stop_token stopp) override
    {
        QStringList namen;
        for (const BankAccount& k : konten)
            namen.append(k.displayName);
        // QList::value(0) yields a default account for an empty list instead of reading out of
        // range.
        const QString blz = konten.value(0).bankCode();
        merke(blz + u' ' + namen.join(u','), fortschritt, beimKonto);
        if (beimKonto)
            beimKonto(konten.value(0).id);
        return spiele(blz, fortschritt, stopp).abruf;
    }
    // Records "erteile <payee> von <account>", runs the `unterwegs` hook with both stop tokens if
    // one is set, and plays the scene under the key "erteile". loesche and aendere follow the same
    // shape with their own keys.
    FinTSDienst::Erteilt erteile(const Zahlungsauftrag& auftrag, const BankAccount& von, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt& fortschritt, std::stop_token stopp, std::stop_token ende) override
    {
        merke(u"erteile "_s + auftrag.empfaenger + u" von "_s + von.displayName, fortschritt, {});
        if (unterwegs)
            unterwegs(stopp, ende);
        return spiele(u"erteile"_s, fortschritt, stopp).erteilt;
    }
    FinTSDienst::Erteilt loesche(const Zahlungsauftrag& auftrag, const BankAccount&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt& fortschritt, std::stop_token stopp, std::stop_token ende) override
    {
        merke(u"loesche "_s + auftrag.empfaenger, fortschritt, {});
        if (unterwegs)
            unterwegs(stopp, ende);
        return spiele(u"loesche"_s, fortschritt, stopp).erteilt;
    }
    FinTSDienst::Erteilt aendere(const Zahlungsauftrag& neu, const Zahlungsauftrag& bisher, const BankAccount&,
        std::shared_ptr<FinTSFreigabe>, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende) override
    {
        // The record shows the payee before and after, e.g. "aendere Stadtwerke -> Stadtwerke
        // Nord".
        merke(u"aendere "_s + bisher.empfaenger + u" -> "_s + neu.empfaenger, fortschritt, {});
        if (unterwegs)
            unterwegs(stopp, ende);
        return spiele(u"aendere"_s, fortschritt, stopp).erteilt;
    }

private:
    // Appends the call and keeps its callbacks in one locked step, so letzterFortschritt and
    // letztesBeimKonto belong to the last recorded call.
    void merke(const QString& aufruf, const Fortschritt& fortschritt, const BeimKonto& beimKonto)
    {
        std::lock_guard sperre(m_mutex);
        m_aufrufe.append(aufruf);
        m_fortschritt = fortschritt;
        m_beimKonto = beimKonto;
    }

    Szene spiele(const QString& schluessel, const Fortschritt& fortschritt, std::stop_token stopp)
    {
        // Copies the scene out of the map. count plus at avoids inserting a default entry, which
        // std::map::operator[] would do for a missing key.
        const Szene szene = szenen.count(schluessel) ? szenen.at(schluessel) : Szene {};
        for (const QString& text : szene.fortschritte)
            fortschritt(text);
        switch (szene.art) {
        case Szene::Art::ergebnis:
            return szene;
        case Szene::Art::fehler:
            throw UserError(szene.fehlertext);
        case Szene::Art::abgebrochen:
            throw Abgebrochen();
        case Szene::Art::unklar:
            throw FinTSDienst::Fehler::ausgangUnklar();
        // A local mutex and condition_variable_any give a wait that only the stop token can end.
        // The predicate never becomes true, and the stop_token overload of wait returns once a
        // stop is requested.
        case Szene::Art::wartetAufStopp: {
            std::mutex m;
            std::unique_lock sperre(m);
            std::condition_variable_any bedingung;
            m_wartet = true;
            bedingung.wait(sperre, stopp, [] { return false; });
            m_wartet = false;
            throw Abgebrochen();
        }
        }
        return szene;
    }

    mutable std::mutex m_mutex;
    QStringList m_aufrufe;
    Fortschritt m_fortschritt;
    BeimKonto m_beimKonto;
    std::atomic<bool> m_wartet { false };
};

// PayPal as scripted per account id: the postings it brings, or an error.
class SkriptPayPal final : public PayPalDienst
{
public:
    // umsaetze replace the account's postings in the result, and abgeschnitten becomes the
    // result's second field, which the tests use for cut-off windows. A set fehler makes hole
    // throw instead, and schritte is how many progress steps are reported.
    struct Antwort
    {
        QList<Posting> umsaetze;
        int abgeschnitten = 0;
        std::optional<QString> fehler;
        int schritte = 2;
    };
    std::map<QString, Antwort> antworten;
    // Counts hole calls across worker threads.
    std::atomic<int> aufrufe { 0 };

    // Reports progress 1 of n up to n of n, e.g. 1 to 12 of 12, before an error or a result, so
    // progress is seen even for a failing account. An account id without an entry gets a default
    // Antwort: no postings, two steps, no error.
    PayPalAbruf::Abruf hole(const BankAccount& konto, const PayPal::Zugang&, const QDateTime&,
        const PayPal::Fortschritt& fortschritt, std::stop_token) override
    {
        ++aufrufe;
        const Antwort a = antworten.count(konto.id) ? antworten.at(konto.id) : Antwort {};
        for (int i = 1; i <= a.schritte; ++i)
            fortschritt(i, a.schritte);
        if (a.fehler)
            throw UserError(*a.fehler);
        // The result carries the passed account with only its postings replaced by the scripted
        // ones.
        PayPalAbruf::Abruf abruf { konto, a.abgeschnitten };
        abruf.konto.postings = a.umsaetze;
        return abruf;
    }
};

BankAccount bankkonto(const QString& blz, const QString& nummer, const QString& name)
{
    return BankAccount::neu(blz, nummer, name);
}

BankAccount paypalkonto(const QString& name)
{
    // PayPal accounts use the bank code "PAYPAL", the lower-cased name as number and the kind
    // "PayPal".
    BankAccount k = BankAccount::neu(u"PAYPAL"_s, name.toLower(), name);
    k.kontoart = u"PayPal"_s;
    return k;
}

// A transfer from `von` to `an` with a fixed IBAN. `betrag` is a decimal string such as "49.90",
// which the notices show as "49,90 €".
Zahlungsauftrag ueberweisung(const BankAccount& von, const char* betrag, const QString& an)
{
    Zahlungsauftrag a;
    a.kontoID = von.id;
    a.empfaenger = an;
    a.iban = u"DE02120300000000202051"_s;
    a.betrag = d(betrag);
    return a;
}

// Starts the order action a table case names: "erteile" sends the order, "loesche" deletes the
// standing order at the bank, any other changes it there to the payee "Stadtwerke Nord".
void starteAuftragsaktion(AbrufSteuerung& steuerung, const QString& operation, const Zahlungsauftrag& auftrag)
{
    if (operation == u"erteile"_s) {
        steuerung.erteile(auftrag);
    } else if (operation == u"loesche"_s) {
        steuerung.loescheBeiDerBank(auftrag);
    } else {
        Zahlungsauftrag neu = auftrag;
        neu.empfaenger = u"Stadtwerke Nord"_s;
        steuerung.aendereBeiDerBank(neu);
    }
}

// Builds a bank answer from (code, text) pairs, in order, plus an optional bank order id. An empty
// list gives an answer without return lines, which the order table expects to read as not
// confirmed.
FinTSDienst::Erteilt antwort(
    const QList<std::pair<const char*, const char*>>& codes, std::optional<QString> kennung = {})
{
    FinTSDienst::Erteilt e;
    for (const auto& [code, text] : codes) {
        FinTS::Rueckmeldung r;
        r.code = QString::fromUtf8(code);
        r.text = QString::fromUtf8(text);
        e.meldungen.append(r);
    }
    e.bankauftrag = std::move(kennung);
    return e;
}

// An open store with accounts, stored bank access for some bank codes, PayPal credentials for
// some accounts, and the controller over a scripted bank and PayPal.
struct Umfeld
{
    // Declared before steuerung, so the store and the TAN coordinator are destroyed after the
    // controller.
    OffenerStore o;
    TanCoordinator tan;
    std::shared_ptr<SkriptBankdienst> bank = std::make_shared<SkriptBankdienst>();
    std::shared_ptr<SkriptPayPal> paypal = std::make_shared<SkriptPayPal>();
    // Optional, so the constructor builds the controller once the services exist, and a test can
    // destroy it early with reset.
    std::optional<AbrufSteuerung> steuerung;
    // Title and text of every hinweis signal in arrival order; warnungen holds the warning flag at
    // the same index.
    QList<std::pair<QString, QString>> hinweise;
    QList<bool> warnungen; // of each notice
    // The display names that each nachAbrufGesetzt signal carries, one list per signal.
    QList<QStringList> nachAbrufe;
    QList<QString> zugangsblaetter;

    Umfeld()
    {
        // The controller gets the scripted bank and PayPal plus the store's keychain and settings;
        // tests write access data and read marks in those same objects.
        steuerung.emplace(
            o.store(), tan, AbrufSteuerung::Dienste { bank, paypal, &o.schluesselbund, &o.einstellungen, {} });
        // The hinweis signal has a fourth argument, used in the lock-during-order test; this slot
        // takes only the first three, which Qt allows.
        QObject::connect(
            &*steuerung, &AbrufSteuerung::hinweis, [this](const QString& titel, const QString& text, bool warnung) {
                hinweise.append({ titel, text });
                warnungen.append(warnung);
            });
        QObject::connect(&*steuerung, &AbrufSteuerung::nachAbrufGesetzt, [this](const QList<BankAccount>& konten) {
            QStringList namen;
            for (const BankAccount& k : konten)
                namen.append(k.displayName);
            nachAbrufe.append(namen);
        });
        QObject::connect(&*steuerung, &AbrufSteuerung::paypalZugangGewuenscht,
            [this](const BankAccount& k) { zugangsblaetter.append(k.displayName); });
    }

    BankAccount lege(const BankAccount& konto, const QString& gruppe = u"Eigene Konten"_s)
    {
        // The test expects nullopt from the finished store operation, i.e. no error. The account
        // is returned unchanged so the test keeps its id.
        EXPECT_EQ(warte(o.store().lege(konto, gruppe)), std::nullopt);
        return konto;
    }
    // Stores bank access for `blz` in the fixture's keychain. Accounts of that bank code without a
    // remembered login then count as fetchable. The returned access supplies kennung() to tests
    // that make accounts remember it.
    Bankzugang zugang(const QString& blz)
    {
        Bankzugang z;
        z.bankleitzahl = blz;
        z.adresse = u"https://bank.example/fints"_s;
        z.benutzerkennung = u"kunde"_s;
        BankZugangSpeicher::sichere(z, o.schluesselbund);
        return z;
    }
    void paypalZugang(const BankAccount& konto)
    {
        PayPal::Zugang z;
        z.benutzer = u"api"_s;
        z.passwort = u"geheim"_s;
        z.signatur = u"sig"_s;
        PayPalZugang::sichere(z, konto.id, o.schluesselbund);
    }
    // Reads the account back from the store by id; nullopt when the store does not hold it.
    std::optional<BankAccount> gespeichert(const QString& id)
    {
        for (const BankAccount& k : o.store().accounts()) {
            if (k.id == id)
                return k;
        }
        return std::nullopt;
    }
    // Waits until the run has ended and its notice is there.
    bool fertig(int hinweiszahl = 1)
    {
        // Waits up to 30 s for both conditions. Idle alone is not enough: after uebernehme the run
        // starts later, so "not busy" would already hold before it began.
        return QTest::qWaitFor([&] { return !steuerung->beschaeftigt() && hinweise.size() >= hinweiszahl; }, 30'000);
    }
    std::pair<QString, QString> letzterHinweis() const
    {
        // An empty pair when no notice came, so a comparison fails instead of calling last() on an
        // empty list.
        return hinweise.isEmpty() ? std::pair<QString, QString> {} : hinweise.last();
    }
};

// The same counterpart and IBAN every time, so postings differ only by day, amount and purpose.
Posting gebucht(int tagImMonat, const char* betrag, const QString& zweck)
{
    return umsatz(tag(tagImMonat), betrag, zweck, u"Händler"_s, u"DE02120300000000202051"_s);
}

} // namespace

// Read against the expected texts, the six counts are: new postings, confirmed, holdings, orders
// at the bank, new statements, statements asked. Postings and confirmed drop out when both are 0,
// and statements drop out only when none were asked. A 1 takes the singular word, e.g.
// {0,0,1,1,1,1} gives "ein Wertpapier im Depot, ein Auftrag bei der Bank, ein neuer Kontoauszug."
TEST(AbrufSteuerungTest, SummaryPartsFollowTheirTableAndTheFailureTitle)
{
    using Z = AbrufSteuerung::Bankzaehler;
    struct Fall
    {
        const char* name;
        Z zaehler;
        QStringList ohne;
        QStringList fehler;
        QString titel;
        QString text;
    };
    const QList<Fall> faelle {
        { "nothing", {}, {}, {}, u"Abruf beendet"_s, u"Es gab nichts Neues."_s },
        { "postings, one order, none of the asked statements new", { 12, 3, 0, 1, 0, 2 }, {}, {}, u"Abruf beendet"_s,
            u"12 neue Umsätze, 3 bestätigt, ein Auftrag bei der Bank, keine neuen Kontoauszüge."_s },
        { "only confirmations", { 0, 4, 0, 0, 0, 0 }, {}, {}, u"Abruf beendet"_s, u"0 neue Umsätze, 4 bestätigt."_s },
        { "singular words", { 0, 0, 1, 1, 1, 1 }, {}, {}, u"Abruf beendet"_s,
            u"ein Wertpapier im Depot, ein Auftrag bei der Bank, ein neuer Kontoauszug."_s },
        { "plural words", { 1, 0, 5, 2, 3, 3 }, {}, {}, u"Abruf beendet"_s,
            u"1 neuer Umsatz, 0 bestätigt, 5 Wertpapiere im Depot, 2 Aufträge bei der Bank, 3 neue Kontoauszüge."_s },
        { "skipped account", {}, { u"Depot"_s }, {}, u"Abruf beendet"_s,
            u"Es gab nichts Neues. Ohne Zugangsdaten übersprungen: Depot."_s },
        { "one failed bank", { 2, 0, 0, 0, 0, 0 }, {}, { u"Fehler A"_s, u"Fehler B"_s }, u"Abruf mit Fehlern"_s,
            u"2 neue Umsätze, 0 bestätigt.\n\nFehler A\nFehler B"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Skipped accounts follow the counts after "Ohne Zugangsdaten übersprungen:". Any failure
        // changes the title to "Abruf mit Fehlern" and appends the errors, one per line, after a
        // blank line.
        const auto [titel, text] = AbrufSteuerung::zusammenfassung(f.zaehler, f.ohne, f.fehler);
        EXPECT_EQ(titel, f.titel);
        EXPECT_EQ(text, f.text);
    }
}

TEST(AbrufSteuerungTest, BanksRunInBankCodeOrderOneCallEachAndFailuresStayOnTheirAccounts)
{
    Umfeld u;
    // Hoch is stored first but its bank code sorts last. Kasse below is offline, and Depot's bank
    // code has no stored access.
    const BankAccount hoch = u.lege(bankkonto(u"70050000"_s, u"1"_s, u"Hoch"_s));
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    const BankAccount tages = u.lege(bankkonto(u"10020030"_s, u"2"_s, u"Tagesgeld"_s));
    const BankAccount spar = u.lege(bankkonto(u"10020030"_s, u"3"_s, u"Spar"_s));
    const BankAccount ohne = u.lege(bankkonto(u"99999999"_s, u"1"_s, u"Depot"_s));
    const BankAccount offline = [] {
        BankAccount k = bankkonto(u"10020030"_s, u"9"_s, u"Kasse"_s);
        k.offline = true;
        return k;
    }();
    u.lege(offline);
    u.zugang(u"10020030"_s);
    u.zugang(u"70050000"_s);
    // A failing first bank (an error of an earlier fetch is to be cleared on success).
    warte(u.o.store().setzeAbrufFehler(u"alt"_s, { hoch.id }));
    Szene erste;
    erste.art = Szene::Art::fehler;
    erste.fehlertext = u"Die Bank 100 ist nicht erreichbar."_s;
    erste.fortschritte = { u"Melde an …"_s };
    // The first bank fails after one progress report; its error is expected on all three of its
    // accounts.
    u.bank->szenen[u"10020030"_s] = erste;
    Szene zweite;
    BankAccount frisch = hoch;
    frisch.postings = { gebucht(3, "-12.50", u"Brot"_s), gebucht(4, "-3", u"Milch"_s) };
    zweite.abruf.konten = { frisch };
    // One statement asked and none delivered yields "keine neuen Kontoauszüge" in the notice.
    zweite.abruf.auszuegeGefragt = 1;
    u.bank->szenen[u"70050000"_s] = zweite;

    QSignalSpy hinweisSpur(&*u.steuerung, &AbrufSteuerung::abrufHinweisChanged);
    // The list is mixed on purpose. The expected calls are one per bank code, in ascending code
    // order, without Kasse or Depot.
    u.steuerung->aktualisiere({ hoch, giro, offline, tages, ohne, spar });
    EXPECT_EQ(u.steuerung->abrufHinweis(), u"Verbinde mit der Bank …"_s);
    // While the run goes, the TAN coordinator holds a cancel action; it must be gone after the
    // end.
    EXPECT_TRUE(u.tan.hatAbbruch());
    // A second call while the run goes is ignored, even with other accounts.
    u.steuerung->aktualisiere({ giro });
    ASSERT_TRUE(u.fertig());

    // Giro, Tagesgeld and Spar share one call because they share 10020030; the ignored second
    // aktualisiere adds no call.
    EXPECT_EQ(u.bank->aufrufe(), (QStringList { u"10020030 Giro,Tagesgeld,Spar"_s, u"70050000 Hoch"_s }));
    ASSERT_EQ(u.hinweise.size(), 1);
    EXPECT_EQ(u.letzterHinweis().first, u"Abruf mit Fehlern"_s);
    EXPECT_TRUE(u.warnungen.last()) << "shown with the warning symbol";
    // The 2 new postings come from Hoch alone. Depot is listed as skipped, and the failing bank's
    // error follows after a blank line.
    EXPECT_EQ(u.letzterHinweis().second,
        u"2 neue Umsätze, 0 bestätigt, keine neuen Kontoauszüge. Ohne Zugangsdaten übersprungen: Depot.\n\n"
        "Die Bank 100 ist nicht erreichbar."_s);
    for (const BankAccount& k : { giro, tages, spar })
        EXPECT_EQ(u.gespeichert(k.id)->abrufFehler, u"Die Bank 100 ist nicht erreichbar."_s)
            << k.displayName.toStdString();
    EXPECT_EQ(u.gespeichert(hoch.id)->abrufFehler, std::nullopt);
    EXPECT_EQ(u.gespeichert(hoch.id)->postings.size(), 2);
    EXPECT_EQ(u.steuerung->abrufHinweis(), std::nullopt);
    EXPECT_EQ(u.steuerung->kontoImAbruf(), std::nullopt);
    EXPECT_FALSE(u.tan.hatAbbruch());

    // Reports that come after the end change nothing: a set flag would block every later fetch.
    u.bank->letzterFortschritt()(u"Hole Umsätze – Hoch …"_s);
    u.bank->letztesBeimKonto()(hoch.id);
    QTest::qWait(20);
    EXPECT_EQ(u.steuerung->abrufHinweis(), std::nullopt);
    EXPECT_EQ(u.steuerung->kontoImAbruf(), std::nullopt);
}

// An account whose list came incomplete: the new posting is taken over, the stored one the list
// lacks stays, and the notice says the list was incomplete. A complete list of another account
// of the same bank removes its missing posting as before.
TEST(AbrufSteuerungTest, AnIncompleteListKeepsTheStoredPostingsAndTheNoticeSaysSo)
{
    Umfeld u;
    BankAccount giro = bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s);
    giro.postings = { gebucht(2, "-12.50", u"Brot"_s), gebucht(3, "-3", u"Milch"_s) };
    BankAccount tages = bankkonto(u"10020030"_s, u"2"_s, u"Tagesgeld"_s);
    tages.postings = giro.postings;
    u.lege(giro);
    u.lege(tages);
    u.zugang(u"10020030"_s);
    Szene szene;
    BankAccount frischGiro = giro;
    frischGiro.postings = { gebucht(2, "-12.50", u"Brot"_s), gebucht(4, "100", u"Gehalt"_s) };
    frischGiro.balance = d("84.50");
    BankAccount frischTages = tages;
    frischTages.postings = frischGiro.postings;
    szene.abruf.konten = { frischGiro, frischTages };
    // Only Giro's list is marked incomplete, so its stored Milch must survive while Tagesgeld's
    // complete list drops Milch.
    szene.abruf.unvollstaendig = { giro.id };
    u.bank->szenen[u"10020030"_s] = szene;

    u.steuerung->aktualisiere({ giro, tages });
    ASSERT_TRUE(u.fertig());

    EXPECT_EQ(u.letzterHinweis().first, u"Abruf beendet"_s);
    // Gehalt is new on both accounts (2 neue) and Brot is known on both (2 bestätigt).
    EXPECT_EQ(u.letzterHinweis().second,
        u"2 neue Umsätze, 2 bestätigt.\n\nKonto „Giro“: Die Bank lieferte nicht alle Umsätze. Die gelieferten sind "
        u"übernommen, die gespeicherten bleiben."_s);
    const auto zwecke = [&](const QString& id) {
        QStringList z;
        const std::optional<BankAccount> konto = u.gespeichert(id);
        for (const Posting& p : konto->postings)
            z.append(p.purpose);
        z.sort();
        return z;
    };
    EXPECT_EQ(zwecke(giro.id), (QStringList { u"Brot"_s, u"Gehalt"_s, u"Milch"_s }));
    EXPECT_EQ(zwecke(tages.id), (QStringList { u"Brot"_s, u"Gehalt"_s }));
    // The balance of the incomplete fetch is still taken over.
    EXPECT_EQ(u.gespeichert(giro.id)->balance, d("84.50"));
}

// A list that lacks pages is merged as incomplete too, and the notice says a part of it did not
// come (not that the bank sent only part of it).
TEST(AbrufSteuerungTest, AListWithMissingPagesKeepsTheStoredPostingsAndTheNoticeSaysSo)
{
    Umfeld u;
    BankAccount giro = bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s);
    giro.postings = { gebucht(2, "-12.50", u"Brot"_s), gebucht(3, "-3", u"Milch"_s) };
    u.lege(giro);
    u.zugang(u"10020030"_s);
    Szene szene;
    BankAccount frisch = giro;
    frisch.postings = { gebucht(2, "-12.50", u"Brot"_s) };
    szene.abruf.konten = { frisch };
    szene.abruf.unvollstaendig = { giro.id };
    // lueckenhaft next to unvollstaendig changes only the wording of the notice; the merge is the
    // same.
    szene.abruf.lueckenhaft = { giro.id };
    u.bank->szenen[u"10020030"_s] = szene;

    u.steuerung->aktualisiere({ giro });
    ASSERT_TRUE(u.fertig());
    // Brot is the only delivered posting and already stored, giving 0 new and 1 confirmed. Milch
    // stays, so two postings remain.
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf beendet"_s,
            u"0 neue Umsätze, 1 bestätigt.\n\nKonto „Giro“: Ein Teil der Umsatzliste kam nicht an. Die gelieferten "
            u"Umsätze sind übernommen, die gespeicherten bleiben."_s));
    EXPECT_EQ(u.gespeichert(giro.id)->postings.size(), 2);
}

TEST(AbrufSteuerungTest, CancelInTheSecondOfThreeBanksKeepsTheFirstAndContactsNoThird)
{
    Umfeld u;
    const BankAccount a = u.lege(bankkonto(u"10000000"_s, u"1"_s, u"Erste"_s));
    const BankAccount b = u.lege(bankkonto(u"20000000"_s, u"1"_s, u"Zweite"_s));
    const BankAccount c = u.lege(bankkonto(u"30000000"_s, u"1"_s, u"Dritte"_s));
    for (const char* blz : { "10000000", "20000000", "30000000" })
        u.zugang(QString::fromUtf8(blz));
    Szene erste;
    BankAccount frisch = a;
    frisch.postings = { gebucht(5, "20", u"Gehalt"_s) };
    erste.abruf.konten = { frisch };
    u.bank->szenen[u"10000000"_s] = erste;
    Szene zweite;
    zweite.art = Szene::Art::wartetAufStopp;
    u.bank->szenen[u"20000000"_s] = zweite;

    // Passed in reverse but run in bank code order: Erste first, then Zweite, whose scene blocks
    // until stopped.
    u.steuerung->aktualisiere({ c, b, a });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    // The prompt's cancel button.
    u.tan.cancel();
    ASSERT_TRUE(u.fertig());

    EXPECT_EQ(u.bank->aufrufe(), (QStringList { u"10000000 Erste"_s, u"20000000 Zweite"_s }));
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf abgebrochen"_s, u"Bis zum Abbruch übernommen: 1 neuer Umsatz, 0 bestätigt."_s));
    EXPECT_EQ(u.gespeichert(a.id)->postings.size(), 1);
    EXPECT_EQ(u.gespeichert(b.id)->abrufFehler, u"Der Abruf wurde abgebrochen."_s);
    EXPECT_EQ(u.gespeichert(c.id)->abrufFehler, std::nullopt);
    EXPECT_FALSE(u.tan.hatAbbruch());

    // Cancelled in the first bank: nothing was taken over, and the notice says so.
    u.hinweise.clear();
    // Now the first bank itself blocks, so the run ends before anything was taken over.
    u.bank->szenen[u"10000000"_s] = zweite;
    u.steuerung->aktualisiere({ a, b });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    u.tan.cancel();
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis(), std::make_pair(u"Abruf abgebrochen"_s, u"Es wurde nichts übernommen."_s));

    // The first bank brought a new balance but no postings: that was taken over, and said.
    u.hinweise.clear();
    // Bank code 05000000 sorts before 20000000, so Sparbuch runs first and brings only a balance.
    const BankAccount leer = u.lege(bankkonto(u"05000000"_s, u"1"_s, u"Sparbuch"_s));
    u.zugang(u"05000000"_s);
    Szene nurSaldo;
    BankAccount neuerSaldo = leer;
    neuerSaldo.balance = Decimal::parse(u"999").value();
    nurSaldo.abruf.konten = { neuerSaldo };
    u.bank->szenen[u"05000000"_s] = nurSaldo;
    u.bank->szenen[u"20000000"_s] = zweite;
    u.steuerung->aktualisiere({ leer, b });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    u.tan.cancel();
    ASSERT_TRUE(u.fertig());
    // A balance without postings is reported as the number of banks whose balances were taken
    // over.
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf abgebrochen"_s, u"Bis zum Abbruch übernommen: die Kontostände von 1 Bank."_s));
}

TEST(AbrufSteuerungTest, NoStoredAccessNamesEveryAccountAndContactsNoBank)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Girokonto"_s));
    const BankAccount tages = u.lege(bankkonto(u"10020030"_s, u"2"_s, u"Tagesgeld"_s));
    QSignalSpy hinweisSpur(&*u.steuerung, &AbrufSteuerung::abrufHinweisChanged);
    // No bank code has stored access, so the controller reports at once without a run, and the
    // notice is checked without waiting.
    u.steuerung->aktualisiere({ giro, tages });
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Keine Zugangsdaten"_s,
            u"Für diese Konten ist kein Bankzugang hinterlegt: Girokonto, Tagesgeld. Richte die Bank über "
            "„Hinzufügen“ › „Bank mit FinTS einrichten …“ ein."_s));
    // The missing-access notice is not shown as a warning.
    EXPECT_FALSE(u.warnungen.last());
    EXPECT_EQ(hinweisSpur.count(), 0) << "the capsule is never shown";
    EXPECT_TRUE(u.bank->aufrufe().isEmpty());

    // Nothing fetchable: nothing happens at all.
    u.hinweise.clear();
    BankAccount kasse = bankkonto(u"10020030"_s, u"9"_s, u"Kasse"_s);
    kasse.offline = true;
    // An offline account alone and an empty list both leave nothing to fetch: no notice and no
    // run.
    u.steuerung->aktualisiere({ kasse });
    u.steuerung->aktualisiere({});
    EXPECT_TRUE(u.hinweise.isEmpty());
    EXPECT_FALSE(u.steuerung->beschaeftigt());
}

// PayPal first, then banks of which none has stored access: the last notice keeps what the
// PayPal run brought, skipped and warned about beside the missing bank access.
TEST(AbrufSteuerungTest, NoBankAccessAfterPayPalKeepsThePayPalNotice)
{
    Umfeld u;
    const BankAccount privat = u.lege(paypalkonto(u"PayPal privat"_s));
    const BankAccount laden = u.lege(paypalkonto(u"PayPal Laden"_s));
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    u.paypalZugang(privat);
    // In order: postings, one cut-off window, no error, 12 progress steps.
    u.paypal->antworten[privat.id] = { { gebucht(2, "-5", u"Kauf"_s) }, 1, std::nullopt, 12 };
    // Giro's bank code has no stored access, so only PayPal runs. Its summary and cut-window note
    // follow the missing-access text after blank lines.
    u.steuerung->aktualisiere({ privat, laden, giro });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Keine Zugangsdaten"_s,
            u"Für diese Konten ist kein Bankzugang hinterlegt: Giro. Richte die Bank über „Hinzufügen“ › „Bank mit "
            "FinTS einrichten …“ ein.\n\n"
            "PayPal: 1 neuer Umsatz, 0 bestätigt. Ohne Zugangsdaten übersprungen: PayPal Laden.\n\n"
            "PayPal-Konto „PayPal privat“: nicht alle Zeiträume ließen sich vollständig abrufen."_s));
    EXPECT_TRUE(u.bank->aufrufe().isEmpty());
}

TEST(AbrufSteuerungTest, PayPalComesFirstSkipsAccountsWithoutCredentialsAndAnErrorFailsOnlyItsAccount)
{
    Umfeld u;
    const BankAccount privat = u.lege(paypalkonto(u"PayPal privat"_s));
    const BankAccount laden = u.lege(paypalkonto(u"PayPal Laden"_s));
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    u.zugang(u"10020030"_s);
    u.paypalZugang(privat);
    u.paypal->antworten[privat.id] = { { gebucht(2, "-5", u"Kauf"_s) }, 1, std::nullopt, 12 };

    // The progress of one of two PayPal accounts carries its name.
    QStringList texte;
    // Collects every capsule text shown during the run; updates that clear the capsule are left
    // out.
    QObject::connect(&*u.steuerung, &AbrufSteuerung::abrufHinweisChanged, [&] {
        if (u.steuerung->abrufHinweis())
            texte.append(*u.steuerung->abrufHinweis());
    });
    u.steuerung->aktualisiere({ privat, laden });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(texte.first(), u"PayPal wird abgerufen …"_s);
    // With two PayPal accounts the progress names the account and counts SkriptPayPal's steps,
    // here step 3 of 12.
    EXPECT_TRUE(texte.contains(u"PayPal wird abgerufen – PayPal privat … (3 von 12)"_s));
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"PayPal abgerufen"_s,
            u"1 neuer Umsatz, 0 bestätigt. Ohne Zugangsdaten übersprungen: PayPal Laden.\n\n"
            "PayPal-Konto „PayPal privat“: nicht alle Zeiträume ließen sich vollständig abrufen."_s));
    EXPECT_TRUE(u.zugangsblaetter.isEmpty());

    // One PayPal account alone without credentials: its access sheet, nothing fetched.
    u.hinweise.clear();
    // A lone PayPal account without credentials asks for its access sheet instead of running, and
    // no notice comes.
    u.steuerung->aktualisiere({ laden });
    EXPECT_EQ(u.zugangsblaetter, QStringList { u"PayPal Laden"_s });
    EXPECT_TRUE(u.hinweise.isEmpty());

    // With bank accounts beside it, it no longer blocks them: it is skipped and named.
    u.steuerung->aktualisiere({ laden, giro });
    ASSERT_TRUE(u.fertig());
    // The access sheet is not requested again when bank accounts come along.
    EXPECT_EQ(u.zugangsblaetter.size(), 1);
    EXPECT_EQ(u.bank->aufrufe(), QStringList { u"10020030 Giro"_s });
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf beendet"_s, u"Es gab nichts Neues. Ohne Zugangsdaten übersprungen: PayPal Laden."_s));

    // A single PayPal account shows no name; its error stays on it, and the bank still runs.
    u.hinweise.clear();
    texte.clear();
    // privat now fails after one progress step. Giro still runs afterwards, so two notices arrive,
    // PayPal's first.
    u.paypal->antworten[privat.id] = { {}, 0, u"PayPal lehnt die Zugangsdaten ab."_s, 1 };
    u.steuerung->aktualisiere({ privat, giro });
    ASSERT_TRUE(u.fertig(2));
    EXPECT_TRUE(texte.contains(u"PayPal wird abgerufen … (1 von 1)"_s));
    EXPECT_EQ(u.hinweise.at(0),
        std::make_pair(u"PayPal-Abruf fehlgeschlagen"_s,
            u"Es gab nichts Neues.\n\nPayPal-Konto „PayPal privat“: PayPal lehnt die Zugangsdaten ab."_s));
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf mit Fehlern"_s,
            u"Es gab nichts Neues.\n\nPayPal-Konto „PayPal privat“: PayPal lehnt die Zugangsdaten ab."_s));
    EXPECT_TRUE(u.warnungen.last());
    // Two bank calls in all: one in the run with laden and one here.
    EXPECT_EQ(u.bank->aufrufe().size(), 2) << "the bank after a PayPal error";
    EXPECT_EQ(u.gespeichert(privat.id)->abrufFehler, u"PayPal lehnt die Zugangsdaten ab."_s);
}

// Two PayPal accounts, the first failing: the second is fetched all the same, the first keeps
// its postings and shows the error until a later fetch of it succeeds. Windows PayPal cut off
// leave the stored postings of the account alone.
TEST(AbrufSteuerungTest, OnePayPalAccountsErrorLeavesTheOthersAndItsCutWindowsKeepTheStoredPostings)
{
    Umfeld u;
    BankAccount privat = paypalkonto(u"PayPal privat"_s);
    privat.postings = { gebucht(2, "-5", u"Kauf"_s) };
    u.lege(privat);
    BankAccount laden = paypalkonto(u"PayPal Laden"_s);
    laden.postings = { gebucht(3, "-7", u"Porto"_s) };
    u.lege(laden);
    u.paypalZugang(privat);
    u.paypalZugang(laden);
    // privat fails. laden brings Verkauf with one cut-off window, so its stored Porto must stay.
    u.paypal->antworten[privat.id] = { {}, 0, u"PayPal antwortet nicht."_s, 1 };
    // The window that held "Porto" was cut off: the list lacks it.
    u.paypal->antworten[laden.id] = { { gebucht(4, "12", u"Verkauf"_s) }, 1, std::nullopt, 1 };

    u.steuerung->aktualisiere({ privat, laden });
    ASSERT_TRUE(u.fertig());
    // Both accounts are asked, so an error on the first does not stop the second.
    EXPECT_EQ(u.paypal->aufrufe, 2);
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"PayPal-Abruf mit Fehlern"_s,
            u"1 neuer Umsatz, 0 bestätigt.\n\nPayPal-Konto „PayPal privat“: PayPal antwortet nicht.\n\n"
            u"PayPal-Konto „PayPal Laden“: nicht alle Zeiträume ließen sich vollständig abrufen."_s));
    EXPECT_TRUE(u.warnungen.last());
    EXPECT_EQ(u.gespeichert(privat.id)->abrufFehler, u"PayPal antwortet nicht."_s);
    EXPECT_EQ(u.gespeichert(privat.id)->postings.size(), 1);
    EXPECT_EQ(u.gespeichert(laden.id)->abrufFehler, std::nullopt);
    EXPECT_EQ(u.gespeichert(laden.id)->postings.size(), 2) << "the stored posting of the cut window stays";

    // Fetched again without error: the error goes.
    u.hinweise.clear();
    // Kauf is already stored, so this fetch confirms 1, brings nothing new and clears the old
    // error.
    u.paypal->antworten[privat.id] = { { gebucht(2, "-5", u"Kauf"_s) }, 0, std::nullopt, 1 };
    u.steuerung->aktualisiere({ privat });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis(), std::make_pair(u"PayPal abgerufen"_s, u"0 neue Umsätze, 1 bestätigt."_s));
    EXPECT_EQ(u.gespeichert(privat.id)->abrufFehler, std::nullopt);
}

// One bank, three accounts: the bank refused the depot's request and answered the others.
// Their postings are taken over and their errors cleared; the depot keeps its data, shows its
// own reason, is not stamped as fetched, and the notice names it. An error that ends the call
// after the first account: that one is taken over, the ones left get the error and are named.
TEST(AbrufSteuerungTest, AFailedAccountKeepsItsOwnErrorAndTheOthersAreTakenOver)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    BankAccount depot = bankkonto(u"10020030"_s, u"2"_s, u"Depot"_s);
    const QDateTime frueher = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    // A known earlier update time, to check below that a failed account is not stamped again.
    depot.lastUpdate = frueher;
    u.lege(depot);
    const BankAccount spar = u.lege(bankkonto(u"10020030"_s, u"3"_s, u"Spar"_s));
    u.zugang(u"10020030"_s);
    // An earlier error on all three accounts; each success must clear it for its own account.
    warte(u.o.store().setzeAbrufFehler(u"alt"_s, { giro.id, depot.id, spar.id }));

    const QString grund = u"Die Bank hat die Depotaufstellung abgelehnt: 9010 Depot gesperrt."_s;
    Szene szene;
    BankAccount frischGiro = giro;
    frischGiro.postings = { gebucht(2, "-12.50", u"Brot"_s) };
    BankAccount frischSpar = spar;
    frischSpar.postings = { gebucht(3, "100", u"Zins"_s) };
    szene.abruf.konten = { frischGiro, frischSpar };
    // fehlgeschlagen pairs an account id with its own reason; that account is absent from konten.
    szene.abruf.fehlgeschlagen = { { depot.id, grund } };
    u.bank->szenen[u"10020030"_s] = szene;

    u.steuerung->aktualisiere({ giro, depot, spar });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf mit Fehlern"_s, QString(u"2 neue Umsätze, 0 bestätigt.\n\nKonto „Depot“: "_s + grund)));
    EXPECT_EQ(u.gespeichert(giro.id)->postings.size(), 1);
    EXPECT_EQ(u.gespeichert(spar.id)->postings.size(), 1);
    EXPECT_EQ(u.gespeichert(giro.id)->abrufFehler, std::nullopt);
    EXPECT_EQ(u.gespeichert(spar.id)->abrufFehler, std::nullopt);
    EXPECT_EQ(u.gespeichert(depot.id)->abrufFehler, grund);
    EXPECT_EQ(u.gespeichert(depot.id)->lastUpdate, frueher) << "not stamped \"fetched, nothing new\"";
    EXPECT_EQ(u.gespeichert(depot.id)->saldoTrotzAbrufFehler, std::nullopt) << "its balance is the earlier one";

    // The holdings refused, the balance asked after them came: it is taken over, and the account
    // says that this balance came with the failed fetch.
    u.hinweise.clear();
    // The same refusal, but the depot's balance now comes in konten too.
    Szene mitSaldo = szene;
    BankAccount frischDepot = depot;
    frischDepot.balance = Decimal::parse(u"1234.56").value();
    mitSaldo.abruf.konten = { frischGiro, frischDepot, frischSpar };
    u.bank->szenen[u"10020030"_s] = mitSaldo;
    u.steuerung->aktualisiere({ giro, depot, spar });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.gespeichert(depot.id)->balance, frischDepot.balance);
    EXPECT_EQ(u.gespeichert(depot.id)->abrufFehler, grund);
    EXPECT_EQ(u.gespeichert(depot.id)->saldoTrotzAbrufFehler, true);
    EXPECT_EQ(u.gespeichert(giro.id)->saldoTrotzAbrufFehler, std::nullopt);

    // The connection lost after the first account.
    u.hinweise.clear();
    Szene abbruch;
    BankAccount nochmalGiro = giro;
    nochmalGiro.postings = { gebucht(2, "-12.50", u"Brot"_s), gebucht(4, "-3", u"Milch"_s) };
    abbruch.abruf.konten = { nochmalGiro };
    // abbruch ends the call with this error after Giro was delivered; offen lists the accounts the
    // call never reached.
    abbruch.abruf.abbruch = std::make_exception_ptr(UserError(u"Die Verbindung zur Bank brach ab."_s));
    abbruch.abruf.offen = { depot.id, spar.id };
    u.bank->szenen[u"10020030"_s] = abbruch;
    u.steuerung->aktualisiere({ giro, depot, spar });
    ASSERT_TRUE(u.fertig());
    // Giro brings Brot (known, 1 bestätigt) and Milch (new, 1 neuer Umsatz). Depot and Spar share
    // the error in one line.
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf mit Fehlern"_s,
            u"1 neuer Umsatz, 1 bestätigt.\n\nKonten „Depot“, „Spar“ nicht abgerufen: Die Verbindung zur Bank brach "
            u"ab."_s));
    EXPECT_EQ(u.gespeichert(giro.id)->postings.size(), 2);
    EXPECT_EQ(u.gespeichert(giro.id)->abrufFehler, std::nullopt);
    EXPECT_EQ(u.gespeichert(depot.id)->abrufFehler, u"Die Verbindung zur Bank brach ab."_s);
    EXPECT_EQ(u.gespeichert(spar.id)->abrufFehler, u"Die Verbindung zur Bank brach ab."_s);
    EXPECT_EQ(u.gespeichert(depot.id)->saldoTrotzAbrufFehler, std::nullopt) << "no balance came this time";
    EXPECT_EQ(u.gespeichert(spar.id)->postings.size(), 1);

    // The error ended the call after the depot's balance came: that balance is this fetch's.
    u.hinweise.clear();
    Szene nachSaldo = abbruch;
    // The depot's balance came before the error, so it is marked as a balance that came with a
    // failed fetch; Spar got none.
    nachSaldo.abruf.konten = { nochmalGiro, frischDepot };
    u.bank->szenen[u"10020030"_s] = nachSaldo;
    u.steuerung->aktualisiere({ giro, depot, spar });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.gespeichert(depot.id)->abrufFehler, u"Die Verbindung zur Bank brach ab."_s);
    EXPECT_EQ(u.gespeichert(depot.id)->saldoTrotzAbrufFehler, true);
    EXPECT_EQ(u.gespeichert(spar.id)->saldoTrotzAbrufFehler, std::nullopt);

    // Cancelled after the first account: it is taken over, the others say so.
    u.hinweise.clear();
    // The same break-off, now as a cancel. Brot and Milch are both stored by now, giving 0 new and
    // 2 confirmed.
    abbruch.abruf.abbruch = std::make_exception_ptr(Abgebrochen());
    u.bank->szenen[u"10020030"_s] = abbruch;
    u.steuerung->aktualisiere({ giro, depot, spar });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf abgebrochen"_s, u"Bis zum Abbruch übernommen: 0 neue Umsätze, 2 bestätigt."_s));
    EXPECT_EQ(u.gespeichert(depot.id)->abrufFehler, u"Der Abruf wurde abgebrochen."_s);
    EXPECT_EQ(u.gespeichert(giro.id)->abrufFehler, std::nullopt);
}

// The PayPal notice comes first and the bank's replaces it; an account the bank reports that
// the tree does not hold goes into "Eigene Konten"; the others stay in their groups.
TEST(AbrufSteuerungTest, TheBankNoticeFollowsThePayPalOneAndUnknownAccountsGoToOwnAccounts)
{
    Umfeld u;
    const BankAccount privat = u.lege(paypalkonto(u"PayPal privat"_s), u"Online"_s);
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s), u"Hausbank"_s);
    u.zugang(u"10020030"_s);
    u.paypalZugang(privat);
    u.paypal->antworten[privat.id] = { { gebucht(2, "-5", u"Kauf"_s) }, 0, std::nullopt, 1 };
    Szene bank;
    BankAccount frisch = giro;
    frisch.postings = { gebucht(3, "-12.50", u"Brot"_s) };
    // Account number 7 was never stored, so the controller must create it.
    BankAccount unbekannt = bankkonto(u"10020030"_s, u"7"_s, u"Kreditkarte"_s);
    unbekannt.postings = { gebucht(4, "-30", u"Tanken"_s), gebucht(5, "-8", u"Kino"_s) };
    bank.abruf.konten = { frisch, unbekannt };
    u.bank->szenen[u"10020030"_s] = bank;

    u.steuerung->aktualisiere({ giro, privat });
    // Two notices, PayPal's and the bank's. The bank's 3 neue counts Brot plus the two postings of
    // the new account.
    ASSERT_TRUE(u.fertig(2));
    EXPECT_EQ(u.hinweise,
        (QList<std::pair<QString, QString>> { { u"PayPal abgerufen"_s, u"1 neuer Umsatz, 0 bestätigt."_s },
            { u"Abruf beendet"_s, u"3 neue Umsätze, 0 bestätigt."_s } }));
    EXPECT_EQ(u.o.store().root().gruppenname(unbekannt.id), u"Eigene Konten"_s);
    EXPECT_EQ(u.gespeichert(unbekannt.id)->postings.size(), 2);
    EXPECT_EQ(u.o.store().root().gruppenname(giro.id), u"Hausbank"_s);
    EXPECT_EQ(u.o.store().root().gruppenname(privat.id), u"Online"_s);
}

TEST(AbrufSteuerungTest, OrderOutcomesChangeTheStoreAndSayWhatHappened)
{
    struct Fall
    {
        const char* name;
        QString operation; // erteile, loesche, aendere
        bool dauerauftrag;
        Szene szene;
        QString titel;
        QString text;
        bool bleibt; // the order is still stored afterwards
        std::optional<QString> bankauftrag; // of the stored order afterwards
        QStringList nachAbruf;
    };
    // Wraps a bank answer as a scene that returns it.
    const auto szene = [](FinTSDienst::Erteilt e) {
        Szene s;
        s.erteilt = std::move(e);
        return s;
    };
    // A scene that fails by kind, with one common error text that the expected texts repeat.
    const auto art = [](Szene::Art a) {
        Szene s;
        s.art = a;
        s.fehlertext = u"Die Bank meldet einen Fehler."_s;
        return s;
    };
    const QList<Fall> faelle {
        { "transfer accepted", u"erteile"_s, false, szene(antwort({ { "0010", "Auftrag entgegengenommen." } })),
            u"Die Bank hat den Auftrag angenommen"_s, u"49,90\u00a0€ an Stadtwerke."_s, false, std::nullopt,
            { u"Giro"_s, u"Tagesgeld"_s } },
        { "standing order set up without an id", u"erteile"_s, true, szene(antwort({ { "0020", "Ausgeführt." } })),
            u"Der Dauerauftrag ist eingerichtet"_s, u"49,90\u00a0€ an Stadtwerke."_s, true, u"eingerichtet"_s, {} },
        { "not confirmed, no lines", u"erteile"_s, false, szene(antwort({})), u"Die Bank hat nicht bestätigt"_s,
            u"Die Bank hat nichts zurückgemeldet. Der Auftrag liegt im Ausgangskorb."_s, true, std::nullopt, {} },
        { "not confirmed with lines", u"erteile"_s, false,
            szene(antwort({ { "3010", "Hinweis." }, { "9050", "Fehler." } })), u"Die Bank hat nicht bestätigt"_s,
            u"3010 Hinweis.\n9050 Fehler.\n\nDer Auftrag liegt im Ausgangskorb."_s, true, std::nullopt, {} },
        { "send cancelled", u"erteile"_s, false, art(Szene::Art::abgebrochen), u"Abgebrochen"_s,
            u"Der Auftrag wurde nicht abgeschickt und liegt im Ausgangskorb."_s, true, std::nullopt, {} },
        { "send failed", u"erteile"_s, false, art(Szene::Art::fehler), u"Der Auftrag ging nicht hinaus"_s,
            u"Die Bank meldet einen Fehler.\n\nEr liegt im Ausgangskorb und ist nicht abgeschickt."_s, true,
            std::nullopt, {} },
        { "send of unknown outcome", u"erteile"_s, false, art(Szene::Art::unklar), u"Ausgang unklar"_s,
            FinTSDienst::Fehler::ausgangUnklar().text()
                + u"\n\nDer Auftrag bleibt im Ausgangskorb und ist als unklar markiert."_s,
            true, std::nullopt, {} },
        { "deleted with 0020", u"loesche"_s, true, szene(antwort({ { "0020", "Gelöscht." } }, u"B1"_s)),
            u"Der Dauerauftrag ist gelöscht"_s, u"49,90\u00a0€ an Stadtwerke."_s, false, std::nullopt, {} },
        { "deletion noted with 0010", u"loesche"_s, true, szene(antwort({ { "0010", "Angenommen." } })),
            u"Die Bank hat die Löschung vorgemerkt"_s, u"49,90\u00a0€ an Stadtwerke. Ausgeführt wird er bis dahin noch."_s,
            false, std::nullopt, {} },
        { "deletion refused", u"loesche"_s, true, szene(antwort({})), u"Die Bank hat nicht gelöscht"_s,
            u"Die Bank hat nichts zurückgemeldet. Der Dauerauftrag läuft weiter."_s, true, u"B1"_s, {} },
        { "deletion cancelled", u"loesche"_s, true, art(Szene::Art::abgebrochen), u"Abgebrochen"_s,
            u"Der Dauerauftrag wurde nicht gelöscht und läuft weiter."_s, true, u"B1"_s, {} },
        { "deletion failed", u"loesche"_s, true, art(Szene::Art::fehler), u"Die Löschung ging nicht hinaus"_s,
            u"Die Bank meldet einen Fehler.\n\nDer Dauerauftrag läuft weiter."_s, true, u"B1"_s, {} },
        { "deletion of unknown outcome", u"loesche"_s, true, art(Szene::Art::unklar), u"Ausgang unklar"_s,
            FinTSDienst::Fehler::ausgangUnklar().text(), true, u"B1"_s, {} },
        { "changed without a new id keeps the old one", u"aendere"_s, true, szene(antwort({ { "0020", "Geändert." } })),
            u"Der Dauerauftrag ist geändert"_s, QString(), true, u"B1"_s, {} },
        { "change refused", u"aendere"_s, true, szene(antwort({})), u"Die Bank hat nicht geändert"_s,
            u"Die Bank hat nichts zurückgemeldet.\n\nDer Dauerauftrag läuft unverändert weiter."_s, true, u"B1"_s, {} },
        { "change cancelled", u"aendere"_s, true, art(Szene::Art::abgebrochen), u"Abgebrochen"_s,
            u"Der Dauerauftrag wurde nicht geändert und läuft weiter."_s, true, u"B1"_s, {} },
        { "change failed", u"aendere"_s, true, art(Szene::Art::fehler), u"Die Änderung ging nicht hinaus"_s,
            u"Die Bank meldet einen Fehler.\n\nDer Dauerauftrag läuft unverändert weiter."_s, true, u"B1"_s, {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Umfeld u;
        const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
        const BankAccount tages = u.lege(bankkonto(u"10020030"_s, u"2"_s, u"Tagesgeld"_s));
        Zahlungsauftrag auftrag = ueberweisung(giro, "49.90", u"Stadtwerke"_s);
        // A transfer between own accounts, so an accepted one asks for a fetch of both Giro and
        // Tagesgeld.
        auftrag.zielkontoID = tages.id;
        // Standing orders get no target account. Every case but a new one carries the bank order
        // id B1, which delete and change work on.
        if (f.dauerauftrag) {
            auftrag.art = Zahlungsauftrag::Art::dauerauftrag;
            auftrag.zielkontoID.reset();
            if (f.operation != u"erteile"_s)
                auftrag.bankauftrag = u"B1"_s;
        }
        // The order is stored first; the controller refuses a standing order it no longer holds,
        // as a later test shows.
        warte(u.o.store().aktualisiere(auftrag));
        // Keyed by the operation, which is how SkriptBankdienst finds the scene for an order call.
        u.bank->szenen[f.operation] = f.szene;
        starteAuftragsaktion(*u.steuerung, f.operation, auftrag);
        EXPECT_EQ(u.steuerung->abrufHinweis(), u"Verbinde mit der Bank …"_s);
        ASSERT_TRUE(u.fertig());
        EXPECT_EQ(u.letzterHinweis().first, f.titel);
        // A null expected text, as in the change case, skips the text check; the title is always
        // checked.
        if (!f.text.isNull())
            EXPECT_EQ(u.letzterHinweis().second, f.text);
        std::optional<Zahlungsauftrag> danach;
        for (const Zahlungsauftrag& a : u.o.store().auftraege()) {
            if (a.id == auftrag.id)
                danach = a;
        }
        EXPECT_EQ(danach.has_value(), f.bleibt);
        if (danach && f.dauerauftrag)
            EXPECT_EQ(danach->bankauftrag, f.bankauftrag);
        // value(0) gives an empty list when no fetch was set, which most cases expect.
        EXPECT_EQ(u.nachAbrufe.value(0), f.nachAbruf);
        EXPECT_FALSE(u.tan.hatAbbruch());
    }
}

TEST(AbrufSteuerungTest, AffectedAccountsAreTheFetchableOwnOnes)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    BankAccount kasse = bankkonto(u"10020030"_s, u"2"_s, u"Kasse"_s);
    kasse.offline = true;
    u.lege(kasse);
    Zahlungsauftrag a = ueberweisung(giro, "1", u"Fremd"_s);
    const auto namen = [](const QList<BankAccount>& konten) {
        QStringList n;
        for (const BankAccount& k : konten)
            n.append(k.displayName);
        return n;
    };
    // With no target only the source is named, an offline target is left out, and a target equal
    // to the source is named once.
    EXPECT_EQ(namen(u.steuerung->betroffeneKonten(a, giro)), QStringList { u"Giro"_s });
    a.zielkontoID = kasse.id;
    EXPECT_EQ(namen(u.steuerung->betroffeneKonten(a, giro)), QStringList { u"Giro"_s });
    a.zielkontoID = giro.id;
    EXPECT_EQ(namen(u.steuerung->betroffeneKonten(a, giro)), QStringList { u"Giro"_s });
}

TEST(AbrufSteuerungTest, OrdersRefuseWhileBusyAndWhenTheirAccountOrVersionIsGone)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    u.zugang(u"10020030"_s);
    Zahlungsauftrag fremd = ueberweisung(giro, "1", u"Fremd"_s);
    // An account id the store does not hold.
    fremd.kontoID = u"10020030:weg"_s;
    Zahlungsauftrag dauer = ueberweisung(giro, "1", u"Miete"_s);
    // A standing order that was never stored.
    dauer.art = Zahlungsauftrag::Art::dauerauftrag;

    u.steuerung->erteile(fremd);
    EXPECT_EQ(
        u.letzterHinweis(), std::make_pair(u"Nicht gesendet"_s, u"Das Konto dieses Auftrags gibt es nicht mehr."_s));
    u.steuerung->aendereBeiDerBank(dauer);
    EXPECT_EQ(
        u.letzterHinweis(), std::make_pair(u"Nicht gesendet"_s, u"Dieser Dauerauftrag ist nicht mehr gespeichert."_s));
    EXPECT_TRUE(u.bank->aufrufe().isEmpty());

    Szene warten;
    warten.art = Szene::Art::wartetAufStopp;
    u.bank->szenen[u"10020030"_s] = warten;
    // A fetch blocks in the bank, so the controller stays busy for the three order actions below.
    u.steuerung->aktualisiere({ giro });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    u.hinweise.clear();
    for (const auto& aktion : { std::function<void()>([&] { u.steuerung->erteile(ueberweisung(giro, "1", u"X"_s)); }),
             std::function<void()>([&] { u.steuerung->loescheBeiDerBank(dauer); }),
             std::function<void()>([&] { u.steuerung->aendereBeiDerBank(dauer); }) }) {
        aktion();
        EXPECT_EQ(u.letzterHinweis(),
            std::make_pair(u"Bitte warten"_s,
                u"Es läuft schon ein Abruf oder ein Auftrag bei der Bank. Bitte warten, bis er fertig ist."_s));
    }
    EXPECT_EQ(u.hinweise.size(), 3);
    // Still only the blocked fetch's call; every refused action stayed away from the bank.
    EXPECT_EQ(u.bank->aufrufe().size(), 1);
    u.tan.cancel();
    // Four notices by then: three waits and the cancelled run's.
    ASSERT_TRUE(u.fertig(4));
}

TEST(AbrufSteuerungTest, LockingEndsTheRunAtOnceAndLeavesTheStoreAlone)
{
    Umfeld u;
    const BankAccount a = u.lege(bankkonto(u"10000000"_s, u"1"_s, u"Erste"_s));
    const BankAccount b = u.lege(bankkonto(u"20000000"_s, u"1"_s, u"Zweite"_s));
    u.zugang(u"10000000"_s);
    u.zugang(u"20000000"_s);
    Szene warten;
    warten.art = Szene::Art::wartetAufStopp;
    u.bank->szenen[u"10000000"_s] = warten;
    bool abbruchLief = false;

    u.steuerung->aktualisiere({ a, b });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    // An open TAN prompt and a cancel action, to see what the lock does to each.
    const TextAntwort frage = u.tan.frage(TanRequest::enterTAN(u"TAN?"_s));
    u.tan.setzeAbbruch([&abbruchLief] { abbruchLief = true; });
    const auto start = std::chrono::steady_clock::now();
    u.o.store().lock();
    EXPECT_EQ(u.steuerung->abrufHinweis(), std::nullopt);
    EXPECT_FALSE(u.tan.zeigtAnfrage());
    EXPECT_FALSE(u.tan.hatAbbruch());
    EXPECT_FALSE(abbruchLief) << "a lock closes the prompt without running its cancel action";
    // The pending question receives an answer when the lock closes the prompt.
    EXPECT_TRUE(frage->wert().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !u.bank->wartet(); }, 2'000));
    // The blocked call must end within half a second of the lock, which reaches it through its
    // stop token.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    QTest::qWait(100);
    EXPECT_EQ(u.bank->aufrufe(), QStringList { u"10000000 Erste"_s }) << "no request after the lock";
    // One notice, for after unlocking: what the lock cut short.
    ASSERT_EQ(u.hinweise.size(), 1);
    EXPECT_EQ(u.hinweise[0].first, Sperrhinweis::titel());
    EXPECT_EQ(u.hinweise[0].second,
        u"Der Abruf wurde beim Sperren abgebrochen. Was bis dahin abgerufen war, ist gespeichert."_s);

    // Locked, every action refuses before it reaches the bank.
    u.hinweise.clear();
    // While locked, neither a fetch nor an order starts or reports anything.
    u.steuerung->aktualisiere({ a });
    u.steuerung->erteile(ueberweisung(a, "1", u"Gesperrt"_s));
    EXPECT_FALSE(u.steuerung->beschaeftigt());
    EXPECT_EQ(u.bank->aufrufe().size(), 1);
    EXPECT_TRUE(u.hinweise.isEmpty());

    // Opened again: the accounts carry no error written after the lock, and a new fetch may start.
    warte(u.o.store().unlockWithPassword(storePasswort));
    // Once the store is open again, the cancelled call has left no error on Erste.
    EXPECT_EQ(u.gespeichert(a.id)->abrufFehler, std::nullopt);
    // Without its scene the next call plays a default, empty result.
    u.bank->szenen.erase(u"10000000"_s);
    u.steuerung->aktualisiere({ a });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis().first, u"Abruf beendet"_s);
}

TEST(AbrufSteuerungTest, AnUnknownSendStaysMarkedAndTheNextSendAsksFirst)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    const Zahlungsauftrag auftrag = ueberweisung(giro, "49.90", u"Stadtwerke"_s);
    warte(u.o.store().legeInAusgangskorb(auftrag));
    const QString marke = AbrufSteuerung::unklarSchluessel(auftrag.id);
    // The settings key of the mark is "auftrag.unklar." followed by the order id.
    EXPECT_EQ(marke, u"auftrag.unklar."_s + auftrag.id);

    // The mark is there while the order is on its way.
    Szene warten;
    warten.art = Szene::Art::wartetAufStopp;
    u.bank->szenen[u"erteile"_s] = warten;
    // The send blocks in the bank, and the mark must already be set before any answer.
    u.steuerung->erteile(auftrag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.bank->wartet(); }, 30'000));
    EXPECT_TRUE(u.o.einstellungen.hatWert(marke));
    u.tan.cancel();
    ASSERT_TRUE(u.fertig());
    EXPECT_FALSE(u.o.einstellungen.hatWert(marke)) << "a cancel before sending leaves no doubt";

    Szene unklar;
    unklar.art = Szene::Art::unklar;
    u.bank->szenen[u"erteile"_s] = unklar;
    // An unclear outcome leaves the mark; two notices by now.
    u.steuerung->erteile(auftrag);
    ASSERT_TRUE(u.fertig(2));
    EXPECT_TRUE(u.o.einstellungen.hatWert(marke));

    // Sending it again asks first; "Abbrechen" sends nothing.
    QSignalSpy frage(&*u.steuerung, &AbrufSteuerung::nochmalSendenChanged);
    // With the mark set, erteile does not send but offers the order through nochmalSenden.
    u.steuerung->erteile(auftrag);
    ASSERT_EQ(frage.count(), 1);
    ASSERT_TRUE(u.steuerung->nochmalSenden());
    EXPECT_EQ(u.steuerung->nochmalSenden()->id, auftrag.id);
    u.steuerung->sendeNicht();
    EXPECT_FALSE(u.steuerung->nochmalSenden());
    EXPECT_EQ(u.bank->aufrufe().size(), 2);

    // "Trotzdem senden" sends; once the bank's yes is in the store the mark goes.
    u.bank->szenen[u"erteile"_s] = Szene { Szene::Art::ergebnis, {}, antwort({ { "0010", "OK" } }), {}, {} };
    u.steuerung->erteile(auftrag);
    // Sends the order that the erteile call just before offered.
    u.steuerung->sendeTrotzdem();
    ASSERT_TRUE(u.fertig(3));
    EXPECT_EQ(u.bank->aufrufe().size(), 3);
    EXPECT_EQ(u.letzterHinweis().first, u"Die Bank hat den Auftrag angenommen"_s);
    EXPECT_FALSE(u.o.einstellungen.hatWert(marke));
    EXPECT_TRUE(u.o.store().ausgangskorb().isEmpty());
}

// A lock while an order is on its way: the request already out is read to the bank's answer,
// which is kept in memory while locked and recorded after unlocking (the store change, the
// notice behind those on show, the fetch of the touched accounts, the mark gone). A job the
// lock stops before the order went out sends nothing, and the notice says so.
TEST(AbrufSteuerungTest, AnOrderOnItsWayAtALockIsRecordedAfterUnlocking)
{
    // unterwegs: locked while the request is out, answered later. vorDemSenden: the lock stops the
    // job before anything goes out. vorDemSpeichern: locked after the store announced the outcome.
    enum class Wann { unterwegs, vorDemSenden, vorDemSpeichern };
    struct Fall
    {
        const char* name;
        QString operation; // erteile, loesche, aendere
        Wann wann;
        QString titel;
        QString text;
        bool bleibt; // the order is still stored afterwards
        QString empfaenger; // of the stored order afterwards
        QStringList nachAbruf;
    };
    // How notices after a send or delete name the order: the amount with a no-break space before
    // the euro sign, then the payee.
    const QString gesendet = u"49,90\u00a0€ an Stadtwerke."_s;
    const QList<Fall> faelle {
        { "transfer, answer after the lock", u"erteile"_s, Wann::unterwegs, u"Die Bank hat den Auftrag angenommen"_s,
            gesendet, false, {}, { u"Giro"_s, u"Tagesgeld"_s } },
        { "transfer, lock before the store wrote it", u"erteile"_s, Wann::vorDemSpeichern,
            u"Die Bank hat den Auftrag angenommen"_s, gesendet, false, {}, { u"Giro"_s, u"Tagesgeld"_s } },
        { "transfer, stopped before it went out", u"erteile"_s, Wann::vorDemSenden, Sperrhinweis::titel(),
            u"Das Senden wurde beim Sperren abgebrochen. Der Auftrag wurde nicht abgeschickt und liegt im "
            u"Ausgangskorb."_s,
            true, u"Stadtwerke"_s, {} },
        { "deletion, answer after the lock", u"loesche"_s, Wann::unterwegs, u"Der Dauerauftrag ist gelöscht"_s,
            gesendet, false, {}, {} },
        { "deletion, lock before the store wrote it", u"loesche"_s, Wann::vorDemSpeichern,
            u"Der Dauerauftrag ist gelöscht"_s, gesendet, false, {}, {} },
        { "deletion, stopped before it went out", u"loesche"_s, Wann::vorDemSenden, Sperrhinweis::titel(),
            u"Das Löschen des Dauerauftrags wurde beim Sperren abgebrochen. Der Dauerauftrag wurde nicht gelöscht "
            u"und läuft weiter."_s,
            true, u"Stadtwerke"_s, {} },
        { "change, answer after the lock", u"aendere"_s, Wann::unterwegs, u"Der Dauerauftrag ist geändert"_s, {}, true,
            u"Stadtwerke Nord"_s, {} },
        { "change, lock before the store wrote it", u"aendere"_s, Wann::vorDemSpeichern,
            u"Der Dauerauftrag ist geändert"_s, {}, true, u"Stadtwerke Nord"_s, {} },
        { "change, stopped before it went out", u"aendere"_s, Wann::vorDemSenden, Sperrhinweis::titel(),
            u"Die Änderung des Dauerauftrags wurde beim Sperren abgebrochen. Der Dauerauftrag wurde nicht geändert "
            u"und läuft weiter."_s,
            true, u"Stadtwerke"_s, {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Umfeld u;
        // The fourth argument of every hinweis signal, in order.
        QList<bool> hinten;
        QObject::connect(&*u.steuerung, &AbrufSteuerung::hinweis,
            [&hinten](const QString&, const QString&, bool, bool h) { hinten.append(h); });
        const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
        const BankAccount tages = u.lege(bankkonto(u"10020030"_s, u"2"_s, u"Tagesgeld"_s));
        Zahlungsauftrag auftrag = ueberweisung(giro, "49.90", u"Stadtwerke"_s);
        auftrag.zielkontoID = tages.id;
        // Whole seconds, as the file keeps them: the file is compared with the store below.
        auftrag.erstelltAm = QDateTime::fromSecsSinceEpoch(auftrag.erstelltAm.toSecsSinceEpoch(), Qt::UTC);
        if (f.operation != u"erteile"_s) {
            auftrag.art = Zahlungsauftrag::Art::dauerauftrag;
            auftrag.zielkontoID.reset();
            auftrag.bankauftrag = u"B1"_s;
        }
        warte(u.o.store().aktualisiere(auftrag));
        const QString marke = AbrufSteuerung::unklarSchluessel(auftrag.id);
        // Every operation is answered 0020 once its request gets through.
        u.bank->szenen[f.operation]
            = Szene { Szene::Art::ergebnis, {}, antwort({ { "0020", "Ausgeführt." } }), {}, {} };

        // The bank's side: the request waits until the test lets the answer come (a stop of
        // the call does not break it off), or, before it went out, until the lock stops it.
        std::atomic<bool> unterwegs { false };
        std::atomic<bool> antworten { false };
        std::atomic<bool> gestopptUnterwegs { false };
        std::atomic<bool> beendetUnterwegs { false };
        if (f.wann == Wann::unterwegs) {
            // Spins until the test sets antworten, then records whether the call's stop and the
            // stop that ends a request were requested meanwhile.
            u.bank->unterwegs = [&](std::stop_token stopp, std::stop_token ende) {
                unterwegs = true;
                while (!antworten)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                gestopptUnterwegs = stopp.stop_requested();
                beendetUnterwegs = ende.stop_requested();
            };
        } else if (f.wann == Wann::vorDemSenden) {
            // Blocks until the lock stops the job, then ends the call as cancelled, so nothing
            // went out.
            u.bank->unterwegs = [&](std::stop_token stopp, std::stop_token) {
                unterwegs = true;
                std::mutex m;
                std::unique_lock sperre(m);
                std::condition_variable_any bedingung;
                bedingung.wait(sperre, stopp, [] { return false; });
                throw Abgebrochen();
            };
        } else {
            // Locked in the turn after the store took the outcome, before its write has ended.
            auto einmal = std::make_shared<QMetaObject::Connection>();
            *einmal = QObject::connect(&u.o.store(), &AccountStore::auftraegeChanged, &u.o.store(), [&u, einmal] {
                QObject::disconnect(*einmal);
                QMetaObject::invokeMethod(
                    &u.o.store(), [&u] { u.o.store().lock(); }, Qt::QueuedConnection);
            });
        }

        starteAuftragsaktion(*u.steuerung, f.operation, auftrag);

        if (f.wann == Wann::vorDemSpeichern) {
            // Here the lock comes from the queued call, so the test only waits for the locked
            // phase.
            ASSERT_TRUE(QTest::qWaitFor([&] { return u.o.store().phase() == AccountStore::Phase::locked; }, 30'000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return unterwegs.load(); }, 30'000));
            u.o.store().lock();
            if (f.wann == Wann::unterwegs) {
                // Busy until the answer is in: nothing else may go to the bank meanwhile.
                EXPECT_TRUE(u.steuerung->beschaeftigt());
                EXPECT_EQ(u.steuerung->abrufHinweis(), u"Warte auf die Antwort der Bank …"_s);
                EXPECT_FALSE(u.tan.hatAbbruch());
                antworten = true;
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !u.steuerung->beschaeftigt(); }, 30'000));
        // Extra time for anything the finished job might still post; none of it may show while
        // locked.
        QTest::qWait(100);
        if (f.wann == Wann::unterwegs) {
            EXPECT_TRUE(gestopptUnterwegs.load()) << "the lock asks the job to stop";
            EXPECT_FALSE(beendetUnterwegs.load()) << "but breaks off no request already out";
        }
        // Nothing of it while locked.
        EXPECT_TRUE(u.hinweise.isEmpty());
        EXPECT_TRUE(u.nachAbrufe.isEmpty());
        if (f.operation == u"erteile"_s) {
            EXPECT_TRUE(u.o.einstellungen.hatWert(marke)) << "the mark stays while locked";
        }
        EXPECT_EQ(u.bank->aufrufe().size(), 1);

        // Unlocking releases the kept answer: exactly one notice, the store change, the fetch and
        // the removal of the mark.
        warte(u.o.store().unlockWithPassword(storePasswort));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !u.hinweise.isEmpty(); }, 30'000));
        QTest::qWait(50);
        ASSERT_EQ(u.hinweise.size(), 1);
        EXPECT_EQ(u.hinweise[0].first, f.titel);
        // Change cases have an empty expected text and skip the text check.
        if (!f.text.isEmpty()) {
            EXPECT_EQ(u.hinweise[0].second, f.text);
        }
        EXPECT_EQ(hinten, QList<bool> { true }) << "it waits behind the notices on show";
        EXPECT_EQ(u.nachAbrufe.value(0), f.nachAbruf);
        EXPECT_FALSE(u.o.einstellungen.hatWert(marke));
        std::optional<Zahlungsauftrag> danach;
        for (const Zahlungsauftrag& a : u.o.store().auftraege()) {
            if (a.id == auftrag.id)
                danach = a;
        }
        EXPECT_EQ(danach.has_value(), f.bleibt);
        if (danach) {
            EXPECT_EQ(danach->empfaenger, f.empfaenger);
        }
        // And it is on the disk.
        warte(u.o.store().save(AccountStore::Speicherart::nebenbei));
        // Compares the saved file with the store; erstelltAm was cut to whole seconds above for
        // this.
        u.o.pruefeDatei();
        EXPECT_EQ(u.bank->aufrufe().size(), 1) << "sent once";
    }
}

// A quit while locked with the answer kept: the order stays with its unclear mark, so a later
// send asks before it goes out again.
TEST(AbrufSteuerungTest, AQuitWhileLockedLeavesTheUnclearMark)
{
    Umfeld u;
    const BankAccount giro = u.lege(bankkonto(u"10020030"_s, u"1"_s, u"Giro"_s));
    const Zahlungsauftrag auftrag = ueberweisung(giro, "49.90", u"Stadtwerke"_s);
    warte(u.o.store().legeInAusgangskorb(auftrag));
    u.bank->szenen[u"erteile"_s] = Szene { Szene::Art::ergebnis, {}, antwort({ { "0010", "OK" } }), {}, {} };
    std::atomic<bool> unterwegs { false };
    std::atomic<bool> antworten { false };
    // The request stays out until antworten is set, which happens only after the lock.
    u.bank->unterwegs = [&](std::stop_token, std::stop_token) {
        unterwegs = true;
        while (!antworten)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    u.steuerung->erteile(auftrag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unterwegs.load(); }, 30'000));
    u.o.store().lock();
    antworten = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !u.steuerung->beschaeftigt(); }, 30'000));
    // Destroying the controller while locked stands for quitting: the kept answer is never
    // recorded, so the mark must remain.
    u.steuerung.reset();
    EXPECT_TRUE(u.o.einstellungen.hatWert(AbrufSteuerung::unklarSchluessel(auftrag.id)));
    warte(u.o.store().unlockWithPassword(storePasswort));
    // The order is still in the outbox after unlocking.
    EXPECT_EQ(u.o.store().ausgangskorb().size(), 1);
}

TEST(AbrufSteuerungTest, TheWizardsAccountsAreStoredOnceAndOnlyNewOnesFetched)
{
    Umfeld u;
    u.zugang(u"10020030"_s);
    const auto gemeldet = [](const char* nummer, const char* iban) {
        FinTS::GemeldetesKonto k;
        k.kontonummer = QString::fromUtf8(nummer);
        k.bankleitzahl = u"10020030"_s;
        k.iban = QString::fromUtf8(iban);
        return k;
    };
    // Each account to take over is built from a reported account with its own number and IBAN,
    // plus name, symbol and colour.
    const KontoUebernahme giro { gemeldet("1", "DE89370400440532013000"), true, u"Giro"_s, u"banknote"_s, u"blau"_s,
        false };
    const KontoUebernahme tages { gemeldet("2", "DE02120300000000202051"), true, u"Tagesgeld"_s, u"banknote"_s, {},
        false };

    // An empty list: nothing new.
    u.steuerung->uebernehme({ {}, {}, u"Hausbank"_s, {} });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !u.hinweise.isEmpty(); }, 30'000));
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Kein neues Konto"_s,
            u"Es wurde kein neues Konto angelegt – die ausgewählten Konten stehen bereits in Pennyquill."_s));

    const KontoUebernahme spar { gemeldet("3", "DE50120300009876543210"), true, u"Spar"_s, u"banknote"_s, {},
        false };

    // Two new accounts: stored in the new group and fetched at once, in one call, with the
    // fetch's notice only.
    u.hinweise.clear();
    // The store writes first and the run starts after, so the controller is not yet busy right
    // after the call.
    u.steuerung->uebernehme({ {}, {}, u"Hausbank"_s, { giro, tages } });
    EXPECT_FALSE(u.steuerung->beschaeftigt()) << "nothing before the store has them";
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.steuerung->beschaeftigt(); }, 30'000));
    EXPECT_EQ(u.steuerung->abrufHinweis(), u"Verbinde mit der Bank …"_s);
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.hinweise.size(), 1);
    EXPECT_EQ(u.letzterHinweis().first, u"Abruf beendet"_s);
    // Both new accounts go in one call because they share a bank code.
    EXPECT_EQ(u.bank->aufrufe(), QStringList { u"10020030 Giro,Tagesgeld"_s });
    EXPECT_EQ(u.o.store().root().gruppenname(u.o.store().accounts().value(0).id), u"Hausbank"_s);
    EXPECT_EQ(u.o.store().root().gruppenname(u.o.store().accounts().value(1).id), u"Hausbank"_s);

    // One already there, one new: only the new one is stored and fetched.
    u.hinweise.clear();
    u.steuerung->uebernehme({ {}, {}, u"Hausbank"_s, { tages, spar } });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.o.store().accounts().size(), 3);
    EXPECT_EQ(u.bank->aufrufe().last(), u"10020030 Spar"_s);

    // All there already: the notice, and the store unchanged.
    u.hinweise.clear();
    // The saved file's bytes, to show that an all-known list writes nothing.
    const QByteArray vorher = u.o.dateiBytes();
    u.steuerung->uebernehme({ {}, {}, u"Hausbank"_s, { giro, tages } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !u.hinweise.isEmpty(); }, 30'000));
    EXPECT_EQ(u.letzterHinweis().first, u"Kein neues Konto"_s);
    EXPECT_EQ(u.o.store().accounts().size(), 3);
    EXPECT_EQ(u.bank->aufrufe().size(), 2);
    EXPECT_EQ(u.o.dateiBytes(), vorher);
}

// Banks report accounts under branch codes and the codes of merged banks: each account goes with
// the login it remembers, whatever its own bank code, and the accounts of one login share one
// call. An account named twice is fetched once. An account the bank had nothing for counts as
// fetched, with nothing new, and so does one whose postings were all known.
TEST(AbrufSteuerungTest, AccountsGoWithTheLoginTheyRememberWhateverTheirBankCode)
{
    Umfeld u;
    const Bankzugang login = u.zugang(u"76030080"_s);
    // Filiale and Spar have bank codes without stored access of their own; below, each is made to
    // remember the login of 76030080.
    const BankAccount filiale = u.lege(bankkonto(u"76030081"_s, u"1"_s, u"Giro"_s));
    const BankAccount fusion = u.lege(bankkonto(u"70050000"_s, u"2"_s, u"Spar"_s));
    const BankAccount alt = u.lege(bankkonto(u"76030080"_s, u"3"_s, u"Haupt"_s)); // remembers nothing
    const BankAccount weg = u.lege(bankkonto(u"76030080"_s, u"4"_s, u"Weg"_s));
    for (const BankAccount& k : { filiale, fusion })
        u.o.einstellungen.setzen(FinTSDienst::zugangsschluessel(k.id), login.kennung());
    // A remembered login that is gone: no other login of the bank code is taken instead.
    u.o.einstellungen.setzen(FinTSDienst::zugangsschluessel(weg.id), u"76030080:weg"_s);
    Szene szene;
    BankAccount frisch = filiale;
    frisch.postings = { gebucht(3, "-12.50", u"Brot"_s) };
    szene.abruf.konten = { frisch };
    // The call's scene key is its first account's bank code, Filiale's 76030081, not the login's.
    u.bank->szenen[u"76030081"_s] = szene;

    // Filiale is named twice yet fetched once, and Weg is skipped because its remembered login is
    // gone.
    u.steuerung->aktualisiere({ filiale, fusion, filiale, alt, weg });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.bank->aufrufe(), QStringList { u"76030081 Giro,Spar,Haupt"_s });
    EXPECT_EQ(u.letzterHinweis(),
        std::make_pair(u"Abruf beendet"_s, u"1 neuer Umsatz, 0 bestätigt. Ohne Zugangsdaten übersprungen: Weg."_s));
    EXPECT_FALSE(u.warnungen.last());
    const std::optional<BankAccount> g = u.gespeichert(filiale.id);
    const std::optional<BankAccount> s = u.gespeichert(fusion.id);
    const std::optional<BankAccount> h = u.gespeichert(alt.id);
    ASSERT_TRUE(g && s && h);
    EXPECT_EQ(g->postings.size(), 1);
    ASSERT_TRUE(s->lastUpdate && h->lastUpdate) << "fetched, though nothing came";
    // ohneNeues maps each account whose last fetch brought nothing new to its update time: Spar
    // and Haupt here, not Giro.
    EXPECT_EQ(u.steuerung->ohneNeues(),
        (QHash<QString, QDateTime> { { fusion.id, *s->lastUpdate }, { alt.id, *h->lastUpdate } }));
    EXPECT_FALSE(u.gespeichert(weg.id)->lastUpdate);

    // Again: the posting is known now, so the account's last fetch brought nothing new.
    QSignalSpy ohneSpur(&*u.steuerung, &AbrufSteuerung::ohneNeuesChanged);
    u.hinweise.clear();
    // Brot is known now, so Giro joins ohneNeues with its new update time.
    u.steuerung->aktualisiere({ filiale });
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.letzterHinweis().second, u"0 neue Umsätze, 1 bestätigt."_s);
    EXPECT_EQ(u.steuerung->ohneNeues().value(filiale.id), u.gespeichert(filiale.id)->lastUpdate.value_or(QDateTime()));
    EXPECT_GE(ohneSpur.count(), 1);
}

// The wizard's result names an account twice (the bank listed it twice): one account, one fetch.
TEST(AbrufSteuerungTest, AnAccountTheWizardHandsTwiceIsStoredAndFetchedOnce)
{
    Umfeld u;
    const Bankzugang login = u.zugang(u"10020030"_s);
    FinTS::GemeldetesKonto k;
    k.kontonummer = u"1"_s;
    // The bank reports the account under 10020031, while the login belongs to 10020030.
    k.bankleitzahl = u"10020031"_s;
    k.iban = u"DE89370400440532013000"_s;
    const KontoUebernahme giro { k, true, u"Giro"_s, u"banknote"_s, {}, false };
    // The same account handed over twice, with the wizard's login.
    u.steuerung->uebernehme({ {}, login, u"Hausbank"_s, { giro, giro } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return u.steuerung->beschaeftigt(); }, 30'000));
    ASSERT_TRUE(u.fertig());
    EXPECT_EQ(u.o.store().accounts().size(), 1);
    EXPECT_EQ(u.bank->aufrufe(), QStringList { u"10020031 Giro"_s });
    // The new account's id is its bank code and IBAN, and it remembers the wizard's login under
    // its access key.
    EXPECT_EQ(u.o.einstellungen.text(FinTSDienst::zugangsschluessel(u"10020031:DE89370400440532013000"_s)),
        login.kennung());
}
