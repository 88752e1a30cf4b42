/*
 * Tests for the credits list and the About window. Credits::institutsliste is checked against
 * bank-list headers with and without a version. Credits::bestandteile is checked against bank
 * lists written to temporary files and fed in through BankDirectory::setzeQuellen, which is
 * emptied at the end so later tests see the default sources. The About window is opened through a
 * Fensterregister and its licence list is toggled with animated size changes. Every registered
 * secondary window is checked to close on Escape or Ctrl+W.
 */
#include "app/Credits.h"
#include "model/BankDirectory.h"
#include "ui/common/AboutView.h"
#include "ui/common/Fensterregister.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;

// A header with only a count yields the HBCI4Java credit under the LGPL, with the count in its
// note. Setting fassung, anzahl and stand yields the Bundesbank credit, whose note ends with the
// count and the stand.
TEST(CreditsTest, TheBankListCreditNamesTheSourceOfTheListInUse)
{
    // Only anzahl is set; fassung and stand keep the header's defaults.
    Bankenliste::Kopf ohneFassung;
    ohneFassung.anzahl = 3412;
    const Credit hbci = Credits::institutsliste(ohneFassung);
    EXPECT_EQ(hbci.name, QStringLiteral("FinTS-Institutsliste"));
    EXPECT_TRUE(hbci.herkunft.startsWith(QStringLiteral("Datenbestand von HBCI4Java · https://")));
    EXPECT_EQ(hbci.lizenz, QStringLiteral("GNU Lesser General Public License 2.1"));
    EXPECT_TRUE(hbci.hinweis.startsWith(QStringLiteral("Bankleitzahlen, Namen, BIC und FinTS-Adressen von 3412 ")));

    Bankenliste::Kopf mitFassung;
    mitFassung.fassung = 2;
    mitFassung.anzahl = 12345;
    mitFassung.stand = QStringLiteral("2026-09-08");
    const Credit bundesbank = Credits::institutsliste(mitFassung);
    EXPECT_EQ(
        bundesbank.herkunft, QStringLiteral("Bankleitzahlendatei der Deutschen Bundesbank, dazu eigene Messungen"));
    EXPECT_EQ(bundesbank.lizenz, QStringLiteral("amtliche Daten, dazu eigene Erhebung"));
    EXPECT_TRUE(bundesbank.hinweis.endsWith(QStringLiteral(" 12345 Institute, Stand 2026-09-08.")))
        << bundesbank.hinweis.toStdString();
}

TEST(CreditsTest, TheComponentListFollowsAReplacedBankList)
{
    // QTemporaryDir deletes its folder and files when the test returns.
    QTemporaryDir ordner;
    // schreibe writes inhalt to a file in the temporary folder and returns its full path. A failed
    // open is reported as a failure, but the test goes on.
    const auto schreibe = [&](const QString& name, const QByteArray& inhalt) {
        QFile datei(ordner.filePath(name));
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(inhalt);
        return datei.fileName();
    };
    // The same two-bank object is written twice: once wrapped with fassung and stand, once bare.
    const QByteArray banken = R"({"10000001":{"n":"Bank A","o":"Ort","u":"https://fints.example.de/a"},)"
                              R"("10000002":{"n":"Bank B","o":"Ort","u":"https://fints.example.de/b"}})";
    const QString mitFassung
        = schreibe(QStringLiteral("fassung.json"), R"({"fassung":5,"stand":"17.11.2026","banken":)" + banken + "}");
    const QString nackt = schreibe(QStringLiteral("nackt.json"), banken);
    // leer names a path that is never written, so that source does not exist.
    const QString leer = ordner.filePath(QStringLiteral("leer"));

    // The sources are the versioned file, the missing file and an empty path. The bank-list
    // credit, first of the twelve entries, takes its count of 2 and its stand from the versioned
    // file.
    BankDirectory::setzeQuellen({ mitFassung, leer, QString() });
    QList<Credit> liste = Credits::bestandteile();
    ASSERT_EQ(liste.size(), 12);
    EXPECT_TRUE(liste.first().hinweis.endsWith(QStringLiteral(" 2 Institute, Stand 17.11.2026.")))
        << liste.first().hinweis.toStdString();

    // With the bare file first, the credit falls back to the LGPL form, which states the count of
    // two institutes.
    BankDirectory::setzeQuellen({ nackt, leer, QString() });
    liste = Credits::bestandteile();
    ASSERT_EQ(liste.size(), 12);
    EXPECT_EQ(liste.first().lizenz, QStringLiteral("GNU Lesser General Public License 2.1"));
    EXPECT_TRUE(liste.first().hinweis.contains(QStringLiteral(" von 2 Instituten.")));
    // Nothing of a vendor platform the program does not run on.
    for (const Credit& c : liste)
        EXPECT_FALSE(c.herkunft.contains(QStringLiteral("Apple"))) << c.name.toStdString();
    // An empty source list resets BankDirectory so later tests are not affected by these files.
    BankDirectory::setzeQuellen({});
}

