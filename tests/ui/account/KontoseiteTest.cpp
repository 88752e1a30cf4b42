/*
 * Drives the account page through its real widgets, with mouse clicks, key presses and window
 * resizes, over a store seeded with a hand-kept cash account of five postings and a fetched
 * current account of two. The Fenster fixture builds the page the way the main window does: the
 * model's actions call the store, and each rootChanged signal reloads the shown account, so edits
 * made through the page come back as changed postings and balance. Tests then read the outcome
 * from the model, the list, the header, the filter bar and the recording printer. One scroll test
 * uses the lighter Seite fixture instead, checking that only rows on screen are formatted and
 * painted.
 */
#include "KontoseiteTestHilfen.h"

#include "store/OffenerStore.h"
#include "ui/account/Filterleiste.h"
#include "ui/account/Kontokopf.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/Umsatzliste.h"

#include "support/Zugaenglichkeit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Kasse postings k0 to k4 fall on today and each of the four days before, each -3. The current
// account holds g1 from yesterday and the pending g2 from today. Later tests count postings by day
// and expect a pending head row on the current account.
Database startdaten()
{
    const QDateTime heute = QDateTime::currentDateTimeUtc();
    QList<Posting> bar;
    for (int i = 0; i < 5; ++i) {
        Posting p = test::umsatz(
            QByteArray("k").append(char('0' + i)).constData(), heute.addDays(-i), "-3", false, "Bäcker", "Brötchen");
        bar.append(p);
    }
    BankAccount k = kasse("offline:kasse", bar);
    QList<Posting> giro { test::umsatz("g1", heute.addDays(-1), "-40", false, "Stadtwerke", "Abschlag"),
        test::umsatz("g2", heute, "-9.99", true, "Kiosk", "Zeitung") };
    BankAccount g = girokonto("10020030:1", giro, "1200");
    Database db;
    db.root.accounts = { k, g };
    db.categories = QList<Category> { Category::neu(u"k1"_s, u"Lebensmittel"_s) };
    return db;
}

// The page over a real store in a temporary folder, wired as the main window wires it.
struct Fenster
{
    // Declared first so it is destroyed last. The action lambdas hold a reference to its store,
    // and the page must be gone before that store is.
    OffenerStore o { startdaten() };
    UIState ui;
    Druckfang drucker;
    // Declared after ui and drucker, so the page it owns is deleted before the UI state and the
    // printer the model refers to.
    QWidget fenster;
    Kontoseite* seite;
    QString kontoID;

    Fenster()
    {
        o.einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        KontoseiteModell::Aktionen a;
        AccountStore& s = o.store();
        a.assign = [&s](const QString& u, const std::optional<QString>& k) { s.assign(k, u); };
        a.markiereGesehen = [&s](const QString& k) { s.markSeen(k); };
        a.erfasseUmsatz = [&s](const QString& k, const Posting& p) { s.erfasse(p, k); };
        a.aendereUmsatz = [&s](const QString& k, const Posting& p) { s.aendere(p, k); };
        a.loescheUmsatz = [&s](const QString& k, const QString& u) { s.entferneUmsatz(u, k); };
        seite = new Kontoseite(new KontoseiteModell(ui, o.einstellungen, std::move(a)), &fenster);
        seite->modell().setzeDrucker(&drucker);
        auto* layout = new QVBoxLayout(&fenster);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(seite);
        // The actions sit on the window so their shortcuts, Ctrl+P and Ctrl++, fire from key
        // clicks sent to fenster, as the tests below send them.
        fenster.addAction(seite->druckaktion());
        fenster.addAction(seite->erfassenaktion());
        // After each store change the current account and the categories are loaded again. This is
        // how saved, changed or deleted postings reach the model, which the tests poll for with
        // qWaitFor.
        QObject::connect(&s, &AccountStore::rootChanged, seite, [this] { zeige(kontoID); });
        fenster.resize(1000, 700);
        zeige(u"offline:kasse"_s);
        fenster.show();
        fenster.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    ~Fenster()
    {
        // Waits for a background save to finish before the members are destroyed, then lets queued
        // events run for 20 ms.
        warte(o.store().save(AccountStore::Speicherart::nebenbei));
        QTest::qWait(20);
    }

    void zeige(const QString& id)
    {
        kontoID = id;
        // Categories are set before the account. If no account has the id, setzeKonto is not
        // called and the model keeps the previous account. kontoID still changes, so the next
        // rootChanged looks for the new id.
        seite->modell().setzeKategorien(o.store().categories());
        for (const BankAccount& k : o.store().accounts()) {
            if (k.id == id)
                seite->modell().setzeKonto(k);
        }
    }

    KontoseiteModell& m() { return seite->modell(); }
    Umsatzliste& liste() { return *seite->liste(); }

    // Clicks the compact part of a posting's row.
    void klicke(const char* id, Qt::KeyboardModifiers tasten = {})
    {
        // zeileVon gives a negative row for an id not in the list, which fails here and prints the
        // id.
        const int zeile = liste().liste().zeileVon(QString::fromUtf8(id));
        ASSERT_GE(zeile, 0) << id;
        const QRect r = liste().visualRect(liste().liste().index(zeile));
        // The point lies a third of the way across and half a collapsed row's height below the
        // rectangle's top. It uses zeilenhoehe rather than the rectangle's height, so it stays in
        // the compact part even if an open row's rectangle is taller.
        QTest::mouseClick(liste().viewport(), Qt::LeftButton, tasten,
            QPoint(r.left() + r.width() / 3, r.top() + liste().delegat().zeilenhoehe() / 2));
    }
};

} // namespace

