/*
 * Tests the own-account transfer model and window against five fixed accounts. Three of them share
 * one bank code, one sits at a bank the test's lookup knows, and one at a bank it does not.
 * ubArgumente builds arguments whose callbacks record each step and order into an UbMitschrift.
 * ubModell fixes the clock, the new id and the bank lookup. Model tests call beimOeffnen before
 * they read targets or build orders. Window tests hand the model to UmbuchungFenster and drive it
 * through its widgets.
 */
#include "support/ModelTestHilfen.h"
#include "ui/common/Leerzustand.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsstand.h"
#include "ui/orders/UmbuchungFenster.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Sets the IBAN after BankAccount::neu, so leaving the argument out gives an account without IBAN.
BankAccount ubKonto(const QString& blz, const QString& nummer, const QString& name, std::optional<QString> iban = {})
{
    BankAccount k = BankAccount::neu(blz, nummer, name);
    k.iban = std::move(iban);
    return k;
}

// Tests address these by index. Indexes 0, 2 and 3 share bank code 12030000, while 1 and 4 are
// each alone at their bank. Index 2 keeps its IBAN in groups and index 3 has none.
const QList<BankAccount> ubKonten = {
    ubKonto(u"12030000"_s, u"1"_s, u"Giro"_s, u"DE02120300000000202051"_s),
    ubKonto(u"50010517"_s, u"9"_s, u"Fremd"_s, u"DE12500105170648489890"_s),
    ubKonto(u"12030000"_s, u"2"_s, u"Tagesgeld"_s, u"DE02 1203 0000 0000 0130"_s),
    ubKonto(u"12030000"_s, u"3"_s, u"Bargeldlos"_s),
    ubKonto(u"76543210"_s, u"4"_s, u"Allein"_s),
};

// The callbacks of ubArgumente append to this record, so a test can check what the model or window
// called and with what.
struct UbMitschrift
{
    // Callback names in call order, e.g. speichern, absenden, close.
    QStringList schritte;
    // One entry per speichern or absenden call, in call order.
    QList<Zahlungsauftrag> auftraege;
    // The name and order handed to each alsVorlage call.
    QList<std::pair<QString, Zahlungsauftrag>> vorlagen;
};

// The source is vorauswahl if given, otherwise account 0. With mitAbsenden false, absenden stays
// unset. The lambdas capture p by reference, so p must outlive the model built from these
// arguments.
Auftragsargumente ubArgumente(UbMitschrift& p, bool mitAbsenden = true, std::optional<QString> vorauswahl = {})
{
    Auftragsargumente a;
    a.konten = ubKonten;
    a.vorauswahl = vorauswahl ? vorauswahl : std::optional<QString>(ubKonten.at(0).id);
    a.speichern = [&p](const Zahlungsauftrag& z) {
        p.schritte.append(u"speichern"_s);
        p.auftraege.append(z);
    };
    if (mitAbsenden)
        a.absenden = [&p](const Zahlungsauftrag& z) {
            p.schritte.append(u"absenden"_s);
            p.auftraege.append(z);
        };
    a.close = [&p] { p.schritte.append(u"close"_s); };
    a.alsVorlage = [&p](const QString& name, const std::optional<QString>&, const Zahlungsauftrag& z) {
        p.schritte.append(u"alsVorlage"_s);
        p.vorlagen.append({ name, z });
    };
    return a;
}

// The expected order's erstelltAm compares against this same value.
const QDateTime ubJetzt = lokal(2026, 11, 17, 10);

// Returns a raw heap pointer for a unique_ptr or the window to take over. Only bank code 76543210
// resolves, to Testbank, so account 4's panel names its bank and account 1's falls back to "dieser
// Bank".
UmbuchungModell* ubModell(Auftragsargumente a)
{
    return new UmbuchungModell(
        std::move(a), [] { return ubJetzt; }, [] { return u"NEU-ID"_s; },
        [](const QString& blz) -> std::optional<BankInfo> {
            if (blz == u"76543210"_s)
                return BankInfo { blz, u"Testbank"_s, u"Berlin"_s, {}, {} };
            return std::nullopt;
        });
}

} // namespace

