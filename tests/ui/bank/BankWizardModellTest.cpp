// The wizard's state and its three bank operations against a scripted bank: the question
// bridge is the real one over a TAN coordinator that the test answers, the keyring lives in
// memory, the settings and the log in the test's own folder.

#include "ui/bank/BankWizardModell.h"

#include "app/TanCoordinator.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/message/FinTSSyntax.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "support/BankWizardSkript.h"
#include "support/TestSupport.h"
#include "support/TestUhr.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace pq::test::wizard;
using namespace Qt::StringLiterals;
using Step = BankWizardModell::Step;
using Art = BankWizardModell::Statuszeile::Art;

namespace {

// The directory address of the test bank list. OwnAddressRules expects it as the address whenever
// no own address is given.
const QString adresse = u"https://fints.testbank.example/pintan"_s;

class BankWizardModellTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder holding its log and settings. A failed ASSERT here
    // ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        // The Protokoll writes into the test's folder, which TearDown searches for the PIN and the
        // TAN.
        buch = std::make_unique<Protokoll>(ordner.filePath(u"log"_s), true);
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.json"_s));
    }

    // Reads every log file and rejects the PIN and the TAN, both raw and in FinTS-escaped form. A
    // test whose own checks pass still fails if either of them was logged.
    void TearDown() override
    {
        // Neither the PIN nor the TAN reach the log, plainly or escaped.
        QString alles;
        for (const QString& datei : buch->dateien())
            alles += QString::fromUtf8(dateiLesen(datei));
        for (const QString& g : { pin, tanNummer }) {
            for (const QString& form : { g, FinTSSyntax::entwerte(g) })
                EXPECT_FALSE(alles.contains(form)) << "the log holds " << form.toStdString();
        }
    }

    // A wizard over `bank` (none: the bank may not be reached, or `versand` stands in for it).
    std::unique_ptr<BankWizardModell> wizard(SkriptBank* bank, QList<BankAccount> vorhandene = {},
        std::optional<Bankzugang> bisher = std::nullopt, FinTSSitzung::Versand versand = {})
    {
        // Chooses the transport: the scripted bank's, else the given function, else one that
        // throws a connection failure on every send. A wizard without a bank therefore fails at
        // its first send.
        FinTSDienst::Umgebung u;
        if (bank)
            u.versand = bank->versand();
        else if (versand)
            u.versand = std::move(versand);
        else
            u.versand = [](const FinTS::Nachricht&, const QString&, std::stop_token) -> FinTSTransport::Sendeergebnis {
                throw FinTSTransport::Fehler::verbindungGescheitert(u"Verbindung abgelehnt"_s);
            };
        u.buch = buch.get();
        u.uhr = &uhr;
        u.schluesselbund = &bund;
        u.einstellungen = einstellungen.get();
        // onFinish and onCancel write into fixture fields, so the tests read the outcomes from
        // `fertig` and `abgebrochen`.
        BankWizardModell::Eingaben e { .tan = tanKoordinator,
            .vorhandene = std::move(vorhandene),
            .onFinish = [this](const BankEinrichtung& x) { fertig.append(x); },
            .onCancel = [this] { ++abgebrochen; },
            .produkt = { u"PQTESTPRODUKT"_s, u"1.0"_s },
            .umgebung = u,
            .bisher = std::move(bisher) };
        return std::make_unique<BankWizardModell>(std::move(e));
    }

    // Types the bank code, login and PIN and goes to the login page.
    static void bisZurAnmeldung(BankWizardModell& w)
    {
        // ASSERT_EQ in this void helper returns only from the helper, so a caller continues even
        // when the credentials step was not reached.
        w.setzeBankInput(blz);
        w.weiter();
        ASSERT_EQ(w.step(), Step::credentials);
        w.setzeUserId(u"test@user"_s);
        w.setzePin(pin);
    }

    static void warteBisFrei(BankWizardModell& w)
    {
        // Fails the test if the operation is still running after 30 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy(); }, 30'000));
    }

    // Answers the open TAN question.
    void gibTan(const QString& text)
    {
        // Submits only once the coordinator is waiting for text, so the answer goes to the open
        // question.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator.wartetAufText(); }, 30'000));
        tanKoordinator.submit(text);
    }

    // Declared first, the folder is destroyed last, after the log and the settings have closed
    // their files in it.
    QTemporaryDir ordner;
    Bankliste liste { adresse };
    std::unique_ptr<Protokoll> buch;
    std::unique_ptr<Einstellungen> einstellungen;
    TestUhr uhr;
    SpeicherSchluesselbund bund;
    // The same coordinator is handed to the wizard in Eingaben; the tests answer and inspect its
    // questions directly.
    TanCoordinator tanKoordinator;
    QList<BankEinrichtung> fertig;
    int abgebrochen = 0;
};

