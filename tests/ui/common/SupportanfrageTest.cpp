/*
 * Checks that starting a support request asks whether to attach the log only when a log path is
 * given and its file exists, and that each answer leads to the matching mail or to none. The
 * composing hook in Supportmail::Umgebung is replaced by a lambda that records each draft's
 * attachment. The length and content of that list therefore show how many mails were composed, and
 * with what.
 */
#include "ui/common/Supportanfrage.h"

#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

TEST(SupportanfrageTest, AsksOnlyWhenALogExistsAndDoesWhatTheAnswerSays)
{
    QMainWindow fenster;
    fenster.resize(600, 400);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // An empty file is enough. A path whose file is absent gets no question, and the question's
    // informative text must end with this file's name.
    const QString protokoll = ordner.filePath(u"pennyquill-2026-12-10.log"_s);
    QFile datei(protokoll);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();

    QList<std::optional<QString>> verfasst;
    Supportmail::Umgebung umgebung;
    // The completion callback is ignored. Each call appends one attachment, so the list's length
    // counts the composed mails.
    umgebung.verfasse = [&verfasst](const Systemdienste::Mailentwurf& entwurf, std::function<void()>) {
        verfasst.append(entwurf.anhang);
    };

    // No log, or its file is gone: the mail opens at once, without a question.
    for (const std::optional<QString>& ohne :
        { std::optional<QString>(), std::optional<QString>(ordner.filePath(u"weg.log"_s)) }) {
        verfasst.clear();
        // A null return means no dialog was shown: the mail was composed inside the call itself,
        // with no attachment.
        EXPECT_EQ(Supportmail::anfrageStarten(ohne, &fenster, umgebung), nullptr);
        EXPECT_EQ(verfasst, QList<std::optional<QString>> { std::nullopt });
    }

    const struct
    {
        const char* knopf;
        QList<std::optional<QString>> erwartet;
    } faelle[] = {
        { "mitProtokoll", { protokoll } },
        { "ohneProtokoll", { std::nullopt } },
        { "abbrechen", {} },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.knopf);
        verfasst.clear();
        QMessageBox* frage = Supportmail::anfrageStarten(protokoll, &fenster, umgebung);
        ASSERT_NE(frage, nullptr);
        EXPECT_EQ(frage->windowModality(), Qt::WindowModal);
        EXPECT_EQ(frage->text(), u"Protokoll mitschicken?"_s);
        EXPECT_TRUE(frage->informativeText().endsWith(u"kommen nie hinein.\n\nDatei: pennyquill-2026-12-10.log"_s));
        EXPECT_EQ(frage->defaultButton()->text(), u"Mit Protokoll"_s);
        EXPECT_TRUE(verfasst.isEmpty());
        QPointer<QMessageBox> beobachtet(frage);
        // Buttons are found by object name, so each knopf in faelle must equal the name the dialog
        // gives that button.
        frage->findChild<QPushButton*>(QString::fromLatin1(fall.knopf))->click();
        // The dialog is expected to be destroyed after the click. Polling the QPointer gives a
        // deferred deletion time to run before the recorded mails are compared.
        EXPECT_TRUE(QTest::qWaitFor([&] { return beobachtet.isNull(); }, 5000));
        EXPECT_EQ(verfasst, fall.erwartet);
    }
}
