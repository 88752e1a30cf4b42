/*
 * Exercises the standing-order model and its window against a fresh settings file in a temporary
 * folder, a clock the test controls and a fixed new id ("NEU-ID"). Every model gets an argument
 * bundle whose callbacks only record which step ran and which order or template came out, so each
 * test can compare the recorded steps with what it expects. Table-driven tests cover the next
 * execution date for a picked day, rhythm and day offers from the bank parameters stored per bank
 * code, amount parsing, the built order and the five footer cases. The last tests drive the real
 * window's pickers and keys.
 */
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsstand.h"
#include "ui/orders/DauerauftragFenster.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using DaRhythmus = Zahlungsauftrag::Rhythmus;
using DaFall = DauerauftragModell::Fall;

// The compact upper-case form of the IBAN that fuelle types with spaces, a dash and lower case;
// the stored order from gespeichert carries it.
const QString gueltigeIban = u"DE89370400440532013000"_s;

// What the window handed to its caller, in order.
struct DaMitschrift
{
    // Names of the callbacks in call order, compared whole with lists such as {"speichern",
    // "absenden", "close"}.
    QStringList schritte;
    // Orders from speichern, absenden and aendern land here together, so a test can check all of
    // them at once.
    QList<Zahlungsauftrag> auftraege;
    // Filled only by alsVorlage, apart from the orders above.
    QList<Zahlungsauftrag> vorlagen;
};

// Defaults describe a new order whose window has a send action but no change action.
struct DaArgumente
{
    bool absenden = true;
    bool aendern = false;
    std::optional<Zahlungsauftrag> vorlage;
};

// The callbacks capture p by reference, so the DaMitschrift must outlive the model built from
// these arguments.
Auftragsargumente daArgumente(DaMitschrift& p, const DaArgumente& was = {})
{
    Auftragsargumente a;
    a.konten
        = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s), BankAccount::neu(u"50010517"_s, u"2"_s, u"Reise"_s) };
    // The first account (bank code 12030000) is preselected, which is why a new order debits it
    // and why parameters stored under "dauerauftrag.12030000" shape its offers.
    a.vorauswahl = a.konten.at(0).id;
    a.vorlage = was.vorlage;
    a.speichern = [&p](const Zahlungsauftrag& z) {
        p.schritte.append(u"speichern"_s);
        p.auftraege.append(z);
    };
    // Without absenden the callback stays empty; FooterCases shows this leads to the
    // nichtAbsendbar case with a disabled button.
    if (was.absenden)
        a.absenden = [&p](const Zahlungsauftrag& z) {
            p.schritte.append(u"absenden"_s);
            p.auftraege.append(z);
        };
    // For a stored order the bank holds, the presence of this callback decides between
    // aendernBeiBank and gehalten.
    if (was.aendern)
        a.aendern = [&p](const Zahlungsauftrag& z) {
            p.schritte.append(u"aendern"_s);
            p.auftraege.append(z);
        };
    a.close = [&p] { p.schritte.append(u"close"_s); };
    // Name and optional second text are ignored; only the order handed over is recorded.
    a.alsVorlage = [&p](const QString&, const std::optional<QString>&, const Zahlungsauftrag& z) {
        p.schritte.append(u"alsVorlage"_s);
        p.vorlagen.append(z);
    };
    return a;
}

