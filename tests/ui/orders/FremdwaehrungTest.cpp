/*
 * Checks the foreign-currency order model and its window. FremdwaehrungModell is built from
 * Auftragsargumente whose callbacks write into an FwMitschrift, with a fixed clock and a fixed new
 * id, so time and id can be compared exactly. Model tests open it with beimOeffnen, fill the six
 * required inputs with fwFuelle, then check readiness, the help text and the order from
 * alsAuftrag. Window tests hand the model to FremdwaehrungFenster and check the footer, the
 * pickers, the outbox switch and the callbacks saving calls, in their order.
 */
#include "support/ModelTestHilfen.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/FremdwaehrungFenster.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Records, in call order, which callback ran and every order that speichern or alsVorlage
// received.
struct FwMitschrift
{
    QStringList schritte;
    QList<Zahlungsauftrag> auftraege;
};

// The callbacks capture p by reference, so the record must outlive the model. Without accounts
// nothing is preselected. With them, the second account (Spar) is preselected, which is why orders
// debit account 2.
Auftragsargumente fwArgumente(FwMitschrift& p, std::optional<Zahlungsauftrag> vorlage = {}, bool mitKonten = true)
{
    Auftragsargumente a;
    if (mitKonten) {
        a.konten = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s),
            BankAccount::neu(u"12030000"_s, u"2"_s, u"Spar"_s) };
        a.vorauswahl = a.konten.at(1).id;
    }
    a.vorlage = std::move(vorlage);
    a.speichern = [&p](const Zahlungsauftrag& z) {
        p.schritte.append(u"speichern"_s);
        p.auftraege.append(z);
    };
    // Given, yet never used: foreign-currency orders are not sent.
    a.absenden = [&p](const Zahlungsauftrag&) { p.schritte.append(u"absenden"_s); };
    a.close = [&p] { p.schritte.append(u"close"_s); };
    a.alsVorlage = [&p](const QString&, const std::optional<QString>&, const Zahlungsauftrag& z) {
        p.schritte.append(u"alsVorlage"_s);
        p.auftraege.append(z);
    };
    return a;
}

const QDateTime fwJetzt = lokal(2026, 11, 17, 10);

// With the injected clock and id generator, erstelltAm equals fwJetzt and id equals NEU-ID in
// every new order.
std::unique_ptr<FremdwaehrungModell> fwModell(Auftragsargumente a)
{
    return std::make_unique<FremdwaehrungModell>(
        std::move(a), [] { return fwJetzt; }, [] { return u"NEU-ID"_s; });
}

// Stray blanks and lower case make trimming and grouping visible in the order; 1.000,50 is the
// German form of 1000.50.
void fwFuelle(FremdwaehrungModell& m)
{
    m.empfaenger = u" Hotel Alpina "_s;
    m.konto = u"ch93 0076 2011 6238 5295 7"_s;
    m.bic = u" ubswchzh80a "_s;
    m.land = u"CH"_s;
    m.waehrung = u"CHF"_s;
    m.betrag = u"1.000,50"_s;
}

} // namespace

// Readiness: each of the six required inputs, and the amounts.
TEST(FremdwaehrungModell, Readiness)
{
    struct Zeile
    {
        const char* name;
        std::function<void(FremdwaehrungModell&)> aendere;
        bool bereit;
    };
    // 12.50 with a decimal point is accepted, and so is the German form with thousands points. A
    // blank as thousands separator, zero, a negative amount and one billion are refused.
    const Zeile zeilen[] = {
        { "complete", [](FremdwaehrungModell&) {}, true },
        { "payee blank", [](FremdwaehrungModell& m) { m.empfaenger = u" \t"_s; }, false },
        { "account blank", [](FremdwaehrungModell& m) { m.konto = u"  "_s; }, false },
        { "BIC blank", [](FremdwaehrungModell& m) { m.bic = u"  "_s; }, false },
        { "no country", [](FremdwaehrungModell& m) { m.land.reset(); }, false },
        { "no currency", [](FremdwaehrungModell& m) { m.waehrung.reset(); }, false },
        { "12.50", [](FremdwaehrungModell& m) { m.betrag = u"12.50"_s; }, true },
        { "1 234,56", [](FremdwaehrungModell& m) { m.betrag = u"1 234,56"_s; }, false },
        { "0,00", [](FremdwaehrungModell& m) { m.betrag = u"0,00"_s; }, false },
        { "-5", [](FremdwaehrungModell& m) { m.betrag = u"-5"_s; }, false },
        { "1.000.000.000,00", [](FremdwaehrungModell& m) { m.betrag = u"1.000.000.000,00"_s; }, false },
        { "1.234,56", [](FremdwaehrungModell& m) { m.betrag = u"1.234,56"_s; }, true },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        FwMitschrift p;
        auto m = fwModell(fwArgumente(p));
        m->beimOeffnen();
        fwFuelle(*m);
        z.aendere(*m);
        EXPECT_EQ(m->vollstaendig(), z.bereit);
        EXPECT_EQ(m->speichernHilfe(),
            z.bereit ? u"In den Ausgangskorb legen"_s
                     : u"Empfänger, Konto, BIC, Land, Währung und Betrag werden gebraucht"_s);
    }
    // The inputs are set before beimOeffnen here. Opening without a stored order keeps them, and
    // 12.50 is read as twelve and a half.
    FwMitschrift p;
    auto m = fwModell(fwArgumente(p));
    fwFuelle(*m);
    m->betrag = u"12.50"_s;
    m->beimOeffnen();
    EXPECT_EQ(m->alsAuftrag()->betrag, d("12.50"));
}