// An account as it would already be stored for a reported one: its id comes from the IBAN, or from
// the account number if the IBAN is empty, and an empty IBAN becomes nullopt.
BankAccount gespeichert(const Konto& k)
{
    BankAccount a = BankAccount::neu(blz, k.iban.isEmpty() ? k.nummer : k.iban, k.name);
    a.iban = k.iban.isEmpty() ? std::nullopt : std::optional<QString>(k.iban);
    a.accountNumber = k.nummer;
    return a;
}

} // namespace

TEST_F(BankWizardModellTest, StatusLineAndGroupsOfFourAsTyped)
{
    struct Zeile
    {
        const char* name;
        QString getippt;
        QString angezeigt;
        Art art;
        QString titel;
        QString ort;
    };
    // Input is uppercased and grouped in fours even when invalid: seven digits show as "1234 567".
    // Blanks and dashes alone count as empty input, and a valid IBAN from outside Germany counts
    // as invalid.
    const Zeile faelle[] = {
        { "known bank code", u"12345678"_s, u"1234 5678"_s, Art::bank, bankname, ort },
        { "bank code typed with blanks", u"1234 5678"_s, u"1234 5678"_s, Art::bank, bankname, ort },
        { "IBAN in lower case without blanks", u"de02120300000000202051"_s, u"DE02 1203 0000 0000 2020 51"_s,
            Art::bank, u"Berliner Testbank"_s, u"Berlin"_s },
        { "unknown bank code", u"99999999"_s, u"9999 9999"_s, Art::ohneZugang, BankWizardModell::ohneZugangText(), {} },
        { "seven digits", u"1234567"_s, u"1234 567"_s, Art::ungueltig, BankWizardModell::ungueltigText(), {} },
        { "German IBAN, wrong check sum", u"DE03120300000000202051"_s, u"DE03 1203 0000 0000 2020 51"_s, Art::ungueltig,
            BankWizardModell::ungueltigText(), {} },
        { "valid IBAN of another country", u"FR1420041010050500013M02606"_s, u"FR14 2004 1010 0505 0001 3M02 606"_s,
            Art::ungueltig, BankWizardModell::ungueltigText(), {} },
        { "empty", QString(), QString(), Art::keine, {}, {} },
        { "only blanks and dashes", u" - "_s, QString(), Art::keine, {}, {} },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto w = wizard(nullptr);
        w->setzeBankInput(fall.getippt);
        EXPECT_EQ(w->bankInput(), fall.angezeigt);
        // Compares the whole status line; title and place are empty for the cases with no bank.
        EXPECT_EQ(w->status(), (BankWizardModell::Statuszeile { fall.art, fall.titel, fall.ort }));
        // Only a recognised bank enables "Weiter" and yields bank().
        EXPECT_EQ(w->kannWeiter(), fall.art == Art::bank);
        EXPECT_EQ(w->bank().has_value(), fall.art == Art::bank);
    }
}