// Which target opens, and what the panel says when none is possible.
TEST(UmbuchungModell, TargetsAndPanel)
{
    // One case: the source handed in, the target expected after opening, and the panel text.
    struct Zeile
    {
        const char* name;
        std::optional<QString> quelle;
        std::optional<QString> ziel;
        QString panel; // empty: the form is shown
    };
    // The panel text is anfang + middle + ende. Only the middle varies: the bank's name when
    // known, and the source's name or "dieses Konto".
    const QString anfang = u"Umgebucht wird nur zwischen Konten derselben Bank. Bei "_s;
    const QString ende = u" das einzige Konto in Pennyquill. Auf ein Konto bei einer anderen Bank führt der Weg über "
                         u"eine Überweisung."_s;
    // In the first row the target is account 2, not 3: the first other account at the source's
    // bank. The last row's source id matches no account.
    const Zeile zeilen[] = {
        { "first target of the same bank", ubKonten.at(0).id, ubKonten.at(2).id, {} },
        { "another bank, no other account there, named", ubKonten.at(4).id, std::nullopt,
            anfang + u"Testbank ist Allein"_s + ende },
        { "another bank not in the directory", ubKonten.at(1).id, std::nullopt,
            anfang + u"dieser Bank ist Fremd"_s + ende },
        { "no source", u"fehlt"_s, std::nullopt, anfang + u"dieser Bank ist dieses Konto"_s + ende },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        UbMitschrift p;
        // quelle goes in as vorauswahl; nullopt would fall back to account 0.
        std::unique_ptr<UmbuchungModell> m(ubModell(ubArgumente(p, true, z.quelle)));
        m->beimOeffnen();
        EXPECT_EQ(m->ziel, z.ziel);
        // A panel is expected exactly when no target was found.
        EXPECT_EQ(m->hatZiel(), z.panel.isEmpty());
        if (!z.panel.isEmpty())
            EXPECT_EQ(m->keinZielText(), z.panel);
    }

    // A change of source to another bank replaces the target, or clears it; back again the
    // first target of that bank.
    UbMitschrift p;
    std::unique_ptr<UmbuchungModell> m(ubModell(ubArgumente(p)));
    m->beimOeffnen();
    // Setting ziel to 3 and then switching the source to 2 (same bank) keeps 3. Switching to 4
    // clears it, and back to 0 picks 2 again rather than restoring 3.
    m->ziel = ubKonten.at(3).id;
    m->setzeQuelle(ubKonten.at(2).id);
    EXPECT_EQ(m->ziel, ubKonten.at(3).id) << "a target of the new source stays";
    m->setzeQuelle(ubKonten.at(4).id);
    EXPECT_EQ(m->ziel, std::nullopt);
    m->setzeQuelle(ubKonten.at(0).id);
    EXPECT_EQ(m->ziel, ubKonten.at(2).id);
}

// Labels of the target entries.
TEST(UmbuchungModell, TargetLabels)
{
    // Each row maps an IBAN to the expected label. Blanks and the hyphen are dropped before the
    // tail is taken, so "AB-1 " shows "…AB1". A bare "DE02" gets no tail.
    const std::pair<std::optional<QString>, QString> zeilen[] = {
        { u"DE02 1203 0000 0000 0130"_s, u"Tagesgeld · …0130"_s },
        { u"DE02120300000000000130"_s, u"Tagesgeld · …0130"_s },
        { std::nullopt, u"Tagesgeld"_s },
        { u"DE02"_s, u"Tagesgeld"_s },
        { u"AB-1 "_s, u"Tagesgeld · …AB1"_s },
    };
    for (const auto& [iban, titel] : zeilen)
        EXPECT_EQ(UmbuchungModell::zielTitel(ubKonto(u"12030000"_s, u"2"_s, u"Tagesgeld"_s, iban)), titel);
}