// The order: IBAN grouped or an account number kept as typed, absent optional fields, charges.
TEST(FremdwaehrungModell, Order)
{
    FwMitschrift p;
    auto m = fwModell(fwArgumente(p));
    m->beimOeffnen();
    fwFuelle(*m);
    m->zweck = u"  Rechnung 7\n"_s;
    m->bankName = u"  "_s;
    // Payee and purpose come out trimmed, the newline included. The account becomes a grouped
    // upper-case IBAN, while the BIC is only trimmed and stays lower case. pushTAN and shared
    // charges are the defaults, and the blank bank name is left out.
    Zahlungsauftrag erwartet;
    erwartet.id = u"NEU-ID"_s;
    erwartet.kontoID = BankAccount::kennung(u"12030000"_s, u"2"_s);
    erwartet.empfaenger = u"Hotel Alpina"_s;
    erwartet.iban = u"CH93 0076 2011 6238 5295 7"_s;
    erwartet.bic = u"ubswchzh80a"_s;
    erwartet.betrag = d("1000.50");
    erwartet.zweck = u"Rechnung 7"_s;
    erwartet.tanVerfahren = u"pushTAN"_s;
    erwartet.erstelltAm = fwJetzt;
    erwartet.art = Zahlungsauftrag::Art::fremdwaehrung;
    erwartet.waehrung = u"CHF"_s;
    erwartet.empfaengerLand = u"CH"_s;
    erwartet.gebuehren = Zahlungsauftrag::Gebuehrenregel::geteilt;
    EXPECT_EQ(m->alsAuftrag(), erwartet);

    // An account number that is not an IBAN is only trimmed, not grouped. A street given alone
    // adds no town.
    m->konto = u"  12345-678 "_s;
    m->strasse = u" Dorfstrasse 1 "_s;
    const auto a = m->alsAuftrag();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->iban, u"12345-678"_s);
    EXPECT_EQ(a->empfaengerStrasse, u"Dorfstrasse 1"_s);
    EXPECT_FALSE(a->empfaengerOrt);
    EXPECT_FALSE(a->bankName);

    // Without an account to debit: ready, but no order.
    FwMitschrift q;
    // Complete but without an account to debit, there is no order. Saving then calls no callback
    // at all, not even close.
    auto ohne = fwModell(fwArgumente(q, {}, false));
    ohne->beimOeffnen();
    fwFuelle(*ohne);
    EXPECT_TRUE(ohne->vollstaendig());
    EXPECT_FALSE(ohne->alsAuftrag());
    ohne->inAusgangskorb = true;
    ohne->speichere();
    EXPECT_TRUE(q.schritte.isEmpty());
}