TEST(AboutTest, VersionLineAndTheLicenceListToggle)
{
    // A missing version or build number is shown as a question mark.
    EXPECT_EQ(AboutModell::versionszeile(std::nullopt, std::nullopt), QStringLiteral("Version ? (?)"));
    EXPECT_EQ(
        AboutModell::versionszeile(QStringLiteral("1.2"), QStringLiteral("345")), QStringLiteral("Version 1.2 (345)"));

    Fensterregister register_;
    // The factory ignores its optional argument. oeffne returns a plain QWidget, hence the
    // qobject_cast.
    register_.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    auto* view = qobject_cast<AboutView*>(register_.oeffne(Fensterregister::ueber()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Über Pennyquill"));
    EXPECT_FALSE(view->modell().zeigtLizenzen());
    EXPECT_EQ(view->width(), 420);
    EXPECT_FALSE(view->liste()->isVisible());
    EXPECT_EQ(view->lizenzKnopf()->text(), QStringLiteral("Lizenzen …"));
    // The narrow height is kept to check that closing the list returns to exactly the starting
    // size.
    const int hoeheSchmal = view->height();

    QSignalSpy geaendert(&view->modell(), &AboutModell::zeigtLizenzenChanged);
    QTest::mouseClick(view->lizenzKnopf(), Qt::LeftButton);
    // The window glides to its new size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->width() == 620; }, 3000));
    EXPECT_TRUE(view->liste()->isVisible());
    EXPECT_EQ(view->lizenzKnopf()->text(), QStringLiteral("Lizenzen ausblenden"));
    EXPECT_GT(view->height(), hoeheSchmal + AboutView::mindestListenhoehe);
    // The offscreen screen is low: the list gives up height, and the window stays on the screen.
    ASSERT_TRUE(view->screen());
    // frameGeometry includes the window frame, so the whole window, frame included, must fit into
    // the screen's available area after growing.
    EXPECT_TRUE(view->screen()->availableGeometry().contains(view->frameGeometry()))
        << view->frameGeometry().height() << " in " << view->screen()->availableGeometry().height();
    QStringList namen;
    // Every credit name must appear as the text of a label inside the list's content widget.
    for (const QLabel* label : view->liste()->widget()->findChildren<QLabel*>())
        namen.append(label->text());
    for (const Credit& c : Credits::bestandteile())
        EXPECT_TRUE(namen.contains(c.name)) << c.name.toStdString();

    // The second click shrinks back to 420 by the stored height, and the change signal has fired
    // once per toggle, two times in all.
    QTest::mouseClick(view->lizenzKnopf(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(420, hoeheSchmal); }, 3000));
    EXPECT_FALSE(view->liste()->isVisible());
    EXPECT_EQ(geaendert.count(), 2);

    // Opening it again brings the same window forward.
    EXPECT_EQ(register_.oeffne(Fensterregister::ueber()), view);
}

TEST(AboutTest, EscapeAndCtrlWCloseEverySecondaryWindow)
{
    Fensterregister register_;
    register_.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    register_.registriere(Fensterregister::protokoll(), [](const std::optional<QString>&) { return new QWidget; });
    struct Fall
    {
        QString id;
        QKeySequence taste;
    };
    for (const Fall& f : { Fall { Fensterregister::ueber(), QKeySequence(Qt::Key_Escape) },
             Fall { Fensterregister::ueber(), QKeySequence(Qt::CTRL | Qt::Key_W) },
             Fall { Fensterregister::protokoll(), QKeySequence(Qt::CTRL | Qt::Key_W) } }) {
        SCOPED_TRACE(QString(f.id + u' ' + f.taste.toString()).toStdString());
        // QPointer turns null when the window is deleted, which is how the test detects that it
        // closed.
        QPointer<QWidget> fenster = register_.oeffne(f.id);
        ASSERT_TRUE(fenster);
        fenster->activateWindow();
        // The key sequence is sent only after the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster));
        QTest::keySequence(fenster.data(), f.taste);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fenster.isNull(); }, 3000));
        // After closing, the register no longer reports a window under that id.
        EXPECT_EQ(register_.offen(f.id), nullptr);
    }
}