TEST(Kontoseite, KlickOeffnetSchliesstUndWandertStrgKlickMarkiert)
{
    Fenster f;
    // Plain clicks toggle the open posting: k1 opens, a second click closes it, and a click on
    // another row moves the open posting there. A Ctrl click only marks and leaves k2 open.
    f.klicke("k1");
    EXPECT_EQ(f.m().offenerUmsatz(), u"k1"_s);
    ASSERT_TRUE(f.liste().detail());
    f.klicke("k1");
    EXPECT_FALSE(f.m().offenerUmsatz());
    f.klicke("k1");
    f.klicke("k2");
    EXPECT_EQ(f.m().offenerUmsatz(), u"k2"_s);
    f.klicke("k3", Qt::ControlModifier);
    EXPECT_EQ(f.m().offenerUmsatz(), u"k2"_s);
    EXPECT_EQ(f.m().markiert(), QSet<QString> { u"k3"_s });
    // The check box marks as well, and again unmarks.
    const int zeile = f.liste().liste().zeileVon(u"k4"_s);
    const QRect r = f.liste().visualRect(f.liste().liste().index(zeile));
    // hilfeBei at the box's centre returns the box's tool tip, which shows that the click below
    // lands on the box and not on the row.
    EXPECT_EQ(
        f.liste().delegat().hilfeBei(r, f.liste().liste().index(zeile), f.liste().delegat().kastenRect(r).center()),
        u"Für den Druck auswählen"_s);
    QTest::mouseClick(f.liste().viewport(), Qt::LeftButton, {}, f.liste().delegat().kastenRect(r).center());
    EXPECT_EQ(f.m().markiert(), (QSet<QString> { u"k3"_s, u"k4"_s }));
    EXPECT_EQ(f.m().offenerUmsatz(), u"k2"_s);
    // The shared UI state counts the same two marks.
    EXPECT_EQ(f.ui.markierte(), 2);
}

// Screen readers and automated checks find every control of the page by its name, with and
// without a filter set.
TEST(Kontoseite, JedesBedienelementHatEinenZugaenglichenNamen)
{
    Fenster f;
    EXPECT_EQ(test::ohneZugaenglichenNamen(f.fenster), QStringList {});
    PostingFilter filter;
    filter.searchText = u"Miete"_s;
    f.m().setzeFilter(filter);
    // processEvents lets the filter bar show its filtered state before the second check.
    QApplication::processEvents();
    EXPECT_EQ(test::ohneZugaenglichenNamen(f.fenster), QStringList {});
}

