/*
 * Tests the transfer model and the transfer window against fixed inputs. `argumente` wires every
 * callback to a `Mitschrift`, so each test can check which callbacks ran, in what order and with
 * which orders. `modell` pins the clock and the id generator, so creation time, new ids and
 * "today" come out the same on every run. Model tests write the model's fields directly and read
 * back parsing, completeness, the built order, footer state and the cash discount. Window tests
 * type and click like a user and check the same record; those that set `WA_DeleteOnClose` watch a
 * `QPointer` to see the window deleted.
 */
#include "support/ModelTestHilfen.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsstand.h"
#include "ui/orders/SkontoBlatt.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/VorlageSichernView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Types text as keystrokes; letters outside ASCII (which QTest's key table lacks) as key events
// that carry just their text.
void tippe(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // Code points below 128 go through `keyClick` as Latin-1 characters; the "ü" of "Mü" takes
        // the other branch, so the field still receives the full text "Mü".
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The fixed "now" is a Tuesday morning; "dated today" uses this date at midnight and "tomorrow" is
// `addDays(1)`, so the date cases never depend on the real clock.
const QDateTime jetzt(QDate(2026, 11, 17), QTime(10, 0));
// A valid IBAN in compact form; typed into the IBAN field, it is expected to come back grouped in
// blocks of four.
const QString gueltig = u"DE89370400440532013000"_s;

BankAccount konto(const QString& nummer, const QString& name)
{
    // Every test account shares the bank code and differs only in number and name; tests rebuild
    // an account with the same arguments to get the id they compare against.
    return BankAccount::neu(u"12030000"_s, nummer, name);
}

// What the window handed to its caller, in order.
struct Mitschrift
{
    // Callback names in call order, e.g. "speichern", "absenden", "close".
    QStringList schritte;
    // Orders from both `speichern` and `absenden`, so one send adds two entries.
    QList<Zahlungsauftrag> auftraege;
    // Name, folder and order for each `alsVorlage` call.
    QList<std::tuple<QString, std::optional<QString>, Zahlungsauftrag>> vorlagen;
};

// The callbacks capture `p` by reference, so the `Mitschrift` must outlive the model or window
// built from these arguments. With `mitAbsenden` false, `absenden` stays unset, which the footer
// reports as not yet sendable.
Auftragsargumente argumente(Mitschrift& p, bool mitAbsenden = true)
{
    Auftragsargumente a;
    a.konten = { konto(u"1"_s, u"Giro"_s), konto(u"2"_s, u"Reise"_s) };
    // Preselects the second account, "Reise", which `beimOeffnen` is expected to make the source.
    a.vorauswahl = a.konten.at(1).id;
    a.speichern = [&p](const Zahlungsauftrag& z) {
        p.schritte.append(u"speichern"_s);
        p.auftraege.append(z);
    };
    if (mitAbsenden)
        a.absenden = [&p](const Zahlungsauftrag& z) {
            p.schritte.append(u"absenden"_s);
            p.auftraege.append(z);
        };
    // Only records the call; deleting the window comes from `WA_DeleteOnClose` in the tests that
    // set it.
    a.close = [&p] { p.schritte.append(u"close"_s); };
    a.alsVorlage = [&p](const QString& name, const std::optional<QString>& ordner, const Zahlungsauftrag& z) {
        p.schritte.append(u"alsVorlage"_s);
        p.vorlagen.append({ name, ordner, z });
    };
    return a;
}

// Returns a raw pointer: model tests wrap it in `unique_ptr`, window tests hand it to
// `UeberweisungFenster`. New orders get the id "NEU-ID" and the creation time `jetzt`; handed-in
// orders keep their own.
UeberweisungModell* modell(Auftragsargumente a)
{
    return new UeberweisungModell(
        std::move(a), [] { return jetzt; }, [] { return u"NEU-ID"_s; });
}

void fuelle(UeberweisungModell& m, const QString& betrag = u"12,50"_s)
{
    // Padding with spaces and a tab, plus a lowercase IBAN with a hyphen, are the inputs that the
    // built order must come out trimmed and grouped from.
    m.empfaenger = u"  Stadtwerke\t"_s;
    m.iban = u"de89-3704 0044 0532 0130 00"_s;
    m.betrag = betrag;
}

} // namespace

