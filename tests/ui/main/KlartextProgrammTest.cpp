// Outside text is never read as markup: the program as main() composes it, over a store whose
// names and purposes are markup (a payee anyone can send money under, a bank's posting text),
// shows every window, sheet, alert and confirmation the commands reach, and the delete
// confirmations of the payee book, the outbox and the planned orders, and the invoice area's
// message about a dropped file; no visible label there reads that text as rich text.

#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "store/OffenerStore.h"
#include "support/Befehlswege.h"
#include "support/FalscheBankaktionen.h"
#include "support/ModelTestHilfen.h"
#include "support/Tooltiptext.h"
#include "ui/account/DepotListe.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/account/Umsatzliste.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/Fensterregister.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsVorschau.h"
#include "ui/main/Auszugssteuerung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Kategoriensteuerung.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/EmpfaengerView.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/setup/ProtokollTab.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/SidebarView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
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
    // Sends and deletions at the bank reach no bank.
    test::FalscheBankaktionen bank;
    Programm programm;

    explicit Klarprogramm(const Database& daten = klarDaten(), Protokoll* protokoll = nullptr)
        : o(daten, false)
        , programm({ .store = o.store(),
              .einstellungen = o.einstellungen,
              .schluesselbund = o.schluesselbund,
              .ui = &ui,
              .protokoll = protokoll,
              .bankaktionen = &bank })
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
        QApplication::processEvents();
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

namespace {

// Raises a tooltip at each point of `ziel` as the mouse would and gives what each shows.
QStringList klarTipps(QWidget* ziel, const QList<QPoint>& punkte)
{
    QStringList gezeigt;
    for (const QPoint& punkt : punkte) {
        QHelpEvent hilfe(QEvent::ToolTip, punkt, ziel->mapToGlobal(punkt));
        QApplication::sendEvent(ziel, &hilfe);
        if (QToolTip::isVisible())
            gezeigt.append(test::tooltipGezeigt(QToolTip::text()));
    }
    QToolTip::hideText();
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    gezeigt.removeDuplicates();
    return gezeigt;
}

bool klarZeigt(const QStringList& tipps, const QString& text)
{
    return std::any_of(tipps.cbegin(), tipps.cend(), [&](const QString& t) { return t.contains(text); });
}

} // namespace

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
    QLabel* titel = fenster->ablagefeld()->meldungTitel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titel->isVisible(); }));
    // The name may be shortened in the middle; whatever of it stands there is drawn as plain
    // text, and no link in it opens.
    EXPECT_EQ(titel->textFormat(), Qt::PlainText);
    EXPECT_FALSE(titel->openExternalLinks());
    EXPECT_FALSE(titel->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_EQ(klarVerstoesse(), QStringList {});
    // Its tooltip names the whole file, markup and all.
    const QString name = QFileInfo(pfad).fileName();
    const QStringList tipps = klarTipps(titel, { titel->rect().center() });
    EXPECT_TRUE(klarZeigt(tipps, name)) << tipps.join(u"\n---\n"_s).toStdString();
}

