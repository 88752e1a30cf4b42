/*
 * Tests the category manager: its model's static helpers and the widget driven by clicks and
 * keystrokes. The first test pins the colour chosen for a count, name trimming, how rule text is
 * split, and the help, result and deletion texts. The second test gives the widget add, update and
 * remove actions that only record their arguments and return finished futures. It then creates a
 * category, selects and saves one, and confirms a deletion through the question box. Finally it
 * hands the model a list without the deleted category, as a refreshed store would.
 */
#include "ui/categories/KategorienVerwaltung.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

using KV = KategorienVerwaltungModell;

// Returns a future that is started and finished before it is handed out, so every recorded action
// reports completion at once.
QFuture<void> kvFertig()
{
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

QList<Category> kvKategorien(int n)
{
    QList<Category> liste;
    for (int i = 0; i < n; ++i)
        liste.append(Category { u"id%1"_s.arg(i), u"K%1"_s.arg(i), u"grau"_s, {} });
    return liste;
}

} // namespace

TEST(KategorienVerwaltung, Texts)
{
    struct Farbe
    {
        qsizetype anzahl;
        const char* farbe;
    };
    // The cases show the colour is not ordered by count: 0 and 10 both give "rot", while 11 gives
    // "orange".
    for (const Farbe& f : { Farbe { 0, "rot" }, Farbe { 2, "gelb" }, Farbe { 3, "gruen" }, Farbe { 10, "rot" }, Farbe { 11, "orange" } })
        EXPECT_EQ(KV::farbeFuer(f.anzahl), QString::fromLatin1(f.farbe)) << f.anzahl;

    // Trimming removes spaces, tabs and the no-break space at both ends, but the next case shows
    // newlines are kept.
    EXPECT_EQ(KV::getrimmt(u" \t\u00a0Auto \t"_s), u"Auto"_s);
    EXPECT_EQ(KV::getrimmt(u"\nAuto\n"_s), u"\nAuto\n"_s);
    // Each line is trimmed and blank lines are dropped, while order and duplicates ("edeka" twice)
    // stay.
    EXPECT_EQ(KV::regelnAus(u"  edeka \n\n \t\nAldi\n  edeka\n"_s), (QStringList { u"edeka"_s, u"Aldi"_s, u"edeka"_s }));
    EXPECT_TRUE(KV::regelnAus(u"\n  \n"_s).isEmpty());
    EXPECT_EQ(KV::hilfe(Category { u"a"_s, u"Auto"_s, u"braun"_s, { u"a"_s, u"b"_s, u"c"_s } }),
        u"Auto · Braun · 3 Regeln"_s);
    EXPECT_EQ(KV::meldungText(0), u"Keine weiteren Umsätze passten auf eine Regel."_s);
    EXPECT_EQ(KV::meldungText(3), u"3 Umsätze zugeordnet."_s);
    // One posting gets the same plural wording; no singular case exists.
    EXPECT_EQ(KV::meldungText(1), u"1 Umsätze zugeordnet."_s);
    EXPECT_EQ(KV::loeschTitel(u"Auto"_s), u"„Auto“ löschen?"_s);
    EXPECT_EQ(KV::loeschText(0), u"Die Kategorie wird mitsamt ihren Regeln entfernt. Kein Umsatz ist ihr zugeordnet."_s);
    EXPECT_EQ(KV::loeschText(1),
        u"Die Kategorie wird mitsamt ihren Regeln entfernt. 1 Umsätze verlieren ihre Zuordnung – die Umsätze selbst bleiben erhalten."_s);
}