// A stored order: its values, charges by default, an unknown TAN method kept, save mode.
TEST(FremdwaehrungModell, StoredOrder)
{
    Zahlungsauftrag v;
    v.id = u"ALT"_s;
    v.kontoID = u"weg"_s;
    v.empfaenger = u"Hotel"_s;
    v.iban = u"12345"_s;
    v.betrag = d("99.5");
    v.tanVerfahren = u"photoTAN"_s;
    v.erstelltAm = utc("2026-01-01T00:00:00Z");
    v.art = Zahlungsauftrag::Art::fremdwaehrung;
    v.waehrung = u"USD"_s;
    v.empfaengerLand = u"US"_s;
    v.bic = u"CHASUS33"_s;
    FwMitschrift p;
    // release() gives up the unique_ptr's ownership so the raw pointer can go to the window;
    // fenster.modell() reaches that same model.
    FremdwaehrungFenster fenster(fwModell(fwArgumente(p, v)).release());
    fenster.show();
    FremdwaehrungModell& m = fenster.modell();
    EXPECT_EQ(m.quelle, BankAccount::kennung(u"12030000"_s, u"1"_s)) << "an unknown account: the first";
    // The stored 99.5 shows as 99,50, and no charges rule shows as shared. photoTAN is not listed
    // in the picker (index -1), yet the saved order keeps it.
    EXPECT_EQ(m.betrag, u"99,50"_s);
    EXPECT_EQ(m.gebuehren, Zahlungsauftrag::Gebuehrenregel::geteilt);
    EXPECT_EQ(fenster.gebuehrenWahl()->currentText(), u"Jeder Beteiligte trägt seine eigenen Kosten."_s);
    EXPECT_EQ(fenster.tanWahl()->currentIndex(), -1);
    EXPECT_EQ(fenster.waehrungWahl()->currentData().toString(), u"USD"_s);
    EXPECT_EQ(fenster.landWahl()->currentData().toString(), u"US"_s);
    // A stored order has no outbox switch (a null pointer), and the right footer button already
    // reads Speichern. Clicking it saves and then closes, keeping id and created time.
    EXPECT_FALSE(fenster.ausgangskorbSchalter());
    EXPECT_EQ(fenster.fusszeile()->hinweis()->text(), u"Wird im Ausgangskorb abgelegt und nicht abgeschickt."_s);
    QPushButton* speichern = fenster.fusszeile()->rechterKnopf();
    EXPECT_EQ(speichern->text(), u"Speichern"_s);
    speichern->click();
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
    ASSERT_EQ(p.auftraege.size(), 1);
    EXPECT_EQ(p.auftraege.front().id, u"ALT"_s);
    EXPECT_EQ(p.auftraege.front().erstelltAm, v.erstelltAm);
    EXPECT_EQ(p.auftraege.front().tanVerfahren, u"photoTAN"_s);
    EXPECT_EQ(p.auftraege.front().gebuehren, Zahlungsauftrag::Gebuehrenregel::geteilt);
}

// A new order: "Weiter" stays disabled (nothing is sent); saving only after the switch.
TEST(FremdwaehrungFenster, SavesOnlyInTheOutbox)
{
    FwMitschrift p;
    FremdwaehrungFenster fenster(fwModell(fwArgumente(p)).release());
    fenster.show();
    fwFuelle(fenster.modell());
    // fwFuelle writes model fields directly, so geaendert lets the window refresh its footer.
    fenster.modell().geaendert();
    EXPECT_EQ(fenster.fusszeile()->hinweis()->text(),
        u"Auslandszahlungen kann Pennyquill noch nicht erteilen: Der Bibliothek fehlt die Auftragsart. Vorbereiten "
        u"und ablegen geht schon."_s);
    QPushButton* weiter = fenster.fusszeile()->rechterKnopf();
    EXPECT_EQ(weiter->text(), u"Weiter"_s);
    EXPECT_FALSE(weiter->isEnabled());
    EXPECT_EQ(weiter->toolTip(), u"Das Absenden an die Bank ist noch nicht eingebaut"_s);
    // Checking the switch replaces the footer's right button, so it is fetched again before Return
    // saves and closes.
    fenster.ausgangskorbSchalter()->setChecked(true);
    QPushButton* speichern = fenster.fusszeile()->rechterKnopf();
    EXPECT_EQ(speichern->text(), u"Speichern"_s);
    ASSERT_TRUE(speichern->isEnabled());
    QTest::keyClick(&fenster, Qt::Key_Return);
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
}

// Pasted text loses its control characters and direction marks before it reaches the order,
// as in the other order windows.
TEST(FremdwaehrungFenster, PastedPurposeIsCleaned)
{
    FwMitschrift p;
    FremdwaehrungFenster fenster(fwModell(fwArgumente(p)).release());
    fenster.show();
    // The text holds a right-to-left override, a bell, a left-to-right isolate and a right-to-left
    // mark.
    fenster.zweckFeld()->insertPlainText(u"Rechnung\u202E\x07 4711\u2066"_s + QChar(0x200F));
    EXPECT_EQ(fenster.modell().zweck, u"Rechnung 4711"_s);
    // The field's own text is rewritten too, not only the model's copy.
    EXPECT_EQ(fenster.zweckFeld()->toPlainText(), u"Rechnung 4711"_s);
}