class DauerauftragTest : public ::testing::Test
{
protected:
    // A fresh temporary folder per test means each test starts with an empty settings file, so no
    // parameters are stored unless the test writes them.
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.ini"_s));
    }

    // The clock lambda returns the member jetzt at the moment of each call, so a test can set
    // jetzt before building the model.
    std::unique_ptr<DauerauftragModell> modell(DaMitschrift& p, const DaArgumente& was = {})
    {
        return std::make_unique<DauerauftragModell>(
            daArgumente(p, was), *einstellungen, [this] { return jetzt; }, [] { return u"NEU-ID"_s; });
    }

    // Deliberately untidy input: a leading space and a tab around the name, a lower-case IBAN with
    // spaces and a dash, a comma decimal and newlines around the purpose. AlsAuftrag shows what
    // the model makes of them.
    static void fuelle(DauerauftragModell& m)
    {
        m.empfaenger = u" Hausverwaltung\t"_s;
        m.iban = u"de89 3704-0044 0532 0130 00"_s;
        m.betrag = u"750,00"_s;
        m.zweck = u"\n Miete \n"_s;
    }

    // A stored yearly order on the 28th for the second account, created 2 January 2026 with first
    // execution 28 January; passing a bankauftrag id marks it as held by the bank.
    static Zahlungsauftrag gespeichert(std::optional<QString> bankauftrag = std::nullopt)
    {
        Zahlungsauftrag v;
        v.id = u"ALT-ID"_s;
        v.kontoID = BankAccount::kennung(u"50010517"_s, u"2"_s);
        v.empfaenger = u"Hausverwaltung"_s;
        v.iban = gueltigeIban;
        v.betrag = d("750");
        v.zweck = u"Miete"_s;
        v.tanVerfahren = u"smsTAN"_s;
        v.erstelltAm = utc("2026-01-02T08:00:00Z");
        v.art = Zahlungsauftrag::Art::dauerauftrag;
        v.rhythmus = DaRhythmus::jaehrlich;
        v.ausfuehrungstag = 28;
        v.ersteAusfuehrung = lokal(2026, 1, 28);
        v.bankauftrag = std::move(bankauftrag);
        return v;
    }

    QTemporaryDir ordner;
    std::unique_ptr<Einstellungen> einstellungen;
    // Default clock 15 March 2026, 10:00 local; from it a new order's first execution is 1 April.
    QDateTime jetzt = lokal(2026, 3, 15, 10);
};

} // namespace

// The next date a day falls on, from the window's clock: a new order opens with day 1, a picked
// day moves the first execution.
TEST_F(DauerauftragTest, NaechsterTag)
{
    struct Zeile
    {
        const char* name;
        QDateTime jetzt;
        std::optional<int> tag; // none: the day the window opens with
        QDateTime erste;
    };
    // Worked rows: day 31 on 10 April gives 30 April, the month's last day; 15 on 20 January has
    // passed, so 15 February; 20 on 20 January counts the same day; 99 in February 2027 gives the
    // 28th.
    const Zeile zeilen[] = {
        { "opened on 15 March", lokal(2026, 3, 15, 10), std::nullopt, lokal(2026, 4, 1) },
        { "31 on 10 April", lokal(2026, 4, 10, 10), 31, lokal(2026, 4, 30) },
        { "15 on 20 January", lokal(2026, 1, 20, 10), 15, lokal(2026, 2, 15) },
        { "20 on 20 January", lokal(2026, 1, 20, 10), 20, lokal(2026, 1, 20) },
        { "99 on 10 February 2027", lokal(2027, 2, 10, 10), 99, lokal(2027, 2, 28) },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        // Must be set before modell(p), since the model reads the clock when it opens.
        jetzt = z.jetzt;
        DaMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        if (z.tag)
            m->waehleTag(*z.tag);
        EXPECT_EQ(m->ersteAusfuehrung, z.erste);
        // Only the opening defaults are checked: last execution equal to the first, unlimited,
        // monthly, day 1.
        if (!z.tag) {
            EXPECT_EQ(m->letzteAusfuehrung, z.erste);
            EXPECT_TRUE(m->unbegrenzt);
            EXPECT_EQ(m->rhythmus, DaRhythmus::monatlich);
            EXPECT_EQ(m->ausfuehrungstag, 1);
        }
    }
    DaMitschrift p;
    jetzt = lokal(2027, 2, 10, 10);
    auto m = modell(p);
    m->beimOeffnen();
    // The hint before and after picking 99 in February.
    EXPECT_EQ(m->tagHilfe(), u"Im Februar rückt ein später Tag auf den Monatsletzten"_s);
    m->waehleTag(99);
    EXPECT_EQ(m->tagHilfe(), u"Die Bank zahlt am letzten Tag des Monats"_s);
}

