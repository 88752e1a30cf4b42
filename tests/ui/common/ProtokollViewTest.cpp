/*
 * Checks ProtokollView over a Protokoll that writes day files into a temporary folder. The tests
 * cover the empty state, the day picker ordered newest first, keeping or losing the chosen day on
 * reload, deleting after a question, switching logging on and off, undecodable bytes, and saving
 * the shown text. ProtokollViewAufbau writes any given files before it creates the log and the
 * view, so the view finds them when it starts. Its members are destroyed in reverse order, so the
 * folder outlives the view and the log.
 */
#include "ui/common/ProtokollView.h"

#include "platform/Protokoll.h"
#include "support/TestSupport.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Textfenster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// A log in a folder of its own, with the view over it shown.
struct ProtokollViewAufbau
{
    QTemporaryDir ordner;
    std::unique_ptr<Protokoll> protokoll;
    std::unique_ptr<ProtokollView> view;

    // The map's files go into the folder first; only then are the Protokoll and the view over it
    // created.
    explicit ProtokollViewAufbau(bool aktiv = true, const QMap<QString, QByteArray>& dateien = {})
    {
        for (auto it = dateien.begin(); it != dateien.end(); ++it)
            schreibe(it.key(), it.value());
        protokoll = std::make_unique<Protokoll>(ordner.path(), aktiv);
        view = std::make_unique<ProtokollView>(*protokoll);
        view->resize(800, 500);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QString pfad(const QString& name) const { return ordner.filePath(name); }
    // A failed ASSERT here ends only this helper, not the calling test.
    void schreibe(const QString& name, const QByteArray& inhalt) const
    {
        QFile datei(pfad(name));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(inhalt);
    }
    QString gezeigt() const { return view->textfenster()->text(); }
    // Returns the file name behind each entry of the day picker, read from its item data.
    QStringList tage() const
    {
        QStringList r;
        for (int i = 0; i < view->tagwahl()->count(); ++i)
            r.append(QFileInfo(view->tagwahl()->itemData(i).toString()).fileName());
        return r;
    }
};

// Asked when a test runs, not when the program starts: the test main sets the time zone.
QString heute()
{
    return Protokoll::dateiname(QDateTime::currentDateTime());
}

} // namespace

// In both switch states, a folder with no day file shows the empty state, its title follows the
// switch, and all four buttons stay disabled.
TEST(ProtokollViewTest, WithoutDayFilesTheEmptyStateFollowsTheSwitch)
{
    for (const bool aktiv : { true, false }) {
        SCOPED_TRACE(aktiv);
        ProtokollViewAufbau a(aktiv, { { u"notizen.txt"_s, "x" } });
        ProtokollView& v = *a.view;
        EXPECT_EQ(v.schalter()->isChecked(), aktiv);
        EXPECT_FALSE(v.tagwahl()->isVisible());
        EXPECT_TRUE(v.neuLaden()->isVisible());
        EXPECT_TRUE(v.leer()->isVisible());
        EXPECT_FALSE(v.textfenster()->isVisible());
        EXPECT_EQ(v.leer()->titelLabel()->text(),
            aktiv ? u"Noch nichts mitgeschrieben."_s : u"Das Mitschreiben ist ausgeschaltet."_s);
        for (QPushButton* k : { v.loeschenKnopf(), v.kopierenKnopf(), v.sichernKnopf(), v.zeigenKnopf() })
            EXPECT_FALSE(k->isEnabled()) << k->text().toStdString();
        EXPECT_EQ(v.zeigenKnopf()->text(), u"Im Dateimanager zeigen"_s);
        EXPECT_EQ(v.zeigenKnopf()->toolTip(), u"Zeigt die Protokolldatei dieses Tages im Dateimanager."_s);
    }
}

