/*
 * Tests the database backups as a set of free functions on fixed days in Berlin time: file names
 * and the dates read back from them, one dated copy per day with only seven kept, restoring a
 * copy, and setting the whole old store aside. The fixture places the database and its
 * "Sicherungen" folder in a temporary directory, so each test starts empty. The pruning test
 * relies on the order in which backups are made, and the restore and start-over tests depend on
 * the copies they made earlier in the same test.
 */
#include "store/Sicherungen.h"

#include "platform/Dateien.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace pq;

namespace {

// All days fall in 2026, Berlin time, by default at 8:00, well inside the local day.
QDateTime tag(int monat, int t, int stunde = 8)
{
    return QDateTime(QDate(2026, monat, t), QTime(stunde, 0), QTimeZone("Europe/Berlin"));
}

// namen lists file names in reverse name order, which is newest first because the ISO date sits in
// the name.
struct SicherungenFixture : ::testing::Test
{
    QTemporaryDir tmp;
    QString datenbank = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    QString ordner = tmp.filePath(QStringLiteral("Sicherungen"));

    void schreibe(const QByteArray& inhalt) { Dateien::schreibeAtomar(datenbank, inhalt); }
    QStringList namen() const { return QDir(ordner).entryList(QDir::Files, QDir::Name | QDir::Reversed); }
};

} // namespace

TEST(Sicherungen, NamesAndDays)
{
    EXPECT_EQ(Sicherungen::name(tag(3, 5)), QStringLiteral("pennyquill-2026-03-05.pqdb"));
    // Just after midnight in Berlin is still the previous day in UTC; the local day counts.
    EXPECT_EQ(Sicherungen::name(tag(3, 5, 0).toUTC()), QStringLiteral("pennyquill-2026-03-05.pqdb"));
    const QDateTime mittag(QDate(2026, 11, 17), QTime(12, 0));
    struct Fall
    {
        const char* name;
        std::optional<QDateTime> tag;
    };
    // datum finds the date behind any prefix, with or without ".pqdb", and answers noon that day;
    // a missing prefix, month 13 or day 32 give nullopt.
    const Fall faelle[] = {
        { "pennyquill-2026-11-17.pqdb", mittag },
        { "pennyquill-2026-11-17", mittag },
        { "my-data-2026-11-17.pqdb", mittag },
        { "vor-der-ruecksicherung.pqdb", std::nullopt },
        { "pennyquill-2026-13-01.pqdb", std::nullopt },
        { "pennyquill-2026-11-32.pqdb", std::nullopt },
        { "2026-11-17.pqdb", std::nullopt },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Sicherungen::datum(QString::fromUtf8(f.name)), f.tag) << f.name;
    // From the second folder on, the number is appended in brackets.
    EXPECT_EQ(Sicherungen::altbestandsordner(tag(11, 17), 1), QStringLiteral("Alte Datenbank 2026-11-17"));
    EXPECT_EQ(Sicherungen::altbestandsordner(tag(11, 17), 2), QStringLiteral("Alte Datenbank 2026-11-17 (2)"));
}

TEST_F(SicherungenFixture, OneBackupPerDaySevenKeptSafetyCopiesNeverPruned)
{
    // Without a database file there is nothing to back up.
    EXPECT_FALSE(Sicherungen::sichereTaeglich(datenbank, "", tag(11, 1)));
    schreibe("Stand 0");
    // The safety copy keeps its own undated name and must survive the pruning.
    ASSERT_TRUE(Sicherungen::legeBeiseite(datenbank, QStringLiteral("vor-dem-zuruecksetzen")));
    // Each of ten days gets one backup at 8:00; the changed file at 22:00 the same day gets none.
    for (int t = 1; t <= 10; ++t) {
        const QByteArray stand = "Stand " + QByteArray::number(t);
        schreibe(stand);
        const auto neu = Sicherungen::sichereTaeglich(datenbank, stand, tag(11, t));
        ASSERT_TRUE(neu) << t;
        EXPECT_EQ(test::modus(*neu), 0600);
        // A second unlock on the same day makes none, even after a change.
        const QByteArray geaendert = stand + " geändert";
        schreibe(geaendert);
        EXPECT_FALSE(Sicherungen::sichereTaeglich(datenbank, geaendert, tag(11, t, 22)));
    }
    EXPECT_EQ(test::modus(ordner), 0700);
    QStringList erwartet;
    // Only the newest seven remain: days 10 down to 4.
    for (int t = 10; t >= 4; --t)
        erwartet.append(Sicherungen::name(tag(11, t)));
    EXPECT_EQ(Sicherungen::sicherungen(namen()), erwartet);
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/vor-dem-zuruecksetzen.pqdb")));
    // The backup holds the content written at 8:00 ("Stand 10"), not the later changed state.
    EXPECT_EQ(test::dateiLesen(ordner + u'/' + Sicherungen::name(tag(11, 10))), QByteArray("Stand 10"));

    // vorhandene gives full paths, newest first, and counts only the seven dated copies.
    const QStringList liste = Sicherungen::vorhandene(datenbank);
    ASSERT_EQ(liste.size(), 7);
    EXPECT_EQ(liste.first(), ordner + u'/' + Sicherungen::name(tag(11, 10)));
}