TEST_F(BankWizardModellTest, OwnAddressRules)
{
    struct Zeile
    {
        const char* name;
        QString blzEingabe;
        QString eigene;
        bool brauchbar;
        QString adresse;
    };
    // Accepted: an https scheme in any case, a host containing a dot, no blank inside; surrounding
    // whitespace is trimmed. adresse() returns the own input even when it is unusable. A bank the
    // directory lists without an address yields an empty address that still allows "Weiter".
    const Zeile faelle[] = {
        { "none: the directory's", blz, QString(), true, adresse },
        { "https", blz, u"https://fints.andere.example/x"_s, true, u"https://fints.andere.example/x"_s },
        { "blanks around are trimmed", blz, u"  https://fints.andere.example/x \t"_s, true,
            u"https://fints.andere.example/x"_s },
        { "scheme in capitals", blz, u"HTTPS://fints.andere.example"_s, true, u"HTTPS://fints.andere.example"_s },
        { "http", blz, u"http://fints.andere.example"_s, false, u"http://fints.andere.example"_s },
        { "host without a dot", blz, u"https://localhost/x"_s, false, u"https://localhost/x"_s },
        { "blank inside", blz, u"https://fints.an dere.example"_s, false, u"https://fints.an dere.example"_s },
        { "bank without address", ohneAdresseBlz, QString(), true, QString() },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto w = wizard(nullptr);
        w->setzeBankInput(fall.blzEingabe);
        w->setzeAdresseOffen(true);
        w->setzeEigeneAdresse(fall.eigene);
        EXPECT_EQ(w->eigeneAdresseBrauchbar(), fall.brauchbar);
        EXPECT_EQ(w->adresswarnung(), !fall.brauchbar);
        EXPECT_EQ(w->adresshinweis(),
            fall.brauchbar ? BankWizardModell::adressnotiz() : BankWizardModell::keineHttpsAdresse());
        EXPECT_EQ(w->adresse(), fall.adresse);
        EXPECT_EQ(w->kannWeiter(), fall.brauchbar);
        // Clearing the field makes the directory's address apply again.
        w->setzeEigeneAdresse(QString());
        EXPECT_TRUE(w->kannWeiter());
    }
}

// Every case reaches the credentials page anew and then checks the button and the footer, which
// names the chosen bank.
TEST_F(BankWizardModellTest, LoginPageEnabling)
{
    struct Zeile
    {
        const char* name;
        QString name_;
        QString pin_;
        bool kann;
    };
    // A login name made only of blanks counts as given; unlike the address, it is not trimmed.
    const Zeile faelle[] = {
        { "both", u"test@user"_s, pin, true },
        { "no login name", QString(), pin, false },
        { "no PIN", u"test@user"_s, QString(), false },
        { "a login name of blanks counts", u"   "_s, pin, true },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto w = wizard(nullptr);
        EXPECT_FALSE(w->kannWeiter()); // no bank yet
        // "Weiter" without a bank leaves the wizard on the identify page.
        w->weiter();
        EXPECT_EQ(w->step(), Step::identify);
        w->setzeBankInput(blz);
        w->weiter();
        ASSERT_EQ(w->step(), Step::credentials);
        // "PIN speichern" starts switched on.
        EXPECT_TRUE(w->savePIN());
        EXPECT_FALSE(w->busy());
        w->setzeUserId(fall.name_);
        w->setzePin(fall.pin_);
        EXPECT_EQ(w->kannWeiter(), fall.kann);
        EXPECT_EQ(w->credentialsFuss(),
            u"Verwende denselben Anmeldenamen und dieselbe Online-Banking-PIN wie auf der Website von Testbank eG."_s);
    }
}

TEST_F(BankWizardModellTest, PageTexts)
{
    auto w = wizard(nullptr);
    // Before a bank is chosen, the footer uses generic wording instead of a bank's name.
    EXPECT_EQ(w->credentialsFuss(),
        u"Verwende denselben Anmeldenamen und dieselbe Online-Banking-PIN wie auf der Website von deiner Bank."_s);
    EXPECT_EQ(w->tanMethodFrage(), u"Die Bank verlangt zur Anmeldung eine Freigabe. Womit möchtest du sie erteilen?"_s);
    EXPECT_EQ(w->tanMediumFrage(), u"Für dieses Verfahren führt die Bank mehrere Geräte. Welches möchtest du verwenden?"_s);
    w->setzeBankInput(blz);
    EXPECT_EQ(w->tanMethodFuss(),
        u"Mit „Weiter“ meldet sich Pennyquill an und fragt, welche Konten Testbank eG unter diesem Zugang führt. Dabei "
        u"wird die erste Freigabe fällig."_s);
    // medienEintrag joins the name and the phone number with a dash; without a number it shows the
    // name alone.
    FinTS::TanMedium m { u"M"_s, u"1"_s, u"Handy"_s, u"0171***123"_s, std::nullopt };
    EXPECT_EQ(BankWizardModell::medienEintrag(m), u"Handy – 0171***123"_s);
    m.handynummer.reset();
    EXPECT_EQ(BankWizardModell::medienEintrag(m), u"Handy"_s);
    EXPECT_EQ(BankWizardModell::titel(Step::identify), u"Konto hinzufügen"_s);
    EXPECT_EQ(BankWizardModell::titel(Step::tanMethod), u"Zwei-Faktor-Authentifizierung"_s);
    EXPECT_EQ(BankWizardModell::hilfe(Step::tanMedium).id, u"tanverfahren"_s);
}