TEST(ProtokollViewTest, DaysAreChosenKeptOnReloadAndFallBackWhenGone)
{
    // Only names of the form pennyquill-YYYY-MM-DD.log count as day files, so the notiz file is
    // skipped. The files are written out of order to show that the list is sorted.
    ProtokollViewAufbau a(true,
        { { u"pennyquill-2026-12-08.log"_s, "achter\n" }, { u"pennyquill-2026-12-10.log"_s, "zehnter\n" },
            { u"pennyquill-2026-12-09.log"_s, "neunter\n" }, { u"pennyquill-notiz.log"_s, "fremd\n" } });
    ProtokollView& v = *a.view;
    EXPECT_EQ(a.tage(),
        (QStringList {
            u"pennyquill-2026-12-10.log"_s, u"pennyquill-2026-12-09.log"_s, u"pennyquill-2026-12-08.log"_s }));
    EXPECT_EQ(v.tagwahl()->itemText(0), u"Donnerstag, 10. Dezember 2026"_s);
    EXPECT_EQ(a.gezeigt(), u"zehnter\n"_s);
    EXPECT_TRUE(v.kopierenKnopf()->isEnabled());

    v.tagwahl()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's choice
    // would send it.
    Q_EMIT v.tagwahl()->activated(2);
    EXPECT_EQ(a.gezeigt(), u"achter\n"_s);
    a.schreibe(u"pennyquill-2026-12-08.log"_s, "achter\nmehr\n");
    v.neuLaden()->click();
    EXPECT_EQ(a.gezeigt(), u"achter\nmehr\n"_s);
    // A reload keeps the chosen day and rereads its file.
    EXPECT_EQ(v.tagwahl()->currentIndex(), 2);

    QFile::remove(a.pfad(u"pennyquill-2026-12-08.log"_s));
    v.neuLaden()->click();
    // Once the chosen day's file is gone, the reload falls back to the newest day.
    EXPECT_EQ(v.tagwahl()->currentIndex(), 0);
    EXPECT_EQ(a.gezeigt(), u"zehnter\n"_s);

    // "Löschen" asks first; "Abbrechen" keeps everything, "Löschen" removes every day file only.
    for (const char* knopf : { "abbrechen", "loeschenBestaetigen" }) {
        v.loeschenKnopf()->click();
        ASSERT_NE(v.frage(), nullptr);
        EXPECT_EQ(v.frage()->text(), u"Alle Protokolle löschen?"_s);
        v.frage()->findChild<QPushButton*>(QString::fromLatin1(knopf))->click();
        // The question goes away only after it is answered, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.frage() == nullptr; }, 5000));
    }
    EXPECT_TRUE(v.leer()->isVisible());
    // Deleting removed only the day files; the non-matching file is still there.
    EXPECT_EQ(QDir(a.ordner.path()).entryList(QDir::Files), QStringList { u"pennyquill-notiz.log"_s });
}

TEST(ProtokollViewTest, SwitchingWritesItsOwnLine)
{
    ProtokollViewAufbau a(false);
    ProtokollView& v = *a.view;
    // Switching on writes a line into today's file, which then becomes the only day shown.
    v.schalter()->click();
    EXPECT_TRUE(a.protokoll->aktiv());
    ASSERT_EQ(a.tage(), QStringList { heute() });
    EXPECT_TRUE(a.gezeigt().startsWith(u"Pennyquill"_s)) << a.gezeigt().toStdString();
    EXPECT_TRUE(a.gezeigt().trimmed().endsWith(u"[Start]  Protokoll eingeschaltet"_s)) << a.gezeigt().toStdString();

    v.schalter()->click();
    EXPECT_FALSE(a.protokoll->aktiv());
    // This line is written while logging is off, so the file must still end with the switch-off
    // line.
    a.protokoll->schreibe(u"Bankdialog"_s);
    v.neuLaden()->click();
    EXPECT_TRUE(a.gezeigt().trimmed().endsWith(u"[Start]  Protokoll ausgeschaltet"_s)) << a.gezeigt().toStdString();
    // Off, with a file, the text stays in view.
    EXPECT_TRUE(v.textfenster()->isVisible());
}

TEST(ProtokollViewTest, UnreadableTextShowsEmpty)
{
    // The bytes C3 28 are not valid UTF-8. The text shows empty, copy and save stay disabled, and
    // showing the file still works because the file exists.
    ProtokollViewAufbau a(true, { { u"pennyquill-2026-12-10.log"_s, "gut \xC3\x28 schlecht\n" } });
    EXPECT_TRUE(a.gezeigt().isEmpty());
    EXPECT_FALSE(a.view->kopierenKnopf()->isEnabled());
    EXPECT_FALSE(a.view->sichernKnopf()->isEnabled());
    EXPECT_TRUE(a.view->zeigenKnopf()->isEnabled());
}

TEST(ProtokollViewTest, SavingWritesTheShownTextOwnerOnlyOrSaysWhyNot)
{
    ProtokollViewAufbau a(true, { { u"pennyquill-2026-12-10.log"_s, "Zeile ä\n" } });
    ProtokollView& v = *a.view;
    QTemporaryDir ziel;
    ASSERT_TRUE(ziel.isValid());
    // The shown text is saved, not a fresh copy of the file.
    a.schreibe(u"pennyquill-2026-12-10.log"_s, "anders\n");

    v.sichernKnopf()->click();
    QFileDialog* dialog = v.sicherungsdialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    dialog->setDirectory(ziel.path());
    dialog->selectFile(ziel.filePath(u"kopie.log"_s));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(test::dateiLesen(ziel.filePath(u"kopie.log"_s)), "Zeile ä\n");
    // The copy is readable and writable by its owner only.
    EXPECT_EQ(test::modus(ziel.filePath(u"kopie.log"_s)), 0600);

    // Below a component that is a file, nothing can be written: the alert says so.
    QFile sperre(ziel.filePath(u"datei"_s));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    // sichereNach is called directly with a path whose folder part is a file.
    v.sichereNach(ziel.filePath(u"datei/kopie.log"_s));
    ASSERT_NE(v.frage(), nullptr);
    EXPECT_EQ(v.frage()->text(), u"Sichern nicht möglich"_s);
    EXPECT_FALSE(v.frage()->informativeText().isEmpty());
    // The blocking file stays empty, so nothing was written into it.
    EXPECT_EQ(test::dateiLesen(ziel.filePath(u"datei"_s)), QByteArray());
    v.frage()->close();
}
