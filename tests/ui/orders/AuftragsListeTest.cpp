// The outbox and planned-orders page: its model's totals and count line, sending by kind and
// page, the delete requests over selection, trash and the delete key, and the confirmations;
// the widget's rows for direct debits and standing orders held at the bank.

#include "model/Decimal.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/AuftragsListeModell.h"

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using Art = Zahlungsauftrag::Art;

namespace {

// Every order belongs to account 12030000:1, the only account alModell registers, so kontoName
// resolves unless kontoID is changed; beiDerBank sets bankauftrag to "B-" plus the id, which marks
// the order as held at the bank.
Zahlungsauftrag alAuftrag(const QString& id, Art art, const QString& betrag, const QString& empfaenger = u"Anna"_s,
    const std::optional<QString>& waehrung = std::nullopt, bool beiDerBank = false)
{
    Zahlungsauftrag z;
    z.id = id;
    z.kontoID = u"12030000:1"_s;
    z.empfaenger = empfaenger;
    z.iban = u"DE02120300000000202051"_s;
    z.betrag = *Decimal::parse(betrag);
    z.art = art;
    z.waehrung = waehrung;
    if (beiDerBank)
        z.bankauftrag = u"B-"_s + id;
    return z;
}

// Records each callback in call order; every deletion is stored as the whole id set passed in one
// call.
struct AlProtokoll
{
    QList<QSet<QString>> geloescht;
    QStringList bearbeitet, gesendet, beiDerBank;
};

// korb true wires only absenden, false wires only beiDerBankLoeschen, so the outbox page has no
// bank deletion and the planned page has no send action; the delete tests pass !mitBankLoeschen as
// korb for this reason.
std::unique_ptr<AuftragsListeModell> alModell(AlProtokoll& p, bool korb, const QList<Zahlungsauftrag>& auftraege)
{
    AuftragsListeModell::Aktionen a;
    a.loeschen = [&p](const QSet<QString>& ids) { p.geloescht.append(ids); };
    a.bearbeiten = [&p](const Zahlungsauftrag& z) { p.bearbeitet.append(z.id); };
    if (korb)
        a.absenden = [&p](const Zahlungsauftrag& z) { p.gesendet.append(z.id); };
    else
        a.beiDerBankLoeschen = [&p](const Zahlungsauftrag& z) { p.beiDerBank.append(z.id); };
    auto m = std::make_unique<AuftragsListeModell>(
        korb ? u"Ausgangskorb"_s : u"Geplant"_s, u"tray.and.arrow.up"_s, u"Leer."_s, std::move(a));
    BankAccount k;
    k.id = u"12030000:1"_s;
    k.displayName = u"Giro"_s;
    m->setzeAuftraege(auftraege, { k });
    return m;
}

TEST(AuftragsListeModellTest, SummeJeWaehrungOhneLastschriften)
{
    struct Fall
    {
        const char* name;
        QList<Zahlungsauftrag> auftraege;
        QString summe;
    };
    // The totals leave out direct debits: an empty list or one with only debits gives an empty
    // string, 10.5 + 2 gives "12,50 €", 10 plus a 99 debit gives "10,00 €", and mixed currencies
    // list euros first, joined by " · ".
    const QList<Fall> faelle = {
        { "leer", {}, {} },
        { "nur Lastschriften", { alAuftrag(u"a"_s, Art::lastschrift, u"40"_s) }, {} },
        { "Euro", { alAuftrag(u"a"_s, Art::ueberweisung, u"10.5"_s), alAuftrag(u"b"_s, Art::umbuchung, u"2"_s) },
            u"12,50\u00a0€"_s },
        { "Lastschrift zählt nicht",
            { alAuftrag(u"a"_s, Art::ueberweisung, u"10"_s), alAuftrag(u"b"_s, Art::lastschrift, u"99"_s) },
            u"10,00\u00a0€"_s },
        { "Dollar nach Euro",
            { alAuftrag(u"a"_s, Art::fremdwaehrung, u"7"_s, u"Bob"_s, u"USD"_s),
                alAuftrag(u"b"_s, Art::ueberweisung, u"3"_s) },
            u"3,00\u00a0€ · 7,00\u00a0$"_s },
    };
    for (const Fall& f : faelle) {
        AlProtokoll p;
        const auto m = alModell(p, true, f.auftraege);
        EXPECT_EQ(m->summe(), f.summe) << f.name;
    }
}

TEST(AuftragsListeModellTest, Zaehlzeile)
{
    AlProtokoll p;
    EXPECT_EQ(alModell(p, true, {})->zaehlzeile(), u"Noch nichts vorbereitet."_s);
    // The page kind does not change the count line: the outbox with one order and the planned page
    // with two use the same wording, differing only in singular and plural.
    EXPECT_EQ(alModell(p, true, { alAuftrag(u"a"_s, Art::ueberweisung, u"1"_s) })->zaehlzeile(),
        u"1 vorbereitete Auftrag – nichts davon ist abgeschickt. Doppelklick zum Bearbeiten."_s);
    EXPECT_EQ(alModell(p, false,
                  { alAuftrag(u"a"_s, Art::dauerauftrag, u"1"_s), alAuftrag(u"b"_s, Art::dauerauftrag, u"1"_s) })
                  ->zaehlzeile(),
        u"2 vorbereitete Aufträge – nichts davon ist abgeschickt. Doppelklick zum Bearbeiten."_s);
    BankAccount fremd;
    Zahlungsauftrag z = alAuftrag(u"a"_s, Art::ueberweisung, u"1"_s);
    // An account id that is not among the model's accounts falls back to "Unbekanntes Konto".
    z.kontoID = u"weg"_s;
    EXPECT_EQ(alModell(p, true, { z })->kontoName(z), u"Unbekanntes Konto"_s);
}

TEST(AuftragsListeModellTest, AbschickenNachArtUndSeite)
{
    struct Fall
    {
        bool korb;
        Art art;
        bool gesendet;
        QString hinweisAnfang; // empty: no notice
    };
    const QString allgemein = u"Pennyquill stellt den Auftrag vollständig zusammen"_s;
    // Only transfers and rebookings from the outbox are actually sent. Foreign payments and
    // standing orders get a notice with its own text, the planned page refuses even a transfer,
    // and a direct debit gets neither a send nor a notice.
    const QList<Fall> faelle = {
        { true, Art::ueberweisung, true, {} },
        { true, Art::umbuchung, true, {} },
        { true, Art::fremdwaehrung, false, u"Auslandszahlungen kann Pennyquill noch nicht erteilen"_s },
        { true, Art::dauerauftrag, false, allgemein },
        // Direct debits offer no send at all: a stray call asks nothing and sends nothing.
        { true, Art::lastschrift, false, {} },
        { false, Art::dauerauftrag, false, allgemein },
        { false, Art::ueberweisung, false, allgemein },
    };
    for (const Fall& f : faelle) {
        AlProtokoll p;
        const Zahlungsauftrag z = alAuftrag(u"a"_s, f.art, u"5"_s, u"Eva"_s);
        const auto m = alModell(p, f.korb, { z });
        m->abschicken(z);
        EXPECT_EQ(p.gesendet.size(), f.gesendet ? 1 : 0) << int(f.art) << f.korb;
        // A notice exists exactly when the case names its opening; every notice shares the title
        // and names the recipient Eva.
        EXPECT_EQ(m->hinweis().has_value(), !f.hinweisAnfang.isEmpty()) << int(f.art) << f.korb;
        if (m->hinweis()) {
            EXPECT_EQ(m->hinweis()->titel, u"Abschicken noch nicht möglich"_s);
            EXPECT_TRUE(m->hinweis()->text.startsWith(f.hinweisAnfang)) << m->hinweis()->text.toStdString();
            EXPECT_TRUE(m->hinweis()->text.contains(u"an Eva bleibt hier liegen"_s));
        }
    }
    // Offering a send is a separate check from abschicken: a prepared standing order is offered
    // but still yields a notice when sent, while a direct debit or a standing order held at the
    // bank is not offered at all.
    EXPECT_FALSE(AuftragsListeModell::bietetAbschicken(alAuftrag(u"a"_s, Art::lastschrift, u"1"_s)));
    EXPECT_FALSE(
        AuftragsListeModell::bietetAbschicken(alAuftrag(u"a"_s, Art::dauerauftrag, u"1"_s, u"X"_s, {}, true)));
    EXPECT_TRUE(AuftragsListeModell::bietetAbschicken(alAuftrag(u"a"_s, Art::dauerauftrag, u"1"_s)));
}

// Delete requests: prepared or at the bank, inside or outside the selection, by trash or key.
TEST(AuftragsListeModellTest, Loeschanfragen)
{
    // Three prepared standing orders p1–p3 and two held at the bank, b1 and b2, with amounts 10 to
    // 50.
    const QList<Zahlungsauftrag> liste = {
        alAuftrag(u"p1"_s, Art::dauerauftrag, u"10"_s, u"Anna"_s),
        alAuftrag(u"p2"_s, Art::dauerauftrag, u"20"_s, u"Bert"_s),
        alAuftrag(u"p3"_s, Art::dauerauftrag, u"30"_s, u"Cora"_s),
        alAuftrag(u"b1"_s, Art::dauerauftrag, u"40"_s, u"Dora"_s, {}, true),
        alAuftrag(u"b2"_s, Art::dauerauftrag, u"50"_s, u"Emil"_s, {}, true),
    };
    // eimer is a row's trash button, which goes through fragenZumLoeschen; taste is the delete
    // key, which goes through loeschbefehl on the selection.
    enum class Weg { eimer, taste };
    struct Fall
    {
        const char* name;
        bool mitBankLoeschen;
        QSet<QString> auswahl;
        Weg weg;
        QString zeile; // the trash's row
        QString abfrage; // delete confirmation text; empty: none
        QSet<QString> kennungen;
        QString hinweis; // notice title; empty: none
        QString bank; // the bank confirmation's order; empty: none
    };
    const QString eins = u"Der vorbereitete Auftrag über 10,00\u00a0€ an Anna wird gelöscht."_s;
    // The rules the cases fix: the trash outside the selection acts on its row alone, inside it on
    // the whole selection. Orders held at the bank never join a plain deletion and are only
    // mentioned in the text. A single bank order asks for bank deletion when that action exists,
    // otherwise it gets a notice, and so do several bank orders. An empty selection or ids not in
    // the list produce nothing.
    const QList<Fall> faelle = {
        { "Eimer außerhalb der Auswahl", true, { u"p2"_s, u"p3"_s }, Weg::eimer, u"p1"_s, eins, { u"p1"_s }, {}, {} },
        { "Eimer in der Auswahl", true, { u"p2"_s, u"p3"_s }, Weg::eimer, u"p2"_s,
            u"2 vorbereitete Aufträge werden gelöscht."_s, { u"p2"_s, u"p3"_s }, {}, {} },
        { "Taste drei", true, { u"p1"_s, u"p2"_s, u"p3"_s }, Weg::taste, {},
            u"3 vorbereitete Aufträge werden gelöscht."_s, { u"p1"_s, u"p2"_s, u"p3"_s }, {}, {} },
        { "Taste zwei und zwei bei der Bank", true, { u"p1"_s, u"p2"_s, u"b1"_s, u"b2"_s }, Weg::taste, {},
            u"2 vorbereitete Aufträge werden gelöscht. 2 Aufträge liegen bei der Bank und bleiben bestehen."_s,
            { u"p1"_s, u"p2"_s }, {}, {} },
        { "Taste eins und eins bei der Bank", true, { u"p1"_s, u"b1"_s }, Weg::taste, {},
            eins + u" Ein Auftrag liegt bei der Bank und bleibt bestehen."_s, { u"p1"_s }, {}, {} },
        { "Taste zwei bei der Bank", true, { u"b1"_s, u"b2"_s }, Weg::taste, {}, {}, {},
            u"Diese Daueraufträge liegen bei der Bank"_s, {} },
        { "Taste eins bei der Bank", true, { u"b1"_s }, Weg::taste, {}, {}, {}, {}, u"b1"_s },
        { "Taste eins bei der Bank ohne Bankaktion", false, { u"b1"_s }, Weg::taste, {}, {}, {},
            u"Dieser Dauerauftrag liegt bei der Bank"_s, {} },
        { "Eimer bei der Bank in der Auswahl", true, { u"p1"_s, u"b1"_s }, Weg::eimer, u"b1"_s, {}, {}, {}, u"b1"_s },
        { "Eimer bei der Bank ohne Bankaktion", false, {}, Weg::eimer, u"b2"_s, {}, {},
            u"Dieser Dauerauftrag liegt bei der Bank"_s, {} },
        { "Taste ohne Auswahl", true, {}, Weg::taste, {}, {}, {}, {}, {} },
        { "Taste mit verschwundener Auswahl", true, { u"weg"_s, u"auch weg"_s }, Weg::taste, {}, {}, {}, {}, {} },
    };
    for (const Fall& f : faelle) {
        AlProtokoll p;
        // mitBankLoeschen is inverted into korb, so the cases with a bank action run on the
        // planned page.
        const auto m = alModell(p, !f.mitBankLoeschen, liste);
        m->setzeAuswahl(f.auswahl);
        if (f.weg == Weg::eimer)
            m->fragenZumLoeschen(*m->auftrag(f.zeile));
        else
            m->loeschbefehl();
        EXPECT_EQ(m->loeschAbfrage().has_value(), !f.abfrage.isEmpty()) << f.name;
        if (m->loeschAbfrage()) {
            EXPECT_EQ(m->loeschAbfrage()->text, f.abfrage) << f.name;
            EXPECT_EQ(m->loeschAbfrage()->kennungen, f.kennungen) << f.name;
            // Confirming sends exactly one deletion with the request's ids, then clears both the
            // selection and the request.
            m->loeschenBestaetigt();
            ASSERT_EQ(p.geloescht.size(), 1) << f.name;
            EXPECT_EQ(p.geloescht.first(), f.kennungen) << f.name;
            EXPECT_TRUE(m->auswahl().isEmpty()) << f.name;
            EXPECT_FALSE(m->loeschAbfrage()) << f.name;
        }
        EXPECT_EQ(m->hinweis() ? m->hinweis()->titel : QString(), f.hinweis) << f.name;
        EXPECT_EQ(m->bankAbfrage() ? m->bankAbfrage()->id : QString(), f.bank) << f.name;
        // No case confirms a bank request, so bank deletion is never called here.
        EXPECT_TRUE(p.beiDerBank.isEmpty()) << f.name;
        if (f.abfrage.isEmpty()) {
            // Without a delete confirmation, nothing may be deleted, whether a notice or a bank
            // request appeared instead.
            EXPECT_TRUE(p.geloescht.isEmpty()) << f.name;
        }
    }
}

// Bank deletion happens only after its own confirmation; cancelling leaves the selection intact,
// confirming clears it.
TEST(AuftragsListeModellTest, BankAbfrageErstNachBestaetigung)
{
    AlProtokoll p;
    const auto m = alModell(p, false,
        { alAuftrag(u"b1"_s, Art::dauerauftrag, u"40"_s, u"Dora"_s, {}, true),
            alAuftrag(u"p1"_s, Art::dauerauftrag, u"1"_s) });
    // The trash is used on b1 inside a mixed selection, yet the request covers only b1, as its
    // text shows.
    m->setzeAuswahl({ u"b1"_s, u"p1"_s });
    m->fragenZumLoeschen(*m->auftrag(u"b1"_s));
    EXPECT_EQ(m->bankAbfrageText(),
        u"Der Dauerauftrag über 40,00\u00a0€ an Dora wird bei der Bank gelöscht. Dafür ist eine Freigabe nötig. "
        "Danach wird er nicht mehr ausgeführt."_s);
    m->bankLoeschenAbgebrochen();
    EXPECT_TRUE(p.beiDerBank.isEmpty());
    EXPECT_EQ(m->auswahl().size(), 2);
    // The request is opened again, because the cancellation above has cleared it.
    m->fragenZumLoeschen(*m->auftrag(u"b1"_s));
    m->bankLoeschenBestaetigt();
    EXPECT_EQ(p.beiDerBank, QStringList { u"b1"_s });
    EXPECT_TRUE(m->auswahl().isEmpty());
    EXPECT_FALSE(m->bankAbfrage());
    // Cancelling a delete confirmation keeps the selection.
    m->setzeAuswahl({ u"p1"_s });
    // The delete key on a prepared order opens a delete confirmation, which is then cancelled.
    m->loeschbefehl();
    m->loeschenAbgebrochen();
    EXPECT_TRUE(p.geloescht.isEmpty());
    EXPECT_EQ(m->auswahl(), QSet<QString> { u"p1"_s });
}

TEST(AuftragsListeTest, ZeilenNachArt)
{
    AlProtokoll p;
    auto m = alModell(p, true,
        { alAuftrag(u"u"_s, Art::ueberweisung, u"1"_s), alAuftrag(u"l"_s, Art::lastschrift, u"2"_s),
            alAuftrag(u"b"_s, Art::dauerauftrag, u"3"_s, u"X"_s, {}, true) });
    // After release, m no longer owns the model; the page receives the pointer.
    AuftragsListe seite(m.release());
    seite.resize(700, 500);
    seite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
    // Rows keep the given order, and each row stores its order id under Qt::UserRole, so row 1
    // holds the direct debit.
    EXPECT_EQ(seite.tabelle()->rowCount(), 3);
    EXPECT_EQ(seite.tabelle()->index(1).data(Qt::UserRole).toString(), u"l"_s);
    QWidget* u = seite.zeile(u"u"_s);
    QWidget* l = seite.zeile(u"l"_s);
    QWidget* b = seite.zeile(u"b"_s);
    ASSERT_TRUE(u && l && b);
    // Only the transfer row has a send button; the direct debit shows the "wirdNichtAbgeschickt"
    // marker instead, and the bank standing order shows "beiDerBank".
    EXPECT_TRUE(u->findChild<QToolButton*>(u"abschicken"_s));
    EXPECT_FALSE(l->findChild<QToolButton*>(u"abschicken"_s));
    EXPECT_FALSE(b->findChild<QToolButton*>(u"abschicken"_s));
    QWidget* nicht = l->findChild<QWidget*>(u"wirdNichtAbgeschickt"_s);
    ASSERT_TRUE(nicht);
    EXPECT_EQ(nicht->toolTip(), u"Das Absenden von Lastschriften aus Pennyquill heraus ist noch nicht eingebaut."_s);
    EXPECT_TRUE(b->findChild<QWidget*>(u"beiDerBank"_s));
    // The trash tooltip depends on where the order lives: bank deletion for an order held at the
    // bank, plain deletion otherwise.
    EXPECT_EQ(b->findChild<QToolButton*>(u"loeschen"_s)->toolTip(), u"Dauerauftrag bei der Bank löschen"_s);
    EXPECT_EQ(u->findChild<QToolButton*>(u"loeschen"_s)->toolTip(), u"Auftrag löschen"_s);
    // Shown total: 1 + 3 = 4,00 €, since the 2 € direct debit is left out and the standing order
    // counts.
    EXPECT_EQ(seite.findChild<QLabel*>(u"summe"_s)->text(), u"4,00\u00a0€"_s);
    // The IBAN in blocks of four, as everywhere else.
    for (QWidget* zeile : { u, l, b }) {
        auto* iban = zeile->findChild<QLabel*>(u"iban"_s);
        ASSERT_TRUE(iban);
        EXPECT_EQ(iban->text(), u"DE02 1203 0000 0000 2020 51"_s);
    }

    // The send button reaches the page's action; the trash asks in a dialog.
    QTest::mouseClick(u->findChild<QToolButton*>(u"abschicken"_s), Qt::LeftButton);
    // In the outbox, the click reaches absenden at once, with no confirmation.
    EXPECT_EQ(p.gesendet, QStringList { u"u"_s });
    QTest::mouseClick(u->findChild<QToolButton*>(u"loeschen"_s), Qt::LeftButton);
    // The confirmation dialog appears asynchronously, so the test waits for it before pressing its
    // confirm button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite.abfrage() != nullptr; }));
    seite.abfrage()->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_EQ(p.geloescht.size(), 1);
    EXPECT_EQ(p.geloescht.first(), QSet<QString> { u"u"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return seite.abfrage() == nullptr; }));

    // Selection and the delete key.
    seite.liste()->setFocus();
    // Selecting in the view's selection model updates the model's auswahl to the row's id.
    seite.liste()->selectionModel()->select(seite.tabelle()->index(1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(seite.modell().auswahl(), QSet<QString> { u"l"_s });
    // The delete key on the focused list goes through loeschbefehl, so a request for just "l" is
    // open but not yet confirmed.
    QTest::keyClick(seite.liste(), Qt::Key_Delete);
    ASSERT_TRUE(seite.modell().loeschAbfrage());
    EXPECT_EQ(seite.modell().loeschAbfrage()->kennungen, QSet<QString> { u"l"_s });
}

} // namespace