TEST_F(BankWizardModellTest, MessagesOfTheBank)
{
    using R = FinTS::Rueckmeldung;
    struct Zeile
    {
        const char* name;
        QList<R> meldungen;
        std::optional<QString> text;
    };
    // The two error texts are joined by a newline in their order, the error with empty text is
    // dropped, and the two non-error codes contribute nothing.
    const Zeile faelle[] = {
        { "none", {}, std::nullopt },
        { "only warnings and successes", { R { u"0010"_s, {}, u"Gut."_s, {} }, R { u"3920"_s, {}, u"Liste"_s, {} } },
            std::nullopt },
        { "errors in order, empty ones dropped",
            { R { u"9800"_s, {}, u"Dialog abgebrochen."_s, {} }, R { u"0010"_s, {}, u"Gut."_s, {} },
                R { u"9999"_s, {}, QString(), {} }, R { u"9942"_s, {}, u"PIN falsch."_s, {} } },
            u"Dialog abgebrochen.\nPIN falsch."_s },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        EXPECT_EQ(BankWizardModell::meldung(fall.meldungen), fall.text);
    }
}

// The whole way with a method that needs a medium, two active media of three, a TAN at the
// logon, and the stand-in among the reported accounts.
TEST_F(BankWizardModellTest, MethodMediumLogonAndStoredAccess)
{
    // The script answers in this order: method query, synchronisation, media query, and a logon
    // that asks for a TAN.
    SkriptBank bank(pin,
        verfahrensabfrage({ pushTan, appFreigabe }, { u"921"_s, u"942"_s }) + synchronisierung()
            + medienabfrage({ medium(u"Altes Handy"_s, u"2"_s), medium(u"Handy"_s, u"1"_s, u"0171***123"_s),
                medium(u"Tablet"_s, u"3"_s) })
            + anmeldungMitTan({ giro, platzhalter, tagesgeld }));
    // Giro is passed as already stored, yet it still appears among the reported accounts below.
    auto w = wizard(&bank, { gespeichert(giro) });
    bisZurAnmeldung(*w);
    w->weiter();
    EXPECT_TRUE(w->busy());
    // While an operation runs, "Weiter" is not offered.
    EXPECT_FALSE(w->kannWeiter() && !w->busy());
    warteBisFrei(*w);
    ASSERT_EQ(w->step(), Step::tanMethod) << w->errorMessage().value_or(QString()).toStdString();
    ASSERT_EQ(w->verfahren().size(), 2);
    // The first method is preselected.
    EXPECT_EQ(w->gewaehltesVerfahren(), 0);
    // The bank named the allowed methods: no note.
    EXPECT_EQ(w->verfahrensmeldung(), std::nullopt);
    EXPECT_FALSE(w->zeigtEntkoppelt());
    // Choosing the second method sets zeigtEntkoppelt, and going back to the first clears it.
    w->waehleVerfahren(1);
    EXPECT_TRUE(w->zeigtEntkoppelt());
    w->waehleVerfahren(0);
    EXPECT_FALSE(w->zeigtEntkoppelt());

    w->weiter();
    warteBisFrei(*w);
    ASSERT_EQ(w->step(), Step::tanMedium) << w->errorMessage().value_or(QString()).toStdString();
    QStringList medien;
    for (const FinTS::TanMedium& m : w->medien())
        medien.append(BankWizardModell::medienEintrag(m));
    // "Altes Handy" is not offered, and the first offered medium is preselected.
    EXPECT_EQ(medien, (QStringList { u"Handy – 0171***123"_s, u"Tablet"_s }));
    EXPECT_EQ(w->gewaehltesMedium(), u"Handy"_s);
    w->waehleMedium(u"Tablet"_s);
    EXPECT_EQ(w->gewaehltesMedium(), u"Tablet"_s);
    // Choosing a medium that is not offered keeps the current choice.
    w->waehleMedium(u"Altes Handy"_s); // not offered
    EXPECT_EQ(w->gewaehltesMedium(), u"Tablet"_s);

    w->weiter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator.wartetAufText(); }, 30'000));
    // The TAN question carries the bank's name and the logon as its occasion.
    EXPECT_EQ(*tanKoordinator.request(), TanRequest::enterTAN(u"Bitte TAN eingeben"_s).mitAnlass(bankname + u" – Anmeldung"_s));
    // The prompt's cancel belongs to this operation while it runs.
    EXPECT_TRUE(tanKoordinator.hatAbbruch());
    tanKoordinator.submit(tanNummer);
    warteBisFrei(*w);
    ASSERT_EQ(w->step(), Step::konten) << w->errorMessage().value_or(QString()).toStdString();
    // Once the operation ends, the coordinator holds neither a request nor a cancel hook.
    EXPECT_FALSE(tanKoordinator.hatAbbruch());
    EXPECT_FALSE(tanKoordinator.request());
    EXPECT_TRUE(bank.fertig());

    // The stand-in is no account.
    QStringList nummern;
    for (const FinTS::GemeldetesKonto& k : w->gemeldeteKonten())
        nummern.append(k.kontonummer);
    EXPECT_EQ(nummern, (QStringList { giro.nummer, tagesgeld.nummer }));

    // What was stored: no customer id equal to the login name, the chosen medium, the PIN.
    ASSERT_TRUE(w->abgelegt());
    // The stored access is keyed by bank code and login name joined with ':'.
    const std::optional<Bankzugang> gelesen = BankZugangSpeicher::lies(blz + u":test@user"_s, bund);
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(*gelesen, *w->abgelegt());
    EXPECT_EQ(gelesen->adresse, adresse);
    // The TAN method, its version and the medium come from the script and the choice made above;
    // the PIN is stored because "PIN speichern" was left on.
    EXPECT_EQ(gelesen->kundenID, std::nullopt);
    EXPECT_EQ(gelesen->kundensystemID, u"SYS-4711"_s);
    EXPECT_EQ(gelesen->tanVerfahren, u"921"_s);
    EXPECT_EQ(gelesen->tanFassung, 7);
    EXPECT_EQ(gelesen->tanMedium, u"Tablet"_s);
    EXPECT_EQ(gelesen->pin, pin);
    EXPECT_EQ(gelesen->institut, bankname);
    // The wizard keeps the PIN no longer than it needs it.
    EXPECT_TRUE(w->pin().isEmpty());

    // The accounts page's result goes on unchanged.
    KontoUebernahme e;
    // The second reported account, taken under a name of the user's own, is the only account
    // passed on.
    e.konto = w->gemeldeteKonten().at(1);
    e.name = u"Mein Tagesgeld"_s;
    w->abschliessen(u"Testbank"_s, { e });
    ASSERT_EQ(fertig.size(), 1);
    EXPECT_EQ(fertig.front().bank.bankCode, blz);
    EXPECT_EQ(fertig.front().zugang, *gelesen);
    EXPECT_EQ(fertig.front().gruppenname, u"Testbank"_s);
    EXPECT_EQ(fertig.front().konten, QList<KontoUebernahme> { e });
    EXPECT_EQ(abgebrochen, 0);
}