namespace {

// Names of every kind, each markup that would draw otherwise, and a bank's error text that
// would be a live link.
const QString tippGruppe = u"<b>Gruppe</b>"_s;
const QString tippKategorie = u"<i>Miete</i>"_s;
const QString tippVorlage = u"<u>Vorlage</u>"_s;
const QString tippDepot = u"<b>Depot</b>"_s;
const QString tippPapier = u"<b>Aktie</b> & <i>Co</i>"_s;
const QString tippFehler = u"<a href=\"https://example.invalid/\">Bankfehler</a> 9050"_s;
const QString tippAuszug = u"<b>Auszug"_s; // a PDF, shown without its extension
const QString tippOrdner = u"<b>Protokolle"_s;

// Points across a row or card, every few pixels on three lines, for tooltips that depend on
// the place (an error sign, a category name in a posting's second line).
QList<QPoint> klarRaster(const QRect& r)
{
    QList<QPoint> punkte;
    for (const int y : { r.top() + r.height() / 4, r.center().y(), r.bottom() - r.height() / 4 })
        for (int x = r.left() + 1; x < r.right(); x += 3)
            punkte.append(QPoint(x, y));
    return punkte;
}

// The tooltips over every row of an item view that `passt` picks, scanned across each row.
QStringList klarZeilentipps(
    QAbstractItemView* ansicht,
    const std::function<bool(const QModelIndex&)>& passt = [](const QModelIndex&) { return true; })
{
    QStringList tipps;
    std::function<void(const QModelIndex&)> gehe = [&](const QModelIndex& eltern) {
        QAbstractItemModel* m = ansicht->model();
        for (int z = 0; z < m->rowCount(eltern); ++z) {
            const QModelIndex i = m->index(z, 0, eltern);
            if (passt(i)) {
                ansicht->scrollTo(i);
                QApplication::processEvents();
                tipps.append(klarTipps(ansicht->viewport(), klarRaster(ansicht->visualRect(i))));
            }
            gehe(i);
        }
    };
    gehe({});
    return tipps;
}

// The program over names of every kind: a group with the markup-named account (a posting in a
// markup-named category today, the bank's error text from the last fetch) and a depot whose
// security is markup, and a markup-named template.
Database tippDaten()
{
    BankAccount giro = klarKontoMitUmsatz();
    giro.abrufFehler = tippFehler;
    giro.postings[0].bookingDate = QDateTime(QDate::currentDate(), QTime(0, 5)).toUTC();
    giro.postings[0].categoryID = u"k1"_s;
    BankAccount depot = BankAccount::neu(u"12030000"_s, u"9"_s, tippDepot);
    depot.balance = d("500");
    Wertpapier papier;
    papier.isin = u"DE0005190003"_s;
    papier.name = tippPapier;
    papier.anzahl = d("10");
    papier.kurs = d("50");
    papier.wert = d("500");
    depot.wertpapiere = QList<Wertpapier> { papier };
    AccountGroup gruppe;
    gruppe.id = u"g1"_s;
    gruppe.name = tippGruppe;
    gruppe.accounts = { giro, depot };
    Database daten;
    daten.root.groups = { gruppe };
    daten.categories = QList<Category> { Category::neu(u"k1"_s, tippKategorie) };
    Vorlage vorlage;
    vorlage.name = tippVorlage;
    vorlage.auftrag = klarAuftrag(Zahlungsauftrag::Art::ueberweisung);
    daten.vorlagen = QList<Vorlage> { vorlage };
    return daten;
}

} // namespace

