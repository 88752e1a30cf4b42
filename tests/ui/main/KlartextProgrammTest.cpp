// Outside text is never read as markup: the program as main() composes it, over a store whose
// names and purposes are markup (a payee anyone can send money under, a bank's posting text),
// shows every window, sheet, alert and confirmation the commands reach, and the delete
// confirmations of the payee book, the outbox and the planned orders, and the invoice area's
// message about a dropped file; no visible label there reads that text as rich text.

#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/Befehlswege.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/common/Fensterregister.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/EmpfaengerView.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/SidebarView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// A payee name that would be a live link, a purpose and an account name that would be bold.
const QString klarLink = u"<a href=\"https://example.invalid/\">Stadtwerke</a>"_s;
const QString klarZweck = u"<i>Zweck</i> <b>Fremd</b>"_s;
const QString klarKonto = u"<b>Giro</b>"_s;
const QString klarIban = u"DE02120300000000202051"_s;

bool klarFremd(const QString& text)
{
    return text.contains(u"example.invalid"_s) || text.contains(u"Zweck</i>"_s) || text.contains(u"Fremd</b>"_s)
        || text.contains(u"<b>Giro"_s);
}

// The visible labels that show outside markup and would draw it as rich text or open its link.
QStringList klarVerstoesse()
{
    QStringList verstoesse;
    for (QWidget* fenster : QApplication::topLevelWidgets()) {
        if (!fenster->isVisible())
            continue;
        QList<QLabel*> labels = fenster->findChildren<QLabel*>();
        if (auto* selbst = qobject_cast<QLabel*>(fenster))
            labels.append(selbst);
        for (QLabel* l : labels) {
            if (!l->isVisible() || !klarFremd(l->text()))
                continue;
            const bool reich = l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (reich || l->openExternalLinks())
                verstoesse.append(QString::fromLatin1(fenster->metaObject()->className()) + u" › "_s
                    + QString::fromLatin1(l->metaObject()->className()) + u':' + l->objectName() + u" „"_s
                    + l->text().left(120) + u'“');
        }
    }
    verstoesse.removeDuplicates();
    return verstoesse;
}

BankAccount klarKontoMitUmsatz()
{
    BankAccount k = BankAccount::neu(u"12030000"_s, u"1"_s, klarKonto);
    k.iban = u"DE89370400440532013000"_s;
    k.accountNumber = u"1"_s;
    k.balance = d("100");
    Posting p;
    p.id = u"p1"_s;
    p.bookingDate = QDateTime(QDate(2026, 11, 2), QTime(12, 0), QTimeZone::utc());
    p.amount = d("-12.5");
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = klarLink;
    p.counterpartyIBAN = klarIban;
    p.purpose = klarZweck;
    p.transactionText = klarZweck;
    k.postings = { p };
    return k;
}

Zahlungsauftrag klarAuftrag(Zahlungsauftrag::Art art)
{
    Zahlungsauftrag z;
    z.kontoID = klarKontoMitUmsatz().id;
    z.empfaenger = klarLink;
    z.iban = klarIban;
    z.zweck = klarZweck;
    z.betrag = d("12.5");
    z.art = art;
    if (art == Zahlungsauftrag::Art::dauerauftrag) {
        z.bankauftrag = u"ORDER-7"_s;
        z.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
    }
    return z;
}

Database klarDaten()
{
    Database daten;
    daten.root.accounts = { klarKontoMitUmsatz() };
    daten.categories = QList<Category> { Category::neu(u"k1"_s, u"Lebensmittel"_s) };
    Empfaenger e;
    e.name = klarLink;
    e.iban = klarIban;
    e.notiz = klarZweck;
    daten.empfaenger = QList<Empfaenger> { e };
    daten.ueberweisungen = QList<Zahlungsauftrag> { klarAuftrag(Zahlungsauftrag::Art::ueberweisung),
        klarAuftrag(Zahlungsauftrag::Art::dauerauftrag) };
    return daten;
}

// The program as main() composes it, over the markup-laden store, with the account selected
// and its posting marked.
struct Klarprogramm
{
    OffenerStore o;
    UIState ui;
    Programm programm;

    Klarprogramm()
        : o(klarDaten(), false)
        , programm(
              { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui })
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
        QApplication::processEvents();
        Hauptbereich::Bankaktionen b = bereich().bankaktionen();
        b.erteile = [](const Zahlungsauftrag&) {};
        b.loescheBeiDerBank = [](const Zahlungsauftrag&) {};
        bereich().setzeBankaktionen(b);
    }
    ~Klarprogramm()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != &programm.hauptfenster())
                w->close();
        }
        if (o.store().phase() == AccountStore::Phase::unlocked)
            warte(o.store().save(AccountStore::Speicherart::nebenbei));
    }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }

    void waehleKonto()
    {
        bereich().zustand().setzeSelection(SidebarItem::account(klarKontoMitUmsatz().id));
        QApplication::processEvents();
        if (Kontoseite* s = bereich().kontoseite())
            s->modell().setzeMarkiert({ u"p1"_s });
        QApplication::processEvents();
    }
};

// The commands of a state (test::befehlswege), but those that leave the program: the mail
// program, the browser, the download of the bank list, quitting; and the category assignments,
// which open nothing.
QList<Befehlsweg> klarWege(Klarprogramm& p)
{
    QStringList aussen;
    for (auto b : { Menubefehle::Befehl::emailSupport, Menubefehle::Befehl::kontaktformular,
             Menubefehle::Befehl::bankdaten, Menubefehle::Befehl::beenden }) {
        const Menubefehle::Eintrag e = Menubefehle::eintrag(b);
        aussen.append(e.menue + u" › "_s + e.titel);
    }
    QList<Befehlsweg> wege;
    for (const Befehlsweg& w : befehlswege(p.programm)) {
        if (!aussen.contains(w.name) && !w.name.startsWith(u"Kategorie zuweisen › "_s))
            wege.append(w);
    }
    return wege;
}