// The order, amounts, footer values, template name; a stored order keeps id and creation time.
TEST(UmbuchungModell, OrderAndFooter)
{
    // Amount text mapped to the expected decimal, or nullopt where the form must stay incomplete.
    // Both "12.50" and "1.234,56" are read, while blank grouping, zero, negative and one billion
    // are refused.
    const std::pair<const char16_t*, std::optional<const char*>> betraege[] = {
        { u"12.50", "12.50" },
        { u"1.234,56", "1234.56" },
        { u"1 234,56", std::nullopt },
        { u"0,00", std::nullopt },
        { u"-5", std::nullopt },
        { u"1.000.000.000,00", std::nullopt },
        { u"100", "100" },
    };
    for (const auto& [text, wert] : betraege) {
        UbMitschrift p;
        std::unique_ptr<UmbuchungModell> m(ubModell(ubArgumente(p)));
        m->beimOeffnen();
        m->betrag = QString::fromUtf16(text);
        SCOPED_TRACE(m->betrag.toStdString());
        EXPECT_EQ(m->vollstaendig(), wert.has_value());
        EXPECT_EQ(m->speichernHilfe(), wert ? u"In den Ausgangskorb legen"_s : u"Zielkonto und Betrag fehlen noch"_s);
        if (wert)
            EXPECT_EQ(m->alsAuftrag()->betrag, d(*wert));
    }

    UbMitschrift p;
    std::unique_ptr<UmbuchungModell> m(ubModell(ubArgumente(p)));
    m->beimOeffnen();
    m->betrag = u"50"_s;
    m->zweck = u" Sparen \n"_s;
    // The template name offered is the target account's name.
    EXPECT_EQ(m->vorlagenVorschlag(), u"Tagesgeld"_s);
    // The target supplies payee and IBAN, the IBAN kept in groups as stored on account 2. The
    // purpose arrives trimmed, and the id and time come from ubModell's generators.
    Zahlungsauftrag erwartet;
    erwartet.id = u"NEU-ID"_s;
    erwartet.kontoID = ubKonten.at(0).id;
    erwartet.empfaenger = u"Tagesgeld"_s;
    erwartet.iban = u"DE02 1203 0000 0000 0130"_s;
    erwartet.betrag = d("50");
    erwartet.zweck = u"Sparen"_s;
    erwartet.tanVerfahren = u"pushTAN"_s;
    erwartet.erstelltAm = ubJetzt;
    erwartet.art = Zahlungsauftrag::Art::umbuchung;
    erwartet.zielkontoID = ubKonten.at(2).id;
    EXPECT_EQ(m->alsAuftrag(), erwartet);
    EXPECT_EQ(m->fusszeile(),
        (AuftragsFusszeile::Stand { Auftragsstand::absendbar, false, true, u"In den Ausgangskorb legen"_s, true }));
    // A target without IBAN.
    m->ziel = ubKonten.at(3).id;
    // Account 3 has no IBAN, so the order carries an empty one but still names the target by
    // zielkontoID.
    EXPECT_EQ(m->alsAuftrag()->iban, QString());
    EXPECT_EQ(m->alsAuftrag()->zielkontoID, ubKonten.at(3).id);
    // Without a target the suggestion falls back to "Umbuchung" and the form is incomplete.
    m->ziel.reset();
    EXPECT_EQ(m->vorlagenVorschlag(), u"Umbuchung"_s);
    EXPECT_FALSE(m->vollstaendig());

    // No send action: the other hint, only the outbox.
    UbMitschrift q;
    // Built without an absenden callback.
    std::unique_ptr<UmbuchungModell> ohne(ubModell(ubArgumente(q, false)));
    ohne->beimOeffnen();
    EXPECT_EQ(ohne->fusszeilenHinweis(), Auftragsstand::nochNichtAbsendbar);
    EXPECT_FALSE(ohne->bankknopf());
    ohne->inAusgangskorb = true;
    EXPECT_EQ(ohne->fusszeilenHinweis(), u"Wird im Ausgangskorb abgelegt und nicht abgeschickt."_s);

    // A stored order: save mode, its id and creation time kept; a stale target replaced.
    Zahlungsauftrag v = erwartet;
    // Account 1 lies at another bank than source 0, so opening replaces this stale target with
    // account 2. 1234.5 shows as "1234,50": comma, two decimals, no thousands dots.
    v.id = u"ALT"_s;
    v.erstelltAm = utc("2026-01-01T10:00:00Z");
    v.betrag = d("1234.5");
    v.zielkontoID = ubKonten.at(1).id;
    Auftragsargumente a = ubArgumente(p);
    a.vorlage = v;
    std::unique_ptr<UmbuchungModell> alt(ubModell(a));
    alt->beimOeffnen();
    EXPECT_EQ(alt->betrag, u"1234,50"_s);
    // A handed-in order opens in outbox mode: save only, no bank button.
    EXPECT_TRUE(alt->inAusgangskorb);
    EXPECT_TRUE(alt->nurSpeichern());
    EXPECT_FALSE(alt->bankknopf());
    EXPECT_EQ(alt->ziel, ubKonten.at(2).id);
    // The built order keeps ALT and the old time instead of NEU-ID and ubJetzt.
    const auto gebaut = alt->alsAuftrag();
    ASSERT_TRUE(gebaut);
    EXPECT_EQ(gebaut->id, u"ALT"_s);
    EXPECT_EQ(gebaut->erstelltAm, v.erstelltAm);
}