// The method page: the note without "3920"; the medium page is skipped for a method without
// medium and for a method whose media are all inactive; "PIN speichern" off; a customer id.
TEST_F(BankWizardModellTest, MediumPageSkippedForBothReasons)
{
    struct Zeile
    {
        const char* name;
        Verfahren verfahren;
        QList<BankSchritt> nachSync;
    };
    const Zeile faelle[] = {
        { "method without medium", appFreigabe, {} },
        { "only inactive media", pushTan, medienabfrage({ medium(u"Alt"_s, u"2"_s), medium(u"Weg"_s, u"4"_s) }) },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case starts with empty results and without the access under this key, so the lookup
        // below sees only this case's storing.
        fertig.clear();
        BankZugangSpeicher::loesche(blz + u":test@user"_s, bund);
        SkriptBank bank(pin,
            verfahrensabfrage({ fall.verfahren }) + synchronisierung() + fall.nachSync
                + anmeldungOhneTan({ giro }, u"KUNDE-1"_s));
        auto w = wizard(&bank);
        bisZurAnmeldung(*w);
        // With "PIN speichern" off, the stored access carries no PIN.
        w->setzeSavePIN(false);
        w->weiter();
        warteBisFrei(*w);
        ASSERT_EQ(w->step(), Step::tanMethod);
        // Unlike the first test's script, this method query is built without the second list, and
        // the page shows the ohne3920 note.
        EXPECT_EQ(w->verfahrensmeldung(), BankWizardModell::ohne3920Text());
        w->weiter();
        warteBisFrei(*w);
        EXPECT_EQ(w->step(), Step::konten) << w->errorMessage().value_or(QString()).toStdString();
        EXPECT_TRUE(bank.fertig());
        ASSERT_TRUE(w->abgelegt());
        EXPECT_EQ(w->abgelegt()->tanMedium, std::nullopt);
        EXPECT_EQ(w->abgelegt()->pin, std::nullopt);
        EXPECT_EQ(w->abgelegt()->kundenID, u"KUNDE-1"_s);
        EXPECT_EQ(w->abgelegt()->tanVerfahren, fall.verfahren.funktion);
        // What the wizard reports as stored matches what the keyring returns.
        EXPECT_EQ(BankZugangSpeicher::lies(blz + u":test@user"_s, bund), w->abgelegt());
        // No medium was registered for the logon.
        for (const BankAnfrage& a : bank.anfragen()) {
            if (const FinTS::Segment* hktan = a.segment(u"HKTAN"_s))
                EXPECT_FALSE(FinTS::schreibe(*hktan).contains(u"Alt"_s));
        }
    }
}

