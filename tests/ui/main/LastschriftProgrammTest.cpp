// The mandate and batch windows in the program as main() composes it, on a real store in a
// temporary folder: "Neues Lastschriftmandat …" opens the mandate window for the account,
// "Als Mandat speichern …" its sheet, saving files the order in the outbox; "Sammellastschrift
// aus diesem Ordner …" opens the batch window, whose "Übernehmen" fills the outbox; a lock
// closes both windows and stores nothing.

#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "model/GlaeubigerID.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/Menueintrag.h"
#include "ui/main/ContentView.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/SammellastschriftView.h"
#include "ui/sidebar/SidebarModell.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenZweig.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Called many times; the tests compare ids from separate calls, so they rely on BankAccount::neu
// giving the same id for the same arguments.
BankAccount lpKonto()
{
    BankAccount a = BankAccount::neu(u"12030000"_s, u"1"_s, u"Vereinskonto"_s);
    a.iban = u"DE02120300000000202051"_s;
    a.accountNumber = u"1"_s;
    return a;
}

// Searches depth-first through entries and their sub-entries and triggers the first enabled action
// whose text matches exactly. It returns false when the entry is missing or disabled, which lets a
// test assert that a menu does not offer it.
bool lpWaehle(const QList<Menueintrag>& menue, const QString& text)
{
    for (const Menueintrag& e : menue) {
        if (e.art == Menueintrag::Art::aktion && e.text == text && e.aktiv) {
            e.aktion();
            return true;
        }
        if (lpWaehle(e.eintraege, text))
            return true;
    }
    return false;
}

// Builds a basis direct debit to the test account with a fixed IBAN and mandate date. The amount
// is written with a dot, for example "20.50".
Zahlungsauftrag lpMandat(const QString& name, const char* betrag, const QString& referenz)
{
    Zahlungsauftrag z;
    z.kontoID = lpKonto().id;
    z.empfaenger = name;
    z.iban = u"DE89370400440532013000"_s;
    z.betrag = *Decimal::parse(QString::fromLatin1(betrag));
    z.art = Zahlungsauftrag::Art::lastschrift;
    z.mandatsreferenz = referenz;
    z.mandatsdatum = QDateTime(QDate(2025, 5, 1), QTime(12, 0));
    z.lastschriftart = Zahlungsauftrag::Lastschriftart::basis;
    return z;
}

class LastschriftProgrammTest : public ::testing::Test
{
protected:
    // The store and program are optionals so that SetUp can build them and TearDown can drop the
    // program after the final save.
    void SetUp() override
    {
        o.emplace();
        // A valid creditor identifier is set before the program is built, so mandate windows open
        // ready to save; one test clears it again.
        o->einstellungen.setzen(GlaeubigerID::schluessel(), u"DE98ZZZ09999999999"_s);
        programm.emplace(Programm::Eingaben {
            .store = o->store(), .einstellungen = o->einstellungen, .schluesselbund = o->schluesselbund, .ui = &ui });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
        warte(o->store().lege(lpKonto()));
    }

    void TearDown() override
    {
        // Tests that lock the store skip the final save, since a locked store is no longer
        // unlocked.
        if (o && o->store().phase() == AccountStore::Phase::unlocked)
            warte(o->store().save(AccountStore::Speicherart::nebenbei));
        programm.reset();
    }

    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
    Kontoseite& seite() { return *bereich().kontoseite(); }