// A failed fetch shows its error in the header beside the warning symbol, across the page's width;
// a fetch that went well takes it away, and one without news says so in the fetch line.
TEST(Kontoseite, DerKopfZeigtWieDerLetzteAbrufAusging)
{
    Fenster f;
    Kontokopf& kopf = *f.seite->kopf();
    const QString giro = u"10020030:1"_s;
    const QString fehler = u"Dialog abgebrochen.\nPIN falsch."_s;
    // The error is set for giro before the page switches to it. Its text holds a line break, and
    // the header must show it unchanged.
    warte(f.o.store().setzeAbrufFehler(fehler, { giro }));
    f.zeige(giro);
    QApplication::processEvents();
    ASSERT_TRUE(kopf.abrufFehlerZeile()->isVisible());
    EXPECT_EQ(kopf.abrufFehler()->text(), u"Der letzte Abruf ging schief: "_s + fehler);
    // Plain text, so any markup in an error message is shown as written and not rendered.
    EXPECT_EQ(kopf.abrufFehler()->textFormat(), Qt::PlainText);
    EXPECT_EQ(kopf.abrufZeile()->text(), u"Abruf gescheitert"_s);
    // The error row takes the header's width, not the narrow column of the balance.
    EXPECT_GT(kopf.abrufFehler()->width(), kopf.width() / 2);
    EXPECT_EQ(test::ohneZugaenglichenNamen(f.fenster), QStringList {});

    const QDateTime am = QDateTime(QDate(2026, 3, 7), QTime(14, 5));
    // Recording the fetch and clearing the error both go through the store. The rootChanged
    // connection reloads giro, so the error row hides without a call to zeige.
    warte(f.o.store().vermerkeAbruf(am, { giro }));
    warte(f.o.store().setzeAbrufFehler(std::nullopt, { giro }));
    QApplication::processEvents();
    EXPECT_FALSE(kopf.abrufFehlerZeile()->isVisible());
    EXPECT_FALSE(kopf.abrufZeile()->text().endsWith(u"nichts Neues"_s));
    // Marks giro as fetched at that same time with nothing new, and the fetch line then ends with
    // that note.
    f.m().setzeOhneNeues({ { giro, am } });
    EXPECT_TRUE(kopf.abrufZeile()->text().startsWith(u"Zuletzt abgerufen: "_s));
    EXPECT_TRUE(kopf.abrufZeile()->text().endsWith(u" – nichts Neues"_s));
}