// Failures keep the inputs and the page; "Weiter" on the login page opens a fresh session.
TEST_F(BankWizardModellTest, FailuresShowTheirTextAndAllowAnotherTry)
{
    struct Zeile
    {
        const char* name;
        QString antwort;
        QString text;
    };
    const Zeile faelle[] = {
        { "wrong PIN", u"HIRMG:2:2+9800::Dialog abgebrochen.'HIRMS:3:2:1+9942::PIN falsch.'"_s,
            u"Dialog abgebrochen.\nPIN falsch."_s },
        { "no method, no error", angenommen, BankWizardModell::keinVerfahrenText() },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The first answer fails and ends the dialog; the method query that follows serves the
        // second try.
        SkriptBank bank(pin,
            QList<BankSchritt> { schritt(fall.antwort), schritt(dialogEnde) } + verfahrensabfrage({ appFreigabe }));
        auto w = wizard(&bank);
        bisZurAnmeldung(*w);
        w->weiter();
        warteBisFrei(*w);
        EXPECT_EQ(w->step(), Step::credentials);
        EXPECT_EQ(w->errorMessage(), fall.text);
        EXPECT_EQ(w->userId(), u"test@user"_s);
        EXPECT_EQ(w->pin(), pin);
        // Its address is kept to prove that the retry builds a new session.
        const FinTSSitzung* erste = w->sitzung().get();
        // The second try: a new session, whose dialog starts again at message 1.
        const qsizetype vorher = bank.anfragen().size();
        w->weiter();
        // The error text is cleared as soon as "Weiter" starts the new try.
        EXPECT_EQ(w->errorMessage(), std::nullopt);
        warteBisFrei(*w);
        EXPECT_EQ(w->step(), Step::tanMethod) << w->errorMessage().value_or(QString()).toStdString();
        EXPECT_NE(w->sitzung().get(), erste);
        ASSERT_GT(bank.anfragen().size(), vorher);
        // The new session's first request carries message number 1.
        EXPECT_EQ(bank.anfragen().at(vorher).nachrichtennummer, 1);
    }

    // An unreachable bank: the transport's text.
    auto w = wizard(nullptr);
    bisZurAnmeldung(*w);
    w->weiter();
    warteBisFrei(*w);
    EXPECT_EQ(w->step(), Step::credentials);
    EXPECT_EQ(w->errorMessage(), FinTSTransport::Fehler::verbindungGescheitert(u"Verbindung abgelehnt"_s).text());
    EXPECT_EQ(w->pin(), pin);
}