    // Waits up to five seconds for the account page's order dialog. It returns null if the dialog
    // never appears or is not a mandate window. EXPECT is used because gtest's ASSERT cannot
    // return from a function that has a return value.
    LastschriftView* mandatsfenster()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return seite().dialog(u"auftrag"_s) != nullptr; }, 5'000));
        auto* f = qobject_cast<LastschriftView*>(seite().dialog(u"auftrag"_s));
        if (f)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }

    // An ASSERT here leaves only this helper, so callers check HasFatalFailure afterwards. The
    // account page must be visible and hold its account before the menu command applies to it.
    void oeffneMandat()
    {
        bereich().zustand().setzeSelection(SidebarItem::account(lpKonto().id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seite().isVisible() && seite().modell().hatKonto(); }));
        QAction* neu = programm->hauptfenster().menues()->aktion(Menubefehle::Befehl::neuesLastschriftmandat);
        ASSERT_TRUE(neu);
        EXPECT_EQ(neu->text(), u"Neues Lastschriftmandat …"_s);
        neu->trigger();
    }

    // Types character by character as a user would: the IBAN with spaces and the amount with a
    // German decimal comma.
    static void tippe(LastschriftView* f)
    {
        QTest::keyClicks(f->empfaengerFeld()->feld(), u"Eva Mustermann"_s);
        QTest::keyClicks(f->ibanFeld(), u"DE89 3704 0044 0532 0130 00"_s);
        QTest::keyClicks(f->betragFeld(), u"12,50"_s);
        QTest::keyClicks(f->referenzFeld(), u"MITGLIED-1"_s);
    }

    // Picks the batch entry from the folder row's context menu. It returns null if the batch
    // window does not open within five seconds.
    SammellastschriftView* sammler(const QString& ordnerID)
    {
        const QString zeile = VorlagenZweig::ordnerSchluessel(ordnerID);
        SidebarView& leiste = *bereich().seitenleiste();
        EXPECT_TRUE(
            lpWaehle(leiste.menue(leiste.modell().nachSchluessel(zeile)), u"Sammellastschrift aus diesem Ordner …"_s));
        EXPECT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"sammellastschrift"_s) != nullptr; }, 5'000));
        return qobject_cast<SammellastschriftView*>(bereich().dialog(u"sammellastschrift"_s));
    }

    // Creates the folder "Verein", taken as the only folder via first(), holding two mandates:
    // Anna for 10 with reference M-Anna and Bernd for 20.50 with reference M-Bernd.
    QString ordnerMitMandaten()
    {
        warte(o->store().legeVorlagenordner(u"Verein"_s, std::nullopt));
        const QString ordner = o->store().vorlagenordner().first().id;
        for (const auto& [name, betrag] : { std::pair { u"Anna"_s, "10" }, std::pair { u"Bernd"_s, "20.50" } }) {
            Vorlage v;
            v.name = name;
            v.ordnerID = ordner;
            v.auftrag = lpMandat(name, betrag, u"M-"_s + name);
            warte(o->store().lege(v));
        }
        return ordner;
    }

    std::optional<OffenerStore> o;
    UIState ui;
    std::optional<Programm> programm;
};

} // namespace

TEST_F(LastschriftProgrammTest, NeuesMandatLandetImAusgangskorb)
{
    oeffneMandat();
    if (HasFatalFailure())
        return;
    LastschriftView* f = mandatsfenster();
    ASSERT_TRUE(f);
    // A mandate window opened from the account page targets that account.
    EXPECT_EQ(f->modell().ziel, std::optional<QString>(lpKonto().id));
    tippe(f);

    // "Als Mandat speichern …" opens its sheet.
    ASSERT_TRUE(f->vorlageEintrag());
    ASSERT_TRUE(f->vorlageEintrag()->isEnabled());
    f->vorlageEintrag()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->vorlagenBlatt() != nullptr; }));
    auto* name = f->vorlagenBlatt()->findChild<QLineEdit*>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), u"Eva Mustermann"_s);
    // The template is saved through the model, named "Eva" and put in no folder, instead of
    // through the sheet's button.
    f->modell().alsVorlageSichern(u"Eva"_s, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().vorlagen().size() == 1; }));
    EXPECT_TRUE(o->store().vorlagen().first().auftrag.istLastschrift());

    // The footer's right button saves the order into the outbox and closes the window.
    QPushButton* speichern = f->fusszeile()->rechterKnopf();
    ASSERT_TRUE(speichern->isEnabled());
    QTest::mouseClick(speichern, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 1; }));
    const Zahlungsauftrag z = o->store().ausgangskorb().first();
    EXPECT_TRUE(z.istLastschrift());
    EXPECT_EQ(z.mandatsreferenz, std::optional<QString>(u"MITGLIED-1"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seite().dialog(u"auftrag"_s) == nullptr; }));

    // The filed direct debit opens again in the mandate window, and keeps its sequence.
    programm->auftragssteuerung().aendere([&](Auftragssteuerung::Felder& x) { x.auftragZumBearbeiten = z; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) != nullptr; }));
    auto* bearbeiten = qobject_cast<LastschriftView*>(bereich().dialog(u"auftragBearbeiten"_s));
    ASSERT_TRUE(bearbeiten);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bearbeiten));
    EXPECT_EQ(bearbeiten->modell().sequenz, z.sequenz);
    QTest::mouseClick(bearbeiten->fusszeile()->rechterKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) == nullptr; }));
    // Saving the edited order replaces it: the outbox still holds one order with the same id.
    EXPECT_EQ(o->store().ausgangskorb().size(), 1);
    EXPECT_EQ(o->store().ausgangskorb().first().id, z.id);
}