// Runs one command in a fresh program and gives the violations seen in what it opened, a
// dialog of its own event loop included (seen, then closed).
QStringList klarNachBefehl(const QString& name)
{
    Klarprogramm p;
    p.waehleKonto();
    const QList<Befehlsweg> wege = klarWege(p);
    const auto weg = std::find_if(wege.begin(), wege.end(), [&](const Befehlsweg& w) { return w.name == name; });
    if (weg == wege.end())
        return { u"nicht gefunden"_s };
    QStringList verstoesse;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
            verstoesse.append(klarVerstoesse());
            m->close();
        }
    });
    waechter.start(50);
    if (!weg->ausloesen(p.programm))
        return { u"nicht auslösbar"_s };
    QApplication::processEvents();
    QTest::qWait(60);
    waechter.stop();
    verstoesse.append(klarVerstoesse());
    verstoesse.removeDuplicates();
    return verstoesse;
}

} // namespace

// The main window itself and every window, sheet and alert the commands open.
TEST(KlartextProgramm, FenstereUndBlaetterDerBefehle)
{
    QStringList namen;
    {
        Klarprogramm p;
        p.waehleKonto();
        EXPECT_EQ(klarVerstoesse(), QStringList {}) << "main window";
        for (const Befehlsweg& w : klarWege(p))
            namen.append(w.name);
    }
    ASSERT_FALSE(namen.isEmpty());
    for (const QString& name : std::as_const(namen)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(klarNachBefehl(name), QStringList {});
    }
}

// The delete confirmations that name a payee, and the pages they come from.
TEST(KlartextProgramm, LoeschbestaetigungenNennenDenNamenAlsText)
{
    Klarprogramm p;

    // The payee book.
    QAction* buch = p.programm.hauptfenster().menues()->aktion(Menubefehle::Befehl::empfaenger);
    ASSERT_TRUE(buch && buch->isEnabled());
    buch->trigger();
    auto* v = qobject_cast<EmpfaengerView*>(p.programm.fenster().offen(Fensterregister::empfaenger()));
    ASSERT_TRUE(v);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    v->tabelle()->selectRow(0);
    v->findChild<QPushButton*>(u"loeschen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->loeschAbfrage() && v->loeschAbfrage()->isVisible(); }));
    EXPECT_TRUE(v->loeschAbfrage()->informativeText().contains(klarLink));
    EXPECT_EQ(klarVerstoesse(), QStringList {}) << "payee book";
    v->loeschAbfrage()->findChild<QPushButton*>(u"abbrechen"_s)->click();
    v->close();

    // The outbox and the planned orders.
    const struct
    {
        SidebarItem::Art seite;
        Zahlungsauftrag::Art art;
    } seiten[] = {
        { SidebarItem::Art::ausgangskorb, Zahlungsauftrag::Art::ueberweisung },
        { SidebarItem::Art::geplant, Zahlungsauftrag::Art::dauerauftrag },
    };
    for (const auto& s : seiten) {
        p.bereich().zustand().setzeSelection(SidebarItem::nur(s.seite));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return p.bereich().auftragsliste()
                && p.bereich().detail()->currentWidget() == p.bereich().auftragsliste();
        }));
        AuftragsListe* liste = p.bereich().auftragsliste();
        EXPECT_EQ(klarVerstoesse(), QStringList {}) << "order list";
        QString id;
        for (const Zahlungsauftrag& z : p.o.store().ausgangskorb() + p.o.store().daueraufraege()) {
            if (z.art == s.art)
                id = z.id;
        }
        ASSERT_TRUE(liste->zeile(id));
        QTest::mouseClick(liste->zeile(id)->findChild<QToolButton*>(u"loeschen"_s), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return liste->abfrage() && liste->abfrage()->isVisible(); }));
        EXPECT_TRUE(liste->abfrage()->informativeText().contains(klarLink)) << liste->abfrage()->informativeText().toStdString();
        EXPECT_EQ(klarVerstoesse(), QStringList {}) << "confirmation";
        liste->abfrage()->findChild<QPushButton*>(u"abbrechen"_s)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return liste->abfrage() == nullptr; }));
    }
}

// The invoice area names a dropped file in its message; a file name is outside text.
TEST(KlartextProgramm, RechnungsmeldungNenntDenDateinamenAlsText)
{
    Klarprogramm p;
    p.waehleKonto();
    QAction* neu = p.programm.hauptfenster().menues()->aktion(Menubefehle::Befehl::neueUeberweisung);
    ASSERT_TRUE(neu && neu->isEnabled());
    neu->trigger();
    UeberweisungFenster* fenster = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<UeberweisungFenster*>(w); f && f->isVisible())
                fenster = f;
            for (auto* f : w->findChildren<UeberweisungFenster*>()) {
                if (f->isVisible())
                    fenster = f;
            }
        }
        return fenster != nullptr;
    }));
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(u"<a href=\"https:example.invalid\">Rechnung<b>.txt"_s);
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("Nur Text ohne Zahlungsdaten\n");
    datei.close();
    fenster->ablagefeld()->rechnungLesen(pfad);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster->ablagefeld()->meldungTitel()->isVisible(); }));
    // The name, shortened in the middle, stands there as typed, markup and all.
    EXPECT_TRUE(fenster->ablagefeld()->meldungTitel()->text().contains(u"Rechnung<b>.txt"_s))
        << fenster->ablagefeld()->meldungTitel()->text().toStdString();
    EXPECT_EQ(klarVerstoesse(), QStringList {});
}
