/*
 * Tests the support mail. Its body holds the version, the system and the local time, and it is
 * encoded into a mailto URL. Opening first runs xdg-email, here a stub placed on PATH with a
 * chosen exit status. If that is missing or fails, opening falls back to a mailto URL and, with a
 * log, shows the log in a file manager reached over a private D-Bus.
 */
#include "app/Supportmail.h"

#include "support/ModelTestHilfen.h"
#include "support/TestDateimanager.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Expected body for the version, system and time that both tests pass in, with a separator line
// before the details.
const QString golden = u"Bitte beschreiben Sie hier, was nicht funktioniert hat –\n"
                       "und was Sie davor getan haben.\n"
                       "\n"
                       "\n"
                       "– – – – – – – – – – – – – – – – – – – –\n"
                       "Pennyquill 2.1 (57)\n"
                       "Debian GNU/Linux 12 (bookworm)\n"
                       "10.12.2026, 14:41"_s;

} // namespace

TEST(SupportmailTest, BodyAndMailtoAddress)
{
    EXPECT_EQ(Supportmail::rumpf(u"2.1 (57)"_s, u"Debian GNU/Linux 12 (bookworm)"_s, test::lokal(2026, 12, 10, 14, 41)),
        golden);
    EXPECT_EQ(Supportmail::betreff(), u"Supportanfrage"_s);

    // Holds plus, equals, ampersand, question mark, newline, hash and a literal "%20", all of
    // which must survive the encoding.
    const QString text = u"1+1 = 2 & mehr?\nGrüße #3 %20"_s;
    const auto url = Supportmail::mailto(u"Frage+Antwort"_s, text);
    ASSERT_TRUE(url.has_value());
    const QString roh = url->toString(QUrl::FullyEncoded);
    EXPECT_TRUE(roh.startsWith(u"mailto:support@pennyquill.de?subject=Frage%2BAntwort&body=1%2B1%20%3D%202%20%26"_s))
        << roh.toStdString();
    // A plus is sent only as %2B, so a reader that decodes plus as space still gets the plus back.
    EXPECT_FALSE(url->query(QUrl::FullyEncoded).contains(u'+'));
    // Read back as a mail program does, the texts are whole again.
    const QUrlQuery zurueck(url->query(QUrl::FullyEncoded));
    EXPECT_EQ(zurueck.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Frage+Antwort"_s);
    EXPECT_EQ(zurueck.queryItemValue(u"body"_s, QUrl::FullyDecoded), text);
    // An empty address as the third argument yields no URL.
    EXPECT_FALSE(Supportmail::mailto(u"x"_s, u"y"_s, u""_s).has_value());
}

TEST(SupportmailTest, MailThroughXdgEmailOrTheMailtoFallBack)
{
    // Skips the test when no D-Bus daemon is installed, since the fallback talks to a file manager
    // over the bus.
    PQ_REQUIRE_PROGRAM(u"/usr/bin/dbus-daemon"_s);
    test::PrivaterBus bus;
    ASSERT_TRUE(bus.fehler.isEmpty()) << bus.fehler.toStdString();
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    // Only the path is passed on, so the log file need not exist.
    const QString protokoll = daten.filePath(u"pennyquill-2026-12-10.log"_s);

    QList<QUrl> geoeffnet;
    Supportmail::Umgebung umgebung;
    // Opened URLs are recorded instead of being handed to the desktop.
    umgebung.oeffne = [&geoeffnet](const QUrl& url) { geoeffnet.append(url); };
    umgebung.bus = bus.kunde();
    umgebung.jetzt = [] { return test::lokal(2026, 12, 10, 14, 41); };
    umgebung.fassung = [] { return u"2.1 (57)"_s; };
    umgebung.system = [] { return u"Debian GNU/Linux 12 (bookworm)"_s; };
    // PATH is saved here and restored right after each call.
    const QByteArray pfadVorher = qgetenv("PATH");

    // `status` is the stub's exit code, and `ersatz` says whether the mailto fallback is expected.
    const struct
    {
        const char* name;
        std::optional<int> status; // none: no xdg-email at all
        std::optional<QString> anhang;
        bool ersatz;
    } faelle[] = {
        { "xdg-email without attachment", 0, std::nullopt, false },
        { "xdg-email with the log", 0, protokoll, false },
        { "xdg-email fails, with the log", 3, protokoll, true },
        { "no xdg-email, with the log", std::nullopt, protokoll, true },
        { "no xdg-email, without attachment", std::nullopt, std::nullopt, true },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTemporaryDir pfad;
        ASSERT_TRUE(pfad.isValid());
        if (fall.status)
            ASSERT_FALSE(test::mailstub(pfad.path(), *fall.status).isEmpty());
        geoeffnet.clear();
        bus.dateimanager.gezeigt.clear();
        // With PATH set to the temporary folder, only the stub can be found, or nothing at all
        // when no stub was written.
        qputenv("PATH", pfad.path().toUtf8());
        Supportmail::oeffne(fall.anhang, umgebung);
        qputenv("PATH", pfadVorher);

        if (fall.status) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !test::mailstubArgumente(pfad.path()).isEmpty(); }, 10'000));
            // The stub must receive the subject, the body, the optional attachment and then the
            // address, in this order.
            QStringList erwartet { u"--subject"_s, u"Supportanfrage"_s, u"--body"_s, golden };
            if (fall.anhang)
                erwartet << u"--attach"_s << *fall.anhang;
            erwartet << u"support@pennyquill.de"_s;
            EXPECT_TRUE(QTest::qWaitFor([&] { return test::mailstubArgumente(pfad.path()) == erwartet; }, 10'000));
        }
        if (!fall.ersatz) {
            // Waits before checking that no fallback happened, since it could still arrive after
            // the stub wrote.
            QTest::qWait(300); // the end of xdg-email is reported a moment after it wrote
            EXPECT_TRUE(geoeffnet.isEmpty());
            EXPECT_TRUE(bus.dateimanager.gezeigt.isEmpty());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !geoeffnet.isEmpty(); }, 10'000));
        ASSERT_EQ(geoeffnet.size(), 1);
        EXPECT_EQ(QUrlQuery(geoeffnet.first().query(QUrl::FullyEncoded)).queryItemValue(u"body"_s, QUrl::FullyDecoded),
            golden);
        if (fall.anhang) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.dateimanager.gezeigt.isEmpty(); }, 10'000));
            EXPECT_EQ(bus.dateimanager.gezeigt, QStringList { QUrl::fromLocalFile(*fall.anhang).toString() });
        }
        // Waits until the bus replies are handled, so a late request to show a file would be seen.
        ASSERT_TRUE(QTest::qWaitFor(test::alleBusantwortenBehandelt, 10'000));
        if (!fall.anhang)
            EXPECT_TRUE(bus.dateimanager.gezeigt.isEmpty());
    }
}