// The window: the panel instead of the form, the send sequence, the switch, Escape.
TEST(UmbuchungFenster, PanelSendAndEscape)
{
    {
        // Own scope, so this window is gone before the second one opens.
        UbMitschrift p;
        // Account 4 has no partner at its bank, so the stack shows page 1, the panel, instead of
        // the form on page 0.
        UmbuchungFenster fenster(ubModell(ubArgumente(p, true, ubKonten.at(4).id)));
        fenster.show();
        EXPECT_EQ(fenster.inhalt()->currentIndex(), 1);
        EXPECT_EQ(fenster.keinZiel()->titelLabel()->text(), u"Keine Umbuchung möglich"_s);
        EXPECT_FALSE(fenster.ausgangskorbSchalter()->isVisible());
    }
    UbMitschrift p;
    UmbuchungFenster fenster(ubModell(ubArgumente(p)));
    fenster.show();
    EXPECT_EQ(fenster.inhalt()->currentIndex(), 0);
    // Three entries: the placeholder plus accounts 2 and 3, the other accounts at source 0's bank,
    // with 2 preselected.
    ASSERT_EQ(fenster.zielWahl()->count(), 3);
    EXPECT_EQ(fenster.zielWahl()->itemText(0), u"– Konto wählen –"_s);
    EXPECT_EQ(fenster.zielWahl()->currentText(), u"Tagesgeld · …0130"_s);
    EXPECT_TRUE(fenster.ausgangskorbSchalter()->isVisible());
    QTest::keyClicks(fenster.betragFeld(), u"12,50"_s);
    QPushButton* weiter = fenster.fusszeile()->rechterKnopf();
    EXPECT_EQ(weiter->text(), u"Weiter"_s);
    ASSERT_TRUE(weiter->isEnabled());
    // With sending allowed, one click saves, sends and closes in that order, passing the same
    // order twice.
    weiter->click();
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"absenden"_s, u"close"_s }));
    ASSERT_EQ(p.auftraege.size(), 2);
    EXPECT_EQ(p.auftraege.at(0), p.auftraege.at(1));

    UbMitschrift q;
    UmbuchungFenster zweites(ubModell(ubArgumente(q)));
    zweites.show();
    // Checking the outbox switch turns the button into Speichern.
    zweites.ausgangskorbSchalter()->setChecked(true);
    EXPECT_EQ(zweites.fusszeile()->rechterKnopf()->text(), u"Speichern"_s);
    // Escape only closes: nothing is saved or sent.
    QTest::keyClick(&zweites, Qt::Key_Escape);
    EXPECT_EQ(q.schritte, QStringList { u"close"_s });
}