TEST(Kontoseite, DreiMarkierteDruckenUndKontowechselLeert)
{
    Fenster f;
    // Three Ctrl clicks mark k0, k2 and k4. The row menu of any marked row then offers to print
    // them, with the count in its text.
    for (const char* id : { "k0", "k2", "k4" })
        f.klicke(id, Qt::ControlModifier);
    EXPECT_EQ(f.m().zeilenMenue(u"k2"_s).first().text, u"3 Umsätze drucken …"_s);
    f.m().zeilenMenue(u"k2"_s).first().aktion();
    // Druckfang keeps one statement per print, holding one line per marked posting and the
    // account's display name.
    ASSERT_EQ(f.drucker.auszuege.size(), 1);
    EXPECT_EQ(f.drucker.auszuege[0].zeilen.size(), 3);
    EXPECT_EQ(f.drucker.auszuege[0].kontoname, u"Kasse"_s);
    // Ctrl+P prints the marked postings as well.
    QTest::keyClick(&f.fenster, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(f.drucker.auszuege.size(), 2);
    EXPECT_EQ(f.drucker.auszuege[1].zeilen.size(), 3);

    f.zeige(u"10020030:1"_s);
    // Showing another account clears the marks in both the model and the shared UI state.
    EXPECT_TRUE(f.m().markiert().isEmpty());
    EXPECT_EQ(f.ui.markierte(), 0);
    // No hand entry on a fetched account: Ctrl++ is disabled there.
    EXPECT_FALSE(f.seite->erfassenaktion()->isEnabled());
    EXPECT_TRUE(f.seite->druckaktion()->isEnabled());
    // The pending posting heads the list.
    EXPECT_EQ(f.liste().liste().art(0), Umsatzlistenmodell::Art::vorgemerktKopf);
}

TEST(Kontoseite, HandkontoErfassenUndLoeschen)
{
    Fenster f;
    int geoeffnet = 0;
    // The first factory replaces the posting sheet with an empty dialog and counts how often it is
    // built. The second factory is left empty.
    f.seite->setzeFabriken({ [&](QWidget& eltern, KontoseiteModell&) -> QDialog* {
                                ++geoeffnet;
                                return new QDialog(&eltern);
                            },
        {} });
    QTest::keyClick(&f.fenster, Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_TRUE(f.m().umsatzfenster());
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_TRUE(f.seite->dialog(u"umsatz"_s));
    Posting neu = test::umsatz("neu", QDateTime::currentDateTimeUtc(), "-12.34", false, "Markt", "");
    // Saving through the model closes the dialog and hands the posting to the store via
    // erfasseUmsatz. The store's rootChanged then reloads the account, so the test waits for a
    // sixth posting.
    f.m().sichereUmsatz(neu);
    EXPECT_FALSE(f.seite->dialog(u"umsatz"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.m().konto().postings.size() == 6; }, 30'000));
    // 50 - 12.34 = 37.66.
    EXPECT_EQ(f.m().konto().balance, d("37.66"));

    // Context menu "Umsatz löschen", then the confirmation.
    const QList<Menueintrag> menue = f.m().zeilenMenue(u"neu"_s);
    for (const Menueintrag& e : menue) {
        if (e.text == u"Umsatz löschen"_s)
            e.aktion();
    }
    auto* box = qobject_cast<QMessageBox*>(f.seite->dialog(u"loeschen"_s));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->informativeText().contains(u"Markt"_s));
    // Confirming removes the posting through loescheUmsatz, which brings back five postings and
    // the starting balance of 50.
    box->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.m().konto().postings.size() == 5; }, 30'000));
    EXPECT_EQ(f.m().konto().balance, d("50"));
}

TEST(Kontoseite, FilterleisteDurchAlleAnordnungen)
{
    Fenster f;
    Filterleiste& leiste = *f.seite->filterleiste();
    QList<Anordnung> folge;
    // Narrows the window from 1600 to 320 pixels in steps of 10. Each arrangement is checked once,
    // at the width where it first appears.
    for (int breite = 1600; breite >= 320; breite -= 10) {
        f.fenster.resize(breite, 700);
        QCoreApplication::processEvents();
        const Anordnung a = leiste.anordnung();
        if (folge.isEmpty() || folge.last() != a) {
            folge.append(a);
            // Ctrl+F is meant to open the search field only in these three arrangements; in any
            // other the action must be disabled.
            const bool mitStrgF = a == Anordnung::einzeilig || a == Anordnung::zweizeilig || a == Anordnung::dreizeilig;
            EXPECT_EQ(leiste.suchaktion()->isEnabled(), mitStrgF) << int(a);
            QTest::keyClick(&f.fenster, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(leiste.sucheOffen(), mitStrgF) << int(a);
            if (leiste.sucheOffen())
                QTest::keyClick(leiste.suchtext(), Qt::Key_Escape);
            EXPECT_FALSE(leiste.sucheOffen());
        }
    }
    ASSERT_GE(folge.size(), 3);
    EXPECT_EQ(folge.first(), Anordnung::einzeilig);
    EXPECT_EQ(folge.last(), Anordnung::dreizeilig);
    // Each arrangement appears once, in rising enum order, as the window narrows; a narrower
    // window never returns to a wider arrangement.
    for (int i = 1; i < folge.size(); ++i)
        EXPECT_LT(int(folge[i - 1]), int(folge[i]));
    // Widening moves it back.
    f.fenster.resize(1600, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(leiste.anordnung(), Anordnung::einzeilig);

    // Typing filters at once; Escape empties the search and closes the field.
    QTest::keyClick(&f.fenster, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(leiste.suchtext(), u"gibtsnicht"_s);
    EXPECT_EQ(f.m().filter().searchText, u"gibtsnicht"_s);
    // No posting contains the text, so nothing is visible.
    EXPECT_TRUE(f.m().nothingVisible());
    QTest::keyClick(leiste.suchtext(), Qt::Key_Escape);
    EXPECT_TRUE(f.m().filter().searchText.isEmpty());
    EXPECT_FALSE(leiste.sucheOffen());
}

TEST(Umsatzliste, BeimBlaetternWirdNurGezeichnetWasZuSehenIst)
{
    Seite s;
    QList<Posting> viele;
    viele.reserve(100'000);
    const QDateTime anfang = lokal(2021, 5, 15, 8);
    // 100,000 postings 1577 seconds apart span about 1825 days and end roughly a day before the
    // fixture's fake clock.
    for (int i = 0; i < 100'000; ++i)
        viele.append(test::umsatz(QByteArray::number(i).constData(), anfang.addSecs(qint64(i) * 1577), "-1.5"));
    s.einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, 0);
    s.zeige(girokonto("b:1", viele, "0"));
    Umsatzliste liste(s.modell);
    liste.resize(800, 600);
    liste.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&liste));
    liste.liste().zaehlerZuruecksetzen();
    liste.delegat().zaehlerZuruecksetzen();
    QScrollBar* balken = liste.verticalScrollBar();
    int schritte = 0;
    qsizetype gesehen = 0;
    // Scrolls down by one viewport height per step, clamped to the bar's maximum, and stops after
    // the step that reaches it.
    for (int y = 0;; y += liste.viewport()->height()) {
        balken->setValue(std::min(y, balken->maximum()));
        liste.liste().zaehlerZuruecksetzen();
        liste.delegat().zaehlerZuruecksetzen();
        // repaint paints at once, so the counters just reset hold only this step's formatting and
        // painting.
        liste.viewport()->repaint();
        const int oben = liste.indexAt(QPoint(1, 0)).row();
        const QModelIndex u = liste.indexAt(QPoint(1, liste.viewport()->height() - 1));
        // When the bottom pixel hits no row, the list ends inside the viewport, so the last row
        // counts as the bottom one.
        const int unten = u.isValid() ? u.row() : liste.liste().rowCount() - 1;
        const qsizetype aufSchirm = unten - oben + 1;
        // Two rows of slack over those on screen. A count near the list's size would mean rows off
        // screen were formatted or painted.
        ASSERT_LE(liste.delegat().gemalt(), aufSchirm + 2) << "at " << y;
        ASSERT_LE(liste.liste().formatiert(), aufSchirm + 2) << "at " << y;
        gesehen += aufSchirm;
        ++schritte;
        if (balken->value() == balken->maximum())
            break;
    }
    // More than a thousand pages shows the list is long enough for the bound to matter. The
    // on-screen rows adding up to at least the row count shows that no stretch of the list was
    // skipped.
    EXPECT_GT(schritte, 1000);
    EXPECT_GE(gesehen, liste.liste().rowCount());
}

TEST(Kontoseite, ZeitraumMenueUndEigenerZeitraum)
{
    Fenster f;
    Filterleiste& leiste = *f.seite->filterleiste();
    auto* menue = leiste.findChild<QMenu*>(u"zeitraumMenue"_s);
    ASSERT_TRUE(menue);
    // Emitted by hand, as opening the menu would emit it, so the entries can be read without
    // showing the menu.
    Q_EMIT menue->aboutToShow();
    QAction* angehakt = nullptr;
    QAction* dreissig = nullptr;
    for (QAction* a : menue->actions()) {
        if (a->isChecked())
            angehakt = a;
        if (a->text() == u"30 Tage"_s)
            dreissig = a;
    }
    ASSERT_TRUE(angehakt);
    ASSERT_TRUE(dreissig);
    // The ticked entry chosen again changes nothing.
    QSignalSpy geaendert(&f.m(), &KontoseiteModell::filterChanged);
    angehakt->trigger();
    // Triggering the already ticked entry emits no filterChanged; choosing 30 days emits exactly
    // one.
    EXPECT_EQ(geaendert.count(), 0);
    dreissig->trigger();
    EXPECT_EQ(geaendert.count(), 1);
    EXPECT_EQ(f.m().filter().period, PostingFilter::Period::days(30));

    // The custom range applies the dates it shows at once, and every change of them.
    leiste.benutzerdefiniert();
    // benutzerdefiniert opens the range window and at once applies its starting range, which
    // reaches back one year in Berlin time.
    EXPECT_TRUE(leiste.zeitraumFenster()->isVisible());
    ASSERT_TRUE(f.m().filter().period.isCustom());
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(f.m().filter().period.from.toTimeZone(berlin).date(), heute.addYears(-1));
    auto* vom = leiste.zeitraumFenster()->findChild<QDateEdit*>(u"vom"_s);
    vom->setDate(heute.addDays(-2));
    EXPECT_EQ(f.m().filter().period.from.toTimeZone(berlin).date(), heute.addDays(-2));
    // Postings of the last three days of the hand-kept account: k0, k1, k2.
    EXPECT_EQ(f.m().sichtbareAnzahl(), 3);
}