TEST_F(BankWizardModellTest, RunningOutOfMemoryIsToldInGerman)
{
    // The transport throws std::bad_alloc; the wizard turns it into a fixed German text, stays on
    // the login page and keeps the PIN.
    auto w = wizard(nullptr, {}, std::nullopt,
        [](const FinTS::Nachricht&, const QString&, std::stop_token) -> FinTSTransport::Sendeergebnis {
            throw std::bad_alloc();
        });
    bisZurAnmeldung(*w);
    w->weiter();
    warteBisFrei(*w);
    EXPECT_EQ(w->step(), Step::credentials);
    EXPECT_EQ(w->errorMessage(), u"Zu wenig Arbeitsspeicher."_s);
    EXPECT_EQ(w->pin(), pin);
}

TEST_F(BankWizardModellTest, ARefusingKeyringLeavesTheMethodPageWithItsText)
{
    // Two synchronisation and logon rounds, because the retry after the keyring's refusal logs on
    // again.
    SkriptBank bank(pin,
        verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro }) + synchronisierung()
            + anmeldungOhneTan({ giro }));
    auto w = wizard(&bank);
    bisZurAnmeldung(*w);
    w->weiter();
    warteBisFrei(*w);
    // The keyring is set to refuse before the logon, so storing the access fails and the wizard
    // stays on the method page with the keyring's text.
    bund.scheitereMit(-25308);
    w->weiter();
    warteBisFrei(*w);
    EXPECT_EQ(w->step(), Step::tanMethod);
    ASSERT_TRUE(w->errorMessage());
    EXPECT_EQ(*w->errorMessage(), BankZugangSpeicher::Fehler(-25308).text());
    EXPECT_FALSE(w->abgelegt());
    // Nothing reached the keyring.
    EXPECT_EQ(bund.anzahl(), 0);
    // The keyring takes it now: "Weiter" registers the method and logs on again.
    bund.scheitereMit(std::nullopt);
    w->weiter();
    warteBisFrei(*w);
    EXPECT_EQ(w->step(), Step::konten) << w->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(bund.anzahl(), 1);
    // Every scripted answer was used.
    EXPECT_TRUE(bank.fertig());
}

// A cancel stops the operation at once: the prompt's question is withdrawn, nothing further
// is sent, nothing stored, and the cancel is reported once.
TEST_F(BankWizardModellTest, CancelWhileTheLogonWaitsForTheTan)
{
    SkriptBank bank(pin,
        verfahrensabfrage({ pushTan }) + synchronisierung() + medienabfrage({ medium(u"Handy"_s) })
            + anmeldungMitTan({ giro }));
    auto w = wizard(&bank);
    bisZurAnmeldung(*w);
    w->weiter();
    warteBisFrei(*w);
    w->weiter();
    warteBisFrei(*w);
    ASSERT_EQ(w->step(), Step::tanMedium);
    w->weiter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator.wartetAufText(); }, 30'000));
    // The number of requests sent before the cancel; none may follow it.
    const qsizetype gesendet = bank.anfragen().size();
    // abbrechen acts at once: when it returns, onCancel has run once, nothing is busy, and the
    // question together with its cancel hook is withdrawn.
    w->abbrechen();
    EXPECT_EQ(abgebrochen, 1);
    EXPECT_FALSE(w->busy());
    EXPECT_FALSE(tanKoordinator.request());
    EXPECT_FALSE(tanKoordinator.wartetAufText());
    EXPECT_FALSE(tanKoordinator.hatAbbruch());
    // A second cancel and a later abschliessen change nothing: the cancel stays counted once and
    // no result is delivered.
    w->abbrechen();
    w->abschliessen(u"x"_s, {});
    EXPECT_EQ(abgebrochen, 1);
    EXPECT_TRUE(fertig.isEmpty());
    // The job is joined with the wizard; by then nothing more went out.
    w.reset();
    EXPECT_EQ(bank.anfragen().size(), gesendet);
    EXPECT_EQ(bund.anzahl(), 0);
}

