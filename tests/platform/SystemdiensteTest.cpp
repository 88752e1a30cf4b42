/*
 * Tests two desktop handoffs. Revealing a file asks a file manager over the given D-Bus connection
 * and passes the file's parent folder to the supplied opener only when that call fails. Composing
 * mail runs xdg-email from PATH and calls the supplied fallback when the program exits non-zero or
 * cannot be found. Both report their outcome asynchronously, so every check first waits with
 * QTest::qWaitFor, up to ten seconds, before it asserts.
 */
#include "platform/Systemdienste.h"
#include "support/TestDateimanager.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace pq;

using test::alleBusantwortenBehandelt;

TEST(SystemdiensteTest, RevealAsksTheFileManagerAndOpensTheFolderOnlyWhenNoneAnswers)
{
    const QString pfad = QStringLiteral("/home/anna/Finanzen/Pennyquill.pqdb");
    QStringList geoeffnet;
    const auto oeffne = [&geoeffnet](const QString& ordner) { geoeffnet.append(ordner); };

    // No bus at all: the call fails, so the folder opens instead.
    const QDBusConnection ohne
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("ohne"));
    ASSERT_FALSE(ohne.isConnected());
    Systemdienste::zeigeImDateimanager(pfad, ohne, oeffne);
    // The failure arrives as a bus reply, so the opener can only be checked after the reply has
    // been handled.
    ASSERT_TRUE(QTest::qWaitFor(alleBusantwortenBehandelt, 10'000));
    EXPECT_EQ(geoeffnet, QStringList { QStringLiteral("/home/anna/Finanzen") });

    // A private session bus with a file manager on it: it gets the file, nothing else opens.
    PQ_REQUIRE_PROGRAM(QStringLiteral("/usr/bin/dbus-daemon"));
    test::PrivaterBus bus;
    ASSERT_TRUE(bus.fehler.isEmpty()) << bus.fehler.toStdString();
    geoeffnet.clear();
    // Only the private bus's client connection is passed, so the file manager it hosts receives
    // the call and the session bus is left alone.
    Systemdienste::zeigeImDateimanager(pfad, bus.kunde(), oeffne);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.dateimanager.gezeigt.isEmpty(); }, 10'000));
    // The file manager is sent the path as a file URL, not as a plain path.
    EXPECT_EQ(bus.dateimanager.gezeigt, QStringList { QUrl::fromLocalFile(pfad).toString() });
    // The reply has to be handled before one can tell the fallback stayed away.
    ASSERT_TRUE(QTest::qWaitFor(alleBusantwortenBehandelt, 10'000));
    EXPECT_TRUE(geoeffnet.isEmpty());
}

TEST(SystemdiensteTest, MailGoesToXdgEmailAndFallsBackWhenItFails)
{
    const QByteArray pfadVorher = qgetenv("PATH");
    const Systemdienste::Mailentwurf entwurf { QStringLiteral("support@pennyquill.de"), QStringLiteral("Betreff"),
        QStringLiteral("Zeile eins\nZeile \"zwei\" & 'drei' $HOME"), std::nullopt };
    const struct
    {
        const char* name;
        std::optional<int> status; // none: no xdg-email on the PATH
        std::optional<QString> anhang;
        bool ersatz;
    } faelle[] = {
        { "success", 0, std::nullopt, false },
        { "success with attachment", 0, QStringLiteral("/tmp/pennyquill-2026-12-10.log"), false },
        { "exit 3", 3, std::nullopt, true },
        { "missing", std::nullopt, std::nullopt, true },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        // Only cases with a status get a stub exiting with that status; the "missing" case leaves
        // an empty folder as the whole PATH.
        if (fall.status)
            ASSERT_FALSE(test::mailstub(ordner.path(), *fall.status).isEmpty());
        qputenv("PATH", ordner.path().toUtf8());
        bool ersetzt = false;
        Systemdienste::Mailentwurf mit = entwurf;
        mit.anhang = fall.anhang;
        Systemdienste::verfasseMail(mit, [&] { ersetzt = true; });
        // PATH is put back right after the call, before any waiting, so later cases and tests
        // search the original path.
        qputenv("PATH", pfadVorher);
        if (fall.ersatz) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return ersetzt; }, 10'000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !test::mailstubArgumente(ordner.path()).isEmpty(); }, 10'000));
            // Without this pause, a late exit report could still trigger the fallback after the
            // check has already passed.
            QTest::qWait(300); // the end of the process is reported after it wrote
            EXPECT_FALSE(ersetzt);
        }
        if (!fall.status)
            continue;
        // Expected order: subject, body, the attach pair only when there is an attachment, and the
        // recipient last.
        QStringList erwartet { QStringLiteral("--subject"), entwurf.betreff, QStringLiteral("--body"), entwurf.text };
        if (fall.anhang)
            erwartet << QStringLiteral("--attach") << *fall.anhang;
        erwartet << entwurf.an;
        EXPECT_EQ(test::mailstubArgumente(ordner.path()), erwartet);
    }
}