// Rhythms and days from the stored "1,3;15,1;;" of the debit account's bank, a stored order's
// own rhythm and day added; another bank without parameters offers everything.
TEST_F(DauerauftragTest, OffersFromTheBanksParameters)
{
    // With this stored text the expectations below show monthly and quarterly as the only rhythms
    // and days 1 and 15 as the only days.
    einstellungen->setzen(u"dauerauftrag.12030000"_s, u"1,3;15,1;;"_s);
    // The full day list offered without parameters: 1 to 31, then 99.
    const QList<int> alleTage = [] {
        QList<int> t;
        for (int i = 1; i <= 31; ++i)
            t.append(i);
        t.append(99);
        return t;
    }();
    const QList<DaRhythmus> alle = Zahlungsauftrag::allCases<DaRhythmus>();

    struct Zeile
    {
        const char* name;
        std::optional<Zahlungsauftrag> vorlage;
        QString quelle;
        QList<DaRhythmus> rhythmen;
        QList<int> tage;
        QString hilfe;
    };
    // The stored order moved to the first account so the parameters apply; its own yearly rhythm
    // and day 28 join the offers.
    Zahlungsauftrag hier = gespeichert();
    hier.kontoID = BankAccount::kennung(u"12030000"_s, u"1"_s);
    const Zeile zeilen[] = {
        { "new order", std::nullopt, BankAccount::kennung(u"12030000"_s, u"1"_s),
            { DaRhythmus::monatlich, DaRhythmus::vierteljaehrlich }, { 1, 15 },
            u"Dieses Haus führt keine wöchentlichen Daueraufträge"_s },
        { "stored yearly order on the 28th", hier, BankAccount::kennung(u"12030000"_s, u"1"_s),
            { DaRhythmus::monatlich, DaRhythmus::vierteljaehrlich, DaRhythmus::jaehrlich }, { 1, 15, 28 },
            u"Dieses Haus führt keine wöchentlichen Daueraufträge"_s },
        { "bank without parameters", std::nullopt, BankAccount::kennung(u"50010517"_s, u"2"_s), alle, alleTage,
            u"Wie oft die Bank zahlen soll"_s },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        DaMitschrift p;
        auto m = modell(p, { .vorlage = z.vorlage });
        m->beimOeffnen();
        // The account is set after opening, and geaendert makes the model take it up before the
        // offers are read.
        m->quelle = z.quelle;
        m->geaendert();
        EXPECT_EQ(m->rhythmen(), z.rhythmen);
        EXPECT_EQ(m->tage(), z.tage);
        EXPECT_EQ(m->rhythmusHilfe(), z.hilfe);
    }
}

// Rewriting the stored parameters announces the change at once, without caching.
TEST_F(DauerauftragTest, ParametersAreReadAtEveryUse)
{
    DaMitschrift p;
    auto m = modell(p);
    m->beimOeffnen();
    int meldungen = 0;
    QObject::connect(m.get(), &DauerauftragModell::stateChanged, [&] { ++meldungen; });
    // Six rhythms while nothing is stored for this bank.
    EXPECT_EQ(m->rhythmen().size(), 6);
    // Writing the debit bank's key must emit stateChanged, and the next rhythmen() call already
    // shows weekly and monthly.
    einstellungen->setzen(u"dauerauftrag.12030000"_s, u"1;;1;"_s);
    EXPECT_GT(meldungen, 0);
    EXPECT_EQ(m->rhythmen(), (QList<DaRhythmus> { DaRhythmus::woechentlich, DaRhythmus::monatlich }));
    // Another bank's key is not this window's business.
    meldungen = 0;
    // The second account's bank code, not the one this model debits.
    einstellungen->setzen(u"dauerauftrag.50010517"_s, u"1;;;"_s);
    EXPECT_EQ(meldungen, 0);
}