TEST_F(LastschriftProgrammTest, SammlerFuelltDenAusgangskorb)
{
    const QString ordner = ordnerMitMandaten();
    SammellastschriftView* f = sammler(ordner);
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_TRUE(f->klagen().isEmpty());
    // The header names the source folder and the account that is credited.
    EXPECT_EQ(f->kopfzeile()->text(), u"Aus dem Ordner „Verein“ – Gutschrift auf Vereinskonto."_s);
    ASSERT_TRUE(f->uebernehmenKnopf()->isEnabled());
    QTest::mouseClick(f->uebernehmenKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 2; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"sammellastschrift"_s) == nullptr; }));
    const QList<Zahlungsauftrag> korb = o->store().ausgangskorb();
    // Both orders carry the same batch identifier, which marks them as one collection.
    EXPECT_EQ(korb[0].sammelkennung, korb[1].sammelkennung);
    EXPECT_TRUE(korb[0].sammelkennung.has_value());
    EXPECT_EQ(o->store().vorlagen().size(), 2) << "the templates stay";
}

// A lock closes the mandate window and the batch window; nothing they held is stored.
TEST_F(LastschriftProgrammTest, SperrenSchliesstBeideFensterOhneZuSpeichern)
{
    const QString ordner = ordnerMitMandaten();
    oeffneMandat();
    if (HasFatalFailure())
        return;
    QPointer<LastschriftView> mandat = mandatsfenster();
    ASSERT_TRUE(mandat);
    tippe(mandat);
    QPointer<SammellastschriftView> batch = sammler(ordner);
    ASSERT_TRUE(batch);
    // Saving first puts the disk in a known state, so the empty list on disk after the lock shows
    // that neither window's content was written.
    warte(o->store().save(AccountStore::Speicherart::nebenbei));

    o->store().lock();
    // A QPointer turns null once its window is deleted, so a deleted window and a hidden window
    // both count as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (!mandat || !mandat->isVisible()) && (!batch || !batch->isVisible()); }));
    EXPECT_EQ(bereich().dialog(u"sammellastschrift"_s), nullptr);
    EXPECT_EQ(seite().dialog(u"auftrag"_s), nullptr);
    EXPECT_TRUE(o->store().ausgangskorb().isEmpty());
    EXPECT_TRUE(o->aufDerPlatte().ueberweisungen.value_or(QList<Zahlungsauftrag> {}).isEmpty());
}

TEST_F(LastschriftProgrammTest, SammlerOhneMandatOhneEintrag)
{
    warte(o->store().legeVorlagenordner(u"Leer"_s, std::nullopt));
    const QString zeile = VorlagenZweig::ordnerSchluessel(o->store().vorlagenordner().first().id);
    SidebarView& leiste = *bereich().seitenleiste();
    // lpWaehle triggers only enabled entries, so the entry being absent and the entry being
    // disabled both satisfy this check.
    EXPECT_FALSE(
        lpWaehle(leiste.menue(leiste.modell().nachSchluessel(zeile)), u"Sammellastschrift aus diesem Ordner …"_s))
        << "a folder without mandates offers no batch";
}