// Tooltips carry outside text too, most of them raised by a delegate or a chart in its own
// help event: raised over the sidebar's rows, the overview's cards and bars, the category pages,
// the category manager, the statement cards, the posting list, the depot list and the settings'
// folder row, each shows its names exactly as they are.
TEST(KlartextProgramm, TooltipsZeigenNamenAlsText)
{
    QTemporaryDir ordner;
    Protokoll protokoll(ordner.filePath(tippOrdner), true);
    protokoll.schreibe(u"Dialog beendet"_s);
    Klarprogramm p(tippDaten(), &protokoll);
    Hauptbereich& b = p.bereich();
    Hauptzustand& z = b.zustand();
    const QString giro = klarKontoMitUmsatz().id;
    const QString depot = BankAccount::neu(u"12030000"_s, u"9"_s, tippDepot).id;

    // The sidebar: group, accounts (the name, and the bank's text at the error sign), category,
    // template (its payee).
    {
        QTreeView* baum = b.seitenleiste()->baum();
        const QStringList tipps = klarZeilentipps(baum);
        for (const QString& name : { tippGruppe, klarKonto, tippDepot, tippFehler, tippKategorie, klarLink })
            EXPECT_TRUE(klarZeigt(tipps, name)) << "sidebar: " << name.toStdString() << " in\n"
                                                << tipps.join(u"\n---\n"_s).toStdString();
    }

    // The overview of the group: its cards, and the share chart as bars.
    z.setzeSelection(SidebarItem::gruppe(u"g1"_s));
    QApplication::processEvents();
    {
        KontenUebersichtView* uebersicht = b.uebersicht();
        ASSERT_EQ(b.detail()->currentWidget(), uebersicht);
        QStringList tipps;
        for (Kontokarte* karte : uebersicht->findChildren<Kontokarte*>())
            tipps.append(klarTipps(karte, { karte->rect().center() }));
        EXPECT_TRUE(klarZeigt(tipps, klarKonto)) << tipps.join(u"\n---\n"_s).toStdString();
        EXPECT_TRUE(klarZeigt(tipps, tippDepot)) << tipps.join(u"\n---\n"_s).toStdString();
        auto* grafik = uebersicht->findChild<AnteilsGrafik*>();
        ASSERT_NE(grafik, nullptr);
        grafik->knopf(AnteilsGrafik::Art::balken)->click();
        QApplication::processEvents();
        ASSERT_EQ(grafik->art(), AnteilsGrafik::Art::balken);
        QList<QPoint> balken;
        for (int i = 0; i < grafik->aufteilung().stuecke.size(); ++i)
            balken.append(QPoint(4, i * 28 + 14));
        const QStringList balkentipps = klarTipps(grafik->zeichnung(), balken);
        EXPECT_TRUE(klarZeigt(balkentipps, klarKonto)) << balkentipps.join(u"\n---\n"_s).toStdString();
        EXPECT_TRUE(klarZeigt(balkentipps, tippDepot)) << balkentipps.join(u"\n---\n"_s).toStdString();
    }

    // The category overview's rows.
    z.setzeSelection(SidebarItem::nur(SidebarItem::Art::kategorien));
    QApplication::processEvents();
    {
        auto* seite = qobject_cast<KategorienUebersicht*>(b.detail()->currentWidget());
        ASSERT_NE(seite, nullptr);
        QStringList tipps;
        for (QFrame* zeile : seite->findChildren<QFrame*>(u"kategorieZeile"_s))
            tipps.append(klarTipps(zeile, { zeile->rect().center() }));
        EXPECT_TRUE(klarZeigt(tipps, tippKategorie)) << tipps.join(u"\n---\n"_s).toStdString();
    }

    // The category manager's rows.
    p.programm.kategoriensteuerung().aendere([](Kategoriensteuerung::Felder& f) { f.showingCategories = true; });
    {
        QDialog* verwaltung = b.dialog(u"kategorien"_s);
        ASSERT_NE(verwaltung, nullptr);
        auto* liste = verwaltung->findChild<QListWidget*>(u"kategorienListe"_s);
        ASSERT_NE(liste, nullptr);
        const QStringList tipps = klarZeilentipps(liste);
        EXPECT_TRUE(klarZeigt(tipps, tippKategorie)) << tipps.join(u"\n---\n"_s).toStdString();
    }
    p.programm.kategoriensteuerung().aendere([](Kategoriensteuerung::Felder& f) { f.showingCategories = false; });

    // The statement cards of the account.
    z.setzeProgrammordner(ordner.path());
    const QString ablage = Kontoauszugsablage::bereiteVor(klarKontoMitUmsatz(), ordner.path());
    {
        QPdfWriter pdf(QDir(ablage).filePath(tippAuszug + u".pdf"_s));
        QPainter maler(&pdf);
        maler.drawText(QPointF(100, 100), u"Auszug"_s);
    }
    z.liesAuszuege();
    z.setzeSelection(SidebarItem::kontoauszuegeFuer(giro));
    QApplication::processEvents();
    {
        KontoauszuegeView* auszuege = p.programm.auszugssteuerung().auszugsseite();
        ASSERT_NE(auszuege, nullptr);
        ASSERT_EQ(auszuege->liste().rowCount(), 1);
        const QStringList tipps = klarZeilentipps(auszuege->raster());
        EXPECT_TRUE(klarZeigt(tipps, tippAuszug)) << tipps.join(u"\n---\n"_s).toStdString();
        Vorschauspeicher::geteilt().warte();
    }

    // The posting list: the category named in a posting's second line.
    z.setzeSelection(SidebarItem::account(giro));
    QApplication::processEvents();
    {
        ASSERT_TRUE(b.kontoseite() && b.kontoseite()->liste());
        const QStringList tipps = klarZeilentipps(b.kontoseite()->liste());
        EXPECT_TRUE(klarZeigt(tipps, tippKategorie)) << tipps.join(u"\n---\n"_s).toStdString();
    }

    // The depot's securities.
    z.setzeSelection(SidebarItem::account(depot));
    QApplication::processEvents();
    {
        ASSERT_TRUE(b.kontoseite() && b.kontoseite()->depotliste());
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.kontoseite()->depotliste()->isVisible(); }));
        QStringList tipps;
        for (QLabel* l : b.kontoseite()->depotliste()->findChildren<QLabel*>())
            if (l->isVisible())
                tipps.append(klarTipps(l, { l->rect().center() }));
        EXPECT_TRUE(klarZeigt(tipps, tippPapier)) << tipps.join(u"\n---\n"_s).toStdString();
    }

    // The settings' log folder, whose path is the user's.
    {
        QWidget* einstellungen = p.programm.fenster().oeffne(Fensterregister::einstellungen());
        ASSERT_NE(einstellungen, nullptr);
        auto* tab = einstellungen->findChild<ProtokollTab*>();
        ASSERT_NE(tab, nullptr);
        auto* reiter = einstellungen->findChild<QTabWidget*>();
        reiter->setCurrentWidget(tab);
        QLabel* pfad = tab->findChild<QLabel*>(u"ordner"_s);
        ASSERT_NE(pfad, nullptr);
        const QStringList tipps = klarTipps(pfad, { pfad->rect().center() });
        EXPECT_TRUE(klarZeigt(tipps, ordner.filePath(tippOrdner))) << tipps.join(u"\n---\n"_s).toStdString();
        einstellungen->close();
    }
}