// A picked day overwrites a first execution picked by hand; a picked rhythm changes no date.
// Weekly: no day picker and no day in the order; the day comes back with a monthly rhythm.
TEST_F(DauerauftragTest, DayRhythmAndDates)
{
    DaMitschrift p;
    auto m = modell(p);
    m->beimOeffnen();
    fuelle(*m);
    // A first execution chosen by hand, 3 June.
    m->ersteAusfuehrung = lokal(2026, 6, 3);
    m->waehleRhythmus(DaRhythmus::vierteljaehrlich);
    EXPECT_EQ(m->ersteAusfuehrung, lokal(2026, 6, 3));
    // From the clock at 15 March, day 20 gives 20 March and replaces 3 June.
    m->waehleTag(20);
    EXPECT_EQ(m->ersteAusfuehrung, lokal(2026, 3, 20));
    EXPECT_EQ(m->letzteAusfuehrung, lokal(2026, 4, 1)) << "the last execution is not touched";

    // Weekly drops the day from the built order, yet the model keeps 20 and returns it once
    // monthly is chosen again.
    m->waehleRhythmus(DaRhythmus::woechentlich);
    EXPECT_FALSE(m->mitTag());
    auto a = m->alsAuftrag();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rhythmus, DaRhythmus::woechentlich);
    EXPECT_FALSE(a->ausfuehrungstag);
    m->waehleRhythmus(DaRhythmus::monatlich);
    EXPECT_TRUE(m->mitTag());
    EXPECT_EQ(m->ausfuehrungstag, 20);
    EXPECT_EQ(m->alsAuftrag()->ausfuehrungstag, 20);

    // "unbegrenzt" off: the last execution one day before the first is incomplete, on it complete.
    m->unbegrenzt = false;
    // One day before the first execution at 20 March.
    m->letzteAusfuehrung = lokal(2026, 3, 19);
    EXPECT_FALSE(m->vollstaendig());
    m->letzteAusfuehrung = lokal(2026, 3, 20);
    EXPECT_TRUE(m->vollstaendig());
    EXPECT_EQ(m->alsAuftrag()->letzteAusfuehrung, lokal(2026, 3, 20));
}

// The amounts are read with the order option (never "12.50" as 1250).
TEST_F(DauerauftragTest, Amounts)
{
    // Each amount text with the decimal it should give; nullopt means the form is incomplete and
    // no order is built. Space grouping, zero, a negative value and a billion are refused.
    const std::pair<const char16_t*, std::optional<const char*>> zeilen[] = {
        { u"12.50", "12.50" },
        { u"1.234,56", "1234.56" },
        { u"1 234,56", std::nullopt },
        { u"0,00", std::nullopt },
        { u"-5", std::nullopt },
        { u"1.000.000.000,00", std::nullopt },
    };
    for (const auto& [text, wert] : zeilen) {
        DaMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        fuelle(*m);
        // Replaced after fuelle so only the amount differs from a complete form.
        m->betrag = QString::fromUtf16(text);
        SCOPED_TRACE(m->betrag.toStdString());
        EXPECT_EQ(m->vollstaendig(), wert.has_value());
        if (wert)
            EXPECT_EQ(m->alsAuftrag()->betrag, d(*wert));
        else
            EXPECT_FALSE(m->alsAuftrag());
    }
}

// The order's fields, and a template gets exactly that order.
TEST_F(DauerauftragTest, AlsAuftrag)
{
    DaMitschrift p;
    auto m = modell(p);
    m->beimOeffnen();
    fuelle(*m);
    // Expected below with the spaces trimmed but the lower case kept.
    m->bic = u" cobadeffxxx "_s;
    m->tanVerfahren = u"chipTAN"_s;
    const auto a = m->alsAuftrag();
    ASSERT_TRUE(a);
    Zahlungsauftrag erwartet;
    erwartet.id = u"NEU-ID"_s;
    erwartet.kontoID = BankAccount::kennung(u"12030000"_s, u"1"_s);
    erwartet.empfaenger = u"Hausverwaltung"_s;
    // The typed IBAN comes back upper case in groups of four.
    erwartet.iban = u"DE89 3704 0044 0532 0130 00"_s;
    erwartet.bic = u"cobadeffxxx"_s;
    erwartet.betrag = d("750");
    erwartet.zweck = u"Miete"_s;
    erwartet.tanVerfahren = u"chipTAN"_s;
    // The creation time comes from the model's clock.
    erwartet.erstelltAm = jetzt;
    erwartet.art = Zahlungsauftrag::Art::dauerauftrag;
    erwartet.rhythmus = DaRhythmus::monatlich;
    erwartet.ausfuehrungstag = 1;
    erwartet.ersteAusfuehrung = lokal(2026, 4, 1);
    EXPECT_EQ(*a, erwartet);

    // The template receives exactly the order alsAuftrag built.
    m->alsVorlageSichern(u"Miete"_s, std::nullopt);
    ASSERT_EQ(p.vorlagen.size(), 1);
    EXPECT_EQ(p.vorlagen.front(), erwartet);

    // Without an account to debit nothing is built.
    m->quelle.reset();
    // The form still counts as complete without an account, but no order can be built.
    EXPECT_TRUE(m->vollstaendig());
    EXPECT_FALSE(m->alsAuftrag());
}