// With a real store: a creditor identifier entered in the settings shows in the open window at
// once; "Mü", Down, Return takes the second suggestion of the store's payee book with its IBAN
// and BIC, and the next Return files the direct debit.
TEST_F(LastschriftProgrammTest, GlaeubigerIDUndVorschlagAusDemBuch)
{
    // Clearing the creditor identifier makes the window open with the "nicht hinterlegt" notice.
    o->einstellungen.setzen(GlaeubigerID::schluessel(), QString());
    Zahlungsauftrag mueller = lpMandat(u"Müller GmbH"_s, "5", u"X"_s);
    mueller.art = Zahlungsauftrag::Art::ueberweisung;
    mueller.iban = u"DE75512108001245126199"_s;
    Zahlungsauftrag zweite = mueller;
    zweite.id = u"ZWEI"_s;
    Zahlungsauftrag muell = lpMandat(u"Müllabfuhr Stadt"_s, "5", u"Y"_s);
    muell.art = Zahlungsauftrag::Art::ueberweisung;
    muell.bic = u"COBADEFFXXX"_s;
    // Filing three transfers fills the payee book; two share name and IBAN, so the book ends up
    // with two payees. Clearing the outbox afterwards keeps the book.
    for (const Zahlungsauftrag& z : { mueller, zweite, muell })
        warte(o->store().legeInAusgangskorb(z));
    ASSERT_EQ(o->store().empfaenger().size(), 2);
    QSet<QString> ids;
    for (const Zahlungsauftrag& z : o->store().ausgangskorb())
        ids.insert(z.id);
    warte(o->store().entferneAusAusgangskorb(ids));
    ASSERT_TRUE(o->store().ausgangskorb().isEmpty());

    oeffneMandat();
    if (HasFatalFailure())
        return;
    LastschriftView* f = mandatsfenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->glaeubigerFeld()->text(), u"nicht hinterlegt"_s);
    // The setting changes while the window is open; it shows normalised to upper case in groups of
    // four.
    o->einstellungen.setzen(GlaeubigerID::schluessel(), u"de98 zzz0 9999 9999 99"_s);
    EXPECT_EQ(f->glaeubigerFeld()->text(), u"DE98 ZZZ0 9999 9999 99"_s);
    EXPECT_FALSE(f->glaeubigerWarnung()->isVisible());

    QLineEdit* name = f->empfaengerFeld()->feld();
    name->setFocus();
    QTest::keyClick(name, 'M');
    // "ü" has no key code of its own, so it is sent as event text.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, u"ü"_s, Qt::NoModifier);
    ASSERT_TRUE(f->empfaengerFeld()->listeSichtbar());
    // Down selects the second suggestion for "Mü". Return takes it with the IBAN from lpMandat and
    // the stored BIC, and does not save.
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(f->ibanFeld()->text(), u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(f->bicFeld()->text(), u"COBADEFFXXX"_s);
    EXPECT_TRUE(o->store().ausgangskorb().isEmpty()) << "Return took the suggestion, it did not save";
    QTest::keyClicks(f->betragFeld(), u"20"_s);
    QTest::keyClicks(f->referenzFeld(), u"ABFALL-7"_s);
    name->setFocus();
    // With the suggestion list closed, Return in the name field saves the direct debit.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 1; }));
    const Zahlungsauftrag z = o->store().ausgangskorb().first();
    EXPECT_TRUE(z.istLastschrift());
    EXPECT_EQ(z.empfaenger, u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(z.bic, std::optional<QString>(u"COBADEFFXXX"_s));
}

// A mandate kept as a template opens on its page in the mandate window as a follow-up
// collection; saving files a copy under a new id and leaves the template. A lock takes the
// page and its window away.
TEST_F(LastschriftProgrammTest, MandatsvorlageAufIhrerSeite)
{
    Vorlage v;
    v.name = u"Beitrag Anna"_s;
    v.auftrag = lpMandat(u"Anna"_s, "10", u"M-ANNA"_s);
    // The template stores a first collection, yet its window opens as a follow-up collection.
    v.auftrag.sequenz = Zahlungsauftrag::Sequenz::erste;
    warte(o->store().lege(v));
    bereich().zustand().setzeSelection(SidebarItem::vorlage(v.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return programm->vorlagensteuerung().vorlagenfenster() != nullptr; }));
    auto* f = qobject_cast<LastschriftView*>(programm->vorlagensteuerung().vorlagenfenster());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->modell().sequenz, Zahlungsauftrag::Sequenz::wiederkehrend);
    QTest::mouseClick(f->fusszeile()->rechterKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 1; }));
    const Zahlungsauftrag z = o->store().ausgangskorb().first();
    EXPECT_NE(z.id, v.auftrag.id);
    EXPECT_EQ(z.sequenz, Zahlungsauftrag::Sequenz::wiederkehrend);
    // Saving filed a copy; the template's order is left as it was.
    EXPECT_EQ(o->store().vorlagen().first().auftrag, v.auftrag);

    bereich().zustand().setzeSelection(SidebarItem::vorlage(v.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return programm->vorlagensteuerung().vorlagenfenster() != nullptr; }));
    QPointer<QDialog> offen = programm->vorlagensteuerung().vorlagenfenster();
    // The typed purpose is never saved: after the lock the disk still holds only the one order
    // filed earlier.
    QTest::keyClicks(qobject_cast<LastschriftView*>(offen.data())->zweckFeld(), u"neu"_s);
    warte(o->store().save(AccountStore::Speicherart::nebenbei));
    o->store().lock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !offen || !offen->isVisible(); }));
    EXPECT_EQ(o->aufDerPlatte().ueberweisungen.value_or(QList<Zahlungsauftrag> {}).size(), 1);
}