TEST(KategorienVerwaltung, CreatesSavesAndAsksBeforeDeleting)
{
    QList<std::pair<QString, QString>> angelegt;
    QList<Category> gesichert;
    QStringList geloescht;
    KV::Aktionen a;
    a.add = [&](const QString& n, const QString& f) {
        angelegt.append({ n, f });
        return kvFertig();
    };
    a.update = [&](const Category& k) {
        gesichert.append(k);
        return kvFertig();
    };
    a.remove = [&](const QString& id) {
        geloescht.append(id);
        return kvFertig();
    };
    a.usageCount = [](const QString&) { return 0; };
    KategorienVerwaltung v(kvKategorien(10), a);
    v.show();
    EXPECT_EQ(v.editor()->currentWidget(), v.leer());
    // The create button starts disabled while the name field is empty.
    EXPECT_FALSE(v.anlegenKnopf()->isEnabled());
    // A name of only spaces, confirmed with Return, must not reach the add action.
    QTest::keyClicks(v.neuFeld(), u"   "_s);
    QTest::keyClick(v.neuFeld(), Qt::Key_Return);
    EXPECT_TRUE(angelegt.isEmpty());
    v.neuFeld()->clear();
    // The surrounding spaces are trimmed away, and "K1" is passed on even though a category of
    // that name already exists.
    QTest::keyClicks(v.neuFeld(), u" K1 "_s);
    v.anlegenKnopf()->click();
    ASSERT_EQ(angelegt.size(), 1);
    // With ten categories present, the new colour is farbeFuer(10), which the first test pins as
    // "rot".
    EXPECT_EQ(angelegt[0], std::pair(u"K1"_s, u"rot"_s));
    // The field is emptied after a successful create.
    EXPECT_TRUE(v.neuFeld()->text().isEmpty());

    // Selecting row 1 switches the stacked editor from its empty page to page 1 and loads the
    // stored name "K1".
    v.liste()->setCurrentRow(1);
    EXPECT_EQ(v.editor()->currentWidget(), v.editor()->widget(1));
    EXPECT_EQ(v.nameFeld()->text(), u"K1"_s);
    // The placeholder shows over the empty rule field while it lacks focus.
    EXPECT_TRUE(v.regelPlatzhalter()->isVisibleTo(&v));
    v.regelFeld()->setFocus();
    QApplication::processEvents();
    // Focus may not be granted to a window in every test environment, so the hidden placeholder is
    // only checked when focus actually arrived.
    if (v.regelFeld()->hasFocus()) {
        EXPECT_FALSE(v.regelPlatzhalter()->isVisibleTo(&v));
    }
    // Unchanged: one update with the category as it is.
    v.uebernehmenKnopf()->click();
    ASSERT_EQ(gesichert.size(), 1);
    EXPECT_EQ(gesichert[0], kvKategorien(10)[1]);
    v.nameFeld()->clear();
    QTest::keyClicks(v.nameFeld(), u"Neu"_s);
    v.farbKnopf(u"lila"_s)->click();
    // The rule text goes through the same split as regelnAus: " a " is trimmed and the blank line
    // dropped, giving {"a","b"}.
    v.regelFeld()->setPlainText(u" a \n\nb"_s);
    v.uebernehmenKnopf()->click();
    ASSERT_EQ(gesichert.size(), 2);
    EXPECT_EQ(gesichert[1], (Category { u"id1"_s, u"Neu"_s, u"lila"_s, { u"a"_s, u"b"_s } }));

    // The question names the stored name, not the edited one.
    v.loeschenKnopf()->click();
    ASSERT_NE(v.loeschFrage(), nullptr);
    EXPECT_EQ(v.loeschFrage()->text(), u"„K1“ löschen?"_s);
    EXPECT_TRUE(v.loeschFrage()->informativeText().endsWith(u"Kein Umsatz ist ihr zugeordnet."_s));
    // Clicks the question box button labelled "Löschen"; only then is the remove action called
    // with the id.
    for (QAbstractButton* k : v.loeschFrage()->buttons())
        if (k->text() == u"Löschen"_s)
            k->click();
    EXPECT_EQ(geloescht, QStringList { u"id1"_s });
    // The refreshed list without it: no selection, no editor.
    QList<Category> rest = kvKategorien(10);
    rest.removeAt(1);
    // The remove action changes no list, so the test supplies the shortened list itself. Row 1 is
    // gone, so selection and editor must reset.
    v.modell().setzeKategorien(rest);
    EXPECT_EQ(v.editor()->currentWidget(), v.leer());
    EXPECT_EQ(v.liste()->currentItem(), nullptr);
}