// The five footer cases: hint, save or send footer, and what "Weiter" or "Speichern" hands over.
TEST_F(DauerauftragTest, FooterCases)
{
    struct Zeile
    {
        const char* name;
        DaArgumente was;
        bool geplantSchalter;
        DaFall fall;
        QString hinweis;
        bool nurSpeichern;
        bool bankknopf;
        QStringList schritte; // after the footer's main button
    };
    // Shared by the stored, unheld order and the new order with the switch on.
    const QString geplant = u"Wird unter „Geplant“ abgelegt und nicht abgeschickt. Ausgeführt wird ein Dauerauftrag "
                            u"später von der Bank, nicht von Pennyquill."_s;
    // Rows map to cases: held with a change action, held without, stored but not held, new with
    // the switch, new with a send action (saved, then sent) and new without one, whose button is
    // disabled and records nothing.
    const Zeile zeilen[] = {
        { "held, with a change action", { .absenden = true, .aendern = true, .vorlage = gespeichert(u"DA-1"_s) }, false,
            DaFall::aendernBeiBank,
            u"„Weiter“ ändert den Dauerauftrag bei der Bank. Dafür geht das ganze Dokument neu hinaus, und vor der "
            u"Freigabe prüft die Bank, ob der Empfängername zum Konto passt."_s,
            false, true, { u"aendern"_s, u"close"_s } },
        { "held, no change action", { .absenden = true, .vorlage = gespeichert(u"DA-1"_s) }, false, DaFall::gehalten,
            u"Dieser Dauerauftrag liegt bei der Bank. Was Sie hier ändern, ändert ihn dort nicht. Löschen geht unter "
            u"„Geplant“."_s,
            true, false, { u"speichern"_s, u"close"_s } },
        { "stored, not held", { .absenden = true, .aendern = true, .vorlage = gespeichert() }, false, DaFall::geplant,
            geplant, true, false, { u"speichern"_s, u"close"_s } },
        { "new, switch on", { .absenden = true }, true, DaFall::geplant, geplant, true, false,
            { u"speichern"_s, u"close"_s } },
        { "new with a send action", { .absenden = true }, false, DaFall::einrichten,
            u"„Weiter“ richtet den Dauerauftrag bei der Bank ein. Ausgeführt wird er dann von ihr, nicht von "
            u"Pennyquill."_s,
            false, true, { u"speichern"_s, u"absenden"_s, u"close"_s } },
        { "new without a send action", { .absenden = false }, false, DaFall::nichtAbsendbar,
            Auftragsstand::nochNichtAbsendbar, false, false, {} },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        DaMitschrift p;
        auto* m = new DauerauftragModell(
            daArgumente(p, z.was), *einstellungen, [this] { return jetzt; }, [] { return u"NEU-ID"_s; });
        DauerauftragFenster fenster(m);
        fenster.show();
        // Only a new order is typed in; a stored order brings its own fields.
        if (!z.was.vorlage)
            fuelle(*m);
        // Makes the model and footer take up the filled fields before they are checked.
        m->geaendert();
        EXPECT_EQ(bool(fenster.geplantSchalter()), !z.was.vorlage) << "the switch only for a new order";
        // Switching it on turns a new order that would be sent into a geplant one.
        if (z.geplantSchalter)
            fenster.geplantSchalter()->setChecked(true);
        EXPECT_EQ(m->fall(), z.fall);
        EXPECT_EQ(fenster.fusszeile()->hinweis()->text(), z.hinweis);
        EXPECT_EQ(fenster.fusszeile()->stand().nurSpeichern, z.nurSpeichern);
        EXPECT_EQ(fenster.fusszeile()->stand().absenden, z.bankknopf);
        QPushButton* rechts = fenster.fusszeile()->rechterKnopf();
        EXPECT_EQ(rechts->text(), z.nurSpeichern ? u"Speichern"_s : u"Weiter"_s);
        if (!z.bankknopf && !z.nurSpeichern)
            EXPECT_EQ(rechts->toolTip(), Auftragsstand::knopfHilfe);
        // The main button is enabled exactly when clicking it should record steps.
        EXPECT_EQ(rechts->isEnabled(), !z.schritte.isEmpty());
        rechts->click();
        EXPECT_EQ(p.schritte, z.schritte);
        // Orders handed over for a stored order keep its id, creation time, bank order id and
        // smsTAN from gespeichert.
        if (z.was.vorlage && !p.auftraege.isEmpty()) {
            // A stored order keeps its id, creation time and the bank's order id.
            for (const Zahlungsauftrag& a : p.auftraege) {
                EXPECT_EQ(a.id, z.was.vorlage->id);
                EXPECT_EQ(a.erstelltAm, z.was.vorlage->erstelltAm);
                EXPECT_EQ(a.bankauftrag, z.was.vorlage->bankauftrag);
                EXPECT_EQ(a.tanVerfahren, u"smsTAN"_s);
            }
        }
    }
}