// Amounts are read with the order option: "12.50" is twelve euros fifty, not 1250.
TEST(UeberweisungModell, AmountsAreReadWithTheOrderOption)
{
    Mitschrift p;
    std::unique_ptr<UeberweisungModell> m(modell(argumente(p)));
    // Each expected value is the decimal as text, or none when the input is rejected. A lone dot
    // or comma reads as the decimal mark, while "1.234,56" shows a dot before a comma grouping
    // thousands. Space grouping, zero and negatives are rejected, and 999.999.999,99 is the
    // largest amount taken: one more cent up to a billion fails.
    const std::pair<QString, std::optional<const char*>> faelle[] = {
        { u"12,50"_s, "12.50" },
        { u"12.50"_s, "12.50" },
        { u"1.234,56"_s, "1234.56" },
        { u"1 234,56"_s, std::nullopt },
        { u"0,00"_s, std::nullopt },
        { u"-5"_s, std::nullopt },
        { u"1.000.000.000,00"_s, std::nullopt },
        { u"999.999.999,99"_s, "999999999.99" },
        { u"abc"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const auto& [text, wert] : faelle) {
        SCOPED_TRACE(text.toStdString());
        m->betrag = text;
        EXPECT_EQ(m->betragWert(), wert ? std::optional<Decimal>(d(*wert)) : std::nullopt);
    }
}

TEST(UeberweisungModell, CompleteNeedsPayeeValidIbanAndAmount)
{
    Mitschrift p;
    std::unique_ptr<UeberweisungModell> m(modell(argumente(p)));
    struct Fall
    {
        const char* was;
        QString empfaenger;
        QString iban;
        QString betrag;
        bool vollstaendig;
    };
    // One model serves every case; all three fields are overwritten each time, so no case carries
    // over. The save hint follows `vollstaendig` exactly, and "invalid IBAN" differs from
    // `gueltig` only in its last digit.
    const Fall faelle[] = {
        { "all there", u"Stadtwerke"_s, gueltig, u"1"_s, true },
        { "any grouping and case", u"Stadtwerke"_s, u"de89 3704-0044 0532 0130 00"_s, u"1"_s, true },
        { "blank payee", u" \t "_s, gueltig, u"1"_s, false },
        { "invalid IBAN", u"Stadtwerke"_s, u"DE89370400440532013001"_s, u"1"_s, false },
        { "no amount", u"Stadtwerke"_s, gueltig, u""_s, false },
        { "zero amount", u"Stadtwerke"_s, gueltig, u"0"_s, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        m->empfaenger = f.empfaenger;
        m->iban = f.iban;
        m->betrag = f.betrag;
        EXPECT_EQ(m->vollstaendig(), f.vollstaendig);
        EXPECT_EQ(m->speichernHilfe(),
            f.vollstaendig ? u"In den Ausgangskorb legen"_s : u"Empfänger, gültige IBAN und Betrag fehlen noch"_s);
    }
}

TEST(UeberweisungModell, TheOrderIsBuiltTrimmedAndGrouped)
{
    Mitschrift p;
    std::unique_ptr<UeberweisungModell> m(modell(argumente(p)));
    // Must run before `quelle` is read: opening is what sets the source account from `vorauswahl`.
    m->beimOeffnen();
    EXPECT_EQ(m->quelle, std::optional<QString>(konto(u"2"_s, u"Reise"_s).id));
    fuelle(*m);
    m->bic = u" COBADEFFXXX\t"_s;
    // Leading and trailing blank lines and spaces go, the inner line break stays: the expected
    // purpose is "Rechnung 4711\nKunde 9".
    m->zweck = u"\n\n Rechnung 4711\nKunde 9 \n\n"_s;
    // Set while "Sofort" is still on, so the built order carries no date.
    m->termin = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    const auto a = m->alsAuftrag();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, u"NEU-ID"_s);
    EXPECT_EQ(a->kontoID, konto(u"2"_s, u"Reise"_s).id);
    EXPECT_EQ(a->empfaenger, u"Stadtwerke"_s);
    EXPECT_EQ(a->iban, u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(a->bic, std::optional<QString>(u"COBADEFFXXX"_s));
    EXPECT_EQ(a->betrag, d("12.50"));
    EXPECT_EQ(a->zweck, u"Rechnung 4711\nKunde 9"_s);
    EXPECT_FALSE(a->termin) << "\"Sofort\" stores no date, even with one chosen before";
    // With no handed-in order the TAN method defaults to pushTAN.
    EXPECT_EQ(a->tanVerfahren, u"pushTAN"_s);
    EXPECT_EQ(a->erstelltAm, jetzt);
    EXPECT_EQ(a->art, std::optional(Zahlungsauftrag::Art::ueberweisung));
    EXPECT_FALSE(a->waehrung);

    // A blank BIC becomes no BIC, and turning "Sofort" off makes the date chosen before appear in
    // the order.
    m->bic = u"  "_s;
    m->sofort = false;
    EXPECT_FALSE(m->alsAuftrag()->bic);
    EXPECT_EQ(m->alsAuftrag()->termin, std::optional(QDateTime(QDate(2026, 12, 1), QTime(0, 0))));

    // No account to debit: complete, but nothing is built, saved or sent.
    Auftragsargumente ohne = argumente(p);
    // With no account and no preselection there is nothing to debit: the model counts as complete,
    // but `alsAuftrag` yields nothing.
    ohne.konten.clear();
    ohne.vorauswahl.reset();
    std::unique_ptr<UeberweisungModell> leer(modell(std::move(ohne)));
    leer->beimOeffnen();
    fuelle(*leer);
    EXPECT_TRUE(leer->vollstaendig());
    EXPECT_FALSE(leer->alsAuftrag());
    leer->speichere();
    leer->sende();
    // `p` is shared with the first model, which never saved, so an empty record proves that
    // neither `speichere` nor `sende` called anything, not even `close`.
    EXPECT_TRUE(p.schritte.isEmpty());
}

// A handed-in order fills the form, keeps id and creation time and opens in save mode; an
// account not offered falls back to the first.
TEST(UeberweisungModell, AHandedInOrderOpensInSaveMode)
{
    Mitschrift p;
    Auftragsargumente a = argumente(p);
    Zahlungsauftrag v;
    v.id = u"ALT"_s;
    // An account id that is not offered makes the model fall back to the first account, "Giro".
    v.kontoID = u"gibt es nicht"_s;
    v.empfaenger = u"Stadtwerke"_s;
    v.iban = u"de89370400440532013000"_s;
    // Shown as "1234,50": two decimals and a comma, with no thousands grouping.
    v.betrag = d("1234.5");
    v.zweck = u"Abschlag"_s;
    // A stored date opens with "Sofort" off.
    v.termin = QDateTime(QDate(2026, 12, 24), QTime(0, 0));
    v.tanVerfahren = u"SecureGo"_s;
    v.erstelltAm = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    a.vorlage = v;
    std::unique_ptr<UeberweisungModell> m(modell(std::move(a)));
    m->beimOeffnen();
    EXPECT_EQ(m->quelle, std::optional<QString>(konto(u"1"_s, u"Giro"_s).id));
    EXPECT_EQ(m->iban, u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(m->bic, u""_s);
    EXPECT_EQ(m->betrag, u"1234,50"_s);
    EXPECT_FALSE(m->sofort);
    // A handed-in order opens in outbox mode, and the bank button stays off even though `absenden`
    // is set.
    EXPECT_TRUE(m->inAusgangskorb);
    EXPECT_FALSE(m->bankknopf()) << "whatever `absenden` is";
    EXPECT_EQ(m->fusszeilenHinweis(),
        u"Liegt im Ausgangskorb und ist nicht abgeschickt. Speichern übernimmt die Änderungen, Esc verwirft sie."_s);
    // Saving hands over the order with its old id, not "NEU-ID", then closes.
    m->speichere();
    ASSERT_EQ(p.auftraege.size(), 1);
    EXPECT_EQ(p.auftraege.front().id, u"ALT"_s);
    EXPECT_EQ(p.auftraege.front().erstelltAm, v.erstelltAm);
    EXPECT_EQ(p.auftraege.front().tanVerfahren, u"SecureGo"_s) << "an unknown method is kept";
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
}

// The footer's hint and send action; a day after today keeps the order in the outbox, "Sofort"
// or today bring the send footer back.
TEST(UeberweisungModell, HintsAndTheDatedFooter)
{
    Mitschrift p;
    std::unique_ptr<UeberweisungModell> m(modell(argumente(p)));
    m->beimOeffnen();
    fuelle(*m);
    struct Fall
    {
        const char* was;
        bool sofort;
        QDateTime termin;
        bool inAusgangskorb;
        QString hinweis;
        bool bankknopf;
        bool nurSpeichern;
    };
    // Each case gives sofort, date, outbox switch, then the expected hint, bank button and
    // save-only footer. Tomorrow gives the date hint and save only; today at midnight and past
    // dates stay sendable; "Sofort" overrides a chosen day.
    const Fall faelle[] = {
        { "at once", true, jetzt, false, Auftragsstand::absendbar, true, false },
        { "into the outbox", true, jetzt, true, u"Wird im Ausgangskorb abgelegt und nicht abgeschickt."_s, false,
            true },
        { "dated tomorrow", false, jetzt.addDays(1), false, Auftragsstand::termin, false, true },
        { "dated tomorrow into the outbox", false, jetzt.addDays(1), true, Auftragsstand::termin, false, true },
        { "dated today", false, QDateTime(jetzt.date(), QTime(0, 0)), false, Auftragsstand::absendbar, true, false },
        { "dated in the past", false, jetzt.addDays(-3), false, Auftragsstand::absendbar, true, false },
        { "a day chosen, then \"Sofort\"", true, jetzt.addDays(5), false, Auftragsstand::absendbar, true, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        m->sofort = f.sofort;
        m->termin = f.termin;
        m->inAusgangskorb = f.inAusgangskorb;
        EXPECT_EQ(m->fusszeilenHinweis(), f.hinweis);
        EXPECT_EQ(m->bankknopf(), f.bankknopf);
        EXPECT_EQ(m->fusszeile().nurSpeichern, f.nurSpeichern);
        // In every case the footer's send action matches the bank button.
        EXPECT_EQ(m->fusszeile().absenden, f.bankknopf);
    }
    EXPECT_EQ(Auftragsstand::termin,
        u"Terminüberweisungen schickt Pennyquill nicht an die Bank. Der Auftrag wird im Ausgangskorb abgelegt und "
        u"lässt sich am Ausführungstag von dort senden."_s);

    // Sending a dated order does nothing; saving it keeps its date.
    m->sofort = false;
    m->termin = jetzt.addDays(1);
    m->inAusgangskorb = false;
    // A dated order is not sent: `sende` records nothing, not even `close`.
    m->sende();
    EXPECT_TRUE(p.schritte.isEmpty());
    m->speichere();
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
    // The saved order keeps its date, one day after `jetzt`.
    EXPECT_EQ(p.auftraege.front().termin, std::optional(jetzt.addDays(1)));

    Mitschrift q;
    // Built without `absenden`, the model shows the not-yet-sendable hint.
    std::unique_ptr<UeberweisungModell> ohne(modell(argumente(q, false)));
    EXPECT_EQ(ohne->fusszeilenHinweis(), Auftragsstand::nochNichtAbsendbar);
    EXPECT_FALSE(ohne->bankknopf());
}

TEST(UeberweisungModell, CashDiscountTakesOffAndNotesIt)
{
    Mitschrift p;
    std::unique_ptr<UeberweisungModell> m(modell(argumente(p)));
    struct Fall
    {
        QString betrag;
        QString zweck;
        const char* prozent;
        QString neuerBetrag;
        QString neuerZweck;
    };
    // 3 % of 100 is 3,00, leaving 97,00 and the note "Skonto 3 Prozent 3,00 Euro". The note goes
    // on a new line after the trimmed purpose, with 2.5 written "2,5". 1 % of 0,10 is 0,001, less
    // than a cent: amount and purpose stay as they are. An empty amount changes nothing.
    const Fall faelle[] = {
        { u"100,00"_s, u""_s, "3", u"97,00"_s, u"Skonto 3 Prozent 3,00 Euro"_s },
        { u"100"_s, u"  Rechnung 12\n"_s, "2.5", u"97,50"_s, u"Rechnung 12\nSkonto 2,5 Prozent 2,50 Euro"_s },
        { u"0,10"_s, u"x"_s, "1", u"0,10"_s, u"x"_s },
        { u""_s, u"x"_s, "3", u""_s, u"x"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag.toStdString());
        m->betrag = f.betrag;
        m->zweck = f.zweck;
        m->skontoAbziehen(d(f.prozent));
        EXPECT_EQ(m->betrag, f.neuerBetrag);
        EXPECT_EQ(m->zweck, f.neuerZweck);
    }
}

// Driven as a user: the send button hands one order to `speichern`, then `absenden`, then
// closes.
TEST(UeberweisungFenster, SendSavesSendsAndClosesWithOneOrder)
{
    Mitschrift p;
    // The window takes the model pointer. `WA_DeleteOnClose` deletes the window on close, and the
    // `QPointer` turns null once it is gone.
    auto* fenster = new UeberweisungFenster(modell(argumente(p)));
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<UeberweisungFenster> halter(fenster);
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
    EXPECT_EQ(fenster->width(), UeberweisungFenster::breite);
    // Before any input the right button reads "Weiter" and is disabled; it turns on only once
    // payee, IBAN and amount are complete.
    EXPECT_EQ(fenster->fusszeile()->rechterKnopf()->text(), u"Weiter"_s);
    EXPECT_FALSE(fenster->fusszeile()->rechterKnopf()->isEnabled());
    QTest::keyClicks(fenster->empfaengerFeld()->feld(), u"Stadtwerke"_s);
    QTest::keyClicks(fenster->ibanFeld(), u"de89370400440532013000"_s);
    EXPECT_EQ(fenster->ibanFeld()->text(), u"DE89 3704 0044 0532 0130 00"_s);
    // Typed with a dot, it is read as 12,50, as the model test expects.
    QTest::keyClicks(fenster->betragFeld(), u"12.50"_s);
    QTest::keyClicks(fenster->zweckFeld(), u"Abschlag"_s);
    EXPECT_TRUE(fenster->skontoKnopf()->isEnabled());
    ASSERT_TRUE(fenster->fusszeile()->rechterKnopf()->isEnabled());
    EXPECT_EQ(fenster->fusszeile()->rechterKnopf()->toolTip(), u"An die Bank übergeben"_s);

    // Return never sends.
    QTest::keyClick(fenster->betragFeld(), Qt::Key_Return);
    // In send mode Return in the amount field does nothing; in save mode the same key saves.
    EXPECT_TRUE(p.schritte.isEmpty());

    QTest::mouseClick(fenster->fusszeile()->rechterKnopf(), Qt::LeftButton);
    // One click runs all three steps, and both callbacks receive the same order.
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"absenden"_s, u"close"_s }));
    ASSERT_EQ(p.auftraege.size(), 2);
    EXPECT_EQ(p.auftraege.at(0), p.auftraege.at(1));
    EXPECT_EQ(p.auftraege.at(0).betrag, d("12.50"));
    EXPECT_EQ(p.auftraege.at(0).zweck, u"Abschlag"_s);
    // Polled, since the deletion after close happens only once the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !halter; })) << "closed and gone";
}

// A handed-in order opens in save mode without the outbox switch, keeps id and creation time,
// and an unknown TAN method survives the round trip.
TEST(UeberweisungFenster, AHandedInOrderIsSavedInPlace)
{
    Mitschrift p;
    Auftragsargumente a = argumente(p);
    Zahlungsauftrag v;
    v.id = u"ALT"_s;
    // The account exists, so the order's account is kept and nothing falls back.
    v.kontoID = a.konten.at(0).id;
    v.empfaenger = u"Stadtwerke"_s;
    v.iban = gueltig;
    v.bic = u"COBADEFFXXX"_s;
    v.betrag = d("49.9");
    v.tanVerfahren = u"appTAN"_s;
    v.erstelltAm = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    a.vorlage = v;
    UeberweisungFenster fenster(modell(std::move(a)));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_EQ(fenster.betragFeld()->text(), u"49,90"_s);
    EXPECT_EQ(fenster.bicFeld()->text(), u"COBADEFFXXX"_s);
    // The unknown method "appTAN" has no entry in the choice, yet it is saved back unchanged.
    EXPECT_EQ(fenster.tanWahl()->currentIndex(), -1) << "no entry for an unknown method";
    // A handed-in order has no outbox switch, so the window is in save mode from the start.
    EXPECT_FALSE(fenster.ausgangskorbSchalter());
    EXPECT_EQ(fenster.fusszeile()->rechterKnopf()->text(), u"Speichern"_s);
    EXPECT_EQ(fenster.fusszeile()->linkerKnopf()->text(), u"Abbrechen"_s);
    QTest::keyClick(fenster.zweckFeld(), Qt::Key_A);
    // In save mode Return in the amount field saves with the edited purpose and closes.
    QTest::keyClick(fenster.betragFeld(), Qt::Key_Return);
    ASSERT_EQ(p.auftraege.size(), 1);
    const Zahlungsauftrag& z = p.auftraege.front();
    EXPECT_EQ(z.id, u"ALT"_s);
    EXPECT_EQ(z.erstelltAm, v.erstelltAm);
    EXPECT_EQ(z.tanVerfahren, u"appTAN"_s);
    EXPECT_EQ(z.zweck, u"a"_s);
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
}

// "Mü", Down, Return takes the second suggestion with IBAN and BIC; in save mode the next Return
// saves; Escape in another window closes without saving.
TEST(UeberweisungFenster, ASuggestionTakenByKeysAndReturnSavesInSaveMode)
{
    Mitschrift p;
    Auftragsargumente a = argumente(p);
    Empfaenger mueller;
    mueller.name = u"Müller GmbH"_s;
    mueller.iban = u"DE75512108001245126199"_s;
    mueller.anzahl = 5;
    Empfaenger muell;
    muell.name = u"Müllabfuhr Stadt"_s;
    muell.iban = u"DE89370400440532013000"_s;
    muell.bic = u"COBADEFFXXX"_s;
    a.empfaengerbuch = { mueller, muell };
    UeberweisungFenster fenster(modell(std::move(a)));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    // Turning the outbox switch on puts the window in save mode, so a later Return saves.
    fenster.ausgangskorbSchalter()->trigger();
    EXPECT_TRUE(fenster.modell().inAusgangskorb);
    QLineEdit* name = fenster.empfaengerFeld()->feld();
    name->setFocus();
    tippe(name, u"Mü"_s);
    ASSERT_TRUE(fenster.empfaengerFeld()->listeSichtbar());
    // The suggestion list is a child of the window itself.
    EXPECT_EQ(fenster.empfaengerFeld()->liste()->parentWidget(), &fenster);
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Return);
    // The first Return only takes the highlighted suggestion, which also fills IBAN and BIC.
    EXPECT_TRUE(p.schritte.isEmpty()) << "Return took the suggestion, it did not save";
    EXPECT_EQ(name->text(), u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(fenster.ibanFeld()->text(), u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(fenster.bicFeld()->text(), u"COBADEFFXXX"_s);
    EXPECT_FALSE(fenster.empfaengerFeld()->listeSichtbar());
    QTest::keyClicks(fenster.betragFeld(), u"20"_s);
    name->setFocus();
    // With the list closed, Return in the name field saves.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
    ASSERT_EQ(p.auftraege.size(), 1);
    EXPECT_EQ(p.auftraege.front().empfaenger, u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(p.auftraege.front().bic, std::optional<QString>(u"COBADEFFXXX"_s));
}

TEST(UeberweisungFenster, EscapeClosesWithoutSavingAndAClickClosesTheSuggestions)
{
    Mitschrift p;
    Auftragsargumente a = argumente(p);
    Empfaenger e;
    e.name = u"Stadtwerke"_s;
    e.iban = gueltig;
    a.empfaengerbuch = { e };
    auto* fenster = new UeberweisungFenster(modell(std::move(a)));
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<UeberweisungFenster> halter(fenster);
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
    QLineEdit* name = fenster->empfaengerFeld()->feld();
    name->setFocus();
    QTest::keyClicks(name, u"Sta"_s);
    ASSERT_TRUE(fenster->empfaengerFeld()->listeSichtbar());
    // A press inside the list leaves it open; one elsewhere closes it and still acts.
    QTest::mousePress(fenster->empfaengerFeld()->liste(), Qt::LeftButton, {}, QPoint(2, 2));
    // A press inside the list keeps it open.
    EXPECT_TRUE(fenster->empfaengerFeld()->offen());
    // A click on the date button closes the list and still checks the button and shows the
    // calendar.
    QTest::mouseClick(fenster->terminKnopf(), Qt::LeftButton);
    EXPECT_FALSE(fenster->empfaengerFeld()->offen());
    EXPECT_TRUE(fenster->terminKnopf()->isChecked());
    EXPECT_TRUE(fenster->kalender()->isVisible());
    EXPECT_EQ(fenster->kalender()->knopf()->toolTip(), u"Termin wählen \u2013 mit Kalenderwochen"_s);

    QTest::keyClicks(fenster->ibanFeld(), gueltig);
    QTest::keyClicks(fenster->betragFeld(), u"5"_s);
    // Escape records only `close`; no order reaches `speichern`.
    QTest::keyClick(fenster->betragFeld(), Qt::Key_Escape);
    EXPECT_EQ(p.schritte, QStringList { u"close"_s });
    EXPECT_TRUE(p.auftraege.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !halter; }));
}

// The two sheets open from the window and act on it; the template action leaves it open.
TEST(UeberweisungFenster, CashDiscountAndTemplateSheets)
{
    Mitschrift p;
    Auftragsargumente a = argumente(p);
    Vorlagenordner o;
    o.id = u"O1"_s;
    o.name = u"Wohnung"_s;
    a.vorlagenordner = { o };
    UeberweisungFenster fenster(modell(std::move(a)));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    // With no amount, the cash discount button is off and its tooltip says why; the template entry
    // is off as well.
    EXPECT_FALSE(fenster.skontoKnopf()->isEnabled());
    EXPECT_EQ(fenster.skontoKnopf()->toolTip(), u"Erst den Rechnungsbetrag eintragen"_s);
    EXPECT_FALSE(fenster.vorlageEintrag()->isEnabled());
    // The template name is expected trimmed, as "Stadtwerke".
    QTest::keyClicks(fenster.empfaengerFeld()->feld(), u"  Stadtwerke "_s);
    QTest::keyClicks(fenster.ibanFeld(), gueltig);
    QTest::keyClicks(fenster.betragFeld(), u"100"_s);
    QTest::mouseClick(fenster.skontoKnopf(), Qt::LeftButton);
    auto* skonto = qobject_cast<SkontoBlatt*>(fenster.skontoBlatt());
    ASSERT_TRUE(skonto);
    // The sheet's default percent is 3, so 100 becomes 97,00.
    QTest::mouseClick(skonto->abziehenKnopf(), Qt::LeftButton);
    // The sheet is gone once the action is done, so the wait polls for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fenster.skontoBlatt(); }));
    EXPECT_EQ(fenster.betragFeld()->text(), u"97,00"_s);
    EXPECT_EQ(fenster.zweckFeld()->toPlainText(), u"Skonto 3 Prozent 3,00 Euro"_s);

    ASSERT_TRUE(fenster.vorlageEintrag()->isEnabled());
    fenster.vorlageEintrag()->trigger();
    auto* vorlage = qobject_cast<VorlageSichernView*>(fenster.vorlagenBlatt());
    ASSERT_TRUE(vorlage);
    EXPECT_EQ(vorlage->nameFeld()->text(), u"Stadtwerke"_s);
    // Index 1 selects the folder "O1", which arrives as the second element of the recorded tuple.
    vorlage->ordnerwahl()->setCurrentIndex(1);
    QTest::mouseClick(vorlage->sichernKnopf(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fenster.vorlagenBlatt(); }));
    EXPECT_EQ(p.schritte, QStringList { u"alsVorlage"_s });
    ASSERT_EQ(p.vorlagen.size(), 1);
    EXPECT_EQ(std::get<0>(p.vorlagen.front()), u"Stadtwerke"_s);
    EXPECT_EQ(std::get<1>(p.vorlagen.front()), std::optional<QString>(u"O1"_s));
    // The template carries the discounted amount 97, not the 100 typed in.
    EXPECT_EQ(std::get<2>(p.vorlagen.front()).betrag, d("97"));
    // Saving as a template records only `alsVorlage`; no close is called.
    EXPECT_TRUE(fenster.isVisible()) << "the window stays open";
}