// The prompt's own cancel ends the running operation; the page stays with the text.
TEST_F(BankWizardModellTest, ThePromptsCancelEndsTheOperationOnly)
{
    // "Alt" as the only medium matches the "only inactive media" case above: the medium page is
    // skipped, and "Weiter" on the method page goes straight to the logon and its TAN question.
    SkriptBank bank(pin,
        verfahrensabfrage({ pushTan }) + synchronisierung() + medienabfrage({ medium(u"Alt"_s, u"2"_s) })
            + anmeldungMitTan({ giro }));
    auto w = wizard(&bank);
    bisZurAnmeldung(*w);
    w->weiter();
    warteBisFrei(*w);
    w->weiter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tanKoordinator.wartetAufText(); }, 30'000));
    // The prompt's cancel ends only the operation: the page keeps an error text, onCancel is not
    // called, and nothing is stored.
    tanKoordinator.cancel();
    warteBisFrei(*w);
    EXPECT_EQ(w->step(), Step::tanMethod);
    EXPECT_TRUE(w->errorMessage());
    EXPECT_EQ(abgebrochen, 0);
    EXPECT_EQ(bund.anzahl(), 0);
}

// Renewing a login: the bank is fixed and the login name filled in; another login name
// replaces the old item and the accounts fetched with it follow.
TEST_F(BankWizardModellTest, RenewalReplacesTheLoginsAccess)
{
    // The old access is stored under its own key, and the settings map the account's id to it, as
    // a finished wizard would have left them.
    Bankzugang alt;
    alt.bankleitzahl = blz;
    alt.adresse = u"https://fints.alt.example/pintan"_s;
    alt.benutzerkennung = u"alter@user"_s;
    alt.pin = u"alt"_s;
    BankZugangSpeicher::sichere(alt, bund);
    const BankAccount konto = gespeichert(giro);
    einstellungen->setzen(FinTSDienst::zugangsschluessel(konto.id), alt.kennung());

    SkriptBank bank(pin, verfahrensabfrage({ appFreigabe }) + synchronisierung() + anmeldungOhneTan({ giro }));
    // With the old access given, the bank is fixed, the login name and the old address are filled
    // in, and the address field is open.
    auto w = wizard(&bank, { konto }, alt);
    EXPECT_TRUE(w->bankFest());
    EXPECT_EQ(w->bankInput(), u"1234 5678"_s);
    // Typing another bank code into a fixed bank changes nothing.
    w->setzeBankInput(u"12030000"_s);
    EXPECT_EQ(w->bankInput(), u"1234 5678"_s);
    EXPECT_EQ(w->userId(), u"alter@user"_s);
    EXPECT_EQ(w->eigeneAdresse(), alt.adresse);
    EXPECT_TRUE(w->adresseOffen());
    EXPECT_TRUE(w->savePIN());
    // Clearing the own address makes the directory's address apply again before leaving the first
    // page.
    w->setzeEigeneAdresse(QString());
    w->weiter();
    w->setzeUserId(u"test@user"_s);
    w->setzePin(pin);
    w->weiter();
    warteBisFrei(*w);
    // The logon reports only the account that is already stored, so the wizard finishes by itself
    // with an empty account list.
    w->weiter();
    warteBisFrei(*w);
    // Nothing new was reported: the wizard is done with the stored access.
    ASSERT_EQ(fertig.size(), 1) << w->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(fertig.front().konten.isEmpty());
    // The old item is gone, the new one is the only item in the keyring, and the account's
    // settings key now names the new login.
    EXPECT_EQ(BankZugangSpeicher::lies(alt.kennung(), bund), std::nullopt);
    EXPECT_TRUE(BankZugangSpeicher::lies(blz + u":test@user"_s, bund));
    EXPECT_EQ(bund.anzahl(), 1);
    EXPECT_EQ(einstellungen->text(FinTSDienst::zugangsschluessel(konto.id)), blz + u":test@user"_s);
}