// A stored order opens as stored: dates not recomputed, the last execution from the first.
TEST_F(DauerauftragTest, OpensAStoredOrder)
{
    DaMitschrift p;
    Zahlungsauftrag v = gespeichert(u"DA-1"_s);
    // A weekly order that still carries day 5.
    v.rhythmus = DaRhythmus::woechentlich;
    v.ausfuehrungstag = 5;
    auto m = modell(p, { .vorlage = v });
    m->beimOeffnen();
    EXPECT_EQ(m->quelle, v.kontoID);
    // The stored 750 shows as "750,00".
    EXPECT_EQ(m->betrag, u"750,00"_s);
    EXPECT_EQ(m->ersteAusfuehrung, lokal(2026, 1, 28));
    // The last execution is taken from the stored first execution.
    EXPECT_EQ(m->letzteAusfuehrung, lokal(2026, 1, 28));
    EXPECT_TRUE(m->unbegrenzt);
    // A stored order opens with the "Geplant" flag on.
    EXPECT_TRUE(m->inGeplant);
    // The held weekly order comes back without a day: the weekday goes out with the first execution.
    const auto a = m->alsAuftrag();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ausfuehrungstag);
    EXPECT_EQ(a->bankauftrag, u"DA-1"_s);
    // A template gets the order as built, the bank's order id included.
    m->alsVorlageSichern(u"Miete"_s, std::nullopt);
    ASSERT_EQ(p.vorlagen.size(), 1);
    EXPECT_EQ(p.vorlagen.front(), *a);
}

// The window: weekly hides the day picker, "unbegrenzt" hides the last execution, Escape closes
// without saving.
TEST_F(DauerauftragTest, WindowPickers)
{
    // Parameters giving three rhythms, weekly first, and two days.
    einstellungen->setzen(u"dauerauftrag.12030000"_s, u"1,3;15,1;1;"_s);
    DaMitschrift p;
    // No id generator is passed here.
    auto* m = new DauerauftragModell(daArgumente(p), *einstellungen, [this] { return jetzt; }, {});
    DauerauftragFenster fenster(m);
    fenster.show();
    QComboBox* rhythmus = fenster.rhythmusWahl();
    ASSERT_EQ(rhythmus->count(), 3);
    EXPECT_EQ(rhythmus->itemText(0), u"wöchentlich"_s);
    EXPECT_EQ(rhythmus->currentText(), u"monatlich am"_s);
    EXPECT_EQ(fenster.tagWahl()->count(), 2);
    EXPECT_EQ(fenster.tagWahl()->itemText(1), u"15. Tag"_s);
    EXPECT_TRUE(fenster.tagWahl()->isVisible());
    rhythmus->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user pick
    // would.
    Q_EMIT rhythmus->activated(0);
    EXPECT_EQ(m->rhythmus, DaRhythmus::woechentlich);
    EXPECT_FALSE(fenster.tagWahl()->isVisible());
    EXPECT_FALSE(fenster.letzteFeld()->isVisible());
    // Turning "unbegrenzt" off shows the last-execution field again.
    fenster.unbegrenztKnopf()->setChecked(false);
    EXPECT_FALSE(m->unbegrenzt);
    EXPECT_TRUE(fenster.letzteFeld()->isVisible());
    // A new parameter text shows at once.
    einstellungen->setzen(u"dauerauftrag.12030000"_s, u"1;;;"_s);
    EXPECT_EQ(rhythmus->count(), 2) << "monthly, and the weekly rhythm chosen";
    // Escape records only "close", no save, and hides the window.
    QTest::keyClick(&fenster, Qt::Key_Escape);
    EXPECT_EQ(p.schritte, QStringList { u"close"_s });
    EXPECT_FALSE(fenster.isVisible());
}