TEST_F(SicherungenFixture, RestoreReplacesTheDatabaseOnlyWhenTheCopyIsComplete)
{
    schreibe("Sicherung vom Montag");
    const QString sicherung = *Sicherungen::sichereTaeglich(datenbank, "Sicherung vom Montag", tag(11, 16));
    schreibe("aktuell");
    // An older safety copy already there, to show that restoring replaces it.
    Dateien::schreibeAtomar(ordner + u'/' + Sicherungen::vorDerRuecksicherung(), "alte Sicherheitskopie");

    // Restoring puts the backup's content in place, moves the current database into the safety
    // copy with mode 0600, and leaves the backup itself in place.
    Sicherungen::hole(sicherung, datenbank);
    EXPECT_EQ(test::dateiLesen(datenbank), QByteArray("Sicherung vom Montag"));
    EXPECT_EQ(test::dateiLesen(ordner + u'/' + Sicherungen::vorDerRuecksicherung()), QByteArray("aktuell"));
    EXPECT_EQ(test::modus(datenbank), 0600);
    EXPECT_TRUE(QFileInfo::exists(sicherung));

    // A backup that cannot be read (here a folder in its place): the copy fails, and the
    // database the user works with must still be there afterwards.
    schreibe("nicht verlieren");
    const QString unlesbar = ordner + u'/' + Sicherungen::name(tag(11, 17));
    // A folder under a backup's name makes the copy fail.
    ASSERT_TRUE(QDir().mkdir(unlesbar));
    EXPECT_THROW(Sicherungen::hole(unlesbar, datenbank), DateiFehler);
    EXPECT_EQ(test::dateiLesen(datenbank), QByteArray("nicht verlieren"));

    // Once the backup is gone, restoring throws RueckholFehler with its message, and the database
    // stays untouched.
    QFile::remove(sicherung);
    try {
        Sicherungen::hole(sicherung, datenbank);
        ADD_FAILURE();
    } catch (const Sicherungen::RueckholFehler& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Diese Sicherung gibt es nicht mehr."));
    }
    EXPECT_EQ(test::dateiLesen(datenbank), QByteArray("nicht verlieren"));
}

TEST_F(SicherungenFixture, StartingOverPutsDatabaseAndBackupsIntoNumberedFolders)
{
    // With neither database nor backups there is nothing to set aside.
    EXPECT_FALSE(Sicherungen::legeAltenBestandBeiseite(datenbank, tag(11, 17)));
    schreibe("erste");
    Sicherungen::sichereTaeglich(datenbank, "erste", tag(11, 17));
    // The database and its backup folder move together into "Alte Datenbank <date>" beside the
    // database.
    const auto erster = Sicherungen::legeAltenBestandBeiseite(datenbank, tag(11, 17));
    ASSERT_TRUE(erster);
    EXPECT_EQ(*erster, tmp.filePath(QStringLiteral("Alte Datenbank 2026-11-17")));
    EXPECT_EQ(test::dateiLesen(*erster + QStringLiteral("/pennyquill.pqdb")), QByteArray("erste"));
    EXPECT_TRUE(QFileInfo(*erster + QStringLiteral("/Sicherungen")).isDir());
    EXPECT_FALSE(QFileInfo::exists(datenbank));

    // Only a backup folder left: it still moves.
    QDir().mkdir(ordner);
    // The second set-aside on the same day gets " (2)", even when only the backup folder is left.
    const auto zweiter = Sicherungen::legeAltenBestandBeiseite(datenbank, tag(11, 17));
    ASSERT_TRUE(zweiter);
    EXPECT_EQ(*zweiter, tmp.filePath(QStringLiteral("Alte Datenbank 2026-11-17 (2)")));
    EXPECT_FALSE(QFileInfo::exists(ordner));
    // A missing file counts as size 0.
    EXPECT_EQ(Sicherungen::groesse(tmp.filePath(QStringLiteral("fehlt"))), 0);
}
