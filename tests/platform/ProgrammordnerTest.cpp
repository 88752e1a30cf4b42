/*
 * Checks the program folder. Its base lies under XDG_DATA_HOME, and legeAn creates the four
 * subfolders with mode 0700 and returns only those it actually created. Naming a folder creates
 * nothing, and a file standing in a subfolder's place is left as it is. Raw names map back to
 * their kind only when spelled exactly.
 */
#include "platform/Programmordner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace pq;

namespace {
} // namespace

TEST(Programmordner, CreatesBaseAndSubfoldersPrivatelyOnce)
{
    const QString basis = Programmordner::basis();
    EXPECT_EQ(basis, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Pennyquill"));
    EXPECT_TRUE(QFileInfo(basis).isDir());

    const QStringList erste = Programmordner::legeAn(basis);
    EXPECT_EQ(erste,
        QStringList({ basis + QStringLiteral("/Plugin"), basis + QStringLiteral("/Transfer"),
            basis + QStringLiteral("/Log"), basis + QStringLiteral("/Kontoausz\u00fcge") }));
    for (const QString& ordner : erste)
        EXPECT_EQ(test::modus(ordner), 0700) << ordner.toStdString();
    // On a second call everything already exists, so nothing is reported.
    EXPECT_TRUE(Programmordner::legeAn(basis).isEmpty());
    // ü takes two bytes in UTF-8, so the 12-character name Kontoauszüge is 13 bytes.
    EXPECT_EQ(Programmordner::rawValue(Programmordner::Art::kontoauszuege).toUtf8().size(), 13);
}

TEST(Programmordner, LeavesAFileInTheWayAndTouchesNothingWhenNaming)
{
    QTemporaryDir tmp;
    const QString basis = tmp.path() + QStringLiteral("/neu");
    EXPECT_EQ(Programmordner::ordner(Programmordner::Art::kontoauszuege, basis),
        basis + QStringLiteral("/Kontoausz\u00fcge"));
    EXPECT_FALSE(QFileInfo::exists(basis));

    QDir().mkpath(basis);
    QFile datei(basis + QStringLiteral("/Log"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("kein Ordner");
    datei.close();
    // Log exists as a file, so only the other three folders are created and returned, and the file
    // survives.
    const QStringList angelegt = Programmordner::legeAn(basis);
    EXPECT_EQ(angelegt.size(), 3);
    EXPECT_FALSE(angelegt.contains(basis + QStringLiteral("/Log")));
    EXPECT_TRUE(QFileInfo(basis + QStringLiteral("/Log")).isFile());
}

TEST(Programmordner, ArtFromRawTextIsExact)
{
    EXPECT_EQ(fromRaw<Programmordner::Art>(QStringLiteral("Log")), Programmordner::Art::log);
    EXPECT_EQ(fromRaw<Programmordner::Art>(QStringLiteral("Kontoausz\u00fcge")), Programmordner::Art::kontoauszuege);
    EXPECT_FALSE(fromRaw<Programmordner::Art>(QStringLiteral("log")));
    EXPECT_FALSE(fromRaw<Programmordner::Art>(QStringLiteral("Kontoauszuege")));
    // A decomposed ü (u plus combining diaeresis) does not match, so names are compared without
    // Unicode normalisation.
    EXPECT_FALSE(fromRaw<Programmordner::Art>(QStringLiteral("Kontoauszu\u0308ge")));
}
